/*
 * Tests the SQL tokenizer by flattening each token list into a "Kind value|Kind value" text and
 * comparing it with expected text for the common rules, unfinished tokens and each dialect's own
 * forms. RebuildsInput checks that the tokens' source spans, with blank gaps between them, rebuild
 * the input and that each value matches its span less the delimiters. That check runs on dialect
 * cases, pseudo-random input, every dialect's fixture file and the installed PostgreSQL extension
 * scripts. Further tests check the cursor methods, that Scan's callback and TSQLTokenStream's
 * indexed access agree with the list Execute returns, and that a probe program prints one token
 * per line.
 */
#include "RaRuraru.SQL.Formatter.Tokenizer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

namespace
{

using enum TDatabase;

// Writes CR and LF as the two visible characters backslash-r and backslash-n, so a dumped value
// stays on one line and expected strings can show breaks: "x\r\n" dumps as x followed by the four
// characters of \r\n. Only these two characters are replaced; tabs and other control characters
// pass unchanged.
QString Escaped(const QString& AText)
{
  QString LResult = AText;
  LResult.replace(QLatin1String("\r"), QLatin1String("\\r")).replace(QLatin1String("\n"), QLatin1String("\\n"));
  return LResult;
}

// "Kind value|Kind value|..." with the kind's name without "tt".
QString Dump(const TSQLTokenList& ATokens)
{
  QStringList LParts;
  for (const TSQLToken* LToken : ATokens)
    LParts << TokenTypeName(LToken->TokenType()).mid(2) + QLatin1Char(' ') + Escaped(LToken->Value());
  return LParts.join(QLatin1Char('|'));
}

// Runs a fresh tokenizer for the dialect, reports through AUnfinished whether the text ended
// inside a token, and returns the dump as std::string so EXPECT_EQ prints both sides readably.
// Everything is read from the list while LTokenizer is still in scope.
std::string Tokens(const QString& ASQL, TDatabase ADatabase = dbStandard, bool* AUnfinished = nullptr)
{
  TSQLTokenizer LTokenizer(ADatabase);
  const TSQLTokenList* LList = LTokenizer.Execute(ASQL);
  if (AUnfinished)
    *AUnfinished = LList->HasUnfinishedToken();
  return Dump(*LList).toStdString();
}

// Checks that every character of the input is accounted for: the tokens'
// spans, with the dropped white space between them, rebuild the input, and
// each value is its span less the delimiters the tokenizer leaves out. White
// space is dropped (with no token) only while a line break is pending.
::testing::AssertionResult RebuildsInput(const QString& AInput, const TSQLTokenList& ATokens)
{
  QString LRebuilt;
  // LEnd is the index just past the previous token's span. It starts at 0, so blanks before the
  // first token are checked as a gap.
  int32_t LEnd = 0;
  for (int32_t I = 0; I < ATokens.Count(); ++I)
  {
    const TSQLToken* LToken = ATokens[I];
    const bool LLast = I == ATokens.Count() - 1;
    // Spans must ascend without overlap. A start before LEnd would mean one character is claimed
    // by two tokens.
    if (LToken->SourceStart() < LEnd)
      return ::testing::AssertionFailure() << "token " << I << " overlaps its predecessor";
    // Text between spans may only be white space. This is where the blank runs that are dropped
    // without a token, and the breaks behind an empty LineBreak token, are accounted for.
    const QString LGap = AInput.mid(LEnd, LToken->SourceStart() - LEnd);
    for (QChar C : LGap)
      if (!C.isSpace())
        return ::testing::AssertionFailure() << "non-blank text lost before token " << I;
    const QString LSpan = AInput.mid(LToken->SourceStart(), LToken->SourceLength());
    const QString& V = LToken->Value();
    bool LConsistent = false;
    switch (LToken->TokenType())
    {
    // A LineBreak token has neither span nor value. The line breaks it marks remain in the
    // neighbouring gaps.
    case TSQLTokenType::ttLineBreak: LConsistent = LSpan.isEmpty() && V.isEmpty(); break;
    // A comment's value leaves out its "--" or "#" opener, for example span "-- note" gives value
    // " note".
    case TSQLTokenType::ttSingleLineComment:
      // A client's backslash command keeps its whole text.
      LConsistent = LSpan == QLatin1String("--") + V || LSpan == QLatin1String("#") + V ||
                    (V.startsWith(QLatin1Char('\\')) && LSpan == V);
      break;
    case TSQLTokenType::ttMultiLineComment:
      LConsistent = LSpan == QLatin1String("/*") + V + QLatin1String("*/") ||
                    LSpan == QLatin1String("{") + V + QLatin1String("}") ||
                    (LLast && (LSpan == QLatin1String("/*") + V || LSpan == QLatin1String("{") + V));
      break;
    // Same rule for a bracketed name: its value excludes "[" and "]", and only the last token may
    // have no "]".
    case TSQLTokenType::ttBracketQuotedName:
      LConsistent = LSpan == QLatin1String("[") + V + QLatin1String("]") || (LLast && LSpan == QLatin1String("[") + V);
      break;
    // String kinds keep their quotes in the value. An unfinished last string gets its closer
    // added, so its value may be the span plus up to two characters: span "'abc" gives value
    // "'abc'", and a lone "'" at the end gives "''".
    case TSQLTokenType::ttString:
    case TSQLTokenType::ttNationalString:
    case TSQLTokenType::ttQuotedString:
      LConsistent = V == LSpan || (LLast && V.startsWith(LSpan) && V.size() - LSpan.size() <= 2);
      break;
    // Every other kind, white space and operators included, must have exactly its span as value.
    default: LConsistent = V == LSpan; break;
    }
    if (!LConsistent)
      return ::testing::AssertionFailure()
             << "token " << I << " (" << TokenTypeName(LToken->TokenType()).toStdString() << ") value '"
             << V.toStdString() << "' does not match its text '" << LSpan.toStdString() << "'";
    // The rebuilt text grows gap by gap and span by span; the tail after the last span is appended
    // after the loop.
    LRebuilt += LGap + LSpan;
    LEnd = LToken->SourceStart() + LToken->SourceLength();
  }
  LRebuilt += AInput.mid(LEnd);
  // Text after the last span must be blank as well, or it was lost.
  if (LEnd != AInput.size() && !AInput.mid(LEnd).trimmed().isEmpty())
    return ::testing::AssertionFailure() << "text lost at the end";
  // A last compare of the whole rebuilt text with the input.
  if (LRebuilt != AInput)
    return ::testing::AssertionFailure() << "the tokens do not rebuild the input";
  return ::testing::AssertionSuccess();
}

// One case: a UTF-8 input and its expected dump, tokenized as dbStandard through Tokens' default.
struct TCase
{
  const char* Input;
  const char* Expected;
};

TEST(SQLTokenizerTest, CommonRules)
{
  // Among these expectations: in "a-5" the minus joins the number, while in " -0.5" after a blank
  // it is an operator before 0.5. A lone "$" is still a MonetaryValue. In "SELECT 1\nFROM t" the
  // break after the number leaves no token at all, but two breaks in a row before a comment give
  // one LineBreak.
  const TCase LCases[] = {
      {"SELECT a,b FROM t", "OtherNode SELECT|Whitespace  |OtherNode a|Comma ,|OtherNode b|Whitespace  |"
                            "OtherNode FROM|Whitespace  |OtherNode t"},
      {"'it''s'", "String 'it''s'"},
      {"[a]]b]", "BracketQuotedName a]]b"},
      {"\"a\"\"b\"", "QuotedString \"a\"\"b\""},
      {"/* a /* b */ c */x", "MultiLineComment  a /* b */ c |OtherNode x"},
      {"x -- note\r\n\r\ny", "OtherNode x|Whitespace  |SingleLineComment  note\\r\\n|LineBreak |OtherNode y"},
      {"1e-5 1.5E10 .5 0.25 0x1F", "Number 1e-5|Whitespace  |Number 1.5E10|Whitespace  |Number .5|Whitespace  |"
                                   "Number 0.25|Whitespace  |BinaryValue 0x1F"},
      {"$12.50 $action $", "MonetaryValue $12.50|Whitespace  |PseudoName $action|Whitespace  |MonetaryValue $"},
      {"a<>b a!=b a<=b", "OtherNode a|OtherOperator <>|OtherNode b|Whitespace  |OtherNode a|OtherOperator !=|"
                         "OtherNode b|Whitespace  |OtherNode a|OtherOperator <=|OtherNode b"},
      {"a||b a|b", "OtherNode a|DoublePipe |||OtherNode b|Whitespace  |OtherNode a|OtherOperator ||OtherNode b"},
      {"a<", "OtherNode a|OtherOperator <"},
      {"a|", "OtherNode a|OtherOperator |"},
      {"a-5 -0.5", "OtherNode a|Number -5|Whitespace  |OtherOperator -|Number 0.5"},
      {"@p1 #tmp a$b :name", "OtherNode @p1|Whitespace  |OtherNode #tmp|Whitespace  |OtherNode a$b|Whitespace  |"
                             "Colon :|OtherNode name"},
      {"(a);^*", "OpenParens (|OtherNode a|CloseParens )|Semicolon ;|Circumflex ^|Asterisk *"},
      {"a+=1 b-=2 c/=3 !x", "OtherNode a|OtherOperator +=|Number 1|Whitespace  |OtherNode b|OtherOperator -=|"
                            "Number 2|Whitespace  |OtherNode c|OtherOperator /=|Number 3|Whitespace  |OtherNode !|"
                            "OtherNode x"},
      // A line break that ends a word counts for nothing; after a number the run is dropped.
      {"a\n--c", "OtherNode a|Whitespace \\n|SingleLineComment c"},
      {"1\n--c", "Number 1|LineBreak |SingleLineComment c"},
      {"SELECT 1\nFROM t", "OtherNode SELECT|Whitespace  |Number 1|OtherNode FROM|Whitespace  |OtherNode t"},
      // A CR LF pair is one line break. A comment is marked only after a line
      // break since the token before it, not behind a ")" that starts its line.
      {"a\r\n--c", "OtherNode a|Whitespace \\r\\n|SingleLineComment c"},
      {"a\r\n\r\n--c", "OtherNode a|LineBreak |SingleLineComment c"},
      {"'x'\n) --c", "String 'x'|CloseParens )|SingleLineComment c"},
      {"(1\n)\n--c", "OpenParens (|Number 1|CloseParens )|LineBreak |SingleLineComment c"},
      {"1\n- 2 /*c*/", "Number 1|OtherOperator -|Number 2|MultiLineComment c"},
      {"\xe2\x80\x83x\xc2\xa0y", "Whitespace \xe2\x80\x83|OtherNode x|Whitespace \xc2\xa0|OtherNode y"},
      // Mended: the exponent keeps its sign.
      {"1e+5", "Number 1e+5"},
  };
  // Each input is decoded from UTF-8 and printed when its case fails.
  for (const TCase& LCase : LCases)
    EXPECT_EQ(Tokens(QString::fromUtf8(LCase.Input)), std::string(LCase.Expected)) << LCase.Input;
}

// An open string or quoted name gets its closing quote in the value, while an open comment or
// bracketed name does not. A line comment ended by the end of input is not unfinished. Empty input
// gives no tokens and is finished.
TEST(SQLTokenizerTest, UnfinishedTokens)
{
  struct TUnfinished
  {
    const char* Input;
    const char* Expected;
    bool Unfinished;
  };
  const TUnfinished LCases[] = {
      {"", "", false},
      {"'abc", "String 'abc'", true},
      {"/* x", "MultiLineComment  x", true},
      {"[ab", "BracketQuotedName ab", true},
      {"\"ab", "QuotedString \"ab\"", true},
      {"x -- c", "OtherNode x|Whitespace  |SingleLineComment  c", false},
  };
  for (const TUnfinished& LCase : LCases)
  {
    bool LUnfinished = false;
    EXPECT_EQ(Tokens(QString::fromUtf8(LCase.Input), dbStandard, &LUnfinished), std::string(LCase.Expected))
        << LCase.Input;
    EXPECT_EQ(LUnfinished, LCase.Unfinished) << LCase.Input;
  }
}

// Forms that only some dialects have come out as one token there, and as the
// common rules say elsewhere.
TEST(SQLTokenizerTest, DialectForms)
{
  struct TDialectCase
  {
    TDatabase Database;
    const char* Input;
    const char* Expected;
  };
  // Dialects differ in these cases. In MySQL "5--1" is minus and -1, but "5-- 1" starts a comment.
  // In dbStandard a backslash does not escape: "'a\'z'" ends the string at the second quote, then
  // z, then an open string whose value is closed as "''".
  const TDialectCase LCases[] = {
      {dbMySQL, "a # c\nb", "OtherNode a|Whitespace  |SingleLineComment  c\\n|OtherNode b"},
      {dbMariaDB, "a#c", "OtherNode a|SingleLineComment c"},
      {dbStandard, "a#c", "OtherNode a#c"},
      {dbMySQL, "5--1", "Number 5|OtherOperator -|Number -1"},
      {dbMySQL, "5-- 1", "Number 5|SingleLineComment  1"},
      {dbMySQL, "`my  col`", "QuotedString `my  col`"},
      {dbSQLite, "`a``b`", "QuotedString `a``b`"},
      {dbMySQL, "'it\\'s  x'", "String 'it\\'s  x'"},
      {dbMySQL, "\"a\\\"b\"", "QuotedString \"a\\\"b\""},
      {dbStandard, "'a\\'z'", "String 'a\\'|OtherNode z|String ''"},
      {dbMySQL, "/* a /* b */ c", "MultiLineComment  a /* b |Whitespace  |OtherNode c"},
      {dbMySQL, "0b0101 x'0A' _utf8'x'",
       "BinaryValue 0b0101|Whitespace  |NationalString x'0A'|Whitespace  |"
       "NationalString _utf8'x'"},
      {dbMySQL, "a:=1 a<=>b 1<<2 a&&b a->>'$.x' //",
       "OtherNode a|OtherOperator :=|Number 1|Whitespace  |OtherNode a|OtherOperator <=>|OtherNode b|Whitespace  |"
       "Number 1|OtherOperator <<|Number 2|Whitespace  |OtherNode a|OtherOperator &&|OtherNode b|Whitespace  |"
       "OtherNode a|OtherOperator ->>|String '$.x'|Whitespace  |OtherOperator //"},
      {dbStandard, "a:=1", "OtherNode a|Colon :|OtherOperator =|Number 1"},
      {dbPostgreSQL, "$f$ a 'b' $$ $f$ x", "String $f$ a 'b' $$ $f$|Whitespace  |OtherNode x"},
      {dbPostgreSQL, "$$\nbody\n$$", "String $$\\nbody\\n$$"},
      {dbPostgreSQL, "$1", "MonetaryValue $1"},
      {dbPostgreSQL, "E'a\\'b' U&'d\\0061' B'01'",
       "NationalString E'a\\'b'|Whitespace  |NationalString U&'d\\0061'|"
       "Whitespace  |NationalString B'01'"},
      {dbPostgreSQL, "a @> b ->> c #>> '{a}' !~* x",
       "OtherNode a|Whitespace  |OtherOperator @>|Whitespace  |OtherNode b|Whitespace  |OtherOperator ->>|"
       "Whitespace  |OtherNode c|Whitespace  |OtherOperator #>>|Whitespace  |String '{a}'|Whitespace  |"
       "OtherOperator !~*|Whitespace  |OtherNode x"},
      // As the server reads it: a run ends in "-" only when it holds one of ~!@#%^&|`?.
      {dbPostgreSQL, "x=-1 a||-1 f(a => 1) 1..2",
       "OtherNode x|OtherOperator =|Number -1|Whitespace  |OtherNode a|"
       "OtherOperator ||-|Number 1|Whitespace  |OtherNode f|OpenParens (|"
       "OtherNode a|Whitespace  |OtherOperator =>|Whitespace  |Number 1|"
       "CloseParens )|Whitespace  |Number 1|OtherOperator ..|Number 2"},
      // The client's variables are one token each; the colons of a cast are none.
      {dbPostgreSQL, "x=:v,:'My v',:\"Ab\",:{?v} a::int b:::c",
       "OtherNode x|OtherOperator =|QuotedString :v|Comma ,|Colon :|String 'My v'|Comma ,|"
       "QuotedString :\"Ab\"|Comma ,|QuotedString :{?v}|Whitespace  |OtherNode a|Colon :|Colon :|OtherNode int|"
       "Whitespace  |OtherNode b|Colon :|Colon :|QuotedString :c"},
      {dbPostgreSQL, ": v :'' :=",
       "Colon :|Whitespace  |OtherNode v|Whitespace  |Colon :|String ''|Whitespace  |"
       "OtherOperator :="},
      {dbOracle, ":v", "Colon :|OtherNode v"},
      {dbOracle, "x := 2**3; FOR i IN 1..10 <<l>> q'[it's]' a^=b",
       "OtherNode x|Whitespace  |OtherOperator :=|Whitespace  |Number 2|OtherOperator **|Number 3|Semicolon ;|"
       "Whitespace  |OtherNode FOR|Whitespace  |OtherNode i|Whitespace  |OtherNode IN|Whitespace  |Number 1|"
       "OtherOperator ..|Number 10|Whitespace  |OtherOperator <<|OtherNode l|OtherOperator >>|Whitespace  |"
       "NationalString q'[it's]'|Whitespace  |OtherNode a|OtherOperator ^=|OtherNode b"},
      {dbOracle, "f(a => 1)",
       "OtherNode f|OpenParens (|OtherNode a|Whitespace  |OtherOperator =>|Whitespace  |"
       "Number 1|CloseParens )"},
      {dbTransact, "N'x' @a *= 2 @b |= 1",
       "NationalString N'x'|Whitespace  |OtherNode @a|Whitespace  |"
       "OtherOperator *=|Whitespace  |Number 2|Whitespace  |OtherNode @b|"
       "Whitespace  |OtherOperator |=|Whitespace  |Number 1"},
      {dbSQLite, "a == b X'0A'",
       "OtherNode a|Whitespace  |OtherOperator ==|Whitespace  |OtherNode b|Whitespace  |"
       "NationalString X'0A'"},
      {dbInformix, "a { note } b", "OtherNode a|Whitespace  |MultiLineComment  note |Whitespace  |OtherNode b"},
      {dbFirebird, "a ^= b ~< c",
       "OtherNode a|Whitespace  |OtherOperator ^=|Whitespace  |OtherNode b|Whitespace  |"
       "OtherOperator ~<|Whitespace  |OtherNode c"},
      {dbSybase, "a *= b", "OtherNode a|Whitespace  |OtherOperator *=|Whitespace  |OtherNode b"},
  };
  // Each case is checked twice: by its dump, and by rebuilding the input from its spans.
  for (const TDialectCase& LCase : LCases)
  {
    const QString LInput = QString::fromUtf8(LCase.Input);
    EXPECT_EQ(Tokens(LInput, LCase.Database), std::string(LCase.Expected))
        << DatabaseName(LCase.Database).toStdString() << ": " << LCase.Input;
    // A second tokenizer is needed because Tokens returns only the dump, not the list.
    TSQLTokenizer LTokenizer(LCase.Database);
    EXPECT_TRUE(RebuildsInput(LInput, *LTokenizer.Execute(LInput))) << LCase.Input;
  }
}

// Each input opens a delimiter that only its dialect has and never closes it. The whole text must
// then be one unfinished token that still rebuilds the input.
TEST(SQLTokenizerTest, UnfinishedDialectForms)
{
  const std::pair<TDatabase, const char*> LCases[] = {
      {dbPostgreSQL, "$$ never closed"}, {dbMySQL, "`name"}, {dbOracle, "q'[text"}, {dbInformix, "{ note"}};
  for (const auto& [LDatabase, LInput] : LCases)
  {
    TSQLTokenizer LTokenizer(LDatabase);
    const QString LText = QString::fromUtf8(LInput);
    const TSQLTokenList* LList = LTokenizer.Execute(LText);
    EXPECT_TRUE(LList->HasUnfinishedToken()) << LInput;
    EXPECT_EQ(LList->Count(), 1) << LInput;
    EXPECT_TRUE(RebuildsInput(LText, *LList)) << LInput;
  }
}

TEST(SQLTokenizerTest, Cursor)
{
  // Constructed with no dialect and no Execute yet.
  TSQLTokenizer LTokenizer;
  // Before any Execute the cursor is at Eof and reports ttNone.
  EXPECT_TRUE(LTokenizer.Eof());
  EXPECT_EQ(LTokenizer.TokenType(), TSQLTokenType::ttNone);
  LTokenizer.Execute(QStringLiteral("select x"));
  EXPECT_TRUE(LTokenizer.Bof());
  // With false the compare ignores case, so "select" matches "SELECT"; with true it is exact and
  // fails.
  EXPECT_TRUE(LTokenizer.TokenIs(QStringLiteral("SELECT"), false));
  EXPECT_FALSE(LTokenizer.TokenIs(QStringLiteral("SELECT"), true));
  // "select x" gives three tokens, word, space and word, so Last puts the bookmark at 2.
  LTokenizer.Last();
  EXPECT_EQ(LTokenizer.Bookmark(), 2);
  QString LValue;
  LTokenizer.TokenStr(LValue);
  EXPECT_EQ(LValue, QStringLiteral("x"));
  // Stepping past the last token reaches Eof. There TokenType is ttNone, TokenStr empties its
  // argument, and TokenIs fails even for an empty string.
  LTokenizer.Next();
  EXPECT_TRUE(LTokenizer.Eof());
  EXPECT_EQ(LTokenizer.TokenType(), TSQLTokenType::ttNone);
  LTokenizer.TokenStr(LValue);
  EXPECT_TRUE(LValue.isEmpty());
  EXPECT_FALSE(LTokenizer.TokenIs(QString(), false));
  // Bookmark -1 is before the first token: Bof holds and the type is ttNone.
  LTokenizer.SetBookmark(-1);
  EXPECT_TRUE(LTokenizer.Bof());
  EXPECT_EQ(LTokenizer.TokenType(), TSQLTokenType::ttNone);
  // Only A to Z fold.
  LTokenizer.Execute(QString::fromUtf8("\xc3\xa4"));
  EXPECT_FALSE(LTokenizer.TokenIs(QString::fromUtf8("\xc3\x84"), false));
  // A new run replaces the list and resets the cursor.
  LTokenizer.Execute(QStringLiteral("a b"));
  EXPECT_EQ(LTokenizer.SQLTokenList()->Count(), 3);
  EXPECT_EQ(LTokenizer.Bookmark(), 0);
}

// No input fails, and every character is accounted for, whatever the dialect.
TEST(SQLTokenizerTest, HostileInputRebuilds)
{
  QString LGarbage;
  uint32_t LSeed = 12345;
  for (int I = 0; I < 20000; ++I)
  {
    // Each step multiplies the seed and adds a constant, wrapping modulo 2^32 as unsigned
    // arithmetic does. The fixed seed makes every run produce the same text.
    LSeed = LSeed * 1103515245u + 12345u;
    // Bits 16 and up give a pick from 0 to 159.
    const char16_t LPick = static_cast<char16_t>((LSeed >> 16) % 160);
    // Picks 0 to 127 are ASCII; 128 to 159 become 0xD880 to 0xD89F, high surrogates never followed
    // by a low one.
    LGarbage += QChar(LPick < 128 ? LPick : char16_t(0xD800 + LPick)); // unpaired surrogates too
  }
  // A trailing NUL character ends the random text.
  LGarbage += QChar(u'\0');
  // The short inputs end inside a string, in nested comment openers, after a bare comment opener
  // with CR, or on lone CRs and a "$".
  const QString LInputs[] = {LGarbage,
                             QStringLiteral("((((((((((((("),
                             QStringLiteral("'\n\n"),
                             QStringLiteral("/*/*/*"),
                             QStringLiteral("--\r"),
                             QStringLiteral("\r\r\n$")};
  // Loops over the enum values 0 to DatabaseCount - 1, with every input tokenized under each one.
  for (int LDatabase = 0; LDatabase < DatabaseCount; ++LDatabase)
    for (const QString& LInput : LInputs)
    {
      TSQLTokenizer LTokenizer(static_cast<TDatabase>(LDatabase));
      const TSQLTokenList* LList = nullptr;
      // ASSERT_NO_THROW ends the test on the first exception, before LList could be read.
      ASSERT_NO_THROW(LList = LTokenizer.Execute(LInput));
      EXPECT_TRUE(RebuildsInput(LInput, *LList)) << DatabaseName(static_cast<TDatabase>(LDatabase)).toStdString();
    }
}

// Reads each file whole as UTF-8 and requires that its tokens rebuild it and that it does not end
// inside a token. An empty list fails at once; a file that will not open ends the helper, not only
// that file's check.
void ExpectFilesRebuild(const QStringList& AFiles, TDatabase ADatabase)
{
  ASSERT_FALSE(AFiles.isEmpty());
  for (const QString& LPath : AFiles)
  {
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly)) << LPath.toStdString();
    const QString LText = QString::fromUtf8(LFile.readAll());
    TSQLTokenizer LTokenizer(ADatabase);
    const TSQLTokenList* LList = LTokenizer.Execute(LText);
    EXPECT_TRUE(RebuildsInput(LText, *LList)) << LPath.toStdString();
    EXPECT_FALSE(LList->HasUnfinishedToken()) << LPath.toStdString();
  }
}

