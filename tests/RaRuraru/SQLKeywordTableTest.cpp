/*
 * Checks the built-in keyword dictionary against fixed figures: its size, how rows split by kind
 * and by dialect, which kind a word has in each dialect, the sorted listing for a dialect, and
 * that the row parser refuses damaged text. Each TSQLKeywordEntry carries a word, a kind and a set
 * of dialects, and TSQLKeywordList builds one dialect's lookup from the rows that contain it. The
 * figures are snapshots of the table, so any edit to the table means updating them here.
 */
#include "RaRuraru.SQL.Formatter.Keywords.h"

#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <map>

namespace
{

using enum TDatabase;
using enum TKeywordType;

// The raw set that the tests treat as every dialect: Shape counts the rows equal to it, and SELECT
// expects the other-keyword kind in it.
const TDatabases GAll = TDatabases::FromRaw(0x7FF);

// Expected figures for one dialect: dictionary size, row counts for the four kinds, and the rows
// whose dialect set is this dialect alone.
struct TDialectTotals
{
  TDatabase Database;
  int Keywords, Operators, Functions, DataTypes, Others, Alone;
};

// Sizes of each dialect's dictionary, by kind, and how many rows name the
// dialect alone.
TEST(SQLKeywordTableTest, TotalsByDialect)
{
  const TDialectTotals LTotals[] = {{dbFirebird, 349, 18, 75, 22, 234, 41},    {dbInformix, 751, 11, 94, 30, 616, 170},
                                    {dbInterbase, 296, 13, 26, 21, 236, 37},   {dbMariaDB, 251, 10, 16, 39, 186, 6},
                                    {dbMySQL, 753, 14, 39, 52, 648, 284},      {dbOracle, 355, 12, 22, 19, 302, 41},
                                    {dbPostgreSQL, 629, 12, 67, 30, 520, 131}, {dbSQLite, 148, 8, 13, 1, 126, 7},
                                    {dbStandard, 364, 12, 65, 25, 262, 42},    {dbSybase, 319, 13, 14, 27, 265, 69},
                                    {dbTransact, 193, 10, 26, 7, 150, 14}};
  const std::vector<TSQLKeywordEntry>& LTable = SQLKeywordTable();
  for (const TDialectTotals& LExpected : LTotals)
  {
    const TSQLKeywordList LList(LExpected.Database);
    // Indexed by the kind's underlying value, in the order operator, function, data type, other
    // that the checks below compare against.
    int LKinds[4] = {};
    int LAlone = 0;
    for (const TSQLKeywordEntry& LEntry : LTable)
      if (LEntry.Databases.Contains(LExpected.Database))
      {
        ++LKinds[static_cast<int>(LEntry.KeywordType)];
        // The comparison adds 1 only when the row's set holds this dialect and nothing else.
        LAlone += LEntry.Databases == TDatabases{LExpected.Database};
      }
    const std::string LName = DatabaseName(LExpected.Database).toStdString();
    // Size equals the sum of the four kind counts, e.g. Firebird 18 + 75 + 22 + 234 = 349, so each
    // row that names a dialect adds exactly one word to its dictionary.
    EXPECT_EQ(LList.Count(), LExpected.Keywords) << LName;
    EXPECT_EQ(LKinds[0], LExpected.Operators) << LName;
    EXPECT_EQ(LKinds[1], LExpected.Functions) << LName;
    EXPECT_EQ(LKinds[2], LExpected.DataTypes) << LName;
    EXPECT_EQ(LKinds[3], LExpected.Others) << LName;
    EXPECT_EQ(LAlone, LExpected.Alone) << LName;
  }
}

TEST(SQLKeywordTableTest, Shape)
{
  const std::vector<TSQLKeywordEntry>& LTable = SQLKeywordTable();
  // The four kinds below sum to this total (23 + 164 + 66 + 1437 = 1690), and 1690 rows over 1677
  // distinct words leaves 13 words with two rows, the LDoubles figure.
  ASSERT_EQ(LTable.size(), 1690u);
  std::map<QString, std::vector<const TSQLKeywordEntry*>> LByKeyword;
  int LKinds[4] = {};
  int LAllEleven = 0;
  int LAllButOne = 0;
  for (const TSQLKeywordEntry& LEntry : LTable)
  {
    LByKeyword[LEntry.Keyword].push_back(&LEntry);
    ++LKinds[static_cast<int>(LEntry.KeywordType)];
    LAllEleven += LEntry.Databases == GAll;
    // A popcount of 10 counts rows that leave out exactly one dialect.
    LAllButOne += std::popcount(LEntry.Databases.Raw()) == 10;
  }
  EXPECT_EQ(LByKeyword.size(), 1677u);
  // std::map orders its QString keys, so begin and rbegin give the first and last word.
  EXPECT_EQ(LByKeyword.begin()->first, QStringLiteral("A"));
  EXPECT_EQ(LByKeyword.rbegin()->first, QStringLiteral("ZONE"));
  EXPECT_EQ(LKinds[0], 23);
  EXPECT_EQ(LKinds[1], 164);
  EXPECT_EQ(LKinds[2], 66);
  EXPECT_EQ(LKinds[3], 1437);
  EXPECT_EQ(LAllEleven, 47);
  EXPECT_EQ(LAllButOne, 35);
  // A keyword with two rows never meets one dialect twice.
  int LDoubles = 0;
  for (const auto& [LKeyword, LEntries] : LByKeyword)
    if (LEntries.size() == 2)
    {
      ++LDoubles;
      // The * operator intersects two dialect sets; an empty result means no dialect sees two rows
      // for the word, which is why each dictionary holds one kind per word.
      EXPECT_TRUE((LEntries[0]->Databases * LEntries[1]->Databases).IsEmpty()) << LKeyword.toStdString();
    }
  EXPECT_EQ(LDoubles, 13);
}

TEST(SQLKeywordTableTest, KindsPerDialect)
{
  // Three disjoint sets per word: dialects expecting the function kind, the other kind, or no
  // entry; a dialect named in none of them is not checked, e.g. LIST in Oracle.
  struct TLookup
  {
    const char* Keyword;
    TDatabases Function, Other, None;
  };
  const TLookup LCases[] = {
      {"YEAR",
       {dbMariaDB, dbMySQL, dbTransact},
       {dbFirebird, dbInformix, dbInterbase, dbPostgreSQL, dbStandard},
       {dbOracle, dbSQLite, dbSybase}},
      {"COUNT",
       {dbFirebird, dbInformix, dbInterbase, dbOracle, dbPostgreSQL, dbStandard},
       {},
       {dbMariaDB, dbMySQL, dbSQLite, dbSybase, dbTransact}},
      {"LIST", {dbFirebird}, {dbInformix, dbMySQL}, {}},
      {"VALUE", {dbTransact}, {dbFirebird, dbInformix, dbInterbase, dbMySQL, dbPostgreSQL, dbStandard}, {}},
      {"SELECT", {}, GAll, {}},
  };
  for (const TLookup& LCase : LCases)
    for (int D = 0; D < DatabaseCount; ++D)
    {
      const TDatabase LDatabase = static_cast<TDatabase>(D);
      const TSQLKeywordList LList(LDatabase);
      // Seeded with a kind that no case expects, so a lookup that reports success without writing
      // the type fails the check.
      TKeywordType LType = ktOperatorKeyword;
      const bool LFound = LList.TryGetValue(QLatin1String(LCase.Keyword), LType);
      const std::string LWhere = std::string(LCase.Keyword) + " " + DatabaseName(LDatabase).toStdString();
      if (LCase.Function.Contains(LDatabase))
      {
        EXPECT_TRUE(LFound && LType == ktFunctionKeyword) << LWhere;
      }
      else if (LCase.Other.Contains(LDatabase))
      {
        EXPECT_TRUE(LFound && LType == ktOtherKeyword) << LWhere;
      }
      else if (LCase.None.Contains(LDatabase))
      {
        EXPECT_FALSE(LFound) << LWhere;
      }
    }
  // The dictionary is exact; callers upper-case the word.
  EXPECT_FALSE(TSQLKeywordList(dbStandard).Contains(QStringLiteral("select")));
  EXPECT_TRUE(TSQLKeywordList(dbStandard).Contains(QStringLiteral("SELECT")));
}

TEST(SQLKeywordTableTest, OperatorKeywords)
{
  const std::map<QString, TDatabases> LExpected = {
      {"ACTIVE", {dbFirebird, dbInterbase, dbMySQL, dbSybase}},
      {"ANY", GAll - dbMariaDB - dbSQLite},
      {"BIN_AND", {dbFirebird}},
      {"BIN_NOT", {dbFirebird}},
      {"BIN_OR", {dbFirebird}},
      {"BIN_SHL", {dbFirebird}},
      {"BIN_SHR", {dbFirebird}},
      {"BIN_XOR", {dbFirebird}},
      {"EXISTING", {dbPostgreSQL, dbSybase}},
      {"INACTIVE", {dbFirebird, dbInterbase, dbMySQL, dbSybase}},
      {"INDICATOR", {dbInformix, dbInterbase, dbOracle, dbPostgreSQL, dbStandard}},
      {"LIKE_REGEX", {dbStandard}},
      {"RLIKE", {dbMariaDB, dbMySQL}},
      {"SOME", GAll - dbMariaDB - dbSQLite},
      {"XOR", {dbMariaDB, dbMySQL, dbOracle}},
      {"ALL", GAll},
      {"AND", GAll},
      {"BETWEEN", GAll},
      {"EXISTS", GAll},
      {"IN", GAll},
      {"LIKE", GAll},
      {"NOT", GAll},
      {"OR", GAll}};
  int LCount = 0;
  for (const TSQLKeywordEntry& LEntry : SQLKeywordTable())
    if (LEntry.KeywordType == ktOperatorKeyword)
    {
      ++LCount;
      const auto LFound = LExpected.find(LEntry.Keyword);
      // ASSERT stops the test before dereferencing end() when an operator row is not in the
      // expected map.
      ASSERT_NE(LFound, LExpected.end()) << LEntry.Keyword.toStdString();
      EXPECT_EQ(LEntry.Databases, LFound->second) << LEntry.Keyword.toStdString();
    }
  // Each operator row was found above, so a count equal to the map's 23 entries also catches a
  // missing or extra row, provided no operator word appears twice.
  EXPECT_EQ(LCount, 23);
}

TEST(SQLKeywordTableTest, KeywordsListing)
{
  // Keywords joins a dialect's words with CRLF and no trailing separator: SQLite's 148 words give
  // 147 separators.
  const QString LSQLite = TSQLKeywordList(dbSQLite).Keywords();
  EXPECT_TRUE(LSQLite.startsWith(QStringLiteral("ABORT\r\nACTION\r\n")));
  EXPECT_TRUE(LSQLite.endsWith(QStringLiteral("\r\nWITHOUT")));
  EXPECT_EQ(LSQLite.count(QStringLiteral("\r\n")), 147);
  // Code-unit order: "_" sorts after the letters.
  const QStringList LMySQL = TSQLKeywordList(dbMySQL).Keywords().split(QStringLiteral("\r\n"));
  EXPECT_LT(LMySQL.indexOf(QStringLiteral("MASTER")), LMySQL.indexOf(QStringLiteral("MASTER_BIND")));
  // QString's operator< compares code units, matching the order Keywords produces; 753 matches the
  // MySQL dictionary size above.
  EXPECT_TRUE(std::is_sorted(LMySQL.begin(), LMySQL.end()));
  EXPECT_EQ(LMySQL.size(), 753);
}

TEST(SQLKeywordTableTest, DamagedTableIsRefused)
{
  // Refused rows: no dialect field, an unrecognised kind, an unrecognised dialect, a lower-case
  // word, and an empty dialect field after the tab.
  const char* LBad[] = {"SELECT\tother", "SELECT\tverb\tMySQL", "SELECT\tother\tDB2", "select\tother\tMySQL",
                        "SELECT\tother\t"};
  for (const char* LText : LBad)
    EXPECT_THROW(ParseSQLKeywordTable(QLatin1String(LText)), ESQLFormatterError) << LText;
  const std::vector<TSQLKeywordEntry> LGood =
      ParseSQLKeywordTable(QStringLiteral("# note\r\n\r\nEND-EXEC\tother\tStandard InterBase\r\n"));
  ASSERT_EQ(LGood.size(), 1u);
  EXPECT_EQ(LGood[0].Databases, (TDatabases{dbStandard, dbInterbase}));
}

} // namespace
