/*
 * Builds the built-in item lists of the menu bar, the roll-out menu and the toolbar, reads their
 * stored versions from a settings file, and provides the roll-out panel widget. The menu bar and
 * roll-out lists are made from the same per-tab action lists, each name prefixed with a container
 * and ":". The toolbar list holds bare action names. ReadBarItems falls back to a TBarList's
 * Defaults function when the section yields no values. ActionHasBarImage and SplitBarEntry both
 * depend on the "container:action" form, and a "-" entry is never treated as an action name.
 */
#include "Scrivora.Main.Bars.h"

#include "Action.h"
#include "RaRuraru.IniFile.h"
#include "Skin.h"

#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace
{

// File items in menu order. The static list is built once, on the first call, and returned by
// reference, so a caller that wants to edit it must copy it first, as DefaultRollOutMenuItems
// does.
const QStringList& FileItems()
{
  static const QStringList LItems{"ActionFileNew",
                                  "ActionFileOpen",
                                  "ActionFileReopen",
                                  "ActionFileFavourites",
                                  "-",
                                  "ActionFileSave",
                                  "ActionFileSaveAs",
                                  "ActionFileSaveAll",
                                  "ActionFileUpload",
                                  "ActionFileClose",
                                  "-",
                                  "ActionFilePrint",
                                  "ActionFilePrintPreview",
                                  "ActionFileHTMLExport",
                                  "-",
                                  "ActionFileOpenInBrowser",
                                  "ActionFileOpenCommandPrompt",
                                  "ActionFileOpenFileExplorer",
                                  "ActionFileOpenPowerShell",
                                  "-",
                                  "ActionFileInfo",
                                  "-",
                                  "ActionFileExit"};
  return LItems;
}

// Edit items. The roll-out menu keeps only the entries up to ActionEditSort, so the three format
// entries and ActionEditTidy appear on the menu bar alone.
const QStringList& EditItems()
{
  static const QStringList LItems{"ActionEditUndo",
                                  "ActionEditRedo",
                                  "-",
                                  "ActionEditCut",
                                  "ActionEditCopy",
                                  "ActionEditPaste",
                                  "ActionEditSelectAll",
                                  "-",
                                  "ActionEditInsert",
                                  "ActionEditDelete",
                                  "ActionEditConvert",
                                  "ActionEditMove",
                                  "ActionEditToggleCase",
                                  "-",
                                  "ActionEditEncode",
                                  "ActionEditDecode",
                                  "ActionEditEncrypt",
                                  "ActionEditDecrypt",
                                  "-",
                                  "ActionEditSort",
                                  "ActionEditFormatJSON",
                                  "ActionEditFormatSQL",
                                  "ActionEditFormatXML",
                                  "ActionEditTidy"};
  return LItems;
}

const QStringList& SearchItems()
{
  static const QStringList LItems{"ActionSearchSearchButton",
                                  "ActionSearchFindPrevious",
                                  "ActionSearchFindNext",
                                  "ActionSearchFindAll",
                                  "-",
                                  "ActionSearchReplace",
                                  "ActionSearchFindInFiles",
                                  "ActionSearchFindDuplicates",
                                  "-",
                                  "ActionSearchBookmarks",
                                  "ActionSearchToggleBookmarks",
                                  "ActionSearchGoToBookmarks",
                                  "ActionSearchClearBookmarks",
                                  "-",
                                  "ActionSearchGoToLine",
                                  "-",
                                  "ActionSearchSpellCheck",
                                  "ActionSearchSpellCheckPreviousError",
                                  "ActionSearchSpellCheckNextError"};
  return LItems;
}

const QStringList& ViewItems()
{
  static const QStringList LItems{"ActionViewDirectory",
                                  "ActionViewSFTP",
                                  "-",
                                  "ActionViewFiles",
                                  "-",
                                  "ActionViewWordWrap",
                                  "ActionViewLineNumbers",
                                  "ActionViewSpecialChars",
                                  "ActionViewSelectionMode",
                                  "ActionViewMinimap",
                                  "ActionViewRuler",
                                  "ActionViewSplit",
                                  "ActionViewHexEditor",
                                  "ActionViewBookmarkList",
                                  "ActionViewXMLTree",
                                  "-",
                                  "ActionViewSyncEdit",
                                  "ActionViewFullScreen",
                                  "-",
                                  "ActionViewFolding",
                                  "-",
                                  "ActionViewPreviousPage",
                                  "ActionViewNextPage"};
  return LItems;
}

const QStringList& ToolsItems()
{
  // The two-per-row layout is formatting only: the order runs left to right, then down, starting
  // with ActionToolsOptions and a "-".
  static const QStringList LItems{"ActionToolsOptions",          "-",
                                  "ActionToolsAIChat",           "ActionToolsCharacterMap",
                                  "ActionToolsClipboardHistory", "ActionToolsConvert",
                                  "ActionToolsExecute",          "ActionToolsMacro",
                                  "ActionToolsMagnifier",        "ActionToolsRunCommandFile",
                                  "ActionToolsSpeech",           "ActionToolsTextCompare",
                                  "ActionToolsTranslate",        "-",
                                  "ActionToolsLanguageEditor"};
  return LItems;
}

const QStringList& HelpItems()
{
  static const QStringList LItems{"ActionHelpShortcuts",    "-", "ActionHelpCheckForUpdates", "ActionHelpVisitHomepage",
                                  "ActionHelpSendFeedback", "-", "ActionHelpAboutScrivora"};
  return LItems;
}

// Appends one "container:action" string per action, "-" entries included, so a separator also
// carries its container, e.g. "TabSheetFile:-".
void AddEntries(QStringList& AList, const QString& AContainer, const QStringList& AActions)
{
  for (const QString& LAction : AActions)
    AList.append(AContainer + u':' + LAction);
}

} // namespace

