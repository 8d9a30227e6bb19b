#include "Velloc.h"
#include "Velloc.Highlighter.Comments.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

#include <QStringView>

#include <algorithm>
#include <bitset>

// The token-pair search at a position: the highlighter's matching pairs, from
// the token at the position to its partner on the same line or on the lines
// before or after it.
//
// The caret's own line is read only as far as the search needs it, and not
// at all when no pair token can touch the position. What every other line
// leaves unpaired is kept per line and kept up to date with the changes of
// the text, so a search that crosses a long text reads each line once per
// change of that line, not once per caret move.

namespace
{

using enum TVellocMatchingTokenResult;

bool IsASCII(QStringView AText)
{
  return std::all_of(AText.begin(), AText.end(), [](QChar C) { return C.unicode() < 128; });
}

// AText equals the lower-cased key, without regard to letter case.
bool SameKey(QStringView AText, const QString& AKey)
{
  if (AText.size() != AKey.size())
    return AText.toString().toLower() == AKey;
  if (!IsASCII(AText))
    return AText.toString().toLower() == AKey;
  for (qsizetype i = 0; i < AText.size(); ++i)
    if (AText[i].toLower() != AKey[i])
      return false;
  return true;
}

bool StartsWithAny(QStringView AText, const std::vector<QString>& APrefixes)
{
  return std::any_of(APrefixes.begin(), APrefixes.end(),
                     [&](const QString& C) { return !C.isEmpty() && AText.startsWith(C); });
}

} // namespace

// The pair tokens of a highlighter, and what each line leaves unpaired.
struct TVellocMatchingTokenIndex
{
  // What the index was made for; when any of it changes, it is made anew.
  const TVellocLines* Lines = nullptr;
  const TVellocHighlighter* Highlighter = nullptr;
  std::vector<std::pair<QString, QString>> Pairs; // lower-cased
  std::vector<QString> BlockComments;

  // The distinct lower-cased pair tokens.
  std::vector<QString> Keys;
  qsizetype MinKey = 0;
  qsizetype MaxKey = 0;
  // All keys ASCII: a key can touch a position only where its letters stand,
  // and a line without the first letter of any key holds none.
  bool ASCIIKeys = true;
  std::bitset<128> FirstChars;

  bool MayHoldKey(const QString& ALine) const
  {
    if (!ASCIIKeys)
      return true;
    return std::any_of(ALine.begin(), ALine.end(),
                       [&](QChar C) { return C.unicode() < 128 && FirstChars.test(C.unicode()); });
  }

  // The tokens that pair with one another, of one token kind: a token counts
  // when it is of that kind or a block comment that begins with a
  // block-comment string. Openers and closers are key indexes.
  struct TGroup
  {
    std::vector<int32_t> Openers;
    std::vector<int32_t> Closers;
    TVellocRangeType Kind;
  };
  std::vector<TGroup> Groups;
  std::vector<std::vector<int32_t>> GroupsOfKey;

  // Per line, per group: the closers with no opener before them on the line,
  // then the openers with no closer after them, each in line order.
  struct TLeft
  {
    int32_t Start;
    int32_t Length;
    int32_t Group;
    bool Opener;
  };
  struct TEntry
  {
    uint32_t Offset = 0;
    uint32_t Count = 0;
    bool Valid = false;
  };
  std::vector<TEntry> Entries;
  std::vector<TLeft> Left;
  size_t Unused = 0; // entries of Left no line points to any more
  // Scratch of the line reads.
  std::vector<std::vector<TLeft>> Stacks;
  std::vector<std::vector<TLeft>> Closed;
  std::vector<TLeft> Line;

