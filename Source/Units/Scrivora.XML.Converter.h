#pragma once

#include "Exception.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Deeper nesting than this is refused in both directions, so that neither
// reading nor writing can run out of stack.
constexpr int32_t MaxNestingDepth = 1000;

// Where and why a text could not be read. Line and column count from 1, the
// column and the offset in UTF-16 code units.
struct TParseErrorInfo
{
  QString Reason;
  int64_t Line = 0;
  int64_t Column = 0;
  int64_t Offset = 0;
};

// The error info for a place in a text, counting lines and columns from 1.
TParseErrorInfo MakeParseErrorInfo(const QString& AText, int64_t AOffset, const QString& AReason);

// A JSON or XML text that cannot be converted; the message names the place.
class EConverterParseError : public Exception
{
public:
  EConverterParseError(const QString& AKind, const TParseErrorInfo& AInfo);
  const TParseErrorInfo& Info() const { return FInfo; }

private:
  TParseErrorInfo FInfo;
};

class EJSONParseError : public EConverterParseError
{
public:
  explicit EJSONParseError(const TParseErrorInfo& AInfo) : EConverterParseError(QStringLiteral("JSON"), AInfo) {}
};

class EXMLParseError : public EConverterParseError
{
public:
  explicit EXMLParseError(const TParseErrorInfo& AInfo) : EConverterParseError(QStringLiteral("XML"), AInfo) {}
};

// A JSON value as it was written: object members keep their order and
// repeated names, numbers keep their text.
enum class TJSONKind : uint8_t
{
  jkNull,
  jkFalse,
  jkTrue,
  jkNumber,
  jkString,
  jkArray,
  jkObject
};

struct TJSONValue
{
  TJSONKind Kind = TJSONKind::jkNull;
  // The value of a string, the text of a number.
  QString Text;
  // The member names of an object, one per item.
  QStringList Names;
  // The items of an array, the member values of an object.
  std::vector<TJSONValue> Items;

  static TJSONValue String(const QString& AText) { return {TJSONKind::jkString, AText, {}, {}}; }
  static TJSONValue Array() { return {TJSONKind::jkArray, {}, {}, {}}; }
  static TJSONValue Object() { return {TJSONKind::jkObject, {}, {}, {}}; }
  void Add(TJSONValue AItem) { Items.push_back(std::move(AItem)); }
  void Add(const QString& AName, TJSONValue AValue)
  {
    Names.append(AName);
    Items.push_back(std::move(AValue));
  }
};

// Reads one JSON value (RFC 8259, nothing but white space around it); raises
// EJSONParseError.
TJSONValue ParseJSON(const QString& AText);

// Compact JSON text. AEscapeNonASCII writes every character above U+007F as
// \uXXXX too, so the text survives any encoding.
QString WriteJSON(const TJSONValue& AValue, bool AEscapeNonASCII);

class TXMLToJSONConverter
{
public:
  TXMLToJSONConverter() = default;

  bool IncludeAttributes() const { return FIncludeAttributes; }
  void SetIncludeAttributes(bool AValue) { FIncludeAttributes = AValue; }
  const QString& AttributePrefix() const { return FAttributePrefix; }
  void SetAttributePrefix(const QString& AValue) { FAttributePrefix = AValue; }
  const QString& TextNodeName() const { return FTextNodeName; }
  void SetTextNodeName(const QString& AValue) { FTextNodeName = AValue; }

  // The document element as compact JSON; "{}" for an empty document. The
  // document is read without a DTD from outside, refuses external entities
  // and caps what its own entities expand to. Raises EXMLParseError.
  QString Convert(const QString& AXMLString) const;

private:
  bool FIncludeAttributes = true;
  QString FAttributePrefix = QStringLiteral("@");
  QString FTextNodeName = QStringLiteral("#text");
};

enum class TEmptyElementStyle : uint8_t
{
  esShortTag,
  esLongTag
};

struct TJSONToXMLOptions
{
  QString ArrayItemName = QStringLiteral("item");
  QString AttributePrefix = QStringLiteral("@");
  TEmptyElementStyle EmptyElementStyle = TEmptyElementStyle::esShortTag;
  bool IncludeXMLDeclaration = true;
  bool PrettyPrint = true;
  QString TextContentKey = QStringLiteral("#text");
  QString XMLEncoding = QStringLiteral("UTF-8");
  QString XMLVersion = QStringLiteral("1.0");

  static TJSONToXMLOptions Default() { return {}; }
};

class TJSONToXMLConverter
{
public:
  explicit TJSONToXMLConverter(const TJSONToXMLOptions& AOptions) : FOptions(AOptions) {}

  // The XML text of the JSON text, or ErrorDocument() when it is not valid
  // JSON; AError, when given, then tells where and why.
  QString Convert(const QString& AJSONString, const QString& ARootElementName, TParseErrorInfo* AError = nullptr);

  static QString ErrorDocument();
  static QString EscapeXML(const QString& AText);
  static QString SanitizeName(const QString& AText);

private:
  void WriteDeclaration();
  void WriteIndent(int32_t ALevel);
  void WriteLine(int32_t ALevel, const QString& AText);
  void WriteTag(int32_t ALevel, const QString& AName, const QString& AAttributes, bool AClosing);
  void WriteElement(int32_t ALevel, const QString& AName, const QString& AAttributes, const QString& AText);
  void WriteJSONValue(const TJSONValue& AValue, const QString& AName, int32_t ALevel);
  void WriteJSONArray(const TJSONValue& AArray, const QString& AName, int32_t ALevel);
  void WriteJSONObject(const TJSONValue& AObject, const QString& AName, int32_t ALevel);

  QString FBuilder;
  TJSONToXMLOptions FOptions;
};
