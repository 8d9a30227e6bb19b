/*
 * Runs the probe program's "images" command and reads the JSON object it prints, to check the
 * program's image list. The first test checks the image height for each scaling and screen-density
 * setting, and that four named program images take the last four places. The second saves every
 * image as a numbered PNG into a temporary folder, damages some of the files, and loads the folder
 * again. It checks which places come from files and which fall back to the built-in image.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace DataModuleImagesTest
{

// Runs one probe command and returns its output as a JSON object. A non-zero exit code fails the
// test and shows the probe's error output.
QJsonObject RunImages(const QStringList& AArguments)
{
  const TProbeRun LRun = RunProbeProgram(QStringList{QStringLiteral("images")} + AArguments);
  EXPECT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  return QJsonDocument::fromJson(LRun.Out).object();
}

TEST(DataModuleImages, TheProgramsImagesTakeTheLastFourPlacesAtTheScaledSize)
{
  const struct
  {
    QStringList Arguments;
    int Height;
  } LRows[] = {{{}, 16},
               {{"--scaling", "0", "--ppi", "144"}, 16},
               {{"--scaling", "1", "--ppi", "120"}, 20},
               {{"--scaling", "1", "--ppi", "144"}, 24},
               {{"--scaling", "1", "--ppi", "192"}, 32}};
  for (const auto& LRow : LRows)
  {
    SCOPED_TRACE(LRow.Arguments.join(u' ').toStdString());
    const QJsonObject LState = RunImages(LRow.Arguments);
    const int N = LState["count"].toInt();
    EXPECT_EQ(LState["height"].toInt(), LRow.Height);
    EXPECT_GE(N, 6);
    EXPECT_EQ(LState["newFile"].toInt(), N - 4);
    EXPECT_EQ(LState["newDirectory"].toInt(), N - 3);
    EXPECT_EQ(LState["reopenProperties"].toInt(), N - 2);
    EXPECT_EQ(LState["aiChat"].toInt(), N - 1);
    // A file type met later comes after them.
    EXPECT_EQ(LState["countLater"].toInt(), N + 1);
  }
}

TEST(DataModuleImages, SavedImagesKeepAlphaAndALoadKeepsEveryPlace)
{
  QTemporaryDir LDir;
  ASSERT_TRUE(LDir.isValid());
  const QString LFolder = LDir.filePath(QStringLiteral("Icons/Png16x16"));
  // The folder does not exist beforehand; the save run must create it and write one file per
  // image, named by index.
  const QJsonObject LSaved = RunImages({QStringLiteral("--save"), LFolder});
  const int N = LSaved["count"].toInt();
  ASSERT_GE(N, 6);
  const QDir LIcons(LFolder);
  EXPECT_EQ(LIcons.entryList({QStringLiteral("*.png")}, QDir::Files).size(), N);
  for (int i = 0; i < N; ++i)
  {
    const QImage LImage(LIcons.filePath(QStringLiteral("%1.png").arg(i)));
    ASSERT_FALSE(LImage.isNull()) << i;
    EXPECT_TRUE(LImage.hasAlphaChannel()) << i;
    EXPECT_EQ(LImage.size(), QSize(16, 16)) << i;
  }
  // The new-file page leaves its corner clear.
  EXPECT_EQ(qAlpha(QImage(LIcons.filePath(QStringLiteral("%1.png").arg(N - 4))).pixel(0, 0)), 0);

  // 3 replaced, 4 garbage, 5 gone, 2 far too large.
  QImage LRed(16, 16, QImage::Format_ARGB32);
  // A half-transparent red 16×16 image is still readable, so place 3 is expected to load from its
  // file.
  LRed.fill(QColor(255, 0, 0, 128));
  ASSERT_TRUE(LRed.save(LIcons.filePath(QStringLiteral("3.png"))));
  {
    QFile LGarbage(LIcons.filePath(QStringLiteral("4.png")));
    ASSERT_TRUE(LGarbage.open(QIODevice::WriteOnly));
    // The bytes start like a PNG file but hold no image, so place 4 must fall back to the built-in
    // image.
    LGarbage.write("\x89PNG not really an image");
  }
  ASSERT_TRUE(QFile::remove(LIcons.filePath(QStringLiteral("5.png"))));
  QImage LHuge(300, 300, QImage::Format_ARGB32);
  LHuge.fill(Qt::blue);
  // A 300×300 image is far from the 16×16 size, and place 2 is expected to be rejected in favour
  // of the built-in image.
  ASSERT_TRUE(LHuge.save(LIcons.filePath(QStringLiteral("2.png"))));

  const QJsonObject LLoaded = RunImages({QStringLiteral("--load"), LFolder});
  EXPECT_EQ(LLoaded["count"].toInt(), N);
  const QJsonArray LFrom = LLoaded["loaded"].toArray();
  ASSERT_EQ(LFrom.size(), N);
  // Only places 2 and 4 fall back. Place 3 loads from its replacement file, and place 5, which was
  // removed, still reports "file".
  for (int i = 0; i < N; ++i)
    EXPECT_EQ(LFrom[i].toString(), i == 2 || i == 4 ? "built-in" : "file") << i;
  // The removed file is expected to exist again after the load, written at 16×16.
  EXPECT_TRUE(QFileInfo::exists(LIcons.filePath(QStringLiteral("5.png"))));
  EXPECT_EQ(QImage(LIcons.filePath(QStringLiteral("5.png"))).size(), QSize(16, 16));
}

} // namespace DataModuleImagesTest
