/*
 * Paints one frame of the editor control into whatever painter is given, by pointing the control's
 * canvas at that painter for the length of the frame. PaintFrame sets the order: ruler, text area,
 * overlays, margins, minimap, search map and shadows, and the user paint handler last. Every step
 * draws through the control's paint helper, which is begun on the canvas and always ended on exit.
 * The minimap is drawn through that same helper into a cached image and then copied out. The top
 * line and line count saved at the end of each frame decide whether the next frame may reuse that
 * image.
 */
#include "Velloc.Renderer.h"
#include "Velloc.Caret.NonBlinking.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

using TPaintRect = TCustomVelloc::TVellocPaintRect;

void TVellocRenderer::Paint(QPainter& ACanvas)
{
  // Every paint step draws on the control's canvas; while this frame is
  // painted, that is the given painter.
  struct TCanvasBack
  {
    TCustomVelloc& FControl;
    QPainter* FBefore;
    // Runs on every exit, including a throwing paint step, so the control never keeps a pointer to
    // a painter that is about to be destroyed.
    ~TCanvasBack() { FControl.FCanvas = FBefore; }
  } LBack{FControl, FControl.FCanvas};
  FControl.FCanvas = &ACanvas;
  PaintFrame();
}

void TVellocRenderer::PaintFrame()
{
  TCustomVelloc& C = FControl;
  // Loading with progress: only the bar, or whatever the handler draws.
  if (C.FLines->ShowProgress())
  {
    // A loading handler replaces the default bar. Without a parent widget nothing at all is drawn.
    if (C.FEvents.OnLoadingProgress)
      C.FEvents.OnLoadingProgress(&C);
    else if (C.parentWidget())
      PaintLoadingProgress();
    return;
  }

  C.CreateLineNumbersCache();
  const int32_t LFirstRow = C.FLineNumbers.TopLine;
  // Text rows are clamped to at least 1 and at most the line count. For example, TopLine 95,
  // VisibleCount 10 and Count 100 give 100, and an empty document gives 1.
  const int32_t LLastRow =
      std::clamp(C.FLineNumbers.TopLine + C.FLineNumbers.VisibleCount, 1, std::max(C.FLineNumbers.Count, 1));
  // Left unclamped so the left margin can continue below the last line. The example above gives
  // 105.
  const int32_t LLastMarginRow = C.FLineNumbers.TopLine + C.FLineNumbers.VisibleCount;

  if (C.FCaret->NonBlinking()->Active())
    C.FState.Flags.Exclude(TVellocStateFlag::sfCaretVisible);

  C.FPaintHelper->BeginDrawing(C.FCanvas);
  C.ForgetPaintCanvasState();
  C.FPaint.RunCount = 0;
  C.FPaint.TextOutCount = 0;
  // Also when a step fails, the helper is left as it was found.
  struct TPaintExit
  {
    TCustomVelloc& FControl;
    ~TPaintExit()
    {
      // These values become the previous frame's state that PaintMinimap compares against to
      // decide whether its buffer can be reused.
      FControl.FLast.TopLine = FControl.FLineNumbers.TopLine;
      FControl.FLast.LineNumberCount = FControl.FLineNumbers.Count;
      TVellocPaintHelper* LHelper = FControl.FPaintHelper.get();
      // Ends every nesting level, including one left open by a failing step, so the next frame
      // starts with the helper idle.
      while (LHelper->DrawingCount() > 0)
        LHelper->EndDrawing();
    }
  } LExit{C};

  C.FPaint.BrushColor = C.FColors->EditorBackground();
  if (C.FRuler->Visible() && !C.FSimpleMode)
    C.PaintRuler();
  C.FPaintHelper->SetBaseFont(C.FFonts->Text());

  // Margins are painted after the text. When the text is scrolled sideways, its rectangle starts
  // left of the margin edge, and the margins cover the overflow.
  PaintTextArea(LFirstRow, LLastRow);
  PaintOverlays(LFirstRow);
  PaintMargins(LFirstRow, LLastRow, LLastMarginRow);
  if (C.FMinimap->Visible())
    PaintMinimap();
  PaintSearchMapAndShadows();
  DoOnPaint();
}

void TVellocRenderer::PaintTextArea(int32_t AFirstRow, int32_t ALastRow)
{
  TCustomVelloc& C = FControl;
  // The left edge moves with horizontal scrolling. For example, margin width 60 and scroll
  // position 25 give 35.
  TPaintRect LRect{C.FLeftMarginWidth - C.FScrollHelper.HorizontalPosition, C.PaintRulerHeight(), C.ClientWidth(),
                   C.ClientHeight()};
  if (C.FSimpleMode)
  {
    // Simple mode ignores the horizontal scroll position.
    LRect.Left = C.FLeftMarginWidth;
    C.PaintSimpleTextLines(LRect, AFirstRow, ALastRow, false);
  }
  else
    C.PaintTextLines(LRect, AFirstRow, ALastRow, false);
  C.PaintRightMarginLine(LRect);
}

