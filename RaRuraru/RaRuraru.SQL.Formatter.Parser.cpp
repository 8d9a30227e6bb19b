/*
 * Turns a token sequence into a parse tree of nested container nodes, one token at a time, and can
 * print such a tree as indented text. Run resets the state of one parse and steps FIndex over the
 * tokens through ProcessToken, which dispatches by token type to handlers that save nodes into the
 * TParseTree and move its current container. Tokens come either from a whole token list or from a
 * stream read on demand; Token, Has and TokenSource hide which one is in use, and older stream
 * tokens are released as the loop advances. Handlers that take more than one token advance FIndex
 * to the last one they used, so the loop's increment moves past it. After each token that adds a
 * root child, an optional handler learns how many leading root children are final; after the loop,
 * parentheses left open are flagged and the tree may be marked as faulty.
 */
#include "RaRuraru.SQL.Formatter.Parser.h"

#include "RaRuraru.SQL.Formatter.Words.h"

#include <algorithm>

namespace
{

using enum TNodeType;
using enum TSQLTokenType;

// A null node yields false, so a caller may pass the Parent() of a node that has none.
bool IsOneOf(const TNode* ANode, TNodeTypeList ATypes)
{
  return ANode && std::find(ATypes.begin(), ATypes.end(), ANode->NodeType()) != ATypes.end();
}

// These are the token kinds that may stand between the words of one phrase without ending it. The
// terminator scan, GetSignificantTokenPositions and SkipToNextWord all use this one rule.
bool IsSkippedBetweenWords(TSQLTokenType AType)
{
  return AType == ttWhitespace || AType == ttSingleLineComment || AType == ttMultiLineComment;
}

// Either character counts, so "\r\n", a lone "\r" and a lone "\n" all count as a break.
bool HasLineBreak(const QString& AText)
{
  return AText.contains(QLatin1Char('\r')) || AText.contains(QLatin1Char('\n'));
}

// The first word of a phrase text: the upper-case text of its first token.
QStringView FirstWord(const QString& AText)
{
  // Phrase texts have a blank after each word, so "INNER JOIN " gives "INNER".
  return QStringView(AText).left(AText.indexOf(QLatin1Char(' ')));
}

// A block comment keeps its text as written. A line comment loses only its
// line break and the blanks before it: the end of the line is the formatter's.
QString CommentText(TSQLTokenType AType, const QString& AValue)
{
  // Only trailing characters at or below the blank are cut, which includes tabs, CR and LF: "--
  // note  \r\n" becomes "-- note".
  if (AType != ttSingleLineComment)
    return AValue;
  qsizetype LLength = AValue.size();
  while (LLength > 0 && AValue.at(LLength - 1).unicode() <= ' ')
    --LLength;
  return AValue.left(LLength);
}

} // namespace

// Walks the tree depth first with an explicit stack instead of recursion. Each node gives one
// line: two blanks per level of depth, the type name without its first two characters, the escaped
// text if there is any, and each attribute as " [name=value]".
QString SQLParseTreeText(const TNode& ARoot)
{
  QString LOutput;
  std::vector<std::pair<const TNode*, int32_t>> LPending{{&ARoot, 0}};
  while (!LPending.empty())
  {
    const auto [LNode, LDepth] = LPending.back();
    LPending.pop_back();
    // For example, a node at depth 3 is indented by six blanks.
    LOutput += QString(LDepth * 2, QLatin1Char(' ')) + NodeTypeName(LNode->NodeType()).mid(2);
    if (!LNode->TextValue().isEmpty())
      LOutput += QLatin1Char(' ') + EscapedForDump(LNode->TextValue());
    for (const auto& [LName, LValue] : LNode->Attributes())
      LOutput += QStringLiteral(" [%1=%2]").arg(LName, EscapedForDump(LValue));
    LOutput += QLatin1Char('\n');
    // Children are pushed last to first, so Child(0) is popped next and the dump keeps document
    // order.
    for (int32_t LIndex = LNode->ChildCount() - 1; LIndex >= 0; --LIndex)
      LPending.emplace_back(LNode->Child(LIndex), LDepth + 1);
  }
  return LOutput;
}

// The keyword list is built for the given database, so the same word can classify differently from
// one database to another.
TSQLTokenParser::TSQLTokenParser(TDatabase ADatabase) : FKeywordList(ADatabase) {}

// The leading children of the root that the parse no longer changes: those
// before the last two that carry content. A new statement goes after the
// last, and its start may move trailing comments out of the one before.
static int32_t FinalRootChildCount(const TNode& ARoot)
{
  // Example: for root children [A, blank, B, comment, C], the backward scan counts C as 1 and B as
  // 2, and returns index 2. That makes A and the blank final. With fewer than two content
  // children, nothing is final.
  int32_t LContent = 0;
  for (int32_t LIndex = ARoot.ChildCount() - 1; LIndex >= 0; --LIndex)
  {
    const TNodeType LType = ARoot.Child(LIndex)->NodeType();
    if (IsWhitespaceOrCommentNodeType(LType) || LType == ntDoubleLineBreak || LType == ntLineBreak)
      continue;
    if (++LContent == 2)
      return LIndex;
  }
  return 0;
}

