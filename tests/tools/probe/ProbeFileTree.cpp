// probe file-tree: a folder tree with its drive and file-type boxes
// offscreen, driven by real keys where a person types.

#include "MessageDialog.h"
#include "MyControl.FileControl.h"
#include "Probe.h"
#include "ProbeAnswers.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>

namespace ProbeFileTreeCommand
{
namespace
{

// Printed on stderr when no step is given or a step name is unknown; both cases return 2.
const char* const CUsage =
    "usage: probe file-tree [--hidden] [--denied PATH]... [--answers A,...] STEP...\n"
    "steps: open:ROOT:PATH[:exclude] expand:PATH select:PATH mask:M wait:MS rename:NAME delete state\n";

// Drops one trailing slash unless the path is just "/", so "--denied /a/b/" matches a checked path
// "/a/b".
QString WithoutSlash(const QString& APath)
{
  return APath.size() > 1 && APath.endsWith(u'/') ? APath.left(APath.size() - 1) : APath;
}

// Keeps the event loop running for at least AMilliseconds, in slices of up to 10 ms, so timers and
// queued work fire; zero or a negative value returns at once.
void Wait(int AMilliseconds)
{
  QElapsedTimer LTimer;
  LTimer.start();
  while (LTimer.elapsed() < AMilliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Prints every shown row as name, depth, dir or file, and denied or ok, then a "look" line for
// each denied node, then the selected path.
void PrintRows(TMyFileTreeView& ATree)
{
  const auto LKind = [](TMyFileType AType)
  {
    return AType == TMyFileType::ftDirectory || AType == TMyFileType::ftDirectoryAccessDenied ? QStringLiteral("dir")
                                                                                              : QStringLiteral("file");
  };
  const std::vector<TFileTreeRow> LRows = ATree.ShownRows();
  for (const TFileTreeRow& LRow : LRows)
  {
    const bool LDenied =
        LRow.FileType == TMyFileType::ftDirectoryAccessDenied || LRow.FileType == TMyFileType::ftFileAccessDenied;
    ProbeOut(QStringLiteral("row\t%1\t%2\t%3\t%4\n")
                 .arg(LRow.Name)
                 .arg(LRow.Depth)
                 .arg(LKind(LRow.FileType), LDenied ? QStringLiteral("denied") : QStringLiteral("ok")));
  }
  // How a denied entry is drawn: its font and whether it can open.
  const std::function<void(const QModelIndex&)> LLook = [&](const QModelIndex& AParent)
  {
    // Walks model rows and recurses only into expanded ones, so "look" lines cover the same nodes
    // the tree shows.
    for (int LRow = 0; LRow < ATree.model()->rowCount(AParent); ++LRow)
    {
      const QModelIndex LIndex = ATree.model()->index(LRow, 0, AParent);
      const TMyFileTreeNodeRecord* R = ATree.FileModel()->Record(LIndex);
      if (R->FileType == TMyFileType::ftDirectoryAccessDenied || R->FileType == TMyFileType::ftFileAccessDenied)
        ProbeOut(
            QStringLiteral("look\t%1\t%2\t%3\n")
                .arg(R->Filename,
                     LIndex.data(Qt::FontRole).value<QFont>().italic() ? QStringLiteral("italic")
                                                                       : QStringLiteral("upright"),
                     ATree.model()->hasChildren(LIndex) ? QStringLiteral("expandable") : QStringLiteral("closed")));
      if (ATree.isExpanded(LIndex))
        LLook(LIndex);
    }
  };
  LLook(QModelIndex());
  ProbeOut(QStringLiteral("selected\t%1\n").arg(ATree.SelectedPath()));
}

int RunFileTreeProbe(const QStringList& AArguments)
{
  bool LHidden = false;
  QStringList LDenied;
  QStringList LAnswers;
  QStringList LSteps;
  // Options may sit anywhere among the steps; --denied and --answers take the next argument, and
  // if none follows, the flag itself becomes a step and later fails as unknown. A later --answers
  // replaces an earlier list.
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == u"--hidden")
      LHidden = true;
    else if (LArgument == u"--denied" && LIndex + 1 < AArguments.size())
      LDenied.append(WithoutSlash(AArguments[++LIndex]));
    else if (LArgument == u"--answers" && LIndex + 1 < AArguments.size())
      LAnswers = AArguments[++LIndex].split(u',', Qt::SkipEmptyParts);
    else
      LSteps.append(LArgument);
  }
  if (LSteps.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  // Dialogs offering neither Yes nor Cancel are printed as "error" and answered Ok; questions take
  // the next --answers entry, and with none left stdout is flushed and the process exits with 3 so
  // the output so far is kept.
  SetMessageDialogFactory(
      [&LAnswers](const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons,
                  TMsgDlgBtn ADefault) -> std::unique_ptr<TMessageDialogForm>
      {
        if (!AButtons.Contains(TMsgDlgBtn::mbYes) && !AButtons.Contains(TMsgDlgBtn::mbCancel))
        {
          ProbeOut(QStringLiteral("error ") + AMessage + u'\n');
          return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault, mrOk);
        }
        ProbeOut(QStringLiteral("ask question ") + AMessage + u'\n');
        if (LAnswers.isEmpty())
        {
          ProbeError(QStringLiteral("unexpected question: ") + AMessage + u'\n');
          std::fflush(stdout);
          std::exit(3);
        }
        return std::make_unique<TProbeAnsweredForm>(AMessage, AType, AButtons, ADefault,
                                                    AnswerOf(LAnswers.takeFirst()));
      });
  if (!LDenied.isEmpty())
    SetFileTreeAccessCheck([LDenied](const QString& APath, bool) { return !LDenied.contains(WithoutSlash(APath)); });
  // All widgets are parented to the stack window and go with it; the type box gets the configured
  // extensions and starts on its first entry.
  QWidget LWindow;
  LWindow.resize(400, 600);
  auto* LLayout = new QVBoxLayout(&LWindow);
  auto* LTree = new TMyFileTreeView(&LWindow);
  LTree->SetShowHiddenFiles(LHidden);
  auto* LDrives = new TMyDriveComboBox(&LWindow);
  LDrives->SetFileTreeView(LTree);
  auto* LTypes = new TMyFileTypeComboBox(&LWindow);
  LTypes->SetFileTreeView(LTree);
  LTypes->SetExtensions(OptionsContainer().Extensions());
  LTypes->setCurrentIndex(0);
  LLayout->addWidget(LTypes);
  LLayout->addWidget(LTree, 1);
  LLayout->addWidget(LDrives);
  // Showing, focusing and processing events lets the window lay out before any key is sent.
  LWindow.show();
  LTree->setFocus();
  QCoreApplication::processEvents();
  int LExit = 0;
  const auto LFail = [&LExit](const QString& AStep, const QString& AWhy)
  {
    ProbeOut(QStringLiteral("error %1: %2\n").arg(AStep, AWhy));
    LExit = 1;
  };
  for (const QString& LStep : LSteps)
  {
    // Only the first colon splits name from value, so "open:ROOT:PATH:exclude" keeps its later
    // colons for the split below.
    const qsizetype LColon = LStep.indexOf(u':');
    const QString LName = LColon < 0 ? LStep : LStep.left(LColon);
    const QString LValue = LColon < 0 ? QString() : LStep.mid(LColon + 1);
    if (LName == u"open")
    {
      const QStringList LParts = LValue.split(u':');
      LTree->OpenPath(LParts.value(0), LParts.value(1), LParts.value(2) == u"exclude", false, true);
      // An open that leaves no root directory counts as a failure; the steps still go on.
      if (LTree->RootDirectory().isEmpty())
        LFail(LStep, QStringLiteral("not opened"));
    }
    else if (LName == u"expand" || LName == u"select")
    {
      const QModelIndex LIndex = LTree->FindPath(LValue);
      if (!LIndex.isValid())
      {
        LFail(LStep, QStringLiteral("no such row"));
        continue;
      }
      if (LName == u"select")
      {
        // Selecting moves the current index and scrolls to it with no further check.
        LTree->setCurrentIndex(LIndex);
        LTree->scrollTo(LIndex);
        continue;
      }
      // Events are processed after expanding so a lazily filled folder can show its children
      // before the check.
      LTree->expand(LIndex);
      QCoreApplication::processEvents();
      if (!LTree->model()->hasChildren(LIndex) || !LTree->isExpanded(LIndex))
        LFail(LStep, QStringLiteral("does not open"));
    }
    else if (LName == u"mask")
    {
      // The box is cleared with Ctrl+A and Delete before the mask is typed key by key.
      QLineEdit* LEdit = LTypes->lineEdit();
      LEdit->setFocus();
      QTest::keyClick(LEdit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(LEdit, Qt::Key_Delete);
      ProbeTypeText(LEdit, LValue);
    }
    else if (LName == u"wait")
      Wait(LValue.toInt());
    else if (LName == u"rename")
    {
      LTree->setFocus();
      // F2 on the focused tree starts renaming the current row; without a visible editor the step
      // fails.
      QTest::keyClick(LTree, Qt::Key_F2);
      QCoreApplication::processEvents();
      TMyEdit* LEdit = LTree->EditLink()->Edit();
      if (!LEdit || !LEdit->isVisible())
      {
        LFail(LStep, QStringLiteral("no editor"));
        continue;
      }
      QTest::keyClick(LEdit, Qt::Key_A, Qt::ControlModifier);
      QTest::keyClick(LEdit, Qt::Key_Delete);
      ProbeTypeText(LEdit, LValue);
      // Return commits the name, and the short wait lets the rename finish before the next step.
      QTest::keyClick(LEdit, Qt::Key_Return);
      Wait(20);
    }
    else if (LName == u"delete")
      LTree->DeleteSelectedNode();
    else if (LName == u"state")
      PrintRows(*LTree);
    else
    {
      ProbeError(QString::fromLatin1(CUsage));
      return 2;
    }
  }
  // stdout is flushed so all step output is written before the exit code is returned.
  std::fflush(stdout);
  // 1 if any step failed, since a failure records itself and the loop carries on; otherwise 0.
  return LExit;
}

const TProbeRegistration GRegistration({"file-tree", "[--hidden] [--denied PATH]... [--answers A,...] STEP...",
                                        "a folder tree with its boxes: open:ROOT:PATH[:exclude], expand:PATH, "
                                        "select:PATH, mask:M, wait:MS, rename:NAME, delete, state",
                                        RunFileTreeProbe, true, false, 800, 600});

} // namespace
} // namespace ProbeFileTreeCommand
