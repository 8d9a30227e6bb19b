/*
 * Unit tests for the shared formatter types: slicing a token list into ranges, mapping token kinds
 * to node kinds, converting enum values to and from names, and the defaults of the object lists
 * and formatter options. The fixture fills a list with pointers to five tokens whose values are
 * the digits "0" to "4". A range can then be read back as a string of digits.
 */
#include "RaRuraru.SQL.Formatter.Types.h"

#include <gtest/gtest.h>

#include <deque>

namespace
{

class SQLTokenListTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    for (int I = 0; I < 5; ++I)
    {
      FTokens.emplace_back(TSQLTokenType::ttOtherNode, QString::number(I));
      FList.Add(&FTokens.back());
    }
  }
  // Joins the token values in list order, so the range of tokens 1 to 3 reads "123".
  static QString Values(const TSQLTokenList& AList)
  {
    QString LResult;
    for (const TSQLToken* LToken : AList)
      LResult += LToken->Value();
    return LResult;
  }
  // A deque keeps existing elements in place on emplace_back, so the pointers already stored in
  // FList stay valid; a vector could reallocate and leave them dangling.
  std::deque<TSQLToken> FTokens;
  TSQLTokenList FList;
};

TEST_F(SQLTokenListTest, Ranges)
{
  // GetRangeByIndex takes an inclusive start and end: (2,2) yields the single token "2", and an
  // end before the start, as in (3,2), gives an empty list rather than an error.
  EXPECT_EQ(FList.GetRangeByIndex(3, 2)->Count(), 0);
  EXPECT_EQ(Values(*FList.GetRangeByIndex(2, 2)), QStringLiteral("2"));
  // GetRange takes a start and a count: (1,3) covers tokens 1, 2 and 3, and a zero or negative
  // count gives an empty list even when the start is past the end.
  EXPECT_EQ(Values(*FList.GetRange(1, 3)), QStringLiteral("123"));
  EXPECT_EQ(FList.GetRange(4, 0)->Count(), 0);
  EXPECT_EQ(FList.GetRange(9, -1)->Count(), 0);
  // The range refers to the same tokens.
  EXPECT_EQ((*FList.GetRange(0, 1))[0], &FTokens.front());
  // Start 4 with count 2 would need index 5, past the last of the five tokens, so it throws, as a
  // negative start does.
  EXPECT_THROW(FList.GetRange(4, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(FList.GetRange(-1, 1), EArgumentOutOfRangeException);
  EXPECT_FALSE(FList.HasUnfinishedToken());
}

TEST(SQLFormatterTypesTest, TokenTypeToNodeType)
{
  using enum TSQLTokenType;
  EXPECT_EQ(TokenTypeToNodeType(ttNumber), TNodeType::ntNumberValue);
  EXPECT_EQ(TokenTypeToNodeType(ttNationalString), TNodeType::ntNationalString);
  EXPECT_EQ(TokenTypeToNodeType(ttPseudoName), TNodeType::ntPseudoName);
  // Each kind here has no node mapping and must raise with the fixed message; if the call returns
  // instead, ADD_FAILURE names the kind.
  for (TSQLTokenType LType : {ttNone, ttOpenParens, ttCloseParens, ttLineBreak, ttOtherNode, ttSemicolon, ttColon,
                              ttCircumflex, ttDoublePipe})
  {
    try
    {
      TokenTypeToNodeType(LType);
      ADD_FAILURE() << TokenTypeName(LType).toStdString();
    }
    catch (const ESQLFormatterError& E)
    {
      EXPECT_EQ(E.Message(), QStringLiteral("Mapping not found for provided Token Type"));
    }
  }
}

TEST(SQLFormatterTypesTest, NamesAndDefaults)
{
  EXPECT_EQ(TokenTypeName(TSQLTokenType::ttDoublePipe), QStringLiteral("ttDoublePipe"));
  EXPECT_EQ(NodeTypeName(TNodeType::ntWhitespace), QStringLiteral("ntWhitespace"));
  // Pins the numeric value of ntWhitespace, so reordering the enum fails here.
  EXPECT_EQ(static_cast<int>(TNodeType::ntWhitespace), 109);
  EXPECT_EQ(NodeTypeName(TNodeType::ntSQLRoot), QStringLiteral("ntSQLRoot"));
  TDatabase LDatabase = TDatabase::dbStandard;
  // Lookup accepts both a plain lower-case dialect name and the enum's own name; an unknown name
  // returns false.
  EXPECT_TRUE(DatabaseFromName(QStringLiteral("postgresql"), LDatabase));
  EXPECT_EQ(LDatabase, TDatabase::dbPostgreSQL);
  EXPECT_TRUE(DatabaseFromName(QStringLiteral("dbTransact"), LDatabase));
  EXPECT_EQ(LDatabase, TDatabase::dbTransact);
  EXPECT_FALSE(DatabaseFromName(QStringLiteral("DB2"), LDatabase));

  TDBObjectList LObjects;
  QStringList LNames;
  LObjects.TableList = &LNames;
  LObjects.ViewList = &LNames;
  // Initialize sets all eight list pointers to null, including TableList and ViewList that were
  // pointed at LNames just before.
  LObjects.Initialize();
  for (QStringList* LList : {LObjects.ColumnList, LObjects.DomainList, LObjects.FunctionList, LObjects.PackageList,
                             LObjects.ProcedureList, LObjects.SystemTableList, LObjects.TableList, LObjects.ViewList})
    EXPECT_EQ(LList, nullptr);

  // Defaults of a fresh options object; CaseLabel and CaseKeyword are read as plain fields, the
  // rest through accessors.
  const TSQLFormatterOptions LOptions;
  EXPECT_TRUE(LOptions.AlignKeywordsRightInStatements());
  EXPECT_FALSE(LOptions.BreakJoinOnSections());
  EXPECT_TRUE(LOptions.ExpandInLists());
  EXPECT_FALSE(LOptions.ExpandGroupByClause());
  EXPECT_EQ(LOptions.IndentString(), QStringLiteral("\t"));
  EXPECT_EQ(LOptions.MaxLineWidth(), 999);
  EXPECT_EQ(LOptions.NewClauseLineBreaks(), 1);
  EXPECT_EQ(LOptions.NewStatementLineBreaks(), 2);
  EXPECT_EQ(LOptions.SpacesPerTab(), 2);
  EXPECT_TRUE(LOptions.TrailingCommas());
  EXPECT_FALSE(LOptions.SpaceAfterExpandedComma());
  EXPECT_EQ(LOptions.CaseLabel, TCapitalization::caLowerCase);
  EXPECT_EQ(LOptions.CaseKeyword, TCapitalization::caUpperCase);
}

} // namespace
