// The search bar of the document tabs and the replace wiring, driven through
// "probe tabs" with real keys into the search box.

#include "EditorTabsFixture.h"
#include "ModalRunner.h"
#include "Scrivora.Dialog.Replace.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace EditorSearchPanelTest
{
namespace
{

// Three "alpha", one "gamma", no "delta". In the selections below lines count from 0 and columns
// from 1: the second alpha, at offset 11, is 0:12:0:17.
const QString CWords = QStringLiteral("alpha beta alpha gamma alpha\n");

class EditorSearchPanelFixture : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }

  // Parent folders are not made: only names directly in home can be written.
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    QFile LFile(FHome.filePath(AName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }

  // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns a
  // value.
  TTabsRun Run(const QStringList& AArguments) const
  {
    TTabsRun LRun = RunProbeTabs(AArguments, FHome.path());
    EXPECT_EQ(LRun.ExitCode, 0) << LRun.StandardError.toStdString() << LRun.Lines.join(u'\n').toStdString();
    return LRun;
  }

  // A run with fewer states gives an empty object rather than reading past the end of States; a
  // tab index past the end gives an empty object too.
  static QJsonObject Tab(const TTabsRun& ARun, int AState, int ATab)
  {
    if (AState >= ARun.States.size())
      return {};
    return ARun.States[AState][QStringLiteral("tabs")][ATab].toObject();
  }
  // The "search" object holds the search bar's box text, label, visibility and history items.
  static QJsonObject Bar(const TTabsRun& ARun, int AState, int ATab)
  {
    return Tab(ARun, AState, ATab)[QStringLiteral("search")].toObject();
  }

  QTemporaryDir FHome;
};

using EditorSearchPanelSharing = EditorSearchPanelFixture;

TEST_F(EditorSearchPanelSharing, ALaterTabTakesUpTheTextAndASecondFindClearsAStaleOne)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  Write(QStringLiteral("b.txt"), QByteArrayLiteral("x abc y abc\nsecond y line\n"));
  // Tab 2 searched "y" and was left with a match selected, scrolled to its top.
  const TTabsRun LRun = Run({QStringLiteral("option:FindWordAtCursor=False"),
                             QStringLiteral("create:b.txt"),
                             QStringLiteral("create:a.txt"),
                             QStringLiteral("cmd:ToggleSearch"),
                             QStringLiteral("search:abc"),
                             QStringLiteral("searchkey:Enter"),
                             QStringLiteral("activate:0"),
                             QStringLiteral("cmd:ToggleSearch"),
                             QStringLiteral("cmd:FindNext"),
                             QStringLiteral("state"),
                             QStringLiteral("search:y"),
                             QStringLiteral("searchkey:Enter"),
                             QStringLiteral("select:1:8:1:9"),
                             QStringLiteral("state"),
                             QStringLiteral("activate:1"),
                             QStringLiteral("cmd:ToggleSearch:show"),
                             QStringLiteral("search:gamma"),
                             QStringLiteral("cmd:FindNext"),
                             QStringLiteral("cmd:FindNext"),
                             QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 3);
  // The empty box of the later tab shows the shared text after its first find.
  EXPECT_EQ(Bar(LRun, 0, 0)[QStringLiteral("text")].toString(), QStringLiteral("abc"));
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("searchText")].toString(), QStringLiteral("abc"));
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("results")].toInt(), 2);
  // The first find in tab 1 makes "gamma" the shared text; the second finds
  // tab 2's "y" stale and clears it, leaving where the user was.
  const QJsonObject LBefore = Tab(LRun, 1, 0);
  const QJsonObject LAfter = Tab(LRun, 2, 0);
  EXPECT_EQ(LBefore[QStringLiteral("search")].toObject()[QStringLiteral("text")].toString(), QStringLiteral("y"));
  EXPECT_EQ(LAfter[QStringLiteral("search")].toObject()[QStringLiteral("text")].toString(), QString());
  EXPECT_EQ(LAfter[QStringLiteral("search")].toObject()[QStringLiteral("label")].toString(), QString());
  EXPECT_EQ(LAfter[QStringLiteral("searchText")].toString(), QString());
  EXPECT_EQ(LAfter[QStringLiteral("results")].toInt(), 0);
  for (const char* LKey : {"caret", "selection", "topLine"})
    EXPECT_EQ(LAfter[QLatin1String(LKey)], LBefore[QLatin1String(LKey)]) << LKey;
  // The selection kept is the "y" selected by hand on the second line, not a match.
  EXPECT_EQ(LAfter[QStringLiteral("selection")].toArray(), QJsonArray({1, 8, 1, 9}));
  EXPECT_EQ(Bar(LRun, 2, 1)[QStringLiteral("label")].toString(), QStringLiteral("1 match found"));
}

