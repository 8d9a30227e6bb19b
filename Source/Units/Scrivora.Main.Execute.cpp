// The main window's external tools (run detached or into an output tab with
// the active document's values), the terminals of the command prompt and the
// user's shell with their stored commands, and the file manager.

#include "Scrivora.Main.Execute.h"

#include "Action.h"
#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "ProcessStarter.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Execute.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Scrivora.Translate.h"
#include "Terminal.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStorageInfo>
#include <csignal>
#include <unistd.h>

namespace MainExecute
{

// The tag marks the actions made for the tools. A rebuild of the tools' menu deletes only actions
// with this tag, and the state report lists only those, so any other action in the list is left
// alone.
constexpr int32_t KToolActionTag = 888;

// The table is indexed by TToolPlaceholder, so its entries must stay in the enum's order:
// ToolPlaceholderText and ExpandToolArguments turn an index into an enum value and back with plain
// casts.
constexpr const char* CPlaceholders[] = {
    "{ActiveFileDrive}", "{ActiveFileExtension}", "{ActiveFilename}", "{ActiveFilenameOnly}",
    "{ActiveFilePath}",  "{CurrentWord}",         "{SelectedText}",   "{Text}"};

// Gives the translated constant of AName, or AEnglish when the language has none; an empty
// constant counts as none.
QString TextOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// Characters a shell reads as themselves.
bool ShellSafe(const QString& AText)
{
  // An empty argument counts as not safe, so ToolCommandLine writes it as '' and it stays visible
  // as an argument.
  if (AText.isEmpty())
    return false;
  // Letters and digits of any script pass, as does the listed punctuation. A space, a quote, $, *
  // or a brace sends the argument to quoting.
  for (const QChar LChar : AText)
    if (!LChar.isLetterOrNumber() && !QStringLiteral("_@%+=:,./-").contains(LChar))
      return false;
  return true;
}

// The folder terminals open in: the active document's, else the home folder.
QString DocumentFolder(const QString& AFilename)
{
  // A relative name such as "untitled", or one whose folder no longer exists, falls back to the
  // home folder.
  if (!AFilename.isEmpty())
  {
    const QFileInfo LInfo(AFilename);
    if (LInfo.isAbsolute() && QFileInfo(LInfo.absolutePath()).isDir())
      return LInfo.absolutePath();
  }
  return QDir::homePath();
}

// A tool's file: a program (by path or on PATH), or a document or folder
// that the desktop opens with its own program.
bool IsProgram(const QString& AFilename, const QString& AWorkingDirectory)
{
  // A bare name counts as a program when it is found on PATH, or when nothing of that name exists
  // in the process's current folder. For example, "notes.txt" that exists there but is not on PATH
  // goes to the desktop opener.
  if (!AFilename.contains(u'/'))
    return !QStandardPaths::findExecutable(AFilename).isEmpty() || !QFileInfo::exists(AFilename);
  QFileInfo LInfo(AFilename);
  // A relative path with a slash is looked up in the tool's working folder, because that is where
  // the process will be started.
  if (LInfo.isRelative() && !AWorkingDirectory.isEmpty())
    LInfo = QFileInfo(QDir(AWorkingDirectory), AFilename);
  // A name that is not there is tried as a program, so its start says why.
  return !LInfo.exists() || (LInfo.isFile() && LInfo.isExecutable());
}

// The user's terminal started in AFolder with the arguments made for it; a
// missing terminal or a failed start is said.
void StartInTerminal(const QString& AFolder, const std::function<QStringList(const TTerminal&)>& AArguments)
{
  // An empty Program means that no terminal was found; the candidates that were tried are then
  // listed in the message.
  const TTerminal LTerminal = FindTerminal();
  if (LTerminal.Program.isEmpty())
  {
    ShowErrorMessage(
        TextOr(QStringLiteral("NoTerminalFound"), QStringLiteral("No terminal emulator was found. Looked for: ")) +
        TerminalCandidatesText());
    return;
  }
  QString LError;
  // AArguments builds the arguments for the terminal that was actually found, so the switch that
  // makes a terminal run a command comes from that terminal's entry.
  if (!StartProcess(LTerminal.Program, AArguments(LTerminal), AFolder, &LError))
    ShowErrorMessage(TextOr(QStringLiteral("TerminalCannotStart"), QStringLiteral("The terminal cannot be started: ")) +
                     LTerminal.Program + QStringLiteral(": ") + LError);
}

} // namespace MainExecute

