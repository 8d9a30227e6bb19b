/*
 * Builds the parse tree that the formatter walks: a root node with a current-container pointer
 * where new nodes go, and helpers that add nodes, mark errors and test or climb the current path.
 * The parser calls the Escape methods and the ConsiderStartingNew methods to leave the containers
 * that a finished statement or clause closes. RelocateTrailingComments then moves comments that
 * begin a line out of the container left behind to just before the new one. After construction
 * every move of the pointer goes through SetCurrentContainer, which keeps FCurrentDepth in step
 * and refuses depths of MaxSQLNestingDepth or more.
 */
#include "RaRuraru.SQL.Formatter.ParseTree.h"

#include "RaRuraru.SQL.Formatter.Words.h"

#include <algorithm>
#include <array>

namespace
{

using enum TNodeType;

bool HasLineBreak(const QString& AText)
{
  // Codes 13 and 10 are CR and LF.
  return std::any_of(AText.begin(), AText.end(), [](QChar C) { return C.unicode() == 13 || C.unicode() == 10; });
}

bool IsOneOf(const TNode* ANode, TNodeTypeList ATypes)
{
  // A null node matches no type.
  return ANode && std::find(ATypes.begin(), ATypes.end(), ANode->NodeType()) != ATypes.end();
}

const QString GErrorFound = QStringLiteral("errorFound");

} // namespace

// The root starts as its own current container.
TParseTree::TParseTree(TNodeType ARootNodeType) : TNode(ARootNodeType, QString()), FCurrentContainer(this) {}

void TParseTree::SetCurrentContainer(TNode* AValue)
{
  if (!AValue)
    throw ESQLFormatterError(QStringLiteral("Current container not assigned."));
  if (AValue == FCurrentContainer)
    return;
  // The new container is met where its few nearest ancestors join the
  // current container's path: the walk costs the levels that are entered or
  // left, never the whole depth, so deep nesting stays linear.
  constexpr int32_t LNear = 8;
  std::array<const TNode*, LNear> LAncestors{};
  int32_t LCount = 0;
  // Index 0 is AValue itself, index 1 its parent, and so on, up to eight nodes.
  for (const TNode* LNode = AValue; LNode && LCount < LNear; LNode = LNode->Parent())
    LAncestors[static_cast<size_t>(LCount++)] = LNode;
  int32_t LDepth = -1;
  int32_t LUp = 0;
  for (const TNode* LNode = FCurrentContainer; LNode && LDepth < 0; LNode = LNode->Parent(), ++LUp)
    for (int32_t LIndex = 0; LIndex < LCount; ++LIndex)
      if (LAncestors[static_cast<size_t>(LIndex)] == LNode)
      {
        // The shared node lies LUp levels above the current container, and AValue is LIndex levels
        // below it. With the current container at depth 5, moving to a sibling matches index 1 at
        // LUp 1, giving 5 - 1 + 1 = 5; moving to the grandparent matches index 0 at LUp 2, giving
        // 3.
        LDepth = FCurrentDepth - LUp + LIndex;
        break;
      }
  if (LDepth < 0)
  {
    // Far from the current path: the new container's own depth tells.
    const TNode* LNode = AValue;
    // Counts the levels up to the top; reaching any top other than this root means the node
    // belongs to another tree.
    for (LDepth = 0; LNode->Parent(); LNode = LNode->Parent())
      ++LDepth;
    if (LNode != this)
      throw ESQLFormatterError(
          QStringLiteral("Current container node can only be set to an element in the current document."));
  }
  // Refused as soon as it is passed: a deeper tree could not be written.
  if (LDepth >= MaxSQLNestingDepth)
    throw ESQLFormatterError(QStringLiteral("The SQL is nested too deeply to format."));
  FCurrentContainer = AValue;
  FCurrentDepth = LDepth;
}

void TParseTree::SetErrorFound(bool AValue)
{
  FErrorFound = AValue;
  // The flag is mirrored as an attribute on the root, set to "1" or removed.
  if (AValue)
    SetAttribute(GErrorFound, QStringLiteral("1"));
  else
    RemoveAttribute(GErrorFound);
}

TNode* TParseTree::SaveNewElement(TNodeType ANodeType, const QString& AValue)
{
  return SaveNewElement(ANodeType, AValue, FCurrentContainer);
}

