// The translate window and the in-place translation against a server of the
// test's own on this machine, driven with real keys.

#include "../RaRuraru/TranslateTestServer.h"
#include "Action.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Translate.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.h"

#include <QApplication>
#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace TranslateFormTest
{

using TranslateTestServer::TTranslateServer;

// Each test gets a fresh temporary folder for the ini file and a saved copy of AppParams, so
// settings written by one test do not carry into the next.
class TranslateForm_ : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FFolder.isValid());
    OptionsContainer().NoIni();
    FSaved = AppParams;
    AppParams.IniPath = FFolder.path();
    AppParams.UseIni = false;
  }
  // The form is deleted before AppParams are restored, while the test's settings are still in
  // place. The delete is skipped when TranslateFormIfAny returns null.
  void TearDown() override
  {
    if (TTranslateForm* LForm = TranslateFormIfAny())
      delete LForm;
    AppParams = FSaved;
    OptionsContainer().NoIni();
  }
  // The callback records each left/right index pair the form reports, so tests can see when both
  // language choices are known. Waiting for exposure lets later key clicks reach a shown window. A
  // second call returns the same form, as the first test checks.
  TTranslateForm* OpenForm()
  {
    TTranslateForm* LForm = TranslateForm(nullptr,
                                          [this](int32_t ALeft, int32_t ARight) {
                                            Reports.append({ALeft, ARight});
                                          });
    LForm->Open();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(LForm));
    return LForm;
  }
  // Picks item AIndex of a language box with the keyboard.
  static void Pick(QComboBox* ABox, int32_t AIndex)
  {
    // Home moves to item 0, then one Down is sent per step. For AIndex 26 that is Home plus 26
    // Downs, and the assert checks that the box really landed there.
    ABox->setFocus();
    QTest::keyClick(ABox, Qt::Key_Home);
    for (int32_t LStep = 0; LStep < AIndex; ++LStep)
      QTest::keyClick(ABox, Qt::Key_Down);
    ASSERT_EQ(ABox->currentIndex(), AIndex);
  }
  // Holds the ini file, because SetUp points AppParams.IniPath at this folder.
  QTemporaryDir FFolder;
  TAppParams FSaved;
  // Pairs passed to the form's callback, in the order they arrived.
  QList<QPair<int32_t, int32_t>> Reports;
};

// Indexes into the language boxes; the first test checks that these items read English and German.
constexpr int32_t CEnglish = 26;
constexpr int32_t CGerman = 36;

// Both boxes hold the same 134 names in LanguageDataModule's order and start with no choice. Both
// translate commands stay disabled until each box has a choice.
TEST_F(TranslateForm_, BoxesListEveryLanguageOnceAndTranslatingWaitsForBothChoices)
{
  TTranslateForm* LForm = OpenForm();
  ASSERT_EQ(LForm->ComboBoxLanguageLeft->count(), 134);
  for (int32_t LIndex = 0; LIndex < 134; ++LIndex)
  {
    EXPECT_EQ(LForm->ComboBoxLanguageLeft->itemText(LIndex), LanguageDataModule().GetGoogleLanguageNameByIndex(LIndex));
    EXPECT_EQ(LForm->ComboBoxLanguageRight->itemText(LIndex), LForm->ComboBoxLanguageLeft->itemText(LIndex));
  }
  EXPECT_EQ(LForm->ComboBoxLanguageLeft->itemText(CEnglish), QStringLiteral("English"));
  EXPECT_EQ(LForm->ComboBoxLanguageLeft->itemText(CGerman), QStringLiteral("German"));
  EXPECT_EQ(LForm->ComboBoxLanguageLeft->currentIndex(), -1);
  EXPECT_FALSE(LForm->ActionTranslateLeftToRight->isEnabled());
  EXPECT_FALSE(LForm->ButtonTranslateRightToLeft->isEnabled());

  // Enter in a box moves on to the editor under it.
  Pick(LForm->ComboBoxLanguageLeft, CEnglish);
  QTest::keyClick(LForm->ComboBoxLanguageLeft, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), LForm->VellocLeft);
  EXPECT_EQ(LForm->GetFocusedEditor(), LForm->VellocLeft);
  EXPECT_FALSE(LForm->ActionTranslateLeftToRight->isEnabled());
  // Reports is cleared so only the right box's change is counted. Down from index -1 picks item 0,
  // which gives the pair (26, 0).
  Reports.clear();
  LForm->ComboBoxLanguageRight->setFocus();
  QTest::keyClick(LForm->ComboBoxLanguageRight, Qt::Key_Down);
  ASSERT_EQ(Reports.size(), 1);
  EXPECT_EQ(Reports[0], (QPair<int32_t, int32_t>{CEnglish, 0}));
  EXPECT_TRUE(LForm->ActionTranslateLeftToRight->isEnabled());
  EXPECT_TRUE(LForm->ButtonTranslateRightToLeft->isEnabled());
  // Key_Enter moves focus just as Key_Return did on the left box.
  QTest::keyClick(LForm->ComboBoxLanguageRight, Qt::Key_Enter);
  EXPECT_EQ(QApplication::focusWidget(), LForm->VellocRight);

  // A second command refills the boxes, not adds to them.
  TTranslateForm* LAgain = OpenForm();
  EXPECT_EQ(LAgain, LForm);
  EXPECT_EQ(LForm->ComboBoxLanguageLeft->count(), 134);
  EXPECT_EQ(LForm->ComboBoxLanguageRight->count(), 134);
}

