/*
 * Tests the SQL formatter through golden fixtures, its options container, the line-building state,
 * keyword capitalisation and the FormatSQL entry point. Options reach the formatter by one path:
 * ContainerFrom writes INI text to a temporary file and reads it back into a
 * TSQLFormatterOptionsContainer. CreateSQLFormatterOptions then turns that container into
 * formatter options, and Format passes them to FormatSQL with no known database objects. Most
 * tests check two rules of FormatSQL. Its output formats to itself again, and when it refuses it
 * reports an error and returns the input unchanged. SQLTokensEquivalent is tested as well, since
 * it compares the tokens before and after formatting.
 */
#include "RaRuraru.IniFile.h"
#include "RaRuraru.SQL.Formatter.Options.h"
#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"
#include "RaRuraru.SQL.Formatter.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

// The formatter writes CR LF line ends, while fixtures and expected lines use LF, so both sides
// are brought to LF before comparison.
QString Lf(const QString& AText)
{
  QString LText = AText;
  return LText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// The list is initialised but holds nothing, so no known table or column names can affect the
// layout.
TDBObjectList NoObjects()
{
  TDBObjectList LObjects;
  LObjects.Initialize();
  return LObjects;
}

// Options as the settings give them with the keys of AIni (none: defaults).
TSQLFormatterOptionsContainer ContainerFrom(const QString& AIni)
{
  // The directory and its file are deleted when this function returns; ReadIniFile has finished
  // reading the file by then.
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("settings.ini"));
  QFile LOut(LFile);
  // EXPECT and not ASSERT, because gtest's ASSERT macros only work in functions that return void.
  EXPECT_TRUE(LOut.open(QIODevice::WriteOnly));
  LOut.write(AIni.toUtf8());
  LOut.close();
  TSQLFormatterOptionsContainer LContainer;
  LContainer.ReadIniFile(LFile);
  return LContainer;
}

QString Format(const QString& ASQL, TDatabase ADatabase, const TSQLFormatterOptionsContainer& AContainer,
               QString& AError)
{
  // Options are rebuilt from the container on every call, and IndentUseTab is passed to FormatSQL
  // separately from them.
  const auto LOptions = CreateSQLFormatterOptions(AContainer);
  return FormatSQL(ASQL, ADatabase, NoObjects(), *LOptions, AContainer.IndentUseTab, AError);
}

QString FormatWithDefaults(const QString& ASQL, TDatabase ADatabase, QString& AError)
{
  // An empty INI file has no SQLFormatter section, so every option takes its default.
  return Format(ASQL, ADatabase, ContainerFrom(QString()), AError);
}

struct TGoldenCase
{
  // Name is the base name of the fixture files under sql/format/ and also becomes the test name.
  const char* Name;
  TDatabase Database;
};

class SQLFormatterGolden : public testing::TestWithParam<TGoldenCase>
{
};

TEST_P(SQLFormatterGolden, FormatsAsExpectedAndStaysPut)
{
  const QString LName = QString::fromLatin1(GetParam().Name);
  const QString LBase = QStringLiteral("sql/format/") + LName;
  const QString LInput = QString::fromUtf8(ReadFixture(LBase + QStringLiteral(".sql")));
  // The .ini file is optional; without it the case runs with the default options.
  const QString LIni = QFileInfo::exists(FixturePath(LBase + QStringLiteral(".ini")))
                           ? QString::fromUtf8(ReadFixture(LBase + QStringLiteral(".ini")))
                           : QString();
  const TSQLFormatterOptionsContainer LContainer = ContainerFrom(LIni);
  QString LError;
  const QString LOutput = Format(LInput, GetParam().Database, LContainer, LError);
  ASSERT_TRUE(LError.isEmpty()) << LError.toStdString();
  // Only the expected text is trimmed, so the output itself must carry no leading or trailing
  // blanks or line breaks.
  EXPECT_EQ(Lf(LOutput).toStdString(),
            Lf(QString::fromUtf8(ReadFixture(LBase + QStringLiteral(".expected")))).trimmed().toStdString());
  // Idempotence: formatting the output again must give it back exactly, CR LF included.
  EXPECT_EQ(Format(LOutput, GetParam().Database, LContainer, LError).toStdString(), LOutput.toStdString());
  EXPECT_TRUE(LError.isEmpty()) << LError.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, SQLFormatterGolden,
    testing::Values(TGoldenCase{"align", TDatabase::dbStandard}, TGoldenCase{"no-align", TDatabase::dbStandard},
                    TGoldenCase{"leading-commas", TDatabase::dbStandard},
                    TGoldenCase{"commas-that-never-break", TDatabase::dbStandard},
                    TGoldenCase{"group-order", TDatabase::dbStandard},
                    TGoldenCase{"group-order-expanded", TDatabase::dbStandard},
                    TGoldenCase{"create-table", TDatabase::dbStandard}, TGoldenCase{"comments", TDatabase::dbStandard},
                    TGoldenCase{"nested-case", TDatabase::dbStandard}, TGoldenCase{"union", TDatabase::dbStandard},
                    TGoldenCase{"statements", TDatabase::dbTransact}, TGoldenCase{"if-else", TDatabase::dbTransact},
                    TGoldenCase{"tabs", TDatabase::dbStandard}, TGoldenCase{"parse-error", TDatabase::dbStandard},
                    TGoldenCase{"brace-comment", TDatabase::dbInformix}, TGoldenCase{"mysql", TDatabase::dbMySQL},
                    TGoldenCase{"bad-options", TDatabase::dbStandard}, TGoldenCase{"joins", TDatabase::dbStandard},
                    TGoldenCase{"insert-update", TDatabase::dbStandard},
                    TGoldenCase{"comments-after-union-and-parens", TDatabase::dbPostgreSQL}),
    [](const testing::TestParamInfo<TGoldenCase>& AInfo)
    {
      std::string LName = AInfo.param.Name;
      // gtest parameter names may only contain letters, digits and underscores, so "no-align"
      // becomes "no_align".
      std::replace(LName.begin(), LName.end(), '-', '_');
      return LName;
    });

