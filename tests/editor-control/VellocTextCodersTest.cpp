/*
 * Checks the text coders against fixed cases, exact error messages, round trips on seeded random
 * texts and a Python reference script. It also covers which coder is chosen for a document's
 * encoding, that each getter yields one object across threads, and the probe tool's command line.
 * It ends with CodeText's byte codings and the control's Encode and Decode. CCoders and the small
 * helpers are shared by all tests. DecodeError and EncodeError turn a refusal into its message, so
 * tables can compare messages as plain strings.
 */
#include "Velloc.Encoding.Names.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"

#include "TestSupport.h"

#include <QProcess>
#include <QThread>
#include <functional>
#include <gtest/gtest.h>
#include <random>
#include <set>

namespace
{

// Every registered coder with its Name and Getter. The round-trip and thread tests walk it so that
// a newly added coder is covered without editing them.
const std::vector<TNamedTextCoder>& CCoders = NamedTextCoders();

// Builds a QString from UTF-8 bytes, for literals that hold non-ASCII characters such as "é".
QString U(const char* AUtf8)
{
  return QString::fromUtf8(AUtf8);
}

// Builds a string from exact UTF-16 units, so tests can hold NULs, lone surrogates and chosen unit
// values; Units({0xC3, 'A'}) is two units, not one UTF-8 character.
QString Units(std::initializer_list<char16_t> AUnits)
{
  QString LText;
  for (const char16_t LUnit : AUnits)
    LText.append(QChar(LUnit));
  return LText;
}

// Renders a text for failure messages. Printable ASCII stays as it is; every other unit becomes a
// four-digit lower-case hex tag, so NUL shows as <0000> and é as <00e9>.
std::string Show(const QString& AText)
{
  QString LShown;
  for (const QChar LChar : AText)
    LShown += LChar.unicode() >= 0x20 && LChar.unicode() < 0x7F
                  ? QString(LChar)
                  : QStringLiteral("<%1>").arg(int(LChar.unicode()), 4, 16, QLatin1Char('0'));
  return LShown.toStdString();
}

// Random texts of letters, digits, blanks, line breaks, Latin-1, other
// characters of the basic plane and pairs for characters beyond it.
QString RandomText(std::mt19937& ARandom, bool AEightBit)
{
  // Lengths start at 0 so the empty text is also round-tripped.
  std::uniform_int_distribution<int> LLength(0, 40);
  // Eight-bit texts use only kinds 0 to 2, whose units all stay at or below 0xFF, because the
  // binary coder refuses characters above 255. Kinds 4 and 5 both fall to the default branch.
  std::uniform_int_distribution<int> LKind(0, AEightBit ? 2 : 5);
  QString LText;
  for (int i = LLength(ARandom); i > 0; --i)
  {
    switch (LKind(ARandom))
    {
    case 0: LText.append(QChar(char16_t(std::uniform_int_distribution<int>(0x20, 0x7E)(ARandom)))); break;
    // Any unit up to 0xFF, including NUL and control characters.
    case 1: LText.append(QChar(char16_t(std::uniform_int_distribution<int>(0, 0xFF)(ARandom)))); break;
    // Blanks and CRLF matter because several decoders skip whitespace, and it must still come back
    // unchanged.
    case 2: LText.append(ARandom() % 2 ? QStringLiteral("\r\n") : QStringLiteral(" ")); break;
    case 3:
    {
      char16_t LUnit = 0;
      // Surrogate units are drawn again, so the text never holds a lone surrogate, which the
      // UTF-8-based coders refuse.
      do
        LUnit = char16_t(std::uniform_int_distribution<int>(0x100, 0xFFFF)(ARandom));
      while (QChar::isSurrogate(LUnit));
      LText.append(QChar(LUnit));
      break;
    }
    default:
      // Offsets into a four-code-point UTF-32 literal and converts one code point, giving a
      // surrogate pair; offset 0 gives U+1F600, which is the units D83D DE00.
      LText.append(QString::fromUcs4(
          U"\U0001F600\U00010348\U0010FFFD\U00020000" + std::uniform_int_distribution<int>(0, 3)(ARandom), 1));
      break;
    }
  }
  return LText;
}

// Returns the ETextCoderError message, or an empty string when decoding succeeds. Exceptions of
// any other type are not caught here.
QString DecodeError(TTextCoder* ACoder, const QString& AText)
{
  try
  {
    ACoder->Decode(AText);
  }
  catch (const ETextCoderError& E)
  {
    return E.Message();
  }
  return QString();
}

// Same as DecodeError, for the encoding direction.
QString EncodeError(TTextCoder* ACoder, const QString& AText)
{
  try
  {
    ACoder->Encode(AText);
  }
  catch (const ETextCoderError& E)
  {
    return E.Message();
  }
  return QString();
}

} // namespace

