/*
 * Declares the selection's settings as Qt properties: a mode, an active mode marked STORED false,
 * a set of options, prefix characters and visibility. Every setter except SetMode and SetOption
 * passes through ChangeOption with this object as its first argument. SetMode also resets the
 * active mode to the new mode. SetOption changes the option set in place and notifies nothing.
 */
#pragma once

#include "Velloc.Glyph.h"
#include "Velloc.Types.h"

enum class TVellocSelectionOption : uint8_t
{
  soALTSetsColumnMode,
  soExpandPrefix,
  soExpandRealNumbers,
  soHighlightSimilarTerms,
  soTermsCaseSensitive,
  soToEndOfLine,
  soTripleClickRowSelect,
  soAutoCopyToClipboard
};
using TVellocSelectionOptions = TSet<TVellocSelectionOption, uint8_t>;

// Selection mode and options.
class TVellocSelection : public TVellocPersistent
{
  Q_OBJECT
  Q_PROPERTY(TVellocSelectionMode Mode READ Mode WRITE SetMode)
  Q_PROPERTY(TVellocSelectionOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(QString PrefixCharacters READ PrefixCharacters WRITE SetPrefixCharacters)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)
  Q_PROPERTY(TVellocSelectionMode ActiveMode READ ActiveMode WRITE SetActiveMode STORED false)

public:
  explicit TVellocSelection(QObject* AOwner = nullptr);

  void Assign(const TVellocSelection& ASource);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocSelectionOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  // True only when the prefix characters differ from the string FPrefixCharacters is initialised
  // with.
  bool IsPrefixCharactersStored() const { return FPrefixCharacters != QStringLiteral("$%:@"); }

  TVellocSelectionMode Mode() const { return FMode; }
  void SetMode(TVellocSelectionMode AValue);
  TVellocSelectionOptions Options() const { return FOptions; }
  void SetOptions(TVellocSelectionOptions AValue) { ChangeOption(*this, FOptions, AValue); }
  const QString& PrefixCharacters() const { return FPrefixCharacters; }
  void SetPrefixCharacters(const QString& AValue) { ChangeOption(*this, FPrefixCharacters, AValue); }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { ChangeOption(*this, FVisible, AValue); }
  TVellocSelectionMode ActiveMode() const { return FActiveMode; }
  void SetActiveMode(TVellocSelectionMode AValue) { ChangeOption(*this, FActiveMode, AValue); }

private:
  TVellocSelectionMode FMode = TVellocSelectionMode::smNormal;
  // Two options are on by default: highlighting of similar terms, and case-sensitive comparison of
  // those terms.
  TVellocSelectionOptions FOptions = {TVellocSelectionOption::soHighlightSimilarTerms,
                                      TVellocSelectionOption::soTermsCaseSensitive};
  QString FPrefixCharacters = QStringLiteral("$%:@");
  bool FVisible = true;
  // Set to the new mode each time SetMode changes FMode. The selection-position setters also reset
  // it to Mode before they clamp.
  TVellocSelectionMode FActiveMode = TVellocSelectionMode::smNormal;
};
