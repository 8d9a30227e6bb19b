/*
 * Checks the sixteen definitions of the BuiltInHighlighters2 resource by loading each straight
 * from its resource file and cutting text into tokens with it. Here Tokenize takes lines already
 * split, feeds them through SetLine without a lines object and returns one token vector per line,
 * so a check can index the line directly. The tests check that every definition loads with ranges,
 * a sample and matching pairs, that the block languages fold, and that chosen spots of fixture
 * files come out as given elements. Library files found on the machine are also scanned, requiring
 * that some elements show up across them.
 */
#include "../editor-control/HighlighterTestSupport.h"
#include "TestSupport.h"

#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.Highlighter.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <QTextStream>
#include <gtest/gtest.h>

// Outside any namespace: the macro declares the resource's global initialiser.
static void InitBuiltInHighlighters2Resource()
{
  // Registers the compiled-in resource; LoadBuiltIn calls this before each open.
  Q_INIT_RESOURCE(BuiltInHighlighters2);
}

namespace
{

using HighlighterTestSupport::TFakeVellocEditor;

// The list is built on the first call and reused after that.
const QStringList& Names()
{
  static const QStringList CNames = {"Python",  "Perl",       "Ruby",     "Rust",     "Lua",          "Kotlin",
                                     "Scala",   "PHP",        "PowerShell", "Makefile", "Markdown",   "LaTex",
                                     "Log file", "Object Pascal", "Free Pascal", "Delphi Form Module"};
  return CNames;
}

void LoadBuiltIn(TVellocHighlighter& AHighlighter, const QString& AName)
{
  InitBuiltInHighlighters2Resource();
  QFile LFile(QStringLiteral(":/highlighters/") + AName + QStringLiteral(".json"));
  // ASSERT in this void helper returns only from the helper. The calling test goes on with a
  // highlighter that was never loaded, and its own checks report that.
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly)) << AName.toStdString();
  // Reads the definition straight from the resource file; exceptions from the import pass out to
  // the caller.
  AHighlighter.LoadFromStream(LFile, AName);
}

// Position is the column from 0; Length is the size of the token's text.
struct TToken
{
  int32_t Position;
  int32_t Length;
  QString Element;
};

// Every token of every line, the range carried from line to line as the editor does.
std::vector<std::vector<TToken>> Tokenize(TVellocHighlighter& AHighlighter, const QStringList& ALines)
{
  std::vector<std::vector<TToken>> LResult;
  // Reset once for the whole list, so a range left open on one line goes on into the next; each
  // call of Tokenize starts clean.
  AHighlighter.ResetRange();
  for (const QString& LLine : ALines)
  {
    std::vector<TToken> LTokens;
    AHighlighter.SetLine(LLine);
    while (!AHighlighter.EndOfLine())
    {
      TVellocHighlighterAttribute* LAttribute = AHighlighter.TokenAttribute();
      const QString LText = AHighlighter.GetToken();
      LTokens.push_back({AHighlighter.TokenPosition(), int32_t(LText.size()),
                         LAttribute ? LAttribute->Element() : QString()});
      AHighlighter.Next();
    }
    // Every input line gets a vector, empty when the line has no tokens, so result index i matches
    // ALines[i].
    LResult.push_back(std::move(LTokens));
  }
  return LResult;
}

QStringList SampleLines(const QString& AFixture)
{
  QString LText = QString::fromUtf8(ReadFixture(QStringLiteral("builtin/highlighters2/") + AFixture));
  // Removing carriage returns gives the same columns whether the fixture has CRLF or LF line ends.
  LText.remove(QLatin1Char('\r'));
  QStringList LLines = LText.split(QLatin1Char('\n'));
  // Drops the empty entry left by a final newline: "a\nb\n" splits into "a", "b", "" and keeps
  // "a", "b".
  if (!LLines.isEmpty() && LLines.last().isEmpty())
    LLines.removeLast();
  return LLines;
}

