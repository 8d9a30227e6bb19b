#include "Velloc.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Utils.h"

#include <QScopeGuard>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace
{

// Reads a text from line break to line break (CR LF, CR or LF, each one
// break). Each segment is one copy of its characters, and a NUL is held as
// the line store holds one read from a file, so nothing after it is lost.
class TSegmentReader
{
public:
  explicit TSegmentReader(const QString& AText) : FText(AText) {}

  // The line breaks of the text: one segment more than these.
  int32_t Breaks() const
  {
    const auto* LData = reinterpret_cast<const char16_t*>(FText.constData());
    const qsizetype LSize = FText.size();
    int32_t LBreaks = 0;
    qsizetype LFrom = 0;
#ifdef __SSE2__
    // Sixteen at a time: each LF is a break, and each CR that no LF follows.
    const __m128i LCR = _mm_set1_epi16(short(u'\r'));
    const __m128i LLF = _mm_set1_epi16(short(u'\n'));
    const auto LBreaksOf = [&](const char16_t* AAt)
    {
      const __m128i LChars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AAt));
      const __m128i LNext = _mm_loadu_si128(reinterpret_cast<const __m128i*>(AAt + 1));
      return _mm_or_si128(_mm_cmpeq_epi16(LChars, LLF),
                          _mm_andnot_si128(_mm_cmpeq_epi16(LNext, LLF), _mm_cmpeq_epi16(LChars, LCR)));
    };
    // Each break a byte of one, summed in two 64-bit lanes.
    const __m128i LOne = _mm_set1_epi8(1);
    __m128i LSums = _mm_setzero_si128();
    for (; LFrom + 17 <= LSize; LFrom += 16)
      LSums = _mm_add_epi64(
          LSums,
          _mm_sad_epu8(_mm_and_si128(_mm_packs_epi16(LBreaksOf(LData + LFrom), LBreaksOf(LData + LFrom + 8)), LOne),
                       _mm_setzero_si128()));
    alignas(16) int64_t LLanes[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(LLanes), LSums);
    LBreaks = int32_t(LLanes[0] + LLanes[1]);
#endif
    for (qsizetype i = SkipAboveCR(FText, LFrom); i < LSize; i = SkipAboveCR(FText, i + 1))
      if (LData[i] == u'\n' || (LData[i] == u'\r' && (i + 1 == LSize || LData[i + 1] != u'\n')))
        ++LBreaks;
    return LBreaks;
  }

  // The next segment, and the break after it (none after the last); a
  // segment without a tab says so, its length then being its width.
  QString Next(TVellocStringFlags& ABreak)
  {
    const auto* LData = reinterpret_cast<const char16_t*>(FText.constData());
    const qsizetype LSize = FText.size();
    qsizetype i = FStart;
    bool LNul = false;
    bool LTab = false;
    for (;; ++i)
    {
      i = SkipAboveCR(FText, i);
      if (i >= LSize)
        break;
      const char16_t C = LData[i];
      if (C == u'\r' || C == u'\n')
        break;
      LNul = LNul || C == 0;
      LTab = LTab || C == u'\t';
    }
    const qsizetype LLength = i - FStart;
    QString LSegment;
    if (FStart == 0 && i == LSize)
    {
      LSegment = FText;
      if (LNul)
        LSegment.replace(QChar(0), QChar(0x1A));
    }
    else if (FShortLines && !LNul && LLength > 0 && LLength <= TShortLines::CLongest)
    {
      QString& LSlot = FShortLines->SlotOf(LData + FStart, LLength);
      if (!TShortLines::Equal(LSlot, LData + FStart, LLength))
        LSlot = Cut(LData + FStart, LLength, false);
      LSegment = LSlot;
    }
    else
      LSegment = Cut(LData + FStart, LLength, LNul);
    ABreak = {};
    if (!LTab)
      ABreak.Include(TVellocStringFlag::sfHasNoTabs);
    FStart = i + 1;
    if (i < LSize && LData[i] == u'\r')
    {
      ABreak.Include(TVellocStringFlag::sfLineBreakCR);
      if (i + 1 < LSize && LData[i + 1] == u'\n')
      {
        ABreak.Include(TVellocStringFlag::sfLineBreakLF);
        ++FStart;
      }
    }
    else if (i < LSize)
      ABreak.Include(TVellocStringFlag::sfLineBreakLF);
    return LSegment;
  }

  bool AtEnd() const
  {
    return FStart > FText.size();
  }

  // For a large insertion. From here on a short segment met again shares
  // the string made for it (formatted text repeats its bracket and indent
  // lines by the thousand), and the others are cut into shared blocks, so
  // that a line store of millions of lines makes a few hundred allocations
  // instead of one a line.
  void ShareLines()
  {
    FShortLines = std::make_unique<TShortLines>();
    FInBlocks = true;
  }

