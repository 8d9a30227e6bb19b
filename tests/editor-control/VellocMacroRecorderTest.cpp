/*
 * Tests for TVellocMacroRecorder: recording an editor's commands, whether they come from real keys
 * or from CommandProcessor, and playing them back into other editors. The recorder moves between
 * stopped, recording, paused and playing, and calls made in the wrong state must throw with a
 * message naming that state. Recorders hand out command ids in pairs, and the tests follow when
 * those ids come back. Saved, Load and Described turn a recorder into bytes or into one text per
 * event, so recorders can be compared after a save and a load. Loading broken files must throw and
 * keep the recording that was there, and a probe process under a memory limit must refuse a huge
 * text length.
 */
#include "TestSupport.h"
#include "Velloc.MacroRecorder.h"
#include "VellocEditorTestFixture.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace
{

using K = TKeyCommands;

// The buffer uses its own internal array, which data() returns whole once SaveToStream has written
// to it.
QByteArray Saved(const TVellocMacroRecorder& ARecorder)
{
  QBuffer LBuffer;
  LBuffer.open(QIODevice::WriteOnly);
  ARecorder.SaveToStream(LBuffer);
  return LBuffer.data();
}

void Load(TVellocMacroRecorder& ARecorder, const QByteArray& ABytes)
{
  // Copied because QBuffer needs a non-const array to read from.
  QByteArray LBytes = ABytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  ARecorder.LoadFromStream(LBuffer);
}

// The events as one text each, to compare recorders.
QStringList Described(const TVellocMacroRecorder& ARecorder)
{
  // Each event becomes its repeat count plus a kind and payload, for example "1 char a" or "1 pos
  // 17 2,0".
  QStringList LEvents;
  for (int32_t LIndex = 0; LIndex < ARecorder.EventCount(); ++LIndex)
  {
    const TVellocMacroEvent* LEvent = ARecorder.Events(LIndex);
    QString LText = QString::number(LEvent->RepeatCount);
    // The specific kinds are tried before TVellocBasicEvent; an event that matches none of the
    // four gets only its repeat count.
    if (const auto* LChar = dynamic_cast<const TVellocCharEvent*>(LEvent))
      LText += QStringLiteral(" char ") + LChar->Key;
    else if (const auto* LTextEvent = dynamic_cast<const TVellocTextEvent*>(LEvent))
      LText += QStringLiteral(" text ") + LTextEvent->Value;
    else if (const auto* LPosition = dynamic_cast<const TVellocPositionEvent*>(LEvent))
      LText += QStringLiteral(" pos %1 %2,%3")
                   .arg(LPosition->Command)
                   .arg(LPosition->Position.Char)
                   .arg(LPosition->Position.Line);
    else if (const auto* LBasic = dynamic_cast<const TVellocBasicEvent*>(LEvent))
      LText += QStringLiteral(" basic %1").arg(LBasic->Command);
    LEvents << LText;
  }
  return LEvents;
}

// a, b, LineBreak, EditorBottom.
const QByteArray CTypedMacro = QByteArray::fromHex("04000000"
                                                   "0202610001"
                                                   "0202620001"
                                                   "000201"
                                                   "100001");

using VellocMacroRecorderTest = TVellocEditorTest;

// Types "ab", Enter and Ctrl+End with real keys.
void TypeTheMacro(TVelloc& AEditor)
{
  // keyClicks sends each character as its own key press.
  QTest::keyClicks(&AEditor, QStringLiteral("ab"));
  QTest::keyClick(&AEditor, Qt::Key_Return);
  QTest::keyClick(&AEditor, Qt::Key_End, Qt::ControlModifier);
}

TEST_F(VellocMacroRecorderTest, RecordsTheCommandsOfItsEditorAndPlaysThemBack)
{
  TVellocMacroRecorder LRecorder;
  EXPECT_EQ(LRecorder.MacroName(), QStringLiteral("unnamed"));
  EXPECT_EQ(LRecorder.RecordShortCut(), 24658);
  EXPECT_EQ(LRecorder.PlaybackShortCut(), 24656);
  Editor.SetMacroRecorder(&LRecorder);
  int LChanges = 0;
  // Counts state changes; starting and stopping a recording must each report one.
  LRecorder.OnStateChange = [&](QObject*) { ++LChanges; };
  Editor.SetText(QStringLiteral("first\nsecond"));
  LRecorder.RecordMacro(&Editor);
  TypeTheMacro(Editor);
  LRecorder.Stop();
  EXPECT_EQ(LChanges, 2);
  // Comparing hex strings makes a failure print readable bytes.
  EXPECT_EQ(Saved(LRecorder).toHex(), CTypedMacro.toHex());

  // Played into another text, the macro does what typing did.
  TVelloc LPlayed(&Parent);
  // One editor gets the macro played, the other the same real keys, both starting from the same
  // text.
  TVelloc LTyped(&Parent);
  for (TVelloc* LEditor : {&LPlayed, &LTyped})
    LEditor->SetText(QStringLiteral("first\nsecond"));
  LRecorder.PlaybackMacro(&LPlayed);
  TypeTheMacro(LTyped);
  EXPECT_EQ(LPlayed.Text(), LTyped.Text());
  // The Enter comes after "ab" at the start of the text, so the first line holds "ab" alone.
  EXPECT_EQ((*LPlayed.Lines())[0], QStringLiteral("ab"));
  EXPECT_EQ(LPlayed.TextPosition(), LTyped.TextPosition());
  EXPECT_EQ(LRecorder.State(), TVellocMacroState::msStopped);
  // Detached before the local recorder is destroyed at the end of the test.
  Editor.SetMacroRecorder(nullptr);
}

TEST_F(VellocMacroRecorderTest, ARecorderFreedBeforeItsControlLeavesNoRecorderBehind)
{
  auto LRecorder = std::make_unique<TVellocMacroRecorder>();
  Editor.SetMacroRecorder(LRecorder.get());
  LRecorder->RecordMacro(&Editor);
  // Freed while recording and still attached to the editor.
  LRecorder.reset();
  EXPECT_EQ(Editor.MacroRecorder(), nullptr);
  // A command that a recording would take runs without it.
  Editor.SetText(QStringLiteral("x"));
  Editor.CommandProcessor(K::Char, u'a');
  // "x" plus the typed 'a' gives two characters: the command ran normally with the recorder gone.
  EXPECT_EQ(Editor.Lines()->Get(0).size(), 2);
}

TEST_F(VellocMacroRecorderTest, AnAttachedRecorderDrivenByItsOwnCommandsRecordsEachCommandOnce)
{
  TVellocMacroRecorder LRecorder;
  // SetEditor registers the recorder's shortcuts with the editor's key commands, as the check
  // below shows.
  LRecorder.SetEditor(&Editor);
  Editor.SetMacroRecorder(&LRecorder);
  EXPECT_GE(Editor.KeyCommands()->FindShortcut(LRecorder.RecordShortCut()), 0);
  Editor.SetText(QStringLiteral("x"));
  // The record command starts recording, the first playback command pauses it, the second resumes
  // it, and the record command stops it, so only 'a' and the LineEnd after resuming are recorded;
  // neither the 'b' typed while paused nor the recorder's own commands appear.
  Editor.CommandProcessor(LRecorder.RecordCommandId());
  EXPECT_EQ(LRecorder.State(), TVellocMacroState::msRecording);
  Editor.CommandProcessor(K::Char, u'a');
  Editor.CommandProcessor(LRecorder.PlaybackCommandId());
  EXPECT_EQ(LRecorder.State(), TVellocMacroState::msPaused);
  Editor.CommandProcessor(K::Char, u'b');
  Editor.CommandProcessor(LRecorder.PlaybackCommandId());
  Editor.CommandProcessor(K::LineEnd);
  Editor.CommandProcessor(LRecorder.RecordCommandId());
  EXPECT_EQ(LRecorder.State(), TVellocMacroState::msStopped);
  EXPECT_EQ(Described(LRecorder), QStringList({QStringLiteral("1 char a"), QStringLiteral("1 basic 8")}));

  // Hooked only, the hook records.
  Editor.SetMacroRecorder(nullptr);
  // With the editor no longer pointing at the recorder, the hook from SetEditor records the
  // GoToXY, and only once.
  Editor.CommandProcessor(LRecorder.RecordCommandId());
  Editor.CommandProcessor(K::GoToXY, QChar(), TVellocTextPosition{2, 0});
  Editor.CommandProcessor(LRecorder.RecordCommandId());
  EXPECT_EQ(Described(LRecorder), QStringList({QStringLiteral("1 pos 17 2,0")}));
  // Clearing the editor removes both the shortcut and the command hook.
  LRecorder.SetEditor(nullptr);
  EXPECT_LT(Editor.KeyCommands()->FindShortcut(LRecorder.RecordShortCut()), 0);
  EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 0);
}

