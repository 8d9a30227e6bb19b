// The probe's PDF subcommands as a check from outside would run them: a
// document written with pdf-make, walked through with pdf-view.

#include "TestSupport.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

namespace ProbePDFViewTestFile
{

// A line that is not a JSON object gives an empty object, so its fields read as zero or empty.
QJsonObject Json(const QString& ALine)
{
  return QJsonDocument::fromJson(ALine.toUtf8()).object();
}

} // namespace ProbePDFViewTestFile

using namespace ProbePDFViewTestFile;

TEST(PDFViewProbe, MakesADocumentAndWalksItWithKeysWheelZoomAndTurns)
{
  QTemporaryDir LDir;
  const QString LPdf = LDir.filePath(QStringLiteral("three.pdf"));
  // Each page is width x height, a colon and its text; the third page is twice as wide as the
  // others.
  const TProbeRun LMake = RunProbeProgram({QStringLiteral("pdf-make"), LPdf, QStringLiteral("600x800:One"),
                                           QStringLiteral("600x800:Two\\nlines"), QStringLiteral("1200x800:Three")});
  ASSERT_EQ(LMake.ExitCode, 0) << LMake.Error.toStdString();
  // Only state and events print a line, so the eight lines are four states, three events and a
  // last state; png writes a file instead.
  const TProbeRun LRun = RunProbeProgram({QStringLiteral("pdf-view"),
                                          QStringLiteral("--width"),
                                          QStringLiteral("1000"),
                                          QStringLiteral("--height"),
                                          QStringLiteral("700"),
                                          LPdf,
                                          QStringLiteral("state"),
                                          QStringLiteral("zoom:0.1"),
                                          QStringLiteral("state"),
                                          QStringLiteral("zoom:10000"),
                                          QStringLiteral("state"),
                                          QStringLiteral("zoom:actual"),
                                          QStringLiteral("wheel:1"),
                                          QStringLiteral("state"),
                                          QStringLiteral("events"),
                                          QStringLiteral("key:End"),
                                          QStringLiteral("events"),
                                          QStringLiteral("goto:3"),
                                          QStringLiteral("goto:0"),
                                          QStringLiteral("events"),
                                          QStringLiteral("rotate:cw"),
                                          QStringLiteral("state"),
                                          QStringLiteral("png:") + LDir.filePath(QStringLiteral("shot.png"))});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Lines();
  ASSERT_EQ(LLines.size(), 8) << LRun.Out.toStdString();
  const QJsonObject LFirst = Json(LLines[0]);
  EXPECT_EQ(LFirst[QStringLiteral("pageCount")].toInt(), 3);
  // s turns points into pixels at 100 % zoom; with a ppi of 96 it is 4/3, so the widest page's
  // 1200 points give 1600 and the expected first range 1612.
  const double s = 100 / 100.0 * LFirst[QStringLiteral("ppi")].toInt() / 72.0;
  EXPECT_EQ(LFirst[QStringLiteral("ranges")].toArray()[0].toInt(), std::lround(1200 * s) + 12);
  // Zoom 0.1 is raised to 0.65 and 10000 lowered to 6400; the low limit is compared as a float
  // widened to double.
  EXPECT_DOUBLE_EQ(Json(LLines[1])[QStringLiteral("zoomPercent")].toDouble(), double(0.65f));
  EXPECT_DOUBLE_EQ(Json(LLines[2])[QStringLiteral("zoomPercent")].toDouble(), 6400);
  EXPECT_EQ(Json(LLines[3])[QStringLiteral("scroll")].toArray()[1].toInt(), 120);
  // Each events line counts page changes and scrolls since the one before: the wheel step scrolled
  // once, and End turned the page once.
  EXPECT_EQ(LLines[4], QStringLiteral("pageChanged 0 scroll 1"));
  EXPECT_EQ(LLines[5], QStringLiteral("pageChanged 1 scroll 1"));
  // To the current page and to index -1: nothing.
  EXPECT_EQ(LLines[6], QStringLiteral("pageChanged 0 scroll 0"));
  // Turned clockwise, the third page reports width and height swapped and a rotation of 90.
  const QJsonArray LPages = Json(LLines[7])[QStringLiteral("pages")].toArray();
  EXPECT_EQ(LPages[2].toObject()[QStringLiteral("w")].toDouble(), 800);
  EXPECT_EQ(LPages[2].toObject()[QStringLiteral("h")].toDouble(), 1200);
  EXPECT_EQ(LPages[2].toObject()[QStringLiteral("rotation")].toInt(), 90);
  EXPECT_TRUE(QFileInfo(LDir.filePath(QStringLiteral("shot.png"))).size() > 0);

  // A document that does not exist ends the run with exit code 1 and a message on standard error.
  const TProbeRun LBroken =
      RunProbeProgram({QStringLiteral("pdf-view"), LDir.filePath(QStringLiteral("none.pdf")), QStringLiteral("state")});
  EXPECT_EQ(LBroken.ExitCode, 1);
  EXPECT_FALSE(LBroken.Error.isEmpty());
}