TEST(SQLFormatterOptions, MissingSectionGivesTheDefaults)
{
  // A file without a SQLFormatter section gives the same values as an empty file; these are the
  // defaults.
  const TSQLFormatterOptionsContainer C = ContainerFrom(QStringLiteral("[Other]\nx=1\n"));
  EXPECT_FALSE(C.AlwaysVisible);
  EXPECT_FALSE(C.SelectSQLHighlighter);
  EXPECT_TRUE(C.AlignKeywordsRightInStatements);
  EXPECT_FALSE(C.BreakJoinOnSections);
  EXPECT_TRUE(C.ExpandBetweenConditions);
  EXPECT_TRUE(C.ExpandBooleanExpressions);
  EXPECT_TRUE(C.ExpandCaseStatements);
  EXPECT_TRUE(C.ExpandCommaLists);
  EXPECT_FALSE(C.ExpandInLists);
  EXPECT_TRUE(C.ExpandJoinOnBooleanExpressions);
  EXPECT_FALSE(C.SpaceAfterComma);
  EXPECT_TRUE(C.TrailingCommas);
  EXPECT_FALSE(C.ExpandInsertStatements);
  EXPECT_FALSE(C.ExpandGroupByClause);
  EXPECT_FALSE(C.ExpandOrderByClause);
  EXPECT_EQ(C.IndentLength, 2);
  EXPECT_FALSE(C.IndentUseTab);
  EXPECT_TRUE(C.RightPadColumnNames);
  EXPECT_EQ(C.CapitalizationKeywords, 0);
  EXPECT_EQ(C.CapitalizationParameters, 0);
  // These nine object-name capitalisations default to 1, while keywords and parameters default to
  // 0.
  for (int32_t LValue : {C.CapitalizationColumns, C.CapitalizationDomains, C.CapitalizationFunctions,
                         C.CapitalizationLabels, C.CapitalizationPackages, C.CapitalizationProcedures,
                         C.CapitalizationSystemTables, C.CapitalizationTables, C.CapitalizationViews})
    EXPECT_EQ(LValue, 1);

  // Traced from the container above: IndentLength 2 gives an indent string of two spaces.
  // CapitalizationLabels 1 gives caLowerCase and CapitalizationKeywords 0 gives caUpperCase.
  const auto LOptions = CreateSQLFormatterOptions(C);
  EXPECT_EQ(LOptions->IndentString(), QStringLiteral("  "));
  EXPECT_FALSE(LOptions->ExpandInLists());
  EXPECT_FALSE(LOptions->ExpandInsertStatements());
  EXPECT_EQ(LOptions->MaxLineWidth(), 999);
  EXPECT_EQ(LOptions->CaseLabel, TCapitalization::caLowerCase);
  EXPECT_EQ(LOptions->CaseKeyword, TCapitalization::caUpperCase);
}

