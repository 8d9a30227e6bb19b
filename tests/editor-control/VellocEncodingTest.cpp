/*
 * Checks the encoding registry and its converters. Every lookup by name, alias or code page must
 * return one shared object per encoding. Preambles must be the byte order marks, the ANSI page
 * must follow the locale, and single-byte pages must map every byte both ways. Decoders are fed in
 * two chunks through DecodeSplit, so a character cut between calls must still come out whole, and
 * the invalid count must report bad or cut-off sequences. Encoding checks require characters a
 * page cannot hold to become '?'.
 */
#include "Velloc.Encoding.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace
{

// Builds the 256 bytes 0x00 to 0xFF in order, the full input of a single-byte page; char(b) wraps
// values above 127 to negative chars, which QByteArray stores as the same byte.
QByteArray AllBytes()
{
  QByteArray LBytes;
  for (int b = 0; b < 256; ++b)
    LBytes.append(char(b));
  return LBytes;
}

// Decodes the bytes in two calls, split at ASplit.
QString DecodeSplit(const TVellocEncoding* AEncoding, const QByteArray& ABytes, qsizetype ASplit, int64_t& AInvalid)
{
  auto LDecoder = AEncoding->CreateDecoder();
  // The buffer is twice RequiredSpace plus two units, and both Decode calls and Finish write into
  // this one array, each continuing from the pointer the previous call returned.
  std::vector<char16_t> LBuffer(LDecoder->RequiredSpace(ABytes.size()) * 2 + 2);
  // The first call gets bytes [0, ASplit) and the second the rest, so the decoder must carry any
  // partial sequence between calls; Finish then handles whatever is still pending, which the
  // counting test shows is counted as invalid.
  char16_t* LOut = LDecoder->Decode(QByteArrayView(ABytes).first(ASplit), LBuffer.data());
  LOut = LDecoder->Decode(QByteArrayView(ABytes).sliced(ASplit), LOut);
  LOut = LDecoder->Finish(LOut);
  AInvalid = LDecoder->InvalidCount();
  // The length is how far the output pointer moved, in UTF-16 units, not the buffer size.
  return QString(reinterpret_cast<const QChar*>(LBuffer.data()), LOut - LBuffer.data());
}

} // namespace

// Results are compared as pointers, so each spelling must resolve to the same object; code page
// 65001 and the name UTF-8 give the UTF-8 without a mark, which is a different object from UTF8().
TEST(VellocEncodingTest, EachEncodingIsOneObjectForTheProcess)
{
  EXPECT_EQ(TVellocEncoding::UTF8WithoutBOM(), GetUTF8WithoutBOM());
  EXPECT_NE(TVellocEncoding::UTF8(), GetUTF8WithoutBOM());
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("UTF-8")), GetUTF8WithoutBOM());
  EXPECT_EQ(TVellocEncoding::GetEncoding(65001), GetUTF8WithoutBOM());
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("utf-16le")), TVellocEncoding::Unicode());
  EXPECT_EQ(TVellocEncoding::GetEncoding(1201), TVellocEncoding::BigEndianUnicode());
  EXPECT_EQ(TVellocEncoding::GetEncoding(20127), TVellocEncoding::ASCII());
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("ANSI")), TVellocEncoding::ANSI());
  // The ANSI object must be found again through its own code page number, whichever page the
  // locale picked.
  EXPECT_EQ(TVellocEncoding::GetEncoding(TVellocEncoding::ANSI()->CodePage()), TVellocEncoding::ANSI());

  // Every spelling of one code page gives the same object.
  TVellocEncoding* L1251 = TVellocEncoding::GetEncoding(1251);
  ASSERT_NE(L1251, nullptr);
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("windows-1251")), L1251);
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("CP1251")), L1251);
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("1251")), L1251);
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("Shift_JIS")), TVellocEncoding::GetEncoding(932));
  // Unknown names and code pages give nullptr rather than a fallback encoding.
  EXPECT_EQ(TVellocEncoding::GetEncoding(QStringLiteral("no-such-encoding")), nullptr);
  EXPECT_EQ(TVellocEncoding::GetEncoding(12345), nullptr);
}

