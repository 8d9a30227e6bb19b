#pragma once

#include "Color.h"
#include "Timer.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>

// The colours of the colour set, in alphabetical order of their names (the
// order theme files write them in).
enum class TVellocColorId : uint8_t
{
  ActiveLineBackground,
  ActiveLineBackgroundUnfocused,
  ActiveLineForeground,
  ActiveLineForegroundUnfocused,
  BookmarkLineBackground,
  CaretMultiEditBackground,
  CaretMultiEditForeground,
  CaretNonBlinkingBackground,
  CaretNonBlinkingForeground,
  CodeFoldingActiveLineBackground,
  CodeFoldingActiveLineBackgroundUnfocused,
  CodeFoldingBackground,
  CodeFoldingCollapsedLine,
  CodeFoldingFoldingLine,
  CodeFoldingFoldingLineHighlight,
  CodeFoldingHintBackground,
  CodeFoldingHintBorder,
  CodeFoldingHintIndicatorBackground,
  CodeFoldingHintIndicatorBorder,
  CodeFoldingHintIndicatorMark,
  CodeFoldingHintText,
  CodeFoldingIndent,
  CodeFoldingIndentHighlight,
  CompletionProposalBackground,
  CompletionProposalBorder,
  CompletionProposalForeground,
  CompletionProposalSelectedBackground,
  CompletionProposalSelectedText,
  EditorAssemblerCommentBackground,
  EditorAssemblerCommentForeground,
  EditorAssemblerReservedWordBackground,
  EditorAssemblerReservedWordForeground,
  EditorAttributeBackground,
  EditorAttributeForeground,
  EditorBackground,
  EditorCharacterBackground,
  EditorCharacterForeground,
  EditorCommentBackground,
  EditorCommentForeground,
  EditorDirectiveBackground,
  EditorDirectiveForeground,
  EditorForeground,
  EditorHexNumberBackground,
  EditorHexNumberForeground,
  EditorHighlightedBlockBackground,
  EditorHighlightedBlockForeground,
  EditorHighlightedBlockSymbolBackground,
  EditorHighlightedBlockSymbolForeground,
  EditorLogicalOperatorBackground,
  EditorLogicalOperatorForeground,
  EditorMethodBackground,
  EditorMethodForeground,
  EditorMethodItalicBackground,
  EditorMethodItalicForeground,
  EditorMethodNameBackground,
  EditorMethodNameForeground,
  EditorNumberBackground,
  EditorNumberForeground,
  EditorReservedWordBackground,
  EditorReservedWordForeground,
  EditorStringBackground,
  EditorStringForeground,
  EditorSymbolBackground,
  EditorSymbolForeground,
  EditorValueBackground,
  EditorValueForeground,
  EditorWebLinkBackground,
  EditorWebLinkForeground,
  LeftMarginActiveLineBackground,
  LeftMarginActiveLineBackgroundUnfocused,
  LeftMarginActiveLineNumber,
  LeftMarginBackground,
  LeftMarginBookmarkPanelBackground,
  LeftMarginBorder,
  LeftMarginLineNumberLine,
  LeftMarginLineNumbers,
  LeftMarginLineStateModified,
  LeftMarginLineStateNormal,
  MatchingPairMatched,
  MatchingPairUnderline,
  MatchingPairUnmatched,
  MinimapBackground,
  MinimapBookmark,
  MinimapVisibleRows,
  RightMargin,
  RightMovingEdge,
  RulerBackground,
  RulerBorder,
  RulerLines,
  RulerMovingEdge,
  RulerNumbers,
  RulerSelection,
  SearchHighlighterBackground,
  SearchHighlighterBorder,
  SearchHighlighterForeground,
  SearchInSelectionBackground,
  SearchMapActiveLine,
  SearchMapBackground,
  SearchMapForeground,
  SelectionBackground,
  SelectionBackgroundUnfocused,
  SelectionForeground,
  SelectionForegroundUnfocused,
  SyncEditBackground,
  SyncEditEditBorder,
  SyncEditWordBorder,
  WordWrapIndicatorArrow,
  WordWrapIndicatorLines
};

// The colours with which the control paints everything that is not
// highlighted text, plus the element colours a colour theme sets for the
// editor as a whole. Theme files and the theme inspector address each colour
// by its name.
class TVellocColors : public QObject
{
  Q_OBJECT

public:
  static constexpr int Count = 108;

