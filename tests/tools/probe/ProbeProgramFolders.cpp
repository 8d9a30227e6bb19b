/*
 * Probe commands over program helpers: "tab-caption" prints the document tab caption of a name,
 * "files-by-ext" lists matching files of a folder, "program-folders" prints the resource folders
 * and which optional libraries are available, and "shell-menu" opens a file's context menu and
 * picks an item by name through a chooser hook. Each one checks its arguments first and ends with
 * 2 on a usage error, and all four are registered at the end.
 */
#include "Probe.h"

#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"

#include <QAction>
#include <QCoreApplication>
#include <QDBusPendingCallWatcher>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QMenu>

namespace ProbeProgramFoldersCommand
{
namespace
{

int RunTabCaption(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  // removeAll drops the flag wherever it stands, and any repeats of it, so the flags may come
  // before or after the name.
  const bool LModified = LArguments.removeAll(QStringLiteral("--modified")) > 0;
  const bool LShowExtension = LArguments.removeAll(QStringLiteral("--show-ext")) > 0;
  if (LArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe tab-caption NAME [--modified] [--show-ext]\n"));
    return 2;
  }
  // The extension option is set before the caption is built, so GetTabCaption sees this run's
  // choice.
  OptionsContainer().SetDocShowFileExtension(LShowExtension);
  ProbeOut(GetTabCaption(LArguments[0], LModified) + u'\n');
  return 0;
}

int RunFilesByExtension(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  const bool LRecursive = LArguments.removeAll(QStringLiteral("--recursive")) > 0;
  if (LArguments.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe files-by-ext FOLDER MASKS [--recursive]\n"));
    return 2;
  }
  QStringList LFiles;
  // The masks are handed on as one unchanged string, and the files are printed in the order they
  // were added.
  AddFilesByExtension(LArguments[0], LArguments[1], LFiles, LRecursive);
  for (const QString& LFile : LFiles)
    ProbeOut(LFile + u'\n');
  return 0;
}

int RunProgramFolders(const QStringList& AArguments)
{
  if (!AArguments.isEmpty())
  {
    ProbeError(QStringLiteral("usage: probe program-folders\n"));
    return 2;
  }
  const QString LAvailable = QStringLiteral("available");
  const QString LMissing = QStringLiteral("missing");
  ProbeOut(QStringLiteral("Languages=") + GetLanguagesPath() + u'\n');
  ProbeOut(QStringLiteral("Themes=") + GetThemesPath() + u'\n');
  ProbeOut(QStringLiteral("Skins=") + GetProgramFolderPath(QStringLiteral("Skins")) + u'\n');
  ProbeOut(QStringLiteral("Dictionaries=") + GetDictionariesPath() + u'\n');
  ProbeOut(QStringLiteral("Highlighters=") + GetHighlightersPath() + u'\n');
  ProbeOut(QStringLiteral("Icons=") + GetIconsPath() + u'\n');
  // The search paths are joined with ':' on one line.
  ProbeOut(QStringLiteral("DictionarySearch=") + GetDictionarySearchPaths().join(u':') + u'\n');
  const TLibraryFlags LFlags = GetLibraryFlags();
  ProbeOut(QStringLiteral("hunspell=") + (LFlags.SpellCheck ? LAvailable : LMissing) + u'\n');
  ProbeOut(QStringLiteral("tidy=") + (LFlags.Tidy ? LAvailable : LMissing) + u'\n');
  ProbeOut(QStringLiteral("pdf=") + (LFlags.PDFium ? LAvailable : LMissing) + u'\n');
  ProbeOut(QStringLiteral("sftp=") + (LFlags.SFTP ? LAvailable : LMissing) + u'\n');
  return 0;
}

// ITEM is the menu item's name without "MenuItem" (Open, OpenContainingFolder,
// CopyPath, Properties) or "none" to dismiss the menu.
int RunShellMenu(const QStringList& AArguments)
{
  if (AArguments.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe shell-menu FILE ITEM\n"));
    return 2;
  }
  const QString LItem = AArguments[1];
  // "none" in any case counts as known from the start, since no item is meant to match it.
  bool LKnown = LItem.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0;
  // The chooser stands in for the user: it returns the action whose object name is "MenuItem"
  // followed by ITEM, compared without case, and otherwise nullptr to dismiss the menu.
  SetShellMenuChooser(
      [&](QMenu& AMenu, const QPoint&) -> QAction*
      {
        for (QAction* LAction : AMenu.actions())
          if (LAction->objectName().compare(QStringLiteral("MenuItem") + LItem, Qt::CaseInsensitive) == 0)
          {
            LKnown = true;
            return LAction;
          }
        return nullptr;
      });
  const bool LRan = ShowShellContextMenu(nullptr, AArguments[0], QPoint());
  // The chooser is cleared once the menu has run, so it holds no reference to this function's
  // locals.
  SetShellMenuChooser(nullptr);
  // Calls to the file manager finish before the probe ends.
  const QDeadlineTimer LGuard(10000);
  // Polls until no pending D-Bus call watcher is left under the application or ten seconds pass;
  // posted deferred deletes are flushed on each round so that finished watchers disappear from the
  // list.
  while (!QCoreApplication::instance()->findChildren<QDBusPendingCallWatcher*>().isEmpty() && !LGuard.hasExpired())
  {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // An unmatched item is reported only for an existing file; for a missing file the command still
  // prints "ran" or "dismissed".
  if (!LKnown && QFileInfo::exists(AArguments[0]))
  {
    ProbeError(QStringLiteral("no menu item \"%1\"\n").arg(LItem));
    return 2;
  }
  ProbeOut(LRan ? QStringLiteral("ran\n") : QStringLiteral("dismissed\n"));
  return 0;
}

const TProbeRegistration GTabCaption({"tab-caption", "NAME [--modified] [--show-ext]",
                                      "prints the document tab caption of a file name", RunTabCaption});
const TProbeRegistration GFilesByExtension({"files-by-ext", "FOLDER MASKS [--recursive]",
                                            "lists the files of a folder whose extensions match, one a line",
                                            RunFilesByExtension});
const TProbeRegistration GProgramFolders({"program-folders", "",
                                          "prints the program folders and which optional libraries load",
                                          RunProgramFolders});
const TProbeRegistration GShellMenu({"shell-menu", "FILE ITEM",
                                     "runs an item of a file's context menu (Open, OpenContainingFolder, CopyPath, "
                                     "Properties, none) and prints \"ran\" or \"dismissed\"",
                                     RunShellMenu, true});

} // namespace
} // namespace ProbeProgramFoldersCommand
