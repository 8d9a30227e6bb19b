/*
 * Checks that a TTimer calls its handler, with itself as the sender, only while it is enabled, has
 * a positive interval and has a handler.
 */
#include "Timer.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(TimerTest, RunsOnlyWhenEnabledWithIntervalAndHandler)
{
  TTimer LTimer;
  EXPECT_TRUE(LTimer.Enabled());
  EXPECT_FALSE(LTimer.IsRunning()); // no handler yet
  int LTicks = 0;
  LTimer.SetInterval(5);
  LTimer.SetOnTimer(
      [&](QObject* ASender)
      {
        EXPECT_EQ(ASender, &LTimer);
        ++LTicks;
      });
  EXPECT_TRUE(LTimer.IsRunning());
  // With a 5 ms interval, two ticks should come long before the 10000 ms limit.
  EXPECT_TRUE(QTest::qWaitFor([&] { return LTicks >= 2; }, 10000));
  LTimer.SetEnabled(false);
  EXPECT_FALSE(LTimer.IsRunning());
  LTimer.SetEnabled(true);
  // An interval of 0 stops the timer even while it is enabled and has a handler.
  LTimer.SetInterval(0);
  EXPECT_FALSE(LTimer.IsRunning());
}
