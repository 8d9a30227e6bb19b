// Printing a PDF view's document: the print dialog with its page range, and
// the printer's side of the job.

#include "ErrorBoundary.h"
#include "ModalRunner.h"
#include "PDFium.Control.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <poppler-qt6.h>

namespace
{

// A band of a printed page is at most this many bytes, so that a page at
// printer resolution never needs a whole-page image.
constexpr qint64 CBandBytes = qint64(16) << 20;
// Pages are rendered at no more than this resolution and scaled up on finer
// printers: the print looks the same and takes a fraction of the memory.
constexpr int32_t CMaxRenderDpi = 300;

} // namespace

// Keeps only a reference to the printer, which must outlive this object; no painter exists until
// PrinterStartDoc succeeds.
TPDFDocumentVclPrinter::TPDFDocumentVclPrinter(QPrinter& APrinter) : FPrinter(APrinter) {}

TPDFDocumentVclPrinter::~TPDFDocumentVclPrinter()
{
  // FBeginDocCalled is cleared by PrinterEndDoc, so a document already ended through EndPrint is
  // not ended a second time here.
  if (FBeginDocCalled)
    PrinterEndDoc();
}

bool TPDFDocumentVclPrinter::PrinterStartDoc(const QString& AJobTitle)
{
  // Cleared so that the first page of the new job does not start with an empty sheet.
  FPagePrinted = false;
  // A printer another job is using is left alone.
  if (FPainter && FPainter->isActive())
    return false;
  if (!AJobTitle.isEmpty())
    FPrinter.setDocName(AJobTitle);
  // On failure the painter is dropped, so GetPrinterDC returns null and Print refuses to run.
  FPainter = std::make_unique<QPainter>();
  FBeginDocCalled = FPainter->begin(&FPrinter);
  if (!FBeginDocCalled)
    FPainter.reset();
  return FBeginDocCalled;
}

void TPDFDocumentVclPrinter::PrinterEndDoc()
{
  // Ending is done only for a painter that this object began and that is still active; the flag
  // and the painter are then both cleared for a later job.
  if (FPainter && FPainter->isActive() && FBeginDocCalled)
    FPainter->end();
  FBeginDocCalled = false;
  FPainter.reset();
}

void TPDFDocumentVclPrinter::PrinterStartPage()
{
  // Every page but the first begins a new sheet.
  if (FPagePrinted)
    FPrinter.newPage();
}

void TPDFDocumentVclPrinter::PrinterEndPage()
{
  // Set even for a page that drew nothing because it has no size, so the next page still moves to
  // a new sheet and that sheet stays blank.
  FPagePrinted = true;
}

QPainter* TPDFDocumentVclPrinter::GetPrinterDC()
{
  // Null before a successful PrinterStartDoc and after PrinterEndDoc.
  return FPainter.get();
}

bool TPDFDocumentVclPrinter::BeginPrint(const QString& AJobTitle)
{
  return PrinterStartDoc(AJobTitle);
}

void TPDFDocumentVclPrinter::EndPrint()
{
  PrinterEndDoc();
}

