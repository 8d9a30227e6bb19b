// Edit, Tidy from the main window.

#include "Scrivora.Main.Tidy.h"

#include "Action.h"
#include "Cursor.h"
#include "Exception.h"
#include "RaRuraru.IniPersist.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Options.Shared.h"
#include "Scrivora.Types.h"
#include "Tidy.Consts.h"
#include "Tidy.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QHash>
#include <QMenu>
#include <algorithm>
#include <span>
#include <utility>

namespace MainTidyUnit
{
namespace
{

// The library file the runs load; it is set only through SetMainTidyLibraryName, and while it
// stays empty RunLibrary leaves the TTidy object's own library choice untouched.
QString GLibraryName;

// A read-only view over one of the name tables below; because template deduction ignores the
// array-to-span conversion, each SetMembers call names its group and enum type explicitly.
template <typename E> using TMembers = std::span<const std::pair<E, const char*>>;

// The Boolean members of each group by their names, whose option is "Tidy" and
// the name without its lower-case prefix.
constexpr std::pair<TTidyCleanupOption, const char*> CCleanup[] = {
    {TTidyCleanupOption::coDropEmptyElements, "coDropEmptyElements"},
    {TTidyCleanupOption::coDropEmptyParagraphs, "coDropEmptyParagraphs"},
    {TTidyCleanupOption::coDropProprietaryAttributes, "coDropProprietaryAttributes"},
    {TTidyCleanupOption::coGoogleDocClean, "coGoogleDocClean"},
    {TTidyCleanupOption::coLogicalEmphasis, "coLogicalEmphasis"},
    {TTidyCleanupOption::coMakeBare, "coMakeBare"},
    {TTidyCleanupOption::coMakeClean, "coMakeClean"},
    {TTidyCleanupOption::coStripOutWord2000Inserts, "coStripOutWord2000Inserts"}};
// Each table is read by SetMembers on every SetTidyOptions call, so adding a pair binds a new
// member, provided an option named by OptionNameOf exists; a missing option simply reads as off.
constexpr std::pair<TTidyDiagnosticsOption, const char*> CDiagnostics[] = {
    {TTidyDiagnosticsOption::doForceOutput, "doForceOutput"},
    {TTidyDiagnosticsOption::doShowMetaChange, "doShowMetaChange"},
    {TTidyDiagnosticsOption::doWarnProprietaryAttributes, "doWarnProprietaryAttributes"}};
constexpr std::pair<TTidyDocumentDisplayOption, const char*> CDocumentDisplay[] = {
    {TTidyDocumentDisplayOption::doEmacs, "doEmacs"},
    {TTidyDocumentDisplayOption::doQuiet, "doQuiet"},
    {TTidyDocumentDisplayOption::doShowFilename, "doShowFilename"},
    {TTidyDocumentDisplayOption::doShowInfo, "doShowInfo"},
    {TTidyDocumentDisplayOption::doShowMarkup, "doShowMarkup"},
    {TTidyDocumentDisplayOption::doShowWarnings, "doShowWarnings"}};
constexpr std::pair<TTidyEntitiesOption, const char*> CEntities[] = {
    {TTidyEntitiesOption::eoASCIIChars, "eoASCIIChars"},
    {TTidyEntitiesOption::eoAllowNumericCharacterReferences, "eoAllowNumericCharacterReferences"},
    {TTidyEntitiesOption::eoUseNumericEntities, "eoUseNumericEntities"},
    {TTidyEntitiesOption::eoPreserveEntities, "eoPreserveEntities"},
    {TTidyEntitiesOption::eoQuoteAmpersand, "eoQuoteAmpersand"},
    {TTidyEntitiesOption::eoQuoteMarks, "eoQuoteMarks"},
    {TTidyEntitiesOption::eoQuoteNonBreakingSpace, "eoQuoteNonBreakingSpace"}};
constexpr std::pair<TTidyPrettyPrintOption, const char*> CPrettyPrint[] = {
    {TTidyPrettyPrintOption::ppBreakBeforeBR, "ppBreakBeforeBR"},
    {TTidyPrettyPrintOption::ppIndentAttributes, "ppIndentAttributes"},
    {TTidyPrettyPrintOption::ppIndentCDATA, "ppIndentCDATA"},
    {TTidyPrettyPrintOption::ppIndentWithTabs, "ppIndentWithTabs"},
    {TTidyPrettyPrintOption::ppKeepTabs, "ppKeepTabs"},
    {TTidyPrettyPrintOption::ppOmitOptionalTags, "ppOmitOptionalTags"},
    {TTidyPrettyPrintOption::ppPunctuationWrap, "ppPunctuationWrap"},
    {TTidyPrettyPrintOption::ppTidyMetaMark, "ppTidyMetaMark"},
    {TTidyPrettyPrintOption::ppWrapASP, "ppWrapASP"},
    {TTidyPrettyPrintOption::ppWrapAttibutes, "ppWrapAttibutes"},
    {TTidyPrettyPrintOption::ppWrapJSTE, "ppWrapJSTE"},
    {TTidyPrettyPrintOption::ppWrapPHP, "ppWrapPHP"},
    {TTidyPrettyPrintOption::ppWrapScriptLiterals, "ppWrapScriptLiterals"},
    {TTidyPrettyPrintOption::ppWrapSections, "ppWrapSections"}};
constexpr std::pair<TTidyRepairOption, const char*> CRepair[] = {
    {TTidyRepairOption::roAnchorAsName, "roAnchorAsName"},
    {TTidyRepairOption::roCoerceEndTags, "roCoerceEndTags"},
    {TTidyRepairOption::roEncloseBlockText, "roEncloseBlockText"},
    {TTidyRepairOption::roEncloseBodyText, "roEncloseBodyText"},
    {TTidyRepairOption::roEscapeScripts, "roEscapeScripts"},
    {TTidyRepairOption::roFixBackslash, "roFixBackslash"},
    {TTidyRepairOption::roFixURI, "roFixURI"},
    {TTidyRepairOption::roLiteralAttributes, "roLiteralAttributes"},
    {TTidyRepairOption::roLowerLiterals, "roLowerLiterals"},
    {TTidyRepairOption::roMoveStyleToHead, "roMoveStyleToHead"},
    {TTidyRepairOption::roSkipNested, "roSkipNested"},
    {TTidyRepairOption::roStrictTagsAndAttributes, "roStrictTagsAndAttributes"},
    {TTidyRepairOption::roUpperCaseTags, "roUpperCaseTags"}};
constexpr std::pair<TTidyTransformationOption, const char*> CTransformation[] = {
    {TTidyTransformationOption::toDecorateInferredUL, "toDecorateInferredUL"},
    {TTidyTransformationOption::toEscapeCDATA, "toEscapeCDATA"},
    {TTidyTransformationOption::toHideComments, "toHideComments"},
    {TTidyTransformationOption::toJoinClasses, "toJoinClasses"},
    {TTidyTransformationOption::toJoinStyles, "toJoinStyles"},
    {TTidyTransformationOption::toMergeEmphasis, "toMergeEmphasis"},
    {TTidyTransformationOption::toReplaceColor, "toReplaceColor"}};

// "coMakeClean" reads "TidyMakeClean"; a name that holds the word already
// ("ppTidyMetaMark") is not given it twice.
QString OptionNameOf(const char* AMember)
{
  const QString LMember = QString::fromLatin1(AMember);
  qsizetype LStart = 0;
  // Only the leading lower-case run is skipped, so "eoASCIIChars" stops at the "A", leaves
  // "ASCIIChars" and gives "TidyASCIIChars"; a name with no upper-case letter would leave an empty
  // rest and give just "Tidy".
  while (LStart < LMember.size() && LMember.at(LStart).isLower())
    ++LStart;
  const QString LName = LMember.mid(LStart);
  return LName.startsWith(u"Tidy") ? LName : QStringLiteral("Tidy") + LName;
}

// A Boolean option by its name; an option the store does not have is off.
bool BooleanOption(const QString& AName)
{
  // Built on the first call only and kept for the process: the persisted members whose names begin
  // with "Tidy", keyed by name, so each lookup is a hash hit rather than a scan of the whole
  // table; the stored pointers point into the table's own member list.
  static const QHash<QString, const TIniPersistMember*> LMembers = []
  {
    QHash<QString, const TIniPersistMember*> LResult;
    for (const TIniPersistMember& LMember : TOptionsContainer::IniPersistTable().Members())
      if (LMember.Attribute.Name().startsWith(u"Tidy"))
        LResult.insert(LMember.Attribute.Name(), &LMember);
    return LResult;
  }();
  const TIniPersistMember* LMember = LMembers.value(AName);
  // The stored value is read as text and only the exact "True" counts as on; a missing option or
  // any other text gives false.
  return LMember && LMember->Get(&OptionsContainer()) == u"True";
}

template <typename TGroup, typename E> void SetMembers(TGroup& AGroup, TMembers<E> AMembers)
{
  // Every member in the table is set on each call, on or off, so none is left at whatever the
  // group held before.
  for (const auto& [LOption, LName] : AMembers)
    AGroup.SetOption(LOption, BooleanOption(OptionNameOf(LName)));
}

// An option's ordinal as a member of E, the last one when it is out of range.
template <typename E> E Ordinal(int32_t AValue, E ALast)
{
  // Clamps to the range 0 to ALast's ordinal before the cast: with ALast =
  // TTidySortAttributes::saAlpha, a stored -1 becomes 0 and a stored value above saAlpha's ordinal
  // becomes saAlpha.
  return E(std::clamp(AValue, 0, int32_t(ALast)));
}

// The options page offers "Auto", "No" and "Yes" for these two; the members
// are read by what the page says, so its "No" never turns attributes upper
// case or custom tags on.
TTidyUppercaseAttributes UppercaseAttributesOf(int32_t AValue)
{
  constexpr TTidyUppercaseAttributes CByPage[] = {TTidyUppercaseAttributes::uaPreserve, TTidyUppercaseAttributes::uaNo,
                                                  TTidyUppercaseAttributes::uaYes};
  // The page's index picks the entry: 0 ("Auto") gives uaPreserve, 1 gives uaNo and 2 gives uaYes;
  // anything outside is clamped first, so 5 reads as 2 and -3 as 0.
  return CByPage[std::clamp(AValue, 0, 2)];
}

TTidyCustomTags CustomTagsOf(int32_t AValue)
{
  // Indexes 0 and 1 both give ctNo and only 2 gives ctBlocklevel; clamping keeps out-of-range
  // values inside the table.
  constexpr TTidyCustomTags CByPage[] = {TTidyCustomTags::ctNo, TTidyCustomTags::ctNo, TTidyCustomTags::ctBlocklevel};
  return CByPage[std::clamp(AValue, 0, 2)];
}

TTidyBoolean TidyBooleanOf(int32_t AValue)
{
  // Clamped against tbYes, so a stored value above its ordinal reads as tbYes and a negative one
  // as the first member.
  return Ordinal(AValue, TTidyBoolean::tbYes);
}

// The output tab's caption; Analyze passes it to DirectoryAddOutput so the messages land in the
// tab of that name.
const QString CTidyCaption = QStringLiteral("Tidy");

// One run of the library over AText: the output and the messages, or false
// with the reason.
bool RunLibrary(const QString& AText, bool AXML, const QString& ALineBreak, QString& AOutput, QString& AMessages,
                QString& AError)
{
  // A new TTidy each run, so nothing carries over from an earlier run; its settings come from
  // SetTidyOptions and the line break set next.
  TTidy LTidy;
  if (!GLibraryName.isEmpty())
    LTidy.SetLibraryName(GLibraryName);
  // The options must be set before Run; the line break then follows the document: "\r\n" gives
  // nlCRLF, "\r" gives nlCR, and any other break, "\n" included, gives nlLF.
  SetTidyOptions(LTidy, AXML);
  // The document's own line breaks, so that the cleaned text does not mix them.
  LTidy.Encoding().SetNewLine(ALineBreak == u"\r\n" ? TTidyNewLine::nlCRLF
                              : ALineBreak == u"\r" ? TTidyNewLine::nlCR
                                                    : TTidyNewLine::nlLF);
  // Only Exception is caught here; its message becomes AError, just as a false Run gives "Tidy:
  // Error code" followed by the library's number.
  try
  {
    if (!LTidy.Run(AText))
    {
      AError = QStringLiteral("Tidy: Error code ") + QString::number(LTidy.ErrorCode());
      return false;
    }
  }
  catch (const Exception& E)
  {
    AError = E.Message();
    return false;
  }
  // Output and messages are read only after a successful Run; on either failure path AOutput and
  // AMessages keep what the caller passed in.
  AOutput = LTidy.Output();
  AMessages = LTidy.Errors();
  return true;
}

bool Analyze(TMainForm& AForm, TVelloc& AText, bool AXML)
{
  QString LOutput;
  QString LMessages;
  QString LError;
  bool LDone = false;
  {
    // The screen cursor is saved and put back around the run only, so the error box and output tab
    // below appear with the normal cursor.
    const TCursor LCursor = ScreenCursor();
    SetScreenCursor(crHourGlass);
    LDone = RunLibrary(AText.Text(), AXML, AText.Lines()->DefaultLineBreak(), LOutput, LMessages, LError);
    SetScreenCursor(LCursor);
  }
  if (!LDone)
  {
    ShowErrorMessage(LError);
    return false;
  }
  // Messages of only white space count as none: no output tab is opened and the check still counts
  // as done.
  if (LMessages.trimmed().isEmpty())
    return true;
  TVelloc* LEditor = nullptr;
  // DirectoryAddOutput hands back the tab's editor through LEditor; when it leaves it null the
  // messages are dropped and the result is still true.
  AForm.DirectoryAddOutput(CTidyCaption, LEditor);
  if (LEditor)
    LEditor->SetText(LMessages);
  return true;
}

} // namespace
} // namespace MainTidyUnit

