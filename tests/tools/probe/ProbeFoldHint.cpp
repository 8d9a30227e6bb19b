/*
 * Opens a code folding hint for a hidden editor at a point of the offscreen 800 by 600 screen and
 * prints where the hint lands, each row's screen position and the hint's font height. Options set
 * the item height and, through the editor's line spacing, the line height the hint steps over.
 */
#include "Probe.h"
#include "Velloc.CodeFolding.Hint.Form.h"
#include "Velloc.h"

#include <QApplication>

namespace ProbeFoldHintCommand
{
namespace
{

// Returns whether the text parsed as an integer, with AValue holding toInt's result either way.
bool ReadNumber(const QString& AText, int32_t& AValue)
{
  bool LOk = false;
  AValue = AText.toInt(&LOk);
  return LOk;
}

// A folding hint with the given lines, shown at a screen point of the
// offscreen screen: where it lands and where its rows are written.
int Run(const QStringList& AArguments)
{
  const QString LUsage = QStringLiteral("usage: probe fold-hint [--item-height N] [--line-height N] X Y [LINE...]\n");
  int32_t LItemHeight = 0;
  // -1 means the editor's line spacing is left as it is.
  int32_t LLineHeight = -1;
  qsizetype i = 0;
  // Options must come before X Y and each needs a non-negative number, so "--item-height -3" or an
  // unknown option prints usage and returns 2.
  while (i < AArguments.size() && AArguments.at(i).startsWith(QStringLiteral("--")))
  {
    const QString LOption = AArguments.at(i);
    int32_t LValue = 0;
    if (i + 1 >= AArguments.size() || !ReadNumber(AArguments.at(i + 1), LValue) || LValue < 0 ||
        (LOption != u"--item-height" && LOption != u"--line-height"))
    {
      ProbeError(LUsage);
      return 2;
    }
    (LOption == u"--item-height" ? LItemHeight : LLineHeight) = LValue;
    i += 2;
  }
  int32_t X = 0, Y = 0;
  // Both X and Y must parse; negative coordinates are accepted.
  if (i + 1 >= AArguments.size() || !ReadNumber(AArguments.at(i), X) || !ReadNumber(AArguments.at(i + 1), Y))
  {
    ProbeError(LUsage);
    return 2;
  }
  const QStringList LLines = AArguments.mid(i + 2);

  // The owner gives the line height the hint steps over near the bottom.
  TVelloc LEditor;
  if (LLineHeight >= 0)
  {
    // Character height is line height minus spacing; e.g. line height 20 with spacing 4 gives 16,
    // and "--line-height 18" then sets spacing to 2.
    const int32_t LCharHeight = LEditor.LineHeight() - LEditor.LineSpacing();
    if (LLineHeight < LCharHeight)
    {
      ProbeError(QStringLiteral("probe fold-hint: a line height of %1 is below the character height %2\n")
                     .arg(LLineHeight)
                     .arg(LCharHeight));
      return 2;
    }
    LEditor.SetLineSpacing(LLineHeight - LCharHeight);
  }
  auto* LForm = new TVellocCodeFoldingHintForm(&LEditor);
  LForm->SetItemHeight(LItemHeight);
  LForm->SetItemList(LLines);
  LForm->Execute(X, Y);
  // Pending events are handled before the hint's geometry is read.
  QApplication::processEvents();

  const QRect LRect = LForm->geometry();
  ProbeOut(QStringLiteral("hint %1 %2 %3 %4\n").arg(LRect.x()).arg(LRect.y()).arg(LRect.width()).arg(LRect.height()));
  for (qsizetype r = 0; r < LLines.size(); ++r)
  {
    // ItemPosition is relative to the hint, so adding its top-left gives screen coordinates.
    const QPoint LAt = LRect.topLeft() + LForm->ItemPosition(int32_t(r));
    ProbeOut(QStringLiteral("row %1 %2 %3 %4\n").arg(r).arg(LAt.x()).arg(LAt.y()).arg(LLines.at(r)));
  }
  ProbeOut(QStringLiteral("font-height %1\n").arg(LForm->FontHeight()));
  return 0;
}

const TProbeRegistration GReg({"fold-hint", "[--item-height N] [--line-height N] X Y [LINE...]",
                               "shows a folding hint with the lines at a point of the offscreen 800 x 600 screen and "
                               "prints its place and rows",
                               Run, true, false, 800, 600});

} // namespace
} // namespace ProbeFoldHintCommand