QString ToolPlaceholderText(TToolPlaceholder APlaceholder)
{
  // APlaceholder must be a value of the enum, because it indexes the table directly.
  return QString::fromLatin1(MainExecute::CPlaceholders[size_t(APlaceholder)]);
}

QStringList ExpandToolArguments(const QString& AParameters, const TToolPlaceholderValue& AValue)
{
  // The text is split, with quote handling, before any value is put in. A value with spaces
  // therefore stays inside one argument.
  QStringList LArguments = QProcess::splitCommand(AParameters);
  // Without a value function, which is the case when no document is active, the arguments come
  // back with their placeholders as typed.
  if (!AValue)
    return LArguments;
  // Only a placeholder written as the table gives it is replaced, and then
  // in any letter case; each value is asked for once.
  std::vector<std::pair<QString, QString>> LReplacements;
  for (size_t LIndex = 0; LIndex < std::size(MainExecute::CPlaceholders); ++LIndex)
  {
    const QString LPlaceholder = QString::fromLatin1(MainExecute::CPlaceholders[LIndex]);
    // A placeholder is detected with exact case over the whole text, but each argument is then
    // scanned without regard to case. So "{text}" alone replaces nothing, while "{Text} {text}"
    // replaces both. AValue is called only for placeholders that were found, so the whole text is
    // not fetched unless {Text} is written.
    if (AParameters.contains(LPlaceholder, Qt::CaseSensitive))
      LReplacements.emplace_back(LPlaceholder, AValue(TToolPlaceholder(LIndex)));
  }
  // When no placeholder is written exactly as in the table, the split arguments are returned
  // unchanged.
  if (LReplacements.empty())
    return LArguments;
  for (QString& LArgument : LArguments)
  {
    // An argument without a brace cannot hold a placeholder, so it is skipped.
    if (!LArgument.contains(u'{'))
      continue;
    QString LResult;
    qsizetype LPos = 0;
    // The scan runs left to right and appends each value to LResult. A value is never scanned
    // again, so a value that contains "{Text}" stays literal.
    while (LPos < LArgument.size())
    {
      bool LReplaced = false;
      if (LArgument[LPos] == u'{')
        for (const auto& [LPlaceholder, LValue] : LReplacements)
          if (QStringView(LArgument).mid(LPos, LPlaceholder.size()).compare(LPlaceholder, Qt::CaseInsensitive) == 0)
          {
            LResult += LValue;
            LPos += LPlaceholder.size();
            LReplaced = true;
            break;
          }
      // A brace that starts no placeholder is copied as it is.
      if (!LReplaced)
        LResult += LArgument[LPos++];
    }
    LArgument = LResult;
  }
  return LArguments;
}

QString ToolCommandLine(const QString& AProgram, const QStringList& AArguments)
{
  // The program is put in double quotes without any escaping. In this file the line is only
  // written into the output editor.
  QString LLine = u'"' + AProgram + u'"';
  for (const QString& LArgument : AArguments)
  {
    LLine += u' ';
    // Any other argument is put in single quotes, with each inner quote written as '\''; for
    // example, it's becomes 'it'\''s'.
    if (MainExecute::ShellSafe(LArgument))
      LLine += LArgument;
    else
      LLine += u'\'' + QString(LArgument).replace(u'\'', QStringLiteral("'\\''")) + u'\'';
  }
  return LLine;
}

