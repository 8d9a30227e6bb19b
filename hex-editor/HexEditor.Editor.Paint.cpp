/*
 * Paints the editor's viewport: paintEvent opens a painter on the viewport and runs Paint inside
 * ProtectEvent. Paint fills the background, works out the rows that fit, then paints the ruler
 * row, the offset column, each data row, the margins, the grid lines and finally the caret.
 * PaintCell draws every cell that has text: an OnDrawCell handler may take the cell over, and
 * otherwise one character is drawn from a cache of ready-made glyph images. While a data cell is
 * drawn, FDrawDataPosition and FIsDrawDataSelected describe that cell; they are reset after each
 * row.
 */
#include "HexEditor.Editor.h"

#include "ErrorBoundary.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace
{

// The grey an unfocused selection shows: the colour's luminance.
TColor HexEditorGray(TColor AColor)
{
  // The weights 74 + 146 + 36 add up to 256, so the sum divided by 256 is a weighted mean in
  // 0..255; for example pure red (255, 0, 0) gives 255 * 74 / 256 = 73, a dark grey.
  const int LValue = (GetRValue(AColor) * 74 + GetGValue(AColor) * 146 + GetBValue(AColor) * 36) / 256;
  return RGB(uint8_t(LValue), uint8_t(LValue), uint8_t(LValue));
}

QColor HexEditorQColor(TColor AColor)
{
  return ColorToQColor(AColor);
}

} // namespace

void TCustomHexEditor::paintEvent(QPaintEvent* AEvent)
{
  Q_UNUSED(AEvent);
  // The inner braces end the QPainter before NoticeLoadIncomplete runs, so the painter is finished
  // by the time the notice is handled.
  ProtectEvent(
      [this]
      {
        {
          QPainter LCanvas(viewport());
          LCanvas.setFont(font());
          Paint(LCanvas);
        }
        // Painting reads the pages shown, which is where a file that shrank shows.
        NoticeLoadIncomplete();
      });
}