// Each row gives a coder, a direction, an input and its exact output. ASCII decimal decoding skips
// runs of blanks and breaks and turns a non-number or out-of-range token into NUL; 65601 is
// 0x10041, whose low 16 bits are 'A'. A trailing binary group of 7 bits is dropped. Hex decoding
// falls back to one unit per byte when the bytes are not UTF-8. Base4096 splits "abc" = 0x616263
// into 0x616 and 0x263 above 0x4E00. Base1024 splits "abcd" into 0x185, 0x226 and 0x0D9, and the
// two leftover bits fill a fourth group. Rotate47 maps '~' (0x7E) to 0x7E-47 = 'O'.
TEST(VellocTextCodersTest, EdgeCases)
{
  const QString LNul = Units({0});
  struct TCase
  {
    TTextCoder* Coder;
    bool Encode;
    QString Text;
    QString Expected;
  };
  const TCase LCases[] = {
      {GetASCIIDecimalEncoding(), true, "Hi", "72 105"},
      {GetASCIIDecimalEncoding(), false, "72 101\r\n108", "Hel"},
      {GetASCIIDecimalEncoding(), false, "72  105", "Hi"},
      {GetASCIIDecimalEncoding(), false, "\r\n 72\n105\r\n", "Hi"},
      {GetASCIIDecimalEncoding(), false, "72 x 105 99999999999", "H" + LNul + "i" + LNul},
      {GetASCIIDecimalEncoding(), false, "65601", "A"}, // the low 16 bits
      {GetASCIIDecimalEncoding(), true, "", ""},
      {GetBinaryEncoding(), true, "A", "01000001"},
      {GetBinaryEncoding(), true, "AB", "01000001 01000010"},
      {GetBinaryEncoding(), false, "0100000101000010", "AB"},
      {GetBinaryEncoding(), false, "0100 0001\r\n0100 0010", "AB"},
      {GetBinaryEncoding(), false, "0100000", ""},
      {GetBinaryEncoding(), false, "01x0000101000010", "AB"}, // any other character is a zero bit
      {GetHexEncoding(), true, U("é"), "C3 A9 "},
      {GetHexEncoding(), true, "Hi", "48 69 "},
      {GetHexEncoding(), false, "C3 A9", U("é")},
      {GetHexEncoding(), false, "C3 A9 ", U("é")},
      {GetHexEncoding(), false, "F0 9F 98 80", U("\U0001F600")},
      {GetHexEncoding(), false, "E9", Units({0xE9})}, // no UTF-8: one unit per byte
      {GetHexEncoding(), false, "C3 41", Units({0xC3, 'A'})},
      {GetHexEncoding(), false, "48 zz 69", "H" + LNul + "i"},
      {GetHexEncoding(), false, "4E00 41", Units({0x4E00, 'A'})},
      {GetHexBigEndianEncoding(), true, "A", "0041"},
      {GetHexBigEndianEncoding(), true, U("Aé\U0001F600"), "0041 00E9 D83D DE00"},
      {GetHexBigEndianEncoding(), false, "00C3 00A9", Units({0xC3, 0xA9})}, // units, not UTF-8 bytes
      {GetHexLittleEndianEncoding(), true, "A", "4100"},
      {GetHexLittleEndianEncoding(), false, "4100", "A"},
      {GetHexLittleEndianEncoding(), false, "3DD8 00DE", U("\U0001F600")},
      {GetHexWithoutSpacesEncoding(), false, "414", "A"},
      {GetHexWithoutSpacesEncoding(), true, U("é!"), "C3A921"},
      {GetHexWithoutSpacesEncoding(), false, "C3A9", U("é")},
      {GetHexWithoutSpacesEncoding(), false, "4142\r\n4344", "ABCD"},
      {GetHexWithoutSpacesEncoding(), false, "41G242", "A" + LNul + "B"},
      {GetHexBigEndianWithoutSpacesEncoding(), true, "AB", "00410042"},
      {GetHexBigEndianWithoutSpacesEncoding(), false, "004100", "A"},
      {GetHexBigEndianWithoutSpacesEncoding(), false, "0041\n0042", "AB"},
      {GetHexLittleEndianWithoutSpacesEncoding(), true, "AB", "41004200"},
      {GetHexLittleEndianWithoutSpacesEncoding(), false, "41004200", "AB"},
      {GetOctalEncoding(), true, "A", "101"},
      {GetOctalEncoding(), true, Units({0, 8, 0xFFFF}), "0 10 177777"},
      {GetOctalEncoding(), false, "101  0\r\n177777", Units({'A', 0, 0xFFFF})},
      {GetRotate13Encoding(), true, "Hello", "Uryyb"},
      {GetRotate13Encoding(), false, "Uryyb", "Hello"},
      {GetRotate13Encoding(), true, U("é Zz 5"), U("é Mm 5")},
      {GetRotate47Encoding(), true, "0", "_"},
      {GetRotate47Encoding(), true, "_", "0"},
      {GetRotate47Encoding(), true, U("! ~é"), U("P Oé")},
      {GetRotate5Encoding(), true, "7", "2"},
      {GetRotate5Encoding(), true, "a7", "a2"},
      {GetRotate18Encoding(), true, "b2", "o7"},
      {GetBase64NoLineBreaksEncoding(), true, "abc", "YWJj"},
      {GetBase64NoLineBreaksEncoding(), true, "ab", "YWI="},
      {GetBase64NoLineBreaksEncoding(), false, "YWJj\r\nYQ==", "abca"},
      {GetBase64NoLineBreaksEncoding(), false, "YWI", "ab"},
      {GetBase32Encoding(), true, "abc", "MFRGG==="},
      {GetBase32Encoding(), false, "MFRGG===", "abc"},
      {GetBase85Encoding(), true, "abc", "@:E^"},
      {GetBase85Encoding(), true, Units({0, 0, 0, 0}), "!!!!!"}, // no "z"
      {GetBase85Encoding(), false, "@:E^", "abc"},
      {GetBase91Encoding(), true, "test", "fPNKd"},
      {GetBase91Encoding(), false, "fPNKd", "test"},
      {GetBase256Encoding(), true, "A", Units({0x0141})},
      {GetBase4096Encoding(), true, "abc", Units({0x4E00 + 0x616, 0x4E00 + 0x263})},
      {GetBase4096Encoding(), true, "a", Units({0x4E00 + 0x610, '=', '='})},
      {GetBase1024Encoding(), true, "abcd", Units({0xAC00 + 0x185, 0xAC00 + 0x226, 0xAC00 + 0x0D9, 0xAC00, '='})},
      {GetBase128Encoding(), true, "a", Units({0x0100 + 0x30, 0x0100 + 0x40, '=', '=', '=', '=', '=', '='})},
  };
  // Runs either Encode or Decode per row; a failure names the direction and shows the input with
  // Show.
  for (const TCase& LCase : LCases)
    EXPECT_EQ(LCase.Encode ? LCase.Coder->Encode(LCase.Text) : LCase.Coder->Decode(LCase.Text), LCase.Expected)
        << (LCase.Encode ? "encode " : "decode ") << Show(LCase.Text);
}

