/*
 * Lays out an editor's text as pages and draws them, either on the printer or on any painter for a
 * preview. SetEditor takes the editor and copies its lines (with tabs expanded), highlighter, font
 * and selection; changing any of these marks the pages stale through FPagesCounted, and PageCount
 * or UpdatePages lays them out again. InitPrint fits the font to the printer's resolution,
 * measures the line height and calls CountPages, which records where each page starts as a line
 * and a row. PrintPage draws one page on FCanvas, which each entry point sets before drawing and
 * clears afterwards. The highlighter state at each line's start is computed once, so a page can
 * start anywhere in the text.
 */
#include "Velloc.Print.h"

#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Attributes.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.PaintHelper.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.Utils.h"
#include "Velloc.h"

#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>

TVellocPrint::TVellocPrint(QObject* AOwner)
    : QObject(AOwner), FFont(std::make_unique<TFont>()), FFooter(new TVellocPrintFooter(this)),
      FHeader(new TVellocPrintHeader(this)), FMargins(new TVellocPrintMargins(this))
{
  TFont LHelperFont;
  LHelperFont.SetName(QStringLiteral("Courier New"));
  LHelperFont.SetSize(10);
  FPaintHelper = std::make_unique<TVellocPaintHelper>(TFontStyles(), &LHelperFont);
}

TVellocPrint::~TVellocPrint() = default;

void TVellocPrint::SetEditor(std::unique_ptr<TCustomVelloc> AValue)
{
  FEditor = std::move(AValue);
  if (!FEditor)
  {
    // Nothing of the editor freed stays in use: not its highlighter, nor
    // its lines.
    SetHighlighter(nullptr);
    // Lines are copied only from a set editor, so here the copy is simply emptied.
    SetLines();
    return;
  }
  SetHighlighter(FEditor->Highlighter());
  SetFont(FEditor->Fonts()->Text());
  FTabWidth = FEditor->Tabs()->Width();
  FColumns = FEditor->Tabs()->Options().Contains(TVellocTabOption::toColumns);
  // SetLines comes after the tab width and the column flag are taken, because it expands tabs with
  // them.
  SetLines();
  FSelectionAvailable = FEditor->SelectionAvailable();
  FSelectionStart = FEditor->SelectionStartPosition();
  FSelectionEnd = FEditor->SelectionEndPosition();
  FSelectionMode = FEditor->Selection()->Mode();
}

void TVellocPrint::SetLines()
{
  FLines.clear();
  if (FEditor)
  {
    const TVellocLines& LLines = *FEditor->Lines();
    FLines.reserve(LLines.Count());
    for (int32_t i = 0; i < LLines.Count(); ++i)
    {
      bool LHasTabs = false;
      // Tabs are expanded to the editor's width, and any tab still left becomes a single space, so
      // no tab reaches the drawing code.
      QString LLine = ConvertTabs(LLines.GetTextLines(i), FTabWidth, LHasTabs, FColumns);
      LLine.replace(QLatin1Char('\t'), QLatin1Char(' '));
      FLines.append(LLine);
    }
  }
  // New lines invalidate both the highlighter states and the pagination.
  FRangesSet = false;
  FPagesCounted = false;
}

void TVellocPrint::SetPrinter(QPrinter* AValue)
{
  FPrinter = AValue;
  // This only marks the metrics stale; they are read again when the pages are next laid out.
  FPrinterInfo.SetPrinter(AValue);
  FPagesCounted = false;
}

void TVellocPrint::SetFont(const TFont* AValue)
{
  if (AValue)
    FFont->Assign(*AValue);
  FPagesCounted = false;
}

void TVellocPrint::SetHighlighter(TVellocHighlighter* AValue)
{
  FHighlighter = AValue;
  FRangesSet = false;
  FPagesCounted = false;
}

void TVellocPrint::SetHighlight(bool AValue)
{
  if (FHighlight == AValue)
    return;
  FHighlight = AValue;
  FPagesCounted = false;
}

