#include "MyControl.ProgressBar.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace ProgressBarTest
{
namespace
{

// A bar on a shown window that writes down its events and their senders.
struct TRecordedBar
{
  QWidget Window;
  TMyProgressBar* Bar = new TMyProgressBar(&Window);
  QStringList Events;
  bool NullSenders = true;

  TRecordedBar()
  {
    const auto LRecord = [this](const char* AName)
    {
      return [this, AName](QObject* ASender)
      {
        NullSenders = NullSenders && !ASender;
        Events.append(QLatin1String(AName));
      };
    };
    Bar->OnShow = LRecord("show");
    Bar->OnHide = LRecord("hide");
    Bar->OnStepChange = LRecord("step");
    Window.show();
  }
  // The percentages shown by AStep steps.
  QList<int> Steps(int AStep)
  {
    QList<int> LShown;
    for (int LIndex = 0; LIndex < AStep; ++LIndex)
    {
      Bar->StepIt();
      LShown.append(Bar->Position());
    }
    return LShown;
  }
};

TEST(ProgressBarTest, AStepShowsTheShareOfTheStepsBeforeIt)
{
  struct TRow
  {
    QList<int64_t> Shows;
    int Steps;
    QList<int> Shown;
  };
  const TRow LRows[] = {
      {{4}, 4, {0, 25, 50, 75}},
      // A count below one is one step.
      {{0}, 2, {0, 100}},
      {{-5}, 1, {0}},
      // A nested show keeps counting against the outer count.
      {{10, 3}, 4, {0, 10, 20, 30}},
      {{3}, 3, {0, 33, 66}},
  };
  for (const TRow& LRow : LRows)
  {
    TRecordedBar LBar;
    for (int64_t LCount : LRow.Shows)
      LBar.Bar->Show(LCount);
    EXPECT_EQ(LBar.Steps(LRow.Steps), LRow.Shown) << LRow.Shows.first();
    EXPECT_EQ(LBar.Events.count("step"), LRow.Steps) << "every step is told, also one that shows no change";
    EXPECT_EQ(LBar.Events.count("show"), 1);
    EXPECT_EQ(LBar.Bar->text(), QString::number(LRow.Shown.last()) + "%");
  }
}

TEST(ProgressBarTest, OnlyTheLastHideHidesAndAHiddenBarHidesAgain)
{
  TRecordedBar LBar;
  LBar.Bar->Show(10);
  LBar.Bar->Show(3);
  EXPECT_TRUE(LBar.Bar->isVisible());
  LBar.Bar->Hide();
  EXPECT_TRUE(LBar.Bar->isVisible());
  EXPECT_EQ(LBar.Events, QStringList{"show"});
  LBar.Bar->Hide();
  EXPECT_FALSE(LBar.Bar->isVisible());
  EXPECT_EQ(LBar.Events, (QStringList{"show", "hide"}));
  LBar.Bar->Hide();
  EXPECT_EQ(LBar.Events, (QStringList{"show", "hide", "hide"}));
  // Shown again from the start: a new count, no level left over.
  LBar.Bar->Show(2);
  EXPECT_EQ(LBar.Steps(1), QList<int>{0});
  LBar.Bar->Hide();
  EXPECT_FALSE(LBar.Bar->isVisible());
  EXPECT_TRUE(LBar.NullSenders);
}

} // namespace
} // namespace ProgressBarTest
