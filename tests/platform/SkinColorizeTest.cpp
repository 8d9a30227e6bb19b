/*
 * Checks the skin colouriser: ColorizeColor turns the hue by degrees and changes saturation and
 * brightness, ColorizePalette applies it to every palette group and role, and ColorizeStyleSheet
 * rewrites only the colour literals in style sheet text. Expected colours are compared with a
 * small tolerance on each channel.
 */
#include "SkinColorize.h"

#include <gtest/gtest.h>

namespace SkinColorizeTest
{

// Red, green and blue may each differ by ATolerance, which absorbs rounding in the conversion;
// alpha must match exactly.
bool Near(const QColor& AActual, const QColor& AExpected, int ATolerance)
{
  return std::abs(AActual.red() - AExpected.red()) <= ATolerance &&
         std::abs(AActual.green() - AExpected.green()) <= ATolerance &&
         std::abs(AActual.blue() - AExpected.blue()) <= ATolerance && AActual.alpha() == AExpected.alpha();
}

TEST(SkinLayer, TheColouriserTurnsScalesAndShifts)
{
  const struct
  {
    QColor In;
    int Hue, Saturation, Brightness;
    QColor Out;
  } LCases[] = {
      {QColor(255, 0, 0), 0, 0, 0, QColor(255, 0, 0)},
      {QColor(255, 0, 0), 120, 0, 0, QColor(0, 255, 0)},
      {QColor(255, 0, 0), 240, 0, 0, QColor(0, 0, 255)},
      {QColor(255, 0, 0), 360, 0, 0, QColor(255, 0, 0)},
      {QColor(255, 0, 0), 0, -100, 0, QColor(255, 255, 255)},
      {QColor(200, 50, 50), 0, -100, 0, QColor(200, 200, 200)},
      {QColor(128, 128, 128), 180, 0, 0, QColor(128, 128, 128)},
      {QColor(128, 128, 128), 0, 0, 100, QColor(255, 255, 255)},
      {QColor(128, 128, 128), 0, 0, -100, QColor(0, 0, 0)},
      {QColor(128, 128, 128), 0, 0, 50, QColor(255, 255, 255)},
      {QColor(255, 0, 0), 0, 0, 500, QColor(255, 0, 0)},
      {QColor(255, 0, 0, 100), 120, 0, 0, QColor(0, 255, 0, 100)},
  };
  for (const auto& LCase : LCases)
  {
    const QColor LOut = ColorizeColor(LCase.In, LCase.Hue, LCase.Saturation, LCase.Brightness);
    EXPECT_TRUE(Near(LOut, LCase.Out, 1))
        << LCase.In.name(QColor::HexArgb).toStdString() << " " << LCase.Hue << "/" << LCase.Saturation << "/"
        << LCase.Brightness << " gave " << LOut.name(QColor::HexArgb).toStdString();
  }
  // An invalid colour stays invalid.
  EXPECT_FALSE(ColorizeColor(QColor(), 120, 0, 0).isValid());
}

TEST(SkinLayer, APaletteIsTurnedInEveryGroupAndRole)
{
  QPalette LPalette(QColor(255, 0, 0));
  // The Disabled highlight is set separately, so an entry specific to one group is checked
  // alongside the shared ones.
  LPalette.setColor(QPalette::Disabled, QPalette::Highlight, QColor(255, 0, 0));
  const QPalette LTurned = ColorizePalette(LPalette, 120, 0, 0);
  for (const QPalette::ColorGroup LGroup : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    for (const QPalette::ColorRole LRole : {QPalette::Button, QPalette::Window, QPalette::Highlight})
      EXPECT_EQ(LTurned.color(LGroup, LRole), ColorizeColor(LPalette.color(LGroup, LRole), 120, 0, 0));
  EXPECT_TRUE(Near(LTurned.color(QPalette::Disabled, QPalette::Highlight), QColor(0, 255, 0), 1));
}

TEST(SkinLayer, TheStyleSheetsColourLiteralsAreTurnedAndNothingElse)
{
  const struct
  {
    const char* In;
    const char* Out;
  } LCases[] = {
      {"QWidget { color: #ff0000; }", "QWidget { color: #00ff00; }"},
      {"a{background:#f00}", "a{background:#00ff00}"},
      {"b{border:1px solid #80ff0000}", "b{border:1px solid #8000ff00}"},
      {"c{color: rgb(255, 0, 0)}", "c{color: rgb(0, 255, 0)}"},
      {"d{color: rgba(255,0,0,128)}", "d{color: rgba(0, 255, 0, 128)}"},
      {"e{color: #abcd; width: 10px}", "e{color: #abcd; width: 10px}"},
      {"f{image: url(icons/ff0000.png)}", "f{image: url(icons/ff0000.png)}"},
  };
  for (const auto& LCase : LCases)
    EXPECT_EQ(ColorizeStyleSheet(QString::fromLatin1(LCase.In), 120, 0, 0), QString::fromLatin1(LCase.Out)) << LCase.In;
  // A zero turn gives back the text unchanged, digits and case included.
  EXPECT_EQ(ColorizeStyleSheet(QStringLiteral("g{color:#123456}"), 0, 0, 0), QStringLiteral("g{color:#123456}"));
}

} // namespace SkinColorizeTest
