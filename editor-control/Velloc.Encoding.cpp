/*
 * Converts between bytes in Windows code pages or Unicode forms and QString text, and counts the
 * bytes that do not decode and the characters that cannot be written. An encoding makes a new
 * decoder for each load, and GetString shows the order the decoders expect: RequiredSpace sizes
 * the buffer, Decode may run over several chunks, Finish runs once to flush what a converter holds
 * back, and InvalidCount then reports the losses. Single-byte pages become a 256-entry table with
 * a reverse map, multi-byte pages go through Qt's ICU converters, shift-state pages through ICU
 * directly, and one page goes through iconv. UTF-8, UTF-16, UTF-7 and ASCII are function-static
 * objects; every other page or converter name is built once and kept in a mutex-guarded registry
 * that lasts until the program exits.
 */
#include "Velloc.Encoding.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <array>
#include <cerrno>
#include <iconv.h>
#include <map>
#include <mutex>
#include <unicode/ucnv.h>
#include <unicode/ucnv_cb.h>
#include <vector>

TVellocDecoder::~TVellocDecoder() = default;

TVellocEncoding::TVellocEncoding(int32_t ACodePage, const QString& AName, const QByteArray& APreamble, bool ASingleByte)
    : FCodePage(ACodePage), FName(AName), FPreamble(APreamble), FSingleByte(ASingleByte)
{
}

TVellocEncoding::~TVellocEncoding() = default;

QString TVellocEncoding::GetString(QByteArrayView ABytes) const
{
  auto LDecoder = CreateDecoder();
  // The buffer holds what RequiredSpace promises for the whole input plus one more unit; truncate
  // then cuts it back to the units actually written.
  QString LResult(LDecoder->RequiredSpace(ABytes.size()) + 1, Qt::Uninitialized);
  auto* LBegin = reinterpret_cast<char16_t*>(LResult.data());
  char16_t* LEnd = LDecoder->Decode(ABytes, LBegin);
  // Finish has to follow the last Decode, or a sequence cut off at the end of the bytes, or a
  // pending shift state, would leave no trace in the text.
  LEnd = LDecoder->Finish(LEnd);
  LResult.truncate(LEnd - LBegin);
  return LResult;
}

namespace
{

constexpr char16_t CReplacementCharacter = 0xFFFD;

// Qt keeps the converter's counters protected; the line store needs them to
// report bytes that did not decode and sequences cut off at the end.
class TQtStringDecoder : public QStringDecoder
{
public:
  using QStringDecoder::QStringDecoder;
  qsizetype Invalid() const { return state.invalidChars; }
  qsizetype Remaining() const { return state.remainingChars; }
};

class TQtStringEncoder : public QStringEncoder
{
public:
  using QStringEncoder::QStringEncoder;
  qsizetype Invalid() const { return state.invalidChars; }
};

// The two-byte codes of a double-byte code page that do not come back as
// the same bytes: a character with two codes (the NEC and IBM rows of 932)
// is written with one of them. A load counts the others as invalid, since a
// save would change them.
struct TDoubleByteCodes
{
  // Bytes that begin at least one pair decoding to a single character; the decoder's scan only
  // opens a pair on these.
  std::array<bool, 256> Lead{};
  // Indexed by lead << 8 | trail. For example, lead 0x88 and trail 0x9F give index 0x889F.
  std::vector<bool> Valid = std::vector<bool>(0x10000, false);
  std::vector<bool> Changed = std::vector<bool>(0x10000, false);
  // When no pair changes, TQtDecoder drops the table and skips the byte scan altogether.
  bool AnyChanged = false;

  // Tries 126 lead bytes times 191 trail bytes, 24066 pairs, each with a new decoder and encoder.
  // The cost is why DoubleByteCodes builds it only once per encoding.
  explicit TDoubleByteCodes(const QByteArray& AConverterName)
  {
    for (int LLead = 0x81; LLead <= 0xFE; ++LLead)
      for (int LTrail = 0x40; LTrail <= 0xFE; ++LTrail)
      {
        const char LBytes[2] = {char(LLead), char(LTrail)};
        // A new stateless decoder for each pair, so no byte held back from the previous pair joins
        // this one.
        TQtStringDecoder LDecoder(AConverterName.constData(), QStringConverter::Flag::Stateless);
        const QString LText = LDecoder.decode(QByteArrayView(LBytes, 2));
        // Pairs that give an error, U+FFFD or other than exactly one UTF-16 unit stay neither Lead
        // nor Valid.
        if (LDecoder.hasError() || LText.size() != 1 || LText[0].unicode() == CReplacementCharacter)
          continue;
        const int LCode = LLead << 8 | LTrail;
        Lead[size_t(LLead)] = true;
        Valid[size_t(LCode)] = true;
        TQtStringEncoder LEncoder(AConverterName.constData(), QStringConverter::Flag::Stateless);
        const QByteArray LBack = LEncoder.encode(LText);
        if (LBack != QByteArray(LBytes, 2))
        {
          Changed[size_t(LCode)] = true;
          AnyChanged = true;
        }
      }
  }
};

class TQtDecoder final : public TVellocDecoder
{
public:
  // For Qt's built-in encodings (UTF-8, UTF-16). With ConvertInitialBom a leading BOM stays in the
  // text as U+FEFF instead of being dropped.
  explicit TQtDecoder(QStringConverter::Encoding AEncoding)
      : FDecoder(AEncoding, QStringConverter::Flag::ConvertInitialBom)
  {
  }
  // The table is kept only when some pair changes on a round trip, so pages where every pair comes
  // back intact pay nothing per byte.
  TQtDecoder(const QByteArray& AName, const TDoubleByteCodes* ACodes)
      : FDecoder(AName.constData(), QStringConverter::Flag::ConvertInitialBom), FNamed(true),
        FCodes(ACodes && ACodes->AnyChanged ? ACodes : nullptr)
  {
  }

  // The extra unit is room for the U+FFFD that Finish may append.
  qsizetype RequiredSpace(qsizetype AInputSize) const override { return FDecoder.requiredSpace(AInputSize) + 1; }

  char16_t* Decode(QByteArrayView AInput, char16_t* AOut) override
  {
    // The scan runs over the raw bytes before Qt converts them and keeps its own lead state
    // between calls.
    if (FCodes)
      CountChangedCodes(AInput);
    return reinterpret_cast<char16_t*>(FDecoder.appendToBuffer(reinterpret_cast<QChar*>(AOut), AInput));
  }

