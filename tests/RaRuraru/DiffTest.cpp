/*
 * Tests TDiff, which aligns two key sequences into rows of kinds none, add, delete and modify.
 * CheckAlignment replays the rows to prove they rebuild the second sequence, and it counts changed
 * lines the way an edit script does. That count is compared with the count from GNU diff --minimal
 * for random edits and for licence texts. Other tests cover exact rows for small cases,
 * cancellation through OnProgress, and the cost bound, whose bounded runs must still align and
 * match the run with bound 0 whenever the minimum lies below the bound.
 */
#include "RaRuraru.Diff.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <random>

namespace
{

// Each character code becomes a key, so "ABC" gives 65, 66, 67.
std::vector<int32_t> Keys(const char* AText)
{
  std::vector<int32_t> LKeys;
  for (const char* C = AText; *C; ++C)
    LKeys.push_back(*C);
  return LKeys;
}

// The expected row: its kind and the key on each side, with 0 for a side the row does not take.
struct TRowExpectation
{
  TChangeKind Kind;
  int32_t Int1;
  int32_t Int2;
};

// Replays the rows over sequence 1 and checks that they rebuild sequence 2,
// that every line of each side is consumed once and in order, and that rows
// called equal hold equal keys. Returns the number of changed lines as an
// edit script counts them (a modification is one deletion and one addition).
int64_t CheckAlignment(const TDiff& ADiff, const std::vector<int32_t>& A, const std::vector<int32_t>& B)
{
  // The next index expected on each side.
  int32_t LNext1 = 0, LNext2 = 0;
  int64_t LChanged = 0;
  for (const TCompareRec& LRow : ADiff.Rows())
  {
    // Add rows take nothing from side 1 and delete rows nothing from side 2; none and modify take
    // one line from each.
    const bool LTakes1 = LRow.Kind != TChangeKind::ckAdd;
    const bool LTakes2 = LRow.Kind != TChangeKind::ckDelete;
    if (LTakes1)
    {
      EXPECT_EQ(LRow.OldIndex1, LNext1);
      // Gives up with -1 at the first index out of order, since every later row would fail too.
      if (LRow.OldIndex1 != LNext1)
        return -1;
      EXPECT_EQ(LRow.Int1, A[size_t(LNext1)]);
      ++LNext1;
    }
    else
    {
      // A row that takes nothing from a side names the last line taken there, which is -1 before
      // any.
      EXPECT_EQ(LRow.OldIndex1, LNext1 - 1);
    }
    if (LTakes2)
    {
      EXPECT_EQ(LRow.OldIndex2, LNext2);
      if (LRow.OldIndex2 != LNext2)
        return -1;
      EXPECT_EQ(LRow.Int2, B[size_t(LNext2)]);
      ++LNext2;
    }
    else
    {
      EXPECT_EQ(LRow.OldIndex2, LNext2 - 1);
    }
    if (LRow.Kind == TChangeKind::ckNone)
    {
      EXPECT_EQ(LRow.Int1, LRow.Int2);
    }
    if (LRow.Kind == TChangeKind::ckModify)
    {
      EXPECT_NE(LRow.Int1, LRow.Int2);
    }
    // "ABC" against "AXC" counts 2: the modification stands for one deletion and one addition.
    LChanged += LRow.Kind == TChangeKind::ckNone ? 0 : LRow.Kind == TChangeKind::ckModify ? 2 : 1;
  }
  // Every line of both sides must have been used.
  EXPECT_EQ(LNext1, int32_t(A.size()));
  EXPECT_EQ(LNext2, int32_t(B.size()));
  return LChanged;
}

// GNU diff's minimal count of changed lines.
int64_t GnuDiffCount(const QStringList& A, const QStringList& B)
{
  QTemporaryDir LDir;
  auto Write = [&](const QString& AName, const QStringList& ALines)
  {
    QFile LFile(LDir.filePath(AName));
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
    for (const QString& LLine : ALines)
      LFile.write(LLine.toUtf8() + '\n');
  };
  Write("a", A);
  Write("b", B);
  QProcess LDiff;
  // Needs diff on PATH. Lines starting "< " or "> ", and bare "<" or ">", each count as one
  // changed line; hunk headers and "---" are not counted.
  LDiff.start("diff", {"--minimal", LDir.filePath("a"), LDir.filePath("b")});
  EXPECT_TRUE(LDiff.waitForFinished(60000));
  int64_t LCount = 0;
  for (const QByteArray& LLine : LDiff.readAllStandardOutput().split('\n'))
    if (LLine.startsWith("< ") || LLine.startsWith("> ") || LLine == "<" || LLine == ">")
      ++LCount;
  return LCount;
}

std::vector<int32_t> InternLines(const QStringList& ALines, QHash<QString, int32_t>& AKeys)
{
  std::vector<int32_t> LKeys;
  for (const QString& LLine : ALines)
    LKeys.push_back(*AKeys.insert(LLine, AKeys.value(LLine, int32_t(AKeys.size()) + 1)));
  return LKeys;
}

QStringList ReadLines(const QString& APath)
{
  QFile LFile(APath);
  if (!LFile.open(QIODevice::ReadOnly))
    return {};
  // A final newline leaves an empty last piece, which is dropped.
  QStringList LLines = QString::fromUtf8(LFile.readAll()).split('\n');
  if (!LLines.isEmpty() && LLines.last().isEmpty())
    LLines.removeLast();
  return LLines;
}

QStringList RandomEdit(const QStringList& ALines, std::mt19937& AGenerator, int AEdits)
{
  QStringList LLines = ALines;
  for (int i = 0; i < AEdits; ++i)
  {
    // The position is drawn before the kind; an empty list uses 0, where only an insert has an
    // effect.
    const int LAt = LLines.isEmpty() ? 0 : int(AGenerator() % uint32_t(LLines.size()));
    // Inserts "new n", removes a line, or replaces it with "changed n"; the new texts never equal
    // the "line n" texts.
    switch (AGenerator() % 3)
    {
    case 0: LLines.insert(LAt, QStringLiteral("new %1").arg(AGenerator() % 50)); break;
    case 1:
      if (!LLines.isEmpty())
        LLines.removeAt(LAt);
      break;
    default:
      if (!LLines.isEmpty())
        LLines[LAt] = QStringLiteral("changed %1").arg(AGenerator() % 50);
    }
  }
  return LLines;
}

} // namespace

