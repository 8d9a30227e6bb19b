// Search, Find duplicates from the main window.

#include "Scrivora.Main.FindDuplicates.h"

#include "Cursor.h"
#include "ModalRunner.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.FindDuplicates.h"
#include "Scrivora.Editor.h"
#include "Scrivora.FindDuplicates.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Velloc.h"

#include <QRadioButton>
#include <memory>

namespace MainFindDuplicatesUnit
{
namespace
{

// Uses the built-in English text when the language data has an empty string for the key.
QString TextOrEnglish(const QString& AText, const QString& AEnglish)
{
  return AText.isEmpty() ? AEnglish : AText;
}

void FindDuplicates(TMainForm& AForm)
{
  TFindDuplicatesDialog* LDialog = FindDuplicatesDialog();
  // A dialog closed any other way returns before the release guard exists, so it is not released.
  if (RunModal(LDialog) != QDialog::Accepted)
    return;
  // After a confirmed run the next one makes the dialog anew, also when this
  // one fails.
  struct TRelease
  {
    ~TRelease() { ReleaseFindDuplicatesDialog(); }
  } LRelease;
  std::unique_ptr<TFindDuplicates> LFinder;
  {
    // The hourglass only covers building the finder. The guard restores the earlier cursor when
    // the block ends, also if a constructor throws, so Execute runs with the cursor as it was.
    const TCursor LCursor = ScreenCursor();
    SetScreenCursor(crHourGlass);
    struct TRestore
    {
      TCursor Cursor;
      ~TRestore() { SetScreenCursor(Cursor); }
    } LRestore{LCursor};
    if (LDialog->RadioButtonSearchAllOpenFiles->isChecked())
    {
      // With no active editor, the finder gets an empty list of open files.
      TEditor* LEditor = AForm.ActiveEditor();
      LFinder =
          std::make_unique<TFindDuplicates>(LEditor ? LEditor->GetOpenFilesList() : QStringList(), LDialog->Options());
    }
    else
      LFinder =
          std::make_unique<TFindDuplicates>(LDialog->DirectoriesText(), LDialog->FileTypeText(), LDialog->Options());
  }
  // Progress goes to the form's progress bar. Because of the trimming, a report of only blanks
  // counts as no duplicates found.
  const QString LReport = LFinder->Execute(AForm.ProgressBar()).trimmed();
  const TLanguageDataModule& LTexts = LanguageDataModule();
  if (LReport.isEmpty())
  {
    ShowInformationMessage(TextOrEnglish(LTexts.GetMessage(QStringLiteral("DuplicatesWereNotFound")),
                                         QStringLiteral("Duplicates were not found")));
    return;
  }
  // The first column, whichever is active.
  TEditor* LFirst = AForm.EditorColumn(1);
  TsTabSheet* LPage = LFirst ? LFirst->New() : nullptr;
  // If there is no first column, or its new page has no editor, the report is dropped and no
  // message is shown.
  if (!LPage || !LPage->Editor())
    return;
  LPage->SetCaption(TextOrEnglish(LTexts.GetConstant(QStringLiteral("Results")), QStringLiteral("Results")));
  LPage->Editor()->SetText(LReport);
}

} // namespace
} // namespace MainFindDuplicatesUnit

void RegisterMainFindDuplicatesOperations()
{
  SetCommandOperation(TEditorCommand::ecFindDuplicates,
                      [](TMainForm& F, const TCommandArg&) { MainFindDuplicatesUnit::FindDuplicates(F); });
}
