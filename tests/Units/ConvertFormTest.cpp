// The unit converter: every family against reference values worked out by
// hand from the units' definitions, the numeral systems and speeds, the
// locale, and the window driven with real keys.

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Convert.Units.h"
#include "Scrivora.Form.Convert.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace ConvertFormTest
{

// Returns the key's position in its family's unit list, or -1 when the family has no such key.
int32_t UnitIndex(TConvertKind AKind, const char* AKey)
{
  return int32_t(ConvertUnitKeys(int32_t(AKind)).indexOf(QString::fromLatin1(AKey)));
}

// Both units are named by key and turned into indexes. The C locale default reads and writes '.'
// decimals with no group separators, unless a test passes another locale.
QString Convert(TConvertKind AKind, const char* AFrom, const char* ATo, const QString& AText,
                const QLocale& ALocale = QLocale::c())
{
  return ConvertValue(int32_t(AKind), UnitIndex(AKind, AFrom), UnitIndex(AKind, ATo), AText, ALocale);
}

struct TReference
{
  TConvertKind Kind;
  const char* Unit;
  const char* Base;
  // For example, Months is 365.25 / 12 = 30.4375 days, and FluidGallons is 231 × 0.0254³ =
  // 3.785411784e-3 cubic meters.
  double InBase; // 1 unit in the base unit, from the unit's definition
};

using enum TConvertKind;
// Worked out from the definitions (1 in = 2.54 cm, 1 lb = 453.59237 g, the US
// gallon 231 in³, the dry gallon 268.8025 in³, the UK gallon 4.54609 l).
const TReference CReferences[] = {
    {ckDistance, "Angstroms", "Meters", 1e-10},
    {ckDistance, "Microns", "Meters", 1e-6},
    {ckDistance, "Inches", "Meters", 0.0254},
    {ckDistance, "Feet", "Meters", 0.3048},
    {ckDistance, "Yards", "Meters", 0.9144},
    {ckDistance, "Miles", "Meters", 1609.344},
    {ckDistance, "NauticalMiles", "Meters", 1852},
    {ckDistance, "Fathoms", "Meters", 1.8288},
    {ckDistance, "Furlongs", "Meters", 201.168},
    {ckDistance, "Rods", "Meters", 5.0292},
    {ckDistance, "Chains", "Meters", 20.1168},
    {ckDistance, "Links", "Meters", 0.201168},
    {ckDistance, "Hands", "Meters", 0.1016},
    {ckArea, "SquareInches", "SquareMeters", 6.4516e-4},
    {ckArea, "SquareMiles", "SquareMeters", 2589988.110336},
    {ckArea, "Acres", "SquareMeters", 4046.8564224},
    {ckArea, "Ares", "SquareMeters", 100},
    {ckArea, "Hectares", "SquareMeters", 10000},
    {ckArea, "SquareRods", "SquareMeters", 25.29285264},
    {ckVolume, "CubicInches", "CubicMeters", 1.6387064e-5},
    {ckVolume, "CubicYards", "CubicMeters", 0.764554857984},
    {ckVolume, "Liters", "CubicMeters", 0.001},
    {ckVolume, "AcreFeet", "CubicMeters", 1233.48183754752},
    {ckVolume, "AcreInches", "CubicMeters", 102.79015312896},
    {ckVolume, "Cords", "CubicMeters", 3.624556363776},
    {ckVolume, "CordFeet", "CubicMeters", 0.453069545472},
    {ckVolume, "Steres", "CubicMeters", 1},
    {ckVolume, "FluidGallons", "CubicMeters", 3.785411784e-3},
    {ckVolume, "FluidQuarts", "CubicMeters", 9.46352946e-4},
    {ckVolume, "FluidPints", "CubicMeters", 4.73176473e-4},
    {ckVolume, "FluidCups", "CubicMeters", 2.365882365e-4},
    {ckVolume, "FluidGills", "CubicMeters", 1.1829411825e-4},
    {ckVolume, "FluidOunces", "CubicMeters", 2.95735295625e-5},
    {ckVolume, "FluidTablespoons", "CubicMeters", 1.478676478125e-5},
    {ckVolume, "FluidTeaspoons", "CubicMeters", 4.92892159375e-6},
    {ckVolume, "DryGallons", "CubicMeters", 4.40488377086e-3},
    {ckVolume, "DryQuarts", "CubicMeters", 1.101220942715e-3},
    {ckVolume, "DryPints", "CubicMeters", 5.506104713575e-4},
    {ckVolume, "DryPecks", "CubicMeters", 8.80976754172e-3},
    {ckVolume, "DryBushels", "CubicMeters", 3.523907016688e-2},
    {ckVolume, "UKGallons", "CubicMeters", 4.54609e-3},
    {ckVolume, "UKQuarts", "CubicMeters", 1.1365225e-3},
    {ckVolume, "UKPints", "CubicMeters", 5.6826125e-4},
    {ckVolume, "UKGill", "CubicMeters", 1.420653125e-4},
    {ckVolume, "UKOunces", "CubicMeters", 2.84130625e-5},
    {ckVolume, "UKPecks", "CubicMeters", 9.09218e-3},
    {ckVolume, "UKBushels", "CubicMeters", 3.636872e-2},
    {ckMass, "Drams", "Grams", 1.7718451953125},
    {ckMass, "Grains", "Grams", 0.06479891},
    {ckMass, "Tons", "Grams", 907184.74},
    {ckMass, "LongTons", "Grams", 1016046.9088},
    {ckMass, "Ounces", "Grams", 28.349523125},
    {ckMass, "Pounds", "Grams", 453.59237},
    {ckMass, "Stones", "Grams", 6350.29318},
    {ckMass, "MetricTons", "Grams", 1e6},
    {ckTime, "Seconds", "Days", 1.0 / 86400},
    {ckTime, "Hours", "Days", 1.0 / 24},
    {ckTime, "Weeks", "Days", 7},
    {ckTime, "Fortnights", "Days", 14},
    {ckTime, "Months", "Days", 30.4375},
    {ckTime, "Years", "Days", 365.25},
    {ckTime, "Centuries", "Days", 36525},
};

// The comparison is relative, since one unit in the base is divided by InBase and must give 1
// within 1e-9. That lets Angstroms (1e-10) and SquareMiles (about 2.6e6) share one tolerance. The
// way back feeds InBase printed with 17 significant digits, so the double reaches the converter
// unchanged. For example, 0.3048 Meters to Feet must give 1.
TEST(ConvertUnits, EveryFamilyAgreesWithTheUnitsDefinitionsBothWays)
{
  for (const TReference& LRow : CReferences)
  {
    SCOPED_TRACE(LRow.Unit);
    // Stops the row at a missing key, so Convert is never called with index -1.
    ASSERT_GE(UnitIndex(LRow.Kind, LRow.Unit), 0);
    bool LOk = false;
    const double LThere = Convert(LRow.Kind, LRow.Unit, LRow.Base, QStringLiteral("1")).toDouble(&LOk);
    ASSERT_TRUE(LOk);
    EXPECT_NEAR(LThere / LRow.InBase, 1.0, 1e-9);
    // 17 significant digits are enough for any double to read back to the same value.
    const double LBack = Convert(LRow.Kind, LRow.Base, LRow.Unit, QString::number(LRow.InBase, 'g', 17)).toDouble(&LOk);
    ASSERT_TRUE(LOk);
    EXPECT_NEAR(LBack, 1.0, 1e-9);
  }
}

// Pairs a converter unit and its base with the names the units tool gives the same two units.
struct TUnitsName
{
  TConvertKind Kind;
  const char* Unit;
  const char* Base;
  const char* Name; // the same unit in the units tool
  const char* BaseName;
};

// The units both define alike; the tool's "month" is another one.
const TUnitsName CUnitsNames[] = {
    {ckDistance, "Inches", "Meters", "inch", "m"},
    {ckDistance, "Feet", "Meters", "foot", "m"},
    {ckDistance, "Links", "Meters", "link", "m"},
    {ckDistance, "Angstroms", "Meters", "angstrom", "m"},
    {ckDistance, "Microns", "Meters", "micron", "m"},
    {ckDistance, "Furlongs", "Meters", "furlong", "m"},
    {ckArea, "Acres", "SquareMeters", "acre", "m^2"},
    {ckArea, "Ares", "SquareMeters", "are", "m^2"},
    {ckArea, "Hectares", "SquareMeters", "hectare", "m^2"},
    {ckArea, "SquareRods", "SquareMeters", "rod^2", "m^2"},
    {ckVolume, "AcreFeet", "CubicMeters", "acrefoot", "m^3"},
    {ckVolume, "AcreInches", "CubicMeters", "acre inch", "m^3"},
    {ckVolume, "Cords", "CubicMeters", "cord", "m^3"},
    {ckVolume, "CordFeet", "CubicMeters", "cordfoot", "m^3"},
    {ckVolume, "Steres", "CubicMeters", "stere", "m^3"},
    {ckVolume, "FluidGallons", "CubicMeters", "usgallon", "m^3"},
    {ckVolume, "FluidQuarts", "CubicMeters", "quart", "m^3"},
    {ckVolume, "FluidPints", "CubicMeters", "pint", "m^3"},
    {ckVolume, "FluidCups", "CubicMeters", "uscup", "m^3"},
    {ckVolume, "FluidGills", "CubicMeters", "gill", "m^3"},
    {ckVolume, "FluidOunces", "CubicMeters", "floz", "m^3"},
    {ckVolume, "FluidTablespoons", "CubicMeters", "tablespoon", "m^3"},
    {ckVolume, "FluidTeaspoons", "CubicMeters", "teaspoon", "m^3"},
    {ckVolume, "DryGallons", "CubicMeters", "drygallon", "m^3"},
    {ckVolume, "DryQuarts", "CubicMeters", "dryquart", "m^3"},
    {ckVolume, "DryPints", "CubicMeters", "drypint", "m^3"},
    {ckVolume, "DryPecks", "CubicMeters", "peck", "m^3"},
    {ckVolume, "DryBushels", "CubicMeters", "bushel", "m^3"},
    {ckVolume, "UKGallons", "CubicMeters", "brgallon", "m^3"},
    {ckVolume, "UKQuarts", "CubicMeters", "brquart", "m^3"},
    {ckVolume, "UKPints", "CubicMeters", "brpint", "m^3"},
    {ckVolume, "UKGill", "CubicMeters", "brgill", "m^3"},
    {ckVolume, "UKOunces", "CubicMeters", "brfloz", "m^3"},
    {ckVolume, "UKPecks", "CubicMeters", "brpeck", "m^3"},
    {ckVolume, "UKBushels", "CubicMeters", "brbushel", "m^3"},
    {ckMass, "Drams", "Grams", "dram", "g"},
    {ckMass, "Grains", "Grams", "grain", "g"},
    {ckMass, "Tons", "Grams", "shortton", "g"},
    {ckMass, "LongTons", "Grams", "longton", "g"},
    {ckMass, "Ounces", "Grams", "ounce", "g"},
    {ckMass, "Pounds", "Grams", "pound", "g"},
    {ckMass, "Stones", "Grams", "stone", "g"},
    {ckMass, "MetricTons", "Grams", "tonne", "g"},
    {ckTime, "Weeks", "Days", "week", "day"},
    {ckTime, "Fortnights", "Days", "fortnight", "day"},
    {ckTime, "Months", "Days", "julianyear/12", "day"},
    {ckTime, "Years", "Days", "julianyear", "day"},
};

// Runs the units tool in terse mode (-t), which prints only the number, with 15 digits (-d 15).
// For example, "1 inch" to "m" prints 0.0254. If the tool does not finish, or prints something
// that is not a number, an expectation fails and the returned value is 0.
double UnitsTool(const QString& AFrom, const QString& ATo)
{
  QProcess LUnits;
  LUnits.start(QStringLiteral("units"), {QStringLiteral("-t"), QStringLiteral("-d"), QStringLiteral("15"), AFrom, ATo});
  EXPECT_TRUE(LUnits.waitForFinished(30000)) << "the units tool (Debian package units) runs";
  bool LOk = false;
  const double LValue = QString::fromUtf8(LUnits.readAllStandardOutput()).trimmed().toDouble(&LOk);
  EXPECT_TRUE(LOk) << AFrom.toStdString();
  return LValue;
}

// These are the same two-way checks as the table test, but against values the tool computes
// instead of values worked by hand.
TEST(ConvertUnits, TheUnitsBothDefineAgreeWithTheUnitsTool)
{
  for (const TUnitsName& LRow : CUnitsNames)
  {
    SCOPED_TRACE(LRow.Unit);
    const double LReference =
        UnitsTool(QStringLiteral("1 ") + QString::fromLatin1(LRow.Name), QString::fromLatin1(LRow.BaseName));
    bool LOk = false;
    const double LThere = Convert(LRow.Kind, LRow.Unit, LRow.Base, QStringLiteral("1")).toDouble(&LOk);
    ASSERT_TRUE(LOk);
    EXPECT_NEAR(LThere / LReference, 1.0, 1e-9);
    const double LBack = Convert(LRow.Kind, LRow.Base, LRow.Unit, QString::number(LReference, 'g', 17)).toDouble(&LOk);
    ASSERT_TRUE(LOk);
    EXPECT_NEAR(LBack, 1.0, 1e-9);
  }
  // The tool's temperature functions.
  const char* const CTemperatures[][2] = {
      {"Fahrenheit", "tempF"}, {"Kelvin", "tempK"}, {"Rankine", "tempR"}, {"Reaumur", "tempreaumur"}};
  // Temperature scales have offsets, so no ratio applies. Each scale is compared absolutely at one
  // point, 100 degrees Celsius, with the tool's function for that scale.
  for (const auto& LPair : CTemperatures)
    EXPECT_NEAR(Convert(ckTemperature, "Celsius", LPair[0], QStringLiteral("100")).toDouble(),
                UnitsTool(QStringLiteral("tempC(100)"), QString::fromLatin1(LPair[1])), 1e-9)
        << LPair[0];
}

TEST(ConvertUnits, TheFamiliesHoldEveryUnitInOrder)
{
  // Holds one count per kind, indexed by the kind's value from 0 to ckCount - 1. Adding or
  // removing a unit in any family changes these numbers.
  const int32_t CCounts[] = {31, 16, 48, 17, 3, 8, 5, 15};
  for (int32_t LKind = 0; LKind < int32_t(ckCount); ++LKind)
    EXPECT_EQ(ConvertUnitKeys(LKind).size(), CCounts[LKind]) << LKind;
  // The last keys pin down the ends of the Distance and Volume lists, so a unit appended in the
  // wrong place fails here.
  EXPECT_EQ(ConvertUnitKeys(int32_t(ckDistance)).constLast(), QStringLiteral("Points"));
  EXPECT_EQ(ConvertUnitKeys(int32_t(ckVolume)).constLast(), QStringLiteral("UKBushels"));
}

// Holds one conversion and the exact text the user would see as its result.
struct TCase
{
  TConvertKind Kind;
  const char* From;
  const char* To;
  const char* Value;
  const char* Result;
};

TEST(ConvertUnits, TextsAsTheUserSeesThem)
{
  // "###" is the result for text that cannot be read in the source unit and for values out of
  // range. In the numeral rows, hex results keep at least two digits (7 gives 07, while 4095 gives
  // FFF), and binary results keep at least eight. Sixteen F's, 2^64 - 1, still converts, but a
  // seventeenth digit gives "###". When From and To are the same unit, the text comes back
  // unchanged even if it is not a number, as "abc" and "1,0" show. DateTime 0 is 15018 modified
  // Julian days, and 2400000.5 + 15018 = 2415018.5 as a Julian date.
  const TCase CCases[] = {
      {ckDistance, "Meters", "Feet", "1", "3.28083989501312"},
      {ckDistance, "Meters", "Feet", "x", "###"},
      {ckTemperature, "Celsius", "Fahrenheit", "100", "212"},
      {ckTemperature, "Celsius", "Kelvin", "100", "373.15"},
      {ckTemperature, "Celsius", "Rankine", "100", "671.67"},
      {ckTemperature, "Celsius", "Reaumur", "100", "80"},
      {ckTemperature, "Fahrenheit", "Celsius", "212", "100"},
      {ckTemperature, "Rankine", "Kelvin", "671.67", "373.15"},
      {ckTemperature, "Reaumur", "Fahrenheit", "80", "212"},
      // 1858-11-17 is modified Julian day 0, 15018 days before 1899-12-30.
      {ckTime, "DateTime", "JulianDate", "0", "2415018.5"},
      {ckTime, "DateTime", "ModifiedJulianDate", "0", "15018"},
      {ckTime, "ModifiedJulianDate", "DateTime", "0", "-15018"},
      {ckNumeralSystem, "Decimal", "Binary", "10", "00001010"},
      {ckNumeralSystem, "Decimal", "Hexadecimal", "255", "FF"},
      {ckNumeralSystem, "Decimal", "Hexadecimal", "4095", "FFF"},
      {ckNumeralSystem, "Decimal", "Hexadecimal", "7", "07"},
      {ckNumeralSystem, "Decimal", "Hexadecimal", "1.5", "###"},
      {ckNumeralSystem, "Hexadecimal", "Decimal", "FF", "255"},
      {ckNumeralSystem, "Hexadecimal", "Decimal", "G1", "###"},
      {ckNumeralSystem, "Hexadecimal", "Decimal", "FFFFFFFF", "4294967295"},
      {ckNumeralSystem, "Hexadecimal", "Decimal", "FFFFFFFFFFFFFFFF", "18446744073709551615"},
      {ckNumeralSystem, "Hexadecimal", "Decimal", "10000000000000000", "###"},
      {ckNumeralSystem, "Hexadecimal", "Binary", "G1", "###"},
      {ckNumeralSystem, "Binary", "Decimal", "101", "5"},
      {ckNumeralSystem, "Binary", "Decimal", "102", "###"},
      {ckNumeralSystem, "Binary", "Binary", "abc", "abc"},
      {ckSpeed, "FootPerHour", "Mach", "3912992.28", "1"},
      {ckSpeed, "Knot", "KilometerPerHour", "1", "1.852"},
      {ckSpeed, "Knot", "Knot", "1,0", "1,0"},
      {ckSpeed, "Mach", "MeterPerSecond", "2", "662.6"},
  };
  for (const TCase& LCase : CCases)
    EXPECT_EQ(Convert(LCase.Kind, LCase.From, LCase.To, QString::fromLatin1(LCase.Value)),
              QString::fromLatin1(LCase.Result))
        << LCase.From << " " << LCase.To << " " << LCase.Value;
  // This one is compared numerically, not as text. The expected value is about 51.4444 cm/s, from
  // the factor of 0.019438445 knots per centimeter per second.
  bool LOk = false;
  const double LKnot = Convert(ckSpeed, "Knot", "CentimeterPerSecond", QStringLiteral("1")).toDouble(&LOk);
  ASSERT_TRUE(LOk);
  EXPECT_NEAR(LKnot, 1 / 0.019438445, 1e-9);
}

TEST(ConvertUnits, NumbersAreReadAndWrittenInTheLocale)
{
  // Under German, "1,5" km reads as 1.5 and gives 1500 m. The result 3,28083989501312 is written
  // with a comma.
  const QLocale LGerman(QLocale::German, QLocale::Germany);
  EXPECT_EQ(Convert(ckDistance, "Meters", "Feet", QStringLiteral("1"), LGerman), QStringLiteral("3,28083989501312"));
  EXPECT_EQ(Convert(ckDistance, "Kilometers", "Meters", QStringLiteral("1,5"), LGerman), QStringLiteral("1500"));
  // 12345 g × 1e9 = 12345000000000 ng, written as plain digits.
  EXPECT_EQ(Convert(ckMass, "Grams", "Nanograms", QStringLiteral("12345"), LGerman), QStringLiteral("12345000000000"))
      << "no group separators";
}

// The probe picks the units in the real window and types the value; under a
// German locale the comma is the separator both ways.
TEST(ConvertProbe, ConvertsTypedValuesInTheUsersLocale)
{
  // Runs the probe program's "convert" command, which drives the real window. Each input line
  // gives family, from unit, to unit and value, separated by tabs. The probe must print one result
  // per line in the same order and exit with 0.
  QProcess LProbe;
  QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
  // The offscreen platform lets the window work without a display. LC_ALL and LANG put the process
  // in a German locale, so the comma is read and written as the decimal sign.
  LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  LEnvironment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
  LEnvironment.insert(QStringLiteral("LANG"), QStringLiteral("de_DE.UTF-8"));
  LProbe.setProcessEnvironment(LEnvironment);
  LProbe.start(ProbePath(), {QStringLiteral("convert")});
  ASSERT_TRUE(LProbe.waitForStarted(30000));
  LProbe.write("Distance\tMeters\tFeet\t1\n"
               "Distance\tKilometers\tMeters\t1,5\n"
               "NumeralSystem\tHexadecimal\tDecimal\tFFFFFFFF\n"
               "Speed\tFootPerHour\tMach\t3912992,28\n");
  // Closing the write channel ends the probe's input. Without it, waitForFinished would run into
  // its timeout.
  LProbe.closeWriteChannel();
  ASSERT_TRUE(LProbe.waitForFinished(60000));
  EXPECT_EQ(LProbe.exitCode(), 0) << LProbe.readAllStandardError().toStdString();
  EXPECT_EQ(QString::fromUtf8(LProbe.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("3,28083989501312"), QStringLiteral("1500"), QStringLiteral("4294967295"),
                         QStringLiteral("1")}));
}

