/*
 * Checks the clipboard monitor against the application clipboard. The monitor starts enabled and
 * calls OnChange, with itself as the sender, once per change. It hears nothing while disabled and
 * reports once when it is enabled again. A throwing handler does not stop it, and it stops calling
 * once destroyed. Each test changes the clipboard through QGuiApplication::clipboard() and counts
 * the calls.
 */
#include "MyComponent.ClipboardMonitor.h"
#include "RecordingErrorHook.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>

namespace
{

// The offscreen clipboard lives in this process, which is what these tests need.
TEST(ClipboardMonitorTest, EnabledFromTheStartAndEveryChangeFiresOnce)
{
  TMyClipboardMonitor LMonitor;
  EXPECT_TRUE(LMonitor.Enabled());
  QStringList LSeen;
  LMonitor.OnChange = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LMonitor);
    LSeen << QGuiApplication::clipboard()->text();
  };
  // Enabled twice: still one connection.
  LMonitor.SetEnabled(true);
  // Two changes must give two calls, in order; a doubled connection would give four.
  QGuiApplication::clipboard()->setText(QStringLiteral("first"));
  QGuiApplication::clipboard()->setText(QStringLiteral("second"));
  EXPECT_EQ(LSeen, (QStringList{QStringLiteral("first"), QStringLiteral("second")}));
}

TEST(ClipboardMonitorTest, EnablingReportsOnceAndDisabledHearsNothing)
{
  TMyClipboardMonitor LMonitor;
  int LCount = 0;
  LMonitor.OnChange = [&](QObject*) { ++LCount; };
  LMonitor.SetEnabled(false);
  LMonitor.SetEnabled(false);
  QGuiApplication::clipboard()->setText(QStringLiteral("while off"));
  EXPECT_EQ(LCount, 0);
  // Going from off to on fires OnChange once, even without a new change. Setting true again while
  // already on does not fire it.
  LMonitor.SetEnabled(true);
  EXPECT_EQ(LCount, 1);
  LMonitor.SetEnabled(true);
  EXPECT_EQ(LCount, 1);
  QGuiApplication::clipboard()->setText(QStringLiteral("on again"));
  EXPECT_EQ(LCount, 2);
}

TEST(ClipboardMonitorTest, AFailingHandlerIsReportedAndTheMonitorKeepsWorking)
{
  TRecordingErrorHook LHook;
  TMyClipboardMonitor LMonitor;
  int LCalls = 0;
  LMonitor.OnChange = [&](QObject*)
  {
    // Only the first call throws. The exception must not reach setText, and the second change must
    // still reach the handler.
    if (++LCalls == 1)
      throw std::runtime_error("history is full");
  };
  EXPECT_NO_THROW(QGuiApplication::clipboard()->setText(QStringLiteral("one")));
  QGuiApplication::clipboard()->setText(QStringLiteral("two"));
  EXPECT_EQ(LCalls, 2);
  EXPECT_EQ(LHook.Messages, QStringList{QStringLiteral("history is full")});
}

TEST(ClipboardMonitorTest, ADestroyedMonitorIsNoLongerCalled)
{
  int LCount = 0;
  auto LMonitor = std::make_unique<TMyClipboardMonitor>();
  LMonitor->OnChange = [&](QObject*) { ++LCount; };
  // Destroying the monitor must drop its clipboard connection, or the next change would call into
  // a monitor that no longer exists.
  LMonitor.reset();
  QGuiApplication::clipboard()->setText(QStringLiteral("after"));
  EXPECT_EQ(LCount, 0);
}

} // namespace
