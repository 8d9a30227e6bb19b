#pragma once

#include "MessageDialog.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <iosfwd>

// Texts print as text in failed assertions, quoted, with line breaks, tabs,
// quotes and other control characters escaped (found through QString's
// namespace, so every test that includes this header has it).
void PrintTo(const QString& AText, std::ostream* AStream);

bool RunsUnderQemu();

// Runs the event loop until the condition holds or the time is up. The time
// only guards against a hang: under the emulator, loaded by a parallel run,
// ten seconds can pass before a loopback peer hears of a close.
template <typename TCondition> bool SpinUntil(TCondition ACondition, int AMilliseconds = 10000)
{
  if (RunsUnderQemu())
    AMilliseconds *= 6;
  QElapsedTimer LTimer;
  LTimer.start();
  while (!ACondition())
  {
    if (LTimer.elapsed() > AMilliseconds)
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  return true;
}

// True where the 32-bit tests run through qemu-i386 (the build sets
// SCRIVORA_UNDER_QEMU). There a program hangs once SIGTERM reaches it: its
// handler runs, but Qt then takes the main thread for another thread and no
// event arrives (qemu 7.2), so the tests that end a program with a signal
// skip with QemuSignalSkipReason.
bool RunsUnderQemu();
extern const char* const QemuSignalSkipReason;

// Path of a file under tests/fixtures.
QString FixturePath(const QString& ARelative);
// The probe executable of this build. Kept out of the compile flags of the
// tests (as is the fixture folder), so that another clone's build reuses
// their cached objects.
QString ProbePath();

// What a run of the probe gave.
struct TProbeRun
{
  int ExitCode = -1;
  QByteArray Out;
  QByteArray Error;
  // The lines of the output, without empty ones.
  QStringList Lines() const;
};
// How the probe is run.
struct TProbeOptions
{
  // With a home, its settings and data folders lie under it, so the user's
  // own files stay out of the run.
  QString Home;
  // Set in the probe's environment on top of this process's.
  QList<QPair<QString, QString>> Environment;
  // A probe still running then is killed and the test fails.
  int TimeoutMilliseconds = 30000;
  // Empty: this process's own.
  QString WorkingDirectory;
  // A program the probe runs under, with its arguments (setpriv ...).
  QStringList Prefix;
};
// Runs the probe and waits for it. A crash or a hang gives exit code -1.
TProbeRun RunProbeProgram(const QStringList& AArguments, const TProbeOptions& AOptions);
TProbeRun RunProbeProgram(const QStringList& AArguments, const QString& AHome = QString());
// The same, giving the output's lines and the exit status.
QStringList RunProbeLines(const QStringList& AArguments, int& AExitCode);
QByteArray ReadFixture(const QString& ARelative);

// What a run of the probe's tab-manager mode printed, line by line: its
// state objects, errors, questions and closes.
struct TTabsRun
{
  int ExitCode = -1;
  QList<QJsonObject> States;
  QStringList Errors;
  QStringList Asked;
  QStringList Closes;
  QStringList Lines;
  QByteArray StandardError;
};
// Runs "probe tabs" with its settings and working folder in AHome.
TTabsRun RunProbeTabs(const QStringList& AArguments, const QString& AHome, int ATimeoutMilliseconds = 120000,
                      const QStringList& APrefix = {});
// The same with the probe's options (its environment, say).
TTabsRun RunProbeTabs(const QStringList& AArguments, const TProbeOptions& AOptions);

// Answers the application's message dialogs while it lives: each question is
// recorded, and answered with the next queued result, or with the default
// button's result when none is queued.
class TMessageDialogAnswerer
{
public:
  struct TQuestion
  {
    QString Message;
    TMsgDlgType DialogType;
    TMsgDlgButtons Buttons;
    TMsgDlgBtn DefaultButton;
  };

  TMessageDialogAnswerer();
  ~TMessageDialogAnswerer();
  TMessageDialogAnswerer(const TMessageDialogAnswerer&) = delete;
  TMessageDialogAnswerer& operator=(const TMessageDialogAnswerer&) = delete;

  void Queue(TModalResult AResult) { FAnswers.append(AResult); }
  const QList<TQuestion>& Questions() const { return FQuestions; }

private:
  TMessageDialogFactory FPrevious;
  QList<TModalResult> FAnswers;
  QList<TQuestion> FQuestions;
};

// Installed by the test main: a message dialog that nobody answers fails the test.
void InstallFailingMessageDialog();
