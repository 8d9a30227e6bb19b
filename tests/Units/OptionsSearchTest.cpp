// The options search: what it collects from the page declarations and the
// language file, what a query finds, and the drop-down in the dialog driven
// by real keys and clicks.

#include "../RaRuraru/FoundationTestSupport.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Form.Options.Search.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace OptionsSearchTest
{
namespace
{

// Tests the options search from both ends: CollectOptionSearchItems builds one item per captioned
// row of each page declaration, taking texts from a language file section when one exists, and
// FilterOptionSearchItems picks the items a query matches. The dialog tests run the real options
// form through a modal runner that shows it, runs the test's work, then reports Rejected if the
// form is still open. Type feeds real keys to the search box and waits for the search timer to
// stop, after which the popup that Search finds holds the hits and ClickHit presses one of its
// rows. SetUp and TearDown keep settings files out and restore the parameters, language and
// languages path the tests change.
void WriteUtf16(const QString& APath, const QString& AText)
{
  QDir().mkpath(QFileInfo(APath).path());
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
  QByteArray LBytes("\xFF\xFE");
  LBytes.append(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
  LFile.write(LBytes);
}

// A hit reduced to its page index and text, so hit lists compare element by element and in order.
struct THit
{
  int Index;
  QString Text;
};

// Keeps the order FilterOptionSearchItems returns, which the tests rely on for page order.
QList<THit> Hits(const std::vector<TSearchItem>& AItems, const QString& AQuery)
{
  QList<THit> LHits;
  for (const TSearchItem* LItem : FilterOptionSearchItems(AItems, AQuery))
    LHits.append({LItem->Index, LItem->Text});
  return LHits;
}

// Rows with an empty caption give no search item, so they are left out of the expected list.
QStringList Captions(const TOptionPageDeclaration& ADeclaration)
{
  QStringList LCaptions;
  for (const TOptionRow& LRow : ADeclaration.Rows)
    if (!LRow.Caption.isEmpty())
      LCaptions.append(LRow.Caption);
  return LCaptions;
}

class OptionsSearchFixture : public ::testing::Test
{
protected:
  // Both option containers are switched to NoIni so no settings file is read or written; the
  // language is recorded because tests change the languages path and TearDown sets it back.
  void SetUp() override
  {
    AppParams = TAppParams();
    ReadAppParams({});
    OptionsContainer().NoIni();
    TIniPersist::NoIniFile(SQLFormatterOptionsContainer());
    FLanguage = OptionsContainer().Language();
  }
  void TearDown() override
  {
    // The runner is cleared so later tests execute the dialog normally, and the languages path is
    // emptied before the saved language is set again.
    SetModalRunner({});
    SetLanguagesPath(QString());
    OptionsContainer().SetLanguage(FLanguage);
    AppParams = FSavedParams;
  }

  QString Languages() const { return FHome.Path() + "/Languages"; }

  // The runner stands in for the modal loop: it sizes the form to 800 by 600, waits until it is
  // exposed and activates it so key focus lands, then runs AWork. A form the work left open counts
  // as Rejected, otherwise its own result is returned. The lambda captures AWork by reference, so
  // it is cleared again right after Execute.
  bool Run(const std::function<void(TOptionsForm&)>& AWork)
  {
    SetModalRunner(
        [&AWork](QDialog* ADialog) -> int
        {
          ADialog->resize(800, 600);
          ADialog->show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(ADialog));
          ADialog->activateWindow();
          AWork(*qobject_cast<TOptionsForm*>(ADialog));
          return ADialog->isVisible() ? QDialog::Rejected : ADialog->result();
        });
    const bool LResult = OptionsForm()->Execute(nullptr, nullptr);
    SetModalRunner({});
    return LResult;
  }

  // findChild gives null while the form has no search popup; callers assert on the result after
  // typing.
  static TOptionsSearchForm* Search(TOptionsForm& AForm) { return AForm.findChild<TOptionsSearchForm*>(); }
  // Real keys into the search box, then the timed search has run.
  static TOptionsSearchForm* Type(TOptionsForm& AForm, const QString& AText)
  {
    // Focus first, so the key clicks reach the edit as typed text.
    AForm.EditSearch->setFocus();
    QTest::keyClicks(AForm.EditSearch, AText);
    // The search runs off TimerSearch; once the timer is inactive the popup reflects the typed
    // text. The wait gives up after 5 seconds.
    EXPECT_TRUE(QTest::qWaitFor([&AForm] { return !AForm.TimerSearch->isActive(); }, 5000));
    return Search(AForm);
  }
  static void ClickHit(TOptionsSearchForm* ASearch, int AHit)
  {
    QListView* LList = ASearch->ListViewResults;
    // HitRow turns a hit number into its list row, and the two differ: the list for expand boolean
    // has three rows for the two hits that query gives.
    const QModelIndex LIndex = LList->model()->index(ASearch->HitRow(AHit), 0);
    ASSERT_TRUE(LIndex.isValid()) << AHit;
    // scrollTo brings the row into the viewport so its visualRect centre is a clickable point.
    LList->scrollTo(LIndex);
    QTest::mouseClick(LList->viewport(), Qt::LeftButton, {}, LList->visualRect(LIndex).center());
  }

  TTempHome FHome;
  // Copied when the fixture is built, before SetUp overwrites AppParams, so TearDown can put the
  // earlier parameters back.
  TAppParams FSavedParams = AppParams;
  QString FLanguage;
};

using OptionsSearchCollect = OptionsSearchFixture;
using OptionsSearchDialog = OptionsSearchFixture;

TEST_F(OptionsSearchCollect, WithoutALanguageFileEveryDeclaredPageGivesItsBuiltInCaptions)
{
  // No English.lng is written into this folder, so the built-in texts are collected.
  SetLanguagesPath(Languages());
  const std::vector<TSearchItem> LItems = CollectOptionSearchItems(QStringLiteral("English"));
  // Every page that can be shown is found, registered or not, with exactly
  // the captions of the page as the dialog makes it.
  QWidget LHost;
  for (const TOptionPageEntry& LEntry : OptionPageTable())
  {
    // Entries without a getter cannot be built, so there is no page to compare against.
    if (!LEntry.Getter)
      continue;
    // The page is built as the dialog builds it and deleted at the end of each pass.
    std::unique_ptr<TMyOptionsBaseFrame> LPage(CreateOptionPage(LEntry.Index, &LHost));
    QStringList LCollected;
    for (const TSearchItem& LItem : LItems)
      if (LItem.Index == LEntry.Index)
      {
        LCollected.append(LItem.Text);
        // Each item's caption is the page's path, in the form shown by the SQL Formatter >
        // Indentation check below.
        EXPECT_EQ(LItem.Caption, OptionPagePath(LEntry.Index));
        EXPECT_EQ(LItem.ImageIndex, LEntry.ImageIndex);
        EXPECT_NE(LPage->findChild<QWidget*>(LItem.ControlName), nullptr) << LItem.ControlName.toStdString();
      }
    EXPECT_FALSE(LCollected.isEmpty()) << LEntry.ComponentName.toStdString();
    EXPECT_EQ(LCollected, Captions(LPage->Declaration())) << LEntry.ComponentName.toStdString();
  }
  EXPECT_EQ(OptionPagePath(70), "SQL Formatter > Indentation");

  // A path match takes the whole page; groups come in page order.
  QList<int> LPages;
  int LCount = 0;
  // A run of hits on one page adds its index once, so a page whose hits were split would appear
  // twice and fail the list check.
  for (const THit& LHit : Hits(LItems, QStringLiteral("formatter")))
  {
    if (LPages.isEmpty() || LPages.last() != LHit.Index)
      LPages.append(LHit.Index);
    ++LCount;
  }
  EXPECT_EQ(LPages, (QList<int>{43, 67, 68, 69, 70, 83}));
  // Every captioned row of each matched page must be a hit, so the count equals the sum of the
  // pages' caption counts.
  int LExpected = 0;
  for (int LPage : LPages)
    LExpected += int(Captions(FindOptionPageDeclaration(FindOptionPage(LPage)->ComponentName)()).size());
  EXPECT_EQ(LCount, LExpected);
  // Leading and trailing spaces and upper case do not stop the match; both hits are on page 69.
  const QList<THit> LBoolean = Hits(LItems, QStringLiteral("  expand BOOLEAN "));
  ASSERT_EQ(LBoolean.size(), 2);
  EXPECT_EQ(LBoolean[0].Index, 69);
  EXPECT_EQ(LBoolean[1].Index, 69);
  // A query of spaces only gives no hits rather than every item.
  EXPECT_TRUE(Hits(LItems, QStringLiteral("   ")).isEmpty());
}

TEST_F(OptionsSearchCollect, TheLanguageFileGivesTheTextsButNoHintsAndAMissingSectionKeepsTheBuiltInOnes)
{
  // Keys carrying :h, :th or :s after the control name are not collected as texts, while a value
  // that merely contains :h= is.
  WriteUtf16(Languages() + "/German.lng", "[OptionsSQLFormatterIndentationFrame]\r\n"
                                          "SpinEditIndentLength=Einzugslänge\r\n"
                                          "SpinEditIndentLength:h=Hinweis Einzug\r\n"
                                          "CheckBoxUseTab:th=Texthinweis Tab\r\n"
                                          "CheckBoxUseTab:s=Kurz Tab\r\n"
                                          "CheckBoxUseTab=Tabulator nutzen mit :h=Zeichen\r\n"
                                          "CheckBoxRightPadColumnNames=<a href=\"x\">Verweis</a>\r\n"
                                          "[OptionsTidyFrame]\r\n"
                                          "CheckBoxTidyOn=Übersicht ein\r\n");
  SetLanguagesPath(Languages());
  const std::vector<TSearchItem> LItems = CollectOptionSearchItems(QStringLiteral("German"));
  struct TCase
  {
    const char* Query;
    QList<int> Pages;
    QStringList Texts;
  };
  // Each case lists the pages and texts expected in order. hinweis and kurz occur only in those
  // suffixed keys, verweis only inside a value's link markup, and the upper-case queries show that
  // matching folds case for umlauts too.
  const TCase LCases[] = {
      {"einzug", {70}, {"Einzugslänge"}},
      {"hinweis", {}, {}},
      {"kurz", {}, {}},
      {":h=", {70}, {"Tabulator nutzen mit :h=Zeichen"}},
      {"verweis", {}, {}},
      {"ÜBERSICHT", {72}, {"Übersicht ein"}},
      {"EINZUGSLÄNGE", {70}, {"Einzugslänge"}},
  };
  for (const TCase& LCase : LCases)
  {
    QList<int> LPages;
    QStringList LTexts;
    // The queries are UTF-8 literals and are decoded as such so the umlauts survive.
    for (const THit& LHit : Hits(LItems, QString::fromUtf8(LCase.Query)))
    {
      LPages.append(LHit.Index);
      LTexts.append(LHit.Text);
    }
    EXPECT_EQ(LPages, LCase.Pages) << LCase.Query;
    EXPECT_EQ(LTexts, LCase.Texts) << LCase.Query;
  }
  // A page the file has no section for still gives its built-in texts.
  const QList<THit> LIndentation = Hits(LItems, QStringLiteral("Indent length"));
  // Page 70 has a section, so its English caption for the indent length is replaced by
  // Einzugslänge and no longer matches.
  EXPECT_TRUE(LIndentation.isEmpty());
  const QList<THit> LCapitalization = Hits(LItems, QStringLiteral("Capitalization"));
  EXPECT_FALSE(LCapitalization.isEmpty());
  EXPECT_EQ(LCapitalization.first().Index, 68);

  // A language naming another folder collects nothing, and fails nowhere.
  for (const char* LLanguage : {"../German", "..\\German", "sub/German", "Ger\0man"})
    EXPECT_TRUE(CollectOptionSearchItems(QString::fromUtf8(LLanguage, LLanguage[3] ? -1 : 7)).empty()) << LLanguage;
}

TEST_F(OptionsSearchDialog, AClickOnAHitOpensItsPageAtItsControlAndEscOrATreeClickHideTheList)
{
  SetLanguagesPath(Languages());
  Run(
      [](TOptionsForm& AForm)
      {
        // right pad matches only CheckBoxRightPadColumnNames on page 70.
        TOptionsSearchForm* LSearch = Type(AForm, QStringLiteral("right pad"));
        ASSERT_NE(LSearch, nullptr);
        ASSERT_TRUE(LSearch->isVisible());
        // Above the search box, 3 pixels clear of it.
        const QPoint LEdit = AForm.EditSearch->mapTo(&AForm, QPoint(0, 0));
        EXPECT_EQ(LSearch->geometry().bottom() + 1 + 3, LEdit.y());
        ASSERT_EQ(LSearch->FilterList().size(), 1U);
        ClickHit(LSearch, 0);
        // The click switches to page 70, moves focus to the hit's control, titles the form with
        // the page path, clears the box and hides the popup.
        EXPECT_EQ(AForm.FrameIndex(), 70);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), "CheckBoxRightPadColumnNames");
        EXPECT_EQ(AForm.windowTitle(), "Options  >  SQL Formatter  >  Indentation");
        EXPECT_TRUE(AForm.EditSearch->text().isEmpty());
        EXPECT_FALSE(LSearch->isVisible());

        // Esc with the list shown hides it; the dialog stays.
        Type(AForm, QStringLiteral("tidy"));
        ASSERT_TRUE(LSearch->isVisible());
        QTest::keyClick(AForm.EditSearch, Qt::Key_Escape);
        EXPECT_FALSE(LSearch->isVisible());
        EXPECT_TRUE(AForm.isVisible());
        // A hit opens its page whether or not the tree has a node for it.
        Type(AForm, QStringLiteral("tidy"));
        ASSERT_TRUE(LSearch->isVisible());
        // Page 72 is the Tidy page, which the probe test below also reaches.
        EXPECT_EQ(LSearch->FilterList().front()->Index, 72);
        ClickHit(LSearch, 0);
        EXPECT_EQ(AForm.FrameIndex(), 72);

        // A press on the tree empties the box and the list goes.
        Type(AForm, QStringLiteral("formatter"));
        ASSERT_TRUE(LSearch->isVisible());
        QTreeView* LTree = AForm.VirtualDrawTreeOptions;
        // Row 0 of the tree is clicked; the box empties at once, and the popup hiding is waited
        // for.
        QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {},
                          LTree->visualRect(LTree->model()->index(0, 0)).center());
        EXPECT_TRUE(AForm.EditSearch->text().isEmpty());
        EXPECT_TRUE(QTest::qWaitFor([LSearch] { return !LSearch->isVisible(); }, 5000));
        EXPECT_TRUE(AForm.isVisible());
      });
}

