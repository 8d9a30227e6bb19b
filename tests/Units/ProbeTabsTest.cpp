// Document tabs: the probe's tabs subcommand run as a user would, and the
// tab manager in this process.

#include "MyControl.PageControl.h"
#include "MyControl.Panel.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSplitter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// Each test gets a fresh temporary folder holding a.txt, b.txt and c.txt, each containing
// "hello\n", plus a folder named folder.txt. The probe's tabs subcommand runs there, and each
// "state" step adds one JSON object to States, in step order.
class ProbeTabsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    for (const char* LName : {"a.txt", "b.txt", "c.txt"})
      Write(QString::fromLatin1(LName), "hello\n");
    // A folder with a .txt name, for the test that tries to open it as a document.
    ASSERT_TRUE(QDir(FHome.path()).mkdir(QStringLiteral("folder.txt")));
  }

  QString Path(const QString& AName) const { return FHome.filePath(AName); }

  // Truncates any existing file. An ASSERT inside a void helper only leaves the helper: the
  // failure is recorded, but the calling test keeps going.
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    QFile LFile(Path(AName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }

  // Steps name files relative to FHome, as in "create:a.txt", so RunProbeTabs is given FHome's
  // path along with a 60-second limit.
  TTabsRun Run(const QStringList& AArguments) const { return RunProbeTabs(AArguments, FHome.path(), 60000); }

  // Returns the caption of each entry in the state's "tabs" array, in tab order. A state without
  // that array gives an empty list.
  static QStringList Captions(const QJsonObject& AState)
  {
    QStringList LCaptions;
    for (const QJsonValue& LTab : AState[QStringLiteral("tabs")].toArray())
      LCaptions.append(LTab[QStringLiteral("caption")].toString());
    return LCaptions;
  }

  QTemporaryDir FHome;
};

