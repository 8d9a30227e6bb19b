#pragma once

#include "Action.h"
#include "Keyboard.h"

#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QMenu;

// An action offered to the user while a bar or menu is being edited: a copy
// of one of the main window's actions, owned by the entry. Used tells
// whether it is placed already.
class TActionUsed
{
public:
  TActionUsed();
  ~TActionUsed();
  TActionUsed(const TActionUsed&) = delete;
  TActionUsed& operator=(const TActionUsed&) = delete;

  const std::unique_ptr<TAction> Action;
  bool Used = false;
};

using TActionUsedList = std::vector<std::unique_ptr<TActionUsed>>;

// The entry for an action of the main window: name, caption without its first
// "&", hint without "(" + shortcut text + ")", image index and tag. An action
// showing the image of the external-tools action (AExternalToolsImageIndex)
// takes image 86.
std::unique_ptr<TActionUsed> CreateActionUsed(const QAction& ASource, int32_t AExternalToolsImageIndex);

// The first key stroke of an action's shortcut; 0 when it has none or the key
// has no virtual-key code.
TShortCut ActionShortCut(const QAction& AAction);

// Popup menus by name, for the bar builders: the main window registers its
// menus, the bars look their item names up. Names compare without regard to
// case. The registry does not own the menus; a menu deleted elsewhere is
// forgotten.
class TPopupMenuRegistry
{
public:
  // Registers or replaces.
  void Add(const QString& AName, QMenu* AMenu);
  void Remove(const QString& AName);
  void Clear();
  // Null for an unknown name or a deleted menu.
  QMenu* Find(const QString& AName);
  bool Contains(const QString& AName) { return Find(AName) != nullptr; }
  // The live entries.
  int32_t Count() const;

private:
  // Keyed by the lower-case name.
  QHash<QString, QPointer<QMenu>> FMenus;
};

// Both tables live from first use to the end of the process; main thread only.
TPopupMenuRegistry& PopupMenuRegistry();
// The translated caption of each menu-bar page ("TabSheetFile"); the main
// window empties and refills it whenever it translates.
QHash<QString, QString>& MenuBarCaptions();

// One external tool; its caption is the text of its list entry.
struct TExecuteItem
{
  QString Filename;
  QString WorkingDirectory;
  QString Parameters;
  QString Shortcut;
  bool SaveActiveFile = false;
  bool ShowOutput = false;
};

// A rule that colours the lines its pattern matches, for every highlighter
// (empty HighlighterName) or one. Colours are kept as their stored texts.
struct THighlightLineRecord
{
  QString Background;
  QString Foreground;
  QString HighlighterName;
  bool IgnoreCase = true;
  QString Pattern;
};

// A caret or selection end placed after a snippet is inserted.
struct TSnippetPoint
{
  int32_t Column = 1;
  int32_t Row = 1;
};

// A text template the completion proposal offers; its last line has no
// trailing line break.
struct TSnippetRecord
{
  QString Description;
  // The key that expands it; -1 for none.
  int8_t ExecuteWith = -1;
  QString GroupName;
  QString HighlighterName;
  QString Keyword;
  bool PositionActive = false;
  TSnippetPoint Position;
  bool SelectionActive = false;
  TSnippetPoint SelectionFrom;
  TSnippetPoint SelectionTo;
  TShortCut ShortCut = 0;
  QStringList Snippet;
};
