/*
 * Turns a range's rules into parsers, one per first character, and runs them on a line.
 * Sub-ranges, key lists, sets and open/close symbol pairs are added to a TVellocRange. Prepare
 * collects their symbols as sorted tokens. For each first character below 256 it builds a
 * TVellocParser whose node tree holds the rest of each symbol, folded by the range's case
 * function, and it fills every other entry of the 256-entry symbol list with the delimiter or
 * plain-text parser. GetToken matches the longest symbol, then tries set scans, and otherwise
 * steps over one character.
 */
#include "Velloc.Highlighter.Rules.h"

#include "Velloc.Utils.h"

#include <algorithm>

// Folds one code unit. ASCII letters and the eight listed Turkish letters go through CaseUpper;
// any other unit goes through QChar::toUpper unless that would cross 256. A character thus never
// moves into or out of the 256-entry parser table: U+00E9 becomes U+00C9, while U+017F, whose
// capital is S, stays as it is.
QChar HighlighterCaseUpper(QChar AChar)
{
  const char16_t C = AChar.unicode();
  if (C < 128)
    return CaseUpper(AChar);
  switch (C)
  {
  case u'\u00C7':
  case u'\u00E7':
  case u'\u011E':
  case u'\u011F':
  case u'\u0130':
  case u'\u0131':
  case u'\u015E':
  case u'\u015F': return CaseUpper(AChar);
  default: break;
  }
  const QChar LUpper = AChar.toUpper();
  // ÿ and µ have their capitals above 255; they keep their own table entry.
  if ((C < 256) != (LUpper.unicode() < 256))
    return AChar;
  return LUpper;
}

// Folds unit by unit, so the result keeps the length of AText and index i still meets depth i of a
// token tree.
QString HighlighterStringCaseUpper(const QString& AText)
{
  QString LResult = AText;
  QChar* LData = LResult.data();
  for (qsizetype i = 0; i < LResult.size(); ++i)
    LData[i] = HighlighterCaseUpper(LData[i]);
  return LResult;
}

TVellocKeyList::TVellocKeyList()
{
  Attribute()->SetForeground(clWindowText);
  Attribute()->SetBackground(clWindow);
}

// Inserting at the case-insensitive lower bound keeps FKeyList sorted for ContainsKey; adding
// "Begin" after "begin" leaves only "begin".
void TVellocKeyList::AddKey(const QString& AWord)
{
  const auto LIt = std::lower_bound(FKeyList.begin(), FKeyList.end(), AWord,
                                    [](const QString& A, const QString& B)
                                    { return QString::compare(A, B, Qt::CaseInsensitive) < 0; });
  if (LIt != FKeyList.end() && QString::compare(*LIt, AWord, Qt::CaseInsensitive) == 0)
    return;
  FKeyList.insert(LIt, AWord);
}

bool TVellocKeyList::ContainsKey(QStringView AWord) const
{
  const auto LIt = std::lower_bound(FKeyList.begin(), FKeyList.end(), AWord,
                                    [](const QString& A, QStringView B)
                                    { return QStringView(A).compare(B, Qt::CaseInsensitive) < 0; });
  return LIt != FKeyList.end() && QStringView(*LIt).compare(AWord, Qt::CaseInsensitive) == 0;
}

TVellocSet::TVellocSet(const TVellocCharSet& ACharSet) : FCharSet(ACharSet)
{
  Attribute()->SetForeground(clWindowText);
  Attribute()->SetBackground(clWindow);
}

TVellocRange::TVellocRange(const QString& AOpenSymbol, const QString& ACloseSymbol)
    : FOpenToken(std::make_unique<TVellocMultiToken>()), FCloseToken(std::make_unique<TVellocMultiToken>())
{
  // With the default arguments this still adds an empty open and an empty close symbol at index 0;
  // Prepare skips tokens with empty symbols.
  AddTokenRange(AOpenSymbol, TVellocBreakType::btUnspecified, ACloseSymbol, TVellocBreakType::btUnspecified);
  SetCaseSensitive(false);
  FDelimiters = DefaultDelimiters;
}