private:
  static constexpr qsizetype CBlockSize = qsizetype(1) << 17;
  static constexpr qsizetype CLongestInBlock = CBlockSize / 16;

  // The characters as a string of their own, a NUL held as U+001A. Once
  // blocks are on, a segment that is not long is a view of the current
  // block instead, followed there by the NUL that ends every string's
  // characters: the block lives as long as any of its lines, and a line
  // that is edited takes a copy of its own first, as any shared string does.
  QString Cut(const char16_t* AData, qsizetype ALength, bool ANul)
  {
    if (!FInBlocks || ALength == 0 || ALength > CLongestInBlock)
    {
      QString LResult(reinterpret_cast<const QChar*>(AData), ALength);
      if (ANul)
        LResult.replace(QChar(0), QChar(0x1A));
      return LResult;
    }
    if (FBlockFree < ALength + 1)
    {
      FBlock = QString(CBlockSize, Qt::Uninitialized);
      FBlockAt = reinterpret_cast<char16_t*>(FBlock.data());
      FBlockFree = CBlockSize;
    }
    char16_t* LAt = FBlockAt;
    std::memcpy(LAt, AData, size_t(ALength) * sizeof(char16_t));
    if (ANul)
      std::replace(LAt, LAt + ALength, char16_t(0), char16_t(0x1A));
    LAt[ALength] = 0;
    FBlockAt += ALength + 1;
    FBlockFree -= ALength + 1;
    QString::DataPointer& LBlock = FBlock.data_ptr();
    LBlock.ref();
    return QString(QString::DataPointer(LBlock.d_ptr(), LAt, ALength));
  }

  // The short segments made last, by a hash of their characters; a segment
  // is only ever shared with one of equal text.
  struct TShortLines
  {
    static constexpr qsizetype CLongest = 32;
    static constexpr int CSlotBits = 9;
    std::array<QString, size_t(1) << CSlotBits> Slots;

    // Four characters as one word; reads past nothing.
    static uint64_t Word(const char16_t* AData)
    {
      uint64_t LWord;
      std::memcpy(&LWord, AData, sizeof(LWord));
      return LWord;
    }

    // The slot of a segment: its first and last four characters and its
    // length tell most lines apart; equal text is still compared in full.
    QString& SlotOf(const char16_t* AData, qsizetype ALength)
    {
      uint64_t LKey = uint64_t(ALength);
      if (ALength >= 4)
        LKey ^= Word(AData) ^ (Word(AData + ALength - 4) * 0x9E3779B97F4A7C15u);
      else
        LKey ^=
            (uint64_t(AData[0]) << 16) ^ (uint64_t(AData[ALength / 2]) << 32) ^ (uint64_t(AData[ALength - 1]) << 48);
      return Slots[(LKey * 0xFF51AFD7ED558CCDu) >> (64 - CSlotBits)];
    }

    static bool Equal(const QString& AKept, const char16_t* AData, qsizetype ALength)
    {
      if (AKept.size() != ALength)
        return false;
      const auto* LKept = reinterpret_cast<const char16_t*>(AKept.constData());
      if (ALength < 4)
      {
        for (qsizetype k = 0; k < ALength; ++k)
          if (LKept[k] != AData[k])
            return false;
        return true;
      }
      // Word by word, the last word overlapping the one before.
      for (qsizetype k = 0; k + 4 < ALength; k += 4)
        if (Word(LKept + k) != Word(AData + k))
          return false;
      return Word(LKept + ALength - 4) == Word(AData + ALength - 4);
    }
  };

  const QString& FText;
  qsizetype FStart = 0;
  std::unique_ptr<TShortLines> FShortLines;
  bool FInBlocks = false;
  QString FBlock;
  char16_t* FBlockAt = nullptr;
  qsizetype FBlockFree = 0;
};

QStringList SplitSegments(const QString& AText)
{
  QStringList LResult;
  TVellocStringFlags LBreak;
  for (TSegmentReader LReader(AText); !LReader.AtEnd();)
    LResult.append(LReader.Next(LBreak));
  return LResult;
}

