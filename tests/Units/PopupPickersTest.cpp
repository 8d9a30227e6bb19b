/*
 * Tests the popup pickers three ways: in this process, through the probe program, and on a virtual
 * X display. The in-process tests build each picker on a TPickerRun host and install its On…
 * callbacks, which supply the current value and receive the choice. Each test then shows the
 * picker with Drop, drives it with real key and mouse events, and reads the rows back through
 * RowCount, RowHidden and RowText. The callbacks must be set before each Drop, because each
 * showing reflects the value they supply at that moment. The probe tests pass a command list to
 * the separate program and parse the JSON or plain lines it prints.
 */
#include "Exception.h"
#include "RaRuraru.Popup.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.Encoding.h"
#include "Scrivora.Dialog.Popup.Files.h"
#include "Scrivora.Dialog.Popup.Highlighter.Color.h"
#include "Scrivora.Dialog.Popup.Highlighter.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Options.Container.h"

#include "MainFormHome.h"
#include "TestSupport.h"
#include <QAction>
#include <QApplication>
#include <QCollator>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace PopupPickersTest
{
namespace
{

// A host window and what its picker reported.
struct TPickerRun
{
  // Parent for every picker in a test. The constructor sizes it to 600×500.
  QWidget Host;
  QStringList Chosen;
  // One entry per OnPopupClose call, holding its skip flag. The tests expect true after Escape or
  // a close action, and false after a choice.
  QList<bool> Closed;

  TPickerRun() { Host.resize(600, 500); }
  void Watch(TPopupPickerDialog& APicker)
  {
    // The lambda captures this, so the run must outlive the picker's callback use. Both are locals
    // of the same test.
    APicker.OnPopupClose = [this](QObject*, bool ASkip) { Closed.append(ASkip); };
  }
  void Drop(TPopupPickerDialog& APicker)
  {
    // The picker is placed at a fixed spot and shown. Waiting for exposure lets key clicks, focus
    // checks and viewport grabs act on a mapped window. An ASSERT failure here leaves only Drop,
    // not the calling test.
    APicker.move(10, 10);
    APicker.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&APicker));
  }
};

// Collects the indexes of the rows the current search hides. A test checks all rows are filtered
// by comparing the size with RowCount.
QList<int> HiddenRows(const TPopupPickerDialog& APicker)
{
  QList<int> LRows;
  for (int LRow = 0; LRow < APicker.RowCount(); ++LRow)
    if (APicker.RowHidden(LRow))
      LRows.append(LRow);
  return LRows;
}

// Returns the texts of the rows still shown, in list order. The caller sorts them before
// comparing.
QStringList ShownRows(const TPopupPickerDialog& APicker)
{
  QStringList LRows;
  for (int LRow = 0; LRow < APicker.RowCount(); ++LRow)
    if (!APicker.RowHidden(LRow))
      LRows.append(APicker.RowText(LRow));
  return LRows;
}

