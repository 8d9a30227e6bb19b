/*
 * Free helpers for the editor control: trimming, counting and changing case in text, tab
 * expansion, UTF-8 detection and character tests, colour arithmetic, font metrics, image resizing,
 * a modal message box, nested screen cursors and HTML clipboard data. Most are functions of their
 * arguments alone. TAutoCursor is the exception: its objects share one file-level list of pushed
 * cursors and the cursor shown before the first push, so the screen shows the newest cursor still
 * held by a live object. The visible-character count uses SSE2 when the compiler offers it and
 * falls back to a scalar loop for the tail or on other targets.
 */
#include "Velloc.Utils.h"
#include "ClipboardData.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <bit>
#include <cstdint>

#include <sys/mman.h>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

constexpr char16_t SubstituteChar = 0x001A;

// The blank and every control code below it count, compared as plain codes rather than Unicode
// white space.
inline bool IsTrimmable(QChar AChar)
{
  return AChar.unicode() <= 32 && AChar.unicode() != SubstituteChar;
}

} // namespace

void AdviseHugePages(void* AData, size_t ABytes)
{
  // Buffers under 4 MB are skipped outright, and the result of madvise is ignored.
  if (ABytes < 2 * CHugePage)
    return;
  // The start is rounded up and the end rounded down to 2 MB boundaries, so only whole pages
  // inside the buffer are advised: data at 0x1000 with 5 MB ends at 0x501000, giving the range
  // 0x200000 to 0x400000.
  const uintptr_t LFrom = (reinterpret_cast<uintptr_t>(AData) + CHugePage - 1) & ~uintptr_t(CHugePage - 1);
  const uintptr_t LTo = (reinterpret_cast<uintptr_t>(AData) + ABytes) & ~uintptr_t(CHugePage - 1);
  if (LTo > LFrom)
    madvise(reinterpret_cast<void*>(LFrom), LTo - LFrom, MADV_HUGEPAGE);
}

QString UninitializedLargeString(qsizetype ASize)
{
  QString LResult(ASize, Qt::Uninitialized);
  // The hint is given before any character is written, while the pages are still untouched.
  AdviseHugePages(LResult.data(), size_t(ASize) * sizeof(QChar));
  return LResult;
}

QString TextTrim(const QString& AText)
{
  // When neither end is trimmable, the argument is returned as it is. A text made only of
  // trimmable characters leaves LFirst past LLast, and mid then gives an empty string.
  if (AText.isEmpty() || (!IsTrimmable(AText.front()) && !IsTrimmable(AText.back())))
    return AText;
  qsizetype LFirst = 0;
  qsizetype LLast = AText.size() - 1;
  while (LFirst <= LLast && IsTrimmable(AText[LFirst]))
    ++LFirst;
  while (LLast >= LFirst && IsTrimmable(AText[LLast]))
    --LLast;
  return AText.mid(LFirst, LLast - LFirst + 1);
}

QString TextTrimLeft(const QString& AText)
{
  if (AText.isEmpty() || !IsTrimmable(AText.front()))
    return AText;
  qsizetype LFirst = 0;
  // An all-trimmable text runs LFirst up to the size, and mid at the size is empty.
  while (LFirst < AText.size() && IsTrimmable(AText[LFirst]))
    ++LFirst;
  return AText.mid(LFirst);
}

QString TextTrimRight(const QString& AText)
{
  if (AText.isEmpty() || !IsTrimmable(AText.back()))
    return AText;
  qsizetype LLast = AText.size() - 1;
  // LLast ends at -1 for an all-trimmable text, so left(0) returns an empty string.
  while (LLast >= 0 && IsTrimmable(AText[LLast]))
    --LLast;
  return AText.left(LLast + 1);
}