TEST(BuiltInHighlighters2Test, EveryDefinitionLoadsThroughTheImport)
{
  for (const QString& LName : Names())
  {
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    // EXPECT_NO_THROW records a throwing load as a failure, and the checks after it still run for
    // that name.
    EXPECT_NO_THROW(LoadBuiltIn(LHighlighter, LName)) << LName.toStdString();
    EXPECT_TRUE(LHighlighter.Loaded()) << LName.toStdString();
    EXPECT_EQ(LHighlighter.Name(), LName);
    // This test needs at least one range in the main rules; a keyword list alone is not enough.
    EXPECT_GT(LHighlighter.MainRules()->RangeCount(), 0) << LName.toStdString();
    EXPECT_FALSE(LHighlighter.Sample().isEmpty()) << LName.toStdString();
    EXPECT_FALSE(LHighlighter.MatchingPairs().empty()) << LName.toStdString();
  }
}

TEST(BuiltInHighlighters2Test, BlockLanguagesFold)
{
  for (const QString& LName : Names())
  {
    // These three definitions are not held to folding.
    if (LName == QStringLiteral("Python") || LName == QStringLiteral("Markdown") ||
        LName == QStringLiteral("Log file"))
      continue;
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    LoadBuiltIn(LHighlighter, LName);
    // Exactly one folding range is required, and a failure ends the whole test.
    ASSERT_EQ(LHighlighter.CodeFoldingRangeCount(), 1) << LName.toStdString();
    EXPECT_GT(LHighlighter.CodeFoldingRegions(0)->Count(), 0) << LName.toStdString();
    // Loading a folding definition must switch code folding on in the editor it reports to.
    EXPECT_TRUE(LEditor.CodeFolding()->Visible()) << LName.toStdString();
  }
}

// Each entry names its own fixture, and the test keys its cache on the pair of highlighter and
// fixture.
struct TExpectation
{
  const char* Highlighter;
  const char* Fixture;
  int Line;           // 1-based
  const char* Text;   // found in the line; its first character is checked
  const char* Element;
};