void AppendOutputText(TVelloc& AEditor, QStringView AText)
{
  // Empty text changes nothing, not even the line-break flags.
  if (AText.isEmpty())
    return;
  TVellocLines& LLines = *AEditor.Lines();
  // An empty store gets one empty line, so that the first piece has a line to continue.
  if (LLines.Count() == 0)
    LLines.Add(QString());
  // The pieces between line breaks; the first continues the last line, and
  // a break at the end leaves an empty last line for what follows.
  QStringView LFirst;
  TVellocStringFlags LFirstBreak;
  QStringList LAdded;
  std::vector<TVellocStringFlags> LAddedBreaks;
  const qsizetype LSize = AText.size();
  qsizetype LPos = 0;
  bool LIsFirst = true;
  while (true)
  {
    qsizetype LEnd = LPos;
    while (LEnd < LSize && AText[LEnd] != u'\r' && AText[LEnd] != u'\n')
      ++LEnd;
    const QStringView LPart = AText.mid(LPos, LEnd - LPos);
    TVellocStringFlags LBreak;
    // A CR followed by LF is one break with both flags. A lone CR is a break of its own, and
    // "\n\r" gives two breaks.
    if (LEnd < LSize && AText[LEnd] == u'\r')
    {
      LBreak.Include(TVellocStringFlag::sfLineBreakCR);
      ++LEnd;
    }
    if (LEnd < LSize && AText[LEnd] == u'\n')
    {
      LBreak.Include(TVellocStringFlag::sfLineBreakLF);
      ++LEnd;
    }
    // The first piece is not inserted as a line; it is appended to the current last line below.
    if (LIsFirst)
    {
      LFirst = LPart;
      LFirstBreak = LBreak;
      LIsFirst = false;
    }
    else
    {
      LAdded.append(LPart.toString());
      LAddedBreaks.push_back(LBreak);
    }
    // When a piece has no break after it, the text ended in the middle of a line and the loop
    // stops.
    if (LBreak.IsEmpty())
      break;
    LPos = LEnd;
    // When the text ends right after a break, an empty last line with no flags is added. For
    // example, "a\nb\n" appends "a" to the last line with LF, then adds "b" with LF and an empty
    // line.
    if (LPos == LSize)
    {
      LAdded.append(QString());
      LAddedBreaks.emplace_back();
      break;
    }
  }
  const int32_t LLast = LLines.Count() - 1;
  if (!LFirst.isEmpty())
    LLines.Put(LLast, QString(LLines.GetTextLines(LLast)).append(LFirst));
  // The existing last line's flags change only when the first piece ended with a break.
  if (!LFirstBreak.IsEmpty())
    LLines.SetLineBreakFlags(LLast, LFirstBreak);
  if (LAdded.isEmpty())
    return;
  const int32_t LFrom = LLines.Count();
  // The store grows by half its size, not by each piece.
  if (const int64_t LNeeded = int64_t(LFrom) + LAdded.size(); LNeeded > LLines.Capacity())
    LLines.SetCapacity(int32_t(std::min<int64_t>(std::max<int64_t>(LNeeded, int64_t(LLines.Capacity()) * 3 / 2),
                                                 std::numeric_limits<int32_t>::max())));
  // All new lines go in with one insertion at the end of the store.
  LLines.InsertLines(LFrom, int32_t(LAdded.size()), false, &LAdded);
  // Only an added line without a break keeps the default flags; that can only be the last one.
  for (size_t LIndex = 0; LIndex < LAddedBreaks.size(); ++LIndex)
    if (!LAddedBreaks[LIndex].IsEmpty())
      LLines.SetLineBreakFlags(LFrom + int32_t(LIndex), LAddedBreaks[LIndex]);
}

// TToolOutputRun

