/*
 * Keeps the editor control's 108 colours for everything except highlighted text in one fixed array
 * indexed by TVellocColorId. Each colour has a named getter and setter that forward to Get and
 * Write. The numeric value of an id is its array slot, so the enumerator list, Count and FColors
 * must always have the same length. Name and IdOf convert between ids and the strings that theme
 * files and the inspector use, and ColorByName and SetColorByName reach colours through those
 * strings. SetDefaults fills every slot silently, Assign copies another set's slots and then
 * notifies, and OnChange is the hook those notifications reach.
 */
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
  // Enumerators take the default values 0, 1, 2 and so on, so ActiveLineBackground is slot 0 of
  // FColors and WordWrapIndicatorLines, the last one, is slot 107, one below Count. The uint8_t
  // base leaves room for up to 256 ids. Inserting a new id in its alphabetical place shifts the
  // numeric value of every id after it; Get follows that automatically because it only casts the
  // id.
  ActiveLineBackground,
  ActiveLineBackgroundUnfocused,
  ActiveLineForeground,
  ActiveLineForegroundUnfocused,
  BookmarkLineBackground,
  CaretMultiEditBackground,
  CaretMultiEditForeground,
  CaretNonBlinkingBackground,
  CaretNonBlinkingForeground,
  // The fourteen CodeFolding ids run from here through CodeFoldingIndentHighlight, filling slots 9
  // to 22.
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
  // The five CompletionProposal ids fill slots 23 to 27.
  CompletionProposalBackground,
  CompletionProposalBorder,
  CompletionProposalForeground,
  CompletionProposalSelectedBackground,
  CompletionProposalSelectedText,
  // The forty Editor ids run from here through EditorWebLinkForeground, filling slots 28 to 67.
  // Most come as a Background and Foreground pair for one kind of text.
  EditorAssemblerCommentBackground,
  EditorAssemblerCommentForeground,
  EditorAssemblerReservedWordBackground,
  EditorAssemblerReservedWordForeground,
  EditorAttributeBackground,
  EditorAttributeForeground,
  // Slot 34. This is one of the two ids for which Write keeps clDefault as given, so code that
  // reads this colour can receive clDefault rather than a concrete colour.
  EditorBackground,
  EditorCharacterBackground,
  EditorCharacterForeground,
  EditorCommentBackground,
  EditorCommentForeground,
  EditorDirectiveBackground,
  EditorDirectiveForeground,
  // Slot 41 is the second id that Write leaves at clDefault. It sits apart from EditorBackground
  // because the enumerators follow alphabetical order.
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
  // The ten LeftMargin ids fill slots 68 to 77. Three of them (slots 70, 72 and 75) are given
  // special treatment when Write receives clDefault.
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
  // The seven Search ids cover two groups, SearchHighlighter and SearchInSelection in slots 92 to
  // 95 and SearchMap in slots 96 to 98.
  SearchHighlighterBackground,
  SearchHighlighterBorder,
  SearchHighlighterForeground,
  SearchInSelectionBackground,
  SearchMapActiveLine,
  SearchMapBackground,
  SearchMapForeground,
  // Focused and unfocused selection colours occupy separate slots, 99 to 102, so changing one
  // never changes the other.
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
  // Must equal the number of TVellocColorId enumerators, currently 108 from ActiveLineBackground
  // through WordWrapIndicatorLines. It sizes FColors, and Get indexes that array without a bounds
  // check. An enumerator added without raising Count would therefore make Get read past the end of
  // the array.
  static constexpr int Count = 108;

  // AOwner defaults to nullptr, so a colour set can be created on its own as well as under an
  // owning object.
  explicit TVellocColors(QObject* AOwner = nullptr);
  // Declared override because QObject's destructor is virtual, so deleting a set through a QObject
  // pointer still runs this destructor.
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
  // Every named setter below hands its value to this method. The clDefault substitutions described
  // above therefore apply to a SetXxx call exactly as they do to a direct Write call.
  void Write(TVellocColorId AId, TColor AValue);

  // Static, so it needs no instance. IdOf performs the reverse lookup from a name back to its id.
  static QString Name(TVellocColorId AId);
  // Static as well, so it gives the default for one id without an instance. Comparing it with Get
  // shows whether a set still holds the default for that colour.
  static TColor Default(TVellocColorId AId);
  // Returns an empty optional when no colour has the given name. Callers must check has_value
  // before passing the result to Get or Write, because dereferencing an empty optional is
  // undefined.
  static std::optional<TVellocColorId> IdOf(const QString& AName);
  // All names, in the order of TVellocColorId.
  static QStringList Names();
  // By name, as the colour-theme files and the inspector use them; false for
  // a name that is no colour of the set.
  bool ColorByName(const QString& AName, TColor& AColor) const;
  // Changes the stored colour, whereas ColorByName only reads it. Both take the colour's name in
  // the same form that theme files use.
  bool SetColorByName(const QString& AName, TColor AColor);

  // Set by the control when it is created inside a form designer; change
  // notifications reach OnChange only then.
  bool InDesign() const { return FInDesign; }
  // Only stores the flag and raises no notification itself. Assign does not copy this flag, so a
  // set that receives another set's colours keeps its own design-time state.
  void SetInDesign(bool AValue) { FInDesign = AValue; }

  // Each getter below returns Get for its matching id, and each setter passes its value to Write,
  // so no accessor adds a check or a side effect of its own. Keep this one-to-one pattern when
  // adding a colour: a new enumerator, a raised Count, and a getter and setter placed in the same
  // alphabetical order.
  TColor ActiveLineBackground() const { return Get(TVellocColorId::ActiveLineBackground); }
  void SetActiveLineBackground(TColor AValue) { Write(TVellocColorId::ActiveLineBackground, AValue); }
  TColor ActiveLineBackgroundUnfocused() const { return Get(TVellocColorId::ActiveLineBackgroundUnfocused); }
  void SetActiveLineBackgroundUnfocused(TColor AValue) { Write(TVellocColorId::ActiveLineBackgroundUnfocused, AValue); }
  TColor ActiveLineForeground() const { return Get(TVellocColorId::ActiveLineForeground); }
  void SetActiveLineForeground(TColor AValue) { Write(TVellocColorId::ActiveLineForeground, AValue); }
  TColor ActiveLineForegroundUnfocused() const { return Get(TVellocColorId::ActiveLineForegroundUnfocused); }
  void SetActiveLineForegroundUnfocused(TColor AValue) { Write(TVellocColorId::ActiveLineForegroundUnfocused, AValue); }
  // BookmarkLineBackground is slot 4. It sits between the ActiveLine and Caret ids only because
  // the ids are in alphabetical order.
  TColor BookmarkLineBackground() const { return Get(TVellocColorId::BookmarkLineBackground); }
  void SetBookmarkLineBackground(TColor AValue) { Write(TVellocColorId::BookmarkLineBackground, AValue); }
  // The multi-edit and non-blinking caret colours each have their own background and foreground
  // slots, 5 to 8, so they can be themed independently.
  TColor CaretMultiEditBackground() const { return Get(TVellocColorId::CaretMultiEditBackground); }
  void SetCaretMultiEditBackground(TColor AValue) { Write(TVellocColorId::CaretMultiEditBackground, AValue); }
  TColor CaretMultiEditForeground() const { return Get(TVellocColorId::CaretMultiEditForeground); }
  void SetCaretMultiEditForeground(TColor AValue) { Write(TVellocColorId::CaretMultiEditForeground, AValue); }
  TColor CaretNonBlinkingBackground() const { return Get(TVellocColorId::CaretNonBlinkingBackground); }
  void SetCaretNonBlinkingBackground(TColor AValue) { Write(TVellocColorId::CaretNonBlinkingBackground, AValue); }
  TColor CaretNonBlinkingForeground() const { return Get(TVellocColorId::CaretNonBlinkingForeground); }
  void SetCaretNonBlinkingForeground(TColor AValue) { Write(TVellocColorId::CaretNonBlinkingForeground, AValue); }
  TColor CodeFoldingActiveLineBackground() const { return Get(TVellocColorId::CodeFoldingActiveLineBackground); }
  // Accessors whose call does not fit on one line are spread over braces. They behave exactly like
  // the one-line pairs.
  void SetCodeFoldingActiveLineBackground(TColor AValue)
  {
    Write(TVellocColorId::CodeFoldingActiveLineBackground, AValue);
  }
  TColor CodeFoldingActiveLineBackgroundUnfocused() const
  {
    return Get(TVellocColorId::CodeFoldingActiveLineBackgroundUnfocused);
  }
  void SetCodeFoldingActiveLineBackgroundUnfocused(TColor AValue)
  {
    Write(TVellocColorId::CodeFoldingActiveLineBackgroundUnfocused, AValue);
  }
  // CodeFoldingBackground is slot 11. Like every other setter, this one stores the given value
  // unchanged unless it is clDefault, in which case the colour's own default is stored.
  TColor CodeFoldingBackground() const { return Get(TVellocColorId::CodeFoldingBackground); }
  void SetCodeFoldingBackground(TColor AValue) { Write(TVellocColorId::CodeFoldingBackground, AValue); }
  TColor CodeFoldingCollapsedLine() const { return Get(TVellocColorId::CodeFoldingCollapsedLine); }
  void SetCodeFoldingCollapsedLine(TColor AValue) { Write(TVellocColorId::CodeFoldingCollapsedLine, AValue); }
  TColor CodeFoldingFoldingLine() const { return Get(TVellocColorId::CodeFoldingFoldingLine); }
  void SetCodeFoldingFoldingLine(TColor AValue) { Write(TVellocColorId::CodeFoldingFoldingLine, AValue); }
  TColor CodeFoldingFoldingLineHighlight() const { return Get(TVellocColorId::CodeFoldingFoldingLineHighlight); }
  void SetCodeFoldingFoldingLineHighlight(TColor AValue)
  {
    Write(TVellocColorId::CodeFoldingFoldingLineHighlight, AValue);
  }
  TColor CodeFoldingHintBackground() const { return Get(TVellocColorId::CodeFoldingHintBackground); }
  void SetCodeFoldingHintBackground(TColor AValue) { Write(TVellocColorId::CodeFoldingHintBackground, AValue); }
  TColor CodeFoldingHintBorder() const { return Get(TVellocColorId::CodeFoldingHintBorder); }
  void SetCodeFoldingHintBorder(TColor AValue) { Write(TVellocColorId::CodeFoldingHintBorder, AValue); }
  // The hint indicator has separate background, border and mark colours in slots 17 to 19, next to
  // the plain hint colours in slots 15, 16 and 20.
  TColor CodeFoldingHintIndicatorBackground() const { return Get(TVellocColorId::CodeFoldingHintIndicatorBackground); }
  void SetCodeFoldingHintIndicatorBackground(TColor AValue)
  {
    Write(TVellocColorId::CodeFoldingHintIndicatorBackground, AValue);
  }
  TColor CodeFoldingHintIndicatorBorder() const { return Get(TVellocColorId::CodeFoldingHintIndicatorBorder); }
  void SetCodeFoldingHintIndicatorBorder(TColor AValue)
  {
    Write(TVellocColorId::CodeFoldingHintIndicatorBorder, AValue);
  }
  TColor CodeFoldingHintIndicatorMark() const { return Get(TVellocColorId::CodeFoldingHintIndicatorMark); }
  void SetCodeFoldingHintIndicatorMark(TColor AValue) { Write(TVellocColorId::CodeFoldingHintIndicatorMark, AValue); }
  TColor CodeFoldingHintText() const { return Get(TVellocColorId::CodeFoldingHintText); }
  void SetCodeFoldingHintText(TColor AValue) { Write(TVellocColorId::CodeFoldingHintText, AValue); }
  TColor CodeFoldingIndent() const { return Get(TVellocColorId::CodeFoldingIndent); }
  void SetCodeFoldingIndent(TColor AValue) { Write(TVellocColorId::CodeFoldingIndent, AValue); }
  TColor CodeFoldingIndentHighlight() const { return Get(TVellocColorId::CodeFoldingIndentHighlight); }
  void SetCodeFoldingIndentHighlight(TColor AValue) { Write(TVellocColorId::CodeFoldingIndentHighlight, AValue); }
  // Reading and writing here touch slot 23, the first of the CompletionProposal group.
  TColor CompletionProposalBackground() const { return Get(TVellocColorId::CompletionProposalBackground); }
  void SetCompletionProposalBackground(TColor AValue) { Write(TVellocColorId::CompletionProposalBackground, AValue); }
  TColor CompletionProposalBorder() const { return Get(TVellocColorId::CompletionProposalBorder); }
  void SetCompletionProposalBorder(TColor AValue) { Write(TVellocColorId::CompletionProposalBorder, AValue); }
  TColor CompletionProposalForeground() const { return Get(TVellocColorId::CompletionProposalForeground); }
  void SetCompletionProposalForeground(TColor AValue) { Write(TVellocColorId::CompletionProposalForeground, AValue); }
  TColor CompletionProposalSelectedBackground() const
  {
    return Get(TVellocColorId::CompletionProposalSelectedBackground);
  }
  void SetCompletionProposalSelectedBackground(TColor AValue)
  {
    Write(TVellocColorId::CompletionProposalSelectedBackground, AValue);
  }
  TColor CompletionProposalSelectedText() const { return Get(TVellocColorId::CompletionProposalSelectedText); }
  void SetCompletionProposalSelectedText(TColor AValue)
  {
    Write(TVellocColorId::CompletionProposalSelectedText, AValue);
  }
  // The assembler comment and reserved-word pairs occupy slots 28 to 31. They are separate from
  // the general comment and reserved-word pairs in slots 37, 38, 58 and 59.
  TColor EditorAssemblerCommentBackground() const { return Get(TVellocColorId::EditorAssemblerCommentBackground); }
  void SetEditorAssemblerCommentBackground(TColor AValue)
  {
    Write(TVellocColorId::EditorAssemblerCommentBackground, AValue);
  }
  TColor EditorAssemblerCommentForeground() const { return Get(TVellocColorId::EditorAssemblerCommentForeground); }
  void SetEditorAssemblerCommentForeground(TColor AValue)
  {
    Write(TVellocColorId::EditorAssemblerCommentForeground, AValue);
  }
  TColor EditorAssemblerReservedWordBackground() const
  {
    return Get(TVellocColorId::EditorAssemblerReservedWordBackground);
  }
  void SetEditorAssemblerReservedWordBackground(TColor AValue)
  {
    Write(TVellocColorId::EditorAssemblerReservedWordBackground, AValue);
  }
  TColor EditorAssemblerReservedWordForeground() const
  {
    return Get(TVellocColorId::EditorAssemblerReservedWordForeground);
  }
  void SetEditorAssemblerReservedWordForeground(TColor AValue)
  {
    Write(TVellocColorId::EditorAssemblerReservedWordForeground, AValue);
  }
  TColor EditorAttributeBackground() const { return Get(TVellocColorId::EditorAttributeBackground); }
  void SetEditorAttributeBackground(TColor AValue) { Write(TVellocColorId::EditorAttributeBackground, AValue); }
  TColor EditorAttributeForeground() const { return Get(TVellocColorId::EditorAttributeForeground); }
  void SetEditorAttributeForeground(TColor AValue) { Write(TVellocColorId::EditorAttributeForeground, AValue); }
  // Writing clDefault through this setter stores clDefault itself. For example,
  // SetEditorBackground(clDefault) followed by EditorBackground() returns clDefault, not a
  // concrete colour, so painting code must resolve that value on its own.
  TColor EditorBackground() const { return Get(TVellocColorId::EditorBackground); }
  void SetEditorBackground(TColor AValue) { Write(TVellocColorId::EditorBackground, AValue); }
  TColor EditorCharacterBackground() const { return Get(TVellocColorId::EditorCharacterBackground); }
  void SetEditorCharacterBackground(TColor AValue) { Write(TVellocColorId::EditorCharacterBackground, AValue); }
  TColor EditorCharacterForeground() const { return Get(TVellocColorId::EditorCharacterForeground); }
  void SetEditorCharacterForeground(TColor AValue) { Write(TVellocColorId::EditorCharacterForeground, AValue); }
  TColor EditorCommentBackground() const { return Get(TVellocColorId::EditorCommentBackground); }
  void SetEditorCommentBackground(TColor AValue) { Write(TVellocColorId::EditorCommentBackground, AValue); }
  TColor EditorCommentForeground() const { return Get(TVellocColorId::EditorCommentForeground); }
  void SetEditorCommentForeground(TColor AValue) { Write(TVellocColorId::EditorCommentForeground, AValue); }
  TColor EditorDirectiveBackground() const { return Get(TVellocColorId::EditorDirectiveBackground); }
  void SetEditorDirectiveBackground(TColor AValue) { Write(TVellocColorId::EditorDirectiveBackground, AValue); }
  TColor EditorDirectiveForeground() const { return Get(TVellocColorId::EditorDirectiveForeground); }
  void SetEditorDirectiveForeground(TColor AValue) { Write(TVellocColorId::EditorDirectiveForeground, AValue); }
  // Same clDefault rule as EditorBackground: the setter keeps clDefault, and the getter can return
  // it.
  TColor EditorForeground() const { return Get(TVellocColorId::EditorForeground); }
  void SetEditorForeground(TColor AValue) { Write(TVellocColorId::EditorForeground, AValue); }
  TColor EditorHexNumberBackground() const { return Get(TVellocColorId::EditorHexNumberBackground); }
  void SetEditorHexNumberBackground(TColor AValue) { Write(TVellocColorId::EditorHexNumberBackground, AValue); }
  TColor EditorHexNumberForeground() const { return Get(TVellocColorId::EditorHexNumberForeground); }
  void SetEditorHexNumberForeground(TColor AValue) { Write(TVellocColorId::EditorHexNumberForeground, AValue); }
  // The highlighted-block colours and the highlighted-block symbol colours are four separate
  // slots, 44 to 47.
  TColor EditorHighlightedBlockBackground() const { return Get(TVellocColorId::EditorHighlightedBlockBackground); }
  void SetEditorHighlightedBlockBackground(TColor AValue)
  {
    Write(TVellocColorId::EditorHighlightedBlockBackground, AValue);
  }
  TColor EditorHighlightedBlockForeground() const { return Get(TVellocColorId::EditorHighlightedBlockForeground); }
  void SetEditorHighlightedBlockForeground(TColor AValue)
  {
    Write(TVellocColorId::EditorHighlightedBlockForeground, AValue);
  }
  TColor EditorHighlightedBlockSymbolBackground() const
  {
    return Get(TVellocColorId::EditorHighlightedBlockSymbolBackground);
  }
  void SetEditorHighlightedBlockSymbolBackground(TColor AValue)
  {
    Write(TVellocColorId::EditorHighlightedBlockSymbolBackground, AValue);
  }
  TColor EditorHighlightedBlockSymbolForeground() const
  {
    return Get(TVellocColorId::EditorHighlightedBlockSymbolForeground);
  }
  void SetEditorHighlightedBlockSymbolForeground(TColor AValue)
  {
    Write(TVellocColorId::EditorHighlightedBlockSymbolForeground, AValue);
  }
  TColor EditorLogicalOperatorBackground() const { return Get(TVellocColorId::EditorLogicalOperatorBackground); }
  void SetEditorLogicalOperatorBackground(TColor AValue)
  {
    Write(TVellocColorId::EditorLogicalOperatorBackground, AValue);
  }
  TColor EditorLogicalOperatorForeground() const { return Get(TVellocColorId::EditorLogicalOperatorForeground); }
  void SetEditorLogicalOperatorForeground(TColor AValue)
  {
    Write(TVellocColorId::EditorLogicalOperatorForeground, AValue);
  }
  // The Method, MethodItalic and MethodName pairs fill slots 50 to 55, each with its own
  // background and foreground.
  TColor EditorMethodBackground() const { return Get(TVellocColorId::EditorMethodBackground); }
  void SetEditorMethodBackground(TColor AValue) { Write(TVellocColorId::EditorMethodBackground, AValue); }
  TColor EditorMethodForeground() const { return Get(TVellocColorId::EditorMethodForeground); }
  void SetEditorMethodForeground(TColor AValue) { Write(TVellocColorId::EditorMethodForeground, AValue); }
  TColor EditorMethodItalicBackground() const { return Get(TVellocColorId::EditorMethodItalicBackground); }
  void SetEditorMethodItalicBackground(TColor AValue) { Write(TVellocColorId::EditorMethodItalicBackground, AValue); }
  TColor EditorMethodItalicForeground() const { return Get(TVellocColorId::EditorMethodItalicForeground); }
  void SetEditorMethodItalicForeground(TColor AValue) { Write(TVellocColorId::EditorMethodItalicForeground, AValue); }
  TColor EditorMethodNameBackground() const { return Get(TVellocColorId::EditorMethodNameBackground); }
  void SetEditorMethodNameBackground(TColor AValue) { Write(TVellocColorId::EditorMethodNameBackground, AValue); }
  TColor EditorMethodNameForeground() const { return Get(TVellocColorId::EditorMethodNameForeground); }
  void SetEditorMethodNameForeground(TColor AValue) { Write(TVellocColorId::EditorMethodNameForeground, AValue); }
  TColor EditorNumberBackground() const { return Get(TVellocColorId::EditorNumberBackground); }
  void SetEditorNumberBackground(TColor AValue) { Write(TVellocColorId::EditorNumberBackground, AValue); }
  TColor EditorNumberForeground() const { return Get(TVellocColorId::EditorNumberForeground); }
  void SetEditorNumberForeground(TColor AValue) { Write(TVellocColorId::EditorNumberForeground, AValue); }
  TColor EditorReservedWordBackground() const { return Get(TVellocColorId::EditorReservedWordBackground); }
  void SetEditorReservedWordBackground(TColor AValue) { Write(TVellocColorId::EditorReservedWordBackground, AValue); }
  TColor EditorReservedWordForeground() const { return Get(TVellocColorId::EditorReservedWordForeground); }
  void SetEditorReservedWordForeground(TColor AValue) { Write(TVellocColorId::EditorReservedWordForeground, AValue); }
  TColor EditorStringBackground() const { return Get(TVellocColorId::EditorStringBackground); }
  void SetEditorStringBackground(TColor AValue) { Write(TVellocColorId::EditorStringBackground, AValue); }
  TColor EditorStringForeground() const { return Get(TVellocColorId::EditorStringForeground); }
  void SetEditorStringForeground(TColor AValue) { Write(TVellocColorId::EditorStringForeground, AValue); }
  TColor EditorSymbolBackground() const { return Get(TVellocColorId::EditorSymbolBackground); }
  void SetEditorSymbolBackground(TColor AValue) { Write(TVellocColorId::EditorSymbolBackground, AValue); }
  TColor EditorSymbolForeground() const { return Get(TVellocColorId::EditorSymbolForeground); }
  void SetEditorSymbolForeground(TColor AValue) { Write(TVellocColorId::EditorSymbolForeground, AValue); }
  TColor EditorValueBackground() const { return Get(TVellocColorId::EditorValueBackground); }
  void SetEditorValueBackground(TColor AValue) { Write(TVellocColorId::EditorValueBackground, AValue); }
  TColor EditorValueForeground() const { return Get(TVellocColorId::EditorValueForeground); }
  void SetEditorValueForeground(TColor AValue) { Write(TVellocColorId::EditorValueForeground, AValue); }
  TColor EditorWebLinkBackground() const { return Get(TVellocColorId::EditorWebLinkBackground); }
  void SetEditorWebLinkBackground(TColor AValue) { Write(TVellocColorId::EditorWebLinkBackground, AValue); }
  TColor EditorWebLinkForeground() const { return Get(TVellocColorId::EditorWebLinkForeground); }
  void SetEditorWebLinkForeground(TColor AValue) { Write(TVellocColorId::EditorWebLinkForeground, AValue); }
  // Slot 68, the first of the LeftMargin group. Plain values pass through Write unchanged.
  TColor LeftMarginActiveLineBackground() const { return Get(TVellocColorId::LeftMarginActiveLineBackground); }
  void SetLeftMarginActiveLineBackground(TColor AValue)
  {
    Write(TVellocColorId::LeftMarginActiveLineBackground, AValue);
  }
  TColor LeftMarginActiveLineBackgroundUnfocused() const
  {
    return Get(TVellocColorId::LeftMarginActiveLineBackgroundUnfocused);
  }
  void SetLeftMarginActiveLineBackgroundUnfocused(TColor AValue)
  {
    Write(TVellocColorId::LeftMarginActiveLineBackgroundUnfocused, AValue);
  }
  // Writing clDefault here stores clNone rather than a default colour. For example,
  // SetLeftMarginActiveLineNumber(clDefault) followed by LeftMarginActiveLineNumber() returns
  // clNone.
  TColor LeftMarginActiveLineNumber() const { return Get(TVellocColorId::LeftMarginActiveLineNumber); }
  void SetLeftMarginActiveLineNumber(TColor AValue) { Write(TVellocColorId::LeftMarginActiveLineNumber, AValue); }
  TColor LeftMarginBackground() const { return Get(TVellocColorId::LeftMarginBackground); }
  void SetLeftMarginBackground(TColor AValue) { Write(TVellocColorId::LeftMarginBackground, AValue); }
  // As with LeftMarginActiveLineNumber, writing clDefault here stores clNone, so the getter
  // returns clNone after a clDefault write.
  TColor LeftMarginBookmarkPanelBackground() const { return Get(TVellocColorId::LeftMarginBookmarkPanelBackground); }
  void SetLeftMarginBookmarkPanelBackground(TColor AValue)
  {
    Write(TVellocColorId::LeftMarginBookmarkPanelBackground, AValue);
  }
  TColor LeftMarginBorder() const { return Get(TVellocColorId::LeftMarginBorder); }
  void SetLeftMarginBorder(TColor AValue) { Write(TVellocColorId::LeftMarginBorder, AValue); }
  TColor LeftMarginLineNumberLine() const { return Get(TVellocColorId::LeftMarginLineNumberLine); }
  void SetLeftMarginLineNumberLine(TColor AValue) { Write(TVellocColorId::LeftMarginLineNumberLine, AValue); }
  // Writing clDefault here stores the system window-text colour instead of the colour's ordinary
  // default. It is the only id with that substitution.
  TColor LeftMarginLineNumbers() const { return Get(TVellocColorId::LeftMarginLineNumbers); }
  void SetLeftMarginLineNumbers(TColor AValue) { Write(TVellocColorId::LeftMarginLineNumbers, AValue); }
  // The modified and normal line-state colours are independent slots, 76 and 77, the last two of
  // the LeftMargin group.
  TColor LeftMarginLineStateModified() const { return Get(TVellocColorId::LeftMarginLineStateModified); }
  void SetLeftMarginLineStateModified(TColor AValue) { Write(TVellocColorId::LeftMarginLineStateModified, AValue); }
  TColor LeftMarginLineStateNormal() const { return Get(TVellocColorId::LeftMarginLineStateNormal); }
  void SetLeftMarginLineStateNormal(TColor AValue) { Write(TVellocColorId::LeftMarginLineStateNormal, AValue); }
  // The three MatchingPair ids fill slots 78 to 80.
  TColor MatchingPairMatched() const { return Get(TVellocColorId::MatchingPairMatched); }
  void SetMatchingPairMatched(TColor AValue) { Write(TVellocColorId::MatchingPairMatched, AValue); }
  TColor MatchingPairUnderline() const { return Get(TVellocColorId::MatchingPairUnderline); }
  void SetMatchingPairUnderline(TColor AValue) { Write(TVellocColorId::MatchingPairUnderline, AValue); }
  TColor MatchingPairUnmatched() const { return Get(TVellocColorId::MatchingPairUnmatched); }
  void SetMatchingPairUnmatched(TColor AValue) { Write(TVellocColorId::MatchingPairUnmatched, AValue); }
  // The three Minimap ids fill slots 81 to 83.
  TColor MinimapBackground() const { return Get(TVellocColorId::MinimapBackground); }
  void SetMinimapBackground(TColor AValue) { Write(TVellocColorId::MinimapBackground, AValue); }
  TColor MinimapBookmark() const { return Get(TVellocColorId::MinimapBookmark); }
  void SetMinimapBookmark(TColor AValue) { Write(TVellocColorId::MinimapBookmark, AValue); }
  TColor MinimapVisibleRows() const { return Get(TVellocColorId::MinimapVisibleRows); }
  void SetMinimapVisibleRows(TColor AValue) { Write(TVellocColorId::MinimapVisibleRows, AValue); }
  // RightMargin and RightMovingEdge are slots 84 and 85. They stand apart from the Ruler group
  // only because of alphabetical order.
  TColor RightMargin() const { return Get(TVellocColorId::RightMargin); }
  void SetRightMargin(TColor AValue) { Write(TVellocColorId::RightMargin, AValue); }
  TColor RightMovingEdge() const { return Get(TVellocColorId::RightMovingEdge); }
  void SetRightMovingEdge(TColor AValue) { Write(TVellocColorId::RightMovingEdge, AValue); }
  // The six Ruler ids fill slots 86 to 91, RulerBackground through RulerSelection.
  TColor RulerBackground() const { return Get(TVellocColorId::RulerBackground); }
  void SetRulerBackground(TColor AValue) { Write(TVellocColorId::RulerBackground, AValue); }
  TColor RulerBorder() const { return Get(TVellocColorId::RulerBorder); }
  void SetRulerBorder(TColor AValue) { Write(TVellocColorId::RulerBorder, AValue); }
  TColor RulerLines() const { return Get(TVellocColorId::RulerLines); }
  void SetRulerLines(TColor AValue) { Write(TVellocColorId::RulerLines, AValue); }
  TColor RulerMovingEdge() const { return Get(TVellocColorId::RulerMovingEdge); }
  void SetRulerMovingEdge(TColor AValue) { Write(TVellocColorId::RulerMovingEdge, AValue); }
  TColor RulerNumbers() const { return Get(TVellocColorId::RulerNumbers); }
  void SetRulerNumbers(TColor AValue) { Write(TVellocColorId::RulerNumbers, AValue); }
  TColor RulerSelection() const { return Get(TVellocColorId::RulerSelection); }
  void SetRulerSelection(TColor AValue) { Write(TVellocColorId::RulerSelection, AValue); }
  // Slot 92, the first of the Search ids.
  TColor SearchHighlighterBackground() const { return Get(TVellocColorId::SearchHighlighterBackground); }
  void SetSearchHighlighterBackground(TColor AValue) { Write(TVellocColorId::SearchHighlighterBackground, AValue); }
  TColor SearchHighlighterBorder() const { return Get(TVellocColorId::SearchHighlighterBorder); }
  void SetSearchHighlighterBorder(TColor AValue) { Write(TVellocColorId::SearchHighlighterBorder, AValue); }
  TColor SearchHighlighterForeground() const { return Get(TVellocColorId::SearchHighlighterForeground); }
  void SetSearchHighlighterForeground(TColor AValue) { Write(TVellocColorId::SearchHighlighterForeground, AValue); }
  TColor SearchInSelectionBackground() const { return Get(TVellocColorId::SearchInSelectionBackground); }
  void SetSearchInSelectionBackground(TColor AValue) { Write(TVellocColorId::SearchInSelectionBackground, AValue); }
  // The SearchMap ids have their own active-line, background and foreground colours, in slots 96
  // to 98.
  TColor SearchMapActiveLine() const { return Get(TVellocColorId::SearchMapActiveLine); }
  void SetSearchMapActiveLine(TColor AValue) { Write(TVellocColorId::SearchMapActiveLine, AValue); }
  TColor SearchMapBackground() const { return Get(TVellocColorId::SearchMapBackground); }
  void SetSearchMapBackground(TColor AValue) { Write(TVellocColorId::SearchMapBackground, AValue); }
  TColor SearchMapForeground() const { return Get(TVellocColorId::SearchMapForeground); }
  void SetSearchMapForeground(TColor AValue) { Write(TVellocColorId::SearchMapForeground, AValue); }
  // Slot 99. The unfocused selection colours that follow are stored and returned separately.
  TColor SelectionBackground() const { return Get(TVellocColorId::SelectionBackground); }
  void SetSelectionBackground(TColor AValue) { Write(TVellocColorId::SelectionBackground, AValue); }
  TColor SelectionBackgroundUnfocused() const { return Get(TVellocColorId::SelectionBackgroundUnfocused); }
  void SetSelectionBackgroundUnfocused(TColor AValue) { Write(TVellocColorId::SelectionBackgroundUnfocused, AValue); }
  TColor SelectionForeground() const { return Get(TVellocColorId::SelectionForeground); }
  void SetSelectionForeground(TColor AValue) { Write(TVellocColorId::SelectionForeground, AValue); }
  TColor SelectionForegroundUnfocused() const { return Get(TVellocColorId::SelectionForegroundUnfocused); }
  void SetSelectionForegroundUnfocused(TColor AValue) { Write(TVellocColorId::SelectionForegroundUnfocused, AValue); }
  // The three SyncEdit ids fill slots 103 to 105.
  TColor SyncEditBackground() const { return Get(TVellocColorId::SyncEditBackground); }
  void SetSyncEditBackground(TColor AValue) { Write(TVellocColorId::SyncEditBackground, AValue); }
  TColor SyncEditEditBorder() const { return Get(TVellocColorId::SyncEditEditBorder); }
  void SetSyncEditEditBorder(TColor AValue) { Write(TVellocColorId::SyncEditEditBorder, AValue); }
  TColor SyncEditWordBorder() const { return Get(TVellocColorId::SyncEditWordBorder); }
  void SetSyncEditWordBorder(TColor AValue) { Write(TVellocColorId::SyncEditWordBorder, AValue); }
  // WordWrapIndicatorArrow is slot 106.
  TColor WordWrapIndicatorArrow() const { return Get(TVellocColorId::WordWrapIndicatorArrow); }
  void SetWordWrapIndicatorArrow(TColor AValue) { Write(TVellocColorId::WordWrapIndicatorArrow, AValue); }
  // WordWrapIndicatorLines is the last id and slot 107, which is Count - 1. An id added after it
  // must raise Count, or Get will read past the end of FColors.
  TColor WordWrapIndicatorLines() const { return Get(TVellocColorId::WordWrapIndicatorLines); }
  void SetWordWrapIndicatorLines(TColor AValue) { Write(TVellocColorId::WordWrapIndicatorLines, AValue); }

  // A public data member, not a Qt signal, even though the class uses Q_OBJECT. Assign does not
  // copy it, so each set keeps its own handler.
  TNotifyEvent OnChange;

private:
  // Private, so outside code cannot raise a change notification directly; only members of the
  // class can.
  void DoChange();

  // The {} initializer value-initializes every slot, so each slot holds a defined value even
  // before SetDefaults runs. Those values are whatever TColor's value-initialization gives, not
  // the colour defaults that Default reports.
  std::array<TColor, Count> FColors{};
  // Starts false, so a set created outside a form designer does not forward change notifications
  // to OnChange until SetInDesign(true) is called.
  bool FInDesign = false;
};
