/*
 * Declares the ruler's settings: cursor, height, options and visibility are set through
 * ChangeOption, while SetOption and the moving state change their fields directly. Moving is not
 * stored, so Assign and ChangeScale in the source file leave it untouched.
 */
#pragma once

#include "Cursor.h"
#include "Velloc.Glyph.h"

enum class TVellocRulerOption : uint8_t
{
  roShowGuideLine,
  roShowSelection
};
using TVellocRulerOptions = TSet<TVellocRulerOption, uint8_t>;

// The ruler above the text.
class TVellocRuler : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(int32_t Height READ Height WRITE SetHeight)
  Q_PROPERTY(TVellocRulerOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(bool Moving READ Moving WRITE SetMoving STORED false)

public:
  explicit TVellocRuler(QObject* AOwner = nullptr);

  void Assign(const TVellocRuler& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocRulerOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue) { ChangeOption(*this, FCursor, AValue); }
  int32_t Height() const { return FHeight; }
  void SetHeight(int32_t AValue) { ChangeOption(*this, FHeight, AValue); }
  TVellocRulerOptions Options() const { return FOptions; }
  void SetOptions(TVellocRulerOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  bool Moving() const { return FMoving; }
  // Transient: set with no ChangeOption and marked STORED false.
  void SetMoving(bool AValue) { FMoving = AValue; }

private:
  TCursor FCursor = crDefault;
  // The default height in pixels at the starting scale; ChangeScale rescales it.
  int32_t FHeight = 18;
  // Both options are on by default.
  TVellocRulerOptions FOptions = {TVellocRulerOption::roShowGuideLine, TVellocRulerOption::roShowSelection};
  // Hidden by default, so it takes no height until it is made visible.
  bool FVisible = false;
  bool FMoving = false;
};
