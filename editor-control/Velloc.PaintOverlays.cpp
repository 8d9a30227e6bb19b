/*
 * Paints what lies over or beside the text: the minimap's visible-rows indicator and shadow, the
 * scroll shadow, the search map column, the ruler, the right margin line and its dragged edge, the
 * mouse scrolling point and the sync-edit frames. Most painters take the canvas from FPaintHelper
 * and wrap their changes in TSavedCanvas, so the painter's state comes back when they return.
 * Shadows are made in two steps: BuildShadow fills per-column alpha tables and leaves a
 * zero-height image, and the first paint at a new height rebuilds that image through
 * FillShadowBitmap. Positions come from shared view state: FLineNumbers' top line and visible
 * count, FScrollHelper's horizontal position, FLeftMarginWidth and the character width.
 */
#include "Velloc.h"
#include "Velloc.Colors.h"
#include "Velloc.Fonts.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace
{

// The painter's pen, brush, font and modes come back also when a step fails.
struct TSavedCanvas
{
  // save() here is paired with restore() in the destructor, so every early return after a pen,
  // brush or opacity change still leaves the painter as it was found.
  explicit TSavedCanvas(QPainter* ACanvas) : FCanvas(ACanvas) { FCanvas->save(); }
  ~TSavedCanvas() { FCanvas->restore(); }
  // Copying is deleted so that one save is never restored twice.
  TSavedCanvas(const TSavedCanvas&) = delete;
  TSavedCanvas& operator=(const TSavedCanvas&) = delete;
  QPainter* FCanvas;
};

// A cosmetic pen of width 1 stays one device pixel wide whatever transform the painter has.
QPen SolidPen(TColor AColor)
{
  QPen LPen(ColorToQColor(AColor));
  LPen.setWidth(1);
  LPen.setCosmetic(true);
  return LPen;
}

// Rounds halves to even, as the search map places its marks.
int32_t RoundEven(double AValue)
{
  // std::nearbyint follows the current rounding mode, which by default sends halves to the even
  // neighbour: 2.5 gives 2 and 3.5 gives 4.
  return int32_t(std::nearbyint(AValue));
}

// The outline of a rectangle whose right and bottom edges lie outside it.
void FrameRect(QPainter& ACanvas, int32_t ALeft, int32_t ATop, int32_t ARight, int32_t ABottom)
{
  // Empty or inverted rectangles draw nothing. With a 1-pixel pen, drawRect covers width + 1
  // pixels, hence the - 1: Left 10 and Right 20 give width 9, and the outline covers x 10 to 19.
  if (ARight - ALeft < 1 || ABottom - ATop < 1)
    return;
  ACanvas.drawRect(QRect(ALeft, ATop, ARight - ALeft - 1, ABottom - ATop - 1));
}

} // namespace

void TCustomVelloc::RebuildShadowBitmap(TVellocShadowHelper& AHelper, int32_t AHeight)
{
  // An image of height 0 keeps no width: the tables give it.
  *AHelper.Bitmap = QImage();
  // Called whenever the cached image's height differs from the rect to paint. FillShadowBitmap
  // gets the full rect and both alpha tables, and callers test the result with isNull before
  // drawing.
  FillShadowBitmap(QRect(0, 0, int(AHelper.AlphaArray.size()), AHeight), *AHelper.Bitmap, AHelper.AlphaArray,
                   AHelper.AlphaByteArray, AHelper.Color);
}

