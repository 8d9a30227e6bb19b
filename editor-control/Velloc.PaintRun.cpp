/*
 * Paints the text of each row one run at a time. PaintRun chooses, for the current run rectangle,
 * between control-character boxes, whitespace marks, a right-to-left selected part and plain text,
 * then moves the rectangle's left edge on. Text goes through DrawPaintText, which places glyphs at
 * layout caret stops (DrawLaidOutText), on fixed-width cells (DrawPaintGlyphs), or through Qt's
 * drawText when neither applies. FPaint carries state between calls: the current run and rect, the
 * brush, the pen colour, the cached font with its ascent and glyph table, and counters.
 * ForgetPaintCanvasState drops the cached pen, style and font so that the next calls set them
 * again. Line-break marks, underlines, the italic overhang and the code-folding hint indicator and
 * collapsed line are painted here too.
 */
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.Minimap.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.Tabs.h"
#include "Velloc.Utils.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

// Example: PaintLine(0, 5, 10, 5) draws x 0 to 9. A diagonal is shortened on both axes, and a
// zero-length line draws nothing.
void TCustomVelloc::PaintLine(int32_t AX1, int32_t AY1, int32_t AX2, int32_t AY2)
{
  // Lines end one pixel before their end point, so that a line drawn on from
  // where the last one ended does not paint that pixel twice.
  const int32_t LDX = AX2 > AX1 ? 1 : (AX2 < AX1 ? -1 : 0);
  const int32_t LDY = AY2 > AY1 ? 1 : (AY2 < AY1 ? -1 : 0);
  // A line whose start and end are the same point draws nothing.
  if (LDX == 0 && LDY == 0)
    return;
  FPaintHelper->Handle()->drawLine(AX1, AY1, AX2 - LDX, AY2 - LDY);
}

void TCustomVelloc::SetPaintPenColor(TColor AColor)
{
  // Text sets its own pen again after a line was drawn.
  FPaint.TextPenSet = false;
  // PenColor is recorded even for clNone, which leaves the painter's pen unchanged; PaintSpaceDots
  // reads it, and PaintUnderline restores it.
  FPaint.PenColor = AColor;
  if (AColor == clNone)
    return;
  QPainter* LCanvas = FPaintHelper->Handle();
  QPen LPen(ColorToQColor(AColor));
  // Width 0 with cosmetic set draws one-pixel lines.
  LPen.setWidth(0);
  LPen.setCosmetic(true);
  LCanvas->setPen(LPen);
}

void TCustomVelloc::FillPaintRect(const TVellocPaintRect& ARect, TColor AColor)
{
  // Empty or inverted rectangles are ignored, so callers can pass widths that became zero or
  // negative.
  if (ARect.Right <= ARect.Left || ARect.Bottom <= ARect.Top)
    return;
  FPaintHelper->Handle()->fillRect(ARect.ToQRect(), ColorToQColor(AColor));
}

void TCustomVelloc::DrawPaintText(int32_t AX, int32_t AY, const QString& AText, const TVellocPaintRect& ARect,
                                  bool AOpaque, bool AClip)
{
  TVellocPaintTextState& S = FPaint;
  QPainter* LCanvas = FPaintHelper->Handle();
  // The background is filled before the empty-text check, so an opaque run with no text still
  // clears its rect.
  if (AOpaque)
    FillPaintRect(ARect, S.BrushColor);
  if (AText.isEmpty())
    return;
  const QFont* LFont = FPaintHelper->CurrentFont();
  if (!LFont)
    return;
  // The font is compared by pointer: the ascent and the glyph table are looked up again only when
  // the current font changes.
  if (LFont != S.TextFont)
  {
    S.TextFont = LFont;
    S.TextAscent = QFontMetricsF(*LFont).ascent();
    S.TextGlyphs = &PaintGlyphCache(*LFont);
  }
  const TColor LColor = FPaintHelper->Color();
  // The pen is set again only when the colour differs or SetPaintPenColor has cleared TextPenSet.
  if (!S.TextPenSet || S.TextPen != LColor)
  {
    LCanvas->setPen(ColorToQColor(LColor));
    S.TextPen = LColor;
    S.TextPenSet = true;
  }
  if (AClip)
  {
    LCanvas->save();
    // The clip is intersected and undone by restore, so it never reaches later runs.
    LCanvas->setClipRect(ARect.ToQRect(), Qt::IntersectClip);
  }
  // AY is the row's top edge, and glyphs need the baseline, one ascent lower.
  const double LBaseline = AY + S.TextAscent;
  // Text of the line stands where its layout puts each caret stop; tabs are
  // drawn as blanks of their own length, control characters as names in
  // boxes, right-to-left text as one piece.
  const bool LLaidOut =
      S.Layout && S.DrawChar >= 0 &&
      (S.Run.EmptySpace == TVellocEmptySpace::esNone || S.Run.EmptySpace == TVellocEmptySpace::esSpace) &&
      !S.Run.RightToLeftToken && !S.Minimap;
  // If the chosen path declines, drawText shapes the whole text from AX.
  if (LLaidOut ? !DrawLaidOutText(LBaseline, AText) : !DrawPaintGlyphs(AX, LBaseline, AText))
    LCanvas->drawText(QPointF(AX, LBaseline), AText);
  if (AClip)
    LCanvas->restore();
  // TextOutCount counts each call that got past the empty-text and font checks.
  ++S.TextOutCount;
}