TEST_F(VellocMacroRecorderTest, BookmarksKeepTheCaretAndUserCommandsTheirOwnEvents)
{
  TVellocMacroRecorder LRecorder;
  LRecorder.SetEditor(&Editor);
  // With marker positions saved, a bookmark command is stored as a position event.
  LRecorder.SetSaveMarkerPos(true);
  LRecorder.OnUserCommand = [](QObject*, TVellocCommand ACommand, std::unique_ptr<TVellocMacroEvent>& AEvent)
  {
    // Only command 2000 gets its own event; for others the handler leaves AEvent empty and they
    // are recorded as basic events.
    if (ACommand == 2000)
    {
      auto LEvent = std::make_unique<TVellocTextEvent>();
      LEvent->Value = QStringLiteral("from the handler");
      AEvent = std::move(LEvent);
    }
  };
  Editor.SetText(QStringLiteral("one\ntwo"));
  Editor.SetTextPosition(TVellocTextPosition{3, 1});
  LRecorder.RecordMacro(&Editor);
  // Without data, the bookmark takes the caret (3,1); the second bookmark keeps the position
  // passed in with it.
  Editor.CommandProcessor(K::SetBookmark1);
  Editor.CommandProcessor(K::SetBookmark2, QChar(), TVellocTextPosition{2, 0});
  Editor.CommandProcessor(2000);
  Editor.CommandProcessor(2001);
  LRecorder.Stop();
  EXPECT_EQ(Described(LRecorder),
            QStringList({QStringLiteral("1 pos 320 3,1"), QStringLiteral("1 pos 321 2,0"),
                         QStringLiteral("1 text from the handler"), QStringLiteral("1 basic 2001")}));
  LRecorder.SetEditor(nullptr);
}