void TCustomVelloc::BuildShadow(TVellocShadowHelper& AHelper, const TVellocShadow& AShadow, bool AMinimap)
{
  // The alpha and colour are copied into the helper, so the paint step reads them there.
  AHelper.BlendFunction.SourceConstantAlpha = AShadow.AlphaBlending();
  AHelper.Color = AShadow.Color();
  // A width below 1 becomes 1, so the tables are never empty and the divisions below never divide
  // by zero.
  const int32_t LWidth = std::max(AShadow.Width(), 1);
  if (!AHelper.Bitmap)
    AHelper.Bitmap = std::make_unique<QImage>();
  // Height 0, so that the next paint fills it for its own height.
  *AHelper.Bitmap = QImage(LWidth, 0, QImage::Format_ARGB32_Premultiplied);
  AHelper.AlphaArray.assign(size_t(LWidth), 0.0f);
  // The byte table is reallocated only when the width changes, because the loop below overwrites
  // every entry.
  if (LWidth != AHelper.AlphaByteArrayLength)
  {
    AHelper.AlphaByteArrayLength = LWidth;
    AHelper.AlphaByteArray.assign(size_t(LWidth), 0);
  }
  // Darkest next to the edge the shadow falls from: a right-aligned minimap's
  // shadow lies on its left.
  const bool LRising = AMinimap && FMinimap->Align() == TVellocMinimapAlign::maRight;
  for (int32_t x = 0; x < LWidth; ++x)
  {
    // Example for width 4: falling gives alphas 1, 0.75, 0.5 and 0.25; rising gives 0, 0.25, 0.5
    // and 0.75.
    const float LAlpha = LRising ? float(x) / float(LWidth) : float(LWidth - x) / float(LWidth);
    AHelper.AlphaArray[size_t(x)] = LAlpha;
    // The fourth power makes the fall-off steep: 0.75 becomes 0.316, which is byte 81, and 0.5
    // becomes 0.0625, which is byte 16. The min keeps 1.0 at 255.
    const double LByte = std::nearbyint(std::pow(double(LAlpha), 4.0) * 255.0);
    AHelper.AlphaByteArray[size_t(x)] = uint8_t(std::min(LByte, 255.0));
  }
}

// Tints the minimap rows that the text area shows, or with ioInvertBlending all other rows, and
// can frame the shown rows with ioShowBorder.
void TCustomVelloc::PaintMinimapIndicator(const TVellocPaintRect& ARect)
{
  QPainter* LCanvas = FPaintHelper->Handle();
  if (!LCanvas || ARect.Width() <= 0)
    return;
  std::unique_ptr<QImage>& LBitmap = FMinimapHelper.Indicator.Bitmap;
  if (!LBitmap)
    LBitmap = std::make_unique<QImage>();
  const int32_t LCharHeight = std::max(FMinimap->CharHeight(), 1);
  // The tint image is one minimap character row per visible text row: 30 visible rows at a minimap
  // char height of 2 make 60 pixels.
  const QSize LSize(ARect.Width(), std::max(FLineNumbers.VisibleCount, 0) * LCharHeight);
  // The image is reallocated only when its size changes. It is refilled on every paint, because
  // the colour may have changed since the last one.
  if (LBitmap->size() != LSize)
    *LBitmap = QImage(LSize, QImage::Format_ARGB32_Premultiplied);
  LBitmap->fill(ColorToQColor(FColors->MinimapVisibleRows()));
  FMinimapHelper.Indicator.BlendFunction.SourceConstantAlpha = FMinimap->Indicator()->AlphaBlending();

  const int32_t Y = (FLineNumbers.TopLine - FMinimap->TopLine()) * LCharHeight;
  const TVellocMinimapIndicatorOptions LOptions = FMinimap->Indicator()->Options();
  TSavedCanvas LSaved(LCanvas);
  // The indicator's alpha byte becomes the opacity: 128 draws at about half strength.
  LCanvas->setOpacity(FMinimapHelper.Indicator.BlendFunction.SourceConstantAlpha / 255.0);
  if (LOptions.Contains(TVellocMinimapIndicatorOption::ioInvertBlending))
  {
    // Everything but the visible rows is tinted.
    if (Y > 0)
      LCanvas->drawImage(QRect(ARect.Left, 0, ARect.Width(), Y), *LBitmap);
    // In inverted mode the same image is stretched over the band above Y and over the band from
    // the end of the shown rows down to the rect's height.
    const int32_t LBelow = Y + LBitmap->height();
    if (ARect.Height() > LBelow)
      LCanvas->drawImage(QRect(ARect.Left, LBelow, ARect.Width(), ARect.Height() - LBelow), *LBitmap);
  }
  else if (!LBitmap->isNull())
    LCanvas->drawImage(QPoint(ARect.Left, Y), *LBitmap);
  // The border below is drawn at full strength.
  LCanvas->setOpacity(1.0);

  if (LOptions.Contains(TVellocMinimapIndicatorOption::ioShowBorder))
  {
    LCanvas->setPen(SolidPen(FColors->MinimapVisibleRows()));
    LCanvas->setBrush(Qt::NoBrush);
    // The border uses the same colour as the tint, framing exactly the shown rows.
    FrameRect(*LCanvas, ARect.Left, Y, ARect.Right, Y + LBitmap->height());
  }
}