// One font's raw form and its glyph indexes for characters below U+0100.
struct TCustomVelloc::TVellocPaintGlyphs
{
  QFont Font;
  QRawFont RawFont;
  bool Underline = false;
  bool StrikeOut = false;
  std::array<quint32, 256> Indexes{};
  std::array<bool, 256> Known{};

  // The glyph of a character below U+0100, looked up once.
  quint32 Index(char16_t ACode)
  {
    // ACode must be below 256, which every caller checks first. Index 0 can mean "not looked up
    // yet" as well as "no glyph", so Known marks the codes already looked up.
    quint32& LIndex = Indexes[ACode];
    if (LIndex == 0 && !Known[ACode])
    {
      const QChar LChar(ACode);
      int LFound = 1;
      RawFont.glyphIndexesForChars(&LChar, 1, &LIndex, &LFound);
      Known[ACode] = true;
    }
    return LIndex;
  }

  // The positions are absolute, so the run is drawn at origin (0, 0).
  void Draw(QPainter& ACanvas, const QList<quint32>& AIndexes, const QList<QPointF>& APositions) const
  {
    QGlyphRun LRun;
    LRun.setRawFont(RawFont);
    LRun.setGlyphIndexes(AIndexes);
    LRun.setPositions(APositions);
    // Underline and strike-out are taken from the QFont, since a raw font does not carry them.
    LRun.setUnderline(Underline);
    LRun.setStrikeOut(StrikeOut);
    ACanvas.drawGlyphRun(QPointF(0, 0), LRun);
  }
};

struct TCustomVelloc::TVellocPaintGlyphCache
{
  std::vector<std::unique_ptr<TVellocPaintGlyphs>> Fonts;
  // The index and position lists are reused across calls, so the buffers are not allocated again
  // for every run.
  QList<quint32> Indexes;
  QList<QPointF> Positions;
};

TCustomVelloc::TVellocPaintGlyphs& TCustomVelloc::PaintGlyphCache(const QFont& AFont)
{
  if (!FPaintGlyphs)
    FPaintGlyphs = std::make_shared<TVellocPaintGlyphCache>();
  std::vector<std::unique_ptr<TVellocPaintGlyphs>>& LFonts = FPaintGlyphs->Fonts;
  // Fonts are matched by QFont equality, with a linear search.
  for (std::unique_ptr<TVellocPaintGlyphs>& LEntry : LFonts)
    if (LEntry->Font == AFont)
      return *LEntry;
  // A few styles of one or two fonts are in use at a time.
  if (LFonts.size() >= 32)
  {
    // Clearing frees every entry, so FPaint.TextGlyphs, which may point into one, is reset with
    // it. Entries are held by unique_ptr, so a returned reference stays valid while the vector
    // grows.
    LFonts.clear();
    FPaint.TextGlyphs = nullptr;
  }
  auto LEntry = std::make_unique<TVellocPaintGlyphs>();
  LEntry->Font = AFont;
  LEntry->RawFont = QRawFont::fromFont(AFont);
  LEntry->Underline = AFont.underline();
  LEntry->StrikeOut = AFont.strikeOut();
  LFonts.push_back(std::move(LEntry));
  return *LFonts.back();
}

bool TCustomVelloc::DrawPaintGlyphs(int32_t AX, double ABaseline, const QString& AText)
{
  // Fixed-pitch text of the first 256 characters is laid out by the layout's
  // own cell width, so glyphs stand exactly where the caret arithmetic puts
  // them; anything else goes through the platform's text shaping.
  TVellocPaintTextState& S = FPaint;
  TVellocPaintGlyphs* LGlyphs = S.TextGlyphs;
  const int32_t LCell = FPaintHelper->FontStock()->CharWidth();
  // Returning false makes DrawPaintText fall back to drawText: without a glyph table, with an
  // invalid raw font, with a proportional font or with no cell width.
  if (!LGlyphs || !LGlyphs->RawFont.isValid() || !FPaintHelper->FixedSizeFont() || LCell <= 0)
    return false;
  const qsizetype LCount = AText.size();
  QList<quint32>& LIndexes = FPaintGlyphs->Indexes;
  QList<QPointF>& LPositions = FPaintGlyphs->Positions;
  LIndexes.resize(LCount);
  LPositions.resize(LCount);
  for (qsizetype i = 0; i < LCount; ++i)
  {
    const char16_t LCode = AText.at(i).unicode();
    // Any character of U+0100 or above ends the call before anything is drawn, so the text is
    // never half drawn.
    if (LCode >= 256)
      return false;
    LIndexes[i] = LGlyphs->Index(LCode);
    // Example: AX 40 and cell width 8 put character i at 40 + 8 * i.
    LPositions[i] = QPointF(AX + double(i) * LCell, ABaseline);
  }
  // The hook gets each character's index and x, but only for layout text of the main view: a known
  // DrawChar, not the minimap, and plain or space runs.
  if (FPaintGlyphHook && S.DrawChar >= 0 && !S.Minimap &&
      (S.Run.EmptySpace == TVellocEmptySpace::esNone || S.Run.EmptySpace == TVellocEmptySpace::esSpace))
    for (qsizetype i = 0; i < LCount; ++i)
      FPaintGlyphHook(S.Line, S.DrawChar + int32_t(i), LPositions[i].x());
  LGlyphs->Draw(*FPaintHelper->Handle(), LIndexes, LPositions);
  return true;
}