// What Python keeps of the names for a search text: ASCII letters folded.
QStringList PythonKeeps(const QStringList& ANames, const QString& ASearch)
{
  // The search text goes in as argv[1] and the names arrive on stdin, one per line. Both sides
  // become UTF-8 bytes and are lowered, and bytes.lower changes only A–Z, so other letters must
  // match exactly. For example, "ml" keeps "XML" because "xml" holds "ml".
  QProcess LPython;
  LPython.start("python3", {"-c",
                            "import sys\n"
                            "s = sys.argv[1].encode().lower()\n"
                            "for n in sys.stdin.read().split('\\n'):\n"
                            "    if n and s in n.encode().lower(): print(n)\n",
                            ASearch});
  LPython.write(ANames.join('\n').toUtf8());
  LPython.closeWriteChannel();
  // Waits with QProcess's default timeout. If python3 cannot start, the output is empty and the
  // comparison with the shown rows fails.
  LPython.waitForFinished();
  // SkipEmptyParts drops the empty piece after the last printed newline.
  return QString::fromUtf8(LPython.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

TEST(PopupPickers, TheEncodingPickerListsEveryPlaceAndReportsTheIndex)
{
  TPickerRun LRun;
  TPopupEncodingDialog LPicker(&LRun.Host);
  LRun.Watch(LPicker);
  const TEncodingList& LEncodings = Encodings();
  // Entry 30 has no converter here: passed over by the keys.
  struct TRow
  {
    int Current;
    QList<int> Keys;
    int Chosen;
    bool Skip;
  };
  // Traces: from 3, Down gives 4. From 29, Down skips the disabled 30 and gives 31. From 48, two
  // Ups give 46. From 10, Down then Escape chooses nothing (-1) and reports a skipped close.
  const TRow LRows[] = {
      {3, {Qt::Key_Down, Qt::Key_Return}, 4, false},
      {29, {Qt::Key_Down, Qt::Key_Return}, 31, false},
      {48, {Qt::Key_Up, Qt::Key_Up, Qt::Key_Return}, 46, false},
      {10, {Qt::Key_Down, Qt::Key_Escape}, -1, true},
  };
  for (const TRow& LRow : LRows)
  {
    // The picker asks for the current encoding by name. The row with that name must become the
    // list's current row.
    LPicker.OnGetSelectedEncoding = [&](QObject*, QString& AName) { AName = LEncodings.Name(LRow.Current); };
    int LChosen = -1;
    LPicker.OnSelectEncoding = [&](QObject*, int32_t AIndex) { LChosen = AIndex; };
    LRun.Closed.clear();
    LRun.Drop(LPicker);
    ASSERT_EQ(LPicker.RowCount(), 49);
    EXPECT_EQ(LPicker.VirtualDrawTree->currentIndex().row(), LRow.Current);
    // Row 30 lacks ItemIsEnabled, which is why keys pass over it and a click on it is ignored
    // below.
    EXPECT_FALSE(LPicker.VirtualDrawTree->model()->flags(LPicker.VirtualDrawTree->model()->index(30, 0)) &
                 Qt::ItemIsEnabled);
    // Focus goes straight to the list, so the keys below are sent to whatever widget holds it.
    EXPECT_EQ(QApplication::focusWidget(), LPicker.VirtualDrawTree);
    for (int LKey : LRow.Keys)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key(LKey));
    EXPECT_FALSE(LPicker.isVisible());
    EXPECT_EQ(LChosen, LRow.Chosen) << LRow.Current;
    // Each showing closes exactly once, with the skip flag true only for Escape.
    EXPECT_EQ(LRun.Closed, QList<bool>{LRow.Skip});
  }
  // A click on the disabled row chooses nothing and leaves the picker open.
  LPicker.OnGetSelectedEncoding = [&](QObject*, QString& AName) { AName = LEncodings.Name(10); };
  int LChosen = -1;
  LPicker.OnSelectEncoding = [&](QObject*, int32_t AIndex) { LChosen = AIndex; };
  LRun.Drop(LPicker);
  QListView* LList = LPicker.VirtualDrawTree;
  const QModelIndex L30 = LList->model()->index(30, 0);
  // Scrolling first puts row 30 in the viewport, so its visualRect centre is a point the click can
  // land on.
  LList->scrollTo(L30);
  QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(L30).center());
  EXPECT_EQ(LChosen, -1);
  const QModelIndex L31 = LList->model()->index(31, 0);
  // A click on an enabled row chooses it at once and hides the picker.
  QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(L31).center());
  EXPECT_EQ(LChosen, 31);
  EXPECT_FALSE(LPicker.isVisible());
}