TVellocRange::~TVellocRange()
{
  Clear();
  Reset();
}

void TVellocRange::SetCaseSensitive(bool AValue)
{
  FCaseSensitive = AValue;
  // Prepare builds the trees with these functions, while GetToken folds line characters through
  // CaseFunct as it scans. After changing the flag, the range must be reset and prepared again.
  FCaseFunct = AValue ? &CaseNone : &HighlighterCaseUpper;
  FStringCaseFunct = AValue ? &StringCaseNone : &HighlighterStringCaseUpper;
}

void TVellocRange::SetDelimiters(const TVellocCharSet& AValue)
{
  FDelimiters = AValue;
  // Each sub-range repeats this for its own sub-ranges, so the whole tree below gets the value.
  for (auto& LRange : FRanges)
    LRange->SetDelimiters(AValue);
}

TVellocRange* TVellocRange::AddRange(std::unique_ptr<TVellocRange> ARange)
{
  // The range owns the rule from here on; the returned pointer lasts until Clear empties the list.
  ARange->SetParent(this);
  FRanges.push_back(std::move(ARange));
  return FRanges.back().get();
}

TVellocKeyList* TVellocRange::AddKeyList(std::unique_ptr<TVellocKeyList> AKeyList)
{
  AKeyList->SetParent(this);
  FKeyList.push_back(std::move(AKeyList));
  return FKeyList.back().get();
}

TVellocSet* TVellocRange::AddSet(std::unique_ptr<TVellocSet> ASet)
{
  ASet->SetParent(this);
  FSets.push_back(std::move(ASet));
  return FSets.back().get();
}

void TVellocRange::AddTokenRange(const QString& AOpenSymbol, TVellocBreakType AOpenBreakType,
                                 const QString& ACloseSymbol, TVellocBreakType ACloseBreakType)
{
  // Symbol i of the open token pairs with symbol i of the close token. The break type is one per
  // multi token, so the last call sets it for all symbols.
  FOpenToken->AddSymbol(AOpenSymbol);
  FOpenToken->SetBreakType(AOpenBreakType);
  FCloseToken->AddSymbol(ACloseSymbol);
  FCloseToken->SetBreakType(ACloseBreakType);
}

int32_t TVellocRange::TokenIndex(const QString& ASymbol, bool& AFound) const
{
  // FTokens is sorted by exact comparison even in a case-insensitive range, so "begin" and "BEGIN"
  // are two tokens. The index returned is the insertion point when nothing matches.
  const auto LIt = std::lower_bound(FTokens.begin(), FTokens.end(), ASymbol,
                                    [](const std::unique_ptr<TVellocToken>& A, const QString& B)
                                    { return QString::compare(A->Symbol(), B, Qt::CaseSensitive) < 0; });
  AFound = LIt != FTokens.end() && (*LIt)->Symbol() == ASymbol;
  return int32_t(LIt - FTokens.begin());
}

void TVellocRange::AddToken(std::unique_ptr<TVellocToken> AToken)
{
  bool LFound;
  const int32_t LIndex = TokenIndex(AToken->Symbol(), LFound);
  // On a duplicate, AToken is not moved and is freed on return.
  if (!LFound)
    FTokens.insert(FTokens.begin() + LIndex, std::move(AToken));
}

TVellocToken* TVellocRange::FindToken(const QString& ASymbol) const
{
  bool LFound;
  const int32_t LIndex = TokenIndex(ASymbol, LFound);
  return LFound ? FTokens[size_t(LIndex)].get() : nullptr;
}

TVellocToken* TVellocRange::RegisterToken(std::unique_ptr<TVellocToken> AToken, TVellocHighlighterAttribute* AAttribute)
{
  TVellocToken* LToken = FindToken(AToken->Symbol());
  if (!LToken)
  {
    LToken = AToken.get();
    AddToken(std::move(AToken));
  }
  // An existing token keeps its attribute; the first attribute registered for a symbol stays.
  if (!LToken->Attribute())
    LToken->SetAttribute(AAttribute);
  return LToken;
}

