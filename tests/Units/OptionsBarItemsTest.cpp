// The item editors of the menu bar, the roll-out menu and the toolbar: what
// they load, how items move, what the "Select Items" dialog adds and what is
// written on OK.

#include "Action.h"
#include "ModalRunner.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.Options.BarItems.h"
#include "Scrivora.Frame.Options.BarItems.h"
#include "Scrivora.Main.Bars.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QTreeView>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace OptionsBarItemsTest
{
namespace
{

// One entry per action any default table names, plus the extra names.
TActionUsedList MakeActions(const QStringList& AExtra = {})
{
  // Collects each distinct action name from the three default tables and the extras. SplitBarEntry
  // gives the action part of an entry, so a name with several keys is kept once, and dividers
  // ("-") get no action.
  QStringList LNames;
  for (const QString& LValue : DefaultMenuBarItems() + DefaultRollOutMenuItems() + DefaultToolbarItems() + AExtra)
  {
    const QString LName = SplitBarEntry(LValue).Action;
    if (LName != u"-" && !LNames.contains(LName))
      LNames.append(LName);
  }
  TActionUsedList LList;
  for (const QString& LName : LNames)
  {
    auto LEntry = std::make_unique<TActionUsed>();
    LEntry->Action->setObjectName(LName);
    // The text is the name without its first six characters, so "ActionFileExit" shows as
    // "FileExit".
    LEntry->Action->setText(LName.mid(6));
    // Actions of no built-in list need an image to be offered.
    if (AExtra.contains(LName))
      LEntry->Action->SetImageIndex(5);
    LList.push_back(std::move(LEntry));
  }
  return LList;
}

// Returns the Used flag of the first entry with that object name, or false when no entry has it,
// so a missing name reads the same as an unused one.
bool IsUsed(const TActionUsedList& AList, const QString& AName)
{
  for (const auto& LEntry : AList)
    if (LEntry->Action->objectName() == AName)
      return LEntry->Used;
  return false;
}

class OptionsBarPagesItems : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // These three names are in no default table; the Select Items test picks them, and it checks
    // whether the menu bar offers ActionExtraA.
    FActions =
        MakeActions({QStringLiteral("ActionExtraA"), QStringLiteral("ActionExtraB"), QStringLiteral("ActionExtraC")});
  }
  // Clears the runner so a Pick left from one test cannot answer a dialog in the next.
  void TearDown() override { SetModalRunner({}); }

  // Every page made in one test points at the same FActions, so placing or deleting an item on one
  // page changes the Used flags another page sees.
  std::unique_ptr<TOptionsBarItemsFrame> Make(const TBarItemsKind& AKind, const QStringList& AValues)
  {
    auto LPage = std::make_unique<TOptionsBarItemsFrame>(nullptr, AKind);
    LPage->SetActionList(&FActions, nullptr);
    LPage->BuildItems(AValues);
    LPage->ShowFrame(false);
    return LPage;
  }
  static QStandardItem* Item(TOptionsBarItemsFrame& APage, int AGroup, int ARow)
  {
    // Assumes a grouped tree: top-level rows are groups and items are their children, which holds
    // for the menu bar kind but not the flat toolbar.
    return APage.Model->item(AGroup)->child(ARow);
  }
  static void Select(TOptionsBarItemsFrame& APage, QStandardItem* AItem)
  {
    // Setting the current index is what the move and delete checks below depend on for enabling
    // actions and for where adds land.
    APage.VirtualDrawTree->setCurrentIndex(AItem->index());
  }
  // The next "Select Items" dialog checks these actions and ends with OK.
  void Pick(const QStringList& ANames, QStringList* AOffered = nullptr)
  {
    // Installs a handler for the next modal dialog. It returns 0 for any dialog that is not the
    // Select Items dialog. Otherwise it records each row's action in AOffered when one is given,
    // checks exactly the rows named in ANames and returns 1 as OK. Rows are checked in the
    // dialog's own order, so the order of ANames has no effect.
    SetModalRunner(
        [ANames, AOffered](QDialog* ADialog)
        {
          auto* LDialog = qobject_cast<TOptionsBarItemsDialog*>(ADialog);
          if (!LDialog)
            return 0;
          // AOffered is captured as a pointer, so the list it points to must outlive every dialog
          // the handler answers; the handler stays installed until the next Pick or TearDown.
          for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
          {
            if (AOffered)
              AOffered->append(LDialog->RowAction(LRow)->objectName());
            LDialog->SetChecked(LRow, ANames.contains(LDialog->RowAction(LRow)->objectName()));
          }
          return 1;
        });
  }

  TActionUsedList FActions;
};

