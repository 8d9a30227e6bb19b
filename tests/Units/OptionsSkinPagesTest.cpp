// The Skin pages of the options dialog: what they change shows at once on
// the whole program, OK keeps it, any other end gives the skin back.

#include "../RaRuraru/FoundationTestSupport.h"
#include "Color.h"
#include "LinkOpener.h"
#include "ModalRunner.h"
#include "MyControl.SpinEdit.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Frame.Options.Skin.h"
#include "Scrivora.Main.Settings.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"
#include "TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QTreeView>
#include <functional>
#include <gtest/gtest.h>

namespace OptionsSkinPagesTest
{
namespace
{

// Checks that the skin pages of the options dialog apply each change to the whole program as soon
// as it is made, that OK keeps it and that Cancel restores the earlier skin. SetUp removes the
// settings file, reads default options and puts DefaultSkinManager into a known active state with
// a hue of 10, solid arrows and a custom font. It also shows FMain, which Run passes to
// OptionsForm as the dialog's parent, so changes to its opacity can be seen. The helpers work in
// order: Run shows the dialog, OpenPage clicks a page's tree node, Control finds a named control
// on that page, and Slide moves a slider the way a key press does.
constexpr int CSkinPage = 57;
// Like CSkinPage, each is a page index that OpenPage matches against the tree's Qt::UserRole + 1
// data and that Control passes to Frame.
constexpr int CEffectsPage = 59;
constexpr int CFontPage = 60;
constexpr int CHintsPage = 61;
constexpr int CPageControlsPage = 63;
constexpr int CStylesPage = 65;

class OptionsSkinPages : public ::testing::Test
{
protected:
  void SetUp() override
  {
    AppParams = TAppParams();
    ReadAppParams({});
    // Removing the settings file before ReadIniFile gives every option its default, and the skin's
    // hints are then taken from those options.
    QFile::remove(GetAppFilename(TAppFileType::aftIni));
    OptionsContainer().ReadIniFile();
    // The skin as the main window starts it.
    TSkinManager& LManager = DefaultSkinManager();
    TSkinState LState;
    LState.Active = true;
    LState.SkinName = QStringLiteral("Windows 11 dark");
    LState.HueOffset = 10;
    LState.ArrowStyle = TacArrowsStyle::arsSolid1;
    LState.Fonts = {TacFontMode::fmCustom, QStringLiteral("DejaVu Serif")};
    LState.Hints = HintsOfOptions(OptionsContainer());
    LManager.SetState(LState);
    // FMain stays shown for the whole test so it has a window opacity that the transparency slider
    // can change.
    FMain.resize(400, 300);
    FMain.show();
  }
  void TearDown() override
  {
    SetModalRunner({});
    // A default TSkinState carrying only the option hints puts the shared skin manager back, so
    // later tests do not inherit this fixture's skin.
    TSkinState LState;
    LState.Hints = HintsOfOptions(OptionsContainer());
    DefaultSkinManager().SetState(LState);
    AppParams = FSavedParams;
    OptionsContainer().NoIni();
  }

