/*
 * Formats and minifies XML and JSON text and cuts strings. TryFormatXML reads the whole document
 * into a flat list of tokens, marking for each element whether it holds text or preserves space.
 * It then writes the tokens again with CRLF breaks and two blanks per level wherever an element's
 * content allows. MinifyXML works on characters alone. TryFormatJSON walks the text twice with
 * WalkJSON, counting and then writing into a string of the exact size. Both formatters stop at
 * MaxNestingDepth and MaxFormattedSize; the Format wrappers show the error and return the input
 * unchanged.
 */
#include "Scrivora.Utils.Text.h"

#include "RaRuraru.Messages.h"
#include "Scrivora.XML.Converter.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <new>
#include <vector>

namespace
{

// XML's whitespace characters only; other control characters count as content.
bool IsXmlBlank(QChar AChar)
{
  return AChar == u' ' || AChar == u'\t' || AChar == u'\r' || AChar == u'\n';
}

// True for an empty view as well.
bool IsBlankText(QStringView AText)
{
  for (const QChar LChar : AText)
    if (!IsXmlBlank(LChar))
      return false;
  return true;
}

// One token as read, kept so that the writer knows an element's whole content before it writes the
// start tag.
struct TXmlToken
{
  QXmlStreamReader::TokenType Type;
  QString Name;
  QString Text;
  QXmlStreamAttributes Attributes;
  bool CDATA = false;
  int32_t Parent = -1;    // index of the start element the token is in
  bool HoldsText = false; // start elements: text or CDATA among the children
  bool Preserve = false;  // start elements: xml:space="preserve" in force
  bool HasChildren = false;
};

// Drops every character up to U+0020 from both ends, so control characters go as well as blanks:
// "\t a \x01" gives "a".
QString TrimControls(const QString& AText)
{
  qsizetype LFirst = 0;
  qsizetype LLast = AText.size();
  while (LFirst < LLast && AText[LFirst].unicode() <= u' ')
    ++LFirst;
  while (LLast > LFirst && AText[LLast - 1].unicode() <= u' ')
    --LLast;
  return AText.mid(LFirst, LLast - LFirst);
}

} // namespace

