// The main window's page controls (which column is active, closing tabs by
// button, double and middle click), its context menus as they open, the
// pickers' handlers and the drop of files.

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Popup.h"
#include "Scrivora.Main.Popups.h"
#include "Scrivora.Main.h"

#include "ErrorBoundary.h"
#include "Exception.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Directory.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Encoding.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Output.h"
#include "Scrivora.Translate.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Lines.h"
#include "Velloc.Selection.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMenu>
#include <QMimeData>
#include <QScopeGuard>
#include <QSet>
#include <QSlider>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace
{

// The value of the "Tag" property that marks the spelling suggestions and their separator in the
// editor's menu. PopupMenuEditorPopup removes every action carrying it before adding the
// suggestions for the new word, so suggestions from the last opening never pile up.
constexpr int32_t CSuggestionTag = 998;

// A function-local static: it is built on first use and shared by SetPopupMenuShower and
// ShowPopupMenu. It starts empty, so menus pop up directly until a shower is set.
TPopupMenuShower& PopupMenuShower()
{
  static TPopupMenuShower LShower;
  return LShower;
}

// The column of a page control of the window; 0 for another control.
int32_t ColumnOf(const std::array<TMyPageControl*, 3>& AControls, const QObject* AControl)
{
  // Returns the slot index plus one, so 0 can mean "not an editor column": the control in slot 2
  // gives column 3. Null slots are skipped, so a null AControl never matches an empty slot.
  for (size_t LIndex = 0; LIndex < AControls.size(); ++LIndex)
    if (AControls[LIndex] && AControls[LIndex] == AControl)
      return int32_t(LIndex) + 1;
  return 0;
}

// A menu caption shows a text as it stands: "&" is no accelerator in it.
QString MenuCaption(const QString& AText)
{
  // AText is const, so the replacement works on a copy. "Save & Exit" becomes "Save && Exit",
  // which the menu shows as "Save & Exit" with no underlined key.
  return QString(AText).replace(u'&', QStringLiteral("&&"));
}

// The separator is named so it can be found later among the menu's actions by object name.
// PopupMenuFilePopup hides "MenuItemPopupMenuEditorDivider0" that way, and PopupMenuOutputPopup
// hides the dividers by their name prefix.
QAction* AddSeparator(QMenu* AMenu, const char* AName)
{
  QAction* LSeparator = AMenu->addSeparator();
  LSeparator->setObjectName(QString::fromLatin1(AName));
  return LSeparator;
}

} // namespace

// Swaps in AShower and hands back the one it replaced, so a caller can put the old one back
// afterwards. An empty function brings back the plain QMenu::popup.
TPopupMenuShower SetPopupMenuShower(TPopupMenuShower AShower)
{
  // The moved-from static is overwritten on the next line at once, so it is never read while
  // empty.
  TPopupMenuShower LPrevious = std::move(PopupMenuShower());
  PopupMenuShower() = std::move(AShower);
  return LPrevious;
}

// Every context menu of this file opens through here, so an installed shower sees all of them.
// Without one, QMenu::popup opens the menu non-modally and returns at once.
void ShowPopupMenu(QMenu& AMenu, const QPoint& AScreenPoint)
{
  if (PopupMenuShower())
    PopupMenuShower()(AMenu, AScreenPoint);
  else
    AMenu.popup(AScreenPoint);
}

// Works in two passes. The first turns each dropped folder into its own files, not those of
// subfolders, and keeps other names as absolute paths. The second resolves links to canonical
// paths, keeps only regular files and drops repeats, in order of first appearance. Example:
// dropping folder D, which holds "x.txt" and a link to it, yields the canonical path of "x.txt"
// once.
QStringList DroppedFilesToOpen(const QStringList& ANames)
{
  QStringList LCandidates;
  for (const QString& LName : ANames)
  {
    // An empty name names no file, so it adds no candidate.
    if (LName.isEmpty())
      continue;
    const QFileInfo LInfo(LName);
    // QFileInfo::isDir follows links, so a link to a folder is expanded like the folder itself.
    if (LInfo.isDir())
    {
      // The folder's own entries, not those of its subfolders.
      const QFileInfoList LEntries =
          QDir(LInfo.absoluteFilePath())
              .entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
      // The entries are sorted by name, with hidden and system files included. QDir::Files without
      // QDir::Dirs leaves subfolders out, and NoDotAndDotDot drops "." and "..".
      for (const QFileInfo& LEntry : LEntries)
        LCandidates.append(LEntry.absoluteFilePath());
    }
    else
      LCandidates.append(LInfo.absoluteFilePath());
  }
  QStringList LFiles;
  // Keyed by canonical path, so one file reached under two names, say directly and through a link,
  // is opened once.
  QSet<QString> LSeen;
  for (const QString& LCandidate : LCandidates)
  {
    // A link counts as what it points to; only a regular file is read.
    const QFileInfo LInfo(LCandidate);
    // The canonical path is empty for a name that no longer resolves, such as a broken link or a
    // file removed since the drop; the next check skips it.
    const QString LTarget = LInfo.canonicalFilePath();
    // The isFile test on the resolved target drops folders reached through a link in the second
    // pass.
    if (LTarget.isEmpty() || !QFileInfo(LTarget).isFile() || LSeen.contains(LTarget))
      continue;
    LSeen.insert(LTarget);
    LFiles.append(LTarget);
  }
  // The files come back in the order they were first met, which is the order the editor receives
  // them in DropFiles.
  return LFiles;
}

// Right clicks on the window's tab bars and text views open their menus.
class TContextMenuFilter : public QObject
{
public:
  // The filter is parented to the form, so it is destroyed with it. It is installed on the
  // application in CreatePopupMenuItems, so it sees context-menu events of every object and must
  // pick out this form's widgets itself.
  explicit TContextMenuFilter(TMainForm* AForm) : QObject(AForm), FForm(AForm) {}

  // Only ContextMenu events are looked at. Returning true consumes the event, so the widget's own
  // menu does not open as well; false lets the event go on as usual.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() != QEvent::ContextMenu)
      return false;
    auto* LWidget = qobject_cast<QWidget*>(AWatched);
    // window() is the widget's top-level window, so widgets of dialogs and other windows are left
    // to themselves.
    if (!LWidget || LWidget->window() != FForm)
      return false;
    bool LHandled = false;
    // LHandled starts false and is set only when ContextMenu returns. If it does not return, the
    // event goes on to the widget.
    ProtectEvent([&] { LHandled = ContextMenu(LWidget, static_cast<QContextMenuEvent*>(AEvent)); });
    return LHandled;
  }