bool TCustomVelloc::DrawLaidOutText(double ABaseline, const QString& AText)
{
  TVellocPaintTextState& S = FPaint;
  const int32_t LFirst = S.DrawChar;
  const qsizetype LCount = AText.size();
  const TVellocLayoutStops& LStops = S.Layout->Stops;
  const size_t LAt = FirstStopFrom(LStops, LFirst);
  // The layout must have a stop exactly at the first character; otherwise the caller draws the
  // text another way.
  if (LAt == LStops.size() || LStops[LAt].Char != LFirst)
    return false;
  auto LStop = LStops.begin() + ptrdiff_t(LAt);
  QPainter* LCanvas = FPaintHelper->Handle();
  TVellocPaintGlyphs* LGlyphs = S.TextGlyphs;
  const bool LCells = LGlyphs && LGlyphs->RawFont.isValid() && FPaintHelper->FixedSizeFont();
  QList<quint32>& LIndexes = FPaintGlyphs->Indexes;
  QList<QPointF>& LPositions = FPaintGlyphs->Positions;
  // The common case of a fixed-pitch font: a stop for every character, all
  // below U+0100, go out as one glyph run at their stops.
  if (LCells && LAt + size_t(LCount) < LStops.size() && LStops[LAt + size_t(LCount)].Char == LFirst + LCount)
  {
    LIndexes.resize(LCount);
    LPositions.resize(LCount);
    qsizetype i = 0;
    for (; i < LCount; ++i)
    {
      const char16_t LCode = AText.at(i).unicode();
      if (LCode >= 256)
        break;
      LIndexes[i] = LGlyphs->Index(LCode);
      LPositions[i] = QPointF(S.LayoutOrigin + LStops[LAt + size_t(i)].X, ABaseline);
    }
    // A character of U+0100 or above leaves i short of LCount, and the text goes through the
    // general loop below.
    if (i == LCount)
    {
      if (FPaintGlyphHook)
        for (qsizetype k = 0; k < LCount; ++k)
          FPaintGlyphHook(S.Line, LFirst + int32_t(k), LPositions[k].x());
      LGlyphs->Draw(*LCanvas, LIndexes, LPositions);
      return true;
    }
  }
  // The fast path may have filled the buffers partly before it broke off.
  LIndexes.clear();
  LPositions.clear();
  // Single glyphs of the first 256 characters go out as one glyph run; any
  // other cluster is shaped on its own at its stop.
  const auto LFlush = [&]
  {
    // LFlush draws the pending single glyphs before any shaped cluster, so drawing follows the
    // text's order.
    if (LIndexes.isEmpty())
      return;
    LGlyphs->Draw(*LCanvas, LIndexes, LPositions);
    LIndexes.clear();
    LPositions.clear();
  };
  qsizetype i = 0;
  while (i < LCount)
  {
    if (LStop == LStops.end() || LStop->Char != LFirst + i)
      break; // beyond the layout made: the rest goes out in one piece
    auto LNext = std::next(LStop);
    // A cluster runs up to the next stop, capped at the text's end: stops at 10 and 12, with first
    // 10, make characters 0 and 1 one cluster drawn by drawText.
    const qsizetype LEnd = LNext == LStops.end() ? LCount : std::min<qsizetype>(LNext->Char - LFirst, LCount);
    const double X = S.LayoutOrigin + LStop->X;
    if (FPaintGlyphHook)
      FPaintGlyphHook(S.Line, LFirst + int32_t(i), X);
    const char16_t LCode = AText.at(i).unicode();
    if (LCells && LEnd == i + 1 && LCode < 256)
    {
      LIndexes.append(LGlyphs->Index(LCode));
      LPositions.append(QPointF(X, ABaseline));
    }
    else
    {
      LFlush();
      LCanvas->drawText(QPointF(X, ABaseline), AText.mid(i, LEnd - i));
    }
    // The max makes the loop move on even if the next stop does not lie past i.
    i = std::max(LEnd, i + 1);
    LStop = LNext;
  }
  LFlush();
  // Characters beyond the last matching stop go out in one drawText at their layout x; if
  // PaintLayoutX has none, they are not drawn, and the call still reports success.
  if (i < LCount)
  {
    int32_t LX = 0;
    if (PaintLayoutX(LFirst + int32_t(i), LX))
      LCanvas->drawText(QPointF(S.LayoutOrigin + LX, ABaseline), AText.mid(i));
  }
  return true;
}

void TCustomVelloc::ForgetPaintCanvasState()
{
  FPaint.TextPenSet = false;
  FPaint.StyleSelected = false;
  FPaint.TextFont = nullptr;
}

void TCustomVelloc::SelectPaintStyle(TFontStyles AStyle)
{
  TVellocPaintTextState& S = FPaint;
  // SetStyle is skipped when the same style is already selected.
  if (S.StyleSelected && S.SelectedStyle == AStyle)
    return;
  FPaintHelper->SetStyle(AStyle);
  S.SelectedStyle = AStyle;
  S.StyleSelected = true;
}

