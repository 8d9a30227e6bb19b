#pragma once

#include "Velloc.Highlighter.Attributes.h"
#include "Velloc.Highlighter.Token.h"

#include <QChar>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// The kinds of highlighted text; stored in one byte.
enum class TVellocRangeType : uint8_t
{
  ttUnspecified,
  ttAddress,
  ttAssemblerComment,
  ttAssemblerReservedWord,
  ttAttribute,
  ttBlockComment,
  ttCharacter,
  ttDirective,
  ttHexNumber,
  ttHighlightedBlock,
  ttHighlightedBlockSymbol,
  ttLineComment,
  ttMailtoLink,
  ttMethod,
  ttMethodName,
  ttNumber,
  ttReservedWord,
  ttString,
  ttSymbol,
  ttWebLink
};

// A set of the code units 0 to 255; a code unit of 256 or more is in no set.
struct TVellocCharSet
{
  uint64_t Bits[4] = {0, 0, 0, 0};

  constexpr TVellocCharSet() = default;
  constexpr TVellocCharSet(std::initializer_list<char16_t> AChars)
  {
    for (char16_t C : AChars)
      Include(C);
  }
  static constexpr TVellocCharSet Range(char16_t AFrom, char16_t ATo)
  {
    TVellocCharSet LSet;
    for (char16_t C = AFrom; C <= ATo && C < 256; ++C)
      LSet.Include(C);
    return LSet;
  }

  constexpr bool Contains(char16_t AChar) const { return AChar < 256 && ((Bits[AChar >> 6] >> (AChar & 63)) & 1) != 0; }
  constexpr bool Contains(QChar AChar) const { return Contains(AChar.unicode()); }
  constexpr void Include(char16_t AChar)
  {
    if (AChar < 256)
      Bits[AChar >> 6] |= uint64_t(1) << (AChar & 63);
  }
  constexpr void Exclude(char16_t AChar)
  {
    if (AChar < 256)
      Bits[AChar >> 6] &= ~(uint64_t(1) << (AChar & 63));
  }
  constexpr bool IsEmpty() const { return (Bits[0] | Bits[1] | Bits[2] | Bits[3]) == 0; }

  friend constexpr TVellocCharSet operator+(TVellocCharSet A, const TVellocCharSet& B)
  {
    for (int i = 0; i < 4; ++i)
      A.Bits[i] |= B.Bits[i];
    return A;
  }
  friend constexpr TVellocCharSet operator-(TVellocCharSet A, const TVellocCharSet& B)
  {
    for (int i = 0; i < 4; ++i)
      A.Bits[i] &= ~B.Bits[i];
    return A;
  }
  friend constexpr bool operator==(const TVellocCharSet&, const TVellocCharSet&) = default;
};

// Every printable ASCII punctuation character but the underscore.
constexpr TVellocCharSet DefaultDelimiters = TVellocCharSet::Range(33, 47) + TVellocCharSet::Range(58, 64) +
                                             TVellocCharSet::Range(91, 94) + TVellocCharSet{96} +
                                             TVellocCharSet::Range(123, 126);
// The line's terminating zero, tab, line feed, carriage return, 26 and space.
constexpr TVellocCharSet AbsoluteDelimiters{0, 9, 10, 13, 26, 32};

using TVellocArrayOfString = std::vector<QString>;
using TVellocCaseFunction = QChar (*)(QChar);
using TVellocStringCaseFunction = QString (*)(const QString&);

// The case fold of case-insensitive ranges, one code unit to one, so that the
// token trees are built and searched with the same mapping: ASCII letters and
// the Turkish C, G, I and S letters as the highlighter always folded them,
// every other letter to its upper case when that stays on its side of 256.
QChar HighlighterCaseUpper(QChar AChar);
QString HighlighterStringCaseUpper(const QString& AText);

class TVellocRange;
class TVellocAbstractParser;
class TVellocParser;
class TVellocDefaultParser;
class TDelimitersParser;

