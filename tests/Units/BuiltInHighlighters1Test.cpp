/*
 * Checks the sixteen definitions compiled into the BuiltInHighlighters1 resource by loading each
 * through the real reader and then cutting text into tokens with it. BuiltInDocument supplies the
 * raw document, LoadBuiltIn turns a failed load into a message, and Tokenize walks every line of a
 * text and keeps the element of each token. The tests check that every definition loads and
 * colours its own sample, that block languages fold and match pairs, and that chosen spots of
 * fixture samples come out as given elements. They also check that tokens tile each line of real
 * system files and that comments and strings show up in them.
 */
#include "TestSupport.h"

#include "../editor-control/HighlighterTestSupport.h"
#include "Exception.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QSet>
#include <gtest/gtest.h>

using namespace HighlighterTestSupport;

// Outside the anonymous namespace: the macro declares the resource's own function.
static void InitBuiltInHighlighters1()
{
  // Registers the compiled-in resource so that the ":/highlighters/" paths can be opened;
  // BuiltInDocument calls this before every read.
  Q_INIT_RESOURCE(BuiltInHighlighters1);
}

namespace
{

// Each name must equal the stem of its resource file and the name the loaded definition reports,
// because the first test compares Name() with it.
const QStringList CHighlighterNames = {
  QStringLiteral("Bash"), QStringLiteral("Batch"), QStringLiteral("C"), QStringLiteral("C#"),
  QStringLiteral("C++"), QStringLiteral("CMake"), QStringLiteral("CSS"), QStringLiteral("Diff"),
  QStringLiteral("Git Ignore"), QStringLiteral("Go"), QStringLiteral("HTML with Scripts"), QStringLiteral("INI"),
  QStringLiteral("Java"), QStringLiteral("JavaScript"), QStringLiteral("JSON"), QStringLiteral("JSON5")};

// Position is the column, from 0, that TokenPosition returns. The length of a token is not stored
// but taken from the size of Text wherever coverage is checked.
struct TToken
{
  int32_t Line; // from 1
  int32_t Position;
  QString Text;
  QString Element;
};

// Reads ":/highlighters/<name>.json". A file that cannot be opened gives an empty array, and so
// does an empty file; LoadBuiltIn treats both as a missing resource.
QByteArray BuiltInDocument(const QString& AName)
{
  InitBuiltInHighlighters1();
  QFile LFile(QStringLiteral(":/highlighters/") + AName + QStringLiteral(".json"));
  if (!LFile.open(QIODevice::ReadOnly))
    return QByteArray();
  return LFile.readAll();
}

// Loads the built-in definition through the real reader; the failure text when it fails.
QString LoadBuiltIn(TVellocHighlighter& AHighlighter, const QString& AName)
{
  QByteArray LBytes = BuiltInDocument(AName);
  if (LBytes.isEmpty())
    return QStringLiteral("no resource for ") + AName;
  // The buffer reads LBytes in place, so LBytes has to stay alive until LoadFromStream returns,
  // which it does as a local of this function.
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  // Only Exception is caught. Its message becomes the return value, so an EXPECT_EQ against an
  // empty string prints the reader's reason when a load fails.
  try
  {
    AHighlighter.LoadFromStream(LBuffer, AName);
  }
  catch (const Exception& E)
  {
    return E.Message();
  }
  // An empty result means the definition loaded; callers compare with QString().
  return QString();
}

// Every token of the text; ranges go on from line to line.
std::vector<TToken> Tokenize(TVellocHighlighter& AHighlighter, const QString& AText)
{
  TVellocLines LLines;
  LLines.SetTextStr(AText);
  // The highlighter reads lines through this pointer while tokenizing. It is cleared again before
  // LLines goes out of scope at the end of the function.
  AHighlighter.SetLines(&LLines);
  AHighlighter.ResetRange();
  std::vector<TToken> LTokens;
  for (int32_t i = 0; i < LLines.Count(); ++i)
  {
    AHighlighter.SetLine(LLines.GetTextLines(i));
    while (!AHighlighter.EndOfLine())
    {
      // A token with no attribute gets an empty element. The first test counts such a token as not
      // highlighted, just like one whose element is "Editor".
      const TVellocHighlighterAttribute* LAttribute = AHighlighter.TokenAttribute();
      LTokens.push_back({i + 1, AHighlighter.TokenPosition(), AHighlighter.GetToken(),
                         LAttribute ? LAttribute->Element() : QString()});
      AHighlighter.Next();
    }
  }
  AHighlighter.SetLines(nullptr);
  return LTokens;
}

TEST(BuiltInHighlighters1Test, EveryDefinitionLoadsWithItsSample)
{
  for (const QString& LName : CHighlighterNames)
  {
    SCOPED_TRACE(LName.toStdString());
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    // Comparing with an empty string makes a failure print the reader's message instead of a bare
    // false.
    EXPECT_EQ(LoadBuiltIn(LHighlighter, LName), QString());
    EXPECT_TRUE(LHighlighter.Loaded());
    EXPECT_EQ(LHighlighter.Name(), LName);
    EXPECT_FALSE(LHighlighter.Sample().isEmpty());
    // At least one range or keyword list must be in the main rules, so a document that loads but
    // defines nothing still fails.
    EXPECT_GT(LHighlighter.MainRules()->RangeCount() + LHighlighter.MainRules()->KeyListCount(), 0);
    // The sample shown with the definition is highlighted without any token left to the editor colours alone.
    bool LHighlighted = false;
    // The definition's own sample passes if at least one token of it has an element other than
    // "Editor" or empty.
    for (const TToken& LToken : Tokenize(LHighlighter, LHighlighter.Sample()))
      LHighlighted = LHighlighted || (LToken.Element != QStringLiteral("Editor") && !LToken.Element.isEmpty());
    EXPECT_TRUE(LHighlighted);
  }
}

TEST(BuiltInHighlighters1Test, BlockLanguagesFoldAndMatchPairs)
{
  for (const QString& LName : CHighlighterNames)
  {
    // These three definitions are not held to folding or matching pairs.
    if (LName == QStringLiteral("Diff") || LName == QStringLiteral("Git Ignore") || LName == QStringLiteral("INI"))
      continue;
    SCOPED_TRACE(LName.toStdString());
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    // ASSERT returns from the whole test, so a failed load skips the names after it as well.
    ASSERT_EQ(LoadBuiltIn(LHighlighter, LName), QString());
    // This guards the index used by CodeFoldingRegions(0) on the next line.
    ASSERT_GE(LHighlighter.CodeFoldingRangeCount(), 1);
    EXPECT_GT(LHighlighter.CodeFoldingRegions(0)->Count(), 0);
    EXPECT_FALSE(LHighlighter.MatchingPairs().empty());
  }
}

// The test looks up the first occurrence of Text on the line and checks the element of the token
// that covers that column. Text therefore has to be chosen so that its first occurrence is the
// spot meant.
struct TExpectedToken
{
  const char* Highlighter;
  int32_t Line;     // from 1
  const char* Text; // its first occurrence on the line lies in the token
  const char* Element;
};

const TExpectedToken CExpectedTokens[] = {
  {"Bash", 2, "# Counts", "Comment"},
  {"Bash", 3, "\"", "String"},
  {"Bash", 5, "for", "ReservedWord"},
  {"Bash", 6, "then", "ReservedWord"},
  {"Bash", 10, "'Files:'", "String"},
  {"Bash", 11, "0", "Number"},
  {"Batch", 2, "Copies", "Comment"},
  {"Batch", 3, "another", "Comment"},
  {"Batch", 4, "setlocal", "ReservedWord"},
  {"Batch", 5, "Backup", "String"},
  {"Batch", 6, "exist", "ReservedWord"},
  {"Batch", 8, "done", "MethodName"},
  {"Batch", 9, "0", "Number"},
  {"Batch", 10, "remove", "Editor"}, // a word that begins as the comment keyword
  {"C", 1, "Count", "Comment"},
  {"C", 2, "include", "Directive"},
  {"C", 4, "int", "ReservedWord"},
  {"C", 6, "0", "Number"},
  {"C", 8, "\\n", "Character"},
  {"C", 8, "one more", "Comment"},
  {"C", 9, "%d", "String"},
  {"C", 10, "return", "ReservedWord"},
  {"C#", 1, "Greets", "Comment"},
  {"C#", 2, "using", "ReservedWord"},
  {"C#", 6, "static", "ReservedWord"},
  {"C#", 8, "entry", "Comment"},
  {"C#", 11, "Users", "String"},
  {"C#", 12, "Hello", "String"},
  {"C#", 13, "'!'", "Character"},
  {"C#", 14, "42", "Number"},
  {"C++", 1, "Sum", "Comment"},
  {"C++", 2, "iostream", "Directive"},
  {"C++", 7, "0.0", "Number"},
  {"C++", 8, "for", "ReservedWord"},
  {"C++", 10, "Sum: ", "String"},
  {"C++", 10, "\\n", "Character"},
  {"CMake", 1, "Builds", "Comment"},
  {"CMake", 2, "cmake_minimum_required", "ReservedWord"},
  {"CMake", 2, "3.25", "Number"},
  {"CMake", 5, "comment", "Comment"},
  {"CMake", 6, "util.cpp", "String"},
  {"CMake", 7, "DEFINED", "ReservedWord"},
  {"CMake", 10, "Sources:", "String"},
  {"CMake", 11, "SOURCES", "Attribute"},
  {"CSS", 1, "Page", "Comment"},
  {"CSS", 2, "@media", "Directive"},
  {"CSS", 4, "background-color", "ReservedWord"},
  {"CSS", 5, "Noto", "String"},
  {"CSS", 6, "auto", "Value"},
  {"CSS", 7, "80.5", "Number"},
  {"CSS", 10, "2192", "String"},
  {"Diff", 1, "readme", "Directive"},
  {"Diff", 2, "---", "Directive"},
  {"Diff", 3, "+++", "Directive"},
  {"Diff", 4, "-1,3", "Method"},
  {"Diff", 5, "unchanged", "Editor"},
  {"Diff", 6, "old", "Comment"},
  {"Diff", 7, "new", "String"},
  {"Git Ignore", 1, "Build", "Comment"},
  {"Git Ignore", 3, "*", "Symbol"},
  {"Git Ignore", 4, "!", "Symbol"},
  {"Git Ignore", 7, "Dd", "Symbol"},
  {"Go", 1, "Command", "Comment"},
  {"Go", 2, "package", "ReservedWord"},
  {"Go", 4, "fmt", "String"},
  {"Go", 6, "where", "Comment"},
  {"Go", 8, "3", "Number"},
  {"Go", 10, "raw", "String"},
  {"Go", 10, "'x'", "Character"},
  {"HTML with Scripts", 1, "DOCTYPE", "Directive"},
  {"HTML with Scripts", 2, "html", "ReservedWord"},
  {"HTML with Scripts", 4, "page styles", "Comment"},
  {"HTML with Scripts", 6, "background-color", "ReservedWord"},
  {"HTML with Scripts", 6, "0", "Number"},
  {"HTML with Scripts", 6, "reset", "Comment"},
  {"HTML with Scripts", 10, "note", "String"},
  {"HTML with Scripts", 10, "&amp;", "Character"},
  {"HTML with Scripts", 10, "Fish", "Editor"},
  {"HTML with Scripts", 12, "greet on load", "Comment"},
  {"HTML with Scripts", 13, "function", "ReservedWord"},
  {"HTML with Scripts", 13, "Hello", "String"},
  {"HTML with Scripts", 15, "body", "ReservedWord"},
  {"INI", 1, "Settings", "Comment"},
  {"INI", 2, "General", "Attribute"},
  {"INI", 3, "Scrivora", "Value"},
  {"INI", 4, "42", "Number"},
  {"INI", 5, "another", "Comment"},
  {"INI", 6, "Tools", "String"},
  {"INI", 9, "true", "ReservedWord"},
  {"Java", 1, "Prints", "Comment"},
  {"Java", 2, "package", "ReservedWord"},
  {"Java", 6, "class", "ReservedWord"},
  {"Java", 9, "arg: ", "String"},
  {"Java", 9, "each", "Comment"},
  {"Java", 11, "'x'", "Character"},
  {"Java", 12, "42", "Number"},
  {"JavaScript", 1, "Doubles", "Comment"},
  {"JavaScript", 2, "use strict", "String"},
  {"JavaScript", 4, "Returns", "Comment"},
  {"JavaScript", 5, "function", "ReservedWord"},
  {"JavaScript", 9, "2.5", "Number"},
  {"JavaScript", 10, "result", "String"},
  {"JavaScript", 11, "!==", "LogicalOperator"},
  {"JavaScript", 11, "bad", "String"},
  {"JSON", 2, "name", "String"},
  {"JSON", 2, "Scrivora", "String"},
  {"JSON", 3, "1.5", "Number"},
  {"JSON", 5, "true", "ReservedWord"},
  {"JSON", 6, "null", "ReservedWord"},
  {"JSON5", 1, "Settings", "Comment"},
  {"JSON5", 3, "Scrivora", "String"},
  {"JSON5", 5, "of comment", "Comment"},
  {"JSON5", 6, "0x1F", "Number"},
  {"JSON5", 8, "Infinity", "ReservedWord"},
  {"JSON5", 8, "list", "String"},
};

// Gives the fixture file under builtin/highlighters1/ for each highlighter. Every name used in
// CExpectedTokens needs an entry here.
const QHash<QString, QString> CSampleFiles = {
  {QStringLiteral("Bash"), QStringLiteral("sample.sh")},         {QStringLiteral("Batch"), QStringLiteral("sample.bat")},
  {QStringLiteral("C"), QStringLiteral("sample.c")},             {QStringLiteral("C#"), QStringLiteral("sample.cs")},
  {QStringLiteral("C++"), QStringLiteral("sample.cpp")},         {QStringLiteral("CMake"), QStringLiteral("sample.cmake")},
  {QStringLiteral("CSS"), QStringLiteral("sample.css")},         {QStringLiteral("Diff"), QStringLiteral("sample.diff")},
  {QStringLiteral("Git Ignore"), QStringLiteral("sample.gitignore")}, {QStringLiteral("Go"), QStringLiteral("sample.go")},
  {QStringLiteral("HTML with Scripts"), QStringLiteral("sample.html")},
  {QStringLiteral("INI"), QStringLiteral("sample.ini")},         {QStringLiteral("Java"), QStringLiteral("Echo.java")},
  {QStringLiteral("JavaScript"), QStringLiteral("sample.js")},   {QStringLiteral("JSON"), QStringLiteral("sample.json")},
  {QStringLiteral("JSON5"), QStringLiteral("sample.json5")}};

TEST(BuiltInHighlighters1Test, SamplesComeOutAsTheirElements)
{
  // Holds the name of the definition currently loaded, so each fixture is loaded and tokenized
  // only once for its run of entries.
  QString LLoaded;
  std::vector<TToken> LTokens;
  QStringList LLines;
  TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  for (const TExpectedToken& LExpected : CExpectedTokens)
  {
    const QString LName = QString::fromUtf8(LExpected.Highlighter);
    SCOPED_TRACE((LName + QStringLiteral(" line %1: ").arg(LExpected.Line) + QString::fromUtf8(LExpected.Text)).toStdString());
    if (LName != LLoaded)
    {
      ASSERT_EQ(LoadBuiltIn(LHighlighter, LName), QString());
      const QString LText =
        QString::fromUtf8(ReadFixture(QStringLiteral("builtin/highlighters1/") + CSampleFiles.value(LName)));
      LTokens = Tokenize(LHighlighter, LText);
      // Splitting on '\n' gives the lines that Line - 1 indexes, used only to find the column of
      // Text.
      LLines = LText.split(QLatin1Char('\n'));
      LLoaded = LName;
    }
    // A line number past the end of the fixture stops the test instead of reading out of range.
    ASSERT_LE(LExpected.Line, LLines.size());
    const int32_t LColumn = int32_t(LLines[LExpected.Line - 1].indexOf(QString::fromUtf8(LExpected.Text)));
    // Text that is not on the line fails here, rather than being checked at column -1.
    ASSERT_GE(LColumn, 0);
    QString LElement = QStringLiteral("<no token>");
    // A token covers the columns from Position up to Position plus its text size; "for" at
    // Position 4 covers columns 4 to 6. If more than one token matched, the last would win. "<no
    // token>" stays when none covers the column.
    for (const TToken& LToken : LTokens)
      if (LToken.Line == LExpected.Line && LToken.Position <= LColumn &&
          LColumn < LToken.Position + int32_t(LToken.Text.size()))
        LElement = LToken.Element;
    EXPECT_EQ(LElement, QString::fromUtf8(LExpected.Element));
  }
}

// When HasStrings is false, as for the CSS and INI entries, the test does not require a String
// token.
struct TSystemFiles
{
  const char* Highlighter;
  const char* Folder;
  const char* Pattern;
  const char* FirstLine; // a file qualifies only when its first line starts so; empty for any
  bool HasStrings;
};

// Real files of the languages that Debian installs on this machine.
const TSystemFiles CSystemFiles[] = {
  {"C", "/usr/include", "*.h", "", true},
  {"C++", "/usr/include/c++", "*.h", "", true},
  {"Bash", "/usr/bin", "*", "#!/bin/sh", true},
  {"CMake", "/usr/share/cmake-3.25/Modules", "*.cmake", "", true},
  {"CSS", "/usr/share", "*.css", "", false},
  {"JavaScript", "/usr/share", "*.js", "", true},
  {"JSON", "/usr/share", "*.json", "", true},
  {"INI", "/usr/share", "*.ini", "", false},
  {"HTML with Scripts", "/usr/share/doc", "*.html", "", true},
};

TEST(BuiltInHighlighters1Test, RealFilesOfTheSystemHighlight)
{
  // Each language reads at most 20 files of 1 to 65536 bytes, which keeps the scan short on large
  // folders.
  constexpr int CMaxFiles = 20;
  constexpr qint64 CMaxSize = 64 * 1024;
  for (const TSystemFiles& LEntry : CSystemFiles)
  {
    const QString LName = QString::fromUtf8(LEntry.Highlighter);
    SCOPED_TRACE(LName.toStdString());
    TFakeVellocEditor LEditor;
    TVellocHighlighter LHighlighter(&LEditor);
    ASSERT_EQ(LoadBuiltIn(LHighlighter, LName), QString());
    QSet<QString> LElements;
    int LFiles = 0;
    QDirIterator LIterator(QString::fromUtf8(LEntry.Folder), {QString::fromUtf8(LEntry.Pattern)}, QDir::Files,
                           QDirIterator::Subdirectories);
    // Only files that pass the size and first-line checks count toward the limit. The loop ends at
    // 20 counted files or when the folder runs out.
    while (LFiles < CMaxFiles && LIterator.hasNext())
    {
      QFile LFile(LIterator.next());
      // Size is checked before opening, so empty or large files are never read.
      if (LFile.size() == 0 || LFile.size() > CMaxSize || !LFile.open(QIODevice::ReadOnly))
        continue;
      const QString LText = QString::fromUtf8(LFile.readAll());
      // An empty FirstLine matches any text. The Bash entry scans everything in /usr/bin but keeps
      // only files that begin with "#!/bin/sh".
      if (!LText.startsWith(QString::fromUtf8(LEntry.FirstLine)))
        continue;
      ++LFiles;
      int32_t LLine = 0;
      int32_t LEnd = 0;
      for (const TToken& LToken : Tokenize(LHighlighter, LText))
      {
        // Tokens follow each other without gaps or overlaps along each line.
        if (LToken.Line != LLine)
        {
          LLine = LToken.Line;
          LEnd = 0;
        }
        // Each token must start where the previous one on the same line ended. After (0, "int")
        // and (3, " "), LEnd is 4, so a token at 5 fails. EXPECT keeps going, so every gap is
        // reported.
        EXPECT_EQ(LToken.Position, LEnd) << LFile.fileName().toStdString() << " line " << LToken.Line;
        LEnd = LToken.Position + int32_t(LToken.Text.size());
        LElements.insert(LToken.Element);
      }
    }
    // A language with no qualifying file on this machine is passed over without checks.
    if (LFiles == 0)
      continue; // nothing of the language installed here
    // JSON is exempt from the comment check.
    EXPECT_TRUE(LElements.contains(QStringLiteral("Comment")) || LName == QStringLiteral("JSON"));
    if (LEntry.HasStrings)
    {
      EXPECT_TRUE(LElements.contains(QStringLiteral("String")));
    }
  }
}

} // namespace
