// The options reach an editor control: every mapped property, set members
// on and off, the crossed and inverted rows, bad stored texts, folding
// visibility, snippets and highlight-line rules; and the status and title bars.

#include "Scrivora.Options.Container.h"

#include "../RaRuraru/FoundationTestSupport.h"
#include "ColorNames.h"
#include "Keyboard.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.NonBlinking.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.Hint.Indicator.h"
#include "Velloc.CodeFolding.Hint.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.Highlighter.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.Indicator.h"
#include "Velloc.Minimap.Shadow.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.Shadow.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.LineBreak.h"
#include "Velloc.SpecialChars.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.TextFolding.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QFontDatabase>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>

namespace
{

using O = TOptionsContainer;
using E = TVelloc;

// Pairs one on/off option with where it lands in the editor. Set writes the option, Read looks at
// the editor after AssignTo, and Name labels failures.
struct TBooleanRow
{
  const char* Name;
  std::function<void(O&, bool)> Set;
  std::function<bool(const E&)> Read;
  // Marks rows where the editor member holds the opposite of the option.
  bool Inverted = false;
};

// Builds a TBooleanRow from the option's name, which becomes both the failure label and the SetXxx
// call. The expression becomes the reader's body, where AEditor is the lambda parameter that EO
// and HAS refer to.
#define BOOL_ROW(AOption, AExpression)                                                                                 \
  TBooleanRow                                                                                                          \
  {                                                                                                                    \
#AOption, [](O & AOptions, bool AValue) { AOptions.Set##AOption(AValue); }, [](const E& AEditor) -> bool           \
    { return AExpression; }, false                                                                                     \
  }
// Works like BOOL_ROW but sets Inverted, for options the editor holds as their opposite.
#define INVERTED_ROW(AOption, AExpression)                                                                             \
  TBooleanRow                                                                                                          \
  {                                                                                                                    \
#AOption, [](O & AOptions, bool AValue) { AOptions.Set##AOption(AValue); }, [](const E& AEditor) -> bool           \
    { return AExpression; }, true                                                                                      \
  }

// True when the member is in the owner's option set. AOwner is a pointer, such as the result of
// AEditor.Caret().
#define HAS(AOwner, AEnum, AMember) (AOwner)->Options().Contains(AEnum::AMember)
// Shorthand for the editor's own option set. It names AEditor, so it only works inside a row's
// reader.
#define EO(AMember) AEditor.Options().Contains(TVellocOption::AMember)

// One row for each on/off option copied to an editor. An option has several rows when it drives
// several members. HighlightActiveTabFiles both moves the border off bsSingle and sets the
// line-state offset to 2. UseSameFontSettingsForAllColorThemes clears both eoLoadFontNames and
// eoLoadFontSizes.
std::vector<TBooleanRow> BooleanRows()
{
  // MatchingPairHighlight is inverted, so turning it on removes mpoUnderline. SelectionModeEnabled
  // is read as column selection mode, and ShowCodeFoldingForBython as the highlighter's
  // BythonPreprocessor flag.
  return {
      BOOL_ROW(ShowNullCharacters, EO(eoShowNullCharacters)),
      BOOL_ROW(ShowNonBreakingSpaceAsSpace, EO(eoShowNonBreakingSpaceAsSpace)),
      BOOL_ROW(ShowControlCharacters, EO(eoShowControlCharacters)),
      BOOL_ROW(ShowZeroWidthSpaceCharacters, EO(eoShowZeroWidthSpaces)),
      BOOL_ROW(AddHTMLCodeToClipboard, EO(eoAddHTMLCodeToClipboard)),
      BOOL_ROW(HTMLExportShowLineNumbers, EO(eoShowLineNumbersInHTMLExport)),
      INVERTED_ROW(HighlightActiveTabFiles, AEditor.BorderStyle() == TBorderStyle::bsSingle),
      BOOL_ROW(HighlightActiveTabFiles, AEditor.LeftMargin()->LineState()->Offset() == 2),
      BOOL_ROW(ShowCaret, AEditor.Caret()->Visible()),
      BOOL_ROW(RightMouseClickMovesCaret, HAS(AEditor.Caret(), TVellocCaretOption, coRightMouseClickMove)),
      BOOL_ROW(ShowNonblinkingCaret, AEditor.Caret()->NonBlinking()->Active()),
      BOOL_ROW(MultipleCaretsActive, AEditor.Caret()->MultiEdit()->Active()),
      BOOL_ROW(MultipleCaretsShowActiveLine,
               HAS(AEditor.Caret()->MultiEdit(), TVellocCaretMultiEditOption, meoShowActiveLine)),
      BOOL_ROW(MultipleCaretsShowGhost, HAS(AEditor.Caret()->MultiEdit(), TVellocCaretMultiEditOption, meoShowGhost)),
      BOOL_ROW(ShowCodeFoldingForBython, AEditor.Highlighter()->BythonPreprocessor()),
      BOOL_ROW(FoldingHighlightIndentGuides,
               HAS(AEditor.CodeFolding()->GuideLines(), TVellocCodeFoldingGuideLineOption, cfgHighlightIndentGuides)),
      BOOL_ROW(FoldingHideGuideLinesInActiveRow,
               HAS(AEditor.CodeFolding()->GuideLines(), TVellocCodeFoldingGuideLineOption, cgfHideInActiveRow)),
      BOOL_ROW(ShowIndentGuides, AEditor.CodeFolding()->GuideLines()->Visible()),
      BOOL_ROW(ShowCollapsedCodeHint, AEditor.CodeFolding()->Hint()->Indicator()->Visible()),
      BOOL_ROW(ExpandByHintClick, HAS(AEditor.CodeFolding(), TVellocCodeFoldingOption, cfoExpandByHintClick)),
      BOOL_ROW(FoldMultilineComments, HAS(AEditor.CodeFolding(), TVellocCodeFoldingOption, cfoFoldMultilineComments)),
      BOOL_ROW(HighlightMatchingPair, HAS(AEditor.CodeFolding(), TVellocCodeFoldingOption, cfoHighlightMatchingPair)),
      BOOL_ROW(ShowCollapseMarkAtTheEnd,
               HAS(AEditor.CodeFolding(), TVellocCodeFoldingOption, cfoShowCollapseMarkAtTheEnd)),
      BOOL_ROW(ShowCollapsedLine, HAS(AEditor.CodeFolding(), TVellocCodeFoldingOption, cfoShowCollapsedLine)),
      BOOL_ROW(ShowTreeLine, HAS(AEditor.CodeFolding(), TVellocCodeFoldingOption, cfoShowTreeLine)),
      BOOL_ROW(TextFoldingOutlinedBySpacesAndTabs, AEditor.CodeFolding()->TextFolding()->OutlinedBySpacesAndTabs()),
      BOOL_ROW(CompletionProposalActive, AEditor.CompletionProposal()->Active()),
      BOOL_ROW(CompletionProposalCaseSensitive,
               HAS(AEditor.CompletionProposal(), TVellocCompletionProposalOption, cpoCaseSensitive)),
      BOOL_ROW(CompletionProposalAutoInvoke,
               HAS(AEditor.CompletionProposal(), TVellocCompletionProposalOption, cpoAutoInvoke)),
      BOOL_ROW(CompletionProposalAddHighlighterKeywords,
               HAS(AEditor.CompletionProposal(), TVellocCompletionProposalOption, cpoAddHighlighterKeywords)),
      BOOL_ROW(CompletionProposalParseWordsFromText,
               HAS(AEditor.CompletionProposal(), TVellocCompletionProposalOption, cpoParseItemsFromText)),
      BOOL_ROW(CompletionProposalShowBorder,
               HAS(AEditor.CompletionProposal(), TVellocCompletionProposalOption, cpoShowBorder)),
      BOOL_ROW(CompletionProposalShowShadow,
               HAS(AEditor.CompletionProposal(), TVellocCompletionProposalOption, cpoShowShadow)),
      BOOL_ROW(CompletionProposalShowSnippets, AEditor.CompletionProposal()->Snippets()->Active()),
      BOOL_ROW(LeftMarginVisible, AEditor.LeftMargin()->Visible()),
      BOOL_ROW(LeftMarginAutosize, AEditor.LeftMargin()->Autosize()),
      BOOL_ROW(LeftMarginShowBookmarks, AEditor.LeftMargin()->Bookmarks()->Visible()),
      BOOL_ROW(LeftMarginShowBookmarkPanel, AEditor.LeftMargin()->MarksPanel()->Visible()),
      BOOL_ROW(
          LeftMarginShowBookmarkColorsPopup,
          HAS(AEditor.LeftMargin()->MarksPanel(), TVellocLeftMarginBookmarkPanelOption, bpoShowBookmarkColorsPopup)),
      BOOL_ROW(LeftMarginLineStateShowOnlyModified, AEditor.LeftMargin()->LineState()->ShowOnlyModified()),
      BOOL_ROW(LeftMarginShowLineState, AEditor.LeftMargin()->LineState()->Visible()),
      BOOL_ROW(LineNumbersEnabled, AEditor.LeftMargin()->LineNumbers()->Visible()),
      BOOL_ROW(LeftMarginLineNumbersShowInTens,
               HAS(AEditor.LeftMargin()->LineNumbers(), TVellocLeftMarginLineNumberOption, lnoIntens)),
      BOOL_ROW(LeftMarginLineNumbersShowLeadingZeros,
               HAS(AEditor.LeftMargin()->LineNumbers(), TVellocLeftMarginLineNumberOption, lnoLeadingZeros)),
      BOOL_ROW(LeftMarginLineNumbersShowAfterLastLine,
               HAS(AEditor.LeftMargin()->LineNumbers(), TVellocLeftMarginLineNumberOption, lnoAfterLastLine)),
      BOOL_ROW(MatchingPairActive, AEditor.MatchingPairs()->Active()),
      BOOL_ROW(MatchingPairAutoComplete, AEditor.MatchingPairs()->AutoComplete()),
      BOOL_ROW(MatchingPairHighlightAfterToken,
               HAS(AEditor.MatchingPairs(), TVellocMatchingPairOption, mpoHighlightAfterToken)),
      BOOL_ROW(MatchingPairHighlightUnmatched,
               HAS(AEditor.MatchingPairs(), TVellocMatchingPairOption, mpoHighlightUnmatched)),
      INVERTED_ROW(MatchingPairHighlight, HAS(AEditor.MatchingPairs(), TVellocMatchingPairOption, mpoUnderline)),
      BOOL_ROW(MinimapDragsScrollbar, HAS(AEditor.Minimap(), TVellocMinimapOption, moMinimapDragsScrollBar)),
      BOOL_ROW(MinimapShowBookmarks, HAS(AEditor.Minimap(), TVellocMinimapOption, moShowBookmarks)),
      BOOL_ROW(MinimapShowSearchResults, HAS(AEditor.Minimap(), TVellocMinimapOption, moShowSearchResults)),
      BOOL_ROW(MinimapShowSelection, HAS(AEditor.Minimap(), TVellocMinimapOption, moShowSelection)),
      BOOL_ROW(MinimapShowBorder, HAS(AEditor.Minimap()->Indicator(), TVellocMinimapIndicatorOption, ioShowBorder)),
      BOOL_ROW(MinimapUseBlending, HAS(AEditor.Minimap()->Indicator(), TVellocMinimapIndicatorOption, ioUseBlending)),
      BOOL_ROW(MinimapInvertBlending,
               HAS(AEditor.Minimap()->Indicator(), TVellocMinimapIndicatorOption, ioInvertBlending)),
      BOOL_ROW(MinimapShowShadow, AEditor.Minimap()->Shadow()->Visible()),
      BOOL_ROW(AutoIndent, EO(eoAutoIndent)),
      BOOL_ROW(DragDropEditing, EO(eoDragDropEditing)),
      BOOL_ROW(DropFiles, EO(eoDropFiles)),
      BOOL_ROW(TrimTrailingSpaces, EO(eoTrimTrailingSpaces)),
      BOOL_ROW(TrailingLineBreak, EO(eoTrailingLineBreak)),
      BOOL_ROW(GroupUndo, HAS(AEditor.Undo(), TVellocUndoOption, uoGroupUndo)),
      BOOL_ROW(UndoAfterSave, HAS(AEditor.Undo(), TVellocUndoOption, uoUndoAfterSave)),
      BOOL_ROW(RightMarginVisible, AEditor.RightMargin()->Visible()),
      BOOL_ROW(RightMarginAutoLineBreak, HAS(AEditor.RightMargin(), TVellocRightMarginOption, rmoAutoLineBreak)),
      BOOL_ROW(RightMarginMouseMove, HAS(AEditor.RightMargin(), TVellocRightMarginOption, rmoMouseMove)),
      BOOL_ROW(RightMarginShowMovingHint, HAS(AEditor.RightMargin(), TVellocRightMarginOption, rmoShowMovingHint)),
      BOOL_ROW(RulerVisible, AEditor.Ruler()->Visible()),
      BOOL_ROW(RulerShowGuideLine, HAS(AEditor.Ruler(), TVellocRulerOption, roShowGuideLine)),
      BOOL_ROW(RulerShowSelection, HAS(AEditor.Ruler(), TVellocRulerOption, roShowSelection)),
      BOOL_ROW(ScrollAutoDisableScrollButtons, HAS(AEditor.Scroll(), TVellocScrollOption, soAutoDisableScrollButtons)),
      BOOL_ROW(ScrollHalfPage, HAS(AEditor.Scroll(), TVellocScrollOption, soHalfPage)),
      BOOL_ROW(ScrollHintFollows, HAS(AEditor.Scroll(), TVellocScrollOption, soHintFollows)),
      // Crossed names that are right.
      BOOL_ROW(ScrollPastEndOfFile, HAS(AEditor.Scroll(), TVellocScrollOption, soPastEndOfFileMarker)),
      BOOL_ROW(ScrollPastEndOfLineMarker, HAS(AEditor.Scroll(), TVellocScrollOption, soPastEndOfLine)),
      BOOL_ROW(ScrollShowHint, HAS(AEditor.Scroll(), TVellocScrollOption, soShowVerticalScrollHint)),
      BOOL_ROW(ScrollShowShadow, AEditor.Scroll()->Shadow()->Visible()),
      BOOL_ROW(ShowSearchMap, AEditor.Search()->Map()->Visible()),
      BOOL_ROW(SearchBeepIfSearchStringNotFound, HAS(AEditor.Search(), TVellocSearchOption, soBeepIfStringNotFound)),
      BOOL_ROW(SearchCaseSensitive, HAS(AEditor.Search(), TVellocSearchOption, soCaseSensitive)),
      BOOL_ROW(SearchEntireScope, HAS(AEditor.Search(), TVellocSearchOption, soEntireScope)),
      BOOL_ROW(SearchHighlightResult, HAS(AEditor.Search(), TVellocSearchOption, soHighlightResults)),
      BOOL_ROW(SearchIgnoreComments, HAS(AEditor.Search(), TVellocSearchOption, soIgnoreComments)),
      BOOL_ROW(SearchSearchOnTyping, HAS(AEditor.Search(), TVellocSearchOption, soSearchOnTyping)),
      BOOL_ROW(SearchShowSearchMatchNotFound, HAS(AEditor.Search(), TVellocSearchOption, soShowSearchMatchNotFound)),
      BOOL_ROW(SearchShowSearchStringNotFound, HAS(AEditor.Search(), TVellocSearchOption, soShowSearchStringNotFound)),
      BOOL_ROW(SearchWholeWordsOnly, HAS(AEditor.Search(), TVellocSearchOption, soWholeWordsOnly)),
      BOOL_ROW(SearchWrapAround, HAS(AEditor.Search(), TVellocSearchOption, soWrapAround)),
      BOOL_ROW(SearchNearOperatorEnabled, AEditor.Search()->NearOperator().Enabled),
      BOOL_ROW(SelectionVisible, AEditor.Selection()->Visible()),
      BOOL_ROW(ALTSetsColumnMode, HAS(AEditor.Selection(), TVellocSelectionOption, soALTSetsColumnMode)),
      BOOL_ROW(SelectionAutoCopyToClipboard, HAS(AEditor.Selection(), TVellocSelectionOption, soAutoCopyToClipboard)),
      BOOL_ROW(SelectionExpandRealNumbers, HAS(AEditor.Selection(), TVellocSelectionOption, soExpandRealNumbers)),
      BOOL_ROW(SelectionExpandPrefixCharacters, HAS(AEditor.Selection(), TVellocSelectionOption, soExpandPrefix)),
      BOOL_ROW(HighlightSimilarTerms, HAS(AEditor.Selection(), TVellocSelectionOption, soHighlightSimilarTerms)),
      BOOL_ROW(SelectionTermsCaseSensitive, HAS(AEditor.Selection(), TVellocSelectionOption, soTermsCaseSensitive)),
      BOOL_ROW(TripleClickRowSelect, HAS(AEditor.Selection(), TVellocSelectionOption, soTripleClickRowSelect)),
      BOOL_ROW(SelectionModeEnabled, AEditor.Selection()->Mode() == TVellocSelectionMode::smColumn),
      BOOL_ROW(SpecialCharsVisible, AEditor.SpecialChars()->Visible()),
      BOOL_ROW(SpecialCharsUseTextColor, HAS(AEditor.SpecialChars(), TVellocSpecialCharsOption, scoTextColor)),
      BOOL_ROW(SpecialCharsUseMiddleColor, HAS(AEditor.SpecialChars(), TVellocSpecialCharsOption, scoMiddleColor)),
      BOOL_ROW(SpecialCharsLineBreakVisible, AEditor.SpecialChars()->LineBreak()->Visible()),
      BOOL_ROW(SpecialCharsSelectionVisible, AEditor.SpecialChars()->Selection()->Visible()),
      BOOL_ROW(SyncEditActive, AEditor.SyncEdit()->Active()),
      BOOL_ROW(SyncEditShowActivateIcon, AEditor.SyncEdit()->Activator()->Visible()),
      BOOL_ROW(SyncEditCaseSensitive, HAS(AEditor.SyncEdit(), TVellocSyncEditOption, seCaseSensitive)),
      BOOL_ROW(SelectedBlockIndent, HAS(AEditor.Tabs(), TVellocTabOption, toSelectedBlockIndent)),
      BOOL_ROW(TabsToSpaces, HAS(AEditor.Tabs(), TVellocTabOption, toTabsToSpaces)),
      BOOL_ROW(TabsColumns, HAS(AEditor.Tabs(), TVellocTabOption, toColumns)),
      BOOL_ROW(TabsPreviousLineIndent, HAS(AEditor.Tabs(), TVellocTabOption, toPreviousLineIndent)),
      BOOL_ROW(WordWrapActive, AEditor.WordWrap()->Active()),
      INVERTED_ROW(UseSameFontSettingsForAllColorThemes, EO(eoLoadFontNames)),
      INVERTED_ROW(UseSameFontSettingsForAllColorThemes, EO(eoLoadFontSizes)),
  };
}

// Pairs one option set to a fixed value with the editor member it should produce.
struct TValueRow
{
  const char* Name;
  std::function<void(O&)> Set;
  // Returns int64_t so that colours, enum members, counts and comparisons can all be checked
  // against one type.
  std::function<int64_t(const E&)> Read;
  int64_t Expected;
};

// The failure label is the option name followed by the value as written, for example "InsertCaret
// = -1".
#define VALUE_ROW(AOption, AValue, AExpression, AExpected)                                                             \
  TValueRow                                                                                                            \
  {                                                                                                                    \
#AOption " = " #AValue, [](O & AOptions) { AOptions.Set##AOption(AValue); }, [](const E& AEditor) -> int64_t       \
    { return int64_t(AExpression); }, int64_t(AExpected)                                                               \
  }

// Besides plain copies, the rows pin down the conversions. Stored colour texts, both named and "$"
// hex, become colour values. Numbers for caret, folding, keyword case and other choices become
// enum members. Shortcut texts become key codes with modifier flags.
std::vector<TValueRow> ValueRows()
{
  using enum TVellocCaretStyle;
  // Some rows show what unusual values map to. InsertCaret -1 gives csThinVerticalLine, like 6.
  // OverwriteCaret 99 gives csBlock, and KeywordCase 7 gives lower case. The unreadable "no
  // colour" gives 0xFFFFFF, and "Ctrl+Nowhere" keeps the Ctrl flag with the key value in the row.
  // SelectionPrefixCharacters is checked as a comparison, so its expected value is 1.
  return {
      VALUE_ROW(EditorBorderWidth, 3, AEditor.BorderWidth(), 3),
      VALUE_ROW(NonblinkingCaretBackgroundColor, "$006B6BFF", AEditor.Colors()->CaretNonBlinkingBackground(),
                0x006B6BFF),
      VALUE_ROW(NonblinkingCaretForegroundColor, "clRed", AEditor.Colors()->CaretNonBlinkingForeground(), 0x0000FF),
      VALUE_ROW(NonblinkingCaretForegroundColor, "no colour", AEditor.Colors()->CaretNonBlinkingForeground(), 0xFFFFFF),
      VALUE_ROW(InsertCaret, 0, AEditor.Caret()->Styles()->Insert(), csVerticalLine),
      VALUE_ROW(InsertCaret, 4, AEditor.Caret()->Styles()->Insert(), csHalfBlock),
      VALUE_ROW(InsertCaret, 6, AEditor.Caret()->Styles()->Insert(), csThinVerticalLine),
      VALUE_ROW(InsertCaret, -1, AEditor.Caret()->Styles()->Insert(), csThinVerticalLine),
      VALUE_ROW(OverwriteCaret, 2, AEditor.Caret()->Styles()->Overwrite(), csHorizontalLine),
      VALUE_ROW(OverwriteCaret, 99, AEditor.Caret()->Styles()->Overwrite(), csBlock),
      VALUE_ROW(CodeFoldingCollapsedRowCharacterCount, 33, AEditor.CodeFolding()->CollapsedRowCharacterCount(), 33),
      VALUE_ROW(CodeFoldingDelayInterval, 450u, AEditor.CodeFolding()->DelayInterval(), 450),
      VALUE_ROW(FoldingGuideLineHighlightStyle, 2, AEditor.CodeFolding()->GuideLines()->HighlightStyle(),
                TVellocCodeFoldingGuideLineStyle::lsSolid),
      VALUE_ROW(FoldingGuideLineStyle, 1, AEditor.CodeFolding()->GuideLines()->Style(),
                TVellocCodeFoldingGuideLineStyle::lsDot),
      VALUE_ROW(FoldingGuideLineStyle, 3, AEditor.CodeFolding()->GuideLines()->Style(),
                TVellocCodeFoldingGuideLineStyle::lsDash),
      VALUE_ROW(FoldingGuideLinesPadding, 7, AEditor.CodeFolding()->GuideLines()->Padding(), 7),
      VALUE_ROW(CodeFoldingHintRowCount, 12, AEditor.CodeFolding()->Hint()->RowCount(), 12),
      VALUE_ROW(CodeFoldingMarkStyle, 2, AEditor.CodeFolding()->MarkStyle(), TVellocCodeFoldingMarkStyle::msTriangle),
      VALUE_ROW(CodeFoldingMarkStyle, 0, AEditor.CodeFolding()->MarkStyle(), TVellocCodeFoldingMarkStyle::msCircle),
      VALUE_ROW(TextFoldingOutlineCharacter, QChar(u'#'),
                AEditor.CodeFolding()->TextFolding()->OutlineCharacter().unicode(), u'#'),
      VALUE_ROW(CompletionProposalNumberOfRows, 11, AEditor.CompletionProposal()->VisibleLines(), 11),
      VALUE_ROW(CompletionProposalKeywordCase, 0, AEditor.CompletionProposal()->KeywordCase(),
                TVellocCompletionProposalKeywordCase::kcLowerCase),
      VALUE_ROW(CompletionProposalKeywordCase, 1, AEditor.CompletionProposal()->KeywordCase(),
                TVellocCompletionProposalKeywordCase::kcUpperCase),
      VALUE_ROW(CompletionProposalKeywordCase, 2, AEditor.CompletionProposal()->KeywordCase(),
                TVellocCompletionProposalKeywordCase::kcSentenceCase),
      VALUE_ROW(CompletionProposalKeywordCase, 7, AEditor.CompletionProposal()->KeywordCase(),
                TVellocCompletionProposalKeywordCase::kcLowerCase),
      VALUE_ROW(CompletionProposalShortcut, "Shift+Ctrl+F1", AEditor.CompletionProposal()->ShortCut(),
                scShift | scCtrl | 0x70),
      VALUE_ROW(CompletionProposalShortcut, "Ctrl+Nowhere", AEditor.CompletionProposal()->ShortCut(), scCtrl | 0x20),
      // Without a parent the widths are taken as they are.
      VALUE_ROW(LeftMarginWidth, 61, AEditor.LeftMargin()->Width(), 61),
      VALUE_ROW(LeftMarginBookmarkPanelWidth, 23, AEditor.LeftMargin()->MarksPanel()->Width(), 23),
      VALUE_ROW(MinimapWidth, 140, AEditor.Minimap()->Width(), 140),
      VALUE_ROW(LeftMarginLineStateAlign, 1, AEditor.LeftMargin()->LineState()->Align(),
                TVellocLeftMarginLineStateAlign::lsRight),
      VALUE_ROW(LeftMarginLineNumbersStartFrom, 0, AEditor.LeftMargin()->LineNumbers()->StartFrom(), 0),
      VALUE_ROW(LeftMarginBookmarkLineColor, "$00112233", AEditor.Colors()->BookmarkLineBackground(), 0x00112233),
      VALUE_ROW(MinimapAlign, 0, AEditor.Minimap()->Align(), TVellocMinimapAlign::maLeft),
      VALUE_ROW(LineSpacing, 4, AEditor.LineSpacing(), 4),
      VALUE_ROW(RightMarginPosition, 72, AEditor.RightMargin()->Position(), 72),
      VALUE_ROW(RulerHeight, 25, AEditor.Ruler()->Height(), 25),
      VALUE_ROW(SearchMapAlign, 0, AEditor.Search()->Map()->Align(), TVellocSearchMapAlign::saLeft),
      VALUE_ROW(SearchResultPosition, 0, AEditor.Search()->ResultPosition(), TVellocResultPosition::rpBottom),
      VALUE_ROW(SearchResultPosition, 2, AEditor.Search()->ResultPosition(), TVellocResultPosition::rpTop),
      VALUE_ROW(SearchNearOperatorMaximumDistance, 9, AEditor.Search()->NearOperator().MaxDistance, 9),
      VALUE_ROW(SearchNearOperatorMinimumDistance, 2, AEditor.Search()->NearOperator().MinDistance, 2),
      VALUE_ROW(SelectionPrefixCharacters, "#", AEditor.Selection()->PrefixCharacters() == u"#", 1),
      VALUE_ROW(SpecialCharsStyle, 1, AEditor.SpecialChars()->Style(), TVellocSpecialCharsStyle::scsSolid),
      VALUE_ROW(SpecialCharsColor, "clBlue", AEditor.SpecialChars()->Color(), 0xFF0000),
      VALUE_ROW(SpecialCharsLineBreakColor, "$00010203", AEditor.SpecialChars()->LineBreak()->Color(), 0x00010203),
      VALUE_ROW(SpecialCharsLineBreakStyle, 3, AEditor.SpecialChars()->LineBreak()->Style(),
                TVellocSpecialCharsLineBreakStyle::eolPilcrow),
      VALUE_ROW(SpecialCharsSelectionColor, "clLime", AEditor.SpecialChars()->Selection()->Color(), 0x00FF00),
      VALUE_ROW(TabWidth, 4, AEditor.Tabs()->Width(), 4),
      VALUE_ROW(WordWrapWidth, 1, AEditor.WordWrap()->Width(), TVellocWordWrapWidth::wwwRightMargin),
  };
}

// Each test gets options and an editor of its own. FHome is declared first, so it is built before
// FOptions and FEditor and destroyed only after them.
class OptionsAssignTo : public ::testing::Test
{
protected:
  // The row tests also call NoIni on each fresh options object, so every options object here
  // starts the same way.
  void SetUp() override { FOptions.NoIni(); }

