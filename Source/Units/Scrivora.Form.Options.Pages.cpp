/*
 * Describes the options tree as one fixed table and turns a page index into a ready frame. Each
 * entry pairs an index with a tree caption, the index of its parent entry (or -1 at the top
 * level), the names of its action and component, an image index, what the page needs, and a getter
 * that yields the frame. OptionPageTable builds the table once; FindOptionPage looks an index up
 * in it; CreateOptionPage goes through FindOptionPage, calls the entry's getter and initializes
 * the page before handing it back. The included frame headers supply the getters the table names.
 */
#include "Scrivora.Form.Options.Pages.h"

#include "Scrivora.Frame.Options.AIChat.h"
#include "Scrivora.Frame.Options.Application.ClipboardHistory.h"
#include "Scrivora.Frame.Options.Application.ModifiedFiles.h"
#include "Scrivora.Frame.Options.Application.Scaling.h"
#include "Scrivora.Frame.Options.Application.Updates.h"
#include "Scrivora.Frame.Options.Application.h"
#include "Scrivora.Frame.Options.BarItems.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Frame.Options.Directory.TabSheet.h"
#include "Scrivora.Frame.Options.Directory.h"
#include "Scrivora.Frame.Options.Editor.AdditionalKeywords.h"
#include "Scrivora.Frame.Options.Editor.Backup.h"
#include "Scrivora.Frame.Options.Editor.BookmarkList.h"
#include "Scrivora.Frame.Options.Editor.Caret.h"
#include "Scrivora.Frame.Options.Editor.CompletionProposal.Snippets.h"
#include "Scrivora.Frame.Options.Editor.CompletionProposal.h"
#include "Scrivora.Frame.Options.Editor.Defaults.h"
#include "Scrivora.Frame.Options.Editor.FileOptions.h"
#include "Scrivora.Frame.Options.Editor.Folding.h"
#include "Scrivora.Frame.Options.Editor.Font.h"
#include "Scrivora.Frame.Options.Editor.HighlightLine.h"
#include "Scrivora.Frame.Options.Editor.LeftMargin.Bookmarks.h"
#include "Scrivora.Frame.Options.Editor.LeftMargin.LineNumbers.h"
#include "Scrivora.Frame.Options.Editor.LeftMargin.h"
#include "Scrivora.Frame.Options.Editor.MatchingPair.h"
#include "Scrivora.Frame.Options.Editor.Minimap.h"
#include "Scrivora.Frame.Options.Editor.Options.h"
#include "Scrivora.Frame.Options.Editor.RightMargin.h"
#include "Scrivora.Frame.Options.Editor.Ruler.h"
#include "Scrivora.Frame.Options.Editor.Scroll.h"
#include "Scrivora.Frame.Options.Editor.Search.h"
#include "Scrivora.Frame.Options.Editor.Selection.h"
#include "Scrivora.Frame.Options.Editor.Sort.h"
#include "Scrivora.Frame.Options.Editor.SpecialChars.h"
#include "Scrivora.Frame.Options.Editor.SpellCheck.h"
#include "Scrivora.Frame.Options.Editor.SyncEdit.h"
#include "Scrivora.Frame.Options.Editor.TabSheet.h"
#include "Scrivora.Frame.Options.Editor.Tabulator.h"
#include "Scrivora.Frame.Options.Editor.Theme.h"
#include "Scrivora.Frame.Options.Editor.WordWrap.h"
#include "Scrivora.Frame.Options.Editor.XMLTree.h"
#include "Scrivora.Frame.Options.FileTypes.h"
#include "Scrivora.Frame.Options.HTML.Export.h"
#include "Scrivora.Frame.Options.HexEditor.h"
#include "Scrivora.Frame.Options.ImageView.h"
#include "Scrivora.Frame.Options.JSON.Formatter.h"
#include "Scrivora.Frame.Options.MainMenu.h"
#include "Scrivora.Frame.Options.MarkdownPreview.h"
#include "Scrivora.Frame.Options.MenuBar.Buttons.h"
#include "Scrivora.Frame.Options.MenuBar.Tabs.h"
#include "Scrivora.Frame.Options.Output.TabSheet.h"
#include "Scrivora.Frame.Options.Output.h"
#include "Scrivora.Frame.Options.PDFView.h"
#include "Scrivora.Frame.Options.Print.h"
#include "Scrivora.Frame.Options.RTFPreview.h"
#include "Scrivora.Frame.Options.RollOutMenu.Options.h"
#include "Scrivora.Frame.Options.SQL.Formatter.Capitalization.h"
#include "Scrivora.Frame.Options.SQL.Formatter.Formatting.h"
#include "Scrivora.Frame.Options.SQL.Formatter.Indentation.h"
#include "Scrivora.Frame.Options.SQL.Formatter.h"
#include "Scrivora.Frame.Options.SVGPreview.h"
#include "Scrivora.Frame.Options.SidebarMenu.h"
#include "Scrivora.Frame.Options.Skin.Buttons.h"
#include "Scrivora.Frame.Options.Skin.Effects.h"
#include "Scrivora.Frame.Options.Skin.Font.h"
#include "Scrivora.Frame.Options.Skin.Hints.h"
#include "Scrivora.Frame.Options.Skin.PageControls.h"
#include "Scrivora.Frame.Options.Skin.ScrollBars.h"
#include "Scrivora.Frame.Options.Skin.Styles.h"
#include "Scrivora.Frame.Options.Skin.h"
#include "Scrivora.Frame.Options.StatusBar.h"
#include "Scrivora.Frame.Options.Tidy.Cleanup.h"
#include "Scrivora.Frame.Options.Tidy.Diagnostics.h"
#include "Scrivora.Frame.Options.Tidy.Display.h"
#include "Scrivora.Frame.Options.Tidy.Entities.h"
#include "Scrivora.Frame.Options.Tidy.PrettyPrint.h"
#include "Scrivora.Frame.Options.Tidy.Repair.h"
#include "Scrivora.Frame.Options.Tidy.Transformation.h"
#include "Scrivora.Frame.Options.Tidy.h"
#include "Scrivora.Frame.Options.TitleBar.h"
#include "Scrivora.Frame.Options.Toolbar.Options.h"
#include "Scrivora.Frame.Options.XML.Formatter.h"

