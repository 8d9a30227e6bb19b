/*
 * Turns text into and out of printable codings for the editor: decimal, binary and octal numbers,
 * hexadecimal in byte and code-unit forms, letter and digit rotations, and Base32 through
 * Base4096. The byte-based coders turn the text into UTF-8 first and decode back through it, while
 * the number, unit-hex and rotation coders work on UTF-16 code units directly. Base32, Base64,
 * Base128, Base256, Base1024 and Base4096 share one configurable bit packer, each built once as a
 * function-local static, while Base85 and basE91 have their own loops. Several coders refuse input
 * they cannot code by throwing ETextCoderError, naming the character and its one-based position,
 * while some decoders read a bad token as zero. Each coder class has one shared instance, reached
 * through GetTextCoder by coding kind or through NamedTextCoders by name.
 */
#include "HexDigits.h"
#include "IntegerText.h"
#include "Velloc.Encoding.Names.h"
#include "Velloc.Encoding.h"
#include "Velloc.Utils.h"

#include <array>
#include <vector>

TTextCoder::~TTextCoder() = default;

namespace
{

// The separator that the encoders write between tokens and that the decoders split on.
constexpr char16_t CBlank = u' ';

// --- Shared pieces ------------------------------------------------------------

// Line breaks become blanks and the ends are trimmed. A lone CR counts as a
// break too: the selection of a document with CR breaks carries them.
QString JoinLines(const QString& AText)
{
  QString LText = AText;
  // CR LF pairs are replaced first, so that each pair becomes one blank rather than two.
  LText.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  LText = TextTrim(LText);
  // Any lone LF or CR still left then becomes a blank as well.
  LText.replace(u'\n', CBlank);
  LText.replace(u'\r', CBlank);
  return TextTrim(LText);
}

// Removes only the blank U+0020, so the run-together digit forms still decode after JoinLines has
// turned line breaks into blanks.
QString WithoutBlanks(const QString& AText)
{
  QString LText = AText;
  LText.remove(CBlank);
  return LText;
}

// The blank-separated tokens of a coded text, empty ones skipped.
QList<QStringView> Tokens(const QString& APrepared)
{
  // The views point into APrepared, so the caller must keep that string alive for as long as it
  // uses the list.
  QList<QStringView> LTokens;
  for (const QStringView LToken : QStringView(APrepared).split(CBlank, Qt::SkipEmptyParts))
    LTokens.append(LToken);
  return LTokens;
}

// Positions are reported one-based, so index 0 reads as "1".
QString UnitPosition(qsizetype AIndex)
{
  return QString::number(AIndex + 1);
}

// Four uppercase hex digits after "U+", e.g. 0xD800 gives "U+D800"; toUpper runs on the whole
// string and leaves the "U+" as it is.
QString UnitCode(char16_t AUnit)
{
  return QStringLiteral("U+%1").arg(int(AUnit), 4, 16, QLatin1Char('0')).toUpper();
}

// The UTF-8 bytes of a text. A lone surrogate has none, and a "?" in its
// place would not decode back to the text.
QByteArray Utf8Bytes(const QString& AText)
{
  const qsizetype LSize = AText.size();
  // The scan only checks the text: a valid pair skips its low half, so that half is not taken for
  // a lone one. The bytes come from the shared UTF-8 encoding once the whole text has passed.
  for (qsizetype i = 0; i < LSize; ++i)
  {
    const char16_t LUnit = AText[i].unicode();
    if (QChar::isHighSurrogate(LUnit) && i + 1 < LSize && QChar::isLowSurrogate(AText[i + 1].unicode()))
      ++i;
    else if (QChar::isSurrogate(LUnit))
      throw ETextCoderError(QStringLiteral("The lone surrogate %1 at position %2 has no UTF-8 form")
                                .arg(UnitCode(LUnit), UnitPosition(i)));
  }
  return GetUTF8WithoutBOM()->GetBytes(AText);
}

QString Utf8Text(const QByteArray& ABytes)
{
  return GetUTF8WithoutBOM()->GetString(ABytes);
}

// Decoded hexadecimal values: when all are bytes and the bytes are UTF-8,
// the text they spell, so that decoding undoes the encoding; otherwise one
// code unit per value.
QString BytesOrUnits(const std::vector<uint32_t>& AValues)
{
  // The byte form is tried only when every value fits in 0..0xFF; a single larger value such as
  // 0x263A sends all the values to the unit form.
  bool LBytes = true;
  for (const uint32_t LValue : AValues)
    LBytes = LBytes && LValue <= 0xFF;
  if (LBytes)
  {
    QByteArray LData(qsizetype(AValues.size()), Qt::Uninitialized);
    for (size_t i = 0; i < AValues.size(); ++i)
      LData[qsizetype(i)] = char(AValues[i]);
    // A decoder is used because its InvalidCount tells whether the bytes were valid UTF-8: "C3 A9"
    // decodes to é, while "41 FF" holds an invalid byte and falls through to U+0041 U+00FF.
    auto LDecoder = GetUTF8WithoutBOM()->CreateDecoder();
    // The buffer is sized by the decoder's own bound plus one and is then cut to the end pointer
    // that Finish returns.
    QString LText(LDecoder->RequiredSpace(LData.size()) + 1, Qt::Uninitialized);
    auto* LBegin = reinterpret_cast<char16_t*>(LText.data());
    char16_t* LEnd = LDecoder->Finish(LDecoder->Decode(LData, LBegin));
    if (LDecoder->InvalidCount() == 0)
    {
      LText.truncate(LEnd - LBegin);
      return LText;
    }
  }
  // In the unit form each value keeps only its low 16 bits, so 0x1263A gives U+263A.
  QString LResult(qsizetype(AValues.size()), Qt::Uninitialized);
  for (size_t i = 0; i < AValues.size(); ++i)
    LResult[qsizetype(i)] = QChar(char16_t(AValues[i] & 0xFFFF));
  return LResult;
}

// A token read as a hexadecimal number; 0 when it is not one.
uint32_t HexToken(QStringView AToken)
{
  int32_t LValue = 0;
  if (!TryTextToInt32(QString(QLatin1Char('$')).append(AToken), LValue))
    return 0;
  return uint32_t(LValue);
}

// A group of hexadecimal digits; 0 when any character is not one.
uint32_t HexGroup(QStringView AGroup)
{
  uint32_t LValue = 0;
  for (const QChar LChar : AGroup)
  {
    const int LDigit = HexDigitValue(LChar.unicode());
    if (LDigit < 0)
      return 0;
    // Each digit shifts four bits in, so "00E9" gives 0xE9; callers pass two or four digits, which
    // fit easily in 32 bits.
    LValue = LValue << 4 | uint32_t(LDigit);
  }
  return LValue;
}

// Only the low 16 bits count: 0x4100 becomes 0x0041, and any bits above 16 are dropped.
char16_t SwapBytes(uint32_t AValue)
{
  return char16_t((AValue & 0xFF) << 8 | (AValue >> 8 & 0xFF));
}

// Units as hexadecimal groups of four digits, big-endian or with the two
// bytes swapped, joined by ASeparator.
QString UnitsAsHex(const QString& AText, bool ASwap, QStringView ASeparator)
{
  QString LResult;
  LResult.reserve(AText.size() * (4 + ASeparator.size()));
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    if (i > 0)
      LResult.append(ASeparator);
    const char16_t LUnit = ASwap ? SwapBytes(AText[i].unicode()) : AText[i].unicode();
    // Each unit is written as exactly four uppercase digits, e.g. 'A' gives "0041", or "4100" when
    // swapped.
    LResult.append(QStringLiteral("%1").arg(int(LUnit), 4, 16, QLatin1Char('0')).toUpper());
  }
  return LResult;
}