void TCustomVelloc::PaintRun(const QString& AText, int32_t ALength, bool ARightToLeftPart)
{
  TVellocPaintTextState& S = FPaint;
  TVellocTokenHelper& LRun = S.Run;
  TVellocPaintRect& LRect = S.RunRect;
  ++S.RunCount;

  // Only visible runs are drawn: text runs must reach past the left margin, and minimap runs must
  // start before the minimap's right edge.
  bool LDraw;
  if (!S.Minimap)
    LDraw = LRect.Right > FLeftMarginWidth;
  else if (FMinimap->Align() == TVellocMinimapAlign::maRight)
    LDraw = LRect.Left < ClientWidth();
  else
    LDraw = LRect.Left < FMinimap->Width();

  if (LDraw)
  {
    QString LText;
    // A tab run paints ALength tabs of FTabs->Width() blanks each: 2 tabs at width 4 are 8 spaces.
    if (LRun.EmptySpace == TVellocEmptySpace::esTab)
      LText = QString(ALength * FTabs->Width(), QLatin1Char(' '));
    else
      LText = AText.left(ALength);
    if (S.Minimap && FMinimap->Align() == TVellocMinimapAlign::maLeft)
      LRect.Right = std::min(LRect.Right, FMinimap->Width());

    // The glyphs stay on the cell grid, where the caret is; the tail of an
    // italic run only narrows the background of what follows it.
    TVellocPaintRect LFill = LRect;
    const bool LStartsWithSpace = !AText.isEmpty() && AText.at(0) == QLatin1Char(' ');
    // LWhole holds when the whole token is painted here and no kept part follows it.
    const bool LWhole = ALength == LRun.Length && !S.KeptPartFollowed;
    if (!S.Minimap)
    {
      // An overhanging italic run gets a background one character wider, so that its slanted tail
      // is not covered.
      if (LRun.Overhang && !LStartsWithSpace && LWhole)
        LFill.Right += FPaintHelper->CharWidth();
      if (FItalic.Offset != 0 && (!LRun.Overhang || LStartsWithSpace))
      {
        // The previous italic run's offset moves this fill right: Left by Offset (Offset - 1 when
        // this run does not overhang) and Right by Offset. A run starting with a space ends the
        // carry.
        LFill.Left += LRun.Overhang ? FItalic.Offset : FItalic.Offset - 1;
        LFill.Right += FItalic.Offset;
        if (LStartsWithSpace)
          FItalic.Offset = 0;
      }
    }

    // A run counts as selected when its brush equals the selection background.
    const bool LSelectedBrush = S.BrushColor == FColors->SelectionBackground();
    if (LRun.EmptySpace == TVellocEmptySpace::esControlCharacter || LRun.EmptySpace == TVellocEmptySpace::esNull ||
        LRun.EmptySpace == TVellocEmptySpace::esZeroWidthSpace)
    {
      FillPaintRect(LFill, S.BrushColor);
      PaintControlCharacterNames();
    }
    else if (FSpecialChars->Visible() && LRun.EmptySpace != TVellocEmptySpace::esNone &&
             !(FSpecialChars->Options().Contains(TVellocSpecialCharsOption::scoShowOnlyInSelection) &&
               !LSelectedBrush) &&
             (!S.Minimap || FMinimap->Options().Contains(TVellocMinimapOption::moShowSpecialChars)))
    {
      FillPaintRect(LFill, S.BrushColor);
      if (FSpecialChars->Selection()->Visible() && LSelectedBrush)
        SetPaintPenColor(FSpecialChars->Selection()->Color());
      else
        SetPaintPenColor(LRun.Foreground);
      // A selected run gets no marks when the selection's marks are hidden.
      if (!(LSelectedBrush && !FSpecialChars->Selection()->Visible()))
      {
        if (LRun.EmptySpace == TVellocEmptySpace::esSpace)
          PaintSpaceDots();
        else if (LRun.EmptySpace == TVellocEmptySpace::esTab)
          PaintTabArrows();
      }
    }
    else if (ARightToLeftPart && S.RightToLeftSelectedRight > S.RightToLeftSelectedLeft)
      PaintRightToLeftSelectedPart(LText);
    else
      DrawPaintText(LRect.Left, LRect.Top, LText, LFill, true, LRun.Overhang || LRun.RightToLeftToken);

    // The offset is measured after drawing, from the run's last character, and only whole,
    // overhanging runs not starting with a space are measured.
    if (!S.Minimap && LRun.Overhang && !LStartsWithSpace && LWhole && ALength > 0)
    {
      MeasureItalicOffset(LText);
      // Only the row's last run reaches past its cell: the runs before it
      // stand where the layout has them.
      const int32_t LRunEnd = LRun.CharsBefore + ALength;
      if (LRunEnd >= S.LineLength || (S.RowEndsAtWrap && LRunEnd >= S.RowEnd))
        LRect.Right += FItalic.Offset;
    }

    if (LRun.Border != clNone)
    {
      SetPaintPenColor(LRun.Border);
      QPainter* LCanvas = FPaintHelper->Handle();
      LCanvas->setBrush(Qt::NoBrush);
      // The border widens by the italic offset; the - 1 matches drawRect's extra pixel.
      LCanvas->drawRect(
          QRect(LRect.Left, LRect.Top, LRect.Right + FItalic.Offset - 1 - LRect.Left, LRect.Bottom - 1 - LRect.Top));
    }
  }

  // Underlines are painted even for runs that were not drawn.
  if (LRun.Underline != TVellocUnderline::ulNone)
    PaintUnderline();

  // The next run starts where this one ended, including any italic widening added above.
  LRect.Left = LRect.Right;
}

