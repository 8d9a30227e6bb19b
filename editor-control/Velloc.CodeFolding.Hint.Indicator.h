/*
 * Declares the mark styles and options of the indicator shown after a collapsed row, and the
 * indicator itself: a QObject whose properties hold visibility, mark style, option set and width,
 * with a padding value and a glyph that it owns. The plain setters only store the value and notify
 * no one, so whoever draws the indicator reads the current values each time it needs them.
 */
#pragma once

#include "Velloc.Glyph.h"
#include "Velloc.Types.h"

// The shape of the mark; an indicator starts with three dots.
enum class TVellocCodeFoldingHintIndicatorMarkStyle : uint8_t
{
  imsThreeDots,
  imsTriangle
};

enum class TVellocCodeFoldingHintIndicatorOption : uint8_t
{
  hioShowBorder,
  hioShowMark
};
using TVellocCodeFoldingHintIndicatorOptions = TSet<TVellocCodeFoldingHintIndicatorOption, uint8_t>;

// The mark after a collapsed row that opens the hint.
class TVellocCodeFoldingHintIndicator : public QObject
{
  Q_OBJECT
  Q_PROPERTY(TVellocGlyph* Glyph READ Glyph)
  Q_PROPERTY(TVellocCodeFoldingHintIndicatorMarkStyle MarkStyle READ MarkStyle WRITE SetMarkStyle)
  Q_PROPERTY(TVellocCodeFoldingHintIndicatorOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  // AOwner becomes the QObject parent. The glyph is made here and no shown member replaces it, so
  // Glyph does not return null.
  explicit TVellocCodeFoldingHintIndicator(QObject* AOwner = nullptr);

  // Glyph and padding are copied into this indicator's own objects, so after the call the two
  // indicators share neither.
  void Assign(const TVellocCodeFoldingHintIndicator& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocCodeFoldingHintIndicatorOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  TVellocCodeFoldingHintIndicatorPadding* Padding() { return &FPadding; }
  const TVellocCodeFoldingHintIndicatorPadding* Padding() const { return &FPadding; }
  void SetPadding(const TVellocCodeFoldingHintIndicatorPadding& AValue) { FPadding.Assign(AValue); }
  bool IsGlyphStored() const { return FGlyph->IsStored(); }

  // The returned glyph is a child of this object; callers may change it in place but must not
  // delete it.
  TVellocGlyph* Glyph() const { return FGlyph; }
  // Copies into the existing glyph rather than taking AValue, so a pointer obtained from Glyph
  // stays valid.
  void SetGlyph(const TVellocGlyph& AValue) { FGlyph->Assign(AValue); }
  TVellocCodeFoldingHintIndicatorMarkStyle MarkStyle() const { return FMarkStyle; }
  void SetMarkStyle(TVellocCodeFoldingHintIndicatorMarkStyle AValue) { FMarkStyle = AValue; }
  TVellocCodeFoldingHintIndicatorOptions Options() const { return FOptions; }
  void SetOptions(TVellocCodeFoldingHintIndicatorOptions AValue) { FOptions = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue) { FWidth = AValue; }

private:
  TVellocCodeFoldingHintIndicatorPadding FPadding;

  // Parented to this indicator, so Qt deletes it when the indicator is deleted.
  TVellocGlyph* FGlyph; // child
  TVellocCodeFoldingHintIndicatorMarkStyle FMarkStyle = TVellocCodeFoldingHintIndicatorMarkStyle::imsThreeDots;
  // Both the border and the mark are on by default.
  TVellocCodeFoldingHintIndicatorOptions FOptions = {TVellocCodeFoldingHintIndicatorOption::hioShowBorder,
                                                     TVellocCodeFoldingHintIndicatorOption::hioShowMark};
  bool FVisible = true;
  int32_t FWidth = 26;
};
