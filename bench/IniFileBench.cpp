#include "RaRuraru.IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace
{

// A settings file the size of a full set-up: the options section and a few
// hundred lines of lists in other sections.
QString WriteSettings(const QTemporaryDir& ADir)
{
  QByteArray LText("\xEF\xBB\xBF[Options]\r\n");
  for (int I = 0; I < 700; ++I)
    LText += "Option" + QByteArray::number(I) + "=Value " + QByteArray::number(I) + "\r\n";
  for (int S = 0; S < 40; ++S)
  {
    LText += "\r\n[Section" + QByteArray::number(S) + "]\r\nItemsCount=20\r\n";
    for (int I = 0; I < 20; ++I)
      LText += "Items" + QByteArray::number(I) + "=/home/user/file" + QByteArray::number(I) + ".txt\r\n";
  }
  const QString LPath = ADir.filePath(QStringLiteral("settings.ini"));
  QFile LFile(LPath);
  if (LFile.open(QIODevice::WriteOnly))
    LFile.write(LText);
  return LPath;
}

// Start-up reads every option of the options section in declaration order.
void BM_IniFile_ReadAllOptions(benchmark::State& AState)
{
  QTemporaryDir LDir;
  const QString LPath = WriteSettings(LDir);
  QStringList LKeys;
  for (int I = 0; I < 700; ++I)
    LKeys.append(QStringLiteral("Option%1").arg(I));
  for (auto _ : AState)
  {
    TIniFile LIni(LPath);
    for (const QString& LKey : LKeys)
      benchmark::DoNotOptimize(LIni.ReadString(QStringLiteral("Options"), LKey, QString()));
  }
}
BENCHMARK(BM_IniFile_ReadAllOptions);

// The common pattern: an instance for one small group of reads.
void BM_IniFile_OneGroupOfReads(benchmark::State& AState)
{
  QTemporaryDir LDir;
  const QString LPath = WriteSettings(LDir);
  for (auto _ : AState)
  {
    TIniFile LIni(LPath);
    QStringList LItems;
    LIni.ReadStrings(QStringLiteral("Section39"), QStringLiteral("Items"), LItems);
    benchmark::DoNotOptimize(LItems);
  }
}
BENCHMARK(BM_IniFile_OneGroupOfReads);

} // namespace