TNode* TParseTree::SaveNewElement(TNodeType ANodeType, const QString& AValue, TNode* ANode)
{
  // The tree takes ownership of the new node; the returned pointer stays owned by ANode.
  return ANode->AddChild(std::make_unique<TNode>(ANodeType, AValue));
}

TNode* TParseTree::SaveNewElementWithError(TNodeType ANodeType, const QString& AValue)
{
  TNode* LNode = SaveNewElement(ANodeType, AValue);
  SetError();
  return LNode;
}

TNode* TParseTree::SaveNewElementAsPriorSibling(TNodeType ANodeType, const QString& AValue, TNode* ANodeToSaveBefore)
{
  // ANodeToSaveBefore must have a parent.
  return ANodeToSaveBefore->Parent()->InsertChildBefore(std::make_unique<TNode>(ANodeType, AValue), ANodeToSaveBefore);
}

void TParseTree::SetError()
{
  // The current container is marked, and the root records that an error was found.
  FCurrentContainer->SetAttribute(QStringLiteral("hasError"), QStringLiteral("1"));
  SetErrorFound(true);
}

void TParseTree::StartNewStatement()
{
  StartNewStatement(FCurrentContainer);
}

void TParseTree::StartNewStatement(TNode* ATargetNode)
{
  FNewStatementDue = false;
  TNode* LStatement = SaveNewElement(ntSQLStatement, QString(), ATargetNode);
  // The new clause inside the new statement becomes the current container.
  SetCurrentContainer(SaveNewElement(ntSQLClause, QString(), LStatement));
}

void TParseTree::StartNewContainer(TNodeType ANodeType, const QString& AValue, TNodeType ANewNodeType)
{
  // The outer node and its open part carry no text; AValue goes to a keyword inside the open part.
  // StartNewContainer(X, "K", ntContainerContentBody) builds X holding an open part with keyword
  // "K", then a body, and the body becomes current.
  SetCurrentContainer(SaveNewElement(ANodeType, QString()));
  TNode* LOpen = SaveNewElement(ntContainerOpen, QString());
  SaveNewElement(ntOtherKeyword, AValue, LOpen);
  SetCurrentContainer(SaveNewElement(ANewNodeType, QString()));
}

bool TParseTree::PathNameMatches(int32_t ALevelsUp, TNodeType ANodeTypeToMatch) const
{
  return PathNameMatches(FCurrentContainer, ALevelsUp, ANodeTypeToMatch);
}

bool TParseTree::PathNameMatches(const TNode* ATargetNode, int32_t ALevelsUp, TNodeType ANodeTypeToMatch)
{
  const TNode* LNode = ATargetNode;
  // Level 0 is the node itself; climbing past the root gives false.
  for (int32_t LLevel = 0; LNode && LLevel < ALevelsUp; ++LLevel)
    LNode = LNode->Parent();
  return LNode && LNode->NodeType() == ANodeTypeToMatch;
}

TNode* TParseTree::Ancestor(int32_t ALevelsUp) const
{
  TNode* LNode = FCurrentContainer;
  // Null when ALevelsUp goes past the root.
  for (int32_t LLevel = 0; LNode && LLevel < ALevelsUp; ++LLevel)
    LNode = LNode->Parent();
  return LNode;
}

void TParseTree::MoveToAncestorContainer(int32_t ALevelsUp)
{
  MoveToAncestorContainer(ALevelsUp, ntNone);
}

void TParseTree::MoveToAncestorContainer(int32_t ALevelsUp, TNodeType ATargetContainerNodeType)
{
  TNode* LNode = Ancestor(ALevelsUp);
  // ntNone skips the type check; a null ancestor is then refused by SetCurrentContainer.
  if (ATargetContainerNodeType != ntNone && (!LNode || LNode->NodeType() != ATargetContainerNodeType))
    throw ESQLFormatterError(QStringLiteral("Ancestor node does not match expected name."));
  SetCurrentContainer(LNode);
}

bool TParseTree::HasNonWhiteSpaceNonCommentContent() const
{
  for (int32_t LIndex = 0; LIndex < FCurrentContainer->ChildCount(); ++LIndex)
    if (!IsWhitespaceOrCommentNodeType(FCurrentContainer->Child(LIndex)->NodeType()))
      return true;
  return false;
}

