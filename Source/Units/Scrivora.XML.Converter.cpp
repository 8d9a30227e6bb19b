#include "Scrivora.XML.Converter.h"

#include <QHash>
#include <QXmlStreamReader>

namespace
{

// What one entity may expand to (the stream reader's own default), and what
// all entity references of a document may expand to together. The stream
// reader delivers an expansion as one piece of text, so the total must be
// checked before the body is read.
constexpr int MaxEntityExpansion = 4096;
constexpr int64_t MaxEntityText = 1000000;
// Entities defined through entities; deeper chains are refused.
constexpr int MaxEntityChain = 64;

bool IsBlank(QChar AChar)
{
  return AChar.unicode() <= 0x20;
}

// Leading and trailing blanks and control characters go.
QString TrimText(const QString& AText)
{
  qsizetype LStart = 0, LEnd = AText.size();
  while (LStart < LEnd && IsBlank(AText[LStart]))
    ++LStart;
  while (LEnd > LStart && IsBlank(AText[LEnd - 1]))
    --LEnd;
  if (LStart == 0 && LEnd == AText.size())
    return AText;
  return AText.mid(LStart, LEnd - LStart);
}

[[noreturn]] void FailAt(const QXmlStreamReader& AReader, const QString& AReason)
{
  TParseErrorInfo LInfo;
  // The reader's own texts end with a full stop; ours do not.
  LInfo.Reason = AReason.endsWith(QLatin1Char('.')) ? AReason.chopped(1) : AReason;
  LInfo.Line = AReader.lineNumber();
  LInfo.Column = AReader.columnNumber() + 1;
  LInfo.Offset = AReader.characterOffset();
  throw EXMLParseError(LInfo);
}

bool IsNameChar(QChar AChar)
{
  return AChar.isLetterOrNumber() || AChar == QLatin1Char('_') || AChar == QLatin1Char(':') ||
         AChar == QLatin1Char('-') || AChar == QLatin1Char('.') || AChar.unicode() > 0x7F;
}

// Refuses external entities, and entities whose references would expand to
// more text than a document may gain from them.
class TEntityGuard
{
public:
  TEntityGuard(const QString& AText, const QXmlStreamReader& AReader) : FText(AText)
  {
    for (const QXmlStreamEntityDeclaration& LEntity : AReader.entityDeclarations())
    {
      // Unparsed entities are only named in attributes, never read or expanded.
      if (!LEntity.notationName().isEmpty())
        continue;
      if (!LEntity.systemId().isEmpty() || !LEntity.publicId().isEmpty())
        FailAt(AReader, QStringLiteral("the document declares the external entity '%1', which is not read")
                            .arg(LEntity.name().toString()));
      // A parameter entity may share its name with a general one: count the larger.
      const QString LName = LEntity.name().toString();
      const QString LValue = LEntity.value().toString();
      if (!FValues.contains(LName) || FValues.value(LName).size() < LValue.size())
        FValues.insert(LName, LValue);
    }
  }

  // Adds up every reference in the text, the declarations' own included.
  void Check() const
  {
    if (FValues.isEmpty())
      return;
    int64_t LTotal = 0;
    for (qsizetype LPos = FText.indexOf(QLatin1Char('&')); LPos >= 0; LPos = FText.indexOf(QLatin1Char('&'), LPos + 1))
    {
      const QString LName = ReferenceAt(FText, LPos);
      if (LName.isEmpty() || !FValues.contains(LName))
        continue;
      LTotal += ExpandedLength(LName, 0);
      if (LTotal > MaxEntityText)
        throw EXMLParseError(MakeParseErrorInfo(
            FText, LPos, QStringLiteral("the entities expand to more than %1 characters").arg(MaxEntityText)));
    }
  }

private:
  // The name of an entity reference "&name;" at APos, or empty.
  static QString ReferenceAt(const QString& AText, qsizetype APos)
  {
    qsizetype LEnd = APos + 1;
    while (LEnd < AText.size() && IsNameChar(AText[LEnd]))
      ++LEnd;
    if (LEnd == APos + 1 || LEnd >= AText.size() || AText[LEnd] != QLatin1Char(';'))
      return {};
    return AText.mid(APos + 1, LEnd - APos - 1);
  }

