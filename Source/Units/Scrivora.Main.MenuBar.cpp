// The tabbed menu bar, the roll-out menu, the side bar and the classic main
// menu of the main window, and the commands that switch them.
#include "Action.h"
#include "ButtonBar.Control.h"
#include "ErrorBoundary.h"
#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Form.AIChat.h"
#include "Scrivora.Form.ASCIIArtTool.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"
#include "Skin.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSplitter>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// The six menus in the order of the menu bar's pages; the roll-out menu
// keeps its panels in the same order.
struct TMenuPage
{
  // Base of the object names built from it: "TabSheet", "ButtonBar", "ButtonBarRollOut",
  // "RollOutPanel", "ActionSideBar" and "MenuItemMainMenu" are each followed by this name.
  const char* Name;
  // Shown caption, with '&' marking the accelerator. PageCaption and the side bar actions remove
  // the '&' where it would show as text.
  const char* Caption;
};
// The order also sets the order of the ribbon tabs after the menu tab, of the side bar buttons and
// of the classic main menu's entries.
constexpr TMenuPage CMenuPages[] = {{"File", "&File"}, {"Edit", "&Edit"},   {"Search", "&Search"},
                                    {"View", "&View"}, {"Tools", "&Tools"}, {"Help", "&Help"}};

// Drop-down holders: their button or item only opens a menu.
constexpr const char* CHolderActions[] = {"ActionFileReopen",
                                          "ActionFileFavourites",
                                          "ActionFileClose",
                                          "ActionEditCopy",
                                          "ActionEditInsert",
                                          "ActionEditDelete",
                                          "ActionEditMove",
                                          "ActionEditSort",
                                          "ActionEditToggleCase",
                                          "ActionSearchReplace",
                                          "ActionSearchToggleBookmarks",
                                          "ActionSearchGoToBookmarks",
                                          "ActionViewDirectory",
                                          "ActionViewSplit",
                                          "ActionEditFormatXML",
                                          "ActionToolsMacro",
                                          "ActionToolsMacroReopen",
                                          "ActionEditFormatJSON",
                                          "ActionViewFolding",
                                          "ActionEditConvert",
                                          "ActionEditEncode",
                                          "ActionEditDecode",
                                          "ActionToolsMagnifier",
                                          "ActionToolsExecute",
                                          "ActionToolsSpeech",
                                          "ActionViewSFTP",
                                          "ActionEditTidy",
                                          "ActionEditEncrypt",
                                          "ActionEditDecrypt"};
// CreateBarActions sets it on each holder action it makes. CreateMainMenu and
// SetDummyActionHandlers recognise holders by this tag.
constexpr int32_t KHolderTag = 999;

// The View menu's items that show a check mark instead of an image.
constexpr const char* CCheckMarkItems[] = {"ActionViewWordWrap",      "ActionViewLineNumbers", "ActionViewSpecialChars",
                                           "ActionViewSelectionMode", "ActionViewMinimap",     "ActionViewRuler",
                                           "ActionViewSplit",         "ActionViewHexEditor",   "ActionViewBookmarkList",
                                           "ActionViewXMLTree"};

int32_t Scale(int32_t AValue)
{
  return DefaultSkinManager().ScaleInt(AValue);
}

// A stored caption for the sheet wins. Otherwise the English caption is used with '&' removed,
// e.g. "&File" gives "File".
QString PageCaption(const QString& ASheetName, const char* AEnglish)
{
  const QString LCaption = MenuBarCaptions().value(ASheetName);
  return LCaption.isEmpty() ? QString::fromLatin1(AEnglish).remove(u'&') : LCaption;
}

TButtonBar* FirstButtonBar(QWidget* AContainer)
{
  // Only direct children are searched, so a bar nested deeper in the container is not found. A
  // null container gives null.
  return AContainer ? AContainer->findChild<TButtonBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The settings file for one reader, or none without it; a file that cannot
// be opened is reported to the caller.
std::unique_ptr<TIniFile> OpenBarSettings()
{
  // Without the ini option there is no file. Callers then read the default items and find no
  // markers.
  if (!AppParams.UseIni)
    return nullptr;
  return std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
}

// Markers read (and erased) from the file; without one only a forced build
// runs.
bool BarRebuildWanted(TIniFile* AIniFile, const TBarList& AList, bool AForce)
{
  bool LMarked = false;
  if (AIniFile)
    LMarked = ReadAndEraseBarMarkers(*AIniFile, AList);
  // The markers are read and erased even on a forced build, so a forced rebuild also uses them up.
  return LMarked || AForce;
}

// A divider, or a button bound to AAction (none for an unknown name) with the
// drop-down of the popup menu named like it.
TButtonBarCollectionItem* AddBarItem(TButtonBar& ABar, bool ADivider, QAction* AAction)
{
  // The new item goes at the end of the bar's collection, so items keep the order of the list
  // lines.
  TButtonBarCollectionItem* LItem = ABar.Items().Add();
  LItem->SetStyle(ADivider ? TButtonBarItemStyle::stDivider : TButtonBarItemStyle::stButton);
  if (AAction)
  {
    LItem->SetAction(AAction);
    // A checkable action gives a toggle button that can be released again, and the button starts
    // in the action's current checked state.
    LItem->SetAllowAllUp(AAction->isCheckable());
    LItem->SetDown(AAction->isChecked());
  }
  else if (!ADivider)
    // No action of that name (yet): a blank button would only leave a hole.
    LItem->SetVisible(false);
  // An unnamed item gets no menu. The drop-down arrow is shown only when the registry has a menu
  // under the item's name.
  QMenu* LMenu = LItem->Name().isEmpty() ? nullptr : PopupMenuRegistry().Find(LItem->Name());
  LItem->SetDropdownMenu(LMenu);
  LItem->Dropdown().SetVisible(LMenu != nullptr);
  return LItem;
}

} // namespace

