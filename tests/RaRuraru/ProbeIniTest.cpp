/*
 * Runs the probe program through RunProbeProgram and checks its exit code, standard output and
 * error text for the ini-set and ini-get commands. The tests cover lookup that ignores case, the
 * exact bytes written, the --utf16 option, and the exit codes for a missing key, a failed write
 * and too few arguments. They also check that a file which is not UTF-8 is left untouched. Each
 * test works inside its own QTemporaryDir, which is deleted when the test ends.
 */
#include "TestSupport.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TEST(ProbeIniTest, SetThenGet)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath("probe.ini");
  EXPECT_EQ(RunProbeProgram({"ini-set", LPath, "Options", "Layout", "2"}).ExitCode, 0);
  // Section and key are looked up in a different case from the one they were written in, so lookup
  // must ignore case.
  const TProbeRun LGet = RunProbeProgram({"ini-get", LPath, "options", "LAYOUT"});
  EXPECT_EQ(LGet.ExitCode, 0);
  EXPECT_EQ(LGet.Out, "2\n");
  QFile LFile(LPath);
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // The file keeps the case given to ini-set, starts with the UTF-8 byte order mark and ends each
  // line with CR LF.
  EXPECT_EQ(LFile.readAll(), "\xEF\xBB\xBF[Options]\r\nLayout=2\r\n");
  const TProbeRun LMissing = RunProbeProgram({"ini-get", LPath, "Options", "Nothing"});
  EXPECT_EQ(LMissing.ExitCode, 1);
  EXPECT_TRUE(LMissing.Error.contains("Nothing"));
  // A non-ASCII value survives a round trip only when both the write and the read use --utf16.
  EXPECT_EQ(RunProbeProgram({"ini-set", "--utf16", LDir.filePath("u.ini"), "S", "K", "ü"}).ExitCode, 0);
  EXPECT_EQ(RunProbeProgram({"ini-get", "--utf16", LDir.filePath("u.ini"), "S", "K"}).Out, "ü\n");
}

TEST(ProbeIniTest, FailedWriteExitsNonZero)
{
  QTemporaryDir LDir;
  QFile LFile(LDir.filePath("plain"));
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.close();
  // The path can't be created, because its parent "plain" is an ordinary file and not a directory.
  const TProbeRun LSet = RunProbeProgram({"ini-set", LDir.filePath("plain/x.ini"), "S", "K", "V"});
  EXPECT_EQ(LSet.ExitCode, 1);
  EXPECT_TRUE(LSet.Error.startsWith("Cannot create file")) << LSet.Error.constData();
  // Too few arguments give exit code 2, which keeps a usage error apart from the 1 of a failed
  // read or write.
  EXPECT_EQ(RunProbeProgram({"ini-get", "only-one"}).ExitCode, 2);
}

// A settings file written in Latin-1 is refused, not rewritten with its
// "Café" turned into U+FFFD.
TEST(ProbeIniTest, SetRefusesAFileThatIsNotUtf8)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath("latin1.ini");
  const QByteArray LBytes = ReadFixture(QStringLiteral("RaRuraru/latin1.ini"));
  // This guards the test itself: the fixture must really hold a byte that is invalid as UTF-8.
  ASSERT_TRUE(LBytes.contains("Caf\xe9\r\n"));
  QFile LFile(LPath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(LBytes);
  LFile.close();
  const TProbeRun LSet = RunProbeProgram({"ini-set", LPath, "Options", "Layout", "2"});
  EXPECT_EQ(LSet.ExitCode, 1);
  EXPECT_TRUE(LSet.Error.contains("not valid UTF-8")) << LSet.Error.constData();
  ASSERT_TRUE(LFile.open(QIODevice::ReadOnly));
  // A refused write must leave every byte of the original file as it was.
  EXPECT_EQ(LFile.readAll(), LBytes);
}

} // namespace
