/*
 * Tests the editor's command processor: the order of OnProcessCommand, the hooked handlers' before
 * pass, the command itself, their after pass and OnCommandProcessed, plus OnChange reporting,
 * read-only handling, overtype toggles and added key commands. The fixture logs the three editor
 * events into one list, and hook helpers add their own lines to it, so each test compares the
 * whole sequence. A second fixture adds extra carets and checks how commands repeat, merge, select
 * and paste at them. TVellocCommandTestAccess reaches the editor's folding tables, mark toggling
 * and state flag directly, for the folding, bookmark, mark and selection-flag tests.
 */
#include "TestSupport.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

using K = TKeyCommands;

// " at C,L" for a position, " 'text'" for a text, nothing for no data.
QString DataText(const TVellocCommandData& AData)
{
  // TVellocCommandData is a variant; get_if returns null unless it holds that alternative, so an
  // empty variant falls through to an empty string.
  if (const auto* LPosition = std::get_if<TVellocTextPosition>(&AData))
    return QStringLiteral(" at %1,%2").arg(LPosition->Char).arg(LPosition->Line);
  if (const auto* LText = std::get_if<QString>(&AData))
    return QStringLiteral(" '%1'").arg(*LText);
  return QString();
}

// Records what the hooked handlers see, and may veto or drop out.
class THookRecorder
{
public:
  THookRecorder(QString AName, QStringList& ALog) : FName(std::move(AName)), FLog(ALog) {}

  // Logs "name pass command data", then vetoes in the before pass if Handle is set, and
  // unregisters itself if UnregisterSelf is set and Editor is given.
  void Handler(QObject*, bool AAfterProcessing, bool& AHandled, TVellocCommand& ACommand, QChar&,
               const TVellocCommandData& AData)
  {
    FLog.append(QStringLiteral("%1 %2 %3%4")
                    .arg(FName, AAfterProcessing ? QStringLiteral("after") : QStringLiteral("before"))
                    .arg(ACommand)
                    .arg(DataText(AData)));
    // Setting the flag only in the before pass is what turns the command into 0 for the rest of
    // the processing.
    if (Handle && !AAfterProcessing)
      AHandled = true;
    if (Editor && UnregisterSelf)
      Editor->UnregisterCommandHandler(Event());
  }
  // Built from this object's address and the method, so two calls on the same recorder give events
  // that register, find and unregister as the same handler.
  TVellocHookedCommandEvent Event() { return TVellocHookedCommandEvent::Make(this, &THookRecorder::Handler); }

  bool Handle = false;
  bool UnregisterSelf = false;
  // Needed only for UnregisterSelf; while it is null the recorder never unregisters itself.
  TCustomVelloc* Editor = nullptr;

private:
  QString FName;
  QStringList& FLog;
};

// A hooked handler that takes another one away (and frees it) while the
// handlers run: the freed one is not called any more.
class TDroppingHook
{
public:
  TDroppingHook(QStringList& ALog, TCustomVelloc& AEditor) : FLog(ALog), FEditor(AEditor) {}
  // Logs "dropping 0" in the before pass and "dropping 1" in the after pass; the first call that
  // finds Other removes it and frees it.
  void Handler(QObject*, bool AAfterProcessing, bool&, TVellocCommand&, QChar&, const TVellocCommandData&)
  {
    FLog.append(QStringLiteral("dropping %1").arg(AAfterProcessing));
    if (Other)
    {
      // The event is built from Other's address, so it must be unregistered before reset()
      // destroys Other.
      FEditor.UnregisterCommandHandler(Other->Event());
      Other.reset();
    }
  }
  TVellocHookedCommandEvent Event() { return TVellocHookedCommandEvent::Make(this, &TDroppingHook::Handler); }
  std::unique_ptr<TDroppingHook> Other;

private:
  QStringList& FLog;
  TCustomVelloc& FEditor;
};

struct VellocCommandProcessorTest : public TVellocEditorTest
{
  QStringList Log;

