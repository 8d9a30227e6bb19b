/*
 * Runs the probe's options subcommand, which prints one tab-separated section, key and value line
 * per option, first with defaults and then from a written ini.
 */
#include "TestSupport.h"
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

TProbeRun RunOptionsProbe(const QTemporaryDir& AHome, const QStringList& AArguments)
{
  return RunProbeProgram(QStringList(QStringLiteral("options")) + AArguments, AHome.path());
}

} // namespace

TEST(ProbeOptionsTest, DumpsEveryOptionWithKeysMasked)
{
  QTemporaryDir LHome;
  const TProbeRun LDefaults = RunOptionsProbe(LHome, {});
  ASSERT_EQ(LDefaults.ExitCode, 0) << LDefaults.Error.constData();
  const QList<QByteArray> LLines = LDefaults.Out.split('\n');
  // 646 lines, plus the empty piece split leaves after the final newline.
  ASSERT_EQ(LLines.size(), 646 + 1);
  EXPECT_EQ(LLines[0], "Options\tLayout\t0");
  EXPECT_TRUE(LLines.contains("Options\tMinimapChecked\tFalse"));
  EXPECT_TRUE(LLines.contains("Options\tAIChatAPIKeyOpenAI\t"));

  const QString LPath = LHome.filePath(QStringLiteral("custom.ini"));
  QFile LFile(LPath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("[Options]\r\nTabWidth=abc\r\nLayout=1\r\nAIChatAPIKeyOpenAI=secret-text\r\n");
  LFile.close();
  const TProbeRun LRead = RunOptionsProbe(LHome, {LPath});
  EXPECT_EQ(LRead.ExitCode, 0);
  EXPECT_TRUE(LRead.Out.startsWith("Options\tLayout\t1\n"));
  // TabWidth=abc is rejected: the default 2 is printed and the key named on standard error; the
  // API key prints as asterisks only.
  EXPECT_TRUE(LRead.Out.contains("Options\tTabWidth\t2\n"));
  EXPECT_TRUE(LRead.Out.contains("Options\tAIChatAPIKeyOpenAI\t********\n"));
  EXPECT_FALSE(LRead.Out.contains("secret-text"));
  EXPECT_TRUE(LRead.Error.contains("TabWidth"));

  EXPECT_EQ(RunOptionsProbe(LHome, {LHome.filePath(QStringLiteral("missing.ini"))}).ExitCode, 1);
}
