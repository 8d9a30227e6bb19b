/*
 * Tests loading a highlighter definition from JSON. It covers reading the c-like and JSON
 * fixtures, how each kind of value is read, code-folding options, and includes that are fetched
 * through the editor. It also checks the errors that malformed input raises and that the earlier
 * definition survives them. Load wraps a byte array in a QBuffer and feeds LoadFromStream under a
 * name. LoadError turns an EJSONImportException into its message and gives an empty string when
 * the load succeeds. Most tests give the highlighter a TFakeVellocEditor, which supplies theme
 * colours, the code-folding and highlight-line objects, named definitions for includes, and a
 * record of the calls made to it.
 */
#include "HighlighterTestSupport.h"
#include "TestSupport.h"

#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QBuffer>
#include <gtest/gtest.h>

using namespace HighlighterTestSupport;

namespace
{

// AName is the name the highlighter loads under; error messages quote it, as in (in "test").
void Load(TVellocHighlighter& AHighlighter, const QByteArray& AJSON, const QString& AName = QStringLiteral("test"))
{
  QByteArray LBytes = AJSON;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  AHighlighter.LoadFromStream(LBuffer, AName);
}

QString LoadError(TVellocHighlighter& AHighlighter, const QByteArray& AJSON)
{
  try
  {
    Load(AHighlighter, AJSON);
  }
  catch (const EJSONImportException& E)
  {
    // Only the import exception is caught; any other exception escapes and fails the test.
    return E.Message();
  }
  return QString();
}

// A definition with one range whose JSON is given.
QByteArray OneRange(const QByteArray& ARange)
{
  // Puts ARange into the Range array of the main rules' sub-rules; an empty argument gives an
  // empty array, which one bad-definition case then edits by text replacement.
  return R"({"Highlighter": {"MainRules": {"SubRules": {"Range": [)" + ARange + "]}}}}";
}

TEST(VellocHighlighterImport, ReadsTheCLikeFixture)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LHighlighter.LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  EXPECT_TRUE(LHighlighter.Loaded());
  EXPECT_EQ(LHighlighter.Name(), QStringLiteral("c-like"));
  TVellocRange* LMain = LHighlighter.MainRules();
  EXPECT_TRUE(LMain->CaseSensitive());
  // The fixture's main rules hold five ranges, two key lists and one set; the range indexes used
  // below depend on their order in the file.
  ASSERT_EQ(LMain->RangeCount(), 5);
  EXPECT_EQ(LMain->KeyListCount(), 2);
  EXPECT_EQ(LMain->SetCount(), 1);
  // Range 2 takes a backslash as escape character, and range 4 opens only at the start of a line,
  // with a token that breaks on anything.
  EXPECT_EQ(LMain->GetRange(2)->Attribute()->EscapeChar(), QLatin1Char('\\'));
  EXPECT_TRUE(LMain->GetRange(4)->OpenBeginningOfLine());
  EXPECT_EQ(LMain->GetRange(4)->OpenToken()->BreakType(), TVellocBreakType::btAny);
  EXPECT_TRUE(LHighlighter.Comments()->BlockCommentsFound());
  EXPECT_TRUE(LHighlighter.Comments()->LineCommentsFound());
  EXPECT_TRUE(LHighlighter.Sample().startsWith(QStringLiteral("/* A small C-like sample */\r\n#include")));

  // One code-folding range with two fold regions and four skip regions, the third of which is a
  // multi-line comment.
  ASSERT_EQ(LHighlighter.CodeFoldingRangeCount(), 1);
  TVellocCodeFoldingRegion* LRegion = LHighlighter.CodeFoldingRegions(0);
  EXPECT_EQ(LRegion->EscapeChar(), QLatin1Char('\\'));
  EXPECT_EQ(LRegion->SkipRegions().Count(), 4);
  EXPECT_EQ(LRegion->SkipRegions().GetSkipRegionItem(2)->RegionType(), TVellocSkipRegionItemType::ritMultiLineComment);
  ASSERT_EQ(LRegion->Count(), 2);
  EXPECT_TRUE(LRegion->Contains(QStringLiteral("#IF")));
  for (int32_t i = 0; i < LRegion->Count(); ++i)
    EXPECT_EQ(LRegion->GetItem(i)->ShowGuideLine(), LRegion->GetItem(i)->OpenToken() == QStringLiteral("{"));
  // Loading also fills the key-character sets for fold and skip tokens that the fixture's regions
  // use.
  EXPECT_TRUE(LHighlighter.FoldOpenKeyChars.Contains(u'{'));
  EXPECT_TRUE(LHighlighter.FoldCloseKeyChars.Contains(u'}'));
  EXPECT_TRUE(LHighlighter.SkipOpenKeyChars.Contains(u'/'));
  // A definition that has folding ranges switches the editor's code folding on.
  EXPECT_TRUE(LEditor.CodeFolding()->Visible());
  EXPECT_EQ(LHighlighter.MatchingPairs().size(), 3u);
  EXPECT_EQ(LHighlighter.CompletionProposalSkipRegions()->Count(), 3);
  // The attributes take the theme's element colours.
  EXPECT_EQ(LMain->GetRange(0)->Attribute()->Foreground(), LEditor.Colors()->EditorCommentForeground());
}

