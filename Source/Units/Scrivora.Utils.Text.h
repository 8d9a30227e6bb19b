#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

// XML re-indented: white-space-only text between elements is replaced by
// line breaks (CR LF) and indentation; elements that hold text, and those
// under xml:space="preserve", keep their content as it is. Comments, PIs,
// CDATA, the DOCTYPE and entity references stay. Text that does not parse
// is shown as an error and given back unchanged.
QString FormatXML(const QString& AText);
// The same without a message: false with the reason, AResult = AText.
bool TryFormatXML(const QString& AText, QString& AResult, QString& AError);
// XML on one line: line breaks between tags removed, text between tags trimmed.
QString MinifyXML(const QString& AText);
// JSON re-indented by a walk over the characters, without parsing: an
// indent of 0 or less writes one line without blanks outside strings. Text
// nested deeper than the converters read (MaxNestingDepth), or whose result
// would be larger than MaxFormattedSize, is shown as an error and given back
// unchanged.
QString FormatJSON(const QString& AText, int32_t AIndentSize, const QString& ALineBreak);
// The same without a message: false with the reason, AResult = AText.
bool TryFormatJSON(const QString& AText, int32_t AIndentSize, const QString& ALineBreak, QString& AResult,
                   QString& AError);
// The most characters a formatted text may hold: a gigabyte of text, a
// quarter of that in a 32-bit address space.
constexpr qsizetype MaxFormattedSize = qsizetype(sizeof(void*) < 8 ? 128 : 512) * 1024 * 1024;

// The part of AText after the first AFrom and before the next ATo.
QString GetStringBetween(const QString& AText, const QString& AFrom, const QString& ATo);
// The part before the first ASeparator; all of AText when there is none.
QString GetStringBefore(const QString& ASeparator, const QString& AText);
// The part after the first ASeparator; all of AText when there is none.
QString GetStringAfterChar(QChar ASeparator, const QString& AText);
// The part after the first ASeparator; empty when there is none.
QString GetStringAfter(const QString& ASeparator, const QString& AText);
// Whether AText is one of AValues, with or without regard to case.
bool MatchString(const QString& AText, const QStringList& AValues, bool ACaseSensitive);

// A file type's masks: the text between the last "(" and the ")" after it,
// so a description holding "(" keeps them. Empty without a "(".
QString FileTypeMaskText(const QString& AText);
// The description before those masks, trimmed.
QString FileTypeDescription(const QString& AText);
