#pragma once

#include <QStringView>
#include <algorithm>
#include <cstdint>
#include <cstring>

class TVellocRange;
class TVellocToken;

// The state before the next token of a line, and the furthest index that
// the tokens since the point before it read. A scan may be taken up from
// a point of the same text, or of a text equal before every index read
// up to the point, in the same definition (Generation).
struct TVellocScanPoint
{
  int32_t Position = 0;
  int32_t ReadTo = -1;
  TVellocRange* Range = nullptr;
  TVellocToken* Closing = nullptr;
  bool BeginningOfLine = false;
  bool SkipWhitespace = false;
  bool RightToLeftToken = false;
  bool SameState(const TVellocScanPoint& AOther) const
  {
    return Range == AOther.Range && Closing == AOther.Closing && BeginningOfLine == AOther.BeginningOfLine &&
           SkipWhitespace == AOther.SkipWhitespace && RightToLeftToken == AOther.RightToLeftToken;
  }
};

// The characters two texts have in common from their start, and from their
// end (at most AMax), compared in blocks.
inline qsizetype VellocCommonPrefix(QStringView A, QStringView B)
{
  constexpr qsizetype CBlock = 256;
  const qsizetype LMax = std::min(A.size(), B.size());
  qsizetype i = 0;
  while (i + CBlock <= LMax && std::memcmp(A.data() + i, B.data() + i, CBlock * sizeof(QChar)) == 0)
    i += CBlock;
  while (i < LMax && A[i] == B[i])
    ++i;
  return i;
}

inline qsizetype VellocCommonSuffix(QStringView A, QStringView B, qsizetype AMax)
{
  constexpr qsizetype CBlock = 256;
  const QChar* LA = A.data() + A.size();
  const QChar* LB = B.data() + B.size();
  qsizetype i = 0;
  while (i + CBlock <= AMax && std::memcmp(LA - i - CBlock, LB - i - CBlock, CBlock * sizeof(QChar)) == 0)
    i += CBlock;
  while (i < AMax && LA[-i - 1] == LB[-i - 1])
    ++i;
  return i;
}