void TCustomVelloc::PaintMinimapShadow(QPainter& ACanvas, const TVellocPaintRect& ARect)
{
  TVellocShadowHelper& LShadow = FMinimapHelper.Shadow;
  // BuildShadow leaves a zero-height image, so on a first paint the height test below always
  // rebuilds it.
  if (!LShadow.Bitmap || LShadow.AlphaArray.empty())
    BuildShadow(LShadow, *FMinimap->Shadow(), true);
  if (LShadow.Bitmap->height() != ARect.Height())
    RebuildShadowBitmap(LShadow, ARect.Height());
  if (LShadow.Bitmap->isNull())
    return;
  // The shadow touches the text side of the minimap.
  const int32_t X =
      FMinimap->Align() == TVellocMinimapAlign::maRight ? ARect.Right - LShadow.Bitmap->width() : ARect.Left;
  TSavedCanvas LSaved(&ACanvas);
  ACanvas.setOpacity(LShadow.BlendFunction.SourceConstantAlpha / 255.0);
  ACanvas.drawImage(QPoint(X, 0), *LShadow.Bitmap);
}

// Works like the minimap shadow, but its alpha always falls from the left edge, and it is drawn at
// the rect's top-left corner instead of at y 0.
void TCustomVelloc::PaintScrollShadow(QPainter& ACanvas, const TVellocPaintRect& ARect)
{
  TVellocShadowHelper& LShadow = FScrollHelper.Shadow;
  if (!LShadow.Bitmap || LShadow.AlphaArray.empty())
    BuildShadow(LShadow, *FScroll->Shadow(), false);
  if (LShadow.Bitmap->height() != ARect.Height())
    RebuildShadowBitmap(LShadow, ARect.Height());
  if (LShadow.Bitmap->isNull())
    return;
  TSavedCanvas LSaved(&ACanvas);
  ACanvas.setOpacity(LShadow.BlendFunction.SourceConstantAlpha / 255.0);
  ACanvas.drawImage(QPoint(ARect.Left, ARect.Top), *LShadow.Bitmap);
}

void TCustomVelloc::PaintSearchMap(const TVellocPaintRect& ARect)
{
  QPainter* LCanvas = FPaintHelper->Handle();
  const int32_t LClientHeight = ClientHeight();
  // Without a canvas, without width or without client height there is nothing to scale to.
  if (!LCanvas || ARect.Width() <= 0 || LClientHeight <= 0)
    return;
  // Filled also without results, so that text painted below never shows.
  const TColor LBackground =
      FColors->SearchMapBackground() == clNone ? FColors->EditorBackground() : FColors->SearchMapBackground();
  FillPaintRect(ARect, LBackground);
  // Marks are drawn when there are search results, or when similar terms are highlighted with a
  // search engine present.
  const bool LResults = FSearchEngine && FSearchEngine->ResultCount() > 0;
  const bool LSimilar =
      FSearchEngine && FSelection->Options().Contains(TVellocSelectionOption::soHighlightSimilarTerms);
  if (!LResults && !LSimilar)
    return;

  TSavedCanvas LSaved(LCanvas);
  const double P = double(LClientHeight) / double(std::max(FLines->Count(), 1));
  const int32_t LVisibleTop = RoundEven((FLineNumbers.TopLine - 1) * P);
  // The max keeps the visible band at least one pixel high, even in very long documents.
  const int32_t LVisibleBottom =
      std::max(LVisibleTop + 1, RoundEven((FLineNumbers.TopLine - 1 + FLineNumbers.VisibleCount) * P));
  // The visible band shows in editor background over the map background.
  FillPaintRect(TVellocPaintRect{ARect.Left, LVisibleTop, ARect.Right, LVisibleBottom}, FColors->EditorBackground());

  // Each mark is two pixels high, at Y and Y + 1, and ends at Right - 1 so that it stays inside
  // the column.
  auto LMark = [&](int32_t Y)
  {
    LCanvas->drawLine(ARect.Left, Y, ARect.Right - 1, Y);
    LCanvas->drawLine(ARect.Left, Y + 1, ARect.Right - 1, Y + 1);
  };
  LCanvas->setPen(SolidPen(FColors->SearchMapForeground() == clNone ? clHighlight : FColors->SearchMapForeground()));
  for (const TVellocSearchItem& LItem : FSearch->Items())
    LMark(RoundEven(LItem.BeginTextPosition.Line * P));
  if (FSearch->Map()->Options().Contains(TVellocSearchMapOption::moShowActiveLine))
  {
    LCanvas->setPen(SolidPen(FColors->SearchMapActiveLine() == clNone ? FColors->ActiveLineBackground()
                                                                      : FColors->SearchMapActiveLine()));
    // The active line is marked after the results, so its colour lies over any result on the same
    // pixel rows.
    LMark(RoundEven((FViewPosition.Row - 1) * P));
  }
}

