// The built-in definitions as the editor uses them: each loads through the
// real import, shows its language in the preview sample, knows its comments
// for toggling them, and folds and pairs what its language nests.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.Highlighter.Comments.h"
#include "Velloc.Highlighter.Rules.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{

using namespace BuiltInHighlighterTestSupport;

// Every definition the program carries.
QStringList AllDefinitions()
{
  (void)BuiltInHighlighterDocument(QStringLiteral("C")); // registers the resource
  // Collects the base names of all files in the ":/highlighters" resource folder, sorted by name.
  // completeBaseName drops only the last suffix, so a file "Log file.x" yields "Log file" and a
  // dot earlier in a name is kept.
  QStringList LNames;
  for (const QString& LFile : QDir(QStringLiteral(":/highlighters")).entryList(QDir::Files, QDir::Name))
    LNames << QFileInfo(LFile).completeBaseName();
  return LNames;
}

// Loads the definition, failing the test with the reason when it does not load.
std::unique_ptr<TLoadedHighlighter> Load(const QString& AName)
{
  // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions returning
  // void. The failure is recorded with its reason and the null pointer is still returned, so
  // callers follow up with ASSERT_NE.
  QString LError;
  std::unique_ptr<TLoadedHighlighter> LLoaded = TryLoad([&] { return LoadBuiltIn(AName); }, LError);
  EXPECT_NE(LLoaded, nullptr) << AName.toStdString() << ": " << LError.toStdString();
  return LLoaded;
}

// Returns the distinct element names appearing in the definition's own sample; repeats collapse,
// so this counts kinds of element, not tokens.
QSet<QString> ElementsOfTheSample(TVellocHighlighter& AHighlighter)
{
  QSet<QString> LElements;
  for (const TToken& LToken : Tokenize(AHighlighter, AHighlighter.Sample()))
    LElements.insert(LToken.Element);
  return LElements;
}

// Every definition file found in the resources must load, report its own name and carry a sample.
TEST(BuiltInHighlightersTest, EveryDefinitionLoadsThroughTheImportWithItsSample)
{
  const QStringList LNames = AllDefinitions();
  // Pins the number of definition files, so adding or removing a definition requires changing this
  // count.
  EXPECT_EQ(LNames.size(), 112);
  for (const QString& LName : LNames)
  {
    SCOPED_TRACE(LName.toStdString());
    auto LLoaded = Load(LName);
    ASSERT_NE(LLoaded, nullptr);
    EXPECT_TRUE(LLoaded->Highlighter.Loaded());
    // The name the definition reports must equal its file's base name; a file renamed without its
    // declared name fails here.
    EXPECT_EQ(LLoaded->Highlighter.Name(), LName);
    EXPECT_FALSE(LLoaded->Highlighter.Sample().isEmpty());
  }
}

// Checks that the main rules of the listed definitions actually hold rules rather than loading
// empty.
TEST(BuiltInHighlightersTest, MainRulesHoldRangesOrKeywords)
{
  // These definitions must hold at least one range in their main rules.
  const char* const CWithRanges[] = {
      "Python",     "Perl",     "Ruby",     "Rust",  "Lua",      "Kotlin",        "Scala",       "PHP",
      "PowerShell", "Makefile", "Markdown", "LaTex", "Log file", "Object Pascal", "Free Pascal", "Delphi Form Module"};
  // These may satisfy the check with ranges, with keyword lists or with both.
  const char* const CWithRangesOrKeywords[] = {
      "Bash", "Batch", "C",          "C#",   "C++",  "CMake", "CSS", "Diff", "Git Ignore", "Go", "HTML with Scripts",
      "INI",  "Java",  "JavaScript", "JSON", "JSON5"};
  for (const char* LName : CWithRanges)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    EXPECT_GT(LLoaded->Highlighter.MainRules()->RangeCount(), 0);
  }
  for (const char* LName : CWithRangesOrKeywords)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    // The two counts are summed, so 0 ranges and 2 keyword lists gives 2 and passes; only a
    // definition with neither fails.
    EXPECT_GT(LLoaded->Highlighter.MainRules()->RangeCount() + LLoaded->Highlighter.MainRules()->KeyListCount(), 0);
  }
}