// The vector is a function-local static, so C++ builds it once, on the first call (even if first
// calls race), and keeps it until program end. The returned reference, and any pointer to one of
// its entries, therefore stays valid and its contents never change. Parent values refer to another
// entry's Index field, not to a position in the vector: Snippets has parent 13, the Completion
// proposal entry, and Font has parent 35, the Theme entry. Index values do not follow vector order
// everywhere (30 comes before 29, 42 before 41, and no entry uses 62), so entries must be looked
// up by Index and not by position.
const std::vector<TOptionPageEntry>& OptionPageTable()
{
  using enum TOptionPageNeeds;
  // clang-format off
  // Index, tree caption, parent index, action, component name, image, library, getter.
  static const std::vector<TOptionPageEntry> GTable = {
      {0, "Application", -1, "ActionApplication", "OptionsApplicationFrame", 132, pnNothing, OptionsApplicationFrame},
      {1, "Clipboard history", 0, "ActionApplicationClipboardHistory", "OptionsApplicationClipboardHistoryFrame", 16, pnNothing, OptionsApplicationClipboardHistoryFrame},
      {2, "Modified files", 0, "ActionApplicationModifiedFiles", "OptionsApplicationModifiedFilesFrame", 160, pnNothing, OptionsApplicationModifiedFilesFrame},
      {3, "Scaling", 0, "ActionApplicationScaling", "OptionsApplicationScalingFrame", 176, pnNothing, OptionsApplicationScalingFrame},
      {4, "Updates", 0, "ActionApplicationUpdates", "OptionsApplicationUpdatesFrame", 72, pnNothing, OptionsApplicationUpdatesFrame},
      {5, "AI Chat", -1, "ActionAIChat", "OptionsAIChatFrame", 232, pnNothing, OptionsAIChatFrame},
      {6, "Directory", -1, "ActionDirectory", "OptionsDirectoryFrame", 116, pnNothing, OptionsDirectoryFrame},
      {7, "Tabs", 6, "ActionDirectoryTabs", "OptionsDirectoryTabsFrame", 113, pnNothing, OptionsDirectoryTabsFrame},
      {8, "Editor", -1, "ActionEditor", "OptionsEditorOptionsFrame", 104, pnNothing, OptionsEditorOptionsFrame},
      {9, "Additional keywords", 8, "ActionEditorAdditionalKeywords", "OptionsEditorAdditionalKeywordsFrame", 237, pnNothing, OptionsEditorAdditionalKeywordsFrame},
      {10, "Backup", 8, "ActionEditorBackup", "OptionsEditorBackupFrame", 202, pnNothing, OptionsEditorBackupFrame},
      {11, "Bookmark list", 8, "ActionEditorBookmarkList", "OptionsEditorBookmarkListFrame", 227, pnNothing, OptionsEditorBookmarkListFrame},
      {12, "Caret", 8, "ActionEditorCaret", "OptionsEditorCaretFrame", 105, pnNothing, OptionsEditorCaretFrame},
      {13, "Completion proposal", 8, "ActionEditorCompletionProposal", "OptionsEditorCompletionProposalFrame", 107, pnNothing, OptionsEditorCompletionProposalFrame},
      {14, "Snippets", 13, "ActionEditorCompletionProposalSnippets", "OptionsEditorCompletionProposalSnippetsFrame", 221, pnNothing, OptionsEditorCompletionProposalSnippetsFrame},
      {15, "Defaults", 8, "ActionEditorDefaults", "OptionsEditorDefaultsFrame", 115, pnNothing, OptionsEditorDefaultsFrame},
      {16, "File", 8, "ActionEditorFile", "OptionsEditorFileFrame", 0, pnNothing, OptionsEditorFileFrame},
      {17, "Folding", 8, "ActionEditorFolding", "OptionsEditorFoldingFrame", 106, pnNothing, OptionsEditorFoldingFrame},
      {18, "Highlight line", 8, "ActionEditorHighlightLine", "OptionsEditorHighlightLineFrame", 249, pnNothing, OptionsEditorHighlightLineFrame},
      {19, "Left margin", 8, "ActionEditorLeftMargin", "OptionsEditorLeftMarginFrame", 109, pnNothing, OptionsEditorLeftMarginFrame},
      {20, "Bookmarks", 19, "ActionEditorLeftMarginBookmarks", "OptionsEditorLeftMarginBookmarksFrame", 39, pnNothing, OptionsEditorLeftMarginBookmarksFrame},
      {21, "Line numbers", 19, "ActionEditorLeftMarginLineNumbers", "OptionsEditorLeftMarginLineNumbersFrame", 58, pnNothing, OptionsEditorLeftMarginLineNumbersFrame},
      {22, "Matching pair", 8, "ActionEditorMatchingPair", "OptionsEditorMatchingPairFrame", 110, pnNothing, OptionsEditorMatchingPairFrame},
      {23, "Minimap", 8, "ActionEditorMinimap", "OptionsEditorMinimapFrame", 94, pnNothing, OptionsEditorMinimapFrame},
      {24, "Right Margin", 8, "ActionEditorRightMargin", "OptionsEditorRightMarginFrame", 111, pnNothing, OptionsEditorRightMarginFrame},
      {25, "Ruler", 8, "ActionEditorRuler", "OptionsEditorRulerFrame", 163, pnNothing, OptionsEditorRulerFrame},
      {26, "Scroll", 8, "ActionEditorScroll", "OptionsEditorScrollFrame", 112, pnNothing, OptionsEditorScrollFrame},
      {27, "Search", 8, "ActionEditorSearch", "OptionsEditorSearchFrame", 34, pnNothing, OptionsEditorSearchFrame},
      {28, "Selection", 8, "ActionEditorSelection", "OptionsEditorSelectionFrame", 60, pnNothing, OptionsEditorSelectionFrame},
      {30, "Special chars", 8, "ActionEditorSpecialChars", "OptionsEditorSpecialCharsFrame", 59, pnNothing, OptionsEditorSpecialCharsFrame},
      {29, "Sort", 8, "ActionEditorSort", "OptionsEditorSortFrame", 30, pnNothing, OptionsEditorSortFrame},
      {31, "Spell check", 8, "ActionEditorSpellCheck", "OptionsEditorSpellCheckFrame", 188, pnSpellCheck, OptionsEditorSpellCheckFrame},
      {32, "Sync edit", 8, "ActionEditorSyncEdit", "OptionsEditorSyncEditFrame", 139, pnNothing, OptionsEditorSyncEditFrame},
      {33, "Tabs", 8, "ActionEditorTabs", "OptionsEditorTabsFrame", 113, pnNothing, OptionsEditorTabsFrame},
      {34, "Tabulator", 8, "ActionEditorTabulator", "OptionsEditorTabulatorFrame", 114, pnNothing, OptionsEditorTabulatorFrame},
      {35, "Theme", 8, "ActionEditorTheme", "OptionsEditorThemeFrame", 83, pnNothing, OptionsEditorThemeFrame},
      {36, "Font", 35, "ActionEditorThemeFont", "OptionsEditorFontFrame", 108, pnNothing, OptionsEditorFontFrame},
      {37, "Word wrap", 8, "ActionEditorWordWrap", "OptionsEditorWordWrapFrame", 57, pnNothing, OptionsEditorWordWrapFrame},
      {38, "XML tree", 8, "ActionEditorXMLTree", "OptionsEditorXMLTreeFrame", 116, pnNothing, OptionsEditorXMLTreeFrame},
      {39, "File Types", -1, "ActionFileTypes", "OptionsFileTypesFrame", 120, pnNothing, OptionsFileTypesFrame},
      {40, "Hex editor", -1, "ActionHexEditor", "OptionsHexEditorFrame", 165, pnNothing, &OptionsHexEditorFrame},
      {42, "Image view", -1, "ActionImageView", "OptionsImageViewFrame", 230, pnNothing, &OptionsImageViewFrame},
      {41, "HTML export", -1, "ActionHTMLExport", "OptionsHTMLExportFrame", 140, pnNothing, &OptionsHTMLExportFrame},
      {43, "JSON formatter", -1, "ActionJSONFormatter", "OptionsJSONFormatterFrame", 65, pnNothing, &OptionsJSONFormatterFrame},
      {44, "Main Menu", -1, "ActionMainMenu", "OptionsMainMenuFrame", 117, pnNothing, &OptionsMainMenuFrame},
      {45, "Markdown preview", -1, "ActionMarkdownPreview", "OptionsMarkdownPreviewFrame", 229, pnNothing, &OptionsMarkdownPreviewFrame},
      {46, "Menu bar", -1, "ActionMenuBar", "OptionsMenuBarFrame", 159, pnNothing, OptionsMenuBarFrame},
      {47, "Buttons", 46, "ActionMenuBarButtons", "OptionsMenuBarButtonsFrame", 212, pnNothing, OptionsMenuBarButtonsFrame},
      {48, "Tabs", 46, "ActionMenuBarTabs", "OptionsMenuBarTabsFrame", 211, pnNothing, OptionsMenuBarTabsFrame},
      {49, "Output", -1, "ActionOutput", "OptionsOutputFrame", 36, pnNothing, &OptionsOutputFrame},
      {50, "Tabs", 49, "ActionOutputTabs", "OptionsOutputTabsFrame", 113, pnNothing, &OptionsOutputTabsFrame},
      {51, "PDF view", -1, "ActionPDFView", "OptionsPDFViewFrame", 224, pnNothing, &OptionsPDFViewFrame},
      {52, "Print", -1, "ActionPrint", "OptionsPrintFrame", 9, pnNothing, &OptionsPrintFrame},
      {53, "RTF preview", -1, "ActionRTFPreview", "OptionsRTFPreviewFrame", 250, pnNothing, &OptionsRTFPreviewFrame},
      {54, "Roll out menu", -1, "ActionRollOutMenu", "OptionsRollOutMenuFrame", 235, pnNothing, OptionsRollOutMenuFrame},
      {55, "Options", 54, "ActionRollOutMenuOptions", "OptionsRollOutMenuOptionsFrame", 77, pnNothing, OptionsRollOutMenuOptionsFrame},
      {56, "Sidebar menu", -1, "ActionSidebarMenu", "OptionsSidebarMenuFrame", 255, pnNothing, &OptionsSidebarMenuFrame},
      {57, "Skin", -1, "ActionSkin", "OptionsSkinFrame", 76, pnNothing, &OptionsSkinFrame},
      {58, "Buttons", 57, "ActionSkinButtons", "OptionsSkinButtonsFrame", 212, pnNothing, &OptionsSkinButtonsFrame},
      {59, "Effects", 57, "ActionSkinEffects", "OptionsSkinEffectsFrame", 77, pnNothing, &OptionsSkinEffectsFrame},
      {60, "Font", 57, "ActionSkinFont", "OptionsSkinFontFrame", 108, pnNothing, &OptionsSkinFontFrame},
      {61, "Hints", 57, "ActionSkinHints", "OptionsSkinHintsFrame", 207, pnNothing, &OptionsSkinHintsFrame},
      {63, "Page controls", 57, "ActionSkinPageControls", "OptionsSkinPageControlsFrame", 159, pnNothing, &OptionsSkinPageControlsFrame},
      {64, "Scroll bars", 57, "ActionSkinScrollBars", "OptionsSkinScrollBarsFrame", 112, pnNothing, &OptionsSkinScrollBarsFrame},
      {65, "Styles", 57, "ActionSkinStyles", "OptionsSkinStylesFrame", 177, pnNothing, &OptionsSkinStylesFrame},
      {66, "Status bar", -1, "ActionStatusBar", "OptionsStatusBarFrame", 119, pnNothing, &OptionsStatusBarFrame},
      {67, "SQL Formatter", -1, "ActionSQLFormatter", "OptionsSQLFormatterFrame", 65, pnNothing, &OptionsSQLFormatterFrame},
      {68, "Capitalization", 67, "ActionSQLFormatterCapitalization", "OptionsSQLFormatterCapitalizationFrame", 122, pnNothing, &OptionsSQLFormatterCapitalizationFrame},
      {69, "Formatting", 67, "ActionSQLFormatterFormatting", "OptionsSQLFormatterFormattingFrame", 77, pnNothing, &OptionsSQLFormatterFormattingFrame},
      {70, "Indentation", 67, "ActionSQLFormatterIndentation", "OptionsSQLFormatterIndentationFrame", 28, pnNothing, &OptionsSQLFormatterIndentationFrame},
      {71, "SVG Preview", -1, "ActionSVGPreview", "OptionsSVGPreviewFrame", 252, pnNothing, &OptionsSVGPreviewFrame},
      {72, "Tidy", -1, "ActionTidy", "OptionsTidyFrame", 238, pnTidy, &OptionsTidyFrame},
      {73, "Cleanup", 72, "ActionTidyCleanup", "OptionsTidyCleanupFrame", 65, pnTidy, &OptionsTidyCleanupFrame},
      {74, "Diagnostics", 72, "ActionTidyDiagnostics", "OptionsTidyDiagnosticsFrame", 241, pnTidy, &OptionsTidyDiagnosticsFrame},
      {75, "Display", 72, "ActionTidyDisplay", "OptionsTidyDisplayFrame", 242, pnTidy, &OptionsTidyDisplayFrame},
      {76, "Entities", 72, "ActionTidyEntities", "OptionsTidyEntitiesFrame", 243, pnTidy, &OptionsTidyEntitiesFrame},
      {77, "Pretty print", 72, "ActionTidyPrettyPrint", "OptionsTidyPrettyPrintFrame", 246, pnTidy, &OptionsTidyPrettyPrintFrame},
      {78, "Repair", 72, "ActionTidyRepair", "OptionsTidyRepairFrame", 245, pnTidy, &OptionsTidyRepairFrame},
      {79, "Transformation", 72, "ActionTidyTransformation", "OptionsTidyTransformationFrame", 244, pnTidy, &OptionsTidyTransformationFrame},
      {80, "Title bar", -1, "ActionTitleBar", "OptionsTitleBarFrame", 150, pnNothing, &OptionsTitleBarFrame},
      {81, "Toolbar", -1, "ActionToolbar", "OptionsToolbarFrame", 118, pnNothing, OptionsToolbarFrame},
      {82, "Options", 81, "ActionToolbarOptions", "OptionsToolbarOptionsFrame", 77, pnNothing, OptionsToolbarOptionsFrame},
      {83, "XML formatter", -1, "ActionXMLFormatter", "OptionsXMLFormatterFrame", 65, pnNothing, &OptionsXMLFormatterFrame},
  };
  // clang-format on
  return GTable;
}

