#include "Velloc.h"
#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Minimap.h"
#include "Velloc.Ruler.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.SyncEdit.h"

#include <algorithm>
#include <exception>
#include <utility>

// What a keystroke changed is repainted, not the whole view: a stale pixel is
// worse than a slow one, so whatever is not clearly local repaints it all.

bool TCustomVelloc::RepaintsLocally(TVellocCommand ACommand)
{
  using K = TKeyCommands;
  return ACommand == K::Char || ACommand == K::LineBreak || ACommand == K::Backspace || ACommand == K::DeleteChar;
}

void TCustomVelloc::LineRows(int32_t ALine, int32_t& AFirstRow, int32_t& ALastRow)
{
  const int32_t LCount = FLines->Count();
  const int32_t LLine = std::clamp(ALine, 0, std::max(LCount - 1, 0));
  AFirstRow = GetViewLineNumber(LLine + 1);
  ALastRow = LLine + 1 < LCount ? GetViewLineNumber(LLine + 2) - 1 : std::max(FLineNumbers.Count, AFirstRow);
  ALastRow = std::max(ALastRow, AFirstRow);
}

QRect TCustomVelloc::MinimapPaintRect() const
{
  const int32_t LWidth = ClientWidth();
  const int32_t LSearchMapWidth = FSearch->Map()->GetWidth();
  const bool LSearchMapRight = FSearch->Map()->Align() == TVellocSearchMapAlign::saRight;
  int32_t LLeft = 0;
  int32_t LRight = LWidth;
  if (FMinimap->Align() == TVellocMinimapAlign::maRight)
  {
    LLeft = LWidth - FMinimap->GetWidth() - LSearchMapWidth - 2;
    if (LSearchMapRight)
      LRight -= LSearchMapWidth;
  }
  else
  {
    LRight = FMinimap->GetWidth();
    if (!LSearchMapRight)
    {
      LLeft += LSearchMapWidth;
      LRight += LSearchMapWidth;
    }
  }
  return QRect(LLeft, 0, LRight - LLeft, ClientHeight());
}

void TCustomVelloc::MarkRows(int32_t AFirstRow, int32_t ALastRow, bool AToBottom)
{
  if (AFirstRow <= 0)
    return;
  const QRect LView(0, 0, ClientWidth(), ClientHeight());
  const int32_t LHeight = LineHeight();
  const int32_t LTop = PaintRulerHeight() + (AFirstRow - FLineNumbers.TopLine) * LHeight;
  // Guide lines reach a pixel into the row below.
  const int32_t LBottom =
      AToBottom ? LView.bottom() + 1 : PaintRulerHeight() + (ALastRow - FLineNumbers.TopLine + 1) * LHeight + 2;
  if (LBottom > LTop)
    FRepaint.Region += QRect(0, LTop, LView.width(), LBottom - LTop) & LView;
  // The minimap draws the same rows in its own small ones, with glyphs that
  // reach past them and an indicator blended over them: its whole strip,
  // which is narrow, is repainted with them.
  if (FMinimap->Visible())
    FRepaint.Region += MinimapPaintRect().adjusted(-4, 0, 0, 0) & LView;
}

void TCustomVelloc::InvalidateChangedLines(int32_t AFirst, int32_t ALast, bool AToBottom)
{
  if (FRepaint.Scope == 0 || FRepaint.All)
  {
    Invalidate();
    return;
  }
  // A row map that is to be built anew, or hides lines, gives no rows to
  // trust.
  if (FLineNumbers.ResetCache || FLineNumbers.HiddenLines || FCodeFoldings.AnyCollapsed)
  {
    FRepaint.All = true;
    return;
  }
  int32_t LFirstRow = 0;
  int32_t LLastRow = 0;
  int32_t LLastFirst = 0;
  LineRows(AFirst, LFirstRow, LLastRow);
  LineRows(std::max(ALast, AFirst), LLastFirst, LLastRow);
  MarkRows(LFirstRow, LLastRow, AToBottom);
}

