/*
 * Declares the mark that shows the visible area on the minimap: an alpha level and a set of three
 * options, each a Qt property. The property setters go through ChangeOption with the object
 * itself, while SetOption edits the set directly. Assign copies both values and calls DoChange
 * once.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocMinimapIndicatorOption : uint8_t
{
  ioInvertBlending,
  ioShowBorder,
  ioUseBlending
};
using TVellocMinimapIndicatorOptions = TSet<TVellocMinimapIndicatorOption, uint8_t>;

// The mark of the visible area on the minimap.
class TVellocMinimapIndicator : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(uint8_t AlphaBlending READ AlphaBlending WRITE SetAlphaBlending)
  Q_PROPERTY(TVellocMinimapIndicatorOptions Options READ Options WRITE SetOptions)

public:
  explicit TVellocMinimapIndicator(QObject* AOwner = nullptr);

  void Assign(const TVellocMinimapIndicator& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocMinimapIndicatorOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  uint8_t AlphaBlending() const { return FAlphaBlending; }
  void SetAlphaBlending(uint8_t AValue) { ChangeOption(*this, FAlphaBlending, AValue); }
  TVellocMinimapIndicatorOptions Options() const { return FOptions; }
  void SetOptions(TVellocMinimapIndicatorOptions AValue) { ChangeOption(*this, FOptions, AValue); }

private:
  // The default alpha is 96 out of the uint8_t range 0 to 255.
  uint8_t FAlphaBlending = 96;
  // Starts with no option included.
  TVellocMinimapIndicatorOptions FOptions = {};
};
