// Fuzz target of the settings store: a file is read, one key is written (an
// existing one the file names, and a new one), and the file is read again.
// Every other value must read as before; a file the store could not read
// faithfully must be left byte for byte.

#include "ErrorBoundary.h"
#include "RaRuraru.IniFile.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <unistd.h>
#include <utility>

namespace
{

using TValues = std::map<std::pair<QString, QString>, QString>;

// Per code unit, as the store compares names.
QString Upper(const QString& AText)
{
  QString LResult = AText;
  for (QChar& LChar : LResult)
    LChar = LChar.toUpper();
  return LResult;
}

std::pair<QString, QString> Id(const QString& ASection, const QString& AKey)
{
  return {Upper(ASection), Upper(AKey)};
}

TValues ReadAll(TIniFile& AFile)
{
  TValues LValues;
  QStringList LSections;
  AFile.ReadSections(LSections);
  for (const QString& LSection : LSections)
  {
    QStringList LKeys;
    AFile.ReadSection(LSection, LKeys);
    for (const QString& LKey : LKeys)
      LValues.emplace(Id(LSection, LKey), AFile.ReadString(LSection, LKey, QString()));
  }
  return LValues;
}

QByteArray ReadBytes(const QString& AFileName)
{
  QFile LFile(AFileName);
  return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
}

const QString& FileName()
{
  static const QString LName = []
  {
    SetErrorHook([](const QString&) {});
    // Memory-backed where there is such a folder: every run syncs a save.
    const QString LFolder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return LFolder + QStringLiteral("/scrivora-fuzz-ini-%1.ini").arg(::getpid());
  }();
  return LName;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QByteArray LBytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  // A UTF-16 mark opens it as the UTF-16 files are (histories, snippets),
  // anything else as the main settings file.
  const QStringConverter::Encoding LEncoding = LBytes.startsWith("\xFF\xFE") || LBytes.startsWith("\xFE\xFF")
                                                   ? QStringConverter::Utf16LE
                                                   : QStringConverter::Utf8;
  {
    QFile LFile(FileName());
    if (!LFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || LFile.write(LBytes) != LBytes.size())
      return 0;
  }
  const QString LNewValue = QStringLiteral("fuzz value \u00e9");
  TValues LBefore;
  bool LReadFailed = false;
  std::pair<QString, QString> LChanged;
  {
    TIniFile LFile(FileName(), LEncoding);
    LBefore = ReadAll(LFile);
    LReadFailed = LFile.ReadFailed();
    // An existing key with a name (an empty one erases instead).
    QStringList LSections;
    LFile.ReadSections(LSections);
    for (const QString& LSection : LSections)
    {
      QStringList LKeys;
      LFile.ReadSection(LSection, LKeys);
      for (const QString& LKey : LKeys)
        if (!LKey.isEmpty() && LChanged.first.isNull())
        {
          LFile.WriteString(LSection, LKey, LNewValue);
          LChanged = Id(LSection, LKey);
        }
    }
    LFile.WriteString(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"), LNewValue);
  }
  if (LReadFailed)
  {
    if (ReadBytes(FileName()) != LBytes)
      std::abort();
    return 0;
  }
  TIniFile LAgain(FileName(), LEncoding);
  TValues LAfter = ReadAll(LAgain);
  if (LAgain.ReadFailed())
    std::abort();
  if (LAgain.ReadString(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"), QString()) != LNewValue)
    std::abort();
  for (const auto& [LId, LValue] : LBefore)
  {
    const auto LFound = LAfter.find(LId);
    if (LFound == LAfter.end())
      std::abort();
    const bool LWritten = LId == LChanged || LId == Id(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"));
    if (!LWritten && LFound->second != LValue)
      std::abort();
    LAfter.erase(LFound);
  }
  // Nothing but the new key appeared.
  LAfter.erase(Id(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey")));
  if (!LAfter.empty())
    std::abort();
  return 0;
}
