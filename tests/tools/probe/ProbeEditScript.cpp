/*
 * Loads a file into a TVelloc control in a shown 800×600 window, runs a script against it one line
 * at a time and saves the text to the output file; this is the probe command edit-script. TScript
 * splits each line into a verb and its words and dispatches it: properties are set and printed
 * through Qt's meta-object system, with EnumTypes translating member names to ordinals and bit
 * masks, and input reaches the control as synthetic key, mouse, wheel, drag, drop and input-method
 * events or as timer ticks called by hand. The first statement that throws ends the run, names its
 * line, and nothing is saved.
 */
#include "Probe.h"
#include "ProbeFolding.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Fonts.h"
#include "Velloc.Replace.h"
#include "Velloc.UnknownChars.h"

#include "Exception.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.Styles.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.GuideLines.h"
#include "Velloc.CodeFolding.Hint.Form.h"
#include "Velloc.CodeFolding.Hint.Indicator.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.LeftMargin.Border.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MacroRecorder.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.Indicator.h"
#include "Velloc.Minimap.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.Hint.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.LineBreak.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Types.h"
#include "Velloc.Undo.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"

#include <QApplication>
#include <QClipboard>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMetaProperty>
#include <QMimeData>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>
#include <cstring>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace ProbeEditScriptCommand
{
namespace
{

// Thrown for a statement that cannot be run; the caller names its line.
class EScript : public Exception
{
public:
  using Exception::Exception;
};

// The enumerations and sets of the control's published properties, by the
// type name the property declares, with their members in order.
struct TEnumType
{
  // The type name as the property declares it; FindEnumType compares it byte for byte.
  const char* Type;
  // A set holds member i as bit 1 << i; an enumeration holds i itself.
  bool IsSet;
  // Member i must be the one whose value, or bit number, is i, since Make builds the value from
  // that index; the order has to follow the type's own declaration.
  std::vector<const char*> Members;
  // Builds a QVariant of the real type from an ordinal or a bit mask.
  std::function<QVariant(uint32_t)> Make;
  // Lets a property's meta type find its entry, both for parsing a script's text and for printing.
  QMetaType Meta;
};

// Built once, on the first call, and shared by every lookup after; a property whose type is not in
// this table is never read or written by member names.
const std::vector<TEnumType>& EnumTypes()
{
  static const std::vector<TEnumType> LTypes{
      {"TScrollStyle",
       false,
       {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"},
       [](uint32_t AValue) { return QVariant::fromValue(TScrollStyle(AValue)); },
       QMetaType::fromType<TScrollStyle>()},
      {"TVellocCaretMultiEditOptions",
       true,
       {"meoShowActiveLine", "meoShowGhost"},
       [](uint32_t ABits) {
         return QVariant::fromValue(TVellocCaretMultiEditOptions::FromRaw(TVellocCaretMultiEditOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocCaretMultiEditOptions>()},
      {"TVellocCaretOptions",
       true,
       {"coRightMouseClickMove"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocCaretOptions::FromRaw(TVellocCaretOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocCaretOptions>()},
      {"TVellocCaretStyle",
       false,
       {"csVerticalLine", "csThinVerticalLine", "csHorizontalLine", "csThinHorizontalLine", "csHalfBlock", "csBlock"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocCaretStyle(AValue)); },
       QMetaType::fromType<TVellocCaretStyle>()},
      {"TVellocCodeFoldingGuideLineOptions",
       true,
       {"cfgHideAtFirstColumn", "cfgHideOverText", "cgfHideInActiveRow", "cfgHighlightIndentGuides"},
       [](uint32_t ABits)
       {
         return QVariant::fromValue(
             TVellocCodeFoldingGuideLineOptions::FromRaw(TVellocCodeFoldingGuideLineOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocCodeFoldingGuideLineOptions>()},
      {"TVellocCodeFoldingGuideLineStyle",
       false,
       {"lsDash", "lsDot", "lsSolid"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocCodeFoldingGuideLineStyle(AValue)); },
       QMetaType::fromType<TVellocCodeFoldingGuideLineStyle>()},
      {"TVellocCodeFoldingHintIndicatorMarkStyle",
       false,
       {"imsThreeDots", "imsTriangle"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocCodeFoldingHintIndicatorMarkStyle(AValue)); },
       QMetaType::fromType<TVellocCodeFoldingHintIndicatorMarkStyle>()},
      {"TVellocCodeFoldingHintIndicatorOptions",
       true,
       {"hioShowBorder", "hioShowMark"},
       [](uint32_t ABits)
       {
         return QVariant::fromValue(
             TVellocCodeFoldingHintIndicatorOptions::FromRaw(TVellocCodeFoldingHintIndicatorOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocCodeFoldingHintIndicatorOptions>()},
      {"TVellocCodeFoldingMarkStyle",
       false,
       {"msCircle", "msSquare", "msTriangle"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocCodeFoldingMarkStyle(AValue)); },
       QMetaType::fromType<TVellocCodeFoldingMarkStyle>()},
      {"TVellocCodeFoldingOptions",
       true,
       {"cfoAutoPadding", "cfoAutoWidth", "cfoFoldMultilineComments", "cfoHighlightFoldingLine",
        "cfoHighlightMatchingPair", "cfoShowCollapsedLine", "cfoShowTreeLine", "cfoShowCollapseMarkAtTheEnd",
        "cfoExpandByHintClick"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocCodeFoldingOptions::FromRaw(TVellocCodeFoldingOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocCodeFoldingOptions>()},
      {"TVellocCompletionProposalKeywordCase",
       false,
       {"kcUpperCase", "kcLowerCase", "kcSentenceCase"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocCompletionProposalKeywordCase(AValue)); },
       QMetaType::fromType<TVellocCompletionProposalKeywordCase>()},
      {"TVellocCompletionProposalOptions",
       true,
       {"cpoAutoInvoke", "cpoAutoConstraints", "cpoAddHighlighterKeywords", "cpoCaseSensitive", "cpoFiltered",
        "cpoParseItemsFromText", "cpoShowBorder", "cpoShowShadow"},
       [](uint32_t ABits)
       {
         return QVariant::fromValue(
             TVellocCompletionProposalOptions::FromRaw(TVellocCompletionProposalOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocCompletionProposalOptions>()},
      {"TVellocHighlightLineItemOptions",
       true,
       {"hlIgnoreCase", "hlMultiline", "hlDeleteOnHighlighterLoad"},
       [](uint32_t ABits) {
         return QVariant::fromValue(
             TVellocHighlightLineItemOptions::FromRaw(TVellocHighlightLineItemOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocHighlightLineItemOptions>()},
      {"TVellocLeftMarginBookmarkPanelOptions",
       true,
       {"bpoToggleBookmarkByClick", "bpoToggleMarkByClick", "bpoShowBookmarkColorsPopup"},
       [](uint32_t ABits)
       {
         return QVariant::fromValue(
             TVellocLeftMarginBookmarkPanelOptions::FromRaw(TVellocLeftMarginBookmarkPanelOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocLeftMarginBookmarkPanelOptions>()},
      {"TVellocLeftMarginBorderStyle",
       false,
       {"mbsNone", "mbsMiddle", "mbsRight"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocLeftMarginBorderStyle(AValue)); },
       QMetaType::fromType<TVellocLeftMarginBorderStyle>()},
      {"TVellocLeftMarginLineNumberOptions",
       true,
       {"lnoIntens", "lnoLeadingZeros", "lnoAfterLastLine", "lnoCompareMode"},
       [](uint32_t ABits)
       {
         return QVariant::fromValue(
             TVellocLeftMarginLineNumberOptions::FromRaw(TVellocLeftMarginLineNumberOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocLeftMarginLineNumberOptions>()},
      {"TVellocLeftMarginLineStateAlign",
       false,
       {"lsLeft", "lsRight"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocLeftMarginLineStateAlign(AValue)); },
       QMetaType::fromType<TVellocLeftMarginLineStateAlign>()},
      {"TVellocMatchingPairOptions",
       true,
       {"mpoHighlightAfterToken", "mpoHighlightUnmatched", "mpoUnderline", "mpoUseMatchedColor"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocMatchingPairOptions::FromRaw(TVellocMatchingPairOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocMatchingPairOptions>()},
      {"TVellocMinimapAlign",
       false,
       {"maLeft", "maRight"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocMinimapAlign(AValue)); },
       QMetaType::fromType<TVellocMinimapAlign>()},
      {"TVellocMinimapIndicatorOptions",
       true,
       {"ioInvertBlending", "ioShowBorder", "ioUseBlending"},
       [](uint32_t ABits) {
         return QVariant::fromValue(
             TVellocMinimapIndicatorOptions::FromRaw(TVellocMinimapIndicatorOptions::Bits(ABits)));
       },
       QMetaType::fromType<TVellocMinimapIndicatorOptions>()},
      {"TVellocMinimapOptions",
       true,
       {"moMinimapDragsScrollBar", "moShowBookmarks", "moShowSearchResults", "moShowSelection", "moShowSpecialChars"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocMinimapOptions::FromRaw(TVellocMinimapOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocMinimapOptions>()},
      {"TVellocRightMarginOptions",
       true,
       {"rmoAutoLineBreak", "rmoMouseMove", "rmoShowMovingHint"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocRightMarginOptions::FromRaw(TVellocRightMarginOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocRightMarginOptions>()},
      {"TVellocRulerOptions",
       true,
       {"roShowGuideLine", "roShowSelection"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocRulerOptions::FromRaw(TVellocRulerOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocRulerOptions>()},
      {"TVellocScrollHintFormat",
       false,
       {"shfTopLineOnly", "shfTopToBottom"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocScrollHintFormat(AValue)); },
       QMetaType::fromType<TVellocScrollHintFormat>()},
      {"TVellocScrollOptions",
       true,
       {"soAutoDisableScrollButtons", "soHalfPage", "soHintFollows", "soPastEndOfFileMarker", "soPastEndOfLine",
        "soShowVerticalScrollHint", "soWheelClickMove"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocScrollOptions::FromRaw(TVellocScrollOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocScrollOptions>()},
      {"TVellocSelectionMode",
       false,
       {"smColumn", "smNormal"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocSelectionMode(AValue)); },
       QMetaType::fromType<TVellocSelectionMode>()},
      {"TVellocSelectionOptions",
       true,
       {"soALTSetsColumnMode", "soExpandPrefix", "soExpandRealNumbers", "soHighlightSimilarTerms",
        "soTermsCaseSensitive", "soToEndOfLine", "soTripleClickRowSelect", "soAutoCopyToClipboard"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocSelectionOptions::FromRaw(TVellocSelectionOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocSelectionOptions>()},
      {"TVellocSpecialCharsLineBreakStyle",
       false,
       {"eolArrow", "eolCRLF", "eolEnter", "eolPilcrow"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocSpecialCharsLineBreakStyle(AValue)); },
       QMetaType::fromType<TVellocSpecialCharsLineBreakStyle>()},
      {"TVellocSpecialCharsOptions",
       true,
       {"scoTextColor", "scoMiddleColor", "scoShowOnlyInSelection"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocSpecialCharsOptions::FromRaw(TVellocSpecialCharsOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocSpecialCharsOptions>()},
      {"TVellocSpecialCharsStyle",
       false,
       {"scsDot", "scsSolid"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocSpecialCharsStyle(AValue)); },
       QMetaType::fromType<TVellocSpecialCharsStyle>()},
      {"TVellocSyncEditOptions",
       true,
       {"seCaseSensitive"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocSyncEditOptions::FromRaw(TVellocSyncEditOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocSyncEditOptions>()},
      {"TVellocTabOptions",
       true,
       {"toColumns", "toPreviousLineIndent", "toSelectedBlockIndent", "toTabsToSpaces"},
       [](uint32_t ABits) { return QVariant::fromValue(TVellocTabOptions::FromRaw(TVellocTabOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocTabOptions>()},
      {"TVellocUndoOptions",
       true,
       {"uoGroupUndo", "uoUndoAfterSave"},
       [](uint32_t ABits) { return QVariant::fromValue(TVellocUndoOptions::FromRaw(TVellocUndoOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocUndoOptions>()},
      {"TVellocWordWrapWidth",
       false,
       {"wwwPage", "wwwRightMargin"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocWordWrapWidth(AValue)); },
       QMetaType::fromType<TVellocWordWrapWidth>()},
      {"TBorderStyle",
       false,
       {"bsNone", "bsSingle"},
       [](uint32_t AValue) { return QVariant::fromValue(TBorderStyle(AValue)); },
       QMetaType::fromType<TBorderStyle>()},
      {"TVellocSearchEngine",
       false,
       {"seNormal", "seExtended", "seRegularExpression", "seWildcard"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocSearchEngine(AValue)); },
       QMetaType::fromType<TVellocSearchEngine>()},
      {"TVellocSearchOptions",
       true,
       {"soBeepIfStringNotFound", "soCaseSensitive", "soEntireScope", "soHighlightResults", "soIgnoreComments",
        "soSearchOnTyping", "soShowSearchStringNotFound", "soShowSearchMatchNotFound", "soWholeWordsOnly",
        "soWrapAround"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocSearchOptions::FromRaw(TVellocSearchOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocSearchOptions>()},
      {"TVellocResultPosition",
       false,
       {"rpBottom", "rpMiddle", "rpTop"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocResultPosition(AValue)); },
       QMetaType::fromType<TVellocResultPosition>()},
      {"TVellocSearchMapAlign",
       false,
       {"saLeft", "saRight"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocSearchMapAlign(AValue)); },
       QMetaType::fromType<TVellocSearchMapAlign>()},
      {"TVellocSearchMapOptions",
       true,
       {"moShowActiveLine"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocSearchMapOptions::FromRaw(TVellocSearchMapOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocSearchMapOptions>()},
      {"TVellocReplaceOptions",
       true,
       {"roBackwards", "roCaseSensitive", "roEntireScope", "roPrompt", "roReplaceAll", "roSelectedOnly",
        "roWholeWordsOnly"},
       [](uint32_t ABits)
       { return QVariant::fromValue(TVellocReplaceOptions::FromRaw(TVellocReplaceOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocReplaceOptions>()},
      {"TVellocReplaceTextAction",
       false,
       {"rtaAddLineBreak", "rtaDeleteLine", "rtaReplace"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocReplaceTextAction(AValue)); },
       QMetaType::fromType<TVellocReplaceTextAction>()},
      {"TVellocOptions",
       true,
       {"eoAddHTMLCodeToClipboard", "eoAutoIndent", "eoDragDropEditing", "eoDropFiles", "eoLoadColors",
        "eoLoadFontNames", "eoLoadFontSizes", "eoLoadFontStyles", "eoShowControlCharacters",
        "eoShowLineNumbersInHTMLExport", "eoShowNonBreakingSpaceAsSpace", "eoShowNullCharacters", "eoSpellCheck",
        "eoShowZeroWidthSpaces", "eoTrimTrailingSpaces", "eoTrailingLineBreak"},
       [](uint32_t ABits) { return QVariant::fromValue(TVellocOptions::FromRaw(TVellocOptions::Bits(ABits))); },
       QMetaType::fromType<TVellocOptions>()},
      {"TVellocOvertypeMode",
       false,
       {"omInsert", "omOverwrite"},
       [](uint32_t AValue) { return QVariant::fromValue(TVellocOvertypeMode(AValue)); },
       QMetaType::fromType<TVellocOvertypeMode>()},
  };
  return LTypes;
}

// Linear search by name, nullptr for a name not in the table; SetProperty dereferences the result
// for two literal names, so those entries must stay.
const TEnumType* FindEnumType(const QByteArray& AType)
{
  for (const TEnumType& LType : EnumTypes())
    if (AType == LType.Type)
      return &LType;
  return nullptr;
}

// The same search by meta type, used where only the property is known.
const TEnumType* FindEnumType(QMetaType AType)
{
  for (const TEnumType& LType : EnumTypes())
    if (AType == LType.Meta)
      return &LType;
  return nullptr;
}

// An enumeration takes exactly one member name; a set takes names separated by commas, with
// optional brackets around them and blanks around each, and ORs their bits. For TVellocUndoOptions
// "[uoGroupUndo, uoUndoAfterSave]" gives 1 | 2 = 3 and "[]" gives the empty set; a repeated name
// sets the same bit again. Names are case-sensitive and an unknown one throws.
QVariant EnumValue(const TEnumType& AType, const QString& AText)
{
  const auto LIndex = [&](const QString& AName)
  {
    for (size_t i = 0; i < AType.Members.size(); ++i)
      if (AName == QLatin1String(AType.Members[i]))
        return uint32_t(i);
    throw EScript(QStringLiteral("\"%1\" is no member of %2").arg(AName, QLatin1String(AType.Type)));
  };
  if (!AType.IsSet)
    return AType.Make(LIndex(AText));
  QString LText = AText;
  // Brackets are stripped only as a pair; a lone "[" stays on the first name, which then matches
  // no member.
  if (LText.startsWith(u'[') && LText.endsWith(u']'))
    LText = LText.mid(1, LText.size() - 2);
  uint32_t LBits = 0;
  for (const QString& LName : LText.split(u',', Qt::SkipEmptyParts))
    LBits |= 1u << LIndex(LName.trimmed());
  return AType.Make(LBits);
}

// "\n", "\r", "\t", "\\" and "\uXXXX" in a script's text.
QString Unescape(const QString& AText)
{
  QString LResult;
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar C = AText.at(i);
    // A backslash as the very last character is kept as it stands.
    if (C != u'\\' || i + 1 >= AText.size())
    {
      LResult += C;
      continue;
    }
    const QChar LNext = AText.at(++i);
    if (LNext == u'n')
      LResult += u'\n';
    else if (LNext == u'r')
      LResult += u'\r';
    else if (LNext == u't')
      LResult += u'\t';
    else if (LNext == u'\\')
      LResult += u'\\';
    else if (LNext == u'u' && i + 4 < AText.size())
    {
      bool LOk = false;
      const ushort LCode = AText.mid(i + 1, 4).toUShort(&LOk, 16);
      if (!LOk)
        throw EScript(QStringLiteral("bad escape \"\\u%1\"").arg(AText.mid(i + 1, 4)));
      LResult += QChar(LCode);
      // Skips the four hex digits; the loop's ++i then steps past the last of them.
      i += 4;
    }
    else
      throw EScript(QStringLiteral("bad escape \"\\%1\"").arg(LNext));
  }
  return LResult;
}

QString Escape(const QString& AText)
{
  QString LResult;
  for (const QChar C : AText)
  {
    if (C == u'\\')
      LResult += QStringLiteral("\\\\");
    else if (C == u'\n')
      LResult += QStringLiteral("\\n");
    else if (C == u'\r')
      LResult += QStringLiteral("\\r");
    else if (C == u'\t')
      LResult += QStringLiteral("\\t");
    else if (C.unicode() < 32)
      LResult += QStringLiteral("\\u%1").arg(C.unicode(), 4, 16, QLatin1Char('0'));
    else
      LResult += C;
  }
  return LResult;
}

// Decimal only; anything toInt rejects throws with the text in the message.
int32_t Number(const QString& AText)
{
  bool LOk = false;
  const int32_t LValue = AText.toInt(&LOk);
  if (!LOk)
    throw EScript(QStringLiteral("\"%1\" is no number").arg(AText));
  return LValue;
}

// Accepts true or false in any case, such as TRUE; anything else throws.
bool Boolean(const QString& AText)
{
  if (AText.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (AText.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  throw EScript(QStringLiteral("\"%1\" is neither true nor false").arg(AText));
}

// Where a dotted path of published properties ends, from the control: the
// object and its property, or, past a value object (the search's NEAR
// operator), the property that holds it and the member.
struct TPropertyPlace
{
  // The object whose property ends the path, or that holds the value object.
  QObject* Object = nullptr;
  // The last property on that object, or the one holding the value object.
  QMetaProperty Property;
  // Invalid unless the path ends on a member of a value object.
  QMetaProperty Member;
};

// Walks the path part by part from the editor: each part must be a property of the current object,
// and a middle part is read as a QObject* to continue on. A value-object property may only be the
// next-to-last part, with one of its members last, so A.B.C with B a value object works while
// A.B.C.D does not. An unknown name, a null object on the way and a value object deeper than one
// member all end in the same throw.
TPropertyPlace FindProperty(TVelloc& AEditor, const QString& APath)
{
  const QStringList LParts = APath.split(u'.');
  QObject* LObject = &AEditor;
  for (qsizetype i = 0; LObject && i < LParts.size(); ++i)
  {
    const int LIndex = LObject->metaObject()->indexOfProperty(LParts.at(i).toLatin1().constData());
    if (LIndex < 0)
      break;
    const QMetaProperty LProperty = LObject->metaObject()->property(LIndex);
    // The last part ends the walk on the current object, whatever the property's type.
    if (i + 1 == LParts.size())
      return {LObject, LProperty, QMetaProperty()};
    if (LProperty.metaType().flags().testFlag(QMetaType::IsGadget))
    {
      const QMetaObject* LMeta = LProperty.metaType().metaObject();
      const int LMember = i + 2 == LParts.size() ? LMeta->indexOfProperty(LParts.last().toLatin1().constData()) : -1;
      if (LMember < 0)
        break;
      return {LObject, LProperty, LMeta->property(LMember)};
    }
    // A property that is not a QObject pointer gives nullptr here, which ends the loop and throws.
    LObject = LProperty.read(LObject).value<QObject*>();
  }
  throw EScript(QStringLiteral("no property \"%1\"").arg(APath));
}

// The value of a script's text for a property of the given type.
QVariant ScriptValue(const QMetaProperty& AProperty, const QString& APath, const QString& AValue)
{
  // The table's enumerations and sets come first, as their meta types match none of the cases
  // below.
  if (const TEnumType* LType = FindEnumType(AProperty.metaType()))
    return EnumValue(*LType, AValue);
  switch (AProperty.metaType().id())
  {
  case QMetaType::Bool: return Boolean(AValue);
  case QMetaType::QString: return Unescape(AValue);
  case QMetaType::Char:
  case QMetaType::SChar:
  case QMetaType::UChar:
    // A character, as "?" or "\\u0041" writes it.
    if (const QString LText = Unescape(AValue); LText.size() == 1 && LText.at(0).unicode() < 0x80)
      return QVariant::fromValue(char(LText.at(0).unicode()));
    // Two characters, an empty text or a non-ASCII one end here.
    throw EScript(QStringLiteral("\"%1\" is no character").arg(AValue));
  // Integers are trimmed, read as long long, converted to the property's type and read back; a
  // value the type cannot hold, such as 70000 for a Short, reads back different and throws.
  case QMetaType::Short:
  case QMetaType::UShort:
  case QMetaType::Int:
  case QMetaType::UInt:
  case QMetaType::Long:
  case QMetaType::ULong:
  case QMetaType::LongLong:
  case QMetaType::ULongLong:
  {
    bool LOk = false;
    const qlonglong LNumber = AValue.trimmed().toLongLong(&LOk);
    QVariant LValue(LNumber);
    if (!LOk || !LValue.convert(AProperty.metaType()) || LValue.toLongLong() != LNumber)
      throw EScript(QStringLiteral("\"%1\" is no number for %2").arg(AValue, APath));
    return LValue;
  }
  // Every type not listed above, floating point included, cannot be written from a script.
  default: throw EScript(QStringLiteral("\"%1\" cannot be set from a script").arg(APath));
  }
}

// A published property of the control, or of an option object (and the
// objects it holds), by its dotted path.
void SetProperty(TVelloc& AEditor, const QString& APath, const QString& AValue)
{
  // These few paths go through the control's own setters or command processor and never reach the
  // property walk below.
  if (APath == u"Options")
  {
    // The set built from the names is handed to SetOptions as a whole.
    AEditor.SetOptions(EnumValue(*FindEnumType("TVellocOptions"), AValue).value<TVellocOptions>());
    return;
  }
  if (APath == u"ReadOnly")
  {
    AEditor.SetReadOnly(Boolean(AValue));
    return;
  }
  if (APath == u"OvertypeMode")
  {
    // omInsert runs the InsertMode command and any other member the OverwriteMode command.
    AEditor.CommandProcessor(EnumValue(*FindEnumType("TVellocOvertypeMode"), AValue).value<TVellocOvertypeMode>() ==
                                     TVellocOvertypeMode::omInsert
                                 ? TKeyCommands::InsertMode
                                 : TKeyCommands::OverwriteMode);
    return;
  }
  if (APath == u"Lines.LineBreak")
  {
    // The value's place in this list is the TVellocLineBreak ordinal, lbCRLF 0, lbLF 1, lbCR 2;
    // the match is exact and case-sensitive.
    const QStringList LNames{QStringLiteral("lbCRLF"), QStringLiteral("lbLF"), QStringLiteral("lbCR")};
    if (!LNames.contains(AValue))
      throw EScript(QStringLiteral("\"%1\" is no member of TVellocLineBreak").arg(AValue));
    AEditor.Lines()->SetLineBreak(TVellocLineBreak(LNames.indexOf(AValue)));
    return;
  }
  if (APath.startsWith(u"Colors."))
  {
    // Colours are written #rrggbb, as a person reads them.
    const QString LName = APath.mid(7);
    // Exactly seven characters with a leading # pass: #ff8000 is taken, while #f80 and a name such
    // as red, which QColor would accept, throw.
    const QColor LColor(AValue.trimmed());
    if (!AValue.trimmed().startsWith(u'#') || AValue.trimmed().size() != 7 || !LColor.isValid())
      throw EScript(QStringLiteral("\"%1\" is no colour of the form #rrggbb").arg(AValue.trimmed()));
    // The part after "Colors." names the colour; false from SetColorByName means no colour has
    // that name.
    if (!AEditor.Colors()->SetColorByName(LName, RGB(LColor.red(), LColor.green(), LColor.blue())))
      throw EScript(QStringLiteral("no colour \"%1\"").arg(LName));
    return;
  }
  // Every other path is resolved through the published properties; an unwritable property counts
  // as a failed write.
  const TPropertyPlace LPlace = FindProperty(AEditor, APath);
  bool LWritten = LPlace.Property.isWritable();
  if (LWritten && LPlace.Member.isValid())
  {
    // A value object is read as a copy, its member written into that copy and the whole copy
    // written back, since writing the member alone would change only the copy.
    QVariant LGadget = LPlace.Property.read(LPlace.Object);
    LWritten = LPlace.Member.writeOnGadget(LGadget.data(), ScriptValue(LPlace.Member, APath, AValue)) &&
               LPlace.Property.write(LPlace.Object, LGadget);
  }
  else if (LWritten)
    LWritten = LPlace.Property.write(LPlace.Object, ScriptValue(LPlace.Property, APath, AValue));
  if (!LWritten)
    throw EScript(QStringLiteral("\"%1\" cannot be set to \"%2\"").arg(APath, AValue));
  // A size, spacing or margin changed: the rows and columns that fit are
  // measured again, as after the options are applied.
  AEditor.SizeOrFontChanged(false);
  // Repaints the text area so that a later shot shows the change.
  AEditor.viewport()->update();
}

// "PATH VALUE" as a script writes the value.
QString PropertyLine(TVelloc& AEditor, const QString& APath)
{
  // Reads the same place that set writes: for a value object, the member is read from the copy the
  // holding property returns.
  const TPropertyPlace LPlace = FindProperty(AEditor, APath);
  const QMetaProperty& LProperty = LPlace.Member.isValid() ? LPlace.Member : LPlace.Property;
  const QVariant LValue = LPlace.Member.isValid()
                              ? LPlace.Member.readOnGadget(LPlace.Property.read(LPlace.Object).constData())
                              : LPlace.Property.read(LPlace.Object);
  QString LText;
  if (const TEnumType* LType = FindEnumType(LProperty.metaType()))
  {
    // Enumerations and sets hold their ordinal or bits, at most 32 of them.
    uint32_t LBits = 0;
    // The first bytes of the value, at most four, hold the ordinal or the bits. Set members print
    // in table order, so bits 0b101 over members a, b, c print as [a,c] and no bits as []; an
    // ordinal outside the table prints as an empty text.
    std::memcpy(&LBits, LValue.constData(), std::min<size_t>(size_t(LProperty.metaType().sizeOf()), sizeof(LBits)));
    QStringList LNames;
    for (size_t i = 0; i < LType->Members.size(); ++i)
      if (LType->IsSet ? (LBits & (1u << i)) != 0 : LBits == i)
        LNames.append(QLatin1String(LType->Members[i]));
    LText = LType->IsSet ? u'[' + LNames.join(u',') + u']' : LNames.value(0);
  }
  else if (LProperty.metaType().id() == QMetaType::Bool)
    LText = LValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
  else if (LProperty.metaType().id() == QMetaType::Char)
    LText = Escape(QString(QChar(char16_t(LValue.value<char>()))));
  else if (LProperty.metaType().id() == QMetaType::QString)
    LText = Escape(LValue.toString());
  else if (LValue.canConvert<qlonglong>() && !LProperty.metaType().flags().testFlag(QMetaType::PointerToQObject))
    LText = QString::number(LValue.toLongLong());
  else
    throw EScript(QStringLiteral("\"%1\" is not a value").arg(APath));
  // Enumerations, sets, booleans and strings print in the form that set reads back.
  return APath + u' ' + LText + u'\n';
}

// Holds what a script builds up over its lines, namely the macro recorder, a spell checker made on
// demand and the widget used for focus-out, and turns each line into calls on the editor. Run is
// the entry point; errors are thrown and the caller reports them with the line number.
class TScript
{
public:
  // The recorder is attached at once, so it is in place before any macro statement.
  explicit TScript(TVelloc& AEditor) : FEditor(AEditor) { FEditor.SetMacroRecorder(&FMacroRecorder); }
  // Detaches the checker and the recorder, both owned here, so that the editor keeps no pointer to
  // them once this object is gone.
  ~TScript()
  {
    FEditor.SetSpellCheck(nullptr);
    FEditor.SetMacroRecorder(nullptr);
  }

  void Run(const QString& ALine)
  {
    const QString LLine = ALine.trimmed();
    if (LLine.isEmpty())
      return;
    // The verb runs up to the first space of the trimmed line.
    const qsizetype LSpace = LLine.indexOf(u' ');
    const QString LVerb = LLine.left(LSpace < 0 ? LLine.size() : LSpace);
    // The rest is cut from the untrimmed line, after the first space behind the verb, so inner and
    // trailing blanks reach text statements: for "type  a b " it is " a b ", keeping the second
    // space. A line with no space has an empty rest.
    const QString LRest = LSpace < 0 ? QString() : ALine.mid(ALine.indexOf(u' ', ALine.indexOf(LVerb)) + 1);
    // The word form of the rest, blanks dropped, for statements that take counted words; a wrong
    // count matches no branch and ends in unknown statement. set, cmd and macro take their first
    // word as a name and everything after it, blanks included, as the value.
    const QStringList LArguments = LRest.split(u' ', Qt::SkipEmptyParts);
    if (LVerb == u"highlighter" && !LRest.isEmpty())
      FEditor.Highlighter()->LoadFromFile(LRest.trimmed());
    else if (LVerb == u"set" && LArguments.size() >= 2)
      SetProperty(FEditor, LArguments.at(0), LRest.mid(LRest.indexOf(LArguments.at(0)) + LArguments.at(0).size() + 1));
    else if (LVerb == u"caret" && LArguments.size() == 2)
    {
      // caret LINE CHAR: GetPosition takes the char first, hence the swapped order; the selection
      // collapses onto the new caret.
      const TVellocTextPosition LCaret = GetPosition(Number(LArguments.at(1)), Number(LArguments.at(0)));
      FEditor.SetTextPosition(LCaret);
      FEditor.SetSelectionStartPosition(FEditor.TextPosition());
    }
    else if (LVerb == u"select" && LArguments.size() == 4)
    {
      // select takes the anchor's line and char, then the caret's; the anchor becomes the
      // selection start and the caret its end, whichever comes first in the text.
      const TVellocTextPosition LAnchor = GetPosition(Number(LArguments.at(1)), Number(LArguments.at(0)));
      const TVellocTextPosition LCaret = GetPosition(Number(LArguments.at(3)), Number(LArguments.at(2)));
      FEditor.SetTextPosition(LCaret);
      FEditor.SetSelectionStartPosition(LAnchor);
      FEditor.SetSelectionEndPosition(LCaret);
    }
    else if (LVerb == u"cmd" && !LArguments.isEmpty())
      Command(LArguments.at(0), LRest.mid(LRest.indexOf(LArguments.at(0)) + LArguments.at(0).size() + 1));
    else if (LVerb == u"hscroll" && LArguments.size() == 1)
      FEditor.SetHorizontalScrollPosition(Number(LArguments.at(0)));
    else if (LVerb == u"clipboard")
      QGuiApplication::clipboard()->setText(Unescape(LRest));
    else if (LVerb == u"save" && !LRest.trimmed().isEmpty())
      FEditor.SaveToFile(LRest.trimmed());
    else if (LVerb == u"macro" && !LArguments.isEmpty())
      Macro(LArguments.at(0), LRest.mid(LRest.indexOf(LArguments.at(0)) + LArguments.at(0).size() + 1).trimmed());
    else if (LVerb == u"print" && LArguments.size() == 1)
      Print(LArguments.at(0));
    else if (LVerb == u"print" && LArguments.size() == 2 && LArguments.at(0) == u"shadow")
      Print(LArguments.at(0), LArguments.at(1));
    else if (LVerb == u"print" && LArguments.size() == 2 && LArguments.at(0) == u"property")
      ProbeOut(PropertyLine(FEditor, LArguments.at(1)));
    else if (LVerb == u"shot" && !LRest.trimmed().isEmpty())
      Shot(LRest.trimmed());
    else if (LVerb == u"spell" && !LRest.trimmed().isEmpty())
      Spell(LRest.trimmed());
    else if (LVerb == u"tick" && LArguments.size() == 1 && LArguments.at(0) == u"completion")
      FEditor.CompletionProposalTimerTick();
    else if (LVerb == u"tick" && LArguments.size() == 1 && LArguments.at(0) == u"folding")
      FEditor.CodeFoldingDelayTimerTick();
    else if (LVerb == u"tick" && LArguments.size() == 1 && LArguments.at(0) == u"blink")
      FEditor.CaretBlinkTimerTick();
    else if (LVerb == u"tick" && LArguments.size() == 1 && LArguments.at(0) == u"autoscroll")
      FEditor.ScrollTimerTick();
    else if (LVerb == u"tick" && LArguments.size() == 1 && LArguments.at(0) == u"wheelscroll")
      FEditor.MouseScrollTimerTick();
    else if (LVerb == u"tick" && LArguments.size() == 1 && LArguments.at(0) == u"multicaret")
      FEditor.MultiCaretTimerTick();
    else if (LVerb == u"focus-out" && LArguments.isEmpty())
    {
      // Without an FOther set, focus-out does nothing.
      if (FOther)
        FOther->setFocus(Qt::TabFocusReason);
    }
    else if (LVerb == u"focus-in" && LArguments.isEmpty())
      FEditor.setFocus(Qt::TabFocusReason);
    else if ((LVerb == u"collapse" || LVerb == u"expand") && LArguments.size() == 1)
      Fold(LVerb == u"collapse", Number(LArguments.at(0)));
    else if (LVerb == u"type" && !LRest.isEmpty())
      ProbeTypeText(&FEditor, Unescape(LRest));
    else if (LVerb == u"keys" && !LArguments.isEmpty())
      for (const QString& LStroke : LArguments)
        Keys(LStroke);
    else if (LVerb == u"bind" && (LArguments.size() == 2 || LArguments.size() == 3))
      Bind(LArguments.at(0), LArguments.at(1), LArguments.size() == 3 ? LArguments.at(2) : QString());
    else if (LVerb == u"ime-preedit" && !LRest.isEmpty())
    {
      // A preedit string with no attributes, so neither a cursor nor formatting is sent.
      QInputMethodEvent LEvent(Unescape(LRest), {});
      QApplication::sendEvent(&FEditor, &LEvent);
    }
    else if (LVerb == u"ime-commit" && !LRest.isEmpty())
    {
      // Commits the text in one event, with an empty preedit.
      QInputMethodEvent LEvent;
      LEvent.setCommitString(Unescape(LRest));
      QApplication::sendEvent(&FEditor, &LEvent);
    }
    else if ((LVerb == u"click" || LVerb == u"dclick" || LVerb == u"tclick") &&
             (LArguments.size() == 2 || (LVerb == u"click" && LArguments.size() == 3)))
      MouseClicks(LVerb == u"click"    ? 1
                  : LVerb == u"dclick" ? 2
                                       : 3,
                  Number(LArguments.at(0)), Number(LArguments.at(1)),
                  LArguments.size() == 3 ? Modifiers(LArguments.at(2)) : Qt::NoModifier);
    else if (LVerb == u"drag" && (LArguments.size() == 4 || LArguments.size() == 5))
      Drag(CellPoint(Number(LArguments.at(0)), Number(LArguments.at(1))),
           CellPoint(Number(LArguments.at(2)), Number(LArguments.at(3))),
           LArguments.size() == 5 ? Modifiers(LArguments.at(4)) : Qt::NoModifier);
    else if (LVerb == u"wheel" && (LArguments.size() == 1 || LArguments.size() == 2))
      Wheel(Number(LArguments.at(0)), LArguments.size() == 2 ? Modifiers(LArguments.at(1)) : Qt::NoModifier);
    else if (LVerb == u"click-margin" && LArguments.size() == 2 &&
             (LArguments.at(1) == u"marks" || LArguments.at(1) == u"fold"))
      ClickMargin(Number(LArguments.at(0)), LArguments.at(1) == u"fold");
    else if (LVerb == u"drop-files" && !LArguments.isEmpty())
      DropFiles(LArguments);
    else if (LVerb == u"hover-fold" && LArguments.size() == 1)
      HoverFold(Number(LArguments.at(0)));
    else if (LVerb == u"mouse-leave" && LArguments.isEmpty())
      MouseLeave();
    else
      throw EScript(QStringLiteral("unknown statement \"%1\"").arg(LLine));
  }

private:
  // Modifiers written as in short-cut texts, "Shift+Ctrl".
  static Qt::KeyboardModifiers Modifiers(const QString& AText)
  {
    // Names are case-sensitive and joined by +; "Shift+Ctrl" gives both, while "ctrl", "Meta" or a
    // trailing + with an empty name throw.
    Qt::KeyboardModifiers LKeys;
    for (const QString& LName : AText.split(u'+'))
      if (LName == u"Shift")
        LKeys |= Qt::ShiftModifier;
      else if (LName == u"Ctrl")
        LKeys |= Qt::ControlModifier;
      else if (LName == u"Alt")
        LKeys |= Qt::AltModifier;
      else
        throw EScript(QStringLiteral("bad modifiers \"%1\"").arg(AText));
    return LKeys;
  }

  // The left part of the cell of the character at (AChar, ALine), by the
  // control's own mapping, in viewport pixels.
  QPoint CellPoint(int32_t ALine, int32_t AChar)
  {
    if (ALine < 0 || ALine >= std::max(FEditor.Lines()->Count(), 1) || AChar < 1)
      throw EScript(QStringLiteral("no character at line %1, char %2").arg(ALine).arg(AChar));
    const QPoint LTop = FEditor.ViewPositionToPixels(FEditor.TextToViewPosition(GetPosition(AChar, ALine)));
    // A quarter of a character in, at least one pixel, and half a line down: with CharWidth 8 and
    // LineHeight 16 the point lies 2 right of and 8 below the cell's top left.
    return LTop + QPoint(std::max(FEditor.CharWidth() / 4, 1), FEditor.LineHeight() / 2);
  }

  // A double click is press, release, double-click press, release; a third
  // press and release follow for a triple click.
  void MouseClicks(int ACount, int32_t ALine, int32_t AChar, Qt::KeyboardModifiers AKeys)
  {
    // Every press and release goes straight to the viewport at one point, with the left button and
    // the same modifiers.
    QWidget* LView = FEditor.viewport();
    const QPoint LPoint = CellPoint(ALine, AChar);
    QTest::mousePress(LView, Qt::LeftButton, AKeys, LPoint);
    QTest::mouseRelease(LView, Qt::LeftButton, AKeys, LPoint);
    if (ACount >= 2)
    {
      QTest::mouseDClick(LView, Qt::LeftButton, AKeys, LPoint);
      QTest::mouseRelease(LView, Qt::LeftButton, AKeys, LPoint);
    }
    if (ACount >= 3)
    {
      QTest::mousePress(LView, Qt::LeftButton, AKeys, LPoint);
      QTest::mouseRelease(LView, Qt::LeftButton, AKeys, LPoint);
    }
  }

  // Presses at AFrom and moves past the drag distance; the later moves and
  // the release, with AKeys, come from timers, so that they reach a drag's
  // own loop when the press started one. Events go through the window, as
  // a real pointer's do.
  void Drag(const QPoint& AFrom, const QPoint& ATo, Qt::KeyboardModifiers AKeys)
  {
    QWidget* LTop = FEditor.window();
    QWindow* LWindow = LTop->windowHandle();
    if (!LWindow)
      throw EScript(QStringLiteral("the editor has no window"));
    // A drag finds its target by the window's place on the display.
    if (!QTest::qWaitForWindowExposed(LTop))
      throw EScript(QStringLiteral("the editor's window is not shown"));
    // A further short wait after exposure before the first press.
    QTest::qWait(100);
    const QPoint LFrom = FEditor.viewport()->mapTo(LTop, AFrom);
    const QPoint LTo = FEditor.viewport()->mapTo(LTop, ATo);
    // The press carries no modifiers; AKeys reach only the release.
    QTest::mousePress(LWindow, Qt::LeftButton, Qt::NoModifier, LFrom);
    bool LReleased = false;
    // The timers are parented to the top window, so none of them fires once it is gone.
    QTimer::singleShot(150, LTop, [=] { QTest::mouseMove(LWindow, LTo); });
    QTimer::singleShot(300, LTop, [=] { QTest::mouseMove(LWindow, LTo + QPoint(1, 0)); });
    QTimer::singleShot(500, LTop,
                       [=, &LReleased]
                       {
                         QTest::mouseRelease(LWindow, Qt::LeftButton, AKeys, LTo + QPoint(1, 0));
                         LReleased = true;
                       });
    // The first move is synchronous and goes beyond the drag distance toward the target's side:
    // with a start distance of 10 it moves 14 pixels right, or left when the target lies left.
    const int LStep = QApplication::startDragDistance() + 4;
    QTest::mouseMove(LWindow, LFrom + QPoint(LTo.x() >= LFrom.x() ? LStep : -LStep, 0));
    // Waits up to 100 × 20 ms, two seconds, for the release timer, then 100 ms more.
    for (int i = 0; i < 100 && !LReleased; ++i)
      QTest::qWait(20);
    QTest::qWait(100);
  }

  void Wheel(int ADelta, Qt::KeyboardModifiers AKeys)
  {
    // The wheel turns at the viewport's centre with no pixel delta; ADelta is the vertical angle
    // delta, where Qt counts 120 per notch and a positive value means away from the user. The
    // event goes to the viewport directly, not through the window.
    const QPointF LPoint(FEditor.viewport()->width() / 2, FEditor.viewport()->height() / 2);
    QWheelEvent LEvent(LPoint, FEditor.viewport()->mapToGlobal(LPoint), QPoint(), QPoint(0, ADelta), Qt::NoButton,
                       AKeys, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(FEditor.viewport(), &LEvent);
  }

  // A click in the marks panel or the folding column beside line ALine.
  void ClickMargin(int32_t ALine, bool AFold)
  {
    const int32_t LMargin = FEditor.GetLeftMarginWidth();
    const int32_t LFold = FEditor.CodeFolding()->GetWidth();
    // A folding column narrower than 6 pixels counts as not shown.
    if (AFold && LFold < 6)
      throw EScript(QStringLiteral("no folding column shows"));
    // The folding click lands one pixel inside a column taken to end at the left margin's right
    // edge: with a margin of 60 and a folding width of 14, x is 47. A marks click is at x 2; both
    // use the middle height of line ALine's row.
    const int32_t X = AFold ? LMargin - LFold + 1 : 2;
    const QPoint LPoint(X, CellPoint(ALine, 1).y());
    QTest::mousePress(FEditor.viewport(), Qt::LeftButton, Qt::NoModifier, LPoint);
    QTest::mouseRelease(FEditor.viewport(), Qt::LeftButton, Qt::NoModifier, LPoint);
  }

  // The pointer comes to rest on the collapsed-text mark of the range that
  // starts on line ALine (from 1), moving through the window as a real
  // pointer's events do.
  void HoverFold(int32_t ALine)
  {
    TVellocCodeFoldingRange* LRange = FEditor.CodeFoldingRangeFromLine(ALine);
    if (!LRange || !LRange->Collapsed())
      throw EScript(QStringLiteral("no collapsed fold range starts on line %1").arg(ALine));
    // The mark is placed where it is painted, and on a real display a window
    // paints only once it is exposed.
    if (FEditor.isVisible())
      (void)QTest::qWaitForWindowExposed(FEditor.window(), 5000);
    // repaint paints at once, so the mark's rectangle comes from this paint when it is read below.
    FEditor.viewport()->repaint();
    // The mark's rectangle is shifted left by the left-margin width and must still end right of
    // that width; otherwise no mark counts as shown.
    const QRect LMark = LRange->CollapseMarkRect().translated(-FEditor.GetLeftMarginWidth(), 0);
    if (LMark.isEmpty() || LMark.right() <= FEditor.GetLeftMarginWidth())
      throw EScript(QStringLiteral("no collapsed-text mark shows on line %1").arg(ALine));
    QWidget* LTop = FEditor.window();
    QWindow* LWindow = LTop->windowHandle();
    if (!LWindow)
      throw EScript(QStringLiteral("the editor has no window"));
    const QPoint LAt = FEditor.viewport()->mapTo(LTop, LMark.center());
    // Two moves, the first one line above the mark's centre and the second on it; processEvents
    // then delivers whatever they queued before the next statement.
    QTest::mouseMove(LWindow, LAt - QPoint(0, FEditor.LineHeight()));
    QTest::mouseMove(LWindow, LAt);
    QApplication::processEvents();
  }

  // The pointer leaves the window: the window gets the leave that the
  // window system sends (no move reaches it from outside), and Qt hands it
  // on to the widgets the pointer was over.
  void MouseLeave()
  {
    QWidget* LTop = FEditor.window();
    QWindow* LWindow = LTop->windowHandle();
    if (!LWindow)
      throw EScript(QStringLiteral("the editor has no window"));
    QEvent LLeave(QEvent::Leave);
    QCoreApplication::sendEvent(LWindow, &LLeave);
    QApplication::processEvents();
  }

  // Prints hint none when there is no hint form or it is hidden; otherwise its geometry and one
  // hint-row line per item, in list order.
  void PrintHint()
  {
    const TVellocCodeFoldingHintForm* LForm = FEditor.CodeFoldingHintForm();
    if (!LForm || !LForm->isVisible())
    {
      ProbeOut(QStringLiteral("hint none\n"));
      return;
    }
    const QRect LRect = LForm->geometry();
    ProbeOut(QStringLiteral("hint %1 %2 %3 %4\n").arg(LRect.x()).arg(LRect.y()).arg(LRect.width()).arg(LRect.height()));
    for (const QString& LItem : LForm->ItemList())
      ProbeOut(QStringLiteral("hint-row %1\n").arg(LItem));
  }

  // A drop of file URLs, entered first as the desktop does.
  void DropFiles(const QStringList& APaths)
  {
    // Each path is made absolute against the current directory before it becomes a file URL.
    QList<QUrl> LUrls;
    for (const QString& LPath : APaths)
      LUrls << QUrl::fromLocalFile(QFileInfo(LPath).absoluteFilePath());
    // The drop handler is replaced by one that prints each dropped name, and it stays in place for
    // the rest of the script.
    FEditor.Events().OnDropFiles = [](QObject*, const QPoint&, const QStringList& AFiles)
    {
      for (const QString& LName : AFiles)
        ProbeOut(QStringLiteral("dropped %1\n").arg(LName));
    };
    QMimeData LData;
    LData.setUrls(LUrls);
    // Enter, then drop, both at the viewport's horizontal centre 10 pixels from the top, as a copy
    // with the left button.
    const QPoint LPoint(FEditor.viewport()->width() / 2, 10);
    QDragEnterEvent LEnter(LPoint, Qt::CopyAction, &LData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FEditor.viewport(), &LEnter);
    QDropEvent LDrop(LPoint, Qt::CopyAction, &LData, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(FEditor.viewport(), &LDrop);
  }

  // Attaches a checker with the dictionary and checks the whole text.
  void Spell(const QString& ADictionary)
  {
    // One checker serves the whole script: it is detached while the dictionary changes, attached
    // again, eoSpellCheck is added to the options and the whole text is checked.
    if (!FSpellCheck)
      FSpellCheck = std::make_unique<TVellocSpellCheck>();
    FEditor.SetSpellCheck(nullptr);
    FSpellCheck->SetFilename(ADictionary);
    FEditor.SetSpellCheck(FSpellCheck.get());
    FEditor.SetOptions(FEditor.Options() + TVellocOptions{TVellocOption::eoSpellCheck});
    FEditor.DoSpellCheck();
  }

  // A decimal number up to 0xFFFF is taken as the command code itself; anything else is looked up
  // with the prefix TKeyCommands., so cmd InsertMode looks up TKeyCommands.InsertMode.
  static TVellocCommand CommandByName(const QString& AName)
  {
    TVellocCommand LCommand = 0;
    bool LNumber = false;
    const uint LCode = AName.toUInt(&LNumber);
    if (LNumber && LCode <= 0xFFFF)
      return TVellocCommand(LCode);
    if (!CommandIdentToCode(QStringLiteral("TKeyCommands.") + AName, LCommand))
      throw EScript(QStringLiteral("unknown command \"%1\"").arg(AName));
    return LCommand;
  }

  // A stroke as the keymap writes it, "Shift+Ctrl+J" or "Enter".
  static void StrokeToKey(const QString& AStroke, uint16_t& AKey, TShiftState& AShift)
  {
    // Throws when the text gives no shortcut or a shortcut with no key.
    const TShortCut LShortCut = TextToShortCut(AStroke);
    ShortCutToKey(LShortCut, AKey, AShift);
    if (LShortCut == 0 || AKey == 0)
      throw EScript(QStringLiteral("bad key stroke \"%1\"").arg(AStroke));
  }

  // The Qt key that the key layer reads as the virtual key AKey, found
  // through the layer's own translation: letters, digits and function keys
  // first, then the named keys, the unshifted punctuation of a US layout, the
  // other characters and the number pad.
  static bool QtKeyOf(uint16_t AKey, int& AQtKey, Qt::KeyboardModifiers& AKeypad)
  {
    // Built once, in the order the comment above gives; the later ranges repeat some earlier keys,
    // which only repeats a test.
    static const std::vector<int> LCandidates = []
    {
      std::vector<int> LKeys;
      for (int LKey = Qt::Key_A; LKey <= Qt::Key_Z; ++LKey)
        LKeys.push_back(LKey);
      for (int LKey = Qt::Key_0; LKey <= Qt::Key_9; ++LKey)
        LKeys.push_back(LKey);
      for (int LKey = Qt::Key_F1; LKey <= Qt::Key_F24; ++LKey)
        LKeys.push_back(LKey);
      for (int LKey = Qt::Key_Escape; LKey <= Qt::Key_Direction_R; ++LKey)
        LKeys.push_back(LKey);
      for (const char LChar : std::string_view(" `-=[]\\;',./"))
        LKeys.push_back(int(LChar));
      for (int LKey = Qt::Key_Space; LKey <= Qt::Key_AsciiTilde; ++LKey)
        LKeys.push_back(LKey);
      return LKeys;
    }();
    // Every candidate is tried without the keypad first, so a main-keyboard key wins over a keypad
    // key with the same virtual key; AKeypad reports which of the two matched.
    for (const Qt::KeyboardModifiers LModifiers : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::KeypadModifier)})
      for (const int LKey : LCandidates)
        if (QtKeyToVirtualKey(LKey, LModifiers) == AKey)
        {
          AQtKey = LKey;
          AKeypad = LModifiers;
          return true;
        }
    // false when no candidate maps to AKey, which sends Keys to its fallback.
    return false;
  }

  // A stroke by the keymap's own names ("Shift+Ctrl+End", "BkSp", "PgDn"),
  // or by Qt's ("Backspace"), sent as a real key event.
  void Keys(const QString& AStroke)
  {
    uint16_t LKey = 0;
    TShiftState LShift;
    // The keymap's reading comes first; a stroke it does not know, or whose key no Qt key
    // produces, falls to Qt's portable text below.
    ShortCutToKey(TextToShortCut(AStroke), LKey, LShift);
    int LQtKey = 0;
    Qt::KeyboardModifiers LModifiers;
    if (LKey != 0 && QtKeyOf(LKey, LQtKey, LModifiers))
    {
      const bool LShifted = LShift.Contains(TShiftStateFlag::ssShift);
      LModifiers.setFlag(Qt::ShiftModifier, LShifted);
      LModifiers.setFlag(Qt::ControlModifier, LShift.Contains(TShiftStateFlag::ssCtrl));
      LModifiers.setFlag(Qt::AltModifier, LShift.Contains(TShiftStateFlag::ssAlt));
      // With Shift a key types what a US layout types there, and Qt names the
      // key by that character, as a real key event does.
      static const QString CUnshifted = QStringLiteral("`1234567890-=[]\\;',./");
      static const QString CShifted = QStringLiteral("~!@#$%^&*()_+{}|:\"<>?");
      QString LText;
      // Only printable keys off the keypad get text, the lower-case character of the key; keypad
      // and named keys go without text.
      if (LQtKey >= Qt::Key_Space && LQtKey <= Qt::Key_AsciiTilde && !LModifiers.testFlag(Qt::KeypadModifier))
        LText = QChar(char16_t(LQtKey)).toLower();
      // With Shift, letters become upper case and US digits or punctuation become their shifted
      // character, whose code also becomes the key: Shift with the 2 key sends "@" as both text
      // and key.
      if (LShifted && LQtKey >= Qt::Key_A && LQtKey <= Qt::Key_Z)
        LText = LText.toUpper();
      else if (const qsizetype LAt = LShifted && LText.size() == 1 ? CUnshifted.indexOf(LText) : -1; LAt >= 0)
      {
        LText = CShifted.at(LAt);
        LQtKey = LText.at(0).unicode();
      }
      // A stroke with Ctrl or Alt carries no text, whatever its key.
      if (LModifiers.testFlag(Qt::ControlModifier) || LModifiers.testFlag(Qt::AltModifier))
        LText.clear();
      QTest::sendKeyEvent(QTest::Click, &FEditor, Qt::Key(LQtKey), LText, LModifiers);
      return;
    }
    // Portable text, as "Backspace" or "Ctrl+Home" write it; more than one stroke or an unknown
    // key throws.
    const QKeySequence LSequence = QKeySequence::fromString(AStroke, QKeySequence::PortableText);
    if (LSequence.count() != 1 || LSequence[0].key() == Qt::Key_unknown)
      throw EScript(QStringLiteral("bad key stroke \"%1\"").arg(AStroke));
    QTest::keyClick(&FEditor, LSequence[0].key(), LSequence[0].keyboardModifiers());
  }

  void Bind(const QString& AName, const QString& AFirst, const QString& ASecond)
  {
    const TVellocCommand LCommand = CommandByName(AName);
    // An empty ASecond leaves the second key 0 with an empty shift state, binding a single stroke.
    uint16_t LKey = 0, LSecondKey = 0;
    TShiftState LShift, LSecondShift;
    StrokeToKey(AFirst, LKey, LShift);
    if (!ASecond.isEmpty())
      StrokeToKey(ASecond, LSecondKey, LSecondShift);
    FEditor.AddKeyCommand(LCommand, LShift, LKey, LSecondShift, LSecondKey);
  }

  void Command(const QString& AName, const QString& AText)
  {
    const TVellocCommand LCommand = CommandByName(AName);
    const QString LText = Unescape(AText);
    // ImeStr takes the whole unescaped text; every other command gets only its first character, or
    // a null character when the text is empty.
    if (LCommand == TKeyCommands::ImeStr)
      FEditor.CommandProcessor(LCommand, QChar(), LText);
    else
      FEditor.CommandProcessor(LCommand, LText.isEmpty() ? QChar() : LText.at(0));
  }

  void Macro(const QString& AVerb, const QString& AArgument)
  {
    // record, stop, pause and resume take no argument; play takes none or until-eof, which passes
    // true to PlaybackMacro; save and load need a file name. Any other form throws.
    if (AVerb == u"record" && AArgument.isEmpty())
      FMacroRecorder.RecordMacro(&FEditor);
    else if (AVerb == u"stop" && AArgument.isEmpty())
      FMacroRecorder.Stop();
    else if (AVerb == u"pause" && AArgument.isEmpty())
      FMacroRecorder.Pause();
    else if (AVerb == u"resume" && AArgument.isEmpty())
      FMacroRecorder.Resume();
    else if (AVerb == u"play" && (AArgument.isEmpty() || AArgument == u"until-eof"))
      FMacroRecorder.PlaybackMacro(&FEditor, !AArgument.isEmpty());
    else if (AVerb == u"save" && !AArgument.isEmpty())
      FMacroRecorder.SaveToFile(AArgument);
    else if (AVerb == u"load" && !AArgument.isEmpty())
    {
      // A damaged file is reported and the script goes on with the recording it had.
      try
      {
        FMacroRecorder.LoadFromFile(AArgument);
      }
      catch (const Exception& E)
      {
        ProbeOut(QStringLiteral("macro-error %1\n").arg(E.Message()));
      }
    }
    else
      throw EScript(QStringLiteral("unknown macro statement \"%1\"").arg(AVerb));
  }

  // Collapses or expands the range that starts on line ALine (from 1).
  void Fold(bool ACollapse, int32_t ALine)
  {
    TVellocCodeFoldingRange* LRange = FEditor.CodeFoldingRangeFromLine(ALine);
    if (!LRange)
      throw EScript(QStringLiteral("no fold range starts on line %1").arg(ALine));
    if (ACollapse)
      FEditor.CollapseCodeFoldingRange(LRange);
    else
      FEditor.ExpandCodeFoldingRange(LRange);
  }

  // The alpha bytes of one shadow, one per pixel column.
  void PrintShadow(const QString& AWhich)
  {
    // Only scroll and minimap name a shadow.
    if (AWhich != u"scroll" && AWhich != u"minimap")
      throw EScript(QStringLiteral("no shadow \"%1\" (scroll or minimap)").arg(AWhich));
    const TCustomVelloc::TVellocShadowHelper& LShadow =
        AWhich == u"scroll" ? FEditor.ScrollShadowHelper() : FEditor.MinimapShadowHelper();
    QString LLine = QStringLiteral("shadow");
    // One decimal number per byte, separated by spaces after the word shadow.
    for (const uint8_t LByte : LShadow.AlphaByteArray)
      LLine += QStringLiteral(" %1").arg(LByte);
    ProbeOut(LLine + u'\n');
  }

  // Each form prints lines headed by its own word; the list forms bookmarks, marks and spell print
  // one line per item and nothing for an empty list. An unknown word throws.
  void Print(const QString& AWhat, const QString& AArgument = QString())
  {
    if (AWhat == u"caret")
    {
      const TVellocTextPosition LCaret = FEditor.TextPosition();
      // Line and char in the order the caret and select statements take them.
      ProbeOut(QStringLiteral("caret %1 %2\n").arg(LCaret.Line).arg(LCaret.Char));
    }
    else if (AWhat == u"selection")
    {
      const TVellocTextPosition LStart = FEditor.SelectionStartPosition();
      const TVellocTextPosition LEnd = FEditor.SelectionEndPosition();
      ProbeOut(
          QStringLiteral("selection %1 %2 %3 %4\n").arg(LStart.Line).arg(LStart.Char).arg(LEnd.Line).arg(LEnd.Char));
    }
    else if (AWhat == u"caret-shape")
    {
      const QRect LRect = FEditor.CaretRect();
      ProbeOut(QStringLiteral("caret-shape %1 %2 %3 %4 %5\n")
                   .arg(LRect.x())
                   .arg(LRect.y())
                   .arg(LRect.width())
                   .arg(LRect.height())
                   .arg(FEditor.CaretDrawn() ? u"on" : u"off"));
    }
    else if (AWhat == u"shadow" && !AArgument.isEmpty())
      PrintShadow(AArgument);
    else if (AWhat == u"top")
      ProbeOut(QStringLiteral("top %1\n").arg(FEditor.TopLine()));
    else if (AWhat == u"modified")
      ProbeOut(QStringLiteral("modified %1\n").arg(FEditor.Modified() ? u"true" : u"false"));
    else if (AWhat == u"undo")
      ProbeOut(QStringLiteral("undo %1 redo %2\n")
                   .arg(FEditor.UndoList()->ItemCount())
                   .arg(FEditor.RedoList()->ItemCount()));
    else if (AWhat == u"rows")
      ProbeOut(QStringLiteral("rows %1\n").arg(FEditor.VisibleLineCount()));
    else if (AWhat == u"bookmarks" || AWhat == u"marks")
    {
      const bool LBookmarks = AWhat == u"bookmarks";
      const TVellocMarkList* LList = LBookmarks ? FEditor.Bookmarks() : FEditor.Marks();
      for (int32_t i = 0; i < LList->Count(); ++i)
      {
        const TVellocMark* LMark = LList->Items(i);
        ProbeOut(QStringLiteral("%1 %2 %3 %4\n")
                     .arg(LBookmarks ? QStringLiteral("bookmark") : QStringLiteral("mark"))
                     .arg(LMark->Index())
                     .arg(LMark->Line())
                     .arg(LMark->Char()));
      }
    }
    else if (AWhat == u"spell")
    {
      // Without an earlier spell statement nothing is printed.
      if (FSpellCheck)
        for (const TVellocTextPosition& LItem : FSpellCheck->Items())
          ProbeOut(QStringLiteral("spell %1 %2\n").arg(LItem.Line).arg(LItem.Char));
    }
    else if (AWhat == u"clipboard")
      ProbeOut(QStringLiteral("clipboard %1\n").arg(Escape(QGuiApplication::clipboard()->text())));
    else if (AWhat == u"folds")
      ProbeOut(FoldRangeLines(FEditor));
    else if (AWhat == u"macro")
    {
      // Indexed by the state's integer value, so the names must stay in the order of the
      // recorder's states.
      static const char* const CStates[]{"msStopped", "msRecording", "msPlaying", "msPaused"};
      ProbeOut(QStringLiteral("macro %1 %2 %3\n")
                   .arg(QLatin1String(CStates[int(FMacroRecorder.State())]))
                   .arg(FMacroRecorder.EventCount())
                   .arg(FMacroRecorder.MacroName()));
    }
    else if (AWhat == u"pair")
    {
      // The pair is scanned afresh for the current caret before the result is read.
      FEditor.ScanMatchingPair();
      const TVellocMatchingPairMatch& LMatch = FEditor.MatchingPairMatch();
      // Both halves found, whichever the caret stands on.
      if (FEditor.MatchingPairResult() == TVellocMatchingTokenResult::trOpenAndCloseTokenFound ||
          FEditor.MatchingPairResult() == TVellocMatchingTokenResult::trCloseAndOpenTokenFound)
        ProbeOut(QStringLiteral("pair %1 %2 %3 %4\n")
                     .arg(LMatch.OpenTokenPos.Line)
                     .arg(LMatch.OpenTokenPos.Char)
                     .arg(LMatch.CloseTokenPos.Line)
                     .arg(LMatch.CloseTokenPos.Char));
      else
        ProbeOut(QStringLiteral("pair none\n"));
    }
    else if (AWhat == u"popup")
      PrintPopup();
    else if (AWhat == u"hint")
      PrintHint();
    else if (AWhat == u"layout")
      PrintLayout();
    else if (AWhat == u"focus")
    {
      const QWidget* LFocus = QApplication::focusWidget();
      const QWidget* LPopup = FEditor.CompletionProposalPopupWindow();
      // The popup is tested first, so focus inside the popup prints popup even if it also lies
      // within the editor.
      const bool LEditor = LFocus && (LFocus == &FEditor || FEditor.isAncestorOf(LFocus));
      const bool LInPopup = LFocus && LPopup && (LFocus == LPopup || LPopup->isAncestorOf(LFocus));
      ProbeOut(LInPopup  ? QStringLiteral("focus popup\n")
               : LEditor ? QStringLiteral("focus editor\n")
                         : QStringLiteral("focus other\n"));
    }
    else
      throw EScript(QStringLiteral("cannot print \"%1\"").arg(AWhat));
  }

  // The viewport as painted, in logical pixels; the file type follows the
  // extension (.png or the binary .ppm).
  void Shot(const QString& AFileName)
  {
    // The suffix is matched in any case, so shot.PNG is saved as PNG.
    const QString LSuffix = QFileInfo(AFileName).suffix().toLower();
    if (LSuffix != u"png" && LSuffix != u"ppm")
      throw EScript(QStringLiteral("a shot is saved as .png or .ppm, not \"%1\"").arg(AFileName));
    // update followed by processEvents lets a pending paint run before the grab.
    FEditor.viewport()->update();
    QApplication::processEvents();
    QImage LImage = FEditor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // With a device pixel ratio above 1 the grab is larger than the viewport, for example
    // 1600×1200 for 800×600 at ratio 2, and is scaled down to logical pixels.
    if (LImage.size() != FEditor.viewport()->size())
      LImage = LImage.scaled(FEditor.viewport()->size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    LImage.setDevicePixelRatio(1);
    if (!LImage.save(AFileName, LSuffix == u"png" ? "PNG" : "PPM"))
      throw EScript(QStringLiteral("cannot write the shot to %1").arg(AFileName));
  }

  // Where the regions of the view lie, in viewport pixels; 0 wide when hidden.
  void PrintLayout()
  {
    // The places are computed here from the parts' widths and alignments, not read back from the
    // painted view.
    const int32_t LWidth = FEditor.ClientWidth();
    const int32_t LMinimapWidth = FEditor.Minimap()->Visible() ? FEditor.Minimap()->GetWidth() : 0;
    const int32_t LMapWidth = FEditor.Search()->Map()->Visible() ? FEditor.Search()->Map()->GetWidth() : 0;
    const bool LMinimapLeft = FEditor.Minimap()->Align() == TVellocMinimapAlign::maLeft;
    const bool LMapLeft = FEditor.Search()->Map()->Align() == TVellocSearchMapAlign::saLeft;
    // The margin starts after any left-aligned minimap and search map.
    int32_t LMarginX = 0;
    if (LMinimapLeft)
      LMarginX += LMinimapWidth;
    if (LMapLeft)
      LMarginX += LMapWidth;
    const int32_t LMarginWidth = FEditor.LeftMargin()->GetWidth();
    const int32_t LFoldWidth = FEditor.CodeFolding()->GetWidth();
    const int32_t LMapX = LMapLeft ? 0 : LWidth - LMapWidth;
    // With both aligned right, client 800, minimap 100 and map 20 give the map x 780 and the
    // minimap x 800 - 100 - 20 - 2 = 678.
    const int32_t LMinimapX = LMinimapLeft ? (LMapLeft ? LMapWidth : 0) : LWidth - LMinimapWidth - LMapWidth - 2;
    ProbeOut(QStringLiteral("client %1 %2\n").arg(LWidth).arg(FEditor.ClientHeight()));
    ProbeOut(QStringLiteral("margin %1 %2\n").arg(LMarginX).arg(LMarginWidth));
    ProbeOut(QStringLiteral("fold %1 %2\n").arg(LMarginX + LMarginWidth).arg(LFoldWidth));
    ProbeOut(QStringLiteral("text %1\n").arg(FEditor.GetLeftMarginWidth()));
    ProbeOut(QStringLiteral("line-height %1\n").arg(FEditor.LineHeight()));
    ProbeOut(QStringLiteral("char-width %1\n").arg(FEditor.CharWidth()));
    ProbeOut(QStringLiteral("ruler %1\n").arg(FEditor.Ruler()->Visible() ? FEditor.Ruler()->Height() : 0));
    // A hidden part prints 0 for both its place and its width.
    ProbeOut(QStringLiteral("minimap %1 %2\n").arg(LMinimapWidth ? LMinimapX : 0).arg(LMinimapWidth));
    ProbeOut(QStringLiteral("search-map %1 %2\n").arg(LMapWidth ? LMapX : 0).arg(LMapWidth));
  }

  // The list in screen pixels, then its rows in order.
  void PrintPopup()
  {
    // popup none when there is no popup window or it is hidden.
    TVellocCompletionProposalPopupWindow* LPopup = FEditor.CompletionProposalPopupWindow();
    if (!LPopup || !LPopup->isVisible())
    {
      ProbeOut(QStringLiteral("popup none\n"));
      return;
    }
    const QRect LRect = LPopup->geometry();
    ProbeOut(QStringLiteral("popup %1 %2 %3 %4 top %5 selected %6\n")
                 .arg(LRect.x())
                 .arg(LRect.y())
                 .arg(LRect.width())
                 .arg(LRect.height())
                 .arg(LPopup->TopLine())
                 .arg(LPopup->SelectedLine()));
    // Rows follow ItemIndexArray, indices into Items, so only the listed items print, in that
    // order.
    for (const int32_t LIndex : LPopup->ItemIndexArray())
      ProbeOut(QStringLiteral("row %1\n").arg(LPopup->Items().at(LIndex).Keyword));
  }

public:
  // The widget that takes the focus away for focus-out.
  QWidget* FOther = nullptr;

private:
  // The editor must outlive the script, since the destructor still uses it.
  TVelloc& FEditor;
  // Created by the first spell statement and kept for the rest of the script.
  std::unique_ptr<TVellocSpellCheck> FSpellCheck;
  // Attached to the editor in the constructor and detached in the destructor.
  TVellocMacroRecorder FMacroRecorder;
};

int Run(const QStringList& AArguments)
{
  // Exit codes: 2 for wrong usage, 1 for an unreadable script, a failed load, a failing statement
  // or a failed save, 0 otherwise.
  if (AArguments.size() != 3)
  {
    ProbeError(QStringLiteral("usage: probe edit-script IN SCRIPT OUT\n"));
    return 2;
  }
  QFile LScriptFile(AArguments.at(1));
  if (!LScriptFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArguments.at(1), LScriptFile.errorString()));
    return 1;
  }
  // Lines are split on \n and a \r is chopped from each below, so CRLF scripts run unchanged.
  const QStringList LLines = QString::fromUtf8(LScriptFile.readAll()).split(u'\n');
  // A script's timers never fire by themselves: their ticks are statements.
  QGuiApplication::styleHints()->setCursorFlashTime(0);
  // The window is 800×600 and the editor fills it exactly.
  QWidget LWindow;
  LWindow.resize(800, 600);
  // Beneath the editor, only there to take the focus away.
  QLineEdit LOther(&LWindow);
  // The line edit is created first, so the editor, a later sibling at the same corner, lies over
  // it.
  LOther.setGeometry(0, 0, 10, 10);
  TVelloc LEditor(&LWindow);
  LEditor.setGeometry(0, 0, 800, 600);
  try
  {
    // The file is loaded before the window is shown; a load failure ends with 1 before any
    // statement runs.
    LEditor.LoadFromFile(AArguments.at(0));
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot load %1: %2\n").arg(AArguments.at(0), E.Message()));
    return 1;
  }
  // Shown, activated and focused, with the queue run once, before the first statement.
  LWindow.show();
  LWindow.activateWindow();
  LEditor.setFocus();
  QApplication::processEvents();
  // Declared after the editor, so it is destroyed first and its destructor still finds the editor.
  TScript LScript(LEditor);
  LScript.FOther = &LOther;
  for (qsizetype i = 0; i < LLines.size(); ++i)
  {
    QString LLine = LLines.at(i);
    if (LLine.endsWith(u'\r'))
      LLine.chop(1);
    try
    {
      // The first throwing statement stops the script and is reported as SCRIPT:LINE: message with
      // lines counted from 1; OUT is then not written.
      LScript.Run(LLine);
    }
    catch (const Exception& E)
    {
      ProbeError(QStringLiteral("%1:%2: %3\n").arg(AArguments.at(1)).arg(i + 1).arg(E.Message()));
      return 1;
    }
  }
  try
  {
    // The text is saved only after every statement has run.
    LEditor.SaveToFile(AArguments.at(2));
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot save %1: %2\n").arg(AArguments.at(2), E.Message()));
    return 1;
  }
  return 0;
}

const TProbeRegistration GReg({"edit-script", "IN SCRIPT OUT",
                               "runs editing statements on IN in a shown editor control and saves the text to OUT", Run,
                               true});

} // namespace
} // namespace ProbeEditScriptCommand