private:
  // Tries three cases in order: a tab bar of an editor column, of the output or of the directory
  // control; then an editor column's page control itself; then any widget inside a text view. True
  // means the right click was taken here.
  bool ContextMenu(QWidget* AWidget, QContextMenuEvent* AEvent)
  {
    if (auto* LTabBar = qobject_cast<QTabBar*>(AWidget))
    {
      auto* LControl = qobject_cast<TMyPageControl*>(LTabBar->parentWidget());
      // tabAt gives -1 for a point beside the tabs. PopupMenuFileShow receives the index but acts
      // on the active tab either way.
      const int32_t LIndex = LTabBar->tabAt(AEvent->pos());
      if (const int32_t LColumn = ColumnOf(FForm->FPageControlEditors, LControl))
      {
        FForm->PopupMenuFileShow(LColumn, LIndex, AEvent->globalPos());
        return true;
      }
      if (LControl && LControl == FForm->FPageControlOutput)
      {
        if (QMenu* LMenu = FForm->FPopupMenus.value(QStringLiteral("PopupMenuOutput")))
          ShowPopupMenu(*LMenu, AEvent->globalPos());
        // True even when no "PopupMenuOutput" menu is stored, so the right click on the output
        // tabs is consumed either way.
        return true;
      }
      // The directory tab bar is handled only while the directory has a popup menu; otherwise
      // false passes the event on.
      if (LControl && LControl == FForm->FPageControlDirectory && FForm->FDirectory->PopupMenu)
      {
        ShowPopupMenu(*FForm->FDirectory->PopupMenu, AEvent->globalPos());
        return true;
      }
      return false;
    }
    // The row of an editor column's tabs beside the tabs themselves.
    if (auto* LControl = qobject_cast<TMyPageControl*>(AWidget))
    {
      const int32_t LColumn = ColumnOf(FForm->FPageControlEditors, LControl);
      // pos() is in the page control's coordinates, as is the geometry of its child tab bar. Only
      // clicks above the tab bar's bottom edge count, so right clicks on the page area below pass
      // on.
      if (LColumn && AEvent->pos().y() < LControl->tabBar()->geometry().bottom())
      {
        FForm->PopupMenuFileShow(LColumn, -1, AEvent->globalPos());
        return true;
      }
      return false;
    }
    // The viewport of a text view, or the view itself: its main or split
    // editor alike.
    for (QWidget* LWidget = AWidget; LWidget; LWidget = LWidget->parentWidget())
      if (auto* LEditor = qobject_cast<TVelloc*>(LWidget))
      {
        // The loop walks up the parents, so a click on a viewport or any child finds the text view
        // around it; the nearest TVelloc decides. A view outside the three editor columns gets
        // false, and its event goes on to its own handling.
        if (!ColumnOf(FForm->FPageControlEditors, PageControlOf(LEditor)))
          return false;
        FForm->PopupMenuEditorShow(LEditor, AEvent->globalPos());
        return true;
      }
    return false;
  }

  // Returns the nearest ancestor, or the widget itself, that is a TMyPageControl, or null.
  // ColumnOf turns null into 0.
  static const QWidget* PageControlOf(const QWidget* AWidget)
  {
    for (const QWidget* LWidget = AWidget; LWidget; LWidget = LWidget->parentWidget())
      if (qobject_cast<const TMyPageControl*>(LWidget))
        return LWidget;
    return nullptr;
  }

  // A plain pointer: the filter is a child of the form and so is destroyed with it.
  TMainForm* FForm;
};

// True while an event handler runs, before any editor exists, or while the editor reports it is
// busy. ActivateEditor and UpdateActiveTab return early then. UpdateActiveTab relies on this: past
// the guard it uses FEditor without a null check.
bool TMainForm::IsProcessing() const
{
  return FProcessingEventHandler || !FEditor || FEditor->Processing();
}

// Creation.

void TMainForm::BindPageControlEvents(TMyPageControl* APageControl, int32_t AColumn)
{
  // Each lambda captures its column by value, so one set of methods serves all three editor
  // columns.
  APageControl->OnChange = [this, AColumn](TMyPageControl*) { PageControlEditorChange(AColumn); };
  APageControl->OnCloseBtnClick = [this, AColumn](TMyPageControl*, int32_t ATabIndex, bool& ACanClose)
  { PageControlEditorCloseBtnClick(AColumn, ATabIndex, ACanClose); };
  APageControl->OnDblClick = [this, AColumn](TMyPageControl*) { PageControlEditorDblClick(AColumn); };
  APageControl->OnMouseDown = [this, AColumn](TMyPageControl*, Qt::MouseButton AButton, const QPoint& APos)
  { PageControlEditorMouseDown(AColumn, AButton, APos); };
  APageControl->OnButtonPageClick = [this, AColumn](TMyPageControl*, TMyTabSheet*)
  { PageControlEditorNewPage(AColumn); };
  APageControl->OnAfterDragDrop = [this, AColumn](TMyPageControl*) { PageControlEditorAfterDragDrop(AColumn); };
}

// The directory and output controls have one instance each, so their handlers take no column.
void TMainForm::BindPanelPageControlEvents()
{
  FPageControlDirectory->OnChange = [this](TMyPageControl*) { PageControlDirectoryChange(); };
  FPageControlDirectory->OnCloseBtnClick = [this](TMyPageControl*, int32_t ATabIndex, bool& ACanClose)
  { PageControlDirectoryCloseBtnClick(ATabIndex, ACanClose); };
  FPageControlDirectory->OnDblClick = [this](TMyPageControl*) { PageControlDirectoryDblClick(); };
  FPageControlDirectory->OnMouseDown = [this](TMyPageControl*, Qt::MouseButton AButton, const QPoint& APos)
  { PageControlDirectoryMouseDown(AButton, APos); };
  FPageControlOutput->OnChange = [this](TMyPageControl*) { PageControlOutputChange(); };
  FPageControlOutput->OnCloseBtnClick = [this](TMyPageControl*, int32_t ATabIndex, bool& ACanClose)
  { PageControlOutputCloseBtnClick(ATabIndex, ACanClose); };
  FPageControlOutput->OnDblClick = [this](TMyPageControl*) { PageControlOutputDblClick(); };
  FPageControlOutput->OnMouseDown = [this](TMyPageControl*, Qt::MouseButton AButton, const QPoint& APos)
  { PageControlOutputMouseDown(AButton, APos); };
}

