/*
 * Nested Show/Hide pairs are counted in FRefCount. Only the first Show resets the step count and
 * position and makes the bar visible. Each Hide removes one level until the last one hides the
 * bar. Each step turns the steps taken so far into a whole percent.
 */
#include "MyControl.ProgressBar.h"

#include <algorithm>

TMyProgressBar::TMyProgressBar(QWidget* AOwner) : QProgressBar(AOwner)
{
  setRange(0, 100);
  setFormat(QStringLiteral("%p%"));
  setTextVisible(true);
  setVisible(false);
}

void TMyProgressBar::Show(int64_t ACount)
{
  // Shown means shown by us: the status bar may itself be hidden.
  if (!isHidden())
  {
    ++FRefCount;
    return;
  }
  FCount = std::max<int64_t>(ACount, 1);
  setVisible(true);
  FPosition = 0;
  setValue(0);
  setMaximum(100);
  if (OnShow)
    OnShow(nullptr);
}

void TMyProgressBar::StepIt()
{
  Step(true);
}

void TMyProgressBar::StepItLater()
{
  Step(false);
}

void TMyProgressBar::Step(bool APaintNow)
{
  // Truncated, not rounded: 2 steps taken of 3 give 66, not 67.
  const int32_t LPercent = int32_t(double(FPosition) / double(FCount) * 100.0);
  const bool LChanged = LPercent != value();
  // The bar's own setValue paints at once when its text changes.
  if (LChanged && !APaintNow)
    setUpdatesEnabled(false);
  setValue(LPercent);
  if (LChanged && !APaintNow)
    setUpdatesEnabled(true);
  ++FPosition;
  if (OnStepChange)
    OnStepChange(nullptr);
  if (LChanged && APaintNow)
    repaint();
}

void TMyProgressBar::StepBy(int64_t ASteps)
{
  if (ASteps <= 0)
    return;
  // StepIt adds the last step. With 10 steps taken, StepBy(5) shows the share of 14 and leaves 15
  // taken.
  FPosition += ASteps - 1;
  StepIt();
}

void TMyProgressBar::Hide()
{
  if (FRefCount > 0)
  {
    --FRefCount;
    return;
  }
  setVisible(false);
  if (OnHide)
    OnHide(nullptr);
}