int32_t CountVisibleCharacters(QStringView AText)
{
  const char16_t* LData = AText.utf16();
  const qsizetype LSize = AText.size();
  qsizetype LCount = 0;
  qsizetype i = 0;
#ifdef __SSE2__
  // Eight at a time: each lane counts its characters above the blank, in
  // rounds short enough that no lane overflows.
  const __m128i LBias = _mm_set1_epi16(short(0x8000));
  // XOR with 0x8000 shifts both operands so that the signed 16-bit compare orders them as
  // unsigned, and characters at or above 0x8000 still count as above the blank.
  const __m128i LLimit = _mm_set1_epi16(short(32 ^ 0x8000));
  while (i + 8 <= LSize)
  {
    __m128i LLanes = _mm_setzero_si128();
    // LRoundEnd keeps every load inside the text and caps a round at 32768 loads. A lane therefore
    // reaches at most 32768 and never wraps as an unsigned 16-bit count.
    const qsizetype LRoundEnd = std::min<qsizetype>(LSize - 8, i + 8 * 32767);
    for (; i <= LRoundEnd; i += 8)
    {
      const __m128i LChars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LData + i));
      // The compare gives -1 in each lane whose character is above the blank, so subtracting it
      // adds one to that lane.
      LLanes = _mm_sub_epi16(LLanes, _mm_cmpgt_epi16(_mm_xor_si128(LChars, LBias), LLimit));
    }
    // Lane sums, unsigned, added in pairs to 32 bits.
    const __m128i LPairs = _mm_madd_epi16(_mm_srli_epi16(LLanes, 1), _mm_set1_epi16(2));
    // _mm_madd_epi16 multiplies signed values, so each lane is split into its upper bits doubled
    // plus its lowest bit. A lane of 40000, read as -25536, becomes 20000 times 2 plus 0, and the
    // pair sums come out unsigned in 32 bits.
    const __m128i LOdd = _mm_madd_epi16(_mm_and_si128(LLanes, _mm_set1_epi16(1)), _mm_set1_epi16(1));
    alignas(16) int32_t LSums[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(LSums), _mm_add_epi32(LPairs, LOdd));
    LCount += qsizetype(LSums[0]) + LSums[1] + LSums[2] + LSums[3];
  }
#endif
  // Counts the tail of under eight characters, or the whole text without SSE2, one character at a
  // time.
  for (; i < LSize; ++i)
    if (LData[i] > 32)
      ++LCount;
  return int32_t(LCount);
}

QString ToggleCase(const QString& AText)
{
  QString LResult = AText;
  for (QChar& LChar : LResult)
  {
    const char16_t C = LChar.unicode();
    // Letters swap case by subtracting or adding 32: 'a' (0x61) becomes 'A' (0x41).
    if (C >= u'a' && C <= u'z')
      LChar = QChar(char16_t(C - 32));
    else if (C >= u'A' && C <= u'Z')
      LChar = QChar(char16_t(C + 32));
  }
  return LResult;
}

QString TitleCase(const QString& AText)
{
  QString LResult = AText;
  bool LUpper = true;
  for (QChar& LChar : LResult)
  {
    const char16_t C = LChar.unicode();
    if (LUpper && C >= u'a' && C <= u'z')
      LChar = QChar(char16_t(C - 32));
    else if (!LUpper && C >= u'A' && C <= u'Z')
      LChar = QChar(char16_t(C + 32));
    // Only a blank starts a new word, judged by the character before any change. After a hyphen
    // the next letter is lowered, so "a-b c" becomes "A-b C".
    LUpper = C == u' ';
  }
  return LResult;
}

QString RemoveWhiteSpace(const QString& AText)
{
  QString LResult;
  LResult.reserve(AText.size());
  for (QChar LChar : AText)
    if (!LChar.isSpace())
      LResult.append(LChar);
  return LResult;
}

bool CharInString(QChar AChar, const QString& AText)
{
  return AText.contains(AChar);
}

