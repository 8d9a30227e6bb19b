#pragma once

#include "Velloc.h"

#include <QBuffer>
#include <QStringList>
#include <algorithm>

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

// Every range as "FROM TO LEVEL" (lines from 1), by first line and then in
// the order made; with AParents the first line of the range around it.
inline QStringList Ranges(const TCustomVelloc& AEditor, bool AParents = false)
{
  TVellocAllCodeFoldingRanges* LAll = AEditor.AllCodeFoldingRanges();
  std::vector<const TVellocCodeFoldingRange*> LRanges;
  for (int32_t i = 0; i < LAll->AllCount(); ++i)
    LRanges.push_back(LAll->GetItem(i));
  std::stable_sort(LRanges.begin(), LRanges.end(),
                   [](const TVellocCodeFoldingRange* A, const TVellocCodeFoldingRange* B) {
                     return A->FromLine() < B->FromLine() ||
                            (A->FromLine() == B->FromLine() && A->Sequence() < B->Sequence());
                   });
  QStringList LResult;
  for (const TVellocCodeFoldingRange* LRange : LRanges)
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

} // namespace FoldingTest
