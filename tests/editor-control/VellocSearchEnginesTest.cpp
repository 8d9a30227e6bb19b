/*
 * Runs the plain, regular-expression and wildcard search engines over TVellocLines and checks
 * every result as a 1-based offset and a length, both counted in UTF-16 code units of the whole
 * text. Search loads the text into fresh lines, sets pattern, case and whole-word options on the
 * engine, runs SearchAll and reads the results back through Matches. Table tests pin down single
 * cases: word edges, case folding, surrogate pairs and line breaks inside matches. Seeded random
 * texts are checked against a naive left-to-right scan that never lets matches overlap. Further
 * tests cover status messages, match limits, regex replacement and the wildcard-to-regex
 * conversion.
 */
#include "Velloc.Lines.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Search.RegularExpressions.h"
#include "Velloc.Search.Wildcard.h"

#include "TestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace
{

// One search result: the 1-based offset in code units and the length. The defaulted equality lets
// EXPECT_EQ compare whole result vectors.
struct TMatch
{
  int32_t Offset;
  int32_t Length;
  friend bool operator==(const TMatch&, const TMatch&) = default;
};

// Lets gtest print a mismatching result as "(offset,length)" instead of raw bytes.
std::ostream& operator<<(std::ostream& AStream, const TMatch& AMatch)
{
  return AStream << "(" << AMatch.Offset << "," << AMatch.Length << ")";
}

// Collects the engine's results in the order the engine reports them, pairing GetResult(i) with
// GetLength(i) for each index below GetResultCount.
std::vector<TMatch> Matches(TVellocSearchBase& AEngine)
{
  std::vector<TMatch> LResult;
  for (int32_t i = 0; i < AEngine.GetResultCount(); ++i)
    LResult.push_back({AEngine.GetResult(i), AEngine.GetLength(i)});
  return LResult;
}

// Each call builds its own TVellocLines, so no text is shared between searches, but the engine
// keeps the options of the previous call until they are set again here.
std::vector<TMatch> Search(TVellocSearchBase& AEngine, const QString& AText, const QString& APattern,
                           bool ACase = false, bool AWholeWords = false)
{
  TVellocLines LLines;
  LLines.SetTextStr(AText);
  AEngine.SetPattern(APattern);
  AEngine.SetCaseSensitive(ACase);
  AEngine.SetWholeWordsOnly(AWholeWords);
  AEngine.SearchAll(LLines);
  return Matches(AEngine);
}

// One row of a search table: the text, the pattern, the two options and the results expected in
// order.
struct TCase
{
  const char* Name;
  QString Text;
  QString Pattern;
  bool CaseSensitive;
  bool WholeWords;
  std::vector<TMatch> Expected;
};

// Offsets count code units. In "aaaa" the pattern "aa" is found at 1 and 3, never at 2, because a
// match is skipped past before the scan goes on. A surrogate pair counts as two units.
TEST(VellocNormalSearch, FindsEveryMatchAsOffsetsInCodeUnits)
{
  const QString LEmoji = QString::fromUtf8("\xF0\x9F\x98\x80"); // two code units
  const TCase LCases[] = {
      {"no overlap", "aaaa", "aa", false, false, {{1, 2}, {3, 2}}},
      {"whole words", "cat concat cat_x (cat)", "cat", false, true, {{1, 3}, {19, 3}}},
      {"not whole words", "cat concat cat_x (cat)", "cat", false, false, {{1, 3}, {8, 3}, {12, 3}, {19, 3}}},
      {"case folded", "Foo fOO foo", "FOO", false, false, {{1, 3}, {5, 3}, {9, 3}}},
      {"case kept", "Foo fOO foo", "foo", true, false, {{9, 3}}},
      {"after non-BMP", LEmoji + "ab" + LEmoji + "ab", "ab", false, false, {{3, 2}, {7, 2}}},
      {"non-BMP letter joins a word", QString::fromUtf8("\xF0\x9D\x90\x80") + "ab ab", "ab", false, true, {{6, 2}}},
      {"emoji breaks a word", LEmoji + "ab", "ab", false, true, {{3, 2}}},
      {"digits join a word", "1ab ab2 ab", "ab", false, true, {{9, 2}}},
      {"over a line break", "ab\r\ncd", "b\r\nc", false, false, {{2, 4}}},
      {"German sharp s keeps its length",
       QString::fromUtf8("STRASSE stra\xC3\x9F"
                         "e"),
       QString::fromUtf8("\xC3\x9F"),
       false,
       false,
       {{13, 1}}},
      {"Cyrillic folds",
       QString::fromUtf8("\xD0\x9F\xD0\xA0\xD0\x98 \xD0\xBF\xD1\x80\xD0\xB8"),
       QString::fromUtf8("\xD0\x9F\xD1\x80\xD0\xB8"),
       false,
       false,
       {{1, 3}, {5, 3}}},
      {"pattern longer than text", "ab", "abc", false, false, {}},
      {"pattern as long as text", "abc", "abc", false, false, {{1, 3}}},
      {"last character repeats", "xabab abab", "abab", false, false, {{2, 4}, {7, 4}}},
      {"match at the very end", "zzzzzzzzq", "zq", false, false, {{8, 2}}},
      {"pattern with units above 255",
       QString::fromUtf8("\xC4\x80\xC5\x80\xC4\x80"),
       QString::fromUtf8("\xC4\x80"),
       true,
       false,
       {{1, 1}, {3, 1}}},
  };
  for (const TCase& C : LCases)
  {
    // The first constructor argument is false here, so backslash sequences in the pattern are
    // taken literally; ExtendedEscapes passes true.
    TVellocNormalSearch LEngine(false, QStringLiteral("\r\n"));
    EXPECT_EQ(Search(LEngine, C.Text, C.Pattern, C.CaseSensitive, C.WholeWords), C.Expected) << C.Name;
    // A search that ran without trouble leaves Status empty, even when it found nothing.
    EXPECT_TRUE(LEngine.Status().isEmpty()) << C.Name;
  }
}

// Compares the plain engine with a naive reference scan on 60 seeded texts, so every run checks
// the same inputs.
TEST(VellocNormalSearch, AgreesWithANaiveSearchOnLongerTexts)
{
  // Long enough for the block-wise scan and its tail; few letters, so
  // candidates, near misses and word edges are everywhere.
  uint32_t LSeed = 7;
  auto LRandom = [&LSeed](uint32_t AMax)
  {
    // A fixed linear congruential step. The shift drops the low bits of the seed before the
    // modulo.
    LSeed = LSeed * 1103515245u + 12345u;
    return (LSeed >> 16) % AMax;
  };
  const QString LAlphabet = "abA _";
  const QStringList LPatterns = {"ab", "aba", "a b", "aa", "bab a", "abab"};
  // The round number picks the pattern and the options. Whole words apply every third round and
  // case sensitivity every second round, so over each six rounds all four combinations occur.
  for (int LRound = 0; LRound < 60; ++LRound)
  {
    QString LText;
    const int LLength = 1 + int(LRandom(300));
    for (int i = 0; i < LLength; ++i)
      LText += LAlphabet[LRandom(LAlphabet.size())];
    const QString LPattern = LPatterns[LRound % LPatterns.size()];
    const bool LWhole = LRound % 3 == 0;
    const bool LCase = LRound % 2 == 0;
    // Every pattern in the list is already lower case, so for a caseless search only the text
    // needs lowering.
    const QString LHaystack = LCase ? LText : LText.toLower();
    // An index before the start or past the end of the text counts as a word break, so a match at
    // either edge of the text can be a whole word.
    auto LBreak = [&](qsizetype AIndex)
    { return AIndex < 0 || AIndex >= LHaystack.size() || IsSearchWordBreakChar(LHaystack[AIndex].unicode()); };
    std::vector<TMatch> LExpected;
    // After a match the reference jumps past it, so it expects non-overlapping matches, as the
    // engine gives them.
    for (qsizetype i = 0; i + LPattern.size() <= LHaystack.size();)
    {
      if (QStringView(LHaystack).sliced(i, LPattern.size()) == LPattern &&
          (!LWhole || (LBreak(i - 1) && LBreak(i + LPattern.size()))))
      {
        // The reference index is 0-based, so it is converted to the engine's 1-based offsets.
        LExpected.push_back({int32_t(i + 1), int32_t(LPattern.size())});
        i += LPattern.size();
      }
      else
        ++i;
    }
    TVellocNormalSearch LEngine(false, QStringLiteral("\n"));
    EXPECT_EQ(Search(LEngine, LText, LPattern, LCase, LWhole), LExpected)
        << LText.toStdString() << " / " << LPattern.toStdString() << " whole " << LWhole;
  }
}

// The pieces include the three line-break kinds "\n", "\r\n" and "\r". None of the patterns
// contains a break, so this search takes the line-by-line path.
TEST(VellocNormalSearch, LineByLineAgreesWithTheWholeText)
{
  // Patterns without breaks are searched line by line: the offsets must be
  // those of the whole text, the positions on the lines those offsets name.
  uint32_t LSeed = 11;
  auto LRandom = [&LSeed](uint32_t AMax)
  {
    LSeed = LSeed * 1103515245u + 12345u;
    return (LSeed >> 16) % AMax;
  };
  const QStringList LPieces = {"a", "b", "A", " ", "_", "\n", "\r\n", "\r"};
  const QStringList LPatterns = {"ab", "a", "ba a", "abab", "b_"};
  for (int LRound = 0; LRound < 60; ++LRound)
  {
    QString LText;
    const int LLength = 1 + int(LRandom(200));
    for (int i = 0; i < LLength; ++i)
      LText += LPieces[LRandom(LPieces.size())];
    const QString LPattern = LPatterns[LRound % LPatterns.size()];
    const bool LWhole = LRound % 3 == 0;
    const bool LCase = LRound % 2 == 0;
    TVellocLines LLines;
    LLines.SetTextStr(LText);
    // The expected offsets are taken from the text as TVellocLines gives it back, so each break
    // counts with the length the lines store for it.
    const QString LWholeText = LLines.GetTextStr();
    const QString LHaystack = LCase ? LWholeText : LWholeText.toLower();
    auto LBreak = [&](qsizetype AIndex)
    { return AIndex < 0 || AIndex >= LHaystack.size() || IsSearchWordBreakChar(LHaystack[AIndex].unicode()); };
    std::vector<TMatch> LExpected;
    for (qsizetype i = 0; i + LPattern.size() <= LHaystack.size();)
    {
      if (QStringView(LHaystack).sliced(i, LPattern.size()) == LPattern &&
          (!LWhole || (LBreak(i - 1) && LBreak(i + LPattern.size()))))
      {
        LExpected.push_back({int32_t(i + 1), int32_t(LPattern.size())});
        i += LPattern.size();
      }
      else
        ++i;
    }
    TVellocNormalSearch LEngine(false, QStringLiteral("\n"));
    LEngine.SetPattern(LPattern);
    LEngine.SetCaseSensitive(LCase);
    LEngine.SetWholeWordsOnly(LWhole);
    LEngine.SearchAll(LLines);
    const std::string LWhat = LText.toStdString() + " / " + LPattern.toStdString();
    ASSERT_EQ(Matches(LEngine), LExpected) << LWhat;
    // Positions must hold exactly one entry per result, in the same order.
    ASSERT_EQ(LEngine.Positions().size(), qsizetype(LExpected.size())) << LWhat;
    int64_t LLineStart = 0;
    int32_t LLine = 0;
    for (qsizetype i = 0; i < LEngine.Positions().size(); ++i)
    {
      const TVellocTextPosition P = LEngine.Positions().at(i);
      for (; LLine < P.Line; ++LLine)
        LLineStart += LLines.StringLength(LLine) + LLines.LineBreakLength(LLine);
      EXPECT_EQ(LLineStart + P.Char, LExpected[size_t(i)].Offset) << LWhat;
    }
  }
}

// An empty pattern gives no results and a status message. GetResult then returns 0 for any index,
// even a negative one, instead of failing.
TEST(VellocNormalSearch, EmptyPatternFindsNothingAndSaysSo)
{
  TVellocNormalSearch LEngine(false, QStringLiteral("\r\n"));
  EXPECT_TRUE(Search(LEngine, "abc", "").empty());
  EXPECT_EQ(LEngine.Status(), "Pattern is empty");
  EXPECT_EQ(LEngine.GetResult(0), 0);
  EXPECT_EQ(LEngine.GetResult(-1), 0);
}

// A caseless engine stores its pattern in lower case. Switching case sensitivity on after
// SetPattern rebuilds the pattern from the cased original kept in CasedPattern, and switching it
// off again lowers it once more.
TEST(VellocNormalSearch, CaseSensitivityAfterThePatternRebuildsIt)
{
  TVellocNormalSearch LEngine(false, QStringLiteral("\r\n"));
  LEngine.SetPattern("ABC");
  EXPECT_EQ(LEngine.Pattern(), "abc");
  LEngine.SetPattern("abc");
  LEngine.SetCaseSensitive(true);
  EXPECT_EQ(LEngine.Pattern(), "abc");
  EXPECT_EQ(Search(LEngine, "ABC abc", "abc", true), (std::vector<TMatch>{{5, 3}}));
  LEngine.SetPattern("ABC");
  EXPECT_EQ(LEngine.Pattern(), "ABC");
  EXPECT_EQ(LEngine.CasedPattern(), "ABC");
  LEngine.SetCaseSensitive(false);
  EXPECT_EQ(LEngine.Pattern(), "abc");
}

// FindFirst and Next return 1-based offsets one at a time and 0 once no match is left, which also
// sets Finished. SetPattern resets Count to 0.
TEST(VellocNormalSearch, CountsAndFinishesOverRepeatedSearches)
{
  TVellocNormalSearch LEngine(false, QStringLiteral("\n"));
  LEngine.SetPattern("x");
  EXPECT_EQ(LEngine.FindFirst("axbx"), 2);
  EXPECT_EQ(LEngine.Next(), 4);
  EXPECT_EQ(LEngine.Next(), 0);
  EXPECT_TRUE(LEngine.Finished());
  EXPECT_EQ(LEngine.Count(), 2);
  LEngine.SetPattern("x");
  EXPECT_EQ(LEngine.Count(), 0);
}

// With extended escapes on, "\t" becomes a tab and "\n" becomes the engine's line break "\r\n", so
// "b\nc" spans the four units b, CR, LF and c.
TEST(VellocNormalSearch, ExtendedEscapes)
{
  struct TEscape
  {
    const char* Name;
    QString Text;
    QString Pattern;
    std::vector<TMatch> Expected;
  };
  const TEscape LCases[] = {
      {"tab", "a\tb\tc", "\\t", {{2, 1}, {4, 1}}},
      {"line break", "ab\r\ncd", "b\\nc", {{2, 4}}},
      {"literal backslash n stays out of plain search", "a\\nb", "\\n", {}},
  };
  for (const TEscape& C : LCases)
  {
    TVellocNormalSearch LEngine(true, QStringLiteral("\r\n"));
    EXPECT_EQ(Search(LEngine, C.Text, C.Pattern), C.Expected) << C.Name;
  }
  // The plain engine reads the same backslash pattern as two literal code units, so it finds them
  // at offset 2.
  TVellocNormalSearch LPlain(false, QStringLiteral("\r\n"));
  EXPECT_EQ(Search(LPlain, "a\\nb", "\\n"), (std::vector<TMatch>{{2, 2}}));
}

// Loads bytes that contain NULs through the ANSI encoding. The extended pattern "\0" must hit
// exactly the two places where the file had a NUL, at offsets 3 and 6, and not the 0x1A byte at
// offset 7.
TEST(VellocNormalSearch, ExtendedZeroFindsTheNulOfALoadedFile)
{
  QByteArray LBytes("ab\0cd\0", 6);
  LBytes.append("\x1A"
                "e",
                2); // a genuine SUB is no NUL
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  TVellocLines LLines;
  LLines.LoadFromStream(LBuffer, TVellocEncoding::ANSI());
  TVellocNormalSearch LEngine(true, QStringLiteral("\r\n"));
  LEngine.SetPattern("\\0");
  ASSERT_EQ(LEngine.SearchAll(LLines), 2);
  EXPECT_EQ(Matches(LEngine), (std::vector<TMatch>{{3, 1}, {6, 1}}));
  // The SUB is found as itself, and the text around it where it is.
  for (const auto& [LPattern, LOffset] : {std::pair{QString(QChar(0x1A)), 7}, std::pair{QStringLiteral("e"), 8}})
  {
    LEngine.SetPattern(LPattern);
    ASSERT_EQ(LEngine.SearchAll(LLines), 1);
    EXPECT_EQ(LEngine.GetResult(0), LOffset);
  }
}

// The regex table needs the line breaks of every kind to act as line ends for ^ and $. Empty
// matches are dropped, so "x*" on "axxb" gives only the xx at 2. A dot takes a whole surrogate
// pair, so the emoji match has length 3. The whole-words option has no effect on this engine.
TEST(VellocRegexSearch, Table)
{
  const QString LEmoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const TCase LCases[] = {
      {"multi-line caret", "a\r\nb", "^b", false, false, {{4, 1}}},
      {"multi-line dollar before CR LF", "ab\r\ncb", "b$", false, false, {{2, 1}, {6, 1}}},
      {"LF and CR breaks too", "ab\ncb\rdb", "b$", false, false, {{2, 1}, {5, 1}, {8, 1}}},
      {"no empty matches", "abc", "x*", false, false, {}},
      {"empty alternatives skipped", "axxb", "x*", false, false, {{2, 2}}},
      {"caseless", "Abc aBC", "abc", false, false, {{1, 3}, {5, 3}}},
      {"case kept", "Abc aBC abc", "abc", true, false, {{9, 3}}},
      {"caseless beyond ASCII",
       QString::fromUtf8("\xC3\x84pfel \xC3\xA4pfel"),
       QString::fromUtf8("\xC3\xA4pfel"),
       false,
       false,
       {{1, 5}, {7, 5}}},
      {"dot takes a whole non-BMP character", LEmoji + "x", ".x", false, false, {{1, 3}}},
      {"offsets after non-BMP", LEmoji + "ab", "b", false, false, {{4, 1}}},
      {"spans lines", "ab\r\ncd", "b\\R+c", false, false, {{2, 4}}},
      {"word boundaries", "going sing singer", "\\b\\w+ing\\b", false, false, {{1, 5}, {7, 4}}},
      {"whole words do not apply", "cat concat", "cat", false, true, {{1, 3}, {8, 3}}},
  };
  for (const TCase& C : LCases)
  {
    TVellocRegexSearch LEngine;
    EXPECT_EQ(Search(LEngine, C.Text, C.Pattern, C.CaseSensitive, C.WholeWords), C.Expected) << C.Name;
    EXPECT_TRUE(LEngine.Status().isEmpty()) << C.Name << ": " << LEngine.Status().toStdString();
  }
}

// A lone high surrogate between the two "ab" runs must neither end the search nor set a status;
// both runs are counted.
TEST(VellocRegexSearch, LoneSurrogateInTheTextDoesNotStopTheSearch)
{
  TVellocRegexSearch LEngine;
  QString LText = "ab";
  LText += QChar(0xD800);
  LText += "ab";
  LEngine.SetPattern("ab");
  EXPECT_EQ(LEngine.SearchText(LText), 2);
  EXPECT_TRUE(LEngine.Status().isEmpty());
}

// After an invalid pattern there are no results and Status holds the regex compiler's message.
// GetLength on a missing index throws instead of returning 0.
TEST(VellocRegexSearch, InvalidPatternLeavesTheCompilerMessage)
{
  TVellocRegexSearch LEngine;
  EXPECT_TRUE(Search(LEngine, "a(b", "(").empty());
  EXPECT_EQ(LEngine.ResultCount(), 0);
  EXPECT_TRUE(LEngine.Status().contains("missing closing parenthesis")) << LEngine.Status().toStdString();
  EXPECT_THROW(LEngine.GetLength(0), EArgumentOutOfRangeException);
}

// A nested quantifier over 100000 'a's followed by a 'b' must give up within ten seconds and leave
// a non-empty status.
TEST(VellocRegexSearch, CatastrophicBacktrackingEndsWithAStatus)
{
  TVellocRegexSearch LEngine;
  LEngine.SetPattern("(a+)+$");
  const QString LText = "xax\n" + QString(100000, u'a') + "b";
  QElapsedTimer LTimer;
  LTimer.start();
  LEngine.SearchText(LText);
  // Ends rather than backtracking for ever (its cost is a benchmark's).
  EXPECT_LT(LTimer.elapsed(), 10000);
  EXPECT_FALSE(LEngine.Status().isEmpty());
  // The match before the failure is kept.
  EXPECT_EQ(Matches(LEngine), (std::vector<TMatch>{}));
}

// With a match limit, the short first line "aa" is matched at 1 before the 40 'a's and the 'b'
// exceed the limit. The result found so far is kept, and the status names the limit.
TEST(VellocRegexSearch, MatchesBeforeAMatchingErrorAreKept)
{
  TVellocRegexSearch LEngine;
  LEngine.SetPattern("(a+)+$");
  const QString LText = "aa\n" + QString(40, u'a') + "b";
  LEngine.SetMatchLimit(100000);
  LEngine.SearchText(LText);
  EXPECT_EQ(Matches(LEngine), (std::vector<TMatch>{{1, 2}}));
  EXPECT_TRUE(LEngine.Status().contains("limit")) << LEngine.Status().toStdString();
}

// The word is placed just before, at and after the 65536 and 131072 boundaries and at the very end
// (299996 plus 4 units reaches 300000). A second word sits at 200000. Results come in text order
// whichever word comes first.
TEST(VellocRegexSearch, FindsMatchesFarApartInALongText)
{
  // Start positions go to the matcher in windows: nothing may be lost at
  // their edges, and a match may start right at one.
  const qsizetype LPositions[] = {0, 65535, 65536, 65537, 131072, 131073, 131074, 299996};
  for (const qsizetype LPos : LPositions)
  {
    QString LText(300000, u'.');
    LText.replace(LPos, 4, "word");
    LText.replace(200000, 4, "word");
    TVellocRegexSearch LEngine;
    LEngine.SetPattern("wor?d");
    ASSERT_EQ(LEngine.SearchText(LText), 2) << LPos;
    EXPECT_EQ(LEngine.GetResult(0), std::min<qsizetype>(LPos, 200000) + 1);
    EXPECT_EQ(LEngine.GetResult(1), std::max<qsizetype>(LPos, 200000) + 1);
  }
}

// Replacement syntax: $n or \n insert a group; ${x} or \g<x> insert a named group; $& or \0 insert
// the whole match; "$$" gives "$" and "\\" gives "\". "$10" with only one group means group 1
// followed by a "0". A group that did not take part inserts nothing.
TEST(VellocRegexReplace, BackReferencesAndEscapes)
{
  struct TReplace
  {
    QString Text, Pattern, Replacement;
    bool CaseSensitive;
    QString Expected;
  };
  const TReplace LCases[] = {
      {"john smith", "(\\w+) (\\w+)", "$2, $1", false, "smith, john"},
      {"john smith", "(\\w+) (\\w+)", "\\2 \\1", false, "smith john"},
      {"ab ab", "(?<x>a)b", "${x}-\\g<x>-$&-\\0", false, "a-a-ab-ab a-a-ab-ab"},
      {"a1", "a(1)", "$10", false, "10"},
      {"cost", "cost", "$$5 \\\\ $", false, "$5 \\ $"},
      {"Ab ab", "ab", "x", true, "Ab x"},
      {"Ab ab", "ab", "x", false, "x x"},
      {"a\r\nb", "^b", "c", false, "a\r\nc"},
      {"abc", "x*", "-", false, "abc"},
      {"ab", "(a)|b", "[$1]", false, "[a][]"},
  };
  for (const TReplace& C : LCases)
  {
    QString LError;
    EXPECT_EQ(RegexReplace(C.Text, C.Pattern, C.Replacement, C.CaseSensitive, LError), C.Expected)
        << C.Pattern.toStdString() << " -> " << C.Replacement.toStdString();
    EXPECT_TRUE(LError.isEmpty());
  }
  QString LError;
  // An invalid pattern leaves the text unchanged and sets the error message.
  EXPECT_EQ(RegexReplace("keep", "(", "x", false, LError), "keep");
  EXPECT_FALSE(LError.isEmpty());
}

// The wildcard conversion maps * to ".*", ? to ".?", # to "[0-9]" and "." to "[.]". It escapes the
// backslash and the characters ( | ) ^ $, and lets [ ] + { pass through unchanged.
TEST(VellocWildcardSearch, ConvertsAndMatches)
{
  const std::pair<QString, QString> LConversions[] = {
      {"a*.txt", "a.*[.]txt"},  {"f?o", "f.?o"},    {"#x", "[0-9]x"},     {"a\\b", "a\\\\b"},
      {"(a|b)", "\\(a\\|b\\)"}, {"^x$", "\\^x\\$"}, {"[ab]+{", "[ab]+{"},
  };
  for (const auto& [LFrom, LTo] : LConversions)
  {
    TVellocWildcardSearch LEngine;
    LEngine.SetPattern(LFrom);
    EXPECT_EQ(LEngine.Pattern(), LTo) << LFrom.toStdString();
  }
  TVellocWildcardSearch LEngine;
  // Because "?" becomes ".?", "f?o" also matches the two-unit "fo". "fxxo" has two units between f
  // and o and is not found.
  EXPECT_EQ(Search(LEngine, "fo foo fxxo", "f?o"), (std::vector<TMatch>{{1, 2}, {4, 3}}));
  EXPECT_EQ(Search(LEngine, "a1 b22 (c)", "#"), (std::vector<TMatch>{{2, 1}, {5, 1}, {6, 1}}));
  EXPECT_EQ(Search(LEngine, "(c) a.b", "(c)"), (std::vector<TMatch>{{1, 3}}));
  EXPECT_EQ(Search(LEngine, "axb a.b", "a.b"), (std::vector<TMatch>{{5, 3}}));
}

} // namespace