TEST(DiffTest, RowsOfSmallCases)
{
  using enum TChangeKind;
  struct TCase
  {
    const char* A;
    const char* B;
    std::vector<TRowExpectation> Rows;
  };
  // "AB" against "BA" shows the add placed before the equal row; "ABCD" against "AXD" pairs B with
  // X and deletes C.
  const TCase LCases[] = {
      {"ABC", "ABC", {{ckNone, 'A', 'A'}, {ckNone, 'B', 'B'}, {ckNone, 'C', 'C'}}},
      {"", "ABC", {{ckAdd, 0, 'A'}, {ckAdd, 0, 'B'}, {ckAdd, 0, 'C'}}},
      {"ABC", "", {{ckDelete, 'A', 0}, {ckDelete, 'B', 0}, {ckDelete, 'C', 0}}},
      {"ABC", "AXC", {{ckNone, 'A', 'A'}, {ckModify, 'B', 'X'}, {ckNone, 'C', 'C'}}},
      {"ABCD", "AXD", {{ckNone, 'A', 'A'}, {ckModify, 'B', 'X'}, {ckDelete, 'C', 0}, {ckNone, 'D', 'D'}}},
      {"AB", "BA", {{ckAdd, 0, 'B'}, {ckNone, 'A', 'A'}, {ckDelete, 'B', 0}}},
      {"", "", {}},
      {"A", "B", {{ckModify, 'A', 'B'}}},
      {"AXYD", "AD", {{ckNone, 'A', 'A'}, {ckDelete, 'X', 0}, {ckDelete, 'Y', 0}, {ckNone, 'D', 'D'}}},
  };
  for (const TCase& LCase : LCases)
  {
    TDiff LDiff;
    const auto A = Keys(LCase.A), B = Keys(LCase.B);
    // Execute returns true when the search ran to its end.
    ASSERT_TRUE(LDiff.Execute(A, B));
    ASSERT_EQ(LDiff.Count(), int32_t(LCase.Rows.size())) << LCase.A << " / " << LCase.B;
    for (int32_t i = 0; i < LDiff.Count(); ++i)
    {
      const TCompareRec LRow = LDiff.GetCompare(i);
      EXPECT_EQ(LRow.Kind, LCase.Rows[size_t(i)].Kind) << LCase.A << " / " << LCase.B << " row " << i;
      EXPECT_EQ(LRow.Int1, LCase.Rows[size_t(i)].Int1) << LCase.A << " / " << LCase.B << " row " << i;
      EXPECT_EQ(LRow.Int2, LCase.Rows[size_t(i)].Int2) << LCase.A << " / " << LCase.B << " row " << i;
    }
    CheckAlignment(LDiff, A, B);
  }
}