bool TryFormatXML(const QString& AText, QString& AResult, QString& AError)
{
  // AResult holds the input from the start, so every false return leaves it unchanged.
  AResult = AText;
  AError.clear();
  QXmlStreamReader LReader(AText);
  // Names are kept as their qualified text, and prefixes need no declaration.
  LReader.setNamespaceProcessing(false);
  std::vector<TXmlToken> LTokens;
  std::vector<int32_t> LOpen;
  QString LDeclaration;
  while (!LReader.atEnd())
  {
    const QXmlStreamReader::TokenType LType = LReader.readNext();
    // The read stops here; hasError reports the reason after the loop.
    if (LType == QXmlStreamReader::Invalid)
      break;
    if (LType == QXmlStreamReader::StartDocument)
    {
      // The declaration is kept as written.
      if (!LReader.documentVersion().isEmpty())
      {
        // Cut from the input, from the first "<?xml" to the next "?>", so its quotes and spacing
        // stay.
        const qsizetype LStart = AText.indexOf(QLatin1String("<?xml"));
        const qsizetype LEnd = AText.indexOf(QLatin1String("?>"), LStart);
        if (LStart >= 0 && LEnd > LStart)
          LDeclaration = AText.mid(LStart, LEnd + 2 - LStart);
      }
      continue;
    }
    if (LType == QXmlStreamReader::EndDocument)
      continue;
    // Parent is the innermost open start element, or -1 at top level.
    TXmlToken LToken{LType, QString(), QString(), {}, false, LOpen.empty() ? -1 : LOpen.back()};
    switch (LType)
    {
    case QXmlStreamReader::StartElement:
    {
      // As deep as the converters read, and no deeper: the indentation of
      // deeper levels grows with the square of the depth.
      if (LOpen.size() >= size_t(MaxNestingDepth))
      {
        TParseErrorInfo LInfo;
        LInfo.Reason = QStringLiteral("elements are nested deeper than %1 levels").arg(MaxNestingDepth);
        LInfo.Line = LReader.lineNumber();
        LInfo.Column = LReader.columnNumber() + 1;
        LInfo.Offset = LReader.characterOffset();
        AError = EXMLParseError(LInfo).Message();
        return false;
      }
      LToken.Name = LReader.qualifiedName().toString();
      LToken.Attributes = LReader.attributes();
      const QStringView LSpace = LToken.Attributes.value(QLatin1String("xml:space"));
      // Without xml:space an element takes its parent's setting; any other value, such as
      // "default", turns it off.
      LToken.Preserve = LSpace.isNull() ? (LToken.Parent >= 0 && LTokens[size_t(LToken.Parent)].Preserve)
                                        : LSpace == QLatin1String("preserve");
      break;
    }
    case QXmlStreamReader::EndElement: LToken.Name = LReader.qualifiedName().toString(); break;
    case QXmlStreamReader::Characters:
      LToken.Text = LReader.text().toString();
      LToken.CDATA = LReader.isCDATA();
      break;
    case QXmlStreamReader::ProcessingInstruction:
      LToken.Name = LReader.processingInstructionTarget().toString();
      LToken.Text = LReader.processingInstructionData().toString();
      break;
    case QXmlStreamReader::EntityReference: LToken.Name = LReader.name().toString(); break;
    case QXmlStreamReader::DTD:
      // The reader leaves out references to external entities, which would
      // lose them from the text: such documents are not formatted.
      for (const QXmlStreamEntityDeclaration& LEntity : LReader.entityDeclarations())
        if (!LEntity.systemId().isEmpty() && LEntity.notationName().isEmpty())
        {
          AError = QStringLiteral("The document declares the external entity \"%1\", which is not read.")
                       .arg(LEntity.name().toString());
          return false;
        }
      LToken.Text = LReader.text().toString();
      break;
    default: LToken.Text = LReader.text().toString(); break;
    }
    // Every child but the end tag marks its parent as having children. Non-blank text, CDATA (even
    // blank) and entity references mark it as holding text.
    if (LToken.Parent >= 0 && LType != QXmlStreamReader::EndElement)
    {
      TXmlToken& LParent = LTokens[size_t(LToken.Parent)];
      LParent.HasChildren = true;
      if ((LType == QXmlStreamReader::Characters && (LToken.CDATA || !IsBlankText(LToken.Text))) ||
          LType == QXmlStreamReader::EntityReference)
        LParent.HoldsText = true;
    }
    LTokens.push_back(std::move(LToken));
    if (LType == QXmlStreamReader::StartElement)
      LOpen.push_back(int32_t(LTokens.size() - 1));
    else if (LType == QXmlStreamReader::EndElement)
    {
      // An end tag's Parent becomes its own start element, from which the writer reads the layout
      // of the element it closes.
      LTokens.back().Parent = LOpen.empty() ? -1 : LOpen.back();
      LOpen.pop_back();
    }
  }
  // A reader error anywhere discards the tokens and reports line and column.
  if (LReader.hasError())
  {
    AError = QStringLiteral("%1 (line %2, column %3)")
                 .arg(LReader.errorString())
                 .arg(LReader.lineNumber())
                 .arg(LReader.columnNumber());
    return false;
  }

  static const QString CLineBreak = QStringLiteral("\r\n");
  QString LResult;
  // Room for a quarter more than the input, for the indentation.
  LResult.reserve(AText.size() + AText.size() / 4);
  // Appended before the writer writes anything; no start document is written, so the declaration
  // appears once.
  LResult.append(LDeclaration);
  QXmlStreamWriter LWriter(&LResult);
  LWriter.setAutoFormatting(false);
  // A token is laid out on a line of its own unless the element it is in
  // holds text, whose spacing belongs to the content.
  auto LLaidOut = [&](int32_t AParent)
  { return AParent < 0 || (!LTokens[size_t(AParent)].HoldsText && !LTokens[size_t(AParent)].Preserve); };
  int32_t LDepth = 0;
  // No break goes before the first output unless a declaration is already there.
  bool LFirst = LDeclaration.isEmpty();
  // The break goes through the writer, so that a pending start tag is closed before it.
  auto LNewLine = [&](int32_t ADepth)
  {
    if (!LFirst)
      LWriter.writeCharacters(CLineBreak + QString(ADepth * 2, QLatin1Char(' ')));
    LFirst = false;
  };
  for (size_t i = 0; i < LTokens.size(); ++i)
  {
    // Checked before each token, so the result can pass the limit by one token's output.
    if (LResult.size() > MaxFormattedSize)
    {
      AError = QStringLiteral("The formatted text would hold more than %1 characters.").arg(MaxFormattedSize);
      return false;
    }
    const TXmlToken& LToken = LTokens[i];
    // An end tag is given the layout of the element around the one it closes, as its start tag
    // was; the EndElement case below decides from the element itself.
    const bool LLayout = LLaidOut(LToken.Type == QXmlStreamReader::EndElement
                                      ? (LToken.Parent >= 0 ? LTokens[size_t(LToken.Parent)].Parent : -1)
                                      : LToken.Parent);
    switch (LToken.Type)
    {
    case QXmlStreamReader::StartElement:
      if (LLayout)
        LNewLine(LDepth);
      LWriter.writeStartElement(LToken.Name);
      LWriter.writeAttributes(LToken.Attributes);
      ++LDepth;
      break;
    case QXmlStreamReader::EndElement:
    {
      --LDepth;
      const TXmlToken& LStart = LTokens[size_t(LToken.Parent)];
      // A closing tag gets a line of its own only when the element has children but no text and no
      // preserved space: "<b>x</b>" stays on one line, while "<a><b/></a>" puts "</a>" on its own
      // line at the depth of "<a>".
      if (LStart.HasChildren && !LStart.HoldsText && !LStart.Preserve)
        LNewLine(LDepth);
      LWriter.writeEndElement();
      break;
    }
    case QXmlStreamReader::Characters:
      // Blank text in a laid-out element is dropped; the breaks and indentation stand in for it.
      if (LLaidOut(LToken.Parent) && !LToken.CDATA && IsBlankText(LToken.Text))
        break; // the layout replaces it
      if (LToken.CDATA)
        LWriter.writeCDATA(LToken.Text);
      else
        LWriter.writeCharacters(LToken.Text);
      break;
    case QXmlStreamReader::Comment:
      if (LLayout)
        LNewLine(LDepth);
      LWriter.writeComment(LToken.Text);
      break;
    case QXmlStreamReader::ProcessingInstruction:
      if (LLayout)
        LNewLine(LDepth);
      LWriter.writeProcessingInstruction(LToken.Name, LToken.Text);
      break;
    case QXmlStreamReader::DTD:
      // Written as it stands, on a line of its own.
      if (!LFirst)
        LResult.append(CLineBreak);
      LFirst = false;
      // Goes straight into the result, past the writer.
      LResult.append(LToken.Text.trimmed());
      break;
    case QXmlStreamReader::EntityReference: LWriter.writeEntityReference(LToken.Name); break;
    default: break;
    }
  }
  // An empty document leaves AResult as the input; otherwise the result ends with one CRLF.
  if (!LResult.isEmpty())
  {
    LResult.append(CLineBreak);
    AResult = std::move(LResult);
  }
  return true;
}