TEST(VellocHighlighterImport, ReadsTheJSONFixture)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LHighlighter.LoadFromFile(FixturePath("editor-control/highlighters/json.json"));
  // Each token becomes text=element, so the checks look for a few pairs without depending on how
  // spaces and punctuation are split.
  const auto LTokens = ScanTokens(LHighlighter, QStringLiteral("{\"a\": [true, -1.5e3]}"));
  QStringList LSeen;
  for (const TScannedToken& LToken : LTokens)
    LSeen << LToken.Text + QLatin1Char('=') + (LToken.Attribute ? LToken.Attribute->Element() : QString());
  EXPECT_TRUE(LSeen.contains(QStringLiteral("true=ReservedWord")));
  EXPECT_TRUE(LSeen.contains(QStringLiteral("-1.5e3=Number")));
  EXPECT_TRUE(LSeen.contains(QStringLiteral("a=String")));
  EXPECT_EQ(LHighlighter.CodeFoldingRegions(0)->Count(), 2);
}

TEST(VellocHighlighterImport, BlankStreamKeepsAndEmptyObjectClears)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LHighlighter.LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
  // A stream of only white space changes nothing, so the fixture's five ranges remain.
  Load(LHighlighter, " \r\n\t ");
  EXPECT_EQ(LHighlighter.MainRules()->RangeCount(), 5);
  // The option is set first to show that loading {} resets options too.
  LHighlighter.SetOption(TVellocHighlighterOption::hoMultiHighlighter, true);
  // An empty object counts as a definition with nothing in it: it clears the rules, options, the
  // BeforePrepare handler, the editor's code folding and the comment flags.
  Load(LHighlighter, "{}");
  EXPECT_EQ(LHighlighter.MainRules()->RangeCount(), 0);
  EXPECT_EQ(LHighlighter.MainRules()->KeyListCount(), 0);
  EXPECT_FALSE(LHighlighter.Options().Contains(TVellocHighlighterOption::hoMultiHighlighter));
  EXPECT_FALSE(bool(LHighlighter.BeforePrepare));
  EXPECT_FALSE(LEditor.CodeFolding()->Visible());
  EXPECT_FALSE(LHighlighter.Comments()->BlockCommentsFound());
}