// The extension scripts of the system's PostgreSQL server (installed by the
// test set-up) are real PostgreSQL: dollar-quoted bodies, casts, operators.
TEST(SQLTokenizerTest, PostgreSQLExtensionScriptsRebuild)
{
  // Every *.sql file directly in the directory is collected.
  const QDir LDir(QStringLiteral("/usr/share/postgresql/15/extension"));
  QStringList LFiles;
  for (const QString& LName : LDir.entryList({QStringLiteral("*.sql")}, QDir::Files))
    LFiles << LDir.filePath(LName);
  // Fewer than 101 scripts fails with a message saying the package is missing, rather than passing
  // on too little input.
  ASSERT_GT(LFiles.size(), 100) << "postgresql-15 is not installed";
  ExpectFilesRebuild(LFiles, dbPostgreSQL);
}

TEST(SQLTokenizerTest, DialectFixturesRebuild)
{
  // One fixture under sql/ per dialect, each tokenized as that dialect.
  const std::pair<TDatabase, const char*> LFixtures[] = {
      {dbFirebird, "firebird.sql"},     {dbInformix, "informix.sql"}, {dbInterbase, "interbase.sql"},
      {dbMariaDB, "mariadb.sql"},       {dbMySQL, "mysql.sql"},       {dbOracle, "oracle.sql"},
      {dbPostgreSQL, "postgresql.sql"}, {dbSQLite, "sqlite.sql"},     {dbStandard, "standard.sql"},
      {dbSybase, "sybase.sql"},         {dbTransact, "transact.sql"}};
  for (const auto& [LDatabase, LName] : LFixtures)
    ExpectFilesRebuild({FixturePath(QStringLiteral("sql/") + QLatin1String(LName))}, LDatabase);
}

