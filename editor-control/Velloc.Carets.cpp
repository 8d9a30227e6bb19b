/*
 * Places and keeps track of the caret and the selection of TCustomVelloc. It adds a column of
 * extra carets and blinks them, clears text or the selection, tests positions against the
 * selection, moves a rectangular block one step, and jumps to lines, including lines named by
 * their original numbers. UpdateCaret is where the view position becomes a pixel point: it
 * corrects positions at wrap points, repaints the old and new caret rectangles, and reports each
 * change of view position through OnCaretChanged. MoveSelection computes every new line text
 * before any edit, then writes only the changed spans inside one undo block.
 */
#include "Velloc.h"
#include "Velloc.Caret.Offsets.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Selection.h"
#include "Velloc.Undo.List.h"
#include "Velloc.Utils.h"
#include "Velloc.WordWrap.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QInputMethod>
#include <QScopeGuard>
#include <QStyleHints>
#include <algorithm>

namespace
{

// The four shapes that span the cell width. ComputeCaretPoint moves them one pixel right, as
// PaintCaretBlock does.
bool BlockLikeStyle(TVellocCaretStyle AStyle)
{
  using enum TVellocCaretStyle;
  return AStyle == csHorizontalLine || AStyle == csThinHorizontalLine || AStyle == csHalfBlock || AStyle == csBlock;
}

} // namespace

// --- Extra carets ----------------------------------------------------------------------

void TCustomVelloc::AddMultipleCarets(const TVellocViewPosition& AViewPosition)
{
  // The row limit is the larger of the view row count and the line count; a main caret beyond it
  // adds nothing.
  const int32_t LRows = std::max(FLineNumbers.Count, FLines->Count());
  if (FViewPosition.Row > LRows)
    return;
  // The reference is the last extra caret, or the main caret when there are none. A reference on
  // row 3 and a target on row 7 add carets on rows 3 to 7, all at the reference's column.
  const TVellocViewPosition LReference =
      FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty() ? FMultiEdit.Carets->last() : FViewPosition;
  const int32_t LFrom = std::max(std::min(LReference.Row, AViewPosition.Row), 1);
  const int32_t LTo = std::min(std::max(LReference.Row, AViewPosition.Row), LRows);
  for (int32_t LRow = LFrom; LRow <= LTo; ++LRow)
    AddCaret(GetViewPosition(LReference.Column, LRow));
}

void TCustomVelloc::MultiCaretTimerTick()
{
  // Flips Draw, which PaintCaretOverlays reads to paint the extra carets on alternate ticks, then
  // repaints the control.
  if (FDestroying || !FMultiEdit.Carets)
    return;
  FMultiEdit.Draw = !FMultiEdit.Draw;
  Invalidate();
}

// --- Caret and selection placement -----------------------------------------------------

void TCustomVelloc::MoveCaretToEnd()
{
  const int32_t LLast = std::max(FLines->Count() - 1, 0);
  const TVellocTextPosition LEnd = GetPosition((FLines->Count() > 0 ? FLines->StringLength(LLast) : 0) + 1, LLast);
  SetTextPosition(LEnd);
  // Both selection ends move to the end, so any selection is dropped.
  FPosition.SelectionStart = LEnd;
  FPosition.SelectionEnd = LEnd;
  Invalidate();
}

void TCustomVelloc::ClearSelection()
{
  if (!SelectionAvailable())
    return;
  // Collapses the selection onto its start; the text is not changed.
  FPosition.SelectionEnd = FPosition.SelectionStart;
  Invalidate();
}

void TCustomVelloc::DeleteSelection()
{
  if (ReadOnly() || !SelectionAvailable())
    return;
  // Deletes the selection by replacing it with empty text.
  SetSelectedText(QString());
}

