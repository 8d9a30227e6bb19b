/*
 * Tests the button bar control inside a shown window: how it lays out buttons and dividers, takes
 * captions, names and hints from actions, opens drop-down menus, sizes itself and scrolls. The
 * fixture puts a 600x40 bar in a 700x300 window. Its helpers add items through the bar's
 * collection and find the widget that stands for an item. Tests that add several items wrap the
 * additions in BeginUpdate and EndUpdate and check geometry afterwards. Menu tests use ClickAt for
 * clicks made while a menu is open, so that the open popup gets the press, as it does with a real
 * mouse.
 */
#include "ButtonBar.Control.h"
#include "TestSupport.h"

#include <QApplication>
#include <QKeySequence>
#include <QMenu>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// Counts the calls made through an action's execute handler and ignores the sender argument.
class TCounter
{
public:
  void Execute(QObject*) { ++Count; }
  int Count = 0;
};

// A shown window with one bar on it.
class ButtonBarTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FWindow.resize(700, 300);
    // The bar is a child of the window, so the window deletes it; FBar is never deleted on its
    // own.
    FBar = new TButtonBar(&FWindow);
    FBar->resize(600, 40);
    FWindow.show();
  }

  // Appends an item with the given caption and visibility. A hidden item stays in the collection,
  // but Shown reports false for it.
  TButtonBarCollectionItem* AddButton(const QString& ACaption, bool AVisible = true)
  {
    TButtonBarCollectionItem* LItem = FBar->Items().Add();
    LItem->SetCaption(ACaption);
    LItem->SetVisible(AVisible);
    return LItem;
  }
  // Appends an item styled as a divider, with no caption set.
  TButtonBarCollectionItem* AddDivider()
  {
    TButtonBarCollectionItem* LItem = FBar->Items().Add();
    LItem->SetStyle(TButtonBarItemStyle::stDivider);
    return LItem;
  }
  // An item with a button panel, which holds a main button and a separate arrow, is represented by
  // the panel; otherwise it is represented by its button. Shown allows for a null result.
  static QWidget* Control(TButtonBarCollectionItem* AItem)
  {
    return AItem->ButtonPanel() ? static_cast<QWidget*>(AItem->ButtonPanel()) : AItem->Button();
  }
  // True only when the item has a control and that control would be visible if the bar were
  // visible. Visibility is checked relative to the bar, not the screen.
  bool Shown(TButtonBarCollectionItem* AItem) const { return Control(AItem) && Control(AItem)->isVisibleTo(FBar); }

  // A press and release at a screen point through the window system, as a
  // real mouse delivers them: to the open menu while there is one.
  static void ClickAt(QWidget* AWidget, const QPoint& ALocal)
  {
    // The point is fixed in global coordinates first, so that it can be mapped again into
    // whichever window gets each event.
    const QPoint LGlobal = AWidget->mapToGlobal(ALocal);
    // While a popup is open, the press goes to the popup, as with a real mouse, so the menu sees a
    // click outside itself.
    QWidget* LTarget = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : AWidget->window();
    QWindow* LWindow = LTarget->windowHandle();
    QTest::mousePress(LWindow, Qt::LeftButton, Qt::NoModifier, LWindow->mapFromGlobal(LGlobal));
    // The target is looked up again for the release, because the press may have closed the popup.
    QWindow* LReleaseWindow = QApplication::activePopupWidget() ? QApplication::activePopupWidget()->windowHandle()
                                                                : AWidget->window()->windowHandle();
    QTest::mouseRelease(LReleaseWindow, Qt::LeftButton, Qt::NoModifier, LReleaseWindow->mapFromGlobal(LGlobal));
    // Lets the events queued by the close run before the caller checks the menu.
    QApplication::processEvents();
  }

  QWidget FWindow;
  TButtonBar* FBar = nullptr;
};