TEST_F(OptionsBarPagesItems, TheDefaultTablesLoadIntoTheirGroups)
{
  auto LMenu = Make(KMenuBarItemsKind, DefaultMenuBarItems());
  // Six groups, one per key, with the sizes below: 23+24+19+23+15+7 = 111 entries.
  ASSERT_EQ(LMenu->Model->rowCount(), 6);
  const int LSizes[] = {23, 24, 19, 23, 15, 7};
  for (int LGroup = 0; LGroup < 6; ++LGroup)
  {
    EXPECT_EQ(LMenu->Model->item(LGroup)->rowCount(), LSizes[LGroup]) << LGroup;
    EXPECT_TRUE(LMenu->VirtualDrawTree->isExpanded(LMenu->Model->item(LGroup)->index())) << LGroup;
  }
  // Reading back an unchanged page gives the table exactly, dividers and order included.
  EXPECT_EQ(LMenu->StoredValues(), DefaultMenuBarItems());
  // Loading marks each placed action Used in the shared list.
  EXPECT_TRUE(IsUsed(FActions, QStringLiteral("ActionFileExit")));
  auto LRollOut = Make(KRollOutMenuItemsKind, DefaultRollOutMenuItems());
  EXPECT_EQ(LRollOut->StoredValues().size(), 106);
  auto LToolbar = Make(KToolbarItemsKind, DefaultToolbarItems());
  // The toolbar has no groups, so each of its entries is a top-level row.
  EXPECT_EQ(LToolbar->Model->rowCount(), 43);
  EXPECT_EQ(LToolbar->StoredValues(), DefaultToolbarItems());
  // A new group whenever the key changes; a name no action has shows as a
  // divider and is written back as it stood.
  auto LMixed = Make(KMenuBarItemsKind,
                     {"TabSheetEdit:ActionEditCut", "TabSheetFile:ActionNoSuch", "TabSheetEdit:ActionEditCopy"});
  // Edit, File, Edit makes three groups, because the key changes twice even though Edit comes
  // back.
  EXPECT_EQ(LMixed->Model->rowCount(), 3);
  EXPECT_EQ(LMixed->StoredValues(),
            QStringList({"TabSheetEdit:ActionEditCut", "TabSheetFile:ActionNoSuch", "TabSheetEdit:ActionEditCopy"}));
  EXPECT_EQ(LMixed->Model->item(1)->child(0)->data(CBarItemNameRole).toString(), "-");
}

TEST_F(OptionsBarPagesItems, StoredKeysAreIgnoredAndLinesLoadInFileOrder)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("s.ini"));
  {
    TIniFile LIni(LPath);
    // Keys 5, 2 and 9 are written out of numeric order; the read keeps the order the lines stand
    // in and drops the keys.
    LIni.WriteString(QStringLiteral("ToolbarItems"), QStringLiteral("5"), QStringLiteral("ActionFileOpen"));
    LIni.WriteString(QStringLiteral("ToolbarItems"), QStringLiteral("2"), QStringLiteral("-"));
    LIni.WriteString(QStringLiteral("ToolbarItems"), QStringLiteral("9"), QStringLiteral("ActionFileNew"));
    LIni.UpdateFile();
  }
  TIniFile LIni(LPath);
  auto LPage = Make(KToolbarItemsKind, ReadBarItems(&LIni, KToolbarList));
  EXPECT_EQ(LPage->StoredValues(), QStringList({"ActionFileOpen", "-", "ActionFileNew"}));
}

