/*
 * Checks TSet over a uint8_t-backed enum: + is union, - is difference and * is intersection. Raw
 * holds one bit per enumerator in declaration order, so apple and pear give 0b0011 and fig alone
 * gives 0b1000.
 */
#include "Set.h"

#include <gtest/gtest.h>

namespace
{

enum class TFruit : uint8_t
{
  fApple,
  fPear,
  fPlum,
  fFig
};
using TFruits = TSet<TFruit, uint8_t>;

} // namespace

TEST(SetTest, OperatorsFollowSetAlgebra)
{
  using enum TFruit;
  const TFruits A{fApple, fPear};
  const TFruits B{fPear, fPlum};
  EXPECT_EQ((A + B), (TFruits{fApple, fPear, fPlum}));
  EXPECT_EQ((A - B), TFruits{fApple});
  EXPECT_EQ((A * B), TFruits{fPear});
  EXPECT_TRUE(TFruits{fPear}.IsSubsetOf(A));
  EXPECT_FALSE(B.IsSubsetOf(A));
  EXPECT_EQ(A.Raw(), 0b0011);
  EXPECT_EQ(TFruits::FromRaw(0b1000), TFruits{fFig});

  TFruits C;
  EXPECT_TRUE(C.IsEmpty());
  // Include and Exclude return the set, so the calls chain; apple is added and then removed again.
  C.Include(fFig).Include(fApple).Exclude(fApple);
  EXPECT_TRUE(C.Contains(fFig));
  EXPECT_FALSE(C.Contains(fApple));
  C.Set(fPlum, true);
  C.Set(fFig, false);
  EXPECT_EQ(C, TFruits{fPlum});
}