// UTF-8 and both UTF-16 byte orders have a mark; UTF-8 without BOM, ANSI and ASCII have an empty
// preamble, so nothing is written ahead of the text.
TEST(VellocEncodingTest, PreamblesAreTheByteOrderMarks)
{
  EXPECT_EQ(TVellocEncoding::UTF8()->Preamble(), QByteArray("\xEF\xBB\xBF"));
  EXPECT_EQ(TVellocEncoding::Unicode()->Preamble(), QByteArray("\xFF\xFE"));
  EXPECT_EQ(TVellocEncoding::BigEndianUnicode()->Preamble(), QByteArray("\xFE\xFF"));
  EXPECT_TRUE(GetUTF8WithoutBOM()->Preamble().isEmpty());
  EXPECT_TRUE(TVellocEncoding::ANSI()->Preamble().isEmpty());
  EXPECT_TRUE(TVellocEncoding::ASCII()->Preamble().isEmpty());
}

TEST(VellocEncodingTest, AnsiFollowsTheLocaleAndIsNeverUtf8)
{
  struct TCase
  {
    const char* Locale;
    int32_t CodePage;
  };
  // Each locale maps to a Windows code page by language, and for Chinese also by territory: zh_CN
  // gives 936 and zh_TW 950; the C locale gives 1252.
  const TCase LCases[] = {
      {"en_US", 1252}, {"de_DE", 1252}, {"ru_RU", 1251}, {"uk_UA", 1251}, {"bg_BG", 1251}, {"pl_PL", 1250},
      {"cs_CZ", 1250}, {"hu_HU", 1250}, {"sk_SK", 1250}, {"el_GR", 1253}, {"tr_TR", 1254}, {"he_IL", 1255},
      {"ar_EG", 1256}, {"lt_LT", 1257}, {"lv_LV", 1257}, {"et_EE", 1257}, {"vi_VN", 1258}, {"th_TH", 874},
      {"ja_JP", 932},  {"zh_CN", 936},  {"ko_KR", 949},  {"zh_TW", 950},  {"C", 1252},
  };
  for (const auto& LCase : LCases)
    EXPECT_EQ(AnsiCodePageForLocale(QLocale(QString::fromLatin1(LCase.Locale))), LCase.CodePage) << LCase.Locale;
  // ANSI must not be the UTF-8 page 65001, and it must either be single-byte or have a non-zero
  // code page.
  EXPECT_NE(TVellocEncoding::ANSI()->CodePage(), 65001);
  EXPECT_TRUE(TVellocEncoding::ANSI()->IsSingleByte() || TVellocEncoding::ANSI()->CodePage() != 0);
}

TEST(VellocEncodingTest, EveryByteOfASingleBytePageRoundTrips)
{
  for (int32_t LCodePage : {1250, 1251, 1252, 1253, 1255, 874})
  {
    const TVellocEncoding* LEncoding = TVellocEncoding::GetEncoding(LCodePage);
    ASSERT_NE(LEncoding, nullptr) << LCodePage;
    EXPECT_TRUE(LEncoding->IsSingleByte()) << LCodePage;
    // All 256 bytes must decode to exactly 256 characters, one per byte, and encode back to the
    // same bytes, so even bytes a page leaves undefined need a mapping that reverses.
    const QString LText = LEncoding->GetString(AllBytes());
    ASSERT_EQ(LText.size(), 256) << LCodePage;
    EXPECT_EQ(LEncoding->GetBytes(LText), AllBytes()) << LCodePage;
  }
}

TEST(VellocEncodingTest, Cp1252UndefinedBytesAreControlCharactersAndUnmappableIsQuestionMark)
{
  const TVellocEncoding* L1252 = TVellocEncoding::GetEncoding(1252);
  // Undefined bytes 0x81, 0x8D, 0x8F, 0x90 and 0x9D come back as control characters of the same
  // value, 0x80 becomes U+20AC and 0x1A stays itself.
  const QString LText = L1252->GetString(QByteArray("\x81\x8D\x8F\x90\x9D\x80\x1A"));
  EXPECT_EQ(LText, QString::fromUtf16(u"\u0081\u008D\u008F\u0090\u009D\u20AC\u001A"));
  // "?" rather than the converter's own substitute (0x1A would read back as a NUL glyph).
  EXPECT_EQ(L1252->GetBytes(QString::fromUtf16(u"a\u0101b\U0001F600c")), QByteArray("a?b?c"));
}

