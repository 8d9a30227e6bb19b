#pragma once

#include "Set.h"
#include "Velloc.Search.InSelection.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.NearOperator.h"
#include "Velloc.Types.h"

#include <QList>
#include <QObject>
#include <QString>

enum class TVellocSearchOption : uint8_t
{
  soBeepIfStringNotFound,
  soCaseSensitive,
  soEntireScope,
  soHighlightResults,
  soIgnoreComments,
  soSearchOnTyping,
  soShowSearchStringNotFound,
  soShowSearchMatchNotFound,
  soWholeWordsOnly,
  soWrapAround
};
using TVellocSearchOptions = TSet<TVellocSearchOption, uint16_t>;

// Where the control scrolls a found match.
enum class TVellocResultPosition : uint8_t
{
  rpBottom,
  rpMiddle,
  rpTop
};

// The search options of one editor and its list of results (filled by the
// control in ascending text order), with the navigation over them.
class TVellocSearch : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool Enabled READ Enabled WRITE SetEnabled)
  Q_PROPERTY(TVellocSearchEngine Engine READ Engine WRITE SetEngine)
  Q_PROPERTY(TVellocSearchInSelection* InSelection READ InSelection)
  Q_PROPERTY(TVellocSearchMap* Map READ Map)
  Q_PROPERTY(TVellocSearchNearOperator NearOperator READ NearOperator WRITE SetNearOperator)
  Q_PROPERTY(TVellocSearchOptions Options READ Options WRITE SetOptions)
  Q_PROPERTY(TVellocResultPosition ResultPosition READ ResultPosition WRITE SetResultPosition)
  Q_PROPERTY(QString SearchText READ SearchText WRITE SetSearchText)
  Q_PROPERTY(bool Visible READ Visible WRITE SetVisible)

public:
  explicit TVellocSearch(QObject* AParent = nullptr);
  ~TVellocSearch() override;

  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool AValue);
  TVellocSearchEngine Engine() const { return FEngine; }
  void SetEngine(TVellocSearchEngine AValue);
  TVellocSearchInSelection* InSelection() const { return FInSelection; }
  void SetInSelection(const TVellocSearchInSelection& AValue) { FInSelection->Assign(AValue); }
  TVellocSearchMap* Map() const { return FMap; }
  void SetMap(const TVellocSearchMap& AValue) { FMap->Assign(AValue); }
  TVellocSearchNearOperator& NearOperator() { return FNearOperator; }
  const TVellocSearchNearOperator& NearOperator() const { return FNearOperator; }
  void SetNearOperator(const TVellocSearchNearOperator& AValue) { FNearOperator.Assign(AValue); }
  const TVellocSearchChangeEvent& OnChange() const { return FOnChange; }
  // Map and InSelection report to the same handler.
  void SetOnChange(const TVellocSearchChangeEvent& AValue);
  TVellocSearchOptions Options() const { return FOptions; }
  void SetOptions(TVellocSearchOptions AValue) { FOptions = AValue; }
  void SetOption(TVellocSearchOption AOption, bool AEnabled) { FOptions.Set(AOption, AEnabled); }
  TVellocResultPosition ResultPosition() const { return FResultPosition; }
  void SetResultPosition(TVellocResultPosition AValue) { FResultPosition = AValue; }
  const QString& SearchText() const { return FSearchText; }
  // Searches again also when the text is unchanged.
  void SetSearchText(const QString& AValue);
  bool Visible() const { return FVisible; }
  void SetVisible(bool AValue);

  int32_t ItemIndex = 0;
  QList<TVellocSearchItem>& Items() { return FItems; }
  const QList<TVellocSearchItem>& Items() const { return FItems; }

  // Asks the control to run the search.
  void Execute();
  void ClearItems() { FItems.clear(); }
  void Assign(const TVellocSearch& ASource);

  // The first result beginning at or after APosition; with wrap-around the
  // first result when every one begins before it; -1 when none.
  int32_t GetNextSearchItemIndex(const TVellocTextPosition& APosition) const;
  // The last result ending at or before APosition; with wrap-around the last
  // result when every one ends after it; -1 when none.
  int32_t GetPreviousSearchItemIndex(const TVellocTextPosition& APosition) const;

private:
  void DoChange(TVellocSearchChanges AChange);

  bool FEnabled = true;
  TVellocSearchEngine FEngine = TVellocSearchEngine::seNormal;
  TVellocSearchInSelection* FInSelection;
  TVellocSearchMap* FMap;
  TVellocSearchNearOperator FNearOperator;
  TVellocSearchChangeEvent FOnChange;
  TVellocSearchOptions FOptions;
  TVellocResultPosition FResultPosition = TVellocResultPosition::rpMiddle;
  QString FSearchText;
  bool FVisible = false;
  QList<TVellocSearchItem> FItems;
};

// Text positions in text order: by line, then by character.
bool SearchPositionBefore(const TVellocTextPosition& A, const TVellocTextPosition& B);