TEST_F(OptionsSearchDialog, MoreHitsThanHalfTheDialogHighGiveAListHalfAsHighThatScrolls)
{
  Run(
      [](TOptionsForm& AForm)
      {
        // A single letter matches many items, enough for the popup to reach half the form height,
        // 300 of the 600 pixels Run sets, and to need scrolling.
        TOptionsSearchForm* LSearch = Type(AForm, QStringLiteral("e"));
        ASSERT_NE(LSearch, nullptr);
        ASSERT_TRUE(LSearch->isVisible());
        EXPECT_EQ(LSearch->height(), AForm.height() / 2);
        EXPECT_GT(LSearch->ListViewResults->verticalScrollBar()->maximum(), 0);
        // Few hits: the rows and a small margin, no scrolling.
        AForm.EditSearch->clear();
        // The same popup object is reused for the next query.
        TOptionsSearchForm* LFew = Type(AForm, QStringLiteral("expand boolean"));
        ASSERT_EQ(LFew, LSearch);
        EXPECT_LT(LSearch->height(), AForm.height() / 2);
        EXPECT_EQ(LSearch->ListViewResults->model()->rowCount(), 3);
        // The view lays its rows out on the next pass.
        EXPECT_TRUE(
            QTest::qWaitFor([LSearch] { return LSearch->ListViewResults->verticalScrollBar()->maximum() == 0; }, 5000));
      });
}

