/*
 * Paints the editor's text area, or the minimap, one view row at a time. PaintTextLines resets the
 * shared FPaint state, finds the first search hit and spelling mark that reach the top line, and
 * calls PaintTextRows. For each buffer line, PaintTextRows lays the line out, sets the highlighter
 * to the range left by the line before, and has PaintRowTokens feed tokens to PaintToken for each
 * wrapped row. PaintToken picks colours and style and either joins the token to the pending run in
 * FPaint.Run or flushes that run through PaintPendingRun, which splits it at the selection, draws
 * search hits over it and fills the rest of the row. Every step reads and writes FPaint, so they
 * only work in this order within one PaintTextLines call.
 */
#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.UnknownChars.h"
#include "Velloc.Utils.h"
#include "Velloc.WordWrap.h"

#include <QPainter>
#include <algorithm>

namespace
{

// Sorts a character by how it is shown as empty space. Most characters above 0x20, and CR and LF,
// are ordinary text (esNone). Tab, space, the null kinds and the zero-width space have kinds of
// their own, and every other C0 code is a control character. For example, 0x1F gives
// esControlCharacter and 0x41 gives esNone.
TVellocEmptySpace EmptySpaceOf(QChar AChar)
{
  const char16_t LCode = AChar.unicode();
  // Above the space character only two code points get a kind of their own.
  if (LCode > 0x20)
  {
    if (LCode == 0x200B)
      return TVellocEmptySpace::esZeroWidthSpace;
    // A genuine 0x1A byte of the file is held as U+F81A and shown like a
    // control character.
    if (LCode == 0xF81A)
      return TVellocEmptySpace::esControlCharacter;
    return TVellocEmptySpace::esNone;
  }
  // At or below 0x20 each code has its own case, and anything not listed falls to the default.
  switch (LCode)
  {
  case 0x09: return TVellocEmptySpace::esTab;
  // A NUL character kept as it is takes no room and shows nothing.
  case 0x00:
  case 0x1A: return TVellocEmptySpace::esNull;
  case 0x20: return TVellocEmptySpace::esSpace;
  // Line breaks are not drawn as special characters here.
  case 0x0A:
  case 0x0D: return TVellocEmptySpace::esNone;
  default: return TVellocEmptySpace::esControlCharacter;
  }
}

// The length of the character at AIndex with the marks that follow it, a
// surrogate pair whole.
int32_t ClusterLength(const QString& AText, int32_t AIndex)
{
  // A high surrogate counts as a pair only when a low surrogate follows it, so a lone high
  // surrogate is one unit. For example, "e" followed by a combining acute accent gives 2.
  int32_t LLength = 1;
  if (AText.at(AIndex).isHighSurrogate() && AIndex + 1 < AText.size() && AText.at(AIndex + 1).isLowSurrogate())
    LLength = 2;
  while (AIndex + LLength < AText.size() && IsCombiningCharacter(AText.at(AIndex + LLength)))
    ++LLength;
  return LLength;
}

// Orders positions by line first and character second, and is strict: equal positions are not
// "before". Callers test "at or after B" as !PositionBefore(A, B), which makes the ranges they
// check half-open.
bool PositionBefore(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

} // namespace

// Gives the pixel height above the first text row. It is zero when the ruler is hidden or in
// simple mode, and then text rows start at y 0.
int32_t TCustomVelloc::PaintRulerHeight() const
{
  return FRuler->Visible() && !FSimpleMode ? FRuler->Height() : 0;
}

// Gives the colour for visible whitespace and control marks. The main rule's colours are used, and
// each one that is clNone falls back to the editor colour. scoMiddleColor takes precedence over
// scoTextColor, and when neither option is set the configured special-chars colour is used.
TColor TCustomVelloc::SpecialCharsForeground() const
{
  using enum TVellocSpecialCharsOption;
  const TVellocHighlighterAttribute* LMain = FHighlighter->MainRules()->Attribute();
  TColor LForeground = LMain ? LMain->Foreground() : clNone;
  TColor LBackground = LMain ? LMain->Background() : clNone;
  if (LForeground == clNone)
    LForeground = FColors->EditorForeground();
  if (LBackground == clNone)
    LBackground = FColors->EditorBackground();
  if (FSpecialChars->Options().Contains(scoMiddleColor))
    return MiddleColor(LBackground, LForeground);
  if (FSpecialChars->Options().Contains(scoTextColor))
    return LForeground;
  return FSpecialChars->Color();
}

// Picks the background of a token or row fill from FPaint. The order of precedence is: minimap
// bookmark, active line, mark line background, sync-edit block, search-in-selection area, minimap
// background, highlighter range background, and finally editor background. The first rule that
// applies wins.
TColor TCustomVelloc::PaintDefaultBackground() const
{
  const TVellocPaintTextState& S = FPaint;
  if (S.Minimap && S.BookmarkOnLine)
    return FColors->MinimapBookmark();
  // If the active-line colour for the current focus state is clNone, the lower rules still decide.
  if (S.IsCaretLine && FActiveLine->Visible())
  {
    if (S.Focused && FColors->ActiveLineBackground() != clNone)
      return FColors->ActiveLineBackground();
    if (!S.Focused && FColors->ActiveLineBackgroundUnfocused() != clNone)
      return FColors->ActiveLineBackgroundUnfocused();
  }
  if (S.LineBackground != clNone)
    return S.LineBackground;
  if (S.TokenInSyncEditBlock)
    return FColors->SyncEditBackground();
  if (S.TokenInSearchInSelection)
    return FColors->SearchInSelectionBackground();
  if (S.Minimap && FColors->MinimapBackground() != clNone)
    return FColors->MinimapBackground();
  if (const TVellocHighlighterAttribute* LRange = FHighlighter->RangeAttribute())
    if (LRange->Background() != clNone)
      return LRange->Background();
  return FColors->EditorBackground();
}

// Sets the paint helper's colours for the next drawing and records the background in S.BrushColor,
// which the fill calls below pass to FillPaintRect. A selection always replaces the background,
// and it replaces the foreground only when a selection foreground is set. The minimap bookmark
// colour is applied first, so a selection overrides it.
void TCustomVelloc::SetPaintDrawingColors(bool ASelected, TColor AForeground, TColor ABackground)
{
  TVellocPaintTextState& S = FPaint;
  TColor LForeground = AForeground;
  TColor LBackground = ABackground;
  if (S.Minimap && S.BookmarkOnLine)
    LBackground = FColors->MinimapBookmark();
  if (ASelected)
  {
    if (FColors->SelectionForeground() != clNone)
      LForeground = FColors->SelectionForeground();
    LBackground = S.Focused ? FColors->SelectionBackground() : FColors->SelectionBackgroundUnfocused();
  }
  FPaintHelper->SetBackgroundColor(LBackground);
  FPaintHelper->SetForegroundColor(LForeground);
  S.BrushColor = LBackground;
}

// Paints view rows AFirstRow..ALastRow into ARect, then fills the space below the last text row
// with the editor background. RunCount and TextOutCount are carried across the reset of FPaint,
// and every other field starts from its default for each pass.
void TCustomVelloc::PaintTextLines(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow, bool AMinimap)
{
  TVellocPaintTextState& S = FPaint;
  const int32_t LRunCount = S.RunCount;
  const int32_t LTextOutCount = S.TextOutCount;
  S = TVellocPaintTextState();
  ForgetPaintCanvasState();
  S.RunCount = LRunCount;
  S.TextOutCount = LTextOutCount;
  S.Rect = ARect;
  S.FirstRow = AFirstRow;
  S.LastRow = ALastRow;
  S.Minimap = AMinimap;
  S.Focused = hasFocus();
  S.VisibleFirstRow = FLineNumbers.TopLine;
  S.VisibleLastRow = FLineNumbers.TopLine + FLineNumbers.VisibleCount;

  // -1 means there is nothing to track. The scans take the first search item and the first
  // spelling mark whose line, zero-based and so plus one, reaches the one-based top line. Later
  // painting only moves these indexes forward.
  S.SearchIndex = -1;
  S.SpellCheckIndex = -1;
  if (!AMinimap)
  {
    const QList<TVellocSearchItem>& LItems = FSearch->Items();
    for (int32_t i = 0; i < LItems.size(); ++i)
      if (LItems[i].EndTextPosition.Line + 1 >= FLineNumbers.TopLine)
      {
        S.SearchIndex = i;
        break;
      }
    const QList<TVellocTextPosition>& LSpelling = PaintSpellCheckItems();
    for (int32_t i = 0; i < LSpelling.size(); ++i)
      if (LSpelling[i].Line + 1 >= FLineNumbers.TopLine)
      {
        S.SpellCheckIndex = i;
        break;
      }
  }

  RefreshLayoutKey(AMinimap ? TVellocLayoutKind::lkMinimap : TVellocLayoutKind::lkText);
  // An empty row range paints no rows, and only the fill below still runs.
  if (ALastRow >= AFirstRow)
    PaintTextRows();
  // S.Layout held the address of the last painted line's layout. It is cleared once the rows are
  // done.
  S.Layout = nullptr;

  int32_t y;
  // y is the bottom of the last text row. For example, with TopLine 10, ALastRow 29, a line height
  // of 16 and no ruler, y = 20 * 16 = 320, and ARect from 320 down is filled. In the minimap, y is
  // the smaller of the visible line count and the line count, times the minimap character height.
  if (AMinimap)
    y = std::min(FMinimap->VisibleLineCount(), FLineNumbers.Count) * FMinimap->CharHeight();
  else
    y = (ALastRow - FLineNumbers.TopLine + 1) * LineHeight() + PaintRulerHeight();
  if (y < ARect.Bottom)
    FillPaintRect(TVellocPaintRect{ARect.Left, y, ARect.Right, ARect.Bottom}, FColors->EditorBackground());
}

// Records the selection once per pass in FPaint: whether there is one (normal or from several
// carets), whether it is in column mode, its start and end, the selected text on its start line,
// and the word at its end. PaintRowSelection and the similar-terms test in PaintToken read these
// fields. In the minimap without moShowSelection it returns early, so SelectionAvailable stays
// false from the reset.
void TCustomVelloc::PaintSelectionSnapshot()
{
  TVellocPaintTextState& S = FPaint;
  if (S.Minimap && !FMinimap->Options().Contains(TVellocMinimapOption::moShowSelection))
    return;
  S.MultiCaretSelection = FMultiEdit.SelectionAvailable && FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty();
  S.SelectionAvailable = SelectionAvailable() || S.MultiCaretSelection;
  if (!S.SelectionAvailable)
    return;
  S.ColumnMode = FSelection->ActiveMode() == TVellocSelectionMode::smColumn;
  // Column mode takes the raw start and end positions. PaintRowSelection puts their characters in
  // order itself.
  if (S.ColumnMode)
  {
    S.SelectionStart = FPosition.SelectionStart;
    S.SelectionEnd = FPosition.SelectionEnd;
  }
  else
  {
    S.SelectionStart = SelectionStartPosition();
    S.SelectionEnd = SelectionEndPosition();
  }
  if (S.SelectionStart.Line >= 0 && S.SelectionStart.Line < FLines->Count())
  {
    const QString& LLine = FLines->GetTextLines(S.SelectionStart.Line);
    // Characters are one-based, so mid starts at LFrom - 1. For example, a selection from char 3
    // to char 7 on one line gives mid(2, 4), the characters in columns 3 to 6. When the selection
    // spans lines, the text runs to the end of the start line.
    const int32_t LFrom = std::min(S.SelectionStart.Char, S.SelectionEnd.Char);
    const int32_t LTo = S.SelectionStart.Line == S.SelectionEnd.Line
                            ? std::max(S.SelectionStart.Char, S.SelectionEnd.Char)
                            : int32_t(LLine.size()) + 1;
    S.SelectedText = LLine.mid(std::max(0, LFrom - 1), std::max(0, LTo - LFrom));
    if (S.SelectionStart.Line == S.SelectionEnd.Line)
    {
      // A selected word ends on the break after it: its word is the one
      // before the selection end.
      S.SelectionEndWord = WordAtTextPosition(S.SelectionEnd);
      if (S.SelectionEndWord.isEmpty() && S.SelectionEnd.Char > 1)
        S.SelectionEndWord = WordAtTextPosition(GetPosition(S.SelectionEnd.Char - 1, S.SelectionEnd.Line));
    }
  }
}

// Works out, for the current row, the half-open one-based column range [SelectionBegin,
// SelectionEndColumn) that is selected, and whether that range cuts the row (PartlySelected) or
// covers it (WholeRowSelected). ALastChar is the last column the row covers. It leaves zeros and
// both flags false when there is no selection, when the selection comes from several carets
// (PaintMultiCaretSelection handles that per run), or when the row is outside the selection.
void TCustomVelloc::PaintRowSelection(int32_t ALastChar)
{
  TVellocPaintTextState& S = FPaint;
  S.SelectionBegin = 0;
  S.SelectionEndColumn = 0;
  S.PartlySelected = false;
  S.WholeRowSelected = false;
  if (!S.SelectionAvailable || S.MultiCaretSelection)
    return;
  const int32_t LLine = S.Line;
  const int32_t LFirst = std::min(S.SelectionStart.Line, S.SelectionEnd.Line);
  const int32_t LLast = std::max(S.SelectionStart.Line, S.SelectionEnd.Line);
  if (LLine < LFirst || LLine > LLast)
    return;
  int32_t LBegin = 1;
  int32_t LEnd = ALastChar + 1;
  bool LNothing = false;
  TVellocTextPosition LStart = S.SelectionStart;
  TVellocTextPosition LStop = S.SelectionEnd;
  // In column mode every line uses the same character span, so the two characters are put in
  // ascending order.
  if (S.ColumnMode && LStop.Char < LStart.Char)
    std::swap(LStart.Char, LStop.Char);
  // On the start line, or on every line in column mode, a start past the row's end selects
  // nothing. A start of 0 leaves the begin at column 1.
  if (S.ColumnMode || LLine == LStart.Line)
  {
    if (LStart.Char > ALastChar)
      LNothing = true;
    else if (LStart.Char > 0)
    {
      LBegin = LStart.Char;
      S.PartlySelected = true;
    }
  }
  // For example, with ALastChar 20 and a selection from char 5 to char 9 on this line, the range
  // is 5..9 and partial. A middle line of a multi-line selection keeps 1..21 and counts as whole.
  if (S.ColumnMode || LLine == LStop.Line)
  {
    if (LStop.Char < 1)
      LNothing = true;
    else if (LStop.Char < ALastChar)
    {
      LEnd = LStop.Char;
      S.PartlySelected = true;
    }
  }
  if (LNothing)
  {
    S.PartlySelected = false;
    return;
  }
  S.SelectionBegin = LBegin;
  S.SelectionEndColumn = LEnd;
  S.WholeRowSelected = !S.PartlySelected && LBegin > 0;
}

// Walks the view rows from FirstRow to LastRow. Each pass of the outer loop handles one buffer
// line, and its inner loop paints that line's wrapped rows. LineRect moves down by one row height
// after each painted row. Text rows start just below the ruler, and minimap rows start at their
// offset from the minimap's top line.
void TCustomVelloc::PaintTextRows()
{
  TVellocPaintTextState& S = FPaint;
  const int32_t LRowHeight = S.Minimap ? std::max(1, FMinimap->CharHeight()) : LineHeight();
  S.LineRect.Left = S.Rect.Left;
  S.LineRect.Right = S.Rect.Right;
  if (S.Minimap)
    S.LineRect.Bottom = (S.FirstRow - FMinimap->TopLine() + 1) * LRowHeight;
  else
    S.LineRect.Bottom = LRowHeight + PaintRulerHeight();
  S.LineRect.Top = S.LineRect.Bottom - LRowHeight;

  PaintSelectionSnapshot();

  const bool LMultiCarets = FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty();
  const bool LWrap = FWordWrap->Active() && !S.Minimap;
  int32_t LRow = S.FirstRow;
  while (LRow <= S.LastRow)
  {
    S.Row = LRow;
    // GetViewTextLineNumber is one-based, so S.Line is the zero-based buffer index.
    S.Line = GetViewTextLineNumber(LRow) - 1;
    // A row with no buffer line behind it is only filled with the editor background.
    if (S.Line < 0 || S.Line >= FLines->Count())
    {
      // A store without lines still shows its one empty row.
      FillPaintRect(S.LineRect, FColors->EditorBackground());
      ++LRow;
      S.LineRect.Top = S.LineRect.Bottom;
      S.LineRect.Bottom += LRowHeight;
      continue;
    }
    S.LineBackground = S.Minimap ? clNone : GetMarkBackgroundColor(S.Line + 1);
    S.BookmarkOnLine =
        S.Minimap && FMinimap->Options().Contains(TVellocMinimapOption::moShowBookmarks) && PaintBookmarkOnLine(S.Line);
    S.LineText = FLines->GetTextLines(S.Line);
    S.LineLength = int32_t(S.LineText.size());

    // Characters that earlier rows of a wrapped line show.
    int32_t LRowStart = 0;
    // Wrap lengths are indexed by view row, and a row beyond that table is painted as unwrapped.
    const bool LRowWrapped = LWrap && LRow < int32_t(FWordWrapLine.Length.size());
    // Adds up the lengths of the earlier rows of the same line. For example, a line wrapped over
    // rows 7, 8 and 9 with lengths 40, 40 and 12, painted from row 9, starts at character 80.
    if (LRowWrapped)
      for (int32_t r = LRow - 1; r >= 1 && GetViewTextLineNumber(r) == S.Line + 1; --r)
        LRowStart += FWordWrapLine.Length[size_t(r)];

    // Collapsed range: a summary stands for the line.
    TVellocCodeFoldingRange* LCollapsed = nullptr;
    // When a line starts a collapsed range, its text is replaced by the summary for layout,
    // highlighting and painting, and LCollapsed stays non-null only in that case.
    if (!S.Minimap && !FSimpleMode && FCodeFolding->Visible())
    {
      LCollapsed = PaintCollapsedRange(S.Line);
      if (LCollapsed && LCollapsed->Collapsed())
      {
        S.LineText = PaintCollapsedSummary(LCollapsed, S.LineText);
        S.LineLength = int32_t(S.LineText.size());
      }
      else
        LCollapsed = nullptr;
    }

    // The tokens of an unwrapped row end where the view ends (below); the
    // selection treats every column up to there as the row's.
    const int32_t LVisibleChars =
        S.LineLength + (ClientWidth() + FScrollHelper.HorizontalPosition) / std::max(1, FPaintHelper->CharWidth()) + 1;
    // Laid out before the highlighter walks the line for painting: laying a
    // line out walks it too.
    // Every line, in any font, is drawn from the layout the caret is placed
    // by. The minimap's rows and a collapsed range's summary have layouts of
    // their own kind.
    {
      using enum TVellocLayoutKind;
      // Wrapped text rows keep the default limit, so the whole line is laid out. Other rows are
      // measured only up to the right edge of what is shown.
      TVellocMeasureLimit LLimit;
      if (S.Minimap)
        LLimit.X = S.Rect.Right - S.Rect.Left + 1;
      else if (!LRowWrapped)
        LLimit.X = FScrollHelper.HorizontalPosition + ClientWidth() + 1;
      S.Layout = &LineLayout(S.Line, S.LineText, LLimit, S.Minimap ? lkMinimap : LCollapsed ? lkSummary : lkText);
    }
    // The highlighter starts from the range stored after the previous line. The first line, or a
    // line with no stored range, starts from a reset range.
    if (S.Line == 0)
      FHighlighter->ResetRange();
    else if (auto* LRange = static_cast<TVellocRange*>(FLines->GetRanges(S.Line - 1)))
      FHighlighter->SetRange(LRange);
    else
      FHighlighter->ResetRange();
    FHighlighter->SetLine(S.LineText);

    // ColumnCount is the tab-expanded column reached so far. ScanEnd is one past the furthest
    // character handed to PaintToken.
    S.ColumnCount = 0;
    S.HasRemainder = false;
    S.ScanEnd = 0;
    // On a long line the scan is taken up at a layout point before the
    // first row shown, or left of the view, instead of at the line's start.
    int32_t LSkipX = -1;
    // When a skip point is found, the highlighter resumes from the scan state saved there, and
    // ColumnCount takes that stop's column. On an unwrapped row its X also becomes the first run's
    // left edge.
    if (const TVellocLineLayout::TPoint* LSkip = LCollapsed ? nullptr : PaintSkipPoint(LRowWrapped, LRowStart))
    {
      FHighlighter->ResumeLine(S.LineText, LSkip->Scan);
      S.ScanEnd = LSkip->Scan.Position;
      S.ColumnCount = S.Layout->Stops[LSkip->Stop].Column;
      if (!LRowWrapped)
        LSkipX = S.Layout->Stops[LSkip->Stop].X;
    }
    // LContinuations caps the rows of one line at the number of visible rows.
    int32_t LContinuations = 0;
    for (;;)
    {
      S.Row = LRow;
      const bool LLastRowOfLine = !LRowWrapped || LRow + 1 >= int32_t(FWordWrapLine.Length.size()) ||
                                  GetViewTextLineNumber(LRow + 1) != S.Line + 1;
      int32_t LRowEnd;
      // A wrapped row ends at its start plus its row length. Otherwise the row reaches the view's
      // right edge.
      if (LRowWrapped && LRow < int32_t(FWordWrapLine.Length.size()))
        LRowEnd = LRowStart + FWordWrapLine.Length[size_t(LRow)];
      else
        LRowEnd = LVisibleChars;
      // The rows were laid out for the whole line; the last one shows the
      // rest of a collapsed summary.
      if (LCollapsed && LLastRowOfLine)
        LRowEnd = std::max(LRowEnd, S.LineLength);
      // RowEndsAtWrap is true when more of the line follows on the next row. That row then gets no
      // line-break mark.
      S.RowEndsAtWrap = LRowWrapped && LRowEnd < S.LineLength;
      S.RowEnd = LRowEnd;
      // On a wrapped row the selection is clipped to the characters the row actually has.
      PaintRowSelection(LRowWrapped ? std::min(LRowEnd, S.LineLength) : LRowEnd);
      // On a collapsed summary, a selection reaches no further than one past the summary's end.
      if (LCollapsed && S.PartlySelected && S.SelectionEndColumn > S.LineLength + 1)
        S.SelectionEndColumn = S.LineLength + 1;

      FItalic.Offset = 0;
      // With several carets, a row is a caret line when any caret is on its line.
      S.IsCaretLine = LMultiCarets ? IsMultiEditCaretFound(S.Line + 1) : S.Line == FPosition.Text.Line;
      S.RowForeground = FColors->EditorForeground();
      S.TokenInSyncEditBlock = false;
      S.TokenInSearchInSelection = false;
      S.CustomLineColors = false;
      S.CustomForeground = clNone;
      S.CustomBackground = clNone;
      // OnCustomLineColors runs after the highlight-line rules and may change or replace their
      // result.
      if (FHighlightLine->Active() && !S.LineText.isEmpty())
        S.CustomLineColors = FHighlightLine->GetLineColors(S.LineText, S.CustomForeground, S.CustomBackground);
      if (FEvents.OnCustomLineColors)
        FEvents.OnCustomLineColors(this, S.Line, S.CustomLineColors, S.CustomForeground, S.CustomBackground);

      // LayoutOrigin is where character 0 of the line would sit, so that the row's first character
      // lands at LineRect.Left. For example, a row starting at character 80, which the layout
      // places at x 640, gives an origin of -640.
      if (S.Layout)
      {
        int32_t LRowX = 0;
        PaintLayoutX(LRowStart, LRowX);
        S.LayoutOrigin = S.LineRect.Left - LRowX;
      }
      S.RunRect = S.LineRect;
      // The runs before the point would have been as wide as the layout.
      if (LSkipX >= 0)
        S.RunRect.Left = S.LayoutOrigin + std::exchange(LSkipX, -1);
      S.LineBreakRect = S.LineRect;
      // A non-empty line keeps this left edge until PaintPendingRun sets the break rect from the
      // run that reaches the line's end. An empty line keeps the whole row rect.
      if (!S.LineText.isEmpty())
        S.LineBreakRect.Left = -100;
      S.RunPending = false;
      S.LastTokenPosition = 0;
      S.LastTokenLength = 0;

      // The tokens build runs, and the last run is drawn with the rest of the row filled.
      PaintRowTokens(LRowWrapped, LRowStart, LRowEnd);
      PaintPendingRun(true);

      if (!S.Minimap)
      {
        // Only the row that shows the end of the summary has the indicator;
        // the line under the range goes below the line's last row.
        if (LCollapsed && !S.RowEndsAtWrap && (LRowStart < S.LineLength || LRowStart == 0))
          PaintCollapseIndicator(LCollapsed, S.LastTokenPosition, S.LastTokenLength, S.LineRect);
        // The break sits at column LineLength + 1 and is selected when that column lies in the
        // row's selected range. For example, with a length of 10 and a selection of 5..12, column
        // 11 is inside.
        const bool LLineEndSelected =
            S.SelectionBegin > 0 && S.SelectionBegin <= S.LineLength + 1 && S.LineLength + 1 < S.SelectionEndColumn;
        if (!S.RowEndsAtWrap)
          PaintLineBreak(S.Line, S.LineBreakRect, LLineEndSelected);
        if (LCollapsed && LLastRowOfLine)
          PaintCollapsedLine(LCollapsed, S.LineRect);
      }
      if (FEvents.OnAfterLinePaint)
        FEvents.OnAfterLinePaint(this, FPaintHelper->Handle(), S.LineRect.ToQRect(), S.Line, S.Minimap);

      ++LRow;
      S.LineRect.Top = S.LineRect.Bottom;
      S.LineRect.Bottom += LRowHeight;
      // Another row of the same line follows only on a wrapped line that stays in range. The
      // highlighter position and any remainder token carry over to it, and otherwise the outer
      // loop reads the next line.
      const bool LMoreRows = LRowWrapped && LRow <= S.LastRow && LRow < int32_t(FWordWrapLine.Length.size()) &&
                             GetViewTextLineNumber(LRow) == S.Line + 1 && LContinuations < FLineNumbers.VisibleCount;
      if (!LMoreRows)
        break;
      ++LContinuations;
      LRowStart = LRowEnd;
    }
  }
}

// Hands the row's tokens to PaintToken. The sources, in order, are: the part of a token left over
// from the previous row, the highlighter's next token, and, once the highlighter has ended before
// the line does, one character cluster at a time from ScanEnd. On a wrapped row it returns when a
// token reaches past ARowEnd. On an unwrapped row it returns at the first token past the row's end
// or once the run has passed the right edge of the paint rect.
void TCustomVelloc::PaintRowTokens(bool AWrapped, int32_t ARowStart, int32_t ARowEnd)
{
  TVellocPaintTextState& S = FPaint;
  while (S.HasRemainder || !FHighlighter->EndOfLine() || S.ScanEnd < S.LineLength)
  {
    QString LText;
    int32_t LPosition;
    bool LScanned = true;
    if (S.HasRemainder)
    {
      LText = S.RemainderText;
      LPosition = S.RemainderPosition;
      LScanned = S.RemainderScanned;
    }
    else if (!FHighlighter->EndOfLine())
    {
      LText = FHighlighter->GetToken();
      LPosition = FHighlighter->TokenPosition();
    }
    else
    {
      // The scanner ends a line at a NUL character; what follows is painted
      // character by character in the row's colours, as it is measured.
      LPosition = S.ScanEnd;
      LText = S.LineText.mid(LPosition, ClusterLength(S.LineText, LPosition));
      LScanned = false;
    }
    int32_t LLength = int32_t(LText.size());
    S.HasRemainder = false;
    // RemainderScanned keeps whether the token came from the highlighter. The highlighter is
    // advanced only after the remainder's last piece is painted.
    S.RemainderScanned = LScanned;
    S.TokenScanned = LScanned;
    S.ScanEnd = std::max(S.ScanEnd, LPosition + LLength);
    const auto LNext = [&]
    {
      if (LScanned)
        FHighlighter->Next();
    };

    if (AWrapped)
    {
      // For example, with a row starting at character 80, a token at 70 of length 6 only advances
      // ColumnCount. A token at 76 of length 8 is cut by 4 and painted from 80 with length 4.
      if (LLength > 0 && LPosition + LLength <= ARowStart)
      {
        // Shown by an earlier row of the line.
        S.ColumnCount = ExpandedColumnAfter(LText, LLength, S.ColumnCount);
        LNext();
        continue;
      }
      if (LPosition < ARowStart)
      {
        const int32_t LCut = ARowStart - LPosition;
        S.ColumnCount = ExpandedColumnAfter(LText, LCut, S.ColumnCount);
        LText = LText.mid(LCut);
        LPosition = ARowStart;
        LLength -= LCut;
      }
      // A token that starts at or after the row's end is kept whole for the next row.
      if (LPosition >= ARowEnd && LLength > 0)
      {
        S.RemainderText = LText;
        S.RemainderPosition = LPosition;
        S.HasRemainder = true;
        return;
      }
      // For example, with a row ending at 120, a token at 116 of length 10 paints 4 characters
      // here, and the other 6 are kept as a remainder at 120.
      if (LPosition + LLength > ARowEnd)
      {
        const int32_t LFit = ARowEnd - LPosition;
        S.RemainderText = LText.mid(LFit);
        S.RemainderPosition = ARowEnd;
        S.HasRemainder = true;
        LText.truncate(LFit);
        LLength = LFit;
      }
    }
    else if (LLength > 0 && (LPosition + 1 > ARowEnd || S.RunRect.Left >= S.Rect.Right))
      return;

    S.TokenInSyncEditBlock = false;
    S.TokenInSearchInSelection = false;
    // Positions are one-based. The sync-edit block includes its begin and excludes its end.
    const TVellocTextPosition LFirstChar = GetPosition(LPosition + 1, S.Line);
    if (FSyncEdit->BlockSelected())
      S.TokenInSyncEditBlock = !PositionBefore(LFirstChar, FSyncEdit->BlockBeginPosition()) &&
                               PositionBefore(LFirstChar, FSyncEdit->BlockEndPosition());
    if (FSearch->InSelection()->Active())
      S.TokenInSearchInSelection = PaintInSearchInSelection(LFirstChar);
    PaintToken(LText, LPosition, LLength);
    S.LastTokenPosition = LPosition;
    S.LastTokenLength = LLength;
    // Returning before LNext keeps the highlighter on this token until its remainder is painted.
    if (S.HasRemainder)
      return;
    LNext();
  }
}

// The last layout point at which painting may take up the scan: at or before
// the start of a wrapped row, or well left of the view on an unwrapped one,
// whose tokens there would only be walked past (their runs are not drawn).
const TVellocLineLayout::TPoint* TCustomVelloc::PaintSkipPoint(bool AWrapped, int32_t ARowStart) const
{
  const TVellocPaintTextState& S = FPaint;
  if (S.Minimap || !S.Layout || S.Layout->Points.empty() || S.Layout->Generation != FHighlighter->Generation())
    return nullptr;
  const std::vector<TVellocLineLayout::TPoint>& LPoints = S.Layout->Points;
  const TVellocLayoutStops& LStops = S.Layout->Stops;
  size_t LFound = 0;
  if (AWrapped)
  {
    if (ARowStart <= 0)
      return nullptr;
    // upper_bound finds the first point past the row start, so the point before it is the last one
    // at or before the row start.
    LFound = size_t(std::upper_bound(LPoints.begin(), LPoints.end(), ARowStart,
                                     [](int32_t AChar, const TVellocLineLayout::TPoint& APoint)
                                     { return AChar < APoint.Scan.Position; }) -
                    LPoints.begin());
  }
  else
  {
    // Each token's colours are asked for as it is painted; the tokens before
    // a spelling mark must be painted to pass it.
    if (FEvents.OnCustomTokenAttribute)
      return nullptr;
    // Only points more than one client width left of the scroll position qualify. For example, a
    // scroll of 3000 and a width of 800 take points whose X is below 2200, and a scroll of 800 or
    // less never skips.
    const int32_t LLeft = FScrollHelper.HorizontalPosition - std::max(ClientWidth(), 1);
    if (LLeft <= 0)
      return nullptr;
    LFound = size_t(std::partition_point(LPoints.begin(), LPoints.end(),
                                         [&](const TVellocLineLayout::TPoint& APoint)
                                         { return APoint.Stop < LStops.size() && LStops[APoint.Stop].X < LLeft; }) -
                    LPoints.begin());
    // PaintToken moves SpellCheckIndex forward only when it paints the marked token. A mark on
    // this line at or before the skip point would never be passed, so the scan starts at the
    // line's beginning instead.
    if (LFound > 0 && FOptions.Contains(TVellocOption::eoSpellCheck))
    {
      const QList<TVellocTextPosition>& LSpelling = PaintSpellCheckItems();
      if (S.SpellCheckIndex >= 0 && S.SpellCheckIndex < LSpelling.size() &&
          LSpelling[S.SpellCheckIndex].Line == S.Line &&
          LSpelling[S.SpellCheckIndex].Char <= LPoints[LFound - 1].Scan.Position)
        return nullptr;
    }
  }
  if (LFound == 0)
    return nullptr;
  const TVellocLineLayout::TPoint& LPoint = LPoints[LFound - 1];
  // The chosen point must name an existing stop and have a prepared range to resume from.
  if (LPoint.Stop >= LStops.size() || !LPoint.Scan.Range || !LPoint.Scan.Range->Prepared())
    return nullptr;
  return &LPoint;
}

// In normal mode, tests whether a position lies in the stream range [start, end) of the
// search-in-selection area. In other modes it uses a box of lines start..end inclusive and
// characters [start.Char, end.Char).
bool TCustomVelloc::PaintInSearchInSelection(const TVellocTextPosition& APosition) const
{
  const TVellocSearchInSelection* LArea = FSearch->InSelection();
  const TVellocTextPosition& B = LArea->SelectionStartPosition;
  const TVellocTextPosition& E = LArea->SelectionEndPosition;
  if (FSelection->ActiveMode() == TVellocSelectionMode::smNormal)
    return !PositionBefore(APosition, B) && PositionBefore(APosition, E);
  return APosition.Line >= B.Line && APosition.Line <= E.Line && APosition.Char >= B.Char && APosition.Char < E.Char;
}

// Advances a column count over the first ALength characters of AText, stopping at the text's end.
// With FLines->Columns(), a tab moves to the next multiple of the tab width, and otherwise it adds
// a full width. For example, with width 4 from column 6, the result is 8 in the first case and 10
// in the second.
int32_t TCustomVelloc::ExpandedColumnAfter(const QString& AText, int32_t ALength, int32_t AColumn) const
{
  const int32_t LTabWidth = std::max(1, FTabs->Width());
  int32_t LColumn = AColumn;
  for (int32_t i = 0; i < ALength && i < AText.size(); ++i)
    if (AText.at(i) == QLatin1Char('\t'))
      LColumn = FLines->Columns() ? (LColumn + LTabWidth) / LTabWidth * LTabWidth : LColumn + LTabWidth;
    else
      ++LColumn;
  return LColumn;
}

// Picks the colours, style and underline of one token. It then either joins the token to the
// pending run or flushes that run and starts a new one, and every path advances ColumnCount over
// the token. A token that did not come from the highlighter has no attribute, so it keeps the
// row's foreground and the default background.
void TCustomVelloc::PaintToken(QString AText, int32_t APosition, int32_t ALength)
{
  TVellocPaintTextState& S = FPaint;
  const TVellocHighlighterAttribute* LAttribute = S.TokenScanned ? FHighlighter->TokenAttribute() : nullptr;
  TColor LForeground = S.RowForeground;
  TColor LBackground = PaintDefaultBackground();
  TColor LBorder = clNone;
  TFontStyles LStyle = FFonts->Text()->Style();
  TVellocUnderline LUnderline = TVellocUnderline::ulNone;
  TColor LUnderlineColor = clNone;
  bool LForced = false;

  if (!FColors->InDesign() && LAttribute)
  {
    LForeground = LAttribute->Foreground() == clNone ? FColors->EditorForeground() : LAttribute->Foreground();
    if (!S.Minimap && S.IsCaretLine && FActiveLine->Visible() && FColors->ActiveLineForeground() != clNone)
      LForeground = FColors->ActiveLineForeground();
    // The attribute's background may be clNone here, and the fallback below then resolves it.
    if (S.Minimap && FColors->MinimapBackground() != clNone)
      LBackground = FColors->MinimapBackground();
    else
      LBackground = LAttribute->Background();
    LStyle = LAttribute->FontStyles();
    if (FEvents.OnCustomTokenAttribute)
      FEvents.OnCustomTokenAttribute(this, AText, S.Line, APosition, LForeground, LBackground, LStyle, LUnderline,
                                     LUnderlineColor);

    // Matching-pair, sync-edit, search-in-selection, similar-term, mark and spelling colours are
    // applied in that order, and each one overrides those before it.
    PaintMatchingPairColors(APosition, LForeground, LBackground, LUnderline, LUnderlineColor, LForced);

    if (FSyncEdit->BlockSelected() && S.TokenInSyncEditBlock)
      LBackground = FColors->SyncEditBackground();
    if (FSearch->InSelection()->Active() && S.TokenInSearchInSelection)
      LBackground = FColors->SearchInSelectionBackground();

    // Similar terms: the selected word elsewhere in the text.
    using enum TVellocSelectionOption;
    if (!FSyncEdit->Visible() && S.SelectionAvailable && FSelection->Options().Contains(soHighlightSimilarTerms) &&
        !S.SelectedText.trimmed().isEmpty())
    {
      bool LMatch;
      // The case-sensitive test also needs the selection to equal the word at its end. The other
      // test compares only the token with the selected text, one character at a time through
      // CaseUpper.
      if (FSelection->Options().Contains(soTermsCaseSensitive))
        LMatch = S.SelectedText == S.SelectionEndWord && AText == S.SelectedText;
      else
      {
        LMatch = AText.size() == S.SelectedText.size();
        for (qsizetype i = 0; LMatch && i < AText.size(); ++i)
          LMatch = CaseUpper(AText.at(i)) == CaseUpper(S.SelectedText.at(i));
      }
      if (LMatch)
      {
        LForced = true;
        if (FColors->SearchHighlighterForeground() != clNone)
          LForeground = FColors->SearchHighlighterForeground();
        LBackground = FColors->SearchHighlighterBackground();
        LBorder = FColors->SearchHighlighterBorder();
      }
    }

    // A mark line's background wins, unless an active-line colour applies to this line.
    if (S.LineBackground != clNone &&
        !(S.IsCaretLine && FActiveLine->Visible() && FColors->ActiveLineBackground() != clNone))
    {
      LForced = true;
      LBackground = S.LineBackground;
    }

    const QList<TVellocTextPosition>& LSpelling = PaintSpellCheckItems();
    // A mark applies only to the token whose first character it names. The index then moves on, so
    // each mark is used once per pass. In the minimap, a mark turns the background red instead of
    // adding an underline.
    if (FOptions.Contains(TVellocOption::eoSpellCheck) && S.SpellCheckIndex >= 0 &&
        S.SpellCheckIndex < LSpelling.size())
    {
      const TVellocTextPosition& LItem = LSpelling[S.SpellCheckIndex];
      if (LItem.Line == S.Line && LItem.Char == APosition + 1)
      {
        if (S.Minimap)
        {
          LForced = true;
          LBackground = clRed;
        }
        else
        {
          LUnderline = PaintSpellCheckUnderline();
          LUnderlineColor = PaintSpellCheckUnderlineColor();
        }
        ++S.SpellCheckIndex;
      }
    }
  }

  // Run building.
  if (LBackground == clNone || (FColors->ActiveLineBackground() != clNone && S.IsCaretLine && !LForced))
    LBackground = PaintDefaultBackground();
  if (LForeground == clNone)
    LForeground = FColors->EditorForeground();
  // Only a non-breaking space at the token's start is shown as a space.
  if (!AText.isEmpty() && AText.at(0) == QChar(0x00A0) &&
      FOptions.Contains(TVellocOption::eoShowNonBreakingSpaceAsSpace))
    AText[0] = QLatin1Char(' ');
  // A token's empty-space kind is taken from its first character alone.
  const TVellocEmptySpace LKind = AText.isEmpty() ? TVellocEmptySpace::esNone : EmptySpaceOf(AText.at(0));
  if (LKind != TVellocEmptySpace::esNone && FSpecialChars->Visible())
    LForeground = SpecialCharsForeground();
  // Characters above the lines' unknown-char limit are replaced with the replacement character.
  // When the lines are ANSI, characters that CP1252 has are exempt.
  if (FState.UnknownChars->Visible() && FLines->UnknownCharHigh() > 0)
  {
    const char16_t LHigh = FLines->UnknownCharHigh();
    const bool LAnsi = PaintLinesAreAnsi();
    for (qsizetype i = 0; i < AText.size(); ++i)
      if (AText.at(i).unicode() > LHigh && !(LAnsi && IsCP1252Char(AText.at(i))))
        AText[i] = QLatin1Char(FState.UnknownChars->ReplaceChar());
  }

  TVellocTokenHelper& LRun = S.Run;
  // In a proportional font text is as wide as each token measures on its own,
  // which is what the caret arithmetic adds up; measured as one run, the
  // glyphs would drift away from the caret along the line.
  const bool LMeasuredAlone = !S.Minimap && !FPaintHelper->FixedSizeFont();
  if (S.RunPending)
  {
    if (!LMeasuredAlone && ALength > 2 && AText.at(0) == QLatin1Char('/') && AText.at(1) != QLatin1Char('/'))
    {
      LRun.Text += QLatin1Char('/');
      ++LRun.Length;
      S.ColumnCount = ExpandedColumnAfter(AText, 1, S.ColumnCount);
      AText.remove(0, 1);
      ++APosition;
      --ALength;
    }
    using enum TFontStyle;
    // A join needs equal colours and room under MaxRunLength. When tokens are measured alone, only
    // empty-space tokens may join.
    bool LJoin = LRun.Length < MaxRunLength && LBackground == LRun.Background && LForeground == LRun.Foreground &&
                 !(LMeasuredAlone && LKind == TVellocEmptySpace::esNone);
    if (LJoin)
    {
      // The minimap joins on style alone. Text joins also need Latin-1 first characters, the same
      // kind (but not a control character, or a tab when columns are on) and the same underline.
      // The style must match too, unless both are whitespace with no underline style.
      if (S.Minimap)
        LJoin = LStyle == LRun.FontStyle;
      else
        LJoin = !LRun.Text.isEmpty() && !AText.isEmpty() && LRun.Text.at(0).unicode() < 256 &&
                AText.at(0).unicode() < 256 && LKind == LRun.EmptySpace &&
                LKind != TVellocEmptySpace::esControlCharacter &&
                !(LKind == TVellocEmptySpace::esTab && FLines->Columns()) && LUnderline == LRun.Underline &&
                (LStyle == LRun.FontStyle || (LKind != TVellocEmptySpace::esNone && !LStyle.Contains(fsUnderline) &&
                                              !LRun.FontStyle.Contains(fsUnderline)));
    }
    if (LJoin)
    {
      LRun.Text += AText;
      LRun.Length += ALength;
      S.ColumnCount = ExpandedColumnAfter(AText, ALength, S.ColumnCount);
      return;
    }
    PaintPendingRun(false);
  }
  // CharsBefore is the run's zero-based start in the line. ExpandedCharsBefore is the column
  // before it, which widths and tab stops are measured from.
  LRun = TVellocTokenHelper();
  LRun.Background = LBackground;
  LRun.Border = LBorder;
  LRun.CharsBefore = APosition;
  LRun.CustomBackgroundColor = LForced;
  LRun.EmptySpace = LKind;
  LRun.ExpandedCharsBefore = S.ColumnCount;
  LRun.FontStyle = LStyle;
  LRun.Foreground = LForeground;
  LRun.Length = ALength;
  // Italic text, and text in a proportional font, may draw past its rect.
  LRun.Overhang = !S.Minimap && (LStyle.Contains(TFontStyle::fsItalic) || !FPaintHelper->FixedSizeFont());
  LRun.RightToLeftToken = S.TokenScanned && FHighlighter->RightToLeftToken();
  LRun.Text = AText;
  LRun.Underline = LUnderline;
  LRun.UnderlineColor = LUnderlineColor;
  S.RunPending = true;
  S.ColumnCount = ExpandedColumnAfter(AText, ALength, S.ColumnCount);
}

// Gives in AX the X of the stop FirstStopFrom finds for AChar. Past the last stop it gives that
// stop's X if the layout covers the whole line. If the layout was cut at its measuring limit, it
// returns false and leaves AX unchanged.
bool TCustomVelloc::PaintLayoutX(int32_t AChar, int32_t& AX) const
{
  const TVellocLayoutStops& LStops = FPaint.Layout->Stops;
  const size_t LFound = FirstStopFrom(LStops, AChar);
  if (LFound == LStops.size())
  {
    if (!FPaint.Layout->Complete)
      return false;
    AX = LStops.back().X;
    return true;
  }
  AX = LStops[LFound].X;
  return true;
}

// Measures ALength characters from offset AFrom in the pending run, as the difference of two
// layout X values. For example, a run with CharsBefore 10, AFrom 2 and length 3 gives X(15) -
// X(12). Without a layout, or past a cut layout, it measures the text with GetTokenWidth from the
// expanded column instead.
int32_t TCustomVelloc::PaintRunWidth(int32_t AFrom, int32_t ALength) const
{
  const TVellocTokenHelper& LRun = FPaint.Run;
  if (ALength <= 0)
    return 0;
  // Runs are as wide as the layout has them, so that each run, and each
  // glyph, begins where the caret before it stands.
  int32_t LLeft = 0;
  int32_t LRight = 0;
  if (FPaint.Layout && PaintLayoutX(LRun.CharsBefore + AFrom, LLeft) &&
      PaintLayoutX(LRun.CharsBefore + AFrom + ALength, LRight))
    return LRight - LLeft;
  const int32_t LColumn = ExpandedColumnAfter(LRun.Text, AFrom, LRun.ExpandedCharsBefore);
  return GetTokenWidth(LRun.Text.constData() + AFrom, ALength, LColumn, FPaint.Minimap, LRun.RightToLeftToken);
}

// Draws the pending run, if there is one, split by the selection. It then paints search hits over
// the run and, with AFill, fills the rest of the row. The selected range comes from the carets for
// a multi-caret selection, from the row's range when the row is partly selected, or from the run
// itself when the whole row is selected.
void TCustomVelloc::PaintPendingRun(bool AFill)
{
  TVellocPaintTextState& S = FPaint;
  TVellocTokenHelper& LRun = S.Run;
  bool LSelected = false;
  bool LRunIsSelected = false;
  int32_t LRunEnd = 0;
  if (S.RunPending)
  {
    S.RunPending = false;
    // Columns are one-based and half-open. For example, CharsBefore 9 and Length 5 give 10..15.
    const int32_t LRunStart = LRun.CharsBefore + 1;
    LRunEnd = LRunStart + LRun.Length;

    int32_t LBegin = 0;
    int32_t LEnd = 0;
    if (S.MultiCaretSelection)
      PaintMultiCaretSelection(LRunStart, LRunEnd, LBegin, LEnd);
    else if (S.PartlySelected)
    {
      LBegin = S.SelectionBegin;
      LEnd = S.SelectionEndColumn;
    }
    else if (S.WholeRowSelected)
    {
      LBegin = LRunStart;
      LEnd = LRunEnd;
    }
    // For example, a selection of 12..20 over a run of 10..15 is selected, starts after the run's
    // start, and so is partial.
    LSelected = LBegin < LRunEnd && LEnd > LRunStart && LBegin < LEnd;
    const bool LStartsBefore = LSelected && LRunStart < LBegin;
    const bool LEndsAfter = LSelected && LEnd < LRunEnd;
    const bool LPartial = LStartsBefore || LEndsAfter;
    LRunIsSelected = LSelected;

    TColor LBackground = LRun.Background;
    TColor LForeground = LRun.Foreground;
    SelectPaintStyle(LRun.FontStyle);
    // The minimap's visible-rows colour covers runs unless blending is on. Search-highlighted and
    // red spelling runs keep their colours.
    if (S.Minimap && !FMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioUseBlending) &&
        S.CurrentRowVisible() && LBackground != FColors->SearchHighlighterBackground() && LBackground != clRed)
      LBackground = FColors->MinimapVisibleRows();
    // Custom line colours apply to every run, but a forced run keeps its background.
    if (S.CustomLineColors)
    {
      if (S.CustomForeground != clNone)
        LForeground = S.CustomForeground;
      if (S.CustomBackground != clNone && !LRun.CustomBackgroundColor)
        LBackground = S.CustomBackground;
    }

    // LRunLeft keeps the run's left edge for the search hits drawn below.
    const int32_t LRunLeft = S.RunRect.Left;
    TVellocPaintRect LKeptRect;
    QString LKeptText;
    int32_t LKeptLength = 0;
    int32_t LKeptChar = -1;
    if (!LPartial)
    {
      SetPaintDrawingColors(LSelected, LForeground, LBackground);
      S.RunRect.Right = S.RunRect.Left + PaintRunWidth(0, LRun.Length);
      S.DrawChar = LRun.CharsBefore;
      PaintRun(LRun.Text, LRun.Length, false);
      S.DrawChar = -1;
    }
    else if (LRun.RightToLeftToken)
    {
      SetPaintDrawingColors(false, LForeground, LBackground);
      const int32_t LWidth = PaintRunWidth(0, LRun.Length);
      const int32_t LSelFrom = std::max(LBegin, LRunStart) - LRunStart;
      const int32_t LSelTo = std::min(LEnd, LRunEnd) - LRunStart;
      const int32_t LBefore = PaintRunWidth(0, LSelFrom);
      const int32_t LAfter = PaintRunWidth(LSelTo, LRun.Length - LSelTo);
      S.RunRect.Right = S.RunRect.Left + LWidth;
      const TVellocPaintRect LWhole = S.RunRect;
      PaintRun(LRun.Text, LRun.Length, false);
      // Right to left, the part after the selection is drawn at the left.
      S.RightToLeftSelectedLeft = LWhole.Left + LAfter;
      S.RightToLeftSelectedRight = LWhole.Right - LBefore;
      S.RunRect = LWhole;
      SetPaintDrawingColors(true, LForeground, LBackground);
      PaintRun(LRun.Text, LRun.Length, true);
      S.RightToLeftSelectedLeft = S.RightToLeftSelectedRight = 0;
    }
    else
    {
      const int32_t LSelFrom = std::max(LBegin, LRunStart) - LRunStart;
      const int32_t LSelTo = std::min(LEnd, LRunEnd) - LRunStart;
      if (LSelFrom > 0)
      {
        SetPaintDrawingColors(false, LForeground, LBackground);
        S.RunRect.Right = S.RunRect.Left + PaintRunWidth(0, LSelFrom);
        S.DrawChar = LRun.CharsBefore;
        PaintRun(LRun.Text.left(LSelFrom), LSelFrom, false);
        S.DrawChar = -1;
      }
      LKeptRect = S.RunRect;
      LKeptRect.Right = LKeptRect.Left + PaintRunWidth(LSelFrom, LSelTo - LSelFrom);
      LKeptChar = LRun.CharsBefore + LSelFrom;
      LKeptText = LRun.Text.mid(LSelFrom, LSelTo - LSelFrom);
      LKeptLength = LSelTo - LSelFrom;
      S.KeptColumn = ExpandedColumnAfter(LRun.Text, LSelFrom, LRun.ExpandedCharsBefore);
      S.RunRect.Left = LKeptRect.Right;
      if (LSelTo < LRun.Length)
      {
        SetPaintDrawingColors(false, LForeground, LBackground);
        S.RunRect.Right = S.RunRect.Left + PaintRunWidth(LSelTo, LRun.Length - LSelTo);
        S.DrawChar = LRun.CharsBefore + LSelTo;
        PaintRun(LRun.Text.mid(LSelTo), LRun.Length - LSelTo, false);
        S.DrawChar = -1;
      }
    }

    // The line-break mark follows the run that reaches the line's end.
    if (FSpecialChars->Visible() && LRun.CharsBefore + LRun.Length >= S.LineLength)
      S.LineBreakRect = S.RunRect;

    // Search hits are not drawn over fully selected text. In the minimap they are drawn only with
    // moShowSearchResults.
    if ((!S.Minimap && (!LSelected || LPartial)) ||
        (S.Minimap && FMinimap->Options().Contains(TVellocMinimapOption::moShowSearchResults)))
      PaintSearchHits(LRunLeft, LRunStart, LRunEnd);

    // The kept part temporarily replaces the pending run, because the drawing reads its text and
    // column from there. The run and the rect after the suffix are then restored.
    if (LKeptLength > 0)
    {
      const TVellocPaintRect LAfterRect = S.RunRect;
      SetPaintDrawingColors(true, LForeground, LBackground);
      S.RunRect = LKeptRect;
      const TVellocTokenHelper LSaved = LRun;
      // The kept part stands alone as a run of its own; drawn after the
      // text that follows it, it must not reach over that text.
      LRun.Text = LKeptText;
      LRun.Length = LKeptLength;
      LRun.ExpandedCharsBefore = S.KeptColumn;
      S.KeptPartFollowed = LKeptRect.Right < LAfterRect.Left;
      S.DrawChar = LKeptChar;
      PaintRun(LKeptText, LKeptLength, false);
      S.DrawChar = -1;
      S.KeptPartFollowed = false;
      LRun = LSaved;
      S.RunRect = LAfterRect;
    }
  }

