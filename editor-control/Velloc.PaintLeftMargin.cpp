/*
 * Paints the editor's left margin (line numbers, marks panel, border, indicators, bookmarks and
 * marks, line-state bar), the code-folding column, and the indent guide lines drawn over the text.
 * Each paint method takes its painter from the paint helper, so it expects that helper to be
 * holding a painter. A TCanvasKeeper puts the pen and brush back when the method leaves. Rows are
 * view rows, mapped to one-based text lines through GetViewTextLineNumber, and their tops come
 * from FLineNumbers.TopLine, the line height and the ruler height. The folding column and the
 * guides read the range tables in FCodeFoldings, and the guides can also sample pixels of the back
 * buffer to stay off the text.
 */
#include "Velloc.h"
#include "ImageList.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.InternalImage.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Scroll.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.WordWrap.h"

#include <QPainter>
#include <algorithm>
#include <optional>
#include <vector>

// The left margin, the code-folding column and the indent guides over the text.

namespace
{

// Keeps the pen and brush of the canvas across a painter that may throw.
class TCanvasKeeper
{
public:
  // Copies the pen and brush when it is built, and the destructor sets them back. A paint method
  // that throws still leaves the canvas with its pen and brush as they were, but only those two:
  // the font and other painter state are not restored.
  explicit TCanvasKeeper(QPainter& ACanvas) : FCanvas(ACanvas), FPen(ACanvas.pen()), FBrush(ACanvas.brush()) {}
  ~TCanvasKeeper()
  {
    FCanvas.setPen(FPen);
    FCanvas.setBrush(FBrush);
  }

private:
  QPainter& FCanvas;
  QPen FPen;
  QBrush FBrush;
};

// A line that leaves out its end point, as the margin's strokes are measured.
void LineTo(QPainter& ACanvas, int X1, int Y1, int X2, int Y2)
{
  // A zero-length segment draws nothing. For an axis-aligned segment the end is pulled one pixel
  // toward the start, so LineTo(0,5,10,5) covers x 0 to 9. A diagonal segment is drawn with its
  // end point included.
  if (X1 == X2 && Y1 == Y2)
    return;
  if (Y1 == Y2)
    ACanvas.drawLine(X1, Y1, X2 > X1 ? X2 - 1 : X2 + 1, Y2);
  else if (X1 == X2)
    ACanvas.drawLine(X1, Y1, X2, Y2 > Y1 ? Y2 - 1 : Y2 + 1);
  else
    ACanvas.drawLine(X1, Y1, X2, Y2);
}

} // namespace

// Builds the bookmark images once; after that, each call returns at once. With scaling on, pixels
// per inch are 96 times the device pixel ratio, rounded: a ratio of 1.25 gives 120.5, which
// truncates to 120.
void TCustomVelloc::CreateBookmarkImages()
{
  if (FImagesBookmark)
    return;
  const qreal LRatio = devicePixelRatioF();
  const int32_t LPixelsPerInch = FLeftMargin->Bookmarks()->Scaled() ? int32_t(96 * LRatio + 0.5) : 96;
  // qobject_cast yields null when the images are unset or not a TImageList, and then the built-in
  // strip is made. The name carries the list's address in hex, so every editor using the same list
  // asks for the same name.
  if (const auto* LList = qobject_cast<const TImageList*>(FLeftMargin->Bookmarks()->Images()))
  {
    // Editors that show one list share its strip; another list gets its own.
    const QString LName = QStringLiteral("VELLOCIMAGELIST%1").arg(quintptr(LList), 0, 16);
    FImagesBookmark = std::make_unique<TVellocInternalImage>(LList, LName, LPixelsPerInch);
  }
  else
    FImagesBookmark =
        std::make_unique<TVellocInternalImage>(this, QStringLiteral("VELLOCBOOKMARKIMAGES"), 14, LPixelsPerInch);
  // The ratio is applied only when the resolution differs from 96, so unscaled images and a ratio
  // of 1 keep the image's own ratio.
  if (LPixelsPerInch != 96)
    FImagesBookmark->SetDevicePixelRatio(LRatio);
}

// Keeps the collapsed ranges only while folding is in use and something is collapsed. In every
// other case the backup is cleared, so a stale one is never carried over.
void TCustomVelloc::BackupCollapsedRanges()
{
  if (!FSimpleMode && FCodeFolding->Visible() && FCodeFoldings.AnyCollapsed)
    FCodeFoldings.CollapsedBackup = CollapsedFromLines();
  else
    FCodeFoldings.CollapsedBackup.clear();
}