  // Each of the three editor events appends one line to Log; tests clear Log before the command
  // they check.
  void SetUp() override
  {
    TVellocEditorTest::SetUp();
    Editor.Events().OnProcessCommand = [this](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
    { Log.append(QStringLiteral("process %1").arg(ACommand)); };
    Editor.Events().OnCommandProcessed = [this](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
    { Log.append(QStringLiteral("processed %1").arg(ACommand)); };
    Editor.Events().OnChange = [this](QObject*) { Log.append(QStringLiteral("change")); };
  }
};

// Setting the command to None in OnProcessCommand skips the hooked handlers and the command
// itself, but OnCommandProcessed still runs, with code 0; the caret stays at the start.
TEST_F(VellocCommandProcessorTest, ACommandClearedByTheEventOnlyReachesTheProcessedEvent)
{
  Editor.SetText(QStringLiteral("abc"));
  THookRecorder LHook(QStringLiteral("hook"), Log);
  Editor.RegisterCommandHandler(LHook.Event(), nullptr);
  Editor.Events().OnProcessCommand = [this](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
  {
    Log.append(QStringLiteral("process %1").arg(ACommand));
    ACommand = K::None;
  };
  Log.clear();
  Editor.CommandProcessor(K::EditorBottom);
  EXPECT_EQ(Log, QStringList({"process 16", "processed 0"}));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));
}

// Registering the same event again, or an empty event, adds nothing, so the count is 2. Both hooks
// run in registration order, first all before passes, then the command, then all after passes.
TEST_F(VellocCommandProcessorTest, HookedHandlersRunInOrderInTwoPasses)
{
  Editor.SetText(QStringLiteral("abc"));
  THookRecorder LFirst(QStringLiteral("first"), Log);
  THookRecorder LSecond(QStringLiteral("second"), Log);
  Editor.RegisterCommandHandler(LFirst.Event(), nullptr);
  Editor.RegisterCommandHandler(LSecond.Event(), nullptr);
  Editor.RegisterCommandHandler(LFirst.Event(), nullptr);
  Editor.RegisterCommandHandler(TVellocHookedCommandEvent(), nullptr);
  EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 2);
  Log.clear();
  // GetPosition(3, 0) is shown as "at 3,0", char first and line second.
  Editor.CommandProcessor(K::GoToXY, QChar(), GetPosition(3, 0));
  EXPECT_EQ(Log, QStringList({"process 17", "first before 17 at 3,0", "second before 17 at 3,0",
                              "first after 17 at 3,0", "second after 17 at 3,0", "processed 17"}));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 0));

  // A veto in the first pass turns the command into 0; every handler still runs.
  LFirst.Handle = true;
  Log.clear();
  Editor.CommandProcessor(K::EditorTop);
  // The veto changes the command seen by the after pass and by OnCommandProcessed to 0, so
  // EditorTop never runs and the caret stays at 3,0.
  EXPECT_EQ(Log, QStringList({"process 15", "first before 15", "second before 15", "first after 0", "second after 0",
                              "processed 0"}));
  EXPECT_EQ(Editor.TextPosition(), GetPosition(3, 0));

  Editor.UnregisterCommandHandler(LFirst.Event());
  // Unregistering a handler that is already gone changes nothing, and the remaining handler moves
  // to index 0.
  Editor.UnregisterCommandHandler(LFirst.Event());
  EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 1);
  EXPECT_EQ(Editor.FindHookedCommandEvent(LSecond.Event()), 0);
}

// Whatever data goes into CommandProcessor reaches OnProcessCommand, every hook pass and
// OnCommandProcessed unchanged, for each case.
TEST_F(VellocCommandProcessorTest, TheCommandDataReachesEveryStepAsGiven)
{
  Editor.SetText(QStringLiteral("abc\ndef"));
  THookRecorder LHook(QStringLiteral("hook"), Log);
  Editor.RegisterCommandHandler(LHook.Event(), nullptr);
  Editor.Events().OnProcessCommand = [this](QObject*, TVellocCommand&, QChar, const TVellocCommandData& AData)
  { Log.append(QStringLiteral("process") + DataText(AData)); };
  Editor.Events().OnCommandProcessed = [this](QObject*, TVellocCommand&, QChar, const TVellocCommandData& AData)
  { Log.append(QStringLiteral("processed") + DataText(AData)); };
  // Only a position moves the caret; the go-to commands ignore other data.
  const struct
  {
    TVellocCommand Command;
    TVellocCommandData Data;
    QString Shown;
    TVellocTextPosition Caret;
  } LCases[] = {
      {K::GoToXY, {}, QString(), GetPosition(1, 0)},
      {K::GoToXY, GetPosition(2, 1), QStringLiteral(" at 2,1"), GetPosition(2, 1)},
      {K::GoToXY, QStringLiteral("text"), QStringLiteral(" 'text'"), GetPosition(2, 1)},
      {K::SelectionGoToXY, GetPosition(4, 1), QStringLiteral(" at 4,1"), GetPosition(4, 1)},
  };
  // The cases run in order and each starts where the last one left the caret: text data leaves it
  // at 2,1, and SelectionGoToXY then selects from 2,1 to 4,1.
  for (const auto& LCase : LCases)
  {
    Log.clear();
    Editor.CommandProcessor(LCase.Command, QChar(), LCase.Data);
    const QString LCode = QString::number(LCase.Command);
    EXPECT_EQ(Log, QStringList({"process" + LCase.Shown, "hook before " + LCode + LCase.Shown,
                                "hook after " + LCode + LCase.Shown, "processed" + LCase.Shown}))
        << LCase.Shown.toStdString();
    EXPECT_EQ(Editor.TextPosition(), LCase.Caret) << LCase.Shown.toStdString();
  }
  // The selection from char 2 to char 4 of "def" is "ef".
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("ef"));
}

