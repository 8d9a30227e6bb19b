/*
 * Converts a value typed in one unit into another, for eight kinds of units. Distance, area,
 * volume, mass, temperature and time each use a unit table. ToBase takes the value into the
 * family's base unit and FromBase takes it out again, so any two units of a family combine without
 * a pair table. Speed uses a fixed 8 x 8 table of pair factors. Numeral systems convert digit
 * strings between bases 2, 10 and 16. The lists from ConvertUnitKeys define the indexes that
 * ConvertValue expects, so table order is part of the interface.
 */
#include "Scrivora.Convert.Units.h"

#include "RaRuraru.Utils.h"

#include <array>
#include <cmath>
#include <span>

namespace
{

// How a unit reaches its family's base. fFactor multiplies by Factor. The others are offset
// formulas whose base is degrees Celsius for temperatures or the date-time day number for dates.
enum class TFormula
{
  fFactor,
  fKelvin,
  fFahrenheit,
  fRankine,
  fReaumur,
  fJulianDate,
  fModifiedJulianDate
};

// One unit of a family. Key is its language key. Factor is read only for fFactor, so formula units
// carry 1.
struct TUnit
{
  const char16_t* Key;
  double Factor; // the unit's size in the family's base unit
  TFormula Formula = TFormula::fFactor;
};

constexpr double CInch = 0.0254;
constexpr double CFoot = 0.3048;
constexpr double CYard = 0.9144;
constexpr double CMile = 1609.344;
constexpr double CFluidGallon = 0.003785411784;
constexpr double CDryGallon = 0.00440488377086;
constexpr double CDryPeck = 0.00880976754172;
constexpr double CUKGallon = 0.00454609;
constexpr double CYear = 365.25;
// Day 0 of the date-time value, 1899-12-30, as Julian day number.
constexpr double CJulianDayOfDateTimeZero = 2415018.5;
// A Julian day minus this gives the modified Julian day. With the constant above, it maps both
// date forms onto the date-time value.
constexpr double CModifiedJulianDayOffset = 2400000.5;

// The base unit is the meter. Example: 1 Miles to Kilometers is 1 x 1609.344 = 1609.344 m, then
// 1609.344 / 1000 = 1.609344.
const TUnit CDistance[] = {
    {u"Micromicrons", 1e-12},
    {u"Angstroms", 1e-10},
    {u"Millimicrons", 1e-9},
    {u"Microns", 1e-6},
    {u"Millimeters", 1e-3},
    {u"Centimeters", 1e-2},
    {u"Decimeters", 1e-1},
    {u"Meters", 1},
    {u"Decameters", 1e1},
    {u"Hectometers", 1e2},
    {u"Kilometers", 1e3},
    {u"Megameters", 1e6},
    {u"Gigameters", 1e9},
    {u"Inches", CInch},
    {u"Feet", CFoot},
    {u"Yards", CYard},
    {u"Miles", CMile},
    {u"NauticalMiles", 1852},
    {u"AstronomicalUnits", 1.49598e11},
    {u"LightYears", 9460528404879358.0},
    {u"Parsecs", 30856802484953068.0},
    {u"Cubits", 0.4572},
    {u"Fathoms", 1.8288},
    {u"Furlongs", 201.168},
    {u"Hands", 0.1016},
    {u"Paces", 0.762},
    {u"Rods", 5.0292},
    {u"Chains", 20.1168},
    {u"Links", 0.201168},
    {u"Picas", 0.0042175176},
    {u"Points", 0.0003514598},
};

// The base unit is the square meter. The imperial squares are built from the length constants, so
// they match CDistance.
const TUnit CArea[] = {
    {u"SquareMillimeters", 1e-6},
    {u"SquareCentimeters", 1e-4},
    {u"SquareDecimeters", 1e-2},
    {u"SquareMeters", 1},
    {u"SquareDecameters", 1e2},
    {u"SquareHectometers", 1e4},
    {u"SquareKilometers", 1e6},
    {u"SquareInches", CInch* CInch},
    {u"SquareFeet", CFoot* CFoot},
    {u"SquareYards", CYard* CYard},
    {u"SquareMiles", CMile* CMile},
    {u"Acres", 4046.8564224},
    {u"Centares", 1},
    {u"Ares", 100},
    {u"Hectares", 10000},
    {u"SquareRods", 25.29285264},
};

// The base unit is the cubic meter, so KiloLiters and Steres both have factor 1 and convert to
// each other unchanged.
const TUnit CVolume[] = {
    {u"CubicMillimeters", 1e-9},
    {u"CubicCentimeters", 1e-6},
    {u"CubicDecimeters", 1e-3},
    {u"CubicMeters", 1},
    {u"CubicDecameters", 1e3},
    {u"CubicHectometers", 1e6},
    {u"CubicKilometers", 1e9},
    {u"CubicInches", CInch* CInch* CInch},
    {u"CubicFeet", CFoot* CFoot* CFoot},
    {u"CubicYards", CYard* CYard* CYard},
    {u"CubicMiles", CMile* CMile* CMile},
    {u"MilliLiters", 1e-6},
    {u"CentiLiters", 1e-5},
    {u"DeciLiters", 1e-4},
    {u"Liters", 1e-3},
    {u"DecaLiters", 1e-2},
    {u"HectoLiters", 1e-1},
    {u"KiloLiters", 1},
    {u"AcreFeet", 1233.48183754752},
    {u"AcreInches", 102.79015312896},
    {u"Cords", 3.624556363776},
    {u"CordFeet", 0.453069545472},
    {u"Decisteres", 0.1},
    {u"Steres", 1},
    {u"Decasteres", 10},
    {u"FluidGallons", CFluidGallon},
    {u"FluidQuarts", CFluidGallon / 4},
    {u"FluidPints", CFluidGallon / 8},
    {u"FluidCups", CFluidGallon / 16},
    {u"FluidGills", CFluidGallon / 32},
    {u"FluidOunces", CFluidGallon / 128},
    {u"FluidTablespoons", CFluidGallon / 256},
    {u"FluidTeaspoons", CFluidGallon / 768},
    {u"DryGallons", CDryGallon},
    {u"DryQuarts", CDryGallon / 4},
    {u"DryPints", CDryGallon / 8},
    {u"DryPecks", CDryPeck},
    {u"DryBuckets", CDryPeck * 2},
    {u"DryBushels", CDryPeck * 4},
    {u"UKGallons", CUKGallon},
    {u"UKPottle", CUKGallon / 2},
    {u"UKQuarts", CUKGallon / 4},
    {u"UKPints", CUKGallon / 8},
    {u"UKGill", CUKGallon / 32},
    {u"UKOunces", CUKGallon / 160},
    {u"UKPecks", CUKGallon * 2},
    {u"UKBuckets", CUKGallon * 4},
    {u"UKBushels", CUKGallon * 8},
};

// The base unit is the gram.
const TUnit CMass[] = {
    {u"Nanograms", 1e-9},   {u"Micrograms", 1e-6},       {u"Milligrams", 1e-3},
    {u"Centigrams", 1e-2},  {u"Decigrams", 1e-1},        {u"Grams", 1},
    {u"Decagrams", 1e1},    {u"Hectograms", 1e2},        {u"Kilograms", 1e3},
    {u"MetricTons", 1e6},   {u"Drams", 1.7718451953125}, {u"Grains", 0.06479891},
    {u"Tons", 907184.74},   {u"LongTons", 1016046.9088}, {u"Ounces", 28.349523125},
    {u"Pounds", 453.59237}, {u"Stones", 6350.29318},
};

// Celsius is the base, so its plain factor 1 leaves values unchanged. Example: 212 Fahrenheit to
// Kelvin gives (212 - 32) x 5 / 9 = 100, then 100 + 273.15 = 373.15.
const TUnit CTemperature[] = {
    {u"Celsius", 1},
    {u"Kelvin", 1, TFormula::fKelvin},
    {u"Fahrenheit", 1, TFormula::fFahrenheit},
    {u"Rankine", 1, TFormula::fRankine},
    {u"Reaumur", 1, TFormula::fReaumur},
};

// The base unit is the day, the same scale as DateTime, so Days and DateTime convert one to one.
// Months is CYear / 12.
const TUnit CTime[] = {
    {u"MilliSeconds", 1.0 / 86400000},
    {u"Seconds", 1.0 / 86400},
    {u"Minutes", 1.0 / 1440},
    {u"Hours", 1.0 / 24},
    {u"Days", 1},
    {u"Weeks", 7},
    {u"Fortnights", 14},
    {u"Months", 30.4375},
    {u"Years", CYear},
    {u"Decades", CYear * 10},
    {u"Centuries", CYear * 100},
    {u"Millennia", CYear * 1000},
    {u"DateTime", 1},
    {u"JulianDate", 1, TFormula::fJulianDate},
    {u"ModifiedJulianDate", 1, TFormula::fModifiedJulianDate},
};

// The order must match the Binary, Decimal, Hexadecimal enum inside ConvertNumeral, because the
// indexes are passed straight through.
const char16_t* const CNumeralSystems[] = {u"Binary", u"Decimal", u"Hexadecimal"};
// CSpeedFactors follows this order: the row is the from unit and the column is the to unit.
// Example: 36 KilometerPerHour to MeterPerSecond reads row 3, column 6, which is -3.6, so the
// result is 36 / 3.6 = 10.
const char16_t* const CSpeeds[] = {u"CentimeterPerSecond", u"FootPerHour", u"FootPerSecond",
                                   u"KilometerPerHour",    u"Knot",        u"Mach",
                                   u"MeterPerSecond",      u"MilePerHour"};

// The factor of a speed pair: positive multiplies, negative divides.
constexpr double CSpeedFactors[8][8] = {
    {0, 118.1102364, 0.032808399, 0.036, 0.019438445, 3.0184123e-5, 0.01, 0.022369363},
    {-118.1102364, 0, -3600, -3281, -6076, -3912992.28, -11810, -5280},
    {-0.032808399, 3600, 0, 1.09728, 0.5924838, 0.00092001207, 0.3048, 0.68181818},
    {-0.036, 3281, 0.91134442, 0, 0.5399568, 0.00083844787, -3.6, 0.62137119},
    {-0.019438445, 6076, 1.6878099, 1.852, 0, 0.0015528054, 0.51444444, 1.1507794},
    {33130, 3912992.28, 1086.9423, 1192.68, 643.99568, 0, 331.3, 741.09699},
    {-0.01, 11810, 3.2808399, 3.6, 1.9438445, 0.0030184123, 0, 2.2369363},
    {-0.022369363, 5280, 1.4666667, 1.609344, 0.86897624, 0.001349351, 0.44704, 0},
};

// The unit table of a family kind. NumeralSystem, Speed and any other value give an empty span.
std::span<const TUnit> Family(int32_t AKind)
{
  switch (static_cast<TConvertKind>(AKind))
  {
  case TConvertKind::ckDistance: return CDistance;
  case TConvertKind::ckArea: return CArea;
  case TConvertKind::ckVolume: return CVolume;
  case TConvertKind::ckMass: return CMass;
  case TConvertKind::ckTemperature: return CTemperature;
  case TConvertKind::ckTime: return CTime;
  default: return {};
  }
}

// The trailing return only covers enum values outside the switch.
double ToBase(const TUnit& AUnit, double AValue)
{
  switch (AUnit.Formula)
  {
  case TFormula::fFactor: return AValue * AUnit.Factor;
  case TFormula::fKelvin: return AValue - 273.15;
  case TFormula::fFahrenheit: return (AValue - 32) * 5 / 9;
  case TFormula::fRankine: return (AValue - 459.67 - 32) * 5 / 9;
  // Reaumur goes through the Fahrenheit formula and the +32 and -32 cancel, giving r x 5 / 4
  // degrees Celsius (80 gives 100).
  case TFormula::fReaumur: return (AValue * 9 / 4 + 32 - 32) * 5 / 9;
  case TFormula::fJulianDate: return AValue - CJulianDayOfDateTimeZero;
  case TFormula::fModifiedJulianDate: return AValue + CModifiedJulianDayOffset - CJulianDayOfDateTimeZero;
  }
  return AValue;
}

// The inverse of ToBase: from the family's base into AUnit.
double FromBase(const TUnit& AUnit, double AValue)
{
  switch (AUnit.Formula)
  {
  case TFormula::fFactor: return AValue / AUnit.Factor;
  case TFormula::fKelvin: return AValue + 273.15;
  case TFormula::fFahrenheit: return AValue * 9 / 5 + 32;
  case TFormula::fRankine: return AValue * 9 / 5 + 32 + 459.67;
  // The net effect is c x 4 / 5, so 100 degrees Celsius gives 80.
  case TFormula::fReaumur: return (AValue * 9 / 5 + 32 - 32) * 4 / 9;
  case TFormula::fJulianDate: return AValue + CJulianDayOfDateTimeZero;
  case TFormula::fModifiedJulianDate: return AValue + CJulianDayOfDateTimeZero - CModifiedJulianDayOffset;
  }
  return AValue;
}

// True when AText is not empty and each character on its own parses as an integer in ABase. A lone
// sign or separator fails, and for base 16 both letter cases pass.
bool AllOf(const QString& AText, int32_t ABase)
{
  if (AText.isEmpty())
    return false;
  for (QChar LChar : AText)
  {
    bool LOk = false;
    QString(LChar).toInt(&LOk, ABase);
    if (!LOk)
      return false;
  }
  return true;
}

// AFrom and ATo index CNumeralSystems. Equal units return the text as typed, even when it is not a
// valid number.
QString ConvertNumeral(int32_t AFrom, int32_t ATo, const QString& AText)
{
  const QString LFailure = QString::fromUtf16(CConvertFailure);
  if (AFrom == ATo)
    return AText;
  enum
  {
    Binary,
    Decimal,
    Hexadecimal
  };
  bool LOk = false;
  switch (AFrom)
  {
  case Binary:
    // The shared routines report bad digits in a message box; typing must not.
    if (!AllOf(AText, 2) || AText.size() > 32)
      return LFailure;
    return ATo == Decimal ? QString::number(BinToInt(AText)) : BinToHex(AText);
  case Decimal:
  {
    // Signed 32-bit parse, so text out of that range or with a fraction fails.
    const int32_t LValue = AText.toInt(&LOk);
    if (!LOk)
      return LFailure;
    if (ATo == Binary)
      return IntToBin(LValue, int32_t(AText.size()) * 4);
    // Hex is written through the unsigned 32-bit pattern, zero-padded to at least two digits and
    // upper-cased: 5 gives 05, 255 gives FF, -1 gives FFFFFFFF.
    return QStringLiteral("%1").arg(uint32_t(LValue), 2, 16, QLatin1Char('0')).toUpper();
  }
  case Hexadecimal:
    if (!AllOf(AText, 16))
      return LFailure;
    if (ATo == Binary)
      return HexToBin(AText);
    // Unsigned, so FFFFFFFF is not -1.
    if (AText.size() > 16)
      return LFailure;
    {
      // Up to 16 hex digits fit in 64 bits, so FFFFFFFFFFFFFFFF gives 18446744073709551615.
      const uint64_t LValue = AText.toULongLong(&LOk, 16);
      return LOk ? QString::number(LValue) : LFailure;
    }
  }
  // Covers an AFrom outside the three systems.
  return LFailure;
}

} // namespace

