/*
 * Runs the tokenizer and parser end to end and checks the trees they build. Golden fixtures pin
 * the exact tree text per dialect, and EveryTokenOnce checks that the tree keeps each input token
 * once and in order. Focused cases cover error marking, comments inside multi-word phrases,
 * option-dependent clause breaks, statement boundaries, the nesting limit and brace comments. A
 * corpus test feeds PostgreSQL extension scripts found on the system and per-dialect fixtures
 * through the same token check, and a last test runs the probe tool that prints a tree.
 */
#include "RaRuraru.SQL.Formatter.Parser.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"
#include "TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

namespace
{

using enum TNodeType;

// The kinds that TreeItems brackets with "(" and ")".
bool IsParensNode(TNodeType AType)
{
  return AType == ntDDLDetailParens || AType == ntDDLParens || AType == ntExpressionParens ||
         AType == ntFunctionParens || AType == ntInParens || AType == ntSelectionTargetParens;
}

// Trims only from the end, dropping any character at or below a space, such as tab, newline or
// blank.
QString Trimmed(const QString& AValue)
{
  qsizetype LLength = AValue.size();
  while (LLength > 0 && AValue.at(LLength - 1).unicode() <= ' ')
    --LLength;
  return AValue.left(LLength);
}

// What the tree holds, in document order, as the formatter will see it: the
// text of every leaf, and "(" and ")" around each parenthesis container.
QStringList TreeItems(const TNode& ARoot)
{
  QStringList LItems;
  // A stack of (node, leaving) pairs: a parenthesis node pushes a leaving marker before its
  // children, and children are pushed in reverse so they pop in document order; the marker pops
  // after all of them and emits ")".
  std::vector<std::pair<const TNode*, bool>> LPending{{&ARoot, false}};
  while (!LPending.empty())
  {
    const auto [LNode, LLeaving] = LPending.back();
    LPending.pop_back();
    const bool LParens = IsParensNode(LNode->NodeType());
    if (LLeaving)
    {
      LItems << QStringLiteral(")");
      continue;
    }
    if (LParens)
    {
      LItems << QStringLiteral("(");
      LPending.emplace_back(LNode, true);
    }
    else if (LNode->ChildCount() == 0 && (!LNode->TextValue().isEmpty() || LNode->NodeType() == ntDoubleLineBreak ||
                                          IsCommentNodeType(LNode->NodeType())))
      LItems << LNode->TextValue();
    for (int32_t LIndex = LNode->ChildCount() - 1; LIndex >= 0; --LIndex)
      LPending.emplace_back(LNode->Child(LIndex), false);
  }
  return LItems;
}

// Every token stands in the tree once, in input order. A leaf may hold two
// tokens (a label, a host variable, "::"); a comment loses its trailing
// blanks; an unclosed parenthesis at the end leaves its ")" to the writer and
// marks the tree.
::testing::AssertionResult EveryTokenOnce(const TSQLTokenList& ATokens, const TParseTree& ATree)
{
  const QStringList LItems = TreeItems(ATree);
  qsizetype LItem = 0;
  // Tokens and items advance together; the inner check may consume one extra token.
  for (int32_t LIndex = 0; LIndex < ATokens.Count(); ++LIndex, ++LItem)
  {
    const TSQLToken& LToken = *ATokens[LIndex];
    if (LItem >= LItems.size())
      return ::testing::AssertionFailure()
             << "token " << LIndex << " '" << LToken.Value().toStdString() << "' is missing from the tree";
    const QString& LText = LItems[LItem];
    const bool LComment = LToken.TokenType() == TSQLTokenType::ttSingleLineComment ||
                          LToken.TokenType() == TSQLTokenType::ttMultiLineComment;
    if (LText == LToken.Value() || (LComment && LText == Trimmed(LToken.Value())))
      continue;
    // One item may equal this token's value joined to the next token's; on a match both tokens are
    // consumed.
    if (LIndex + 1 < ATokens.Count() && LText == LToken.Value() + ATokens[LIndex + 1]->Value())
    {
      ++LIndex;
      continue;
    }
    return ::testing::AssertionFailure() << "token " << LIndex << " '" << LToken.Value().toStdString()
                                         << "' meets tree item " << LItem << " '" << LText.toStdString() << "'";
  }
  // Leftover items are allowed only if each is ")" and the tree is marked, as with "SELECT (1",
  // whose container emits a ")" with no token.
  for (; LItem < LItems.size(); ++LItem)
    if (LItems[LItem] != QStringLiteral(")") || !ATree.ErrorFound())
      return ::testing::AssertionFailure()
             << "tree item " << LItem << " '" << LItems[LItem].toStdString() << "' has no token";
  return ::testing::AssertionSuccess();
}

struct TParsed
{
  std::unique_ptr<TSQLTokenizer> Tokenizer;
  const TSQLTokenList* Tokens = nullptr;
  std::unique_ptr<TParseTree> Tree;
};

TParsed Parse(const QString& ASQL, TDatabase ADatabase = TDatabase::dbTransact,
              const TSQLFormatterOptions& AOptions = TSQLFormatterOptions())
{
  TParsed LResult;
  LResult.Tokenizer = std::make_unique<TSQLTokenizer>(ADatabase);
  LResult.Tokens = LResult.Tokenizer->Execute(ASQL);
  TSQLTokenParser LParser(ADatabase);
  LResult.Tree = LParser.Execute(*LResult.Tokens, AOptions);
  return LResult;
}

// The first descendant of a kind, breadth first.
const TNode* Find(const TNode* ARoot, TNodeType AType)
{
  std::vector<const TNode*> LPending{ARoot};
  // Indexing rather than iterators keeps the walk valid as push_back reallocates, and appending
  // children to the back gives breadth-first order.
  for (size_t LIndex = 0; LIndex < LPending.size(); ++LIndex)
  {
    if (LPending[LIndex]->NodeType() == AType)
      return LPending[LIndex];
    for (int32_t LChild = 0; LChild < LPending[LIndex]->ChildCount(); ++LChild)
      LPending.push_back(LPending[LIndex]->Child(LChild));
  }
  return nullptr;
}

TDatabase DialectOfFixture(const QString& ABaseName)
{
  TDatabase LDatabase = TDatabase::dbTransact;
  // A base name such as "postgresql.x" takes the dialect before the first dot; a name without a
  // dot, such as "begin-tran", stays Transact.
  const QString LPrefix = ABaseName.section(QLatin1Char('.'), 0, 0);
  if (ABaseName.contains(QLatin1Char('.')))
    DatabaseFromName(LPrefix, LDatabase);
  return LDatabase;
}

TEST(SQLParserTest, GoldenTrees)
{
  const QDir LDir(FixturePath("sql/trees"));
  const QStringList LFiles = LDir.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name);
  // Fails early when the fixture directory is missing or nearly empty.
  ASSERT_GT(LFiles.size(), 40);
  for (const QString& LFile : LFiles)
  {
    SCOPED_TRACE(LFile.toStdString());
    const QString LBaseName = QFileInfo(LFile).completeBaseName();
    const TParsed LParsed =
        Parse(QString::fromUtf8(ReadFixture(QStringLiteral("sql/trees/") + LFile)), DialectOfFixture(LBaseName));
    // Compared as std::string so a mismatch prints both texts.
    EXPECT_EQ(SQLParseTreeText(*LParsed.Tree).toStdString(),
              QString::fromUtf8(ReadFixture(QStringLiteral("sql/trees/") + LBaseName + QStringLiteral(".tree")))
                  .toStdString());
    EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
  }
}

