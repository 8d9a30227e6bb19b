#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <gtest/gtest.h>

QString FixturePath(const QString& ARelative)
{
  return QStringLiteral(SCRIVORA_FIXTURES_DIR "/") + ARelative;
}

QString ProbePath()
{
  return QStringLiteral(SCRIVORA_PROBE_FILE);
}

QStringList TProbeRun::Lines() const
{
  return QString::fromUtf8(Out).split(u'\n', Qt::SkipEmptyParts);
}

TProbeRun RunProbeProgram(const QStringList& AArguments, const TProbeOptions& AOptions)
{
  QProcess LProcess;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  if (!AOptions.Home.isEmpty())
  {
    LEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), AOptions.Home + QStringLiteral("/config"));
    LEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), AOptions.Home + QStringLiteral("/data"));
  }
  LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const auto& [LName, LValue] : AOptions.Environment)
    LEnvironment.insert(LName, LValue);
  LProcess.setProcessEnvironment(LEnvironment);
  LProcess.start(ProbePath(), AArguments);
  if (!LProcess.waitForFinished(AOptions.TimeoutMilliseconds))
  {
    ADD_FAILURE() << "probe hung: " << AArguments.join(u' ').toStdString();
    LProcess.kill();
    LProcess.waitForFinished();
    return {-1, LProcess.readAllStandardOutput(), LProcess.readAllStandardError()};
  }
  const int LExitCode = LProcess.exitStatus() == QProcess::NormalExit ? LProcess.exitCode() : -1;
  return {LExitCode, LProcess.readAllStandardOutput(), LProcess.readAllStandardError()};
}

TProbeRun RunProbeProgram(const QStringList& AArguments, const QString& AHome)
{
  TProbeOptions LOptions;
  LOptions.Home = AHome;
  return RunProbeProgram(AArguments, LOptions);
}

QStringList RunProbeLines(const QStringList& AArguments, int& AExitCode)
{
  const TProbeRun LRun = RunProbeProgram(AArguments);
  AExitCode = LRun.ExitCode;
  return LRun.Lines();
}

QByteArray ReadFixture(const QString& ARelative)
{
  QFile LFile(FixturePath(ARelative));
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ADD_FAILURE() << "missing fixture " << ARelative.toStdString();
    return {};
  }
  return LFile.readAll();
}

namespace
{

class TAnsweredForm final : public TMessageDialogForm
{
public:
  TAnsweredForm(const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefault,
                TModalResult AResult)
      : TMessageDialogForm(AMessage, AType, AButtons, ADefault), FResult(AResult)
  {
  }
  TModalResult ShowModal() override { return FResult; }

private:
  TModalResult FResult;
};

} // namespace

TMessageDialogAnswerer::TMessageDialogAnswerer()
{
  FPrevious = SetMessageDialogFactory(
      [this](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
             TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        FQuestions.append(TQuestion{AMessage, AType, AButtons, ADefault});
        const TModalResult LResult = FAnswers.isEmpty() ? ModalResultOfButton(ADefault) : FAnswers.takeFirst();
        return std::make_unique<TAnsweredForm>(AMessage, AType, AButtons, ADefault, LResult);
      });
}

TMessageDialogAnswerer::~TMessageDialogAnswerer()
{
  SetMessageDialogFactory(std::move(FPrevious));
}

void InstallFailingMessageDialog()
{
  SetMessageDialogFactory(
      [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
         TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        ADD_FAILURE() << "unanswered message dialog: " << AMessage.toStdString();
        return std::make_unique<TAnsweredForm>(AMessage, AType, AButtons, ADefault, mrCancel);
      });
}