TEST_F(OptionsBarPagesItems, DropsAndMovesKeepItemsInPlaceAndTakeTheNewGroupsKey)
{
  auto LPage = Make(KMenuBarItemsKind, DefaultMenuBarItems());
  // A group is never dragged.
  EXPECT_FALSE(LPage->MoveByDrop(LPage->Model->item(0), Item(*LPage, 1, 0)));
  // A refused drop leaves the page unchanged.
  EXPECT_FALSE(LPage->IsChanged());
  // Into the Edit group, after its third item (a larger place).
  QStandardItem* LExit = Item(*LPage, 0, 22);
  ASSERT_TRUE(LPage->MoveByDrop(LExit, Item(*LPage, 1, 2)));
  EXPECT_TRUE(LPage->IsChanged());
  // File now keeps 22 entries at indices 0 to 21, so index 22 is Edit's first item, Undo; Exit
  // sits after Edit's third item, not at its top.
  EXPECT_EQ(LPage->StoredValues()[22], "TabSheetEdit:ActionEditUndo");
  // Within a group: before a target in front of it.
  ASSERT_TRUE(LPage->MoveByDrop(Item(*LPage, 0, 1), Item(*LPage, 0, 0)));
  EXPECT_EQ(LPage->StoredValues().mid(0, 2),
            QStringList({"TabSheetFile:ActionFileOpen", "TabSheetFile:ActionFileNew"}));
  // On a group: its first item.
  ASSERT_TRUE(LPage->MoveByDrop(Item(*LPage, 5, 6), LPage->Model->item(4)));
  EXPECT_EQ(Item(*LPage, 4, 0)->data(CBarItemNameRole).toString(), "ActionHelpAboutScrivora");
  EXPECT_TRUE(LPage->StoredValues().contains("TabSheetTools:ActionHelpAboutScrivora"));
  // Each moved item is stored with the key of the group it now sits in, not its old one.
  EXPECT_TRUE(LPage->StoredValues().contains("TabSheetEdit:ActionFileExit"));

  // Move up and down only within a group.
  Select(*LPage, Item(*LPage, 1, 0));
  // Row 0 of a group cannot move up, because moves never leave the group.
  EXPECT_FALSE(LPage->ActionMoveUp->isEnabled());
  EXPECT_TRUE(LPage->ActionMoveDown->isEnabled());
  // Group 2 had 19 items, so row 18 is its last and cannot move down.
  Select(*LPage, Item(*LPage, 2, 18));
  EXPECT_FALSE(LPage->ActionMoveDown->isEnabled());
  // A group node can neither move nor be deleted.
  Select(*LPage, LPage->Model->item(2));
  EXPECT_FALSE(LPage->ActionMoveUp->isEnabled());
  EXPECT_FALSE(LPage->ActionDelete->isEnabled());
  Select(*LPage, Item(*LPage, 2, 1));
  LPage->ActionMoveUp->trigger();
  EXPECT_EQ(Item(*LPage, 2, 0)->data(CBarItemNameRole).toString(), "ActionSearchFindPrevious");
}