// An existing action of that name is returned unchanged, and ACaption is ignored then, so repeated
// calls for one name yield one action.
QAction* TMainForm::AddBarAction(const QString& AName, const QString& ACaption)
{
  if (QAction* LAction = FindAction(AName))
    return LAction;
  auto* LAction = new TAction(ACaption, this);
  LAction->setObjectName(AName);
  addAction(LAction);
  // The category is the name's second word ("ActionViewToolbar": "View").
  QString LCategory;
  // No break is used, so the last matching prefix wins, though no two listed prefixes overlap.
  // E.g. "ActionToolsASCIIArt" gives "Tools", "ActionSideBarExit" gives "SideBar", and a name
  // matching none gets an empty category.
  for (const char* LName : {"File", "Edit", "Search", "View", "Tools", "Help", "SideBar"})
    if (AName.startsWith(QStringLiteral("Action") + QLatin1String(LName)))
      LCategory = QLatin1String(LName);
  ActionList.Add(LAction, LCategory);
  return LAction;
}

void TMainForm::CreateBarActions()
{
  // Makes an action that runs ACommand through ProcessCommand inside ProtectEvent and records the
  // command against its name in the action list.
  auto LCommand = [this](const char* AName, const char* ACaption, TEditorCommand ACommand, bool ACheckable)
  {
    // An action another part of the window made keeps its own handler.
    if (FindAction(QString::fromLatin1(AName)))
      return;
    QAction* LAction = AddBarAction(QString::fromLatin1(AName), QString::fromLatin1(ACaption));
    LAction->setCheckable(ACheckable);
    ActionList.SetCommand(LAction->objectName(), ACommand);
    // ACommand is captured by value because the connection outlives this call.
    connect(LAction, &QAction::triggered, this, [this, ACommand] { ProtectEvent([&] { ProcessCommand(ACommand); }); });
  };
  // These five checkable toggles are kept in step with the options by UpdateMainMenu, the
  // Set...Visible methods, ArrangeRollOutPanel and UpdateSidebarMenu.
  LCommand("ActionViewMainMenu", "Main menu", TEditorCommand::ecToggleMainMenu, true);
  LCommand("ActionViewMenuBar", "Menu bar", TEditorCommand::ecToggleMenuBar, true);
  LCommand("ActionViewRollOutMenu", "Roll out menu", TEditorCommand::ecToggleRollOutMenu, true);
  LCommand("ActionViewToolbar", "Toolbar", TEditorCommand::ecToggleToolbar, true);
  LCommand("ActionViewSidebarMenu", "Sidebar menu", TEditorCommand::ecToggleSidebarMenu, true);
  LCommand("ActionToolsOptions", "Options", TEditorCommand::ecOptions, false);
  LCommand("ActionToolsCharacterMap", "Character map", TEditorCommand::ecCharacterMap, false);
  LCommand("ActionToolsConvert", "Convert", TEditorCommand::ecConvert, false);
  LCommand("ActionToolsTranslate", "Translate", TEditorCommand::ecTranslate, false);
  connect(AddBarAction(QStringLiteral("ActionToolsASCIIArt"), QStringLiteral("ASCII art")), &QAction::triggered, this,
          [this] { ProtectEvent([&] { ASCIIArtToolForm()->show(); }); });
  // Made only when absent, so an existing action keeps its own handler and shortcut.
  if (!FindAction(QStringLiteral("ActionToolsAIChat")))
  {
    QAction* LAIChat = AddBarAction(QStringLiteral("ActionToolsAIChat"), QStringLiteral("AI Chat"));
    // Shift+Ctrl+Alt+C, active while the main window has focus.
    LAIChat->setShortcut(QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::ALT | Qt::Key_C));
    LAIChat->setShortcutContext(Qt::WindowShortcut);
    connect(LAIChat, &QAction::triggered, this,
            [this]
            {
              ProtectEvent(
                  [&]
                  {
                    // With the tab option on and a first editor present, the chat opens as a tab
                    // there, captioned with the action's text. Otherwise the chat window is shown,
                    // raised and activated.
                    if (OptionsContainer().AIChatShowInTab() && FEditors[0])
                    {
                      ShowAIChatTab(*FEditors[0], FindAction(QStringLiteral("ActionToolsAIChat"))->text());
                      return;
                    }
                    TAIChatForm* LForm = AIChatForm();
                    LForm->show();
                    LForm->raise();
                    LForm->activateWindow();
                  });
            });
  }
  // The toolbar's compare button; older lists call it "ActionToolsCompareFiles".
  LCommand("ActionToolsSelectForTextCompare", "Select for compare", TEditorCommand::ecSelectActiveFileForTextCompare,
           false);
  LCommand("ActionToolsTextCompare", "Text compare", TEditorCommand::ecTextCompare, false);
  // One "ActionSideBar<Name>" action per page. Triggering it pops up the matching branch of the
  // classic main menu at the cursor.
  for (const TMenuPage& LPage : CMenuPages)
  {
    const QString LPageName = QString::fromLatin1(LPage.Name);
    // The reopen and language work may have made the action for its caption
    // already; the side bar gives it its branch either way.
    QAction* LAction =
        AddBarAction(QStringLiteral("ActionSideBar") + LPageName, QString::fromLatin1(LPage.Caption).remove(u'&'));
    connect(LAction, &QAction::triggered, this,
            [this, LPageName]
            {
              ProtectEvent(
                  [&]
                  {
                    // FMainMenu exists only once CreateMainMenu has run; before that, triggering
                    // does nothing.
                    if (FMainMenu)
                      ShowSideBarMenu(FMainMenu->findChild<QMenu*>(QStringLiteral("MenuItemMainMenu") + LPageName));
                  });
            });
  }
  connect(AddBarAction(QStringLiteral("ActionSideBarExit"), QStringLiteral("Exit")), &QAction::triggered, this,
          [this] { close(); });
  // Holders that no other part of the window has made: they only open their
  // menus.
  for (const char* LName : CHolderActions)
  {
    const QString LActionName = QString::fromLatin1(LName);
    if (FindAction(LActionName))
      continue;
    // The caption is the item name with the first matching category prefix cut off, e.g. an item
    // name "EditCopy" would give "Copy".
    QString LCaption = BarItemName(LActionName);
    for (const char* LCategory : {"File", "Edit", "Search", "View", "Tools"})
      if (LCaption.startsWith(QLatin1String(LCategory)))
      {
        LCaption.remove(0, qsizetype(qstrlen(LCategory)));
        break;
      }
    auto* LAction = static_cast<TAction*>(AddBarAction(LActionName, LCaption));
    LAction->SetTag(KHolderTag);
  }
  // Actions here that are not TAction are skipped. The others get ActionDummyExecute, which does
  // nothing, even when they already existed.
  for (const char* LName : {"ActionFileOpenCommandPromptItems", "ActionFileOpenPowerShellItems"})
    if (auto* LAction = qobject_cast<TAction*>(AddBarAction(QString::fromLatin1(LName), QString())))
      LAction->SetOnExecute(MakeMethod<void(QObject*)>(this, &TMainForm::ActionDummyExecute));
}