QString FormatXML(const QString& AText)
{
  QString LResult;
  QString LError;
  // On failure the error is shown and the unchanged input returned.
  if (!TryFormatXML(AText, LResult, LError))
    ShowErrorMessage(LError);
  return LResult;
}

QString MinifyXML(const QString& AText)
{
  // Text between tags is trimmed, with its line breaks turned into blanks, so ">\r\n  x\r\n<"
  // gives ">x<"; elsewhere CR and LF are left out. No parsing is done: every "<" and ">" counts as
  // a tag edge.
  QString LResult;
  LResult.reserve(AText.size());
  QString LPending;
  bool LBetweenTags = false;
  for (const QChar LChar : AText)
  {
    // A "<" ends the pending text, which is trimmed and written before the "<".
    if (LChar == u'<')
    {
      LResult.append(TrimControls(LPending));
      LPending.clear();
      LBetweenTags = false;
    }
    if (LBetweenTags)
      LPending.append(LChar == u'\r' || LChar == u'\n' ? QChar(u' ') : LChar);
    else if (LChar != u'\r' && LChar != u'\n')
      LResult.append(LChar);
    // After a ">", everything up to the next "<" is held back.
    if (LChar == u'>')
      LBetweenTags = true;
  }
  // Text after the last tag is trimmed as well.
  LResult.append(TrimControls(LPending));
  return LResult;
}

