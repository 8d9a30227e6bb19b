// Edit, Tidy of the main window over Debian's libtidy: the options each run
// takes, cleanup as one undo step, XML mode, a library that fails and the
// "Tidy" output tab of the analysis.

#include "MainFormHome.h"
#include "RaRuraru.IniPersist.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.Tidy.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "TestSupport.h"
#include "Tidy.h"
#include "Velloc.h"

#include <QAction>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace MainWindowTidyTest
{

// An HTML page from a Debian package; each test needing it skips when it is absent.
const QString CUsersAndGroups = QStringLiteral("/usr/share/doc/base-passwd/users-and-groups.html");

// The Boolean steps a run hands the library, by library name.
QMap<QString, QByteArray> BooleanSteps(const TTidy& ATidy)
{
  QMap<QString, QByteArray> LSteps;
  for (const TTidyOptionStep& LStep : ATidy.OptionSteps())
    if (LStep.Setter == TTidySetter::sBool)
      LSteps.insert(QString::fromLatin1(LStep.Name),
                    LStep.Value.isEmpty() ? QByteArray::number(LStep.Number) : LStep.Value);
  return LSteps;
}

// Calls NoIni on the shared options container before and after a test, so the values a test sets
// through the setters do not reach the tests after it.
class OptionsRestore
{
public:
  OptionsRestore() { OptionsContainer().NoIni(); }
  ~OptionsRestore() { OptionsContainer().NoIni(); }
};

// For every Tidy enumeration member holding True or False, except TidyAlwaysVisible, the value is
// flipped, the options are built and the value put back; compared with the defaults built once
// before the loop, exactly one Boolean step may differ.
TEST(MainWindowTidy, EveryBooleanOptionSetsOneMemberOfItsName)
{
  const OptionsRestore LRestore;
  TTidy LDefault;
  SetTidyOptions(LDefault, false);
  const QMap<QString, QByteArray> LBefore = BooleanSteps(LDefault);
  int32_t LOptions = 0;
  for (const TIniPersistMember& LMember : TOptionsContainer::IniPersistTable().Members())
  {
    const QString LName = LMember.Attribute.Name();
    if (!LName.startsWith(u"Tidy") || LMember.Kind != TTypeKind::tkEnumeration || LName == u"TidyAlwaysVisible")
      continue;
    // Get returns the value as text; enumerations with other values are skipped and not counted.
    const QString LWas = LMember.Get(&OptionsContainer());
    if (LWas != u"True" && LWas != u"False")
      continue;
    ++LOptions;
    LMember.Set(&OptionsContainer(), LWas == u"True" ? QStringLiteral("False") : QStringLiteral("True"));
    TTidy LTidy;
    SetTidyOptions(LTidy, false);
    // Restored before the comparison so the next member is measured against the defaults alone,
    // and a failed expectation leaves nothing flipped.
    LMember.Set(&OptionsContainer(), LWas);
    const QMap<QString, QByteArray> LAfter = BooleanSteps(LTidy);
    QStringList LChanged;
    // Only keys present after the change are walked, so a step that disappears is not counted.
    for (auto LIt = LAfter.cbegin(); LIt != LAfter.cend(); ++LIt)
      if (LBefore.value(LIt.key()) != LIt.value())
        LChanged << LIt.key();
    EXPECT_EQ(LChanged.size(), 1) << LName.toStdString() << ": " << LChanged.join(u',').toStdString();
  }
  // The members of the seven groups.
  EXPECT_EQ(LOptions, 8 + 3 + 6 + 7 + 14 + 13 + 7);
}

// Sets a mix of members whose library names differ from their option names, plus the scalars, and
// checks each lands in the matching part of the library options.
TEST(MainWindowTidy, MembersOfSpecialNamesAndTheScalarsFollowTheirOptions)
{
  const OptionsRestore LRestore;
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetTidyMakeClean(true);
  LOptions.SetTidyMetaMark(true);
  LOptions.SetTidyWrapAttibutes(true);
  LOptions.SetTidyAnchorAsName(false);
  LOptions.SetTidyReplaceColor(true);
  LOptions.SetTidyIndentSpaces(5);
  LOptions.SetTidyWrapLength(77);
  LOptions.SetTidyCSSPrefix(QStringLiteral("k"));
  LOptions.SetTidyAccessibilityCheck(2);
  TTidy LTidy;
  SetTidyOptions(LTidy, false);
  EXPECT_TRUE(LTidy.Cleanup().Options().Contains(TTidyCleanupOption::coMakeClean));
  EXPECT_TRUE(LTidy.PrettyPrint().Options().Contains(TTidyPrettyPrintOption::ppTidyMetaMark));
  EXPECT_TRUE(LTidy.PrettyPrint().Options().Contains(TTidyPrettyPrintOption::ppWrapAttibutes));
  EXPECT_FALSE(LTidy.Repair().Options().Contains(TTidyRepairOption::roAnchorAsName));
  EXPECT_TRUE(LTidy.Transformation().Options().Contains(TTidyTransformationOption::toReplaceColor));
  EXPECT_EQ(LTidy.PrettyPrint().IndentSpaces(), 5);
  EXPECT_EQ(LTidy.PrettyPrint().WrapLength(), 77);
  EXPECT_EQ(LTidy.Repair().CSSPrefix(), QByteArray("k"));
  // Option 2 maps to priority level 2.
  EXPECT_EQ(LTidy.Diagnostics().AccessibilityCheck(), TTidyAccessibilityCheck::acPriorityLevel2);
  // The page's "No" (the default) is no for both, not the member of that place.
  EXPECT_EQ(LTidy.Repair().UppercaseAttributes(), TTidyUppercaseAttributes::uaNo);
  EXPECT_EQ(LTidy.Repair().CustomTags(), TTidyCustomTags::ctNo);
  EXPECT_EQ(LTidy.PrettyPrint().Indent(), TTidyBoolean::tbYes);
}

// HTML output only without XML mode, XHTML output in neither case, XML input and output only with
// it.
TEST(MainWindowTidy, XMLModeSetsTheInAndOutMembers)
{
  const OptionsRestore LRestore;
  using enum TTidyDocumentInAndOutOption;
  for (const bool LXML : {false, true})
  {
    TTidy LTidy;
    SetTidyOptions(LTidy, LXML);
    const TTidyDocumentInAndOutOptions LSet = LTidy.DocumentInAndOut().Options();
    EXPECT_EQ(LSet.Contains(dioOutputHTML), !LXML);
    EXPECT_FALSE(LSet.Contains(dioOutputXHTML));
    EXPECT_EQ(LSet.Contains(dioInputXML), LXML);
    EXPECT_EQ(LSet.Contains(dioOutputXML), LXML);
  }
}

// SetUp skips when the page is absent; TearDown still runs then, and both of its steps are
// harmless with no form.
class MainWindowTidyWindow : public ::testing::Test
{
protected:
  void SetUp() override
  {
    if (!QFile::exists(CUsersAndGroups))
      GTEST_SKIP() << "no " << CUsersAndGroups.toStdString();
    FHome.StartWithSettings("[Options]\r\n");
    FForm = std::make_unique<TMainForm>(QStringList{"-mi"});
    FForm->show();
  }
  void TearDown() override
  {
    // An empty name is put back before the form goes, so a test that named a missing library does
    // not leave later tests without Tidy.
    SetMainTidyLibraryName(QString());
    FForm.reset();
  }

  // Opens AFile in the active editor and returns its text control, which may be null; callers
  // assert on it.
  TVelloc* Open(const QString& AFile)
  {
    FForm->ActiveEditor()->Open(AFile);
    return FForm->ActiveEditor()->GetActiveEditor();
  }
  // A failed ASSERT here only returns from this helper, so the test goes on and fails at its next
  // checks.
  void Trigger(const char* AName)
  {
    QAction* LAction = FForm->FindAction(QString::fromLatin1(AName));
    ASSERT_NE(LAction, nullptr) << AName;
    EXPECT_TRUE(LAction->isVisible()) << AName;
    LAction->trigger();
  }
  // Counts output tabs whose caption, with surrounding spaces removed, is "Tidy".
  int32_t TidyTabs() const
  {
    int32_t LCount = 0;
    for (int32_t LIndex = 0; LIndex < FForm->Output()->OutputTabCount(); ++LIndex)
      LCount += FForm->Output()->OutputTab(LIndex)->Caption().trimmed() == u"Tidy";
    return LCount;
  }
  // The text of the first "Tidy" tab, or an empty string when there is none.
  QString TidyText() const
  {
    for (int32_t LIndex = 0; LIndex < FForm->Output()->OutputTabCount(); ++LIndex)
      if (FForm->Output()->OutputTab(LIndex)->Caption().trimmed() == u"Tidy")
        return FForm->Output()->OutputTab(LIndex)->Velloc()->Text();
    return QString();
  }

  // Declared before FForm so it is destroyed after the form.
  TMainFormHome FHome;
  std::unique_ptr<TMainForm> FForm;
};

TEST_F(MainWindowTidyWindow, ACleanedPageComesBackWholeWithOneUndo)
{
  QFile LSource(CUsersAndGroups);
  ASSERT_TRUE(LSource.open(QIODevice::ReadOnly));
  TVelloc* LText = Open(FHome.File(QStringLiteral("users-and-groups.html"), LSource.readAll()));
  ASSERT_NE(LText, nullptr);
  const QString LOriginal = LText->Text();
  // The caret is kept to check that the undo also restores the position.
  const TVellocTextPosition LCaret = LText->TextPosition();
  Trigger("ActionEditTidyRun");
  EXPECT_NE(LText->Text(), LOriginal);
  EXPECT_TRUE(LText->Text().contains(QStringLiteral("<html")));
  // The document's line breaks, not the library's own.
  EXPECT_FALSE(LText->Text().contains(u'\r'));
  EXPECT_TRUE(LText->Modified());
  // One undo through the form brings back both the original text and caret, so the cleanup is one
  // undo step.
  FForm->ProcessCommand(TEditorCommand::ecUndo);
  EXPECT_EQ(LText->Text(), LOriginal);
  EXPECT_EQ(LText->TextPosition(), LCaret);
}

TEST_F(MainWindowTidyWindow, AnSVGDocumentRunsInXMLModeAndKeepsItsRoot)
{
  TVelloc* LText = Open(FHome.File(QStringLiteral("picture.svg"),
                                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4\" height=\"4\">"
                                   "<rect width=\"4\" height=\"4\"/></svg>\n"));
  ASSERT_NE(LText, nullptr);
  // Checked before the run so a failure here points at how the file was opened rather than at
  // Tidy.
  ASSERT_EQ(LText->Tag(), 7);
  Trigger("ActionEditTidyRun");
  const QString LCleaned = LText->Text().trimmed();
  // An HTML run would wrap it in <html> and <body>.
  EXPECT_TRUE(LCleaned.startsWith(QStringLiteral("<svg"))) << LCleaned.toStdString();
  EXPECT_FALSE(LCleaned.contains(QStringLiteral("<body"))) << LCleaned.toStdString();
  EXPECT_TRUE(LCleaned.contains(QStringLiteral("<rect"))) << LCleaned.toStdString();
}

TEST_F(MainWindowTidyWindow, ALibraryThatFailsShowsTheErrorAndLeavesTheDocumentAlone)
{
  // Two lines with trailing spaces and a tab, which a cleanup would change.
  TVelloc* LText = Open(FHome.File(QStringLiteral("page.html"), "<p>one   \n<p>two\t\n"));
  ASSERT_NE(LText, nullptr);
  // The caret is moved off the start so an unchanged position means something.
  LText->SetTextPosition(TVellocTextPosition{2, 1});
  const QString LOriginal = LText->Text();
  const TVellocTextPosition LCaret = LText->TextPosition();
  // A library name that cannot be loaded, so the run fails at loading.
  SetMainTidyLibraryName(QStringLiteral("libtidy-none.so.0"));
  // Created before the trigger so it catches the error dialog.
  TMessageDialogAnswerer LAnswers;
  Trigger("ActionEditTidyRun");
  ASSERT_EQ(LAnswers.Questions().size(), 1);
  EXPECT_EQ(LAnswers.Questions().first().Message, QStringLiteral("Failed to load Tidy DLL."));
  EXPECT_EQ(LText->Text(), LOriginal);
  EXPECT_EQ(LText->TextPosition(), LCaret);
  EXPECT_FALSE(LText->Modified());
  // No undo step either: the failed run did not touch the text at all.
  EXPECT_FALSE(LText->CanUndo());
  EXPECT_EQ(TidyTabs(), 0);
}

TEST_F(MainWindowTidyWindow, AnalysisListsTheWarningsInTheTidyTabAndACleanPageAddsNone)
{
  // A complete page the analysis has nothing to warn about.
  TVelloc* LText = Open(FHome.File(QStringLiteral("clean.html"), "<!DOCTYPE html>\n<html>\n<head>\n<title>t</title>\n"
                                                                 "</head>\n<body>\n<p>a</p>\n</body>\n</html>\n"));
  ASSERT_NE(LText, nullptr);
  const QString LClean = LText->Text();
  Trigger("ActionEditTidyAnalyze");
  // The text of any Tidy tab is printed to show what it reported.
  EXPECT_EQ(TidyTabs(), 0) << TidyText().toStdString();
  EXPECT_EQ(LText->Text(), LClean);

  // The same form opens the broken page, so the count below is for this analysis only.
  LText = Open(FHome.File(QStringLiteral("broken.html"), "<p>a<b>b</p>"));
  ASSERT_NE(LText, nullptr);
  Trigger("ActionEditTidyAnalyze");
  ASSERT_EQ(TidyTabs(), 1);
  EXPECT_TRUE(TidyText().contains(QStringLiteral("Warning"))) << TidyText().toStdString();
  EXPECT_TRUE(FForm->PageControlOutput()->isVisible());
  // Analysis leaves the text as it is.
  EXPECT_EQ(LText->Text(), QStringLiteral("<p>a<b>b</p>"));
}

// The real window through the probe: Edit, Tidy, Run and an undo; without the
// library neither Run nor Analyze shows.
TEST(MainWindowTidy, TheProbesWindowCleansUndoesAndHidesTidyWithoutTheLibrary)
{
  if (!QFile::exists(CUsersAndGroups))
    GTEST_SKIP() << "no " << CUsersAndGroups.toStdString();
  QTemporaryDir LHome;
  ASSERT_TRUE(LHome.isValid());
  ASSERT_TRUE(QFile::copy(CUsersAndGroups, LHome.filePath("page.html")));
  TProbeOptions LOptions;
  LOptions.Home = LHome.path();
  LOptions.WorkingDirectory = LHome.path();
  // Two minutes, longer than the default, for a run that starts a window and cleans a whole page.
  LOptions.TimeoutMilliseconds = 120000;
  const auto LStates = [](const TProbeRun& ARun)
  {
    QList<QJsonObject> LResult;
    for (const QString& LLine : ARun.Lines())
      if (LLine.startsWith(u'{'))
        LResult.append(QJsonDocument::fromJson(LLine.toUtf8()).object());
    return LResult;
  };
  TProbeRun LRun = RunProbeProgram({"main-window", "--arg", "-mi", "open:page.html", "state",
                                    "action:ActionEditTidyRun", "state", "rc:Undo", "state"},
                                   LOptions);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  QList<QJsonObject> LFound = LStates(LRun);
  ASSERT_EQ(LFound.size(), 3) << LRun.Out.left(2000).constData();
  // The first tab's text of the first column in state AIndex; the chained operator[] yields an
  // empty string when any level is missing.
  const auto LText = [&LFound](int AIndex) {
    return LFound[AIndex][QStringLiteral("columns")][0][QStringLiteral("tabs")][0][QStringLiteral("text")].toString();
  };
  EXPECT_TRUE(LText(0).contains(QStringLiteral("Users and groups"), Qt::CaseInsensitive));
  EXPECT_TRUE(LText(1).contains(QStringLiteral("<html"))) << LText(1).left(200).toStdString();
  EXPECT_NE(LText(1), LText(0));
  // The undo brings back exactly the text as opened.
  EXPECT_EQ(LText(2), LText(0));

  // The second run reuses the home, so page.html is still there.
  LRun = RunProbeProgram({"main-window", "--no-library", "tidy", "--arg", "-mi", "open:page.html", "state"}, LOptions);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  LFound = LStates(LRun);
  ASSERT_EQ(LFound.size(), 1);
  // The state's action entries, keyed by action name.
  const QJsonObject LActions = LFound[0][QStringLiteral("actions")].toObject();
  for (const char* LName : {"ActionEditTidy", "ActionEditTidyRun", "ActionEditTidyAnalyze"})
    EXPECT_FALSE(LActions[QLatin1String(LName)][QStringLiteral("visible")].toBool()) << LName;
}

} // namespace MainWindowTidyTest
