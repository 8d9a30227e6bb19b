#pragma once

// The control's own small JSON document model for highlighter definitions and
// colour themes. It is lenient where those files need it: a bare identifier
// is read as a string, duplicate names and member order are kept, and control
// characters other than line breaks may stand unescaped inside strings. There
// are no numbers: every number in these files is written as a string.
//
// The same reader also reads strictly (ReadStrictJSON) for callers that take
// JSON from anywhere, such as the XML converter.

#include "Color.h"
#include "Exception.h"

#include <QByteArray>
#include <QString>
#include <bitset>
#include <cstdint>
#include <memory>
#include <vector>

class QIODevice;
class TJSONArray;
class TJSONObject;
class TJSONWriter;

enum class TJSONDataType : uint8_t
{
  jdtNone,
  jdtString,
  jdtBool,
  jdtArray,
  jdtObject
};

// The kind names used in messages: "null", "String", "Bool", "Array", "Object".
QString JSONDataTypeName(TJSONDataType AType);

// A 256-member character set: member n is the character with low byte n.
using TJSONCharSet = std::bitset<256>;

class EJSONException : public Exception
{
public:
  using Exception::Exception;
};

class EJSONCastException : public EJSONException
{
public:
  using EJSONException::EJSONException;
};

class EJSONPathException : public EJSONException
{
public:
  using EJSONException::EJSONException;
};

// A syntax error. With a line number above 0 the message ends in
// " (line, column)".
class EJSONParserException : public EJSONException
{
public:
  EJSONParserException(const QString& AMessage, int64_t ALineNum, int64_t AColumn, int64_t APosition);

  int64_t LineNum() const { return FLineNum; }
  int64_t Column() const { return FColumn; }
  int64_t Position() const { return FPosition; }
  // The message without the place.
  const QString& Reason() const { return FReason; }

private:
  QString FReason;
  int64_t FLineNum;
  int64_t FColumn;
  int64_t FPosition;
};

// Text that the colour conversion of ToColor cannot read.
class EJSONConvertError : public EJSONException
{
public:
  using EJSONException::EJSONException;
};

// Reads a colour as the desktop's colour texts are written: an identifier
// ("clRed", "clWindow", case-insensitive), a decimal or hexadecimal ("$" or
// "0x") integer, or "#RRGGBB" / "#RGB" in red, green, blue order.
TColor JSONStringToColor(const QString& AText);

// Integer conversion of a whole string: decimal, or hexadecimal after "$" or
// "0x", with an optional sign. False when the text is not such a number.
bool JSONTryStrToInt(const QString& AText, int32_t& AValue);

enum class TJSONScalarKind : uint8_t
{
  jskNull,
  jskFalse,
  jskTrue,
  jskNumber,
  jskString
};

// What the strict reader finds, in document order.
class TJSONStrictHandler
{
public:
  virtual ~TJSONStrictHandler() = default;
  virtual void BeginObject() = 0;
  virtual void MemberName(const QString& AName) = 0;
  virtual void EndObject() = 0;
  virtual void BeginArray() = 0;
  virtual void EndArray() = 0;
  // The text of a number as written, the value of a string, empty otherwise.
  virtual void Scalar(TJSONScalarKind AKind, const QString& AText) = 0;
};

// Reads one value as RFC 8259 has it, with nothing but blanks around it (a
// leading byte-order mark is allowed). What the lenient reader lets through
// is refused: bare words, names that are no strings, unescaped control
// characters and unknown escapes in strings, blanks other than space, tab and
// line breaks; numbers are read in their strict form. Arrays and objects
// nested deeper than AMaxDepth are refused too. Raises EJSONParserException,
// its column and position at the start of the offending token.
void ReadStrictJSON(const QString& AText, TJSONStrictHandler& AHandler, int32_t AMaxDepth);

// The base of arrays and objects: parsing and writing.
class TJSONBaseObject
{
public:
  virtual ~TJSONBaseObject();

