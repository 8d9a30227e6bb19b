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

namespace
{

const QString FirstBreakChars = QStringLiteral("\t ,-");
const QString SecondBreakChars = QStringLiteral(").;");

// The longest prefix of the text no wider than AMaxWidth. Widths of prefixes
// grow with their length, so a guess from the average letter width, steps that
// double away from it and a bisection find it in a few measurements of short
// texts, however long the line; for a fixed-pitch font in two.
qsizetype LongestFit(const QFontMetrics& AMetrics, const QString& AText, int32_t AMaxWidth)
{
  const qsizetype LSize = AText.size();
  if (LSize == 0 || AMaxWidth < 0)
    return 0;
  const auto LFits = [&](qsizetype ALength) { return AMetrics.horizontalAdvance(AText.left(ALength)) <= AMaxWidth; };
  const qsizetype LGuess = std::clamp<qsizetype>(AMaxWidth / std::max(AMetrics.averageCharWidth(), 1), 1, LSize);
  // Invariant of the bisection: the prefix of LLow fits, the one of LHigh does not.
  qsizetype LLow = 0;
  qsizetype LHigh = 0;
  qsizetype LStep = 1;
  if (LFits(LGuess))
  {
    LLow = LGuess;
    for (;;)
    {
      if (LLow == LSize)
        return LSize;
      LHigh = std::min(LSize, LLow + LStep);
      if (!LFits(LHigh))
        break;
      LLow = LHigh;
      LStep *= 2;
    }
  }
  else
  {
    LHigh = LGuess;
    for (;;)
    {
      LLow = std::max<qsizetype>(LHigh - LStep, 0);
      if (LLow == 0 || LFits(LLow))
        break;
      LHigh = LLow;
      LStep *= 2;
    }
  }
  while (LHigh - LLow > 1)
  {
    const qsizetype LMiddle = LLow + (LHigh - LLow) / 2;
    if (LFits(LMiddle))
      LLow = LMiddle;
    else
      LHigh = LMiddle;
  }
  return LLow;
}

} // namespace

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
    return;
  SetHighlighter(FEditor->Highlighter());
  SetFont(FEditor->Fonts()->Text());
  FTabWidth = FEditor->Tabs()->Width();
  FColumns = FEditor->Tabs()->Options().Contains(TVellocTabOption::toColumns);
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
      QString LLine = ConvertTabs(LLines.GetTextLines(i), FTabWidth, LHasTabs, FColumns);
      LLine.replace(QLatin1Char('\t'), QLatin1Char(' '));
      FLines.append(LLine);
    }
  }
  FRangesSet = false;
  FPagesCounted = false;
}

void TVellocPrint::SetPrinter(QPrinter* AValue)
{
  FPrinter = AValue;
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
  FCanvas->setFont(FLayoutFont);
  CountPages();
  FHeader->SetNumberOfPages(FPageCount);
  FFooter->SetNumberOfPages(FPageCount);
}

int32_t TVellocPrint::PageCount()
{
  if (!FPagesCounted && !UpdatePages())
    return 0;
  return FPageCount;
}

bool TVellocPrint::UpdatePages()
{
  const QScreen* LScreen = QGuiApplication::primaryScreen();
  if (!LScreen)
    return false;
  QImage LImage(1, 1, QImage::Format_RGB32);
  LImage.setDotsPerMeterX(qRound(LScreen->logicalDotsPerInchX() / 0.0254));
  LImage.setDotsPerMeterY(qRound(LScreen->logicalDotsPerInchY() / 0.0254));
  QPainter LCanvas(&LImage);
  UpdatePages(LCanvas);
  LCanvas.end();
  FCanvas = nullptr;
  return true;
}

void TVellocPrint::UpdatePages(QPainter& ACanvas)
{
  FCanvas = &ACanvas;
  FPrinterInfo.UpdatePrinter();
  InitPrint();
}

int32_t TVellocPrint::MaxLineNumber() const
{
  return int32_t(FLines.size()) + FLineOffset;
}

