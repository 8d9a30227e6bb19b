/*
 * Tests the colour helpers. System colours resolve through the application's active palette, while
 * ordinary colours and clNone pass through ColorToRGB unchanged. RGB packs red into the low byte.
 */
#include "Color.h"

#include <QGuiApplication>
#include <QPalette>
#include <gtest/gtest.h>

TEST(ColorTest, SystemColoursFollowThePalette)
{
  QPalette LPalette = QGuiApplication::palette();
  // The palette is saved and restored at the end so later tests see the original colours.
  const QPalette LSaved = LPalette;
  LPalette.setColor(QPalette::Active, QPalette::Base, QColor(0x12, 0x34, 0x56));
  LPalette.setColor(QPalette::Active, QPalette::Highlight, QColor(0xAB, 0xCD, 0xEF));
  QGuiApplication::setPalette(LPalette);

  EXPECT_EQ(ColorToRGB(clWindow), RGB(0x12, 0x34, 0x56));
  EXPECT_EQ(ColorToRGB(clHighlight), RGB(0xAB, 0xCD, 0xEF));
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  EXPECT_EQ(ColorToRGB(clNone), clNone);
  EXPECT_EQ(GetSysColor(25), clBlack);
  EXPECT_EQ(GetSysColor(99), clBlack);
  EXPECT_EQ(ColorToQColor(clWindow), QColor(0x12, 0x34, 0x56));
  // clNone has no Qt colour and maps to an invalid QColor.
  EXPECT_FALSE(ColorToQColor(clNone).isValid());
  QGuiApplication::setPalette(LSaved);
}

TEST(ColorTest, ComponentsAndConstants)
{
  EXPECT_EQ(GetRValue(clRed), 0xFF);
  EXPECT_EQ(GetBValue(clBlue), 0xFF);
  EXPECT_EQ(RGB(1, 2, 3), 0x030201u);
  EXPECT_EQ(QColorToColor(QColor(1, 2, 3)), 0x030201u);
  EXPECT_EQ(clNone, 0x1FFFFFFFu);
  EXPECT_EQ(clDefault, 0x20000000u);
  EXPECT_TRUE(IsSystemColor(clBtnFace));
  EXPECT_FALSE(IsSystemColor(clDefault));
}
