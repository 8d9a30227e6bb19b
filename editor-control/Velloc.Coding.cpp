// The Encode and Decode commands of the control, and the codings that work
// on the document's bytes rather than on its characters.

#include "Velloc.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.Selection.h"
#include "Velloc.Undo.List.h"

#include <QScopeGuard>

namespace VellocCodingUnit
{
namespace
{

// Converts the selected text, or the whole text when nothing is selected, to or from Base64, URL
// escapes, HTML entities or a coder from GetTextCoder, and puts the result in place inside one
// undo block. Base64 and URL work on the bytes of the document's encoding, which is UTF-8 without
// BOM when there is none, and they refuse text that encoding cannot hold; HTML works on
// characters. CodeSelection records the caret in the undo list, then calls CodeText on the
// selected text. On a thrown error or an empty result it removes that entry and puts caret and
// selection back. Encoded Base64 is split into lines of 76 characters with the document's line
// break.
constexpr qsizetype CBase64LineLength = 76;

// CodeText passes the document's encoding here, which may be null, but still hands the original
// pointer to GetTextCoder.
const TVellocEncoding* EncodingOrUTF8(const TVellocEncoding* AEncoding)
{
  return AEncoding ? AEncoding : TVellocEncoding::UTF8WithoutBOM();
}

// Throws ETextCoderError, naming the count and the encoding, whenever GetBytes reports any
// unmappable character.
QByteArray BytesOf(const QString& AText, const TVellocEncoding* AEncoding)
{
  int64_t LUnmappable = 0;
  QByteArray LBytes = AEncoding->GetBytes(AText, LUnmappable);
  // A "?" in place of a character would be coded as if it were the text.
  if (LUnmappable > 0)
    throw ETextCoderError(QStringLiteral("The text has %1 characters that %2 cannot hold")
                              .arg(LUnmappable)
                              .arg(AEncoding->EncodingName()));
  return LBytes;
}

QString Base64Encode(const QString& AText, const TVellocEncoding* AEncoding, const QString& ALineBreak)
{
  const QByteArray LCoded = BytesOf(AText, AEncoding).toBase64();
  QString LResult;
  // Reserves one break per full 76-character chunk: 200 coded characters give 200/76 = 2 breaks,
  // which matches the chunks 76, 76 and 48.
  LResult.reserve(LCoded.size() + LCoded.size() / CBase64LineLength * ALineBreak.size());
  for (qsizetype LStart = 0; LStart < LCoded.size(); LStart += CBase64LineLength)
  {
    // A break goes only between chunks, so the result never ends with one.
    if (LStart > 0)
      LResult += ALineBreak;
    LResult += QLatin1StringView(LCoded.constData() + LStart, std::min(CBase64LineLength, LCoded.size() - LStart));
  }
  return LResult;
}

QString Base64Decode(const QString& AText, const TVellocEncoding* AEncoding)
{
  QByteArray LCoded;
  LCoded.reserve(AText.size());
  for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
  {
    const QChar C = AText.at(LIndex);
    // Drops whitespace, which includes the breaks Base64Encode inserts, so wrapped text decodes.
    if (C.isSpace())
      continue;
    // Only a non-ASCII character is refused here, with a 1-based position. Any other ASCII
    // character outside the alphabet is left for fromBase64Encoding to reject.
    if (C.unicode() > 127)
      throw ETextCoderError(
          QStringLiteral("The character %1 at position %2 is not part of the Base64 alphabet").arg(C).arg(LIndex + 1));
    LCoded += char(C.unicode());
  }
  const QByteArray::FromBase64Result LBytes =
      QByteArray::fromBase64Encoding(LCoded, QByteArray::AbortOnBase64DecodingErrors);
  if (!LBytes)
    throw ETextCoderError(QStringLiteral("The Base64 text is not valid"));
  return AEncoding->GetString(*LBytes);
}

QString URLDecode(const QString& AText, const TVellocEncoding* AEncoding)
{
  // Escapes and ASCII characters stand for bytes; other characters for
  // their own bytes in the encoding.
  QByteArray LBytes;
  LBytes.reserve(AText.size());
  // LPlain is where the pending run of non-ASCII characters starts. LFlushPlain converts that
  // whole run through BytesOf in one call, so a character the encoding cannot hold throws.
  qsizetype LPlain = 0;
  const auto LFlushPlain = [&](qsizetype AEnd)
  {
    if (AEnd > LPlain)
      LBytes += BytesOf(AText.mid(LPlain, AEnd - LPlain), AEncoding);
  };
  for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
  {
    // An ASCII character of the coded text is one byte, whatever the encoding.
    if (AText.at(LIndex).unicode() < 128 && AText.at(LIndex) != u'%')
    {
      LFlushPlain(LIndex);
      LBytes += char(AText.at(LIndex).unicode());
      LPlain = LIndex + 1;
      continue;
    }
    if (AText.at(LIndex) != u'%')
      continue;
    bool LValid = false;
    // Needs two characters after the percent sign: "%41" at index 0 of a 3-character text gives 0
    // + 2 < 3, reads "41" and yields 0x41. A percent sign in the last two positions leaves LValid
    // false.
    const int LByte = LIndex + 2 < AText.size() ? AText.mid(LIndex + 1, 2).toInt(&LValid, 16) : 0;
    if (!LValid)
      throw ETextCoderError(QStringLiteral("The escape at position %1 is not two hexadecimal digits").arg(LIndex + 1));
    LFlushPlain(LIndex);
    LBytes += char(LByte);
    // Skips the two digits; the loop's increment then moves past them.
    LIndex += 2;
    LPlain = LIndex + 1;
  }
  LFlushPlain(AText.size());
  // Decodes all the bytes at once, so a sequence split over escapes joins up: in UTF-8, "%C3%A9"
  // gives "é".
  return AEncoding->GetString(LBytes);
}

QString HTMLDecode(const QString& AText)
{
  // These names are matched exactly, with case counting. Numeric references are handled apart from
  // them.
  static const std::pair<QLatin1StringView, char16_t> CNamed[] = {
      {QLatin1StringView("amp"), u'&'},  {QLatin1StringView("lt"), u'<'},    {QLatin1StringView("gt"), u'>'},
      {QLatin1StringView("quot"), u'"'}, {QLatin1StringView("apos"), u'\''}, {QLatin1StringView("nbsp"), u'\u00A0'}};
  QString LResult;
  LResult.reserve(AText.size());
  for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
  {
    const QChar C = AText.at(LIndex);
    const qsizetype LEnd = C == u'&' ? AText.indexOf(u';', LIndex + 1) : -1;
    // An ampersand that starts no entity we know stays as it is.
    if (LEnd < 0 || LEnd - LIndex > 12)
    {
      LResult += C;
      continue;
    }
    const QStringView LName = QStringView(AText).mid(LIndex + 1, LEnd - LIndex - 1);
    bool LFound = false;
    if (LName.startsWith(u'#'))
    {
      // "#x41" (hex) and "#65" (decimal) both yield "A".
      const bool LHex = LName.size() > 1 && (LName.at(1) == u'x' || LName.at(1) == u'X');
      const uint LCode = LName.mid(LHex ? 2 : 1).toUInt(&LFound, LHex ? 16 : 10);
      // Zero, values beyond U+10FFFF and surrogate values are refused, so the ampersand stays
      // literal.
      LFound = LFound && LCode > 0 && LCode <= 0x10FFFF && !QChar::isSurrogate(LCode);
      if (LFound)
        LResult += QString::fromUcs4(reinterpret_cast<const char32_t*>(&LCode), 1);
    }
    else
      for (const auto& [LEntity, LChar] : CNamed)
        if (LName == LEntity)
        {
          LResult += QChar(LChar);
          LFound = true;
          break;
        }
    if (!LFound)
    {
      LResult += C;
      continue;
    }
    // Jumps to the semicolon; the loop's increment resumes after it.
    LIndex = LEnd;
  }
  return LResult;
}

} // namespace
} // namespace VellocCodingUnit

