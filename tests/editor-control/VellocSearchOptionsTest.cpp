/*
 * Tests the option holders TVellocSearch, TVellocSearchMap and TVellocReplace without an editor.
 * It checks their defaults, stepping between result items, and which setters report a change
 * through the OnChange callback. It also checks what Assign copies and whether it notifies, and
 * how the extended replacement escapes expand. TRecorder keeps the reported changes in order so
 * that whole event sequences can be compared.
 */
#include "Velloc.EditorServices.h"
#include "Velloc.Replace.h"
#include "Velloc.Search.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

using enum TVellocSearchChanges;

// Takes the line first, while GetPosition takes the character first; the item spans from begin to
// end.
TVellocSearchItem Item(int32_t ABeginLine, int32_t ABeginChar, int32_t AEndLine, int32_t AEndChar)
{
  return {GetPosition(ABeginChar, ABeginLine), GetPosition(AEndChar, AEndLine)};
}

// Records every change event in order. The handler captures this, so the recorder must outlive
// whatever it is attached to.
struct TRecorder
{
  std::vector<TVellocSearchChanges> Events;
  TVellocSearchChangeEvent Handler()
  {
    return [this](TVellocSearchChanges AEvent) { Events.push_back(AEvent); };
  }
};

TEST(VellocSearch, Defaults)
{
  TVellocSearch LSearch;
  // The raw bit set of the default search options; the replace defaults below have only bit 3 set.
  EXPECT_EQ(LSearch.Options().Raw(), 169);
  EXPECT_TRUE(LSearch.Enabled());
  EXPECT_EQ(LSearch.Engine(), TVellocSearchEngine::seNormal);
  EXPECT_EQ(LSearch.ResultPosition(), TVellocResultPosition::rpMiddle);
  EXPECT_EQ(LSearch.ItemIndex, 0);
  EXPECT_FALSE(LSearch.Visible());
  EXPECT_EQ(LSearch.Map()->Width(), 5);
  EXPECT_EQ(LSearch.Map()->Align(), TVellocSearchMapAlign::saRight);
  EXPECT_EQ(LSearch.Map()->Cursor(), crArrow);
  EXPECT_TRUE(LSearch.Map()->Options().Contains(TVellocSearchMapOption::moShowActiveLine));
  EXPECT_FALSE(LSearch.InSelection()->Active());
  EXPECT_EQ(LSearch.NearOperator().MaxDistance, 3);
  EXPECT_EQ(LSearch.NearOperator().MinDistance, 1);
  EXPECT_FALSE(LSearch.NearOperator().Enabled);
  TVellocReplace LReplace;
  EXPECT_EQ(LReplace.Options().Raw(), 1u << 3);
  EXPECT_EQ(LReplace.Action(), TVellocReplaceTextAction::rtaReplace);
}

TEST(VellocSearch, NextAndPreviousResult)
{
  TVellocSearch LSearch;
  EXPECT_EQ(LSearch.GetNextSearchItemIndex(GetPosition(1, 0)), -1);
  EXPECT_EQ(LSearch.GetPreviousSearchItemIndex(GetPosition(1, 0)), -1);
  LSearch.Items() = {Item(0, 5, 0, 8), Item(2, 1, 2, 4)};
  struct TStep
  {
    TVellocTextPosition Position;
    bool Wrap;
    int32_t Next, Previous;
  };
  const TStep LSteps[] = {
      {GetPosition(5, 0), false, 0, -1},
      {GetPosition(6, 0), false, 1, -1},
      {GetPosition(1, 3), true, 0, 1},
      {GetPosition(1, 3), false, -1, 1},
      {GetPosition(1, 1), false, 1, 0},
      {GetPosition(2, 0), true, 0, 1},
      {GetPosition(2, 0), false, 0, -1},
      {GetPosition(5, 2), false, -1, 1},
      // At the end of a result, that result lies before the position; the last
      // one too.
      {GetPosition(8, 0), false, 1, 0},
      {GetPosition(4, 2), false, -1, 1},
      {GetPosition(1, 2), false, 1, 0},
  };
  for (const TStep& S : LSteps)
  {
    LSearch.SetOption(TVellocSearchOption::soWrapAround, S.Wrap);
    EXPECT_EQ(LSearch.GetNextSearchItemIndex(S.Position), S.Next) << S.Position.Line << ":" << S.Position.Char;
    EXPECT_EQ(LSearch.GetPreviousSearchItemIndex(S.Position), S.Previous) << S.Position.Line << ":" << S.Position.Char;
  }
  LSearch.ClearItems();
  EXPECT_TRUE(LSearch.Items().isEmpty());
}

// Setting the engine, the visibility or the in-selection state to the value it already has raises
// no event. Only the engine switch raises scEngineUpdate, and only the visibility switch raises
// scVisible.
TEST(VellocSearch, ChangeEvents)
{
  TVellocSearch LSearch;
  TRecorder LRecorder;
  LSearch.SetOnChange(LRecorder.Handler());
  LSearch.SetSearchText("x");
  LSearch.SetSearchText("x");
  LSearch.SetEnabled(true);
  LSearch.SetEnabled(false);
  LSearch.SetEngine(TVellocSearchEngine::seNormal);
  LSearch.SetEngine(TVellocSearchEngine::seWildcard);
  LSearch.SetVisible(false);
  LSearch.SetVisible(true);
  LSearch.SetOption(TVellocSearchOption::soWrapAround, true);
  LSearch.Map()->SetWidth(5);
  LSearch.InSelection()->SetActive(true);
  LSearch.InSelection()->SetActive(true);
  EXPECT_EQ(LRecorder.Events, (std::vector<TVellocSearchChanges>{scSearch, scSearch, scSearch, scEngineUpdate,
                                                                 scVisible, scSearch, scInSelectionActive}));
}

