/*
 * Declares the matching-pair settings: an active flag, an auto-complete flag and a set of options,
 * exposed as Qt properties through plain getters and setters that notify nothing.
 */
#pragma once

#include "Velloc.Glyph.h"

enum class TVellocMatchingPairOption : uint8_t
{
  // ScanMatchingPair reads this one to try the token one column left of the caret.
  mpoHighlightAfterToken,
  mpoHighlightUnmatched,
  mpoUnderline,
  mpoUseMatchedColor
};
using TVellocMatchingPairOptions = TSet<TVellocMatchingPairOption, uint8_t>;

// Highlighting of matching brackets.
class TVellocMatchingPairs : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(bool AutoComplete READ AutoComplete WRITE SetAutoComplete)
  Q_PROPERTY(TVellocMatchingPairOptions Options READ Options WRITE SetOptions)

public:
  explicit TVellocMatchingPairs(QObject* AOwner = nullptr);

  void Assign(const TVellocMatchingPairs& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocMatchingPairOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  bool AutoComplete() const { return FAutoComplete; }
  void SetAutoComplete(bool AValue) { FAutoComplete = AValue; }
  TVellocMatchingPairOptions Options() const { return FOptions; }
  void SetOptions(TVellocMatchingPairOptions AValue) { FOptions = AValue; }

private:
  // Matching is on by default.
  bool FActive = true;
  bool FAutoComplete = false;
  // By default the set holds only mpoUseMatchedColor.
  TVellocMatchingPairOptions FOptions = {TVellocMatchingPairOption::mpoUseMatchedColor};
};
