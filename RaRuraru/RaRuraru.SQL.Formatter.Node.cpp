/*
 * Defines the SQL parse-tree node and a thread-local pool that serves allocations of exactly
 * sizeof(TNode). Each thread carves slots in order from a 64 KiB block aligned to its size. Delete
 * finds the block header by masking the node's address, and the block's atomic count frees the
 * block when it reaches zero. A node owns its children through unique_ptr and records its parent
 * and its index in that parent. Insertion and removal renumber the later siblings, which keeps
 * sibling navigation a direct index.
 */
#include "RaRuraru.SQL.Formatter.Node.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace
{

// The pool of nodes. Each thread carves nodes from its current block in
// turn; a freed slot is not reused, since a tree is freed as a whole, and a
// block goes back to the heap when its last node is freed. A block is found
// from a node's address (blocks are aligned to their size), and its count is
// atomic, so that a node may be freed on another thread than its own.
constexpr std::size_t NodeBlockSize = 64 * 1024;
// Rounds the slot size up to a multiple of the alignment: a 90-byte node with 8-byte alignment
// takes 96-byte slots.
constexpr std::size_t NodeSlotSize = (sizeof(TNode) + alignof(TNode) - 1) / alignof(TNode) * alignof(TNode);

struct TNodeBlock
{
  // The slots not yet freed, and one more while a thread carves from it.
  std::atomic<std::ptrdiff_t> Pending;
};
// The header is rounded the same way, so the first slot after it is aligned for TNode.
constexpr std::size_t NodeBlockHeader = (sizeof(TNodeBlock) + alignof(TNode) - 1) / alignof(TNode) * alignof(TNode);
constexpr std::ptrdiff_t NodeSlotCount = (NodeBlockSize - NodeBlockHeader) / NodeSlotSize;

// fetch_sub returns the value before the subtraction, so only the call that brings the count to
// zero frees the block. The acq_rel ordering makes the other threads' earlier writes visible
// before the free.
void ReleaseNodeSlots(TNodeBlock* ABlock, std::ptrdiff_t ACount)
{
  if (ABlock->Pending.fetch_sub(ACount, std::memory_order_acq_rel) == ACount)
  {
    ABlock->~TNodeBlock();
    std::free(ABlock);
  }
}

class TNodePool
{
public:
  TNodePool() = default;
  TNodePool(const TNodePool&) = delete;
  TNodePool& operator=(const TNodePool&) = delete;
  // At thread exit, the pool gives back its unused slots and its own hold. The block lives on
  // until the last of its handed-out nodes is deleted, even on another thread.
  ~TNodePool() { Retire(); }

  void* Allocate()
  {
    // Both pointers start as null and are therefore equal, so the first allocation creates a
    // block.
    if (FNext == FEnd)
      NewBlock();
    void* LSlot = FNext;
    FNext += NodeSlotSize;
    return LSlot;
  }

private:
  void NewBlock()
  {
    Retire();
    // Aligning the block to its own size is what lets operator delete find the header by masking
    // the low address bits.
    void* LMemory = std::aligned_alloc(NodeBlockSize, NodeBlockSize);
    if (!LMemory)
      throw std::bad_alloc();
    // Every slot is counted as pending up front, plus one for the pool's hold. Retire later
    // subtracts the slots that were never handed out.
    FBlock = new (LMemory) TNodeBlock{NodeSlotCount + 1};
    FNext = static_cast<char*>(LMemory) + NodeBlockHeader;
    FEnd = FNext + NodeSlotCount * static_cast<std::ptrdiff_t>(NodeSlotSize);
  }

  // The slots never handed out, and the pool's own hold on the block.
  void Retire()
  {
    if (!FBlock)
      return;
    // For a block of N slots with 10 handed out, this releases N-10+1 and leaves 10. The 10th node
    // deleted then frees the block.
    ReleaseNodeSlots(FBlock, (FEnd - FNext) / static_cast<std::ptrdiff_t>(NodeSlotSize) + 1);
    FBlock = nullptr;
    FNext = FEnd = nullptr;
  }

  TNodeBlock* FBlock = nullptr;
  char* FNext = nullptr;
  char* FEnd = nullptr;
};

// Each thread carves from its own block, so allocation needs no lock.
thread_local TNodePool GNodePool;

const TNode::TAttributes GNoAttributes;

bool InList(TNodeType AType, TNodeTypeList ATypes)
{
  return std::find(ATypes.begin(), ATypes.end(), AType) != ATypes.end();
}

} // namespace

