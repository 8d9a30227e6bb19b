/*
 * Declares the folding column's settings: enums for the mark style, the options and the kinds of
 * change, and a QObject that owns guide-line, hint and text-folding children. Changes are reported
 * through the single OnChange callback by way of DoChange. SetVisible sends fcVisible, and the
 * other shown paths send the default fcRefresh, so a listener can tell a visibility change from
 * the rest. With OnChange unset, changes are silent.
 */
#pragma once

#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.Hint.h"
#include "Velloc.TextFolding.h"
#include <functional>

enum class TVellocCodeFoldingMarkStyle : uint8_t
{
  msCircle,
  msSquare,
  msTriangle
};

// Each option is one member of the TVellocCodeFoldingOptions set. SetOption changes a single
// member, and SetOptions replaces the whole set.
enum class TVellocCodeFoldingOption : uint8_t
{
  cfoAutoPadding,
  cfoAutoWidth,
  cfoFoldMultilineComments,
  cfoHighlightFoldingLine,
  cfoHighlightMatchingPair,
  cfoShowCollapsedLine,
  cfoShowTreeLine,
  cfoShowCollapseMarkAtTheEnd,
  cfoExpandByHintClick
};
using TVellocCodeFoldingOptions = TSet<TVellocCodeFoldingOption, uint16_t>;

// The kind of change passed to OnChange. GetWidth depends on visibility, so fcVisible marks a
// change in the width the column takes up.
enum class TVellocCodeFoldingChanges : uint8_t
{
  fcRefresh,
  fcVisible
};

using TVellocCodeFoldingChangeEvent = std::function<void(TVellocCodeFoldingChanges AEvent)>;

// The code-folding column and its parts.
class TVellocCodeFolding : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int32_t CollapsedRowCharacterCount READ CollapsedRowCharacterCount WRITE SetCollapsedRowCharacterCount)
  Q_PROPERTY(uint32_t DelayInterval READ DelayInterval WRITE SetDelayInterval)
  Q_PROPERTY(TVellocCodeFoldingGuideLines* GuideLines READ GuideLines)
  Q_PROPERTY(TVellocCodeFoldingHint* Hint READ Hint)
  Q_PROPERTY(TVellocCodeFoldingMarkStyle MarkStyle READ MarkStyle WRITE SetMarkStyle)
  Q_PROPERTY(TVellocCodeFoldingOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool Outlining READ Outlining WRITE SetOutlining)
  Q_PROPERTY(int32_t Padding READ Padding WRITE SetPadding)
  Q_PROPERTY(TVellocTextFolding* TextFolding READ TextFolding)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)
  Q_PROPERTY(bool MouseOverHint READ MouseOverHint WRITE SetMouseOverHint STORED false)

public:
  // Creates the three children with this object as their Qt parent, so they are deleted with it
  // and their pointers never change.
  explicit TVellocCodeFolding(QObject* AOwner = nullptr);

  void Assign(const TVellocCodeFolding& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocCodeFoldingOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  // The width the layout gives the column: 0 while it is hidden.
  int32_t GetWidth() const { return FVisible ? FWidth : 0; }

  // Calls the listener only when one is set. Callers that change several settings can call this
  // once at the end.
  void DoChange(TVellocCodeFoldingChanges AEvent = TVellocCodeFoldingChanges::fcRefresh)
  {
    if (OnChange)
      OnChange(AEvent);
  }

  // Holds one listener; assigning a new one replaces the previous one.
  TVellocCodeFoldingChangeEvent OnChange;

  int32_t CollapsedRowCharacterCount() const { return FCollapsedRowCharacterCount; }
  void SetCollapsedRowCharacterCount(int32_t AValue) { ChangeOption(*this, FCollapsedRowCharacterCount, AValue); }
  uint32_t DelayInterval() const { return FDelayInterval; }
  void SetDelayInterval(uint32_t AValue) { ChangeOption(*this, FDelayInterval, AValue); }
  TVellocCodeFoldingGuideLines* GuideLines() const { return FGuideLines; }
  // Copies into the existing child. The pointer returned by GuideLines stays the same; the same
  // holds for SetHint and SetTextFolding.
  void SetGuideLines(const TVellocCodeFoldingGuideLines& AValue) { FGuideLines->Assign(AValue); }
  TVellocCodeFoldingHint* Hint() const { return FHint; }
  void SetHint(const TVellocCodeFoldingHint& AValue) { FHint->Assign(AValue); }
  TVellocCodeFoldingMarkStyle MarkStyle() const { return FMarkStyle; }
  void SetMarkStyle(TVellocCodeFoldingMarkStyle AValue) { ChangeOption(*this, FMarkStyle, AValue); }
  TVellocCodeFoldingOptions Options() const { return FOptions; }
  // Unlike SetOption, this always notifies, even when the new set equals the old one.
  void SetOptions(TVellocCodeFoldingOptions AValue)
  {
    FOptions = AValue;
    DoChange();
  }
  bool Outlining() const { return FOutlining; }
  void SetOutlining(bool AValue) { ChangeOption(*this, FOutlining, AValue); }
  int32_t Padding() const { return FPadding; }
  void SetPadding(int32_t AValue) { ChangeOption(*this, FPadding, AValue); }
  TVellocTextFolding* TextFolding() const { return FTextFolding; }
  void SetTextFolding(const TVellocTextFolding& AValue) { FTextFolding->Assign(AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue);
  bool MouseOverHint() const { return FMouseOverHint; }
  // Only stores the flag: it sends no change, and the property is marked as not stored.
  void SetMouseOverHint(bool AValue) { FMouseOverHint = AValue; }

private:
  // Defaults for a new object. Assign copies most of these, but not the mark style, outlining or
  // the hint-hover flag.
  int32_t FCollapsedRowCharacterCount = 20;
  uint32_t FDelayInterval = 300;
  // Created in the constructor and never null afterwards. Setters copy into the child instead of
  // swapping the pointer.
  TVellocCodeFoldingGuideLines* FGuideLines; // child
  TVellocCodeFoldingHint* FHint;             // child
  TVellocCodeFoldingMarkStyle FMarkStyle = TVellocCodeFoldingMarkStyle::msSquare;
  TVellocCodeFoldingOptions FOptions = {
      TVellocCodeFoldingOption::cfoAutoPadding, TVellocCodeFoldingOption::cfoAutoWidth,
      TVellocCodeFoldingOption::cfoHighlightMatchingPair, TVellocCodeFoldingOption::cfoShowTreeLine,
      TVellocCodeFoldingOption::cfoExpandByHintClick};
  bool FOutlining = false;
  int32_t FPadding = 2;
  TVellocTextFolding* FTextFolding; // child
  // Hidden by default, so GetWidth returns 0 until SetVisible(true) is called.
  bool FVisible = false;
  int32_t FWidth = 14;
  bool FMouseOverHint = false;
};