class TVellocAbstractRule
{
public:
  virtual ~TVellocAbstractRule() = default;

  TVellocRangeType TokenType() const { return FTokenType; }
  void SetTokenType(TVellocRangeType AValue) { FTokenType = AValue; }

private:
  TVellocRangeType FTokenType = TVellocRangeType::ttUnspecified;
};

class TVellocRule : public TVellocAbstractRule
{
public:
  TVellocRule() : FAttribute(std::make_unique<TVellocHighlighterAttribute>()) {}

  const QString& Style() const { return FStyle; }
  void SetStyle(const QString& AValue) { FStyle = AValue; }
  TVellocHighlighterAttribute* Attribute() const { return FAttribute.get(); }
  TVellocRange* Parent() const { return FParent; }
  void SetParent(TVellocRange* AValue) { FParent = AValue; }

private:
  QString FStyle;
  std::unique_ptr<TVellocHighlighterAttribute> FAttribute;
  TVellocRange* FParent = nullptr;
};

// Words sharing one attribute, sorted without case; a word is held once
// whatever its case (the first one added stays).
class TVellocKeyList : public TVellocRule
{
public:
  TVellocKeyList();

  const std::vector<QString>& KeyList() const { return FKeyList; }
  void AddKey(const QString& AWord);
  void ClearKeys() { FKeyList.clear(); }
  bool ContainsKey(QStringView AWord) const;

private:
  std::vector<QString> FKeyList;
};

// A character class sharing one attribute.
class TVellocSet : public TVellocRule
{
public:
  explicit TVellocSet(const TVellocCharSet& ACharSet = TVellocCharSet());

  const TVellocCharSet& CharSet() const { return FCharSet; }
  void SetCharSet(const TVellocCharSet& AValue) { FCharSet = AValue; }

private:
  TVellocCharSet FCharSet;
};

using TVellocAbstractParserArray = std::array<TVellocAbstractParser*, 256>;

// A region of text with its own vocabulary: sub-ranges, key lists, sets and
// the symbols that open and close it. Prepare turns them into one parser per
// first character.
class TVellocRange : public TVellocRule
{
public:
  explicit TVellocRange(const QString& AOpenSymbol = QString(), const QString& ACloseSymbol = QString());
  ~TVellocRange() override;
  TVellocRange(const TVellocRange&) = delete;
  TVellocRange& operator=(const TVellocRange&) = delete;

  TVellocMultiToken* OpenToken() const { return FOpenToken.get(); }
  TVellocMultiToken* CloseToken() const { return FCloseToken.get(); }
  // The close token of the occurrence that is open; set when the range opens.
  TVellocToken* ClosingToken() const { return FClosingToken; }
  void SetClosingToken(TVellocToken* AValue) { FClosingToken = AValue; }

  bool CaseSensitive() const { return FCaseSensitive; }
  void SetCaseSensitive(bool AValue);
  TVellocCaseFunction CaseFunct() const { return FCaseFunct; }
  TVellocStringCaseFunction StringCaseFunct() const { return FStringCaseFunct; }

  const TVellocCharSet& Delimiters() const { return FDelimiters; }
  // Sets the delimiters of this range and of every sub-range.
  void SetDelimiters(const TVellocCharSet& AValue);
  const TVellocCharSet& AllowedCharacters() const { return FAllowedCharacters; }
  void SetAllowedCharacters(const TVellocCharSet& AValue) { FAllowedCharacters = AValue; }

  TVellocArrayOfString& AlternativeCloseArray() { return FAlternativeCloseArray; }
  const TVellocArrayOfString& AlternativeCloseArray() const { return FAlternativeCloseArray; }
  int32_t AlternativeCloseArrayCount() const { return int32_t(FAlternativeCloseArray.size()); }
  void SetAlternativeCloseArrayCount(int32_t AValue) { FAlternativeCloseArray.resize(size_t(std::max(AValue, 0))); }