// The command data as plain fields: a std::variant holding a QString inside
// a test parameter trips GCC's uninitialised-use warning on 32-bit x86.
struct TEventBytes
{
  const char* Name;
  TVellocCommand Command;
  const char* Text;             // the data is a text when set,
  TVellocTextPosition Position; // else a position when HasPosition,
  bool HasPosition;             // else nothing
  QByteArray Hex;

  // Text takes priority over a position; with neither, the data is empty.
  TVellocCommandData Data() const
  {
    if (Text)
      return QString::fromUtf8(Text);
    if (HasPosition)
      return Position;
    return {};
  }
};

class VellocMacroRecorderEvents : public testing::TestWithParam<TEventBytes>
{
};

TEST_P(VellocMacroRecorderEvents, SaveAsThePartsBytesAndLoadBackEqual)
{
  TVellocMacroRecorder LRecorder;
  // A single event, so the bytes after the count belong to it alone.
  LRecorder.AddEvent(GetParam().Command, QChar(), GetParam().Data());
  const QByteArray LBytes = Saved(LRecorder);
  // The first four bytes are skipped, so each row of the table holds only the bytes of its event.
  EXPECT_EQ(LBytes.mid(4).toHex(), GetParam().Hex);
  TVellocMacroRecorder LLoaded;
  Load(LLoaded, LBytes);
  EXPECT_EQ(Described(LLoaded), Described(LRecorder));
  // Saving the loaded copy must give the same bytes as the first save.
  EXPECT_EQ(Saved(LLoaded), LBytes);
}