// A scan hands over the tokens that Execute lists, in order, and tells of a
// text that ends inside a token.
TEST(SQLTokenizerTest, ScanHandsOverTheListedTokens)
{
  const std::pair<TDatabase, const char*> LFixtures[] = {
      {dbMySQL, "mysql.sql"}, {dbPostgreSQL, "postgresql.sql"}, {dbTransact, "transact.sql"}};
  for (const auto& [LDatabase, LName] : LFixtures)
    for (const QString& LText : {QString::fromUtf8(ReadFixture(QStringLiteral("sql/") + QLatin1String(LName))),
                                 QStringLiteral("select 'open")})
    {
      TSQLTokenizer LTokenizer(LDatabase);
      const TSQLTokenList* LList = LTokenizer.Execute(LText);
      int32_t LIndex = 0;
      // Scan calls the lambda once per token; LIndex walks the listed tokens in step. A failed
      // ASSERT_LT returns only from the lambda, so the count check below still reports.
      const bool LFinished = LTokenizer.Scan(LText,
                                             [&](const TSQLToken& AToken)
                                             {
                                               ASSERT_LT(LIndex, LList->Count());
                                               const TSQLToken& LListed = *(*LList)[LIndex++];
                                               EXPECT_EQ(AToken.TokenType(), LListed.TokenType());
                                               EXPECT_EQ(AToken.Value(), LListed.Value());
                                               EXPECT_EQ(AToken.SourceStart(), LListed.SourceStart());
                                               EXPECT_EQ(AToken.SourceLength(), LListed.SourceLength());
                                             });
      // Equal counts mean Scan neither stopped early nor handed over extra tokens.
      EXPECT_EQ(LIndex, LList->Count()) << LName;
      // Scan returns true exactly when the text does not end inside a token.
      EXPECT_EQ(LFinished, !LList->HasUnfinishedToken()) << LName;
    }
}

