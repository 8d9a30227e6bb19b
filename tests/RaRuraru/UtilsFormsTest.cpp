/*
 * Checks the form and skin helpers against fake monitors, plain widgets and skin managers whose
 * state each test sets by hand. The FakeMonitors fixture swaps in a fixed list of two monitors and
 * a main form before each test and puts the previous provider back afterwards, so the position and
 * fit tests always see the same screens. Most skin tests build their own TSkinManager, but the
 * dark-mode test changes DefaultSkinManager and has to reset it before it ends, or later tests
 * would start with its colours. Tables of cases drive most checks, with the case named in each
 * failure message.
 */
#include "Color.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.Utils.Forms.h"
#include "TestSupport.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace
{

// Two fake monitors side by side; the left one is primary and has a panel
// of 40 pixels at its bottom.
class FakeMonitors : public testing::Test
{
protected:
  void SetUp() override
  {
    // The provider returned here is kept so TearDown can restore it. Each TMonitor is given as its
    // full rectangle, then its work area; the left monitor's work area stops at 760, 40 pixels
    // short of its bottom.
    FPrevious = SetMonitorsProvider(
        []
        {
          return QList<TMonitor>{{QRect(0, 0, 1000, 800), QRect(0, 0, 1000, 760)},
                                 {QRect(1000, 0, 800, 600), QRect(1000, 0, 800, 600)}};
        });
    // With this main form, a 200x150 form centred on it lands at (300, 225), the result most table
    // rows expect.
    FMain.setGeometry(100, 100, 600, 400);
    SetApplicationMainForm(&FMain);
  }
  void TearDown() override
  {
    // Undone in reverse order of SetUp, so no global keeps a pointer to FMain once the fixture is
    // gone.
    SetApplicationMainForm(nullptr);
    SetMonitorsProvider(FPrevious);
  }

  TMonitorsProvider FPrevious;
  QWidget FMain;
};

// One table row: the saved top-left, whether an unusable spot falls back to the main form's
// centre, and the top-left expected.
struct TPositionCase
{
  const char* Name;
  QPoint Saved;
  bool CentreOnMainForm;
  QPoint Expected;
};

class SetFormPositionCases : public FakeMonitors, public testing::WithParamInterface<TPositionCase>
{
};

// A spot off every monitor, the saved (0, 0), a spot showing only a 50-pixel strip (1750 + 200
// runs past the right edge at 1800) and one showing exactly 100 rows (700 to 800 of the left
// monitor) all fall back. Without centring on the main form, the form is centred on the primary
// monitor's full rectangle: ((1000 - 200) / 2, (800 - 150) / 2) = (400, 325).
TEST_P(SetFormPositionCases, PlacesTheForm)
{
  QWidget LForm;
  LForm.resize(200, 150);
  SetFormPosition(&LForm, GetParam().Saved.x(), GetParam().Saved.y(), GetParam().CentreOnMainForm);
  EXPECT_EQ(LForm.pos(), GetParam().Expected);
}

// Centred on the main window: (100 + (600 - 200) / 2, 100 + (400 - 150) / 2).
INSTANTIATE_TEST_SUITE_P(Table, SetFormPositionCases,
                         testing::Values(TPositionCase{"OnSecondMonitor", {1200, 50}, true, {1200, 50}},
                                         TPositionCase{"RemovedMonitor", {2500, 50}, true, {300, 225}},
                                         TPositionCase{"NoneSaved", {0, 0}, true, {300, 225}},
                                         TPositionCase{"OnlyAStripVisible", {1750, 50}, true, {300, 225}},
                                         TPositionCase{"ExactlyHundredVisible", {1, 700}, true, {300, 225}},
                                         TPositionCase{"RemovedMonitorOnScreen", {2500, 50}, false, {400, 325}}),
                         [](const testing::TestParamInfo<TPositionCase>& AInfo)
                         { return std::string(AInfo.param.Name); });

TEST_F(FakeMonitors, FitFormToWorkAreaKeepsThreePixels)
{
  QWidget LTall;
  // Too tall for the left work area, which is 760 high: the form moves to y = 3 and shrinks to 760
  // - 3 - 3 = 754.
  LTall.setGeometry(50, -20, 300, 900);
  FitFormToWorkArea(&LTall);
  EXPECT_EQ(LTall.geometry(), QRect(50, 3, 300, 754));

  QWidget LFixed;
  // A fixed size cannot shrink, so the form only moves to the top margin and keeps its height of
  // 900.
  LFixed.setFixedSize(300, 900);
  LFixed.move(50, 100);
  FitFormToWorkArea(&LFixed);
  EXPECT_EQ(LFixed.geometry(), QRect(50, 3, 300, 900));

  QWidget LRight;
  LRight.setGeometry(1700, 100, 200, 100);
  // With a monitor given, its work area is used: the right edge 1800 minus 3 minus the width 200
  // gives x = 1597.
  const QList<TMonitor> LMonitors = Monitors();
  FitFormToWorkArea(&LRight, &LMonitors[1]);
  EXPECT_EQ(LRight.geometry(), QRect(1597, 100, 200, 100));

  QWidget LInside;
  // A form already inside the margins keeps its geometry.
  LInside.setGeometry(10, 10, 100, 100);
  FitFormToWorkArea(&LInside);
  EXPECT_EQ(LInside.geometry(), QRect(10, 10, 100, 100));
}

TEST(UtilsForms, FormCaptionGoesToTheSkinnedTitleOnlyWithAnActiveSkin)
{
  // With the skin inactive only the window title changes and the main caption stays shown; once
  // the skin is active the text also goes to AddedTitle and ShowMainCaption is turned off.
  QWidget LForm;
  TSkinManager LSkin;
  TSkinProvider LProvider;
  LProvider.SkinManager = &LSkin;
  SetFormCaption(&LForm, &LProvider, QStringLiteral("One"));
  EXPECT_EQ(LForm.windowTitle(), QStringLiteral("One"));
  EXPECT_TRUE(LProvider.ShowMainCaption);
  LSkin.SetActive(true);
  SetFormCaption(&LForm, &LProvider, QStringLiteral("Two"));
  EXPECT_EQ(LForm.windowTitle(), QStringLiteral("Two"));
  EXPECT_FALSE(LProvider.ShowMainCaption);
  EXPECT_EQ(LProvider.AddedTitle, QStringLiteral("Two"));
}

TEST(UtilsForms, HighlightTabSkinSectionEqualsTheGoldenText)
{
  // Both calls must give the fixture's text: the inactive skin with the colour names passed in,
  // and the active skin with red and white set as its highlight colours, so with an active skin
  // the skin's own highlight colours stand in for the clBlack values passed.
  QFile LGolden(FixturePath(QStringLiteral("RaRuraru/highlight-tab-skin-section.txt")));
  ASSERT_TRUE(LGolden.open(QIODevice::ReadOnly));
  const QString LExpected = QString::fromLatin1(LGolden.readAll());
  TSkinManager LSkin;
  EXPECT_EQ(GetHighlightTabSkinSection(LSkin, false, QStringLiteral("clRed"), QStringLiteral("$00FFFFFF")), LExpected);
  LSkin.SetHighlightColor(clRed);
  LSkin.SetHighlightFontColor(clWhite);
  EXPECT_EQ(GetHighlightTabSkinSection(LSkin, true, QStringLiteral("clBlack"), QStringLiteral("clBlack")), LExpected);
}

TEST(UtilsForms, SkinSettingConversions)
{
  TSkinManager LSkin;
  // Names that need no top padding. The second list holds "Windows 10", which is only the start of
  // "Windows 10 Dark", and "WOT2", which only starts with "wot"; both need padding, as does the
  // empty name.
  for (const char* LName : {"Windows 10 Dark", "WMP 11", "wot", "Office2013 Blue"})
  {
    LSkin.SetSkinName(QString::fromLatin1(LName));
    EXPECT_FALSE(SkinNeedsTopPadding(LSkin)) << LName;
  }
  for (const char* LName : {"", "Windows 10", "WOT2"})
  {
    LSkin.SetSkinName(QString::fromLatin1(LName));
    EXPECT_TRUE(SkinNeedsTopPadding(LSkin)) << LName;
  }

  // Turning animation on sets seven times; turning it off zeroes at least the three whose sum is
  // checked.
  SetSkinAnimation(LSkin, true);
  const TacAnimations& LOn = LSkin.Animations();
  EXPECT_EQ(QList<int32_t>({LOn.BlendOnMoving, LOn.SkinChanging, LOn.FormShow, LOn.FormHide, LOn.DialogShow,
                            LOn.DialogHide, LOn.Minimizing}),
            QList<int32_t>({200, 100, 40, 40, 40, 40, 40}));
  SetSkinAnimation(LSkin, false);
  EXPECT_EQ(LSkin.Animations().BlendOnMoving + LSkin.Animations().SkinChanging + LSkin.Animations().Minimizing, 0);

  using enum TacArrowsStyle;
  // Each style and its index must map both ways.
  const std::pair<TacArrowsStyle, int32_t> LArrows[] = {
      {arsDefault, 0}, {arsLines1, 1}, {arsLines2, 2}, {arsSolid1, 3}, {arsSolid2, 4}};
  for (const auto& [LStyle, LIndex] : LArrows)
  {
    EXPECT_EQ(ArrowStyleToIndex(LStyle), LIndex);
    EXPECT_EQ(IndexToArrowStyle(LIndex), LStyle);
  }
  // A style without an index gives 0, and an index outside the table gives arsDefault; for the
  // priority, -1 gives opMemory.
  EXPECT_EQ(ArrowStyleToIndex(arsSolid3), 0);
  EXPECT_EQ(IndexToArrowStyle(9), arsDefault);
  EXPECT_EQ(OptimizingPriorityToIndex(TacOptimizingPriority::opMemory), 1);
  EXPECT_EQ(IndexToOptimizingPriority(0), TacOptimizingPriority::opSpeed);
  EXPECT_EQ(IndexToOptimizingPriority(-1), TacOptimizingPriority::opMemory);
}

TEST(UtilsForms, TreeSelectionWithoutSkinsIsLightBlueWithWindowText)
{
  QListView LTree;
  // Without an active skin the selection is expected in the same light blue for active and
  // inactive windows, with window text.
  SetSkinnedTreeColors(&LTree);
  for (const QPalette::ColorGroup LGroup : {QPalette::Active, QPalette::Inactive})
  {
    EXPECT_EQ(LTree.palette().color(LGroup, QPalette::Highlight), QColor(0xCC, 0xE8, 0xFF));
    EXPECT_EQ(LTree.palette().color(LGroup, QPalette::HighlightedText), ColorToQColor(clWindowText));
  }
}

// One row: skin state, the skin section, whether the node is selected, and the brush and font
// colours expected.
struct TNodeCase
{
  bool Active;
  const char* Section;
  bool Selected;
  TColor Brush;
  TColor Font;
};

TEST(UtilsForms, NodeColorsBySkinStateAndSelection)
{
  TSkinManager LSkin;
  LSkin.SetHighlightColor(0x00112233);
  LSkin.SetHighlightFontColor(0x00445566);
  LSkin.SetEditFontColor(0x00778899);
  QImage LImage(4, 4, QImage::Format_RGB32);
  QPainter LPainter(&LImage);
  // The first row's 0x00FFE8CC is the same light blue as QColor(0xCC, 0xE8, 0xFF) above, since a
  // TColor keeps red in its low byte. The highlight colours apply only to a selected node with an
  // active skin and a section; an unselected node with the "EDIT" section and an active skin gets
  // the edit font colour.
  for (const TNodeCase& LCase :
       {TNodeCase{false, "", true, 0x00FFE8CC, clWindowText}, TNodeCase{false, "EDIT", false, clWindow, clWindowText},
        TNodeCase{true, "EDIT", true, 0x00112233, 0x00445566}, TNodeCase{true, "", false, clWindow, clWindowText},
        TNodeCase{true, "EDIT", false, clWindow, 0x00778899}})
  {
    LSkin.SetActive(LCase.Active);
    // The same painter serves every row, so each call must set both brush and pen rather than rely
    // on what an earlier row left.
    TNodePaintInfo LInfo{&LPainter, LCase.Selected};
    SetSkinnedNodeColors(TSkinData{&LSkin, QString::fromLatin1(LCase.Section)}, LInfo);
    EXPECT_EQ(LPainter.brush().color(), ColorToQColor(LCase.Brush)) << LCase.Active << LCase.Section << LCase.Selected;
    EXPECT_EQ(LPainter.pen().color(), ColorToQColor(LCase.Font)) << LCase.Active << LCase.Section << LCase.Selected;
  }
}

TEST(UtilsForms, DarkModeThemeFollowsTheActiveSkinsEditColour)
{
  QListView LTree;
  const QColor LBase = LTree.palette().color(QPalette::Base);
  // The skin is still inactive here, so the palette keeps its Base colour.
  DefaultSkinManager().SetEditColor(0x00202020);
  DefaultSkinManager().SetEditFontColor(clWhite);
  SetDarkModeTheme(&LTree);
  EXPECT_EQ(LTree.palette().color(QPalette::Base), LBase);
  DefaultSkinManager().SetActive(true);
  SetDarkModeTheme(&LTree);
  EXPECT_EQ(LTree.palette().color(QPalette::Base), QColor(0x20, 0x20, 0x20));
  EXPECT_EQ(LTree.palette().color(QPalette::Text), QColor(Qt::white));
  // A light edit colour with the skin active brings back the application's palette instead of the
  // edit colours.
  DefaultSkinManager().SetEditColor(clWhite);
  SetDarkModeTheme(&LTree);
  EXPECT_EQ(LTree.palette().color(QPalette::Base), QApplication::palette().color(QPalette::Base));
  // The global skin manager goes back to inactive with window colours so later tests do not
  // inherit this state.
  DefaultSkinManager().SetActive(false);
  DefaultSkinManager().SetEditColor(clWindow);
  DefaultSkinManager().SetEditFontColor(clWindowText);
}

struct THistoryCase
{
  QStringList Items;
  QString Text;
  int Result;
  QStringList After;
};

TEST(UtilsForms, ComboBoxHistoryPutsTheTextFirst)
{
  // An entry equal to the text moves to the front; "B" replaces "b", which shows the match ignores
  // case and the typed spelling wins; a new text is inserted first; an empty text adds nothing and
  // returns -1.
  for (const THistoryCase& LCase :
       {THistoryCase{{"a", "b", "c"}, "b", 0, {"b", "a", "c"}}, THistoryCase{{"a", "b", "c"}, "B", 0, {"B", "a", "c"}},
        THistoryCase{{"a", "b"}, "new", 0, {"new", "a", "b"}}, THistoryCase{{"a", "b"}, "", -1, {"a", "b"}}})
  {
    QComboBox LCombo;
    LCombo.setEditable(true);
    LCombo.addItems(LCase.Items);
    LCombo.setEditText(LCase.Text);
    EXPECT_EQ(AddComboBoxHistory(&LCombo), LCase.Result);
    QStringList LAfter;
    for (int LIndex = 0; LIndex < LCombo.count(); ++LIndex)
      LAfter << LCombo.itemText(LIndex);
    EXPECT_EQ(LAfter, LCase.After) << LCase.Text.toStdString();
    EXPECT_EQ(LCombo.currentText(), LCase.Text);
  }
}

TEST(UtilsForms, ControlWidthsFollowTheirTextAboveTheMinimum)
{
  QPushButton LLong(QStringLiteral("A rather long caption for a button"));
  QPushButton LShort(QStringLiteral("&Go"));
  // The null entry is skipped. The long caption sets its own width to its text width plus 12; the
  // short one stays at the minimum of 80.
  SetControlWidths({&LLong, &LShort, nullptr}, 80);
  EXPECT_EQ(LLong.width(), LLong.fontMetrics().horizontalAdvance(LLong.text()) + 12);
  EXPECT_EQ(LShort.width(), 80);
}

TEST(UtilsForms, SpeedButtonMenuDropsDownUnlessF2IsHeld)
{
  QToolButton LButton;
  QMenu LMenu;
  LMenu.addAction(QStringLiteral("Item"));
  LButton.setMenu(&LMenu);
  LButton.resize(60, 24);
  LButton.move(100, 100);
  LButton.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LButton));
  // While F2 is held the menu must stay closed; after release it opens at the button's bottom-left
  // corner in global coordinates.
  QTest::keyPress(&LButton, Qt::Key_F2);
  PopupSpeedButtonMenu(&LButton);
  EXPECT_FALSE(LMenu.isVisible());
  QTest::keyRelease(&LButton, Qt::Key_F2);
  PopupSpeedButtonMenu(&LButton);
  ASSERT_TRUE(LMenu.isVisible());
  EXPECT_EQ(LMenu.pos(), LButton.mapToGlobal(QPoint(0, LButton.height())));
  // Hidden so the open menu does not outlive the test.
  LMenu.hide();
}

} // namespace
