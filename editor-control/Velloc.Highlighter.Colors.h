#pragma once

#include "Color.h"
#include "Font.h"

#include <QHash>
#include <QString>

class QIODevice;
class TVellocHighlighter;

// The colours and style of one highlighting element of a theme.
struct TVellocHighlighterElement
{
  TColor Background = clNone;
  TFontStyles FontStyles;
  TColor Foreground = clNone;
  QString Name;
};

// The colour theme of a highlighter: loads and saves theme files into the
// editor's colours, fonts and font styles, and keeps the element table by
// element name from which the highlighter's attributes take their look.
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

  void LoadFromFile(const QString& AFileName);
  // A failed load still clears the highlighter's loading flag and rebuilds
  // the element table from what was applied.
  void LoadFromStream(QIODevice& AStream, const QString& AFileName = QString());
  void SaveToFile(const QString& AFileName);
  void BeginUpdate();
  void EndUpdate();
  void SetDefaults();
  // The 20 elements from the editor's current colours and font styles.
  void AddElements();

private:
  QHash<QString, TVellocHighlighterElement> FElements;
  QString FFilename;
  QString FName;
  TVellocHighlighter* FOwner;
};
