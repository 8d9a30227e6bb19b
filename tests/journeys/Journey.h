#pragma once

#include "JourneyDesk.h"

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// One journey: what a person does, one step a line, then what must hold. The
// steps and checks are the sentences of TJourneyRun::Run; a check waits for
// its condition with a generous bound. Waits names what the journey needs
// that the program does not have yet (the journey is then skipped).
struct TJourney
{
  const char* Name;
  std::vector<const char*> Steps;
  std::vector<const char*> Holds;
  const char* Waits = nullptr;
};

// A journey's run: a fresh home with its settings and data folders, a
// working folder with copies of real files, the real program started in it
// on the desk, and the sentences carried out one by one.
class TJourneyRun
{
public:
  explicit TJourneyRun(TDesk& ADesk);
  ~TJourneyRun();
  TJourneyRun(const TJourneyRun&) = delete;
  TJourneyRun& operator=(const TJourneyRun&) = delete;

  bool Prepare(QString& AError);
  // One step or check; false with what went wrong.
  bool Run(const QString& ASentence, QString& AError);
  // What the state hook and the programs said, for a failure's message.
  QString Report() const;
  QString Work() const { return FRoot.path() + QStringLiteral("/work"); }

private:
  using TArguments = QStringList;
  bool Launch(const TArguments& AArguments, QString& AError);
  bool Up(QString& AError);
  bool Start(const TArguments& AArguments, QString& AError);
  bool SecondStart(const TArguments& AArguments, QString& AError);
  bool Click(const TArguments& AArguments, QString& AError, int AButton = 1, int ARepeat = 1);
  // drag tab N to tab M | column C: a tab of the active column dragged.
  bool DragTab(const TArguments& AArguments, QString& AError);
  // drag slider NAME to VALUE: its handle taken at its middle and let go
  // where the style puts that value.
  bool DragSlider(const TArguments& AArguments, QString& AError);
  // Waits until the program has had the inputs just sent.
  bool Handled(int32_t AInputs, QString& AError);
  bool WriteSetting(const TArguments& AArguments, QString& AError);
  // Polls until ACondition holds (true) or the bound passes; ACondition
  // leaves in AWhy what it saw last.
  bool WaitFor(const std::function<bool(QString& AWhy)>& ACondition, QString& AError, int AMilliseconds = 30000);
  QJsonObject State() const;
  bool Running() const;
  QStringList ProgramArguments(const TArguments& AArguments) const;
  QProcessEnvironment Environment() const;
  QByteArray Expected(const TArguments& AArguments, qsizetype AFrom, QString& AError) const;
  QString Path(const QString& AName) const;
  QString ProgramOutput() const;

  TDesk& FDesk;
  QTemporaryDir FRoot;
  QString FProgram;
  std::unique_ptr<QProcess> FFirst;
  int64_t FFirstPid = 0;
  int32_t FInputs = 0;
  int FFirstExit = -1;
  int FSecondExit = -1;
  QByteArray FSecondOutput;
  // The files as they were copied in, by name.
  QHash<QString, QByteArray> FOriginals;
  // Screens kept by name, to be compared with a later one.
  QHash<QString, QImage> FKeptScreens;
  // The tests' speech engine is on the program's plugin path.
  bool FSpeechEngine = false;
  // The starts that follow find the fake terminal of the desk's bin folder.
  bool FFakeTerminal = false;
};