// A handler that unregisters itself in the before pass gets no after pass; the one behind it is
// not skipped and still gets both passes.
TEST_F(VellocCommandProcessorTest, AHandlerMayUnregisterItselfWhileTheHandlersRun)
{
  THookRecorder LLeaving(QStringLiteral("leaving"), Log);
  THookRecorder LStaying(QStringLiteral("staying"), Log);
  LLeaving.Editor = &Editor;
  LLeaving.UnregisterSelf = true;
  Editor.RegisterCommandHandler(LLeaving.Event(), nullptr);
  Editor.RegisterCommandHandler(LStaying.Event(), nullptr);
  Log.clear();
  Editor.CommandProcessor(K::EditorTop);
  EXPECT_EQ(Log,
            QStringList({"process 15", "leaving before 15", "staying before 15", "staying after 15", "processed 15"}));
  EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 1);
}

// The first handler frees the second during the before pass, so the second never runs; the first
// still gets its after pass.
TEST_F(VellocCommandProcessorTest, AHandlerTakenAwayByAnotherIsNotCalled)
{
  QStringList LLog;
  TDroppingHook LFirst(LLog, Editor);
  LFirst.Other = std::make_unique<TDroppingHook>(LLog, Editor);
  Editor.RegisterCommandHandler(LFirst.Event(), nullptr);
  Editor.RegisterCommandHandler(LFirst.Other->Event(), nullptr);
  Editor.CommandProcessor(TKeyCommands::EditorTop);
  EXPECT_EQ(LLog, QStringList({"dropping 0", "dropping 1"}));
  EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 1);
}

// A hooked handler that logs what it sees and then does what its test says.
class TActingHook
{
public:
  using TAction = std::function<void(bool AAfterProcessing, bool& AHandled, TVellocCommand& ACommand)>;
  // AAction may be empty; the hook then only logs.
  TActingHook(QString AName, QStringList& ALog, TAction AAction)
      : FName(std::move(AName)), FLog(ALog), FAction(std::move(AAction))
  {
  }
  void Handler(QObject*, bool AAfterProcessing, bool& AHandled, TVellocCommand& ACommand, QChar&,
               const TVellocCommandData& AData)
  {
    // " handled" is added when the flag is already set on entry, which shows what an earlier
    // handler left for this one.
    FLog.append(QStringLiteral("%1 %2 %3%4%5")
                    .arg(FName, AAfterProcessing ? QStringLiteral("after") : QStringLiteral("before"))
                    .arg(ACommand)
                    .arg(DataText(AData), AHandled ? QStringLiteral(" handled") : QString()));
    if (FAction)
      FAction(AAfterProcessing, AHandled, ACommand);
  }
  TVellocHookedCommandEvent Event() { return TVellocHookedCommandEvent::Make(this, &TActingHook::Handler); }

private:
  QString FName;
  QStringList& FLog;
  TAction FAction;
};

// All handlers of one command share a single handled flag and a single command variable, so each
// one sees what the earlier ones changed.
TEST_F(VellocCommandProcessorTest, HookedHandlersShareTheHandledFlagAndTheChangedCommand)
{
  using TAction = TActingHook::TAction;
  const TAction LSetsHandled = [](bool AAfter, bool& AHandled, TVellocCommand&)
  {
    if (!AAfter)
      AHandled = true;
  };
  const TAction LClearsHandled = [](bool, bool& AHandled, TVellocCommand&) { AHandled = false; };
  const TAction LTurnsToTop = [](bool AAfter, bool&, TVellocCommand& ACommand)
  {
    if (!AAfter && ACommand == K::EditorBottom)
      ACommand = K::EditorTop;
  };
  // The data stored with a registration is never what a handler is given.
  int LRegistrationData = 0;
  const struct
  {
    const char* Case;
    TAction First, Second;
    TVellocCommand Command;
    TVellocCommandData Data;
    QStringList Log;
    TVellocTextPosition Caret;
  } LCases[] = {
      {"the second clears what the first set: the command runs",
       LSetsHandled,
       LClearsHandled,
       K::EditorBottom,
       {},
       {"process 16", "first before 16", "second before 16 handled", "first after 16", "second after 16",
        "processed 16"},
       GetPosition(4, 2)},
      {"the first changes the command: the second sees it, and it runs",
       LTurnsToTop,
       nullptr,
       K::EditorBottom,
       {},
       {"process 16", "first before 16", "second before 15", "first after 15", "second after 15", "processed 15"},
       GetPosition(1, 0)},
      {"the command's own data reaches each handler",
       nullptr,
       nullptr,
       K::GoToXY,
       GetPosition(2, 1),
       {"process 17", "first before 17 at 2,1", "second before 17 at 2,1", "first after 17 at 2,1",
        "second after 17 at 2,1", "processed 17"},
       GetPosition(2, 1)},
  };
  for (const auto& LCase : LCases)
  {
    // Each case starts from the same text with the caret at 2,1, so the expected caret depends
    // only on the command that ran.
    Editor.SetText(QStringLiteral("abc\ndef\nxyz"));
    Editor.SetTextPosition(GetPosition(2, 1));
    TActingHook LFirst(QStringLiteral("first"), Log, LCase.First);
    TActingHook LSecond(QStringLiteral("second"), Log, LCase.Second);
    Editor.RegisterCommandHandler(LFirst.Event(), &LRegistrationData);
    Editor.RegisterCommandHandler(LSecond.Event(), &LRegistrationData);
    Log.clear();
    Editor.CommandProcessor(LCase.Command, QChar(), LCase.Data);
    EXPECT_EQ(Log, LCase.Log) << LCase.Case;
    EXPECT_EQ(Editor.TextPosition(), LCase.Caret) << LCase.Case;
    // The hooks are locals of this iteration, so they are unregistered before they go out of
    // scope.
    Editor.UnregisterCommandHandler(LFirst.Event());
    Editor.UnregisterCommandHandler(LSecond.Event());
  }
}

