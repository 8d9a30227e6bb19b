#pragma once

#include <QHash>
#include <QString>
#include <cstdint>

// 32-bit FNV-1a over the text's UTF-8 bytes (pure ASCII gives the standard
// value of its bytes).
uint32_t HashString(const QString& AValue);

// The text a line is compared by under the two compare options.
QString NormalizeLine(const QString& ALine, bool AIgnoreCase, bool AIgnoreBlanks);

// The hash of a line under the compare options.
uint32_t HashLine(const QString& ALine, bool AIgnoreCase, bool AIgnoreBlanks);

// Gives each distinct line (after the compare options) its own key, so that
// two different lines never compare equal, as a hash alone would allow.
class TLineKeys
{
public:
  TLineKeys(bool AIgnoreCase, bool AIgnoreBlanks) : FIgnoreCase(AIgnoreCase), FIgnoreBlanks(AIgnoreBlanks) {}

  // Keys start at 1; 0 stays free for rows that hold no line.
  int32_t Key(const QString& ALine);
  int32_t Count() const { return static_cast<int32_t>(FKeys.size()); }

private:
  bool FIgnoreCase;
  bool FIgnoreBlanks;
  QHash<QString, int32_t> FKeys;
};