// ALastRow is the last row that has text, and ALastMarginRow can reach past it to the bottom of
// the view. The layers paint in order (background, numbers, marks panel, border, indicators,
// bookmarks and marks, line state, panel events), so each one draws over the ones before it.
void TCustomVelloc::PaintLeftMargin(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow,
                                    int32_t ALastMarginRow)
{
  QPainter& LCanvas = *FPaintHelper->Handle();
  const TCanvasKeeper LKeeper(LCanvas);
  const int32_t LLineHeight = LineHeight();
  const int32_t LRulerHeight = PaintRulerHeight();
  const bool LFocused = hasFocus();
  // The text position is zero-based. Adding one makes it comparable with the one-based lines that
  // GetViewTextLineNumber returns, which are indexed into FLines as line - 1.
  const int32_t LCaretLine = FPosition.Text.Line + 1;
  const bool LMultiCarets = FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty();
  // With TopLine 10, row 12, a line height of 16 and a ruler of 20, the row starts at
  // (12-10)*16+20 = 52.
  const auto RowTop = [&](int32_t ARow) { return (ARow - FLineNumbers.TopLine) * LLineHeight + LRulerHeight; };
  // With several carets, any line that holds one counts as a caret line. Otherwise only the main
  // caret's line counts.
  const auto IsCaretLine = [&](int32_t ALine)
  { return LMultiCarets ? IsMultiEditCaretFound(ALine) : ALine == LCaretLine; };
  TVellocLeftMarginLineNumbers* LNumbers = FLeftMargin->LineNumbers();
  const TVellocLeftMarginLineNumberOptions LNumberOptions = LNumbers->Options();

  // The whole margin is filled first, and rows, panels and bars draw over this fill.
  FPaintHelper->SetBackgroundColor(FColors->LeftMarginBackground());
  FPaint.BrushColor = FColors->LeftMarginBackground();
  FillPaintRect(ARect, FColors->LeftMarginBackground());

  // Line numbers, in their own font. The rows are mapped first, since a
  // mapping may lay out text, which must be measured in the text font.
  const int32_t LLastNumberRow =
      LNumberOptions.Contains(TVellocLeftMarginLineNumberOption::lnoAfterLastLine) ? ALastMarginRow : ALastRow;
  // Row mapping happens here, while the text font is still selected.
  std::vector<int32_t> LRowLines;
  for (int32_t LRow = AFirstRow; LRow <= LLastNumberRow; ++LRow)
    LRowLines.push_back(GetViewTextLineNumber(LRow));
  {
    // Its destructor puts the text font back and forgets the canvas state, even when number
    // painting throws. Text painted later therefore starts from the text font again.
    struct TFontRestore
    {
      TCustomVelloc* FControl;
      ~TFontRestore()
      {
        FControl->FPaintHelper->SetBaseFont(FControl->FFonts->Text());
        FControl->ForgetPaintCanvasState();
      }
    } LFontRestore{this};
    FPaintHelper->SetBaseFont(FFonts->LineNumbers());
    ForgetPaintCanvasState();
    // The numbers are no characters of a text line and take no line layout.
    FPaint.DrawChar = -1;
    // When the helper's fonts have been released there is no current font, and the widget's font
    // measures the numbers instead.
    const QFontMetrics LMetrics(FPaintHelper->CurrentFont() ? *FPaintHelper->CurrentFont() : font());

    // The right edge for numbers leaves room for the line-state bar plus one pixel. It moves two
    // more pixels left when no folding column is shown.
    int32_t LRight = ARect.Left + FLeftMargin->Width() - FLeftMargin->LineState()->Width() - 1;
    if (FSimpleMode || !FCodeFolding->Visible())
      LRight -= 2;
    const bool LCompare = LNumberOptions.Contains(TVellocLeftMarginLineNumberOption::lnoCompareMode);
    const bool LWrap = FWordWrap->Active();
    int32_t LPreviousLine = -1;
    int32_t LBottom = ARect.Top;
    for (int32_t LRow = AFirstRow; LRow <= LLastNumberRow; ++LRow)
    {
      const int32_t LLine = LRowLines[size_t(LRow - AFirstRow)];
      // In compare mode, a row whose flags mark an empty line is a placeholder and gets no number.
      // The flags are looked up by the row index minus one, not by the mapped line.
      const bool LPlaceholder = LCompare && LRow - 1 >= 0 && LRow - 1 < FLines->Count() &&
                                FLines->GetFlags(LRow - 1).Contains(TVellocStringFlag::sfEmptyLine);
      const int32_t LTop = RowTop(LRow);
      const TVellocPaintRect LRowRect{ARect.Left, LTop, ARect.Right, LTop + LLineHeight};
      LBottom = LRowRect.Bottom;
      const bool LCaretRow = IsCaretLine(LLine);

      FPaintHelper->SetBackgroundColor(FColors->LeftMarginBackground());
      FPaint.BrushColor = FColors->LeftMarginBackground();
      // For a single caret, only the background colours are switched here, for the number's
      // drawing to use. The cell itself is filled only when several carets are active.
      if (LCaretRow && FActiveLine->Visible() && FColors->LeftMarginActiveLineBackground() != clNone)
      {
        const TColor LColor =
            LFocused ? FColors->LeftMarginActiveLineBackground() : FColors->LeftMarginActiveLineBackgroundUnfocused();
        FPaintHelper->SetBackgroundColor(LColor);
        FPaint.BrushColor = LColor;
        if (LMultiCarets)
          FillPaintRect(LRowRect, LColor);
      }
      else if (const TColor LColor = GetMarkBackgroundColor(LLine); LColor != clNone)
      {
        FPaintHelper->SetBackgroundColor(LColor);
        FPaint.BrushColor = LColor;
        FillPaintRect(LRowRect, LColor);
      }

      // On the main caret's line, the number colour depends on focus. Focused, it takes the active
      // line-number colour if one is set, else the active-line foreground. Unfocused, it takes the
      // unfocused foreground.
      const bool LSingleCaretLine = !LMultiCarets && LLine == LCaretLine;
      if (LSingleCaretLine && FActiveLine->Visible() && FColors->ActiveLineForeground() != clNone)
      {
        if (!LFocused)
          FPaintHelper->SetForegroundColor(FColors->ActiveLineForegroundUnfocused());
        else
          FPaintHelper->SetForegroundColor(FColors->LeftMarginActiveLineNumber() != clNone
                                               ? FColors->LeftMarginActiveLineNumber()
                                               : FColors->ActiveLineForeground());
      }
      else if (LSingleCaretLine && FColors->LeftMarginActiveLineNumber() != clNone)
        FPaintHelper->SetForegroundColor(FColors->LeftMarginActiveLineNumber());
      else
        FPaintHelper->SetForegroundColor(FColors->LeftMarginLineNumbers());

      // With word wrap, only the first row of a line gets a number: rows mapping to 7, 7, 8 show
      // numbers on the first and third. Without wrap, every row except a placeholder gets one.
      const bool LFormat = LNumbers->Visible() && (LWrap ? LLine != LPreviousLine : !LPlaceholder);
      LPreviousLine = LLine;
      QString LText;
      if (LFormat)
      {
        LText = FLeftMargin->FormatLineNumber(LLine);
        if (LNumberOptions.Contains(TVellocLeftMarginLineNumberOption::lnoIntens) && !LSingleCaretLine &&
            LLine != LNumbers->StartFrom() && !LText.isEmpty() && LText.back() != QLatin1Char('0'))
        {
          // A tick stands for the number: long at every fifth line.
          const QPen LPen = LCanvas.pen();
          LCanvas.setPen(ColorToQColor(FColors->LeftMarginLineNumberLine()));
          // H is half a margin character. The long tick runs from LRight-2H to LRight-H, and the
          // dot sits one pixel left of LRight-H.
          const int32_t H = FLeftMarginCharWidth / 2;
          const int32_t X1 = LRight - H;
          const int32_t Y = LTop + LLineHeight / 2;
          if (LLine % 5 == 0)
            LineTo(LCanvas, X1 - H, Y, X1, Y);
          else
            LCanvas.drawPoint(X1 - 1, Y);
          LCanvas.setPen(LPen);
          continue;
        }
        if (LCompare)
        {
          const int32_t LOffset = size_t(LRow) < FCompareLineNumberOffsetCache.size() && LRow >= 0
                                      ? FCompareLineNumberOffsetCache[size_t(LRow)]
                                      : 0;
          LText = FLeftMargin->FormatLineNumber(LLine - LOffset);
        }
      }
      // Hidden numbers and placeholders still go through DrawPaintText, with empty text and the
      // row's rectangle.
      if (!LNumbers->Visible() || LPlaceholder)
        LText.clear();
      // The number ends one pixel left of LRight and is centred vertically: a line height of 18
      // and a font height of 14 put its top 2 pixels down.
      const int32_t LTextWidth = LMetrics.horizontalAdvance(LText);
      DrawPaintText(LRight - LTextWidth - 1, LTop + (LLineHeight - LMetrics.height()) / 2, LText, LRowRect, true,
                    false);
    }
    // Fills from the bottom of the last numbered row to the bottom of the rectangle. When no row
    // was drawn, LBottom is still ARect.Top and the whole rectangle is filled.
    FPaintHelper->SetBackgroundColor(FColors->LeftMarginBackground());
    FillPaintRect(TVellocPaintRect{ARect.Left, std::max(LBottom, ARect.Top), ARect.Right, ARect.Bottom},
                  FColors->LeftMarginBackground());
  }

  // Marks panel.
  TVellocLeftMarginMarksPanel* LPanel = FLeftMargin->MarksPanel();
  // The panel spans from under the ruler to the bottom of the client area, at the panel's own
  // width.
  const TVellocPaintRect LPanelRect{ARect.Left, LRulerHeight, ARect.Left + LPanel->Width(), ClientHeight()};
  if (LPanel->Visible())
  {
    if (FColors->LeftMarginBookmarkPanelBackground() != clNone)
      FillPaintRect(LPanelRect, FColors->LeftMarginBookmarkPanelBackground());
    for (int32_t LRow = AFirstRow; LRow <= ALastRow; ++LRow)
    {
      const int32_t LLine = GetViewTextLineNumber(LRow);
      const int32_t LTop = RowTop(LRow);
      const TVellocPaintRect LCell{LPanelRect.Left, LTop, LPanelRect.Right, LTop + LLineHeight};
      // Cells follow the same caret rule as the numbers, except that a multi-caret line is
      // highlighted whatever the active-line settings are.
      if ((LLine == LCaretLine && FActiveLine->Visible() && FColors->LeftMarginActiveLineBackground() != clNone &&
           !LMultiCarets) ||
          (LMultiCarets && IsMultiEditCaretFound(LLine)))
        FillPaintRect(LCell, LFocused ? FColors->LeftMarginActiveLineBackground()
                                      : FColors->LeftMarginActiveLineBackgroundUnfocused());
      else if (const TColor LColor = GetMarkBackgroundColor(LLine); LColor != clNone)
        FillPaintRect(LCell, LColor);
    }
    // The before-paint event fires after the panel background and cells are filled, and covers
    // rows up to ALastMarginRow.
    if (FEvents.OnBeforeMarkPanelPaint)
      FEvents.OnBeforeMarkPanelPaint(this, &LCanvas, LPanelRect.ToQRect(), AFirstRow, ALastMarginRow);
  }

  // Border.
  if (FLeftMargin->Border()->Style() != TVellocLeftMarginBorderStyle::mbsNone)
  {
    // X is the margin's right edge, and the border is drawn only when the rectangle reaches to
    // within two pixels of it. In middle style, the border colour goes at X-2 and the background
    // colour at X-1. The other styles put the border colour at X-1.
    const int32_t X = ARect.Left + FLeftMargin->Width();
    if (ARect.Right >= X - 2)
    {
      LCanvas.setPen(QPen(ColorToQColor(FColors->LeftMarginBorder()), 1));
      if (FLeftMargin->Border()->Style() == TVellocLeftMarginBorderStyle::mbsMiddle)
      {
        LineTo(LCanvas, X - 2, ARect.Top, X - 2, ARect.Bottom);
        LCanvas.setPen(QPen(ColorToQColor(FColors->LeftMarginBackground()), 1));
      }
      LineTo(LCanvas, X - 1, ARect.Top, X - 1, ARect.Bottom);
    }
  }

  // Active-line indicator.
  if (FActiveLine->Visible() && FActiveLine->Indicator()->Visible())
    FActiveLine->Indicator()->Draw(LCanvas, ARect.Left + FActiveLine->Indicator()->Left(), RowTop(FViewPosition.Row),
                                   LLineHeight);

  // The decorations below are skipped while the colours are in design state.
  if (!FColors->InDesign())
  {
    // Word-wrap indicators on the continuation rows of wrapped lines.
    if (FWordWrap->Active() && FWordWrap->Indicator()->Visible())
    {
      // The indicator bitmap is made on every paint, from the current colours.
      FWordWrap->CreateIndicatorBitmap(FColors->WordWrapIndicatorArrow(), FColors->WordWrapIndicatorLines());
      int32_t LPrevious = AFirstRow > 1 ? GetViewTextLineNumber(AFirstRow - 1) : -1;
      for (int32_t LRow = AFirstRow; LRow <= ALastMarginRow; ++LRow)
      {
        const int32_t LLine = GetViewTextLineNumber(LRow);
        if (LLine == LPrevious)
          FWordWrap->Indicator()->Draw(LCanvas, ARect.Left + FWordWrap->Indicator()->Left(), RowTop(LRow), LLineHeight);
        LPrevious = LLine;
      }
    }

    // Bookmarks, then marks shifted right past the bookmarks of their line.
    if (FLeftMargin->Bookmarks()->Visible() && (FBookmarkList->Count() > 0 || FMarkList->Count() > 0) &&
        ALastMarginRow >= AFirstRow)
    {
      // Mark images are drawn only from a TImageList; with any other list, marks are skipped and
      // bookmarks still drawn.
      const auto* LMarkImages = qobject_cast<const TImageList*>(FLeftMargin->Marks()->Images());
      const bool LMarksVisible = FLeftMargin->Marks()->Visible();
      for (int32_t LRow = AFirstRow; LRow <= ALastMarginRow; ++LRow)
      {
        const int32_t LLine = GetViewTextLineNumber(LRow);
        // The line is mapped back to a view row, so on a wrapped line, whose rows all share one
        // line, the images are placed at the row GetViewLineNumber gives for it.
        const int32_t LTop = RowTop(GetViewLineNumber(LLine));
        int32_t LOffset = 0;
        // Every visible bookmark on the line is drawn at the same x and adds one overlapping
        // offset. Two bookmarks with an offset of 4 push the line's marks 8 pixels right.
        for (int32_t i = FBookmarkList->Count() - 1; i >= 0; --i)
        {
          const TVellocMark* LBookmark = FBookmarkList->Items(i);
          if (LBookmark->Line() + 1 != LLine || !LBookmark->Visible())
            continue;
          // The image strip is made only when a bookmark is actually drawn.
          CreateBookmarkImages();
          FImagesBookmark->Draw(LCanvas, LBookmark->ImageIndex(), ARect.Left + FLeftMargin->Bookmarks()->LeftMargin(),
                                LTop, LLineHeight, clFuchsia);
          LOffset += FLeftMargin->Marks()->OverlappingOffset();
        }
        if (!LMarkImages || !LMarksVisible)
          continue;
        for (int32_t i = FMarkList->Count() - 1; i >= 0; --i)
        {
          const TVellocMark* LMark = FMarkList->Items(i);
          // A mark is drawn only when its image index lies inside the mark list.
          if (LMark->Line() + 1 != LLine || !LMark->Visible() || LMark->ImageIndex() < 0 ||
              LMark->ImageIndex() >= LMarkImages->Count())
            continue;
          const int32_t LImageHeight = LMarkImages->Height();
          // An image shorter than the line is centred: a line of 18 and an image of 12 give 9-6 =
          // 3. A taller image starts at the row top.
          const int32_t Y = LTop + (LImageHeight < LLineHeight ? LLineHeight / 2 - LImageHeight / 2 : 0);
          LCanvas.drawPixmap(ARect.Left + FLeftMargin->Marks()->LeftMargin() + LOffset, Y,
                             LMarkImages->Icon(LMark->ImageIndex()).pixmap(LMarkImages->Width(), LImageHeight));
        }
      }
    }

    // The sync-edit activator: the selected block can start a synchronized edit.
    if (!ReadOnly() && FSyncEdit->Active() && !FSyncEdit->Visible() && FSyncEdit->Activator()->Visible() &&
        SelectionAvailable())
      FSyncEdit->Activator()->Draw(LCanvas, ARect.Left + FActiveLine->Indicator()->Left(),
                                   RowTop(TextToViewPosition(SelectionEndPosition()).Row), LLineHeight);

    // Line-state bar.
    TVellocLeftMarginLineState* LState = FLeftMargin->LineState();
    // Right alignment puts the bar against the rectangle's right edge, ending one pixel inside it.
    // Left alignment places it at the configured offset from the left.
    if (LState->Visible())
    {
      int32_t LLeft;
      int32_t LRight;
      if (LState->Align() == TVellocLeftMarginLineStateAlign::lsRight)
      {
        LLeft = ARect.Right - LState->Width() - 1;
        LRight = ARect.Right - 1;
      }
      else
      {
        LLeft = ARect.Left + LState->Offset();
        LRight = LLeft + LState->Width();
      }
      for (int32_t LRow = AFirstRow; LRow <= ALastRow; ++LRow)
      {
        const int32_t LLine = GetViewTextLineNumber(LRow);
        // Lines outside FLines, such as rows past the end of the text, are skipped.
        if (LLine - 1 < 0 || LLine - 1 >= FLines->Count())
          continue;
        const TVellocLineState LLineState = FLines->GetLineState(LLine - 1);
        // Lines with no state are left alone. With ShowOnlyModified, only modified lines get a
        // bar.
        if (LLineState == TVellocLineState::lsNone ||
            (LState->ShowOnlyModified() && LLineState != TVellocLineState::lsModified))
          continue;
        const int32_t LTop = RowTop(LRow);
        FillPaintRect(TVellocPaintRect{LLeft, LTop, LRight, LTop + LLineHeight},
                      LLineState == TVellocLineState::lsModified ? FColors->LeftMarginLineStateModified()
                                                                 : FColors->LeftMarginLineStateNormal());
      }
    }
  }

  // Mark-panel events.
  if (LPanel->Visible())
  {
    // Each row gets its own event. When folding is off or the editor is in simple mode, the row
    // number itself is passed as the line.
    if (FEvents.OnMarkPanelLinePaint)
      for (int32_t LRow = AFirstRow; LRow <= ALastMarginRow; ++LRow)
      {
        const int32_t LLine = FSimpleMode || !FCodeFolding->Visible() ? LRow : GetViewTextLineNumber(LRow);
        const int32_t LTop = RowTop(LRow);
        FEvents.OnMarkPanelLinePaint(this, &LCanvas, QRect(LPanelRect.Left, LTop, LPanel->Width(), LLineHeight), LLine);
      }
    // The after-paint event covers the panel from under the ruler down to the bottom of ARect.
    if (FEvents.OnAfterMarkPanelPaint)
      FEvents.OnAfterMarkPanelPaint(this, &LCanvas,
                                    QRect(LPanelRect.Left, LRulerHeight, LPanel->Width(), ARect.Bottom - LRulerHeight),
                                    AFirstRow, ALastMarginRow);
  }
}