void TVellocPrint::SetWrap(bool AValue)
{
  if (FWrap == AValue)
    return;
  FWrap = AValue;
  if (FPages.empty())
    return;
  // Only a job's painter is known to live on; otherwise the next request
  // lays the pages out again.
  if (!FPrinting || !FCanvas)
  {
    FPagesCounted = false;
    return;
  }
  // CountPages measures with the job's painter, so the painter gets the layout font first; the
  // header and footer then learn the new count.
  FCanvas->setFont(FLayoutFont);
  CountPages();
  FHeader->SetNumberOfPages(FPageCount);
  FFooter->SetNumberOfPages(FPageCount);
}

int32_t TVellocPrint::PageCount()
{
  // Pages are laid out on demand; if UpdatePages fails because there is no screen, the count is 0.
  if (!FPagesCounted && !UpdatePages())
    return 0;
  return FPageCount;
}

bool TVellocPrint::UpdatePages()
{
  const QScreen* LScreen = QGuiApplication::primaryScreen();
  if (!LScreen)
    return false;
  // A 1x1 image serves as the device, with its dots per metre set from the screen's logical dpi so
  // that font metrics match the screen; 96 dpi gives about 3780 dots per metre.
  QImage LImage(1, 1, QImage::Format_RGB32);
  LImage.setDotsPerMeterX(qRound(LScreen->logicalDotsPerInchX() / 0.0254));
  LImage.setDotsPerMeterY(qRound(LScreen->logicalDotsPerInchY() / 0.0254));
  QPainter LCanvas(&LImage);
  UpdatePages(LCanvas);
  LCanvas.end();
  // The painter ends here, so the pointer to it is cleared.
  FCanvas = nullptr;
  return true;
}

void TVellocPrint::UpdatePages(QPainter& ACanvas)
{
  FCanvas = &ACanvas;
  // The metrics are read afresh for each layout.
  FPrinterInfo.UpdatePrinter();
  InitPrint();
}

int32_t TVellocPrint::MaxLineNumber() const
{
  // This is the largest number printed beside a line, so the margins can leave room for it.
  return int32_t(FLines.size()) + FLineOffset;
}

void TVellocPrint::InitPrint()
{
  FFontColor = FFont->Color();
  // The header, footer and font take the printer's vertical resolution. The font size is read
  // before the change and set again after it, so the size value stays the same at the new
  // resolution.
  const int32_t LResolution = FPrinterInfo.YPixPerInch();
  FHeader->SetPixelsPerInch(LResolution);
  FFooter->SetPixelsPerInch(LResolution);
  const int32_t LSize = FFont->Size();
  FFont->SetPixelsPerInch(LResolution);
  FFont->SetSize(LSize);

  TFont LLayoutFont;
  LLayoutFont.Assign(*FFont);
  // The line height is measured from the print font with every style switched on, so one height
  // covers rows in any style.
  LLayoutFont.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
  FLayoutFont = LLayoutFont.ToQFont();
  FCanvas->setFont(FLayoutFont);
  FLineHeight = QFontMetrics(FLayoutFont, FCanvas->device()).lineSpacing();

  FPaintHelper->SetBaseFont(FFont.get());
  FPaintHelper->SetBaseStyle(FFont->Style());

  // The margins are set up for page 1 to give the text area that CountPages cuts rows to.
  FMargins->InitPage(*FCanvas, 1, FPrinterInfo, FLineNumbers, FLineNumbersInMargin, MaxLineNumber());
  CountPages();
  // The header and footer are set up after counting, because they need the page count.
  FHeader->InitPrint(*FCanvas, FPageCount, FTitle, FMargins);
  FFooter->InitPrint(*FCanvas, FPageCount, FTitle, FMargins);
}