// A 1-based character position moved off the low half of a surrogate pair,
// so that nothing is ever inserted or cut between the two halves.
int32_t WholeCharacter(const QString& ALine, int32_t AChar)
{
  if (AChar > 1 && AChar <= ALine.size() && ALine.at(AChar - 1).isLowSurrogate() &&
      ALine.at(AChar - 2).isHighSurrogate())
    return AChar + 1;
  return AChar;
}

// An insertion of this many lines or more shares its lines' strings.
constexpr int32_t CShareLinesFrom = 1024;

} // namespace

// --- Update bracket -------------------------------------------------------------

void TCustomVelloc::BeginUpdate()
{
  IncPaintLock();
  // The ranges follow the edits of the update and are scanned again where
  // the edits reached when it ends; the collapsed ones are noted so that a
  // range made anew on their line is collapsed again.
  if (FLines->UpdateCount() == 0)
    BackupCollapsedRanges();
  FLines->BeginUpdate();
}

void TCustomVelloc::EndUpdate()
{
  FLines->EndUpdate();
  const bool LLast = FLines->UpdateCount() == 0;
  // The highlighter ranges followed each change of the store as it came.
  if (LLast)
  {
    CatchUpCodeFolding();
    RestoreCollapsedRanges();
  }
  DecPaintLock();
  if (LLast)
  {
    // The view catches up once: the caret in sight, its pair found again.
    if (FPaintLock == 0 && HandleAllocated())
      EnsureCursorPositionVisible(false, false);
    if (FMatchingPairs->Active() && !FSyncEdit->Visible())
      ScanMatchingPairOrLater();
    // The hits followed the edits line by line, unless they may span lines.
    if (FSearchItemsStale && FSearchFollowLock == 0)
      SearchAll();
    DoChange();
    if (FRepaint.Scope == 0)
      Invalidate();
  }
}

// A change that left lines to be highlighted as they are shown may have
// moved the pair into them: it is looked for on the next turn of the event
// loop, once the view has caught up, so that a large change beside a bracket
// is not held up by highlighting the whole text. A later change, or a caret
// move that scans at once, makes the pending look-up moot.
void TCustomVelloc::ScanMatchingPairOrLater()
{
  if (FLines->RangesScannedTo() == TVellocLines::CAllRangesScanned)
  {
    ScanMatchingPair();
    return;
  }
  ClearMatchingPair();
  QTimer::singleShot(0, this,
                     [this, LGeneration = FTextGeneration, LCaret = FPosition.Text]
                     {
                       if (LGeneration != FTextGeneration || LCaret != FPosition.Text || !FMatchingPairs->Active() ||
                           FSyncEdit->Visible() || FMatchingPair.Current != TVellocMatchingTokenResult::trNotFound)
                         return;
                       ScanMatchingPair();
                       if (FMatchingPair.Current != TVellocMatchingTokenResult::trNotFound)
                         Invalidate();
                     });
}

// --- The insertion engine -----------------------------------------------------------

QString TCustomVelloc::IndentText(int32_t AColumns) const
{
  if (AColumns <= 0)
    return QString();
  if (FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces))
    return QString(AColumns, QLatin1Char(' '));
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  return QString(AColumns / LTabWidth, QLatin1Char('\t')) + QString(AColumns % LTabWidth, QLatin1Char(' '));
}

void TCustomVelloc::RecordInsertion(const TVellocTextPosition& ACaretPosition, const TVellocTextPosition& ABegin,
                                    const TVellocTextPosition& AEnd, const QString& AText,
                                    TVellocSelectionMode ASelectionMode, int32_t AChangeBlockNumber)
{
  // The item holds no text: undoing an insertion removes its span.
  FollowCharacterCount(AText);
  AddUndoInsert(ACaretPosition, ABegin, AEnd, QString(), ASelectionMode, AChangeBlockNumber);
}