TEST_F(ButtonBarTest, DividersShowOnlyBetweenVisibleButtons)
{
  // All five items are added inside one update, so the checks see the layout of the finished list.
  FBar->Items().BeginUpdate();
  TButtonBarCollectionItem* LItems[] = {AddDivider(), AddButton("hidden", false), AddDivider(), AddButton("shown"),
                                        AddDivider()};
  FBar->Items().EndUpdate();
  // Only index 3, the one visible button, shows. The leading divider, the divider after the hidden
  // button and the trailing divider all stay hidden, because none of them lies between two visible
  // buttons.
  for (int I = 0; I < 5; ++I)
    EXPECT_EQ(Shown(LItems[I]), I == 3) << I;
  // With nothing shown before it, the button starts at the bar's left edge.
  EXPECT_EQ(Control(LItems[3])->x(), 0);

  // Vertical: the visible buttons follow each other without a gap.
  FBar->SetOrientation(TScrollOrientation::soVertical);
  // In vertical orientation, the bar's width of 80 becomes the width of each button.
  FBar->resize(80, 300);
  FBar->Items().BeginUpdate();
  FBar->Items().Clear();
  TButtonBarCollectionItem* LFirst = AddButton("first");
  AddButton("hidden", false);
  TButtonBarCollectionItem* LDivider = AddDivider();
  TButtonBarCollectionItem* LLast = AddButton("last");
  FBar->Items().EndUpdate();
  // A vertical button takes the bar's full width and a height of 38.
  EXPECT_EQ(Control(LFirst)->geometry(), QRect(0, 0, 80, 38));
  // A divider keeps margins of 3 around its 8 pixels.
  EXPECT_EQ(Control(LDivider)->geometry(), QRect(3, 41, 74, 8));
  // 38 for the first button, plus 3 + 8 + 3 for the divider, gives 52. The hidden button takes no
  // room.
  EXPECT_EQ(Control(LLast)->y(), 52);
  // Showing the hidden one lays the bar out again.
  FBar->Items().Items(1)->SetVisible(true);
  // The newly shown button takes the slot at 38, right after the first one, and pushes the last
  // button down by 38, from 52 to 90.
  EXPECT_EQ(Control(FBar->Items().Items(1))->y(), 38);
  EXPECT_EQ(Control(LLast)->y(), 90);
}

TEST_F(ButtonBarTest, CaptionsNamesAndLookups)
{
  // With opFormatCaptions, the shown text drops the accelerator ampersand and the trailing dots,
  // so "&Open..." shows as "Open".
  FBar->SetOptions({TButtonBarOption::opShowCaptions, TButtonBarOption::opFormatCaptions});
  TAction LOpen(QStringLiteral("&Open..."));
  LOpen.setObjectName(QStringLiteral("ActionFileOpen"));
  FBar->Items().BeginUpdate();
  TButtonBarCollectionItem* LItem = FBar->Items().Add();
  LItem->SetAction(&LOpen);
  FBar->Items().EndUpdate();
  // The item's name is the action's object name without its "Action" prefix.
  EXPECT_EQ(LItem->Name(), QStringLiteral("FileOpen"));
  EXPECT_EQ(LItem->Button()->text(), QStringLiteral("Open"));
  FBar->SetOptions({TButtonBarOption::opShowCaptions});
  // Without formatting, the caption shows as the action gives it, with the ampersand and the dots
  // kept.
  EXPECT_EQ(LItem->Button()->text(), QStringLiteral("&Open..."));
  // The button follows a change of its action.
  LOpen.setText(QStringLiteral("Open &file"));
  EXPECT_EQ(LItem->Caption(), QStringLiteral("Open &file"));
  EXPECT_EQ(LItem->Button()->text(), QStringLiteral("Open &file"));

  TAction LCopy(QStringLiteral("&Copy"));
  LCopy.setObjectName(QStringLiteral("ActionEditCopy"));
  LItem = FBar->Items().Add();
  LItem->SetAction(&LCopy);
  EXPECT_EQ(LItem->Name(), QStringLiteral("EditCopy"));
  TButtonBarCollectionItem* LSecond = FBar->Items().Add();
  try
  {
    // Names must be unique in the bar, so giving the same action to a second item throws. LSecond
    // is left without a name, as its display name shows below.
    LSecond->SetAction(&LCopy);
    ADD_FAILURE() << "a second EditCopy was accepted";
  }
  catch (const EButtonBarException& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("String list does not allow duplicates"));
  }
  // Lookup by name ignores case.
  EXPECT_EQ(FBar->FindItemByName(QStringLiteral("editcopy")), LItem);
  EXPECT_EQ(FBar->FindItemByName(QStringLiteral("x")), nullptr);
  try
  {
    // FindItemByName returns null when nothing matches, but GetItemByName throws.
    FBar->GetItemByName(QStringLiteral("x"));
    ADD_FAILURE() << "no exception";
  }
  catch (const EButtonBarException& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("No item found with name \"x\""));
  }
  EXPECT_THROW(FBar->GetControlByName(QStringLiteral("x")), EButtonBarException);
  EXPECT_EQ(FBar->Items().Items(0)->GetDisplayName(), QStringLiteral("FileOpen"));
  AddDivider();
  // A divider's display name is a row of ten dashes, and an item without a name shows "(unnamed)".
  EXPECT_EQ(FBar->Items().Items(FBar->Items().Count() - 1)->GetDisplayName(), QStringLiteral("----------"));
  EXPECT_EQ(LSecond->GetDisplayName(), QStringLiteral("(unnamed)"));
}

