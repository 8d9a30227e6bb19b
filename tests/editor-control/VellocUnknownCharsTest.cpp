/*
 * Checks the unknown-character settings: the defaults are '?' and visible, OnChange fires with the
 * object as sender only when visibility really changes, and Assign copies both values without
 * notifying the target.
 */
#include "Velloc.UnknownChars.h"

#include <gtest/gtest.h>

TEST(VellocUnknownCharsTest, OnlyVisibilityNotifies)
{
  TVellocUnknownChars LChars;
  EXPECT_EQ(LChars.ReplaceChar(), '?');
  EXPECT_TRUE(LChars.Visible());
  int LChanges = 0;
  LChars.OnChange = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LChars);
    ++LChanges;
  };
  LChars.SetReplaceChar('#');
  LChars.SetVisible(true);
  EXPECT_EQ(LChanges, 0);
  LChars.SetVisible(false);
  EXPECT_EQ(LChanges, 1);

  TVellocUnknownChars LCopy;
  LCopy.OnChange = [&](QObject*) { ++LChanges; };
  LCopy.Assign(LChars);
  EXPECT_EQ(LCopy.ReplaceChar(), '#');
  EXPECT_FALSE(LCopy.Visible());
  EXPECT_EQ(LChanges, 1);
}
