// The skin layer as the program sees it: the application's style, palette,
// style sheet, font and tip delay follow the skin manager.

#include "Color.h"
#include "Skin.h"
#include "SkinColorize.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProxyStyle>
#include <QStyle>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace SkinManagerTest
{
namespace
{

void WriteFile(const QString& APath, const QByteArray& AText)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(AText);
}

QColor Highlight()
{
  return QApplication::palette().color(QPalette::Active, QPalette::Highlight);
}

int HueDistance(int A, int B)
{
  const int LDistance = std::abs(A - B) % 360;
  return std::min(LDistance, 360 - LDistance);
}

TEST(SkinLayer, ActiveDrawsTheSkinAndInactiveGivesThePlatformsLookBack)
{
  const QPalette LPlatform = QApplication::palette();
  const QString LPlatformFont = QApplication::font().family();
  TSkinManager LManager;
  LManager.BeginUpdate();
  LManager.SetSkinName(QStringLiteral("Windows 11 dark"));
  LManager.SetActive(true);
  LManager.EndUpdate();
  EXPECT_TRUE(LManager.IsDarkSkin(LManager.SkinName())) << "a stored dark name takes the dark skin";
  EXPECT_NE(dynamic_cast<QProxyStyle*>(QApplication::style()), nullptr);
  EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 100);
  // Text stays readable on the dark skin, and so does a chosen row.
  const QPalette LDark = QApplication::palette();
  EXPECT_GT(LDark.color(QPalette::Text).lightness() - LDark.color(QPalette::Base).lightness(), 120);
  EXPECT_GT(LDark.color(QPalette::HighlightedText).lightness() - LDark.color(QPalette::Highlight).lightness(), 80);
  EXPECT_EQ(LManager.GlobalColor(), QColorToColor(Highlight())) << "the global colour is the skin's highlight";

  LManager.SetSkinName(TSkinManager::LightSkinName());
  EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);
  const QPalette LLight = QApplication::palette();
  EXPECT_GT(LLight.color(QPalette::Base).lightness() - LLight.color(QPalette::Text).lightness(), 120);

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
  const QColor LBefore = Highlight();
  const struct
  {
    int Hue, Saturation, Brightness;
  } LCases[] = {{120, 0, 0}, {240, 0, 0}, {180, -100, 0}, {0, 0, 40}, {0, 0, -100}};
  for (const auto& LCase : LCases)
  {
    LManager.BeginUpdate();
    LManager.SetHueOffset(LCase.Hue);
    LManager.SetSaturation(LCase.Saturation);
    LManager.SetBrightness(LCase.Brightness);
    EXPECT_EQ(Highlight(), LBefore) << "nothing changes inside the update bracket";
    LManager.EndUpdate();
    EXPECT_EQ(Highlight(), ColorizeColor(LBefore, LCase.Hue, LCase.Saturation, LCase.Brightness))
        << LCase.Hue << "/" << LCase.Saturation << "/" << LCase.Brightness;
    LManager.SetHueOffset(0);
    LManager.SetSaturation(0);
    LManager.SetBrightness(0);
  }
  LManager.SetHueOffset(120);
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
  const TSkinState LBefore = LManager.State();
  const QColor LHighlight = Highlight();
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Serif"));

  LManager.SetActive(false);
  LManager.SetHueOffset(200);
  LManager.SetArrowStyle(TacArrowsStyle::arsSolid1);
  LManager.SetFonts({TacFontMode::fmDefault, QString()});
  LManager.SetHints({});
  LManager.SetEffects({true, true, true});
  ASSERT_FALSE(LManager.State() == LBefore);

  LManager.SetState(LBefore);
  EXPECT_TRUE(LManager.State() == LBefore);
  EXPECT_EQ(Highlight(), LHighlight);
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Serif"));
  EXPECT_EQ(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 700);
}

TEST(SkinLayer, TheTipDelayIsTheHintsShowPauseWithAndWithoutASkin)
{
  TSkinManager LManager;
  for (const bool LActive : {true, false})
  {
    LManager.SetActive(LActive);
    for (const int LPause : {1200, 500, 1})
    {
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
  WriteFile(LFolder.filePath("Sea.palette"), "Base=dark\nWindow=#102030\nHighlight=#ff0000\nFont=DejaVu Sans Mono\n"
                                             "Disabled.Text=#404040\nbroken line\nNoSuchRole=#ffffff\n");
  WriteFile(LFolder.filePath("Sea.qss"), "QToolTip { border: 1px solid #ff0000; }");
  WriteFile(LFolder.filePath("Plain.qss"), "QLabel { color: rgb(255, 0, 0); }");
  TSkinManager LManager;
  LManager.SetSkinsFolders({LFolder.path()});
  EXPECT_EQ(LManager.SkinNames(), (QStringList{TSkinManager::LightSkinName(), TSkinManager::DarkSkinName(),
                                               QStringLiteral("Plain"), QStringLiteral("Sea")}));
  EXPECT_TRUE(LManager.IsDarkSkin(QStringLiteral("Sea")));
  EXPECT_FALSE(LManager.IsDarkSkin(QStringLiteral("Plain")));
  EXPECT_EQ(LManager.SkinFontFamily(QStringLiteral("Sea")), QStringLiteral("DejaVu Sans Mono"));
  const QPalette LSea = LManager.SkinPalette(QStringLiteral("Sea"));
  EXPECT_EQ(LSea.color(QPalette::Window), QColor(0x10, 0x20, 0x30));
  EXPECT_EQ(LSea.color(QPalette::Disabled, QPalette::Text), QColor(0x40, 0x40, 0x40));

  LManager.BeginUpdate();
  LManager.SetSkinName(QStringLiteral("Sea"));
  LManager.SetHueOffset(120);
  LManager.SetFonts({TacFontMode::fmFromSkin, QString()});
  LManager.SetActive(true);
  LManager.EndUpdate();
  EXPECT_EQ(qApp->styleSheet(), QStringLiteral("QToolTip { border: 1px solid #00ff00; }"));
  EXPECT_EQ(Highlight(), QColor(0, 255, 0));
  EXPECT_EQ(QApplication::font().family(), QStringLiteral("DejaVu Sans Mono"));

  // A name that would leave the folder reads nothing.
  WriteFile(LFolder.filePath("outside.qss"), "QWidget { color: red; }");
  QDir(LFolder.path()).mkdir(QStringLiteral("inner"));
  LManager.SetSkinsFolders({LFolder.filePath("inner")});
  for (const char* LName : {"../outside", "/etc/passwd", "..", ""})
    EXPECT_TRUE(LManager.SkinStyleSheet(QString::fromLatin1(LName)).isEmpty()) << LName;
  LManager.SetActive(false);
}

TEST(SkinLayer, TheArrowStylesDrawDifferentArrows)
{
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
  const auto LInk = [](const QImage& AImage)
  {
    int LCount = 0;
    for (int LY = 0; LY < AImage.height(); ++LY)
      for (int LX = 0; LX < AImage.width(); ++LX)
        LCount += qGray(AImage.pixel(LX, LY)) < 128 ? 1 : 0;
    return LCount;
  };
  EXPECT_GT(LInk(LSolid1), 0);
  EXPECT_GT(LInk(LSolid2), LInk(LSolid1)) << "size 2 is the larger";
  EXPECT_GT(LInk(LSolid1), LInk(LLines1)) << "a solid arrow is filled";
  EXPECT_NE(LLines1, LLines2);
}

} // namespace
} // namespace SkinManagerTest