// A type-ahead still pending when another tab comes to the front belongs to
// the tab it was typed in: it must not clear the text the new tab takes up.
TEST_F(EditorSearchPanelSharing, ATypeAheadLeftBehindInAnotherTabClearsNothing)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  Write(QStringLiteral("b.txt"), QByteArrayLiteral("x abc y abc\n"));
  // events:300 runs the event loop far past the 50 ms delay, so the type-ahead left in a.txt fires
  // while b.txt is in front, before b.txt's first find.
  const TTabsRun LRun =
      Run({QStringLiteral("option:FindWordAtCursor=False"),
           QStringLiteral("option:SearchSearchOnTypingDelayInterval=50"), QStringLiteral("create:b.txt"),
           QStringLiteral("create:a.txt"), QStringLiteral("cmd:ToggleSearch"), QStringLiteral("search:abc"),
           QStringLiteral("searchkey:Enter"), QStringLiteral("activate:0"), QStringLiteral("cmd:ToggleSearch"),
           QStringLiteral("events:300"), QStringLiteral("cmd:FindNext"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Bar(LRun, 0, 0)[QStringLiteral("text")].toString(), QStringLiteral("abc"));
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("searchText")].toString(), QStringLiteral("abc"));
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("results")].toInt(), 2);
}

TEST_F(EditorSearchPanelSharing, WithFileSpecificSearchNothingCrosses)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  Write(QStringLiteral("b.txt"), QByteArrayLiteral("x abc y\n"));
  // b.txt searches "y" and a.txt keeps "abc"; the finds in each tab afterwards must not carry
  // either text across.
  const TTabsRun LRun =
      Run({QStringLiteral("option:FindWordAtCursor=False"), QStringLiteral("option:FileSpecificSearch=True"),
           QStringLiteral("create:b.txt"), QStringLiteral("create:a.txt"), QStringLiteral("cmd:ToggleSearch"),
           QStringLiteral("search:abc"), QStringLiteral("searchkey:Enter"), QStringLiteral("activate:0"),
           QStringLiteral("cmd:ToggleSearch"), QStringLiteral("search:y"), QStringLiteral("searchkey:Enter"),
           QStringLiteral("activate:1"), QStringLiteral("cmd:FindNext"), QStringLiteral("cmd:FindNext"),
           QStringLiteral("activate:0"), QStringLiteral("cmd:FindNext"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Bar(LRun, 0, 0)[QStringLiteral("text")].toString(), QStringLiteral("y"));
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("searchText")].toString(), QStringLiteral("y"));
  EXPECT_EQ(Bar(LRun, 0, 1)[QStringLiteral("text")].toString(), QStringLiteral("abc"));
  // With file-specific search on, no shared text is kept at all.
  EXPECT_EQ(LRun.States[0][QStringLiteral("sharedSearchText")].toString(), QString());
}

struct TLabelRow
{
  const char* Name;
  QStringList Steps;
  const char* Label;
};

// gtest prints a row through PrintTo when it finds one, so a failure shows the row's name instead
// of its bytes.
void PrintTo(const TLabelRow& ARow, std::ostream* AStream)
{
  *AStream << ARow.Name;
}

class EditorSearchPanelLabels : public EditorSearchPanelFixture, public ::testing::WithParamInterface<TLabelRow>
{
};

// The row's steps run between the common start, which opens the bar on a.txt, and the final state.
TEST_P(EditorSearchPanelLabels, TheLabelCountsTheMatches)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  QStringList LSteps{QStringLiteral("option:FindWordAtCursor=False"), QStringLiteral("create:a.txt"),
                     QStringLiteral("cmd:ToggleSearch")};
  const TTabsRun LRun = Run(LSteps + GetParam().Steps + QStringList{QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Bar(LRun, 0, 0)[QStringLiteral("label")].toString(), QString::fromUtf8(GetParam().Label));
}

