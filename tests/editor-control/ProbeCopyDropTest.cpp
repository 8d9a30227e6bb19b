/*
 * Tests run the probe program through RunProbeProgram and check its HTML export, its copy command
 * and its drop command against files on disk. The export test reads the written HTML back as
 * paragraphs, strips the markup and compares each paragraph with the matching source line, with
 * and without line numbers. The copy test checks a numbered line range, whole files byte for byte,
 * and when an HTML flavour is produced. The drop test gives a selection start, a selection end and
 * a drop point, and compares the target and source texts the probe prints as JSON.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

// Highlighter definition resolved through FixturePath; passed as --highlighter only for the C
// header case below.
const QString CDefinitionC = FixturePath(QStringLiteral("../../Source/Highlighters/C.json"));

// A paragraph as a reader sees it: tags gone, entities decoded, "&nbsp;" a
// blank, blank runs as one blank, ends trimmed.
QString ParagraphText(QString AHtml)
{
  // Tags are removed before any entity is decoded, so an escaped "&lt;b&gt;" survives as the text
  // "<b>" instead of being stripped as a tag.
  static const QRegularExpression LTag(QStringLiteral("<[^>]*>"));
  static const QRegularExpression LBlanks(QStringLiteral("[ \\t]+"));
  AHtml.remove(LTag);
  // "&amp;" is decoded last, so "&amp;lt;" ends as the literal "&lt;" rather than being decoded
  // twice into "<".
  AHtml.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "))
      .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
      .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
      .replace(QStringLiteral("&quot;"), QStringLiteral("\""))
      .replace(QStringLiteral("&amp;"), QStringLiteral("&"));
  // Runs are collapsed after "&nbsp;" became a blank, so a mix of non-breaking and ordinary blanks
  // counts as one blank.
  return AHtml.replace(LBlanks, QStringLiteral(" ")).trimmed();
}

// Applies the same blank folding and trimming as ParagraphText to a source line, so only the
// visible words are compared and not how blanks or tabs were laid out; trimmed() also drops a "\r"
// left at the end of a CRLF line.
QString Plain(QString ALine)
{
  static const QRegularExpression LBlanks(QStringLiteral("[ \\t]+"));
  return ALine.replace(LBlanks, QStringLiteral(" ")).trimmed();
}

// Splits on "\n" only, so a file ending in a newline yields a last empty entry, and that entry
// also counts toward the paragraph total the export test demands.
QStringList FileLines(const QString& APath)
{
  QFile LFile(APath);
  // EXPECT rather than ASSERT: a file that fails to open still returns one empty line, and the
  // later size comparison reports the mismatch.
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << APath.toStdString();
  return QString::fromUtf8(LFile.readAll()).split(QLatin1Char('\n'));
}

// The paragraphs of an exported document, after checking its frame.
QStringList Paragraphs(const QString& APath)
{
  QFile LFile(APath);
  EXPECT_TRUE(LFile.open(QIODevice::ReadOnly)) << APath.toStdString();
  const QString LText = QString::fromUtf8(LFile.readAll());
  // The frame uses CRLF breaks throughout, which is also why the body is split on "\r\n" below.
  EXPECT_TRUE(
      LText.startsWith(QStringLiteral("<!DOCTYPE HTML>\r\n\r\n<html>\r\n<head>\r\n  <meta charset=\"utf-8\">\r\n"
                                      "</head>\r\n\r\n<body>\r\n")));
  EXPECT_TRUE(LText.endsWith(QStringLiteral("</body>\r\n</html>\r\n")));
  QStringList LResult;
  // Only lines starting with "<p " are paragraphs; the doctype, head and body lines of the frame
  // are skipped.
  for (const QString& LLine : LText.split(QStringLiteral("\r\n")))
    if (LLine.startsWith(QStringLiteral("<p ")))
      LResult << LLine;
  return LResult;
}

TEST(ProbeCopyDropTest, ExportedParagraphsAreTheLinesOfTheFile)
{
  QTemporaryDir LDir;
  struct TCase
  {
    QString File;
    QString Definition;
  };
  // A C header exported with the C definition and a file exported with no highlighter; an empty
  // Definition leaves out the --highlighter flag.
  for (const TCase& LCase : {TCase{QStringLiteral("/usr/include/stdio.h"), CDefinitionC},
                             TCase{QStringLiteral("/usr/share/X11/locale/en_US.UTF-8/Compose"), QString()}})
  {
    const QStringList LLines = FileLines(LCase.File);
    for (const bool LNumbers : {false, true})
    {
      // The same output path is reused on every pass and overwritten by each run.
      const QString LOut = LDir.filePath(QStringLiteral("out.html"));
      QStringList LArgs{QStringLiteral("export-html"), LCase.File, LOut};
      if (!LCase.Definition.isEmpty())
        LArgs << QStringLiteral("--highlighter") << LCase.Definition;
      if (LNumbers)
        LArgs << QStringLiteral("--line-numbers");
      const TProbeRun LRun = RunProbeProgram(LArgs);
      ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
      const QStringList LParagraphs = Paragraphs(LOut);
      ASSERT_EQ(LParagraphs.size(), LLines.size()) << LCase.File.toStdString();
      static const QRegularExpression LPrefix(QStringLiteral("^<p [^>]*><span [^>]*>(\\d+)&nbsp;</span>"));
      for (qsizetype i = 0; i < LLines.size(); ++i)
      {
        QString LParagraph = LParagraphs[i];
        const QRegularExpressionMatch LMatch = LPrefix.match(LParagraph);
        ASSERT_EQ(LMatch.hasMatch(), LNumbers) << i;
        if (LNumbers)
        {
          ASSERT_EQ(LMatch.captured(1).toInt(), i + 1);
          // Removes the digits plus the six characters of "&nbsp;": for "12&nbsp;" that is 2 + 6 =
          // 8 characters, leaving an empty span that ParagraphText then strips.
          LParagraph.remove(LMatch.capturedStart(1), LMatch.capturedLength(1) + 6);
        }
        ASSERT_EQ(ParagraphText(LParagraph), Plain(LLines[i])) << LCase.File.toStdString() << " line " << i + 1;
      }
    }
  }
}

TEST(ProbeCopyDropTest, CopiesWithLineNumbersAndWholeFilesByteForByte)
{
  const TProbeRun LNumbered =
      RunProbeProgram({"copy", "/usr/share/common-licenses/GPL-3", "--from", "8:1", "--to", "11:1", "--line-numbers"});
  ASSERT_EQ(LNumbered.ExitCode, 0) << LNumbered.Error.constData();
  const QStringList LGpl = FileLines(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  // Joined by the file's own line break.
  EXPECT_EQ(QString::fromUtf8(LNumbered.Out), QStringLiteral(" 8: ") + LGpl[7] + QStringLiteral("\n 9: ") + LGpl[8] +
                                                  QStringLiteral("\n10: ") + LGpl[9] + QStringLiteral("\n"));

  QTemporaryDir LDir;
  // An LF file with a final break, a CRLF file without one, and a file ending in an empty line,
  // each of which must come back unchanged.
  for (const QByteArray& LBytes : {QByteArray("one\ntwo\n"), QByteArray("one\r\ntwo"), QByteArray("x\n\n")})
  {
    const QString LPath = LDir.filePath(QStringLiteral("whole.txt"));
    QFile LFile(LPath);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(LBytes);
    LFile.close();
    // With no --from or --to the whole file is copied.
    const TProbeRun LRun = RunProbeProgram({"copy", LPath});
    EXPECT_EQ(LRun.ExitCode, 0);
    EXPECT_EQ(LRun.Out, LBytes);
    // One line has no HTML flavour, two lines have.
    EXPECT_TRUE(RunProbeProgram({"copy", LPath, "--from", "1:1", "--to", "1:2", "--html"}).Out.isEmpty());
    const QByteArray LHtml = RunProbeProgram({"copy", LPath, "--from", "1:1", "--to", "2:1", "--html"}).Out;
    EXPECT_TRUE(LHtml.contains("<!--StartFragment--><p style=")) << LHtml.constData();
    EXPECT_FALSE(LHtml.startsWith("Version:"));
  }
  EXPECT_NE(
      RunProbeProgram({"copy", LDir.filePath(QStringLiteral("whole.txt")), "--from", "9:1", "--to", "9:2"}).ExitCode,
      0);
}

TEST(ProbeCopyDropTest, DropsMoveAndCopyText)
{
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("drop.txt"));
  QFile LFile(LPath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write("abcdef\nghijkl\nmnopqr");
  LFile.close();
  const QString LOriginal = QStringLiteral("abcdef\nghijkl\nmnopqr");
  struct TCase
  {
    QStringList Args;
    QString Target;
    QString Source;
  };
  // Each case is selection start, selection end and drop point as line:column, then flags. Tracing
  // "1:2 1:4 1:6": "bc" is removed from "abcdef", leaving "adef", and the drop point before "f"
  // lands after "ade", giving "adebcf".
  const TCase LCases[] = {
      // Moved onto its own end: nothing; copied there: a duplicate.
      {{"1:2", "1:4", "1:4"}, LOriginal, LOriginal},
      {{"1:2", "1:4", "1:4", "--copy"}, "abcbcdef\nghijkl\nmnopqr", "abcbcdef\nghijkl\nmnopqr"},
      // Inside the selection a move does nothing.
      {{"1:2", "2:3", "2:1"}, LOriginal, LOriginal},
      // Later on the same line and on a later line: where it was dropped.
      {{"1:2", "1:4", "1:6"}, "adebcf\nghijkl\nmnopqr", "adebcf\nghijkl\nmnopqr"},
      {{"1:2", "1:4", "2:3"}, "adef\nghbcijkl\nmnopqr", "adef\nghbcijkl\nmnopqr"},
      // Several lines dropped on their end line, and on a later line.
      {{"1:2", "2:3", "2:5"}, "aijbcdef\nghkl\nmnopqr", "aijbcdef\nghkl\nmnopqr"},
      {{"1:2", "2:3", "3:3"}, "aijkl\nmnbcdef\nghopqr", "aijkl\nmnbcdef\nghopqr"},
      {{"2:2", "2:4", "1:2"}, "ahibcdef\ngjkl\nmnopqr", "ahibcdef\ngjkl\nmnopqr"},
      // From a second control: a copy, with Shift a move.
      {{"1:2", "1:4", "3:1", "--other"}, "abcdef\nghijkl\nbcmnopqr", LOriginal},
      {{"1:2", "1:4", "3:1", "--other", "--shift"}, "abcdef\nghijkl\nbcmnopqr", "adef\nghijkl\nmnopqr"},
  };
  for (const TCase& LCase : LCases)
  {
    const TProbeRun LRun = RunProbeProgram(QStringList{"drop", LPath} + LCase.Args);
    ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
    // Without --other the same control is both source and target, so the two texts printed match.
    const QJsonObject LResult = QJsonDocument::fromJson(LRun.Out).object();
    EXPECT_EQ(LResult.value(QStringLiteral("target")).toString(), LCase.Target) << LCase.Args.join(' ').toStdString();
    EXPECT_EQ(LResult.value(QStringLiteral("source")).toString(), LCase.Source) << LCase.Args.join(' ').toStdString();
  }
  EXPECT_NE(RunProbeProgram({"drop", LPath, "1:2", "1:40", "2:1"}).ExitCode, 0);
}

} // namespace
