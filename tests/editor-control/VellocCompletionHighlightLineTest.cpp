/*
 * Checks the completion proposal and line-highlight option objects: their defaults, case folding
 * of snippet keywords, deep copies made by Assign, and index errors in the snippet collection.
 * Line colours come from the last active rule whose pattern matches within the first MaxLineLength
 * characters. Invalid or overlong-running patterns are passed over, flagged on the rule and
 * reported once through the recording error hook. ExpectDefaults compares each named property,
 * some of them dotted paths into sub-objects, with V-wrapped values.
 */
#include "RecordingErrorHook.h"
#include "VellocOptionsTestSupport.h"

#include "Velloc.CompletionProposal.h"
#include "Velloc.HighlightLine.h"

#include <QCoreApplication>

using namespace OptionsTest;

TEST(VellocCompletionProposalTest, Defaults)
{
  using enum TVellocCompletionProposalOption;
  TVellocCompletionProposal LProposal;
  ExpectDefaults(
      LProposal,
      {{"Active", V(true)},
       {"CloseChars", V(QStringLiteral("()[]. "))},
       {"KeywordCase", V(TVellocCompletionProposalKeywordCase::kcLowerCase)},
       {"MinHeight", V(int32_t(0))},
       {"MinWidth", V(int32_t(0))},
       {"Options", V(TVellocCompletionProposalOptions{cpoAutoConstraints, cpoAddHighlighterKeywords, cpoFiltered,
                                                      cpoParseItemsFromText, cpoShowBorder, cpoShowShadow})},
       {"ShortCut", V(TShortCut(16416))},
       {"VisibleLines", V(int32_t(8))},
       {"Width", V(int32_t(260))},
       {"Visible", V(false)},
       {"Snippets.Active", V(true)},
       {"Trigger.Active", V(false)},
       {"Trigger.Chars", V(QStringLiteral("."))},
       {"Trigger.Interval", V(int32_t(300))}});
  EXPECT_EQ(LProposal.Snippets()->Items().Count(), 0);
  // Default values are not marked as stored.
  EXPECT_FALSE(LProposal.IsCloseCharsStored());
  EXPECT_FALSE(LProposal.Trigger()->IsCharsStored());
  EXPECT_FALSE(LProposal.Snippets()->IsItemsStored());
  // Scaling from 96 to 144 multiplies the width by 1.5, so 260 becomes 390.
  LProposal.ChangeScale(144, 96);
  EXPECT_EQ(LProposal.Width(), 390);
}

TEST(VellocCompletionProposalTest, SnippetItemDefaults)
{
  TVellocCompletionProposalSnippetItem LItem;
  ExpectDefaults(LItem, {{"Description", V(QString())},
                         {"Keyword", V(QString())},
                         {"ShortCut", V(TShortCut(0))},
                         {"Snippet", V(QStringList())},
                         {"ExecuteWith", V(int8_t(-1))},
                         {"GroupName", V(QString())},
                         {"Position.Active", V(false)},
                         {"Position.Column", V(int32_t(0))},
                         {"Position.Row", V(int32_t(0))},
                         {"Selection.Active", V(false)},
                         {"Selection.FromColumn", V(int32_t(0))},
                         {"Selection.FromRow", V(int32_t(0))},
                         {"Selection.ToColumn", V(int32_t(0))},
                         {"Selection.ToRow", V(int32_t(0))}});
  // 255 as the stored byte: expanded neither by a line break nor by a blank.
  EXPECT_EQ(uint8_t(LItem.ExecuteWith()), 255);
  // ExecuteWith -1 reads as 255 when taken as a byte, which matches neither named trigger value.
  EXPECT_NE(LItem.ExecuteWith(), TVellocCompletionProposalSnippetItem::ExecuteWithLineBreak);
  EXPECT_NE(LItem.ExecuteWith(), TVellocCompletionProposalSnippetItem::ExecuteWithBlank);
  // DisplayName falls back to "(unnamed)" until a keyword is set.
  EXPECT_EQ(LItem.DisplayName(), QStringLiteral("(unnamed)"));
  LItem.SetKeyword(QStringLiteral("for"));
  EXPECT_EQ(LItem.DisplayName(), QStringLiteral("for"));
}

