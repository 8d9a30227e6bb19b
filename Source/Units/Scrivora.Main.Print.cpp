// File, Print for every tab kind.

#include "Scrivora.Main.Print.h"

#include "Exception.h"
#include "Font.h"
#include "Image32.View.h"
#include "ModalRunner.h"
#include "MyControl.ProgressBar.h"
#include "PDFium.Control.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Print.Preview.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Velloc.Print.h"
#include "Velloc.h"

#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>
#include <memory>

namespace MainPrintUnit
{
namespace
{

// The window's print component and printer keep the choices of the last job;
// they belong to the window, so they go before the application does.
class TMainPrintState : public QObject
{
public:
  // Naming the state is what lets PrintState find it again among the window's children. The
  // component is made a child of the state, so Qt deletes it along with the state.
  explicit TMainPrintState(QObject* AOwner) : QObject(AOwner), EditorPrint(new TVellocPrint(this))
  {
    setObjectName(QStringLiteral("MainPrintState"));
    EditorPrint->setObjectName(QStringLiteral("EditorPrint"));
  }
  // The destructor body runs before the Printer member is destroyed, but the child component is
  // deleted later by the QObject base destructor, so for a moment it outlives the printer.
  ~TMainPrintState() override
  {
    // The component must not keep a printer that is gone.
    EditorPrint->SetPrinter(nullptr);
  }

  // It lives as long as the window, so each print dialog opens on the printer and settings of the
  // previous job.
  QPrinter Printer{QPrinter::HighResolution};
  TVellocPrint* EditorPrint;
};

// Creates the state on first use as a direct child of the form, which owns it. Every later call
// finds that same object by name.
TMainPrintState& PrintState(TMainForm& AForm)
{
  auto* LState = dynamic_cast<TMainPrintState*>(
      AForm.findChild<QObject*>(QStringLiteral("MainPrintState"), Qt::FindDirectChildrenOnly));
  return LState ? *LState : *new TMainPrintState(&AForm);
}

// Applies the dialog's choices to the shared editor print component and prints inside RunPrintJob.
// The progress bar is shown for the whole job.
void PrintText(TMainForm& AForm, TEditor& AEditor, QPrinter& APrinter, const QPrintDialog& ADialog)
{
  TVellocPrint& LPrint = *PrintState(AForm).EditorPrint;
  AEditor.InitializeEditorPrint(&LPrint);
  // At least one copy is asked for, even if the printer reports a copy count of 0.
  LPrint.SetCopies(std::max(APrinter.copyCount(), 1));
  LPrint.SetSelectedOnly(ADialog.printRange() == QAbstractPrintDialog::Selection);
  // These are the pages passed to Print when the dialog's range is not a page range.
  int32_t LFirst = 1;
  int32_t LLast = -1;
  if (ADialog.printRange() == QAbstractPrintDialog::PageRange)
  {
    LFirst = ADialog.fromPage();
    LLast = ADialog.toPage();
  }
  LPrint.SetPrinter(&APrinter);
  TMyProgressBar* LBar = AForm.ProgressBar();
  TVelloc* LEditor = AEditor.GetActiveEditor();
  // The bar advances once per line the component reports. It is shown with the editor's line count
  // as its maximum, or 0 without an active editor.
  LPrint.OnPrintLine = [LBar](QObject*, int32_t, int32_t)
  {
    if (LBar)
      LBar->StepIt();
  };
  if (LBar)
    LBar->Show(LEditor ? LEditor->Lines()->Count() : 0);
  // The bar is hidden on every way out of this function, including an exception from the print
  // job.
  struct THideBar
  {
    TMyProgressBar* Bar;
    ~THideBar()
    {
      if (Bar)
        Bar->Hide();
    }
  } LHide{LBar};
  RunPrintJob(&APrinter, [&] { LPrint.Print(LFirst, LLast); });
}

// PDF tabs are handled first, then images, then text. A tab with both an image view and a text
// editor prints the image.
void PrintActive(TMainForm& AForm)
{
  TEditor* LEditor = AForm.ActiveEditor();
  if (!LEditor || !LEditor->GetActivePage())
    return;
  // A PDF shows its own dialog.
  if (TPDFiumControl* LPDF = LEditor->GetPDFiumControl())
  {
    LPDF->Print();
    return;
  }
  TImage32* LImage = LEditor->GetImageView();
  TVelloc* LText = LEditor->GetActiveEditor();
  if (!LImage && !LText)
    return;
  QPrinter& LPrinter = PrintState(AForm).Printer;
  QPrintDialog LDialog(&LPrinter, &AForm);
  LDialog.setObjectName(QStringLiteral("PrintDialog"));
  // Printing to a file is always offered. Page ranges are offered only for text, and the selection
  // only when the text has one.
  QAbstractPrintDialog::PrintDialogOptions LOptions = QAbstractPrintDialog::PrintToFile;
  if (!LImage)
  {
    LOptions |= QAbstractPrintDialog::PrintPageRange;
    if (LText->SelectionAvailable())
      LOptions |= QAbstractPrintDialog::PrintSelection;
  }
  LDialog.setOptions(LOptions);
  // Each dialog starts on all pages, so a range chosen last time is not preselected.
  LDialog.setPrintRange(QAbstractPrintDialog::AllPages);
  if (RunModal(&LDialog) != QDialog::Accepted)
    return;
  try
  {
    if (LImage)
    {
      // One page; the dialog's copies and range are for text.
      const QImage LBitmap = LImage->Bitmap();
      RunPrintJob(&LPrinter, [&] { PrintImage(LPrinter, LBitmap); });
    }
    else
      PrintText(AForm, *LEditor, LPrinter, LDialog);
  }
  catch (const Exception& E)
  {
    // Only Exception is caught and shown as a message; anything else propagates to the caller.
    ShowErrorMessage(E.Message());
  }
}

} // namespace
} // namespace MainPrintUnit

