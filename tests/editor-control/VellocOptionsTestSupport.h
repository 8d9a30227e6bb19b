#pragma once

// Reads, writes and changes the properties of option objects by name, so
// tests can walk every property of a class without listing them by hand.

#include <QMetaProperty>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace OptionsTest
{

inline bool IsObjectProperty(const QMetaProperty& AProperty)
{
  return AProperty.metaType().flags().testFlag(QMetaType::PointerToQObject);
}

// The owned sub-objects: object properties that cannot be written.
inline bool IsSubObject(const QMetaProperty& AProperty)
{
  return IsObjectProperty(AProperty) && !AProperty.isWritable();
}

inline QObject* SubObject(const QObject* AObject, const QMetaProperty& AProperty)
{
  return AProperty.read(AObject).value<QObject*>();
}

// The value at a dotted path such as "Indicator.Visible"; invalid when the
// path names no property.
inline QVariant ReadPath(const QObject* AObject, const QString& APath)
{
  const QStringList LParts = APath.split(u'.');
  const QObject* LObject = AObject;
  for (qsizetype LIndex = 0; LIndex < LParts.size(); ++LIndex)
  {
    if (!LObject)
      return {};
    const int LPropertyIndex = LObject->metaObject()->indexOfProperty(LParts[LIndex].toUtf8().constData());
    if (LPropertyIndex < 0)
      return {};
    const QVariant LValue = LObject->metaObject()->property(LPropertyIndex).read(LObject);
    if (LIndex + 1 == LParts.size())
      return LValue;
    LObject = LValue.value<QObject*>();
  }
  return {};
}

// Another valid value of the same type: booleans flip, texts grow, numbers,
// enumerations and sets change their lowest bit.
inline QVariant Changed(const QVariant& AValue, QObject* AOtherObject)
{
  const QMetaType LType = AValue.metaType();
  switch (LType.id())
  {
  case QMetaType::Bool: return QVariant(!AValue.toBool());
  case QMetaType::QString: return QVariant(AValue.toString() + QStringLiteral("x"));
  case QMetaType::QStringList: return QVariant(AValue.toStringList() << QStringLiteral("x"));
  case QMetaType::QChar: return QVariant::fromValue(QChar(AValue.value<QChar>().unicode() + 1));
  default: break;
  }
  if (LType.flags().testFlag(QMetaType::PointerToQObject))
    return QVariant::fromValue(AOtherObject);
  EXPECT_TRUE(LType.flags().testFlag(QMetaType::IsEnumeration) || LType.sizeOf() <= 8) << LType.name();
  std::vector<unsigned char> LBytes(size_t(LType.sizeOf()));
  std::memcpy(LBytes.data(), AValue.constData(), LBytes.size());
  LBytes[0] ^= 1; // little-endian: the lowest bit of the first field
  return QVariant(LType, LBytes.data());
}

// The stored value properties of an object and, prefixed, of its sub-objects.
inline void CollectPaths(const QObject* AObject, const QString& APrefix, QStringList& APaths)
{
  const QMetaObject* LMeta = AObject->metaObject();
  for (int LIndex = QObject::staticMetaObject.propertyCount(); LIndex < LMeta->propertyCount(); ++LIndex)
  {
    const QMetaProperty LProperty = LMeta->property(LIndex);
    if (!LProperty.isStored())
      continue;
    if (IsSubObject(LProperty))
      CollectPaths(SubObject(AObject, LProperty), APrefix + QString::fromUtf8(LProperty.name()) + u'.', APaths);
    else
      APaths << APrefix + QString::fromUtf8(LProperty.name());
  }
}

// Changes every stored writable property, down through the sub-objects.
inline void ChangeEverything(QObject* AObject, QObject* AOtherObject)
{
  const QMetaObject* LMeta = AObject->metaObject();
  for (int LIndex = QObject::staticMetaObject.propertyCount(); LIndex < LMeta->propertyCount(); ++LIndex)
  {
    const QMetaProperty LProperty = LMeta->property(LIndex);
    if (!LProperty.isStored())
      continue;
    if (IsSubObject(LProperty))
      ChangeEverything(SubObject(AObject, LProperty), AOtherObject);
    else if (LProperty.isWritable())
    {
      EXPECT_TRUE(LProperty.write(AObject, Changed(LProperty.read(AObject), AOtherObject))) << LProperty.name();
    }
  }
}

struct TDefaultRow
{
  const char* Path;
  QVariant Value;
};

// Compares a fresh object with its table, and checks that the table names
// every stored property of the object, so none is left out.
inline void ExpectDefaults(const QObject& AObject, const std::vector<TDefaultRow>& ARows)
{
  QStringList LListed;
  for (const TDefaultRow& LRow : ARows)
  {
    const QVariant LActual = ReadPath(&AObject, QString::fromUtf8(LRow.Path));
    EXPECT_TRUE(LActual.isValid()) << AObject.metaObject()->className() << "." << LRow.Path << " does not exist";
    EXPECT_EQ(LActual.metaType(), LRow.Value.metaType())
        << AObject.metaObject()->className() << "." << LRow.Path << ": " << LActual.typeName() << " vs "
        << LRow.Value.typeName();
    EXPECT_TRUE(LActual == LRow.Value) << AObject.metaObject()->className() << "." << LRow.Path << " is "
                                       << LActual.toString().toStdString();
    LListed << QString::fromUtf8(LRow.Path);
  }
  QStringList LPaths;
  CollectPaths(&AObject, QString(), LPaths);
  for (const QString& LPath : LPaths)
    EXPECT_TRUE(LListed.contains(LPath)) << AObject.metaObject()->className() << "." << LPath.toStdString()
                                         << " has no row";
}

template <typename T> QVariant V(T AValue)
{
  return QVariant::fromValue(AValue);
}

} // namespace OptionsTest