  // FFinished makes a second call a no-op. This matters because the line-feed probe below changes
  // the converter's state.
  char16_t* Finish(char16_t* AOut) override
  {
    // Qt still holds part of a sequence. Qt's own counter does not include it, so it is added to
    // FExtraInvalid.
    if (!FFinished && FDecoder.Remaining() > 0)
    {
      ++FExtraInvalid;
      *AOut++ = CReplacementCharacter;
    }
    else if (!FFinished && FNamed)
    {
      // The ICU converters hold a cut-off lead byte without saying so: a line
      // feed after it shows whether one is pending (it then counts as invalid).
      const QString LRest = FDecoder.decode(QByteArrayView("\n", 1));
      // Any output other than the plain line feed means a lead byte was waiting and has now joined
      // the probe.
      if (LRest != u"\n")
        *AOut++ = CReplacementCharacter;
    }
    FFinished = true;
    return AOut;
  }

  // Qt's count of bad sequences, plus the cut-off tail found by Finish and the pairs whose bytes a
  // save would change.
  int64_t InvalidCount() const override { return static_cast<int64_t>(FDecoder.Invalid()) + FExtraInvalid; }

private:
  // Follows the lead and trail bytes across calls; a pair that is no
  // character leaves its second byte to start the next one, as the
  // converter does.
  void CountChangedCodes(QByteArrayView AInput)
  {
    // Example: with lead L pending and next byte X, a valid L X pair is one code, and X cannot
    // start another. If L X is not valid, X itself is tested as a lead, so L X Y is read as X Y.
    const auto* LBytes = reinterpret_cast<const uint8_t*>(AInput.data());
    const qsizetype LSize = AInput.size();
    for (qsizetype i = 0; i < LSize; ++i)
    {
      const uint8_t LByte = LBytes[i];
      if (FLead >= 0)
      {
        const size_t LCode = size_t(FLead) << 8 | LByte;
        FLead = -1;
        if (FCodes->Valid[LCode])
        {
          // A valid pair that would come back as other bytes counts as invalid, even though it
          // decodes to a character.
          FExtraInvalid += FCodes->Changed[LCode];
          continue;
        }
      }
      if (FCodes->Lead[LByte])
        FLead = LByte;
    }
  }

  TQtStringDecoder FDecoder;
  int64_t FExtraInvalid = 0;
  bool FNamed = false;
  bool FFinished = false;
  const TDoubleByteCodes* FCodes = nullptr;
  // -1 means no lead is pending. Because it lives across Decode calls, a pair split between two
  // chunks is still seen.
  int FLead = -1;
};

// Single-byte code pages run through a table: every byte value has its own
// character, so no byte is changed by a load and a save.
class TTableDecoder final : public TVellocDecoder
{
public:
  // Keeps only a reference to the table, so the decoder must not outlive the encoding that created
  // it.
  TTableDecoder(const std::array<char16_t, 256>& ATable, bool AHighIsInvalid)
      : FTable(ATable), FHighIsInvalid(AHighIsInvalid)
  {
  }

  // Exactly one UTF-16 unit per byte. Finish writes nothing, so the extra unit stays unused.
  qsizetype RequiredSpace(qsizetype AInputSize) const override { return AInputSize + 1; }

  char16_t* Decode(QByteArrayView AInput, char16_t* AOut) override
  {
    const auto* LBytes = reinterpret_cast<const uint8_t*>(AInput.data());
    const qsizetype LSize = AInput.size();
    for (qsizetype i = 0; i < LSize; ++i)
      AOut[i] = FTable[LBytes[i]];
    // Only the ASCII encoding turns this on here. Its table reads every byte from 0x80 up as '?',
    // and each such byte counts once.
    if (FHighIsInvalid)
      for (qsizetype i = 0; i < LSize; ++i)
        FInvalid += LBytes[i] >= 0x80;
    return AOut + LSize;
  }

  char16_t* Finish(char16_t* AOut) override { return AOut; }
  int64_t InvalidCount() const override { return FInvalid; }

private:
  const std::array<char16_t, 256>& FTable;
  bool FHighIsInvalid;
  int64_t FInvalid = 0;
};

class TTableEncoding final : public TVellocEncoding
{
public:
  // FReverse has one slot per UTF-16 unit, holding the byte for that unit or -1 when no byte gives
  // it.
  TTableEncoding(int32_t ACodePage, const QString& AName, const std::array<char16_t, 256>& ATable, bool AHighIsInvalid)
      : TVellocEncoding(ACodePage, AName, QByteArray(), true), FTable(ATable), FHighIsInvalid(AHighIsInvalid),
        FReverse(0x10000, -1)
  {
    // The lowest byte wins when two bytes give the same unit. With AHighIsInvalid, only bytes
    // below 0x80 can be written back, so ASCII writes '?' as 0x3F and never as a high byte.
    for (int b = 0; b < 256; ++b)
      if (FReverse[FTable[b]] < 0 && (!AHighIsInvalid || b < 0x80))
        FReverse[FTable[b]] = static_cast<int16_t>(b);
  }

  std::unique_ptr<TVellocDecoder> CreateDecoder() const override
  {
    return std::make_unique<TTableDecoder>(FTable, FHighIsInvalid);
  }

protected:
  // AUnmappable is added to and never reset, so a caller can total several calls. The output
  // starts at one byte per UTF-16 unit and is cut back when pairs shrink it.
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    QByteArray LResult(AText.size(), Qt::Uninitialized);
    char* LOut = LResult.data();
    const char16_t* LText = AText.utf16();
    const qsizetype LSize = AText.size();
    for (qsizetype i = 0; i < LSize; ++i)
    {
      const int16_t LByte = FReverse[LText[i]];
      if (LByte >= 0)
        *LOut++ = static_cast<char>(LByte);
      else
      {
        // One "?" per character: a surrogate pair is one character.
        *LOut++ = '?';
        ++AUnmappable;
        // Example: "A" followed by an emoji is three units but becomes "A?", two bytes, with one
        // unmappable. A lone surrogate gets a '?' of its own.
        if (QChar::isHighSurrogate(LText[i]) && i + 1 < LSize && QChar::isLowSurrogate(LText[i + 1]))
          ++i;
      }
    }
    // Cuts the buffer down to the bytes written, which is shorter than the input when surrogate
    // pairs were folded into one '?'.
    LResult.truncate(LOut - LResult.constData());
    return LResult;
  }

private:
  std::array<char16_t, 256> FTable;
  bool FHighIsInvalid;
  std::vector<int16_t> FReverse;
};