void TVellocRange::Prepare()
{
  // If this range was prepared, this Reset also resets every sub-range. Each sub-range's own
  // Prepare then finds itself unprepared, so the close tokens registered into it below survive.
  Reset();
  FDefaultToken = std::make_unique<TVellocToken>(Attribute());
  FDefaultTermSymbol = std::make_unique<TDelimitersParser>(std::make_unique<TVellocToken>(Attribute()));
  FDefaultSymbols = std::make_unique<TVellocDefaultParser>(std::make_unique<TVellocToken>(Attribute()));
  // The absolute delimiters stay merged in; Reset does not remove them.
  FDelimiters = FDelimiters + AbsoluteDelimiters;

  for (auto& LRange : FRanges)
  {
    for (int32_t i = 0; i < LRange->OpenToken()->SymbolCount(); ++i)
    {
      TVellocToken* LOpen = RegisterToken(std::make_unique<TVellocToken>(*LRange->OpenToken(), i), LRange->Attribute());
      LOpen->SetOpenRule(LRange.get());
      TVellocToken* LClose =
          LRange->RegisterToken(std::make_unique<TVellocToken>(*LRange->CloseToken(), i), LRange->Attribute());
      LOpen->SetClosingToken(LClose);
    }
    LRange->Prepare();
  }

  // A word overrides the attribute of an existing token with the exact same symbol, open tokens
  // included.
  for (auto& LKeyList : FKeyList)
    for (const QString& LWord : LKeyList->KeyList())
    {
      if (TVellocToken* LToken = FindToken(LWord))
        LToken->SetAttribute(LKeyList->Attribute());
      else
      {
        auto LNew = std::make_unique<TVellocToken>(LKeyList->Attribute());
        LNew->SetSymbol(LWord);
        AddToken(std::move(LNew));
      }
    }

  for (auto& LTokenPtr : FTokens)
  {
    TVellocToken* LToken = LTokenPtr.get();
    const QString& LSymbol = LToken->Symbol();
    const qsizetype LLength = LSymbol.size();
    if (LLength == 0)
      continue;
    // A symbol starting with a delimiter may be followed by anything. Otherwise an unspecified
    // break type becomes btTerm, so a word matches only before a delimiter.
    TVellocBreakType LBreakType;
    if (FDelimiters.Contains(LSymbol[0]))
      LBreakType = TVellocBreakType::btAny;
    else
      LBreakType =
          LToken->BreakType() == TVellocBreakType::btUnspecified ? TVellocBreakType::btTerm : LToken->BreakType();
    // Parsers sit at the folded first character. The head node keeps the unfolded one, which
    // FindNode never looks up.
    const char16_t LSlot = FCaseFunct(LSymbol[0]).unicode();
    // Entry 0 stays the end-of-line parser, so no scan reads past the line.
    if (LSlot >= 256 || LSlot == 0)
      continue;
    // When the slot's first token is longer than one character, FDefaultToken goes on the head,
    // and the first character alone then matches as range text.
    if (!FParsers[LSlot])
    {
      FParsers[LSlot] = std::make_unique<TVellocParser>(LSymbol[0].unicode(),
                                                        LLength == 1 ? LToken : FDefaultToken.get(), LBreakType);
      FSymbolList[LSlot] = FParsers[LSlot].get();
    }
    else if (LLength == 1 && FParsers[LSlot]->HeadNode() && FParsers[LSlot]->HeadNode()->Token() == FDefaultToken.get())
    {
      // A one-character word must not be lost behind a longer one that sorted first.
      FParsers[LSlot]->HeadNode()->SetToken(LToken);
      FParsers[LSlot]->HeadNode()->SetBreakType(LBreakType);
    }
    // This affects only the end node of a longer symbol: one ending in a delimiter may be followed
    // by anything.
    if (FDelimiters.Contains(LSymbol[LLength - 1]))
      LBreakType = TVellocBreakType::btAny;
    if (LLength > 1)
      FParsers[LSlot]->AddTokenNode(FStringCaseFunct(LSymbol.mid(1)), LToken, LBreakType);
  }

  if (!FSets.empty())
    for (char16_t i = 1; i < 256; ++i)
    {
      // Membership is tested on the folded character, which is the slot the parser sits in. A slot
      // that has a symbol parser gets the set appended; otherwise a set-only parser is made.
      const char16_t LSlot = FCaseFunct(QChar(i)).unicode() & 0xFF;
      if (LSlot == 0)
        continue;
      for (auto& LSet : FSets)
        if (LSet->CharSet().Contains(LSlot))
        {
          if (FParsers[LSlot])
            FParsers[LSlot]->AddSet(LSet.get());
          else
          {
            FParsers[LSlot] = std::make_unique<TVellocParser>(LSet.get());
            FSymbolList[LSlot] = FParsers[LSlot].get();
          }
        }
    }

  // After this loop all 256 entries are non-null; slot 0 gets the delimiter parser.
  for (int i = 0; i < 256; ++i)
    if (!FSymbolList[size_t(i)])
      FSymbolList[size_t(i)] = FDelimiters.Contains(char16_t(i))
                                   ? static_cast<TVellocAbstractParser*>(FDefaultTermSymbol.get())
                                   : static_cast<TVellocAbstractParser*>(FDefaultSymbols.get());
  FPrepared = true;
}