TEST(SQLFormatterOptions, ANewContainerIsEmptyAndWritesEveryKeyInOrder)
{
  // A container that is only constructed is all false and zero, unlike one read from a file, which
  // gets the defaults.
  TSQLFormatterOptionsContainer C;
  EXPECT_FALSE(C.AlignKeywordsRightInStatements);
  EXPECT_EQ(C.IndentLength, 0);
  C.IndentLength = 4;
  C.TrailingCommas = true;
  QTemporaryDir LDir;
  const QString LFile = LDir.filePath(QStringLiteral("s.ini"));
  // WriteIniFile writes every key, booleans as the words True and False, in a fixed order.
  C.WriteIniFile(LFile);
  QStringList LValues;
  TIniFile(LFile).ReadSectionValues(QStringLiteral("SQLFormatter"), LValues);
  // There are 29 keys; TrailingCommas is the twelfth and IndentLength the sixteenth.
  ASSERT_EQ(LValues.size(), 29);
  EXPECT_EQ(LValues.first(), QStringLiteral("AlwaysVisible=False"));
  EXPECT_EQ(LValues[11], QStringLiteral("TrailingCommas=True"));
  EXPECT_EQ(LValues[15], QStringLiteral("IndentLength=4"));
  EXPECT_EQ(LValues.last(), QStringLiteral("CapitalizationViews=0"));
  TSQLFormatterOptionsContainer LRead;
  LRead.ReadIniFile(LFile);
  EXPECT_EQ(LRead.IndentLength, 4);
  // A key that is present wins over its default: AlignKeywordsRightInStatements was written as
  // False, so it doesn't come back as True.
  EXPECT_FALSE(LRead.AlignKeywordsRightInStatements);
}

TEST(SQLFormatterOptions, BadValuesFallBackToTheirDefaults)
{
  // An indent of 2000000000 and the words "perhaps" and "x" are rejected. TrailingCommas=0 is
  // accepted as false.
  const TSQLFormatterOptionsContainer C = ContainerFrom(
      QStringLiteral("[SQLFormatter]\nIndentLength=2000000000\nExpandCommaLists=perhaps\nCapitalizationLabels=x\n"
                     "CapitalizationKeywords=258\nTrailingCommas=0\n"));
  EXPECT_EQ(C.IndentLength, 2);
  EXPECT_TRUE(C.ExpandCommaLists);
  EXPECT_EQ(C.CapitalizationLabels, 1);
  EXPECT_FALSE(C.TrailingCommas);
  // Only the low byte of a capitalisation is handed on.
  EXPECT_EQ(CreateSQLFormatterOptions(C)->CaseKeyword, TCapitalization::caSentenceCase);
}

TEST(SQLFormatterOptions, TheSingletonSurvivesFreeingTwice)
{
  // SQLFormatterOptionsContainer() gives a shared container that lives until it is freed.
  SQLFormatterOptionsContainer().IndentLength = 7;
  FreeSQLFormatterOptionsContainer();
  // Freeing twice in a row must be harmless.
  FreeSQLFormatterOptionsContainer();
  // After a free a new container is made. It is empty like a constructed one, so IndentLength is
  // 0, not 2.
  EXPECT_EQ(SQLFormatterOptionsContainer().IndentLength, 0);
  // Freed again so that no state reaches other tests.
  FreeSQLFormatterOptionsContainer();
}

TEST(SQLFormatterOptions, AZeroIndentWritesNoTabs)
{
  const TSQLFormatterOptionsContainer C =
      ContainerFrom(QStringLiteral("[SQLFormatter]\nIndentLength=0\nIndentUseTab=True\n"));
  QString LError;
  const QString LOutput =
      Format(QStringLiteral("SELECT a, b FROM t WHERE a = 1 AND b = 2"), TDatabase::dbStandard, C, LError);
  EXPECT_TRUE(LError.isEmpty()) << LError.toStdString();
  EXPECT_FALSE(LOutput.contains(u'\t'));
  // The right-aligned keywords still get their padding, because it doesn't come from the indent. "
  // FROM" and " WHERE" both end where the six letters of "SELECT" end.
  EXPECT_TRUE(LOutput.contains(QStringLiteral("\r\n  FROM t\r\n WHERE"))) << LOutput.toStdString();
}