void TCustomVelloc::DeleteSelectionForInsert(TVellocTextPosition& ABegin, TVellocTextPosition& AEnd)
{
  if (FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
  {
    if (ABegin.Char > AEnd.Char)
      std::swap(ABegin.Char, AEnd.Char);
    const TVellocViewPosition LBegin = TextToViewPosition(ABegin);
    const TVellocViewPosition LEnd = TextToViewPosition(AEnd);
    for (int32_t LRow = LBegin.Row; LRow <= LEnd.Row; ++LRow)
    {
      const TVellocTextPosition LFrom = ViewToTextPosition(GetViewPosition(LBegin.Column, LRow));
      const TVellocTextPosition LTo = ViewToTextPosition(GetViewPosition(LEnd.Column, LRow));
      if (LFrom.Line < 0 || LFrom.Line >= FLines->Count())
        continue;
      QString LLine = FLines->Get(LFrom.Line);
      const int32_t LStart = WholeCharacter(LLine, LFrom.Char);
      const int32_t LStop = WholeCharacter(LLine, LTo.Char);
      if (LStart > LLine.size() || LStop <= LStart)
        continue;
      LLine.remove(LStart - 1, LStop - LStart);
      FLines->Put(LFrom.Line, LLine);
    }
    return;
  }
  const int32_t LCount = FLines->Count();
  if (LCount == 0 || ABegin.Line >= LCount)
    return;
  const QString LFirst = FLines->Get(ABegin.Line);
  ABegin.Char = WholeCharacter(LFirst, ABegin.Char);
  const QString LLast = AEnd.Line < LCount ? FLines->Get(AEnd.Line) : QString();
  AEnd.Char = WholeCharacter(LLast, AEnd.Char);
  const QString LJoined = LFirst.left(ABegin.Char - 1) + LLast.mid(AEnd.Char - 1);
  FLines->DeleteLines(ABegin.Line, std::min(AEnd.Line - ABegin.Line, LCount - ABegin.Line));
  if (ABegin.Line < FLines->Count())
    FLines->Put(ABegin.Line, LJoined);
  else
    FLines->Add(LJoined);
  if (FEvents.OnAfterDeleteSelection)
    FEvents.OnAfterDeleteSelection(this);
}

void TCustomVelloc::DoInsertText(TVellocSelectionMode AMode, const QString& AText, bool AAddToUndoList,
                                 const TVellocTextPosition& APosition, int32_t AChangeBlockNumber)
{
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  BeginUpdate();
  TVellocTextPosition LPosition = APosition;
  // The caret is placed and the update ended also when the insertion fails.
  try
  {
    ReplaceSelection(AMode, AText, AAddToUndoList, LPosition, AChangeBlockNumber);
  }
  catch (...)
  {
    SetTextPosition(LPosition);
    EndUpdate();
    throw;
  }
  SetTextPosition(LPosition);
  EndUpdate();
}

void TCustomVelloc::ReplaceSelection(TVellocSelectionMode AMode, const QString& AText, bool AAddToUndoList,
                                     TVellocTextPosition& APosition, int32_t AChangeBlockNumber)
{
  TVellocTextPosition LBegin = SelectionStartPosition();
  TVellocTextPosition LSelectionEnd = SelectionEndPosition();
  if (LBegin != LSelectionEnd)
  {
    DeleteSelectionForInsert(LBegin, LSelectionEnd);
    APosition = LBegin;
    // The deleted span is gone; the selection stands at its start. A column
    // selection left in place would cut the next text out of the lines again.
    FPosition.SelectionStart = LBegin;
    FPosition.SelectionEnd = LBegin;
  }
  if (AText.isEmpty())
  {
    FPosition.SelectionEnd = FPosition.SelectionStart;
    return;
  }
  const int32_t LFirstLine = APosition.Line;
  const bool LTrim = FOptions.Contains(TVellocOption::eoTrimTrailingSpaces);
  int32_t LAdded = 0;
  if (AMode == TVellocSelectionMode::smColumn)
  {
    LAdded = InsertColumn(AText, AAddToUndoList, APosition, AChangeBlockNumber);
    if (LAdded > 0 && LTrim)
      for (int32_t LLine = LFirstLine; LLine <= LFirstLine + LAdded && LLine < FLines->Count(); ++LLine)
        FLines->DoTrimTrailingSpaces(LLine);
  }
  else if (AMode == TVellocSelectionMode::smNormal)
  {
    // The lines that cannot end in a blank are known as they are cut: a
    // large insertion is not walked again to find that nothing is to trim.
    std::vector<int32_t> LTrimLines;
    LAdded = InsertNormal(AText, AAddToUndoList, APosition, LTrim ? &LTrimLines : nullptr);
    if (LAdded > 0 && LTrim)
      for (const int32_t LLine : LTrimLines)
        FLines->DoTrimTrailingSpaces(LLine);
  }
}

int32_t TCustomVelloc::InsertNormal(const QString& AText, bool AAddToUndoList, TVellocTextPosition& APosition,
                                    std::vector<int32_t>* ATrimLines)
{
  if (FLines->Count() == 0)
    FLines->Add(QString());
  while (APosition.Line >= FLines->Count())
    FLines->Add(QString());
  const QString LLine = FLines->Get(APosition.Line);
  APosition.Char = std::max(WholeCharacter(LLine, APosition.Char), 1);
  QString LPrefix = LLine.left(APosition.Char - 1);
  const int32_t LLength = int32_t(LPrefix.size());
  if (LLength + 1 < APosition.Char)
  {
    // The caret stands beyond the line end: the gap is filled first.
    const int32_t LGap = APosition.Char - LLength - 1;
    QString LPadding;
    if (FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces) || !AllWhiteSpaceBefore(LPrefix, LLength + 1))
      LPadding = QString(LGap, QLatin1Char(' '));
    else
      LPadding = IndentText(LGap);
    LPrefix += LPadding;
    if (AAddToUndoList)
      RecordInsertion(APosition, GetPosition(LLength + 1, APosition.Line),
                      GetPosition(LLength + 1 + int32_t(LPadding.size()), APosition.Line), LPadding,
                      TVellocSelectionMode::smNormal, 0);
  }
  const QString LSuffix = LLine.mid(APosition.Char - 1);
  TSegmentReader LSegments(AText);
  const int32_t LBreaks = LSegments.Breaks();
  if (LBreaks >= CShareLinesFrom)
    LSegments.ShareLines();
  const int32_t LFirstLine = APosition.Line;
  if (ATrimLines)
    ATrimLines->push_back(LFirstLine);
  TVellocStringFlags LBreak;
  const QString LFirst = LSegments.Next(LBreak);
  if (LBreaks == 0)
    FLines->Put(LFirstLine, LPrefix + LFirst + LSuffix);
  else
  {
    FLines->Put(LFirstLine, LPrefix + LFirst);
    // The line's own break stays after the rest of the line; the breaks
    // within the text are kept as the text has them.
    const TVellocStringFlags LOwnBreak = FLines->GetLineBreakFlags(LFirstLine);
    const bool LSuffixHasTab = LSuffix.contains(u'\t');
    FLines->SetLineBreakFlags(LFirstLine, LBreak);
    // The new lines come with their texts in one go, each cut from the text
    // as it is stored: a large paste notifies once, and the lines are
    // highlighted once, not first empty.
    FLines->InsertLines(LFirstLine + 1, LBreaks, true,
                        [&](int32_t i, TVellocStringFlags& ABreak)
                        {
                          QString LText = LSegments.Next(ABreak);
                          if (i + 1 < LBreaks)
                          {
                            if (ATrimLines && !LText.isEmpty() && std::as_const(LText).back().unicode() <= 32)
                              ATrimLines->push_back(LFirstLine + 1 + i);
                            return LText;
                          }
                          // Without a tab in either part the whole line is still measured.
                          const bool LMeasured = ABreak.Contains(TVellocStringFlag::sfHasNoTabs) && !LSuffixHasTab;
                          ABreak = LOwnBreak;
                          if (LMeasured)
                            ABreak.Include(TVellocStringFlag::sfHasNoTabs);
                          LText += LSuffix;
                          return LText;
                        });
    if (ATrimLines)
      ATrimLines->push_back(LFirstLine + LBreaks);
  }
  const int32_t LLastLine = LFirstLine + LBreaks;
  APosition = GetPosition(FLines->StringLength(LLastLine) - int32_t(LSuffix.size()) + 1, LLastLine);
  FPosition.SelectionStart = GetPosition(int32_t(LPrefix.size()) + 1, LFirstLine);
  FPosition.SelectionEnd = APosition;
  return LBreaks;
}