TEST(SQLParserTest, ErrorMarks)
{
  struct TCase
  {
    const char* SQL;
    bool Error;
  };
  // Both marked and clean scripts must also keep every token, so error paths lose no text.
  const TCase LCases[] = {
      {"", false},
      {"SELECT 1)", true},                // unmatched ")"
      {"SELECT (1", true},                // open at the end
      {"SELECT : x", true},               // lone colon
      {"SELECT 'abc", true},              // unfinished string
      {"SELECT a FROM t USING x", true},  // USING outside MERGE
      {"SELECT 1 WHEN 2", true},          // WHEN outside CASE or MERGE
      {"SELECT 1 END", true},             // END without its block
      {"SELECT 1 END TRY", true},         // END TRY without its block
      {"ELSE PRINT 1", true},             // ELSE without IF
      {"BEGIN\nSELECT 1\nGO\nEND", true}, // GO inside a block
      {"SELECT 1\nGO\nSELECT 2", false},  // GO between batches
      {"BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH", false},
      {"IF a = 1 PRINT 1 ELSE IF b = 2 PRINT 2 ELSE PRINT 3", false},
      {"SELECT CASE WHEN a = 1 THEN 1 ELSE 2 END FROM t", false},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.SQL);
    const TParsed LParsed = Parse(QString::fromUtf8(LCase.SQL));
    // ErrorFound and the root's errorFound attribute agree: "1" when marked, empty otherwise.
    EXPECT_EQ(LParsed.Tree->ErrorFound(), LCase.Error);
    EXPECT_EQ(LParsed.Tree->GetAttributeValue(QStringLiteral("errorFound")), LCase.Error ? "1" : "");
    EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
  }
}