QString CodeText(TVellocCoding ACoding, const QString& AText, const TVellocEncoding* AEncoding,
                 const QString& ALineBreak, bool AEncode)
{
  using namespace VellocCodingUnit;
  const TVellocEncoding* LEncoding = EncodingOrUTF8(AEncoding);
  switch (ACoding)
  {
  case TVellocCoding::eBase64WithLineBreaks:
    return AEncode ? Base64Encode(AText, LEncoding, ALineBreak) : Base64Decode(AText, LEncoding);
  case TVellocCoding::eURL:
    // toPercentEncoding escapes every byte except unreserved ASCII (letters, digits, "-", ".",
    // "_", "~"), so non-ASCII text comes out as escapes of its encoded bytes.
    return AEncode ? QString::fromLatin1(BytesOf(AText, LEncoding).toPercentEncoding()) : URLDecode(AText, LEncoding);
  // toHtmlEscaped produces only &lt;, &gt;, &amp; and &quot;, while HTMLDecode accepts more names
  // and numeric references.
  case TVellocCoding::eHTML: return AEncode ? AText.toHtmlEscaped() : HTMLDecode(AText);
  case TVellocCoding::eNone: return AText;
  default: break;
  }
  const TTextCoder* LCoder = GetTextCoder(ACoding, AEncoding);
  return AEncode ? LCoder->Encode(AText) : LCoder->Decode(AText);
}