// A derived node is larger than TNode, so it goes to the global heap. Only objects of exactly
// TNode's size use the pool.
void* TNode::operator new(std::size_t ASize)
{
  // Derived nodes (the tree's root) are few: they take the heap.
  return ASize == sizeof(TNode) ? GNodePool.Allocate() : ::operator new(ASize);
}

void TNode::operator delete(void* ANode, std::size_t ASize)
{
  // The sized delete gets the same size that new saw, so each node is freed by the allocator that
  // served it.
  if (ASize != sizeof(TNode))
  {
    ::operator delete(ANode);
    return;
  }
  const auto LAddress = reinterpret_cast<std::uintptr_t>(ANode);
  ReleaseNodeSlots(reinterpret_cast<TNodeBlock*>(LAddress & ~std::uintptr_t(NodeBlockSize - 1)), 1);
}

// Each node popped from LPending has its children moved into LPending first. When it is destroyed
// at the end of the iteration, its own destructor finds no children, so the depth of recursion
// stays at one.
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

const TNode::TAttributes& TNode::Attributes() const
{
  return FAttributes ? *FAttributes : GNoAttributes;
}

// The search is linear and returns the first match. A missing name and an empty value give the
// same result.
QString TNode::GetAttributeValue(const QString& AName) const
{
  for (const auto& LAttribute : Attributes())
    if (LAttribute.first == AName)
      return LAttribute.second;
  return QString();
}

void TNode::SetAttribute(const QString& AName, const QString& AValue)
{
  // The list is created only when a node gets its first attribute.
  if (!FAttributes)
    FAttributes = std::make_unique<TAttributes>();
  for (auto& LAttribute : *FAttributes)
    if (LAttribute.first == AName)
    {
      LAttribute.second = AValue;
      return;
    }
  // A new name is appended, so attributes keep the order in which they were first set.
  FAttributes->emplace_back(AName, AValue);
}

void TNode::RemoveAttribute(const QString& AName)
{
  if (!FAttributes)
    return;
  // An emptied list stays allocated; Attributes then returns it rather than the shared empty one.
  FAttributes->erase(std::remove_if(FAttributes->begin(), FAttributes->end(),
                                    [&AName](const auto& LAttribute) { return LAttribute.first == AName; }),
                     FAttributes->end());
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
  // A null child is rejected with the same message as a child that already has a parent.
  if (!AChild || AChild->FParent)
    throw ESQLFormatterError(QStringLiteral("Child cannot already have a parent!"));
  AChild->FParent = this;
  // The index is the child's position once it is pushed, so no renumbering is needed.
  AChild->FIndexInParent = static_cast<int32_t>(FChildren.size());
  if (FChildren.empty())
    FChildren.reserve(4);
  FChildren.push_back(std::move(AChild));
  return FChildren.back().get();
}

TNode* TNode::InsertChildBefore(std::unique_ptr<TNode> ANewChild, TNode* AExistingChild)
{
  if (!ANewChild || ANewChild->FParent)
    throw ESQLFormatterError(QStringLiteral("Child cannot already have a parent!"));
  // The existing child must belong to this node, or its index would point into another node's
  // list.
  if (!AExistingChild || AExistingChild->FParent != this)
    throw EAssertionFailed();
  const size_t LIndex = static_cast<size_t>(AExistingChild->FIndexInParent);
  ANewChild->FParent = this;
  TNode* LResult = ANewChild.get();
  FChildren.insert(FChildren.begin() + static_cast<std::ptrdiff_t>(LIndex), std::move(ANewChild));
  // With children A(0), B(1) and C(2), inserting X before B gives X(1), B(2), C(3). The
  // renumbering starts at X's slot.
  Renumber(LIndex);
  return LResult;
}

std::unique_ptr<TNode> TNode::RemoveChild(TNode* AChild)
{
  if (!AChild || AChild->FParent != this)
    return nullptr;
  const size_t LIndex = static_cast<size_t>(AChild->FIndexInParent);
  // The child is moved out first, so erasing its now-empty slot does not destroy it.
  std::unique_ptr<TNode> LResult = std::move(FChildren[LIndex]);
  FChildren.erase(FChildren.begin() + static_cast<std::ptrdiff_t>(LIndex));
  Renumber(LIndex);
  // Clearing the parent lets the returned node be passed to AddChild or InsertChildBefore again.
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
  // The last child, or a node without a parent, has no next sibling and returns null.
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
