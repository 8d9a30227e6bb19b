#pragma once

#include <QJsonObject>

class TsTabSheet;

// What the test-state hook tells of a tab's PDF view; empty without one.
QJsonObject PDFViewStateJson(TsTabSheet* ATabSheet);