TEST(SQLFormattingState, KeepsAtMostOneEmptyLineAndMeasuresIndents)
{
  // Arguments in order: indent string, indent length, maximum line width and one more value.
  TSQLFormattingState LState(QStringLiteral("  "), 2, 999, 0);
  LState.AddOutputContent(QStringLiteral("a"));
  for (int I = 0; I < 4; ++I)
    LState.AddOutputLineBreak();
  LState.AddOutputContent(QStringLiteral("b"));
  // Four breaks after "a" give only one empty line, because breaks beyond that are dropped.
  EXPECT_EQ(LState.DumpOutput(), QStringLiteral("a\r\n\r\nb"));
  // The length counts only the current line, here "b".
  EXPECT_EQ(LState.CurrentLineLength(), 1);
  EXPECT_EQ(LState.IndentLength(), 2);
  // A tab indent counts as the width given, 4, not as one character.
  EXPECT_EQ(TSQLFormattingState(QStringLiteral("\t"), 4, 999, 0).IndentLength(), 4);

  LState.IndentLevel = 1;
  LState.SetRecentKeyword(QStringLiteral("select"));
  // "select" is stored in upper case at level 1, and the later "by" doesn't replace it.
  LState.SetRecentKeyword(QStringLiteral("by"));
  EXPECT_EQ(LState.LastKeyword, QStringLiteral("SELECT"));
  LState.IndentLevel = 3;
  // Looking up from a level deeper than the one where the keyword was set finds nothing.
  EXPECT_EQ(LState.GetRecentKeyword(), QString());
  LState.IndentLevel = 0;
  // Looking up from level 0 finds the keyword set at level 1.
  EXPECT_EQ(LState.GetRecentKeyword(), QStringLiteral("SELECT"));
  LState.ResetKeywords();
  EXPECT_EQ(LState.GetRecentKeyword(), QString());
}

TEST(SQLFormatter, CapitalisesByOption)
{
  TSQLFormatterOptions LOptions;
  LOptions.CaseKeyword = TCapitalization::caLowerCase;
  const TSQLFormatter LFormatter(LOptions);
  const int32_t LSentence = static_cast<int32_t>(TCapitalization::caSentenceCase);
  // In sentence case a single letter keeps the case it has.
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral("A"), LSentence), QStringLiteral("A"));
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral("a"), LSentence), QStringLiteral("a"));
  // The leading colon is skipped, so the first letter after it is upper case and the rest lower
  // case.
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral(":PARAM"), LSentence), QStringLiteral(":Param"));
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral("sELECT"), LSentence), QStringLiteral("Select"));
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral("Select"), 255), QStringLiteral("select"));
  // Without a case argument, the CaseKeyword of the options is used; it was set to lower case
  // above.
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral("Select")), QStringLiteral("select"));
  // With a case value of 7 the word comes back unchanged.
  EXPECT_EQ(LFormatter.FormatKeyword(QStringLiteral("Select"), 7), QStringLiteral("Select"));
}

TEST(SQLFormatter, LogsEveryNodeAndNeverPadsTheOutput)
{
  // The leading and trailing line breaks and blanks must not reach the output.
  const QString LSQL = QStringLiteral("\n\n  select a from t ;  \n\n");
  TSQLTokenizer LTokenizer;
  TSQLTokenParser LParser(TDatabase::dbStandard);
  TSQLFormatterOptions LOptions;
  LOptions.SetIndentString(QStringLiteral("  "));
  const auto LTree = LParser.Execute(*LTokenizer.Execute(LSQL), LOptions);
  TSQLFormatter LFormatter(LOptions);
  QStringList LLog;
  // OnLog receives one line per parse node: the node kind, then ": " and its text when it has
  // text.
  LFormatter.OnLog = [&LLog](const QString& ALine) { LLog.append(ALine); };
  const QString LOutput = LFormatter.Execute(*LTree);
  EXPECT_TRUE(LLog.contains(QStringLiteral("SelectKeyword: select")));
  EXPECT_TRUE(LLog.contains(QStringLiteral("Whitespace")));
  EXPECT_EQ(LOutput, LOutput.trimmed());
  EXPECT_TRUE(LOutput.startsWith(QStringLiteral("SELECT")));
}