// Uses the local server. The click returns with the answer already in the target pane and the form
// no longer busy.
TEST_F(TranslateForm_, TranslatingPutsTheAnswerInTheOtherPaneBothWays)
{
  TTranslateServer LServer;
  TTranslateForm* LForm = OpenForm();
  Pick(LForm->ComboBoxLanguageLeft, CEnglish);
  Pick(LForm->ComboBoxLanguageRight, CGerman);
  LForm->VellocLeft->setFocus();
  QTest::keyClicks(LForm->VellocLeft, QStringLiteral("Hello"));
  QTest::mouseClick(LForm->ButtonTranslateLeftToRight, Qt::LeftButton);
  EXPECT_EQ(LForm->VellocRight->Text(), QStringLiteral("Hallo"));
  ASSERT_EQ(LServer.Requests.size(), 1);
  // The recorded request line is split on spaces, so field 1 is the path with its query, and the
  // part after '?' holds sl, tl and q. For a line such as "GET /x?sl=en&tl=de&q=Hello HTTP/1.1"
  // this yields sl=en, tl=de and q=Hello.
  const QUrlQuery LQuery(LServer.Requests[0].section(u' ', 1, 1).section(u'?', 1));
  EXPECT_EQ(LQuery.queryItemValue(QStringLiteral("sl")), QStringLiteral("en"));
  EXPECT_EQ(LQuery.queryItemValue(QStringLiteral("tl")), QStringLiteral("de"));
  EXPECT_EQ(LQuery.queryItemValue(QStringLiteral("q")), QStringLiteral("Hello"));
  EXPECT_FALSE(LForm->Busy());
  EXPECT_TRUE(LForm->ActionTranslateLeftToRight->isEnabled());

  // The new body makes the server answer "Good day". The reverse direction sends the right pane's
  // "Hallo" with German as the source. value(1) gives an empty string instead of failing if no
  // second request arrived.
  LServer.Body = R"({"sentences":[{"trans":"Good day","orig":"Guten Tag"}]})";
  LForm->ActionTranslateRightToLeft->trigger();
  EXPECT_EQ(LForm->VellocLeft->Text(), QStringLiteral("Good day"));
  const QUrlQuery LBack(LServer.Requests.value(1).section(u' ', 1, 1).section(u'?', 1));
  EXPECT_EQ(LBack.queryItemValue(QStringLiteral("sl")), QStringLiteral("de"));
  EXPECT_EQ(LBack.queryItemValue(QStringLiteral("q")), QStringLiteral("Hallo"));
}

