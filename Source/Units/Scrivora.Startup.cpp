/*
 * Runs program start-up. A command-list request is answered before any switch or setting is read.
 * Otherwise, unless multiple instances are allowed, the arguments are handed to a running
 * instance, and its reports end this start. A first instance creates the application, a server on
 * the listening socket it took and a THandOffQueue, then reads the settings and passes the queue
 * to the first-instance hook. The queue serves texts posted locally before server messages, and
 * hands them to a receiver only while the receiver says it is ready. Font switches become
 * application fonts in TAddedFonts, which removes them when destroyed.
 */
#include "Scrivora.Startup.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.RunCommands.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QScopeGuard>
#include <cstdio>
#include <memory>

namespace
{

void WriteError(const QString& AText)
{
  const QByteArray LBytes = (QStringLiteral("Scrivora: ") + AText + u'\n').toUtf8();
  std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stderr);
  std::fflush(stderr);
}

// A line the running instance reported, on standard output as the command
// errors of a first instance go.
void WriteReportLine(const QString& AText)
{
  const QByteArray LBytes = (AText + u'\n').toUtf8();
  std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stdout);
  std::fflush(stdout);
}

// Names made absolute, so the running instance (in another folder) opens the
// file meant.
QString AbsoluteName(const QString& AName, const QString& AWorkingFolder)
{
  if (AName.isEmpty())
    return AName;
  // Relative names resolve against the given working folder, not this process's, and cleanPath
  // folds "." and ".." parts.
  return QDir::cleanPath(QDir(AWorkingFolder).absoluteFilePath(AName));
}

} // namespace

THandOffQueue::THandOffQueue(TInstanceServer* AServer, QObject* AParent) : QObject(AParent), FServer(AServer)
{
  if (AServer)
    // Queued, so no receiver runs inside the server's socket handling.
    connect(AServer, &TInstanceServer::MessagesArrived, this, &THandOffQueue::Deliver, Qt::QueuedConnection);
}

void THandOffQueue::SetReceiver(THandOffReceiver* AReceiver)
{
  FReceiver = AReceiver;
}

void THandOffQueue::Post(const QString& AText)
{
  // Posted texts come before any server message, because NextMessage and TakeNext look at FPosted
  // first.
  FPosted.append(TInstanceMessage::FromText(AText));
}

const TInstanceMessage* THandOffQueue::NextMessage() const
{
  if (!FPosted.isEmpty())
    return &FPosted.first();
  return FServer ? FServer->NextMessage() : nullptr;
}

bool THandOffQueue::TakeNext(bool AOnlyClickButton, TInstanceMessage& AMessage)
{
  // With no receiver, or one that is not ready, nothing is taken and the message stays queued for
  // a later Deliver.
  if (!FReceiver || !FReceiver->HandOffReady())
    return false;
  const TInstanceMessage* LNext = NextMessage();
  // A nested call takes only a ClickButton text; anything else waits until the outer Deliver
  // continues its loop.
  if (!LNext || (AOnlyClickButton && !IsClickButtonText(*LNext)))
    return false;
  if (!FPosted.isEmpty())
  {
    AMessage = FPosted.takeFirst();
    return true;
  }
  return FServer->TakeMessage(AMessage);
}

bool THandOffQueue::IsClickButtonText(const TInstanceMessage& AMessage)
{
  // Matches an imText whose text is ':' followed by ClickButton in any letter case, e.g.
  // ":clickbutton OK".
  return AMessage.Kind == TInstanceMessage::TKind::imText && AMessage.Text.startsWith(u':') &&
         QStringView(AMessage.Text).mid(1).startsWith(u"ClickButton", Qt::CaseInsensitive);
}

void THandOffQueue::Deliver()
{
  // A text that runs the event loop (a dialog) ends before the next, except
  // a command that presses a button of that dialog, when it is next in turn.
  const bool LNested = FDelivering;
  // FDelivering is set while a Deliver runs. A call that comes in while it is set, because a
  // handled text ran the event loop, is nested, and the flag is restored to its earlier value at
  // the end.
  FDelivering = true;
  TInstanceMessage LMessage;
  while (TakeNext(LNested, LMessage))
    try
    {
      // Should this message wait in a dialog, the next one still gets there.
      if (NextMessage() && IsClickButtonText(*NextMessage()))
        QMetaObject::invokeMethod(this, &THandOffQueue::Deliver, Qt::QueuedConnection);
      // What the text's commands report goes to the start that handed it on.
      TCommandErrorWriter LPrevious;
      // The writer is swapped only for messages that carry a report, and the scope guard puts the
      // previous writer back even when the handler throws.
      if (LMessage.Report)
        LPrevious = SetCommandErrorWriter([LReport = LMessage.Report](const QString& ALine) { LReport->Add(ALine); });
      const auto LRestore = qScopeGuard(
          [&]
          {
            if (LMessage.Report)
              SetCommandErrorWriter(std::move(LPrevious));
          });
      if (LMessage.Kind == TInstanceMessage::TKind::imRestore)
        FReceiver->WMRestoreFromTray();
      else
        FReceiver->HandleCopyDataText(LMessage.Text);
    }
    catch (const Exception& E)
    {
      // A failing message is reported and the loop goes on with the next one.
      ReportErrorMessage(E.Message());
    }
    catch (const std::exception& E)
    {
      ReportErrorMessage(QString::fromUtf8(E.what()));
    }
  FDelivering = LNested;
}