QString ConvertTabs(const QString& AText, int32_t ATabWidth, bool& AHasTabs, bool AColumns)
{
  AHasTabs = false;
  // Text without a tab is returned unchanged, with AHasTabs false.
  const qsizetype LFirstTab = AText.indexOf(QLatin1Char('\t'));
  if (LFirstTab < 0)
    return AText;
  AHasTabs = true;
  // A width below 1 would divide by zero in column mode; such a tab takes one column.
  const int32_t LWidth = std::max<int32_t>(ATabWidth, 1);
  QString LResult;
  // The reserve is only an estimate; the appends grow the buffer past it.
  LResult.reserve(AText.size() + 8 * LWidth);
  // The part before the first tab is copied in one piece.
  LResult.append(QStringView(AText).left(LFirstTab));
  for (qsizetype i = LFirstTab; i < AText.size(); ++i)
  {
    const QChar LChar = AText[i];
    if (LChar == QLatin1Char('\t'))
    {
      // In column mode, the blanks fill to the next multiple of the width, counted from the start
      // of the result and not from the last line break: with width 4 and 6 characters written, 4 -
      // 6 % 4 gives 2 blanks. Otherwise each tab becomes ATabWidth blanks, and a width below 1
      // gives none.
      const qsizetype LBlanks = AColumns ? LWidth - (LResult.size() % LWidth) : ATabWidth;
      LResult.append(QString(std::max<qsizetype>(LBlanks, 0), QLatin1Char(' ')));
    }
    else
      LResult.append(LChar);
  }
  return LResult;
}

QChar CaseNone(QChar AChar)
{
  return AChar;
}

QString StringCaseNone(const QString& AText)
{
  return AText;
}

QChar CaseUpper(QChar AChar)
{
  const char16_t C = AChar.unicode();
  // ASCII lower-case letters are raised by 32. Each listed code point, in either case, maps to the
  // ASCII capital shown, and any other character is returned as it is.
  if (C >= u'a' && C <= u'z')
    return QChar(char16_t(C - 32));
  switch (C)
  {
  case u'\u00E7':
  case u'\u00C7': return QLatin1Char('C');
  case u'\u011F':
  case u'\u011E': return QLatin1Char('G');
  case u'\u0131':
  case u'\u0130': return QLatin1Char('I');
  case u'\u015F':
  case u'\u015E': return QLatin1Char('S');
  default: return AChar;
  }
}

bool IsCombiningCharacter(QChar AChar)
{
  // Spacing, enclosing and non-spacing marks count; every other category does not.
  switch (AChar.category())
  {
  case QChar::Mark_SpacingCombining:
  case QChar::Mark_Enclosing:
  case QChar::Mark_NonSpacing: return true;
  default: return false;
  }
}

bool IsCP1252Char(QChar AChar)
{
  switch (AChar.unicode())
  {
  case 0x0152:
  case 0x0153:
  case 0x0160:
  case 0x0161:
  case 0x0178:
  case 0x017D:
  case 0x017E:
  case 0x0192:
  case 0x02C6:
  case 0x02DC:
  case 0x2013:
  case 0x2014:
  case 0x2018:
  case 0x2019:
  case 0x201C:
  case 0x201D:
  case 0x201E:
  case 0x2020:
  case 0x2021:
  case 0x2022:
  case 0x2030:
  case 0x2039:
  case 0x203A:
  case 0x20AC:
  case 0x2122: return true;
  default: return false;
  }
}

bool IsRightToLeftCharacter(QChar AChar, bool AIncludeWhitespace)
{
  const char16_t C = AChar.unicode();
  // Tab and blank are decided by AIncludeWhitespace alone; any other character is right-to-left
  // only inside the two code ranges tested.
  if (C == u'\t' || C == u' ')
    return AIncludeWhitespace;
  return (C >= 0x0590 && C <= 0x06FF) || (C >= 0x0750 && C <= 0x077F);
}