  explicit TVellocColors(QObject* AOwner = nullptr);
  ~TVellocColors() override;

  // Every default; no change notification.
  void SetDefaults();
  // Copies all colours (not InDesign or OnChange), then notifies.
  void Assign(const TVellocColors& ASource);

  // Writing clDefault stores the colour's default, except that EditorBackground
  // and EditorForeground keep clDefault itself, LeftMarginActiveLineNumber and
  // LeftMarginBookmarkPanelBackground store clNone and LeftMarginLineNumbers
  // the system window-text colour. Other values are stored as given.
  TColor Get(TVellocColorId AId) const { return FColors[size_t(AId)]; }
  void Write(TVellocColorId AId, TColor AValue);

  static QString Name(TVellocColorId AId);
  static TColor Default(TVellocColorId AId);
  static std::optional<TVellocColorId> IdOf(const QString& AName);
  // All names, in the order of TVellocColorId.
  static QStringList Names();
  // By name, as the colour-theme files and the inspector use them; false for
  // a name that is no colour of the set.
  bool ColorByName(const QString& AName, TColor& AColor) const;
  bool SetColorByName(const QString& AName, TColor AColor);

  // Set by the control when it is created inside a form designer; change
  // notifications reach OnChange only then.
  bool InDesign() const { return FInDesign; }
  void SetInDesign(bool AValue) { FInDesign = AValue; }

