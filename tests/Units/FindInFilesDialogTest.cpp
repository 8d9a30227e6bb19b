/*
 * Tests the item-list editor and the find-in-files dialog with modal dialogs and file pickers
 * answered by runners. Each test works inside TSettingsFolder, which points AppParams at a
 * temporary folder and puts the old value back on destruction. The item-list tests trace insert,
 * move, sort, delete and clear, and which actions are enabled after each. The find-in-files tests
 * check what is read from and written to the UTF-16LE uni ini, when OK stays disabled, how folder
 * lists are checked, and how masks are joined. A last test drives both dialogs through the probe
 * program.
 */
#include "Scrivora.Dialog.FindInFiles.h"

#include "Action.h"
#include "FileDialog.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Options.Container.h"

#include "TestSupport.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FindInFilesDialogTest
{
namespace
{

// The settings in a folder of their own while it lives.
class TSettingsFolder
{
public:
  // FSaved holds the parameters as they were before any change. NoIni is called both here and
  // again in the destructor.
  TSettingsFolder() : FSaved(AppParams)
  {
    AppParams.UseIni = true;
    AppParams.IniPath = Folder.path();
    AppParams.ApplicationIniFilename = Folder.filePath("scrivora");
    OptionsContainer().NoIni();
  }
  ~TSettingsFolder()
  {
    // The runner is cleared before AppParams is restored, so no answer from a test outlives it.
    SetModalRunner({});
    OptionsContainer().NoIni();
    AppParams = FSaved;
  }
  QString UniIni() const { return GetAppFilename(TAppFileType::aftUniIni); }

  // This member is public so tests can build paths inside it. The folder is removed together with
  // this object.
  QTemporaryDir Folder;

private:
  TAppParams FSaved;
};

// Answers every text input with the next of ATexts.
void AnswerTexts(QStringList* ATexts)
{
  SetModalRunner(
      [ATexts](QDialog* ADialog)
      {
        auto* LQuery = qobject_cast<TInputQueryDialog*>(ADialog);
        // Any other dialog, and any query that comes after the list runs out, is cancelled. Each
        // answer is taken off the front of ATexts, so later answers come from later entries.
        if (!LQuery || ATexts->isEmpty())
          return int(mrCancel);
        LQuery->EditValue->setText(ATexts->takeFirst());
        return int(mrOk);
      });
}

QStringList Items(const QComboBox* ACombo)
{
  QStringList LItems;
  for (int LIndex = 0; LIndex < ACombo->count(); ++LIndex)
    LItems.append(ACombo->itemText(LIndex));
  return LItems;
}

} // namespace

TEST(ItemListDialog, InsertGoesBeforeTheSelectionAndTheActionsFollowTheList)
{
  TSettingsFolder LSettings;
  QStringList LTexts{"end", "first"};
  AnswerTexts(&LTexts);
  TItemListDialog LDialog;
  LDialog.SetItems({"b"});
  // A single item cannot be sorted. With no current row, "end" is appended; with row 0 current,
  // "first" goes before "b".
  EXPECT_FALSE(LDialog.ActionSort->isEnabled());
  LDialog.ListBox->setCurrentRow(-1);
  LDialog.ListBox->clearSelection();
  LDialog.ActionInsertExecute();
  EXPECT_EQ(LDialog.Items(), (QStringList{"b", "end"}));
  EXPECT_TRUE(LDialog.ActionSort->isEnabled());
  // MoveUp stays disabled here because the list has no current row.
  EXPECT_FALSE(LDialog.ActionMoveUp->isEnabled());
  LDialog.ListBox->setCurrentRow(0);
  LDialog.ActionInsertExecute();
  EXPECT_EQ(LDialog.Items(), (QStringList{"first", "b", "end"}));
  // Move up on the first item changes nothing and keeps it selected.
  LDialog.ListBox->setCurrentRow(0);
  LDialog.ActionMoveUpExecute();
  EXPECT_EQ(LDialog.Items(), (QStringList{"first", "b", "end"}));
  EXPECT_EQ(LDialog.ListBox->currentRow(), 0);
  // Moving down carries the selection along, from row 0 to row 1.
  LDialog.ActionMoveDownExecute();
  EXPECT_EQ(LDialog.Items(), (QStringList{"b", "first", "end"}));
  EXPECT_EQ(LDialog.ListBox->currentRow(), 1);
  LDialog.ActionSortExecute();
  EXPECT_EQ(LDialog.Items(), (QStringList{"b", "end", "first"}));
  LDialog.ListBox->setCurrentRow(2);
  // Row 2 holds "first" after the sort, so deleting it leaves b and end.
  LDialog.ActionDeleteExecute();
  EXPECT_EQ(LDialog.Items(), (QStringList{"b", "end"}));
  LDialog.ActionClearAllExecute();
  EXPECT_TRUE(LDialog.Items().isEmpty());
  EXPECT_FALSE(LDialog.ActionClearAll->isEnabled());
  EXPECT_FALSE(LDialog.ActionEdit->isEnabled());
  EXPECT_TRUE(LDialog.ActionInsert->isEnabled());
}

TEST(ItemListDialog, FilesAreInsertedInTheOrderTheOpenDialogGivesThem)
{
  TSettingsFolder LSettings;
  TOpenDialogRequest LAsked;
  SetOpenDialogRunner(
      [&LAsked](const TOpenDialogRequest& ARequest)
      {
        LAsked = ARequest;
        return QStringList{"/w/one.txt", "/w/two.txt"};
      });
  const auto LRestore = qScopeGuard([] { SetOpenDialogRunner({}); });
  OptionsContainer().SetDefaultLatestDirectory("/start");
  TItemListDialog LDialog;
  LDialog.InsertFile = true;
  LDialog.SetItems({"last"});
  LDialog.ListBox->setCurrentRow(0);
  LDialog.ActionInsertExecute();
  EXPECT_EQ(LAsked.InitialDir, "/start");
  EXPECT_TRUE(LAsked.MultiSelect);
  EXPECT_EQ(LDialog.Items(), (QStringList{"/w/one.txt", "/w/two.txt", "last"}));
  EXPECT_EQ(OptionsContainer().DefaultLatestDirectory(), "/w");
}

TEST(FindInFilesDialog, OKMovesTheTextToTheTopOfItsHistoryInTheUniIni)
{
  TSettingsFolder LSettings;
  {
    // The history is a, b, c, and the stored text is b. Engine 2 is read as the regular-expression
    // engine.
    TIniFile LIni(LSettings.UniIni(), QStringConverter::Utf16LE);
    for (int LIndex = 0; LIndex < 3; ++LIndex)
      LIni.WriteString("TextToFindItems", QString::number(LIndex), QStringList{"a", "b", "c"}[LIndex]);
    LIni.WriteString("FindInFilesOptions", "TextToFind", "b");
    LIni.WriteInteger("FindInFiles", "Engine", 2);
    LIni.UpdateFile();
  }
  TFindInFilesDialog* LDialog = FindInFilesDialog();
  EXPECT_EQ(LDialog->FindWhat(), "b");
  EXPECT_EQ(LDialog->SearchEngine(), TVellocSearchEngine::seRegularExpression);
  EXPECT_TRUE(LDialog->CheckBoxShowOnlyResult->isEnabled());
  EXPECT_TRUE(LDialog->SearchInDirectories());
  EXPECT_TRUE(LDialog->IncludeSubdirectories());
  EXPECT_EQ(LDialog->FileType(), "*.*");
  LDialog->RadioButtonSearchAllOpenFiles->setChecked(true);
  LDialog->SetFindWhat("c");
  LDialog->CheckBoxMatchCase->setChecked(true);
  LDialog->ActionOKExecute();
  QFile LFile(LSettings.UniIni());
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LFile.readAll();
  ASSERT_TRUE(LBytes.startsWith("\xFF\xFE"));
  const QString LText = QStringDecoder(QStringConverter::Utf16LE).decode(LBytes.mid(2));
  // Choosing "c" on OK moves it to the top, and the others keep their order after it: c, a, b.
  EXPECT_TRUE(LText.contains("[TextToFindItems]\r\n0=c\r\n1=a\r\n2=b\r\n")) << LText.toStdString();
  const qsizetype LOptions = LText.indexOf("[FindInFilesOptions]");
  ASSERT_GE(LOptions, 0);
  QStringList LKeys;
  for (const QString& LLine : LText.mid(LOptions).split("\r\n").mid(1))
  {
    if (LLine.startsWith('[') || LLine.isEmpty())
      break;
    LKeys.append(LLine.section('=', 0, 0));
  }
  EXPECT_EQ(LKeys,
            (QStringList{"SearchInDirectories", "SearchInCurrentFile", "IgnoreComments", "CaseSensitive", "WholeWords",
                         "IncludeSubDirectories", "ShowOnlyResult", "TextToFind", "FileMask", "Directory"}));
  // A cancelled change does not stay: the getter shows the last accepted request.
  LDialog->SetFindWhat("never");
  LDialog->CheckBoxMatchCase->setChecked(false);
  LDialog->ButtonCancel->click();
  // The dialog is fetched again after Cancel, and it shows the accepted "c" with its case setting
  // rather than the cancelled edits.
  LDialog = FindInFilesDialog();
  EXPECT_EQ(LDialog->FindWhat(), "c");
  EXPECT_TRUE(LDialog->SearchMatchCase());
  EXPECT_EQ(Items(LDialog->ComboBoxTextToFind), (QStringList{"c", "a", "b"}));
  delete LDialog;
}

TEST(FindInFilesDialog, FoldersAreCheckedAsTypedAndBlankTextsKeepOKDisabled)
{
  TSettingsFolder LSettings;
  TMessageDialogAnswerer LMessages;
  TFindInFilesDialog* LDialog = FindInFilesDialog();
  const auto LFree = qScopeGuard([LDialog] { delete LDialog; });
  // A find text made only of a space keeps OK disabled. A blank folder keeps OK disabled only
  // while the directories scope is chosen.
  LDialog->SetFindWhat(" ");
  EXPECT_FALSE(LDialog->ActionOK->isEnabled());
  LDialog->SetFindWhat("x");
  LDialog->RadioButtonSearchInDirectories->setChecked(true);
  LDialog->SetDirectories(" ");
  EXPECT_FALSE(LDialog->ActionOK->isEnabled());
  LDialog->RadioButtonSearchAllOpenFiles->setChecked(true);
  EXPECT_TRUE(LDialog->ActionOK->isEnabled());
  EXPECT_FALSE(LDialog->ComboBoxDirectories->isEnabled());
  // Checked whatever the scope, entries not trimmed.
  const QString LFolder = LSettings.Folder.path();
  // The folders are checked even with all open files as the scope. Entries are not trimmed, so "
  // folder" is reported as missing and nothing is written to the uni ini.
  LDialog->ComboBoxDirectories->setEditText(LFolder + "; " + LFolder);
  LDialog->ActionOKExecute();
  ASSERT_EQ(LMessages.Questions().size(), 1);
  EXPECT_EQ(LMessages.Questions()[0].Message, "Directory \" " + LFolder + "\" does not exist");
  EXPECT_FALSE(QFile::exists(LSettings.UniIni()));
  LDialog->ComboBoxDirectories->setEditText(LFolder + ";" + LFolder);
  LDialog->ActionOKExecute();
  EXPECT_EQ(LMessages.Questions().size(), 1);
  EXPECT_TRUE(QFile::exists(LSettings.UniIni()));
  // Without the space, the check passes, the ini is written, and the folder text comes back
  // exactly as typed.
  EXPECT_EQ(LDialog->Directories(), LFolder + ";" + LFolder);
}

TEST(FindInFilesDialog, TheFileExtensionsAddTheMasksOfTheListAfterItsFirst)
{
  TSettingsFolder LSettings;
  TFindInFilesDialog LDialog;
  LDialog.ComboBoxFileMask->addItems({"*.skip", "*.h;*.c", "*.txt"});
  // Masks of the list entries after the first are appended to the given start. "*.skip" is left
  // out, and the list's *.txt is not repeated because the start already holds it.
  EXPECT_EQ(LDialog.GetFileExtensions("*.txt;"), "*.txt;*.h;*.c;");
  // The engine's change keeps "Show only result" checked, only disabled.
  LDialog.CheckBoxShowOnlyResult->setChecked(true);
  LDialog.SetSearchEngine(TVellocSearchEngine::seWildcard);
  EXPECT_FALSE(LDialog.CheckBoxShowOnlyResult->isEnabled());
  EXPECT_TRUE(LDialog.ShowOnlyResult());
  EXPECT_TRUE(LDialog.windowTitle().startsWith("Find in Files - "));
}

} // namespace FindInFilesDialogTest

