#pragma once

#include <QProgressBar>
#include <cstdint>
#include <functional>

// The status bar's progress bar. Shows nest: an operation that shows the bar
// while another one runs only counts one more level, and the bar hides when
// the outermost operation hides it.
class TMyProgressBar : public QProgressBar
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  explicit TMyProgressBar(QWidget* AOwner = nullptr);

  // Shows the bar for ACount steps (at least 1) from 0 %; when it is already
  // shown, only counts one more level.
  void Show(int64_t ACount);
  // Shows the progress reached so far, then advances by one step.
  void StepIt();
  // As many StepIt calls, with one repaint: for callers that step far more
  // often than a screen can show.
  void StepBy(int64_t ASteps);
  void Hide();
  int32_t Position() const { return value(); }
  // The steps the outermost Show asked for, and those taken since.
  int64_t Count() const { return FCount; }
  int64_t Steps() const { return FStep; }

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnStepChange;

private:
  int64_t FCount = 1;
  int64_t FStep = 0;
  int32_t FLevel = 0;
};