  // Nothing more is filled when no fill is asked for, or when the runs already reach the row's
  // right edge.
  if (!AFill || S.RunRect.Left >= S.LineRect.Right)
    return;

  // The rest of the row.
  TColor LBackground = PaintDefaultBackground();
  if (S.Minimap && !FMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioUseBlending) &&
      S.CurrentRowVisible())
    LBackground = FColors->MinimapVisibleRows();
  if (S.CustomLineColors && S.CustomBackground != clNone)
    LBackground = S.CustomBackground;
  TVellocPaintRect LRect{S.RunRect.Left, S.LineRect.Top, S.LineRect.Right, S.LineRect.Bottom};
  const TColor LForeground =
      S.CustomLineColors && S.CustomForeground != clNone ? S.CustomForeground : FColors->EditorForeground();
  // Outside column mode, the space after the text is filled in selection colours only when the
  // selection continues past the text on this row. With soToEndOfLine, or with several carets, it
  // never is. For example, on a line of length 10 selected from 5 into the next line, the last run
  // is selected and 11 < 21, so the space is filled as selected.
  if (!S.ColumnMode)
  {
    bool LFillSelected = S.SelectionAvailable;
    if (FSelection->Options().Contains(TVellocSelectionOption::soToEndOfLine) || S.MultiCaretSelection)
      LFillSelected = false;
    else if (!S.WholeRowSelected)
    {
      const bool LRunSelected = LRunEnd > 0 ? LRunIsSelected : S.SelectionBegin > 0 && S.SelectionBegin <= 1;
      const int32_t LEndOfText = LRunEnd > 0 ? LRunEnd : 1;
      if (!LRunSelected || !(LEndOfText < S.SelectionEndColumn))
        LFillSelected = false;
    }
    if (S.SelectionBegin == 0 && !S.WholeRowSelected)
      LFillSelected = false;
    SetPaintDrawingColors(LFillSelected, LForeground, LBackground);
    FillPaintRect(LRect, S.BrushColor);
  }
  else
  {
    // In column mode, the selected columns after the text are measured in fixed character widths.
    // For example, with text ending before column 11, a selection of 13..17 and 8-pixel
    // characters, the selected span is Left + 16 to Left + 48.
    const int32_t LCharWidth = FPaintHelper->CharWidth();
    const int32_t LColumnAfterText = S.ColumnCount + 1;
    int32_t LBeginX = LRect.Left;
    int32_t LEndX = LRect.Left;
    if (S.SelectionBegin > 0 && S.SelectionEndColumn > S.SelectionBegin)
    {
      LBeginX = LRect.Left + std::max(0, S.SelectionBegin - LColumnAfterText) * LCharWidth;
      LEndX = LRect.Left + std::max(0, S.SelectionEndColumn - LColumnAfterText) * LCharWidth;
    }
    // The clamps keep the three fills in order and inside the row.
    LBeginX = std::min(LBeginX, LRect.Right);
    LEndX = std::clamp(LEndX, LBeginX, LRect.Right);
    SetPaintDrawingColors(false, LForeground, LBackground);
    FillPaintRect(TVellocPaintRect{LRect.Left, LRect.Top, LBeginX, LRect.Bottom}, S.BrushColor);
    SetPaintDrawingColors(true, LForeground, LBackground);
    FillPaintRect(TVellocPaintRect{LBeginX, LRect.Top, LEndX, LRect.Bottom}, S.BrushColor);
    SetPaintDrawingColors(false, LForeground, LBackground);
    FillPaintRect(TVellocPaintRect{LEndX, LRect.Top, LRect.Right, LRect.Bottom}, S.BrushColor);
  }
}