// Assign copies the search text, engine, enabled flag, options, map width, in-selection state and
// near operator. It leaves the result position, the visibility and the items as they were, and
// notifies exactly scSearch, scInSelectionActive and scRefresh in that order.
TEST(VellocSearch, AssignCopiesTheOptionsButNotTheResults)
{
  TVellocSearch LSource;
  LSource.SetSearchText("abc");
  LSource.SetEngine(TVellocSearchEngine::seRegularExpression);
  LSource.SetEnabled(false);
  LSource.SetOptions({TVellocSearchOption::soWholeWordsOnly});
  LSource.SetResultPosition(TVellocResultPosition::rpTop);
  LSource.SetVisible(true);
  LSource.Map()->SetWidth(9);
  LSource.InSelection()->SetActive(true);
  LSource.InSelection()->SelectionEndPosition = GetPosition(3, 4);
  LSource.NearOperator().MaxDistance = 7;
  LSource.Items() = {Item(0, 1, 0, 2)};

  TVellocSearch LTarget;
  TRecorder LRecorder;
  LTarget.SetOnChange(LRecorder.Handler());
  LTarget.Assign(LSource);
  EXPECT_EQ(LTarget.SearchText(), "abc");
  EXPECT_EQ(LTarget.Engine(), TVellocSearchEngine::seRegularExpression);
  EXPECT_FALSE(LTarget.Enabled());
  EXPECT_EQ(LTarget.Options(), TVellocSearchOptions{TVellocSearchOption::soWholeWordsOnly});
  EXPECT_EQ(LTarget.Map()->Width(), 9);
  EXPECT_TRUE(LTarget.InSelection()->Active());
  EXPECT_EQ(LTarget.InSelection()->SelectionEndPosition, GetPosition(3, 4));
  EXPECT_EQ(LTarget.NearOperator().MaxDistance, 7);
  EXPECT_EQ(LTarget.ResultPosition(), TVellocResultPosition::rpMiddle);
  EXPECT_FALSE(LTarget.Visible());
  EXPECT_TRUE(LTarget.Items().isEmpty());
  EXPECT_EQ(LRecorder.Events, (std::vector<TVellocSearchChanges>{scSearch, scInSelectionActive, scRefresh}));
}

// A negative width is stored as 0. GetWidth is 0 while the map is hidden. ChangeScale(3, 2) turns
// 5 into 7.5, which rounds to 8. Five of the six calls notify, each with scSearch.
TEST(VellocSearchMap, WidthAndScale)
{
  TVellocSearchMap LMap;
  int LChanges = 0;
  LMap.OnChange = [&](TVellocSearchChanges AEvent)
  {
    EXPECT_EQ(AEvent, scSearch);
    ++LChanges;
  };
  LMap.SetWidth(-7);
  EXPECT_EQ(LMap.Width(), 0);
  LMap.SetWidth(5);
  EXPECT_EQ(LMap.GetWidth(), 0);
  LMap.SetVisible(true);
  EXPECT_EQ(LMap.GetWidth(), 5);
  LMap.ChangeScale(3, 2);
  EXPECT_EQ(LMap.Width(), 8); // 7.5 rounds up
  LMap.SetAlign(TVellocSearchMapAlign::saRight);
  LMap.SetAlign(TVellocSearchMapAlign::saLeft);
  EXPECT_EQ(LChanges, 5);
}

// Setting the engine to the value it already has is silent. Assign notifies nothing and takes the
// source's engine, action and options; roPrompt, set by default in both objects, is still there.
TEST(VellocReplace, EngineNotifiesAndAssignIsSilent)
{
  TVellocReplace LReplace;
  int LChanges = 0;
  LReplace.OnChange = [&](TVellocReplaceChanges) { ++LChanges; };
  LReplace.SetEngine(TVellocSearchEngine::seNormal);
  LReplace.SetEngine(TVellocSearchEngine::seExtended);
  EXPECT_EQ(LChanges, 1);
  TVellocReplace LSource;
  LSource.SetAction(TVellocReplaceTextAction::rtaDeleteLine);
  LSource.SetOption(TVellocReplaceOption::roReplaceAll, true);
  LReplace.Assign(LSource);
  EXPECT_EQ(LChanges, 1);
  EXPECT_EQ(LReplace.Engine(), TVellocSearchEngine::seNormal);
  EXPECT_EQ(LReplace.Action(), TVellocReplaceTextAction::rtaDeleteLine);
  EXPECT_TRUE(LReplace.Options().Contains(TVellocReplaceOption::roReplaceAll));
  EXPECT_TRUE(LReplace.Options().Contains(TVellocReplaceOption::roPrompt));
}

// "\n" expands to the line break passed in, "\t" to a tab and "\0" to the 0x1A character. A
// doubled backslash yields one backslash and stops the following letter from forming an escape. An
// unknown escape such as "\x" is kept as written.
TEST(VellocReplace, ExtendedReplacementEscapes)
{
  const std::pair<QString, QString> LCases[] = {
      {"a\\nb", "a\r\nb"},        {"a\\tb", "a\tb"},     {"a\\0b", QString("a") + QChar(0x1A) + "b"},
      {"a\\\\nb", "a\\nb"},       {"\\\\t\\t", "\\t\t"}, {"\\\\0", "\\0"},
      {"plain \\x", "plain \\x"},
  };
  for (const auto& [LFrom, LTo] : LCases)
    EXPECT_EQ(ExpandExtendedReplaceText(LFrom, "\r\n"), LTo) << LFrom.toStdString();
}

} // namespace
