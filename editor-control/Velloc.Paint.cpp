#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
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
#include "Velloc.Tabs.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

void TCustomVelloc::Paint()
{
  // Loading with progress: only the bar, or whatever the handler draws.
  if (FLines->ShowProgress())
  {
    if (FEvents.OnLoadingProgress)
      FEvents.OnLoadingProgress(this);
    else if (parentWidget())
      PaintLoadingProgress();
    return;
  }

  CreateLineNumbersCache();
  const int32_t LFirstRow = FLineNumbers.TopLine;
  const int32_t LLastRow =
      std::clamp(FLineNumbers.TopLine + FLineNumbers.VisibleCount, 1, std::max(FLineNumbers.Count, 1));
  const int32_t LLastMarginRow = FLineNumbers.TopLine + FLineNumbers.VisibleCount;

  if (FCaret->NonBlinking()->Active())
    FState.Flags.Exclude(TVellocStateFlag::sfCaretVisible);

  FPaintHelper->BeginDrawing(FCanvas);
  ForgetPaintCanvasState();
  FPaint.RunCount = 0;
  FPaint.TextOutCount = 0;
  // Also when a step fails, the helper is left as it was found.
  struct TPaintExit
  {
    TCustomVelloc* FControl;
    ~TPaintExit()
    {
      FControl->FLast.TopLine = FControl->FLineNumbers.TopLine;
      FControl->FLast.LineNumberCount = FControl->FLineNumbers.Count;
      TVellocPaintHelper* LHelper = FControl->FPaintHelper.get();
      while (LHelper->DrawingCount() > 0)
        LHelper->EndDrawing();
    }
  } LExit{this};

  FPaint.BrushColor = FColors->EditorBackground();
  const int32_t LRulerHeight = PaintRulerHeight();
  const int32_t LWidth = ClientWidth();
  const int32_t LHeight = ClientHeight();

  if (FRuler->Visible() && !FSimpleMode)
    PaintRuler();

  FPaintHelper->SetBaseFont(FFonts->Text());

  TVellocPaintRect LRect{FLeftMarginWidth - FScrollHelper.HorizontalPosition, LRulerHeight, LWidth, LHeight};
  if (FSimpleMode)
  {
    LRect.Left = FLeftMarginWidth;
    PaintSimpleTextLines(LRect, LFirstRow, LLastRow, false);
  }
  else
    PaintTextLines(LRect, LFirstRow, LLastRow, false);

  PaintRightMarginLine(LRect);

  if (!FSimpleMode && FCodeFolding->Visible() && !FCodeFolding->TextFolding()->Active() &&
      FCodeFolding->GuideLines()->Visible())
    PaintGuideLines(LFirstRow, std::min(FLineNumbers.TopLine + FLineNumbers.VisibleCount, FLineNumbers.Count));

  if (!FColors->InDesign())
  {
    if (FSyncEdit->Active() && FSyncEdit->Visible())
      PaintSyncEditFrames();
    if (FCaret->Visible())
      PaintCaretOverlays();
    if (FRightMargin->Moving())
      PaintRightMarginMoveLine();
    if (FRuler->Moving() && !FSimpleMode)
      PaintRulerMoveLine();
    if (FMouse.IsScrolling)
      PaintMouseScrollPoint();
  }

  // Left margin and folding column.
  TVellocPaintRect LMarginRect{0, LRulerHeight, LWidth, LHeight};
  if (FMinimap->Align() == TVellocMinimapAlign::maLeft)
    LMarginRect.Left = FMinimap->GetWidth();
  if (FSearch->Map()->Align() == TVellocSearchMapAlign::saLeft)
    LMarginRect.Left += FSearch->Map()->GetWidth();
  if (FLeftMargin->Visible())
  {
    LMarginRect.Right = LMarginRect.Left + FLeftMargin->GetWidth();
    PaintLeftMargin(LMarginRect, LFirstRow, LLastRow, LLastMarginRow);
  }
  if (!FSimpleMode && FCodeFolding->Visible())
  {
    LMarginRect.Left += FLeftMargin->GetWidth();
    LMarginRect.Right = LMarginRect.Left + FCodeFolding->GetWidth();
    PaintCodeFoldingColumn(LMarginRect, LFirstRow, LLastRow);
  }

  if (FMinimap->Visible())
    PaintMinimap();

  if (FSearch->Map()->Visible())
  {
    TVellocPaintRect LMapRect{0, 0, LWidth, LHeight};
    if (FSearch->Map()->Align() == TVellocSearchMapAlign::saRight)
      LMapRect.Left = LWidth - FSearch->Map()->GetWidth();
    else
      LMapRect.Right = FSearch->Map()->GetWidth();
    PaintSearchMap(LMapRect);
  }

  if (FMinimap->Visible() && FMinimap->Shadow()->Visible())
  {
    const TVellocPaintRect LShadowRect{FLeftMarginWidth - FLeftMargin->GetWidth() - FCodeFolding->GetWidth(), 0,
                                       LWidth - FMinimap->GetWidth() - FSearch->Map()->GetWidth() - 2, LHeight};
    PaintMinimapShadow(*FCanvas, LShadowRect);
  }

  if (FScroll->Shadow()->Visible() && FScrollHelper.HorizontalPosition != 0)
  {
    const TVellocPaintRect LShadowRect{FLeftMarginWidth, LRulerHeight, FLeftMarginWidth + FScrollHelper.PageWidth,
                                       LHeight};
    PaintScrollShadow(*FCanvas, LShadowRect);
  }

  DoOnPaint();
}