// Commands from UserFirst (1001) upward go to OnProcessUserCommand in place of OnProcessCommand,
// run no routine, and still reach OnCommandProcessed.
TEST_F(VellocCommandProcessorTest, UserCommandsGoToTheirOwnEventAndAreNotExecuted)
{
  QList<TVellocCommand> LUser;
  Editor.Events().OnProcessUserCommand = [&](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
  { LUser.append(ACommand); };
  Log.clear();
  Editor.CommandProcessor(K::UserFirst);
  Editor.CommandProcessor(1500);
  EXPECT_EQ(LUser, QList<TVellocCommand>({1001, 1500}));
  EXPECT_EQ(Log, QStringList({"processed 1001", "processed 1500"}));
}

// OnChange fires once for each code that LReports accepts and never for the others, even though
// read-only mode keeps the text unchanged.
TEST_F(VellocCommandProcessorTest, ChangeIsReportedAfterTheEditingCommandsOnly)
{
  // Read-only, so that no routine changes anything: the report follows the
  // code alone.
  Editor.SetText(QStringLiteral("text"));
  Editor.SetReadOnly(true);
  std::vector<TVellocCommand> LCodes = NamedCommandCodes();
  for (TVellocCommand LCode : {628, 629, 630})
    LCodes.push_back(LCode);
  // The editing codes that report a change, given as code ranges.
  const auto LReports = [](TVellocCommand C)
  {
    return (C >= 501 && C <= 515) || C == 550 || C == 601 || C == 602 || C == 604 || C == 605 ||
           (C >= 610 && C <= 613) || (C >= 620 && C <= 630) || C == 701 || C == 702 || C == 900 || C == 901;
  };
  for (TVellocCommand LCode : LCodes)
  {
    if (LCode == K::SelectAll)
      continue; // it moves the caret
    int LChanges = 0;
    // A fresh counter for each code, so every code's report count is checked on its own.
    Editor.Events().OnChange = [&](QObject*) { ++LChanges; };
    Editor.CommandProcessor(LCode, QChar(u'x'));
    EXPECT_EQ(LChanges, LReports(LCode) ? 1 : 0) << CommandCodeToText(LCode).toStdString();
  }
  EXPECT_EQ(Editor.Text(), QStringLiteral("text"));
}

// Every editing code, given a selection over both lines to act on, must leave the read-only text
// untouched, while moves and selections still work.
TEST_F(VellocCommandProcessorTest, ReadOnlyIgnoresEditsButStillMoves)
{
  Editor.SetText(QStringLiteral("one two\nthree"));
  Editor.SetReadOnly(true);
  std::vector<TVellocCommand> LEdits;
  for (TVellocCommand LCode : NamedCommandCodes())
    if ((LCode >= 501 && LCode <= 515) || LCode == 550 || LCode == 601 || LCode == 602 || LCode == 604 ||
        LCode == 605 || (LCode >= 610 && LCode <= 627) || LCode == 701 || LCode == 702 || LCode == 900 || LCode == 901)
      LEdits.push_back(LCode);
  LEdits.insert(LEdits.end(), {628, 629, 630});
  // 39 codes are expected from the ranges plus 628 to 630; a change to the named command list
  // shows up here.
  ASSERT_EQ(LEdits.size(), 39u);
  for (TVellocCommand LCode : LEdits)
  {
    // The selection is set again each time, so each edit finds the same two-line selection.
    Editor.SetSelectionStartPosition(GetPosition(1, 0));
    Editor.SetSelectionEndPosition(GetPosition(4, 1));
    Editor.CommandProcessor(LCode, QChar(u'x'),
                            LCode == K::ImeStr ? TVellocCommandData(QStringLiteral("ime")) : TVellocCommandData());
    EXPECT_EQ(Editor.Text(), QStringLiteral("one two\nthree")) << CommandCodeToText(LCode).toStdString();
  }
  Editor.CommandProcessor(K::EditorBottom);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(6, 1));
  Editor.CommandProcessor(K::EditorTop);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));
  Editor.CommandProcessor(K::WordRight);
  // WordRight from the start stops at the start of "two", char 5.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(5, 0));
  Editor.CommandProcessor(K::SelectionEditorBottom);
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("two\nthree"));
  Editor.CommandProcessor(K::SelectAll);
  EXPECT_EQ(Editor.SelectedText(), QStringLiteral("one two\nthree"));

  Editor.SetReadOnly(false);
  Editor.SetSelectionStartPosition(GetPosition(1, 0));
  Editor.SetSelectionEndPosition(GetPosition(4, 1));
  // With writing allowed, BlockIndent adds a tab in front of both selected lines.
  Editor.CommandProcessor(K::BlockIndent);
  EXPECT_EQ(Editor.Text(), QStringLiteral("\tone two\n\tthree"));
}