void TCustomVelloc::Clear()
{
  if (ReadOnly())
    return;
  FreeMultiCarets();
  if (!IsTextEmpty())
  {
    // Select all and delete, as one undo step: undo gives the text back.
    const int32_t LLast = FLines->Count() - 1;
    SetTextBetween(GetBOFPosition(), GetPosition(FLines->StringLength(LLast) + 1, LLast), QString());
  }
  // The view is then reset: horizontal scroll to 0, caret to the beginning, and the row cache
  // rebuilt.
  FScrollHelper.HorizontalPosition = 0;
  MoveCaretToBeginning();
  FLineNumbers.ResetCache = true;
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  Invalidate();
}

void TCustomVelloc::ClearWithoutUndo()
{
  FreeMultiCarets();
  // Unlike Clear, this also runs on a read-only control and empties both undo and redo, so the
  // text cannot be brought back.
  FLines->Clear();
  FUndoList->Clear();
  FRedoList->Clear();
  FScrollHelper.HorizontalPosition = 0;
  MoveCaretToBeginning();
  FLineNumbers.ResetCache = true;
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  Invalidate();
}

bool TCustomVelloc::IsTextPositionInSelection(const TVellocTextPosition& ATextPosition) const
{
  const TVellocTextPosition& LStart = FPosition.SelectionStart;
  const TVellocTextPosition& LEnd = FPosition.SelectionEnd;
  // The end is exclusive: a position equal to the selection end lies outside, and an empty
  // selection contains nothing.
  if (LStart == LEnd)
    return false;
  if (FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
  {
    // The block's rectangle: its lines and the span between its two ends.
    if (ATextPosition.Line < std::min(LStart.Line, LEnd.Line) || ATextPosition.Line > std::max(LStart.Line, LEnd.Line))
      return false;
    return ATextPosition.Char >= std::min(LStart.Char, LEnd.Char) &&
           ATextPosition.Char < std::max(LStart.Char, LEnd.Char);
  }
  // In normal mode the two ends are first put in order, so a selection made backward works the
  // same way.
  const TVellocTextPosition LBegin = SelectionStartPosition();
  const TVellocTextPosition LFinish = SelectionEndPosition();
  const auto LBefore = [](const TVellocTextPosition& A, const TVellocTextPosition& B)
  { return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char); };
  return !LBefore(ATextPosition, LBegin) && LBefore(ATextPosition, LFinish);
}

// --- Block moves -----------------------------------------------------------------------

