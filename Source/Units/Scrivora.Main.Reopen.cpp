/*
 * Builds the main window's generated menus and the actions behind them: the bookmark go-to and
 * toggle actions, the reopen-menu holders and menu-page captions, and the file and macro reopen
 * lists. Every generated menu is kept by name in FPopupMenus, created on first request by
 * ListMenu; reopen icons are cached by file name in FReopenIcons. Each reopen list fills the same
 * items into three menus, one of which hangs off an existing popup, so that popup should be
 * registered before the list is first built. SetBookmarks rewrites the bookmark captions from
 * language constants and the active editor's marks. MenusStateJson reports the items of a fixed
 * set of these menus.
 */
#include "Scrivora.Main.h"

#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Marks.h"
#include "Velloc.h"

#include <QAction>
#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QJsonArray>
#include <QMenu>
#include <QScopeGuard>
#include <span>

namespace
{

// The key characters of the items of generated menus; "w" is not among them.
const QString CMenuKeys = QStringLiteral("0123456789abcdefghijklmnopqrstuvxyz");

// Bookmarks are numbered 1 to 9. Marks with any other number are left out of the captions.
constexpr int32_t KBookmarkActionCount = 9;

// Where each reopen menu lives: its own popup, or a sub-menu of a popup.
struct TListMenu
{
  // The key of the menu in FPopupMenus, and its object name.
  const char* Name;
  // The name of the popup the menu becomes a sub-menu of, or null for a stand-alone popup.
  const char* Owner;
};
// The same entries are put into all three menus of a list.
constexpr TListMenu CFileReopenMenus[] = {
    {"PopupMenuFileReopen", nullptr}, {"MenuItemMainMenuFileReopen", nullptr}, {"MenuItemFileReopen", "PopupMenuFile"}};
constexpr TListMenu CMacroReopenMenus[] = {{"PopupMenuToolsMacroReopen", nullptr},
                                           {"MenuItemMainMenuToolsMacroReopen", nullptr},
                                           {"MenuItemMacroReopen", "PopupMenuEditorMacro"}};

// A single "&" would be read by Qt as a mnemonic marker, so each one is doubled to show it
// literally.
QString EscapeAmpersands(const QString& AText)
{
  QString LText = AText;
  return LText.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// Falls back to the English text when the language constant comes back empty.
QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

} // namespace

// Returns the cached menu when there is one. Otherwise it creates it, under its owner when the
// owner is already registered, or else under the window. Because the result is cached, a menu
// created before its owner exists is never attached to that owner later.
QMenu* TMainForm::ListMenu(const QString& AName, const char* AOwner)
{
  if (QMenu* LMenu = FPopupMenus.value(AName))
    return LMenu;
  QMenu* LOwner = AOwner ? FPopupMenus.value(QString::fromLatin1(AOwner)) : nullptr;
  auto* LMenu = new QMenu(LOwner ? static_cast<QWidget*>(LOwner) : this);
  LMenu->setObjectName(AName);
  if (LOwner)
    LOwner->addMenu(LMenu)->setObjectName(AName + QStringLiteral("Item"));
  FPopupMenus.insert(AName, LMenu);
  MenuImagesChanged();
  return LMenu;
}

// An existing action is returned unchanged, so the caption given here applies only to an action
// created by this call. Captions set later, for example by SetBookmarks, are not overwritten.
QAction* TMainForm::EnsureListAction(const QString& AName, const QString& ACaption)
{
  if (QAction* LAction = FindAction(AName))
    return LAction;
  QAction* LAction = EnsureAction(AName, false);
  LAction->setText(ACaption);
  return LAction;
}

// Every action is made through EnsureListAction and every menu through ListMenu, so running this
// again creates nothing twice.
void TMainForm::CreateListActions()
{
  for (int32_t LIndex = 1; LIndex <= KBookmarkActionCount; ++LIndex)
  {
    QAction* LGoTo = EnsureListAction(QStringLiteral("ActionGoToBookmarks%1").arg(LIndex),
                                      QStringLiteral("Bookmark %1").arg(LIndex));
    // The Tag property carries the bookmark number, 1 to 9.
    LGoTo->setProperty("Tag", LIndex);
    // Stays disabled until SetBookmarks finds a mark with this number.
    LGoTo->setEnabled(false);
    EnsureListAction(QStringLiteral("ActionToggleBookmarks%1").arg(LIndex), QStringLiteral("Bookmark %1").arg(LIndex))
        ->setProperty("Tag", LIndex);
  }
  // The holders whose buttons drop the reopen menus down.
  for (const auto& [LName, LMenu] : {std::pair{"ActionFileReopen", "PopupMenuFileReopen"},
                                     std::pair{"ActionToolsMacroReopen", "PopupMenuToolsMacroReopen"}})
  {
    QAction* LHolder = EnsureListAction(QString::fromLatin1(LName), QStringLiteral("Reopen"));
    LHolder->setProperty("Tag", 999);
    LHolder->setMenu(ListMenu(QString::fromLatin1(LMenu), nullptr));
  }
  EnsureListAction(QStringLiteral("ActionFileReopenProperties"), QStringLiteral("Properties..."));
  EnsureListAction(QStringLiteral("ActionToolsMacroReopenProperties"), QStringLiteral("Properties..."));
  // The menu-bar pages and the side bar take their captions from these.
  for (const char* LName : {"File", "Edit", "Search", "View", "Tools", "Help"})
  {
    // The menu-bar captions get an "&" mnemonic, for example "&File"; the side-bar captions are
    // plain.
    const QString LCaption = QStringLiteral("&") + QString::fromLatin1(LName);
    EnsureListAction(QStringLiteral("Action") + QString::fromLatin1(LName), LCaption);
    EnsureListAction(QStringLiteral("ActionSideBar") + QString::fromLatin1(LName), QString::fromLatin1(LName));
  }
  EnsureListAction(QStringLiteral("ActionFileExit"), QStringLiteral("E&xit"));
  EnsureListAction(QStringLiteral("ActionSideBarExit"), QStringLiteral("Exit"));
  QAction* LLanguage = EnsureListAction(QStringLiteral("ActionToolbarMenuLanguage"), QStringLiteral("Language"));
  LLanguage->setMenu(FLanguageMenu);
  // Enabled only when a language menu exists and has at least one item.
  LLanguage->setEnabled(FLanguageMenu && !FLanguageMenu->actions().isEmpty());
}

void TMainForm::CreateReopenList(const QStringList& AFiles, int32_t AMaxCount, bool AMacros)
{
  // Without the settings file, the existing menus are left exactly as they are.
  if (!AppParams.UseIni)
    return;
  QList<QMenu*> LMenus;
  for (const TListMenu& LMenu :
       AMacros ? std::span<const TListMenu>(CMacroReopenMenus) : std::span<const TListMenu>(CFileReopenMenus))
    LMenus.append(ListMenu(QString::fromLatin1(LMenu.Name), LMenu.Owner));
  // 1
  for (QMenu* LMenu : LMenus)
    for (QAction* LAction : LMenu->actions())
    {
      // Every action is removed from every menu, but only items the menu owns are deleted. The
      // shared Properties action and any other action owned elsewhere survive.
      LMenu->removeAction(LAction);
      // Opening a file from this menu rebuilds it while the item's own
      // signal still runs: the item goes once that is over.
      if (LAction->parent() == LMenu)
        LAction->deleteLater();
    }
  // 2
  static QFileIconProvider LIconProvider;
  // The number of entries looked at is capped by the maximum, with a negative maximum treated as
  // 0. With 20 names and a maximum of 10, only the first 10 are examined, and entries that are not
  // files still use up a place, so fewer than 10 may appear.
  const int32_t LCount = std::min<int32_t>(int32_t(AFiles.size()), std::max(0, AMaxCount));
  int32_t LShown = 0;
  for (int32_t LIndex = 0; LIndex < LCount; ++LIndex)
  {
    const QString& LFile = AFiles[LIndex];
    const QFileInfo LInfo(LFile);
    if (!LInfo.isFile())
      continue;
    // Past the last key character an item has none.
    const QString LCaption = LShown < CMenuKeys.size() ? CMenuKeys[LShown] + QLatin1Char(' ') + EscapeAmpersands(LFile)
                                                       : EscapeAmpersands(LFile);
    ++LShown;
    // Each file name's icon is looked up only once and is kept for later rebuilds.
    auto LIcon = FReopenIcons.constFind(LFile);
    if (LIcon == FReopenIcons.constEnd())
      LIcon = FReopenIcons.insert(LFile, LIconProvider.icon(LInfo));
    for (QMenu* LMenu : LMenus)
    {
      // Each menu gets its own item owned by that menu, so step 1 of a later rebuild deletes it.
      auto* LItem = new QAction(*LIcon, LCaption, LMenu);
      // The handlers take the name from here: the caption carries the key
      // character and doubled "&".
      LItem->setData(LFile);
      // The handler is wrapped in ProtectEvent and chooses between the macro and file commands
      // from the flag captured when the list was built.
      connect(LItem, &QAction::triggered, this,
              [this, LItem, AMacros]
              {
                ProtectEvent(
                    [&]
                    {
                      if (AMacros)
                        ReopenMacroFile(LItem);
                      else
                        ActionSelectReopenFileExecute(LItem);
                    });
              });
      LMenu->addAction(LItem);
    }
  }
  MenuImagesChanged();
  // 3
  if (!AFiles.isEmpty())
  {
    QAction* LProperties = FindAction(AMacros ? QStringLiteral("ActionToolsMacroReopenProperties")
                                              : QStringLiteral("ActionFileReopenProperties"));
    for (QMenu* LMenu : LMenus)
    {
      LMenu->addSeparator();
      if (LProperties)
        LMenu->addAction(LProperties);
    }
  }
  // 5
  UpdateActionStates();
}

void TMainForm::CreateFileReopenList()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  CreateReopenList(LOptions.ReopenFileStrings, LOptions.ReopenMaxFileCount(), false);
}

