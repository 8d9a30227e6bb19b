/*
 * Declares the line-number settings of the left margin: the digit count, the starting number,
 * visibility and a set of options. It also holds an unstored AutosizeDigitCount, which the margin
 * recomputes from the line count. DigitCount is the fewest places a number gets.
 * AutosizeDigitCount is the number of places that the width and the formatting actually use.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocLeftMarginLineNumberOption : uint8_t
{
  lnoIntens,
  // lnoLeadingZeros makes FormatLineNumber pad with zeros instead of spaces.
  lnoLeadingZeros,
  lnoAfterLastLine,
  lnoCompareMode
};
using TVellocLeftMarginLineNumberOptions = TSet<TVellocLeftMarginLineNumberOption, uint8_t>;

// Line numbers in the left margin.
class TVellocLeftMarginLineNumbers : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(int32_t DigitCount READ DigitCount WRITE SetDigitCount)
  Q_PROPERTY(TVellocLeftMarginLineNumberOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(int32_t StartFrom READ StartFrom WRITE SetStartFrom)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(int32_t AutosizeDigitCount READ AutosizeDigitCount WRITE SetAutosizeDigitCount STORED false)

public:
  explicit TVellocLeftMarginLineNumbers(QObject* AOwner = nullptr);

  void Assign(const TVellocLeftMarginLineNumbers& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocLeftMarginLineNumberOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  int32_t DigitCount() const { return FDigitCount; }
  void SetDigitCount(int32_t AValue);
  TVellocLeftMarginLineNumberOptions Options() const { return FOptions; }
  void SetOptions(TVellocLeftMarginLineNumberOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  int32_t StartFrom() const { return FStartFrom; }
  void SetStartFrom(int32_t AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  int32_t AutosizeDigitCount() const { return FAutosizeDigitCount; }
  // Not clamped and not notified; TVellocLeftMargin::AutosizeDigitCount calls DoChange itself when
  // the value changes.
  void SetAutosizeDigitCount(int32_t AValue) { FAutosizeDigitCount = AValue; }

private:
  int32_t FDigitCount = 4;
  TVellocLeftMarginLineNumberOptions FOptions = {TVellocLeftMarginLineNumberOption::lnoIntens};
  // 1 shows each line's own number; 0 and values above 1 shift the numbers, as ShownNumber in the
  // margin works out.
  int32_t FStartFrom = 1;
  bool FVisible = true;
  // Starts equal to FDigitCount, and SetDigitCount resets it to the new count.
  int32_t FAutosizeDigitCount = 4;
};
