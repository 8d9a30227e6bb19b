/*
 * Loads a dictionary into a spell checker and a text file into an editor whose parent widget is
 * never shown, then turns the editor's spell-check option on and runs its pass once. Each item the
 * checker then holds is printed as "error LINE CHAR WORD", where the word is recovered from the
 * line by running over letters from CHAR. The count follows as "items N". Wrong argument counts
 * exit with 2 and unreadable input with 1.
 */
#include "Exception.h"
#include "Probe.h"
#include "Velloc.Lines.h"
#include "Velloc.SpellCheck.h"
#include "Velloc.h"

#include <QWidget>

namespace ProbeSpellCommand
{
namespace
{

// Every misspelt word of the file, as the editor's pass finds it.
int Run(const QStringList& AArgs)
{
  if (AArgs.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe spell DICTIONARY FILE\n"));
    return 2;
  }
  QWidget LParent;
  TVelloc LEditor(&LParent);
  TVellocSpellCheck LCheck;
  try
  {
    // The dictionary is read before the file; if either throws, the message names both arguments.
    LCheck.SetFilename(AArgs[0]);
    LEditor.LoadFromFile(AArgs[1]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArgs.join(QLatin1Char(' ')), E.Message()));
    return 1;
  }
  // The checker is attached and the option switched on before DoSpellCheck, so the pass has
  // something to check with.
  LEditor.SetSpellCheck(&LCheck);
  LEditor.SetOptions(LEditor.Options() + TVellocOptions{TVellocOption::eoSpellCheck});
  LEditor.DoSpellCheck();
  QString LOut;
  for (const TVellocTextPosition& LItem : LCheck.Items())
  {
    const QString LLine = LEditor.Lines()->GetTextLines(LItem.Line);
    // Char counts from 1, so Char - 1 is the word's first index. On "we sholud go" with Char 4,
    // LEnd runs from 3 over the letters to 9, and mid(3, 6) gives "sholud".
    int32_t LEnd = LItem.Char - 1;
    while (LEnd < LLine.size() && LLine[LEnd].isLetter())
      ++LEnd;
    LOut += QStringLiteral("error %1 %2 %3\n")
                .arg(LItem.Line)
                .arg(LItem.Char)
                .arg(LLine.mid(LItem.Char - 1, LEnd - LItem.Char + 1));
  }
  LOut += QStringLiteral("items %1\n").arg(LCheck.Items().size());
  ProbeOut(LOut);
  return 0;
}

const TProbeRegistration
    GReg({"spell", "DICTIONARY FILE",
          "prints each misspelt word: error LINE CHAR WORD (line from 0, char from 1), then items N", Run, true});

} // namespace
} // namespace ProbeSpellCommand