void SetMainTidyLibraryName(const QString& AName)
{
  MainTidyUnit::GLibraryName = AName;
}

void SetTidyOptions(TTidy& ATidy, bool AXML)
{
  using namespace MainTidyUnit;
  const TOptionsContainer& LOptions = OptionsContainer();
  TTidyDocumentInAndOut& LInAndOut = ATidy.DocumentInAndOut();
  // HTML output and XML input and output follow AXML, so exactly one of HTML and XML output is on;
  // XHTML output is always off here.
  LInAndOut.SetOption(TTidyDocumentInAndOutOption::dioOutputHTML, !AXML);
  LInAndOut.SetOption(TTidyDocumentInAndOutOption::dioOutputXHTML, false);
  LInAndOut.SetOption(TTidyDocumentInAndOutOption::dioInputXML, AXML);
  LInAndOut.SetOption(TTidyDocumentInAndOutOption::dioOutputXML, AXML);

  TTidyCleanup& LCleanup = ATidy.Cleanup();
  // Boolean members first, then the group's scalar options read straight from the container; the
  // same order repeats for each group below.
  SetMembers<TTidyCleanup, TTidyCleanupOption>(LCleanup, CCleanup);
  LCleanup.SetMergeDivs(TidyBooleanOf(LOptions.TidyMergeDivs()));
  LCleanup.SetMergeSpans(TidyBooleanOf(LOptions.TidyMergeSpans()));

  TTidyDiagnostics& LDiagnostics = ATidy.Diagnostics();
  SetMembers<TTidyDiagnostics, TTidyDiagnosticsOption>(LDiagnostics, CDiagnostics);
  // The stored ordinal is clamped to acPriorityLevel3, so a value past the last level still gives
  // the highest one.
  LDiagnostics.SetAccessibilityCheck(
      Ordinal(LOptions.TidyAccessibilityCheck(), TTidyAccessibilityCheck::acPriorityLevel3));

  TTidyDocumentDisplay& LDisplay = ATidy.DocumentDisplay();
  SetMembers<TTidyDocumentDisplay, TTidyDocumentDisplayOption>(LDisplay, CDocumentDisplay);
  LDisplay.SetShowBodyOnly(TidyBooleanOf(LOptions.TidyShowBodyOnly()));
  LDisplay.SetShowErrors(LOptions.TidyShowErrors());

  SetMembers<TTidyEntities, TTidyEntitiesOption>(ATidy.Entities(), CEntities);

  TTidyPrettyPrint& LPretty = ATidy.PrettyPrint();
  SetMembers<TTidyPrettyPrint, TTidyPrettyPrintOption>(LPretty, CPrettyPrint);
  LPretty.SetIndent(TidyBooleanOf(LOptions.TidyIndent()));
  // Indent spaces, tab size and wrap length are passed on as stored, without clamping.
  LPretty.SetIndentSpaces(LOptions.TidyIndentSpaces());
  LPretty.SetSortAttributes(Ordinal(LOptions.TidySortAttributes(), TTidySortAttributes::saAlpha));
  LPretty.SetTabSize(LOptions.TidyTabSize());
  LPretty.SetVerticalSpace(TidyBooleanOf(LOptions.TidyVerticalSpace()));
  LPretty.SetWrapLength(LOptions.TidyWrapLength());

  TTidyRepair& LRepair = ATidy.Repair();
  SetMembers<TTidyRepair, TTidyRepairOption>(LRepair, CRepair);
  LRepair.SetAltText(LOptions.TidyAltText().toUtf8());
  LRepair.SetCSSPrefix(LOptions.TidyCSSPrefix().toUtf8());
  LRepair.SetCustomTags(CustomTagsOf(LOptions.TidyCustomTags()));
  LRepair.SetFixComments(TidyBooleanOf(LOptions.TidyFixComments()));
  LRepair.SetRepeatedAttributes(Ordinal(LOptions.TidyRepeatedAttributes(), TTidyRepeatedAttributes::raKeepLast));
  LRepair.SetUppercaseAttributes(UppercaseAttributesOf(LOptions.TidyUppercaseAttributes()));

  SetMembers<TTidyTransformation, TTidyTransformationOption>(ATidy.Transformation(), CTransformation);
}

