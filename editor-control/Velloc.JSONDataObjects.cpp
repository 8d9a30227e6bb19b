/*
 * Reads JSON text into a tree of objects, arrays and values, and writes the tree back as compact
 * or tab-indented text. Text arrives as UTF-8 bytes, as UTF-16 strings, or as streams, where a
 * byte-order mark chooses the encoding. One token scanner, a template over the code-unit width,
 * feeds a grammar with two modes. The lenient mode fills containers and takes bare words as
 * strings and as names. The strict mode reports events to a TJSONStrictHandler and adds numbers,
 * escape checks and a depth limit set by the caller. A value holds nothing, a string, a boolean or
 * an owned container. An object keeps its names and values in two parallel vectors, in insertion
 * order. TJSONDataValueHelper refers either to an existing value, to an object member by name that
 * is created on the first write, or to a plain value of its own; member lookup, paths and
 * enumerators all hand these out.
 */
#include "Velloc.JSONDataObjects.h"

#include "ColorNames.h"
#include "HexDigits.h"
#include "IntegerText.h"
#include "TrimBlanks.h"

#include <QBuffer>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>
#include <type_traits>

namespace
{

const QString SListIndexError = QStringLiteral("List index out of bounds (%1)");

// Raised for negative counts and for indexes outside a container's items.
[[noreturn]] void ListIndexError(int32_t AIndex)
{
  throw EListError(SListIndexError.arg(AIndex));
}

// Raised when a value is read or extracted as a kind it does not hold.
[[noreturn]] void CastError(TJSONDataType AFrom, TJSONDataType ATo)
{
  throw EJSONCastException(
      QStringLiteral("Cannot cast %1 into %2").arg(JSONDataTypeName(AFrom), JSONDataTypeName(ATo)));
}

// ---------------------------------------------------------------------------
// Reader

enum class TJSONTokenKind : uint8_t
{
  jtkEof,
  // Any character that starts no token. The scanner steps over it, a whole UTF-8 sequence at a
  // time, so that the grammar can report it.
  jtkInvalidSymbol,
  jtkLBrace,
  jtkRBrace,
  jtkLBracket,
  jtkRBracket,
  jtkComma,
  jtkColon,
  // A bare word other than true, false or null. The lenient grammar takes it as a string or as a
  // member name, and the strict one refuses it.
  jtkIdent,
  // The scanner never produces this kind. It only names "a value" in error messages.
  jtkValue,
  jtkString,
  jtkTrue,
  jtkFalse,
  jtkNull,
  // Only the strict reader reads numbers; the lenient one has none.
  jtkNumber
};

// Strings, keywords and numbers all fall to the default and are reported as "value".
QString TokenKindName(TJSONTokenKind AKind)
{
  using enum TJSONTokenKind;
  switch (AKind)
  {
  case jtkEof: return QStringLiteral("end of file");
  case jtkInvalidSymbol: return QStringLiteral("invalid symbol");
  case jtkLBrace: return QStringLiteral("\"{\"");
  case jtkRBrace: return QStringLiteral("\"}\"");
  case jtkLBracket: return QStringLiteral("\"[\"");
  case jtkRBracket: return QStringLiteral("\"]\"");
  case jtkComma: return QStringLiteral("\",\"");
  case jtkColon: return QStringLiteral("\":\"");
  case jtkIdent: return QStringLiteral("identifier");
  default: return QStringLiteral("value");
  }
}

// The single look-ahead token. Value is set only for strings, identifiers and numbers, and Next
// clears it each time.
struct TJSONToken
{
  TJSONTokenKind Kind = TJSONTokenKind::jtkEof;
  QString Value;
};

// The grammar over the tokens of one of the two text readers below.
class TJSONReader
{
public:
  virtual ~TJSONReader() = default;

  // One value and nothing after it, in strict form.
  void ReadStrict(TJSONStrictHandler& AHandler, int32_t AMaxDepth)
  {
    // The limit has to be set before the first token is scanned.
    FStrictMaxDepth = AMaxDepth;
    // Primes the look-ahead. Every grammar method starts on the token it has to examine and leaves
    // FLook on the token after the text it consumed.
    Next();
    StrictValue(AHandler, 0);
    // "1 2" fails here: the value 1 is read and the look-ahead is then the 2.
    if (FLook.Kind != TJSONTokenKind::jtkEof)
      RaiseAtToken(QStringLiteral("Unexpected text after the value"));
  }

  // The lenient entry point. The caller has already chosen the container kind, and the text's
  // opening bracket must match it; an object fed "[...]" fails in Accept. The top container counts
  // as depth 1.
  void Read(TJSONBaseObject* AContainer)
  {
    Next();
    if (auto* LObject = dynamic_cast<TJSONObject*>(AContainer))
    {
      Accept(TJSONTokenKind::jtkLBrace);
      ReadObject(LObject, 1);
    }
    else
    {
      Accept(TJSONTokenKind::jtkLBracket);
      // Any container that is not an object is read as an array.
      ReadArray(static_cast<TJSONArray*>(AContainer), 1);
    }
  }

protected:
  // The column (1-based, from the start of the current line, or of the text
  // before the first break) and position of AOffset units from the current one.
  virtual void GetCharOffset(int64_t AOffset, int64_t& AColumn, int64_t& APosition) const = 0;
  virtual void Next() = 0;

  // AOffset is relative to the scanner's current position. Lenient errors pass 0, which points
  // just past the look-ahead token, while strict errors point at the token's start through
  // TokenOffset.
  [[noreturn]] void RaiseError(const QString& AMessage, int64_t AOffset = 0) const
  {
    int64_t LColumn = 0;
    int64_t LPosition = 0;
    GetCharOffset(AOffset, LColumn, LPosition);
    throw EJSONParserException(AMessage, FLineNum, LColumn, LPosition);
  }

  // Where the look-ahead token starts, from the current position (0 or less).
  virtual int64_t TokenOffset() const = 0;

  [[noreturn]] void RaiseAtToken(const QString& AMessage) const { RaiseError(AMessage, TokenOffset()); }

  // Holds the member name between reading it and adding the item, because Next replaces
  // FLook.Value.
  QString FPropName;
  TJSONToken FLook;
  // Starts at 1, and stays there when the scanner does not count line breaks.
  int32_t FLineNum = 1;
  // Set by the text reader. It changes the scanner: a leading mark is skipped, numbers are read,
  // strings are checked, and fewer characters count as blank.
  bool FStrict = false;

private:
  int32_t FStrictMaxDepth = 0;

  [[noreturn]] void StrictExpected(const QString& AWhat) const
  {
    if (FLook.Kind == TJSONTokenKind::jtkEof)
      RaiseAtToken(QStringLiteral("Unexpected end of file where %1 was expected").arg(AWhat));
    RaiseAtToken(QStringLiteral("Expected %1 but found %2").arg(AWhat, TokenKindName(FLook.Kind)));
  }

  // Recursive descent with ADepth the number of open containers around the value. With AMaxDepth
  // 2, "[[1]]" passes and "[[[1]]]" fails at the third "[", since 2 + 1 > 2.
  void StrictValue(TJSONStrictHandler& AHandler, int32_t ADepth)
  {
    using enum TJSONTokenKind;
    switch (FLook.Kind)
    {
    case jtkLBrace:
    case jtkLBracket:
    {
      const bool LObject = FLook.Kind == jtkLBrace;
      // The check comes before BeginObject or BeginArray, so the handler never sees a container
      // beyond the limit.
      if (ADepth + 1 > FStrictMaxDepth)
        RaiseAtToken(QStringLiteral("Nesting deeper than %1 levels").arg(FStrictMaxDepth));
      const TJSONTokenKind LClose = LObject ? jtkRBrace : jtkRBracket;
      LObject ? AHandler.BeginObject() : AHandler.BeginArray();
      Next();
      // An empty "[]" or "{}" skips the loop and goes straight to the closing check.
      if (FLook.Kind != LClose)
        for (;;)
        {
          if (LObject)
          {
            if (FLook.Kind != jtkString)
              StrictExpected(QStringLiteral("a name in double quotes"));
            AHandler.MemberName(FLook.Value);
            Next();
            if (FLook.Kind != jtkColon)
              StrictExpected(TokenKindName(jtkColon));
            Next();
          }
          StrictValue(AHandler, ADepth + 1);
          // After a comma another value is required, so "[1,]" fails when StrictValue finds "]"
          // where a value was expected.
          if (FLook.Kind != jtkComma)
            break;
          Next();
        }
      if (FLook.Kind != LClose)
        StrictExpected(QStringLiteral("\",\" or %1").arg(TokenKindName(LClose)));
      LObject ? AHandler.EndObject() : AHandler.EndArray();
      // Steps past the closing bracket so the caller sees the token that follows the container.
      Next();
      return;
    }
    case jtkString: AHandler.Scalar(TJSONScalarKind::jskString, FLook.Value); break;
    case jtkNumber: AHandler.Scalar(TJSONScalarKind::jskNumber, FLook.Value); break;
    case jtkTrue: AHandler.Scalar(TJSONScalarKind::jskTrue, QString()); break;
    case jtkFalse: AHandler.Scalar(TJSONScalarKind::jskFalse, QString()); break;
    case jtkNull: AHandler.Scalar(TJSONScalarKind::jskNull, QString()); break;
    // Catches identifiers, invalid symbols, the end of text and misplaced punctuation. A bare word
    // such as abc is refused here in strict mode.
    default: StrictExpected(TokenKindName(jtkValue));
    }
    Next();
  }