// Draws, in search colours, each search hit that overlaps the current run, clipped to the run.
// Items ending before the current line are passed over for good, and the index becomes -1 when the
// list runs out. Hits wholly inside the selection are skipped. With search in selection active,
// hits not wholly inside that area are skipped too. The helper's colours and BrushColor are
// restored afterwards.
void TCustomVelloc::PaintSearchHits(int32_t ARunLeft, int32_t ARunStart, int32_t ARunEnd)
{
  TVellocPaintTextState& S = FPaint;
  if (S.SearchIndex < 0 || !FSearch->Options().Contains(TVellocSearchOption::soHighlightResults))
    return;
  const QList<TVellocSearchItem>& LItems = FSearch->Items();
  while (S.SearchIndex < LItems.size() && LItems[S.SearchIndex].EndTextPosition.Line < S.Line)
    ++S.SearchIndex;
  if (S.SearchIndex >= LItems.size())
  {
    S.SearchIndex = -1;
    return;
  }
  if (LItems[S.SearchIndex].BeginTextPosition.Line > S.Line)
    return;

  const TColor LOldForeground = FPaintHelper->Color();
  const TColor LOldBackground = FPaintHelper->BackgroundColor();
  const TColor LOldBrush = S.BrushColor;
  if (FColors->SearchHighlighterForeground() != clNone)
    FPaintHelper->SetForegroundColor(FColors->SearchHighlighterForeground());
  FPaintHelper->SetBackgroundColor(FColors->SearchHighlighterBackground());
  S.BrushColor = FColors->SearchHighlighterBackground();
  const TVellocTokenHelper& LRun = S.Run;
  const bool LInSelection = FSearch->InSelection()->Active();

  for (int32_t i = S.SearchIndex; i < LItems.size(); ++i)
  {
    const TVellocSearchItem& LItem = LItems[i];
    if (LItem.BeginTextPosition.Line > S.Line)
      break;
    int32_t LHitBegin;
    int32_t LHitEnd;
    // A hit spanning lines starts at column 1 on its later lines and runs past the text on its
    // earlier ones.
    if (LItem.BeginTextPosition.Line < S.Line)
      LHitBegin = 1;
    else
      LHitBegin = LItem.BeginTextPosition.Char;
    if (LItem.EndTextPosition.Line > S.Line)
      LHitEnd = S.LineLength + 1;
    else
      LHitEnd = LItem.EndTextPosition.Char;
    // A hit with no width stops the loop.
    if (LHitEnd - LHitBegin <= 0)
      break;

    bool LSkip;
    // End positions are exclusive, so the last character of a hit is its end minus one.
    const bool LInsideSelection =
        SelectionAvailable() && PaintPositionInSelection(LItem.BeginTextPosition) &&
        PaintPositionInSelection(GetPosition(std::max(1, LItem.EndTextPosition.Char - 1), LItem.EndTextPosition.Line));
    if (!LInSelection)
      LSkip = LInsideSelection;
    else
      LSkip = LInsideSelection || !PaintInSearchInSelection(LItem.BeginTextPosition) ||
              !PaintInSearchInSelection(
                  GetPosition(std::max(1, LItem.EndTextPosition.Char - 1), LItem.EndTextPosition.Line));

    const int32_t LFrom = std::max(LHitBegin, ARunStart);
    const int32_t LTo = std::min(LHitEnd, ARunEnd);
    if (!LSkip && LFrom < LTo)
    {
      const int32_t LOffset = LFrom - ARunStart;
      const int32_t LLength = LTo - LFrom;
      TVellocPaintRect LRect = S.LineRect;
      LRect.Left = ARunLeft + PaintRunWidth(0, LOffset);
      LRect.Right = LRect.Left + PaintRunWidth(LOffset, LLength);
      // A hit covering the whole run also covers the italic overhang.
      if (LOffset == 0 && LLength == LRun.Length)
        LRect.Right += FItalic.Offset;
      // Over an empty-space run the hit is drawn with no text, so only its rect is filled.
      QString LText = LRun.EmptySpace == TVellocEmptySpace::esNone ? LRun.Text.mid(LOffset, LLength) : QString();
      DrawPaintText(LRect.Left, LRect.Top, LText, LRect, true, LRun.Overhang);
    }
    // A hit that goes on past this run or line stays current for the next run. A hit that ends
    // within the run moves the index past itself.
    if (LHitEnd > ARunEnd || LItem.EndTextPosition.Line > S.Line)
      break;
    // A hit that ends here is done with.
    S.SearchIndex = i + 1;
  }

  FPaintHelper->SetForegroundColor(LOldForeground);
  FPaintHelper->SetBackgroundColor(LOldBackground);
  S.BrushColor = LOldBrush;
}

