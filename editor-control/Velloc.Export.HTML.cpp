/*
 * Builds an HTML page, or a bare fragment for the clipboard, from the editor's lines, with each
 * highlighter token in a span styled by its attribute, and writes it out in a chosen encoding.
 * AsText clears FStringList, then has CreateHeader, CreateLines and CreateFooter append to it in
 * that order, and joins the result. CreateLines walks the selected or all lines, resuming the
 * highlighter from the range stored for the previous line. SaveToStream puts the encoding's
 * preamble first and turns characters the encoding cannot hold into numeric character references.
 */
#include "Velloc.Export.HTML.h"

#include "Velloc.Colors.h"
#include "Velloc.Encoding.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Attributes.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Utils.h"
#include "Velloc.h"

#include "Color.h"
#include "Font.h"

#include <QFontMetrics>
#include <QHash>
#include <QIODevice>

namespace
{

const QString CQuote = QStringLiteral("\"");

// clNone and clDefault stand for the editor's own colours.
QString HexColor(TColor AColor, TColor AFallback)
{
  // The attribute's own colour comes first, then AFallback, then clWindow when the fallback is
  // clNone or clDefault too; for example, clDefault with fallback clWindowText gives clWindowText.
  if (AColor == clNone || AColor == clDefault)
    AColor = AFallback;
  if (AColor == clNone || AColor == clDefault)
    AColor = clWindow;
  return ColorToHex(AColor).toLower();
}

TColor Resolved(TColor AColor, TColor ADefault)
{
  return AColor == clNone || AColor == clDefault ? ADefault : AColor;
}

// AText in AEncoding; a character it has no room for goes as a numeric
// character reference, which every HTML reader turns back into it, never
// as "?".
QByteArray HTMLBytes(const TVellocEncoding& AEncoding, const QString& AText)
{
  int64_t LUnmappable = 0;
  QByteArray LBytes = AEncoding.GetBytes(AText, LUnmappable);
  // When every character maps, the first conversion is the result and no per-character pass is
  // made.
  if (LUnmappable == 0)
    return LBytes;
  // Caches, per code point, whether the encoding holds it, so each distinct character is converted
  // alone only once.
  QHash<char32_t, bool> LHeld;
  QString LText;
  LText.reserve(AText.size());
  for (qsizetype i = 0; i < AText.size();)
  {
    // A valid surrogate pair is taken as one character; a lone surrogate goes by itself. For
    // example, D83D DE00 gives LCode 0x1F600 and, if unmappable, "&#128512;".
    const qsizetype LLength =
        AText[i].isHighSurrogate() && i + 1 < AText.size() && AText[i + 1].isLowSurrogate() ? 2 : 1;
    const QStringView LChar = QStringView(AText).sliced(i, LLength);
    const char32_t LCode = LLength == 2 ? QChar::surrogateToUcs4(AText[i], AText[i + 1]) : AText[i].unicode();
    auto LFound = LHeld.find(LCode);
    if (LFound == LHeld.end())
    {
      int64_t LMissing = 0;
      (void)AEncoding.GetBytes(LChar, LMissing);
      LFound = LHeld.insert(LCode, LMissing == 0);
    }
    if (*LFound)
      LText += LChar;
    else
      LText += QStringLiteral("&#%1;").arg(uint32_t(LCode));
    i += LLength;
  }
  return AEncoding.GetBytes(LText);
}

} // namespace

// An empty ACharSet becomes "utf-8", the value that CreateHeader writes into the meta tag.
TVellocExportHTML::TVellocExportHTML(TCustomVelloc* AVelloc, const TFont* AFont, const QString& ACharSet)
    : FVelloc(AVelloc), FFont(AFont), FCharSet(ACharSet.isEmpty() ? QStringLiteral("utf-8") : ACharSet)
{
}

QString TVellocExportHTML::EncodeText(const QString& AText)
{
  QString LResult;
  LResult.reserve(AText.size());
  // Only these four characters are escaped; every other code unit is copied as it is.
  for (const QChar C : AText)
    switch (C.unicode())
    {
    case u'"': LResult += QStringLiteral("&quot;"); break;
    case u'&': LResult += QStringLiteral("&amp;"); break;
    case u'<': LResult += QStringLiteral("&lt;"); break;
    case u'>': LResult += QStringLiteral("&gt;"); break;
    default: LResult += C;
    }
  return LResult;
}