// Multi-byte code pages through Qt's ICU converters.
class TConverterEncoding final : public TVellocEncoding
{
public:
  TConverterEncoding(int32_t ACodePage, const QString& AName, const QByteArray& AConverterName)
      : TVellocEncoding(ACodePage, AName, QByteArray(), false), FConverterName(AConverterName)
  {
  }

  // The decoder gets the double-byte round-trip table only for the four double-byte Windows pages.
  // For every other page it gets nullptr.
  std::unique_ptr<TVellocDecoder> CreateDecoder() const override
  {
    return std::make_unique<TQtDecoder>(FConverterName, DoubleByteCodes());
  }

protected:
  // Tries the whole text in one call first and falls back to the slow path only when the converter
  // reports any error.
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    TQtStringEncoder LEncoder(FConverterName.constData(), QStringConverter::Flag::Stateless);
    QByteArray LResult = LEncoder.encode(AText);
    if (!LEncoder.hasError())
      return LResult;
    // The converter's own substitute differs between code pages (1A, FC FC
    // ...): redo it character by character and put "?" where one is missing.
    LResult.clear();
    for (qsizetype i = 0; i < AText.size();)
    {
      const qsizetype LLength =
          QChar::isHighSurrogate(AText[i].unicode()) && i + 1 < AText.size() && AText[i + 1].isLowSurrogate() ? 2 : 1;
      // A new stateless encoder per character, so one failure cannot affect the characters after
      // it, and hasError refers to this character alone.
      TQtStringEncoder LOne(FConverterName.constData(), QStringConverter::Flag::Stateless);
      const QByteArray LBytes = LOne.encode(AText.mid(i, LLength));
      // A character that encodes to no bytes is treated like one that fails, so it gets a '?'
      // rather than vanishing.
      if (LOne.hasError() || LBytes.isEmpty())
      {
        LResult.append('?');
        ++AUnmappable;
      }
      else
        LResult.append(LBytes);
      i += LLength;
    }
    return LResult;
  }

private:
  // Built on first use: only the double-byte Windows code pages have them.
  const TDoubleByteCodes* DoubleByteCodes() const
  {
    // Pages without double-byte codes return nullptr and never run the 24066-pair scan.
    if (CodePage() != 932 && CodePage() != 936 && CodePage() != 949 && CodePage() != 950)
      return nullptr;
    // call_once lets decoders created at the same moment on several threads share one build. The
    // method is const, so both members are mutable. The pointer stays valid for the life of the
    // encoding.
    std::call_once(FCodesBuilt, [this] { FCodes = std::make_unique<TDoubleByteCodes>(FConverterName); });
    return FCodes.get();
  }

  QByteArray FConverterName;
  mutable std::once_flag FCodesBuilt;
  mutable std::unique_ptr<TDoubleByteCodes> FCodes;
};

class TUTF16Encoding final : public TVellocEncoding
{
public:
  // Code page 1201 for big-endian and 1200 for little-endian. The BOM variants carry FE FF or FF
  // FE as their preamble, and the others add " without BOM" to the name.
  TUTF16Encoding(bool ABigEndian, bool AWithBOM)
      : TVellocEncoding(ABigEndian ? 1201 : 1200,
                        QString(ABigEndian ? QStringLiteral("UTF-16BE") : QStringLiteral("UTF-16LE")) +
                            (AWithBOM ? QString() : QStringLiteral(" without BOM")),
                        !AWithBOM    ? QByteArray()
                        : ABigEndian ? QByteArray("\xFE\xFF", 2)
                                     : QByteArray("\xFF\xFE", 2),
                        false),
        FEncoding(ABigEndian ? QStringConverter::Utf16BE : QStringConverter::Utf16LE)
  {
  }

  std::unique_ptr<TVellocDecoder> CreateDecoder() const override { return std::make_unique<TQtDecoder>(FEncoding); }

protected:
  // Adds whatever Qt's UTF-16 encoder counted as invalid while writing the text.
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    TQtStringEncoder LEncoder(FEncoding, QStringConverter::Flag::Stateless);
    QByteArray LResult = LEncoder.encode(AText);
    AUnmappable += LEncoder.Invalid();
    return LResult;
  }

private:
  QStringConverter::Encoding FEncoding;
};

// How a code page is converted: Qt's ICU converters, ICU itself where the
// converter keeps a shift state that Qt never flushes (the last characters
// of a UTF-7 or ISO-2022 text would be lost), or glibc's iconv for the few
// single-byte pages that ICU lacks.
enum class TConverterKind : uint8_t
{
  ckQt,
  ckStateful,
  ckIconv
};

// The Windows code pages by the converters' names; the first name of a code
// page is its own, the later ones are other names for it.
struct TCodePageName
{
  int32_t CodePage;
  const char* Name;
  TConverterKind Kind = TConverterKind::ckQt;
};