  TColor ActiveLineBackground() const { return FColors[size_t(TVellocColorId::ActiveLineBackground)]; }
  void SetActiveLineBackground(TColor AValue) { Write(TVellocColorId::ActiveLineBackground, AValue); }
  TColor ActiveLineBackgroundUnfocused() const { return FColors[size_t(TVellocColorId::ActiveLineBackgroundUnfocused)]; }
  void SetActiveLineBackgroundUnfocused(TColor AValue) { Write(TVellocColorId::ActiveLineBackgroundUnfocused, AValue); }
  TColor ActiveLineForeground() const { return FColors[size_t(TVellocColorId::ActiveLineForeground)]; }
  void SetActiveLineForeground(TColor AValue) { Write(TVellocColorId::ActiveLineForeground, AValue); }
  TColor ActiveLineForegroundUnfocused() const { return FColors[size_t(TVellocColorId::ActiveLineForegroundUnfocused)]; }
  void SetActiveLineForegroundUnfocused(TColor AValue) { Write(TVellocColorId::ActiveLineForegroundUnfocused, AValue); }
  TColor BookmarkLineBackground() const { return FColors[size_t(TVellocColorId::BookmarkLineBackground)]; }
  void SetBookmarkLineBackground(TColor AValue) { Write(TVellocColorId::BookmarkLineBackground, AValue); }
  TColor CaretMultiEditBackground() const { return FColors[size_t(TVellocColorId::CaretMultiEditBackground)]; }
  void SetCaretMultiEditBackground(TColor AValue) { Write(TVellocColorId::CaretMultiEditBackground, AValue); }
  TColor CaretMultiEditForeground() const { return FColors[size_t(TVellocColorId::CaretMultiEditForeground)]; }
  void SetCaretMultiEditForeground(TColor AValue) { Write(TVellocColorId::CaretMultiEditForeground, AValue); }
  TColor CaretNonBlinkingBackground() const { return FColors[size_t(TVellocColorId::CaretNonBlinkingBackground)]; }
  void SetCaretNonBlinkingBackground(TColor AValue) { Write(TVellocColorId::CaretNonBlinkingBackground, AValue); }
  TColor CaretNonBlinkingForeground() const { return FColors[size_t(TVellocColorId::CaretNonBlinkingForeground)]; }
  void SetCaretNonBlinkingForeground(TColor AValue) { Write(TVellocColorId::CaretNonBlinkingForeground, AValue); }
  TColor CodeFoldingActiveLineBackground() const { return FColors[size_t(TVellocColorId::CodeFoldingActiveLineBackground)]; }
  void SetCodeFoldingActiveLineBackground(TColor AValue) { Write(TVellocColorId::CodeFoldingActiveLineBackground, AValue); }
  TColor CodeFoldingActiveLineBackgroundUnfocused() const { return FColors[size_t(TVellocColorId::CodeFoldingActiveLineBackgroundUnfocused)]; }
  void SetCodeFoldingActiveLineBackgroundUnfocused(TColor AValue) { Write(TVellocColorId::CodeFoldingActiveLineBackgroundUnfocused, AValue); }
  TColor CodeFoldingBackground() const { return FColors[size_t(TVellocColorId::CodeFoldingBackground)]; }
  void SetCodeFoldingBackground(TColor AValue) { Write(TVellocColorId::CodeFoldingBackground, AValue); }
  TColor CodeFoldingCollapsedLine() const { return FColors[size_t(TVellocColorId::CodeFoldingCollapsedLine)]; }
  void SetCodeFoldingCollapsedLine(TColor AValue) { Write(TVellocColorId::CodeFoldingCollapsedLine, AValue); }
  TColor CodeFoldingFoldingLine() const { return FColors[size_t(TVellocColorId::CodeFoldingFoldingLine)]; }
  void SetCodeFoldingFoldingLine(TColor AValue) { Write(TVellocColorId::CodeFoldingFoldingLine, AValue); }
  TColor CodeFoldingFoldingLineHighlight() const { return FColors[size_t(TVellocColorId::CodeFoldingFoldingLineHighlight)]; }
  void SetCodeFoldingFoldingLineHighlight(TColor AValue) { Write(TVellocColorId::CodeFoldingFoldingLineHighlight, AValue); }
  TColor CodeFoldingHintBackground() const { return FColors[size_t(TVellocColorId::CodeFoldingHintBackground)]; }
  void SetCodeFoldingHintBackground(TColor AValue) { Write(TVellocColorId::CodeFoldingHintBackground, AValue); }
  TColor CodeFoldingHintBorder() const { return FColors[size_t(TVellocColorId::CodeFoldingHintBorder)]; }
  void SetCodeFoldingHintBorder(TColor AValue) { Write(TVellocColorId::CodeFoldingHintBorder, AValue); }
  TColor CodeFoldingHintIndicatorBackground() const { return FColors[size_t(TVellocColorId::CodeFoldingHintIndicatorBackground)]; }
  void SetCodeFoldingHintIndicatorBackground(TColor AValue) { Write(TVellocColorId::CodeFoldingHintIndicatorBackground, AValue); }
  TColor CodeFoldingHintIndicatorBorder() const { return FColors[size_t(TVellocColorId::CodeFoldingHintIndicatorBorder)]; }
  void SetCodeFoldingHintIndicatorBorder(TColor AValue) { Write(TVellocColorId::CodeFoldingHintIndicatorBorder, AValue); }
  TColor CodeFoldingHintIndicatorMark() const { return FColors[size_t(TVellocColorId::CodeFoldingHintIndicatorMark)]; }
  void SetCodeFoldingHintIndicatorMark(TColor AValue) { Write(TVellocColorId::CodeFoldingHintIndicatorMark, AValue); }
  TColor CodeFoldingHintText() const { return FColors[size_t(TVellocColorId::CodeFoldingHintText)]; }
  void SetCodeFoldingHintText(TColor AValue) { Write(TVellocColorId::CodeFoldingHintText, AValue); }
  TColor CodeFoldingIndent() const { return FColors[size_t(TVellocColorId::CodeFoldingIndent)]; }
  void SetCodeFoldingIndent(TColor AValue) { Write(TVellocColorId::CodeFoldingIndent, AValue); }
  TColor CodeFoldingIndentHighlight() const { return FColors[size_t(TVellocColorId::CodeFoldingIndentHighlight)]; }
  void SetCodeFoldingIndentHighlight(TColor AValue) { Write(TVellocColorId::CodeFoldingIndentHighlight, AValue); }
  TColor CompletionProposalBackground() const { return FColors[size_t(TVellocColorId::CompletionProposalBackground)]; }
  void SetCompletionProposalBackground(TColor AValue) { Write(TVellocColorId::CompletionProposalBackground, AValue); }
  TColor CompletionProposalBorder() const { return FColors[size_t(TVellocColorId::CompletionProposalBorder)]; }
  void SetCompletionProposalBorder(TColor AValue) { Write(TVellocColorId::CompletionProposalBorder, AValue); }
  TColor CompletionProposalForeground() const { return FColors[size_t(TVellocColorId::CompletionProposalForeground)]; }
  void SetCompletionProposalForeground(TColor AValue) { Write(TVellocColorId::CompletionProposalForeground, AValue); }
  TColor CompletionProposalSelectedBackground() const { return FColors[size_t(TVellocColorId::CompletionProposalSelectedBackground)]; }
  void SetCompletionProposalSelectedBackground(TColor AValue) { Write(TVellocColorId::CompletionProposalSelectedBackground, AValue); }
  TColor CompletionProposalSelectedText() const { return FColors[size_t(TVellocColorId::CompletionProposalSelectedText)]; }
  void SetCompletionProposalSelectedText(TColor AValue) { Write(TVellocColorId::CompletionProposalSelectedText, AValue); }
  TColor EditorAssemblerCommentBackground() const { return FColors[size_t(TVellocColorId::EditorAssemblerCommentBackground)]; }
  void SetEditorAssemblerCommentBackground(TColor AValue) { Write(TVellocColorId::EditorAssemblerCommentBackground, AValue); }
  TColor EditorAssemblerCommentForeground() const { return FColors[size_t(TVellocColorId::EditorAssemblerCommentForeground)]; }
  void SetEditorAssemblerCommentForeground(TColor AValue) { Write(TVellocColorId::EditorAssemblerCommentForeground, AValue); }
  TColor EditorAssemblerReservedWordBackground() const { return FColors[size_t(TVellocColorId::EditorAssemblerReservedWordBackground)]; }
  void SetEditorAssemblerReservedWordBackground(TColor AValue) { Write(TVellocColorId::EditorAssemblerReservedWordBackground, AValue); }
  TColor EditorAssemblerReservedWordForeground() const { return FColors[size_t(TVellocColorId::EditorAssemblerReservedWordForeground)]; }
  void SetEditorAssemblerReservedWordForeground(TColor AValue) { Write(TVellocColorId::EditorAssemblerReservedWordForeground, AValue); }
  TColor EditorAttributeBackground() const { return FColors[size_t(TVellocColorId::EditorAttributeBackground)]; }
  void SetEditorAttributeBackground(TColor AValue) { Write(TVellocColorId::EditorAttributeBackground, AValue); }
  TColor EditorAttributeForeground() const { return FColors[size_t(TVellocColorId::EditorAttributeForeground)]; }
  void SetEditorAttributeForeground(TColor AValue) { Write(TVellocColorId::EditorAttributeForeground, AValue); }
  TColor EditorBackground() const { return FColors[size_t(TVellocColorId::EditorBackground)]; }
  void SetEditorBackground(TColor AValue) { Write(TVellocColorId::EditorBackground, AValue); }
  TColor EditorCharacterBackground() const { return FColors[size_t(TVellocColorId::EditorCharacterBackground)]; }
  void SetEditorCharacterBackground(TColor AValue) { Write(TVellocColorId::EditorCharacterBackground, AValue); }
  TColor EditorCharacterForeground() const { return FColors[size_t(TVellocColorId::EditorCharacterForeground)]; }
  void SetEditorCharacterForeground(TColor AValue) { Write(TVellocColorId::EditorCharacterForeground, AValue); }
  TColor EditorCommentBackground() const { return FColors[size_t(TVellocColorId::EditorCommentBackground)]; }
  void SetEditorCommentBackground(TColor AValue) { Write(TVellocColorId::EditorCommentBackground, AValue); }
  TColor EditorCommentForeground() const { return FColors[size_t(TVellocColorId::EditorCommentForeground)]; }
  void SetEditorCommentForeground(TColor AValue) { Write(TVellocColorId::EditorCommentForeground, AValue); }
  TColor EditorDirectiveBackground() const { return FColors[size_t(TVellocColorId::EditorDirectiveBackground)]; }
  void SetEditorDirectiveBackground(TColor AValue) { Write(TVellocColorId::EditorDirectiveBackground, AValue); }
  TColor EditorDirectiveForeground() const { return FColors[size_t(TVellocColorId::EditorDirectiveForeground)]; }
  void SetEditorDirectiveForeground(TColor AValue) { Write(TVellocColorId::EditorDirectiveForeground, AValue); }
  TColor EditorForeground() const { return FColors[size_t(TVellocColorId::EditorForeground)]; }
  void SetEditorForeground(TColor AValue) { Write(TVellocColorId::EditorForeground, AValue); }
  TColor EditorHexNumberBackground() const { return FColors[size_t(TVellocColorId::EditorHexNumberBackground)]; }
  void SetEditorHexNumberBackground(TColor AValue) { Write(TVellocColorId::EditorHexNumberBackground, AValue); }
  TColor EditorHexNumberForeground() const { return FColors[size_t(TVellocColorId::EditorHexNumberForeground)]; }
  void SetEditorHexNumberForeground(TColor AValue) { Write(TVellocColorId::EditorHexNumberForeground, AValue); }
  TColor EditorHighlightedBlockBackground() const { return FColors[size_t(TVellocColorId::EditorHighlightedBlockBackground)]; }
  void SetEditorHighlightedBlockBackground(TColor AValue) { Write(TVellocColorId::EditorHighlightedBlockBackground, AValue); }
  TColor EditorHighlightedBlockForeground() const { return FColors[size_t(TVellocColorId::EditorHighlightedBlockForeground)]; }
  void SetEditorHighlightedBlockForeground(TColor AValue) { Write(TVellocColorId::EditorHighlightedBlockForeground, AValue); }
  TColor EditorHighlightedBlockSymbolBackground() const { return FColors[size_t(TVellocColorId::EditorHighlightedBlockSymbolBackground)]; }
  void SetEditorHighlightedBlockSymbolBackground(TColor AValue) { Write(TVellocColorId::EditorHighlightedBlockSymbolBackground, AValue); }
  TColor EditorHighlightedBlockSymbolForeground() const { return FColors[size_t(TVellocColorId::EditorHighlightedBlockSymbolForeground)]; }
  void SetEditorHighlightedBlockSymbolForeground(TColor AValue) { Write(TVellocColorId::EditorHighlightedBlockSymbolForeground, AValue); }
  TColor EditorLogicalOperatorBackground() const { return FColors[size_t(TVellocColorId::EditorLogicalOperatorBackground)]; }
  void SetEditorLogicalOperatorBackground(TColor AValue) { Write(TVellocColorId::EditorLogicalOperatorBackground, AValue); }
  TColor EditorLogicalOperatorForeground() const { return FColors[size_t(TVellocColorId::EditorLogicalOperatorForeground)]; }
  void SetEditorLogicalOperatorForeground(TColor AValue) { Write(TVellocColorId::EditorLogicalOperatorForeground, AValue); }
  TColor EditorMethodBackground() const { return FColors[size_t(TVellocColorId::EditorMethodBackground)]; }
  void SetEditorMethodBackground(TColor AValue) { Write(TVellocColorId::EditorMethodBackground, AValue); }
  TColor EditorMethodForeground() const { return FColors[size_t(TVellocColorId::EditorMethodForeground)]; }
  void SetEditorMethodForeground(TColor AValue) { Write(TVellocColorId::EditorMethodForeground, AValue); }
  TColor EditorMethodItalicBackground() const { return FColors[size_t(TVellocColorId::EditorMethodItalicBackground)]; }
  void SetEditorMethodItalicBackground(TColor AValue) { Write(TVellocColorId::EditorMethodItalicBackground, AValue); }
  TColor EditorMethodItalicForeground() const { return FColors[size_t(TVellocColorId::EditorMethodItalicForeground)]; }
  void SetEditorMethodItalicForeground(TColor AValue) { Write(TVellocColorId::EditorMethodItalicForeground, AValue); }
  TColor EditorMethodNameBackground() const { return FColors[size_t(TVellocColorId::EditorMethodNameBackground)]; }
  void SetEditorMethodNameBackground(TColor AValue) { Write(TVellocColorId::EditorMethodNameBackground, AValue); }
  TColor EditorMethodNameForeground() const { return FColors[size_t(TVellocColorId::EditorMethodNameForeground)]; }
  void SetEditorMethodNameForeground(TColor AValue) { Write(TVellocColorId::EditorMethodNameForeground, AValue); }
  TColor EditorNumberBackground() const { return FColors[size_t(TVellocColorId::EditorNumberBackground)]; }
  void SetEditorNumberBackground(TColor AValue) { Write(TVellocColorId::EditorNumberBackground, AValue); }
  TColor EditorNumberForeground() const { return FColors[size_t(TVellocColorId::EditorNumberForeground)]; }
  void SetEditorNumberForeground(TColor AValue) { Write(TVellocColorId::EditorNumberForeground, AValue); }
  TColor EditorReservedWordBackground() const { return FColors[size_t(TVellocColorId::EditorReservedWordBackground)]; }
  void SetEditorReservedWordBackground(TColor AValue) { Write(TVellocColorId::EditorReservedWordBackground, AValue); }
  TColor EditorReservedWordForeground() const { return FColors[size_t(TVellocColorId::EditorReservedWordForeground)]; }
  void SetEditorReservedWordForeground(TColor AValue) { Write(TVellocColorId::EditorReservedWordForeground, AValue); }
  TColor EditorStringBackground() const { return FColors[size_t(TVellocColorId::EditorStringBackground)]; }
  void SetEditorStringBackground(TColor AValue) { Write(TVellocColorId::EditorStringBackground, AValue); }
  TColor EditorStringForeground() const { return FColors[size_t(TVellocColorId::EditorStringForeground)]; }
  void SetEditorStringForeground(TColor AValue) { Write(TVellocColorId::EditorStringForeground, AValue); }
  TColor EditorSymbolBackground() const { return FColors[size_t(TVellocColorId::EditorSymbolBackground)]; }
  void SetEditorSymbolBackground(TColor AValue) { Write(TVellocColorId::EditorSymbolBackground, AValue); }
  TColor EditorSymbolForeground() const { return FColors[size_t(TVellocColorId::EditorSymbolForeground)]; }
  void SetEditorSymbolForeground(TColor AValue) { Write(TVellocColorId::EditorSymbolForeground, AValue); }
  TColor EditorValueBackground() const { return FColors[size_t(TVellocColorId::EditorValueBackground)]; }
  void SetEditorValueBackground(TColor AValue) { Write(TVellocColorId::EditorValueBackground, AValue); }
  TColor EditorValueForeground() const { return FColors[size_t(TVellocColorId::EditorValueForeground)]; }
  void SetEditorValueForeground(TColor AValue) { Write(TVellocColorId::EditorValueForeground, AValue); }
  TColor EditorWebLinkBackground() const { return FColors[size_t(TVellocColorId::EditorWebLinkBackground)]; }
  void SetEditorWebLinkBackground(TColor AValue) { Write(TVellocColorId::EditorWebLinkBackground, AValue); }
  TColor EditorWebLinkForeground() const { return FColors[size_t(TVellocColorId::EditorWebLinkForeground)]; }
  void SetEditorWebLinkForeground(TColor AValue) { Write(TVellocColorId::EditorWebLinkForeground, AValue); }
  TColor LeftMarginActiveLineBackground() const { return FColors[size_t(TVellocColorId::LeftMarginActiveLineBackground)]; }
  void SetLeftMarginActiveLineBackground(TColor AValue) { Write(TVellocColorId::LeftMarginActiveLineBackground, AValue); }
  TColor LeftMarginActiveLineBackgroundUnfocused() const { return FColors[size_t(TVellocColorId::LeftMarginActiveLineBackgroundUnfocused)]; }
  void SetLeftMarginActiveLineBackgroundUnfocused(TColor AValue) { Write(TVellocColorId::LeftMarginActiveLineBackgroundUnfocused, AValue); }
  TColor LeftMarginActiveLineNumber() const { return FColors[size_t(TVellocColorId::LeftMarginActiveLineNumber)]; }
  void SetLeftMarginActiveLineNumber(TColor AValue) { Write(TVellocColorId::LeftMarginActiveLineNumber, AValue); }
  TColor LeftMarginBackground() const { return FColors[size_t(TVellocColorId::LeftMarginBackground)]; }
  void SetLeftMarginBackground(TColor AValue) { Write(TVellocColorId::LeftMarginBackground, AValue); }
  TColor LeftMarginBookmarkPanelBackground() const { return FColors[size_t(TVellocColorId::LeftMarginBookmarkPanelBackground)]; }
  void SetLeftMarginBookmarkPanelBackground(TColor AValue) { Write(TVellocColorId::LeftMarginBookmarkPanelBackground, AValue); }
  TColor LeftMarginBorder() const { return FColors[size_t(TVellocColorId::LeftMarginBorder)]; }
  void SetLeftMarginBorder(TColor AValue) { Write(TVellocColorId::LeftMarginBorder, AValue); }
  TColor LeftMarginLineNumberLine() const { return FColors[size_t(TVellocColorId::LeftMarginLineNumberLine)]; }
  void SetLeftMarginLineNumberLine(TColor AValue) { Write(TVellocColorId::LeftMarginLineNumberLine, AValue); }
  TColor LeftMarginLineNumbers() const { return FColors[size_t(TVellocColorId::LeftMarginLineNumbers)]; }
  void SetLeftMarginLineNumbers(TColor AValue) { Write(TVellocColorId::LeftMarginLineNumbers, AValue); }
  TColor LeftMarginLineStateModified() const { return FColors[size_t(TVellocColorId::LeftMarginLineStateModified)]; }
  void SetLeftMarginLineStateModified(TColor AValue) { Write(TVellocColorId::LeftMarginLineStateModified, AValue); }
  TColor LeftMarginLineStateNormal() const { return FColors[size_t(TVellocColorId::LeftMarginLineStateNormal)]; }
  void SetLeftMarginLineStateNormal(TColor AValue) { Write(TVellocColorId::LeftMarginLineStateNormal, AValue); }
  TColor MatchingPairMatched() const { return FColors[size_t(TVellocColorId::MatchingPairMatched)]; }
  void SetMatchingPairMatched(TColor AValue) { Write(TVellocColorId::MatchingPairMatched, AValue); }
  TColor MatchingPairUnderline() const { return FColors[size_t(TVellocColorId::MatchingPairUnderline)]; }
  void SetMatchingPairUnderline(TColor AValue) { Write(TVellocColorId::MatchingPairUnderline, AValue); }
  TColor MatchingPairUnmatched() const { return FColors[size_t(TVellocColorId::MatchingPairUnmatched)]; }
  void SetMatchingPairUnmatched(TColor AValue) { Write(TVellocColorId::MatchingPairUnmatched, AValue); }
  TColor MinimapBackground() const { return FColors[size_t(TVellocColorId::MinimapBackground)]; }
  void SetMinimapBackground(TColor AValue) { Write(TVellocColorId::MinimapBackground, AValue); }
  TColor MinimapBookmark() const { return FColors[size_t(TVellocColorId::MinimapBookmark)]; }
  void SetMinimapBookmark(TColor AValue) { Write(TVellocColorId::MinimapBookmark, AValue); }
  TColor MinimapVisibleRows() const { return FColors[size_t(TVellocColorId::MinimapVisibleRows)]; }
  void SetMinimapVisibleRows(TColor AValue) { Write(TVellocColorId::MinimapVisibleRows, AValue); }
  TColor RightMargin() const { return FColors[size_t(TVellocColorId::RightMargin)]; }
  void SetRightMargin(TColor AValue) { Write(TVellocColorId::RightMargin, AValue); }
  TColor RightMovingEdge() const { return FColors[size_t(TVellocColorId::RightMovingEdge)]; }
  void SetRightMovingEdge(TColor AValue) { Write(TVellocColorId::RightMovingEdge, AValue); }
  TColor RulerBackground() const { return FColors[size_t(TVellocColorId::RulerBackground)]; }
  void SetRulerBackground(TColor AValue) { Write(TVellocColorId::RulerBackground, AValue); }
  TColor RulerBorder() const { return FColors[size_t(TVellocColorId::RulerBorder)]; }
  void SetRulerBorder(TColor AValue) { Write(TVellocColorId::RulerBorder, AValue); }
  TColor RulerLines() const { return FColors[size_t(TVellocColorId::RulerLines)]; }
  void SetRulerLines(TColor AValue) { Write(TVellocColorId::RulerLines, AValue); }
  TColor RulerMovingEdge() const { return FColors[size_t(TVellocColorId::RulerMovingEdge)]; }
  void SetRulerMovingEdge(TColor AValue) { Write(TVellocColorId::RulerMovingEdge, AValue); }
  TColor RulerNumbers() const { return FColors[size_t(TVellocColorId::RulerNumbers)]; }
  void SetRulerNumbers(TColor AValue) { Write(TVellocColorId::RulerNumbers, AValue); }
  TColor RulerSelection() const { return FColors[size_t(TVellocColorId::RulerSelection)]; }
  void SetRulerSelection(TColor AValue) { Write(TVellocColorId::RulerSelection, AValue); }
  TColor SearchHighlighterBackground() const { return FColors[size_t(TVellocColorId::SearchHighlighterBackground)]; }
  void SetSearchHighlighterBackground(TColor AValue) { Write(TVellocColorId::SearchHighlighterBackground, AValue); }
  TColor SearchHighlighterBorder() const { return FColors[size_t(TVellocColorId::SearchHighlighterBorder)]; }
  void SetSearchHighlighterBorder(TColor AValue) { Write(TVellocColorId::SearchHighlighterBorder, AValue); }
  TColor SearchHighlighterForeground() const { return FColors[size_t(TVellocColorId::SearchHighlighterForeground)]; }
  void SetSearchHighlighterForeground(TColor AValue) { Write(TVellocColorId::SearchHighlighterForeground, AValue); }
  TColor SearchInSelectionBackground() const { return FColors[size_t(TVellocColorId::SearchInSelectionBackground)]; }
  void SetSearchInSelectionBackground(TColor AValue) { Write(TVellocColorId::SearchInSelectionBackground, AValue); }
  TColor SearchMapActiveLine() const { return FColors[size_t(TVellocColorId::SearchMapActiveLine)]; }
  void SetSearchMapActiveLine(TColor AValue) { Write(TVellocColorId::SearchMapActiveLine, AValue); }
  TColor SearchMapBackground() const { return FColors[size_t(TVellocColorId::SearchMapBackground)]; }
  void SetSearchMapBackground(TColor AValue) { Write(TVellocColorId::SearchMapBackground, AValue); }
  TColor SearchMapForeground() const { return FColors[size_t(TVellocColorId::SearchMapForeground)]; }
  void SetSearchMapForeground(TColor AValue) { Write(TVellocColorId::SearchMapForeground, AValue); }
  TColor SelectionBackground() const { return FColors[size_t(TVellocColorId::SelectionBackground)]; }
  void SetSelectionBackground(TColor AValue) { Write(TVellocColorId::SelectionBackground, AValue); }
  TColor SelectionBackgroundUnfocused() const { return FColors[size_t(TVellocColorId::SelectionBackgroundUnfocused)]; }
  void SetSelectionBackgroundUnfocused(TColor AValue) { Write(TVellocColorId::SelectionBackgroundUnfocused, AValue); }
  TColor SelectionForeground() const { return FColors[size_t(TVellocColorId::SelectionForeground)]; }
  void SetSelectionForeground(TColor AValue) { Write(TVellocColorId::SelectionForeground, AValue); }
  TColor SelectionForegroundUnfocused() const { return FColors[size_t(TVellocColorId::SelectionForegroundUnfocused)]; }
  void SetSelectionForegroundUnfocused(TColor AValue) { Write(TVellocColorId::SelectionForegroundUnfocused, AValue); }
  TColor SyncEditBackground() const { return FColors[size_t(TVellocColorId::SyncEditBackground)]; }
  void SetSyncEditBackground(TColor AValue) { Write(TVellocColorId::SyncEditBackground, AValue); }
  TColor SyncEditEditBorder() const { return FColors[size_t(TVellocColorId::SyncEditEditBorder)]; }
  void SetSyncEditEditBorder(TColor AValue) { Write(TVellocColorId::SyncEditEditBorder, AValue); }
  TColor SyncEditWordBorder() const { return FColors[size_t(TVellocColorId::SyncEditWordBorder)]; }
  void SetSyncEditWordBorder(TColor AValue) { Write(TVellocColorId::SyncEditWordBorder, AValue); }
  TColor WordWrapIndicatorArrow() const { return FColors[size_t(TVellocColorId::WordWrapIndicatorArrow)]; }
  void SetWordWrapIndicatorArrow(TColor AValue) { Write(TVellocColorId::WordWrapIndicatorArrow, AValue); }
  TColor WordWrapIndicatorLines() const { return FColors[size_t(TVellocColorId::WordWrapIndicatorLines)]; }
  void SetWordWrapIndicatorLines(TColor AValue) { Write(TVellocColorId::WordWrapIndicatorLines, AValue); }

  TNotifyEvent OnChange;

private:
  void DoChange();

  std::array<TColor, Count> FColors{};
  bool FInDesign = false;
};