  // The new document, or none for empty input (only blanks). A document that
  // starts with "[" is an array, anything else an object. Syntax errors raise
  // EJSONParserException.
  static std::unique_ptr<TJSONBaseObject> Parse(const QByteArray& ABytes, qsizetype AByteIndex = 0,
                                                qsizetype AByteCount = -1);
  static std::unique_ptr<TJSONBaseObject> Parse(const QString& AJSON);
  // A negative length reads up to the terminating NUL.
  static std::unique_ptr<TJSONBaseObject> Parse(const QChar* AJSON, qsizetype ALength);
  static std::unique_ptr<TJSONBaseObject> ParseUtf8Bytes(const char* AJSON, qsizetype ALength = -1);
  // The rest of the stream; a UTF-8 or UTF-16 byte-order mark is honoured,
  // a UTF-32 one raises EJSONException.
  static std::unique_ptr<TJSONBaseObject> ParseFromStream(QIODevice& AStream);

  // Fill this container, cleared first; blank text leaves it empty. On a
  // syntax error it keeps what was read.
  void FromJSON(const QString& AJSON);
  void FromJSON(const QChar* AJSON, qsizetype ALength);
  void FromUtf8JSON(const char* AJSON, qsizetype ALength = -1);
  void LoadFromStream(QIODevice& AStream);

  // Compact: no blanks or line breaks. Indented: one tab a level, CR LF after
  // every line.
  QString ToJSON(bool ACompact = true) const;
  QString ToString() const { return ToJSON(true); }

  virtual void Clear() = 0;
  virtual void InternToJSON(TJSONWriter& AWriter) const = 0;

protected:
  TJSONBaseObject() = default;
};

// One value: null, a string, a Boolean, or an owned array or object.
class TJSONDataValue
{
public:
  TJSONDataValue() = default;
  TJSONDataValue(TJSONDataValue&&) noexcept = default;
  TJSONDataValue& operator=(TJSONDataValue&&) noexcept = default;
  TJSONDataValue(const TJSONDataValue&) = delete;
  TJSONDataValue& operator=(const TJSONDataValue&) = delete;

  TJSONDataType Typ() const { return FDataType; }
  bool IsNull() const { return FDataType == TJSONDataType::jdtNone; }
  void Clear();

  // Null reads as "" and false; a container as a string or Boolean raises
  // EJSONCastException. As a container, null gives none.
  QString ValueString() const;
  bool ValueBoolean() const;
  TJSONArray* ValueArray() const;
  TJSONObject* ValueObject() const;

  void SetValueString(const QString& AValue);
  void SetValueBoolean(bool AValue);
  // The container becomes owned; none is kept as a container-less value.
  void SetValueArray(std::unique_ptr<TJSONArray> AValue);
  void SetValueObject(std::unique_ptr<TJSONObject> AValue);
  // Deep copy of another value.
  void Assign(const TJSONDataValue& ASource);
  // Hands an owned array or object to the caller and leaves null; none for
  // other kinds.
  std::unique_ptr<TJSONBaseObject> ReleaseContainer();

  void InternToJSON(TJSONWriter& AWriter) const;

private:
  TJSONDataType FDataType = TJSONDataType::jdtNone;
  bool FBool = false;
  QString FString;
  std::unique_ptr<TJSONBaseObject> FContainer;
};

// What Values(...) gives: a reference to a value in a container, a missing
// name of an object (added only when read as a container, written, or copied
// from), or a plain value of its own.
class TJSONDataValueHelper
{
public:
  TJSONDataValueHelper() = default;
  TJSONDataValueHelper(const QString& AValue);
  TJSONDataValueHelper(const char* AValue);
  TJSONDataValueHelper(bool AValue);
  // A plain container value is referred to, not owned.
  TJSONDataValueHelper(TJSONArray* AValue);
  TJSONDataValueHelper(TJSONObject* AValue);
  static TJSONDataValueHelper FromData(TJSONDataValue* AData);
  static TJSONDataValueHelper FromName(TJSONObject* AObject, const QString& AName);

  TJSONDataType Typ() const;
  bool IsNull() const { return Typ() == TJSONDataType::jdtNone; }

  QString ValueString() const;
  bool ValueBoolean() const;
  // Never none: a missing name or a null value gets a new empty container.
  TJSONArray* ValueArray() const;
  TJSONObject* ValueObject() const;

  // Writes through to the referred value, adding a missing name.
  void SetValueString(const QString& AValue) const;
  void SetValueBoolean(bool AValue) const;
  void SetValueArray(std::unique_ptr<TJSONArray> AValue) const;
  void SetValueObject(std::unique_ptr<TJSONObject> AValue) const;
  // Copies the value of ASource (deep for containers) into the referred value.
  void Assign(const TJSONDataValueHelper& ASource) const;