void TVellocPrint::InitHighlighterRanges()
{
  if (FRangesSet)
    return;
  // There is one entry per line, and all entries stay null without a highlighter.
  FLineRanges.assign(size_t(FLines.size()), nullptr);
  if (FHighlighter && !FLines.isEmpty())
  {
    FHighlighter->ResetRange();
    FLineRanges[0] = FHighlighter->Range();
    for (qsizetype i = 1; i < FLines.size(); ++i)
    {
      FHighlighter->SetRange(FLineRanges[size_t(i - 1)]);
      FHighlighter->SetLine(FLines[i - 1]);
      FHighlighter->NextToEndOfLine();
      FLineRanges[size_t(i)] = FHighlighter->Range();
    }
  }
  FRangesSet = true;
}

QString TVellocPrint::SelectedPart(int32_t AIndex) const
{
  // Unless only the selection is printed, the whole line is returned.
  const QString& LLine = FLines[AIndex];
  if (!FSelectedOnly)
    return LLine;
  if (FSelectionMode == TVellocSelectionMode::smColumn)
  {
    // The block's columns, whichever way it was dragged.
    const int32_t LFirst = std::min(FSelectionStart.Char, FSelectionEnd.Char);
    const int32_t LLast = std::max(FSelectionStart.Char, FSelectionEnd.Char);
    // Columns are 1-based: a start of 8 and an end of 3 give mid(2, 5), which is columns 3 to 7.
    return LLine.mid(std::max(LFirst - 1, 0), LLast - LFirst);
  }
  // For a stream selection, the first line runs from the start column, the last line up to the end
  // column (excluded), and lines between them are whole.
  const qsizetype LFrom = AIndex == FSelectionStart.Line ? std::max(FSelectionStart.Char - 1, 0) : 0;
  const qsizetype LTo = AIndex == FSelectionEnd.Line ? std::max(FSelectionEnd.Char - 1, 0) : LLine.size();
  return LLine.mid(LFrom, std::max<qsizetype>(LTo - LFrom, 0));
}

bool TVellocPrint::InSelectedLines(int32_t AIndex) const
{
  // This checks the line range only, with both ends included; columns are left to SelectedPart.
  return AIndex >= FSelectionStart.Line && AIndex <= FSelectionEnd.Line;
}

bool TVellocPrint::Highlighted() const
{
  return FHighlight && FHighlighter && !FLines.isEmpty();
}

const TVellocLineLayout& TVellocPrint::LineLayout(int32_t AIndex)
{
  // A one-line cache: the last line laid out is kept until another line is asked for, or until
  // CountPages resets FLayoutLine. The layout itself needs an editor to be set.
  if (FLayoutLine == AIndex)
    return FLayout;
  // The tokens are the highlighter's in any case, so rows break where the
  // editor's do; without highlighting they are all in the print font's style.
  const TFontStyles LStyle = FFont->Style();
  const void* LRange = FHighlighter && size_t(AIndex) < FLineRanges.size() ? FLineRanges[size_t(AIndex)] : nullptr;
  // Without wrap only what reaches the right edge is drawn.
  TCustomVelloc::TVellocMeasureLimit LLimit;
  if (!FWrap)
    LLimit.X = FMaxWidth + 1;
  // Without wrap the width passed is 0, and RowCount treats the line as one row.
  FEditor->LayOutText(*FPaintHelper, FHighlighter, LRange, SelectedPart(AIndex), LLimit, FWrap ? FMaxWidth : 0, FLayout,
                      Highlighted() ? nullptr : &LStyle);
  FLayoutLine = AIndex;
  return FLayout;
}

int32_t TVellocPrint::RowCount(int32_t AIndex)
{
  if (!FWrap)
    return 1;
  return std::max<int32_t>(int32_t(LineLayout(AIndex).RowEnds.size()), 1);
}