TToolOutputRun::TToolOutputRun(const QString& AName, TVelloc* AEditor)
    : QObject(AEditor), FName(AName), FEditor(AEditor), FDecoder(QStringConverter::System)
{
  // Standard error is merged into standard output, so the editor shows both in the order they
  // arrive.
  FProcess.setProcessChannelMode(QProcess::MergedChannels);
  // Input comes from the null device, so a tool that reads input gets end of file at once instead
  // of waiting.
  FProcess.setStandardInputFile(QProcess::nullDevice());
  // A group of its own, so that ending the run ends what the tool started.
  FProcess.setChildProcessModifier([] { ::setpgid(0, 0); });
  // The single-shot 50 ms timer lets a burst of pieces move the caret once instead of once per
  // piece.
  FFollowTimer.setSingleShot(true);
  FFollowTimer.setInterval(50);
  connect(&FFollowTimer, &QTimer::timeout, this, [this] { ProtectEvent([&] { FollowEnd(); }); });
  connect(&FProcess, &QProcess::readyRead, this, [this] { ProtectEvent([&] { ReadOutput(); }); });
  connect(&FProcess, &QProcess::finished, this, [this] { ProtectEvent([&] { End(); }); });
  connect(&FProcess, &QProcess::errorOccurred, this,
          [this](QProcess::ProcessError AError)
          {
            // Only a failed start is handled here. A crash still ends through finished, which
            // calls End.
            if (AError == QProcess::FailedToStart)
              ProtectEvent([&] { StartFailed(); });
          });
}

TToolOutputRun::~TToolOutputRun()
{
  // The editor may be going already: nothing more reaches it.
  FProcess.disconnect(this);
  // The timer is stopped so that FollowEnd cannot fire once the run is gone. Finished is never
  // emitted from the destructor.
  FFollowTimer.stop();
  if (FProcess.state() != QProcess::NotRunning)
  {
    // Because of setpgid, the process id is also the group id. The negative pid kills the whole
    // group, including children the tool started, and then the process itself is killed and
    // awaited for up to 5 seconds.
    const qint64 LGroup = FProcess.processId();
    if (LGroup > 0)
      ::kill(pid_t(-LGroup), SIGKILL);
    FProcess.kill();
    FProcess.waitForFinished(5000);
  }
}

void TToolOutputRun::Start(const QString& AProgram, const QStringList& AArguments, const QString& AWorkingDirectory)
{
  if (FEditor)
  {
    // Any earlier text in the tab is replaced, so a second run of a tool in the same tab starts
    // from the command line again.
    FEditor->SetText(ToolCommandLine(AProgram, AArguments).trimmed() + QStringLiteral("\n\n"));
    FEditor->MoveCaretToEnd();
  }
  // FRunning is set before start, so that a start which fails still passes End's guard and emits
  // Finished.
  FRunning = true;
  FProcess.setWorkingDirectory(AWorkingDirectory);
  // The device is opened read-only, because the input comes from the null device.
  FProcess.start(AProgram, AArguments, QIODevice::ReadOnly);
}

void TToolOutputRun::ReadOutput()
{
  const QByteArray LBytes = FProcess.readAll();
  if (LBytes.isEmpty())
    return;
  // The decoder keeps state between calls, so a multibyte character split across two reads is
  // completed by the next one.
  QString LText = FDecoder.decode(LBytes);
  // A CR held back from the last piece is put in front of this one. For example, reading "a\r" and
  // then "\nb" gives "a" and then "\r\nb", which is one CRLF break rather than two lines.
  if (FCRPending)
  {
    LText.prepend(u'\r');
    FCRPending = false;
  }
  if (LText.endsWith(u'\r'))
  {
    LText.chop(1);
    FCRPending = true;
  }
  Append(LText);
}

void TToolOutputRun::Append(const QString& AText)
{
  // Once the editor is gone, the QPointer is null and the output is read and dropped.
  if (!FEditor || AText.isEmpty())
    return;
  AppendOutputText(*FEditor, AText);
  // The timer is started only when it is idle, so the caret moves at most once every 50 ms while
  // output streams in.
  if (!FFollowTimer.isActive())
    FFollowTimer.start();
}

