/*
 * Registers the tokens probe command, which sets up a highlighter definition, built in code for
 * "c-like" or read from a JSON file. It then reads a text file and prints every token the
 * highlighter finds, one tab-separated line each. The highlighter is bound to a fake editor and to
 * a lines object filled from the file. Its range is reset only once, so state carried from one
 * line into the next holds across the whole file.
 */
#include "Probe.h"
#include "ProbeTextFile.h"

#include "../../editor-control/HighlighterTestSupport.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"

namespace ProbeTokensCommand
{
namespace
{

// The definition named "c-like" is built in code; any other is read from its
// file by the definition reader, with the default theme.
int Run(const QStringList& AArgs)
{
  if (AArgs.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe tokens DEFINITION.json|c-like FILE\n"));
    return 2;
  }
  HighlighterTestSupport::TFakeVellocEditor LEditor;
  TVellocHighlighter LHighlighter(&LEditor);
  try
  {
    if (AArgs[0] == QStringLiteral("c-like"))
      HighlighterTestSupport::BuildCLikeDefinition(LHighlighter);
    else
      LHighlighter.LoadFromFile(AArgs[0]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot load the definition %1: %2\n").arg(AArgs[0], E.Message()));
    return 1;
  }
  QString LText;
  if (!ProbeReadTextFile(AArgs[1], LText))
    return 1;
  TVellocLines LLines;
  LLines.SetTextStr(LText);
  LHighlighter.SetLines(&LLines);

  // Line from 1, start from 0, both in UTF-16 code units.
  QString LOut;
  // ResetRange runs once before the first line, not for each line, so a range opened on one line,
  // such as a block comment, continues into the next.
  LHighlighter.ResetRange();
  for (int32_t i = 0; i < LLines.Count(); ++i)
  {
    LHighlighter.SetLine(LLines.GetTextLines(i));
    while (!LHighlighter.EndOfLine())
    {
      // A token without an attribute prints an empty element column.
      const TVellocHighlighterAttribute* LAttribute = LHighlighter.TokenAttribute();
      LOut += QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                  .arg(i + 1)
                  .arg(LHighlighter.TokenPosition())
                  .arg(LHighlighter.TokenLength())
                  .arg(LAttribute ? LAttribute->Element() : QString(), LHighlighter.GetToken());
      LHighlighter.Next();
    }
    // Output is flushed once it exceeds 1048576 code units. The check runs after each line, so one
    // line's tokens are never split across writes.
    if (LOut.size() > 1 << 20)
    {
      ProbeOut(LOut);
      LOut.clear();
    }
  }
  ProbeOut(LOut);
  return 0;
}

const TProbeRegistration GReg({"tokens", "DEFINITION.json|c-like FILE",
                               "prints every token: line, start, length, element, text", Run});

} // namespace
} // namespace ProbeTokensCommand