void TCustomVelloc::PaintUnderline()
{
  const TVellocTokenHelper& LRun = FPaint.Run;
  const TVellocPaintRect& LRect = FPaint.RunRect;
  // The pen colour is saved here and restored at the end, so callers keep theirs.
  const TColor LOldPen = FPaint.PenColor;
  SetPaintPenColor(LRun.UnderlineColor);
  const int32_t B = LRect.Bottom;
  const int32_t L = LRect.Left;
  const int32_t R = LRect.Right;
  switch (LRun.Underline)
  {
  case TVellocUnderline::ulUnderline: PaintLine(L, B - 1, R, B - 1); break;
  case TVellocUnderline::ulDoubleUnderline:
    PaintLine(L, B - 1, R, B - 1);
    PaintLine(L, B - 3, R, B - 3);
    break;
  case TVellocUnderline::ulWaveLine:
    // Wave example, L 0 and R 12: the top row draws x 0 to 2 and 6 to 8, the middle row 0, 2 to 3,
    // 6 to 7 and 10 to 11, and the bottom row 3 to 5 and 9 to 11.
    for (int32_t x = L; x < R; x += 6)
      PaintLine(x, B - 3, std::min(x + 3, R), B - 3);
    PaintLine(L, B - 2, std::min(L + 1, R), B - 2);
    for (int32_t x = L + 1; x < R; x += 4)
      PaintLine(x + 1, B - 2, std::min(x + 3, R), B - 2);
    for (int32_t x = L; x < R; x += 6)
      if (x + 3 < R)
        PaintLine(x + 3, B - 1, std::min(x + 6, R), B - 1);
    break;
  case TVellocUnderline::ulWavyZigzag:
    // Each 4-pixel step draws a diagonal down and one back up; the zigzag stops more than 4 pixels
    // before R.
    for (int32_t x = L; x < R - 4; x += 4)
    {
      PaintLine(x, B - 3, x + 2, B - 1);
      PaintLine(x + 2, B - 1, x + 4, B - 3);
    }
    break;
  case TVellocUnderline::ulNone: break;
  }
  SetPaintPenColor(LOldPen);
}

void TCustomVelloc::MeasureItalicOffset(const QString& AText)
{
  // AText must not be empty; PaintRun calls this only when ALength > 0.
  const QChar LLast = AText.at(AText.size() - 1);
  const char16_t LCode = LLast.unicode();
  const bool LCached = LCode > 0 && LCode < 256;
  // Codes 1 to 255 are cached. A cached 0 means "not measured yet", which the clamp below keeps
  // from being stored as a result.
  if (LCached && FItalic.OffsetCache[LCode] != 0)
  {
    FItalic.Offset = FItalic.OffsetCache[LCode];
    return;
  }
  // How far the last glyph's ink reaches past its cell: the font's right
  // bearing says it without reading back pixels.
  const QFontMetricsF LMetrics(FPaintHelper->Handle()->font());
  const double LOverhang = std::max(0.0, -LMetrics.rightBearing(LLast));
  // Example: a right bearing of -2.3 is an overhang of 2.3, so the offset is 1 + 3 = 4. A glyph
  // inside its cell gives 1.
  const int32_t LOffset = std::clamp<int32_t>(1 + int32_t(std::ceil(LOverhang)), 1, 255);
  FItalic.Offset = uint8_t(LOffset);
  if (LCached)
    FItalic.OffsetCache[LCode] = uint8_t(LOffset);
}

void TCustomVelloc::PaintRightToLeftSelectedPart(const QString& AText)
{
  // The platform's shaping decides the glyph order; only the selected pixel
  // range of the whole run, drawn in selection colours, reaches the canvas.
  TVellocPaintTextState& S = FPaint;
  const TVellocPaintRect& LRect = S.RunRect;
  const int32_t LWidth = std::max(1, ClientWidth());
  const int32_t LHeight = std::max(1, LRect.Bottom - LRect.Top);
  // The scratch image is as wide as the client and as high as the row, and is filled with the
  // run's brush.
  QImage LScratch(LWidth, LHeight, QImage::Format_ARGB32_Premultiplied);
  LScratch.fill(ColorToQColor(S.BrushColor));
  {
    QPainter LPainter(&LScratch);
    LPainter.setFont(FPaintHelper->Handle()->font());
    LPainter.setPen(ColorToQColor(FPaintHelper->Color()));
    // The whole run is shaped at its real x, so the copied columns below line up with the canvas.
    LPainter.drawText(QPointF(LRect.Left, QFontMetricsF(LPainter.font()).ascent()), AText);
  }
  const int32_t LLeft = S.RightToLeftSelectedLeft;
  const int32_t LRight = S.RightToLeftSelectedRight;
  // Only columns RightToLeftSelectedLeft to RightToLeftSelectedRight are copied, at the same x and
  // at the row's top.
  FPaintHelper->Handle()->drawImage(QRect(LLeft, LRect.Top, LRight - LLeft, LHeight), LScratch,
                                    QRect(LLeft, 0, LRight - LLeft, LHeight));
  ++S.TextOutCount;
}

