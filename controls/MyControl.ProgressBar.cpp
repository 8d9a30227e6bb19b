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
  const int32_t LPercent = int32_t(double(FPosition) / double(FCount) * 100.0);
  const bool LChanged = LPercent != value();
  setValue(LPercent);
  ++FPosition;
  if (OnStepChange)
    OnStepChange(nullptr);
  if (LChanged)
    repaint();
}

void TMyProgressBar::StepBy(int64_t ASteps)
{
  if (ASteps <= 0)
    return;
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
