/*
 * Declares the settings of the marks for modified lines: alignment, offset, width, visibility and
 * whether only modified lines get a mark. Each is a Qt property whose setter goes through
 * ChangeOption. TVellocLeftMargin scales the object and reads its width.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocLeftMarginLineStateAlign : uint8_t
{
  lsLeft,
  lsRight
};

// The marks of modified lines.
class TVellocLeftMarginLineState : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocLeftMarginLineStateAlign Align READ Align WRITE SetAlign)
  Q_PROPERTY(int32_t Offset READ Offset WRITE SetOffset)
  Q_PROPERTY(bool ShowOnlyModified READ ShowOnlyModified WRITE SetShowOnlyModified)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  explicit TVellocLeftMarginLineState(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMarginLineState& ASource);
  // Scales Offset and Width only; it is called from TVellocLeftMargin::ChangeScale.
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);

  TVellocLeftMarginLineStateAlign Align() const { return FAlign; }
  void SetAlign(TVellocLeftMarginLineStateAlign AValue) { ChangeOption(*this, FAlign, AValue); }
  int32_t Offset() const { return FOffset; }
  void SetOffset(int32_t AValue) { ChangeOption(*this, FOffset, AValue); }
  bool ShowOnlyModified() const { return FShowOnlyModified; }
  void SetShowOnlyModified(bool AValue) { ChangeOption(*this, FShowOnlyModified, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  int32_t Width() const { return FWidth; }
  // RealLeftMarginWidth adds Width whenever line numbers are visible; it does not read Visible
  // here.
  void SetWidth(int32_t AValue) { ChangeOption(*this, FWidth, AValue); }

private:
  TVellocLeftMarginLineStateAlign FAlign = TVellocLeftMarginLineStateAlign::lsLeft;
  int32_t FOffset = 0;
  bool FShowOnlyModified = true;
  bool FVisible = true;
  int32_t FWidth = 2;
};
