/*
 * Turns the Tidy enums into the strings the library expects. TidyValueString gives the value
 * string of one member of a value enum, and TidyOptionNames gives every Boolean option name of an
 * option set's enum. Each table lists its names in the member order of its enum, so a member's
 * underlying integer is the index of its name. Reordering a table or an enum without the other
 * pairs members with the wrong names.
 */
#include "Tidy.Types.h"

#include <array>

namespace TidyTypesUnit
{
namespace
{

// Uses the member's underlying integer as an index into the table. A value past the table's end
// gives an empty QString rather than reading outside the array. For example, TTidyEncoding::teUtf8
// is 3 and gives "utf8".
template <typename E, size_t N> QString ValueOf(const std::array<const char*, N>& ANames, E AValue)
{
  const auto LIndex = size_t(AValue);
  return LIndex < N ? QString::fromLatin1(ANames[LIndex]) : QString();
}

// Same order as tbAuto, tbNo, tbYes, so tbAuto gives "auto".
constexpr std::array<const char*, 3> CBoolean = {"auto", "no", "yes"};
// Thirteen names, one for each TTidyEncoding member. teUtf16LE is 8 and gives "utf16le".
constexpr std::array<const char*, 13> CEncoding = {"ascii", "latin0",  "latin1",  "utf8",    "iso2022",
                                                   "mac",   "win1252", "ibm858",  "utf16le", "utf16be",
                                                   "utf16", "big5",    "shiftjis"};
constexpr std::array<const char*, 3> CNewLine = {"LF", "CRLF", "CR"};
constexpr std::array<const char*, 5> CCustomTags = {"no", "blocklevel", "empty", "inline", "pre"};
constexpr std::array<const char*, 2> CRepeated = {"keep-first", "keep-last"};
constexpr std::array<const char*, 3> CUppercase = {"no", "yes", "preserve"};
constexpr std::array<const char*, 2> CSort = {"none", "alpha"};

// Plain arrays rather than std::array, so each one converts to the span that TidyOptionNames
// returns. Eight cleanup names, matching the eight TTidyCleanupOption members in order.
constexpr const char* CCleanup[] = {"drop-empty-elements",
                                    "drop-empty-paras",
                                    "drop-proprietary-attributes",
                                    "gdoc",
                                    "logical-emphasis",
                                    "bare",
                                    "clean",
                                    "word-2000"};
constexpr const char* CDiagnostics[] = {"force-output", "show-meta-change", "warn-proprietary-attributes"};
constexpr const char* CDisplay[] = {"gnu-emacs", "quiet", "show-filename", "show-info", "markup", "show-warnings"};
constexpr const char* CInAndOut[] = {"add-meta-charset", "add-xml-decl", "add-xml-space", "input-xml",
                                     "output-html",      "output-xhtml", "output-xml"};
constexpr const char* CFileInputOutput[] = {"keep-time", "write-back"};
constexpr const char* CEntities[] = {"ascii-chars",     "ncr",         "numeric-entities", "preserve-entities",
                                     "quote-ampersand", "quote-marks", "quote-nbsp"};
// Fourteen names for the fourteen TTidyPrettyPrintOption members.
constexpr const char* CPrettyPrint[] = {
    "break-before-br",      "indent-attributes", "indent-cdata", "indent-with-tabs", "keep-tabs", "omit-optional-tags",
    "punctuation-wrap",     "tidy-mark",         "wrap-asp",     "wrap-attributes",  "wrap-jste", "wrap-php",
    "wrap-script-literals", "wrap-sections"};
// Index 9, roMoveStyleToHead, is "style-tags", and index 3, roEncloseBodyText, is "enclose-text".
// The names do not always follow the member names.
constexpr const char* CRepair[] = {"anchor-as-name", "coerce-endtags",     "enclose-block-text",
                                   "enclose-text",   "escape-scripts",     "fix-backslash",
                                   "fix-uri",        "literal-attributes", "lower-literals",
                                   "style-tags",     "skip-nested",        "strict-tags-attributes",
                                   "uppercase-tags"};
constexpr const char* CTransformation[] = {"decorate-inferred-ul", "escape-cdata",   "hide-comments", "join-classes",
                                           "join-styles",          "merge-emphasis", "replace-color"};

} // namespace
} // namespace TidyTypesUnit

using namespace TidyTypesUnit;

// Each overload selects its table only through the argument's type.
QString TidyValueString(TTidyBoolean AValue)
{
  return ValueOf(CBoolean, AValue);
}
QString TidyValueString(TTidyEncoding AValue)
{
  return ValueOf(CEncoding, AValue);
}
QString TidyValueString(TTidyNewLine AValue)
{
  return ValueOf(CNewLine, AValue);
}
QString TidyValueString(TTidyCustomTags AValue)
{
  return ValueOf(CCustomTags, AValue);
}
QString TidyValueString(TTidyRepeatedAttributes AValue)
{
  return ValueOf(CRepeated, AValue);
}
QString TidyValueString(TTidyUppercaseAttributes AValue)
{
  return ValueOf(CUppercase, AValue);
}
QString TidyValueString(TTidySortAttributes AValue)
{
  return ValueOf(CSort, AValue);
}

// The argument is unnamed: only its type picks the table. AddSet passes a value-initialized
// member, E{}, for this purpose.
std::span<const char* const> TidyOptionNames(TTidyCleanupOption)
{
  return CCleanup;
}
std::span<const char* const> TidyOptionNames(TTidyDiagnosticsOption)
{
  return CDiagnostics;
}
std::span<const char* const> TidyOptionNames(TTidyDocumentDisplayOption)
{
  return CDisplay;
}
std::span<const char* const> TidyOptionNames(TTidyDocumentInAndOutOption)
{
  return CInAndOut;
}
std::span<const char* const> TidyOptionNames(TTidyFileInputOutputOption)
{
  return CFileInputOutput;
}
std::span<const char* const> TidyOptionNames(TTidyEntitiesOption)
{
  return CEntities;
}
std::span<const char* const> TidyOptionNames(TTidyPrettyPrintOption)
{
  return CPrettyPrint;
}
std::span<const char* const> TidyOptionNames(TTidyRepairOption)
{
  return CRepair;
}
std::span<const char* const> TidyOptionNames(TTidyTransformationOption)
{
  return CTransformation;
}
