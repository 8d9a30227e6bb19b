// Printing, print preview and HTML export of the active text document.

#include "FileDialog.h"
#include "ModalRunner.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.Print.Preview.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Print.HeaderFooter.h"
#include "Velloc.Print.Margins.h"
#include "Velloc.Print.h"
#include "Velloc.Selection.h"
#include "Velloc.Tabs.h"
#include "Velloc.h"

#include <QPointer>
#include <QPrinterInfo>

namespace EditorPrintUnit
{
namespace
{

// The hook is a function-local static, made on first use. While it is empty, AvailablePrinterNames
// asks Qt for the printers.
TPrinterListHook& PrinterListHook()
{
  static TPrinterListHook LHook;
  return LHook;
}

// Places 0 and 1 are the footer's, 2 and 3 the header's; even ones left,
// odd ones right. Any other place leaves the item out.
void AddPrintItem(TVellocPrint& APrint, int32_t APlace, const QString& AText, const TFont& AFont)
{
  // For example, place 3 puts the item right-aligned in the header, and place 0 left-aligned in
  // the footer.
  if (APlace < 0 || APlace > 3)
    return;
  // The cast gives both branches of the conditional one section type.
  TVellocSection* LSection = APlace < 2 ? static_cast<TVellocSection*>(APrint.Footer()) : APrint.Header();
  LSection->Add(AText, &AFont, APlace % 2 == 0 ? TAlignment::taLeftJustify : TAlignment::taRightJustify, 1);
}

// An empty translation falls back to the given English text.
QString TextOrEnglish(const QString& AText, const QString& AEnglish)
{
  return AText.isEmpty() ? AEnglish : AText;
}

} // namespace
} // namespace EditorPrintUnit

// A hook, when set, replaces the system's printer list, both for this check and for
// PrintPreview's.
QStringList AvailablePrinterNames()
{
  if (const TPrinterListHook& LHook = EditorPrintUnit::PrinterListHook())
    return LHook();
  return QPrinterInfo::availablePrinterNames();
}

// Returns the previous hook so the caller can put it back.
TPrinterListHook SetPrinterListHook(TPrinterListHook AHook)
{
  return std::exchange(EditorPrintUnit::PrinterListHook(), std::move(AHook));
}

// Does nothing without an active page and editor. The print font starts as the editor's text font,
// and the options may replace its name and its size separately. The print reads a copy of the
// editor, so later editing does not change the pages.
void TEditor::InitializeEditorPrint(TVellocPrint* AEditorPrint)
{
  using namespace EditorPrintUnit;
  TsTabSheet* LPage = GetActivePage();
  TVelloc* LEditor = GetActiveEditor();
  if (!AEditorPrint || !LPage || !LEditor)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();

  TFont LFont;
  LFont.Assign(*LEditor->Fonts()->Text());
  if (!LOptions.PrintUseEditorFont())
    LFont.SetName(LOptions.PrintFontName());
  if (!LOptions.PrintUseEditorFontSize())
    LFont.SetSize(LOptions.PrintFontSize());

  // The copy belongs to the print component from now on; it lives as long as
  // the print or preview that reads it, and the next call frees it.
  auto LCopy = std::make_unique<TVelloc>();
  // The copy outlives this call, so its highlighter callback holds the editor through a QPointer
  // and does nothing once the editor is gone.
  QPointer<TEditor> LSelf(this);
  LCopy->Events().OnCreateHighlighterStream =
      [LSelf](QObject* ASender, const QString& AName, std::unique_ptr<QIODevice>& AStream)
  {
    if (LSelf)
      LSelf->EditorCreateHighlighterStream(ASender, AName, AStream);
  };
  LCopy->Tabs()->Assign(*LEditor->Tabs());
  SetHighlighterColors(LCopy.get(), LOptions.PrintColorTheme());
  SetHighlighter(LCopy.get(), LEditor->Highlighter()->Name());
  LCopy->SetText(LEditor->Text());
  // A print of the selection reads it from the copy.
  LCopy->Selection()->SetMode(LEditor->Selection()->Mode());
  if (LEditor->SelectionAvailable())
  {
    LCopy->SetSelectionStartPosition(LEditor->SelectionStartPosition());
    LCopy->SetSelectionEndPosition(LEditor->SelectionEndPosition());
  }
  AEditorPrint->SetEditor(std::move(LCopy));

  // A saved document is titled by its full path; an unsaved one uses its tab caption.
  const QString LTitle =
      LEditor->FullFilename().isEmpty() ? GetTabCaption(LPage->Caption(), false) : LEditor->FullFilename();
  AEditorPrint->SetTitle(LTitle);

  // Clearing first keeps repeated previews from piling up header and footer items.
  AEditorPrint->Header()->Clear();
  AEditorPrint->Footer()->Clear();
  const TLanguageDataModule& LTexts = LanguageDataModule();
  // Each item goes to the place its option names; a place outside 0 to 3 leaves it out.
  AddPrintItem(*AEditorPrint, LOptions.PrintPrintedBy(),
               Format(TextOrEnglish(LTexts.GetConstant(QStringLiteral("PrintedBy")), QStringLiteral("Printed by %s")),
                      {QStringLiteral("Scrivora")}),
               LFont);
  AddPrintItem(*AEditorPrint, LOptions.PrintPageNumber(),
               LOptions.PrintShowOnlyPageNumber() ? QStringLiteral("$PAGENUM$")
                                                  : TextOrEnglish(LTexts.GetConstant(QStringLiteral("PreviewFilePage")),
                                                                  QStringLiteral("Page: $PAGENUM$ of $PAGECOUNT$")),
               LFont);
  AddPrintItem(*AEditorPrint, LOptions.PrintFilename(), LTitle, LFont);
  AddPrintItem(*AEditorPrint, LOptions.PrintDateTime(), QStringLiteral("$DATE$ $TIME$"), LFont);

  using enum TVellocFrameType;
  AEditorPrint->Header()->SetFrameTypes(LOptions.PrintShowHeaderLine() ? TVellocFrameTypes{ftLine}
                                                                       : TVellocFrameTypes{});
  AEditorPrint->Footer()->SetFrameTypes(LOptions.PrintShowFooterLine() ? TVellocFrameTypes{ftLine}
                                                                       : TVellocFrameTypes{});
  AEditorPrint->SetLineNumbers(LOptions.PrintShowLineNumbers());
  AEditorPrint->SetLineNumbersInMargin(LOptions.PrintLineNumbersInMargin());
  AEditorPrint->SetWrap(LOptions.PrintWordWrapLine());
  AEditorPrint->SetColors(LOptions.PrintColors());
  AEditorPrint->Margins()->SetLeft(LOptions.PrintMarginLeft());
  AEditorPrint->Margins()->SetTop(LOptions.PrintMarginTop());
  AEditorPrint->Margins()->SetRight(LOptions.PrintMarginRight());
  AEditorPrint->Margins()->SetBottom(LOptions.PrintMarginBottom());
  AEditorPrint->Header()->SetRomanNumbers(LOptions.PrintUseRomanNumbers());
  AEditorPrint->Footer()->SetRomanNumbers(LOptions.PrintUseRomanNumbers());
  AEditorPrint->SetFont(&LFont);
}

