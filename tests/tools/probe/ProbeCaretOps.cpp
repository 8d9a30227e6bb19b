/*
 * Loads a text file into an editor in a shown window, applies each operation named on the command
 * line in order, and saves the editor's text to the output file. Operations are colon-separated
 * words that RunOp parses; a bad number, an unknown direction or an unknown operation throws
 * ECaretOp, which Run reports with the operation's position and exit code 1. Before the
 * operations, Run counts the file's original lines, leaving out the empty rest after a final line
 * break, so goto-original visits only real lines.
 */
#include "Probe.h"
#include "ProbeUndo.h"

#include "Exception.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.h"

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <memory>

namespace ProbeCaretOpsCommand
{
namespace
{

// Thrown for malformed operations; deriving from Exception lets Run's handlers catch it together
// with load and save errors.
class ECaretOp : public Exception
{
public:
  using Exception::Exception;
};

// Parses the whole string as an integer or throws with the operation named; "x" in
// "select:x:1:2:3" gives: not a number in "select:x:1:2:3": x.
int32_t Number(const QString& AText, const QString& AOp)
{
  bool LOk = false;
  const int32_t LValue = AText.toInt(&LOk);
  if (!LOk)
    throw ECaretOp(QStringLiteral("not a number in \"%1\": %2").arg(AOp, AText));
  return LValue;
}

// AOriginalLines: the lines the file had, without the empty rest after a
// last line break.
void RunOp(TVelloc& AEditor, const QString& AOp, int32_t AOriginalLines)
{
  // The operation is split at every colon, and each name is accepted only with its exact part
  // count, so "move" without a direction falls through to the unknown-operation error.
  const QStringList LParts = AOp.split(u':');
  const QString& LName = LParts.first();
  if (LName == u"column" && LParts.size() == 1)
  {
    // Column mode is set both as the selection mode and as the active mode.
    AEditor.Selection()->SetMode(TVellocSelectionMode::smColumn);
    AEditor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  }
  else if (LName == u"select" && LParts.size() == 5)
  {
    // select:L1:C1:L2:C2 counts lines and characters from 1; GetPosition takes the character first
    // and the line made zero-based, so select:2:3:4:5 gives begin (3, 1) and end (5, 3).
    const TVellocTextPosition LBegin = GetPosition(Number(LParts[2], AOp), Number(LParts[1], AOp) - 1);
    const TVellocTextPosition LEnd = GetPosition(Number(LParts[4], AOp), Number(LParts[3], AOp) - 1);
    // The caret is placed at the end of the selection.
    AEditor.SetTextPositionAndSelection(LEnd, LBegin, LEnd);
  }
  else if (LName == u"move" && LParts.size() == 2)
  {
    using enum TVellocMoveDirection;
    const QString& LWay = LParts[1];
    // Any other word maps to mdNone and is rejected.
    const TVellocMoveDirection LDirection = LWay == u"up"      ? mdUp
                                            : LWay == u"down"  ? mdDown
                                            : LWay == u"left"  ? mdLeft
                                            : LWay == u"right" ? mdRight
                                                               : mdNone;
    if (LDirection == mdNone)
      throw ECaretOp(QStringLiteral("unknown direction: %1").arg(LWay));
    AEditor.MoveSelection(LDirection);
  }
  else if (LName == u"undo" && LParts.size() == 1)
    ProbeUndo(AEditor);
  else if (LName == u"clear" && LParts.size() == 1)
    AEditor.CommandProcessor(TKeyCommands::Clear);
  else if (LName == u"select-all" && LParts.size() == 1)
    AEditor.CommandProcessor(TKeyCommands::SelectAll);
  else if (LName == u"insert-lines" && LParts.size() == 3)
  {
    const int32_t LLine = Number(LParts[1], AOp);
    const int32_t LCount = Number(LParts[2], AOp);
    // Every empty line goes in at the same index, so they stack there; a zero or negative count
    // inserts nothing.
    for (int32_t i = 0; i < LCount; ++i)
      AEditor.InsertLine(LLine, QString());
  }
  else if (AOp == u"goto-original:all")
  {
    // Each original line number from 0 is jumped to, and the editor line the caret lands on is
    // printed, one per output line.
    QString LOut;
    for (int32_t LNumber = 0; LNumber < AOriginalLines; ++LNumber)
    {
      AEditor.GoToOriginalLineAndSetPosition(LNumber, 1, QString(), TVellocResultPosition::rpTop);
      LOut += AEditor.Lines()->Get(AEditor.TextPosition().Line) + u'\n';
      // Output is written in pieces once it passes 65536 characters, so a large file does not
      // build one huge string.
      if (LOut.size() > 65536)
      {
        ProbeOut(LOut);
        LOut.clear();
      }
    }
    ProbeOut(LOut);
  }
  else
    throw ECaretOp(QStringLiteral("unknown operation: %1").arg(AOp));
}

int Run(const QStringList& AArguments)
{
  // FILE and OUT are required; with no OP the text is only loaded and saved again.
  if (AArguments.size() < 2)
  {
    ProbeError(QStringLiteral("usage: probe caret-ops FILE OUT OP...\n"));
    return 2;
  }
  // The editor sits in an 800 by 600 window that is shown before the operations run.
  QWidget LWindow;
  LWindow.resize(800, 600);
  TVelloc LEditor(&LWindow);
  LEditor.setGeometry(0, 0, 800, 600);
  try
  {
    LEditor.LoadFromFile(AArguments.at(0));
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot load %1: %2\n").arg(AArguments.at(0), E.Message()));
    return 1;
  }
  TVellocLines* LLines = LEditor.Lines();
  const int32_t LLast = LLines->Count() - 1;
  // Three lines "a", "b", "" with no break after the last give LLast 2 and two original lines; a
  // file with a single empty line still counts one line, since LLast is 0.
  const int32_t LOriginalLines =
      LLast > 0 && LLines->Get(LLast).isEmpty() && LLines->LineBreakLength(LLast) == 0 ? LLast : LLast + 1;
  LWindow.show();
  QApplication::processEvents();
  for (qsizetype i = 2; i < AArguments.size(); ++i)
  {
    try
    {
      RunOp(LEditor, AArguments.at(i), LOriginalLines);
    }
    catch (const Exception& E)
    {
      // i - 1 numbers the operations from 1, because they start at argument index 2.
      ProbeError(QStringLiteral("operation %1: %2\n").arg(i - 1).arg(E.Message()));
      return 1;
    }
  }
  try
  {
    LEditor.SaveToFile(AArguments.at(1));
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot save %1: %2\n").arg(AArguments.at(1), E.Message()));
    return 1;
  }
  return 0;
}

const TProbeRegistration
    GReg({"caret-ops", "FILE OUT OP...",
          "places selections, moves blocks, clears, undoes and goes to original lines in an editor "
          "control (lines and characters from 1), then saves the text to OUT",
          Run, true});

} // namespace
} // namespace ProbeCaretOpsCommand