// The menu bar's defaults: the six tab sheets in the order File, Edit, Search, View, Tools, Help;
// the first entry is "TabSheetFile:ActionFileNew".
QStringList DefaultMenuBarItems()
{
  QStringList LList;
  AddEntries(LList, QStringLiteral("TabSheetFile"), FileItems());
  AddEntries(LList, QStringLiteral("TabSheetEdit"), EditItems());
  AddEntries(LList, QStringLiteral("TabSheetSearch"), SearchItems());
  AddEntries(LList, QStringLiteral("TabSheetView"), ViewItems());
  AddEntries(LList, QStringLiteral("TabSheetTools"), ToolsItems());
  AddEntries(LList, QStringLiteral("TabSheetHelp"), HelpItems());
  return LList;
}

// The same lists as the menu bar under RollOutPanel containers, except that File loses
// ActionFileUpload and Edit is cut short.
QStringList DefaultRollOutMenuItems()
{
  QStringList LFile = FileItems();
  // removeOne drops only the first match; the File list holds the name once.
  LFile.removeOne(QStringLiteral("ActionFileUpload"));
  // ActionEditSort sits at index 19, so mid(0, 20) keeps the 20 entries from ActionEditUndo
  // through ActionEditSort. If the name were absent, indexOf would give -1, mid(0, 0) an empty
  // list, and the Edit panel would get no entries.
  const QStringList LEdit = EditItems().mid(0, EditItems().indexOf(QStringLiteral("ActionEditSort")) + 1);
  QStringList LList;
  AddEntries(LList, QStringLiteral("RollOutPanelFile"), LFile);
  AddEntries(LList, QStringLiteral("RollOutPanelEdit"), LEdit);
  AddEntries(LList, QStringLiteral("RollOutPanelSearch"), SearchItems());
  AddEntries(LList, QStringLiteral("RollOutPanelView"), ViewItems());
  AddEntries(LList, QStringLiteral("RollOutPanelTools"), ToolsItems());
  AddEntries(LList, QStringLiteral("RollOutPanelHelp"), HelpItems());
  return LList;
}

// Bare action names with no container, built afresh on each call. Several of them, such as
// ActionFileCloseActive or ActionEditSortAsc, stand in none of the menu lists.
QStringList DefaultToolbarItems()
{
  return {"ActionFileNew",
          "ActionFileOpen",
          "-",
          "ActionFileSave",
          "ActionFileSaveAs",
          "ActionFileSaveAll",
          "ActionFileCloseActive",
          "ActionFileCloseAll",
          "-",
          "ActionFilePrint",
          "ActionFilePrintPreview",
          "-",
          "ActionViewDirectoryOpen",
          "ActionViewDirectoryClose",
          "ActionViewDirectoryEdit",
          "-",
          "ActionEditIndentIncrease",
          "ActionEditIndentDecrease",
          "-",
          "ActionEditSortAsc",
          "ActionEditSortDesc",
          "-",
          "ActionEditToggleCase",
          "-",
          "ActionEditUndo",
          "ActionEditRedo",
          "-",
          "ActionSearchSearchButton",
          "ActionSearchReplace",
          "ActionSearchFindInFiles",
          "-",
          "ActionViewWordWrap",
          "ActionViewLineNumbers",
          "ActionViewSpecialChars",
          "ActionViewSelectionMode",
          "ActionViewMinimap",
          "ActionViewRuler",
          "ActionViewSplit",
          "-",
          "ActionToolsSelectForTextCompare",
          "-",
          "ActionFileInfo",
          "ActionFileOpenInBrowser"};
}

// Each list pairs its settings section with its defaults. The section name also prefixes the two
// marker sections, e.g. "ToolbarItemsChanged" and "ToolbarItemsReset".
const TBarList KMenuBarList{"MenuBarItems", &DefaultMenuBarItems};
const TBarList KRollOutMenuList{"RollOutMenuItems", &DefaultRollOutMenuItems};
const TBarList KToolbarList{"ToolbarItems", &DefaultToolbarItems};