QStringList HandOffTexts(const QStringList& AArguments, const QString& AWorkingFolder)
{
  QStringList LTexts;
  for (qsizetype I = 0; I < AArguments.size(); ++I)
  {
    const QString& LArgument = AArguments[I];
    if (LArgument.isEmpty())
      continue;
    // A switch's value is the next argument, or empty at the end, and it is consumed either way.
    // For example, ["-rc", "About", "a.txt"] gives ":About" and the absolute "a.txt". Other
    // arguments starting with '-' are skipped.
    const QString LNext = I + 1 < AArguments.size() ? AArguments[I + 1] : QString();
    // The command-file forms first, so "-rcf" never counts as "-rc".
    if (LArgument.startsWith(u"-runcommandfile") || LArgument.startsWith(u"-rcf"))
    {
      LTexts.append(u'~' + AbsoluteName(LNext, AWorkingFolder));
      ++I;
    }
    else if (LArgument.startsWith(u"-runcommand") || LArgument.startsWith(u"-rc"))
    {
      LTexts.append(u':' + LNext);
      ++I;
    }
    else if (!LArgument.startsWith(u'-'))
      LTexts.append(AbsoluteName(LArgument, AWorkingFolder));
  }
  return LTexts;
}

TInstanceRole SendParamsToRunningInstance(TSingleInstance& AInstance, const QStringList& AArguments,
                                          const QString& AWorkingFolder, QStringList* AReport)
{
  // A restore message always leads, so the running instance is brought forward even when no file
  // or command is handed on.
  QList<TInstanceMessage> LMessages{TInstanceMessage::Restore()};
  bool LCommands = false;
  for (const QString& LText : HandOffTexts(AArguments, AWorkingFolder))
  {
    LMessages.append(TInstanceMessage::FromText(LText));
    LCommands = LCommands || LText.startsWith(u':') || LText.startsWith(u'~');
  }
  // Only commands report; files handed on are not waited for.
  return AInstance.Start(LMessages, KHandOffTimeout, LCommands ? AReport : nullptr);
}

void ReadAllowMultipleInstances()
{
  // The ini is read only when one is used and the switch has not already allowed multiple
  // instances. A read error goes to standard error and leaves the value false.
  if (!AppParams.UseIni || AppParams.AllowMultipleInstances)
    return;
  try
  {
    TIniFile LIniFile(GetAppFilename(TAppFileType::aftIni));
    AppParams.AllowMultipleInstances =
        LIniFile.ReadBoolean(QStringLiteral("Options"), QStringLiteral("AllowMultipleInstances"), false);
  }
  catch (const Exception& E)
  {
    WriteError(E.Message());
  }
}

void ReadStartUpSettings()
{
  TOptionsContainer& LOptions = OptionsContainer();
  try
  {
    if (AppParams.UseIni)
      LOptions.ReadIniFile();
    else
      LOptions.NoIni();
  }
  catch (const Exception& E)
  {
    ReportErrorMessage(E.Message());
    // After a failed read the options fall back to NoIni, and the language is loaded in either
    // case.
    LOptions.NoIni();
  }
  LoadLanguage(LOptions.Language());
}

QString UnreadSettingsMessage(const QStringList& AKeys)
{
  return Format(LanguageDataModule().GetWarningMessage(QStringLiteral("SettingsNotRead")),
                {AKeys.join(QStringLiteral(", "))});
}

