/*
 * Checks small editor value helpers: building and comparing text and view positions, converting
 * search-engine names, finding completion items, packing string flags, restarting the timer, and
 * the code-folding hint padding with its change callback.
 */
#include "Velloc.Types.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(VellocTypesTest, PositionsAndBeginningOfText)
{
  EXPECT_EQ(GetPosition(3, 7).Char, 3);
  EXPECT_EQ(GetPosition(3, 7).Line, 7);
  EXPECT_EQ(GetViewPosition(2, 9).Column, 2);
  EXPECT_EQ(GetViewPosition(2, 9).Row, 9);
  EXPECT_TRUE(IsSamePosition(GetBOFPosition(), GetPosition(1, 0)));
  // Swapped coordinates must not compare equal, so both fields are compared on their own.
  EXPECT_FALSE(IsSamePosition(GetPosition(1, 2), GetPosition(2, 1)));
}

TEST(VellocTypesTest, SearchEngineNamesRoundTripAndMatchExactly)
{
  for (const char* LName : {"Normal", "Extended", "RegularExpression", "Wildcard"})
    EXPECT_EQ(SearchEngineToString(StringToSearchEngine(LName)), LName);
  // Name lookup is case-sensitive: a lower-case name and an empty string both fall back to
  // seNormal.
  EXPECT_EQ(StringToSearchEngine("wildcard"), TVellocSearchEngine::seNormal);
  EXPECT_EQ(StringToSearchEngine(""), TVellocSearchEngine::seNormal);
  EXPECT_EQ(StringToSearchEngine("RegularExpression"), TVellocSearchEngine::seRegularExpression);
}

TEST(VellocTypesTest, CompletionItemExistsIgnoresSurroundingBlanks)
{
  TVellocCompletionProposalItems LItems;
  LItems.append({"else", "", -1});
  LItems.append({" if ", "Keyword ", -1});
  // Text and description are compared after trimming the blanks around them, so " if " with
  // "Keyword " matches, but case still counts and an empty list never matches.
  EXPECT_TRUE(CompletionProposalItemExists(LItems, {"if", "Keyword", -1}));
  EXPECT_FALSE(CompletionProposalItemExists(LItems, {"if", "Snippet", -1}));
  EXPECT_FALSE(CompletionProposalItemExists(LItems, {"IF", "Keyword", -1}));
  EXPECT_FALSE(CompletionProposalItemExists({}, {"if", "", -1}));
}

TEST(VellocTypesTest, StringFlagsFitSixteenBits)
{
  using enum TVellocStringFlag;
  TVellocStringFlags LFlags{sfLineStateModified, sfHasTabs};
  static_assert(sizeof(TVellocStringFlags) == 2);
  // The two flags take bits 0 and 8, so Raw() is 256 + 1 = 257, which still fits in the two bytes
  // asserted above.
  EXPECT_EQ(LFlags.Raw(), (1u << 8) | 1u);
  EXPECT_TRUE(LFlags.Contains(sfLineStateModified));
}

TEST(VellocTypesTest, RestartEnablesAStoppedTimerAndStartsAFullInterval)
{
  TVellocTimer LTimer;
  int LTicks = 0;
  LTimer.SetInterval(20);
  LTimer.SetOnTimer([&](QObject*) { ++LTicks; });
  LTimer.SetEnabled(false);
  // Restart must switch Enabled back on, not only restart a timer that is already enabled.
  LTimer.Restart();
  EXPECT_TRUE(LTimer.Enabled());
  EXPECT_TRUE(LTimer.IsRunning());
  // Waits up to 10000 ms for at least one 20 ms tick, which shows the callback is wired to the
  // restarted timer.
  EXPECT_TRUE(QTest::qWaitFor([&] { return LTicks > 0; }, 10000));
}

TEST(VellocTypesTest, HintIndicatorPaddingDefaultsAndNotifies)
{
  TVellocCodeFoldingHintIndicatorPadding LPadding;
  EXPECT_EQ(LPadding.Left(), 0);
  EXPECT_EQ(LPadding.Top(), 1);
  EXPECT_EQ(LPadding.Right(), 0);
  EXPECT_EQ(LPadding.Bottom(), 1);
  int LChanges = 0;
  LPadding.OnChange = [&](QObject*) { ++LChanges; };
  // Setting Top to its current value of 1 sends no notification; only real changes notify.
  LPadding.SetTop(1);
  EXPECT_EQ(LChanges, 0);
  LPadding.SetLeft(4);
  // A negative Right is clamped to 0, its old value, so only SetLeft(4) counts and one
  // notification remains.
  LPadding.SetRight(-3);
  EXPECT_EQ(LChanges, 1);
  EXPECT_EQ(LPadding.Right(), 0);
}