// Gives each test a throwaway settings folder and puts the global AppParams back afterwards, so
// one test's stored form state cannot reach another.
class ConvertForm_ : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FFolder.isValid());
    OptionsContainer().NoIni();
    FSaved = AppParams;
    // Any settings file the form writes lands in the temporary folder. UseIni stays false unless a
    // test turns it on.
    AppParams.IniPath = FFolder.path();
    AppParams.UseIni = false;
  }
  void TearDown() override
  {
    // Frees the form only if one exists, since a test may already have closed or deleted it.
    if (TConvertForm* LForm = ConvertFormIfAny())
      delete LForm;
    // Puts back the parameters copied in SetUp, after the form is gone.
    AppParams = FSaved;
    OptionsContainer().NoIni();
  }
  TConvertForm* OpenForm()
  {
    TConvertForm* LForm = ConvertForm();
    LForm->Open();
    return LForm;
  }
  // Picks item AIndex of a drop-down list with the keyboard.
  static void Pick(QComboBox* ABox, int32_t AIndex)
  {
    ABox->setFocus();
    // Home goes to the first item first, so the number of Down presses equals the target index
    // whatever was selected before.
    QTest::keyClick(ABox, Qt::Key_Home);
    for (int32_t LStep = 0; LStep < AIndex; ++LStep)
      QTest::keyClick(ABox, Qt::Key_Down);
    ASSERT_EQ(ABox->currentIndex(), AIndex);
  }
  QTemporaryDir FFolder;
  TAppParams FSaved;
};

