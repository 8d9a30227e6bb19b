/*
 * Checks the editor's colour set against a table of documented defaults, held here as one row per
 * colour name. Each default text is turned into the stored colour value, and tests then compare it
 * with the set through its name lookup, accessors, the default-restoring write, change
 * notification in design mode, and Assign. The table's order must match the set's own names list,
 * since one test compares them index by index and requires both to be sorted. FillWithMarkers
 * gives every colour a value first, so tests can see which writes and copies really changed
 * something.
 */
#include "Velloc.Colors.h"

#include <QSet>
#include <gtest/gtest.h>

namespace
{

// One documented default: the colour's name as the name lookup accepts it, and the default as
// text.
struct TDefaultRow
{
  const char* Name;
  const char* Default; // "#RRGGBB", "none", "system highlight" or "system highlight text"
};

// The colour set's defaults as the control's documentation lists them.
const TDefaultRow DefaultRows[] = {
    {"ActiveLineBackground", "#FFFAE6"},
    {"ActiveLineBackgroundUnfocused", "#F0F0F0"},
    {"ActiveLineForeground", "none"},
    {"ActiveLineForegroundUnfocused", "none"},
    {"BookmarkLineBackground", "none"},
    {"CaretMultiEditBackground", "#000000"},
    {"CaretMultiEditForeground", "#FFFFFF"},
    {"CaretNonBlinkingBackground", "#000000"},
    {"CaretNonBlinkingForeground", "#FFFFFF"},
    {"CodeFoldingActiveLineBackground", "#FFFAE6"},
    {"CodeFoldingActiveLineBackgroundUnfocused", "#F0F0F0"},
    {"CodeFoldingBackground", "#FFFFFF"},
    {"CodeFoldingCollapsedLine", "#9999CC"},
    {"CodeFoldingFoldingLine", "#9999CC"},
    {"CodeFoldingFoldingLineHighlight", "#9999CC"},
    {"CodeFoldingHintBackground", "#FFFFFF"},
    {"CodeFoldingHintBorder", "#9999CC"},
    {"CodeFoldingHintIndicatorBackground", "#FFFFFF"},
    {"CodeFoldingHintIndicatorBorder", "#9999CC"},
    {"CodeFoldingHintIndicatorMark", "#9999CC"},
    {"CodeFoldingHintText", "#000000"},
    {"CodeFoldingIndent", "#9999CC"},
    {"CodeFoldingIndentHighlight", "#9999CC"},
    {"CompletionProposalBackground", "#FFFFFF"},
    {"CompletionProposalBorder", "#9999CC"},
    {"CompletionProposalForeground", "#000000"},
    {"CompletionProposalSelectedBackground", "system highlight"},
    {"CompletionProposalSelectedText", "system highlight text"},
    {"EditorAssemblerCommentBackground", "#FFFFEE"},
    {"EditorAssemblerCommentForeground", "#008000"},
    {"EditorAssemblerReservedWordBackground", "#FFFFEE"},
    {"EditorAssemblerReservedWordForeground", "#000080"},
    {"EditorAttributeBackground", "#FFFFFF"},
    {"EditorAttributeForeground", "#800000"},
    {"EditorBackground", "#FFFFFF"},
    {"EditorCharacterBackground", "#FFFFFF"},
    {"EditorCharacterForeground", "#800080"},
    {"EditorCommentBackground", "#FFFFFF"},
    {"EditorCommentForeground", "#008000"},
    {"EditorDirectiveBackground", "#FFFFFF"},
    {"EditorDirectiveForeground", "#008080"},
    {"EditorForeground", "#000000"},
    {"EditorHexNumberBackground", "#FFFFFF"},
    {"EditorHexNumberForeground", "#0000FF"},
    {"EditorHighlightedBlockBackground", "#FFFFEE"},
    {"EditorHighlightedBlockForeground", "#000000"},
    {"EditorHighlightedBlockSymbolBackground", "#FFFFEE"},
    {"EditorHighlightedBlockSymbolForeground", "#000080"},
    {"EditorLogicalOperatorBackground", "#FFFFFF"},
    {"EditorLogicalOperatorForeground", "#000080"},
    {"EditorMethodBackground", "none"},
    {"EditorMethodForeground", "#000080"},
    {"EditorMethodItalicBackground", "none"},
    {"EditorMethodItalicForeground", "#000080"},
    {"EditorMethodNameBackground", "none"},
    {"EditorMethodNameForeground", "#000000"},
    {"EditorNumberBackground", "#FFFFFF"},
    {"EditorNumberForeground", "#0000FF"},
    {"EditorReservedWordBackground", "#FFFFFF"},
    {"EditorReservedWordForeground", "#000080"},
    {"EditorStringBackground", "#FFFFFF"},
    {"EditorStringForeground", "#0000FF"},
    {"EditorSymbolBackground", "#FFFFFF"},
    {"EditorSymbolForeground", "#000080"},
    {"EditorValueBackground", "#FFFFFF"},
    {"EditorValueForeground", "#000080"},
    {"EditorWebLinkBackground", "#FFFFFF"},
    {"EditorWebLinkForeground", "#0000FF"},
    {"LeftMarginActiveLineBackground", "#FFFAE6"},
    {"LeftMarginActiveLineBackgroundUnfocused", "#F0F0F0"},
    {"LeftMarginActiveLineNumber", "#9999CC"},
    {"LeftMarginBackground", "#FFFFFF"},
    {"LeftMarginBookmarkPanelBackground", "#FFFFFF"},
    {"LeftMarginBorder", "#FFFFFF"},
    {"LeftMarginLineNumberLine", "#9999CC"},
    {"LeftMarginLineNumbers", "#9999CC"},
    {"LeftMarginLineStateModified", "#FFFF00"},
    {"LeftMarginLineStateNormal", "#00FF00"},
    {"MatchingPairMatched", "#00FFFF"},
    {"MatchingPairUnderline", "#000000"},
    {"MatchingPairUnmatched", "#FFFF00"},
    {"MinimapBackground", "none"},
    {"MinimapBookmark", "#008000"},
    {"MinimapVisibleRows", "#FFFAE6"},
    {"RightMargin", "#C0C0C0"},
    {"RightMovingEdge", "#C0C0C0"},
    {"RulerBackground", "#FFFFFF"},
    {"RulerBorder", "#9999CC"},
    {"RulerLines", "#9999CC"},
    {"RulerMovingEdge", "#C0C0C0"},
    {"RulerNumbers", "#9999CC"},
    {"RulerSelection", "#FFFAE6"},
    {"SearchHighlighterBackground", "#FFAA78"},
    {"SearchHighlighterBorder", "none"},
    {"SearchHighlighterForeground", "#000000"},
    {"SearchInSelectionBackground", "#E6FFFA"},
    {"SearchMapActiveLine", "#F0F0F0"},
    {"SearchMapBackground", "none"},
    {"SearchMapForeground", "#FFAA78"},
    {"SelectionBackground", "#536DA5"},
    {"SelectionBackgroundUnfocused", "#6B6B6B"},
    {"SelectionForeground", "#FFFFFF"},
    {"SelectionForegroundUnfocused", "#FFFFFF"},
    {"SyncEditBackground", "#E6FFFA"},
    {"SyncEditEditBorder", "#000000"},
    {"SyncEditWordBorder", "#536DA5"},
    {"WordWrapIndicatorArrow", "#000080"},
    {"WordWrapIndicatorLines", "#000000"},

};

// Turns a table default into the value the set stores: "none" gives clNone, the two system names
// give fixed values, and "#RRGGBB" is parsed as hex and has its red and blue bytes swapped. For
// example "#FFFAE6" gives 0xFFFAE6 and then 0xE6FAFF, which the first test checks directly.
TColor ExpectedColor(const QString& AText)
{
  if (AText == QLatin1String("none"))
    return clNone;
  if (AText == QLatin1String("system highlight"))
    return 0xFF00000D;
  if (AText == QLatin1String("system highlight text"))
    return 0xFF00000E;
  bool LOk = false;
  // mid(1) drops the leading '#'; text that is not hex fails the EXPECT_TRUE below, and that
  // colour's check fails with it.
  const uint32_t LRGB = AText.mid(1).toUInt(&LOk, 16);
  EXPECT_TRUE(LOk) << AText.toStdString();
  // Stored with red in the lowest byte.
  return ((LRGB & 0xFF) << 16) | (LRGB & 0xFF00) | ((LRGB >> 16) & 0xFF);
}

// Every colour set to a value no default has, so copies and defaults show.
void FillWithMarkers(TVellocColors& AColors)
{
  // Marker values count up from 0x010203, one per id in order, so each colour gets a different
  // value.
  for (int LIndex = 0; LIndex < TVellocColors::Count; ++LIndex)
    AColors.Write(TVellocColorId(LIndex), 0x010203 + TColor(LIndex));
}

} // namespace