void TToolOutputRun::StartFailed()
{
  // The reason is written under the command line. End then clears the running state and emits
  // Finished.
  Append(MainExecute::TextOr(QStringLiteral("ToolCannotStart"), QStringLiteral("The tool cannot be started: ")) +
         FProcess.errorString() + u'\n');
  End();
}

void TToolOutputRun::End()
{
  // A second call does nothing, so Finished is emitted once per run.
  if (!FRunning)
    return;
  // What is left of the output, also a last CR.
  if (FProcess.state() == QProcess::NotRunning && FProcess.bytesAvailable() > 0)
    ReadOutput();
  // A CR that was held back and never followed by LF is written as a break of its own.
  if (FCRPending)
  {
    FCRPending = false;
    Append(QStringLiteral("\r"));
  }
  FRunning = false;
  FFollowTimer.stop();
  // The timer was just stopped, so the caret is moved to the end directly.
  FollowEnd();
  Q_EMIT Finished();
}

void TToolOutputRun::FollowEnd()
{
  if (FEditor)
    FEditor->MoveCaretToEnd();
}

// The main window's part.

void TMainForm::CreateExecuteActions()
{
  auto LAdd = [this](const char* AName, const char* ACaption, std::function<void()> ARoutine)
  {
    QAction* LAction = AddBarAction(QString::fromLatin1(AName), QString::fromLatin1(ACaption));
    // ProtectEvent wraps the routine in the error boundary, so a failure in it does not escape the
    // signal.
    connect(LAction, &QAction::triggered, this, [ARoutine] { ProtectEvent([&] { ARoutine(); }); });
    // A handler of its own: a bar button with a drop-down runs the action
    // and drops its menu down only from the arrow.
    if (auto* LOwn = qobject_cast<TAction*>(LAction))
      LOwn->SetOnExecute(MakeMethod<void(QObject*)>(this, &TMainForm::ActionDummyExecute));
  };
  // The menu is rebuilt only when the dialog reports true, so that new names and shortcuts appear.
  LAdd("ActionToolsExecuteConfigure", "Configure...",
       [this]
       {
         if (TExecuteDialog::ClassShowModal(this))
           CreateExecuteMenu();
       });
  // false opens the terminal with its default command; true runs the user's shell in it.
  LAdd("ActionFileOpenCommandPrompt", "Command prompt", [this] { OpenTerminal(false); });
  LAdd("ActionFileOpenPowerShell", "PowerShell", [this] { OpenTerminal(true); });
  LAdd("ActionFileOpenFileExplorer", "File explorer", [this] { ShowActiveFileInExplorer(); });
}