namespace
{

// The walk of the JSON formatter over the text: one call per character
// outside the blanks it drops, with what to write after it. Run twice, to
// count the result and then to write it, so that the result is made at once
// in its final size.
template <typename TSink> bool WalkJSON(const QString& AText, bool ABreaks, TSink& ASink, qsizetype& AErrorAt)
{
  bool LInString = false;
  int32_t LLevel = 0;
  // The run of backslashes just before the current character, kept as the
  // walk goes, so that a quote needs no look back.
  qsizetype LBackslashes = 0;
  const QChar* const LText = AText.constData();
  const qsizetype LSize = AText.size();
  for (qsizetype i = 0; i < LSize; ++i)
  {
    const QChar LChar = LText[i];
    switch (LChar.unicode())
    {
    case u'\t':
    case u'\n':
    case u'\r':
    // Blanks outside strings are dropped; inside strings they stay.
    case u' ':
      if (LInString)
        ASink.Char(LChar);
      break;
    case u'"':
      // A quote toggles the string state only after an even run of backslashes: the last quote of
      // "a\\" closes the string, that of "a\" does not.
      if (LBackslashes % 2 == 0)
        LInString = !LInString;
      ASink.Char(LChar);
      break;
    case u',':
      ASink.Char(LChar);
      // Outside strings a comma is followed by a break at the current level, so each member starts
      // its own line.
      if (!LInString && ABreaks)
        ASink.Break(LLevel);
      break;
    case u':':
      ASink.Char(LChar);
      if (!LInString && ABreaks)
        ASink.Char(QChar(u' '));
      break;
    case u'[':
    case u'{':
      ASink.Char(LChar);
      if (!LInString)
      {
        // As deep as the converters read, and no deeper: the indentation of
        // deeper levels grows with the square of the depth.
        if (LLevel >= MaxNestingDepth)
        {
          AErrorAt = i;
          return false;
        }
        if (ABreaks)
          ASink.Break(LLevel + 1);
        ++LLevel;
      }
      break;
    case u']':
    case u'}':
      if (!LInString)
      {
        // The level drops before the break, so the bracket lines up with its opening line: {"a":1}
        // with indent 2 gives "{", then "  "a": 1", then "}".
        --LLevel;
        if (ABreaks)
          ASink.Break(LLevel);
      }
      ASink.Char(LChar);
      break;
    default: ASink.Char(LChar); break;
    }
    // Any other character ends the run of backslashes.
    LBackslashes = LChar == u'\\' ? LBackslashes + 1 : 0;
  }
  return true;
}

} // namespace