int32_t TCustomVelloc::InsertColumn(const QString& AText, bool AAddToUndoList, TVellocTextPosition& APosition,
                                    int32_t AChangeBlockNumber)
{
  const QStringList LSegments = SplitSegments(AText);
  const int32_t LColumn = std::max(APosition.Char, 1);
  int32_t LAdded = 0;
  int32_t LLastLength = 0;
  int32_t LLine = APosition.Line;
  for (qsizetype LIndex = 0; LIndex < LSegments.size(); ++LIndex)
  {
    const QString& LSegment = LSegments.at(LIndex);
    if (!LSegment.isEmpty())
    {
      QString LText;
      // Where the inserted characters begin, padding included, so that
      // taking the insertion back leaves the line as it was.
      int32_t LFrom = LColumn;
      int32_t LSegmentStart = LColumn;
      if (LLine >= FLines->Count())
      {
        LText = IndentText(LColumn - 1) + LSegment;
        LFrom = 1;
        LSegmentStart = int32_t(LText.size() - LSegment.size()) + 1;
        while (FLines->Count() <= LLine)
        {
          FLines->Add(QString());
          ++LAdded;
          if (AAddToUndoList)
          {
            const int32_t LNew = FLines->Count() - 1;
            const TVellocTextPosition LBreak = GetPosition(FLines->StringLength(LNew - 1) + 1, LNew);
            FUndoList->AddChange(TVellocChangeReason::crLineBreak, LBreak, LBreak, LBreak, QString(),
                                 TVellocSelectionMode::smNormal, AChangeBlockNumber);
          }
        }
      }
      else
      {
        LText = FLines->Get(LLine);
        if (!LText.isEmpty() && LText.size() < LColumn)
        {
          LFrom = int32_t(LText.size()) + 1;
          LText += QString(LColumn - 1 - LText.size(), QLatin1Char(' ')) + LSegment;
        }
        else if (LText.isEmpty())
        {
          LFrom = 1;
          LSegmentStart = 1;
          LText = LSegment;
        }
        else
        {
          LFrom = WholeCharacter(LText, LColumn);
          LSegmentStart = LFrom;
          LText.insert(LFrom - 1, LSegment);
        }
      }
      const int32_t LTo = LSegmentStart + int32_t(LSegment.size());
      FLines->Put(LLine, LText);
      if (AAddToUndoList)
        RecordInsertion(GetPosition(LColumn, LLine), GetPosition(LFrom, LLine), GetPosition(LTo, LLine), LSegment,
                        FSelection->ActiveMode(), AChangeBlockNumber);
      LLastLength = int32_t(LSegment.size());
    }
    if (LIndex + 1 < LSegments.size())
      ++LLine;
  }
  APosition = GetPosition(LColumn + LLastLength, LLine);
  return LAdded;
}

