#pragma once

#include "../RaRuraru/FoundationTestSupport.h"
#include "RaRuraru.FileUtils.h"
#include "TestSupport.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QPair>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

// The settings, data and working folders of one start of the main window,
// and its switches; the switches of the test run come back at the end.
class TMainFormHome
{
public:
  TMainFormHome() : FSavedParams(AppParams) { QDir().mkpath(Work()); }
  ~TMainFormHome() { AppParams = FSavedParams; }
  TMainFormHome(const TMainFormHome&) = delete;
  TMainFormHome& operator=(const TMainFormHome&) = delete;

  QString Work() const { return FHome.Path() + "/work"; }
  QString DataFolder() const { return FHome.Data(); }
  // A file under the working folder, its folders made as needed.
  QString File(const QString& AName, const QByteArray& AText = "text\n") const
  {
    const QString LPath = Work() + "/" + AName;
    QDir().mkpath(QFileInfo(LPath).path());
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) << LPath.toStdString();
    LFile.write(AText);
    return LFile.fileName();
  }
  // Reads the switches and gives the window's command line.
  QStringList Start(const QStringList& AArguments) const
  {
    AppParams = TAppParams();
    ReadAppParams(AArguments);
    return AArguments;
  }
  // The usual start of a window test: one instance, with these settings.
  void StartWithSettings(const QByteArray& ASettings) const
  {
    Start({"-mi"});
    WriteSettings(ASettings);
  }
  QString Settings() const { return GetAppFilename(TAppFileType::aftIni); }
  QString HotSaves() const { return GetHotSavesPath(); }
  void WriteSettings(const QByteArray& AText) const
  {
    QDir().mkpath(QFileInfo(Settings()).path());
    QFile LFile(Settings());
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate)) << Settings().toStdString();
    LFile.write(AText);
  }
  QByteArray ReadSettings() const
  {
    QFile LFile(Settings());
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }

private:
  TTempHome FHome;
  TAppParams FSavedParams;
};

// The real program, run by a shell script on a display of its own. The
// script has PROGRAM, DIR (a folder of its own), SHOT and STATE (the files
// the program's test hook writes) and the variables it is given.
class TProgramOnXvfb
{
public:
  bool Available() const { return !FXvfbRun.isEmpty(); }
  QString File(const QString& AName) const { return FDir.filePath(AName); }
  // False when the script did not end in time.
  bool Run(const char* AScript, const QList<QPair<QString, QString>>& AVariables = {}) const
  {
    QDir().mkpath(File("run"));
    ::chmod(QFile::encodeName(File("run")).constData(), 0700);
    QProcessEnvironment LEnvironment = QProcessEnvironment::systemEnvironment();
    LEnvironment.insert("PROGRAM", QDir::cleanPath(QFileInfo(ProbePath()).absolutePath() + "/../scrivora"));
    LEnvironment.insert("DIR", FDir.path());
    LEnvironment.insert("SHOT", File("shot.png"));
    LEnvironment.insert("STATE", File("state.json"));
    LEnvironment.insert("SCRIVORA_TEST_SCREENSHOT", File("shot.png"));
    LEnvironment.insert("SCRIVORA_TEST_STATE", File("state.json"));
    LEnvironment.insert("XDG_RUNTIME_DIR", File("run"));
    LEnvironment.insert("XDG_CONFIG_HOME", File("config"));
    LEnvironment.insert("XDG_DATA_HOME", File("data"));
    LEnvironment.insert("QT_QPA_PLATFORM", "xcb");
    for (const auto& [LName, LValue] : AVariables)
      LEnvironment.insert(LName, LValue);
    QProcess LProcess;
    LProcess.setProcessEnvironment(LEnvironment);
    LProcess.start(FXvfbRun, {"-a", "-s", "-screen 0 1024x768x24", "/bin/sh", "-c", QString::fromLatin1(AScript)});
    return LProcess.waitForFinished(90000);
  }

private:
  QString FXvfbRun = QStandardPaths::findExecutable(QStringLiteral("xvfb-run"));
  QTemporaryDir FDir;
};