std::unique_ptr<TParseTree> TSQLTokenParser::Execute(const TSQLTokenList& ATokenList,
                                                     const TSQLFormatterOptions& AOptions)
{
  // Passes an empty handler, which Run tests before each call, so no final notifications are made.
  return Execute(ATokenList, AOptions, TFinalHandler());
}

std::unique_ptr<TParseTree> TSQLTokenParser::Execute(const TSQLTokenList& ATokenList,
                                                     const TSQLFormatterOptions& AOptions,
                                                     const TFinalHandler& AOnFinal)
{
  // List mode: FCount caches the count for Has, and a null FStream tells Token, Has and
  // TokenSource to use the list.
  FTokens = &ATokenList;
  FStream = nullptr;
  FCount = ATokenList.Count();
  return Run(AOptions, AOnFinal);
}

std::unique_ptr<TParseTree> TSQLTokenParser::Execute(TSQLTokenStream& AStream, const TSQLFormatterOptions& AOptions,
                                                     const TFinalHandler& AOnFinal)
{
  // Stream mode: Has asks the stream for each index, so FCount is not used.
  FTokens = nullptr;
  FStream = &AStream;
  FCount = 0;
  return Run(AOptions, AOnFinal);
}

// In list mode the caller must keep AIndex within Has. In stream mode an index past the text
// throws ESQLFormatterError rather than returning a token.
const TSQLToken& TSQLTokenParser::Token(int32_t AIndex) const
{
  if (FTokens)
    return *(*FTokens)[AIndex];
  const TSQLToken* LToken = FStream->At(AIndex);
  if (!LToken)
    throw ESQLFormatterError(QStringLiteral("Token past the end of the text."));
  return *LToken;
}

bool TSQLTokenParser::Has(int32_t AIndex) const
{
  // In stream mode this may make the stream read further into the text in order to answer.
  return FTokens ? AIndex < FCount : FStream->At(AIndex) != nullptr;
}

const QString& TSQLTokenParser::TokenSource() const
{
  return FTokens ? FTokens->Source() : FStream->Source();
}

std::unique_ptr<TParseTree> TSQLTokenParser::Run(const TSQLFormatterOptions& AOptions, const TFinalHandler& AOnFinal)
{
  // The options stay referenced through FOptions for the whole run; IsClauseStarter reads them.
  FOptions = &AOptions;
  auto LTree = std::make_unique<TParseTree>(ntSQLRoot);
  FTree = LTree.get();
  // The root holds an open statement before the first token arrives, so every handler has a
  // container to save into.
  LTree->StartNewStatement();

  const auto LUnicode = QRegularExpression::UseUnicodePropertiesOption;
  // The patterns are anchored at the start and end each word with one blank. They are written
  // against upper-case phrase texts as GetSignificantTokensText builds them, such as "LEFT OUTER
  // JOIN ". The Unicode option lets \p{L} match letters beyond ASCII in cursor names.
  FJoinPattern = QRegularExpression(
      QStringLiteral("^((RIGHT|INNER|LEFT|CROSS|FULL) )?(OUTER )?((HASH|LOOP|MERGE|REMOTE) )?(JOIN|APPLY) "), LUnicode);
  FCursorPattern = QRegularExpression(
      QStringLiteral("^DECLARE [\\p{L}0-9_\\$\\@\\#]+ ((INSENSITIVE|SCROLL) ){0,2}CURSOR "), LUnicode);
  FTriggerConditionPattern = QRegularExpression(
      QStringLiteral("^(FOR|AFTER|INSTEAD OF)( (INSERT|UPDATE|DELETE) (, (INSERT|UPDATE|DELETE) )?(, "
                     "(INSERT|UPDATE|DELETE) )?)"),
      LUnicode);
  // Header flags and SET TERM terminators are reset on each run, so that one parser object can be
  // used again for another text.
  FProceduralHeaderOpen = false;
  FProceduralAsSeen = false;
  FTerminators.clear();

  // LRootChildren is the root's child count after the last notification; growth past it triggers
  // the next notification.
  int32_t LRootChildren = LTree->ChildCount();
  int32_t LReleased = 0;
  for (FIndex = 0; Has(FIndex); ++FIndex)
  {
    ProcessToken();
    // The rules look back one token at most: the stream may drop the rest.
    if (FStream && FIndex - LReleased >= 16384)
    {
      LReleased = FIndex - 1024;
      FStream->Release(LReleased);
    }
    // Only a new child of the root can make an earlier one final.
    if (AOnFinal && LTree->ChildCount() > LRootChildren)
    {
      // The handler gets the tree and the number of leading root children that later tokens can no
      // longer change.
      AOnFinal(*LTree, FinalRootChildCount(*LTree));
      LRootChildren = LTree->ChildCount();
    }
    else if (LTree->ChildCount() < LRootChildren)
      LRootChildren = LTree->ChildCount();
  }

  // Parentheses still open at the end were never closed: they are marked as
  // faulty, so that no ")" is written for them, wherever the parse met the
  // fault that leaves them open.
  for (TNode* LNode = LTree->CurrentContainer(); LNode; LNode = LNode->Parent())
    if (IsOneOf(LNode, {ntDDLDetailParens, ntDDLParens, ntExpressionParens, ntFunctionParens, ntInParens,
                        ntSelectionTargetParens}))
      LNode->SetAttribute(QStringLiteral("hasError"), QStringLiteral("1"));
  // A token left unfinished at the end of the text marks the whole tree as faulty.
  if (FTokens ? FTokens->HasUnfinishedToken() : FStream->HasUnfinishedToken())
    LTree->SetError();
  if (!LTree->FindValidBatchEnd())
    LTree->SetError();
  // At the end, every root child is final.
  if (AOnFinal)
    AOnFinal(*LTree, LTree->ChildCount());
  // These point into objects owned by the caller and are cleared so that none of them is used
  // after this call.
  FTree = nullptr;
  FTokens = nullptr;
  FStream = nullptr;
  return LTree;
}

