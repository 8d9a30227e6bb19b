/*
 * Option groups for the library, each a class whose properties and defaults come from three
 * macros. TIDY_PROPERTY makes a getter, a setter and a private field with its default. TIDY_GROUP
 * gives a group Assign and ClassName, and TIDY_SET_OPTION adds SetOption over the group's Options
 * set. Assign between two groups of the same class copies every field with the default copy
 * assignment; between different classes it falls through to the base, which throws. The macros are
 * undefined at the end, so they stay inside this header.
 */
#pragma once

#include "Tidy.Types.h"

#include <QByteArray>
#include <cstdint>

// One group of library options. Assign copies a group of the same class and
// refuses any other with the ordinary assignment error.
class TTidyOptionGroup
{
public:
  // Virtual, so a group can be deleted through a base pointer.
  virtual ~TTidyOptionGroup() = default;
  // The base version always throws; only the override from TIDY_GROUP copies.
  virtual void Assign(const TTidyOptionGroup& ASource);
  // Must return the class's own name, which the error of a failed Assign shows.
  virtual const char* ClassName() const = 0;

protected:
  // Protected, so the base is never made or copied on its own, while each group's defaulted copy
  // assignment can still call it.
  TTidyOptionGroup() = default;
  TTidyOptionGroup(const TTidyOptionGroup&) = default;
  TTidyOptionGroup& operator=(const TTidyOptionGroup&) = default;
};

// A default that contains a comma must be wrapped in parentheses, or the preprocessor splits the
// braced list into extra arguments; that is why each Options default below is wrapped. The macro
// ends in private:, so whatever follows stays private unless it opens with public:, as every macro
// here does.
#define TIDY_PROPERTY(AType, AName, ADefault)                                                                          \
public:                                                                                                                \
  AType AName() const                                                                                                  \
  {                                                                                                                    \
    return F##AName;                                                                                                   \
  }                                                                                                                    \
  void Set##AName(AType AValue)                                                                                        \
  {                                                                                                                    \
    F##AName = AValue;                                                                                                 \
  }                                                                                                                    \
                                                                                                                       \
private:                                                                                                               \
  AType F##AName = ADefault;

// AClass must be the class being declared. The dynamic_cast accepts ASource only if it is that
// class or derived from it, and then assigns all fields. A group of another class reaches the base
// Assign and throws.
#define TIDY_GROUP(AClass)                                                                                             \
public:                                                                                                                \
  void Assign(const TTidyOptionGroup& ASource) override                                                                \
  {                                                                                                                    \
    if (const auto* LSource = dynamic_cast<const AClass*>(&ASource))                                                   \
      *this = *LSource;                                                                                                \
    else                                                                                                               \
      TTidyOptionGroup::Assign(ASource);                                                                               \
  }                                                                                                                    \
  const char* ClassName() const override                                                                               \
  {                                                                                                                    \
    return #AClass;                                                                                                    \
  }

// Includes or excludes one member of the group's option set.
#define TIDY_SET_OPTION(AOption)                                                                                       \
public:                                                                                                                \
  void SetOption(AOption AValue, bool AEnabled)                                                                        \
  {                                                                                                                    \
    FOptions.Set(AValue, AEnabled);                                                                                    \
  }

// TIDY_SET_OPTION writes to FOptions, the field made by the Options property, so each class using
// it also declares Options. The defaults leave both merges on auto and drop empty elements and
// paragraphs.
class TTidyCleanup : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyCleanup)
  TIDY_SET_OPTION(TTidyCleanupOption)
  TIDY_PROPERTY(TTidyBoolean, MergeDivs, TTidyBoolean::tbAuto)
  TIDY_PROPERTY(TTidyBoolean, MergeSpans, TTidyBoolean::tbAuto)
  TIDY_PROPERTY(TTidyCleanupOptions, Options,
                (TTidyCleanupOptions{TTidyCleanupOption::coDropEmptyElements,
                                     TTidyCleanupOption::coDropEmptyParagraphs}))
};

// Defaults: no accessibility check, with forced output and warnings for proprietary attributes
// switched on.
class TTidyDiagnostics : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyDiagnostics)
  TIDY_SET_OPTION(TTidyDiagnosticsOption)
  TIDY_PROPERTY(TTidyAccessibilityCheck, AccessibilityCheck, TTidyAccessibilityCheck::acNone)
  TIDY_PROPERTY(TTidyDiagnosticsOptions, Options,
                (TTidyDiagnosticsOptions{TTidyDiagnosticsOption::doForceOutput,
                                         TTidyDiagnosticsOption::doWarnProprietaryAttributes}))
};

// ShowErrors starts at 6 and body-only output is off; quiet mode, markup and warnings start set.
class TTidyDocumentDisplay : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyDocumentDisplay)
  TIDY_SET_OPTION(TTidyDocumentDisplayOption)
  TIDY_PROPERTY(TTidyDocumentDisplayOptions, Options,
                (TTidyDocumentDisplayOptions{TTidyDocumentDisplayOption::doQuiet,
                                             TTidyDocumentDisplayOption::doShowMarkup,
                                             TTidyDocumentDisplayOption::doShowWarnings}))
  TIDY_PROPERTY(TTidyBoolean, ShowBodyOnly, TTidyBoolean::tbNo)
  TIDY_PROPERTY(int32_t, ShowErrors, 6)
};