// Statements are written and freed while the parse goes on: the text is the
// one the whole tree gives, with comments between statements, an IF whose
// ELSE follows, and a fault at the end or the start (the header leads then).
TEST(FormatSQL, WritesStatementsAsTheWholeTreeDoes)
{
  // A script with comments between statements and a T-SQL IF ... ELSE, repeated as the inputs
  // below require.
  const QString LStatements = QStringLiteral("select a from t; -- after\n/* own line */\nupdate t set a = 1\n"
                                             "-- before\nIF @a = 1 SELECT 1 ELSE SELECT 2\n");
  // Three inputs are used. The first is the script 50 times. The second adds an unclosed
  // parenthesis so the fault comes at the end. The third starts with a stray "else;" so the fault
  // comes first.
  for (const QString& LSQL : {LStatements.repeated(50), LStatements.repeated(50) + QStringLiteral("select (1"),
                              QStringLiteral("else;\n") + LStatements.repeated(3)})
    for (const TDatabase LDatabase : {TDatabase::dbStandard, TDatabase::dbTransact})
    {
      const auto LOptions = CreateSQLFormatterOptions(ContainerFrom(QString()));
      TSQLTokenizer LTokenizer(LDatabase);
      TSQLTokenParser LParser(LDatabase);
      // Parsing and formatting the whole tree use a copy of the options, so FormatSQL still
      // receives the options as built.
      TSQLFormatterOptions LLocal(*LOptions);
      const auto LTree = LParser.Execute(*LTokenizer.Execute(LSQL), LLocal);
      TSQLFormatter LFormatter(LLocal);
      const QString LWhole = LFormatter.Execute(*LTree);
      QString LError;
      // FormatSQL must give the whole-tree text with no error, even for the faulty inputs.
      EXPECT_EQ(FormatSQL(LSQL, LDatabase, NoObjects(), *LOptions, false, LError), LWhole);
      EXPECT_EQ(LError, QString()) << LError.toStdString();
    }
}

TEST(FormatSQL, RefusesWhatWouldChangeTheSQL)
{
  struct TCase
  {
    TDatabase Database;
    const char16_t* SQL;
  };
  // Table names are case-sensitive there; an unfinished string; a nesting
  // too deep to write.
  QString LDeep = QStringLiteral("SELECT ") + QString(5000, u'(') + u'1' + QString(5000, u')');
  for (const TCase& LCase :
       {TCase{TDatabase::dbMySQL, u"SELECT MyCol FROM MyTable"}, TCase{TDatabase::dbStandard, u"SELECT 'abc FROM t"},
        TCase{TDatabase::dbStandard, reinterpret_cast<const char16_t*>(LDeep.utf16())}})
  {
    const QString LSQL = QString::fromUtf16(LCase.SQL);
    QString LError;
    // A refusal returns the input unchanged and must say why.
    EXPECT_EQ(FormatWithDefaults(LSQL, LCase.Database, LError), LSQL);
    EXPECT_FALSE(LError.isEmpty()) << LSQL.left(40).toStdString();
  }
  // Where unquoted names ignore case, the lower case of the options is used.
  QString LError;
  // With the defaults, keywords become upper case and names lower case.
  EXPECT_EQ(FormatWithDefaults(QStringLiteral("select MyCol from MyTable"), TDatabase::dbPostgreSQL, LError),
            QStringLiteral("SELECT mycol\r\n  FROM mytable"));
  EXPECT_TRUE(LError.isEmpty());
}

TEST(FormatSQL, TokenCheckSeesChangedWordsAndComments)
{
  QString LMismatch;
  // Comments are compared as written; only a line comment's line end is layout.
  EXPECT_TRUE(SQLTokensEquivalent(QStringLiteral("select a /* x  */ from t -- y  \n"),
                                  QStringLiteral("SELECT a\r\n/* x  */\r\n  FROM t -- y"), TDatabase::dbPostgreSQL,
                                  LMismatch));
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("select a /* x  */ from t"),
                                   QStringLiteral("SELECT a\r\n/* x*/\r\n  FROM t"), TDatabase::dbPostgreSQL,
                                   LMismatch));
  // A line comment whose text differs only by a blank is still a change.
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("select a --x\n"), QStringLiteral("select a -- x\n"),
                                   TDatabase::dbPostgreSQL, LMismatch));
  // A backslash command turned into a comment is no longer run by the client.
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("\\echo x\nselect 1"), QStringLiteral("--\\echo x\nselect 1"),
                                   TDatabase::dbPostgreSQL, LMismatch));
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("select a from t"), QStringLiteral("select b from t"),
                                   TDatabase::dbPostgreSQL, LMismatch));
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("select 'a' from t"), QStringLiteral("select 'A' from t"),
                                   TDatabase::dbPostgreSQL, LMismatch));
  // An added token, here an alias, is a mismatch.
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("select a from t"), QStringLiteral("select a from t x"),
                                   TDatabase::dbPostgreSQL, LMismatch));
  // Joining lines moves ", b" into the comment, so it is no longer code.
  EXPECT_FALSE(SQLTokensEquivalent(QStringLiteral("select a -- c\n, b"), QStringLiteral("select a -- c , b"),
                                   TDatabase::dbPostgreSQL, LMismatch));
}

