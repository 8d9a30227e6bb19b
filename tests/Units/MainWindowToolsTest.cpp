// The main window's tool commands in a window of this process: the
// clipboard history the monitor keeps and the dialog over it, and the
// screen magnifier, and the selection translated through a local server.

#include "Scrivora.Main.h"

#include "RaRuraru.Google.Translate.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.ClipboardHistory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Magnifier.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include "../RaRuraru/TranslateTestServer.h"
#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QGuiApplication>
#include <QListView>
#include <QTest>
#include <gtest/gtest.h>

namespace MainWindowToolsTest
{
namespace
{

// Settings are written in the constructor, so they are in place before any form the test makes.
class TToolsHome : public TMainFormHome
{
public:
  explicit TToolsHome(const QByteArray& ASettings) { StartWithSettings("[Options]\r\n" + ASettings); }
};

// Events are processed after each text so the monitor sees every copy on its own, not only the
// last.
void CopyTexts(const QStringList& ATexts)
{
  for (const QString& LText : ATexts)
  {
    QGuiApplication::clipboard()->setText(LText);
    QCoreApplication::processEvents();
  }
}

// The screen as a grabber sees it: a painted pixmap of the asked size, or
// none at all; the areas asked for are kept.
class TFakeScreen
{
public:
  explicit TFakeScreen(bool AReadable)
  {
    TMagnifier::SetGrabber(
        [this, AReadable](const QRect& AArea)
        {
          Areas.append(AArea);
          if (!AReadable)
            return QPixmap();
          QPixmap LPixmap(AArea.size());
          LPixmap.fill(Qt::darkCyan);
          return LPixmap;
        });
  }
  ~TFakeScreen() { TMagnifier::SetGrabber({}); }
  QList<QRect> Areas;
};

// A linear search over the first 200 indices; -1 when the code is not found among them.
int GoogleLanguageIndex(const QString& ACode)
{
  for (int LIndex = 0; LIndex < 200; ++LIndex)
    if (LanguageDataModule().GetGoogleLanguageByIndex(LIndex) == ACode)
      return LIndex;
  return -1;
}

} // namespace

// Each row starts from an empty clipboard with a new home and form, copies its texts in order and
// expects the history newest first: A, B, A leaves B before A, so a known text keeps its place
// rather than moving up.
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
    // Cleared before the form is made, since a monitor that starts also takes what the clipboard
    // holds, and the last text of the previous row would enter this history.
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

  // SetOptions applies the container to the form, and RefreshActionStates is needed for the
  // action's enabled state to follow.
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

// The editor starts with "begin end" unmodified and one copy in the history; the dialog must
// follow a copy made while open, and inserting a row must be one undo step that marks the tab
// modified.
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
  // One row: the "first" copied before the dialog opened.
  EXPECT_EQ(LDialog->VirtualDrawTree->model()->rowCount(), 1);
  // A copy while the dialog is open shows at once, at the top.
  CopyTexts({"second "});
  ASSERT_EQ(LDialog->VirtualDrawTree->model()->rowCount(), 2);
  // Row 0 is the newest copy.
  LDialog->VirtualDrawTree->setCurrentIndex(LDialog->VirtualDrawTree->model()->index(0, 0));
  EXPECT_EQ(LDialog->SelectedText(), QStringLiteral("second "));

  LDialog->ActionInsertInEditor->trigger();
  // Inserted ahead of the existing text, the copy's trailing space separating the words.
  EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("second begin end"));
  EXPECT_TRUE(LVelloc->Modified());
  EXPECT_TRUE(LForm.ActiveEditor()->TabModified(LForm.ActiveEditor()->GetActivePage()));
  // One undo removes the whole insertion.
  LForm.ProcessCommand(TEditorCommand::ecUndo);
  EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("begin end"));

  // An empty choice changes nothing.
  LForm.InsertClipboardHistoryItem(QString());
  EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("begin end"));
  // Closes the dialog before the form goes out of scope.
  LDialog->reject();
}

