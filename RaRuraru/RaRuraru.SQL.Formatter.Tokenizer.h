#pragma once

#include "RaRuraru.SQL.Formatter.Types.h"

#include <functional>
#include <memory>
#include <vector>

// The tokens of one text, in blocks that never move, since lists point at
// them; a block holds thousands, so a big script takes few allocations.
class TSQLTokenStore
{
public:
  TSQLToken& Add(TSQLTokenType AType, const QString& AValue, int32_t AStart, int32_t ALength)
  {
    if (FBlocks.empty() || FBlocks.back().size() == BlockSize)
      FBlocks.emplace_back().reserve(BlockSize);
    return FBlocks.back().emplace_back(AType, AValue, AStart, ALength);
  }
  void Clear() { FBlocks.clear(); }

private:
  static constexpr size_t BlockSize = 4096;
  std::vector<std::vector<TSQLToken>> FBlocks;
};

// Turns SQL text into the token list of the formatter. It never fails on its
// input: text that ends inside a comment, a string or a quoted name still gives
// a token, and the list is marked unfinished. The dialect decides the lexical
// forms that only some servers have (comment styles, quoting, operators), so
// that no token of valid SQL is split or merged.
class TSQLTokenizer
{
public:
  explicit TSQLTokenizer(TDatabase ADatabase = TDatabase::dbStandard);
  ~TSQLTokenizer();
  TSQLTokenizer(const TSQLTokenizer&) = delete;
  TSQLTokenizer& operator=(const TSQLTokenizer&) = delete;

  TDatabase Database() const { return FDatabase; }
  void SetDatabase(TDatabase AValue) { FDatabase = AValue; }

  // Tokenizes ASQL; the list stays owned by the tokenizer until the next call.
  TSQLTokenList* Execute(const QString& ASQL);
  // The same tokens, each handed over as it is found and kept by nobody, for
  // a pass over a big text that needs no list; false when the text ends
  // inside a token. The list of Execute is not touched.
  using TTokenHandler = std::function<void(const TSQLToken& AToken)>;
  bool Scan(const QString& ASQL, const TTokenHandler& AOnToken) const;
  TSQLTokenList* SQLTokenList() const { return FSQLTokenList.get(); }

  // A cursor over the list.
  void First() { FCurrentTokenID = 0; }
  void Last();
  void Next() { ++FCurrentTokenID; }
  void Previous() { --FCurrentTokenID; }
  bool Bof() const { return FCurrentTokenID <= 0; }
  bool Eof() const;
  int32_t Bookmark() const { return FCurrentTokenID; }
  void SetBookmark(int32_t AValue) { FCurrentTokenID = AValue; }
  TSQLTokenType TokenType() const;
  void TokenStr(QString& AToken) const;
  // Case-insensitive compares only the letters A to Z.
  bool TokenIs(const QString& AValue, bool ACaseSensitive) const;

private:
  const TSQLToken* Current() const;

  int32_t FCurrentTokenID = 0;
  std::unique_ptr<TSQLTokenList> FSQLTokenList;
  TSQLTokenStore FTokens;
  TDatabase FDatabase;
};

// The tokens of one text read as they are asked for, the tokenizer's tokens
// one by one; only a window of them is kept, so a big text is never held as
// tokens whole.
class TSQLTokenStream
{
public:
  TSQLTokenStream(const QString& ASQL, TDatabase ADatabase);
  ~TSQLTokenStream();
  TSQLTokenStream(const TSQLTokenStream&) = delete;
  TSQLTokenStream& operator=(const TSQLTokenStream&) = delete;

  // The token at AIndex, read on as far as needed; null past the end. Raises
  // ESQLFormatterError for a token that was released.
  const TSQLToken* At(int32_t AIndex);
  // Tokens before AIndex are not asked for again.
  void Release(int32_t AIndex);
  // The text ends inside a token; known once the end was read.
  bool HasUnfinishedToken() const;
  const QString& Source() const;

private:
  struct TImpl;
  std::unique_ptr<TImpl> F;
};