TEST_F(ButtonBarTest, AnItemKeepsWhatItWasGivenWhileCheckingDefaults)
{
  TAction LAction(QStringLiteral("Action caption"));
  LAction.SetHint(QStringLiteral("Action hint"));
  LAction.SetImageIndex(5);
  TButtonBarCollectionItem* LItem = FBar->Items().Add();
  LItem->SetCaption(QStringLiteral("Own caption"));
  // With true as the second argument, the item takes from the action only the values it still has
  // at their defaults. The hint and the image index come across, and the item's own caption stays.
  LItem->UpdateFromAction(&LAction, true);
  EXPECT_EQ(LItem->Caption(), QStringLiteral("Own caption"));
  EXPECT_EQ(LItem->Hint(), QStringLiteral("Action hint"));
  EXPECT_EQ(LItem->ImageIndex(), 5);
  // With false, the action's values replace the item's, the caption included.
  LItem->UpdateFromAction(&LAction, false);
  EXPECT_EQ(LItem->Caption(), QStringLiteral("Action caption"));
}

TEST_F(ButtonBarTest, AMenuOnlyActionIsOneButtonThatOpensItsMenu)
{
  QMenu LMenu;
  LMenu.addAction(QStringLiteral("Entry"));
  TAction LAction(QStringLiteral("Encode"));
  LAction.setObjectName(QStringLiteral("ActionEditEncode"));
  FBar->Items().BeginUpdate();
  TButtonBarCollectionItem* LItem = FBar->Items().Add();
  LItem->SetDropdownMenu(&LMenu);
  LItem->Dropdown().SetVisible(true);
  LItem->SetAction(&LAction);
  FBar->Items().EndUpdate();
  // An action without its own execute handler gives one button with a built-in arrow: there is no
  // separate arrow button and no panel.
  EXPECT_EQ(LItem->DropdownButton(), nullptr);
  EXPECT_EQ(LItem->ButtonPanel(), nullptr);
  // The bar's own empty handler keeps the action enabled.
  EXPECT_TRUE(LAction.OnExecute() == FBar->EmptyExecuteHandler());
  TButtonBarControl* LButton = LItem->Button();
  EXPECT_TRUE(LButton->DropdownButtonVisible());
  // The built-in arrow widens the 38-pixel button by 16.
  EXPECT_EQ(LButton->width(), 38 + 16);

  // A click at (5, 5), away from the arrow, still opens the menu.
  QTest::mouseClick(LButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(LMenu.isVisible());
  // The menu opens at the button's lower left corner.
  EXPECT_EQ(LMenu.pos(), LButton->mapToGlobal(QPoint(0, LButton->height())));
  // A click on the button closes the menu, and it stays closed.
  ClickAt(LButton, QPoint(5, 5));
  EXPECT_FALSE(LMenu.isVisible());
  // A second pass of the event loop checks that the click that closed the menu does not reopen it.
  QApplication::processEvents();
  EXPECT_FALSE(LMenu.isVisible());
  // The next click opens it again.
  QTest::mouseClick(LButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(LMenu.isVisible());
  LMenu.hide();
}

TEST_F(ButtonBarTest, WithAHandlerTheButtonRunsTheActionAndTheArrowPartOpensTheMenu)
{
  QMenu LMenu;
  LMenu.addAction(QStringLiteral("Entry"));
  TCounter LCounter;
  TAction LAction(QStringLiteral("Copy"));
  LAction.setObjectName(QStringLiteral("ActionEditCopy"));
  // With its own handler, the action can run without the menu, so the item splits into a main
  // button and a separate arrow.
  LAction.SetOnExecute(MakeMethod<void(QObject*)>(&LCounter, &TCounter::Execute));
  int LBeforeDropdown = 0;
  FBar->OnBeforeMenuDropdown = [&](QObject*) { ++LBeforeDropdown; };
  FBar->Items().BeginUpdate();
  // A first button in front moves the split item along, so its panel starts at x 38.
  AddButton(QStringLiteral("first"));
  TButtonBarCollectionItem* LItem = FBar->Items().Add();
  LItem->SetDropdownMenu(&LMenu);
  LItem->Dropdown().SetVisible(true);
  LItem->SetAction(&LAction);
  FBar->Items().EndUpdate();
  TButtonBarControl* LArrow = LItem->DropdownButton();
  ASSERT_NE(LArrow, nullptr);
  ASSERT_NE(LItem->ButtonPanel(), nullptr);
  EXPECT_EQ(LArrow->width(), 16);
  EXPECT_EQ(LArrow->Style(), TButtonBarControlStyle::csDropdown);
  // The panel holds the 38-pixel button and the 16-pixel arrow. The button's geometry is relative
  // to the panel.
  EXPECT_EQ(LItem->ButtonPanel()->geometry(), QRect(38, 0, 38 + 16, 40));
  EXPECT_EQ(LItem->Button()->geometry(), QRect(0, 0, 38, 40));

  // A click on the main button runs the action and leaves the menu closed.
  QTest::mouseClick(LItem->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(LCounter.Count, 1);
  EXPECT_FALSE(LMenu.isVisible());

  QTest::mouseClick(LArrow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(LMenu.isVisible());
  // OnBeforeMenuDropdown ran once for this opening.
  EXPECT_EQ(LBeforeDropdown, 1);
  // Opened at the main button's lower left.
  EXPECT_EQ(LMenu.pos(), LItem->Button()->mapToGlobal(QPoint(0, LItem->Button()->height())));
  EXPECT_EQ(LCounter.Count, 1);
  // Clicking the arrow while the menu is open closes it without running the action.
  ClickAt(LArrow, QPoint(5, 5));
  EXPECT_FALSE(LMenu.isVisible());
  QApplication::processEvents();
  EXPECT_FALSE(LMenu.isVisible());
  EXPECT_EQ(LCounter.Count, 1);

  // A menu deleted elsewhere leaves the item and its buttons.
  auto LGone = std::make_unique<QMenu>();
  // The item does not own the menu: deleting the menu clears the item's pointer to it.
  LItem->SetDropdownMenu(LGone.get());
  LGone.reset();
  EXPECT_EQ(LItem->DropdownMenu(), nullptr);
  // Loaded lays the item out again without an arrow, and its button still runs the action.
  FBar->Loaded();
  EXPECT_EQ(LItem->DropdownButton(), nullptr);
  QTest::mouseClick(LItem->Button(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_EQ(LCounter.Count, 2);
}

TEST_F(ButtonBarTest, AHiddenBarGetsItsHeightBackExactly)
{
  // The button takes the bar's height, 57 here, not the 38 seen in the other tests.
  FBar->resize(600, 57);
  AddButton(QStringLiteral("one"));
  FBar->Loaded();
  FBar->hide();
  // Hiding collapses the bar to zero height. Showing it again must restore the height it had
  // before, not a height worked out from its buttons.
  EXPECT_EQ(FBar->height(), 0);
  FBar->show();
  EXPECT_EQ(FBar->height(), 57);
  EXPECT_EQ(FBar->Items().Items(0)->Button()->height(), 57);
}

TEST_F(ButtonBarTest, HintRules)
{
  using enum TButtonBarOption;
  struct TCase
  {
    TButtonBarOptions Options;
    const char* Caption;
    const char* Hint;
    const char* ShortCut;
    const char* Shown;
  };
  // Without opShowHints there is never a tooltip. With hints and captions, a hint equal to the
  // caption shows only when a shortcut is set, and the shortcut is not added to it. A hint that
  // differs from the caption always shows. With hints alone, a hint equal to the caption shows.
  const TCase LCases[] = {
      {{opShowHints, opShowCaptions}, "Save", "Save", "", ""},
      {{opShowHints, opShowCaptions}, "Save", "Save", "Ctrl+S", "Save"},
      {{opShowHints, opShowCaptions}, "Save", "Save the file", "", "Save the file"},
      {{opShowHints}, "Save", "Save", "", "Save"},
      {{opShowCaptions}, "Save", "Save the file", "Ctrl+S", ""},
      {{}, "Save", "Save", "", ""},
  };
  for (const TCase& LCase : LCases)
  {
    FBar->Items().BeginUpdate();
    FBar->Items().Clear();
    FBar->SetOptions(LCase.Options);
    // The items are cleared at the end of each pass, before this action goes out of scope.
    TAction LAction(QString::fromLatin1(LCase.Caption));
    LAction.SetHint(QString::fromLatin1(LCase.Hint));
    // An empty string gives an empty key sequence, which is the no-shortcut case.
    LAction.setShortcut(QKeySequence(QString::fromLatin1(LCase.ShortCut)));
    TButtonBarCollectionItem* LItem = FBar->Items().Add();
    LItem->SetAction(&LAction);
    FBar->Items().EndUpdate();
    // The failure message names the case by its hint, shortcut and options.
    EXPECT_EQ(LItem->Button()->toolTip(), QString::fromLatin1(LCase.Shown))
        << LCase.Hint << " " << LCase.ShortCut << " " << LCase.Options.Raw();
    FBar->Items().Clear();
  }
}

TEST_F(ButtonBarTest, AutoSizeCaptionsAndCounters)
{
  // With alNone the bar is not aligned to its parent, so auto size can set its size.
  FBar->SetAlign(TAlign::alNone);
  FBar->SetOptions({TButtonBarOption::opShowCaptions});
  FBar->Items().BeginUpdate();
  TButtonBarCollectionItem* LShort = AddButton(QStringLiteral("A"));
  TButtonBarCollectionItem* LLong = AddButton(QStringLiteral("A much longer caption"));
  FBar->Items().EndUpdate();
  FBar->SetAutoSize(true);
  // A short caption keeps the minimum width of 38.
  EXPECT_EQ(LShort->Button()->width(), 38);
  const int LCaption = QFontMetrics(FBar->font()).horizontalAdvance(QStringLiteral("A much longer caption"));
  // A long caption needs its text width plus 12, and never less than 38. The width is measured
  // with the bar's font, so the check holds with any system font.
  EXPECT_EQ(LLong->Button()->width(), std::max(38, LCaption + 12));
  // Auto size fits the bar to the two buttons side by side and to the 38-pixel height of one
  // button.
  EXPECT_EQ(FBar->size(), QSize(38 + LLong->Button()->width(), 38));

  int LReported = -1;
  // The handler gets the new counter value and can change the image index through its reference
  // argument. The item keeps the index the handler sets.
  LShort->OnCounterChanged = [&](TButtonBarCollectionItem*, int32_t ACounter, int32_t& AImageIndex)
  {
    LReported = ACounter;
    AImageIndex = 7;
  };
  LShort->Counter().SetValue(3);
  EXPECT_EQ(LReported, 3);
  EXPECT_EQ(LShort->ImageIndex(), 7);
  // The button shows the counter's value as well.
  EXPECT_EQ(LShort->Button()->Counter().Value(), 3);

  // Hiding a name that no item has changes nothing.
  FBar->HideButtons({QStringLiteral("missing")});
  EXPECT_TRUE(Shown(LLong));
}

TEST_F(ButtonBarTest, ArrowsScrollABarThatDoesNotFit)
{
  // Six 38-pixel buttons need 228 pixels, more than the bar's 100, so the bar must scroll.
  FBar->resize(100, 40);
  FBar->Items().BeginUpdate();
  for (int I = 0; I < 6; ++I)
    AddButton(QString::number(I));
  FBar->Items().EndUpdate();
  // The inner panel keeps its full width, and the bar shows only part of it.
  EXPECT_EQ(FBar->ButtonBarPanel()->width(), 6 * 38);
  // At position 0 there is nothing to go back to, so only the forward arrow shows.
  EXPECT_FALSE(FBar->BackButton()->isVisible());
  ASSERT_TRUE(FBar->ForwardButton()->isVisible());
  QTest::mouseClick(FBar->ForwardButton(), Qt::LeftButton);
  // One click moves the position by ScrollIncrement and shifts the panel left by the same amount.
  EXPECT_EQ(FBar->Position(), FBar->ScrollIncrement);
  EXPECT_EQ(FBar->ButtonBarPanel()->x(), -FBar->ScrollIncrement);
  EXPECT_TRUE(FBar->BackButton()->isVisible());
  // A position past the end is clamped to 228 - 100 = 128, where the forward arrow hides.
  FBar->SetPosition(10000);
  EXPECT_EQ(FBar->Position(), 6 * 38 - 100);
  EXPECT_FALSE(FBar->ForwardButton()->isVisible());
}

} // namespace

namespace
{

TEST_F(ButtonBarTest, ClosingTheMenuOtherwiseLeavesTheNextClickAlone)
{
  QMenu LMenu;
  LMenu.addAction(QStringLiteral("Entry"));
  // A plain button with a visible drop-down and no action opens the menu on a click.
  TButtonBarCollectionItem* LItem = AddButton(QStringLiteral("Menu"));
  LItem->SetDropdownMenu(&LMenu);
  LItem->Dropdown().SetVisible(true);
  FBar->Loaded();
  TButtonBarControl* LButton = LItem->Button();
  QTest::mouseClick(LButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  ASSERT_TRUE(LMenu.isVisible());
  // Escape closes the menu without any click on the button. The button must then not keep a flag
  // that would swallow its next click.
  QTest::keyClick(&LMenu, Qt::Key_Escape);
  EXPECT_FALSE(LMenu.isVisible());
  EXPECT_FALSE(LButton->SkipDropdown());
  QTest::mouseClick(LButton, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
  EXPECT_TRUE(LMenu.isVisible());
  LMenu.hide();
}

TEST_F(ButtonBarTest, ADeletedActionLeavesTheItemWithItsValues)
{
  // The test owns the action, not the item, so reset deletes it while the item still exists.
  auto LAction = std::make_unique<TAction>(QStringLiteral("Print"));
  LAction->setObjectName(QStringLiteral("ActionFilePrint"));
  TButtonBarCollectionItem* LItem = FBar->Items().Add();
  LItem->SetAction(LAction.get());
  FBar->Loaded();
  // Deleting the action clears the pointers held by the item and by its button, but keeps the
  // caption and the name the action gave.
  LAction.reset();
  EXPECT_EQ(LItem->Action(), nullptr);
  EXPECT_EQ(LItem->Button()->Action(), nullptr);
  EXPECT_EQ(LItem->Caption(), QStringLiteral("Print"));
  EXPECT_EQ(LItem->Name(), QStringLiteral("FilePrint"));
  // Without its action the item takes its own values again.
  LItem->SetCaption(QStringLiteral("Print now"));
  // Turning captions on shows the item's own caption, since no action overrides it now.
  FBar->SetOptions({TButtonBarOption::opShowCaptions});
  EXPECT_EQ(LItem->Button()->text(), QStringLiteral("Print now"));
}

} // namespace