void TMainForm::CreateMacroReopenList()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  CreateReopenList(LOptions.MacroReopenFileStrings, LOptions.MacroReopenMaxFileCount(), true);
}

void TMainForm::ReopenMacroFile(QAction* AItem)
{
  ProcessCommand(TEditorCommand::ecMacroReopenFile, TCommandArg(static_cast<QObject*>(AItem)));
}

// Window updates and the override cursor are restored on every way out, including an exception
// from the command.
void TMainForm::ActionSelectReopenFileExecute(QAction* AItem)
{
  // One repaint for the whole change, also when opening fails.
  setUpdatesEnabled(false);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LRestore = qScopeGuard(
      [this]
      {
        QApplication::restoreOverrideCursor();
        setUpdatesEnabled(true);
        if (FPageControlEditor)
          FPageControlEditor->update();
      });
  ProcessCommand(TEditorCommand::ecReopenFile, TCommandArg(static_cast<QObject*>(AItem)));
  // The tab, action, status and favourite-button state are refreshed only after the command
  // returns normally.
  UpdateActiveTab();
  UpdateActionStates();
  ShowFileOpeningTime();
  SetFavouriteButtonHint();
}

// Every one of the nine captions is first reset to its plain form. Each bookmark found in the
// active editor then gets its line number, and only those go-to actions are enabled.
void TMainForm::SetBookmarks()
{
  // 1
  const QString LBookmark = ConstantOr(QStringLiteral("Bookmark"), QStringLiteral("Bookmark"));
  const QString LLine = ConstantOr(QStringLiteral("Line"), QStringLiteral("Line"));
  const QString LGoToBookmark = ConstantOr(QStringLiteral("GoToBookmark"), QStringLiteral("Go to bookmark"));
  const QString LToggleBookmark = ConstantOr(QStringLiteral("ToggleBookmark"), QStringLiteral("Toggle bookmark"));
  // 2
  if (!OptionsContainer().LeftMarginShowBookmarks())
    return;
  // 3
  auto LHint = [](QAction* AAction, const QString& AText)
  {
    AAction->setStatusTip(AText);
    AAction->setToolTip(AText);
  };
  for (int32_t LIndex = 1; LIndex <= KBookmarkActionCount; ++LIndex)
  {
    // For example "Bookmark &3", with the digit as its mnemonic.
    const QString LCaption = QStringLiteral("%1 &%2").arg(LBookmark).arg(LIndex);
    if (QAction* LGoTo = FindAction(QStringLiteral("ActionGoToBookmarks%1").arg(LIndex)))
    {
      LGoTo->setEnabled(false);
      LGoTo->setText(LCaption);
      LHint(LGoTo, QStringLiteral("%1 %2").arg(LGoToBookmark).arg(LIndex));
    }
    if (QAction* LToggle = FindAction(QStringLiteral("ActionToggleBookmarks%1").arg(LIndex)))
    {
      LToggle->setText(LCaption);
      LHint(LToggle, QStringLiteral("%1 %2").arg(LToggleBookmark).arg(LIndex));
    }
  }
  // 4
  const TVellocMarkList* LBookmarks = FEditor ? FEditor->GetActiveBookmarkList() : nullptr;
  if (!LBookmarks)
    return;
  for (int32_t LItem = 0; LItem < LBookmarks->Count(); ++LItem)
  {
    const TVellocMark* LMark = LBookmarks->Items(LItem);
    const int32_t LNumber = LMark->Index() + 1;
    if (LNumber < 1 || LNumber > KBookmarkActionCount)
      continue;
    const QString LCaption =
        QStringLiteral("%1 &%2: %3 %4").arg(LBookmark).arg(LNumber).arg(LLine).arg(LMark->Line() + 1);
    if (QAction* LGoTo = FindAction(QStringLiteral("ActionGoToBookmarks%1").arg(LNumber)))
    {
      LGoTo->setEnabled(true);
      LGoTo->setText(LCaption);
    }
    if (QAction* LToggle = FindAction(QStringLiteral("ActionToggleBookmarks%1").arg(LNumber)))
      LToggle->setText(LCaption);
  }
}