TEST_F(ProbeTabsTest, NextAndPreviousWrapOverTheDocumentTabsOnly)
{
  // next and prev run first, with no document open. Then three tabs are created, leaving c.txt,
  // index 2, active. next then wraps to 0, and prev wraps back to 2.
  const TTabsRun LRun = Run({"next", "prev", "state", "create:a.txt", "create:b.txt", "create:c.txt", "state", "next",
                             "state", "prev", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 4);
  // No document tab: both do nothing and the new-tab page stays inactive.
  EXPECT_EQ(LRun.States[0][QStringLiteral("active")].toInt(), -1);
  EXPECT_EQ(LRun.States[0][QStringLiteral("pageCount")].toInt(), 1);
  const QList<int> LActive = {-1, 2, 0, 2};
  for (int LIndex = 0; LIndex < LRun.States.size(); ++LIndex)
  {
    EXPECT_EQ(LRun.States[LIndex][QStringLiteral("active")].toInt(), LActive[LIndex]) << LIndex;
    // In every state the new-tab page must stay last, after every document tab.
    EXPECT_TRUE(LRun.States[LIndex][QStringLiteral("newTabLast")].toBool()) << LIndex;
  }
  EXPECT_EQ(Captions(LRun.States[1]), QStringList({"a.txt", "b.txt", "c.txt"}));
  EXPECT_EQ(LRun.States[1][QStringLiteral("pageCount")].toInt(), 4);
}

TEST_F(ProbeTabsTest, TheUntouchedUntitledTabGivesWayToTheFirstFile)
{
  // Cases given --options load noext.ini, which turns the file extension off in captions.
  Write(QStringLiteral("noext.ini"), "[Options]\r\nDocShowFileExtension=False\r\n");
  // A name with two dots, so that removing the extension and handling the mark can be told apart.
  Write(QStringLiteral("notes.v2.txt"), "hello\n");
  struct TCase
  {
    QStringList Options;
    QString File;
    QString Caption;
  };
  const QStringList LNoExtension{QStringLiteral("--options"), QStringLiteral("noext.ini")};
  // With extensions hidden, the mark must not cut a second dot part off.
  for (const TCase& LCase : {TCase{{}, QStringLiteral("a.txt"), QStringLiteral("a.txt")},
                             TCase{LNoExtension, QStringLiteral("a.txt"), QStringLiteral("a")},
                             TCase{LNoExtension, QStringLiteral("notes.v2.txt"), QStringLiteral("notes.v2")}})
  {
    // The steps run as follows. create makes an untitled tab, and create:file replaces it, so
    // state 0 holds one tab. type:xy modifies that tab, so the next create adds a second tab
    // instead of replacing it. mark:1 runs twice before state 2. activate:0 and mark:0 come before
    // state 3.
    const TTabsRun LRun =
        Run(LCase.Options + QStringList{"create", "create:" + LCase.File, "state", "type:xy", "create", "state",
                                        "mark:1", "mark:1", "state", "activate:0", "mark:0", "state"});
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
    ASSERT_EQ(LRun.States.size(), 4);
    EXPECT_EQ(Captions(LRun.States[0]), QStringList({LCase.Caption}));
    // After typing, the file's tab is no longer untouched: a second tab.
    ASSERT_EQ(Captions(LRun.States[1]).size(), 2);
    // The typed-in tab reports modified, and its caption gains exactly one '~'.
    EXPECT_TRUE(LRun.States[1][QStringLiteral("tabs")][0][QStringLiteral("modified")].toBool());
    EXPECT_EQ(Captions(LRun.States[1])[0], LCase.Caption + u'~');
    // Marking tab 1 twice leaves one '~' at the end, not two.
    EXPECT_TRUE(Captions(LRun.States[2])[1].endsWith(u'~'));
    EXPECT_FALSE(Captions(LRun.States[2])[1].endsWith(QStringLiteral("~~")));
    EXPECT_EQ(Captions(LRun.States[3])[0], LCase.Caption);
    // None of the cases may raise an error message.
    EXPECT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  }
}

TEST_F(ProbeTabsTest, ModifiedFlagsCountVisibleTabsAndOpenFilesSkipUntitled)
{
  // State 0: a.txt is active and b.txt has typed text. State 1: b.txt is active. State 2: a.txt is
  // typed into and b.txt is hidden. State 3 follows a further create and a none step.
  const TTabsRun LRun = Run({"create:a.txt", "create:b.txt", "type:x", "activate:0", "state", "activate:1", "state",
                             "activate:0", "type:y", "hide:1", "state", "create", "none", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 4);
  struct TExpected
  {
    bool OtherModified;
    bool AnyModified;
  };
  // Another tab modified; only the active one modified; the other one hidden.
  const QList<TExpected> LExpected = {{true, true}, {false, true}, {false, true}};
  for (int LIndex = 0; LIndex < LExpected.size(); ++LIndex)
  {
    // In state 2 both tabs are modified, yet otherModified is false, because the hidden tab is not
    // counted.
    EXPECT_EQ(LRun.States[LIndex][QStringLiteral("otherModified")].toBool(), LExpected[LIndex].OtherModified) << LIndex;
    EXPECT_EQ(LRun.States[LIndex][QStringLiteral("anyModified")].toBool(), LExpected[LIndex].AnyModified) << LIndex;
  }
  const QJsonObject& LLast = LRun.States[3];
  EXPECT_EQ(LLast[QStringLiteral("tabs")].toArray().size(), 3);
  // openFiles holds the absolute paths of the two files, in tab order. The untitled third tab is
  // left out.
  EXPECT_EQ(LLast[QStringLiteral("openFiles")].toArray(),
            QJsonArray({QFileInfo(Path("a.txt")).absoluteFilePath(), QFileInfo(Path("b.txt")).absoluteFilePath()}));
  // State 3 expects allTabsClosed to be 1 and no active tab, even though the three tabs are still
  // present.
  EXPECT_EQ(LLast[QStringLiteral("allTabsClosed")].toInt(), 1);
  EXPECT_EQ(LLast[QStringLiteral("active")].toInt(), -1);
}

TEST_F(ProbeTabsTest, AFolderShowsOneErrorAndTheTabStaysMarkedNotLoaded)
{
  const TTabsRun LRun = Run({"create:folder.txt", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // Opening a folder as a file must give exactly one error message, and that message names the
  // folder.
  ASSERT_EQ(LRun.Errors.size(), 1);
  EXPECT_TRUE(LRun.Errors[0].contains(QStringLiteral("folder.txt")));
  ASSERT_EQ(LRun.States.size(), 1);
  const QJsonObject LTab = LRun.States[0][QStringLiteral("tabs")][0].toObject();
  EXPECT_EQ(LTab[QStringLiteral("caption")].toString(), QStringLiteral("folder.txt"));
  // The tab is kept, with the file's caption, and is flagged as having failed to load.
  EXPECT_TRUE(LTab[QStringLiteral("loadFailed")].toBool());
  EXPECT_FALSE(LRun.States[0][QStringLiteral("tabs")].toArray().isEmpty());
}

TEST_F(ProbeTabsTest, AnXMLDocumentIsSVGWhenItsSvgElementComesBeforeAnyQuote)
{
  const TTabsRun LRun = Run({QStringLiteral("create:") + FixturePath(QStringLiteral("Units/tabs/svg-first.xml")),
                             QStringLiteral("create:") + FixturePath(QStringLiteral("Units/tabs/quote-first.xml")),
                             QStringLiteral("state")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 1);
  const QJsonArray LTabs = LRun.States[0][QStringLiteral("tabs")].toArray();
  ASSERT_EQ(LTabs.size(), 2);
  // The two fixtures differ only in whether the svg element or a quote comes first, and the test
  // expects kind 7 for the first and kind 2 for the second.
  EXPECT_EQ(LTabs[0][QStringLiteral("kind")].toInt(), 7);
  EXPECT_EQ(LTabs[1][QStringLiteral("kind")].toInt(), 2);
}

TEST_F(ProbeTabsTest, BadStepsAndAnswersAreRefused)
{
  // An unknown step and an answer other than yes or no are usage errors, exit code 2. activate:0
  // with no tab and a missing options file fail at run time, exit code 1.
  EXPECT_EQ(Run({"bogus"}).ExitCode, 2);
  EXPECT_EQ(Run({"--answers", "maybe", "state"}).ExitCode, 2);
  EXPECT_EQ(Run({"activate:0"}).ExitCode, 1);
  EXPECT_EQ(Run({"--options", "missing.ini", "state"}).ExitCode, 1);
  // Answers left over are ignored.
  EXPECT_EQ(Run({"--answers", "yes,no", "state"}).ExitCode, 0);
}

// The tab manager in this process, over a page control with its new-tab page.
class EditorTabsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    OptionsContainer().NoIni();
    // The new-tab page is a button-type sheet and is added to the control first. The tests below
    // expect document tabs to be placed before it.
    FNewTab = new TsTabSheet();
    FNewTab->SetTabType(TTabType::ttButton);
    FNewTab->SetPageControl(FControl.get());
    // No page is active at the start, so the editor starts with no active document.
    FControl->SetActivePage(nullptr);
    FControl->resize(600, 400);
    FControl->show();
    // The editor is built only after the button page is in place, over the control it manages.
    FEditor = std::make_unique<TEditor>(FControl.get(), nullptr);
  }

  // Members are destroyed in reverse order, so FEditor goes before FControl.
  std::unique_ptr<TMyPageControl> FControl = std::make_unique<TMyPageControl>();
  TsTabSheet* FNewTab = nullptr;
  std::unique_ptr<TEditor> FEditor;
};

// With no new-filename handler set, a new tab is called "Untitled", becomes the active page, and
// leaves the button page last.
TEST_F(EditorTabsTest, WithoutANewFilenameHandlerATabIsUntitled)
{
  TsTabSheet* LTab = FEditor->CreateTabSheet();
  EXPECT_EQ(LTab->Caption(), QStringLiteral("Untitled"));
  EXPECT_EQ(FEditor->GetActivePage(), LTab);
  EXPECT_EQ(FControl->widget(FControl->PageCount() - 1), FNewTab);
}

TEST_F(EditorTabsTest, AClickOnTheButtonPageAsksForANewDocumentAndShowsNothing)
{
  int LClicks = 0;
  FControl->OnButtonPageClick = [&LClicks](TMyPageControl*, TMyTabSheet*) { ++LClicks; };
  TsTabSheet* LTab = FEditor->CreateTabSheet();
  QTabBar* LBar = FControl->tabBar();
  // Clicking the last tab, the button page, fires OnButtonPageClick once and leaves the document
  // tab active.
  QTest::mouseClick(LBar, Qt::LeftButton, {}, LBar->tabRect(FControl->PageCount() - 1).center());
  EXPECT_EQ(LClicks, 1);
  EXPECT_EQ(FControl->ActivePage(), LTab);
  // A click on a document tab is an ordinary click.
  FEditor->SetActivePage(nullptr);
  // Clicking tab 0 after the active page was cleared activates the document and does not fire the
  // handler again.
  QTest::mouseClick(LBar, Qt::LeftButton, {}, LBar->tabRect(0).center());
  EXPECT_EQ(LClicks, 1);
  EXPECT_EQ(FControl->ActivePage(), LTab);
}

TEST_F(EditorTabsTest, TwoHundredTabsOfALicenceTextAreCreatedAndFreed)
{
  // The test needs this licence file on the machine; if it is missing, the ASSERT on the next line
  // fails the test.
  const QString LLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
  ASSERT_TRUE(QFileInfo(LLicence).isFile());
  TEditorOpenParams LParams;
  LParams.Filename = LLicence;
  for (int LIndex = 0; LIndex < 200; ++LIndex)
    FEditor->CreateTabSheet(LParams);
  // 200 documents plus the button page make 201 pages.
  ASSERT_EQ(FControl->PageCount(), 201);
  EXPECT_EQ(FEditor->GetOpenFilesList().size(), 200);
  EXPECT_GT(FEditor->GetActiveEditor()->Lines()->Count(), 600);
  QPointer<TsTabSheet> LFirst = FEditor->DocumentPage(0);
  // The editor is destroyed first. Deleting the first widget while more than one is left then
  // removes every document page. LFirst turning null proves that the first page was freed, and
  // only the button page is left.
  FEditor.reset();
  while (FControl->PageCount() > 1)
    delete FControl->widget(0);
  EXPECT_TRUE(LFirst.isNull());
  EXPECT_EQ(FControl->widget(0), FNewTab);
}

TEST_F(EditorTabsTest, AnAutoSizedPreviewTakesItsShareOfTheTabWidth)
{
  TsTabSheet* LTab = FEditor->CreateTabSheet();
  struct TCase
  {
    bool Svg;
    int Divisor;
  };
  for (const TCase& LCase : {TCase{false, 2}, TCase{true, 4}})
  {
    auto* LPanel = new TMyPanel(LTab->PanelContent());
    auto* LSplitter = new QSplitter(LTab->PanelContent());
    LSplitter->setFixedWidth(6);
    if (LCase.Svg)
    {
      // The SVG case clears the Markdown panel, so that only the SVG panel is sized.
      LTab->Previews().MarkdownPreviewPanel = nullptr;
      LTab->Previews().SVGPreviewPanel = LPanel;
      LTab->Previews().SplitterSVGPreview = LSplitter;
    }
    else
    {
      LTab->Previews().MarkdownPreviewPanel = LPanel;
      LTab->Previews().SplitterMarkdownPreview = LSplitter;
    }
    LPanel->show();
    LSplitter->show();
    LTab->resize(1200, 300);
    LTab->TabResize();
    // For a tab 1200 wide with a 6-pixel splitter, the Markdown panel gets (1200 - 6) / 2 = 597
    // pixels. The SVG panel gets (1200 - 6) / 4 = 298, because integer division drops the .5.
    EXPECT_EQ(LPanel->width(), (1200 - 6) / LCase.Divisor) << LCase.Svg;
    // The panel is hidden so that it plays no part in the next case's sizing.
    LPanel->hide();
  }
}

// With no document tab, each getter returns null or empty, and the modified and undo queries
// return false.
TEST_F(EditorTabsTest, WithoutADocumentEveryGetterGivesNone)
{
  EXPECT_EQ(FEditor->GetActivePage(), nullptr);
  EXPECT_EQ(FEditor->GetActiveEditor(), nullptr);
  EXPECT_EQ(FEditor->GetFocusedEditor(), nullptr);
  EXPECT_EQ(FEditor->GetActiveBookmarkList(), nullptr);
  EXPECT_FALSE(FEditor->CanUndo());
  EXPECT_TRUE(FEditor->GetOpenFilesList().isEmpty());
  EXPECT_FALSE(FEditor->AnyDocumentModified(true));
  EXPECT_TRUE(FEditor->ActivePageFilename().isEmpty());
}

TEST_F(EditorTabsTest, TheActiveTabIsHighlightedAndTheRefreshArrivesLater)
{
  TsTabSheet* LFirst = FEditor->CreateTabSheet();
  FEditor->SetEditorModified(LFirst->Editor(), true);
  TsTabSheet* LSecond = FEditor->CreateTabSheet();
  // The HLTAB skin marks only the active tab, and it moves when SetActivePage changes the active
  // tab.
  EXPECT_EQ(LSecond->TabSkin(), QStringLiteral("HLTAB"));
  EXPECT_TRUE(LFirst->TabSkin().isEmpty());
  FEditor->SetActivePage(LFirst);
  EXPECT_EQ(LFirst->TabSkin(), QStringLiteral("HLTAB"));
  EXPECT_TRUE(LSecond->TabSkin().isEmpty());
  EXPECT_TRUE(FEditor->ModifiedEditors());

  int LRefreshes = 0;
  FEditor->ActionRefreshReceiver = [&LRefreshes] { ++LRefreshes; };
  FEditor->RequestActionRefresh();
  // RequestActionRefresh defers the refresh. Nothing arrives on return, and exactly one refresh
  // arrives once the event loop runs.
  EXPECT_EQ(LRefreshes, 0);
  EXPECT_TRUE(SpinUntil([&LRefreshes] { return LRefreshes == 1; }));
}

} // namespace
