#include "Scrivora.XML.Converter.h"
#include "HexDigits.h"

namespace
{

bool IsDigit(QChar AChar)
{
  return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9');
}

// Recursive descent; the depth is bounded by MaxNestingDepth.
class TJSONReader
{
public:
  explicit TJSONReader(const QString& AText) : FText(AText), FData(AText.constData()), FLength(AText.size()) {}

  TJSONValue ReadDocument()
  {
    if (FPos < FLength && FData[FPos] == QChar(0xFEFF))
      ++FPos;
    SkipBlanks();
    if (FPos >= FLength)
      Fail(QStringLiteral("there is no value"));
    TJSONValue LValue = ReadValue(0);
    SkipBlanks();
    if (FPos < FLength)
      Fail(QStringLiteral("unexpected text after the value"));
    return LValue;
  }

private:
  [[noreturn]] Q_NEVER_INLINE void Fail(const QString& AReason) const
  {
    throw EJSONParseError(MakeParseErrorInfo(FText, FPos, AReason));
  }

  bool AtChar(char16_t AChar) const { return FPos < FLength && FData[FPos].unicode() == AChar; }

  void SkipBlanks()
  {
    while (FPos < FLength)
    {
      const char16_t c = FData[FPos].unicode();
      if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
        break;
      ++FPos;
    }
  }

  TJSONValue ReadValue(int32_t ADepth)
  {
    if (FPos >= FLength)
      Fail(QStringLiteral("the text ends where a value should follow"));
    const QChar c = FData[FPos];
    switch (c.unicode())
    {
    case u'{': return ReadObject(ADepth + 1);
    case u'[': return ReadArray(ADepth + 1);
    case u'"': return TJSONValue::String(ReadString());
    case u't': return ReadLiteral(QStringLiteral("true"), TJSONKind::jkTrue);
    case u'f': return ReadLiteral(QStringLiteral("false"), TJSONKind::jkFalse);
    case u'n': return ReadLiteral(QStringLiteral("null"), TJSONKind::jkNull);
    default:
      if (c == QLatin1Char('-') || IsDigit(c))
        return ReadNumber();
      Fail(QStringLiteral("unexpected character '%1'").arg(c));
    }
  }

  void CheckDepth(int32_t ADepth) const
  {
    if (ADepth > MaxNestingDepth)
      Fail(QStringLiteral("values are nested deeper than %1 levels").arg(MaxNestingDepth));
  }

  // Steps over the opening bracket; false when the closing one follows at once.
  bool OpenContainer(int32_t ADepth, char16_t AClose)
  {
    CheckDepth(ADepth);
    ++FPos;
    SkipBlanks();
    if (!AtChar(AClose))
      return true;
    ++FPos;
    return false;
  }

  // After an item: true when another one follows, false after the closing bracket.
  bool NextItem(char16_t AClose)
  {
    SkipBlanks();
    if (AtChar(u','))
    {
      ++FPos;
      SkipBlanks();
      return true;
    }
    if (!AtChar(AClose))
      Fail(QStringLiteral("',' or '%1' is expected").arg(QChar(AClose)));
    ++FPos;
    return false;
  }

  TJSONValue ReadObject(int32_t ADepth)
  {
    TJSONValue LObject = TJSONValue::Object();
    if (OpenContainer(ADepth, u'}'))
      do
      {
        if (!AtChar(u'"'))
          Fail(QStringLiteral("a member name in double quotes is expected"));
        QString LName = ReadString();
        SkipBlanks();
        if (!AtChar(u':'))
          Fail(QStringLiteral("':' is expected after the member name"));
        ++FPos;
        SkipBlanks();
        LObject.Add(LName, ReadValue(ADepth));
      } while (NextItem(u'}'));
    return LObject;
  }

  TJSONValue ReadArray(int32_t ADepth)
  {
    TJSONValue LArray = TJSONValue::Array();
    if (OpenContainer(ADepth, u']'))
      do
        LArray.Add(ReadValue(ADepth));
      while (NextItem(u']'));
    return LArray;
  }

