// Macros and speech of the document tabs, as "probe tabs" drives them; the
// speech on the test engine of tests/plugins, which writes down its calls.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace EditorMacroTest
{

// Returns the "macro" object of one reported state. If the key is missing, toObject gives an empty
// object, so the field reads below then see "" and 0 rather than failing.
QJsonObject Macro(const QJsonObject& AState)
{
  return AState[QStringLiteral("macro")].toObject();
}

class EditorMacroFixture : public ::testing::Test
{
protected:
  // Every other member reads or writes inside this temporary folder, so a test stops here if the
  // folder could not be made.
  void SetUp() override { ASSERT_TRUE(FHome.isValid()); }
  QString Path(const QString& AName) const { return FHome.filePath(AName); }
  // Writes raw bytes under the temporary folder and creates the parent folders first, so nested
  // names such as "ini/scrivora.ini" work.
  void Write(const QString& AName, const QByteArray& ABytes) const
  {
    QDir().mkpath(QFileInfo(Path(AName)).absolutePath());
    QFile LFile(Path(AName));
    // A failed ASSERT in a void helper returns only from this helper, and the test itself goes on.
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(ABytes);
  }
  // The temporary folder is both home and working directory, so relative step arguments such as
  // "open:a.txt" or "--ini ini" resolve inside it. AEnvironment adds variables to the probe's
  // process.
  TTabsRun Run(const QStringList& AArguments, const QList<QPair<QString, QString>>& AEnvironment = {}) const
  {
    TProbeOptions LOptions;
    LOptions.Home = FHome.path();
    LOptions.WorkingDirectory = FHome.path();
    LOptions.TimeoutMilliseconds = 120000;
    LOptions.Environment = AEnvironment;
    return RunProbeTabs(AArguments, LOptions);
  }

  // Auto-removed with the fixture, so each test starts from an empty home.
  QTemporaryDir FHome;
};

using EditorMacro = EditorMacroFixture;

TEST_F(EditorMacro, RecordAsksOnlyOverAMacroAndPausesAndResumesWhileRecording)
{
  Write("a.txt", "abc\ndef\n");
  // Traced, the six states are: the first record over no macro starts recording with 0 events. A
  // record while recording pauses after the two typed characters, and another resumes. Stop stops.
  // A record over the stopped macro asks and gets "no", so nothing changes. After the second stop,
  // the next record asks, gets "yes" and starts over with 0 events.
  const TTabsRun LRun =
      Run({"--answers", "no,yes", "open:a.txt", "cmd:RecordMacro", "state", "cmd:InsertChar:x", "cmd:InsertChar:y",
           "cmd:RecordMacro", "state", "cmd:RecordMacro", "state", "cmd:StopMacro", "state", "cmd:RecordMacro", "state",
           "cmd:StopMacro", "cmd:RecordMacro", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 6);
  struct TExpected
  {
    const char* State;
    int Events;
    int ImageIndex;
  };
  // Each row gives the macro state, the event count and the image index expected in the state of
  // the same position. 89 goes with recording and 88 with paused or stopped.
  const TExpected CExpected[] = {{"recording", 0, 89}, {"paused", 2, 88},  {"recording", 2, 89},
                                 {"stopped", 2, 88},   {"stopped", 2, 88}, {"recording", 0, 89}};
  // The index is streamed into each expectation, so a failure names the row it belongs to.
  for (size_t i = 0; i < std::size(CExpected); ++i)
  {
    const QJsonObject LMacro = Macro(LRun.States[int(i)]);
    EXPECT_EQ(LMacro[QStringLiteral("state")].toString(), QLatin1String(CExpected[i].State)) << i;
    EXPECT_EQ(LMacro[QStringLiteral("events")].toInt(), CExpected[i].Events) << i;
    EXPECT_EQ(LMacro[QStringLiteral("imageIndex")].toInt(), CExpected[i].ImageIndex) << i;
  }
  // Only the two records over a stopped macro asked; the first did not.
  EXPECT_EQ(LRun.Asked.size(), 2);
}

TEST_F(EditorMacro, SavedNamesLeadTheReopenListOnceAndTheOldestGoesPastTheMaximum)
{
  Write("a.txt", "abc\n");
  Write("ini/scrivora.ini", "[Options]\nMacroReopenMaxFileCount=3\n");
  // MacroReopenMaxFileCount=3 caps the reopen list. Saving m1.mcr twice must list it once. Saving
  // m2 to m4 then puts the newest first and drops m1 past the cap. The bare SaveMacro opens a
  // dialog that the single "cancel" answer closes.
  const TTabsRun LRun =
      Run({"--ini", "ini", "--answers", "cancel", "open:a.txt", "cmd:RecordMacro", "cmd:InsertChar:x", "cmd:StopMacro",
           "cmd:SaveMacro:m1.mcr", "cmd:SaveMacro:m1.mcr", "state", "cmd:SaveMacro:m2.mcr", "cmd:SaveMacro:m3.mcr",
           "cmd:SaveMacro:m4.mcr", "state", "cmd:SaveMacro", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 3);
  EXPECT_EQ(LRun.States[0][QStringLiteral("macroReopen")].toArray(), (QJsonArray{"m1.mcr"}));
  EXPECT_EQ(LRun.States[1][QStringLiteral("macroReopen")].toArray(), (QJsonArray{"m4.mcr", "m3.mcr", "m2.mcr"}));
  EXPECT_TRUE(QFileInfo::exists(Path("m4.mcr")));
  // The cancelled dialog wrote nothing, and the menu was renewed all the same.
  EXPECT_EQ(LRun.Asked.size(), 1);
  EXPECT_EQ(LRun.States[2][QStringLiteral("macroReopen")], LRun.States[1][QStringLiteral("macroReopen")]);
  // Six renewals: the five named saves plus the cancelled one.
  EXPECT_EQ(LRun.States[2][QStringLiteral("macroReopenEvents")].toInt(), 6);
  // m1 to m4 exist on disk. The cancel added no fifth file.
  EXPECT_EQ(QDir(FHome.path()).entryList({"*.mcr"}).size(), 4);
}

TEST_F(EditorMacro, AFileCutMidwayIsOneMessageAndTheMacroStays)
{
  Write("a.txt", "abc\n");
  TTabsRun LRun = Run({"open:a.txt", "cmd:RecordMacro", "cmd:InsertChar:x", "cmd:InsertChar:y", "cmd:InsertChar:z",
                       "cmd:StopMacro", "cmd:SaveMacro:whole.mcr"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  QFile LWhole(Path("whole.mcr"));
  ASSERT_TRUE(LWhole.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LWhole.readAll();
  // With more than 8 bytes, size/2 + 1 is strictly shorter than the whole. For example, 20 bytes
  // are cut to 11.
  ASSERT_GT(LBytes.size(), 8);
  Write("cut.mcr", LBytes.left(LBytes.size() / 2 + 1));
  // The recorded q gives a macro of one event before the loads. The cut file must leave that event
  // in place, and the whole file then replaces it with its three.
  LRun = Run({"open:a.txt", "cmd:RecordMacro", "cmd:InsertChar:q", "cmd:StopMacro", "cmd:LoadMacro:cut.mcr", "state",
              "cmd:LoadMacro:whole.mcr", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.Errors.size(), 1);
  EXPECT_TRUE(LRun.Errors[0].startsWith(QStringLiteral("Invalid macro file"))) << LRun.Errors[0].toStdString();
  EXPECT_EQ(Macro(LRun.States[0])[QStringLiteral("events")].toInt(), 1);
  EXPECT_EQ(Macro(LRun.States[1])[QStringLiteral("events")].toInt(), 3);
  // Loading files, good or bad, did not renew the reopen menu in this run.
  EXPECT_EQ(LRun.States[1][QStringLiteral("macroReopenEvents")].toInt(), 0);
}

TEST_F(EditorMacro, PlaybackToTheEndIndentsEveryLineFromTheCaretOnAndTheFileHoldsTheThreeSteps)
{
  Write("a.txt", "l0\nl1\nl2\nl3\nl4");
  // MoveCaretY:2 sets the caret on "l2". The recording indents one line and leaves the caret at
  // the start of the next. By the expected text, the playback repeated that over "l3" and "l4",
  // the last line, which has no trailing newline.
  const TTabsRun LRun =
      Run({"open:a.txt", "cmd:MoveCaretY:2", "cmd:RecordMacro", "cmd:InsertTab", "cmd:MoveCaretDown",
           "cmd:MoveCaretLineBegin", "cmd:StopMacro", "cmd:PlaybackMacro:1", "cmd:SaveMacro:m.mcr", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_EQ(LRun.States[0][QStringLiteral("tabs")].toArray().at(0).toObject()[QStringLiteral("text")].toString(),
            QStringLiteral("l0\nl1\n\tl2\n\tl3\n\tl4"));
  // macro-dump is a separate probe program. The saved file must start with a count of the three
  // recorded steps.
  const TProbeRun LDump = RunProbeProgram({QStringLiteral("macro-dump"), Path("m.mcr")});
  ASSERT_EQ(LDump.ExitCode, 0) << LDump.Error.constData();
  EXPECT_TRUE(LDump.Out.startsWith("count 3\n")) << LDump.Out.constData();
}

class EditorSpeech : public EditorMacroFixture
{
protected:
  // The test engine, its log, and the end of a text after AMilliseconds (none: never).
  QList<QPair<QString, QString>> Engine(const QString& AMilliseconds = QString()) const
  {
    // QT_PLUGIN_PATH points at the plugins folder beside the probe, where the test speech engine
    // is. The log variable tells that engine where to write its calls. The optional milliseconds
    // variable is added only when given.
    QList<QPair<QString, QString>> LEnvironment{
        {QStringLiteral("QT_PLUGIN_PATH"), QFileInfo(ProbePath()).absolutePath() + QStringLiteral("/plugins")},
        {QStringLiteral("SCRIVORA_TEST_SPEECH_LOG"), Path("speech.log")}};
    if (!AMilliseconds.isEmpty())
      LEnvironment.append({QStringLiteral("SCRIVORA_TEST_SPEECH_MS"), AMilliseconds});
    return LEnvironment;
  }
  // Reads the engine's calls one per line. A missing log, because no voice was ever made, gives an
  // empty list. SkipEmptyParts drops the empty item after the final newline.
  QStringList Calls() const
  {
    QFile LFile(Path("speech.log"));
    if (!LFile.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(LFile.readAll()).split(u'\n', Qt::SkipEmptyParts);
  }
  // Same lookup as Macro, for the "speech" object of a state.
  static QJsonObject Speech(const QJsonObject& AState) { return AState[QStringLiteral("speech")].toObject(); }
};

TEST_F(EditorSpeech, StartPauseResumeStopAndStartAgainMakeANewVoice)
{
  // The text is 12 characters long, which the engine logs as "say 12".
  Write("a.txt", "Twelve chars");
  // The second start comes while paused and must resume rather than speak again. The third start
  // follows a stop and must create a new voice. No SCRIVORA_TEST_SPEECH_MS is given, so the engine
  // never ends a text by itself.
  const TTabsRun LRun = Run({"open:a.txt", "cmd:StartSpeaking", "state", "cmd:PauseSpeaking", "state",
                             "cmd:StartSpeaking", "state", "cmd:StopSpeaking", "state", "cmd:StartSpeaking", "state"},
                            Engine());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_TRUE(LRun.Errors.isEmpty()) << LRun.Errors.join(u'\n').toStdString();
  // The last stop: the tab manager lets the voice go at its end.
  EXPECT_EQ(Calls(), (QStringList{"create", "say 12", "pause", "resume", "stop", "create", "say 12", "stop"}));
  ASSERT_EQ(LRun.States.size(), 5);
  // Paused still counts as speaking. Only the state after the stop is not speaking.
  const bool CSpeaking[] = {true, true, true, false, true};
  const bool CPaused[] = {false, true, false, false, false};
  for (int i = 0; i < 5; ++i)
  {
    EXPECT_EQ(Speech(LRun.States[i])[QStringLiteral("speaking")].toBool(), CSpeaking[i]) << i;
    EXPECT_EQ(Speech(LRun.States[i])[QStringLiteral("paused")].toBool(), CPaused[i]) << i;
  }
}

TEST_F(EditorSpeech, TheEndOfTheTextKeepsTheVoiceForTheNextStart)
{
  Write("a.txt", "abc");
  // Engine("20") ends each text after 20 ms. "events:1500" lets that end arrive before the first
  // state, so the second start reuses the same voice, with no second "create" in the log.
  const TTabsRun LRun =
      Run({"open:a.txt", "cmd:StartSpeaking", "events:1500", "state", "cmd:StartSpeaking", "state"}, Engine("20"));
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  EXPECT_FALSE(Speech(LRun.States[0])[QStringLiteral("speaking")].toBool());
  EXPECT_TRUE(Speech(LRun.States[1])[QStringLiteral("speaking")].toBool());
  EXPECT_EQ(Calls(), (QStringList{"create", "say 3", "say 3", "stop"}));
}

TEST_F(EditorSpeech, AnEmptyDocumentCallsNothingAndWithoutAnEngineStartSaysWhy)
{
  Write("empty.txt", "");
  // An empty document must not even create a voice, so the log file is never written.
  TTabsRun LRun = Run({"open:empty.txt", "cmd:StartSpeaking", "state"}, Engine());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  EXPECT_TRUE(Calls().isEmpty());
  EXPECT_FALSE(Speech(LRun.States[0])[QStringLiteral("speaking")].toBool());

  Write("a.txt", "abc");
  // QT_PLUGIN_PATH names a folder that does not exist, so the test engine cannot be found and
  // starting must report one error.
  LRun = Run({"open:a.txt", "cmd:StartSpeaking", "state"}, {{QStringLiteral("QT_PLUGIN_PATH"), Path("no-plugins")}});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  // The run has already been made. Only the expectations are skipped when a system engine could
  // still answer.
  if (!QDir(QStringLiteral("/usr/lib/x86_64-linux-gnu/qt6/plugins/texttospeech")).isEmpty())
    GTEST_SKIP() << "a speech engine is installed on this machine";
  EXPECT_EQ(LRun.Errors.size(), 1);
  EXPECT_FALSE(Speech(LRun.States[0])[QStringLiteral("speaking")].toBool());
}

} // namespace EditorMacroTest