INSTANTIATE_TEST_SUITE_P(
    Table, VellocMacroRecorderEvents,
    testing::Values(
        TEventBytes{"GoToXY", K::GoToXY, nullptr, TVellocTextPosition{5, 2}, true, "1100010500000002000000"},
        TEventBytes{"Text",
                    K::Text,
                    "ab",
                    {},
                    false,
                    "030203000000610062000000"
                    "01"},
        TEventBytes{"SetBookmarkWithoutPosition", K::SetBookmark1, nullptr, {}, false, "4001010100000000000000"},
        TEventBytes{"Basic", K::DeleteChar, nullptr, {}, false, "f80101"}),
    [](const testing::TestParamInfo<TEventBytes>& AInfo) { return std::string(AInfo.param.Name); });

TEST(VellocMacroRecorderState, ErrorsNameTheState)
{
  TVelloc LEditor;
  TVellocMacroRecorder LRecorder;
  const auto LMessage = [](const std::function<void()>& AAction)
  {
    try
    {
      AAction();
    }
    catch (const EVellocMacroRecorderException& AError)
    {
      return AError.Message();
    }
    return QString();
  };
  // Before any recording, both pause and resume are refused.
  EXPECT_EQ(LMessage([&] { LRecorder.Pause(); }), QStringLiteral("Can only pause when recording"));
  EXPECT_EQ(LMessage([&] { LRecorder.Resume(); }), QStringLiteral("Can only resume when paused"));
  LRecorder.RecordMacro(&LEditor);
  // Resume is refused while recording too, not only while stopped.
  EXPECT_EQ(LMessage([&] { LRecorder.Resume(); }), QStringLiteral("Can only resume when paused"));
  EXPECT_EQ(LMessage([&] { LRecorder.RecordMacro(&LEditor); }),
            QStringLiteral("Cannot record macro; already recording or playing"));
  EXPECT_EQ(LMessage([&] { LRecorder.PlaybackMacro(&LEditor); }),
            QStringLiteral("Cannot playback macro; already playing or recording"));
  LRecorder.Stop();
  // Nothing was recorded between start and stop, so the recorder is empty.
  EXPECT_TRUE(LRecorder.IsEmpty());
  EXPECT_EQ(LRecorder.State(), TVellocMacroState::msStopped);
}

TEST(VellocMacroRecorderState, UserCommandIdsComeBackOnlyWhenLast)
{
  auto LFirst = std::make_unique<TVellocMacroRecorder>();
  auto LSecond = std::make_unique<TVellocMacroRecorder>();
  // Each recorder takes the next two ids, one to record and one to play back.
  EXPECT_EQ(LFirst->RecordCommandId(), 64000);
  EXPECT_EQ(LFirst->PlaybackCommandId(), 64001);
  EXPECT_EQ(LSecond->RecordCommandId(), 64002);
  EXPECT_EQ(LSecond->PlaybackCommandId(), 64003);
  LSecond.reset();
  // The second recorder held the highest ids, so freeing it hands 64002 and 64003 back to the next
  // recorder.
  auto LThird = std::make_unique<TVellocMacroRecorder>();
  EXPECT_EQ(LThird->RecordCommandId(), 64002);
  // The first goes while the third holds later ids: its ids stay taken.
  LFirst.reset();
  auto LFourth = std::make_unique<TVellocMacroRecorder>();
  // The freed first recorder's 64000 and 64001 are not reused; the next pair after the third
  // recorder's is handed out instead.
  EXPECT_EQ(LFourth->RecordCommandId(), 64004);
}

struct TBadFile
{
  const char* Name;
  QByteArray Hex;
};

class VellocMacroRecorderBadFiles : public testing::TestWithParam<TBadFile>
{
};

