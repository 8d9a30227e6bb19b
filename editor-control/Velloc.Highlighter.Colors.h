#pragma once

#include "Color.h"
#include "Font.h"

#include <QHash>
#include <QString>

class TVellocHighlighter;

// The colours and style of one highlighting element of a theme.
struct TVellocHighlighterElement
{
  TColor Background = clNone;
  TFontStyles FontStyles;
  TColor Foreground = clNone;
  QString Name;
};

// The colour theme of a highlighter: the element table by element name.
class TVellocHighlighterColors
{
public:
  explicit TVellocHighlighterColors(TVellocHighlighter* AOwner) : FOwner(AOwner) {}

  QHash<QString, TVellocHighlighterElement>& Elements() { return FElements; }
  const QHash<QString, TVellocHighlighterElement>& Elements() const { return FElements; }
  const QString& Filename() const { return FFilename; }
  void SetFilename(const QString& AValue) { FFilename = AValue; }
  const QString& Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TVellocHighlighter* Owner() const { return FOwner; }

private:
  QHash<QString, TVellocHighlighterElement> FElements;
  QString FFilename;
  QString FName;
  TVellocHighlighter* FOwner;
};
