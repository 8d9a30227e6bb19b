/*
 * Registers the text-op probe command, which loads a file into an editor control inside an 800 by
 * 600 window, applies each operation argument in order through RunOp and saves the text to the
 * output file. An operation is a string split at colons. A bad number, option or name throws
 * ETextOp, which stops the run with exit code 1 and the operation's number counted from 1. Only
 * words and chars print anything; the other operations change the editor's text or selection.
 */
#include "Probe.h"
#include "ProbeUndo.h"

#include "Exception.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Selection.h"
#include "Velloc.h"

#include <QApplication>
#include <QWidget>

namespace ProbeTextOpsCommand
{
namespace
{

// Derived from Exception, so operation parse errors are caught by the same handlers as errors from
// the editor.
class ETextOp : public Exception
{
public:
  using Exception::Exception;
};

// Parses one numeric part of an operation; a non-number throws with the whole operation, so
// "case:x" gives: not a number in "case:x": x.
int32_t Number(const QString& AText, const QString& AOp)
{
  bool LOk = false;
  const int32_t LValue = AText.toInt(&LOk);
  if (!LOk)
    throw ETextOp(QStringLiteral("not a number in \"%1\": %2").arg(AOp, AText));
  return LValue;
}

// Starts from ascending and reads every part after the name. "desc" swaps ascending for
// descending, and parts may repeat. For example, "sort:desc:natural" gives soDesc and soNatural.
// Any other part throws.
TVellocSortOptions SortOptions(const QStringList& AParts, const QString& AOp)
{
  using enum TVellocSortOption;
  TVellocSortOptions LOptions;
  LOptions.Include(soAsc);
  for (qsizetype i = 1; i < AParts.size(); ++i)
  {
    const QString& LPart = AParts.at(i);
    if (LPart == u"desc")
      LOptions.Exclude(soAsc).Include(soDesc);
    else if (LPart == u"ignorecase")
      LOptions.Include(soIgnoreCase);
    else if (LPart == u"natural")
      LOptions.Include(soNatural);
    else
      throw ETextOp(QStringLiteral("unknown sort option in \"%1\": %2").arg(AOp, LPart));
  }
  return LOptions;
}

void RunOp(TVelloc& AEditor, const QString& AOp)
{
  const QStringList LParts = AOp.split(u':');
  const QString& LName = LParts.first();
  // Both the selection mode and the active mode are set to column, so a later select makes a block
  // selection.
  if (LName == u"column" && LParts.size() == 1)
  {
    AEditor.Selection()->SetMode(TVellocSelectionMode::smColumn);
    AEditor.Selection()->SetActiveMode(TVellocSelectionMode::smColumn);
  }
  else if (LName == u"select" && LParts.size() == 5)
  {
    // Only the line is made zero-based here, and the column is passed as given. For example,
    // "select:2:5:3:1" begins at GetPosition(5, 1) and ends at GetPosition(1, 2).
    const TVellocTextPosition LBegin = GetPosition(Number(LParts[2], AOp), Number(LParts[1], AOp) - 1);
    const TVellocTextPosition LEnd = GetPosition(Number(LParts[4], AOp), Number(LParts[3], AOp) - 1);
    // The caret is placed at the end position, with the selection running from begin to end.
    AEditor.SetTextPositionAndSelection(LEnd, LBegin, LEnd);
  }
  else if (LName == u"sort")
    AEditor.Sort(SortOptions(LParts, AOp));
  else if (LName == u"trim" && LParts.size() == 2)
  {
    using enum TVellocTrimStyle;
    const QString& LStyle = LParts[1];
    if (LStyle == u"both")
      AEditor.TrimText(tsBoth);
    else if (LStyle == u"left")
      AEditor.TrimText(tsLeft);
    else if (LStyle == u"right")
      AEditor.TrimText(tsRight);
    else
      throw ETextOp(QStringLiteral("unknown trim style: %1").arg(LStyle));
  }
  else if (AOp == u"trim-begin")
    AEditor.TrimBeginning();
  else if (AOp == u"trim-end")
    AEditor.TrimEnd();
  else if (AOp == u"delete-empty")
    AEditor.DeleteEmptyLines();
  else if (LName == u"delete-comments" && LParts.size() >= 2)
  {
    // The definition's path may hold colons of its own.
    const QString LDefinition = AOp.mid(LName.size() + 1);
    try
    {
      // A loading failure is rethrown as ETextOp naming the definition path, so the run stops with
      // that operation's number.
      AEditor.Highlighter()->LoadFromFile(LDefinition);
    }
    catch (const Exception& E)
    {
      throw ETextOp(QStringLiteral("cannot load the definition %1: %2").arg(LDefinition, E.Message()));
    }
    // Ranges are rescanned after the new definition is loaded and before comments are deleted, so
    // DeleteComments works from ranges of that definition.
    AEditor.RescanHighlighterRanges();
    AEditor.DeleteComments();
  }
  else if (AOp == u"delete-whitespace")
    AEditor.DeleteWhitespace();
  else if (LName == u"case" && LParts.size() == 2)
    AEditor.ToggleSelectedCase(Number(LParts[1], AOp));
  else if (AOp == u"words")
    ProbeOut(QStringLiteral("%1\n").arg(AEditor.WordCount(AEditor.SelectionAvailable())));
  else if (AOp == u"chars")
    ProbeOut(QStringLiteral("%1\n").arg(AEditor.CharacterCount(AEditor.SelectionAvailable())));
  else if (AOp == u"undo")
    ProbeUndo(AEditor);
  else
    throw ETextOp(QStringLiteral("unknown operation: %1").arg(AOp));
}

// FILE and OUT are required; with only those two, the file is loaded and saved with no operation
// in between.
int Run(const QStringList& AArguments)
{
  if (AArguments.size() < 2)
  {
    ProbeError(QStringLiteral("usage: probe text-op FILE OUT OP...\n"));
    return 2;
  }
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
  // The window is shown and pending events are processed once, before any operation, so show and
  // geometry events have reached the control first.
  LWindow.show();
  QApplication::processEvents();
  for (qsizetype i = 2; i < AArguments.size(); ++i)
  {
    try
    {
      RunOp(LEditor, AArguments.at(i));
    }
    catch (const Exception& E)
    {
      // Operations start at argument index 2, so i - 1 numbers them from 1.
      ProbeError(QStringLiteral("operation %1: %2\n").arg(i - 1).arg(E.Message()));
      return 1;
    }
  }
  try
  {
    // Saving happens only when every operation succeeded; any failure has already returned.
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
    GReg({"text-op", "FILE OUT OP...",
          "runs text operations in an editor control (lines and characters from 1): column, select:L:C:L:C, "
          "sort[:desc][:ignorecase][:natural], trim:both|left|right, trim-begin, trim-end, delete-empty, "
          "delete-comments:DEFINITION.json, delete-whitespace, case:N, words, chars (printed), undo; then saves "
          "the text to OUT",
          Run, true});

} // namespace
} // namespace ProbeTextOpsCommand
