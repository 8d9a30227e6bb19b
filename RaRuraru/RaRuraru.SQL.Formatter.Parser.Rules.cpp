/*
 * Places each word token of the SQL into the parse tree by phrase rules. ProcessWord reads the
 * upper-case text of the next two significant tokens. Only when the first word can start a rule,
 * or the cursor is a permissions detail, does it reread seven and try ProcessBlockAndStatementWord
 * and then ProcessClauseAndConditionWord; a word neither takes goes to ProcessKeywordFallback. The
 * first prefix that matches wins, so a longer phrase must be tested before a shorter one it begins
 * with. FProceduralHeaderOpen and FProceduralAsSeen carry a routine header's state across calls
 * until its BEGIN.
 */
#include "RaRuraru.SQL.Formatter.Parser.h"

#include "RaRuraru.SQL.Formatter.Words.h"

#include <algorithm>
#include <cstring>

// The phrase rules for words. Each tests the upper-case text of the next few
// significant tokens and the cursor; the first rule that matches takes the word.

namespace
{

using enum TNodeType;

// A null node matches no type, so callers may pass Parent() or a first child that may be absent
// without testing it first.
bool IsOneOf(const TNode* ANode, TNodeTypeList ATypes)
{
  return ANode && std::find(ATypes.begin(), ATypes.end(), ANode->NodeType()) != ATypes.end();
}

// The rules test a hundred prefixes for some words: inline, and most fail at
// the first code unit. The prefixes are views of literals, so their lengths
// are known when compiled.
bool StartsWith(const QString& AText, QStringView APrefix)
{
  // An empty prefix matches any text, as with QString::startsWith.
  if (APrefix.isEmpty())
    return true;
  // The size test comes first, so front() is never read on a text shorter than a non-empty prefix.
  // Comparing the first code unit rejects most prefixes before memcmp runs. memcmp compares raw
  // UTF-16 code units, so the match is exact and case-sensitive; the phrase text is upper case,
  // which is why every prefix is written in upper case.
  return AText.size() >= APrefix.size() && AText.front() == APrefix.front() &&
         std::memcmp(AText.constData(), APrefix.data(), static_cast<size_t>(APrefix.size()) * sizeof(QChar)) == 0;
}

// Returns at the first prefix that matches; an empty list gives false.
bool StartsWithAny(const QString& AText, std::initializer_list<QStringView> APrefixes)
{
  for (QStringView LPrefix : APrefixes)
    if (StartsWith(AText, LPrefix))
      return true;
  return false;
}

// Keyword node types that OUTPUT's rule treats as the clause already having started with a
// keyword. Plain names and other nodes are not in the list.
bool IsKeywordNode(const TNode* ANode)
{
  return IsOneOf(ANode,
                 {ntOtherKeyword, ntCompoundKeyword, ntSelectKeyword, ntUpdateKeyword, ntDeleteKeyword, ntIntoKeyword,
                  ntSetKeyword, ntSetTermKeyword, ntExceptionKeyword, ntThenKeyword, ntOnExternalKeyword,
                  ntExecuteBlockKeyword, ntExecuteBlockAsKeyword, ntDataTypeKeyword, ntFunctionKeyword});
}

// Counts space-separated words, ignoring runs of spaces; "LEFT OUTER JOIN" gives 3. The count
// tells how many word tokens a compound keyword or trigger condition takes.
int32_t WordCount(const QString& AText)
{
  return static_cast<int32_t>(AText.split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
}

} // namespace

// Handles one word token and leaves the tree's cursor where the word's rule put it. The phrase
// text lives in FPhrase and is refilled in place, so T always shows the latest read.
void TSQLTokenParser::ProcessWord(const TSQLToken& AToken)
{
  // Most words are names that no rule starts with: they go to the fallback at
  // once, which tests phrases of two words at most.
  TPositions LPositions = GetSignificantTokenPositions(FIndex, 2);
  // Two tokens suffice for the fallback, and reading seven for every plain name would be wasted.
  GetSignificantTokensText(LPositions, FPhrase);
  const QString& T = FPhrase;
  static const TSQLWordSet GRuleWords{
      "CREATE",  "ALTER",     "DECLARE",   "FOR",    "AFTER",  "INSTEAD",  "DELETE", "GRANT",     "DENY",     "REVOKE",
      "RETURNS", "AS",        "BEGIN",     "SAVE",   "COMMIT", "ROLLBACK", "DO",     "EXCEPTION", "MERGE",    "USING",
      "ON",      "CASE",      "WHEN",      "THEN",   "OUTPUT", "OPTION",   "END",    "GO",        "EXECUTE",  "EXEC",
      "RIGHT",   "INNER",     "LEFT",      "CROSS",  "FULL",   "OUTER",    "HASH",   "LOOP",      "REMOTE",   "JOIN",
      "APPLY",   "UNION",     "INTERSECT", "EXCEPT", "WHILE",  "IF",       "ELSE",   "INSERT",    "NATIONAL", "BINARY",
      "CHAR",    "CHARACTER", "DOUBLE",    "BULK",   "SELECT", "UPDATE",   "INTO",   "TO",        "FROM",     "CASCADE",
      "SET",     "TERM",      "BETWEEN",   "AND",    "OR",     "WITH"};
  // The set holds the first word of every rule prefix below, so a word missing from it can skip
  // both rule functions. Only the text before the first space is looked up: "LEFT OUTER JOIN x" is
  // looked up as "LEFT".
  const bool LRuleWord = GRuleWords.Contains(QStringView(T).left(T.indexOf(QLatin1Char(' '))));
  // A permissions detail takes every word, names included, so the rules must run there even for
  // words outside the set.
  if (LRuleWord || Cursor()->NodeType() == ntPermissionsDetail)
  {
    // T is a reference to FPhrase, so after this refill it holds up to seven words; APositions in
    // the rules indexes the same tokens.
    LPositions = GetSignificantTokenPositions(FIndex, 7);
    GetSignificantTokensText(LPositions, FPhrase);
    // Each rule function returns true once it has placed the word; false lets the next stage try.
    if (ProcessBlockAndStatementWord(AToken, T, LPositions))
      return;
    if (ProcessClauseAndConditionWord(AToken, T))
      return;
  }
  ProcessKeywordFallback(AToken, T);
}

// A new statement in a DDL block that holds the word, and OR ALTER after it.
void TSQLTokenParser::StartDDLBlock(const TSQLToken& AToken, const QString& T, TNodeType ANodeType)
{
  // The statement is considered before the block is entered, so the block opens inside the new
  // statement rather than inside the previous one.
  FTree->ConsiderStartingNewStatement();
  EnterContainer(ANodeType);
  Keyword(AToken);
  // CREATE itself is taken by Keyword; the two calls take OR and ALTER, so the next word the
  // parser sees is the object kind.
  if (StartsWith(T, u"CREATE OR ALTER "))
  {
    TakeNextWord();
    TakeNextWord();
  }
}

bool TSQLTokenParser::ProcessBlockAndStatementWord(const TSQLToken& AToken, const QString& T,
                                                   const TPositions& APositions)
{
  TNode* LCursor = Cursor();

  // Inside GRANT, DENY or REVOKE, before ON or TO.
  if (LCursor->NodeType() == ntPermissionsDetail)
  {
    if (StartsWith(T, u"ON "))
    {
      FTree->MoveToAncestorContainer(1, ntPermissionsBlock);
      FTree->StartNewContainer(ntPermissionsTarget, AToken.Value(), ntContainerContentBody);
    }
    else if (StartsWithAny(T, {u"TO ", u"FROM "}))
    {
      FTree->MoveToAncestorContainer(1, ntPermissionsBlock);
      FTree->StartNewContainer(ntPermissionsRecipient, AToken.Value(), ntContainerContentBody);
    }
    else
      Keyword(AToken);
    return true;
  }

  // These must precede the generic CREATE and ALTER rule further down, which would also match
  // them.
  if (StartsWithAny(T, {u"CREATE TABLE ", u"CREATE VIEW ", u"CREATE OR ALTER TABLE ", u"CREATE OR ALTER VIEW "}))
  {
    StartDDLBlock(AToken, T, ntDDLCreateTableOrViewBlock);
    return true;
  }
  if (StartsWithAny(T, {u"ALTER TABLE ", u"ALTER VIEW "}))
  {
    FTree->ConsiderStartingNewStatement();
    EnterContainer(ntDDLAlterTableOrViewBlock);
    Keyword(AToken);
    // Takes the TABLE or VIEW word into the block with ALTER.
    TakeNextWord();
    return true;
  }
  if (StartsWithAny(T, {u"CREATE SEQUENCE ", u"CREATE OR ALTER SEQUENCE ", u"ALTER SEQUENCE "}))
  {
    // Marks a header as open, so a WITH before its BEGIN does not start a new clause and a later
    // AS is remembered.
    FProceduralHeaderOpen = true;
    StartDDLBlock(AToken, T, ntDDLSequenceBlock);
    return true;
  }
  // The prefixes without a trailing space match both short and long forms, so "CREATE PROC" takes
  // PROC and PROCEDURE, and "CREATE FUNC" takes FUNC and FUNCTION.
  if (StartsWithAny(T, {u"CREATE PROC", u"CREATE FUNC", u"CREATE TRIGGER ", u"CREATE EXCEPTION ", u"CREATE DOMAIN ",
                        u"CREATE OR ALTER PROC", u"CREATE OR ALTER FUNC", u"CREATE OR ALTER TRIGGER ",
                        u"CREATE OR ALTER EXCEPTION ", u"CREATE OR ALTER DOMAIN ", u"ALTER PROC", u"ALTER FUNC",
                        u"ALTER TRIGGER ", u"ALTER EXCEPTION ", u"ALTER DOMAIN "}))
  {
    FProceduralHeaderOpen = true;
    StartDDLBlock(AToken, T, ntDDLProceduralBlock);
    return true;
  }
  // A cursor declaration must be caught before the general DECLARE rule, whose prefix also matches
  // it.
  if (StartsWith(T, u"DECLARE ") && FCursorPattern.match(T).hasMatch())
  {
    FTree->ConsiderStartingNewStatement();
    EnterContainer(ntCursorDeclaration);
    Keyword(AToken);
    return true;
  }
  // Trigger conditions are only looked for directly in a procedural block, the header of CREATE
  // TRIGGER and the like.
  if (LCursor->NodeType() == ntDDLProceduralBlock)
  {
    const QRegularExpressionMatch LMatch = FTriggerConditionPattern.match(T);
    if (LMatch.hasMatch())
    {
      ProcessTriggerCondition(LMatch, APositions);
      return true;
    }
  }
  if (StartsWith(T, u"FOR "))
  {
    // The escapes close any open BETWEEN, selection target or join condition, so the FOR test
    // below sees the container that holds them.
    FTree->EscapeAnyBetweenConditions();
    FTree->EscapeAnySelectionTarget();
    FTree->EscapeJoinCondition();
    // FOR right after DECLARE ... CURSOR opens the cursor's FOR block with its own statement for
    // the query.
    if (Cursor()->NodeType() == ntCursorDeclaration)
    {
      FTree->StartNewContainer(ntCursorForBlock, AToken.Value(), ntContainerContentBody);
      FTree->StartNewStatement();
    }
    else if (IsClauseOfStatement() && FTree->PathNameMatches(2, ntContainerContentBody) &&
             FTree->PathNameMatches(3, ntCursorForBlock))
    {
      // A FOR in a clause of the cursor's query (such as FOR UPDATE after its SELECT) climbs four
      // levels back to the declaration and opens an options container beside the FOR block.
      FTree->MoveToAncestorContainer(4, ntCursorDeclaration);
      FTree->StartNewContainer(ntCursorForOptions, AToken.Value(), ntContainerContentBody);
    }
    else if (StartsWithAny(T, {u"FOR SELECT ", u"FOR EXECUTE "}))
    {
      FTree->ConsiderStartingNewStatement();
      EnterContainer(ntDDLForSelectBlock);
      Keyword(AToken);
      // SELECT is marked as a select keyword so later rules that look for ntSelectKeyword see it.
      TakeNextWord(StartsWith(T, u"FOR SELECT ") ? ntSelectKeyword : ntOtherKeyword);
    }
    else
      Keyword(AToken);
    return true;
  }
  // DECLARE VARIABLE is left to later rules and the fallback; every other DECLARE opens a declare
  // block.
  if (StartsWith(T, u"DECLARE ") && !StartsWith(T, u"DECLARE VARIABLE "))
  {
    FTree->ConsiderStartingNewStatement();
    EnterContainer(ntDDLDeclareBlock);
    Keyword(AToken);
    return true;
  }
  // The two exclusions leave ON DELETE CASCADE and ON DELETE SET ... as plain words in their
  // clause.
  if (StartsWith(T, u"DELETE ") && !StartsWithAny(T, {u"DELETE CASCADE ", u"DELETE SET "}))
  {
    FTree->ConsiderStartingNewStatement();
    Keyword(AToken, ntDeleteKeyword);
    if (StartsWith(T, u"DELETE FROM "))
      TakeNextWord();
    return true;
  }
  // Catches every CREATE or ALTER not claimed by a more specific rule above.
  if (StartsWithAny(T, {u"CREATE ", u"ALTER "}))
  {
    FTree->ConsiderStartingNewStatement();
    EnterContainer(ntDDLOtherBlock);
    Keyword(AToken);
    return true;
  }
  // GRANT OPTION is excluded so WITH GRANT OPTION and GRANT OPTION FOR do not start a permissions
  // block.
  if ((StartsWith(T, u"GRANT ") && !StartsWith(T, u"GRANT OPTION ")) || StartsWithAny(T, {u"DENY ", u"REVOKE "}))
  {
    // A GRANT that is the first content of a permission statement's WITH clause continues that
    // statement instead of starting another.
    if (StartsWith(T, u"GRANT ") && Path(ntContainerContentBody, ntDDLWithClause) &&
        FTree->PathNameMatches(2, ntPermissionsBlock) && !FTree->HasNonWhiteSpaceNonCommentContent())
      Keyword(AToken); // WITH GRANT in a permission statement
    else
    {
      FTree->ConsiderStartingNewStatement();
      FTree->StartNewContainer(ntPermissionsBlock, AToken.Value(), ntPermissionsDetail);
    }
    return true;
  }
  if (LCursor->NodeType() == ntDDLProceduralBlock && StartsWith(T, u"RETURNS "))
  {
    // RETURNS is saved inside its own ntDDLReturns node under the procedural block.
    Keyword(AToken, FTree->SaveNewElement(ntDDLReturns, QString()));
    return true;
  }
  if (StartsWith(T, u"AS "))
  {
    // The AS is remembered only while a routine or sequence header is open; the BEGIN rule reads
    // and clears it.
    if (FProceduralHeaderOpen)
      FProceduralAsSeen = true;
    if (LCursor->NodeType() == ntDDLProceduralBlock)
    {
      TKeywordType LType;
      // APositions[1] is the word after AS. When it is a data-type keyword (AS INT, say) AS
      // belongs to a declaration; otherwise it opens the routine's body.
      if (APositions.size() > 1 && FKeywordList.TryGetValue(Token(APositions[1]).Value().toUpper(), LType) &&
          LType == TKeywordType::ktDataTypeKeyword)
        Keyword(AToken); // AS in a declaration
      else
      {
        FTree->StartNewContainer(ntDDLAsBlock, AToken.Value(), ntContainerContentBody);
        FTree->StartNewStatement();
      }
    }
    else if (Path(ntContainerContentBody, ntDDLWithClause) && FTree->PathNameMatches(2, ntDDLProceduralBlock))
    {
      // AS after a routine's WITH clause climbs two levels out of the clause to the procedural
      // block, so the body is a sibling of the clause.
      FTree->MoveToAncestorContainer(2, ntDDLProceduralBlock);
      FTree->StartNewContainer(ntDDLAsBlock, AToken.Value(), ntContainerContentBody);
      FTree->StartNewStatement();
    }
    else if (Path(ntCTEAlias, ntCTEWithClause))
    {
      // AS after a CTE's alias opens the CTE's body under its WITH clause.
      FTree->MoveToAncestorContainer(1, ntCTEWithClause);
      FTree->StartNewContainer(ntCTEAsBlock, AToken.Value(), ntContainerContentBody);
    }
    else
      Keyword(AToken);
    return true;
  }

  // Transaction statements.
  struct TTransactionRule
  {
    QStringView Prefix;
    TNodeType NodeType;
    // A nonzero Count is the number of words joined into one compound keyword; "BEGIN DISTRIBUTED
    // TRAN x" takes 3. With 0, only the word itself is saved, in a node of the rule's type.
    int32_t Count; // 0: the word alone
  };
  // Longer phrases come before their shorter forms: "COMMIT TRAN " is listed before "COMMIT ",
  // which would otherwise take COMMIT alone and leave TRAN to other rules. These rules must also
  // come before the general BEGIN rule.
  static const TTransactionRule GTransactionRules[] = {
      {u"BEGIN DISTRIBUTED TRANSACTION ", ntBeginTransaction, 3},
      {u"BEGIN DISTRIBUTED TRAN ", ntBeginTransaction, 3},
      {u"BEGIN TRANSACTION ", ntBeginTransaction, 2},
      {u"BEGIN TRAN ", ntBeginTransaction, 2},
      {u"SAVE TRANSACTION ", ntSaveTransaction, 2},
      {u"SAVE TRAN ", ntSaveTransaction, 2},
      {u"COMMIT TRANSACTION ", ntCommitTransaction, 2},
      {u"COMMIT TRAN ", ntCommitTransaction, 2},
      {u"COMMIT WORK ", ntCommitTransaction, 2},
      {u"COMMIT ", ntCommitTransaction, 0},
      {u"ROLLBACK TRANSACTION ", ntRollbackTransaction, 2},
      {u"ROLLBACK TRAN ", ntRollbackTransaction, 2},
      {u"ROLLBACK WORK ", ntRollbackTransaction, 2},
      {u"ROLLBACK ", ntRollbackTransaction, 0},
  };
  for (const TTransactionRule& LRule : GTransactionRules)
    if (StartsWith(T, LRule.Prefix))
    {
      FTree->ConsiderStartingNewStatement();
      if (LRule.Count == 0)
        Keyword(AToken, FTree->SaveNewElement(LRule.NodeType, AToken.Value()));
      else
        ProcessCompoundKeyword(FTree->SaveNewElement(LRule.NodeType, QString()), LRule.Count);
      return true;
    }

  if (StartsWithAny(T, {u"BEGIN TRY ", u"BEGIN CATCH "}))
  {
    FTree->ConsiderStartingNewStatement();
    // The TRY or CATCH block gets an open keyword of two words and a multi-statement body, and the
    // next statement starts inside that body.
    TNode* LBlock = FTree->SaveNewElement(StartsWith(T, u"BEGIN TRY ") ? ntTryBlock : ntCatchBlock, QString());
    ProcessCompoundKeyword(FTree->SaveNewElement(ntContainerOpen, QString(), LBlock), 2);
    FTree->StartNewStatement(FTree->SaveNewElement(ntContainerMultiStatementBody, QString(), LBlock));
    return true;
  }
  if (StartsWith(T, u"DO BEGIN "))
  {
    // DO is taken as a keyword; the block's value is read from the token at FIndex after the skip
    // and the increment.
    Keyword(AToken);
    SkipToNextWord();
    ++FIndex;
    FTree->ConsiderStartingNewStatement();
    FTree->StartNewContainer(ntBeginEndBlock, Token(FIndex).Value(), ntContainerMultiStatementBody);
    FTree->StartNewStatement();
    return true;
  }
  if (StartsWith(T, u"BEGIN "))
  {
    // BEGIN ends any open routine header.
    FProceduralHeaderOpen = false;
    if (FProceduralAsSeen)
    {
      // The body of a routine stays in its AS block.
      FProceduralAsSeen = false;
      // After the routine's AS only a new clause is considered, so the BEGIN block opens inside
      // the AS block's statement instead of closing it.
      FTree->ConsiderStartingNewClause();
    }
    else
      FTree->ConsiderStartingNewStatement();
    FTree->StartNewContainer(ntBeginEndBlock, AToken.Value(), ntContainerMultiStatementBody);
    FTree->StartNewStatement();
    return true;
  }
  // Inside a procedural block EXCEPTION falls through to the later rules and the fallback.
  if (LCursor->NodeType() != ntDDLProceduralBlock && StartsWith(T, u"EXCEPTION "))
  {
    Keyword(AToken, ntExceptionKeyword);
    return true;
  }
  if (StartsWith(T, u"MERGE "))
  {
    FTree->ConsiderStartingNewStatement();
    // MERGE opens a merge clause whose first part is the target; USING, ON and WHEN then move
    // among its parts.
    FTree->ConsiderStartingNewClause();
    FTree->StartNewContainer(ntMergeClause, AToken.Value(), ntMergeTarget);
    return true;
  }
  if (StartsWith(T, u"USING "))
  {
    // USING is only valid right after a merge target; anywhere else it is kept but marked as an
    // error.
    if (LCursor->NodeType() == ntMergeTarget)
    {
      FTree->MoveToAncestorContainer(1, ntMergeClause);
      FTree->StartNewContainer(ntMergeUsing, AToken.Value(), ntSelectionTarget);
    }
    else
      FTree->SaveNewElementWithError(ntOtherNode, AToken.Value());
    return true;
  }
  // The excluded phrases are referential actions and ON EXTERNAL, which have rules of their own.
  if (StartsWith(T, u"ON ") && !StartsWithAny(T, {u"ON UPDATE ", u"ON DELETE ", u"ON INSERT ", u"ON EXTERNAL "}))
  {
    FTree->EscapeAnySelectionTarget();
    // The escape may change the current container, so the cursor is read again.
    LCursor = Cursor();
    if (LCursor->NodeType() == ntMergeUsing)
    {
      FTree->MoveToAncestorContainer(1, ntMergeClause);
      FTree->StartNewContainer(ntMergeCondition, AToken.Value(), ntContainerContentBody);
    }
    else if (IsOneOf(LCursor, {ntDDLProceduralBlock, ntDDLOtherBlock, ntExpressionParens}) ||
             IsOneOf(LCursor->Parent(), {ntDDLWithClause}) || ContentStartsWithKeyword(LCursor, QStringLiteral("SET")))
      Keyword(AToken);
    else
      FTree->StartNewContainer(ntJoinOnSection, AToken.Value(), ntContainerContentBody);
    return true;
  }
  // CASE SENSITIVE and CASE INSENSITIVE are not CASE expressions.
  if (StartsWith(T, u"CASE ") && !StartsWithAny(T, {u"CASE INSENSITIVE ", u"CASE SENSITIVE "}))
  {
    FTree->StartNewContainer(ntCaseStatement, AToken.Value(), ntCaseInput);
    return true;
  }
  if (StartsWith(T, u"WHEN "))
  {
    // A WHEN ends any open MERGE action first.
    FTree->EscapeMergeAction();
    if (Cursor()->NodeType() == ntCaseInput || Path(ntContainerContentBody, ntCaseThen))
    {
      // From the case input the case statement is one level up. From the body of a THEN it is
      // three: body, THEN, WHEN.
      FTree->MoveToAncestorContainer(Cursor()->NodeType() == ntCaseInput ? 1 : 3, ntCaseStatement);
      FTree->StartNewContainer(ntCaseWhen, AToken.Value(), ntContainerContentBody);
    }
    else if (Path(ntContainerContentBody, ntMergeCondition) || Cursor()->NodeType() == ntMergeWhen)
    {
      // From a merge WHEN the merge clause is one level up. From the body of the merge condition
      // it is two.
      FTree->MoveToAncestorContainer(Cursor()->NodeType() == ntMergeWhen ? 1 : 2, ntMergeClause);
      FTree->StartNewContainer(ntMergeWhen, AToken.Value(), ntContainerContentBody);
    }
    else
      KeywordWithError(AToken);
    return true;
  }
  if (StartsWith(T, u"THEN "))
  {
    // A BETWEEN still open in the WHEN's condition is closed first, so THEN is not taken as part
    // of its upper bound.
    FTree->EscapeAnyBetweenConditions();
    if (Path(ntContainerContentBody, ntCaseWhen))
    {
      FTree->MoveToAncestorContainer(1, ntCaseWhen);
      FTree->StartNewContainer(ntCaseThen, AToken.Value(), ntContainerContentBody);
    }
    else if (Path(ntContainerContentBody, ntMergeWhen))
    {
      FTree->MoveToAncestorContainer(1, ntMergeWhen);
      // A merge THEN opens an action that holds its own statement, such as UPDATE SET or INSERT.
      FTree->StartNewContainer(ntMergeThen, AToken.Value(), ntMergeAction);
      FTree->StartNewStatement();
    }
    else
      Keyword(AToken, ntThenKeyword);
    return true;
  }
  if (StartsWith(T, u"OUTPUT "))
  {
    // In a routine header OUTPUT is a parameter's direction and stays a keyword.
    bool LParameterDirection = LCursor->NodeType() == ntDDLProceduralBlock;
    if (IsClauseOfStatement())
    {
      const TNode* LFirst = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(LCursor);
      // In a clause, OUTPUT is a direction when the clause does not start with a keyword or starts
      // with EXEC or EXECUTE, as in EXEC p @x OUTPUT. An empty clause gives a null LFirst, which
      // IsKeywordNode rejects, so LFirst is not read further.
      LParameterDirection = !IsKeywordNode(LFirst) ||
                            (LFirst->NodeType() == ntOtherKeyword &&
                             (LFirst->TextValue().toUpper() == u"EXEC" || LFirst->TextValue().toUpper() == u"EXECUTE"));
    }
    if (!LParameterDirection)
    {
      // An OUTPUT clause of a DML statement closes any MERGE action and starts a clause.
      FTree->EscapeMergeAction();
      FTree->ConsiderStartingNewClause();
    }
    Keyword(AToken);
    return true;
  }
  if (StartsWith(T, u"OPTION "))
  {
    Keyword(AToken);
    return true;
  }
  if (StartsWithAny(T, {u"END TRY ", u"END CATCH "}))
  {
    // Open single-statement bodies and partial statements are left first, so the cursor reaches
    // the clause in the TRY or CATCH body.
    FTree->EscapeAnySingleOrPartialStatementContainers();
    if (IsClauseOfStatement() && FTree->PathNameMatches(2, ntContainerMultiStatementBody) &&
        (FTree->PathNameMatches(3, ntTryBlock) || FTree->PathNameMatches(3, ntCatchBlock)))
    {
      // From the clause, three parents up is the TRY or CATCH block checked just above. The close
      // keyword joins the block, and the cursor moves to the block's parent.
      TNode* LBlock = Cursor()->Parent()->Parent()->Parent();
      ProcessCompoundKeyword(FTree->SaveNewElement(ntContainerClose, QString(), LBlock), 2);
      FTree->SetCurrentContainer(LBlock->Parent());
    }
    else
      ProcessCompoundKeywordWithError(Cursor(), 2);
    return true;
  }
  if (StartsWith(T, u"END "))
  {
    // An END straight after an IF's condition first leaves the IF, to the container that holds it.
    if (Cursor()->NodeType() == ntBooleanExpression && IsOneOf(Cursor()->Parent(), {ntIfStatement}))
      FTree->SetCurrentContainer(Cursor()->Parent()->Parent());
    if (Path(ntContainerContentBody, ntCaseThen) || Path(ntContainerContentBody, ntCaseElse))
    {
      // The case statement is three levels above a THEN's body (body, THEN, WHEN) and two above an
      // ELSE's. After the close is saved, the cursor climbs one more level out of the CASE.
      FTree->MoveToAncestorContainer(Path(ntContainerContentBody, ntCaseThen) ? 3 : 2, ntCaseStatement);
      Keyword(AToken, FTree->SaveNewElement(ntContainerClose, QString()));
      FTree->MoveToAncestorContainer(1);
      return true;
    }
    FTree->EscapeAnySingleOrPartialStatementContainers();
    if (IsClauseOfStatement() && FTree->PathNameMatches(2, ntContainerMultiStatementBody) &&
        FTree->PathNameMatches(3, ntBeginEndBlock))
    {
      // As with END TRY, three parents up from the clause is the BEGIN ... END block.
      TNode* LBlock = Cursor()->Parent()->Parent()->Parent();
      Keyword(AToken, FTree->SaveNewElement(ntContainerClose, QString(), LBlock));
      FTree->SetCurrentContainer(LBlock->Parent());
    }
    else
      KeywordWithError(AToken);
    return true;
  }
  if (StartsWith(T, u"GO "))
  {
    FTree->EscapeAnySingleOrPartialStatementContainers();
    // GO separates batches only on a line of its own: at the start of the text or after a line
    // break, and followed by a line break or the end. Otherwise it is an ordinary word.
    const bool LOwnLine =
        (FIndex == 0 || IsLineBreakingWhiteSpaceOrComment(Token(FIndex - 1)) || GapHasLineBreak(FIndex)) &&
        IsFollowedByLineBreakOrEnd();
    if (!LOwnLine)
      Keyword(AToken);
    else if (FTree->FindValidBatchEnd())
    {
      // The separator is saved under the root, and the next statement starts under the root too,
      // whatever was open before.
      Keyword(AToken, FTree->SaveNewElement(ntBatchSeparator, QString(), FTree));
      FTree->StartNewStatement(FTree);
    }
    else
      KeywordWithError(AToken);
    return true;
  }
  if (StartsWith(T, u"EXECUTE AS "))
  {
    // In a routine's WITH clause, EXECUTE AS as its first item or after a comma is an option and
    // stays in that clause.
    const bool LInWithClause = Path(ntContainerContentBody, ntDDLWithClause) &&
                               (IsLatestContentComma() || !FTree->HasNonWhiteSpaceNonCommentContent());
    if (!LInWithClause)
    {
      FTree->ConsiderStartingNewStatement();
      FTree->ConsiderStartingNewClause();
    }
    // Takes EXECUTE and AS as one compound keyword. This rule must precede the general EXEC rule
    // below.
    ProcessCompoundKeyword(Cursor(), 2);
    return true;
  }
  if (StartsWith(T, u"EXECUTE BLOCK AS "))
  {
    FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    Keyword(AToken);
    // EXECUTE, BLOCK and AS are marked separately, BLOCK and AS with their own node types.
    TakeNextWord(ntExecuteBlockKeyword);
    TakeNextWord(ntExecuteBlockAsKeyword);
    return true;
  }
  if (StartsWithAny(T, {u"EXEC ", u"EXECUTE "}))
  {
    // INSERT ... EXEC stays one statement.
    const bool LInsertExec = IsClauseOfStatement() && ContentStartsWithKeyword(LCursor, QStringLiteral("INSERT")) &&
                             LCursor->Parent()->ChildrenByName(ntSQLClause).size() == 1;
    if (!LInsertExec)
      FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    Keyword(AToken);
    return true;
  }
  return false;
}

// Second set of rules, for joins, set operators, loops, conditions, DML and compound type names.
// Returns false for a word no rule here takes, and also for a SET that starts a statement, so the
// fallback handles it.
bool TSQLTokenParser::ProcessClauseAndConditionWord(const TSQLToken& AToken, const QString& T)
{
  // Every join phrase starts with one of these words.
  static const TSQLWordSet GJoinWords{"RIGHT", "INNER", "LEFT",  "CROSS",  "FULL", "OUTER",
                                      "HASH",  "LOOP",  "MERGE", "REMOTE", "JOIN", "APPLY"};
  // The join pattern is matched only when the first word can begin a join, which saves running the
  // expression on most words.
  const QRegularExpressionMatch LJoin = GJoinWords.Contains(QStringView(T).left(T.indexOf(QLatin1Char(' '))))
                                            ? FJoinPattern.match(T)
                                            : QRegularExpressionMatch();
  if (LJoin.hasMatch())
  {
    FTree->ConsiderStartingNewClause();
    // Takes as many tokens as the matched join phrase has words; "LEFT OUTER JOIN" gives 3. The
    // table after it then goes in a new selection target.
    ProcessCompoundKeyword(Cursor(), WordCount(LJoin.captured(0)));
    EnterContainer(ntSelectionTarget);
    return true;
  }
  // Must come before the UNION rule below, which would take UNION alone.
  if (StartsWith(T, u"UNION ALL "))
  {
    FTree->ConsiderStartingNewClause();
    ProcessCompoundKeyword(FTree->SaveNewElement(ntSetOperatorClause, QString()), 2);
    return true;
  }
  if (StartsWithAny(T, {u"UNION ", u"INTERSECT ", u"EXCEPT "}))
  {
    FTree->ConsiderStartingNewClause();
    Keyword(AToken, FTree->SaveNewElement(ntSetOperatorClause, QString()));
    return true;
  }
  if (StartsWith(T, u"WHILE "))
  {
    FTree->ConsiderStartingNewStatement();
    // A WHILE loop gets an open keyword and a boolean expression that becomes the cursor, so the
    // condition's words land there.
    TNode* LLoop = FTree->SaveNewElement(ntWhileLoop, QString());
    Keyword(AToken, FTree->SaveNewElement(ntContainerOpen, QString(), LLoop));
    FTree->SetCurrentContainer(FTree->SaveNewElement(ntBooleanExpression, QString(), LLoop));
    return true;
  }
  if (StartsWith(T, u"IF "))
  {
    // An IF straight after another IF's condition leaves that IF before the new statement is
    // considered.
    if (Cursor()->NodeType() == ntBooleanExpression && IsOneOf(Cursor()->Parent(), {ntIfStatement}))
      FTree->SetCurrentContainer(Cursor()->Parent()->Parent());
    FTree->ConsiderStartingNewStatement();
    FTree->StartNewContainer(ntIfStatement, AToken.Value(), ntBooleanExpression);
    return true;
  }
  if (StartsWith(T, u"ELSE "))
    return ProcessElse(AToken);
  if (StartsWith(T, u"INSERT INTO "))
  {
    FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    ProcessCompoundKeyword(Cursor(), 2);
    return true;
  }
  // The three-word forms must precede the two-word NATIONAL CHARACTER and NATIONAL CHAR below,
  // which also match them.
  if (StartsWithAny(T, {u"NATIONAL CHARACTER VARYING ", u"NATIONAL CHAR VARYING "}))
  {
    ProcessCompoundKeyword(Cursor(), 3);
    return true;
  }
  if (StartsWithAny(T, {u"BINARY VARYING ", u"CHAR VARYING ", u"CHARACTER VARYING ", u"DOUBLE PRECISION ",
                        u"NATIONAL CHARACTER ", u"NATIONAL CHAR ", u"NATIONAL TEXT "}))
  {
    ProcessCompoundKeyword(Cursor(), 2);
    return true;
  }
  // INSERT POSITION is excluded and left to later rules.
  if (StartsWith(T, u"INSERT ") && !StartsWith(T, u"INSERT POSITION "))
  {
    FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    Keyword(AToken);
    return true;
  }
  if (StartsWith(T, u"BULK INSERT "))
  {
    FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    ProcessCompoundKeyword(Cursor(), 2);
    return true;
  }
  if (StartsWith(T, u"SELECT "))
  {
    // A statement marked as due is started before the SELECT's own placement is decided.
    if (FTree->NewStatementDue())
      FTree->ConsiderStartingNewStatement();
    // A SELECT that does not continue the statement (INSERT ... SELECT, or
    // after UNION and the like) starts its own when it stands in a clause or
    // right after the condition of IF or WHILE; inside a DDL block (CREATE
    // VIEW ... AS SELECT) it only starts a clause.
    const bool LInCondition = Cursor()->NodeType() == ntBooleanExpression;
    if ((IsClauseOfStatement() && !IsSelectContinuingStatement()) || LInCondition)
      FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    Keyword(AToken, ntSelectKeyword);
    return true;
  }
  if (StartsWith(T, u"UPDATE ") && !StartsWithAny(T, {u"UPDATE CASCADE ", u"UPDATE SET "}))
  {
    if (FTree->NewStatementDue())
      FTree->ConsiderStartingNewStatement();
    // In a cursor's FOR options, as in FOR UPDATE, UPDATE is a keyword of those options and starts
    // nothing.
    if (!Path(ntContainerContentBody, ntCursorForOptions))
    {
      FTree->ConsiderStartingNewStatement();
      FTree->ConsiderStartingNewClause();
    }
    Keyword(AToken, ntUpdateKeyword);
    return true;
  }
  if (StartsWith(T, u"INTO "))
  {
    Keyword(AToken, ntIntoKeyword);
    return true;
  }
  if (StartsWith(T, u"ON EXTERNAL "))
  {
    Keyword(AToken, ntOnExternalKeyword);
    return true;
  }
  // TO or FROM after a permission's target climbs two levels to the permissions block and opens
  // the recipient.
  if (StartsWithAny(T, {u"TO ", u"FROM "}) && Path(ntContainerContentBody, ntPermissionsTarget))
  {
    FTree->MoveToAncestorContainer(2, ntPermissionsBlock);
    FTree->StartNewContainer(ntPermissionsRecipient, AToken.Value(), ntContainerContentBody);
    return true;
  }
  if (StartsWith(T, u"TO "))
  {
    Keyword(AToken);
    return true;
  }
  if (StartsWith(T, u"FROM "))
  {
    // FROM starts a clause, and the names after it go in a selection target.
    FTree->ConsiderStartingNewClause();
    Keyword(AToken);
    EnterContainer(ntSelectionTarget);
    return true;
  }
  // CASCADE after a recipient opens a WITH clause under the permissions block, with its content
  // body as the cursor.
  if (StartsWith(T, u"CASCADE ") && Path(ntContainerContentBody, ntPermissionsRecipient))
  {
    FTree->MoveToAncestorContainer(2, ntPermissionsBlock);
    TNode* LWith = FTree->SaveNewElement(ntDDLWithClause, QString());
    FTree->SetCurrentContainer(FTree->SaveNewElement(ntContainerContentBody, QString(), LWith));
    Keyword(AToken);
    return true;
  }
  // SET NULL is a referential action; it must be caught before the general SET rule.
  if (StartsWith(T, u"SET NULL "))
  {
    Keyword(AToken);
    return true;
  }
  if (StartsWith(T, u"SET TERM "))
  {
    FTree->ConsiderStartingNewStatement();
    FTree->ConsiderStartingNewClause();
    Keyword(AToken, ntSetTermKeyword);
    return true;
  }
  if (StartsWith(T, u"TERM "))
  {
    Keyword(AToken, ntSetTermKeyword);
    // TERM completes SET TERM, and NoteTerminator is called after it.
    NoteTerminator();
    return true;
  }
  if (StartsWith(T, u"SET "))
  {
    const TNode* LFirst = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(Cursor());
    // SET after an UPDATE that begins the clause starts the SET clause of that UPDATE.
    if (LFirst && LFirst->NodeType() == ntUpdateKeyword)
    {
      FTree->ConsiderStartingNewClause();
      Keyword(AToken, ntSetKeyword);
      return true;
    }
    // SET as a statement of its own (SET NOCOUNT ON, SET @x = 1) goes to the
    // fallback, which starts the statement, also after a semicolon or an IF's
    // condition. A SET that continues a phrase stays a keyword: THEN UPDATE
    // SET of MERGE, ON UPDATE SET DEFAULT, MySQL's INSERT ... SET, and SET
    // inside DDL (ALTER COLUMN c SET DEFAULT).
    const TNode* LLast = nullptr;
    // Scans back from the last child to find the last one that is not whitespace or a comment.
    for (int32_t LIndex = Cursor()->ChildCount() - 1; LIndex >= 0 && !LLast; --LIndex)
      if (!IsWhitespaceOrCommentNodeType(Cursor()->Child(LIndex)->NodeType()))
        LLast = Cursor()->Child(LIndex);
    const bool LAfterUpdate = LLast && LLast->NodeType() == ntOtherKeyword && LLast->TextValue().toUpper() == u"UPDATE";
    // A due statement, an IF or WHILE condition, or a clause not after UPDATE and not starting
    // with INSERT makes SET a statement of its own.
    const bool LStartsStatement =
        FTree->NewStatementDue() || Cursor()->NodeType() == ntBooleanExpression ||
        (IsClauseOfStatement() && !LAfterUpdate && !ContentStartsWithKeyword(Cursor(), QStringLiteral("INSERT")));
    if (LStartsStatement)
      return false;
    Keyword(AToken);
    return true;
  }
  if (StartsWith(T, u"BETWEEN "))
  {
    // BETWEEN opens a condition with an open keyword and a lower bound as the cursor, so the AND
    // that follows can be told apart from a logical AND.
    EnterContainer(ntBetweenCondition);
    Keyword(AToken, FTree->SaveNewElement(ntContainerOpen, QString()));
    EnterContainer(ntBetweenLowerBound);
    return true;
  }
  if (StartsWith(T, u"AND "))
  {
    // The first AND after BETWEEN closes the lower bound and opens the upper. In "x BETWEEN 1 AND
    // 2 AND y = 3" the second AND finds the cursor in the upper bound, so the escape closes the
    // BETWEEN and it becomes an AND operator.
    if (Cursor()->NodeType() == ntBetweenLowerBound)
    {
      FTree->MoveToAncestorContainer(1, ntBetweenCondition);
      Keyword(AToken, FTree->SaveNewElement(ntContainerClose, QString()));
      EnterContainer(ntBetweenUpperBound);
    }
    else
    {
      FTree->EscapeAnyBetweenConditions();
      Keyword(AToken, FTree->SaveNewElement(ntAndOperator, QString()));
    }
    return true;
  }
  if (StartsWith(T, u"OR "))
  {
    FTree->EscapeAnyBetweenConditions();
    Keyword(AToken, FTree->SaveNewElement(ntOrOperator, QString()));
    return true;
  }
  if (StartsWith(T, u"WITH "))
  {
    if (FTree->NewStatementDue())
      FTree->ConsiderStartingNewStatement();
    TNode* LCursor = Cursor();
    // WITH at the start of an empty clause begins a CTE: the CTE's WITH clause gets an open
    // keyword, and its first alias becomes the cursor.
    if (IsClauseOfStatement() && !FTree->HasNonWhiteSpaceNonCommentContent())
    {
      // A common table expression.
      EnterContainer(ntCTEWithClause);
      Keyword(AToken, FTree->SaveNewElement(ntContainerOpen, QString()));
      EnterContainer(ntCTEAlias);
    }
    else if (Path(ntContainerContentBody, ntPermissionsRecipient))
    {
      FTree->MoveToAncestorContainer(2, ntPermissionsBlock);
      FTree->StartNewContainer(ntDDLPermissionWith, AToken.Value(), ntContainerContentBody);
    }
    else if (IsOneOf(LCursor, {ntDDLProceduralBlock, ntDDLOtherBlock}))
      FTree->StartNewContainer(ntDDLWithClause, AToken.Value(), ntContainerContentBody);
    else if (LCursor->NodeType() == ntSelectionTarget)
      Keyword(AToken); // a table hint
    else
    {
      // In an open routine or sequence header, WITH stays in the header instead of starting a
      // clause.
      if (!FProceduralHeaderOpen)
        FTree->ConsiderStartingNewClause();
      Keyword(AToken);
    }
    return true;
  }
  return false;
}

// Saves a trigger condition as one node. Group 1's words form a compound keyword, and the
// remaining words, up to the last of group 2, are appended to the condition.
void TSQLTokenParser::ProcessTriggerCondition(const QRegularExpressionMatch& AMatch, const TPositions& APositions)
{
  const int32_t LOpening = WordCount(AMatch.captured(1));
  const int32_t LEvents = WordCount(AMatch.captured(2));
  // APositions holds at most seven significant tokens, so a match longer than that cannot be
  // placed and the call throws.
  if (static_cast<int32_t>(APositions.size()) < LOpening + LEvents)
    throw EAssertionFailed();
  TNode* LCondition = FTree->SaveNewElement(ntTriggerCondition, QString());
  TNode* LKeyword = FTree->SaveNewElement(ntCompoundKeyword, QString(), LCondition);
  LKeyword->SetAttribute(QStringLiteral("simpleText"), AMatch.captured(1));
  // Loops run over every token index between positions, so whitespace and comments between the
  // words are kept in place. With 2 opening and 3 event words, the keyword gets tokens
  // APositions[0] through APositions[1], and the condition gets those after APositions[1] through
  // APositions[4].
  for (int32_t LIndex = APositions.front(); LIndex <= APositions[LOpening - 1]; ++LIndex)
    AppendToken(Token(LIndex), ntOtherKeyword, LKeyword);
  const int32_t LLast = APositions[LOpening + LEvents - 1];
  for (int32_t LIndex = APositions[LOpening - 1] + 1; LIndex <= LLast; ++LIndex)
    AppendToken(Token(LIndex), ntOtherKeyword, LCondition);
  // FIndex is left on the last token taken, and the cursor returns to the condition's parent so
  // the condition is not left open.
  FIndex = LLast;
  FTree->SetCurrentContainer(LCondition->Parent());
}

// Places ELSE either in a CASE or on an IF. It always returns true, marking the word as an error
// when no owner is found.
bool TSQLTokenParser::ProcessElse(const TSQLToken& AToken)
{
  FTree->EscapeAnyBetweenConditions();
  FTree->EscapeAnySelectionTarget();
  FTree->EscapeJoinCondition();
  // In the body of a CASE THEN, the case statement is three levels up, and ELSE opens its ELSE
  // part.
  if (Path(ntContainerContentBody, ntCaseThen))
  {
    FTree->MoveToAncestorContainer(3, ntCaseStatement);
    FTree->StartNewContainer(ntCaseElse, AToken.Value(), ntContainerContentBody);
    return true;
  }
  FTree->EscapePartialStatementContainers();
  // An IF's ELSE can only follow a clause whose statement sits in a single-statement body.
  if (!(IsClauseOfStatement() && FTree->PathNameMatches(2, ntContainerSingleStatementBody)))
  {
    KeywordWithError(AToken);
    return true;
  }
  // Attach the ELSE to the innermost IF that still lacks one.
  TNode* LBody = Cursor()->Parent()->Parent();
  while (LBody && LBody->Parent())
  {
    TNode* LOwner = LBody->Parent();
    if (LOwner->NodeType() == ntIfStatement)
    {
      FTree->SetCurrentContainer(LOwner);
      FTree->StartNewContainer(ntElseClause, AToken.Value(), ntContainerSingleStatementBody);
      FTree->StartNewStatement();
      return true;
    }
    TNode* LNext = nullptr;
    // A body already owned by an ELSE clause or a WHILE loop cannot take this ELSE. The search
    // climbs four levels from the ELSE clause or three from the loop, and continues only if that
    // lands on another single-statement body, so IF a IF b x ELSE y reaches the inner IF first.
    if (LOwner->NodeType() == ntElseClause || LOwner->NodeType() == ntWhileLoop)
    {
      LNext = LOwner;
      for (int32_t LLevel = 0; LNext && LLevel < (LOwner->NodeType() == ntElseClause ? 4 : 3); ++LLevel)
        LNext = LNext->Parent();
    }
    if (!LNext || LNext->NodeType() != ntContainerSingleStatementBody)
      break;
    LBody = LNext;
  }
  KeywordWithError(AToken);
  return true;
}

// Tells whether a SELECT in the current clause carries on the current statement rather than
// starting one.
bool TSQLTokenParser::IsSelectContinuingStatement() const
{
  const TNode* LCursor = Cursor();
  const TNode* LFirst = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(LCursor);
  // A clause that starts with UNION, INTERSECT or EXCEPT continues the statement.
  if (LFirst && LFirst->NodeType() == ntSetOperatorClause)
    return true;
  bool LInsert = false;
  // Scans the statement's clauses in order. A clause that already starts with SELECT, VALUES, EXEC
  // or EXECUTE means the statement has its source, so the answer is false.
  for (const TNode* LClause : LCursor->Parent()->ChildrenByName(ntSQLClause))
  {
    if (ContentStartsWithKeyword(LClause, QStringLiteral("INSERT")))
      LInsert = true;
    const TNode* LClauseFirst = TParseTree::GetFirstNonWhitespaceNonCommentChildElement(LClause);
    if ((LClauseFirst && LClauseFirst->NodeType() == ntSelectKeyword) ||
        ContentStartsWithKeyword(LClause, QStringLiteral("VALUES")) ||
        ContentStartsWithKeyword(LClause, QStringLiteral("EXEC")) ||
        ContentStartsWithKeyword(LClause, QStringLiteral("EXECUTE")))
      return false;
  }
  // True only when an INSERT clause is present and no source clause was found. For INSERT INTO t
  // SELECT ... the SELECT continues; for INSERT INTO t VALUES (1) SELECT ... it does not.
  return LInsert;
}