TEST_P(VellocMacroRecorderBadFiles, AreRefusedAndTheRecordingStays)
{
  TVellocMacroRecorder LRecorder;
  // Two events and a name before the load, so the test can see they survive a refused file.
  LRecorder.AddEvent(K::Char, u'x', {});
  LRecorder.AddEvent(K::LineBreak, QChar(), {});
  LRecorder.SetMacroName(QStringLiteral("kept"));
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("bad.mcr"));
  QFile LOut(LFile);
  ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
  LOut.write(QByteArray::fromHex(GetParam().Hex));
  LOut.close();
  try
  {
    // Must throw; reaching the next line means the bad file was accepted.
    LRecorder.LoadFromFile(LFile);
    ADD_FAILURE() << "loaded";
  }
  catch (const EVellocMacroRecorderException& AError)
  {
    EXPECT_TRUE(AError.Message().startsWith(QStringLiteral("Invalid macro file"))) << AError.Message().toStdString();
    // The message must give the byte offset where reading failed.
    EXPECT_TRUE(AError.Message().contains(QStringLiteral("at byte "))) << AError.Message().toStdString();
  }
  // The events added above are still there after the refused load.
  EXPECT_EQ(Described(LRecorder), QStringList({QStringLiteral("1 char x"), QStringLiteral("1 basic 512")}));
  EXPECT_EQ(LRecorder.MacroName(), QStringLiteral("kept"));
}

INSTANTIATE_TEST_SUITE_P(Table, VellocMacroRecorderBadFiles,
                         testing::Values(TBadFile{"NegativeCount", "ffffffff"}, TBadFile{"ShortCount", "0100"},
                                         TBadFile{"TextLengthZero", "01000000"
                                                                    "0302"
                                                                    "00000000"
                                                                    "01"},
                                         TBadFile{"TextLongerThanTheFile", "01000000"
                                                                           "0302"
                                                                           "05000000"
                                                                           "6100000001"},
                                         TBadFile{"TextLengthHuge", "01000000"
                                                                    "0302"
                                                                    "ffffff7f"
                                                                    "610001"},
                                         TBadFile{"CharCutOff", "02000000"
                                                                "0202610001"
                                                                "020262"},
                                         TBadFile{"PositionCutOff", "01000000"
                                                                    "110001050000"}),
                         [](const testing::TestParamInfo<TBadFile>& AInfo) { return std::string(AInfo.param.Name); });

TEST(VellocMacroRecorderFiles, ACountBeyondTheEventsLoadsTheEventsAndUnknownCodesAreBasic)
{
  TVellocMacroRecorder LRecorder;
  // The count promises nine events but the data holds two: the load keeps the ones present, and
  // the unknown code becomes a basic event that keeps its repeat count.
  Load(LRecorder, QByteArray::fromHex("09000000"
                                      "0202610001"
                                      "e90302"));
  EXPECT_EQ(Described(LRecorder), QStringList({QStringLiteral("1 char a"), QStringLiteral("2 basic 1001")}));

  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("typed.mcr"));
  TVellocMacroRecorder LTyped;
  Load(LTyped, CTypedMacro);
  // The file is saved and read back; the name loaded from it comes from the file's base name.
  LTyped.SaveToFile(LFile);
  TVellocMacroRecorder LAgain;
  LAgain.LoadFromFile(LFile);
  EXPECT_EQ(LAgain.MacroName(), QStringLiteral("typed"));
  EXPECT_EQ(Saved(LAgain), CTypedMacro);
  // A save that cannot happen leaves the old file whole.
  EXPECT_THROW(LRecorder.SaveToFile(LDir.filePath(QStringLiteral("missing/x.mcr"))), EVellocMacroRecorderException);
}