  // Saturates just above the limit, so that no sum overflows.
  int64_t ExpandedLength(const QString& AName, int ADepth) const
  {
    const auto LKnown = FLengths.constFind(AName);
    if (LKnown != FLengths.cend())
      return *LKnown;
    if (ADepth > MaxEntityChain)
      return MaxEntityText + 1;
    const QString& LValue = FValues[AName];
    int64_t LLength = 0;
    for (qsizetype i = 0; i < LValue.size() && LLength <= MaxEntityText; ++i)
    {
      const QString LName = LValue[i] == QLatin1Char('&') ? ReferenceAt(LValue, i) : QString();
      if (!LName.isEmpty() && FValues.contains(LName))
      {
        LLength += ExpandedLength(LName, ADepth + 1);
        i += LName.size() + 1;
      }
      else
        ++LLength;
    }
    LLength = std::min<int64_t>(LLength, MaxEntityText + 1);
    FLengths.insert(AName, LLength);
    return LLength;
  }

  const QString& FText;
  QHash<QString, QString> FValues;
  mutable QHash<QString, int64_t> FLengths;
};

// One open element while the document is read: its pairs so far, and an
// index from key to pair, so that repeated names are found at once.
struct TElementFrame
{
  QString Name;
  bool HasAttributes = false;
  bool HasElementChildren = false;
  QString Text;
  TJSONValue Object = TJSONValue::Object();
  QHash<QString, size_t> Index;
  std::vector<bool> Removed;

  void Append(const QString& AKey, TJSONValue AValue)
  {
    Index.insert(AKey, Object.Items.size());
    Object.Add(AKey, std::move(AValue));
    Removed.push_back(false);
  }

  // A repeated key turns into an array that moves to the end of the object.
  void AddPair(const QString& AKey, TJSONValue AValue)
  {
    const auto LFound = Index.find(AKey);
    if (LFound == Index.end())
    {
      Append(AKey, std::move(AValue));
      return;
    }
    TJSONValue& LExisting = Object.Items[*LFound];
    if (LExisting.Kind == TJSONKind::jkArray)
    {
      LExisting.Add(std::move(AValue));
      return;
    }
    TJSONValue LArray = TJSONValue::Array();
    LArray.Add(std::move(LExisting));
    LArray.Add(std::move(AValue));
    Removed[*LFound] = true;
    Append(AKey, std::move(LArray));
  }

  TJSONValue Finish(const QString& ATextNodeName)
  {
    if (!HasElementChildren && !HasAttributes)
      return TJSONValue::String(TrimText(Text));
    if (!HasElementChildren)
      Object.Add(ATextNodeName, TJSONValue::String(TrimText(Text)));
    TJSONValue LResult = TJSONValue::Object();
    for (size_t i = 0; i < Object.Items.size(); ++i)
      if (i >= Removed.size() || !Removed[i])
        LResult.Add(Object.Names[static_cast<qsizetype>(i)], std::move(Object.Items[i]));
    return LResult;
  }
};

} // namespace