// A stream gives the listed tokens also where a token spans the pieces it is
// read in (a string and a comment longer than a piece), keeps those not yet
// released, and refuses one that was.
TEST(SQLTokenizerTest, StreamGivesTheListedTokens)
{
  // A run of 5000 characters makes a string and a comment longer than a piece the stream reads at
  // a time.
  const QString LLong(5000, QLatin1Char('x'));
  // The cases are a real fixture, long tokens, a long line comment at the end, an open string, and
  // an empty text.
  const std::pair<TDatabase, QString> LCases[] = {
      {dbPostgreSQL, QString::fromUtf8(ReadFixture(QStringLiteral("sql/postgresql.sql")))},
      {dbStandard, QStringLiteral("SELECT '") + LLong + QStringLiteral("' /* ") + LLong + QStringLiteral(" */ FROM t")},
      {dbStandard, QStringLiteral("select a -- ") + LLong},
      {dbStandard, QStringLiteral("select 'open")},
      {dbStandard, QString()}};
  for (const auto& [LDatabase, LText] : LCases)
  {
    TSQLTokenizer LTokenizer(LDatabase);
    const TSQLTokenList* LList = LTokenizer.Execute(LText);
    // The stream tokenizes the same text in the same dialect and is read by index.
    TSQLTokenStream LStream(LText, LDatabase);
    for (int32_t LIndex = 0; LIndex < LList->Count(); ++LIndex)
    {
      const TSQLToken* LToken = LStream.At(LIndex);
      ASSERT_NE(LToken, nullptr) << LIndex;
      EXPECT_EQ(LToken->TokenType(), (*LList)[LIndex]->TokenType());
      EXPECT_EQ(LToken->Value(), (*LList)[LIndex]->Value());
      EXPECT_EQ(LToken->SourceStart(), (*LList)[LIndex]->SourceStart());
      EXPECT_EQ(LToken->SourceLength(), (*LList)[LIndex]->SourceLength());
      if (LIndex > 0)
      {
        // The token before the current one has not been released yet, so it is still reachable.
        EXPECT_EQ(LStream.At(LIndex - 1)->SourceStart(), (*LList)[LIndex - 1]->SourceStart());
      }
      // After each step the index before the current one is released; at index 0 the call passes
      // -1.
      LStream.Release(LIndex - 1);
    }
    // Asking one past the last token gives nullptr, not an error.
    EXPECT_EQ(LStream.At(LList->Count()), nullptr);
    EXPECT_EQ(LStream.HasUnfinishedToken(), LList->HasUnfinishedToken());
    if (LList->Count() > 2)
    {
      // With more than two tokens, token 0 has been released by this point and asking for it
      // throws ESQLFormatterError.
      EXPECT_THROW(LStream.At(0), ESQLFormatterError);
    }
  }
}

} // namespace

