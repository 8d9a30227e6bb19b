#pragma once

#include <QPointer>
#include <QString>
#include <cstdint>
#include <vector>

class QAction;
class QMenu;

// One item of the title row, as the refresh leaves it.
struct TTitleBarItem
{
  bool Visible = false;
  QString Caption;
  QString Hint;
  // The file-name item drops the open-files list down.
  bool DropDown = false;
  bool Checked = false;
  bool Enabled = false;
};

// What the action-state refresh writes besides the actions, and what it
// keeps to stay cheap: the actions it names, resolved once per change of
// the action list or of the commands' operations.
struct TActionStates
{
  TTitleBarItem ApplicationName;
  TTitleBarItem Filename;
  TTitleBarItem Favourite;
  TTitleBarItem FavouriteList;
  TTitleBarItem Encoding;
  TTitleBarItem EncodingSpacing;
  TTitleBarItem Highlighter;
  TTitleBarItem HighlighterSpacing;
  TTitleBarItem ColorTheme;
  TTitleBarItem ColorThemeSpacing;
  TTitleBarItem Magnifier;
  TTitleBarItem Options;
  // How often the file-name item was given a new name.
  int32_t FilenameChanges = 0;
  // The key-state and modified panels of the status bar.
  QString KeyStateText;
  QString ModifiedInfoText;
  // The caret text of the status bar was emptied for a PDF or image view.
  bool CaretInfoCleared = false;
  int32_t RefreshCount = 0;

  // The refresh's own bookkeeping.
  uint32_t ListVersion = UINT32_MAX;
  uint32_t CommandsVersion = UINT32_MAX;
  std::vector<QAction*> Named;
  std::vector<int32_t> NamedIndex;
  std::vector<uint8_t> NamedCanExecute;
  // The table's actions with what they can do, and the refresh that last
  // set each one.
  std::vector<QAction*> TableActions;
  std::vector<uint8_t> TableCanExecute;
  std::vector<uint32_t> Stamp;
  uint32_t Generation = 0;
  QString DocumentFullFilename;
  QString DocumentTabCaption;
  QString DocumentName;
  QString CaptionDocumentName;
  bool CaptionApplicationName = false;
  bool CaptionShowDocument = false;
  bool CaptionSkin = false;
  // The drop-down holders that only open their menu, with it.
  struct THolder
  {
    int32_t Index = -1;
    QPointer<QAction> Action;
    QPointer<QMenu> Menu;
  };
  std::vector<THolder> Holders;
  // By the action list's index: the holder's menu, for the rules that name a
  // holder.
  std::vector<QMenu*> HolderMenus;
  // What a holder's own rule gave in this refresh: the rules that read a
  // holder's state read that.
  std::vector<uint8_t> HolderRule;
  QPointer<QMenu> PopupMenuFileReopen;
  QPointer<QMenu> PopupMenuFileFavourites;
  QPointer<QMenu> PopupMenuToolsMacroReopen;
};

// How often the clipboard was asked whether it holds text, in this process.
int32_t ClipboardTextQueries();