QString BytesAsHex(const QByteArray& ABytes, bool ABlankAfterEach)
{
  // One table lookup per nibble. The blank variant also leaves a blank after the last byte, e.g.
  // "AB" gives "41 42 ", and Tokens skips that blank when decoding.
  static constexpr char16_t CDigits[] = u"0123456789ABCDEF";
  QString LResult;
  LResult.reserve(ABytes.size() * (ABlankAfterEach ? 3 : 2));
  for (const char LByte : ABytes)
  {
    const auto LValue = uint8_t(LByte);
    LResult.append(QChar(CDigits[LValue >> 4]));
    LResult.append(QChar(CDigits[LValue & 0x0F]));
    if (ABlankAfterEach)
      LResult.append(QChar(CBlank));
  }
  return LResult;
}

// Units from the groups of four hexadecimal digits of a text without blanks;
// a last group of fewer digits is left, as the pairs form leaves a single digit.
QString UnitsFromHexGroups(const QString& AText, bool ASwap)
{
  // Breaks become blanks and the blanks are then removed, so "00 41\r\n0042" reads as the groups
  // 0041 and 0042.
  const QString LText = WithoutBlanks(JoinLines(AText));
  QString LResult;
  LResult.reserve(LText.size() / 4);
  for (qsizetype i = 0; i + 4 <= LText.size(); i += 4)
  {
    // A group holding any non-hex character yields U+0000 rather than failing.
    const uint32_t LValue = HexGroup(QStringView(LText).sliced(i, 4));
    LResult.append(QChar(ASwap ? SwapBytes(LValue) : char16_t(LValue)));
  }
  return LResult;
}

QString UnitsFromHexTokens(const QString& AText, bool ASwap)
{
  const QString LPrepared = JoinLines(AText);
  QString LResult;
  for (const QStringView LToken : Tokens(LPrepared))
  {
    // Each blank-separated token is one unit. A token that is not hex becomes 0, and a value above
    // 0xFFFF keeps only its low 16 bits, which is also all that SwapBytes reads.
    const uint32_t LValue = HexToken(LToken);
    LResult.append(QChar(ASwap ? SwapBytes(LValue) : char16_t(LValue & 0xFFFF)));
  }
  return LResult;
}

// --- Rotations ------------------------------------------------------------------

struct TRotation
{
  // A closed range of units from First to Last, and how far each unit in it moves, wrapping around
  // inside the range.
  char16_t First;
  char16_t Last;
  int Shift;
};

// Each range holds exactly 2 * Shift units (10, 26, 26 and 94), so applying a rotation twice gives
// the text back; this is why every rotation Decode below just calls Encode.
constexpr TRotation CDigits{u'0', u'9', 5};
constexpr TRotation CUpper{u'A', u'Z', 13};
constexpr TRotation CLower{u'a', u'z', 13};
constexpr TRotation CPrintable{u'!', u'~', 47};

// Units outside every range stay as they are. The first range that holds a unit wins, and the
// ranges used together never overlap.
template <size_t N> QString Rotate(const QString& AText, const std::array<TRotation, N>& ARotations)
{
  QString LResult = AText;
  for (QChar& LChar : LResult)
  {
    const char16_t LUnit = LChar.unicode();
    for (const TRotation& LRotation : ARotations)
      if (LUnit >= LRotation.First && LUnit <= LRotation.Last)
      {
        // Example for Rotate13: 'A' gives 'A' + (0 + 13) % 26 = 'N', and 'N' gives 'A' + 26 % 26 =
        // 'A'. For Rotate47, '!' becomes '!' + 47 = 'P'.
        LChar = QChar(char16_t(LRotation.First + (LUnit - LRotation.First + LRotation.Shift) % (2 * LRotation.Shift)));
        break;
      }
  }
  return LResult;
}

