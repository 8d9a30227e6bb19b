// Fuzz target of the XML tree's scanner: any text scans, from a buffer of
// exactly its length, into a consistent tree whose spans lie inside the text
// and run forward, and whose siblings stand in the order of the text.

#include "Scrivora.XMLTree.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

// Equal positions count as before, so a block may begin and end at one place, and two siblings may
// begin at the same position; lines compare first, then characters.
bool Before(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char <= B.Char);
}

// Walks the ACount rows of one parent (NoNode means the roots) and checks three things for each
// row: the node index is in range, the node's Parent and Row point back to this slot, and its
// block begins at character 1 or later, ends no earlier than it begins, ends by line ALines, and
// begins no earlier than the sibling before it.
void CheckChildren(const TXMLTreeNodes& ANodes, int32_t AParent, int32_t ACount, int32_t ALines)
{
  // {0, 0} comes before any begin whose Char is at least 1, so the first row always passes the
  // order check.
  TVellocTextPosition LPrevious{0, 0};
  for (int32_t LRow = 0; LRow < ACount; ++LRow)
  {
    const int32_t LNode = AParent == TXMLTreeNodes::NoNode ? ANodes.Root(LRow) : ANodes.Child(AParent, LRow);
    if (LNode < 0 || LNode >= ANodes.Count() || ANodes.Parent(LNode) != AParent || ANodes.Row(LNode) != LRow)
      std::abort();
    const TVellocTextPosition LBegin = ANodes.BlockBegin(LNode);
    const TVellocTextPosition LEnd = ANodes.BlockEnd(LNode);
    if (LBegin.Char < 1 || !Before(LBegin, LEnd) || LEnd.Line > ALines || !Before(LPrevious, LBegin))
      std::abort();
    LPrevious = LBegin;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QString LText = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  // At least one element, so the allocation is never of zero length; the view handed on still has
  // the text's exact length.
  const auto LBuffer = std::make_unique<char16_t[]>(size_t(std::max<qsizetype>(LText.size(), 1)));
  std::copy_n(reinterpret_cast<const char16_t*>(LText.constData()), LText.size(), LBuffer.get());
  int32_t LLineBreaks = 0;
  TXMLTreeNodes LNodes;
  ScanXMLTree(QStringView(LBuffer.get(), LText.size()), LNodes, [&LLineBreaks] { ++LLineBreaks; });
  int32_t LLines = 0;
  // A "\r\n" pair counts once and a lone "\r" or "\n" counts once each; for example, "a\r\nb\rc\n"
  // gives 3.
  for (qsizetype I = 0; I < LText.size(); ++I)
    if (LText[I] == u'\n' || (LText[I] == u'\r' && (I + 1 >= LText.size() || LText[I + 1] != u'\n')))
      ++LLines;
  if (LLines != LLineBreaks)
    std::abort();
  CheckChildren(LNodes, TXMLTreeNodes::NoNode, LNodes.RootCount(), LLines);
  // Each slot leads back to its node's one Parent and Row, so no two slots share a node; a total
  // equal to Count therefore means every node is reached exactly once.
  int64_t LChildren = LNodes.RootCount();
  for (int32_t LNode = 0; LNode < LNodes.Count(); ++LNode)
  {
    CheckChildren(LNodes, LNode, LNodes.ChildCount(LNode), LLines);
    LChildren += LNodes.ChildCount(LNode);
  }
  if (LChildren != LNodes.Count())
    std::abort();
  return 0;
}
