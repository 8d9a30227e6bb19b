/*
 * Declares a shadow drawn beside part of the view, with alpha, color, visibility and width as Qt
 * properties. Each setter passes the field and the new value to ChangeOption with the object
 * itself. The minimap shadow only fixes the base constructor's visibility argument to false.
 */
#pragma once

#include "Velloc.Glyph.h"

// A shadow drawn beside a part of the view.
class TVellocShadow : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(uint8_t AlphaBlending READ AlphaBlending WRITE SetAlphaBlending)
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  explicit TVellocShadow(QObject* AOwner = nullptr, bool AVisible = false);

  void Assign(const TVellocShadow& ASource);

  uint8_t AlphaBlending() const { return FAlphaBlending; }
  void SetAlphaBlending(uint8_t AValue) { ChangeOption(*this, FAlphaBlending, AValue); }
  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { ChangeOption(*this, FColor, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue) { ChangeOption(*this, FWidth, AValue); }

private:
  // Alpha 96 out of the uint8_t range 0 to 255.
  uint8_t FAlphaBlending = 96;
  TColor FColor = clBlack;
  bool FVisible = false;
  // Width 8 until it is set.
  int32_t FWidth = 8;
};

// The shadow beside the minimap.
class TVellocMinimapShadow : public TVellocShadow
{
  Q_OBJECT

public:
  // Passes false explicitly, the same as the base class default.
  explicit TVellocMinimapShadow(QObject* AOwner = nullptr) : TVellocShadow(AOwner, false) {}
};