// LMenu returns the menu already stored under a name, or else creates one owned by the form and
// stores it. Other code finds every menu through FPopupMenus by name, as the context-menu filter
// does.
void TMainForm::CreatePopupMenuItems()
{
  auto LMenu = [this](const QString& AName)
  {
    QMenu* LMenu = FPopupMenus.value(AName);
    if (!LMenu)
    {
      LMenu = new QMenu(this);
      LMenu->setObjectName(AName);
      FPopupMenus.insert(AName, LMenu);
    }
    return LMenu;
  };
  // Both the submenu and its menu action get the name. The parent's action list can then be
  // searched by name, as PopupMenuFilePopup does, and the submenu itself is in FPopupMenus, as
  // "MenuItemSnippets" is.
  auto LSubMenu = [this](QMenu* AOwner, const char* AName, const QString& ACaption)
  {
    auto* LMenu = new QMenu(ACaption, AOwner);
    LMenu->setObjectName(QString::fromLatin1(AName));
    LMenu->menuAction()->setObjectName(QString::fromLatin1(AName));
    AOwner->addMenu(LMenu);
    FPopupMenus.insert(LMenu->objectName(), LMenu);
    return LMenu;
  };
  // Actions the table does not hold yet.
  auto LEnsure = [this](const char* AName, const QString& ACategory, const QString& ACaption)
  {
    // A new TAction is made only when FindAction has none by that name. It is added to the form,
    // where a Qt action's shortcut works anywhere in the window by default, and it is registered
    // in ActionList under ACategory.
    QAction* LAction = FindAction(QString::fromLatin1(AName));
    if (!LAction)
    {
      LAction = new TAction(ACaption, this);
      LAction->setObjectName(QString::fromLatin1(AName));
      addAction(LAction);
      ActionList.Add(static_cast<TAction*>(LAction), ACategory);
    }
    return LAction;
  };
  // Items of the actions that exist; a null name is a separator.
  auto LAdd = [this](QMenu* AMenu, std::initializer_list<const char*> ANames)
  {
    // The separators made for a null name have no object name, so unlike those from AddSeparator
    // they cannot be found or hidden later.
    for (const char* LName : ANames)
      if (!LName)
        AMenu->addSeparator();
      else if (QAction* LAction = FindAction(QString::fromLatin1(LName)))
        AMenu->addAction(LAction);
  };

  // The tab's menu.
  QMenu* LFile = LMenu(QStringLiteral("PopupMenuFile"));
  // This item and the named divider after it are shown by PopupMenuFilePopup only while the active
  // page's highlighter is "Command File".
  LAdd(LFile, {"ActionFileRunCommandFile"});
  AddSeparator(LFile, "MenuItemPopupMenuEditorDivider0");
  LAdd(LFile,
       {"ActionFileCloseActive", "ActionFileCloseAll", "ActionFileCloseAllOther", nullptr, "ActionFileSave",
        "ActionFileSaveAs", "ActionFileReload", nullptr, "ActionFileRenameTab", "ActionFileContextMenu",
        "ActionFileProperties", nullptr, "ActionFileCanClose", "ActionFileReadOnly", "ActionFileReloadAutomatically",
        "ActionFileMoveCaretAtTheEndAfterReload", "ActionFileTrimTrailingSpaces", "ActionFileSimpleEditorMode"});
  // This divider is hidden together with the three submenus below when a skin is active.
  AddSeparator(LFile, "MenuItemPopupMenuEditorDivider5");
  // The three submenus start empty. Each is rebuilt on every opening from the current list and
  // choice.
  QMenu* LEncoding = LSubMenu(LFile, "MenuItemEncoding", QStringLiteral("Encoding"));
  QMenu* LHighlighter = LSubMenu(LFile, "MenuItemHighlighter", QStringLiteral("Highlighter"));
  QMenu* LTheme = LSubMenu(LFile, "MenuItemTheme", QStringLiteral("Color theme"));
  // With skins off the File menu lists what the title row's pickers (items 8,
  // 10 and 12) offer.
  const auto LFillNames = [this](QMenu* AMenu, const QStringList& ANames, int32_t AItem, auto AChoose)
  {
    AMenu->clear();
    // The entry whose name equals the title-row item's current text gets the check mark.
    const QString LSelected = FTitleBarItems[size_t(AItem)] ? FTitleBarItems[size_t(AItem)]->text() : QString();
    for (const QString& LName : ANames)
    {
      // The same doubling as MenuCaption, so a name holding "&" shows it literally.
      QAction* LItem = AMenu->addAction(QString(LName).replace(QLatin1Char('&'), QStringLiteral("&&")));
      LItem->setCheckable(true);
      LItem->setChecked(LName == LSelected);
      // The name is captured by value, so the handler receives the name even after the list
      // changes. AChoose is the handler for this particular picker.
      connect(LItem, &QAction::triggered, this, [this, LName, AChoose] { ProtectEvent([&] { AChoose(LName); }); });
    }
  };
  connect(LEncoding, &QMenu::aboutToShow, this,
          [this, LEncoding]
          {
            ProtectEvent(
                [&]
                {
                  // clear() deletes the items made at the last opening, since the menu owns the
                  // actions addAction created.
                  LEncoding->clear();
                  const QString LSelected = FTitleBarItems[8] ? FTitleBarItems[8]->text() : QString();
                  const TEncodingList& LEncodings = Encodings();
                  for (int32_t LIndex = 0; LIndex < LEncodings.Count(); ++LIndex)
                  {
                    if (LIndex == 7)
                      LEncoding->addSeparator();
                    QAction* LItem = LEncoding->addAction(LEncodings.Name(LIndex));
                    LItem->setCheckable(true);
                    LItem->setChecked(LEncodings.Name(LIndex) == LSelected);
                    // Encodings that are not available are still listed, only greyed out. The
                    // captured index is range-checked again in SelectedEncodingClick.
                    LItem->setEnabled(LEncodings.Available(LIndex));
                    connect(LItem, &QAction::triggered, this,
                            [this, LIndex] { ProtectEvent([&] { SelectedEncodingClick(LIndex); }); });
                  }
                });
          });
  connect(LHighlighter, &QMenu::aboutToShow, this,
          [this, LHighlighter, LFillNames]
          {
            ProtectEvent(
                [&]
                {
                  // Lists the highlighter names and marks the one shown by title-row item 10; a
                  // click goes to SelectedHighlighterClick.
                  LFillNames(LHighlighter, OptionsContainer().HighlighterStrings, 10,
                             [this](const QString& AName) { SelectedHighlighterClick(AName); });
                });
          });
  connect(LTheme, &QMenu::aboutToShow, this,
          [this, LTheme, LFillNames]
          {
            ProtectEvent(
                [&]
                {
                  // Lists the colour theme names and marks the one shown by title-row item 12.
                  LFillNames(LTheme, OptionsContainer().HighlighterColorStrings, 12,
                             [this](const QString& AName) { SelectedHighlighterColorClick(AName); });
                });
          });
  // PopupMenuFilePopup stops FTimer when the menu opens. PopupMenuFileCloseEvent restarts it on
  // hide only while polling for file changes is on, so no poll runs while the menu is open.
  connect(LFile, &QMenu::aboutToShow, this, [this] { ProtectEvent([this] { PopupMenuFilePopup(); }); });
  connect(LFile, &QMenu::aboutToHide, this, [this] { ProtectEvent([this] { PopupMenuFileCloseEvent(); }); });

  // The text's menu: suggestions go on top when it opens.
  QMenu* LEditor = LMenu(QStringLiteral("PopupMenuEditor"));
  // The trailing null puts a separator between the fixed editing items and the submenus that
  // follow.
  LAdd(LEditor, {"ActionEditUndo", "ActionEditRedo", nullptr, "ActionEditCut", "ActionEditCopy", "ActionEditPaste",
                 nullptr, "ActionEditSelectAll", nullptr});
  QMenu* LToggleCase = LSubMenu(LEditor, "MenuItemEditorToggleCase", QStringLiteral("Toggle case"));
  LAdd(LToggleCase, {"ActionEditToggleCase", "ActionEditToggleCaseKeywordsUpper", "ActionEditToggleCaseKeywordsLower",
                     "ActionEditToggleCaseKeywordsTitle"});
  QMenu* LView = LSubMenu(LEditor, "MenuItemView", QStringLiteral("View"));
  LAdd(LView, {"ActionViewWordWrap", "ActionViewLineNumbers", "ActionViewSpecialChars", "ActionViewSelectionMode",
               "ActionViewMinimap", "ActionViewRuler", "ActionViewSplit", "ActionViewBookmarkList",
               "ActionViewHexEditor", "ActionViewXMLTree"});
  AddSeparator(LEditor, "MenuItemSeparator3");
  // Created empty. PopupMenuEditorPopup fills it and hides it when the editor has no snippets.
  LSubMenu(LEditor, "MenuItemSnippets", QStringLiteral("Snippets"));
  // The action and its two direction items are made here with empty captions. PopupMenuEditorPopup
  // shows the action only when both languages are chosen and sets the captions then.
  QAction* LTranslate = LEnsure("ActionEditTranslate", QStringLiteral("Edit"), QStringLiteral("Translate"));
  auto* LTranslateMenu = new QMenu(this);
  LTranslateMenu->setObjectName(QStringLiteral("PopupMenuEditTranslate"));
  LTranslateMenu->addAction(LEnsure("ActionEditTranslateFromTo", QStringLiteral("Edit"), QString()));
  LTranslateMenu->addAction(LEnsure("ActionEditTranslateToFrom", QStringLiteral("Edit"), QString()));
  LTranslate->setMenu(LTranslateMenu);
  LEditor->addAction(LTranslate);
  // Spelling suggestions, snippets and translation captions are all decided at each opening, for
  // the editor set in FPopupEditor.
  connect(LEditor, &QMenu::aboutToShow, this, [this] { ProtectEvent([this] { PopupMenuEditorPopup(); }); });
  // The chosen item runs right after the menu hides; the editor is forgotten after it.
  connect(LEditor, &QMenu::aboutToHide, this,
          [this] { QTimer::singleShot(0, this, [this] { FPopupEditor = nullptr; }); });

  // All four named dividers share the "MenuItemOutputDivider" prefix, so PopupMenuOutputPopup can
  // hide them together.
  QMenu* LOutput = LMenu(QStringLiteral("PopupMenuOutput"));
  LAdd(LOutput, {"ActionOutputCloseActive", "ActionOutputCloseAll", "ActionOutputCloseAllOtherPages",
                 "ActionOutputCloseSelected"});
  AddSeparator(LOutput, "MenuItemOutputDivider1");
  // The null here makes an unnamed separator, which PopupMenuOutputPopup leaves visible.
  LAdd(LOutput,
       {"ActionOutputRefresh", nullptr, "ActionOutputCopyAllToClipboard", "ActionOutputCopySelectedToClipboard"});
  AddSeparator(LOutput, "MenuItemOutputDivider4");
  LAdd(LOutput, {"ActionOutputOpenAll", "ActionOutputOpenSelected"});
  AddSeparator(LOutput, "MenuItemOutputDivider5");
  LAdd(LOutput,
       {"ActionOutputSelectAll", "ActionOutputUnselectAll", "ActionOutputCollapseAll", "ActionOutputExpandAll"});
  connect(LOutput, &QMenu::aboutToShow, this, [this] { ProtectEvent([this] { PopupMenuOutputPopup(); }); });

  QMenu* LDirectory = LMenu(QStringLiteral("PopupMenuDirectory"));
  // PopupMenuDirectoryPopup decides at each opening which of these are visible or enabled.
  LAdd(LDirectory, {"ActionDirectoryOpenAllFiles", "ActionDirectoryFindInFiles", "ActionViewFiles", nullptr,
                    "ActionDirectoryNewFolder", "ActionDirectoryRename", "ActionDirectoryDelete", nullptr,
                    "ActionDirectorySFTPDownload", "ActionDirectorySFTPUpload", nullptr, "ActionDirectoryRefresh",
                    "ActionDirectoryOpenFileExplorer", "ActionDirectoryContextMenu", "ActionDirectoryProperties"});
  connect(LDirectory, &QMenu::aboutToShow, this, [this] { ProtectEvent([this] { PopupMenuDirectoryPopup(); }); });

  QMenu* LBookmarkList = LMenu(QStringLiteral("PopupMenuBookmarkList"));
  // Items are added only while the menu is empty, so a menu that already holds items gets no
  // second copy.
  if (LBookmarkList->isEmpty())
    LAdd(LBookmarkList, {"ActionBookmarkListShowFilters"});
  connect(LBookmarkList, &QMenu::aboutToShow, this, [this] { ProtectEvent([this] { PopupMenuBookmarkListPopup(); }); });

  // No items are added here. Its aboutToHide handler only releases title-row item 1.
  QMenu* LToolbar = LMenu(QStringLiteral("PopupMenuToolbar"));
  connect(LToolbar, &QMenu::aboutToHide, this, [this] { ProtectEvent([this] { PopupMenuToolbarClose(); }); });

  // The pickers of the title row, by key.
  ActionList.SetHandler(QStringLiteral("ActionOpenFileList"), [this](QObject*) { OpenTitleBarPicker(4, true); });
  // The numbers index FTitleBarItems and FTitleBarPopups. Items 8, 10 and 12 are also the ones the
  // File submenus read to mark the current encoding, highlighter and theme.
  ActionList.SetHandler(QStringLiteral("ActionOpenEncoding"), [this](QObject*) { OpenTitleBarPicker(8, false); });
  ActionList.SetHandler(QStringLiteral("ActionOpenHighlighter"), [this](QObject*) { OpenTitleBarPicker(10, false); });
  ActionList.SetHandler(QStringLiteral("ActionOpenColorTheme"), [this](QObject*) { OpenTitleBarPicker(12, false); });

  // Installed on the application rather than the form, so right clicks on child widgets such as
  // tab bars and viewports reach the filter before the widgets handle them.
  qApp->installEventFilter(new TContextMenuFilter(this));
}

