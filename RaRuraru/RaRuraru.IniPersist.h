#pragma once

#include "Exception.h"
#include "Set.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

// Section, key and default text of one persisted member.
class IniValueAttribute
{
public:
  IniValueAttribute(const QString& ASection, const QString& AName, const QString& ADefaultValue);

  const QString& Section() const { return FSection; }
  const QString& Name() const { return FName; }
  const QString& DefaultValue() const { return FDefaultValue; }
  // The default is "True" or "False": then "0" and "1" read as those.
  bool BooleanValue() const { return FBooleanValue; }

private:
  QString FName;
  QString FDefaultValue;
  QString FSection;
  bool FBooleanValue;
};

// A member whose type cannot be stored.
class EIniPersist : public Exception
{
public:
  EIniPersist();
};

// A stored text that does not convert to the member's type.
class EIniConvertError : public Exception
{
public:
  using Exception::Exception;
};

enum class TTypeKind : uint8_t
{
  tkUnknown,
  tkInteger,
  tkInt64,
  tkEnumeration,
  tkFloat,
  tkSet,
  tkChar,
  tkString
};

// One persisted member: its attribute, the kind of its type, and how its
// value is given as text and taken from text (raising EIniConvertError).
struct TIniPersistMember
{
  IniValueAttribute Attribute;
  TTypeKind Kind;
  std::function<QString(const void* AObject)> Get;
  std::function<void(void* AObject, const QString& AText)> Set;
};

namespace IniPersistText
{
// "True" is 1 and "False" 0 (exact case), otherwise a number in range.
int64_t ToInteger(const QString& AText, int64_t AMin, int64_t AMax);
// The same for 32-bit members, where hexadecimal up to $FFFFFFFF wraps.
int32_t ToInteger32(const QString& AText);
int32_t ToEnumeration(const QString& AText, const QStringList& ANames);
uint64_t ToSet(const QString& AText, const QStringList& ANames);
QString FromSet(uint64_t ABits, const QStringList& ANames);
double ToFloat(const QString& AText);
QString FromFloat(double AValue);
QChar ToChar(const QString& AText);
QString FromChar(QChar AValue);

template <typename> struct TIsSet : std::false_type
{
};
template <typename E, typename TBits> struct TIsSet<TSet<E, TBits>> : std::true_type
{
};

// Kind of a member type, and its conversions to and from text.
template <typename V> constexpr TTypeKind KindOf()
{
  if constexpr (std::is_same_v<V, bool> || std::is_enum_v<V>)
    return TTypeKind::tkEnumeration;
  else if constexpr (std::is_integral_v<V> && sizeof(V) == 8)
    return TTypeKind::tkInt64;
  else if constexpr (std::is_integral_v<V>)
    return TTypeKind::tkInteger;
  else if constexpr (std::is_floating_point_v<V>)
    return TTypeKind::tkFloat;
  else if constexpr (TIsSet<V>::value)
    return TTypeKind::tkSet;
  else if constexpr (std::is_same_v<V, QChar>)
    return TTypeKind::tkChar;
  else if constexpr (std::is_same_v<V, QString>)
    return TTypeKind::tkString;
  else
    return TTypeKind::tkUnknown;
}

template <typename V> V FromText(const QString& AText, const QStringList& ANames)
{
  if constexpr (std::is_same_v<V, bool>)
    return ToEnumeration(AText, {QStringLiteral("False"), QStringLiteral("True")}) == 1;
  else if constexpr (std::is_enum_v<V>)
    return V(ToEnumeration(AText, ANames));
  else if constexpr (std::is_same_v<V, int32_t>)
    return ToInteger32(AText);
  else if constexpr (std::is_integral_v<V>)
    return V(ToInteger(AText, int64_t(std::numeric_limits<V>::min()),
                       std::is_same_v<V, uint64_t> ? std::numeric_limits<int64_t>::max()
                                                   : int64_t(std::numeric_limits<V>::max())));
  else if constexpr (std::is_floating_point_v<V>)
    return V(ToFloat(AText));
  else if constexpr (TIsSet<V>::value)
    return V::FromRaw(typename V::Bits(ToSet(AText, ANames)));
  else if constexpr (std::is_same_v<V, QChar>)
    return ToChar(AText);
  else if constexpr (std::is_same_v<V, QString>)
    return AText;
  else
    throw EIniPersist();
}

template <typename V> QString ToText(const V& AValue, const QStringList& ANames)
{
  if constexpr (std::is_same_v<V, bool>)
    return AValue ? QStringLiteral("True") : QStringLiteral("False");
  else if constexpr (std::is_enum_v<V>)
    return int32_t(AValue) >= 0 && int32_t(AValue) < ANames.size() ? ANames[int32_t(AValue)] : QString();
  else if constexpr (std::is_integral_v<V>)
    return QString::number(AValue);
  else if constexpr (std::is_floating_point_v<V>)
    return FromFloat(double(AValue));
  else if constexpr (TIsSet<V>::value)
    return FromSet(uint64_t(AValue.Raw()), ANames);
  else if constexpr (std::is_same_v<V, QChar>)
    return FromChar(AValue);
  else if constexpr (std::is_same_v<V, QString>)
    return AValue;
  else
    throw EIniPersist();
}
} // namespace IniPersistText