// TwoFinds: Enter finds the first of three alphas and FindNext the second. UpAndDownStep: Enter,
// then two Down steps, reaches the third. EmptyBox waits 400 ms for the type-ahead to clear the
// label.
INSTANTIATE_TEST_SUITE_P(
    Rows, EditorSearchPanelLabels,
    ::testing::Values(
        TLabelRow{"TwoFinds", {"search:alpha", "searchkey:Enter", "cmd:FindNext"}, "2 of 3 matches found"},
        TLabelRow{"OneMatch", {"search:gamma", "searchkey:Enter"}, "1 match found"},
        TLabelRow{"NoMatch", {"search:delta", "searchkey:Enter"}, "Phrase not found"},
        TLabelRow{"EmptyBox", {"search:alpha", "searchkey:Enter", "search:", "events:400"}, ""},
        TLabelRow{"UpAndDownStep",
                  {"search:alpha", "searchkey:Enter", "searchkey:Down", "searchkey:Down"},
                  "3 of 3 matches found"}),
    [](const ::testing::TestParamInfo<TLabelRow>& AInfo) { return std::string(AInfo.param.Name); });

// The count is taken from the text itself, case-insensitively; more than 100 shows the long text
// was read. Searching "License" must find every spelling and number the first match 1.
TEST_F(EditorSearchPanelFixture, EveryLicenseOfTheLicenceTextIsFoundInAnyCase)
{
  const QString LLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
  QFile LFile(LLicence);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QString LText = QString::fromUtf8(LFile.readAll());
  const int LExpected = int(LText.count(QStringLiteral("license"), Qt::CaseInsensitive));
  ASSERT_GT(LExpected, 100);
  const TTabsRun LRun =
      Run({QStringLiteral("create:") + LLicence, QStringLiteral("cmd:ToggleSearch"), QStringLiteral("search:License"),
           QStringLiteral("searchkey:Enter"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("results")].toInt(), LExpected);
  EXPECT_EQ(Bar(LRun, 0, 0)[QStringLiteral("label")].toString(),
            QStringLiteral("1 of %1 matches found").arg(LExpected));
}

struct TSelectionRow
{
  const char* Name;
  const char* Select;
  const char* Box;
};

void PrintTo(const TSelectionRow& ARow, std::ostream* AStream)
{
  *AStream << ARow.Name;
}

class EditorSearchPanelSelection : public EditorSearchPanelFixture, public ::testing::WithParamInterface<TSelectionRow>
{
};

// The bar is hidden with Escape after "beta" is searched; a selection on one line then fills the
// box when the bar opens, one over two lines leaves "beta".
TEST_P(EditorSearchPanelSelection, OnlyASelectionWithinOneLineFillsTheBox)
{
  Write(QStringLiteral("a.txt"), (CWords + QStringLiteral("second line\n")).toUtf8());
  const TTabsRun LRun =
      Run({QStringLiteral("create:a.txt"), QStringLiteral("cmd:ToggleSearch"), QStringLiteral("search:beta"),
           QStringLiteral("searchkey:Escape"), QStringLiteral("select:") + QString::fromLatin1(GetParam().Select),
           QStringLiteral("cmd:ToggleSearch"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_TRUE(Bar(LRun, 0, 0)[QStringLiteral("visible")].toBool());
  EXPECT_EQ(Bar(LRun, 0, 0)[QStringLiteral("text")].toString(), QString::fromLatin1(GetParam().Box));
}

INSTANTIATE_TEST_SUITE_P(Rows, EditorSearchPanelSelection,
                         ::testing::Values(TSelectionRow{"PartOfOneLine", "0:12:0:17", "alpha"},
                                           TSelectionRow{"TwoLines", "0:24:1:3", "beta"}),
                         [](const ::testing::TestParamInfo<TSelectionRow>& AInfo)
                         { return std::string(AInfo.param.Name); });

using EditorSearchPanelHistory = EditorSearchPanelFixture;

// Two lead bytes, then the string's UTF-16 code units as they lie in memory, two bytes each.
QByteArray Utf16WithMark(const QString& AText)
{
  QByteArray LBytes("\xFF\xFE", 2);
  LBytes.append(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
  return LBytes;
}

TEST_F(EditorSearchPanelHistory, ANewTextGoesUnderTheNextKeyOfAFileInUTF16)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  // Keys of an edited file: the new one goes above the highest, never over one.
  for (const auto& [LLastKey, LNextKey] : {std::pair{"2", "3"}, std::pair{"5", "6"}})
  {
    Write(QStringLiteral("scrivoraUni.ini"),
          Utf16WithMark(QStringLiteral("[SearchItems]\r\n0=one\r\n1=two\r\n%1=three\r\n").arg(LLastKey)));
    const TTabsRun LRun =
        Run({QStringLiteral("--ini"), FHome.path(), QStringLiteral("create:a.txt"), QStringLiteral("cmd:ToggleSearch"),
             QStringLiteral("search:gamma"), QStringLiteral("searchkey:Enter"), QStringLiteral("state")});
    ASSERT_EQ(LRun.States.size(), 1);
    EXPECT_EQ(
        Bar(LRun, 0, 0)[QStringLiteral("items")].toArray(),
        QJsonArray({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("gamma")}));
    QFile LFile(FHome.filePath(QStringLiteral("scrivoraUni.ini")));
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    const QByteArray LBytes = LFile.readAll();
    // The file is rewritten with the same two lead bytes, and the rest decodes as UTF-16.
    ASSERT_TRUE(LBytes.startsWith("\xFF\xFE"));
    const QString LText =
        QString::fromUtf16(reinterpret_cast<const char16_t*>(LBytes.constData() + 2), (LBytes.size() - 2) / 2);
    for (const QString& LEntry :
         {QStringLiteral("0=one"), QStringLiteral("1=two"), QString::fromLatin1(LLastKey) + QStringLiteral("=three"),
          QString::fromLatin1(LNextKey) + QStringLiteral("=gamma")})
      EXPECT_TRUE(LText.contains(LEntry)) << LEntry.toStdString() << " in " << LText.toStdString();
  }
}

TEST_F(EditorSearchPanelHistory, EnterTwiceWithoutTheFocusMoveFindsOnAndStoresOnce)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  // With Enter not moving the focus into the editor, the second Enter searches on from the box.
  const TTabsRun LRun =
      Run({QStringLiteral("--ini"), FHome.path(), QStringLiteral("option:FindWordAtCursor=False"),
           QStringLiteral("option:SearchSetFocusIntoEditorWithEnter=False"), QStringLiteral("create:a.txt"),
           QStringLiteral("cmd:ToggleSearch"), QStringLiteral("search:alpha"), QStringLiteral("searchkey:Enter"),
           QStringLiteral("state"), QStringLiteral("searchkey:Enter"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 2);
  // The first Enter selects the first alpha, the second the next one.
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("selection")].toArray(), QJsonArray({0, 1, 0, 6}));
  EXPECT_EQ(Tab(LRun, 1, 0)[QStringLiteral("selection")].toArray(), QJsonArray({0, 12, 0, 17}));
  EXPECT_EQ(Bar(LRun, 1, 0)[QStringLiteral("items")].toArray(), QJsonArray({QStringLiteral("alpha")}));
  QFile LFile(FHome.filePath(QStringLiteral("scrivoraUni.ini")));
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LFile.readAll();
  const QString LText =
      QString::fromUtf16(reinterpret_cast<const char16_t*>(LBytes.constData() + 2), (LBytes.size() - 2) / 2);
  // Two Enters store "alpha" once, in the items and in the file.
  EXPECT_EQ(LText.count(QStringLiteral("alpha")), 1) << LText.toStdString();
}

TEST_F(EditorSearchPanelFixture, KeystrokesAPauseApartMakeOneSearchOnceTheTypingStops)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  // Keys 100 ms apart under an interval far longer, so a busy machine cannot
  // make a pause between two of them look like the end of the typing.
  const TTabsRun LRun = Run(
      {QStringLiteral("option:FindWordAtCursor=False"), QStringLiteral("option:SearchSearchOnTypingDelayInterval=1500"),
       QStringLiteral("create:a.txt"), QStringLiteral("cmd:ToggleSearch"), QStringLiteral("search:gamma:100"),
       QStringLiteral("state"), QStringLiteral("events:2500"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 2);
  // Right after the typing no search has run; after waiting past the 1500 ms interval exactly one
  // has.
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("searchChanges")].toInt(), 0);
  EXPECT_EQ(Tab(LRun, 1, 0)[QStringLiteral("searchChanges")].toInt(), 1);
  EXPECT_EQ(Tab(LRun, 1, 0)[QStringLiteral("searchText")].toString(), QStringLiteral("gamma"));
  EXPECT_EQ(Bar(LRun, 1, 0)[QStringLiteral("label")].toString(), QStringLiteral("1 match found"));
}

using EditorSearchPanelReplace = EditorSearchPanelFixture;

TEST_F(EditorSearchPanelReplace, ReplaceAllStopsAtTheFirstCancelledTab)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  Write(QStringLiteral("b.txt"), QByteArrayLiteral("alpha one alpha\n"));
  Write(QStringLiteral("c.txt"), QByteArrayLiteral("alpha two\n"));
  // "yestoall" answers a.txt's first prompt and replaces the rest of that tab; "cancel" at b.txt's
  // first prompt stops the run, so c.txt is never asked about.
  const TTabsRun LRun = Run(
      {QStringLiteral("--answers"), QStringLiteral("yestoall,cancel"), QStringLiteral("create:a.txt"),
       QStringLiteral("create:b.txt"), QStringLiteral("create:c.txt"), QStringLiteral("activate:0"),
       QStringLiteral("replace-set:alpha:omega:all:prompt"), QStringLiteral("replace-all"), QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(LRun.Asked.size(), 2) << LRun.Asked.join(u'\n').toStdString();
  const QJsonObject& LState = LRun.States[0];
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("text")].toString(), QStringLiteral("omega beta omega gamma omega\n"));
  EXPECT_EQ(Tab(LRun, 0, 1)[QStringLiteral("text")].toString(), QStringLiteral("alpha one alpha\n"));
  EXPECT_EQ(Tab(LRun, 0, 2)[QStringLiteral("text")].toString(), QStringLiteral("alpha two\n"));
  // c.txt is neither changed nor marked modified.
  EXPECT_FALSE(Tab(LRun, 0, 2)[QStringLiteral("modified")].toBool());
  // The progress display was shown during the run and hidden once it ended.
  EXPECT_TRUE(LState[QStringLiteral("progressShown")].toBool());
  EXPECT_FALSE(LState[QStringLiteral("progressVisible")].toBool());
  EXPECT_FALSE(LState[QStringLiteral("processing")].toBool());
}

struct TReplaceRow
{
  const char* Name;
  QStringList Steps;
  const char* Text;
  const char* Status;
};

void PrintTo(const TReplaceRow& ARow, std::ostream* AStream)
{
  *AStream << ARow.Name;
}

class EditorSearchPanelReplaceSteps : public EditorSearchPanelFixture, public ::testing::WithParamInterface<TReplaceRow>
{
};

TEST_P(EditorSearchPanelReplaceSteps, TheDialogsButtonsWorkOnTheActiveEditor)
{
  Write(QStringLiteral("a.txt"), CWords.toUtf8());
  const TTabsRun LRun =
      Run(QStringList{QStringLiteral("create:a.txt")} + GetParam().Steps + QStringList{QStringLiteral("state")});
  ASSERT_EQ(LRun.States.size(), 1);
  EXPECT_EQ(Tab(LRun, 0, 0)[QStringLiteral("text")].toString(), QString::fromUtf8(GetParam().Text));
  EXPECT_EQ(LRun.States[0][QStringLiteral("replaceStatus")].toString(), QString::fromUtf8(GetParam().Status));
  EXPECT_FALSE(LRun.States[0][QStringLiteral("processing")].toBool());
}

// Opening the dialog searches, finding the first alpha, so replace-next goes to the second.
// ReplaceOne replaces the current alpha and moves to the next of the two left. A replace-all, or
// finding nothing, leaves the status empty.
INSTANTIATE_TEST_SUITE_P(Rows, EditorSearchPanelReplaceSteps,
                         ::testing::Values(TReplaceRow{"OpeningSearchesAndFindNextGoesOn",
                                                       {"replace-set:alpha:omega:active", "replace-next"},
                                                       "alpha beta alpha gamma alpha\n",
                                                       "2 of 3 matches found"},
                                           TReplaceRow{"OneMatch",
                                                       {"replace-set:gamma:delta:active", "replace-next"},
                                                       "alpha beta alpha gamma alpha\n",
                                                       "1 match found"},
                                           TReplaceRow{"NothingFound",
                                                       {"replace-set:zeta:delta:active", "replace-next"},
                                                       "alpha beta alpha gamma alpha\n",
                                                       ""},
                                           TReplaceRow{"ReplaceOneGoesOn",
                                                       {"replace-set:alpha:omega:active", "replace-one"},
                                                       "omega beta alpha gamma alpha\n",
                                                       "1 of 2 matches found"},
                                           TReplaceRow{"ReplaceAllInTheActiveFile",
                                                       {"replace-set:alpha:omega:active", "replace-all"},
                                                       "omega beta omega gamma omega\n",
                                                       ""}),
                         [](const ::testing::TestParamInfo<TReplaceRow>& AInfo)
                         { return std::string(AInfo.param.Name); });

class EditorSearchPanelReplaceInProcess : public TEditorTabsFixture
{
protected:
  // The runner and the dialog are dropped before the fixture's own teardown, so the next test
  // starts with neither.
  void TearDown() override
  {
    SetModalRunner({});
    delete ReplaceDialogInstance();
    TEditorTabsFixture::TearDown();
  }
};

TEST_F(EditorSearchPanelReplaceInProcess, NoTabClosesOrOpensWhileReplaceAllRunsOverThem)
{
  // Three tabs, each holding one "alpha"; tab 0 is then made active.
  for (const char* LName : {"a.txt", "b.txt", "c.txt"})
    FEditor->CreateTabSheet(
        [&]
        {
          TEditorOpenParams LParams;
          LParams.Filename = Write(QString::fromLatin1(LName), QByteArrayLiteral("alpha\n"));
          return LParams;
        }());
  FEditor->SetActivePage(FEditor->DocumentPage(0));
  // Each prompt tries to close the tab it asks about and to open another:
  // the events handled between tabs would free a tab under the loop.
  int LAsked = 0;
  SetModalRunner(
      [this, &LAsked](QDialog*)
      {
        ++LAsked;
        EXPECT_TRUE(FEditor->Processing());
        FEditor->Close(1);
        FEditor->New();
        // Each tab has one match, so YesToAll still leaves one prompt per tab: three in all.
        return int(mrYesToAll);
      });
  TReplaceDialog* LDialog = ReplaceDialog();
  LDialog->SetSearchFor(QStringLiteral("alpha"));
  LDialog->SetReplaceWith(QStringLiteral("omega"));
  LDialog->RadioButtonAllOpenFiles->click();
  LDialog->CheckBoxPromptOnReplace->setChecked(true);
  FEditor->Replace();
  QTest::mouseClick(LDialog->ButtonReplaceAll, Qt::LeftButton);
  EXPECT_EQ(LAsked, 3);
  // Three documents plus the control's page that is not a document: no tab was closed or opened
  // while the replace ran.
  ASSERT_EQ(FControl->PageCount(), 4);
  for (int LIndex = 0; LIndex < 3; ++LIndex)
    EXPECT_EQ(FEditor->DocumentPage(LIndex)->Editor()->Text(), QStringLiteral("omega\n")) << LIndex;
  EXPECT_FALSE(FEditor->Processing());
  // Once it is over, closing works again (its changes dropped).
  TMessageDialogAnswerer LAnswers;
  // The replace changed the tab, so closing it asks; No drops the changes.
  LAnswers.Queue(mrNo);
  FEditor->Close(1);
  EXPECT_EQ(FControl->PageCount(), 3);
}

TEST_F(EditorSearchPanelReplaceInProcess, ReplaceAllWithAPictureInFrontDoesNothing)
{
  TEditorOpenParams LText;
  LText.Filename = Write(QStringLiteral("a.txt"), QByteArrayLiteral("alpha\n"));
  FEditor->CreateTabSheet(LText);
  TReplaceDialog* LDialog = ReplaceDialog();
  LDialog->SetSearchFor(QStringLiteral("alpha"));
  LDialog->SetReplaceWith(QStringLiteral("omega"));
  LDialog->RadioButtonAllOpenFiles->click();
  LDialog->CheckBoxPromptOnReplace->setChecked(false);
  FEditor->Replace();
  // A small picture is saved and opened as an image tab, which puts a page with no text editor in
  // front.
  QImage LPicture(4, 4, QImage::Format_RGB32);
  LPicture.fill(Qt::red);
  const QString LPicturePath = FFolder.filePath(QStringLiteral("b.png"));
  ASSERT_TRUE(LPicture.save(LPicturePath));
  TEditorOpenParams LImage;
  LImage.Filename = LPicturePath;
  LImage.Image = true;
  FEditor->CreateTabSheet(LImage);
  // With the picture in front there is no active editor, yet the button stays enabled.
  ASSERT_EQ(FEditor->GetActiveEditor(), nullptr);
  ASSERT_TRUE(LDialog->ButtonReplaceAll->isEnabled());
  QTest::mouseClick(LDialog->ButtonReplaceAll, Qt::LeftButton);
  // The click changed nothing in the text tab and left no processing running.
  EXPECT_EQ(FEditor->DocumentPage(0)->Editor()->Text(), QStringLiteral("alpha\n"));
  EXPECT_FALSE(FEditor->Processing());
}

} // namespace
} // namespace EditorSearchPanelTest