// Active column.

void TMainForm::ActivateEditor(int32_t AColumn)
{
  // 1
  if (IsProcessing())
    return;
  // 2
  if (TEditor* LEditor = EditorColumn(AColumn))
  {
    // The active editor and page control change only when the column has an editor. The refresh
    // steps below run in either case.
    FEditor = LEditor;
    FPageControlEditor = PageControlEditor(AColumn);
  }
  // 3
  SetBookmarks();
  // The bookmarks and the title-row captions follow the editor that is active now.
  SetTitleBarMenuCaptions();
  // 4
  if (FTimer && FTimer->isActive())
  {
    // Action states and menu images are refreshed only while FTimer runs.
    UpdateActionStates();
    SetMenuImages();
  }
  // 5
  FShowHint = (FStatusBar && FStatusBar->isHidden()) || OptionsContainer().StatusBarShowHints();
}

void TMainForm::UpdateActiveTab()
{
  // 1
  if (IsProcessing())
    return;
  // FEditor is not null here, since IsProcessing returns true without one.
  const TOptionsContainer& LOptions = OptionsContainer();
  // 2
  TVelloc* LFocused = FEditor->GetFocusedEditor();
  // With no focused editor, the zoom slider and the focus stay as they are, and step 3 hides a
  // status bar that does not belong to the form.
  if (LFocused)
  {
    // The zoom slider follows the focused editor only when the status bar is set to show the zoom.
    if (LOptions.StatusBarShowEditorZoom() && FTrackBarZoom)
      FTrackBarZoom->setValue(LFocused->ZoomPercentage());
    LFocused->setFocus();
  }
  // 3
  if (FStatusBar && FStatusBar->parentWidget() != this)
    FStatusBar->setVisible(LOptions.StatusBarVisible() && LFocused);
  // 4
  if (FPageControlEditor && FPageControlEditor->PageCount() == 1)
    FPageControlEditor->SetActivePage(nullptr);
  // 5
  FEditor->SetActivePageOptions();
  // The column's tab highlighting and control panels follow the newly active page.
  FEditor->HighlightActiveTabSheet();
  FEditor->SetControlPanels();
  // 7 (there is no chat tab to lay out again, 6)
  SelectActiveFileInDirectory(false);
  // The favourite item is updated, and every title-row item is repainted so its text matches the
  // active page.
  UpdateFavouriteTitleBarItem();
  SetFavouriteButtonHint();
  for (QToolButton* LItem : FTitleBarItems)
    if (LItem)
      LItem->update();
}

// Editor page controls.

