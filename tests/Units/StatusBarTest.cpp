/*
 * Tests of the main window's status bar and of the options the window applies. In each window test
 * a TStatusHome writes the settings first, then a TShownForm builds and shows a TMainForm, so the
 * settings are in place when the form starts. The test drives the form with real key presses,
 * mouse clicks and menu picks, then reads back panel texts, widths, counters and the options
 * container. Pure helpers such as FormatCaretInfo and DesktopExecArgument are checked against row
 * tables. Two tests run outside programs: desktop-file-validate when it is found, and the built
 * program itself, which writes its state to a JSON file.
 */
#include "Scrivora.Main.h"

#include "RaRuraru.ReplaceableTexts.h"
#include "Scrivora.DataModule.Language.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Options.h"
#include "Scrivora.Main.StatusBar.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include "MainFormHome.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMenu>
#include <QProcess>
#include <QScopeGuard>
#include <QSplitter>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace
{

// A start of the window on its own settings: the options written to the
// settings file, then the window shown.
class TStatusHome : public TMainFormHome
{
public:
  // StartWithSettings gets the section header and the given lines, which use CRLF breaks. With an
  // empty AOptions only the header is written.
  explicit TStatusHome(const QByteArray& AOptions = QByteArray()) { StartWithSettings("[Options]\r\n" + AOptions); }
};

// Wraps a TMainForm shown at a fixed 1000 by 700 size, so that panel positions and popup clicks
// land on laid-out geometry. The helpers read panels by index constants such as
// FStatusPanelCaretPosition.
struct TShownForm
{
  // The form's argument list is -mi followed by the files to open. With no files, only -mi is
  // passed.
  explicit TShownForm(const QStringList& AFiles = {}) : Form(QStringList{"-mi"} + AFiles)
  {
    Form.resize(1000, 700);
    Form.show();
    // A timeout here is recorded as a failure but construction still finishes. Waiting for
    // exposure means later width and position checks see sizes that have been laid out.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Form));
  }
  // Two steps: the form's active TEditor tab set, then the TVelloc of its active page.
  TVelloc* Editor() const { return Form.ActiveEditor()->GetActiveEditor(); }
  const TStatusPanels& Panels() const { return *Form.StatusPanels(); }
  QString Text(int32_t AIndex) const { return Panels().Panel(AIndex).Text; }
  int32_t Width(int32_t AIndex) const { return Panels().Panel(AIndex).Width; }
  // A real click on the panel strip.
  void Click(int32_t X) const
  {
    // The click lands at the vertical middle of the strip, so only X decides which panel, or which
    // edge between panels, is hit.
    QTest::mouseClick(Form.StatusPanels(), Qt::LeftButton, {}, QPoint(X, Panels().height() / 2));
  }
  QMenu* Menu(const char* AName) const { return Form.findChild<QMenu*>(AName); }
  // Picks an item of the open popup menu with a real click.
  void Choose(QMenu* AMenu, const char* AAction) const
  {
    // The action is found on the form by object name and clicked at the centre of its rectangle in
    // the menu, so the menu's own click handling runs. An ASSERT failure here leaves only this
    // helper; the calling test goes on.
    QAction* LAction = Form.FindAction(AAction);
    ASSERT_TRUE(LAction);
    ASSERT_TRUE(AMenu->isVisible());
    QTest::mouseClick(AMenu, Qt::LeftButton, {}, AMenu->actionGeometry(LAction).center());
  }

  TMainForm Form;
};

} // namespace