TEST(FormatSQL, TokenCheckCountsTokensAndSkipsTheErrorHeader)
{
  // The header line the formatter puts before output whose parse failed; it is skipped on either
  // side.
  const QString LHeader = QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING.\r\n");
  struct TCase
  {
    QString Input, Output, Mismatch;
  };
  // Tokens are counted from 1 and blanks are not counted. In "select a, b from t" the comma is
  // token 3, and "select a from t" has 4 tokens.
  const TCase LCases[] = {
      {QStringLiteral("select a from t"), QStringLiteral("select a from t x"), QStringLiteral("4 tokens became 5")},
      {QStringLiteral("select a, b from t"), QStringLiteral("select a from t"),
       QStringLiteral("token 3: ttComma \",\" became ttOtherNode \"from\"")},
      {LHeader + QStringLiteral("select a"), QStringLiteral("select a"), QString()},
      {QStringLiteral("select a"), LHeader + QStringLiteral("select a"), QString()},
      {QStringLiteral("select a"), LHeader + QStringLiteral("select b"),
       QStringLiteral("token 2: ttOtherNode \"a\" became ttOtherNode \"b\"")},
      {QString(), QString(), QString()},
      {QStringLiteral("  "), QStringLiteral("x"), QStringLiteral("0 tokens became 1")},
  };
  for (const TCase& LCase : LCases)
  {
    QString LMismatch;
    // The result must be true exactly when no mismatch is expected, and the mismatch text must
    // stay empty on a match.
    EXPECT_EQ(SQLTokensEquivalent(LCase.Input, LCase.Output, TDatabase::dbPostgreSQL, LMismatch),
              LCase.Mismatch.isEmpty())
        << LCase.Input.toStdString();
    EXPECT_EQ(LMismatch, LCase.Mismatch) << LCase.Input.toStdString();
  }
}

// The output is written with CR LF; read again, a comment behind a ")" at the
// start of a line, or on the line after a set operator, must come out where
// it stood. Every dialect, and the same script with CR LF breaks.
TEST(FormatSQL, CommentsStayPutWhenTheOutputIsFormattedAgain)
{
  const QString LInput =
      QString::fromUtf8(ReadFixture(QStringLiteral("sql/format/comments-after-union-and-parens.sql")));
  QString LCrLf = LInput;
  LCrLf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  // Every dialect is reached by casting 0 up to DatabaseCount - 1, which relies on the TDatabase
  // values being consecutive from 0.
  for (int LIndex = 0; LIndex < DatabaseCount; ++LIndex)
  {
    const TDatabase LDatabase = static_cast<TDatabase>(LIndex);
    SCOPED_TRACE(DatabaseName(LDatabase).toStdString());
    QString LError;
    const QString LOutput = FormatWithDefaults(LInput, LDatabase, LError);
    if (!LError.isEmpty())
    {
      // A refusal changes nothing.
      EXPECT_NE(LDatabase, TDatabase::dbPostgreSQL) << LError.toStdString();
      EXPECT_EQ(LOutput, LInput);
      continue;
    }
    EXPECT_EQ(FormatWithDefaults(LOutput, LDatabase, LError).toStdString(), LOutput.toStdString());
    // The same script with CR LF breaks must give the same output as with LF breaks.
    EXPECT_EQ(FormatWithDefaults(LCrLf, LDatabase, LError).toStdString(), LOutput.toStdString());
    EXPECT_TRUE(LError.isEmpty()) << LError.toStdString();
  }
}

