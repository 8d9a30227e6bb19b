/*
 * Declares the scroll settings: which bars show, the drag hint, the indicator glyph, the
 * sideways-scroll shadow and a set of option flags. Setters of the owned objects copy into them
 * rather than replace them.
 */
#pragma once

#include "Velloc.Scroll.Hint.h"
#include "Velloc.Scroll.Shadow.h"

// Which scroll bars a window shows.
enum class TScrollStyle : uint8_t
{
  ssNone,
  ssHorizontal,
  ssVertical,
  ssBoth
};

enum class TVellocScrollOption : uint8_t
{
  soAutoDisableScrollButtons,
  soHalfPage,
  soHintFollows,
  soPastEndOfFileMarker,
  soPastEndOfLine,
  soShowVerticalScrollHint,
  soWheelClickMove
};
using TVellocScrollOptions = TSet<TVellocScrollOption, uint8_t>;

// The scroll bars and scrolling.
class TVellocScroll : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TScrollStyle Bars READ Bars WRITE SetBars)
  Q_PROPERTY(TVellocScrollHint* Hint READ Hint)
  Q_PROPERTY(TVellocGlyph* Indicator READ Indicator)
  Q_PROPERTY(TVellocScrollOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocScrollShadow* Shadow READ Shadow)
  Q_PROPERTY(bool Dragging READ Dragging WRITE SetDragging STORED false)

public:
  explicit TVellocScroll(QObject* AOwner = nullptr);

  void Assign(const TVellocScroll& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocScrollOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TScrollStyle Bars() const { return FBars; }
  void SetBars(TScrollStyle AValue) { ChangeOption(*this, FBars, AValue); }
  TVellocScrollHint* Hint() const { return FHint; }
  // Copies into the owned hint; FHint is set only in the constructor, so a pointer from Hint()
  // stays valid.
  void SetHint(const TVellocScrollHint& AValue) { FHint->Assign(AValue); }
  TVellocGlyph* Indicator() const { return FIndicator; }
  void SetIndicator(const TVellocGlyph& AValue) { FIndicator->Assign(AValue); }
  TVellocScrollOptions Options() const { return FOptions; }
  void SetOptions(TVellocScrollOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  TVellocScrollShadow* Shadow() const { return FShadow; }
  void SetShadow(const TVellocScrollShadow& AValue) { FShadow->Assign(AValue); }
  bool Dragging() const { return FDragging; }
  // A plain flag for the current thumb drag: it sends no notification and is not stored (STORED
  // false).
  void SetDragging(bool AValue) { FDragging = AValue; }

  // Also hands the handler to Shadow.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  TScrollStyle FBars = TScrollStyle::ssBoth;
  // Created in the constructor with this object as parent, so Qt deletes it together with the
  // scroll settings.
  TVellocScrollHint* FHint; // child
  TVellocGlyph* FIndicator; // child
  // SetOption changes these flags without notifying, while SetOptions goes through ChangeOption.
  TVellocScrollOptions FOptions = {TVellocScrollOption::soAutoDisableScrollButtons,
                                   TVellocScrollOption::soShowVerticalScrollHint,
                                   TVellocScrollOption::soWheelClickMove};
  TVellocScrollShadow* FShadow; // child
  bool FDragging = false;
};