void TSQLTokenParser::ProcessToken()
{
  // Terminators are checked before dispatch so that a terminator of several tokens is saved as one
  // node instead of token by token.
  if (!FTerminators.isEmpty() && ProcessTerminator())
    return;
  const TSQLToken& LToken = Token(FIndex);
  switch (LToken.TokenType())
  {
  case ttOpenParens: ProcessOpenParens(); break;
  case ttCloseParens: ProcessCloseParens(LToken); break;
  case ttLineBreak: FTree->SaveNewElement(ntDoubleLineBreak, QString()); break;
  case ttWhitespace:
  case ttSingleLineComment:
  case ttMultiLineComment: ProcessWhitespaceOrComment(LToken); break;
  case ttOtherNode: ProcessWord(LToken); break;
  case ttComma: ProcessComma(LToken); break;
  case ttSemicolon: ProcessSemicolon(LToken); break;
  case ttColon: ProcessColon(LToken); break;
  case ttCircumflex: FTree->SaveNewElement(ntCircumflex, LToken.Value()); break;
  case ttDoublePipe: FTree->SaveNewElement(ntOtherOperator, LToken.Value()); break;
  // Prefixed strings (N'x', X'0A', E'\n') come from this tokenizer as national
  // strings; an equals sign is mapped too, should a tokenizer give one.
  case ttString:
  case ttNationalString:
  case ttBracketQuotedName:
  case ttQuotedString:
  case ttPeriod:
  case ttAsterisk:
  case ttEqualsSign:
  case ttMonetaryValue:
  case ttNumber:
  case ttBinaryValue:
  case ttOtherOperator:
  case ttPseudoName: FTree->SaveNewElement(TokenTypeToNodeType(LToken.TokenType()), LToken.Value()); break;
  // Any other token type aborts the whole parse with an exception.
  default: throw ESQLFormatterError(QStringLiteral("Unrecognized element encountered!"));
  }
}

bool TSQLTokenParser::IsAdjacent(int32_t AIndex) const
{
  // The caller must pass AIndex of at least 1, because the token before it is read.
  const TSQLToken& LBefore = Token(AIndex - 1);
  const TSQLToken& LToken = Token(AIndex);
  // Example: ":" at offset 10 with length 1 and "name" at offset 11 are adjacent. An unknown start
  // of the earlier token, or a token of zero length, is never adjacent.
  return LBefore.SourceStart() >= 0 && LToken.SourceLength() > 0 &&
         LToken.SourceStart() == LBefore.SourceStart() + LBefore.SourceLength();
}

// The terminator after SET TERM, as it stands in the text: the tokens up to
// the next white space. One of several tokens is kept as one node wherever it
// stands, so that it is never written apart.
void TSQLTokenParser::NoteTerminator()
{
  // FIndex is the token just before the terminator; the white space after it is skipped first.
  int32_t LIndex = FIndex + 1;
  while (Has(LIndex) && Token(LIndex).TokenType() == ttWhitespace)
    ++LIndex;
  if (!Has(LIndex))
    return;
  QString LText = Token(LIndex).Value();
  int32_t LLast = LIndex;
  // The run stops at a gap in the source, at a semicolon, or at white space or a comment, so "^^;"
  // yields "^^".
  while (Has(LLast + 1) && IsAdjacent(LLast + 1) && Token(LLast + 1).TokenType() != ttSemicolon &&
         !IsSkippedBetweenWords(Token(LLast + 1).TokenType()))
    LText += Token(++LLast).Value();
  // Only terminators of at least two tokens are kept, since a single token is already one node;
  // duplicates are added once.
  if (LLast > LIndex && !FTerminators.contains(LText))
    FTerminators << LText;
}

