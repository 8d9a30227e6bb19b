/*
 * Loads a highlighter definition and a file into an editor sized 600 by 400, prints the line
 * count, then applies each fold operation in order, printing ranges or row counts when asked. The
 * range listing comes from FoldRangeLines, which fold-ranges also uses.
 */
#include "Probe.h"
#include "ProbeFolding.h"

#include "Exception.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.h"

#include <QWidget>

namespace ProbeFoldCommand
{
namespace
{

// Runs the folding commands on a file: lines from 1, levels from the first
// range met.
int Run(const QStringList& AArgs)
{
  // FILE and DEFINITION are required; with no operations only the line count is printed.
  if (AArgs.size() < 2)
  {
    ProbeError(QStringLiteral("usage: probe fold FILE DEFINITION.json OP...\n"));
    return 2;
  }
  QWidget LParent;
  TVelloc LEditor(&LParent);
  LEditor.resize(600, 400);
  try
  {
    // A failure in either load arrives as an Exception and ends the run with 1, naming both paths.
    LEditor.Highlighter()->LoadFromFile(AArgs[1]);
    LEditor.LoadFromFile(AArgs[0]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArgs.mid(0, 2).join(QLatin1Char(' ')), E.Message()));
    return 1;
  }
  ProbeOut(QStringLiteral("lines %1\n").arg(LEditor.Lines()->Count()));
  for (const QString& LOp : AArgs.mid(2))
  {
    const QStringList LParts = LOp.split(QLatin1Char(':'));
    bool LFromOk = false, LToOk = false;
    if (LOp == u"collapse-all")
      LEditor.CollapseAll();
    else if (LOp == u"expand-all")
      LEditor.ExpandAll();
    else if (LParts.size() == 3 && LParts[0] == u"level" &&
             (LParts[1].toInt(&LFromOk), LParts[2].toInt(&LToOk), true) && LFromOk && LToOk)
      LEditor.CollapseAllByLevel(LParts[1].toInt(), LParts[2].toInt());
    else if (LOp == u"ranges")
      ProbeOut(FoldRangeLines(LEditor));
    else if (LOp == u"rows")
    {
      // The line numbers cache is built before its count is read.
      LEditor.CreateLineNumbersCache();
      ProbeOut(QStringLiteral("rows %1\n").arg(LEditor.LineNumbersCount()));
    }
    else
    {
      ProbeError(QStringLiteral("unknown fold operation \"%1\"\n").arg(LOp));
      return 2;
    }
  }
  return 0;
}

const TProbeRegistration GReg({"fold", "FILE DEFINITION.json OP...",
                               "runs collapse-all, expand-all, level:A:B (collapse by level), ranges and rows", Run,
                               true});

} // namespace
} // namespace ProbeFoldCommand