void TCustomVelloc::DoOnPaint()
{
  if (!FEvents.OnPaint)
    return;
  FCanvas->setFont(FFonts->Text()->ToQFont());
  FCanvas->setBrush(ColorToQColor(FColors->EditorBackground()));
  FEvents.OnPaint(this, FCanvas);
}

void TCustomVelloc::PaintMinimap()
{
  const int32_t LWidth = ClientWidth();
  const int32_t LHeight = ClientHeight();
  const int32_t LSearchMapWidth = FSearch->Map()->GetWidth();
  const bool LSearchMapRight = FSearch->Map()->Align() == TVellocSearchMapAlign::saRight;
  TVellocPaintRect LRect{0, 0, LWidth, LHeight};
  if (FMinimap->Align() == TVellocMinimapAlign::maRight)
  {
    LRect.Left = LWidth - FMinimap->GetWidth() - LSearchMapWidth - 2;
    if (LSearchMapRight)
      LRect.Right -= LSearchMapWidth;
  }
  else
  {
    LRect.Right = FMinimap->GetWidth();
    if (!LSearchMapRight)
    {
      LRect.Left += LSearchMapWidth;
      LRect.Right += LSearchMapWidth;
    }
  }
  if (LRect.Width() <= 0 || LRect.Height() <= 0)
    return;

  const int32_t LCharHeight = std::max(1, FMinimap->CharHeight());
  std::unique_ptr<QImage>& LBuffer = FMinimapHelper.BufferBitmap;
  bool LReuse = !FSimpleMode && !FScroll->Dragging() && LBuffer && LBuffer->height() == LRect.Height() &&
                LBuffer->width() == LRect.Width() && FLast.TopLine == FLineNumbers.TopLine &&
                FLast.LineNumberCount == FLineNumbers.Count &&
                !FMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioInvertBlending);
  if (LReuse && SelectionAvailable())
  {
    LReuse = SelectionStartPosition().Line >= FLineNumbers.TopLine &&
             SelectionEndPosition().Line <= FLineNumbers.TopLine + FLineNumbers.VisibleCount;
  }

  // The minimap is painted into its buffer, which then goes to the canvas;
  // a partial repaint leaves the rest of the buffer as it was.
  TVellocPaintRect LBufferRect{0, 0, LRect.Width(), LRect.Height()};
  int32_t LFirstRow;
  int32_t LLastRow;
  if (LReuse)
  {
    LFirstRow = FLineNumbers.TopLine;
    LLastRow = std::min(FLineNumbers.Count, FLineNumbers.TopLine + FLineNumbers.VisibleCount);
    LBufferRect.Top = (FLineNumbers.TopLine - FMinimap->TopLine()) * LCharHeight;
  }
  else
  {
    LBuffer = std::make_unique<QImage>(LRect.Width(), LRect.Height(), QImage::Format_RGB32);
    LFirstRow = std::max(FMinimap->TopLine(), 1);
    LLastRow = std::min(FLineNumbers.Count, LHeight / std::max(FMinimap->CharHeight() - 1, 1) + LFirstRow);
  }

  FPaintHelper->EndDrawing();
  {
    QPainter LBufferPainter(LBuffer.get());
    // Also when a step fails, the helper leaves the buffer's painter before
    // that painter goes, and measures in the text font again.
    struct TBackToCanvas
    {
      TCustomVelloc* FControl;
      ~TBackToCanvas()
      {
        TVellocPaintHelper* LHelper = FControl->FPaintHelper.get();
        LHelper->SetBaseFont(FControl->FFonts->Text());
        while (LHelper->DrawingCount() > 0)
          LHelper->EndDrawing();
        LHelper->BeginDrawing(FControl->FCanvas);
        FControl->ForgetPaintCanvasState();
      }
    } LBack{this};
    FPaintHelper->BeginDrawing(&LBufferPainter);
    FPaintHelper->SetBaseFont(FFonts->Minimap());
    if (FSimpleMode)
      PaintSimpleTextLines(LBufferRect, LFirstRow, LLastRow, true);
    else
      PaintTextLines(LBufferRect, LFirstRow, LLastRow, true);
    if (FMinimap->Indicator()->Options().Contains(TVellocMinimapIndicatorOption::ioUseBlending))
      PaintMinimapIndicator(LBufferRect);
  }
  FCanvas->drawImage(QPoint(LRect.Left, LRect.Top), *LBuffer);
}