// Walks the whole table: the name lookup must accept every row's name and return that row's
// converted default.
TEST(VellocColorsTest, EveryColourHasItsDocumentedDefault)
{
  TVellocColors LColors;
  // The table and the set must have the same number of entries, or a colour could go untested.
  ASSERT_EQ(std::size(DefaultRows), size_t(TVellocColors::Count));
  QSet<QString> LSeen;
  for (const TDefaultRow& LRow : DefaultRows)
  {
    const QString LName = QString::fromLatin1(LRow.Name);
    LSeen.insert(LName);
    TColor LValue = 0;
    ASSERT_TRUE(LColors.ColorByName(LName, LValue)) << LRow.Name;
    EXPECT_EQ(LValue, ExpectedColor(QString::fromLatin1(LRow.Default))) << LRow.Name;
  }
  // Equal counts in the set prove that no name appears twice, so every colour of the set is
  // covered exactly once.
  EXPECT_EQ(LSeen.size(), TVellocColors::Count);
  EXPECT_EQ(LColors.ActiveLineBackground(), 0xE6FAFFu);
  EXPECT_EQ(LColors.CompletionProposalSelectedBackground(), clHighlight);
}

// Names() must list the table's names in the same order, and that order must be sorted.
TEST(VellocColorsTest, NamesAreAlphabeticalAndMatchTheTable)
{
  const QStringList LNames = TVellocColors::Names();
  ASSERT_EQ(LNames.size(), TVellocColors::Count);
  for (qsizetype LIndex = 0; LIndex < LNames.size(); ++LIndex)
    EXPECT_EQ(LNames[LIndex].toStdString(), DefaultRows[LIndex].Name);
  QStringList LSorted = LNames;
  LSorted.sort();
  EXPECT_EQ(LSorted, LNames);
  // Lookup by name is case-sensitive, and an unknown name finds no id.
  EXPECT_FALSE(TVellocColors::IdOf(QStringLiteral("editorbackground")));
  EXPECT_FALSE(TVellocColors::IdOf(QStringLiteral("Nothing")));
}