  Q_NEVER_INLINE TJSONValue ReadLiteral(const QString& AWord, TJSONKind AKind)
  {
    if (QStringView(FText).mid(FPos, AWord.size()) != AWord)
      Fail(QStringLiteral("unknown word; true, false or null is expected"));
    FPos += AWord.size();
    return {AKind, {}, {}, {}};
  }

  void SkipDigits()
  {
    while (FPos < FLength && IsDigit(FData[FPos]))
      ++FPos;
  }

  void ExpectDigit()
  {
    if (FPos >= FLength || !IsDigit(FData[FPos]))
      Fail(QStringLiteral("a digit is expected in the number"));
  }

  // The number's text is kept as written; only its form is checked.
  Q_NEVER_INLINE TJSONValue ReadNumber()
  {
    const qsizetype LStart = FPos;
    if (AtChar(u'-'))
      ++FPos;
    ExpectDigit();
    if (AtChar(u'0'))
      ++FPos;
    else
      SkipDigits();
    if (AtChar(u'.'))
    {
      ++FPos;
      ExpectDigit();
      SkipDigits();
    }
    if (AtChar(u'e') || AtChar(u'E'))
    {
      ++FPos;
      if (AtChar(u'+') || AtChar(u'-'))
        ++FPos;
      ExpectDigit();
      SkipDigits();
    }
    return {TJSONKind::jkNumber, FText.mid(LStart, FPos - LStart), {}, {}};
  }

  Q_NEVER_INLINE QString ReadString()
  {
    ++FPos;
    QString LResult;
    qsizetype LRunStart = FPos;
    for (;;)
    {
      if (FPos >= FLength)
        Fail(QStringLiteral("the string is not closed"));
      const char16_t c = FData[FPos].unicode();
      if (c == u'"')
      {
        LResult.append(QStringView(FText).mid(LRunStart, FPos - LRunStart));
        ++FPos;
        return LResult;
      }
      if (c < 0x20)
        Fail(QStringLiteral("a control character must be escaped in a string"));
      if (c != u'\\')
      {
        ++FPos;
        continue;
      }
      LResult.append(QStringView(FText).mid(LRunStart, FPos - LRunStart));
      ++FPos;
      if (FPos >= FLength)
        Fail(QStringLiteral("the string is not closed"));
      switch (FData[FPos].unicode())
      {
      case u'"': LResult.append(QLatin1Char('"')); break;
      case u'\\': LResult.append(QLatin1Char('\\')); break;
      case u'/': LResult.append(QLatin1Char('/')); break;
      case u'b': LResult.append(QChar(8)); break;
      case u'f': LResult.append(QChar(12)); break;
      case u'n': LResult.append(QChar(10)); break;
      case u'r': LResult.append(QChar(13)); break;
      case u't': LResult.append(QChar(9)); break;
      case u'u':
      {
        char16_t LCode = 0;
        for (int i = 1; i <= 4; ++i)
        {
          const int LDigit = FPos + i < FLength ? HexDigitValue(FData[FPos + i].unicode()) : -1;
          if (LDigit < 0)
          {
            FPos += i;
            Fail(QStringLiteral("\\u must be followed by four hexadecimal digits"));
          }
          LCode = static_cast<char16_t>(LCode * 16 + LDigit);
        }
        LResult.append(QChar(LCode));
        FPos += 4;
        break;
      }
      default: Fail(QStringLiteral("unknown escape in a string"));
      }
      ++FPos;
      LRunStart = FPos;
    }
  }