void TMainForm::SetBookmarkActionCaptions()
{
  SetBookmarks();
}

// Applies the bookmark-list width to every page of every editor, skipping button tabs.
void TMainForm::UpdateAllBookmarkLists()
{
  for (TEditor* LEditor : FEditors)
  {
    if (!LEditor || !LEditor->PageControl())
      continue;
    TMyPageControl* LPageControl = LEditor->PageControl();
    for (int32_t LIndex = 0; LIndex < LPageControl->count(); ++LIndex)
    {
      auto* LPage = qobject_cast<TsTabSheet*>(LPageControl->widget(LIndex));
      if (!LPage || LPage->TabType() == TTabType::ttButton)
        continue;
      LEditor->ApplyBookmarkListWidth(LPage);
    }
  }
}

// Gives one array per listed menu that exists, keyed by menu name; menus not yet created are left
// out. A separator is the string "-", and any other item is an object with its text and data, such
// as {"text": "0 a.txt", "data": "a.txt"}.
QJsonObject TMainForm::MenusStateJson() const
{
  QJsonObject LMenus;
  for (const char* LName :
       {"PopupMenuFileReopen", "MenuItemMainMenuFileReopen", "MenuItemFileReopen", "PopupMenuToolsMacroReopen",
        "MenuItemMainMenuToolsMacroReopen", "MenuItemMacroReopen", "MenuItemToolbarMenuLanguage",
        "PopupMenuCommandPrompt", "MenuItemMainMenuFileCommandPromptItems", "PopupMenuPowerShell",
        "MenuItemMainMenuFilePowerShellItems", "PopupMenuFileFavourites", "MenuItemMainMenuFileFavourites",
        "MenuItemFileFavourites"})
  {
    const QMenu* LMenu = FPopupMenus.value(QString::fromLatin1(LName));
    if (!LMenu)
      continue;
    QJsonArray LItems;
    for (const QAction* LAction : LMenu->actions())
    {
      if (LAction->isSeparator())
        LItems.append(QStringLiteral("-"));
      else
        LItems.append(QJsonObject{{QStringLiteral("text"), LAction->text()},
                                  {QStringLiteral("data"), LAction->data().toString()}});
    }
    LMenus.insert(QString::fromLatin1(LName), LItems);
  }
  return LMenus;
}
