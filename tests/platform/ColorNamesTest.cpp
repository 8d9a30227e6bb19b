/*
 * Tests reading and writing colour texts. StringToColor takes a cl identifier in any letter case,
 * an integer in decimal or hex form, or an HTML # colour. ColorToString writes an identifier when
 * one exists and otherwise $ followed by eight hex digits. Refused texts throw EConvertError
 * carrying the integer conversion message.
 */
#include "ColorNames.h"

#include <gtest/gtest.h>

TEST(ColorNamesTest, TextsReadAsColours)
{
  struct TRow
  {
    const char* Text;
    TColor Color;
  };
  // Numbers are kept as 32-bit patterns, so -16777211 and $ff000005 both give clWindow
  // (0xFF000005). An HTML colour lists red first while TColor keeps red in the low byte, so
  // #FF8000 becomes 0x000080FF.
  const TRow LRows[] = {
      {"clBlack", clBlack},
      {"clwindow", clWindow},
      {"CLHIGHLIGHTTEXT", clHighlightText},
      {"clNone", clNone},
      {"clDefault", clDefault},
      {"clMoneyGreen", 0xC0DCC0},
      {"cl3DDkShadow", 0xFF000015},
      {"$00FF8000", 0x00FF8000},
      {"$ff000005", clWindow},
      {"0x00E6FAFF", 0x00E6FAFF},
      {"0XFF", 0xFF},
      {"x10", 0x10},
      {"255", 255},
      {"-16777211", clWindow},
      {"+7", 7},
      {"  42", 42},
      {"#FF8000", 0x000080FF},
      {"#ffaa78", 0x0078AAFF},
      // The short form doubles each digit.
      {"#F80", 0x000088FF},
      {"#000", clBlack},
  };
  for (const TRow& LRow : LRows)
    EXPECT_EQ(StringToColor(QString::fromLatin1(LRow.Text)), LRow.Color) << LRow.Text;
}

TEST(ColorNamesTest, OtherTextsFailWithTheConversionMessage)
{
  // Trailing spaces are refused, as are numbers out of range such as 2147483648 or $100000000, and
  // # texts that are not three or six hex digits long.
  for (const char* LText : {"12x", "", "clNothing", "$", "0x", "#12", "#12345", "#GG0000", "$100000000", "2147483648",
                            "- 5", "12 ", "#FF8000 "})
  {
    try
    {
      StringToColor(QString::fromLatin1(LText));
      ADD_FAILURE() << "accepted: '" << LText << "'";
    }
    catch (const EConvertError& AError)
    {
      EXPECT_EQ(AError.Message(), QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(LText)));
    }
  }
  // The lowest int32 is accepted and kept as its bit pattern.
  EXPECT_EQ(StringToColor(QStringLiteral("-2147483648")), 0x80000000u);
}

TEST(ColorNamesTest, ColoursWriteAsIdentifierOrEightHexDigits)
{
  EXPECT_EQ(ColorToString(clBlack), QStringLiteral("clBlack"));
  EXPECT_EQ(ColorToString(clWhite), QStringLiteral("clWhite"));
  EXPECT_EQ(ColorToString(clNone), QStringLiteral("clNone"));
  EXPECT_EQ(ColorToString(clDefault), QStringLiteral("clDefault"));
  EXPECT_EQ(ColorToString(clHighlight), QStringLiteral("clHighlight"));
  EXPECT_EQ(ColorToString(clHighlightText), QStringLiteral("clHighlightText"));
  // Aliases write as the name listed first.
  EXPECT_EQ(ColorToString(clLtGray), QStringLiteral("clSilver"));
  EXPECT_EQ(ColorToString(0x00FF8000), QStringLiteral("$00FF8000"));
  EXPECT_EQ(ColorToString(0x00E6FAFF), QStringLiteral("$00E6FAFF"));
  EXPECT_EQ(ColorToString(0xFF000019), QStringLiteral("$FF000019"));
  EXPECT_EQ(ColorToString(0xABCDEF), QStringLiteral("$00ABCDEF"));
}

TEST(ColorNamesTest, EveryIdentifierRoundTrips)
{
  // The test pins the table at 52 entries and requires each one to write and read back as itself.
  ASSERT_EQ(ColorIdents().size(), 52);
  for (const TColorIdent& LIdent : ColorIdents())
  {
    EXPECT_TRUE(LIdent.Name.startsWith(QStringLiteral("cl")));
    EXPECT_EQ(ColorToString(LIdent.Value), LIdent.Name);
    EXPECT_EQ(StringToColor(LIdent.Name), LIdent.Value);
  }
  for (TColor LColor : {0x00E6FAFFu, 0x123456u, 0xFF00001Eu, 0x7FFFFFFFu})
    EXPECT_EQ(StringToColor(ColorToString(LColor)), LColor);
  QString LIdent;
  // A value with no identifier is refused, and so is a name without the cl prefix; a refused
  // lookup leaves the output variable untouched.
  EXPECT_FALSE(ColorToIdent(0x123456, LIdent));
  TColor LColor = clRed;
  EXPECT_FALSE(IdentToColor(QStringLiteral("Red"), LColor));
  EXPECT_EQ(LColor, clRed);
}