// A line along the top of entry 7 parts the Unicode entries from the code
// pages, unless that entry is the selected one.
TEST(PopupPickers, TheEncodingPickerDrawsTheLineAboveTheFirstCodePage)
{
  TPickerRun LRun;
  TPopupEncodingDialog LPicker(&LRun.Host);
  QString LCurrent = Encodings().Name(0);
  LPicker.OnGetSelectedEncoding = [&](QObject*, QString& AName) { AName = LCurrent; };
  // Grabs the list's viewport and reads the pixel at the horizontal centre of a row's top edge.
  const auto LTopLine = [&LPicker](int ARow)
  {
    QListView* LList = LPicker.VirtualDrawTree;
    const QRect LRect = LList->visualRect(LList->model()->index(ARow, 0));
    const QImage LImage = LList->viewport()->grab().toImage();
    return LImage.pixel(LRect.center().x(), LRect.top());
  };
  // The parting line is expected in the palette's Dark colour.
  const QRgb LDark = LPicker.palette().color(QPalette::Dark).rgb();
  LRun.Drop(LPicker);
  EXPECT_EQ(LTopLine(7), LDark);
  EXPECT_NE(LTopLine(8), LDark);
  LPicker.hide();
  // With entry 7 now the current one, its top edge must show something other than the line.
  LCurrent = Encodings().Name(7);
  LRun.Drop(LPicker);
  EXPECT_NE(LTopLine(7), LDark);
  LPicker.hide();
}

TEST(PopupPickers, TheHighlighterSearchKeepsWhatHoldsTheTextInAnyAsciiCase)
{
  // The program's names, as its window lists them.
  const QStringList LSaved = LanguageDataModule().GetHighlighters();
  // The picker's rows come from OptionsContainer, so the module's list is stored there first.
  // RowCount is then checked against the same list.
  OptionsContainer().HighlighterStrings = LSaved;
  ASSERT_GT(LSaved.size(), 100);
  TPickerRun LRun;
  TPopupHighlighterDialog LPicker(&LRun.Host);
  LRun.Watch(LPicker);
  QString LChosen;
  LPicker.OnSelectHighlighter = [&](QObject*, const QString& AName) { LChosen = AName; };
  LPicker.OnGetSelectedHighlighter = [](QObject*, QString& AName) { AName = "Text"; };
  LRun.Drop(LPicker);
  ASSERT_EQ(LPicker.RowCount(), LSaved.size());
  ASSERT_EQ(QApplication::focusWidget(), LPicker.ButtonedEdit);
  struct TRow
  {
    QString Typed;
    bool ClearShown;
  };
  // "ml" and "ML" must give the same rows, since the matching folds ASCII case. A lone space still
  // filters like Python, but the clear action stays hidden.
  const TRow LRows[] = {{"ml", true}, {"ML", true}, {" ", false}, {"c+", true}};
  for (const TRow& LRow : LRows)
  {
    // Selecting all first makes each typed text replace the previous search instead of appending
    // to it.
    LPicker.ButtonedEdit->selectAll();
    QTest::keyClicks(LPicker.ButtonedEdit, LRow.Typed);
    QStringList LExpected = PythonKeeps(LSaved, LRow.Typed);
    QStringList LShown = ShownRows(LPicker);
    // Both lists are sorted, so only membership is compared, not the picker's order.
    LExpected.sort(Qt::CaseInsensitive);
    LShown.sort(Qt::CaseInsensitive);
    EXPECT_EQ(LShown, LExpected) << LRow.Typed.toStdString();
    EXPECT_FALSE(LShown.isEmpty());
    EXPECT_EQ(LPicker.ActionClear->isVisible(), LRow.ClearShown) << LRow.Typed.toStdString();
  }
  // Down from the box takes the row after "Text" in list order, hidden or not.
  QTest::keyClick(LPicker.ButtonedEdit, Qt::Key_Backspace);
  // Two backspaces remove the last search, "c+", leaving the box empty.
  QTest::keyClick(LPicker.ButtonedEdit, Qt::Key_Backspace);
  int LText = -1;
  for (int LRow = 0; LRow < LPicker.RowCount(); ++LRow)
    if (LPicker.RowText(LRow) == "Text")
      LText = LRow;
  // "Text" must exist and not be the first row, so that LText + 1 is a valid row.
  ASSERT_GT(LText, 0);
  // "zzz" matches no name, so every row is hidden before Down is pressed.
  QTest::keyClicks(LPicker.ButtonedEdit, "zzz");
  EXPECT_EQ(HiddenRows(LPicker).size(), LPicker.RowCount());
  // Down moves focus from the box to the list. The current row is the one after the selected
  // "Text", even though it is hidden.
  QTest::keyClick(LPicker.ButtonedEdit, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), LPicker.VirtualDrawTree);
  QTest::keyClick(LPicker.VirtualDrawTree, Qt::Key_Return);
  EXPECT_EQ(LChosen, LPicker.RowText(LText + 1));
  EXPECT_EQ(LRun.Closed, QList<bool>{false});
  // The text stays for the next showing, and the list comes unfiltered.
  LRun.Drop(LPicker);
  EXPECT_EQ(LPicker.ButtonedEdit->text(), "zzz");
  EXPECT_TRUE(HiddenRows(LPicker).isEmpty());
  LPicker.ActionClear->trigger();
  EXPECT_EQ(LPicker.ButtonedEdit->text(), "");
  LPicker.hide();
}