  [[noreturn]] void ErrorExpected(TJSONTokenKind AExpected) const
  {
    if (FLook.Kind == TJSONTokenKind::jtkEof)
      RaiseError(QStringLiteral("Unexpected end of file where %1 was expected").arg(TokenKindName(AExpected)));
    RaiseError(QStringLiteral("Expected %1 but found %2").arg(TokenKindName(AExpected), TokenKindName(FLook.Kind)));
  }

  // Consumes the expected token or raises, naming what was found instead.
  void Accept(TJSONTokenKind AKind)
  {
    if (FLook.Kind != AKind)
      ErrorExpected(AKind);
    Next();
  }

  // Each new container is checked before it is created, so the tree never grows beyond the limit.
  void CheckDepth(int32_t ADepth) const
  {
    if (ADepth > JSONMaxNestingDepth)
      RaiseError(QStringLiteral("Nesting deeper than %1 levels").arg(JSONMaxNestingDepth));
  }

  // After "{": members and the closing "}".
  void ReadObject(TJSONObject* AObject, int32_t ADepth)
  {
    if (FLook.Kind != TJSONTokenKind::jtkRBrace)
      for (;;)
      {
        ReadMember(AObject, ADepth);
        if (FLook.Kind != TJSONTokenKind::jtkComma)
          break;
        Next();
      }
    Accept(TJSONTokenKind::jtkRBrace);
  }

  void ReadArray(TJSONArray* AArray, int32_t ADepth)
  {
    if (FLook.Kind != TJSONTokenKind::jtkRBracket)
      for (;;)
      {
        CheckValueStart();
        ReadValue(AArray->AddItem(), ADepth);
        if (FLook.Kind != TJSONTokenKind::jtkComma)
          break;
        Next();
      }
    Accept(TJSONTokenKind::jtkRBracket);
  }

  // A name may be a quoted string, a bare identifier or one of the three keywords.
  void ReadMember(TJSONObject* AObject, int32_t ADepth)
  {
    using enum TJSONTokenKind;
    switch (FLook.Kind)
    {
    case jtkString:
    case jtkIdent:
    case jtkTrue:
    case jtkFalse:
    // Names are not checked for duplicates, so {"a":"1","a":"2"} keeps both entries, and lookups
    // by name find the first.
    case jtkNull: FPropName = FLook.Value; break;
    default: ErrorExpected(jtkValue);
    }
    Next();
    Accept(jtkColon);
    CheckValueStart();
    // The item is appended first and the value is read straight into it.
    ReadValue(AObject->AddItem(FPropName), ADepth);
  }

  // Checked before an item is added, so a failed read leaves no empty one.
  void CheckValueStart() const
  {
    using enum TJSONTokenKind;
    switch (FLook.Kind)
    {
    case jtkLBrace:
    case jtkLBracket:
    case jtkString:
    case jtkIdent:
    case jtkTrue:
    case jtkFalse:
    case jtkNull: return;
    default: ErrorExpected(jtkValue);
    }
  }