namespace
{

TEST(SQLTokensProbeTest, PrintsOneTokenPerLine)
{
  QProcess LProbe;
  // Runs the probe with the "sql-tokens" command, a dialect name and a fixture path, and waits up
  // to 30 seconds.
  LProbe.start(ProbePath(),
               {QStringLiteral("sql-tokens"), QStringLiteral("MySQL"), FixturePath(QStringLiteral("sql/mariadb.sql"))});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 0);
  // Each output line is the token kind, a tab, and the value.
  const QStringList LLines = QString::fromUtf8(LProbe.readAllStandardOutput()).split(QLatin1Char('\n'));
  // Control characters and backslashes are escaped, so that a value stays on its line.
  EXPECT_EQ(LLines.value(0), QStringLiteral("ttSingleLineComment\t") + QString::fromUtf8(R"( MariaDB\n)"));
  EXPECT_TRUE(LLines.contains(QStringLiteral("ttQuotedString\t`col`")));
  // A backslash inside a value is written doubled in the output.
  EXPECT_TRUE(LLines.contains(QStringLiteral("ttString\t") + QString::fromUtf8(R"('a\\\\b\\'c')")));

  QProcess LBad;
  // A dialect name the probe does not accept must end it with a nonzero exit code.
  LBad.start(ProbePath(),
             {QStringLiteral("sql-tokens"), QStringLiteral("DB2"), FixturePath(QStringLiteral("sql/mariadb.sql"))});
  ASSERT_TRUE(LBad.waitForFinished(30000));
  EXPECT_NE(LBad.exitCode(), 0);
}

} // namespace
