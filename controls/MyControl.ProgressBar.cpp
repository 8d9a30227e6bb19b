#include "MyControl.ProgressBar.h"

#include <algorithm>

TMyProgressBar::TMyProgressBar(QWidget* AOwner) : QProgressBar(AOwner)
{
  setRange(0, 100);
  setVisible(false);
}

void TMyProgressBar::Show(int64_t ACount)
{
  if (FLevel++ > 0)
    return;
  FCount = std::max<int64_t>(ACount, 1);
  FStep = 0;
  setValue(0);
  setVisible(true);
  if (OnShow)
    OnShow(this);
}

void TMyProgressBar::StepIt()
{
  const int32_t LPercent = int32_t(std::min<int64_t>(FStep * 100 / FCount, 100));
  ++FStep;
  if (LPercent == value())
    return;
  setValue(LPercent);
  if (OnStepChange)
    OnStepChange(this);
  repaint();
}

void TMyProgressBar::StepBy(int64_t ASteps)
{
  if (ASteps <= 0)
    return;
  FStep += ASteps - 1;
  StepIt();
}

void TMyProgressBar::Hide()
{
  if (FLevel == 0 || --FLevel > 0)
    return;
  setVisible(false);
  if (OnHide)
    OnHide(this);
}
