/*
 * Tests for TProgressDialog, run with googletest inside a Qt application. The dialog stays in
 * marquee mode until it has a range with a maximum above its minimum. An empty message keeps the
 * message shown before. The button first cancels and then reads OK, and the OK ends
 * WaitUntilClosed, as does destroying the dialog. The window that was active when a dialog was
 * created is disabled while the dialog lives and enabled again after it, whichever window is
 * active by then.
 */
#include "Scrivora.Dialog.Progress.h"

#include <QApplication>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace
{

TEST(ProgressDialog, MarqueeUntilARangeIsGiven)
{
  TProgressDialog LDialog(nullptr, QStringLiteral("Loading"), false, false);
  EXPECT_TRUE(LDialog.IsMarquee());
  // A value set in marquee mode is still stored and read back, but it does not leave marquee mode.
  LDialog.SetValue(40);
  EXPECT_EQ(LDialog.Value(), 40);
  EXPECT_TRUE(LDialog.IsMarquee());
  // Only the maximum is given here, so 0..100 counts as a range and the bar takes it.
  LDialog.SetMax(100);
  EXPECT_FALSE(LDialog.IsMarquee());
  EXPECT_EQ(LDialog.ProgressBar->maximum(), 100);
  LDialog.SetValue(60);
  EXPECT_EQ(LDialog.ProgressBar->value(), 60);
  // Minimum 100 with maximum 100 leaves an empty range, and the dialog goes back to marquee.
  LDialog.SetMin(100);
  EXPECT_TRUE(LDialog.IsMarquee());
}

TEST(ProgressDialog, MessageAndPanels)
{
  // This constructor takes the range 0..10 directly, so the dialog starts out ranged.
  TProgressDialog LDialog(nullptr, 0, 10, QStringLiteral("Step"), true, true);
  EXPECT_FALSE(LDialog.IsMarquee());
  // An empty message keeps the caption "Step" instead of blanking it.
  LDialog.SetProgress(3, QString());
  EXPECT_EQ(LDialog.ProgressMessage(), QStringLiteral("Step"));
  LDialog.SetProgress(4, QStringLiteral("Next"));
  EXPECT_EQ(LDialog.ProgressMessage(), QStringLiteral("Next"));
  EXPECT_EQ(LDialog.ProgressBar->value(), 4);
  LDialog.AddMemo(QStringLiteral("line"));
  EXPECT_FALSE(LDialog.PanelOutput->isHidden());
  EXPECT_FALSE(LDialog.PanelButton->isHidden());
}

TEST(ProgressDialog, CancelTurnsIntoOkAndOkEndsTheWait)
{
  TProgressDialog LDialog(nullptr, QStringLiteral("Working"), true, true);
  LDialog.show();
  EXPECT_EQ(LDialog.Button->text(), QStringLiteral("Cancel"));
  // The first click only marks the dialog cancelled and relabels the button; the dialog stays
  // open.
  QTest::mouseClick(LDialog.Button, Qt::LeftButton);
  EXPECT_TRUE(LDialog.Cancelled());
  EXPECT_EQ(LDialog.Button->text(), QStringLiteral("OK"));
  // The second click is queued with a zero delay, so it runs inside the loop that WaitUntilClosed
  // spins and not before the wait starts.
  QTimer::singleShot(0, &LDialog, [&] { QTest::mouseClick(LDialog.Button, Qt::LeftButton); });
  QTimer LGuard;
  LGuard.setSingleShot(true);
  bool LTimedOut = false;
  // A guard: if the click never ends the wait, ActionOKExecute ends it after 10 s and LTimedOut
  // fails the test instead of hanging it.
  QObject::connect(&LGuard, &QTimer::timeout,
                   [&]
                   {
                     LTimedOut = true;
                     LDialog.ActionOKExecute();
                   });
  LGuard.start(10000);
  LDialog.WaitUntilClosed();
  EXPECT_FALSE(LTimedOut);
}

TEST(ProgressDialog, WaitEndsWhenTheDialogIsDestroyed)
{
  auto* LDialog = new TProgressDialog(nullptr, QStringLiteral("Working"), false, true);
  // deleteLater is queued, so the deletion happens inside the wait; the QPointer turns null once
  // the object is gone, which shows the wait returned after destruction.
  QTimer::singleShot(0, LDialog, [LDialog] { LDialog->deleteLater(); });
  QPointer<TProgressDialog> LWeak(LDialog);
  LDialog->WaitUntilClosed();
  EXPECT_TRUE(LWeak.isNull());
}

// ActivateAnother makes a second window active while the dialog lives; DestroyPrevious also
// deletes the window that was active at creation before the dialog is destroyed.
struct TWindowCase
{
  const char* Name;
  bool ActivateAnother;
  bool DestroyPrevious;
};

class ProgressDialogPrevious : public testing::TestWithParam<TWindowCase>
{
};

TEST_P(ProgressDialogPrevious, WindowActiveAtCreationIsEnabledAgain)
{
  auto LPrevious = std::make_unique<QWidget>();
  LPrevious->show();
  QApplication::setActiveWindow(LPrevious.get());
  // Activation goes through the window system, so the test waits for it and stops if it never
  // comes.
  ASSERT_TRUE(QTest::qWaitForWindowActive(LPrevious.get()));
  QWidget LOther;
  {
    // Creating the dialog disables the window active at that moment.
    TProgressDialog LDialog(nullptr, QStringLiteral("Working"), false, false);
    EXPECT_FALSE(LPrevious->isEnabled());
    if (GetParam().ActivateAnother)
    {
      LOther.show();
      QApplication::setActiveWindow(&LOther);
    }
    // In the "Destroyed" case the remembered window is gone before the dialog's destructor runs.
    if (GetParam().DestroyPrevious)
      LPrevious.reset();
  }
  // The dialog's scope has ended here; the first window must be enabled again even when another
  // window was active at that point.
  if (LPrevious)
  {
    EXPECT_TRUE(LPrevious->isEnabled());
  }
  EXPECT_TRUE(LOther.isEnabled());
}

// The lambda names each instance after its Name field, for example ".../Other".
INSTANTIATE_TEST_SUITE_P(Cases, ProgressDialogPrevious,
                         testing::Values(TWindowCase{"Same", false, false}, TWindowCase{"Other", true, false},
                                         TWindowCase{"Destroyed", true, true}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Name); });

} // namespace
