#pragma once

#include "Cursor.h"
#include "Set.h"
#include "Timer.h"

#include <QChar>
#include <QList>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>

// A position in the text: Line from 0, Char from 1 (n + 1 is after the last
// character of a line of length n).
struct TVellocTextPosition
{
  int32_t Char = 0;
  int32_t Line = 0;

  friend constexpr bool operator==(const TVellocTextPosition&, const TVellocTextPosition&) = default;
};

// A position on the screen grid after folding and word wrap, both from 1.
struct TVellocViewPosition
{
  int32_t Column = 0;
  int32_t Row = 0;

  friend constexpr bool operator==(const TVellocViewPosition&, const TVellocViewPosition&) = default;
};

struct TVellocSearchItem
{
  TVellocTextPosition BeginTextPosition;
  TVellocTextPosition EndTextPosition;
};

struct TVellocCompletionProposalItem
{
  QString Keyword;
  QString Description;
  int32_t SnippetIndex = -1;
};
using TVellocCompletionProposalItems = QList<TVellocCompletionProposalItem>;

enum class TVellocLineBreak : uint8_t
{
  lbCRLF,
  lbLF,
  lbCR
};

enum class TVellocSelectionMode : uint8_t
{
  smColumn,
  smNormal
};

enum class TVellocChangeReason : uint8_t
{
  crInsert,
  crPaste,
  crDragDropInsert,
  crDelete,
  crLineBreak,
  crIndent,
  crUnindent,
  crCaret,
  crMultiCaret,
  crSelection,
  crNothing,
  crGroupBreak
};

enum class TVellocStringFlag : uint8_t
{
  sfHasTabs,
  sfHasNoTabs,
  sfExpandedLengthUnknown,
  sfEmptyLine,
  sfModify,
  sfLineBreakCR,
  sfLineBreakLF,
  sfLineStateNormal,
  sfLineStateModified
};
using TVellocStringFlags = TSet<TVellocStringFlag, uint16_t>;

enum class TVellocLineState : uint8_t
{
  lsNone,
  lsNormal,
  lsModified
};

enum class TVellocSortOption : uint8_t
{
  soAsc,
  soDesc,
  soIgnoreCase,
  soNatural,
  soRandom
};
using TVellocSortOptions = TSet<TVellocSortOption, uint8_t>;

enum class TVellocTrimStyle : uint8_t
{
  tsBoth,
  tsLeft,
  tsRight
};

enum class TVellocProgressType : uint8_t
{
  ptNone,
  ptProcessing,
  ptLoading
};

enum class TVellocSearchEngine : uint8_t
{
  seNormal,
  seExtended,
  seRegularExpression,
  seWildcard
};

enum class TVellocCoding : uint8_t
{
  eASCIIDecimal,
  eBase32,
  eBase64,
  eBase85,
  eBase91,
  eBase128,
  eBase256,
  eBase1024,
  eBase4096,
  eBase64WithLineBreaks,
  eBinary,
  eHex,
  eHexWithoutSpaces,
  eHTML,
  eOctal,
  eRotate5,
  eRotate13,
  eRotate18,
  eRotate47,
  eURL,
  eNone
};

enum class TVellocEmptySpace : uint8_t
{
  esNone,
  esControlCharacter,
  esSpace,
  esNull,
  esTab,
  esZeroWidthSpace
};

enum class TVellocMoveDirection : uint8_t
{
  mdNone,
  mdUp,
  mdDown,
  mdLeft,
  mdRight
};

using TVellocKeyPressWEvent = std::function<void(QObject* ASender, QChar& AKey)>;
using TVellocMouseCursorEvent =
    std::function<void(QObject* ASender, const TVellocTextPosition& ALineCharPos, TCursor& ACursor)>;

// The control's timers: Restart starts a full interval anew whether the timer
// was running or stopped.
class TVellocTimer : public TTimer
{
  Q_OBJECT

public:
  using TTimer::TTimer;

  void Restart();
};

// One wrap position of the lists printing builds when it wraps long lines.
class TVellocWrapPosition
{
public:
  int32_t Index = 0;
};

// The padding of the code-folding hint indicator: margins in pixels, never
// negative; Top and Bottom default to 1.
class TVellocCodeFoldingHintIndicatorPadding
{
public:
  int32_t Left() const { return FLeft; }
  int32_t Top() const { return FTop; }
  int32_t Right() const { return FRight; }
  int32_t Bottom() const { return FBottom; }
  void SetLeft(int32_t AValue) { Set(FLeft, AValue); }
  void SetTop(int32_t AValue) { Set(FTop, AValue); }
  void SetRight(int32_t AValue) { Set(FRight, AValue); }
  void SetBottom(int32_t AValue) { Set(FBottom, AValue); }
  void Assign(const TVellocCodeFoldingHintIndicatorPadding& ASource);

  TNotifyEvent OnChange;

private:
  void Set(int32_t& AField, int32_t AValue);

  int32_t FLeft = 0;
  int32_t FTop = 1;
  int32_t FRight = 0;
  int32_t FBottom = 1;
};

TVellocTextPosition GetPosition(int32_t AChar, int32_t ALine);
TVellocViewPosition GetViewPosition(int32_t AColumn, int32_t ARow);
TVellocTextPosition GetBOFPosition();
bool IsSamePosition(const TVellocTextPosition& A, const TVellocTextPosition& B);

// How search engines are written into files and read back.
QString SearchEngineToString(TVellocSearchEngine AEngine);
TVellocSearchEngine StringToSearchEngine(const QString& AText);

// True when the list holds an item with the same keyword and description,
// both compared without surrounding white space.
bool CompletionProposalItemExists(const TVellocCompletionProposalItems& AItems,
                                  const TVellocCompletionProposalItem& AItem);