void TCustomHexEditor::PaintCell(QPainter& ACanvas, int32_t ACol, int32_t ARow, const QRect& ARect, QString AText,
                                 TColor ABrush, TColor ATextBack, TColor ATextFore)
{
  // A handler set on OnDrawCell sees the cell first; when it clears LDefaultDraw nothing more is
  // drawn here, not even the brush.
  bool LDefaultDraw = true;
  if (OnDrawCell)
    OnDrawCell(this, &ACanvas, ACol, ARow, AText, ARect, LDefaultDraw);
  if (!LDefaultDraw)
    return;
  // Cells with no text, such as the char-side ruler cells, get only the brush.
  if (AText.isEmpty())
  {
    ACanvas.fillRect(ARect, HexEditorQColor(ABrush));
    return;
  }
  // One character, in a rectangle one character wide, opaque; the brush
  // shows right of it.
  const QRect LText(ARect.left(), ARect.top(), std::min(FCharWidth, ARect.width()), ARect.height());
  if (LText.width() < ARect.width())
    ACanvas.fillRect(QRect(LText.left() + LText.width(), ARect.top(), ARect.width() - LText.width(), ARect.height()),
                     HexEditorQColor(ABrush));
  const QString LChar = AText.left(1);
  // Char columns lie right of the separator column (FBytesPerRowDuplicate + 2). In Unicode mode
  // the font size varies per character, so these cells skip the glyph cache and draw directly.
  if (UnicodeChars() && ACol > FBytesPerRowDuplicate + 2)
  {
    ACanvas.fillRect(LText, HexEditorQColor(ATextBack));
    ACanvas.setPen(HexEditorQColor(ATextFore));
    // A wide character is drawn smaller until it fits its cell.
    QFont LFont = ACanvas.font();
    qreal LSize = LFont.pointSizeF() > 0 ? LFont.pointSizeF() : 9;
    // Shrinks one point per step while the glyph is wider than the cell, never below 2 points; for
    // example, a 9 pt glyph 14 px wide in an 8 px cell tries 8, 7, … until it fits.
    while (LSize > 2 && QFontMetrics(LFont).horizontalAdvance(LChar) > LText.width())
    {
      LSize -= 1;
      LFont.setPointSizeF(std::max<qreal>(LSize, 2));
    }
    const QFont LOld = ACanvas.font();
    ACanvas.setFont(LFont);
    // The clip is scoped by save/restore and the font is put back afterwards, so the following
    // cells draw with the editor's own font.
    ACanvas.save();
    ACanvas.setClipRect(LText);
    ACanvas.drawText(LText, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, LChar);
    ACanvas.restore();
    ACanvas.setFont(LOld);
    return;
  }
  // Each character in its colours is drawn once and then copied: a paint
  // shows thousands of cells, and drawing each one's text again was most of
  // its cost. The copy is what the same drawText gives in the cell.
  const qreal LRatio = ACanvas.device() ? ACanvas.device()->devicePixelRatioF() : 1.0;
  // The whole cache is thrown away when the font, the cell size or the device pixel ratio changes,
  // and also once it holds more than 4096 images, rather than evicting single entries.
  if (FGlyphFont != ACanvas.font() || FGlyphSize != LText.size() || FGlyphRatio != LRatio || FGlyphs.size() > 4096)
  {
    FGlyphs.clear();
    FGlyphFont = ACanvas.font();
    FGlyphSize = LText.size();
    FGlyphRatio = LRatio;
  }
  // Packs the UTF-16 code into bits 0–15, the low 24 bits of the back colour into bits 16–39 and
  // the fore colour into bits 40–63, so every character and colour pair gets its own image.
  const quint64 LKey =
      quint64(LChar[0].unicode()) | (quint64(ATextBack & 0xFFFFFF) << 16) | (quint64(ATextFore & 0xFFFFFF) << 40);
  auto LGlyph = FGlyphs.constFind(LKey);
  if (LGlyph == FGlyphs.cend())
  {
    // The image is made at device pixels (an 8 × 16 cell at ratio 2 becomes 16 × 32) and tagged
    // with the ratio, so drawImage places it at the cell's logical size.
    QImage LImage((QSizeF(LText.size()) * LRatio).toSize(), QImage::Format_RGB32);
    LImage.setDevicePixelRatio(LRatio);
    LImage.fill(HexEditorQColor(ATextBack));
    QPainter LPainter(&LImage);
    LPainter.setFont(FGlyphFont);
    LPainter.setPen(HexEditorQColor(ATextFore));
    LPainter.drawText(QRect(QPoint(0, 0), LText.size()), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, LChar);
    LPainter.end();
    LGlyph = FGlyphs.insert(LKey, LImage);
  }
  ACanvas.drawImage(LText.topLeft(), *LGlyph);
}