// The preview text shows the language's colours, not the editor's alone.
TEST(BuiltInHighlightersTest, PreviewSamplesShowTheLanguagesColours)
{
  // Definitions whose samples must colour at least one token with an element other than Editor.
  const char* const CNames[] = {"Bash",
                                "Batch",
                                "C",
                                "C#",
                                "C++",
                                "CMake",
                                "CSS",
                                "Diff",
                                "Git Ignore",
                                "Go",
                                "HTML with Scripts",
                                "INI",
                                "Java",
                                "JavaScript",
                                "JSON",
                                "JSON5",
                                "Objeck",
                                "Objective-C",
                                "Objective-C++",
                                "OCaml",
                                "Odin",
                                "PureBasic",
                                "R",
                                "Racket",
                                "Red",
                                "Rich Text Format",
                                "Solidity",
                                "Structured Text",
                                "TclTk",
                                "UnrealScript",
                                "V",
                                "VBScript",
                                "Visual Basic",
                                "Visual FoxPro",
                                "VRCalc++",
                                "VTL",
                                "Zig"};
  for (const char* LName : CNames)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    bool LHighlighted = false;
    // A single token whose element is neither empty nor "Editor" sets the flag, and the OR keeps
    // it set for the rest of the sample.
    for (const TToken& LToken : Tokenize(LLoaded->Highlighter, LLoaded->Highlighter.Sample()))
      LHighlighted = LHighlighted || (!LToken.Element.isEmpty() && LToken.Element != QStringLiteral("Editor"));
    EXPECT_TRUE(LHighlighted);
  }
}

// For the listed definitions, the sample's tokens must cover every line without gaps or overlaps
// and include comments, reserved words and numbers.
TEST(BuiltInHighlightersTest, PreviewSamplesShowCommentsKeywordsAndNumbersWithoutGaps)
{
  const char* const CNames[] = {"ABAP",
                                "ActionScript",
                                "Ada",
                                "Apex",
                                "Arduino",
                                "ASP",
                                "Assembler - 6502",
                                "Assembler - 68HC11",
                                "AutoHotkey",
                                "AutoIt v3",
                                "AWK",
                                "Carbon",
                                "Chapel",
                                "Clojure",
                                "CoffeeScript",
                                "Component Pascal",
                                "Command File",
                                "D",
                                "Dart",
                                "DWScript",
                                "Eiffel"};
  for (const char* LName : CNames)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    QSet<QString> LElements;
    // Starts at 0 while token lines count from 1, so the very first token always resets LEnd.
    int32_t LLine = 0;
    // Column where the previous token on the current line ended, so the next token is expected to
    // start there.
    int32_t LEnd = 0;
    for (const TToken& LToken : Tokenize(LLoaded->Highlighter, LLoaded->Highlighter.Sample()))
    {
      // Tokens follow each other without gaps or overlaps along each line.
      if (LToken.Line != LLine)
      {
        // A new line begins, so the next expected start is column 0.
        LLine = LToken.Line;
        LEnd = 0;
      }
      EXPECT_EQ(LToken.Start, LEnd) << "line " << LToken.Line;
      LEnd = LToken.Start + LToken.Length;
      LElements.insert(LToken.Element);
    }
    // Each of the three elements must appear somewhere in the sample; they are collected over all
    // lines.
    EXPECT_TRUE(LElements.contains(QStringLiteral("Comment")));
    EXPECT_TRUE(LElements.contains(QStringLiteral("ReservedWord")));
    EXPECT_TRUE(LElements.contains(QStringLiteral("Number")));
  }
}