TEST(SQLParserTest, CommentsBetweenPhraseWordsStayComments)
{
  const char* LCases[] = {
      "ALTER /* DROP TABLE x */ TABLE t ADD c int",
      "CREATE OR /* DROP TABLE x */ ALTER VIEW v AS SELECT 1",
      "CREATE OR ALTER -- DROP TABLE x\nPROCEDURE p AS SELECT 1",
      "DELETE /* DROP TABLE x */ FROM t",
      "EXECUTE /* DROP TABLE x */ BLOCK /* y */ AS BEGIN END",
      "FOR /* DROP TABLE x */ SELECT a FROM t INTO :a DO BEGIN END",
      "DO /* DROP TABLE x */ BEGIN END",
  };
  for (const char* LSQL : LCases)
  {
    SCOPED_TRACE(LSQL);
    const TParsed LParsed = Parse(QString::fromUtf8(LSQL), TDatabase::dbFirebird);
    const QString LTree = SQLParseTreeText(*LParsed.Tree);
    // The DROP inside each comment must never show up as a keyword node.
    EXPECT_FALSE(LTree.contains(QStringLiteral("Keyword  DROP"))) << LTree.toStdString();
    // A block comment keeps its blank before "*/"; a line comment loses its break.
    EXPECT_TRUE(LTree.contains(QStringLiteral("Comment  DROP TABLE x \n")) ||
                LTree.contains(QStringLiteral("Comment  DROP TABLE x\n")))
        << LTree.toStdString();
    EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
  }
}

TEST(SQLParserTest, ValuesStartsAClauseOnlyWhenInsertsExpand)
{
  for (const bool LExpand : {true, false})
  {
    TSQLFormatterOptions LOptions;
    // With the option on, VALUES opens a second clause; with it off, the whole INSERT stays in one
    // clause.
    LOptions.SetExpandInsertStatements(LExpand);
    const TParsed LParsed = Parse(QStringLiteral("INSERT INTO t (a) VALUES (1)"), TDatabase::dbTransact, LOptions);
    const TNode* LStatement = LParsed.Tree->FirstChild();
    EXPECT_EQ(LStatement->ChildrenByName(ntSQLClause).size(), LExpand ? 2u : 1u);
    EXPECT_FALSE(LParsed.Tree->ErrorFound());
  }
}