TEST(PDFViewProbe, TheThumbnailStripFollowsTheViewAndItsClicksAndKeysTurnIt)
{
  QTemporaryDir LDir;
  const QString LPdf = LDir.filePath(QStringLiteral("a4.pdf"));
  QStringList LMake{QStringLiteral("pdf-make"), LPdf};
  for (int LPage = 1; LPage <= 6; ++LPage)
    LMake.append(QStringLiteral("595x842:Page %1").arg(LPage));
  ASSERT_EQ(RunProbeProgram(LMake).ExitCode, 0);
  // Three PgDown steps, one more with the strip hidden, then Home and a click on row 1 in the
  // strip; only the three state steps print.
  const TProbeRun LRun =
      RunProbeProgram({QStringLiteral("pdf-view"), QStringLiteral("--thumbnails"), QStringLiteral("--height"),
                       QStringLiteral("700"), LPdf, QStringLiteral("key:PgDown"), QStringLiteral("key:PgDown"),
                       QStringLiteral("key:PgDown"), QStringLiteral("state"), QStringLiteral("thumb-hide"),
                       QStringLiteral("key:PgDown"), QStringLiteral("state"), QStringLiteral("thumb-show"),
                       QStringLiteral("thumb-key:Home"), QStringLiteral("thumb-click:1"), QStringLiteral("state")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  const QStringList LLines = LRun.Lines();
  ASSERT_EQ(LLines.size(), 3) << LRun.Out.toStdString();
  const QJsonObject LStrip = Json(LLines[0])[QStringLiteral("thumbnails")].toObject();
  EXPECT_EQ(LStrip[QStringLiteral("row")].toInt(), 3);
  // The row height is the page scaled to the strip's client width less 8: a client width of 208
  // gives 200 / 595 * 842 ≈ 283.
  EXPECT_EQ(LStrip[QStringLiteral("rowHeight")].toInt(),
            std::lround((LStrip[QStringLiteral("clientWidth")].toInt() - 8) / 595.0 * 842.0));
  EXPECT_TRUE(LStrip[QStringLiteral("visible")].toBool());
  const QJsonObject LHidden = Json(LLines[1]);
  // While hidden, the strip's row stays at 3 though the view moved on to page 4.
  EXPECT_EQ(LHidden[QStringLiteral("pageIndex")].toInt(), 4);
  EXPECT_EQ(LHidden[QStringLiteral("thumbnails")].toObject()[QStringLiteral("row")].toInt(), 3);
  EXPECT_FALSE(LHidden[QStringLiteral("thumbnails")].toObject()[QStringLiteral("visible")].toBool());
  // The click on row 1 turns the view to page index 1, and the strip follows.
  EXPECT_EQ(Json(LLines[2])[QStringLiteral("pageIndex")].toInt(), 1);
  EXPECT_EQ(Json(LLines[2])[QStringLiteral("thumbnails")].toObject()[QStringLiteral("row")].toInt(), 1);
  // Without the strip its steps are refused.
  EXPECT_EQ(RunProbeProgram({QStringLiteral("pdf-view"), LPdf, QStringLiteral("thumb-key:Home")}).ExitCode, 2);
}

TEST(PDFPrintProbe, PagesTwoToThreeOfTheLibraryManualPrintToAFileOfTwoPortraitPages)
{
  // Skipped unless the manual from the libtasn1-doc package is installed.
  const QString LManual = QStringLiteral("/usr/share/doc/libtasn1-doc/libtasn1.pdf");
  if (!QFileInfo::exists(LManual))
    GTEST_SKIP() << "libtasn1-doc is not installed";
  QTemporaryDir LDir;
  const QString LOut = LDir.filePath(QStringLiteral("printed.pdf"));
  // The first print step prints pages 2 to 3 into LOut; the second answers the print dialog with
  // cancel, so its file must not appear.
  const TProbeRun LRun = RunProbeProgram(
      {QStringLiteral("pdf-view"), LManual, QStringLiteral("print:") + LOut + QStringLiteral(":2-3"),
       QStringLiteral("print:") + LDir.filePath(QStringLiteral("none.pdf")) + QStringLiteral(":cancel")});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.toStdString();
  // Both steps report the range offered as 1-36, whatever is chosen after.
  EXPECT_EQ(LRun.Lines().mid(0, 2), QStringList({QStringLiteral("ask print 1-36"), QStringLiteral("ask print 1-36")}));
  EXPECT_FALSE(QFileInfo::exists(LDir.filePath(QStringLiteral("none.pdf"))));
  const TProbeRun LCheck = RunProbeProgram({QStringLiteral("pdf-view"), LOut, QStringLiteral("state")});
  ASSERT_EQ(LCheck.ExitCode, 0) << LCheck.Error.toStdString();
  // value(0) gives an empty line when nothing was printed, so the checks fail instead of reading
  // past the list.
  const QJsonObject LState = Json(LCheck.Lines().value(0));
  EXPECT_EQ(LState[QStringLiteral("pageCount")].toInt(), 2);
  // Every printed page must be taller than wide.
  for (const QJsonValue LPage : LState[QStringLiteral("pages")].toArray())
    EXPECT_GT(LPage.toObject()[QStringLiteral("h")].toDouble(), LPage.toObject()[QStringLiteral("w")].toDouble());
}