// Comments keep their text, and a client's backslash command keeps its line;
// only the blanks and breaks around them are the formatter's.
TEST(FormatSQL, CommentsAndClientCommandsKeepTheirText)
{
  struct TCase
  {
    TDatabase Database;
    const char* Input;
    const char* Line; // a line of the output
  };
  const TCase LCases[] = {
      {TDatabase::dbPostgreSQL,
       "\\echo Use \"CREATE EXTENSION bloom\" to load this file. \\quit\nCREATE TABLE t (a int);",
       "\\echo Use \"CREATE EXTENSION bloom\" to load this file. \\quit"},
      {TDatabase::dbPostgreSQL, "select 1; \\set x 'a b'\nselect 2;", "\\set x 'a b'"},
      {TDatabase::dbPostgreSQL, "begin\n  \\i other.sql\nend;", "\\i other.sql"},
      {TDatabase::dbPostgreSQL, "select (1 +\n\\connect db\n2)", nullptr},
      {TDatabase::dbStandard, "select a /* x */ from t", "SELECT a /* x */"},
      {TDatabase::dbStandard, "select a --x\nfrom t", "SELECT a --x"},
      {TDatabase::dbTransact, "select a /*\n   two  \n*/ from t", "   two  "},
      {TDatabase::dbMySQL, "select a # note  \nfrom t", "SELECT a # note"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Input);
    const QString LInput = QString::fromUtf8(LCase.Input);
    QString LError;
    const QString LOutput = FormatWithDefaults(LInput, LCase.Database, LError);
    // A case without a line is only checked to be either formatted without error or returned
    // unchanged.
    if (!LCase.Line)
    {
      // A command inside parentheses would be indented: it is refused, not moved.
      EXPECT_TRUE(LError.isEmpty() || LOutput == LInput);
      continue;
    }
    ASSERT_TRUE(LError.isEmpty()) << LError.toStdString();
    // The wanted line must stand in the output as a whole line, not only as part of one.
    EXPECT_TRUE(Lf(LOutput).split(QLatin1Char('\n')).contains(QString::fromUtf8(LCase.Line))) << LOutput.toStdString();
    EXPECT_EQ(FormatWithDefaults(LOutput, LCase.Database, LError).toStdString(), LOutput.toStdString());
  }
}

// The variables of a client's script are read by the client before the
// server sees the text: their names are case-sensitive and their quotes
// matter, so they stand as written.
TEST(FormatSQL, ClientVariablesStandAsWritten)
{
  struct TCase
  {
    TDatabase Database;
    const char* Input;
    const char* Line; // a line of the output
  };
  const TCase LCases[] = {
      {TDatabase::dbPostgreSQL, "\\set v 5\nSELECT :v, :'v', :\"v\";", "SELECT :v, :'v', :\"v\";"},
      {TDatabase::dbPostgreSQL, "select * from t where title = :'MyName' and id = :Id::int",
       " WHERE title = :'MyName'"},
      {TDatabase::dbPostgreSQL, "select * from t where title = :'MyName' and id = :Id::int", "   AND id = :Id::INT"},
      {TDatabase::dbPostgreSQL, "\\if :{?Debug}\nselect 1;\n\\endif", "\\if :{?Debug}"},
      // Elsewhere a parameter takes the parameter case of the options.
      {TDatabase::dbOracle, "select * from t where id = :Id", " WHERE id = :ID"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Input);
    const QString LInput = QString::fromUtf8(LCase.Input);
    QString LError;
    const QString LOutput = FormatWithDefaults(LInput, LCase.Database, LError);
    ASSERT_TRUE(LError.isEmpty()) << LError.toStdString();
    const QStringList LLines = Lf(LOutput).split(QLatin1Char('\n'));
    // A list of three stays on one line when the options keep short lists.
    if (!LLines.contains(QString::fromUtf8(LCase.Line)))
    {
      // simplified() turns every run of whitespace into one blank, so a difference in breaks or
      // indents doesn't matter here.
      EXPECT_TRUE(Lf(LOutput).simplified().contains(QString::fromUtf8(LCase.Line).simplified()))
          << LOutput.toStdString();
    }
    EXPECT_EQ(FormatWithDefaults(LOutput, LCase.Database, LError).toStdString(), LOutput.toStdString());
  }
}

