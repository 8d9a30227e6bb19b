/*
 * Provides two probe commands over the editor options. assign-options reads a settings file into
 * the global options container, builds an editor with a built-in highlighter, applies the options
 * and prints every resulting setting as one Path=Value line. PrintControl writes by hand the
 * values that have no property declarations, while PrintObject walks the Qt meta properties of
 * each option object. ValueText, SetText and Member turn those values into text, naming
 * enumeration and set members through the EnumNames table. user-lists reads highlight-line rules
 * and snippets into a fresh options container and prints them as JSON, writing them back with
 * --write.
 */
#include "Probe.h"
#include "ProbeRecordsJson.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.h"
#include "Velloc.Replace.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.UnknownChars.h"
#include "Velloc.WordWrap.h"

#include "Exception.h"
#include "Keyboard.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.Snippets.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Search.Map.h"
#include "Velloc.Search.h"
#include "Velloc.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <QRegularExpression>
#include <cstring>

namespace ProbeAssignOptionsCommand
{
namespace
{

// Member names of the control's enumerations that its properties show, in
// declaration order.
const QHash<QString, QStringList>& EnumNames()
{
  // A name's position in its list is the ordinal Member maps it to, so each list must follow its
  // enumeration's declaration order exactly; an enumeration missing here, or an ordinal past the
  // end of its list, prints as a bare number.
  static const QHash<QString, QStringList> LNames = {
      {"TBorderStyle", {"bsNone", "bsSingle"}},
      {"TScrollStyle", {"ssNone", "ssHorizontal", "ssVertical", "ssBoth"}},
      {"TVellocCaretMultiEditOption", {"meoShowActiveLine", "meoShowGhost"}},
      {"TVellocCaretOption", {"coRightMouseClickMove"}},
      {"TVellocCaretStyle",
       {"csVerticalLine", "csThinVerticalLine", "csHorizontalLine", "csThinHorizontalLine", "csHalfBlock", "csBlock"}},
      {"TVellocCodeFoldingGuideLineOption",
       {"cfgHideAtFirstColumn", "cfgHideOverText", "cgfHideInActiveRow", "cfgHighlightIndentGuides"}},
      {"TVellocCodeFoldingGuideLineStyle", {"lsDash", "lsDot", "lsSolid"}},
      {"TVellocCodeFoldingHintIndicatorMarkStyle", {"imsThreeDots", "imsTriangle"}},
      {"TVellocCodeFoldingHintIndicatorOption", {"hioShowBorder", "hioShowMark"}},
      {"TVellocCodeFoldingMarkStyle", {"msCircle", "msSquare", "msTriangle"}},
      {"TVellocCodeFoldingOption",
       {"cfoAutoPadding", "cfoAutoWidth", "cfoFoldMultilineComments", "cfoHighlightFoldingLine",
        "cfoHighlightMatchingPair", "cfoShowCollapsedLine", "cfoShowTreeLine", "cfoShowCollapseMarkAtTheEnd",
        "cfoExpandByHintClick"}},
      {"TVellocCompletionProposalKeywordCase", {"kcUpperCase", "kcLowerCase", "kcSentenceCase"}},
      {"TVellocCompletionProposalOption",
       {"cpoAutoInvoke", "cpoAutoConstraints", "cpoAddHighlighterKeywords", "cpoCaseSensitive", "cpoFiltered",
        "cpoParseItemsFromText", "cpoShowBorder", "cpoShowShadow"}},
      {"TVellocHighlightLineItemOption", {"hlIgnoreCase", "hlMultiline", "hlDeleteOnHighlighterLoad"}},
      {"TVellocLeftMarginBookmarkPanelOption",
       {"bpoToggleBookmarkByClick", "bpoToggleMarkByClick", "bpoShowBookmarkColorsPopup"}},
      {"TVellocLeftMarginBorderStyle", {"mbsNone", "mbsMiddle", "mbsRight"}},
      {"TVellocLeftMarginLineNumberOption", {"lnoIntens", "lnoLeadingZeros", "lnoAfterLastLine", "lnoCompareMode"}},
      {"TVellocLeftMarginLineStateAlign", {"lsLeft", "lsRight"}},
      {"TVellocMatchingPairOption",
       {"mpoHighlightAfterToken", "mpoHighlightUnmatched", "mpoUnderline", "mpoUseMatchedColor"}},
      {"TVellocMinimapAlign", {"maLeft", "maRight"}},
      {"TVellocMinimapIndicatorOption", {"ioInvertBlending", "ioShowBorder", "ioUseBlending"}},
      {"TVellocMinimapOption",
       {"moMinimapDragsScrollBar", "moShowBookmarks", "moShowSearchResults", "moShowSelection", "moShowSpecialChars"}},
      {"TVellocOption",
       {"eoAddHTMLCodeToClipboard", "eoAutoIndent", "eoDragDropEditing", "eoDropFiles", "eoLoadColors",
        "eoLoadFontNames", "eoLoadFontSizes", "eoLoadFontStyles", "eoShowControlCharacters",
        "eoShowLineNumbersInHTMLExport", "eoShowNonBreakingSpaceAsSpace", "eoShowNullCharacters", "eoSpellCheck",
        "eoShowZeroWidthSpaces", "eoTrimTrailingSpaces", "eoTrailingLineBreak"}},
      {"TVellocResultPosition", {"rpBottom", "rpMiddle", "rpTop"}},
      {"TVellocRightMarginOption", {"rmoAutoLineBreak", "rmoMouseMove", "rmoShowMovingHint"}},
      {"TVellocRulerOption", {"roShowGuideLine", "roShowSelection"}},
      {"TVellocScrollHintFormat", {"shfTopLineOnly", "shfTopToBottom"}},
      {"TVellocScrollOption",
       {"soAutoDisableScrollButtons", "soHalfPage", "soHintFollows", "soPastEndOfFileMarker", "soPastEndOfLine",
        "soShowVerticalScrollHint", "soWheelClickMove"}},
      {"TVellocSearchMapAlign", {"saLeft", "saRight"}},
      {"TVellocSearchOption",
       {"soBeepIfStringNotFound", "soCaseSensitive", "soEntireScope", "soHighlightResults", "soIgnoreComments",
        "soSearchOnTyping", "soShowSearchStringNotFound", "soShowSearchMatchNotFound", "soWholeWordsOnly",
        "soWrapAround"}},
      {"TVellocSelectionMode", {"smColumn", "smNormal"}},
      {"TVellocSelectionOption",
       {"soALTSetsColumnMode", "soExpandPrefix", "soExpandRealNumbers", "soHighlightSimilarTerms",
        "soTermsCaseSensitive", "soToEndOfLine", "soTripleClickRowSelect", "soAutoCopyToClipboard"}},
      {"TVellocSpecialCharsLineBreakStyle", {"eolArrow", "eolCRLF", "eolEnter", "eolPilcrow"}},
      {"TVellocSpecialCharsOption", {"scoTextColor", "scoMiddleColor", "scoShowOnlyInSelection"}},
      {"TVellocSpecialCharsStyle", {"scsDot", "scsSolid"}},
      {"TVellocSyncEditOption", {"seCaseSensitive"}},
      {"TVellocTabOption", {"toColumns", "toPreviousLineIndent", "toSelectedBlockIndent", "toTabsToSpaces"}},
      {"TVellocUndoOption", {"uoGroupUndo", "uoUndoAfterSave"}},
      {"TVellocWordWrapWidth", {"wwwPage", "wwwRightMargin"}},
  };
  return LNames;
}

uint64_t RawValue(const QVariant& AValue)
{
  uint64_t LRaw = 0;
  // Copies at most eight bytes of the variant's stored value, fewer when its type is smaller, so a
  // one-byte enumeration fills only the first byte and the rest stays zero; the result is the
  // value's bit pattern, not a converted number.
  std::memcpy(&LRaw, AValue.constData(), std::min<size_t>(sizeof(LRaw), size_t(AValue.metaType().sizeOf())));
  return LRaw;
}

QString Member(const QString& AEnum, uint64_t AOrdinal)
{
  const QStringList LNames = EnumNames().value(AEnum);
  // Example: Member("TVellocMinimapAlign", 1) gives "maRight", while ordinal 5 for the same
  // enumeration gives "5".
  return AOrdinal < uint64_t(LNames.size()) ? LNames[qsizetype(AOrdinal)] : QString::number(AOrdinal);
}

QString SetText(const QString& AEnum, uint64_t ABits)
{
  QStringList LMembers;
  // Bit n of the set stands for the member of ordinal n, so bits 0b11 of TVellocUndoOption print
  // "uoGroupUndo,uoUndoAfterSave"; an empty set gives an empty string.
  for (uint64_t LBit = 0; LBit < 64; ++LBit)
    if (ABits & (uint64_t(1) << LBit))
      LMembers.append(Member(AEnum, LBit));
  return LMembers.join(u',');
}

QString BooleanText(bool AValue)
{
  return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

QString ColorText(TColor AColor)
{
  // Width 8 with zero fill in base 16, then upper case, so 255 prints "$000000FF".
  return QStringLiteral("$%1").arg(AColor, 8, 16, QLatin1Char('0')).toUpper();
}

bool IsColorProperty(const QString& AName)
{
  // Colour properties are told apart by name alone, and that decides whether an unsigned value
  // prints as a hex colour or in decimal.
  return AName.endsWith(QLatin1String("Color")) || AName == QLatin1String("Background") ||
         AName == QLatin1String("Foreground");
}

// The text of one stored property; empty when the type has no text form here.
QString ValueText(const QString& AName, const QVariant& AValue, bool& AHandled)
{
  AHandled = true;
  const QMetaType LType = AValue.metaType();
  const QString LTypeName = QString::fromUtf8(LType.name());
  // The set test comes before the enumeration test; a set's meta type name that starts with
  // "TSet<TVellocUndoOption," yields TVellocUndoOption in capture 1.
  static const QRegularExpression LSetType(QStringLiteral("^TSet<(\\w+),"));
  if (const auto LSet = LSetType.match(LTypeName); LSet.hasMatch())
    return SetText(LSet.captured(1), RawValue(AValue));
  // An enumeration is looked up under its own meta type name, which must match a key of EnumNames
  // to print as a member name.
  if (LType.flags().testFlag(QMetaType::IsEnumeration))
    return Member(LTypeName, RawValue(AValue));
  switch (LType.id())
  {
  case QMetaType::Bool: return BooleanText(AValue.toBool());
  case QMetaType::QString: return AValue.toString();
  case QMetaType::QChar: return QString(AValue.value<QChar>());
  // List entries are joined with a literal backslash and n, two characters, so the whole list
  // stays on one output line.
  case QMetaType::QStringList: return AValue.toStringList().join(QStringLiteral("\\n"));
  case QMetaType::UInt: return IsColorProperty(AName) ? ColorText(AValue.toUInt()) : QString::number(AValue.toUInt());
  case QMetaType::UShort:
    // Only a property named ShortCut turns its unsigned short into shortcut text; any other
    // unsigned short prints as a number.
    return AName == QLatin1String("ShortCut") ? ShortCutToText(TShortCut(AValue.toUInt()))
                                              : QString::number(AValue.toUInt());
  case QMetaType::Int:
  case QMetaType::Short:
  case QMetaType::SChar:
  case QMetaType::Char:
  // Signed integer types are widened to long long, and the unsigned ones below to unsigned long
  // long, before printing.
  case QMetaType::LongLong: return QString::number(AValue.toLongLong());
  case QMetaType::UChar:
  case QMetaType::ULongLong: return QString::number(AValue.toULongLong());
  default: break;
  }
  // Any other type, a double for one, leaves AHandled false, and PrintObject then prints no line
  // for the property.
  AHandled = false;
  return QString();
}

void Line(const QString& APath, const QString& AValue)
{
  ProbeOut(APath + u'=' + AValue + u'\n');
}

// Every stored property of an option object and, prefixed, of its sub-objects.
void PrintObject(const QObject* AObject, const QString& APrefix)
{
  if (!AObject)
    return;
  const QMetaObject* LMeta = AObject->metaObject();
  // Starting at QObject's own property count skips objectName and the other properties QObject
  // declares, so only the option object's properties print.
  for (int LIndex = QObject::staticMetaObject.propertyCount(); LIndex < LMeta->propertyCount(); ++LIndex)
  {
    const QMetaProperty LProperty = LMeta->property(LIndex);
    if (!LProperty.isStored())
      continue;
    const QString LName = QString::fromUtf8(LProperty.name());
    const QVariant LValue = LProperty.read(AObject);
    // A QObject-pointer property never prints as a value. A read-only one is walked recursively
    // with its name and a dot added to the prefix, so members of such a property under Caret print
    // as Caret.<name>.<member>; a writable one is skipped.
    if (LProperty.metaType().flags().testFlag(QMetaType::PointerToQObject))
    {
      if (!LProperty.isWritable())
        PrintObject(LValue.value<QObject*>(), APrefix + LName + u'.');
      continue;
    }
    bool LHandled = false;
    const QString LText = ValueText(LName, LValue, LHandled);
    // A property whose type has no text form prints no line at all, not an empty value.
    if (LHandled)
      Line(APrefix + LName, LText);
  }
}

// What the options set on the control itself and on its objects without
// property declarations.
void PrintControl(TVelloc& AEditor)
{
  // Raw() gives the option set's bits, which SetText names through the TVellocOption list.
  Line(QStringLiteral("Options"), SetText(QStringLiteral("TVellocOption"), AEditor.Options().Raw()));
  Line(QStringLiteral("BorderStyle"), Member(QStringLiteral("TBorderStyle"), uint64_t(AEditor.BorderStyle())));
  Line(QStringLiteral("BorderWidth"), QString::number(AEditor.BorderWidth()));
  Line(QStringLiteral("LineSpacing"), QString::number(AEditor.LineSpacing()));
  Line(QStringLiteral("FileMinShowProgressSize"), QString::number(AEditor.FileMinShowProgressSize()));
  Line(QStringLiteral("FileMaxReadBufferSize"), QString::number(AEditor.FileMaxReadBufferSize()));
  // The highlighter's name shows which highlighter the editor holds after the options were
  // applied.
  Line(QStringLiteral("Highlighter.Name"), AEditor.Highlighter()->Name());
  Line(QStringLiteral("Highlighter.BythonPreprocessor"), BooleanText(AEditor.Highlighter()->BythonPreprocessor()));
  const TVellocColors& LColors = *AEditor.Colors();
  // These three colours print under fixed paths first; the loop below skips them so each colour
  // prints once.
  Line(QStringLiteral("Colors.BookmarkLineBackground"), ColorText(LColors.BookmarkLineBackground()));
  Line(QStringLiteral("Colors.CaretNonBlinkingBackground"), ColorText(LColors.CaretNonBlinkingBackground()));
  Line(QStringLiteral("Colors.CaretNonBlinkingForeground"), ColorText(LColors.CaretNonBlinkingForeground()));
  // Every other colour of the theme, by name.
  for (const QString& LName : TVellocColors::Names())
    if (TColor LColor = 0; LName != u"BookmarkLineBackground" && LName != u"CaretNonBlinkingBackground" &&
                           LName != u"CaretNonBlinkingForeground" && LColors.ColorByName(LName, LColor))
      Line(QStringLiteral("Colors.") + LName, ColorText(LColor));
  const QStringList LFontNames = {QStringLiteral("CodeFoldingHint"), QStringLiteral("CompletionProposal"),
                                  QStringLiteral("LineNumbers"),     QStringLiteral("Minimap"),
                                  QStringLiteral("Ruler"),           QStringLiteral("Text")};
  // Each index is cast to TVellocFontId, so the labels in LFontNames pair with the font ids of the
  // same ordinal; index 5 prints under Fonts.Text.
  for (qsizetype LIndex = 0; LIndex < LFontNames.size(); ++LIndex)
  {
    const TFont& LFont = *AEditor.Fonts()->Font(TVellocFontId(LIndex));
    Line(QStringLiteral("Fonts.%1.Name").arg(LFontNames[LIndex]), LFont.Name());
    Line(QStringLiteral("Fonts.%1.Size").arg(LFontNames[LIndex]), QString::number(LFont.Size()));
  }
  const TVellocSearch& LSearch = *AEditor.Search();
  Line(QStringLiteral("Search.Options"), SetText(QStringLiteral("TVellocSearchOption"), LSearch.Options().Raw()));
  Line(QStringLiteral("Search.ResultPosition"),
       Member(QStringLiteral("TVellocResultPosition"), uint64_t(LSearch.ResultPosition())));
  Line(QStringLiteral("Search.Map.Visible"), BooleanText(LSearch.Map()->Visible()));
  Line(QStringLiteral("Search.Map.Align"),
       Member(QStringLiteral("TVellocSearchMapAlign"), uint64_t(LSearch.Map()->Align())));
  // The near operator is a plain structure, read field by field.
  Line(QStringLiteral("Search.NearOperator.Enabled"), BooleanText(LSearch.NearOperator().Enabled));
  Line(QStringLiteral("Search.NearOperator.MaxDistance"), QString::number(LSearch.NearOperator().MaxDistance));
  Line(QStringLiteral("Search.NearOperator.MinDistance"), QString::number(LSearch.NearOperator().MinDistance));
  // Each sub-object is walked through its meta properties under its own prefix, such as "Caret."
  // for the caret object.
  const QList<std::pair<QString, const QObject*>> LObjects = {
      {QStringLiteral("Caret"), AEditor.Caret()},
      {QStringLiteral("CodeFolding"), AEditor.CodeFolding()},
      {QStringLiteral("CompletionProposal"), AEditor.CompletionProposal()},
      {QStringLiteral("HighlightLine"), AEditor.HighlightLine()},
      {QStringLiteral("LeftMargin"), AEditor.LeftMargin()},
      {QStringLiteral("MatchingPairs"), AEditor.MatchingPairs()},
      {QStringLiteral("Minimap"), AEditor.Minimap()},
      {QStringLiteral("RightMargin"), AEditor.RightMargin()},
      {QStringLiteral("Ruler"), AEditor.Ruler()},
      {QStringLiteral("Scroll"), AEditor.Scroll()},
      {QStringLiteral("Selection"), AEditor.Selection()},
      {QStringLiteral("SpecialChars"), AEditor.SpecialChars()},
      {QStringLiteral("SyncEdit"), AEditor.SyncEdit()},
      {QStringLiteral("Tabs"), AEditor.Tabs()},
      {QStringLiteral("Undo"), AEditor.Undo()},
      {QStringLiteral("WordWrap"), AEditor.WordWrap()},
  };
  for (const auto& [LName, LObject] : LObjects)
    PrintObject(LObject, LName + u'.');
  // Snippets and highlight-line rules print only as counts here; user-lists prints their contents.
  Line(QStringLiteral("Snippets"), QString::number(AEditor.CompletionProposal()->Snippets()->Items().Count()));
  Line(QStringLiteral("HighlightLines"), QString::number(AEditor.HighlightLine()->Items().Count()));
}

// Reads a settings file and the snippets beside it, hands the options to an
// editor with a built-in highlighter and prints what the editor then holds.
int RunAssignOptions(const QStringList& AArguments)
{
  if (AArguments.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe assign-options INI HIGHLIGHTER\n"));
    return 2;
  }
  // A missing path or a path that is not a regular file ends the run with 1 before any options are
  // read.
  if (!QFileInfo(AArguments[0]).isFile())
  {
    ProbeError(QStringLiteral("no settings file \"%1\"\n").arg(AArguments[0]));
    return 1;
  }
  try
  {
    TOptionsContainer& LOptions = OptionsContainer();
    // The file goes into the global container, which is the one AssignTo applies, so the settings
    // read here stay in it for the rest of the process.
    LOptions.ReadIniFile(AArguments[0]);
    TVelloc LEditor;
    // The name is passed to SetHighlighter as given; comparing the editor's highlighter name
    // afterwards is what catches a name that is not a built-in highlighter.
    SetHighlighter(&LEditor, AArguments[1]);
    if (LEditor.Highlighter()->Name() != AArguments[1])
    {
      ProbeError(QStringLiteral("no built-in highlighter \"%1\"\n").arg(AArguments[1]));
      return 1;
    }
    // Options are applied after the highlighter is set, and PrintControl then reads back the
    // editor's state rather than the container's.
    LOptions.AssignTo(&LEditor);
    PrintControl(LEditor);
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    return 1;
  }
  return 0;
}

// The rules of a settings file and the snippets of a snippets file as JSON;
// with --write both are written back.
int RunUserLists(const QStringList& AArguments)
{
  // --write is accepted only as the third argument; three arguments with anything else in that
  // place, or any count other than two, print the usage.
  const bool LWrite = AArguments.size() == 3 && AArguments[2] == QLatin1String("--write");
  if (AArguments.size() != 2 && !LWrite)
  {
    ProbeError(QStringLiteral("usage: probe user-lists INI SNIPPETS [--write]\n"));
    return 2;
  }
  try
  {
    // A local container, not the global OptionsContainer(), holds the lists, so this command
    // leaves the global settings untouched.
    TOptionsContainer LOptions;
    LOptions.ReadHighlightLine(AArguments[0]);
    LOptions.ReadSnippets(AArguments[1]);
    QJsonArray LRules;
    for (const THighlightLineRecord& LRule : *LOptions.HighlightLineList())
      LRules.append(HighlightLineJson(LRule));
    QJsonArray LSnippets;
    for (const TSnippetRecord& LSnippet : *LOptions.SnippetList())
      LSnippets.append(SnippetJson(LSnippet));
    // Indented JSON with the keys HighlightLines and Snippets, each an array in list order.
    ProbeOut(QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("HighlightLines"), LRules}, {QStringLiteral("Snippets"), LSnippets}})
            .toJson(QJsonDocument::Indented)));
    if (LWrite)
    {
      // Written back from the same container that was just printed, so the output shows exactly
      // the lists that get written.
      LOptions.WriteHighlightLine(AArguments[0]);
      LOptions.WriteSnippets(AArguments[1]);
    }
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    return 1;
  }
  return 0;
}

const TProbeRegistration GAssignOptions({"assign-options", "INI HIGHLIGHTER",
                                         "prints every property of an editor with the built-in highlighter "
                                         "HIGHLIGHTER after the options of INI are applied",
                                         RunAssignOptions, true});
const TProbeRegistration GUserLists({"user-lists", "INI SNIPPETS [--write]",
                                     "prints the highlight-line rules of INI and the snippets of SNIPPETS as JSON; "
                                     "--write writes both back",
                                     RunUserLists});

} // namespace
} // namespace ProbeAssignOptionsCommand

// Gives code outside this file the same Path=Value dump as assign-options for an editor it already
// holds.
void ProbePrintEditorOptions(TVelloc& AEditor)
{
  ProbeAssignOptionsCommand::PrintControl(AEditor);
}
