#include "Velloc.LineLayout.h"

#include <utility>

void TVellocLineLayoutCache::SetKey(const TVellocLayoutKey& AKey)
{
  if (AKey == FKey)
    return;
  FKey = AKey;
  FLines.clear();
}

TVellocLineLayout* TVellocLineLayoutCache::Find(int32_t ALine, const QString& AText, const void* ARange)
{
  const auto LFound = FLines.find(ALine);
  if (LFound == FLines.end())
    return nullptr;
  TVellocLineLayout& LLayout = LFound->second;
  if (LLayout.Range != ARange || (!LLayout.Text.isSharedWith(AText) && LLayout.Text != AText))
    return nullptr;
  return &LLayout;
}

TVellocLineLayout& TVellocLineLayoutCache::Make(int32_t ALine)
{
  // Laying out a whole long document passes through; what is in view now is
  // laid out again in a moment.
  if (FLines.size() >= FCapacity && FLines.find(ALine) == FLines.end())
    FLines.clear();
  TVellocLineLayout& LLayout = FLines[ALine];
  LLayout.Stops.clear();
  LLayout.Complete = false;
  LLayout.WrapWidth = -1;
  LLayout.RowEnds.clear();
  return LLayout;
}

// Moves the layouts of lines from AFrom on by ADelta; those of lines before
// ADropTo (and from AFrom) go.
void TVellocLineLayoutCache::Shift(int32_t AFrom, int32_t ADelta, int32_t ADropTo)
{
  std::unordered_map<int32_t, TVellocLineLayout> LMoved;
  LMoved.reserve(FLines.size());
  for (auto& [LLine, LLayout] : FLines)
  {
    if (LLine < AFrom)
      LMoved.emplace(LLine, std::move(LLayout));
    else if (LLine >= ADropTo)
      LMoved.emplace(LLine + ADelta, std::move(LLayout));
  }
  FLines = std::move(LMoved);
}

void TVellocLineLayoutCache::LinesInserted(int32_t AIndex, int32_t ACount)
{
  if (ACount > 0 && !FLines.empty())
    Shift(AIndex, ACount, AIndex);
}

void TVellocLineLayoutCache::LinesDeleted(int32_t AIndex, int32_t ACount)
{
  if (ACount > 0 && !FLines.empty())
    Shift(AIndex, -ACount, AIndex + ACount);
}

void TVellocLineLayoutCache::LinesChanged(int32_t AFirst, int32_t ALast)
{
  if (ALast - AFirst >= int32_t(FLines.size()))
  {
    for (auto LIt = FLines.begin(); LIt != FLines.end();)
      LIt = LIt->first >= AFirst && LIt->first <= ALast ? FLines.erase(LIt) : std::next(LIt);
    return;
  }
  for (int32_t LLine = AFirst; LLine <= ALast; ++LLine)
    FLines.erase(LLine);
}