bool TSQLTokenParser::ProcessTerminator()
{
  // Each terminator is tried in order of noting; the first match wins.
  for (const QString& LTerminator : std::as_const(FTerminators))
  {
    QString LText = Token(FIndex).Value();
    int32_t LLast = FIndex;
    // Adjacent tokens are joined until the text is at least as long as the terminator, then
    // compared; a text that grows longer does not match.
    while (LText.size() < LTerminator.size() && Has(LLast + 1) && IsAdjacent(LLast + 1))
      LText += Token(++LLast).Value();
    if (LLast > FIndex && LText == LTerminator)
    {
      FTree->SaveNewElement(ntOtherNode, LText);
      // FIndex moves to the last joined token, and the loop's increment then steps past the whole
      // terminator.
      FIndex = LLast;
      return true;
    }
  }
  return false;
}

void TSQLTokenParser::ProcessWhitespaceOrComment(const TSQLToken& AToken)
{
  const TNodeType LType = TokenTypeToNodeType(AToken.TokenType());
  const QString LText = CommentText(AToken.TokenType(), AToken.Value());
  TNode* LCursor = Cursor();
  TNode* LNode = nullptr;
  // A blank or comment that comes while the cursor is an empty clause directly under a statement
  // is saved before that clause. It then stays ahead of the clause instead of becoming the
  // clause's first child.
  if (LCursor->NodeType() == ntSQLClause && LCursor->Parent() && LCursor->Parent()->NodeType() == ntSQLStatement &&
      LCursor->ChildCount() == 0)
    LNode = FTree->SaveNewElementAsPriorSibling(LType, LText, LCursor);
  else
    LNode = FTree->SaveNewElement(LType, LText);
  MarkCommentForm(AToken, LNode);
}

// A brace comment must not be written back with other delimiters, since "*/"
// may stand inside it; a client's backslash command is written without any.
void TSQLTokenParser::MarkCommentForm(const TSQLToken& AToken, TNode* ANode) const
{
  // The kind is read from the token's first character in the source. Tokens whose start is unknown
  // or outside the source stay unmarked.
  const QString& LSource = TokenSource();
  if (AToken.SourceStart() < 0 || AToken.SourceStart() >= LSource.size())
    return;
  const QChar LFirst = LSource.at(AToken.SourceStart());
  if (AToken.TokenType() == ttMultiLineComment && LFirst == QLatin1Char('{'))
    ANode->SetAttribute(QStringLiteral("braceComment"), QStringLiteral("1"));
  else if (AToken.TokenType() == ttSingleLineComment && LFirst == QLatin1Char('\\'))
    ANode->SetAttribute(QStringLiteral("metaCommand"), QStringLiteral("1"));
  else if (AToken.TokenType() == ttSingleLineComment && LFirst == QLatin1Char('#'))
    ANode->SetAttribute(QStringLiteral("hashComment"), QStringLiteral("1"));
}

void TSQLTokenParser::ProcessSemicolon(const TSQLToken& AToken)
{
  FTree->SaveNewElement(ntSemicolon, AToken.Value());
  // The flag is cleared before either branch sets the state again.
  FTree->SetNewStatementDue(false);
  // A header that was not followed by AS ends here, and a new statement and clause are started at
  // once.
  if (FProceduralHeaderOpen && !FProceduralAsSeen)
  {
    // A sequence or routine header ended by a semicolon.
    FTree->EscapePartialStatementContainers();
    FProceduralHeaderOpen = false;
    FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
  }
  else
    FTree->SetNewStatementDue(true);
}

void TSQLTokenParser::ProcessColon(const TSQLToken& AToken)
{
  const TSQLToken* LNext = Has(FIndex + 1) ? &Token(FIndex + 1) : nullptr;
  // "::" becomes one scope-resolution node, and FIndex skips the second colon.
  if (LNext && LNext->TokenType() == ttColon)
  {
    FTree->SaveNewElement(ntScopeResolutionOperator, AToken.Value() + LNext->Value());
    ++FIndex;
  }
  // Only a name right after the colon is a parameter: the tokenizer drops a
  // line break between them, which must not join ":" to the next statement's
  // first word when the text is read again.
  else if (LNext && LNext->TokenType() == ttOtherNode && IsAdjacent(FIndex + 1))
  {
    // ":name" becomes a single word node, so that the two tokens are never written apart.
    FTree->SaveNewElement(ntOtherNode, AToken.Value() + LNext->Value());
    ++FIndex;
  }
  else
    FTree->SaveNewElementWithError(ntOtherOperator, AToken.Value());
}

void TSQLTokenParser::ProcessComma(const TSQLToken& AToken)
{
  // A comma right after a closed common table expression starts the next one.
  const bool LAfterCTE = Path(ntContainerContentBody, ntCTEWithClause);
  FTree->SaveNewElement(ntComma, AToken.Value());
  if (LAfterCTE)
  {
    FTree->MoveToAncestorContainer(1, ntCTEWithClause);
    EnterContainer(ntCTEAlias);
  }
}