  // A container is attached to its value before its contents are read. When reading fails, the
  // tree being filled keeps whatever was read up to that point.
  void ReadValue(TJSONDataValue& AValue, int32_t ADepth)
  {
    using enum TJSONTokenKind;
    switch (FLook.Kind)
    {
    case jtkLBrace:
    {
      CheckDepth(ADepth + 1);
      auto LObject = std::make_unique<TJSONObject>();
      TJSONObject* LChild = LObject.get();
      AValue.SetValueObject(std::move(LObject));
      Next();
      ReadObject(LChild, ADepth + 1);
      return;
    }
    case jtkLBracket:
    {
      CheckDepth(ADepth + 1);
      auto LArray = std::make_unique<TJSONArray>();
      TJSONArray* LChild = LArray.get();
      AValue.SetValueArray(std::move(LArray));
      Next();
      ReadArray(LChild, ADepth + 1);
      return;
    }
    case jtkString:
    // Bare words become strings: {a: b} gives member "a" with the string "b".
    case jtkIdent: AValue.SetValueString(FLook.Value); break;
    case jtkTrue: AValue.SetValueBoolean(true); break;
    case jtkFalse: AValue.SetValueBoolean(false); break;
    // null leaves the new item as it was appended, with no value.
    case jtkNull: break;
    // A digit scans as an invalid symbol outside strict mode, so lenient text cannot hold numbers
    // and lands here.
    default: ErrorExpected(jtkValue);
    }
    Next();
  }
};

// The token scanner over UTF-8 bytes (uint8_t) or UTF-16 text (char16_t).
// Only the UTF-8 form counts lines, unless ACountLines asks for it (UTF-16
// files, whose errors must name their real line).
template <typename TChar> class TJSONTextReader : public TJSONReader
{
public:
  TJSONTextReader(const TChar* AText, qsizetype ALength, bool ACountLines, bool AStrict = false)
      : FStart(AText), FText(AText), FTextEnd(AText + ALength), FCountLines(ACountLines)
  {
    // FStrict belongs to the base, so it is set here and not in the initialiser list.
    FStrict = AStrict;
  }

protected:
  static constexpr bool IsUtf8 = sizeof(TChar) == 1;

  // The column counts code units, meaning UTF-8 bytes or UTF-16 units, not characters. Until a
  // line break has been counted, FLineStart is null and the column is measured from the start of
  // the text; byte 5 of the first line gives column 6.
  void GetCharOffset(int64_t AOffset, int64_t& AColumn, int64_t& APosition) const override
  {
    const TChar* LAt = FText + AOffset;
    AColumn = int64_t(LAt - (FLineStart ? FLineStart : FStart)) + 1;
    APosition = int64_t(LAt - FStart);
  }

  // FText is at or past the token's start, so the result is 0 or negative.
  int64_t TokenOffset() const override { return int64_t(FTokenStart - FText); }

  static QString Decode(const TChar* AFrom, const TChar* ATo)
  {
    if constexpr (IsUtf8)
      return QString::fromUtf8(reinterpret_cast<const char*>(AFrom), ATo - AFrom);
    else
      return QString(reinterpret_cast<const QChar*>(AFrom), ATo - AFrom);
  }

  void SkipBlanks()
  {
    // A leading U+FEFF in strict text is skipped once. The check holds only at the very start, so
    // a mark anywhere else is an invalid symbol.
    if (FStrict && FText == FStart && FText < FTextEnd && unsigned(*FText) == 0xFEFF)
      ++FText;
    while (FText < FTextEnd)
    {
      const unsigned LChar = *FText;
      // CR LF counts as one line break. When lines are not counted in UTF-16 text, the breaks are
      // stepped over and neither the line number nor the line start changes.
      if (LChar == 13 || LChar == 10)
      {
        if (!IsUtf8 && !FCountLines)
        {
          ++FText;
          continue;
        }
        ++FText;
        if (LChar == 13 && FText < FTextEnd && *FText == 10)
          ++FText;
        ++FLineNum;
        FLineStart = FText;
      }
      else if (LChar == 32 || LChar == 9 || (!IsUtf8 && !FStrict && LChar < 33))
        ++FText;
      else
        break;
    }
  }

  void Next() override
  {
    using enum TJSONTokenKind;
    SkipBlanks();
    // Recorded for strict error positions, which point at the start of the token.
    FTokenStart = FText;
    FLook.Value.clear();
    if (FText >= FTextEnd)
    {
      FLook.Kind = jtkEof;
      return;
    }
    const unsigned LChar = *FText;
    switch (LChar)
    {
    case '{':
      FLook.Kind = jtkLBrace;
      ++FText;
      return;
    case '}':
      FLook.Kind = jtkRBrace;
      ++FText;
      return;
    case '[':
      FLook.Kind = jtkLBracket;
      ++FText;
      return;
    case ']':
      FLook.Kind = jtkRBracket;
      ++FText;
      return;
    case ',':
      FLook.Kind = jtkComma;
      ++FText;
      return;
    case ':':
      FLook.Kind = jtkColon;
      ++FText;
      return;
    case '"': ReadString(); return;
    default: break;
    }
    if (IsIdentStart(LChar))
    {
      ReadIdent();
      return;
    }
    // Numbers are scanned only in strict mode.
    if (FStrict && (LChar == '-' || (LChar >= '0' && LChar <= '9')))
    {
      ReadNumber();
      return;
    }
    FLook.Kind = jtkInvalidSymbol;
    ++FText;
    // After a UTF-8 lead byte, up to three continuation bytes are skipped as well, so the scanner
    // stays on a character boundary.
    if constexpr (IsUtf8)
      if (LChar >= 0xC0)
        for (int LCount = 0; LCount < 3 && FText < FTextEnd && (*FText & 0xC0) == 0x80; ++LCount)
          ++FText;
  }

private:
  // ASCII letters only, so a non-ASCII letter starts no identifier.
  static bool IsLetter(unsigned AChar) { return (AChar >= 'A' && AChar <= 'Z') || (AChar >= 'a' && AChar <= 'z'); }
  // "$" may start an identifier but cannot continue one, while digits may only continue one.
  static bool IsIdentStart(unsigned AChar) { return IsLetter(AChar) || AChar == '_' || AChar == '$'; }
  static bool IsIdentChar(unsigned AChar) { return IsLetter(AChar) || (AChar >= '0' && AChar <= '9') || AChar == '_'; }

  // An exact match against a NUL-terminated word. "tru" fails at the final check, because the word
  // has a fourth letter. "truex" fails inside the loop when it reaches the word's terminator.
  static bool Equals(const TChar* AFrom, qsizetype ALength, const char* AWord)
  {
    for (qsizetype I = 0; I < ALength; ++I)
      if (AWord[I] == 0 || unsigned(AFrom[I]) != unsigned(uint8_t(AWord[I])))
        return false;
    return AWord[ALength] == 0;
  }

  void ReadIdent()
  {
    using enum TJSONTokenKind;
    const TChar* LFrom = FText;
    ++FText;
    while (FText < FTextEnd && IsIdentChar(*FText))
      ++FText;
    const qsizetype LLength = FText - LFrom;
    // The keywords are case-sensitive, so True is an identifier.
    if (Equals(LFrom, LLength, "true"))
      FLook.Kind = jtkTrue;
    else if (Equals(LFrom, LLength, "false"))
      FLook.Kind = jtkFalse;
    else if (Equals(LFrom, LLength, "null"))
      FLook.Kind = jtkNull;
    else
    {
      FLook.Kind = jtkIdent;
      FLook.Value = Decode(LFrom, FText);
    }
  }

  // AAt is turned into an offset from the current position, which RaiseError expects.
  [[noreturn]] void RaiseAt(const TChar* AAt, const QString& AMessage) const { RaiseError(AMessage, AAt - FText); }

  static bool IsDigit(const TChar* AAt, const TChar* AEnd) { return AAt < AEnd && *AAt >= '0' && *AAt <= '9'; }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?, kept as written.
  void ReadNumber()
  {
    // Example: "-" alone raises "A digit is expected". "01" reads as 0, and the 1 becomes the next
    // token, so the strict grammar then complains about it. "1.5e3" goes to the handler as the
    // text 1.5e3.
    const TChar* LFrom = FText;
    const TChar* P = FText;
    if (*P == '-')
      ++P;
    const auto LDigits = [&]
    {
      if (!IsDigit(P, FTextEnd))
        RaiseAt(P, QStringLiteral("A digit is expected in the number"));
      while (IsDigit(P, FTextEnd))
        ++P;
    };
    // A leading 0 is the whole integer part, and no more digits may follow it.
    if (P < FTextEnd && *P == '0')
      ++P;
    else
      LDigits();
    if (P < FTextEnd && *P == '.')
    {
      ++P;
      LDigits();
    }
    if (P < FTextEnd && (*P == 'e' || *P == 'E'))
    {
      ++P;
      if (P < FTextEnd && (*P == '+' || *P == '-'))
        ++P;
      LDigits();
    }
    FLook.Kind = TJSONTokenKind::jtkNumber;
    FLook.Value = Decode(LFrom, P);
    FText = P;
  }

  // Strict strings: every control character escaped, only the escapes of
  // the standard, \u with four hexadecimal digits.
  void CheckStrictChar(const TChar* P) const
  {
    // Runs on every unit before the closing quote, so a raw tab or line break in strict text is an
    // error.
    if (unsigned(*P) < 0x20)
      RaiseAt(P, QStringLiteral("Invalid character in string"));
    if (*P != '\\')
      return;
    if (P + 1 >= FTextEnd)
      return; // reported as a string that is not closed
    switch (unsigned(P[1]))
    {
    case '"':
    case '\\':
    case '/':
    case 'b':
    case 'f':
    case 'n':
    case 'r':
    case 't': return;
    case 'u':
      for (int I = 2; I < 6; ++I)
        if (P + I >= FTextEnd || HexDigitValue(char16_t(P[I])) < 0)
          RaiseAt(P + std::min<qsizetype>(I, FTextEnd - P),
                  QStringLiteral("\\u must be followed by four hexadecimal digits"));
      return;
    // Only the escapes listed above pass in strict mode. "\q" fails on the q.
    default: RaiseAt(P + 1, QStringLiteral("Invalid escape in string"));
    }
  }

  // FText is on the opening quote.
  void ReadString()
  {
    // Kept so that a string that is never closed is reported at its opening quote.
    const TChar* LQuote = FText;
    const TChar* LFrom = FText + 1;
    const TChar* P = LFrom;
    bool LEscapes = false;
    for (;;)
    {
      if (P >= FTextEnd)
        RaiseAt(LQuote, QStringLiteral("String not closed"));
      const unsigned LChar = *P;
      if (LChar == '"')
        break;
      if (FStrict)
        CheckStrictChar(P);
      if (LChar == 13 || LChar == 10)
        RaiseAt(P, QStringLiteral("Invalid character in string"));
      if (LChar == '\\')
      {
        LEscapes = true;
        // Skips the escaped unit, so "a\"b" does not end at the escaped quote.
        ++P;
        if (P < FTextEnd && (*P == 13 || *P == 10))
          RaiseAt(P, QStringLiteral("Invalid character in string"));
      }
      ++P;
    }
    FLook.Kind = TJSONTokenKind::jtkString;
    // Without escapes, the text between the quotes is decoded in one piece.
    FLook.Value = LEscapes ? DecodeEscapes(LFrom, P) : Decode(LFrom, P);
    FText = P + 1;
  }

  QString DecodeEscapes(const TChar* AFrom, const TChar* ATo) const
  {
    QString LResult;
    LResult.reserve(ATo - AFrom);
    const TChar* LRun = AFrom;
    const TChar* P = AFrom;
    while (P < ATo)
    {
      if (*P != '\\')
      {
        ++P;
        continue;
      }
      LResult += Decode(LRun, P);
      ++P; // the backslash
      const unsigned LChar = *P;
      ++P;
      LRun = P;
      switch (LChar)
      {
      case 'b': LResult += QChar(8); break;
      case 'f': LResult += QChar(12); break;
      case 'n': LResult += QChar(10); break;
      case 'r': LResult += QChar(13); break;
      case 't': LResult += QChar(9); break;
      case 'u':
      {
        if (ATo - P < 4)
          break; // too short: "\u" is dropped, what follows is kept
        unsigned LCode = 0;
        for (int I = 0; I < 4; ++I)
        {
          const int LDigit = HexDigitValue(char16_t(P[I]));
          if (LDigit < 0)
            RaiseAt(P + I, QStringLiteral("Invalid hex number \"%1\"").arg(CharAt(P + I, ATo)));
          LCode = LCode * 16 + unsigned(LDigit);
        }
        LResult += QChar(char16_t(LCode));
        P += 4;
        LRun = P;
        break;
      }
      default:
        // Any other escaped character stands for itself (the backslash is dropped).
        LRun = P - 1;
        break;
      }
    }
    LResult += Decode(LRun, ATo);
    return LResult;
  }

  // The character at AAt for messages (a whole UTF-8 sequence).
  static QString CharAt(const TChar* AAt, const TChar* AEnd)
  {
    // In UTF-8 a message shows the whole sequence of up to four bytes, not a lone lead byte.
    const TChar* LEnd = AAt + 1;
    if constexpr (IsUtf8)
      while (LEnd < AEnd && LEnd < AAt + 4 && (*LEnd & 0xC0) == 0x80)
        ++LEnd;
    return Decode(AAt, std::min(LEnd, AEnd));
  }

  // The start of the text, which is the base of every position and of the first line's column.
  const TChar* FStart;
  // The scan position. Tokens and blanks advance it.
  const TChar* FText;
  const TChar* FTextEnd;
  // Null until a line break has been counted.
  const TChar* FLineStart = nullptr;
  // Where the look-ahead token begins, for strict error positions.
  const TChar* FTokenStart = nullptr;
  bool FCountLines;
};

// UTF-8 text always counts lines and is always read leniently.
class TJSONUTF8Reader final : public TJSONTextReader<uint8_t>
{
public:
  TJSONUTF8Reader(const char* AText, qsizetype ALength)
      : TJSONTextReader(reinterpret_cast<const uint8_t*>(AText), ALength, true)
  {
  }
};

// UTF-16 text counts lines only when ACountLines asks for it.
class TJSONStringReader final : public TJSONTextReader<char16_t>
{
public:
  TJSONStringReader(const QChar* AText, qsizetype ALength, bool ACountLines = false, bool AStrict = false)
      : TJSONTextReader(reinterpret_cast<const char16_t*>(AText), ALength, ACountLines, AStrict)
  {
  }
};

// The document kind from the first character above blank; none when there is none.
template <typename TChar> std::unique_ptr<TJSONBaseObject> NewContainerFor(const TChar* AText, qsizetype ALength)
{
  // Example: "  42" yields an object, because only "[" selects an array, and reading it then
  // raises because "{" was expected.
  qsizetype I = 0;
  while (I < ALength && unsigned(AText[I]) <= 32)
    ++I;
  if (I == ALength)
    return nullptr;
  if (unsigned(AText[I]) == '[')
    return std::make_unique<TJSONArray>();
  return std::make_unique<TJSONObject>();
}

template <typename TChar> bool IsBlankText(const TChar* AText, qsizetype ALength)
{
  // Empty text counts as blank.
  return std::all_of(AText, AText + ALength, [](TChar C) { return unsigned(C) <= 32; });
}

std::unique_ptr<TJSONBaseObject> ParseUtf8(const char* AText, qsizetype ALength)
{
  // Blank or empty text gives no document and raises no exception.
  std::unique_ptr<TJSONBaseObject> LResult = NewContainerFor(reinterpret_cast<const uint8_t*>(AText), ALength);
  if (LResult)
    TJSONUTF8Reader(AText, ALength).Read(LResult.get());
  return LResult;
}

std::unique_ptr<TJSONBaseObject> ParseUtf16(const QChar* AText, qsizetype ALength, bool ACountLines)
{
  std::unique_ptr<TJSONBaseObject> LResult = NewContainerFor(reinterpret_cast<const char16_t*>(AText), ALength);
  if (LResult)
    TJSONStringReader(AText, ALength, ACountLines).Read(LResult.get());
  return LResult;
}

// Counts units up to the first NUL, for callers that pass a negative length.
qsizetype LengthToNul(const QChar* AText)
{
  qsizetype LLength = 0;
  while (AText[LLength].unicode() != 0)
    ++LLength;
  return LLength;
}

// The bytes of a stream from its position on: a memory stream is read in
// place, others into ABuffer.
void StreamBytes(QIODevice& AStream, QByteArray& ABuffer, const char*& AData, qsizetype& ALength)
{
  // A memory stream is read in place and its position moved to the end, so the stream ends up
  // consumed as readAll would leave it. AData then points into the buffer's storage, so that
  // storage must not change while AData is read.
  if (auto* LBuffer = qobject_cast<QBuffer*>(&AStream); LBuffer && LBuffer->isOpen())
  {
    // A position past the end is clamped, which gives a length of 0.
    const qsizetype LPosition = std::min<qsizetype>(LBuffer->pos(), LBuffer->buffer().size());
    AData = LBuffer->buffer().constData() + LPosition;
    ALength = LBuffer->buffer().size() - LPosition;
    LBuffer->seek(LBuffer->buffer().size());
    return;
  }
  ABuffer = AStream.readAll();
  AData = ABuffer.constData();
  ALength = ABuffer.size();
}

enum class TStreamEncoding : uint8_t
{
  seUtf8,
  seUtf16LE,
  seUtf16BE
};

// Skips a byte-order mark. UTF-32 marks are refused.
TStreamEncoding DetectStreamEncoding(const char*& AData, qsizetype& ALength)
{
  const auto* B = reinterpret_cast<const uint8_t*>(AData);
  TStreamEncoding LEncoding = TStreamEncoding::seUtf8;
  qsizetype LSkip = 0;
  if (ALength >= 2)
  {
    if ((ALength >= 4 && B[0] == 0xFF && B[1] == 0xFE && B[2] == 0 && B[3] == 0) ||
        (ALength >= 4 && B[0] == 0 && B[1] == 0 && B[2] == 0xFE && B[3] == 0xFF))
      throw EJSONException(QStringLiteral("File encoding is not supported"));
    if (ALength >= 3 && B[0] == 0xEF && B[1] == 0xBB && B[2] == 0xBF)
      LSkip = 3;
    else if (B[0] == 0xFF && B[1] == 0xFE)
    {
      LSkip = 2;
      LEncoding = TStreamEncoding::seUtf16LE;
    }
    else if (B[0] == 0xFE && B[1] == 0xFF)
    {
      LSkip = 2;
      LEncoding = TStreamEncoding::seUtf16BE;
    }
  }
  AData += LSkip;
  ALength -= LSkip;
  return LEncoding;
}

QString DecodeUtf16(const char* AData, qsizetype ALength, TStreamEncoding AEncoding)
{
  // Stateless: the bytes are decoded in one call.
  QStringDecoder LDecoder(AEncoding == TStreamEncoding::seUtf16LE ? QStringConverter::Utf16LE
                                                                  : QStringConverter::Utf16BE,
                          QStringConverter::Flag::Stateless);
  return LDecoder.decode(QByteArrayView(AData, ALength));
}

// Reads a stream into AContainer, or into a new container when it is none.
std::unique_ptr<TJSONBaseObject> ReadStream(QIODevice& AStream, TJSONBaseObject* AContainer)
{
  QByteArray LBuffer;
  const char* LData = nullptr;
  qsizetype LLength = 0;
  StreamBytes(AStream, LBuffer, LData, LLength);
  const TStreamEncoding LEncoding = DetectStreamEncoding(LData, LLength);
  // UTF-8 is parsed straight from the bytes, without a decoded copy.
  if (LEncoding == TStreamEncoding::seUtf8)
  {
    if (!AContainer)
      return ParseUtf8(LData, LLength);
    // FromUtf8JSON empties the container first, and blank text leaves it empty.
    AContainer->FromUtf8JSON(LData, LLength);
    return nullptr;
  }
  // UTF-16 is read as what it is, counting lines so that errors name them.
  const QString LText = DecodeUtf16(LData, LLength, LEncoding);
  if (!AContainer)
    return ParseUtf16(LText.constData(), LText.size(), true);
  // Emptied first, as in FromJSON, and blank text is not parsed at all.
  AContainer->Clear();
  if (!IsBlankText(reinterpret_cast<const char16_t*>(LText.constData()), LText.size()))
    TJSONStringReader(LText.constData(), LText.size(), true).Read(AContainer);
  return nullptr;
}

} // namespace

