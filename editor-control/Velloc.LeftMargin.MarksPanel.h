/*
 * Declares the column that holds bookmarks and marks: which clicks toggle them, whether it shows
 * and how wide it is. SetOptions and SetVisible go through ChangeOption. SetOption changes the set
 * without notifying anyone. SetWidth clamps the value before handing it to ChangeOption.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocLeftMarginBookmarkPanelOption : uint8_t
{
  bpoToggleBookmarkByClick,
  bpoToggleMarkByClick,
  bpoShowBookmarkColorsPopup
};
using TVellocLeftMarginBookmarkPanelOptions = TSet<TVellocLeftMarginBookmarkPanelOption, uint8_t>;

// The column of bookmarks and marks.
class TVellocLeftMarginMarksPanel : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocLeftMarginBookmarkPanelOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  explicit TVellocLeftMarginMarksPanel(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMarginMarksPanel& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocLeftMarginBookmarkPanelOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TVellocLeftMarginBookmarkPanelOptions Options() const { return FOptions; }
  void SetOptions(TVellocLeftMarginBookmarkPanelOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  // RealLeftMarginWidth adds Width when this panel, Bookmarks or Marks is visible.
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue);

private:
  TVellocLeftMarginBookmarkPanelOptions FOptions = {TVellocLeftMarginBookmarkPanelOption::bpoToggleBookmarkByClick};
  bool FVisible = true;
  // 20 by default; scaled with the margin's multiplier and divider.
  int32_t FWidth = 20;
};