// --- Base N -------------------------------------------------------------------

constexpr char16_t CPadding = u'=';

// Only CR and LF are removed; blanks and any other characters stay and are then checked against
// the alphabet.
QString WithoutLineBreaks(const QString& AText)
{
  QString LText = AText;
  LText.remove(u'\r');
  LText.remove(u'\n');
  return LText;
}

// How the end of the last block is marked.
enum class TPadding : uint8_t
{
  None,        // the character count alone tells the bytes of the last block
  FullBlock,   // "=" up to the block's character count (RFC 4648)
  MissingBytes // one "=" for each byte the last block lacks
};

// A coding that packs the bytes, most significant bit first, into characters
// of ABits bits each, in blocks of ABlockBytes bytes. The last character of
// a block that is cut short is filled with zero bits.
class TBitPacking
{
public:
  // FBlockChars is the number of characters a full block needs: 3 * 8 / 6 = 4 for Base64, 5 * 8 /
  // 5 = 8 for Base32, 3 * 8 / 12 = 2 for Base4096. Every alphabet used here makes ABlockBytes * 8
  // an exact multiple of ABits.
  TBitPacking(QString AName, std::vector<char16_t> AAlphabet, int ABits, int ABlockBytes, TPadding APadding)
      : FName(std::move(AName)), FAlphabet(std::move(AAlphabet)), FBits(ABits), FBlockBytes(ABlockBytes),
        FBlockChars(ABlockBytes * 8 / ABits), FPadding(APadding)
  {
    char16_t LHighest = 0;
    for (const char16_t LChar : FAlphabet)
      LHighest = std::max(LHighest, LChar);
    // FValues maps a unit back to its index and holds -1 for every unit up to the highest letter
    // that is not a letter. Units above the highest letter are caught by the size check in
    // CheckCharacter.
    FValues.assign(size_t(LHighest) + 1, -1);
    for (size_t i = 0; i < FAlphabet.size(); ++i)
      FValues[FAlphabet[i]] = int16_t(i);
  }

  QString Encode(const QString& AText) const
  {
    // The text is coded as UTF-8 bytes, so a lone surrogate throws before any output is made.
    const QByteArray LBytes = Utf8Bytes(AText);
    QString LResult;
    LResult.reserve(LBytes.size() * 8 / FBits + FBlockChars + 1);
    // Bits enter one byte at a time and leave FBits at a time from the top. The buffer never holds
    // more than FBits + 7 bits, at most 19, so 32 bits are enough.
    uint32_t LBuffer = 0;
    int LBufferBits = 0;
    for (const char LByte : LBytes)
    {
      LBuffer = LBuffer << 8 | uint8_t(LByte);
      LBufferBits += 8;
      while (LBufferBits >= FBits)
      {
        LBufferBits -= FBits;
        LResult.append(QChar(FAlphabet[LBuffer >> LBufferBits & Mask()]));
      }
      // Dropping the bits already written keeps the buffer within that bound.
      LBuffer &= (1u << LBufferBits) - 1;
    }
    // Leftover bits move to the top of one more character whose low bits are zero; e.g. one byte
    // in Base64 leaves 2 bits after the first character, so a second character carries them with 4
    // zero bits.
    if (LBufferBits > 0)
      LResult.append(QChar(FAlphabet[LBuffer << (FBits - LBufferBits) & Mask()]));
    // Padding example: one byte in Base64 gives 4 - CharsFor(1) = 2 "=", so "A" becomes "QQ==".
    // With MissingBytes, four bytes in Base4096 give one full block plus one byte, and so 3 - 1 =
    // 2 "=".
    const int LLastBytes = int(LBytes.size() % FBlockBytes);
    if (LLastBytes > 0)
    {
      if (FPadding == TPadding::FullBlock)
        LResult.append(QString(FBlockChars - CharsFor(LLastBytes), QChar(CPadding)));
      else if (FPadding == TPadding::MissingBytes)
        LResult.append(QString(FBlockBytes - LLastBytes, QChar(CPadding)));
    }
    return LResult;
  }

