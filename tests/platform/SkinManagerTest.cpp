// The skin layer as the program sees it: the application's style, palette,
// style sheet, font and tip delay follow the skin manager.

#include "Color.h"
#include "Skin.h"
#include "SkinColorize.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QProxyStyle>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

namespace SkinManagerTest
{
namespace
{

// Writes one fixture file. An ASSERT inside a void helper only returns from this helper, so on
// failure the calling test goes on without the file.
void WriteFile(const QString& APath, const QByteArray& AText)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(AText);
}

// The application-wide highlight of the Active group, the colour every colourisation and restore
// check compares.
QColor Highlight()
{
  return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

// Distance between two hues around the 360-degree circle, taking the shorter way. For 350 and 10:
// |340| % 360 = 340, then min(340, 20) = 20. For 10 and 370 it gives 0, so a sum above 360 still
// compares correctly.
int HueDistance(int A, int B)
{
  const int LDistance = std::abs(A - B) % 360;
  return std::min(LDistance, 360 - LDistance);
}

TEST(SkinLayer, ActiveDrawsTheSkinAndInactiveGivesThePlatformsLookBack)
{
  // The platform's palette and font are taken before any manager exists, so that deactivating can
  // be checked against them.
  const QPalette LPlatform = QApplication::palette();
  const QString LPlatformFont = QApplication::font().family();
  TSkinManager LManager;
  // Inside the BeginUpdate/EndUpdate bracket, the name and the active flag are applied together at
  // EndUpdate.
  LManager.BeginUpdate();
  // A stored name that no skin folder provides; the manager still takes it as the dark skin.
  LManager.SetSkinName(QStringLiteral("Windows 11 dark"));
  LManager.SetActive(true);
  LManager.EndUpdate();
  EXPECT_TRUE(LManager.IsDarkSkin(LManager.SkinName())) << "a stored dark name takes the dark skin";
  // While a skin is active, the application style is a QProxyStyle.
  EXPECT_NE(dynamic_cast<QProxyStyle*>(QApplication::style()), nullptr);
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
  // Text stays readable on the dark skin, and so does a chosen row.
  const QPalette LDark = QApplication::palette();
  // Contrast margins in HSL lightness, which runs from 0 to 255: text and base must be more than
  // 120 apart, and highlighted text and highlight more than 80 apart.
  EXPECT_GT(LDark.color(QPalette::Text).lightness() - LDark.color(QPalette::Base).lightness(), 120);
  EXPECT_GT(LDark.color(QPalette::HighlightedText).lightness() - LDark.color(QPalette::Highlight).lightness(), 80);
  EXPECT_EQ(LManager.GlobalColor(), QColorToColor(Highlight())) << "the global colour is the skin's highlight";

  // Outside an update bracket a setter takes effect at once, as the palette read right after it
  // shows.
  LManager.SetSkinName(TSkinManager::LightSkinName());
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);
  const QPalette LLight = QApplication::palette();
  EXPECT_GT(LLight.color(QPalette::Base).lightness() - LLight.color(QPalette::Text).lightness(), 120);

  // Deactivating gives back the platform's window colour, highlight and font, and leaves no style
  // sheet.
  LManager.SetActive(false);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), LPlatform.color(QPalette::Window));
  EXPECT_EQ(Highlight(), LPlatform.color(QPalette::Active, QPalette::Highlight));
  EXPECT_TRUE(qApp->styleSheet().isEmpty());
  EXPECT_EQ(QApplication::font().family(), LPlatformFont);
}

