#pragma once

#include "RaRuraru.SQL.Formatter.Types.h"

#include <array>
#include <cstddef>
#include <memory>
#include <utility>
#include <vector>

// Kinds of comment nodes, and the kinds that carry no statement content.
inline constexpr std::array<TNodeType, 2> CommentNodeTypes{TNodeType::ntMultiLineComment,
                                                           TNodeType::ntSingleLineComment};
inline constexpr std::array<TNodeType, 3> WhitespaceAndCommentNodeTypes{
    TNodeType::ntWhitespace, TNodeType::ntMultiLineComment, TNodeType::ntSingleLineComment};

constexpr bool IsCommentNodeType(TNodeType AType)
{
  return AType == TNodeType::ntMultiLineComment || AType == TNodeType::ntSingleLineComment;
}
constexpr bool IsWhitespaceOrCommentNodeType(TNodeType AType)
{
  return AType == TNodeType::ntWhitespace || IsCommentNodeType(AType);
}

using TNodeTypeList = std::initializer_list<TNodeType>;

// A node of the SQL parse tree: a kind, the text of a leaf, string
// attributes and owned children in document order.
class TNode
{
public:
  using TNodes = std::vector<TNode*>;

  TNode() = default;
  TNode(TNodeType ANodeType, const QString& AValue) : FNodeType(ANodeType), FTextValue(AValue) {}
  virtual ~TNode();
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  // Nodes come from blocks of a pool rather than one heap block each: a big
  // script has millions of them, and they are mostly freed together.
  static void* operator new(std::size_t ASize);
  static void operator delete(void* ANode, std::size_t ASize);

  TNodeType NodeType() const { return FNodeType; }
  const QString& TextValue() const { return FTextValue; }
  TNode* Parent() const { return FParent; }
  void SetParent(TNode* AValue) { FParent = AValue; }

  QString GetAttributeValue(const QString& AName) const;
  void SetAttribute(const QString& AName, const QString& AValue);
  void RemoveAttribute(const QString& AName);
  using TAttributes = std::vector<std::pair<QString, QString>>;
  const TAttributes& Attributes() const;

  int32_t ChildCount() const { return static_cast<int32_t>(FChildren.size()); }
  TNode* Child(int32_t AIndex) const { return FChildren.at(static_cast<size_t>(AIndex)).get(); }
  TNode* FirstChild() const { return FChildren.empty() ? nullptr : FChildren.front().get(); }
  TNode* LastChild() const { return FChildren.empty() ? nullptr : FChildren.back().get(); }
  TNodes Children() const;

  // Both raise "Child cannot already have a parent!" for a linked node.
  TNode* AddChild(std::unique_ptr<TNode> AChild);
  TNode* InsertChildBefore(std::unique_ptr<TNode> ANewChild, TNode* AExistingChild);
  // Unlinks the child and hands it back; it is freed when the result is dropped.
  std::unique_ptr<TNode> RemoveChild(TNode* AChild);

  TNode* RootContainer();
  TNodes ChildrenByName(TNodeType ANodeType) const;
  TNodes ChildrenByNames(TNodeTypeList ANodeTypes) const;
  TNodes ChildrenExcludingNames(TNodeTypeList ANodeTypes) const;
  TNode* NextSibling() const;
  TNode* PreviousSibling() const;

private:
  void Renumber(size_t AFrom);

  std::unique_ptr<TAttributes> FAttributes; // few and rare: a list, made when the first is set
  std::vector<std::unique_ptr<TNode>> FChildren;
  TNode* FParent = nullptr;
  int32_t FIndexInParent = -1;
  TNodeType FNodeType = TNodeType::ntNone;
  QString FTextValue;
};
