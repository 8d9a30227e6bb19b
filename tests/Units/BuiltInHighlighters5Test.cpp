// The built-in definitions from Elixir to NSIS: each loads through the real
// import, folds where its language has blocks, and colours samples of its
// language as that language reads them.

#include "../common/TestSupport.h"
#include "BuiltInHighlighterTestSupport.h"

#include "Exception.h"
#include "Velloc.CodeFolding.Regions.h"
#include "Velloc.Highlighter.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// Outside the anonymous namespace: the macro declares the resource's initialiser.
static void InitBuiltInHighlighters5Resources()
{
  // Called before every load rather than once, so the resource is registered whichever test in
  // this file runs first.
  Q_INIT_RESOURCE(BuiltInHighlighters5);
}

namespace
{

using namespace BuiltInHighlighterTestSupport;

// Each test walks all 21 names in this list. Every entry must equal the definition's own name
// exactly, because the first test compares it with Highlighter.Name().
const char* const CDefinitions[] = {"Elixir",   "Elm",    "Erlang",  "Euphoria", "F#",       "FreeBASIC",  "G-code",
                                    "GDScript", "GLSL",   "Gravity", "Groovy",   "Hack",     "Inno Setup", "Julia",
                                    "Lisp",     "MATLAB", "MIME",    "Modula-2", "Modula-3", "Nim",        "NSIS"};

// Languages whose blocks are marked by indentation or that have no blocks.
const char* const CWithoutBlocks[] = {"G-code", "GDScript", "MIME", "Nim"};

// Registers this file's resource and then hands the name to LoadBuiltIn. The other tests call this
// instead of LoadBuiltIn, so no test depends on another having run first.
std::unique_ptr<TLoadedHighlighter> Load(const QString& AName)
{
  InitBuiltInHighlighters5Resources();
  return LoadBuiltIn(AName);
}

// Linear scan with an exact, case-sensitive comparison. Any name not found in CWithoutBlocks
// counts as having blocks, so a misspelt entry there makes that language face the folding checks.
// For example, "Nim" returns false and "Julia" returns true.
bool HasBlocks(const QString& AName)
{
  for (const char* LName : CWithoutBlocks)
    if (AName == QString::fromUtf8(LName))
      return false;
  return true;
}

// One pass per definition. Because ASSERT_* returns from the whole test body, a failed assertion
// for one language skips every language after it in CDefinitions, not only the current one.
TEST(BuiltInHighlighters5Test, EveryDefinitionLoadsWithItsSample)
{
  for (const char* LName : CDefinitions)
  {
    // Tags every failure inside this iteration with the definition's name, since the loop body
    // itself never mentions which language failed.
    SCOPED_TRACE(LName);
    QString LError;
    // The loader is passed as a lambda so that TryLoad can run it and fill LError. The next line
    // streams that text when no highlighter comes back.
    std::unique_ptr<TLoadedHighlighter> LLoaded = TryLoad([&] { return Load(QString::fromUtf8(LName)); }, LError);
    ASSERT_NE(LLoaded, nullptr) << LError.toStdString();
    EXPECT_TRUE(LLoaded->Highlighter.Loaded());
    // Compared as std::string so that gtest prints both names readably on a mismatch.
    EXPECT_EQ(LLoaded->Highlighter.Name().toStdString(), std::string(LName));
    // Asserted rather than expected: tokenizing an empty sample would leave LElements empty and
    // make the two checks below report misleading failures.
    ASSERT_FALSE(LLoaded->Highlighter.Sample().isEmpty());
    // The preview sample shows comments and more than plain text.
    QSet<QString> LElements;
    // Only the element names are kept. The set then holds each kind of element once, however many
    // tokens share it.
    for (const TToken& LToken : Tokenize(LLoaded->Highlighter, LLoaded->Highlighter.Sample()))
      LElements.insert(LToken.Element);
    // MIME is the only definition excused from showing a comment in its preview sample. Every
    // other sample must yield at least one "Comment" token.
    EXPECT_TRUE(LElements.contains(QStringLiteral("Comment")) || QString::fromUtf8(LName) == QStringLiteral("MIME"));
    // At least three distinct element names. For example, Comment, String and Editor together
    // pass, while a sample that comes out as only Comment and Editor fails.
    EXPECT_GE(LElements.size(), 3);
  }
}

// Checks bracket matching for every definition and folding only for those with blocks.
TEST(BuiltInHighlighters5Test, BlockLanguagesFoldAndMatchPairs)
{
  for (const char* LName : CDefinitions)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    // Checked before the skip below, so the languages without blocks must still define matching
    // pairs.
    EXPECT_FALSE(LLoaded->Highlighter.MatchingPairs().empty());
    // Indentation-based and blockless languages stop here and are not required to have fold ranges
    // or a visible fold gutter.
    if (!HasBlocks(QString::fromUtf8(LName)))
      continue;
    // Exactly one folding range is required. The next line reads range 0 without a bounds check
    // and depends on this assertion having passed.
    ASSERT_EQ(LLoaded->Highlighter.CodeFoldingRangeCount(), 1);
    // The single range must hold at least one open/close pair, not merely exist.
    EXPECT_GT(LLoaded->Highlighter.CodeFoldingRegions(0)->Count(), 0);
    // The editor that came with the loaded highlighter must show its folding gutter once a
    // definition with fold regions is attached.
    EXPECT_TRUE(LLoaded->Editor.CodeFolding()->Visible());
  }
}

