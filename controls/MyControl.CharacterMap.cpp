/*
 * Draws and navigates a scrolling grid of UTF-16 code units 0 to CMaxCode. UpdateGeometry derives
 * the column, row and visible-row counts from the widget size and the cell size. The selection is
 * FRow and FCol, and SelectedCode is FColCount × FRow + FCol. Keys, clicks and SelectCode move it
 * and keep FTopRow in view. The scroll bar mirrors FTopRow, scaled down to CScrollMax when the
 * rows exceed it, and painting covers only the rows the viewport shows.
 */
#include "MyControl.CharacterMap.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>

namespace
{
// The run-time library's rounding: halves go to the even neighbour.
int32_t RoundHalfEven(double AValue)
{
  return int32_t(std::nearbyint(AValue));
}

// Multiplies, then divides, in 64 bits, truncating toward zero; a zero denominator gives 0. E.g.
// ScaleBy(100, 32767, 65535) = 49.
int32_t ScaleBy(int64_t AValue, int64_t ANumerator, int64_t ADenominator)
{
  return ADenominator == 0 ? 0 : int32_t(AValue * ANumerator / ADenominator);
}

constexpr int32_t CScrollMax = 32767;
} // namespace

TMyCharacterMap::TMyCharacterMap(QWidget* AParent) : QAbstractScrollArea(AParent)
{
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::StyledPanel);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAutoFillBackground(false);
  resize(200, 150);
  // Connected before UpdateGeometry, so every later value change reaches ScrollBarMoved. The
  // FUpdatingScrollBar guard stops changes made by UpdateScrollBar from feeding back.
  connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TMyCharacterMap::ScrollBarMoved);
  UpdateGeometry();
}

void TMyCharacterMap::SetCol(int32_t AValue)
{
  if (FCol == AValue)
    return;
  FCol = AValue;
  viewport()->update();
}

void TMyCharacterMap::SetRow(int32_t AValue)
{
  if (FRow == AValue)
    return;
  FRow = AValue;
  viewport()->update();
}

void TMyCharacterMap::SetTopRow(int32_t AValue)
{
  // Clamped to 0 through FRowCount − FVisibleRowCount + 1, so the view can go one row past its
  // last full page. E.g. 7282 rows with 8 visible allow a top row of at most 7275.
  const int32_t LValue = std::max(0, std::min(AValue, FRowCount - FVisibleRowCount + 1));
  if (FTopRow == LValue)
    return;
  FTopRow = LValue;
  UpdateScrollBar();
  viewport()->update();
}

// Ignored until there is at least one column. Scrolls only when the row lies outside the visible
// rows, and then puts it at the top, clamped by SetTopRow.
void TMyCharacterMap::SelectCode(int32_t ACode)
{
  if (FColCount <= 0)
    return;
  const int32_t LCode = std::clamp(ACode, 0, CMaxCode);
  SetRow(LCode / FColCount);
  SetCol(LCode % FColCount);
  if (FRow < FTopRow || FRow >= FTopRow + FVisibleRowCount)
    SetTopRow(FRow);
}

QRect TMyCharacterMap::CellRect(int32_t ACode) const
{
  if (FColCount <= 0 || ACode < 0 || ACode > CMaxCode)
    return {};
  const int32_t LRow = ACode / FColCount - FTopRow;
  if (LRow < 0 || LRow > FVisibleRowCount)
    return {};
  return QRect(1 + (ACode % FColCount) * FDefaultColWidth, 1 + LRow * FDefaultRowHeight, FDefaultColWidth,
               FDefaultRowHeight);
}

void TMyCharacterMap::SetFontName(const QString& AValue)
{
  FFontName = AValue;
  viewport()->update();
}

void TMyCharacterMap::Invalidate()
{
  UpdateGeometry();
  viewport()->update();
}

bool TMyCharacterMap::IsInsertableCode(int32_t ACode)
{
  return ACode > 0 && ACode <= CMaxCode && !QChar::isSurrogate(char32_t(ACode));
}

void TMyCharacterMap::UpdateGeometry()
{
  // E.g. 200 × 150 pixels with 20-pixel cells: 7.5 rounds to 8 visible rows, 10 − 1 gives 9
  // columns, and 65535 / 9 = 7281.67 rounds to 7282 rows. max keeps a width with no columns from
  // dividing by zero.
  FVisibleRowCount = RoundHalfEven(double(height()) / FDefaultRowHeight);
  FColCount = RoundHalfEven(double(width()) / FDefaultColWidth) - 1;
  FRowCount = RoundHalfEven(double(CMaxCode) / std::max(FColCount, 1));
  FTopRow = std::max(0, std::min(FTopRow, FRowCount - FVisibleRowCount + 1));
  UpdateScrollBar();
}