void TMainForm::CreateExecuteMenu()
{
  // 1: the tools of the last build go first.
  for (int32_t LIndex = ActionList.Count() - 1; LIndex >= 0; --LIndex)
    if (QAction* LAction = ActionList.Action(LIndex); LAction && ActionTag(LAction) == MainExecute::KToolActionTag)
      delete LAction;
  // 2
  QMenu* LMenu = ListMenu(QStringLiteral("PopupMenuToolsExecute"), nullptr);
  // Every item is removed from the menu, but only items owned by the menu are deleted. The tools'
  // actions are owned by the form and were deleted in step 1, and the Configure action survives to
  // be added again.
  for (QAction* LAction : LMenu->actions())
  {
    LMenu->removeAction(LAction);
    if (LAction->parent() == LMenu)
      LAction->deleteLater();
  }
  // 3
  const TOptionsContainer& LOptions = OptionsContainer();
  // The names and ExecuteFileItems are matched by index.
  for (qsizetype LIndex = 0; LIndex < LOptions.ExecuteFileStrings.size(); ++LIndex)
  {
    const QString& LName = LOptions.ExecuteFileStrings[LIndex];
    // An ampersand is doubled so that it is shown rather than taken as a mnemonic.
    auto* LAction = new TAction(QString(LName).replace(u'&', QStringLiteral("&&")), this);
    LAction->setObjectName(QStringLiteral("ActionToolsExecuteItem%1").arg(LIndex));
    // The data holds the name, and ExecuteTool finds the tool by this name, not by its position.
    LAction->setData(LName);
    LAction->SetTag(MainExecute::KToolActionTag);
    LAction->setShortcutContext(Qt::WindowShortcut);
    // When ExecuteFileItems is shorter than the list of names, value() yields a default item,
    // which has no shortcut.
    LAction->setShortcut(
        ShortCutToKeySequence(ReadShortCutText(LOptions.ExecuteFileItems.value(LIndex).Shortcut.trimmed())));
    // The action is also added to the form, so that its WindowShortcut works while the menu is
    // closed.
    addAction(LAction);
    ActionList.Add(LAction, QStringLiteral("Tools"));
    connect(LAction, &QAction::triggered, this, [this, LAction] { ProtectEvent([&] { ExecuteTool(LAction); }); });
    LMenu->addAction(LAction);
  }
  // 4, 5
  if (!LOptions.ExecuteFileStrings.isEmpty())
    LMenu->addSeparator();
  if (QAction* LConfigure = FindAction(QStringLiteral("ActionToolsExecuteConfigure")))
    LMenu->addAction(LConfigure);
  MenuImagesChanged();
}

void TMainForm::ExecuteTool(QAction* AAction)
{
  // 1: the first tool of the name, in any letter case.
  const QString LName = AAction ? AAction->data().toString() : QString();
  const TOptionsContainer& LOptions = OptionsContainer();
  qsizetype LIndex = -1;
  // The search stops at the first match. Of two tools whose names differ only in letter case, the
  // first one always runs.
  for (qsizetype LEntry = 0; LEntry < LOptions.ExecuteFileStrings.size() && LIndex < 0; ++LEntry)
    if (LOptions.ExecuteFileStrings[LEntry].compare(LName, Qt::CaseInsensitive) == 0)
      LIndex = LEntry;
  // A name with no item at its index does nothing.
  if (LIndex < 0 || LIndex >= LOptions.ExecuteFileItems.size())
    return;
  const TExecuteItem LItem = LOptions.ExecuteFileItems[LIndex];
  const QString LTitle = LOptions.ExecuteFileStrings[LIndex];
  // 2
  TVelloc* LVelloc = FEditor ? FEditor->GetActiveEditor() : nullptr;
  TToolPlaceholderValue LValue;
  // Without an active editor LValue stays empty, so the placeholders are kept as typed.
  if (LVelloc)
    LValue = [LVelloc](TToolPlaceholder APlaceholder) -> QString
    {
      // The lambda reads the editor on each call. Every call happens inside ExpandToolArguments,
      // which runs before the save below.
      const QFileInfo LFile(LVelloc->FullFilename());
      switch (APlaceholder)
      {
      case TToolPlaceholder::tpActiveFileDrive:
        // This gives the root of the filesystem that holds the file's folder, for example "/". An
        // unsaved document gives an empty value.
        return LVelloc->FilePath().isEmpty() ? QString() : QStorageInfo(LVelloc->FilePath()).rootPath();
      // For "a.tar.gz", the extension gives ".gz" and the filename-only value gives "a.tar". A
      // file without a suffix gives an empty extension, with no dot.
      case TToolPlaceholder::tpActiveFileExtension: return LFile.suffix().isEmpty() ? QString() : u'.' + LFile.suffix();
      case TToolPlaceholder::tpActiveFilename: return LVelloc->FullFilename();
      case TToolPlaceholder::tpActiveFilenameOnly: return LFile.completeBaseName();
      case TToolPlaceholder::tpActiveFilePath: return LVelloc->FilePath();
      case TToolPlaceholder::tpCurrentWord: return LVelloc->WordAtCursor();
      case TToolPlaceholder::tpSelectedText: return LVelloc->SelectedText();
      case TToolPlaceholder::tpText: return LVelloc->Text();
      }
      return QString();
    };
  // The values are taken from the editor's current text before any save, so unsaved edits still
  // reach {Text} and {SelectedText}.
  const QStringList LArguments = ExpandToolArguments(LItem.Parameters, LValue);
  // 3
  if (LItem.SaveActiveFile)
    ProcessCommand(TEditorCommand::ecFileSave);
  const QString LProgram = LItem.Filename.trimmed();
  // 4
  if (LItem.ShowOutput)
  {
    // A tool that shows output is started directly as a program, without the program-or-document
    // test.
    RunAndCaptureOutput(LTitle, LProgram, LArguments, LItem.WorkingDirectory);
    return;
  }
  // 5: a program is started with its arguments; a document opens with the
  // desktop's program for it.
  QString LError;
  const bool LProgramFile = MainExecute::IsProgram(LProgram, LItem.WorkingDirectory);
  const bool LStarted = LProgramFile ? StartProcess(LProgram, LArguments, LItem.WorkingDirectory, &LError)
                                     : StartProcess(QStringLiteral("xdg-open"), {LProgram}, QString(), &LError);
  if (!LStarted)
    ShowErrorMessage(
        MainExecute::TextOr(QStringLiteral("ToolCannotStart"), QStringLiteral("The tool cannot be started: ")) +
        LProgram + QStringLiteral(": ") + LError);
}

