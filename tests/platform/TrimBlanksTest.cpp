/*
 * Checks that TrimBlanks removes spaces and control characters from both ends of a text, but keeps
 * inner blanks and no-break spaces.
 */
#include "TrimBlanks.h"

#include <gtest/gtest.h>

TEST(TrimBlanksTest, BlanksAndControlCharactersGoFromBothEndsOnly)
{
  const struct
  {
    QString Text;
    QString Expected;
  } LCases[] = {
      {QString(), QString()},
      {QStringLiteral(" \t\r\n"), QString()},
      {QStringLiteral("  a b  "), QStringLiteral("a b")},
      {QStringLiteral("\x01x\x1F"), QStringLiteral("x")},
      {QStringLiteral("\u00A0x\u00A0"), QStringLiteral("\u00A0x\u00A0")}, // no-break spaces stay
      {QStringLiteral("x"), QStringLiteral("x")},
  };
  // The text is printed as well, so a failing case can be told apart from the others.
  for (const auto& LCase : LCases)
    EXPECT_EQ(TrimBlanks(LCase.Text), LCase.Expected) << LCase.Text.toStdString();
}