// Entries for one highlighter and fixture sit together, so each pair is loaded and tokenized once
// per run of entries.
const TExpectation CExpectations[] = {
  {"Python", "sample.py", 1, "# comment", "Comment"},
  {"Python", "sample.py", 2, "def", "ReservedWord"},
  {"Python", "sample.py", 2, "radius", "Editor"},
  {"Python", "sample.py", 3, "\"\"\"Doc", "String"},
  {"Python", "sample.py", 4, "spans", "String"},
  {"Python", "sample.py", 5, "return", "ReservedWord"},
  {"Python", "sample.py", 5, "3.14", "Number"},
  {"Python", "sample.py", 5, "'single'", "String"},
  {"Python", "sample.py", 5, "quote", "String"},
  {"Perl", "sample.pl", 1, "# comment", "Comment"},
  {"Perl", "sample.pl", 2, "my", "ReservedWord"},
  {"Perl", "sample.pl", 2, "42", "Number"},
  {"Perl", "sample.pl", 3, "print", "ReservedWord"},
  {"Perl", "sample.pl", 3, "$total\\n", "String"},
  {"Perl", "sample.pl", 3, "if", "ReservedWord"},
  {"Perl", "sample.pl", 4, "it", "String"},
  {"Ruby", "sample.rb", 1, "# comment", "Comment"},
  {"Ruby", "sample.rb", 2, "def", "ReservedWord"},
  {"Ruby", "sample.rb", 3, "3.5", "Number"},
  {"Ruby", "sample.rb", 3, "'single'", "String"},
  {"Ruby", "sample.rb", 3, "quote", "String"},
  {"Ruby", "sample.rb", 4, "end", "ReservedWord"},
  {"Rust", "sample.rs", 1, "// comment", "Comment"},
  {"Rust", "sample.rs", 2, "fn", "ReservedWord"},
  {"Rust", "sample.rs", 2, "f64", "ReservedWord"},
  {"Rust", "sample.rs", 3, "let", "ReservedWord"},
  {"Rust", "sample.rs", 3, "quote", "String"},
  {"Rust", "sample.rs", 3, "/* block", "Comment"},
  {"Rust", "sample.rs", 4, "42.0", "Number"},
  // self and Self cannot share a case-sensitive key list; self is kept.
  {"Rust", "sample.rs", 6, "self", "ReservedWord"},
  {"Lua", "sample.lua", 1, "-- comment", "Comment"},
  {"Lua", "sample.lua", 2, "local", "ReservedWord"},
  {"Lua", "sample.lua", 2, "function", "ReservedWord"},
  {"Lua", "sample.lua", 3, "3.5", "Number"},
  {"Lua", "sample.lua", 3, "'single'", "String"},
  {"Lua", "sample.lua", 3, "quote", "String"},
  {"Lua", "sample.lua", 4, "end", "ReservedWord"},
  {"Lua", "sample.lua", 5, "block", "Comment"},
  {"Lua", "sample.lua", 6, "comment", "Comment"},
  {"Kotlin", "sample.kt", 1, "// comment", "Comment"},
  {"Kotlin", "sample.kt", 2, "fun", "ReservedWord"},
  {"Kotlin", "sample.kt", 3, "val", "ReservedWord"},
  {"Kotlin", "sample.kt", 3, "quote", "String"},
  {"Kotlin", "sample.kt", 3, "block", "Comment"},
  {"Kotlin", "sample.kt", 4, "42.0", "Number"},
  {"Scala", "sample.scala", 1, "// comment", "Comment"},
  {"Scala", "sample.scala", 2, "object", "ReservedWord"},
  {"Scala", "sample.scala", 3, "def", "ReservedWord"},
  {"Scala", "sample.scala", 4, "quote", "String"},
  {"Scala", "sample.scala", 4, "block", "Comment"},
  {"Scala", "sample.scala", 5, "42.0", "Number"},
  {"PHP", "sample.php", 2, "// comment", "Comment"},
  {"PHP", "sample.php", 3, "function", "ReservedWord"},
  {"PHP", "sample.php", 4, "return", "ReservedWord"},
  {"PHP", "sample.php", 4, "42", "Number"},
  {"PHP", "sample.php", 4, "quote", "String"},
  {"PHP", "sample.php", 4, "# hash", "Comment"},
  {"PowerShell", "sample.ps1", 1, "# comment", "Comment"},
  {"PowerShell", "sample.ps1", 2, "function", "ReservedWord"},
  {"PowerShell", "sample.ps1", 3, "42", "Number"},
  {"PowerShell", "sample.ps1", 3, "quote", "String"},
  {"PowerShell", "sample.ps1", 5, "block", "Comment"},
  {"Makefile", "Makefile.sample", 1, "# comment", "Comment"},
  {"Makefile", "Makefile.sample", 3, "ifeq", "ReservedWord"},
  {"Makefile", "Makefile.sample", 4, "quoted", "String"},
  {"Makefile", "Makefile.sample", 4, "2", "Number"},
  {"Makefile", "Makefile.sample", 5, "endif", "ReservedWord"},
  {"Markdown", "sample.md", 1, "Heading", "Directive"},
  {"Markdown", "sample.md", 2, "Plain", "Editor"},
  {"Markdown", "sample.md", 2, "code", "String"},
  {"Markdown", "sample.md", 3, "quoted", "Comment"},
  {"Markdown", "sample.md", 5, "fenced", "String"},
  {"LaTex", "sample.tex", 1, "% comment", "Comment"},
  {"LaTex", "sample.tex", 2, "\\section", "ReservedWord"},
  {"LaTex", "sample.tex", 3, "x + 1", "String"},
  {"LaTex", "sample.tex", 4, "\\begin", "ReservedWord"},
  {"Log file", "sample.log", 1, "2024", "Number"},
  {"Log file", "sample.log", 1, "ERROR", "ReservedWord"},
  {"Log file", "sample.log", 1, "quoted", "String"},
  {"Log file", "sample.log", 2, "warning", "ReservedWord"},
  {"Log file", "sample.log", 2, "disk", "String"},
  {"Log file", "sample.log", 3, "# note", "Comment"},
  {"Object Pascal", "sample.pas", 1, "comment", "Comment"},
  {"Object Pascal", "sample.pas", 2, "program", "ReservedWord"},
  {"Object Pascal", "sample.pas", 3, "old", "Comment"},
  {"Object Pascal", "sample.pas", 4, "style", "Comment"},
  {"Object Pascal", "sample.pas", 5, "var", "ReservedWord"},
  {"Object Pascal", "sample.pas", 5, "Integer", "ReservedWord"},
  {"Object Pascal", "sample.pas", 5, "42", "Number"},
  {"Object Pascal", "sample.pas", 6, "begin", "ReservedWord"},
  {"Object Pascal", "sample.pas", 7, "'text'", "String"},
  {"Object Pascal", "sample.pas", 7, "trailing", "Comment"},
  {"Object Pascal", "sample.pas", 8, "end", "ReservedWord"},
  {"Object Pascal", "sample.pas", 9, "R *", "Directive"},
  {"Free Pascal", "sample.pp", 1, "Free Pascal", "Comment"},
  {"Free Pascal", "sample.pp", 4, "style", "Comment"},
  {"Free Pascal", "sample.pp", 5, "specialize", "ReservedWord"},
  {"Free Pascal", "sample.pp", 6, "begin", "ReservedWord"},
  {"Free Pascal", "sample.pp", 7, "'text'", "String"},
  {"Free Pascal", "sample.pp", 9, "mode", "Directive"},
  {"Delphi Form Module", "sample.dfm", 1, "object", "ReservedWord"},
  {"Delphi Form Module", "sample.dfm", 2, "'Main", "String"},
  {"Delphi Form Module", "sample.dfm", 3, "640", "Number"},
  {"Delphi Form Module", "sample.dfm", 5, "end", "ReservedWord"},
};