// ---------------------------------------------------------------------------
// Writer

class TJSONWriter
{
public:
  // One writer is used for one document. Finish moves the text out of it.
  explicit TJSONWriter(bool ACompact) : FCompact(ACompact) { FText.reserve(256); }

  void WriteString(const QString& AText)
  {
    FText += QLatin1Char('"');
    qsizetype LRun = 0;
    const qsizetype LLength = AText.size();
    for (qsizetype I = 0; I < LLength; ++I)
    {
      const char16_t C = AText[I].unicode();
      if (C >= 32 && C != u'"' && C != u'\\')
        continue;
      FText += QStringView(AText).mid(LRun, I - LRun);
      LRun = I + 1;
      switch (C)
      {
      case u'"': FText += QLatin1String("\\\""); break;
      case u'\\': FText += QLatin1String("\\\\"); break;
      case 8: FText += QLatin1String("\\b"); break;
      case 9: FText += QLatin1String("\\t"); break;
      case 10: FText += QLatin1String("\\n"); break;
      case 12: FText += QLatin1String("\\f"); break;
      case 13: FText += QLatin1String("\\r"); break;
      default:
        FText += QLatin1String("\\u00");
        // C is below 32, so the high digit is 0 or 1.
        FText += QLatin1Char("0123456789abcdef"[C >> 4]);
        FText += QLatin1Char("0123456789abcdef"[C & 15]);
        break;
      }
    }
    FText += QStringView(AText).mid(LRun);
    FText += QLatin1Char('"');
  }

  void WriteRaw(QLatin1String AText) { FText += AText; }

  // Opens a non-empty container; members and elements follow on lines of their own.
  void Open(char ABracket)
  {
    FText += QLatin1Char(ABracket);
    ++FLevel;
  }
  void Close(char ABracket)
  {
    // The level drops before the break, so the closing bracket lines up with the line that opened
    // it.
    --FLevel;
    if (!FCompact)
    {
      FText += QLatin1String("\r\n");
      Indent();
    }
    FText += QLatin1Char(ABracket);
  }
  // Before each member or element: the comma after the one before, a new line.
  void BeginItem(bool AFirst)
  {
    if (!AFirst)
      FText += QLatin1Char(',');
    if (!FCompact)
    {
      FText += QLatin1String("\r\n");
      Indent();
    }
  }
  void WriteName(const QString& AName)
  {
    WriteString(AName);
    FText += FCompact ? QLatin1String(":") : QLatin1String(": ");
  }