void TVellocPrint::InitPrint()
{
  FFontColor = FFont->Color();
  const int32_t LResolution = FPrinterInfo.YPixPerInch();
  FHeader->SetPixelsPerInch(LResolution);
  FFooter->SetPixelsPerInch(LResolution);
  const int32_t LSize = FFont->Size();
  FFont->SetPixelsPerInch(LResolution);
  FFont->SetSize(LSize);

  TFont LLayoutFont;
  LLayoutFont.Assign(*FFont);
  LLayoutFont.SetStyle({TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut});
  FLayoutFont = LLayoutFont.ToQFont();
  FCanvas->setFont(FLayoutFont);
  FLineHeight = QFontMetrics(FLayoutFont, FCanvas->device()).lineSpacing();

  FPaintHelper->SetBaseFont(FFont.get());
  FPaintHelper->SetBaseStyle(FFont->Style());

  FMargins->InitPage(*FCanvas, 1, FPrinterInfo, FLineNumbers, FLineNumbersInMargin, MaxLineNumber());
  CountPages();
  FHeader->InitPrint(*FCanvas, FPageCount, FTitle, FMargins);
  FFooter->InitPrint(*FCanvas, FPageCount, FTitle, FMargins);
}

void TVellocPrint::InitHighlighterRanges()
{
  if (FRangesSet)
    return;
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
  const QString& LLine = FLines[AIndex];
  if (!FSelectedOnly)
    return LLine;
  if (FSelectionMode == TVellocSelectionMode::smColumn)
  {
    // The block's columns, whichever way it was dragged.
    const int32_t LFirst = std::min(FSelectionStart.Char, FSelectionEnd.Char);
    const int32_t LLast = std::max(FSelectionStart.Char, FSelectionEnd.Char);
    return LLine.mid(std::max(LFirst - 1, 0), LLast - LFirst);
  }
  const qsizetype LFrom = AIndex == FSelectionStart.Line ? std::max(FSelectionStart.Char - 1, 0) : 0;
  const qsizetype LTo = AIndex == FSelectionEnd.Line ? std::max(FSelectionEnd.Char - 1, 0) : LLine.size();
  return LLine.mid(LFrom, std::max<qsizetype>(LTo - LFrom, 0));
}

bool TVellocPrint::InSelectedLines(int32_t AIndex) const
{
  return AIndex >= FSelectionStart.Line && AIndex <= FSelectionEnd.Line;
}

bool TVellocPrint::FindWrapPositions(const QString& AText, const QString& ABreakChars,
                                     std::vector<int32_t>& APositions) const
{
  APositions.clear();
  const int32_t LLength = int32_t(AText.size());
  if (LLength <= FMaxColumn)
    return true;
  int32_t LCandidate = 0;
  int32_t LLast = 0;
  for (int32_t i = 1; i <= LLength; ++i)
  {
    if (LCandidate > 0 && i - LLast > FMaxColumn)
    {
      APositions.push_back(LCandidate);
      LLast = LCandidate;
      LCandidate = 0;
      if (LLength - LLast <= FMaxColumn || i == LLength)
        break;
    }
    else
    {
      const QChar LChar = AText[i - 1];
      if (LChar.unicode() <= 255 && ABreakChars.contains(LChar))
        LCandidate = i;
    }
  }
  return !APositions.empty();
}

std::vector<int32_t> TVellocPrint::WrapPositions(const QString& AText) const
{
  std::vector<int32_t> LPositions;
  if (!FindWrapPositions(AText, FirstBreakChars, LPositions) && !FindWrapPositions(AText, SecondBreakChars, LPositions))
    LPositions.clear();
  // A row longer than MaxColumn, where no break character came early enough,
  // is cut every MaxColumn characters too: clipped at the edge, its end would
  // be missing from the print.
  std::vector<int32_t> LRows;
  LRows.reserve(LPositions.size());
  int32_t LStart = 0;
  LPositions.push_back(int32_t(AText.size()));
  for (const int32_t LEnd : LPositions)
  {
    for (int32_t LCut = LStart + FMaxColumn; LCut < LEnd; LCut += FMaxColumn)
      LRows.push_back(LCut);
    if (LEnd < int32_t(AText.size()))
      LRows.push_back(LEnd);
    LStart = LEnd;
  }
  return LRows;
}