TEST(VellocCompletionProposalTest, DoesKeywordExistFoldsAsciiCase)
{
  TVellocCompletionProposalSnippetItems LItems;
  LItems.Add()->SetKeyword(QStringLiteral("ForEach"));
  // The third query only changes ASCII letters, so it matches. In the fourth, "Ö" differs from "ö"
  // and is not folded, so the match fails.
  LItems.Add()->SetKeyword(QStringLiteral("größe"));
  EXPECT_TRUE(LItems.DoesKeywordExist(QStringLiteral("FOREACH")));
  EXPECT_TRUE(LItems.DoesKeywordExist(QStringLiteral("foreach")));
  EXPECT_TRUE(LItems.DoesKeywordExist(QStringLiteral("GRößE")));
  EXPECT_FALSE(LItems.DoesKeywordExist(QStringLiteral("GRÖßE"))); // only ASCII letters are folded
  EXPECT_FALSE(LItems.DoesKeywordExist(QStringLiteral("ForEac")));
  // An empty collection finds nothing, even for an empty keyword.
  EXPECT_FALSE(TVellocCompletionProposalSnippetItems().DoesKeywordExist(QString()));
}

TEST(VellocCompletionProposalTest, AssignCopiesEverySnippetWithPositionAndSelection)
{
  TVellocCompletionProposal LSource;
  for (int LIndex = 0; LIndex < 3; ++LIndex)
  {
    TVellocCompletionProposalSnippetItem* LItem = LSource.Snippets()->Items().Add();
    LItem->SetKeyword(QStringLiteral("k%1").arg(LIndex));
    LItem->SetSnippet({QStringLiteral("line %1").arg(LIndex), QStringLiteral("end")});
    LItem->Position()->SetActive(true);
    LItem->Position()->SetRow(LIndex + 1);
    LItem->Selection()->SetToColumn(LIndex + 10);
    LItem->SetExecuteWith(TVellocCompletionProposalSnippetItem::ExecuteWithBlank);
  }
  TVellocCompletionProposal LTarget;
  // The target's existing item must be replaced: after Assign the count is 3, not 4.
  LTarget.Snippets()->Items().Add()->SetKeyword(QStringLiteral("old"));
  LTarget.Assign(LSource);
  ASSERT_EQ(LTarget.Snippets()->Items().Count(), 3);
  for (int LIndex = 0; LIndex < 3; ++LIndex)
  {
    const TVellocCompletionProposalSnippetItem* LItem = LTarget.Snippets()->Items(LIndex);
    // Copied items are separate objects, not the source's pointers.
    EXPECT_NE(LItem, LSource.Snippets()->Items(LIndex));
    EXPECT_EQ(LItem->Keyword(), QStringLiteral("k%1").arg(LIndex));
    EXPECT_EQ(LItem->Snippet(), (QStringList{QStringLiteral("line %1").arg(LIndex), QStringLiteral("end")}));
    EXPECT_TRUE(LItem->Position()->Active());
    EXPECT_EQ(LItem->Position()->Row(), LIndex + 1);
    EXPECT_EQ(LItem->Selection()->ToColumn(), LIndex + 10);
    // ExecuteWithBlank is expected to read back as 1.
    EXPECT_EQ(LItem->ExecuteWith(), 1);
  }
}

TEST(VellocCompletionProposalTest, CollectionInsertAndIndexErrors)
{
  TVellocCompletionProposalSnippetItems LItems;
  LItems.Add()->SetKeyword(QStringLiteral("a"));
  LItems.Add()->SetKeyword(QStringLiteral("c"));
  // Insert at an index equal to Count appends, so after a, b and c, inserting at 3 puts d last.
  LItems.Insert(1)->SetKeyword(QStringLiteral("b"));
  LItems.Insert(3)->SetKeyword(QStringLiteral("d"));
  QStringList LKeywords;
  for (int LIndex = 0; LIndex < LItems.Count(); ++LIndex)
    LKeywords << LItems.Items(LIndex)->Keyword();
  EXPECT_EQ(LKeywords, (QStringList{"a", "b", "c", "d"}));
  TVellocCompletionProposalSnippetItem LReplacement;
  LReplacement.SetKeyword(QStringLiteral("x"));
  LItems.SetItems(0, LReplacement);
  EXPECT_EQ(LItems.Items(0)->Keyword(), QStringLiteral("x"));
  // With four items the valid indices are 0 to 3. Insert accepts indices up to Count, so 6 throws
  // as well.
  EXPECT_THROW(LItems.Items(4), EListError);
  EXPECT_THROW(LItems.Items(-1), EListError);
  EXPECT_THROW(LItems.Insert(6), EListError);
}

TEST(VellocHighlightLineTest, Defaults)
{
  TVellocHighlightLine LHighlightLine;
  ExpectDefaults(LHighlightLine, {{"Active", V(false)}, {"MaxLineLength", V(int32_t(200))}});
  EXPECT_FALSE(LHighlightLine.IsItemsStored());
  TVellocHighlightLineItem LItem;
  ExpectDefaults(
      LItem,
      {{"Background", V(TColor(clNone))},
       {"Foreground", V(TColor(clNone))},
       {"Options", V(TVellocHighlightLineItemOptions{TVellocHighlightLineItemOption::hlIgnoreCase,
                                                     TVellocHighlightLineItemOption::hlDeleteOnHighlighterLoad})},
       {"Pattern", V(QString())},
       {"Imported", V(false)}});
  EXPECT_EQ(LItem.DisplayName(), QStringLiteral("(unnamed)"));
  LItem.SetPattern(QStringLiteral("^TODO"));
  EXPECT_EQ(LItem.DisplayName(), QStringLiteral("^TODO"));
}