  // The token kind of a key written as the key stands, by the highlighter
  // range it is met in: the kind asks the range's key lists, which for a
  // language of many keywords costs more than reading the token.
  std::vector<std::vector<std::pair<const void*, TVellocRangeType>>> KindOfKey;
  TVellocRangeType KindOf(const TVellocHighlighter& AHighlighter, int32_t AKey, QStringView AText)
  {
    if (AText != Keys[size_t(AKey)])
      return AHighlighter.TokenType();
    std::vector<std::pair<const void*, TVellocRangeType>>& LKinds = KindOfKey[size_t(AKey)];
    const void* LRange = AHighlighter.Range();
    for (const auto& [R, T] : LKinds)
      if (R == LRange)
        return T;
    LKinds.emplace_back(LRange, AHighlighter.TokenType());
    return LKinds.back().second;
  }

  int32_t KeyOf(QStringView AText) const
  {
    const QStringView LCore = AText.trimmed();
    if (LCore.size() < MinKey || (ASCIIKeys && LCore.size() > MaxKey))
      return -1;
    for (size_t i = 0; i < Keys.size(); ++i)
      if (SameKey(LCore, Keys[i]))
        return int32_t(i);
    return -1;
  }

  int32_t KeyIndex(const QString& AKey) const
  {
    const auto It = std::find(Keys.begin(), Keys.end(), AKey);
    return It == Keys.end() ? -1 : int32_t(It - Keys.begin());
  }

  // The group of these openers and closers (lower-cased) and kind; -1 when
  // the index keeps none, as for symmetric pairs.
  int32_t GroupOf(const QStringList& AOpeners, const QStringList& AClosers, TVellocRangeType AKind) const
  {
    std::vector<int32_t> LOpeners, LClosers;
    for (const QString& K : AOpeners)
      LOpeners.push_back(KeyIndex(K));
    for (const QString& K : AClosers)
      LClosers.push_back(KeyIndex(K));
    std::sort(LOpeners.begin(), LOpeners.end());
    LOpeners.erase(std::unique(LOpeners.begin(), LOpeners.end()), LOpeners.end());
    std::sort(LClosers.begin(), LClosers.end());
    LClosers.erase(std::unique(LClosers.begin(), LClosers.end()), LClosers.end());
    for (size_t i = 0; i < Groups.size(); ++i)
      if (Groups[i].Kind == AKind && Groups[i].Openers == LOpeners && Groups[i].Closers == LClosers)
        return int32_t(i);
    return -1;
  }

  void Build()
  {
    Keys.clear();
    for (const auto& [LOpen, LClose] : Pairs)
      for (const QString& K : {LOpen, LClose})
        if (!K.isEmpty() && KeyIndex(K) < 0)
          Keys.push_back(K);
    MinKey = MaxKey = 0;
    ASCIIKeys = true;
    FirstChars.reset();
    for (const QString& K : Keys)
    {
      MinKey = MinKey == 0 ? K.size() : std::min(MinKey, K.size());
      MaxKey = std::max(MaxKey, K.size());
      ASCIIKeys = ASCIIKeys && IsASCII(K);
      if (IsASCII(K))
      {
        // Keys are lower-cased; the text may write them in capitals.
        FirstChars.set(K.front().unicode());
        FirstChars.set(K.front().toUpper().unicode() & 0x7F);
      }
    }
    // As the search forms them: the openers of a pair are the open tokens of
    // the pairs that share its close token, its closers the close tokens of
    // the pairs that share its open token.
    Groups.clear();
    for (const auto& [LOpen, LClose] : Pairs)
    {
      if (LOpen.isEmpty() || LClose.isEmpty() || LOpen == LClose)
        continue;
      std::vector<int32_t> LOpeners, LClosers;
      for (const auto& [O, C] : Pairs)
      {
        if (C == LClose && !O.isEmpty())
          LOpeners.push_back(KeyIndex(O));
        if (O == LOpen && !C.isEmpty())
          LClosers.push_back(KeyIndex(C));
      }
      std::sort(LOpeners.begin(), LOpeners.end());
      LOpeners.erase(std::unique(LOpeners.begin(), LOpeners.end()), LOpeners.end());
      std::sort(LClosers.begin(), LClosers.end());
      LClosers.erase(std::unique(LClosers.begin(), LClosers.end()), LClosers.end());
      // A token that both opens and closes is read differently forwards and
      // backwards: such pairs are searched line by line.
      std::vector<int32_t> LBoth;
      std::set_intersection(LOpeners.begin(), LOpeners.end(), LClosers.begin(), LClosers.end(),
                            std::back_inserter(LBoth));
      if (!LBoth.empty())
        continue;
      for (const TVellocRangeType LKind :
           {TVellocRangeType::ttReservedWord, TVellocRangeType::ttSymbol, TVellocRangeType::ttBlockComment})
        if (std::none_of(Groups.begin(), Groups.end(),
                         [&](const TGroup& G)
                         { return G.Kind == LKind && G.Openers == LOpeners && G.Closers == LClosers; }))
          Groups.push_back({LOpeners, LClosers, LKind});
    }
    KindOfKey.assign(Keys.size(), {});
    GroupsOfKey.assign(Keys.size(), {});
    for (size_t g = 0; g < Groups.size(); ++g)
      for (const std::vector<int32_t>* LKeys : {&Groups[g].Openers, &Groups[g].Closers})
        for (const int32_t K : *LKeys)
          GroupsOfKey[size_t(K)].push_back(int32_t(g));
    Stacks.assign(Groups.size(), {});
    Closed.assign(Groups.size(), {});
    Entries.clear();
    Left.clear();
    Unused = 0;
  }