TEST(VellocHighlighterImport, ReadsEachKindOfValue)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  Load(LHighlighter, OneRange(R"({"Type": "reservedword", "CaseSensitive": "True",
    "Attributes": {"Element": "Comment", "ParentForeground": "True", "ParentBackground": "1"},
    "Delimiters": "Ł ", "TokenRange": {"Open": "<", "OpenBreakType": "any", "Close": ">", "CloseBreakType": "Term"}},
    {"Type": "Numbers", "CaseSensitive": true, "Properties": {"AlternativeClose": ["x", "y"], "CloseOnTerm": "true"}})"));
  TVellocRange* LFirst = LHighlighter.MainRules()->GetRange(0);
  TVellocRange* LSecond = LHighlighter.MainRules()->GetRange(1);
  // The lowercase reservedword still gives ttReservedWord, while Numbers is no type name and
  // leaves ttUnspecified.
  EXPECT_EQ(LFirst->TokenType(), TVellocRangeType::ttReservedWord);
  EXPECT_EQ(LSecond->TokenType(), TVellocRangeType::ttUnspecified);
  // CaseSensitive given as the string "True" reads as false, but as JSON true it reads as true.
  EXPECT_FALSE(LFirst->CaseSensitive());
  EXPECT_TRUE(LSecond->CaseSensitive());
  // The attribute flags accept both "True" and "1" as strings.
  EXPECT_TRUE(LFirst->Attribute()->ParentForeground());
  EXPECT_TRUE(LFirst->Attribute()->ParentBackground());
  // U+0141 counts by its low byte: the letter A.
  EXPECT_TRUE(LFirst->Delimiters().Contains(u'A'));
  EXPECT_TRUE(LFirst->Delimiters().Contains(u' '));
  EXPECT_FALSE(LFirst->Delimiters().Contains(u'B'));
  // A lowercase "any" leaves the open token btUnspecified, while "Term" gives the close token
  // btTerm.
  EXPECT_EQ(LFirst->OpenToken()->BreakType(), TVellocBreakType::btUnspecified);
  EXPECT_EQ(LFirst->CloseToken()->BreakType(), TVellocBreakType::btTerm);
  // No token range: empty tokens that break on a term.
  EXPECT_EQ(LSecond->OpenToken()->BreakType(), TVellocBreakType::btTerm);
  // AlternativeClose gives one entry per array item, and CloseOnTerm accepts the string "true".
  EXPECT_EQ(LSecond->AlternativeCloseArrayCount(), 2);
  EXPECT_TRUE(LSecond->CloseOnTerm());
}

TEST(VellocHighlighterImport, ReadsColoursOfHighlightLines)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  // Three colour forms: the name clNone, a $ hex value taken as it stands, and a # value whose
  // bytes are reversed into the TColor (#102030 becomes 0x00302010). Blank text gives clDefault,
  // and an element name takes the theme's background for that element.
  Load(LHighlighter, R"({"HighlightLine": {"Items": [
    {"BackgroundColor": "clNone", "ForegroundColor": "  ", "Pattern": "^TODO", "Multiline": true},
    {"BackgroundColor": "$00FF8000", "ForegroundColor": "#102030"},
    {"Element": "Method", "BackgroundColor": "clRed"}]}})");
  TVellocHighlightLine* LLines = LEditor.HighlightLine();
  // Loading items switches the highlight line on and marks each item as imported.
  EXPECT_TRUE(LLines->Active());
  ASSERT_EQ(LLines->Items().Count(), 3);
  EXPECT_EQ(LLines->Items(0)->Background(), clNone);
  EXPECT_EQ(LLines->Items(0)->Foreground(), clDefault);
  EXPECT_TRUE(LLines->Items(0)->Imported());
  EXPECT_TRUE(LLines->Items(0)->Options().Contains(TVellocHighlightLineItemOption::hlMultiline));
  EXPECT_EQ(LLines->Items(1)->Background(), TColor(0x00FF8000));
  EXPECT_EQ(LLines->Items(1)->Foreground(), TColor(0x00302010));
  EXPECT_EQ(LLines->Items(2)->Background(), LEditor.Colors()->EditorMethodBackground());
}