TEST(PopupPickers, TheDocumentsPickerSortsByNameReportsThePageAndIsCapped)
{
  // Real names whose order no locale disputes: letters, digits and dots.
  QStringList LPaths;
  // Only names of ASCII letters, digits and dots are kept, so a lower-case comparison gives the
  // same order as any collation.
  const QRegularExpression LPlain("^[A-Za-z0-9.]+$");
  QDirIterator LFiles("/usr/include", {"*.h"}, QDir::Files, QDirIterator::Subdirectories);
  // Stops at 500 matches. The test needs at least that many such headers on the machine.
  while (LFiles.hasNext() && LPaths.size() < 500)
  {
    const QString LPath = LFiles.next();
    if (LPlain.match(QFileInfo(LPath).fileName()).hasMatch())
      LPaths.append(LPath);
  }
  ASSERT_EQ(LPaths.size(), 500);
  // A name without a folder, used as the click target below.
  LPaths.append("Untitled1");
  QStringList LShuffled = LPaths;
  // Shuffling ensures any sorted order can only come from the picker.
  std::shuffle(LShuffled.begin(), LShuffled.end(), *QRandomGenerator::global());
  TPickerRun LRun;
  TPopupFilesDialog LPicker(&LRun.Host);
  LRun.Watch(LPicker);
  LPicker.SetParentHeight(800);
  // Each entry's page number is its index in the shuffled list. That is the value OnSelectFile
  // must report.
  LPicker.OnGetFiles = [&](QObject*, TPopupFilesDialog::TFileEntries& AFiles)
  {
    for (int LIndex = 0; LIndex < LShuffled.size(); ++LIndex)
      AFiles.append({LShuffled[LIndex], LIndex});
  };
  LPicker.OnGetSelectedFile = [&](QObject*, QString& AFile) { AFile = LShuffled[7]; };
  int LChosen = -1;
  LPicker.OnSelectFile = [&](QObject*, int32_t APage) { LChosen = APage; };
  LRun.Drop(LPicker);
  ASSERT_EQ(LPicker.RowCount(), LShuffled.size());
  QStringList LNames;
  for (int LRow = 0; LRow < LPicker.RowCount(); ++LRow)
    LNames.append(QFileInfo(LPicker.RowText(LRow)).fileName());
  QStringList LSorted = LNames;
  // stable_sort keeps equal lower-case names in picker order, so only a real ordering difference
  // fails the comparison.
  std::stable_sort(LSorted.begin(), LSorted.end(),
                   [](const QString& A, const QString& B) { return A.toLower() < B.toLower(); });
  EXPECT_EQ(LNames, LSorted);
  // With 501 rows and a parent height of 800, the picker's height must come out at 720.
  EXPECT_EQ(LPicker.height(), 720);
  EXPECT_EQ(LPicker.RowText(LPicker.VirtualDrawTree->currentIndex().row()), LShuffled[7]);
  // The folder is not searched.
  QTest::keyClicks(LPicker.ButtonedEdit, "include");
  EXPECT_EQ(HiddenRows(LPicker).size(), LPicker.RowCount());
  LPicker.ButtonedEdit->clear();
  const int LRow = int(LNames.indexOf("Untitled1"));
  ASSERT_GE(LRow, 0);
  QListView* LList = LPicker.VirtualDrawTree;
  LList->scrollTo(LList->model()->index(LRow, 0));
  QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(LList->model()->index(LRow, 0)).center());
  // The click reports the page number given in OnGetFiles, not the sorted row.
  EXPECT_EQ(LChosen, int(LShuffled.indexOf("Untitled1")));
  EXPECT_EQ(LRun.Closed, QList<bool>{false});

  OptionsContainer().HighlighterColorStrings = LanguageDataModule().GetHighlighterColors();
  TPopupHighlighterColorDialog LColors(&LRun.Host);
  // Even with a parent height of only 100, the colour picker must come out 270 high.
  LColors.SetParentHeight(100);
  LRun.Drop(LColors);
  ASSERT_GT(LColors.RowCount(), 10);
  EXPECT_EQ(LColors.height(), 270);
  LColors.hide();
}

