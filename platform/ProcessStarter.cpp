#include "ProcessStarter.h"

#include <QProcess>

namespace
{

TProcessStarter& Starter()
{
  static TProcessStarter LStarter;
  return LStarter;
}

bool StartDetached(const QString& AProgram, const QStringList& AArguments)
{
  return QProcess::startDetached(AProgram, AArguments);
}

} // namespace

TProcessStarter SetProcessStarter(TProcessStarter AStarter)
{
  TProcessStarter LPrevious = std::move(Starter());
  Starter() = std::move(AStarter);
  return LPrevious;
}

bool StartProcess(const QString& AProgram, const QStringList& AArguments)
{
  if (AProgram.isEmpty())
    return false;
  return Starter() ? Starter()(AProgram, AArguments) : StartDetached(AProgram, AArguments);
}