TEST(VellocHighlighterImport, CodeFoldingOptions)
{
  TFakeVellocEditor LEditor;
  // With cfoFoldMultilineComments set on the editor before loading, the first range's two skip
  // regions end up as one fold region and one skip region.
  LEditor.CodeFolding()->SetOption(TVellocCodeFoldingOption::cfoFoldMultilineComments, true);
  TVellocHighlighter LHighlighter(&LEditor);
  Load(LHighlighter, R"({"CodeFolding": {"Ranges": [
    {"Options": {"EscapeChar": "a", "HideGuideLineAtFirstColumn": true},
     "SkipRegion": [{"OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine"},
                    {"OpenToken": "'", "CloseToken": "'", "NextCharIsNot": "x"}]},
    {"Options": {"EscapeChar": "b", "FoldTags": true, "MatchingPairHighlight": false}, "VoidElements": ["br", "BR"],
     "FoldRegion": [{"OpenToken": "begin", "CloseToken": "end", "Properties": {"SharedClose": true,
       "SkipIfFoundAfterOpenToken": ["x"], "BreakCharFollows": false,
       "BreakIfNotFoundBeforeNextRegion": "("}}]},
    {"Options": {}}]}})");
  // Three ranges are given but two are counted; the third has only empty options.
  ASSERT_EQ(LHighlighter.CodeFoldingRangeCount(), 2);
  // The later escape character holds for every region.
  EXPECT_EQ(LHighlighter.CodeFoldingRegions(0)->EscapeChar(), QLatin1Char('b'));
  EXPECT_EQ(LHighlighter.CodeFoldingRegions(1)->EscapeChar(), QLatin1Char('b'));
  // A multi-line comment becomes a fold region that has no sub-regions.
  TVellocCodeFoldingRegion* LFirst = LHighlighter.CodeFoldingRegions(0);
  ASSERT_EQ(LFirst->Count(), 1);
  EXPECT_TRUE(LFirst->GetItem(0)->NoSubs());
  // Only the quote region stays a skip region; with no RegionType it reads as ritMultiLineString
  // and keeps its NextCharIsNot character.
  ASSERT_EQ(LFirst->SkipRegions().Count(), 1);
  EXPECT_EQ(LFirst->SkipRegions().GetSkipRegionItem(0)->SkipIfNextCharIsNot(), QLatin1Char('x'));
  EXPECT_EQ(LFirst->SkipRegions().GetSkipRegionItem(0)->RegionType(), TVellocSkipRegionItemType::ritMultiLineString);
  TVellocCodeFoldingRegionItem* LBegin = LHighlighter.CodeFoldingRegions(1)->GetItem(0);
  EXPECT_TRUE(LBegin->SharedClose());
  EXPECT_FALSE(LBegin->BreakCharFollows());
  // ShowGuideLine is on although the JSON does not mention it.
  EXPECT_TRUE(LBegin->ShowGuideLine());
  EXPECT_EQ(LBegin->SkipIfFoundAfterOpenTokenArrayCount(), 1);
  EXPECT_TRUE(LHighlighter.IsSharedCloseFound());
  EXPECT_TRUE(LHighlighter.FoldTags());
  EXPECT_FALSE(LHighlighter.MatchingPairHighlight());
  // BreakIfNotFoundBeforeNextRegion adds its character ( to the fold open key characters.
  EXPECT_TRUE(LHighlighter.FoldOpenKeyChars.Contains(u'('));
  EXPECT_TRUE(LHighlighter.InCodeFoldingVoidElements(QStringLiteral("br")));
  // Void elements match without regard to case, so br and BR make one entry.
  EXPECT_EQ(LHighlighter.CodeFoldingVoidElements()->size(), 1);
  EXPECT_TRUE(LEditor.CodeFolding()->Visible());
  EXPECT_TRUE(
      LEditor.CodeFolding()->GuideLines()->Options().Contains(TVellocCodeFoldingGuideLineOption::cfgHideAtFirstColumn));
}