  bool CloseOnAnyTerm() const { return FCloseOnAnyTerm; }
  void SetCloseOnAnyTerm(bool AValue) { FCloseOnAnyTerm = AValue; }
  bool CloseOnEndOfLine() const { return FCloseOnEndOfLine; }
  void SetCloseOnEndOfLine(bool AValue) { FCloseOnEndOfLine = AValue; }
  bool CloseOnTerm() const { return FCloseOnTerm; }
  void SetCloseOnTerm(bool AValue) { FCloseOnTerm = AValue; }
  bool CloseParent() const { return FCloseParent; }
  void SetCloseParent(bool AValue) { FCloseParent = AValue; }
  bool OpenBeginningOfLine() const { return FOpenBeginningOfLine; }
  void SetOpenBeginningOfLine(bool AValue) { FOpenBeginningOfLine = AValue; }
  bool OpenEndOfLine() const { return FOpenEndOfLine; }
  void SetOpenEndOfLine(bool AValue) { FOpenEndOfLine = AValue; }
  bool SkipWhitespace() const { return FSkipWhitespace; }
  void SetSkipWhitespace(bool AValue) { FSkipWhitespace = AValue; }
  bool SkipWhitespaceOnce() const { return FSkipWhitespaceOnce; }
  void SetSkipWhitespaceOnce(bool AValue) { FSkipWhitespaceOnce = AValue; }
  bool UseDelimitersForText() const { return FUseDelimitersForText; }
  void SetUseDelimitersForText(bool AValue) { FUseDelimitersForText = AValue; }
  bool HereDocument() const { return FHereDocument; }
  void SetHereDocument(bool AValue) { FHereDocument = AValue; }

  bool Prepared() const { return FPrepared; }
  const TVellocAbstractParserArray& SymbolList() const { return FSymbolList; }
  TVellocToken* DefaultToken() const { return FDefaultToken.get(); }

  // Rules are owned by the range and get it as their parent; the pointer
  // returned stays the range's.
  TVellocRange* AddRange(std::unique_ptr<TVellocRange> ARange);
  TVellocKeyList* AddKeyList(std::unique_ptr<TVellocKeyList> AKeyList);
  TVellocSet* AddSet(std::unique_ptr<TVellocSet> ASet);
  int32_t RangeCount() const { return int32_t(FRanges.size()); }
  int32_t KeyListCount() const { return int32_t(FKeyList.size()); }
  int32_t SetCount() const { return int32_t(FSets.size()); }
  TVellocRange* GetRange(int32_t AIndex) const { return FRanges[size_t(AIndex)].get(); }
  TVellocKeyList* GetKeyList(int32_t AIndex) const { return FKeyList[size_t(AIndex)].get(); }
  TVellocSet* GetSet(int32_t AIndex) const { return FSets[size_t(AIndex)].get(); }

  void AddTokenRange(const QString& AOpenSymbol, TVellocBreakType AOpenBreakType, const QString& ACloseSymbol,
                     TVellocBreakType ACloseBreakType);
  // Inserts at its sorted place unless a token with an equal symbol is there.
  void AddToken(std::unique_ptr<TVellocToken> AToken);
  TVellocToken* FindToken(const QString& ASymbol) const;
  int32_t TokenCount() const { return int32_t(FTokens.size()); }
  TVellocToken* GetToken(int32_t AIndex) const { return FTokens[size_t(AIndex)].get(); }

  void Prepare();
  void Reset();
  void Clear();
  void ClearReservedWords();

private:
  // Adds the token unless one with its symbol exists; returns the one kept.
  TVellocToken* RegisterToken(std::unique_ptr<TVellocToken> AToken, TVellocHighlighterAttribute* AAttribute);
  int32_t TokenIndex(const QString& ASymbol, bool& AFound) const;