bool TParseTree::HasNonWhiteSpaceNonSingleLineCommentContent() const
{
  for (int32_t LIndex = 0; LIndex < FCurrentContainer->ChildCount(); ++LIndex)
  {
    const TNode* LChild = FCurrentContainer->Child(LIndex);
    const TNodeType LType = LChild->NodeType();
    if (LType == ntMultiLineComment ? HasLineBreak(LChild->TextValue())
                                    : LType != ntWhitespace && LType != ntSingleLineComment)
      return true;
  }
  return false;
}

TNode* TParseTree::GetFirstNonWhitespaceNonCommentChildElement(const TNode* ATargetElement)
{
  for (int32_t LIndex = 0; LIndex < ATargetElement->ChildCount(); ++LIndex)
    if (!IsWhitespaceOrCommentNodeType(ATargetElement->Child(LIndex)->NodeType()))
      return ATargetElement->Child(LIndex);
  return nullptr;
}

TNode* TParseTree::LastContentNode() const
{
  for (int32_t LIndex = FCurrentContainer->ChildCount() - 1; LIndex >= 0; --LIndex)
    if (!IsWhitespaceOrCommentNodeType(FCurrentContainer->Child(LIndex)->NodeType()))
      return FCurrentContainer->Child(LIndex);
  return nullptr;
}

void TParseTree::AppendNodesWithMapping(const TSQLTokenList& ATokens, TNodeType AOtherTokenMappingNodeType,
                                        TNode* ATargetContainer)
{
  for (const TSQLToken* LToken : ATokens)
  {
    // Only ttOtherNode takes the given node type; every other token type keeps its own mapping.
    // Nodes are appended in list order.
    const TNodeType LType = LToken->TokenType() == TSQLTokenType::ttOtherNode
                                ? AOtherTokenMappingNodeType
                                : TokenTypeToNodeType(LToken->TokenType());
    SaveNewElement(LType, LToken->Value(), ATargetContainer);
  }
}

bool TParseTree::IsLatestTokenADDLDetailValue() const
{
  const TNode* LNode = LastContentNode();
  if (!IsOneOf(LNode, {ntCompoundKeyword, ntDataTypeKeyword, ntOtherKeyword}))
    return false;
  static const TSQLWordSet GWords{"NVARCHAR",  "VARCHAR", "DECIMAL",        "DEC",       "NUMERIC",
                                  "VARBINARY", "DEFAULT", "IDENTITY",       "XML",       "CHAR",
                                  "CHARACTER", "FLOAT",   "DATETIMEOFFSET", "DATETIME2", "TIME"};
  // Compound keywords are matched by their simpleText attribute, ignoring case; single keywords by
  // the upper case of their text.
  return LNode->NodeType() == ntCompoundKeyword
             ? GWords.ContainsIgnoringCase(LNode->GetAttributeValue(QStringLiteral("simpleText")))
             : GWords.ContainsUpperOf(LNode->TextValue());
}

bool TParseTree::IsLatestTokenAMiscName() const
{
  const TNode* LNode = LastContentNode();
  if (!LNode)
    return false;
  if (LNode->NodeType() == ntBracketQuotedName)
    return true;
  if (!IsOneOf(LNode, {ntOtherNode, ntFunctionKeyword}))
    return false;
  static const TSQLWordSet GWords{"AND", "OR",   "NOT", "BETWEEN", "LIKE", "CONTAINS", "EXISTS",    "FREETEXT", "IN",
                                  "ALL", "SOME", "ANY", "FROM",    "JOIN", "UNION",    "UNION ALL", "USING",    "AS"};
  // A bracket-quoted name always counts; a plain word counts unless it is one of the listed
  // operators and joining words, so "Customers" counts and "and" does not.
  return !GWords.ContainsUpperOf(LNode->TextValue());
}

void TParseTree::EscapeAnySelectionTarget()
{
  if (FCurrentContainer->NodeType() == ntSelectionTarget)
    MoveToAncestorContainer(1);
}

void TParseTree::EscapeAnyBetweenConditions()
{
  if (PathNameMatches(0, ntBetweenUpperBound) && PathNameMatches(1, ntBetweenCondition))
    MoveToAncestorContainer(2);
}