bool RunTidy(TMainForm& AForm, bool AAnalyze)
{
  using namespace MainTidyUnit;
  TEditor* LEditor = AForm.ActiveEditor();
  TVelloc* LText = LEditor ? LEditor->GetActiveEditor() : nullptr;
  // With no active editor or no active text view nothing is touched and the result is false, so
  // Run then also skips its follow-up check.
  if (!LText)
    return false;
  // Two tag values choose XML input and output; any other tag runs as HTML.
  const bool LXML = LText->Tag() == 2 || LText->Tag() == 7;
  if (AAnalyze)
    return Analyze(AForm, *LText, LXML);
  // A failed run, or an empty output, leaves text and caret as they were; the
  // undo block still closes.
  bool LFailed = false;
  // RewriteWholeText hands the whole text in as ASource and takes AResult back; the callback
  // returns false both for a library failure and for an output of only white space. LFailed tells
  // the two apart, so an empty output still makes RunTidy return true.
  LEditor->RewriteWholeText(
      LText,
      [&](const QString& ASource, QString& AResult, QString& AError)
      {
        QString LMessages;
        if (!RunLibrary(ASource, LXML, LText->Lines()->DefaultLineBreak(), AResult, LMessages, AError))
        {
          LFailed = true;
          return false;
        }
        return !AResult.trimmed().isEmpty();
      });
  return !LFailed;
}