// Error messages count positions from 1, as with '*' at position 3 in "YW*j". A '=' inside Base64
// text counts as an unknown character, not as padding. Lower-case letters are outside the Base32
// alphabet. "uuuuu" is the largest five-character Base85 group and exceeds four bytes. A lone "z"
// is reported as an incomplete group, while "zzzzz" shows that 'z' has no place in this Base85
// alphabet.
TEST(VellocTextCodersTest, BadInputGivesAClearError)
{
  const QString LLone = Units({'a', 0xD800, 'b'});
  struct TCase
  {
    TTextCoder* Coder;
    bool Encode;
    QString Text;
    QString Message;
  };
  const TCase LCases[] = {
      {GetOctalEncoding(), false, "101 19", "'19' is not a valid integer value"},
      {GetOctalEncoding(), false, "8", "'8' is not a valid integer value"},
      {GetOctalEncoding(), false, "1a", "'1a' is not a valid integer value"},
      {GetBinaryEncoding(), true, U("aĀ"), "The character U+0100 at position 2 is above 255 and has no binary form"},
      {GetHexEncoding(), true, LLone, "The lone surrogate U+D800 at position 2 has no UTF-8 form"},
      {GetBase64NoLineBreaksEncoding(), true, LLone, "The lone surrogate U+D800 at position 2 has no UTF-8 form"},
      {GetBase64NoLineBreaksEncoding(), false, "YW*j",
       "The character U+002A at position 3 is not part of the Base64 alphabet"},
      {GetBase64NoLineBreaksEncoding(), false, "YW J",
       "The character U+0020 at position 3 is not part of the Base64 alphabet"},
      {GetBase64NoLineBreaksEncoding(), false, "YWJjY", "The Base64 text ends in an incomplete group"},
      {GetBase64NoLineBreaksEncoding(), false, "YQ=", "The Base64 text has the wrong padding"},
      {GetBase64NoLineBreaksEncoding(), false, "YWJj====", "The Base64 text has the wrong padding"},
      {GetBase64NoLineBreaksEncoding(), false, "Y=Jj",
       "The character U+003D at position 2 is not part of the Base64 alphabet"},
      {GetBase32Encoding(), false, "mfrgg===", "The character U+006D at position 1 is not part of the Base32 alphabet"},
      {GetBase32Encoding(), false, "MFR=====", "The Base32 text ends in an incomplete group"},
      {GetBase85Encoding(), false, "@:E^As8W-\"", "The Base85 group at position 6 is beyond four bytes"},
      {GetBase85Encoding(), false, "uuuuu", "The Base85 group at position 1 is beyond four bytes"},
      {GetBase85Encoding(), false, "@:E^!!", "The Base85 text ends in an incomplete group"},
      {GetBase85Encoding(), false, "z", "The Base85 text ends in an incomplete group"},
      {GetBase85Encoding(), false, "zzzzz", "The character U+007A at position 1 is not part of the Base85 alphabet"},
      {GetBase91Encoding(), false, "fP NKd", "The character U+0020 at position 3 is not part of the Base91 alphabet"},
      {GetBase91Encoding(), false, U("fPé"), "The character U+00E9 at position 3 is not part of the Base91 alphabet"},
      {GetBase128Encoding(), false, Units({0x130, 0x140, '='}), "The Base128 text ends in an incomplete group"},
      {GetBase128Encoding(), false, "AAAAAAAA",
       "The character U+0041 at position 1 is not part of the Base128 alphabet"},
      {GetBase256Encoding(), false, Units({0x141, '='}),
       "The character U+003D at position 2 is not part of the Base256 alphabet"},
      {GetBase1024Encoding(), false, Units({0xAC00, 0xAC00}), "The Base1024 text ends in an incomplete group"},
      {GetBase1024Encoding(), false, Units({0xAC00, '=', '=', '=', '=', '='}),
       "The Base1024 text has more padding than a block can have"},
      {GetBase4096Encoding(), false, "==", "The Base4096 text ends in an incomplete group"},
      {GetBase4096Encoding(), false, Units({0x4E00, 0x4E00, 0x4E00}), "The Base4096 text ends in an incomplete group"},
  };
  // Encode rows compare EncodeError and decode rows compare DecodeError, so an empty actual
  // message means the coder accepted the input.
  for (const TCase& LCase : LCases)
    EXPECT_EQ(LCase.Encode ? EncodeError(LCase.Coder, LCase.Text) : DecodeError(LCase.Coder, LCase.Text), LCase.Message)
        << (LCase.Encode ? "encode " : "decode ") << Show(LCase.Text);
  // The octal refusal is the run-time integer-conversion error.
  EXPECT_THROW(GetOctalEncoding()->Decode("19"), EConvertError);
}

