/*
 * Declares the settings of the minimap shown beside the text. Alignment, cursor, options,
 * visibility and width are stored properties whose setters go through ChangeOption. The indicator
 * and the shadow are owned children reached through pointers; SetIndicator and SetShadow copy
 * values into them with Assign rather than swapping objects. CharHeight, TopLine, VisibleLineCount
 * and Clicked are runtime values marked STORED false, with plain setters that notify nothing; the
 * mouse code reads CharHeight and TopLine and sets Clicked. GetWidth folds visibility into the
 * width that the layout reserves, and SetOnChange spreads one handler over the minimap and both
 * children.
 */
#pragma once

#include "Cursor.h"
#include "Velloc.Minimap.Indicator.h"
#include "Velloc.Minimap.Shadow.h"

enum class TVellocMinimapAlign : uint8_t
{
  maLeft,
  maRight
};

enum class TVellocMinimapOption : uint8_t
{
  moMinimapDragsScrollBar,
  moShowBookmarks,
  moShowSearchResults,
  moShowSelection,
  moShowSpecialChars
};
using TVellocMinimapOptions = TSet<TVellocMinimapOption, uint8_t>;

// A reduced view of the whole text beside it.
class TVellocMinimap : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocMinimapAlign Align READ Align WRITE SetAlign)
  Q_PROPERTY(TCursor Cursor READ Cursor WRITE SetCursor)
  Q_PROPERTY(TVellocMinimapIndicator* Indicator READ Indicator)
  Q_PROPERTY(TVellocMinimapOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocMinimapShadow* Shadow READ Shadow)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)
  Q_PROPERTY(int32_t CharHeight READ CharHeight WRITE SetCharHeight STORED false)
  Q_PROPERTY(int32_t TopLine READ TopLine WRITE SetTopLine STORED false)
  Q_PROPERTY(int32_t VisibleLineCount READ VisibleLineCount WRITE SetVisibleLineCount STORED false)
  Q_PROPERTY(bool Clicked READ Clicked WRITE SetClicked STORED false)

public:
  explicit TVellocMinimap(QObject* AOwner = nullptr);

  void Assign(const TVellocMinimap& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocMinimapOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  // The width the layout gives the minimap: 0 while it is hidden.
  int32_t GetWidth() const { return FVisible ? FWidth : 0; }

  TVellocMinimapAlign Align() const { return FAlign; }
  void SetAlign(TVellocMinimapAlign AValue) { ChangeOption(*this, FAlign, AValue); }
  TCursor Cursor() const { return FCursor; }
  void SetCursor(TCursor AValue) { ChangeOption(*this, FCursor, AValue); }
  TVellocMinimapIndicator* Indicator() const { return FIndicator; }
  // Copies the given indicator's values into the owned one; the pointer returned by Indicator()
  // stays the same.
  void SetIndicator(const TVellocMinimapIndicator& AValue) { FIndicator->Assign(AValue); }
  TVellocMinimapOptions Options() const { return FOptions; }
  void SetOptions(TVellocMinimapOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  TVellocMinimapShadow* Shadow() const { return FShadow; }
  // Copies into the owned shadow, so Shadow() keeps returning the same object.
  void SetShadow(const TVellocMinimapShadow& AValue) { FShadow->Assign(AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue);
  int32_t CharHeight() const { return FCharHeight; }
  // Runtime value: it bypasses ChangeOption, so setting it starts no change handling.
  void SetCharHeight(int32_t AValue) { FCharHeight = AValue; }
  int32_t TopLine() const { return FTopLine; }
  void SetTopLine(int32_t AValue) { FTopLine = AValue; }
  int32_t VisibleLineCount() const { return FVisibleLineCount; }
  void SetVisibleLineCount(int32_t AValue) { FVisibleLineCount = AValue; }
  bool Clicked() const { return FClicked; }
  void SetClicked(bool AValue) { FClicked = AValue; }

  // Also hands the handler to Indicator, Shadow.
  void SetOnChange(const TNotifyEvent& AValue) override;

private:
  TVellocMinimapAlign FAlign = TVellocMinimapAlign::maRight;
  TCursor FCursor = crArrow;
  TVellocMinimapIndicator* FIndicator; // child
  // Starts with moMinimapDragsScrollBar included.
  TVellocMinimapOptions FOptions = {TVellocMinimapOption::moMinimapDragsScrollBar};
  TVellocMinimapShadow* FShadow; // child
  bool FVisible = false;
  // 140 until it is set or rescaled by ChangeScale.
  int32_t FWidth = 140;
  // Stays 0 until it is set; MinimapClick divides by max(CharHeight, 1), so 0 acts as 1.
  int32_t FCharHeight = 0;
  // Counts from 1: MinimapClick adds a row offset to it and clamps the result at 1.
  int32_t FTopLine = 1;
  int32_t FVisibleLineCount = 0;
  bool FClicked = false;
};