namespace
{

// A fold mark in the row's narrowed cell [ALeft, ARight): the pen and brush
// carry the folding-line colour.
void PaintFoldMark(QPainter& ACanvas, TVellocCodeFoldingMarkStyle AStyle, const TVellocCodeFoldingOptions& AOptions,
                   bool ACollapsed, bool AEndMark, int32_t ALeft, int32_t ARight, int32_t ARowTop, int32_t ALineHeight,
                   int32_t AFoldingWidth, TColor ABackground)
{
  // The mark is a square as wide as the narrowed cell, centred in the row and nudged down one
  // pixel. With ALeft 2, ARight 11 and a line height of 16, the size is 9, W is 8, LTop is
  // rowTop+4 and LBottom is LTop+8.
  const int32_t LSize = ARight - ALeft;
  const int32_t LLeft = ALeft;
  const int32_t LRight = ARight - 1;
  const int32_t LTop = ARowTop + (ALineHeight - LSize) / 2 + 1;
  const int32_t LBottom = LTop + LSize - 1;
  const int32_t W = LRight - LLeft;
  const int32_t LMiddleY = LTop + (LBottom - LTop) / 2;
  const int32_t LMiddleX = ALeft + (ARight - ALeft) / 2;
  // A is 1 for an even folding width and 0 for an odd one, and it trims the right end of the
  // chevrons and triangles.
  const int32_t A = (AFoldingWidth + 1) % 2;
  // The pen colour is saved so the square's frame can be drawn without a pen and the pen set back
  // afterwards.
  const QColor LColor = ACanvas.pen().color();
  switch (AStyle)
  {
  case TVellocCodeFoldingMarkStyle::msSquare:
  case TVellocCodeFoldingMarkStyle::msCircle:
    if (AStyle == TVellocCodeFoldingMarkStyle::msSquare)
    {
      // The frame is four one-pixel rectangles filled in the brush colour, which the caller sets
      // to the folding-line colour.
      ACanvas.setPen(Qt::NoPen);
      ACanvas.setBrush(ACanvas.brush().color());
      const QColor LFrame = ACanvas.brush().color();
      ACanvas.fillRect(QRect(LLeft, LTop, W, 1), LFrame);
      ACanvas.fillRect(QRect(LLeft, LBottom - 1, W, 1), LFrame);
      ACanvas.fillRect(QRect(LLeft, LTop, 1, LBottom - LTop), LFrame);
      ACanvas.fillRect(QRect(LRight - 1, LTop, 1, LBottom - LTop), LFrame);
      ACanvas.setPen(LColor);
    }
    else
    {
      // The circle's inside is filled with the column background, and then the caller's brush is
      // put back.
      const QBrush LBrush = ACanvas.brush();
      ACanvas.setBrush(ColorToQColor(ABackground));
      ACanvas.drawEllipse(QRect(LLeft, LTop, W - 1, LBottom - LTop - 1));
      ACanvas.setBrush(LBrush);
    }
    // The minus sign is inset by a quarter of the width on each side. A collapsed range adds the
    // vertical stroke, which makes a plus.
    LineTo(ACanvas, LLeft + W / 4, LMiddleY, LRight - W / 4, LMiddleY);
    if (ACollapsed)
      LineTo(ACanvas, LMiddleX, LTop + W / 4, LMiddleX, LBottom - W / 4);
    // With end marks on, an end mark gains two strokes meeting above it at the row's top middle.
    // An expanded start mark gains two strokes meeting at the row's bottom middle.
    if (AOptions.Contains(TVellocCodeFoldingOption::cfoShowCollapseMarkAtTheEnd))
    {
      if (AEndMark)
      {
        ACanvas.drawLine(LLeft, LTop, LLeft + W / 2, ARowTop);
        ACanvas.drawLine(LLeft + W / 2, ARowTop, LRight - A, LTop);
      }
      else if (!ACollapsed)
      {
        ACanvas.drawLine(LLeft, LBottom - 1, LLeft + W / 2, ARowTop + ALineHeight);
        ACanvas.drawLine(LLeft + W / 2, ARowTop + ALineHeight, LRight - A, LBottom - 1);
      }
    }
    break;
  case TVellocCodeFoldingMarkStyle::msTriangle:
  {
    // A collapsed triangle points right, an expanded start points down, and an end mark points up.
    QPolygon LPoints;
    if (ACollapsed)
      LPoints << QPoint(LLeft, LTop) << QPoint(LLeft, LBottom - 1) << QPoint(LRight - A, LTop + (LBottom - LTop) / 2);
    else if (!AEndMark)
      LPoints << QPoint(LLeft, LTop + 1) << QPoint(LRight - A, LTop + 1) << QPoint(LLeft + W / 2, LBottom - 1);
    else
      LPoints << QPoint(LLeft, LBottom - 1) << QPoint(LRight - A, LBottom - 1) << QPoint(LLeft + W / 2, LTop + 1);
    ACanvas.drawPolygon(LPoints);
    break;
  }
  }
}

} // namespace