TEST(BuiltInHighlighters2Test, SamplesComeOutAsTheirElements)
{
  QString LCurrent;
  TFakeVellocEditor LEditor;
  // A new highlighter is built for each pair, and the one before it is destroyed. All of them
  // report to the same fake editor.
  std::unique_ptr<TVellocHighlighter> LHighlighter;
  std::vector<std::vector<TToken>> LTokens;
  QStringList LLines;
  for (const TExpectation& LCase : CExpectations)
  {
    // A key such as "Python|sample.py" changes when either the highlighter or the fixture changes.
    const QString LKey = QString::fromUtf8(LCase.Highlighter) + QLatin1Char('|') + QString::fromUtf8(LCase.Fixture);
    if (LKey != LCurrent)
    {
      LCurrent = LKey;
      LHighlighter = std::make_unique<TVellocHighlighter>(&LEditor);
      LoadBuiltIn(*LHighlighter, QString::fromUtf8(LCase.Highlighter));
      LLines = SampleLines(QString::fromUtf8(LCase.Fixture));
      // LTokens and LLines come from the same list, so LTokens[Line - 1] belongs to LLines[Line -
      // 1].
      LTokens = Tokenize(*LHighlighter, LLines);
    }
    const std::string LWhere = std::string(LCase.Highlighter) + " line " + std::to_string(LCase.Line) + " '" +
                               LCase.Text + "'";
    ASSERT_LE(LCase.Line, LLines.size()) << LWhere;
    // The first occurrence of Text sets the column checked; the Text comment in TExpectation
    // refers to this.
    const int32_t LColumn = int32_t(LLines[LCase.Line - 1].indexOf(QString::fromUtf8(LCase.Text)));
    ASSERT_GE(LColumn, 0) << LWhere;
    QString LElement = QStringLiteral("<none>");
    for (const TToken& LToken : LTokens[size_t(LCase.Line - 1)])
      if (LToken.Position <= LColumn && LColumn < LToken.Position + LToken.Length)
        LElement = LToken.Element;
    EXPECT_EQ(LElement.toStdString(), std::string(LCase.Element)) << LWhere;
  }
}