void TCustomVelloc::PaintControlCharacterNames()
{
  TVellocPaintTextState& S = FPaint;
  const TVellocTokenHelper& LRun = S.Run;
  // Hidden characters measure 0 wide and draw nothing.
  if (LRun.Length <= 0 || S.RunRect.Right - S.RunRect.Left <= 1)
    return;
  const TColor LOldForeground = FPaintHelper->Color();
  const TColor LOldBrush = S.BrushColor;
  // Names are drawn inverted: editor foreground as background, editor background as text.
  FPaintHelper->SetBackgroundColor(FColors->EditorForeground());
  FPaintHelper->SetForegroundColor(FColors->EditorBackground());
  SelectPaintStyle({});
  S.BrushColor = FColors->EditorForeground();
  TVellocPaintRect LRect = S.RunRect;
  LRect.Left += 1;
  LRect.Top += 1;
  LRect.Bottom -= 1;
  // Each character gets an equal box: a rect from 0 to 31 gives Left 1 and width 30, so 2
  // characters get boxes 1 to 15 and 16 to 30.
  const int32_t LWidth = (LRect.Right - LRect.Left) / LRun.Length;
  const QString LName = ControlCharacterName(LRun.Text.isEmpty() ? QChar() : LRun.Text.at(0));
  int32_t x = LRect.Left;
  for (int32_t i = 0; i < LRun.Length; ++i)
  {
    TVellocPaintRect LBox{x, LRect.Top, x + LWidth - 1, LRect.Bottom};
    DrawPaintText(x + 1, LRect.Top - 1, LName, LBox, true, true);
    x += LWidth;
  }
  // The brush, colours and the run's style are restored for the runs that follow.
  S.BrushColor = LOldBrush;
  FPaintHelper->SetBackgroundColor(LOldBrush);
  FPaintHelper->SetForegroundColor(LOldForeground);
  SelectPaintStyle(LRun.FontStyle);
}

void TCustomVelloc::PaintSpaceDots()
{
  const TVellocTokenHelper& LRun = FPaint.Run;
  const TVellocPaintRect& LRect = FPaint.RunRect;
  if (LRun.Length <= 0)
    return;
  // Example: a rect from 0 to 24 with 3 spaces gives cells 8 wide and 2 by 2 dots at x 4, 12 and
  // 20, on the middle row.
  const int32_t LWidth = (LRect.Right - LRect.Left) / LRun.Length;
  const int32_t y = LRect.Top + (LRect.Bottom - LRect.Top) / 2;
  QPainter* LCanvas = FPaintHelper->Handle();
  const QColor LColor = ColorToQColor(FPaint.PenColor);
  int32_t x = LRect.Left + LWidth / 2;
  for (int32_t i = 0; i < LRun.Length; ++i)
  {
    LCanvas->fillRect(QRect(x, y, 2, 2), LColor);
    x += LWidth;
  }
}

void TCustomVelloc::PaintTabArrows()
{
  const TVellocTokenHelper& LRun = FPaint.Run;
  const TVellocPaintRect& LRect = FPaint.RunRect;
  const int32_t LCharWidth = FPaintHelper->CharWidth();
  const int32_t LTabWidth = std::max(1, FTabs->Width());
  // T is one tab's width in pixels.
  const int32_t T = LTabWidth * LCharWidth;
  if (T <= 0)
    return;
  int32_t x = LRect.Left + T;
  // With column tabs, the first arrow ends at the tab stop: tab width 4, char width 8 and 6
  // expanded characters before give x = Left + 32 - 2 * 8 = Left + 16.
  if (FLines->Columns())
    x -= (LRun.ExpandedCharsBefore % LTabWidth) * LCharWidth;
  int32_t s = LRect.Left;
  const int32_t h = (LRect.Bottom - LRect.Top) / 2;
  const int32_t m = LRect.Top + h;
  while (x <= LRect.Right)
  {
    // Each arrow's shaft runs from s + 2 to e, 2 pixels before the tab stop, and its head is two
    // diagonals h / 2 long.
    const int32_t e = x - 2;
    if (FSpecialChars->Style() == TVellocSpecialCharsStyle::scsDot)
    {
      // Dots fall on even x only, one every other pixel.
      for (int32_t i = (s % 2 != 0) ? s + 1 : s + 2; i < e; i += 2)
        PaintLine(i, m, i + 1, m);
    }
    else
      PaintLine(s + 2, m, e, m);
    PaintLine(e, m, e - h / 2, m - h / 2);
    PaintLine(e, m, e - h / 2, m + h / 2);
    s = x;
    x += T;
  }
}