// The fixed seed makes any failing text reproducible. Only the binary coder gets eight-bit texts.
// EXPECT_NO_THROW reports a refusal with the coder's name instead of ending the test.
TEST(VellocTextCodersTest, DecodingUndoesEncodingForRandomTexts)
{
  std::mt19937 LRandom(61);
  for (const TNamedTextCoder& LNamed : CCoders)
  {
    TTextCoder* LCoder = LNamed.Getter();
    const bool LEightBit = LCoder == GetBinaryEncoding();
    for (int i = 0; i < 300; ++i)
    {
      const QString LText = RandomText(LRandom, LEightBit);
      QString LDecoded;
      EXPECT_NO_THROW(LDecoded = LCoder->Decode(LCoder->Encode(LText))) << LNamed.Name << " " << Show(LText);
      EXPECT_EQ(LDecoded, LText) << LNamed.Name << " " << Show(LText);
    }
  }
}

// Python's base64 module for Base32, Base64 and Ascii85, and the published
// basE91 algorithm, on the UTF-8 bytes of random texts.
TEST(VellocTextCodersTest, StandardCodingsAgreeWithTheReference)
{
  // The fixed texts cover byte tails of 0 to 5, and four NULs followed by 'x' check that Base85
  // writes no "z" shortcut.
  std::mt19937 LRandom(4648);
  QList<QString> LTexts = {QString(), "a", "ab", "abc", "abcd", "abcde", Units({0, 0, 0, 0, 'x'})};
  for (int i = 0; i < 400; ++i)
    LTexts.append(RandomText(LRandom, false));
  QByteArray LInput;
  // Each text goes to the script as one line of its UTF-8 bytes in hex, so empty texts, NULs and
  // line breaks survive the pipe.
  for (const QString& LText : LTexts)
    LInput += LText.toUtf8().toHex() + '\n';

  QProcess LPython;
  LPython.start(QStringLiteral("python3"), {FixturePath(QStringLiteral("editor-control/text-coders/reference.py"))});
  // If python3 cannot start, the test fails with this message rather than passing.
  ASSERT_TRUE(LPython.waitForStarted(10000)) << "python3 is needed for this test";
  LPython.write(LInput);
  // Closing the write channel ends the script's input; without it the wait below would run into
  // its timeout.
  LPython.closeWriteChannel();
  ASSERT_TRUE(LPython.waitForFinished(30000));
  ASSERT_EQ(LPython.exitCode(), 0) << LPython.readAllStandardError().toStdString();
  const QStringList LLines = QString::fromUtf8(LPython.readAllStandardOutput()).split(QLatin1Char('\n'));
  // At least one line per text is required, because splitting on the final newline leaves an extra
  // empty element.
  ASSERT_GE(LLines.size(), LTexts.size());

  // The order must match the script's four tab-separated columns: Base32, Base64, Base85, then
  // Base91.
  TTextCoder* const LCoders[] = {GetBase32Encoding(), GetBase64NoLineBreaksEncoding(), GetBase85Encoding(),
                                 GetBase91Encoding()};
  for (qsizetype i = 0; i < LTexts.size(); ++i)
  {
    const QStringList LExpected = LLines[i].split(QLatin1Char('\t'));
    ASSERT_EQ(LExpected.size(), 4) << LLines[i].toStdString();
    for (int c = 0; c < 4; ++c)
    {
      EXPECT_EQ(LCoders[c]->Encode(LTexts[i]), LExpected[c]) << c << " " << Show(LTexts[i]);
      EXPECT_EQ(LCoders[c]->Decode(LExpected[c]), LTexts[i]) << c << " " << LExpected[c].toStdString();
    }
  }
}

