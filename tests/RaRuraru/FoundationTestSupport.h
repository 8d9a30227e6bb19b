#pragma once

#include "ErrorBoundary.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Points the settings and data folders at a fresh temporary folder while it
// lives, so that no test reads or writes the real home.
class TTempHome
{
public:
  TTempHome()
      : FOldConfig(qgetenv("XDG_CONFIG_HOME")), FOldData(qgetenv("XDG_DATA_HOME")),
        FHadConfig(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")), FHadData(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
  {
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(Data()));
  }
  ~TTempHome()
  {
    Restore("XDG_CONFIG_HOME", FHadConfig, FOldConfig);
    Restore("XDG_DATA_HOME", FHadData, FOldData);
  }
  TTempHome(const TTempHome&) = delete;
  TTempHome& operator=(const TTempHome&) = delete;

  QString Path() const { return FDir.path(); }
  QString Config() const { return FDir.path() + QStringLiteral("/config"); }
  QString Data() const { return FDir.path() + QStringLiteral("/data"); }
  // Another data folder, to stand for another user's key.
  void UseData(const QString& APath) { qputenv("XDG_DATA_HOME", QFile::encodeName(APath)); }

private:
  static void Restore(const char* AName, bool AHad, const QByteArray& AValue)
  {
    if (AHad)
      qputenv(AName, AValue);
    else
      qunsetenv(AName);
  }

  QTemporaryDir FDir;
  QByteArray FOldConfig;
  QByteArray FOldData;
  bool FHadConfig;
  bool FHadData;
};

// Gives the file an old modification time, so that a rewrite shows.
inline QDateTime SetOldModificationTime(const QString& APath)
{
  const QDateTime LOld = QDateTime::fromString(QStringLiteral("2020-01-02T03:04:05Z"), Qt::ISODate);
  QFile LFile(APath);
  if (!LFile.open(QIODevice::ReadWrite) || !LFile.setFileTime(LOld, QFileDevice::FileModificationTime))
    return QDateTime();
  return LOld;
}

// Collects what the foundation shows to the user while it lives.
class TErrorCollector
{
public:
  TErrorCollector() : FPrevious(SetErrorHook([this](const QString& AText) { Messages.append(AText); })) {}
  ~TErrorCollector() { SetErrorHook(FPrevious); }
  TErrorCollector(const TErrorCollector&) = delete;
  TErrorCollector& operator=(const TErrorCollector&) = delete;

  QStringList Messages;

private:
  TErrorHook FPrevious;
};
