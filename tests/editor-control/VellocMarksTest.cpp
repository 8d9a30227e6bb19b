/*
 * Tests the editor control's mark list. A single mark's defaults are checked first. The list is
 * then checked for how it finds, sorts, reports changes, owns and frees its marks, and how Place
 * lets an owning editor keep, refuse or swap a mark before it is added. TCountedMark keeps a
 * shared int equal to the number of marks alive, so the tests can tell which marks were freed.
 * MakeMark builds a mark from a line, index and char. TMarkOwner logs the before, change and after
 * events in the order they fire.
 */
#include "Velloc.Marks.h"

#include "Exception.h"

#include <gtest/gtest.h>

namespace
{

// Counts the marks alive, so tests can see which ones were freed.
struct TCountedMark : TVellocMark
{
  // The constructor adds one to the shared counter and the destructor takes one away. The
  // referenced int must outlive every mark built with it, so each test declares it before the list
  // that holds the marks.
  explicit TCountedMark(int& ALive, QObject* AOwner = nullptr) : TVellocMark(AOwner), Live(ALive) { ++Live; }
  ~TCountedMark() override { --Live; }
  int& Live;
};

// Index defaults to -1 and Char to 1. The tests use Index as a tag, so they can tell marks apart
// after Find, Sort or GetMarksForLine.
std::unique_ptr<TVellocMark> MakeMark(int32_t ALine, int32_t AIndex = -1, int32_t AChar = 1)
{
  auto LMark = std::make_unique<TVellocMark>();
  LMark->SetLine(ALine);
  LMark->SetIndex(AIndex);
  LMark->SetChar(AChar);
  return LMark;
}

// An owner that behaves as an editor control towards its mark list.
class TMarkOwner : public QObject, public IVellocMarkPlacement
{
public:
  // Logs "before" first and only then runs the handler. The handler gets the mark by reference, so
  // it can set it to null or swap it for another. The order of the event log depends on this.
  void DoBeforeMarkPlaced(TVellocMark*& AMark) override
  {
    Events.append("before");
    if (OnBeforeMarkPlaced)
      OnBeforeMarkPlaced(this, AMark);
  }
  void DoAfterMarkPlaced() override { Events.append("after"); }

  TVellocMarkEvent OnBeforeMarkPlaced;
  // Filled with "before" and "after" here, and with "change" by the test's OnChange handler, in
  // the order the three fire.
  QStringList Events;
};

} // namespace

TEST(VellocMarksTest, MarkDefaults)
{
  QObject LControl;
  TVellocMark LMark(&LControl);
  EXPECT_EQ(LMark.Owner(), &LControl);
  EXPECT_EQ(LMark.Background(), clNone);
  EXPECT_EQ(LMark.Char(), 0);
  EXPECT_EQ(LMark.Data(), nullptr);
  EXPECT_EQ(LMark.ImageIndex(), 0);
  // A fresh mark has Index -1, the same value that the Find test looks up for marks without an
  // index.
  EXPECT_EQ(LMark.Index(), -1);
  EXPECT_EQ(LMark.Line(), 0);
  EXPECT_FALSE(LMark.Visible());
}

TEST(VellocMarksTest, FindSearchesFromTheLastMark)
{
  TVellocMarkList LList;
  LList.Add(MakeMark(1, 3));
  LList.Add(MakeMark(2, -1));
  LList.Add(MakeMark(3, 3));
  LList.Add(MakeMark(4, -1));
  LList.Add(MakeMark(5, 7));
  // Index 3 is at positions 0 and 2, and Find returns position 2, so the search runs from the end.
  // Index -1, at positions 1 and 3, likewise gives position 3.
  EXPECT_EQ(LList.Find(3), LList.Items(2));
  EXPECT_EQ(LList.Find(-1), LList.Items(3));
  EXPECT_EQ(LList.Find(7), LList.Items(4));
  // No mark has index 9, so Find returns nullptr and does not throw.
  EXPECT_EQ(LList.Find(9), nullptr);
  EXPECT_EQ(LList.First(), LList.Items(0));
  EXPECT_EQ(LList.Last(), LList.Items(4));
}

