#pragma once

#include <QProgressBar>
#include <cstdint>
#include <functional>

// The status bar's progress bar. Shows nest: an operation that shows the bar
// while it is shown only counts one more level, and the bar hides when the
// Hide that matches the first Show comes. Every event gets a null sender.
class TMyProgressBar : public QProgressBar
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  explicit TMyProgressBar(QWidget* AOwner = nullptr);

  // Shows the bar for ACount steps (at least 1) from 0 %; when it is shown
  // already, only counts one more level.
  void Show(int64_t ACount);
  // Shows the share of the steps taken before this one, then takes it.
  void StepIt();
  // StepIt, the bar painted by the event loop rather than at once: for
  // callers whose loop runs between the steps, so the paints coalesce.
  void StepItLater();
  // As many StepIt calls, with one repaint: for callers that step far more
  // often than a screen can show.
  void StepBy(int64_t ASteps);
  // Closes one level; the last hides the bar, also a hidden one, and says so.
  void Hide();
  int32_t Position() const { return value(); }
  // The steps the outermost Show asked for, and those taken since.
  int64_t Count() const { return FCount; }
  int64_t Steps() const { return FPosition; }

  TNotifyEvent OnShow;
  TNotifyEvent OnHide;
  TNotifyEvent OnStepChange;

private:
  void Step(bool APaintNow);

  int64_t FRefCount = 0;
  int64_t FPosition = 0;
  int64_t FCount = 1;
};