TEST_F(VellocCommandProcessorTest, OvertypeModesAreSetByTheTable)
{
  Editor.CommandProcessor(K::ToggleMode);
  EXPECT_EQ(Editor.OvertypeMode(), TVellocOvertypeMode::omOverwrite);
  Editor.CommandProcessor(K::ToggleMode);
  EXPECT_EQ(Editor.OvertypeMode(), TVellocOvertypeMode::omInsert);
  Editor.CommandProcessor(K::OverwriteMode);
  EXPECT_EQ(Editor.OvertypeMode(), TVellocOvertypeMode::omOverwrite);
  Editor.CommandProcessor(K::InsertMode);
  EXPECT_EQ(Editor.OvertypeMode(), TVellocOvertypeMode::omInsert);
}

// AddKeyCommand appends one item at the old end of the list, holding both keys and both shift
// states.
TEST_F(VellocCommandProcessorTest, KeyCommandsAreAppendedWithBothStrokes)
{
  const int32_t LCount = Editor.KeyCommands()->Count();
  Editor.AddKeyCommand(K::UserFirst, TShiftState{TShiftStateFlag::ssCtrl}, 'Q', TShiftState{TShiftStateFlag::ssAlt},
                       'W');
  ASSERT_EQ(Editor.KeyCommands()->Count(), LCount + 1);
  const TVellocKeyCommand* LItem = Editor.KeyCommands()->Items(LCount);
  EXPECT_EQ(LItem->Command(), K::UserFirst);
  EXPECT_EQ(LItem->Key(), 'Q');
  EXPECT_EQ(LItem->SecondaryKey(), 'W');
  EXPECT_EQ(LItem->ShiftState(), TShiftState{TShiftStateFlag::ssCtrl});
  EXPECT_EQ(LItem->SecondaryShiftState(), TShiftState{TShiftStateFlag::ssAlt});
}

// --- Extra carets ----------------------------------------------------------------

