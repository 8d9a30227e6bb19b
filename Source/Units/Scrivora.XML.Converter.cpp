#include "Scrivora.XML.Converter.h"

#include <QHash>
#include <QSet>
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

// The stream reader checks an element's attributes for repeats against every
// earlier one, which is quadratic: 100,000 attributes take many seconds. Start
// tags with more attributes than this are read here instead: the repeats are
// found through a hash, the values decoded by the reader in small batches, and
// the reader is given the tag with its attributes blanked out (line breaks
// kept, so that every position it reports stays the same). Only documents
// without a DTD take this path: there no entity or declared default can add
// elements or attributes the scan below does not see.
constexpr qsizetype MaxReaderAttributes = 256;

struct TWideTag
{
  QString Name;
  QList<QPair<QString, QString>> Attributes;
};

bool IsXMLSpace(QChar AChar)
{
  const char16_t c = AChar.unicode();
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

class TWideTagScanner
{
public:
  explicit TWideTagScanner(const QString& AText) : FText(AText) {}

  // The start tags (by their number in document order) read here; ABlanked
  // is the text for the stream reader. Stops quietly at anything it does not
  // follow: the reader then reads the rest, and finds any error itself.
  QHash<qsizetype, TWideTag> Scan(QString& ABlanked)
  {
    QHash<qsizetype, TWideTag> LTags;
    qsizetype LOrdinal = -1;
    qsizetype LPos = 0;
    const QStringView LText(FText);
    for (;;)
    {
      LPos = FText.indexOf(u'<', LPos);
      if (LPos < 0)
        break;
      const QStringView LRest = LText.mid(LPos);
      qsizetype LEnd = -1;
      if (LRest.startsWith(u"<!--"))
        LEnd = Skip(LPos + 4, u"-->");
      else if (LRest.startsWith(u"<![CDATA["))
        LEnd = Skip(LPos + 9, u"]]>");
      else if (LRest.startsWith(u"<?"))
        LEnd = Skip(LPos + 2, u"?>");
      else if (LRest.startsWith(u"<!"))
      {
        // A DTD: the reader reads all of it, every tag as written.
        ABlanked = FText;
        return {};
      }
      else if (LRest.startsWith(u"</"))
        LEnd = Skip(LPos + 2, u">");
      else
      {
        ++LOrdinal;
        LEnd = StartTag(LPos, LOrdinal, ABlanked, LTags);
      }
      if (LEnd < 0)
        break;
      LPos = LEnd;
    }
    return LTags;
  }

private:
  qsizetype Skip(qsizetype AFrom, QStringView AClose) const
  {
    const qsizetype LAt = FText.indexOf(AClose, AFrom);
    return LAt < 0 ? -1 : LAt + AClose.size();
  }

  // The position after the tag, -1 to stop.
  qsizetype StartTag(qsizetype ATagStart, qsizetype AOrdinal, QString& ABlanked, QHash<qsizetype, TWideTag>& ATags)
  {
    const qsizetype LLength = FText.size();
    qsizetype LPos = ATagStart + 1;
    while (LPos < LLength && !IsXMLSpace(FText[LPos]) && FText[LPos] != u'/' && FText[LPos] != u'>')
      ++LPos;
    TWideTag LTag;
    LTag.Name = FText.mid(ATagStart + 1, LPos - ATagStart - 1);
    QList<QPair<qsizetype, qsizetype>> LRanges;
    for (;;)
    {
      const qsizetype LBlankStart = LPos;
      while (LPos < LLength && IsXMLSpace(FText[LPos]))
        ++LPos;
      if (LPos >= LLength)
        return -1;
      if (FText[LPos] == u'>' || (FText[LPos] == u'/' && LPos + 1 < LLength && FText[LPos + 1] == u'>'))
        break;
      if (LPos == LBlankStart)
        return -1;
      const qsizetype LStart = LPos;
      while (LPos < LLength && FText[LPos] != u'=' && !IsXMLSpace(FText[LPos]) && FText[LPos] != u'>')
        ++LPos;
      while (LPos < LLength && IsXMLSpace(FText[LPos]))
        ++LPos;
      if (LPos >= LLength || FText[LPos] != u'=')
        return -1;
      ++LPos;
      while (LPos < LLength && IsXMLSpace(FText[LPos]))
        ++LPos;
      if (LPos >= LLength || (FText[LPos] != u'"' && FText[LPos] != u'\''))
        return -1;
      const qsizetype LClose = FText.indexOf(FText[LPos], LPos + 1);
      if (LClose < 0)
        return -1;
      LPos = LClose + 1;
      LRanges.append({LStart, LPos});
    }
    const qsizetype LTagEnd = FText.indexOf(u'>', LPos) + 1;
    if (LRanges.size() <= MaxReaderAttributes)
      return LTagEnd;
    if (!Decode(LRanges, LTag, LTagEnd))
      return -1;
    for (qsizetype i = LRanges.first().first; i < LRanges.last().second; ++i)
      if (ABlanked[i] != u'\n' && ABlanked[i] != u'\r')
        ABlanked[i] = u' ';
    ATags.insert(AOrdinal, std::move(LTag));
    return LTagEnd;
  }

  // The reader decodes the values, a batch at a time; false when a batch is
  // refused (the reader then reports the fault in the whole document).
  bool Decode(const QList<QPair<qsizetype, qsizetype>>& ARanges, TWideTag& ATag, qsizetype ATagEnd) const
  {
    QSet<QString> LNames;
    LNames.reserve(ARanges.size());
    for (qsizetype LFirst = 0; LFirst < ARanges.size(); LFirst += MaxReaderAttributes)
    {
      const qsizetype LLast = std::min(LFirst + MaxReaderAttributes, ARanges.size()) - 1;
      const qsizetype LFrom = ARanges[LFirst].first;
      QString LBatch = QStringLiteral("<x ");
      LBatch.append(QStringView(FText).mid(LFrom, ARanges[LLast].second - LFrom)).append(QStringLiteral("/>"));
      QXmlStreamReader LReader(LBatch);
      LReader.setNamespaceProcessing(false);
      while (!LReader.atEnd() && LReader.readNext() != QXmlStreamReader::StartElement)
      {
      }
      if (LReader.hasError() || LReader.tokenType() != QXmlStreamReader::StartElement)
        return false;
      const QXmlStreamAttributes LAttributes = LReader.attributes();
      if (LAttributes.size() != LLast - LFirst + 1)
        return false;
      for (const QXmlStreamAttribute& LAttribute : LAttributes)
      {
        const QString LName = LAttribute.qualifiedName().toString();
        if (LNames.contains(LName))
          // Where and how the reader itself reports it: at the end of the tag.
          throw EXMLParseError(
              MakeParseErrorInfo(FText, ATagEnd, QStringLiteral("Attribute '%1' redefined").arg(LName)));
        LNames.insert(LName);
        ATag.Attributes.append({LName, LAttribute.value().toString()});
      }
    }
    return true;
  }

  const QString& FText;
};

} // namespace