void TSQLTokenParser::ProcessOpenParens()
{
  const TNode* LCursor = Cursor();
  // The first and last content children of the cursor, skipping blanks and comments, decide the
  // kind of the parenthesis below.
  const TNode* LFirst = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(LCursor);
  const TNode* LLast = nullptr;
  for (int32_t LIndex = LCursor->ChildCount() - 1; LIndex >= 0 && !LLast; --LIndex)
    if (!IsWhitespaceOrCommentNodeType(LCursor->Child(LIndex)->NodeType()))
      LLast = LCursor->Child(LIndex);
  // INSERT and VALUES are matched by prefix on a plain keyword, or as the first word of a compound
  // keyword's simpleText.
  const bool LInsertOrValues =
      LFirst && ((LFirst->NodeType() == ntOtherKeyword && (LFirst->TextValue().toUpper().startsWith(u"INSERT") ||
                                                           LFirst->TextValue().toUpper().startsWith(u"VALUES"))) ||
                 (LFirst->NodeType() == ntCompoundKeyword &&
                  LFirst->GetAttributeValue(QStringLiteral("simpleText")).startsWith(u"INSERT ")));

  // The rules are tried in order, and the first one that matches wins; example: "x IN (" gives
  // ntInParens through the last content "IN", while "INSERT INTO t (" gives ntDDLParens.
  TNodeType LType = ntExpressionParens;
  if (Path(ntCTEAlias, ntCTEWithClause))
    LType = ntDDLParens;
  else if (Path(ntContainerContentBody, ntCTEAsBlock))
    LType = ntSelectionTargetParens;
  else if (!LFirst && LCursor->NodeType() == ntSelectionTarget)
    LType = ntSelectionTargetParens;
  else if (FTree->IsLatestTokenADDLDetailValue())
    LType = ntDDLDetailParens;
  else if (IsOneOf(LCursor, {ntDDLCreateTableOrViewBlock, ntDDLDeclareBlock, ntDDLOtherBlock, ntDDLProceduralBlock}) ||
           (LCursor->NodeType() == ntSQLClause && LFirst && LFirst->NodeType() == ntOtherKeyword &&
            LFirst->TextValue().toUpper().startsWith(u"OPTION")) ||
           LInsertOrValues)
    LType = ntDDLParens;
  else if (LLast && LLast->NodeType() == ntAlphaOperator && LLast->TextValue().toUpper() == u"IN")
    LType = ntInParens;
  else if (LCursor->NodeType() != ntDDLAlterTableOrViewBlock && FTree->IsLatestTokenAMiscName())
    LType = ntFunctionParens;
  EnterContainer(LType);
}

void TSQLTokenParser::ProcessCloseParens(const TSQLToken& AToken)
{
  // Statements or partial statements opened inside the parentheses are closed first, so that the
  // cursor can reach the parenthesis node.
  FTree->EscapeAnySingleOrPartialStatementContainers();
  const TNode* LCursor = Cursor();
  if (IsOneOf(LCursor, {ntDDLDetailParens, ntDDLParens, ntExpressionParens, ntFunctionParens, ntInParens,
                        ntSelectionTargetParens}))
    FTree->MoveToAncestorContainer(1);
  else if (FTree->PathNameMatches(0, ntSQLClause) && FTree->PathNameMatches(1, ntSelectionTargetParens) &&
           FTree->PathNameMatches(2, ntContainerContentBody) && FTree->PathNameMatches(3, ntCTEAsBlock))
  {
    // The query of a common table expression is complete.
    FTree->MoveToAncestorContainer(4, ntCTEWithClause);
    // The new content body after the query is where ProcessComma recognises a comma that starts
    // another common table expression.
    EnterContainer(ntContainerContentBody);
  }
  else if (LCursor->NodeType() == ntSQLClause &&
           IsOneOf(LCursor->Parent(), {ntExpressionParens, ntInParens, ntSelectionTargetParens}))
    FTree->MoveToAncestorContainer(2);
  else
    FTree->SaveNewElementWithError(ntOtherNode, AToken.Value());
}