// The fold scanner compares the text folded to upper case with the tokens as
// stored, so a token with a lower-case letter would never match.
TEST(BuiltInHighlighters5Test, FoldTokensAreStoredInUpperCase)
{
  // Every definition is checked, including those without blocks. For those,
  // CodeFoldingRangeCount() may be zero and the inner loops simply do nothing.
  for (const char* LName : CDefinitions)
  {
    SCOPED_TRACE(LName);
    auto LLoaded = Load(QString::fromUtf8(LName));
    ASSERT_NE(LLoaded, nullptr);
    // Walks every range and every item, not only range 0, so a definition with several ranges is
    // fully covered here even though the previous test expects one.
    for (int32_t i = 0; i < LLoaded->Highlighter.CodeFoldingRangeCount(); ++i)
    {
      const TVellocCodeFoldingRegion* LRegion = LLoaded->Highlighter.CodeFoldingRegions(i);
      for (int32_t j = 0; j < LRegion->Count(); ++j)
      {
        const TVellocCodeFoldingRegionItem* LItem = LRegion->GetItem(j);
        // toUpper leaves digits and symbols alone, so a token such as "#IF" passes while "end"
        // fails against "END".
        EXPECT_EQ(LItem->OpenToken(), LItem->OpenToken().toUpper());
        EXPECT_EQ(LItem->CloseToken(), LItem->CloseToken().toUpper());
      }
    }
  }
}

// One expectation: in a given sample file of a given definition, the token at a given spot must
// carry a given element name.
struct TElementCase
{
  // Name of the definition to load, matching an entry of CDefinitions.
  const char* Definition;
  const char* Sample; // under builtin/highlighters5/
  int32_t Line;       // from 1
  const char* Text;   // the token that holds its first occurrence on the line is checked
  // Element name as the highlighter reports it, for example "Comment", "String", "Editor" or
  // "LogicalOperator".
  const char* Element;
};