QString TXMLToJSONConverter::Convert(const QString& AXMLString) const
{
  if (TrimText(AXMLString).isEmpty())
    return QStringLiteral("{}");

  QXmlStreamReader LReader(AXMLString);
  // Names as written, and namespace declarations as the attributes they are.
  LReader.setNamespaceProcessing(false);
  LReader.setEntityExpansionLimit(MaxEntityExpansion);

  // Without entities a document cannot yield more names and text than it
  // holds; defaults of declared attributes may add some.
  int64_t LBudget = AXMLString.size() + MaxEntityText;
  const auto Spend = [&](qsizetype ASize)
  {
    LBudget -= ASize;
    if (LBudget < 0)
      FailAt(LReader,
             QStringLiteral("the document expands to more than %1 characters").arg(AXMLString.size() + MaxEntityText));
  };

  std::vector<TElementFrame> LStack;
  TJSONValue LResult;
  bool LHasRoot = false;
  while (!LReader.atEnd())
  {
    switch (LReader.readNext())
    {
    case QXmlStreamReader::DTD: TEntityGuard(AXMLString, LReader).Check(); break;
    case QXmlStreamReader::StartElement:
    {
      if (LStack.size() >= static_cast<size_t>(MaxNestingDepth))
        FailAt(LReader, QStringLiteral("elements are nested deeper than %1 levels").arg(MaxNestingDepth));
      if (!LStack.empty() && !LStack.back().HasElementChildren)
      {
        LStack.back().HasElementChildren = true;
        LStack.back().Text.clear();
      }
      TElementFrame LFrame;
      LFrame.Name = LReader.qualifiedName().toString();
      Spend(LFrame.Name.size() + 2);
      const QXmlStreamAttributes LAttributes = LReader.attributes();
      LFrame.HasAttributes = !LAttributes.isEmpty();
      for (const QXmlStreamAttribute& LAttribute : LAttributes)
      {
        Spend(LAttribute.qualifiedName().size() + LAttribute.value().size() + 1);
        if (FIncludeAttributes)
          LFrame.AddPair(FAttributePrefix + LAttribute.qualifiedName().toString(),
                         TJSONValue::String(TrimText(LAttribute.value().toString())));
      }
      LStack.push_back(std::move(LFrame));
      break;
    }
    case QXmlStreamReader::Characters:
      Spend(LReader.text().size());
      if (!LStack.empty() && !LStack.back().HasElementChildren)
        LStack.back().Text.append(LReader.text());
      break;
    case QXmlStreamReader::EntityReference:
      // Left unresolved by the reader: its declaration would be in a DTD
      // outside the document, which is never loaded.
      FailAt(LReader, QStringLiteral("the entity '%1' is not declared in the document").arg(LReader.name()));
    case QXmlStreamReader::EndElement:
    {
      TElementFrame LFrame = std::move(LStack.back());
      LStack.pop_back();
      TJSONValue LValue = LFrame.Finish(FTextNodeName);
      if (LStack.empty())
      {
        LResult = std::move(LValue);
        LHasRoot = true;
      }
      else
        LStack.back().AddPair(LFrame.Name, std::move(LValue));
      break;
    }
    default: break;
    }
  }
  if (LReader.hasError())
    FailAt(LReader, LReader.errorString());
  if (!LHasRoot)
    return QStringLiteral("{}");
  return WriteJSON(LResult, true);
}

namespace
{

const QString GLineBreak = QStringLiteral("\r\n");

// Characters that XML 1.0 does not allow anywhere, not even as references:
// C0 controls other than tab, line feed and carriage return, U+FFFE, U+FFFF
// and unpaired surrogates. They become U+FFFD, so the result stays readable.
QString ReplaceNonXMLChars(const QString& AText)
{
  QString LResult;
  const qsizetype LLength = AText.size();
  for (qsizetype i = 0; i < LLength; ++i)
  {
    const char16_t c = AText[i].unicode();
    bool LBad = (c < 0x20 && c != 9 && c != 10 && c != 13) || c == 0xFFFE || c == 0xFFFF;
    if (QChar::isHighSurrogate(c))
    {
      if (i + 1 < LLength && QChar::isLowSurrogate(AText[i + 1].unicode()))
      {
        if (!LResult.isNull())
          LResult.append(AText[i]).append(AText[i + 1]);
        ++i;
        continue;
      }
      LBad = true;
    }
    else if (QChar::isLowSurrogate(c))
      LBad = true;
    if (LBad && LResult.isNull())
    {
      LResult.reserve(LLength);
      LResult.append(QStringView(AText).left(i));
    }
    if (!LResult.isNull())
      LResult.append(LBad ? QChar(QChar::ReplacementCharacter) : AText[i]);
  }
  return LResult.isNull() ? AText : LResult;
}

QString XMLText(const QString& AText)
{
  return ReplaceNonXMLChars(TJSONToXMLConverter::EscapeXML(AText));
}

QString JSONValueToText(const TJSONValue& AValue)
{
  switch (AValue.Kind)
  {
  case TJSONKind::jkString:
  case TJSONKind::jkNumber: return AValue.Text;
  case TJSONKind::jkTrue: return QStringLiteral("true");
  case TJSONKind::jkFalse: return QStringLiteral("false");
  case TJSONKind::jkNull: return QString();
  case TJSONKind::jkArray:
  case TJSONKind::jkObject: return WriteJSON(AValue, false);
  }
  return QString();
}

} // namespace