  void Invalidate(int32_t AFirst, int32_t ALast)
  {
    AFirst = std::max(AFirst, 0);
    ALast = std::min(ALast, int32_t(Entries.size()) - 1);
    for (int32_t i = AFirst; i <= ALast; ++i)
      Entries[size_t(i)].Valid = false;
  }

  // Stores what line ALine leaves unpaired.
  void Store(int32_t ALine, const std::vector<TLeft>& ALeft)
  {
    TEntry& LEntry = Entries[size_t(ALine)];
    if (ALeft.size() <= LEntry.Count)
    {
      Unused += LEntry.Count - ALeft.size();
      std::copy(ALeft.begin(), ALeft.end(), Left.begin() + LEntry.Offset);
    }
    else
    {
      Unused += LEntry.Count;
      LEntry.Offset = uint32_t(Left.size());
      Left.insert(Left.end(), ALeft.begin(), ALeft.end());
    }
    LEntry.Count = uint32_t(ALeft.size());
    LEntry.Valid = true;
    if (Unused > 4096 && Unused > Left.size() / 2)
      Compact();
  }

  void Compact()
  {
    std::vector<TLeft> LKept;
    LKept.reserve(Left.size() - Unused);
    for (TEntry& E : Entries)
    {
      const uint32_t LOffset = uint32_t(LKept.size());
      if (E.Valid)
        LKept.insert(LKept.end(), Left.begin() + E.Offset, Left.begin() + E.Offset + E.Count);
      else
        E.Count = 0;
      E.Offset = LOffset;
    }
    Left = std::move(LKept);
    Unused = 0;
  }
};

// A pair token met on the caret's line.
struct TVellocMatchingLineToken
{
  int32_t Start;
  int32_t Length;
  int32_t Key;
  TVellocRangeType Type;
  bool BlockComment; // a block comment that begins with a block-comment string
};