  QString Decode(const QString& AText) const
  {
    // Trailing "=" are counted and cut off before any check; an "=" inside the text is later
    // refused as a character outside the alphabet.
    const QString LText = WithoutLineBreaks(AText);
    qsizetype LEnd = LText.size();
    while (LEnd > 0 && LText[LEnd - 1] == CPadding)
      --LEnd;
    const qsizetype LPadding = LText.size() - LEnd;
    // The characters and bytes of the last block, when it is cut short.
    qsizetype LLastChars = 0;
    int LLastBytes = 0;
    // Here the padding count names the bytes the last block lacks, and the characters of that
    // block follow from it. Example in Base4096 with "==": 3 - 2 = 1 byte, CharsFor(1) = 1
    // character, and everything before it must form whole blocks of 2.
    if (FPadding == TPadding::MissingBytes)
    {
      // A full block's worth of "=" or more cannot come from Encode, which writes at most
      // FBlockBytes - 1.
      if (LPadding >= FBlockBytes)
        Fail(QStringLiteral("has more padding than a block can have"));
      if (LPadding > 0)
      {
        LLastBytes = FBlockBytes - int(LPadding);
        LLastChars = CharsFor(LLastBytes);
      }
      if (LEnd < LLastChars || (LEnd - LLastChars) % FBlockChars != 0)
        Fail(QStringLiteral("ends in an incomplete group"));
    }
    else
    {
      // With no padding scheme, the first trailing "=" is reported as a character outside the
      // alphabet.
      if (FPadding == TPadding::None && LPadding > 0)
        CheckCharacter(LText, LEnd);
      // The characters after the last full block decide the byte count, and only counts that
      // Encode can produce pass. In Base64 a remainder of 2 or 3 gives 1 or 2 bytes, while 1 gives
      // 0 bytes and fails; in Base32 the remainders 3 and 6 fail, because CharsFor of their bytes
      // is 2 and 5.
      LLastChars = LEnd % FBlockChars;
      LLastBytes = int(LLastChars * FBits / 8);
      if (LLastChars != 0 && (LLastBytes == 0 || CharsFor(LLastBytes) != LLastChars))
        Fail(QStringLiteral("ends in an incomplete group"));
      // Padding is optional here, but when present it must fill the last block exactly: "QQ=="
      // passes as 2 + 2 = 4, "QQ=" fails, and "QQ" passes.
      if (LPadding > 0 && (LLastChars == 0 || LLastChars + LPadding != FBlockChars))
        Fail(QStringLiteral("has the wrong padding"));
    }

    QByteArray LBytes;
    LBytes.reserve(LEnd * FBits / 8 + 1);
    uint32_t LBuffer = 0;
    int LBufferBits = 0;
    for (qsizetype i = 0; i < LEnd; ++i)
    {
      // Every character is checked and unpacked, FBits bits in and whole bytes out, the reverse of
      // Encode.
      LBuffer = LBuffer << FBits | uint32_t(CheckCharacter(LText, i));
      LBufferBits += FBits;
      while (LBufferBits >= 8)
      {
        LBufferBits -= 8;
        LBytes.append(char(LBuffer >> LBufferBits & 0xFF));
      }
      LBuffer &= (1u << LBufferBits) - 1;
    }
    // A last block cut short yields only its whole bytes; with MissingBytes
    // padding a block may even end in a character of zero bits only.
    const qsizetype LFullBlocks = (LEnd - LLastChars) / FBlockChars;
    // Example: four bytes in Base1024 are four characters and one "="; those 40 bits unpack to 5
    // bytes, and the cut keeps 0 * 5 + 4 = 4.
    LBytes.truncate(LFullBlocks * FBlockBytes + LLastBytes);
    // The bytes are read back as UTF-8, matching the bytes that Encode started from.
    return Utf8Text(LBytes);
  }

private:
  // All FBits low bits set; with FBits 12 the mask is 0xFFF.
  uint32_t Mask() const { return (1u << FBits) - 1; }
  // The characters needed for ABytes bytes, rounded up: CharsFor(1) is 2 in Base64 and 1 in
  // Base4096.
  qsizetype CharsFor(int ABytes) const { return (ABytes * 8 + FBits - 1) / FBits; }

  // Returns the letter's index or throws, naming the unit and its one-based position in the text
  // after CR and LF were removed.
  int CheckCharacter(const QString& AText, qsizetype AIndex) const
  {
    const char16_t LUnit = AText[AIndex].unicode();
    const int LValue = LUnit < FValues.size() ? FValues[LUnit] : -1;
    if (LValue < 0)
      throw ETextCoderError(QStringLiteral("The character %1 at position %2 is not part of the %3 alphabet")
                                .arg(UnitCode(LUnit), UnitPosition(AIndex), FName));
    return LValue;
  }

  // Every structural error shares this message form, e.g. "The Base64 text has the wrong padding".
  [[noreturn]] void Fail(const QString& AWhat) const
  {
    throw ETextCoderError(QStringLiteral("The %1 text %2").arg(FName, AWhat));
  }

  QString FName;
  std::vector<char16_t> FAlphabet;
  std::vector<int16_t> FValues;
  int FBits;
  int FBlockBytes;
  int FBlockChars;
  TPadding FPadding;
};

// Each char of the literal becomes one unit of the same value; the alphabets passed here are
// ASCII.
std::vector<char16_t> Alphabet(const char* AChars)
{
  std::vector<char16_t> LAlphabet;
  for (const char* p = AChars; *p; ++p)
    LAlphabet.push_back(char16_t(uint8_t(*p)));
  return LAlphabet;
}

// ACount consecutive units from AFirst, e.g. 0x0100 and 128 give U+0100 to U+017F.
std::vector<char16_t> Alphabet(char16_t AFirst, int ACount)
{
  std::vector<char16_t> LAlphabet;
  for (int i = 0; i < ACount; ++i)
    LAlphabet.push_back(char16_t(AFirst + i));
  return LAlphabet;
}

// Built once on the first call and shared by every later call; C++ makes that first construction
// thread-safe.
const TBitPacking& Base32()
{
  static const TBitPacking GCoding(QStringLiteral("Base32"), Alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZ234567"), 5, 5,
                                   TPadding::FullBlock);
  return GCoding;
}

const TBitPacking& Base64()
{
  static const TBitPacking GCoding(QStringLiteral("Base64"),
                                   Alphabet("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"), 6, 3,
                                   TPadding::FullBlock);
  return GCoding;
}

// Our own schemes: letters of one block of Unicode each, so that every symbol
// is a single printable character of the basic plane. 128: U+0100 to U+017F,
// seven bytes to eight characters. 256: U+0100 to U+01FF, one byte to one
// character. 1024: the Hangul syllables from U+AC00, five bytes to four
// characters. 4096: the CJK ideographs from U+4E00, three bytes to two
// characters. The "=" after the last block counts the bytes it lacks.
const TBitPacking& Base128()
{
  static const TBitPacking GCoding(QStringLiteral("Base128"), Alphabet(0x0100, 128), 7, 7, TPadding::MissingBytes);
  return GCoding;
}

