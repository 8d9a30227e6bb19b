/*
 * Answers whether optional libraries load, and builds the program's folder paths, document tab
 * captions, extension-filtered file lists and a small context menu for a file. Each library answer
 * is cached by name in a process-wide hash. The loader behind that cache, and the way the menu is
 * shown, are function objects kept in function-local statics that tests can swap. Swapping the
 * loader empties the cache, so the next query asks the new loader.
 */
#include "Scrivora.Options.Shared.h"

#include "ErrorBoundary.h"
#include "ProcessStarter.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"
#include "TextCase.h"
#include "Tidy.Consts.h"
#include "TrimBlanks.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QLibrary>
#include <QMenu>
#include <QWidget>

namespace
{

TLibraryLoader& LibraryLoader()
{
  static TLibraryLoader LLoader;
  return LLoader;
}

// Successes and failures alike are remembered, so a library that failed is not tried again until
// SetLibraryLoader clears this.
QHash<QString, bool>& LoadedLibraries()
{
  static QHash<QString, bool> LLoaded;
  return LLoaded;
}

bool LoadLibrary(const QString& AName)
{
  // The library stays loaded: the feature that asked for it uses it next.
  QLibrary LLibrary(AName);
  return LLibrary.load();
}

TShellMenuChooser& ShellMenuChooser()
{
  static TShellMenuChooser LChooser;
  return LChooser;
}

// The extension with its dot: from the last "." of the name. A leading dot
// starts a name, not an extension.
qsizetype ExtensionStart(const QString& AFileName)
{
  // Example: "src/main.cpp" gives segment start 4 and last dot 8, so 8 (".cpp"). "src/.profile"
  // has its dot at 4, not after it, so -1. In "a.b/c" the last dot lies before the segment, so a
  // dotted folder gives no extension either.
  const qsizetype LSegment = AFileName.lastIndexOf(u'/') + 1;
  const qsizetype LDot = AFileName.lastIndexOf(u'.');
  return LDot > LSegment ? LDot : -1;
}

QAction* AddMenuItem(QMenu& AMenu, const char* AName, const QString& ACaption)
{
  // Parented to the menu, so the action is freed with the stack menu of ShowShellContextMenu.
  auto* LAction = new QAction(ACaption, &AMenu);
  LAction->setObjectName(QLatin1String(AName));
  AMenu.addAction(LAction);
  return LAction;
}

} // namespace

QString GetHunspellLibraryFilename()
{
  return QStringLiteral("libhunspell-1.7.so.0");
}

QString GetTidyLibraryFilename()
{
  return KTidyLibraryName;
}

QString GetPDFiumLibraryFilename()
{
  return QStringLiteral("libQt6Pdf.so.6");
}

QString GetPuttyLibraryFilename()
{
  return QStringLiteral("libssh.so.4");
}

bool LibraryAvailable(const QString& AName)
{
  auto LFound = LoadedLibraries().constFind(AName);
  if (LFound != LoadedLibraries().constEnd())
    return LFound.value();
  bool LLoaded = false;
  try
  {
    // A loader that throws counts as a failed load, and that answer is cached like any other.
    LLoaded = LibraryLoader() ? LibraryLoader()(AName) : LoadLibrary(AName);
  }
  catch (...)
  {
    LLoaded = false;
  }
  LoadedLibraries().insert(AName, LLoaded);
  return LLoaded;
}

TLibraryLoader SetLibraryLoader(TLibraryLoader ALoader)
{
  // The cached answers came from the old loader, so they are dropped with it.
  TLibraryLoader LPrevious = std::move(LibraryLoader());
  LibraryLoader() = std::move(ALoader);
  LoadedLibraries().clear();
  return LPrevious;
}

TLibraryFlags GetLibraryFlags()
{
  // Only the two run-time libraries are probed, and each probe happens once per name through the
  // cache.
  TLibraryFlags LFlags;
  LFlags.PDFium = true;
  LFlags.SFTP = true;
  LFlags.SpellCheck = LibraryAvailable(GetHunspellLibraryFilename());
  LFlags.Tidy = LibraryAvailable(GetTidyLibraryFilename());
  return LFlags;
}

QString GetDictionariesPath()
{
  return GetProgramFolderPath(QStringLiteral("Dictionaries"));
}

QString GetHighlightersPath()
{
  return GetUserProgramFolderPath(QStringLiteral("Highlighters"));
}

QString GetIconsPath()
{
  return GetUserProgramFolderPath(QStringLiteral("Icons"));
}

