#include "Velloc.LineLayout.h"

#include <utility>

void TVellocLineLayoutCache::SetKey(const TVellocLayoutKey& AKey, TVellocLayoutKind AKind)
{
  TKind& LKind = FKinds[size_t(AKind)];
  if (AKey == LKind.Key)
    return;
  LKind.Key = AKey;
  LKind.Lines.clear();
  LKind.Spare.clear();
  LKind.Previous = TLines::node_type();
}

TVellocLineLayout* TVellocLineLayoutCache::Find(int32_t ALine, const QString& AText, const void* ARange,
                                                TVellocLayoutKind AKind)
{
  TLines& LLines = FKinds[size_t(AKind)].Lines;
  const auto LFound = LLines.find(ALine);
  if (LFound == LLines.end())
    return nullptr;
  TVellocLineLayout& LLayout = LFound->second;
  if (LLayout.Range != ARange || (!SameCharacters(LLayout.Text, AText) && LLayout.Text != AText))
    return nullptr;
  return &LLayout;
}

TVellocLineLayout& TVellocLineLayoutCache::Make(int32_t ALine, TVellocLayoutKind AKind)
{
  TKind& LKind = FKinds[size_t(AKind)];
  TLines& LLines = LKind.Lines;
  auto LFound = LLines.find(ALine);
  if (LFound == LLines.end())
  {
    // Laying out a whole long document passes through; what is in view now
    // is laid out again in a moment. The layouts put aside keep their
    // storage for the lines that follow, so that the walk allocates nothing.
    if (LLines.size() >= FCapacity)
      while (!LLines.empty())
      {
        LKind.Spare.push_back(LLines.extract(LLines.begin()));
        LKind.Spare.back().mapped().Text = QString();
      }
    if (LKind.Spare.empty())
      LFound = LLines.try_emplace(ALine).first;
    else
    {
      TLines::node_type LNode = std::move(LKind.Spare.back());
      LKind.Spare.pop_back();
      LNode.key() = ALine;
      LFound = LLines.insert(std::move(LNode)).position;
    }
  }
  TVellocLineLayout& LLayout = LFound->second;
  LLayout.Stops.clear();
  LLayout.Complete = false;
  LLayout.WrapWidth = -1;
  LLayout.RowEnds.clear();
  LLayout.Points.clear();
  return LLayout;
}

TVellocLineLayout* TVellocLineLayoutCache::TakePrevious(int32_t ALine, TVellocLayoutKind AKind)
{
  TKind& LKind = FKinds[size_t(AKind)];
  if (LKind.Previous.empty() || LKind.Previous.key() != ALine)
    return nullptr;
  LKind.Lines.erase(ALine);
  if (LKind.Lines.size() >= FCapacity)
    return nullptr;
  return &LKind.Lines.insert(std::move(LKind.Previous)).position->second;
}

void TVellocLineLayoutCache::Clear()
{
  for (TKind& LKind : FKinds)
  {
    LKind.Lines.clear();
    LKind.Spare.clear();
    LKind.Previous = TLines::node_type();
  }
}

// Moves the layouts of lines from AFrom on by ADelta; those of lines before
// ADropTo (and from AFrom) go.
void TVellocLineLayoutCache::Shift(TLines& ALines, int32_t AFrom, int32_t ADelta, int32_t ADropTo)
{
  if (ALines.empty())
    return;
  TLines LMoved;
  LMoved.reserve(ALines.size());
  for (auto& [LLine, LLayout] : ALines)
  {
    if (LLine < AFrom)
      LMoved.emplace(LLine, std::move(LLayout));
    else if (LLine >= ADropTo)
      LMoved.emplace(LLine + ADelta, std::move(LLayout));
  }
  ALines = std::move(LMoved);
}

void TVellocLineLayoutCache::Drop(TKind& AKind, int32_t AFirst, int32_t ALast)
{
  // A changed line is laid out again in a moment; its layout keeps its
  // storage for that, so that a key in a long line allocates nothing.
  const auto LPutAside = [&AKind](TLines::iterator AIt)
  {
    const auto LNext = std::next(AIt);
    // A long line is laid out again from where the change begins.
    if (!AIt->second.Points.empty())
    {
      if (!AKind.Previous.empty() && AKind.Spare.size() < CSpareChanged)
      {
        AKind.Spare.push_back(std::move(AKind.Previous));
        AKind.Spare.back().mapped().Text = QString();
      }
      AKind.Previous = AKind.Lines.extract(AIt);
    }
    else if (AKind.Spare.size() < CSpareChanged)
    {
      AKind.Spare.push_back(AKind.Lines.extract(AIt));
      AKind.Spare.back().mapped().Text = QString();
    }
    else
      AKind.Lines.erase(AIt);
    return LNext;
  };
  TLines& ALines = AKind.Lines;
  if (ALast - AFirst >= int32_t(ALines.size()))
  {
    for (auto LIt = ALines.begin(); LIt != ALines.end();)
      LIt = LIt->first >= AFirst && LIt->first <= ALast ? LPutAside(LIt) : std::next(LIt);
    return;
  }
  for (int32_t LLine = AFirst; LLine <= ALast; ++LLine)
    if (const auto LIt = ALines.find(LLine); LIt != ALines.end())
      LPutAside(LIt);
}

void TVellocLineLayoutCache::LinesInserted(int32_t AIndex, int32_t ACount)
{
  if (ACount > 0)
    for (TKind& LKind : FKinds)
      Shift(LKind.Lines, AIndex, ACount, AIndex);
}

void TVellocLineLayoutCache::LinesDeleted(int32_t AIndex, int32_t ACount)
{
  if (ACount > 0)
    for (TKind& LKind : FKinds)
      Shift(LKind.Lines, AIndex, -ACount, AIndex + ACount);
}

void TVellocLineLayoutCache::LinesChanged(int32_t AFirst, int32_t ALast)
{
  for (TKind& LKind : FKinds)
    Drop(LKind, AFirst, ALast);
}
