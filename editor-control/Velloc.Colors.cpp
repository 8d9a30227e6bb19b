/*
 * Keeps one colour for each entry of the ColorInfos table, indexed by TVellocColorId. Each table
 * row gives a name, a starting colour, the value stored when clDefault is written, and whether a
 * write notifies. The constructor and SetDefaults fill every slot from the table's defaults
 * without notifying. Write maps clDefault through the table and calls DoChange only for flagged
 * entries. Assign copies all colours and always calls DoChange. The name lookups search the same
 * table, so ids, names and defaults all follow its row order.
 */
#include "Velloc.Colors.h"

#include "Velloc.NameTable.h"

namespace
{

// Colours as the tables write them: 0xRRGGBB.
constexpr TColor HexRGB(uint32_t ARGB)
{
  // uint8_t keeps the low byte of each shift: 0x536DA5 gives 0x53, 0x6D (from 0x536D) and 0xA5,
  // passed to RGB as red, green and blue.
  return RGB(uint8_t(ARGB >> 16), uint8_t(ARGB >> 8), uint8_t(ARGB));
}

// One row of the colour table; a row's position is its TVellocColorId.
struct TColorInfo
{
  // The exact name IdOf, ColorByName and SetColorByName match against, and Name returns.
  const char16_t* Name;
  // The colour put in place by the constructor and SetDefaults.
  TColor Default;
  // What writing clDefault stores; mostly the default.
  TColor WrittenForDefault;
  // Writing it sends a change notification.
  bool Notifies;
};

// Info indexes this array by id, so the rows must follow TVellocColorId order. The array is sized
// Count, so extra rows fail to compile, and missing rows would be zero-filled with a null Name. A
// few rows store something other than their default for clDefault: EditorBackground starts white
// but stores clDefault itself, and LeftMarginLineNumbers starts 0x9999CC but stores clWindowText.
constexpr TColorInfo ColorInfos[TVellocColors::Count] = {
    {u"ActiveLineBackground", HexRGB(0xFFFAE6), HexRGB(0xFFFAE6), false},
    {u"ActiveLineBackgroundUnfocused", HexRGB(0xF0F0F0), HexRGB(0xF0F0F0), true},
    {u"ActiveLineForeground", clNone, clNone, false},
    {u"ActiveLineForegroundUnfocused", clNone, clNone, true},
    {u"BookmarkLineBackground", clNone, clNone, false},
    {u"CaretMultiEditBackground", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"CaretMultiEditForeground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"CaretNonBlinkingBackground", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"CaretNonBlinkingForeground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"CodeFoldingActiveLineBackground", HexRGB(0xFFFAE6), HexRGB(0xFFFAE6), false},
    {u"CodeFoldingActiveLineBackgroundUnfocused", HexRGB(0xF0F0F0), HexRGB(0xF0F0F0), false},
    {u"CodeFoldingBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"CodeFoldingCollapsedLine", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingFoldingLine", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingFoldingLineHighlight", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingHintBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"CodeFoldingHintBorder", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingHintIndicatorBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"CodeFoldingHintIndicatorBorder", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingHintIndicatorMark", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingHintText", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"CodeFoldingIndent", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CodeFoldingIndentHighlight", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CompletionProposalBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"CompletionProposalBorder", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"CompletionProposalForeground", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"CompletionProposalSelectedBackground", clHighlight, clHighlight, false},
    {u"CompletionProposalSelectedText", clHighlightText, clHighlightText, false},
    {u"EditorAssemblerCommentBackground", HexRGB(0xFFFFEE), HexRGB(0xFFFFEE), false},
    {u"EditorAssemblerCommentForeground", HexRGB(0x008000), HexRGB(0x008000), false},
    {u"EditorAssemblerReservedWordBackground", HexRGB(0xFFFFEE), HexRGB(0xFFFFEE), false},
    {u"EditorAssemblerReservedWordForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorAttributeBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorAttributeForeground", HexRGB(0x800000), HexRGB(0x800000), false},
    {u"EditorBackground", HexRGB(0xFFFFFF), clDefault, true},
    {u"EditorCharacterBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorCharacterForeground", HexRGB(0x800080), HexRGB(0x800080), false},
    {u"EditorCommentBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorCommentForeground", HexRGB(0x008000), HexRGB(0x008000), false},
    {u"EditorDirectiveBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorDirectiveForeground", HexRGB(0x008080), HexRGB(0x008080), false},
    {u"EditorForeground", HexRGB(0x000000), clDefault, true},
    {u"EditorHexNumberBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorHexNumberForeground", HexRGB(0x0000FF), HexRGB(0x0000FF), false},
    {u"EditorHighlightedBlockBackground", HexRGB(0xFFFFEE), HexRGB(0xFFFFEE), false},
    {u"EditorHighlightedBlockForeground", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"EditorHighlightedBlockSymbolBackground", HexRGB(0xFFFFEE), HexRGB(0xFFFFEE), false},
    {u"EditorHighlightedBlockSymbolForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorLogicalOperatorBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorLogicalOperatorForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorMethodBackground", clNone, clNone, false},
    {u"EditorMethodForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorMethodItalicBackground", clNone, clNone, false},
    {u"EditorMethodItalicForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorMethodNameBackground", clNone, clNone, false},
    {u"EditorMethodNameForeground", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"EditorNumberBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorNumberForeground", HexRGB(0x0000FF), HexRGB(0x0000FF), false},
    {u"EditorReservedWordBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorReservedWordForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorStringBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorStringForeground", HexRGB(0x0000FF), HexRGB(0x0000FF), false},
    {u"EditorSymbolBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorSymbolForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorValueBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorValueForeground", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"EditorWebLinkBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"EditorWebLinkForeground", HexRGB(0x0000FF), HexRGB(0x0000FF), false},
    {u"LeftMarginActiveLineBackground", HexRGB(0xFFFAE6), HexRGB(0xFFFAE6), false},
    {u"LeftMarginActiveLineBackgroundUnfocused", HexRGB(0xF0F0F0), HexRGB(0xF0F0F0), true},
    {u"LeftMarginActiveLineNumber", HexRGB(0x9999CC), clNone, true},
    {u"LeftMarginBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), true},
    {u"LeftMarginBookmarkPanelBackground", HexRGB(0xFFFFFF), clNone, true},
    {u"LeftMarginBorder", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), true},
    {u"LeftMarginLineNumberLine", HexRGB(0x9999CC), HexRGB(0x9999CC), true},
    {u"LeftMarginLineNumbers", HexRGB(0x9999CC), clWindowText, true},
    {u"LeftMarginLineStateModified", HexRGB(0xFFFF00), HexRGB(0xFFFF00), false},
    {u"LeftMarginLineStateNormal", HexRGB(0x00FF00), HexRGB(0x00FF00), false},
    {u"MatchingPairMatched", HexRGB(0x00FFFF), HexRGB(0x00FFFF), false},
    {u"MatchingPairUnderline", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"MatchingPairUnmatched", HexRGB(0xFFFF00), HexRGB(0xFFFF00), false},
    {u"MinimapBackground", clNone, clNone, false},
    {u"MinimapBookmark", HexRGB(0x008000), HexRGB(0x008000), false},
    {u"MinimapVisibleRows", HexRGB(0xFFFAE6), HexRGB(0xFFFAE6), false},
    {u"RightMargin", HexRGB(0xC0C0C0), HexRGB(0xC0C0C0), false},
    {u"RightMovingEdge", HexRGB(0xC0C0C0), HexRGB(0xC0C0C0), false},
    {u"RulerBackground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"RulerBorder", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"RulerLines", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"RulerMovingEdge", HexRGB(0xC0C0C0), HexRGB(0xC0C0C0), false},
    {u"RulerNumbers", HexRGB(0x9999CC), HexRGB(0x9999CC), false},
    {u"RulerSelection", HexRGB(0xFFFAE6), HexRGB(0xFFFAE6), false},
    {u"SearchHighlighterBackground", HexRGB(0xFFAA78), HexRGB(0xFFAA78), false},
    {u"SearchHighlighterBorder", clNone, clNone, false},
    {u"SearchHighlighterForeground", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"SearchInSelectionBackground", HexRGB(0xE6FFFA), HexRGB(0xE6FFFA), false},
    {u"SearchMapActiveLine", HexRGB(0xF0F0F0), HexRGB(0xF0F0F0), false},
    {u"SearchMapBackground", clNone, clNone, false},
    {u"SearchMapForeground", HexRGB(0xFFAA78), HexRGB(0xFFAA78), false},
    {u"SelectionBackground", HexRGB(0x536DA5), HexRGB(0x536DA5), false},
    {u"SelectionBackgroundUnfocused", HexRGB(0x6B6B6B), HexRGB(0x6B6B6B), false},
    {u"SelectionForeground", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"SelectionForegroundUnfocused", HexRGB(0xFFFFFF), HexRGB(0xFFFFFF), false},
    {u"SyncEditBackground", HexRGB(0xE6FFFA), HexRGB(0xE6FFFA), false},
    {u"SyncEditEditBorder", HexRGB(0x000000), HexRGB(0x000000), false},
    {u"SyncEditWordBorder", HexRGB(0x536DA5), HexRGB(0x536DA5), false},
    {u"WordWrapIndicatorArrow", HexRGB(0x000080), HexRGB(0x000080), false},
    {u"WordWrapIndicatorLines", HexRGB(0x000000), HexRGB(0x000000), false},
};

// Has no range check; AId must be below Count.
const TColorInfo& Info(TVellocColorId AId)
{
  return ColorInfos[size_t(AId)];
}

} // namespace

TVellocColors::TVellocColors(QObject* AOwner) : QObject(AOwner)
{
  // Starts from the table defaults; SetDefaults calls no DoChange, so construction sends no change
  // notification.
  SetDefaults();
}

TVellocColors::~TVellocColors() = default;

void TVellocColors::SetDefaults()
{
  // Uses Default rather than WrittenForDefault, so EditorBackground becomes white here, not
  // clDefault, and no notification is sent.
  for (int LIndex = 0; LIndex < Count; ++LIndex)
    FColors[size_t(LIndex)] = ColorInfos[LIndex].Default;
}

void TVellocColors::Assign(const TVellocColors& ASource)
{
  // Copies every colour at once, then sends one notification whatever the per-entry flags say.
  FColors = ASource.FColors;
  DoChange();
}

void TVellocColors::Write(TVellocColorId AId, TColor AValue)
{
  const TColorInfo& LInfo = Info(AId);
  // Only clDefault is mapped. Writing it to LeftMarginActiveLineNumber stores clNone, and writing
  // it to ActiveLineBackground stores 0xFFFAE6; any other value is stored as given.
  FColors[size_t(AId)] = AValue == clDefault ? LInfo.WrittenForDefault : AValue;
  // Entries without the flag change silently; for example, a new SelectionBackground is stored
  // without OnChange.
  if (LInfo.Notifies)
    DoChange();
}

void TVellocColors::DoChange()
{
  // Notifies only when FInDesign is set and a handler is assigned; otherwise changes are dropped
  // without notice.
  if (FInDesign && OnChange)
    OnChange(this);
}

QString TVellocColors::Name(TVellocColorId AId)
{
  // Reads the table's null-terminated UTF-16 name.
  return QString::fromUtf16(Info(AId).Name);
}

TColor TVellocColors::Default(TVellocColorId AId)
{
  return Info(AId).Default;
}

std::optional<TVellocColorId> TVellocColors::IdOf(const QString& AName)
{
  // Searches the names in ColorInfos; an unknown name gives an empty optional.
  return FindIdByName<TVellocColorId>(ColorInfos, AName);
}

QStringList TVellocColors::Names()
{
  // Lists the names in table order, the same order as the ids.
  return AllNames(ColorInfos);
}

bool TVellocColors::ColorByName(const QString& AName, TColor& AColor) const
{
  const std::optional<TVellocColorId> LId = IdOf(AName);
  // For an unknown name the method returns false and AColor keeps its value.
  if (!LId)
    return false;
  AColor = Get(*LId);
  return true;
}

bool TVellocColors::SetColorByName(const QString& AName, TColor AColor)
{
  const std::optional<TVellocColorId> LId = IdOf(AName);
  // For an unknown name the method returns false and nothing is written or notified.
  if (!LId)
    return false;
  // Goes through Write, so clDefault is mapped and flagged entries notify just as with a write by
  // id.
  Write(*LId, AColor);
  return true;
}