  const QString& FText;
  const QChar* FData;
  qsizetype FLength;
  qsizetype FPos = 0;
};

const char GHexDigits[] = "0123456789ABCDEF";

void WriteString(QString& AOut, const QString& AText, bool AEscapeNonASCII)
{
  AOut.append(QLatin1Char('"'));
  for (const QChar LChar : AText)
  {
    const char16_t c = LChar.unicode();
    switch (c)
    {
    case u'"': AOut.append(QLatin1String("\\\"")); continue;
    case u'\\': AOut.append(QLatin1String("\\\\")); continue;
    case 8: AOut.append(QLatin1String("\\b")); continue;
    case 9: AOut.append(QLatin1String("\\t")); continue;
    case 10: AOut.append(QLatin1String("\\n")); continue;
    case 12: AOut.append(QLatin1String("\\f")); continue;
    case 13: AOut.append(QLatin1String("\\r")); continue;
    default: break;
    }
    if (c < 0x20 || (AEscapeNonASCII && c > 0x7F))
    {
      const char LEscape[] = {'\\',
                              'u',
                              GHexDigits[(c >> 12) & 0xF],
                              GHexDigits[(c >> 8) & 0xF],
                              GHexDigits[(c >> 4) & 0xF],
                              GHexDigits[c & 0xF]};
      AOut.append(QLatin1String(LEscape, 6));
    }
    else
      AOut.append(LChar);
  }
  AOut.append(QLatin1Char('"'));
}

void WriteValue(QString& AOut, const TJSONValue& AValue, bool AEscapeNonASCII)
{
  switch (AValue.Kind)
  {
  case TJSONKind::jkNull: AOut.append(QLatin1String("null")); break;
  case TJSONKind::jkFalse: AOut.append(QLatin1String("false")); break;
  case TJSONKind::jkTrue: AOut.append(QLatin1String("true")); break;
  case TJSONKind::jkNumber: AOut.append(AValue.Text); break;
  case TJSONKind::jkString: WriteString(AOut, AValue.Text, AEscapeNonASCII); break;
  case TJSONKind::jkArray:
  case TJSONKind::jkObject:
  {
    const bool LObject = AValue.Kind == TJSONKind::jkObject;
    AOut.append(QLatin1Char(LObject ? '{' : '['));
    for (size_t i = 0; i < AValue.Items.size(); ++i)
    {
      if (i > 0)
        AOut.append(QLatin1Char(','));
      if (LObject)
      {
        WriteString(AOut, AValue.Names[static_cast<qsizetype>(i)], AEscapeNonASCII);
        AOut.append(QLatin1Char(':'));
      }
      WriteValue(AOut, AValue.Items[i], AEscapeNonASCII);
    }
    AOut.append(QLatin1Char(LObject ? '}' : ']'));
    break;
  }
  }
}

} // namespace

TParseErrorInfo MakeParseErrorInfo(const QString& AText, int64_t AOffset, const QString& AReason)
{
  TParseErrorInfo LInfo;
  LInfo.Reason = AReason;
  LInfo.Offset = AOffset;
  LInfo.Line = 1;
  int64_t LLineStart = 0;
  const int64_t LEnd = std::min<int64_t>(AOffset, AText.size());
  for (int64_t i = 0; i < LEnd; ++i)
    if (AText[i] == QLatin1Char('\n'))
    {
      ++LInfo.Line;
      LLineStart = i + 1;
    }
  LInfo.Column = AOffset - LLineStart + 1;
  return LInfo;
}

EConverterParseError::EConverterParseError(const QString& AKind, const TParseErrorInfo& AInfo)
    : Exception(QStringLiteral("Invalid %1 at line %2, column %3: %4.")
                    .arg(AKind)
                    .arg(AInfo.Line)
                    .arg(AInfo.Column)
                    .arg(AInfo.Reason)),
      FInfo(AInfo)
{
}

TJSONValue ParseJSON(const QString& AText)
{
  return TJSONReader(AText).ReadDocument();
}

QString WriteJSON(const TJSONValue& AValue, bool AEscapeNonASCII)
{
  QString LOut;
  WriteValue(LOut, AValue, AEscapeNonASCII);
  return LOut;
}