void TCustomVelloc::MoveSelection(TVellocMoveDirection ADirection)
{
  using enum TVellocMoveDirection;
  // Moves the selected rectangle one line or one character, filling the old place with blanks and
  // padding short lines, as one undo block.
  if (ADirection == mdNone || ReadOnly() || FLines->Count() == 0)
    return;
  const TVellocTextPosition LStart = FPosition.SelectionStart;
  const TVellocTextPosition LEnd = FPosition.SelectionEnd;
  // A block selected from right to left is the same rectangle.
  const int32_t LTop = std::min(LStart.Line, LEnd.Line);
  const int32_t LBottom = std::max(LStart.Line, LEnd.Line);
  const int32_t LLeft = std::min(LStart.Char, LEnd.Char);
  const int32_t LRight = std::max(LStart.Char, LEnd.Char);
  const int32_t LWidth = LRight - LLeft;
  if (LWidth < 1 || LTop < 0 || LLeft < 1 || LBottom >= FLines->Count())
    return;
  const int32_t LDeltaLine = ADirection == mdUp ? -1 : ADirection == mdDown ? 1 : 0;
  const int32_t LDeltaChar = ADirection == mdLeft ? -1 : ADirection == mdRight ? 1 : 0;
  // Nothing lies above the first line, left of the first character or below
  // the last line.
  if (LTop + LDeltaLine < 0 || LLeft + LDeltaChar < 1 || LBottom + LDeltaLine >= FLines->Count())
    return;

  // The block, every line padded with blanks to its width.
  QStringList LBlock;
  for (int32_t LLine = LTop; LLine <= LBottom; ++LLine)
  {
    QString LPart = FLines->Get(LLine).mid(LLeft - 1, LWidth);
    // A line that ends inside the block is padded: width 4 on a line reaching 2 characters into it
    // gets two blanks.
    LPart += QString(LWidth - LPart.size(), QLatin1Char(' '));
    LBlock.append(LPart);
  }
  // The area the move touches: the block and the strip it moves into.
  const int32_t LAreaTop = std::min(LTop, LTop + LDeltaLine);
  const int32_t LAreaBottom = std::max(LBottom, LBottom + LDeltaLine);
  const int32_t LAreaRight = std::max(LRight, LRight + LDeltaChar);
  std::vector<QString> LNew;
  for (int32_t LLine = LAreaTop; LLine <= LAreaBottom; ++LLine)
  {
    QString LText = FLines->Get(LLine);
    // Padding to the area's width lets the replace calls below reach their full span on a short
    // line.
    if (LText.size() < LAreaRight - 1)
      LText += QString(LAreaRight - 1 - LText.size(), QLatin1Char(' '));
    if (LLine >= LTop && LLine <= LBottom)
      LText.replace(LLeft - 1, LWidth, QString(LWidth, QLatin1Char(' ')));
    LNew.push_back(LText);
  }
  for (int32_t i = 0; i < LBlock.size(); ++i)
    LNew[size_t(LTop + LDeltaLine - LAreaTop + i)].replace(LLeft + LDeltaChar - 1, LWidth, LBlock.at(i));

  // Trimming is turned off for the edit so that the blanks the block leaves behind are kept; the
  // guard restores the options on every exit.
  const TVellocOptions LOptions = FOptions;
  FOptions.Exclude(TVellocOption::eoTrimTrailingSpaces);
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  BeginUpdate();
  // The guard closes the undo block and ends the update however the method is left.
  FUndoList->BeginBlock(6);
  const auto LRestore = qScopeGuard(
      [this, LOptions]
      {
        FUndoList->EndBlock();
        EndUpdate();
        FOptions = LOptions;
      });
  const TVellocTextPosition LCaret = TextPosition();
  // The first record holds the caret and both selection ends in column mode.
  FUndoList->AddChange(TVellocChangeReason::crCaret, LCaret, LStart, LEnd, QString(), TVellocSelectionMode::smColumn,
                       6);
  // Each line records only the span that changed, so that undo takes back
  // exactly that span, the blanks a short line was padded with included.
  for (int32_t LLine = LAreaTop; LLine <= LAreaBottom; ++LLine)
  {
    const QString LOld = FLines->Get(LLine);
    const QString& LText = LNew[size_t(LLine - LAreaTop)];
    if (LOld == LText)
      continue;
    // The common prefix and suffix bound the changed span. Old "ab  cd" and new "a b cd" give
    // prefix 1 and suffix 3, so "b " becomes " b" at char 2.
    qsizetype LPrefix = 0;
    while (LPrefix < LOld.size() && LPrefix < LText.size() && LOld.at(LPrefix) == LText.at(LPrefix))
      ++LPrefix;
    qsizetype LSuffix = 0;
    // The suffix is limited to what remains after the prefix, so the two never overlap.
    while (LSuffix < LOld.size() - LPrefix && LSuffix < LText.size() - LPrefix &&
           LOld.at(LOld.size() - 1 - LSuffix) == LText.at(LText.size() - 1 - LSuffix))
      ++LSuffix;
    const QString LRemoved = LOld.mid(LPrefix, LOld.size() - LPrefix - LSuffix);
    const QString LAdded = LText.mid(LPrefix, LText.size() - LPrefix - LSuffix);
    const TVellocTextPosition LFrom = GetPosition(int32_t(LPrefix) + 1, LLine);
    // The delete record is added before the line is replaced and the insert record after it.
    if (!LRemoved.isEmpty())
      AddUndoDelete(LCaret, LFrom, GetPosition(LFrom.Char + int32_t(LRemoved.size()), LLine), LRemoved,
                    TVellocSelectionMode::smNormal, 6);
    FLines->Put(LLine, LText);
    if (!LAdded.isEmpty())
    {
      FollowCharacterCount(LAdded);
      AddUndoInsert(LCaret, LFrom, GetPosition(LFrom.Char + int32_t(LAdded.size()), LLine), QString(),
                    TVellocSelectionMode::smNormal, 6);
    }
  }
  // The block is selected at its new place, made in the same direction.
  SetTextPosition(GetPosition(LCaret.Char + LDeltaChar, LCaret.Line + LDeltaLine));
  FPosition.SelectionStart = GetPosition(LStart.Char + LDeltaChar, LStart.Line + LDeltaLine);
  FPosition.SelectionEnd = GetPosition(LEnd.Char + LDeltaChar, LEnd.Line + LDeltaLine);
  Invalidate();
}