void TCustomVelloc::Encode(TVellocCoding ACoding)
{
  CodeSelection(ACoding, true);
}

void TCustomVelloc::Decode(TVellocCoding ACoding)
{
  CodeSelection(ACoding, false);
}

void TCustomVelloc::CodeSelection(TVellocCoding ACoding, bool AEncode)
{
  // Returns before anything is recorded, so the undo list is left untouched.
  if (ReadOnly() || ACoding == TVellocCoding::eNone)
    return;
  const TVellocTextPosition LCaret = TextPosition();
  const TVellocTextPosition LStart = SelectionStartPosition();
  const TVellocTextPosition LEnd = SelectionEndPosition();
  // Counted before the block so that LKeep can tell whether the caret entry is the only item
  // added.
  const int32_t LUndoItems = FUndoList->ItemCount();
  BeginUndoBlock();
  // Ends the undo block and repaints on every exit, including the rethrow below.
  const auto LEndBlock = qScopeGuard(
      [this]
      {
        EndUndoBlock();
        Invalidate();
      });
  // Stored before SelectAll, so undo brings back the caret and selection as the user had them.
  FUndoList->AddChange(TVellocChangeReason::crCaret, LCaret, LStart, LEnd, QString(), TVellocSelectionMode::smNormal,
                       0);
  if (!SelectionAvailable())
    SelectAll();
  // Nothing changed: the caret entry goes, and caret and selection go back.
  const auto LKeep = [&]
  {
    // Pops only when the caret entry is the sole new item.
    if (FUndoList->ItemCount() == LUndoItems + 1)
      FUndoList->PopItem();
    SetTextPositionAndSelection(LCaret, LStart, LEnd);
  };
  QString LResult;
  try
  {
    LResult = CodeText(ACoding, SelectedText(), FLines->Encoding(), FLines->DefaultLineBreak(), AEncode);
  }
  catch (...)
  {
    // Puts back the caret and the undo list, then rethrows; the guard ends the block after that.
    LKeep();
    throw;
  }
  // An empty result counts as no change, so coding never deletes the selection.
  if (LResult.isEmpty())
    LKeep();
  else
    SetSelectedTextEmpty(LResult);
}
