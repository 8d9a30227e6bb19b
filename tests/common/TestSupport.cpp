/*
 * Shared helpers for the tests. They make QString values readable in gtest messages and find
 * fixture files and the probe program through paths fixed at build time. They run the probe in a
 * child process with its own environment, split its "tabs" output by line prefix, and swap the
 * message dialog factory. The RunProbeProgram overloads lead to the one taking TProbeOptions, and
 * RunProbeTabs builds on that. A TMessageDialogAnswerer keeps its factory installed while it lives
 * and puts back the one it replaced when destroyed.
 */
#include "TestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>
#include <ostream>

void PrintTo(const QString& AText, std::ostream* AStream)
{
  QString LText = QStringLiteral("\"");
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar LChar = AText[i];
    switch (LChar.unicode())
    {
    case u'"': LText += QStringLiteral("\\\""); break;
    case u'\\': LText += QStringLiteral("\\\\"); break;
    case u'\n': LText += QStringLiteral("\\n"); break;
    case u'\r': LText += QStringLiteral("\\r"); break;
    case u'\t': LText += QStringLiteral("\\t"); break;
    default:
      // A valid pair is copied whole, and the index skips its low half so that half is not taken
      // for an unpaired surrogate on the next pass.
      if (LChar.isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate())
      {
        LText += LChar;
        LText += AText[++i];
      }
      else if (LChar.unicode() < 0x20 || LChar.unicode() == 0x7F || LChar.isSurrogate())
        LText += QStringLiteral("\\u%1").arg(LChar.unicode(), 4, 16, QLatin1Char('0'));
      else
        LText += LChar;
    }
  }
  *AStream << (LText + u'"').toStdString();
}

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
  // With no Home the probe inherits the caller's XDG directories.
  if (!AOptions.Home.isEmpty())
  {
    LEnvironment.insert(QStringLiteral("XDG_CONFIG_HOME"), AOptions.Home + QStringLiteral("/config"));
    LEnvironment.insert(QStringLiteral("XDG_DATA_HOME"), AOptions.Home + QStringLiteral("/data"));
  }
  // The offscreen platform is forced here, but AOptions.Environment is inserted after it and can
  // still replace it.
  LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  for (const auto& [LName, LValue] : AOptions.Environment)
    LEnvironment.insert(LName, LValue);
  LProcess.setProcessEnvironment(LEnvironment);
  if (!AOptions.WorkingDirectory.isEmpty())
    LProcess.setWorkingDirectory(AOptions.WorkingDirectory);
  // The first Prefix entry is the program and the rest are its arguments, placed before the probe
  // path; {"valgrind", "-q"} runs "valgrind -q <probe> args".
  if (AOptions.Prefix.isEmpty())
    LProcess.start(ProbePath(), AArguments);
  else
    LProcess.start(AOptions.Prefix.first(), AOptions.Prefix.mid(1) + QStringList{ProbePath()} + AArguments);
  // A probe that hangs records a failure, is killed and reports exit code -1 with whatever output
  // it had written.
  if (!LProcess.waitForFinished(AOptions.TimeoutMilliseconds))
  {
    ADD_FAILURE() << "probe hung: " << AArguments.join(u' ').toStdString();
    LProcess.kill();
    LProcess.waitForFinished();
    return {-1, LProcess.readAllStandardOutput(), LProcess.readAllStandardError()};
  }
  // A crash also gives -1, the same as a hang, but records no failure of its own.
  const int LExitCode = LProcess.exitStatus() == QProcess::NormalExit ? LProcess.exitCode() : -1;
  return {LExitCode, LProcess.readAllStandardOutput(), LProcess.readAllStandardError()};
}

bool RunsUnderQemu()
{
  return qEnvironmentVariableIsSet("SCRIVORA_UNDER_QEMU");
}

const char* const QemuSignalSkipReason =
    "under qemu-i386 7.2 a program that SIGTERM reaches hangs (Qt takes its main thread for another one), "
    "and this test ends the program with SIGTERM";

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

// The working directory is the home directory too, so relative paths in the arguments resolve
// inside it.
TTabsRun RunProbeTabs(const QStringList& AArguments, const QString& AHome, int ATimeoutMilliseconds,
                      const QStringList& APrefix)
{
  TProbeOptions LOptions;
  LOptions.Home = AHome;
  LOptions.WorkingDirectory = AHome;
  LOptions.TimeoutMilliseconds = ATimeoutMilliseconds;
  LOptions.Prefix = APrefix;
  return RunProbeTabs(AArguments, LOptions);
}

TTabsRun RunProbeTabs(const QStringList& AArguments, const TProbeOptions& AOptions)
{
  // "tabs" is passed as the first argument. Each non-empty line goes to Lines and, by prefix, to
  // one list with the prefix removed: "error x" adds "x" to Errors. Lines opening with a brace
  // become JSON objects, and text that does not parse yields an empty object.
  const TProbeRun LProbe = RunProbeProgram(QStringList{QStringLiteral("tabs")} + AArguments, AOptions);
  TTabsRun LRun;
  LRun.ExitCode = LProbe.ExitCode;
  LRun.StandardError = LProbe.Error;
  for (const QByteArray& LBytes : LProbe.Out.split('\n'))
  {
    const QString LLine = QString::fromUtf8(LBytes);
    if (LLine.isEmpty())
      continue;
    LRun.Lines.append(LLine);
    if (LLine.startsWith(QLatin1String("error ")))
      LRun.Errors.append(LLine.mid(6));
    else if (LLine.startsWith(QLatin1String("ask ")))
      LRun.Asked.append(LLine.mid(4));
    else if (LLine.startsWith(QLatin1String("close ")))
      LRun.Closes.append(LLine.mid(6));
    else if (LLine.startsWith(u'{'))
      LRun.States.append(QJsonDocument::fromJson(LBytes).object());
  }
  return LRun;
}

QByteArray ReadFixture(const QString& ARelative)
{
  QFile LFile(FixturePath(ARelative));
  if (!LFile.open(QIODevice::ReadOnly))
  {
    // The test keeps running after a missing fixture, with empty content.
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
  // The replaced factory is kept so the destructor can put it back.
  FPrevious = SetMessageDialogFactory(
      [this](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
             TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        FQuestions.append(TQuestion{AMessage, AType, AButtons, ADefault});
        // Queued answers are used in order; once they run out, each dialog gets the result of its
        // default button.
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
        // A dialog shown without an answerer fails the current test and answers Cancel.
        ADD_FAILURE() << "unanswered message dialog: " << AMessage.toStdString();
        return std::make_unique<TAnsweredForm>(AMessage, AType, AButtons, ADefault, mrCancel);
      });
}