void TMainForm::PageControlEditorChange(int32_t AColumn)
{
  // BeginUpdate holds back the control's updates while the column switches. The scope guard runs
  // EndUpdate even if ActivateEditor or UpdateActiveTab throws.
  TMyPageControl* LControl = PageControlEditor(AColumn);
  LControl->BeginUpdate();
  const auto LUnlock = qScopeGuard([LControl] { LControl->EndUpdate(); });
  ActivateEditor(AColumn);
  UpdateActiveTab();
}

void TMainForm::PageControlEditorCloseBtnClick(int32_t AColumn, int32_t ATabIndex, bool& ACanClose)
{
  CloseEditorTab(AColumn, ATabIndex, ACanClose);
}

void TMainForm::PageControlEditorDblClick(int32_t AColumn)
{
  // The column is activated first, so the double click closes the active tab of the clicked
  // column, not of the column that was active before.
  ActivateEditor(AColumn);
  CloseActiveTabByDblClick();
}

void TMainForm::PageControlEditorMouseDown(int32_t AColumn, Qt::MouseButton AButton, const QPoint& APos)
{
  // ActivateEditor points FPageControlEditor at the clicked column, which CloseTabByMiddleClick
  // then reads the tab under the mouse from.
  ActivateEditor(AColumn);
  CloseTabByMiddleClick(AButton, APos);
}

void TMainForm::PageControlEditorNewPage(int32_t AColumn)
{
  ActivateEditor(AColumn);
  // A busy column keeps the active one: the new document still goes where
  // the "+" was clicked.
  if (FEditor == EditorColumn(AColumn))
    ExecuteAction(QStringLiteral("ActionFileNew"));
  else if (TEditor* LEditor = EditorColumn(AColumn))
    LEditor->New();
}

void TMainForm::PageControlEditorAfterDragDrop(int32_t AColumn)
{
  // After a tab is dragged, the column is activated and its focused editor has its events assigned
  // again by FEditor.
  ActivateEditor(AColumn);
  UpdateActiveTab();
  if (TVelloc* LFocused = FEditor ? FEditor->GetFocusedEditor() : nullptr)
    FEditor->AssignEvents(LFocused);
}

void TMainForm::CloseEditorTab(int32_t AColumn, int32_t ATabIndex, bool& ACanClose)
{
  // The page control never removes the page itself.
  ACanClose = false;
  TMyPageControl* LPageControl = PageControlEditor(AColumn);
  // The trailing page never closes.
  if (!LPageControl || ATabIndex < 0 || ATabIndex >= LPageControl->PageCount() - 1)
    return;
  // The guard ends the update and repaints once after the close, also when Close throws.
  LPageControl->BeginUpdate();
  const auto LUnlock = qScopeGuard(
      [LPageControl]
      {
        LPageControl->EndUpdate();
        LPageControl->update();
      });
  ActivateEditor(AColumn);
  // A column busy with a load keeps the active one; the tab is still its own.
  TEditor* LEditor = EditorColumn(AColumn);
  // Asks to save as the close command does.
  LEditor->Close(ATabIndex);
  // The active page can change through the close, so the tab, action states and menu images are
  // refreshed afterwards.
  UpdateActiveTab();
  UpdateActionStates();
  SetMenuImages();
}

void TMainForm::CloseActiveTabByDblClick()
{
  if (FEditor && OptionsContainer().DocCloseTabByDblClick())
    FEditor->Close(-1);
}

void TMainForm::CloseTabByMiddleClick(Qt::MouseButton AButton, const QPoint& /*APos*/)
{
  if (AButton != Qt::MiddleButton || !OptionsContainer().DocCloseTabByMiddleClick() || !FEditor || !FPageControlEditor)
    return;
  // The tab is taken from the control under the mouse; the APos argument is not used.
  const int32_t LIndex = FPageControlEditor->GetTabUnderMouse();
  // PageCount() - 2 is the last real document, since the last page is the trailing one. With four
  // pages, 0 to 2 pass and 3 returns.
  if (LIndex < 0 || LIndex > FPageControlEditor->PageCount() - 2)
    return;
  // The tab under the mouse is made active, so Close(-1) closes that tab.
  FPageControlEditor->SetActivePage(FPageControlEditor->widget(LIndex));
  FEditor->Close(-1);
}

// Directory and output page controls.

void TMainForm::PageControlDirectoryChange()
{
  // With only the trailing page left, no page is made active; otherwise the active tab is
  // highlighted.
  if (FPageControlDirectory->PageCount() == 1)
    FPageControlDirectory->SetActivePage(nullptr);
  else
    FDirectory->HighlightActiveTabSheet();
}

void TMainForm::PageControlDirectoryCloseBtnClick(int32_t ATabIndex, bool& ACanClose)
{
  // The directory removes its own tab in CloseDirectory, so the control is told not to. The guard
  // repaints once after that, also when it throws.
  ACanClose = false;
  FPageControlDirectory->BeginUpdate();
  const auto LUnlock = qScopeGuard(
      [this]
      {
        FPageControlDirectory->EndUpdate();
        FPageControlDirectory->update();
      });
  FDirectory->CloseDirectory(ATabIndex);
}

void TMainForm::PageControlDirectoryDblClick()
{
  // Closing goes through the action, as the close command does.
  if (OptionsContainer().DirCloseTabByDblClick())
    ExecuteAction(QStringLiteral("ActionViewDirectoryClose"));
}

void TMainForm::PageControlDirectoryMouseDown(Qt::MouseButton AButton, const QPoint&)
{
  if (AButton != Qt::MiddleButton || !OptionsContainer().DirCloseTabByMiddleClick())
    return;
  const int32_t LIndex = FPageControlDirectory->GetTabUnderMouse();
  // The trailing page and a miss (-1) are ignored; the tab under the mouse is made active and then
  // closed by the action.
  if (LIndex < 0 || LIndex > FPageControlDirectory->PageCount() - 2)
    return;
  FPageControlDirectory->SetActivePage(FPageControlDirectory->widget(LIndex));
  ExecuteAction(QStringLiteral("ActionViewDirectoryClose"));
}

void TMainForm::PageControlOutputChange()
{
  // The same rule as the directory control: with only the trailing page left, no page is active.
  if (FPageControlOutput->PageCount() == 1)
    FPageControlOutput->SetActivePage(nullptr);
  else
    FOutput->HighlightActiveTabSheet();
}

void TMainForm::PageControlOutputCloseBtnClick(int32_t ATabIndex, bool& ACanClose)
{
  // FOutput->Close removes the page itself, so the control is told not to. The guard repaints once
  // afterwards.
  ACanClose = false;
  FPageControlOutput->BeginUpdate();
  const auto LUnlock = qScopeGuard(
      [this]
      {
        FPageControlOutput->EndUpdate();
        FPageControlOutput->update();
      });
  // Only a real tab gets a page; the trailing page and out-of-range indexes leave LPage null.
  QWidget* LPage = ATabIndex >= 0 && ATabIndex < FPageControlOutput->PageCount() - 1
                       ? FPageControlOutput->widget(ATabIndex)
                       : nullptr;
  // A search goes on filling its own tab when another one closes.
  const bool LFilled = LPage && FOutput->ProcessingTabSheet && LPage == FOutput->ProcessingTab;
  // When Close returns false, the search goes on and the control stays shown.
  if (!FOutput->Close(ATabIndex))
    return;
  if (LFilled)
    FOutput->CancelSearch = true;
  // With only the trailing page left, the whole output control is hidden.
  if (FPageControlOutput->PageCount() == 1)
    FPageControlOutput->hide();
}