  // Same runner pattern as elsewhere: the work runs while the dialog is shown, and a dialog still
  // open afterwards counts as Rejected.
  bool Run(const std::function<void(TOptionsForm&)>& AWork)
  {
    SetModalRunner(
        [&AWork](QDialog* ADialog) -> int
        {
          ADialog->show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(ADialog));
          AWork(*qobject_cast<TOptionsForm*>(ADialog));
          return ADialog->isVisible() ? QDialog::Rejected : ADialog->result();
        });
    const bool LResult = OptionsForm(&FMain)->Execute(nullptr, nullptr);
    SetModalRunner({});
    return LResult;
  }
  static void OpenPage(TOptionsForm& AForm, int APage)
  {
    QTreeView* LTree = AForm.VirtualDrawTreeOptions;
    // Searches the whole tree from its first row for one node whose Qt::UserRole + 1 data equals
    // the page index.
    const QModelIndexList LFound = LTree->model()->match(LTree->model()->index(0, 0), Qt::UserRole + 1, APage, 1,
                                                         Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_FALSE(LFound.isEmpty()) << APage;
    // Collapsed parents are expanded and the row is scrolled to, so visualRect gives a point that
    // can be clicked.
    for (QModelIndex LParent = LFound.first().parent(); LParent.isValid(); LParent = LParent.parent())
      LTree->expand(LParent);
    LTree->scrollTo(LFound.first());
    QTest::mouseClick(LTree->viewport(), Qt::LeftButton, {}, LTree->visualRect(LFound.first()).center());
    ASSERT_EQ(AForm.FrameIndex(), APage);
  }
  template <typename T> static T* Control(TOptionsForm& AForm, int APage, const char* AName)
  {
    // Records a failure naming the control and returns null when Frame gives no page or the page
    // has no child of that name and type.
    TMyOptionsBaseFrame* LPage = AForm.Frame(APage);
    T* LControl = LPage ? LPage->findChild<T*>(QLatin1String(AName)) : nullptr;
    EXPECT_NE(LControl, nullptr) << AName;
    return LControl;
  }
  // Moved by keys, as a person does, and let go.
  static void Slide(QSlider* ASlider, int AValue)
  {
    // Setting the value alone only updates the label, as the hue test checks; the key release
    // afterwards is what makes the page apply the value.
    ASlider->setFocus();
    QTest::keyClick(ASlider, Qt::Key_Home);
    ASlider->setValue(AValue);
    QTest::keyRelease(ASlider, Qt::Key_Right);
  }
  // The active highlight colour is what the hue offset turns, so the tests use it to see a palette
  // change.
  static QColor Highlight() { return QApplication::palette().color(QPalette::Active, QPalette::Highlight); }

  // Before the first skin of this run.
  QPalette FPlatformPalette = QApplication::palette();
  TTempHome FHome;
  TAppParams FSavedParams = AppParams;
  QWidget FMain;
};

TEST_F(OptionsSkinPages, UncheckingActiveDisablesThePageAndCancelGivesTheWholeSkinBack)
{
  // The whole state, the highlight and the platform palette are recorded before the dialog opens
  // so Cancel can be checked against them.
  const TSkinState LBefore = DefaultSkinManager().State();
  const QColor LHighlight = Highlight();
  const QPalette LPlatform = FPlatformPalette;
  Run(
      [&](TOptionsForm& AForm)
      {
        OpenPage(AForm, CSkinPage);
        TMyOptionsBaseFrame* LPage = AForm.Frame(CSkinPage);
        auto* LActive = Control<QAbstractButton>(AForm, CSkinPage, "CheckBoxActive");
        ASSERT_TRUE(LActive->isChecked());
        QTest::mouseClick(LActive, Qt::LeftButton);
        EXPECT_FALSE(DefaultSkinManager().Active());
        EXPECT_TRUE(qApp->styleSheet().isEmpty());
        EXPECT_EQ(QApplication::palette().color(QPalette::Window), LPlatform.color(QPalette::Window));
        int LDisabled = 0;
        // Every direct child widget other than the Active box must be disabled; counting at least
        // 5 keeps the loop from passing on a page with nothing in it.
        for (QObject* LChild : LPage->children())
          if (auto* LWidget = qobject_cast<QWidget*>(LChild); LWidget && LWidget != LActive)
          {
            EXPECT_FALSE(LWidget->isEnabled()) << LWidget->objectName().toStdString();
            ++LDisabled;
          }
        EXPECT_GE(LDisabled, 5);
        // The other pages change the font and the arrows at once.
        OpenPage(AForm, CFontPage);
        QTest::mouseClick(Control<QAbstractButton>(AForm, CFontPage, "RadioButtonFontDefault"), Qt::LeftButton);
        EXPECT_EQ(DefaultSkinManager().Fonts().MainMode, TacFontMode::fmDefault);
        EXPECT_NE(QApplication::font().family(), QStringLiteral("DejaVu Serif"));
        OpenPage(AForm, CStylesPage);
        auto* LArrows = Control<QComboBox>(AForm, CStylesPage, "ComboBoxArrowStyle");
        LArrows->setFocus();
        // Home selects index 0, which the arrow mapping test shows is Default.
        QTest::keyClick(LArrows, Qt::Key_Home);
        EXPECT_EQ(DefaultSkinManager().ArrowStyle(), TacArrowsStyle::arsDefault);
        OpenPage(AForm, CEffectsPage);
        QTest::mouseClick(Control<QAbstractButton>(AForm, CEffectsPage, "CheckBoxBlendOnMove"), Qt::LeftButton);
        EXPECT_TRUE(DefaultSkinManager().BlendOnMoving());
        QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton);
      });
  // After Cancel the font, the arrows, blending and the active flag all return with the state
  // recorded before.
  EXPECT_TRUE(DefaultSkinManager().State() == LBefore);
  EXPECT_TRUE(DefaultSkinManager().Active());
  EXPECT_EQ(Highlight(), LHighlight);
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(DefaultSkinManager().ArrowStyle(), TacArrowsStyle::arsSolid1);
}

TEST_F(OptionsSkinPages, HueIsAppliedOnReleaseAndTransparencyIsKeptByOk)
{
  const QColor LBefore = Highlight();
  const bool LAccepted = Run(
      [&](TOptionsForm& AForm)
      {
        OpenPage(AForm, CSkinPage);
        auto* LHue = Control<QSlider>(AForm, CSkinPage, "TrackBarHueOffset");
        EXPECT_EQ(LHue->value(), 10);
        // setValue updates the value label at once while the hue in effect stays 10 until a
        // release.
        LHue->setValue(130);
        EXPECT_EQ(DefaultSkinManager().HueOffset(), 10) << "only a release applies";
        EXPECT_EQ(Control<QLabel>(AForm, CSkinPage, "LabelHueOffsetValue")->text(), QStringLiteral("130"));
        Slide(LHue, 130);
        EXPECT_EQ(DefaultSkinManager().HueOffset(), 130);
        // Adding 360 before the second modulo keeps the turn in 0 to 359: a hue going from 350 to
        // 110 gives -240, then 120. The expected 120 is 130 minus the starting 10.
        const int LTurn = ((Highlight().hsvHue() - LBefore.hsvHue()) % 360 + 360) % 360;
        EXPECT_NEAR(LTurn, 120, 2);
        auto* LTransparency = Control<QSlider>(AForm, CSkinPage, "TrackBarTransparency");
        // 255 means fully opaque; 254 gives an opacity near 0.996 on both the main window and the
        // dialog, within 0.002 for rounding.
        Slide(LTransparency, 255);
        EXPECT_DOUBLE_EQ(FMain.windowOpacity(), 1.0);
        Slide(LTransparency, 254);
        EXPECT_NEAR(FMain.windowOpacity(), 254 / 255.0, 0.002);
        EXPECT_NEAR(AForm.windowOpacity(), 254 / 255.0, 0.002);
        QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
      });
  EXPECT_TRUE(LAccepted);
  // OK stores the slider value of 254 as AlphaBlendValue.
  EXPECT_EQ(OptionsContainer().AlphaBlendValue(), 254);
  EXPECT_EQ(DefaultSkinManager().HueOffset(), 130) << "OK keeps what was shown";
  EXPECT_NEAR(FMain.windowOpacity(), 254 / 255.0, 0.002);
}

TEST_F(OptionsSkinPages, TheHintsPageRulesTheTipsOnlyWhileItExists)
{
  bool LShownByMain = false;
  // Stands for the main window's handler: it records that it ran and refuses to show the tip.
  DefaultSkinManager().OnShowHint = [&](QObject*, QString&, bool& ACanShow, QWidget*)
  {
    LShownByMain = true;
    ACanShow = false;
  };
  const auto LDelay = [] { return QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay); };
  ASSERT_EQ(LDelay(), 500);
  Run(
      [&](TOptionsForm& AForm)
      {
        OpenPage(AForm, CHintsPage);
        auto* LStyle = Control<QComboBox>(AForm, CHintsPage, "ComboBoxHintStyle");
        // None is always the first entry and the one in use here; the templates after it must be
        // in case-insensitive order.
        EXPECT_EQ(LStyle->currentText(), QStringLiteral("None"));
        EXPECT_EQ(LStyle->itemText(0), QStringLiteral("None"));
        QStringList LTemplates;
        for (int LIndex = 1; LIndex < LStyle->count(); ++LIndex)
          LTemplates.append(LStyle->itemText(LIndex));
        QStringList LSorted = LTemplates;
        LSorted.sort(Qt::CaseInsensitive);
        EXPECT_EQ(LTemplates, LSorted);
        auto* LShow = Control<TMySpinEdit>(AForm, CHintsPage, "SpinEditShowInterval");
        LShow->setFocus();
        // Ctrl+A selects the spin edit's text so the typed 1200 replaces it, and the tooltip
        // wake-up delay follows while typing.
        QTest::keyClick(LShow, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(LShow, QStringLiteral("1200"));
        EXPECT_EQ(LDelay(), 1200);
        // The example shows with the page's handler, not the main window's.
        QTest::mouseClick(Control<QToolButton>(AForm, CHintsPage, "SpeedButtonHintExample"), Qt::LeftButton);
        EXPECT_FALSE(LShownByMain);
        EXPECT_TRUE(QToolTip::isVisible());
        QToolTip::hideText();
        QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton);
      });
  EXPECT_EQ(LDelay(), 500) << "after the dialog the stored value rules";
  QWidget LButton;
  LButton.setToolTip(QStringLiteral("tip"));
  // ShowHint now goes through OnShowHint again, so the recording handler runs.
  DefaultSkinManager().ShowHint(&LButton, QPoint(5, 5));
  EXPECT_TRUE(LShownByMain) << "the main window's handler is back";
  // The handler captures a local, so it is removed before the test ends.
  DefaultSkinManager().OnShowHint = nullptr;
}