TEST_F(OptionsBarPagesItems, OkWritesTheMarkersAndTheItemsInTreeOrder)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("s.ini"));
  {
    auto LPage = Make(KMenuBarItemsKind, DefaultMenuBarItems());
    Select(*LPage, Item(*LPage, 0, 22));
    LPage->ActionDelete->trigger();
    EXPECT_FALSE(IsUsed(FActions, QStringLiteral("ActionFileExit")));
    TIniFile LIni(LPath);
    // Finish(true) is OK: it writes the Changed marker and all items. 111 entries minus the
    // deleted Exit give 110 lines, keyed from 0 in tree order.
    LPage->Finish(true, &LIni);
    LIni.UpdateFile();
  }
  {
    TIniFile LIni(LPath);
    EXPECT_TRUE(LIni.ReadBoolean(QStringLiteral("MenubarItemsChanged"), QStringLiteral("Changed"), false));
    EXPECT_FALSE(LIni.SectionExists(QStringLiteral("MenubarItemsReset")));
    QStringList LLines;
    LIni.ReadSectionValues(QStringLiteral("MenuBarItems"), LLines);
    ASSERT_EQ(LLines.size(), 110);
    EXPECT_EQ(LLines.first(), "0=TabSheetFile:ActionFileNew");
    // File's divider is written with its group key, as "TabSheetFile:-".
    EXPECT_EQ(LLines[21], "21=TabSheetFile:-");
    EXPECT_EQ(LLines[22], "22=TabSheetEdit:ActionEditUndo");
  }
  // Reset alone: only the reset marker, and the items fall back to the
  // defaults; Cancel writes nothing.
  {
    auto LPage = Make(KMenuBarItemsKind, {"TabSheetFile:ActionFileNew"});
    LPage->ActionReset->trigger();
    EXPECT_EQ(LPage->StoredValues(), DefaultMenuBarItems());
    TIniFile LIni(LPath);
    // Finish(false) is Cancel and writes nothing, so the items written by the first block are
    // still there.
    LPage->Finish(false, &LIni);
    EXPECT_TRUE(LIni.SectionExists(QStringLiteral("MenuBarItems")));
    // Drops the Changed marker left by the first block, so the check after OK sees only what this
    // Finish writes.
    LIni.EraseSection(QStringLiteral("MenubarItemsChanged"));
    // After Reset, OK writes the reset marker and erases the items section, but writes no Changed
    // marker.
    LPage->Finish(true, &LIni);
    EXPECT_TRUE(LIni.ReadBoolean(QStringLiteral("MenubarItemsReset"), QStringLiteral("Reset"), false));
    EXPECT_FALSE(LIni.SectionExists(QStringLiteral("MenuBarItems")));
    EXPECT_FALSE(LIni.SectionExists(QStringLiteral("MenubarItemsChanged")));
  }
}

TEST_F(OptionsBarPagesItems, SelectItemsAddsInItsOrderBeforeTheSelectionAndSharesTheUsedFlags)
{
  auto LToolbar = Make(KToolbarItemsKind, {"ActionFileNew", "ActionFileOpen"});
  auto LMenu = Make(KMenuBarItemsKind, {"TabSheetFile:ActionFileSave"});
  // Row 1, Open, is selected, so added items go in before it.
  Select(*LToolbar, LToolbar->Model->item(1));
  // Checked in the order C, A, B, but added as A, B, C, the dialog's row order.
  Pick({"ActionExtraC", "ActionExtraA", "ActionExtraB"});
  LToolbar->ActionAddButton->trigger();
  EXPECT_EQ(LToolbar->StoredValues(),
            QStringList({"ActionFileNew", "ActionExtraA", "ActionExtraB", "ActionExtraC", "ActionFileOpen"}));
  EXPECT_TRUE(LToolbar->IsChanged());
  // Placed on the toolbar: not offered by the menu bar until its Reset.
  QStringList LOffered;
  // Nothing is checked, so OK adds nothing; this run only records what the menu bar offers.
  Pick({}, &LOffered);
  LMenu->ActionAddButton->trigger();
  EXPECT_FALSE(LOffered.contains("ActionExtraA"));
  // FileSave is already on this menu page, so it is not offered; EditCut is offered because the
  // page holds only FileSave.
  EXPECT_FALSE(LOffered.contains("ActionFileSave"));
  EXPECT_TRUE(LOffered.contains("ActionEditCut"));
  LMenu->ActionReset->trigger();
  LOffered.clear();
  // The runner from the last Pick is still installed and answers this dialog too.
  LMenu->ActionAddButton->trigger();
  EXPECT_TRUE(LOffered.contains("ActionExtraA"));
  // The defaults now on the menu include EditCut, so it is no longer offered.
  EXPECT_FALSE(LOffered.contains("ActionEditCut"));
  // On a group node with items: at the top of that group.
  Select(*LMenu, LMenu->Model->item(1));
  Pick({"ActionExtraB"});
  LMenu->ActionAddButton->trigger();
  // File has 23 entries at indices 0 to 22, so index 23 is the top of Edit.
  EXPECT_EQ(LMenu->StoredValues()[23], "TabSheetEdit:ActionExtraB");
}

