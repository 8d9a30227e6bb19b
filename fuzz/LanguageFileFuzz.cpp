// Fuzz target of language files and of the Format routine their texts go
// through. A language file is read as the program reads one (its mark picks
// the encoding, UTF-16 without one); reading every text never writes the
// file. Every value is then used as a format, the way a translated message
// is: the result stays bounded (no width or precision asks for more than
// 4096 characters a placeholder) and a text without "%" comes back as it is.

#include "ErrorBoundary.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QVariantList>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

namespace
{

const QString& FileName()
{
  static const QString LName = []
  {
    SetErrorHook([](const QString&) {});
    // Memory-backed where there is such a folder: every run syncs a save.
    const QString LFolder = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return LFolder + QStringLiteral("/scrivora-fuzz-lng-%1.lng").arg(::getpid());
  }();
  return LName;
}

QStringConverter::Encoding EncodingOf(const QByteArray& ABytes)
{
  if (ABytes.startsWith("\xEF\xBB\xBF"))
    return QStringConverter::Utf8;
  if (ABytes.startsWith("\xFE\xFF"))
    return QStringConverter::Utf16BE;
  return QStringConverter::Utf16LE;
}

void CheckFormat(const QString& AFormat)
{
  static const QVariantList LArgs = {QStringLiteral("file.txt"), 42, -7, 3.25, QString(300, u'x'), 0xFFFFFFFFu};
  for (const QVariantList& LUsed : {QVariantList(), LArgs})
  {
    const QString LResult = Format(AFormat, LUsed);
    // Each placeholder gives at most its capped width or its argument.
    const qsizetype LBound = AFormat.size() * (4096 + 400) + 64;
    if (LResult.size() > LBound)
      std::abort();
    if (!AFormat.contains(u'%') && LResult != AFormat)
      std::abort();
    if (LUsed.isEmpty() && LResult.size() > AFormat.size())
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QByteArray LBytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  // The bytes once as a format of their own (as UTF-8 text).
  CheckFormat(QString::fromUtf8(LBytes));
  {
    QFile LFile(FileName());
    if (!LFile.open(QIODevice::WriteOnly | QIODevice::Truncate) || LFile.write(LBytes) != LBytes.size())
      return 0;
  }
  {
    TIniFile LFile(FileName(), EncodingOf(LBytes));
    QStringList LSections;
    LFile.ReadSections(LSections);
    for (const QString& LSection : LSections)
    {
      QStringList LValues;
      LFile.ReadSectionValues(LSection, LValues);
      for (const QString& LValue : LValues)
        CheckFormat(LValue.mid(LValue.indexOf(u'=') + 1));
    }
    LFile.UpdateFile();
  }
  QFile LFile(FileName());
  if (!LFile.open(QIODevice::ReadOnly) || LFile.readAll() != LBytes)
    std::abort();
  return 0;
}