bool IsUTF8(const char* ABytes, int64_t ASize, bool& AWithBOM, bool ABlockIsSample)
{
  AWithBOM = false;
  // An empty block or a null pointer is not UTF-8, and AWithBOM stays false.
  if (ASize <= 0 || !ABytes)
    return false;
  const auto* LBytes = reinterpret_cast<const uint8_t*>(ABytes);
  // A leading byte-order mark settles the answer without checking the rest.
  if (ASize >= 3 && LBytes[0] == 0xEF && LBytes[1] == 0xBB && LBytes[2] == 0xBF)
  {
    AWithBOM = true;
    return true;
  }

  // The run of continuation bytes from AFrom, counted up to four.
  auto Run = [&](int64_t AFrom)
  {
    int LCount = 0;
    // Stops at four, at the end of the block, or at the first byte outside 0x80..0xBF. A count
    // above the needed length therefore shows stray continuation bytes after a sequence.
    while (LCount < 4 && AFrom + LCount < ASize && LBytes[AFrom + LCount] >= 0x80 && LBytes[AFrom + LCount] <= 0xBF)
      ++LCount;
    return LCount;
  };

  // Every sequence of the block is checked: a Latin-1 file whose first
  // accented letters happen to form UTF-8 must not be read as UTF-8.
  bool LFoundMultiByte = false;
  int64_t i = 0;
  while (i < ASize)
  {
    const uint8_t LLead = LBytes[i];
    // ASCII bytes pass but never make the block UTF-8 by themselves.
    if (LLead < 0x80)
    {
      ++i;
      continue;
    }
    int LFirstOffset = 1;              // where the counted run starts
    int LNeeded = 0;                   // its length
    uint8_t LLow = 0x80, LHigh = 0xBF; // range of the byte after the lead, when restricted
    bool LRestricted = false;
    // For these leads the second byte has no extra restriction: C2..DF take one continuation,
    // E1..EC, EE and EF take two, and F1..F3 take three.
    if (LLead >= 0xC2 && LLead <= 0xDF)
      LNeeded = 1;
    else if ((LLead >= 0xE1 && LLead <= 0xEC) || LLead == 0xEE || LLead == 0xEF)
      LNeeded = 2;
    else if (LLead >= 0xF1 && LLead <= 0xF3)
      LNeeded = 3;
    else if (LLead == 0xE0 || LLead == 0xED || LLead == 0xF0 || LLead == 0xF4)
    {
      // For E0, ED, F0 and F4, the byte after the lead is checked on its own against LLow..LHigh.
      // The run is then counted from the byte after it, so LNeeded is one less than the total
      // number of continuations.
      LRestricted = true;
      LFirstOffset = 2;
      LNeeded = LLead == 0xE0 || LLead == 0xED ? 1 : 2;
      LLow = LLead == 0xE0 ? 0xA0 : LLead == 0xF0 ? 0x90 : 0x80;
      LHigh = LLead == 0xED ? 0x9F : LLead == 0xF4 ? 0x8F : 0xBF;
    }
    else
      return false; // a continuation byte without a lead, C0, C1, F5 to FF

    if (LRestricted)
    {
      // A restricted lead as the last byte of the block counts as cut off.
      if (i + 1 >= ASize)
        return ABlockIsSample && LFoundMultiByte;
      if (LBytes[i + 1] < LLow || LBytes[i + 1] > LHigh)
        return false;
    }
    // For example, E0 A0 80 passes the 0xA0 check, a run of 1 from i + 2 matches LNeeded, and i
    // advances by 3.
    const int LRun = Run(i + LFirstOffset);
    if (LRun != LNeeded)
    {
      // Cut off by the end of the block, or followed by too many or too few.
      const bool LCutOff = i + LFirstOffset + LRun >= ASize && LRun < LNeeded;
      return LCutOff && ABlockIsSample && LFoundMultiByte;
    }
    LFoundMultiByte = true;
    i += LFirstOffset + LRun;
  }
  // Reached only when every sequence was complete, so a block of pure ASCII returns false.
  return LFoundMultiByte;
}

bool IsUTF8(const QByteArray& ABytes, bool& AWithBOM, bool ABlockIsSample)
{
  return IsUTF8(ABytes.constData(), ABytes.size(), AWithBOM, ABlockIsSample);
}

QString ColorToHex(TColor AColor)
{
  // Colours pass through ColorToRGB before their channels are read. Each channel prints as two
  // upper-case hex digits, so red 255, green 8, blue 0 gives #FF0800.
  const TColor LColor = ColorToRGB(AColor);
  return QStringLiteral("#%1%2%3")
      .arg(GetRValue(LColor), 2, 16, QLatin1Char('0'))
      .arg(GetGValue(LColor), 2, 16, QLatin1Char('0'))
      .arg(GetBValue(LColor), 2, 16, QLatin1Char('0'))
      .toUpper();
}