TEST_F(OptionsSkinPages, TheArrowListMapsItsIndexesAndDefaultStandsForTheRest)
{
  const struct
  {
    TacArrowsStyle Style;
    int Index;
  } LCases[] = {{TacArrowsStyle::arsSolid1, 3}, {TacArrowsStyle::arsLines1, 1}, {TacArrowsStyle::arsSolid2, 4},
                {TacArrowsStyle::arsLines2, 2}, {TacArrowsStyle::arsSolid3, 0}, {TacArrowsStyle::arsDefault, 0}};
  for (const auto& LCase : LCases)
  {
    DefaultSkinManager().SetArrowStyle(LCase.Style);
    Run(
        [&](TOptionsForm& AForm)
        {
          OpenPage(AForm, CStylesPage);
          auto* LArrows = Control<QComboBox>(AForm, CStylesPage, "ComboBoxArrowStyle");
          EXPECT_EQ(LArrows->currentIndex(), LCase.Index) << int(LCase.Style);
          if (LCase.Index == 0)
          {
            EXPECT_EQ(LArrows->currentText(), QStringLiteral("Default"));
          }
          EXPECT_EQ(LArrows->count(), 5);
          QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
        });
    // OK with the list untouched keeps Solid3 as it was instead of turning it into Default.
    EXPECT_EQ(DefaultSkinManager().ArrowStyle(), LCase.Style) << "an untouched list changes nothing";
  }
}