// Reports whether the bookmark list has any mark for ALine, with the line passed as given.
bool TCustomVelloc::PaintBookmarkOnLine(int32_t ALine) const
{
  TVellocMarks LMarks;
  FBookmarkList->GetMarksForLine(ALine, LMarks);
  return !LMarks.empty();
}

// RangeFromLine is indexed by one-based line. An index out of range, an empty slot or a range that
// cannot collapse gives null.
TVellocCodeFoldingRange* TCustomVelloc::PaintCollapsedRange(int32_t ALine) const
{
  const size_t LIndex = size_t(ALine + 1);
  if (LIndex >= FCodeFoldings.RangeFromLine.size())
    return nullptr;
  TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[LIndex];
  return LRange && LRange->Collapsable() ? LRange : nullptr;
}

// Builds the text shown in place of a collapsed range's first line. With text folding, the line is
// cut to the configured character count plus "...". For example, a count of 20 on a 35-character
// line gives 20 characters and "...". Otherwise the line is cut after the region's open-token end,
// or after its open token, and the close line's text is appended after "..".
QString TCustomVelloc::PaintCollapsedSummary(TVellocCodeFoldingRange* ARange, const QString& ALineText)
{
  if (FCodeFolding->TextFolding()->Active())
  {
    const int32_t LCount = FCodeFolding->CollapsedRowCharacterCount();
    if (ALineText.size() > LCount)
      return ALineText.left(LCount) + QStringLiteral("...");
    return ALineText;
  }
  const TVellocCodeFoldingRegionItem* LItem = ARange->RegionItem();
  if (!LItem)
    return ALineText;
  const auto LUpper = [](const QString& AText)
  {
    QString LResult = AText;
    for (QChar& C : LResult)
      C = CaseUpper(C);
    return LResult;
  };
  const QString LOpenLine = ALineText;
  const QString LUpperOpen = LUpper(LOpenLine);
  const int32_t LOpenLineIndex = ARange->FromLine() - 1;

  // Where the highlighter places each character of the open line.
  const auto LInCommentOrString = [&](int32_t AIndex)
  {
    if (LOpenLineIndex <= 0)
      FHighlighter->ResetRange();
    else if (auto* LRange = static_cast<TVellocRange*>(FLines->GetRanges(LOpenLineIndex - 1)))
      FHighlighter->SetRange(LRange);
    else
      FHighlighter->ResetRange();
    FHighlighter->SetLine(LOpenLine);
    while (!FHighlighter->EndOfLine())
    {
      const int32_t LPosition = FHighlighter->TokenPosition();
      if (AIndex >= LPosition && AIndex < LPosition + FHighlighter->TokenLength())
      {
        const TVellocHighlighterAttribute* LAttribute = FHighlighter->TokenAttribute();
        const QString LElement = LAttribute ? LAttribute->Element() : QString();
        // Comments and strings are recognised only by the attribute's element name.
        return LElement == QStringLiteral("Comment") || LElement == QStringLiteral("String");
      }
      FHighlighter->Next();
    }
    return false;
  };

  QString LSummary;
  const QString LOpenTokenEnd = LUpper(LItem->OpenTokenEnd());
  // The search is case-insensitive, and matches inside comments or strings are passed over.
  if (!LOpenTokenEnd.isEmpty())
    for (qsizetype p = LUpperOpen.indexOf(LOpenTokenEnd); p >= 0; p = LUpperOpen.indexOf(LOpenTokenEnd, p + 1))
      if (!LInCommentOrString(int32_t(p)))
      {
        LSummary = LOpenLine.left(p + LOpenTokenEnd.size());
        break;
      }
  // With no open-token end found, the line is cut after its open token, and with no open token
  // either, the whole line is kept.
  if (LSummary.isEmpty())
  {
    const QString LOpenToken = LUpper(LItem->OpenToken());
    const qsizetype p = LOpenToken.isEmpty() ? -1 : LUpperOpen.indexOf(LOpenToken);
    LSummary = p >= 0 ? LOpenLine.left(p + LOpenToken.size()) : LOpenLine;
  }
  if (LItem->OpenToken().startsWith(QLatin1Char('<')))
    LSummary += QLatin1Char('>');
  const int32_t LCloseLine = ARange->ToLine() - 1;
  if (!LItem->CloseToken().isEmpty() && LCloseLine >= 0 && LCloseLine < FLines->Count())
  {
    const QString& LClose = FLines->GetTextLines(LCloseLine);
    if (LUpper(LClose).contains(LUpper(LItem->CloseToken())))
    {
      qsizetype LStart = 0;
      // Leading characters below 33 are skipped, except code 26.
      while (LStart < LClose.size() && LClose.at(LStart).unicode() < 33 && LClose.at(LStart).unicode() != 26)
        ++LStart;
      // The caret's matched pair shows its close token where the summary
      // has it.
      using enum TVellocMatchingTokenResult;
      // Moves the close-token position of the matched pair onto the summary. For example, with an
      // 8-character summary, the ".." takes columns 9 and 10, and the close text starts at column
      // 11.
      if (FMatchingPair.Current != trNotFound && FMatchingPair.CurrentMatch.OpenTokenPos.Line == LOpenLineIndex)
        FMatchingPair.CurrentMatch.CloseTokenPos = GetPosition(int32_t(LSummary.size()) + 3, LOpenLineIndex);
      LSummary += QStringLiteral("..") + LClose.mid(LStart);
    }
  }
  return LSummary;
}

