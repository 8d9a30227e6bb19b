/*
 * Lists every stored option once, as rows of an X-macro, and declares the row type and the
 * functions that turn those rows into a runtime catalogue. A caller defines a row macro taking the
 * five columns and passes it to SCRIVORA_OPTIONS; the catalogue source stringizes the property
 * name, pastes the type word onto ot to name a TOptionType enumerator, and ignores the accessor.
 * The macro is only text until it is expanded, so TOptionType, COptionsSection and whatever else
 * the row macro uses must be visible where it is expanded, not where it is defined. A new row
 * appears in the catalogue at the position where it is added, and a type word without a matching
 * enumerator does not compile.
 */
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

// Every persisted option of the application, in declaration order, which is
// also the order a new settings file is written in. One row per option:
//   X(type, property name, key, default text, accessor)
// The key equals the property name except for two old spellings that stored
// files rely on. Type is one of Boolean, Integer (signed 32-bit), Cardinal
// (unsigned 32-bit), String, AnsiString (single-byte text), Char. Accessor
// Custom marks options whose getter or setter reshapes the stored text.
// Colours are texts: colour names or "$00BBGGRR".
// clang-format off
#define SCRIVORA_OPTIONS(X) \
  /* General application behaviour */ \
  X(Integer, Layout, "Layout", "0", Plain) \
  X(Integer, SplitStyle, "SplitStyle", "1", Plain) \
  X(Boolean, AddProgramOpeningToContextMenu, "AddProgramOpeningToContextMenu", "False", Plain) \
  X(Boolean, AllowExitWithEsc, "AllowExitWithEsc", "False", Plain) \
  X(Boolean, AllowMultipleInstances, "AllowMultipleInstances", "False", Plain) \
  X(Boolean, AskToReloadModifiedFiles, "AskToReloadModifiedFiles", "True", Plain) \
  X(Integer, FilePollingInterval, "FilePollingInterval", "1000", Plain) \
  X(Boolean, ReloadAutomaticallyModifiedFiles, "ReloadAutomaticallyModifiedFiles", "False", Plain) \
  X(Boolean, ReloadAutomaticallyModifiedFilesOnlyOnLastLine, "ReloadAutomaticallyModifiedFilesOnlyOnLastLine", "False", Plain) \
  X(Boolean, ReloadModifiedFiles, "ReloadModifiedFiles", "False", Plain) \
  X(Boolean, MoveCaretAtTheEndAfterReload, "MoveCaretAtTheEndAfterReload", "False", Plain) \
  X(Boolean, CheckForUpdatesAtStartup, "CheckForUpdatesAtStartup", "False", Plain) \
  X(Boolean, CheckForUpdatesWhenClosing, "CheckForUpdatesWhenClosing", "False", Plain) \
  X(Boolean, CloseMinimizes, "CloseMinimizes", "False", Plain) \
  X(Boolean, MinimizeToSystemTray, "MinimizeToSystemTray", "False", Plain) \
  X(Boolean, PollFileChanges, "PollFileChanges", "True", Plain) \
  X(Boolean, PollOnlyActiveFile, "PollOnlyActiveFile", "False", Plain) \
  X(Integer, Scaling, "Scaling", "0", Plain) \
  X(Boolean, ShowButtonFocusRect, "ShowButtonFocusRect", "False", Plain) \
  X(Boolean, UseExternalColorThemes, "UseExternalColorThemes", "False", Plain) \
  X(Boolean, UseExternalHighlighters, "UseExternalHighlighters", "False", Plain) \
  X(Boolean, UseExternalIcons, "UseExternalIcons", "False", Plain) \
  X(Boolean, UseButtonColors, "UseButtonColors", "False", Plain) \
  X(Boolean, UseLatestCommonDialogs, "UseLatestCommonDialogs", "True", Plain) \
  X(Integer, PixelsPerInch, "PixelsPerInch", "96", Plain) \
  X(Boolean, DropFiles, "DropFiles", "True", Plain) \
  X(Boolean, ExitWhenLastTabIsClosed, "ExitWhenLastTabIsClosed", "False", Plain) \
  X(Boolean, EnableSkinEngine, "EnableSkinEngine", "True", Plain) \
  X(Boolean, HotExit, "HotExit", "True", Plain) \
  X(Boolean, SkinAllowAnimation, "SkinAllowAnimation", "False", Plain) \
  X(Boolean, ClipboardHistoryEnabled, "ClipboardHistoryEnabled", "True", Plain) \
  X(Integer, ClipboardHistoryItemsCount, "ClipboardHistoryItemsCount", "16", Plain) \
  X(Boolean, HintAnimated, "HintAnimated", "False", Plain) \
  X(String, HintTemplate, "HintTemplate", "None", Plain) \
  X(Integer, HintHideInterval, "HintHideInterval", "4000", Plain) \
  X(Integer, HintShowInterval, "HintShowInterval", "500", Plain) \
  X(Boolean, StayOnTop, "StayOnTop", "False", Plain) \
  X(Integer, AlphaBlendValue, "AlphaBlendValue", "255", Plain) \
  /* Where "Download all skins" leads: an http or https address; empty: nowhere */ \
  X(Integer, SplitterSize, "SplitterSize", "5", Plain) \
  X(String, Language, "Language", "English", Plain) \
  X(Boolean, UseReverseUTF8Naming, "UseReverseUTF8Naming", "False", Plain) \
  X(Integer, MacroReopenMaxFileCount, "MacroReopenMaxFileCount", "10", Plain) \
  X(Integer, ReopenMaxFileCount, "ReopenMaxFileCount", "10", Plain) \
  X(Integer, SortFilesBy, "SortFilesBy", "0", Plain) \
  /* Backup */ \
  X(Boolean, BackupActive, "BackupActive", "False", Plain) \
  X(Integer, BackupPath, "BackupPath", "0", Plain) \
  X(String, BackupPathCustom, "BackupPathCustom", "", Plain) \
  X(Integer, BackupPostfix, "BackupPostfix", "0", Plain) \
  X(String, BackupFileExtension, "BackupFileExtension", "bak", Plain) \
  X(Boolean, BackupIncludeFileExtension, "BackupIncludeFileExtension", "False", Plain) \
  X(Integer, BackupExtensionStyle, "BackupExtensionStyle", "3", Plain) \
  X(Boolean, AutomaticallyDeleteOldBackups, "AutomaticallyDeleteOldBackups", "False", Plain) \
  X(Integer, NumberOfRecentBackupsToKeep, "NumberOfRecentBackupsToKeep", "10", Plain) \
  /* Bookmark list */ \
  X(Boolean, BookmarkListVisible, "BookmarkListVisible", "False", Plain) \
  X(Boolean, BookmarkListShowLineNumbers, "BookmarkListShowLineNumbers", "True", Plain) \
  X(Integer, BookmarkListWidth, "BookmarkListWidth", "300", Plain) \
  X(Integer, BookmarkListAlign, "BookmarkListAlign", "1", Plain) \
  X(Integer, BookmarkListSortBy, "BookmarkListSortBy", "1", Plain) \
  X(Boolean, BookmarkListTrimText, "BookmarkListTrimText", "True", Plain) \
  X(Boolean, BookmarkListShowFilters, "BookmarkListShowFilters", "True", Plain) \
  X(Boolean, BookmarkListUpdateForAllBookmarkLists, "BookmarkListUpdateForAllBookmarkLists", "False", Plain) \
  X(Boolean, BookmarkListUpdateWidthWhenResized, "BookmarkListUpdateWidthWhenResized", "False", Plain) \
  /* Markdown preview */ \
  X(Integer, MarkdownPreviewAlign, "MarkdownPreviewAlign", "1", Plain) \
  X(Boolean, MarkdownPreviewAutoSize, "MarkdownPreviewAutoSize", "True", Plain) \
  X(String, MarkdownPreviewBackgroundColor, "MarkdownPreviewBackgroundColor", "clWhite", Plain) \
  X(Integer, MarkdownPreviewDialect, "MarkdownPreviewDialect", "0", Plain) \
  X(String, MarkdownPreviewFontName, "MarkdownPreviewFontName", "Segoe UI", Plain) \
  X(Integer, MarkdownPreviewFontSize, "MarkdownPreviewFontSize", "12", Plain) \
  X(String, MarkdownPreviewForegroundColor, "MarkdownPreviewForegroundColor", "clBlack", Plain) \
  X(String, MarkdownPreviewHeading, "MarkdownPreviewHeading", "clBlack", Plain) \
  X(String, MarkdownPreviewLine, "MarkdownPreviewLine", "clSilver", Plain) \
  X(String, MarkdownPreviewCodeBlock, "MarkdownPreviewCodeBlock", "clNavy", Plain) \
  X(String, MarkdownPreviewLinkColor, "MarkdownPreviewLinkColor", "clBlue", Plain) \
  X(String, MarkdownPreviewTableBorder, "MarkdownPreviewTableBorder", "clSilver", Plain) \
  X(String, MarkdownPreviewCodeBlockFontName, "MarkdownPreviewCodeBlockFontName", "Consolas", Plain) \
  X(Boolean, MarkdownPreviewUseEditorColorTheme, "MarkdownPreviewUseEditorColorTheme", "True", Plain) \
  X(Boolean, MarkdownPreviewVisible, "MarkdownPreviewVisible", "True", Plain) \
  X(String, MarkdownPreviewVisitedLinkColor, "MarkdownPreviewVisitedLinkColor", "clPurple", Plain) \
  X(Integer, MarkdownPreviewWidth, "MarkdownPreviewWidth", "400", Plain) \
  X(Boolean, MarkdownPreviewShowURLImages, "MarkdownPreviewShowURLImages", "False", Plain) \
  /* RTF preview */ \
  X(Integer, RTFPreviewAlign, "RTFPreviewAlign", "1", Plain) \
  X(Boolean, RTFPreviewAutoSize, "RTFPreviewAutoSize", "True", Plain) \
  X(Boolean, RTFPreviewVisible, "RTFPreviewVisible", "True", Plain) \
  X(Integer, RTFPreviewWidth, "RTFPreviewWidth", "400", Plain) \
  /* SVG preview */ \
  X(Integer, SVGPreviewAlign, "SVGPreviewAlign", "1", Plain) \
  X(Boolean, SVGPreviewAutoSize, "SVGPreviewAutoSize", "True", Plain) \
  X(Boolean, SVGPreviewUseFixedColor, "SVGPreviewUseFixedColor", "False", Plain) \
  X(String, SVGPreviewFixedColor, "SVGPreviewFixedColor", "clDefault", Plain) \
  X(Boolean, SVGPreviewVisible, "SVGPreviewVisible", "True", Plain) \
  X(Integer, SVGPreviewWidth, "SVGPreviewWidth", "400", Plain) \
  /* Caret */ \
  X(Boolean, ShowCaret, "ShowCaret", "True", Plain) \
  X(Boolean, RightMouseClickMovesCaret, "RightMouseClickMovesCaret", "False", Plain) \
  X(Boolean, MultipleCaretsActive, "MultipleCaretsActive", "True", Plain) \
  X(Boolean, MultipleCaretsShowActiveLine, "MultipleCaretsShowActiveLine", "True", Plain) \
  X(Boolean, MultipleCaretsShowGhost, "MultipleCaretsShowGhost", "True", Plain) \
  X(Boolean, ShowNonblinkingCaret, "ShowNonblinkingCaret", "False", Plain) \
  X(String, NonblinkingCaretBackgroundColor, "NonblinkingCaretBackgroundColor", "clBlack", Plain) \
  X(String, NonblinkingCaretForegroundColor, "NonblinkingCaretForegroundColor", "clWhite", Plain) \
  X(Integer, InsertCaret, "InsertCaret", "1", Plain) \
  X(Integer, OverwriteCaret, "OverwriteCaret", "5", Plain) \
  /* Completion proposal */ \
  X(Boolean, CompletionProposalCaseSensitive, "CompletionProposalCaseSensitive", "True", Plain) \
  X(Boolean, CompletionProposalAddHighlighterKeywords, "CompletionProposalAddHighlighterKeywords", "True", Plain) \
  X(Boolean, CompletionProposalActive, "CompletionProposalActive", "True", Plain) \
  X(Boolean, CompletionProposalAutoInvoke, "CompletionProposalAutoInvoke", "False", Plain) \
  X(String, CompletionProposalShortcut, "CompletionProposalShortcut", "Ctrl+Space", Plain) \
  X(Integer, CompletionProposalNumberOfRows, "CompletionProposalNumberOfRows", "8", Plain) \
  X(Boolean, CompletionProposalParseWordsFromText, "CompletionProposalParseWordsFromText", "True", Plain) \
  X(Boolean, CompletionProposalShowBorder, "CompletionProposalShowBorder", "True", Plain) \
  X(Boolean, CompletionProposalShowShadow, "CompletionProposalShowShadow", "True", Plain) \
  X(Boolean, CompletionProposalShowSnippets, "CompletionProposalShowSnippets", "True", Plain) \
  X(Integer, CompletionProposalKeywordCase, "CompletionProposalKeywordCase", "0", Plain) \
  /* Code and text folding */ \
  X(Boolean, ShowCodeFolding, "ShowCodeFolding", "True", Plain) \
  X(Boolean, ShowTextFolding, "ShowTextFolding", "False", Plain) \
  X(Boolean, FoldMultilineComments, "FoldMultilineComments", "False", Plain) \
  X(Boolean, FoldingHighlightIndentGuides, "FoldingHighlightIndentGuides", "False", Plain) \
  X(Boolean, HighlightMatchingPair, "HighlightMatchingPair", "True", Plain) \
  X(Boolean, ShowCollapsedCodeHint, "ShowCollapsedCodeHint", "True", Plain) \
  X(Boolean, ShowCollapsedLine, "ShowCollapsedLine", "False", Plain) \
  X(Boolean, ShowIndentGuides, "ShowIndentGuides", "True", Plain) \
  X(Boolean, ShowTreeLine, "ShowTreeLine", "True", Plain) \
  X(Boolean, ShowCollapseMarkAtTheEnd, "ShowCollapseMarkAtTheEnd", "False", Plain) \
  X(Boolean, ShowCodeFoldingForBython, "ShowCodeFoldingForBython", "False", Plain) \
  X(Boolean, FoldingHideGuideLinesInActiveRow, "FoldingHideGuideLinesInActiveRow", "False", Plain) \
  X(Boolean, ExpandByHintClick, "ExpandByHintClick", "True", Plain) \
  X(Integer, FoldingGuideLineStyle, "FoldingGuideLineStyle", "0", Plain) \
  X(Integer, FoldingGuideLineHideAtFirstColumn, "FoldingGuideLineHideAtFirstColumn", "0", Plain) \
  X(Integer, FoldingGuideLineHighlightStyle, "FoldingGuideLineHighlightStyle", "0", Plain) \
  X(Integer, FoldingGuideLinesPadding, "FoldingGuideLinesPadding", "3", Plain) \
  X(Integer, CodeFoldingMarkStyle, "CodeFoldingMarkStyle", "1", Plain) \
  X(Integer, CodeFoldingHintRowCount, "CodeFoldingHintRowCount", "40", Plain) \
  X(Cardinal, CodeFoldingDelayInterval, "CodeFoldingDelayInterval", "300", Plain) \
  X(Integer, CodeFoldingCollapsedRowCharacterCount, "CodeFoldingCollapsedRowCharacterCount", "20", Plain) \
  X(Boolean, TextFoldingOutlinedBySpacesAndTabs, "TextFoldingOutlinedBySpacesAndTabs", "True", Plain) \
  X(Char, TextFoldingOutlineCharacter, "TextFoldingOutlineCharacter", ".", Plain) \
  /* Editor fonts */ \
  X(String, CodeFoldingHintFontName, "CodeFoldingHintFontName", "Consolas", Plain) \
  X(Integer, CodeFoldingHintFontSize, "CodeFoldingHintFontSize", "8", Plain) \
  X(String, CompletionProposalFontName, "CompletionProposalFontName", "Consolas", Plain) \
  X(Integer, CompletionProposalFontSize, "CompletionProposalFontSize", "9", Plain) \
  X(String, LineNumbersFontName, "LineNumbersFontName", "Consolas", Plain) \
  X(Integer, LineNumbersFontSize, "LineNumbersFontSize", "8", Plain) \
  X(String, MinimapFontName, "MinimapFontName", "Consolas", Plain) \
  X(Integer, MinimapFontSize, "MinimapFontSize", "1", Plain) \
  X(String, RulerFontName, "RulerFontName", "Consolas", Plain) \
  X(Integer, RulerFontSize, "RulerFontSize", "8", Plain) \
  X(String, TextFontName, "TextFontName", "Consolas", Plain) \
  X(Integer, TextFontSize, "TextFontSize", "9", Plain) \
  X(Boolean, UseSameFontSettingsForAllColorThemes, "UseSameFontSettingsForAllColorThemes", "False", Plain) \
  /* Left margin */ \
  X(Boolean, LeftMarginVisible, "LeftMarginVisible", "True", Plain) \
  X(Boolean, LeftMarginAutosize, "LeftMarginAutosize", "True", Plain) \
  X(Boolean, LeftMarginSaveBookmarks, "LeftMarginSaveBookmarks", "True", Plain) \
  X(Boolean, LeftMarginShowBookmarks, "LeftMarginShowBookmarks", "True", Plain) \
  X(Boolean, LeftMarginShowBookmarkColorsPopup, "LeftMarginShowBookmarkColorsPopup", "True", Plain) \
  X(Boolean, LeftMarginShowBookmarkPanel, "LeftMarginShowBookmarkPanel", "True", Plain) \
  X(Boolean, LeftMarginShowLineState, "LeftMarginShowLineState", "True", Plain) \
  X(Boolean, LeftMarginLineNumbersShowInTens, "LeftMarginLineNumbersShowInTens", "True", Plain) \
  X(Boolean, LeftMarginLineNumbersShowLeadingZeros, "LeftMarginLineNumbersShowLeadingZeros", "False", Plain) \
  X(Boolean, LeftMarginLineNumbersShowAfterLastLine, "LeftMarginLineNumbersShowAfterLastLine", "False", Plain) \
  X(Integer, LeftMarginLineNumbersStartFrom, "LeftMarginLineNumbersStartFrom", "1", Plain) \
  X(Integer, LeftMarginWidth, "LeftMarginWidth", "57", Plain) \
  X(Integer, LeftMarginBookmarkPanelWidth, "LeftMarginBookmarkPanelWidth", "20", Plain) \
  X(String, LeftMarginBookmarkLineColor, "LeftMarginBookmarkLineColor", "clNone", Plain) \
  X(Boolean, LeftMarginLineStateShowOnlyModified, "LeftMarginLineStateShowOnlyModified", "True", Plain) \
  X(Integer, LeftMarginLineStateAlign, "LeftMarginLineStateAlign", "0", Plain) \
  /* Matching pairs */ \
  X(Boolean, MatchingPairActive, "MatchingPairActive", "True", Plain) \
  X(Boolean, MatchingPairAutoComplete, "MatchingPairAutoComplete", "False", Plain) \
  X(Boolean, MatchingPairHighlight, "MatchingPairHighlight", "True", Plain) \
  X(Boolean, MatchingPairHighlightAfterToken, "MatchingPairHighlightAfterToken", "False", Plain) \
  X(Boolean, MatchingPairHighlightUnmatched, "MatchingPairHighlightUnmatched", "True", Plain) \
  /* Minimap */ \
  X(Boolean, MinimapVisible, "MinimapChecked", "False", Plain) \
  X(Boolean, MinimapDragsScrollbar, "MinimapDragsScrollbar", "True", Plain) \
  X(Boolean, MinimapShowBookmarks, "MinimapShowBookmarks", "False", Plain) \
  X(Boolean, MinimapShowBorder, "MinimapShowBorder", "False", Plain) \
  X(Boolean, MinimapShowSearchResults, "MinimapShowSearchResults", "False", Plain) \
  X(Boolean, MinimapShowSelection, "MinimapShowSelection", "True", Plain) \
  X(Boolean, MinimapShowShadow, "MinimapShowShadow", "False", Plain) \
  X(Boolean, MinimapUseBlending, "MinimapUseBlending", "False", Plain) \
  X(Boolean, MinimapInvertBlending, "MinimapInvertBlending", "False", Plain) \
  X(Integer, MinimapWidth, "MinimapWidth", "100", Plain) \
  X(Integer, MinimapAlign, "MinimapAlign", "1", Plain) \
  /* Editing and display */ \
  X(Boolean, AutoChangeEncoding, "AutoChangeEncoding", "False", Plain) \
  X(Integer, AutoChangeEncodingIndex, "AutoChangeEncodingIndex", "3", Plain) \
  X(Boolean, AutoIndent, "AutoIndent", "True", Plain) \
  X(Boolean, AutoSave, "AutoSave", "False", Plain) \
  X(Integer, EditorBorderWidth, "EditorBorderWidth", "0", Plain) \
  X(Boolean, CheckInternationalCharacters, "CheckInternationalCharacters", "False", Plain) \
  X(Boolean, DragDropEditing, "DragDropEditing", "True", Plain) \
  X(Boolean, GroupUndo, "GroupUndo", "True", Plain) \
  X(Boolean, TrimTrailingSpaces, "TrimTrailingSpaces", "True", Plain) \
  X(Boolean, TrailingLineBreak, "TrailingLineBreak", "False", Plain) \
  X(Boolean, UndoAfterSave, "UndoAfterSave", "True", Plain) \
  X(Integer, LineSpacing, "LineSpacing", "0", Plain) \
  X(Integer, EditorMargin, "EditorMargin", "1", Plain) \
  X(Integer, DefaultLineBreak, "DefaultLineBreak", "0", Plain) \
  X(Boolean, ShowNullCharacters, "ShowNullCharacters", "True", Plain) \
  X(Boolean, ShowNonBreakingSpaceAsSpace, "ShowNonBreakingSpaceAsSpace", "True", Plain) \
  X(Boolean, ShowOpenClipboardErrorMessage, "ShowOpenClipboardErrorMessage", "True", Plain) \
  X(Boolean, SaveUnmodified, "SaveUnmodified", "False", Plain) \
  X(Boolean, ShowControlCharacters, "ShowControlCharacters", "True", Plain) \
  X(Boolean, ShowZeroWidthSpaceCharacters, "ShowZeroWidthSpaceCharacters", "False", Plain) \
  /* File loading */ \
  X(Boolean, FileProgressVisible, "FileProgressVisible", "True", Plain) \
  X(Integer, FileMaximumReadBufferSize, "FileMaximumReadBufferSize", "524288", Plain) \
  X(Integer, FileMinimumShowProgressSize, "FileMinimunShowProgressSize", "4194304", Plain) \
  X(Boolean, FileSimpleModeEnabled, "FileSimpleModeEnabled", "True", Plain) \
  X(Integer, FileMinUseSimpleModeSize, "FileMinUseSimpleModeSize", "4194304", Plain) \
  X(Integer, FileMinUseSimpleModeLength, "FileMinUseSimpleModeLength", "10000", Plain) \
  X(Boolean, FileSimpleModeSize, "FileSimpleModeSize", "True", Plain) \
  X(Boolean, FileSimpleModeLength, "FileSimpleModeLength", "False", Plain) \
  /* Right margin */ \
  X(Boolean, RightMarginVisible, "RightMarginVisible", "False", Plain) \
  X(Boolean, RightMarginAutoLineBreak, "RightMarginAutoLineBreak", "False", Plain) \
  X(Boolean, RightMarginMouseMove, "RightMarginMouseMove", "True", Plain) \
  X(Boolean, RightMarginShowMovingHint, "RightMarginShowMovingHint", "True", Plain) \
  X(Integer, RightMarginPosition, "RightMarginPosition", "120", Plain) \
  /* Ruler */ \
  X(Boolean, RulerVisible, "RulerVisible", "False", Plain) \
  X(Integer, RulerHeight, "RulerHeight", "18", Plain) \
  X(Boolean, RulerShowSelection, "RulerShowSelection", "True", Plain) \
  X(Boolean, RulerShowGuideLine, "RulerShowGuideLine", "True", Plain) \
  /* Scrolling */ \
  X(Boolean, ScrollAutoDisableScrollButtons, "ScrollAutoDisableScrollButtons", "True", Plain) \
  X(Boolean, ScrollHalfPage, "ScrollHalfPage", "False", Plain) \
  X(Boolean, ScrollHintFollows, "ScrollHintFollows", "False", Plain) \
  X(Boolean, ScrollPastEndOfFile, "ScrollPastEndOfFile", "False", Plain) \
  X(Boolean, ScrollPastEndOfLineMarker, "ScrollPastEndOfLineMarker", "False", Plain) \
  X(Boolean, ScrollShowHint, "ScrollShowHint", "True", Plain) \
  X(Boolean, ScrollShowShadow, "ScrollShowShadow", "True", Plain) \
  X(Boolean, ScrollShowHorizontalScrollBar, "ScrollShowHorizontalScrollBar", "True", Plain) \
  X(Boolean, ScrollShowVerticalScrollBar, "ScrollShowVerticalScrollBar", "True", Plain) \
  /* Search */ \
  X(Boolean, SearchVisible, "SearchVisible", "False", Plain) \
  X(Boolean, SearchBeepIfSearchStringNotFound, "SearchBeepIfSearchStringNotFound", "True", Plain) \
  X(Boolean, SearchCaseSensitive, "SearchCaseSensitive", "False", Plain) \
  X(Boolean, SearchClearWhenClosed, "SearchClearWhenClosed", "True", Plain) \
  X(Boolean, SearchEntireScope, "SearchEntireScope", "False", Plain) \
  X(Boolean, FileSpecificSearch, "FileSpecificSearch", "False", Plain) \
  X(Boolean, FindWordAtCursor, "FindWordAtCursor", "True", Plain) \
  X(Boolean, SearchHighlightResult, "SearchHighlightResult", "True", Plain) \
  X(Boolean, SearchIgnoreComments, "SearchIgnoreComments", "False", Plain) \
  X(Boolean, SearchSetFocusIntoEditorWithEnter, "SearchSetFocusIntoEditorWithEnter", "True", Plain) \
  X(Boolean, ShowSearchMap, "ShowSearchMap", "False", Plain) \
  X(Boolean, SearchShowSearchMatchNotFound, "SearchShowSearchMatchNotFound", "True", Plain) \
  X(Boolean, SearchShowSearchStringNotFound, "SearchShowSearchStringNotFound", "False", Plain) \
  X(Boolean, ToggleSearchBar, "ToggleSearchBar", "False", Plain) \
  X(Boolean, SearchWholeWordsOnly, "SearchWholeWordsOnly", "False", Plain) \
  X(Boolean, SearchWrapAround, "SearchWrapAround", "False", Plain) \
  X(Integer, SearchResultPosition, "SearchResultPosition", "1", Plain) \
  X(Integer, SearchBarAlign, "SearchBarAlign", "0", Plain) \
  X(Integer, SearchMapAlign, "SearchMapAlign", "1", Plain) \
  X(Boolean, SearchAutoComplete, "SearchAutoComplete", "False", Plain) \
  X(Cardinal, SearchAutoCompleteDelayInterval, "SearchAutoCompleteDelayInterval", "500", Plain) \
  X(Boolean, SearchSearchOnTyping, "SearchSearchOnTyping", "True", Plain) \
  X(Cardinal, SearchSearchOnTypingDelayInterval, "SearchSearchOnTypingDelayInterval", "300", Plain) \
  X(Boolean, SearchNearOperatorEnabled, "SearchNearOperatorEnabled", "False", Plain) \
  X(Integer, SearchNearOperatorMaximumDistance, "SearchNearOperatorMaximumDistance", "3", Plain) \
  X(Integer, SearchNearOperatorMinimumDistance, "SearchNearOperatorMinimumDistance", "1", Plain) \
  X(Boolean, SearchUseUpAndDownArrowKeysToFind, "SearchUseUpAndDownArrowKeysToFind", "True", Plain) \
  /* Selection and sorting */ \
  X(Boolean, SelectionVisible, "SelectionVisible", "True", Plain) \
  X(Boolean, ALTSetsColumnMode, "ALTSetsColumnMode", "True", Plain) \
  X(Boolean, SelectionAutoCopyToClipboard, "SelectionAutoCopyToClipboard", "False", Plain) \
  X(Boolean, SelectionExpandPrefixCharacters, "SelectionExpandPrefixCharacters", "False", Plain) \
  X(String, SelectionPrefixCharacters, "SelectionPrefixCharacters", "$@%:", Plain) \
  X(Boolean, SelectionExpandRealNumbers, "SelectionExpandRealNumbers", "False", Plain) \
  X(Boolean, HighlightSimilarTerms, "HighlightSimilarTerms", "True", Plain) \
  X(Boolean, SelectionTermsCaseSensitive, "SelectionTermsCaseSensitive", "True", Plain) \
  X(Boolean, TripleClickRowSelect, "TripleClickRowSelect", "False", Plain) \
  X(Boolean, ShowSelectionInfo, "ShowSelectionInfo", "False", Plain) \
  X(Boolean, SortCaseSensitive, "SortCaseSensitive", "True", Plain) \
  X(Boolean, SortNaturalSortOrder, "SortNaturalSortOrder", "True", Plain) \
  /* Special characters */ \
  X(Boolean, SpecialCharsVisible, "SpecialCharsVisible", "False", Plain) \
  X(Boolean, SpecialCharsUseTextColor, "SpecialCharsUseTextColor", "False", Plain) \
  X(Boolean, SpecialCharsUseMiddleColor, "SpecialCharsUseMiddleColor", "True", Plain) \
  X(Boolean, SpecialCharsUseColor, "SpecialCharsUseColor", "False", Plain) \
  X(String, SpecialCharsColor, "SpecialCharsColor", "clBlack", Plain) \
  X(Integer, SpecialCharsStyle, "SpecialCharsStyle", "0", Plain) \
  X(Boolean, SpecialCharsLineBreakVisible, "SpecialCharsLineBreakVisible", "True", Plain) \
  X(String, SpecialCharsLineBreakColor, "SpecialCharsLineBreakColor", "clNone", Plain) \
  X(Integer, SpecialCharsLineBreakStyle, "SpecialCharsLineBreakStyle", "0", Plain) \
  X(Boolean, SpecialCharsSelectionVisible, "SpecialCharsSelectionVisible", "False", Plain) \
  X(String, SpecialCharsSelectionColor, "SpecialCharsSelectionColor", "clNone", Plain) \
  /* Sync edit */ \
  X(Boolean, SyncEditActive, "SyncEditActive", "True", Plain) \
  X(Boolean, SyncEditCaseSensitive, "SyncEditCaseSensitive", "True", Plain) \
  X(Boolean, SyncEditShowActivateIcon, "SyncEditShowActivateIcon", "False", Plain) \
  /* Tabs and indentation */ \
  X(Boolean, SelectedBlockIndent, "SelectedBlockIndent", "True", Plain) \
  X(Boolean, TabsToSpaces, "TabsToSpaces", "False", Plain) \
  X(Boolean, TabsColumns, "TabsColumns", "True", Plain) \
  X(Boolean, TabsPreviousLineIndent, "TabsPreviousLineIndent", "False", Plain) \
  X(Integer, TabWidth, "TabWidth", "2", Plain) \
  /* Hex editor */ \
  X(Boolean, HexEditorAutosize, "HexEditorAutosize", "True", Plain) \
  X(Boolean, HexEditorHexLowerCase, "HexEditorHexLowerCase", "False", Plain) \
  X(Boolean, HexEditorInsertMode, "HexEditorInsertMode", "False", Plain) \
  X(Boolean, HexEditorShowRuler, "HexEditorShowRuler", "False", Plain) \
  X(Integer, HexEditorCaretStyle, "HexEditorCaretStyle", "2", Plain) \
  /* Line numbers and selection mode */ \
  X(Boolean, LineNumbersEnabled, "LineNumbersEnabled", "True", Plain) \
  X(Boolean, SelectionModeEnabled, "SelectionModeEnabled", "False", Plain) \
  /* Compare */ \
  X(Boolean, CompareIgnoreBlanks, "CompareIgnoreBlanks", "True", Plain) \
  X(Boolean, CompareIgnoreCase, "CompareIgnoreCase", "True", Plain) \
  X(String, CompareColor, "CompareColor", "Windows 11 Dark", Custom) \
  X(Boolean, CompareShowSpecialChars, "CompareShowSpecialChars", "False", Plain) \
  /* Clipboard and HTML export */ \
  X(Boolean, AddHTMLCodeToClipboard, "AddHTMLCodeToClipboard", "False", Plain) \
  X(Boolean, HTMLExportShowLineNumbers, "HTMLExportShowLineNumbers", "False", Plain) \
  /* Main menu */ \
  X(String, MainMenuFontName, "MainMenuFontName", "Segoe UI", Plain) \
  X(Integer, MainMenuFontSize, "MainMenuFontSize", "8", Plain) \
  X(Boolean, MainMenuUseSystemFont, "MainMenuUseSystemFont", "False", Plain) \
  X(Boolean, MainMenuUseSystemFontSize, "MainMenuUseSystemFontSize", "False", Plain) \
  /* Menu bar */ \
  X(Boolean, MenuBarBlended, "MenuBarBlended", "True", Plain) \
  X(Boolean, MenuBarGrayed, "MenuBarGrayed", "False", Plain) \
  X(Boolean, MenuBarReflected, "MenuBarReflected", "False", Plain) \
  X(Integer, MenuBarBlend, "MenuBarBlend", "0", Plain) \
  X(Boolean, MenuBarButtonsUseSystemFont, "MenuBarButtonsUseSystemFont", "True", Plain) \
  X(String, MenuBarFontName, "MenuBarFontName", "Segoe UI", Plain) \
  X(Boolean, MenuBarButtonsUseSystemSize, "MenuBarButtonsUseSystemSize", "True", Plain) \
  X(Integer, MenuBarFontSize, "MenuBarFontSize", "8", Plain) \
  X(Boolean, MenuBarTabsBoldActiveTab, "MenuBarTabsBoldActiveTab", "True", Plain) \
  X(Boolean, MenuBarEnlargeActiveTab, "MenuBarEnlargeActiveTab", "False", Plain) \
  X(Boolean, MenuBarTabsUseSystemFont, "MenuBarTabsUseSystemFont", "True", Plain) \
  X(String, MenuBarTabsFontName, "MenuBarTabsFontName", "Segoe UI", Plain) \
  X(Boolean, MenuBarTabsUseSystemFontSize, "MenuBarTabsUseSystemFontSize", "True", Plain) \
  X(Integer, MenuBarTabsFontSize, "MenuBarTabsFontSize", "8", Plain) \
  X(Integer, MenubarTabHeight, "MenubarTabHeight", "20", Plain) \
  X(Integer, MenubarTabMargin, "MenubarTabMargin", "6", Plain) \
  X(Integer, MenubarTabSpacing, "MenubarTabSpacing", "10", Plain) \
  X(Integer, MenubarTabPadding, "MenubarTabPadding", "6", Plain) \
  X(Boolean, MenuBarTabsShowMenu, "MenuBarTabsShowMenu", "False", Plain) \
  /* Output panel */ \
  X(Integer, OutputAlign, "OutputAlign", "0", Plain) \
  X(Integer, OutputIndent, "OutputIndent", "20", Plain) \
  X(Boolean, OutputShowTreeLines, "OutputShowTreeLines", "False", Plain) \
  X(Boolean, OutputShowCheckBox, "OutputShowCheckBox", "True", Plain) \
  X(Boolean, OutputShowOnlyLineNumbers, "OutputShowOnlyLineNumbers", "True", Plain) \
  X(Boolean, OutputUseExplorerTheme, "OutputUseExplorerTheme", "True", Plain) \
  X(Boolean, OutputGroupResultsByFile, "OutputGroupResultsByFile", "True", Plain) \
  X(Boolean, OutputDisplayResultsInSeparateTab, "OutputDisplayResultsInSeparateTab", "False", Plain) \
  X(Integer, OutputMargin, "OutputMargin", "1", Plain) \
  X(Boolean, OutputShowResultCount, "OutputShowResultCount", "False", Plain) \
  X(Boolean, OutputFollowResults, "OutputFollowResults", "False", Plain) \
  /* Roll-out menu */ \
  X(Boolean, RollOutMenuBlended, "RollOutMenuBlended", "True", Plain) \
  X(Boolean, RollOutMenuGrayed, "RollOutMenuGrayed", "False", Plain) \
  X(Integer, RollOutMenuAlign, "RollOutMenuAlign", "1", Plain) \
  X(Boolean, RollOutMenuButtonsUseSystemFont, "RollOutMenuButtonsUseSystemFont", "True", Plain) \
  X(String, RollOutMenuFontName, "RollOutMenuFontName", "Segoe UI", Plain) \
  X(Boolean, RollOutMenuButtonsUseSystemSize, "RollOutMenuButtonsUseSystemSize", "True", Plain) \
  X(Integer, RollOutMenuFontSize, "RollOutMenuFontSize", "8", Plain) \
  /* Image view */ \
  X(Boolean, ImageViewEnabled, "ImageViewEnabled", "True", Plain) \
  X(String, ImageViewResampler, "ImageViewResampler", "Kernel", Plain) \
  X(String, ImageViewKernel, "ImageViewKernel", "Lanczos", Plain) \
  X(Integer, ImageViewControlPanelAlign, "ImageViewControlPanelAlign", "0", Plain) \
  X(Boolean, ImageViewControlPanelVisible, "ImageViewControlPanelVisible", "True", Plain) \
  /* PDF view */ \
  X(Boolean, PDFViewAllowFormFieldEdit, "PDFViewAllowFormFieldEdit", "False", Plain) \
  X(Boolean, PDFViewControlEnabled, "PDFViewControlEnabled", "True", Plain) \
  X(Integer, PDFViewControlPanelAlign, "PDFViewControlPanelAlign", "0", Plain) \
  X(Integer, PDFViewSearchBarAlign, "PDFViewSearchBarAlign", "1", Plain) \
  X(Boolean, PDFViewControlPanelVisible, "PDFViewControlPanelVisible", "True", Plain) \
  X(Boolean, PDFViewSearchBarVisible, "PDFViewSearchBarVisible", "False", Plain) \
  X(Integer, PDFViewZoom, "PDFViewZoom", "0", Plain) \
  X(Boolean, PDFViewSearchHighlightAll, "PDFViewSearchHighlightAll", "True", Plain) \
  X(Boolean, PDFViewSearchMatchCase, "PDFViewSearchMatchCase", "False", Plain) \
  X(Boolean, PDFViewSearchToggleSearchBar, "PDFViewSearchToggleSearchBar", "False", Plain) \
  X(Boolean, PDFViewSearchWholeWords, "PDFViewSearchWholeWords", "False", Plain) \
  X(Integer, PDFViewThumbnailsAlign, "PDFViewThumbnailsAlign", "0", Plain) \
  X(Boolean, PDFViewThumbnailsVisible, "PDFViewThumbnailsVisible", "True", Plain) \
  X(Integer, PDFViewThumbnailsWidth, "PDFViewThumbnailsWidth", "180", Plain) \
  /* Printing */ \
  X(Integer, PrintDateTime, "PrintDateTime", "1", Plain) \
  X(Integer, PrintFilename, "PrintFilename", "2", Plain) \
  X(Integer, PrintPageNumber, "PrintPageNumber", "3", Plain) \
  X(Boolean, PrintShowOnlyPageNumber, "PrintShowOnlyPageNumber", "False", Plain) \
  X(Boolean, PrintUseRomanNumbers, "PrintUseRomanNumbers", "False", Plain) \
  X(Integer, PrintPrintedBy, "PrintPrintedBy", "0", Plain) \
  X(Boolean, PrintShowFooterLine, "PrintShowFooterLine", "True", Plain) \
  X(Boolean, PrintShowHeaderLine, "PrintShowHeaderLine", "True", Plain) \
  X(Boolean, PrintShowLineNumbers, "PrintShowLineNumbers", "False", Plain) \
  X(Boolean, PrintLineNumbersInMargin, "PrintLineNumbersInMargin", "True", Plain) \
  X(Boolean, PrintWordWrapLine, "PrintWordWrapLine", "False", Plain) \
  X(Boolean, PrintColors, "PrintColors", "True", Plain) \
  X(String, PrintColorTheme, "PrintColorTheme", "Default", Plain) \
  X(Integer, PrintMarginLeft, "PrintMarginLeft", "20", Plain) \
  X(Integer, PrintMarginTop, "PrintMarginTop", "18", Plain) \
  X(Integer, PrintMarginRight, "PrintMarginRight", "15", Plain) \
  X(Integer, PrintMarginBottom, "PrintMarginBottom", "18", Plain) \
  X(String, PrintFontName, "PrintFontName", "Courier New", Plain) \
  X(Integer, PrintFontSize, "PrintFontSize", "10", Plain) \
  X(Boolean, PrintUseEditorFont, "PrintUseEditorFont", "True", Plain) \
  X(Boolean, PrintUseEditorFontSize, "PrintUseEditorFontSize", "True", Plain) \
  /* Status bar */ \
  X(Boolean, StatusBarAutoSizePanels, "StatusBarAutoSizePanels", "True", Plain) \
  X(String, StatusBarFontName, "StatusBarFontName", "Segoe UI", Plain) \
  X(Integer, StatusBarFontSize, "StatusBarFontSize", "8", Plain) \
  X(Boolean, StatusBarUseSystemFont, "StatusBarUseSystemFont", "True", Plain) \
  X(Boolean, StatusBarUseSystemFontSize, "StatusBarUseSystemFontSize", "True", Plain) \
  X(Boolean, StatusBarShowHints, "StatusBarShowHints", "True", Plain) \
  X(Boolean, StatusBarShowMacro, "StatusBarShowMacro", "False", Plain) \
  X(Boolean, StatusBarShowCaretPosition, "StatusBarShowCaretPosition", "True", Plain) \
  X(Boolean, StatusBarShowCaretIcon, "StatusBarShowCaretIcon", "False", Plain) \
  X(Boolean, StatusBarOpenGoToLineOnClick, "StatusBarOpenGoToLineOnClick", "True", Plain) \
  X(String, StatusBarCaretFormat, "StatusBarCaretFormat", "Ln <row>, Col <column>", Plain) \
  X(Boolean, StatusBarShowCharacterCount, "StatusBarShowCharacterCount", "False", Plain) \
  X(Boolean, StatusBarShowFileLineBreak, "StatusBarShowFileLineBreak", "False", Plain) \
  X(Boolean, StatusBarShowFileOpeningTime, "StatusBarShowFileOpeningTime", "False", Plain) \
  X(Boolean, StatusBarShowKeyState, "StatusBarShowKeyState", "True", Plain) \
  X(Boolean, StatusBarShowLineCount, "StatusBarShowLineCount", "False", Plain) \
  X(Boolean, StatusBarShowModified, "StatusBarShowModified", "True", Plain) \
  X(Boolean, StatusBarShowSizeGrip, "StatusBarShowSizeGrip", "True", Plain) \
  X(Boolean, StatusBarShowEditorZoom, "StatusBarShowEditorZoom", "False", Plain) \
  X(Boolean, StatusBarVisible, "StatusBarVisible", "True", Plain) \
  X(Boolean, StatusBarShowEncoding, "StatusBarShowEncoding", "False", Plain) \
  X(Boolean, StatusBarShowUnderEditor, "StatusBarShowUnderEditor", "False", Plain) \
  /* Title bar */ \
  X(String, TitleBarFontName, "TitleBarFontName", "Segoe UI", Plain) \
  X(Integer, TitleBarFontSize, "TitleBarFontSize", "8", Plain) \
  X(Boolean, TitleBarShowIcon, "TitleBarShowIcon", "False", Plain) \
  X(Boolean, TitleBarUseSystemFontName, "TitleBarUseSystemFontName", "True", Plain) \
  X(Boolean, TitleBarUseSystemSize, "TitleBarUseSystemSize", "True", Plain) \
  X(Boolean, TitleBarUseSystemStyle, "TitleBarUseSystemStyle", "True", Plain) \
  X(Boolean, TitleBarShowMenu, "TitleBarShowMenu", "True", Plain) \
  /* Word wrap */ \
  X(Boolean, WordWrapActive, "WordWrapActive", "False", Plain) \
  X(Integer, WordWrapWidth, "WordWrapWidth", "0", Plain) \
  /* XML tree */ \
  X(Boolean, XMLTreeVisible, "XMLTreeVisible", "False", Plain) \
  X(Boolean, XMLTreeShowNodeChildCount, "XMLTreeShowNodeChildCount", "True", Plain) \
  X(Boolean, XMLTreeUseExplorerTheme, "XMLTreeUseExplorerTheme", "True", Plain) \
  X(Integer, XMLTreeWidth, "XMLTreeWidth", "300", Plain) \
  X(Integer, XMLTreeAlign, "XMLTreeAlign", "0", Plain) \
  /* Defaults for new documents and dialogs */ \
  X(String, DefaultColor, "DefaultColor", "Windows 11 Dark", Custom) \
  X(Integer, DefaultEncoding, "DefaultEncoding", "0", Plain) \
  X(String, DefaultHighlighter, "DefaultHighlighter", "Text", Custom) \
  X(String, DefaultSQLHighlighter, "DefaultSQLHighlighter", "SQL - Standard", Plain) \
  X(String, DefaultBrowser, "DefaultBrowser", "", Plain) \
  X(String, DefaultCustomDirectory, "DefaultCustomDirectory", "", Plain) \
  X(String, DefaultLatestDirectory, "DefaultLatestDirectory", "", Plain) \
  X(Boolean, DefaultDirectoryCurrentWindows, "DefaultDirectoryCurrentWindows", "False", Plain) \
  X(Boolean, DefaultDirectoryCustom, "DefaultDirectoryCustom", "False", Plain) \
  X(Boolean, DefaultDirectoryLatest, "DefaultDirectoryLatest", "True", Plain) \
  /* Directory panel */ \
  X(Boolean, DirBoldActiveTab, "DirBoldActiveTab", "False", Plain) \
  X(Boolean, DirAllowRenamingOnClick, "DirAllowRenamingOnClick", "True", Plain) \
  X(Boolean, DirAutoHide, "DirAutoHide", "True", Plain) \
  X(Boolean, DirAutoSelect, "DirAutoSelect", "False", Plain) \
  X(Boolean, DirSelectedPathAsDefaultDirectory, "DirSelectedPathAsDefaultDirectory", "True", Plain) \
  X(Boolean, DirCloseTabByDblClick, "DirCloseTabByDblClick", "False", Plain) \
  X(Boolean, DirCloseTabByMiddleClick, "DirCloseTabByMiddleClick", "False", Plain) \
  X(Boolean, DirEnlargeActiveTab, "DirEnlargeActiveTab", "False", Plain) \
  X(Integer, DirIndent, "DirIndent", "20", Plain) \
  X(Boolean, DirMultiLine, "DirMultiLine", "False", Plain) \
  X(Boolean, DirRightClickSelect, "DirRightClickSelect", "True", Plain) \
  X(Boolean, DirSaveTabs, "DirSaveTabs", "True", Plain) \
  X(Boolean, DirShowArchiveFiles, "DirShowArchiveFiles", "True", Plain) \
  X(Integer, DirShowCloseButton, "DirShowCloseButton", "0", Plain) \
  X(Boolean, DirShowHiddenFiles, "DirShowHiddenFiles", "False", Plain) \
  X(Boolean, DirShowImage, "DirShowImage", "True", Plain) \
  X(Boolean, DirShowOpenDirectoryButton, "DirShowOpenDirectoryButton", "True", Plain) \
  X(Boolean, DirShowSystemFiles, "DirShowSystemFiles", "False", Plain) \
  X(Boolean, DirShowTreeLines, "DirShowTreeLines", "False", Plain) \
  X(Boolean, DirShowOverlayIcons, "DirShowOverlayIcons", "True", Plain) \
  X(Boolean, DirUseExplorerTheme, "DirUseExplorerTheme", "True", Plain) \
  X(Integer, DirAlign, "DirAlign", "0", Plain) \
  X(Integer, DirMargin, "DirMargin", "1", Plain) \
  X(Boolean, DirUseSystemFont, "DirUseSystemFont", "True", Plain) \
  X(Boolean, DirUseSystemFontSize, "DirUseSystemFontSize", "True", Plain) \
  X(String, DirFontName, "DirFontName", "Segoe UI", Plain) \
  X(Integer, DirFontSize, "DirFontSize", "8", Plain) \
  X(Integer, DirTabHeight, "DirTabHeight", "20", Plain) \
  X(Integer, DirTabMargin, "DirTabMargin", "3", Plain) \
  X(Integer, DirTabSpacing, "DirTabSpacing", "6", Plain) \
  X(Integer, DirOpenDirectoryButtonImage, "DirOpenDirectoryButtonImage", "0", Plain) \
  /* Document tabs */ \
  X(Boolean, DocBoldActiveTab, "DocBoldActiveTab", "False", Plain) \
  X(Boolean, DocCloseTabByDblClick, "DocCloseTabByDblClick", "False", Plain) \
  X(Boolean, DocHideCloseButtonWhenCanCloseIsNotChecked, "DocHideCloseButtonWhenCanCloseIsNotChecked", "True", Plain) \
  X(Boolean, DocCloseTabByMiddleClick, "DocCloseTabByMiddleClick", "False", Plain) \
  X(Boolean, DocEnlargeActiveTab, "DocEnlargeActiveTab", "False", Plain) \
  X(Boolean, DocMultiLine, "DocMultiLine", "False", Plain) \
  X(Boolean, DocRightClickSelect, "DocRightClickSelect", "True", Plain) \
  X(Boolean, DocSaveTabs, "DocSaveTabs", "True", Plain) \
  X(Integer, DocShowCloseButton, "DocShowCloseButton", "1", Plain) \
  X(Boolean, DocShowFileExtension, "DocShowFileExtension", "True", Plain) \
  X(Boolean, DocShowFileNameAsHint, "DocShowFileNameAsHint", "False", Plain) \
  X(Boolean, DocShowNewFileButton, "DocShowNewFileButton", "True", Plain) \
  X(Boolean, DocDimReadOnlyWhenNotActive, "DocDimReadOnlyWhenNotActive", "True", Plain) \
  X(Boolean, DocShowImage, "DocShowImage", "False", Plain) \
  X(Boolean, DocUseSystemFont, "DocUseSystemFont", "True", Plain) \
  X(Boolean, DocUseSystemFontSize, "DocUseSystemFontSize", "True", Plain) \
  X(String, DocFontName, "DocFontName", "Segoe UI", Plain) \
  X(Integer, DocFontSize, "DocFontSize", "8", Plain) \
  X(Integer, DocTabHeight, "DocTabHeight", "20", Plain) \
  X(Integer, DocTabMargin, "DocTabMargin", "6", Plain) \
  X(Integer, DocTabSpacing, "DocTabSpacing", "6", Plain) \
  X(Integer, DocNewFileButtonImage, "DocNewFileButtonImage", "0", Plain) \
  /* Output tabs */ \
  X(Boolean, OutputBoldActiveTab, "OutputBoldActiveTab", "False", Plain) \
  X(Boolean, OutputCloseTabByDblClick, "OutputCloseTabByDblClick", "False", Plain) \
  X(Boolean, OutputCloseTabByMiddleClick, "OutputCloseTabByMiddleClick", "False", Plain) \
  X(Boolean, OutputEnlargeActiveTab, "OutputEnlargeActiveTab", "False", Plain) \
  X(Boolean, OutputMultiLine, "OutputMultiLine", "False", Plain) \
  X(Boolean, OutputRightClickSelect, "OutputRightClickSelect", "True", Plain) \
  X(Boolean, OutputSaveTabs, "OutputSaveTabs", "True", Plain) \
  X(Integer, OutputShowCloseButton, "OutputShowCloseButton", "1", Plain) \
  X(Boolean, OutputShowFindInFilesButton, "OutputShowFindInFilesButton", "False", Plain) \
  X(Boolean, OutputShowImage, "OutputShowImage", "False", Plain) \
  X(Boolean, OutputUseSystemFont, "OutputUseSystemFont", "True", Plain) \
  X(String, OutputFontName, "OutputFontName", "Segoe UI", Plain) \
  X(Boolean, OutputUseSystemFontSize, "OutputUseSystemFontSize", "True", Plain) \
  X(Integer, OutputFontSize, "OutputFontSize", "8", Plain) \
  X(Integer, OutputTabHeight, "OutputTabHeight", "20", Plain) \
  X(Integer, OutputTabMargin, "OutputTabMargin", "6", Plain) \
  X(Integer, OutputTabSpacing, "OutputTabSpacing", "6", Plain) \
  /* Side bar */ \
  X(Boolean, SidebarMenuVisible, "SidebarMenuVisible", "False", Plain) \
  X(Boolean, SidebarMenuShowMenuOnHover, "SidebarMenuShowMenuOnHover", "False", Plain) \
  X(Integer, SidebarMenuAlign, "SidebarMenuAlign", "0", Plain) \
  X(Boolean, ShowXMLTree, "ShowXMLTree", "True", Plain) \
  /* Toolbars, menus and title-bar items */ \
  X(Boolean, ToolbarVisible, "ToolbarVisible", "False", Plain) \
  X(Integer, ToolbarBackground, "ToolbarBackground", "2", Plain) \
  X(Integer, ToolbarMarginTop, "ToolbarMarginTop", "3", Plain) \
  X(Boolean, ToolbarIconSizeSmall, "ToolbarIconSizeSmall", "True", Plain) \
  X(Boolean, MenuBarVisible, "MenuBarVisible", "True", Plain) \
  X(Boolean, RollOutMenuVisible, "RollOutMenuVisible", "False", Plain) \
  X(Boolean, MenuBarIconSizeSmall, "MenuBarIconSizeSmall", "False", Plain) \
  X(Boolean, MainMenuVisible, "MainMenuVisible", "False", Plain) \
  X(Boolean, SkinSelectorVisible, "SkinSelectorVisible", "False", Plain) \
  X(Boolean, TitlebarFavouriteVisible, "TitlebarFavouriteVisible", "True", Plain) \
  X(Boolean, TitlebarFavouriteListVisible, "TitlebarFavouriteListVisible", "True", Plain) \
  X(Boolean, TitlebarFilenameVisible, "TitlebarFilenameVisible", "True", Plain) \
  X(Boolean, TitlebarFileListVisible, "TitlebarFileListVisible", "True", Plain) \
  X(Boolean, TitleBarApplicationNameVisible, "TitleBarApplicationNameVisible", "True", Plain) \
  X(Boolean, ShowEncodingSelection, "ShowEncodingSelection", "True", Plain) \
  X(Boolean, ShowHighlighterSelection, "ShowHighlighterSelection", "True", Plain) \
  X(Boolean, ShowHighlighterColorSelection, "ShowHighlighterColorSelection", "False", Plain) \
  X(Boolean, TitlebarMagnifierVisible, "TitlebarMagnifierVisible", "False", Plain) \
  X(Boolean, TitlebarOptionsVisible, "TitlebarOptionsVisible", "False", Plain) \
  /* Skin colours in the editor */ \
  X(Boolean, SkinActiveLineBackground, "SkinActiveLineBackground", "False", Plain) \
  X(Boolean, SkinBackground, "SkinBackground", "False", Plain) \
  X(Boolean, SkinBookmarkPanelBackground, "SkinBookmarkPanelBackground", "False", Plain) \
  X(Boolean, SkinCodeFoldingBackground, "SkinCodeFoldingBackground", "False", Plain) \
  X(Boolean, SkinCodeFoldingHintBackground, "SkinCodeFoldingHintBackground", "False", Plain) \
  X(Boolean, SkinCompletionProposalBackground, "SkinCompletionProposalBackground", "False", Plain) \
  X(Boolean, SkinCompletionProposalSelectionBackground, "SkinCompletionProposalSelectionBackground", "False", Plain) \
  X(Boolean, SkinForeground, "SkinForeground", "False", Plain) \
  X(Boolean, SkinLeftMarginBackground, "SkinLeftMarginBackground", "False", Plain) \
  X(Boolean, SkinSelectionBackground, "SkinSelectionBackground", "False", Plain) \
  X(Boolean, SkinSelectionForeground, "SkinSelectionForeground", "False", Plain) \
  /* Arrow buttons and scroll bars */ \
  X(Boolean, ArrowButtonsDefaultSize, "ArrowButtonsDefaultSize", "True", Plain) \
  X(Integer, ArrowButtonsSize, "ArrowButtonsSize", "14", Plain) \
  X(Boolean, ArrowButtonsVisible, "ArrowButtonsVisible", "False", Plain) \
  X(Boolean, ScrollBarDefaultSize, "ScrollBarDefaultSize", "False", Plain) \
  X(Integer, ScrollBarSize, "ScrollBarSize", "12", Plain) \
  /* Active tab highlight and page controls */ \
  X(Boolean, HighlightActiveTabDirectory, "HighlightActiveTabDirectory", "True", Plain) \
  X(Boolean, HighlightActiveTabFiles, "HighlightActiveTabFiles", "True", Plain) \
  X(Boolean, HighlightActiveTabMenuBar, "HighlightActiveTabMenuBar", "False", Plain) \
  X(Boolean, HighlightActiveTabOutput, "HighlightActiveTabOutput", "True", Plain) \
  X(Boolean, HighlightActiveTabUseSkinColors, "HighlightActiveTabUseSkinColors", "True", Plain) \
  X(String, HighlightActiveTabBackgroundColor, "HighlightActiveTabBackgroundColor", "clHighlight", Plain) \
  X(String, HighlightActiveTabForegroundColor, "HighlightActiveTabForegroundColor", "clHighlightText", Plain) \
  X(Boolean, SimplePageControlDirectory, "SimplePageControlDirectory", "False", Plain) \
  X(Boolean, SimplePageControlFiles, "SimplePageControlFiles", "False", Plain) \
  X(Boolean, SimplePageControlMenuBar, "SimplePageControlMenuBar", "False", Plain) \
  X(Boolean, SimplePageControlOutput, "SimplePageControlOutput", "False", Plain) \
  X(Boolean, UseCardGroupBoxStyle, "UseCardGroupBoxStyle", "True", Plain) \
  /* Spell check */ \
  X(Boolean, SpellCheckActive, "SpellCheckActive", "False", Plain) \
  X(String, SpellCheckDictionary, "SpellCheckDictionary", "en_GB", Plain) \
  X(Integer, SpellCheckUnderlineType, "SpellCheckUnderlineType", "3", Plain) \
  X(String, SpellCheckUnderlineColor, "SpellCheckUnderlineColor", "$006B6BFF", Plain) \
  /* JSON and XML formatters */ \
  X(Boolean, JSONFormatterAlwaysVisible, "JSONFormatterAlwaysVisible", "False", Plain) \
  X(Boolean, JSONFormatterSelectJSONHighlighter, "JSONFormatterSelectJSONHighlighter", "False", Plain) \
  X(Boolean, XMLFormatterAlwaysVisible, "XMLFormatterAlwaysVisible", "False", Plain) \
  X(Boolean, XMLFormatterSelectXMLHighlighter, "XMLFormatterSelectXMLHighlighter", "False", Plain) \
  /* HTML Tidy */ \
  X(Boolean, TidyAlwaysVisible, "TidyAlwaysVisible", "False", Plain) \
  X(Boolean, TidyDropEmptyParagraphs, "TidyDropEmptyParagraphs", "True", Plain) \
  X(Boolean, TidyDropEmptyElements, "TidyDropEmptyElements", "True", Plain) \
  X(Boolean, TidyDropProprietaryAttributes, "TidyDropProprietaryAttributes", "False", Plain) \
  X(Boolean, TidyGoogleDocClean, "TidyGoogleDocClean", "False", Plain) \
  X(Boolean, TidyLogicalEmphasis, "TidyLogicalEmphasis", "False", Plain) \
  X(Boolean, TidyMakeBare, "TidyMakeBare", "False", Plain) \
  X(Boolean, TidyMakeClean, "TidyMakeClean", "False", Plain) \
  X(Integer, TidyMergeDivs, "TidyMergeDivs", "0", Plain) \
  X(Integer, TidyMergeSpans, "TidyMergeSpans", "0", Plain) \
  X(Boolean, TidyStripOutWord2000Inserts, "TidyStripOutWord2000Inserts", "False", Plain) \
  X(Integer, TidyAccessibilityCheck, "TidyAccessibilityCheck", "0", Plain) \
  X(Boolean, TidyShowMetaChange, "TidyShowMetaChange", "False", Plain) \
  X(Boolean, TidyForceOutput, "TidyForceOutput", "True", Plain) \
  X(Boolean, TidyWarnProprietaryAttributes, "TidyWarnProprietaryAttributes", "True", Plain) \
  X(Boolean, TidyEmacs, "TidyEmacs", "False", Plain) \
  X(Boolean, TidyQuiet, "TidyQuiet", "True", Plain) \
  X(Boolean, TidyShowFilename, "TidyShowFilename", "False", Plain) \
  X(Boolean, TidyShowInfo, "TidyShowInfo", "False", Plain) \
  X(Boolean, TidyShowMarkup, "TidyShowMarkup", "True", Plain) \
  X(Boolean, TidyShowWarnings, "TidyShowWarnings", "True", Plain) \
  X(Integer, TidyShowBodyOnly, "TidyShowBodyOnly", "1", Plain) \
  X(Integer, TidyShowErrors, "TidyShowErrors", "6", Plain) \
  X(Boolean, TidyASCIIChars, "TidyASCIIChars", "False", Plain) \
  X(Boolean, TidyAllowNumericCharacterReferences, "TidyAllowNumericCharacterReferences", "False", Plain) \
  X(Boolean, TidyUseNumericEntities, "TidyUseNumericEntities", "True", Plain) \
  X(Boolean, TidyPreserveEntities, "TidyPreserveEntities", "False", Plain) \
  X(Boolean, TidyQuoteAmpersand, "TidyQuoteAmpersand", "True", Plain) \
  X(Boolean, TidyQuoteMarks, "TidyQuoteMarks", "False", Plain) \
  X(Boolean, TidyQuoteNonBreakingSpace, "TidyQuoteNonBreakingSpace", "True", Plain) \
  X(Boolean, TidyBreakBeforeBR, "TidyBreakBeforeBR", "False", Plain) \
  X(Boolean, TidyIndentAttributes, "TidyIndentAttributes", "False", Plain) \
  X(Boolean, TidyIndentCDATA, "TidyIndentCDATA", "False", Plain) \
  X(Boolean, TidyIndentWithTabs, "TidyIndentWithTabs", "False", Plain) \
  X(Boolean, TidyKeepTabs, "TidyKeepTabs", "False", Plain) \
  X(Boolean, TidyOmitOptionalTags, "TidyOmitOptionalTags", "False", Plain) \
  X(Boolean, TidyPunctuationWrap, "TidyPunctuationWrap", "False", Plain) \
  X(Boolean, TidyMetaMark, "TidyMetaMark", "False", Plain) \
  X(Boolean, TidyWrapASP, "TidyWrapASP", "True", Plain) \
  X(Boolean, TidyWrapAttibutes, "TidyWrapAttibutes", "False", Plain) \
  X(Boolean, TidyWrapJSTE, "TidyWrapJSTE", "True", Plain) \
  X(Boolean, TidyWrapPHP, "TidyWrapPHP", "False", Plain) \
  X(Boolean, TidyWrapScriptLiterals, "TidyWrapScriptLiterals", "False", Plain) \
  X(Boolean, TidyWrapSections, "TidyWrapSections", "True", Plain) \
  X(Integer, TidyIndent, "TidyIndent", "2", Plain) \
  X(Integer, TidyIndentSpaces, "TidyIndentSpaces", "2", Plain) \
  X(Integer, TidySortAttributes, "TidySortAttributes", "0", Plain) \
  X(Integer, TidyTabSize, "TidyTabSize", "8", Plain) \
  X(Integer, TidyVerticalSpace, "TidyVerticalSpace", "1", Plain) \
  X(Integer, TidyWrapLength, "TidyWrapLength", "120", Plain) \
  X(Boolean, TidyAnchorAsName, "TidyAnchorAsName", "True", Plain) \
  X(Boolean, TidyCoerceEndTags, "TidyCoerceEndTags", "True", Plain) \
  X(Boolean, TidyEncloseBlockText, "TidyEncloseBlockText", "False", Plain) \
  X(Boolean, TidyEncloseBodyText, "TidyEncloseBodyText", "False", Plain) \
  X(Boolean, TidyEscapeScripts, "TidyEscapeScripts", "True", Plain) \
  X(Boolean, TidyFixBackslash, "TidyFixBackslash", "True", Plain) \
  X(Boolean, TidyFixURI, "TidyFixURI", "True", Plain) \
  X(Boolean, TidyLiteralAttributes, "TidyLiteralAttributes", "False", Plain) \
  X(Boolean, TidyLowerLiterals, "TidyLowerLiterals", "True", Plain) \
  X(Boolean, TidyMoveStyleToHead, "TidyMoveStyleToHead", "True", Plain) \
  X(Boolean, TidySkipNested, "TidySkipNested", "True", Plain) \
  X(Boolean, TidyStrictTagsAndAttributes, "TidyStrictTagsAndAttributes", "False", Plain) \
  X(Boolean, TidyUpperCaseTags, "TidyUpperCaseTags", "False", Plain) \
  X(AnsiString, TidyAltText, "TidyAltText", "", Plain) \
  X(AnsiString, TidyCSSPrefix, "TidyCSSPrefix", "c", Plain) \
  X(Integer, TidyCustomTags, "TidyCustomTags", "1", Plain) \
  X(Integer, TidyFixComments, "TidyFixComments", "0", Plain) \
  X(Integer, TidyRepeatedAttributes, "TidyRepeatedAttributes", "0", Plain) \
  X(Integer, TidyUppercaseAttributes, "TidyUppercaseAttributes", "1", Plain) \
  X(Boolean, TidyDecorateInferredUL, "TidyDecorateInferredUL", "False", Plain) \
  X(Boolean, TidyEscapeCDATA, "TidyEscapeCDATA", "False", Plain) \
  X(Boolean, TidyHideComments, "TidyHideComments", "False", Plain) \
  X(Boolean, TidyJoinClasses, "TidyJoinClasses", "False", Plain) \
  X(Boolean, TidyJoinStyles, "TidyJoinStyles", "True", Plain) \
  X(Boolean, TidyMergeEmphasis, "TidyMergeEmphasis", "True", Plain) \
  X(Boolean, TidyReplaceColor, "TidyReplaceColor", "False", Plain) \
  /* Chat (language-model services) */ \
  X(String, AIChatAPI, "AIChatAPI", "OpenAI", Plain) \
  X(String, AIChatAPIKeyOpenAI, "AIChatAPIKeyOpenAI", "", Plain) \
  X(String, AIChatAPIKeyDeepSeek, "AIChatAPIKeyDeepSeek", "", Plain) \
  X(String, AIChatAPIKeyAIML, "AIChatAPIKeyAIML", "", Plain) \
  X(Boolean, AIChatSaveConversations, "AIChatSaveConversations", "False", Plain) \
  X(Boolean, AIChatShowInTab, "AIChatShowInTab", "False", Plain) \
  X(Integer, AIChatConnectionTimeout, "AIChatConnectionTimeout", "60000", Plain) \
  X(Integer, AIChatResponseTimeout, "AIChatResponseTimeout", "120000", Plain) \
  X(Integer, AIChatSendTimeout, "AIChatSendTimeout", "120000", Plain) \
  X(String, AIChatOpenAIModel, "AIChatOpenAIModel", "gpt-5", Plain) \
  X(String, AIChatDeepSeekModel, "AIChatDeepSeekModel", "deepseek-chat", Plain) \
  X(String, AIChatAIMLModel, "AIChatAIMLModel", "gpt-5", Plain) \
  X(Integer, AIChatPresencePenalty, "AIChatPresencePenalty", "0", Plain) \
  X(Integer, AIChatFrequencyPenalty, "AIChatFrequencyPenalty", "0", Plain) \
  X(Integer, AIChatTemperature, "AIChatTemperature", "10", Plain) \
  X(Integer, AIChatTopP, "AIChatTopP", "10", Plain) \
  X(Integer, AIChatMaxTokensForQuery, "AIChatMaxTokensForQuery", "2048", Plain) \
  X(Integer, AIChatMaxTokensOfModel, "AIChatMaxTokensOfModel", "4096", Plain) \
