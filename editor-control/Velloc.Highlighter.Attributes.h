#pragma once

#include "Color.h"
#include "Font.h"

#include <QChar>
#include <QString>

// The look of what a rule or token paints: colours and styles taken from the
// colour theme's element of the same name.
class TVellocHighlighterAttribute
{
public:
  explicit TVellocHighlighterAttribute(const QString& AName = QString()) : FName(AName) {}

  const QString& Name() const { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  const QString& Element() const { return FElement; }
  void SetElement(const QString& AValue) { FElement = AValue; }
  TColor Background() const { return FBackground; }
  void SetBackground(TColor AValue) { FBackground = AValue; }
  TColor Foreground() const { return FForeground; }
  void SetForeground(TColor AValue) { FForeground = AValue; }
  TFontStyles FontStyles() const { return FFontStyles; }
  void SetFontStyles(TFontStyles AValue) { FFontStyles = AValue; }
  bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool AValue) { FParentBackground = AValue; }
  bool ParentForeground() const { return FParentForeground; }
  void SetParentForeground(bool AValue) { FParentForeground = AValue; }
  // A token with this attribute is not recognised right after this character;
  // 0 is none.
  QChar EscapeChar() const { return FEscapeChar; }
  void SetEscapeChar(QChar AValue) { FEscapeChar = AValue; }

  // Copies name, colours, styles and the two parent flags; element and escape
  // character stay.
  void Assign(const TVellocHighlighterAttribute& ASource);

private:
  QString FName;
  QString FElement;
  TColor FBackground = clNone;
  TColor FForeground = clNone;
  TFontStyles FFontStyles;
  bool FParentBackground = false;
  bool FParentForeground = false;
  QChar FEscapeChar;
};
