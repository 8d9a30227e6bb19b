/*
 * Fills the toolbar's language menu from the .lng files in the languages folder and switches the
 * interface language. A click on an item calls SetLanguage, which stores the choice in the options
 * when an ini file is used, checks the matching item and calls ApplyLanguage. ApplyLanguage stops
 * FTimer, loads and translates the texts, renames the menu bar pages and applies the options
 * again. Afterwards bookmarks, the favourite button hint and the action states are set again.
 */
#include "Scrivora.Main.h"

#include "ErrorBoundary.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Translate.h"

#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>

namespace
{

// Each page name is combined with prefixes to find widgets and actions; "Edit", for example, gives
// "ActionEdit", "TabSheetEdit", "ActionSideBarEdit" and "RollOutPanelEdit".
constexpr const char* CMenuBarPages[] = {"File", "Edit", "Search", "View", "Tools", "Help"};

} // namespace

void TMainForm::CreateLanguageMenu()
{
  // The menu and its exclusive group are made only once; later calls only refill them.
  if (!FLanguageMenu)
  {
    QMenu* LToolbarMenu = ListMenu(QStringLiteral("PopupMenuToolbar"), nullptr);
    FLanguageMenu = ListMenu(QStringLiteral("MenuItemToolbarMenuLanguage"), "PopupMenuToolbar");
    FLanguageMenu->setTitle(QStringLiteral("Language"));
    FLanguageGroup = new QActionGroup(FLanguageMenu);
    FLanguageGroup->setExclusive(true);
    Q_UNUSED(LToolbarMenu);
  }
  // 1
  for (QAction* LItem : FLanguageMenu->actions())
    delete LItem;
  // 2, 3
  const QString LFolder = GetLanguagesPath();
  if (QFileInfo(LFolder).isDir())
    for (const QFileInfo& LFile : QDir(LFolder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files, QDir::Name))
    {
      QString LCaption = LFile.completeBaseName();
      // A file named "R&D.lng" gets the caption "R&&D", which shows as R&D, while its data keeps
      // "R&D".
      auto* LItem = new QAction(LCaption.replace(QLatin1Char('&'), QStringLiteral("&&")), FLanguageMenu);
      LItem->setData(LFile.completeBaseName());
      LItem->setCheckable(true);
      FLanguageGroup->addAction(LItem);
      FLanguageMenu->addAction(LItem);
      connect(LItem, &QAction::triggered, this, [this, LItem] { ProtectEvent([&] { LanguageMenuClick(LItem); }); });
    }
  // 4
  if (QAction* LAction = FindAction(QStringLiteral("ActionToolbarMenuLanguage")))
    LAction->setEnabled(!FLanguageMenu->actions().isEmpty());
}

void TMainForm::LanguageMenuClick(QAction* AItem)
{
  // The name is kept with the item: its caption doubles "&".
  SetLanguage(AItem->data().toString(), true);
}

void TMainForm::SetLanguage(const QString& AName, bool ASaveOptions)
{
  // 1
  if (AppParams.UseIni)
  {
    TOptionsContainer& LOptions = OptionsContainer();
    LOptions.SetLanguage(AName);
    if (ASaveOptions)
      LOptions.WriteIniFile();
  }
  // 2
  if (FLanguageMenu)
    for (QAction* LItem : FLanguageMenu->actions())
      if (LItem->data().toString() == AName)
      {
        LItem->setChecked(true);
        break;
      }
  // 6
  const auto LEnd = qScopeGuard([this] { UpdateActionStates(); });
  // 4
  ApplyLanguage(AName);
  // 5
  SetBookmarks();
  SetFavouriteButtonHint();
}

void TMainForm::ApplyLanguage(const QString& ALanguage)
{
  // An empty name changes nothing here, although SetLanguage still sets the bookmarks and hint
  // again.
  if (ALanguage.isEmpty())
    return;
  // 1
  if (FTimer)
    FTimer->stop();
  const auto LTimer = qScopeGuard(
      [this]
      {
        // 8
        if (FTimer && OptionsContainer().PollFileChanges())
          FTimer->start();
        update();
      });
  // 2
  LoadLanguage(ALanguage);
  // 3
  TranslateComponent(this, ALanguage, QStringLiteral(".lng"));
  // The ".override" texts are applied after the ".lng" pass.
  TranslateComponent(this, ALanguage, QStringLiteral(".override"));
  // 4
  SetMenuBarCaptions();
  // 6: the options again, which measure the status bar's words anew and
  // refresh the title row; 7, the main menu, is set up by its own builder.
  SetOptions();
}

void TMainForm::SetMenuBarCaptions()
{
  QHash<QString, QString>& LCaptions = MenuBarCaptions();
  LCaptions.clear();
  for (const char* LPage : CMenuBarPages)
  {
    const QString LName = QString::fromLatin1(LPage);
    const QAction* LAction = FindAction(QStringLiteral("Action") + LName);
    // The caption is the page action's text without ampersands, or the page name when the action
    // is missing.
    const QString LCaption = LAction ? RemoveAmpersands(LAction->text()) : LName;
    // 1
    if (auto* LSheet = findChild<QWidget*>(QStringLiteral("TabSheet") + LName))
      if (auto* LTabs =
              qobject_cast<QTabWidget*>(LSheet->parentWidget() ? LSheet->parentWidget()->parentWidget() : nullptr))
        LTabs->setTabText(LTabs->indexOf(LSheet), LCaption);
    // 2
    if (QAction* LSideBar = FindAction(QStringLiteral("ActionSideBar") + LName))
      LSideBar->setText(LCaption);
    // 3
    LCaptions.insert(QStringLiteral("TabSheet") + LName, LCaption);
    LCaptions.insert(QStringLiteral("RollOutPanel") + LName, LCaption);
    // 4
    if (auto* LPanel = findChild<TMyPanel*>(QStringLiteral("RollOutPanel") + LName))
      LPanel->SetCaption(LCaption);
  }
  // The side bar's Exit takes the text of File, Exit.
  if (QAction* LExit = FindAction(QStringLiteral("ActionSideBarExit")))
    if (const QAction* LFileExit = FindAction(QStringLiteral("ActionFileExit")))
      LExit->setText(RemoveAmpersands(LFileExit->text()));
}