  // A non-compact object with a = true comes out as "{", CR LF, a tab and "a": true, CR LF, "}",
  // CR LF. In compact form it is {"a":true}.
  QString Finish()
  {
    if (!FCompact)
      FText += QLatin1String("\r\n");
    return std::move(FText);
  }

private:
  void Indent() { FText += QString(FLevel, QLatin1Char('\t')); }

  QString FText;
  int32_t FLevel = 0;
  bool FCompact;
};

// ---------------------------------------------------------------------------

QString JSONDataTypeName(TJSONDataType AType)
{
  switch (AType)
  {
  // The empty value is named "null" in cast messages.
  case TJSONDataType::jdtNone: return QStringLiteral("null");
  case TJSONDataType::jdtString: return QStringLiteral("String");
  case TJSONDataType::jdtBool: return QStringLiteral("Bool");
  case TJSONDataType::jdtArray: return QStringLiteral("Array");
  case TJSONDataType::jdtObject: return QStringLiteral("Object");
  }
  return QString();
}

// With a positive line number, position details are added to the message, as in "String not closed
// (3, 7)". FReason keeps the bare message.
EJSONParserException::EJSONParserException(const QString& AMessage, int64_t ALineNum, int64_t AColumn,
                                           int64_t APosition)
    : EJSONException(ALineNum > 0 ? QStringLiteral("%1 (%2, %3)").arg(AMessage).arg(ALineNum).arg(AColumn) : AMessage),
      FReason(AMessage), FLineNum(ALineNum), FColumn(AColumn), FPosition(APosition)
{
}

void ReadStrictJSON(const QString& AText, TJSONStrictHandler& AHandler, int32_t AMaxDepth)
{
  // Strict UTF-16 reading with line counting, so errors name the real line.
  TJSONStringReader(AText.constData(), AText.size(), true, true).ReadStrict(AHandler, AMaxDepth);
}

bool JSONTryStrToInt(const QString& AText, int32_t& AValue)
{
  return TryTextToInt32(AText, AValue);
}

TColor JSONStringToColor(const QString& AText)
{
  // Colour identifiers, numbers and "#RRGGBB" read as everywhere else in the program.
  try
  {
    // Conversion failures are raised again as JSON conversion errors with the same message.
    return StringToColor(AText);
  }
  catch (const EConvertError& E)
  {
    throw EJSONConvertError(E.Message());
  }
}

// ---------------------------------------------------------------------------
// TJSONBaseObject

TJSONBaseObject::~TJSONBaseObject() = default;

