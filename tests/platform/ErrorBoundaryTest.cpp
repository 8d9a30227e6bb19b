/*
 * Tests ProtectEvent and ReportErrorMessage. Every failure inside a protected call is caught and
 * its text goes to the installed error hook. A hook that throws, or no hook at all, is contained.
 * Without a hook, a reported message becomes an error dialog with a single OK button.
 */
#include "ErrorBoundary.h"
#include "Exception.h"
#include "RecordingErrorHook.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
TEST(ErrorBoundaryTest, EveryKindOfFailureReachesTheHookWithItsText)
{
  TRecordingErrorHook LHook;
  ProtectEvent([] { throw Exception(QStringLiteral("Grüße from our code")); });
  ProtectEvent([] { throw std::runtime_error("a standard failure"); });
  // A thrown value that is not an exception carries no text, so the hook receives Unknown error.
  ProtectEvent([] { throw 42; });
  ProtectEvent([] { Assert(false); });
  bool LRan = false;
  // A call that returns normally runs and sends nothing to the hook, so the list holds only four
  // texts.
  ProtectEvent([&] { LRan = true; });
  EXPECT_TRUE(LRan);
  EXPECT_EQ(LHook.Messages, (QStringList{QStringLiteral("Grüße from our code"), QStringLiteral("a standard failure"),
                                         QStringLiteral("Unknown error"), QStringLiteral("Assertion failure")}));
}

TEST(ErrorBoundaryTest, AFailingHookIsContainedToo)
{
  // SetErrorHook returns the hook it replaces, which is put back so later tests keep their hook.
  const TErrorHook LPrevious = SetErrorHook([](const QString&) { throw std::runtime_error("the hook broke"); });
  EXPECT_NO_THROW(ProtectEvent([] { throw Exception(QStringLiteral("first")); }));
  SetErrorHook(LPrevious);
}

TEST(ErrorBoundaryTest, WithoutAHookTheFailureIsOnlyLogged)
{
  const TErrorHook LPrevious = SetErrorHook(nullptr);
  EXPECT_NO_THROW(ProtectEvent([] { throw Exception(QStringLiteral("logged")); }));
  SetErrorHook(LPrevious);
}
TEST(ErrorBoundaryTest, ReportedMessagesAndCaughtFailuresShareOneHook)
{
  TRecordingErrorHook LHook;
  ReportErrorMessage(QStringLiteral("Cannot create file \"a\"."));
  ProtectEvent([] { throw Exception(QStringLiteral("caught")); });
  EXPECT_EQ(LHook.Messages, (QStringList{QStringLiteral("Cannot create file \"a\"."), QStringLiteral("caught")}));
}

TEST(ErrorBoundaryTest, WithoutAHookAReportedMessageIsShownAsAnError)
{
  // The answerer is created first so it records the dialog shown in place of a hook.
  TMessageDialogAnswerer LDialogs;
  const TErrorHook LPrevious = SetErrorHook(nullptr);
  ReportErrorMessage(QStringLiteral("shown"));
  SetErrorHook(LPrevious);
  ASSERT_EQ(LDialogs.Questions().size(), 1);
  EXPECT_EQ(LDialogs.Questions()[0].Message, QStringLiteral("shown"));
  EXPECT_EQ(LDialogs.Questions()[0].DialogType, TMsgDlgType::mtError);
  EXPECT_EQ(LDialogs.Questions()[0].Buttons, TMsgDlgButtons({TMsgDlgBtn::mbOK}));
}
} // namespace
