/*
 * Tests helpers that apply option values to button bars and page controls and fill a combo box
 * from numbered values. The menu bar tests change values in the shared options container, apply
 * them to a bar built by NewBar, and read back fonts, captions and glyph settings. Their fixture
 * puts those values back afterwards. The page control tests show real widgets and read which tab
 * close buttons are visible in each close button mode.
 */
#include "ButtonBar.Control.h"
#include "MyControl.PageControl.h"
#include "MyControl.ValueListEditor.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"
#include "Skin.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

namespace
{

// The option values a test changes, put back afterwards.
class MenuBarOptions : public testing::Test
{
protected:
  // OptionsContainer returns the one shared container, so a value a test leaves changed would
  // reach later tests. These are the settings the tests switch, back at their defaults.
  void TearDown() override
  {
    TOptionsContainer& LOptions = OptionsContainer();
    LOptions.SetMenuBarButtonsUseSystemFont(true);
    LOptions.SetMenuBarButtonsUseSystemSize(true);
    LOptions.SetMenuBarGrayed(false);
    LOptions.SetMenuBarBlended(true);
    LOptions.SetMenuBarReflected(false);
    LOptions.SetMenuBarBlend(0);
    LOptions.SetRollOutMenuButtonsUseSystemFont(true);
    LOptions.SetRollOutMenuFontSize(8);
    LOptions.SetRollOutMenuButtonsUseSystemSize(true);
  }
};

// The bar has a caption with a mnemonic and an ellipsis, a divider, and a caption with a mnemonic
// in the middle. The parent owns the bar and deletes it with itself.
TButtonBar* NewBar(QWidget* AParent)
{
  auto* LBar = new TButtonBar(AParent);
  LBar->SetOptions(TButtonBarOptions{TButtonBarOption::opShowCaptions});
  LBar->Items().BeginUpdate();
  LBar->Items().Add()->SetCaption(QStringLiteral("&Open..."));
  LBar->Items().Add()->SetStyle(TButtonBarItemStyle::stDivider);
  LBar->Items().Add()->SetCaption(QStringLiteral("Save &as"));
  LBar->Items().EndUpdate();
  return LBar;
}

TEST_F(MenuBarOptions, MenuBarsTakeFontsAndImageKindsFromTheOptions)
{
  // The parent font is bold so the test can see the bar does not inherit boldness.
  QWidget LParent;
  QFont LParentFont(QStringLiteral("DejaVu Sans"));
  LParentFont.setBold(true);
  LParent.setFont(LParentFont);
  TButtonBar* LBar = NewBar(&LParent);
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetMenuBarButtonsUseSystemFont(false);
  LOptions.SetMenuBarFontName(QStringLiteral("Liberation Serif"));
  LOptions.SetMenuBarButtonsUseSystemSize(false);
  LOptions.SetMenuBarFontSize(11);
  LOptions.SetMenuBarGrayed(true);
  LOptions.SetMenuBarBlended(true);
  LOptions.SetMenuBarReflected(true);
  LOptions.SetMenuBarBlend(30);
  ApplyMenuBarOptions({LBar});

  EXPECT_EQ(LBar->font().family(), QStringLiteral("Liberation Serif"));
  EXPECT_EQ(LBar->font().pointSize(), 11);
  EXPECT_FALSE(LBar->font().bold());
  // "&Open..." loses both its ampersand and its ellipsis; "Save &as" loses the ampersand, and the
  // button text matches the caption.
  EXPECT_EQ(LBar->Items().Items(0)->Caption(), QStringLiteral("Open"));
  EXPECT_EQ(LBar->Items().Items(2)->Caption(), QStringLiteral("Save as"));
  EXPECT_EQ(LBar->Items().Items(2)->Button()->text(), QStringLiteral("Save as"));
  // With grayed and blended both on, the item carries both flags.
  const TacDisabledGlyphKind LBoth{TacDisabledGlyphKindFlag::dgBlended, TacDisabledGlyphKindFlag::dgGrayed};
  EXPECT_EQ(LBar->Items().Items(0)->DisabledGlyphKind(), LBoth.Raw());
  EXPECT_TRUE(LBar->Items().Items(0)->Reflected());
  EXPECT_EQ(LBar->Items().Items(0)->Blend(), 30);

  // The system font and size: the parent's family at 8 points, plain.
  LOptions.SetMenuBarButtonsUseSystemFont(true);
  LOptions.SetMenuBarButtonsUseSystemSize(true);
  LOptions.SetMenuBarGrayed(false);
  // Turning grayed off leaves only the blended flag.
  ApplyMenuBarOptions({LBar});
  EXPECT_EQ(LBar->font().family(), LParentFont.family());
  EXPECT_EQ(LBar->font().pointSize(), 8);
  EXPECT_FALSE(LBar->font().bold());
  EXPECT_EQ(LBar->Items().Items(0)->DisabledGlyphKind(),
            TacDisabledGlyphKind{TacDisabledGlyphKindFlag::dgBlended}.Raw());
}

TEST_F(MenuBarOptions, RollOutBarsGetNoReflectionOrBlend)
{
  QWidget LParent;
  TButtonBar* LBar = NewBar(&LParent);
  // The item gets its own reflection and blend before the options are applied.
  LBar->Items().Items(0)->SetReflected(true);
  LBar->Items().Items(0)->SetBlend(12);
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetRollOutMenuButtonsUseSystemSize(false);
  LOptions.SetRollOutMenuFontSize(13);
  LOptions.SetMenuBarReflected(false);
  // The null entry in the list is passed on purpose; the call must skip it.
  ApplyRollOutMenuOptions({LBar, nullptr});
  EXPECT_EQ(LBar->font().pointSize(), 13);
  EXPECT_EQ(LBar->Items().Items(0)->Caption(), QStringLiteral("Open"));
  // The menu bar reflection option is off, yet the item keeps its own reflection and blend of 12,
  // so the roll-out helper leaves them alone.
  EXPECT_TRUE(LBar->Items().Items(0)->Reflected());
  EXPECT_EQ(LBar->Items().Items(0)->Blend(), 12);
}

// Which tabs show their close button after SetPageControlCloseButton.
QList<bool> CloseButtonsShown(TMyPageControl& APageControl)
{
  // The style decides on which side of a tab the close button sits, and only that side is read. A
  // tab with no button there counts as not shown.
  const auto LSide = QTabBar::ButtonPosition(
      APageControl.tabBar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, APageControl.tabBar()));
  QList<bool> LShown;
  for (int LIndex = 0; LIndex < APageControl.count(); ++LIndex)
  {
    const QWidget* LButton = APageControl.tabBar()->tabButton(LIndex, LSide);
    LShown << (LButton && LButton->isVisibleTo(APageControl.tabBar()));
  }
  return LShown;
}

