/*
 * Tests the parse tree the parser builds: parent and sibling links, the current-container cursor
 * and its guards, error attributes, and the rules for opening new clauses and statements around
 * comments and single-statement bodies. Each fixture tree starts as a root holding one statement
 * with one empty clause, with the cursor in that clause. Words appends tokenizer output as leaves
 * at the cursor. After each fixture test, TearDown walks the whole tree to check every link and
 * that the cursor still belongs to the tree. Dump renders a subtree in a compact bracketed form
 * for comparison.
 */
#include "RaRuraru.SQL.Formatter.ParseTree.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <gtest/gtest.h>

namespace
{

using enum TNodeType;

// "Root(Statement(Clause(OtherNode a,Whitespace  )))": kinds without "nt", a
// leaf with its text.
std::string Dump(const TNode* ANode)
{
  // A leaf's text follows one space, which is why a single-space whitespace leaf prints as
  // "Whitespace" plus two spaces.
  std::string LResult = NodeTypeName(ANode->NodeType()).mid(2).toStdString();
  if (!ANode->TextValue().isEmpty())
    LResult += " " + ANode->TextValue().toStdString();
  if (ANode->ChildCount() > 0)
  {
    LResult += "(";
    for (int32_t I = 0; I < ANode->ChildCount(); ++I)
      LResult += (I ? "," : "") + Dump(ANode->Child(I));
    LResult += ")";
  }
  return LResult;
}

// Every child names its parent, and the cursor stays inside the tree.
void ExpectSound(TParseTree& ATree)
{
  // An explicit stack visits every node without recursion, checking each child's Parent and
  // PreviousSibling against its position.
  std::vector<const TNode*> LPending{&ATree};
  while (!LPending.empty())
  {
    const TNode* LNode = LPending.back();
    LPending.pop_back();
    for (int32_t I = 0; I < LNode->ChildCount(); ++I)
    {
      ASSERT_EQ(LNode->Child(I)->Parent(), LNode);
      ASSERT_EQ(LNode->Child(I)->PreviousSibling(), I ? LNode->Child(I - 1) : nullptr);
      LPending.push_back(LNode->Child(I));
    }
  }
  // Walking up from the cursor must reach this tree, so a cursor left on a detached node fails.
  ASSERT_EQ(ATree.CurrentContainer()->RootContainer(), &ATree);
}

class SQLParseTreeTest : public ::testing::Test
{
protected:
  // Starting a statement in the constructor gives the Root, Statement, Clause shape with the
  // cursor in the clause.
  SQLParseTreeTest() : FTree(ntSQLRoot) { FTree.StartNewStatement(); }
  void TearDown() override { ExpectSound(FTree); }
  void Words(const char* AText)
  {
    // Leaves as the parser would append them for plain text.
    TSQLTokenizer LTokenizer;
    // Word tokens take the given kind, while numbers, strings and whitespace keep their own node
    // kinds, as the AppendNodesWithMapping test shows.
    FTree.AppendNodesWithMapping(*LTokenizer.Execute(QString::fromUtf8(AText)), ntOtherNode, FTree.CurrentContainer());
  }
  TParseTree FTree;
};

TEST_F(SQLParseTreeTest, StartsInTheFirstClause)
{
  EXPECT_EQ(Dump(&FTree), "SQLRoot(SQLStatement(SQLClause))");
  EXPECT_EQ(FTree.CurrentContainer()->NodeType(), ntSQLClause);
  EXPECT_TRUE(FTree.GetAttributeValue(QStringLiteral("errorFound")).isEmpty());
  EXPECT_FALSE(FTree.NewStatementDue());
}

TEST_F(SQLParseTreeTest, Siblings)
{
  Words("a b");
  TNode* LClause = FTree.CurrentContainer();
  EXPECT_EQ(LClause->FirstChild()->PreviousSibling(), nullptr);
  EXPECT_EQ(LClause->LastChild()->NextSibling(), nullptr);
  // "a b" gives three children, word, whitespace, word, so Child(1) is the whitespace.
  EXPECT_EQ(LClause->FirstChild()->NextSibling(), LClause->Child(1));
  EXPECT_EQ(FTree.NextSibling(), nullptr);
  EXPECT_EQ(FTree.PreviousSibling(), nullptr);
  // Two word leaves; adding whitespace to the kinds gives three; excluding whitespace leaves the
  // two words.
  EXPECT_EQ(LClause->ChildrenByName(ntOtherNode).size(), 2u);
  EXPECT_EQ(LClause->ChildrenByNames({ntWhitespace, ntOtherNode}).size(), 3u);
  EXPECT_EQ(LClause->ChildrenExcludingNames({ntWhitespace}).size(), 2u);
  // Inserting keeps the order that the sibling walks see.
  TNode* LInserted = FTree.SaveNewElementAsPriorSibling(ntComma, QStringLiteral(","), LClause->Child(1));
  EXPECT_EQ(LClause->Child(0)->NextSibling(), LInserted);
  EXPECT_EQ(LInserted->NextSibling()->NodeType(), ntWhitespace);
  // RemoveChild returns ownership and clears the removed node's Parent, and the neighbours link to
  // each other again.
  std::unique_ptr<TNode> LRemoved = LClause->RemoveChild(LInserted);
  EXPECT_EQ(LRemoved->Parent(), nullptr);
  EXPECT_EQ(LClause->Child(0)->NextSibling()->NodeType(), ntWhitespace);
}

TEST_F(SQLParseTreeTest, LinkingAndCursorGuards)
{
  TNode* LLinked = FTree.SaveNewElement(ntOtherNode, QStringLiteral("x"));
  auto LOrphan = std::make_unique<TNode>(ntOtherNode, QStringLiteral("y"));
  // Giving the orphan a parent pointer alone is enough for AddChild to refuse it.
  LOrphan->SetParent(LLinked);
  try
  {
    FTree.AddChild(std::move(LOrphan));
    ADD_FAILURE();
  }
  catch (const ESQLFormatterError& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("Child cannot already have a parent!"));
  }
  // A node outside the tree is refused like null, each with its own message.
  TNode LStranger(ntSQLClause, QString());
  const std::pair<TNode*, const char*> LBad[] = {
      {nullptr, "Current container not assigned."},
      {&LStranger, "Current container node can only be set to an element in the current document."}};
  for (const auto& [LNode, LMessage] : LBad)
  {
    try
    {
      FTree.SetCurrentContainer(LNode);
      ADD_FAILURE() << LMessage;
    }
    catch (const ESQLFormatterError& E)
    {
      EXPECT_EQ(E.Message(), QLatin1String(LMessage));
    }
  }
  try
  {
    // From the clause, one level up is the statement, so expecting the root there raises; two
    // levels up is the root, and the cursor moves to it.
    FTree.MoveToAncestorContainer(1, ntSQLRoot);
    ADD_FAILURE();
  }
  catch (const ESQLFormatterError& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("Ancestor node does not match expected name."));
  }
  FTree.MoveToAncestorContainer(2, ntSQLRoot);
  EXPECT_EQ(FTree.CurrentContainer(), &FTree);
}