// Tests whether a position is inside the editor's selection. In column mode only the character is
// tested, against the half-open span between the two ends. In normal mode the ends are put in
// order and the range is half-open.
bool TCustomVelloc::PaintPositionInSelection(const TVellocTextPosition& APosition) const
{
  if (!SelectionAvailable())
    return false;
  TVellocTextPosition LStart = FPosition.SelectionStart;
  TVellocTextPosition LEnd = FPosition.SelectionEnd;
  if (FSelection->ActiveMode() == TVellocSelectionMode::smColumn)
    return APosition.Char >= std::min(LStart.Char, LEnd.Char) && APosition.Char < std::max(LStart.Char, LEnd.Char);
  if (PositionBefore(LEnd, LStart))
    std::swap(LStart, LEnd);
  return !PositionBefore(APosition, LStart) && PositionBefore(APosition, LEnd);
}

void TCustomVelloc::PaintMultiCaretSelection(int32_t ARunStart, int32_t ARunEnd, int32_t& ABegin, int32_t& AEnd)
{
  // Every extra caret selects, on its own line, from the selection's anchor
  // column to the caret; the first one that meets the run decides.
  ABegin = 0;
  AEnd = 0;
  if (!FMultiEdit.Carets)
    return;
  const int32_t LAnchor = FPosition.SelectionStart.Char;
  for (const TVellocViewPosition& LCaret : *FMultiEdit.Carets)
  {
    // Carets are matched to the painted line through their view row.
    if (GetViewTextLineNumber(LCaret.Row) != FPaint.Line + 1)
      continue;
    // For example, an anchor at 5 and a caret at 12 select 5..12.
    const int32_t LBegin = std::min(LAnchor, LCaret.Column);
    const int32_t LEnd = std::max(LAnchor, LCaret.Column);
    if (LBegin < ARunEnd && LEnd > ARunStart && LBegin < LEnd)
    {
      ABegin = LBegin;
      AEnd = LEnd;
      return;
    }
  }
}