void TMainForm::CreateMenuPanels()
{
  // Runs first because the steps below look up actions by name: ActionSideBarExit, the
  // ActionSideBar page actions and the View toggles.
  CreateBarActions();
  // The current central widget is put back later, beside the roll-out panel in the splitter.
  QWidget* LCentral = takeCentralWidget();
  auto* LHost = new QWidget(this);
  LHost->setObjectName(QStringLiteral("PanelMain"));
  auto* LHostLayout = new QVBoxLayout(LHost);
  LHostLayout->setContentsMargins(0, 0, 0, 0);
  LHostLayout->setSpacing(0);

  FPanelMenuBar = new QWidget(LHost);
  FPanelMenuBar->setObjectName(QStringLiteral("PanelMenuBar"));
  auto* LMenuBarLayout = new QVBoxLayout(FPanelMenuBar);
  LMenuBarLayout->setContentsMargins(0, 0, 0, 0);
  FPageControlMenuBar = new TMyPageControl(FPanelMenuBar);
  FPageControlMenuBar->setObjectName(QStringLiteral("PageControlMenuBar"));
  LMenuBarLayout->addWidget(FPageControlMenuBar);
  // This menu tab is page 0. MenuBarButtonBars and CreateMenuBar start at index 1 to skip it.
  auto* LButtonSheet = new TMyTabSheet();
  LButtonSheet->setObjectName(QStringLiteral("TabSheetButton"));
  LButtonSheet->SetTabType(TTabType::ttMenu);
  LButtonSheet->SetTabSkin(QStringLiteral("MENUBTN"));
  LButtonSheet->SetCaption(QStringLiteral("\u2261"));
  LButtonSheet->SetPageControl(FPageControlMenuBar);
  // The menu tab drops down the menu of the title row's menu button.
  FPageControlMenuBar->OnMenuPageClick = [this](TMyPageControl* ASender, TMyTabSheet* APage)
  {
    // The menu pops up under the clicked tab's bottom-left corner. Nothing happens if the menu is
    // not found or the tab is not in the control.
    QMenu* LMenu = ListMenu(QStringLiteral("PopupMenuToolbar"), nullptr);
    const int LIndex = ASender->indexOf(APage);
    if (LMenu && LIndex >= 0)
      LMenu->popup(ASender->tabBar()->mapToGlobal(ASender->tabBar()->tabRect(LIndex).bottomLeft()));
  };
  // One ribbon sheet per page, each with one empty button bar that CreateMenuBar fills.
  for (const TMenuPage& LPage : CMenuPages)
  {
    const QString LSheetName = QStringLiteral("TabSheet") + QLatin1String(LPage.Name);
    auto* LSheet = new TMyTabSheet();
    LSheet->setObjectName(LSheetName);
    LSheet->SetTabSkin(QStringLiteral("RIBBONTAB"));
    LSheet->SetCaption(PageCaption(LSheetName, LPage.Caption));
    auto* LLayout = new QVBoxLayout(LSheet);
    LLayout->setContentsMargins(0, 0, 0, 0);
    auto* LBar = new TButtonBar(LSheet);
    LBar->setObjectName(QStringLiteral("ButtonBar") + QLatin1String(LPage.Name));
    LLayout->addWidget(LBar);
    LSheet->SetPageControl(FPageControlMenuBar);
  }
  LHostLayout->addWidget(FPanelMenuBar);

  FPanelToolbar = new QWidget(LHost);
  FPanelToolbar->setObjectName(QStringLiteral("PanelToolbar"));
  FPanelToolbar->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  LHostLayout->addWidget(FPanelToolbar);

  // The row holds the side bar and the splitter; UpdateSidebarMenu moves the side bar to either
  // end.
  FBarRow = new QHBoxLayout();
  FBarRow->setContentsMargins(0, 0, 0, 0);
  FBarRow->setSpacing(0);
  // Stretch 1 gives this row all height left over by the menu bar and toolbar.
  LHostLayout->addLayout(FBarRow, 1);

  FPanelSideBarMenu = new QWidget(LHost);
  FPanelSideBarMenu->setObjectName(QStringLiteral("PanelSideBarMenu"));
  auto* LSideLayout = new QVBoxLayout(FPanelSideBarMenu);
  LSideLayout->setContentsMargins(0, 0, 0, 0);
  FButtonBarSideBar = new TButtonBar(FPanelSideBarMenu);
  FButtonBarSideBar->setObjectName(QStringLiteral("ButtonBarSideBar"));
  FButtonBarSideBar->SetOrientation(TScrollOrientation::soVertical);
  FButtonBarSideBar->Defaults().SetButtonSize(42);
  FButtonBarSideBar->Defaults().SetDividerSize(1);
  FButtonBarSideBar->SetOptions(TButtonBarOptions{TButtonBarOption::opIgnoreFocus, TButtonBarOption::opShowCaptions,
                                                  TButtonBarOption::opShowHints});
  LSideLayout->addWidget(FButtonBarSideBar, 1);
  auto* LExitButton = new QToolButton(FPanelSideBarMenu);
  LExitButton->setObjectName(QStringLiteral("SpeedButtonExit"));
  LExitButton->setDefaultAction(FindAction(QStringLiteral("ActionSideBarExit")));
  LExitButton->setAutoRaise(true);
  LSideLayout->addWidget(LExitButton);
  FButtonBarSideBar->Items().BeginUpdate();
  for (const TMenuPage& LPage : CMenuPages)
  {
    // A space item goes between neighbouring page buttons, none before the first.
    if (FButtonBarSideBar->Items().Count() > 0)
      FButtonBarSideBar->Items().Add()->SetStyle(TButtonBarItemStyle::stSpace);
    TButtonBarCollectionItem* LItem = FButtonBarSideBar->Items().Add();
    LItem->SetAction(FindAction(QStringLiteral("ActionSideBar") + QLatin1String(LPage.Name)));
    // With the hover option on, entering a page button triggers its action, which pops up that
    // page's menu.
    LItem->OnMouseEnter = [this, LItem](QObject*)
    {
      if (OptionsContainer().SidebarMenuShowMenuOnHover() && LItem->Action())
        LItem->Action()->trigger();
    };
  }
  FButtonBarSideBar->Items().EndUpdate();
  // Hidden until UpdateSidebarMenu applies the option.
  FPanelSideBarMenu->setVisible(false);

  FSplitterVerticalLeft = new QSplitter(Qt::Horizontal, LHost);
  FSplitterVerticalLeft->setObjectName(QStringLiteral("SplitterVerticalLeft"));
  FSplitterVerticalLeft->setChildrenCollapsible(false);
  // The panels scroll when they are taller than the window.
  auto* LRollOutArea = new QScrollArea(FSplitterVerticalLeft);
  LRollOutArea->setObjectName(QStringLiteral("PanelRollOutMenu"));
  LRollOutArea->setWidgetResizable(true);
  LRollOutArea->setFrameShape(QFrame::NoFrame);
  LRollOutArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  FPanelRollOutMenu = LRollOutArea;
  auto* LRollOutColumn = new QWidget();
  LRollOutColumn->setObjectName(QStringLiteral("PanelRollOutMenuColumn"));
  auto* LRollOutLayout = new QVBoxLayout(LRollOutColumn);
  LRollOutLayout->setContentsMargins(0, 0, 0, 0);
  LRollOutLayout->setSpacing(0);
  for (const TMenuPage& LPage : CMenuPages)
  {
    auto* LPanel = new TRollOutPanel(LRollOutColumn);
    LPanel->setObjectName(QStringLiteral("RollOutPanel") + QLatin1String(LPage.Name));
    LPanel->SetCaption(PageCaption(QStringLiteral("TabSheet") + QLatin1String(LPage.Name), LPage.Caption));
    auto* LBar = new TButtonBar(LPanel->Client());
    LBar->setObjectName(QStringLiteral("ButtonBarRollOut") + QLatin1String(LPage.Name));
    LBar->SetOrientation(TScrollOrientation::soVertical);
    LBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions, TButtonBarOption::opShowHints});
    LPanel->Client()->layout()->addWidget(LBar);
    // The accordion: the panel that opens closes the others.
    LPanel->OnBeforeExpand = [this](TRollOutPanel* ASender)
    {
      for (TRollOutPanel* LOther : FRollOutPanels)
        if (LOther != ASender)
          LOther->SetCollapsed(true);
    };
    LRollOutLayout->addWidget(LPanel);
    // FRollOutPanels keeps the order of CMenuPages. The accordion, RollOutButtonBars and
    // CreateRollOutMenu's lookup by name use it.
    FRollOutPanels.append(LPanel);
  }
  // The stretch keeps the panels packed at the top of the column.
  LRollOutLayout->addStretch(1);
  LRollOutArea->setWidget(LRollOutColumn);
  FPanelRollOutMenu->setVisible(false);
  // Without a previous central widget, the splitter holds only the roll-out panel.
  if (LCentral)
    FSplitterVerticalLeft->addWidget(LCentral);
  // Index 1, the editors' widget while the panel sits at index 0, takes the extra width on
  // resizing.
  FSplitterVerticalLeft->setStretchFactor(1, 1);
  FBarRow->addWidget(FPanelSideBarMenu);
  FBarRow->addWidget(FSplitterVerticalLeft, 1);
  setCentralWidget(LHost);

  FPopupMenuSideBar = new QMenu(this);
  FPopupMenuSideBar->setObjectName(QStringLiteral("PopupMenuSideBar"));
  // The classic menu comes last, after every action it lists has been made.
  CreateMainMenu();

  // The dispatcher's rows for the visibility commands and the options.
  SetCommandOperation(TEditorCommand::ecToggleMainMenu, [](TMainForm& F, const TCommandArg&) { F.ToggleMainMenu(); });
  SetCommandOperation(TEditorCommand::ecToggleMenuBar, [](TMainForm& F, const TCommandArg&) { F.ToggleMenuBar(); });
  SetCommandOperation(TEditorCommand::ecToggleRollOutMenu,
                      [](TMainForm& F, const TCommandArg&) { F.ToggleRollOutMenu(); });
  SetCommandOperation(TEditorCommand::ecToggleToolbar, [](TMainForm& F, const TCommandArg&) { F.ToggleToolbar(); });
  SetCommandOperation(TEditorCommand::ecToggleSidebarMenu,
                      [](TMainForm& F, const TCommandArg&) { F.ToggleSidebarMenu(); });
  SetCommandOperation(TEditorCommand::ecOptions, [](TMainForm& F, const TCommandArg&) { F.ShowOptions(); });
  ShowMenuBarFileSheet();
}