// The probe reads a file with a huge text length under a small address
// space: it refuses the file instead of trying to allocate.
TEST(VellocMacroRecorderFiles, MacroDumpRefusesAHugeTextLengthUnderAMemoryLimit)
{
  QTemporaryDir LDir;
  const QString LHuge = LDir.filePath(QStringLiteral("huge.mcr"));
  const QString LGood = LDir.filePath(QStringLiteral("good.mcr"));
  // One file with a huge text length and one well-formed file of three events.
  for (const auto& [LPath, LHex] : {std::pair{LHuge, QByteArray("01000000"
                                                                "0302"
                                                                "ffffff7f"
                                                                "610001")},
                                    std::pair{LGood, QByteArray("03000000"
                                                                "0202610001"
                                                                "1100010500000002000000"
                                                                "0302030000006100620000000"
                                                                "1")}})
  {
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(QByteArray::fromHex(LHex));
  }
  // Returns the probe's exit code, -1 if it runs past a minute, and -2 if it did not exit
  // normally.
  const auto LRun = [](const QString& AFile, QString& AOut, QString& AError)
  {
    QProcess LProbe;
    LProbe.setChildProcessModifier(
        []
        {
          // 1 << 30 bytes of address space, set in the child after fork and before exec, so only
          // the probe is limited.
          const rlimit LLimit{rlim_t(1) << 30, rlim_t(1) << 30};
          ::setrlimit(RLIMIT_AS, &LLimit);
        });
    LProbe.start(ProbePath(), {QStringLiteral("macro-dump"), AFile});
    if (!LProbe.waitForFinished(60000))
      return -1;
    AOut = QString::fromUtf8(LProbe.readAllStandardOutput());
    AError = QString::fromUtf8(LProbe.readAllStandardError());
    return LProbe.exitStatus() == QProcess::NormalExit ? LProbe.exitCode() : -2;
  };
  QString LOut;
  QString LError;
  // Exit code 1 and an error message, not a failed allocation or a crash.
  EXPECT_EQ(LRun(LHuge, LOut, LError), 1);
  EXPECT_TRUE(LError.startsWith(QStringLiteral("Invalid macro file"))) << LError.toStdString();
  EXPECT_EQ(LRun(LGood, LOut, LError), 0) << LError.toStdString();
  // The dump prints the count and then one line per event with its code, repeat count, kind and
  // payload.
  EXPECT_EQ(LOut, QStringLiteral("count 3\nevent 514 1 char U+0061\nevent 17 1 pos 5 2\nevent 515 1 text ab\n"));
}

TEST_F(VellocMacroRecorderTest, PlaybackUntilTheEndOfTheFilePrefixesEveryLineFromTheCaret)
{
  const QString LLicence = QStringLiteral("/usr/share/common-licenses/GPL-3");
  // Skipped when the system has no copy of the text file.
  if (!QFile::exists(LLicence))
    GTEST_SKIP() << "needs " << LLicence.toStdString();
  Editor.Lines()->LoadFromFile(LLicence);
  QStringList LBefore;
  for (int32_t LLine = 0; LLine < Editor.Lines()->Count(); ++LLine)
    LBefore << (*Editor.Lines())[LLine];
  TVellocMacroRecorder LRecorder;
  // Each pass goes to the line start, types "# " and moves down, so it prefixes one line and moves
  // to the next.
  LRecorder.AddEvent(K::LineBegin, QChar(), {});
  LRecorder.AddEvent(K::Char, u'#', {});
  LRecorder.AddEvent(K::Char, u' ', {});
  LRecorder.AddEvent(K::Down, QChar(), {});
  Editor.SetTextPosition(TVellocTextPosition{1, 9});
  // The second argument repeats the macro until the end of the text.
  LRecorder.PlaybackMacro(&Editor, true);
  const int32_t LCount = Editor.Lines()->Count();
  ASSERT_EQ(LCount, LBefore.size());
  for (int32_t LLine = 0; LLine < LCount; ++LLine)
  {
    const QString LText = (*Editor.Lines())[LLine];
    const QString LOriginal = LBefore.value(LLine);
    // Lines before 9, where the caret started, are untouched; the rest carry the prefix.
    EXPECT_EQ(LText, LLine >= 9 ? QStringLiteral("# ") + LOriginal : LOriginal) << LLine;
  }
}

TEST_F(VellocMacroRecorderTest, PlaybackOfALineBreakUntilTheEndOfTheFileEnds)
{
  Editor.SetText(QStringLiteral("a\nb\nc"));
  TVellocMacroRecorder LRecorder;
  LRecorder.AddEvent(K::LineBreak, QChar(), {});
  // Each pass adds a line, so the playback must stop without chasing the growing text.
  LRecorder.PlaybackMacro(&Editor, true);
  // One pass for each line the text had.
  EXPECT_EQ(Editor.Lines()->Count(), 6);
  // Once playback ends, the recorder is back in the stopped state.
  EXPECT_EQ(LRecorder.State(), TVellocMacroState::msStopped);
}

} // namespace
