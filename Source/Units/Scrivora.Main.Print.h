#pragma once

#include <QRect>
#include <QSize>

class QImage;
class QPrinter;

// Where an image goes on a page of APage pixels: the whole width when it is
// wider than the page's proportions, else the whole height. A bitmap of
// height 0 counts as 1 high, so nothing divides by zero.
QRect ImagePrintRect(QSize ABitmap, QSize APage);
// Prints AImage on one page of APrinter; the document is ended also when
// drawing fails. Raises when the printer cannot be opened.
void PrintImage(QPrinter& APrinter, const QImage& AImage);

// The main window's print command, for every tab kind.
void RegisterMainPrintOperations();