// For the listed definitions, the sample must show comments and at least three kinds of element.
TEST(BuiltInHighlightersTest, PreviewSamplesShowCommentsAndMoreThanPlainText)
{
  const char* const CNames[] = {"Elixir",   "Elm",    "Erlang",  "Euphoria", "F#",       "FreeBASIC",  "G-code",
                                "GDScript", "GLSL",   "Gravity", "Groovy",   "Hack",     "Inno Setup", "Julia",
                                "Lisp",     "MATLAB", "MIME",    "Modula-2", "Modula-3", "Nim",        "NSIS"};
  for (const char* LName : CNames)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    const QSet<QString> LElements = ElementsOfTheSample(LLoaded->Highlighter);
    // MIME is the one definition excused from showing a comment.
    EXPECT_TRUE(LElements.contains(QStringLiteral("Comment")) || QString::fromUtf8(LName) == QStringLiteral("MIME"));
    // At least three distinct element names, for example Editor, Comment and one more; repeats of
    // one element do not count.
    EXPECT_GE(LElements.size(), 3);
  }
}

// Linear search with exact, case-sensitive QString equality.
bool Contains(const std::vector<QString>& AList, const QString& AValue)
{
  return std::find(AList.begin(), AList.end(), AValue) != AList.end();
}

// Comment toggling needs to know the language's comments.
TEST(BuiltInHighlightersTest, CommentsAreKnownForTogglingThem)
{
  // Each definition here must know at least one kind of comment, line or block, for toggling.
  const char* const CWithSomeComment[] = {"ABAP",
                                          "ActionScript",
                                          "Ada",
                                          "Apex",
                                          "Arduino",
                                          "ASP",
                                          "Assembler - 6502",
                                          "Assembler - 68HC11",
                                          "AutoHotkey",
                                          "AutoIt v3",
                                          "AWK",
                                          "Carbon",
                                          "Chapel",
                                          "Clojure",
                                          "CoffeeScript",
                                          "Component Pascal",
                                          "Command File",
                                          "D",
                                          "Dart",
                                          "DWScript",
                                          "Eiffel"};
  for (const char* LName : CWithSomeComment)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    const TVellocHighlighterComments* LComments = LLoaded->Highlighter.Comments();
    // Fails only when both lists are empty; either kind of comment alone is enough.
    EXPECT_FALSE(LComments->LineComments().empty() && LComments->BlockComments().empty());
  }

  // One row per language with the exact markers expected; an empty string means the language has
  // no comment of that kind.
  struct TComments
  {
    const char* Name;
    const char* LineComment; // empty when the language has none
    const char* BlockOpen;   // empty when the language has none
    const char* BlockClose;
  };
  // Rich Text Format has no markers at all, so both of its Found flags must be false; Red's opener
  // "comment {" includes a word and a blank.
  const TComments CExact[] = {
      {"Objeck", "#", "#~", "~#"},
      {"Objective-C", "//", "/*", "*/"},
      {"Objective-C++", "//", "/*", "*/"},
      {"OCaml", "", "(*", "*)"},
      {"Odin", "//", "/*", "*/"},
      {"PureBasic", ";", "", ""},
      {"R", "#", "", ""},
      {"Racket", ";", "#|", "|#"},
      {"Red", ";", "comment {", "}"},
      {"Rich Text Format", "", "", ""},
      {"Solidity", "//", "/*", "*/"},
      {"Structured Text", "//", "(*", "*)"},
      {"TclTk", "#", "", ""},
      {"UnrealScript", "//", "/*", "*/"},
      {"V", "//", "/*", "*/"},
      {"VBScript", "'", "", ""},
      {"Visual Basic", "'", "", ""},
      {"Visual FoxPro", "&&", "", ""},
      {"VRCalc++", "//", "/*", "*/"},
      {"VTL", "##", "#*", "*#"},
      {"Zig", "//", "", ""},
  };
  for (const TComments& LCase : CExact)
  {
    SCOPED_TRACE(LCase.Name);
    auto LLoaded = Load(QString::fromUtf8(LCase.Name));
    ASSERT_NE(LLoaded, nullptr);
    const TVellocHighlighterComments* LComments = LLoaded->Highlighter.Comments();
    const QString LLine = QString::fromUtf8(LCase.LineComment);
    const QString LOpen = QString::fromUtf8(LCase.BlockOpen);
    // Found must match the table exactly: PureBasic has ";", so it must be true, and OCaml has "",
    // so it must be false.
    EXPECT_EQ(LComments->LineCommentsFound(), !LLine.isEmpty());
    if (!LLine.isEmpty())
    {
      EXPECT_TRUE(Contains(LComments->LineComments(), LLine));
    }
    // Same rule for block comments: VBScript has no block opener, so BlockCommentsFound() must be
    // false.
    EXPECT_EQ(LComments->BlockCommentsFound(), !LOpen.isEmpty());
    if (!LOpen.isEmpty())
    {
      const std::vector<QString>& LBlocks = LComments->BlockComments();
      bool LFound = false;
      // Walks the flat list as opener–closer pairs at 0/1, 2/3 and so on; i + 1 < size avoids
      // unsigned wrap on an empty list and skips a trailing unpaired entry.
      for (size_t i = 0; i + 1 < LBlocks.size(); i += 2)
        LFound = LFound || (LBlocks[i] == LOpen && LBlocks[i + 1] == QString::fromUtf8(LCase.BlockClose));
      EXPECT_TRUE(LFound);
    }
  }
}