TEST(PopupPickers, AFormDropsTwoPixelsBelowThePointAndStaysOnTheScreen)
{
  TPickerRun LRun;
  LRun.Host.show();
  TPopupHighlighterColorDialog LPicker(&LRun.Host);
  bool LHostPaintingHeld = false;
  // This callback is called while Popup runs. It records whether the host's painting was switched
  // off at that moment.
  LPicker.OnGetSelectedThemeColor = [&](QObject*, QString&) { LHostPaintingHeld = !LRun.Host.updatesEnabled(); };
  TFormPopupMenu* LMenu = CreateFormPopupMenu(&LRun.Host, &LPicker, &LRun.Host);
  const QRect LArea = QGuiApplication::primaryScreen()->availableGeometry();
  LMenu->Popup(LArea.left() + 20, LArea.top() + 30);
  EXPECT_TRUE(LPicker.isVisible());
  // The frame's top-left lands at the asked point shifted 2 pixels down: (20, 30) gives (20, 32).
  EXPECT_EQ(LPicker.frameGeometry().topLeft(), LArea.topLeft() + QPoint(20, 32));
  EXPECT_TRUE(LHostPaintingHeld);
  // Painting is back on once Popup returns.
  EXPECT_TRUE(LRun.Host.updatesEnabled());
  LPicker.hide();
  // Asked 5 pixels inside the bottom-right corner, the frame must still fit in the available area.
  LMenu->Popup(LArea.right() - 5, LArea.bottom() - 5);
  EXPECT_TRUE(LArea.contains(LPicker.frameGeometry())) << "kept on the screen";
  LPicker.hide();
  struct TFit
  {
    QPoint Asked;
    QSize Size;
    QPoint Placed;
  };
  // Traces on a 1024×768 area with a 50×50 popup. x = 1000 would overflow, so it becomes 1024 − 50
  // = 974. y = 760 becomes 768 − 50 = 718. A 2000×900 popup larger than the area goes to (0, 0).
  const TFit LFits[] = {
      {{100, 100}, {50, 50}, {100, 100}},  {{1000, 100}, {50, 50}, {974, 100}}, {{100, 760}, {50, 50}, {100, 718}},
      {{1000, 760}, {50, 50}, {974, 718}}, {{100, 100}, {2000, 900}, {0, 0}},
  };
  for (const TFit& LFit : LFits)
    EXPECT_EQ(FitPopupPoint(LFit.Asked, LFit.Size, QRect(0, 0, 1024, 768)), LFit.Placed);
  // The program losing the focus ends the popup (as the platform tells it).
  LMenu->Popup(LArea.left() + 20, LArea.top() + 30);
  ASSERT_TRUE(LPicker.isVisible());
  // The signal is emitted by hand, as the platform would when the program loses focus.
  Q_EMIT qApp->applicationStateChanged(Qt::ApplicationInactive);
  EXPECT_FALSE(LPicker.isVisible());
  TFormPopupMenu LEmpty;
  // Popup on a menu built with no form must throw EAssertionFailed.
  EXPECT_THROW(LEmpty.Popup(0, 0), EAssertionFailed);
}

} // namespace
} // namespace PopupPickersTest

