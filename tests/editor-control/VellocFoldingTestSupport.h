#pragma once

#include "Velloc.CodeFolding.h"
#include "Velloc.h"

#include <QBuffer>
#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace FoldingTest
{

// A definition with the given fold regions and options; the rules only name
// the editor element.
inline QByteArray Definition(const QByteArray& ARanges, const QByteArray& AExtra = QByteArray())
{
  return R"({"Highlighter": {"MainRules": {"Name": "Fold", "Attributes": {"Element": "Editor"}}}, )" +
         (AExtra.isEmpty() ? QByteArray() : AExtra + ", ") + R"("CodeFolding": {"Ranges": [)" + ARanges + "]}}";
}

inline void LoadDefinition(TCustomVelloc& AEditor, const QByteArray& AJSON)
{
  QBuffer LBuffer;
  LBuffer.setData(AJSON);
  LBuffer.open(QIODevice::ReadOnly);
  AEditor.Highlighter()->LoadFromStream(LBuffer, QStringLiteral("Fold"));
}

// Every range by first line and then in the order made.
inline std::vector<TVellocCodeFoldingRange*> SortedRanges(const TCustomVelloc& AEditor)
{
  TVellocAllCodeFoldingRanges* LAll = AEditor.AllCodeFoldingRanges();
  std::vector<TVellocCodeFoldingRange*> LRanges;
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
    LRanges.push_back(LAll->GetItem(i));
  std::stable_sort(LRanges.begin(), LRanges.end(),
                   [](const TVellocCodeFoldingRange* A, const TVellocCodeFoldingRange* B) {
                     return A->FromLine() < B->FromLine() ||
                            (A->FromLine() == B->FromLine() && A->Sequence() < B->Sequence());
                   });
  return LRanges;
}

// Every range as "FROM TO LEVEL" (lines from 1), by first line and then in
// the order made; with AParents the first line of the range around it.
inline QStringList Ranges(const TCustomVelloc& AEditor, bool AParents = false)
{
  QStringList LResult;
  for (const TVellocCodeFoldingRange* LRange : SortedRanges(AEditor))
  {
    QString LLine =
        QStringLiteral("%1 %2 %3").arg(LRange->FromLine()).arg(LRange->ToLine()).arg(LRange->FoldRangeLevel());
    if (AParents)
    {
      const TVellocCodeFoldingRanges* LLevel = LRange->ParentLevel();
      LLine += QStringLiteral(" in %1").arg(LLevel && LLevel->OwnerRange() ? LLevel->OwnerRange()->FromLine() : 0);
      LLine += LRange->Collapsed() ? QStringLiteral(" collapsed") : QString();
    }
    LResult << LLine;
  }
  return LResult;
}

// The per-line tables as "line: from-range to-range".
inline QStringList Tables(const TCustomVelloc& AEditor, int32_t ALineCount)
{
  QStringList LResult;
  for (int32_t i = 1; i <= ALineCount; ++i)
  {
    const TVellocCodeFoldingRange* LFrom = AEditor.CodeFoldingRangeFromLine(i);
    const TVellocCodeFoldingRange* LTo = AEditor.CodeFoldingRangeToLine(i);
    if (LFrom || LTo)
      LResult << QStringLiteral("%1: %2 %3")
                     .arg(i)
                     .arg(LFrom ? QStringLiteral("%1-%2").arg(LFrom->FromLine()).arg(LFrom->ToLine()) : QString("-"))
                     .arg(LTo ? QStringLiteral("%1-%2").arg(LTo->FromLine()).arg(LTo->ToLine()) : QString("-"));
  }
  return LResult;
}

// Runs of lines (from 1) as "first-last".
inline QStringList LineRuns(const std::vector<bool>& AMarked)
{
  QStringList LResult;
  for (size_t i = 1; i < AMarked.size(); ++i)
    if (AMarked[i])
    {
      size_t j = i;
      while (j + 1 < AMarked.size() && AMarked[j + 1])
        ++j;
      LResult << QStringLiteral("%1-%2").arg(i).arg(j);
      i = j;
    }
  return LResult;
}

// What the folding shows: each range with its place in the tree and whether
// it is collapsed or hidden inside a collapsed one, the per-line tables, the
// runs of the tree line and the runs of lines that no row shows.
inline QStringList FoldingView(TCustomVelloc& AEditor)
{
  QStringList LResult;
  for (const TVellocCodeFoldingRange* LRange : SortedRanges(AEditor))
  {
    const TVellocCodeFoldingRanges* LLevel = LRange->ParentLevel();
    LResult << QStringLiteral("%1 %2 %3 in %4%5%6")
                   .arg(LRange->FromLine())
                   .arg(LRange->ToLine())
                   .arg(LRange->FoldRangeLevel())
                   .arg(LLevel && LLevel->OwnerRange() ? LLevel->OwnerRange()->FromLine() : 0)
                   .arg(LRange->Collapsed() ? QStringLiteral(" collapsed") : QString())
                   .arg(LRange->ParentCollapsed() ? QStringLiteral(" hidden") : QString());
  }
  const int32_t LCount = AEditor.Lines()->Count();
  LResult << Tables(AEditor, LCount);
  LResult << QStringLiteral("tree") << LineRuns(AEditor.CodeFoldingTreeLine());
  // The rows as the editor keeps them, built again only when it asks for it.
  AEditor.CreateLineNumbersCache(false);
  std::vector<bool> LHidden(size_t(LCount) + 1, true);
  LHidden[0] = false;
  for (int32_t LRow = 1; LRow <= AEditor.LineNumbersCount(); ++LRow)
    if (const int32_t LLine = AEditor.GetViewTextLineNumber(LRow); LLine >= 1 && LLine <= LCount)
      LHidden[size_t(LLine)] = false;
  LResult << QStringLiteral("hidden") << LineRuns(LHidden);
  return LResult;
}

// The folding of a new editor, set up by ASetUp, that scans the text of
// AEditor as a whole and then collapses the ranges that AEditor has
// collapsed (those at the same place in the order of the ranges), outer ones
// first.
inline QStringList FreshFoldingView(TCustomVelloc& AEditor, const std::function<void(TCustomVelloc&)>& ASetUp)
{
  QWidget LParent;
  LParent.resize(AEditor.size());
  TVelloc LFresh(&LParent);
  LFresh.resize(AEditor.size());
  ASetUp(LFresh);
  LFresh.CodeFolding()->SetVisible(true);
  LFresh.SetText(AEditor.Text());
  const std::vector<TVellocCodeFoldingRange*> LEdited = SortedRanges(AEditor);
  const std::vector<TVellocCodeFoldingRange*> LNew = SortedRanges(LFresh);
  for (size_t i = 0; i < LEdited.size() && i < LNew.size(); ++i)
    if (LEdited[i]->Collapsed())
      LFresh.CollapseCodeFoldingRange(LNew[i]);
  return FoldingView(LFresh);
}

// Empty when the lists are equal, else their lengths and the first lines
// where they differ, for a readable failure.
inline std::string Difference(const QStringList& AActual, const QStringList& AExpected)
{
  if (AActual == AExpected)
    return std::string();
  qsizetype i = 0;
  while (i < AActual.size() && i < AExpected.size() && AActual[i] == AExpected[i])
    ++i;
  const auto LAround = [i](const QStringList& AList)
  { return AList.mid(std::max<qsizetype>(i - 2, 0), 6).join(QStringLiteral(" | ")).toStdString(); };
  return "lengths " + std::to_string(AActual.size()) + " and " + std::to_string(AExpected.size()) +
         ", first difference at " + std::to_string(i) + ": [" + LAround(AActual) + "] against [" + LAround(AExpected) +
         "]";
}

} // namespace FoldingTest
