/*
 * Drives the probe's button-bar subcommand from JSON specs and checks the layout or error it
 * prints as JSON, then runs the probe's clipboard commands as separate processes on a display
 * started by xvfb-run. Every bar test goes through RunButtonBarProbe, which writes the spec to a
 * temporary file, runs the probe on it, waits up to 60 seconds and parses standard output. The
 * clipboard test instead hands a shell script to xvfb-run: the script starts a watcher, sets the
 * clipboard twice from a second probe and then stops the watcher.
 */
#include "TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// A probe that prints no JSON object yields an empty object, so its failure shows up in the field
// checks; pass AExitCode to see the exit code too.
QJsonObject RunButtonBarProbe(const QByteArray& ASpec, int* AExitCode = nullptr)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("buttons.json"));
  QFile LFile(LPath);
  EXPECT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ASpec);
  // Closed before the probe starts so the whole spec is on disk when it is read.
  LFile.close();
  QProcess LProcess;
  LProcess.start(ProbePath(), {QStringLiteral("button-bar"), LPath});
  EXPECT_TRUE(LProcess.waitForFinished(60000));
  if (AExitCode)
    *AExitCode = LProcess.exitCode();
  return QJsonDocument::fromJson(LProcess.readAllStandardOutput()).object();
}

TEST(ProbeButtonBarTest, LayoutOfDividersCaptionsAndArrows)
{
  const QJsonObject LBar = RunButtonBarProbe(R"({"options": ["opShowHints", "opShowCaptions", "opFormatCaptions"],
    "items": [{"style": "divider"}, {"caption": "Hidden", "visible": false}, {"style": "divider"},
              {"caption": "&Open...", "action": "ActionFileOpen", "hint": "Open a file", "shortcut": "Ctrl+O"},
              {"caption": "Encode", "action": "ActionEditEncode", "dropdown": true},
              {"caption": "Copy", "action": "ActionEditCopy", "dropdown": true, "handler": true},
              {"style": "divider"}],
    "find": "fileopen"})");
  const QJsonArray LItems = LBar.value("items").toArray();
  ASSERT_EQ(LItems.size(), 7);
  // The leading dividers, the hidden item, the divider after it and the trailing divider are all
  // expected to be invisible, leaving the three buttons.
  const bool LVisible[] = {false, false, false, true, true, true, false};
  for (int I = 0; I < 7; ++I)
    EXPECT_EQ(LItems[I].toObject().value("visible").toBool(), LVisible[I]) << I;
  const QJsonObject LOpen = LItems[3].toObject();
  // The expected name is the action's name without its Action prefix, and the caption loses its &
  // and trailing dots.
  EXPECT_EQ(LOpen.value("name").toString(), "FileOpen");
  EXPECT_EQ(LOpen.value("caption").toString(), "Open");
  EXPECT_EQ(LOpen.value("hint").toString(), "Open a file");
  // The first visible button starts at x 0: the hidden items before it take no width.
  EXPECT_EQ(LOpen.value("geometry").toArray().at(0).toInt(), 0);
  // A dropdown without a handler gets its arrow inside the button, one with a handler a separate
  // part.
  EXPECT_EQ(LItems[4].toObject().value("arrow").toString(), "inside");
  EXPECT_EQ(LItems[4].toObject().value("arrowWidth").toInt(), 16);
  EXPECT_EQ(LItems[5].toObject().value("arrow").toString(), "part");
  EXPECT_EQ(LItems[5].toObject().value("arrowWidth").toInt(), 16);
  // Found although find was given in lower case.
  EXPECT_EQ(LBar.value("found").toString(), "FileOpen");
  EXPECT_EQ(LBar.value("size").toArray().at(1).toInt(), 40);
}

TEST(ProbeButtonBarTest, ErrorsComeBackAsJson)
{
  int LExitCode = 0;
  QJsonObject LResult = RunButtonBarProbe(
      R"({"items": [{"caption": "Copy", "action": "ActionEditCopy"}, {"caption": "Copy", "action": "ActionEditCopy"}]})",
      &LExitCode);
  EXPECT_EQ(LExitCode, 1);
  EXPECT_EQ(LResult.value("error").toString(), "String list does not allow duplicates");
  LResult = RunButtonBarProbe(R"({"items": [{"caption": "A"}], "find": "x"})", &LExitCode);
  EXPECT_EQ(LExitCode, 1);
  EXPECT_EQ(LResult.value("error").toString(), "No item found with name \"x\"");
}

// Two processes share a clipboard on a display of their own.
TEST(ProbeClipboardTest, ChangesFromAnotherProcessArriveOncePerChange)
{
  const QString LXvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  if (LXvfbRun.isEmpty())
    GTEST_SKIP() << "xvfb-run is not installed (package xvfb)";
  // The script polls for the watcher's watching line up to 200 times at 0.05 s, about 10 s, so
  // both sets happen while it watches; exit 0 hides whatever status the kill leaves.
  const char* const CScript = R"(
"$PROBE" clipboard-watch 20 $FLAGS > "$OUT" 2> "$OUT.err" &
watcher=$!
i=0
while ! grep -q '^watching' "$OUT" 2>/dev/null; do
  i=$((i+1)); [ $i -gt 200 ] && break; sleep 0.05
done
"$PROBE" clipboard-set first 2
"$PROBE" clipboard-set second 2
sleep 1
kill $watcher
wait $watcher
exit 0
)";
  struct TCase
  {
    const char* Flags;
    QStringList Expected;
  };
  // Expected watcher lines after filtering: --disabled reports nothing, and with --throw-first the
  // failed handler is reported while the second change still arrives.
  const TCase LCases[] = {
      {"", {"change: first", "change: second"}},
      {"--disabled", {}},
      {"--throw-first", {"error: the handler failed", "change: second"}},
  };
  for (const TCase& LCase : LCases)
  {
    QTemporaryDir LDir;
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    LEnvironment.insert(QStringLiteral("PROBE"), ProbePath());
    LEnvironment.insert(QStringLiteral("OUT"), LDir.filePath(QStringLiteral("out")));
    LEnvironment.insert(QStringLiteral("FLAGS"), QString::fromLatin1(LCase.Flags));
    LEnvironment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess LProcess;
    LProcess.setProcessEnvironment(LEnvironment);
    // With -a, xvfb-run picks a free display number for each case.
    LProcess.start(LXvfbRun, {QStringLiteral("-a"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
                              QString::fromLatin1(CScript)});
    ASSERT_TRUE(LProcess.waitForFinished(60000));
    QFile LOut(LDir.filePath(QStringLiteral("out")));
    ASSERT_TRUE(LOut.open(QIODevice::ReadOnly)) << LProcess.readAllStandardError().constData();
    QStringList LLines;
    for (const QString& LLine : QString::fromUtf8(LOut.readAll()).split(u'\n', Qt::SkipEmptyParts))
      // The clipboard empties when its owner ends: that change carries no text.
      if (LLine != QLatin1String("watching") && LLine != QLatin1String("change: "))
        LLines << LLine;
    EXPECT_EQ(LLines, LCase.Expected) << LCase.Flags;
  }
}

} // namespace