void TCustomHexEditor::Paint(QPainter& ACanvas)
{
  const QRect LClient = viewport()->rect();
  const TColor LBackground = Resolve(FColors.Background());
  ACanvas.fillRect(LClient, HexEditorQColor(LBackground));
  // With fewer than three column widths nothing beyond the background is drawn.
  if (FColWidths.size() < 3)
    return;
  const int32_t LFirstRow = FTopRow;
  // Counts how many rows of FCharHeight fit below the ruler row; the max guards against a zero
  // height. For example, a height of 400, a ruler of 20 and a char height of 16 give 380 / 16 = 23
  // rows after FTopRow, capped at FRowCount - 1.
  const int32_t LLastRow =
      std::min(FRowCount - 1, FTopRow + (LClient.height() - RowHeights(0)) / std::max(FCharHeight, 1));
  if (FShowRuler)
    PaintRuler(ACanvas, LClient);
  PaintFixedColumns(ACanvas, LFirstRow, LLastRow);
  for (int32_t LRow = LFirstRow; LRow <= LLastRow; ++LRow)
    PaintDataRow(ACanvas, LRow);

  // Below and right of the grid: the control colour, the fixed parts in the margin colour.
  const TColor LMargin = Resolve(FColors.LeftMarginBackground());
  const int32_t LGridBottom = RowY(LLastRow) + RowHeights(LLastRow);
  if (LGridBottom < LClient.height())
    ACanvas.fillRect(QRect(0, LGridBottom, ColWidths(0), LClient.height() - LGridBottom), HexEditorQColor(LMargin));
  const int32_t LLastCol = ColCount() - 1;
  // A negative ColumnX for the last column is taken to mean the grid reaches the right edge of the
  // viewport.
  const int32_t LGridRight = ColumnX(LLastCol) >= 0 ? ColumnX(LLastCol) + ColWidths(LLastCol) : LClient.width();
  if (FShowRuler && LGridRight < LClient.width())
    ACanvas.fillRect(QRect(LGridRight, 0, LClient.width() - LGridRight, RowHeights(0)), HexEditorQColor(LMargin));

  const QColor LGrid = HexEditorQColor(Resolve(FColors.Grid()));
  if (FDrawGridLines)
  {
    ACanvas.setPen(LGrid);
    const int32_t LTop = RowHeights(0);
    const int32_t LSeparator = ColumnX(FBytesPerRowDuplicate + 2);
    if (LSeparator >= 0)
      ACanvas.drawLine(LSeparator, LTop, LSeparator, LGridBottom - 1);
    // The right border is drawn only when the grid ends inside the viewport.
    if (LGridRight < LClient.width() + 1)
      ACanvas.drawLine(LGridRight - 1, LTop, LGridRight - 1, LGridBottom - 1);
    ACanvas.drawLine(ColWidths(0) - 1, LTop, ColWidths(0) - 1, LClient.height());
  }
  if (FShowRuler && (FDrawGutter3D || FDrawGridLines))
  {
    ACanvas.setPen(LGrid);
    const int32_t LY = RowHeights(0) - 1;
    ACanvas.drawLine(FDrawGutter3D ? 0 : ColWidths(0), LY, LClient.width(), LY);
  }

  // The caret: its white part inverts what lies under it.
  if (FCaretCreated && FCaretBlinkOn && hasFocus())
  {
    const QRect LCaret = CaretRect();
    if (LCaret.left() >= 0)
    {
      ACanvas.save();
      ACanvas.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
      ACanvas.drawImage(LCaret.topLeft(), FCaretBitmap);
      ACanvas.restore();
    }
  }
}

void TCustomHexEditor::PaintRuler(QPainter& ACanvas, const QRect& AArea)
{
  const TColor LMarginBack = Resolve(FColors.LeftMarginBackground());
  const TColor LMarginFore = Resolve(FColors.LeftMarginForeground());
  const int32_t LHeight = RowHeights(0);
  // Fills the corner above the offset and spacer columns, which the loop below never reaches
  // because it starts at FLeftCol.
  ACanvas.fillRect(QRect(0, 0, ColWidths(0) + ColWidths(1), LHeight), HexEditorQColor(LMarginBack));
  const int32_t LCursorCol = Col();
  for (int32_t LCol = FLeftCol; LCol < ColCount(); ++LCol)
  {
    const QRect LRect = CellRect(LCol, 0);
    // Stops at the first cell with no rectangle or one lying past the area's right edge.
    if (LRect.isNull() || LRect.left() > AArea.right())
      break;
    QString LText;
    // Hex columns take their ruler character at index LCol - 2; the separator gets spaces, of
    // which PaintCell draws only the first; char columns get no text and so only the brush.
    if (LCol < FBytesPerRowDuplicate + 2)
      LText = LCol - 2 < FRulerString.size() ? QString(FRulerString[LCol - 2]) : QString();
    else if (LCol == FBytesPerRowDuplicate + 2)
      LText = QStringLiteral("  ");
    // The ruler cell above the cursor's column is drawn in the selected colours, but only when it
    // has text.
    const bool LOverCursor = LCol == LCursorCol && !LText.isEmpty();
    PaintCell(ACanvas, LCol, 0, LRect, LText, LMarginBack,
              LOverCursor ? Resolve(FColors.SelectedBackground()) : LMarginBack,
              LOverCursor ? Resolve(FColors.SelectedForeground()) : LMarginFore);
  }
}

