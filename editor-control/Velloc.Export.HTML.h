#pragma once

#include "Exception.h"

#include <QString>
#include <QStringList>

class QIODevice;
class TCustomVelloc;
class TFont;
class TVellocEncoding;

// An export that could not be written.
class EVellocExportHTMLException : public Exception
{
public:
  using Exception::Exception;
};

// The text of a control, coloured by its highlighter, as HTML with inline
// styles: a whole document, or only the paragraph lines for the clipboard.
// When the control has a selection, its lines are exported whole.
class TVellocExportHTML
{
public:
  // An empty ACharSet writes "utf-8". AVelloc and AFont are not owned.
  TVellocExportHTML(TCustomVelloc* AVelloc, const TFont* AFont, const QString& ACharSet);

  // The whole document in AEncoding (UTF-8 when null): its byte-order mark,
  // then the lines, each followed by CR LF; a character AEncoding cannot
  // hold is written as a numeric character reference. Raises on a failed
  // write.
  void SaveToStream(QIODevice& AStream, const TVellocEncoding* AEncoding = nullptr);
  // The paragraph lines only with AClipboardFormat, else the whole document;
  // each line followed by CR LF.
  QString AsText(bool AClipboardFormat);

  // A value made safe inside a double-quoted attribute: the four HTML
  // entities, and without the characters that end a CSS declaration.
  static QString StyleValue(const QString& AValue);
  static QString EncodeText(const QString& AText);

private:
  void CreateHeader();
  void CreateLines();
  void CreateFooter();
  QString TokenStyle(const class TVellocHighlighterAttribute& AAttribute) const;

  TCustomVelloc* FVelloc;
  const TFont* FFont;
  QString FCharSet;
  QStringList FStringList;
};