TEST(SkinLayer, TheColourisationTurnsTheWholePaletteAtOnce)
{
  TSkinManager LManager;
  LManager.BeginUpdate();
  LManager.SetSkinName(TSkinManager::DarkSkinName());
  LManager.SetActive(true);
  LManager.EndUpdate();
  // The highlight of the plain dark skin, from which every case is colourised.
  const QColor LBefore = Highlight();
  const struct
  {
    int Hue, Saturation, Brightness;
  } LCases[] = {{120, 0, 0}, {240, 0, 0}, {180, -100, 0}, {0, 0, 40}, {0, 0, -100}};
  for (const auto& LCase : LCases)
  {
    // The three settings land as one change. The check inside the bracket shows the palette is
    // untouched until EndUpdate.
    LManager.BeginUpdate();
    LManager.SetHueOffset(LCase.Hue);
    LManager.SetSaturation(LCase.Saturation);
    LManager.SetBrightness(LCase.Brightness);
    EXPECT_EQ(Highlight(), LBefore) << "nothing changes inside the update bracket";
    LManager.EndUpdate();
    // The palette must equal ColorizeColor applied to the original highlight, so the skin and the
    // free function use one formula.
    EXPECT_EQ(Highlight(), ColorizeColor(LBefore, LCase.Hue, LCase.Saturation, LCase.Brightness))
        << LCase.Hue << "/" << LCase.Saturation << "/" << LCase.Brightness;
    // Reset to neutral between rows, so each case starts from the plain skin rather than adding to
    // the previous one.
    LManager.SetHueOffset(0);
    LManager.SetSaturation(0);
    LManager.SetBrightness(0);
  }
  LManager.SetHueOffset(120);
  // Cross-check against Qt's own HSV hue; the tolerance of 2 degrees allows for rounding in the
  // conversion.
  EXPECT_LE(HueDistance(Highlight().hsvHue(), LBefore.hsvHue() + 120), 2);
  // Out of range values are held at their ends.
  LManager.SetHueOffset(999);
  LManager.SetSaturation(-400);
  EXPECT_EQ(LManager.HueOffset(), 360);
  EXPECT_EQ(LManager.Saturation(), -100);
}

TEST(SkinLayer, AStateTakenIsGivenBackExactly)
{
  TSkinManager LManager;
  LManager.BeginUpdate();
  LManager.SetSkinName(TSkinManager::DarkSkinName());
  LManager.SetHueOffset(30);
  LManager.SetArrowStyle(TacArrowsStyle::arsLines2);
  LManager.SetFonts({TacFontMode::fmCustom, QStringLiteral("DejaVu Serif")});
  LManager.SetHints({true, QStringLiteral("Dark"), 3000, 700});
  LManager.SetActive(true);
  LManager.EndUpdate();
  // TSkinState carries the whole configuration and is compared with operator==.
  const TSkinState LBefore = LManager.State();
  const QColor LHighlight = Highlight();
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Serif"));

  // Each setter changes a different field, so the ASSERT below confirms the state really differs
  // before it is restored.
  LManager.SetActive(false);
  LManager.SetHueOffset(200);
  LManager.SetArrowStyle(TacArrowsStyle::arsSolid1);
  LManager.SetFonts({TacFontMode::fmDefault, QString()});
  LManager.SetHints({});
  LManager.SetEffects({true, true, true});
  ASSERT_FALSE(LManager.State() == LBefore);

  // SetState brings back every field, the active flag included, so the highlight, the font and the
  // tip delay come back with it.
  LManager.SetState(LBefore);
  EXPECT_TRUE(LManager.State() == LBefore);
  EXPECT_EQ(Highlight(), LHighlight);
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Serif"));
  // The 700 comes from the hints set above, which the tooltip wake-up delay follows.
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 700);
}

TEST(SkinLayer, TheTipDelayIsTheHintsShowPauseWithAndWithoutASkin)
{
  TSkinManager LManager;
  // Both with and without a skin, the style's tooltip wake-up delay follows ShowPause, down to 1
  // ms.
  for (const bool LActive : {true, false})
  {
    LManager.SetActive(LActive);
    for (const int LPause : {1200, 500, 1})
    {
      // A fresh TacHints each round, so only ShowPause differs from the defaults.
      TacHints LHints;
      LHints.ShowPause = LPause;
      LManager.SetHints(LHints);
      EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), LPause) << LActive;
    }
  }
}