void TCustomHexEditor::PaintFixedColumns(QPainter& ACanvas, int32_t AFirstRow, int32_t ALastRow)
{
  const int32_t LCursorRow = Row();
  for (int32_t LRow = AFirstRow; LRow <= ALastRow; ++LRow)
  {
    const QRect LRect = CellRect(0, LRow);
    if (LRect.isNull())
      continue;
    const bool LActive = LRow == LCursorRow;
    const TColor LBack = Resolve(LActive ? FColors.LeftMarginActiveBackground() : FColors.LeftMarginBackground());
    const TColor LFore = Resolve(LActive ? FColors.LeftMarginActiveForeground() : FColors.LeftMarginForeground());
    // Data rows begin at row 2, so row 2 shows offset 0 and row 3 shows FBytesPerRow.
    const int64_t LRowStart = int64_t(LRow - 2) * FBytesPerRow;
    QString LText = GetOffsetString(LRowStart);
    bool LDefaultDraw = true;
    if (OnDrawCell)
      OnDrawCell(this, &ACanvas, 0, LRow, LText, LRect, LDefaultDraw);
    if (LDefaultDraw)
    {
      ACanvas.fillRect(LRect, HexEditorQColor(LBack));
      ACanvas.setPen(HexEditorQColor(LFore));
      ACanvas.drawText(LRect.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, LText);
    }
    // Each of the ten bookmarks whose position falls in this row's byte range draws its image 3 px
    // from the left, centred for a 14 px high image.
    for (int32_t LIndex = 0; LIndex < 10; ++LIndex)
    {
      const THexEditorBookmark& LMark = Bookmarks()[size_t(LIndex)];
      if (LMark.Position < 0 || LMark.Position < LRowStart || LMark.Position >= LRowStart + FBytesPerRow)
        continue;
      if (size_t(LIndex) < FBookmarkImages.size())
        ACanvas.drawPixmap(LRect.left() + 3, LRect.top() + (LRect.height() - 14) / 2, FBookmarkImages[size_t(LIndex)]);
    }
    if (FDrawGridLines)
    {
      const QRect LSpacer = CellRect(1, LRow);
      ACanvas.setPen(HexEditorQColor(Resolve(FColors.Grid())));
      ACanvas.drawLine(LSpacer.left(), LSpacer.bottom(), LSpacer.right(), LSpacer.bottom());
    }
  }
}