  // The string when it is not blank (untrimmed), else ADefault.
  QString ToStr(const QString& ADefault = QString()) const;
  int32_t ToInt(int32_t ADefault = 0) const;
  // Blank text gives clDefault ($20000000); unreadable text raises EJSONConvertError.
  TColor ToColor() const;
  TJSONCharSet ToSet() const;

private:
  TJSONDataValue* Resolve() const;

  TJSONDataValue* FData = nullptr;
  TJSONObject* NameResolver = nullptr;
  QString FName;
  // A value of its own.
  TJSONDataType DataType = TJSONDataType::jdtNone;
  QString Value;
  bool BoolValue = false;
  TJSONBaseObject* ObjectValue = nullptr;
};

class TJSONArrayEnumerator
{
public:
  explicit TJSONArrayEnumerator(TJSONArray* AArray);
  bool MoveNext();
  TJSONDataValueHelper Current() const;

  // Range-for support.
  TJSONArrayEnumerator& begin() { return *this; }
  std::nullptr_t end() const { return nullptr; }
  bool operator!=(std::nullptr_t) { return MoveNext(); }
  void operator++() {}
  TJSONDataValueHelper operator*() const { return Current(); }

private:
  int32_t FIndex = -1;
  TJSONArray* FArray;
};

class TJSONArray : public TJSONBaseObject
{
public:
  TJSONArray() = default;
  ~TJSONArray() override;

  int32_t Count() const { return int32_t(FItems.size()); }
  // A larger count fills with null values, a smaller one drops the last items.
  void SetCount(int32_t AValue);

  // Positions are not checked: keep them within 0 .. Count - 1.
  TJSONDataValue* Items(int32_t AIndex) { return &FItems[size_t(AIndex)]; }
  const TJSONDataValue* Items(int32_t AIndex) const { return &FItems[size_t(AIndex)]; }
  TJSONDataType Types(int32_t AIndex) const { return FItems[size_t(AIndex)].Typ(); }
  TJSONDataValueHelper Values(int32_t AIndex) { return TJSONDataValueHelper::FromData(Items(AIndex)); }
  void SetValues(int32_t AIndex, const TJSONDataValueHelper& AValue);
  QString ValueString(int32_t AIndex) const { return FItems[size_t(AIndex)].ValueString(); }
  bool ValueBoolean(int32_t AIndex) const { return FItems[size_t(AIndex)].ValueBoolean(); }
  TJSONArray* ValueArray(int32_t AIndex) const { return FItems[size_t(AIndex)].ValueArray(); }
  TJSONObject* ValueObject(int32_t AIndex) const { return FItems[size_t(AIndex)].ValueObject(); }
  void SetValueString(int32_t AIndex, const QString& AValue) { Items(AIndex)->SetValueString(AValue); }
  void SetValueBoolean(int32_t AIndex, bool AValue) { Items(AIndex)->SetValueBoolean(AValue); }
  void SetValueArray(int32_t AIndex, std::unique_ptr<TJSONArray> AValue);
  void SetValueObject(int32_t AIndex, std::unique_ptr<TJSONObject> AValue);

  void Add(const QString& AValue);
  void Add(const char* AValue) { Add(QString::fromUtf8(AValue)); }
  void Add(bool AValue);
  void Add(std::unique_ptr<TJSONArray> AValue);
  void Add(std::unique_ptr<TJSONObject> AValue);
  void AddNull();
  TJSONArray* AddArray();
  TJSONObject* AddObject();

  // AIndex 0 .. Count, else EListError "List index out of bounds (%d)".
  void Insert(int32_t AIndex, const QString& AValue);
  void Insert(int32_t AIndex, const char* AValue) { Insert(AIndex, QString::fromUtf8(AValue)); }
  void Insert(int32_t AIndex, bool AValue);
  void Insert(int32_t AIndex, std::unique_ptr<TJSONArray> AValue);
  void Insert(int32_t AIndex, std::unique_ptr<TJSONObject> AValue);
  TJSONArray* InsertArray(int32_t AIndex);
  TJSONObject* InsertObject(int32_t AIndex);
  void Delete(int32_t AIndex);