TEST_F(OptionsSkinPages, EachPageControlBoxStandsForTwoOptions)
{
  const struct
  {
    bool Highlight, Simple;
    int Index;
  } LCases[] = {{true, false, 1}, {true, true, 1}, {false, true, 2}, {false, false, 0}};
  for (const auto& LCase : LCases)
  {
    OptionsContainer().SetHighlightActiveTabOutput(LCase.Highlight);
    OptionsContainer().SetSimplePageControlOutput(LCase.Simple);
    Run(
        [&](TOptionsForm& AForm)
        {
          OpenPage(AForm, CPageControlsPage);
          EXPECT_EQ(Control<QComboBox>(AForm, CPageControlsPage, "ComboBoxOutput")->currentIndex(), LCase.Index);
          // The background colour box stays disabled because the active skin supplies the colours.
          EXPECT_FALSE(Control<QWidget>(AForm, CPageControlsPage, "ColorComboBoxBackground")->isEnabled())
              << "the skin's colours are in use";
          auto* LDirectory = Control<QComboBox>(AForm, CPageControlsPage, "ComboBoxDirectory");
          LDirectory->setFocus();
          // End picks the directory list's last entry, which stores highlight off and simple on.
          QTest::keyClick(LDirectory, Qt::Key_End);
          QTest::mouseClick(AForm.ButtonOK, Qt::LeftButton);
        });
    EXPECT_EQ(OptionsContainer().HighlightActiveTabOutput(), LCase.Index == 1);
    EXPECT_EQ(OptionsContainer().SimplePageControlOutput(), LCase.Index == 2);
    EXPECT_FALSE(OptionsContainer().HighlightActiveTabDirectory());
    EXPECT_TRUE(OptionsContainer().SimplePageControlDirectory());
  }
}

TEST_F(OptionsSkinPages, DownloadAllSkinsOpensOnlyAWebAddressFromTheSettings)
{
  const struct
  {
    const char* Address;
    bool Web;
  } LCases[] = {{"https://skins.example.org/all.zip", true},
                {"http://skins.example.org/", true},
                {"file:///etc/passwd", false},
                {"smb://server/share", false},
                {"javascript:alert(1)", false},
                {"", false},
                {"https://", false}};
  for (const auto& LCase : LCases)
    EXPECT_EQ(IsSkinsDownloadAddress(QString::fromLatin1(LCase.Address)), LCase.Web) << LCase.Address;

  QStringList LOpened;
  // The link opener is replaced so a click records the address instead of opening it; the previous
  // opener is put back after the loop.
  const TLinkOpener LPrevious = SetLinkOpener(
      [&LOpened](const QUrl& AUrl)
      {
        LOpened.append(AUrl.toString());
        return true;
      });
  for (const QString& LAddress : {QString(), QStringLiteral("https://skins.example.org/all.zip")})
  {
    {
      TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
      LIni.WriteString(QStringLiteral("Options"), QStringLiteral("SkinsDownloadAddress"), LAddress);
      LIni.UpdateFile();
    }
    Run(
        [&](TOptionsForm& AForm)
        {
          OpenPage(AForm, CSkinPage);
          auto* LButton = Control<QAbstractButton>(AForm, CSkinPage, "ButtonDownloadAllSkins");
          // With no address the button is disabled, so its click opens nothing; only the web
          // address reaches the opener.
          EXPECT_EQ(LButton->isEnabled(), !LAddress.isEmpty());
          QTest::mouseClick(LButton, Qt::LeftButton);
          QTest::mouseClick(AForm.ButtonCancel, Qt::LeftButton);
        });
  }
  SetLinkOpener(LPrevious);
  EXPECT_EQ(LOpened, QStringList{QStringLiteral("https://skins.example.org/all.zip")});
}

} // namespace
} // namespace OptionsSkinPagesTest