void TMainForm::RunAndCaptureOutput(const QString& ACaption, const QString& AProgram, const QStringList& AArguments,
                                    const QString& AWorkingDirectory)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The scope guard restores the cursor on every return, including the early one.
  const auto LRestore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  TVelloc* LEditor = nullptr;
  // DirectoryAddOutput sets LEditor through its reference; when it leaves it null, there is no tab
  // to write to.
  DirectoryAddOutput(ACaption, LEditor);
  if (!LEditor)
    return;
  // A run of the tool still going in its tab gives way to the new one.
  qDeleteAll(LEditor->findChildren<TToolOutputRun*>(QString(), Qt::FindDirectChildrenOnly));
  // The run's parent is the editor, so closing the tab deletes the run and ends the tool.
  auto* LRun = new TToolOutputRun(ACaption, LEditor);
  // When the run finishes, the action states are updated to reflect that the tool is no longer
  // running.
  connect(LRun, &TToolOutputRun::Finished, this, [this] { ProtectEvent([&] { UpdateActionStates(); }); });
  LRun->Start(AProgram, AArguments, AWorkingDirectory);
  UpdateActionStates();
}

QList<TToolOutputRun*> TMainForm::ToolRuns() const
{
  // findChildren searches recursively, so this finds the runs under the editor of every output
  // tab.
  return FPageControlOutput ? FPageControlOutput->findChildren<TToolOutputRun*>() : QList<TToolOutputRun*>();
}

bool TMainForm::ToolsRunning() const
{
  for (const TToolOutputRun* LRun : ToolRuns())
    if (LRun->Running())
      return true;
  return false;
}

void TMainForm::SelectConsoleItem(QAction* AItem, bool APowerShell)
{
  if (!AItem)
    return;
  // The item's data holds the raw entry, including any "(admin)" mark.
  ExecuteConsoleItem(APowerShell, AItem->data().toString());
}