TEST(SkinLayer, SkinFilesAreReadAsDataAndNamesStayInsideTheirFolder)
{
  QTemporaryDir LFolder;
  ASSERT_TRUE(LFolder.isValid());
  // The palette file mixes a dark marker, colours per role, a font, a role of the Disabled group,
  // a line without '=' and an unknown role; only the known entries are checked.
  WriteFile(LFolder.filePath("Sea.palette"), "Base=dark\nWindow=#102030\nHighlight=#ff0000\nFont=DejaVu Sans Mono\n"
                                             "Disabled.Text=#404040\nbroken line\nNoSuchRole=#ffffff\n");
  // Sea has both a palette and a style sheet. Plain has only a style sheet, which is still enough
  // to list it as a skin.
  WriteFile(LFolder.filePath("Sea.qss"), "QToolTip { border: 1px solid #ff0000; }");
  WriteFile(LFolder.filePath("Plain.qss"), "QLabel { color: rgb(255, 0, 0); }");
  TSkinManager LManager;
  LManager.SetSkinsFolders({LFolder.path()});
  // The two built-in skins come first, then the folder's skins in name order.
  EXPECT_EQ(LManager.SkinNames(), (QStringList{TSkinManager::LightSkinName(), TSkinManager::DarkSkinName(),
                                               QStringLiteral("Plain"), QStringLiteral("Sea")}));
  // The "Base=dark" line makes Sea dark. Plain has no palette, so it is not dark.
  EXPECT_TRUE(LManager.IsDarkSkin(QStringLiteral("Sea")));
  EXPECT_FALSE(LManager.IsDarkSkin(QStringLiteral("Plain")));
  EXPECT_EQ(LManager.SkinFontFamily(QStringLiteral("Sea")), QStringLiteral("DejaVu Sans Mono"));
  const QPalette LSea = LManager.SkinPalette(QStringLiteral("Sea"));
  EXPECT_EQ(LSea.color(QPalette::Window), QColor(0x10, 0x20, 0x30));
  // A "Group.Role" key sets the colour of that group only.
  EXPECT_EQ(LSea.color(QPalette::Disabled, QPalette::Text), QColor(0x40, 0x40, 0x40));

  LManager.BeginUpdate();
  LManager.SetSkinName(QStringLiteral("Sea"));
  // A hue offset of 120 turns Sea's highlight #ff0000 into #00ff00. The two checks below show that
  // the same turn reaches colours written in the style sheet.
  LManager.SetHueOffset(120);
  // fmFromSkin takes the family named by the skin's Font line.
  LManager.SetFonts({TacFontMode::fmFromSkin, QString()});
  LManager.SetActive(true);
  LManager.EndUpdate();
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QToolTip { border: 1px solid #00ff00; }"));
  EXPECT_EQ(Highlight(), QColor(0, 255, 0));
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Sans Mono"));

  // A name that would leave the folder reads nothing.
  WriteFile(LFolder.filePath("outside.qss"), "QWidget { color: red; }");
  // The skins folder becomes an empty subfolder, so outside.qss lies one level above it.
  QDir(LFolder.path()).mkdir(QStringLiteral("inner"));
  LManager.SetSkinsFolders({LFolder.filePath("inner")});
  // A parent step, an absolute path, a bare ".." and an empty name each give an empty style sheet.
  for (const char* LName : {"../outside", "/etc/passwd", "..", ""})
    EXPECT_TRUE(LManager.SkinStyleSheet(QString::fromLatin1(LName)).isEmpty()) << LName;
  // Deactivates, so the application leaves this test without the skin.
  LManager.SetActive(false);
}

TEST(SkinLayer, TheArrowStylesDrawDifferentArrows)
{
  // Draws one down arrow in black on a white 64 × 64 image with the given arrow style.
  const auto LDraw = [](TacArrowsStyle AStyle)
  {
    QImage LImage(64, 64, QImage::Format_ARGB32);
    LImage.fill(Qt::white);
    QPainter LPainter(&LImage);
    DrawSkinArrow(&LPainter, LImage.rect(), Qt::DownArrow, AStyle, Qt::black);
    return LImage;
  };
  const QImage LSolid1 = LDraw(TacArrowsStyle::arsSolid1), LSolid2 = LDraw(TacArrowsStyle::arsSolid2);
  const QImage LLines1 = LDraw(TacArrowsStyle::arsLines1), LLines2 = LDraw(TacArrowsStyle::arsLines2);
  // Counts pixels darker than mid grey (qGray below 128), a measure of how much of the image the
  // arrow covers.
  const auto LInk = [](const QImage& AImage)
  {
    int LCount = 0;
    for (int LY = 0; LY < AImage.height(); ++LY)
      for (int LX = 0; LX < AImage.width(); ++LX)
        LCount += qGray(AImage.pixel(LX, LY)) < 128 ? 1 : 0;
    return LCount;
  };
  EXPECT_GT(LInk(LSolid1), 0);
  // Size 2 covers more pixels than size 1, and a solid arrow covers more than a line arrow of the
  // same size.
  EXPECT_GT(LInk(LSolid2), LInk(LSolid1)) << "size 2 is the larger";
  EXPECT_GT(LInk(LSolid1), LInk(LLines1)) << "a solid arrow is filled";
  EXPECT_NE(LLines1, LLines2);
}

// A scroll bar whose painting option the tests can read.
class TOpenScrollBar : public QScrollBar
{
public:
  using QScrollBar::QScrollBar;
  // Makes the protected initStyleOption reachable, so the tests can ask the style for part
  // rectangles exactly as the scroll bar itself would.
  QStyleOptionSlider Option() const
  {
    QStyleOptionSlider LOption;
    initStyleOption(&LOption);
    return LOption;
  }
  // The rectangle of one part (arrow button, groove or handle) under the application's current
  // style.
  QRect Part(QStyle::SubControl APart) const
  {
    const QStyleOptionSlider LOption = Option();
    return style()->subControlRect(QStyle::CC_ScrollBar, &LOption, APart, this);
  }
};

// The skin as the program runs it, given back at the end of each test.
class SkinLayerLook : public ::testing::Test
{
protected:
  // The default manager is shared by the whole program, so its state is saved here and given back
  // in TearDown. Each test starts from the active light skin.
  void SetUp() override
  {
    FSaved = DefaultSkinManager().State();
    TSkinState LState;
    LState.Active = true;
    LState.SkinName = TSkinManager::LightSkinName();
    DefaultSkinManager().SetState(LState);
  }
  void TearDown() override { DefaultSkinManager().SetState(FSaved); }
  TSkinManager& Manager() { return DefaultSkinManager(); }

private:
  TSkinState FSaved;
};

// Pending events are processed first, so style and palette changes have repainted before the
// widget is grabbed.
QImage Grab(QWidget& AWidget)
{
  QCoreApplication::processEvents();
  return AWidget.grab().toImage();
}

TEST_F(SkinLayerLook, TheScrollBarsArrowButtonsAreHiddenSizedOrTheStylesOwn)
{
  TOpenScrollBar LBar(Qt::Horizontal);
  LBar.setRange(0, 100);
  LBar.setPageStep(20);
  LBar.setValue(50);
  LBar.resize(200, 16);
  LBar.show();
  // Fusion gives the reference width for the style's own arrow buttons.
  std::unique_ptr<QStyle> LFusion(QStyleFactory::create(QStringLiteral("Fusion")));
  const QStyleOptionSlider LOption = LBar.Option();
  const QRect LOwn = LFusion->subControlRect(QStyle::CC_ScrollBar, &LOption, QStyle::SC_ScrollBarSubLine, &LBar);
  ASSERT_GT(LOwn.width(), 0);
  const struct
  {
    int32_t Size;
    int Expected;
  } LCases[] = {{-1, LOwn.width()}, {0, 0}, {24, 24}, {36, 36}};
  for (const auto& LCase : LCases)
  {
    Manager().SetScrollArrowSize(LCase.Size);
    const QRect LSub = LBar.Part(QStyle::SC_ScrollBarSubLine), LAdd = LBar.Part(QStyle::SC_ScrollBarAddLine);
    EXPECT_EQ(LSub.width(), LCase.Expected) << LCase.Size;
    EXPECT_EQ(LAdd.width(), LCase.Expected) << LCase.Size;
    const QRect LGroove = LBar.Part(QStyle::SC_ScrollBarGroove);
    // The groove spans the rest of the bar: 200 − 2 × 24 = 152 for size 24.
    EXPECT_EQ(LGroove.width(), 200 - 2 * LCase.Expected) << LCase.Size;
    // The handle stays inside the groove, in proportion to the page.
    const QRect LHandle = LBar.Part(QStyle::SC_ScrollBarSlider);
    EXPECT_TRUE(LGroove.contains(LHandle)) << LCase.Size;
  }
  // A click at the very left: a line back with arrow buttons, a page back
  // without them.
  Manager().SetScrollArrowSize(24);
  // x = 4 lies inside the 24-pixel back button, so the value steps back one line, 50 → 49. With no
  // buttons, the same point is groove left of the handle, so it pages back by the page step, 50 →
  // 30.
  QTest::mouseClick(&LBar, Qt::LeftButton, {}, QPoint(4, 8));
  EXPECT_EQ(LBar.value(), 49);
  Manager().SetScrollArrowSize(0);
  LBar.setValue(50);
  QTest::mouseClick(&LBar, Qt::LeftButton, {}, QPoint(4, 8));
  EXPECT_EQ(LBar.value(), 30);
  // Without the skin the platform's style has its own buttons.
  Manager().SetActive(false);
  EXPECT_GT(LBar.Part(QStyle::SC_ScrollBarSubLine).width(), 0);
}

TEST_F(SkinLayerLook, TheSkinsArrowStyleReachesScrollBarAndComboBoxArrows)
{
  QComboBox LBox;
  LBox.addItem(QStringLiteral("one"));
  LBox.resize(160, 28);
  TOpenScrollBar LBar(Qt::Vertical);
  LBar.setRange(0, 100);
  LBar.resize(18, 200);
  // The arrow buttons are 18 px, matching the bar's width, so the top button fills the cropped
  // square.
  Manager().SetScrollArrowSize(18);
  LBox.show();
  LBar.show();
  // Crops the rightmost 30 pixels of the combo box and the top 18 × 18 square of the scroll bar,
  // where each draws its arrow.
  const auto LShots = [&] {
    return std::pair{Grab(LBox).copy(LBox.width() - 30, 0, 30, LBox.height()), Grab(LBar).copy(0, 0, 18, 18)};
  };
  Manager().SetArrowStyle(TacArrowsStyle::arsDefault);
  const auto LDefault = LShots();
  Manager().SetArrowStyle(TacArrowsStyle::arsLines2);
  const auto LLines = LShots();
  Manager().SetArrowStyle(TacArrowsStyle::arsSolid2);
  const auto LSolid = LShots();
  // The line arrows differ from both the default and the solid style, in the combo box and in the
  // scroll bar.
  EXPECT_NE(LLines.first, LDefault.first) << "the combo box's arrow";
  EXPECT_NE(LLines.first, LSolid.first);
  EXPECT_NE(LLines.second, LDefault.second) << "the scroll bar's arrow";
  EXPECT_NE(LLines.second, LSolid.second);
}

TEST_F(SkinLayerLook, FocusedButtonsShowTheirFocusOnlyWhenAsked)
{
  QPushButton LPush(QStringLiteral("Push"));
  QCheckBox LCheck(QStringLiteral("Check"));
  for (QWidget* LWidget : std::initializer_list<QWidget*>{&LPush, &LCheck})
  {
    LWidget->resize(120, 30);
    // Draws from a hand-built option: the focus flag is cleared, then set only when asked,
    // together with the keyboard-focus-change flag. The picture thus depends on the flag alone,
    // not on which widget really has focus.
    const auto LDraw = [LWidget](bool AFocused)
    {
      QStyleOptionButton LOption;
      LOption.initFrom(LWidget);
      LOption.text = static_cast<QAbstractButton*>(LWidget)->text();
      LOption.state &= ~QStyle::State_HasFocus;
      if (AFocused)
        LOption.state |= QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange;
      QImage LImage(LWidget->size(), QImage::Format_ARGB32);
      LImage.fill(Qt::white);
      QPainter LPainter(&LImage);
      LWidget->style()->drawControl(qobject_cast<QPushButton*>(LWidget) ? QStyle::CE_PushButton : QStyle::CE_CheckBox,
                                    &LOption, &LPainter, LWidget);
      return LImage;
    };
    // When the setting is off, focused and unfocused buttons draw alike; when it is on, they
    // differ.
    Manager().SetButtonFocusRect(false);
    EXPECT_EQ(LDraw(true), LDraw(false)) << LWidget->metaObject()->className();
    Manager().SetButtonFocusRect(true);
    EXPECT_NE(LDraw(true), LDraw(false)) << LWidget->metaObject()->className();
  }
}

TEST_F(SkinLayerLook, ButtonsThatEndADialogTakeTheirColoursWhenAsked)
{
  QWidget LDialog;
  auto* LLayout = new QVBoxLayout(&LDialog);
  // Adds a push button with the given object name to the layout.
  const auto LButton = [&](const char* AName)
  {
    auto* LPush = new QPushButton(QStringLiteral("Button"), &LDialog);
    LPush->setObjectName(QString::fromLatin1(AName));
    LLayout->addWidget(LPush);
    return LPush;
  };
  QPushButton* LOK = LButton("ButtonOK");
  QPushButton* LCancel = LButton("ButtonCancel");
  QPushButton* LOther = LButton("ButtonBrowse");
  auto* LBox = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No | QDialogButtonBox::Help, &LDialog);
  LLayout->addWidget(LBox);
  // SkinModalButtonKind gives 1 for an accepting button, 2 for a refusing one and 0 otherwise.
  // Buttons named ButtonOK and ButtonCancel, and the Yes, No and Help buttons of a button box, are
  // each checked.
  EXPECT_EQ(SkinModalButtonKind(LOK), 1);
  EXPECT_EQ(SkinModalButtonKind(LCancel), 2);
  EXPECT_EQ(SkinModalButtonKind(LOther), 0);
  EXPECT_EQ(SkinModalButtonKind(LBox->button(QDialogButtonBox::Yes)), 1);
  EXPECT_EQ(SkinModalButtonKind(LBox->button(QDialogButtonBox::No)), 2);
  EXPECT_EQ(SkinModalButtonKind(LBox->button(QDialogButtonBox::Help)), 0);
  LDialog.show();
  // A point of the face beside the caption.
  const auto LFace = [](QPushButton* APush) { return Grab(*APush).pixelColor(6, APush->height() / 2); };
  // With button colours off, every button shares the plain face.
  Manager().SetButtonColors(false);
  const QColor LPlain = LFace(LOther);
  EXPECT_EQ(LFace(LOK), LPlain);
  EXPECT_EQ(LFace(LCancel), LPlain);
  Manager().SetButtonColors(true);
  // With button colours on, a kind-0 button keeps the plain face, an accepting one turns greener
  // and a refusing one redder.
  EXPECT_EQ(LFace(LOther), LPlain);
  const QColor LAccept = LFace(LOK), LRefuse = LFace(LCancel);
  EXPECT_GT(LAccept.green(), LAccept.red());
  EXPECT_GT(LRefuse.red(), LRefuse.green());
}