const TBitPacking& Base256()
{
  // One character per byte, so a block never ends short and no padding is needed.
  static const TBitPacking GCoding(QStringLiteral("Base256"), Alphabet(0x0100, 256), 8, 1, TPadding::None);
  return GCoding;
}

const TBitPacking& Base1024()
{
  static const TBitPacking GCoding(QStringLiteral("Base1024"), Alphabet(0xAC00, 1024), 10, 5, TPadding::MissingBytes);
  return GCoding;
}

const TBitPacking& Base4096()
{
  static const TBitPacking GCoding(QStringLiteral("Base4096"), Alphabet(0x4E00, 4096), 12, 3, TPadding::MissingBytes);
  return GCoding;
}

// basE91 as published: the alphabet below, 13 or 14 bits per pair of characters.
constexpr char CBase91Alphabet[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!#$%&()*+,./:;<=>?@[]^_`{|}~\"";

} // namespace

// --- Decimal, binary, octal -------------------------------------------------

QString TASCIIDecimalEncoding::Encode(const QString& AText) const
{
  // Each code unit is written in decimal with blanks between, so "Hi" gives "72 105" and a
  // surrogate pair gives two numbers.
  QString LResult;
  LResult.reserve(AText.size() * 4);
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    if (i > 0)
      LResult.append(QChar(CBlank));
    LResult.append(QString::number(AText[i].unicode()));
  }
  return LResult;
}

QString TASCIIDecimalEncoding::Decode(const QString& AText) const
{
  const QString LPrepared = JoinLines(AText);
  QString LResult;
  for (const QStringView LToken : Tokens(LPrepared))
  {
    int32_t LValue = 0;
    // A token that is not an integer becomes U+0000, and every value keeps its low 16 bits, so "65
    // x 65601" gives 'A', U+0000 and 'A'.
    if (!TryTextToInt32(LToken, LValue))
      LValue = 0;
    LResult.append(QChar(char16_t(uint32_t(LValue) & 0xFFFF)));
  }
  return LResult;
}

QString TBinaryEncoding::Encode(const QString& AText) const
{
  QString LResult;
  LResult.reserve(AText.size() * 9);
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const char16_t LUnit = AText[i].unicode();
    // Eight digits cannot hold it; dropping the high byte would change the text.
    if (LUnit > 0xFF)
      throw ETextCoderError(QStringLiteral("The character %1 at position %2 is above 255 and has no binary form")
                                .arg(UnitCode(LUnit), UnitPosition(i)));
    if (i > 0)
      LResult.append(QChar(CBlank));
    // Eight digits per unit, most significant first: 'A' gives "01000001".
    for (int LBit = 7; LBit >= 0; --LBit)
      LResult.append(QChar(LUnit >> LBit & 1 ? u'1' : u'0'));
  }
  return LResult;
}

QString TBinaryEncoding::Decode(const QString& AText) const
{
  // Blanks and breaks are dropped and the digits are read eight at a time. Any character other
  // than '1' counts as 0, and a last group of fewer than eight digits is left out.
  const QString LDigits = WithoutBlanks(JoinLines(AText));
  QString LResult;
  LResult.reserve(LDigits.size() / 8);
  for (qsizetype i = 0; i + 8 <= LDigits.size(); i += 8)
  {
    char16_t LUnit = 0;
    for (qsizetype j = i; j < i + 8; ++j)
      LUnit = char16_t(LUnit << 1 | (LDigits[j] == u'1' ? 1 : 0));
    LResult.append(QChar(LUnit));
  }
  return LResult;
}

QString TOctalEncoding::Encode(const QString& AText) const
{
  QString LResult;
  LResult.reserve(AText.size() * 4);
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    if (i > 0)
      LResult.append(QChar(CBlank));
    // 'A' gives "101". No width is padded, so only the blanks separate the units.
    LResult.append(QString::number(AText[i].unicode(), 8));
  }
  return LResult;
}

QString TOctalEncoding::Decode(const QString& AText) const
{
  const QString LPrepared = JoinLines(AText);
  QString LResult;
  for (const QStringView LToken : Tokens(LPrepared))
  {
    uint32_t LValue = 0;
    for (const QChar LChar : LToken)
    {
      // 8 and 9 are no octal digits: "19" is refused rather than read as 17.
      if (LChar < u'0' || LChar > u'7')
        throw ETextCoderError(QStringLiteral("'%1' is not a valid integer value").arg(LToken));
      // Digits accumulate in base 8, and the unit keeps the low 16 bits of the value.
      LValue = LValue * 8 + uint32_t(LChar.unicode() - u'0');
    }
    LResult.append(QChar(char16_t(LValue & 0xFFFF)));
  }
  return LResult;
}

// --- Hexadecimal --------------------------------------------------------------

QString THexEncoding::Encode(const QString& AText) const
{
  // UTF-8 bytes, each as two digits and a blank: "é" gives "C3 A9 ".
  return BytesAsHex(Utf8Bytes(AText), true);
}

// Tokens of any length are read, and when every value fits a byte the values are tried as UTF-8
// first (see BytesOrUnits).
QString THexEncoding::Decode(const QString& AText) const
{
  const QString LPrepared = JoinLines(AText);
  std::vector<uint32_t> LValues;
  for (const QStringView LToken : Tokens(LPrepared))
    LValues.push_back(HexToken(LToken));
  return BytesOrUnits(LValues);
}

QString THexBigEndianEncoding::Encode(const QString& AText) const
{
  // Code units, not bytes: "é" gives "00E9".
  return UnitsAsHex(AText, false, u" ");
}