void TMainForm::UpdateBarPanels()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  FPanelMenuBar->setVisible(LOptions.MenuBarVisible());
  FPanelToolbar->setVisible(LOptions.ToolbarVisible());
  ArrangeRollOutPanel();
  UpdateSidebarMenu();
  UpdateMainMenu(false);
}

void TMainForm::CreateMainMenu()
{
  FMainMenu = new QMenuBar(this);
  FMainMenu->setObjectName(QStringLiteral("MainMenu"));
  // Maps sheet names such as "TabSheetFile" to main menu entries, so the containers of the default
  // items can be used as keys directly.
  QHash<QString, QMenu*> LMenus;
  for (const TMenuPage& LPage : CMenuPages)
  {
    QMenu* LMenu = FMainMenu->addMenu(QString::fromLatin1(LPage.Caption));
    LMenu->setObjectName(QStringLiteral("MenuItemMainMenu") + QLatin1String(LPage.Name));
    LMenus.insert(QStringLiteral("TabSheet") + QLatin1String(LPage.Name), LMenu);
  }
  // Lines whose container is not a page, or whose action does not exist, are skipped; "-" adds a
  // separator.
  for (const QString& LValue : DefaultMenuBarItems())
  {
    const TBarEntry LEntry = SplitBarEntry(LValue);
    QMenu* LMenu = LMenus.value(LEntry.Container);
    if (!LMenu)
      continue;
    if (LEntry.Action == u"-")
    {
      LMenu->addSeparator();
      continue;
    }
    QAction* LAction = FindAction(LEntry.Action);
    if (!LAction)
      continue;
    const QString LItemName = BarItemName(LEntry.Action);
    QMenu* LPopup = PopupMenuRegistry().Find(LItemName);
    if (!LPopup)
    {
      LMenu->addAction(LAction);
      continue;
    }
    // A menu of its own that shows what the list builders put into the
    // popup menu, so both stay in step.
    auto* LSubMenu = new QMenu(LAction->text(), LMenu);
    LSubMenu->setObjectName(QStringLiteral("MenuItemMainMenu") + LItemName);
    // A holder only opens a menu, so its submenu lists the popup's items without the action
    // itself. Other actions come first, followed by a separator.
    const bool LHolder = ActionTag(LAction) == KHolderTag;
    connect(LSubMenu, &QMenu::aboutToShow, this,
            [LSubMenu, LAction, LPopup = QPointer<QMenu>(LPopup), LHolder]
            {
              // Rebuilt on each opening, so the submenu always shows the popup's current items.
              LSubMenu->clear();
              if (!LHolder)
              {
                LSubMenu->addAction(LAction);
                LSubMenu->addSeparator();
              }
              if (LPopup)
                LSubMenu->addActions(LPopup->actions());
            });
    LMenu->addMenu(LSubMenu);
  }
  // Always found, since CMenuPages has a View page.
  QMenu* LView = LMenus.value(QStringLiteral("TabSheetView"));
  LView->addSeparator();
  // CreateBarActions made these five; CreateMenuPanels runs it before CreateMainMenu.
  for (const char* LName : {"ActionViewMainMenu", "ActionViewMenuBar", "ActionViewRollOutMenu", "ActionViewToolbar",
                            "ActionViewSidebarMenu"})
    LView->addAction(FindAction(QString::fromLatin1(LName)));
  // Attached while the option says so (UpdateMainMenu).
  FMainMenu->setVisible(false);
}