TEST(VellocHighlighterImport, IncludesNamedRangesAndMainRules)
{
  TFakeVellocEditor LEditor;
  LEditor.Definitions.insert(QStringLiteral("Other"), R"({"Highlighter": {"MainRules": {"Name": "OtherMain",
    "SubRules": {"Range": [{"Name": "Str", "Type": "String", "Attributes": {"Element": "String"},
      "TokenRange": {"Open": "'", "Close": "'"}}], "KeyList": [{"Words": ["w"], "Attributes": {"Element": "Value"}}]}}},
    "MatchingPair": {"Pairs": [{"OpenToken": "<", "CloseToken": ">"}]}})");
  TVellocHighlighter LHighlighter(&LEditor);
  // With MultiHighlighter on, File and IncludeRange take a range from the definition the editor
  // supplies under that name, and ElementPrefix is put before its element, so String becomes
  // XString.
  Load(LHighlighter, R"J({"Highlighter": {"MultiHighlighter": true, "MainRules": {"SubRules": {"Range": [
      {"File": "Other", "IncludeRange": "Str", "ElementPrefix": "X"},
      {"Name": "Holder", "SubRules": {"Range": [{"File": "Other", "IncludeRange": "OtherMain"}]}},
      {"File": "Missing", "IncludeRange": "Str"}]}}},
    "MatchingPair": {"Pairs": [{"File": "Other", "OpenToken": "(", "CloseToken": ")"}]}})J");
  TVellocRange* LMain = LHighlighter.MainRules();
  ASSERT_EQ(LMain->RangeCount(), 3);
  EXPECT_EQ(LMain->GetRange(0)->TokenType(), TVellocRangeType::ttString);
  EXPECT_EQ(LMain->GetRange(0)->Attribute()->Element(), QStringLiteral("XString"));
  // The other main rules are merged into the holder, and an empty range added.
  TVellocRange* LHolder = LMain->GetRange(1);
  EXPECT_EQ(LHolder->KeyListCount(), 1);
  EXPECT_EQ(LHolder->RangeCount(), 2);
  EXPECT_EQ(LHolder->GetRange(1)->RangeCount(), 0);
  // A definition the editor does not have adds nothing but the range.
  EXPECT_TRUE(LEditor.Calls.contains(QStringLiteral("CreateHighlighterStream:Missing")));
  // Two pairs: the other definition's < pair first, then the ( pair given here.
  ASSERT_EQ(LHighlighter.MatchingPairs().size(), 2u);
  EXPECT_EQ(LHighlighter.MatchingPairs()[0]->OpenToken, QStringLiteral("<"));
  EXPECT_EQ(LHighlighter.MatchingPairs()[1]->OpenToken, QStringLiteral("("));

  // Without the multi-highlighter flag "File" is an ordinary key.
  LEditor.Calls.clear();
  // Loading again replaces the definition; here Type Number applies and Other is never requested.
  Load(LHighlighter, OneRange(R"({"File": "Other", "IncludeRange": "Str", "Type": "Number"})"));
  EXPECT_EQ(LHighlighter.MainRules()->GetRange(0)->TokenType(), TVellocRangeType::ttNumber);
  EXPECT_FALSE(LEditor.Calls.contains(QStringLiteral("CreateHighlighterStream:Other")));
}

// One malformed input: a label for the trace, the JSON, and the text the error message must start
// with and contain.
struct TBadDefinition
{
  const char* Name;
  QByteArray JSON;
  const char* Expected; // the start of the message
  const char* Mentions; // also in the message
};

TEST(VellocHighlighterImport, MalformedDefinitionsKeepThePreviousOne)
{
  // The opening of a multi-highlighter definition; each case appends a range and closes the
  // brackets.
  const QByteArray LMulti = R"({"Highlighter": {"MultiHighlighter": true, "MainRules": {"SubRules": {"Range": [)";
  // Each case loads over the c-like fixture. Syntax errors give a line and column, shape errors
  // the import prefix, and include errors quote the file or the chain of files.
  const TBadDefinition CCases[] = {
      {"truncated", R"({"Highlighter": {"MainRules": {"SubRules": {"Range": [{"Type": "String")",
       "JSON parse error on line 1 column ", "(in \"test\")"},
      {"array document", R"(["a"])", "Error in highlighter import: ", ""},
      {"bare number", R"({"Highlighter": {"Sample": [12]}})", "JSON parse error on line 1 column ", ""},
      {"range array is a string", OneRange("").replace(R"("Range": [])", R"("Range": "x")"),
       "Error in highlighter import: Cannot cast", ""},
      {"attributes are an array", OneRange(R"({"Attributes": []})"), "Error in highlighter import: Cannot cast", ""},
      {"a sub-rule named otherwise is a string", R"({"Highlighter": {"MainRules": {"SubRules": {"Comment": "x"}}}})",
       "Error in highlighter import: Cannot cast", ""},
      {"bad colour", R"({"HighlightLine": {"Items": [{"BackgroundColor": "12x"}]}})",
       "Error in highlighter import: ", "12x"},
      {"self include", LMulti + R"({"File": "test", "IncludeRange": "x"}]}}}})",
       "Error in highlighter import: ", "test -> test"},
      {"include cycle", LMulti + R"({"File": "A", "IncludeRange": "x"}]}}}})",
       "Error in highlighter import: ", "test -> A -> B -> A"},
      {"include path", LMulti + R"({"File": "../secret", "IncludeRange": "x"}]}}}})",
       "Error in highlighter import: ", "../secret"},
      {"broken include", LMulti + R"({"File": "Broken", "IncludeRange": "x"}]}}}})",
       "JSON parse error on line 2 column ", "(in \"Broken\")"},
  };
  for (const TBadDefinition& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Name);
    TFakeVellocEditor LEditor;
    // A and B include each other, so an include of A from test gives the chain test -> A -> B ->
    // A; Broken has a syntax error on its second line.
    LEditor.Definitions.insert(QStringLiteral("A"), LMulti + R"({"Name": "x", "File": "B", "IncludeRange": "x"}]}}}})");
    LEditor.Definitions.insert(QStringLiteral("B"), LMulti + R"({"Name": "x", "File": "A", "IncludeRange": "x"}]}}}})");
    LEditor.Definitions.insert(QStringLiteral("Broken"), "{\n  \"Highlighter\": {]\n}");
    TVellocHighlighter LHighlighter(&LEditor);
    LHighlighter.LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    const QString LMessage = LoadError(LHighlighter, LCase.JSON);
    EXPECT_TRUE(LMessage.startsWith(QLatin1String(LCase.Expected))) << LMessage.toStdString();
    EXPECT_TRUE(LMessage.contains(QString::fromUtf8(LCase.Mentions))) << LMessage.toStdString();
    // After a failed load the highlighter is neither loading nor loaded, but it keeps the
    // fixture's five ranges, one folding range and three pairs.
    EXPECT_FALSE(LHighlighter.Loading());
    EXPECT_FALSE(LHighlighter.Loaded());
    EXPECT_EQ(LHighlighter.MainRules()->RangeCount(), 5);
    EXPECT_EQ(LHighlighter.CodeFoldingRangeCount(), 1);
    EXPECT_EQ(LHighlighter.MatchingPairs().size(), 3u);
    // Still scans with the old rules.
    EXPECT_EQ(ScanTokens(LHighlighter, QStringLiteral("int x;")).front().Attribute->Element(),
              QStringLiteral("ReservedWord"));
  }
}

