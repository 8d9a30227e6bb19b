// A reader of rich text for the preview: the text with its character and
// paragraph formats; tables of styles, pictures, objects and the other
// destinations are passed over. The reader walks the input once, byte by
// byte, so any input ends in time proportional to its size.

#include "Scrivora.RTFReader.h"

#include "Velloc.Encoding.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <vector>

namespace
{

constexpr char16_t CLineSeparator = 0x2028;
constexpr int32_t CDefaultCodePage = 1252;

enum class TRTFDestination : uint8_t
{
  rdText,
  rdSkip,
  rdFontTable,
  rdColorTable
};

struct TRTFFont
{
  int32_t Number = 0;
  int32_t CodePage = 0; // 0: the document's
  QString Name;
};

struct TRTFGroupState
{
  TRTFDestination Destination = TRTFDestination::rdText;
  TRTFCharFormat Char;
  int32_t FontNumber = -1;
  int32_t UnicodeSkip = 1; // \ucN
  TRTFAlignment Alignment = TRTFAlignment::raLeft;
  int32_t LeftIndent = 0;
  int32_t RightIndent = 0;
  int32_t FirstIndent = 0;
};

// Windows code pages of the font character sets.
int32_t RTFCharsetCodePage(int32_t ACharset)
{
  switch (ACharset)
  {
  case 77: return 10000;
  case 128: return 932;
  case 129: return 949;
  case 134: return 936;
  case 136: return 950;
  case 161: return 1253;
  case 162: return 1254;
  case 163: return 1258;
  case 177: return 1255;
  case 178: return 1256;
  case 186: return 1257;
  case 204: return 1251;
  case 222: return 874;
  case 238: return 1250;
  default: return 0;
  }
}

int RTFHexValue(char AChar)
{
  if (AChar >= '0' && AChar <= '9')
    return AChar - '0';
  if (AChar >= 'a' && AChar <= 'f')
    return AChar - 'a' + 10;
  if (AChar >= 'A' && AChar <= 'F')
    return AChar - 'A' + 10;
  return -1;
}

bool RTFIsLetter(char AChar)
{
  return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z');
}
bool RTFIsDigit(char AChar)
{
  return AChar >= '0' && AChar <= '9';
}

class TRTFParser
{
public:
  explicit TRTFParser(QByteArrayView AInput) : FInput(AInput) {}

  TRTFDocument Run();

private:
  void OpenGroup();
  void CloseGroup();
  void ControlWord(QByteArrayView AWord, bool AHasParameter, int32_t AParameter);
  void ControlSymbol(char ASymbol);
  void TextByte(char AByte);
  void HexByte(uint8_t AByte);
  void Character(char16_t AChar);
  // Decodes the bytes gathered so far in the code page they came in.
  void FlushBytes();
  void EndParagraph();
  void AppendText(const QString& AText);
  int32_t CurrentCodePage() const;
  const TRTFFont* FindFont(int32_t ANumber) const;
  QColor TableColor(int32_t AIndex) const;
  TRTFCharFormat PlainFormat() const;
  // A fallback character of \uN that the reader passes over.
  bool SkipFallback();

  TRTFGroupState& State() { return FStates.back(); }
  const TRTFGroupState& State() const { return FStates.back(); }