// An AByteCount of -1 means up to the end: 10 bytes with index 4 give 6. A range that is empty or
// outside the array gives no document instead of an exception.
std::unique_ptr<TJSONBaseObject> TJSONBaseObject::Parse(const QByteArray& ABytes, qsizetype AByteIndex,
                                                        qsizetype AByteCount)
{
  if (AByteIndex < 0 || AByteIndex > ABytes.size())
    return nullptr;
  if (AByteCount == -1)
    AByteCount = ABytes.size() - AByteIndex;
  if (AByteCount <= 0 || AByteCount > ABytes.size() - AByteIndex)
    return nullptr;
  return ParseUtf8(ABytes.constData() + AByteIndex, AByteCount);
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::Parse(const QString& AJSON)
{
  return ParseUtf16(AJSON.constData(), AJSON.size(), false);
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::Parse(const QChar* AJSON, qsizetype ALength)
{
  if (!AJSON)
    return nullptr;
  // A negative length means the text ends at its first NUL.
  return ParseUtf16(AJSON, ALength < 0 ? LengthToNul(AJSON) : ALength, false);
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::ParseUtf8Bytes(const char* AJSON, qsizetype ALength)
{
  if (!AJSON)
    return nullptr;
  // A negative length means the bytes end at their first NUL.
  return ParseUtf8(AJSON, ALength < 0 ? qsizetype(std::strlen(AJSON)) : ALength);
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::ParseFromStream(QIODevice& AStream)
{
  return ReadStream(AStream, nullptr);
}

void TJSONBaseObject::FromJSON(const QString& AJSON)
{
  FromJSON(AJSON.constData(), AJSON.size());
}

// The container is emptied before anything else, so null or blank text leaves it empty. Otherwise
// this container's kind must match the text's opening bracket.
void TJSONBaseObject::FromJSON(const QChar* AJSON, qsizetype ALength)
{
  Clear();
  if (!AJSON)
    return;
  if (ALength < 0)
    ALength = LengthToNul(AJSON);
  // Blank text leaves the container empty, as Parse gives no document for it.
  if (!IsBlankText(reinterpret_cast<const char16_t*>(AJSON), ALength))
    TJSONStringReader(AJSON, ALength).Read(this);
}

void TJSONBaseObject::FromUtf8JSON(const char* AJSON, qsizetype ALength)
{
  Clear();
  if (!AJSON)
    return;
  if (ALength < 0)
    ALength = qsizetype(std::strlen(AJSON));
  if (!IsBlankText(reinterpret_cast<const uint8_t*>(AJSON), ALength))
    TJSONUTF8Reader(AJSON, ALength).Read(this);
}

void TJSONBaseObject::LoadFromStream(QIODevice& AStream)
{
  ReadStream(AStream, this);
}

// The writer is created for this call only, so every call gives a complete document.
QString TJSONBaseObject::ToJSON(bool ACompact) const
{
  TJSONWriter LWriter(ACompact);
  InternToJSON(LWriter);
  return LWriter.Finish();
}

// ---------------------------------------------------------------------------
// TJSONDataValue

void TJSONDataValue::Clear()
{
  // Resets every field, so a value holds at most one payload. Resetting the container destroys its
  // whole subtree.
  FDataType = TJSONDataType::jdtNone;
  FBool = false;
  FString.clear();
  FContainer.reset();
}

// A missing value reads as an empty string and a boolean as "true" or "false". Containers raise a
// cast error.
QString TJSONDataValue::ValueString() const
{
  switch (FDataType)
  {
  case TJSONDataType::jdtNone: return QString();
  case TJSONDataType::jdtString: return FString;
  case TJSONDataType::jdtBool: return FBool ? QStringLiteral("true") : QStringLiteral("false");
  default: CastError(FDataType, TJSONDataType::jdtString);
  }
}

// Only the exact string "true" counts as true; "TRUE" and "1" read as false.
bool TJSONDataValue::ValueBoolean() const
{
  switch (FDataType)
  {
  case TJSONDataType::jdtNone: return false;
  case TJSONDataType::jdtString: return FString == QLatin1String("true");
  case TJSONDataType::jdtBool: return FBool;
  default: CastError(FDataType, TJSONDataType::jdtBool);
  }
}

// A missing value gives nullptr, not an exception.
TJSONArray* TJSONDataValue::ValueArray() const
{
  if (FDataType == TJSONDataType::jdtNone)
    return nullptr;
  if (FDataType != TJSONDataType::jdtArray)
    CastError(FDataType, TJSONDataType::jdtArray);
  return static_cast<TJSONArray*>(FContainer.get());
}

TJSONObject* TJSONDataValue::ValueObject() const
{
  if (FDataType == TJSONDataType::jdtNone)
    return nullptr;
  if (FDataType != TJSONDataType::jdtObject)
    CastError(FDataType, TJSONDataType::jdtObject);
  return static_cast<TJSONObject*>(FContainer.get());
}

void TJSONDataValue::SetValueString(const QString& AValue)
{
  // An equal string is not stored again.
  if (FDataType == TJSONDataType::jdtString && FString == AValue)
    return;
  Clear();
  FDataType = TJSONDataType::jdtString;
  FString = AValue;
}

void TJSONDataValue::SetValueBoolean(bool AValue)
{
  Clear();
  FDataType = TJSONDataType::jdtBool;
  FBool = AValue;
}

void TJSONDataValue::SetValueArray(std::unique_ptr<TJSONArray> AValue)
{
  Clear();
  FDataType = TJSONDataType::jdtArray;
  FContainer = std::move(AValue);
}

void TJSONDataValue::SetValueObject(std::unique_ptr<TJSONObject> AValue)
{
  Clear();
  FDataType = TJSONDataType::jdtObject;
  FContainer = std::move(AValue);
}

// A deep copy: containers are copied item by item, never shared.
void TJSONDataValue::Assign(const TJSONDataValue& ASource)
{
  if (&ASource == this)
    return;
  switch (ASource.FDataType)
  {
  case TJSONDataType::jdtNone: Clear(); break;
  case TJSONDataType::jdtString: SetValueString(ASource.FString); break;
  case TJSONDataType::jdtBool: SetValueBoolean(ASource.FBool); break;
  case TJSONDataType::jdtArray:
  {
    std::unique_ptr<TJSONArray> LCopy;
    if (const TJSONArray* LSource = ASource.ValueArray())
    {
      LCopy = std::make_unique<TJSONArray>();
      LCopy->Assign(LSource);
    }
    SetValueArray(std::move(LCopy));
    break;
  }
  case TJSONDataType::jdtObject:
  {
    std::unique_ptr<TJSONObject> LCopy;
    if (const TJSONObject* LSource = ASource.ValueObject())
    {
      LCopy = std::make_unique<TJSONObject>();
      LCopy->Assign(LSource);
    }
    SetValueObject(std::move(LCopy));
    break;
  }
  }
}

// Hands the container over and leaves the value missing. For a string or boolean the result is
// null, and the value is still cleared.
std::unique_ptr<TJSONBaseObject> TJSONDataValue::ReleaseContainer()
{
  std::unique_ptr<TJSONBaseObject> LResult = std::move(FContainer);
  Clear();
  return LResult;
}

void TJSONDataValue::InternToJSON(TJSONWriter& AWriter) const
{
  switch (FDataType)
  {
  case TJSONDataType::jdtNone: AWriter.WriteRaw(QLatin1String("null")); break;
  case TJSONDataType::jdtString: AWriter.WriteString(FString); break;
  case TJSONDataType::jdtBool: AWriter.WriteRaw(FBool ? QLatin1String("true") : QLatin1String("false")); break;
  case TJSONDataType::jdtArray:
    // An array without a container is written "[]", an object without one "null".
    if (FContainer)
      FContainer->InternToJSON(AWriter);
    else
      AWriter.WriteRaw(QLatin1String("[]"));
    break;
  case TJSONDataType::jdtObject:
    if (FContainer)
      FContainer->InternToJSON(AWriter);
    else
      AWriter.WriteRaw(QLatin1String("null"));
    break;
  }
}

// ---------------------------------------------------------------------------
// TJSONDataValueHelper

TJSONDataValueHelper::TJSONDataValueHelper(const QString& AValue) : DataType(TJSONDataType::jdtString), Value(AValue) {}

// The bytes are read as UTF-8.
TJSONDataValueHelper::TJSONDataValueHelper(const char* AValue)
    : DataType(TJSONDataType::jdtString), Value(QString::fromUtf8(AValue))
{
}

TJSONDataValueHelper::TJSONDataValueHelper(bool AValue) : DataType(TJSONDataType::jdtBool), BoolValue(AValue) {}

// A null pointer gives a missing value. The pointer is kept as given, and the helper does not own
// it.
TJSONDataValueHelper::TJSONDataValueHelper(TJSONArray* AValue)
    : DataType(AValue ? TJSONDataType::jdtArray : TJSONDataType::jdtNone), ObjectValue(AValue)
{
}

TJSONDataValueHelper::TJSONDataValueHelper(TJSONObject* AValue)
    : DataType(AValue ? TJSONDataType::jdtObject : TJSONDataType::jdtNone), ObjectValue(AValue)
{
}

// FData points into a container's item vector, so adding items to that container can leave the
// pointer dangling.
TJSONDataValueHelper TJSONDataValueHelper::FromData(TJSONDataValue* AData)
{
  TJSONDataValueHelper LHelper;
  LHelper.FData = AData;
  return LHelper;
}

// The name is only remembered. Reading through the helper does not add it, and the first write
// does.
TJSONDataValueHelper TJSONDataValueHelper::FromName(TJSONObject* AObject, const QString& AName)
{
  TJSONDataValueHelper LHelper;
  LHelper.NameResolver = AObject;
  LHelper.FName = AName;
  return LHelper;
}

// Turns the reference into a value to write into, adding a missing name to its object.
TJSONDataValue* TJSONDataValueHelper::Resolve() const
{
  if (FData)
    return FData;
  if (NameResolver)
    return &NameResolver->RequireItem(FName);
  // A plain value has nothing to write into.
  throw EAssertionFailed();
}

// A missing name reads as an empty value without being added.
TJSONDataType TJSONDataValueHelper::Typ() const
{
  if (FData)
    return FData->Typ();
  if (NameResolver)
    return NameResolver->Types(FName);
  return DataType;
}

QString TJSONDataValueHelper::ValueString() const
{
  if (FData)
    return FData->ValueString();
  if (NameResolver)
    return NameResolver->ValueString(FName);
  switch (DataType)
  {
  case TJSONDataType::jdtNone: return QString();
  case TJSONDataType::jdtString: return Value;
  case TJSONDataType::jdtBool: return BoolValue ? QStringLiteral("true") : QStringLiteral("false");
  default: CastError(DataType, TJSONDataType::jdtString);
  }
}

bool TJSONDataValueHelper::ValueBoolean() const
{
  if (FData)
    return FData->ValueBoolean();
  if (NameResolver)
    return NameResolver->ValueBoolean(FName);
  switch (DataType)
  {
  case TJSONDataType::jdtNone: return false;
  case TJSONDataType::jdtString: return Value == QLatin1String("true");
  case TJSONDataType::jdtBool: return BoolValue;
  default: CastError(DataType, TJSONDataType::jdtBool);
  }
}

namespace
{

template <typename TContainer>
constexpr TJSONDataType ContainerType =
    std::is_same_v<TContainer, TJSONArray> ? TJSONDataType::jdtArray : TJSONDataType::jdtObject;

// The container of a value; a null value gets a new empty one.
template <typename TContainer> TContainer* RequireContainer(TJSONDataValue& AData)
{
  constexpr bool LIsArray = ContainerType<TContainer> == TJSONDataType::jdtArray;
  TContainer* LResult = nullptr;
  if constexpr (LIsArray)
    LResult = AData.ValueArray();
  else
    LResult = AData.ValueObject();
  if (LResult)
    return LResult;
  auto LNew = std::make_unique<TContainer>();
  LResult = LNew.get();
  if constexpr (LIsArray)
    AData.SetValueArray(std::move(LNew));
  else
    AData.SetValueObject(std::move(LNew));
  return LResult;
}

template <typename TContainer> TContainer* PlainContainer(TJSONDataType AType, TJSONBaseObject* AValue)
{
  // A plain helper returns its own pointer unchanged. Only the other container kind is refused.
  if (AType != ContainerType<TContainer> && AType != TJSONDataType::jdtNone)
    CastError(AType, ContainerType<TContainer>);
  return static_cast<TContainer*>(AValue);
}

} // namespace

TJSONArray* TJSONDataValueHelper::ValueArray() const
{
  if (!FData && !NameResolver)
    return PlainContainer<TJSONArray>(DataType, ObjectValue);
  return RequireContainer<TJSONArray>(*Resolve());
}

TJSONObject* TJSONDataValueHelper::ValueObject() const
{
  if (!FData && !NameResolver)
    return PlainContainer<TJSONObject>(DataType, ObjectValue);
  return RequireContainer<TJSONObject>(*Resolve());
}

void TJSONDataValueHelper::SetValueString(const QString& AValue) const
{
  Resolve()->SetValueString(AValue);
}

void TJSONDataValueHelper::SetValueBoolean(bool AValue) const
{
  Resolve()->SetValueBoolean(AValue);
}

void TJSONDataValueHelper::SetValueArray(std::unique_ptr<TJSONArray> AValue) const
{
  Resolve()->SetValueArray(std::move(AValue));
}

void TJSONDataValueHelper::SetValueObject(std::unique_ptr<TJSONObject> AValue) const
{
  Resolve()->SetValueObject(std::move(AValue));
}

void TJSONDataValueHelper::Assign(const TJSONDataValueHelper& ASource) const
{
  // The copy is taken first: adding a missing name on either side may move
  // the values of the object both refer to.
  TJSONDataValue LCopy;
  // A plain source is copied deeply here, never shared with the target.
  if (ASource.FData || ASource.NameResolver)
    LCopy.Assign(*ASource.Resolve());
  else
    switch (ASource.DataType)
    {
    case TJSONDataType::jdtNone: break;
    case TJSONDataType::jdtString: LCopy.SetValueString(ASource.Value); break;
    case TJSONDataType::jdtBool: LCopy.SetValueBoolean(ASource.BoolValue); break;
    case TJSONDataType::jdtArray:
    {
      auto LArray = std::make_unique<TJSONArray>();
      LArray->Assign(static_cast<const TJSONArray*>(ASource.ObjectValue));
      LCopy.SetValueArray(std::move(LArray));
      break;
    }
    case TJSONDataType::jdtObject:
    {
      auto LObject = std::make_unique<TJSONObject>();
      LObject->Assign(static_cast<const TJSONObject*>(ASource.ObjectValue));
      LCopy.SetValueObject(std::move(LObject));
      break;
    }
    }
  *Resolve() = std::move(LCopy);
}

QString TJSONDataValueHelper::ToStr(const QString& ADefault) const
{
  const QString LValue = ValueString();
  // A blank value gives ADefault: "  " does, while " x " is returned untrimmed.
  return TrimBlanks(LValue).isEmpty() ? ADefault : LValue;
}

int32_t TJSONDataValueHelper::ToInt(int32_t ADefault) const
{
  int32_t LValue = 0;
  // Text that is not an integer gives ADefault.
  return JSONTryStrToInt(ValueString(), LValue) ? LValue : ADefault;
}

TColor TJSONDataValueHelper::ToColor() const
{
  // Surrounding blanks are trimmed, and an empty result gives clDefault, not an error.
  const QString LValue = TrimBlanks(ValueString());
  if (LValue.isEmpty())
    return clDefault;
  return JSONStringToColor(LValue);
}

TJSONCharSet TJSONDataValueHelper::ToSet() const
{
  TJSONCharSet LSet;
  for (QChar LChar : ValueString())
    LSet.set(LChar.unicode() & 0xFF);
  return LSet;
}

// ---------------------------------------------------------------------------
// Enumerators

namespace
{

// Enumerators start before the first item and stop for good past the last.
bool StepIndex(int32_t& AIndex, int32_t ACount)
{
  // Once the index has reached the count it is not moved further, and MoveNext keeps returning
  // false.
  if (AIndex >= ACount)
    return false;
  ++AIndex;
  return AIndex < ACount;
}

} // namespace

// Holds a raw pointer, so the array has to outlive the enumerator.
TJSONArrayEnumerator::TJSONArrayEnumerator(TJSONArray* AArray) : FArray(AArray) {}

bool TJSONArrayEnumerator::MoveNext()
{
  return StepIndex(FIndex, FArray->Count());
}

TJSONDataValueHelper TJSONArrayEnumerator::Current() const
{
  return FArray->Values(FIndex);
}

TJSONObjectEnumerator::TJSONObjectEnumerator(TJSONObject* AObject) : FObject(AObject) {}

bool TJSONObjectEnumerator::MoveNext()
{
  return StepIndex(FIndex, FObject->Count());
}

TJSONNameValuePair TJSONObjectEnumerator::Current() const
{
  // The pair refers to the stored item in place and is not a copy.
  return {FObject->Names(FIndex), TJSONDataValueHelper::FromData(FObject->Items(FIndex))};
}

// ---------------------------------------------------------------------------
// TJSONArray

TJSONArray::~TJSONArray() = default;

void TJSONArray::SetCount(int32_t AValue)
{
  // Growing appends missing values, and shrinking destroys the values at the end.
  if (AValue < 0)
    ListIndexError(AValue);
  FItems.resize(size_t(AValue));
}

TJSONDataValue& TJSONArray::AddItem()
{
  // The reference stays valid only until the item vector changes again.
  return FItems.emplace_back();
}

TJSONDataValue& TJSONArray::InsertItem(int32_t AIndex)
{
  // An index equal to Count appends the item.
  if (AIndex < 0 || AIndex > Count())
    ListIndexError(AIndex);
  return *FItems.emplace(FItems.begin() + AIndex);
}

void TJSONArray::SetValues(int32_t AIndex, const TJSONDataValueHelper& AValue)
{
  Values(AIndex).Assign(AValue);
}

void TJSONArray::SetValueArray(int32_t AIndex, std::unique_ptr<TJSONArray> AValue)
{
  Items(AIndex)->SetValueArray(std::move(AValue));
}

void TJSONArray::SetValueObject(int32_t AIndex, std::unique_ptr<TJSONObject> AValue)
{
  Items(AIndex)->SetValueObject(std::move(AValue));
}

void TJSONArray::Add(const QString& AValue)
{
  AddItem().SetValueString(AValue);
}

void TJSONArray::Add(bool AValue)
{
  AddItem().SetValueBoolean(AValue);
}

void TJSONArray::Add(std::unique_ptr<TJSONArray> AValue)
{
  AddItem().SetValueArray(std::move(AValue));
}

void TJSONArray::Add(std::unique_ptr<TJSONObject> AValue)
{
  AddItem().SetValueObject(std::move(AValue));
}

void TJSONArray::AddNull()
{
  // An added item starts as a missing value, which is written as null.
  AddItem();
}

TJSONArray* TJSONArray::AddArray()
{
  // The array owns the new child, and the pointer returned does not.
  auto LArray = std::make_unique<TJSONArray>();
  TJSONArray* LResult = LArray.get();
  Add(std::move(LArray));
  return LResult;
}

TJSONObject* TJSONArray::AddObject()
{
  auto LObject = std::make_unique<TJSONObject>();
  TJSONObject* LResult = LObject.get();
  Add(std::move(LObject));
  return LResult;
}

void TJSONArray::Insert(int32_t AIndex, const QString& AValue)
{
  InsertItem(AIndex).SetValueString(AValue);
}

void TJSONArray::Insert(int32_t AIndex, bool AValue)
{
  InsertItem(AIndex).SetValueBoolean(AValue);
}

void TJSONArray::Insert(int32_t AIndex, std::unique_ptr<TJSONArray> AValue)
{
  InsertItem(AIndex).SetValueArray(std::move(AValue));
}

void TJSONArray::Insert(int32_t AIndex, std::unique_ptr<TJSONObject> AValue)
{
  InsertItem(AIndex).SetValueObject(std::move(AValue));
}

TJSONArray* TJSONArray::InsertArray(int32_t AIndex)
{
  auto LArray = std::make_unique<TJSONArray>();
  TJSONArray* LResult = LArray.get();
  Insert(AIndex, std::move(LArray));
  return LResult;
}

TJSONObject* TJSONArray::InsertObject(int32_t AIndex)
{
  auto LObject = std::make_unique<TJSONObject>();
  TJSONObject* LResult = LObject.get();
  Insert(AIndex, std::move(LObject));
  return LResult;
}

void TJSONArray::Delete(int32_t AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ListIndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

// Frees the vector's capacity as well as its items.
void TJSONArray::Clear()
{
  FItems.clear();
  FItems.shrink_to_fit();
}

// Assigning to itself does nothing. A null source leaves the array empty, and any other source is
// copied deeply.
void TJSONArray::Assign(const TJSONArray* ASource)
{
  if (ASource == this)
    return;
  Clear();
  if (!ASource)
    return;
  FItems.reserve(ASource->FItems.size());
  for (const TJSONDataValue& LItem : ASource->FItems)
    AddItem().Assign(LItem);
}

void TJSONArray::InternToJSON(TJSONWriter& AWriter) const
{
  // An empty array is written "[]" with no line breaks.
  if (FItems.empty())
  {
    AWriter.WriteRaw(QLatin1String("[]"));
    return;
  }
  AWriter.Open('[');
  for (size_t I = 0; I < FItems.size(); ++I)
  {
    AWriter.BeginItem(I == 0);
    FItems[I].InternToJSON(AWriter);
  }
  AWriter.Close(']');
}

// ---------------------------------------------------------------------------
// TJSONObject

TJSONObject::~TJSONObject() = default;

// Names and values are appended together to keep the two vectors in step. Duplicate names are not
// checked.
TJSONDataValue& TJSONObject::AddItem(const QString& AName)
{
  FNames.push_back(AName);
  return FItems.emplace_back();
}

TJSONDataValue& TJSONObject::RequireItem(const QString& AName)
{
  const int32_t LIndex = IndexOf(AName);
  return LIndex >= 0 ? FItems[size_t(LIndex)] : AddItem(AName);
}

// A linear, case-sensitive search that returns the first match, or -1.
int32_t TJSONObject::IndexOf(const QString& AName) const
{
  for (size_t I = 0; I < FNames.size(); ++I)
    if (FNames[I] == AName)
      return int32_t(I);
  return -1;
}

void TJSONObject::Remove(const QString& AName)
{
  const int32_t LIndex = IndexOf(AName);
  // A missing name changes nothing. With duplicate names, only the first entry is removed.
  if (LIndex >= 0)
    Delete(LIndex);
}

void TJSONObject::Delete(int32_t AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ListIndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
  FNames.erase(FNames.begin() + AIndex);
}

std::unique_ptr<TJSONBaseObject> TJSONObject::Extract(const QString& AName)
{
  const int32_t LIndex = IndexOf(AName);
  if (LIndex < 0)
    return nullptr;
  // A string or boolean member gives null yet is still removed. A missing name gives null and
  // changes nothing.
  std::unique_ptr<TJSONBaseObject> LResult = FItems[size_t(LIndex)].ReleaseContainer();
  Delete(LIndex);
  return LResult;
}

std::unique_ptr<TJSONArray> TJSONObject::ExtractArray(const QString& AName)
{
  const TJSONDataType LType = Types(AName);
  // Only an object member is refused. A missing, string or boolean member gives null, and the
  // member is removed when it exists.
  if (LType == TJSONDataType::jdtObject)
    CastError(LType, TJSONDataType::jdtArray);
  return std::unique_ptr<TJSONArray>(static_cast<TJSONArray*>(Extract(AName).release()));
}

std::unique_ptr<TJSONObject> TJSONObject::ExtractObject(const QString& AName)
{
  const TJSONDataType LType = Types(AName);
  if (LType == TJSONDataType::jdtArray)
    CastError(LType, TJSONDataType::jdtObject);
  return std::unique_ptr<TJSONObject>(static_cast<TJSONObject*>(Extract(AName).release()));
}

TJSONDataType TJSONObject::Types(const QString& AName) const
{
  const int32_t LIndex = IndexOf(AName);
  return LIndex >= 0 ? FItems[size_t(LIndex)].Typ() : TJSONDataType::jdtNone;
}

TJSONDataValueHelper TJSONObject::Values(const QString& AName)
{
  const int32_t LIndex = IndexOf(AName);
  // An existing member is referred to in place. A missing one is referred to by name, so reading
  // it does not add it.
  return LIndex >= 0 ? TJSONDataValueHelper::FromData(&FItems[size_t(LIndex)])
                     : TJSONDataValueHelper::FromName(this, AName);
}

void TJSONObject::SetValues(const QString& AName, const TJSONDataValueHelper& AValue)
{
  Values(AName).Assign(AValue);
}

QString TJSONObject::ValueString(const QString& AName) const
{
  const int32_t LIndex = IndexOf(AName);
  // A missing name reads as an empty string.
  return LIndex >= 0 ? FItems[size_t(LIndex)].ValueString() : QString();
}

bool TJSONObject::ValueBoolean(const QString& AName) const
{
  const int32_t LIndex = IndexOf(AName);
  return LIndex >= 0 && FItems[size_t(LIndex)].ValueBoolean();
}

TJSONArray* TJSONObject::ValueArray(const QString& AName)
{
  // Goes through the helper, so a missing name is added holding an empty array.
  return Values(AName).ValueArray();
}

TJSONObject* TJSONObject::ValueObject(const QString& AName)
{
  return Values(AName).ValueObject();
}

void TJSONObject::SetValueString(const QString& AName, const QString& AValue)
{
  RequireItem(AName).SetValueString(AValue);
}

void TJSONObject::SetValueBoolean(const QString& AName, bool AValue)
{
  RequireItem(AName).SetValueBoolean(AValue);
}

void TJSONObject::SetValueArray(const QString& AName, std::unique_ptr<TJSONArray> AValue)
{
  RequireItem(AName).SetValueArray(std::move(AValue));
}

void TJSONObject::SetValueObject(const QString& AName, std::unique_ptr<TJSONObject> AValue)
{
  RequireItem(AName).SetValueObject(std::move(AValue));
}

void TJSONObject::SetValueNull(const QString& AName)
{
  // Adds the name when it is missing, holding no value.
  RequireItem(AName).Clear();
}

namespace
{

[[noreturn]] void InvalidPath(const QString& APath, qsizetype AUpTo)
{
  // The message shows the path up to and including the unit that failed.
  throw EJSONPathException(QStringLiteral("Invalid JSON path \"%1\"").arg(APath.left(AUpTo)));
}

[[noreturn]] void NullInPath(const QString& APath, qsizetype AUpTo)
{
  throw EJSONPathException(QStringLiteral("JSON path contains null value (\"%1\")").arg(APath.left(AUpTo)));
}

} // namespace

// A path is names joined by ".", each name optionally followed by "[n]" indexes, as in "a.b[2].c".
// A missing name in the middle is added as an empty object, or as an empty array before "[".
// Indexes must already exist. The last name is returned by reference, so it is added only when
// written.
TJSONDataValueHelper TJSONObject::GetPath(const QString& ANamePath)
{
  if (ANamePath.isEmpty())
    return TJSONDataValueHelper(this);
  const qsizetype LLength = ANamePath.size();
  TJSONObject* LObject = this;
  qsizetype I = 0;
  for (;;)
  {
    const qsizetype LNameStart = I;
    while (I < LLength && ANamePath[I] != u'.' && ANamePath[I] != u'[')
      ++I;
    // An empty name, as in ".a", "a..b" or "[0]", is refused.
    if (I == LNameStart)
      InvalidPath(ANamePath, I + 1);
    const QString LName = ANamePath.mid(LNameStart, I - LNameStart);
    if (I == LLength)
      return LObject->Values(LName);

    TJSONDataValue* LValue = nullptr;
    const int32_t LIndex = LObject->IndexOf(LName);
    if (LIndex >= 0)
      LValue = LObject->Items(LIndex);
    else
    {
      LValue = &LObject->AddItem(LName);
      // For "x[0]" with no x, x is added as an empty array, so the index that follows fails as out
      // of bounds with x still added.
      if (ANamePath[I] == u'[')
        LValue->SetValueArray(std::make_unique<TJSONArray>());
      else
        LValue->SetValueObject(std::make_unique<TJSONObject>());
    }

    // Indexes, each into the array the value before it holds.
    while (ANamePath[I] == u'[')
    {
      if (LValue->IsNull())
        NullInPath(ANamePath, I);
      TJSONArray* LArray = LValue->ValueArray();
      if (!LArray)
        NullInPath(ANamePath, I);
      ++I;
      const qsizetype LDigitsStart = I;
      int64_t LItemIndex = 0;
      while (I < LLength && ANamePath[I] >= u'0' && ANamePath[I] <= u'9')
      {
        // Clamped at INT32_MAX so that a long run of digits cannot overflow, and such an index
        // then fails the bounds check.
        LItemIndex = std::min<int64_t>(LItemIndex * 10 + (ANamePath[I].unicode() - u'0'), INT32_MAX);
        ++I;
      }
      // Refuses "a[]", "a[1" and "a[x]".
      if (I == LDigitsStart || I == LLength || ANamePath[I] != u']')
        InvalidPath(ANamePath, std::min(I + 1, LLength));
      ++I;
      if (LItemIndex >= LArray->Count())
        throw EJSONPathException(
            QStringLiteral("JSON path index out of bounds (%1) \"%2\"").arg(LArray->Count()).arg(ANamePath.left(I)));
      LValue = LArray->Items(int32_t(LItemIndex));
      // A path that ends with an index gives that item in place.
      if (I == LLength)
        return TJSONDataValueHelper::FromData(LValue);
    }
    // Only "." may follow an index, so "a[0]b" is invalid.
    if (ANamePath[I] != u'.')
      InvalidPath(ANamePath, I + 1);
    if (LValue->IsNull())
      NullInPath(ANamePath, I);
    // A string or array here raises a cast error, as in "a.b" when a holds a string.
    LObject = LValue->ValueObject();
    if (!LObject)
      NullInPath(ANamePath, I);
    ++I;
  }
}

void TJSONObject::SetPath(const QString& ANamePath, const TJSONDataValueHelper& AValue)
{
  if (ANamePath.isEmpty())
  {
    // The object itself: only an object can be assigned to it.
    if (AValue.Typ() != TJSONDataType::jdtObject)
      CastError(AValue.Typ(), TJSONDataType::jdtObject);
    // The source is copied into a temporary first, because Assign clears this object and the
    // source may lie inside it.
    TJSONObject LCopy;
    LCopy.Assign(AValue.ValueObject());
    Assign(&LCopy);
    return;
  }
  // The path adds any missing names before the value is assigned.
  GetPath(ANamePath).Assign(AValue);
}

void TJSONObject::Clear()
{
  FItems.clear();
  FItems.shrink_to_fit();
  FNames.clear();
  FNames.shrink_to_fit();
}

void TJSONObject::Assign(const TJSONObject* ASource)
{
  if (ASource == this)
    return;
  Clear();
  if (!ASource)
    return;
  FItems.reserve(ASource->FItems.size());
  FNames.reserve(ASource->FNames.size());
  // Names and values are copied in order, duplicates included, and each value is copied deeply.
  for (int32_t I = 0; I < ASource->Count(); ++I)
    AddItem(ASource->FNames[size_t(I)]).Assign(ASource->FItems[size_t(I)]);
}

void TJSONObject::InternToJSON(TJSONWriter& AWriter) const
{
  if (FItems.empty())
  {
    // An empty object is written "{}" with no line breaks.
    AWriter.WriteRaw(QLatin1String("{}"));
    return;
  }
  AWriter.Open('{');
  for (size_t I = 0; I < FItems.size(); ++I)
  {
    AWriter.BeginItem(I == 0);
    AWriter.WriteName(FNames[I]);
    FItems[I].InternToJSON(AWriter);
  }
  AWriter.Close('}');
}