// clang-format off
const TElementCase CElementCases[] = {
  // Elixir: a heredoc over three lines, interpolation, an escaped quote, atoms, numbers with separators
  {"Elixir", "sample.ex", 1, "Counts", "Comment"},
  {"Elixir", "sample.ex", 2, "defmodule", "ReservedWord"},
  {"Elixir", "sample.ex", 3, "@doc", "Attribute"},
  {"Elixir", "sample.ex", 4, "quoted", "String"},          // inside the heredoc, quotes included
  {"Elixir", "sample.ex", 6, "def", "ReservedWord"},       // after the heredoc closed
  {"Elixir", "sample.ex", 6, "is_binary", "Method"},
  {"Elixir", "sample.ex", 7, "|>", "LogicalOperator"},
  {"Elixir", "sample.ex", 10, "#{", "Editor"},             // interpolation
  {"Elixir", "sample.ex", 10, "words", "String"},
  {"Elixir", "sample.ex", 10, "ok", "String"},             // after \"
  {"Elixir", "sample.ex", 10, "#not", "String"},           // no comment inside a string
  {"Elixir", "sample.ex", 11, "end", "ReservedWord"},
  {"Elixir", "sample.ex", 12, ":ok", "Value"},
  {"Elixir", "sample.ex", 12, "0xFF", "Number"},
  {"Elixir", "sample.ex", 12, "1_000", "Number"},
  {"Elixir", "sample.ex", 12, "2.5e3", "Number"},
  {"Elixir", "sample.ex", 12, "chars", "String"},
  // Elm: nested block comment, escapes in strings and characters, a multi-line string
  {"Elm", "sample.elm", 1, "module", "ReservedWord"},
  {"Elm", "sample.elm", 4, "nested", "Comment"},
  {"Elm", "sample.elm", 5, "still", "Comment"},            // the inner close did not end the outer comment
  {"Elm", "sample.elm", 7, "import", "ReservedWord"},
  {"Elm", "sample.elm", 9, "greeting", "Comment"},
  {"Elm", "sample.elm", 10, "String", "ReservedWord"},
  {"Elm", "sample.elm", 10, "->", "LogicalOperator"},
  {"Elm", "sample.elm", 12, "Hello", "String"},
  {"Elm", "sample.elm", 12, "++", "LogicalOperator"},      // after the escaped quote closed the string
  {"Elm", "sample.elm", 12, "'", "Character"},
  {"Elm", "sample.elm", 12, "n'", "Character"},
  {"Elm", "sample.elm", 16, "0x2A", "Number"},
  {"Elm", "sample.elm", 16, "3.5", "Number"},
  {"Elm", "sample.elm", 19, "lines", "String"},
  // Erlang
  {"Erlang", "sample.erl", 1, "Counts", "Comment"},
  {"Erlang", "sample.erl", 2, "-module", "Directive"},
  {"Erlang", "sample.erl", 5, "when", "ReservedWord"},
  {"Erlang", "sample.erl", 5, "is_list", "Method"},
  {"Erlang", "sample.erl", 10, "left", "String"},
  {"Erlang", "sample.erl", 10, "now", "String"},
  {"Erlang", "sample.erl", 10, "trace", "Comment"},
  {"Erlang", "sample.erl", 11, "16#1F", "Number"},
  {"Erlang", "sample.erl", 11, "$a", "Character"},
  {"Erlang", "sample.erl", 11, "quoted", "Value"},         // a quoted atom
  // Euphoria: block comment, escapes, hexadecimal with #, a raw string over two lines
  {"Euphoria", "sample.ex4", 1, "Prints", "Comment"},
  {"Euphoria", "sample.ex4", 2, "include", "ReservedWord"},
  {"Euphoria", "sample.ex4", 4, "comment", "Comment"},
  {"Euphoria", "sample.ex4", 5, "constant", "ReservedWord"},
  {"Euphoria", "sample.ex4", 6, "integer", "ReservedWord"},
  {"Euphoria", "sample.ex4", 10, "printf", "Method"},
  {"Euphoria", "sample.ex4", 10, "squared", "String"},
  {"Euphoria", "sample.ex4", 10, "x", "String"},
  {"Euphoria", "sample.ex4", 10, "square(i", "Editor"},    // after the string closed
  {"Euphoria", "sample.ex4", 12, "#FF", "Number"},
  {"Euphoria", "sample.ex4", 12, "0x10", "Number"},
  {"Euphoria", "sample.ex4", 14, "more", "String"},
  // F#: nested comments, directives, attributes, verbatim and triple-quoted strings, characters
  {"F#", "sample.fs", 1, "Sums", "Comment"},
  {"F#", "sample.fs", 3, "inner", "Comment"},
  {"F#", "sample.fs", 3, "still", "Comment"},
  {"F#", "sample.fs", 4, "if", "Directive"},
  {"F#", "sample.fs", 7, "Literal", "Attribute"},
  {"F#", "sample.fs", 8, "0x1F", "Number"},
  {"F#", "sample.fs", 9, "int", "ReservedWord"},
  {"F#", "sample.fs", 10, "quoted", "String"},
  {"F#", "sample.fs", 10, "word", "String"},
  {"F#", "sample.fs", 11, "temp", "String"},
  {"F#", "sample.fs", 12, "'a'", "Character"},
  {"F#", "sample.fs", 12, "\\n", "Character"},
  {"F#", "sample.fs", 13, ")", "Editor"},                  // a type variable does not run to the line end
  {"F#", "sample.fs", 15, "two", "String"},
  // FreeBASIC: case-insensitive words, nested block comments, REM, doubled quotes, &H numbers
  {"FreeBASIC", "sample.bas", 1, "Counts", "Comment"},
  {"FreeBASIC", "sample.bas", 2, "include", "Directive"},
  {"FreeBASIC", "sample.bas", 4, "goes", "Comment"},
  {"FreeBASIC", "sample.bas", 5, "Dim", "ReservedWord"},
  {"FreeBASIC", "sample.bas", 5, "&HFF", "Number"},
  {"FreeBASIC", "sample.bas", 6, "old", "Comment"},
  {"FreeBASIC", "sample.bas", 7, "Sub", "ReservedWord"},
  {"FreeBASIC", "sample.bas", 8, "To", "ReservedWord"},
  {"FreeBASIC", "sample.bas", 11, "Total: ", "String"},
  {"FreeBASIC", "sample.bas", 11, "quoted", "String"},
  {"FreeBASIC", "sample.bas", 13, "10", "Number"},
  {"FreeBASIC", "sample.bas", 13, "call", "Comment"},
  // G-code: words split without blanks, comments in parentheses and after semicolons
  {"G-code", "sample.gcode", 1, "%", "Directive"},
  {"G-code", "sample.gcode", 2, "O2000", "Directive"},
  {"G-code", "sample.gcode", 2, "Drill", "Comment"},
  {"G-code", "sample.gcode", 3, "G21", "ReservedWord"},
  {"G-code", "sample.gcode", 3, "metric", "Comment"},
  {"G-code", "sample.gcode", 4, "M6", "Method"},
  {"G-code", "sample.gcode", 5, "X", "Attribute"},
  {"G-code", "sample.gcode", 5, "12.5", "Number"},
  {"G-code", "sample.gcode", 5, "-4", "Number"},
  {"G-code", "sample.gcode", 6, "F", "Attribute"},
  {"G-code", "sample.gcode", 8, "#101", "Value"},
  // GDScript
  {"GDScript", "sample.gd", 1, "Moves", "Comment"},
  {"GDScript", "sample.gd", 3, "speed", "Comment"},
  {"GDScript", "sample.gd", 4, "@export", "Attribute"},
  {"GDScript", "sample.gd", 4, "float", "ReservedWord"},
  {"GDScript", "sample.gd", 4, "120.5", "Number"},
  {"GDScript", "sample.gd", 6, "func", "ReservedWord"},
  {"GDScript", "sample.gd", 8, "one", "String"},
  {"GDScript", "sample.gd", 9, "icon", "String"},
  {"GDScript", "sample.gd", 10, "0x400", "Number"},
  {"GDScript", "sample.gd", 11, "print", "Method"},
  {"GDScript", "sample.gd", 11, "1_000", "Number"},
  {"GDScript", "sample.gd", 13, "lines", "String"},
  // GLSL
  {"GLSL", "sample.frag", 1, "version", "Directive"},
  {"GLSL", "sample.frag", 2, "Shades", "Comment"},
  {"GLSL", "sample.frag", 4, "uniform", "ReservedWord"},
  {"GLSL", "sample.frag", 4, "sampler2D", "ReservedWord"},
  {"GLSL", "sample.frag", 8, "edges", "Comment"},
  {"GLSL", "sample.frag", 11, "texture", "Method"},
  {"GLSL", "sample.frag", 12, "0.5", "Number"},
  {"GLSL", "sample.frag", 12, "1.5f", "Number"},
  {"GLSL", "sample.frag", 13, "0x0u", "Number"},
  // Gravity: interpolation inside a string
  {"Gravity", "sample.gravity", 1, "Counts", "Comment"},
  {"Gravity", "sample.gravity", 3, "comment", "Comment"},
  {"Gravity", "sample.gravity", 4, "func", "ReservedWord"},
  {"Gravity", "sample.gravity", 9, "Total", "String"},
  {"Gravity", "sample.gravity", 9, "total)", "Editor"},
  {"Gravity", "sample.gravity", 9, "done", "String"},
  {"Gravity", "sample.gravity", 10, "'x'", "String"},
  {"Gravity", "sample.gravity", 10, "0xFF", "Number"},
  // Groovy
  {"Groovy", "sample.groovy", 1, "groovy", "Comment"},
  {"Groovy", "sample.groovy", 2, "Greets", "Comment"},
  {"Groovy", "sample.groovy", 5, "@Field", "Attribute"},
  {"Groovy", "sample.groovy", 5, "Ann", "String"},
  {"Groovy", "sample.groovy", 6, "def", "ReservedWord"},
  {"Groovy", "sample.groovy", 7, "Hello", "String"},
  {"Groovy", "sample.groovy", 7, "name}", "Editor"},
  {"Groovy", "sample.groovy", 7, "hi", "String"},
  {"Groovy", "sample.groovy", 9, "println", "Method"},
  {"Groovy", "sample.groovy", 11, "lines", "String"},
  {"Groovy", "sample.groovy", 12, "0x1F", "Number"},
  {"Groovy", "sample.groovy", 12, "100L", "Number"},
  // Hack: variables also inside double-quoted strings
  {"Hack", "sample.hack", 1, "<?hh", "Directive"},
  {"Hack", "sample.hack", 2, "Counts", "Comment"},
  {"Hack", "sample.hack", 3, "another", "Comment"},
  {"Hack", "sample.hack", 5, "comment", "Comment"},
  {"Hack", "sample.hack", 6, "function", "ReservedWord"},
  {"Hack", "sample.hack", 6, "$text", "Value"},
  {"Hack", "sample.hack", 6, "int", "ReservedWord"},
  {"Hack", "sample.hack", 8, "Counted", "String"},
  {"Hack", "sample.hack", 8, "$words", "Value"},
  {"Hack", "sample.hack", 8, "now", "String"},
  {"Hack", "sample.hack", 9, "0x1F", "Number"},
  // Inno Setup: the script section reads Pascal until the next section begins
  {"Inno Setup", "sample.iss", 1, "Installs", "Comment"},
  {"Inno Setup", "sample.iss", 2, "define", "Directive"},
  {"Inno Setup", "sample.iss", 3, "Setup", "Attribute"},
  {"Inno Setup", "sample.iss", 4, "AppName", "ReservedWord"},
  {"Inno Setup", "sample.iss", 5, "autopf", "Value"},
  {"Inno Setup", "sample.iss", 9, "Source:", "ReservedWord"},
  {"Inno Setup", "sample.iss", 9, "app.exe", "String"},
  {"Inno Setup", "sample.iss", 9, "ignoreversion", "Value"},
  {"Inno Setup", "sample.iss", 11, "[Code]", "Attribute"},
  {"Inno Setup", "sample.iss", 12, "Pascal", "Comment"},
  {"Inno Setup", "sample.iss", 13, "another", "Comment"},
  {"Inno Setup", "sample.iss", 14, "function", "ReservedWord"},
  {"Inno Setup", "sample.iss", 15, "begin", "ReservedWord"},
  {"Inno Setup", "sample.iss", 16, "go on", "Comment"},
  {"Inno Setup", "sample.iss", 17, "MsgBox", "Method"},
  {"Inno Setup", "sample.iss", 17, "done", "String"},
  {"Inno Setup", "sample.iss", 20, "Run", "Attribute"},
  {"Inno Setup", "sample.iss", 21, "Filename:", "ReservedWord"},
  {"Inno Setup", "sample.iss", 21, "nowait", "Value"},
  // Julia: nested comments, interpolation, characters beside the transpose
  {"Julia", "sample.jl", 1, "Transposes", "Comment"},
  {"Julia", "sample.jl", 3, "nested", "Comment"},
  {"Julia", "sample.jl", 4, "still", "Comment"},
  {"Julia", "sample.jl", 5, "function", "ReservedWord"},
  {"Julia", "sample.jl", 5, "String", "ReservedWord"},
  {"Julia", "sample.jl", 6, "println", "Method"},
  {"Julia", "sample.jl", 6, "Hello", "String"},
  {"Julia", "sample.jl", 6, "name)", "Editor"},
  {"Julia", "sample.jl", 6, "friend", "String"},
  {"Julia", "sample.jl", 7, "end", "ReservedWord"},
  {"Julia", "sample.jl", 9, "*", "Editor"},                // the transpose leaves the rest of the line alone
  {"Julia", "sample.jl", 10, "x", "Character"},
  {"Julia", "sample.jl", 11, "\\n", "Character"},
  {"Julia", "sample.jl", 12, "0x1F", "Number"},
  {"Julia", "sample.jl", 12, "1_000", "Number"},
  {"Julia", "sample.jl", 14, "lines", "String"},
  {"Julia", "sample.jl", 15, "@assert", "Attribute"},
  // Lisp: words with dashes and stars, nested comments, characters, radix numbers, keywords
  {"Lisp", "sample.lisp", 1, "Counts", "Comment"},
  {"Lisp", "sample.lisp", 3, "still", "Comment"},
  {"Lisp", "sample.lisp", 4, "defun", "ReservedWord"},
  {"Lisp", "sample.lisp", 4, "count-items", "Editor"},
  {"Lisp", "sample.lisp", 4, "&optional", "Attribute"},
  {"Lisp", "sample.lisp", 5, "quoted", "String"},
  {"Lisp", "sample.lisp", 6, "let*", "ReservedWord"},
  {"Lisp", "sample.lisp", 7, "each", "Comment"},
  {"Lisp", "sample.lisp", 8, "1+", "Number"},
  {"Lisp", "sample.lisp", 9, "#x10", "Number"},
  {"Lisp", "sample.lisp", 10, "#\\Space", "Character"},
  {"Lisp", "sample.lisp", 11, "*my-let*", "Editor"},       // a name that holds a keyword
  {"Lisp", "sample.lisp", 11, "3/4", "Number"},
  // MATLAB: block comments on lines of their own, doubled quotes in both kinds of string
  {"MATLAB", "sample.m", 1, "Sums", "Comment"},
  {"MATLAB", "sample.m", 2, "function", "ReservedWord"},
  {"MATLAB", "sample.m", 4, "block", "Comment"},
  {"MATLAB", "sample.m", 6, "nested", "Comment"},
  {"MATLAB", "sample.m", 9, "total", "Editor"},            // after both comments closed
  {"MATLAB", "sample.m", 10, "numel", "Method"},
  {"MATLAB", "sample.m", 11, "add", "Comment"},
  {"MATLAB", "sample.m", 13, "Total", "String"},
  {"MATLAB", "sample.m", 13, "done", "String"},
  {"MATLAB", "sample.m", 14, "quoted", "String"},
  {"MATLAB", "sample.m", 15, "1.5e3", "Number"},
  {"MATLAB", "sample.m", 16, "end", "ReservedWord"},
  // MIME
  {"MIME", "sample.eml", 1, "From:", "ReservedWord"},
  {"MIME", "sample.eml", 1, "example", "Value"},
  {"MIME", "sample.eml", 3, "utf", "String"},              // an encoded word
  {"MIME", "sample.eml", 4, "1.0", "Number"},
  {"MIME", "sample.eml", 4, "generated", "Comment"},
  {"MIME", "sample.eml", 5, "multipart", "Value"},
  {"MIME", "sample.eml", 5, "boundary", "Attribute"},
  {"MIME", "sample.eml", 5, "b1", "String"},
  {"MIME", "sample.eml", 7, "b1", "Directive"},
  {"MIME", "sample.eml", 9, "quoted-printable", "Value"},
  {"MIME", "sample.eml", 11, "Hello", "Editor"},
  // Modula-2 and Modula-3: nested comments, based numbers, pragmas
  {"Modula-2", "sample.mod", 2, "nested", "Comment"},
  {"Modula-2", "sample.mod", 3, "still", "Comment"},
  {"Modula-2", "sample.mod", 4, "MODULE", "ReservedWord"},
  {"Modula-2", "sample.mod", 6, "CARDINAL", "ReservedWord"},
  {"Modula-2", "sample.mod", 9, ":=", "LogicalOperator"},
  {"Modula-2", "sample.mod", 12, "Total", "String"},
  {"Modula-2", "sample.mod", 12, "s'", "String"},
  {"Modula-2", "sample.mod", 13, "0FFH", "Number"},
  {"Modula-2", "sample.mod", 13, "17B", "Number"},
  {"Modula-2", "sample.mod", 14, "END", "ReservedWord"},
  {"Modula-3", "sample.m3", 2, "nested", "Comment"},
  {"Modula-3", "sample.m3", 3, "still", "Comment"},
  {"Modula-3", "sample.m3", 4, "EXPORTS", "ReservedWord"},
  {"Modula-3", "sample.m3", 6, "FATAL", "Directive"},
  {"Modula-3", "sample.m3", 10, "INC", "ReservedWord"},
  {"Modula-3", "sample.m3", 12, "TRY", "ReservedWord"},
  {"Modula-3", "sample.m3", 13, "Total", "String"},
  {"Modula-3", "sample.m3", 13, "&", "LogicalOperator"},   // after the escaped quote closed the string
  {"Modula-3", "sample.m3", 13, "16_FF", "Number"},
  {"Modula-3", "sample.m3", 15, "'", "String"},
  // Nim
  {"Nim", "sample.nim", 1, "Counts", "Comment"},
  {"Nim", "sample.nim", 3, "still", "Comment"},
  {"Nim", "sample.nim", 4, "import", "ReservedWord"},
  {"Nim", "sample.nim", 6, "proc", "ReservedWord"},
  {"Nim", "sample.nim", 6, "inline", "Directive"},
  {"Nim", "sample.nim", 7, "documentation", "Comment"},
  {"Nim", "sample.nim", 10, "two", "String"},
  {"Nim", "sample.nim", 10, "three", "String"},
  {"Nim", "sample.nim", 11, "temp", "String"},
  {"Nim", "sample.nim", 12, "echo", "Method"},
  {"Nim", "sample.nim", 12, "'x'", "Character"},
  {"Nim", "sample.nim", 12, "0xFF'u8", "Number"},
  {"Nim", "sample.nim", 14, "lines", "String"},
  // NSIS: variables and escapes inside strings, commands without regard to case
  {"NSIS", "sample.nsi", 1, "Installs", "Comment"},
  {"NSIS", "sample.nsi", 2, "another", "Comment"},
  {"NSIS", "sample.nsi", 4, "comment", "Comment"},
  {"NSIS", "sample.nsi", 5, "!include", "Directive"},
  {"NSIS", "sample.nsi", 7, "Name", "ReservedWord"},
  {"NSIS", "sample.nsi", 7, "${", "Value"},
  {"NSIS", "sample.nsi", 9, "Function", "ReservedWord"},
  {"NSIS", "sample.nsi", 10, "$0", "Value"},
  {"NSIS", "sample.nsi", 10, "say", "String"},
  {"NSIS", "sample.nsi", 10, "$\\", "Character"},
  {"NSIS", "sample.nsi", 10, "hi", "String"},
  {"NSIS", "sample.nsi", 11, "IntOp", "ReservedWord"},     // the escaped quotes left the string closed
  {"NSIS", "sample.nsi", 11, "0x10", "Number"},
  {"NSIS", "sample.nsi", 14, "$INSTDIR", "Value"},
  {"NSIS", "sample.nsi", 16, "SectionEnd", "ReservedWord"},
};
// clang-format on