TEST(VellocHighlighterImport, FileErrorsNameTheFile)
{
  TVellocHighlighter LHighlighter;
  try
  {
    // A C source file is not valid JSON; the message must name the file.
    LHighlighter.LoadFromFile(FixturePath("editor-control/highlighter/comments.c"));
    FAIL() << "a C file is no definition";
  }
  catch (const EJSONImportException& E)
  {
    EXPECT_TRUE(E.Message().contains(QStringLiteral("comments.c"))) << E.Message().toStdString();
  }
}

TEST(VellocHighlighterImport, YamlDefinitionCollectsKeysOfTheText)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  TVellocLines LLines;
  LLines.Add(QStringLiteral("name: value"));
  LHighlighter.SetLines(&LLines);
  // Editor flags accept strings: "TRUE" and "1" read as true and "0" as false; YAML installs a
  // BeforePrepare handler and sets its option.
  Load(LHighlighter, R"({"Highlighter": {"YAML": true, "Editor": {"URIOpener": "TRUE", "Outlining": "0",
    "TextFolding": "1"}, "MainRules": {"Attributes": {"Element": "Editor"}}}})");
  EXPECT_TRUE(LEditor.URIOpener);
  EXPECT_FALSE(LEditor.CodeFolding()->Outlining());
  EXPECT_TRUE(LEditor.CodeFolding()->TextFolding()->Active());
  ASSERT_TRUE(bool(LHighlighter.BeforePrepare));
  EXPECT_TRUE(LHighlighter.Options().Contains(TVellocHighlighterOption::hoExecuteBeforePrepare));
  // ResetRange and SetLine start a scan, which must leave one key list built from the text, so
  // that name scans as a reserved word.
  LHighlighter.ResetRange();
  LHighlighter.SetLine(QStringLiteral("name: x"));
  ASSERT_EQ(LHighlighter.MainRules()->KeyListCount(), 1);
  EXPECT_EQ(LHighlighter.TokenType(), TVellocRangeType::ttReservedWord);
  // Loading an empty object removes the handler again.
  Load(LHighlighter, "{}");
  EXPECT_FALSE(bool(LHighlighter.BeforePrepare));
}

TEST(VellocHighlighterImport, UnknownElementsPaintInTheEditorColours)
{
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  Load(LHighlighter, OneRange(R"({"Attributes": {"Element": "NoSuchElement"}})"));
  // An element the theme does not know leaves both colours at clNone.
  EXPECT_EQ(LHighlighter.MainRules()->GetRange(0)->Attribute()->Foreground(), clNone);
  EXPECT_EQ(LHighlighter.MainRules()->GetRange(0)->Attribute()->Background(), clNone);
}

} // namespace