void TCustomVelloc::PaintCaretOverlays()
{
  // Drawing one caret belongs to the caret display, which paints over the
  // finished view; until it exists nothing is drawn here.
}

void TCustomVelloc::PaintLoadingProgress()
{
  const int32_t LHeight = ClientHeight();
  const int32_t LRight = int32_t(std::round(FLines->ProgressPosition() / 100.0 * ClientWidth())) - 8;
  const TVellocPaintRect LRect{4, LHeight - 14, LRight, LHeight - 6};
  if (LRect.Right > LRect.Left)
    FCanvas->fillRect(LRect.ToQRect(), ColorToQColor(FColors->LeftMarginLineNumbers()));
}

void TCustomVelloc::PaintSimpleTextLines(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow,
                                         bool AMinimap)
{
  FLines->SetColumns(false);
  const int32_t LRowHeight = AMinimap ? std::max(1, FMinimap->CharHeight()) : LineHeight();
  const int32_t LCharWidth = std::max(1, FPaintHelper->CharWidth());
  const int32_t s = FScrollHelper.HorizontalPosition / LCharWidth;
  // The first character shown is the one at the scroll position, so that it
  // lines up with the caret's simple-mode column arithmetic.
  const int32_t LFirstChar = s + 1;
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

  for (int32_t i = AFirstRow - 1; i <= ALastRow - 1 && i < FLines->Count(); ++i)
  {
    if (i < 0)
      continue;
    const int32_t LTop = ARect.Top + LRowHeight * (i - AFirstRow + 1);
    const TVellocPaintRect LRowRect{ARect.Left, LTop, ARect.Right, LTop + LRowHeight};
    const bool LCaretLine = i == FPosition.Text.Line;
    if (AMinimap)
    {
      if (i >= FLineNumbers.TopLine - 1 && i <= FLineNumbers.TopLine + FLineNumbers.VisibleCount - 1)
        FillPaintRect(LRowRect, FColors->MinimapVisibleRows());
    }
    else if (LCaretLine && FActiveLine->Visible())
    {
      const TColor LColor = LFocused ? FColors->ActiveLineBackground() : FColors->ActiveLineBackgroundUnfocused();
      if (LColor != clNone)
        FillPaintRect(LRowRect, LColor);
    }

    const QString& LRaw = FLines->GetTextLines(i);
    const bool LExpandTabs = !FLines->GetFlags(i).Contains(TVellocStringFlag::sfHasNoTabs);
    QString LLine = LRaw;
    if (LExpandTabs)
      LLine.replace(QLatin1Char('\t'), QString(LTabWidth, QLatin1Char(' ')));
    // The column of a character of the line in the text shown, tabs expanded.
    const auto LColumnOf = [&](int32_t AChar)
    {
      int32_t LColumn = AChar;
      if (LExpandTabs)
        for (int32_t k = 0; k < std::min(AChar - 1, int32_t(LRaw.size())); ++k)
          if (LRaw.at(k) == QLatin1Char('\t'))
            LColumn += LTabWidth - 1;
      return LColumn;
    };
    const QString LText = LLine.size() < LFirstChar ? QString() : LLine.mid(LFirstChar - 1, LLastChar - LFirstChar + 1);

    // One highlighted segment, in columns from the first character shown.
    int32_t LSegBegin = -1;
    int32_t LSegEnd = -1;
    if (!AMinimap)
    {
      if (LSelectionAvailable && i >= LSelStart.Line && i <= LSelEnd.Line)
      {
        LSegBegin = i == LSelStart.Line ? LSelStart.Char : 1;
        LSegEnd = i == LSelEnd.Line ? LSelEnd.Char : int32_t(LRaw.size()) + 2;
      }
      else if (!LSelectionAvailable && LCaretLine)
        for (const TVellocSearchItem& LItem : FSearch->Items())
          if (LItem.BeginTextPosition.Line == i && LItem.BeginTextPosition.Char <= FPosition.Text.Char &&
              FPosition.Text.Char <= LItem.EndTextPosition.Char)
          {
            LSegBegin = LItem.BeginTextPosition.Char;
            LSegEnd = LItem.EndTextPosition.Line == i ? LItem.EndTextPosition.Char : int32_t(LRaw.size()) + 1;
            break;
          }
      if (LSegBegin >= 0)
      {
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
    const int32_t LFrom = std::max(0, LSegBegin - LFirstChar);
    const int32_t LTo = std::max(LFrom, LSegEnd - LFirstChar);
    const int32_t LX1 = LRowRect.Left + LFrom * LCharWidth;
    const int32_t LX2 = LRowRect.Left + LTo * LCharWidth;
    DrawPaintText(LRowRect.Left, LTop, LText.left(LFrom), LRowRect, false, false);
    FPaint.BrushColor = FColors->SelectionBackground();
    FPaintHelper->SetForegroundColor(FColors->SelectionForeground() != clNone ? FColors->SelectionForeground()
                                                                              : FColors->EditorForeground());
    const TVellocPaintRect LSegRect{LX1, LTop, std::min(LX2, LRowRect.Right), LRowRect.Bottom};
    DrawPaintText(LX1, LTop, LText.mid(LFrom, LTo - LFrom), LSegRect, true, false);
    FPaint.BrushColor =
        FColors->ActiveLineBackground() != clNone ? FColors->ActiveLineBackground() : FColors->EditorBackground();
    FPaintHelper->SetForegroundColor(FColors->EditorForeground());
    const TVellocPaintRect LAfterRect{LSegRect.Right, LTop, LRowRect.Right, LRowRect.Bottom};
    if (LCaretLine || LAfterRect.Right > LAfterRect.Left)
      DrawPaintText(LSegRect.Right, LTop, LText.mid(LTo), LAfterRect, LCaretLine, false);
    Q_UNUSED(LCanvas);
  }
}