void TMainForm::ShowMenuBarFileSheet()
{
  if (FPageControlMenuBar)
    if (QWidget* LSheet = FPageControlMenuBar->findChild<QWidget*>(QStringLiteral("TabSheetFile")))
      FPageControlMenuBar->SetActivePage(LSheet);
}

QList<TButtonBar*> TMainForm::MenuBarButtonBars() const
{
  QList<TButtonBar*> LBars;
  // Index 0 is the menu tab and is skipped. Sheets with no bar as a direct child are left out.
  if (FPageControlMenuBar)
    for (int LIndex = 1; LIndex < FPageControlMenuBar->count(); ++LIndex)
      if (TButtonBar* LBar = FirstButtonBar(FPageControlMenuBar->widget(LIndex)))
        LBars.append(LBar);
  return LBars;
}

QList<TButtonBar*> TMainForm::RollOutButtonBars() const
{
  QList<TButtonBar*> LBars;
  for (TRollOutPanel* LPanel : FRollOutPanels)
    if (TButtonBar* LBar = FirstButtonBar(LPanel->Client()))
      LBars.append(LBar);
  return LBars;
}

void TMainForm::CreateMenuBar(bool AForce)
{
  if (!FPageControlMenuBar)
    return;
  // Without the settings file the bar is built from the defaults; nothing is
  // read or written.
  const std::unique_ptr<TIniFile> LIniFile = OpenBarSettings();
  // Nothing is cleared or rebuilt unless a marker was found or AForce is set.
  if (!BarRebuildWanted(LIniFile.get(), KMenuBarList, AForce))
    return;
  FPageControlMenuBar->BeginUpdate();
  // The guard ends the page control's update when the method leaves, by any path.
  const auto LUnlock = qScopeGuard([this] { FPageControlMenuBar->EndUpdate(); });
  const QStringList LItems = ReadBarItems(LIniFile.get(), KMenuBarList);
  // Each bar and its recorded entries are cleared before refilling. FSearchButton is set again
  // only if the list still has the search button.
  for (TButtonBar* LBar : MenuBarButtonBars())
  {
    LBar->Clear();
    FBarEntries.remove(LBar);
  }
  FSearchButton.clear();
  TButtonBarCollectionItem* LSearchItem = nullptr;
  TButtonBar* LBar = nullptr;
  QString LContainer;
  bool LFirst = true;
  auto LEndBar = [&LBar]
  {
    if (LBar)
      LBar->Items().EndUpdate();
    LBar = nullptr;
  };
  const auto LEndLast = qScopeGuard(LEndBar);
  for (const QString& LValue : LItems)
  {
    const TBarEntry LEntry = SplitBarEntry(LValue);
    // A new bar is looked up whenever the container changes. A container that comes back after
    // another one goes on filling the same bar with a new update batch.
    if (LFirst || LEntry.Container != LContainer)
    {
      LFirst = false;
      LContainer = LEntry.Container;
      LEndBar();
      // An empty or unknown container leaves LBar null, so the lines up to the next container
      // change are skipped.
      for (int LIndex = 1; LIndex < FPageControlMenuBar->count() && !LContainer.isEmpty(); ++LIndex)
        if (QWidget* LPage = FPageControlMenuBar->widget(LIndex); LPage->objectName() == LContainer)
        {
          LBar = FirstButtonBar(LPage);
          break;
        }
      if (LBar)
      {
        LBar->Items().BeginUpdate();
        TButtonBarOptions LOptions = LBar->Options();
        LOptions.Include(TButtonBarOption::opFormatCaptions);
        LOptions.Include(TButtonBarOption::opShowCaptions);
        LBar->SetOptions(LOptions);
      }
    }
    if (!LBar)
      continue;
    const bool LDivider = LEntry.Action == u"-";
    QAction* LAction = LDivider ? nullptr : FindAction(LEntry.Action);
    // One item per action and bar: a repeated line is left out.
    if (LAction && LBar->Items().DoesNameExist(BarItemName(LEntry.Action)))
      continue;
    TButtonBarCollectionItem* LItem = AddBarItem(*LBar, LDivider, LAction);
    if (LEntry.Action == u"ActionSearchSearchButton")
      LSearchItem = LItem;
    // Every line that adds an item, dividers included, is recorded; BarsStateJson reports these
    // lists.
    FBarEntries[LBar].append(LEntry.Action);
  }
  LEndBar();
  if (LSearchItem)
    FSearchButton = LSearchItem->Button();
  // Room for the tabs and one row of buttons with their captions.
  const TOptionsContainer& LOptions = OptionsContainer();
  // E.g. at scale 1, reflected with small icons: 97 - 8 = 89 pixels; unreflected with large icons:
  // 85.
  FPanelMenuBar->setFixedHeight(Scale(LOptions.MenuBarReflected() ? 97 : 85) -
                                (LOptions.MenuBarIconSizeSmall() ? Scale(8) : 0));
}