struct TCloseCase
{
  int Mode;
  QList<bool> Shown;
};

// There are three tabs with the middle one current. Modes 0 and 4 show no button at first, 1 shows
// all, 2 only the current tab's, and 3 all but the current. No mode may change the active page.
TEST(UtilsControls, PageControlCloseButtonsByMode)
{
  for (const TCloseCase& LCase :
       {TCloseCase{0, {false, false, false}}, TCloseCase{1, {true, true, true}}, TCloseCase{2, {false, true, false}},
        TCloseCase{3, {true, false, true}}, TCloseCase{4, {false, false, false}}})
  {
    TMyPageControl LPageControl;
    for (const char* LCaption : {"one", "two", "three"})
      LPageControl.addTab(new QLabel(QString::fromLatin1(LCaption)), QString::fromLatin1(LCaption));
    LPageControl.setCurrentIndex(1);
    LPageControl.resize(400, 200);
    LPageControl.show();
    // Visibility can be read only once the window is exposed.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&LPageControl));
    SetPageControlCloseButton(&LPageControl, LCase.Mode);
    EXPECT_EQ(CloseButtonsShown(LPageControl), LCase.Shown) << LCase.Mode;
    EXPECT_EQ(LPageControl.ActivePage(), LPageControl.widget(1));
    if (LCase.Mode == 4)
    {
      const QRect LThird = LPageControl.tabBar()->tabRect(2);
      // From below the tabs: Qt drops a move to where the pointer already is,
      // which an earlier test may have left there.
      QTest::mouseMove(&LPageControl, QPoint(LPageControl.width() / 2, LPageControl.height() - 5));
      // In mode 4, the pointer resting on the third tab shows that tab's button alone.
      QTest::mouseMove(LPageControl.tabBar(), LThird.center());
      EXPECT_EQ(CloseButtonsShown(LPageControl), QList<bool>({false, false, true}));
    }
  }
}

