// The probe's assign-options and user-lists subcommands, run as a user would.

#include "TestSupport.h"
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Hands the temporary directory's path to RunProbeProgram along with the arguments, so every probe
// run in a test works against that test's own directory.
TProbeRun RunProbe(const QTemporaryDir& AHome, const QStringList& AArguments)
{
  return RunProbeProgram(AArguments, AHome.path());
}

// Writes the bytes as given, with no change to line ends, so each fixture's \r\n or bare \n
// reaches the probe as written; a failed open ends only this helper, and the test goes on to check
// the probe's answer.
void WriteFile(const QString& APath, const QByteArray& ABytes)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ABytes);
}

// Builds a UTF-16 file image: the FF FE byte-order mark, then each code unit as two bytes in the
// machine's own order, so a 3-character text gives 2 + 6 = 8 bytes.
QByteArray Utf16(const QString& AText)
{
  QByteArray LBytes("\xFF\xFE");
  LBytes.append(reinterpret_cast<const char*>(AText.utf16()), AText.size() * 2);
  return LBytes;
}

} // namespace

TEST(ProbeAssignOptionsTest, PrintsTheControlAfterTheOptionsAreApplied)
{
  QTemporaryDir LHome;
  const QString LIni = LHome.filePath(QStringLiteral("my.ini"));
  WriteFile(LIni, "[Options]\r\nTabWidth=4\r\nInsertCaret=9\r\nMatchingPairHighlight=False\r\n"
                  "LeftMarginBookmarkLineColor=$006B6BFF\r\n\r\n"
                  "[HighlightLine0]\r\nPattern=^TODO\r\n\r\n[HighlightLine1]\r\nPattern=x\r\nHighlighterName=C\r\n");
  // The snippets file is not named on the command line; it sits beside my.ini in the directory
  // passed to the probe.
  WriteFile(
      LHome.filePath(QStringLiteral("my.snippets")),
      Utf16(QStringLiteral("[Snippet0]\r\nKeyword=a\r\n\r\n[Snippet1]\r\nKeyword=b\r\nHighlighterName=JSON\r\n")));
  const TProbeRun LResult = RunProbe(LHome, {QStringLiteral("assign-options"), LIni, QStringLiteral("Object Pascal")});
  ASSERT_EQ(LResult.ExitCode, 0) << LResult.Error.constData();
  // Each expected entry is compared with a whole split line, so the probe's lines must end in a
  // bare \n; a trailing \r would fail the match.
  const QList<QByteArray> LLines = LResult.Out.split('\n');
  // One highlight line and one snippet are tied to another highlighter (C, JSON), so for Object
  // Pascal the expected counts are 1 and 1.
  for (const char* LLine : {"Tabs.Width=4", "Caret.Styles.Insert=csThinVerticalLine", "Caret.Styles.Overwrite=csBlock",
                            "Colors.BookmarkLineBackground=$006B6BFF",
                            "MatchingPairs.Options=mpoHighlightUnmatched,mpoUnderline,mpoUseMatchedColor",
                            "Scroll.Bars=ssBoth", "Highlighter.Name=Object Pascal", "Snippets=1", "HighlightLines=1"})
    EXPECT_TRUE(LLines.contains(LLine)) << LLine << "\n" << LResult.Out.constData();

  // An unknown highlighter name and an ini that does not exist both end the probe with exit code
  // 1.
  EXPECT_EQ(RunProbe(LHome, {QStringLiteral("assign-options"), LIni, QStringLiteral("No Such")}).ExitCode, 1);
  EXPECT_EQ(
      RunProbe(LHome, {QStringLiteral("assign-options"), LHome.filePath("missing.ini"), QStringLiteral("C")}).ExitCode,
      1);
}

TEST(ProbeAssignOptionsTest, UserListsPrintAndWriteBack)
{
  QTemporaryDir LHome;
  const QString LIni = LHome.filePath(QStringLiteral("a.ini"));
  const QString LSnippets = LHome.filePath(QStringLiteral("a.snippets"));
  WriteFile(LIni, "[HighlightLine0]\nPattern=^TODO\nIgnoreCase=False\n");
  WriteFile(LSnippets, Utf16(QStringLiteral("[Snippet0]\r\nKeyword=for\r\nShortCut=Shift+Ctrl+F1\r\n"
                                            "SnippetCount=3\r\nSnippet0=a\r\nSnippet1=b\r\nSnippet2=c\r\n")));
  const TProbeRun LResult = RunProbe(LHome, {QStringLiteral("user-lists"), LIni, LSnippets, QStringLiteral("--write")});
  ASSERT_EQ(LResult.ExitCode, 0) << LResult.Error.constData();
  const QJsonObject LJson = QJsonDocument::fromJson(LResult.Out).object();
  ASSERT_EQ(LJson["HighlightLines"].toArray().size(), 1);
  EXPECT_EQ(LJson["HighlightLines"][0]["Pattern"].toString(), "^TODO");
  EXPECT_FALSE(LJson["HighlightLines"][0]["IgnoreCase"].toBool());
  ASSERT_EQ(LJson["Snippets"].toArray().size(), 1);
  EXPECT_EQ(LJson["Snippets"][0]["ShortCut"].toString(), "Shift+Ctrl+F1");
  // ExecuteWith is absent from the input, so -1 is the value the probe fills in for it.
  EXPECT_EQ(LJson["Snippets"][0]["ExecuteWith"].toInt(), -1);
  EXPECT_EQ(LJson["Snippets"][0]["Snippet"].toArray().size(), 3);

  // Written back in the program's own form, and read the same again.
  QFile LWritten(LSnippets);
  ASSERT_TRUE(LWritten.open(QIODevice::ReadOnly));
  const QByteArray LBytes = LWritten.readAll();
  EXPECT_TRUE(LBytes.startsWith("\xFF\xFE"));
  // Decodes the file after its two-byte mark, (size - 2) / 2 code units, so the added default can
  // be found with its \r\n line end.
  EXPECT_TRUE(QString::fromUtf16(reinterpret_cast<const char16_t*>(LBytes.constData() + 2), (LBytes.size() - 2) / 2)
                  .contains("ExecuteWith=-1\r\n"));
  // A second run without --write reads the rewritten file and must print exactly the same JSON as
  // the first.
  const TProbeRun LAgain = RunProbe(LHome, {QStringLiteral("user-lists"), LIni, LSnippets});
  EXPECT_EQ(LAgain.Out, LResult.Out);
}
