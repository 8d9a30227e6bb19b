/*
 * Declares the right-margin line's settings: a cursor, a set of options, a position and
 * visibility, each set through ChangeOption, plus mouse-over and moving states that are set by
 * plain assignment and not stored. SetOption changes the option set directly, and Assign in the
 * source file copies only the stored settings.
 */
#pragma once

#include "Cursor.h"
#include "Velloc.Glyph.h"

enum class TVellocRightMarginOption : uint8_t
{
  rmoAutoLineBreak,
  rmoMouseMove,
  rmoShowMovingHint
};
using TVellocRightMarginOptions = TSet<TVellocRightMarginOption, uint8_t>;

// The right margin line.
class TVellocRightMargin : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(TVellocRightMarginOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(int32_t Position READ Position WRITE SetPosition)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(bool MouseOver READ MouseOver WRITE SetMouseOver STORED false)
  Q_PROPERTY(bool Moving READ Moving WRITE SetMoving STORED false)

public:
  explicit TVellocRightMargin(QObject* AOwner = nullptr);

  void Assign(const TVellocRightMargin& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocRightMarginOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue) { ChangeOption(*this, FCursor, AValue); }
  TVellocRightMarginOptions Options() const { return FOptions; }
  void SetOptions(TVellocRightMarginOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  int32_t Position() const { return FPosition; }
  void SetPosition(int32_t AValue) { ChangeOption(*this, FPosition, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  bool MouseOver() const { return FMouseOver; }
  // Transient state: plain assignment with no ChangeOption, and STORED false, so it is not saved
  // with the settings.
  void SetMouseOver(bool AValue) { FMouseOver = AValue; }
  bool Moving() const { return FMoving; }
  void SetMoving(bool AValue) { FMoving = AValue; }

private:
  TCursor FCursor = crHSplit;
  // By default mouse moving and the moving hint are on, and automatic line breaking is off.
  TVellocRightMarginOptions FOptions = {TVellocRightMarginOption::rmoMouseMove,
                                        TVellocRightMarginOption::rmoShowMovingHint};
  // The margin sits at position 80 and is shown by default.
  int32_t FPosition = 80;
  bool FVisible = true;
  bool FMouseOver = false;
  bool FMoving = false;
};