// One unit per token: the tokens are code units, not UTF-8 bytes.
QString THexBigEndianEncoding::Decode(const QString& AText) const
{
  return UnitsFromHexTokens(AText, false);
}

QString THexLittleEndianEncoding::Encode(const QString& AText) const
{
  // The same units with their two bytes swapped: "é" gives "E900".
  return UnitsAsHex(AText, true, u" ");
}

QString THexLittleEndianEncoding::Decode(const QString& AText) const
{
  return UnitsFromHexTokens(AText, true);
}

QString THexWithoutSpacesEncoding::Encode(const QString& AText) const
{
  // The same bytes as the hex form but with no blanks: "é" gives "C3A9".
  return BytesAsHex(Utf8Bytes(AText), false);
}

// A coded text broken over lines reads as one run of digits.
QString THexWithoutSpacesEncoding::Decode(const QString& AText) const
{
  const QString LText = WithoutBlanks(JoinLines(AText));
  std::vector<uint32_t> LValues;
  LValues.reserve(size_t(LText.size() / 2));
  // Pairs of digits give bytes; an odd last digit is left out, and a pair that is not hex gives 0.
  for (qsizetype i = 0; i + 2 <= LText.size(); i += 2)
    LValues.push_back(HexGroup(QStringView(LText).sliced(i, 2)));
  return BytesOrUnits(LValues);
}

QString THexBigEndianWithoutSpacesEncoding::Encode(const QString& AText) const
{
  // Four digits per unit, run together: "Hi" gives "00480069".
  return UnitsAsHex(AText, false, u"");
}

QString THexBigEndianWithoutSpacesEncoding::Decode(const QString& AText) const
{
  return UnitsFromHexGroups(AText, false);
}

QString THexLittleEndianWithoutSpacesEncoding::Encode(const QString& AText) const
{
  return UnitsAsHex(AText, true, u"");
}

QString THexLittleEndianWithoutSpacesEncoding::Decode(const QString& AText) const
{
  return UnitsFromHexGroups(AText, true);
}

// --- Rotations ----------------------------------------------------------------

QString TRotate5Encoding::Encode(const QString& AText) const
{
  // Only the digits turn: "123" becomes "678".
  return Rotate(AText, std::array{CDigits});
}

QString TRotate5Encoding::Decode(const QString& AText) const
{
  return Encode(AText);
}

QString TRotate13Encoding::Encode(const QString& AText) const
{
  // Only letters turn: "Hello" becomes "Uryyb".
  return Rotate(AText, std::array{CUpper, CLower});
}

QString TRotate13Encoding::Decode(const QString& AText) const
{
  return Encode(AText);
}

QString TRotate18Encoding::Encode(const QString& AText) const
{
  // Digits turn by 5 and letters by 13 in one pass: "a1" becomes "n6".
  return Rotate(AText, std::array{CDigits, CUpper, CLower});
}

QString TRotate18Encoding::Decode(const QString& AText) const
{
  return Encode(AText);
}

QString TRotate47Encoding::Encode(const QString& AText) const
{
  // Every printable ASCII unit from '!' to '~' turns by 47; the blank and all other units stay.
  return Rotate(AText, std::array{CPrintable});
}

QString TRotate47Encoding::Decode(const QString& AText) const
{
  return Encode(AText);
}

// --- Base N ---------------------------------------------------------------------

QString TBase32Encoding::Encode(const QString& AText) const
{
  return Base32().Encode(AText);
}

QString TBase32Encoding::Decode(const QString& AText) const
{
  return Base32().Decode(AText);
}

QString TBase64NoLineBreaksEncoding::Encode(const QString& AText) const
{
  // The output has no line breaks, and Decode removes any CR and LF in its input before checking
  // it.
  return Base64().Encode(AText);
}

QString TBase64NoLineBreaksEncoding::Decode(const QString& AText) const
{
  return Base64().Decode(AText);
}

QString TBase85Encoding::Encode(const QString& AText) const
{
  const QByteArray LBytes = Utf8Bytes(AText);
  QString LResult;
  LResult.reserve(LBytes.size() / 4 * 5 + 5);
  // Groups of four bytes become five digits from '!' (0) to 'u' (84), most significant digit
  // first.
  for (qsizetype i = 0; i < LBytes.size(); i += 4)
  {
    const qsizetype LCount = std::min<qsizetype>(4, LBytes.size() - i);
    uint32_t LValue = 0;
    // A short last group is filled with zero bytes before it is converted, e.g. one byte gives two
    // digits and three bytes give four.
    for (qsizetype j = 0; j < 4; ++j)
      LValue = LValue << 8 | (j < LCount ? uint8_t(LBytes[i + j]) : 0u);
    char16_t LDigits[5];
    for (int j = 4; j >= 0; --j)
    {
      LDigits[j] = char16_t(u'!' + LValue % 85);
      LValue /= 85;
    }
    // A short last group writes one digit more than it has bytes.
    for (qsizetype j = 0; j <= LCount; ++j)
      LResult.append(QChar(LDigits[j]));
  }
  return LResult;
}