void TSQLTokenParser::ProcessKeywordFallback(const TSQLToken& AToken, const QString& AText)
{
  const TSQLToken* LNext = Has(FIndex + 1) ? &Token(FIndex + 1) : nullptr;
  const TSQLToken* LAfterNext = Has(FIndex + 2) ? &Token(FIndex + 2) : nullptr;
  // A word followed by a single colon, and not by "::", is a label. The label starts a statement
  // and takes the colon with it.
  if (LNext && LNext->TokenType() == ttColon && !(LAfterNext && LAfterNext->TokenType() == ttColon))
  {
    FTree->ConsiderStartingNewStatement();
    FTree->SaveNewElement(ntLabel, AToken.Value() + LNext->Value());
    ++FIndex;
    return;
  }
  // AText is the upper-case phrase starting at this token; a pending semicolon also starts a
  // statement here.
  if (IsStatementStarter(AToken, AText) || FTree->NewStatementDue())
    FTree->ConsiderStartingNewStatement();
  if (IsClauseStarter(AToken, AText))
    FTree->ConsiderStartingNewClause();

  TNodeType LNodeType = ntOtherNode;
  TKeywordType LKeywordType;
  // Only the phrase's first word is looked up. A word not in the list stays ntOtherNode, and the
  // saved text is the token's own value.
  if (FKeywordList.TryGetValue(FirstWord(AText), LKeywordType))
    switch (LKeywordType)
    {
    case TKeywordType::ktOperatorKeyword: LNodeType = ntAlphaOperator; break;
    case TKeywordType::ktFunctionKeyword: LNodeType = ntFunctionKeyword; break;
    case TKeywordType::ktDataTypeKeyword: LNodeType = ntDataTypeKeyword; break;
    case TKeywordType::ktOtherKeyword:
      FTree->EscapeAnySelectionTarget();
      LNodeType = ntOtherKeyword;
      break;
    default: throw ESQLFormatterError(QStringLiteral("Unrecognized Keyword Type"));
    }
  FTree->SaveNewElement(LNodeType, AToken.Value());
}

TSQLTokenParser::TPositions TSQLTokenParser::GetSignificantTokenPositions(int32_t AStart, int32_t AMax) const
{
  // Asking for more positions than TPositions can hold is an assertion failure.
  if (AMax > static_cast<int32_t>(TPositions::Capacity))
    throw EAssertionFailed();
  TPositions LResult;
  int32_t LIndex = AStart;
  while (Has(LIndex) && static_cast<int32_t>(LResult.size()) < AMax)
  {
    const TSQLTokenType LType = Token(LIndex).TokenType();
    if (LType != ttOtherNode && LType != ttBracketQuotedName && LType != ttComma)
      break;
    LResult.push_back(LIndex);
    ++LIndex;
    while (Has(LIndex) && IsSkippedBetweenWords(Token(LIndex).TokenType()))
      ++LIndex;
  }
  return LResult;
}

void TSQLTokenParser::GetSignificantTokensText(const TPositions& APositions, QString& AText) const
{
  // Most phrases are ASCII: their upper case is written in one pass into the
  // kept buffer, without a copy per token.
  qsizetype LLength = 0;
  bool LAscii = true;
  for (int32_t LPosition : APositions)
  {
    const TSQLToken* LToken = &Token(LPosition);
    const QString& LValue = LToken->Value();
    // Each token takes its length, or 1 for a comma, plus a trailing blank: "left", ",", "join"
    // need 4+1 + 1+1 + 4+1 = 12.
    LLength += (LToken->TokenType() == ttComma ? 1 : LValue.size()) + 1;
    LAscii = LAscii && (LToken->TokenType() == ttComma || IsAsciiText(LValue));
  }
  if (LAscii)
  {
    AText.resize(LLength); // keeps the buffer
    QChar* LOut = AText.data();
    for (int32_t LPosition : APositions)
    {
      const TSQLToken* LToken = &Token(LPosition);
      if (LToken->TokenType() == ttComma)
        *LOut++ = QLatin1Char(',');
      else
        for (QChar LChar : LToken->Value())
          *LOut++ = LChar >= u'a' && LChar <= u'z' ? QChar(LChar.unicode() - 32) : LChar;
      *LOut++ = QLatin1Char(' ');
    }
    return;
  }
  // The non-ASCII path builds the same text with a blank after each token, using QString::toUpper.
  AText.resize(0);
  for (int32_t LPosition : APositions)
  {
    const TSQLToken* LToken = &Token(LPosition);
    AText += LToken->TokenType() == ttComma ? QStringLiteral(",") : LToken->Value().toUpper();
    AText += QLatin1Char(' ');
  }
}

void TSQLTokenParser::ProcessCompoundKeyword(TNode* AContainer, int32_t ACount)
{
  // An empty compound node is saved into AContainer first; the tokens of the phrase are later
  // mapped below it.
  TNode* LKeyword = FTree->SaveNewElement(ntCompoundKeyword, QString(), AContainer);
  TPositions LPositions = GetSignificantTokenPositions(FIndex, ACount);
  // Callers must have checked that ACount words follow; fewer is an assertion failure.
  if (static_cast<int32_t>(LPositions.size()) < ACount)
    throw EAssertionFailed();
  QString LText;
  GetSignificantTokensText(LPositions, LText);
  // The trailing blank is cut, so simpleText reads like "INSERT INTO".
  LText.chop(1);
  LKeyword->SetAttribute(QStringLiteral("simpleText"), LText);
  const int32_t LLast = LPositions.back();
  TSQLTokenList LRange;
  LRange.SetSource(TokenSource());
  // The range runs from the first to the last phrase token, so blanks and comments between the
  // words are kept under the compound keyword.
  for (int32_t LIndex = LPositions.front(); LIndex <= LLast; ++LIndex)
    LRange.Add(const_cast<TSQLToken*>(&Token(LIndex)));
  FTree->AppendNodesWithMapping(LRange, ntOtherKeyword, LKeyword);
  // FIndex rests on the phrase's last token, and the loop's increment steps past it.
  FIndex = LLast;
}

