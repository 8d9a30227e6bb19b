// Search, Find duplicates from the main window: the report goes into a new
// "Results" tab of the first column, or the information box says there is none.

#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace MainWindowFindDuplicatesTest
{
namespace
{

// Each test gets its own home folder whose settings ask for two columns, so the tests can check
// which column gets the report.
class MainWindowFindDuplicates : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FHome.isValid());
    ASSERT_TRUE(QDir(FHome.path()).mkpath("config/probe"));
    QFile LIni(FHome.filePath("config/probe/probe.ini"));
    ASSERT_TRUE(LIni.open(QIODevice::WriteOnly));
    // Two columns.
    LIni.write("[Options]\r\nLayout=1\r\n");
  }

  void Write(const QString& AName, const QByteArray& AText) const
  {
    QFile LFile(FHome.filePath(AName));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write(AText);
  }

  TProbeRun Run(const QStringList& ASteps) const
  {
    TProbeOptions LOptions;
    LOptions.Home = FHome.path();
    LOptions.WorkingDirectory = FHome.path();
    // The search is given up to a minute before the run counts as failed.
    LOptions.TimeoutMilliseconds = 60000;
    // "--answers ok" answers the run's dialogs with OK, such as the information box when no
    // duplicates are found.
    return RunProbeProgram(QStringList{"main-window", "--arg", "-mi", "--answers", "ok"} + ASteps, LOptions);
  }

  // Keeps only the last JSON line of the output. The result is an empty object when there is none.
  static QJsonObject LastState(const TProbeRun& ARun)
  {
    QJsonObject LState;
    for (const QString& LLine : ARun.Lines())
      if (LLine.startsWith(u'{'))
        LState = QJsonDocument::fromJson(LLine.toUtf8()).object();
    return LState;
  }

  // A missing column gives an empty list.
  static QStringList Captions(const QJsonObject& AState, int AColumn)
  {
    QStringList LCaptions;
    for (const QJsonValue& LTab : AState.value("columns").toArray().at(AColumn).toObject().value("tabs").toArray())
      LCaptions.append(LTab.toObject().value("caption").toString());
    return LCaptions;
  }

  QTemporaryDir FHome;
};

} // namespace

TEST_F(MainWindowFindDuplicates, TheReportOfTheOpenFilesGoesIntoTheFirstColumn)
{
  // The two files share three lines in a row. "alpha line one" is only in a.txt, and "beta" and
  // "end" are only in b.txt.
  Write("a.txt", "alpha line one\nshared line number one\nshared line number two\nshared line number three\n");
  Write("b.txt", "beta\nshared line number one\nshared line number two\nshared line number three\nend\n");
  // The documents are opened in the second column, yet the report must land in the first column.
  const TProbeRun LRun = Run({"column:2", "open:a.txt", "open:b.txt", "rc:FindDuplicates", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  const QJsonObject LState = LastState(LRun);
  const QStringList LFirst = Captions(LState, 0);
  ASSERT_TRUE(LFirst.contains("Results")) << LFirst.join(u' ').toStdString();
  EXPECT_FALSE(Captions(LState, 1).contains("Results"));
  QString LText;
  for (const QJsonValue& LTab : LState.value("columns").toArray().at(0).toObject().value("tabs").toArray())
    if (LTab.toObject().value("caption").toString() == u"Results")
      LText = LTab.toObject().value("text").toString();
  EXPECT_TRUE(LText.contains(QDir(FHome.path()).filePath("a.txt"))) << LText.toStdString();
  EXPECT_TRUE(LText.contains(QDir(FHome.path()).filePath("b.txt"))) << LText.toStdString();
  for (const char* LLine : {"shared line number one", "shared line number two", "shared line number three"})
    EXPECT_TRUE(LText.contains(LLine)) << LLine;
  // A line that appears in only one file is not part of the report.
  EXPECT_FALSE(LText.contains("alpha"));
}

TEST_F(MainWindowFindDuplicates, WithoutDuplicatesTheInformationBoxSaysSoAndNoTabOpens)
{
  Write("a.txt", "one thing\nanother thing\n");
  Write("b.txt", "something else\nand more\n");
  const TProbeRun LRun = Run({"column:2", "open:a.txt", "open:b.txt", "rc:FindDuplicates", "state"});
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.Error.constData();
  // The run's output must contain the exact line "info Duplicates were not found".
  EXPECT_TRUE(LRun.Lines().contains("info Duplicates were not found")) << LRun.Out.constData();
  const QJsonObject LState = LastState(LRun);
  EXPECT_FALSE(Captions(LState, 0).contains("Results"));
  EXPECT_FALSE(Captions(LState, 1).contains("Results"));
}

} // namespace MainWindowFindDuplicatesTest