// FindCodePage returns the first entry with a given number, so the order here sets each page's
// name. A lookup by name takes the first matching name: "euc-jp" resolves to 20932, never to
// 51932.
constexpr TCodePageName CCodePageNames[] = {
    {874, "windows-874"},
    {932, "windows-932"},
    {936, "windows-936"},
    {949, "windows-949"},
    {950, "windows-950"},
    {932, "Shift_JIS"},
    {936, "GBK"},
    {950, "Big5"},
    {1250, "windows-1250"},
    {1251, "windows-1251"},
    {1252, "windows-1252"},
    {1253, "windows-1253"},
    {1254, "windows-1254"},
    {1255, "windows-1255"},
    {1256, "windows-1256"},
    {1257, "windows-1257"},
    {1258, "windows-1258"},
    {437, "IBM437"},
    {850, "IBM850"},
    {852, "IBM852"},
    {866, "IBM866"},
    {737, "IBM737"},
    {775, "IBM775"},
    {857, "IBM857"},
    {862, "IBM862"},
    {720, "windows-720"},
    {10007, "x-mac-cyrillic"},
    {10017, "MACUKRAINIAN", TConverterKind::ckIconv},
    {10029, "x-mac-ce"},
    {20000, "EUC-TW"},
    {20866, "KOI8-R"},
    {20932, "EUC-JP"},
    {20936, "GB2312"},
    {21866, "KOI8-U"},
    {28591, "ISO-8859-1"},
    {28592, "ISO-8859-2"},
    {28593, "ISO-8859-3"},
    {28594, "ISO-8859-4"},
    {28595, "ISO-8859-5"},
    {28596, "ISO-8859-6"},
    {28597, "ISO-8859-7"},
    {28598, "ISO-8859-8"},
    {28599, "ISO-8859-9"},
    {28603, "ISO-8859-13"},
    {28605, "ISO-8859-15"},
    {50225, "ISO-2022-KR", TConverterKind::ckStateful},
    {50229, "ISO-2022-CN", TConverterKind::ckStateful},
    {51932, "EUC-JP"},
    {52936, "HZ", TConverterKind::ckStateful},
    {54936, "GB18030"},
    {20127, "US-ASCII"},
    {65000, "UTF-7", TConverterKind::ckStateful},
    {65001, "UTF-8"},
    {1200, "UTF-16LE"},
    {1201, "UTF-16BE"},
};

// Linear scan; the first match wins.
const TCodePageName* FindCodePage(int32_t ACodePage)
{
  for (const auto& LEntry : CCodePageNames)
    if (LEntry.CodePage == ACodePage)
      return &LEntry;
  return nullptr;
}

// The DOS pages as Windows reads them: ICU's IBM tables turn 0x1A, 0x1C and
// 0x7F round (the graphic forms of the PC's control characters), and leave a
// few bytes to other characters or undefined.
void ApplyWindowsForms(int32_t ACodePage, std::array<char16_t, 256>& ATable, std::array<bool, 256>& AUndefined)
{
  // Only these nine DOS pages are changed; every other page returns untouched.
  static constexpr int32_t CDosPages[] = {437, 720, 737, 775, 850, 852, 857, 862, 866};
  if (std::find(std::begin(CDosPages), std::end(CDosPages), ACodePage) == std::end(CDosPages))
    return;
  // The whole lower half is set to the byte's own code, which replaces ICU's graphic forms and
  // marks those bytes defined so FinishTable keeps them.
  for (int b = 0; b < 0x80; ++b)
  {
    ATable[b] = char16_t(b);
    AUndefined[b] = false;
  }
  const auto LSet = [&](int AByte, char16_t AChar)
  {
    ATable[AByte] = AChar;
    AUndefined[AByte] = false;
  };
  // The two single-byte fixes are made before FinishTable, so its duplicate check sees the final
  // values.
  if (ACodePage == 437)
    LSet(0xE6, u'\u00B5');
  else if (ACodePage == 852)
    LSet(0xAA, u'\u00AC');
}

// Bytes that a code page leaves undefined still need a character of their
// own: C1 controls where free (as Windows does for 1252), else private use.
void FinishTable(std::array<char16_t, 256>& ATable, std::array<bool, 256>& AUndefined)
{
  // One flag per UTF-16 unit, marking the characters already taken by some byte.
  std::vector<bool> LUsed(0x10000, false);
  for (int b = 0; b < 256; ++b)
  {
    // Skips bytes that are already undefined.
    if (AUndefined[b])
      continue;
    // The lower byte keeps a shared character, and every later byte with the same character
    // becomes undefined.
    if (LUsed[ATable[b]])
      AUndefined[b] = true; // two bytes for one character would not round-trip
    else
      LUsed[ATable[b]] = true;
  }
  // Every undefined byte gets a unit of its own.
  for (int b = 0; b < 256; ++b)
    if (AUndefined[b])
    {
      // Example: an undefined 0x81 whose code U+0081 is free becomes U+0081, and an undefined 0xDB
      // becomes U+F7DB.
      char16_t LChar = b >= 0x80 && b <= 0x9F && !LUsed[b] ? char16_t(b) : char16_t(0xF700 + b);
      LUsed[LChar] = true;
      ATable[b] = LChar;
    }
}

// Returns false when the converter is unknown or any byte behaves like part of a multi-byte
// sequence. The code page is passed only for the DOS fixes.
bool BuildTable(const QByteArray& AConverterName, std::array<char16_t, 256>& ATable, int32_t ACodePage)
{
  std::array<bool, 256> LUndefined{};
  for (int b = 0; b < 256; ++b)
  {
    TQtStringDecoder LDecoder(AConverterName.constData(), QStringConverter::Flag::Stateless);
    if (!LDecoder.isValid())
      return false;
    const char LByte = static_cast<char>(b);
    const QString LText = LDecoder.decode(QByteArrayView(&LByte, 1));
    // No text and no error means the converter is holding the byte for the next one.
    if (LText.isEmpty() && !LDecoder.hasError())
      return false; // a lead byte: not a single-byte code page
    // A byte that gives more than one UTF-16 unit cannot fit a one-unit-per-byte table.
    if (LText.size() > 1)
      return false;
    // A lead byte of a multi-byte page joins the byte after it.
    for (const char LNext : {'\x41', '\xA1'})
    {
      // The byte followed by 0x41 and then by 0xA1 must give exactly two units each time. If the
      // pair joins into one character, the page is multi-byte.
      TQtStringDecoder LPair(AConverterName.constData(), QStringConverter::Flag::Stateless);
      const char LBytes[2] = {LByte, LNext};
      if (QString(LPair.decode(QByteArrayView(LBytes, 2))).size() != 2)
        return false;
    }
    // Errors, empty output and U+FFFD all mark the byte undefined; the 0 is only a placeholder
    // until FinishTable fills it.
    LUndefined[b] = LDecoder.hasError() || LText.isEmpty() || LText[0].unicode() == CReplacementCharacter;
    ATable[b] = LUndefined[b] ? 0 : LText[0].unicode();
  }
  // The DOS fixes come before FinishTable, so the duplicate pass and the private-use pass see the
  // corrected table.
  ApplyWindowsForms(ACodePage, ATable, LUndefined);
  FinishTable(ATable, LUndefined);
  return true;
}