// Prints the zero-based pages AFromIndex to AToIndex, clamped to the document, onto the already
// started job; returns false when no job is started, when the document is inactive, or when the
// clamped range is empty.
bool TPDFDocumentVclPrinter::Print(TCustomPDFiumControl& ADocument, int32_t AFromIndex, int32_t AToIndex)
{
  QPainter* LPainter = GetPrinterDC();
  if (!LPainter || !ADocument.Active())
    return false;
  AFromIndex = std::max(AFromIndex, 0);
  AToIndex = std::min(AToIndex, ADocument.PageCount() - 1);
  if (AFromIndex > AToIndex)
    return false;
  // The viewport is in printer device pixels, so the page sizes below are in printer pixels.
  const QRect LPaper = LPainter->viewport();
  // For example, a 1200 dpi printer gives 300 / 1200 = 0.25, so the image is a quarter of the
  // printed size on each side; at 300 dpi or below the ratio is 1. The max guards against a zero
  // resolution.
  const double LRender = std::min(1.0, double(CMaxRenderDpi) / std::max(1, FPrinter.resolution()));
  for (int32_t LIndex = AFromIndex; LIndex <= AToIndex; ++LIndex)
  {
    PrinterStartPage();
    // The page fills the printable area, its shape kept, centred.
    const QSizeF LPoints = ADocument.PagePointSize(LIndex);
    if (LPoints.width() > 0 && LPoints.height() > 0 && !LPaper.isEmpty())
    {
      // A 612 x 792 point page on a 4800 x 6400 pixel viewport gives min(7.84, 8.08) = 7.84, so
      // the page prints 4800 x 6212 pixels and the origin is moved down (6400 - 6212) / 2 = 94.
      const double LScale = std::min(LPaper.width() / LPoints.width(), LPaper.height() / LPoints.height());
      const QSize LSize(std::max(1, int(std::lround(LPoints.width() * LScale))),
                        std::max(1, int(std::lround(LPoints.height() * LScale))));
      const QPoint LOrigin(LPaper.left() + (LPaper.width() - LSize.width()) / 2,
                           LPaper.top() + (LPaper.height() - LSize.height()) / 2);
      const QSize LImageSize(std::max(1, int(std::lround(LSize.width() * LRender))),
                             std::max(1, int(std::lround(LSize.height() * LRender))));
      // Band height in rows at 4 bytes a pixel, e.g. an image 1200 pixels wide gives 16 MiB / 4800
      // = 3495 rows; the clamp keeps at least one row and never more than the whole image.
      const int32_t LBand =
          int32_t(std::clamp<qint64>(CBandBytes / (qint64(LImageSize.width()) * 4), 1, LImageSize.height()));
      for (int32_t LTop = 0; LTop < LImageSize.height(); LTop += LBand)
      {
        // The last band is cut to the rows that are left.
        const QRect LClip(0, LTop, LImageSize.width(), std::min(LBand, LImageSize.height() - LTop));
        const QImage LImage = ADocument.RenderImage(LIndex, LImageSize, LClip);
        // Dividing by LRender turns the band's image rows back into printer pixels, so each band
        // lands at its own height on the page.
        const QRectF LTarget(LOrigin.x(), LOrigin.y() + LClip.top() / LRender, LSize.width(), LClip.height() / LRender);
        LPainter->drawImage(LTarget, LImage);
      }
      // LScale * 72 is the page's printer resolution in pixels per inch and LRender reduces it to
      // the render resolution, e.g. 7.84 * 72 * 0.25 = 141 dpi.
      PrintFormFields(ADocument, *LPainter, LIndex, QRect(LOrigin, LSize), LRender * LScale * 72.0);
    }
    PrinterEndPage();
  }
  return true;
}

void TPDFDocumentVclPrinter::PrintFormFields(TCustomPDFiumControl& ADocument, QPainter& APainter, int32_t AIndex,
                                             const QRect& APage, double ADpi)
{
  // The page renderer leaves the fields out; the form reader draws them.
  const QList<TPdfFormField> LFields = ADocument.FormFields(AIndex);
  // The second reader is only loaded when the page has fields.
  const std::shared_ptr<Poppler::Document> LDocument = LFields.isEmpty() ? nullptr : ADocument.LinkDocument();
  const std::unique_ptr<Poppler::Page> LPage = LDocument ? LDocument->page(AIndex) : nullptr;
  if (!LPage)
    return;
  const QSizeF LPoints = ADocument.PagePointSize(AIndex);
  // LToPaper maps page points to printer pixels and LToImage maps them to pixels of the field
  // image rendered at ADpi.
  const double LToPaper = APage.width() / LPoints.width();
  const double LToImage = ADpi / 72.0;
  for (const TPdfFormField& LField : LFields)
  {
    // toAlignedRect rounds outward, so the rendered piece covers the whole field.
    const QRect LArea = QRectF(LField.Area.topLeft() * LToImage, LField.Area.size() * LToImage).toAlignedRect();
    const QImage LImage = LPage->renderToImage(ADpi, ADpi, LArea.x(), LArea.y(), LArea.width(), LArea.height());
    if (!LImage.isNull())
      APainter.drawImage(QRectF(APage.topLeft() + LField.Area.topLeft() * LToPaper, LField.Area.size() * LToPaper),
                         LImage);
  }
}