// Each failure kind, from an HTTP error status to a body without sentences to no answer at all,
// must leave the target text alone. It must also show exactly one error dialog and leave the
// action enabled again.
TEST_F(TranslateForm_, AFailedRequestKeepsTheTargetTextAndSaysWhyOnce)
{
  struct TRow
  {
    const char* Name;
    int Status;
    QByteArray Body;
    bool Silent;
  };
  const TRow CRows[] = {
      {"rate limit", 429, "{}", false},   {"server error", 500, "oops", false},
      {"not JSON", 200, "<html>", false}, {"no sentences", 200, R"({"src":"en"})", false},
      {"no answer", 200, "", true},
  };
  TTranslateServer LServer;
  // A short timeout keeps the no-answer row from stalling the test.
  SetTranslateTimeoutMilliseconds(300);
  TTranslateForm* LForm = OpenForm();
  Pick(LForm->ComboBoxLanguageLeft, CEnglish);
  Pick(LForm->ComboBoxLanguageRight, CGerman);
  LForm->VellocLeft->SetText(QStringLiteral("Hello"));
  for (const TRow& LRow : CRows)
  {
    SCOPED_TRACE(LRow.Name);
    LServer.Status = LRow.Status;
    LServer.Body = LRow.Body;
    LServer.Silent = LRow.Silent;
    // The target is reset for each row, so an unchanged target proves the failure did not write
    // into it.
    LForm->VellocRight->SetText(QStringLiteral("old text"));
    // The answerer is created per row, so Questions() counts only this row's dialogs.
    TMessageDialogAnswerer LAnswerer;
    LForm->ActionTranslateLeftToRight->trigger();
    EXPECT_EQ(LForm->VellocRight->Text(), QStringLiteral("old text"));
    ASSERT_EQ(LAnswerer.Questions().size(), 1);
    EXPECT_FALSE(LAnswerer.Questions()[0].Message.isEmpty());
    EXPECT_EQ(LAnswerer.Questions()[0].DialogType, TMsgDlgType::mtError);
    EXPECT_TRUE(LForm->ActionTranslateLeftToRight->isEnabled());
  }
  // An empty source asks nothing and empties the target.
  const qsizetype LSent = LServer.Requests.size();
  LForm->VellocLeft->SetText(QString());
  LForm->ActionTranslateLeftToRight->trigger();
  EXPECT_EQ(LServer.Requests.size(), LSent);
  EXPECT_EQ(LForm->VellocRight->Text(), QString());
}

