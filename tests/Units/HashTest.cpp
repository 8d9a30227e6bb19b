/*
 * Checks the 32-bit string hash against fixed values, how HashLine folds case and whitespace, and
 * that TLineKeys gives different lines different keys even where their hashes collide.
 */
#include "Scrivora.Hash.h"

#include <gtest/gtest.h>

TEST(HashTest, HashesOfLines)
{
  EXPECT_EQ(HashString(""), 0x811C9DC5u);
  EXPECT_EQ(HashString("a"), 0xE40C292Cu);
  EXPECT_EQ(HashString("foobar"), 0xBF9CF968u); // the published test value
  // With whitespace ignored, a line of only spaces and tabs hashes like the empty string, and a
  // no-break space and a line separator are dropped too.
  EXPECT_EQ(HashLine("   \t", false, true), 0x811C9DC5u);
  EXPECT_EQ(HashLine("a b", false, true), HashLine("ab", false, true));
  EXPECT_NE(HashLine("a b", false, false), HashLine("ab", false, false));
  EXPECT_EQ(HashLine("ABC", true, false), HashLine("abc", true, false));
  EXPECT_NE(HashLine("ABC", false, false), HashLine("abc", false, false));
  EXPECT_EQ(HashLine(QString::fromUtf8("a\xC2\xA0"
                                       "b\u2028c"),
                     false, true),
            HashString("abc"));
  EXPECT_NE(HashString("A"), HashString(QString::fromUtf8("\xC5\x81")));
}

TEST(HashTest, LineKeysNeverCallDifferentLinesEqual)
{
  // A real collision of the 32-bit hash.
  ASSERT_EQ(HashString("costarring"), HashString("liquid"));
  // Each new distinct string gets its own key, so "costarring", "liquid", "A" and the other letter
  // make four keys, and asking again for "liquid" adds none.
  TLineKeys LKeys(false, false);
  EXPECT_NE(LKeys.Key("costarring"), LKeys.Key("liquid"));
  EXPECT_NE(LKeys.Key("A"), LKeys.Key(QString::fromUtf8("\xC5\x81")));
  EXPECT_EQ(LKeys.Key("liquid"), LKeys.Key("liquid"));
  EXPECT_EQ(LKeys.Count(), 4);
  EXPECT_GE(LKeys.Key("x"), 1);

  TLineKeys LLoose(true, true);
  EXPECT_EQ(LLoose.Key("Hello World"), LLoose.Key("helloworld"));
  EXPECT_NE(LLoose.Key("Hello"), LLoose.Key("Help"));
}