TEST_F(SQLParseTreeTest, PathsAndErrors)
{
  // Ancestor 0 is the cursor itself, 1 the statement, 2 the root; 3 lies past the root and gives
  // false rather than an error, as 50 does.
  EXPECT_TRUE(FTree.PathNameMatches(0, ntSQLClause));
  EXPECT_TRUE(FTree.PathNameMatches(2, ntSQLRoot));
  EXPECT_FALSE(FTree.PathNameMatches(3, ntSQLRoot));
  EXPECT_FALSE(FTree.PathNameMatches(50, ntNone));
  // Marks the tree with errorFound "1" and the container that receives the node with hasError "1";
  // SetErrorFound(false) leaves the tree's attribute empty.
  FTree.SaveNewElementWithError(ntOtherOperator, QStringLiteral(":"));
  EXPECT_TRUE(FTree.ErrorFound());
  EXPECT_EQ(FTree.GetAttributeValue(QStringLiteral("errorFound")), QStringLiteral("1"));
  EXPECT_EQ(FTree.CurrentContainer()->GetAttributeValue(QStringLiteral("hasError")), QStringLiteral("1"));
  FTree.SetErrorFound(false);
  EXPECT_TRUE(FTree.GetAttributeValue(QStringLiteral("errorFound")).isEmpty());
}

TEST_F(SQLParseTreeTest, StartNewContainer)
{
  // The block goes into the clause with its opening word wrapped in ContainerOpen, then a body of
  // the third kind, and the cursor moves into that body.
  FTree.StartNewContainer(ntBeginEndBlock, QStringLiteral("BEGIN"), ntContainerMultiStatementBody);
  EXPECT_EQ(Dump(&FTree), "SQLRoot(SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword BEGIN),"
                          "ContainerMultiStatementBody))))");
  EXPECT_EQ(FTree.CurrentContainer()->NodeType(), ntContainerMultiStatementBody);
}