// A linear scan over the whole table that compares each entry's Index with AIndex, so the order of
// the vector does not affect the result and the first entry with a matching index is the one
// returned. The pointer refers into the static table, so it never needs freeing and is never
// invalidated. Lookups cost one comparison per entry, about eighty at most.
const TOptionPageEntry* FindOptionPage(int32_t AIndex)
{
  // Iterating by const reference makes the address returned below that of the table's own element
  // rather than of a loop-local copy, which would be gone once the function returns.
  for (const TOptionPageEntry& LEntry : OptionPageTable())
    if (LEntry.Index == AIndex)
      return &LEntry;
  // Reached for any index that no entry uses, for example -1, the parent marker of top-level
  // pages, or 62.
  return nullptr;
}

// Turns a page index into its frame: the owner is passed unchanged to the entry's getter, and
// whether that getter makes a new frame or hands back an existing one is decided there, not here.
TMyOptionsBaseFrame* CreateOptionPage(int32_t AIndex, QWidget* AOwner)
{
  const TOptionPageEntry* LEntry = FindOptionPage(AIndex);
  // Both checks come before anything is created: an unknown index, or an entry whose getter is
  // null, yields nullptr and leaves no side effects, so callers have to handle a null result. For
  // example, CreateOptionPage(62, AOwner) returns nullptr because FindOptionPage finds no entry.
  if (!LEntry || !LEntry->Getter)
    return nullptr;
  // The getter receives the caller's owner widget; for index 31 this is
  // OptionsEditorSpellCheckFrame, and for 72 OptionsTidyFrame.
  TMyOptionsBaseFrame* LPage = LEntry->Getter(AOwner);
  // Initialize runs on every successful call, before the caller gets the page, so asking twice for
  // the same index runs Initialize twice on whatever the getter returns each time.
  LPage->Initialize();
  return LPage;
}
