#pragma once

#include <QPoint>
#include <QString>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;
class QWidget;

// Optional libraries by their sonames. Spell checking and HTML cleanup load
// theirs at run time; the PDF view and the SFTP trees are linked (Qt Pdf and
// libssh), so those two are always there.
QString GetHunspellLibraryFilename();
QString GetTidyLibraryFilename();
QString GetPDFiumLibraryFilename();
QString GetPuttyLibraryFilename();

// Whether the library loads; tried once per process and name.
bool LibraryAvailable(const QString& AName);
// Tests replace the loader to make a library missing; an empty loader
// restores QLibrary. Either way the remembered answers are forgotten.
using TLibraryLoader = std::function<bool(const QString& AName)>;
TLibraryLoader SetLibraryLoader(TLibraryLoader ALoader);

// The four library flags the main window switches its features by.
struct TLibraryFlags
{
  bool PDFium = false;
  bool SFTP = false;
  bool SpellCheck = false;
  bool Tidy = false;
};
TLibraryFlags GetLibraryFlags();

// Program folders, each ending in "/". "Dictionaries" is the program's own
// folder (beside the program, else installed); "Highlighters" and "Icons",
// which the program fills itself, are the user's copies beside the settings
// file.
QString GetDictionariesPath();
QString GetHighlightersPath();
QString GetIconsPath();
// Where the spell checker looks for dictionaries, in order: the program's
// folder beside it, the installed one, then the system's Hunspell folder.
QStringList GetDictionarySearchPaths();

// The caption of a document tab: trimmed, one trailing "~" removed, the
// extension removed unless DocShowFileExtension, "~" appended when modified.
QString GetTabCaption(const QString& AFileName, bool AModified);

// Appends the full paths of the folder's files whose extension ("*" + the
// extension, lower case) is one of the ";"-separated masks; every file for
// empty masks or "*.*". Dot-files and dot-folders are skipped; linked
// folders are never walked.
void AddFilesByExtension(const QString& AFolder, const QString& AMasks, QStringList& AList, bool ARecursive);

// A small menu of our own for a file (the desktop has no shell context menu
// to borrow): "Open" with the default application, "Open containing folder",
// "Copy path" and "Properties". APoint is in AWindow's coordinates (screen
// coordinates without a window). True when a command ran; false when the
// menu was dismissed, the command failed or the file does not exist.
bool ShowShellContextMenu(QWidget* AWindow, const QString& AFileName, const QPoint& APoint);

// How the menu is shown and answered: by default QMenu::exec at the screen
// point. Tests and the probe choose an item without a modal loop. An empty
// chooser restores the default.
using TShellMenuChooser = std::function<QAction*(QMenu& AMenu, const QPoint& AScreenPoint)>;
TShellMenuChooser SetShellMenuChooser(TShellMenuChooser AChooser);
