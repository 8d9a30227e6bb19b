/*
 * Checks the editor's font set and font-style set: the default face and point size of each font
 * and the order of their names, when a font counts as stored, that writing a font copies into the
 * object the set owns, that Assign copies and then notifies once, how ChangeScale changes pixel
 * heights, and the default style of every style entry. Each test builds its own objects, so no
 * state passes between tests. The two row tables drive the loops by index, so their order must
 * match TVellocFonts::Names and TVellocFontStyles::Names, and the casts from index to id rely on
 * the same order.
 */
#include "Velloc.Fonts.h"

#include <gtest/gtest.h>

namespace
{

// One expected font: its name as TVellocFonts::Names lists it and its default size in points.
struct TFontRow
{
  const char* Name;
  int32_t Size;
};

// The six fonts and their default sizes in points, as documented.
const TFontRow FontRows[] = {
    {"CodeFoldingHint", 8}, {"CompletionProposal", 9}, {"LineNumbers", 8}, {"Minimap", 1}, {"Ruler", 8}, {"Text", 9},
};

// Expected style sets: None is empty, and Bold and Italic each hold a single style.
const TFontStyles None;
const TFontStyles Bold{TFontStyle::fsBold};
const TFontStyles Italic{TFontStyle::fsItalic};

struct TStyleRow
{
  const char* Name;
  TFontStyles Default;
};

// Expected default styles in the order of TVellocFontStyles::Names, twenty rows; five are bold and
// three italic, which gives the count of eight checked below.
const TStyleRow StyleRows[] = {
    {"AssemblerComment", Italic},
    {"AssemblerReservedWord", Bold},
    {"Attribute", None},
    {"Character", None},
    {"Comment", Italic},
    {"Directive", None},
    {"Editor", None},
    {"HexNumber", None},
    {"HighlightedBlock", None},
    {"HighlightedBlockSymbol", None},
    {"LogicalOperator", Bold},
    {"Method", Bold},
    {"MethodItalic", Italic},
    {"NameOfMethod", None},
    {"Number", None},
    {"ReservedWord", Bold},
    {"StringOfCharacters", None},
    {"Symbol", None},
    {"Value", Bold},
    {"WebLink", None},
};

} // namespace

TEST(VellocFontsTest, DefaultsAreCourierNewAtTheDocumentedSizes)
{
  TVellocFonts LFonts;
  // The name list must be as long as the table before the loop reads both at the same index.
  ASSERT_EQ(TVellocFonts::Names().size(), qsizetype(std::size(FontRows)));
  for (size_t LIndex = 0; LIndex < std::size(FontRows); ++LIndex)
  {
    EXPECT_EQ(TVellocFonts::Names()[qsizetype(LIndex)].toStdString(), FontRows[LIndex].Name);
    const TFont* LFont = LFonts.FontByName(QString::fromLatin1(FontRows[LIndex].Name));
    ASSERT_NE(LFont, nullptr);
    EXPECT_EQ(LFont->Name(), QStringLiteral("Courier New"));
    EXPECT_EQ(LFont->Size(), FontRows[LIndex].Size) << FontRows[LIndex].Name;
    // A new set stores no font, since each still has its default name and size.
    EXPECT_FALSE(LFonts.IsStored(TVellocFontId(LIndex))) << FontRows[LIndex].Name;
  }
  EXPECT_EQ(LFonts.Text()->Size(), 9);
  // The lowercase spelling finds no font and gives null, so lookup by name is case-sensitive.
  EXPECT_EQ(LFonts.FontByName(QStringLiteral("text")), nullptr);
}

TEST(VellocFontsTest, StoredOnlyWhenNameOrSizeDiffersFromTheDefault)
{
  TVellocFonts LFonts;
  // Size 10 differs from the Text default of 9, so it is stored; going back to 9 makes it unstored
  // again, so the check compares with the default and does not remember that a change happened.
  LFonts.Text()->SetSize(10);
  EXPECT_TRUE(LFonts.IsStored(TVellocFontId::Text));
  LFonts.Text()->SetSize(9);
  EXPECT_FALSE(LFonts.IsStored(TVellocFontId::Text));
  LFonts.Text()->SetName(QStringLiteral("DejaVu Sans Mono"));
  EXPECT_TRUE(LFonts.IsStored(TVellocFontId::Text));
  // Style and colour do not count.
  LFonts.Ruler()->SetStyle(Bold);
  LFonts.Ruler()->SetColor(clRed);
  EXPECT_FALSE(LFonts.IsStored(TVellocFontId::Ruler));
}