// Real files that Debian puts on this machine, bounded in number and size.
QStringList RealFiles(const QStringList& ARoots, const QStringList& APatterns, int AMax)
{
  QStringList LFiles;
  for (const QString& LRoot : ARoots)
  {
    QDirIterator LIt(LRoot, APatterns, QDir::Files, QDirIterator::Subdirectories);
    // AMax bounds the total over all roots, not each root, and is checked before each next().
    // Files of 200000 bytes or more are skipped; empty files are kept.
    while (LIt.hasNext() && LFiles.size() < AMax)
    {
      const QString LPath = LIt.next();
      if (QFileInfo(LPath).size() < 200000)
        LFiles << LPath;
    }
  }
  // Sorting only orders the files that were collected; which files are collected follows the
  // iteration order of the folders.
  LFiles.sort();
  return LFiles;
}

void CheckRealFiles(const QString& AName, const QStringList& AFiles, const QStringList& AElements)
{
  // GTEST_SKIP returns from this helper and marks the test skipped; each caller makes this its
  // last statement, so nothing runs after it.
  if (AFiles.isEmpty())
    GTEST_SKIP() << "no files of the language on this machine";
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  LoadBuiltIn(LHighlighter, AName);
  QSet<QString> LSeen;
  for (const QString& LPath : AFiles)
  {
    QFile LFile(LPath);
    // A file that cannot be opened ends this helper with a fatal failure.
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly)) << LPath.toStdString();
    QStringList LLines = QString::fromUtf8(LFile.readAll()).remove(QLatin1Char('\r')).split(QLatin1Char('\n'));
    // Only the first 400 lines of each file are tokenized.
    if (LLines.size() > 400)
      LLines = LLines.mid(0, 400);
    for (const auto& LLine : Tokenize(LHighlighter, LLines))
      for (const TToken& LToken : LLine)
        LSeen.insert(LToken.Element);
  }
  // Each required element has to appear somewhere across all the files, not in every file.
  for (const QString& LElement : AElements)
    EXPECT_TRUE(LSeen.contains(LElement)) << AName.toStdString() << ": no " << LElement.toStdString();
}

TEST(BuiltInHighlighters2Test, PythonLibraryFilesScan)
{
  QStringList LRoots;
  // Every /usr/lib directory whose name starts with python3 becomes a root to search.
  for (const QString& LDir : QDir(QStringLiteral("/usr/lib")).entryList({QStringLiteral("python3*")}, QDir::Dirs))
    LRoots << QStringLiteral("/usr/lib/") + LDir;
  CheckRealFiles(QStringLiteral("Python"), RealFiles(LRoots, {QStringLiteral("*.py")}, 20),
                 {QStringLiteral("Comment"), QStringLiteral("String"), QStringLiteral("ReservedWord")});
}

TEST(BuiltInHighlighters2Test, PerlLibraryFilesScan)
{
  QStringList LRoots;
  // Every /usr/share directory whose name starts with perl is searched for .pm and .pl files.
  for (const QString& LDir : QDir(QStringLiteral("/usr/share")).entryList({QStringLiteral("perl*")}, QDir::Dirs))
    LRoots << QStringLiteral("/usr/share/") + LDir;
  CheckRealFiles(QStringLiteral("Perl"), RealFiles(LRoots, {QStringLiteral("*.pm"), QStringLiteral("*.pl")}, 20),
                 {QStringLiteral("Comment"), QStringLiteral("String"), QStringLiteral("ReservedWord")});
}

TEST(BuiltInHighlighters2Test, MakefilesScan)
{
  // The file named exactly Makefile and any .mk file count. Only comments are required, since not
  // every makefile has strings or keywords.
  CheckRealFiles(QStringLiteral("Makefile"),
                 RealFiles({QStringLiteral("/usr/share"), QStringLiteral("/usr/lib")},
                           {QStringLiteral("Makefile"), QStringLiteral("*.mk")}, 20),
                 {QStringLiteral("Comment")});
}

} // namespace
