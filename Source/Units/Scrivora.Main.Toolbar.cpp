// The main window's one-row toolbar, built from its item list.
#include "Exception.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Main.Bars.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"

#include <QAction>
#include <QScopeGuard>
#include <QSet>
#include <QToolButton>

namespace
{

// A divider keeps its width on every screen.
constexpr int32_t KToolbarDividerWidth = 7;

// Maps the one older entry name to the current action name and passes every other name through
// unchanged. A list saved before the rename therefore still finds its action, and the repeat check
// in CreateToolbar treats the old and new names as the same button.
QString ToolbarActionName(const QString& AName)
{
  // The name an older list used for the compare selection.
  return AName == u"ActionToolsCompareFiles" ? QStringLiteral("ActionToolsSelectForTextCompare") : AName;
}

} // namespace

// Rebuilds the toolbar only when AForce is set or the stored list carries a change marker;
// otherwise it returns before any button is touched. The buttons are placed by hand, left to
// right, with no layout.
void TMainForm::CreateToolbar(bool AForce)
{
  // Without AForce, a panel that would not be shown with this window is left as it is.
  if (!FPanelToolbar || !(AForce || FPanelToolbar->isVisibleTo(this)))
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  const TSkinManager& LSkin = DefaultSkinManager();
  // Painting pauses only while a skinned panel is visible. The scope guard turns it back on at
  // every return, including the early return after the markers are read.
  const bool LSuspend = FPanelToolbar->isVisibleTo(this) && AppParams.SkinActive;
  if (LSuspend)
    FPanelToolbar->setUpdatesEnabled(false);
  const auto LResume = qScopeGuard(
      [this, LSuspend]
      {
        if (LSuspend)
          FPanelToolbar->setUpdatesEnabled(true);
      });
  const int32_t LBackground = LOptions.ToolbarBackground();
  // Options 0 and 1 pick a panel section; any other value, including a negative one, falls to
  // TRANSPARENT.
  FPanelToolbar->setProperty("SkinSection", LBackground == 0   ? QStringLiteral("PANEL")
                                            : LBackground == 1 ? QStringLiteral("PANEL_LOW")
                                                               : QStringLiteral("TRANSPARENT"));
  // A negative margin is clamped to zero, because the margin is also subtracted from the button
  // height below.
  const int32_t LMarginTop = std::max(0, LOptions.ToolbarMarginTop());
  FPanelToolbar->setContentsMargins(0, LMarginTop, 0, 0);
  // Without the settings file the toolbar is built from the defaults; nothing
  // is read or written.
  std::unique_ptr<TIniFile> LIniFile;
  if (AppParams.UseIni)
    LIniFile = std::make_unique<TIniFile>(GetAppFilename(TAppFileType::aftIni));
  bool LMarked = false;
  // Reading the markers erases them, so one marked change causes one rebuild. Without the settings
  // file LMarked stays false, and only a forced call rebuilds.
  if (LIniFile)
    LMarked = ReadAndEraseBarMarkers(*LIniFile, KToolbarList);
  if (!LMarked && !AForce)
    return;
  const QStringList LItems = ReadBarItems(LIniFile.get(), KToolbarList);
  const bool LSmall = LOptions.ToolbarIconSizeSmall();
  // The panel is 28 or 36 scaled pixels high. Buttons take the height left under the margin: with
  // 36 and a margin of 4 they are 32, and never less than 1.
  const int32_t LHeight = LSkin.ScaleInt(LSmall ? 28 : 36);
  FPanelToolbar->setFixedHeight(LHeight);
  // Old buttons are deleted, last first. FToolbarEntries is cleared with them and refilled with
  // one raw entry per new button.
  const QList<QToolButton*> LOld = FPanelToolbar->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly);
  for (qsizetype LIndex = LOld.size() - 1; LIndex >= 0; --LIndex)
    delete LOld[LIndex];
  FToolbarEntries.clear();
  const int32_t LButtonWidth = LSkin.ScaleInt(LSmall ? 26 : 36);
  const int32_t LButtonHeight = std::max(1, LHeight - LMarginTop);
  // Dividers are added to LSeen but never checked against it, so any number of dividers stay.
  QSet<QString> LSeen;
  int32_t LLeft = 0;
  for (const QString& LEntry : LItems)
  {
    const bool LDivider = LEntry == u"-";
    const QString LName = LDivider ? LEntry : ToolbarActionName(LEntry);
    // One button per action: a repeated line is left out.
    if (!LDivider && LSeen.contains(LName))
      continue;
    LSeen.insert(LName);
    auto* LButton = new QToolButton(FPanelToolbar);
    LButton->setAutoRaise(true);
    LButton->setProperty("SkinSection", QStringLiteral("TOOLBUTTON"));
    int32_t LWidth = LButtonWidth;
    if (LDivider)
    {
      // Numbering by the entries placed so far gives each divider a distinct object name.
      LButton->setObjectName(QStringLiteral("ToolButtonDivider%1").arg(FToolbarEntries.size()));
      LButton->setProperty("ButtonStyle", QStringLiteral("tbsDivider"));
      LButton->setEnabled(false);
      LWidth = KToolbarDividerWidth;
      // The divider is inset 2 pixels at top and bottom: a 32-pixel button height gives a 28-pixel
      // divider.
      LButton->setGeometry(LLeft, LMarginTop + 2, LWidth, std::max(1, LButtonHeight - 4));
    }
    else
    {
      LButton->setObjectName(QStringLiteral("ToolButton") + LName);
      LButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
      if (QAction* LAction = FindAction(LName))
      {
        LButton->setDefaultAction(LAction);
        if (LAction->isCheckable())
          LButton->setChecked(LAction->isChecked());
        else
          LButton->setProperty("ButtonStyle", QStringLiteral("tbsTextButton"));
        // Until the action has an image the caption is shown, whole.
        if (LAction->icon().isNull())
        {
          LButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
          // A caption-only button widens to fit its caption but never becomes narrower than an
          // icon button.
          LWidth = std::max(LWidth, LButton->sizeHint().width());
        }
      }
      else
      {
        // No action of that name (yet): no blank button, no room kept.
        LButton->setProperty("ButtonStyle", QStringLiteral("tbsTextButton"));
        // A zero width leaves LLeft unchanged, so the next button takes this place.
        LWidth = 0;
      }
      LButton->setGeometry(LLeft, LMarginTop, LWidth, LButtonHeight);
    }
    // The button shows only when it has a width and either has no action, as a divider does, or
    // its action is visible.
    LButton->setVisible(LWidth > 0 && (!LButton->defaultAction() || LButton->defaultAction()->isVisible()));
    LLeft += LWidth;
    // The entry is stored as read, so an older name stays older here.
    FToolbarEntries.append(LEntry);
  }
}