// A single-byte page through iconv, byte by byte.
bool BuildIconvTable(const char* AConverterName, std::array<char16_t, 256>& ATable)
{
  // Converts to UTF-16LE so that each defined byte yields exactly two output bytes.
  const iconv_t LConverter = iconv_open("UTF-16LE", AConverterName);
  if (LConverter == iconv_t(-1))
    return false;
  std::array<bool, 256> LUndefined{};
  bool LSingleByte = true;
  // The loop stops at the first lead byte. The partial table is then discarded, because the
  // function returns false.
  for (int b = 0; b < 256 && LSingleByte; ++b)
  {
    // Resets the shift state so each byte is converted from the initial state.
    iconv(LConverter, nullptr, nullptr, nullptr, nullptr);
    char LByte = static_cast<char>(b);
    char* LIn = &LByte;
    size_t LInLeft = 1;
    char LOut[8];
    char* LOutPtr = LOut;
    size_t LOutLeft = sizeof(LOut);
    const size_t LResult = iconv(LConverter, &LIn, &LInLeft, &LOutPtr, &LOutLeft);
    const size_t LWritten = sizeof(LOut) - LOutLeft;
    // EINVAL means incomplete input, so the byte starts a longer sequence. Any other failure, or
    // output of other than exactly two bytes (none, or a four-byte pair), leaves the byte
    // undefined.
    if (LResult == size_t(-1) && errno == EINVAL)
      LSingleByte = false; // a lead byte
    else if (LResult == size_t(-1) || LWritten != 2)
      LUndefined[b] = true;
    else
      ATable[b] = char16_t(uint8_t(LOut[0]) | uint8_t(LOut[1]) << 8);
  }
  iconv_close(LConverter);
  // FinishTable runs only for a complete single-byte table.
  if (LSingleByte)
    FinishTable(ATable, LUndefined);
  return LSingleByte;
}

// ICU's converters used directly, for encodings with a shift state: a text
// ends with the sequence that returns to the initial state.
struct TICUConverter
{
  // Only a real error closes the converter. A warning status does not count as a failure.
  explicit TICUConverter(const char* AName)
  {
    UErrorCode LError = U_ZERO_ERROR;
    Converter = ucnv_open(AName, &LError);
    if (U_FAILURE(LError) && Converter)
    {
      ucnv_close(Converter);
      Converter = nullptr;
    }
  }
  ~TICUConverter()
  {
    if (Converter)
      ucnv_close(Converter);
  }
  // Copying is forbidden, so one UConverter is never closed twice.
  TICUConverter(const TICUConverter&) = delete;
  TICUConverter& operator=(const TICUConverter&) = delete;

  UConverter* Converter = nullptr;
};

// Counts each bad byte sequence through the int64_t that the context points to, and writes one
// U+FFFD in its place.
void CountingToUnicode(const void* AContext, UConverterToUnicodeArgs* AArgs, const char* /*ACodeUnits*/,
                       int32_t /*ALength*/, UConverterCallbackReason AReason, UErrorCode* AError)
{
  // The remaining reasons are lifecycle events (reset, close, clone), not bad input, so nothing is
  // counted.
  if (AReason > UCNV_IRREGULAR)
    return; // reset, close, clone
  // Clearing the error lets ucnv_toUnicode go on past the bad sequence instead of stopping.
  ++*static_cast<int64_t*>(const_cast<void*>(AContext));
  *AError = U_ZERO_ERROR;
  const UChar LReplacement = CReplacementCharacter;
  ucnv_cbToUWriteUChars(AArgs, &LReplacement, 1, 0, AError);
}

// Counts each character that the target encoding cannot hold.
void CountingFromUnicode(const void* AContext, UConverterFromUnicodeArgs* AArgs, const UChar* ACodeUnits,
                         int32_t ALength, UChar32 ACodePoint, UConverterCallbackReason AReason, UErrorCode* AError)
{
  if (AReason > UCNV_IRREGULAR)
    return;
  ++*static_cast<int64_t*>(const_cast<void*>(AContext));
  // The converter's own substitute writes "?" in the right shift state.
  UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, AArgs, ACodeUnits, ALength, ACodePoint, AReason, AError);
}

class TICUDecoder final : public TVellocDecoder
{
public:
  // The callback is given the address of FInvalid. This is safe only because the decoder cannot be
  // copied (TICUConverter forbids it) and lives on the heap through CreateDecoder.
  explicit TICUDecoder(const QByteArray& AName) : FConverter(AName.constData())
  {
    if (!FConverter.Converter)
      return;
    UErrorCode LError = U_ZERO_ERROR;
    ucnv_setToUCallBack(FConverter.Converter, CountingToUnicode, &FInvalid, nullptr, nullptr, &LError);
  }

  // A shift state can hold a few code units back from the call before.
  qsizetype RequiredSpace(qsizetype AInputSize) const override { return 2 * AInputSize + 8; }

  // flush is false, so ICU may keep an incomplete sequence or shift state for the next call.
  char16_t* Decode(QByteArrayView AInput, char16_t* AOut) override { return Convert(AInput, AOut, false); }

  // Runs at most once. It passes empty input with flush true, so ICU emits or reports whatever it
  // still holds.
  char16_t* Finish(char16_t* AOut) override
  {
    if (FFinished)
      return AOut;
    FFinished = true;
    return Convert(QByteArrayView(), AOut, true);
  }

  int64_t InvalidCount() const override { return FInvalid; }

private:
  // The write limit comes from RequiredSpace for this call's input, so the caller must provide
  // that much room; on Finish the limit is 8 units.
  char16_t* Convert(QByteArrayView AInput, char16_t* AOut, bool AFlush)
  {
    if (!FConverter.Converter)
    {
      // Cannot happen for a listed page; every byte counts as lost.
      for (qsizetype i = 0; i < AInput.size(); ++i)
        *AOut++ = CReplacementCharacter;
      FInvalid += AInput.size();
      return AOut;
    }
    const char* LSource = AInput.data();
    auto* LTarget = reinterpret_cast<UChar*>(AOut);
    UErrorCode LError = U_ZERO_ERROR;
    ucnv_toUnicode(FConverter.Converter, &LTarget, LTarget + RequiredSpace(AInput.size()), &LSource,
                   LSource + AInput.size(), nullptr, AFlush, &LError);
    return reinterpret_cast<char16_t*>(LTarget);
  }