struct VellocCommandCaretsTest : public VellocCommandProcessorTest
{
  // Shows the text with extra carets at the view positions.
  void Start(const QString& AText, std::initializer_list<TVellocViewPosition> ACarets)
  {
    Editor.SetText(AText);
    // The parent is shown and the line-number cache built before carets are added, since carets
    // are given as view positions.
    Parent.show();
    Editor.CreateLineNumbersCache(true);
    for (const TVellocViewPosition& LCaret : ACarets)
      Editor.AddCaret(LCaret);
  }
  QList<TVellocViewPosition> Carets() const
  {
    return Editor.MultiCarets() ? *Editor.MultiCarets() : QList<TVellocViewPosition>();
  }
  // Pastes the text at extra carets over seven lines of "abcdef".
  QList<TVellocViewPosition> PasteAtCarets(const QString& AText, std::initializer_list<TVellocViewPosition> ACarets)
  {
    Editor.FreeMultiCarets();
    Start(QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef\nabcdef\nabcdef\nabcdef"), ACarets);
    QGuiApplication::clipboard()->setText(AText);
    Editor.CommandProcessor(TKeyCommands::Paste);
    return Carets();
  }
};

// Each move runs at every caret from that caret's own line, and OnMultiCaretChanged fires once per
// command.
TEST_F(VellocCommandCaretsTest, MovesAreRepeatedAtEveryCaret)
{
  Start(QStringLiteral("abcdef\nab\n  abcd\nx"), {{3, 1}, {3, 2}, {3, 3}});
  int LChanged = 0;
  Editor.Events().OnMultiCaretChanged = [&](QObject*) { ++LChanged; };
  Editor.CommandProcessor(K::Right);
  EXPECT_EQ(Carets(), QList<TVellocViewPosition>({{4, 1}, {4, 2}, {4, 3}}));
  Editor.CommandProcessor(K::LineEnd);
  // Each caret goes to the end of its own line.
  EXPECT_EQ(Carets(), QList<TVellocViewPosition>({{7, 1}, {3, 2}, {7, 3}}));
  Editor.CommandProcessor(K::LineBegin);
  // LineBegin takes the indented line to char 3, just past its two leading spaces.
  EXPECT_EQ(Carets(), QList<TVellocViewPosition>({{1, 1}, {1, 2}, {3, 3}}));
  Editor.CommandProcessor(K::Left);
  EXPECT_EQ(Carets(), QList<TVellocViewPosition>({{1, 1}, {1, 2}, {2, 3}}));
  EXPECT_EQ(LChanged, 4);
  // One undo item for the carets, in the block of multi-caret commands.
  const TVellocUndoItem* LItem = Editor.UndoList()->PeekItem();
  ASSERT_NE(LItem, nullptr);
  EXPECT_EQ(LItem->ChangeReason(), TVellocChangeReason::crMultiCaret);
  EXPECT_EQ(LItem->ChangeBlockNumber(), 8);
  // The item holds the main caret, which stayed at 1,0 while the extra carets moved.
  EXPECT_EQ(LItem->ChangeCaretPosition(), GetPosition(1, 0));
}

TEST_F(VellocCommandCaretsTest, SelectionVariantsStartCaretSelections)
{
  Start(QStringLiteral("abcdef\nabcdef"), {{2, 1}, {2, 2}});
  Editor.CommandProcessor(K::SelectionRight);
  Editor.CommandProcessor(K::SelectionRight);
  EXPECT_TRUE(Editor.MultiCaretSelectionAvailable());
  EXPECT_EQ(Editor.MultiCaretSelectionStart(0), GetPosition(2, 0));
  EXPECT_EQ(Editor.MultiCaretSelectionStart(1), GetPosition(2, 1));
  EXPECT_EQ(Carets(), QList<TVellocViewPosition>({{4, 1}, {4, 2}}));
  Editor.CommandProcessor(K::Right);
  EXPECT_FALSE(Editor.MultiCaretSelectionAvailable());
  EXPECT_EQ(Carets(), QList<TVellocViewPosition>({{5, 1}, {5, 2}}));
}

// Adding a caret at a position that already has one adds nothing, so three calls give two carets.
// Left takes 2,1 onto 1,1; the carets merge, and with one caret left the multi-caret list is
// freed.
TEST_F(VellocCommandCaretsTest, CaretsThatMeetMergeAndEndTheMultiCaretState)
{
  Start(QStringLiteral("abc\nabc"), {{1, 1}, {2, 1}, {2, 1}});
  ASSERT_EQ(Carets().size(), 2);
  Editor.CommandProcessor(K::Left);
  EXPECT_EQ(Editor.MultiCarets(), nullptr);
}

// While extra carets exist, EditorBottom is passed through the events but does nothing: the caret
// and the carets stay. Undo then frees the carets.
TEST_F(VellocCommandCaretsTest, OtherCommandsWaitWhileCaretsExistAndUndoEndsThem)
{
  Start(QStringLiteral("abc\nabc"), {{2, 1}, {2, 2}});
  Log.clear();
  Editor.CommandProcessor(K::EditorBottom);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 0));
  EXPECT_EQ(Carets().size(), 2);
  EXPECT_EQ(Log, QStringList({"process 16", "processed 16"}));
  Editor.CommandProcessor(K::Undo);
  EXPECT_EQ(Editor.MultiCarets(), nullptr);
}

// With caret selections, Copy and Tab stop processing after the hooks' before pass, so neither the
// after pass nor OnCommandProcessed runs, and no undo block is left open.
TEST_F(VellocCommandCaretsTest, CopyAndTabWithCaretSelectionsEndProcessingEarly)
{
  Start(QStringLiteral("abc\nabc"), {{1, 1}, {1, 2}});
  Editor.CommandProcessor(K::SelectionRight);
  ASSERT_TRUE(Editor.MultiCaretSelectionAvailable());
  THookRecorder LHook(QStringLiteral("hook"), Log);
  Editor.RegisterCommandHandler(LHook.Event(), nullptr);
  for (TVellocCommand LCode : {K::Copy, K::Tab})
  {
    Log.clear();
    Editor.CommandProcessor(LCode);
    EXPECT_EQ(Log, QStringList({QStringLiteral("process %1").arg(LCode), QStringLiteral("hook before %1").arg(LCode)}));
  }
  EXPECT_FALSE(Editor.UndoList()->InsideUndoBlock());
}