QString TVellocExportHTML::StyleValue(const QString& AValue)
{
  QString LValue = AValue;
  // Dropping ";", "{" and "}" keeps a font name from ending the declaration, and EncodeText
  // escapes quotes so it cannot end the attribute: "Consolas;color:red" gives "Consolascolor:red".
  LValue.remove(QLatin1Char(';')).remove(QLatin1Char('{')).remove(QLatin1Char('}'));
  return EncodeText(LValue);
}

void TVellocExportHTML::CreateHeader()
{
  FStringList << QStringLiteral("<!DOCTYPE HTML>") << QString() << QStringLiteral("<html>") << QStringLiteral("<head>")
              << QStringLiteral("  <meta charset=") + CQuote + StyleValue(FCharSet) + CQuote + QStringLiteral(">")
              << QStringLiteral("</head>") << QString() << QStringLiteral("<body>");
}

void TVellocExportHTML::CreateFooter()
{
  FStringList << QStringLiteral("</body>") << QStringLiteral("</html>");
}

QString TVellocExportHTML::TokenStyle(const TVellocHighlighterAttribute& AAttribute) const
{
  const TVellocColors& LColors = *FVelloc->Colors();
  // The editor colours are resolved to system colours first, then serve as fallback for the
  // attribute's colours.
  const TColor LForeground = Resolved(LColors.EditorForeground(), clWindowText);
  const TColor LBackground = Resolved(LColors.EditorBackground(), clWindow);
  QString LStyle = QStringLiteral("box-sizing:border-box;font-family:") + StyleValue(FFont->Name()) +
                   QStringLiteral(";font-size:") + QString::number(FFont->Size()) + QStringLiteral("pt;color:") +
                   HexColor(AAttribute.Foreground(), LForeground) + QStringLiteral(";background-color:") +
                   HexColor(AAttribute.Background(), LBackground);
  const TFontStyles LStyles = AAttribute.FontStyles();
  // The weight is always written, 700 for bold and 400 otherwise.
  LStyle +=
      LStyles.Contains(TFontStyle::fsBold) ? QStringLiteral(";font-weight:700") : QStringLiteral(";font-weight:400");
  if (LStyles.Contains(TFontStyle::fsItalic))
    LStyle += QStringLiteral(";font-style:italic");
  if (LStyles.Contains(TFontStyle::fsUnderline))
    LStyle += QStringLiteral(";text-decoration:underline");
  if (LStyles.Contains(TFontStyle::fsStrikeOut))
    LStyle += QStringLiteral(";text-decoration:line-through");
  return LStyle;
}

