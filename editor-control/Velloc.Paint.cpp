/*
 * Draws the editor's text. Paint hands the whole canvas to a renderer. PaintSimpleTextLines draws
 * a range of rows on a fixed character grid. For each row it fills the background, then the
 * minimap's visible-rows band or the active-line colour. It expands tabs, cuts the line to the
 * horizontally scrolled window, and draws at most one highlighted segment. That segment is the
 * selection or the search match under the caret, drawn as before, inside and after pieces so each
 * piece gets its own colours.
 */
#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.Renderer.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

void TCustomVelloc::Paint()
{
  // Nothing is drawn while no canvas is set.
  if (FCanvas)
    TVellocRenderer(*this).Paint(*FCanvas);
}

void TCustomVelloc::PaintSimpleTextLines(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow,
                                         bool AMinimap)
{
  FLines->SetColumns(false);
  const int32_t LRowHeight = AMinimap ? std::max(1, FMinimap->CharHeight()) : LineHeight();
  const int32_t LCharWidth = std::max(1, FPaintHelper->CharWidth());
  // Whole characters scrolled off to the left; for example, a position of 25 with an 8-pixel cell
  // gives 3, so the first shown character is 4.
  const int32_t s = FScrollHelper.HorizontalPosition / LCharWidth;
  // The first character shown is the one at the scroll position, so that it
  // lines up with the caret's simple-mode column arithmetic.
  const int32_t LFirstChar = s + 1;
  // Index of the last character that fits beside the left margin; for example, a width of 800,
  // margin 80 and cell 8 give 720 / 8 + 4 = 94.
  const int32_t LLastChar = (ClientWidth() - FLeftMarginWidth) / LCharWidth + LFirstChar;
  const bool LFocused = hasFocus();
  QPainter* LCanvas = FCanvas;

  FillPaintRect(ARect, FColors->EditorBackground());
  const bool LSelectionAvailable = SelectionAvailable();
  const TVellocTextPosition LSelStart = SelectionStartPosition();
  const TVellocTextPosition LSelEnd = SelectionEndPosition();
  const int32_t LTabWidth = std::max(1, FTabs->Width());
  ForgetPaintCanvasState();
  SelectPaintStyle(FFonts->Text()->Style());

  // Rows are 1-based and line indices 0-based. The loop stops at the last line even if ALastRow
  // reaches further.
  for (int32_t i = AFirstRow - 1; i <= ALastRow - 1 && i < FLines->Count(); ++i)
  {
    if (i < 0)
      continue;
    // Row AFirstRow lands at ARect.Top, and each following row is one row height lower.
    const int32_t LTop = ARect.Top + LRowHeight * (i - AFirstRow + 1);
    const TVellocPaintRect LRowRect{ARect.Left, LTop, ARect.Right, LTop + LRowHeight};
    const bool LCaretLine = i == FPosition.Text.Line;
    if (AMinimap)
    {
      // In the minimap, the rows currently on screen in the editor are banded; TopLine is 1-based,
      // hence the minus one.
      if (i >= FLineNumbers.TopLine - 1 && i <= FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1)
        FillPaintRect(LRowRect, FColors->MinimapVisibleRows());
    }
    else if (LCaretLine && FActiveLine->Visible())
    {
      const TColor LColor = LFocused ? FColors->ActiveLineBackground() : FColors->ActiveLineBackgroundUnfocused();
      // clNone means no active-line fill, so the background already painted shows through.
      if (LColor != clNone)
        FillPaintRect(LRowRect, LColor);
    }

    const QString& LRaw = FLines->GetTextLines(i);
    // Lines flagged as having no tabs skip the replace and the column correction below.
    const bool LExpandTabs = !FLines->GetFlags(i).Contains(TVellocStringFlag::sfHasNoTabs);
    QString LLine = LRaw;
    if (LExpandTabs)
      LLine.replace(QLatin1Char('\t'), QString(LTabWidth, QLatin1Char(' ')));
    // The column of a character of the line in the text shown, tabs expanded.
    const auto LColumnOf = [&](int32_t AChar)
    {
      // Maps a 1-based character index of the raw line to its column once tabs are expanded. Each
      // tab before it adds LTabWidth - 1. For example, with "\tab" and width 4, character 2 ('a')
      // becomes column 5.
      int32_t LColumn = AChar;
      if (LExpandTabs)
        for (int32_t k = 0; k < std::min(AChar - 1, int32_t(LRaw.size())); ++k)
          if (LRaw.at(k) == QLatin1Char('\t'))
            LColumn += LTabWidth - 1;
      return LColumn;
    };
    // At most the characters from LFirstChar to LLastChar; a line shorter than the scroll offset
    // yields an empty string.
    const QString LText = LLine.size() < LFirstChar ? QString() : LLine.mid(LFirstChar - 1, LLastChar - LFirstChar + 1);

    // One highlighted segment, in columns from the first character shown.
    int32_t LSegBegin = -1;
    int32_t LSegEnd = -1;
    if (!AMinimap)
    {
      if (LSelectionAvailable && i >= LSelStart.Line && i <= LSelEnd.Line)
      {
        // Lines inside a multi-line selection are highlighted from their start and past their end,
        // so the highlight covers the line break.
        LSegBegin = i == LSelStart.Line ? LSelStart.Char : 1;
        LSegEnd = i == LSelEnd.Line ? LSelEnd.Char : int32_t(LRaw.size()) + 2;
      }
      else if (!LSelectionAvailable && LCaretLine)
        for (const TVellocSearchItem& LItem : FSearch->Items())
          if (LItem.BeginTextPosition.Line == i && LItem.BeginTextPosition.Char <= FPosition.Text.Char &&
              FPosition.Text.Char <= LItem.EndTextPosition.Char)
          {
            LSegBegin = LItem.BeginTextPosition.Char;
            // A match running onto the next line is highlighted to just past this line's end. Only
            // the first match containing the caret is used.
            LSegEnd = LItem.EndTextPosition.Line == i ? LItem.EndTextPosition.Char : int32_t(LRaw.size()) + 1;
            break;
          }
      if (LSegBegin >= 0)
      {
        // Segment ends are converted to columns so they match the tab-expanded text in LText.
        LSegBegin = LColumnOf(LSegBegin);
        LSegEnd = LColumnOf(LSegEnd);
      }
    }
    FPaintHelper->SetForegroundColor(FColors->EditorForeground());
    if (LSegBegin < 0)
    {
      DrawPaintText(LRowRect.Left, LTop, LText, LRowRect, false, false);
      continue;
    }
    // 0-based offsets into LText, end exclusive. For example, first char 4 and segment columns 6
    // to 9 give LFrom 2 and LTo 5, three highlighted cells. A segment starting left of the view is
    // clamped to 0.
    const int32_t LFrom = std::max(0, LSegBegin - LFirstChar);
    const int32_t LTo = std::max(LFrom, LSegEnd - LFirstChar);
    const int32_t LX1 = LRowRect.Left + LFrom * LCharWidth;
    const int32_t LX2 = LRowRect.Left + LTo * LCharWidth;
    // Text before the segment is drawn with the normal colours.
    DrawPaintText(LRowRect.Left, LTop, LText.left(LFrom), LRowRect, false, false);
    FPaint.BrushColor = FColors->SelectionBackground();
    FPaintHelper->SetForegroundColor(FColors->SelectionForeground() != clNone ? FColors->SelectionForeground()
                                                                              : FColors->EditorForeground());
    const TVellocPaintRect LSegRect{LX1, LTop, std::min(LX2, LRowRect.Right), LRowRect.Bottom};
    DrawPaintText(LX1, LTop, LText.mid(LFrom, LTo - LFrom), LSegRect, true, false);
    // The part after the segment is drawn on the active-line colour, or the editor background when
    // that is clNone.
    FPaint.BrushColor =
        FColors->ActiveLineBackground() != clNone ? FColors->ActiveLineBackground() : FColors->EditorBackground();
    FPaintHelper->SetForegroundColor(FColors->EditorForeground());
    const TVellocPaintRect LAfterRect{LSegRect.Right, LTop, LRowRect.Right, LRowRect.Bottom};
    // On the caret line the remainder is always drawn, even when empty, with the same flag set, so
    // the row is filled to the right edge.
    if (LCaretLine || LAfterRect.Right > LAfterRect.Left)
      DrawPaintText(LSegRect.Right, LTop, LText.mid(LTo), LAfterRect, LCaretLine, false);
    Q_UNUSED(LCanvas);
  }
}