// The persisted members of a class, declared once each, in the order they are
// visited: the class's own properties, those it inherits, then its fields.
// Enumerations and sets name their members in ordinal order.
template <typename T> class TIniPersistTable
{
public:
  // A data member.
  template <typename V>
  TIniPersistTable& Add(const QString& ASection, const QString& AName, const QString& ADefault, V T::*AField,
                        const QStringList& ANames = {})
  {
    FMembers.push_back({IniValueAttribute(ASection, AName, ADefault), IniPersistText::KindOf<V>(),
                        [AField, ANames](const void* AObject)
                        { return IniPersistText::ToText<V>(static_cast<const T*>(AObject)->*AField, ANames); },
                        [AField, ANames](void* AObject, const QString& AText)
                        { static_cast<T*>(AObject)->*AField = IniPersistText::FromText<V>(AText, ANames); }});
    return *this;
  }

  // A property with a getter and a setter, so accessors shape what is stored.
  template <typename R, typename A>
  TIniPersistTable& Add(const QString& ASection, const QString& AName, const QString& ADefault, R (T::*AGetter)() const,
                        void (T::*ASetter)(A), const QStringList& ANames = {})
  {
    using V = std::decay_t<R>;
    FMembers.push_back({IniValueAttribute(ASection, AName, ADefault), IniPersistText::KindOf<V>(),
                        [AGetter, ANames](const void* AObject)
                        { return IniPersistText::ToText<V>((static_cast<const T*>(AObject)->*AGetter)(), ANames); },
                        [ASetter, ANames](void* AObject, const QString& AText)
                        { (static_cast<T*>(AObject)->*ASetter)(IniPersistText::FromText<V>(AText, ANames)); }});
    return *this;
  }

  // The members of a base class, visited where this call stands.
  template <typename B> TIniPersistTable& Inherit(const TIniPersistTable<B>& ABase)
  {
    static_assert(std::is_base_of_v<B, T>);
    for (const TIniPersistMember& LMember : ABase.Members())
      FMembers.push_back({LMember.Attribute, LMember.Kind,
                          [LGet = LMember.Get](const void* AObject)
                          { return LGet(static_cast<const B*>(static_cast<const T*>(AObject))); },
                          [LSet = LMember.Set](void* AObject, const QString& AText)
                          { LSet(static_cast<B*>(static_cast<T*>(AObject)), AText); }});
    return *this;
  }

  const std::vector<TIniPersistMember>& Members() const { return FMembers; }

private:
  std::vector<TIniPersistMember> FMembers;
};

// Loads and saves the declared members of an object through a settings file
// (UTF-8). A class T offers its table as `static const TIniPersistTable<T>&
// IniPersistTable()`.
class TIniPersist
{
public:
  // A stored text that does not convert gives that member its default; the
  // later members still load. Returns the keys that fell back.
  static QStringList Load(const QString& AFilename, void* Obj, const std::vector<TIniPersistMember>& AMembers);
  static void Save(const QString& AFilename, const void* Obj, const std::vector<TIniPersistMember>& AMembers);
  static void NoIniFile(void* Obj, const std::vector<TIniPersistMember>& AMembers);

  template <typename T> static QStringList Load(const QString& AFilename, T& Obj)
  {
    return Load(AFilename, &Obj, T::IniPersistTable().Members());
  }
  template <typename T> static void Save(const QString& AFilename, const T& Obj)
  {
    Save(AFilename, &Obj, T::IniPersistTable().Members());
  }
  template <typename T> static void NoIniFile(T& Obj) { NoIniFile(&Obj, T::IniPersistTable().Members()); }
};