// Each listed definition must supply matching pairs for bracket matching; Command File is the one
// loaded elsewhere that is not listed.
TEST(BuiltInHighlightersTest, MatchingPairsAreKnown)
{
  const char* const CNames[] = {
      // clang-format off
      "Bash", "Batch", "C", "C#", "C++", "CMake", "CSS", "Go", "HTML with Scripts", "Java", "JavaScript", "JSON",
      "JSON5",
      "Python", "Perl", "Ruby", "Rust", "Lua", "Kotlin", "Scala", "PHP", "PowerShell", "Makefile", "Markdown",
      "LaTex", "Log file", "Object Pascal", "Free Pascal", "Delphi Form Module",
      "ABAP", "ActionScript", "Ada", "Apex", "Arduino", "ASP", "Assembler - 6502", "Assembler - 68HC11",
      "AutoHotkey", "AutoIt v3", "AWK", "Carbon", "Chapel", "Clojure", "CoffeeScript", "Component Pascal",
      "Command File", "D", "Dart", "DWScript", "Eiffel",
      "Elixir", "Elm", "Erlang", "Euphoria", "F#", "FreeBASIC", "G-code", "GDScript", "GLSL", "Gravity", "Groovy",
      "Hack", "Inno Setup", "Julia", "Lisp", "MATLAB", "MIME", "Modula-2", "Modula-3", "Nim", "NSIS",
      "Objeck", "Objective-C", "Objective-C++", "OCaml", "Odin", "PureBasic", "R", "Racket", "Red",
      "Rich Text Format", "Solidity", "Structured Text", "TclTk", "UnrealScript", "V", "VBScript", "Visual Basic",
      "Visual FoxPro", "VRCalc++", "VTL", "Zig",
      // clang-format on
  };
  for (const char* LName : CNames)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    EXPECT_FALSE(LLoaded->Highlighter.MatchingPairs().empty());
  }
}