// Rows map to scroll units one to one while FRowCount fits, and are scaled otherwise. E.g. 65535
// rows with 8 visible give a page of ScaleBy(8, 32767, 65535) = 3 and a range of 0 to 32765.
void TMyCharacterMap::UpdateScrollBar()
{
  const int32_t LMax = std::max(FRowCount, 1);
  int32_t LRange = LMax;
  int32_t LPage = FVisibleRowCount;
  int32_t LPosition = FTopRow;
  if (FRowCount > CScrollMax)
  {
    LRange = CScrollMax;
    LPage = ScaleBy(FVisibleRowCount, CScrollMax, FRowCount);
    LPosition = ScaleBy(FTopRow, CScrollMax, FRowCount);
  }
  FUpdatingScrollBar = true;
  QScrollBar* LBar = verticalScrollBar();
  LBar->setRange(0, std::max(0, LRange - LPage + 1));
  LBar->setPageStep(std::max(1, LPage));
  LBar->setSingleStep(1);
  LBar->setValue(LPosition);
  FUpdatingScrollBar = false;
  // The bar shows only when the visible rows are fewer than the range.
  setVerticalScrollBarPolicy(FVisibleRowCount < LRange ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
}

void TMyCharacterMap::ScrollBarMoved(int AValue)
{
  if (FUpdatingScrollBar)
    return;
  if (FRowCount > CScrollMax)
    SetTopRow(ScaleBy(FRowCount + FVisibleRowCount - 1, AValue, CScrollMax));
  else
    SetTopRow(AValue);
}

void TMyCharacterMap::scrollContentsBy(int, int)
{
  // Painting always starts from FTopRow, so a scroll only needs a repaint.
  viewport()->update();
}

void TMyCharacterMap::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  // Read before Invalidate changes FColCount. With FKeepCodeOnResize the same code is selected
  // again under the new column count. Otherwise FRow and FCol stay the same numbers and now point
  // to another code.
  const int32_t LCode = SelectedCode();
  Invalidate();
  if (FKeepCodeOnResize && FColCount > 0 && LCode <= CMaxCode)
    SelectCode(LCode);
}

void TMyCharacterMap::PaintCells(QPainter& APainter, const QSize& ASize) const
{
  const QPalette& LPalette = palette();
  const QColor LBase = LPalette.color(QPalette::Base);
  const QColor LText = LPalette.color(QPalette::Text);
  const QColor LGrey = LPalette.color(QPalette::Button);
  APainter.fillRect(QRect(QPoint(0, 0), ASize), LBase);
  QFont LFont(FFontName);
  // Glyphs are two pixels smaller than the row height, and at least 1 pixel.
  LFont.setPixelSize(std::max(1, FDefaultRowHeight - 2));
  APainter.setFont(LFont);
  const QFontMetrics LMetrics(LFont);
  const int32_t LAscent = LMetrics.ascent();
  APainter.setPen(LText);
  bool LTextPen = true;
  // Goes down to the row that holds the viewport's last pixel line. The first code past CMaxCode
  // ends the whole painting.
  const int32_t LLastRow = FTopRow + (ASize.height() - 1) / FDefaultRowHeight;
  for (int32_t LRow = FTopRow; LRow <= LLastRow; ++LRow)
    for (int32_t LCol = 0; LCol < FColCount; ++LCol)
    {
      const int32_t LCode = FColCount * LRow + LCol;
      if (LCode > CMaxCode)
        return;
      const QRect LCell(1 + LCol * FDefaultColWidth, 1 + (LRow - FTopRow) * FDefaultRowHeight, FDefaultColWidth,
                        FDefaultRowHeight);
      // A selected surrogate gets the highlight but no glyph, through the check below. LTextPen
      // makes the pen switch back to the text colour only after a highlighted cell.
      const bool LSelected = LRow == FRow && LCol == FCol;
      const bool LSurrogate = QChar::isSurrogate(char32_t(LCode));
      if (LSelected)
      {
        APainter.fillRect(LCell, LPalette.color(QPalette::Highlight));
        APainter.setPen(LPalette.color(QPalette::HighlightedText));
        LTextPen = false;
      }
      else if (LSurrogate)
      {
        // Half of a pair cannot stand alone in a text: shown greyed, no glyph.
        APainter.fillRect(LCell, LGrey);
        continue;
      }
      else if (!LTextPen)
      {
        APainter.setPen(LText);
        LTextPen = true;
      }
      if (LSurrogate)
        continue;
      const QChar LChar{char16_t(LCode)};
      const int32_t LWidth = LMetrics.horizontalAdvance(LChar);
      // Centred across the cell, with the baseline one ascent below the cell's top.
      APainter.drawText(QPoint((LCell.left() + LCell.right() + 1 - LWidth) / 2, LCell.top() + LAscent), QString(LChar));
    }
}

