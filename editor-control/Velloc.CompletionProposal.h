/*
 * Declares the settings of the completion proposal list: keyword case, option flags, close
 * characters, shortcut, size limits, and owned snippet and trigger objects. Each value is a plain
 * field whose setter assigns it without notifying anyone. Snippets and Trigger are read-only
 * pointers whose contents change through Assign. Options is a TSet of the option enum, so single
 * flags can be switched with SetOption without rebuilding the whole set.
 */
#pragma once

#include "Keyboard.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.CompletionProposal.Trigger.h"

// The values are 0, 1 and 2 in declaration order. The default is kcLowerCase.
enum class TVellocCompletionProposalKeywordCase : uint8_t
{
  kcUpperCase,
  kcLowerCase,
  kcSentenceCase
};

// Eight options, numbered 0 to 7 in declaration order. The set type below takes uint8_t as its
// second parameter.
enum class TVellocCompletionProposalOption : uint8_t
{
  cpoAutoInvoke,
  cpoAutoConstraints,
  cpoAddHighlighterKeywords,
  cpoCaseSensitive,
  cpoFiltered,
  cpoParseItemsFromText,
  cpoShowBorder,
  cpoShowShadow
};
using TVellocCompletionProposalOptions = TSet<TVellocCompletionProposalOption, uint8_t>;

// The settings of the completion proposal list.
class TVellocCompletionProposal : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Active READ Active WRITE SetActive)
  Q_PROPERTY(QString CloseChars READ CloseChars WRITE SetCloseChars)
  Q_PROPERTY(TVellocCompletionProposalKeywordCase KeywordCase READ KeywordCase WRITE SetKeywordCase)
  Q_PROPERTY(int32_t MinHeight READ MinHeight WRITE SetMinHeight)
  Q_PROPERTY(int32_t MinWidth READ MinWidth WRITE SetMinWidth)
  Q_PROPERTY(TVellocCompletionProposalOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TShortCut ShortCut READ ShortCut WRITE SetShortCut)
  Q_PROPERTY(TVellocCompletionProposalSnippets* Snippets READ Snippets)
  Q_PROPERTY(TVellocCompletionProposalTrigger* Trigger READ Trigger)
  Q_PROPERTY(int32_t VisibleLines READ VisibleLines WRITE SetVisibleLines)
  Q_PROPERTY(int32_t Width READ Width WRITE SetWidth)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible STORED false)

public:
  explicit TVellocCompletionProposal(QObject* AOwner = nullptr);

  void Assign(const TVellocCompletionProposal& ASource);
  void ChangeScale(int32_t AMultiplier, int32_t ADivider);
  // Includes or excludes one option; nothing is notified.
  void SetOption(TVellocCompletionProposalOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  // False only when CloseChars is exactly the default, including its trailing space. Reordered or
  // trimmed text reports true.
  bool IsCloseCharsStored() const { return FCloseChars != QStringLiteral("()[]. "); }

  bool Active() const { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  const QString& CloseChars() const { return FCloseChars; }
  void SetCloseChars(const QString& AValue) { FCloseChars = AValue; }
  TVellocCompletionProposalKeywordCase KeywordCase() const { return FKeywordCase; }
  void SetKeywordCase(TVellocCompletionProposalKeywordCase AValue) { FKeywordCase = AValue; }
  int32_t MinHeight() const { return FMinHeight; }
  void SetMinHeight(int32_t AValue) { FMinHeight = AValue; }
  int32_t MinWidth() const { return FMinWidth; }
  void SetMinWidth(int32_t AValue) { FMinWidth = AValue; }
  TVellocCompletionProposalOptions Options() const { return FOptions; }
  void SetOptions(TVellocCompletionProposalOptions AValue) { FOptions = AValue; }
  TShortCut ShortCut() const { return FShortCut; }
  void SetShortCut(TShortCut AValue) { FShortCut = AValue; }
  TVellocCompletionProposalSnippets* Snippets() const { return FSnippets; }
  void SetSnippets(const TVellocCompletionProposalSnippets& AValue) { FSnippets->Assign(AValue); }
  TVellocCompletionProposalTrigger* Trigger() const { return FTrigger; }
  void SetTrigger(const TVellocCompletionProposalTrigger& AValue) { FTrigger->Assign(AValue); }
  int32_t VisibleLines() const { return FVisibleLines; }
  void SetVisibleLines(int32_t AValue) { FVisibleLines = AValue; }
  int32_t Width() const { return FWidth; }
  void SetWidth(int32_t AValue) { FWidth = AValue; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }

private:
  bool FActive = true;
  // Parentheses, brackets, a period and a space.
  QString FCloseChars = QStringLiteral("()[]. ");
  TVellocCompletionProposalKeywordCase FKeywordCase = TVellocCompletionProposalKeywordCase::kcLowerCase;
  int32_t FMinHeight = 0;
  int32_t FMinWidth = 0;
  // Six of the eight options are on by default. Only cpoAutoInvoke and cpoCaseSensitive start off.
  TVellocCompletionProposalOptions FOptions = {
      TVellocCompletionProposalOption::cpoAutoConstraints, TVellocCompletionProposalOption::cpoAddHighlighterKeywords,
      TVellocCompletionProposalOption::cpoFiltered,        TVellocCompletionProposalOption::cpoParseItemsFromText,
      TVellocCompletionProposalOption::cpoShowBorder,      TVellocCompletionProposalOption::cpoShowShadow};
  // Built by OR-ing the Ctrl modifier with the space key, which gives Ctrl+Space.
  TShortCut FShortCut = TShortCut(scCtrl | vkSpace);
  TVellocCompletionProposalSnippets* FSnippets; // child
  TVellocCompletionProposalTrigger* FTrigger;   // child
  // Starts at 8 rows with a width of 260. ChangeScale adjusts only the width.
  int32_t FVisibleLines = 8;
  int32_t FWidth = 260;
  // Starts false and is a STORED false property, so Assign does not copy it.
  bool FVisible = false;
};
