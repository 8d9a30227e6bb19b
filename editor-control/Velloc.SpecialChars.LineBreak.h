/*
 * Holds how line breaks are drawn: a colour, one of four glyph styles and whether they are shown,
 * with black, arrow and hidden as the defaults. Each setter goes through ChangeOption with the
 * object itself, while Assign copies all three fields at once and notifies once.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocSpecialCharsLineBreakStyle : uint8_t
{
  eolArrow,
  eolCRLF,
  eolEnter,
  eolPilcrow
};

// How line breaks are shown.
class TVellocSpecialCharsLineBreak : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(TVellocSpecialCharsLineBreakStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocSpecialCharsLineBreak(QObject* AOwner = nullptr);

  void Assign(const TVellocSpecialCharsLineBreak& ASource);

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { ChangeOption(*this, FColor, AValue); }
  TVellocSpecialCharsLineBreakStyle Style() const { return FStyle; }
  void SetStyle(TVellocSpecialCharsLineBreakStyle AValue) { ChangeOption(*this, FStyle, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

private:
  TColor FColor = clBlack;
  TVellocSpecialCharsLineBreakStyle FStyle = TVellocSpecialCharsLineBreakStyle::eolArrow;
  bool FVisible = false;
};