void TCustomVelloc::PaintLineBreak(int32_t ALine, const TVellocPaintRect& ALineBreakRect, bool ASelected)
{
  if (!FSpecialChars->Visible() || ALineBreakRect.Left < 0 || ALineBreakRect.Left > ClientWidth())
    return;
  const bool LOnlyInSelection = FSpecialChars->Options().Contains(TVellocSpecialCharsOption::scoShowOnlyInSelection);
  TColor LColor;
  // Selected breaks use the selection colour when it is shown; unselected breaks use the
  // line-break colour or the default, unless only selected marks are shown; any other case draws
  // nothing.
  if (ASelected && FSpecialChars->Selection()->Visible())
    LColor = FSpecialChars->Selection()->Color();
  else if (!ASelected && !LOnlyInSelection)
  {
    LColor = FSpecialChars->LineBreak()->Color();
    if (LColor == clNone)
      LColor = SpecialCharsForeground();
  }
  else
    return;
  if (!FSpecialChars->LineBreak()->Visible())
    return;
  // The last line gets a mark only with eoTrailingLineBreak.
  if (ALine == FLines->Count() - 1 && !FOptions.Contains(TVellocOption::eoTrailingLineBreak))
    return;
  SetPaintPenColor(LColor);

  using enum TVellocSpecialCharsLineBreakStyle;
  const TVellocSpecialCharsLineBreakStyle LStyle = FSpecialChars->LineBreak()->Style();
  const int32_t LCharWidth = FPaintHelper->CharWidth();
  TVellocPaintRect LRect = ALineBreakRect;
  // Text styles get a rect one character wide, 2 pixels in. Drawn styles lose 3 pixels at the
  // bottom and are a tab's width minus 3 wide; eolEnter also starts 4 pixels in.
  const bool LTextStyle = LStyle == eolCRLF || LStyle == eolPilcrow;
  if (!LTextStyle)
    LRect.Bottom -= 3;
  if (LStyle == eolEnter)
    LRect.Left += 4;
  if (LTextStyle)
  {
    const int32_t LOldLeft = LRect.Left;
    LRect.Left += 2;
    LRect.Right = LOldLeft + LCharWidth + 2;
  }
  else
    LRect.Right = LRect.Left + FTabs->Width() * LCharWidth - 3;

  const int32_t L = LRect.Left;
  switch (LStyle)
  {
  case eolCRLF:
  {
    const TVellocStringFlags LFlags = FLines->GetFlags(ALine);
    QString LText;
    if (LFlags.Contains(TVellocStringFlag::sfLineBreakCR))
      LText += QStringLiteral("CR");
    if (LFlags.Contains(TVellocStringFlag::sfLineBreakLF))
      LText += QStringLiteral("LF");
    // Without a line-break flag on the line, the document's line break is named.
    if (LText.isEmpty())
      switch (FLines->LineBreak())
      {
      case TVellocLineBreak::lbCRLF: LText = QStringLiteral("CRLF"); break;
      case TVellocLineBreak::lbLF: LText = QStringLiteral("LF"); break;
      case TVellocLineBreak::lbCR: LText = QStringLiteral("CR"); break;
      }
    const TColor LOldForeground = FPaintHelper->Color();
    const TColor LOldBrush = FPaint.BrushColor;
    FPaintHelper->SetBackgroundColor(FColors->EditorForeground());
    FPaintHelper->SetForegroundColor(FColors->EditorBackground());
    SelectPaintStyle({});
    FPaint.BrushColor = FColors->EditorForeground();
    // The box is as many characters wide as the name, plus 2, and 2 pixels shorter at top and
    // bottom, drawn inverted like control characters.
    LRect.Right = LRect.Left + LCharWidth * int32_t(LText.size()) + 2;
    LRect.Top += 2;
    LRect.Bottom -= 2;
    DrawPaintText(LRect.Left + 1, LRect.Top - 2, LText, LRect, true, true);
    FPaint.BrushColor = LOldBrush;
    FPaintHelper->SetBackgroundColor(LOldBrush);
    FPaintHelper->SetForegroundColor(LOldForeground);
    break;
  }
  case eolPilcrow:
  {
    const TColor LOldForeground = FPaintHelper->Color();
    FPaintHelper->SetForegroundColor(LColor);
    SelectPaintStyle({});
    // The pilcrow is drawn opaque in the mark's colour over the current brush.
    DrawPaintText(LRect.Left, LRect.Top, QStringLiteral("\u00B6"), LRect, true, true);
    FPaintHelper->SetForegroundColor(LOldForeground);
    break;
  }
  case eolEnter:
  {
    // An 11-pixel shaft at mid-row; vertical strokes of 3, 5 and 7 pixels at L + 1 to L + 3 make
    // the head, and a 3-pixel stroke at L + 10 rises from the shaft's end.
    const int32_t m = LRect.Top + LineHeight() / 2;
    PaintLine(L, m, L + 11, m);
    PaintLine(L + 1, m - 1, L + 1, m + 2);
    PaintLine(L + 2, m - 2, L + 2, m + 3);
    PaintLine(L + 3, m - 3, L + 3, m + 4);
    PaintLine(L + 10, m - 3, L + 10, m);
    break;
  }
  case eolArrow:
  {
    const int32_t x = L + 6;
    int32_t y = LRect.Top + 2;
    // The dotted style draws one pixel every 2 rows; the solid style runs to Bottom + 1. Both end
    // in two 3-pixel diagonals.
    if (FSpecialChars->Style() == TVellocSpecialCharsStyle::scsDot)
    {
      while (y < LRect.Bottom)
      {
        PaintLine(x, y, x, y + 1);
        y += 2;
      }
    }
    else
    {
      y = LRect.Bottom + 1;
      PaintLine(x, LRect.Top + 2, x, y);
    }
    PaintLine(x, y, x - 3, y - 3);
    PaintLine(x, y, x + 3, y - 3);
    break;
  }
  }
}

