/*
 * Lists an editor's fold ranges as text and runs the fold-ranges command, which folds a file
 * either by indentation or by a highlighter definition. FoldRangeLines gathers every range, sorts
 * it and writes one "range" line each; the fold probe uses it too.
 */
#include "Probe.h"
#include "ProbeFolding.h"

#include "Velloc.CodeFolding.h"
#include "Velloc.h"

#include <QWidget>
#include <algorithm>

QString FoldRangeLines(TCustomVelloc& AEditor)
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
  QString LOut;
  for (const TVellocCodeFoldingRange* LRange : LRanges)
    LOut += QStringLiteral("range %1 %2 %3 %4\n")
                .arg(LRange->FromLine())
                .arg(LRange->ToLine())
                .arg(LRange->FoldRangeLevel())
                .arg(LRange->Collapsed() ? QStringLiteral("collapsed") : QStringLiteral("expanded"));
  return LOut;
}

namespace ProbeFoldRangesCommand
{
namespace
{

// "text" folds by indentation; any other definition is a highlighter file.
int Run(const QStringList& AArgs)
{
  if (AArgs.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe fold-ranges DEFINITION.json|text FILE\n"));
    return 2;
  }
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.resize(600, 400);
  try
  {
    // "text" turns on indentation folding and makes folding visible, so no definition file is
    // read.
    if (AArgs[0] == QStringLiteral("text"))
    {
      LEditor.CodeFolding()->TextFolding()->SetActive(true);
      LEditor.CodeFolding()->SetVisible(true);
    }
    else
      LEditor.Highlighter()->LoadFromFile(AArgs[0]);
    LEditor.LoadFromFile(AArgs[1]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArgs.join(QLatin1Char(' ')), E.Message()));
    return 1;
  }
  // Folding still hidden after the load means the definition gave no fold regions, which ends the
  // run with 1.
  if (!LEditor.CodeFolding()->Visible())
  {
    ProbeError(QStringLiteral("the definition %1 has no fold regions\n").arg(AArgs[0]));
    return 1;
  }
  ProbeOut(FoldRangeLines(LEditor));
  return 0;
}

const TProbeRegistration GReg({"fold-ranges", "DEFINITION.json|text FILE",
                               "prints every fold range: range FROM TO LEVEL expanded|collapsed, lines from 1", Run,
                               true});

} // namespace
} // namespace ProbeFoldRangesCommand