TEST_F(TranslateForm_, ClosingWritesSizePositionAndLanguagesWhichTheNextWindowRestores)
{
  // With UseIni on, closing the window writes its size, position and both indexes to the ini in
  // the temporary folder, and the next window reads them back.
  AppParams.UseIni = true;
  TTranslateForm* LForm = OpenForm();
  Pick(LForm->ComboBoxLanguageLeft, 3);
  Pick(LForm->ComboBoxLanguageRight, 5);
  LForm->resize(700, 300);
  QPointer<TTranslateForm> LWatch(LForm);
  // Closing schedules the form's deletion. Delivering DeferredDelete events runs it, and the null
  // QPointer shows the form was destroyed.
  LForm->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LWatch.isNull());
  {
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    EXPECT_EQ(LIni.ReadInteger(QStringLiteral("TranslateSize"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(LIni.ReadInteger(QStringLiteral("TranslateSize"), QStringLiteral("Height"), 0), 300);
    // -9 is only a sentinel default, so any written Left value other than -9 passes.
    EXPECT_NE(LIni.ReadInteger(QStringLiteral("TranslatePosition"), QStringLiteral("Left"), -9), -9);
    EXPECT_EQ(LIni.ReadInteger(QStringLiteral("Translate"), QStringLiteral("LeftIndex"), -9), 3);
    EXPECT_EQ(LIni.ReadInteger(QStringLiteral("Translate"), QStringLiteral("RightIndex"), -9), 5);
  }
  TTranslateForm* LNext = OpenForm();
  EXPECT_EQ(LNext->width(), 700);
  EXPECT_EQ(LNext->ComboBoxLanguageLeft->currentIndex(), 3);
  EXPECT_EQ(LNext->ComboBoxLanguageRight->currentIndex(), 5);
  // Both stored indexes are restored, so translating is enabled at once.
  EXPECT_TRUE(LNext->ActionTranslateLeftToRight->isEnabled());
  // A stored index off the list is no choice.
  {
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    // 500 is past the 134 items. On reopening, the left box therefore has no choice and
    // translating is disabled again.
    LIni.WriteInteger(QStringLiteral("Translate"), QStringLiteral("LeftIndex"), 500);
    LIni.UpdateFile();
  }
  LNext->Open();
  EXPECT_EQ(LNext->ComboBoxLanguageLeft->currentIndex(), -1);
  EXPECT_FALSE(LNext->ActionTranslateLeftToRight->isEnabled());
}

// TranslateSelection works on a bare editor with no window.
TEST_F(TranslateForm_, InPlaceTranslationReplacesTheSelectionAsOneUndoStepAndKeepsTheTextOnFailure)
{
  TTranslateServer LServer;
  SetTranslateTimeoutMilliseconds(300);
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("say Hello now"));
  // The caret and the selection end are at {10,0} and the start is at {5,0}; the assert confirms
  // this selects "Hello" in "say Hello now". After translation a single DoUndo restores the whole
  // original text, so the replacement is one undo step.
  LEditor.SetTextPositionAndSelection(TVellocTextPosition{10, 0}, TVellocTextPosition{5, 0},
                                      TVellocTextPosition{10, 0});
  ASSERT_EQ(LEditor.SelectedText(), QStringLiteral("Hello"));
  EXPECT_TRUE(TranslateSelection(&LEditor, CEnglish, CGerman));
  EXPECT_EQ(LEditor.Text(), QStringLiteral("say Hallo now"));
  LEditor.DoUndo();
  EXPECT_EQ(LEditor.Text(), QStringLiteral("say Hello now"));

  // Without a selection the whole text.
  LEditor.SetText(QStringLiteral("Hello"));
  EXPECT_TRUE(TranslateSelection(&LEditor, CEnglish, CGerman));
  EXPECT_EQ(LEditor.Text(), QStringLiteral("Hallo"));

  // A 429 status makes it return false, leave the text unchanged and show one message.
  LServer.Status = 429;
  LEditor.SetText(QStringLiteral("Hello"));
  TMessageDialogAnswerer LAnswerer;
  EXPECT_FALSE(TranslateSelection(&LEditor, CEnglish, CGerman));
  EXPECT_EQ(LEditor.Text(), QStringLiteral("Hello"));
  EXPECT_EQ(LAnswerer.Questions().size(), 1);
}

} // namespace TranslateFormTest