namespace
{

// Adds a rule with the given pattern and colours and leaves its options at their defaults.
TVellocHighlightLineItem* AddRule(TVellocHighlightLine& AHighlightLine, const QString& APattern, TColor AForeground,
                                  TColor ABackground)
{
  TVellocHighlightLineItem* LItem = AHighlightLine.Items().Add();
  LItem->SetPattern(APattern);
  LItem->SetForeground(AForeground);
  LItem->SetBackground(ABackground);
  return LItem;
}

} // namespace

TEST(VellocHighlightLineTest, TheLastMatchingRuleColoursTheLine)
{
  TVellocHighlightLine LHighlightLine;
  LHighlightLine.SetActive(true);
  AddRule(LHighlightLine, QStringLiteral("error"), clRed, clYellow);
  AddRule(LHighlightLine, QStringLiteral("^fatal"), clWhite, clBlack);
  // Each row gives a line, whether any rule matches it, and the foreground colour expected
  // afterwards.
  const struct
  {
    const char* Line;
    bool Matches;
    TColor Foreground;
  } LRows[] = {
      {"an error here", true, clRed}, {"fatal error", true, clWhite}, // both match: the later rule wins
      {"FATAL ERROR", true, clWhite},                                 // case is ignored by default
      {"no problem", false, clNone},  {"", false, clNone},
  };
  for (const auto& LRow : LRows)
  {
    TColor LForeground = clNone;
    TColor LBackground = clNone;
    EXPECT_EQ(LHighlightLine.GetLineColors(QString::fromUtf8(LRow.Line), LForeground, LBackground), LRow.Matches)
        << LRow.Line;
    EXPECT_EQ(LForeground, LRow.Foreground) << LRow.Line;
  }
  // Once inactive, the highlighter reports no match even for text a rule matches.
  LHighlightLine.SetActive(false);
  TColor LForeground = clNone;
  TColor LBackground = clNone;
  EXPECT_FALSE(LHighlightLine.GetLineColors(u"an error", LForeground, LBackground));
}

TEST(VellocHighlightLineTest, OptionsAndPatternChangesTakeEffect)
{
  TVellocHighlightLineItem LItem;
  LItem.SetPattern(QStringLiteral("abc"));
  // Case is ignored by default, so "abc" finds "ABC".
  EXPECT_TRUE(LItem.Matches(u"xABCx"));
  LItem.SetOption(TVellocHighlightLineItemOption::hlIgnoreCase, false);
  EXPECT_FALSE(LItem.Matches(u"xABCx"));
  EXPECT_TRUE(LItem.Matches(u"xabcx"));
  LItem.SetPattern(QStringLiteral("^b"));
  // Without the multiline option, ^ anchors only at the start of the text; with it, ^ also anchors
  // after a line break.
  EXPECT_FALSE(LItem.Matches(u"a\nb"));
  LItem.SetOption(TVellocHighlightLineItemOption::hlMultiline, true);
  EXPECT_TRUE(LItem.Matches(u"a\nb"));
  TVellocHighlightLineItem LCopy;
  // Assign carries the pattern and options over, so the copy also matches across lines.
  LCopy.Assign(LItem);
  EXPECT_TRUE(LCopy.Matches(u"a\nb"));
}

TEST(VellocHighlightLineTest, OnlyTheFirstMaxLineLengthCharactersAreTested)
{
  TVellocHighlightLine LHighlightLine;
  LHighlightLine.SetActive(true);
  LHighlightLine.SetMaxLineLength(10);
  AddRule(LHighlightLine, QStringLiteral("mark"), clRed, clNone);
  TColor LForeground = clNone;
  TColor LBackground = clNone;
  // With a limit of 10, the match in "123456mark" ends at character 10. One more leading digit
  // pushes "mark" past the limit.
  EXPECT_TRUE(LHighlightLine.GetLineColors(u"123456mark", LForeground, LBackground));
  EXPECT_FALSE(LHighlightLine.GetLineColors(u"1234567mark", LForeground, LBackground));
}