QString TJSONToXMLConverter::ErrorDocument()
{
  return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><error>Invalid JSON</error>");
}

QString TJSONToXMLConverter::EscapeXML(const QString& AText)
{
  QString LResult = AText;
  LResult.replace(QLatin1Char('&'), QLatin1String("&amp;"));
  LResult.replace(QLatin1Char('<'), QLatin1String("&lt;"));
  LResult.replace(QLatin1Char('>'), QLatin1String("&gt;"));
  LResult.replace(QLatin1Char('"'), QLatin1String("&quot;"));
  LResult.replace(QLatin1Char('\''), QLatin1String("&apos;"));
  return LResult;
}

QString TJSONToXMLConverter::SanitizeName(const QString& AText)
{
  if (AText.isEmpty())
    return QStringLiteral("element");
  QString LResult = AText;
  for (qsizetype i = 0; i < LResult.size(); ++i)
  {
    const char16_t c = LResult[i].unicode();
    const bool LLetter = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
    const bool LOther = (c >= u'0' && c <= u'9') || c == u'-' || c == u'.';
    if (!(LLetter || (i > 0 && LOther)))
      LResult[i] = QLatin1Char('_');
  }
  return LResult;
}

QString TJSONToXMLConverter::Convert(const QString& AJSONString, const QString& ARootElementName,
                                     TParseErrorInfo* AError)
{
  FBuilder.clear();
  TJSONValue LValue;
  try
  {
    LValue = ParseJSON(AJSONString);
  }
  catch (const EJSONParseError& E)
  {
    if (AError)
      *AError = E.Info();
    return ErrorDocument();
  }
  if (FOptions.IncludeXMLDeclaration)
    WriteDeclaration();
  WriteJSONValue(LValue, SanitizeName(ARootElementName), 0);
  QString LResult = FBuilder;
  FBuilder.clear();
  return LResult;
}

void TJSONToXMLConverter::WriteDeclaration()
{
  FBuilder.append(QLatin1String("<?xml version=\"")).append(FOptions.XMLVersion).append(QLatin1Char('"'));
  if (!FOptions.XMLEncoding.isEmpty())
    FBuilder.append(QLatin1String(" encoding=\"")).append(FOptions.XMLEncoding).append(QLatin1Char('"'));
  FBuilder.append(QLatin1String("?>")).append(GLineBreak);
}

void TJSONToXMLConverter::WriteIndent(int32_t ALevel)
{
  if (FOptions.PrettyPrint)
    FBuilder.append(QString(ALevel * 2, QLatin1Char(' ')));
}

void TJSONToXMLConverter::WriteLine(int32_t ALevel, const QString& AText)
{
  WriteIndent(ALevel);
  FBuilder.append(AText).append(GLineBreak);
}

// The element on one line: with its text, or empty in the chosen style.
Q_NEVER_INLINE void TJSONToXMLConverter::WriteElement(int32_t ALevel, const QString& AName, const QString& AAttributes,
                                                      const QString& AText)
{
  WriteIndent(ALevel);
  FBuilder.append(QLatin1Char('<')).append(AName).append(AAttributes);
  if (!AText.isEmpty())
    FBuilder.append(QLatin1Char('>')).append(XMLText(AText)).append(QLatin1String("</")).append(AName);
  else if (FOptions.EmptyElementStyle == TEmptyElementStyle::esLongTag)
    FBuilder.append(QLatin1String("></")).append(AName);
  else
    FBuilder.append(QLatin1Char('/'));
  FBuilder.append(QLatin1Char('>')).append(GLineBreak);
}

Q_NEVER_INLINE void TJSONToXMLConverter::WriteTag(int32_t ALevel, const QString& AName, const QString& AAttributes,
                                                  bool AClosing)
{
  WriteIndent(ALevel);
  FBuilder.append(QLatin1String(AClosing ? "</" : "<")).append(AName).append(AAttributes);
  FBuilder.append(QLatin1Char('>')).append(GLineBreak);
}