bool TryFormatJSON(const QString& AText, int32_t AIndentSize, const QString& ALineBreak, QString& AResult,
                   QString& AError)
{
  AResult = AText;
  AError.clear();
  // An indent of 0 or less minifies: no breaks and no blank after colons, and blanks outside
  // strings dropped.
  const bool LBreaks = AIndentSize > 0;
  // A negative level (unbalanced brackets) indents by nothing.
  const auto LBlanks = [AIndentSize](int32_t ALevel)
  { return ALevel > 0 ? int64_t(ALevel) * AIndentSize : int64_t(0); };
  // Counted in 64 bits also where sizes have 32: a result too large for
  // memory is refused, not wrapped around.
  struct TCounter
  {
    int64_t Size = 0;
    int64_t BreakSize;
    decltype(LBlanks)& Blanks;
    void Char(QChar) { ++Size; }
    void Break(int32_t ALevel) { Size += BreakSize + Blanks(ALevel); }
  } LCounter{0, ALineBreak.size(), LBlanks};
  qsizetype LErrorAt = -1;
  // Only the counting walk can fail; the writing walk makes the same calls over the same text.
  if (!WalkJSON(AText, LBreaks, LCounter, LErrorAt))
  {
    AError = EJSONParseError(MakeParseErrorInfo(AText, LErrorAt,
                                                QStringLiteral("Nesting deeper than %1 levels").arg(MaxNestingDepth)))
                 .Message();
    return false;
  }
  // Checked before any memory is asked for.
  if (LCounter.Size > MaxFormattedSize)
  {
    AError = QStringLiteral("The formatted text would hold more than %1 characters.").arg(MaxFormattedSize);
    return false;
  }
  QString LResult;
  // A failed allocation is reported as an error, not passed on.
  try
  {
    LResult = QString(qsizetype(LCounter.Size), Qt::Uninitialized);
  }
  catch (const std::bad_alloc&)
  {
    AError = QStringLiteral("There is not enough memory for the formatted text of %1 characters.").arg(LCounter.Size);
    return false;
  }
  struct TWriter
  {
    QChar* Out;
    const QString& LineBreak;
    decltype(LBlanks)& Blanks;
    void Char(QChar AChar) { *Out++ = AChar; }
    void Break(int32_t ALevel)
    {
      Out = std::copy(LineBreak.cbegin(), LineBreak.cend(), Out);
      Out = std::fill_n(Out, Blanks(ALevel), QChar(u' '));
    }
  } LWriter{LResult.data(), ALineBreak, LBlanks};
  // Fills exactly LCounter.Size characters, since both walks make the same calls, so its result
  // needs no check.
  WalkJSON(AText, LBreaks, LWriter, LErrorAt);
  AResult = std::move(LResult);
  return true;
}

QString FormatJSON(const QString& AText, int32_t AIndentSize, const QString& ALineBreak)
{
  QString LResult;
  QString LError;
  if (!TryFormatJSON(AText, AIndentSize, ALineBreak, LResult, LError))
    ShowErrorMessage(LError);
  return LResult;
}

QString GetStringBetween(const QString& AText, const QString& AFrom, const QString& ATo)
{
  const qsizetype LFrom = AText.indexOf(AFrom);
  // Cut one character after the start of AFrom: a one-character AFrom goes.
  const QString LRest = LFrom < 0 ? AText : AText.mid(LFrom + 1);
  const qsizetype LTo = LRest.indexOf(ATo);
  // No ATo after the cut gives empty. With "[" and "]", "x[ab]y" gives "ab"; with "<<" and ">",
  // "<<ab>" gives "<ab".
  return LTo < 0 ? QString() : LRest.left(LTo);
}

QString GetStringBefore(const QString& ASeparator, const QString& AText)
{
  const qsizetype LPos = AText.indexOf(ASeparator);
  // The whole text when the separator is missing.
  return LPos < 0 ? AText : AText.left(LPos);
}

QString GetStringAfterChar(QChar ASeparator, const QString& AText)
{
  const qsizetype LPos = AText.indexOf(ASeparator);
  // The whole text when the separator is missing, unlike GetStringAfter, which then gives empty.
  return LPos < 0 ? AText : AText.mid(LPos + 1);
}

QString GetStringAfter(const QString& ASeparator, const QString& AText)
{
  const qsizetype LPos = AText.indexOf(ASeparator);
  return LPos < 0 ? QString() : AText.mid(LPos + ASeparator.size());
}

bool MatchString(const QString& AText, const QStringList& AValues, bool ACaseSensitive)
{
  // An empty list gives false.
  for (const QString& LValue : AValues)
    if (AText.compare(LValue, ACaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
      return true;
  return false;
}

QString FileTypeMaskText(const QString& AText)
{
  const qsizetype LOpen = AText.lastIndexOf(u'(');
  if (LOpen < 0)
    return QString();
  const qsizetype LClose = AText.indexOf(u')', LOpen + 1);
  // Between the last "(" and the next ")", so "Text files (*.txt;*.log)" gives "*.txt;*.log";
  // without ")" the rest of the text, and without "(" empty.
  return LClose < 0 ? AText.mid(LOpen + 1) : AText.mid(LOpen + 1, LClose - LOpen - 1);
}

QString FileTypeDescription(const QString& AText)
{
  const qsizetype LOpen = AText.lastIndexOf(u'(');
  // "Text files (*.txt)" gives "Text files"; without "(" the whole text, trimmed.
  return (LOpen < 0 ? AText : AText.left(LOpen)).trimmed();
}
