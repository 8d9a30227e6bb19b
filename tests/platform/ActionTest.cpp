/*
 * Tests TAction and the process starter through their public calls. Setters on a TAction emit
 * QAction::changed only when a value really changes. Triggering runs the OnExecute method with the
 * action as sender, and a handler that throws is caught and its text passed to the error hook. The
 * process tests start a real program, then swap in a recording starter and restore the previous
 * one before the test ends.
 */
#include "Action.h"
#include "ProcessStarter.h"
#include "RecordingErrorHook.h"
#include "TestSupport.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// Handler target for the trigger tests: Execute counts calls and keeps the sender, and Fail throws
// so the error path can be checked.
class TReceiver
{
public:
  void Execute(QObject* ASender)
  {
    ++Count;
    Sender = ASender;
  }
  void Fail(QObject*) { throw std::runtime_error("handler failed"); }
  int Count = 0;
  QObject* Sender = nullptr;
};

TEST(ActionTest, ChangesAreAnnouncedOnlyWhenAValueReallyChanges)
{
  TAction LAction;
  QSignalSpy LChanged(&LAction, &QAction::changed);
  TReceiver LReceiver;
  LAction.SetImageIndex(4);
  LAction.SetImageIndex(4);
  LAction.SetGroupIndex(2);
  LAction.SetOnExecute(MakeMethod<void(QObject*)>(&LReceiver, &TReceiver::Execute));
  // A second method bound to the same receiver and member compares equal and adds no change, so
  // the count of 3 is one each from the image index, the group index and the first handler.
  LAction.SetOnExecute(MakeMethod<void(QObject*)>(&LReceiver, &TReceiver::Execute));
  EXPECT_EQ(LChanged.count(), 3);
  LAction.SetHint(QStringLiteral("Save the file"));
  EXPECT_EQ(LAction.toolTip(), QStringLiteral("Save the file"));
  EXPECT_EQ(ActionHint(&LAction), QStringLiteral("Save the file"));
  EXPECT_EQ(ActionImageIndex(&LAction), 4);
  EXPECT_EQ(ActionGroupIndex(&LAction), 2);
}

TEST(ActionTest, TriggeringRunsTheHandlerAndAFailureGoesToTheErrorHook)
{
  TAction LAction;
  TReceiver LReceiver;
  EXPECT_FALSE(ActionHasExecuteHandler(&LAction));
  // With no handler, triggering must do nothing and must not throw.
  LAction.trigger();
  LAction.SetOnExecute(MakeMethod<void(QObject*)>(&LReceiver, &TReceiver::Execute));
  EXPECT_TRUE(ActionHasExecuteHandler(&LAction));
  LAction.trigger();
  EXPECT_EQ(LReceiver.Count, 1);
  EXPECT_EQ(LReceiver.Sender, &LAction);

  TRecordingErrorHook LHook;
  LAction.SetOnExecute(MakeMethod<void(QObject*)>(&LReceiver, &TReceiver::Fail));
  // The exception does not reach the caller; only its what() text arrives at the hook.
  EXPECT_NO_THROW(LAction.trigger());
  EXPECT_EQ(LHook.Messages, QStringList{QStringLiteral("handler failed")});
}

TEST(ActionTest, APlainActionHasNoImageButCountsAsHandled)
{
  QAction LAction;
  EXPECT_EQ(ActionImageIndex(&LAction), -1);
  EXPECT_EQ(ActionTag(&LAction), 0);
  // A plain QAction counts as having a handler; only a null action has none.
  EXPECT_TRUE(ActionHasExecuteHandler(&LAction));
  EXPECT_FALSE(ActionHasExecuteHandler(nullptr));
}

TEST(ProcessStarterTest, ANameWithShellCharactersStaysOneArgument)
{
  QTemporaryDir LDir;
  // The quotes and semicolon must reach touch inside one file name. If the text were split into
  // commands, a second file named after the semicolon would appear, and the next two checks rule
  // that out.
  const QString LName = LDir.filePath(QStringLiteral("a\"; touch pwned; \".txt"));
  ASSERT_TRUE(StartProcess(QStringLiteral("touch"), {LName}));
  // The file may appear only after StartProcess returns, so the test polls for it.
  EXPECT_TRUE(SpinUntil([&] { return QFileInfo::exists(LName); }));
  EXPECT_FALSE(QFileInfo::exists(LDir.filePath(QStringLiteral("pwned"))));
  EXPECT_FALSE(QFileInfo::exists(QStringLiteral("pwned")));
  EXPECT_FALSE(StartProcess(QStringLiteral("no-such-program-here"), {}));
  EXPECT_FALSE(StartProcess(QString(), {}));
}

TEST(ProcessStarterTest, AReplacedStarterSeesEveryStartAndTheDefaultComesBack)
{
  QStringList LSeen;
  // SetProcessStarter returns the starter it replaces. Putting that one back restores the default,
  // which again fails for a missing program.
  const TProcessStarter LPrevious = SetProcessStarter(
      [&](const QString& AProgram, const QStringList& AArguments, const QString&)
      {
        LSeen << AProgram << AArguments;
        return true;
      });
  EXPECT_TRUE(StartProcess(QStringLiteral("xdg-open"), {QStringLiteral("/tmp/x y")}));
  SetProcessStarter(LPrevious);
  EXPECT_EQ(LSeen, (QStringList{QStringLiteral("xdg-open"), QStringLiteral("/tmp/x y")}));
  EXPECT_FALSE(StartProcess(QStringLiteral("no-such-program-here"), {}));
}

} // namespace