void RegisterMainTidyHandlers(TMainForm& AForm)
{
  // The library's presence is checked once, at registration; both actions stay hidden when it is
  // absent, while the handlers are bound either way.
  const bool LFound = LibraryAvailable(GetTidyLibraryFilename());
  // The Tidy button's drop-down.
  QMenu* LMenu = PopupMenuRegistry().Find(QStringLiteral("EditTidy"));
  for (const char* LName : {"ActionEditTidyRun", "ActionEditTidyAnalyze"})
    if (QAction* LAction = AForm.FindAction(QString::fromLatin1(LName)))
    {
      LAction->setVisible(LFound);
      // An action is added to the drop-down only when it is not there yet, so a second
      // registration does not list it twice.
      if (LMenu && !LMenu->actions().contains(LAction))
        LMenu->addAction(LAction);
    }
  // The handlers keep a reference to AForm, so the form must outlive the action list's handlers.
  AForm.ActionList.SetHandler(QStringLiteral("ActionEditTidyRun"),
                              [&AForm](QObject*)
                              {
                                // The cleaned text is checked; a failure was said once.
                                if (RunTidy(AForm, false))
                                  RunTidy(AForm, true);
                              });
  AForm.ActionList.SetHandler(QStringLiteral("ActionEditTidyAnalyze"), [&AForm](QObject*) { RunTidy(AForm, true); });
}
