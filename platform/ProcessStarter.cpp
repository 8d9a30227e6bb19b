/*
 * Starts programs detached, through a starter held in a function-local static slot. A
 * QProcess-based default is used while the slot is empty.
 */
#include "ProcessStarter.h"

#include <QProcess>

namespace
{

TProcessStarter& Starter()
{
  static TProcessStarter LStarter;
  return LStarter;
}

bool StartDetached(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDirectory,
                   QString* AError)
{
  QProcess LProcess;
  LProcess.setProgram(AProgram);
  LProcess.setArguments(AArguments);
  LProcess.setWorkingDirectory(AWorkingDirectory);
  // Nothing of ours is read by the program.
  LProcess.setStandardInputFile(QProcess::nullDevice());
  // startDetached does not wait for the program; on failure errorString gives the reason to AError
  // when it is given.
  if (LProcess.startDetached())
    return true;
  if (AError)
    *AError = LProcess.errorString();
  return false;
}

} // namespace

TProcessStarter SetProcessStarter(TProcessStarter AStarter)
{
  TProcessStarter LPrevious = std::move(Starter());
  Starter() = std::move(AStarter);
  return LPrevious;
}

bool StartProcess(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDirectory,
                  QString* AError)
{
  if (AProgram.isEmpty())
  {
    if (AError)
      *AError = QStringLiteral("No program named");
    return false;
  }
  // An installed starter takes no error parameter, so AError is left as it was when that starter
  // fails.
  if (Starter())
    return Starter()(AProgram, AArguments, AWorkingDirectory);
  return StartDetached(AProgram, AArguments, AWorkingDirectory, AError);
}
