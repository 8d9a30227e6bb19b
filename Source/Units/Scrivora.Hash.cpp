#include "Scrivora.Hash.h"

#include "Velloc.Utils.h"

#include <QLocale>

namespace
{

constexpr uint32_t FNVOffsetBasis = 2166136261u;
constexpr uint32_t FNVPrime = 16777619u;

} // namespace

uint32_t HashString(const QString& AValue)
{
  // Every bit of every character is hashed: dropping the high byte of each
  // code unit made lines such as "A" and "Ł" look equal.
  const QByteArray LBytes = AValue.toUtf8();
  uint32_t LHash = FNVOffsetBasis;
  for (const char LByte : LBytes)
  {
    LHash ^= static_cast<uint8_t>(LByte);
    LHash *= FNVPrime;
  }
  return LHash;
}

QString NormalizeLine(const QString& ALine, bool AIgnoreCase, bool AIgnoreBlanks)
{
  QString LLine = AIgnoreBlanks ? RemoveWhiteSpace(ALine) : ALine;
  if (AIgnoreCase)
    LLine = QLocale::system().toLower(LLine);
  return LLine;
}

uint32_t HashLine(const QString& ALine, bool AIgnoreCase, bool AIgnoreBlanks)
{
  return HashString(NormalizeLine(ALine, AIgnoreCase, AIgnoreBlanks));
}

int32_t TLineKeys::Key(const QString& ALine)
{
  const QString LLine = NormalizeLine(ALine, FIgnoreCase, FIgnoreBlanks);
  auto LIt = FKeys.constFind(LLine);
  if (LIt != FKeys.constEnd())
    return LIt.value();
  const int32_t LKey = static_cast<int32_t>(FKeys.size()) + 1;
  FKeys.insert(LLine, LKey);
  return LKey;
}