namespace TranslateFormProbeTest
{

using TranslateTestServer::TTranslateServer;

// The probe run while this process's event loop keeps the server answering.
QStringList RunServed(const QStringList& AArguments, int& AExitCode)
{
  // QTest::qWaitFor spins this process's event loop while polling, which lets the in-process
  // server answer. A blocking waitForFinished would leave the probe's requests unserved. A probe
  // still running after 60 seconds is killed.
  QProcess LProbe;
  LProbe.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
  LProbe.start(ProbePath(), AArguments);
  EXPECT_TRUE(LProbe.waitForStarted());
  EXPECT_TRUE(QTest::qWaitFor([&LProbe] { return LProbe.state() == QProcess::NotRunning; }, 60000));
  if (LProbe.state() != QProcess::NotRunning)
  {
    LProbe.kill();
    LProbe.waitForFinished();
  }
  // A crash or kill gives -1 instead of whatever exitCode holds.
  AExitCode = LProbe.exitStatus() == QProcess::NormalExit ? LProbe.exitCode() : -1;
  EXPECT_EQ(AExitCode, 0) << LProbe.readAllStandardError().toStdString();
  // Output is split into lines, dropping empty ones.
  return QString::fromUtf8(LProbe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

QJsonObject Controls(const QString& ALine)
{
  // A line that is not JSON gives an empty object, so every lookup on it reads as missing.
  return QJsonDocument::fromJson(ALine.toUtf8()).object()[QStringLiteral("controls")].toObject();
}

// Four dumps are expected: the initial state, after Return on the left box, after choosing
// English, and after choosing German, typing and translating. A "languages" line appears per
// reported change, with -1 for a box still unchosen: "26 -1" after English, then "26 36" after
// German.
TEST(TranslateFormProbe, ScriptedWindowReportsBothIndexesAndTranslatesFromTheServer)
{
  TTranslateServer LServer;
  const QString LBase = TranslateServiceBase().toString();
  int LExit = -1;
  const QStringList LLines =
      RunServed({"dialog-run", "TranslateForm", "--url", LBase, "dump", "keys:ComboBoxLanguageLeft=Return", "dump",
                 "select:ComboBoxLanguageLeft=English", "dump", "select:ComboBoxLanguageRight=German",
                 "type:VellocLeft=Hello", "action:ActionTranslateLeftToRight", "dump"},
                LExit);
  ASSERT_EQ(LExit, 0);
  const QStringList LDumps = LLines.filter(QRegularExpression(QStringLiteral("^\\{")));
  ASSERT_EQ(LDumps.size(), 4) << LLines.join(u'\n').toStdString();
  EXPECT_EQ(LLines.filter(QStringLiteral("languages ")),
            (QStringList{QStringLiteral("languages 26 -1"), QStringLiteral("languages 26 36")}));
  const QJsonObject LFirst = Controls(LDumps[0]);
  QStringList LNames;
  for (const QJsonValue& LItem : LFirst[QStringLiteral("ComboBoxLanguageLeft")][QStringLiteral("items")].toArray())
    LNames.append(LItem.toString());
  ASSERT_EQ(LNames.size(), 134);
  for (int32_t LIndex = 0; LIndex < 134; ++LIndex)
    EXPECT_EQ(LNames[LIndex], LanguageDataModule().GetGoogleLanguageNameByIndex(LIndex));
  EXPECT_EQ(LFirst[QStringLiteral("ComboBoxLanguageRight")][QStringLiteral("count")].toInt(), 134);
  EXPECT_FALSE(LFirst[QStringLiteral("TranslateLeftToRight")][QStringLiteral("enabled")].toBool());
  EXPECT_FALSE(LFirst[QStringLiteral("TranslateRightToLeft")][QStringLiteral("enabled")].toBool());
  EXPECT_EQ(QJsonDocument::fromJson(LDumps[1].toUtf8()).object()[QStringLiteral("focus")].toString(),
            QStringLiteral("VellocLeft"));
  EXPECT_FALSE(Controls(LDumps[2])[QStringLiteral("TranslateLeftToRight")][QStringLiteral("enabled")].toBool());
  const QJsonObject LLast = Controls(LDumps[3]);
  EXPECT_TRUE(LLast[QStringLiteral("TranslateRightToLeft")][QStringLiteral("enabled")].toBool());
  EXPECT_EQ(LLast[QStringLiteral("VellocRight")][QStringLiteral("text")].toString(), QStringLiteral("Hallo"));
  EXPECT_EQ(LServer.Requests.size(), 1);
}

// The server answers 429. The output must hold one line starting "error ", and the final line, the
// dump, must show the right pane still holding "old text".
TEST(TranslateFormProbe, AFailedRequestInTheWindowKeepsTheOldTextWithOneMessage)
{
  TTranslateServer LServer;
  LServer.Status = 429;
  int LExit = -1;
  const QStringList LLines =
      RunServed({"dialog-run", "TranslateForm", "--url", TranslateServiceBase().toString(),
                 "select:ComboBoxLanguageLeft=English", "select:ComboBoxLanguageRight=German",
                 "type:VellocRight=old text", "type:VellocLeft=Hello", "action:ActionTranslateLeftToRight", "dump"},
                LExit);
  ASSERT_EQ(LExit, 0);
  EXPECT_EQ(LLines.filter(QRegularExpression(QStringLiteral("^error "))).size(), 1) << LLines.join(u'\n').toStdString();
  ASSERT_FALSE(LLines.isEmpty());
  EXPECT_EQ(Controls(LLines.last())[QStringLiteral("VellocRight")][QStringLiteral("text")].toString(),
            QStringLiteral("old text"));
}

} // namespace TranslateFormProbeTest
