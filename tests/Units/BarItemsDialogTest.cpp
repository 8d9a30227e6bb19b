// The "Select Items" choosers of the bar pages: which actions they offer, how
// a row reads, and what OK and Cancel hand back.

#include "Action.h"
#include "ImageList.h"
#include "ModalRunner.h"
#include "Scrivora.Dialog.Options.BarItems.h"

#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace BarItemsDialogTest
{

// 40 actions: every fifth without an image, every seventh used, every sixth a
// drop-down (Tag 999), every fourth with a blank hint.
TActionUsedList FortyActions()
{
  TActionUsedList LList;
  for (int LIndex = 0; LIndex < 40; ++LIndex)
  {
    auto LEntry = std::make_unique<TActionUsed>();
    TAction& LAction = *LEntry->Action;
    LAction.setObjectName(QStringLiteral("Action%1").arg(LIndex));
    LAction.setText(QStringLiteral("Caption %1").arg(LIndex));
    LAction.SetHint(LIndex % 4 == 0 ? QStringLiteral("  ") : QStringLiteral("Hint %1").arg(LIndex));
    LAction.SetImageIndex(LIndex % 5 == 0 ? -1 : LIndex % 3);
    // Multiples of 6 get Tag 999, which the rows show as a drop-down (" v"), as action 6 does
    // below; action 30 is one too, but it has no image and is left out anyway.
    LAction.SetTag(LIndex % 6 == 0 ? 999 : 0);
    LEntry->Used = LIndex % 7 == 0;
    LList.push_back(std::move(LEntry));
  }
  return LList;
}

// Each row reads "N=text", with " v" added for a drop-down row; mid(6) drops the six letters of
// "Action", so "Action12" becomes "12".
QStringList Rows(const TOptionsBarItemsDialog& ADialog)
{
  QStringList LRows;
  for (int32_t LRow = 0; LRow < ADialog.RowCount(); ++LRow)
    LRows.append(ADialog.RowAction(LRow)->objectName().mid(6) + u'=' + ADialog.RowText(LRow) +
                 (ADialog.RowDropDown(LRow) ? QStringLiteral(" v") : QString()));
  return LRows;
}

TEST(BarItemsDialogs, OnlyUnusedActionsWithAnImageAndTheToolbarNeverADropDown)
{
  TActionUsedList LActions = FortyActions();
  TImageList LImages;
  // Three images, so that every index LIndex % 3 gives (0, 1 or 2) points at a real icon.
  for (int LImage = 0; LImage < 3; ++LImage)
  {
    QPixmap LPixmap(16, 16);
    LPixmap.fill(Qt::red);
    LImages.Add(QIcon(LPixmap));
  }
  const QPointer<TOptionsMenuBarItemsDialog> LMenuBar = OptionsMenuBarItemsDialog(&LActions, &LImages);
  const QPointer<TOptionsToolbarItemsDialog> LToolbar = OptionsToolbarItemsDialog(&LActions, &LImages);
  // The first rows, by the rule above: 0 used, 5 and 10 without an image, 7 used.
  const QStringList LMenuRows = Rows(*LMenuBar);
  // Actions 4 and 8 have a blank hint and show their caption instead; action 6 carries Tag 999 and
  // so ends in " v".
  EXPECT_EQ(LMenuRows.mid(0, 8), QStringList({"1=Hint 1", "2=Hint 2", "3=Hint 3", "4=Caption 4", "6=Hint 6 v",
                                              "8=Caption 8", "9=Hint 9", "11=Hint 11"}));
  const QStringList LToolbarRows = Rows(*LToolbar);
  // The toolbar has the menu bar's rows without the drop-downs, so action 6 is missing and 4 is
  // followed by 8.
  EXPECT_EQ(LToolbarRows.mid(0, 5), QStringList({"1=Hint 1", "2=Hint 2", "3=Hint 3", "4=Caption 4", "8=Caption 8"}));
  for (int LIndex = 0; LIndex < 40; ++LIndex)
  {
    // An action is offered when it is unused and has an image; for example 35 fails both tests and
    // 12 passes both.
    const bool LOffered = LIndex % 7 != 0 && LIndex % 5 != 0;
    const QString LKey = QString::number(LIndex) + u'=';
    const bool LInMenu =
        std::any_of(LMenuRows.begin(), LMenuRows.end(), [&](const QString& R) { return R.startsWith(LKey); });
    const bool LInToolbar =
        std::any_of(LToolbarRows.begin(), LToolbarRows.end(), [&](const QString& R) { return R.startsWith(LKey); });
    EXPECT_EQ(LInMenu, LOffered) << LIndex;
    // The toolbar also leaves out the multiples of 6, so action 12 is in the menu bar only.
    EXPECT_EQ(LInToolbar, LOffered && LIndex % 6 != 0) << LIndex;
  }
  EXPECT_FALSE(LMenuBar->VirtualDrawTreeAddItems->topLevelItem(0)->icon(0).isNull());
  // The getter gives the same dialog until the caller frees it.
  EXPECT_EQ(OptionsMenuBarItemsDialog(&LActions, &LImages), LMenuBar.data());
  // Deleting through data() makes both QPointers null, so the next getter call has to build a new
  // dialog.
  delete LMenuBar.data();
  delete LToolbar.data();
  // Without an image list the getter still returns a dialog.
  const QPointer<TOptionsMenuBarItemsDialog> LAgain = OptionsMenuBarItemsDialog(&LActions, nullptr);
  EXPECT_FALSE(LAgain.isNull());
  delete LAgain.data();
}

TEST(BarItemsDialogs, OKHandsBackTheTickedRowsAndCancelNone)
{
  TActionUsedList LActions = FortyActions();
  for (const bool LOK : {true, false})
  {
    const QPointer<TOptionsToolbarItemsDialog> LDialog = OptionsToolbarItemsDialog(&LActions, nullptr);
    // The runner takes the place of the modal loop: it drives the shown dialog from the keyboard
    // and mouse, and its return value becomes what Open gives back.
    SetModalRunner(
        [LOK](QDialog* ADialog) -> int
        {
          auto* LItems = qobject_cast<TOptionsToolbarItemsDialog*>(ADialog);
          LItems->show();
          QTreeWidget* LTree = LItems->VirtualDrawTreeAddItems;
          LTree->setFocus();
          LTree->setCurrentItem(LTree->topLevelItem(0));
          // Space ticks the first row; Down Down Space the third.
          for (const Qt::Key LKey : {Qt::Key_Space, Qt::Key_Down, Qt::Key_Down, Qt::Key_Space})
            QTest::keyClick(LTree, LKey);
          QTest::mouseClick(LOK ? LItems->ButtonOK : LItems->ButtonCancel, Qt::LeftButton);
          // After the OK or Cancel click, result() holds the accepted or rejected code, which the
          // runner hands back.
          return LItems->result();
        });
    const bool LResult = LDialog->Open();
    // The runner is cleared so that dialogs opened later run their normal modal loop.
    SetModalRunner({});
    QStringList LChosen;
    if (LResult)
      for (int32_t LRow = 0; LRow < LDialog->RowCount(); ++LRow)
        if (LDialog->Checked(LRow))
          LChosen.append(LDialog->RowAction(LRow)->objectName());
    EXPECT_EQ(LResult, LOK);
    // With OK, the ticked first and third rows are Action1 and Action3, because actions 0 and 2
    // are not offered: 0 is used and has no image, and 2 is a multiple of... rather, row order is
    // 1, 2, 3 and the ticks land on rows 0 and 2.
    EXPECT_EQ(LChosen, LOK ? QStringList({"Action1", "Action3"}) : QStringList());
    // Freeing the dialog makes the next round's getter build a new one, so the ticks from the OK
    // round are not carried into the Cancel round.
    delete LDialog.data();
  }
}

} // namespace BarItemsDialogTest