void TCustomHexEditor::PaintDataRow(QPainter& ACanvas, int32_t ARow)
{
  const int32_t LCursorRow = Row();
  const int32_t LCursorPos = CursorPosition();
  const bool LCursorInChar = InCharField();
  const bool LFocused = hasFocus();
  const bool LShowSelection = HasSelection() && (!FHideSelection || LFocused);
  const bool LGray = FGraySelectionIfNotFocused && !LFocused;
  const int32_t LLastDigitCol = FBytesPerRowDuplicate + 1;
  const int32_t LLastCol = ColCount() - 1;
  const int32_t LSeparatorCol = FBytesPerRowDuplicate + 2;
  const int32_t LUnit = UnicodeChars() ? 2 : 1;
  // In Unicode mode this aligns the cursor down to an even byte within its row; for example, with
  // 16 bytes per row and the cursor at 37, 37 % 16 = 5 and 5 % 2 = 1, giving 36.
  const int32_t LCursorUnit = LCursorPos - (LCursorPos % FBytesPerRow) % LUnit;

  if (ARow == LCursorRow)
  {
    // The active row's colour runs from the first data column shown to the right edge of the
    // viewport; the cells drawn afterwards paint over it.
    const QRect LFirst = CellRect(std::max(FLeftCol, 2), ARow);
    if (!LFirst.isNull())
      ACanvas.fillRect(QRect(LFirst.left(), LFirst.top(), viewport()->width() - LFirst.left(), LFirst.height()),
                       HexEditorQColor(Resolve(FColors.ActiveRowBackground())));
  }
  const int32_t LViewRight = viewport()->width();
  for (int32_t LCol = FLeftCol; LCol < ColCount(); ++LCol)
  {
    const QRect LRect = CellRect(LCol, ARow);
    if (LRect.isNull() || LRect.left() >= LViewRight)
      break;
    if (LCol == LSeparatorCol)
      continue;
    const bool LIsChar = GetIsCharFieldCol(LCol);
    const int32_t LPosition = GetPosAtCursor(LCol, ARow);
    // Cells past the end of the data are skipped, which leaves the last row partly empty.
    if (LPosition >= DataSize())
      continue;
    FDrawDataPosition = LPosition;
    FDrawDataPositionIsHex = !LIsChar;

    // The brush, which fills the part of the cell right of the character, takes the active-field
    // colour in the cursor's field, except in the last digit column and the last column.
    TColor LBrush =
        Resolve(LIsChar == LCursorInChar && LCol != LLastDigitCol && LCol != LLastCol ? FColors.ActiveFieldBackground()
                                                                                      : FColors.Background());
    QString LText;
    if (!LIsChar)
    {
      const uint8_t LByte = GetDataAt(LPosition);
      // Even digit columns (2, 4, …) show the high nibble unless FSwapNibbles is set; for example,
      // byte 0x3A shows "3" in column 2 and "A" in column 3.
      const bool LHigh = ((LCol - 2) % 2 == 0) != FSwapNibbles;
      LText = QString(FHexChars[LHigh ? LByte >> 4 : LByte & 0x0F]);
    }
    else if (UnicodeChars())
    {
      const uint8_t LFirst = GetDataAt(LPosition);
      // A final odd byte pairs with zero; the byte order follows UnicodeBigEndian.
      const uint8_t LSecond = LPosition + 1 < DataSize() ? GetDataAt(LPosition + 1) : 0;
      QChar LChar =
          UnicodeBigEndian() ? QChar(char16_t((LFirst << 8) | LSecond)) : QChar(char16_t((LSecond << 8) | LFirst));
      if (FMaskedChars.contains(LChar))
        LChar = FMaskChar;
      LText = QString(LChar);
    }
    else
      LText = QString(TranslateToAnsiChar(GetDataAt(LPosition)));

    // In Unicode char columns the cell counts as changed when either of its two bytes is changed.
    const bool LChanged = GetByteChanged(LPosition) || (UnicodeChars() && LIsChar && GetByteChanged(LPosition + 1));
    TColor LTextBack = LBrush;
    TColor LTextFore;
    if (LChanged)
    {
      LTextBack = Resolve(FColors.ChangedBackground());
      LTextFore = Resolve(FColors.ChangedForeground());
    }
    else if (LIsChar)
      LTextFore = Resolve(FColors.Foreground());
    else
      LTextFore = Resolve(((LCol - 2) / FBytesPerColumn) % 2 == 0 ? FColors.OddColumn() : FColors.EvenColumn());

    const int32_t LLastOfCell = LIsChar ? LPosition + LUnit - 1 : LPosition;
    // A cell is selected when its byte span (two bytes for a Unicode char cell) overlaps
    // SelectionLow .. SelectionHigh.
    const bool LSelected = LShowSelection && LLastOfCell >= SelectionLow() && LPosition <= SelectionHigh();
    FIsDrawDataSelected = LSelected;
    if (LSelected)
    {
      LTextBack = Resolve(FColors.SelectionBackground());
      LTextFore = Resolve(FColors.SelectionForeground());
      const bool LLastSelected = LLastOfCell >= SelectionHigh();
      // The brush takes the selection colour so that the highlight runs on between cells; it does
      // not do so after the last selected byte or at the end of a field.
      if (!LLastSelected && LCol != LLastDigitCol && LCol != LLastCol)
        LBrush = LTextBack;
      if (LGray)
      {
        LTextBack = HexEditorGray(LTextBack);
        LTextFore = HexEditorGray(LTextFore);
        if (LBrush == Resolve(FColors.SelectionBackground()))
          LBrush = LTextBack;
      }
    }
    else if (ARow == LCursorRow && !LChanged)
      LBrush = LTextBack = Resolve(FColors.ActiveRowBackground());

    // The cell that mirrors the cursor on the other side.
    const bool LMirror = LCursorInChar ? !LIsChar && LPosition >= LCursorUnit && LPosition < LCursorUnit + LUnit
                                       : LIsChar && LCursorPos >= LPosition && LCursorPos < LPosition + LUnit;
    if (LMirror && LCursorPos < DataSize())
    {
      LTextBack = Resolve(FColors.SelectedBackground());
      LTextFore = Resolve(FColors.SelectedForeground());
    }
    PaintCell(ACanvas, LCol, ARow, LRect, LText, LBrush, LTextBack, LTextFore);
    if (FDrawGridLines)
    {
      ACanvas.setPen(HexEditorQColor(Resolve(FColors.Grid())));
      ACanvas.drawLine(LRect.left(), LRect.bottom(), LRect.right(), LRect.bottom());
    }
  }
  // Reset after the row so that the values describe only cells being drawn.
  FIsDrawDataSelected = false;
  FDrawDataPosition = -1;
}
