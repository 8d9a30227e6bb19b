// The built-in definitions from Objeck to Zig: each loads through the real
// import, folds and pairs what its language nests, and colours samples of its
// language as that language reads them.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include "Exception.h"
#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.Highlighter.Comments.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

// Outside the anonymous namespace: the macro declares the resource's initialiser.
static void InitBuiltInHighlighters6Resources()
{
  // Registers the compiled-in BuiltInHighlighters6 resource so the definition files and samples of
  // this group can be reached through Qt's resource paths. The macro must be expanded outside any
  // namespace, so it is wrapped in this plain function that code inside the anonymous namespace
  // can call.
  Q_INIT_RESOURCE(BuiltInHighlighters6);
}

namespace
{

using namespace BuiltInHighlighterTestSupport;

// One row per language of this group, holding the name it is loaded by, the file name of its
// sample and the comment markers that comment toggling is expected to know for it.
struct TDefinition
{
  const char* Name;
  const char* Sample;      // under builtin/highlighters6/
  const char* LineComment; // empty when the language has none
  const char* BlockOpen;   // empty when the language has none
  // Read only when BlockOpen is not empty; the pair is looked for together in the definition's
  // block comment list.
  const char* BlockClose;
};

// Drives ForEachDefinition and the loading test, and supplies the language-to-sample map of
// SamplesComeOutAsTheirElements. Each name must equal the name the loaded highlighter reports.
// Rich Text Format has no comment markers at all, so both of its Found flags are expected to be
// false. Red's block opener "comment {" holds a word and a blank, and it is compared as a whole
// string.
const TDefinition CDefinitions[] = {
    {"Objeck", "sample.obs", "#", "#~", "~#"},
    {"Objective-C", "sample.m", "//", "/*", "*/"},
    {"Objective-C++", "sample.mm", "//", "/*", "*/"},
    {"OCaml", "sample.ml", "", "(*", "*)"},
    {"Odin", "sample.odin", "//", "/*", "*/"},
    {"PureBasic", "sample.pb", ";", "", ""},
    {"R", "sample.r", "#", "", ""},
    {"Racket", "sample.rkt", ";", "#|", "|#"},
    {"Red", "sample.red", ";", "comment {", "}"},
    {"Rich Text Format", "sample.rtf", "", "", ""},
    {"Solidity", "sample.sol", "//", "/*", "*/"},
    {"Structured Text", "sample.st", "//", "(*", "*)"},
    {"TclTk", "sample.tcl", "#", "", ""},
    {"UnrealScript", "sample.uc", "//", "/*", "*/"},
    {"V", "sample.v", "//", "/*", "*/"},
    {"VBScript", "sample.vbs", "'", "", ""},
    {"Visual Basic", "sample.vb", "'", "", ""},
    {"Visual FoxPro", "sample.prg", "&&", "", ""},
    {"VRCalc++", "sample.vrc", "//", "/*", "*/"},
    {"VTL", "sample.vtl", "##", "#*", "*#"},
    {"Zig", "sample.zig", "//", "", ""},
};

// Loads a built-in definition of this group by its name and returns what LoadBuiltIn returns;
// callers assert that the result is not null before they use it.
std::unique_ptr<TLoadedHighlighter> Load(const QString& AName)
{
  // The resource is initialised on every load rather than once, so a single test run on its own,
  // for example under a gtest filter, still finds this group's files.
  InitBuiltInHighlighters6Resources();
  return LoadBuiltIn(AName);
}

// Linear search with exact, case-sensitive QString equality, so "REM" would not match "rem".
bool Contains(const std::vector<QString>& AList, const QString& AValue)
{
  return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

// Runs the check on every definition, loaded afresh.
void ForEachDefinition(const std::function<void(const TDefinition&, TVellocHighlighter&)>& ACheck)
{
  // Each definition is loaded afresh inside the loop, so no highlighter state from one language's
  // check can carry over into the next.
  for (const TDefinition& LDefinition : CDefinitions)
  {
    // Makes every failure message name the language whose check failed.
    SCOPED_TRACE(LDefinition.Name);
    auto LLoaded = Load(QString::fromUtf8(LDefinition.Name));
    // ASSERT in a void helper returns from ForEachDefinition only, so a definition that fails to
    // load also stops the checks of every definition after it in the table.
    ASSERT_NE(LLoaded, nullptr);
    // The highlighter is passed by reference and lives only as long as LLoaded, that is, for this
    // one iteration.
    ACheck(LDefinition, LLoaded->Highlighter);
  }
}

// Loads each definition of the table through the guarded loader and checks its name, its sample
// and that the sample shows colours of its own.
TEST(BuiltInHighlighters6Test, EveryDefinitionLoadsWithItsSample)
{
  for (const TDefinition& LDefinition : CDefinitions)
  {
    const QString LName = QString::fromUtf8(LDefinition.Name);
    SCOPED_TRACE(LDefinition.Name);
    QString LError;
    // TryLoad runs the loader, and the reason it reports in LError is streamed into the assertion
    // message, so a failed load says why instead of only showing a null pointer.
    std::unique_ptr<TLoadedHighlighter> LLoaded = TryLoad([&] { return Load(LName); }, LError);
    ASSERT_NE(LLoaded, nullptr) << LError.toStdString();
    TVellocHighlighter& LHighlighter = LLoaded->Highlighter;
    EXPECT_TRUE(LHighlighter.Loaded());
    // The reported name must equal the table's name exactly; a definition whose declared name
    // differs from the one it is loaded by fails here.
    EXPECT_EQ(LHighlighter.Name(), LName);
    // ASSERT rather than EXPECT, so an empty sample is not tokenised below.
    ASSERT_FALSE(LHighlighter.Sample().isEmpty());
    // The preview text shows the language's colours, not the editor's alone.
    bool LHighlighted = false;
    // The flag is ORed over all tokens, so one token whose element is neither empty nor "Editor"
    // is enough. With tokens Editor, Editor, Comment, the flag turns true at the third token and
    // stays true.
    for (const TToken& LToken : Tokenize(LHighlighter, LHighlighter.Sample()))
      LHighlighted = LHighlighted || (!LToken.Element.isEmpty() && LToken.Element != QStringLiteral("Editor"));
    EXPECT_TRUE(LHighlighted);
  }
}

// Checks each definition's comment markers against the table, both for whether a kind of comment
// exists at all and for the exact markers.
TEST(BuiltInHighlighters6Test, CommentsAreKnownForTogglingThem)
{
  ForEachDefinition(
      [](const TDefinition& ADefinition, TVellocHighlighter& AHighlighter)
      {
        const TVellocHighlighterComments* LComments = AHighlighter.Comments();
        const QString LLine = QString::fromUtf8(ADefinition.LineComment);
        const QString LOpen = QString::fromUtf8(ADefinition.BlockOpen);
        // The Found flag must match whether the table lists a line comment. OCaml has "", so
        // LineCommentsFound() must be false; Objeck has "#", so it must be true.
        EXPECT_EQ(LComments->LineCommentsFound(), !LLine.isEmpty());
        if (!LLine.isEmpty())
        {
          // Only membership is checked, so a definition may know further line comment markers
          // besides the one in the table.
          EXPECT_TRUE(Contains(LComments->LineComments(), LLine));
        }
        // Same rule for block comments: Zig has no block opener in the table, so
        // BlockCommentsFound() must be false.
        EXPECT_EQ(LComments->BlockCommentsFound(), !LOpen.isEmpty());
        if (!LOpen.isEmpty())
        {
          const std::vector<QString>& LBlocks = LComments->BlockComments();
          bool LFound = false;
          // BlockComments is read as a flat list of alternating openers and closers, so pairs sit
          // at indices 0/1, 2/3 and so on. Writing i + 1 < size avoids the unsigned wrap that size
          // - 1 would give on an empty list, and with a size of 3 only the pair 0/1 is checked, so
          // a trailing unpaired entry is ignored.
          for (size_t i = 0; i + 1 < LBlocks.size(); i += 2)
            LFound = LFound || (LBlocks[i] == LOpen && LBlocks[i + 1] == QString::fromUtf8(ADefinition.BlockClose));
          // Fails when no opener–closer pair matches both markers; an opener that is listed with a
          // different closer also fails.
          EXPECT_TRUE(LFound);
        }
      });
}

// The fold scanner upper-cases the text before it compares it with a fold
// token, so a token with a lower-case letter could never match.
TEST(BuiltInHighlighters6Test, EveryDefinitionFoldsAndPairs)
{
  // Every definition of the group must fold with upper-case tokens, let brackets fold when a word
  // touches them, and know at least one matching pair.
  ForEachDefinition(
      [](const TDefinition&, TVellocHighlighter& AHighlighter)
      {
        // Only the first fold range is examined here; ASSERT stops this definition's check when
        // the definition has no fold range.
        ASSERT_GE(AHighlighter.CodeFoldingRangeCount(), 1);
        const TVellocCodeFoldingRegion* LRegion = AHighlighter.CodeFoldingRegions(0);
        // An empty first region would make the loop below check nothing, so it fails here.
        ASSERT_GT(LRegion->Count(), 0);
        for (int32_t i = 0; i < LRegion->Count(); ++i)
        {
          const TVellocCodeFoldingRegionItem* LItem = LRegion->GetItem(i);
          // Comparing a token with its own upper-case form rejects "begin" and accepts "BEGIN";
          // tokens without letters, such as "{", are unchanged by toUpper and always pass.
          EXPECT_EQ(LItem->OpenToken(), LItem->OpenToken().toUpper());
          EXPECT_EQ(LItem->CloseToken(), LItem->CloseToken().toUpper());
          // A bracket folds also where a word touches it, as in 'else{' or '(define'.
          if (!LItem->OpenToken().isEmpty() && std::none_of(LItem->OpenToken().begin(), LItem->OpenToken().end(),
                                                            [](QChar C) { return C.isLetterOrNumber(); }))
          {
            // Only opening tokens made entirely of marks, such as "{" or "(", are checked; "BEGIN"
            // or "#IF" hold letters and are skipped. The isEmpty guard is needed because none_of
            // over an empty range is true, so an empty token would otherwise be checked too.
            EXPECT_FALSE(LItem->BreakCharFollows()) << LItem->OpenToken().toStdString();
          }
        }
        // Bracket matching in the editor relies on this list, so each definition of the group must
        // supply at least one pair.
        EXPECT_FALSE(AHighlighter.MatchingPairs().empty());
      });
}

// A property without Get is a one-line auto property and must not hold the
// blocks after it open; Get, Let and Set properties end with End Property.
TEST(BuiltInHighlighters6Test, VisualBasicPropertiesFoldOnlyWithABody)
{
  // Looks up the Visual Basic fold items by their opening tokens and checks how properties and a
  // few block-naming statements are configured.
  auto LLoaded = Load(QStringLiteral("Visual Basic"));
  ASSERT_NE(LLoaded, nullptr);
  // Only the first fold range is searched for the items checked below.
  const TVellocCodeFoldingRegion* LRegion = LLoaded->Highlighter.CodeFoldingRegions(0);
  QHash<QString, const TVellocCodeFoldingRegionItem*> LItems;
  // Keyed by opening token; insert replaces an earlier item that has the same token, so with
  // duplicates only the last one is checked.
  for (int32_t i = 0; i < LRegion->Count(); ++i)
    LItems.insert(LRegion->GetItem(i)->OpenToken(), LRegion->GetItem(i));
  ASSERT_TRUE(LItems.contains(QStringLiteral("PROPERTY")));
  // The keys are upper case because fold tokens are stored that way. The bare PROPERTY item names
  // "GET" as the word it needs to see before the next region begins.
  EXPECT_EQ(LItems.value(QStringLiteral("PROPERTY"))->BreakIfNotFoundBeforeNextRegion(), QStringLiteral("GET"));
  // The three forms with an accessor always have a body, so each must close on END PROPERTY and
  // carry no such condition.
  for (const char* LOpen : {"PROPERTY GET", "PROPERTY LET", "PROPERTY SET"})
  {
    SCOPED_TRACE(LOpen);
    ASSERT_TRUE(LItems.contains(QString::fromUtf8(LOpen)));
    EXPECT_EQ(LItems.value(QString::fromUtf8(LOpen))->CloseToken(), QStringLiteral("END PROPERTY"));
    EXPECT_TRUE(LItems.value(QString::fromUtf8(LOpen))->BreakIfNotFoundBeforeNextRegion().isEmpty());
  }
  // Statements that name a block word without opening a block end the fold search of their line.
  for (const char* LOpen : {"EXIT SUB", "DECLARE FUNCTION", "MUSTOVERRIDE SUB"})
  {
    SCOPED_TRACE(LOpen);
    ASSERT_TRUE(LItems.contains(QString::fromUtf8(LOpen)));
    // Each of these phrases must end the fold search of its line and remove its range, so for
    // example "EXIT SUB" written inside a sub leaves that sub's fold as it is.
    EXPECT_TRUE(LItems.value(QString::fromUtf8(LOpen))->OpenTokenBreaksLine());
    EXPECT_TRUE(LItems.value(QString::fromUtf8(LOpen))->RemoveRange());
  }
}

// Where names hold hyphens, dots or other marks, a double click selects the whole name.
TEST(BuiltInHighlighters6Test, NamesWithMarksAreWholeWords)
{
  // Per language, the marks that must count as part of a word rather than as word breaks.
  const struct
  {
    const char* Definition;
    const char* Characters;
  } CCases[] = {{"R", "."}, {"Racket", "-!?*/"}, {"Red", "-!?"}};
  for (const auto& LCase : CCases)
  {
    SCOPED_TRACE(LCase.Definition);
    auto LLoaded = Load(QString::fromUtf8(LCase.Definition));
    ASSERT_NE(LLoaded, nullptr);
    // Walks the C string up to its terminating NUL; widening each char to char16_t is exact here
    // because every mark listed is ASCII.
    for (const char* C = LCase.Characters; *C; ++C)
    {
      EXPECT_TRUE(LLoaded->Highlighter.ExludedWordBreakCharacters.Contains(char16_t(*C))) << *C;
    }
    // The opening parenthesis must stay a word break in all three languages, so in "(define" a
    // double click on define does not take the parenthesis along.
    EXPECT_FALSE(LLoaded->Highlighter.ExludedWordBreakCharacters.Contains(u'('));
  }
}

// One expected colouring: the element name that the token covering a given spot of a sample line
// must carry.
struct TExpectedToken
{
  const char* Definition;
  int32_t Line;     // from 1
  // Located with indexOf, so it is the first occurrence that counts; on a line "x10 = 1", the text
  // "1" would land inside x10, so a text must be chosen that does not occur earlier on its line.
  const char* Text; // its first occurrence on the line lies in the token
  // Compared with the element of the token that covers the first character of Text.
  const char* Element;
};

// clang-format off
const TExpectedToken CExpectedTokens[] = {
  // Objeck: block and line comments, escaped quote, character
  {"Objeck", 2, "Greets", "Comment"},
  {"Objeck", 4, "use", "ReservedWord"},
  {"Objeck", 7, "function", "ReservedWord"},
  {"Objeck", 7, "Nil", "ReservedWord"},
  {"Objeck", 8, "42", "Number"},
  {"Objeck", 8, "answer", "Comment"},
  {"Objeck", 9, "1.5", "Number"},
  {"Objeck", 10, "'x'", "Character"},
  {"Objeck", 12, "World", "String"},
  {"Objeck", 12, "PrintLine", "Method"},
  // Objective-C: the C core plus its @ words and @"strings"
  {"Objective-C", 1, "greeter", "Comment"},
  {"Objective-C", 2, "Foundation", "Directive"},
  {"Objective-C", 4, "@interface", "ReservedWord"},
  {"Objective-C", 4, "Greeter", "Editor"},
  {"Objective-C", 5, "nonatomic", "ReservedWord"},
  {"Objective-C", 5, "NSString", "ReservedWord"},
  {"Objective-C", 7, "@end", "ReservedWord"},
  {"Objective-C", 11, "0", "Number"},
  {"Objective-C", 11, "each time", "Comment"},
  {"Objective-C", 12, "NSLog", "Method"},
  {"Objective-C", 12, "@\"", "String"},
  {"Objective-C", 12, "%ld", "String"},
  {"Objective-C", 12, "self", "ReservedWord"},
  {"Objective-C", 13, "'\\n'", "Character"},
  {"Objective-C", 14, "0xFFu", "Number"},
  {"Objective-C", 15, "&&", "LogicalOperator"},
  // Objective-C++: C++ words and raw strings besides Objective-C
  {"Objective-C++", 1, "Wraps", "Comment"},
  {"Objective-C++", 2, "vector", "Directive"},
  {"Objective-C++", 4, "namespace", "ReservedWord"},
  {"Objective-C++", 5, "template", "ReservedWord"},
  {"Objective-C++", 11, "@interface", "ReservedWord"},
  {"Objective-C++", 18, "kept", "Comment"},
  {"Objective-C++", 19, "raw", "Editor"},
  {"Objective-C++", 19, "\"raw\"", "String"},
  {"Objective-C++", 20, "count", "String"},
  {"Objective-C++", 20, "0x10", "Number"},
  {"Objective-C++", 21, "nil", "ReservedWord"},
  {"Objective-C++", 21, "1.5", "Number"},
  {"Objective-C++", 21, "throw", "ReservedWord"},
  // OCaml: comments nest, type variables are not characters that run on
  {"OCaml", 1, "nested", "Comment"},
  {"OCaml", 1, "still", "Comment"},
  {"OCaml", 2, "let", "ReservedWord"},
  {"OCaml", 2, "sum", "Editor"},
  {"OCaml", 2, "int", "ReservedWord"},
  {"OCaml", 4, "->", "LogicalOperator"},
  {"OCaml", 4, "0", "Number"},
  {"OCaml", 7, "struct", "ReservedWord"},
  {"OCaml", 8, "'a", "Character"},
  {"OCaml", 8, "mutable", "ReservedWord"},
  {"OCaml", 8, "count", "Editor"},
  {"OCaml", 13, "'x'", "Character"},
  {"OCaml", 13, "'\\n'", "Character"},
  {"OCaml", 13, "0xFF_FF", "Number"},
  {"OCaml", 13, "1.5e3", "Number"},
  {"OCaml", 14, "Printf", "ReservedWord"},
  {"OCaml", 14, "quoted", "String"},
  {"OCaml", 15, "print_endline", "Method"},
  {"OCaml", 15, "text", "String"},
  {"OCaml", 16, "ignore", "Method"},
  // Odin: nested block comments, raw strings, directives and attributes
  {"Odin", 1, "vector", "Comment"},
  {"Odin", 2, "package", "ReservedWord"},
  {"Odin", 4, "core", "String"},
  {"Odin", 6, "comment", "Comment"},
  {"Odin", 7, "::", "LogicalOperator"},
  {"Odin", 7, "struct", "ReservedWord"},
  {"Odin", 8, "f32", "ReservedWord"},
  {"Odin", 11, "@", "Attribute"},
  {"Odin", 12, "proc", "ReservedWord"},
  {"Odin", 13, "no_bounds_check", "Directive"},
  {"Odin", 13, "for", "ReservedWord"},
  {"Odin", 21, "'a'", "Character"},
  {"Odin", 22, "path", "String"},
  {"Odin", 23, "1.5", "Number"},
  {"Odin", 23, "0x10", "Number"},
  {"Odin", 23, "len", "Method"},
  // PureBasic: constants, hexadecimal and binary numbers, escaped strings
  {"PureBasic", 1, "Counts", "Comment"},
  {"PureBasic", 2, "EnableExplicit", "ReservedWord"},
  {"PureBasic", 4, "Separator", "Value"},
  {"PureBasic", 6, "Procedure", "ReservedWord"},
  {"PureBasic", 8, "CountString", "Method"},
  {"PureBasic", 8, "1", "Number"},
  {"PureBasic", 11, "EndIf", "ReservedWord"},
  {"PureBasic", 16, "$FF", "Number"},
  {"PureBasic", 16, "%1010", "Number"},
  {"PureBasic", 16, "1.5", "Number"},
  {"PureBasic", 17, "two", "String"},
  {"PureBasic", 17, "prints", "Comment"},
  {"PureBasic", 18, "quote", "String"},
  {"PureBasic", 18, "'A'", "Character"},
  // R: dotted names are one word, raw strings keep their backslashes
  {"R", 1, "Summarise", "Comment"},
  {"R", 2, "library", "Method"},
  {"R", 4, "<-", "LogicalOperator"},
  {"R", 4, "function", "ReservedWord"},
  {"R", 4, "2L", "Number"},
  {"R", 5, "is.null", "Method"},
  {"R", 5, "NA", "ReservedWord"},
  {"R", 6, "fine", "String"},
  {"R", 11, "NA_real_", "ReservedWord"},
  {"R", 11, "3e2", "Number"},
  {"R", 11, "0x1F", "Number"},
  {"R", 12, "%>%", "LogicalOperator"},
  {"R", 13, "escapes", "String"},
  {"R", 14, "%d", "String"},
  {"R", 15, "data.frame", "Method"},
  {"R", 15, "TRUE", "ReservedWord"},
  // Racket: nested block comments, datum comments, characters, hyphenated words
  {"Racket", 1, "#lang", "Directive"},
  {"Racket", 2, "frequencies", "Comment"},
  {"Racket", 4, "nest", "Comment"},
  {"Racket", 4, "goes", "Comment"},
  {"Racket", 5, "define", "ReservedWord"},
  {"Racket", 5, "word-counts", "Editor"},
  {"Racket", 6, "for/fold", "ReservedWord"},
  {"Racket", 8, "hash-update", "Method"},
  {"Racket", 8, "0", "Number"},
  {"Racket", 10, "cat", "String"},
  {"Racket", 10, "hat", "String"},
  {"Racket", 11, "1.5e2", "Number"},
  {"Racket", 12, "#;", "Comment"},
  {"Racket", 13, "#t", "ReservedWord"},
  {"Racket", 13, "#\\a", "Character"},
  {"Racket", 13, "#\\space", "Character"},
  {"Racket", 14, "#x1F", "Number"},
  {"Racket", 15, "#:name", "Attribute"},
  {"Racket", 15, "you", "String"},
  // Red: brace strings nest and span lines, ^ escapes
  {"Red", 1, "Red", "ReservedWord"},
  {"Red", 2, "Word", "String"},
  {"Red", 4, "Counts", "Comment"},
  {"Red", 6, "braces", "Comment"},
  {"Red", 6, "inside", "Comment"},
  {"Red", 8, "function", "ReservedWord"},
  {"Red", 8, "string!", "ReservedWord"},
  {"Red", 8, "local", "Attribute"},
  {"Red", 9, "#\"", "Character"},
  {"Red", 10, "empty?", "ReservedWord"},
  {"Red", 10, "0", "Number"},
  {"Red", 12, "three", "String"},
  {"Red", 13, "1.5", "Number"},
  {"Red", 14, "FF00", "Number"},
  {"Red", 16, "string", "String"},
  {"Red", 16, "notes.txt", "String"},
  {"Red", 16, "issue", "Directive"},
  // Rich Text Format: control words, their numbers, escapes and groups
  {"Rich Text Format", 1, "{", "Symbol"},
  {"Rich Text Format", 1, "\\rtf", "ReservedWord"},
  {"Rich Text Format", 1, "1", "Number"},
  {"Rich Text Format", 2, "Helvetica", "Editor"},
  {"Rich Text Format", 3, "255", "Number"},
  {"Rich Text Format", 4, "\\*", "Directive"},
  {"Rich Text Format", 5, "\\fs", "ReservedWord"},
  {"Rich Text Format", 5, "bold", "Editor"},
  {"Rich Text Format", 6, "\\'e9", "Character"},
  {"Rich Text Format", 6, "costs", "Editor"},
  {"Rich Text Format", 6, "\\{", "Character"},
  {"Rich Text Format", 6, "\\\\", "Character"},
  {"Rich Text Format", 7, "720", "Number"},
  {"Rich Text Format", 7, "\\line", "ReservedWord"},
  // Solidity
  {"Solidity", 1, "SPDX", "Comment"},
  {"Solidity", 2, "pragma", "ReservedWord"},
  {"Solidity", 2, "0.8.20", "Number"},
  {"Solidity", 4, "title", "Comment"},
  {"Solidity", 5, "contract", "ReservedWord"},
  {"Solidity", 6, "uint256", "ReservedWord"},
  {"Solidity", 7, "uint8", "ReservedWord"},
  {"Solidity", 8, "bytes32", "ReservedWord"},
  {"Solidity", 8, "00ff", "String"},
  {"Solidity", 11, "Moves", "Comment"},
  {"Solidity", 13, "require", "Method"},
  {"Solidity", 13, "enough", "String"},
  {"Solidity", 15, "1e18", "Number"},
  {"Solidity", 15, "0x10", "Number"},
  {"Solidity", 16, "emit", "ReservedWord"},
  // Structured Text: nested comments, based and time literals, $ escapes
  {"Structured Text", 1, "nested", "Comment"},
  {"Structured Text", 1, "*) *)", "Comment"},
  {"Structured Text", 2, "FUNCTION_BLOCK", "ReservedWord"},
  {"Structured Text", 4, "REAL", "ReservedWord"},
  {"Structured Text", 4, "percent", "Comment"},
  {"Structured Text", 5, ":=", "LogicalOperator"},
  {"Structured Text", 8, "TON", "Method"},
  {"Structured Text", 9, "16#00FF", "Number"},
  {"Structured Text", 10, "A$", "String"},
  {"Structured Text", 10, "level", "String"},
  {"Structured Text", 11, "T#2s500ms", "Number"},
  {"Structured Text", 13, "80.5", "Number"},
  {"Structured Text", 13, "THEN", "ReservedWord"},
  {"Structured Text", 17, "END_IF", "ReservedWord"},
  {"Structured Text", 19, "shift", "Comment"},
  {"Structured Text", 23, "%IX0.1", "Attribute"},
  {"Structured Text", 23, "BOOL", "ReservedWord"},
  // TclTk: comments only where a command starts, variables, Tk commands
  {"TclTk", 2, "counter", "Comment"},
  {"TclTk", 3, "package", "ReservedWord"},
  {"TclTk", 5, "0", "Number"},
  {"TclTk", 5, "clicks", "Comment"},
  {"TclTk", 6, "0x10", "Number"},
  {"TclTk", 8, "proc", "ReservedWord"},
  {"TclTk", 11, "$count", "Attribute"},
  {"TclTk", 12, "clicks", "String"},
  {"TclTk", 14, "format", "ReservedWord"},
  {"TclTk", 18, "button", "Method"},
  {"TclTk", 18, "Click", "String"},
  {"TclTk", 19, "2.5", "Number"},
  // UnrealScript: words in any case, names in single quotes, exec lines
  {"UnrealScript", 2, "pickup", "Comment"},
  {"UnrealScript", 4, "class", "ReservedWord"},
  {"UnrealScript", 4, "extends", "ReservedWord"},
  {"UnrealScript", 7, "TEXTURE", "Directive"},
  {"UnrealScript", 9, "config", "ReservedWord"},
  {"UnrealScript", 12, "toucher", "Comment"},
  {"UnrealScript", 13, "simulated", "ReservedWord"},
  {"UnrealScript", 17, "None", "ReservedWord"},
  {"UnrealScript", 17, "100", "Number"},
  {"UnrealScript", 20, "Healed", "Character"},
  {"UnrealScript", 21, "Log", "Method"},
  {"UnrealScript", 21, "$", "LogicalOperator"},
  {"UnrealScript", 25, "defaultproperties", "ReservedWord"},
  // V: nested comments, interpolation inside strings, raw strings, runes
  {"V", 1, "Word", "Comment"},
  {"V", 2, "module", "ReservedWord"},
  {"V", 6, "inner", "Comment"},
  {"V", 6, "still", "Comment"},
  {"V", 9, "map", "ReservedWord"},
  {"V", 12, "fn", "ReservedWord"},
  {"V", 16, "inline", "Attribute"},
  {"V", 19, "two", "String"},
  {"V", 20, "escape", "String"},
  {"V", 24, "`x`", "Character"},
  {"V", 25, "$if", "Directive"},
  {"V", 26, "words", "String"},
  {"V", 26, "c.words", "Editor"},
  {"V", 26, "seen", "String"},
  {"V", 28, "0xFF", "Number"},
  {"V", 28, "1_000", "Number"},
  {"V", 28, "letter", "Editor"},
  {"V", 28, "total", "String"},
  // VBScript: REM and ' comments, doubled quotes, &H numbers, dates
  {"VBScript", 1, "Lists", "Comment"},
  {"VBScript", 2, "Option", "ReservedWord"},
  {"VBScript", 4, "CreateObject", "Method"},
  {"VBScript", 4, "Scripting", "String"},
  {"VBScript", 6, "Function", "ReservedWord"},
  {"VBScript", 7, "exactly", "String"},
  {"VBScript", 11, "Exit", "ReservedWord"},
  {"VBScript", 12, "0", "Number"},
  {"VBScript", 14, "REM", "Comment"},
  {"VBScript", 14, "more", "Comment"},
  {"VBScript", 18, "&H1F", "Number"},
  {"VBScript", 18, "2.5", "Number"},
  {"VBScript", 18, "1/31/2024", "Number"},
  {"VBScript", 18, "Total", "String"},
  // Visual Basic: directives, documentation comments, typed numbers
  {"Visual Basic", 1, "Sums", "Comment"},
  {"Visual Basic", 2, "Imports", "ReservedWord"},
  {"Visual Basic", 4, "#Region", "Directive"},
  {"Visual Basic", 6, "summary", "Comment"},
  {"Visual Basic", 7, "Function", "ReservedWord"},
  {"Visual Basic", 7, "Integer", "ReservedWord"},
  {"Visual Basic", 10, "running", "Comment"},
  {"Visual Basic", 16, "&HFF", "Number"},
  {"Visual Basic", 17, "1.5", "Number"},
  {"Visual Basic", 18, "#12", "Number"},
  {"Visual Basic", 19, "AndAlso", "ReservedWord"},
  {"Visual Basic", 20, "{0}", "String"},
  {"Visual Basic", 24, "#End", "Directive"},
  {"Visual Basic", 25, "1#", "Number"},
  {"Visual Basic", 25, "+", "Editor"}, // the type character opens no date
  {"Visual Basic", 25, "2.5!", "Number"},
  // Visual FoxPro: * comments at a line start, && comments, logical constants
  {"Visual FoxPro", 1, "Totals", "Comment"},
  {"Visual FoxPro", 2, "MAX_ROWS", "Directive"},
  {"Visual FoxPro", 3, "LOCAL", "ReservedWord"},
  {"Visual FoxPro", 4, "0", "Number"},
  {"Visual FoxPro", 4, "running", "Comment"},
  {"Visual FoxPro", 5, "junior", "String"},
  {"Visual FoxPro", 8, "SCAN", "ReservedWord"},
  {"Visual FoxPro", 8, "SMITH", "String"},
  {"Visual FoxPro", 8, "DELETED", "Method"},
  {"Visual FoxPro", 9, "*", "Editor"},
  {"Visual FoxPro", 9, "1.5", "Number"},
  {"Visual FoxPro", 12, ".AND.", "ReservedWord"},
  {"Visual FoxPro", 12, ".T.", "ReservedWord"},
  {"Visual FoxPro", 13, "0x40", "Number"},
  {"Visual FoxPro", 17, "IF", "String"},
  {"Visual FoxPro", 20, "PROCEDURE", "ReservedWord"},
  {"Visual FoxPro", 21, "2024", "Number"},
  // VRCalc++
  {"VRCalc++", 1, "sphere", "Comment"},
  {"VRCalc++", 2, "metres", "Comment"},
  {"VRCalc++", 3, "var", "ReservedWord"},
  {"VRCalc++", 3, "2.5", "Number"},
  {"VRCalc++", 4, "9.81e0", "Number"},
  {"VRCalc++", 6, "function", "ReservedWord"},
  {"VRCalc++", 8, "pi", "ReservedWord"},
  {"VRCalc++", 9, "pow", "Method"},
  {"VRCalc++", 13, "sqrt", "Method"},
  {"VRCalc++", 15, "m3", "String"},
  {"VRCalc++", 17, "0x1F", "Number"},
  // VTL: template text stays plain, directives and references stand out
  {"VTL", 1, "Renders", "Comment"},
  {"VTL", 3, "lines", "Comment"},
  {"VTL", 4, "orders", "Editor"},
  {"VTL", 5, "#set(", "ReservedWord"},
  {"VTL", 5, "$total", "Attribute"},
  {"VTL", 5, "0", "Number"},
  {"VTL", 6, "in $orders", "ReservedWord"},
  {"VTL", 7, "100", "Number"},
  {"VTL", 7, "open", "String"},
  {"VTL", 8, "big", "Editor"},
  {"VTL", 8, "$!{order.amount}", "Attribute"},
  {"VTL", 9, "held", "String"},
  {"VTL", 10, "(held)", "Editor"},
  {"VTL", 11, "#else", "ReservedWord"},
  {"VTL", 13, "#end", "ReservedWord"},
  {"VTL", 14, "1.5", "Number"},
  {"VTL", 17, "stays", "String"},
  {"VTL", 18, "#macro(", "ReservedWord"},
  // Zig: builtins, multi-line string lines, characters with escapes
  {"Zig", 1, "small", "Comment"},
  {"Zig", 2, "const", "ReservedWord"},
  {"Zig", 2, "@import", "Method"},
  {"Zig", 2, "std\"", "String"},
  {"Zig", 5, "i32", "ReservedWord"},
  {"Zig", 6, "addition", "Comment"},
  {"Zig", 10, "0xFF_FF", "Number"},
  {"Zig", 12, "lines", "String"},
  {"Zig", 13, "they", "String"},
  {"Zig", 15, "'\\n'", "Character"},
  {"Zig", 16, "1.5e3", "Number"},
  {"Zig", 17, "and", "ReservedWord"},
  {"Zig", 17, "done", "String"},
  {"Zig", 17, "add", "Editor"},
};
// clang-format on

TEST(BuiltInHighlighters6Test, SamplesComeOutAsTheirElements)
{
  // Maps each language name to its sample file, taken from CDefinitions so that the two tables
  // cannot name different fixtures.
  QHash<QString, QString> LSampleFiles;
  for (const TDefinition& LDefinition : CDefinitions)
    LSampleFiles.insert(QString::fromUtf8(LDefinition.Name), QString::fromUtf8(LDefinition.Sample));
  // Rows of one language follow each other in the table, so each sample is read and tokenised
  // once; if a language's rows were split up, its sample would simply be loaded again.
  QString LLastName;
  std::unique_ptr<TLoadedHighlighter> LLoaded;
  std::vector<TToken> LTokens;
  QStringList LLines;
  for (const TExpectedToken& LExpected : CExpectedTokens)
  {
    const QString LName = QString::fromUtf8(LExpected.Definition);
    // The trace names the language, the line and the text, so a failing row can be found in the
    // table.
    SCOPED_TRACE(
        (LName + QStringLiteral(" line %1: ").arg(LExpected.Line) + QString::fromUtf8(LExpected.Text)).toStdString());
    if (LName != LLastName)
    {
      LLastName = LName;
      // A row naming a language that is missing from CDefinitions fails here instead of reading an
      // unknown fixture.
      ASSERT_TRUE(LSampleFiles.contains(LName));
      LLoaded = Load(LName);
      ASSERT_NE(LLoaded, nullptr);
      // Samples are read from the fixture folder builtin/highlighters6 under the file name listed
      // in CDefinitions.
      const QString LText =
          QString::fromUtf8(ReadFixture(QStringLiteral("builtin/highlighters6/") + LSampleFiles.value(LName)));
      ASSERT_FALSE(LText.isEmpty());
      // The whole file is tokenised at once, so constructs that span lines, such as Red's brace
      // strings or OCaml's nested comments, carry their state from one line to the next;
      // tokenising single lines would lose it.
      LTokens = Tokenize(LLoaded->Highlighter, LText);
      // Split on '\n' only; if a sample has "\r\n" endings, the '\r' stays at the end of each
      // line, which leaves every column found by indexOf unchanged.
      LLines = LText.split(QLatin1Char('\n'));
    }
    ASSERT_LE(LExpected.Line, LLines.size());
    // indexOf gives -1 when the text is missing from the line, which the next assertion catches.
    const int32_t LColumn = int32_t(LLines[LExpected.Line - 1].indexOf(QString::fromUtf8(LExpected.Text)));
    ASSERT_GE(LColumn, 0);
    // Lines are passed counted from 1 and columns from 0. Both sides are turned into std::string
    // so that gtest prints the element names readably when they differ.
    EXPECT_EQ(ElementAt(LTokens, LExpected.Line, LColumn).toStdString(), std::string(LExpected.Element));
  }
}

// Real files of the language shipped on this machine: the first ones found,
// capped in size, must highlight without failing and show comments and strings.
struct TRealFilesCase
{
  // Name of the definition used to highlight the files found.
  const char* Definition;
  // Folder searched for files matching Pattern.
  const char* Folder;
  const char* Pattern;
  // When false, only comments are required and strings are not checked.
  bool ExpectStrings; // the few files found may quote only inside preprocessor lines
};

// Each case searches a system folder for files of one language; Objective-C and Objective-C++
// search all of /usr/share.
const TRealFilesCase CRealFilesCases[] = {
    {"TclTk", "/usr/share/tcltk", "*.tcl", true},
    {"Objective-C", "/usr/share", "*.m", false},
    {"Objective-C++", "/usr/share", "*.mm", false},
};

TEST(BuiltInHighlighters6Test, RealFilesOfTheMachineHighlight)
{
  for (const TRealFilesCase& LCase : CRealFilesCases)
  {
    SCOPED_TRACE(LCase.Definition);
    // At most 20 files are taken, which keeps the run short on machines that ship many of them.
    const QStringList LFiles = FirstFiles(QString::fromUtf8(LCase.Folder), QString::fromUtf8(LCase.Pattern), 20);
    // A machine without such files skips the case, so the test passes there without checking
    // anything for that language.
    if (LFiles.isEmpty())
      continue; // the machine ships none
    auto LLoaded = Load(QString::fromUtf8(LCase.Definition));
    ASSERT_NE(LLoaded, nullptr);
    QString LFault;
    // Highlights every file found and returns the union of element names seen; LFault names a
    // failure, and it must stay empty.
    const QSet<QString> LSeen = ElementsOfFiles(LLoaded->Highlighter, LFiles, LFault);
    ASSERT_TRUE(LFault.isEmpty()) << LFault.toStdString();
    if (LCase.ExpectStrings)
    {
      EXPECT_TRUE(LSeen.contains(QStringLiteral("String")));
    }
    // Comments are required in every case, whatever ExpectStrings says.
    EXPECT_TRUE(LSeen.contains(QStringLiteral("Comment")));
  }
}

} // namespace