void TVellocPrint::CountPages()
{
  InitHighlighterRanges();
  FPages.clear();
  // The pages are being laid out anew, so no cached line layout may survive.
  FLayoutLine = -1;
  // Rows are cut at the width of the text area, as the editor cuts its rows
  // at the width of its page; a text area narrower than a letter still gets
  // one a row, so every line ends.
  FMaxWidth = std::max(FMargins->PixelRight() - FMargins->PixelLeft(), 1);

  FPages.push_back({0, 0});
  FYPos = FMargins->PixelTop();
  int32_t LRowsOnPage = 0;
  int32_t LFirst = 0;
  int32_t LLast = int32_t(FLines.size()) - 1;
  if (FSelectedOnly)
  {
    LFirst = std::max(FSelectionStart.Line, 0);
    LLast = std::min(FSelectionEnd.Line, LLast);
  }
  for (int32_t i = LFirst; i <= LLast; ++i)
  {
    const int32_t LRows = RowCount(i);
    for (int32_t r = 0; r < LRows; ++r)
    {
      // A page holds at least one row, however high a row is.
      if (FYPos + FLineHeight > FMargins->PixelBottom() && LRowsOnPage > 0)
      {
        // With a top of 100, a bottom of 400 and a line height of 50, rows start at 100 through
        // 350, six to a page. The seventh row would end at 450, so it opens a new page that starts
        // at its line and row.
        FPages.push_back({i, r});
        FYPos = FMargins->PixelTop();
        LRowsOnPage = 0;
      }
      FYPos += FLineHeight;
      ++LRowsOnPage;
    }
  }
  FPageCount = int32_t(FPages.size());
  FPagesCounted = true;
}

TVellocPrint::TPageStart TVellocPrint::PageEnd(int32_t APageNumber) const
{
  // The last page ends after the last line, at row 0.
  return APageNumber < FPageCount ? FPages[size_t(APageNumber)] : TPageStart{int32_t(FLines.size()), 0};
}

void TVellocPrint::DoPrintStatus(TVellocPrintStatus AStatus, int32_t APageNumber, bool& AAbort)
{
  // The handler may set abort, but only during a job does that stop the job.
  AAbort = false;
  if (OnPrintStatus)
    OnPrintStatus(this, AStatus, APageNumber, AAbort);
  if (AAbort && FPrinting)
    FAbort = true;
}

void TVellocPrint::PrintToCanvas(QPainter& ACanvas, int32_t APageNumber)
{
  // This is the preview path: there is no job, so no sheets are fed and aborts are not kept.
  FAbort = false;
  FPrinting = false;
  FCanvas = &ACanvas;
  PrintPage(APageNumber);
  FCanvas = nullptr;
}

void TVellocPrint::PrintPage(int32_t APageNumber)
{
  // Pages must already be counted, and page numbers are 1-based.
  if (!FPagesCounted || APageNumber < 1 || APageNumber > FPageCount)
    return;
  bool LAbort = false;
  // psNewPage can stop the page before anything is drawn.
  DoPrintStatus(TVellocPrintStatus::psNewPage, APageNumber, LAbort);
  if (LAbort)
  {
    FAbort = true;
    return;
  }
  // The sheet of a job's next page comes only once that page is to be drawn,
  // so an abort leaves no empty sheet behind.
  if (FPrinting && FSheetPending && FPrinter)
  {
    FPrinter->newPage();
    FSheetPending = false;
  }
  QPainter& LCanvas = *FCanvas;
  // The painter's state is saved here and restored after the footer, so the page's font and brush
  // do not carry over to the caller.
  LCanvas.save();
  LCanvas.setFont(FLayoutFont);
  LCanvas.setBrush(ColorToQColor(FColor));
  // The margins are set up for each page because they take the page number.
  FMargins->InitPage(LCanvas, APageNumber, FPrinterInfo, FLineNumbers, FLineNumbersInMargin, MaxLineNumber());
  FHeader->Print(LCanvas, APageNumber + FPageOffset);
  FYPos = FMargins->PixelTop();
  const TPageStart LStart = FPages[size_t(APageNumber - 1)];
  const TPageStart LEnd = PageEnd(APageNumber);
  for (int32_t i = LStart.Line; i < LEnd.Line || (i == LEnd.Line && LEnd.Row > 0); ++i)
  {
    if (i >= int32_t(FLines.size()))
      break;
    // The 1-based line number is kept for WriteLine and PrintLine, and is set even for lines
    // skipped below.
    FLineNumber = i + 1;
    if (FSelectedOnly && !InSelectedLines(i))
      continue;
    const int32_t LFromRow = i == LStart.Line ? LStart.Row : 0;
    const int32_t LToRow = i == LEnd.Line ? LEnd.Row : RowCount(i);
    WriteLine(i, LFromRow, LToRow);
    // Each page a line is printed on reports it.
    if (OnPrintLine)
      OnPrintLine(this, i + 1, APageNumber);
  }
  FFooter->Print(LCanvas, APageNumber + FPageOffset);
  LCanvas.restore();
  // During a job, the next PrintPage asks for a new sheet first.
  if (FPrinting)
    FSheetPending = true;
}