  TICUConverter FConverter;
  int64_t FInvalid = 0;
  bool FFinished = false;
};

class TICUStatefulEncoding final : public TVellocEncoding
{
public:
  TICUStatefulEncoding(int32_t ACodePage, const QString& AName, const QByteArray& AConverterName)
      : TVellocEncoding(ACodePage, AName, QByteArray(), false), FConverterName(AConverterName)
  {
  }

  // Opens a converter and closes it again at once, just to learn whether ICU knows the name.
  static bool Available(const char* AConverterName) { return TICUConverter(AConverterName).Converter != nullptr; }

  std::unique_ptr<TVellocDecoder> CreateDecoder() const override
  {
    return std::make_unique<TICUDecoder>(FConverterName);
  }

protected:
  // A new converter for each call, so every text starts in the initial shift state and ends with
  // the return sequence, which flush true writes.
  QByteArray EncodeText(QStringView AText, int64_t& AUnmappable) const override
  {
    // If the converter cannot be opened, every UTF-16 unit becomes '?' and counts as unmappable.
    TICUConverter LConverter(FConverterName.constData());
    if (!LConverter.Converter)
    {
      AUnmappable += AText.size();
      return QByteArray(AText.size(), '?');
    }
    UErrorCode LError = U_ZERO_ERROR;
    // Sets the substitute to "?", which the callback's substitution then writes.
    ucnv_setSubstChars(LConverter.Converter, "?", 1, &LError);
    LError = U_ZERO_ERROR;
    ucnv_setFromUCallBack(LConverter.Converter, CountingFromUnicode, &AUnmappable, nullptr, nullptr, &LError);
    // Example: 100 units with a maximum character size of 3 give (100 + 10) * 3 + 16 = 346 bytes,
    // which leaves room for shift sequences.
    const qsizetype LMax = (AText.size() + 10) * qsizetype(ucnv_getMaxCharSize(LConverter.Converter)) + 16;
    QByteArray LResult(LMax, Qt::Uninitialized);
    const auto* LSource = reinterpret_cast<const UChar*>(AText.utf16());
    char* LTarget = LResult.data();
    LError = U_ZERO_ERROR;
    ucnv_fromUnicode(LConverter.Converter, &LTarget, LResult.data() + LMax, &LSource, LSource + AText.size(), nullptr,
                     true, &LError);
    LResult.truncate(LTarget - LResult.constData());
    // Only HZ needs its start and end adjusted after ICU.
    if (CodePage() == 52936)
      FinishHZ(LResult);
    return LResult;
  }

private:
  // ICU starts an HZ text with a needless "~}" and leaves its last line in
  // GB mode; the text should end in ASCII (RFC 1843).
  static void FinishHZ(QByteArray& ABytes)
  {
    if (ABytes.startsWith("~}"))
      ABytes.remove(0, 2);
    // Walks from the start of the text, tracking whether each position is in GB or ASCII mode.
    bool LGB = false;
    for (qsizetype i = 0; i < ABytes.size();)
    {
      // A '~' as the very last byte is a single byte, not an escape.
      const bool LEscape = ABytes[i] == '~' && i + 1 < ABytes.size();
      if (LEscape && ABytes[i + 1] == '{')
        LGB = true;
      else if (LEscape && ABytes[i + 1] == '}')
        LGB = false;
      // In GB mode a character is two bytes and may end in "~".
      i += LEscape || LGB ? 2 : 1;
    }
    // Appends the escape back to ASCII only when the text ends in GB mode.
    if (LGB)
      ABytes.append("~}");
  }

  QByteArray FConverterName;
};

// A new object for a Windows code page, or nullptr when nothing here
// converts it.
std::unique_ptr<TVellocEncoding> MakeCodePageEncoding(int32_t ACodePage)
{
  const TCodePageName* LEntry = FindCodePage(ACodePage);
  if (!LEntry)
    return nullptr;
  const QString LName = QString::fromLatin1(LEntry->Name);
  // Zero-filled, so bytes that the builders leave unset are 0 until FinishTable replaces them.
  std::array<char16_t, 256> LTable{};
  switch (LEntry->Kind)
  {
  case TConverterKind::ckStateful:
    if (!TICUStatefulEncoding::Available(LEntry->Name))
      return nullptr;
    return std::make_unique<TICUStatefulEncoding>(ACodePage, LName, QByteArray(LEntry->Name));
  case TConverterKind::ckIconv:
    if (!BuildIconvTable(LEntry->Name, LTable))
      return nullptr;
    return std::make_unique<TTableEncoding>(ACodePage, LName, LTable, false);
  // A Qt page falls through to the table-or-converter choice below.
  case TConverterKind::ckQt: break;
  }
  const QByteArray LConverterName(LEntry->Name);
  // A converter name that this Qt build lacks gives nullptr.
  if (!QStringDecoder(LConverterName.constData()).isValid())
    return nullptr;
  // A table is used whenever every byte decodes alone. Otherwise the page goes through the
  // converter.
  if (BuildTable(LConverterName, LTable, ACodePage))
    return std::make_unique<TTableEncoding>(ACodePage, LName, LTable, false);
  return std::make_unique<TConverterEncoding>(ACodePage, LName, LConverterName);
}

// Owns every encoding that is not a function static. Entries are never removed, so the pointers it
// returns stay valid until the program exits.
class TRegistry
{
public:
  // A function static, so it is created on first use.
  static TRegistry& Instance()
  {
    static TRegistry GRegistry;
    return GRegistry;
  }

  // The five Unicode and ASCII pages return their shared statics without taking the lock.
  TVellocEncoding* ForCodePage(int32_t ACodePage)
  {
    if (ACodePage == 65001)
      return TVellocEncoding::UTF8WithoutBOM();
    if (ACodePage == 1200)
      return TVellocEncoding::Unicode();
    if (ACodePage == 1201)
      return TVellocEncoding::BigEndianUnicode();
    if (ACodePage == 20127)
      return TVellocEncoding::ASCII();
    if (ACodePage == 65000)
      return TVellocEncoding::UTF7();
    // An unlisted page is turned away before the lock is taken.
    if (!FindCodePage(ACodePage))
      return nullptr;
    const std::lock_guard<std::mutex> LLock(FMutex);
    // The key is the decimal number, for example "1252". ForConverter uses the same keys, so both
    // paths share one object per page.
    const QString LKey = QString::number(ACodePage);
    auto LIt = FEncodings.find(LKey);
    if (LIt != FEncodings.end())
      return LIt->second.get();
    std::unique_ptr<TVellocEncoding> LEncoding = MakeCodePageEncoding(ACodePage);
    // A failed build is not stored, so the next call with this page tries again.
    if (!LEncoding)
      return nullptr;
    auto* LResult = LEncoding.get();
    FEncodings.emplace(LKey, std::move(LEncoding));
    return LResult;
  }