  void Clear() override;
  // Deep copy; none empties the array and frees its storage.
  void Assign(const TJSONArray* ASource);
  TJSONArrayEnumerator GetEnumerator() { return TJSONArrayEnumerator(this); }

  void InternToJSON(TJSONWriter& AWriter) const override;

  // The reader appends without checks.
  TJSONDataValue& AddItem();

private:
  TJSONDataValue& InsertItem(int32_t AIndex);

  std::vector<TJSONDataValue> FItems;
};

struct TJSONNameValuePair
{
  QString Name;
  TJSONDataValueHelper Value;
};

class TJSONObjectEnumerator
{
public:
  explicit TJSONObjectEnumerator(TJSONObject* AObject);
  bool MoveNext();
  TJSONNameValuePair Current() const;

  TJSONObjectEnumerator& begin() { return *this; }
  std::nullptr_t end() const { return nullptr; }
  bool operator!=(std::nullptr_t) { return MoveNext(); }
  void operator++() {}
  TJSONNameValuePair operator*() const { return Current(); }

private:
  int32_t FIndex = -1;
  TJSONObject* FObject;
};

class TJSONObject : public TJSONBaseObject
{
public:
  TJSONObject() = default;
  ~TJSONObject() override;

  int32_t Count() const { return int32_t(FItems.size()); }

  // Positions are not checked: keep them within 0 .. Count - 1.
  TJSONDataValue* Items(int32_t AIndex) { return &FItems[size_t(AIndex)]; }
  const TJSONDataValue* Items(int32_t AIndex) const { return &FItems[size_t(AIndex)]; }
  const QString& Names(int32_t AIndex) const { return FNames[size_t(AIndex)]; }

  // Case-sensitive; the first of duplicate names counts.
  bool Contains(const QString& AName) const { return IndexOf(AName) != -1; }
  int32_t IndexOf(const QString& AName) const;
  void Remove(const QString& AName);
  void Delete(int32_t AIndex);
  // Removes the member; its array or object goes to the caller (none for
  // other kinds or a missing name).
  std::unique_ptr<TJSONBaseObject> Extract(const QString& AName);
  // Missing or null: none. A container of the other kind raises
  // EJSONCastException and the member stays.
  std::unique_ptr<TJSONArray> ExtractArray(const QString& AName);
  std::unique_ptr<TJSONObject> ExtractObject(const QString& AName);

  // By name. A missing name reads as "" and false without being added; read
  // as an array or object it is added with a new empty container, and a null
  // value is replaced by one. Writing replaces the first member's value or
  // appends the member.
  TJSONDataType Types(const QString& AName) const;
  TJSONDataValueHelper Values(const QString& AName);
  void SetValues(const QString& AName, const TJSONDataValueHelper& AValue);
  QString ValueString(const QString& AName) const;
  bool ValueBoolean(const QString& AName) const;
  TJSONArray* ValueArray(const QString& AName);
  TJSONObject* ValueObject(const QString& AName);
  void SetValueString(const QString& AName, const QString& AValue);
  void SetValueBoolean(const QString& AName, bool AValue);
  void SetValueArray(const QString& AName, std::unique_ptr<TJSONArray> AValue);
  void SetValueObject(const QString& AName, std::unique_ptr<TJSONObject> AValue);
  void SetValueNull(const QString& AName);

  // "a.b[2].c": names separated by ".", each optionally followed by indexes
  // in brackets. Missing intermediate names are added; an empty path is the
  // object itself.
  TJSONDataValueHelper GetPath(const QString& ANamePath);
  void SetPath(const QString& ANamePath, const TJSONDataValueHelper& AValue);

  void Clear() override;
  void Assign(const TJSONObject* ASource);
  TJSONObjectEnumerator GetEnumerator() { return TJSONObjectEnumerator(this); }

  void InternToJSON(TJSONWriter& AWriter) const override;

  // Appends a member without looking for the name (the reader keeps duplicates).
  TJSONDataValue& AddItem(const QString& AName);
  // The value of the first member AName, appended with null when missing.
  TJSONDataValue& RequireItem(const QString& AName);

private:
  std::vector<TJSONDataValue> FItems;
  std::vector<QString> FNames;
};

// How deep arrays and objects may nest in a document that is read.
constexpr int32_t JSONMaxNestingDepth = 512;