void TVellocPrint::WriteLine(int32_t AIndex, int32_t AFromRow, int32_t AToRow)
{
  QPainter& LCanvas = *FCanvas;
  // The number stands before the line's first row only.
  if (FLineNumbers && AFromRow == 0)
  {
    LCanvas.save();
    TFont LNumberFont;
    LNumberFont.Assign(*FFont);
    LNumberFont.SetStyle({});
    LCanvas.setFont(LNumberFont.ToQFont());
    LCanvas.setPen(Qt::black);
    LCanvas.setBackground(ColorToQColor(FColor));
    LCanvas.setBackgroundMode(Qt::OpaqueMode);
    const QFontMetrics LMetrics(LCanvas.font(), LCanvas.device());
    // The number is the 1-based line number plus FLineOffset, followed by ": ". It ends at the
    // text area's left edge, so it sits right-aligned in the left margin.
    const QString LNumber = QString::number(FLineNumber + FLineOffset) + QStringLiteral(": ");
    LCanvas.drawText(QPoint(FMargins->PixelLeft() - LMetrics.horizontalAdvance(LNumber), FYPos + LMetrics.ascent()),
                     LNumber);
    LCanvas.restore();
  }
  const TVellocLineLayout& LLayout = LineLayout(AIndex);
  // The end row is held to the number of rows the layout has.
  const int32_t LToRow = std::min<int32_t>(AToRow, int32_t(LLayout.RowEnds.size()));
  PrintLine(LLayout, AFromRow, LToRow);
  // An empty line still takes one row.
  FYPos += std::max(LToRow - AFromRow, 1) * FLineHeight;
}

void TVellocPrint::TextOut(const TVellocLineLayout& ALayout, int32_t AFrom, int32_t ATo, int32_t ARowX, int32_t AY)
{
  const TVellocLayoutStops& LStops = ALayout.Stops;
  QPainter& LCanvas = *FCanvas;
  const QFontMetrics LMetrics(LCanvas.font(), LCanvas.device());
  // Control characters, a NUL among them, have no glyph of their own: what
  // stands between them goes out piece by piece, each where its stop is.
  const auto LPrintable = [&](int32_t AIndex)
  {
    const char16_t LCode = ALayout.Text.at(AIndex).unicode();
    return LCode >= 0x20 && LCode != 0x7F && LCode != 0x200B && LCode != 0xF81A;
  };
  int32_t LPiece = AFrom;
  while (LPiece < ATo)
  {
    // Unprintable characters are skipped, and the run of printable ones after them forms one
    // piece.
    while (LPiece < ATo && !LPrintable(LPiece))
      ++LPiece;
    int32_t LEnd = LPiece;
    while (LEnd < ATo && LPrintable(LEnd))
      ++LEnd;
    // Each piece is drawn at the x of its first character's stop, less the row's starting x,
    // measured from the text area's left edge. A piece with no stop is not drawn.
    const size_t LAt = FirstStopFrom(LStops, LPiece);
    if (LEnd > LPiece && LAt < LStops.size())
      LCanvas.drawText(QPoint(FMargins->PixelLeft() + LStops[LAt].X - ARowX, AY + LMetrics.ascent()),
                       ALayout.Text.mid(LPiece, LEnd - LPiece));
    LPiece = LEnd;
  }
}