  TVellocEncoding* ForConverter(int32_t ACodePage, const QString& AName)
  {
    const std::lock_guard<std::mutex> LLock(FMutex);
    // With no code page the key is the name in lower case, so "Foo" and "foo" share an object. The
    // object keeps the spelling of the first name used.
    const QString LKey = ACodePage ? QString::number(ACodePage) : AName.toLower();
    auto LIt = FEncodings.find(LKey);
    if (LIt != FEncodings.end())
      return LIt->second.get();
    // The name is passed to Qt as Latin-1 bytes.
    const QByteArray LConverterName = AName.toLatin1();
    if (!QStringDecoder(LConverterName.constData()).isValid())
      return nullptr;
    std::unique_ptr<TVellocEncoding> LEncoding;
    std::array<char16_t, 256> LTable{};
    // The code page is passed on only so the DOS fixes can apply.
    if (BuildTable(LConverterName, LTable, ACodePage))
      LEncoding = std::make_unique<TTableEncoding>(ACodePage, AName, LTable, false);
    else
      LEncoding = std::make_unique<TConverterEncoding>(ACodePage, AName, LConverterName);
    auto* LResult = LEncoding.get();
    FEncodings.emplace(LKey, std::move(LEncoding));
    return LResult;
  }

  // Identity table, so every byte reads and writes as the same Latin-1 character, with no
  // converter needed.
  TVellocEncoding* Latin1Fallback()
  {
    const std::lock_guard<std::mutex> LLock(FMutex);
    // operator[] inserts an empty slot on first use, which is then filled below.
    auto& LSlot = FEncodings[QStringLiteral("latin-1 fallback")];
    if (!LSlot)
    {
      std::array<char16_t, 256> LTable{};
      for (int b = 0; b < 256; ++b)
        LTable[b] = char16_t(b);
      LSlot = std::make_unique<TTableEncoding>(28591, QStringLiteral("ISO-8859-1"), LTable, false);
    }
    return LSlot.get();
  }

private:
  // Guards FEncodings. The lock is held while a new encoding is built, so a slow build on one
  // thread holds up every other lookup.
  std::mutex FMutex;
  std::map<QString, std::unique_ptr<TVellocEncoding>> FEncodings;
};

} // namespace

// Code page 65001. The preamble decides whether a save writes a BOM.
TVellocUTF8Encoding::TVellocUTF8Encoding(const QString& AName, const QByteArray& APreamble)
    : TVellocEncoding(65001, AName, APreamble, false)
{
}

std::unique_ptr<TVellocDecoder> TVellocUTF8Encoding::CreateDecoder() const
{
  return std::make_unique<TQtDecoder>(QStringConverter::Utf8);
}

// Adds whatever Qt's UTF-8 encoder counted as invalid while writing the text.
QByteArray TVellocUTF8Encoding::EncodeText(QStringView AText, int64_t& AUnmappable) const
{
  // A lone surrogate has no UTF-8 form.
  TQtStringEncoder LEncoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QByteArray LResult = LEncoder.encode(AText);
  AUnmappable += LEncoder.Invalid();
  return LResult;
}

TUTF8WithoutBOM::TUTF8WithoutBOM() : TVellocUTF8Encoding(QStringLiteral("UTF-8"), QByteArray()) {}