TEST_F(SQLParseTreeTest, OwnLineCommentMovesToTheNewClause)
{
  // The comment follows a line break, so it is lifted out of the old clause to sit in the
  // statement between the two clauses, and the cursor lands in the new clause.
  Words("SELECT a\n-- next\n");
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(Dump(&FTree), "SQLRoot(SQLStatement(SQLClause(OtherNode SELECT,Whitespace  ,OtherNode a,Whitespace \n),"
                          "SingleLineComment  next\n,SQLClause))");
  EXPECT_EQ(FTree.CurrentContainer(), FTree.Child(0)->LastChild());
}

TEST_F(SQLParseTreeTest, SameLineCommentStaysInTheClause)
{
  Words("SELECT a /* here */ ");
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(Dump(&FTree), "SQLRoot(SQLStatement(SQLClause(OtherNode SELECT,Whitespace  ,OtherNode a,Whitespace  ,"
                          "MultiLineComment  here ,Whitespace  ),SQLClause))");
}

TEST_F(SQLParseTreeTest, EmptyClauseIsReused)
{
  // A clause holding only a comment counts as empty, so no second clause opens.
  Words("-- only a comment\n");
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(Dump(&FTree), "SQLRoot(SQLStatement(SQLClause(SingleLineComment  only a comment\n)))");
}

TEST_F(SQLParseTreeTest, FirstClauseInsideParentheses)
{
  // Parentheses with no clause yet get one as their only child, and the cursor moves into it.
  FTree.SetCurrentContainer(FTree.SaveNewElement(ntExpressionParens, QString()));
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(FTree.CurrentContainer()->NodeType(), ntSQLClause);
  EXPECT_EQ(FTree.CurrentContainer()->Parent()->NodeType(), ntExpressionParens);
  EXPECT_EQ(FTree.CurrentContainer()->Parent()->ChildCount(), 1);
}

TEST_F(SQLParseTreeTest, BatchEnd)
{
  Words("SELECT 1");
  // A batch end is valid at statement level but not while the cursor is inside open parentheses.
  EXPECT_TRUE(FTree.FindValidBatchEnd());
  FTree.SetCurrentContainer(FTree.SaveNewElement(ntExpressionParens, QString()));
  FTree.ConsiderStartingNewClause();
  Words("1");
  EXPECT_FALSE(FTree.FindValidBatchEnd());
}

TEST_F(SQLParseTreeTest, NewStatementTakesTrailingComments)
{
  // The comment and the line break after it move into the new statement ahead of its clause, while
  // the line break before the comment stays in the old clause.
  Words("SELECT 1");
  FTree.SaveNewElement(ntWhitespace, QStringLiteral("\n"));
  FTree.SaveNewElement(ntMultiLineComment, QStringLiteral(" about the next "));
  FTree.SaveNewElement(ntWhitespace, QStringLiteral("\n"));
  FTree.ConsiderStartingNewStatement();
  EXPECT_EQ(Dump(&FTree), "SQLRoot(SQLStatement(SQLClause(OtherNode SELECT,Whitespace  ,NumberValue 1,Whitespace \n)),"
                          "SQLStatement(MultiLineComment  about the next ,Whitespace \n,SQLClause))");
  // A statement with only comments goes on.
  TParseTree LTree(ntSQLRoot);
  LTree.StartNewStatement();
  LTree.SaveNewElement(ntSingleLineComment, QStringLiteral(" c\n"));
  LTree.ConsiderStartingNewStatement();
  EXPECT_EQ(LTree.ChildCount(), 1);
}

TEST_F(SQLParseTreeTest, FinishedSingleStatementClosesIfAndElse)
{
  // IF x PRINT 1 ELSE PRINT 2, as the parser shapes it.
  TNode* LOuterClause = FTree.CurrentContainer();
  // The cursor is now in the IF's boolean expression, whose parent is the IF.
  FTree.StartNewContainer(ntIfStatement, QStringLiteral("IF"), ntBooleanExpression);
  Words("x");
  TNode* LIf = FTree.CurrentContainer()->Parent();
  // The condition has ended: the statement goes into a new body of the IF.
  FTree.ConsiderStartingNewStatement();
  EXPECT_EQ(FTree.CurrentContainer()->Parent()->Parent()->NodeType(), ntContainerSingleStatementBody);
  EXPECT_EQ(FTree.CurrentContainer()->Parent()->Parent()->Parent(), LIf);
  Words("PRINT 1");
  // The ELSE is built by hand under the IF, with its own body and statement.
  TNode* LElse = FTree.SaveNewElement(ntElseClause, QString(), LIf);
  TNode* LElseBody = FTree.SaveNewElement(ntContainerSingleStatementBody, QString(), LElse);
  FTree.StartNewStatement(LElseBody);
  Words("PRINT 2");
  // Climbs out of both single-statement bodies and the IF, back to the clause that held the IF.
  FTree.EscapeAnySingleOrPartialStatementContainers();
  EXPECT_EQ(FTree.CurrentContainer(), LOuterClause);
}