// The program as a person uses it: the menu bar edited in the dialog, the
// bar rebuilt after OK, Cancel after Reset keeping the user's items.
class OptionsBarPagesItemsProbe : public ::testing::Test
{
protected:
  // Before each probe run: the settings folder and a file with both bars visible and an empty
  // MenuBarItems section.
  void SetUp() override
  {
    QDir().mkpath(FHome.filePath(QStringLiteral("config/probe")));
    QFile LFile(Settings());
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("[Options]\r\nMenuBarVisible=True\r\nToolbarVisible=True\r\n[MenuBarItems]\r\n");
  }
  QString Settings() const { return FHome.filePath(QStringLiteral("config/probe/probe.ini")); }
  // Parses each output line as JSON and keeps the last object with the key. With no match it
  // returns an empty object, so the value chains in the tests yield empty arrays.
  QJsonObject Last(const TProbeRun& ARun, const char* AKey) const
  {
    QJsonObject LFound;
    for (const QString& LLine : ARun.Lines())
    {
      const QJsonObject LObject = QJsonDocument::fromJson(LLine.toUtf8()).object();
      if (LObject.contains(QLatin1String(AKey)))
        LFound = LObject;
    }
    return LFound;
  }
  // Opens the file afresh on each call, so it reads what the last run left on disk.
  QStringList Items() const
  {
    TIniFile LIni(Settings());
    QStringList LLines;
    LIni.ReadSectionValues(QStringLiteral("MenuBarItems"), LLines);
    return LLines;
  }

  QTemporaryDir FHome;
};