// A function static, created once on first use.
TVellocEncoding* GetUTF8WithoutBOM()
{
  static TUTF8WithoutBOM GInstance;
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::UTF8WithoutBOM()
{
  return GetUTF8WithoutBOM();
}

TVellocEncoding* TVellocEncoding::UTF8()
{
  static TVellocUTF8Encoding GInstance(QStringLiteral("UTF-8 BOM"), QByteArray("\xEF\xBB\xBF", 3));
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::Unicode()
{
  static TUTF16Encoding GInstance(false, true);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::BigEndianUnicode()
{
  static TUTF16Encoding GInstance(true, true);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::UnicodeWithoutBOM()
{
  static TUTF16Encoding GInstance(false, false);
  return &GInstance;
}

TVellocEncoding* TVellocEncoding::BigEndianUnicodeWithoutBOM()
{
  static TUTF16Encoding GInstance(true, false);
  return &GInstance;
}

// Works by pointer identity with the shared statics. It swaps only between the BOM and no-BOM
// objects of UTF-8, UTF-16LE and UTF-16BE. Any other encoding returns itself.
TVellocEncoding* TVellocEncoding::WithBOM(bool AWithBOM)
{
  if (this == UTF8() || this == UTF8WithoutBOM())
    return AWithBOM ? UTF8() : UTF8WithoutBOM();
  if (this == Unicode() || this == UnicodeWithoutBOM())
    return AWithBOM ? Unicode() : UnicodeWithoutBOM();
  if (this == BigEndianUnicode() || this == BigEndianUnicodeWithoutBOM())
    return AWithBOM ? BigEndianUnicode() : BigEndianUnicodeWithoutBOM();
  return this;
}

// Bytes from 0x80 up read as '?' and each counts as invalid. Characters outside ASCII are written
// as '?'.
TVellocEncoding* TVellocEncoding::ASCII()
{
  static const std::array<char16_t, 256> GTable = []
  {
    std::array<char16_t, 256> LTable{};
    for (int b = 0; b < 256; ++b)
      LTable[b] = b < 0x80 ? char16_t(b) : u'?';
    return LTable;
  }();
  // The static table outlives every decoder that refers to it.
  static TTableEncoding GInstance(20127, QStringLiteral("US-ASCII"), GTable, true);
  return &GInstance;
}

// Chosen once, at the first call, from the system locale. Later locale changes are not seen.
TVellocEncoding* TVellocEncoding::ANSI()
{
  // Tries the locale's page first, then 1252, then the Latin-1 table, which cannot fail.
  static TVellocEncoding* const GInstance = []
  {
    TVellocEncoding* LEncoding = TRegistry::Instance().ForCodePage(AnsiCodePageForLocale(QLocale::system()));
    if (!LEncoding)
      LEncoding = TRegistry::Instance().ForCodePage(1252);
    if (!LEncoding)
      LEncoding = TRegistry::Instance().Latin1Fallback();
    return LEncoding;
  }();
  return GInstance;
}

TVellocEncoding* TVellocEncoding::UTF7()
{
  static TICUStatefulEncoding GInstance(65000, QStringLiteral("UTF-7"), QByteArrayLiteral("UTF-7"));
  return &GInstance;
}

// The caller owns the result, which is a new object on every call.
std::unique_ptr<TVellocEncoding> TVellocEncoding::CreateEncoding(int32_t ACodePage)
{
  switch (ACodePage)
  {
  case 65000:
  case 65001:
  case 1200:
  case 1201:
  // These pages exist only as shared objects, so pointer comparisons such as WithBOM's never meet
  // a second object for them.
  case 20127: return nullptr; // shared objects only
  default: return MakeCodePageEncoding(ACodePage);
  }
}

TVellocEncoding* TVellocEncoding::GetEncoding(int32_t ACodePage)
{
  return TRegistry::Instance().ForCodePage(ACodePage);
}

// Leading and trailing spaces are ignored and case does not matter. An empty name gives nullptr.
TVellocEncoding* TVellocEncoding::GetEncoding(const QString& AName)
{
  const QString LName = AName.trimmed();
  const QString LLower = LName.toLower();
  if (LLower.isEmpty())
    return nullptr;
  if (LLower == u"ansi")
    return ANSI();
  if (LLower == u"ascii" || LLower == u"us-ascii")
    return ASCII();
  if (LLower == u"utf-8" || LLower == u"utf8")
    return UTF8WithoutBOM();
  if (LLower == u"utf-8 bom" || LLower == u"utf-8-bom" || LLower == u"utf8-bom")
    return UTF8();
  if (LLower == u"utf-16" || LLower == u"utf-16le" || LLower == u"unicode")
    return Unicode();
  if (LLower == u"utf-16be")
    return BigEndianUnicode();
  if (LLower == u"utf-16le without bom")
    return UnicodeWithoutBOM();
  if (LLower == u"utf-16be without bom")
    return BigEndianUnicodeWithoutBOM();
  // "1252", "cp1252", "windows-1252" and the converters' names of the code
  // pages above all give the same object.
  QString LNumber = LLower;
  // Example: " CP1252 " becomes "cp1252", then "1252", which goes to GetEncoding(1252).
  if (LNumber.startsWith(u"windows-"))
    LNumber = LNumber.mid(8);
  else if (LNumber.startsWith(u"cp"))
    LNumber = LNumber.mid(2);
  // A number that is not in the code page list gives nullptr from the registry.
  bool LIsNumber = false;
  const int LCodePage = LNumber.toInt(&LIsNumber);
  if (LIsNumber)
    return GetEncoding(LCodePage);
  // Matches any listed name: "shift_jis" gives 932, and "utf-7" gives the shared UTF-7 object.
  for (const auto& LEntry : CCodePageNames)
    if (LLower == QString::fromLatin1(LEntry.Name).toLower())
      return GetEncoding(LEntry.CodePage);
  // Any other name is tried as a Qt converter name, keyed by the lower-case name in the registry.
  return TRegistry::Instance().ForConverter(0, LName);
}

// Maps the locale's language to a Windows ANSI page. Languages not listed get 1252.
int32_t AnsiCodePageForLocale(const QLocale& ALocale)
{
  switch (ALocale.language())
  {
  case QLocale::Russian:
  case QLocale::Ukrainian:
  case QLocale::Bulgarian: return 1251;
  case QLocale::Polish:
  case QLocale::Czech:
  case QLocale::Hungarian:
  case QLocale::Slovak: return 1250;
  case QLocale::Greek: return 1253;
  case QLocale::Turkish: return 1254;
  case QLocale::Hebrew: return 1255;
  case QLocale::Arabic: return 1256;
  case QLocale::Lithuanian:
  case QLocale::Latvian:
  case QLocale::Estonian: return 1257;
  case QLocale::Vietnamese: return 1258;
  case QLocale::Thai: return 874;
  case QLocale::Japanese: return 932;
  case QLocale::Korean: return 949;
  // Chinese gets 950 in Taiwan, Hong Kong or Macau, or with Traditional Han script, and 936
  // everywhere else.
  case QLocale::Chinese:
    return ALocale.territory() == QLocale::Taiwan || ALocale.territory() == QLocale::HongKong ||
                   ALocale.territory() == QLocale::Macau || ALocale.script() == QLocale::TraditionalHanScript
               ? 950
               : 936;
  default: return 1252;
  }
}

// Maps the locale's language to a DOS page. Western European languages get 850, and languages not
// listed get 437.
int32_t OemCodePageForLocale(const QLocale& ALocale)
{
  switch (ALocale.language())
  {
  case QLocale::Russian:
  case QLocale::Ukrainian:
  case QLocale::Belarusian:
  case QLocale::Bulgarian: return 866;
  case QLocale::Polish:
  case QLocale::Czech:
  case QLocale::Hungarian:
  case QLocale::Slovak:
  case QLocale::Slovenian:
  case QLocale::Croatian:
  case QLocale::Romanian:
  case QLocale::Albanian: return 852;
  case QLocale::Greek: return 737;
  case QLocale::Turkish: return 857;
  case QLocale::Hebrew: return 862;
  case QLocale::Arabic: return 720;
  case QLocale::Lithuanian:
  case QLocale::Latvian:
  case QLocale::Estonian: return 775;
  case QLocale::German:
  case QLocale::French:
  case QLocale::Spanish:
  case QLocale::Italian:
  case QLocale::Portuguese:
  case QLocale::Dutch:
  case QLocale::Danish:
  case QLocale::Swedish:
  case QLocale::NorwegianBokmal:
  case QLocale::NorwegianNynorsk:
  case QLocale::Finnish:
  case QLocale::Icelandic:
  case QLocale::Catalan:
  case QLocale::Basque:
  case QLocale::Galician:
  case QLocale::Irish:
  case QLocale::Luxembourgish: return 850;
  default: return 437;
  }
}
