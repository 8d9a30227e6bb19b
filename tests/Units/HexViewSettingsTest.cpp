/*
 * Checks that the hex editor settings in the options container and the text editor's colour theme
 * are carried into a THexEditor, and that ToggleRuler flips each hex view of the active tab. Each
 * test works through the fixture's FEditor and OptionsContainer.
 */
#include "EditorTabsFixture.h"
#include "HexEditor.Editor.h"
#include "Velloc.Colors.h"
#include "Velloc.h"

#include <gtest/gtest.h>

namespace HexViewSettingsTest
{

class HexViewSettings : public TEditorTabsFixture
{
};

TEST_F(HexViewSettings, TheOptionsReachTheHexEditor)
{
  OptionsContainer().SetHexEditorHexLowerCase(true);
  // Caret style 1 comes out as ckBottom.
  OptionsContainer().SetHexEditorCaretStyle(1);
  OptionsContainer().SetHexEditorShowRuler(true);
  OptionsContainer().SetHexEditorAutosize(false);
  OptionsContainer().SetHexEditorInsertMode(true);
  THexEditor LHex;
  FEditor->SetHexEditorOptions(&LHex);
  EXPECT_TRUE(LHex.HexLowerCase());
  EXPECT_EQ(LHex.CaretKind(), THexEditorCaretKind::ckBottom);
  EXPECT_TRUE(LHex.ShowRuler());
  EXPECT_FALSE(LHex.AutoBytesPerRow());
  EXPECT_TRUE(LHex.InsertMode());
  // Setting the options again must overwrite what the first call set, not just add to it.
  OptionsContainer().SetHexEditorShowRuler(false);
  OptionsContainer().SetHexEditorInsertMode(false);
  FEditor->SetHexEditorOptions(&LHex);
  EXPECT_FALSE(LHex.ShowRuler());
  EXPECT_FALSE(LHex.InsertMode());
  // A null hex editor is passed once to show the call accepts it.
  FEditor->SetHexEditorOptions(nullptr);
}

TEST_F(HexViewSettings, TheColoursComeFromTheTextEditorWhereSet)
{
  TVelloc LEditor;
  TVellocColors& LColors = *LEditor.Colors();
  using enum TVellocColorId;
  LColors.Write(EditorBackground, 0x00F0F0F0);
  LColors.Write(SelectionBackground, 0x00336699);
  LColors.Write(CodeFoldingFoldingLine, clNone);
  THexEditor LHex;
  // The grid colour before theming, which must survive because the theme does not set it.
  const TColor LGrid = LHex.Colors().Grid();
  FEditor->SetHexEditorColors(&LEditor, &LHex);
  EXPECT_EQ(LHex.Colors().Background(), TColor(0x00F0F0F0));
  EXPECT_EQ(LHex.Colors().LeftMarginBackground(), TColor(0x00F0F0F0));
  EXPECT_EQ(LHex.Colors().SelectionBackground(), TColor(0x00336699));
  EXPECT_EQ(LHex.Colors().SelectedBackground(), TColor(0x00336699));
  // Not set in the theme: the hex editor keeps its own.
  EXPECT_EQ(LHex.Colors().Grid(), LGrid);
  // The control paints on its background colour.
  EXPECT_EQ(LHex.viewport()->palette().color(QPalette::Window), QColor(0xF0, 0xF0, 0xF0));
  // Either argument may be null; both calls are made after the checks.
  FEditor->SetHexEditorColors(nullptr, &LHex);
  FEditor->SetHexEditorColors(&LEditor, nullptr);
}

TEST_F(HexViewSettings, ToggleRulerFlipsTheRulerOfTheTabsHexViews)
{
  FEditor->Open(Write(QStringLiteral("a.txt"), "abc\n"), true);
  TsTabSheet* LPage = FEditor->GetActivePage();
  ASSERT_NE(LPage, nullptr);
  auto* LHex = new THexEditor(LPage);
  auto* LSplitHex = new THexEditor(LPage);
  LSplitHex->SetShowRuler(true);
  LPage->Hex().HexEditor = LHex;
  LPage->Hex().SplitHexEditor = LSplitHex;
  // Each view's ruler is flipped on its own, not set to one shared value: the main view goes false
  // to true while the split view goes true to false.
  FEditor->ToggleRuler();
  EXPECT_TRUE(LHex->ShowRuler());
  EXPECT_FALSE(LSplitHex->ShowRuler());
  FEditor->ToggleRuler();
  EXPECT_FALSE(LHex->ShowRuler());
  EXPECT_TRUE(LSplitHex->ShowRuler());
}

} // namespace HexViewSettingsTest
