/*
 * Declares the enums for Tidy's option values and option groups, the TSet aliases that hold the
 * chosen members of a group, and the lookups that turn them into library strings. A value enum
 * names one choice for a single option. An option enum names a family of Boolean options, and a
 * member in the set means "yes". Member order is part of the contract: each enum's underlying
 * integers are the indexes into its name table, so a member may only be added or moved together
 * with its name.
 */
#pragma once

#include "Set.h"

#include <QString>
#include <cstdint>
#include <span>

// Used for tri-state options such as show-body-only, merge-divs and indent, which take "auto",
// "no" or "yes".
enum class TTidyBoolean : uint8_t
{
  tbAuto,
  tbNo,
  tbYes
};

// Passed to the library as the integer 0 to 3.
enum class TTidyAccessibilityCheck : uint8_t
{
  acNone,
  acPriorityLevel1,
  acPriorityLevel2,
  acPriorityLevel3
};

// teUtf16 and teUtf16LE are distinct members with distinct library names, even though both are
// read and written as the same little-endian encoding on the program's side.
enum class TTidyEncoding : uint8_t
{
  teAscii,
  teLatin0,
  teLatin1,
  teUtf8,
  teIso2022,
  teMac,
  teWin1252,
  teIbm858,
  teUtf16LE,
  teUtf16BE,
  teUtf16,
  teBig5,
  teShiftJIS
};

enum class TTidyNewLine : uint8_t
{
  nlLF,
  nlCRLF,
  nlCR
};

enum class TTidyCustomTags : uint8_t
{
  ctNo,
  ctBlocklevel,
  ctEmpty,
  ctInline,
  ctPre
};

enum class TTidyRepeatedAttributes : uint8_t
{
  raKeepFirst,
  raKeepLast
};

enum class TTidyUppercaseAttributes : uint8_t
{
  uaNo,
  uaYes,
  uaPreserve
};

enum class TTidySortAttributes : uint8_t
{
  saNone,
  saAlpha
};

// Each member stands for one Boolean option. A member left out of the set is still passed to the
// library, as "no".
enum class TTidyCleanupOption : uint8_t
{
  coDropEmptyElements,
  coDropEmptyParagraphs,
  coDropProprietaryAttributes,
  coGoogleDocClean,
  coLogicalEmphasis,
  coMakeBare,
  coMakeClean,
  coStripOutWord2000Inserts
};
using TTidyCleanupOptions = TSet<TTidyCleanupOption, uint8_t>;

enum class TTidyDiagnosticsOption : uint8_t
{
  doForceOutput,
  doShowMetaChange,
  doWarnProprietaryAttributes
};
using TTidyDiagnosticsOptions = TSet<TTidyDiagnosticsOption, uint8_t>;

enum class TTidyDocumentDisplayOption : uint8_t
{
  doEmacs,
  doQuiet,
  doShowFilename,
  doShowInfo,
  doShowMarkup,
  doShowWarnings
};
using TTidyDocumentDisplayOptions = TSet<TTidyDocumentDisplayOption, uint8_t>;

enum class TTidyDocumentInAndOutOption : uint8_t
{
  dioAddMetaCharset,
  dioAddXMLDeclaration,
  dioAddXMLSpace,
  dioInputXML,
  dioOutputHTML,
  dioOutputXHTML,
  dioOutputXML
};
using TTidyDocumentInAndOutOptions = TSet<TTidyDocumentInAndOutOption, uint8_t>;

enum class TTidyFileInputOutputOption : uint8_t
{
  fioKeepFileTimes,
  fioWriteBack
};
using TTidyFileInputOutputOptions = TSet<TTidyFileInputOutputOption, uint8_t>;

enum class TTidyEntitiesOption : uint8_t
{
  eoASCIIChars,
  // Stands for the option "ncr", and eoUseNumericEntities for "numeric-entities".
  eoAllowNumericCharacterReferences,
  eoUseNumericEntities,
  eoPreserveEntities,
  eoQuoteAmpersand,
  eoQuoteMarks,
  eoQuoteNonBreakingSpace
};
using TTidyEntitiesOptions = TSet<TTidyEntitiesOption, uint8_t>;

// This set's second argument is uint16_t because the fourteen members outnumber the 8 bits of
// uint8_t. The same holds for the thirteen members of TTidyRepairOption.
enum class TTidyPrettyPrintOption : uint8_t
{
  ppBreakBeforeBR,
  ppIndentAttributes,
  ppIndentCDATA,
  ppIndentWithTabs,
  ppKeepTabs,
  ppOmitOptionalTags,
  ppPunctuationWrap,
  ppTidyMetaMark,
  ppWrapASP,
  ppWrapAttibutes,
  ppWrapJSTE,
  ppWrapPHP,
  ppWrapScriptLiterals,
  ppWrapSections
};
using TTidyPrettyPrintOptions = TSet<TTidyPrettyPrintOption, uint16_t>;

enum class TTidyRepairOption : uint8_t
{
  roAnchorAsName,
  roCoerceEndTags,
  roEncloseBlockText,
  // Stands for the library option "enclose-text".
  roEncloseBodyText,
  roEscapeScripts,
  roFixBackslash,
  roFixURI,
  roLiteralAttributes,
  roLowerLiterals,
  // Stands for "style-tags", which has an alias for libraries that know it by another name.
  roMoveStyleToHead,
  roSkipNested,
  roStrictTagsAndAttributes,
  roUpperCaseTags
};
using TTidyRepairOptions = TSet<TTidyRepairOption, uint16_t>;

enum class TTidyTransformationOption : uint8_t
{
  toDecorateInferredUL,
  toEscapeCDATA,
  toHideComments,
  toJoinClasses,
  toJoinStyles,
  toMergeEmphasis,
  toReplaceColor
};
using TTidyTransformationOptions = TSet<TTidyTransformationOption, uint8_t>;

// The library's value string of a member ("auto", "utf8", "CRLF", ...).
QString TidyValueString(TTidyBoolean AValue);
QString TidyValueString(TTidyEncoding AValue);
QString TidyValueString(TTidyNewLine AValue);
QString TidyValueString(TTidyCustomTags AValue);
QString TidyValueString(TTidyRepeatedAttributes AValue);
QString TidyValueString(TTidyUppercaseAttributes AValue);
QString TidyValueString(TTidySortAttributes AValue);

// The library's Boolean option names of a set's members, in member order.
std::span<const char* const> TidyOptionNames(TTidyCleanupOption);
std::span<const char* const> TidyOptionNames(TTidyDiagnosticsOption);
std::span<const char* const> TidyOptionNames(TTidyDocumentDisplayOption);
std::span<const char* const> TidyOptionNames(TTidyDocumentInAndOutOption);
std::span<const char* const> TidyOptionNames(TTidyFileInputOutputOption);
std::span<const char* const> TidyOptionNames(TTidyEntitiesOption);
std::span<const char* const> TidyOptionNames(TTidyPrettyPrintOption);
std::span<const char* const> TidyOptionNames(TTidyRepairOption);
std::span<const char* const> TidyOptionNames(TTidyTransformationOption);