// While shown, the magnifier checks its action, enables the close action and gives its action Esc
// as a shortcut; hiding it, by Esc or a double click, clears that shortcut so Esc is free again.
TEST(MainWindowTools, TheMagnifierTakesEscWhileItShowsAndEscHidesItAgain)
{
  TFakeScreen LScreen(true);
  TToolsHome LHome("");
  TMainForm LForm({"-mi"});
  LForm.show();
  LForm.activateWindow();
  // Esc is later sent to the form, so the form must be the active window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&LForm));
  QAction* LAction = LForm.FindAction(QStringLiteral("ActionToolsMagnifier"));
  QAction* LClose = LForm.FindAction(QStringLiteral("ActionToolsMagnifierClose"));
  ASSERT_NE(LAction, nullptr);
  ASSERT_NE(LClose, nullptr);
  EXPECT_TRUE(LAction->isEnabled());
  EXPECT_FALSE(LClose->isEnabled());

  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToolsMagnifier")));
  ASSERT_NE(LForm.Magnifier(), nullptr);
  EXPECT_TRUE(LForm.Magnifier()->isVisible());
  EXPECT_TRUE(LAction->isChecked());
  EXPECT_TRUE(LClose->isEnabled());
  EXPECT_EQ(LAction->shortcut(), QKeySequence(Qt::Key_Escape));
  // It does not take activation, so the Esc below still reaches the form.
  EXPECT_FALSE(LForm.Magnifier()->isActiveWindow());

  QTest::keyClick(&LForm, Qt::Key_Escape);
  EXPECT_FALSE(LForm.Magnifier()->isVisible());
  EXPECT_FALSE(LAction->isChecked());
  EXPECT_FALSE(LClose->isEnabled());
  EXPECT_TRUE(LAction->shortcut().isEmpty());

  // Shown again, a double click on it hides it as well.
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToolsMagnifier")));
  ASSERT_TRUE(LForm.Magnifier()->isVisible());
  QTest::mouseDClick(LForm.Magnifier(), Qt::LeftButton, {}, LForm.Magnifier()->rect().center());
  EXPECT_FALSE(LForm.Magnifier()->isVisible());
  EXPECT_TRUE(LAction->shortcut().isEmpty());
}

// The settings start it as style 1 at scaling 2. The rows apply one after another, each from the
// state the row before left, so scaling 8 stays when the border changes to flat; each choice must
// check its action, uncheck the one it replaces and reach both the magnifier and the skin
// settings.
TEST(MainWindowTools, TheMagnifierChoicesAreCheckedAppliedAndKeptAndTheAreaIsCentredOnTheCursor)
{
  TFakeScreen LScreen(true);
  TToolsHome LHome("MagnifierStyle=1\r\nMagnifierScaling=2\r\n");
  TMainForm LForm({"-mi"});
  LForm.show();
  ASSERT_TRUE(LForm.ExecuteAction(QStringLiteral("ActionToolsMagnifier")));
  TMagnifier* LMagnifier = LForm.Magnifier();
  ASSERT_NE(LMagnifier, nullptr);
  EXPECT_EQ(LMagnifier->Style(), 1);
  struct TRow
  {
    const char* Action;
    int32_t BorderStyle;
    int32_t Style;
    int32_t Scaling;
    const char* Unchecked;
  };
  const TRow LRows[] = {
      {"ActionToolsMagnifierStyleRectangle", 0, 0, 2, "ActionToolsMagnifierStyleLens"},
      {"ActionToolsMagnifierBorderStyleNone", 2, 0, 2, "ActionToolsMagnifierBorderStyleDefault"},
      {"ActionToolsMagnifierScaling8x", 2, 0, 8, "ActionToolsMagnifierScaling2x"},
      {"ActionToolsMagnifierBorderStyleFlat", 1, 0, 8, "ActionToolsMagnifierBorderStyleNone"},
  };
  for (const TRow& LRow : LRows)
  {
    ASSERT_TRUE(LForm.ExecuteAction(QString::fromLatin1(LRow.Action))) << LRow.Action;
    EXPECT_TRUE(LForm.FindAction(QString::fromLatin1(LRow.Action))->isChecked()) << LRow.Action;
    EXPECT_FALSE(LForm.FindAction(QString::fromLatin1(LRow.Unchecked))->isChecked()) << LRow.Action;
    EXPECT_EQ(LMagnifier->BorderStyle(), LRow.BorderStyle) << LRow.Action;
    EXPECT_EQ(LMagnifier->Style(), LRow.Style) << LRow.Action;
    EXPECT_EQ(LMagnifier->Scaling(), LRow.Scaling) << LRow.Action;
    EXPECT_EQ(LForm.SkinSettings().MagnifierBorderStyle, LRow.BorderStyle) << LRow.Action;
    EXPECT_EQ(LForm.SkinSettings().MagnifierStyle, LRow.Style) << LRow.Action;
    EXPECT_EQ(LForm.SkinSettings().MagnifierScaling, LRow.Scaling) << LRow.Action;
  }
  // At 8 times the area is an eighth of the window, centred on the cursor.
  LScreen.Areas.clear();
  LMagnifier->Refresh();
  ASSERT_FALSE(LScreen.Areas.isEmpty());
  // At scaling 8 a 400 by 200 magnifier asks for a 50 by 25 area whose top-left is the cursor less
  // (25, 12); integer division can put the centre a pixel off for odd sizes.
  const QSize LSize(LMagnifier->width() / 8, LMagnifier->height() / 8);
  EXPECT_EQ(LScreen.Areas.last().size(), LSize);
  EXPECT_EQ(LScreen.Areas.last().topLeft(),
            QCursor::pos() - QPoint(LMagnifier->width() / 16, LMagnifier->height() / 16));
}