// The real window without the Tidy library: a text of the Tidy page's
// section still finds its page, and the hit switches to it.
TEST(OptionsSearchProbe, ATidyHitOpensItsPageWithoutTheTidyLibrary)
{
  // The probe's home is a temporary folder, with its own Languages folder holding the file written
  // below.
  QTemporaryDir LHome;
  WriteUtf16(LHome.filePath("Languages/English.lng"), "[OptionsTidyFrame]\r\n"
                                                      "CheckBoxTidyOn=Tidy zzfixture\r\n");
  const TProbeRun LRun =
      RunProbeProgram({"main-window", "--no-library", "tidy", "--languages", LHome.filePath("Languages"), "options",
                       "search:zzfixture", "hits", "hit:0", "focus", "cancel"},
                      LHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData() << LRun.Out.constData();
  const QStringList LLines = LRun.Lines();
  // The hits and focus steps each print one line.
  ASSERT_EQ(LLines.size(), 2) << LRun.Out.constData();
  const QJsonArray LHits = QJsonDocument::fromJson(LLines[0].toUtf8()).object().value("hits").toArray();
  ASSERT_EQ(LHits.size(), 1) << LLines[0].toStdString();
  EXPECT_EQ(LHits[0]["page"].toInt(), 72);
  const QJsonObject LFocus = QJsonDocument::fromJson(LLines[1].toUtf8()).object().value("focus").toObject();
  EXPECT_EQ(LFocus.value("page").toInt(), 72);
  // The empty search text shows that the hit cleared the box.
  EXPECT_EQ(LFocus.value("search").toString(), "");
}

} // namespace
} // namespace OptionsSearchTest
