/*
 * Test helper that compares the whole theme of two editors: every colour id, every named font's
 * family and size, and every font style's raw value, naming the colour, font or style in any
 * mismatch.
 */
#pragma once

#include "HighlighterTestSupport.h"

#include <gtest/gtest.h>

// Every colour, font and style set of two editors agree.
inline void ExpectSameTheme(const HighlighterTestSupport::TFakeVellocEditor& A,
                            const HighlighterTestSupport::TFakeVellocEditor& B)
{
  for (int i = 0; i < TVellocColors::Count; ++i)
    EXPECT_EQ(A.Colors()->Get(TVellocColorId(i)), B.Colors()->Get(TVellocColorId(i)))
        << TVellocColors::Name(TVellocColorId(i)).toStdString();
  for (const QString& LName : TVellocFonts::Names())
  {
    // FontByName is dereferenced on both editors, so every name from TVellocFonts::Names must
    // exist in each.
    EXPECT_EQ(A.Fonts()->FontByName(LName)->Name(), B.Fonts()->FontByName(LName)->Name()) << LName.toStdString();
    EXPECT_EQ(A.Fonts()->FontByName(LName)->Size(), B.Fonts()->FontByName(LName)->Size()) << LName.toStdString();
  }
  for (int i = 0; i < TVellocFontStyles::Count; ++i)
    EXPECT_EQ(A.FontStyles()->Get(TVellocFontStyleId(i)).Raw(), B.FontStyles()->Get(TVellocFontStyleId(i)).Raw())
        << TVellocFontStyles::Name(TVellocFontStyleId(i)).toStdString();
}