// Doctype is kept as bytes with the default "auto"; the only option set at the start is HTML
// output.
class TTidyDocumentInAndOut : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyDocumentInAndOut)
  TIDY_SET_OPTION(TTidyDocumentInAndOutOption)
  TIDY_PROPERTY(QByteArray, Doctype, QByteArrayLiteral("auto"))
  TIDY_PROPERTY(TTidyDocumentInAndOutOptions, Options,
                (TTidyDocumentInAndOutOptions{TTidyDocumentInAndOutOption::dioOutputHTML}))
};

// Has no option set, so this group has no SetOption. All three encodings default to UTF-8, line
// breaks to CRLF and the byte-order mark to auto.
class TTidyEncodingOptions : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyEncodingOptions)
  TIDY_PROPERTY(TTidyEncoding, Char, TTidyEncoding::teUtf8)
  TIDY_PROPERTY(TTidyEncoding, Input, TTidyEncoding::teUtf8)
  TIDY_PROPERTY(TTidyNewLine, NewLine, TTidyNewLine::nlCRLF)
  TIDY_PROPERTY(TTidyEncoding, Output, TTidyEncoding::teUtf8)
  TIDY_PROPERTY(TTidyBoolean, OutputBOM, TTidyBoolean::tbAuto)
};

// Three entity options start set; SetOption adds or removes any one member of the enum.
class TTidyEntities : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyEntities)
  TIDY_SET_OPTION(TTidyEntitiesOption)
  TIDY_PROPERTY(TTidyEntitiesOptions, Options,
                (TTidyEntitiesOptions{TTidyEntitiesOption::eoAllowNumericCharacterReferences,
                                      TTidyEntitiesOption::eoQuoteAmpersand,
                                      TTidyEntitiesOption::eoQuoteNonBreakingSpace}))
};

// Kept for settings files that hold them; a run never hands them to the
// library, which works on buffers and must not write files of its own.
class TTidyFileInputOutput : public TTidyOptionGroup
{
  // Both file names and the option set start empty.
  TIDY_GROUP(TTidyFileInputOutput)
  TIDY_SET_OPTION(TTidyFileInputOutputOption)
  TIDY_PROPERTY(QByteArray, ErrorFilename, QByteArray())
  TIDY_PROPERTY(TTidyFileInputOutputOptions, Options, TTidyFileInputOutputOptions())
  TIDY_PROPERTY(QByteArray, OutputFilename, QByteArray())
};

// Indenting is on with 2 spaces, tab size is 8, lines wrap at 120 and attributes are not sorted.
// Three wrap options start set.
class TTidyPrettyPrint : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyPrettyPrint)
  TIDY_SET_OPTION(TTidyPrettyPrintOption)
  TIDY_PROPERTY(TTidyBoolean, Indent, TTidyBoolean::tbYes)
  TIDY_PROPERTY(int32_t, IndentSpaces, 2)
  TIDY_PROPERTY(TTidyPrettyPrintOptions, Options,
                (TTidyPrettyPrintOptions{TTidyPrettyPrintOption::ppWrapASP, TTidyPrettyPrintOption::ppWrapJSTE,
                                         TTidyPrettyPrintOption::ppWrapSections}))
  TIDY_PROPERTY(TTidySortAttributes, SortAttributes, TTidySortAttributes::saNone)
  TIDY_PROPERTY(int32_t, TabSize, 8)
  TIDY_PROPERTY(TTidyBoolean, VerticalSpace, TTidyBoolean::tbNo)
  TIDY_PROPERTY(int32_t, WrapLength, 120)
};

// The largest default set, eight repair options on. The CSS prefix starts as "c" and the alt text
// empty, repeated attributes keep the first, and upper-case attributes are off.
class TTidyRepair : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyRepair)
  TIDY_SET_OPTION(TTidyRepairOption)
  TIDY_PROPERTY(QByteArray, AltText, QByteArray())
  TIDY_PROPERTY(QByteArray, CSSPrefix, QByteArrayLiteral("c"))
  TIDY_PROPERTY(TTidyCustomTags, CustomTags, TTidyCustomTags::ctNo)
  TIDY_PROPERTY(TTidyBoolean, FixComments, TTidyBoolean::tbAuto)
  TIDY_PROPERTY(TTidyRepairOptions, Options,
                (TTidyRepairOptions{TTidyRepairOption::roAnchorAsName, TTidyRepairOption::roCoerceEndTags,
                                    TTidyRepairOption::roEscapeScripts, TTidyRepairOption::roFixBackslash,
                                    TTidyRepairOption::roFixURI, TTidyRepairOption::roLowerLiterals,
                                    TTidyRepairOption::roMoveStyleToHead, TTidyRepairOption::roSkipNested}))
  TIDY_PROPERTY(TTidyRepeatedAttributes, RepeatedAttributes, TTidyRepeatedAttributes::raKeepFirst)
  TIDY_PROPERTY(TTidyUppercaseAttributes, UppercaseAttributes, TTidyUppercaseAttributes::uaNo)
};

// Style joining and emphasis merging start on.
class TTidyTransformation : public TTidyOptionGroup
{
  TIDY_GROUP(TTidyTransformation)
  TIDY_SET_OPTION(TTidyTransformationOption)
  TIDY_PROPERTY(TTidyTransformationOptions, Options,
                (TTidyTransformationOptions{TTidyTransformationOption::toJoinStyles,
                                            TTidyTransformationOption::toMergeEmphasis}))
};

#undef TIDY_PROPERTY
#undef TIDY_GROUP
#undef TIDY_SET_OPTION