// GetTextCoder maps hex to unit-wise little- or big-endian hex for UTF-16 documents, with or
// without BOM, and to UTF-8 byte hex for UTF-8, ANSI or no encoding. eBase64 maps to the coder
// without line breaks. The byte codings, HTML and eNone get no coder; CodeText handles them in the
// tests below.
TEST(VellocTextCodersTest, TheHexFormFollowsTheDocumentsByteOrder)
{
  struct TCase
  {
    TVellocEncoding* Encoding;
    TTextCoder* Hex;
    TTextCoder* WithoutSpaces;
  };
  const TCase LCases[] = {
      {TVellocEncoding::Unicode(), GetHexLittleEndianEncoding(), GetHexLittleEndianWithoutSpacesEncoding()},
      {TVellocEncoding::UnicodeWithoutBOM(), GetHexLittleEndianEncoding(), GetHexLittleEndianWithoutSpacesEncoding()},
      {TVellocEncoding::BigEndianUnicode(), GetHexBigEndianEncoding(), GetHexBigEndianWithoutSpacesEncoding()},
      {TVellocEncoding::BigEndianUnicodeWithoutBOM(), GetHexBigEndianEncoding(),
       GetHexBigEndianWithoutSpacesEncoding()},
      {TVellocEncoding::UTF8(), GetHexEncoding(), GetHexWithoutSpacesEncoding()},
      {TVellocEncoding::ANSI(), GetHexEncoding(), GetHexWithoutSpacesEncoding()},
      {nullptr, GetHexEncoding(), GetHexWithoutSpacesEncoding()},
  };
  for (const TCase& LCase : LCases)
  {
    EXPECT_EQ(GetTextCoder(TVellocCoding::eHex, LCase.Encoding), LCase.Hex);
    EXPECT_EQ(GetTextCoder(TVellocCoding::eHexWithoutSpaces, LCase.Encoding), LCase.WithoutSpaces);
  }
  EXPECT_EQ(GetTextCoder(TVellocCoding::eBase64, nullptr), GetBase64NoLineBreaksEncoding());
  EXPECT_EQ(GetTextCoder(TVellocCoding::eRotate18, nullptr), GetRotate18Encoding());
  for (const TVellocCoding LCoding :
       {TVellocCoding::eBase64WithLineBreaks, TVellocCoding::eHTML, TVellocCoding::eURL, TVellocCoding::eNone})
    EXPECT_EQ(GetTextCoder(LCoding, nullptr), nullptr);
}