  QByteArrayView FInput;
  qsizetype FPos = 0;
  std::vector<TRTFGroupState> FStates;
  // Groups below the depth limit that are only counted.
  int64_t FSkippedDepth = 0;
  bool FEnded = false;
  int32_t FDocumentCodePage = CDefaultCodePage;
  int32_t FDefaultFont = -1;
  int32_t FPendingSkip = 0;
  QList<TRTFFont> FFonts;
  TRTFFont FFontEntry;
  QByteArray FFontNameBytes;
  QList<QColor> FColors;
  int32_t FRed = -1, FGreen = -1, FBlue = -1;
  QByteArray FBytes;
  int32_t FBytesCodePage = 0;
  TRTFDocument FDocument;
  TRTFParagraph FParagraph;
  bool FParagraphsEnded = false;
};

TRTFDocument TRTFParser::Run()
{
  FDocument.IsRTF = true;
  FStates.reserve(64);
  const qsizetype LSize = FInput.size();
  while (FPos < LSize && !FEnded)
  {
    const char LChar = FInput[FPos++];
    switch (LChar)
    {
    case '{': OpenGroup(); break;
    case '}': CloseGroup(); break;
    case '\\':
    {
      if (FPos >= LSize)
        break;
      const char LNext = FInput[FPos];
      if (RTFIsLetter(LNext))
      {
        const qsizetype LStart = FPos;
        while (FPos < LSize && RTFIsLetter(FInput[FPos]) && FPos - LStart < 32)
          ++FPos;
        const QByteArrayView LWord = FInput.sliced(LStart, FPos - LStart);
        bool LNegative = false;
        if (FPos + 1 < LSize && FInput[FPos] == '-' && RTFIsDigit(FInput[FPos + 1]))
        {
          LNegative = true;
          ++FPos;
        }
        bool LHasParameter = false;
        int64_t LValue = 0;
        for (int LDigits = 0; FPos < LSize && RTFIsDigit(FInput[FPos]); ++FPos, ++LDigits)
        {
          LHasParameter = true;
          // Longer numbers are read to their end and held at the limit.
          if (LDigits < 10)
            LValue = LValue * 10 + (FInput[FPos] - '0');
        }
        LValue = std::min<int64_t>(LValue, INT32_MAX);
        if (FPos < LSize && FInput[FPos] == ' ')
          ++FPos;
        ControlWord(LWord, LHasParameter, int32_t(LNegative ? -LValue : LValue));
      }
      else
      {
        ++FPos;
        ControlSymbol(LNext);
      }
      break;
    }
    case '\r':
    case '\n': break;
    default: TextByte(LChar); break;
    }
  }
  FlushBytes();
  // A last paragraph without its end counts when it holds anything, or when
  // it is all there is.
  if (!FParagraph.Runs.isEmpty() || !FParagraphsEnded)
    FDocument.Paragraphs.append(FParagraph);
  return FDocument;
}

void TRTFParser::OpenGroup()
{
  FlushBytes();
  FPendingSkip = 0;
  if (FSkippedDepth > 0 || int32_t(FStates.size()) >= TRTFReader::CMaxGroupDepth)
  {
    ++FSkippedDepth;
    return;
  }
  if (FStates.empty())
  {
    TRTFGroupState LRoot;
    LRoot.Char = TRTFCharFormat();
    FStates.push_back(LRoot);
    return;
  }
  FStates.push_back(FStates.back());
}

void TRTFParser::CloseGroup()
{
  FlushBytes();
  FPendingSkip = 0;
  if (FSkippedDepth > 0)
  {
    --FSkippedDepth;
    return;
  }
  if (FStates.empty())
  {
    FEnded = true;
    return;
  }
  const TRTFDestination LClosed = State().Destination;
  FStates.pop_back();
  // The outermost group closed: the document ends here.
  if (FStates.empty())
  {
    FEnded = true;
    return;
  }
  if (LClosed == TRTFDestination::rdFontTable && State().Destination != TRTFDestination::rdFontTable)
  {
    // A table whose last entry had no ";".
    if (!FFontNameBytes.trimmed().isEmpty())
    {
      FFontEntry.Name = QString::fromLatin1(FFontNameBytes).trimmed();
      FFonts.append(FFontEntry);
    }
    FFontNameBytes.clear();
  }
}

const TRTFFont* TRTFParser::FindFont(int32_t ANumber) const
{
  for (const TRTFFont& LFont : FFonts)
    if (LFont.Number == ANumber)
      return &LFont;
  return nullptr;
}

QColor TRTFParser::TableColor(int32_t AIndex) const
{
  if (AIndex <= 0 || AIndex >= FColors.size())
    return QColor();
  return FColors[AIndex];
}

int32_t TRTFParser::CurrentCodePage() const
{
  if (!FStates.empty())
    if (const TRTFFont* LFont = FindFont(State().FontNumber >= 0 ? State().FontNumber : FDefaultFont))
      if (LFont->CodePage > 0)
        return LFont->CodePage;
  return FDocumentCodePage;
}

TRTFCharFormat TRTFParser::PlainFormat() const
{
  TRTFCharFormat LFormat;
  if (const TRTFFont* LFont = FindFont(FDefaultFont))
    LFormat.FontName = LFont->Name;
  return LFormat;
}

bool TRTFParser::SkipFallback()
{
  if (FPendingSkip <= 0)
    return false;
  --FPendingSkip;
  return true;
}

void TRTFParser::ControlWord(QByteArrayView AWord, bool AHasParameter, int32_t AParameter)
{
  const auto Is = [&](const char* AName) { return AWord == QByteArrayView(AName); };
  if (Is("bin"))
  {
    // Binary data, passed over also in skipped groups (it may hold braces),
    // and never beyond the end.
    FlushBytes();
    const qsizetype LLength = AHasParameter ? std::max<qsizetype>(0, AParameter) : 0;
    FPos += std::min(LLength, FInput.size() - FPos);
    return;
  }
  if (FStates.empty() || FSkippedDepth > 0)
    return;
  TRTFGroupState& LState = State();
  // Switches: a parameter of 0 turns them off.
  const bool LOn = !AHasParameter || AParameter != 0;
  if (LState.Destination == TRTFDestination::rdSkip)
    return;

  if (Is("u"))
  {
    if (!AHasParameter)
      return;
    if (SkipFallback())
      return;
    FlushBytes();
    Character(char16_t(uint16_t(AParameter < 0 ? AParameter + 65536 : AParameter)));
    FPendingSkip = LState.UnicodeSkip;
    return;
  }
  if (SkipFallback())
    return;

  if (LState.Destination == TRTFDestination::rdColorTable)
  {
    const int32_t LValue = std::clamp(AParameter, 0, 255);
    if (Is("red"))
      FRed = LValue;
    else if (Is("green"))
      FGreen = LValue;
    else if (Is("blue"))
      FBlue = LValue;
    return;
  }
  if (LState.Destination == TRTFDestination::rdFontTable)
  {
    if (Is("f"))
      FFontEntry.Number = AParameter;
    else if (Is("fcharset"))
      FFontEntry.CodePage = RTFCharsetCodePage(AParameter);
    else if (Is("cpg") && AParameter > 0)
      FFontEntry.CodePage = AParameter;
    else if (Is("pict") || Is("panose") || Is("falt"))
      LState.Destination = TRTFDestination::rdSkip;
    return;
  }

  // Destinations whose text is not shown.
  static const char* const CSkipped[] = {
      "pict",    "object",  "info",    "stylesheet", "header",       "headerl",   "headerr",
      "headerf", "footer",  "footerl", "footerr",    "footerf",      "listtable", "listoverridetable",
      "revtbl",  "filetbl", "xe",      "tc",         "nonshppict",   "themedata", "colorschememapping",
      "rsidtbl", "private", "txe",     "datastore",  "latentstyles", "generator", "fldinst"};
  for (const char* LName : CSkipped)
    if (Is(LName))
    {
      FlushBytes();
      LState.Destination = TRTFDestination::rdSkip;
      return;
    }

  if (Is("fonttbl"))
  {
    FlushBytes();
    LState.Destination = TRTFDestination::rdFontTable;
    FFontEntry = TRTFFont();
    FFontNameBytes.clear();
    return;
  }
  if (Is("colortbl"))
  {
    FlushBytes();
    LState.Destination = TRTFDestination::rdColorTable;
    FColors.clear();
    FRed = FGreen = FBlue = -1;
    return;
  }

  // Everything below changes the text or its formats.
  FlushBytes();
  TRTFCharFormat& LChar = LState.Char;
  if (Is("par") || Is("sect") || Is("page") || Is("row"))
    EndParagraph();
  else if (Is("line"))
    Character(CLineSeparator);
  else if (Is("tab") || Is("cell"))
    Character(u'\t');
  else if (Is("b"))
    LChar.Bold = LOn;
  else if (Is("i"))
    LChar.Italic = LOn;
  else if (Is("ulnone"))
    LChar.Underline = false;
  else if (Is("ul") || Is("uld") || Is("uldash") || Is("uldashd") || Is("uldashdd") || Is("uldb") || Is("ulw") ||
           Is("ulwave") || Is("ulth") || Is("ulhwave") || Is("ululdbwave") || Is("ulthd") || Is("ulthdash"))
    LChar.Underline = LOn;
  else if (Is("strike") || Is("striked"))
    LChar.Strike = LOn;
  else if (Is("f"))
  {
    LState.FontNumber = AParameter;
    const TRTFFont* LFont = FindFont(AParameter);
    LChar.FontName = LFont ? LFont->Name : QString();
  }
  else if (Is("fs"))
    // One to 800 points: anything else is no size a page can show.
    LChar.HalfPoints = AHasParameter && AParameter > 0 ? std::clamp(AParameter, 2, 1600) : 24;
  else if (Is("cf"))
    LChar.Color = TableColor(AParameter);
  else if (Is("cb") || Is("highlight") || Is("chcbpat"))
    LChar.Background = TableColor(AParameter);
  else if (Is("plain"))
  {
    LChar = PlainFormat();
    LState.FontNumber = FDefaultFont;
  }
  else if (Is("pard"))
  {
    LState.Alignment = TRTFAlignment::raLeft;
    LState.LeftIndent = LState.RightIndent = LState.FirstIndent = 0;
  }
  else if (Is("ql"))
    LState.Alignment = TRTFAlignment::raLeft;
  else if (Is("qc"))
    LState.Alignment = TRTFAlignment::raCenter;
  else if (Is("qr"))
    LState.Alignment = TRTFAlignment::raRight;
  else if (Is("qj"))
    LState.Alignment = TRTFAlignment::raJustify;
  else if (Is("li"))
    // Held within about 22 inches, so that no indent empties the page.
    LState.LeftIndent = std::clamp(AParameter, -31680, 31680);
  else if (Is("ri"))
    LState.RightIndent = std::clamp(AParameter, -31680, 31680);
  else if (Is("fi"))
    LState.FirstIndent = std::clamp(AParameter, -31680, 31680);
  else if (Is("uc"))
    LState.UnicodeSkip = std::clamp(AParameter, 0, 16);
  else if (Is("ansicpg"))
  {
    if (AParameter > 0 && TVellocEncoding::GetEncoding(AParameter))
      FDocumentCodePage = AParameter;
  }
  else if (Is("mac"))
    FDocumentCodePage = 10000;
  else if (Is("pc"))
    FDocumentCodePage = 437;
  else if (Is("pca"))
    FDocumentCodePage = 850;
  else if (Is("deff"))
    FDefaultFont = AParameter;
  else if (Is("emdash"))
    Character(0x2014);
  else if (Is("endash"))
    Character(0x2013);
  else if (Is("emspace"))
    Character(0x2003);
  else if (Is("enspace"))
    Character(0x2002);
  else if (Is("bullet"))
    Character(0x2022);
  else if (Is("lquote"))
    Character(0x2018);
  else if (Is("rquote"))
    Character(0x2019);
  else if (Is("ldblquote"))
    Character(0x201C);
  else if (Is("rdblquote"))
    Character(0x201D);
}

void TRTFParser::ControlSymbol(char ASymbol)
{
  if (FStates.empty() || FSkippedDepth > 0)
    return;
  TRTFGroupState& LState = State();
  if (ASymbol == '*')
  {
    FlushBytes();
    LState.Destination = TRTFDestination::rdSkip;
    return;
  }
  if (ASymbol == '\'')
  {
    int LHigh = FPos < FInput.size() ? RTFHexValue(FInput[FPos]) : -1;
    if (LHigh < 0)
      return;
    ++FPos;
    const int LLow = FPos < FInput.size() ? RTFHexValue(FInput[FPos]) : -1;
    if (LLow < 0)
      return;
    ++FPos;
    if (LState.Destination == TRTFDestination::rdSkip || SkipFallback())
      return;
    HexByte(uint8_t(LHigh * 16 + LLow));
    return;
  }
  if (LState.Destination == TRTFDestination::rdSkip)
    return;
  switch (ASymbol)
  {
  case '\\':
  case '{':
  case '}': TextByte(ASymbol); return;
  case '\r':
  case '\n':
    if (!SkipFallback() && LState.Destination == TRTFDestination::rdText)
    {
      FlushBytes();
      EndParagraph();
    }
    return;
  default: break;
  }
  if (SkipFallback() || LState.Destination != TRTFDestination::rdText)
    return;
  FlushBytes();
  switch (ASymbol)
  {
  case '~': Character(0x00A0); break;
  case '-': Character(0x00AD); break;
  case '_': Character(0x2011); break;
  case '\t': Character(u'\t'); break;
  default: break;
  }
}

void TRTFParser::TextByte(char AByte)
{
  if (FStates.empty() || FSkippedDepth > 0)
    return;
  TRTFGroupState& LState = State();
  if (LState.Destination == TRTFDestination::rdSkip)
    return;
  if (SkipFallback())
    return;
  switch (LState.Destination)
  {
  case TRTFDestination::rdColorTable:
    if (AByte == ';')
    {
      // An entry without components is the automatic colour.
      FColors.append(FRed < 0 && FGreen < 0 && FBlue < 0
                         ? QColor()
                         : QColor(std::max(FRed, 0), std::max(FGreen, 0), std::max(FBlue, 0)));
      FRed = FGreen = FBlue = -1;
    }
    return;
  case TRTFDestination::rdFontTable:
    if (AByte == ';')
    {
      FFontEntry.Name = QString::fromLatin1(FFontNameBytes).trimmed();
      FFonts.append(FFontEntry);
      FFontEntry = TRTFFont();
      FFontNameBytes.clear();
    }
    else if (FFontNameBytes.size() < 256)
      FFontNameBytes.append(AByte);
    return;
  default: break;
  }
  // Other control characters of the source are no text, a raw tab is.
  if (uint8_t(AByte) < 0x20 && AByte != '\t')
    return;
  HexByte(uint8_t(AByte));
}

void TRTFParser::HexByte(uint8_t AByte)
{
  if (State().Destination == TRTFDestination::rdFontTable)
  {
    if (FFontNameBytes.size() < 256)
      FFontNameBytes.append(char(AByte));
    return;
  }
  if (State().Destination != TRTFDestination::rdText)
    return;
  const int32_t LCodePage = CurrentCodePage();
  if (!FBytes.isEmpty() && LCodePage != FBytesCodePage)
    FlushBytes();
  FBytesCodePage = LCodePage;
  FBytes.append(char(AByte));
}

void TRTFParser::FlushBytes()
{
  if (FBytes.isEmpty())
    return;
  const TVellocEncoding* LEncoding = TVellocEncoding::GetEncoding(FBytesCodePage);
  if (!LEncoding)
    LEncoding = TVellocEncoding::GetEncoding(CDefaultCodePage);
  const QString LText = LEncoding ? LEncoding->GetString(FBytes) : QString::fromLatin1(FBytes);
  FBytes.clear();
  AppendText(LText);
}

void TRTFParser::Character(char16_t AChar)
{
  if (FStates.empty() || State().Destination != TRTFDestination::rdText)
    return;
  AppendText(QString(QChar(AChar)));
}

void TRTFParser::AppendText(const QString& AText)
{
  if (AText.isEmpty() || FStates.empty())
    return;
  const TRTFGroupState& LState = State();
  TRTFCharFormat LFormat = LState.Char;
  // Text before any \f is in the document's default font.
  if (LState.FontNumber < 0 && LFormat.FontName.isEmpty())
    if (const TRTFFont* LFont = FindFont(FDefaultFont))
      LFormat.FontName = LFont->Name;
  if (FParagraph.Runs.isEmpty())
  {
    // A paragraph takes the paragraph formats in force at its first text.
    FParagraph.Alignment = LState.Alignment;
    FParagraph.LeftIndent = LState.LeftIndent;
    FParagraph.RightIndent = LState.RightIndent;
    FParagraph.FirstIndent = LState.FirstIndent;
  }
  if (!FParagraph.Runs.isEmpty() && FParagraph.Runs.back().Format == LFormat)
    FParagraph.Runs.back().Text += AText;
  else
    FParagraph.Runs.append(TRTFRun{AText, LFormat});
}

void TRTFParser::EndParagraph()
{
  if (FParagraph.Runs.isEmpty())
  {
    const TRTFGroupState& LState = State();
    FParagraph.Alignment = LState.Alignment;
    FParagraph.LeftIndent = LState.LeftIndent;
    FParagraph.RightIndent = LState.RightIndent;
    FParagraph.FirstIndent = LState.FirstIndent;
  }
  FDocument.Paragraphs.append(std::exchange(FParagraph, TRTFParagraph()));
  FParagraphsEnded = true;
}

// A lone half of a surrogate pair (a \uN of a broken pair) becomes U+FFFD.
void RTFMendSurrogates(QString& AText)
{
  const qsizetype LLength = AText.size();
  for (qsizetype LIndex = 0; LIndex < LLength; ++LIndex)
  {
    const QChar LChar = AText[LIndex];
    if (LChar.isHighSurrogate() && LIndex + 1 < LLength && AText[LIndex + 1].isLowSurrogate())
      ++LIndex;
    else if (LChar.isSurrogate())
      AText[LIndex] = QChar(QChar::ReplacementCharacter);
  }
}

} // namespace