TEST(SQLParserTest, SelectStartsAStatementUnlessItContinuesOne)
{
  struct TCase
  {
    const char* SQL;
    size_t Statements;
  };
  // SELECT starts a statement after a finished SELECT or a semicolon, but continues after INSERT,
  // UNION, a view's AS or a WITH list.
  const TCase LCases[] = {
      {"SELECT 1 SELECT 2", 2},       {"SELECT 1; SELECT 2", 2},        {"INSERT INTO t SELECT a FROM u", 1},
      {"SELECT 1 UNION SELECT 2", 1}, {"CREATE VIEW v AS SELECT 1", 1}, {"WITH c AS (SELECT 1) SELECT * FROM c", 1},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.SQL);
    const TParsed LParsed = Parse(QString::fromUtf8(LCase.SQL));
    EXPECT_EQ(LParsed.Tree->ChildrenByName(ntSQLStatement).size(), LCase.Statements);
  }
  // After the condition of an IF, the SELECT is the IF's statement.
  const TParsed LParsed = Parse(QStringLiteral("IF @a = 1 SELECT 1"));
  const TNode* LBody = Find(LParsed.Tree.get(), ntContainerSingleStatementBody);
  ASSERT_NE(LBody, nullptr);
  EXPECT_NE(Find(LBody, ntSelectKeyword), nullptr);
  // The condition itself holds no SELECT keyword.
  EXPECT_EQ(Find(Find(LParsed.Tree.get(), ntBooleanExpression), ntSelectKeyword), nullptr);
}

TEST(SQLParserTest, CaseLeavesTheCursorInItsClause)
{
  TSQLTokenizer LTokenizer(TDatabase::dbTransact);
  const TSQLTokenList* LTokens = LTokenizer.Execute(QStringLiteral("SELECT CASE WHEN a THEN 1 ELSE 2 END"));
  TSQLTokenParser LParser(TDatabase::dbTransact);
  const auto LTree = LParser.Execute(*LTokens, TSQLFormatterOptions());
  // After END closes the CASE, the cursor is back in the SELECT's clause, whose first real child
  // is the SELECT keyword.
  EXPECT_EQ(LTree->CurrentContainer()->NodeType(), ntSQLClause);
  EXPECT_EQ(TParseTree::GetFirstNonWhitespaceNonCommentChildElement(LTree->CurrentContainer())->NodeType(),
            ntSelectKeyword);
}

// Nesting up to the limit parses without a stack of its own; one level more
// is refused as soon as it is reached, however much text follows.
TEST(SQLParserTest, DeepNestingNeedsNoStackAndStopsAtTheLimit)
{
  // 1400 levels of parentheses parse cleanly and yield one ExpressionParens per level.
  constexpr int LDepth = 1400;
  const QString LOpen(LDepth, QLatin1Char('('));
  const QString LClose(LDepth, QLatin1Char(')'));
  {
    const TParsed LParsed = Parse(QStringLiteral("SELECT ") + LOpen + QStringLiteral("1") + LClose);
    EXPECT_FALSE(LParsed.Tree->ErrorFound());
    EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
    EXPECT_EQ(SQLParseTreeText(*LParsed.Tree).count(QStringLiteral("ExpressionParens")), LDepth);
  }
  {
    // Without the closers, the tree is marked, and the ")" items left without tokens are accepted
    // because of that mark.
    const TParsed LParsed = Parse(QStringLiteral("SELECT ") + LOpen + QStringLiteral("1"));
    EXPECT_TRUE(LParsed.Tree->ErrorFound());
    EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
  }
  // Three refused inputs: bare parentheses far past the limit, exactly MaxSQLNestingDepth opening
  // parentheses after SELECT, and 32000 nested BEGIN blocks.
  const QString LTooDeep[] = {
      QString(102400, QLatin1Char('(')) + QString(102400, QLatin1Char(')')),
      QStringLiteral("SELECT ") + QString(MaxSQLNestingDepth, QLatin1Char('(')) + QStringLiteral("1"),
      QStringLiteral("BEGIN ").repeated(32000) + QStringLiteral("END; ").repeated(32000),
  };
  for (const QString& LSQL : LTooDeep)
  {
    TSQLTokenizer LTokenizer(TDatabase::dbMySQL);
    TSQLTokenParser LParser(TDatabase::dbMySQL);
    try
    {
      LParser.Execute(*LTokenizer.Execute(LSQL), TSQLFormatterOptions());
      // Only the first 20 characters are printed, to keep the failure short.
      ADD_FAILURE() << LSQL.left(20).toStdString();
    }
    catch (const ESQLFormatterError& E)
    {
      EXPECT_EQ(E.Message(), QStringLiteral("The SQL is nested too deeply to format."));
    }
  }
}