// Writing clDefault through the name setter puts back the documented default for most colours; the
// five colours listed below store a different value instead.
TEST(VellocColorsTest, WritingTheDefaultColourStoresEachPropertysDefault)
{
  struct TRow
  {
    const char* Name;
    TColor Stored;
  };
  // Colours for which clDefault is stored as clDefault, clNone or clWindowText, not as the table's
  // default.
  const TRow LExceptions[] = {
      {"EditorBackground", clDefault},         {"EditorForeground", clDefault},
      {"LeftMarginActiveLineNumber", clNone},  {"LeftMarginBookmarkPanelBackground", clNone},
      {"LeftMarginLineNumbers", clWindowText},
  };
  TVellocColors LColors;
  // Markers first, so a write that stored nothing would leave a marker and fail the comparison.
  FillWithMarkers(LColors);
  for (const TDefaultRow& LRow : DefaultRows)
    ASSERT_TRUE(LColors.SetColorByName(QString::fromLatin1(LRow.Name), clDefault));
  for (const TDefaultRow& LRow : DefaultRows)
  {
    TColor LExpected = ExpectedColor(QString::fromLatin1(LRow.Default));
    for (const TRow& LException : LExceptions)
      if (qstrcmp(LException.Name, LRow.Name) == 0)
        LExpected = LException.Stored;
    TColor LValue = 0;
    LColors.ColorByName(QString::fromLatin1(LRow.Name), LValue);
    EXPECT_EQ(LValue, LExpected) << LRow.Name;
  }
  // An unknown name is rejected with false, not ignored.
  EXPECT_FALSE(LColors.SetColorByName(QStringLiteral("NoSuchColor"), clRed));
}

