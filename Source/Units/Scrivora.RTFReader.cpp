// A reader of rich text for the preview: the text with its character and
// paragraph formats; tables of styles, pictures, objects and the other
// destinations are passed over. The reader walks the input once, byte by
// byte, so any input ends in time proportional to its size.

#include "Scrivora.RTFReader.h"

#include "Velloc.Encoding.h"

#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace
{

// U+2028 keeps a break inside its paragraph. \line produces it, RTFRunText turns stray paragraph
// separators into it, and PlainText writes it out as '\n'.
constexpr char16_t CLineSeparator = 0x2028;
// Used as the document's code page until \ansicpg, \mac, \pc or \pca sets another. FlushBytes also
// falls back to it when no encoding exists for the gathered bytes' code page.
constexpr int32_t CDefaultCodePage = 1252;

// Where the text of the current group goes: the shown text, nowhere, font-table entries or
// colour-table entries. It is held per group, so a closing brace restores the parent's
// destination.
enum class TRTFDestination : uint8_t
{
  rdText,
  rdSkip,
  rdFontTable,
  rdColorTable
};

// One font-table entry, looked up by Number for \f and \deff.
struct TRTFFont
{
  int32_t Number = 0;
  int32_t CodePage = 0; // 0: the document's
  QString Name;
};

// State that a group inherits from its parent and loses at its closing brace. OpenGroup pushes a
// copy of the top, and CloseGroup pops it.
struct TRTFGroupState
{
  TRTFDestination Destination = TRTFDestination::rdText;
  TRTFCharFormat Char;
  // -1 means no \f in this group or its parents, so CurrentCodePage and AppendText use
  // FDefaultFont instead.
  int32_t FontNumber = -1;
  int32_t UnicodeSkip = 1; // \ucN
  bool Hidden = false;     // \v
  TRTFAlignment Alignment = TRTFAlignment::raLeft;
  // Indents in twips as given by \li, \ri and \fi; Fill divides them by 15 to get pixels.
  int32_t LeftIndent = 0;
  int32_t RightIndent = 0;
  int32_t FirstIndent = 0;
};

// Windows code pages of the font character sets.
int32_t RTFCharsetCodePage(int32_t ACharset)
{
  // A charset missing from this switch gives 0, which CurrentCodePage ignores, so text in that
  // font uses the document's code page.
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

// Value of one hex digit of either case, or -1 for any other character; ControlSymbol stops
// reading a \' escape at the first -1.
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

// Only ASCII letters form a control word's name, so "\b0" splits into the word "b" and the
// parameter 0.
bool RTFIsLetter(char AChar)
{
  return (AChar >= 'a' && AChar <= 'z') || (AChar >= 'A' && AChar <= 'Z');
}
bool RTFIsDigit(char AChar)
{
  return AChar >= '0' && AChar <= '9';
}

// Control characters and the marks the text document keeps for itself (of
// paragraphs, frames, objects) are no text of a run: \u13 or a raw control
// in plain text would otherwise break a paragraph the reader never made.
QString RTFRunText(const QString& AText)
{
  // Tab is the one control character that stays; everything below 0x20 except it counts as
  // foreign, along with the marks listed here.
  const auto LForeign = [](QChar AChar)
  {
    const char16_t LCode = AChar.unicode();
    return (LCode < 0x20 && LCode != u'\t') || LCode == 0x2029 || LCode == 0xFDD0 || LCode == 0xFDD1 || LCode == 0xFFFC;
  };
  // When nothing needs removing, the input is returned as it is and no new string is built.
  if (std::none_of(AText.begin(), AText.end(), LForeign))
    return AText;
  // A paragraph separator becomes a line separator and other foreign characters are dropped. For
  // example, "a", U+0001, "b", U+2029, "c" becomes "ab", U+2028, "c".
  QString LText;
  LText.reserve(AText.size());
  for (const QChar LChar : AText)
    if (LChar.unicode() == 0x2029)
      LText += QChar(CLineSeparator);
    else if (!LForeign(LChar))
      LText += LChar;
  return LText;
}

// Used once: construct it over the input, then call Run. FInput is a view, so the bytes must
// outlive the parser.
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
  void TakeParagraphFormats();
  void AppendText(const QString& AText);
  int32_t CurrentCodePage() const;
  const TRTFFont* FindFont(int32_t ANumber) const;
  QColor TableColor(int32_t AIndex) const;
  TRTFCharFormat PlainFormat() const;
  // A fallback character of \uN that the reader passes over.
  bool SkipFallback();

  TRTFGroupState& State() { return FStates.back(); }
  const TRTFGroupState& State() const { return FStates.back(); }

  // FPos is the index of the next unread byte. Run advances it, and so do ControlSymbol (for \'hh)
  // and ControlWord (for \bin).
  QByteArrayView FInput;
  qsizetype FPos = 0;
  // Empty before the first '{' and after the outermost group closes; every handler checks for
  // empty before calling State().
  std::vector<TRTFGroupState> FStates;
  // Groups below the depth limit that are only counted.
  int64_t FSkippedDepth = 0;
  // Set when the outermost group closes or an unmatched '}' arrives; Run stops reading there.
  bool FEnded = false;
  int32_t FDocumentCodePage = CDefaultCodePage;
  int32_t FDefaultFont = -1;
  int32_t FPendingSkip = 0;
  // Fonts in table order. FFontEntry is the entry being built, and FFontNameBytes holds its raw
  // name bytes, capped at 256.
  QList<TRTFFont> FFonts;
  TRTFFont FFontEntry;
  QByteArray FFontNameBytes;
  // FColors is the colour table. A component left at -1 was not given in the current entry.
  QList<QColor> FColors;
  int32_t FRed = -1, FGreen = -1, FBlue = -1;
  // Text bytes not yet decoded; all of them belong to FBytesCodePage.
  QByteArray FBytes;
  int32_t FBytesCodePage = 0;
  // The last encoding looked up, kept under the code page it was asked for, so FlushBytes skips a
  // lookup while the code page stays the same.
  const TVellocEncoding* FEncoding = nullptr;
  int32_t FEncodingCodePage = 0;
  TRTFDocument FDocument;
  // FParagraph is the paragraph being built. FParagraphsEnded records whether \par or a similar
  // word has ended any paragraph.
  TRTFParagraph FParagraph;
  bool FParagraphsEnded = false;
};

TRTFDocument TRTFParser::Run()
{
  FDocument.IsRTF = true;
  // Room for 64 group states, so that ordinary nesting does not reallocate the stack.
  FStates.reserve(64);
  const qsizetype LSize = FInput.size();
  while (FPos < LSize && !FEnded)
  {
    // Braces, backslashes and raw line breaks are structure; every other byte goes to TextByte.
    const char LChar = FInput[FPos++];
    switch (LChar)
    {
    case '{': OpenGroup(); break;
    case '}': CloseGroup(); break;
    case '\\':
    {
      // A backslash that is the last byte of the input is dropped.
      if (FPos >= LSize)
        break;
      const char LNext = FInput[FPos];
      if (RTFIsLetter(LNext))
      {
        const qsizetype LStart = FPos;
        // A name is read up to 32 letters. Letters past that are read as a parameter-less word,
        // and the following letters come back as text bytes.
        while (FPos < LSize && RTFIsLetter(FInput[FPos]) && FPos - LStart < 32)
          ++FPos;
        const QByteArrayView LWord = FInput.sliced(LStart, FPos - LStart);
        bool LNegative = false;
        // '-' is a sign only when a digit follows it; otherwise it stays in the input and is read
        // as text.
        if (FPos + 1 < LSize && FInput[FPos] == '-' && RTFIsDigit(FInput[FPos + 1]))
        {
          LNegative = true;
          ++FPos;
        }
        bool LHasParameter = false;
        int64_t LValue = 0;
        // For example, "\fs24 " gives the word "fs" with the parameter 24, and the single space
        // after it is consumed.
        for (int LDigits = 0; FPos < LSize && RTFIsDigit(FInput[FPos]); ++FPos, ++LDigits)
        {
          LHasParameter = true;
          // Longer numbers are read to their end and held at the limit.
          if (LDigits < 10)
            LValue = LValue * 10 + (FInput[FPos] - '0');
        }
        // Ten digits at most build the value, and it is capped at INT32_MAX: "\fs99999999999"
        // gives 2147483647. The negation below therefore always fits in an int32_t.
        LValue = std::min<int64_t>(LValue, INT32_MAX);
        // Exactly one space ends a control word; any further spaces are text.
        if (FPos < LSize && FInput[FPos] == ' ')
          ++FPos;
        ControlWord(LWord, LHasParameter, int32_t(LNegative ? -LValue : LValue));
      }
      else
      {
        // A control symbol is the single non-letter after the backslash.
        ++FPos;
        ControlSymbol(LNext);
      }
      break;
    }
    // Raw CR and LF in the source are never text. A paragraph ends only at \par, at a similar
    // word, or at a backslash before a line break.
    case '\r':
    case '\n': break;
    default: TextByte(LChar); break;
    }
  }
  // Bytes still waiting are decoded. States remain only when the input ended inside a group; the
  // last paragraph then takes the innermost open group's formats.
  FlushBytes();
  if (!FStates.empty() && !FParagraph.Runs.isEmpty())
    TakeParagraphFormats();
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
  // Past the depth limit, groups are only counted. Their content is ignored until the count
  // returns to zero, so the stack never grows beyond TRTFReader::CMaxGroupDepth.
  if (FSkippedDepth > 0 || int32_t(FStates.size()) >= TRTFReader::CMaxGroupDepth)
  {
    ++FSkippedDepth;
    return;
  }
  // The first group gets a fresh root state with default formats; every later group starts as a
  // copy of its parent.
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
  // The text of the closing group is decoded and appended while that group's format is still on
  // top.
  FlushBytes();
  FPendingSkip = 0;
  if (FSkippedDepth > 0)
  {
    --FSkippedDepth;
    return;
  }
  // A '}' with no open group ends reading.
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
  // This runs only when the table's own group closes, not a nested entry group inside it. So
  // "{\fonttbl{\f0 Arial}}" still records "Arial" when the outer group closes.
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

// Linear search; with duplicate numbers, the first entry wins. The pointer stays valid only until
// FFonts changes, so callers use it immediately.
const TRTFFont* TRTFParser::FindFont(int32_t ANumber) const
{
  for (const TRTFFont& LFont : FFonts)
    if (LFont.Number == ANumber)
      return &LFont;
  return nullptr;
}

// Index 0 and any index out of range give an invalid QColor, which Fill reads as "no colour set".
QColor TRTFParser::TableColor(int32_t AIndex) const
{
  if (AIndex <= 0 || AIndex >= FColors.size())
    return QColor();
  return FColors[AIndex];
}

// The code page comes from the group's \f font, or else the \deff font, when that font has its own
// code page; otherwise the document's code page is used.
int32_t TRTFParser::CurrentCodePage() const
{
  if (!FStates.empty())
    if (const TRTFFont* LFont = FindFont(State().FontNumber >= 0 ? State().FontNumber : FDefaultFont))
      if (LFont->CodePage > 0)
        return LFont->CodePage;
  return FDocumentCodePage;
}

// \plain resets every character format except the font name, which stays the default font's.
TRTFCharFormat TRTFParser::PlainFormat() const
{
  TRTFCharFormat LFormat;
  if (const TRTFFont* LFont = FindFont(FDefaultFont))
    LFormat.FontName = LFont->Name;
  return LFormat;
}

// Each call consumes one pending fallback unit. A unit is a text byte, a \'hh, a control word or a
// control symbol.
bool TRTFParser::SkipFallback()
{
  if (FPendingSkip <= 0)
    return false;
  --FPendingSkip;
  return true;
}

// The control words the reader acts on; all others are passed over.
enum class TRTFWord : uint8_t
{
  rwBin,
  rwU,
  rwRed,
  rwGreen,
  rwBlue,
  rwF,
  rwFcharset,
  rwCpg,
  rwFontSkip,
  rwSkip,
  rwFonttbl,
  rwColortbl,
  rwPar,
  rwLine,
  rwTab,
  rwB,
  rwI,
  rwUlnone,
  rwUl,
  rwStrike,
  rwFs,
  rwCf,
  rwCb,
  rwPlain,
  rwPard,
  rwQl,
  rwQc,
  rwQr,
  rwQj,
  rwLi,
  rwRi,
  rwFi,
  rwUc,
  rwAnsicpg,
  rwMac,
  rwPc,
  rwPca,
  rwDeff,
  rwSymbol,
  rwHidden
};

struct TRTFWordEntry
{
  TRTFWord Word;
  char16_t Symbol = 0;
};

// Built once, on the first call, as a function-local static.
const std::unordered_map<std::string_view, TRTFWordEntry>& RTFWords()
{
  using enum TRTFWord;
  static const std::unordered_map<std::string_view, TRTFWordEntry> CWords = {{"bin", {rwBin}},
                                                                             {"u", {rwU}},
                                                                             {"red", {rwRed}},
                                                                             {"green", {rwGreen}},
                                                                             {"blue", {rwBlue}},
                                                                             {"f", {rwF}},
                                                                             {"fcharset", {rwFcharset}},
                                                                             {"cpg", {rwCpg}},
                                                                             {"panose", {rwFontSkip}},
                                                                             {"falt", {rwFontSkip}},
                                                                             // Destinations whose text is not shown.
                                                                             {"pict", {rwSkip}},
                                                                             {"object", {rwSkip}},
                                                                             {"info", {rwSkip}},
                                                                             {"stylesheet", {rwSkip}},
                                                                             {"header", {rwSkip}},
                                                                             {"headerl", {rwSkip}},
                                                                             {"headerr", {rwSkip}},
                                                                             {"headerf", {rwSkip}},
                                                                             {"footer", {rwSkip}},
                                                                             {"footerl", {rwSkip}},
                                                                             {"footerr", {rwSkip}},
                                                                             {"footerf", {rwSkip}},
                                                                             {"listtable", {rwSkip}},
                                                                             {"listoverridetable", {rwSkip}},
                                                                             {"revtbl", {rwSkip}},
                                                                             {"filetbl", {rwSkip}},
                                                                             {"xe", {rwSkip}},
                                                                             {"tc", {rwSkip}},
                                                                             {"nonshppict", {rwSkip}},
                                                                             {"themedata", {rwSkip}},
                                                                             {"colorschememapping", {rwSkip}},
                                                                             {"rsidtbl", {rwSkip}},
                                                                             {"private", {rwSkip}},
                                                                             {"txe", {rwSkip}},
                                                                             {"datastore", {rwSkip}},
                                                                             {"latentstyles", {rwSkip}},
                                                                             {"generator", {rwSkip}},
                                                                             {"fldinst", {rwSkip}},
                                                                             {"fonttbl", {rwFonttbl}},
                                                                             {"colortbl", {rwColortbl}},
                                                                             {"par", {rwPar}},
                                                                             {"sect", {rwPar}},
                                                                             {"page", {rwPar}},
                                                                             {"row", {rwPar}},
                                                                             {"line", {rwLine}},
                                                                             {"tab", {rwTab}},
                                                                             {"cell", {rwTab}},
                                                                             {"b", {rwB}},
                                                                             {"i", {rwI}},
                                                                             {"ulnone", {rwUlnone}},
                                                                             {"ul", {rwUl}},
                                                                             {"uld", {rwUl}},
                                                                             {"uldash", {rwUl}},
                                                                             {"uldashd", {rwUl}},
                                                                             {"uldashdd", {rwUl}},
                                                                             {"uldb", {rwUl}},
                                                                             {"ulw", {rwUl}},
                                                                             {"ulwave", {rwUl}},
                                                                             {"ulth", {rwUl}},
                                                                             {"ulhwave", {rwUl}},
                                                                             {"ululdbwave", {rwUl}},
                                                                             {"ulthd", {rwUl}},
                                                                             {"ulthdash", {rwUl}},
                                                                             {"strike", {rwStrike}},
                                                                             {"striked", {rwStrike}},
                                                                             {"fs", {rwFs}},
                                                                             {"cf", {rwCf}},
                                                                             {"cb", {rwCb}},
                                                                             {"highlight", {rwCb}},
                                                                             {"chcbpat", {rwCb}},
                                                                             {"plain", {rwPlain}},
                                                                             {"pard", {rwPard}},
                                                                             {"ql", {rwQl}},
                                                                             {"qc", {rwQc}},
                                                                             {"qr", {rwQr}},
                                                                             {"qj", {rwQj}},
                                                                             {"li", {rwLi}},
                                                                             {"ri", {rwRi}},
                                                                             {"fi", {rwFi}},
                                                                             {"uc", {rwUc}},
                                                                             {"ansicpg", {rwAnsicpg}},
                                                                             {"mac", {rwMac}},
                                                                             {"pc", {rwPc}},
                                                                             {"pca", {rwPca}},
                                                                             {"deff", {rwDeff}},
                                                                             {"v", {rwHidden}},
                                                                             {"emdash", {rwSymbol, 0x2014}},
                                                                             {"endash", {rwSymbol, 0x2013}},
                                                                             {"emspace", {rwSymbol, 0x2003}},
                                                                             {"enspace", {rwSymbol, 0x2002}},
                                                                             {"bullet", {rwSymbol, 0x2022}},
                                                                             {"lquote", {rwSymbol, 0x2018}},
                                                                             {"rquote", {rwSymbol, 0x2019}},
                                                                             {"ldblquote", {rwSymbol, 0x201C}},
                                                                             {"rdblquote", {rwSymbol, 0x201D}}};
  return CWords;
}

void TRTFParser::ControlWord(QByteArrayView AWord, bool AHasParameter, int32_t AParameter)
{
  using enum TRTFWord;
  const auto& LWords = RTFWords();
  // The lookup is by exact, case-sensitive name.
  const auto LFound = LWords.find(std::string_view(AWord.data(), size_t(AWord.size())));
  const bool LKnown = LFound != LWords.end();
  // An unknown word is not in the table; below, it only consumes a pending fallback unit and has
  // no other effect.
  const TRTFWord LWord = LKnown ? LFound->second.Word : rwSkip;
  if (LKnown && LWord == rwBin)
  {
    // Binary data, passed over also in skipped groups (it may hold braces),
    // and never beyond the end.
    FlushBytes();
    // "\bin5 " skips the next five bytes. A missing or negative length skips none, and the skip
    // stops at the end of the input.
    const qsizetype LLength = AHasParameter ? std::max<qsizetype>(0, AParameter) : 0;
    FPos += std::min(LLength, FInput.size() - FPos);
    return;
  }
  // Before the first group, or past the depth limit, only \bin has any effect.
  if (FStates.empty() || FSkippedDepth > 0)
    return;
  TRTFGroupState& LState = State();
  if (LState.Destination == TRTFDestination::rdSkip)
    return;
  if (LKnown && LWord == rwU)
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
  // Any control word counts as a fallback character of \u.
  if (SkipFallback() || !LKnown)
    return;

  if (LState.Destination == TRTFDestination::rdColorTable)
  {
    // Components are clamped to 0..255, so \red300 is stored as 255; every other word is ignored
    // inside the colour table.
    const int32_t LValue = std::clamp(AParameter, 0, 255);
    if (LWord == rwRed)
      FRed = LValue;
    else if (LWord == rwGreen)
      FGreen = LValue;
    else if (LWord == rwBlue)
      FBlue = LValue;
    return;
  }
  if (LState.Destination == TRTFDestination::rdFontTable)
  {
    // A later \cpg overrides \fcharset when its value is positive. \panose, \falt or a skipped
    // destination hides the rest of the group it appears in.
    if (LWord == rwF)
      FFontEntry.Number = AParameter;
    else if (LWord == rwFcharset)
      FFontEntry.CodePage = RTFCharsetCodePage(AParameter);
    else if (LWord == rwCpg && AParameter > 0)
      FFontEntry.CodePage = AParameter;
    else if (LWord == rwFontSkip || LWord == rwSkip)
      LState.Destination = TRTFDestination::rdSkip;
    return;
  }

  // Bytes gathered so far are decoded in the format in force before this word changes it.
  FlushBytes();
  // Switches: a parameter of 0 turns them off.
  const bool LOn = !AHasParameter || AParameter != 0;
  TRTFCharFormat& LChar = LState.Char;
  switch (LWord)
  {
  // Only the current group changes, and it is popped at its closing brace. The whole group,
  // including nested groups that copy it, stays hidden.
  case rwSkip: LState.Destination = TRTFDestination::rdSkip; break;
  case rwFonttbl:
    LState.Destination = TRTFDestination::rdFontTable;
    // Only the entry being built is reset; fonts read from earlier tables stay in FFonts.
    FFontEntry = TRTFFont();
    FFontNameBytes.clear();
    break;
  case rwColortbl:
    LState.Destination = TRTFDestination::rdColorTable;
    // A second \colortbl replaces the first.
    FColors.clear();
    FRed = FGreen = FBlue = -1;
    break;
  // \par, \sect, \page and \row all end a paragraph.
  case rwPar: EndParagraph(); break;
  case rwLine: Character(CLineSeparator); break;
  // \tab and \cell both give a tab.
  case rwTab: Character(u'\t'); break;
  case rwSymbol: Character(LFound->second.Symbol); break;
  case rwB: LChar.Bold = LOn; break;
  case rwI: LChar.Italic = LOn; break;
  case rwUlnone: LChar.Underline = false; break;
  case rwUl: LChar.Underline = LOn; break;
  case rwStrike: LChar.Strike = LOn; break;
  case rwF:
  {
    LState.FontNumber = AParameter;
    const TRTFFont* LFont = FindFont(AParameter);
    // An unknown font number gives an empty name, so Fill leaves the default family.
    LChar.FontName = LFont ? LFont->Name : QString();
    break;
  }
  case rwFs:
    // One to 800 points: anything else is no size a page can show.
    LChar.HalfPoints = AHasParameter && AParameter > 0 ? std::clamp(AParameter, 2, 1600) : 24;
    break;
  case rwCf: LChar.Color = TableColor(AParameter); break;
  case rwCb: LChar.Background = TableColor(AParameter); break;
  case rwPlain:
    LChar = PlainFormat();
    LState.FontNumber = FDefaultFont;
    LState.Hidden = false;
    break;
  case rwPard:
    // \pard resets paragraph formats only; character formats stay.
    LState.Alignment = TRTFAlignment::raLeft;
    LState.LeftIndent = LState.RightIndent = LState.FirstIndent = 0;
    break;
  case rwQl: LState.Alignment = TRTFAlignment::raLeft; break;
  case rwQc: LState.Alignment = TRTFAlignment::raCenter; break;
  case rwQr: LState.Alignment = TRTFAlignment::raRight; break;
  case rwQj: LState.Alignment = TRTFAlignment::raJustify; break;
  // Indents held within about 22 inches, so that none empties the page.
  case rwLi: LState.LeftIndent = std::clamp(AParameter, -31680, 31680); break;
  case rwRi: LState.RightIndent = std::clamp(AParameter, -31680, 31680); break;
  case rwFi: LState.FirstIndent = std::clamp(AParameter, -31680, 31680); break;
  case rwUc: LState.UnicodeSkip = std::clamp(AParameter, 0, 16); break;
  case rwAnsicpg:
    // A code page is taken only when an encoding exists for it, so FDocumentCodePage always names
    // one that GetEncoding knows, or the default.
    if (AParameter > 0 && TVellocEncoding::GetEncoding(AParameter))
      FDocumentCodePage = AParameter;
    break;
  case rwMac: FDocumentCodePage = 10000; break;
  case rwPc: FDocumentCodePage = 437; break;
  case rwPca: FDocumentCodePage = 850; break;
  // The number need not match any entry; FindFont then returns null, and the default font plays no
  // part.
  case rwDeff: FDefaultFont = AParameter; break;
  case rwHidden: LState.Hidden = LOn; break;
  default: break;
  }
}

void TRTFParser::ControlSymbol(char ASymbol)
{
  if (FStates.empty() || FSkippedDepth > 0)
    return;
  TRTFGroupState& LState = State();
  // The group after \* is skipped whether or not the word that follows it is known.
  if (ASymbol == '*')
  {
    FlushBytes();
    LState.Destination = TRTFDestination::rdSkip;
    return;
  }
  // The hex digits are consumed before the skip checks, so a \'hh in a skipped group never leaves
  // its digits behind as text.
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
    // "\'e9" adds the byte 0xE9, which is decoded later in the current code page.
    HexByte(uint8_t(LHigh * 16 + LLow));
    return;
  }
  if (LState.Destination == TRTFDestination::rdSkip)
    return;
  switch (ASymbol)
  {
  case '\\':
  case '{':
  // Escaped backslashes and braces become literal text bytes, so inside the font table they become
  // part of the name.
  case '}': TextByte(ASymbol); return;
  case '\r':
  case '\n':
    // A backslash before a raw line break ends the paragraph, as \par does.
    if (!SkipFallback() && LState.Destination == TRTFDestination::rdText)
    {
      FlushBytes();
      EndParagraph();
    }
    return;
  default: break;
  }
  // Any other symbol counts as a fallback unit and does nothing outside body text.
  if (SkipFallback() || LState.Destination != TRTFDestination::rdText)
    return;
  FlushBytes();
  switch (ASymbol)
  {
  // \~ gives a no-break space, \- a soft hyphen and \_ a non-breaking hyphen; unknown symbols give
  // nothing.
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
    // In the colour table only ';' matters, and it closes an entry: "\red255\green0\blue0;" adds
    // red.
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
      // The bytes before ';' form the name, read as Latin-1 and trimmed; escaped bytes join it
      // through HexByte.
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
  // A text byte waits with the other undecoded bytes, so multibyte characters decode whole.
  HexByte(uint8_t(AByte));
}

void TRTFParser::HexByte(uint8_t AByte)
{
  // In the font table, an escaped byte is part of the font name.
  if (State().Destination == TRTFDestination::rdFontTable)
  {
    if (FFontNameBytes.size() < 256)
      FFontNameBytes.append(char(AByte));
    return;
  }
  if (State().Destination != TRTFDestination::rdText)
    return;
  const int32_t LCodePage = CurrentCodePage();
  // Bytes in one buffer always share one code page; a change of code page first decodes the
  // earlier bytes in their own.
  if (!FBytes.isEmpty() && LCodePage != FBytesCodePage)
    FlushBytes();
  FBytesCodePage = LCodePage;
  FBytes.append(char(AByte));
}

void TRTFParser::FlushBytes()
{
  if (FBytes.isEmpty())
    return;
  // Decoding the bytes together lets a double-byte code page pair "\'hh\'hh" halves into one
  // character.
  if (!FEncoding || FEncodingCodePage != FBytesCodePage)
  {
    // An unknown code page falls back to 1252. The cache is still kept under the requested code
    // page, so the next flush in that code page does no lookup.
    FEncoding = TVellocEncoding::GetEncoding(FBytesCodePage);
    if (!FEncoding)
      FEncoding = TVellocEncoding::GetEncoding(CDefaultCodePage);
    FEncodingCodePage = FBytesCodePage;
  }
  // Latin-1 is used when even the default encoding is unavailable.
  const QString LText = FEncoding ? FEncoding->GetString(FBytes) : QString::fromLatin1(FBytes);
  FBytes.truncate(0);
  AppendText(LText);
}

void TRTFParser::Character(char16_t AChar)
{
  // One UTF-16 unit joins the current run. Callers flush bytes first so that the order of the text
  // is kept; outside body text the unit is dropped.
  if (FStates.empty() || State().Destination != TRTFDestination::rdText)
    return;
  AppendText(QString(QChar(AChar)));
}

void TRTFParser::AppendText(const QString& AText)
{
  if (AText.isEmpty() || FStates.empty())
    return;
  const QString LText = RTFRunText(AText);
  if (LText.isEmpty())
    return;
  const TRTFGroupState& LState = State();
  // Hidden text (\v) is dropped after it is cleaned.
  if (LState.Hidden)
    return;
  TRTFCharFormat LFormat = LState.Char;
  // Text before any \f is in the document's default font.
  if (LState.FontNumber < 0 && LFormat.FontName.isEmpty())
    if (const TRTFFont* LFont = FindFont(FDefaultFont))
      LFormat.FontName = LFont->Name;
  // Until its end, a paragraph has the formats in force at its first text.
  if (FParagraph.Runs.isEmpty())
    TakeParagraphFormats();
  // Adjacent text with an equal format merges into one run: "a{}b" gives one run "ab", while "a{\b
  // b}c" gives three.
  if (!FParagraph.Runs.isEmpty() && FParagraph.Runs.back().Format == LFormat)
    FParagraph.Runs.back().Text += LText;
  else
    FParagraph.Runs.append(TRTFRun{LText, LFormat});
}

void TRTFParser::TakeParagraphFormats()
{
  // The formats of the innermost group are copied into the paragraph being built.
  const TRTFGroupState& LState = State();
  FParagraph.Alignment = LState.Alignment;
  FParagraph.LeftIndent = LState.LeftIndent;
  FParagraph.RightIndent = LState.RightIndent;
  FParagraph.FirstIndent = LState.FirstIndent;
}

void TRTFParser::EndParagraph()
{
  // A paragraph has the formats in force at its end.
  TakeParagraphFormats();
  // The ended paragraph is appended, and a fresh paragraph with default formats takes its place.
  // Callers decode pending bytes before calling this.
  FDocument.Paragraphs.append(std::exchange(FParagraph, TRTFParagraph()));
  FParagraphsEnded = true;
}

// A lone half of a surrogate pair (a \uN of a broken pair) becomes U+FFFD.
void RTFMendSurrogates(QString& AText)
{
  // Each run is mended on its own. A valid pair is kept, and a lone high or low half is replaced.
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
  // Runs are joined with no separator between them.
  QString LText;
  for (const TRTFRun& LRun : Runs)
    LText += LRun.Text;
  return LText;
}

QString TRTFDocument::PlainText() const
{
  // Paragraphs are joined with '\n', and line separators also become '\n': the paragraphs "a" and
  // "b", U+2028, "c" give "a\nb\nc".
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
  // "\xEF\xBB\xBF  {\rtf1" is accepted and "x{\rtf" is not; the check is case-sensitive.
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
    // Without an encoding, the bytes are read as UTF-8.
    const TVellocEncoding* LEncoding = APlainEncoding ? APlainEncoding : TVellocEncoding::UTF8WithoutBOM();
    QString LText = LEncoding->GetString(ABytes);
    if (LText.startsWith(QChar(0xFEFF)))
      LText.remove(0, 1);
    // CRLF, CR and LF each end a line: "a\r\nb\rc" gives three paragraphs. Empty input gives one
    // empty paragraph.
    LText.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    LText.replace(u'\r', u'\n');
    for (const QString& LLine : LText.split(u'\n'))
    {
      TRTFParagraph LParagraph;
      const QString LRunText = RTFRunText(LLine);
      if (!LRunText.isEmpty())
        LParagraph.Runs.append(TRTFRun{LRunText, TRTFCharFormat()});
      LDocument.Paragraphs.append(LParagraph);
    }
    return LDocument;
  }
  // LooksLikeRTF guarantees a '{', so the parse starts at the group, past any BOM and blanks.
  qsizetype LStart = ABytes.indexOf('{');
  TRTFDocument LDocument = TRTFParser(ABytes.sliced(LStart)).Run();
  for (TRTFParagraph& LParagraph : LDocument.Paragraphs)
    for (TRTFRun& LRun : LParagraph.Runs)
      RTFMendSurrogates(LRun.Text);
  return LDocument;
}

void TRTFReader::Fill(const TRTFDocument& ADocument, QTextDocument& ATarget)
{
  // The target is cleared and undo is turned off while it is filled; the earlier undo setting is
  // restored at the end.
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
    // Negative left and right indents are clamped to 0; the first-line indent keeps its sign, so a
    // hanging indent stays.
    LBlock.setLeftMargin(std::max(0.0, Pixels(LParagraph.LeftIndent)));
    LBlock.setRightMargin(std::max(0.0, Pixels(LParagraph.RightIndent)));
    LBlock.setTextIndent(Pixels(LParagraph.FirstIndent));
    // The first paragraph reuses the block that the cleared document already has, so N paragraphs
    // give N blocks.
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
      // 24 half-points give 12 points, and 3 give 1.5.
      LFormat.setFontPointSize(LRun.Format.HalfPoints / 2.0);
      // An empty name leaves the document's default family.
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