// Block languages must fold, some with the folding column shown, while Command File must not fold
// at all.
TEST(BuiltInHighlightersTest, BlockLanguagesFold)
{
  // At least one fold range with regions.
  const char* const CFolding[] = {
      // clang-format off
      "Bash", "Batch", "C", "C#", "C++", "CMake", "CSS", "Go", "HTML with Scripts", "Java", "JavaScript", "JSON",
      "JSON5",
      "ABAP", "ActionScript", "Ada", "Apex", "Arduino", "ASP", "Assembler - 6502", "Assembler - 68HC11",
      "AutoHotkey", "AutoIt v3", "AWK", "Carbon", "Chapel", "Clojure", "CoffeeScript", "Component Pascal", "D",
      "Dart", "DWScript", "Eiffel",
      "Objeck", "Objective-C", "Objective-C++", "OCaml", "Odin", "PureBasic", "R", "Racket", "Red",
      "Rich Text Format", "Solidity", "Structured Text", "TclTk", "UnrealScript", "V", "VBScript", "Visual Basic",
      "Visual FoxPro", "VRCalc++", "VTL", "Zig",
      // clang-format on
  };
  // Exactly one fold range, and the folding column shown with it.
  const char* const CFoldingShown[] = {
      // clang-format off
      "Perl", "Ruby", "Rust", "Lua", "Kotlin", "Scala", "PHP", "PowerShell", "Makefile", "LaTex", "Object Pascal",
      "Free Pascal", "Delphi Form Module",
      "Elixir", "Elm", "Erlang", "Euphoria", "F#", "FreeBASIC", "GLSL", "Gravity", "Groovy", "Hack", "Inno Setup",
      "Julia", "Lisp", "MATLAB", "Modula-2", "Modula-3", "NSIS",
      // clang-format on
  };
  // At least one fold range is required, and the first range must hold regions.
  for (const char* LName : CFolding)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    ASSERT_GE(LLoaded->Highlighter.CodeFoldingRangeCount(), 1);
    EXPECT_GT(LLoaded->Highlighter.CodeFoldingRegions(0)->Count(), 0);
  }
  // Exactly one range is required, and the editor carried by the loaded bundle must show its
  // folding column.
  for (const char* LName : CFoldingShown)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    ASSERT_EQ(LLoaded->Highlighter.CodeFoldingRangeCount(), 1);
    EXPECT_GT(LLoaded->Highlighter.CodeFoldingRegions(0)->Count(), 0);
    // Visibility is read from the editor loaded with the definition, not from the highlighter.
    EXPECT_TRUE(LLoaded->Editor.CodeFolding()->Visible());
  }
  // One command a line, no blocks.
  auto LLoaded = Load(QStringLiteral("Command File"));
  ASSERT_NE(LLoaded, nullptr);
  // Zero fold ranges, since command files run one command a line.
  EXPECT_EQ(LLoaded->Highlighter.CodeFoldingRangeCount(), 0);
}

// The fold scanner compares the text folded to upper case with the tokens as
// stored, so a token with a lower-case letter would never match.
TEST(BuiltInHighlightersTest, FoldTokensAreStoredInUpperCase)
{
  // Covers every definition and every fold range, not only the first range.
  for (const QString& LName : AllDefinitions())
  {
    SCOPED_TRACE(LName.toStdString());
    auto LLoaded = Load(LName);
    ASSERT_NE(LLoaded, nullptr);
    for (int32_t i = 0; i < LLoaded->Highlighter.CodeFoldingRangeCount(); ++i)
    {
      const TVellocCodeFoldingRegion* LRegion = LLoaded->Highlighter.CodeFoldingRegions(i);
      for (int32_t j = 0; j < LRegion->Count(); ++j)
      {
        const TVellocCodeFoldingRegionItem* LItem = LRegion->GetItem(j);
        // "END" passes and "End" fails; tokens without letters always pass.
        EXPECT_EQ(LItem->OpenToken(), LItem->OpenToken().toUpper()) << LItem->OpenToken().toStdString();
        EXPECT_EQ(LItem->CloseToken(), LItem->CloseToken().toUpper()) << LItem->CloseToken().toStdString();
      }
    }
  }
}

// A bracket folds also where a word touches it, as in 'else{' or '(define'.
TEST(BuiltInHighlightersTest, BracketsFoldAlsoWhereAWordTouchesThem)
{
  // Definitions whose first fold range must let mark-only brackets fold when a word touches them.
  const char* const CNames[] = {"Objeck",
                                "Objective-C",
                                "Objective-C++",
                                "OCaml",
                                "Odin",
                                "PureBasic",
                                "R",
                                "Racket",
                                "Red",
                                "Rich Text Format",
                                "Solidity",
                                "Structured Text",
                                "TclTk",
                                "UnrealScript",
                                "V",
                                "VBScript",
                                "Visual Basic",
                                "Visual FoxPro",
                                "VRCalc++",
                                "VTL",
                                "Zig"};
  for (const char* LName : CNames)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    ASSERT_GE(LLoaded->Highlighter.CodeFoldingRangeCount(), 1);
    const TVellocCodeFoldingRegion* LRegion = LLoaded->Highlighter.CodeFoldingRegions(0);
    ASSERT_GT(LRegion->Count(), 0);
    for (int32_t i = 0; i < LRegion->Count(); ++i)
    {
      const TVellocCodeFoldingRegionItem* LItem = LRegion->GetItem(i);
      // Only opening tokens made entirely of marks are checked; the isEmpty guard keeps an empty
      // token out, since none_of over an empty range is true.
      if (!LItem->OpenToken().isEmpty() && std::none_of(LItem->OpenToken().begin(), LItem->OpenToken().end(),
                                                        [](QChar C) { return C.isLetterOrNumber(); }))
      {
        EXPECT_FALSE(LItem->BreakCharFollows()) << LItem->OpenToken().toStdString();
      }
    }
  }
}