void TVellocPrint::PrintLine(const TVellocLineLayout& ALayout, int32_t AFromRow, int32_t AToRow)
{
  QPainter& LCanvas = *FCanvas;
  const TVellocLayoutStops& LStops = ALayout.Stops;
  const QString& LText = ALayout.Text;
  // The characters each row begins with and ends before: without wrap the
  // one row ends with the last character that fits the text area.
  const auto LRowFrom = [&](int32_t ARow)
  { return ARow == 0 ? 0 : LStops[size_t(ALayout.RowEnds[size_t(ARow - 1)])].Char; };
  const auto LRowTo = [&](int32_t ARow)
  {
    if (FWrap)
      return LStops[size_t(ALayout.RowEnds[size_t(ARow)])].Char;
    // Without wrap the row ends at the last stop whose x lies within FMaxWidth. Stop 0 is kept
    // even when it lies beyond that.
    size_t k = LStops.size() - 1;
    while (k > 0 && LStops[k].X > FMaxWidth)
      --k;
    return LStops[k].Char;
  };
  // Rows after the first begin at the x of the previous row's end; this value is subtracted so
  // that each row starts at the left edge.
  const auto LRowX = [&](int32_t ARow) { return ARow == 0 ? 0 : LStops[size_t(ALayout.RowEnds[size_t(ARow - 1)])].X; };
  // With no rows or no text, nothing is drawn.
  if (AToRow <= AFromRow || LText.isEmpty())
    return;

  FPaintHelper->BeginDrawing(&LCanvas);
  // Without highlighting, each row is drawn whole in the print font's style and colours, on an
  // opaque background.
  if (!Highlighted())
  {
    FPaintHelper->SetStyle(FFont->Style());
    FPaintHelper->SetForegroundColor(FFontColor);
    FPaintHelper->SetBackgroundColor(FColor);
    LCanvas.setPen(ColorToQColor(FFontColor));
    LCanvas.setBackground(ColorToQColor(FColor));
    LCanvas.setBackgroundMode(Qt::OpaqueMode);
    int32_t Y = FYPos;
    for (int32_t r = AFromRow; r < AToRow; ++r)
    {
      TextOut(ALayout, LRowFrom(r), LRowTo(r), LRowX(r), Y);
      Y += FLineHeight;
    }
    FPaintHelper->EndDrawing();
    return;
  }
  const int32_t LIndex = FLineNumber - 1;
  // The line's saved state starts the scan; without one, the state is reset.
  FHighlighter->SetRange(LIndex >= 0 && size_t(LIndex) < FLineRanges.size() && FLineRanges[size_t(LIndex)]
                             ? FLineRanges[size_t(LIndex)]
                             : nullptr);
  if (!FHighlighter->Range())
    FHighlighter->ResetRange();
  FHighlighter->SetLine(LText);
  // Only highlighted tokens set their own colours; the background is drawn transparent.
  LCanvas.setBackgroundMode(Qt::TransparentMode);
  int32_t LRow = AFromRow;
  int32_t LFrom = LRowFrom(LRow);
  int32_t LTo = LRowTo(LRow);
  // Tokens before the first row of this page are skipped; each token goes
  // out in its pieces, one a row it reaches onto. What follows where the
  // scanner stops early (at a NUL character) goes out in the print font.
  int32_t LScanned = 0;
  while (LRow < AToRow)
  {
    const bool LToken = !FHighlighter->EndOfLine();
    if (!LToken && LScanned >= int32_t(LText.size()))
      break;
    const int32_t LStart = LToken ? FHighlighter->TokenPosition() : LScanned;
    const int32_t LEnd = LToken ? LStart + FHighlighter->TokenLength() : int32_t(LText.size());
    LScanned = std::max(LScanned, LEnd);
    // Tokens that end at or before the first row's start are skipped.
    if (LEnd > LFrom)
    {
      TColor LForeground = FFontColor;
      TColor LBackground = FColor;
      TFontStyles LStyle = FFont->Style();
      if (const TVellocHighlighterAttribute* LAttribute = LToken ? FHighlighter->TokenAttribute() : nullptr)
      {
        LStyle = LAttribute->FontStyles();
        // With colours on, the attribute's colours are used, and clNone means the print font's
        // colour. With colours off, text is black on the print background, but the attribute's
        // style is kept.
        if (FColors)
        {
          LForeground = LAttribute->Foreground() == clNone ? FFontColor : LAttribute->Foreground();
          LBackground = LAttribute->Background() == clNone ? FColor : LAttribute->Background();
        }
        else
          LForeground = clBlack;
      }
      FPaintHelper->SetStyle(LStyle);
      LCanvas.setPen(ColorToQColor(LForeground));
      LCanvas.setBackground(ColorToQColor(LBackground));
      // For example, if a row ends at 20 and a token spans 15..25, 15..20 goes on this row and
      // 20..25 on the next.
      int32_t LPiece = std::max(LStart, LFrom);
      while (LRow < AToRow)
      {
        TextOut(ALayout, LPiece, std::min(LEnd, LTo), LRowX(LRow), FYPos + (LRow - AFromRow) * FLineHeight);
        if (LEnd < LTo || !FWrap)
          break;
        // The token goes on onto the next row.
        LPiece = LTo;
        if (++LRow < AToRow)
        {
          LFrom = LRowFrom(LRow);
          LTo = LRowTo(LRow);
        }
      }
      // Without wrap nothing beyond the one row is drawn, so the scan stops once a token reaches
      // the row's end.
      if (!FWrap && LEnd >= LTo)
        break;
    }
    if (LToken)
      FHighlighter->Next();
  }
  FPaintHelper->EndDrawing();
}