// The order must match TConvertKind, whose values index this list.
QStringList ConvertKindKeys()
{
  return {QStringLiteral("Distance"),    QStringLiteral("Area"),          QStringLiteral("Volume"),
          QStringLiteral("Mass"),        QStringLiteral("NumeralSystem"), QStringLiteral("Speed"),
          QStringLiteral("Temperature"), QStringLiteral("Time")};
}

// The returned order is the index space for AFrom and ATo in ConvertValue. An unknown kind gives
// an empty list.
QStringList ConvertUnitKeys(int32_t AKind)
{
  QStringList LKeys;
  if (AKind == int32_t(TConvertKind::ckNumeralSystem))
    for (const char16_t* LKey : CNumeralSystems)
      LKeys << QString::fromUtf16(LKey);
  else if (AKind == int32_t(TConvertKind::ckSpeed))
    for (const char16_t* LKey : CSpeeds)
      LKeys << QString::fromUtf16(LKey);
  else
    for (const TUnit& LUnit : Family(AKind))
      LKeys << QString::fromUtf16(LUnit.Key);
  return LKeys;
}

QString ConvertValue(int32_t AKind, int32_t AFrom, int32_t ATo, const QString& AText, const QLocale& ALocale)
{
  const QString LFailure = QString::fromUtf16(CConvertFailure);
  const int32_t LCount = int32_t(ConvertUnitKeys(AKind).size());
  // Unit indexes are checked against the kind's own list. An unknown kind has no units, so it
  // always fails here.
  if (AFrom < 0 || ATo < 0 || AFrom >= LCount || ATo >= LCount)
    return LFailure;
  if (AKind == int32_t(TConvertKind::ckNumeralSystem))
    return ConvertNumeral(AFrom, ATo, AText);
  // A speed converted to its own unit returns the text as typed, because the table's diagonal is
  // zero.
  if (AKind == int32_t(TConvertKind::ckSpeed) && AFrom == ATo)
    return AText;
  bool LOk = false;
  // The text is trimmed and parsed in the caller's locale, so a decimal comma is accepted where
  // that locale uses one.
  const double LValue = ALocale.toDouble(AText.trimmed(), &LOk);
  if (!LOk)
    return LFailure;
  double LResult;
  if (AKind == int32_t(TConvertKind::ckSpeed))
  {
    const double LFactor = CSpeedFactors[AFrom][ATo];
    // Negative entries mean divide by their magnitude.
    LResult = LFactor < 0 ? LValue / -LFactor : LValue * LFactor;
  }
  else
  {
    const std::span<const TUnit> LUnits = Family(AKind);
    // Through the family's base: into the base with the from unit, then out with the to unit.
    LResult = FromBase(LUnits[ATo], ToBase(LUnits[AFrom], LValue));
  }
  // Overflow, such as 1e300 Parsecs in Micromicrons, gives infinity and shows as the failure text.
  if (!std::isfinite(LResult))
    return LFailure;
  QLocale LLocale = ALocale;
  LLocale.setNumberOptions(LLocale.numberOptions() | QLocale::OmitGroupSeparator);
  // Up to 15 significant digits in the locale, without group separators. Very large or very small
  // results switch to exponent form.
  return LLocale.toString(LResult, 'g', 15);
}