void TMainForm::PageControlOutputDblClick()
{
  // The active output tab is closed through its action.
  if (OptionsContainer().OutputCloseTabByDblClick())
    ExecuteAction(QStringLiteral("ActionOutputCloseActive"));
}

void TMainForm::PageControlOutputMouseDown(Qt::MouseButton AButton, const QPoint&)
{
  if (AButton != Qt::MiddleButton || !OptionsContainer().OutputCloseTabByMiddleClick())
    return;
  const int32_t LIndex = FPageControlOutput->GetTabUnderMouse();
  // The same range rule as the editor columns: the trailing page and -1 are ignored.
  if (LIndex < 0 || LIndex > FPageControlOutput->PageCount() - 2)
    return;
  FPageControlOutput->SetActivePage(FPageControlOutput->widget(LIndex));
  ExecuteAction(QStringLiteral("ActionOutputCloseActive"));
}

// Popup menus.

void TMainForm::PopupMenuFileShow(int32_t AColumn, int32_t ATabIndex, const QPoint& AScreenPoint)
{
  // An unknown column has no control, and no menu opens for it.
  TMyPageControl* LControl = PageControlEditor(AColumn);
  if (!LControl)
    return;
  ActivateEditor(AColumn);
  // The menu acts on the active tab: with "DocRightClickSelect" the page
  // control made the clicked one active on the press.
  Q_UNUSED(ATabIndex);
  if (QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuFile")))
    ShowPopupMenu(*LMenu, AScreenPoint);
}

void TMainForm::PopupMenuEditorShow(TVelloc* AEditor, const QPoint& AScreenPoint)
{
  // The editor is kept until one turn of the event loop after the menu hides.
  // PopupMenuEditorPopup, OnSnippetClick and OnSuggestionClick all act on it rather than on
  // whichever editor has focus.
  FPopupEditor = AEditor;
  // The editor under the mouse is the one the menu acts on, in its column,
  // also before the window system has moved the focus there.
  for (int32_t LColumn = 1; LColumn <= 3; ++LColumn)
    if (TMyPageControl* LControl = PageControlEditor(LColumn); LControl && LControl->isAncestorOf(AEditor))
      ActivateEditor(LColumn);
  // Focus moves to the clicked editor, so actions that read the focused editor, such as cut and
  // copy, act on it.
  if (!AEditor->hasFocus())
    AEditor->setFocus();
  if (QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuEditor")))
    ShowPopupMenu(*LMenu, AScreenPoint);
}

void TMainForm::PopupMenuFilePopup()
{
  // 1
  if (FTimer)
    FTimer->stop();
  // The active editor decides whether the command-file item shows.
  TVelloc* LEditor = FEditor ? FEditor->GetActiveEditor() : nullptr;
  auto LShow = [this](const char* AName, bool AVisible)
  {
    if (QAction* LAction = FindAction(QString::fromLatin1(AName)))
      LAction->setVisible(AVisible);
  };
  // Looks only among the File menu's own entries, which include the named separators and submenu
  // actions added in CreatePopupMenuItems.
  auto LItem = [this](const char* AName) -> QAction*
  {
    const QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuFile"));
    for (QAction* LAction : LMenu->actions())
      if (LAction->objectName() == QLatin1String(AName))
        return LAction;
    return nullptr;
  };
  // 2
  const bool LCommandFile =
      LEditor && LEditor->Highlighter() && LEditor->Highlighter()->Name() == QLatin1String("Command File");
  // The item and its divider are shown only for a page whose highlighter is named "Command File".
  LShow("ActionFileRunCommandFile", LCommandFile);
  if (QAction* LDivider = LItem("MenuItemPopupMenuEditorDivider0"))
    LDivider->setVisible(LCommandFile);
  // 3
  const QString LFilename = FEditor ? FEditor->ActiveFullFilename() : QString();
  // An unsaved page has no file name, and a name missing on disk also hides the item.
  LShow("ActionFileContextMenu", !LFilename.isEmpty() && QFileInfo::exists(LFilename));
  // 4
  if (FEditor)
  {
    auto LCheck = [this](const char* AName, bool AValue)
    {
      if (QAction* LAction = FindAction(QString::fromLatin1(AName)))
        LAction->setChecked(AValue);
    };
    // The check marks mirror the active page's settings at every opening.
    LCheck("ActionFileCanClose", FEditor->CanCloseActivePage());
    LCheck("ActionFileReadOnly", FEditor->ReadOnly());
    LCheck("ActionFileReloadAutomatically", FEditor->ReloadAutomatically());
    LCheck("ActionFileTrimTrailingSpaces", FEditor->TrimTrailingSpaces());
    LCheck("ActionFileMoveCaretAtTheEndAfterReload", FEditor->MoveCaretAtTheEndAfterReload());
    LCheck("ActionFileSimpleEditorMode", FEditor->SimpleMode());
  }
  // The reopen list's item shows its action's caption.
  if (QMenu* LReopen = FPopupMenus.value(QStringLiteral("MenuItemFileReopen")); LReopen && LReopen->title().isEmpty())
    if (const QAction* LAction = FindAction(QStringLiteral("ActionFileReopen")))
      LReopen->setTitle(LAction->text());
  // 5
  for (const char* LName :
       {"MenuItemEncoding", "MenuItemHighlighter", "MenuItemTheme", "MenuItemPopupMenuEditorDivider5"})
    if (QAction* LAction = LItem(LName))
      LAction->setVisible(!AppParams.SkinActive);
}

void TMainForm::PopupMenuFileCloseEvent()
{
  // The timer stopped on opening is restarted only while polling for file changes is on.
  if (FTimer && OptionsContainer().PollFileChanges())
    FTimer->start();
}

void TMainForm::PopupMenuEditorPopup()
{
  QMenu* LMenu = FPopupMenus.value(QStringLiteral("PopupMenuEditor"));
  // 1
  if (QMenu* LToggleCase = FPopupMenus.value(QStringLiteral("MenuItemEditorToggleCase")))
    if (QAction* LAction = FindAction(QStringLiteral("ActionEditToggleCase")))
      LToggleCase->setTitle(LAction->text());
  // 2: the view items show check marks, not images.
  // 3
  TVelloc* LEditor = FPopupEditor ? FPopupEditor.data() : (FEditor ? FEditor->GetFocusedEditor() : nullptr);
  // The snippets come from the editor the menu was opened over, or else from the focused one.
  QMenu* LSnippets = FPopupMenus.value(QStringLiteral("MenuItemSnippets"));
  const TVellocCompletionProposalSnippets* LSnippetList = LEditor ? LEditor->CompletionProposal()->Snippets() : nullptr;
  // False with no editor, no snippet list or an empty list. The submenu and "MenuItemSeparator3"
  // are then hidden together.
  const bool LHasSnippets = LSnippetList && LSnippetList->Items().Count() > 0;
  LSnippets->menuAction()->setVisible(LHasSnippets);
  for (QAction* LAction : LMenu->actions())
    if (LAction->objectName() == QLatin1String("MenuItemSeparator3"))
      LAction->setVisible(LHasSnippets);
  if (LEditor)
  {
    // The list is rebuilt each time; clear() deletes the previous items, which the submenu owns.
    LSnippets->clear();
    for (int32_t LIndex = 0; LSnippetList && LIndex < LSnippetList->Items().Count(); ++LIndex)
    {
      const TVellocCompletionProposalSnippetItem* LSnippet = LSnippetList->Items(LIndex);
      QString LCaption = LSnippet->Keyword();
      if (!LSnippet->Description().isEmpty())
        LCaption += QStringLiteral(" - ") + LSnippet->Description();
      QAction* LItem = LSnippets->addAction(MenuCaption(LCaption));
      // OnSnippetClick reads this index and checks it against the current list before inserting.
      LItem->setData(LIndex);
      LItem->setShortcut(ShortCutToKeySequence(LSnippet->ShortCut()));
      // Shown as a hint; the editor's own keys insert snippets.
      LItem->setShortcutContext(Qt::WidgetShortcut);
      connect(LItem, &QAction::triggered, this, [this, LItem] { ProtectEvent([&] { OnSnippetClick(LItem); }); });
    }
  }
  // 4
  const QList<QAction*> LActions = LMenu->actions();
  // Walks a copy of the action list backwards and removes every action tagged as a suggestion.
  // deleteLater frees each one on a later turn of the event loop.
  for (qsizetype LIndex = LActions.size() - 1; LIndex >= 0; --LIndex)
    if (LActions[LIndex]->property("Tag").toInt() == CSuggestionTag)
    {
      LMenu->removeAction(LActions[LIndex]);
      LActions[LIndex]->deleteLater();
    }
  // 5
  if (LEditor && LEditor->Options().Contains(TVellocOption::eoSpellCheck) && LEditor->SpellCheck())
  {
    // An empty word or a correctly spelt one adds no suggestions.
    const QString LWord = LEditor->WordAtMouse(true);
    if (!LWord.isEmpty() && !LEditor->SpellCheck()->IsCorrectlyWritten(LWord))
    {
      const QStringList LSuggestions = LEditor->SpellCheck()->GetSuggestions(LWord);
      if (!LSuggestions.isEmpty())
      {
        // The first action, or null for an empty menu. insertActions puts the suggestions before
        // it, at the top, or appends them when it is null.
        QAction* LFirst = LMenu->actions().value(0);
        QList<QAction*> LItems;
        for (const QString& LSuggestion : LSuggestions)
        {
          auto* LItem = new QAction(MenuCaption(LSuggestion), LMenu);
          // The tag lets the next opening remove this item.
          LItem->setProperty("Tag", CSuggestionTag);
          // The word as the dictionary spells it; the caption may carry "&&".
          LItem->setData(LSuggestion);
          connect(LItem, &QAction::triggered, this, [this, LItem] { ProtectEvent([&] { OnSuggestionClick(LItem); }); });
          LItems.append(LItem);
        }
        // The closing separator is tagged too, so it goes away together with the suggestions.
        auto* LSeparator = new QAction(LMenu);
        LSeparator->setSeparator(true);
        LSeparator->setProperty("Tag", CSuggestionTag);
        LItems.append(LSeparator);
        LMenu->insertActions(LFirst, LItems);
      }
    }
    // The word under the mouse is selected now: cut and copy fit it.
    if (LEditor->SelectionAvailable())
      UpdateActionStates();
  }
  // 6, in every case
  QAction* LTranslate = FindAction(QStringLiteral("ActionEditTranslate"));
  // Both indexes must be chosen, that is not -1, for the translate action to show.
  const bool LTranslateSet = FTranslateLeftIndex != -1 && FTranslateRightIndex != -1;
  LTranslate->setVisible(LTranslateSet);
  if (LTranslateSet)
  {
    const QString L = LanguageDataModule().GetGoogleLanguageNameByIndex(FTranslateLeftIndex);
    const QString R = LanguageDataModule().GetGoogleLanguageNameByIndex(FTranslateRightIndex);
    // The captions read "Left => Right" and the reverse, with any "&" in a language name shown
    // literally.
    FindAction(QStringLiteral("ActionEditTranslateFromTo"))->setText(MenuCaption(L + QStringLiteral(" => ") + R));
    FindAction(QStringLiteral("ActionEditTranslateToFrom"))->setText(MenuCaption(R + QStringLiteral(" => ") + L));
  }
  // 7: no skin engine draws menus here.
}

void TMainForm::OnSnippetClick(QAction* ASender)
{
  // The same choice of editor as when the menu opened. FPopupEditor is still set, because it is
  // cleared one turn after the menu hides.
  TVelloc* LEditor = FPopupEditor ? FPopupEditor.data() : (FEditor ? FEditor->GetFocusedEditor() : nullptr);
  if (!LEditor)
    return;
  TVellocCompletionProposalSnippets* LSnippets = LEditor->CompletionProposal()->Snippets();
  const int32_t LIndex = ASender->data().toInt();
  // The list can differ from the one the menu was built from, so an index out of range inserts
  // nothing.
  if (LIndex < 0 || LIndex >= LSnippets->Items().Count())
    return;
  // The snippet is inserted at the caret's text position.
  LEditor->InsertSnippet(LSnippets->Items(LIndex), LEditor->TextPosition());
}

void TMainForm::OnSuggestionClick(QAction* ASender)
{
  // The word was selected in the editor the menu was opened over.
  TVelloc* LEditor = FPopupEditor ? FPopupEditor.data() : (FEditor ? FEditor->GetFocusedEditor() : nullptr);
  if (!LEditor || !LEditor->SelectionAvailable())
    return;
  // The whole replacement is one undo step. The guard ends the block even if a step throws.
  LEditor->BeginUndoBlock();
  const auto LEnd = qScopeGuard([LEditor] { LEditor->EndUndoBlock(); });
  // The caret and selection are recorded before the word changes, so undo brings them back as they
  // were.
  LEditor->UndoList()->AddChange(TVellocChangeReason::crCaret, LEditor->TextPosition(),
                                 LEditor->SelectionStartPosition(), LEditor->SelectionEndPosition(), QString(),
                                 LEditor->Selection()->ActiveMode());
  // The data holds the word as the dictionary gives it, not the caption, which may carry "&&".
  LEditor->SetSelectedText(ASender->data().toString());
  // Start is set to end, so the selection collapses behind the inserted word.
  LEditor->SetSelectionStartPosition(LEditor->SelectionEndPosition());
}

void TMainForm::PopupMenuOutputPopup()
{
  // A text output hides the items that only make sense for a result tree; the close and copy items
  // stay.
  const bool LTree = !FOutput->IsActiveTextOutput();
  for (const char* LName :
       {"ActionOutputRefresh", "ActionOutputOpenAll", "ActionOutputOpenSelected", "ActionOutputSelectAll",
        "ActionOutputUnselectAll", "ActionOutputCollapseAll", "ActionOutputExpandAll"})
    if (QAction* LAction = FindAction(QString::fromLatin1(LName)))
      LAction->setVisible(LTree);
  // The named dividers are hidden along with these items; the unnamed separator between Refresh
  // and the copy items stays.
  for (QAction* LAction : FPopupMenus.value(QStringLiteral("PopupMenuOutput"))->actions())
    if (LAction->objectName().startsWith(QLatin1String("MenuItemOutputDivider")))
      LAction->setVisible(LTree);
}

void TMainForm::PopupMenuDirectoryPopup()
{
  const bool D = FDirectory->IsSelectedDirectory();
  const bool S = FDirectory->IsActiveSFTP();
  // AVisible picks the property: true shows or hides the action, false enables or greys it while
  // it stays visible.
  auto LSet = [this](const char* AName, bool AValue, bool AVisible)
  {
    if (QAction* LAction = FindAction(QString::fromLatin1(AName)))
    {
      if (AVisible)
        LAction->setVisible(AValue);
      else
        LAction->setEnabled(AValue);
    }
  };
  // Example: a selected local folder (D true, S false) shows "Open all files" and "Find in files",
  // hides "Properties" and both SFTP items, and leaves "View files" enabled.
  LSet("ActionDirectoryOpenAllFiles", D && !S, true);
  LSet("ActionDirectoryProperties", !D && !S, true);
  LSet("ActionDirectorySFTPDownload", !D && S, true);
  LSet("ActionDirectorySFTPUpload", S, true);
  LSet("ActionViewFiles", !S, false);
  LSet("ActionDirectoryFindInFiles", !S, true);
}

void TMainForm::PopupMenuBookmarkListPopup()
{
  if (QAction* LAction = FindAction(QStringLiteral("ActionBookmarkListShowFilters")); LAction && FEditor)
  {
    // Made checkable here at each opening; the mark follows the editor's filter setting.
    LAction->setCheckable(true);
    LAction->setChecked(FEditor->BookmarkListShowFilters());
  }
}

void TMainForm::PopupMenuToolbarClose()
{
  // The title row's menu item leaves its hot state.
  if (QToolButton* LItem = FTitleBarItems[1])
  {
    LItem->setDown(false);
    LItem->update();
  }
}

// Pickers.

void TMainForm::OpenTitleBarPicker(int32_t AItem, bool /*AAlwaysAtItem*/)
{
  QToolButton* LItem = FTitleBarItems[size_t(AItem)];
  TFormPopupMenu* LPopup = FTitleBarPopups[size_t(AItem)];
  // Nothing opens when the item or its picker is missing, the item is pressed, or the picker's
  // form is already visible, so a second key press does not reopen it.
  if (!LItem || !LPopup || LItem->isDown() || (LPopup->Form() && LPopup->Form()->isVisible()))
    return;
  // No skin engine draws the title row: the picker opens below its item.
  QPoint LPoint = GetTitleBarItemPopupPoint(AItem);
  // A hidden item has no place to open from. The picker opens at the cursor's x, 10 pixels below
  // the top of the window's geometry.
  if (!LItem->isVisible())
    LPoint = QPoint(QCursor::pos().x(), geometry().top() + 10);
  LPopup->Popup(LPoint.x(), LPoint.y());
}

void TMainForm::SelectedEncodingClick(int32_t AIndex)
{
  // 1
  TVelloc* LEditor = FEditor ? FEditor->GetActiveEditor() : nullptr;
  const TEncodingList& LEncodings = Encodings();
  // An index out of range or the encoding the page already has changes nothing.
  if (!LEditor || AIndex < 0 || AIndex >= LEncodings.Count() ||
      LEditor->Lines()->Encoding() == LEncodings.Encoding(AIndex))
    return;
  // Kept so a cancelled save can bring the old encoding back. -1 means it is not in the list, and
  // then it is not restored.
  const int32_t LOldIndex = LEncodings.IndexOf(LEditor->Lines()->Encoding());
  // 2. A page not converted here raises before anything changes.
  SetEditorEncoding(LEditor, AIndex);
  // 3
  if (!LEditor->FullFilename().isEmpty() &&
      ConfirmYesNo(Format(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("ReopenFileWithEncoding")),
                          {LEncodings.Name(AIndex)})))
  {
    // Repainting is off while the file is saved and reloaded; the guard turns it back on on every
    // exit, the early return included.
    setUpdatesEnabled(false);
    const auto LUnlock = qScopeGuard([this] { setUpdatesEnabled(true); });
    try
    {
      bool LReload = true;
      // Yes saves first, No reloads and drops the edits, and anything else is taken as Cancel.
      if (LEditor->Modified())
      {
        const TModalResult LAnswer = AskSaveChanges(true);
        if (LAnswer == mrYes)
        {
          FEditor->Save();
          // A failed or refused save keeps the text: reloading would lose it.
          LReload = !LEditor->Modified();
        }
        else if (LAnswer != mrNo)
        {
          // Cancel: the edits and the encoding stay as they were.
          if (LOldIndex >= 0)
            SetEditorEncoding(LEditor, LOldIndex);
          SetTitleBarMenuCaptions();
          return;
        }
      }
      if (LReload)
      {
        // The reload reads the file with the encoding set in step 2.
        LEditor->LoadFromFile(LEditor->FullFilename(), LEditor->Lines()->Encoding());
        FEditor->FreeProgressDialog();
      }
    }
    catch (const Exception& E)
    {
      // A failed save or reload is reported, and the steps after it still run.
      ShowErrorMessage(E.Message());
    }
  }
  // 4
  FEditor->SetEditorModified(LEditor, true);
  // 5
  SetEditorEncoding(FEditor->GetActiveSplitEditor(), AIndex);
  // The title row shows the new encoding name.
  SetTitleBarMenuCaptions();
}

// File drop.

void TMainForm::dragEnterEvent(QDragEnterEvent* AEvent)
{
  // Any drag carrying URLs is accepted as a copy, so the cursor shows copying; non-local URLs are
  // filtered out only on the drop. Other drags go to QMainWindow.
  if (AEvent->mimeData()->hasUrls())
  {
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
  else
    QMainWindow::dragEnterEvent(AEvent);
}

void TMainForm::dragMoveEvent(QDragMoveEvent* AEvent)
{
  if (AEvent->mimeData()->hasUrls())
  {
    // Accepted again on each move, so the copy cursor stays while the drag crosses child widgets.
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
  else
    QMainWindow::dragMoveEvent(AEvent);
}

void TMainForm::dropEvent(QDropEvent* AEvent)
{
  if (!AEvent->mimeData()->hasUrls())
  {
    QMainWindow::dropEvent(AEvent);
    return;
  }
  QStringList LNames;
  // Only local-file URLs become names; other URLs in a drop are ignored.
  for (const QUrl& LUrl : AEvent->mimeData()->urls())
    if (LUrl.isLocalFile())
      LNames.append(LUrl.toLocalFile());
  // DropFileTargetDrop may change the action, so it is passed by reference and written back to the
  // event afterwards.
  Qt::DropAction LEffect = AEvent->dropAction();
  // The drop point is in the form's coordinates.
  ProtectEvent([&] { DropFileTargetDrop(LNames, AEvent->position().toPoint(), LEffect); });
  AEvent->setDropAction(LEffect);
  AEvent->accept();
}

void TMainForm::DropFileTargetDrop(const QStringList& ANames, const QPoint& APoint, Qt::DropAction& AEffect)
{
  // The guard runs on every exit, an exception included. A move is reported back as a copy, and
  // the window is raised and activated, so it comes to the front after a drop from another window.
  const auto LFinally = qScopeGuard(
      [this, &AEffect]
      {
        // The source never deletes what was dropped here.
        if (AEffect == Qt::MoveAction)
          AEffect = Qt::CopyAction;
        raise();
        activateWindow();
      });
  // 1: no cursor of the drag stays; 2
  const QStringList LFiles = DroppedFilesToOpen(ANames);
  // 3
  if (!LFiles.isEmpty() && FEditor)
  {
    // FEditor decides from the drop point where the files open, and the directory tree then
    // selects the active file.
    FEditor->DropFiles(this, APoint, LFiles);
    SelectActiveFileInDirectory(false);
  }
}
