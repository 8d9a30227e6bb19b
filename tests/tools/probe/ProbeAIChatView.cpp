/*
 * Drives one chat conversation frame from the command line. Run reads --url, --key and --ini, then
 * points the chosen provider's API host at the given URL and seals the optional key into the
 * options. It then shows the frame and replays each STEP argument against it in order. Typing and
 * key steps go to the query editor, while wait, copy, find, shot and state observe the frame and
 * print compact one-line JSON through PrintJson. Messages the frame adds arrive through the
 * SetAddMessage callback and are printed the same way, and a QPointer tracks the frame so that
 * only state may run once it is gone.
 */
#include "Probe.h"

#include "Scrivora.Frame.AIChat.Chat.h"
#include "Scrivora.Options.Container.h"
#include "SecretStore.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>

namespace ProbeAIChatViewCommand
{
namespace
{

QString KindName(TMessageKind AKind)
{
  // A value outside the four listed kinds falls through to the empty string.
  switch (AKind)
  {
  case TMessageKind::mkUser: return QStringLiteral("mkUser");
  case TMessageKind::mkAssistant: return QStringLiteral("mkAssistant");
  case TMessageKind::mkSystem: return QStringLiteral("mkSystem");
  case TMessageKind::mkError: return QStringLiteral("mkError");
  }
  return QString();
}

void PrintJson(const QJsonObject& AObject)
{
  // Compact form keeps each object on a single output line, so the output can be parsed line by
  // line.
  ProbeOut(QString::fromUtf8(QJsonDocument(AObject).toJson(QJsonDocument::Compact)) + u'\n');
}

QJsonObject State(const TAIChatChatFrame& AView)
{
  QJsonArray LRows;
  for (const TAIChatChatFrame::TRow& LRow : AView.Rows())
    LRows.append(QJsonObject{{QStringLiteral("kind"), KindName(LRow.Kind)},
                             {QStringLiteral("text"), LRow.Text},
                             {QStringLiteral("html"), LRow.Html}});
  QJsonArray LBuffer;
  for (const TAIChatBufferMessage& LMessage : AView.Buffer().Messages())
    LBuffer.append(QJsonObject{{QStringLiteral("role"), LMessage.Role}, {QStringLiteral("content"), LMessage.Content}});
  // queryHeight is the send panel's minimum height and page the viewer's plain text, so layout and
  // rendered content can be checked along with the rows and the request buffer.
  return QJsonObject{{QStringLiteral("rows"), LRows},
                     {QStringLiteral("buffer"), LBuffer},
                     {QStringLiteral("typing"), AView.IsTyping()},
                     {QStringLiteral("queryHeight"), AView.PanelSend->minimumHeight()},
                     {QStringLiteral("page"), AView.HtmlViewer()->toPlainText()}};
}

// Lets the event loop run for a while, for whatever might still arrive.
void Settle(int AMilliseconds)
{
  QElapsedTimer LTimer;
  LTimer.start();
  // Each processEvents call spends at most about 20 ms, so the loop overshoots AMilliseconds by
  // roughly one such slice at most.
  while (LTimer.elapsed() < AMilliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

int Usage()
{
  ProbeError(QStringLiteral("usage: probe ai-chat-view --url BASE [--key KEY] [--ini FILE] STEP...\n"
                            "steps: type:TEXT keys:SEQ wait copy find:TEXT free state shot:PNG\n"));
  return 2;
}

int Run(const QStringList& AArguments)
{
  QString LUrl;
  QString LKey;
  bool LHasKey = false;
  QStringList LSteps;
  // --ini is read at once, in argument order, but the host override comes after the loop, so no
  // settings file can replace --url; an option given last without its value fails its own test
  // and, starting with --, ends in Usage.
  for (qsizetype LIndex = 0; LIndex < AArguments.size(); ++LIndex)
  {
    const QString& LArgument = AArguments[LIndex];
    if (LArgument == u"--url" && LIndex + 1 < AArguments.size())
      LUrl = AArguments[++LIndex];
    else if (LArgument == u"--key" && LIndex + 1 < AArguments.size())
    {
      LKey = AArguments[++LIndex];
      LHasKey = true;
    }
    else if (LArgument == u"--ini" && LIndex + 1 < AArguments.size())
      OptionsContainer().ReadIniFile(AArguments[++LIndex]);
    else if (LArgument.startsWith(u"--"))
      return Usage();
    else
      LSteps.append(LArgument);
  }
  if (LUrl.isEmpty())
    return Usage();
  TOptionsContainer& LOptions = OptionsContainer();
  // The one seam: the chosen provider's host is the test's server.
  TAIChatHosts LHosts = LOptions.AIChatHosts(LOptions.AIChatProvider());
  // Only the API host of the active provider's hosts is replaced; the other fields are written
  // back as they were read.
  LHosts.APIHost = LUrl;
  LOptions.SetAIChatHosts(LOptions.AIChatProvider(), LHosts);
  if (LHasKey)
  {
    // A key that cannot be sealed ends the run with 1 before any frame exists.
    try
    {
      LOptions.SetAIChatAPIKey(SealSecret(LKey.toUtf8()));
    }
    catch (const ESecretStoreError& E)
    {
      ProbeError(QStringLiteral("cannot seal the key: %1\n").arg(E.Message()));
      return 1;
    }
  }

  // QPointer turns null when the frame is destroyed, which every later step relies on to notice
  // that the frame is gone.
  QPointer<TAIChatChatFrame> LView = new TAIChatChatFrame();
  LView->SetAddMessage(
      [](const QString& AMessage, const TMessageKind AKind, const int32_t APosition)
      {
        PrintJson({{QStringLiteral("message"), AMessage},
                   {QStringLiteral("kind"), KindName(AKind)},
                   {QStringLiteral("pos"), APosition}});
      });
  LView->resize(800, 600);
  LView->show();
  LView->activateWindow();
  LView->MemoQuery->setFocus();
  // Pending events are processed so that show, activation and focus take effect before the first
  // step.
  QCoreApplication::processEvents();

  int LResult = 0;
  for (const QString& LStep : LSteps)
  {
    // After the frame is gone only state may run, and it then prints freed instead of the frame's
    // state.
    if (!LView && LStep != u"state")
    {
      ProbeError(QStringLiteral("the view is freed: %1\n").arg(LStep));
      return 2;
    }
    if (LStep.startsWith(u"type:"))
      ProbeTypeText(LView->MemoQuery, LStep.mid(5));
    else if (LStep.startsWith(u"keys:"))
    {
      const QKeySequence LSequence(LStep.mid(5));
      if (LSequence.isEmpty())
        return Usage();
      // A key sequence holds up to four chords; each is clicked into the query editor in turn, and
      // the loop stops if a click destroyed the frame.
      for (int LIndex = 0; LIndex < LSequence.count() && LView; ++LIndex)
        QTest::keyClick(LView->MemoQuery, LSequence[LIndex].key(), LSequence[LIndex].keyboardModifiers());
    }
    else if (LStep == u"wait")
    {
      QElapsedTimer LTimer;
      LTimer.start();
      // Polls in 20 ms slices for at most 300000 ms (five minutes); a timeout sets the exit code
      // to 1, but the remaining steps still run.
      while (LView && LView->IsTyping() && LTimer.elapsed() < 300000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      if (LView && LView->IsTyping())
      {
        ProbeError(QStringLiteral("still typing\n"));
        LResult = 1;
      }
    }
    else if (LStep == u"copy")
    {
      // Clearing first means a copy that put nothing on the clipboard prints an empty string
      // rather than earlier clipboard text.
      QApplication::clipboard()->clear();
      LView->SelectAll();
      LView->CopyToClipboard();
      PrintJson({{QStringLiteral("clipboard"), QApplication::clipboard()->text()}});
    }
    else if (LStep.startsWith(u"find:"))
    {
      const bool LFound = LView->Find(LStep.mid(5));
      PrintJson({{QStringLiteral("find"), LStep.mid(5)},
                 {QStringLiteral("found"), LFound},
                 {QStringLiteral("selection"), LView->HtmlViewer()->textCursor().selectedText()}});
    }
    else if (LStep == u"free")
    {
      // Deleting through the QPointer nulls it, so later steps see the frame as gone.
      delete LView;
      // Anything of the aborted request that still arrived would print here.
      Settle(500);
      PrintJson({{QStringLiteral("freed"), true}});
    }
    else if (LStep.startsWith(u"shot:"))
    {
      QCoreApplication::processEvents();
      // The processEvents above lets pending paints happen before the grab; a failed save sets the
      // exit code to 1 and the steps go on.
      if (!LView->grab().save(LStep.mid(5)))
      {
        ProbeError(QStringLiteral("cannot write %1\n").arg(LStep.mid(5)));
        LResult = 1;
      }
    }
    else if (LStep == u"state")
    {
      if (LView)
        PrintJson(State(*LView));
      else
        PrintJson({{QStringLiteral("freed"), true}});
    }
    else
      return Usage();
  }
  // After free the QPointer is null, and deleting a null pointer does nothing.
  delete LView;
  return LResult;
}

const TProbeRegistration GRegistration({"ai-chat-view", "--url BASE [--key KEY] [--ini FILE] STEP...",
                                        "one chat conversation view offscreen whose provider's host is BASE; "
                                        "steps type:TEXT keys:SEQ wait copy find:TEXT free state shot:PNG",
                                        Run, true});

} // namespace
} // namespace ProbeAIChatViewCommand
