// The external-tool list and item dialogs and the highlight-line and snippet
// edit dialogs: they edit copies, so Cancel leaves every record as it was.

#include "Keyboard.h"
#include "ModalRunner.h"
#include "MyControl.SpinEdit.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Execute.h"
#include "Scrivora.Dialog.HighlightLine.Edit.h"
#include "Scrivora.Dialog.Snippet.Edit.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace RecordDialogsTest
{
namespace
{

// What a person does in each dialog that opens, in the order they open; a
// dialog with nothing left to do is cancelled.
class TDialogScript
{
public:
  using TStep = std::function<void(QDialog* ADialog)>;

  // Each dialog run modally is shown and handed the next step. A step that leaves the dialog
  // visible ends in mrCancel; a dialog the step closed returns its own result. A dialog opened
  // from inside a step takes the following step before that step goes on, so steps are listed in
  // the order dialogs open, nested ones included.
  TDialogScript()
  {
    SetModalRunner(
        [this](QDialog* ADialog) -> int
        {
          ADialog->show();
          if (FSteps.isEmpty())
            return mrCancel;
          const TStep LStep = FSteps.takeFirst();
          LStep(ADialog);
          return ADialog->isVisible() ? int(mrCancel) : ADialog->result();
        });
  }
  // Puts an empty runner in place once the script is finished with.
  ~TDialogScript() { SetModalRunner({}); }
  // The runner's lambda captures this, so a copy would point at the wrong object.
  TDialogScript(const TDialogScript&) = delete;
  TDialogScript& operator=(const TDialogScript&) = delete;

  void Then(TStep AStep) { FSteps.append(std::move(AStep)); }
  // True once every step has been used, which shows that each expected dialog opened.
  bool Done() const { return FSteps.isEmpty(); }

private:
  QList<TStep> FSteps;
};

// Looks a child up by object name; a missing one is reported without stopping the test, and null
// is returned.
template <typename T> T* Find(QDialog* ADialog, const char* AName)
{
  T* LControl = ADialog->findChild<T*>(QString::fromLatin1(AName));
  EXPECT_NE(LControl, nullptr) << AName;
  return LControl;
}

// Clears the field and types the text key by key, so the field reacts as it would to a person
// typing.
void Retype(QDialog* ADialog, const char* AName, const QString& AText)
{
  auto* LEdit = Find<QLineEdit>(ADialog, AName);
  LEdit->setFocus();
  LEdit->selectAll();
  QTest::keyClick(LEdit, Qt::Key_Backspace);
  QTest::keyClicks(LEdit, AText);
}

void Press(QDialog* ADialog, const char* AButton)
{
  QTest::mouseClick(Find<QPushButton>(ADialog, AButton), Qt::LeftButton);
}

// A disabled action fails the check here instead of quietly doing nothing. ASSERT in a void helper
// returns only from the helper, and the test goes on.
void Trigger(QDialog* ADialog, const char* AAction)
{
  auto* LAction = ADialog->findChild<QAction*>(QString::fromLatin1(AAction));
  ASSERT_NE(LAction, nullptr) << AAction;
  ASSERT_TRUE(LAction->isEnabled()) << AAction;
  LAction->trigger();
}

// Clicks the middle of the row's rectangle, so the row becomes current the way a mouse click makes
// it.
void SelectRow(QDialog* ADialog, int ARow)
{
  auto* LList = Find<QListWidget>(ADialog, "ListBox");
  QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualItemRect(LList->item(ARow)).center());
}

// Only filename and shortcut vary; working directory and parameters are the same for every tool.
TExecuteItem Tool(const char* AFilename, const char* AShortcut = "")
{
  TExecuteItem LItem;
  LItem.Filename = QString::fromLatin1(AFilename);
  LItem.WorkingDirectory = QStringLiteral("/work");
  LItem.Parameters = QStringLiteral("-v");
  LItem.Shortcut = QString::fromLatin1(AShortcut);
  return LItem;
}

// Compares the six fields the dialogs edit.
bool SameTool(const TExecuteItem& A, const TExecuteItem& B)
{
  return A.Filename == B.Filename && A.WorkingDirectory == B.WorkingDirectory && A.Parameters == B.Parameters &&
         A.Shortcut == B.Shortcut && A.SaveActiveFile == B.SaveActiveFile && A.ShowOutput == B.ShowOutput;
}

class ExecuteDialogs : public ::testing::Test
{
protected:
  // Two records share the title "Grep", so the tests can tell whether the dialogs work by position
  // or by title. Copies are kept for ExpectUnchanged.
  void SetUp() override
  {
    TOptionsContainer& LOptions = OptionsContainer();
    LOptions.ExecuteFileStrings = {"Grep", "Make", "Grep"};
    LOptions.ExecuteFileItems = {Tool("/bin/grep", "Shift+Ctrl+F1"), Tool("/usr/bin/make"), Tool("/bin/egrep")};
    FTitles = LOptions.ExecuteFileStrings;
    FItems = LOptions.ExecuteFileItems;
  }
  // The options container is shared by all tests, so its lists are emptied after each one.
  void TearDown() override
  {
    OptionsContainer().ExecuteFileStrings.clear();
    OptionsContainer().ExecuteFileItems.clear();
  }
  void ExpectUnchanged() const
  {
    const TOptionsContainer& LOptions = OptionsContainer();
    EXPECT_EQ(LOptions.ExecuteFileStrings, FTitles);
    ASSERT_EQ(LOptions.ExecuteFileItems.size(), FItems.size());
    for (qsizetype LIndex = 0; LIndex < FItems.size(); ++LIndex)
      EXPECT_TRUE(SameTool(LOptions.ExecuteFileItems[LIndex], FItems[LIndex])) << LIndex;
  }

  QStringList FTitles;
  QList<TExecuteItem> FItems;
};

TEST_F(ExecuteDialogs, InsertTrimsAndAppendsAndOkAloneWritesTheList)
{
  TDialogScript LScript;
  // The first row is current on opening. ActionInsert opens the item dialog, which runs the second
  // step before OK is pressed here.
  LScript.Then(
      [](QDialog* ADialog)
      {
        EXPECT_EQ(Find<QListWidget>(ADialog, "ListBox")->currentRow(), 0);
        Trigger(ADialog, "ActionInsert");
        Press(ADialog, "ButtonOK");
      });
  LScript.Then(
      [](QDialog* ADialog)
      {
        // A new item starts with output shown and no shortcut; the values are typed with
        // surrounding spaces so the trimming can be checked.
        EXPECT_TRUE(Find<QCheckBox>(ADialog, "CheckBoxShowOutput")->isChecked());
        EXPECT_EQ(Find<QComboBox>(ADialog, "ComboBoxShortcut")->currentIndex(), -1);
        Retype(ADialog, "EditTitle", QStringLiteral(" Title "));
        Retype(ADialog, "EditFilename", QStringLiteral("  /bin/tool  "));
        Retype(ADialog, "EditWorkingDirectory", QStringLiteral(" /tmp "));
        Retype(ADialog, "EditParameters", QStringLiteral("  -a  "));
        Press(ADialog, "ButtonFind");
      });
  ASSERT_TRUE(TExecuteDialog::ClassShowModal(nullptr));
  EXPECT_TRUE(LScript.Done());
  const TOptionsContainer& LOptions = OptionsContainer();
  // The new title is trimmed and appended after the existing entries, without sorting.
  EXPECT_EQ(LOptions.ExecuteFileStrings, QStringList({"Grep", "Make", "Grep", "Title"}));
  ASSERT_EQ(LOptions.ExecuteFileItems.size(), 4);
  const TExecuteItem& LNew = LOptions.ExecuteFileItems[3];
  EXPECT_EQ(LNew.Filename, "/bin/tool");
  EXPECT_EQ(LNew.WorkingDirectory, "/tmp");
  EXPECT_EQ(LNew.Parameters, "-a");
  EXPECT_TRUE(LNew.ShowOutput);
  EXPECT_TRUE(SameTool(LOptions.ExecuteFileItems[2], FItems[2]));
}

TEST_F(ExecuteDialogs, CancelOfEitherDialogLeavesEveryRecord)
{
  {
    // The item dialog cancelled: the list keeps the record.
    TDialogScript LScript;
    LScript.Then(
        [](QDialog* ADialog)
        {
          SelectRow(ADialog, 1);
          Trigger(ADialog, "ActionEdit");
          Press(ADialog, "ButtonOK");
        });
    LScript.Then(
        [](QDialog* ADialog)
        {
          Retype(ADialog, "EditFilename", QStringLiteral("/bin/changed"));
          // Cancelling the item dialog leaves the list dialog's copy as it was, and the list's OK
          // then writes the unchanged records.
          Press(ADialog, "ButtonCancel");
        });
    ASSERT_TRUE(TExecuteDialog::ClassShowModal(nullptr));
    ExpectUnchanged();
  }
  {
    // The item confirmed, the list cancelled: nothing reaches the options.
    TDialogScript LScript;
    // ActionEdit runs the second step, which confirms the title "Changed", and ActionInsert runs
    // the third, which confirms a new item; only after that is the list dialog cancelled.
    LScript.Then(
        [](QDialog* ADialog)
        {
          SelectRow(ADialog, 0);
          Trigger(ADialog, "ActionEdit");
          EXPECT_EQ(Find<QListWidget>(ADialog, "ListBox")->item(0)->text(), "Changed");
          Trigger(ADialog, "ActionInsert");
          Press(ADialog, "ButtonCancel");
        });
    LScript.Then(
        [](QDialog* ADialog)
        {
          Retype(ADialog, "EditTitle", QStringLiteral("Changed"));
          Retype(ADialog, "EditFilename", QStringLiteral("/bin/changed"));
          Press(ADialog, "ButtonFind");
        });
    LScript.Then([](QDialog* ADialog) { Press(ADialog, "ButtonFind"); });
    // ClassShowModal gives false for a cancelled list, and none of the confirmed item edits reach
    // the options.
    EXPECT_FALSE(TExecuteDialog::ClassShowModal(nullptr));
    EXPECT_TRUE(LScript.Done());
    ExpectUnchanged();
  }
}

TEST_F(ExecuteDialogs, DeleteMoveAndSortWorkByPositionSoEqualTitlesStayTwo)
{
  TDialogScript LScript;
  LScript.Then(
      [](QDialog* ADialog)
      {
        auto* LList = Find<QListWidget>(ADialog, "ListBox");
        // At the ends the moves change nothing.
        SelectRow(ADialog, 0);
        Trigger(ADialog, "ActionMoveUp");
        SelectRow(ADialog, 2);
        Trigger(ADialog, "ActionMoveDown");
        // MoveDown on the last row leaves it there; the MoveUp after it moves egrep to row 1.
        EXPECT_EQ(LList->currentRow(), 2);
        Trigger(ADialog, "ActionMoveUp");
        EXPECT_EQ(LList->currentRow(), 1);
        Trigger(ADialog, "ActionSort");
        Trigger(ADialog, "ActionInsert");
        SelectRow(ADialog, 2);
        Trigger(ADialog, "ActionDelete");
        Press(ADialog, "ButtonOK");
      });
  LScript.Then(
      [](QDialog* ADialog)
      {
        Retype(ADialog, "EditTitle", QStringLiteral("Awk"));
        Press(ADialog, "ButtonFind");
      });
  ASSERT_TRUE(TExecuteDialog::ClassShowModal(nullptr));
  const TOptionsContainer& LOptions = OptionsContainer();
  // Grep, Grep (egrep moved up), Make; then Awk appended unsorted; Make deleted.
  EXPECT_EQ(LOptions.ExecuteFileStrings, QStringList({"Grep", "Grep", "Awk"}));
  ASSERT_EQ(LOptions.ExecuteFileItems.size(), 3);
  // Sorting kept the two "Grep" records in their order, and the delete removed the record at row
  // 2, not a record found by title.
  EXPECT_EQ(LOptions.ExecuteFileItems[0].Filename, "/bin/grep");
  EXPECT_EQ(LOptions.ExecuteFileItems[1].Filename, "/bin/egrep");
}

TEST_F(ExecuteDialogs, ActionsFollowTheListAndItsSelection)
{
  // With a single entry, MoveUp and Sort are disabled; after deleting it, Edit and Delete go off
  // and Insert stays on.
  OptionsContainer().ExecuteFileStrings = {"Only"};
  OptionsContainer().ExecuteFileItems = {Tool("/bin/only")};
  TDialogScript LScript;
  LScript.Then(
      [](QDialog* ADialog)
      {
        const auto LEnabled = [ADialog](const char* AName)
        { return ADialog->findChild<QAction*>(QString::fromLatin1(AName))->isEnabled(); };
        EXPECT_TRUE(LEnabled("ActionEdit"));
        EXPECT_TRUE(LEnabled("ActionDelete"));
        EXPECT_FALSE(LEnabled("ActionMoveUp"));
        EXPECT_FALSE(LEnabled("ActionSort"));
        Trigger(ADialog, "ActionDelete");
        EXPECT_FALSE(LEnabled("ActionEdit"));
        EXPECT_FALSE(LEnabled("ActionDelete"));
        EXPECT_TRUE(LEnabled("ActionInsert"));
        Press(ADialog, "ButtonOK");
      });
  ASSERT_TRUE(TExecuteDialog::ClassShowModal(nullptr));
  // OK on the emptied list clears both option lists.
  EXPECT_TRUE(OptionsContainer().ExecuteFileStrings.isEmpty());
  EXPECT_TRUE(OptionsContainer().ExecuteFileItems.isEmpty());
}

TEST_F(ExecuteDialogs, TheItemDialogOffersTheShortcutsAndPlaceholders)
{
  TDialogScript LScript;
  LScript.Then(
      [](QDialog* ADialog)
      {
        SelectRow(ADialog, 0);
        Trigger(ADialog, "ActionEdit");
        Press(ADialog, "ButtonOK");
      });
  LScript.Then(
      [](QDialog* ADialog)
      {
        auto* LShortcut = Find<QComboBox>(ADialog, "ComboBoxShortcut");
        // 111 entries: 26 Ctrl+letter (index 0 to 25), then 26 Ctrl+Alt+letter (26 to 51), so F1
        // is index 52, and the last entry is Shift+Ins.
        ASSERT_EQ(LShortcut->count(), 111);
        EXPECT_EQ(LShortcut->itemText(0), "Ctrl+A");
        EXPECT_EQ(LShortcut->itemText(26), "Ctrl+Alt+A");
        EXPECT_EQ(LShortcut->itemText(52), "F1");
        EXPECT_EQ(LShortcut->itemText(110), "Shift+Ins");
        // The grep record's stored shortcut is preselected.
        EXPECT_EQ(LShortcut->currentText(), "Shift+Ctrl+F1");
        auto* LParameters = Find<QLineEdit>(ADialog, "EditParameters");
        LParameters->setText(QStringLiteral("a b c"));
        // Selects "b" (start 2, length 1), which the menu item then replaces with its placeholder.
        LParameters->setSelection(2, 1);
        auto* LMenu = Find<QMenu>(ADialog, "PopupMenu");
        QStringList LCaptions;
        // Separators are written as "-" so the menu's layout can be compared as one list.
        for (QAction* LItem : LMenu->actions())
          LCaptions.append(LItem->isSeparator() ? QStringLiteral("-") : LItem->text());
        EXPECT_EQ(LCaptions,
                  QStringList({"{ActiveFileDrive}", "{ActiveFileExtension}", "{ActiveFilename}", "{ActiveFilenameOnly}",
                               "{ActiveFilePath}", "-", "{CurrentWord}", "{SelectedText}", "{Text}"}));
        ADialog->findChild<QAction*>(QStringLiteral("MenuItemSelectedText"))->trigger();
        EXPECT_EQ(LParameters->text(), "a {SelectedText} c");
        Press(ADialog, "ButtonFind");
      });
  ASSERT_TRUE(TExecuteDialog::ClassShowModal(nullptr));
  EXPECT_EQ(OptionsContainer().ExecuteFileItems[0].Parameters, "a {SelectedText} c");
  EXPECT_EQ(OptionsContainer().ExecuteFileItems[0].Shortcut, "Shift+Ctrl+F1");
}

TEST_F(ExecuteDialogs, AShortcutTheListLacksIsKept)
{
  // "Ctrl+1" is not in the list; "ctrl+shift+f2" is a different spelling of a listed entry.
  OptionsContainer().ExecuteFileItems[1].Shortcut = QStringLiteral("Ctrl+1");
  OptionsContainer().ExecuteFileItems[2].Shortcut = QStringLiteral("ctrl+shift+f2");
  TDialogScript LScript;
  LScript.Then(
      [](QDialog* ADialog)
      {
        // Each ActionEdit opens an item dialog in turn, taking the second and then the third step.
        for (const int LRow : {1, 2})
        {
          SelectRow(ADialog, LRow);
          Trigger(ADialog, "ActionEdit");
        }
        Press(ADialog, "ButtonOK");
      });
  LScript.Then(
      [](QDialog* ADialog)
      {
        // No entry matches "Ctrl+1", so nothing is selected, yet saving keeps the stored value.
        EXPECT_EQ(Find<QComboBox>(ADialog, "ComboBoxShortcut")->currentIndex(), -1);
        Press(ADialog, "ButtonFind");
      });
  // Another spelling finds its entry.
  LScript.Then(
      [](QDialog* ADialog)
      {
        EXPECT_EQ(Find<QComboBox>(ADialog, "ComboBoxShortcut")->currentText(), "Shift+Ctrl+F2");
        Press(ADialog, "ButtonFind");
      });
  ASSERT_TRUE(TExecuteDialog::ClassShowModal(nullptr));
  EXPECT_EQ(OptionsContainer().ExecuteFileItems[1].Shortcut, "Ctrl+1");
  // The matched shortcut is saved in the list's spelling.
  EXPECT_EQ(OptionsContainer().ExecuteFileItems[2].Shortcut, "Shift+Ctrl+F2");
}

class RecordEditDialogs : public ::testing::Test
{
protected:
  // The highlighter combo boxes are filled from this list.
  void SetUp() override { OptionsContainer().HighlighterStrings = LanguageDataModule().GetHighlighters(); }
};

TEST_F(RecordEditDialogs, AHighlightLineRuleNeedsAPatternAndKeepsAnEmptyHighlighter)
{
  // Collects the message boxes shown, so the text of the refusal can be checked afterwards.
  TMessageDialogAnswerer LAnswers;
  THighlightLineRecord LRecord;
  LRecord.Background = QStringLiteral("clYellow");
  LRecord.Foreground = QStringLiteral("$00102030");
  // Fields set here before the run must come back unchanged after OK.
  LRecord.IgnoreCase = false;
  TDialogScript LScript;
  LScript.Then(
      [](QDialog* ADialog)
      {
        auto* LHighlighter = Find<QComboBox>(ADialog, "ComboBoxHighlighter");
        EXPECT_EQ(LHighlighter->currentIndex(), -1);
        EXPECT_EQ(LHighlighter->placeholderText(), "Use on all highlighters");
        // OK without a pattern is refused: the dialog stays open, and exactly one message, "Enter
        // pattern.", is shown.
        Press(ADialog, "ButtonOK");
        EXPECT_TRUE(ADialog->isVisible());
        Retype(ADialog, "EditPattern", QStringLiteral("TODO"));
        Press(ADialog, "ButtonOK");
      });
  ASSERT_TRUE(ShowHighlightLineEditDialog(nullptr, LRecord));
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(LAnswers.Questions()[0].Message, "Enter pattern.");
  EXPECT_EQ(LRecord.Pattern, "TODO");
  // With no highlighter chosen, the record stores an empty name, meaning all highlighters.
  EXPECT_EQ(LRecord.HighlighterName, "");
  EXPECT_EQ(LRecord.Background, "clYellow");
  EXPECT_EQ(LRecord.Foreground, "$00102030");
  EXPECT_FALSE(LRecord.IgnoreCase);

  // The script is reused: this step follows the first, which has already been used.
  LRecord.HighlighterName = QStringLiteral("Python");
  LScript.Then(
      [](QDialog* ADialog)
      {
        EXPECT_EQ(Find<QComboBox>(ADialog, "ComboBoxHighlighter")->currentText(), "Python");
        Retype(ADialog, "EditPattern", QStringLiteral("changed"));
        Press(ADialog, "ButtonCancel");
      });
  // Cancel returns false and leaves the record's pattern and highlighter as they were.
  EXPECT_FALSE(ShowHighlightLineEditDialog(nullptr, LRecord));
  EXPECT_EQ(LRecord.Pattern, "TODO");
  EXPECT_EQ(LRecord.HighlighterName, "Python");
}

TEST_F(RecordEditDialogs, ASnippetIsEditedWithItsLiveEditor)
{
  TMessageDialogAnswerer LAnswers;
  TSnippetRecord LRecord;
  LRecord.Snippet = {"for x in y:", "    pass"};
  TDialogScript LScript;
  LScript.Then(
      [](QDialog* ADialog)
      {
        auto* LExecuteWith = Find<QComboBox>(ADialog, "ComboBoxExecuteWith");
        EXPECT_EQ(LExecuteWith->currentIndex(), -1);
        EXPECT_EQ(LExecuteWith->placeholderText(), "Show only in list");
        auto* LShortcut = Find<QComboBox>(ADialog, "ComboBoxShortcut");
        // No shortcut is set, so the empty entry is current.
        EXPECT_EQ(LShortcut->count(), 112);
        EXPECT_EQ(LShortcut->currentText(), "");
        // The two Active boxes exclude each other, their spin edits follow.
        auto* LPosition = Find<QCheckBox>(ADialog, "CheckBoxCursorPositionActive");
        auto* LSelection = Find<QCheckBox>(ADialog, "CheckBoxSelectionActive");
        EXPECT_FALSE(Find<TMySpinEdit>(ADialog, "SpinEditCursorPositionRow")->isEnabled());
        // The click lands 6 pixels from the left edge, inside the box.
        QTest::mouseClick(LPosition, Qt::LeftButton, {}, QPoint(6, LPosition->height() / 2));
        EXPECT_TRUE(Find<TMySpinEdit>(ADialog, "SpinEditCursorPositionRow")->isEnabled());
        QTest::mouseClick(LSelection, Qt::LeftButton, {}, QPoint(6, LSelection->height() / 2));
        EXPECT_FALSE(LPosition->isChecked());
        EXPECT_FALSE(Find<TMySpinEdit>(ADialog, "SpinEditCursorPositionRow")->isEnabled());
        EXPECT_TRUE(Find<TMySpinEdit>(ADialog, "SpinEditSelectionToRow")->isEnabled());
        // A selection from line 1, character 3.
        auto* LEditor = Find<TVelloc>(ADialog, "Velloc");
        EXPECT_EQ(LEditor->Highlighter()->Name(), "Text");
        // The selection {3,0} to {6,1} is stored as row 1, column 3 to row 2, column 6: rows gain
        // one, columns stay.
        LEditor->SetTextPositionAndSelection({3, 0}, {3, 0}, {6, 1});
        ADialog->findChild<QAction*>(QStringLiteral("ActionSetSelection"))->trigger();
        // The caret is placed at the start of the second line, so the tag added there gives
        // "{Text}    pass".
        LEditor->SetTextPositionAndSelection({1, 1}, {1, 1}, {1, 1});
        ADialog->findChild<QAction*>(QStringLiteral("ActionAddTextTag"))->trigger();
        // Choosing a highlighter switches the live editor at once, before OK.
        Find<QComboBox>(ADialog, "ComboBoxHighlighter")->setCurrentText(QStringLiteral("Python"));
        EXPECT_EQ(LEditor->Highlighter()->Name(), "Python");
        Press(ADialog, "ButtonOK");
        // Without a keyword OK is refused as well, with "Enter keyword.".
        EXPECT_TRUE(ADialog->isVisible());
        Retype(ADialog, "EditKeyword", QStringLiteral("for"));
        Press(ADialog, "ButtonOK");
      });
  ASSERT_TRUE(ShowSnippetEditDialog(LRecord, {"Loops"}));
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(LAnswers.Questions()[0].Message, "Enter keyword.");
  EXPECT_EQ(LRecord.Keyword, "for");
  EXPECT_EQ(LRecord.ExecuteWith, -1);
  // No shortcut was picked, so 0 is stored.
  EXPECT_EQ(LRecord.ShortCut, 0);
  EXPECT_FALSE(LRecord.PositionActive);
  EXPECT_TRUE(LRecord.SelectionActive);
  EXPECT_EQ(LRecord.SelectionFrom.Row, 1);
  EXPECT_EQ(LRecord.SelectionFrom.Column, 3);
  EXPECT_EQ(LRecord.SelectionTo.Row, 2);
  EXPECT_EQ(LRecord.SelectionTo.Column, 6);
  EXPECT_EQ(LRecord.HighlighterName, "Python");
  EXPECT_EQ(LRecord.Snippet, QStringList({"for x in y:", "{Text}    pass"}));

  // Cancel leaves the record; the shortcut's empty entry stores 0.
  LRecord.ShortCut = TextToShortCut(QStringLiteral("Ctrl+J"));
  LScript.Then(
      [](QDialog* ADialog)
      {
        auto* LShortcut = Find<QComboBox>(ADialog, "ComboBoxShortcut");
        EXPECT_EQ(LShortcut->currentText(), "Ctrl+J");
        EXPECT_EQ(Find<QComboBox>(ADialog, "ComboBoxGroupName")->currentText(), "");
        Retype(ADialog, "EditKeyword", QStringLiteral("while"));
        Press(ADialog, "ButtonCancel");
      });
  EXPECT_FALSE(ShowSnippetEditDialog(LRecord, {}));
  EXPECT_EQ(LRecord.Keyword, "for");
  LScript.Then(
      [](QDialog* ADialog)
      {
        Find<QComboBox>(ADialog, "ComboBoxShortcut")->setCurrentIndex(0);
        // The chosen index is stored as it stands: index 1 gives ExecuteWith 1, and no choice
        // gives -1.
        Find<QComboBox>(ADialog, "ComboBoxExecuteWith")->setCurrentIndex(1);
        Press(ADialog, "ButtonOK");
      });
  ASSERT_TRUE(ShowSnippetEditDialog(LRecord, {}));
  EXPECT_EQ(LRecord.ShortCut, 0);
  EXPECT_EQ(LRecord.ExecuteWith, 1);
}

// The probe's runs: the item dialog opened by its action in the list
// dialog, and the places the edit dialogs keep in the settings file.
TEST(RecordDialogsProbe, TheListDialogRunsItsItemDialogAndTheEditDialogsKeepTheirPlaces)
{
  QTemporaryDir LHome;
  // Two tool records are written in the settings file's line format, with CRLF line ends.
  const QString LIni = LHome.filePath(QStringLiteral("tools.ini"));
  QFile LFile(LIni);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("[ExecuteFileItems]\r\n"
              "0=/bin/grep@#/%&/work@#/%&-n@#/%&Shift+Ctrl+F1@#/%&Grep@#/%&-1@#/%&0\r\n"
              "1=/usr/bin/make@#/%&@#/%&@#/%&@#/%&Make@#/%&0@#/%&0\r\n");
  LFile.close();
  // The probe runs the list dialog and plays the listed actions in order: insert an item, type
  // into the item dialog, confirm it, then confirm the list.
  const TProbeRun LRun =
      RunProbeProgram({"dialog-run", "ExecuteDialog", "--ini", LIni, "action:ActionInsert", "type:EditTitle= Title ",
                       "type:EditFilename= /bin/x ", "click:ButtonFind", "click:ButtonOK"},
                      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  // The probe prints three lines: the result, the word "items", and the items as a JSON array.
  ASSERT_EQ(LLines.size(), 3) << LRun.Out.constData();
  EXPECT_EQ(LLines[0], "result true");
  EXPECT_EQ(LLines[1], "items");
  const QJsonArray LItems = QJsonDocument::fromJson(LLines[2].toUtf8()).array();
  ASSERT_EQ(LItems.size(), 3);
  EXPECT_EQ(LItems[0]["caption"].toString(), "Grep");
  EXPECT_EQ(LItems[0]["Shortcut"].toString(), "Shift+Ctrl+F1");
  EXPECT_TRUE(LItems[0]["ShowOutput"].toBool());
  // The inserted item comes third, with its typed title and filename trimmed.
  EXPECT_EQ(LItems[2]["caption"].toString(), "Title");
  EXPECT_EQ(LItems[2]["Filename"].toString(), "/bin/x");

  const TProbeRun LLine =
      RunProbeProgram({"dialog-run", "HighlightLineEditDialog", "--record", R"({"Pattern":"x","HighlighterName":""})",
                       "type:EditPattern=changed", "click:ButtonCancel"},
                      LHome.path());
  ASSERT_EQ(LLine.ExitCode, 0) << LLine.Error.constData();
  EXPECT_EQ(LLine.Lines().value(0), "result false");
  // The second line holds the record after its first seven characters.
  const QJsonObject LRecord = QJsonDocument::fromJson(LLine.Lines().value(1).mid(7).toUtf8()).object();
  EXPECT_EQ(LRecord["Pattern"].toString(), "x");
  EXPECT_EQ(LRecord["HighlighterName"].toString(), "");
  const TProbeRun LSnippet =
      RunProbeProgram({"dialog-run", "SnippetEditDialog", "--record", R"({"Keyword":"k","ExecuteWith":-1})",
                       "select:ComboBoxHighlighter=Python", "click:ButtonOK"},
                      LHome.path());
  ASSERT_EQ(LSnippet.ExitCode, 0) << LSnippet.Error.constData();
  const QStringList LSnippetLines = LSnippet.Lines();
  ASSERT_EQ(LSnippetLines.size(), 3) << LSnippet.Out.constData();
  EXPECT_EQ(LSnippetLines[0], "result true");
  const QJsonObject LSnippetRecord = QJsonDocument::fromJson(LSnippetLines[1].mid(7).toUtf8()).object();
  EXPECT_EQ(LSnippetRecord["ExecuteWith"].toInt(), -1);
  EXPECT_EQ(LSnippetRecord["HighlighterName"].toString(), "Python");
  // The third line reports the highlighter of the dialog's editor, which follows the selected one.
  EXPECT_EQ(LSnippetLines[2], R"(editor {"highlighter":"Python"})");

  QFile LSettings(LHome.filePath(QStringLiteral("config/probe/probe.ini")));
  ASSERT_TRUE(LSettings.open(QIODevice::ReadOnly)) << LSettings.fileName().toStdString();
  const QByteArray LText = LSettings.readAll();
  // Each edit dialog stores its size and position in the probe's settings file under its own
  // sections.
  for (const char* LSection : {"[HighlightLineSize]", "[HighlightLinePosition]", "[SnippetSize]", "[SnippetPosition]"})
    EXPECT_TRUE(LText.contains(LSection)) << LSection;
}

} // namespace
} // namespace RecordDialogsTest
