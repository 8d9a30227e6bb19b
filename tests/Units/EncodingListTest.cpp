/*
 * Tests the fixed table of 49 named encoding entries: each entry's name and availability, the one
 * object each entry owns, lookups of a name by object, setting an editor's encoding by index, and
 * filling a combo box. The UTF-8 names depend on a global option, so a test that changes it holds
 * the RestoreNames guard to put it back. Conversions are checked by round trips, by feeding a
 * decoder one byte at a time, and, when python3 can run the fixture script, against Python's
 * codecs. A separate probe program is also run to check that it prints the same table.
 */
#include "Scrivora.Encoding.h"

#include "Scrivora.Options.Container.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include "TestSupport.h"

#include <QComboBox>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardItemModel>
#include <gtest/gtest.h>
#include <set>

namespace EncodingListTest
{

// The names follow the option while a test runs; they are put back after.
auto RestoreNames()
{
  // qScopeGuard runs the lambda when the returned guard is destroyed, so the option is reset even
  // when a failed ASSERT leaves the test early; the caller must keep the guard in a named
  // variable, as the UTF-8 test does.
  return qScopeGuard(
      []
      {
        OptionsContainer().SetUseReverseUTF8Naming(false);
        UpdateUTF8EncodingNames();
      });
}

// Python's codecs as the reference; empty when python3 is not on the machine.
QStringList RunPython(const QStringList& AArguments, const QByteArray& AInput = QByteArray())
{
  // The script path comes first, then the arguments. The input goes to standard input, and each
  // non-empty output line becomes one list entry.
  QProcess LPython;
  LPython.start(QStringLiteral("python3"),
                QStringList{FixturePath(QStringLiteral("encodings/reference.py"))} + AArguments);
  // If python3 does not start, the list is empty and no failure is recorded; the callers' size
  // checks then stop the test.
  if (!LPython.waitForStarted(10000))
    return {};
  LPython.write(AInput);
  // Closing the channel gives the script the end of its input; a script reading to the end would
  // otherwise wait until the 30-second timeout.
  LPython.closeWriteChannel();
  if (!LPython.waitForFinished(30000) || LPython.exitCode() != 0)
  {
    ADD_FAILURE() << LPython.readAllStandardError().toStdString();
    return {};
  }
  // Latin-1 is enough because callers read each line only as hex digits or "-".
  return QString::fromLatin1(LPython.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

bool HavePython()
{
  // The static local runs the check only once per process, so every test that needs Python sees
  // the same answer.
  static const bool LHave = []
  {
    QProcess LPython;
    LPython.start(QStringLiteral("python3"), {QStringLiteral("-c"), QStringLiteral("pass")});
    return LPython.waitForStarted(10000) && LPython.waitForFinished(10000) && LPython.exitCode() == 0;
  }();
  return LHave;
}

TEST(EncodingList, HoldsAllFortyNinePlacesAndOnlyTheKoreanMacPageIsMissing)
{
  const TEncodingList& LList = Encodings();
  // Valid indexes are 0 to 48; 49 and -1 must throw EListError further down.
  ASSERT_EQ(LList.Count(), 49);
  const std::pair<int32_t, const char*> LNames[] = {{0, "ANSI"},
                                                    {2, "Unicode (UTF-7)"},
                                                    {7, "Arabic (ISO 8859-6)"},
                                                    {30, "Korean (Mac OS)"},
                                                    {31, "Korean (Windows, DOS)"},
                                                    {43, "Ukrainian (Mac OS)"},
                                                    {48, "Western European (Windows 1252)"}};
  for (const auto& [LIndex, LName] : LNames)
    EXPECT_EQ(LList.Name(LIndex), QString::fromLatin1(LName)) << LIndex;
  for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
  {
    // Index 30, "Korean (Mac OS)", is the only entry that reports unavailable.
    EXPECT_EQ(LList.Available(LIndex), LIndex != 30) << LList.Name(LIndex).toStdString();
    // From index 7 on, each available entry's object must report the code page the list stores for
    // it; entries below 7 are left out of this check.
    if (LIndex >= 7 && LList.Available(LIndex))
    {
      EXPECT_EQ(LList.Encoding(LIndex)->CodePage(), LList.CodePage(LIndex)) << LIndex;
    }
  }
  EXPECT_THROW(LList.Name(49), EListError);
  EXPECT_THROW(LList.Encoding(-1), EListError);
}

TEST(EncodingList, NamesFollowTheObjectNotTheCodePage)
{
  const TEncodingList& LList = Encodings();
  // Each code page entry owns its object: 1252 is not the ANSI entry, and a
  // 1252 object made elsewhere is in no entry.
  std::set<const TVellocEncoding*> LSeen;
  for (int32_t LIndex = 0; LIndex < LList.Count(); ++LIndex)
    if (LList.Encoding(LIndex))
    {
      // insert gives false in .second for a pointer it already holds, so two entries sharing one
      // object fail with the later index.
      EXPECT_TRUE(LSeen.insert(LList.Encoding(LIndex)).second) << LIndex;
    }
  EXPECT_EQ(GetEncodingName(LList.Encoding(48)), "Western European (Windows 1252)");
  EXPECT_EQ(GetEncodingName(TVellocEncoding::ANSI()), "ANSI");
  // The lookup goes by object identity, so a separately made 1252 object, like nullptr, falls back
  // to "ANSI".
  const std::unique_ptr<TVellocEncoding> LOther = TVellocEncoding::CreateEncoding(1252);
  ASSERT_TRUE(LOther);
  EXPECT_EQ(GetEncodingName(LOther.get()), "ANSI");
  EXPECT_EQ(GetEncodingName(nullptr), "ANSI");
  EXPECT_EQ(GetEncodingName(TVellocEncoding::UnicodeWithoutBOM()), "Unicode (UTF-16 Little Endian) without BOM");

  TVelloc LEditor;
  // SetEditorEncoding takes a list index and gives the lines that entry's own object.
  SetEditorEncoding(&LEditor, 48);
  EXPECT_EQ(LEditor.Lines()->Encoding(), LList.Encoding(48));
  EXPECT_EQ(GetEncodingName(LEditor.Lines()->Encoding()), "Western European (Windows 1252)");
  SetEditorEncoding(&LEditor, 0);
  EXPECT_EQ(GetEncodingName(LEditor.Lines()->Encoding()), "ANSI");
  // A page nothing converts here, or no entry at all, leaves the encoding.
  EXPECT_THROW(SetEditorEncoding(&LEditor, 30), EEncodingListError);
  EXPECT_THROW(SetEditorEncoding(&LEditor, 49), EListError);
  // Both failing calls leave the ANSI object set at index 0.
  EXPECT_EQ(LEditor.Lines()->Encoding(), TVellocEncoding::ANSI());
  // With no editor, no index throws, not even an unavailable or out-of-range one.
  for (const int32_t LIndex : {-1, 0, 30, 48, 49})
    EXPECT_NO_THROW(SetEditorEncoding(nullptr, LIndex)) << LIndex;
}

TEST(EncodingList, TheUTF8NamesFollowTheOptionAndTheObjectsStay)
{
  const auto LRestore = RestoreNames();
  const TEncodingList& LList = Encodings();
  TVellocEncoding* const LWithMark = LList.Encoding(3);
  TVellocEncoding* const LWithout = LList.Encoding(4);
  const struct
  {
    bool Reverse;
    const char* WithMark;
    const char* Without;
  } LRows[] = {{false, "Unicode (UTF-8)", "Unicode (UTF-8 without BOM)"},
               {true, "Unicode (UTF-8 with BOM)", "Unicode (UTF-8)"},
               {true, "Unicode (UTF-8 with BOM)", "Unicode (UTF-8)"},
               {false, "Unicode (UTF-8)", "Unicode (UTF-8 without BOM)"}};
  for (const auto& LRow : LRows)
  {
    OptionsContainer().SetUseReverseUTF8Naming(LRow.Reverse);
    UpdateUTF8EncodingNames();
    // The second update must leave the names unchanged, so updating is idempotent.
    UpdateUTF8EncodingNames();
    EXPECT_EQ(GetEncodingName(TVellocEncoding::UTF8()), LRow.WithMark);
    EXPECT_EQ(GetEncodingName(TVellocEncoding::UTF8WithoutBOM()), LRow.Without);
    // Only the names swap; the entries at 3 and 4 keep the same objects, and entry 5 keeps its
    // name.
    EXPECT_EQ(LList.Encoding(3), LWithMark);
    EXPECT_EQ(LList.Encoding(4), LWithout);
    EXPECT_EQ(LList.Name(5), "Unicode (UTF-16 Big Endian)");
  }
}

TEST(EncodingList, AComboBoxHoldsExactlyTheNamesWithTheMissingPageDisabled)
{
  QComboBox LCombo;
  // The old items must be replaced, and filling twice must not double the list, so the count stays
  // 49.
  LCombo.addItems({QStringLiteral("old"), QStringLiteral("items")});
  FillEncodingComboBox(&LCombo);
  FillEncodingComboBox(&LCombo);
  ASSERT_EQ(LCombo.count(), 49);
  // Items are disabled through QStandardItemModel, so the cast must succeed before enabled states
  // can be read.
  auto* LModel = qobject_cast<QStandardItemModel*>(LCombo.model());
  ASSERT_TRUE(LModel);
  for (int32_t LIndex = 0; LIndex < LCombo.count(); ++LIndex)
  {
    EXPECT_EQ(LCombo.itemText(LIndex), Encodings().Name(LIndex));
    EXPECT_EQ(LModel->item(LIndex)->isEnabled(), LIndex != 30) << LIndex;
  }
  // A null combo box must be accepted without a crash.
  FillEncodingComboBox(nullptr);
}

// Texts of a shift-state encoding end in the initial state, also when the
// bytes arrive one at a time.
TEST(EncodingList, ShiftStateEncodingsKeepTheirLastCharactersPieceByPiece)
{
  const struct
  {
    int32_t Index;
    QString Text;
  } LRows[] = {{2, QStringLiteral("a가나b中文")},
               {29, QStringLiteral("한국어 텍스트\nabc 한국")},
               {35, QStringLiteral("简体中文 abc\n文本")},
               {39, QStringLiteral("繁體中文 abc 範例")}};
  for (const auto& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Index);
    TVellocEncoding* LEncoding = Encodings().Encoding(LRow.Index);
    ASSERT_TRUE(LEncoding);
    int64_t LUnmappable = 0;
    const QByteArray LBytes = LEncoding->GetBytes(LRow.Text, LUnmappable);
    EXPECT_EQ(LUnmappable, 0);
    EXPECT_EQ(LEncoding->GetString(LBytes), LRow.Text);
    auto LDecoder = LEncoding->CreateDecoder();
    // Decode writes straight into this buffer and returns the new end, so it is sized from the
    // decoder's space for one byte times the byte count, plus eight spare units.
    QString LText(LDecoder->RequiredSpace(1) * LBytes.size() + 8, Qt::Uninitialized);
    auto* LBegin = reinterpret_cast<char16_t*>(LText.data());
    char16_t* LEnd = LBegin;
    // One byte per call forces the decoder to carry partial sequences and shift state between
    // calls; Finish then flushes whatever is still pending.
    for (qsizetype i = 0; i < LBytes.size(); ++i)
      LEnd = LDecoder->Decode(QByteArrayView(LBytes.constData() + i, 1), LEnd);
    LEnd = LDecoder->Finish(LEnd);
    // Only the characters written are kept; the rest of the buffer was never initialized.
    LText.truncate(LEnd - LBegin);
    EXPECT_EQ(LText, LRow.Text);
    EXPECT_EQ(LDecoder->InvalidCount(), 0);
    // A character the page cannot hold becomes one "?" and is counted.
    LUnmappable = 0;
    const QByteArray LWithEmoji = LEncoding->GetBytes(LRow.Text + QStringLiteral("\U0001F600"), LUnmappable);
    // Index 2, UTF-7, can carry the emoji, so only the other pages must turn it into "?".
    if (LRow.Index != 2)
    {
      EXPECT_EQ(LUnmappable, 1);
      EXPECT_EQ(LEncoding->GetString(LWithEmoji), LRow.Text + QStringLiteral("?"));
    }
  }
}

// The single-byte pages decode every byte Python's codec defines as it does;
// the DOS pages as Windows reads them (ASCII below 0x80).
TEST(EncodingList, SingleBytePagesAgreeWithPythonsCodecs)
{
  if (!HavePython())
    GTEST_SKIP() << "python3 is not on this machine";
  const std::pair<int32_t, const char*> LPages[] = {
      {7, "iso8859_6"},   {8, "cp1256"},        {9, "iso8859_4"},   {10, "cp1257"},    {11, "cp850"},
      {12, "iso8859_2"},  {13, "mac_latin2"},   {14, "cp852"},      {15, "cp1250"},    {16, "cp866"},
      {17, "iso8859_5"},  {18, "mac_cyrillic"}, {19, "cp1251"},     {20, "koi8_r"},    {21, "cp437"},
      {22, "iso8859_13"}, {23, "iso8859_7"},    {24, "cp1253"},     {25, "iso8859_8"}, {26, "cp1255"},
      {36, "cp874"},      {40, "iso8859_9"},    {41, "cp1254"},     {42, "koi8_u"},    {44, "cp1258"},
      {45, "latin_1"},    {46, "iso8859_3"},    {47, "iso8859_15"}, {48, "cp1252"}};
  for (const auto& [LIndex, LCodec] : LPages)
  {
    SCOPED_TRACE(LCodec);
    TVellocEncoding* LEncoding = Encodings().Encoding(LIndex);
    ASSERT_TRUE(LEncoding);
    ASSERT_TRUE(LEncoding->IsSingleByte());
    const QStringList LExpected = RunPython({QStringLiteral("bytes"), QString::fromLatin1(LCodec)});
    // The script prints one line per byte value: a hex code point, or "-" where Python's codec
    // leaves that byte undefined.
    ASSERT_EQ(LExpected.size(), 256);
    std::set<char16_t> LChars;
    for (int LByte = 0; LByte < 256; ++LByte)
    {
      const char LChar = char(LByte);
      const QString LText = LEncoding->GetString(QByteArrayView(&LChar, 1));
      ASSERT_EQ(LText.size(), 1);
      LChars.insert(LText[0].unicode());
      // Bytes marked "-" are still decoded and must round-trip, but no code point is compared for
      // them.
      if (LExpected[LByte] != u"-")
      {
        EXPECT_EQ(LText[0].unicode(), LExpected[LByte].toUInt(nullptr, 16)) << LByte;
      }
      // Every byte comes back unchanged.
      EXPECT_EQ(LEncoding->GetBytes(LText), QByteArray(1, LChar)) << LByte;
    }
    // 256 distinct characters show that no two bytes decode to the same character.
    EXPECT_EQ(LChars.size(), 256u);
  }
}

// The Ukrainian Mac page comes from iconv; Python has no codec for it, so it
// is checked against the Cyrillic Mac page it differs from in a few places.
TEST(EncodingList, TheUkrainianMacPageDiffersFromTheCyrillicOneOnlyInItsOwnLetters)
{
  TVellocEncoding* LUkrainian = Encodings().Encoding(43);
  TVellocEncoding* LCyrillic = Encodings().Encoding(18);
  ASSERT_TRUE(LUkrainian && LCyrillic);
  ASSERT_TRUE(LUkrainian->IsSingleByte());
  EXPECT_EQ(LUkrainian->GetString("\xA2\xB6"), QStringLiteral("\u0490\u0491")); // Ґ ґ
  // This counts the byte values that decode differently in the two pages.
  int32_t LDifferent = 0;
  for (int LByte = 0; LByte < 256; ++LByte)
  {
    const char LChar = char(LByte);
    LDifferent += LUkrainian->GetString(QByteArrayView(&LChar, 1)) != LCyrillic->GetString(QByteArrayView(&LChar, 1));
  }
  EXPECT_GT(LDifferent, 0);
  // The pages must differ somewhere, but in fewer than eight byte values.
  EXPECT_LT(LDifferent, 8);
}

TEST(EncodingList, MultiBytePagesAgreeWithPythonBothWays)
{
  if (!HavePython())
    GTEST_SKIP() << "python3 is not on this machine";
  const struct
  {
    int32_t Index;
    const char* Codec;
    QString Text;
  } LRows[] = {
      {28, "cp932", QStringLiteral("日本語のテキスト、カタカナ　ﾊﾝｶｸ ①\nabc")},
      {27, "euc_jp", QStringLiteral("日本語のテキストとカタカナ\nabc")},
      {32, "gbk", QStringLiteral("简体中文的示例文本\nabc")},
      {33, "gb2312", QStringLiteral("简体中文的示例文本")},
      {34, "gb18030", QStringLiteral("简体中文的示例文本€é\U00020000")},
      {31, "cp949", QStringLiteral("한국어 텍스트 샘플 똠")},
      {38, "cp950", QStringLiteral("繁體中文範例文字\nabc")},
      {29, "iso2022_kr", QStringLiteral("한국어 텍스트\n샘플 abc 한국")},
      {35, "hz", QStringLiteral("简体中文的示例 abc\n文本")},
      {2, "utf_7", QStringLiteral("a가나b中文 + -")},
  };
  for (const auto& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Codec);
    TVellocEncoding* LEncoding = Encodings().Encoding(LRow.Index);
    ASSERT_TRUE(LEncoding);
    // The text goes to the script as UTF-8 in hex with a newline, and one hex line of encoded
    // bytes comes back.
    const QStringList LExpected =
        RunPython({QStringLiteral("encode"), QString::fromLatin1(LRow.Codec)}, LRow.Text.toUtf8().toHex() + '\n');
    ASSERT_EQ(LExpected.size(), 1);
    const QByteArray LPythonBytes = QByteArray::fromHex(LExpected[0].toLatin1());
    // Comparing hex strings makes a failure print readable bytes.
    EXPECT_EQ(LEncoding->GetBytes(LRow.Text).toHex(), LPythonBytes.toHex());
    EXPECT_EQ(LEncoding->GetString(LPythonBytes), LRow.Text);
  }
}

TEST(EncodingList, TheProbeListsEveryPlaceAndItsState)
{
  // Each output line gives the index, name, code page and state, separated by tabs.
  const TProbeRun LRun = RunProbeProgram({QStringLiteral("encodings")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QStringList LLines = LRun.Lines();
  ASSERT_EQ(LLines.size(), 49);
  EXPECT_EQ(LLines[7], "7\tArabic (ISO 8859-6)\t28596\tavailable");
  EXPECT_EQ(LLines[30], "30\tKorean (Mac OS)\t10003\tmissing");
  EXPECT_EQ(LLines[48], "48\tWestern European (Windows 1252)\t1252\tavailable");
  // Exactly one entry may report missing.
  EXPECT_EQ(LLines.filter(QStringLiteral("\tmissing")).size(), 1);
  // The flag switches to the reverse UTF-8 naming only inside the probe's own process, so this
  // test's option is left alone.
  const TProbeRun LReverse = RunProbeProgram({QStringLiteral("encodings"), QStringLiteral("--reverse-utf8")});
  ASSERT_EQ(LReverse.ExitCode, 0);
  EXPECT_EQ(LReverse.Lines().value(3), "3\tUnicode (UTF-8 with BOM)\t65001\tavailable");
  EXPECT_EQ(LReverse.Lines().value(4), "4\tUnicode (UTF-8)\t65001\tavailable");
  const TProbeRun LBytes =
      RunProbeProgram({QStringLiteral("encodings"), QStringLiteral("--bytes"), QStringLiteral("21")});
  ASSERT_EQ(LBytes.ExitCode, 0);
  ASSERT_EQ(LBytes.Lines().size(), 256);
  EXPECT_EQ(LBytes.Lines()[0x1A], "U+001A");
  EXPECT_EQ(LBytes.Lines()[0x7F], "U+007F");
  EXPECT_EQ(LBytes.Lines()[0xE6], "U+00B5");
  // The probe must fail for the unavailable entry 30, and also for 28, which the Python test above
  // treats as the multi-byte cp932.
  EXPECT_NE(RunProbeProgram({QStringLiteral("encodings"), QStringLiteral("--bytes"), QStringLiteral("30")}).ExitCode,
            0);
  EXPECT_NE(RunProbeProgram({QStringLiteral("encodings"), QStringLiteral("--bytes"), QStringLiteral("28")}).ExitCode,
            0);
}

} // namespace EncodingListTest