// Page numbers are one-based here, as the dialog shows them, and become zero-based only for Print.
bool TPDFDocumentVclPrinter::PrintDocument(TCustomPDFiumControl& ADocument, const QString& AJobTitle,
                                           bool AShowPrintDialog, bool AAllowPageRange, QWidget* AParent,
                                           QPrinter& APrinter)
{
  if (!ADocument.Active())
    return false;
  int32_t LFirst = 1;
  int32_t LLast = ADocument.PageCount();
  if (AShowPrintDialog)
  {
    QPrintDialog LDialog(&APrinter, AParent);
    LDialog.setObjectName(QStringLiteral("PrintDialog"));
    // Printing to a file is always offered; choosing a page range only when AAllowPageRange is
    // set.
    QAbstractPrintDialog::PrintDialogOptions LOptions = QAbstractPrintDialog::PrintToFile;
    if (AAllowPageRange)
      LOptions |= QAbstractPrintDialog::PrintPageRange;
    LDialog.setOptions(LOptions);
    LDialog.setMinMax(1, LLast);
    LDialog.setFromTo(1, LLast);
    LDialog.setPrintRange(QAbstractPrintDialog::AllPages);
    if (RunModal(&LDialog) != QDialog::Accepted)
      return false;
    // A from-page of zero means no range was entered. With 10 pages, a typed range of 5 to 3
    // prints page 5 only, and a to-page past 10 is cut to 10.
    if (AAllowPageRange && APrinter.printRange() == QPrinter::PageRange && APrinter.fromPage() > 0)
    {
      LFirst = std::max(APrinter.fromPage(), 1);
      LLast = std::min(std::max(APrinter.toPage(), LFirst), LLast);
    }
  }
  const QSizeF LFirstPage = ADocument.PagePointSize(0);
  // A page taller than wide prints in portrait; square and wide pages print in landscape.
  APrinter.setPageOrientation(LFirstPage.height() > LFirstPage.width() ? QPageLayout::Portrait
                                                                       : QPageLayout::Landscape);
  TPDFDocumentVclPrinter LPrinter(APrinter);
  if (!LPrinter.BeginPrint(AJobTitle))
    throw EPdfError(QStringLiteral("The printer cannot start printing."));
  bool LResult = false;
  // The job is ended before any exception leaves, so the printer is not left with an open
  // document.
  try
  {
    LResult = LPrinter.Print(ADocument, LFirst - 1, LLast - 1);
  }
  catch (...)
  {
    LPrinter.EndPrint();
    throw;
  }
  LPrinter.EndPrint();
  return LResult;
}

void TCustomPDFiumControl::Print(QPrinter* APrinter)
{
  // A printer made here is kept for the rest of the run and shared by every control that prints
  // without passing one.
  static QPrinter* GPrinter = nullptr;
  if (!APrinter)
  {
    // One printer for the run keeps the choices of the last dialog.
    if (!GPrinter)
      GPrinter = new QPrinter(QPrinter::HighResolution);
    APrinter = GPrinter;
  }
  try
  {
    // Errors are reported instead of passed on, and the result of printing is not used.
    TPDFDocumentVclPrinter::PrintDocument(*this, FPrintJobTitle, true, true, window(), *APrinter);
  }
  catch (const Exception& E)
  {
    ReportError(E.Message());
  }
  catch (const std::exception& E)
  {
    ReportError(QString::fromLocal8Bit(E.what()));
  }
}