// A property without Get is a one-line auto property and must not hold the
// blocks after it open; Get, Let and Set properties end with End Property.
TEST(BuiltInHighlightersTest, VisualBasicPropertiesFoldOnlyWithABody)
{
  // Looks up the Visual Basic fold items by opening token to check how properties and some
  // block-naming statements fold.
  auto LLoaded = Load(QStringLiteral("Visual Basic"));
  ASSERT_NE(LLoaded, nullptr);
  const TVellocCodeFoldingRegion* LRegion = LLoaded->Highlighter.CodeFoldingRegions(0);
  QHash<QString, const TVellocCodeFoldingRegionItem*> LItems;
  // Keyed by opening token; a later item with the same token replaces the earlier one in the hash.
  for (int32_t i = 0; i < LRegion->Count(); ++i)
    LItems.insert(LRegion->GetItem(i)->OpenToken(), LRegion->GetItem(i));
  ASSERT_TRUE(LItems.contains(QStringLiteral("PROPERTY")));
  // The bare PROPERTY item must name "GET" as the word it needs to see before the next region.
  EXPECT_EQ(LItems.value(QStringLiteral("PROPERTY"))->BreakIfNotFoundBeforeNextRegion(), QStringLiteral("GET"));
  for (const char* LOpen : {"PROPERTY GET", "PROPERTY LET", "PROPERTY SET"})
  {
    SCOPED_TRACE(LOpen);
    ASSERT_TRUE(LItems.contains(QString::fromUtf8(LOpen)));
    // Properties with an accessor always have a body, so each closes on END PROPERTY and has no
    // condition attached.
    EXPECT_EQ(LItems.value(QString::fromUtf8(LOpen))->CloseToken(), QStringLiteral("END PROPERTY"));
    EXPECT_TRUE(LItems.value(QString::fromUtf8(LOpen))->BreakIfNotFoundBeforeNextRegion().isEmpty());
  }
  // Statements that name a block word without opening a block end the fold search of their line.
  for (const char* LOpen : {"EXIT SUB", "DECLARE FUNCTION", "MUSTOVERRIDE SUB"})
  {
    SCOPED_TRACE(LOpen);
    ASSERT_TRUE(LItems.contains(QString::fromUtf8(LOpen)));
    // Both flags are required together: the line's fold search ends at the phrase, and its range
    // is removed.
    EXPECT_TRUE(LItems.value(QString::fromUtf8(LOpen))->OpenTokenBreaksLine());
    EXPECT_TRUE(LItems.value(QString::fromUtf8(LOpen))->RemoveRange());
  }
}

// Where names hold hyphens, dots or other marks, a double click selects the whole name.
TEST(BuiltInHighlightersTest, NamesWithMarksAreWholeWords)
{
  // Per language, the marks that must not break a word.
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
    // Walks the C string up to its NUL; each mark is ASCII, so the widening to char16_t is exact.
    for (const char* C = LCase.Characters; *C; ++C)
    {
      EXPECT_TRUE(LLoaded->Highlighter.ExludedWordBreakCharacters.Contains(char16_t(*C))) << *C;
    }
    // The opening parenthesis must remain a break, so "(define" still splits before define.
    EXPECT_FALSE(LLoaded->Highlighter.ExludedWordBreakCharacters.Contains(u'('));
  }
}