TEST(VellocFontsTest, WritingAFontCopiesIntoTheOwnedObject)
{
  TVellocFonts LFonts;
  // The owned pointer is kept to show that SetText changes that object in place and does not swap
  // in another.
  TFont* LOwned = LFonts.Text();
  TFont LGiven;
  LGiven.SetName(QStringLiteral("Liberation Mono"));
  LGiven.SetSize(14);
  LGiven.SetStyle(Italic);
  LFonts.SetText(LGiven);
  EXPECT_EQ(LFonts.Text(), LOwned);
  EXPECT_EQ(LOwned->Name(), QStringLiteral("Liberation Mono"));
  EXPECT_EQ(LOwned->Size(), 14);
  EXPECT_EQ(LOwned->Style(), Italic);
  // Changing the given font afterwards leaves the owned copy at 14, so SetText copied values and
  // keeps no link to LGiven.
  LGiven.SetSize(20);
  EXPECT_EQ(LOwned->Size(), 14);
}

TEST(VellocFontsTest, AssignCopiesAllSixFontsThenNotifies)
{
  TVellocFonts LSource;
  // Every source font gets its own face and size (Face0 at 20, Face1 at 21 and so on), so a font
  // copied into the wrong slot would show.
  for (int LIndex = 0; LIndex < TVellocFonts::Count; ++LIndex)
  {
    LSource.Font(TVellocFontId(LIndex))->SetName(QStringLiteral("Face%1").arg(LIndex));
    LSource.Font(TVellocFontId(LIndex))->SetSize(20 + LIndex);
  }
  TVellocFonts LTarget;
  int LCalls = 0;
  LTarget.OnChange = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LTarget);
    ++LCalls;
  };
  // The handler must run once for the whole Assign, not once per font, and the target set is the
  // sender.
  LTarget.Assign(LSource);
  EXPECT_EQ(LCalls, 1);
  for (int LIndex = 0; LIndex < TVellocFonts::Count; ++LIndex)
  {
    EXPECT_EQ(LTarget.Font(TVellocFontId(LIndex))->Name(), QStringLiteral("Face%1").arg(LIndex));
    EXPECT_EQ(LTarget.Font(TVellocFontId(LIndex))->Size(), 20 + LIndex);
  }
  // SetDefaults sends nothing.
  LTarget.SetDefaults();
  EXPECT_EQ(LCalls, 1);
  // After SetDefaults the Minimap font is back at its default size of 1 point.
  EXPECT_EQ(LTarget.Minimap()->Name(), QStringLiteral("Courier New"));
  EXPECT_EQ(LTarget.Minimap()->Size(), 1);
}

TEST(VellocFontsTest, ChangeScaleScalesFontsNotYetAtTheMultiplierOnce)
{
  TVellocFonts LFonts;
  // The heights are saved first because ChangeScale changes them; at 144/96 each must end at 3/2
  // of its saved value.
  int32_t LHeights[TVellocFonts::Count];
  for (int LIndex = 0; LIndex < TVellocFonts::Count; ++LIndex)
  {
    EXPECT_EQ(LFonts.Font(TVellocFontId(LIndex))->PixelsPerInch(), 96);
    LHeights[LIndex] = LFonts.Font(TVellocFontId(LIndex))->Height();
  }
  LFonts.ChangeScale(144, 96, true);
  for (int LIndex = 0; LIndex < TVellocFonts::Count; ++LIndex)
  {
    const TFont* LFont = LFonts.Font(TVellocFontId(LIndex));
    // MulDiv(h, 3, 2) is the expected height at 144/96, and the resolution follows the multiplier
    // because the third argument is true.
    EXPECT_EQ(LFont->Height(), MulDiv(LHeights[LIndex], 3, 2));
    EXPECT_EQ(LFont->PixelsPerInch(), 144);
  }
  // Text: 9 points at 96 pixels per inch are 12 pixels, 18 at 144.
  EXPECT_EQ(LFonts.Text()->Height(), -18);
  // The point size stays 9; only the pixel height changes.
  EXPECT_EQ(LFonts.Text()->Size(), 9);
  // The fonts already stand at 144 pixels per inch, so this identical call changes nothing and
  // Text stays at -18.
  LFonts.ChangeScale(144, 96, true);
  EXPECT_EQ(LFonts.Text()->Height(), -18);

  // Without a DPI change the heights scale but the resolution stays, so a
  // second call scales again.
  TVellocFonts LZoomed;
  LZoomed.ChangeScale(200, 100, false);
  // From the default -12 pixels, 200/100 gives -24, and the same call below gives -48.
  EXPECT_EQ(LZoomed.Text()->Height(), -24);
  EXPECT_EQ(LZoomed.Text()->PixelsPerInch(), 96);
  LZoomed.ChangeScale(200, 100, false);
  EXPECT_EQ(LZoomed.Text()->Height(), -48);
}