QString TRTFParagraph::Text() const
{
  QString LText;
  for (const TRTFRun& LRun : Runs)
    LText += LRun.Text;
  return LText;
}

QString TRTFDocument::PlainText() const
{
  QString LText;
  for (qsizetype LIndex = 0; LIndex < Paragraphs.size(); ++LIndex)
  {
    if (LIndex > 0)
      LText += u'\n';
    LText += Paragraphs[LIndex].Text();
  }
  LText.replace(QChar(CLineSeparator), QChar(u'\n'));
  return LText;
}

bool TRTFReader::LooksLikeRTF(QByteArrayView ABytes)
{
  qsizetype LPos = 0;
  // A UTF-8 mark and blanks before the group are allowed.
  if (ABytes.startsWith("\xEF\xBB\xBF"))
    LPos = 3;
  while (LPos < ABytes.size() &&
         (ABytes[LPos] == ' ' || ABytes[LPos] == '\t' || ABytes[LPos] == '\r' || ABytes[LPos] == '\n'))
    ++LPos;
  return ABytes.sliced(LPos).startsWith("{\\rtf");
}

TRTFDocument TRTFReader::Read(QByteArrayView ABytes, const TVellocEncoding* APlainEncoding)
{
  if (!LooksLikeRTF(ABytes))
  {
    TRTFDocument LDocument;
    const TVellocEncoding* LEncoding = APlainEncoding ? APlainEncoding : TVellocEncoding::UTF8WithoutBOM();
    QString LText = LEncoding->GetString(ABytes);
    if (LText.startsWith(QChar(0xFEFF)))
      LText.remove(0, 1);
    LText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    LText.replace(u'\r', u'\n');
    for (const QString& LLine : LText.split(u'\n'))
    {
      TRTFParagraph LParagraph;
      if (!LLine.isEmpty())
        LParagraph.Runs.append(TRTFRun{LLine, TRTFCharFormat()});
      LDocument.Paragraphs.append(LParagraph);
    }
    return LDocument;
  }
  qsizetype LStart = ABytes.indexOf('{');
  TRTFDocument LDocument = TRTFParser(ABytes.sliced(LStart)).Run();
  for (TRTFParagraph& LParagraph : LDocument.Paragraphs)
    for (TRTFRun& LRun : LParagraph.Runs)
      RTFMendSurrogates(LRun.Text);
  return LDocument;
}

