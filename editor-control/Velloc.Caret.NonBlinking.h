/*
 * Declares the single switch for a steady caret; its setter goes through ChangeOption.
 */
#pragma once

#include "Velloc.Glyph.h"

// A caret that does not blink.
class TVellocCaretNonBlinking : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)

public:
  explicit TVellocCaretNonBlinking(QObject* AOwner = nullptr);

  void Assign(const TVellocCaretNonBlinking& ASource);

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { ChangeOption(*this, FActive, AValue); }

private:
  // Off by default. When on, ShowCaretIfNeeded does not show the blinking caret, and
  // PaintCaretOverlays draws a solid cell through PaintCarets instead.
  bool FActive = false;
};
