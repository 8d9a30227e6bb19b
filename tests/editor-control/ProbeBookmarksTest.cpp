/*
 * Runs the probe's bookmarks and chain commands on the license fixture and compares the lines it
 * prints. Each operation is one colon-separated argument, applied in order. Probe fails the test
 * on a nonzero exit code but still returns the output. The chain tests judge two editors that
 * share one text by the SHA-256 of each text and its row count, compared with hashes of the files
 * on disk.
 */
#include "TestSupport.h"

#include <QCryptographicHash>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace
{

QString Gpl()
{
  return FixturePath(QStringLiteral("editor-control/search/gpl-3.txt"));
}

QString Sha256Of(const QString& APath)
{
  // An unreadable file gives an empty string, which the callers assert against.
  QFile LFile(APath);
  if (!LFile.open(QIODevice::ReadOnly))
    return QString();
  return QString::fromLatin1(QCryptographicHash::hash(LFile.readAll(), QCryptographicHash::Sha256).toHex());
}

QStringList Probe(const QStringList& AArgs)
{
  int LExitCode = -1;
  const QStringList LOut = RunProbeLines(AArgs, LExitCode);
  EXPECT_EQ(LExitCode, 0) << AArgs.join(u' ').toStdString();
  return LOut;
}

// Setting index 3 a second time is expected to delete its earlier placement before placing the new
// one. set:1:9999 prints nothing at all.
TEST(ProbeBookmarksTest, SetsTogglesAndDeletesWithTheirEvents)
{
  // Line 5 of the text is empty.
  const QStringList LOut =
      Probe({"bookmarks", Gpl(), "set:3:10", "set:3:20", "list", "set:0:1", "set:2:2", "set:11:3", "toggle:-1:5",
             "get:3", "get:4", "set:7:30", "toggle:4:30", "set:1:9999", "delete:2:2", "list"});
  EXPECT_EQ(LOut, QStringList({"placed 3 10", "deleted 3 10", "placed 3 20", "bookmark 3 20 3", "placed 0 1",
                               "placed 2 2", "placed 11 3", "placed 12 5", "get 3 20:1", "get 4 none", "placed 7 30",
                               "deleted 7 30", "placed 4 30", "deleted 2 2", "bookmark 0 1 0", "bookmark 11 3 9",
                               "bookmark 12 5 9", "bookmark 3 20 3", "bookmark 4 30 4"}));
}

TEST(ProbeBookmarksTest, RefusesAnUnknownOperation)
{
  int LExitCode = 0;
  // The field x where a number belongs makes the probe exit with 2.
  RunProbeLines({"bookmarks", Gpl(), "set:x:1"}, LExitCode);
  EXPECT_EQ(LExitCode, 2);
}

TEST(ProbeChainTest, TwoEditorsShareTheTextUntilEitherGoes)
{
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  const QString LSecond = LDir.filePath(QStringLiteral("second.txt"));
  {
    QFile LFile(LSecond);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // Two CRLF-terminated lines, so the second editor's own text has 2 rows.
    LFile.write("second file\r\nof two lines\r\n");
  }
  const QString LGpl = Sha256Of(Gpl());
  ASSERT_FALSE(LGpl.isEmpty());

  // Typed in the second, shown in the first; undone from the first.
  QStringList LOut = Probe({"chain",  Gpl(),    LSecond,    "text:1", "rows:1", "type:2:more\\nwords",
                            "text:1", "text:2", "rows:1",   "rows:2", "undo:1", "undo:1",
                            "undo:1", "undo:1", "undo:1",   "undo:1", "text:1", "free:1",
                            "text:2", "rows:2", "type:2:!", "undo:2", "undo:2", "undo:2",
                            "text:2"});
  // Only text and rows print a line: ten of them, while type, undo and free print nothing.
  ASSERT_EQ(LOut.size(), 10);
  EXPECT_EQ(LOut[0], QStringLiteral("text 1 %1 674").arg(LGpl));
  EXPECT_EQ(LOut[1], QStringLiteral("rows 1 674"));
  // The typed text's hash cannot be known in advance, so it is taken from the output and must then
  // match in both editors.
  const QString LTyped = LOut[2].section(u' ', 2, 2);
  EXPECT_NE(LTyped, LGpl);
  EXPECT_EQ(LOut[2], QStringLiteral("text 1 %1 675").arg(LTyped));
  EXPECT_EQ(LOut[3], QStringLiteral("text 2 %1 675").arg(LTyped));
  EXPECT_EQ(LOut[4], QStringLiteral("rows 1 675"));
  EXPECT_EQ(LOut[5], QStringLiteral("rows 2 675"));
  EXPECT_EQ(LOut[6], QStringLiteral("text 1 %1 674").arg(LGpl));
  // The second has its own text and history back.
  const QString LOwn = QStringLiteral("text 2 %1 2").arg(Sha256Of(LSecond));
  EXPECT_EQ(LOut[7], LOwn);
  EXPECT_EQ(LOut[8], QStringLiteral("rows 2 2"));
  EXPECT_EQ(LOut[9], LOwn);

  // With the second gone, the first still edits and undoes.
  LOut = Probe({"chain", Gpl(), LSecond, "type:2:x", "free:2", "type:1:\\ny", "rows:1", "undo:1", "undo:1", "undo:1",
                "undo:1", "undo:1", "undo:1", "undo:1", "undo:1", "text:1"});
  // Typing a line break and y takes the first editor from 674 to 675 rows. Eight undos must bring
  // back the file's own text and hash.
  EXPECT_EQ(LOut, QStringList({"rows 1 675", QStringLiteral("text 1 %1 674").arg(LGpl)}));
}

} // namespace