// --- The caret point -------------------------------------------------------------------

QPoint TCustomVelloc::ComputeCaretPoint()
{
  // The view position's pixels plus the configured offsets, and one more pixel right for
  // block-like shapes. UpdateCaret stores this in FCaretPoint, which CaretRect builds on.
  QPoint LPoint = ViewPositionToPixels(FViewPosition);
  LPoint += QPoint(FCaret->Offsets()->Left(), FCaret->Offsets()->Top());
  const TVellocCaretStyle LStyle =
      FOvertypeMode == TVellocOvertypeMode::omInsert ? FCaret->Styles()->Insert() : FCaret->Styles()->Overwrite();
  if (BlockLikeStyle(LStyle))
    LPoint.rx() += 1;
  return LPoint;
}

void TCustomVelloc::UpdateCaret()
{
  if (FDestroying)
    return;
  // While painting is locked, or the control has neither focus nor ShowAlways, the change is only
  // recorded in sfCaretChanged.
  if (FPaintLock > 0 || (!hasFocus() && !FCaretHelper.ShowAlways))
  {
    FState.Flags.Include(TVellocStateFlag::sfCaretChanged);
    return;
  }
  FState.Flags.Exclude(TVellocStateFlag::sfCaretChanged);
  // At a wrap point a column past the row's end stands at the start of the
  // next row of the same line.
  if (WordWrapActive() && size_t(FViewPosition.Row) + 1 < FLineNumbers.Cache.size() &&
      size_t(FViewPosition.Row) < FWordWrapLine.ViewLength.size() &&
      FLineNumbers.Cache[size_t(FViewPosition.Row)] == FLineNumbers.Cache[size_t(FViewPosition.Row) + 1] &&
      FViewPosition.Column > FWordWrapLine.ViewLength[size_t(FViewPosition.Row)] + 1)
  {
    // Example: on a row with view length 40, column 45 becomes column 5 of the next row.
    FViewPosition.Column -= FWordWrapLine.ViewLength[size_t(FViewPosition.Row)];
    ++FViewPosition.Row;
  }
  // The old rect is taken before FCaretPoint changes.
  const QRect LOldRect = FCaretShown ? CaretRect() : QRect();
  FCaretPoint = ComputeCaretPoint();
  QRect LTextArea = ClientRect();
  AdjustForMinimapAndSearchMap(LTextArea);
  // The left margin is cut out of the text area, so a caret scrolled under the margin is not
  // shown.
  LTextArea.setLeft(std::max(LTextArea.left(), FLeftMarginWidth));
  // Extra carets are all drawn by the painter; the caret itself then stays hidden.
  FCaretShown = !FMultiEdit.Carets && LTextArea.contains(FCaretPoint);
  const QRect LNewRect = FCaretShown ? CaretRect() : QRect();
  // The blink restarts and the area is repainted only when the rect actually changed.
  if (LNewRect != LOldRect)
  {
    // A moved caret shows at once and starts its blink anew.
    FCaretHelper.BlinkOn = true;
    if (FCaretHelper.BlinkTimer && FCaretHelper.BlinkTimer->Enabled())
      FCaretHelper.BlinkTimer->Restart();
    viewport()->update(LOldRect | LNewRect);
  }
  // With focus, the input method is told that the cursor rectangle may have moved.
  if (hasFocus())
    QGuiApplication::inputMethod()->update(Qt::ImCursorRectangle);
  // OnCaretChanged fires only when the view position differs from the last one reported.
  if (FViewPosition != FLast.ViewPosition)
  {
    FLast.ViewPosition = FViewPosition;
    if (FEvents.OnCaretChanged)
    {
      const TVellocTextPosition LCaret = TextPosition();
      const int32_t LOffset =
          FLeftMargin->LineNumbers()->Options().Contains(TVellocLeftMarginLineNumberOption::lnoCompareMode)
              ? GetCompareLineNumberOffsetCache(LCaret.Line + 1)
              : 0;
      FEvents.OnCaretChanged(this, LCaret.Char, LCaret.Line + FLeftMargin->LineNumbers()->StartFrom(), LOffset);
    }
  }
}

