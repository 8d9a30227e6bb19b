#pragma once

#include <QList>
#include <QSizeF>
#include <QString>

// Small PDF files for checks and tests: one page per entry, each of its own
// size in points, with a few lines of text.
struct TPdfMakePage
{
  QSizeF Size{595, 842};
  QString Text;
};

// "[WxH:]TEXT": the size in points (A4 without one), "\n" breaks lines.
// False for a size that does not parse.
bool ParsePdfMakePage(const QString& ASpec, TPdfMakePage& APage);
// False when the file cannot be written.
bool WritePdfFile(const QString& AFilename, const QList<TPdfMakePage>& APages);
// A one-page form: a text field "name", a check box "agree" and a choice
// "size" of three items. False when the file cannot be written.
bool WritePdfFormFile(const QString& AFilename);
