/*
 * Three probe commands around printing: "print" loads a text file into an editor, with an optional
 * highlighter and selection, and prints it through the print component to an A4 PDF file at a
 * chosen resolution; "pdf-text" reads a PDF back page by page; "preview" lays a file out in a
 * print preview widget and reports its screen resolution, sheet size and page count. TakeValue and
 * TakeInt consume an option's value by moving the caller's loop index forward, and LoadEditor
 * builds the editor for both print and preview. Usage errors end the run with 2, and read or print
 * failures with 1.
 */
#include "Probe.h"
#include "ProbeTextFile.h"

#include "Velloc.Highlighter.h"
#include "Velloc.Print.Preview.h"
#include "Velloc.Print.h"
#include "Velloc.Selection.h"
#include "Velloc.h"

#include <QPageSize>
#include <QPdfDocument>
#include <QPrinter>
#include <memory>
#include <optional>

namespace ProbePrintCommand
{
namespace
{

// Reads the argument after the option at AIndex and leaves AIndex on it, so the caller's loop goes
// on past the value; an option given as the last argument is reported by its own name.
bool TakeValue(const QStringList& AArgs, qsizetype& AIndex, QString& AValue)
{
  if (AIndex + 1 >= AArgs.size())
  {
    ProbeError(QStringLiteral("%1 needs a value\n").arg(AArgs[AIndex]));
    return false;
  }
  // The pre-increment moves the shared index onto the value before reading it.
  AValue = AArgs[++AIndex];
  return true;
}

// A failed TakeValue has already printed its message, so it returns at once without a second one.
bool TakeInt(const QStringList& AArgs, qsizetype& AIndex, int& AValue)
{
  QString LText;
  if (!TakeValue(AArgs, AIndex, LText))
    return false;
  bool LOk = false;
  AValue = LText.toInt(&LOk);
  if (!LOk)
    ProbeError(QStringLiteral("%1: not a number: %2\n").arg(AArgs[AIndex - 1], LText));
  return LOk;
}

// "L:C" with the line and the column from 1.
bool ParsePosition(const QString& AText, TVellocTextPosition& APosition)
{
  const QStringList LParts = AText.split(QLatin1Char(':'));
  bool LLineOk = false;
  bool LCharOk = false;
  if (LParts.size() == 2)
  {
    APosition.Line = LParts[0].toInt(&LLineOk) - 1;
    APosition.Char = LParts[1].toInt(&LCharOk);
  }
  return LLineOk && LCharOk && APosition.Line >= 0 && APosition.Char >= 1;
}

// The editor with the file's text and, when named, its highlighter.
std::unique_ptr<TVelloc> LoadEditor(const QString& AFileName, const QString& AHighlighter)
{
  QString LText;
  if (!ProbeReadTextFile(AFileName, LText))
    return nullptr;
  // The highlighter is loaded before SetText, so the text is set into an editor that already has
  // its definition.
  auto LEditor = std::make_unique<TVelloc>();
  if (!AHighlighter.isEmpty())
    LEditor->Highlighter()->LoadFromFile(AHighlighter);
  LEditor->SetText(LText);
  return LEditor;
}

int RunPrint(const QStringList& AArgs)
{
  QStringList LFiles;
  QString LHighlighter, LHeader, LFooter, LTitle, LSelect;
  bool LNoWrap = false, LLineNumbers = false, LRoman = false, LColumn = false;
  int LLineOffset = 0, LCopies = 1, LDpi = 300, LFirst = 1, LLast = -1;
  // Options and the two positional names may come in any order; each branch that takes a value
  // advances i through TakeValue.
  for (qsizetype i = 0; i < AArgs.size(); ++i)
  {
    const QString& LArg = AArgs[i];
    bool LOk = true;
    if (LArg == QLatin1String("--highlighter"))
      LOk = TakeValue(AArgs, i, LHighlighter);
    else if (LArg == QLatin1String("--no-wrap"))
      LNoWrap = true;
    else if (LArg == QLatin1String("--line-numbers"))
      LLineNumbers = true;
    else if (LArg == QLatin1String("--line-offset"))
      LOk = TakeInt(AArgs, i, LLineOffset);
    else if (LArg == QLatin1String("--copies"))
      LOk = TakeInt(AArgs, i, LCopies);
    else if (LArg == QLatin1String("--dpi"))
      LOk = TakeInt(AArgs, i, LDpi) && LDpi > 0;
    else if (LArg == QLatin1String("--pages"))
    {
      QString LRange;
      LOk = TakeValue(AArgs, i, LRange);
      const QStringList LParts = LRange.split(QLatin1Char('-'));
      bool LFirstOk = false, LLastOk = false;
      // "2-5" gives the first page 2 and the last page 5; "-5" or "2" fail because the split does
      // not give two numbers.
      if (LOk && LParts.size() == 2)
      {
        LFirst = LParts[0].toInt(&LFirstOk);
        LLast = LParts[1].toInt(&LLastOk);
      }
      LOk = LFirstOk && LLastOk;
      if (!LOk)
        ProbeError(QStringLiteral("--pages wants A-B, not %1\n").arg(LRange));
    }
    else if (LArg == QLatin1String("--header"))
      LOk = TakeValue(AArgs, i, LHeader);
    else if (LArg == QLatin1String("--footer"))
      LOk = TakeValue(AArgs, i, LFooter);
    else if (LArg == QLatin1String("--roman"))
      LRoman = true;
    else if (LArg == QLatin1String("--title"))
      LOk = TakeValue(AArgs, i, LTitle);
    else if (LArg == QLatin1String("--select"))
      LOk = TakeValue(AArgs, i, LSelect);
    else if (LArg == QLatin1String("--column"))
      LColumn = true;
    else if (LArg.startsWith(QLatin1String("--")))
    {
      ProbeError(QStringLiteral("unknown option %1\n").arg(LArg));
      return 2;
    }
    else
      LFiles.append(LArg);
    if (!LOk)
      return 2;
  }
  // Exactly two positional names are needed: the text file and the PDF file to write.
  if (LFiles.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe print FILE OUT.pdf [options]\n"));
    return 2;
  }
  std::unique_ptr<TVelloc> LEditor = LoadEditor(LFiles[0], LHighlighter);
  if (!LEditor)
    return 1;
  if (!LSelect.isEmpty())
  {
    const QStringList LEnds = LSelect.split(QLatin1Char('-'));
    TVellocTextPosition LBegin, LEnd;
    if (LEnds.size() != 2 || !ParsePosition(LEnds[0], LBegin) || !ParsePosition(LEnds[1], LEnd))
    {
      ProbeError(QStringLiteral("--select wants L:C-L:C, not %1\n").arg(LSelect));
      return 2;
    }
    // Column mode is set before the ends are placed, so the positions are applied as a column
    // selection.
    if (LColumn)
      LEditor->Selection()->SetMode(TVellocSelectionMode::smColumn);
    LEditor->SetSelectionStartPosition(LBegin);
    LEditor->SetSelectionEndPosition(LEnd);
  }

  // The resolution asked for with --dpi, 300 by default, replaces the one that HighResolution
  // sets.
  QPrinter LPrinter(QPrinter::HighResolution);
  LPrinter.setOutputFormat(QPrinter::PdfFormat);
  LPrinter.setOutputFileName(LFiles[1]);
  LPrinter.setResolution(LDpi);
  LPrinter.setPageSize(QPageSize(QPageSize::A4));

  TVellocPrint LPrint;
  LPrint.SetPrinter(&LPrinter);
  // The editor is moved into the print component, and LEditor is empty after this line.
  LPrint.SetEditor(std::move(LEditor));
  LPrint.SetWrap(!LNoWrap);
  LPrint.SetLineNumbers(LLineNumbers);
  LPrint.SetLineOffset(LLineOffset);
  LPrint.SetCopies(LCopies);
  LPrint.SetTitle(LTitle);
  // Only the selected text is printed, and only when --select was given.
  LPrint.SetSelectedOnly(!LSelect.isEmpty());
  if (!LHeader.isEmpty())
    LPrint.Header()->Add(LHeader, nullptr, TAlignment::taCenter, 1);
  if (!LFooter.isEmpty())
    LPrint.Footer()->Add(LFooter, nullptr, TAlignment::taCenter, 1);
  // The Roman numbering is set on the header and footer whether or not either one has text.
  LPrint.Header()->SetRomanNumbers(LRoman);
  LPrint.Footer()->SetRomanNumbers(LRoman);
  try
  {
    // The default range is 1 to -1, passed through unchanged when --pages is not given.
    LPrint.Print(LFirst, LLast);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot print: %1\n").arg(E.Message()));
    return 1;
  }
  ProbeOut(QStringLiteral("pages %1\n").arg(LPrint.PageCount()));
  return 0;
}

// Prints each page's text followed by a form feed; a document with no pages prints nothing and
// still ends with 0.
int RunPdfText(const QStringList& AArgs)
{
  if (AArgs.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe pdf-text PDF\n"));
    return 2;
  }
  QPdfDocument LDocument;
  if (LDocument.load(AArgs[0]) != QPdfDocument::Error::None)
  {
    ProbeError(QStringLiteral("cannot read %1\n").arg(AArgs[0]));
    return 1;
  }
  QString LOut;
  for (int i = 0; i < LDocument.pageCount(); ++i)
    LOut += LDocument.getAllText(i).text() + QLatin1Char('\f');
  ProbeOut(LOut);
  return 0;
}

int RunPreview(const QStringList& AArgs)
{
  QString LFile, LMode;
  int LScale = 100, LDpi = 0;
  std::optional<QSize> LPhysical;
  for (qsizetype i = 0; i < AArgs.size(); ++i)
  {
    const QString& LArg = AArgs[i];
    bool LOk = true;
    if (LArg == QLatin1String("--mode"))
      LOk = TakeValue(AArgs, i, LMode);
    else if (LArg == QLatin1String("--scale"))
      LOk = TakeInt(AArgs, i, LScale);
    else if (LArg == QLatin1String("--dpi"))
      LOk = TakeInt(AArgs, i, LDpi) && LDpi > 0;
    else if (LArg == QLatin1String("--physical"))
    {
      QString LSize;
      LOk = TakeValue(AArgs, i, LSize);
      const QStringList LParts = LSize.split(QLatin1Char('x'));
      bool LWidthOk = false, LHeightOk = false;
      if (LOk && LParts.size() == 2)
        LPhysical = QSize(LParts[0].toInt(&LWidthOk), LParts[1].toInt(&LHeightOk));
      LOk = LWidthOk && LHeightOk && LPhysical->width() > 0 && LPhysical->height() > 0;
      if (!LOk)
        ProbeError(QStringLiteral("--physical wants WxH, not %1\n").arg(LSize));
    }
    else if (LArg.startsWith(QLatin1String("--")) || !LFile.isEmpty())
    {
      ProbeError(QStringLiteral("unexpected argument %1\n").arg(LArg));
      return 2;
    }
    else
      LFile = LArg;
    if (!LOk)
      return 2;
  }
  const TVellocPreviewScale* LScaleMode = nullptr;
  // The table is static, so LScaleMode points at storage that outlives the loop; LScaleMode stays
  // null for a missing or unknown mode.
  static const TVellocPreviewScale Modes[] = {TVellocPreviewScale::pscWholePage, TVellocPreviewScale::pscPageWidth,
                                              TVellocPreviewScale::pscUserScaled};
  if (LMode == QLatin1String("whole"))
    LScaleMode = &Modes[0];
  else if (LMode == QLatin1String("width"))
    LScaleMode = &Modes[1];
  else if (LMode == QLatin1String("user"))
    LScaleMode = &Modes[2];
  // --physical and --dpi must come together or not at all; for example "--physical 2480x3508 --dpi
  // 300" passes, and either one alone fails.
  if (LFile.isEmpty() || !LScaleMode || (LPhysical.has_value() != (LDpi > 0)))
  {
    ProbeError(QStringLiteral("usage: probe preview FILE --mode whole|width|user [--scale P] "
                              "[--physical WxH --dpi N]\n"));
    return 2;
  }
  std::unique_ptr<TVelloc> LEditor = LoadEditor(LFile, QString());
  if (!LEditor)
    return 1;
  TVellocPrintPreview LPreview;
  LPreview.resize(800, 600);
  TVellocPrint* LPrint = LPreview.EditorPrint();
  if (LPhysical)
    LPrint->PrinterInfo()->SetFixedMetrics(TVellocPrinterMetrics{
        LPhysical->width(), LPhysical->height(), LPhysical->width(), LPhysical->height(), 0, 0, LDpi, LDpi});
  LPrint->SetEditor(std::move(LEditor));
  LPreview.show();
  LPreview.UpdatePreview();
  // The scale mode is set after the preview is shown and updated, and --scale is used only in user
  // mode, so it has no effect with "whole" or "width".
  LPreview.SetScaleMode(*LScaleMode);
  if (*LScaleMode == TVellocPreviewScale::pscUserScaled)
    LPreview.SetScalePercent(LScale);
  ProbeOut(QStringLiteral("screen-dpi %1 %2\nsheet %3 %4\npages %5\n")
               .arg(LPreview.viewport()->logicalDpiX())
               .arg(LPreview.viewport()->logicalDpiY())
               .arg(LPreview.PageSize().width())
               .arg(LPreview.PageSize().height())
               .arg(LPreview.PageCount()));
  return 0;
}

const TProbeRegistration GPrint(
    {"print",
     "FILE OUT.pdf [--highlighter DEFINITION.json] [--no-wrap] [--line-numbers] [--line-offset N] [--copies N] "
     "[--pages A-B] [--header TEXT] [--footer TEXT] [--roman] [--title T] [--select L:C-L:C [--column]] [--dpi N]",
     "prints the file to a PDF file on A4 and prints its page count", RunPrint, true});
const TProbeRegistration GPdfText({"pdf-text", "PDF", "prints the text of each page, each followed by a form feed",
                                   RunPdfText, true});
const TProbeRegistration GPreview({"preview", "FILE --mode whole|width|user [--scale P] [--physical WxH --dpi N]",
                                   "prints the screen resolution, the sheet size and the page count of a preview",
                                   RunPreview, true});

} // namespace
} // namespace ProbePrintCommand