TEST(DiffTest, EqualSequencesAlignRowByRow)
{
  TDiff LDiff;
  const auto A = Keys("ABCDEFG");
  ASSERT_TRUE(LDiff.Execute(A, A));
  for (int32_t i = 0; i < LDiff.Count(); ++i)
  {
    EXPECT_EQ(LDiff.GetCompare(i).OldIndex1, i);
    EXPECT_EQ(LDiff.GetCompare(i).OldIndex2, i);
  }
  // An index past the last row throws EListError.
  EXPECT_THROW(LDiff.GetCompare(7), EListError);
  LDiff.Clear();
  EXPECT_EQ(LDiff.Count(), 0);
}

TEST(DiffTest, TrailingDeletionsAfterAModificationNameTheLineBeforeThem)
{
  TDiff LDiff;
  const auto A = Keys("ABCDE"), B = Keys("AXE");
  ASSERT_TRUE(LDiff.Execute(A, B));
  ASSERT_EQ(LDiff.Count(), 5);
  EXPECT_EQ(LDiff.GetCompare(1).Kind, TChangeKind::ckModify);
  EXPECT_EQ(LDiff.GetCompare(2).Kind, TChangeKind::ckDelete);
  // The deletion rows after the modification name X, index 1, as the last side-2 line taken.
  EXPECT_EQ(LDiff.GetCompare(2).OldIndex2, 1);
  EXPECT_EQ(LDiff.GetCompare(3).OldIndex2, 1);
  CheckAlignment(LDiff, A, B);
}

TEST(DiffTest, RandomEditsRebuildTheSecondSequenceWithTheMinimalCount)
{
  // A fixed seed keeps the rounds repeatable.
  std::mt19937 LGenerator(20261215);
  for (int LRound = 0; LRound < 60; ++LRound)
  {
    QStringList A;
    const int LLength = int(LGenerator() % 120);
    for (int i = 0; i < LLength; ++i)
      A.append(QStringLiteral("line %1").arg(LGenerator() % 40)); // repeated lines make it harder
    const QStringList B = RandomEdit(A, LGenerator, int(LGenerator() % 30));
    QHash<QString, int32_t> LKeys;
    // One shared map, so equal text on both sides gets equal keys.
    const auto KA = InternLines(A, LKeys), KB = InternLines(B, LKeys);
    TDiff LDiff;
    ASSERT_TRUE(LDiff.Execute(KA, KB));
    const int64_t LChanged = CheckAlignment(LDiff, KA, KB);
    // The row count must equal the minimal count from GNU diff.
    EXPECT_EQ(LChanged, GnuDiffCount(A, B)) << "round " << LRound;
  }
}

TEST(DiffTest, RealFilesMatchTheMinimalCount)
{
  // Licence texts in the system folder serve as real files; missing pairs are skipped.
  const QString LDir = QStringLiteral("/usr/share/common-licenses/");
  const std::pair<const char*, const char*> LPairs[] = {{"GPL-2", "GPL-3"},
                                                        {"LGPL-2", "LGPL-2.1"},
                                                        {"LGPL-2.1", "LGPL-3"},
                                                        {"GFDL-1.2", "GFDL-1.3"},
                                                        {"MPL-1.1", "MPL-2.0"}};
  int LCompared = 0;
  for (const auto& [LFirst, LSecond] : LPairs)
  {
    const QStringList A = ReadLines(LDir + LFirst), B = ReadLines(LDir + LSecond);
    if (A.isEmpty() || B.isEmpty())
      continue;
    QHash<QString, int32_t> LKeys;
    const auto KA = InternLines(A, LKeys), KB = InternLines(B, LKeys);
    TDiff LDiff;
    ASSERT_TRUE(LDiff.Execute(KA, KB));
    EXPECT_EQ(CheckAlignment(LDiff, KA, KB), GnuDiffCount(A, B)) << LFirst << " / " << LSecond;
    ++LCompared;
  }
  // Skipped only when no pair could be read.
  if (LCompared == 0)
    GTEST_SKIP() << "no licence texts on this machine";
}