void TMyCharacterMap::paintEvent(QPaintEvent*)
{
  QPainter LPainter(viewport());
  PaintCells(LPainter, viewport()->size());
}

// Left at column 0 wraps to the end of the previous row, and Right at the last column to the start
// of the next. Page keys move by FVisibleRowCount rows and scroll a page when the selection leaves
// the view. OnKeyDown and OnChange fire for every key, navigation or not.
void TMyCharacterMap::keyPressEvent(QKeyEvent* AEvent)
{
  const int32_t LKey = AEvent->key();
  switch (LKey)
  {
  case Qt::Key_PageUp:
    SetRow(std::max(0, FRow - FVisibleRowCount));
    if (FRow < FTopRow)
      SetTopRow(FTopRow - FVisibleRowCount);
    break;
  case Qt::Key_PageDown:
    SetRow(std::min(FRowCount, FRow + FVisibleRowCount));
    if (FRow >= FTopRow + FVisibleRowCount)
      SetTopRow(FTopRow + FVisibleRowCount);
    break;
  case Qt::Key_Left:
    if (FCol > 0)
      SetCol(FCol - 1);
    else if (FRow > 0)
    {
      SetCol(FColCount - 1);
      SetRow(FRow - 1);
      if (FRow < FTopRow)
        SetTopRow(FTopRow - 1);
    }
    break;
  case Qt::Key_Up:
    SetRow(std::max(0, FRow - 1));
    if (FRow < FTopRow)
      SetTopRow(FTopRow - 1);
    break;
  case Qt::Key_Right:
    if (FCol + 1 < FColCount)
      SetCol(FCol + 1);
    else
    {
      SetCol(0);
      SetRow(FRow + 1);
      if (FRow >= FTopRow + FVisibleRowCount)
        SetTopRow(FTopRow + 1);
    }
    break;
  case Qt::Key_Down:
    SetRow(std::min(FRowCount, FRow + 1));
    if (FRow >= FTopRow + FVisibleRowCount)
      SetTopRow(FTopRow + 1);
    break;
  default: QAbstractScrollArea::keyPressEvent(AEvent);
  }
  // Past the last code the selection stops on U+FFFF in its own cell (a
  // column before 0 would highlight nothing).
  if (FColCount > 0 && SelectedCode() > CMaxCode)
  {
    SetRow(CMaxCode / FColCount);
    SetCol(CMaxCode % FColCount);
  }
  // Return and Enter are accepted after the base handler, so they are not passed on to the parent.
  if (LKey == Qt::Key_Return || LKey == Qt::Key_Enter)
    AEvent->accept();
  if (OnKeyDown)
    OnKeyDown(this, LKey);
  if (OnChange)
    OnChange(this);
}

void TMyCharacterMap::mousePressEvent(QMouseEvent* AEvent)
{
  const QPoint LPosition = AEvent->position().toPoint();
  // The strip right of the last column belongs to no cell: it takes the last.
  SetRow(std::clamp(LPosition.y() / FDefaultRowHeight + FTopRow, 0, std::max(FRowCount, 0)));
  SetCol(std::clamp(LPosition.x() / FDefaultColWidth, 0, std::max(FColCount - 1, 0)));
  viewport()->update();
  if (OnMouseDown)
    OnMouseDown(this, LPosition);
  setFocus(Qt::MouseFocusReason);
}

void TMyCharacterMap::mouseReleaseEvent(QMouseEvent* AEvent)
{
  if (OnMouseUp)
    OnMouseUp(this, AEvent->position().toPoint());
}

void TMyCharacterMap::mouseDoubleClickEvent(QMouseEvent*)
{
  if (OnDblClick)
    OnDblClick(this);
}