void TVellocRange::Reset()
{
  if (!FPrepared)
    return;
  // The symbol list only borrows the parsers; the tokens go last because parser nodes point at
  // them.
  FSymbolList.fill(nullptr);
  for (auto& LParser : FParsers)
    LParser.reset();
  FDefaultToken.reset();
  FDefaultTermSymbol.reset();
  FDefaultSymbols.reset();
  for (auto& LRange : FRanges)
    LRange->Reset();
  ClearList(FTokens);
  FPrepared = false;
}

void TVellocRange::Clear()
{
  FOpenToken->Clear();
  FCloseToken->Clear();
  // Only the close flags and the here-document flag are reset; the other options keep their
  // values.
  FCloseOnAnyTerm = false;
  FCloseOnTerm = false;
  FCloseOnEndOfLine = false;
  FCloseParent = false;
  FHereDocument = false;
  Reset();
  for (auto& LRange : FRanges)
    LRange->Clear();
  ClearList(FRanges);
  ClearList(FTokens);
  ClearList(FKeyList);
  ClearList(FSets);
}

void TVellocRange::ClearReservedWords()
{
  bool LRemoved = false;
  // Walks backwards so an erase does not shift entries still to be visited.
  for (size_t i = FKeyList.size(); i-- > 0;)
    if (FKeyList[i]->TokenType() == TVellocRangeType::ttReservedWord)
    {
      FKeyList.erase(FKeyList.begin() + ptrdiff_t(i));
      LRemoved = true;
    }
  // The tokens of the freed words pointed at their attributes.
  if (LRemoved)
    Reset();
}

TVellocParser::TVellocParser(char16_t AChar, TVellocToken* AToken, TVellocBreakType ABreakType)
    : FHeadNode(std::make_unique<TVellocTokenNode>(AChar, AToken, ABreakType))
{
}

// Without a head node, GetToken goes straight to the set scan.
TVellocParser::TVellocParser(TVellocSet* ASet)
{
  FSets.push_back(ASet);
}

// Extends the tree below the head from the second character on, reusing existing nodes; a node's
// earlier token and break type are overwritten. Does nothing for a set-only parser or an empty
// rest.
void TVellocParser::AddTokenNode(const QString& AString, TVellocToken* AToken, TVellocBreakType ABreakType)
{
  TVellocTokenNode* LNode = FHeadNode.get();
  if (!LNode || AString.isEmpty())
    return;
  for (QChar LChar : AString)
  {
    TVellocTokenNode* LNext = LNode->NextNodes().FindNode(LChar.unicode());
    if (!LNext)
    {
      auto LNew = std::make_unique<TVellocTokenNode>(LChar.unicode());
      LNext = LNew.get();
      LNode->NextNodes().AddNode(std::move(LNew));
    }
    LNode = LNext;
  }
  LNode->SetBreakType(ABreakType);
  LNode->SetToken(AToken);
}