// --- Entry points ------------------------------------------------------------------

void TCustomVelloc::InsertTextAtCaret(const QString& AText)
{
  DoInsertText(FSelection->ActiveMode(), AText, true, TextPosition(), 0);
}

void TCustomVelloc::SetSelectedText(const QString& AValue)
{
  SetSelectedText(AValue, SelectionAvailable() ? SelectedText() : QString());
}

void TCustomVelloc::SetSelectedText(const QString& AValue, const QString& ASelectedText)
{
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  const TVellocTextPosition LCaret = TextPosition();
  if (SelectionAvailable())
    AddUndoDelete(LCaret, SelectionStartPosition(), SelectionEndPosition(), ASelectedText, FSelection->ActiveMode(), 0);
  else
    FSelection->SetActiveMode(FSelection->Mode());
  InsertTextAtCaret(AValue);
  if (!AValue.isEmpty() && FSelection->ActiveMode() == TVellocSelectionMode::smNormal)
    RecordInsertion(TextPosition(), SelectionStartPosition(), SelectionEndPosition(), AValue,
                    TVellocSelectionMode::smNormal, 0);
}

void TCustomVelloc::SetTextBetween(const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd,
                                   const QString& AValue)
{
  // The span is replaced as a stream also while a column selection made in
  // normal mode (with Alt) is active; the replaced text is then selected in
  // the restored mode.
  const TVellocSelectionMode LMode = FSelection->Mode();
  FSelection->SetMode(TVellocSelectionMode::smNormal);
  FSelection->SetActiveMode(TVellocSelectionMode::smNormal);
  FUndoList->BeginBlock();
  const auto LEnd = qScopeGuard(
      [this, LMode]
      {
        FUndoList->EndBlock();
        FSelection->SetMode(LMode);
        FSelection->SetActiveMode(LMode);
      });
  FUndoList->AddChange(TVellocChangeReason::crCaret, TextPosition(), FPosition.SelectionStart, FPosition.SelectionStart,
                       QString(), FSelection->ActiveMode());
  FPosition.SelectionStart = ABegin;
  FPosition.SelectionEnd = AEnd;
  SetSelectedText(AValue);
}

