#pragma once

#include "Exception.h"

#include <QString>

class IVellocEditorServices;

// A theme file that cannot be written; the old file is left as it was.
class EJSONExportException : public Exception
{
public:
  using Exception::Exception;
};

// Writes the editor's colour theme: every colour, the six fonts and the
// font styles that are set.
class TVellocHighlighterExportJSON
{
public:
  explicit TVellocHighlighterExportJSON(IVellocEditorServices* AEditor) : FEditor(AEditor) {}

  // The theme document as indented text, lines ending in CR LF.
  QString ThemeText() const;
  // UTF-8 without a byte-order mark, through a temporary file that replaces
  // the target only when every byte was written.
  void SaveThemeToFile(const QString& AFileName) const;

private:
  IVellocEditorServices* FEditor;
};