QString TBase85Encoding::Decode(const QString& AText) const
{
  const QString LText = WithoutLineBreaks(AText);
  // A group of n digits gives n - 1 bytes, so a lone last digit could carry none, and Encode never
  // writes one.
  if (LText.size() % 5 == 1)
    throw ETextCoderError(QStringLiteral("The Base85 text ends in an incomplete group"));
  QByteArray LBytes;
  LBytes.reserve(LText.size() / 5 * 4 + 4);
  for (qsizetype i = 0; i < LText.size(); i += 5)
  {
    const qsizetype LCount = std::min<qsizetype>(5, LText.size() - i);
    uint64_t LValue = 0;
    for (qsizetype j = 0; j < 5; ++j)
    {
      // Missing digits of a short group count as 'u', the highest digit, so the value lands at or
      // above the encoded one while still inside the kept bytes; the low bytes this adds are
      // dropped below.
      char16_t LDigit = u'u';
      if (j < LCount)
      {
        LDigit = LText[i + j].unicode();
        if (LDigit < u'!' || LDigit > u'u')
          throw ETextCoderError(QStringLiteral("The character %1 at position %2 is not part of the Base85 alphabet")
                                    .arg(UnitCode(LDigit), UnitPosition(i + j)));
      }
      LValue = LValue * 85 + (LDigit - u'!');
    }
    // Five digits can reach 85^5 - 1 = 4437053124, which is above 2^32 - 1, so a group like
    // "uuuuu" is refused.
    if (LValue > 0xFFFFFFFFu)
      throw ETextCoderError(
          QStringLiteral("The Base85 group at position %1 is beyond four bytes").arg(UnitPosition(i)));
    // The bytes come from the top of the value: five digits give four bytes, and two digits give
    // one.
    for (qsizetype j = 0; j < LCount - 1; ++j)
      LBytes.append(char(LValue >> (24 - 8 * j) & 0xFF));
  }
  return Utf8Text(LBytes);
}

QString TBase91Encoding::Encode(const QString& AText) const
{
  const QByteArray LBytes = Utf8Bytes(AText);
  QString LResult;
  LResult.reserve(LBytes.size() * 16 / 13 + 2);
  uint32_t LQueue = 0;
  int LBits = 0;
  for (const char LByte : LBytes)
  {
    // Bits enter the queue at its low end, and the lowest queued bits are taken first.
    LQueue |= uint32_t(uint8_t(LByte)) << LBits;
    LBits += 8;
    // Once more than 13 bits wait, 13 are taken, or 14 when the 13-bit value is 88 or less. This
    // keeps every value below 91 * 91 = 8281, since at most 8192 + 88 = 8280 occurs, so two
    // digits, low one first, always hold it.
    if (LBits > 13)
    {
      uint32_t LValue = LQueue & 8191;
      if (LValue > 88)
      {
        LQueue >>= 13;
        LBits -= 13;
      }
      else
      {
        LValue = LQueue & 16383;
        LQueue >>= 14;
        LBits -= 14;
      }
      LResult.append(QChar(char16_t(CBase91Alphabet[LValue % 91])));
      LResult.append(QChar(char16_t(CBase91Alphabet[LValue / 91])));
    }
  }
  // The leftover bits give one digit, and a second one only when they number more than 7 or their
  // value is above 90.
  if (LBits > 0)
  {
    LResult.append(QChar(char16_t(CBase91Alphabet[LQueue % 91])));
    if (LBits > 7 || LQueue > 90)
      LResult.append(QChar(char16_t(CBase91Alphabet[LQueue / 91])));
  }
  return LResult;
}

QString TBase91Encoding::Decode(const QString& AText) const
{
  // The reverse table for ASCII; every other unit maps to -1 and fails below.
  static const std::array<int8_t, 128> GValues = []
  {
    std::array<int8_t, 128> LValues{};
    LValues.fill(-1);
    for (int i = 0; i < 91; ++i)
      LValues[size_t(uint8_t(CBase91Alphabet[i]))] = int8_t(i);
    return LValues;
  }();
  const QString LText = WithoutLineBreaks(AText);
  QByteArray LBytes;
  LBytes.reserve(LText.size() * 14 / 16 + 1);
  uint32_t LQueue = 0;
  int LBits = 0;
  // Holds the first digit of a pair until its second digit arrives; -1 means no digit is waiting.
  int LPending = -1;
  for (qsizetype i = 0; i < LText.size(); ++i)
  {
    const char16_t LUnit = LText[i].unicode();
    const int LDigit = LUnit < 128 ? GValues[LUnit] : -1;
    // The published decoder skips such characters; here they would hide a
    // wrong selection, so they are refused.
    if (LDigit < 0)
      throw ETextCoderError(QStringLiteral("The character %1 at position %2 is not part of the Base91 alphabet")
                                .arg(UnitCode(LUnit), UnitPosition(i)));
    if (LPending < 0)
    {
      LPending = LDigit;
      continue;
    }
    const uint32_t LValue = uint32_t(LPending + LDigit * 91);
    LPending = -1;
    LQueue |= LValue << LBits;
    // The same test as in Encode decides whether the pair carried 13 or 14 bits.
    LBits += (LValue & 8191) > 88 ? 13 : 14;
    // A pair adds at least 13 bits, so at least one byte is ready; bytes are then taken while more
    // than 7 bits wait.
    do
    {
      LBytes.append(char(LQueue & 0xFF));
      LQueue >>= 8;
      LBits -= 8;
    } while (LBits > 7);
  }
  // A single digit at the end carries the last bits; its value is OR-ed in above the bits still
  // queued and the low byte is kept.
  if (LPending >= 0)
    LBytes.append(char((LQueue | uint32_t(LPending) << LBits) & 0xFF));
  return Utf8Text(LBytes);
}

QString TBase128Encoding::Encode(const QString& AText) const
{
  return Base128().Encode(AText);
}

QString TBase128Encoding::Decode(const QString& AText) const
{
  return Base128().Decode(AText);
}

QString TBase256Encoding::Encode(const QString& AText) const
{
  return Base256().Encode(AText);
}

QString TBase256Encoding::Decode(const QString& AText) const
{
  return Base256().Decode(AText);
}

QString TBase1024Encoding::Encode(const QString& AText) const
{
  return Base1024().Encode(AText);
}