void TVellocPrint::CountPages()
{
  InitHighlighterRanges();
  FPages.clear();
  const QFontMetrics LMetrics(FCanvas->font(), FCanvas->device());
  FMaxWidth = FMargins->PixelRight() - FMargins->PixelLeft();
  const int32_t LWidthW = std::max(LMetrics.horizontalAdvance(QLatin1Char('W')), 1);
  // A text area narrower than two letters still gets one letter a row, so
  // every line ends.
  FMaxColumn = std::max(FMaxWidth / LWidthW - 1, 1);
  FMaxWidth = LMetrics.horizontalAdvance(QString(FMaxColumn, QLatin1Char('W')));
  // Hinted advances are not quite the same for every letter and style, so a
  // row of MaxColumn letters may come out a little wider than MaxColumn "W"s;
  // rows are clipped at the text area, which leaves at least one letter spare.
  FClipWidth = std::max(FMargins->PixelRight() - FMargins->PixelLeft(), FMaxWidth);

  FPages.push_back(0);
  FYPos = FMargins->PixelTop();
  int32_t LFirst = 0;
  int32_t LLast = int32_t(FLines.size()) - 1;
  if (FSelectedOnly)
  {
    LFirst = std::max(FSelectionStart.Line, 0);
    LLast = std::min(FSelectionEnd.Line, LLast);
  }
  for (int32_t i = LFirst; i <= LLast; ++i)
  {
    if (FYPos + FLineHeight > FMargins->PixelBottom() && i > FPages.back())
    {
      FPages.push_back(i);
      FYPos = FMargins->PixelTop();
    }
    if (FWrap)
    {
      const QString LText = SelectedPart(i);
      if (LText.size() > FMaxColumn && LMetrics.horizontalAdvance(LText) > FMaxWidth)
        FYPos += int32_t(WrapPositions(LText).size()) * FLineHeight;
    }
    FYPos += FLineHeight;
  }
  FPageCount = int32_t(FPages.size());
  FPagesCounted = true;
}

int32_t TVellocPrint::LastLineOfPage(int32_t APageNumber) const
{
  return APageNumber < FPageCount ? FPages[size_t(APageNumber)] - 1 : int32_t(FLines.size()) - 1;
}

void TVellocPrint::DoPrintStatus(TVellocPrintStatus AStatus, int32_t APageNumber, bool& AAbort)
{
  AAbort = false;
  if (OnPrintStatus)
    OnPrintStatus(this, AStatus, APageNumber, AAbort);
  if (AAbort && FPrinting)
    FAbort = true;
}

void TVellocPrint::PrintToCanvas(QPainter& ACanvas, int32_t APageNumber)
{
  FAbort = false;
  FPrinting = false;
  FCanvas = &ACanvas;
  PrintPage(APageNumber);
  FCanvas = nullptr;
}

void TVellocPrint::PrintPage(int32_t APageNumber)
{
  if (!FPagesCounted || APageNumber < 1 || APageNumber > FPageCount)
    return;
  bool LAbort = false;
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
  LCanvas.save();
  LCanvas.setFont(FLayoutFont);
  LCanvas.setBrush(ColorToQColor(FColor));
  FMargins->InitPage(LCanvas, APageNumber, FPrinterInfo, FLineNumbers, FLineNumbersInMargin, MaxLineNumber());
  FHeader->Print(LCanvas, APageNumber + FPageOffset);
  FYPos = FMargins->PixelTop();
  for (int32_t i = FPages[size_t(APageNumber - 1)]; i <= LastLineOfPage(APageNumber); ++i)
  {
    FLineNumber = i + 1;
    if (!FSelectedOnly || InSelectedLines(i))
    {
      WriteLine(SelectedPart(i));
      if (OnPrintLine)
        OnPrintLine(this, i + 1, APageNumber);
    }
  }
  FFooter->Print(LCanvas, APageNumber + FPageOffset);
  LCanvas.restore();
  if (FPrinting)
    FSheetPending = true;
}

void TVellocPrint::WriteLine(const QString& AText)
{
  QPainter& LCanvas = *FCanvas;
  if (FLineNumbers)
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
    const QString LNumber = QString::number(FLineNumber + FLineOffset) + QStringLiteral(": ");
    LCanvas.drawText(QPoint(FMargins->PixelLeft() - LMetrics.horizontalAdvance(LNumber), FYPos + LMetrics.ascent()),
                     LNumber);
    LCanvas.restore();
  }
  std::vector<int32_t> LPositions;
  if (FWrap && AText.size() > FMaxColumn &&
      QFontMetrics(FLayoutFont, LCanvas.device()).horizontalAdvance(AText) > FMaxWidth)
    LPositions = WrapPositions(AText);
  PrintLine(AText, LPositions);
  FYPos += FLineHeight;
}

void TVellocPrint::ClippedTextOut(int32_t AX, int32_t AY, const QString& AText, bool AOpaque)
{
  QPainter& LCanvas = *FCanvas;
  const QFontMetrics LMetrics(LCanvas.font(), LCanvas.device());
  const QString LText = AText.left(LongestFit(LMetrics, AText, FClipWidth));
  LCanvas.setBackgroundMode(AOpaque ? Qt::OpaqueMode : Qt::TransparentMode);
  LCanvas.drawText(QPoint(AX, AY + LMetrics.ascent()), LText);
}

