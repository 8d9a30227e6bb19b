#pragma once

#include "../RaRuraru/FoundationTestSupport.h"
#include "RaRuraru.FileUtils.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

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