// The carets stand behind the pasted text: along their own line for a text
// of one line, behind the last pasted line otherwise.
TEST_F(VellocCommandCaretsTest, CaretsEndBehindThePastedText)
{
  EXPECT_EQ(PasteAtCarets(QStringLiteral("xy"), {{5, 1}, {5, 2}, {3, 3}}),
            QList<TVellocViewPosition>({{7, 1}, {7, 2}, {5, 3}}));
  EXPECT_EQ(PasteAtCarets(QStringLiteral("one\ntwo\nxy"), {{5, 1}, {5, 2}}),
            QList<TVellocViewPosition>({{3, 1}, {3, 4}}));
}

TEST_F(VellocCommandCaretsTest, PastingNothingLeavesTheCaretsInPlace)
{
  EXPECT_EQ(PasteAtCarets(QString(), {{5, 1}, {5, 2}}), QList<TVellocViewPosition>({{5, 1}, {5, 2}}));
}

// A read-only control types nothing at its extra carets, so they stay where
// they are.
TEST_F(VellocCommandCaretsTest, ReadOnlyEditsLeaveTheExtraCaretsInPlace)
{
  Editor.SetText(QStringLiteral("abcdef\nabcdef\nabcdef"));
  Parent.show();
  Editor.CreateLineNumbersCache(true);
  Editor.SetReadOnly(true);
  QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
  const QList<TVellocViewPosition> LCarets({{3, 1}, {3, 2}, {5, 3}});
  for (const TVellocCommand LCommand :
       {TKeyCommands::Char, TKeyCommands::Tab, TKeyCommands::Paste, TKeyCommands::Backspace, TKeyCommands::Cut})
  {
    Editor.FreeMultiCarets();
    for (const TVellocViewPosition& LCaret : LCarets)
      Editor.AddCaret(LCaret);
    Editor.CommandProcessor(LCommand, QLatin1Char('x'));
    ASSERT_TRUE(Editor.MultiCarets()) << LCommand;
    EXPECT_EQ(*Editor.MultiCarets(), LCarets) << LCommand;
  }
  EXPECT_EQ(Editor.Text(), QStringLiteral("abcdef\nabcdef\nabcdef"));
  Editor.CommandProcessor(TKeyCommands::Right);
  EXPECT_EQ(*Editor.MultiCarets(), QList<TVellocViewPosition>({{4, 1}, {4, 2}, {6, 3}}));
}

} // namespace

struct TVellocCommandTestAccess
{
  // A collapsed range over the 1-based lines, entered in the folding tables.
  static TVellocCodeFoldingRange* Collapse(TCustomVelloc& AEditor, int32_t AFromLine, int32_t AToLine)
  {
    TVellocAllCodeFoldingRanges* LAll = AEditor.AllCodeFoldingRanges();
    TVellocCodeFoldingRange* LRange = LAll->Add(LAll, AFromLine, 0, 0, nullptr, AToLine);
    LRange->SetCollapsed(true);
    std::vector<TVellocCodeFoldingRange*>& LFrom = AEditor.FCodeFoldings.RangeFromLine;
    // Grows the per-line table to AToLine + 2 entries when it is too short, so every line up to
    // AToLine has a slot; AFromLine is assumed to be no greater than AToLine.
    if (LFrom.size() <= size_t(AToLine) + 1)
      LFrom.resize(size_t(AToLine) + 2, nullptr);
    LFrom[size_t(AFromLine)] = LRange;
    // The editor is told that some range is collapsed, so it takes the hidden lines into account.
    AEditor.FCodeFoldings.AnyCollapsed = true;
    return LRange;
  }
  static bool Rescan(const TCustomVelloc& AEditor) { return AEditor.FCodeFoldings.Rescan; }
  static void ToggleMark(TCustomVelloc& AEditor) { AEditor.DoToggleMark(); }
  static bool ExecutingSelectionCommand(const TCustomVelloc& AEditor)
  {
    return AEditor.FState.ExecutingSelectionCommand;
  }
};