TCustomVelloc::TVellocRepaintView TCustomVelloc::RepaintView()
{
  TVellocRepaintView V;
  V.TopLine = FLineNumbers.TopLine;
  V.HorizontalPosition = FScrollHelper.HorizontalPosition;
  V.LeftMarginWidth = FLeftMarginWidth;
  V.VisibleCount = FLineNumbers.VisibleCount;
  V.MinimapTopLine = FMinimap->Visible() ? FMinimap->TopLine() : 0;
  V.Size = viewport()->size();
  V.Selection = SelectionAvailable() || FMultiEdit.SelectionAvailable;
  V.Special = (FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty()) || FSyncEdit->Visible() ||
              FCodeFoldings.AnyCollapsed || FLineNumbers.HiddenLines || FLineNumbers.ResetCache || !FLines ||
              FLineNumbersLineCount != FLines->Count();
  V.FoldRange = FHighlightedFoldRange;
  if (V.Special)
    return V;
  // The caret's line (the caret, the active line) and the matched pair, as
  // the rows that show them now.
  const int32_t LCaretLine = GetViewTextLineNumber(std::max(FViewPosition.Row, 1)) - 1;
  LineRows(LCaretLine, V.Rows[0], V.Rows[1]);
  V.Match = FMatchingPair.Current;
  if (V.Match != TVellocMatchingTokenResult::trNotFound)
  {
    LineRows(FMatchingPair.CurrentMatch.OpenTokenPos.Line, V.Rows[2], V.Rows[3]);
    LineRows(FMatchingPair.CurrentMatch.CloseTokenPos.Line, V.Rows[4], V.Rows[5]);
  }
  return V;
}

void TCustomVelloc::EndLocalRepaint(const TVellocRepaintView& ABefore)
{
  --FRepaint.Scope;
  bool LAll = std::exchange(FRepaint.All, false) || std::uncaught_exceptions() > 0 || FDestroying || ABefore.Special ||
              ABefore.Selection || FPaintLock > 0;
  if (!LAll)
  {
    const TVellocRepaintView LAfter = RepaintView();
    LAll = LAfter.Special || LAfter.Selection || LAfter.TopLine != ABefore.TopLine ||
           LAfter.HorizontalPosition != ABefore.HorizontalPosition ||
           LAfter.LeftMarginWidth != ABefore.LeftMarginWidth || LAfter.VisibleCount != ABefore.VisibleCount ||
           LAfter.MinimapTopLine != ABefore.MinimapTopLine || LAfter.Size != ABefore.Size ||
           LAfter.FoldRange != ABefore.FoldRange;
    // Highlighted guides follow the caret's range over all of its rows.
    if (!LAll && LAfter.Rows[0] != ABefore.Rows[0] && FCodeFolding->Visible() &&
        FCodeFolding->GuideLines()->Visible() &&
        FCodeFolding->GuideLines()->Options().Contains(TVellocCodeFoldingGuideLineOption::cfgHighlightIndentGuides))
      LAll = true;
    if (!LAll)
    {
      for (const TVellocRepaintView* V : {&ABefore, &LAfter})
        for (size_t i = 0; i < V->Rows.size(); i += 2)
          MarkRows(V->Rows[i], V->Rows[i + 1], false);
      // The ruler shows the caret's column, the search map the caret's row
      // among the hits of the whole text.
      if (PaintRulerHeight() > 0)
        FRepaint.Region += QRect(0, 0, ClientWidth(), PaintRulerHeight());
      if (FSearch->Map()->Visible())
      {
        const int32_t LWidth = FSearch->Map()->GetWidth();
        const int32_t LLeft = FSearch->Map()->Align() == TVellocSearchMapAlign::saRight ? ClientWidth() - LWidth : 0;
        FRepaint.Region += QRect(LLeft, 0, LWidth, ClientHeight());
      }
    }
  }
  QRegion LRegion = std::exchange(FRepaint.Region, QRegion());
  if (LAll)
    Invalidate();
  else if (!LRegion.isEmpty())
    viewport()->update(LRegion);
}