namespace
{

// An empty prefix would make every key an attribute, nested values included.
bool IsAttributeKey(const QString& AKey, const TJSONToXMLOptions& AOptions)
{
  return !AOptions.AttributePrefix.isEmpty() && AKey.startsWith(AOptions.AttributePrefix);
}

bool IsChildKey(const QString& AKey, const TJSONToXMLOptions& AOptions)
{
  return !IsAttributeKey(AKey, AOptions) && AKey != AOptions.TextContentKey;
}

// What the first pass over an object's pairs finds. Kept out of the
// recursive writer, so that deep nesting needs little stack.
struct TObjectHead
{
  QString Attributes;
  QString Text;
  bool HasText = false;
  bool HasChildren = false;
};

Q_NEVER_INLINE TObjectHead ReadObjectHead(const TJSONValue& AObject, const TJSONToXMLOptions& AOptions)
{
  TObjectHead LHead;
  QStringList LNames, LValues;
  QHash<QString, qsizetype> LIndex;
  for (size_t i = 0; i < AObject.Items.size(); ++i)
  {
    const QString& LKey = AObject.Names[static_cast<qsizetype>(i)];
    if (IsAttributeKey(LKey, AOptions))
    {
      // A repeated attribute would make the element unreadable: the later
      // value wins, as it does for the text key.
      const QString LName = TJSONToXMLConverter::SanitizeName(LKey.mid(AOptions.AttributePrefix.size()));
      const QString LValue = XMLText(JSONValueToText(AObject.Items[i]));
      const auto LFound = LIndex.constFind(LName);
      if (LFound != LIndex.cend())
        LValues[*LFound] = LValue;
      else
      {
        LIndex.insert(LName, LNames.size());
        LNames.append(LName);
        LValues.append(LValue);
      }
    }
    else if (LKey == AOptions.TextContentKey)
    {
      LHead.Text = JSONValueToText(AObject.Items[i]);
      LHead.HasText = true;
    }
    else
      LHead.HasChildren = true;
  }
  for (qsizetype i = 0; i < LNames.size(); ++i)
    LHead.Attributes.append(QLatin1Char(' '))
        .append(LNames[i])
        .append(QLatin1String("=\""))
        .append(LValues[i])
        .append(QLatin1Char('"'));
  return LHead;
}

} // namespace

void TJSONToXMLConverter::WriteJSONValue(const TJSONValue& AValue, const QString& AName, int32_t ALevel)
{
  if (AValue.Kind == TJSONKind::jkObject)
    WriteJSONObject(AValue, AName, ALevel);
  else if (AValue.Kind == TJSONKind::jkArray)
    WriteJSONArray(AValue, AName, ALevel);
  else
    WriteElement(ALevel, AName, QString(), JSONValueToText(AValue));
}

void TJSONToXMLConverter::WriteJSONArray(const TJSONValue& AArray, const QString& AName, int32_t ALevel)
{
  const QString& LName = AName.isEmpty() ? FOptions.ArrayItemName : AName;
  for (const TJSONValue& LItem : AArray.Items)
    WriteJSONValue(LItem, LName, ALevel);
}

void TJSONToXMLConverter::WriteJSONObject(const TJSONValue& AObject, const QString& AName, int32_t ALevel)
{
  const TObjectHead LHead = ReadObjectHead(AObject, FOptions);
  if (!LHead.HasChildren && LHead.HasText)
  {
    WriteElement(ALevel, AName, LHead.Attributes, LHead.Text);
    return;
  }
  WriteTag(ALevel, AName, LHead.Attributes, false);
  if (LHead.HasText)
    WriteLine(ALevel + 1, XMLText(LHead.Text));
  for (size_t i = 0; i < AObject.Items.size(); ++i)
    if (IsChildKey(AObject.Names[static_cast<qsizetype>(i)], FOptions))
      WriteJSONValue(AObject.Items[i], SanitizeName(AObject.Names[static_cast<qsizetype>(i)]), ALevel + 1);
  WriteTag(ALevel, AName, QString(), true);
}