// For a 400×200 bitmap on a 1000×1500 page, 2.0 > 0.67, so the width branch gives 1000×500. A
// 100×400 bitmap instead gives MulDiv(100, 1500, 400) × 1500, that is 375×1500. The rectangle is
// always anchored at 0,0.
QRect ImagePrintRect(QSize ABitmap, QSize APage)
{
  const int32_t LWidth = ABitmap.width();
  const int32_t LHeight = std::max(1, ABitmap.height());
  const int32_t LPageWidth = APage.width();
  const int32_t LPageHeight = std::max(1, APage.height());
  if (double(LWidth) / LHeight > double(LPageWidth) / LPageHeight)
    return QRect(0, 0, LPageWidth, MulDiv(ABitmap.height(), LPageWidth, LWidth));
  return QRect(0, 0, MulDiv(LWidth, LPageHeight, LHeight), LPageHeight);
}

void PrintImage(QPrinter& APrinter, const QImage& AImage)
{
  QPainter LPainter;
  if (!LPainter.begin(&APrinter))
    throw Exception(QStringLiteral("Cannot open the printer \"%1\".")
                        .arg(APrinter.outputFileName().isEmpty() ? APrinter.printerName() : APrinter.outputFileName()));
  // Once begin has succeeded, the painter is ended on every way out, including a throw from
  // drawImage.
  struct TEndDocument
  {
    QPainter& Painter;
    ~TEndDocument()
    {
      if (Painter.isActive())
        Painter.end();
    }
  } LEnd{LPainter};
  // The page's printable area in device pixels at the printer's resolution; only its size is used,
  // so the image starts at the top-left of the paint area.
  const QRect LPage = APrinter.pageLayout().paintRectPixels(APrinter.resolution());
  // A null image still opens and ends the document, giving a page with nothing drawn.
  if (!AImage.isNull())
    LPainter.drawImage(ImagePrintRect(AImage.size(), LPage.size()), AImage, AImage.rect());
}

void RegisterMainPrintOperations()
{
  // Binds the print command to PrintActive for the form that runs it.
  SetCommandOperation(TEditorCommand::ecPrint, [](TMainForm& F, const TCommandArg&) { MainPrintUnit::PrintActive(F); });
}