// Applies matching-pair colours only to the token whose first character is the pair's open or
// close position. Colours are forced when mpoUseMatchedColor is set without mpoUnderline. An
// unmatched token is marked only with mpoHighlightUnmatched. When the text colour equals the
// highlight background, it is switched to the editor background.
void TCustomVelloc::PaintMatchingPairColors(int32_t APosition, TColor& AForeground, TColor& ABackground,
                                            TVellocUnderline& AUnderline, TColor& AUnderlineColor, bool& AForced)
{
  using enum TVellocMatchingTokenResult;
  using enum TVellocMatchingPairOption;
  if (!FMatchingPairs->Active() || FSyncEdit->Visible() || FMatchingPair.Current == trNotFound)
    return;
  const TVellocMatchingPairMatch& LMatch = FMatchingPair.CurrentMatch;
  const auto LAt = [&](const TVellocTextPosition& P) { return P.Line == FPaint.Line && P.Char == APosition + 1; };
  if (!LAt(LMatch.OpenTokenPos) && !LAt(LMatch.CloseTokenPos))
    return;
  const TVellocMatchingPairOptions LOptions = FMatchingPairs->Options();
  const bool LForced = LOptions.Contains(mpoUseMatchedColor) && !LOptions.Contains(mpoUnderline);
  const bool LBoth =
      FMatchingPair.Current == trCloseAndOpenTokenFound || FMatchingPair.Current == trOpenAndCloseTokenFound;
  if (!LBoth)
  {
    if (!LOptions.Contains(mpoHighlightUnmatched))
      return;
    if (LForced)
    {
      if (AForeground == FColors->MatchingPairUnmatched())
        AForeground = FColors->EditorBackground();
      ABackground = FColors->MatchingPairUnmatched();
    }
  }
  else if (LForced)
  {
    if (AForeground == FColors->MatchingPairMatched())
      AForeground = FColors->EditorBackground();
    if (!FPaint.Minimap && FColors->ActiveLineForeground() != clNone)
      AForeground = FColors->ActiveLineForeground();
    ABackground = FColors->MatchingPairMatched();
  }
  AForced = LForced;
  // The underline option works on its own, with or without forced colours.
  if (LOptions.Contains(mpoUnderline))
  {
    AUnderline = TVellocUnderline::ulUnderline;
    AUnderlineColor = FColors->MatchingPairUnderline();
  }
}

// The empty list is static, so callers can hold the reference that is returned.
const QList<TVellocTextPosition>& TCustomVelloc::PaintSpellCheckItems() const
{
  // The spell checker's error list; empty while no checker is bound.
  static const QList<TVellocTextPosition> LNone;
  return FSpellCheck ? FSpellCheck->Items() : LNone;
}

// With no spell checker bound, marks use a wave line.
TVellocUnderline TCustomVelloc::PaintSpellCheckUnderline() const
{
  return FSpellCheck ? FSpellCheck->Underline() : TVellocUnderline::ulWaveLine;
}

TColor TCustomVelloc::PaintSpellCheckUnderlineColor() const
{
  return FSpellCheck ? FSpellCheck->UnderlineColor() : clRed;
}

// PaintToken uses this to exempt CP1252 characters from the unknown-char replacement.
bool TCustomVelloc::PaintLinesAreAnsi() const
{
  return FLines->Encoding() == TVellocEncoding::ANSI();
}