// Eight threads each call every getter. The call happens outside the lock, so first calls can
// overlap, while the mutex guards only the shared sets. Each coder must yield one pointer in all
// threads and in the main thread, and distinct coders must be distinct objects, so LAll must reach
// the coder count.
TEST(VellocTextCodersTest, EachCoderIsOneObjectForAllThreads)
{
  std::vector<std::set<TTextCoder*>> LSeen(CCoders.size());
  std::mutex LMutex;
  std::vector<std::unique_ptr<QThread>> LThreads;
  for (int t = 0; t < 8; ++t)
    LThreads.emplace_back(QThread::create(
        [&]
        {
          for (size_t i = 0; i < CCoders.size(); ++i)
          {
            TTextCoder* LCoder = CCoders[i].Getter();
            const std::lock_guard<std::mutex> LLock(LMutex);
            LSeen[i].insert(LCoder);
          }
        }));
  for (auto& LThread : LThreads)
    LThread->start();
  for (auto& LThread : LThreads)
    ASSERT_TRUE(LThread->wait(10000));
  std::set<TTextCoder*> LAll;
  for (size_t i = 0; i < CCoders.size(); ++i)
  {
    EXPECT_EQ(LSeen[i].size(), 1u) << CCoders[i].Name;
    LAll.insert(*LSeen[i].begin());
    EXPECT_EQ(CCoders[i].Getter(), *LSeen[i].begin());
  }
  EXPECT_EQ(LAll.size(), CCoders.size());
}