void TMainForm::CreateRollOutMenu(bool AForce)
{
  if (!FPanelRollOutMenu)
    return;
  const std::unique_ptr<TIniFile> LIniFile = OpenBarSettings();
  if (!BarRebuildWanted(LIniFile.get(), KRollOutMenuList, AForce))
    return;
  // The menu is hidden while it is rebuilt. The guard restores its earlier visibility and opens
  // the first panel.
  const bool LWasVisible = !FPanelRollOutMenu->isHidden();
  FPanelRollOutMenu->setVisible(false);
  // Guards are destroyed in reverse order, so LLeaveLast closes the last panel before this guard
  // expands the first one.
  const auto LShow = qScopeGuard(
      [this, LWasVisible]
      {
        if (!FRollOutPanels.isEmpty())
          FRollOutPanels.first()->SetCollapsed(false);
        FPanelRollOutMenu->setVisible(LWasVisible);
      });
  const QStringList LItems = ReadBarItems(LIniFile.get(), KRollOutMenuList);
  for (TButtonBar* LBar : RollOutButtonBars())
  {
    LBar->Clear();
    FBarEntries.remove(LBar);
  }
  TRollOutPanel* LPanel = nullptr;
  TButtonBar* LBar = nullptr;
  QString LContainer;
  bool LFirst = true;
  // The finished bar is auto-sized once to measure its buttons. The panel's client is fixed at
  // that height plus 4 scaled pixels, then the bar fills the client again and the panel is
  // collapsed.
  auto LLeave = [&LPanel, &LBar]
  {
    if (LBar)
    {
      LBar->Items().EndUpdate();
      // The bar takes the height of its buttons and the panel that of the bar.
      LBar->SetAlign(TAlign::alNone);
      LBar->SetAutoSize(true);
      LPanel->Client()->setFixedHeight(LBar->height() + Scale(4));
      LBar->SetAutoSize(false);
      LBar->SetAlign(TAlign::alClient);
      LPanel->SetCollapsed(true);
    }
    LPanel = nullptr;
    LBar = nullptr;
  };
  const auto LLeaveLast = qScopeGuard(LLeave);
  for (const QString& LValue : LItems)
  {
    const TBarEntry LEntry = SplitBarEntry(LValue);
    if (LFirst || LEntry.Container != LContainer)
    {
      LFirst = false;
      LContainer = LEntry.Container;
      LLeave();
      for (TRollOutPanel* LCandidate : FRollOutPanels)
        if (!LContainer.isEmpty() && LCandidate->objectName() == LContainer)
          if (TButtonBar* LCandidateBar = FirstButtonBar(LCandidate->Client()))
          {
            LPanel = LCandidate;
            LBar = LCandidateBar;
            break;
          }
      if (LBar)
      {
        LBar->Items().BeginUpdate();
        TButtonBarOptions LOptions = LBar->Options();
        LOptions.Include(TButtonBarOption::opFormatCaptions);
        LBar->SetOptions(LOptions);
        LBar->Defaults().SetTextOffset(Scale(3));
        // The panel stays open while it is filled; LLeave collapses it again.
        LPanel->SetCollapsed(false);
      }
    }
    if (!LBar)
      continue;
    const bool LDivider = LEntry.Action == u"-";
    QAction* LAction = LDivider ? nullptr : FindAction(LEntry.Action);
    // Hidden actions and repeated actions are left out of the roll-out menu; dividers are always
    // added.
    if (LAction && (!LAction->isVisible() || LBar->Items().DoesNameExist(BarItemName(LEntry.Action))))
      continue;
    TButtonBarCollectionItem* LItem = AddBarItem(*LBar, LDivider, LAction);
    LItem->SetLayout(TButtonLayout::blGlyphLeft);
    FBarEntries[LBar].append(LEntry.Action);
  }
}

void TMainForm::ActionDummyExecute(QObject*) {}