QStringList GetDictionarySearchPaths()
{
  // Duplicates are checked only between the program folder and the installed one. The system
  // folder is always appended last.
  QStringList LPaths{GetAppPath() + QStringLiteral("Dictionaries/")};
  const QString LInstalled = GetInstalledDataPath(QStringLiteral("Dictionaries"));
  if (!LInstalled.isEmpty() && !LPaths.contains(LInstalled))
    LPaths << LInstalled;
  LPaths << QStringLiteral("/usr/share/hunspell/");
  return LPaths;
}

QString GetTabCaption(const QString& AFileName, bool AModified)
{
  // Example with DocShowFileExtension off: "notes.txt~" with AModified true becomes "notes.txt",
  // then "notes", then "notes~".
  QString LCaption = TrimBlanks(AFileName);
  if (LCaption.endsWith(u'~'))
    LCaption.chop(1);
  if (!OptionsContainer().DocShowFileExtension())
  {
    const qsizetype LDot = ExtensionStart(LCaption);
    if (LDot >= 0)
      LCaption.truncate(LDot);
  }
  if (AModified)
    LCaption += u'~';
  return LCaption;
}

void AddFilesByExtension(const QString& AFolder, const QString& AMasks, QStringList& AList, bool ARecursive)
{
  const bool LAll = AMasks.isEmpty() || AMasks == QLatin1String("*.*");
  // The masks are lowered once here and each extension is lowered before the lookup, so case is
  // ignored: masks "*.cpp;*.h" accept "Main.CPP" because "*" + ".cpp" is in the list. A mask must
  // equal "*" plus the whole last extension; no wildcard matching is done.
  const QStringList LMasks = LowerCodeUnits(AMasks).split(u';');
  AList << GetFilesInternal(
      AFolder, ARecursive,
      [LAll, &LMasks](const QString&, const QFileInfo* AEntry)
      {
        if (LAll)
          return true;
        // Without file information an entry is refused, unless every file is wanted.
        if (!AEntry)
          return false;
        const QString LName = AEntry->fileName();
        const qsizetype LDot = ExtensionStart(LName);
        const QString LExtension = LDot >= 0 ? LName.mid(LDot) : QString();
        return LMasks.contains(u'*' + LowerCodeUnits(LExtension));
      },
      true);
}

bool ShowShellContextMenu(QWidget* AWindow, const QString& AFileName, const QPoint& APoint)
{
  const QFileInfo LFile(AFileName);
  // No menu is built for an empty or missing path.
  if (AFileName.isEmpty() || !LFile.exists())
    return false;
  const QString LPath = LFile.absoluteFilePath();

  QMenu LMenu(AWindow);
  LMenu.setObjectName(QStringLiteral("ShellContextMenu"));
  QAction* LOpen = AddMenuItem(LMenu, "MenuItemOpen", QStringLiteral("Open"));
  QAction* LOpenFolder = AddMenuItem(LMenu, "MenuItemOpenContainingFolder", QStringLiteral("Open containing folder"));
  QAction* LCopyPath = AddMenuItem(LMenu, "MenuItemCopyPath", QStringLiteral("Copy path"));
  LMenu.addSeparator();
  QAction* LProperties = AddMenuItem(LMenu, "MenuItemProperties", QStringLiteral("Properties"));
  LMenu.setDefaultAction(LOpen);
  // The ".override" pass runs after the ".lng" pass on the same menu.
  TranslateComponent(&LMenu, QString(), QStringLiteral(".lng"));
  TranslateComponent(&LMenu, QString(), QStringLiteral(".override"));

  const QPoint LScreenPoint = AWindow ? AWindow->mapToGlobal(APoint) : APoint;
  // When a chooser is set it answers instead of the modal loop. A null action from either means
  // nothing was chosen.
  QAction* LChosen = ShellMenuChooser() ? ShellMenuChooser()(LMenu, LScreenPoint) : LMenu.exec(LScreenPoint);
  if (!LChosen)
    return false;
  if (LChosen == LOpen)
  {
    if (StartProcess(QStringLiteral("xdg-open"), {LPath}))
      return true;
    ReportErrorMessage(QStringLiteral("Cannot start \"xdg-open\" for \"%1\".").arg(LPath));
    return false;
  }
  if (LChosen == LOpenFolder)
  {
    ShowInExplorer(LPath);
    return true;
  }
  if (LChosen == LCopyPath)
  {
    QGuiApplication::clipboard()->setText(QDir::toNativeSeparators(LPath));
    return true;
  }
  if (LChosen == LProperties)
  {
    ShowFileProperties(LPath);
    return true;
  }
  return false;
}

TShellMenuChooser SetShellMenuChooser(TShellMenuChooser AChooser)
{
  // The previous chooser is handed back so a caller can restore it afterwards.
  TShellMenuChooser LPrevious = std::move(ShellMenuChooser());
  ShellMenuChooser() = std::move(AChooser);
  return LPrevious;
}