void TVellocPrint::PrintLine(const QString& AText, const std::vector<int32_t>& APositions)
{
  QPainter& LCanvas = *FCanvas;
  FPaintHelper->BeginDrawing(&LCanvas);
  const int32_t LLeft = FMargins->PixelLeft();
  const bool LHighlight = FHighlight && FHighlighter && !FLines.isEmpty();
  if (!LHighlight)
  {
    FPaintHelper->SetStyle(FFont->Style());
    FPaintHelper->SetForegroundColor(FFontColor);
    FPaintHelper->SetBackgroundColor(FColor);
    LCanvas.setPen(ColorToQColor(FFontColor));
    LCanvas.setBackground(ColorToQColor(FColor));
    qsizetype LStart = 0;
    for (size_t i = 0; i <= APositions.size(); ++i)
    {
      const qsizetype LEnd = i < APositions.size() ? APositions[i] : AText.size();
      if (i > 0)
        FYPos += FLineHeight;
      ClippedTextOut(LLeft, FYPos, AText.mid(LStart, LEnd - LStart), true);
      LStart = LEnd;
    }
    FPaintHelper->EndDrawing();
    return;
  }
  const int32_t LIndex = FLineNumber - 1;
  FHighlighter->SetRange(LIndex >= 0 && size_t(LIndex) < FLineRanges.size() && FLineRanges[size_t(LIndex)]
                             ? FLineRanges[size_t(LIndex)]
                             : nullptr);
  if (!FHighlighter->Range())
    FHighlighter->ResetRange();
  FHighlighter->SetLine(AText);
  int32_t LX = LLeft;
  size_t LNext = 0;
  while (!FHighlighter->EndOfLine())
  {
    TColor LForeground = FFontColor;
    TColor LBackground = FColor;
    TFontStyles LStyle = FFont->Style();
    if (const TVellocHighlighterAttribute* LAttribute = FHighlighter->TokenAttribute())
    {
      LStyle = LAttribute->FontStyles();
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
    const QFontMetrics LMetrics(LCanvas.font(), LCanvas.device());

    qsizetype LStart = FHighlighter->TokenPosition();
    QString LToken = FHighlighter->GetToken();
    while (LNext < APositions.size() && LStart >= APositions[LNext])
    {
      LX = LLeft;
      FYPos += FLineHeight;
      ++LNext;
    }
    while (LNext < APositions.size() && LStart + LToken.size() > APositions[LNext])
    {
      const qsizetype LPieceLength = APositions[LNext] - LStart;
      ClippedTextOut(LX, FYPos, LToken.left(LPieceLength), false);
      LX = LLeft;
      FYPos += FLineHeight;
      LToken.remove(0, LPieceLength);
      LStart = APositions[LNext];
      ++LNext;
    }
    if (!FWrap)
    {
      // The row ends at the right edge: the part of the token that fits
      // still prints, so a line of one long token is not lost altogether.
      const qsizetype LFit = LongestFit(LMetrics, LToken, std::max(FMargins->PixelRight() - LX, 0));
      if (LFit < LToken.size())
      {
        if (LFit > 0)
          ClippedTextOut(LX, FYPos, LToken.left(LFit), false);
        break;
      }
    }
    const int32_t LWidth = LMetrics.horizontalAdvance(LToken);
    ClippedTextOut(LX, FYPos, LToken, false);
    LX += LWidth;
    FHighlighter->Next();
  }
  FPaintHelper->EndDrawing();
}

void TVellocPrint::Print(int32_t AFirstPage, int32_t ALastPage)
{
  if (FSelectedOnly && !FSelectionAvailable)
    return;
  std::unique_ptr<QPrinter> LDefaultPrinter;
  QPrinter* LPrinter = FPrinter;
  if (!LPrinter)
  {
    const QPrinterInfo LInfo = QPrinterInfo::defaultPrinter();
    if (LInfo.isNull())
      throw EVellocPrintException(QStringLiteral("No printer is installed"));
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
  FPrinterInfo.SetPrinter(LPrinter);
  bool LAbort = false;
  DoPrintStatus(TVellocPrintStatus::psBegin, AFirstPage, LAbort);
  int32_t LLastPage = ALastPage;
  if (!FAbort)
  {
    UpdatePages(LCanvas);
    if (LLastPage < 0 || LLastPage > FPageCount)
      LLastPage = FPageCount;
    const int32_t LFirstPage = std::max(AFirstPage, 1);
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
  DoPrintStatus(TVellocPrintStatus::psEnd, LLastPage, LAbort);
  LCanvas.end();
}

void TVellocPrint::LoadFromStream(QIODevice& AStream)
{
  using namespace VellocPrintStream;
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