// Only the longest match is checked against the escape and break rules. With "end" at btTerm, the
// line "ending" walks e-n-d; ARun then passes 'd', 'i' is no delimiter, so the sets are tried
// next.
bool TVellocParser::GetToken(const TVellocRange& ARange, const char16_t* ALine, int32_t& ARun, TVellocToken*& AToken)
{
  const int32_t LStart = ARun;
  FReadTo = ARun;
  if (FHeadNode)
  {
    const TVellocCaseFunction LCase = ARange.CaseFunct();
    TVellocTokenNode* LNode = FHeadNode.get();
    TVellocTokenNode* LCandidate = LNode->Token() ? LNode : nullptr;
    int32_t LEnd = ARun;
    // ARun stays on the last character consumed, and a miss steps back to it; LEnd holds the end
    // of the longest match so far.
    while (LNode->NextNodes().Count() > 0 && ALine[ARun] != 0)
    {
      ++ARun;
      FReadTo = std::max(FReadTo, ARun);
      LNode = LNode->NextNodes().FindNode(LCase(QChar(ALine[ARun])).unicode());
      if (!LNode)
      {
        --ARun;
        break;
      }
      if (LNode->Token())
      {
        LCandidate = LNode;
        LEnd = ARun;
      }
    }
    ARun = LEnd;
    if (LCandidate)
    {
      const TVellocHighlighterAttribute* LAttribute = LCandidate->Token()->Attribute();
      const char16_t LEscape = LAttribute ? LAttribute->EscapeChar().unicode() : 0;
      // A match right after its attribute's escape character is refused.
      if (!(LEscape != 0 && LStart > 0 && ALine[LStart - 1] == LEscape))
      {
        // Moves past the match, unless it ends at the terminator, so the break check reads the
        // following character.
        if (ALine[ARun] != 0)
          ++ARun;
        FReadTo = std::max(FReadTo, ARun);
        if (LCandidate->BreakType() == TVellocBreakType::btAny || ARange.Delimiters().Contains(ALine[ARun]))
        {
          AToken = LCandidate->Token();
          return true;
        }
      }
    }
  }

  if (!FSets.empty())
  {
    // A set match must end on a delimiter that is in none of this parser's sets. With digits as a
    // set and '+' a delimiter, "123+" yields one token over "123", while "12a" fails this set.
    TVellocCharSet LDelimiters = ARange.Delimiters();
    for (const TVellocSet* LSet : FSets)
      LDelimiters = LDelimiters - LSet->CharSet();
    for (TVellocSet* LSet : FSets)
    {
      // Each set scan restarts after the first character, which is not tested against the set.
      ARun = LStart + 1;
      while (ALine[ARun] != 0 && LSet->CharSet().Contains(ALine[ARun]))
        ++ARun;
      FReadTo = std::max(FReadTo, ARun);
      if (LDelimiters.Contains(ALine[ARun]))
      {
        AToken = new TVellocToken(LSet->Attribute());
        AToken->SetTemporary(true);
        return true;
      }
    }
  }

  // No match: one character of plain text.
  ARun = LStart + 1;
  return false;
}

bool TVellocDefaultParser::GetToken(const TVellocRange&, const char16_t*, int32_t& ARun, TVellocToken*&)
{
  FReadTo = ARun;
  ++ARun;
  return false;
}

// Returns the parser's own token. At the terminator the run does not move, so the token is empty.
bool TDelimitersParser::GetToken(const TVellocRange&, const char16_t* ALine, int32_t& ARun, TVellocToken*& AToken)
{
  FReadTo = ARun;
  if (ALine[ARun] != 0)
    ++ARun;
  AToken = FToken.get();
  return true;
}