TEST(VellocMarksTest, EveryChangeNotifiesOnce)
{
  TVellocMarkList LList;
  int LChanges = 0;
  LList.OnChange = [&](QObject* ASender)
  {
    EXPECT_EQ(ASender, &LList);
    ++LChanges;
  };
  // Each step runs on the list the steps before it left, so their order matters. The count goes 1,
  // 2, 4, then 3, 2, 1 after delete, extract and remove. Replace keeps it at 1, and clear empties
  // it.
  struct TStep
  {
    const char* Name;
    std::function<void()> Run;
    int Expected;
  };
  const TStep LSteps[] = {
      {"add", [&] { LList.Add(MakeMark(1)); }, 1},
      {"insert", [&] { LList.Insert(0, MakeMark(2)); }, 1},
      {"add more",
       [&]
       {
         LList.Add(MakeMark(3));
         LList.Add(MakeMark(4));
       },
       2},
      {"delete", [&] { LList.Delete(0); }, 1},
      {"extract", [&] { auto LMark = LList.Extract(LList.Items(0)); }, 1},
      {"remove", [&] { EXPECT_EQ(LList.Remove(LList.Items(0)), 0); }, 1},
      {"remove a stranger",
       [&]
       {
         TVellocMark LOther;
         // A mark that is not in the list makes Remove return -1 and fire no change. The step
         // before shows that removing a member returns its former position, 0.
         EXPECT_EQ(LList.Remove(&LOther), -1);
       },
       0},
      {"replace", [&] { LList.SetItems(0, MakeMark(9)); }, 2},
      {"clear",
       [&]
       {
         LList.Add(MakeMark(5));
         LList.Add(MakeMark(6));
         // The counter is reset after the two adds, so only Clear is counted. With three marks it
         // reports three changes, one for each mark removed.
         LChanges = 0;
         LList.Clear();
       },
       3},
  };
  for (const TStep& LStep : LSteps)
  {
    // Reset before each step. The clear step resets it once more on its own.
    LChanges = 0;
    LStep.Run();
    EXPECT_EQ(LChanges, LStep.Expected) << LStep.Name;
  }
  EXPECT_EQ(LList.Count(), 0);
}

TEST(VellocMarksTest, ClearLineRemovesTheLinesMarks)
{
  TVellocMarkList LList;
  LList.Add(MakeMark(4));
  LList.Add(MakeMark(5));
  LList.Add(MakeMark(5));
  int LChanges = 0;
  LList.OnChange = [&](QObject*) { ++LChanges; };
  LList.ClearLine(5);
  ASSERT_EQ(LList.Count(), 1);
  EXPECT_EQ(LList.Items(0)->Line(), 4);
  EXPECT_EQ(LChanges, 2);
  LList.ClearLine(8);
  EXPECT_EQ(LChanges, 2);
}

TEST(VellocMarksTest, ClearLineSurvivesAHandlerThatDeletesToo)
{
  TVellocMarkList LList;
  for (int32_t LLine : {5, 1, 5, 2, 5})
    LList.Add(MakeMark(LLine));
  LList.OnChange = [&](QObject*)
  {
    if (LList.Count() == 4)
      LList.Delete(0); // also takes a line-5 mark away
  };
  LList.ClearLine(5);
  ASSERT_EQ(LList.Count(), 2);
  EXPECT_EQ(LList.Items(0)->Line(), 1);
  EXPECT_EQ(LList.Items(1)->Line(), 2);
}

TEST(VellocMarksTest, GetMarksForLineKeepsListOrder)
{
  TVellocMarkList LList;
  LList.Add(MakeMark(2, 1));
  LList.Add(MakeMark(3, 2));
  LList.Add(MakeMark(2, 3));
  // LMarks starts with a stale entry, the line-3 mark. A result of two marks shows that
  // GetMarksForLine clears its output before filling it.
  TVellocMarks LMarks{LList.Items(1)};
  LList.GetMarksForLine(2, LMarks);
  ASSERT_EQ(LMarks.size(), 2);
  EXPECT_EQ(LMarks[0]->Index(), 1);
  EXPECT_EQ(LMarks[1]->Index(), 3);
  // A line with no marks leaves the output empty, not holding the result of the previous call.
  LList.GetMarksForLine(9, LMarks);
  EXPECT_TRUE(LMarks.isEmpty());
}

TEST(VellocMarksTest, ExtractKeepsTheMarkAndDeleteFreesIt)
{
  int LLive = 0;
  TVellocMarkList LList;
  LList.Add(std::make_unique<TCountedMark>(LLive));
  LList.Add(std::make_unique<TCountedMark>(LLive));
  TVellocMark* LFirst = LList.Items(0);
  LFirst->SetLine(12);
  // Extract gives ownership back without destroying the mark: two marks are still alive and the
  // line set earlier is unchanged.
  std::unique_ptr<TVellocMark> LExtracted = LList.Extract(LFirst);
  ASSERT_EQ(LExtracted.get(), LFirst);
  EXPECT_EQ(LExtracted->Line(), 12);
  EXPECT_EQ(LLive, 2);
  EXPECT_EQ(LList.Count(), 1);
  // Extracting a mark that is no longer in the list returns nullptr.
  EXPECT_EQ(LList.Extract(LFirst), nullptr);
  LList.Delete(0);
  EXPECT_EQ(LLive, 1);
  // Only releasing the extracted pointer frees that mark, which shows the list no longer owns it.
  LExtracted.reset();
  EXPECT_EQ(LLive, 0);
}

TEST(VellocMarksTest, TheListFreesItsMarks)
{
  int LLive = 0;
  {
    TVellocMarkList LList;
    LList.Add(std::make_unique<TCountedMark>(LLive));
    LList.Add(std::make_unique<TCountedMark>(LLive));
    // SetItems frees the mark it replaces: three marks were made but only two are alive.
    LList.SetItems(0, std::make_unique<TCountedMark>(LLive));
    EXPECT_EQ(LLive, 2);
  }
  // Leaving the scope destroys the list, and the list frees both marks it holds.
  EXPECT_EQ(LLive, 0);
}

