/*
 * Runs the probe program as a separate process on a three-byte file and checks its exit code,
 * standard output and error text. Each case passes operations after the hex-edit command and the
 * file name. Exit code 0 prints the edited bytes, 1 rejects an operation the data cannot take, and
 * 2 rejects an argument that cannot be parsed. Every failing run prints nothing and must write
 * error text.
 */
#include "HexEditorTestSupport.h"
#include "TestSupport.h"
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

TEST(HexEditorProbe, AppliesOperationsAndWritesTheBytes)
{
  QTemporaryDir LDir;
  const QString LName = WriteBytes(LDir, QStringLiteral("data.bin"), QByteArray::fromHex("123456"));
  ASSERT_FALSE(LName.isEmpty());

  struct TCase
  {
    QStringList Operations;
    int ExitCode;
    QByteArray Out; // hex
  };
  // Traced on 12 34 56: ins:0:aabb gives aa bb 12 34 56, del:4:1 drops 56, and rep:0:01 writes 01
  // over aa. del:3:1 starts at the end and ins:4:00 past it, so both exit 1. abc is an odd number
  // of hex digits and x is not a position, so both exit 2.
  const TCase LCases[] = {
      {{}, 0, "123456"},
      {{"ins:0:aabb", "del:4:1", "rep:0:01"}, 0, "01bb1234"},
      {{"ins:3:ff", "undo"}, 0, "123456"},
      {{"del:0:2", "undo", "redo"}, 0, "56"},
      {{"nibins:0:h", "nibdel:1:l"}, 0, "01245600"},
      {{"del:3:1"}, 1, ""},
      {{"ins:4:00"}, 1, ""},
      {{"ins:0:abc"}, 2, ""},
      {{"rep:x:00"}, 2, ""},
      {{"bogus"}, 2, ""},
  };
  for (const TCase& LCase : LCases)
  {
    const TProbeRun LRun = RunProbeProgram(QStringList{QStringLiteral("hex-edit"), LName} + LCase.Operations);
    EXPECT_EQ(LRun.ExitCode, LCase.ExitCode) << LCase.Operations.join(' ').toStdString() << LRun.Error.constData();
    EXPECT_EQ(LRun.Out.toHex(), LCase.Out) << LCase.Operations.join(' ').toStdString();
    if (LCase.ExitCode != 0)
    {
      EXPECT_FALSE(LRun.Error.isEmpty());
    }
  }

  const TProbeRun LFind = RunProbeProgram({QStringLiteral("hex-find"), LName, QStringLiteral("3456")});
  EXPECT_EQ(LFind.ExitCode, 0);
  // hex-find prints the offset of the match, 1 for 34 56 within 12 34 56, followed by a newline.
  EXPECT_EQ(LFind.Out, QByteArray("1\n"));
  // A file that does not exist also exits with code 1.
  EXPECT_EQ(RunProbeProgram({QStringLiteral("hex-edit"), LDir.filePath(QStringLiteral("missing"))}).ExitCode, 1);
}

} // namespace
