#pragma once

#include <QJsonObject>

class TPDFiumControlThumbnails;
class TsTabSheet;

// What the test-state hook tells of a tab's PDF view; empty without one.
QJsonObject PDFViewStateJson(TsTabSheet* ATabSheet);
// What it tells of a thumbnail strip: visible, align, clientWidth, rowHeight,
// row, rendered.
QJsonObject PDFThumbnailsStateJson(TPDFiumControlThumbnails* AThumbnails);
// What it tells of a PDF tab's search bar: visible, label, text, count,
// index; empty without one.
QJsonObject PDFSearchStateJson(TsTabSheet* ATabSheet);