// The probe runs "text-coder <name> <encode|decode>", reads standard input as UTF-8 and writes the
// result as UTF-8. So decoding hex "C3 A9" gives é's two bytes, and U+5416 is 0x4E00+0x616. A
// refusal writes its message to standard error and exits with 1.
TEST(VellocTextCodersTest, ProbeCodesStandardInput)
{
  struct TCase
  {
    QStringList Arguments;
    QByteArray Input;
    int ExitCode;
    QByteArray Output;
    QByteArray Error;
  };
  const TCase LCases[] = {
      {{"Rotate13", "encode"}, "Hello", 0, "Uryyb", ""},
      {{"Base64NoLineBreaks", "encode"}, "abc", 0, "YWJj", ""},
      {{"Hex", "decode"}, "C3 A9", 0, "\xC3\xA9", ""},
      {{"Base4096", "decode"}, QStringLiteral("\u5416\u5063").toUtf8(), 0, "abc", ""},
      {{"Octal", "decode"}, "19", 1, "", "'19' is not a valid integer value\n"},
      {{"Base64NoLineBreaks", "decode"}, "\xFF", 1, "", "standard input is not UTF-8\n"},
  };
  for (const TCase& LCase : LCases)
  {
    QProcess LProbe;
    LProbe.start(ProbePath(), QStringList{QStringLiteral("text-coder")} + LCase.Arguments);
    ASSERT_TRUE(LProbe.waitForStarted(10000));
    LProbe.write(LCase.Input);
    LProbe.closeWriteChannel();
    ASSERT_TRUE(LProbe.waitForFinished(30000));
    EXPECT_EQ(LProbe.exitCode(), LCase.ExitCode) << LCase.Arguments.join(' ').toStdString();
    EXPECT_EQ(LProbe.readAllStandardOutput(), LCase.Output) << LCase.Arguments.join(' ').toStdString();
    EXPECT_EQ(LProbe.readAllStandardError(), LCase.Error) << LCase.Arguments.join(' ').toStdString();
  }
  QProcess LUnknown;
  // "Rot13" is no registered name; an unknown coder exits with 2. Nothing is written, but the
  // channel is closed so the probe can finish.
  LUnknown.start(ProbePath(), {"text-coder", "Rot13", "encode"});
  LUnknown.closeWriteChannel();
  ASSERT_TRUE(LUnknown.waitForFinished(30000));
  EXPECT_EQ(LUnknown.exitCode(), 2);
}