namespace PopupPickersProbeTest
{
namespace
{

// Keeps only the lines that start with '{' and parses each as a JSON object. Other lines, such as
// "[]", are skipped.
QList<QJsonObject> JsonLines(const TProbeRun& ARun)
{
  QList<QJsonObject> LObjects;
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(u'{'))
      LObjects.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
  return LObjects;
}

// Reads the first column's tab list and picks the tab at its "activeTab" index.
QJsonObject ActiveTab(const QJsonObject& AState)
{
  const QJsonObject LColumn = AState.value("columns").toArray().at(0).toObject();
  return LColumn.value("tabs").toArray().at(LColumn.value("activeTab").toInt()).toObject();
}

// The real window: a click on the title row's item drops its picker, the
// keys go to the picker, and the choice reaches the active document.
TEST(PopupPickersProbe, TheTitleRowsPickersChangeTheActiveDocument)
{
  QTemporaryDir LHome;
  const QString LFirst = LHome.filePath("first.txt");
  const QString LSecond = LHome.filePath("second.txt");
  for (const QString& LFile : {LFirst, LSecond})
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    LOut.write("plain words\n");
  }
  // The second file is opened last, so it is the active tab. "title:8" must drop the encoding
  // picker and "title:10" the highlighter picker. After each, Down then Return chooses the next
  // entry. "windows" prints a list of the visible windows.
  const TProbeRun LRun = RunProbeProgram({"main-window", "--answers", "no", "--arg", "-noini", "--arg", LFirst, "--arg",
                                          LSecond, "state", "title:8", "key:Down", "key:Return", "state", "windows",
                                          "title:10", "key:Down", "key:Return", "state"},
                                         LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QList<QJsonObject> LStates = JsonLines(LRun);
  ASSERT_EQ(LStates.size(), 3) << LRun.Out.constData();
  const QJsonObject LBefore = ActiveTab(LStates[0]);
  EXPECT_EQ(LBefore.value("file").toString(), LSecond);
  int LEncoding = -1;
  // Finds the index of the document's encoding by name, so the expected value is the name one row
  // further on.
  for (int LIndex = 0; LIndex < Encodings().Count(); ++LIndex)
    if (Encodings().Name(LIndex) == LBefore.value("encoding").toString())
      LEncoding = LIndex;
  ASSERT_GE(LEncoding, 0);
  EXPECT_EQ(ActiveTab(LStates[1]).value("encoding").toString(), Encodings().Name(LEncoding + 1));
  // The picker hid after the choice.
  bool LWindows = false;
  // The "windows" output is the only line starting with '['. An empty list means no picker was
  // left open.
  for (const QString& LLine : LRun.Lines())
    if (LLine.startsWith(u'['))
    {
      EXPECT_EQ(LLine, "[]");
      LWindows = true;
    }
  EXPECT_TRUE(LWindows);
  QStringList LHighlighters = LanguageDataModule().GetHighlighters();
  // A case-insensitive collator reproduces the picker's order, so "one row after Text" can be
  // computed here.
  QCollator LCollator;
  LCollator.setCaseSensitivity(Qt::CaseInsensitive);
  std::stable_sort(LHighlighters.begin(), LHighlighters.end(),
                   [&](const QString& A, const QString& B) { return LCollator.compare(A, B) < 0; });
  EXPECT_EQ(LBefore.value("highlighter").toString(), "Text");
  EXPECT_EQ(ActiveTab(LStates[2]).value("highlighter").toString(),
            LHighlighters.value(LHighlighters.indexOf("Text") + 1));
}

TEST(PopupPickersProbe, ThePickerRunPrintsTheChoiceAndHowItClosed)
{
  struct TRow
  {
    QStringList Arguments;
    QStringList Printed;
  };
  // Each row starts a "dialog-run" probe with one dialog and its commands, and lists the exact
  // lines it must print. Escape and ActionClose print only "closed true".
  const TRow LRows[] = {
      {{"PopupEncodingDialog", "--current", "ASCII", "keys:VirtualDrawTree=Down Return"}, {"chosen 2", "closed false"}},
      {{"PopupEncodingDialog", "keys:VirtualDrawTree=Escape"}, {"closed true"}},
      {{"PopupEncodingDialog", "action:ActionClose"}, {"closed true"}},
      {{"PopupHighlighterDialog", "type:ButtonedEdit=ml", "select:VirtualDrawTree=XML"},
       {"chosen XML", "closed false"}},
      {{"PopupHighlighterColorDialog", "click:VirtualDrawTree:1"},
       {"chosen " + LanguageDataModule().GetHighlighterColors().value(1), "closed false"}},
  };
  for (const TRow& LRow : LRows)
  {
    const TProbeRun LRun = RunProbeProgram(QStringList{"dialog-run"} + LRow.Arguments);
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    EXPECT_EQ(LRun.Lines(), LRow.Printed) << LRow.Arguments.join(' ').toStdString();
  }
}

} // namespace
} // namespace PopupPickersProbeTest

