/*
 * Implements "probe replace", which loads a file into an editor control, replaces every match in
 * the whole text without prompting, prints the count and saves the result. The flags are stripped
 * from the arguments first. Then the five positional arguments are checked and the engine name is
 * mapped to a TVellocSearchEngine. Finally the editor's replace settings are configured before
 * ReplaceText runs.
 */
#include "Probe.h"

#include "Exception.h"
#include "Velloc.Replace.h"
#include "Velloc.h"

#include <QFileInfo>
#include <QWidget>

namespace ProbeReplaceCommand
{
namespace
{

// Compares the name case-insensitively. "plain" and "normal" are aliases, as are "regex" and
// "regularexpression". Any other name returns false and leaves AEngine untouched.
bool EngineByName(const QString& AName, TVellocSearchEngine& AEngine)
{
  const QString LName = AName.toLower();
  if (LName == u"plain" || LName == u"normal")
    AEngine = TVellocSearchEngine::seNormal;
  else if (LName == u"extended")
    AEngine = TVellocSearchEngine::seExtended;
  else if (LName == u"regex" || LName == u"regularexpression")
    AEngine = TVellocSearchEngine::seRegularExpression;
  else if (LName == u"wildcard")
    AEngine = TVellocSearchEngine::seWildcard;
  else
    return false;
  return true;
}

// Replace-all over the entire text of a control, without a question.
int Run(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  // removeAll takes a flag wherever it stands and however often it appears, so what remains is
  // only ENGINE SEARCH REPLACE IN OUT.
  const bool LCase = LArguments.removeAll(QStringLiteral("--case")) > 0;
  const bool LWholeWord = LArguments.removeAll(QStringLiteral("--whole-word")) > 0;
  const bool LDeleteLine = LArguments.removeAll(QStringLiteral("--delete-line")) > 0;
  TVellocSearchEngine LEngine = TVellocSearchEngine::seNormal;
  // Exit code 2 marks a usage error; 1 marks a failure while running.
  if (LArguments.size() != 5 || !EngineByName(LArguments.at(0), LEngine))
  {
    ProbeError(QStringLiteral("usage: probe replace plain|extended|regex|wildcard SEARCH REPLACE IN OUT [--case] "
                              "[--whole-word] [--delete-line]\n"));
    return 2;
  }
  const QString& LIn = LArguments.at(3);
  if (!QFileInfo(LIn).isFile())
  {
    ProbeError(QStringLiteral("no such file: %1\n").arg(LIn));
    return 1;
  }
  // The editor is given a parent widget, but the window is never shown.
  QWidget LWindow;
  TVelloc LEditor(&LWindow);
  try
  {
    LEditor.LoadFromFile(LIn);
    TVellocReplace* LReplace = LEditor.Replace();
    LReplace->SetEngine(LEngine);
    // Entire scope and replace-all are always set so the whole text is processed without prompts;
    // only case and whole-word follow the flags.
    TVellocReplaceOptions LOptions{TVellocReplaceOption::roEntireScope, TVellocReplaceOption::roReplaceAll};
    LOptions.Set(TVellocReplaceOption::roCaseSensitive, LCase);
    LOptions.Set(TVellocReplaceOption::roWholeWordsOnly, LWholeWord);
    LReplace->SetOptions(LOptions);
    LReplace->SetAction(LDeleteLine ? TVellocReplaceTextAction::rtaDeleteLine : TVellocReplaceTextAction::rtaReplace);
    const int32_t LCount = LEditor.ReplaceText(LArguments.at(1), LArguments.at(2), true, 0);
    // A non-empty status after the replace, for example from a bad pattern, is reported as the
    // error, and then neither the count is printed nor the file saved.
    if (!LEditor.SearchStatus().isEmpty())
    {
      ProbeError(LEditor.SearchStatus() + u'\n');
      return 1;
    }
    ProbeOut(QString::number(LCount) + u'\n');
    // Saving comes after the count is printed, so an Exception thrown by the save still leaves the
    // count on the output but exits with 1.
    LEditor.SaveToFile(LArguments.at(4));
  }
  catch (const Exception& E)
  {
    ProbeError(E.Message() + u'\n');
    return 1;
  }
  return 0;
}

// Registers the command under the name "replace" with its usage text and its description.
const TProbeRegistration GReg({"replace",
                               "plain|extended|regex|wildcard SEARCH REPLACE IN OUT [--case] [--whole-word] "
                               "[--delete-line]",
                               "replaces every hit in IN in an editor control, prints their count and saves to OUT",
                               Run, true});

} // namespace
} // namespace ProbeReplaceCommand
