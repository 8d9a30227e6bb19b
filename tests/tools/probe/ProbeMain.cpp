/*
 * Entry point and command table of the probe tool. Each subcommand file defines a global
 * TProbeRegistration that adds its TProbeCommand during static initialization. main finds the
 * command named by the first argument and uses its flags to pick the platform, the screen size and
 * QApplication or QCoreApplication. It then runs the command and maps an escaping std::exception
 * to exit 1. ProbeOut and ProbeError write UTF-8 without adding a newline.
 */
#include "Probe.h"

#include "Exception.h"

#include <QApplication>
#include <QTemporaryFile>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace
{

std::vector<TProbeCommand>& Commands()
{
  // A function-local static is built on first call, so registrations from other files find the
  // list ready whatever their initialization order.
  static std::vector<TProbeCommand> LCommands;
  return LCommands;
}

void PrintHelp()
{
  // Registration order follows static initialization across files, which is unspecified, so a
  // sorted copy keeps the help stable.
  std::vector<TProbeCommand> LSorted = Commands();
  std::sort(LSorted.begin(), LSorted.end(),
            [](const TProbeCommand& A, const TProbeCommand& B) { return qstrcmp(A.Name, B.Name) < 0; });
  ProbeOut(QStringLiteral("usage: probe <subcommand> [arguments]\n\nsubcommands:\n"));
  for (const TProbeCommand& LCommand : LSorted)
    ProbeOut(QStringLiteral("  %1 %2\n      %3\n")
                 .arg(QString::fromUtf8(LCommand.Name), QString::fromUtf8(LCommand.Usage),
                      QString::fromUtf8(LCommand.Summary)));
}

const TProbeRegistration GHelp({"help", "", "lists the subcommands",
                                [](const QStringList&)
                                {
                                  PrintHelp();
                                  return 0;
                                }});

} // namespace

TProbeRegistration::TProbeRegistration(TProbeCommand ACommand)
{
  Commands().push_back(std::move(ACommand));
}

void ProbeOut(const QString& AText)
{
  const QByteArray LBytes = AText.toUtf8();
  std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stdout);
}

void ProbeError(const QString& AText)
{
  const QByteArray LBytes = AText.toUtf8();
  std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stderr);
}

int main(int argc, char** argv)
{
  bool LWidgets = false;
  bool LOwnPlatform = false;
  int LScreenWidth = 0;
  int LScreenHeight = 0;
  // The flags are read from argv before the application exists because the platform variable is
  // read when the application is constructed; with a duplicated name, the last entry's flags win.
  for (const TProbeCommand& LCommand : Commands())
    if (argc > 1 && qstrcmp(argv[1], LCommand.Name) == 0)
    {
      LWidgets = LCommand.Widgets;
      LOwnPlatform = LCommand.OwnPlatform;
      LScreenWidth = LCommand.ScreenWidth;
      LScreenHeight = LCommand.ScreenHeight;
    }
  // A run may ask for the environment's display itself.
  for (int LIndex = 2; LIndex < argc; ++LIndex)
    if (qstrcmp(argv[LIndex], "--own-platform") == 0)
      LOwnPlatform = true;
  // The plugin reads its screens from a file, when it starts.
  QTemporaryFile LScreenConfig;
  // The file lives until main returns and is closed before use, so its contents are on disk when
  // the plugin reads them; it is written only when the command gives both sizes.
  if (LWidgets && !LOwnPlatform && LScreenWidth > 0 && LScreenHeight > 0 && LScreenConfig.open())
  {
    LScreenConfig.write(QStringLiteral("{\"screens\": [{\"name\": \"probe\", \"x\": 0, \"y\": 0, \"width\": %1, "
                                       "\"height\": %2, \"logicalDpi\": 96, \"dpr\": 1}]}")
                            .arg(LScreenWidth)
                            .arg(LScreenHeight)
                            .toUtf8());
    LScreenConfig.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(LScreenConfig.fileName()));
  }
  else if (LWidgets && !LOwnPlatform)
    qputenv("QT_QPA_PLATFORM", "offscreen");
  const std::unique_ptr<QCoreApplication> LApplication =
      LWidgets ? std::make_unique<QApplication>(argc, argv) : std::make_unique<QCoreApplication>(argc, argv);
  QStringList LArguments = QCoreApplication::arguments().mid(1);
  if (LArguments.isEmpty() || LArguments.first() == QLatin1String("--help") ||
      LArguments.first() == QLatin1String("-h"))
  {
    PrintHelp();
    // A run with no arguments is an error (2); asking for help is not (0).
    return LArguments.isEmpty() ? 2 : 0;
  }
  const QString LName = LArguments.takeFirst();
  for (const TProbeCommand& LCommand : Commands())
    if (LName == QLatin1String(LCommand.Name))
    {
      try
      {
        return LCommand.Run(LArguments);
      }
      catch (const std::exception& E)
      {
        ProbeError(QStringLiteral("probe %1: %2\n").arg(LName, QString::fromUtf8(E.what())));
        return 1;
      }
    }
  ProbeError(QStringLiteral("probe: unknown subcommand \"%1\"; see probe --help\n").arg(LName));
  return 2;
}
