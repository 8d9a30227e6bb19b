#include "RaRuraru.SQL.Formatter.Node.h"

#include <algorithm>

namespace
{

bool InList(TNodeType AType, TNodeTypeList ATypes)
{
  return std::find(ATypes.begin(), ATypes.end(), AType) != ATypes.end();
}

} // namespace

TNode::~TNode()
{
  // Freed without recursion, so that a very deep tree cannot exhaust the stack.
  std::vector<std::unique_ptr<TNode>> LPending;
  while (!FChildren.empty())
  {
    LPending.push_back(std::move(FChildren.back()));
    FChildren.pop_back();
  }
  while (!LPending.empty())
  {
    std::unique_ptr<TNode> LNode = std::move(LPending.back());
    LPending.pop_back();
    while (!LNode->FChildren.empty())
    {
      LPending.push_back(std::move(LNode->FChildren.back()));
      LNode->FChildren.pop_back();
    }
  }
}

QString TNode::GetAttributeValue(const QString& AName) const
{
  for (const auto& LAttribute : FAttributes)
    if (LAttribute.first == AName)
      return LAttribute.second;
  return QString();
}

void TNode::SetAttribute(const QString& AName, const QString& AValue)
{
  for (auto& LAttribute : FAttributes)
    if (LAttribute.first == AName)
    {
      LAttribute.second = AValue;
      return;
    }
  FAttributes.emplace_back(AName, AValue);
}

void TNode::RemoveAttribute(const QString& AName)
{
  FAttributes.erase(std::remove_if(FAttributes.begin(), FAttributes.end(),
                                   [&AName](const auto& LAttribute) { return LAttribute.first == AName; }),
                    FAttributes.end());
}

TNode::TNodes TNode::Children() const
{
  TNodes LResult;
  LResult.reserve(FChildren.size());
  for (const auto& LChild : FChildren)
    LResult.push_back(LChild.get());
  return LResult;
}

TNode* TNode::AddChild(std::unique_ptr<TNode> AChild)
{
  if (!AChild || AChild->FParent)
    throw ESQLFormatterError(QStringLiteral("Child cannot already have a parent!"));
  AChild->FParent = this;
  AChild->FIndexInParent = static_cast<int32_t>(FChildren.size());
  FChildren.push_back(std::move(AChild));
  return FChildren.back().get();
}

TNode* TNode::InsertChildBefore(std::unique_ptr<TNode> ANewChild, TNode* AExistingChild)
{
  if (!ANewChild || ANewChild->FParent)
    throw ESQLFormatterError(QStringLiteral("Child cannot already have a parent!"));
  if (!AExistingChild || AExistingChild->FParent != this)
    throw EAssertionFailed();
  const size_t LIndex = static_cast<size_t>(AExistingChild->FIndexInParent);
  ANewChild->FParent = this;
  TNode* LResult = ANewChild.get();
  FChildren.insert(FChildren.begin() + static_cast<std::ptrdiff_t>(LIndex), std::move(ANewChild));
  Renumber(LIndex);
  return LResult;
}

std::unique_ptr<TNode> TNode::RemoveChild(TNode* AChild)
{
  if (!AChild || AChild->FParent != this)
    return nullptr;
  const size_t LIndex = static_cast<size_t>(AChild->FIndexInParent);
  std::unique_ptr<TNode> LResult = std::move(FChildren[LIndex]);
  FChildren.erase(FChildren.begin() + static_cast<std::ptrdiff_t>(LIndex));
  Renumber(LIndex);
  LResult->FParent = nullptr;
  LResult->FIndexInParent = -1;
  return LResult;
}

void TNode::Renumber(size_t AFrom)
{
  for (size_t LIndex = AFrom; LIndex < FChildren.size(); ++LIndex)
    FChildren[LIndex]->FIndexInParent = static_cast<int32_t>(LIndex);
}

TNode* TNode::RootContainer()
{
  TNode* LNode = this;
  while (LNode->FParent)
    LNode = LNode->FParent;
  return LNode;
}

TNode::TNodes TNode::ChildrenByName(TNodeType ANodeType) const
{
  return ChildrenByNames({ANodeType});
}

TNode::TNodes TNode::ChildrenByNames(TNodeTypeList ANodeTypes) const
{
  TNodes LResult;
  for (const auto& LChild : FChildren)
    if (InList(LChild->FNodeType, ANodeTypes))
      LResult.push_back(LChild.get());
  return LResult;
}

TNode::TNodes TNode::ChildrenExcludingNames(TNodeTypeList ANodeTypes) const
{
  TNodes LResult;
  for (const auto& LChild : FChildren)
    if (!InList(LChild->FNodeType, ANodeTypes))
      LResult.push_back(LChild.get());
  return LResult;
}

TNode* TNode::NextSibling() const
{
  if (!FParent || FIndexInParent + 1 >= FParent->ChildCount())
    return nullptr;
  return FParent->FChildren[static_cast<size_t>(FIndexInParent + 1)].get();
}

TNode* TNode::PreviousSibling() const
{
  if (!FParent || FIndexInParent <= 0)
    return nullptr;
  return FParent->FChildren[static_cast<size_t>(FIndexInParent - 1)].get();
}