// --- Words and lines -------------------------------------------------------------------

QString TCustomVelloc::GetWordAtPixels(int32_t X, int32_t Y)
{
  return WordAtTextPosition(PixelsToTextPosition(X, Y));
}

void TCustomVelloc::GoToLine(int32_t ALine)
{
  if (ALine < 1 || ALine > FLines->Count())
    return;
  SetTextPosition(GetPosition(1, ALine - 1));
  FPosition.SelectionStart = TextPosition();
  FPosition.SelectionEnd = FPosition.SelectionStart;
  Invalidate();
}

int32_t TCustomVelloc::FindOriginalLine(int32_t ALine) const
{
  // The numbers ascend; inserted lines repeat the number before them, or
  // are -1 before the first line, so the first match is the original line.
  const TVellocStringRecord* LBegin = FLines->Items();
  const TVellocStringRecord* LEnd = LBegin + FLines->Count();
  const TVellocStringRecord* LFound = std::lower_bound(LBegin, LEnd, ALine,
                                                       [](const TVellocStringRecord& ARecord, int32_t AValue)
                                                       { return ARecord.OriginalLineNumber < AValue; });
  // Returns the index of the first record with that number, or -1 when no record has it.
  return LFound != LEnd && LFound->OriginalLineNumber == ALine ? int32_t(LFound - LBegin) : -1;
}

void TCustomVelloc::GoToOriginalLineAndSetPosition(int32_t ALine, int32_t AChar, const QString& AText,
                                                   TVellocResultPosition AResultPosition)
{
  // ALine is looked up among the original line numbers; a number not found does nothing.
  if (ALine < 0 || FLines->Count() == 0)
    return;
  int32_t LLine = FindOriginalLine(ALine);
  if (LLine < 0)
    return;
  // The file is read again only when text is given, the document is unmodified, and the found line
  // differs from that text, case ignored.
  if (!AText.isEmpty() && !Modified() && FLines->Get(LLine).compare(AText, Qt::CaseInsensitive) != 0)
  {
    // The file changed behind the text: it is read again in the encoding the
    // text was opened with. A file that has gone or does not read leaves
    // the text as it was.
    QFile LFile;
    QByteArray LBytes;
    try
    {
      TVellocLines::OpenForReading(LFile, FullFilename());
      LBytes = LFile.readAll();
      if (LFile.error() != QFileDevice::NoError)
        return;
      QBuffer LTrial(&LBytes);
      LTrial.open(QIODevice::ReadOnly);
      // A scratch TVellocLines loads the bytes first, so a load that throws returns before the
      // document is touched.
      TVellocLines LCheck;
      LCheck.LoadFromStream(LTrial, FLines->Encoding());
    }
    catch (const std::exception&)
    {
      return;
    }
    // The same bytes then go into the document, and the line is looked up again in the new text.
    QBuffer LStream(&LBytes);
    LStream.open(QIODevice::ReadOnly);
    LoadFromStream(LStream, FLines->Encoding());
    LLine = FindOriginalLine(ALine);
    if (LLine < 0)
      return;
  }
  GoToLineAndSetPosition(LLine, AChar, AResultPosition);
}