// A grabber that returns no pixmap: the action is disabled after the refresh, executing it fails,
// and even a direct request does not show the magnifier or take Esc.
TEST(MainWindowTools, WhereTheScreenCannotBeReadTheMagnifierStaysHiddenAndItsActionDisabled)
{
  TFakeScreen LScreen(false);
  TToolsHome LHome("");
  TMainForm LForm({"-mi"});
  LForm.show();
  LForm.RefreshActionStates();
  QAction* LAction = LForm.FindAction(QStringLiteral("ActionToolsMagnifier"));
  ASSERT_NE(LAction, nullptr);
  EXPECT_FALSE(LAction->isEnabled());
  EXPECT_FALSE(LForm.ExecuteAction(QStringLiteral("ActionToolsMagnifier")));
  LForm.ShowMagnifier(true);
  EXPECT_FALSE(LForm.MagnifierVisible());
  EXPECT_TRUE(LAction->shortcut().isEmpty());
}

// Each row runs a local translate server with its status and body, or silent, and translates
// "Hello" from English to German: only a non-empty good answer replaces it, as one undo step, and
// every failure gives one message and leaves the text unmodified.
TEST(MainWindowTools, AGoodTranslationReplacesTheSelectionAsOneUndoStepAndAFailureChangesNothing)
{
  struct TRow
  {
    const char* Name;
    int Status;
    QByteArray Body;
    bool Silent;
    const char* Result;
  };
  const TRow LRows[] = {
      {"a good answer", 200, R"({"sentences":[{"trans":"Hallo","orig":"Hello"}]})", false, "Hallo world"},
      {"an empty answer", 200, R"({"sentences":[{"trans":"","orig":"Hello"}]})", false, nullptr},
      {"a server error", 500, R"({"sentences":[{"trans":"x"}]})", false, nullptr},
      {"no answer within the time-out", 200, "", true, nullptr},
  };
  for (const TRow& LRow : LRows)
  {
    TranslateTestServer::TTranslateServer LServer;
    LServer.Status = LRow.Status;
    LServer.Body = LRow.Body;
    LServer.Silent = LRow.Silent;
    // Short only where the stall is the case: an answer must never race it,
    // however slowly the machine (or an emulator) runs.
    SetTranslateTimeoutMilliseconds(LRow.Silent ? 500 : 60000);
    // Outside the block so it collects the messages for the whole row.
    TMessageDialogAnswerer LErrors;
    {
      // The block ends the form before the server and the answerer go.
      TToolsHome LHome("");
      TMainForm LForm({"-mi"});
      LForm.show();
      TVelloc* LVelloc = LForm.ActiveEditor()->GetActiveEditor();
      ASSERT_NE(LVelloc, nullptr);
      LVelloc->setFocus();
      LVelloc->SetText(QStringLiteral("Hello world"));
      LForm.ActiveEditor()->SetEditorModified(LVelloc, false);
      // The selection from {1, 0} to {6, 0}, with the caret at the end; the assertion below pins
      // it as "Hello".
      LVelloc->SetTextPositionAndSelection({6, 0}, {1, 0}, {6, 0});
      ASSERT_EQ(LVelloc->SelectedText(), QStringLiteral("Hello")) << LRow.Name;

      LForm.TranslateSelection(GoogleLanguageIndex("en"), GoogleLanguageIndex("de"));
      // Exactly one request, whatever the answer.
      EXPECT_EQ(LServer.Requests.size(), 1) << LRow.Name;
      if (LRow.Result)
      {
        EXPECT_EQ(LVelloc->Text().trimmed(), QString::fromLatin1(LRow.Result)) << LRow.Name;
        EXPECT_TRUE(LErrors.Questions().isEmpty()) << LRow.Name;
        EXPECT_TRUE(LForm.ActiveEditor()->TabModified(LForm.ActiveEditor()->GetActivePage())) << LRow.Name;
        // Undone so the check after the branch holds for every row.
        LForm.ProcessCommand(TEditorCommand::ecUndo);
      }
      else
      {
        ASSERT_EQ(LErrors.Questions().size(), 1) << LRow.Name;
        EXPECT_FALSE(LErrors.Questions()[0].Message.isEmpty()) << LRow.Name;
        EXPECT_FALSE(LVelloc->Modified()) << LRow.Name;
      }
      // After the undo on success or the untouched failure, the text is the same.
      EXPECT_EQ(LVelloc->Text().trimmed(), QStringLiteral("Hello world")) << LRow.Name;
      // The busy cursor must be removed on every path, the time-out included.
      EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << LRow.Name;
    }
  }
}

} // namespace MainWindowToolsTest