void TEditor::PrintPreview()
{
  // Without a text document there is nothing to preview.
  if (!GetActiveEditor())
    return;
  // The printer check runs before the form opens; with no printers, only the message is shown.
  if (AvailablePrinterNames().isEmpty())
  {
    ShowErrorMessage(EditorPrintUnit::TextOrEnglish(LanguageDataModule().GetMessage(QStringLiteral("NoDefaultPrinter")),
                                                    QStringLiteral("There is no default printer currently selected.")));
    return;
  }
  // The form's print component is filled from the active editor before the form runs modally.
  TPrintPreviewForm* LForm = PrintPreviewForm();
  InitializeEditorPrint(LForm->EditorPrint());
  RunModal(LForm);
}

// Does nothing without an active editor. An empty file name opens a save dialog, and cancelling it
// ends the export.
void TEditor::HTMLExport(const QString& AFilename)
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  QString LFilename = AFilename;
  if (LFilename.isEmpty())
  {
    const TLanguageDataModule& LTexts = LanguageDataModule();
    TSaveDialogRequest LRequest;
    LRequest.Parent = FPageControl ? FPageControl->window() : nullptr;
    LRequest.Title =
        EditorPrintUnit::TextOrEnglish(LTexts.GetConstant(QStringLiteral("SaveAs")), QStringLiteral("Save As"));
    LRequest.Filter =
        QtNameFilter(EditorPrintUnit::TextOrEnglish(LTexts.GetFileTypes(QStringLiteral("HTML with Scripts")),
                                                    QStringLiteral("HTML files")),
                     QStringLiteral("*.html;*.htm"));
    LRequest.DefaultExt = QStringLiteral("html");
    LFilename = RunSaveDialog(LRequest);
    if (LFilename.isEmpty())
      return;
  }
  // A failure goes to the caller; the control writes beside the target and
  // renames, so nothing half-written is left.
  LEditor->ExportToHTML(LFilename, QString(), nullptr);
}

// Both commands do nothing when the main form has no active editor. The export uses the command's
// text as the file name, or an empty name when the argument is none, which opens the dialog.
void RegisterPrintCommandOperations()
{
  using enum TEditorCommand;
  SetCommandOperation(ecPrintPreview,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (TEditor* LEditor = F.ActiveEditor())
                          LEditor->PrintPreview();
                      });
  SetCommandOperation(ecHTMLExport,
                      [](TMainForm& F, const TCommandArg& AData)
                      {
                        if (TEditor* LEditor = F.ActiveEditor())
                          LEditor->HTMLExport(AData.IsNone() ? QString() : AData.Text());
                      });
}
