/*
 * Declares the settings for indentation guide lines: a line style for plain and for highlighted
 * guides, a set of hiding and highlighting options, padding and visibility, each exposed as a Qt
 * property. Every setter only stores its value; nothing here repaints or signals a change.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocCodeFoldingGuideLineStyle : uint8_t
{
  lsDash,
  lsDot,
  lsSolid
};

enum class TVellocCodeFoldingGuideLineOption : uint8_t
{
  cfgHideAtFirstColumn,
  cfgHideOverText,
  cgfHideInActiveRow,
  cfgHighlightIndentGuides
};
using TVellocCodeFoldingGuideLineOptions = TSet<TVellocCodeFoldingGuideLineOption, uint8_t>;

// Indentation guide lines.
class TVellocCodeFoldingGuideLines : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TVellocCodeFoldingGuideLineStyle HighlightStyle READ HighlightStyle WRITE SetHighlightStyle)
  Q_PROPERTY(TVellocCodeFoldingGuideLineOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(int32_t Padding READ Padding WRITE SetPadding)
  Q_PROPERTY(TVellocCodeFoldingGuideLineStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocCodeFoldingGuideLines(QObject* AOwner = nullptr);

  // Copies all five fields at once, with no notification.
  void Assign(const TVellocCodeFoldingGuideLines& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocCodeFoldingGuideLineOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TVellocCodeFoldingGuideLineStyle HighlightStyle() const { return FHighlightStyle; }
  void SetHighlightStyle(TVellocCodeFoldingGuideLineStyle AValue) { FHighlightStyle = AValue; }
  TVellocCodeFoldingGuideLineOptions Options() const { return FOptions; }
  void SetOptions(TVellocCodeFoldingGuideLineOptions AValue) { FOptions = AValue; }
  int32_t Padding() const { return FPadding; }
  void SetPadding(int32_t AValue) { FPadding = AValue; }
  TVellocCodeFoldingGuideLineStyle Style() const { return FStyle; }
  void SetStyle(TVellocCodeFoldingGuideLineStyle AValue) { FStyle = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }

private:
  TVellocCodeFoldingGuideLineStyle FHighlightStyle = TVellocCodeFoldingGuideLineStyle::lsDash;
  // By default only cfgHideOverText is on, and the other three options start off.
  TVellocCodeFoldingGuideLineOptions FOptions = {TVellocCodeFoldingGuideLineOption::cfgHideOverText};
  // Guides start visible, dashed in both styles, with a padding of 3.
  int32_t FPadding = 3;
  TVellocCodeFoldingGuideLineStyle FStyle = TVellocCodeFoldingGuideLineStyle::lsDash;
  bool FVisible = true;
};
