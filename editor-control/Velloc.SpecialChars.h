/*
 * Declares the special-character options and styles, and the settings object that owns the
 * line-break and selection parts. Colour, style and visibility setters go through ChangeOption.
 * The two parts are replaced by copying into the existing children, so pointers returned by
 * LineBreak() and Selection() stay valid. A change handler set here is shared with both parts, so
 * a change to either part reaches the same handler.
 */
#pragma once

#include "Velloc.SpecialChars.LineBreak.h"
#include "Velloc.SpecialChars.Selection.h"

enum class TVellocSpecialCharsOption : uint8_t
{
  scoTextColor,
  scoMiddleColor,
  scoShowOnlyInSelection
};
using TVellocSpecialCharsOptions = TSet<TVellocSpecialCharsOption, uint8_t>;

enum class TVellocSpecialCharsStyle : uint8_t
{
  scsDot,
  scsSolid
};

// Display of blanks, tabs and line breaks.
class TVellocSpecialChars : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TColor Color READ Color WRITE SetColor)
  Q_PROPERTY(TVellocSpecialCharsLineBreak* LineBreak READ LineBreak)
  Q_PROPERTY(TVellocSpecialCharsOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocSpecialCharsSelection* Selection READ Selection)
  Q_PROPERTY(TVellocSpecialCharsStyle Style READ Style WRITE SetStyle)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocSpecialChars(QObject* AOwner = nullptr);

  void Assign(const TVellocSpecialChars& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocSpecialCharsOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TColor Color() const { return FColor; }
  void SetColor(TColor AValue) { ChangeOption(*this, FColor, AValue); }
  TVellocSpecialCharsLineBreak* LineBreak() const { return FLineBreak; }
  void SetLineBreak(const TVellocSpecialCharsLineBreak& AValue) { FLineBreak->Assign(AValue); }
  TVellocSpecialCharsOptions Options() const { return FOptions; }
  void SetOptions(TVellocSpecialCharsOptions AValue);
  TVellocSpecialCharsSelection* Selection() const { return FSelection; }
  void SetSelection(const TVellocSpecialCharsSelection& AValue) { FSelection->Assign(AValue); }
  TVellocSpecialCharsStyle Style() const { return FStyle; }
  void SetStyle(TVellocSpecialCharsStyle AValue) { ChangeOption(*this, FStyle, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }

  // Also hands the handler to LineBreak, Selection.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  TColor FColor = clBlack;
  TVellocSpecialCharsLineBreak* FLineBreak; // child
  // The middle colour is on by default, so the text colour starts off.
  TVellocSpecialCharsOptions FOptions = {TVellocSpecialCharsOption::scoMiddleColor};
  TVellocSpecialCharsSelection* FSelection; // child
  TVellocSpecialCharsStyle FStyle = TVellocSpecialCharsStyle::scsDot;
  bool FVisible = false;
};