void TMainForm::ExecuteConsoleItem(bool APowerShell, const QString& AText)
{
  QString LCommand = AText;
  QString LPkexec;
  const QString CAdmin = QStringLiteral("(admin)");
  // Only the first "(admin)", matched with exact case, is removed. For example, "make install
  // (admin)" becomes "make install " and runs through pkexec.
  if (const qsizetype LAt = LCommand.indexOf(CAdmin, 0, Qt::CaseSensitive); LAt >= 0)
  {
    LCommand.remove(LAt, CAdmin.size());
    LPkexec = QStandardPaths::findExecutable(QStringLiteral("pkexec"));
    if (LPkexec.isEmpty())
    {
      ShowErrorMessage(MainExecute::TextOr(QStringLiteral("ElevationNotAvailable"),
                                           QStringLiteral("Elevation is not available: pkexec was not found.")));
      return;
    }
  }
  // Entries of the PowerShell list run in the user's shell, and those of the command-prompt list
  // run in /bin/sh.
  const QString LShell = APowerShell ? UserShell() : QStringLiteral("/bin/sh");
  MainExecute::StartInTerminal(MainExecute::DocumentFolder(ActiveDocumentFullFilename()),
                               [&](const TTerminal& ATerminal)
                               { return TerminalCommandArguments(ATerminal, LShell, LCommand, LPkexec); });
}

void TMainForm::OpenTerminal(bool APowerShell)
{
  // The folder is where the terminal starts, never a text it runs.
  MainExecute::StartInTerminal(MainExecute::DocumentFolder(ActiveDocumentFullFilename()),
                               [APowerShell](const TTerminal& ATerminal) {
                                 // With APowerShell, the terminal's run switch is followed by the
                                 // user's shell. Otherwise no arguments are given and the terminal
                                 // starts its default shell.
                                 return APowerShell ? ATerminal.RunSwitch + QStringList{UserShell()} : QStringList();
                               });
}

void TMainForm::ShowActiveFileInExplorer()
{
  const QString LFile = ActiveDocumentFullFilename();
  // An existing absolute file is shown in the file manager. Anything else, such as an unsaved
  // document, opens the home folder instead.
  if (!LFile.isEmpty() && QFileInfo(LFile).isAbsolute() && QFileInfo::exists(LFile))
    ShowInExplorer(LFile);
  else
    StartProcess(QStringLiteral("xdg-open"), {QDir::homePath()});
}

void TMainForm::AddExecuteTestState(QJsonObject& AState) const
{
  const QList<TToolOutputRun*> LRuns = ToolRuns();
  QJsonArray LTools;
  // Only actions with the tools' tag are listed, in the order of ActionList.
  for (int32_t LIndex = 0; LIndex < ActionList.Count(); ++LIndex)
  {
    const QAction* LAction = ActionList.Action(LIndex);
    if (!LAction || ActionTag(LAction) != MainExecute::KToolActionTag)
      continue;
    const QString LName = LAction->data().toString();
    bool LRunning = false;
    for (const TToolOutputRun* LRun : LRuns)
      LRunning = LRunning || (LRun->Running() && LRun->Name() == LName);
    LTools.append(QJsonObject{{QStringLiteral("name"), LName},
                              {QStringLiteral("action"), LAction->objectName()},
                              {QStringLiteral("shortcut"), LAction->shortcut().toString(QKeySequence::PortableText)},
                              {QStringLiteral("running"), LRunning}});
  }
  AState.insert(QStringLiteral("tools"), LTools);
  if (FOutput)
    AState.insert(QStringLiteral("output"), FOutput->StateJson());
  // The tools' menu beside the lists' menus.
  QJsonObject LMenus = AState.value(QStringLiteral("menus")).toObject();
  if (const QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuToolsExecute")))
  {
    QJsonArray LItems;
    for (const QAction* LAction : LMenu->actions())
      LItems.append(LAction->isSeparator()
                        ? QJsonValue(QStringLiteral("-"))
                        : QJsonValue(QJsonObject{{QStringLiteral("text"), LAction->text()},
                                                 {QStringLiteral("data"), LAction->data().toString()},
                                                 {QStringLiteral("action"), LAction->objectName()}}));
    LMenus.insert(QStringLiteral("PopupMenuToolsExecute"), LItems);
  }
  AState.insert(QStringLiteral("menus"), LMenus);
}
