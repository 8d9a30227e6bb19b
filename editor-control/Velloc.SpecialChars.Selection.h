/*
 * Holds the colour and visibility of special characters drawn inside the selection, black and
 * hidden by default. The setters go through ChangeOption, and Assign copies both fields and
 * notifies once.
 */
#pragma once

#include "Velloc.Glyph.h"

// Special characters shown in the selection.
class TVellocSpecialCharsSelection : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocSpecialCharsSelection(QObject* AOwner = nullptr);

  void Assign(const TVellocSpecialCharsSelection& ASource);

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { ChangeOption(*this, FColor, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

private:
  TColor FColor = clBlack;
  bool FVisible = false;
};
