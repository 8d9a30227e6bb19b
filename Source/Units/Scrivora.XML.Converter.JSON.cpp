/*
 * Turns JSON text into the converter's value tree and back. ParseJSON drives the strict reader
 * with a TJSONValueBuilder, which keeps a stack of open containers: each begin pushes a frame, and
 * each scalar or closed container goes into the frame below it, or becomes the result once the
 * stack is empty. Reader failures are rethrown as EJSONParseError with line, column and offset.
 * WriteJSON writes the tree recursively on one line without blanks, optionally escaping non-ASCII
 * characters.
 */
#include "Scrivora.XML.Converter.h"

#include "Velloc.JSONDataObjects.h"

namespace
{

// Builds the converter's model from what the strict reader finds.
class TJSONValueBuilder final : public TJSONStrictHandler
{
public:
  // Moves the finished tree out, so it yields the result once, after ReadStrictJSON has returned.
  TJSONValue Take() { return std::move(FResult); }

  void BeginObject() override { FOpen.push_back({TJSONValue::Object(), {}}); }
  void BeginArray() override { FOpen.push_back({TJSONValue::Array(), {}}); }
  // The name waits in the top frame until the member's value arrives through Put.
  void MemberName(const QString& AName) override { FOpen.back().Name = AName; }
  void EndObject() override { Close(); }
  void EndArray() override { Close(); }

  void Scalar(TJSONScalarKind AKind, const QString& AText) override
  {
    switch (AKind)
    {
    case TJSONScalarKind::jskNull: Put({TJSONKind::jkNull, {}, {}, {}}); break;
    case TJSONScalarKind::jskFalse: Put({TJSONKind::jkFalse, {}, {}, {}}); break;
    case TJSONScalarKind::jskTrue: Put({TJSONKind::jkTrue, {}, {}, {}}); break;
    case TJSONScalarKind::jskNumber: Put({TJSONKind::jkNumber, AText, {}, {}}); break;
    case TJSONScalarKind::jskString: Put(TJSONValue::String(AText)); break;
    }
  }

private:
  struct TOpen
  {
    TJSONValue Value;
    QString Name;
  };

  void Close()
  {
    // The value is moved out before pop_back, because the reference to the back frame dies with
    // the pop.
    TJSONValue LValue = std::move(FOpen.back().Value);
    FOpen.pop_back();
    Put(std::move(LValue));
  }

  void Put(TJSONValue AValue)
  {
    // An empty stack means the value is the top level, either a lone scalar or the outermost
    // container just closed.
    if (FOpen.empty())
      FResult = std::move(AValue);
    else if (FOpen.back().Value.Kind == TJSONKind::jkObject)
      FOpen.back().Value.Add(FOpen.back().Name, std::move(AValue));
    else
      FOpen.back().Value.Add(std::move(AValue));
  }

  std::vector<TOpen> FOpen;
  TJSONValue FResult;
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
  // Numbers are written as their source text, so their form and precision are kept.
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
        // Names runs parallel to Items, one name per member at the same index.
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
  // Scanning stops at the end of the text when AOffset lies beyond it, but the column is still
  // measured from AOffset.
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
  TJSONValueBuilder LBuilder;
  try
  {
    ReadStrictJSON(AText, LBuilder, MaxNestingDepth);
  }
  catch (const EJSONParserException& E)
  {
    // The reader's own position data is copied, so the error reports where the strict reader
    // stopped.
    TParseErrorInfo LInfo;
    LInfo.Reason = E.Reason();
    LInfo.Line = E.LineNum();
    LInfo.Column = E.Column();
    LInfo.Offset = E.Position();
    throw EJSONParseError(LInfo);
  }
  return LBuilder.Take();
}

QString WriteJSON(const TJSONValue& AValue, bool AEscapeNonASCII)
{
  QString LOut;
  WriteValue(LOut, AValue, AEscapeNonASCII);
  return LOut;
}