namespace PopupPickersXvfbTest
{
namespace
{

// Finds the first line "word x y w h" and builds the rectangle from it.
QRect RectAfter(const QStringList& ALines, const QString& AWord)
{
  for (const QString& LLine : ALines)
    if (LLine.startsWith(AWord + u' '))
    {
      const QStringList LParts = LLine.split(u' ');
      // Lines that do not split into exactly five parts are passed over.
      if (LParts.size() == 5)
        return QRect(LParts[1].toInt(), LParts[2].toInt(), LParts[3].toInt(), LParts[4].toInt());
    }
  // A null rectangle means the word was not found, so the equality checks then fail.
  return QRect();
}

// On a real display: two pixels below the point, and near the right and
// bottom edges moved back onto the screen.
TEST(PopupPickersUnderXvfb, APopupOpensBelowThePointAndStaysOnTheScreen)
{
  const TProgramOnXvfb LRun;
  if (!LRun.Available())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  // Each probe run writes stdout and stderr to its own file. The final exit 0 keeps the script
  // successful, so failures show up in the parsed output instead.
  const char* const CScript = R"(
"$PROBE" popup-place 100 200 > "$DIR/middle" 2> "$DIR/middle.err"
"$PROBE" popup-place 1020 760 > "$DIR/corner" 2> "$DIR/corner.err"
exit 0
)";
  ASSERT_TRUE(LRun.Run(CScript, {{"PROBE", ProbePath()}}));
  const auto LLines = [&LRun](const char* AName)
  {
    // A file that cannot be opened reads as empty and gives an empty line list.
    QFile LFile(LRun.File(AName));
    LFile.open(QIODevice::ReadOnly);
    return QString::fromUtf8(LFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
  };
  const QStringList LMiddle = LLines("middle");
  const QStringList LCorner = LLines("corner");
  // The virtual screen must be 1024×768 for the corner numbers below to hold.
  ASSERT_EQ(RectAfter(LMiddle, "screen"), QRect(0, 0, 1024, 768)) << LMiddle.join(u'\n').toStdString();
  const QRect LAt = RectAfter(LMiddle, "at");
  // Asked at (100, 200), the popup opens at (100, 202).
  EXPECT_EQ(LAt.topLeft(), QPoint(100, 202));
  const QRect LMoved = RectAfter(LCorner, "at");
  EXPECT_EQ(LMoved.size(), LAt.size());
  EXPECT_TRUE(QRect(0, 0, 1024, 768).contains(LMoved)) << LCorner.join(u'\n').toStdString();
  // A QRect's right() is left + width − 1, so 1023 and 767 mean the popup touches the screen's
  // last column and row.
  EXPECT_EQ(LMoved.right(), 1023);
  EXPECT_EQ(LMoved.bottom(), 767);
}

} // namespace
} // namespace PopupPickersXvfbTest