QString TXMLToJSONConverter::Convert(const QString& AXMLString) const
{
  if (TrimText(AXMLString).isEmpty())
    return QStringLiteral("{}");

  QString LReaderText = AXMLString;
  const QHash<qsizetype, TWideTag> LWideTags = TWideTagScanner(AXMLString).Scan(LReaderText);
  qsizetype LOrdinal = -1;
  QXmlStreamReader LReader(LReaderText);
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
      const auto AddAttribute = [&](const QString& AName, const QString& AValue)
      {
        Spend(AName.size() + AValue.size() + 1);
        if (FIncludeAttributes)
          LFrame.AddPair(FAttributePrefix + AName, TJSONValue::String(TrimText(AValue)));
      };
      const auto LWide = LWideTags.constFind(++LOrdinal);
      if (LWide != LWideTags.cend())
      {
        // The scan and the reader must agree on which tag this is.
        Assert(LWide->Name == LFrame.Name && LReader.attributes().isEmpty());
        LFrame.HasAttributes = true;
        for (const auto& LAttribute : LWide->Attributes)
          AddAttribute(LAttribute.first, LAttribute.second);
      }
      const QXmlStreamAttributes LAttributes = LReader.attributes();
      LFrame.HasAttributes = LFrame.HasAttributes || !LAttributes.isEmpty();
      for (const QXmlStreamAttribute& LAttribute : LAttributes)
        AddAttribute(LAttribute.qualifiedName().toString(), LAttribute.value().toString());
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
  const QString LRoot = SanitizeName(ARootElementName);
  if (LValue.Kind == TJSONKind::jkArray && !LValue.Items.empty())
  {
    // A document has one root element: the items become its children.
    WriteTag(0, LRoot, QString(), false);
    WriteJSONArray(LValue, QString(), 1);
    WriteTag(0, LRoot, QString(), true);
  }
  else
    WriteJSONValue(LValue, LRoot, 0);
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
  // The item name is an element name like any other.
  const QString LName = AName.isEmpty() ? SanitizeName(FOptions.ArrayItemName) : AName;
  // An empty array still leaves its element, so that the key is not lost.
  if (AArray.Items.empty())
    WriteElement(ALevel, LName, QString(), QString());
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