namespace
{

// Edits open the collapsed ranges they touch, cutting asks for a new folding scan, and moves do
// neither.
TEST_F(VellocCommandProcessorTest, EditsOpenTheCollapsedRangesTheyTouch)
{
  Editor.SetText(QStringLiteral("a\nb {\nc\nd\ne }\nf"));
  Editor.CodeFolding()->SetVisible(true);
  TVellocCodeFoldingRange* LRange = TVellocCommandTestAccess::Collapse(Editor, 2, 5);
  // A move leaves the range collapsed.
  Editor.CommandProcessor(TKeyCommands::EditorTop);
  EXPECT_TRUE(LRange->Collapsed());
  // An edit of a selection that ends on the range's first line opens it; the
  // selection keeps its end, as it showed none of the lines the range hid.
  Editor.SetSelectionStartPosition(GetPosition(1, 0));
  Editor.SetSelectionEndPosition(GetPosition(2, 1));
  // Read-only keeps the text as it is, so the range still spans the same lines when the typed char
  // opens it.
  Editor.SetReadOnly(true);
  Editor.CommandProcessor(TKeyCommands::Char, QChar(u'x'));
  EXPECT_FALSE(LRange->Collapsed());
  EXPECT_EQ(Editor.SelectionStartPosition(), GetPosition(1, 0));
  EXPECT_EQ(Editor.SelectionEndPosition(), GetPosition(2, 1));
  // Cutting asks for a new folding scan; a move does not.
  Editor.CommandProcessor(TKeyCommands::Cut);
  EXPECT_TRUE(TVellocCommandTestAccess::Rescan(Editor));
  Editor.CommandProcessor(TKeyCommands::EditorTop);
  EXPECT_FALSE(TVellocCommandTestAccess::Rescan(Editor));
}

TEST_F(VellocCommandProcessorTest, DownPastTheLastRowEndsOnTheLastLineBelowCollapsedLines)
{
  QStringList LLines;
  for (int32_t i = 0; i < 30; ++i)
    LLines.append(QString(i == 29 ? 7 : 2, u'x'));
  Editor.SetText(LLines.join(u'\n'));
  Editor.CodeFolding()->SetVisible(true);
  TVellocCommandTestAccess::Collapse(Editor, 10, 20);
  Editor.CreateLineNumbersCache(true);
  ASSERT_EQ(Editor.LineNumbersCount(), 20);
  Editor.SetTextPosition(GetPosition(2, 29));
  ASSERT_EQ(Editor.ViewPosition().Row, 20);
  Editor.CommandProcessor(TKeyCommands::Down);
  // With no row below, Down goes to the end of the last line: seven chars, so char 8.
  EXPECT_EQ(Editor.TextPosition(), GetPosition(8, 29));
  // Going to a bookmark inside the collapsed lines opens them.
  Editor.SetBookmark(1, GetPosition(1, 14));
  Editor.CommandProcessor(TKeyCommands::GoToBookmark2);
  EXPECT_EQ(Editor.TextPosition(), GetPosition(1, 14));
  EXPECT_EQ(Editor.ViewPosition().Row, 15);
}

// Toggling on a line without a mark adds one with the next index after the existing 4 and the
// margin's default image; toggling again on the same line takes it away.
TEST_F(VellocCommandProcessorTest, ToggleMarkPlacesTheNextIndexWithTheDefaultImage)
{
  Editor.SetText(QStringLiteral("a\nb\nc"));
  Editor.SetTextPosition(GetPosition(1, 2));
  Editor.LeftMargin()->Marks()->SetDefaultImageIndex(3);
  Editor.SetMark(4, GetPosition(1, 0), 1, clNone);
  TVellocCommandTestAccess::ToggleMark(Editor);
  ASSERT_EQ(Editor.Marks()->Count(), 2);
  EXPECT_EQ(Editor.Marks()->Items(1)->Index(), 5);
  EXPECT_EQ(Editor.Marks()->Items(1)->Line(), 2);
  EXPECT_EQ(Editor.Marks()->Items(1)->ImageIndex(), 3);
  TVellocCommandTestAccess::ToggleMark(Editor);
  ASSERT_EQ(Editor.Marks()->Count(), 1);
  EXPECT_EQ(Editor.Marks()->Items(0)->Index(), 4);
}

// The flag is left as the last command set it: true after a selection command, false after any
// other one, including the unknown code 99.
TEST_F(VellocCommandProcessorTest, SelectionCommandsAreMarkedWhileTheyRun)
{
  Editor.SetText(QStringLiteral("abc"));
  struct TCase
  {
    TVellocCommand Command;
    bool Selecting;
  };
  for (const TCase& LCase : {TCase{TKeyCommands::SelectionEditorBottom, true}, TCase{TKeyCommands::EditorTop, false},
                             TCase{TKeyCommands::SelectAll, true}, TCase{TKeyCommands::SelectionWord, true},
                             TCase{TKeyCommands::ScrollUp, false}, TCase{99, false}})
  {
    Editor.CommandProcessor(LCase.Command);
    EXPECT_EQ(TVellocCommandTestAccess::ExecutingSelectionCommand(Editor), LCase.Selecting) << LCase.Command;
  }
}

} // namespace