TVellocMatchingTokenResult TCustomVelloc::GetMatchingToken(const TVellocViewPosition& AViewPosition,
                                                           TVellocMatchingPairMatch& AMatch)
{
  // A caret that moves to and fro asks the same few positions again: their
  // answers are kept until the text changes.
  if (!FHighlighter->Loaded())
    return FindMatchingToken(AViewPosition, AMatch);
  const TVellocTextPosition LPosition = ViewToTextPosition(AViewPosition);
  std::vector<TVellocMatchingTokenCache>& LCache = FMatchingTokenCache;
  if (!LCache.empty() && LCache.front().Generation != FTextGeneration)
    LCache.clear();
  for (const TVellocMatchingTokenCache& E : LCache)
    if (E.Position == LPosition)
    {
      AMatch = E.Match;
      return E.Result;
    }
  const TVellocMatchingTokenResult LResult = FindMatchingToken(AViewPosition, AMatch);
  constexpr size_t CKept = 16;
  if (LCache.size() >= CKept)
    LCache.erase(LCache.begin());
  LCache.push_back({FTextGeneration, LPosition, LResult, AMatch});
  return LResult;
}

TVellocMatchingTokenIndex& TCustomVelloc::MatchingTokenIndex()
{
  if (!FMatchingTokenIndex)
    FMatchingTokenIndex = std::make_shared<TVellocMatchingTokenIndex>();
  TVellocMatchingTokenIndex& LIndex = *FMatchingTokenIndex;
  std::vector<std::pair<QString, QString>> LPairs;
  for (const auto& P : FHighlighter->MatchingPairs())
    LPairs.emplace_back(P->OpenToken.toLower(), P->CloseToken.toLower());
  const std::vector<QString>& LBlockComments = FHighlighter->Comments()->BlockComments();
  if (LIndex.Lines != FLines || LIndex.Highlighter != FHighlighter.get() || LIndex.Pairs != LPairs ||
      LIndex.BlockComments != LBlockComments)
  {
    LIndex.Lines = FLines;
    LIndex.Highlighter = FHighlighter.get();
    LIndex.Pairs = std::move(LPairs);
    LIndex.BlockComments = LBlockComments;
    LIndex.Build();
  }
  // A change the store did not report leaves the lines out of step.
  if (LIndex.Entries.size() != size_t(FLines->Count()))
  {
    LIndex.Entries.assign(size_t(FLines->Count()), {});
    LIndex.Left.clear();
    LIndex.Unused = 0;
  }
  return LIndex;
}

void TCustomVelloc::MatchingTokenLinesChanged(int32_t AIndex, int32_t ADelta, int32_t ALast)
{
  if (!FMatchingTokenIndex)
    return;
  TVellocMatchingTokenIndex& LIndex = *FMatchingTokenIndex;
  std::vector<TVellocMatchingTokenIndex::TEntry>& LEntries = LIndex.Entries;
  if (AIndex < 0 || size_t(AIndex) > LEntries.size() || (ADelta < 0 && size_t(AIndex - ADelta) > LEntries.size()))
  {
    LEntries.clear();
    return;
  }
  if (ADelta > 0)
  {
    // Room to grow, so that typed line breaks move entries rather than copy
    // the array each time.
    if (LEntries.size() + size_t(ADelta) > LEntries.capacity())
      LEntries.reserve(LEntries.size() + size_t(ADelta) + LEntries.size() / 8 + 64);
    LEntries.insert(LEntries.begin() + AIndex, size_t(ADelta), {});
  }
  else if (ADelta < 0)
  {
    for (auto It = LEntries.begin() + AIndex; It != LEntries.begin() + AIndex - ADelta; ++It)
      LIndex.Unused += It->Count;
    LEntries.erase(LEntries.begin() + AIndex, LEntries.begin() + AIndex - ADelta);
  }
  // The changed lines, and those whose highlighter range changed with them.
  LIndex.Invalidate(AIndex, std::max(ALast, AIndex));
}

void TCustomVelloc::ResetMatchingTokens()
{
  FMatchingTokenIndex.reset();
  FMatchingTokenCache.clear();
}