  std::unique_ptr<TVellocMultiToken> FOpenToken;
  std::unique_ptr<TVellocMultiToken> FCloseToken;
  TVellocToken* FClosingToken = nullptr;
  bool FCaseSensitive = false;
  TVellocCaseFunction FCaseFunct = nullptr;
  TVellocStringCaseFunction FStringCaseFunct = nullptr;
  TVellocCharSet FDelimiters;
  TVellocCharSet FAllowedCharacters;
  TVellocArrayOfString FAlternativeCloseArray;
  bool FCloseOnAnyTerm = false;
  bool FCloseOnEndOfLine = false;
  bool FCloseOnTerm = false;
  bool FCloseParent = false;
  bool FOpenBeginningOfLine = false;
  bool FOpenEndOfLine = false;
  bool FSkipWhitespace = false;
  bool FSkipWhitespaceOnce = false;
  bool FUseDelimitersForText = false;
  bool FHereDocument = false;
  bool FPrepared = false;
  TVellocAbstractParserArray FSymbolList{};
  std::array<std::unique_ptr<TVellocParser>, 256> FParsers; // the entries other than the two defaults
  std::unique_ptr<TVellocToken> FDefaultToken;
  std::unique_ptr<TVellocDefaultParser> FDefaultSymbols;
  std::unique_ptr<TDelimitersParser> FDefaultTermSymbol;
  std::vector<std::unique_ptr<TVellocRange>> FRanges;
  std::vector<std::unique_ptr<TVellocKeyList>> FKeyList;
  std::vector<std::unique_ptr<TVellocSet>> FSets;
  std::vector<std::unique_ptr<TVellocToken>> FTokens;
};

// Reads one token at the run position of a zero-terminated line. The token
// spans from the run position on entry to the run position on return. A set
// match returns a new temporary token, which the caller frees.
class TVellocAbstractParser
{
public:
  virtual ~TVellocAbstractParser() = default;
  virtual bool GetToken(const TVellocRange& ARange, const char16_t* ALine, int32_t& ARun, TVellocToken*& AToken) = 0;
  // The furthest index of the line the last GetToken read, which may lie
  // past the token it found: a scan resumed in the middle of a line is
  // only sound where nothing before it looked at the changed text.
  int32_t ReadTo() const { return FReadTo; }

protected:
  int32_t FReadTo = 0;
};

class TVellocParser : public TVellocAbstractParser
{
public:
  TVellocParser(char16_t AChar, TVellocToken* AToken, TVellocBreakType ABreakType);
  explicit TVellocParser(TVellocSet* ASet);

  TVellocTokenNode* HeadNode() const { return FHeadNode.get(); }
  const std::vector<TVellocSet*>& Sets() const { return FSets; }
  void AddTokenNode(const QString& AString, TVellocToken* AToken, TVellocBreakType ABreakType);
  void AddSet(TVellocSet* ASet) { FSets.push_back(ASet); }
  bool GetToken(const TVellocRange& ARange, const char16_t* ALine, int32_t& ARun, TVellocToken*& AToken) override;

private:
  std::unique_ptr<TVellocTokenNode> FHeadNode;
  std::vector<TVellocSet*> FSets;
};

// Plain text: one character, no token.
class TVellocDefaultParser : public TVellocAbstractParser
{
public:
  explicit TVellocDefaultParser(std::unique_ptr<TVellocToken> AToken) : FToken(std::move(AToken)) {}
  bool GetToken(const TVellocRange& ARange, const char16_t* ALine, int32_t& ARun, TVellocToken*& AToken) override;

private:
  std::unique_ptr<TVellocToken> FToken;
};

// A delimiter: one character as a token; at the line's end, an empty one.
class TDelimitersParser : public TVellocAbstractParser
{
public:
  explicit TDelimitersParser(std::unique_ptr<TVellocToken> AToken) : FToken(std::move(AToken)) {}
  TVellocToken* Token() const { return FToken.get(); }
  bool GetToken(const TVellocRange& ARange, const char16_t* ALine, int32_t& ARun, TVellocToken*& AToken) override;

private:
  std::unique_ptr<TVellocToken> FToken;
};