TEST(DiffTest, ExecuteWhileRunningReturnsFalseAndCancelStops)
{
  std::vector<int32_t> A, B;
  for (int32_t i = 0; i < 20000; ++i)
  {
    A.push_back(i + 1);
    // Disjoint keys, so the search has to run long.
    B.push_back(i + 100000); // nothing in common: a long search
  }
  TDiff LDiff;
  bool LNestedResult = true;
  int LCalls = 0;
  // The first call tries a nested Execute, which must fail while one is running; returning false
  // from the third call stops the run.
  LDiff.OnProgress = [&](QObject* ASender, int64_t, int64_t)
  {
    EXPECT_EQ(ASender, &LDiff);
    if (++LCalls == 1)
      LNestedResult = LDiff.Execute(A, A);
    return LCalls < 3;
  };
  // A stopped run returns false and leaves no rows and no running state.
  EXPECT_FALSE(LDiff.Execute(A, B));
  EXPECT_FALSE(LNestedResult);
  EXPECT_EQ(LCalls, 3);
  EXPECT_EQ(LDiff.Count(), 0);
  EXPECT_FALSE(LDiff.Executing());
  LDiff.OnProgress = nullptr;
  // The same object works again once the handler is removed.
  ASSERT_TRUE(LDiff.Execute(A, A)); // usable again
  EXPECT_EQ(LDiff.Count(), 20000);
}

TEST(DiffTest, CostBoundKeepsAValidAlignment)
{
  std::mt19937 LGenerator(7);
  std::vector<int32_t> A, B;
  for (int i = 0; i < 30000; ++i)
  {
    // Random keys in 1..1000 on both sides, so the minimal alignment is far beyond the bound.
    A.push_back(int32_t(LGenerator() % 1000) + 1);
    B.push_back(int32_t(LGenerator() % 1000) + 1);
  }
  TDiff LDiff;
  LDiff.SetMaxCost(64);
  ASSERT_TRUE(LDiff.Execute(A, B));
  EXPECT_TRUE(LDiff.CostBoundReached());
  const int64_t LChanged = CheckAlignment(LDiff, A, B);
  // Even when cut short by the bound, the rows form a full alignment, with at most 60000 changed
  // lines (both lengths together).
  EXPECT_GT(LChanged, 0);
  EXPECT_LE(LChanged, 60000);

  // The bound does not change results that stay below it.
  const auto C = Keys("ABCDEFGHIJ"), D = Keys("ABXDEFYHIJ");
  ASSERT_TRUE(LDiff.Execute(C, D));
  EXPECT_FALSE(LDiff.CostBoundReached());
  // Two modifications count 4.
  EXPECT_EQ(CheckAlignment(LDiff, C, D), 4);
}

TEST(DiffTest, KeysAreCopiedSoTheCallerMayFreeThem)
{
  TDiff LDiff;
  {
    // The keys live on the heap and are freed before the rows are read.
    auto A = std::make_unique<std::vector<int32_t>>(Keys("ABC"));
    auto B = std::make_unique<std::vector<int32_t>>(Keys("AXC"));
    ASSERT_TRUE(LDiff.Execute(*A, *B));
  }
  EXPECT_EQ(LDiff.GetCompare(1).Int2, 'X');
}

namespace
{

// Rows are compared field by field, in order.
bool SameRows(const TDiff& A, const TDiff& B)
{
  if (A.Count() != B.Count())
    return false;
  for (int32_t i = 0; i < A.Count(); ++i)
  {
    const TCompareRec L = A.GetCompare(i), R = B.GetCompare(i);
    if (L.Kind != R.Kind || L.OldIndex1 != R.OldIndex1 || L.OldIndex2 != R.OldIndex2 || L.Int1 != R.Int1 ||
        L.Int2 != R.Int2)
      return false;
  }
  return true;
}

// Lines of which about one in APerTen is a line both files share ("}" or an
// empty line); the rest are the file's own.
QStringList UnrelatedLines(int ACount, const QString& ATag, int APerTen, std::mt19937& AGenerator)
{
  QStringList LLines;
  for (int i = 0; i < ACount; ++i)
  {
    // A pick below APerTen gives a shared line, "}" when odd and an empty line when even. Any
    // other line is unique through its tag, its index and a random number.
    const int LPick = int(AGenerator() % 10);
    LLines << (LPick < APerTen ? (LPick % 2 ? QStringLiteral("}") : QString())
                               : QStringLiteral("%1 %2 %3").arg(ATag).arg(i).arg(AGenerator()));
  }
  return LLines;
}

} // namespace