void TVellocExportHTML::CreateLines()
{
  TVellocLines& LLines = *FVelloc->Lines();
  const TVellocColors& LColors = *FVelloc->Colors();
  TVellocHighlighter& LHighlighter = *FVelloc->Highlighter();
  int32_t LFirst = 0;
  // With an empty document LLast is -1, so the check below returns without adding any line.
  int32_t LLast = LLines.Count() - 1;
  if (FVelloc->SelectionAvailable())
  {
    // Whole lines are exported, from the line of the selection start to that of the selection end,
    // clipped to the last line.
    LFirst = FVelloc->SelectionStartPosition().Line;
    LLast = std::min(FVelloc->SelectionEndPosition().Line, LLast);
  }
  if (LLast < LFirst)
    return;

  const TColor LForeground = Resolved(LColors.EditorForeground(), clWindowText);
  const TColor LBackground = Resolved(LColors.EditorBackground(), clWindow);
  QString LNumberTemplate;
  if (FVelloc->Options().Contains(TVellocOption::eoShowLineNumbersInHTMLExport))
  {
    const TFont& LNumbers = *FVelloc->Fonts()->LineNumbers();
    // The width fits the digits of LLast plus one, measured as "X"s in the text font; LLast 99
    // gives "XXX".
    const int32_t LLetters = int32_t(QString::number(LLast).size()) + 1;
    const int32_t LWidth = QFontMetrics(FVelloc->Fonts()->Text()->ToQFont()).horizontalAdvance(QString(LLetters, u'X'));
    // %1 is filled with the one-based line number, followed by a non-breaking space.
    LNumberTemplate = QStringLiteral("<span style=") + CQuote +
                      QStringLiteral("display:inline-block;text-align:right;text-valign:center;;font-family:") +
                      StyleValue(LNumbers.Name()) + QStringLiteral(";font-size:") + QString::number(LNumbers.Size()) +
                      QStringLiteral("pt;color:") + HexColor(LColors.LeftMarginLineNumbers(), LForeground) +
                      QStringLiteral(";background-color:") + HexColor(LColors.LeftMarginBackground(), LBackground) +
                      QStringLiteral(";width:") + QString::number(LWidth) + QStringLiteral("px") + CQuote +
                      QStringLiteral(">%1&nbsp;</span>");
  }
  // The line height is one point above the text font size.
  const QString LParagraph = QStringLiteral("<p style=") + CQuote +
                             QStringLiteral("box-sizing:border-box;margin:0px;line-height:") +
                             QString::number(FVelloc->Fonts()->Text()->Size() + 1) + QStringLiteral("pt;color:") +
                             HexColor(LForeground, LForeground) + QStringLiteral(";background-color:") +
                             HexColor(LBackground, LBackground) + CQuote + QStringLiteral(">");
  const QString LLineEnd = QStringLiteral("<br style=") + CQuote + QStringLiteral("box-sizing:border-box") + CQuote +
                           QStringLiteral("></p>");

  // The range stored for the line before each exported line is restored, so constructs spanning
  // lines continue from the right state even when the export starts mid-document; a null range
  // keeps the current one.
  LHighlighter.ResetRange();
  for (int32_t i = LFirst; i <= LLast; ++i)
  {
    if (i > 0)
    {
      if (auto* LRange = static_cast<TVellocRange*>(LLines.GetRanges(i - 1)))
        LHighlighter.SetRange(LRange);
    }
    QString LLine = LParagraph;
    if (!LNumberTemplate.isEmpty())
      LLine += LNumberTemplate.arg(i + 1);
    LHighlighter.SetLine(LLines.GetExpandedString(i));
    QString LBlanks;
    const TVellocHighlighterAttribute* LOpen = nullptr;
    while (!LHighlighter.EndOfLine())
    {
      const QString LToken = EncodeText(LHighlighter.GetToken());
      const TVellocHighlighterAttribute* LAttribute = LHighlighter.TokenAttribute();
      // A token that is exactly one blank is held back as "&nbsp;" and written with the next
      // token, inside that token's span; blanks still pending when the line ends are not written.
      if (LToken == QLatin1String(" "))
        LBlanks += QStringLiteral("&nbsp;");
      else if (LAttribute)
      {
        // A new span opens only when the element changes, so consecutive tokens of one element
        // share one span.
        if (!LOpen || LOpen->Element() != LAttribute->Element())
        {
          if (LOpen)
            LLine += QStringLiteral("</span>");
          LLine += QStringLiteral("<span style=") + CQuote + TokenStyle(*LAttribute) + CQuote + QStringLiteral(">");
          LOpen = LAttribute;
        }
        LLine += LBlanks + LToken;
        LBlanks.clear();
      }
      else
      {
        // The blanks before it stay before it.
        LLine += LBlanks + LToken;
        LBlanks.clear();
      }
      LHighlighter.Next();
    }
    // Each source line becomes one paragraph closed by a br.
    FStringList << LLine + LLineEnd;
  }
}

QString TVellocExportHTML::AsText(bool AClipboardFormat)
{
  // Clearing first lets the same object produce text more than once.
  FStringList.clear();
  // The clipboard format is the paragraphs alone, without doctype, html, head or body.
  if (!AClipboardFormat)
    CreateHeader();
  CreateLines();
  if (!AClipboardFormat)
    CreateFooter();
  QString LResult;
  for (const QString& LLine : std::as_const(FStringList))
    LResult += LLine + QStringLiteral("\r\n");
  return LResult;
}

void TVellocExportHTML::SaveToStream(QIODevice& AStream, const TVellocEncoding* AEncoding)
{
  // nullptr means UTF-8 with the mark, so EF BB BF is written first.
  const TVellocEncoding* LEncoding = AEncoding ? AEncoding : TVellocEncoding::UTF8();
  const QByteArray LBytes = LEncoding->Preamble() + HTMLBytes(*LEncoding, AsText(false));
  qint64 LWritten = 0;
  // write may take fewer bytes than asked, so the loop continues from where it stopped: 10000
  // bytes with 4096 taken gives a second call for 5904 from offset 4096. A count of zero or less
  // throws with the device's error string.
  while (LWritten < LBytes.size())
  {
    const qint64 LCount = AStream.write(LBytes.constData() + LWritten, LBytes.size() - LWritten);
    if (LCount <= 0)
      throw EVellocExportHTMLException(QStringLiteral("Cannot write the HTML export. %1").arg(AStream.errorString()));
    LWritten += LCount;
  }
}