void TCustomVelloc::PaintRuler()
{
  QPainter* LCanvas = FPaintHelper->Handle();
  if (!LCanvas)
    return;
  // H counts the ruler's bottom border row: the ruler's content uses rows 0 to H - 2.
  const int32_t H = FRuler->Height();
  const int32_t LWidth = ClientWidth();
  const int32_t CW = CharWidth();
  struct TRulerExit
  {
    TCustomVelloc* FControl;
    // SetBaseFont lies outside the painter's save and restore, so this guard puts the text font
    // back on every exit, including the early return below. It is declared before LSaved, so it
    // runs after the painter is restored.
    ~TRulerExit() { FControl->FPaintHelper->SetBaseFont(FControl->FFonts->Text()); }
  } LExit{this};
  TSavedCanvas LSaved(LCanvas);
  FPaintHelper->SetBaseFont(FFonts->Ruler());
  FPaintHelper->SetBackgroundColor(FColors->RulerBackground());
  FPaintHelper->SetForegroundColor(FColors->RulerNumbers());
  FillPaintRect(TVellocPaintRect{0, 0, LWidth, H - 1}, FColors->RulerBackground());
  LCanvas->setPen(SolidPen(FColors->RulerBorder()));
  LCanvas->drawLine(0, H - 1, LWidth - 1, H - 1);
  // Without a character width, or without room above the border, only the background and the
  // border are drawn.
  if (CW <= 0 || H <= 1)
    return;

  const int32_t LHorizontal = FScrollHelper.HorizontalPosition;
  // Caret x example: column 5, char width 8, left margin 40 and 16 pixels scrolled give 4 * 8 + 40
  // - 16 = 56.
  const int32_t LCaretX = (FViewPosition.Column - 1) * CW + FLeftMarginWidth - LHorizontal;
  if (FRuler->Options().Contains(TVellocRulerOption::roShowSelection) && SelectionAvailable())
  {
    const int32_t LAnchorX = (FPosition.SelectionStart.Char - 1) * CW + FLeftMarginWidth - LHorizontal;
    // The band runs from the selection's anchor character to the caret, placed with the same
    // formula as the caret.
    FillPaintRect(TVellocPaintRect{LAnchorX, 0, LCaretX, H - 1}, FColors->RulerSelection());
    LCanvas->setPen(SolidPen(FColors->SelectionBackground()));
    LCanvas->drawLine(LAnchorX, 0, LAnchorX, H - 2);
  }

  LCanvas->setBackgroundMode(Qt::TransparentMode);
  const QPen LLinesPen = SolidPen(FColors->RulerLines());
  const QPen LNumbersPen = SolidPen(FColors->RulerNumbers());
  LCanvas->setFont(FFonts->Ruler()->ToQFont());
  // C is the first column at least partly in view, and X is its left edge: 20 pixels scrolled at
  // width 8 give C 2 and X 4 pixels left of the margin.
  int32_t C = LHorizontal / CW;
  int32_t X = FLeftMarginWidth - LHorizontal % CW;
  // Ticks are drawn for as many columns as the page holds, plus 11 more.
  const int32_t LCount = FScrollHelper.PageWidth / CW + 11;
  for (int32_t i = 0; i < LCount; ++i, X += CW, ++C)
  {
    LCanvas->setPen(LLinesPen);
    // Every tenth column gets a 4-pixel tick, from H - 5 to H - 2, and its number; the other
    // columns get a 2-pixel tick.
    const bool LLong = C % 10 == 0;
    LCanvas->drawLine(X, H - (LLong ? 5 : 3), X, H - 2);
    if (!LLong)
      continue;
    const QString LText = QString::number(C);
    // The number is centred on its tick: "100" at char width 8 gives LHalf 12, so a box 24 pixels
    // wide starting at X - 12.
    const int32_t LHalf = int32_t(LText.size()) * CW / 2;
    LCanvas->setPen(LNumbersPen);
    LCanvas->drawText(QRect(X - LHalf, 0, 2 * LHalf, std::max(H - 5, 1)), Qt::AlignHCenter | Qt::AlignTop, LText);
  }
  LCanvas->setPen(LLinesPen);
  // The caret's marker is drawn last, over the ticks and the numbers.
  LCanvas->drawLine(LCaretX, 0, LCaretX, H - 2);
}

