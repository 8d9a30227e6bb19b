/*
 * Declares two signed pixel offsets that shift where the caret is drawn; both start at zero and
 * their setters go through ChangeOption.
 */
#pragma once

#include "Velloc.Glyph.h"

// Pixels by which the caret is drawn off its place.
class TVellocCaretOffsets : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(int32_t Left READ Left WRITE SetLeft)
  Q_PROPERTY(int32_t Top READ Top WRITE SetTop)

public:
  explicit TVellocCaretOffsets(QObject* AOwner = nullptr);

  void Assign(const TVellocCaretOffsets& ASource);

  int32_t Left() const { return FLeft; }
  void SetLeft(int32_t AValue) { ChangeOption(*this, FLeft, AValue); }
  int32_t Top() const { return FTop; }
  void SetTop(int32_t AValue) { ChangeOption(*this, FTop, AValue); }

private:
  // ComputeCaretPoint and PaintCaretBlock add this to the caret's x; a negative value moves the
  // caret left.
  int32_t FLeft = 0;
  int32_t FTop = 0;
};
