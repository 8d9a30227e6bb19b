/*
 * Declares the tab settings: a set of tab options, a WantTabs flag and a width. The property
 * setters go through ChangeOption, and SetWidth also keeps the width within 1 to 256. Assign
 * copies every field at once.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocTabOption : uint8_t
{
  toColumns,
  toPreviousLineIndent,
  toSelectedBlockIndent,
  toTabsToSpaces
};
using TVellocTabOptions = TSet<TVellocTabOption, uint8_t>;

// Tab handling.
class TVellocTabs : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocTabOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(bool WantTabs READ WantTabs WRITE SetWantTabs)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)

public:
  explicit TVellocTabs(QObject* AOwner = nullptr);

  void Assign(const TVellocTabs& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocTabOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  TVellocTabOptions Options() const { return FOptions; }
  void SetOptions(TVellocTabOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  bool WantTabs() const { return FWantTabs; }
  void SetWantTabs(bool AValue) { ChangeOption(*this, FWantTabs, AValue); }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue);

private:
  // By default toColumns and toSelectedBlockIndent are on, and toPreviousLineIndent and
  // toTabsToSpaces are off.
  TVellocTabOptions FOptions = {TVellocTabOption::toColumns, TVellocTabOption::toSelectedBlockIndent};
  bool FWantTabs = true;
  // SetWidth keeps later values within 1 to 256.
  int32_t FWidth = 2;
};