void TCustomVelloc::PaintRightMarginLine(const TVellocPaintRect& ARect)
{
  if (!FRightMargin->Visible())
    return;
  // Example: margin position 80, char width 8, left margin 40 and no scrolling give X 680. The
  // line is drawn only while X lies within the rect, both ends included.
  const int32_t X = FRightMargin->Position() * CharWidth() + FLeftMarginWidth - FScrollHelper.HorizontalPosition;
  if (X < ARect.Left || X > ARect.Right)
    return;
  QPainter* LCanvas = FPaintHelper->Handle();
  TSavedCanvas LSaved(LCanvas);
  LCanvas->setPen(SolidPen(FColors->RightMargin()));
  // The line starts below the ruler's height and runs to the last client row.
  LCanvas->drawLine(X, PaintRulerHeight(), X, ClientHeight() - 1);
}

void TCustomVelloc::PaintRightMarginMoveLine()
{
  PaintMovingEdge(FRightMarginMovePosition, FColors->RightMovingEdge());
}

void TCustomVelloc::PaintRulerMoveLine()
{
  PaintMovingEdge(FRulerMovePosition, FColors->RulerMovingEdge());
}

void TCustomVelloc::PaintMovingEdge(int32_t AX, TColor AColor)
{
  QPainter* LCanvas = FPaintHelper->Handle();
  TSavedCanvas LSaved(LCanvas);
  QPen LPen = SolidPen(AColor);
  LPen.setStyle(Qt::DotLine);
  LCanvas->setPen(LPen);
  LCanvas->setBrush(Qt::NoBrush);
  // The dotted edge starts under the ruler when it is visible, otherwise at the top, and runs to
  // the last client row.
  LCanvas->drawLine(AX, FRuler->Visible() ? FRuler->Height() : 0, AX, ClientHeight() - 1);
}

void TCustomVelloc::PaintMouseScrollPoint()
{
  const int32_t W = FScroll->Indicator()->Width();
  // The indicator is centred on the point where scrolling started.
  FScroll->Indicator()->Draw(*FPaintHelper->Handle(), FMouse.ScrollingPoint.x() - W / 2,
                             FMouse.ScrollingPoint.y() - W / 2);
}

void TCustomVelloc::PaintSyncEditFrames()
{
  if (FSyncEdit->SyncItems().empty())
    return;
  QPainter* LCanvas = FPaintHelper->Handle();
  TSavedCanvas LSaved(LCanvas);
  LCanvas->setBrush(Qt::NoBrush);
  // Every frame is as many characters wide as the edited range.
  const int32_t LEditWidth = FSyncEdit->EditEndPosition().Char - FSyncEdit->EditBeginPosition().Char;
  const int32_t LLineHeight = LineHeight();
  const int32_t LRulerHeight = PaintRulerHeight();
  // Rows, not lines: folded lines above a frame do not shift it.
  auto LFrame = [&](const TVellocTextPosition& APosition)
  {
    const TVellocViewPosition LView = TextToViewPosition(APosition);
    const int32_t LTop = (LView.Row - FLineNumbers.TopLine) * LLineHeight + LRulerHeight;
    const int32_t LLeft = ViewPositionToPixels(LView).x();
    // The right edge is the same row's position LEditWidth columns further on.
    const int32_t LRight = ViewPositionToPixels(GetViewPosition(LView.Column + LEditWidth, LView.Row)).x();
    FrameRect(*LCanvas, LLeft, LTop, LRight, LTop + LLineHeight);
  };
  LCanvas->setPen(SolidPen(FColors->SyncEditEditBorder()));
  LFrame(FSyncEdit->EditBeginPosition());
  LCanvas->setPen(SolidPen(FColors->SyncEditWordBorder()));
  for (const std::unique_ptr<TVellocTextPosition>& LItem : FSyncEdit->SyncItems())
  {
    const int32_t LRow = TextToViewPosition(*LItem).Row;
    // The loop stops at the first item whose row lies past the last visible row, so it expects the
    // items in row order.
    if (LRow > FLineNumbers.TopLine + FLineNumbers.VisibleCount)
      break;
    if (LRow >= FLineNumbers.TopLine)
      LFrame(*LItem);
  }
}