// Values other than clDefault, system colours included, are stored unchanged, and the id-based Get
// reads the same slot as the named accessor.
TEST(VellocColorsTest, OtherValuesAreStoredAsGiven)
{
  TVellocColors LColors;
  LColors.SetRulerNumbers(clNone);
  EXPECT_EQ(LColors.RulerNumbers(), clNone);
  LColors.SetEditorBackground(clWindow);
  EXPECT_EQ(LColors.EditorBackground(), clWindow);
  LColors.SetSelectionBackground(0x123456);
  EXPECT_EQ(LColors.Get(TVellocColorId::SelectionBackground), 0x123456u);
}

// Only the eleven listed colours call OnChange, and only while InDesign is true; the sender passed
// is the colour set itself.
TEST(VellocColorsTest, ElevenColoursNotifyAndOnlyInDesign)
{
  const QSet<QString> LNotifying = {"ActiveLineBackgroundUnfocused",
                                    "ActiveLineForegroundUnfocused",
                                    "EditorBackground",
                                    "EditorForeground",
                                    "LeftMarginActiveLineBackgroundUnfocused",
                                    "LeftMarginActiveLineNumber",
                                    "LeftMarginBackground",
                                    "LeftMarginBookmarkPanelBackground",
                                    "LeftMarginBorder",
                                    "LeftMarginLineNumberLine",
                                    "LeftMarginLineNumbers"};
  TVellocColors LColors;
  int LCalls = 0;
  LColors.OnChange = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LColors);
    ++LCalls;
  };

  // Outside design mode no write and no Assign reaches OnChange.
  for (const QString& LName : TVellocColors::Names())
    LColors.SetColorByName(LName, clRed);
  TVellocColors LOther;
  // Assign from a fresh set outside design mode must not notify either.
  LColors.Assign(LOther);
  EXPECT_EQ(LCalls, 0);

  // From here on each write is counted on its own, so a colour outside the list must leave the
  // counter at zero.
  LColors.SetInDesign(true);
  for (const QString& LName : TVellocColors::Names())
  {
    LCalls = 0;
    LColors.SetColorByName(LName, clRed);
    EXPECT_EQ(LCalls, LNotifying.contains(LName) ? 1 : 0) << LName.toStdString();
  }
  // Writing the value already stored still notifies.
  LCalls = 0;
  LColors.SetEditorBackground(clRed);
  EXPECT_EQ(LCalls, 1);
  LCalls = 0;
  // Assign notifies exactly once in design mode, not once per colour it copies.
  LColors.Assign(LOther);
  EXPECT_EQ(LCalls, 1);
}

// Assign copies every colour value by id, but leaves the target's InDesign and OnChange as they
// were, and never calls the source's handler.
TEST(VellocColorsTest, AssignCopiesEveryColourButNotDesignStateOrHandler)
{
  TVellocColors LSource;
  FillWithMarkers(LSource);
  LSource.SetInDesign(true);
  int LSourceCalls = 0;
  LSource.OnChange = [&](QObject*) { ++LSourceCalls; };

  TVellocColors LTarget;
  LTarget.Assign(LSource);
  for (int LIndex = 0; LIndex < TVellocColors::Count; ++LIndex)
    EXPECT_EQ(LTarget.Get(TVellocColorId(LIndex)), LSource.Get(TVellocColorId(LIndex)))
        << TVellocColors::Name(TVellocColorId(LIndex)).toStdString();
  EXPECT_EQ(LTarget.RulerNumbers(), LSource.RulerNumbers());
  EXPECT_FALSE(LTarget.InDesign());
  EXPECT_FALSE(LTarget.OnChange);
  EXPECT_EQ(LSourceCalls, 0);

  // SetDefaults puts back the table's defaults, including the five colours whose clDefault write
  // stores something else.
  LTarget.SetDefaults();
  for (const TDefaultRow& LRow : DefaultRows)
  {
    TColor LValue = 0;
    LTarget.ColorByName(QString::fromLatin1(LRow.Name), LValue);
    EXPECT_EQ(LValue, ExpectedColor(QString::fromLatin1(LRow.Default))) << LRow.Name;
  }
}
