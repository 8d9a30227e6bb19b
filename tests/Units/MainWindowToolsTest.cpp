// The main window's tool commands in a window of this process: the
// clipboard history the monitor keeps and the dialog over it.

#include "Scrivora.Main.h"

#include "Scrivora.Dialog.ClipboardHistory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QListView>
#include <gtest/gtest.h>

namespace MainWindowToolsTest
{
namespace
{

class TToolsHome : public TMainFormHome
{
public:
  explicit TToolsHome(const QByteArray& ASettings) { StartWithSettings("[Options]\r\n" + ASettings); }
};

void CopyTexts(const QStringList& ATexts)
{
  for (const QString& LText : ATexts)
  {
    QGuiApplication::clipboard()->setText(LText);
    QCoreApplication::processEvents();
  }
}

} // namespace

TEST(MainWindowTools, TheClipboardHistoryKeepsNewTextsFirstOnceEachAndNoMoreThanTheCount)
{
  struct TRow
  {
    const char* Name;
    const char* Settings;
    QStringList Copies;
    QStringList History;
  };
  const TRow LRows[] = {
      {"a known text keeps its place", "", {"A", "B", "A"}, {"B", "A"}},
      {"letter case counts", "", {"a", "A"}, {"A", "a"}},
      {"an empty text is not kept", "", {"A", ""}, {"A"}},
      {"a fourth text drops the oldest", "ClipboardHistoryItemsCount=3\r\n", {"A", "B", "C", "D"}, {"D", "C", "B"}},
      {"switched off, nothing is kept", "ClipboardHistoryEnabled=False\r\n", {"A", "B"}, {}},
  };
  for (const TRow& LRow : LRows)
  {
    QGuiApplication::clipboard()->clear();
    TToolsHome LHome(LRow.Settings);
    TMainForm LForm({"-mi"});
    LForm.show();
    CopyTexts(LRow.Copies);
    EXPECT_EQ(LForm.ClipboardHistoryItems(), LRow.History) << LRow.Name;
  }
}

TEST(MainWindowTools, TheOptionSwitchesTheMonitorAndTheActionTogether)
{
  QGuiApplication::clipboard()->clear();
  TToolsHome LHome("");
  TMainForm LForm({"-mi"});
  LForm.show();
  QAction* LAction = LForm.FindAction(QStringLiteral("ActionToolsClipboardHistory"));
  ASSERT_NE(LAction, nullptr);
  EXPECT_EQ(LAction->text(), QStringLiteral("Clipboard history"));
  EXPECT_TRUE(LAction->isEnabled());

  OptionsContainer().SetClipboardHistoryEnabled(false);
  LForm.SetOptions();
  LForm.RefreshActionStates();
  CopyTexts({"hidden"});
  EXPECT_TRUE(LForm.ClipboardHistoryItems().isEmpty());
  EXPECT_FALSE(LAction->isEnabled());

  // Switched on again, the monitor reports what the clipboard holds now.
  OptionsContainer().SetClipboardHistoryEnabled(true);
  LForm.SetOptions();
  EXPECT_EQ(LForm.ClipboardHistoryItems(), QStringList{"hidden"});
  CopyTexts({"seen"});
  EXPECT_EQ(LForm.ClipboardHistoryItems(), (QStringList{"seen", "hidden"}));
}

TEST(MainWindowTools, TheDialogFollowsNewCopiesAndInsertsTheChosenTextAsOneUndoStep)
{
  QGuiApplication::clipboard()->clear();
  TToolsHome LHome("");
  TMainForm LForm({"-mi"});
  LForm.show();
  TVelloc* LVelloc = LForm.ActiveEditor()->GetActiveEditor();
  ASSERT_NE(LVelloc, nullptr);
  LVelloc->SetText(QStringLiteral("begin end"));
  LForm.ActiveEditor()->SetEditorModified(LVelloc, false);
  CopyTexts({"first"});

  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToolsClipboardHistory")));
  TClipboardHistoryDialog* LDialog = ClipboardHistoryDialogIfAny();
  ASSERT_NE(LDialog, nullptr);
  EXPECT_TRUE(LDialog->isVisible());
  EXPECT_EQ(LDialog->VirtualDrawTree->model()->rowCount(), 1);
  // A copy while the dialog is open shows at once, at the top.
  CopyTexts({"second "});
  ASSERT_EQ(LDialog->VirtualDrawTree->model()->rowCount(), 2);
  LDialog->VirtualDrawTree->setCurrentIndex(LDialog->VirtualDrawTree->model()->index(0, 0));
  EXPECT_EQ(LDialog->SelectedText(), QStringLiteral("second "));

  LDialog->ActionInsertInEditor->trigger();
  EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("second begin end"));
  EXPECT_TRUE(LVelloc->Modified());
  EXPECT_TRUE(LForm.ActiveEditor()->TabModified(LForm.ActiveEditor()->GetActivePage()));
  LForm.ProcessCommand(TEditorCommand::ecUndo);
  EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("begin end"));

  // An empty choice changes nothing.
  LForm.InsertClipboardHistoryItem(QString());
  EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("begin end"));
  LDialog->reject();
}

} // namespace MainWindowToolsTest