void ShowUnreadSettings(const QStringList& AKeys)
{
  if (AKeys.isEmpty())
    return;
  const QString LText = UnreadSettingsMessage(AKeys);
  // Without a QApplication there is no box to show, so the warning goes to standard error.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
  {
    WriteError(LText);
    return;
  }
  ShowTranslatedMessageBox(LText, TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
}

bool IsShowCommandListRequest(const QStringList& AArguments)
{
  return !AArguments.isEmpty() &&
         (AArguments.first() == QLatin1String("-showcommandlist") || AArguments.first() == QLatin1String("-scl"));
}

void InstallErrorReport()
{
  SetErrorHook(&ShowErrorMessageDefault);
}

int RunStartUp(const QStringList& AArguments, const TStartUpHooks& AHooks)
{
  // Before the switches are read, so the listing reads no settings.
  if (IsShowCommandListRequest(AArguments))
  {
    if (AHooks.ShowCommandList)
      AHooks.ShowCommandList();
    else
      WriteError(QStringLiteral("The command list is not built yet."));
    return 0;
  }
  ReadAppParams(AArguments);
  ReadAllowMultipleInstances();
  std::unique_ptr<TSingleInstance> LInstance;
  if (!AppParams.AllowMultipleInstances)
  {
    LInstance = std::make_unique<TSingleInstance>(InstanceChannelPlace());
    QStringList LReport;
    // The current folder is passed so that relative file names still point to the intended files
    // once the running instance gets them.
    switch (SendParamsToRunningInstance(*LInstance, AArguments, QDir::currentPath(), &LReport))
    {
    case TInstanceRole::irFirst: break;
    case TInstanceRole::irHandedOff:
      // The commands' failures are told here, where they were typed.
      for (const QString& LLine : LReport)
        WriteReportLine(LLine);
      // The exit code is 1 when any handed-on command reported a line, else 0.
      return LReport.isEmpty() ? 0 : 1;
    case TInstanceRole::irUnavailable:
      // Here start-up carries on without a single-instance server, while irFailed ends it with
      // code 1.
      WriteError(LInstance->ErrorText() + QStringLiteral(" Running as a separate instance."));
      LInstance.reset();
      break;
    case TInstanceRole::irFailed: WriteError(LInstance->ErrorText()); return 1;
    }
  }
  if (AHooks.CreateApplication)
    AHooks.CreateApplication();
  // The server goes before the lock, which removes the socket file.
  std::unique_ptr<TInstanceServer> LServer;
  // A server exists only when this start kept its TSingleInstance; otherwise the queue has no
  // server and serves posted texts alone.
  if (LInstance)
    LServer = std::make_unique<TInstanceServer>(LInstance->TakeListeningSocket());
  THandOffQueue LQueue(LServer.get());
  InstallErrorReport();
  ReadStartUpSettings();
  // Once, before the first window: the values stay in the file as written.
  ShowUnreadSettings(OptionsContainer().UnreadKeys());
  // The queue lives on this stack frame, so it stays valid only while RunFirstInstance runs.
  return AHooks.RunFirstInstance ? AHooks.RunFirstInstance(LQueue) : 0;
}

QStringList FontFilesFromParams(const QStringList& AArguments)
{
  QStringList LFiles;
  for (const QString& LArgument : AArguments)
  {
    // The prefixes "-addfont=" and "-af=" match in any letter case.
    if (!LArgument.startsWith(u"-addfont=", Qt::CaseInsensitive) && !LArgument.startsWith(u"-af=", Qt::CaseInsensitive))
      continue;
    // -addfont='path'; a value without the quotes is taken whole rather than
    // losing its last character.
    QString LFile;
    // For example, "-af='f.ttf'" and "-af=f.ttf" both give "f.ttf".
    const qsizetype LQuote = LArgument.indexOf(u"='");
    if (LQuote >= 0)
    {
      LFile = LArgument.mid(LQuote + 2);
      if (LFile.endsWith(u'\''))
        LFile.chop(1);
    }
    else
      LFile = LArgument.mid(LArgument.indexOf(u'=') + 1);
    // An empty value is dropped rather than passed to the font database.
    if (!LFile.isEmpty())
      LFiles.append(LFile);
  }
  return LFiles;
}

TAddedFonts::~TAddedFonts()
{
  RemoveAll();
}

QStringList TAddedFonts::AddFromParams(const QStringList& AArguments)
{
  QStringList LFailed;
  for (const QString& LFile : FontFilesFromParams(AArguments))
    if (!Add(LFile))
      LFailed.append(LFile);
  return LFailed;
}

bool TAddedFonts::Add(const QString& AFileName)
{
  // A negative id means the font was not added; AddFromParams returns those file names.
  const int LId = QFontDatabase::addApplicationFont(AFileName);
  if (LId < 0)
    return false;
  // FFiles and FIds grow together, so the same index names one added font.
  FFiles.append(AFileName);
  FIds.append(LId);
  return true;
}

void TAddedFonts::RemoveAll()
{
  // Only fonts that were actually added have ids, so RemoveAll removes just those and leaves both
  // lists empty.
  for (const int LId : FIds)
    QFontDatabase::removeApplicationFont(LId);
  FIds.clear();
  FFiles.clear();
}