QString TBase1024Encoding::Decode(const QString& AText) const
{
  return Base1024().Decode(AText);
}

QString TBase4096Encoding::Encode(const QString& AText) const
{
  return Base4096().Encode(AText);
}

QString TBase4096Encoding::Decode(const QString& AText) const
{
  return Base4096().Decode(AText);
}

// --- Shared objects -------------------------------------------------------------

#define VELLOC_CODER_GETTER(AName)                                                                                     \
  TTextCoder* Get##AName()                                                                                             \
  {                                                                                                                    \
    static T##AName GInstance;                                                                                         \
    return &GInstance;                                                                                                 \
  }

// Each getter builds its coder on the first call and then returns that same object every time;
// callers share it and must not delete it.
VELLOC_CODER_GETTER(ASCIIDecimalEncoding)
VELLOC_CODER_GETTER(BinaryEncoding)
VELLOC_CODER_GETTER(HexEncoding)
VELLOC_CODER_GETTER(HexBigEndianEncoding)
VELLOC_CODER_GETTER(HexLittleEndianEncoding)
VELLOC_CODER_GETTER(HexWithoutSpacesEncoding)
VELLOC_CODER_GETTER(HexBigEndianWithoutSpacesEncoding)
VELLOC_CODER_GETTER(HexLittleEndianWithoutSpacesEncoding)
VELLOC_CODER_GETTER(OctalEncoding)
VELLOC_CODER_GETTER(Rotate5Encoding)
VELLOC_CODER_GETTER(Rotate13Encoding)
VELLOC_CODER_GETTER(Rotate18Encoding)
VELLOC_CODER_GETTER(Rotate47Encoding)
VELLOC_CODER_GETTER(Base32Encoding)
VELLOC_CODER_GETTER(Base64NoLineBreaksEncoding)
VELLOC_CODER_GETTER(Base85Encoding)
VELLOC_CODER_GETTER(Base91Encoding)
VELLOC_CODER_GETTER(Base128Encoding)
VELLOC_CODER_GETTER(Base256Encoding)
VELLOC_CODER_GETTER(Base1024Encoding)
VELLOC_CODER_GETTER(Base4096Encoding)

#undef VELLOC_CODER_GETTER

TTextCoder* GetTextCoder(TVellocCoding ACoding, const TVellocEncoding* AEncoding)
{
  // Without an encoding the code page is 0, which selects the byte form of hex.
  const int32_t LCodePage = AEncoding ? AEncoding->CodePage() : 0;
  using enum TVellocCoding;
  switch (ACoding)
  {
  case eASCIIDecimal: return GetASCIIDecimalEncoding();
  case eBase32: return GetBase32Encoding();
  case eBase64: return GetBase64NoLineBreaksEncoding();
  case eBase85: return GetBase85Encoding();
  case eBase91: return GetBase91Encoding();
  case eBase128: return GetBase128Encoding();
  case eBase256: return GetBase256Encoding();
  case eBase1024: return GetBase1024Encoding();
  case eBase4096: return GetBase4096Encoding();
  case eBinary: return GetBinaryEncoding();
  // Hex follows the document's encoding: code page 1201 selects big-endian units, 1200
  // little-endian units, and any other value the UTF-8 byte form.
  case eHex:
    return LCodePage == 1201   ? GetHexBigEndianEncoding()
           : LCodePage == 1200 ? GetHexLittleEndianEncoding()
                               : GetHexEncoding();
  case eHexWithoutSpaces:
    return LCodePage == 1201   ? GetHexBigEndianWithoutSpacesEncoding()
           : LCodePage == 1200 ? GetHexLittleEndianWithoutSpacesEncoding()
                               : GetHexWithoutSpacesEncoding();
  case eOctal: return GetOctalEncoding();
  case eRotate5: return GetRotate5Encoding();
  case eRotate13: return GetRotate13Encoding();
  case eRotate18: return GetRotate18Encoding();
  case eRotate47: return GetRotate47Encoding();
  // These codings have no coder here and yield null, as does any value not listed in the switch.
  case eBase64WithLineBreaks:
  case eHTML:
  case eURL:
  case eNone: break;
  }
  return nullptr;
}

const std::vector<TNamedTextCoder>& NamedTextCoders()
{
  // The names are the getter names without "Get" and "Encoding", each of the 21 coders once, and
  // the list is built on the first call.
  static const std::vector<TNamedTextCoder> LCoders = {
      {"ASCIIDecimal", GetASCIIDecimalEncoding},
      {"Binary", GetBinaryEncoding},
      {"Hex", GetHexEncoding},
      {"HexBigEndian", GetHexBigEndianEncoding},
      {"HexLittleEndian", GetHexLittleEndianEncoding},
      {"HexWithoutSpaces", GetHexWithoutSpacesEncoding},
      {"HexBigEndianWithoutSpaces", GetHexBigEndianWithoutSpacesEncoding},
      {"HexLittleEndianWithoutSpaces", GetHexLittleEndianWithoutSpacesEncoding},
      {"Octal", GetOctalEncoding},
      {"Rotate5", GetRotate5Encoding},
      {"Rotate13", GetRotate13Encoding},
      {"Rotate18", GetRotate18Encoding},
      {"Rotate47", GetRotate47Encoding},
      {"Base32", GetBase32Encoding},
      {"Base64NoLineBreaks", GetBase64NoLineBreaksEncoding},
      {"Base85", GetBase85Encoding},
      {"Base91", GetBase91Encoding},
      {"Base128", GetBase128Encoding},
      {"Base256", GetBase256Encoding},
      {"Base1024", GetBase1024Encoding},
      {"Base4096", GetBase4096Encoding},
  };
  return LCoders;
}
