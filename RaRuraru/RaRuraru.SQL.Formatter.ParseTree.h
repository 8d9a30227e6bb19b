#pragma once

#include "RaRuraru.SQL.Formatter.Node.h"

// The deepest nesting of containers that the parser accepts and the
// formatter writes; deeper text is refused, since writing it recurses.
constexpr int32_t MaxSQLNestingDepth = 1500;

// The root of a parse tree and the builder that the parser drives: new nodes
// go to the current container, and the escapes leave open containers when a
// clause or a statement ends. Shape errors of the builder raise
// ESQLFormatterError; faults in the SQL are only marked.
class TParseTree : public TNode
{
public:
  explicit TParseTree(TNodeType ARootNodeType);

  TNode* CurrentContainer() const { return FCurrentContainer; }
  void SetCurrentContainer(TNode* AValue);
  bool ErrorFound() const { return FErrorFound; }
  void SetErrorFound(bool AValue);
  bool NewStatementDue() const { return FNewStatementDue; }
  void SetNewStatementDue(bool AValue) { FNewStatementDue = AValue; }

  TNode* SaveNewElement(TNodeType ANodeType, const QString& AValue);
  TNode* SaveNewElement(TNodeType ANodeType, const QString& AValue, TNode* ANode);
  TNode* SaveNewElementWithError(TNodeType ANodeType, const QString& AValue);
  TNode* SaveNewElementAsPriorSibling(TNodeType ANodeType, const QString& AValue, TNode* ANodeToSaveBefore);
  void SetError();

  void StartNewStatement();
  void StartNewStatement(TNode* ATargetNode);
  void StartNewContainer(TNodeType ANodeType, const QString& AValue, TNodeType ANewNodeType);

  bool PathNameMatches(int32_t ALevelsUp, TNodeType ANodeTypeToMatch) const;
  static bool PathNameMatches(const TNode* ATargetNode, int32_t ALevelsUp, TNodeType ANodeTypeToMatch);
  void MoveToAncestorContainer(int32_t ALevelsUp);
  void MoveToAncestorContainer(int32_t ALevelsUp, TNodeType ATargetContainerNodeType);

  bool HasNonWhiteSpaceNonCommentContent() const;
  static TNode* GetFirstNonWhitespaceNonCommentChildElement(const TNode* ATargetElement);
  void AppendNodesWithMapping(const TSQLTokenList& ATokens, TNodeType AOtherTokenMappingNodeType,
                              TNode* ATargetContainer);
  bool IsLatestTokenADDLDetailValue() const;
  bool IsLatestTokenAMiscName() const;

  void EscapeAnySelectionTarget();
  void EscapeAnyBetweenConditions();
  void EscapeJoinCondition();
  void EscapeMergeAction();
  void EscapePartialStatementContainers();
  void EscapeAnySingleOrPartialStatementContainers();
  void ConsiderStartingNewStatement(bool AEscape = true);
  void ConsiderStartingNewClause();
  bool FindValidBatchEnd();

private:
  bool HasNonWhiteSpaceNonSingleLineCommentContent() const;
  void RelocateTrailingComments(TNode* AContainer);
  TNode* GetNewStatementTarget(bool AForce);
  void EscapeCursorForBlock();
  TNode* LastContentNode() const;
  TNode* Ancestor(int32_t ALevelsUp) const;

  TNode* FCurrentContainer;
  int32_t FCurrentDepth = 0; // of the current container below the root
  bool FErrorFound = false;
  bool FNewStatementDue = false;
};
