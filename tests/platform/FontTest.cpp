/*
 * Tests TFont's size arithmetic and its change notices. Size and Height are tied through MulDiv at
 * the font's pixels per inch, with Height given as negative pixels. ToQFont carries the name,
 * pixel size and style over to a QFont.
 */
#include "Font.h"

#include <QFontInfo>
#include <gtest/gtest.h>

TEST(FontTest, MulDivRoundsHalfAwayFromZero)
{
  struct TRow
  {
    int32_t A, B, C, Result;
  };
  // Halves round away from zero: -11*144/96 is -16.5 and gives -17, and 5*1/2 gives 3. A zero
  // divisor, or a quotient past int32 such as 2000000000*3/2, gives -1. 2000000000*3/4 still
  // works, because the product is not cut to 32 bits.
  const TRow LRows[] = {
      {-11, 144, 96, -17}, {11, 144, 96, 17}, {8, 96, 72, 11},        {-12, 72, 96, -9},
      {5, 1, 2, 3},        {-5, 1, 2, -3},    {5, -1, 2, -3},         {7, 1, -2, -4},
      {1, 1, 0, -1},       {0, 5, 3, 0},      {2000000000, 3, 2, -1}, {2000000000, 3, 4, 1500000000},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(MulDiv(LRow.A, LRow.B, LRow.C), LRow.Result) << LRow.A << "*" << LRow.B << "/" << LRow.C;
}

TEST(FontTest, SizeIsDerivedFromHeightAtThePixelsPerInch)
{
  TFont LFont;
  LFont.SetSize(9);
  // At the starting 96 pixels per inch, size 9 gives -MulDiv(9, 96, 72) = -12, and size 8 gives
  // -10.67, rounded to -11.
  EXPECT_EQ(LFont.Height(), -12);
  LFont.SetSize(8);
  EXPECT_EQ(LFont.Height(), -11);
  EXPECT_EQ(LFont.Size(), 8);
  LFont.SetPixelsPerInch(144);
  // Changing pixels per inch keeps Height, so the size becomes 11*72/144 = 5.5, rounded to 6.
  EXPECT_EQ(LFont.Size(), 6);
  LFont.SetSize(10);
  EXPECT_EQ(LFont.Height(), -20);
  // A pixels-per-inch value of zero is ignored.
  LFont.SetPixelsPerInch(0);
  EXPECT_EQ(LFont.PixelsPerInch(), 144);
}

TEST(FontTest, ChangesNotifyOnceAndAssignCopiesEverything)
{
  TFont LFont;
  int LCalls = 0;
  LFont.OnChange = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LFont);
    ++LCalls;
  };
  LFont.SetName(QStringLiteral("Courier New"));
  LFont.SetName(QStringLiteral("Courier New"));
  LFont.SetColor(clRed);
  LFont.SetStyle(TFontStyles{TFontStyle::fsBold});
  LFont.SetHeight(LFont.Height());
  // Setting an equal name or an equal height fires nothing, so the three calls come from the name,
  // the colour and the style.
  EXPECT_EQ(LCalls, 3);

  TFont LSource;
  LSource.SetName(QStringLiteral("DejaVu Sans"));
  LSource.SetHeight(-20);
  LSource.SetStyle(TFontStyles{TFontStyle::fsItalic, TFontStyle::fsStrikeOut});
  LSource.SetColor(clBlue);
  LSource.SetPixelsPerInch(120);
  LCalls = 0;
  LFont.Assign(LSource);
  EXPECT_EQ(LCalls, 1);
  EXPECT_EQ(LFont.Name(), LSource.Name());
  EXPECT_EQ(LFont.Height(), -20);
  EXPECT_EQ(LFont.Style(), LSource.Style());
  EXPECT_EQ(LFont.Color(), clBlue);
  EXPECT_EQ(LFont.PixelsPerInch(), 120);
  LFont.Assign(LSource);
  EXPECT_EQ(LCalls, 1);
}

TEST(FontTest, QtFontCarriesFamilyPixelSizeAndStyle)
{
  TFont LFont;
  LFont.SetName(QStringLiteral("DejaVu Sans"));
  LFont.SetHeight(-15);
  LFont.SetStyle(TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline});
  const QFont LQt = LFont.ToQFont();
  EXPECT_EQ(LQt.family(), QStringLiteral("DejaVu Sans"));
  EXPECT_EQ(LQt.pixelSize(), 15);
  EXPECT_EQ(LQt.weight(), QFont::Bold);
  EXPECT_FALSE(LQt.italic());
  EXPECT_TRUE(LQt.underline());
  EXPECT_FALSE(LQt.strikeOut());
  EXPECT_EQ(QFontInfo(LQt).family(), QStringLiteral("DejaVu Sans"));

  // The stored name stays; the machine's font configuration picks a face.
  LFont.SetName(QStringLiteral("Courier New"));
  EXPECT_EQ(LFont.ToQFont().family(), QStringLiteral("Courier New"));
  EXPECT_FALSE(QFontInfo(LFont.ToQFont()).family().isEmpty());
}