void TSQLTokenParser::ProcessCompoundKeywordWithError(TNode* AContainer, int32_t ACount)
{
  ProcessCompoundKeyword(AContainer, ACount);
  // The phrase is stored as usual, and the tree as a whole is then marked as faulty.
  FTree->SetError();
}

bool TSQLTokenParser::ContentStartsWithKeyword(const TNode* AContainer, const QString& AKeyword)
{
  const TNode* LFirst = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(AContainer);
  QString LWord;
  if (LFirst && LFirst->NodeType() == ntOtherKeyword)
    LWord = LFirst->TextValue().toUpper();
  else if (LFirst && LFirst->NodeType() == ntCompoundKeyword)
    LWord = LFirst->GetAttributeValue(QStringLiteral("simpleText"));
  // With no keyword first in the container, only an empty AKeyword matches.
  if (LWord.isEmpty())
    return AKeyword.isEmpty();
  // Matching is by whole words: "INSERT INTO" matches "INSERT", but "INSERTX" does not.
  return LWord == AKeyword || LWord.startsWith(AKeyword + QLatin1Char(' '));
}

bool TSQLTokenParser::IsLineBreakingWhiteSpaceOrComment(const TSQLToken& AToken)
{
  // The tokenizer drops a line-breaking run before some comments and marks it
  // with a line-break token instead, which breaks the line just as well.
  return (AToken.TokenType() == ttWhitespace && HasLineBreak(AToken.Value())) ||
         AToken.TokenType() == ttSingleLineComment || AToken.TokenType() == ttLineBreak;
}

// The tokenizer drops a line-breaking run of white space after a number, a
// parenthesis or an operator; the source text between two tokens still shows it.
bool TSQLTokenParser::GapHasLineBreak(int32_t AIndex) const
{
  // The first token and indices past the end have no gap before them.
  if (AIndex <= 0 || !Has(AIndex))
    return false;
  const TSQLToken& LBefore = Token(AIndex - 1);
  const TSQLToken& LAfter = Token(AIndex);
  const int32_t LFrom = LBefore.SourceStart() + LBefore.SourceLength();
  // The source between the tokens is not checked when the earlier token's start is unknown, when
  // the tokens overlap, or when the later token starts beyond the source.
  if (LBefore.SourceStart() < 0 || LAfter.SourceStart() < LFrom || LAfter.SourceStart() > TokenSource().size())
    return false;
  return HasLineBreak(TokenSource().mid(LFrom, LAfter.SourceStart() - LFrom));
}

bool TSQLTokenParser::IsFollowedByLineBreakOrEnd() const
{
  // Blanks without a break are skipped, and the first other token decides. Running out of tokens
  // counts as the end.
  for (int32_t LIndex = FIndex + 1; Has(LIndex); ++LIndex)
  {
    const TSQLToken& LToken = Token(LIndex);
    if (GapHasLineBreak(LIndex))
      return true;
    if (LToken.TokenType() == ttWhitespace && !HasLineBreak(LToken.Value()))
      continue;
    return IsLineBreakingWhiteSpaceOrComment(LToken);
  }
  return true;
}

bool TSQLTokenParser::IsLatestContentComma() const
{
  const TNode* LCursor = Cursor();
  // Only the last content child of the cursor is tested; blanks and comments after it are ignored,
  // and an empty cursor gives false.
  for (int32_t LIndex = LCursor->ChildCount() - 1; LIndex >= 0; --LIndex)
    if (!IsWhitespaceOrCommentNodeType(LCursor->Child(LIndex)->NodeType()))
      return LCursor->Child(LIndex)->NodeType() == ntComma;
  return false;
}

bool TSQLTokenParser::IsStatementStarter(const TSQLToken& AToken, const QString& AText) const
{
  // Only plain word tokens can start a statement.
  if (AToken.TokenType() != ttOtherNode)
    return false;
  // The phrase text starts with this token's word.
  const QStringView LWord = FirstWord(AText);
  // The exact comparisons rely on AText already being upper case. These phrases use the word
  // inside another statement, as in "UPDATE CASCADE" in a constraint.
  if (LWord == u"INSERT")
    return !AText.startsWith(u"INSERT POSITION ");
  if (LWord == u"UPDATE")
    return !AText.startsWith(u"UPDATE CASCADE ") && !AText.startsWith(u"UPDATE SET ");
  if (LWord == u"SET")
    return !AText.startsWith(u"SET NULL ");
  if (LWord == u"DROP")
    return !AText.startsWith(u"DROP CONSTRAINT ");
  // The set is compared ignoring case, so the check does not depend on how the text was cased.
  static const TSQLWordSet GStarters{
      "ALTER",      "BACKUP",  "BREAK",    "CLOSE",     "CHECKPOINT",  "COMMIT",  "CONTINUE", "CREATE", "DBCC",
      "DEALLOCATE", "DENY",    "EXEC",     "EXECUTE",   "FETCH",       "GOTO",    "GRANT",    "IF",     "KILL",
      "MERGE",      "OPEN",    "PRINT",    "RAISERROR", "RECONFIGURE", "RESTORE", "RETURN",   "REVERT", "REVOKE",
      "SELECT",     "SETUSER", "SHUTDOWN", "TRUNCATE",  "USE",         "WAITFOR", "WHILE"};
  return GStarters.ContainsIgnoringCase(LWord);
}