bool ReadAndEraseBarMarkers(TCustomIniFile& AIniFile, const TBarList& AList)
{
  const QString LSection = QString::fromLatin1(AList.Section);
  bool LSet = false;
  // ReadBoolean is placed before "|| LSet" so that it is never short-circuited: the "Reset"
  // section is read and erased even when "Changed" was already true.
  for (const char* LMarker : {"Changed", "Reset"})
  {
    const QString LMarkerSection = LSection + QLatin1String(LMarker);
    LSet = AIniFile.ReadBoolean(LMarkerSection, QLatin1String(LMarker), false) || LSet;
    // The erase happens only for a section that exists, so a file without markers is left
    // untouched.
    if (AIniFile.SectionExists(LMarkerSection))
      AIniFile.EraseSection(LMarkerSection);
  }
  return LSet;
}

QStringList ReadBarItems(TCustomIniFile* AIniFile, const TBarList& AList)
{
  QStringList LValues;
  if (AIniFile)
  {
    QStringList LLines;
    // Lines come as "key=value". Keys are ignored, so the order of the lines in the file is the
    // order of the items.
    AIniFile->ReadSectionValues(QString::fromLatin1(AList.Section), LLines);
    // A line without "=" is skipped. Only the first "=" splits the line: "Item3=A=B" yields "A=B",
    // and "Item4=" yields an empty string that still counts as a value.
    for (const QString& LLine : LLines)
      if (const qsizetype LEquals = LLine.indexOf(u'='); LEquals >= 0)
        LValues.append(LLine.mid(LEquals + 1));
  }
  // A null file, or a section that gives no usable lines, yields the defaults. A list made only of
  // empty values is not empty and is returned as it stands.
  return LValues.isEmpty() ? AList.Defaults() : LValues;
}

bool ActionHasBarImage(const QAction& AAction)
{
  // The image index is checked first, so the name set below is consulted only for actions without
  // one.
  if (ActionImageIndex(&AAction) >= 0)
    return true;
  // Built once, on the first call that gets here: the union of the action names of all three
  // default lists. Menu entries are split to drop their container, and "-" is removed because it
  // names no action.
  static const QSet<QString> GDefaults = []
  {
    QSet<QString> LNames;
    for (const QString& LValue : DefaultMenuBarItems() + DefaultRollOutMenuItems())
      LNames.insert(SplitBarEntry(LValue).Action);
    for (const QString& LValue : DefaultToolbarItems())
      LNames.insert(LValue);
    LNames.remove(QStringLiteral("-"));
    return LNames;
  }();
  // The match is by object name, exact and case-sensitive.
  return GDefaults.contains(AAction.objectName());
}

// "TabSheetFile:ActionFileNew" gives {"TabSheetFile", "ActionFileNew"}, "ActionFileNew" gives {"",
// "ActionFileNew"}, and ":X" gives an empty container with action "X".
TBarEntry SplitBarEntry(const QString& AValue)
{
  const qsizetype LColon = AValue.indexOf(u':');
  if (LColon < 0)
    return {QString(), AValue};
  return {AValue.left(LColon), AValue.mid(LColon + 1)};
}

// Removes the first case-sensitive "Action" wherever it stands, then trims: "ActionFileNew"
// becomes "FileNew", "MyActionX" becomes "MyX", and a name without "Action" is only trimmed.
QString BarItemName(const QString& AActionName)
{
  QString LName = AActionName;
  if (const qsizetype LAt = LName.indexOf(QLatin1String("Action")); LAt >= 0)
    LName.remove(LAt, 6);
  return LName.trimmed();
}

// A zero-margin, zero-spacing vertical layout: the title button spans the width at a fixed height,
// with the client widget below it in its own layout. The panel starts expanded, since FCollapsed
// is false.
TRollOutPanel::TRollOutPanel(QWidget* AParent) : QFrame(AParent)
{
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  FTitle = new QToolButton(this);
  FTitle->setObjectName(QStringLiteral("Title"));
  FTitle->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FTitle->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  FTitle->setAutoRaise(true);
  LLayout->addWidget(FTitle);
  FClient = new QWidget(this);
  FClient->setObjectName(QStringLiteral("Client"));
  auto* LClientLayout = new QVBoxLayout(FClient);
  LClientLayout->setContentsMargins(0, 0, 0, 0);
  LClientLayout->setSpacing(0);
  LLayout->addWidget(FClient);
  connect(FTitle, &QToolButton::clicked, this,
          [this]
          {
            // OnBeforeExpand runs only when a collapsed panel is about to open, and before its
            // client is shown, so a handler can collapse the other panels first.
            if (FCollapsed && OnBeforeExpand)
              OnBeforeExpand(this);
            SetCollapsed(!FCollapsed);
          });
}

QString TRollOutPanel::Caption() const
{
  return FTitle->text();
}

void TRollOutPanel::SetCaption(const QString& AValue)
{
  FTitle->setText(AValue);
}

// Only the client is hidden, so the title stays visible and the panel can be opened again. Setting
// the current state again simply reapplies it.
void TRollOutPanel::SetCollapsed(bool AValue)
{
  FCollapsed = AValue;
  FClient->setVisible(!AValue);
}

int32_t TRollOutPanel::ButtonHeight() const
{
  // A fixed 20 scaled by the skin manager, independent of the title button's actual height.
  return DefaultSkinManager().ScaleInt(20);
}