// clang-format on

// All options live in this section.
inline const char* const COptionsSection = "Options";

// Six kinds of stored value, numbered 0 to 5 in this order and held in one byte. Each enumerator
// is ot followed by a type word of the table, because the row macro builds the enumerator by token
// pasting. Renaming an enumerator therefore breaks every row with that type word. A new type word
// needs a new enumerator here and a new case in OptionTypeName, which otherwise returns an empty
// string for it.
enum class TOptionType : uint8_t { otBoolean, otInteger, otCardinal, otString, otAnsiString, otChar };

// One option as data. OptionCatalogue fills each entry from one table row and converts the texts
// from UTF-8, so entries keep the table's order and can be searched at run time without expanding
// the macro again.
struct TOptionCatalogueEntry
{
  // The property name exactly as spelled in the table's second column, produced by stringizing the
  // identifier, for example MinimapVisible.
  QString Name;
  // The name stored in the settings file. It matches Name in most rows but not in all: the
  // MinimapVisible row is stored under MinimapChecked. Code that reads or writes a file must
  // therefore use Key and not Name.
  QString Key;
  // Taken from COptionsSection for every entry that OptionCatalogue builds, so all entries share
  // one section; the table itself has no section column.
  QString Section;
  // Tells how Default and the stored text are to be read, for example Cardinal for
  // CodeFoldingDelayInterval, whose default is 300.
  TOptionType Type;
  // The default exactly as written in the table, neither parsed nor checked against Type. Boolean
  // rows hold the words True or False, Integer rows decimal digits such as 524288, Char rows one
  // character such as the dot of TextFoldingOutlineCharacter, and colour rows a colour name such
  // as clWhite. Some String and AnsiString rows hold an empty text.
  QString Default;
};

// The rows above as data, in declaration order.
const std::vector<TOptionCatalogueEntry>& OptionCatalogue();

// "Boolean", "Integer", ...
QString OptionTypeName(TOptionType AType);
