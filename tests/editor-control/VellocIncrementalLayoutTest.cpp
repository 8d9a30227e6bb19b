// Edits of a long document keep the highlighter ranges and the row map as a
// full rescan and a full layout would give them, without laying out the
// whole text again.

#include "HighlighterTestSupport.h"
#include "TestSupport.h"
#include "Velloc.RightMargin.h"
#include "Velloc.h"
#include "VellocCoreTestAccess.h"

#include <QRandomGenerator>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

namespace
{

using namespace HighlighterTestSupport;

// Names a test instance and chooses between unwrapped rows and word wrap at a narrow right margin.
struct TLayoutCase
{
  const char* Name;
  bool WordWrap;
};

class VellocIncrementalLayoutTest : public ::testing::TestWithParam<TLayoutCase>
{
protected:
  // Each test gets a fresh 600 by 400 editor inside a shown window, so that rows have a real width
  // for wrapping. The C-like highlighter is loaded before any text is set.
  void SetUp() override
  {
    FWindow = std::make_unique<QWidget>();
    FWindow->resize(700, 500);
    FEditor = new TVelloc(FWindow.get());
    FEditor->setGeometry(0, 0, 600, 400);
    FEditor->Highlighter()->LoadFromFile(FixturePath("editor-control/highlighters/c-like.json"));
    FWindow->show();
    if (GetParam().WordWrap)
    {
      // Narrow rows, so that most lines take several.
      FEditor->RightMargin()->SetPosition(24);
      // Wrapping at the right margin of 24 columns makes most generated lines take several rows.
      FEditor->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
      FEditor->WordWrap()->SetActive(true);
    }
  }

  std::unique_ptr<QWidget> FWindow;
  TVelloc* FEditor = nullptr;
};

TEST_P(VellocIncrementalLayoutTest, EditsLeaveWhatAFullRescanAndLayoutGive)
{
  FEditor->SetText(GenerateCLikeLines(400, 5).join(QLatin1Char('\n')));
  // Highlighted as set, with no rescan by hand.
  ASSERT_EQ(StoredRanges(*FEditor->Lines()), FullScan(*FEditor->Highlighter(), *FEditor->Lines()));
  // Builds the row map once; the loop after each edit checks the map that edits maintain from this
  // point on.
  FEditor->CreateLineNumbersCache(false);

  const QString CPieces[] = {QStringLiteral("/*"), QStringLiteral("*/"),
                             QStringLiteral("\""), QStringLiteral("x"),
                             QStringLiteral("\n"), QStringLiteral("a b c d e f g h i j k l"),
                             QStringLiteral("//"), QStringLiteral("\n/* two\nlines */\n"),
                             QStringLiteral("\t")};
  // A fixed seed makes the 300 edits the same on every run, so that a failing edit number can be
  // reproduced.
  QRandomGenerator LRandom(20261215);
  TVellocLines& LLines = *FEditor->Lines();
  for (int LEdit = 0; LEdit < 300; ++LEdit)
  {
    const int32_t LLine = int32_t(LRandom.bounded(LLines.Count()));
    // Columns are 1-based while line indexes are 0-based. Taking the length plus one allows the
    // position just past the end of the line.
    const int32_t LChar = 1 + int32_t(LRandom.bounded(LLines.StringLength(LLine) + 1));
    const int LKind = int(LRandom.bounded(5));
    switch (LKind)
    {
    case 0:
    case 1:
      // Typing or pasting at the caret.
      FEditor->SetTextPosition(TVellocTextPosition(LChar, LLine));
      FEditor->InsertTextAtCaret(CPieces[LRandom.bounded(int(std::size(CPieces)))]);
      break;
    case 2:
    {
      // Deleting a selection, possibly over several lines.
      const int32_t LEndLine = std::min(LLines.Count() - 1, LLine + int32_t(LRandom.bounded(3)));
      const int32_t LEndChar = 1 + int32_t(LRandom.bounded(LLines.StringLength(LEndLine) + 1));
      FEditor->SetSelectionStartPosition(TVellocTextPosition(LChar, LLine));
      FEditor->SetSelectionEndPosition(TVellocTextPosition(LEndChar, LEndLine));
      FEditor->SetSelectedText(QString());
      break;
    }
    case 3:
      // The store changed directly, as the commands of other views do.
      LLines.Insert(LLine, QString(CPieces[LRandom.bounded(int(std::size(CPieces)))]).remove(QLatin1Char('\n')));
      break;
    default:
      if (LLines.Count() > 1)
        LLines.DeleteLines(LLine, std::min<int32_t>(1 + int32_t(LRandom.bounded(3)), LLines.Count() - LLine - 1));
      break;
    }
    // The map must be maintained by the edit itself; a map only flagged for a full rebuild would
    // not test the incremental path.
    ASSERT_FALSE(TVellocCoreTestAccess::RowMapMarkedForRebuild(*FEditor)) << "edit " << LEdit;
    const std::vector<std::vector<int32_t>> LFollowed = TVellocCoreTestAccess::RowMap(*FEditor);
    ASSERT_EQ(StoredRanges(LLines), FullScan(*FEditor->Highlighter(), LLines)) << "edit " << LEdit;
    // Rebuilding the map in full must give exactly the map the edits maintained.
    FEditor->CreateLineNumbersCache(true);
    ASSERT_EQ(LFollowed, TVellocCoreTestAccess::RowMap(*FEditor)) << "edit " << LEdit;
  }
}

TEST_P(VellocIncrementalLayoutTest, SortingAndTrimmingLayTheirLinesOutAgain)
{
  FEditor->SetText(QStringLiteral("b /* x\nzzzz zzzz zzzz zzzz zzzz zzzz zzzz     \na */ y\nc"));
  FEditor->CreateLineNumbersCache(false);
  FEditor->Lines()->Sort(0, 3);
  const std::vector<std::vector<int32_t>> LSorted = TVellocCoreTestAccess::RowMap(*FEditor);
  EXPECT_EQ(StoredRanges(*FEditor->Lines()), FullScan(*FEditor->Highlighter(), *FEditor->Lines()));
  FEditor->CreateLineNumbersCache(true);
  EXPECT_EQ(LSorted, TVellocCoreTestAccess::RowMap(*FEditor));
  // Trimming removes the trailing spaces of the long line, which can change its row count when
  // wrapped.
  FEditor->TrimTrailingSpaces();
  const std::vector<std::vector<int32_t>> LTrimmed = TVellocCoreTestAccess::RowMap(*FEditor);
  FEditor->CreateLineNumbersCache(true);
  EXPECT_EQ(LTrimmed, TVellocCoreTestAccess::RowMap(*FEditor));
}

// The Name field becomes the instance suffix, giving the Unwrapped and WordWrap test names.
INSTANTIATE_TEST_SUITE_P(Layouts, VellocIncrementalLayoutTest,
                         ::testing::Values(TLayoutCase{"Unwrapped", false}, TLayoutCase{"WordWrap", true}),
                         [](const ::testing::TestParamInfo<TLayoutCase>& AInfo) { return AInfo.param.Name; });

} // namespace
