// probe search-for-files: the real search-for-files window offscreen over a
// folder.

#include "MessageDialog.h"
#include "MyControl.Edit.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "Scrivora.Form.SearchForFiles.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <cstdio>

namespace ProbeSearchForFilesCommand
{
namespace
{

const char* const CUsage = "usage: probe search-for-files ROOT [--filter TEXT] [--close-after N] [--elapsed MS]\n";

// Arguments may come in any order. The first word not starting with "--" becomes the root. A
// second such word, an unknown option, or an option given last without its value prints the usage
// and exits with 2.
int RunSearchForFilesProbe(const QStringList& AArguments)
{
  QString LRoot;
  QString LFilter;
  int LCloseAfter = -1;
  qint64 LElapsed = -1;
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == u"--filter" && LIndex + 1 < AArguments.size())
      LFilter = AArguments[++LIndex];
    else if (LArgument == u"--close-after" && LIndex + 1 < AArguments.size())
      LCloseAfter = AArguments[++LIndex].toInt();
    else if (LArgument == u"--elapsed" && LIndex + 1 < AArguments.size())
      LElapsed = AArguments[++LIndex].toLongLong();
    else if (LRoot.isEmpty() && !LArgument.startsWith(u"--"))
      LRoot = LArgument;
    else
    {
      ProbeError(QString::fromLatin1(CUsage));
      return 2;
    }
  }
  // --elapsed short-circuits the probe: only the formatted elapsed time is printed and no root is
  // needed, so "--elapsed 1500" never reaches the root check below.
  if (LElapsed >= 0)
  {
    ProbeOut(TSearchForFilesForm::ElapsedTimeText(LElapsed) + u'\n');
    return 0;
  }
  if (LRoot.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  // Any message the window raises is printed as an "error" line and answered with cancel, so no
  // dialog waits for a person.
  SetMessageDialogFactory(
      [](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
         TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrCancel);
      });
  // A QPointer, so the checks after Open see null once the form has been deleted.
  QPointer<TSearchForFilesForm> LForm = SearchForFilesForm();
  LForm->show();
  // Typed before the walk, as a person may: it filters the rows as they come.
  if (!LFilter.isEmpty())
  {
    LForm->EditSearchFor->setFocus();
    ProbeTypeText(LForm->EditSearchFor, LFilter);
  }
  bool LClosed = false;
  // With --close-after N the close is asked for when the reported file count equals N; for
  // example, N = 3 closes the window as the third file is added.
  if (LCloseAfter >= 0)
    LForm->OnFileAdded = [&LForm, &LClosed, LCloseAfter](int32_t ACount)
    {
      if (ACount == LCloseAfter && LForm)
      {
        // As the title bar's close button does it, from the event loop.
        QTimer::singleShot(0, LForm.data(),
                           [&LForm, &LClosed]
                           {
                             LClosed = true;
                             LForm->close();
                           });
      }
    };
  // LClosed can only be true here if events ran while Open walked the folder, because the close is
  // queued through a zero-delay timer rather than run from the callback.
  LForm->Open(LRoot);
  if (LClosed || !LForm || !LForm->isVisible())
  {
    // The window is going: nothing of it is read any more.
    ProbeOut(QStringLiteral("closed\n"));
    QCoreApplication::processEvents();
    std::fflush(stdout);
    return 0;
  }
  // Rows counts every record and visible counts only those that pass the filter. Each visible row
  // then prints its file name and path, tab-separated.
  ProbeOut(QStringLiteral("rows %1\n").arg(LForm->Model()->Count()));
  ProbeOut(QStringLiteral("visible %1\n").arg(LForm->Model()->VisibleCount()));
  for (int LRow = 0; LRow < LForm->Model()->VisibleCount(); ++LRow)
  {
    const TSearchForFilesModel::TTreeDataRec* R = LForm->Model()->Record(LForm->Model()->index(LRow));
    ProbeOut(QStringLiteral("row\t%1\t%2\n").arg(R->Filename, R->FilePath));
  }
  ProbeOut(QStringLiteral("status %1\n").arg(LForm->StatusTextValue()));
  std::fflush(stdout);
  return 0;
}

const TProbeRegistration GRegistration({"search-for-files", "ROOT [--filter TEXT] [--close-after N] [--elapsed MS]",
                                        "the search-for-files window over ROOT: rows, visible rows, the summary",
                                        RunSearchForFilesProbe, true, false, 1024, 768});

} // namespace
} // namespace ProbeSearchForFilesCommand