TEST_F(OptionsBarPagesItemsProbe, DeletingAnItemRebuildsTheMenuBarWithoutIt)
{
  // Row 23 of the tree: File's last item, under its group node.
  const TProbeRun LRun = RunProbeProgram(
      {"main-window", "options", "page:46", "select:23", "action:ActionDelete", "ok", "state"}, FHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QJsonArray LFile =
      Last(LRun, "bars").value("bars").toObject().value("menuBar").toObject().value("TabSheetFile").toArray();
  ASSERT_FALSE(LFile.isEmpty()) << LRun.Out.constData();
  EXPECT_FALSE(LFile.contains(QStringLiteral("ActionFileExit")));
  EXPECT_TRUE(LFile.contains(QStringLiteral("ActionFileNew")));
  const QStringList LItems = Items();
  // 111 defaults minus Exit leave 110 lines; the last key is 109.
  ASSERT_EQ(LItems.size(), 110);
  EXPECT_EQ(LItems.first(), "0=TabSheetFile:ActionFileNew");
  EXPECT_EQ(LItems.last(), "109=TabSheetHelp:ActionHelpAboutScrivora");
  TIniFile LIni(Settings());
  // No MenubarItemsChanged section is left in the file after the run.
  EXPECT_FALSE(LIni.SectionExists(QStringLiteral("MenubarItemsChanged")));

  // Reset, then Cancel: the items as they were.
  const TProbeRun LCancel =
      RunProbeProgram({"main-window", "options", "page:46", "action:ActionReset", "cancel"}, FHome.path());
  ASSERT_EQ(LCancel.ExitCode, 0) << LCancel.Error.constData();
  // Cancel after Reset leaves the stored lines exactly as the previous run wrote them.
  EXPECT_EQ(Items(), LItems);

  // Reset, another page and back, then OK: the defaults again, and the bar
  // shows them.
  const TProbeRun LReset = RunProbeProgram(
      {"main-window", "options", "page:46", "action:ActionReset", "page:47", "page:46", "rows", "ok", "state"},
      FHome.path());
  ASSERT_EQ(LReset.ExitCode, 0) << LReset.Error.constData();
  // Reset survives the page switch: 117 rows are the 111 default items plus their 6 group nodes.
  EXPECT_EQ(Last(LReset, "rows").value("rows").toArray().size(), 117);
  // OK after Reset leaves the items section empty and no reset marker, yet the menu bar shows the
  // defaults again, Exit included.
  EXPECT_TRUE(Items().isEmpty());
  EXPECT_FALSE(TIniFile(Settings()).SectionExists(QStringLiteral("MenubarItemsReset")));
  const QJsonArray LShown =
      Last(LReset, "bars").value("bars").toObject().value("menuBar").toObject().value("TabSheetFile").toArray();
  EXPECT_TRUE(LShown.contains(QStringLiteral("ActionFileExit")));
}

TEST_F(OptionsBarPagesItemsProbe, SelectItemsIsAnsweredAndDragsGoThroughTheTree)
{
  // Row 1 is Open, so the picks land before it in the dialog's order, as Exit then EditCut after
  // New. Then drag:0:2 moves New from row 0 onto row 2, giving Exit, EditCut, New, Open.
  const TProbeRun LRun = RunProbeProgram({"main-window", "--answers", "pick:ActionEditCut+ActionFileExit", "options",
                                          "page:81", "select:1", "action:ActionAddButton", "drag:0:2", "rows", "ok"},
                                         FHome.path());
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QJsonArray LOffered = Last(LRun, "selectItems").value("selectItems").toArray();
  EXPECT_TRUE(LOffered.contains(QStringLiteral("ActionEditCut")));
  // FileNew is already on the toolbar, so it is not offered.
  EXPECT_FALSE(LOffered.contains(QStringLiteral("ActionFileNew")));
  const QJsonArray LRows = Last(LRun, "rows").value("rows").toArray();
  QStringList LActions;
  for (const QJsonValue& LRow : LRows)
    LActions.append(LRow.toObject().value("action").toString());
  // New, picked in the dialog's order before Open; then New dropped after
  // the third row.
  ASSERT_GE(LActions.size(), 4);
  EXPECT_EQ(LActions.mid(0, 4), QStringList({"ActionFileExit", "ActionEditCut", "ActionFileNew", "ActionFileOpen"}));
  TIniFile LIni(Settings());
  // No ToolbarItemsChanged section is left, and the stored items start with the new first row.
  EXPECT_FALSE(LIni.SectionExists(QStringLiteral("ToolbarItemsChanged")));
  QStringList LLines;
  LIni.ReadSectionValues(QStringLiteral("ToolbarItems"), LLines);
  ASSERT_FALSE(LLines.isEmpty());
  EXPECT_EQ(LLines.first(), "0=ActionFileExit");

  // Without a settings file nothing is written.
  QTemporaryDir LNoIni;
  // With -noini, no settings file is created, even after OK with a divider added.
  const TProbeRun LWithout = RunProbeProgram(
      {"main-window", "--arg", "-noini", "options", "page:81", "action:ActionAddDivider", "ok"}, LNoIni.path());
  ASSERT_EQ(LWithout.ExitCode, 0) << LWithout.Error.constData();
  EXPECT_FALSE(QFile::exists(LNoIni.filePath(QStringLiteral("config/probe/probe.ini"))));
}

} // namespace
} // namespace OptionsBarItemsTest