void TRTFReader::Fill(const TRTFDocument& ADocument, QTextDocument& ATarget)
{
  ATarget.clear();
  const bool LUndo = ATarget.isUndoRedoEnabled();
  ATarget.setUndoRedoEnabled(false);
  QTextCursor LCursor(&ATarget);
  LCursor.beginEditBlock();
  // Twips to the document's pixels at 96 dots per inch.
  const auto Pixels = [](int32_t ATwips) { return ATwips / 15.0; };
  for (qsizetype LIndex = 0; LIndex < ADocument.Paragraphs.size(); ++LIndex)
  {
    const TRTFParagraph& LParagraph = ADocument.Paragraphs[LIndex];
    QTextBlockFormat LBlock;
    switch (LParagraph.Alignment)
    {
    case TRTFAlignment::raLeft: LBlock.setAlignment(Qt::AlignLeft); break;
    case TRTFAlignment::raCenter: LBlock.setAlignment(Qt::AlignHCenter); break;
    case TRTFAlignment::raRight: LBlock.setAlignment(Qt::AlignRight); break;
    case TRTFAlignment::raJustify: LBlock.setAlignment(Qt::AlignJustify); break;
    }
    LBlock.setLeftMargin(std::max(0.0, Pixels(LParagraph.LeftIndent)));
    LBlock.setRightMargin(std::max(0.0, Pixels(LParagraph.RightIndent)));
    LBlock.setTextIndent(Pixels(LParagraph.FirstIndent));
    if (LIndex == 0)
      LCursor.setBlockFormat(LBlock);
    else
      LCursor.insertBlock(LBlock);
    for (const TRTFRun& LRun : LParagraph.Runs)
    {
      QTextCharFormat LFormat;
      LFormat.setFontWeight(LRun.Format.Bold ? QFont::Bold : QFont::Normal);
      LFormat.setFontItalic(LRun.Format.Italic);
      LFormat.setFontUnderline(LRun.Format.Underline);
      LFormat.setFontStrikeOut(LRun.Format.Strike);
      LFormat.setFontPointSize(LRun.Format.HalfPoints / 2.0);
      if (!LRun.Format.FontName.isEmpty())
        LFormat.setFontFamilies({LRun.Format.FontName});
      if (LRun.Format.Color.isValid())
        LFormat.setForeground(LRun.Format.Color);
      if (LRun.Format.Background.isValid())
        LFormat.setBackground(LRun.Format.Background);
      LCursor.insertText(LRun.Text, LFormat);
    }
  }
  LCursor.endEditBlock();
  ATarget.setUndoRedoEnabled(LUndo);
}