TEST(BuiltInHighlighters5Test, SamplesComeOutAsTheirElements)
{
  // Key of the definition and sample loaded last. Consecutive cases with the same key reuse the
  // highlighter, tokens and lines, so the table keeps each sample's cases together.
  QString LLastKey;
  // Kept across iterations together with LTokens and LLines, since later cases of the same sample
  // read from them.
  std::unique_ptr<TLoadedHighlighter> LLoaded;
  std::vector<TToken> LTokens;
  QStringList LLines;
  for (const TElementCase& LCase : CElementCases)
  {
    // The '|' separator keeps the pair distinct, so definition "A" with sample "B|C" cannot
    // collide with other splits of the same characters.
    const QString LKey = QString::fromUtf8(LCase.Definition) + QLatin1Char('|') + QString::fromUtf8(LCase.Sample);
    if (LKey != LLastKey)
    {
      LLastKey = LKey;
      // Loading again replaces the previous highlighter. Tokens from an older sample are never
      // checked against a newer definition.
      LLoaded = Load(QString::fromUtf8(LCase.Definition));
      ASSERT_NE(LLoaded, nullptr) << LCase.Definition;
      // Samples come from the fixture folder builtin/highlighters5/, not from the definition's
      // embedded preview sample used by the first test.
      const QString LText =
          QString::fromUtf8(ReadFixture(QStringLiteral("builtin/highlighters5/") + QString::fromUtf8(LCase.Sample)));
      // A missing or unreadable fixture stops the test here. Otherwise every case of that sample
      // would fail with a confusing column or element mismatch.
      ASSERT_FALSE(LText.isEmpty()) << LCase.Sample;
      LTokens = Tokenize(LLoaded->Highlighter, LText);
      // Split only on '\n'. A trailing '\r' from a CRLF fixture stays at the end of each entry,
      // but it does not move any column that indexOf finds before it.
      LLines = LText.split(QLatin1Char('\n'));
    }
    // Guards the list index below. A case whose line lies past the end of the sample fails here
    // instead of reading out of range.
    ASSERT_LE(LCase.Line, LLines.size()) << LCase.Sample;
    // indexOf gives -1 when the text is absent from that line. The next assertion turns this into
    // a failure that names the sample, line and text.
    const int32_t LColumn = int32_t(LLines[LCase.Line - 1].indexOf(QString::fromUtf8(LCase.Text)));
    ASSERT_GE(LColumn, 0) << LCase.Sample << " line " << LCase.Line << ": " << LCase.Text;
    // Line is passed 1-based and the column 0-based, as found above. The failure message repeats
    // the whole case, because no SCOPED_TRACE is active in this loop.
    EXPECT_EQ(ElementAt(LTokens, LCase.Line, LColumn).toStdString(), std::string(LCase.Element))
        << LCase.Definition << " " << LCase.Sample << " line " << LCase.Line << ": " << LCase.Text;
  }
}

