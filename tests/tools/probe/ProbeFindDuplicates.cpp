// probe find-duplicates: the duplicate finder over files or folders; prints
// the report exactly as it comes.

#include "MessageDialog.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "Scrivora.FindDuplicates.h"

#include <cstdio>

namespace ProbeFindDuplicatesCommand
{
namespace
{

// Reads the arguments left to right, builds the engine in folder or file mode, prints its report
// unchanged and returns 0; option values are never checked, so "--min-chars abc" sets
// MinimumCharacters to 0.
int Run(const QStringList& AArguments)
{
  QStringList LFiles;
  QString LFolders;
  QString LMask;
  bool LFolderMode = false;
  // The five flags start false on purpose, while MinimumCharacters and MinimumBlockSize keep
  // whatever TFindDuplicatesOptions starts with unless an option sets them.
  TFindDuplicatesOptions LOptions;
  LOptions.IgnoreCase = false;
  LOptions.IgnoreBlanks = false;
  LOptions.IncludeSubdirectories = false;
  LOptions.ScanHorizontally = false;
  LOptions.ScanVertically = false;
  for (int LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& A = AArguments[LIndex];
    // Takes the next argument by advancing LIndex, so the loop skips it; a trailing option gets an
    // empty string, e.g. a final "--mask" leaves LMask empty.
    const auto LValue = [&]() { return LIndex + 1 < AArguments.size() ? AArguments[++LIndex] : QString(); };
    if (A == u"--folders")
    {
      LFolders = LValue();
      // Once "--folders" is seen, folder mode wins and any plain file arguments collected in
      // LFiles go unused.
      LFolderMode = true;
    }
    else if (A == u"--mask")
      LMask = LValue();
    else if (A == u"--subdirs")
      LOptions.IncludeSubdirectories = true;
    else if (A == u"--min-chars")
      LOptions.MinimumCharacters = LValue().toInt();
    else if (A == u"--min-block")
      LOptions.MinimumBlockSize = LValue().toInt();
    else if (A == u"--ignore-case")
      LOptions.IgnoreCase = true;
    else if (A == u"--ignore-blanks")
      LOptions.IgnoreBlanks = true;
    else if (A == u"--horizontal")
      LOptions.ScanHorizontally = true;
    else if (A == u"--vertical")
      LOptions.ScanVertically = true;
    else
      LFiles.append(A);
  }
  // While the engine runs, each message box is written through ProbeError as "error TEXT" and
  // answered with a canned form returning mrOk, so nothing waits for a user.
  SetMessageDialogFactory(
      [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
         TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        ProbeError(QStringLiteral("error ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
      });
  TFindDuplicates LEngine =
      LFolderMode ? TFindDuplicates(LFolders, LMask, LOptions) : TFindDuplicates(LFiles, LOptions);
  ProbeOut(LEngine.Execute());
  // Passing an empty factory drops the one installed above once the report is out.
  SetMessageDialogFactory({});
  return 0;
}

const TProbeRegistration GFindDuplicates(
    {"find-duplicates",
     "[FILE...] [--folders F --mask M] [--subdirs] [--min-chars N] [--min-block N] [--ignore-case] "
     "[--ignore-blanks] [--horizontal] [--vertical]",
     "the blocks of lines two files share, for every pair: the report exactly as it comes (lines end in LF)", &Run,
     true});

} // namespace
} // namespace ProbeFindDuplicatesCommand
