#include "TestSupport.h"

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

// A real C source with the shipped highlighter, shot from the probe: fold
// marks stand in the folding column, a bookmark in the marks panel.

namespace
{

// The test skips when this file cannot be opened, so it only runs where the zlib examples are
// installed.
const QString CZpipe = QStringLiteral("/usr/share/doc/zlib1g-dev/examples/zpipe.c");

// Splits each output line at spaces: the first word keys the map and the rest are read as
// integers, so "fold 20 12" gives {"fold", [20, 12]}. A repeated name keeps its last line, and a
// word that is not a number becomes 0 through toInt.
std::map<QString, QList<int>> Layout(const QString& AOut)
{
  std::map<QString, QList<int>> LLayout;
  for (const QString& LLine : AOut.split(u'\n', Qt::SkipEmptyParts))
  {
    const QStringList LParts = LLine.split(u' ');
    QList<int> LNumbers;
    for (qsizetype i = 1; i < LParts.size(); ++i)
      LNumbers << LParts.at(i).toInt();
    LLayout[LParts.first()] = LNumbers;
  }
  return LLayout;
}

// Scans the AWidth by AHeight rectangle from (ALeft, ATop) and returns true at the first pixel
// whose equality with AColor matches AEqual. With AEqual false it asks whether any pixel differs
// from AColor. An empty rectangle returns false.
bool RowHas(const QImage& AImage, int ALeft, int AWidth, int ATop, int AHeight, QRgb AColor, bool AEqual)
{
  for (int y = ATop; y < ATop + AHeight; ++y)
    for (int x = ALeft; x < ALeft + AWidth; ++x)
      if ((AImage.pixel(x, y) == AColor) == AEqual)
        return true;
  return false;
}

} // namespace

TEST(ProbeMarginShotTest, ZpipeShowsFoldMarksAndItsBookmark)
{
  QFile LSource(CZpipe);
  if (!LSource.open(QIODevice::ReadOnly))
    GTEST_SKIP() << "no zlib examples on this machine";
  const QStringList LLines = QString::fromUtf8(LSource.readAll()).split(u'\n');
  // indexOf gives -1 when no line is exactly "{", which makes LBrace 0 and fails the assertion
  // below; otherwise LBrace is the brace's 1-based line number.
  const int LBrace = int(LLines.indexOf(QStringLiteral("{"))) + 1; // the body of the first function
  ASSERT_GT(LBrace, 1);

  QTemporaryDir LDir;
  const QString LShot = LDir.filePath(QStringLiteral("shot.ppm"));
  const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
  {
    QFile LFile(LScript);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    // The caret row is 0-based, so "caret 2 0" puts the bookmark on the third line, the row the
    // panel check at 2 * LH scans; the caret then returns to the top before the shot.
    LFile.write(QStringLiteral("highlighter %1\n"
                               "set LeftMargin.Visible true\n"
                               "set CodeFolding.Visible true\n"
                               "set Colors.CodeFoldingBackground #ffffff\n"
                               "set Colors.CodeFoldingFoldingLine #ff0000\n"
                               "set Colors.CodeFoldingFoldingLineHighlight #ff0000\n"
                               "set Colors.LeftMarginBookmarkPanelBackground #ffffff\n"
                               "set Colors.LeftMarginActiveLineBackground #ffffff\n"
                               "caret 2 0\n"
                               "cmd ToggleBookmark\n"
                               "caret 0 0\n"
                               "print layout\n"
                               "shot %2\n")
                    .arg(FixturePath(QStringLiteral("../../Source/Highlighters/C.json")), LShot)
                    .toUtf8());
  }
  QProcess LProbe;
  LProbe.start(ProbePath(), {"edit-script", CZpipe, LScript, LDir.filePath(QStringLiteral("out.c"))});
  ASSERT_TRUE(LProbe.waitForFinished(60000));
  ASSERT_EQ(LProbe.exitCode(), 0) << LProbe.readAllStandardError().toStdString();
  const auto LLayout = Layout(QString::fromUtf8(LProbe.readAllStandardOutput()));
  const QImage LImage(LShot);
  ASSERT_FALSE(LImage.isNull());
  // Line k (1-based) fills image rows (k - 1) * LH up to k * LH, as long as the view is not
  // scrolled, which the height check below guards.
  const int LH = LLayout.at(QStringLiteral("line-height")).at(0);
  const QList<int> LFold = LLayout.at(QStringLiteral("fold"));
  const int LMarginX = LLayout.at(QStringLiteral("margin")).at(0);
  ASSERT_GT(LFold.at(1), 0);
  // The shot must be exactly the client width, so that x positions from the layout map straight
  // onto image columns.
  ASSERT_EQ(LImage.width(), LLayout.at(QStringLiteral("client")).at(0));
  ASSERT_GT(LImage.height(), LBrace * LH) << "the brace shows without scrolling";

  const QRgb LRed = qRgb(255, 0, 0);
  EXPECT_TRUE(RowHas(LImage, LFold.at(0), LFold.at(1), (LBrace - 1) * LH, LH, LRed, true)) << "fold mark";
  // Folding lines are red on a white column, so a red pixel in the first row's fold column would
  // mean a range starts there.
  EXPECT_FALSE(RowHas(LImage, LFold.at(0), LFold.at(1), 0, LH, LRed, true)) << "no range starts on line 1";
  const QRgb LWhite = qRgb(255, 255, 255);
  const int LPanel = 14; // the bookmark image's width
  // The panel background and the active line background are both white, so any non-white pixel in
  // a row of the panel comes from the bookmark image.
  EXPECT_TRUE(RowHas(LImage, LMarginX, LPanel, 2 * LH, LH, LWhite, false)) << "the bookmark on line 3";
  EXPECT_FALSE(RowHas(LImage, LMarginX, LPanel, 1 * LH, LH, LWhite, false)) << "nothing on line 2";
}