// The codings that work on the document's bytes (Base64 in lines, URL) and
// HTML escapes, and the control's Encode and Decode as one undo step.
namespace VellocCodeTextTest
{

// URL escapes the bytes of the given encoding, so ü is %C3%BC in UTF-8 and %FC in Latin-1, and
// UTF-16LE adds a %00 per character. HTML escapes only &, < and >. The last argument chooses
// encoding (true) or decoding (false); each row is coded and then decoded back.
TEST(VellocCodeText, ByteCodingsFollowTheDocumentsEncodingAndComeBack)
{
  struct TRow
  {
    TVellocCoding Coding;
    const char* EncodingName;
    QString Text;
    QString Coded;
  };
  const QString LGerman = QString::fromUtf8("Grüße & <Maß>");
  const TRow CRows[] = {
      {TVellocCoding::eURL, "UTF-8", LGerman, "Gr%C3%BC%C3%9Fe%20%26%20%3CMa%C3%9F%3E"},
      {TVellocCoding::eURL, "iso-8859-1", LGerman, "Gr%FC%DFe%20%26%20%3CMa%DF%3E"},
      {TVellocCoding::eURL, "UTF-16LE", "Ab", "A%00b%00"},
      {TVellocCoding::eBase64WithLineBreaks, "iso-8859-1", LGerman, "R3L832UgJiA8TWHfPg=="},
      {TVellocCoding::eBase64WithLineBreaks, "UTF-8", QString(57, u'x'),
       QString(76, u'e').replace(QStringLiteral("eeee"), QStringLiteral("eHh4")) + QStringLiteral("\r\n")},
      {TVellocCoding::eHTML, "UTF-8", LGerman, QString::fromUtf8("Grüße &amp; &lt;Maß&gt;")},
  };
  for (const TRow& LRow : CRows)
  {
    const TVellocEncoding* LEncoding = TVellocEncoding::GetEncoding(QString::fromLatin1(LRow.EncodingName));
    ASSERT_NE(LEncoding, nullptr) << LRow.EncodingName;
    const QString LCoded = CodeText(LRow.Coding, LRow.Text, LEncoding, QStringLiteral("\r\n"), true);
    // 57 bytes fill one line of 76: the break comes only before a next line.
    EXPECT_EQ(LCoded, LRow.Coded.trimmed()) << LRow.EncodingName;
    EXPECT_EQ(CodeText(LRow.Coding, LCoded, LEncoding, QStringLiteral("\r\n"), false), LRow.Text) << LRow.EncodingName;
  }
  // 200 bytes give ceil(200/3) = 67 groups, or 268 characters. That is three full lines of 76 and
  // a last line of 40, and it also works with no encoding.
  const QString LLong(200, u'y');
  const QStringList LLines =
      CodeText(TVellocCoding::eBase64WithLineBreaks, LLong, nullptr, QStringLiteral("\n"), true).split(u'\n');
  ASSERT_EQ(LLines.size(), 4);
  EXPECT_EQ(LLines[0].size(), 76);
  EXPECT_EQ(LLines[2].size(), 76);
}

// Latin-1 cannot hold €, so both byte codings refuse to encode it. "a%4" ends inside an escape,
// and '$' is outside Base64.
TEST(VellocCodeText, TextThatIsNoCodingOrThatTheEncodingCannotHoldIsRefused)
{
  const TVellocEncoding* LLatin1 = TVellocEncoding::GetEncoding(QStringLiteral("iso-8859-1"));
  ASSERT_NE(LLatin1, nullptr);
  EXPECT_THROW(CodeText(TVellocCoding::eURL, QStringLiteral("€"), LLatin1, QStringLiteral("\n"), true),
               ETextCoderError);
  EXPECT_THROW(CodeText(TVellocCoding::eBase64WithLineBreaks, QStringLiteral("€"), LLatin1, QStringLiteral("\n"), true),
               ETextCoderError);
  EXPECT_THROW(CodeText(TVellocCoding::eURL, QStringLiteral("a%4"), nullptr, QStringLiteral("\n"), false),
               ETextCoderError);
  EXPECT_THROW(
      CodeText(TVellocCoding::eBase64WithLineBreaks, QStringLiteral("ab$c"), nullptr, QStringLiteral("\n"), false),
      ETextCoderError);
  // Entities that are not ours stay as they are.
  EXPECT_EQ(CodeText(TVellocCoding::eHTML, QStringLiteral("&copy; &#65;&#x42; & &;"), nullptr, QString(), false),
            QStringLiteral("&copy; AB & &;"));
}

// With no selection, Encode codes the whole text: "one two" becomes its Base64 form, and one undo
// restores both the text and the caret. A Decode that fails must leave the text and undo list
// untouched and must not leave a selection behind.
TEST(VellocCodeText, EncodeIsOneUndoStepAndARefusedDecodeChangesNothing)
{
  TVelloc LEditor;
  LEditor.SetText(QStringLiteral("one two"));
  LEditor.SetTextPositionAndSelection({2, 0}, {2, 0}, {2, 0});
  const TVellocTextPosition LCaret = LEditor.TextPosition();
  LEditor.Encode(TVellocCoding::eBase64);
  EXPECT_EQ(LEditor.Text(), QStringLiteral("b25lIHR3bw=="));
  LEditor.DoUndo();
  EXPECT_EQ(LEditor.Text(), QStringLiteral("one two"));
  EXPECT_EQ(LEditor.TextPosition(), LCaret);

  const QString LBefore = LEditor.Text();
  const int32_t LItems = LEditor.UndoList()->ItemCount();
  EXPECT_THROW(LEditor.Decode(TVellocCoding::eBase32), ETextCoderError);
  EXPECT_EQ(LEditor.Text(), LBefore);
  EXPECT_EQ(LEditor.UndoList()->ItemCount(), LItems);
  EXPECT_FALSE(LEditor.SelectionAvailable());
}

} // namespace VellocCodeTextTest