void TVellocRenderer::PaintOverlays(int32_t AFirstRow)
{
  TCustomVelloc& C = FControl;
  if (!C.FSimpleMode && C.FCodeFolding->Visible() && !C.FCodeFolding->TextFolding()->Active() &&
      C.FCodeFolding->GuideLines()->Visible())
    C.PaintGuideLines(AFirstRow, std::min(C.FLineNumbers.TopLine + C.FLineNumbers.VisibleCount, C.FLineNumbers.Count));
  // In design mode only the guide lines are drawn, and the interactive overlays below are skipped.
  if (C.FColors->InDesign())
    return;
  if (C.FSyncEdit->Active() && C.FSyncEdit->Visible())
    C.PaintSyncEditFrames();
  if (C.FCaret->Visible())
    C.PaintCaretOverlays();
  if (C.FRightMargin->Moving())
    C.PaintRightMarginMoveLine();
  if (C.FRuler->Moving() && !C.FSimpleMode)
    C.PaintRulerMoveLine();
  if (C.FMouse.IsScrolling)
    C.PaintMouseScrollPoint();
}

void TVellocRenderer::PaintMargins(int32_t AFirstRow, int32_t ALastRow, int32_t ALastMarginRow)
{
  // Left margin and folding column.
  TCustomVelloc& C = FControl;
  TPaintRect LMarginRect{0, C.PaintRulerHeight(), C.ClientWidth(), C.ClientHeight()};
  if (C.FMinimap->Align() == TVellocMinimapAlign::maLeft)
    LMarginRect.Left = C.FMinimap->GetWidth();
  if (C.FSearch->Map()->Align() == TVellocSearchMapAlign::saLeft)
    LMarginRect.Left += C.FSearch->Map()->GetWidth();
  if (C.FLeftMargin->Visible())
  {
    LMarginRect.Right = LMarginRect.Left + C.FLeftMargin->GetWidth();
    C.PaintLeftMargin(LMarginRect, AFirstRow, ALastRow, ALastMarginRow);
  }
  if (!C.FSimpleMode && C.FCodeFolding->Visible())
  {
    LMarginRect.Left += C.FLeftMargin->GetWidth();
    LMarginRect.Right = LMarginRect.Left + C.FCodeFolding->GetWidth();
    C.PaintCodeFoldingColumn(LMarginRect, AFirstRow, ALastRow);
  }
}

void TVellocRenderer::PaintSearchMapAndShadows()
{
  TCustomVelloc& C = FControl;
  const int32_t LWidth = C.ClientWidth();
  const int32_t LHeight = C.ClientHeight();
  if (C.FSearch->Map()->Visible())
  {
    TPaintRect LMapRect{0, 0, LWidth, LHeight};
    // The search map always spans the full client height at either edge.
    if (C.FSearch->Map()->Align() == TVellocSearchMapAlign::saRight)
      LMapRect.Left = LWidth - C.FSearch->Map()->GetWidth();
    else
      LMapRect.Right = C.FSearch->Map()->GetWidth();
    C.PaintSearchMap(LMapRect);
  }

  if (C.FMinimap->Visible() && C.FMinimap->Shadow()->Visible())
  {
    const TPaintRect LShadowRect{C.FLeftMarginWidth - C.FLeftMargin->GetWidth() - C.FCodeFolding->GetWidth(), 0,
                                 LWidth - C.FMinimap->GetWidth() - C.FSearch->Map()->GetWidth() - 2, LHeight};
    C.PaintMinimapShadow(*C.FCanvas, LShadowRect);
  }

  // The scroll shadow is drawn only while the text is scrolled away from its left edge.
  if (C.FScroll->Shadow()->Visible() && C.FScrollHelper.HorizontalPosition != 0)
  {
    const TPaintRect LShadowRect{C.FLeftMarginWidth, C.PaintRulerHeight(),
                                 C.FLeftMarginWidth + C.FScrollHelper.PageWidth, LHeight};
    C.PaintScrollShadow(*C.FCanvas, LShadowRect);
  }
}

void TVellocRenderer::DoOnPaint()
{
  TCustomVelloc& C = FControl;
  if (!C.FEvents.OnPaint)
    return;
  // The handler receives the canvas with the text font and the editor background brush already
  // set.
  C.FCanvas->setFont(C.FFonts->Text()->ToQFont());
  C.FCanvas->setBrush(ColorToQColor(C.FColors->EditorBackground()));
  C.FEvents.OnPaint(&C, C.FCanvas);
}

