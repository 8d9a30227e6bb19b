// probe file-tree: a folder tree offscreen, typed into and answered as a
// person would.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace FileTreeProbeTest
{
namespace
{

// The test fails here if the file cannot be opened for writing. The bytes reach the disk when the
// QFile is closed at the end of scope.
void WriteText(const QString& APath, const QByteArray& ABytes)
{
  QFile LFile(APath);
  ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
  LFile.write(ABytes);
}

// A file that cannot be opened reads as "<missing>", so a comparison shows it plainly instead of
// as empty text.
QByteArray ReadBytes(const QString& APath)
{
  QFile LFile(APath);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray("<missing>");
}

// Keeps the second tab-separated field of each line that begins with "row\t". For example,
// "row\tB\t0\tdir\tdenied" gives "B".
QStringList RowNames(const QStringList& ALines)
{
  QStringList LNames;
  for (const QString& LLine : ALines)
    if (LLine.startsWith(u"row\t"))
      LNames.append(LLine.section(u'\t', 1, 1));
  return LNames;
}

TEST(FileTreeProbe, ListsFiltersRenamesAndDeletesAsAPersonSeesIt)
{
  QTemporaryDir LDir;
  const QString R = LDir.path() + u'/';
  for (const char* LName : {"file2.txt", "file10.txt", "a.txt", "a.zip", "c.md", ".h.txt"})
    WriteText(R + QLatin1String(LName), LName);
  QDir(R).mkpath("B");
  QDir(R).mkpath("New folder");
  WriteText(R + "B/kept.txt", "kept");
  ASSERT_TRUE(QFile::link(R + "B", R + "linkB"));
  const QString LOpen = "open:" + R + ":";
  int LExit = 0;
  // There are two state dumps in this run: the first before the mask, and the second 800 ms after
  // it.
  QStringList LLines = RunProbeLines({"file-tree", LOpen, "state", "mask:*.txt;*.log", "wait:800", "state"}, LExit);
  ASSERT_EQ(LExit, 0) << LLines.join(u'\n').toStdString();
  const QStringList LNames = RowNames(LLines);
  // The first dump has 8 rows, since .h.txt stays out without --hidden. The second dump has 6
  // rows.
  ASSERT_EQ(LNames.size(), 8 + 6);
  // Folders come first, and the link counts as one. Names sort without regard to case, and numbers
  // are compared by value, so file2.txt comes before file10.txt.
  EXPECT_EQ(LNames.mid(0, 8),
            (QStringList{"B", "linkB", "New folder", "a.txt", "a.zip", "c.md", "file2.txt", "file10.txt"}));
  // The mask hides a.zip and c.md but keeps every folder.
  EXPECT_EQ(LNames.mid(8), (QStringList{"B", "linkB", "New folder", "a.txt", "file2.txt", "file10.txt"}));
  EXPECT_TRUE(RowNames(RunProbeLines({"file-tree", "--hidden", LOpen, "state"}, LExit)).contains(".h.txt"));

  // All questions are answered yes. Renaming a.txt onto the existing a.zip fails and leaves both
  // files as they were. "x:y" is refused as a name, and linkB is deleted.
  LLines = RunProbeLines({"file-tree", "--answers", "yes", LOpen, "select:" + R + "a.txt", "rename:a.zip",
                          "select:" + R + "c.md", "rename:x:y", "select:" + R + "linkB", "delete", "state"},
                         LExit);
  EXPECT_TRUE(LLines.contains("ask question Do you want to rename a.txt to a.zip?"));
  EXPECT_TRUE(LLines.contains("error " + R + "a.txt rename failed"));
  EXPECT_TRUE(LLines.contains("error Error - Invalid Name: x:y"));
  EXPECT_EQ(ReadBytes(R + "a.txt"), "a.txt");
  EXPECT_EQ(ReadBytes(R + "a.zip"), "a.zip");
  EXPECT_FALSE(RowNames(LLines).contains("linkB"));
  // Deleting the link leaves the folder it pointed to, and that folder's contents, in place.
  EXPECT_EQ(ReadBytes(R + "B/kept.txt"), "kept");

  // B is marked as denied. Expanding it fails and gives exit code 1, and the row stays closed,
  // shown in italic and marked denied.
  LLines = RunProbeLines({"file-tree", "--denied", R + "B", LOpen, "expand:" + R + "B", "state"}, LExit);
  EXPECT_EQ(LExit, 1);
  EXPECT_TRUE(LLines.contains("error expand:" + R + "B: does not open"));
  EXPECT_TRUE(LLines.contains("row\tB\t0\tdir\tdenied"));
  EXPECT_TRUE(LLines.contains("look\tB\titalic\tclosed"));
}

} // namespace
} // namespace FileTreeProbeTest