void TCustomVelloc::ReplaceSelectionWith(const QString& AChangeString)
{
  const TVellocTextPosition LStart = SelectionStartPosition();
  AddUndoDelete(TextPosition(), LStart, SelectionEndPosition(), SelectedText(), FSelection->ActiveMode(), 0);
  InsertTextAtCaret(AChangeString);
  const TVellocTextPosition LCaret = TextPosition();
  if (!AChangeString.isEmpty())
    RecordInsertion(LStart, LStart, LCaret, AChangeString, TVellocSelectionMode::smNormal, 0);
  FPosition.SelectionStart = LCaret;
  FPosition.SelectionEnd = LCaret;
}

void TCustomVelloc::SetSelectedTextEmpty(const QString& AChangeString)
{
  if (FMultiEdit.SelectionAvailable && FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty())
  {
    for (qsizetype i = FMultiEdit.Carets->size() - 1; i >= 0; --i)
    {
      const TVellocViewPosition LCaret = FMultiEdit.Carets->at(i);
      const TVellocTextPosition LAnchor = MultiCaretSelectionStart(i);
      const TVellocTextPosition LCaretText = ViewToTextPosition(LCaret);
      FPosition.SelectionStart = GetPosition(std::min(LCaretText.Char, LAnchor.Char), LAnchor.Line);
      FPosition.SelectionEnd = GetPosition(std::max(LCaretText.Char, LAnchor.Char), LAnchor.Line);
      SetTextPosition(FPosition.SelectionEnd);
      ReplaceSelectionWith(AChangeString);
    }
  }
  else
    ReplaceSelectionWith(AChangeString);
  if (FEvents.OnAfterDeleteSelection)
    FEvents.OnAfterDeleteSelection(this);
}

void TCustomVelloc::InsertBlock(const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd,
                                const QString& AText, bool AAddToUndoList)
{
  FPosition.SelectionStart = ABegin;
  FPosition.SelectionEnd = AEnd;
  SetTextPosition(ABegin);
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  FSelection->SetActiveMode(TVellocSelectionMode::smColumn);
  const auto LRestore = qScopeGuard([this, LMode] { FSelection->SetActiveMode(LMode); });
  DoInsertText(TVellocSelectionMode::smColumn, AText, AAddToUndoList, TextPosition(), 0);
}

void TCustomVelloc::SetTextPositionAndSelection(const TVellocTextPosition& ATextPosition,
                                                const TVellocTextPosition& ABlockBegin,
                                                const TVellocTextPosition& ABlockEnd)
{
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  IncPaintLock();
  const auto LEnd = qScopeGuard(
      [this, LMode]
      {
        FSelection->SetActiveMode(LMode);
        DecPaintLock();
      });
  SetTextPosition(ATextPosition);
  SetSelectionStartPosition(ABlockBegin);
  SetSelectionEndPosition(ABlockEnd);
}

// --- Block indent and unindent ---------------------------------------------------------

void TCustomVelloc::DoBlockIndent()
{
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  const TVellocTextPosition LCaret = TextPosition();
  TVellocTextPosition LBegin = LCaret;
  TVellocTextPosition LEndPosition = LCaret;
  if (SelectionAvailable())
  {
    LBegin = SelectionStartPosition();
    LEndPosition = SelectionEndPosition();
  }
  const int32_t LLastLine =
      LEndPosition.Char == 1 && LEndPosition.Line > LBegin.Line ? LEndPosition.Line - 1 : LEndPosition.Line;
  const QString LIndent = FTabs->Options().Contains(TVellocTabOption::toTabsToSpaces)
                              ? QString(std::max(FTabs->Width(), 1), QLatin1Char(' '))
                              : QStringLiteral("\t");
  QStringList LPieces;
  for (int32_t LLine = LBegin.Line; LLine <= LLastLine; ++LLine)
    LPieces.append(LIndent);
  const QString LText = LPieces.join(FLines->DefaultLineBreak());
  const auto LFinally = qScopeGuard(
      [&]
      {
        LBegin.Char += int32_t(LIndent.size());
        // A selection that ends at the start of a line it does not indent
        // keeps ending there, or it would reach into that line.
        if (LEndPosition.Line <= LLastLine)
          LEndPosition.Char += int32_t(LIndent.size());
        SetTextPosition(LEndPosition);
        FPosition.SelectionStart = LBegin;
        FPosition.SelectionEnd = LEndPosition;
        FSelection->SetActiveMode(LMode);
      });
  FUndoList->BeginBlock(1);
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  FUndoList->AddChange(TVellocChangeReason::crSelection, LCaret, LBegin, LEndPosition, QString(), LMode);
  const TVellocTextPosition LAt = LMode == TVellocSelectionMode::smColumn ? LBegin : GetPosition(1, LBegin.Line);
  InsertBlock(LAt, LAt, LText, true);
  FUndoList->AddChange(TVellocChangeReason::crIndent, LCaret, LBegin, LEndPosition, QString(),
                       TVellocSelectionMode::smColumn);
}