TEST_F(SkinLayerLook, CardGroupBoxesHoldTheirTitleInsideTheirFrame)
{
  QWidget LPage;
  auto* LLayout = new QVBoxLayout(&LPage);
  auto* LGroup = new QGroupBox(QStringLiteral("Title"), &LPage);
  auto* LInner = new QVBoxLayout(LGroup);
  auto* LChild = new QLabel(QStringLiteral("inside"), LGroup);
  LInner->addWidget(LChild);
  LLayout->addWidget(LGroup);
  LPage.resize(240, 160);
  Manager().SetCardGroupBoxes(false);
  LPage.show();
  // Asks the current style for one group box part, using an option built from the group box.
  const auto LPart = [LGroup](QStyle::SubControl APart)
  {
    QStyleOptionGroupBox LOption;
    LOption.initFrom(LGroup);
    LOption.text = LGroup->title();
    LOption.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    LOption.textAlignment = LGroup->alignment();
    return LGroup->style()->subControlRect(QStyle::CC_GroupBox, &LOption, APart, LGroup);
  };
  // A point near the group's bottom-right corner, away from the title and the child label.
  const QPoint LFree(LGroup->width() - 10, LGroup->height() - 10);
  const QColor LWindow = LPage.palette().color(QPalette::Window);
  // The label rectangle of the non-card look, kept for comparison.
  const QRect LOwnLabel = LPart(QStyle::SC_GroupBoxLabel);

  Manager().SetCardGroupBoxes(true);
  // Lets the relayout caused by the switch run before anything is measured.
  QCoreApplication::processEvents();
  const QRect LFrame = LPart(QStyle::SC_GroupBoxFrame), LLabel = LPart(QStyle::SC_GroupBoxLabel);
  // A card's frame is the whole group box and holds its title, which sits lower than the plain
  // title did.
  EXPECT_EQ(LFrame, LGroup->rect());
  EXPECT_TRUE(LFrame.contains(LLabel));
  EXPECT_GT(LLabel.top(), LOwnLabel.top()) << "the title moves into the card";
  // The contents were laid out again below the title.
  EXPECT_GT(LChild->geometry().top(), LLabel.bottom());
  const QColor LCard = Grab(*LGroup).pixelColor(LFree);
  EXPECT_NE(LCard, LWindow) << "a card has a face of its own";
  // Turning the skin off brings back the plain label rectangle even though cards are still
  // enabled.
  Manager().SetActive(false);
  EXPECT_EQ(LPart(QStyle::SC_GroupBoxLabel), LOwnLabel) << "without the skin the platform's group box is back";
}

TEST(SkinLayer, APickerOffersTheStoredSkinNameOnceBesideTheSkinsHere)
{
  TSkinManager LManager;
  LManager.SetSkinName(QStringLiteral("Windows 11 dark"));
  // A stored name that no folder provides is added once, at the end of the list.
  EXPECT_EQ(LManager.ChoosableSkinNames(), (QStringList{TSkinManager::LightSkinName(), TSkinManager::DarkSkinName(),
                                                        QStringLiteral("Windows 11 dark")}));
  LManager.SetSkinName(TSkinManager::DarkSkinName());
  // When the stored name is a known skin, nothing is added.
  EXPECT_EQ(LManager.ChoosableSkinNames(), LManager.SkinNames());
}

} // namespace
} // namespace SkinManagerTest
