/*
 * Builds the program's file-icon image list under the scaling and pixels-per-inch given on the
 * command line and prints its height, size and special indexes as one compact JSON line. Two file
 * types are looked up before the data module fills the list and one after, so "count" and
 * "countLater" show how the list grows once it is filled. With --save the filled list is written
 * out as PNG files; with --load it is refilled from a folder, and each slot is reported as "file"
 * or "built-in". Exit 2 is a usage error, 1 a failed save and 0 success.
 */
#include "Probe.h"

#include "ImageList.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Options.Container.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ProbeImages
{

int Run(const QStringList& AArguments)
{
  QString LSave;
  QString LLoad;
  // Arguments come in pairs, and value() gives an empty string past the end, so a trailing option
  // without a value falls into the usage error below.
  for (qsizetype i = 0; i < AArguments.size(); i += 2)
  {
    const QString LValue = AArguments.value(i + 1);
    // Stays true for the two folder options, so only a bad number, an unknown option or an empty
    // value ends the run.
    bool LNumber = true;
    if (AArguments[i] == u"--scaling")
      OptionsContainer().SetScaling(LValue.toInt(&LNumber));
    else if (AArguments[i] == u"--ppi")
      OptionsContainer().SetPixelsPerInch(LValue.toInt(&LNumber));
    else if (AArguments[i] == u"--save")
      LSave = LValue;
    else if (AArguments[i] == u"--load")
      LLoad = LValue;
    else
      LNumber = false;
    if (!LNumber || LValue.isEmpty())
    {
      ProbeError(QStringLiteral("usage: probe images [--scaling N --ppi P] [--save DIR] [--load DIR]\n"));
      return 2;
    }
  }
  // A few file types are met before the window fills the list, one after.
  GetSysImageIndex(QStringLiteral("a.txt"));
  GetSysImageIndex(QStringLiteral("a.sql"));
  TDataModuleImages& LImages = CreateDataModuleImages();
  LImages.FillSysImageList();
  TImageList& LList = *LImages.SysImageList;
  const int32_t LFilled = LList.Count();
  QJsonObject LResult{{QStringLiteral("height"), LList.Height()},
                      {QStringLiteral("count"), LFilled},
                      {QStringLiteral("newFile"), LImages.ImageIndexNewFile()},
                      {QStringLiteral("newDirectory"), LImages.ImageIndexNewDirectory()},
                      {QStringLiteral("reopenProperties"), LImages.ImageIndexReopenProperties()},
                      {QStringLiteral("aiChat"), LImages.ImageIndexAIChat()}};
  if (!LSave.isEmpty() && !SaveImageListToPNGFiles(LList, LSave))
  {
    ProbeError(QStringLiteral("cannot save the images into %1\n").arg(LSave));
    return 1;
  }
  if (!LLoad.isEmpty())
  {
    QList<bool> LFromFile;
    LoadImageListFromPNGFiles(LList, LLoad, &LFromFile);
    QJsonArray LLoaded;
    for (const bool LFile : LFromFile)
      LLoaded.append(LFile ? QStringLiteral("file") : QStringLiteral("built-in"));
    LResult.insert(QStringLiteral("loaded"), LLoaded);
    // "count" is written again because loading may change how many images the list holds.
    LResult.insert(QStringLiteral("count"), LList.Count());
  }
  // This file type is first met after filling, so "countLater" against "count" shows whether the
  // lookup added an image.
  GetSysImageIndex(QStringLiteral("a.cpp"));
  LResult.insert(QStringLiteral("countLater"), LList.Count());
  ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson(QJsonDocument::Compact)) + QLatin1Char('\n'));
  return 0;
}

const TProbeRegistration GRegistration({"images", "[--scaling N --ppi P] [--save DIR] [--load DIR]",
                                        "fills the file-icon list with the program's images; saves or loads it as PNG",
                                        Run, true});

} // namespace ProbeImages
