#pragma once

#include <QString>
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

// Whether two strings hold one text in one place: copies of one string, or
// one view of a block that many lines share. Two lines of a block share
// their storage but not their text, so sharing alone says nothing.
inline bool SameCharacters(const QString& A, const QString& B)
{
  return A.isSharedWith(B) && A.constData() == B.constData() && A.size() == B.size();
}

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

// The common ends of a long line's text before and after a change, as the
// two functions above find them (the suffix at most as long as what the
// prefix leaves of the shorter text). Every part that follows the line
// (highlighter, layout, folding, tab search) compares its old text with the
// new one; the last pairs are kept, and the edit that made the change may
// tell them, so that a key in a long line compares the texts at most once.
// The kept copies hold both texts, so their data is never written or freed
// while kept: the same data and size are the same text.
struct TVellocCommonEnds
{
  qsizetype Prefix = 0;
  qsizetype Suffix = 0;
};

class TVellocCommonEndsMemo
{
public:
  static constexpr qsizetype CLongText = 8192;

  // AKnownPrefix and AKnownSuffix are ends known to be common; they are
  // extended to the whole common ends.
  static TVellocCommonEnds Note(const QString& AOld, const QString& ANew, qsizetype AKnownPrefix = 0,
                                qsizetype AKnownSuffix = 0)
  {
    TVellocCommonEnds LEnds;
    const qsizetype LMax = std::min(AOld.size(), ANew.size());
    LEnds.Prefix = std::min(AKnownPrefix, LMax);
    LEnds.Prefix += VellocCommonPrefix(QStringView(AOld).sliced(LEnds.Prefix), QStringView(ANew).sliced(LEnds.Prefix));
    const qsizetype LSuffixMax = LMax - LEnds.Prefix;
    LEnds.Suffix = std::min(AKnownSuffix, LSuffixMax);
    LEnds.Suffix += VellocCommonSuffix(QStringView(AOld).first(AOld.size() - LEnds.Suffix),
                                       QStringView(ANew).first(ANew.size() - LEnds.Suffix), LSuffixMax - LEnds.Suffix);
    if (AOld.size() >= CLongText || ANew.size() >= CLongText)
    {
      TVellocCommonEndsMemo& LMemo = Memo();
      LMemo.FNext = (LMemo.FNext + 1) % CKept;
      LMemo.FPairs[LMemo.FNext] = {AOld, ANew, LEnds};
    }
    return LEnds;
  }

  static TVellocCommonEnds Of(const QString& AOld, const QString& ANew)
  {
    if (AOld.size() >= CLongText || ANew.size() >= CLongText)
      for (const TPair& P : Memo().FPairs)
        if (SameCharacters(P.Old, AOld) && SameCharacters(P.New, ANew))
          return P.Ends;
    return Note(AOld, ANew);
  }

private:
  struct TPair
  {
    QString Old;
    QString New;
    TVellocCommonEnds Ends;
  };
  static constexpr int CKept = 4;
  TPair FPairs[CKept];
  int FNext = 0;

  static TVellocCommonEndsMemo& Memo()
  {
    static thread_local TVellocCommonEndsMemo LMemo;
    return LMemo;
  }
};