void TMainForm::SetDummyActionHandlers()
{
  const TAction::TExecuteEvent LDummy = MakeMethod<void(QObject*)>(this, &TMainForm::ActionDummyExecute);
  // A row of the action table has its handler through its command.
  for (int32_t LIndex = 0; LIndex < ActionList.Count(); ++LIndex)
    if (auto* LOwn = qobject_cast<TAction*>(ActionList.Action(LIndex));
        LOwn && LOwn->Tag() == KHolderTag && !LOwn->OnExecute() && !ActionList.Definition(LIndex))
      LOwn->SetOnExecute(LDummy);
  // With the roll-out menu shown, these three always get the empty handler, which replaces any
  // handler they had.
  if (OptionsContainer().RollOutMenuVisible())
    for (const char* LName : {"ActionEditFormatXML", "ActionEditFormatJSON", "ActionEditTidy"})
      if (auto* LOwn = qobject_cast<TAction*>(FindAction(QString::fromLatin1(LName))))
        LOwn->SetOnExecute(LDummy);
}

void TMainForm::ShowSideBarMenu(QMenu* AMenuItem)
{
  // clear() removes the actions only; the submenus copied last time are direct children, so they
  // are deleted separately.
  FPopupMenuSideBar->clear();
  qDeleteAll(FPopupMenuSideBar->findChildren<QMenu*>(Qt::FindDirectChildrenOnly));
  if (!AMenuItem)
    return;
  // The branch's own menus are filled when they open.
  Q_EMIT AMenuItem->aboutToShow();
  // Recursive copy, which captures LCopy by reference so it can call itself. The copied items are
  // the same action objects, so they act as in the source menu.
  std::function<void(QMenu*, QMenu*, int)> LCopy = [&LCopy](QMenu* ASource, QMenu* ATarget, int ALevel)
  {
    for (QAction* LItem : ASource->actions())
    {
      if (LItem->isSeparator())
        ATarget->addSeparator();
      else if (QMenu* LSub = LItem->menu())
      {
        auto* LCopyMenu = ATarget->addMenu(LSub->title());
        LCopyMenu->setObjectName(LSub->objectName());
        // The copy starts at level 2, so a submenu there is filled at level 3, while submenus
        // below it appear only as empty, titled entries.
        if (ALevel < 3)
        {
          Q_EMIT LSub->aboutToShow();
          LCopy(LSub, LCopyMenu, ALevel + 1);
        }
      }
      else
        ATarget->addAction(LItem);
    }
  };
  LCopy(AMenuItem, FPopupMenuSideBar, 2);
  FPopupMenuSideBar->popup(QCursor::pos());
}

void TMainForm::SetMainMenuAttached(bool AAttached, bool AHideWhileChanging)
{
  // Returns when there is no menu or it is already in the wanted state.
  if (!FMainMenu || (menuWidget() == FMainMenu) == AAttached)
    return;
  // The window is hidden only when it is visible, so show() never reveals a window that was
  // hidden.
  const bool LHide = AHideWhileChanging && isVisible();
  if (LHide)
    hide();
  if (AAttached)
  {
    setMenuBar(FMainMenu);
    FMainMenu->setVisible(true);
  }
  else
  {
    // Taken off the layout, not deleted as a replaced menu bar would be.
    layout()->setMenuBar(nullptr);
    FMainMenu->setVisible(false);
  }
  if (LHide)
    show();
}

void TMainForm::ToggleMainMenu()
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetMainMenuVisible(!LOptions.MainMenuVisible());
  UpdateMainMenu(true);
}

void TMainForm::UpdateMainMenu(bool AHideWhileChanging)
{
  SetMainMenuAttached(OptionsContainer().MainMenuVisible(), AHideWhileChanging);
  MenuImagesChanged();
  // While attached, the check-mark items show no icon in the menu, and the Toggle case submenu
  // takes the action's current text.
  if (menuWidget() == FMainMenu)
  {
    for (const char* LName : CCheckMarkItems)
      if (QAction* LAction = FindAction(QString::fromLatin1(LName)))
        LAction->setIconVisibleInMenu(false);
    if (QAction* LToggleCase = FindAction(QStringLiteral("ActionEditToggleCase")))
      if (QMenu* LMenu = FMainMenu->findChild<QMenu*>(QStringLiteral("MenuItemMainMenuEditToggleCase")))
        LMenu->setTitle(LToggleCase->text());
  }
  // The check mark follows whether the menu is actually attached, not just the option.
  if (QAction* LAction = FindAction(QStringLiteral("ActionViewMainMenu")))
    LAction->setChecked(menuWidget() == FMainMenu);
}

void TMainForm::SetMenuBarVisible(bool AVisible)
{
  OptionsContainer().SetMenuBarVisible(AVisible);
  FPanelMenuBar->setVisible(AVisible);
  if (QAction* LAction = FindAction(QStringLiteral("ActionViewMenuBar")))
    LAction->setChecked(AVisible);
}

void TMainForm::SetRollOutMenuVisible(bool AVisible)
{
  OptionsContainer().SetRollOutMenuVisible(AVisible);
  // The splitter's handle goes with the panel.
  FPanelRollOutMenu->setVisible(AVisible);
  if (QAction* LAction = FindAction(QStringLiteral("ActionViewRollOutMenu")))
    LAction->setChecked(AVisible);
}

void TMainForm::SetToolbarVisible(bool AVisible)
{
  OptionsContainer().SetToolbarVisible(AVisible);
  FPanelToolbar->setVisible(AVisible);
  if (QAction* LAction = FindAction(QStringLiteral("ActionViewToolbar")))
    LAction->setChecked(AVisible);
}

// Turning the menu bar on hides the toolbar, the roll-out menu and the main menu, then forces a
// rebuild. Turning it off only hides it.
void TMainForm::ToggleMenuBar()
{
  // Painting waits until the guard enables updates again, so the switched bars appear at once.
  setUpdatesEnabled(false);
  const auto LUnlock = qScopeGuard([this] { setUpdatesEnabled(true); });
  TOptionsContainer& LOptions = OptionsContainer();
  SetMenuBarVisible(!LOptions.MenuBarVisible());
  if (!LOptions.MenuBarVisible())
    return;
  if (LOptions.ToolbarVisible())
    SetToolbarVisible(false);
  if (LOptions.RollOutMenuVisible())
    SetRollOutMenuVisible(false);
  if (LOptions.MainMenuVisible())
  {
    LOptions.SetMainMenuVisible(false);
    UpdateMainMenu(true);
  }
  CreateMenuBar(true);
  ApplyMenuBarOptions(MenuBarButtonBars());
  SetDummyActionHandlers();
}