TColor MiddleColor(TColor AColor1, TColor AColor2)
{
  const TColor L1 = ColorToRGB(AColor1);
  const TColor L2 = ColorToRGB(AColor2);
  // Each channel is the mean rounded down: 255 and 0 give 127.
  return RGB(static_cast<uint8_t>((GetRValue(L1) + GetRValue(L2)) / 2),
             static_cast<uint8_t>((GetGValue(L1) + GetGValue(L2)) / 2),
             static_cast<uint8_t>((GetBValue(L1) + GetBValue(L2)) / 2));
}

int TextWidth(const QFont& AFont, const QString& AText)
{
  return QFontMetrics(AFont).horizontalAdvance(AText);
}

int TextHeight(const QFont& AFont, const QString& AText)
{
  Q_UNUSED(AText);
  // The text is ignored; the result is the font's line height, the same for any string.
  return QFontMetrics(AFont).height();
}

int TextWidth(const QPainter& ACanvas, const QString& AText)
{
  // With a paint device the metrics use that device's resolution; without one they come from the
  // font alone.
  return ACanvas.device() ? QFontMetrics(ACanvas.font(), ACanvas.device()).horizontalAdvance(AText)
                          : TextWidth(ACanvas.font(), AText);
}

int TextHeight(const QPainter& ACanvas, const QString& AText)
{
  Q_UNUSED(AText);
  return ACanvas.device() ? QFontMetrics(ACanvas.font(), ACanvas.device()).height()
                          : QFontMetrics(ACanvas.font()).height();
}

void ResizeBitmap(QImage& ABitmap, int AWidth, int AHeight)
{
  // A zero or negative size leaves a null image.
  if (AWidth <= 0 || AHeight <= 0)
  {
    ABitmap = QImage();
    return;
  }
  // A null image is created new in premultiplied ARGB and cleared to transparent. An existing
  // image keeps its format and is scaled into the new size with smooth filtering.
  const QImage::Format LFormat = ABitmap.isNull() ? QImage::Format_ARGB32_Premultiplied : ABitmap.format();
  if (ABitmap.isNull())
  {
    ABitmap = QImage(AWidth, AHeight, LFormat);
    ABitmap.fill(Qt::transparent);
    return;
  }
  QImage LResized(AWidth, AHeight, LFormat);
  LResized.fill(Qt::transparent);
  {
    // The painter lives in its own block, so it is destroyed and painting ends before LResized is
    // copied into ABitmap.
    QPainter LPainter(&LResized);
    LPainter.setRenderHint(QPainter::SmoothPixmapTransform);
    LPainter.drawImage(QRect(0, 0, AWidth, AHeight), ABitmap);
  }
  ABitmap = LResized;
}

TModalResult ShowMessageDialog(const QString& AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                               TMsgDlgBtn ADefaultButton)
{
  std::unique_ptr<TMessageDialogForm> LForm =
      CreateMessageDialogFormDefault(AMessage, ADialogType, AButtons, ADefaultButton);
  LForm->SetHelpContext(0);
  LForm->SetHelpFile(QString());
  LForm->SetCenterOnMainWindow(true);
  return LForm->ShowModal();
}

namespace
{

// Every cursor still pushed by any TAutoCursor, in the order pushed, so that
// objects released out of order still leave the right cursor on the screen.
struct TActiveCursor
{
  const TAutoCursor* Owner;
  TCursor Cursor;
};
// Each BeginCursor appends one entry, and EndCursor or the destructor removes only its owner's
// entries, so the last entry is the newest cursor still held.
QList<TActiveCursor> GActiveCursors;
// Captured when the list is empty and shown again once the list empties.
TCursor GCursorBeforeAll = crDefault;

void ShowTopCursor()
{
  SetScreenCursor(GActiveCursors.isEmpty() ? GCursorBeforeAll : GActiveCursors.last().Cursor);
}

} // namespace

TAutoCursor::TAutoCursor(TCursor ACursor)
{
  BeginCursor(ACursor);
}