TEST(UtilsControls, OnlyDocumentTabsThatMayCloseHaveACloseButtonAndItAsksToClose)
{
  TMyPageControl LPageControl;
  QList<TMyTabSheet*> LPages;
  for (const char* LCaption : {"one", "fixed", "+"})
  {
    // SetPageControl adds the sheet to the control, in creation order.
    auto* LPage = new TMyTabSheet();
    LPage->SetCaption(QString::fromLatin1(LCaption));
    LPage->SetPageControl(&LPageControl);
    LPages.append(LPage);
  }
  LPages[2]->SetTabType(TTabType::ttButton);
  LPages[1]->SetUseCloseBtn(false);
  LPageControl.resize(400, 200);
  LPageControl.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LPageControl));
  SetPageControlCloseButton(&LPageControl, 1);
  // The "+" tab is a button tab and "fixed" refuses a close button, so mode 1 shows only the first
  // tab's.
  EXPECT_EQ(CloseButtonsShown(LPageControl), QList<bool>({true, false, false}));
  // A tab that may close again gets its button back.
  LPages[1]->SetUseCloseBtn(true);
  EXPECT_EQ(CloseButtonsShown(LPageControl), QList<bool>({true, true, false}));
  QList<int> LRequests;
  QObject::connect(&LPageControl, &QTabWidget::tabCloseRequested,
                   [&LRequests](int AIndex) { LRequests.append(AIndex); });
  const auto LSide = QTabBar::ButtonPosition(
      LPageControl.tabBar()->style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, LPageControl.tabBar()));
  // Clicks on the close buttons emit tabCloseRequested with the tab's index, in the order of the
  // clicks.
  QTest::mouseClick(LPageControl.tabBar()->tabButton(1, LSide), Qt::LeftButton);
  QTest::mouseClick(LPageControl.tabBar()->tabButton(0, LSide), Qt::LeftButton);
  EXPECT_EQ(LRequests, QList<int>({1, 0}));
}

TEST(UtilsControls, APageControlWithOnePageHasNoActivePageAfterwards)
{
  TMyPageControl LPageControl;
  LPageControl.addTab(new QLabel, QStringLiteral("+"));
  SetPageControlCloseButton(&LPageControl, 1);
  // With only the "+" tab, the control has no active page after the call.
  EXPECT_EQ(LPageControl.ActivePage(), nullptr);
  LPageControl.addTab(new QLabel, QStringLiteral("doc"));
  LPageControl.setCurrentIndex(1);
  EXPECT_EQ(LPageControl.ActivePage(), LPageControl.widget(1));
}

TEST(UtilsControls, ComboBoxFilledFromTheNumberedValues)
{
  TValueListEditor LValues;
  // The rows are given out of key order; one row has "FIRST" under key 2 and one has the key "x".
  LValues.SetStrings(
      {QStringLiteral("1=second"), QStringLiteral("0=first"), QStringLiteral("2=FIRST"), QStringLiteral("x=other")});
  QComboBox LCombo;
  LCombo.setEditable(true);
  LCombo.addItem(QStringLiteral("gone"));
  LCombo.setEditText(QStringLiteral("typed"));
  FillComboBoxFromValueList(&LValues, &LCombo);
  QStringList LItems;
  for (int LIndex = 0; LIndex < LCombo.count(); ++LIndex)
    LItems << LCombo.itemText(LIndex);
  // Four rows: keys 0 to 3; key 3 has no row and gives the empty value.
  EXPECT_EQ(LItems, QStringList({QStringLiteral("first"), QStringLiteral("second"), QString()}));
  // The typed text survives the refill.
  EXPECT_EQ(LCombo.currentText(), QStringLiteral("typed"));
}

} // namespace