TEST(VellocFontStylesTest, DefaultsLeaveExactlyEightSetsNonEmpty)
{
  TVellocFontStyles LStyles;
  ASSERT_EQ(TVellocFontStyles::Names().size(), qsizetype(std::size(StyleRows)));
  int LNonEmpty = 0;
  for (size_t LIndex = 0; LIndex < std::size(StyleRows); ++LIndex)
  {
    EXPECT_EQ(TVellocFontStyles::Names()[qsizetype(LIndex)].toStdString(), StyleRows[LIndex].Name);
    TFontStyles LValue;
    // StyleByName returns whether the name is known and writes the style into LValue.
    ASSERT_TRUE(LStyles.StyleByName(QString::fromLatin1(StyleRows[LIndex].Name), LValue));
    EXPECT_EQ(LValue, StyleRows[LIndex].Default) << StyleRows[LIndex].Name;
    LNonEmpty += LValue.IsEmpty() ? 0 : 1;
  }
  // Eight of the twenty entries carry a style.
  EXPECT_EQ(LNonEmpty, 8);
  EXPECT_EQ(LStyles.ReservedWord(), Bold);
  EXPECT_EQ(LStyles.Comment(), Italic);
}

TEST(VellocFontStylesTest, ClearAssignAndByName)
{
  TVellocFontStyles LStyles;
  LStyles.Clear();
  for (const QString& LName : TVellocFontStyles::Names())
  {
    // LValue starts as Bold, so an output that was never written would fail; after Clear, each
    // entry must write an empty set.
    TFontStyles LValue = Bold;
    LStyles.StyleByName(LName, LValue);
    EXPECT_TRUE(LValue.IsEmpty()) << LName.toStdString();
  }

  TVellocFontStyles LSource;
  for (int LIndex = 0; LIndex < TVellocFontStyles::Count; ++LIndex)
    LSource.Set(TVellocFontStyleId(LIndex), TFontStyles::FromRaw(uint8_t(LIndex % 16)));
  LStyles.Assign(LSource);
  for (int LIndex = 0; LIndex < TVellocFontStyles::Count; ++LIndex)
    EXPECT_EQ(LStyles.Get(TVellocFontStyleId(LIndex)).Raw(), LIndex % 16);

  const TFontStyles LAll{TFontStyle::fsBold, TFontStyle::fsItalic, TFontStyle::fsUnderline, TFontStyle::fsStrikeOut};
  EXPECT_TRUE(LStyles.SetStyleByName(QStringLiteral("WebLink"), LAll));
  EXPECT_EQ(LStyles.WebLink(), LAll);
  // A name must match exactly: MethodName is not an entry (the list has NameOfMethod), so the call
  // returns false.
  EXPECT_FALSE(LStyles.SetStyleByName(QStringLiteral("MethodName"), LAll));
  TFontStyles LUnused;
  // String is not an entry either; the name in the list is StringOfCharacters.
  EXPECT_FALSE(LStyles.StyleByName(QStringLiteral("String"), LUnused));
  // SetDefaults undoes the Assign and the SetStyleByName call, so WebLink is empty and Value bold
  // again.
  LStyles.SetDefaults();
  EXPECT_EQ(LStyles.WebLink(), None);
  EXPECT_EQ(LStyles.Value(), Bold);
}