namespace FindInFilesDialogTest
{

// The probe drives both dialogs from outside.
TEST(FindInFilesDialogProbe, TheListEditorAndTheRequestAnswerFromOutside)
{
  // "only" becomes the single item. With no row selected, "x" is appended after it.
  const TProbeRun LList = RunProbeProgram({"item-list", "only", "state", "select:-1", "insert:x", "state"});
  ASSERT_EQ(LList.ExitCode, 0) << LList.Error.constData();
  ASSERT_EQ(LList.Lines().size(), 2);
  EXPECT_TRUE(LList.Lines()[0].contains("\"ActionSort\":false"));
  EXPECT_TRUE(LList.Lines()[1].contains("\"items\":[\"only\",\"x\"]"));
  QTemporaryDir LFolder;
  // A blank find text reports OK as disabled. After OK is pressed, the request is accepted and the
  // uni ini appears in the given folder.
  const TProbeRun LDialog =
      RunProbeProgram({"find-in-files-dialog", "--ini", LFolder.path(), "get", "set:FindWhat= ", "state",
                       "set:FindWhat=x", "set:RadioButtonSearchAllOpenFiles=1", "ok", "state"});
  ASSERT_EQ(LDialog.ExitCode, 0) << LDialog.Error.constData();
  ASSERT_EQ(LDialog.Lines().size(), 2);
  EXPECT_TRUE(LDialog.Lines()[0].contains("\"okEnabled\":false"));
  EXPECT_TRUE(LDialog.Lines()[1].contains("\"accepted\":true"));
  EXPECT_TRUE(QFile::exists(LFolder.filePath("scrivoraUni.ini")));
}

} // namespace FindInFilesDialogTest
