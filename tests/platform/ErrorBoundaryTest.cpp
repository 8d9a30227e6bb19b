#include "ErrorBoundary.h"
#include "Exception.h"
#include "RecordingErrorHook.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace
{
TEST(ErrorBoundaryTest, EveryKindOfFailureReachesTheHookWithItsText)
{
  TRecordingErrorHook LHook;
  ProtectEvent([] { throw Exception(QStringLiteral("Grüße from our code")); });
  ProtectEvent([] { throw std::runtime_error("a standard failure"); });
  ProtectEvent([] { throw 42; });
  ProtectEvent([] { Assert(false); });
  bool LRan = false;
  ProtectEvent([&] { LRan = true; });
  EXPECT_TRUE(LRan);
  EXPECT_EQ(LHook.Messages, (QStringList{QStringLiteral("Grüße from our code"), QStringLiteral("a standard failure"),
                                         QStringLiteral("Unknown error"), QStringLiteral("Assertion failure")}));
}

TEST(ErrorBoundaryTest, AFailingHookIsContainedToo)
{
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
} // namespace