TAutoCursor::~TAutoCursor()
{
  // An object whose cursors were all ended has no entries left in the global list.
  if (FCursorStack.isEmpty())
    return;
  FCursorStack.clear();
  // Every entry of this object is dropped wherever it stands, and other entries keep their order.
  // For example, A pushes a wait cursor, B pushes a cross, then A is destroyed: the cross stays,
  // and when B goes the cursor from before A returns.
  GActiveCursors.removeIf([this](const TActiveCursor& AEntry) { return AEntry.Owner == this; });
  ShowTopCursor();
}

void TAutoCursor::BeginCursor(TCursor ACursor)
{
  // Taken only while no object holds a cursor, so nested pushes do not overwrite it.
  if (GActiveCursors.isEmpty())
    GCursorBeforeAll = ScreenCursor();
  FCursorStack.append(TCursorPair{ACursor, ScreenCursor()});
  GActiveCursors.append(TActiveCursor{this, ACursor});
  SetScreenCursor(ACursor);
}

void TAutoCursor::EndCursor()
{
  if (FCursorStack.isEmpty())
    return;
  FCursorStack.removeLast();
  // Searches from the back, so this object's newest entry is removed, matching the pair just
  // popped from FCursorStack.
  for (qsizetype i = GActiveCursors.size() - 1; i >= 0; --i)
    if (GActiveCursors[i].Owner == this)
    {
      GActiveCursors.removeAt(i);
      break;
    }
  ShowTopCursor();
}

std::shared_ptr<TAutoCursor> SetAutoCursor(TCursor ACursor)
{
  return std::make_shared<TAutoCursor>(ACursor);
}

TClipboardFormat GetHTMLClipboardFormat()
{
  // The static local registers the format once, on the first call; later calls return the same
  // value.
  static const TClipboardFormat LFormat = RegisterClipboardFormat(QStringLiteral("HTML Format"));
  return LFormat;
}

namespace
{
constexpr char CHTMLFragmentStart[] = "<!DOCTYPE><html><body><!--StartFragment-->";
constexpr char CHTMLFragmentEnd[] = "<!--EndFragment--></body></html>";
} // namespace

QString GetHTMLClipboardDocument(const QString& AFragment)
{
  return QLatin1String(CHTMLFragmentStart) + AFragment + QLatin1String(CHTMLFragmentEnd);
}

// Only for callers that ask for that format by name: the desktop clipboard
// carries the plain HTML (ClipboardFormatToMimeData).
QByteArray GetHTMLClipboardText(const QString& AFragment)
{
  const auto& Start = CHTMLFragmentStart;
  const auto& End = CHTMLFragmentEnd;
  const QByteArray LFragment = AFragment.toUtf8();
  // sizeof counts the terminating NUL, so one less is the byte offset of the fragment in the
  // joined bytes. The end offset adds the fragment's UTF-8 length in bytes, not its character
  // count.
  const qsizetype LFragmentStart = qsizetype(sizeof(Start) - 1);
  return HTMLFormatText(QByteArray(Start) + LFragment + End, LFragmentStart, LFragmentStart + LFragment.size());
}

QString ControlCharacterName(QChar AChar)
{
  // Indexed by code: code 0, tab, LF and CR have null entries, while index 26 (0x1A) holds the NUL
  // name.
  static const char* const CNames[32] = {nullptr, "SOH",   "STX",   "ETX", "EOT", "ENQ",   "ACK", "BEL",
                                         "BS",    nullptr, nullptr, "VT",  "FF",  nullptr, "SO",  "SI",
                                         "DLE",   "DC1",   "DC2",   "DC3", "DC4", "NAK",   "SYN", "ETB",
                                         "CAN",   "EM",    "NUL",   "ESC", "FS",  "GS",    "RS",  "US"};
  const char16_t LCode = AChar.unicode();
  // Codes below 32 take their name from the table, and a null entry gives an empty string.
  if (LCode < 32)
    return CNames[LCode] ? QString::fromLatin1(CNames[LCode]) : QString();
  if (LCode == 0x200B)
    return QStringLiteral("ZWSP");
  if (LCode == 0xF81A)
    return QStringLiteral("SUB");
  return QString();
}