TEST(VellocEncodingTest, MultiByteCodePagesWriteQuestionMarksForWhatTheyCannotHold)
{
  const TVellocEncoding* L932 = TVellocEncoding::GetEncoding(932);
  ASSERT_NE(L932, nullptr);
  EXPECT_FALSE(L932->IsSingleByte());
  EXPECT_EQ(L932->GetBytes(QString::fromUtf16(u"a\u3042b")), QByteArray("a\x82\xA0"
                                                                        "b"));
  // U+0101 and the emoji are outside page 932 and each becomes one '?', the surrogate pair
  // counting as one character, while U+3042 gets its two-byte form.
  EXPECT_EQ(L932->GetBytes(QString::fromUtf16(u"a\u0101b\U0001F600c")), QByteArray("a?b?c"));
}

TEST(VellocEncodingTest, DecodersKeepACharacterSplitBetweenTwoCalls)
{
  struct TCase
  {
    const TVellocEncoding* Encoding;
    QByteArray Bytes;
    qsizetype Split;
    QString Expected;
  };
  // Each case cuts a character: UTF-8 U+20AC after its first byte, the four-byte emoji before its
  // last byte, UTF-16LE inside a unit and between the two surrogates, big-endian inside the second
  // unit, and 932 between lead and trail byte.
  const TCase LCases[] = {
      {GetUTF8WithoutBOM(),
       QByteArray("a\xE2\x82\xAC"
                  "b"),
       2, QString::fromUtf16(u"a\u20ACb")},
      {GetUTF8WithoutBOM(), QByteArray("\xF0\x9F\x98\x80"), 3, QString::fromUtf16(u"\U0001F600")},
      {TVellocEncoding::Unicode(), QByteArray("\x3D\xD8\x00\xDE", 4), 1, QString::fromUtf16(u"\U0001F600")},
      {TVellocEncoding::Unicode(), QByteArray("\x3D\xD8\x00\xDE", 4), 2, QString::fromUtf16(u"\U0001F600")},
      {TVellocEncoding::BigEndianUnicode(), QByteArray("\x00\x61\x30\x42", 4), 3, QString::fromUtf16(u"a\u3042")},
      {TVellocEncoding::GetEncoding(932),
       QByteArray("a\x82\xA0"
                  "b"),
       2, QString::fromUtf16(u"a\u3042b")},
  };
  for (const auto& LCase : LCases)
  {
    // Starts at -1 so a decoder that never set the count shows up as a failure rather than passing
    // as 0.
    int64_t LInvalid = -1;
    EXPECT_EQ(DecodeSplit(LCase.Encoding, LCase.Bytes, LCase.Split, LInvalid), LCase.Expected)
        << LCase.Encoding->EncodingName().toStdString() << " split " << LCase.Split;
    EXPECT_EQ(LInvalid, 0);
  }
}

TEST(VellocEncodingTest, InvalidAndCutOffSequencesAreCounted)
{
  struct TCase
  {
    const TVellocEncoding* Encoding;
    QByteArray Bytes;
    int64_t Invalid;
  };
  // Every case splits after byte 1. Each stray 0xFF and 0xFE counts once; a UTF-8 sequence cut off
  // at the end and an odd trailing byte in UTF-16 count once; ASCII counts a byte above 0x7F; 932
  // counts a lone lead byte but not a complete pair.
  const TCase LCases[] = {
      {GetUTF8WithoutBOM(), QByteArray("ok"), 0},
      {GetUTF8WithoutBOM(),
       QByteArray("a\xFF"
                  "b\xFE"),
       2},
      {GetUTF8WithoutBOM(), QByteArray("end\xE2\x82"), 1},
      {TVellocEncoding::Unicode(),
       QByteArray("a\x00"
                  "b",
                  3),
       1},
      {TVellocEncoding::ASCII(),
       QByteArray("a\xE9"
                  "b"),
       1},
      {TVellocEncoding::GetEncoding(932), QByteArray("a\x82"), 1},
      {TVellocEncoding::GetEncoding(932), QByteArray("a\x82\xA0"), 0},
  };
  for (const auto& LCase : LCases)
  {
    int64_t LInvalid = -1;
    DecodeSplit(LCase.Encoding, LCase.Bytes, 1, LInvalid);
    EXPECT_EQ(LInvalid, LCase.Invalid) << LCase.Bytes.toHex().toStdString();
  }
  // In the one-shot calls, ASCII turns a high byte into '?' when decoding and a non-ASCII
  // character into '?' when encoding.
  EXPECT_EQ(TVellocEncoding::ASCII()->GetString(QByteArray("a\xE9")), QStringLiteral("a?"));
  EXPECT_EQ(TVellocEncoding::ASCII()->GetBytes(QString::fromUtf16(u"a\u00E9")), QByteArray("a?"));
}