TEST_F(SQLParseTreeTest, LatestTokenTests)
{
  struct TCase
  {
    TNodeType Type;
    const char* Text;
    bool DetailValue;
    bool MiscName;
  };
  // Each tree ends with whitespace and a comment after the token, so both checks must look past
  // them; plain words such as "and" or "USING" count as neither.
  const TCase LCases[] = {
      {ntDataTypeKeyword, "varchar", true, false}, {ntOtherKeyword, "DEFAULT", true, false},
      {ntDataTypeKeyword, "INT", false, false},    {ntOtherNode, "myfunc", false, true},
      {ntFunctionKeyword, "COUNT", false, true},   {ntOtherNode, "and", false, false},
      {ntOtherNode, "USING", false, false},        {ntBracketQuotedName, "t", false, true},
      {ntNumberValue, "1", false, false},
  };
  for (const TCase& LCase : LCases)
  {
    TParseTree LTree(ntSQLRoot);
    LTree.StartNewStatement();
    LTree.SaveNewElement(LCase.Type, QLatin1String(LCase.Text));
    LTree.SaveNewElement(ntWhitespace, QStringLiteral(" "));
    LTree.SaveNewElement(ntMultiLineComment, QStringLiteral("c"));
    EXPECT_EQ(LTree.IsLatestTokenADDLDetailValue(), LCase.DetailValue) << LCase.Text;
    EXPECT_EQ(LTree.IsLatestTokenAMiscName(), LCase.MiscName) << LCase.Text;
  }
  // A compound keyword has no text of its own, so its simpleText attribute is what gets judged.
  TNode* LCompound = FTree.SaveNewElement(ntCompoundKeyword, QString());
  LCompound->SetAttribute(QStringLiteral("simpleText"), QStringLiteral("NUMERIC"));
  EXPECT_TRUE(FTree.IsLatestTokenADDLDetailValue());
  EXPECT_FALSE(FTree.IsLatestTokenAMiscName());
}

TEST_F(SQLParseTreeTest, AppendNodesWithMapping)
{
  TSQLTokenizer LTokenizer;
  FTree.AppendNodesWithMapping(*LTokenizer.Execute(QStringLiteral("a 1 'x'")), ntOtherKeyword,
                               FTree.CurrentContainer());
  EXPECT_EQ(Dump(FTree.CurrentContainer()),
            "SQLClause(OtherKeyword a,Whitespace  ,NumberValue 1,Whitespace  ,String 'x')");
  // ttSemicolon has no node kind, so appending it raises.
  EXPECT_THROW(FTree.AppendNodesWithMapping(*LTokenizer.Execute(QStringLiteral(";")), ntOtherNode, &FTree),
               ESQLFormatterError);
}

TEST(SQLNodeTest, AttributesAndDeepTrees)
{
  TNode LNode(ntCompoundKeyword, QString());
  EXPECT_TRUE(LNode.GetAttributeValue(QStringLiteral("simpleText")).isEmpty());
  LNode.SetAttribute(QStringLiteral("simpleText"), QStringLiteral("LEFT JOIN"));
  // Setting the same key twice replaces the value and leaves one attribute; removing an absent key
  // is not an error.
  LNode.SetAttribute(QStringLiteral("simpleText"), QStringLiteral("LEFT OUTER JOIN"));
  EXPECT_EQ(LNode.GetAttributeValue(QStringLiteral("simpleText")), QStringLiteral("LEFT OUTER JOIN"));
  EXPECT_EQ(LNode.Attributes().size(), 1u);
  LNode.RemoveAttribute(QStringLiteral("simpleText"));
  LNode.RemoveAttribute(QStringLiteral("absent"));
  EXPECT_TRUE(LNode.Attributes().empty());
  // A node with no parent is its own root container.
  EXPECT_EQ(LNode.RootContainer(), &LNode);

  // A million nested parentheses are freed without exhausting the stack.
  auto LRoot = std::make_unique<TNode>(ntSQLRoot, QString());
  TNode* LDeepest = LRoot.get();
  for (int I = 0; I < 1000000; ++I)
    LDeepest = LDeepest->AddChild(std::make_unique<TNode>(ntExpressionParens, QString()));
  EXPECT_EQ(LDeepest->RootContainer(), LRoot.get());
  LRoot.reset();
}

} // namespace