// Real files of the language shipped on this machine: the first ones found,
// capped in size, highlight without gaps and show comments and strings.
struct TRealFilesCase
{
  // Name of the definition applied to the files found.
  const char* Definition;
  // Directory under which matching files are searched for.
  const char* Folder;
  // File-name pattern, such as "*.el", that selects the files.
  const char* Pattern;
};

// Only five languages are tried against system files. The others are covered only by their
// embedded and fixture samples.
const TRealFilesCase CRealFilesCases[] = {
    {"Lisp", "/usr/share", "*.el"},   {"Erlang", "/usr/lib", "*.erl"}, {"Groovy", "/usr/share", "*.gradle"},
    {"GLSL", "/usr/share", "*.frag"}, {"Julia", "/usr/share", "*.jl"},
};

// Depends on the host: a language whose folder holds no matching files is skipped without any
// failure, so the test can pass without checking anything.
TEST(BuiltInHighlighters5Test, RealFilesOfTheMachineHighlight)
{
  for (const TRealFilesCase& LCase : CRealFilesCases)
  {
    SCOPED_TRACE(LCase.Definition);
    // FirstFiles gathers matching files from the folder, and an empty result means the step below
    // is skipped.
    const QStringList LFiles = FirstFiles(QString::fromUtf8(LCase.Folder), QString::fromUtf8(LCase.Pattern));
    if (LFiles.isEmpty())
      continue; // the machine ships none
    // Loaded only after files were found, so a machine with no such files never loads that
    // definition in this test.
    auto LLoaded = Load(QString::fromUtf8(LCase.Definition));
    ASSERT_NE(LLoaded, nullptr);
    // Left empty unless ElementsOfFiles reports a problem in it. The assertion after the call
    // prints whatever text it holds.
    QString LFault;
    // One set for all the files of this language together, so the comment and string checks below
    // may be satisfied by different files.
    const QSet<QString> LSeen = ElementsOfFiles(LLoaded->Highlighter, LFiles, LFault, true);
    ASSERT_TRUE(LFault.isEmpty()) << LFault.toStdString();
    // At least one comment must appear somewhere across the files, as the requirement for strings
    // on the next line does.
    EXPECT_TRUE(LSeen.contains(QStringLiteral("Comment")));
    EXPECT_TRUE(LSeen.contains(QStringLiteral("String")));
  }
}

} // namespace
