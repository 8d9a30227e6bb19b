/*
 * Both public readers share TryParse, which returns the value as raw 64-bit two's-complement bits
 * and leaves the narrowing to its caller.
 */
#include "IntegerText.h"

#include "HexDigits.h"

namespace
{

// ABits is the width of the target type; the magnitude is checked against it
// while reading, so no digit run can overflow.
bool TryParse(QStringView AText, unsigned ABits, uint64_t& ABitsOut)
{
  qsizetype LPos = 0;
  while (LPos < AText.size() && AText[LPos] == u' ')
    ++LPos;
  bool LNegative = false;
  if (LPos < AText.size() && (AText[LPos] == u'-' || AText[LPos] == u'+'))
  {
    LNegative = AText[LPos] == u'-';
    ++LPos;
  }
  bool LHex = false;
  if (LPos < AText.size() && AText[LPos] == u'$')
  {
    LHex = true;
    ++LPos;
  }
  else if (LPos + 1 < AText.size() && AText[LPos] == u'0' && (AText[LPos + 1] == u'x' || AText[LPos + 1] == u'X'))
  {
    LHex = true;
    LPos += 2;
  }
  else if (LPos < AText.size() && (AText[LPos] == u'x' || AText[LPos] == u'X'))
  {
    LHex = true;
    ++LPos;
  }
  if (LPos >= AText.size())
    return false;
  const uint64_t LTypeMax = ABits == 64 ? UINT64_MAX : (uint64_t(1) << ABits) - 1;
  const uint64_t LSignedMax = LTypeMax >> 1;
  // Decimal limits depend on the sign and hexadecimal ones use every bit: at 32 bits "-2147483648"
  // fits, "2147483648" does not, and "$FFFFFFFF" reaches 4294967295.
  const uint64_t LMax = LHex ? LTypeMax : (LNegative ? LSignedMax + 1 : LSignedMax);
  const unsigned LBase = LHex ? 16 : 10;
  uint64_t LValue = 0;
  for (; LPos < AText.size(); ++LPos)
  {
    const int LDigit = HexDigitValue(AText[LPos].unicode());
    if (LDigit < 0 || unsigned(LDigit) >= LBase)
      return false;
    // Checking before multiplying keeps LValue within LMax, so the product never wraps 64 bits.
    if (LValue > (LMax - unsigned(LDigit)) / LBase)
      return false;
    LValue = LValue * LBase + unsigned(LDigit);
  }
  // Negation is modulo 2^64, so "-5" yields the bits of -5, and a signed hexadecimal text is
  // negated the same way.
  ABitsOut = LNegative ? uint64_t(0) - LValue : LValue;
  return true;
}

} // namespace

bool TryTextToInt32(QStringView AText, int32_t& AValue)
{
  uint64_t LBits = 0;
  if (!TryParse(AText, 32, LBits))
    return false;
  // Going through uint32_t keeps the low 32 bits only: "$FFFFFFFF" becomes -1.
  AValue = int32_t(uint32_t(LBits));
  return true;
}

bool TryTextToInt64(QStringView AText, int64_t& AValue)
{
  uint64_t LBits = 0;
  if (!TryParse(AText, 64, LBits))
    return false;
  AValue = int64_t(LBits);
  return true;
}