TEST_F(ConvertForm_, TypingConvertsAndAnotherTypeEmptiesValueAndResult)
{
  TConvertForm* LForm = OpenForm();
  ASSERT_EQ(LForm->ComboBoxType->count(), 8);
  // From 100 Celsius, the results below show To index 2 giving 212 (Fahrenheit) and index 1 giving
  // 373.15 (Kelvin).
  Pick(LForm->ComboBoxType, int32_t(ckTemperature));
  ASSERT_EQ(LForm->ComboBoxFrom->count(), 5);
  // A newly chosen type leaves From with no selection.
  EXPECT_EQ(LForm->ComboBoxFrom->currentIndex(), -1);
  Pick(LForm->ComboBoxFrom, 0);
  Pick(LForm->ComboBoxTo, 2);
  // keyClicks types into the edit one key at a time, so the result is recomputed as the user
  // types.
  QTest::keyClicks(LForm->EditValue, QStringLiteral("100"));
  EXPECT_EQ(LForm->EditResult->text(), QStringLiteral("212"));
  Pick(LForm->ComboBoxTo, 1);
  EXPECT_EQ(LForm->EditResult->text(), QStringLiteral("373.15")) << "a new unit converts at once";
  // Ctrl+A selects the whole value, so the single Backspace leaves the edit empty.
  QTest::keyClick(LForm->EditValue, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(LForm->EditValue, Qt::Key_Backspace);
  EXPECT_EQ(LForm->EditResult->text(), QString()) << "an empty value empties the result";
  QTest::keyClicks(LForm->EditValue, QStringLiteral("0"));
  EXPECT_EQ(LForm->EditResult->text(), QStringLiteral("273.15"));
  // Switching the type must clear both the value and the result, not just refill the unit lists.
  Pick(LForm->ComboBoxType, int32_t(ckSpeed));
  EXPECT_EQ(LForm->ComboBoxFrom->count(), 8);
  EXPECT_EQ(LForm->EditValue->text(), QString());
  EXPECT_EQ(LForm->EditResult->text(), QString());
  EXPECT_TRUE(LForm->EditResult->isReadOnly());
}

TEST_F(ConvertForm_, ClosingAndReopeningRestoresEverythingAndBadSettingsTakeDefaults)
{
  // With UseIni on, the form's choices go into the settings file in the temporary folder, and the
  // reopened form reads them back.
  AppParams.UseIni = true;
  TConvertForm* LForm = OpenForm();
  Pick(LForm->ComboBoxType, int32_t(ckNumeralSystem));
  // For Numeral System, From index 2 reads "ff" as hexadecimal and To index 1 writes decimal,
  // giving 255.
  Pick(LForm->ComboBoxFrom, 2);
  Pick(LForm->ComboBoxTo, 1);
  QTest::keyClicks(LForm->EditValue, QStringLiteral("ff"));
  EXPECT_EQ(LForm->EditResult->text(), QStringLiteral("255"));
  // The QPointer turns null once the form is deleted. Closing is expected to schedule that
  // deletion, and flushing the posted deferred-delete events makes it happen before the check.
  QPointer<TConvertForm> LWatch(LForm);
  LForm->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LWatch.isNull()) << "closing frees the window";
  TConvertForm* LAgain = OpenForm();
  EXPECT_EQ(LAgain->ComboBoxType->currentIndex(), int32_t(ckNumeralSystem));
  EXPECT_EQ(LAgain->ComboBoxFrom->currentIndex(), 2);
  EXPECT_EQ(LAgain->ComboBoxTo->currentIndex(), 1);
  EXPECT_EQ(LAgain->EditValue->text(), QStringLiteral("ff"));
  EXPECT_EQ(LAgain->EditResult->text(), QStringLiteral("255"));
  // Open on an already open form must not add the types again, so the list must hold 8 and not 16.
  LAgain->Open();
  EXPECT_EQ(LAgain->ComboBoxType->count(), 8) << "a second command refills the types once";
  delete LAgain;
  {
    // Writes a type index that is not a number and a From index of 99, beyond every family's list.
    // UpdateFile writes the changes to disk before the form is opened again.
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    LIni.WriteString(QStringLiteral("ConvertPosition"), QStringLiteral("TypeItemIndex"), QStringLiteral("x"));
    LIni.WriteInteger(QStringLiteral("ConvertPosition"), QStringLiteral("FromItemIndex"), 99);
    LIni.UpdateFile();
  }
  TConvertForm* LBad = OpenForm();
  // Both bad values fall back to nothing selected. With no type chosen, the From list stays empty.
  EXPECT_EQ(LBad->ComboBoxType->currentIndex(), -1);
  EXPECT_EQ(LBad->ComboBoxFrom->currentIndex(), -1);
  EXPECT_EQ(LBad->ComboBoxFrom->count(), 0);
}

} // namespace ConvertFormTest
