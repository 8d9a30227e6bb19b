// probe sftp: the SFTP client against a server, step by step; host-key
// questions are answered from --answers.

#include "MyComponent.SftpClient.h"
#include "MyControl.SFTPControl.h"
#include "Probe.h"

#include <QCoreApplication>
#include <cstdio>
#include <memory>

namespace ProbeSftpCommand
{
namespace
{

const char* const CUsage =
    "usage: probe sftp HOST PORT USER [--key K] [--passphrase P] [--password P] [--timeout S] [--answers yes,no,...] "
    "STEP...\n"
    "steps: connect ls:PATH put:LOCAL:REMOTE get:REMOTE:LOCAL mkdir:P rmdir:P rm:P mv:A:B tree:ROOT expand:PATH "
    "state\n";

// HOST PORT USER come first by position. Fewer than four arguments cannot hold them plus at least
// one option or step, so the usage is printed and the exit code is 2.
int RunSftpProbe(const QStringList& AArguments)
{
  if (AArguments.size() < 4)
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  TSftpClient LClient(false);
  LClient.HostName = AArguments[0];
  LClient.Port = AArguments[1].toInt();
  LClient.UserName = AArguments[2];
  QStringList LAnswers;
  QStringList LSteps;
  // Options that have a following value consume it. Every other argument becomes a step, including
  // an option given last without its value; steps are checked only when they run.
  for (qsizetype LIndex = 3; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    const bool LHasValue = LIndex + 1 < AArguments.size();
    if (LArgument == u"--key" && LHasValue)
      LClient.SetKeyfile(AArguments[++LIndex]);
    else if (LArgument == u"--passphrase" && LHasValue)
      LClient.KeyPassword = AArguments[++LIndex];
    else if (LArgument == u"--password" && LHasValue)
      LClient.Password = AArguments[++LIndex];
    else if (LArgument == u"--timeout" && LHasValue)
      LClient.TimeoutSeconds = AArguments[++LIndex].toInt();
    else if (LArgument == u"--answers" && LHasValue)
      LAnswers = AArguments[++LIndex].split(u',', Qt::SkipEmptyParts);
    else
      LSteps.append(LArgument);
  }
  // Each host-key question prints an "ask" line and takes the next --answers entry. The key is
  // trusted only for "yes", and once the answers run out every further question is refused.
  LClient.OnVerifyHostKey =
      [&LAnswers](const QString& AHost, int32_t APort, const QString& AFingerprint, bool AChanged, const QString&)
  {
    ProbeOut(QStringLiteral("ask %1 %2 %3 %4\n")
                 .arg(AChanged ? QStringLiteral("hostkey-changed") : QStringLiteral("hostkey-unknown"), AHost)
                 .arg(APort)
                 .arg(AFingerprint));
    return !LAnswers.isEmpty() && LAnswers.takeFirst() == u"yes";
  };
  std::unique_ptr<TMySFTPTreeView> LTree;
  for (const QString& LStep : LSteps)
  {
    // The step name is the text before the first colon and the value is everything after it. First
    // and second split the value once more at its first colon, so "put:a.txt:/up/a.txt" gives
    // first "a.txt" and second "/up/a.txt".
    const qsizetype LColon = LStep.indexOf(u':');
    const QString LName = LColon < 0 ? LStep : LStep.left(LColon);
    const QString LValue = LColon < 0 ? QString() : LStep.mid(LColon + 1);
    const QString LFirst = LValue.section(u':', 0, 0);
    const QString LSecond = LValue.section(u':', 1);
    // Failures arrive as ESftpError per step: an "error" line is printed and the next step runs,
    // unless the failing step was connect.
    try
    {
      // Remote paths reach the client as UTF-8 bytes; local paths (put's first, get's second) stay
      // as text.
      if (LName == u"connect")
        LClient.Connect();
      else if (LName == u"ls")
        for (const TSftpEntry& LEntry : LClient.ListDir(LValue.toUtf8()))
          ProbeOut(QStringLiteral("entry\t%1\t%2\t%3\n")
                       .arg(LEntry.Name)
                       .arg(LEntry.Size)
                       .arg(LEntry.Directory ? QStringLiteral("dir") : QStringLiteral("file")));
      else if (LName == u"put")
        LClient.UploadFromFile(LFirst, LSecond.toUtf8());
      else if (LName == u"get")
        LClient.DownloadToFile(LFirst.toUtf8(), LSecond);
      else if (LName == u"mkdir")
        LClient.MakeDir(LValue.toUtf8());
      else if (LName == u"rmdir")
        LClient.RemoveDir(LValue.toUtf8());
      else if (LName == u"rm")
        LClient.DeleteFile(LValue.toUtf8());
      else if (LName == u"mv")
        LClient.Move(LFirst.toUtf8(), LSecond.toUtf8());
      else if (LName == u"tree")
      {
        // The tree's own connection, with the same login and questions.
        LTree = std::make_unique<TMySFTPTreeView>(false);
        LTree->resize(300, 600);
        LTree->show();
        // The copied callback captures the same answer list, so the tree's own host-key questions
        // take whatever answers the client left.
        LTree->Client()->OnVerifyHostKey = LClient.OnVerifyHostKey;
        LTree->Client()->TimeoutSeconds = LClient.TimeoutSeconds;
        // With a key file, the key passphrase is passed in the password's place; otherwise the
        // password is passed.
        LTree->OpenPath(LClient.HostName, LClient.Port, LValue, LClient.UserName,
                        LClient.Keyfile().isEmpty() ? LClient.Password : LClient.KeyPassword, false, LClient.Keyfile(),
                        false);
      }
      else if (LName == u"expand" || LName == u"state")
      {
        if (!LTree)
          throw ESftpError(QStringLiteral("no tree"));
        if (LName == u"expand")
        {
          const QModelIndex LIndex = LTree->FindPath(LValue);
          if (!LIndex.isValid())
            throw ESftpError(QStringLiteral("no such folder in the tree"));
          // A folder whose children are not loaded yet is fetched before it is expanded.
          // processEvents lets the view take the new rows in before a later state step lists them.
          if (LTree->model()->canFetchMore(LIndex))
            LTree->model()->fetchMore(LIndex);
          LTree->expand(LIndex);
          QCoreApplication::processEvents();
        }
        else
          for (const TMySFTPTreeView::TRow& LRow : LTree->ShownRows())
            ProbeOut(
                QStringLiteral("row\t%1\t%2\t%3\t%4\n")
                    .arg(LRow.Name)
                    .arg(LRow.Depth)
                    .arg(LRow.FileType == TMyFileType::ftDirectory ? QStringLiteral("dir") : QStringLiteral("file"),
                         LRow.FilePath));
      }
      else
      {
        // An unknown step prints the usage and exits with 2, even after earlier steps have already
        // acted on the server.
        ProbeError(QString::fromLatin1(CUsage));
        return 2;
      }
      // Printed only when the step threw nothing, so each step ends in exactly one "ok" or "error"
      // line.
      ProbeOut(QStringLiteral("ok %1\n").arg(LStep));
    }
    catch (const ESftpError& AError)
    {
      ProbeOut(QStringLiteral("error %1: %2\n").arg(LStep, AError.Message()));
      // Without a connection nothing further can run.
      if (LName == u"connect")
      {
        std::fflush(stdout);
        return 1;
      }
    }
  }
  std::fflush(stdout);
  return 0;
}

const TProbeRegistration GRegistration({"sftp",
                                        "HOST PORT USER [--key K] [--passphrase P] [--password P] [--timeout S] "
                                        "[--answers yes,no,...] STEP...",
                                        "the SFTP client: connect, ls:PATH, put:L:R, get:R:L, mkdir:P, rmdir:P, rm:P, "
                                        "mv:A:B, tree:ROOT, expand:PATH, state; host-key questions as ask lines",
                                        RunSftpProbe, true});

} // namespace
} // namespace ProbeSftpCommand