TEST(DiffTest, UnrelatedFilesGetTheMinimalAlignmentWithoutReachingTheBound)
{
  struct TCase
  {
    int Lines1, Lines2, SharedPerTen, MaxCost;
  };
  const TCase LCases[] = {
      {20000, 21000, 0, 4096}, // nothing in common
      {1200, 1000, 2, 256},    // a few lines in common
      {3000, 2800, 1, 128},
  };
  std::mt19937 LGenerator(78);
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Lines1);
    const QStringList A = UnrelatedLines(LCase.Lines1, QStringLiteral("a"), LCase.SharedPerTen, LGenerator);
    const QStringList B = UnrelatedLines(LCase.Lines2, QStringLiteral("b"), LCase.SharedPerTen, LGenerator);
    QHash<QString, int32_t> LKeys;
    const auto KA = InternLines(A, LKeys), KB = InternLines(B, LKeys);
    TDiff LDiff;
    LDiff.SetMaxCost(LCase.MaxCost);
    ASSERT_TRUE(LDiff.Execute(KA, KB));
    EXPECT_FALSE(LDiff.CostBoundReached());
    const int64_t LChanged = CheckAlignment(LDiff, KA, KB);
    // With nothing shared, every line changes: 20000 + 21000 = 41000.
    if (LCase.SharedPerTen == 0)
      EXPECT_EQ(LChanged, LCase.Lines1 + LCase.Lines2);
    else
      EXPECT_EQ(LChanged, GnuDiffCount(A, B));
  }
}

TEST(DiffTest, RowsBelowTheBoundAreThoseOfTheUnboundedSearch)
{
  // Costs from a handful to far past the bound; wherever the search stays
  // below it, the rows are exactly those of the search without a bound.
  std::mt19937 LGenerator(1215);
  int LBelow = 0;
  for (int LRound = 0; LRound < 80; ++LRound)
  {
    QStringList A;
    // Lengths of 50 to 449 lines; odd rounds draw from 30 texts (many repeats), even rounds from
    // 3000.
    const int LLength = 50 + int(LGenerator() % 400);
    for (int i = 0; i < LLength; ++i)
      A << QStringLiteral("line %1").arg(LGenerator() % (LRound % 2 ? 30 : 3000));
    const QStringList B = RandomEdit(A, LGenerator, int(LGenerator() % 300));
    QHash<QString, int32_t> LKeys;
    const auto KA = InternLines(A, LKeys), KB = InternLines(B, LKeys);
    TDiff LUnbounded, LBounded;
    // The run with bound 0 gives the reference minimum.
    LUnbounded.SetMaxCost(0);
    LBounded.SetMaxCost(48);
    ASSERT_TRUE(LUnbounded.Execute(KA, KB));
    ASSERT_TRUE(LBounded.Execute(KA, KB));
    const int64_t LLeast = CheckAlignment(LUnbounded, KA, KB);
    const int64_t LChanged = CheckAlignment(LBounded, KA, KB);
    EXPECT_GE(LChanged, LLeast);
    // Half the changed count, rounded up, is compared with the bound: 96 changed lines gives 48,
    // and the rows must match; 97 gives 49, and they need not.
    if ((LLeast + 1) / 2 <= 48)
    {
      ++LBelow;
      EXPECT_TRUE(SameRows(LUnbounded, LBounded)) << "round " << LRound;
    }
    // If the bound was never reached, the bounded count must be the minimum.
    if (!LBounded.CostBoundReached())
    {
      EXPECT_EQ(LChanged, LLeast) << "round " << LRound;
    }
  }
  // Both kinds of rounds must occur: more than 10 below the bound, but not all 80.
  EXPECT_GT(LBelow, 10);
  EXPECT_LT(LBelow, 80);
}
