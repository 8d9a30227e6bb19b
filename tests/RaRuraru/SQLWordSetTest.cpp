/*
 * Checks the lookups of TSQLWordSet against what QString compares over the same words find, for
 * candidates with letters beyond ASCII, spacing and length edge cases. Also checks that TNode
 * trees, whose nodes share pool blocks, can be built on one thread and freed on another, and that
 * a node detached before its tree is freed stays usable.
 */
#include "RaRuraru.SQL.Formatter.Node.h"
#include "RaRuraru.SQL.Formatter.Words.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{

// The set answers as a case-insensitive compare with each word would, also
// for the letters beyond ASCII that fold or upper-case to ASCII ones.
TEST(SQLWordSetTest, MatchesWhatCaseInsensitiveComparesFind)
{
  const char* const LWords[] = {"IN", "KILL", "SELECT", "UNION ALL", "DATETIME2", "SET"};
  // The set holds the same words as the array, so each lookup has a reference answer.
  const TSQLWordSet LSet{"IN", "KILL", "SELECT", "UNION ALL", "DATETIME2", "SET"};
  // The candidates include non-ASCII letters that may fold or upper-case to ASCII ones, a doubled
  // inner space, an empty string, a word with an extra letter and a name longer than any word.
  const QString LCandidates[] = {QStringLiteral("in"),
                                 QStringLiteral("In"),
                                 QStringLiteral("IN "),
                                 QStringLiteral("kill"),
                                 QStringLiteral("\u212Aill"),
                                 QStringLiteral("\u017Fet"),
                                 QStringLiteral("\u017Felect"),
                                 QStringLiteral("\u0130n"),
                                 QStringLiteral("\u0131n"),
                                 QStringLiteral("union all"),
                                 QStringLiteral("union  all"),
                                 QStringLiteral("datetime2"),
                                 QStringLiteral("\uFF29\uFF2E"),
                                 QStringLiteral("stra\u00DFe"),
                                 QString(),
                                 QStringLiteral("SELECTS"),
                                 QStringLiteral("a_very_long_name_beyond_every_word_of_the_set")};
  for (const QString& LCandidate : LCandidates)
  {
    // Four references: a case-insensitive compare, upper-casing then that compare, an exact
    // compare, and upper-casing then an exact compare. Each is true if any word matches.
    bool LIgnoringCase = false, LUpperOf = false, LExact = false, LExactUpper = false;
    for (const char* LWord : LWords)
    {
      const QString LText = QString::fromLatin1(LWord);
      LIgnoringCase = LIgnoringCase || LCandidate.compare(LText, Qt::CaseInsensitive) == 0;
      LUpperOf = LUpperOf || LCandidate.toUpper().compare(LText, Qt::CaseInsensitive) == 0;
      LExact = LExact || LCandidate == LText;
      LExactUpper = LExactUpper || LCandidate.toUpper() == LText;
    }
    // Each set lookup must give the answer of its matching reference.
    EXPECT_EQ(LSet.ContainsIgnoringCase(LCandidate), LIgnoringCase) << LCandidate.toStdString();
    EXPECT_EQ(LSet.ContainsUpperOf(LCandidate), LUpperOf) << LCandidate.toStdString();
    EXPECT_EQ(LSet.Contains(LCandidate), LExact) << LCandidate.toStdString();
    EXPECT_EQ(LSet.Contains(LCandidate.toUpper()), LExactUpper) << LCandidate.toStdString();
    // UpperEquals must agree with upper-casing the candidate and comparing it to "IN".
    EXPECT_EQ(UpperEquals(LCandidate, QLatin1StringView("IN")), LCandidate.toUpper() == u"IN")
        << LCandidate.toStdString();
  }
}

// Nodes share pool blocks: a node kept after its tree is freed, and trees
// made on one thread and freed on another, stay sound.
TEST(SQLNodePoolTest, NodesOutliveTheirNeighboursAndThreads)
{
  // Builds a root with 20000 children whose texts are their indexes, enough nodes to span many
  // pool blocks.
  const auto MakeTree = []
  {
    auto LRoot = std::make_unique<TNode>(TNodeType::ntSQLRoot, QString());
    for (int I = 0; I < 20000; ++I)
      LRoot->AddChild(std::make_unique<TNode>(TNodeType::ntOtherNode, QString::number(I)));
    return LRoot;
  };
  std::unique_ptr<TNode> LTree;
  // The first tree is made on another thread, which is joined before the tree is used.
  std::thread([&] { LTree = MakeTree(); }).join();
  // RemoveChild detaches child 12345 and hands over its ownership, so freeing the tree must leave
  // it intact.
  std::unique_ptr<TNode> LKept = LTree->RemoveChild(LTree->Child(12345));
  LTree.reset();
  EXPECT_EQ(LKept->TextValue(), QStringLiteral("12345"));
  // The detached node keeps its text and has no parent.
  EXPECT_EQ(LKept->Parent(), nullptr);

  auto LOther = MakeTree();
  // This tree is freed on a different thread from the one that made it.
  std::thread([&] { LOther.reset(); }).join();
  // A tree made afterwards must come out complete, all 20000 children with the right texts.
  auto LAgain = MakeTree();
  EXPECT_EQ(LAgain->ChildCount(), 20000);
  EXPECT_EQ(LAgain->Child(19999)->TextValue(), QStringLiteral("19999"));
  // The detached node is freed last, after all the trees.
  LKept.reset();
}

} // namespace
