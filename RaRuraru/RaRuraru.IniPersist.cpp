/*
 * Loads, saves and defaults an object's members through a settings file, with each member read and
 * written as text. Each TIniPersistMember pairs an attribute (section, name, default text) with
 * Get and Set functions that convert between the object and that text. The IniPersistText helpers
 * supply those conversions for integers, enumerations, sets, floats and characters. Load and
 * NoIniFile turn "0" and "1" into "False" and "True" for members with a boolean default before
 * calling Set.
 */
#include "RaRuraru.IniPersist.h"

#include "RaRuraru.IniFile.h"

#include <QLocale>

// FBooleanValue holds when the default is "True" or "False" in any letter case, for example
// "true".
IniValueAttribute::IniValueAttribute(const QString& ASection, const QString& AName, const QString& ADefaultValue)
    : FName(AName), FDefaultValue(ADefaultValue), FSection(ASection),
      FBooleanValue(ADefaultValue.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 ||
                    ADefaultValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
{
}

EIniPersist::EIniPersist() : Exception(QStringLiteral("Type not Supported")) {}

namespace IniPersistText
{

namespace
{

EIniConvertError NotANumber(const QString& AText)
{
  return EIniConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
}

// Leaving out group separators makes 1234.5 come out as "1234.5" and not "1,234.5" in an English
// locale. The same locale reads it back, so the text depends on the system's decimal sign.
QLocale NumberLocale()
{
  QLocale LLocale = QLocale::system();
  LLocale.setNumberOptions(LLocale.numberOptions() | QLocale::OmitGroupSeparator);
  return LLocale;
}

} // namespace

int64_t ToInteger(const QString& AText, int64_t AMin, int64_t AMax)
{
  // "True" and "False" only match in this exact case. Range is checked after parsing, so "300"
  // with AMax 255 throws.
  if (AText == u"True")
    return 1;
  if (AText == u"False")
    return 0;
  int64_t LValue;
  if (!IniTryStrToInt64(AText, LValue) || LValue < AMin || LValue > AMax)
    throw NotANumber(AText);
  return LValue;
}

int32_t ToInteger32(const QString& AText)
{
  if (AText == u"True")
    return 1;
  if (AText == u"False")
    return 0;
  int32_t LValue;
  if (!IniTryStrToInt(AText, LValue))
    throw NotANumber(AText);
  return LValue;
}

// Returns the index of the first name matching in any case; e.g. "B" in [a, b] gives 1.
int32_t ToEnumeration(const QString& AText, const QStringList& ANames)
{
  for (int32_t I = 0; I < ANames.size(); ++I)
    if (ANames[I].compare(AText, Qt::CaseInsensitive) == 0)
      return I;
  throw EIniConvertError(QStringLiteral("'%1' names no member").arg(AText));
}

uint64_t ToSet(const QString& AText, const QStringList& ANames)
{
  QString LText = AText.trimmed();
  // Brackets are optional. With names a, b, c, "[a, c]" gives bits 0 and 2, that is 5. An unknown
  // name throws, and names at index 64 or above set no bit.
  if (LText.startsWith(u'[') && LText.endsWith(u']'))
    LText = LText.mid(1, LText.length() - 2);
  uint64_t LBits = 0;
  for (const QString& LName : LText.split(u',', Qt::SkipEmptyParts))
  {
    const QString LTrimmed = LName.trimmed();
    if (LTrimmed.isEmpty())
      continue;
    const int32_t LIndex = ToEnumeration(LTrimmed, ANames);
    if (LIndex < 64)
      LBits |= uint64_t(1) << LIndex;
  }
  return LBits;
}

QString FromSet(uint64_t ABits, const QStringList& ANames)
{
  // With names a, b, c, bits 5 give "[a,c]"; bits past the last name are dropped.
  QStringList LNames;
  for (int32_t I = 0; I < ANames.size() && I < 64; ++I)
    if (ABits & (uint64_t(1) << I))
      LNames.append(ANames[I]);
  return u'[' + LNames.join(u',') + u']';
}

double ToFloat(const QString& AText)
{
  bool LOk = false;
  const double LValue = NumberLocale().toDouble(AText.trimmed(), &LOk);
  if (!LOk)
    throw EIniConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AText));
  return LValue;
}

QString FromFloat(double AValue)
{
  return NumberLocale().toString(AValue, 'g', QLocale::FloatingPointShortest);
}

QChar ToChar(const QString& AText)
{
  // A longer text is no character: cut to its first, it would be written
  // back cut, losing what the user wrote.
  if (AText.length() > 1)
    throw EIniConvertError(QStringLiteral("'%1' is not a single character").arg(AText));
  // An empty text gives the null character, which FromChar writes back as empty text.
  return AText.isEmpty() ? QChar(0) : AText.front();
}

QString FromChar(QChar AValue)
{
  return AValue.isNull() ? QString() : QString(AValue);
}

} // namespace IniPersistText

namespace
{

void CheckSupported(const TIniPersistMember& AMember)
{
  if (AMember.Kind == TTypeKind::tkUnknown)
    throw EIniPersist();
}

QString StoredText(const TIniPersistMember& AMember, const QString& AText)
{
  // This mapping applies only to members whose default text is boolean.
  if (AMember.Attribute.BooleanValue())
  {
    if (AText == u"0")
      return QStringLiteral("False");
    if (AText == u"1")
      return QStringLiteral("True");
  }
  return AText;
}

} // namespace

// Returns the names of members that fell back to their defaults. If the default also fails to
// convert, that error is swallowed as well.
QStringList TIniPersist::Load(const QString& AFilename, void* Obj, const std::vector<TIniPersistMember>& AMembers)
{
  QStringList LFallenBack;
  TIniFile LIniFile(AFilename);
  for (const TIniPersistMember& LMember : AMembers)
  {
    CheckSupported(LMember);
    const IniValueAttribute& LAttribute = LMember.Attribute;
    const QString LText =
        StoredText(LMember, LIniFile.ReadString(LAttribute.Section(), LAttribute.Name(), LAttribute.DefaultValue()));
    try
    {
      LMember.Set(Obj, LText);
    }
    catch (const EIniConvertError&)
    {
      // One hand-edited value must not leave the later options unloaded (and
      // saved back as zeros): this member takes its default, the rest go on.
      LFallenBack.append(LAttribute.Name());
      try
      {
        LMember.Set(Obj, StoredText(LMember, LAttribute.DefaultValue()));
      }
      catch (const EIniConvertError&)
      {
      }
    }
  }
  return LFallenBack;
}

void TIniPersist::Save(const QString& AFilename, const void* Obj, const std::vector<TIniPersistMember>& AMembers)
{
  // The header says the TIniFile writes the file when it goes, which happens as this function
  // returns.
  TIniFile LIniFile(AFilename);
  for (const TIniPersistMember& LMember : AMembers)
  {
    CheckSupported(LMember);
    LIniFile.WriteString(LMember.Attribute.Section(), LMember.Attribute.Name(), LMember.Get(Obj));
  }
}

// Applies every member's default without reading a file. Here, a failing conversion is not caught.
void TIniPersist::NoIniFile(void* Obj, const std::vector<TIniPersistMember>& AMembers)
{
  for (const TIniPersistMember& LMember : AMembers)
  {
    CheckSupported(LMember);
    LMember.Set(Obj, StoredText(LMember, LMember.Attribute.DefaultValue()));
  }
}