void TCustomVelloc::DoBlockUnindent()
{
  if (!SelectionAvailable())
    return;
  const TVellocSelectionMode LMode = FSelection->ActiveMode();
  const bool LColumnMode = LMode == TVellocSelectionMode::smColumn;
  TVellocTextPosition LBegin = SelectionStartPosition();
  TVellocTextPosition LEndPosition = SelectionEndPosition();
  TVellocTextPosition LCaret = TextPosition();
  const TVellocTextPosition LOldCaret = LCaret;
  const int32_t LLastLine =
      LEndPosition.Char == 1 && LEndPosition.Line > LBegin.Line ? LEndPosition.Line - 1 : LEndPosition.Line;
  const int32_t LTabWidth = std::max(FTabs->Width(), 1);
  QStringList LRemoved;
  std::vector<int32_t> LCounts;
  bool LAny = false;
  for (int32_t LLine = LBegin.Line; LLine <= LLastLine && LLine < FLines->Count(); ++LLine)
  {
    const QString& LText = FLines->GetTextLines(LLine);
    const int32_t LStart = LColumnMode ? std::min({LBegin.Char - 1, LEndPosition.Char - 1, int32_t(LText.size())}) : 0;
    int32_t LCount = 0;
    if (LStart < LText.size() && LText.at(LStart) == u'\t')
      LCount = 1;
    else
    {
      while (LCount < LTabWidth && LStart + LCount < LText.size() && LText.at(LStart + LCount) == u' ')
        ++LCount;
      if (LCount < LTabWidth && LStart + LCount < LText.size() && LText.at(LStart + LCount) == u'\t')
        ++LCount;
    }
    LAny = LAny || LCount > 0;
    LCounts.push_back(LCount);
    LRemoved.append(LText.mid(LStart, LCount));
    if (LLine == LCaret.Line && LCaret.Char != 1)
      LCaret.Char = std::max(LCaret.Char - LCount, 1);
  }
  const auto LFinally = qScopeGuard([&] { FSelection->SetActiveMode(LMode); });
  if (!LAny)
  {
    SetTextPositionAndSelection(LOldCaret, LBegin, LEndPosition);
    return;
  }
  const int32_t LColumn = LColumnMode ? std::min(LBegin.Char, LEndPosition.Char) : 1;
  BeginUpdate();
  try
  {
    for (size_t i = 0; i < LCounts.size(); ++i)
      if (LCounts[i] > 0)
      {
        const int32_t LLine = LBegin.Line + int32_t(i);
        QString LText = FLines->Get(LLine);
        const int32_t LAt = LColumnMode ? std::min<int32_t>(LColumn - 1, int32_t(LText.size())) : 0;
        LText.remove(LAt, LCounts[i]);
        FLines->Put(LLine, LText);
      }
  }
  catch (...)
  {
    EndUpdate();
    throw;
  }
  EndUpdate();
  FUndoList->BeginBlock(2);
  FUndoList->AddChange(TVellocChangeReason::crSelection, LOldCaret, LBegin, LEndPosition, QString(), LMode);
  FUndoList->AddChange(TVellocChangeReason::crUnindent, LOldCaret, LBegin, LEndPosition,
                       LRemoved.join(FLines->DefaultLineBreak()), LMode);
  FUndoList->EndBlock();
  if (!LColumnMode)
  {
    LBegin.Char = std::max(LBegin.Char - LCounts.front(), 1);
    LEndPosition.Char = std::max(LEndPosition.Char - LCounts.back(), 1);
  }
  SetTextPositionAndSelection(LColumnMode ? LOldCaret : LCaret, LBegin, LEndPosition);
}
