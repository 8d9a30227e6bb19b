#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <cstdint>

// The converter's kinds in list order.
enum class TConvertKind : int32_t
{
  ckDistance,
  ckArea,
  ckVolume,
  ckMass,
  ckNumeralSystem,
  ckSpeed,
  ckTemperature,
  ckTime,
  ckCount
};

// The text shown when a value does not convert.
inline constexpr char16_t CConvertFailure[] = u"###";

// The language keys of the kinds, in list order.
QStringList ConvertKindKeys();
// The language keys of a kind's units, in list order.
QStringList ConvertUnitKeys(int32_t AKind);
// AText in AFrom units of AKind given in ATo units; numbers are read and
// written in ALocale. "###" for anything that does not convert.
QString ConvertValue(int32_t AKind, int32_t AFrom, int32_t ATo, const QString& AText,
                     const QLocale& ALocale = QLocale());
