#include "TestSupport.h"
#include "Velloc.h"

#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

// Reads the selection ends as stored.
struct TVellocCoreTestAccess
{
  static TVellocTextPosition SelectionStart(const TCustomVelloc& AEditor) { return AEditor.FPosition.SelectionStart; }
  static TVellocTextPosition SelectionEnd(const TCustomVelloc& AEditor) { return AEditor.FPosition.SelectionEnd; }
};

namespace
{
using TAccess = TVellocCoreTestAccess;

TEST(VellocSettersTest, FileSizesHaveAFloorOf1024)
{
  TVelloc LEditor;
  const struct
  {
    int64_t Value;
    int64_t Expected;
  } LCases[] = {{1024, 1024}, {100, 1024}, {-5, 1024}, {1025, 1025}, {8000000, 8000000}};
  for (const auto& LCase : LCases)
  {
    LEditor.SetFileMaxReadBufferSize(int32_t(LCase.Value));
    LEditor.SetFileMinShowProgressSize(LCase.Value);
    EXPECT_EQ(LEditor.FileMaxReadBufferSize(), LCase.Expected) << LCase.Value;
    EXPECT_EQ(LEditor.FileMinShowProgressSize(), LCase.Expected) << LCase.Value;
  }
  LEditor.SetFileMinShowProgressSize(int64_t(1) << 40);
  EXPECT_EQ(LEditor.FileMinShowProgressSize(), int64_t(1) << 40);
}

TEST(VellocSettersTest, SelectionStartIsClampedAndCollapsesTheSelection)
{
  TVelloc LEditor;
  LEditor.Lines()->SetTextStr(QStringLiteral("abc\nde"));
  const struct
  {
    TVellocSelectionMode Mode;
    TVellocTextPosition Value;
    TVellocTextPosition Expected;
  } LCases[] = {
    {TVellocSelectionMode::smNormal, {2, 0}, {2, 0}},
    {TVellocSelectionMode::smNormal, {9, 1}, {3, 1}},
    {TVellocSelectionMode::smNormal, {0, -4}, {1, 0}},
    {TVellocSelectionMode::smNormal, {2, 7}, {2, 1}},
    {TVellocSelectionMode::smColumn, {9, 1}, {9, 1}},
    {TVellocSelectionMode::smColumn, {-3, 5}, {1, 1}},
  };
  for (const auto& LCase : LCases)
  {
    LEditor.Selection()->SetMode(LCase.Mode);
    LEditor.SetSelectionEndPosition(GetPosition(1, 0));
    LEditor.SetSelectionStartPosition(LCase.Value);
    EXPECT_EQ(LEditor.Selection()->ActiveMode(), LCase.Mode);
    EXPECT_EQ(TAccess::SelectionStart(LEditor), LCase.Expected) << LCase.Value.Char << "," << LCase.Value.Line;
    EXPECT_EQ(TAccess::SelectionEnd(LEditor), LCase.Expected);
  }
}

TEST(VellocSettersTest, SelectionEndPastTheTextSelectsToTheEndOfTheLastLine)
{
  TVelloc LEditor;
  LEditor.Lines()->SetTextStr(QStringLiteral("abc\nde\nfghij"));
  int LNotifications = 0;
  LEditor.Events().OnSelectionChanged = [&](QObject*) { ++LNotifications; };
  LEditor.SetSelectionStartPosition(GetPosition(2, 0));
  LEditor.SetSelectionEndPosition(GetPosition(1, 99));
  EXPECT_EQ(TAccess::SelectionEnd(LEditor), GetPosition(6, 2));
  EXPECT_EQ(LEditor.GetSelectionLineCount(), 3);
  LEditor.SetSelectionEndPosition(GetPosition(1, 99));
  EXPECT_EQ(LNotifications, 2) << "notified also when nothing changed";

  // The end of the last line: a start there leaves no selection.
  LEditor.SetSelectionStartPosition(GetPosition(6, 2));
  LEditor.SetSelectionEndPosition(GetPosition(1, 99));
  EXPECT_EQ(LEditor.GetSelectionLineCount(), 0);
}

TEST(VellocSettersTest, WithoutVisibleSelectionNothingIsSelected)
{
  TVelloc LEditor;
  LEditor.Lines()->SetTextStr(QStringLiteral("abc\nde"));
  LEditor.Selection()->SetVisible(false);
  int LNotifications = 0;
  LEditor.Events().OnSelectionChanged = [&](QObject*) { ++LNotifications; };
  LEditor.SetSelectionStartPosition(GetPosition(1, 0));
  LEditor.SetSelectionEndPosition(GetPosition(3, 1));
  EXPECT_EQ(TAccess::SelectionEnd(LEditor), GetPosition(1, 0));
  EXPECT_EQ(LNotifications, 0);
}

TEST(VellocSettersTest, OptionObjectsAreCopiedNotShared)
{
  TVelloc LEditor;
  TVellocTabs LTabs;
  LTabs.SetWidth(3);
  LTabs.SetOptions(TVellocTabOptions());
  LEditor.SetTabs(LTabs);
  EXPECT_NE(LEditor.Tabs(), &LTabs);
  EXPECT_EQ(LEditor.Tabs()->Width(), 3);
  EXPECT_EQ(LEditor.Lines()->TabWidth(), 3) << "the tab handler runs on the copy";
  EXPECT_FALSE(LEditor.Lines()->Columns());

  TVellocSelection LSelection;
  LSelection.SetVisible(false);
  LEditor.SetSelection(LSelection);
  EXPECT_FALSE(LEditor.Selection()->Visible());
}

TEST(VellocSettersTest, KeyCommandsAreCopiedOrCleared)
{
  TVelloc LEditor;
  TVellocKeyCommands LKeys;
  LKeys.Add(TKeyCommands::Copy, TShiftState(), vkF1);
  LEditor.SetKeyCommands(&LKeys);
  ASSERT_EQ(LEditor.KeyCommands()->Count(), 1);
  EXPECT_EQ(LEditor.KeyCommands()->FindKeyCode(vkF1, TShiftState()), 0);
  LEditor.SetKeyCommands(nullptr);
  EXPECT_EQ(LEditor.KeyCommands()->Count(), 0);
  LEditor.SetDefaultKeyCommands();
  TVellocKeyCommands LDefaults;
  LDefaults.ResetDefaults();
  EXPECT_EQ(LEditor.KeyCommands()->Count(), LDefaults.Count());
}

TEST(VellocSettersTest, TextReplacesTheDocumentAndForgetsItsHistory)
{
  TVelloc LEditor;
  const TVellocTextPosition LPosition = GetPosition(1, 0);
  LEditor.UndoList()->AddChange(TVellocChangeReason::crInsert, LPosition, LPosition, LPosition, QStringLiteral("x"),
                                TVellocSelectionMode::smNormal);
  LEditor.SetSelectionStartPosition(GetPosition(1, 0));
  LEditor.SetText(QStringLiteral("one\ntwo\nthree"));
  EXPECT_EQ(LEditor.Lines()->Count(), 3);
  EXPECT_EQ(LEditor.TopLine(), 1);
  EXPECT_EQ(LEditor.UndoList()->ItemCount(), 0);
  EXPECT_EQ(LEditor.RedoList()->ItemCount(), 0);
  EXPECT_EQ(LEditor.ViewPosition(), GetViewPosition(1, 1));
}

TEST(VellocSettersTest, LinesAreCopiedAndBookmarksCleared)
{
  TVelloc LEditor;
  LEditor.Bookmarks()->Add(std::make_unique<TVellocMark>(&LEditor));
  TVellocLines LSource;
  LSource.SetTextStr(QStringLiteral("a\nb\nc\nd"));
  LEditor.SetLines(LSource);
  EXPECT_EQ(LEditor.Lines()->Count(), 4);
  EXPECT_EQ(LEditor.Lines()->Get(3), QStringLiteral("d"));
  EXPECT_EQ(LEditor.Bookmarks()->Count(), 0);
  EXPECT_EQ(LEditor.PaintLock(), 0);
}

TEST(VellocSettersTest, OptionsSwitchFileDropping)
{
  TVelloc LEditor;
  TVellocOptions LOptions = LEditor.Options();
  EXPECT_FALSE(LEditor.acceptDrops());
  LOptions.Include(TVellocOption::eoDropFiles);
  LEditor.SetOptions(LOptions);
  EXPECT_TRUE(LEditor.acceptDrops());
  LOptions.Exclude(TVellocOption::eoDropFiles);
  LEditor.SetOptions(LOptions);
  EXPECT_FALSE(LEditor.acceptDrops());
}

TEST(VellocSettersTest, BorderStyleSetsTheFrame)
{
  TVelloc LEditor;
  EXPECT_NE(LEditor.frameShape(), QFrame::NoFrame);
  LEditor.SetBorderStyle(TBorderStyle::bsNone);
  EXPECT_EQ(LEditor.frameShape(), QFrame::NoFrame);
  LEditor.SetBorderStyle(TBorderStyle::bsSingle);
  EXPECT_NE(LEditor.frameShape(), QFrame::NoFrame);
}
} // namespace