void TParseTree::EscapeJoinCondition()
{
  if (PathNameMatches(0, ntContainerContentBody) && PathNameMatches(1, ntJoinOnSection))
    MoveToAncestorContainer(2);
}

void TParseTree::EscapeMergeAction()
{
  // The clause, its statement and the merge action are levels 0 to 2; the move lands on the merge
  // action's grandparent, and only once the clause has content.
  if (PathNameMatches(0, ntSQLClause) && PathNameMatches(1, ntSQLStatement) && PathNameMatches(2, ntMergeAction) &&
      HasNonWhiteSpaceNonCommentContent())
    MoveToAncestorContainer(4);
}

void TParseTree::EscapeCursorForBlock()
{
  // Five levels up is the grandparent of the cursor-for block.
  if (PathNameMatches(0, ntSQLClause) && PathNameMatches(1, ntSQLStatement) &&
      PathNameMatches(2, ntContainerContentBody) && PathNameMatches(3, ntCursorForBlock) &&
      HasNonWhiteSpaceNonCommentContent())
    MoveToAncestorContainer(5);
}

void TParseTree::EscapePartialStatementContainers()
{
  // Both are taken before any move; at most one branch below moves the container.
  const TNode* LParent = Ancestor(1);
  const TNode* LGrandparent = Ancestor(2);
  const bool LInBody = PathNameMatches(0, ntContainerContentBody);
  if (IsOneOf(FCurrentContainer, {ntDDLCreateTableOrViewBlock, ntDDLAlterTableOrViewBlock, ntDDLProceduralBlock,
                                  ntDDLOtherBlock, ntDDLDeclareBlock, ntDDLSequenceBlock, ntDDLForSelectBlock}))
    MoveToAncestorContainer(1);
  else if (LInBody && IsOneOf(LParent, {ntCursorForOptions}))
    MoveToAncestorContainer(3);
  else if (LInBody && IsOneOf(LParent, {ntPermissionsRecipient}))
    MoveToAncestorContainer(3);
  else if (LInBody && IsOneOf(LParent, {ntDDLWithClause}) &&
           IsOneOf(LGrandparent, {ntPermissionsBlock, ntDDLCreateTableOrViewBlock, ntDDLAlterTableOrViewBlock,
                                  ntDDLProceduralBlock, ntDDLOtherBlock, ntDDLDeclareBlock}))
    MoveToAncestorContainer(3);
  else if (FCurrentContainer->NodeType() == ntMergeWhen ||
           (LInBody && IsOneOf(LParent, {ntCTEWithClause, ntDDLDeclareBlock})))
    MoveToAncestorContainer(2);
  else if (LInBody && IsOneOf(LParent, {ntDDLPermissionWith}) && IsOneOf(LGrandparent, {ntPermissionsBlock}))
    MoveToAncestorContainer(3);
}

void TParseTree::EscapeAnySingleOrPartialStatementContainers()
{
  // These three escapes run even for an empty container; the rest need content.
  EscapeAnyBetweenConditions();
  EscapeAnySelectionTarget();
  EscapeJoinCondition();
  if (!HasNonWhiteSpaceNonCommentContent())
    return;
  EscapeCursorForBlock();
  EscapeMergeAction();
  EscapePartialStatementContainers();
  // A finished single statement closes every IF, ELSE and WHILE whose body it was.
  while (PathNameMatches(0, ntSQLClause) && PathNameMatches(1, ntSQLStatement) &&
         PathNameMatches(2, ntContainerSingleStatementBody))
  {
    TNode* LBody = Ancestor(2);
    TNode* LOwner = LBody->Parent();
    if (LOwner->NodeType() == ntElseClause)
      SetCurrentContainer(LOwner->Parent()->Parent());
    else
      SetCurrentContainer(LOwner->Parent());
  }
}

TNode* TParseTree::GetNewStatementTarget(bool AForce)
{
  EscapeAnySingleOrPartialStatementContainers();
  // Under IF or WHILE a new single-statement body is made for the coming statement and returned as
  // the target.
  if (FCurrentContainer->NodeType() == ntBooleanExpression &&
      IsOneOf(FCurrentContainer->Parent(), {ntIfStatement, ntWhileLoop}))
    return SaveNewElement(ntContainerSingleStatementBody, QString(), FCurrentContainer->Parent());
  if (PathNameMatches(0, ntSQLClause) && PathNameMatches(1, ntSQLStatement) &&
      (AForce || HasNonWhiteSpaceNonSingleLineCommentContent()))
    return Ancestor(2);
  return nullptr;
}