void TVellocPrint::Print(int32_t AFirstPage, int32_t ALastPage)
{
  // When only the selection is to be printed and there is none, nothing is printed.
  if (FSelectedOnly && !FSelectionAvailable)
    return;
  std::unique_ptr<QPrinter> LDefaultPrinter;
  QPrinter* LPrinter = FPrinter;
  if (!LPrinter)
  {
    const QPrinterInfo LInfo = QPrinterInfo::defaultPrinter();
    if (LInfo.isNull())
      throw EVellocPrintException(QStringLiteral("No printer is installed"));
    // A default printer made here lives until the end of the call.
    LDefaultPrinter = std::make_unique<QPrinter>(LInfo, QPrinter::HighResolution);
    LPrinter = LDefaultPrinter.get();
  }
  LPrinter->setDocName(FDocumentTitle.isEmpty() ? FTitle : FDocumentTitle);
  // The copies come from the loop below, collated; the printer must not
  // repeat them.
  LPrinter->setCopyCount(1);
  if (LPrinter->outputFormat() == QPrinter::PdfFormat)
  {
    // The PDF writer gives no reason when its file cannot be made; ask the file.
    QFile LFile(LPrinter->outputFileName());
    if (LPrinter->outputFileName().isEmpty() || !LFile.open(QIODevice::WriteOnly))
      throw EVellocPrintException(QStringLiteral("Cannot open \"%1\": %2")
                                      .arg(LPrinter->outputFileName(), LPrinter->outputFileName().isEmpty()
                                                                           ? QStringLiteral("no file name")
                                                                           : LFile.errorString()));
  }
  QPainter LCanvas;
  if (!LCanvas.begin(LPrinter))
    throw EVellocPrintException(QStringLiteral("Cannot start printing on \"%1\"").arg(LPrinter->printerName()));

  // Runs on every way out, exceptions included: it ends the painter if still active, clears the
  // job state and points the metrics back at the component's own printer.
  struct TJobGuard
  {
    TVellocPrint& Print;
    QPainter& Canvas;
    ~TJobGuard()
    {
      if (Canvas.isActive())
        Canvas.end();
      Print.FPrinting = false;
      Print.FSheetPending = false;
      Print.FCanvas = nullptr;
      Print.FPrinterInfo.SetPrinter(Print.FPrinter);
    }
  } LGuard{*this, LCanvas};

  FPrinting = true;
  FAbort = false;
  FSheetPending = false;
  // The layout reads the job printer's metrics.
  FPrinterInfo.SetPrinter(LPrinter);
  bool LAbort = false;
  // psBegin can abort the job before anything is laid out.
  DoPrintStatus(TVellocPrintStatus::psBegin, AFirstPage, LAbort);
  int32_t LLastPage = ALastPage;
  if (!FAbort)
  {
    UpdatePages(LCanvas);
    // A negative or too-large last page means the last page, so Print(1, -1) prints every page.
    if (LLastPage < 0 || LLastPage > FPageCount)
      LLastPage = FPageCount;
    const int32_t LFirstPage = std::max(AFirstPage, 1);
    // Copies are collated: 2 copies of 3 pages print as 1, 2, 3, 1, 2, 3.
    for (int32_t LCopy = 0; LCopy < FCopies && !FAbort; ++LCopy)
      for (int32_t LPage = LFirstPage; LPage <= LLastPage && !FAbort; ++LPage)
        PrintPage(LPage);
  }
  if (FAbort)
  {
    // A spooled job is cancelled; a PDF file keeps the pages drawn so far,
    // which the PDF writer's own abort would cut short.
    if (LPrinter->outputFormat() == QPrinter::PdfFormat)
      LCanvas.end();
    else
      LPrinter->abort();
    return;
  }
  // psEnd reports the last page of the range printed.
  DoPrintStatus(TVellocPrintStatus::psEnd, LLastPage, LAbort);
  LCanvas.end();
}

