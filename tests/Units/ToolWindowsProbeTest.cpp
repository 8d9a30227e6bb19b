// "probe dialog-run" on the character map and the text insertion window:
// the target's text and the map's state as a script sees them.

#include "TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace ToolWindowsProbeTest
{

// The last dump the run printed.
QJsonObject LastDump(const TProbeRun& ARun)
{
  // Each line starting with '{' replaces the previous result, so the last JSON line wins. With no
  // such line the object stays empty, and later lookups give empty strings or false. A brace line
  // that fails to parse also leaves an empty object, replacing any earlier dump.
  QJsonObject LDump;
  for (const QString& LLine : ARun.Lines())
    if (LLine.startsWith(u'{'))
      LDump = QJsonDocument::fromJson(LLine.toUtf8()).object();
  return LDump;
}

// Each row runs the probe against a file holding "abc\n". The first argument names the window, and
// the remaining script steps go after the --editor option. Clicking cell 233 selects U+00E9 (233
// is 0xE9), and Return inserts it before "abc". Cell 55296 is U+D800, a lone surrogate, and Return
// leaves the text as it was. Typing in the insertion window changes nothing until ButtonOK is
// clicked, which puts "typed" at the start.
TEST(ToolWindowsProbe, TheMapAndTheInsertionWindowReportWhatAScriptNeeds)
{
  QTemporaryDir LFolder;
  ASSERT_TRUE(LFolder.isValid());
  const QString LFile = LFolder.filePath(QStringLiteral("a.txt"));
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    LOut.write("abc\n");
  }
  struct TRow
  {
    QStringList Arguments;
    QString Status;
    QString TargetText;
  };
  const TRow LRows[] = {
      {{"CharacterMapForm", "--map-size", "387x300", "click:CharacterMap:233", "keys:CharacterMap=Return", "dump"},
       "U+00E9",
       QStringLiteral("\u00E9abc\n")},
      {{"CharacterMapForm", "click:CharacterMap:55296", "keys:CharacterMap=Return", "dump"}, "U+D800", "abc\n"},
      {{"TextInsertForm", "type:Editor=typed", "dump"}, "", "abc\n"},
      {{"TextInsertForm", "type:Editor=typed", "click:ButtonOK", "dump"}, "", "typedabc\n"},
  };
  for (const TRow& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Arguments.join(u' ').toStdString());
    const TProbeRun LRun =
        RunProbeProgram(QStringList{"dialog-run", LRow.Arguments.first(), "--editor", LFile} + LRow.Arguments.mid(1));
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    const QJsonObject LDump = LastDump(LRun);
    EXPECT_EQ(LDump[QStringLiteral("targetText")].toString(), LRow.TargetText);
    // Rows with an empty status are insertion-window runs, whose dump has no map to check.
    if (!LRow.Status.isEmpty())
    {
      const QJsonObject LMap = LDump[QStringLiteral("map")].toObject();
      EXPECT_EQ(LMap[QStringLiteral("status")].toString(), LRow.Status);
      EXPECT_EQ(LMap[QStringLiteral("colCount")].toInt(), 18);
    }
  }
}

// With --read-only, pressing OK yields exactly one output line containing "error ". The window
// stays visible, the editor keeps the typed text, and the file's text is unchanged.
TEST(ToolWindowsProbe, AReadOnlyTargetIsToldOnceAndTheWindowStays)
{
  QTemporaryDir LFolder;
  ASSERT_TRUE(LFolder.isValid());
  const QString LFile = LFolder.filePath(QStringLiteral("a.txt"));
  {
    QFile LOut(LFile);
    ASSERT_TRUE(LOut.open(QIODevice::WriteOnly));
    LOut.write("abc\n");
  }
  const TProbeRun LRun = RunProbeProgram(
      {"dialog-run", "TextInsertForm", "--editor", LFile, "--read-only", "type:Editor=kept", "click:ButtonOK", "dump"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  EXPECT_EQ(LRun.Lines().filter(QStringLiteral("error ")).size(), 1);
  const QJsonObject LDump = LastDump(LRun);
  EXPECT_TRUE(LDump[QStringLiteral("visible")].toBool());
  EXPECT_EQ(LDump[QStringLiteral("controls")][QStringLiteral("Editor")][QStringLiteral("text")].toString(),
            QStringLiteral("kept"));
  EXPECT_EQ(LDump[QStringLiteral("targetText")].toString(), QStringLiteral("abc\n"));
}

} // namespace ToolWindowsProbeTest