// Layouts that once read differently when formatted again. Each output must
// format to itself, and the line given must stand in it.
TEST(FormatSQL, FormatsItsOwnOutputToItself)
{
  struct TCase
  {
    TDatabase Database;
    const char* Input;
    const char* Line; // a line of the output, with LF breaks
  };
  const TCase LCases[] = {
      // A colon at the end of a line is no parameter marker of the next word.
      {TDatabase::dbFirebird, "SELECT a FROM t; /: no /* nesting */\n", "  / :"},
      {TDatabase::dbTransact, "SELECT :\nname FROM t", nullptr},
      // A comment that began its own line, with text behind it on that line.
      {TDatabase::dbFirebird, "SELECT a FROM t WHERE c !> d0\n/* outer /* inner */ still */ GO\n", " WHERE c !> d0"},
      {TDatabase::dbPostgreSQL, "SELECT a FROM t WHERE c > d\n/* outer /* inner */ still */ x\n",
       "  /* outer /* inner */ still */ x"},
      // A GO that is no batch separator stays behind the text before it.
      {TDatabase::dbTransact, "SELECT 1; GO\n", "SELECT 1; GO"},
      {TDatabase::dbPostgreSQL, "SELECT a FROM t WHERE d;/* c */ GO\n", nullptr},
      // The terminator after SET TERM is not joined to what follows it.
      {TDatabase::dbFirebird, "SET TERM ^ {\nCREATE PROCEDURE p AS BEGIN SUSPEND; END^\nSET TERM ; ^", "SET TERM ^ {"},
      // A parenthesis left open gets no ")", wherever the fault was met.
      {TDatabase::dbFirebird, "SELECT(1\nGO\nSELECT 2", "SELECT (1 GO SELECT 2"},
      {TDatabase::dbStandard, "select (1;\nselect 2", "SELECT (1;"},
      // A line comment right after a "(" whose content starts on a new line.
      {TDatabase::dbFirebird, "CREATE VIEW v AS SELECT a FROM t WHERE a IN ('t') (-- c\nUNION\nSELECT b\n", ") (-- c"},
      {TDatabase::dbStandard, "create table t ( -- c\n  a int\n);", "CREATE TABLE t (-- c"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Input);
    QString LError;
    const QString LOutput = FormatWithDefaults(QString::fromUtf8(LCase.Input), LCase.Database, LError);
    ASSERT_TRUE(LError.isEmpty()) << LError.toStdString();
    if (LCase.Line)
    {
      EXPECT_TRUE(Lf(LOutput).split(QLatin1Char('\n')).contains(QString::fromUtf8(LCase.Line)))
          << LOutput.toStdString();
    }
    EXPECT_EQ(FormatWithDefaults(LOutput, LCase.Database, LError).toStdString(), LOutput.toStdString());
    EXPECT_TRUE(LError.isEmpty()) << LError.toStdString();
  }
}

// The scripts that the database server ships, its extensions and its own
// catalog scripts: each one formats (or is refused with a reason), keeps its
// tokens, and formats to itself.
TEST(FormatSQL, ServerScripts)
{
  // The directory of scripts installed with the server; the test is skipped when it holds none.
  const QString LRoot = QStringLiteral("/usr/share/postgresql/15");
  QStringList LFiles;
  for (QDirIterator LIt(LRoot, {QStringLiteral("*.sql")}, QDir::Files, QDirIterator::Subdirectories); LIt.hasNext();)
    LFiles << LIt.next().mid(LRoot.size() + 1);
  LFiles.sort();
  if (LFiles.isEmpty())
    GTEST_SKIP() << "no server scripts installed";
  int LFormatted = 0, LRefused = 0, LFailed = 0;
  for (const QString& LName : LFiles)
  {
    QFile LFile(LRoot + QLatin1Char('/') + LName);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    const QString LInput = QString::fromUtf8(LFile.readAll());
    QString LError, LMismatch;
    const QString LOutput = FormatWithDefaults(LInput, TDatabase::dbPostgreSQL, LError);
    if (!LError.isEmpty())
    {
      ++LRefused;
      // A refusal that still changed the text counts both as refused and as failed.
      if (LOutput != LInput)
        ++LFailed;
      continue;
    }
    // The client's backslash commands stand in the output line for line.
    const QStringList LOutputLines = LOutput.split(QStringLiteral("\r\n"));
    for (const QString& LLine : LInput.split(QLatin1Char('\n')))
      if (LLine.startsWith(QLatin1Char('\\')) && !LOutputLines.contains(LLine))
      {
        ++LFailed;
        ADD_FAILURE() << LName.toStdString() << ": lost " << LLine.toStdString();
      }
    // The token check and a second formatting are both needed: the first shows that no meaning
    // changed, the second that the layout is stable.
    const bool LSame = SQLTokensEquivalent(LInput, LOutput, TDatabase::dbPostgreSQL, LMismatch);
    const QString LAgain = FormatWithDefaults(LOutput, TDatabase::dbPostgreSQL, LError);
    if (!LSame || LAgain != LOutput)
    {
      ++LFailed;
      // The message shows the token mismatch, or says the output was not idempotent when the
      // tokens matched.
      ADD_FAILURE() << LName.toStdString() << ": " << (LSame ? "not idempotent" : LMismatch.toStdString());
    }
    else
      ++LFormatted;
  }
  std::printf("server scripts: %d formatted, %d refused, %d failed\n", LFormatted, LRefused, LFailed);
  EXPECT_EQ(LFailed, 0);
  // A file that fails the token or idempotence check is in neither count, so any such file makes
  // the sum fall short of the file count.
  EXPECT_EQ(LFormatted + LRefused, static_cast<int>(LFiles.size()));
}

} // namespace