void TVellocPrint::LoadFromStream(QIODevice& AStream)
{
  using namespace VellocPrintStream;
  // Values are read in the same order that SaveToStream writes them.
  FHeader->LoadFromStream(AStream);
  FFooter->LoadFromStream(AStream);
  FMargins->LoadFromStream(AStream);
  const QString LTitle = ReadString(AStream);
  const QString LDocumentTitle = ReadString(AStream);
  const bool LWrap = ReadByte(AStream) != 0;
  const bool LHighlight = ReadByte(AStream) != 0;
  const bool LColors = ReadByte(AStream) != 0;
  const bool LLineNumbers = ReadByte(AStream) != 0;
  const int32_t LLineOffset = ReadInt32(AStream);
  const int32_t LPageOffset = ReadInt32(AStream);
  FTitle = LTitle;
  FDocumentTitle = LDocumentTitle;
  // Wrap goes through SetWrap, so a change can lay out the pages again; the other flags only mark
  // the pages stale below.
  SetWrap(LWrap);
  FHighlight = LHighlight;
  FColors = LColors;
  FLineNumbers = LLineNumbers;
  FLineOffset = LLineOffset;
  FPageOffset = LPageOffset;
  FPagesCounted = false;
}

void TVellocPrint::SaveToStream(QIODevice& AStream) const
{
  using namespace VellocPrintStream;
  FHeader->SaveToStream(AStream);
  FFooter->SaveToStream(AStream);
  FMargins->SaveToStream(AStream);
  WriteString(AStream, FTitle);
  WriteString(AStream, FDocumentTitle);
  WriteByte(AStream, FWrap ? 1 : 0);
  WriteByte(AStream, FHighlight ? 1 : 0);
  WriteByte(AStream, FColors ? 1 : 0);
  WriteByte(AStream, FLineNumbers ? 1 : 0);
  WriteInt32(AStream, FLineOffset);
  WriteInt32(AStream, FPageOffset);
}