TEST(SQLParserTest, UnknownTokenKindRaises)
{
  // A ttNone token matches no parse rule, so the parser raises.
  TSQLToken LToken(TSQLTokenType::ttNone, QStringLiteral("x"));
  TSQLTokenList LTokens;
  LTokens.Add(&LToken);
  TSQLTokenParser LParser(TDatabase::dbStandard);
  try
  {
    LParser.Execute(LTokens, TSQLFormatterOptions());
    FAIL() << "no exception";
  }
  catch (const ESQLFormatterError& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("Unrecognized element encountered!"));
  }
}

TEST(SQLParserTest, BraceCommentIsMarked)
{
  const TParsed LParsed = Parse(QStringLiteral("SELECT { a */ b } 1 /* c */"), TDatabase::dbInformix);
  const TNode* LComment = Find(LParsed.Tree.get(), ntMultiLineComment);
  ASSERT_NE(LComment, nullptr);
  EXPECT_EQ(LComment->GetAttributeValue(QStringLiteral("braceComment")), QStringLiteral("1"));
  EXPECT_EQ(LComment->TextValue(), QStringLiteral(" a */ b "));
  EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
}

// Real scripts of many shapes: the parser never raises and keeps every token.
TEST(SQLParserTest, CorporaKeepEveryToken)
{
  std::vector<std::pair<QString, TDatabase>> LFiles;
  // A fixed system path; the ASSERT fails with a hint when 100 or fewer scripts are found there.
  const QDir LPostgres(QStringLiteral("/usr/share/postgresql/15/extension"));
  for (const QString& LName : LPostgres.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
    LFiles.emplace_back(LPostgres.filePath(LName), TDatabase::dbPostgreSQL);
  ASSERT_GT(LFiles.size(), 100u) << "postgresql-15 is not installed";
  const QDir LDialects(FixturePath("sql"));
  for (const QString& LName : LDialects.entryList({QStringLiteral("*.sql")}, QDir::Files, QDir::Name))
  {
    TDatabase LDatabase;
    // The base name of each .sql file directly under sql/ must be a name that DatabaseFromName
    // accepts.
    ASSERT_TRUE(DatabaseFromName(QFileInfo(LName).completeBaseName(), LDatabase)) << LName.toStdString();
    LFiles.emplace_back(LDialects.filePath(LName), LDatabase);
  }
  for (const auto& [LPath, LDatabase] : LFiles)
  {
    SCOPED_TRACE(LPath.toStdString());
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
    const TParsed LParsed = Parse(QString::fromUtf8(LFile.readAll()), LDatabase);
    EXPECT_TRUE(EveryTokenOnce(*LParsed.Tokens, *LParsed.Tree));
  }
}

} // namespace

namespace
{

// Runs the probe with the sql-tree command, a dialect and a fixture path, and its output must
// equal that fixture's golden tree; a file that does not exist must give a non-zero exit code,
// each run waiting at most 30 seconds.
TEST(SQLTreeProbeTest, PrintsOneNodePerLineIndentedByDepth)
{
  QProcess LProbe;
  LProbe.start(ProbePath(), {QStringLiteral("sql-tree"), QStringLiteral("Transact"),
                             FixturePath(QStringLiteral("sql/trees/begin-tran.sql"))});
  ASSERT_TRUE(LProbe.waitForFinished(30000));
  EXPECT_EQ(LProbe.exitCode(), 0);
  EXPECT_EQ(QString::fromUtf8(LProbe.readAllStandardOutput()),
            QString::fromUtf8(ReadFixture(QStringLiteral("sql/trees/begin-tran.tree"))));

  QProcess LBad;
  LBad.start(ProbePath(),
             {QStringLiteral("sql-tree"), QStringLiteral("Transact"), QStringLiteral("/nonexistent/x.sql")});
  ASSERT_TRUE(LBad.waitForFinished(30000));
  EXPECT_NE(LBad.exitCode(), 0);
}

} // namespace
