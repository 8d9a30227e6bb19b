#pragma once

#include "RaRuraru.SQL.Formatter.Keywords.h"
#include "RaRuraru.SQL.Formatter.ParseTree.h"
#include "RaRuraru.SQL.Formatter.Tokenizer.h"

#include <QRegularExpression>

#include <array>
#include <functional>
#include <memory>
#include <vector>

// The tree as text, one node per line indented by two blanks per level: kind
// without "nt", the text, then the attributes as [name=value]. Line breaks
// and tabs in texts are escaped. Written without recursion.
QString SQLParseTreeText(const TNode& ARoot);

// Turns the tokenizer's list into a parse tree in one forward pass, without
// backtracking and without recursion, so any nesting depth only costs heap.
// Every SQL text parses: what the rules do not expect stays as plain tokens in
// the current container, which is then marked with an error. Only internal
// faults raise ESQLFormatterError.
class TSQLTokenParser
{
public:
  explicit TSQLTokenParser(TDatabase ADatabase);
  TSQLTokenParser(const TSQLTokenParser&) = delete;
  TSQLTokenParser& operator=(const TSQLTokenParser&) = delete;

  // The caller owns the tree; the token list is not changed.
  std::unique_ptr<TParseTree> Execute(const TSQLTokenList& ATokenList, const TSQLFormatterOptions& AOptions);
  // The same parse, telling AOnFinal as it goes how many leading children of
  // the root no later token changes (last with all of them), so that the
  // caller may write them and take them off the tree: a big script then
  // never holds its whole tree.
  using TFinalHandler = std::function<void(TParseTree& ATree, int32_t AFinalCount)>;
  std::unique_ptr<TParseTree> Execute(const TSQLTokenList& ATokenList, const TSQLFormatterOptions& AOptions,
                                      const TFinalHandler& AOnFinal);
  // The same of tokens read from the text as the parse goes: they are never
  // held whole either.
  std::unique_ptr<TParseTree> Execute(TSQLTokenStream& AStream, const TSQLFormatterOptions& AOptions,
                                      const TFinalHandler& AOnFinal);

private:
  std::unique_ptr<TParseTree> Run(const TSQLFormatterOptions& AOptions, const TFinalHandler& AOnFinal);
  // The token at AIndex, and whether there is one, from the list or the stream.
  const TSQLToken& Token(int32_t AIndex) const;
  bool Has(int32_t AIndex) const;
  const QString& TokenSource() const;

  // The positions of the next few significant tokens, kept in place: a word
  // is tested with at most seven.
  class TPositions
  {
  public:
    static constexpr size_t Capacity = 7;
    void push_back(int32_t APosition) { FItems[FCount++] = APosition; }
    size_t size() const { return FCount; }
    bool empty() const { return FCount == 0; }
    int32_t operator[](size_t AIndex) const { return FItems[AIndex]; }
    int32_t front() const { return FItems[0]; }
    int32_t back() const { return FItems[FCount - 1]; }
    const int32_t* begin() const { return FItems.data(); }
    const int32_t* end() const { return FItems.data() + FCount; }

  private:
    std::array<int32_t, Capacity> FItems{};
    size_t FCount = 0;
  };

  // Token dispatch and punctuation.
  void ProcessToken();
  void ProcessWhitespaceOrComment(const TSQLToken& AToken);
  void MarkCommentForm(const TSQLToken& AToken, TNode* ANode) const;
  void ProcessSemicolon(const TSQLToken& AToken);
  void ProcessColon(const TSQLToken& AToken);
  void ProcessOpenParens();
  void ProcessCloseParens(const TSQLToken& AToken);
  void ProcessComma(const TSQLToken& AToken);
  // AText (and that of the starter tests) holds at least the first two words
  // of the phrase: none of these tests looks further.
  void ProcessKeywordFallback(const TSQLToken& AToken, const QString& AText);
  void NoteTerminator();
  bool ProcessTerminator();
  bool IsAdjacent(int32_t AIndex) const;

  // The word rules.
  void ProcessWord(const TSQLToken& AToken);
  void StartDDLBlock(const TSQLToken& AToken, const QString& T, TNodeType ANodeType);
  bool ProcessBlockAndStatementWord(const TSQLToken& AToken, const QString& AText, const TPositions& APositions);
  bool ProcessClauseAndConditionWord(const TSQLToken& AToken, const QString& AText);
  void ProcessTriggerCondition(const QRegularExpressionMatch& AMatch, const TPositions& APositions);
  bool ProcessElse(const TSQLToken& AToken);
  bool IsSelectContinuingStatement() const;

  // Shared routines of the phrase tests.
  TPositions GetSignificantTokenPositions(int32_t AStart, int32_t AMax) const;
  // The tokens' upper-case texts, each followed by a blank, into AText.
  void GetSignificantTokensText(const TPositions& APositions, QString& AText) const;
  void ProcessCompoundKeyword(TNode* AContainer, int32_t ACount);
  void ProcessCompoundKeywordWithError(TNode* AContainer, int32_t ACount);
  static bool ContentStartsWithKeyword(const TNode* AContainer, const QString& AKeyword);
  static bool IsLineBreakingWhiteSpaceOrComment(const TSQLToken& AToken);
  bool IsFollowedByLineBreakOrEnd() const;
  bool GapHasLineBreak(int32_t AIndex) const;
  bool IsLatestContentComma() const;
  bool IsStatementStarter(const TSQLToken& AToken, const QString& AText) const;
  bool IsClauseStarter(const TSQLToken& AToken, const QString& AText) const;

  // Small steps of the rules.
  TNode* Keyword(const TSQLToken& AToken, TNodeType ANodeType = TNodeType::ntOtherKeyword);
  TNode* Keyword(const TSQLToken& AToken, TNode* AContainer);
  TNode* KeywordWithError(const TSQLToken& AToken);
  void EnterContainer(TNodeType ANodeType);
  void SkipToNextWord();
  void TakeNextWord(TNodeType ANodeType = TNodeType::ntOtherKeyword);
  void AppendToken(const TSQLToken& AToken, TNodeType AWordNodeType, TNode* AContainer);
  TNode* Cursor() const { return FTree->CurrentContainer(); }
  bool Path(TNodeType AType0, TNodeType AType1) const;
  bool IsClauseOfStatement() const;

  TSQLKeywordList FKeywordList;
  const TSQLFormatterOptions* FOptions = nullptr;

  // Working state of one Execute call.
  TParseTree* FTree = nullptr;
  const TSQLTokenList* FTokens = nullptr;
  TSQLTokenStream* FStream = nullptr;
  int32_t FIndex = 0;
  int32_t FCount = 0;
  bool FProceduralHeaderOpen = false;
  bool FProceduralAsSeen = false;
  // Statement terminators set with SET TERM that the tokenizer splits ("!!").
  QStringList FTerminators;
  // The phrase text of the current word, kept to reuse its buffer.
  QString FPhrase;
  QRegularExpression FJoinPattern;
  QRegularExpression FCursorPattern;
  QRegularExpression FTriggerConditionPattern;
};