TEST(VellocMarksTest, OutOfRangeAccessFails)
{
  TVellocMarkList LList;
  EXPECT_THROW(LList.First(), EListError);
  EXPECT_THROW(LList.Last(), EListError);
  EXPECT_THROW(LList.Items(0), EListError);
  EXPECT_THROW(LList.Delete(0), EListError);
  // Index 1 lies past the end of an empty list, so Insert throws EListError, as the reads and
  // Delete do.
  EXPECT_THROW(LList.Insert(1, MakeMark(0)), EListError);
}

TEST(VellocMarksTest, SortIsStable)
{
  TVellocMarkList LList;
  LList.Add(MakeMark(3, 1));
  LList.Add(MakeMark(1, 2));
  LList.Add(MakeMark(3, 3));
  LList.Add(MakeMark(2, 4));
  // The comparer returns the difference of the two lines, which is negative, zero or positive. The
  // two line-3 marks keep their order (index 1 before 3), so the result 2, 4, 1, 3 shows the sort
  // is stable.
  LList.Sort([](const TVellocMark* A, const TVellocMark* B) { return A->Line() - B->Line(); });
  std::vector<int32_t> LOrder;
  for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
    LOrder.push_back(LList.Items(LIndex)->Index());
  EXPECT_EQ(LOrder, (std::vector<int32_t>{2, 4, 1, 3}));
}

TEST(VellocMarksTest, PlaceWithoutAnEditorJustAdds)
{
  QObject LPlainOwner;
  // The owner is a plain QObject without IVellocMarkPlacement, so Place adds the mark with no
  // before or after hooks.
  TVellocMarkList LList(&LPlainOwner);
  LList.Place(MakeMark(4));
  EXPECT_EQ(LList.Count(), 1);
}

TEST(VellocMarksTest, PlaceFiresTheEditorsEventsAroundAdding)
{
  struct TCase
  {
    const char* Name;
    std::function<void(TVellocMark*&)> Handler;
    int32_t ExpectedCount;
    int32_t ExpectedLine; // of the placed mark
    int ExpectedLive;
  };
  int LLive = 0;
  const TCase LCases[] = {
      {"kept", nullptr, 1, 4, 1},
      {"refused", [](TVellocMark*& AMark) { AMark = nullptr; }, 0, -1, 0},
      {"replaced",
       [&](TVellocMark*& AMark)
       {
         auto* LOther = new TCountedMark(LLive);
         LOther->SetLine(9);
         AMark = LOther;
       },
       1, 9, 1},
  };
  for (const TCase& LCase : LCases)
  {
    // Reset for each case. The replacement mark is built inside the handler and counts on this
    // same int.
    LLive = 0;
    TMarkOwner LOwner;
    TVellocMarkList LList(&LOwner);
    int LChanges = 0;
    LList.OnChange = [&](QObject*)
    {
      ++LChanges;
      LOwner.Events.append("change");
    };
    LOwner.OnBeforeMarkPlaced = [&](QObject* ASender, TVellocMark*& AMark)
    {
      EXPECT_EQ(ASender, &LOwner);
      if (LCase.Handler)
        LCase.Handler(AMark);
    };
    auto LMark = std::make_unique<TCountedMark>(LLive, &LOwner);
    LMark->SetLine(4);
    LList.Place(std::move(LMark));
    EXPECT_EQ(LList.Count(), LCase.ExpectedCount) << LCase.Name;
    EXPECT_EQ(LLive, LCase.ExpectedLive) << LCase.Name << ": a refused or replaced mark is freed";
    if (LCase.ExpectedCount > 0)
    {
      EXPECT_EQ(LList.Items(0)->Line(), LCase.ExpectedLine) << LCase.Name;
      // When a mark is added, the list's change fires between the owner's before and after events.
      // A refused mark gives only before and after.
      EXPECT_EQ(LOwner.Events, QStringList({"before", "change", "after"})) << LCase.Name;
    }
    else
      EXPECT_EQ(LOwner.Events, QStringList({"before", "after"})) << LCase.Name;
  }
  // Once the last case's list and owner have left scope, no counted mark is left alive.
  EXPECT_EQ(LLive, 0);
}

TEST(VellocMarksTest, PlaceDoesNotAddAMarkTwice)
{
  TMarkOwner LOwner;
  TVellocMarkList LList(&LOwner);
  LList.Place(MakeMark(1));
  // The handler hands back the mark that is already in the list. Place must not add it a second
  // time, so the count stays 1 and the line-1 mark remains.
  LOwner.OnBeforeMarkPlaced = [&](QObject*, TVellocMark*& AMark) { AMark = LList.Items(0); };
  LList.Place(MakeMark(2));
  ASSERT_EQ(LList.Count(), 1);
  EXPECT_EQ(LList.Items(0)->Line(), 1);
}