void TMainForm::ToggleRollOutMenu()
{
  setUpdatesEnabled(false);
  const auto LUnlock = qScopeGuard([this] { setUpdatesEnabled(true); });
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetRollOutMenuVisible(!LOptions.RollOutMenuVisible());
  // Called before and after the rebuild: first to apply the new visibility, then to apply the
  // options and sizes to the refilled bars.
  ArrangeRollOutPanel();
  if (!LOptions.RollOutMenuVisible())
    return;
  if (LOptions.ToolbarVisible())
    SetToolbarVisible(false);
  if (LOptions.MenuBarVisible())
    SetMenuBarVisible(false);
  if (LOptions.MainMenuVisible())
  {
    LOptions.SetMainMenuVisible(false);
    UpdateMainMenu(true);
  }
  CreateRollOutMenu(true);
  ArrangeRollOutPanel();
  SetDummyActionHandlers();
}

// Unlike the other toggles, showing the toolbar leaves the main menu as it is.
void TMainForm::ToggleToolbar()
{
  TOptionsContainer& LOptions = OptionsContainer();
  SetToolbarVisible(!LOptions.ToolbarVisible());
  if (!LOptions.ToolbarVisible())
    return;
  if (LOptions.MenuBarVisible())
    SetMenuBarVisible(false);
  if (LOptions.RollOutMenuVisible())
    SetRollOutMenuVisible(false);
  CreateToolbar(true);
  SetDummyActionHandlers();
}

void TMainForm::ToggleSidebarMenu()
{
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetSidebarMenuVisible(!LOptions.SidebarMenuVisible());
  UpdateSidebarMenu();
}

void TMainForm::UpdateSidebarMenu()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // Align 0 means left; any other value means right.
  const bool LLeft = LOptions.SidebarMenuAlign() == 0;
  // Before the program has started, the margin is left unscaled.
  const int32_t LMargin = FProgramStarted ? Scale(4) : 4;
  FBarRow->removeWidget(FPanelSideBarMenu);
  // On the left it goes to index 0; on the right, after the splitter.
  FBarRow->insertWidget(LLeft ? 0 : FBarRow->count(), FPanelSideBarMenu);
  // The margin goes on the side that faces the editors.
  FPanelSideBarMenu->setContentsMargins(LLeft ? 0 : LMargin, 0, LLeft ? LMargin : 0, 0);
  FPanelSideBarMenu->setVisible(LOptions.SidebarMenuVisible());
  if (QAction* LAction = FindAction(QStringLiteral("ActionViewSidebarMenu")))
    LAction->setChecked(LOptions.SidebarMenuVisible());
}

void TMainForm::ArrangeRollOutPanel()
{
  if (!FPanelRollOutMenu)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  const bool LVisible = LOptions.RollOutMenuVisible();
  FPanelRollOutMenu->setVisible(LVisible);
  if (QAction* LAction = FindAction(QStringLiteral("ActionViewRollOutMenu")))
    LAction->setChecked(LVisible);
  if (!LVisible)
    return;
  ApplyRollOutMenuOptions(RollOutButtonBars());
  // Right of the editors unless the option puts the panel at the left.
  const bool LRight = LOptions.RollOutMenuAlign() != 0;
  // Inserting the panel moves it. With the panel and the editors in the splitter, count() is 2, so
  // the right side puts it at index 1, after the editors.
  FSplitterVerticalLeft->insertWidget(LRight ? FSplitterVerticalLeft->count() - 1 : 0, FPanelRollOutMenu);
  // E.g. at scale 1, a stored width of 200 in a 150-pixel splitter gives LTotal = max(201, 150) =
  // 201, so the sizes are {1, 200} with the panel on the right.
  const int32_t LWidth = Scale(std::max(1, FPlacement.RollOutPanelWidth));
  const int32_t LTotal = std::max(LWidth + 1, FSplitterVerticalLeft->width());
  FSplitterVerticalLeft->setSizes(LRight ? QList<int>{LTotal - LWidth, LWidth} : QList<int>{LWidth, LTotal - LWidth});
}

// Each bar's recorded entries are keyed by the object name of its container: the sheet for the
// menu bar, and the widget two parents up for the roll-out menu.
QJsonObject TMainForm::BarsStateJson() const
{
  auto LPages = [this](const QList<TButtonBar*>& ABars, auto AContainer)
  {
    QJsonObject LObject;
    for (TButtonBar* LBar : ABars)
      LObject.insert(AContainer(LBar)->objectName(), QJsonArray::fromStringList(FBarEntries.value(LBar)));
    return LObject;
  };
  return QJsonObject{
      {QStringLiteral("menuBar"), LPages(MenuBarButtonBars(), [](TButtonBar* ABar) { return ABar->parentWidget(); })},
      {QStringLiteral("rollOutMenu"),
       LPages(RollOutButtonBars(), [](TButtonBar* ABar) { return ABar->parentWidget()->parentWidget(); })},
      {QStringLiteral("toolbar"), QJsonArray::fromStringList(FToolbarEntries)}};
}

// isVisibleTo(this) checks the widget against the window, not the screen, so the result holds
// while the window itself is hidden. The main menu counts only while attached.
QJsonObject TMainForm::VisibleStateJson() const
{
  auto LShown = [this](const QWidget* AWidget) { return AWidget && AWidget->isVisibleTo(this); };
  return QJsonObject{{QStringLiteral("menuBar"), LShown(FPanelMenuBar)},
                     {QStringLiteral("rollOutMenu"), LShown(FPanelRollOutMenu)},
                     {QStringLiteral("toolbar"), LShown(FPanelToolbar)},
                     {QStringLiteral("sideBar"), LShown(FPanelSideBarMenu)},
                     {QStringLiteral("mainMenu"), menuWidget() == FMainMenu && LShown(FMainMenu)}};
}
