/*
 * Checks that gtest prints a QString as double-quoted text, with quotes, backslashes and control
 * characters escaped, and prints a QStringList as a braced list of such texts.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

// A failed comparison of texts shows the texts, escaped where a character
// would not show.
TEST(TestSupportPrint, TextsPrintAsQuotedText)
{
  struct TCase
  {
    QString Text;
    std::string Printed;
  } const LCases[] = {
      {QString(), "\"\""},
      {QStringLiteral("plain"), "\"plain\""},
      {QStringLiteral("a \"b\"\\c"), "\"a \\\"b\\\"\\\\c\""},
      {QStringLiteral("one\r\ntwo\tthree"), "\"one\\r\\ntwo\\tthree\""},
      {QString(QChar(0x1A)) + QChar(0x7F), "\"\\u001a\\u007f\""},
      {QString::fromUtf8("\xC3\xA9\xF0\x9F\x98\x80"), "\"\xC3\xA9\xF0\x9F\x98\x80\""},
      {QString(QChar(0xD83D)) + QLatin1Char('x'), "\"\\ud83dx\""},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(testing::PrintToString(LCase.Text), LCase.Printed);
  EXPECT_EQ(testing::PrintToString(QStringList{"a", "b\n"}), "{ \"a\", \"b\\n\" }");
}
