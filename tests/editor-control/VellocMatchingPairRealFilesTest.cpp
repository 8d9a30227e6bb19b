// The shipped definitions find bracket pairs in real files of their
// languages, from either half. Where the pair is, is worked out here without
// the highlighter: on lines that hold no string, comment or other construct
// of the language after the literals are taken out, brackets pair by nesting.

#include "TestSupport.h"
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

namespace
{

// One language to test: which shipped definition to load, where on the machine to look for its
// files, and the regular expressions that FirstPair uses to pick lines that bracket nesting alone
// can judge.
struct TPairFileCase
{
  const char* Definition;
  const char* Folders;  // blank-separated; a folder ending in '*' stands for every folder so named
  const char* Patterns; // blank-separated
  // When not empty, only files whose bytes begin with this are used. This lets the Bash case pick
  // shell scripts out of every file in the bin folders.
  const char* FirstLine;
  const char* Blocks;   // constructs over lines, taken out of the text first
  const char* Literals; // taken out of a line before it is judged
  const char* Unsafe;   // a line that still holds this is not used
  // When set, finding no usable file fails the test; otherwise the test is skipped.
  bool Required;        // the machine always has such files
};

// clang-format off
const TPairFileCase CCases[] = {
  {"C", "/usr/include", "*.h", "", R"re(/\*.*?\*/)re", R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')re", R"re(["'#\\]|/\*|\*/|//)re", true},
  {"C++", "/usr/include/c++", "*.h *.tcc", "", R"re(/\*.*?\*/)re", R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')re", R"re(["'#\\]|/\*|\*/|//)re", true},
  {"Python", "/usr/lib/python3*", "*.py", "", R"re(""".*?"""|\'\'\'.*?\'\'\')re", R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')re", R"re(["'#\\]|[rbfu]"|[rbfu]')re", true},
  {"Perl", "/usr/share/perl*", "*.pm", "", R"re(^=\w.*?^=cut\b)re", R"re("(?:[^"\\$@]|\\.)*"|'(?:[^'\\]|\\.)*')re", R"re(["'#/\\`$@%&<]|\b(?:q|qq|qw|qr|m|s|y|tr)\b|^=)re", true},
  {"Bash", "/usr/bin /usr/sbin", "*", "#!/bin/sh", "", R"re('[^']*')re", R"re(["'`#\\$<]|\[\[|\]\]|\bcase\b|\besac\b)re", true},
  {"JSON", "/usr/share", "*.json", "", "", R"re("(?:[^"\\]|\\.)*")re", R"re(["'/\\])re", true},
  {"CMake", "/usr/share/cmake*", "*.cmake", "", R"re(#\[(=*)\[.*?\]\1\])re", R"re("(?:[^"\\]|\\.)*")re", R"re(["#\\$\[\]])re", false},
  {"JavaScript", "/usr/share", "*.js", "", R"re(/\*.*?\*/)re", R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')re", R"re(["'`/\\])re", false},
  {"CSS", "/usr/share", "*.css", "", R"re(/\*.*?\*/)re", R"re("(?:[^"\\]|\\.)*"|'(?:[^'\\]|\\.)*')re", R"re(["'/\\])re", false},
  {"Lisp", "/usr/share", "*.el", "", "", R"re("(?:[^"\\]|\\.)*")re", R"re(["';\\?#|`,\[\]{}])re", false},
  {"AWK", "/usr/share/doc", "*.awk", "", "", R"re("(?:[^"\\]|\\.)*")re", R"re(["#/\\])re", false},
  {"Ada", "/usr/lib/gcc", "*.ads *.adb", "", "", R"re("(?:[^"]|"")*")re", R"re(["']|--)re", false},
  {"TclTk", "/usr/share/tcltk", "*.tcl", "", "", R"re("(?:[^"\\]|\\.)*")re", R"re(["#\\$;])re", false},
};
// clang-format on

void PrintTo(const TPairFileCase& ACase, std::ostream* AOut)
{
  *AOut << ACase.Definition;
}

// One pair: the positions of both halves (Char from 1, Line from 0).
struct TPair
{
  TVellocTextPosition Open;
  TVellocTextPosition Close;
};

// Builds a name that gtest accepts. '+' becomes 'p', so C++ becomes Cpp. Any other character that
// is not alphanumeric, such as a blank, becomes '_'.
std::string CaseName(const ::testing::TestParamInfo<TPairFileCase>& AInfo)
{
  std::string LName;
  for (const char* C = AInfo.param.Definition; *C; ++C)
    LName += *C == '+' ? 'p' : (std::isalnum(static_cast<unsigned char>(*C)) ? *C : '_');
  return LName;
}

// Expands each folder. A trailing '*' is matched as a name prefix among the sibling folders. Every
// matching file found under the folders is collected, and the list is sorted so the same files
// give the same search order.
QStringList CandidateFiles(const TPairFileCase& ACase)
{
  QStringList LFolders;
  for (const QString& LFolder : QString::fromLatin1(ACase.Folders).split(u' ', Qt::SkipEmptyParts))
    if (LFolder.endsWith(u'*'))
    {
      const QFileInfo LInfo(LFolder.chopped(1));
      // For "/usr/lib/python3*", absolutePath is "/usr/lib" and the filter is "python3*". Each
      // folder there whose name starts with python3 is taken.
      QDirIterator LIt(LInfo.absolutePath(), {LInfo.fileName() + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot);
      while (LIt.hasNext())
        LFolders << LIt.next();
    }
    else
      LFolders << LFolder;
  // Sorting the folders and then the files makes the order independent of the order in which
  // directories are iterated.
  LFolders.sort();
  QStringList LFiles;
  const QStringList LPatterns = QString::fromLatin1(ACase.Patterns).split(u' ', Qt::SkipEmptyParts);
  for (const QString& LFolder : LFolders)
  {
    QDirIterator LIt(LFolder, LPatterns, QDir::Files, QDirIterator::Subdirectories);
    while (LIt.hasNext())
    {
      const QString LPath = LIt.next();
      const qint64 LSize = QFileInfo(LPath).size();
      // Only files from 1 byte up to just under 128 KiB (131072 bytes) become candidates.
      if (LSize > 0 && LSize < 128 * 1024)
        LFiles << LPath;
    }
  }
  LFiles.sort();
  return LFiles;
}

// The text with every block construct blanked, its line breaks kept.
QString WithoutBlocks(const QString& AText, const TPairFileCase& ACase)
{
  // An empty Blocks pattern means there is no multi-line construct to blank.
  if (!*ACase.Blocks)
    return AText;
  // DotMatchesEverything lets a block run across line breaks. Multiline lets '^' match at each
  // line start, which the Perl pattern needs.
  const QRegularExpression LBlocks(QString::fromLatin1(ACase.Blocks), QRegularExpression::DotMatchesEverythingOption |
                                                                          QRegularExpression::MultilineOption);
  QString LText = AText;
  for (auto It = LBlocks.globalMatch(AText); It.hasNext();)
  {
    const QRegularExpressionMatch M = It.next();
    // Each character of a block becomes '#', so brackets inside it no longer count. Line breaks
    // are kept, so line numbers and columns match the text given to the editor. Where a case's
    // Unsafe pattern includes '#', the whole line is then skipped.
    for (qsizetype i = M.capturedStart(); i < M.capturedEnd(); ++i)
      if (LText.at(i) != u'\n')
        LText[i] = u'#';
  }
  return LText;
}

// The first pair in the lines whose halves stand on two lines, with every
// line from the one to the other safe; nothing when there is none.
std::optional<TPair> FirstPair(const QStringList& ALines, const TPairFileCase& ACase)
{
  const QRegularExpression LLiterals(QString::fromLatin1(ACase.Literals));
  const QRegularExpression LUnsafe(QString::fromLatin1(ACase.Unsafe));
  // A literal becomes blanks of its length, so the columns stay.
  const auto LSafe = [&](const QString& ALine) -> std::optional<QString>
  {
    QString LText = ALine;
    for (auto It = LLiterals.globalMatch(ALine); It.hasNext();)
    {
      const QRegularExpressionMatch M = It.next();
      // Each literal is replaced by the same number of blanks, so offsets taken from the original
      // line still apply to LText and every bracket keeps its column.
      LText.replace(M.capturedStart(), M.capturedLength(), QString(M.capturedLength(), u' '));
    }
    // Anything that simple nesting cannot judge, such as leftover quotes, escapes or comment
    // starts as each language's pattern lists them, rejects the whole line.
    if (LUnsafe.match(LText).hasMatch())
      return std::nullopt;
    return LText;
  };
  static const QString COpen = QStringLiteral("([{");
  static const QString CClose = QStringLiteral(")]}");
  for (int32_t LLine = 0; LLine < ALines.size(); ++LLine)
  {
    const std::optional<QString> LFirst = LSafe(ALines[LLine]);
    if (!LFirst)
      continue;
    // An opening bracket that is the last thing on its line.
    const QString LTrimmed = LFirst->trimmed();
    // Trailing blanks, including those left by blanked literals, are trimmed first. So a bracket
    // followed only by a literal still counts as last.
    if (LTrimmed.isEmpty() || !COpen.contains(LTrimmed.back()))
      continue;
    // Only blanks follow the trimmed line's last character, so its last occurrence in the
    // untrimmed line is that same bracket.
    const qsizetype LAt = LFirst->lastIndexOf(LTrimmed.back());
    const QChar LOpen = LFirst->at(LAt);
    // The partner is found by position: '(' gives ')', '[' gives ']' and '{' gives '}'.
    const QChar LClose = CClose.at(COpen.indexOf(LOpen));
    // Only this kind of bracket moves the depth; the other kinds are ignored.
    int32_t LDepth = 1;
    // The scan looks at most 199 lines below the opener and stops at the end of the text. An
    // unsafe line ends it, so every line between the two halves is safe; the outer loop then tries
    // the next opener.
    for (int32_t LNext = LLine + 1; LNext < ALines.size() && LNext < LLine + 200; ++LNext)
    {
      const std::optional<QString> LText = LSafe(ALines[LNext]);
      if (!LText)
        break;
      for (qsizetype i = 0; i < LText->size(); ++i)
        if (LText->at(i) == LOpen)
          ++LDepth;
        else if (LText->at(i) == LClose && --LDepth == 0)
          return TPair{TVellocTextPosition(int32_t(LAt) + 1, LLine), TVellocTextPosition(int32_t(i) + 1, LNext)};
    }
  }
  return std::nullopt;
}

class VellocMatchingPairRealFilesTest : public TVellocEditorTest, public ::testing::WithParamInterface<TPairFileCase>
{
};

TEST_P(VellocMatchingPairRealFilesTest, BracketPairIsFoundFromBothHalves)
{
  const TPairFileCase& LCase = GetParam();
  QString LFile;
  QString LText;
  std::optional<TPair> LPair;
  // Files are tried in sorted order and the first one with a pair is used, so the same set of
  // files leads to the same choice.
  for (const QString& LPath : CandidateFiles(LCase))
  {
    QFile LIn(LPath);
    if (!LIn.open(QIODevice::ReadOnly))
      continue;
    const QByteArray LBytes = LIn.readAll();
    // Bytes are compared before decoding. An empty FirstLine accepts every file.
    if (!QByteArray(LCase.FirstLine).isEmpty() && !LBytes.startsWith(LCase.FirstLine))
      continue;
    LText = QString::fromUtf8(LBytes);
    // This LF-only text is both searched here and given to the editor, so line numbers agree
    // between the two.
    LText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Blocks are blanked across the whole text before it is split, because they can span lines.
    if ((LPair = FirstPair(WithoutBlocks(LText, LCase).split(u'\n'), LCase)))
    {
      LFile = LPath;
      break;
    }
  }
  if (!LPair)
  {
    // FAIL returns from the test, so a required language never reaches the skip.
    if (LCase.Required)
      FAIL() << "no file with a bracket pair for " << LCase.Definition;
    GTEST_SKIP() << "no file of the language on this machine";
  }
  // The definition file carries the case's name, for example C++.json, and is found through
  // FixturePath.
  Editor.Highlighter()->LoadFromFile(
      FixturePath(QStringLiteral("../../Source/Highlighters/%1.json").arg(QLatin1String(LCase.Definition))));
  ASSERT_TRUE(Editor.Highlighter()->Loaded());
  Editor.SetText(LText);
  // The match is reset before each query, so nothing from the previous query can pass the checks.
  const auto LAt = [&](const TVellocTextPosition& APosition, TVellocMatchingPairMatch& AMatch)
  {
    AMatch = TVellocMatchingPairMatch();
    return Editor.GetMatchingToken(Editor.TextToViewPosition(APosition), AMatch);
  };
  // Lines are shown counted from 1; chars are shown as stored, which already counts from 1.
  SCOPED_TRACE(QStringLiteral("%1: %2:%3 to %4:%5")
                   .arg(LFile)
                   .arg(LPair->Open.Line + 1)
                   .arg(LPair->Open.Char)
                   .arg(LPair->Close.Line + 1)
                   .arg(LPair->Close.Char)
                   .toStdString());
  TVellocMatchingPairMatch LMatch;
  // From the opening half, both halves must be found at exactly the positions worked out above.
  ASSERT_EQ(LAt(LPair->Open, LMatch), TVellocMatchingTokenResult::trOpenAndCloseTokenFound);
  EXPECT_EQ(LMatch.OpenTokenPos, LPair->Open);
  EXPECT_EQ(LMatch.CloseTokenPos, LPair->Close);
  // From the closing half, the result must report the close first and give the same two positions.
  ASSERT_EQ(LAt(LPair->Close, LMatch), TVellocMatchingTokenResult::trCloseAndOpenTokenFound);
  EXPECT_EQ(LMatch.OpenTokenPos, LPair->Open);
  EXPECT_EQ(LMatch.CloseTokenPos, LPair->Close);
}

INSTANTIATE_TEST_SUITE_P(Languages, VellocMatchingPairRealFilesTest, ::testing::ValuesIn(CCases), CaseName);

// Pairs of the definitions whose open half opens a range of the text (a
// comment, a section, a tag), so that it is never a token of its own.
const char* const CRangeOpeners[][2] = {{"ASP", "<"},
                                        {"Command File", "("},
                                        {"DWScript", "{"},
                                        {"G-code", "("},
                                        {"Git Ignore", "["},
                                        {"HTML with Scripts", "<"},
                                        {"INI", "["},
                                        {"Inno Setup", "["},
                                        {"Log file", "["},
                                        {"MIME", "("},
                                        {"MIME", "<"},
                                        {"Red", "{"},
                                        {"SQL - Informix", "{"},
                                        {"SQL - Sybase", "["},
                                        {"SQL - Transact", "["},
                                        {"Structured Text", "{"},
                                        {"Visual FoxPro", "{"},
                                        {"XML", "<"},
                                        {"XSL", "<"}};

struct VellocShippedPairsTest : public TVellocEditorTest
{
};

TEST_F(VellocShippedPairsTest, EveryPairIsFoundFromBothHalves)
{
  // Every shipped definition is loaded in name order. Requiring more than 100 files makes a wrong
  // folder fail instead of passing with nothing checked.
  const QDir LDir(FixturePath(QStringLiteral("../../Source/Highlighters")));
  const QFileInfoList LFiles = LDir.entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  ASSERT_GT(LFiles.size(), 100);
  int32_t LChecked = 0;
  for (const QFileInfo& LFile : LFiles)
  {
    Editor.Highlighter()->LoadFromFile(LFile.absoluteFilePath());
    ASSERT_TRUE(Editor.Highlighter()->Loaded()) << LFile.fileName().toStdString();
    std::vector<std::pair<QString, QString>> LPairs;
    for (const auto& LPair : Editor.Highlighter()->MatchingPairs())
      LPairs.emplace_back(LPair->OpenToken, LPair->CloseToken);
    for (const auto& [LOpen, LClose] : LPairs)
    {
      const QString LName = LFile.completeBaseName();
      // Pairs listed in CRangeOpeners are skipped by definition name and open token. One
      // definition can appear twice, as MIME does with '(' and '<'.
      if (std::any_of(std::begin(CRangeOpeners), std::end(CRangeOpeners),
                      [&](const auto& E) { return LName == QLatin1String(E[0]) && LOpen == QLatin1String(E[1]); }))
        continue;
      SCOPED_TRACE((LName + u' ' + LOpen + LClose).toStdString());
      // "x " puts the open token at Char 3; then come the open token, " y " and the close token.
      // For "(" the text is "x ( y ) z", so the close is at 1 + 6 = 7. For a two-character open it
      // is at 8.
      Editor.SetText(QStringLiteral("x %1 y %2 z").arg(LOpen, LClose));
      const TVellocTextPosition LOpenAt(3, 0);
      const TVellocTextPosition LCloseAt(int32_t(LOpen.size()) + 6, 0);
      TVellocMatchingPairMatch LMatch;
      EXPECT_EQ(Editor.GetMatchingToken(Editor.TextToViewPosition(LOpenAt), LMatch),
                TVellocMatchingTokenResult::trOpenAndCloseTokenFound);
      EXPECT_EQ(LMatch.CloseTokenPos, LCloseAt);
      LMatch = TVellocMatchingPairMatch();
      EXPECT_EQ(Editor.GetMatchingToken(Editor.TextToViewPosition(LCloseAt), LMatch),
                TVellocMatchingTokenResult::trCloseAndOpenTokenFound);
      EXPECT_EQ(LMatch.OpenTokenPos, LOpenAt);
      ++LChecked;
    }
  }
  // More than 250 pairs must be checked across all definitions, so skipping too many, or loading
  // definitions with no pairs, fails.
  EXPECT_GT(LChecked, 250);
}

} // namespace