void TCustomVelloc::PaintCollapseIndicator(TVellocCodeFoldingRange* ARange, int32_t ALastTokenPosition,
                                           int32_t ALastTokenLength, const TVellocPaintRect& ALineRect)
{
  if (FSimpleMode || !FCodeFolding->Visible() || !FCodeFolding->Hint()->Indicator()->Visible() || !ARange ||
      !ARange->Collapsed() || ARange->ParentCollapsed())
    return;
  const TVellocCodeFoldingHintIndicator* LIndicator = FCodeFolding->Hint()->Indicator();
  // The indicator starts 2 columns after the text, or 3 when special characters are shown.
  int32_t LColumn = ALastTokenPosition + ALastTokenLength + 2;
  if (FSpecialChars->Visible())
    ++LColumn;
  // The columns after the text, counted from where this row's text ended:
  // measuring the line again would move the highlighter that is still
  // painting the rows of a wrapped line, and tabs make characters and
  // columns differ.
  const int32_t LTextEnd = ALastTokenPosition + ALastTokenLength + 1;
  // Example: last token at 15, length 5, gives LTextEnd 21 and LColumn 22, so x lies one character
  // right of the current run's left.
  const int32_t x = FPaint.RunRect.Left + (LColumn - LTextEnd) * FPaintHelper->CharWidth();
  TVellocPaintRect LRect;
  LRect.Left = x - LIndicator->Padding()->Left();
  LRect.Right = LRect.Left + LIndicator->Padding()->Right() + LIndicator->Width();
  LRect.Top = ALineRect.Top + LIndicator->Padding()->Top();
  LRect.Bottom = ALineRect.Bottom - LIndicator->Padding()->Bottom();
  // An indicator that would end within the left margin is not drawn.
  if (LRect.Right <= FLeftMarginWidth)
    return;
  const TColor LOldPen = FPaint.PenColor;
  QPainter* LCanvas = FPaintHelper->Handle();
  if (LIndicator->Glyph()->Visible())
    LIndicator->Glyph()->Draw(*LCanvas, LRect.Left, ALineRect.Top, LineHeight());
  else
  {
    using enum TVellocCodeFoldingHintIndicatorOption;
    // The background is filled only when it differs from the editor's.
    if (FColors->CodeFoldingHintIndicatorBackground() != FColors->EditorBackground())
      FillPaintRect(LRect, FColors->CodeFoldingHintIndicatorBackground());
    if (LIndicator->Options().Contains(hioShowBorder))
    {
      SetPaintPenColor(FColors->CodeFoldingHintIndicatorBorder());
      LCanvas->setBrush(Qt::NoBrush);
      LCanvas->drawRect(QRect(LRect.Left, LRect.Top, LRect.Right - LRect.Left - 1, LRect.Bottom - LRect.Top - 1));
    }
    if (LIndicator->Options().Contains(hioShowMark))
    {
      const QColor LMark = ColorToQColor(FColors->CodeFoldingHintIndicatorMark());
      const int32_t LWidth = LRect.Right - LRect.Left;
      const int32_t LHeight = LRect.Bottom - LRect.Top;
      if (LIndicator->MarkStyle() == TVellocCodeFoldingHintIndicatorMarkStyle::imsThreeDots)
      {
        // Three 2-pixel dots with gaps g, centred: width 20 gives g 3 and dots at Left + 4, 9 and
        // 14.
        const int32_t g = (LWidth - 8) / 4;
        const int32_t y = LRect.Top + LHeight / 2;
        int32_t LX = LRect.Left + g + (LWidth - 4 * g - 6) / 2;
        for (int i = 0; i < 3; ++i)
        {
          LCanvas->fillRect(QRect(LX, y, 2, 2), LMark);
          LX += 2 + g;
        }
      }
      else
      {
        // The triangle is centred as a square of the rect's height; f shifts even widths by one.
        // Width 16 and height 12 give points (L + 4, T + 2), (R - 6, T + 2) and (L + 7, B - 3).
        const int32_t d = (LWidth - LHeight) / 2;
        const int32_t f = (LWidth + 1) % 2;
        const QPoint LPoints[3] = {QPoint(LRect.Left + d + 2, LRect.Top + 2),
                                   QPoint(LRect.Right - d - f - 3, LRect.Top + 2),
                                   QPoint(LRect.Left + LWidth / 2 - f, LRect.Bottom - 3)};
        LCanvas->save();
        LCanvas->setPen(LMark);
        LCanvas->setBrush(LMark);
        LCanvas->drawPolygon(LPoints, 3);
        LCanvas->restore();
      }
    }
  }
  // The stored rect is offset by FLeftMarginWidth, takes the indicator's width without padding,
  // and is recorded even when a glyph was drawn.
  QRect LMarkRect(LRect.Left + FLeftMarginWidth, LRect.Top, LIndicator->Width(), LRect.Bottom - LRect.Top);
  ARange->SetCollapseMarkRect(LMarkRect);
  SetPaintPenColor(LOldPen);
}

void TCustomVelloc::PaintCollapsedLine(TVellocCodeFoldingRange* ARange, const TVellocPaintRect& ALineRect)
{
  if (FSimpleMode || !FCodeFolding->Visible() ||
      !FCodeFolding->Options().Contains(TVellocCodeFoldingOption::cfoShowCollapsedLine) || !ARange ||
      !ARange->Collapsed() || ARange->ParentCollapsed())
    return;
  const TColor LOldPen = FPaint.PenColor;
  SetPaintPenColor(FColors->CodeFoldingCollapsedLine());
  // A one-pixel line along the row's bottom, from the line rect's left to the client's right edge;
  // the pen colour is restored afterwards.
  PaintLine(ALineRect.Left, ALineRect.Bottom - 1, ClientWidth(), ALineRect.Bottom - 1);
  SetPaintPenColor(LOldPen);
}