void TParseTree::ConsiderStartingNewStatement(bool AEscape)
{
  EscapeAnyBetweenConditions();
  EscapeAnySelectionTarget();
  EscapeJoinCondition();
  // Taken after the first escapes but before GetNewStatementTarget escapes further; when that
  // moves the container, both containers give up their trailing comments.
  TNode* LPrevious = FCurrentContainer;
  if (!AEscape)
    return;
  TNode* LTarget = GetNewStatementTarget(false);
  if (!LTarget)
    return;
  TNode* LEscaped = FCurrentContainer;
  // The new statement is started first, so the relocated comments land in it before its first
  // clause.
  StartNewStatement(LTarget);
  if (LEscaped != LPrevious)
    RelocateTrailingComments(LEscaped);
  RelocateTrailingComments(LPrevious);
}

void TParseTree::ConsiderStartingNewClause()
{
  EscapeAnySelectionTarget();
  EscapeAnyBetweenConditions();
  EscapePartialStatementContainers();
  EscapeJoinCondition();
  TNode* LClause = FCurrentContainer;
  // A clause with content gets a sibling clause, and its line-starting trailing comments move to
  // just before that new clause.
  if (LClause->NodeType() == ntSQLClause && HasNonWhiteSpaceNonSingleLineCommentContent())
  {
    SetCurrentContainer(SaveNewElement(ntSQLClause, QString(), LClause->Parent()));
    RelocateTrailingComments(LClause);
  }
  else if (IsOneOf(LClause, {ntExpressionParens, ntInParens, ntSelectionTargetParens, ntSQLStatement}))
    SetCurrentContainer(SaveNewElement(ntSQLClause, QString()));
}

void TParseTree::RelocateTrailingComments(TNode* AContainer)
{
  TNode* LTarget = FCurrentContainer;
  TNode* LTargetParent = LTarget->Parent();
  TNode* LInsertBefore = LTarget;
  TNode* LContainer = AContainer;
  TNode* LNode = LContainer->LastChild();
  // Walks back from the last child, skipping white space. A comment preceded by a break moves,
  // together with everything after it, to just before the current container. A comment preceded by
  // another comment or by white space without a break is stepped over. Any other node with text
  // ends the walk, and a node without text is entered at its last child.
  while (LNode)
  {
    if (LNode->NodeType() == ntWhitespace)
    {
      LNode = LNode->PreviousSibling();
      continue;
    }
    const TNode* LPrevious = LNode->PreviousSibling();
    if (IsCommentNodeType(LNode->NodeType()) && LPrevious && IsWhitespaceOrCommentNodeType(LPrevious->NodeType()))
    {
      if (LPrevious->NodeType() == ntWhitespace && HasLineBreak(LPrevious->TextValue()))
      {
        // The comment starts a line: it and what follows it belong to what comes next.
        if (!LTargetParent)
          return;
        TNode* LLast = nullptr;
        do
        {
          LLast = LContainer->LastChild();
          // Each removed last child goes before the one inserted just before it, so the moved
          // nodes keep their order: [comment, break, current container].
          LInsertBefore = LTargetParent->InsertChildBefore(LContainer->RemoveChild(LLast), LInsertBefore);
        } while (LLast != LNode);
        LNode = LContainer->LastChild();
      }
      else
        LNode = LNode->PreviousSibling();
      continue;
    }
    if (!LNode->TextValue().isEmpty())
      return;
    LContainer = LNode;
    LNode = LNode->LastChild();
  }
}

bool TParseTree::FindValidBatchEnd()
{
  // Even when it returns false this runs the escapes and, under IF or WHILE, adds a
  // single-statement body.
  const TNode* LTarget = GetNewStatementTarget(true);
  return LTarget && (LTarget->NodeType() == ntSQLRoot ||
                     (LTarget->NodeType() == ntContainerContentBody && IsOneOf(LTarget->Parent(), {ntDDLAsBlock})));
}