void TVellocRenderer::PaintMinimap()
{
  TCustomVelloc& C = FControl;
  const int32_t LHeight = C.ClientHeight();
  TVellocMinimap* LMinimap = C.FMinimap.get();
  const QRect LStrip = C.MinimapPaintRect();
  const TPaintRect LRect{LStrip.left(), LStrip.top(), LStrip.left() + LStrip.width(), LStrip.top() + LStrip.height()};
  if (LRect.Width() <= 0 || LRect.Height() <= 0)
    return;

  const int32_t LCharHeight = std::max(1, LMinimap->CharHeight());
  std::unique_ptr<QImage>& LBuffer = C.FMinimapHelper.BufferBitmap;
  // The cached image is reused only when it has the same size and the view has neither scrolled
  // nor changed its line count since the last frame. Simple mode, dragging the scrollbar and
  // inverted blending always force a full redraw.
  bool LReuse = !C.FSimpleMode && !C.FScroll->Dragging() && LBuffer && LBuffer->height() == LRect.Height() &&
                LBuffer->width() == LRect.Width() && C.FLast.TopLine == C.FLineNumbers.TopLine &&
                C.FLast.LineNumberCount == C.FLineNumbers.Count &&
                !LMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioInvertBlending);
  if (LReuse && C.SelectionAvailable())
  {
    // With a selection, reuse also requires the selection to lie inside the visible lines.
    LReuse = C.SelectionStartPosition().Line >= C.FLineNumbers.TopLine &&
             C.SelectionEndPosition().Line <= C.FLineNumbers.TopLine + C.FLineNumbers.VisibleCount;
  }

  // The minimap is painted into its buffer, which then goes to the canvas;
  // a partial repaint leaves the rest of the buffer as it was.
  TPaintRect LBufferRect{0, 0, LRect.Width(), LRect.Height()};
  int32_t LFirstRow;
  int32_t LLastRow;
  if (LReuse)
  {
    LFirstRow = C.FLineNumbers.TopLine;
    LLastRow = std::min(C.FLineNumbers.Count, C.FLineNumbers.TopLine + C.FLineNumbers.VisibleCount);
    // The visible rows are redrawn at their offset inside the minimap. For example, TopLine 120,
    // minimap TopLine 100 and CharHeight 2 give 40.
    LBufferRect.Top = (C.FLineNumbers.TopLine - LMinimap->TopLine()) * LCharHeight;
  }
  else
  {
    LBuffer = std::make_unique<QImage>(LRect.Width(), LRect.Height(), QImage::Format_RGB32);
    LFirstRow = std::max(LMinimap->TopLine(), 1);
    // A full redraw covers rows from the minimap's top line. For example, height 600 and
    // CharHeight 3 give 600/2 = 300 rows past the first, capped at the line count.
    LLastRow = std::min(C.FLineNumbers.Count, LHeight / std::max(LMinimap->CharHeight() - 1, 1) + LFirstRow);
  }

  // The helper leaves the canvas so that it can draw into the buffer's painter. TBackToCanvas puts
  // it back afterwards.
  C.FPaintHelper->EndDrawing();
  {
    QPainter LBufferPainter(LBuffer.get());
    // Only the rows drawn anew: glyphs that reach past them would pile up
    // on rows the buffer keeps.
    if (LReuse)
      LBufferPainter.setClipRect(
          QRect(0, LBufferRect.Top, LBufferRect.Width(), std::max(LLastRow - LFirstRow + 1, 0) * LCharHeight));
    // Also when a step fails, the helper leaves the buffer's painter before
    // that painter goes, and measures in the text font again.
    struct TBackToCanvas
    {
      TCustomVelloc& FControl;
      ~TBackToCanvas()
      {
        TVellocPaintHelper* LHelper = FControl.FPaintHelper.get();
        LHelper->SetBaseFont(FControl.FFonts->Text());
        while (LHelper->DrawingCount() > 0)
          LHelper->EndDrawing();
        LHelper->BeginDrawing(FControl.FCanvas);
        FControl.ForgetPaintCanvasState();
      }
    } LBack{C};
    C.FPaintHelper->BeginDrawing(&LBufferPainter);
    // Layout is measured in the minimap font while drawing into the buffer.
    C.FPaintHelper->SetBaseFont(C.FFonts->Minimap());
    if (C.FSimpleMode)
      C.PaintSimpleTextLines(LBufferRect, LFirstRow, LLastRow, true);
    else
      C.PaintTextLines(LBufferRect, LFirstRow, LLastRow, true);
    if (LMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioUseBlending))
      C.PaintMinimapIndicator(LBufferRect);
  }
  // Runs after the buffer's painter has gone out of scope, so the image is complete when it is
  // copied.
  C.FCanvas->drawImage(QPoint(LRect.Left, LRect.Top), *LBuffer);
}

void TVellocRenderer::PaintLoadingProgress()
{
  TCustomVelloc& C = FControl;
  const int32_t LHeight = C.ClientHeight();
  // The bar's right edge is the progress percentage of the client width, minus 8. For example, 50
  // of width 800 gives 392.
  const int32_t LRight = int32_t(std::round(C.FLines->ProgressPosition() / 100.0 * C.ClientWidth())) - 8;
  const TPaintRect LRect{4, LHeight - 14, LRight, LHeight - 6};
  // At very low progress the bar is skipped. For example, 1 of width 800 gives 0, which is not
  // past the left edge at 4.
  if (LRect.Right > LRect.Left)
    C.FCanvas->fillRect(LRect.ToQRect(), ColorToQColor(C.FColors->LeftMarginLineNumbers()));
}
