// A file read only to be searched gives the encoding and the text a load of
// the line store would give.

#include "Velloc.Lines.h"

#include "TestSupport.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace VellocLinesSearchReadTest
{

// Each case is written to one file, loaded through the line store and read again through
// ReadForSearch. Both reads must pick the very same encoding object, the search buffer must hold
// the file's raw bytes, and decoding that buffer from LSkip on must equal the store's built text.
TEST(VellocLinesSearchRead, TheEncodingAndTheTextAreThoseOfALoad)
{
  // The line is 18 bytes, so 600 * 1024 / 18 = 34133 copies give 614394 bytes. Anything appended
  // after it lies past 600 KB, well after the start of the file.
  const QByteArray LAscii = QByteArray("plain ASCII line\r\n").repeated(600 * 1024 / 18);
  // Cases built with an explicit byte count keep their embedded NUL bytes, where a plain C string
  // would stop at the first NUL.
  const struct
  {
    const char* Name;
    QByteArray Bytes;
  } LCases[] = {
      {"empty", QByteArray()},
      {"ASCII with every break", QByteArray("one\r\ntwo\rthree\n\nfour")},
      {"NUL and SUB", QByteArray("a\0b\x1A"
                                 "c\n",
                                 7)},
      {"UTF-8", QByteArray("caf\xC3\xA9\n\xE2\x82\xAC\n")},
      {"UTF-8 with its mark", QByteArray("\xEF\xBB\xBF"
                                         "caf\xC3\xA9\n")},
      {"UTF-16LE with its mark", QByteArray("\xFF\xFE"
                                            "a\0\n\0b\0",
                                            8)},
      {"UTF-16BE with its mark", QByteArray("\xFE\xFF\0a\0\n\0b", 8)},
      {"Latin-1", QByteArray("caf\xE9\n")},
      {"UTF-8 after 600 KB", LAscii + "caf\xC3\xA9\n"},
      {"Latin-1 after 600 KB", LAscii + "caf\xE9\n"},
      {"broken UTF-8 after 600 KB", LAscii + "\xC3("},
      {"UTF-8 cut by the first block", LAscii.left(TVellocLines::CDefaultBufferSize - 1) + "\xE2\x82\xAC" + LAscii},
      {"all ASCII past the first block", LAscii},
      {"utf16le.txt", ReadFixture(QStringLiteral("editor-control/lines/utf16le.txt"))},
      {"utf16be.txt", ReadFixture(QStringLiteral("editor-control/lines/utf16be.txt"))},
      {"nuls.txt", ReadFixture(QStringLiteral("editor-control/lines/nuls.txt"))},
      {"all-bytes.bin", ReadFixture(QStringLiteral("editor-control/lines/all-bytes.bin"))},
      {"UTF-32", QByteArray("a\0\0\0b\0\0\0\n\0\0\0", 12)},
      {"lone surrogate", QByteArray("a\0b\0\x00\xDC"
                                    "c\0d\0",
                                    10)},
  };
  QTemporaryDir LDir;
  // One buffer serves every case. The byte-for-byte check below therefore also shows that
  // ReadForSearch replaces what an earlier case left in it rather than adding to it.
  QByteArray LBuffer;
  for (const auto& LCase : LCases)
  {
    const QString LName = LDir.filePath(QStringLiteral("case.txt"));
    QFile LFile(LName);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(LCase.Bytes);
    LFile.close();
    TVellocLines LLines;
    LLines.LoadFromFile(LName);
    // LSkip starts at -1, a value ReadForSearch has to overwrite with the offset from which the
    // buffer is decoded.
    qsizetype LSkip = -1;
    TVellocEncoding* LEncoding = TVellocLines::ReadForSearch(LName, LBuffer, LSkip);
    // Encodings are compared as pointers, so the two reads must hand back one shared encoding
    // object, not two equal ones.
    EXPECT_EQ(LEncoding, LLines.Encoding()) << LCase.Name;
    EXPECT_EQ(LBuffer, LCase.Bytes) << LCase.Name;
    EXPECT_EQ(LEncoding->GetString(QByteArrayView(LBuffer).sliced(LSkip)), LLines.GetTextStr()) << LCase.Name;
  }
}

// A path that does not exist and a directory must both throw EVellocLinesException, from
// ReadForSearch and from LoadFromFile alike.
TEST(VellocLinesSearchRead, WhatIsNotARegularFileRaisesAsALoadDoes)
{
  QTemporaryDir LDir;
  QByteArray LBuffer;
  qsizetype LSkip = 0;
  for (const QString& LName : {LDir.filePath(QStringLiteral("missing.txt")), LDir.path()})
  {
    EXPECT_THROW(TVellocLines::ReadForSearch(LName, LBuffer, LSkip), EVellocLinesException) << LName.toStdString();
    TVellocLines LLines;
    EXPECT_THROW(LLines.LoadFromFile(LName), EVellocLinesException) << LName.toStdString();
  }
}

} // namespace VellocLinesSearchReadTest