TEST(VellocHighlightLineTest, AnInvalidPatternIsReportedAndNeverMatches)
{
  TVellocHighlightLine LHighlightLine;
  LHighlightLine.SetActive(true);
  AddRule(LHighlightLine, QStringLiteral("x"), clBlue, clNone);
  TVellocHighlightLineItem* LBad = AddRule(LHighlightLine, QStringLiteral("(unclosed"), clRed, clNone);
  TColor LForeground = clNone;
  TColor LBackground = clNone;
  // Testing the invalid pattern must not throw, and the earlier valid rule still colours the line.
  EXPECT_NO_THROW(EXPECT_TRUE(LHighlightLine.GetLineColors(u"(unclosed x", LForeground, LBackground)));
  EXPECT_EQ(LForeground, clBlue); // the broken later rule is passed over
  // The invalid pattern leaves an error message on the rule; a valid pattern clears it.
  EXPECT_FALSE(LBad->ErrorMessage().isEmpty());
  LBad->SetPattern(QStringLiteral("\\(unclosed"));
  EXPECT_TRUE(LBad->ErrorMessage().isEmpty());
  EXPECT_TRUE(LBad->Matches(u"(unclosed"));
}

TEST(VellocHighlightLineTest, ARuleThatRunsPastTheLimitStopsForTheLineAndIsReportedOnce)
{
  TRecordingErrorHook LHook;
  TVellocHighlightLine LHighlightLine;
  LHighlightLine.SetActive(true);
  LHighlightLine.SetMaxLineLength(20000);
  AddRule(LHighlightLine, QStringLiteral("^a"), clBlue, clNone);
  // This pattern, run against 10000 a's followed by a b, runs past the match limit.
  TVellocHighlightLineItem* LRunaway = AddRule(LHighlightLine, QStringLiteral("(a+)+$"), clRed, clNone);
  const QString LLine = QString(10000, QLatin1Char('a')) + QLatin1Char('b');
  TColor LForeground = clNone;
  TColor LBackground = clNone;
  // Three passes over the same line are expected to produce only one report.
  for (int LPass = 0; LPass < 3; ++LPass)
  {
    // The earlier rule still colours the line once the later one gives up.
    EXPECT_TRUE(LHighlightLine.GetLineColors(LLine, LForeground, LBackground));
    EXPECT_EQ(LForeground, clBlue);
  }
  // Reports arrive as posted events, so pending events are delivered before counting.
  QCoreApplication::sendPostedEvents();
  ASSERT_EQ(LHook.Messages.size(), 1);
  EXPECT_TRUE(LHook.Messages.first().contains(QStringLiteral("(a+)+$")));
  EXPECT_TRUE(LRunaway->LimitReported());
  // Lines it can decide are still matched, and a new pattern is reported anew.
  EXPECT_TRUE(LRunaway->Matches(u"aaaa"));
  // Setting a new pattern clears the reported flag. The new pattern is also expected to give up on
  // the long line, so a second report arrives.
  LRunaway->SetPattern(QStringLiteral("(?:a+)+$"));
  EXPECT_FALSE(LRunaway->LimitReported());
  EXPECT_FALSE(LRunaway->Matches(LLine));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(LHook.Messages.size(), 2);
}

TEST(VellocHighlightLineTest, LinesWithLoneSurrogatesAreMatchedSafely)
{
  TVellocHighlightLineItem LItem;
  LItem.SetPattern(QStringLiteral("end"));
  // A high surrogate with no low surrogate after it.
  const QChar LLone(char16_t(0xD800));
  EXPECT_TRUE(LItem.Matches(QString(LLone) + QStringLiteral(" end")));
  EXPECT_FALSE(LItem.Matches(QString(LLone)));
}

TEST(VellocHighlightLineTest, AssignCopiesRulesAndLoadingAHighlighterDropsItsOwn)
{
  TVellocHighlightLine LSource;
  // The first rule is flagged as imported, the second keeps its rules when a highlighter loads,
  // and the third keeps the default options.
  AddRule(LSource, QStringLiteral("a"), clRed, clNone)->SetImported(true);
  AddRule(LSource, QStringLiteral("b"), clRed, clNone)
      ->SetOption(TVellocHighlightLineItemOption::hlDeleteOnHighlighterLoad, false);
  AddRule(LSource, QStringLiteral("c"), clRed, clNone);
  TVellocHighlightLine LTarget;
  LTarget.Assign(LSource);
  ASSERT_EQ(LTarget.Items().Count(), 3);
  // Imported is not copied by Assign.
  EXPECT_FALSE(LTarget.Items(0)->Imported()); // run-time state stays behind
  EXPECT_EQ(LTarget.Items(2)->Pattern(), QStringLiteral("c"));
  // Drops the items that still carry the delete-on-load option, leaving only "b" in the target;
  // the source keeps all three.
  LTarget.DeleteHighlighterItems();
  ASSERT_EQ(LTarget.Items().Count(), 1);
  EXPECT_EQ(LTarget.Items(0)->Pattern(), QStringLiteral("b"));
  EXPECT_EQ(LSource.Items().Count(), 3);
}
