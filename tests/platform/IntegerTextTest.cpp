/*
 * Checks TryTextToInt32 and TryTextToInt64 against one table of texts, where an empty optional
 * means the text is refused. A refusal must return false and leave the output variable as it was.
 */
#include "IntegerText.h"

#include <gtest/gtest.h>

#include <QString>
#include <optional>

namespace
{

// One text with its expected value for each width, or nothing when that width refuses it.
struct TIntegerRow
{
  const char* Text;
  std::optional<int32_t> Int32;
  std::optional<int64_t> Int64;
};

// One table for every place that reads integer texts: settings, colours and
// JSON values all take the same forms.
const TIntegerRow GRows[] = {
    {"0", 0, 0},
    {"255", 255, 255},
    {"+7", 7, 7},
    {"-12", -12, -12},
    {"   42", 42, 42},
    {"$FF", 255, 255},
    {"$ff", 255, 255},
    {"0xFF", 255, 255},
    {"0XfF", 255, 255},
    {"x10", 16, 16},
    {"X10", 16, 16},
    {"-$10", -16, -16},
    {"2147483647", INT32_MAX, INT32_MAX},
    {"-2147483648", INT32_MIN, INT32_MIN},
    {"2147483648", std::nullopt, 2147483648LL},
    {"-2147483649", std::nullopt, -2147483649LL},
    // Hexadecimal takes every bit of the type and wraps.
    {"$FFFFFFFF", -1, 0xFFFFFFFFLL},
    {"$80000000", INT32_MIN, 0x80000000LL},
    {"$100000000", std::nullopt, 0x100000000LL},
    {"9223372036854775807", std::nullopt, INT64_MAX},
    {"-9223372036854775808", std::nullopt, INT64_MIN},
    {"9223372036854775808", std::nullopt, std::nullopt},
    {"99999999999999999999999", std::nullopt, std::nullopt},
    {"$FFFFFFFFFFFFFFFF", std::nullopt, -1},
    {"$10000000000000000", std::nullopt, std::nullopt},
    {"", std::nullopt, std::nullopt},
    {"   ", std::nullopt, std::nullopt},
    {"-", std::nullopt, std::nullopt},
    {"$", std::nullopt, std::nullopt},
    {"0x", std::nullopt, std::nullopt},
    {"- 5", std::nullopt, std::nullopt},
    {"12 ", std::nullopt, std::nullopt},
    {"12x", std::nullopt, std::nullopt},
    {"1e3", std::nullopt, std::nullopt},
    {"$G0", std::nullopt, std::nullopt},
    {"+-1", std::nullopt, std::nullopt},
    {"0x-1", std::nullopt, std::nullopt},
    // Digits of other scripts are no decimal digits here.
    {"\xD9\xA3", std::nullopt, std::nullopt},
};

// Decimal is checked against the range, so 2147483648 fails for int32. Hex takes the bit pattern
// instead: $FFFFFFFF is -1 as int32 and 4294967295 as int64, and only a seventeenth hex digit
// overflows int64.
TEST(IntegerTextTest, ReadsDecimalAndHexadecimalFormsWithinTheTypeRange)
{
  for (const TIntegerRow& LRow : GRows)
  {
    // The text is read as UTF-8, so non-ASCII rows reach the parser as characters.
    const QString LText = QString::fromUtf8(LRow.Text);
    // The value 12345 is preset so that a refusal which wrote the output would show.
    int32_t L32 = 12345;
    EXPECT_EQ(TryTextToInt32(LText, L32), LRow.Int32.has_value()) << LRow.Text;
    EXPECT_EQ(L32, LRow.Int32.value_or(12345)) << LRow.Text << " (a refusal leaves the value)";
    int64_t L64 = 12345;
    EXPECT_EQ(TryTextToInt64(LText, L64), LRow.Int64.has_value()) << LRow.Text;
    EXPECT_EQ(L64, LRow.Int64.value_or(12345)) << LRow.Text;
  }
}

} // namespace