  // The user's own rules and snippets stay out of the tests.
  TTempHome FHome;
  // Several tests change these options step by step and assign them again, so each step also
  // carries the settings made before it.
  O FOptions;
  // Shared by every row in a test, so a member keeps whatever earlier rows left in it.
  E FEditor;
};

// Each on/off row is applied in both orders, true then false and false then true, and after each
// AssignTo the editor must match the option.
TEST_F(OptionsAssignTo, EveryBooleanRowSetsAndClearsItsMember)
{
  for (const TBooleanRow& LRow : BooleanRows())
    // Both orders, so a row that is never applied shows against either
    // default; the editor keeps what the rows before left in it.
    for (const bool LFirst : {true, false})
      for (const bool LValue : {LFirst, !LFirst})
      {
        // A fresh options object for each pass means only this row's option differs from the
        // defaults.
        O LOptions;
        LOptions.NoIni();
        LRow.Set(LOptions, LValue);
        LOptions.AssignTo(&FEditor);
        // The expected value is the option unless the row is inverted. For example,
        // MatchingPairHighlight set to true must leave mpoUnderline absent.
        EXPECT_EQ(LRow.Read(FEditor), LValue != LRow.Inverted) << LRow.Name << " = " << LValue;
      }
}

// Each value row is applied from fresh options to the shared editor and read right after its own
// AssignTo.
TEST_F(OptionsAssignTo, EveryValueRowConvertsItsValue)
{
  for (const TValueRow& LRow : ValueRows())
  {
    O LOptions;
    LOptions.NoIni();
    LRow.Set(LOptions);
    LOptions.AssignTo(&FEditor);
    EXPECT_EQ(LRow.Read(FEditor), LRow.Expected) << LRow.Name;
  }
}

// Options that do not follow the plain row pattern, each checked with the shared options and
// editor.
TEST_F(OptionsAssignTo, ExceptionsToAssigningEveryRow)
{
  // The minimap is shown by the options but only hidden by the view commands.
  FOptions.SetMinimapVisible(true);
  FOptions.AssignTo(&FEditor);
  EXPECT_TRUE(FEditor.Minimap()->Visible());
  // Turning the option off and assigning again leaves the minimap as it was.
  FOptions.SetMinimapVisible(false);
  FOptions.AssignTo(&FEditor);
  EXPECT_TRUE(FEditor.Minimap()->Visible());

  // 0 leaves the guide-line member as it was, 1 clears it, 2 sets it.
  const auto LHidden = [this]
  {
    return FEditor.CodeFolding()->GuideLines()->Options().Contains(
        TVellocCodeFoldingGuideLineOption::cfgHideAtFirstColumn);
  };
  const auto LSetHidden = [this](bool AValue)
  {
    // The option set is taken as a copy, changed in one member and written back with SetOptions.
    auto LGuideOptions = FEditor.CodeFolding()->GuideLines()->Options();
    LGuideOptions.Set(TVellocCodeFoldingGuideLineOption::cfgHideAtFirstColumn, AValue);
    FEditor.CodeFolding()->GuideLines()->SetOptions(LGuideOptions);
  };
  // Both starting states are tried, so value 0 is seen keeping false as well as true.
  for (const bool LBefore : {false, true})
  {
    LSetHidden(LBefore);
    FOptions.SetFoldingGuideLineHideAtFirstColumn(0);
    FOptions.AssignTo(&FEditor);
    EXPECT_EQ(LHidden(), LBefore);
    FOptions.SetFoldingGuideLineHideAtFirstColumn(1);
    FOptions.AssignTo(&FEditor);
    EXPECT_FALSE(LHidden());
    FOptions.SetFoldingGuideLineHideAtFirstColumn(2);
    FOptions.AssignTo(&FEditor);
    EXPECT_TRUE(LHidden());
  }

  // Scroll bars: both, one or none.
  struct TBars
  {
    bool Horizontal, Vertical;
    TScrollStyle Expected;
  };
  // Each pair of switches maps to one scroll style: both bars give ssBoth, only horizontal gives
  // ssHorizontal, only vertical gives ssVertical and neither gives ssNone.
  for (const TBars& LBars : {TBars{true, true, TScrollStyle::ssBoth}, TBars{true, false, TScrollStyle::ssHorizontal},
                             TBars{false, true, TScrollStyle::ssVertical}, TBars{false, false, TScrollStyle::ssNone}})
  {
    FOptions.SetScrollShowHorizontalScrollBar(LBars.Horizontal);
    FOptions.SetScrollShowVerticalScrollBar(LBars.Vertical);
    FOptions.AssignTo(&FEditor);
    EXPECT_EQ(FEditor.Scroll()->Bars(), LBars.Expected);
  }

  // Without an active completion proposal there is no shortcut.
  FOptions.SetCompletionProposalActive(false);
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(FEditor.CompletionProposal()->ShortCut(), 0);
  // The shortcut option is never set here, so an active proposal gets Ctrl+Space from the options'
  // own value.
  FOptions.SetCompletionProposalActive(true);
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(FEditor.CompletionProposal()->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+Space")));

  // The file options are the document tabs' business.
  const int64_t LProgress = FEditor.FileMinShowProgressSize();
  FOptions.SetFileMinimumShowProgressSize(int32_t(LProgress + 1));
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(FEditor.FileMinShowProgressSize(), LProgress);
}

// With per-theme fonts, the editor keeps its text font. Only when all themes share the settings
// are the name and size copied to the text font and the ruler size to the ruler font.
TEST_F(OptionsAssignTo, FontsComeFromTheOptionsOnlyWhenAllThemesShareThem)
{
  // The reference is taken before assigning and read afterwards. The checks therefore expect
  // AssignTo to change this font object in place.
  TFont& LText = *FEditor.Fonts()->Text();
  const QString LName = LText.Name();
  FOptions.SetTextFontName(QStringLiteral("DejaVu Sans Mono"));
  FOptions.SetTextFontSize(13);
  FOptions.SetRulerFontSize(7);
  FOptions.SetUseSameFontSettingsForAllColorThemes(false);
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(LText.Name(), LName);
  FOptions.SetUseSameFontSettingsForAllColorThemes(true);
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(LText.Name(), "DejaVu Sans Mono");
  EXPECT_EQ(LText.Size(), 13);
  EXPECT_EQ(FEditor.Fonts()->Ruler()->Size(), 7);
}

// Code folding shows only where the highlighter allows it. Plain Text stays hidden even with the
// Bython switch, Python needs ShowCodeFoldingForBython, and Object Pascal shows without it.
TEST_F(OptionsAssignTo, FoldingVisibilityFollowsTheHighlighter)
{
  struct TCase
  {
    const char* Highlighter;
    bool Bython;
    bool Expected;
  };
  FOptions.SetShowCodeFolding(true);
  for (const TCase& LCase : {TCase{"Text", true, false}, TCase{"Python", false, false}, TCase{"Python", true, true},
                             TCase{"Object Pascal", false, true}})
  {
    // A fresh editor for each case, so one highlighter's state cannot carry over to the next.
    E LEditor;
    SetHighlighter(&LEditor, QString::fromUtf8(LCase.Highlighter));
    // Stops the case if the named highlighter did not load, since the check would otherwise run
    // against some other highlighter.
    ASSERT_EQ(LEditor.Highlighter()->Name(), LCase.Highlighter);
    FOptions.SetShowCodeFoldingForBython(LCase.Bython);
    FOptions.AssignTo(&LEditor);
    EXPECT_EQ(LEditor.CodeFolding()->Visible(), LCase.Expected) << LCase.Highlighter << " " << LCase.Bython;
  }
  // With outlining, even a highlighter without ranges follows the option.
  E LOutlined;
  SetHighlighter(&LOutlined, QStringLiteral("Text"));
  // Outlining lets a highlighter without ranges fold, so visibility then follows ShowCodeFolding
  // alone, as the next two checks show.
  LOutlined.CodeFolding()->SetOutlining(true);
  FOptions.AssignTo(&LOutlined);
  EXPECT_TRUE(LOutlined.CodeFolding()->Visible());
  FOptions.SetShowCodeFolding(false);
  FOptions.AssignTo(&LOutlined);
  EXPECT_FALSE(LOutlined.CodeFolding()->Visible());
  // Text folding follows its own option.
  E LTextFolded;
  // ShowCodeFolding is still false from above, yet active text folding with ShowTextFolding on
  // makes folding visible.
  LTextFolded.CodeFolding()->TextFolding()->SetActive(true);
  FOptions.SetShowTextFolding(true);
  FOptions.AssignTo(&LTextFolded);
  EXPECT_TRUE(LTextFolded.CodeFolding()->Visible());
}

// Only snippets with no highlighter name or with the exact name of the editor's highlighter are
// copied, in list order. The lower-case "object pascal" snippet is left out, so the match is
// case-sensitive. Highlight-line rules are filtered the same way, imported items already in the
// editor stay first, and its other items are replaced.
TEST_F(OptionsAssignTo, OnlyTheHighlightersSnippetsAndRulesReachTheControl)
{
  SetHighlighter(&FEditor, QStringLiteral("Object Pascal"));
  ASSERT_EQ(FEditor.Highlighter()->Name(), "Object Pascal");
  // Carries every field the copy must keep. ExecuteWith is left unset, and the copied item shows
  // it as -1.
  TSnippetRecord LAll;
  LAll.Keyword = QStringLiteral("all");
  LAll.GroupName = QStringLiteral("group");
  LAll.Snippet = {QStringLiteral("a"), QStringLiteral("b")};
  LAll.ShortCut = TextToShortCut(QStringLiteral("Alt+X"));
  LAll.Position = {3, 2};
  LAll.PositionActive = true;
  LAll.SelectionTo = {4, 5};
  TSnippetRecord LPascal;
  LPascal.Keyword = QStringLiteral("pascal");
  LPascal.HighlighterName = QStringLiteral("Object Pascal");
  LPascal.ExecuteWith = 1;
  TSnippetRecord LOther;
  LOther.Keyword = QStringLiteral("other");
  LOther.HighlighterName = QStringLiteral("object pascal");
  // The list order is kept: the copied items are "all" then "pascal".
  FOptions.SnippetList()->append({LAll, LPascal, LOther});

  THighlightLineRecord LRule;
  LRule.Pattern = QStringLiteral("^TODO");
  LRule.Background = QStringLiteral("clYellow");
  // An unreadable colour text, which leaves the item's foreground at clNone.
  LRule.Foreground = QStringLiteral("broken");
  LRule.IgnoreCase = false;
  THighlightLineRecord LForeign = LRule;
  LForeign.HighlighterName = QStringLiteral("C");
  THighlightLineRecord LInvalid;
  // An unclosed pattern is still copied. The item then matches nothing and carries an error
  // message.
  LInvalid.Pattern = QStringLiteral("([");
  FOptions.HighlightLineList()->append({LRule, LForeign, LInvalid});

  TVellocHighlightLineItem* LImported = FEditor.HighlightLine()->Items().Add();
  LImported->SetPattern(QStringLiteral("imported"));
  LImported->SetImported(true);
  // A non-imported item that AssignTo must drop.
  FEditor.HighlightLine()->Items().Add()->SetPattern(QStringLiteral("left over"));

  // Assigned twice, so the second call must replace rather than append. The counts stay at 2
  // snippets and 3 rules.
  for (int LCall = 0; LCall < 2; ++LCall)
  {
    FOptions.AssignTo(&FEditor);
    const auto& LSnippets = FEditor.CompletionProposal()->Snippets()->Items();
    ASSERT_EQ(LSnippets.Count(), 2);
    const TVellocCompletionProposalSnippetItem& LFirst = *LSnippets.Items(0);
    EXPECT_EQ(LFirst.Keyword(), "all");
    EXPECT_EQ(LFirst.Snippet(), LAll.Snippet);
    EXPECT_EQ(LFirst.ShortCut(), LAll.ShortCut);
    EXPECT_TRUE(LFirst.Position()->Active());
    EXPECT_EQ(LFirst.Position()->Column(), 3);
    EXPECT_EQ(LFirst.Position()->Row(), 2);
    EXPECT_EQ(LFirst.Selection()->ToColumn(), 4);
    EXPECT_EQ(LFirst.Selection()->ToRow(), 5);
    EXPECT_EQ(LFirst.ExecuteWith(), -1);
    EXPECT_TRUE(LFirst.GroupName().isEmpty()) << "the group is not copied";
    EXPECT_EQ(LSnippets.Items(1)->Keyword(), "pascal");
    EXPECT_EQ(LSnippets.Items(1)->ExecuteWith(), 1);

    const auto& LItems = FEditor.HighlightLine()->Items();
    ASSERT_EQ(LItems.Count(), 3) << "call " << LCall;
    EXPECT_EQ(LItems.Items(0)->Pattern(), "imported");
    EXPECT_EQ(LItems.Items(1)->Pattern(), "^TODO");
    EXPECT_EQ(LItems.Items(1)->Background(), clYellow);
    EXPECT_EQ(LItems.Items(1)->Foreground(), clNone);
    EXPECT_FALSE(LItems.Items(1)->Options().Contains(TVellocHighlightLineItemOption::hlIgnoreCase));
    EXPECT_FALSE(LItems.Items(2)->Matches(u"(["));
    EXPECT_FALSE(LItems.Items(2)->ErrorMessage().isEmpty());
    EXPECT_TRUE(FEditor.HighlightLine()->Active());
  }

  // No rules and nothing imported: the rules are off.
  E LPlain;
  FOptions.ClearHighlightLineList();
  FOptions.AssignTo(&LPlain);
  EXPECT_FALSE(LPlain.HighlightLine()->Active());
}

// AssignTo returns quietly on a null target, and a plain QObject makes it throw EConvertError
// naming both types. Status-bar and title-bar targets are recognised by the interfaces they
// implement.
TEST_F(OptionsAssignTo, OtherDestinations)
{
  FOptions.AssignTo(nullptr);
  QObject LObject;
  try
  {
    FOptions.AssignTo(&LObject);
    // Only reached if AssignTo returns without throwing.
    ADD_FAILURE() << "no error";
  }
  catch (const EConvertError& E)
  {
    EXPECT_EQ(E.Message(), "Cannot assign a TOptionsContainer to a QObject");
  }

  // A status bar that records what it is given. It reports Main at size 11 as its main font and
  // has no title items, so the title-bar part of AssignTo has nothing to change.
  class TBar : public QObject, public IStatusBarFonts, public ITitleBarFonts
  {
  public:
    QString MainFontName() const override { return QStringLiteral("Main"); }
    int32_t MainFontSize() const override { return 11; }
    void SetUseSystemFont(bool AValue) override { UseSystemFont = AValue; }
    void SetBarFont(const QString& AName, int32_t ASize) override
    {
      Name = AName;
      Size = ASize;
    }
    void SetSizeGrip(bool AValue) override { SizeGrip = AValue; }
    int32_t TitleBarItemCount() const override { return 0; }
    TTitleBarItemFont TitleBarItemFont(int32_t) const override { return {}; }
    void SetTitleBarItemFont(int32_t, const TTitleBarItemFont&) override {}
    bool UseSystemFont = true;
    QString Name;
    int32_t Size = 0;
    bool SizeGrip = false;
  };
  TBar LBar;
  // With the status-bar font options at their defaults, the bar is given its own main font, Main
  // at 11, and UseSystemFont is set to false.
  FOptions.SetStatusBarShowSizeGrip(true);
  FOptions.AssignTo(&LBar);
  EXPECT_FALSE(LBar.UseSystemFont);
  EXPECT_EQ(LBar.Name, "Main");
  EXPECT_EQ(LBar.Size, 11);
  EXPECT_TRUE(LBar.SizeGrip);
  // With both system switches off, the options' own name and size are used.
  FOptions.SetStatusBarUseSystemFont(false);
  FOptions.SetStatusBarUseSystemFontSize(false);
  FOptions.SetStatusBarFontName(QStringLiteral("Own"));
  FOptions.SetStatusBarFontSize(9);
  FOptions.SetStatusBarShowSizeGrip(false);
  FOptions.AssignTo(&LBar);
  EXPECT_EQ(LBar.Name, "Own");
  EXPECT_EQ(LBar.Size, 9);
  EXPECT_FALSE(LBar.SizeGrip);
  // A skin font source in custom mode supplies the name once the system font is chosen again. The
  // source is reset to empty right after assigning, so nothing after this point sees it.
  SetSkinFontsSource([] { return TSkinFonts{TacFontMode::fmCustom, QStringLiteral("Skin title"), QString()}; });
  FOptions.SetStatusBarUseSystemFont(true);
  FOptions.AssignTo(&LBar);
  SetSkinFontsSource({});
  EXPECT_EQ(LBar.Name, "Skin title");

  // A title bar with two items, each read, changed and written back by AssignTo.
  class TTitle : public QObject, public ITitleBarFonts
  {
  public:
    int32_t TitleBarItemCount() const override { return int32_t(Items.size()); }
    TTitleBarItemFont TitleBarItemFont(int32_t AIndex) const override { return Items[size_t(AIndex)]; }
    void SetTitleBarItemFont(int32_t AIndex, const TTitleBarItemFont& AFont) override { Items[size_t(AIndex)] = AFont; }
    std::vector<TTitleBarItemFont> Items = std::vector<TTitleBarItemFont>(2);
  };
  TTitle LTitle;
  FOptions.SetTitleBarUseSystemFontName(false);
  FOptions.SetTitleBarFontName(QStringLiteral("Title"));
  FOptions.SetTitleBarUseSystemSize(false);
  FOptions.SetTitleBarFontSize(10);
  FOptions.SetTitleBarUseSystemStyle(false);
  // Every item gets the options' name and size, with all three system flags false.
  FOptions.AssignTo(&LTitle);
  for (const TTitleBarItemFont& LFont : LTitle.Items)
  {
    EXPECT_FALSE(LFont.UseSysFontName);
    EXPECT_EQ(LFont.Name, "Title");
    EXPECT_FALSE(LFont.UseSysSize);
    EXPECT_EQ(LFont.Size, 10);
    EXPECT_FALSE(LFont.UseSysStyle);
  }
  // With the system name chosen, the item's name becomes the platform's title font family, and the
  // style flag follows its option.
  FOptions.SetTitleBarUseSystemFontName(true);
  FOptions.SetTitleBarUseSystemStyle(true);
  FOptions.AssignTo(&LTitle);
  EXPECT_EQ(LTitle.Items[0].Name, QFontDatabase::systemFont(QFontDatabase::TitleFont).family());
  EXPECT_TRUE(LTitle.Items[1].UseSysStyle);
}

// A control inside a window has its minimap width, bookmark panel width and line-state offset
// multiplied by the window's device pixel ratio and rounded with std::lround, while the parentless
// fixture editor keeps 50. At a ratio of 1.5 the minimap is 75, the panel's 22.5 rounds to 23 and
// the offset is 3.
TEST_F(OptionsAssignTo, WidthsScaleOnlyInsideAWindow)
{
  QWidget LWindow;
  // Owned by LWindow, which deletes it.
  E* LChild = new E(&LWindow);
  FOptions.SetMinimapWidth(50);
  FOptions.SetLeftMarginBookmarkPanelWidth(15);
  FOptions.SetHighlightActiveTabFiles(true);
  // Both targets get the same options, so any difference comes from the parent.
  FOptions.AssignTo(LChild);
  FOptions.AssignTo(&FEditor);
  const double LRatio = LChild->devicePixelRatioF();
  EXPECT_EQ(LChild->Minimap()->Width(), int32_t(std::lround(50 * LRatio)));
  EXPECT_EQ(LChild->LeftMargin()->MarksPanel()->Width(), int32_t(std::lround(15 * LRatio)));
  EXPECT_EQ(LChild->LeftMargin()->LineState()->Offset(), int32_t(std::lround(2 * LRatio)));
  EXPECT_EQ(FEditor.Minimap()->Width(), 50);
}

} // namespace

namespace
{

// Spell-check options reach only an editor with a checker attached. Without a checker,
// eoSpellCheck stays off.
TEST_F(OptionsAssignTo, SpellCheckRowsReachOnlyAControlWithAChecker)
{
  FOptions.SetSpellCheckActive(true);
  FOptions.AssignTo(&FEditor);
  EXPECT_FALSE(FEditor.Options().Contains(TVellocOption::eoSpellCheck));

  TVellocSpellCheck LChecker;
  FEditor.SetSpellCheck(&LChecker);
  // Types 0 to 3 pick the four underlines in order, and 17, outside them, gives ulWavyZigzag like
  // 3.
  const struct
  {
    int32_t Type;
    TVellocUnderline Underline;
  } LRows[] = {{0, TVellocUnderline::ulDoubleUnderline},
               {1, TVellocUnderline::ulUnderline},
               {2, TVellocUnderline::ulWaveLine},
               {3, TVellocUnderline::ulWavyZigzag},
               {17, TVellocUnderline::ulWavyZigzag}};
  for (const auto& LRow : LRows)
  {
    FOptions.SetSpellCheckUnderlineType(LRow.Type);
    FOptions.AssignTo(&FEditor);
    EXPECT_EQ(LChecker.Underline(), LRow.Underline) << LRow.Type;
  }
  // Assigning with the checker attached also sets eoSpellCheck.
  EXPECT_TRUE(FEditor.Options().Contains(TVellocOption::eoSpellCheck));
  FOptions.SetSpellCheckUnderlineColor(QStringLiteral("$000000FF"));
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(LChecker.UnderlineColor(), TColor(0x000000FF));
  // An unreadable colour takes the option's default.
  FOptions.SetSpellCheckUnderlineColor(QStringLiteral("no colour"));
  FOptions.AssignTo(&FEditor);
  EXPECT_EQ(LChecker.UnderlineColor(), TColor(0x006B6BFF));
  // Detached because the fixture's editor outlives this local checker.
  FEditor.SetSpellCheck(nullptr);
}

} // namespace