TEST(ProbeMarginShotTest, BadShotsAndColoursAreRefusedByLine)
{
  struct TCase
  {
    const char* Statement;
    const char* Message;
  };
  QTemporaryDir LDir;
  QFile LInput(LDir.filePath(QStringLiteral("in.txt")));
  ASSERT_TRUE(LInput.open(QIODevice::WriteOnly));
  LInput.write("text\n");
  LInput.close();
  for (const TCase& C : {TCase{"shot /tmp/x.jpg", "saved as .png or .ppm"},
                         TCase{"shot /nonexistent-dir/x.png", "cannot write the shot"},
                         TCase{"set Colors.LeftMarginBackground red", "no colour of the form #rrggbb"},
                         TCase{"set Colors.LeftMarginBackground #12345", "no colour of the form #rrggbb"},
                         TCase{"set Colors.NoSuchColour #123456", "no colour \"NoSuchColour\""}})
  {
    SCOPED_TRACE(C.Statement);
    const QString LScript = LDir.filePath(QStringLiteral("script.txt"));
    QFile LFile(LScript);
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(QByteArray("print layout\n") + C.Statement + "\n");
    LFile.close();
    QProcess LProbe;
    LProbe.start(ProbePath(), {"edit-script", LInput.fileName(), LScript, LDir.filePath(QStringLiteral("out.txt"))});
    ASSERT_TRUE(LProbe.waitForFinished(60000));
    EXPECT_EQ(LProbe.exitCode(), 1);
    const QString LError = QString::fromUtf8(LProbe.readAllStandardError());
    EXPECT_TRUE(LError.contains(QStringLiteral(":2: ")) && LError.contains(QString::fromUtf8(C.Message)))
        << LError.toStdString();
    EXPECT_TRUE(QString::fromUtf8(LProbe.readAllStandardOutput()).startsWith(QStringLiteral("client ")));
  }
}