// Every command of the script language is a reserved word of command files,
// the parameterised ones by the name before their parenthesis.
TEST(BuiltInHighlightersTest, CommandFileKnowsEveryCommand)
{
  // Checks the reserved-word lists of Command File against the commands and how a command with an
  // argument is coloured.
  auto LLoaded = Load(QStringLiteral("Command File"));
  ASSERT_NE(LLoaded, nullptr);
  QSet<QString> LWords;
  TVellocRange* LMain = LLoaded->Highlighter.MainRules();
  // Only keyword lists whose attribute element is ReservedWord are collected; the QSet merges a
  // word that appears in more than one such list.
  for (int32_t i = 0; i < LMain->KeyListCount(); ++i)
    if (LMain->GetKeyList(i)->Attribute()->Element() == QStringLiteral("ReservedWord"))
      for (const QString& LWord : LMain->GetKeyList(i)->KeyList())
        LWords.insert(LWord);
  // Pins the number of distinct reserved words, so adding or removing a command requires changing
  // this count.
  EXPECT_EQ(LWords.size(), 263);
  const QStringList LCommands = {QStringLiteral("About"),
                                 QStringLiteral("ClickButton"),
                                 QStringLiteral("FileOpen"),
                                 QStringLiteral("FileOpenInBrowser"),
                                 QStringLiteral("FileCloseÄllOther"),
                                 QStringLiteral("LineWrap"),
                                 QStringLiteral("ToggleBookmark"),
                                 QStringLiteral("ToggleBookmarkList"),
                                 QStringLiteral("ZoomEditor")};
  QString LText;
  for (const QString& LCommand : LCommands)
    LText += LCommand + QStringLiteral("(1)\r\n");
  const std::vector<TToken> LTokens = Tokenize(LLoaded->Highlighter, LText);
  for (int32_t i = 0; i < LCommands.size(); ++i)
  {
    EXPECT_TRUE(LWords.contains(LCommands[i])) << LCommands[i].toStdString();
    // Lines count from 1, so command i sits on line i + 1, and column 0 is the first letter of its
    // name.
    EXPECT_EQ(ElementAt(LTokens, i + 1, 0).toStdString(), "ReservedWord") << LCommands[i].toStdString();
    // Column size + 1 skips the parenthesis; for "About", size 5 gives column 6, the argument 1.
    EXPECT_EQ(ElementAt(LTokens, i + 1, LCommands[i].size() + 1).toStdString(), "Number") << LCommands[i].toStdString();
  }
}

// The runner skips every line whose first character, after blanks, is no
// letter; the highlighter shows such lines as comments.
TEST(BuiltInHighlightersTest, CommandFileLinesNotStartingWithALetterAreComments)
{
  // Checks that toggling writes "//" and that lines starting with any mark after blanks are
  // coloured as comments.
  auto LLoaded = Load(QStringLiteral("Command File"));
  ASSERT_NE(LLoaded, nullptr);
  ASSERT_FALSE(LLoaded->Highlighter.Comments()->LineComments().empty());
  // Only the first line comment marker is checked, since it is the one toggling writes.
  EXPECT_EQ(LLoaded->Highlighter.Comments()->LineComments().front().toStdString(), "//"); // what toggling writes
  // Printable ASCII punctuation, none of which is a letter, so each of these starts a comment
  // line.
  const QString LStarts = QStringLiteral("!#$%&'()*+,-./:;<=>?@[\\]^_`{|}~");
  QString LText;
  for (const QChar LStart : LStarts)
    LText += QStringLiteral("  ") + LStart + QStringLiteral(" FileNew\r\n");
  const std::vector<TToken> LTokens = Tokenize(LLoaded->Highlighter, LText);
  for (int32_t i = 0; i < LStarts.size(); ++i)
  {
    SCOPED_TRACE(QString(LStarts[i]).toStdString());
    // Column 2 is the mark itself, and column 5 lies inside FileNew, so even a known command after
    // the mark must be part of the comment running to the end of the line.
    EXPECT_EQ(ElementAt(LTokens, i + 1, 2).toStdString(), "Comment");
    EXPECT_EQ(ElementAt(LTokens, i + 1, 5).toStdString(), "Comment");
  }
}

} // namespace