TVellocMatchingTokenResult TCustomVelloc::FindMatchingToken(const TVellocViewPosition& AViewPosition,
                                                            TVellocMatchingPairMatch& AMatch)
{
  if (!FHighlighter->Loaded())
    return trNotFound;
  const TVellocTextPosition LPosition = ViewToTextPosition(AViewPosition);
  if (LPosition.Line < 0 || LPosition.Line >= FLines->Count())
    return trNotFound;
  const QString& LLine = FLines->GetTextLines(LPosition.Line);
  // The token that holds the character at the position; there is none at or
  // after the line end.
  const qsizetype c = LPosition.Char - 1;
  if (c < 0 || c >= LLine.size())
    return trNotFound;
  TVellocMatchingTokenIndex& LIndex = MatchingTokenIndex();
  if (LIndex.Keys.empty())
    return trNotFound;
  // A pair token, blanks around it aside, must stand on the character or
  // beside the blanks that hold it; else nothing of the line is read.
  if (LIndex.ASCIIKeys)
  {
    const auto LKeyAt = [&](qsizetype AStart)
    {
      return std::any_of(LIndex.Keys.begin(), LIndex.Keys.end(),
                         [&](const QString& K) {
                           return AStart >= 0 && AStart + K.size() <= LLine.size() &&
                                  SameKey(QStringView(LLine).mid(AStart, K.size()), K);
                         });
    };
    bool LNear = false;
    if (!LLine.at(c).isSpace())
    {
      for (qsizetype s = std::max<qsizetype>(c - LIndex.MaxKey + 1, 0); s <= c && !LNear; ++s)
        LNear = std::any_of(LIndex.Keys.begin(), LIndex.Keys.end(),
                            [&](const QString& K) {
                              return s + K.size() > c && s + K.size() <= LLine.size() &&
                                     SameKey(QStringView(LLine).mid(s, K.size()), K);
                            });
    }
    else
    {
      qsizetype a = c;
      while (a > 0 && LLine.at(a - 1).isSpace())
        --a;
      qsizetype b = c;
      while (b + 1 < LLine.size() && LLine.at(b + 1).isSpace())
        ++b;
      for (const QString& K : LIndex.Keys)
        LNear = LNear || LKeyAt(a - K.size()) || LKeyAt(b + 1);
    }
    if (!LNear)
      return trNotFound;
  }

  const std::vector<QString>& LBlockComments = LIndex.BlockComments;
  // The caret's line up to its token: the pair tokens before it.
  std::vector<TVellocMatchingLineToken> LBefore;
  SetHighlighterLine(LPosition.Line);
  bool LFound = false;
  while (!FHighlighter->EndOfLine())
  {
    const int32_t LStart = FHighlighter->TokenPosition();
    const int32_t LLength = FHighlighter->TokenLength();
    if (LStart + LLength >= LPosition.Char)
    {
      LFound = true;
      break;
    }
    const QStringView LText = QStringView(LLine).mid(LStart, LLength);
    if (const int32_t LKey = LIndex.KeyOf(LText); LKey >= 0)
    {
      const TVellocRangeType LType = LIndex.KindOf(*FHighlighter, LKey, LText);
      LBefore.push_back({LStart, LLength, LKey, LType,
                         LType == TVellocRangeType::ttBlockComment && StartsWithAny(LText, LBlockComments)});
    }
    FHighlighter->Next();
  }
  if (!LFound)
    return trNotFound;
  const int32_t LTokenStart = FHighlighter->TokenPosition();
  const QString LTokenText = LLine.mid(LTokenStart, FHighlighter->TokenLength());
  const QString LKey = LTokenText.toLower().trimmed();
  if (LKey.isEmpty())
    return trNotFound;
  const TVellocRangeType LTokenType = FHighlighter->TokenType();
  if (LTokenType != TVellocRangeType::ttReservedWord && LTokenType != TVellocRangeType::ttSymbol &&
      !(LTokenType == TVellocRangeType::ttBlockComment && StartsWithAny(LTokenText, LBlockComments)))
    return trNotFound;
  const auto& LPairs = LIndex.Pairs;
  const auto LPair =
      std::find_if(LPairs.begin(), LPairs.end(), [&](const auto& P) { return P.first == LKey || P.second == LKey; });
  if (LPair == LPairs.end())
    return trNotFound;
  const QString LOpenKey = LPair->first;
  const QString LCloseKey = LPair->second;
  const bool LSymmetric = LOpenKey == LCloseKey;
  bool LIsOpen = LOpenKey == LKey;
  if (LSymmetric)
  {
    const int32_t LSelf = LIndex.KeyIndex(LKey);
    LIsOpen = std::count_if(LBefore.begin(), LBefore.end(),
                            [&](const TVellocMatchingLineToken& T) { return T.Key == LSelf; }) %
                  2 ==
              0;
  }
  TVellocMatchingTokenResult LResult;
  if (LIsOpen)
  {
    LResult = trOpenTokenFound;
    AMatch.OpenToken = LTokenText;
    AMatch.OpenTokenPos = GetPosition(LTokenStart + 1, LPosition.Line);
  }
  else
  {
    LResult = trCloseTokenFound;
    AMatch.CloseToken = LTokenText;
    AMatch.CloseTokenPos = GetPosition(LTokenStart + 1, LPosition.Line);
  }
  AMatch.TokenAttribute = FHighlighter->TokenAttribute();

  // Pairs that share this pair's close token open it too; pairs that share
  // its open token close it.
  FMatchingPair.OpenDuplicate.clear();
  FMatchingPair.CloseDuplicate.clear();
  QStringList LOpeners, LClosers;
  for (size_t i = 0; i < LPairs.size(); ++i)
  {
    if (LPairs[i].second == LCloseKey)
    {
      FMatchingPair.OpenDuplicate.push_back(int32_t(i));
      LOpeners.append(LPairs[i].first);
    }
    if (LPairs[i].first == LOpenKey)
    {
      FMatchingPair.CloseDuplicate.push_back(int32_t(i));
      LClosers.append(LPairs[i].second);
    }
  }
  std::vector<bool> LIsOpener(LIndex.Keys.size()), LIsCloser(LIndex.Keys.size());
  for (const QString& K : LOpeners)
    if (const int32_t i = LIndex.KeyIndex(K); i >= 0)
      LIsOpener[size_t(i)] = true;
  for (const QString& K : LClosers)
    if (const int32_t i = LIndex.KeyIndex(K); i >= 0)
      LIsCloser[size_t(i)] = true;
  const auto LSameKind = [&](const TVellocMatchingLineToken& T)
  { return T.Type == LTokenType || (T.Type == TVellocRangeType::ttBlockComment && T.BlockComment); };
  // The pair tokens of another line, read from the highlighter; the vector
  // is used again for each line.
  std::vector<TVellocMatchingLineToken> LTokens;
  const auto LTokensOf = [&](int32_t ALine) -> const std::vector<TVellocMatchingLineToken>&
  {
    LTokens.clear();
    const QString& LText = FLines->GetTextLines(ALine);
    SetHighlighterLine(ALine);
    while (!FHighlighter->EndOfLine())
    {
      const int32_t LStart = FHighlighter->TokenPosition();
      const QStringView LToken = QStringView(LText).mid(LStart, FHighlighter->TokenLength());
      if (const int32_t LKeyIndex = LIndex.KeyOf(LToken); LKeyIndex >= 0)
      {
        const TVellocRangeType LType = LIndex.KindOf(*FHighlighter, LKeyIndex, LToken);
        LTokens.push_back({LStart, int32_t(LToken.size()), LKeyIndex, LType,
                           LType == TVellocRangeType::ttBlockComment && StartsWithAny(LToken, LBlockComments)});
      }
      FHighlighter->Next();
    }
    return LTokens;
  };
  // What a line leaves unpaired in group AGroup: its closers, then its
  // openers. Read into the index when it does not hold the line.
  struct TSpan
  {
    const TVellocMatchingTokenIndex::TLeft* Begin;
    const TVellocMatchingTokenIndex::TLeft* End;
    int32_t Closers;
  };
  const auto LLeftOf = [&](int32_t ALine, int32_t AGroup)
  {
    if (!LIndex.Entries[size_t(ALine)].Valid)
    {
      for (size_t g = 0; g < LIndex.Groups.size(); ++g)
      {
        LIndex.Stacks[g].clear();
        LIndex.Closed[g].clear();
      }
      static const std::vector<TVellocMatchingLineToken> CNone;
      for (const TVellocMatchingLineToken& T :
           LIndex.MayHoldKey(FLines->GetTextLines(ALine)) ? LTokensOf(ALine) : CNone)
        for (const int32_t g : LIndex.GroupsOfKey[size_t(T.Key)])
        {
          const TVellocMatchingTokenIndex::TGroup& G = LIndex.Groups[size_t(g)];
          if (T.Type != G.Kind && !(T.Type == TVellocRangeType::ttBlockComment && T.BlockComment))
            continue;
          std::vector<TVellocMatchingTokenIndex::TLeft>& LStack = LIndex.Stacks[size_t(g)];
          if (!std::binary_search(G.Closers.begin(), G.Closers.end(), T.Key))
            LStack.push_back({T.Start, T.Length, g, true});
          else if (!LStack.empty())
            LStack.pop_back();
          else
            LIndex.Closed[size_t(g)].push_back({T.Start, T.Length, g, false});
        }
      LIndex.Line.clear();
      for (size_t g = 0; g < LIndex.Groups.size(); ++g)
      {
        LIndex.Line.insert(LIndex.Line.end(), LIndex.Closed[g].begin(), LIndex.Closed[g].end());
        LIndex.Line.insert(LIndex.Line.end(), LIndex.Stacks[g].begin(), LIndex.Stacks[g].end());
      }
      LIndex.Store(ALine, LIndex.Line);
    }
    const TVellocMatchingTokenIndex::TEntry& LEntry = LIndex.Entries[size_t(ALine)];
    const TVellocMatchingTokenIndex::TLeft* LBegin = LIndex.Left.data() + LEntry.Offset;
    const TVellocMatchingTokenIndex::TLeft* LEnd = LBegin + LEntry.Count;
    while (LBegin != LEnd && LBegin->Group != AGroup)
      ++LBegin;
    const TVellocMatchingTokenIndex::TLeft* LLast = LBegin;
    int32_t LClosers = 0;
    while (LLast != LEnd && LLast->Group == AGroup)
      LClosers += (LLast++)->Opener ? 0 : 1;
    return TSpan{LBegin, LLast, LClosers};
  };
  const int32_t LGroup = LSymmetric ? -1 : LIndex.GroupOf(LOpeners, LClosers, LTokenType);
  const auto LText = [&](int32_t ALine, int32_t AStart, int32_t ALength)
  { return FLines->GetTextLines(ALine).mid(AStart, ALength); };

  if (LIsOpen)
  {
    int32_t LDepth = 1;
    const auto LStep = [&](const TVellocMatchingLineToken& T, int32_t ALine)
    {
      if (!LSameKind(T))
        return false;
      if (LIsCloser[size_t(T.Key)])
        --LDepth;
      else if (LIsOpener[size_t(T.Key)])
        ++LDepth;
      if (LDepth != 0)
        return false;
      AMatch.CloseToken = LText(ALine, T.Start, T.Length);
      AMatch.CloseTokenPos = GetPosition(T.Start + 1, ALine);
      return true;
    };
    // The rest of the caret's line.
    FHighlighter->Next();
    while (!FHighlighter->EndOfLine())
    {
      const int32_t LStart = FHighlighter->TokenPosition();
      const QStringView LToken = QStringView(LLine).mid(LStart, FHighlighter->TokenLength());
      if (const int32_t LKeyIndex = LIndex.KeyOf(LToken); LKeyIndex >= 0)
      {
        const TVellocRangeType LType = LIndex.KindOf(*FHighlighter, LKeyIndex, LToken);
        if (LStep({LStart, int32_t(LToken.size()), LKeyIndex, LType,
                   LType == TVellocRangeType::ttBlockComment && StartsWithAny(LToken, LBlockComments)},
                  LPosition.Line))
          return trOpenAndCloseTokenFound;
      }
      FHighlighter->Next();
    }
    if (LSymmetric)
      return LResult;
    for (int32_t LLine = LPosition.Line + 1; LLine < FLines->Count(); ++LLine)
      if (LGroup < 0)
      {
        for (const TVellocMatchingLineToken& T : LTokensOf(LLine))
          if (LStep(T, LLine))
            return trOpenAndCloseTokenFound;
      }
      else
      {
        // The line's unpaired closers meet the depth first, then its openers
        // add to it.
        const TSpan LLeft = LLeftOf(LLine, LGroup);
        if (LLeft.Closers >= LDepth)
        {
          const TVellocMatchingTokenIndex::TLeft& L = LLeft.Begin[LDepth - 1];
          AMatch.CloseToken = LText(LLine, L.Start, L.Length);
          AMatch.CloseTokenPos = GetPosition(L.Start + 1, LLine);
          return trOpenAndCloseTokenFound;
        }
        LDepth += int32_t(LLeft.End - LLeft.Begin) - 2 * LLeft.Closers;
      }
    return LResult;
  }

  std::vector<TVellocMatchStackEntry>& LStack = FMatchingPair.MatchStack;
  LStack.clear();
  LStack.reserve(32);
  int32_t LUnmatched = 0;
  const auto LScan = [&](const std::vector<TVellocMatchingLineToken>& ATokens, int32_t ALine)
  {
    for (const TVellocMatchingLineToken& T : ATokens)
    {
      if (!LSameKind(T))
        continue;
      if (LIsOpener[size_t(T.Key)] && !(LSymmetric && !LStack.empty()))
        LStack.push_back({GetPosition(T.Start + 1, ALine), LText(ALine, T.Start, T.Length)});
      else if (LIsCloser[size_t(T.Key)])
      {
        if (!LStack.empty())
          LStack.pop_back();
        else
          ++LUnmatched;
      }
    }
  };
  const auto LPartner = [&](const TVellocMatchStackEntry& AEntry)
  {
    AMatch.OpenToken = AEntry.Token;
    AMatch.OpenTokenPos = AEntry.Position;
    return trCloseAndOpenTokenFound;
  };
  LScan(LBefore, LPosition.Line);
  if (!LStack.empty())
    return LPartner(LStack.back());
  if (LSymmetric)
    return LResult;
  ++LUnmatched; // the close token itself
  for (int32_t LLine = LPosition.Line - 1; LLine >= 0; --LLine)
  {
    // A closer of this line with no opener before it on the line matches
    // further up; the openers left over match the closers from below.
    const int32_t LCarried = LUnmatched;
    if (LGroup < 0)
    {
      LStack.clear();
      LUnmatched = 0;
      LScan(LTokensOf(LLine), LLine);
      if (int32_t(LStack.size()) >= LCarried)
        return LPartner(LStack[LStack.size() - size_t(LCarried)]);
      LUnmatched += LCarried - int32_t(LStack.size());
      continue;
    }
    const TSpan LLeft = LLeftOf(LLine, LGroup);
    const int32_t LOpenersLeft = int32_t(LLeft.End - LLeft.Begin) - LLeft.Closers;
    if (LOpenersLeft >= LCarried)
    {
      const TVellocMatchingTokenIndex::TLeft& L = *(LLeft.End - LCarried);
      return LPartner({GetPosition(L.Start + 1, LLine), LText(LLine, L.Start, L.Length)});
    }
    LUnmatched = LLeft.Closers + LCarried - LOpenersLeft;
  }
  return LResult;
}