// Paints each row's background, then either a fold mark, or the tree line and the corner where a
// range ends.
void TCustomVelloc::PaintCodeFoldingColumn(const TVellocPaintRect& ARect, int32_t AFirstRow, int32_t ALastRow)
{
  QPainter& LCanvas = *FPaintHelper->Handle();
  const TCanvasKeeper LKeeper(LCanvas);
  const int32_t LLineHeight = LineHeight();
  const int32_t LRulerHeight = PaintRulerHeight();
  const bool LFocused = hasFocus();
  const int32_t LCaretLine = FPosition.Text.Line + 1;
  const bool LMultiCarets = FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty();
  const TVellocCodeFoldingOptions LOptions = FCodeFolding->Options();

  FillPaintRect(ARect, FColors->CodeFoldingBackground());

  // The range of the caret, whose lines are drawn highlighted.
  TVellocCodeFoldingRange* LHighlighted = nullptr;
  const auto& LFromLine = FCodeFoldings.RangeFromLine;
  if (LOptions.Contains(TVellocCodeFoldingOption::cfoHighlightFoldingLine) && !LFromLine.empty())
    for (int32_t i = std::min(LCaretLine, int32_t(LFromLine.size()) - 1); i >= 1 && !LHighlighted; --i)
      LHighlighted = LFromLine[size_t(i)];

  // Lines outside the table map to no range.
  const auto RangeAt = [](const std::vector<TVellocCodeFoldingRange*>& AList, int32_t ALine)
  { return ALine >= 0 && size_t(ALine) < AList.size() ? AList[size_t(ALine)] : nullptr; };

  for (int32_t LRow = AFirstRow; LRow <= ALastRow; ++LRow)
  {
    const int32_t LLine = GetViewTextLineNumber(LRow);
    const int32_t LTop = (LRow - FLineNumbers.TopLine) * LLineHeight + LRulerHeight;
    const TVellocPaintRect LRowRect{ARect.Left, LTop, ARect.Right, LTop + LLineHeight};
    const bool LCaretRow = LMultiCarets ? IsMultiEditCaretFound(LLine) : LLine == LCaretLine;
    if (LCaretRow && FActiveLine->Visible() && FColors->CodeFoldingActiveLineBackground() != clNone)
      FillPaintRect(LRowRect, LFocused ? FColors->CodeFoldingActiveLineBackground()
                                       : FColors->CodeFoldingActiveLineBackgroundUnfocused());
    else if (const TColor LColor = GetMarkBackgroundColor(LLine); LColor != clNone)
      FillPaintRect(LRowRect, LColor);

    // Rows within the highlighted range's lines draw in the highlight colour, and all other rows
    // in the plain folding-line colour.
    const TColor LLineColor = LHighlighted && LLine >= LHighlighted->FromLine() && LLine <= LHighlighted->ToLine()
                                  ? FColors->CodeFoldingFoldingLineHighlight()
                                  : FColors->CodeFoldingFoldingLine();
    LCanvas.setPen(QPen(ColorToQColor(LLineColor), 1));
    LCanvas.setBrush(ColorToQColor(LLineColor));

    int32_t LLeft = LRowRect.Left;
    int32_t LRight = LRowRect.Right;
    // Padding narrows the cell by the same amount on both sides.
    if (FCodeFolding->Padding() > 0)
    {
      LLeft += FCodeFolding->Padding();
      LRight -= FCodeFolding->Padding();
    }
    const int32_t LMiddleX = LLeft + (LRight - LLeft) / 2;
    // A line that starts a collapsible range gets a start mark and nothing else. The tree line and
    // ending corners are drawn only on other lines.
    if (TVellocCodeFoldingRange* LRange = CodeFoldingCollapsableFoldRangeForLine(LLine))
      PaintFoldMark(LCanvas, FCodeFolding->MarkStyle(), LOptions, LRange->Collapsed(), false, LLeft, LRight, LTop,
                    LLineHeight, FCodeFolding->Width(), FColors->CodeFoldingBackground());
    else if (LOptions.Contains(TVellocCodeFoldingOption::cfoShowTreeLine))
    {
      TVellocCodeFoldingRange* LEnding = RangeAt(FCodeFoldings.RangeToLine, LLine);
      const bool LAtTheEnd = LOptions.Contains(TVellocCodeFoldingOption::cfoShowCollapseMarkAtTheEnd);
      // Built again first when a rescan changed ranges since.
      const std::vector<bool>& LTreeLine = CodeFoldingTreeLine();
      // The tree-line table marks the lines that sit inside a range, and lines outside the table
      // count as outside.
      const bool LInside = LLine >= 0 && size_t(LLine) < LTreeLine.size() && LTreeLine[size_t(LLine)];
      // The vertical line is left out where an end mark will be drawn on this row.
      if (LInside && !(LEnding && LAtTheEnd))
        LineTo(LCanvas, LMiddleX - 1, LTop, LMiddleX - 1, LTop + LLineHeight);
      if (LEnding)
      {
        if (LAtTheEnd)
          PaintFoldMark(LCanvas, FCodeFolding->MarkStyle(), LOptions, LEnding->Collapsed(), true, LLeft, LRight, LTop,
                        LLineHeight, FCodeFolding->Width(), FColors->CodeFoldingBackground());
        else
        {
          // Without end marks, a range's last line gets an L: down from the row top to 4 pixels
          // above its bottom, then right to the cell edge. A top of 32 and a height of 16 put the
          // corner at 44.
          const int32_t LCornerY = LTop + LLineHeight - 4;
          LineTo(LCanvas, LMiddleX - 1, LTop, LMiddleX - 1, LCornerY);
          LineTo(LCanvas, LMiddleX - 1, LCornerY, LRight - 1, LCornerY);
        }
      }
    }
  }
}

