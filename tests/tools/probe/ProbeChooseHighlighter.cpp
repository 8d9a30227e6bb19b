/*
 * Opens one file in an editor, with either no settings file or the given one, picks its
 * highlighter first by file name and then by content, and prints the highlighter name, tag,
 * folding visibility and modified flag on one line. A load failure or any other Exception is
 * printed with exit code 1.
 */
#include "Probe.h"

#include "Exception.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Highlighter.h"
#include "Velloc.h"

#include <QFileInfo>

namespace ProbeChooseHighlighterCommand
{
namespace
{

// Opens a file in an editor and gives it the highlighter that its name and
// text choose, as opening a document does.
int Run(const QStringList& AArguments)
{
  // "--ini" takes the next argument as the settings path; a trailing "--ini" with nothing after it
  // is taken as a file name.
  QString LIni;
  QStringList LFiles;
  for (qsizetype i = 0; i < AArguments.size(); ++i)
    if (AArguments[i] == QLatin1String("--ini") && i + 1 < AArguments.size())
      LIni = AArguments[++i];
    else
      LFiles.append(AArguments[i]);
  if (LFiles.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe choose-highlighter FILE [--ini INI]\n"));
    return 2;
  }
  try
  {
    // Without --ini no settings file is read; a given path must be an existing file, or the run
    // ends with exit code 1.
    if (LIni.isEmpty())
      OptionsContainer().NoIni();
    else if (!QFileInfo(LIni).isFile())
    {
      ProbeError(QStringLiteral("no settings file \"%1\"\n").arg(LIni));
      return 1;
    }
    else
      OptionsContainer().ReadIniFile(LIni);
    TVelloc LEditor;
    LEditor.resize(800, 600);
    LEditor.LoadFromFile(LFiles[0]);
    // The full file name is set after loading and before the highlighter is chosen.
    LEditor.SetFullFilename(LFiles[0]);
    SetHighlighterByFileName(&LEditor, LFiles[0]);
    SetHighlighterByContent(&LEditor);
    // "modified" shows whether loading and choosing a highlighter left the document marked as
    // changed.
    ProbeOut(QStringLiteral("highlighter=%1 tag=%2 folding=%3 modified=%4\n")
                 .arg(LEditor.Highlighter()->Name())
                 .arg(LEditor.Tag())
                 .arg(LEditor.CodeFolding()->Visible() ? QStringLiteral("true") : QStringLiteral("false"))
                 .arg(LEditor.Modified() ? QStringLiteral("true") : QStringLiteral("false")));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    return 1;
  }
  return 0;
}

const TProbeRegistration GRegistration({"choose-highlighter", "FILE [--ini INI]",
                                        "prints the highlighter, document kind, folding and modified state that "
                                        "opening FILE gives",
                                        Run, true});

} // namespace
} // namespace ProbeChooseHighlighterCommand