bool TSQLTokenParser::IsClauseStarter(const TSQLToken& AToken, const QString& AText) const
{
  if (AToken.TokenType() != ttOtherNode)
    return false;
  const QStringView LWord = FirstWord(AText);
  // "FOR SELECT" does not start a clause, while other FOR phrases do.
  if (LWord == u"FOR")
    return !AText.startsWith(u"FOR SELECT ");
  if (LWord == u"INSERT")
    return !AText.startsWith(u"INSERT POSITION ");
  if (LWord == u"UPDATE")
    return !AText.startsWith(u"UPDATE CASCADE ") && !AText.startsWith(u"UPDATE SET ");
  // VALUES starts its own clause only when insert statements are to be expanded.
  if (LWord == u"VALUES")
    return FOptions->ExpandInsertStatements();
  static const TSQLWordSet GStarters{"EXCEPT", "FROM",  "GROUP",   "HAVING", "INNER", "INTERSECT",
                                     "INTO",   "MERGE", "ORDER",   "OUTPUT", "PIVOT", "RETURNS",
                                     "SELECT", "UNION", "UNPIVOT", "USING",  "WHERE", "WITH"};
  return GStarters.ContainsIgnoringCase(LWord);
}

TNode* TSQLTokenParser::Keyword(const TSQLToken& AToken, TNodeType ANodeType)
{
  // Saved into the current container under the node type given.
  return FTree->SaveNewElement(ANodeType, AToken.Value());
}

TNode* TSQLTokenParser::Keyword(const TSQLToken& AToken, TNode* AContainer)
{
  // Always saved as ntOtherKeyword, into the container given rather than the current one.
  return FTree->SaveNewElement(ntOtherKeyword, AToken.Value(), AContainer);
}

TNode* TSQLTokenParser::KeywordWithError(const TSQLToken& AToken)
{
  // The keyword is kept, but marked as an error.
  return FTree->SaveNewElementWithError(ntOtherKeyword, AToken.Value());
}

void TSQLTokenParser::EnterContainer(TNodeType ANodeType)
{
  // The new node becomes the current container, so later saves go inside it until the parse moves
  // up.
  FTree->SetCurrentContainer(FTree->SaveNewElement(ANodeType, QString()));
}

void TSQLTokenParser::AppendToken(const TSQLToken& AToken, TNodeType AWordNodeType, TNode* AContainer)
{
  const TSQLTokenType LType = AToken.TokenType();
  // Words take the given node type. Comments are trimmed and marked just as
  // ProcessWhitespaceOrComment does, so both paths write them the same way.
  if (LType == ttOtherNode)
    FTree->SaveNewElement(AWordNodeType, AToken.Value(), AContainer);
  else if (LType == ttSingleLineComment || LType == ttMultiLineComment)
    MarkCommentForm(AToken,
                    FTree->SaveNewElement(TokenTypeToNodeType(LType), CommentText(LType, AToken.Value()), AContainer));
  else
    FTree->SaveNewElement(TokenTypeToNodeType(LType), AToken.Value(), AContainer);
}

// Whitespace and comments between the words of a phrase keep their own kinds:
// a comment never becomes a keyword.
void TSQLTokenParser::SkipToNextWord()
{
  // FIndex ends on the last skipped token, leaving the next word for the caller.
  while (Has(FIndex + 1) && IsSkippedBetweenWords(Token(FIndex + 1).TokenType()))
  {
    ++FIndex;
    AppendToken(Token(FIndex), ntOtherNode, Cursor());
  }
}

void TSQLTokenParser::TakeNextWord(TNodeType ANodeType)
{
  // The next token is taken whatever its type; text that ends before it is an assertion failure.
  SkipToNextWord();
  if (!Has(FIndex + 1))
    throw EAssertionFailed();
  ++FIndex;
  AppendToken(Token(FIndex), ANodeType, Cursor());
}

bool TSQLTokenParser::Path(TNodeType AType0, TNodeType AType1) const
{
  // Level 0 is the innermost container of the current path and level 1 the one around it.
  return FTree->PathNameMatches(0, AType0) && FTree->PathNameMatches(1, AType1);
}

bool TSQLTokenParser::IsClauseOfStatement() const
{
  // True when the cursor is a clause that sits directly inside a statement.
  return Path(ntSQLClause, ntSQLStatement);
}