// Draws the indent guides of open ranges over the text, one per row. Each guide sits at the
// indentation column of its range's closing line and is solid, or dashed with a phase that
// continues across rows.
void TCustomVelloc::PaintGuideLines(int32_t AFirstRow, int32_t ALastRow)
{
  QPainter& LCanvas = *FPaintHelper->Handle();
  const TCanvasKeeper LKeeper(LCanvas);
  TVellocCodeFoldingGuideLines* LGuides = FCodeFolding->GuideLines();
  const TVellocCodeFoldingGuideLineOptions LOptions = LGuides->Options();
  const int32_t LLineHeight = LineHeight();
  const int32_t LCharWidth = FPaintHelper->CharWidth();
  const int32_t LCaretLine = FPosition.Text.Line + 1;
  const auto& LFromLine = FCodeFoldings.RangeFromLine;
  const auto& LToLine = FCodeFoldings.RangeToLine;
  const auto Contains = [](const TVellocCodeFoldingRange* ARange, int32_t ALine)
  { return ARange && ARange->FromLine() <= ALine && ALine <= ARange->ToLine(); };
  const auto Open = [](const TVellocCodeFoldingRange* ARange)
  { return !ARange->Collapsed() && !ARange->ParentCollapsed(); };

  // The indent level of the innermost range around the caret.
  int32_t LActiveLevel = 0;
  // Walks back from the caret line. On each line it tries the range starting there, then the range
  // ending there, and the first one that contains the caret sets the level. While the scroll bar
  // is dragged the level stays 0, so no guide is highlighted.
  if (!FScroll->Dragging() && LCaretLine < int32_t(LFromLine.size()))
    for (int32_t i = LCaretLine; i >= 1; --i)
    {
      TVellocCodeFoldingRange* LRange = LFromLine[size_t(i)];
      if (!Contains(LRange, LCaretLine))
        LRange = size_t(i) < LToLine.size() ? LToLine[size_t(i)] : nullptr;
      if (Contains(LRange, LCaretLine))
      {
        LActiveLevel = LRange->IndentLevel();
        break;
      }
    }

  std::vector<int32_t> LRowLines;
  for (int32_t LRow = AFirstRow; LRow <= ALastRow; ++LRow)
    LRowLines.push_back(GetViewTextLineNumber(LRow));
  // With no rows or no range list there is nothing to draw.
  if (LRowLines.empty() || !FCodeFoldings.AllRanges)
    return;
  const int32_t LFirstLine = LRowLines.front();
  const int32_t LLastLine = LRowLines.back();
  std::vector<TVellocCodeFoldingRange*> LCandidates;
  for (int32_t i = 0; i < FCodeFoldings.AllRanges->AllCount(); ++i)
  {
    TVellocCodeFoldingRange* LRange = FCodeFoldings.AllRanges->GetItem(i);
    // Candidates overlap the visible lines and are open, meaning neither they nor a parent are
    // collapsed.
    if (!LRange || LRange->FromLine() > LLastLine || LRange->ToLine() < LFirstLine || !Open(LRange))
      continue;
    // The dashes start on the range's first row in the view: found from the
    // rows, not from what an earlier row drew, a row painted alone shows the
    // dashes a whole frame gives it.
    const auto LFirst = std::find_if(LRowLines.begin(), LRowLines.end(),
                                     [&](int32_t L) { return LRange->FromLine() < L && L < LRange->ToLine(); });
    if (LFirst != LRowLines.end())
    {
      // If the first row strictly inside the range is the fourth shown, with a line height of 16
      // and no ruler, the offset is 3*16 = 48.
      LRange->SetGuideLineOffset(PaintRulerHeight() + int32_t(LFirst - LRowLines.begin()) * LLineHeight);
      LCandidates.push_back(LRange);
    }
  }
  if (LCandidates.empty())
    return;

  // One-pixel dash columns, copied instead of drawn dash by dash.
  const int32_t LHeight = std::max(ClientHeight(), 1);
  // A solid style gets an empty image, because solid guides are drawn as lines. Dots are 1 pixel
  // on and 1 off, and dashes 3 on and 3 off, starting at y 1: a dash column lights rows 1 to 3, 7
  // to 9, and so on.
  const auto MakeDashes = [&](TVellocCodeFoldingGuideLineStyle AStyle, TColor AColor)
  {
    QImage LBitmap;
    if (AStyle == TVellocCodeFoldingGuideLineStyle::lsSolid)
      return LBitmap;
    LBitmap = QImage(1, LHeight, QImage::Format_ARGB32_Premultiplied);
    LBitmap.fill(Qt::transparent);
    const int32_t LOn = AStyle == TVellocCodeFoldingGuideLineStyle::lsDot ? 1 : 3;
    const QRgb LPixel = ColorToQColor(AColor).rgba();
    for (int32_t Y = 1; Y < LHeight; Y += 2 * LOn)
      for (int32_t i = 0; i < LOn && Y + i < LHeight; ++i)
        LBitmap.setPixel(0, Y + i, LPixel);
    return LBitmap;
  };
  const QImage LDashes = MakeDashes(LGuides->Style(), FColors->CodeFoldingIndent());
  const QImage LHighlightDashes = MakeDashes(LGuides->HighlightStyle(), FColors->CodeFoldingIndentHighlight());

  // The back buffer, read for guides that must not cross the text.
  const QImage* LBuffer = LCanvas.device() && LCanvas.device()->devType() == QInternal::Image
                              ? static_cast<const QImage*>(LCanvas.device())
                              : nullptr;
  const qreal LRatio = LBuffer ? LBuffer->devicePixelRatio() : 1;
  // The guide colours are known so that guide pixels already drawn are not mistaken for text.
  const QRgb LGuidePixel = ColorToQColor(FColors->CodeFoldingIndent()).rgba();
  const QRgb LHighlightGuidePixel = ColorToQColor(FColors->CodeFoldingIndentHighlight()).rgba();

  int32_t LTop = PaintRulerHeight();
  for (size_t r = 0; r < LRowLines.size(); ++r, LTop += LLineHeight)
  {
    const int32_t LLine = LRowLines[r];
    const int32_t LRow = AFirstRow + int32_t(r);
    for (TVellocCodeFoldingRange* LRange : LCandidates)
    {
      // Guides run only on rows strictly between the first and last line of a range, and a region
      // item can turn its guide off.
      if (!(LRange->FromLine() < LLine && LLine < LRange->ToLine()) || !Open(LRange) ||
          (LRange->RegionItem() && !LRange->RegionItem()->ShowGuideLine()))
        continue;
      // The guide stands at the indent of the range's closing line.
      int32_t LColumns = 0;
      // Leading blanks of the closing line are counted. A tab jumps to the next tab stop when
      // FLines->Columns() is set, and otherwise adds a full tab width. With a width of 4, " \t"
      // gives (1/4+1)*4 = 4 columns, or 1+4 = 5 without column mode.
      const QString LClosing = LRange->ToLine() - 1 >= 0 && LRange->ToLine() - 1 < FLines->Count()
                                   ? (*FLines)[LRange->ToLine() - 1]
                                   : QString();
      const int32_t LTabWidth = std::max(FTabs->Width(), 1);
      for (const QChar C : LClosing)
      {
        if (C == QLatin1Char(' ') || C == QChar(26))
          ++LColumns;
        else if (C == QLatin1Char('\t'))
          LColumns = FLines->Columns() ? (LColumns / LTabWidth + 1) * LTabWidth : LColumns + LTabWidth;
        else
          break;
      }
      // 8 columns at 7 pixels, a margin of 40 and a padding of 2 give X = 98, before scrolling.
      int32_t X = LColumns * LCharWidth + FLeftMarginWidth + LGuides->Padding();
      // Guides that would stand before the second text column are hidden.
      if (LOptions.Contains(TVellocCodeFoldingGuideLineOption::cfgHideAtFirstColumn) &&
          X < FLeftMarginWidth + LCharWidth)
        continue;
      if (LOptions.Contains(TVellocCodeFoldingGuideLineOption::cgfHideInActiveRow) && LRow == FViewPosition.Row)
        continue;
      if (LOptions.Contains(TVellocCodeFoldingGuideLineOption::cfgHideOverText) && LBuffer)
      {
        // Points are scaled by the buffer's pixel ratio, and a point outside the buffer yields no
        // value.
        const auto Pixel = [&](int32_t AX, int32_t AY) -> std::optional<QRgb>
        {
          const QPoint P(int(AX * LRatio), int(AY * LRatio));
          if (!LBuffer->rect().contains(P))
            return std::nullopt;
          return LBuffer->pixel(P);
        };
        bool LOverText = false;
        // A row outside a partial repaint still shows the guide of the last
        // frame: its pixels are no text.
        if (const std::optional<QRgb> LBackground = Pixel(X + 1, LTop))
          for (int32_t Y = LTop + 2; Y < LTop + LLineHeight; ++Y)
          {
            const std::optional<QRgb> LPixel = Pixel(X, Y);
            if (!LPixel)
              break;
            if (*LPixel != *LBackground && *LPixel != LGuidePixel && *LPixel != LHighlightGuidePixel)
            {
              LOverText = true;
              break;
            }
          }
        if (LOverText)
          continue;
      }
      // Scrolling moves the guide left, and a guide at or before the margin's edge is not drawn.
      X -= FScrollHelper.HorizontalPosition;
      if (X <= FLeftMarginWidth)
        continue;
      // Only ranges that contain the caret and sit at the active indent level are highlighted.
      const bool LHighlight = LOptions.Contains(TVellocCodeFoldingGuideLineOption::cfgHighlightIndentGuides) &&
                              LRange->IndentLevel() == LActiveLevel && Contains(LRange, LCaretLine);
      const TVellocCodeFoldingGuideLineStyle LStyle = LHighlight ? LGuides->HighlightStyle() : LGuides->Style();
      if (LStyle == TVellocCodeFoldingGuideLineStyle::lsSolid)
      {
        LCanvas.setPen(
            QPen(ColorToQColor(LHighlight ? FColors->CodeFoldingIndentHighlight() : FColors->CodeFoldingIndent()), 1));
        // Because LineTo leaves out its end point, the solid stroke covers LTop+1 through
        // LTop+LLineHeight.
        LineTo(LCanvas, X, LTop + 1, X, LTop + LLineHeight + 1);
      }
      else
      {
        const QImage& LBitmap = LHighlight ? LHighlightDashes : LDashes;
        // The slice starts at the row's distance from the range's guide offset, so dashes continue
        // without a break from row to row. An offset of 48 and a row top of 80 copy from y 32.
        // Past the end of the image nothing is copied.
        const int32_t LOffset = std::max(LTop - LRange->GuideLineOffset(), 0);
        const int32_t LCopyHeight = std::min(LLineHeight + 1, LBitmap.height() - LOffset);
        if (LCopyHeight > 0)
          LCanvas.drawImage(QRect(X, LTop, 1, LCopyHeight), LBitmap, QRect(0, LOffset, 1, LCopyHeight));
      }
    }
  }
}