// Each placeholder is replaced only at its first occurrence, and the match is case-sensitive. With
// row 3 and column 7, "<column>:<column> <row>/<row>" becomes "7:<column> 3/<row>". An empty
// format gives an empty text.
TEST(StatusBarCaretFormat, RowAndColumnReplaceTheirFirstPlaceholderOnly)
{
  struct TRow
  {
    QString Format;
    QString Expected;
  };
  const TRow LRows[] = {
      {"Ln <row>, Col <column>", "Ln 3, Col 7"},
      {"Col <column>", "Col 7"},
      {"<column>:<column> <row>/<row>", "7:<column> 3/<row>"},
      {"<ROW> <Column>", "<ROW> <Column>"},
      {"", ""},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(FormatCaretInfo(LRow.Format, 3, 7), LRow.Expected) << LRow.Format.toStdString();
}

TEST(StatusBarPanels, EditsShowCaretCountsLineBreakEncodingAndKeyState)
{
  TStatusHome LHome("StatusBarShowCharacterCount=True\r\nStatusBarShowLineCount=True\r\n"
                    "StatusBarShowFileLineBreak=True\r\nStatusBarShowEncoding=True\r\n");
  // File writes the text into the test home and returns its path, which the form then opens.
  const QString LFile = LHome.File("three.txt", "one\r\ntwo\r\nthree\r\n");
  TShownForm F({LFile});
  TVelloc* LEditor = F.Editor();
  ASSERT_TRUE(LEditor);
  LEditor->setFocus();
  QTest::keyClick(LEditor, Qt::Key_Down);
  QTest::keyClick(LEditor, Qt::Key_Down);
  QTest::keyClick(LEditor, Qt::Key_End);
  QTest::keyClicks(LEditor, "ab");
  // Two Downs and End put the caret after "three", at column 6, and typing "ab" moves it to column
  // 8. The count of 13 is 3 + 3 + 7 letters, so line breaks are not counted, and the break after
  // the last line adds no line.
  EXPECT_EQ(F.Text(FStatusPanelCaretPosition), "Ln 3, Col 8");
  EXPECT_EQ(F.Text(FStatusPanelCharacterCount), "Character count: 13");
  EXPECT_EQ(F.Text(FStatusPanelLineCount), "Line count: 3");
  QTest::keyClick(LEditor, Qt::Key_Return);
  QTest::keyClicks(LEditor, "x");
  EXPECT_EQ(F.Text(FStatusPanelCaretPosition), "Ln 4, Col 2");
  EXPECT_EQ(F.Text(FStatusPanelCharacterCount), "Character count: 14");
  EXPECT_EQ(F.Text(FStatusPanelLineCount), "Line count: 4");
  EXPECT_EQ(F.Text(FStatusPanelLineBreak), "CRLF");
  EXPECT_FALSE(F.Text(FStatusPanelEncoding).isEmpty());
  EXPECT_EQ(F.Text(FStatusPanelInsertKeystate), "Insert");
  // Insert switches to overwrite, so after Home the typed "y" replaces the "x" instead of going
  // before it. The fourth line, at index 3, then holds just "y".
  QTest::keyClick(LEditor, Qt::Key_Insert);
  QTest::keyClick(LEditor, Qt::Key_Home);
  QTest::keyClicks(LEditor, "y");
  EXPECT_EQ(LEditor->Lines()->GetTextLines(3), "y");
  EXPECT_EQ(F.Text(FStatusPanelInsertKeystate), "Overwrite");
  EXPECT_EQ(F.Text(FStatusPanelModifiedInfo), "Modified");
  // The state hook carries the same panels.
  const QJsonArray LPanels = QJsonDocument::fromJson(F.Form.TestStateJson()).object().value("statusPanels").toArray();
  ASSERT_EQ(LPanels.size(), KStatusPanelCount);
  EXPECT_EQ(LPanels.at(FStatusPanelLineCount).toObject().value("text").toString(), "Line count: 4");
  EXPECT_EQ(LPanels.at(FStatusPanelLineCount).toObject().value("width").toInt(), F.Width(FStatusPanelLineCount));
}

// A caret move measures the caret's text only when its shape is new (digits
// count as one width); the panels whose text stays are not measured again.
// The words come from the language.
TEST(StatusBarPanels, ACaretMoveMeasuresOnlyTextsNotMeasuredBefore)
{
  TStatusHome LHome("StatusBarShowCharacterCount=True\r\nStatusBarShowLineCount=True\r\n"
                    "StatusBarShowFileLineBreak=True\r\nStatusBarShowEncoding=True\r\n");
  QByteArray LText;
  for (int LLine = 0; LLine < 40; ++LLine)
    LText += "line " + QByteArray::number(LLine) + "\r\n";
  TShownForm F({LHome.File("forty.txt", LText)});
  TVelloc* LEditor = F.Editor();
  ASSERT_TRUE(LEditor);
  LEditor->setFocus();
  const QString LLines = F.Text(FStatusPanelLineCount);
  // Only differences from this starting value are checked, so the measurements made while the form
  // opened do not matter.
  const int32_t LBefore = F.Form.StatusTextMeasureCount();
  for (int LMove = 0; LMove < 10; ++LMove)
    QTest::keyClick(LEditor, Qt::Key_Down);
  EXPECT_EQ(F.Text(FStatusPanelCaretPosition), "Ln 11, Col 1");
  // Only "Ln 10" has a digit more than the rows before it.
  EXPECT_EQ(F.Form.StatusTextMeasureCount(), LBefore + 1);
  // Back over the rows already shown: nothing new to measure.
  for (int LMove = 0; LMove < 10; ++LMove)
    QTest::keyClick(LEditor, Qt::Key_Up);
  EXPECT_EQ(F.Form.StatusTextMeasureCount(), LBefore + 1);
  EXPECT_EQ(F.Text(FStatusPanelLineCount), LLines);
  EXPECT_EQ(F.Width(FStatusPanelCaretPosition),
            std::max(88, QFontMetrics(F.Form.StatusBar()->font()).horizontalAdvance("Ln 1, Col 1") + 12));
  // A typed character changes the count, not its number of digits (and the
  // column stays at one digit): nothing to measure.
  QTest::keyClicks(LEditor, "x");
  EXPECT_EQ(F.Form.StatusTextMeasureCount(), LBefore + 1);
  // The character count panel takes its text's exact advance plus 12, with no 88 minimum.
  EXPECT_EQ(F.Width(FStatusPanelCharacterCount),
            QFontMetrics(F.Form.StatusBar()->font()).horizontalAdvance(F.Text(FStatusPanelCharacterCount)) + 12);

  // Points the language lookup at a test fixture. The guard below runs on any exit from the test,
  // including a failed ASSERT, so later tests start in English with the saved language name.
  SetLanguagesPath(FixturePath("language/statusbar"));
  const QString LLanguage = OptionsContainer().Language();
  const auto LRestore = qScopeGuard(
      [&]
      {
        // English again, in the module and in the texts of the lower layers.
        SetLanguagesPath(QString());
        LanguageDataModule().Reset();
        ResetReplaceableTexts();
        OptionsContainer().SetLanguage(LLanguage);
      });
  F.Form.SetLanguage("Deutsch", false);
  // The words change with the language; the number 40 stays.
  EXPECT_EQ(F.Text(FStatusPanelLineCount), "Zeilen: 40");
  EXPECT_EQ(F.Text(FStatusPanelInsertKeystate), QString::fromUtf8("Einfügen"));
}

TEST(StatusBarPanels, SelectionInfoIsCountedOncePerSelection)
{
  TStatusHome LHome("ShowSelectionInfo=True\r\n");
  TShownForm F({LHome.File("words.txt", "alpha beta gamma\r\ndelta\r\n")});
  TVelloc* LEditor = F.Editor();
  LEditor->setFocus();
  QTest::keyClick(LEditor, Qt::Key_Down, Qt::ShiftModifier);
  EXPECT_EQ(F.Text(FStatusPanelHint), "Length: 18   Line count: 2   Word count: 3   Character count: 14");
  // SelectionInfoCount counts how often the selection figures were computed.
  const int32_t LCount = F.Form.SelectionInfoCount();
  // Shown again for the same selection: not counted again.
  LEditor->update();
  // A repaint and a toggle of the key state panel both refresh the bar while the selection stays
  // the same.
  F.Form.findChild<QAction*>("ActionStatusBarShowKeyState")->trigger();
  EXPECT_EQ(F.Form.SelectionInfoCount(), LCount);
  QTest::keyClick(LEditor, Qt::Key_Right, Qt::ShiftModifier);
  // Extending the selection by one character makes a new selection, so it is counted exactly once
  // more.
  EXPECT_EQ(F.Form.SelectionInfoCount(), LCount + 1);
  QTest::keyClick(LEditor, Qt::Key_Left);
  // Left without Shift collapses the selection, and the hint panel empties.
  EXPECT_EQ(F.Text(FStatusPanelHint), "");
}

// With auto size off, caret, key state and modified panels are 88 wide, the two count panels 150,
// and line break 40. A panel that is not shown gets 0, so encoding and macro are 0 in every row.
TEST(StatusBarPanels, WithoutAutoSizeThePanelsTakeFixedWidths)
{
  struct TRow
  {
    QByteArray Options;
    int32_t Caret, KeyState, Modified, Characters, Lines, LineBreak, Encoding;
  };
  // In the second row caret and modified are switched off and drop to 0. Key state keeps 88, and
  // only the line count takes 150.
  const TRow LRows[] = {
      {"StatusBarShowCharacterCount=True\r\nStatusBarShowLineCount=True\r\nStatusBarShowFileLineBreak=True\r\n", 88, 88,
       88, 150, 150, 40, 0},
      {"StatusBarShowLineCount=True\r\nStatusBarShowModified=False\r\nStatusBarShowCaretPosition=False\r\n", 0, 88, 0,
       0, 150, 0, 0},
  };
  for (const TRow& LRow : LRows)
  {
    TStatusHome LHome("StatusBarAutoSizePanels=False\r\n" + LRow.Options);
    // Each row builds its own home and form inside the loop body, so no row's form outlives its
    // iteration.
    TShownForm F;
    EXPECT_EQ(F.Width(FStatusPanelCaretPosition), LRow.Caret);
    EXPECT_EQ(F.Width(FStatusPanelInsertKeystate), LRow.KeyState);
    EXPECT_EQ(F.Width(FStatusPanelModifiedInfo), LRow.Modified);
    EXPECT_EQ(F.Width(FStatusPanelCharacterCount), LRow.Characters);
    EXPECT_EQ(F.Width(FStatusPanelLineCount), LRow.Lines);
    EXPECT_EQ(F.Width(FStatusPanelLineBreak), LRow.LineBreak);
    EXPECT_EQ(F.Width(FStatusPanelEncoding), LRow.Encoding);
    EXPECT_EQ(F.Width(FStatusPanelMacro), 0);
  }
}

// A click exactly on a panel's left edge, or on left plus width, opens nothing. Any point inside
// opens the panel's menu, with the check mark on the current state.
TEST(StatusBarClicks, PanelsOpenTheirMenusAndTheKeyStateMenuSwitchesTheEditor)
{
  TStatusHome LHome("StatusBarAutoSizePanels=False\r\nStatusBarShowFileLineBreak=True\r\n");
  TShownForm F;
  TVelloc* LEditor = F.Editor();
  QMenu* LLineBreak = F.Menu("PopupMenuLineBreak");
  QMenu* LKeyState = F.Menu("PopupMenuKeyState");
  ASSERT_TRUE(LLineBreak && LKeyState);
  // The edges between panels belong to none.
  for (int32_t LIndex : {FStatusPanelLineBreak, FStatusPanelInsertKeystate})
  {
    F.Click(F.Panels().PanelLeft(LIndex));
    F.Click(F.Panels().PanelLeft(LIndex) + F.Width(LIndex));
    EXPECT_FALSE(QApplication::activePopupWidget());
  }
  F.Click(F.Panels().PanelLeft(FStatusPanelLineBreak) + 1);
  EXPECT_EQ(QApplication::activePopupWidget(), LLineBreak);
  EXPECT_TRUE(F.Form.FindAction("ActionStatusBarLineBreakCRLF")->isChecked());
  LLineBreak->close();
  F.Click(F.Panels().PanelLeft(FStatusPanelInsertKeystate) + F.Width(FStatusPanelInsertKeystate) / 2);
  EXPECT_EQ(QApplication::activePopupWidget(), LKeyState);
  EXPECT_TRUE(F.Form.FindAction("ActionStatusBarKeyStateInsert")->isChecked());
  // Read only makes the editor read-only and the panel shows it. Overwrite clears read-only and
  // sets overtype mode. Each pick needs a fresh click to reopen the menu.
  F.Choose(LKeyState, "ActionStatusBarKeyStateReadOnly");
  EXPECT_TRUE(LEditor->ReadOnly());
  EXPECT_EQ(F.Text(FStatusPanelInsertKeystate), "Read only");
  F.Click(F.Panels().PanelLeft(FStatusPanelInsertKeystate) + 2);
  // Reopening the menu shows the mode just chosen as checked.
  EXPECT_TRUE(F.Form.FindAction("ActionStatusBarKeyStateReadOnly")->isChecked());
  F.Choose(LKeyState, "ActionStatusBarKeyStateOverwrite");
  EXPECT_FALSE(LEditor->ReadOnly());
  EXPECT_EQ(LEditor->OvertypeMode(), TVellocOvertypeMode::omOverwrite);
  F.Click(F.Panels().PanelLeft(FStatusPanelInsertKeystate) + 2);
  F.Choose(LKeyState, "ActionStatusBarKeyStateInsert");
  EXPECT_EQ(LEditor->OvertypeMode(), TVellocOvertypeMode::omInsert);
  EXPECT_EQ(F.Text(FStatusPanelInsertKeystate), "Insert");
}

TEST(StatusBarClicks, UnixLineBreaksFromTheMenuAreSaved)
{
  // Picking LF changes the document's break, marks it modified, and the save then writes every
  // CRLF as LF.
  TStatusHome LHome("StatusBarShowFileLineBreak=True\r\n");
  const QString LFile = LHome.File("crlf.txt", "one\r\ntwo\r\nthree\r\n");
  TShownForm F({LFile});
  EXPECT_EQ(F.Text(FStatusPanelLineBreak), "CRLF");
  F.Click(F.Panels().PanelLeft(FStatusPanelLineBreak) + 2);
  F.Choose(F.Menu("PopupMenuLineBreak"), "ActionStatusBarLineBreakLF");
  EXPECT_EQ(F.Text(FStatusPanelLineBreak), "LF");
  EXPECT_TRUE(F.Editor()->Modified());
  F.Form.ActiveEditor()->Save();
  QFile LSaved(LFile);
  ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
  EXPECT_EQ(LSaved.readAll(), "one\ntwo\nthree\n");
}

TEST(StatusBarPopup, ShowActionsFlipTheirOptionsAndTheBarMovesUnderTheEditors)
{
  TStatusHome LHome;
  TShownForm F;
  QMenu* LMenu = F.Menu("PopupMenuStatusBar");
  ASSERT_TRUE(LMenu);
  // A right click asks for the context menu with this event.
  QContextMenuEvent LEvent(QContextMenuEvent::Mouse, QPoint(5, 5), F.Form.StatusPanels()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(F.Form.StatusPanels(), &LEvent);
  ASSERT_EQ(QApplication::activePopupWidget(), LMenu);
  EXPECT_FALSE(F.Form.FindAction("ActionStatusBarShowLineCount")->isChecked());
  // The show action is unchecked at first. Choosing it turns the option on, and the panel appears
  // with "Line count: 1" for the empty document and a width above 0.
  F.Choose(LMenu, "ActionStatusBarShowLineCount");
  EXPECT_TRUE(OptionsContainer().StatusBarShowLineCount());
  EXPECT_EQ(F.Text(FStatusPanelLineCount), "Line count: 1");
  EXPECT_GT(F.Width(FStatusPanelLineCount), 0);

  QStatusBar* LBar = F.Form.StatusBar();
  const int LHeight = LBar->height();
  // The under-editor option moves the bar into PanelContent and drops its size grip, hiding the
  // grip action too. Triggering it again gives the bar back to the form as its statusBar, with the
  // grip.
  F.Form.FindAction("ActionStatusBarShowUnderEditor")->trigger();
  EXPECT_TRUE(OptionsContainer().StatusBarShowUnderEditor());
  auto* LContent = F.Form.findChild<QWidget*>("PanelContent");
  ASSERT_TRUE(LContent);
  EXPECT_EQ(LBar->parentWidget(), LContent);
  EXPECT_FALSE(F.Form.FindAction("ActionStatusBarShowSizeGrip")->isVisible());
  EXPECT_FALSE(LBar->isSizeGripEnabled());
  // The short wait lets the layout place the moved bar before positions are compared.
  QTest::qWait(20);
  auto* LMiddle = F.Form.findChild<QWidget*>("PanelMiddle");
  // The bar's top is at or below the bottom of PanelMiddle, and its height stays what it was
  // before the move.
  EXPECT_GE(LBar->mapTo(&F.Form, QPoint(0, 0)).y(), LMiddle->mapTo(&F.Form, QPoint(0, LMiddle->height())).y());
  EXPECT_EQ(LBar->height(), LHeight);
  F.Form.FindAction("ActionStatusBarShowUnderEditor")->trigger();
  EXPECT_EQ(LBar->parentWidget(), &F.Form);
  EXPECT_EQ(F.Form.statusBar(), LBar);
  EXPECT_TRUE(F.Form.FindAction("ActionStatusBarShowSizeGrip")->isVisible());
  EXPECT_TRUE(LBar->isSizeGripEnabled());
}

TEST(StatusBarPanels, AllTabsClosedEmptiesThePanels)
{
  TStatusHome LHome("StatusBarShowLineCount=True\r\nStatusBarShowFileLineBreak=True\r\n");
  TShownForm F;
  EXPECT_FALSE(F.Text(FStatusPanelCaretPosition).isEmpty());
  // Called directly with the form's own tab set. The caret, line count, line break and hint panels
  // all end empty.
  F.Form.ActiveEditor()->OnAllTabsClosed(F.Form.ActiveEditor());
  for (int32_t LIndex : {FStatusPanelCaretPosition, FStatusPanelLineCount, FStatusPanelLineBreak, FStatusPanelHint})
    EXPECT_EQ(F.Text(LIndex), "") << LIndex;
}

TEST(MainWindowOptions, TheWindowFollowsItsOptions)
{
  TStatusHome LHome;
  TShownForm F;
  TOptionsContainer& LOptions = OptionsContainer();
  // An empty directory panel would hide itself at the next refresh.
  LOptions.SetDirAutoHide(false);
  QWidget* LEditors = F.Form.PageControlEditor(1);
  QWidget* LOutput = F.Form.PageControlOutput();
  QWidget* LDirectory = F.Form.PageControlDirectory();
  // Output and directory panels are shown by hand so that their positions can be compared.
  LOutput->show();
  LDirectory->show();
  const auto X = [&](QWidget* AWidget) { return AWidget->mapTo(&F.Form, QPoint(0, 0)).x(); };
  const auto Y = [&](QWidget* AWidget) { return AWidget->mapTo(&F.Form, QPoint(0, 0)).y(); };
  QTest::qWait(10);
  // Before any change, output sits below the editors, the directory to their left, and the window
  // is fully opaque.
  EXPECT_GT(Y(LOutput), Y(LEditors));
  EXPECT_LT(X(LDirectory), X(LEditors));
  EXPECT_DOUBLE_EQ(F.Form.windowOpacity(), 1.0);

  // AlphaBlendValue 200 gives opacity 200 / 255, about 0.784. Align 1 moves output to the right of
  // the editors, with a left margin of 4, and the directory to the right of their left edge. Sort
  // value 2 checks the by-name action.
  LOptions.SetStayOnTop(true);
  LOptions.SetAlphaBlendValue(200);
  LOptions.SetOutputAlign(1);
  LOptions.SetDirAlign(1);
  LOptions.SetSortFilesBy(2);
  LOptions.SetClipboardHistoryItemsCount(20);
  LOptions.SetStatusBarVisible(false);
  // Thirty items against a limit of 20: the list is cut to 20, and the first item, "0", stays.
  for (int LIndex = 0; LIndex < 30; ++LIndex)
    F.Form.ClipboardHistoryItems().append(QString::number(LIndex));
  F.Form.SetOptions();
  // Changing window flags, as stay-on-top does, hides a Qt window, so it is shown again.
  F.Form.show();
  QTest::qWait(10);
  EXPECT_TRUE(F.Form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_TRUE(F.Form.isVisible());
  EXPECT_NEAR(F.Form.windowOpacity(), 200.0 / 255.0, 0.01);
  EXPECT_GT(X(LOutput), X(LEditors) + LEditors->width() - 1);
  EXPECT_EQ(LOutput->contentsMargins().left(), 4);
  EXPECT_GT(X(LDirectory), X(LEditors));
  EXPECT_TRUE(F.Form.FindAction("ActionFileSortFilesByName")->isChecked());
  EXPECT_FALSE(F.Form.FindAction("ActionFileSortFilesByNone")->isChecked());
  EXPECT_EQ(F.Form.ClipboardHistoryItems().size(), 20);
  EXPECT_EQ(F.Form.ClipboardHistoryItems().first(), "0");
  EXPECT_FALSE(F.Form.StatusBar()->isVisible());

  // Out of range and back.
  LOptions.SetStayOnTop(false);
  // A negative blend value ends as opacity 0.0 and a negative history count empties the list.
  // Align 0 puts output below and the directory left again, and 255 gives full opacity back.
  LOptions.SetAlphaBlendValue(-5);
  LOptions.SetOutputAlign(0);
  LOptions.SetDirAlign(0);
  LOptions.SetClipboardHistoryItemsCount(-3);
  LOptions.SetStatusBarVisible(true);
  F.Form.SetOptions();
  QTest::qWait(10);
  EXPECT_FALSE(F.Form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  EXPECT_DOUBLE_EQ(F.Form.windowOpacity(), 0.0);
  EXPECT_GT(Y(LOutput), Y(LEditors));
  EXPECT_LT(X(LDirectory), X(LEditors));
  EXPECT_TRUE(F.Form.ClipboardHistoryItems().isEmpty());
  EXPECT_TRUE(F.Form.StatusBar()->isVisible());
  LOptions.SetAlphaBlendValue(255);
  F.Form.SetOptions();
  EXPECT_DOUBLE_EQ(F.Form.windowOpacity(), 1.0);
}

// A plain path passes unchanged, and a path with a space is put in double quotes. Quote, dollar,
// backtick and backslash first get a backslash, then every backslash is doubled: a quote ends as
// two backslashes and the quote, and a backslash as four backslashes. A percent sign is doubled
// even without quotes, and an empty argument becomes a quoted empty string.
TEST(MainWindowOptions, ExecArgumentsAreQuotedByTheDesktopEntryRules)
{
  struct TRow
  {
    QString Argument;
    QString Expected;
  };
  const TRow LRows[] = {
      {"/usr/bin/scrivora", "/usr/bin/scrivora"},
      {"/opt/my editor/scrivora", "\"/opt/my editor/scrivora\""},
      {"/opt/a\"b$c`d\\e/scrivora", "\"/opt/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e/scrivora\""},
      {"/opt/100%/scrivora", "/opt/100%%/scrivora"},
      {"", "\"\""},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(DesktopExecArgument(LRow.Argument), LRow.Expected) << LRow.Argument.toStdString();
}

TEST(MainWindowOptions, TheOpenWithEntryIsValidAndOnlyOursIsRemoved)
{
  // When desktop-file-validate is not on the path, the validation step below is skipped.
  const QString LValidate = QStandardPaths::findExecutable("desktop-file-validate");
  TTempHome LHome;
  QDir().mkpath(OpenWithEntryFolder());
  const QString LForeign = OpenWithEntryFolder() + "/other-open-with-scrivora.desktop";
  // An older entry of ours in another language goes when the new one comes.
  const QString LOlder = OpenWithEntryFolder() + "/scrivora-open-with-de.desktop";
  {
    // An entry in our file naming with a language suffix; the new entry must take its place.
    QFile LFile(LOlder);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("[Desktop Entry]\nType=Application\nName=Mit Scrivora\nExec=scrivora %F\nX-Scrivora-OpenWith=true\n");
  }
  {
    // An entry that is not ours, which must survive both writing and removal.
    QFile LFile(LForeign);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("[Desktop Entry]\nType=Application\nName=Open with Scrivora\nExec=other %F\n");
  }
  // Two writes in a row leave one entry of ours, holding the name of the last call.
  ASSERT_TRUE(SetOpenWithEntry(true, "Öffnen mit Scrivora", "/opt/my \"odd\" $dir/scrivora"));
  ASSERT_TRUE(SetOpenWithEntry(true, "Open with Scrivora", "/opt/my \"odd\" $dir/scrivora"));
  const QString LOurs = OpenWithEntryFolder() + "/scrivora-open-with.desktop";
  QFile LFile(LOurs);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LText = LFile.readAll();
  EXPECT_TRUE(LText.contains("\nName=Open with Scrivora\n"));
  // The path gets the same escaping as in the quoting table above, followed by %F.
  EXPECT_TRUE(LText.contains("\nExec=\"/opt/my \\\\\"odd\\\\\" \\\\$dir/scrivora\" %F\n")) << LText.constData();
  EXPECT_TRUE(LText.contains("MimeType=text/plain;"));
  if (!LValidate.isEmpty())
  {
    QProcess LProcess;
    LProcess.start(LValidate, {LOurs});
    // The validator gets up to 30 seconds. Its output goes into the failure message.
    ASSERT_TRUE(LProcess.waitForFinished(30000));
    EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardOutput().constData();
  }
  EXPECT_FALSE(QFileInfo::exists(LOlder));
  // Only ours and the foreign entry are left, since the suffixed entry was removed.
  EXPECT_EQ(QDir(OpenWithEntryFolder()).entryList({"*.desktop"}).size(), 2);
  // Switching the entry off deletes our file and leaves the foreign one.
  ASSERT_TRUE(SetOpenWithEntry(false, "Open with Scrivora", "/usr/bin/scrivora"));
  EXPECT_FALSE(QFileInfo::exists(LOurs));
  EXPECT_TRUE(QFileInfo::exists(LForeign));
}

TEST(MainWindowOptions, TheRealProgramAppliesItsSettingsAtStart)
{
  // The program is looked for as ../scrivora beside the directory of ProbePath.
  const QString LProgram = QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora");
  ASSERT_TRUE(QFileInfo(LProgram).isExecutable()) << LProgram.toStdString();
  QTemporaryDir LDir;
  QDir().mkpath(LDir.filePath("run"));
  // The runtime directory is made readable only by its owner, as Qt expects of XDG_RUNTIME_DIR.
  QFile::setPermissions(LDir.filePath("run"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QDir().mkpath(LDir.filePath("config/scrivora"));
  const QString LApplications = LDir.filePath("data/applications");
  QDir().mkpath(LApplications);
  {
    QFile LForeign(LApplications + "/foreign Scrivora.desktop");
    ASSERT_TRUE(LForeign.open(QIODevice::WriteOnly));
    LForeign.write("[Desktop Entry]\nType=Application\nName=Foreign Scrivora\nExec=foreign\n");
  }
  QFile LText(LDir.filePath("three.txt"));
  ASSERT_TRUE(LText.open(QIODevice::WriteOnly));
  LText.write("one\ntwo\nthree\n");
  LText.close();
  const auto LRun = [&](bool AOpenWith)
  {
    QFile LSettings(LDir.filePath("config/scrivora/scrivora.ini"));
    EXPECT_TRUE(LSettings.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The settings use LF breaks, and the open-with option is set from AOpenWith on each run.
    LSettings.write(QByteArray("[Options]\nAddProgramOpeningToContextMenu=") + (AOpenWith ? "True" : "False") +
                    "\nAlphaBlendValue=200\nStatusBarShowCharacterCount=True\nStatusBarShowLineCount=True\n");
    LSettings.close();
    const QString LState = LDir.filePath("state.json");
    QFile::remove(LState);
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    // The program writes its state JSON to the path in SCRIVORA_TEST_STATE. The XDG paths keep its
    // settings and desktop entries inside the temporary directory, and offscreen needs no display.
    LEnvironment.insert("SCRIVORA_TEST_STATE", LState);
    LEnvironment.insert("XDG_RUNTIME_DIR", LDir.filePath("run"));
    LEnvironment.insert("XDG_CONFIG_HOME", LDir.filePath("config"));
    LEnvironment.insert("XDG_DATA_HOME", LDir.filePath("data"));
    LEnvironment.insert("QT_QPA_PLATFORM", "offscreen");
    QProcess LProcess;
    LProcess.setProcessEnvironment(LEnvironment);
    LProcess.start(LProgram, {"-mi", LText.fileName()});
    EXPECT_TRUE(LProcess.waitForStarted());
    // Polls up to 300 times, 100 ms apart (about 30 seconds), until the state file is non-empty,
    // then kills the program.
    for (int LTry = 0; LTry < 300 && !QFileInfo(LState).size(); ++LTry)
      QTest::qWait(100);
    LProcess.kill();
    LProcess.waitForFinished();
    QFile LFile(LState);
    // On failure the message carries the killed program's error output.
    EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << LProcess.readAllStandardError().constData();
    return QJsonDocument::fromJson(LFile.readAll()).object();
  };
  const QJsonObject LState = LRun(true);
  EXPECT_NEAR(LState.value("opacity").toDouble(), 200.0 / 255.0, 0.001);
  const QJsonArray LPanels = LState.value("statusPanels").toArray();
  ASSERT_EQ(LPanels.size(), KStatusPanelCount);
  EXPECT_EQ(LPanels.at(FStatusPanelCaretPosition).toObject().value("text").toString(), "Ln 1, Col 1");
  EXPECT_EQ(LPanels.at(FStatusPanelLineCount).toObject().value("text").toString(), "Line count: 3");
  const QString LCharacters = LPanels.at(FStatusPanelCharacterCount).toObject().value("text").toString();
  EXPECT_TRUE(LCharacters.startsWith("Character count: ")) << LCharacters.toStdString();
  bool LNumber = false;
  // "Character count: " is 17 characters long, so mid(17) is the number. Only its being an integer
  // is checked, not its value.
  LCharacters.mid(17).toInt(&LNumber);
  EXPECT_TRUE(LNumber);
  const QString LOurs = LApplications + "/scrivora-open-with.desktop";
  ASSERT_TRUE(QFileInfo::exists(LOurs));
  const QString LValidate = QStandardPaths::findExecutable("desktop-file-validate");
  if (!LValidate.isEmpty())
  {
    QProcess LProcess;
    LProcess.start(LValidate, {LOurs});
    ASSERT_TRUE(LProcess.waitForFinished(30000));
    EXPECT_EQ(LProcess.exitCode(), 0) << LProcess.readAllStandardOutput().constData();
  }
  // A second start with the option off removes our entry at start and keeps the foreign file.
  LRun(false);
  EXPECT_FALSE(QFileInfo::exists(LOurs));
  EXPECT_TRUE(QFileInfo::exists(LApplications + "/foreign Scrivora.desktop"));
}

TEST(MainWindowOptions, TheSkinNamePicksADarkOrLightPalette)
{
  struct TRow
  {
    QByteArray Options;
    bool Dark;
  };
  // A dark name gives a dark palette unless the skin engine is off. The repeated first row shows
  // the dark palette returns after a start with the engine off.
  const TRow LRows[] = {
      {"SelectedSkin=Windows 11 dark\r\n", true},
      {"SelectedSkin=Windows 11 dark\r\nEnableSkinEngine=False\r\n", false},
      {"SelectedSkin=Windows 11 dark\r\n", true},
      {"SelectedSkin=Windows 11 light\r\n", false},
  };
  for (const TRow& LRow : LRows)
  {
    TStatusHome LHome(LRow.Options);
    TShownForm F;
    // Lightness under 128 counts as dark, both for the application's Window colour and for the
    // form's Base colour.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).lightness() < 128, LRow.Dark) << LRow.Options.constData();
    EXPECT_EQ(F.Form.palette().color(QPalette::Base).lightness() < 128, LRow.Dark);
  }
}

// The title row and the status bar name the encoding the next save writes:
// also one the selectors do not list, and the one a save question chose.
TEST(StatusBarPanels, TheEncodingShownIsTheOneTheNextSaveWrites)
{
  TStatusHome LHome("StatusBarShowEncoding=True\r\n");
  const struct
  {
    const char* Name;
    QByteArray Bytes;
    QString Shown;
  } LRows[] = {
      {"ascii.txt", "plain\n", "Unicode (UTF-8 without BOM)"},
      {"latin1.txt", "caf\xE9\n", "ANSI"},
      {"utf16.txt", QByteArray("t\0e\0x\0t\0\n\0", 10), "Unicode (UTF-16 Little Endian) without BOM"},
  };
  QStringList LFiles;
  for (const auto& LRow : LRows)
    LFiles.append(LHome.File(LRow.Name, LRow.Bytes));
  TShownForm F(LFiles);
  // The title row item, found by object name, shows the same encoding text as the panel.
  auto* LTitle = F.Form.findChild<QToolButton*>("TitleBarItem8");
  ASSERT_TRUE(LTitle);
  TEditor* LTabs = F.Form.ActiveEditor();
  for (int32_t LIndex = 0; LIndex < 3; ++LIndex)
  {
    // Pages 0 to 2 follow the order in which the files were given.
    LTabs->SetActivePage(LTabs->DocumentPage(LIndex));
    EXPECT_EQ(LTitle->text(), LRows[LIndex].Shown) << LRows[LIndex].Name;
    EXPECT_EQ(F.Text(FStatusPanelEncoding), LRows[LIndex].Shown) << LRows[LIndex].Name;
  }
  // A character ANSI has no room for, typed as a keyboard layout gives it;
  // the save's question is answered "save as UTF-8".
  LTabs->SetActivePage(LTabs->DocumentPage(1));
  TVelloc* LEditor = F.Editor();
  LEditor->setFocus();
  // The character is sent as a key event carrying its text, so it is typed at the caret, at the
  // start of the ANSI page.
  QTest::sendKeyEvent(QTest::Click, LEditor, Qt::Key(0x4E2D), QStringLiteral("中"), Qt::NoModifier);
  TMessageDialogAnswerer LAnswers;
  // One queued Yes answers the save's question. Exactly one question is asked, and it names ANSI.
  LAnswers.Queue(mrYes);
  F.Form.ProcessCommand(TEditorCommand::ecFileSave);
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_TRUE(LAnswers.Questions()[0].Message.contains("ANSI")) << LAnswers.Questions()[0].Message.toStdString();
  QFile LSaved(LFiles[1]);
  ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
  // The file now holds the typed character before "café" in UTF-8 with no BOM, and both title and
  // panel switch to that encoding.
  EXPECT_EQ(LSaved.readAll(), QStringLiteral("中café\n").toUtf8());
  EXPECT_EQ(LTitle->text(), "Unicode (UTF-8 without BOM)");
  EXPECT_EQ(F.Text(FStatusPanelEncoding), "Unicode (UTF-8 without BOM)");
}
