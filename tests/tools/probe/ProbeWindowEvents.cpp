/*
 * Checks how an editor reacts to window events. Run loads FILE into an editor placed above a line
 * edit in one shown window, then runs six steps in a fixed order and prints one line for each.
 * Alt+Backspace must change neither the text nor the undo list. Each later step opens the
 * completion list first. A mouse press, a wheel step and a focus move must then close the list. An
 * input-method composition must keep the list open and put it back under the caret.
 */
#include "Exception.h"
#include "Probe.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Undo.List.h"
#include "Velloc.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWidget>
#include <functional>

namespace ProbeWindowEventsCommand
{
namespace
{

// Polls every 5 ms for up to 5 seconds while processing events; the final check lets a condition
// that turned true during the last wait still count.
bool Await(const std::function<bool()>& ACondition)
{
  QElapsedTimer LTimer;
  LTimer.start();
  while (!ACondition() && LTimer.elapsed() < 5000)
    QTest::qWait(5);
  return ACondition();
}

// An editor with a line edit beside it that can take the focus away.
struct TWindow
{
  // Declared before Editor and Other so it already exists when their initializers pass it as
  // parent; it owns and deletes both.
  QWidget Window;
  TVelloc* Editor = new TVelloc(&Window);
  QLineEdit* Other = new QLineEdit(&Window);

  TWindow()
  {
    auto* LLayout = new QVBoxLayout(&Window);
    LLayout->addWidget(Editor);
    LLayout->addWidget(Other);
    Window.setGeometry(0, 0, 420, 200);
  }

  // Returns false if the editor still lacks focus after the 5-second wait.
  bool Focus()
  {
    Window.activateWindow();
    Editor->setFocus();
    return Await([this] { return Editor->hasFocus(); });
  }

  // The caret at the text's start, scrolled there, and the list open there.
  QString OpenList()
  {
    if (!Focus())
      return QStringLiteral("the editor did not get the focus");
    Editor->SetTopLine(1);
    Editor->SetTextPosition(GetPosition(1, 0));
    Editor->ExecuteCompletionProposal(false);
    const TVellocCompletionProposalPopupWindow* LPopup = Editor->CompletionProposalPopupWindow();
    // The popup widget and the proposal's Visible flag are checked separately, because ListClosed
    // later requires both to be reset.
    if (!LPopup || !LPopup->isVisible() || !Editor->CompletionProposal()->Visible())
      return QStringLiteral("no list opened (the text holds no words?)");
    return QString();
  }

  QString ListClosed() const
  {
    // A freed popup is not enough; the Visible flag must be cleared as well.
    if (Editor->CompletionProposalPopupWindow())
      return QStringLiteral("the list is still open");
    if (Editor->CompletionProposal()->Visible())
      return QStringLiteral("CompletionProposal.Visible stayed set");
    return QString();
  }

  // Where the list opens: one line under the caret, on the screen.
  QPoint UnderCaret() const
  {
    // ViewPositionToPixels gives viewport coordinates; mapping them to the screen lets them be
    // compared with the popup's pos().
    return Editor->viewport()->mapToGlobal(Editor->ViewPositionToPixels(Editor->ViewPosition())) +
           QPoint(0, Editor->LineHeight());
  }

  QPoint TextPoint() const
  {
    // Viewport coordinates three characters right of the left margin and 2 pixels into the second
    // line; with a 40-pixel margin, 8-pixel characters and 16-pixel lines that is (64, 18).
    return QPoint(Editor->GetLeftMarginWidth() + 3 * Editor->CharWidth(), Editor->LineHeight() + 2);
  }
};

QString AltBackspace(TWindow& W)
{
  if (!W.Focus())
    return QStringLiteral("the editor did not get the focus");
  const int32_t LLine = 0;
  W.Editor->SetTextPosition(GetPosition(W.Editor->Lines()->GetTextLines(LLine).size() + 1, LLine));
  const QString LText = W.Editor->Text();
  // Comparing the undo item count catches a change that leaves the text equal.
  const int32_t LUndo = W.Editor->UndoList()->ItemCount();
  QTest::keyClick(W.Editor, Qt::Key_Backspace, Qt::AltModifier);
  if (W.Editor->Text() != LText)
    return QStringLiteral("the text changed");
  if (W.Editor->UndoList()->ItemCount() != LUndo)
    return QStringLiteral("the undo list changed");
  return QString();
}

QString Press(TWindow& W, Qt::MouseButton AButton)
{
  QString LError = W.OpenList();
  if (!LError.isEmpty())
    return LError;
  // Press and release land on the same point of the viewport the editor draws in.
  QTest::mousePress(W.Editor->viewport(), AButton, Qt::NoModifier, W.TextPoint());
  QTest::mouseRelease(W.Editor->viewport(), AButton, Qt::NoModifier, W.TextPoint());
  return W.ListClosed();
}

QString Scroll(TWindow& W)
{
  QString LError = W.OpenList();
  if (!LError.isEmpty())
    return LError;
  // One wheel notch on the scroll bar: the bar's own step.
  QScrollBar* LBar = W.Editor->verticalScrollBar();
  // The centre of the bar in its own coordinates; a y delta of -120 is one wheel notch toward the
  // end of the text.
  const QPointF LPoint(LBar->width() / 2.0, LBar->height() / 2.0);
  QWheelEvent LWheel(LPoint, LBar->mapToGlobal(LPoint), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                     Qt::NoScrollPhase, false);
  // sendEvent delivers at once, so ListClosed sees the result without waiting.
  QApplication::sendEvent(LBar, &LWheel);
  return W.ListClosed();
}

QString FocusOut(TWindow& W)
{
  QString LError = W.OpenList();
  if (!LError.isEmpty())
    return LError;
  W.Other->setFocus();
  // The focus moves through the event loop, hence the wait.
  if (!Await([&] { return W.Other->hasFocus(); }))
    return QStringLiteral("the focus did not move");
  return W.ListClosed();
}

QString InputMethod(TWindow& W)
{
  QString LError = W.OpenList();
  if (!LError.isEmpty())
    return LError;
  TVellocCompletionProposalPopupWindow* LPopup = W.Editor->CompletionProposalPopupWindow();
  const QPoint LExpected = W.UnderCaret();
  // The popup is moved away first, so that staying in place can be told apart from moving back
  // under the caret.
  LPopup->move(LExpected + QPoint(60, 40));
  // A preedit string "ka" with no attributes, as an input method sends while composing.
  QInputMethodEvent LCompose(QStringLiteral("ka"), {});
  QApplication::sendEvent(W.Editor, &LCompose);
  LPopup = W.Editor->CompletionProposalPopupWindow();
  QString LResult;
  if (!LPopup)
    LResult = QStringLiteral("the list closed");
  else if (LPopup->pos() != LExpected)
    LResult = QStringLiteral("the list is at %1,%2, not under the caret at %3,%4")
                  .arg(LPopup->pos().x())
                  .arg(LPopup->pos().y())
                  .arg(LExpected.x())
                  .arg(LExpected.y());
  // The empty event ends the composition, and the popup is freed whatever the result, so the
  // editor ends this step without a list.
  QInputMethodEvent LCancel(QString(), {});
  QApplication::sendEvent(W.Editor, &LCancel);
  W.Editor->FreeCompletionProposalPopupWindow();
  return LResult;
}

int Run(const QStringList& AArgs)
{
  if (AArgs.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe window-events FILE\n"));
    return 2;
  }
  TWindow W;
  try
  {
    W.Editor->LoadFromFile(AArgs[0]);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot read %1: %2\n").arg(AArgs[0], E.Message()));
    return 1;
  }
  W.Window.show();
  if (!QTest::qWaitForWindowExposed(&W.Window))
  {
    ProbeError(QStringLiteral("probe window-events: the window was not shown\n"));
    return 1;
  }
  const std::pair<const char*, std::function<QString(TWindow&)>> LSteps[] = {
      {"alt-backspace", AltBackspace},
      {"left-press", [](TWindow& AW) { return Press(AW, Qt::LeftButton); }},
      {"right-press", [](TWindow& AW) { return Press(AW, Qt::RightButton); }},
      {"scroll", Scroll},
      {"focus-out", FocusOut},
      {"input-method", InputMethod},
  };
  bool LFailed = false;
  // Every step runs even after an earlier one fails, and each opens its own list; the exit code is
  // 1 if any failed.
  for (const auto& [LName, LStep] : LSteps)
  {
    const QString LError = LStep(W);
    LFailed = LFailed || !LError.isEmpty();
    ProbeOut(QString::fromUtf8(LName) + (LError.isEmpty() ? QStringLiteral(" ok\n") : " failed " + LError + u'\n'));
  }
  return LFailed ? 1 : 0;
}

const TProbeRegistration
    GReg({"window-events", "FILE",
          "sends an editor Alt+Backspace, then, each with its completion list open, a left press, a right press, a "
          "scroll step, a focus change and an input-method event; one line per step: NAME ok, or NAME failed and why",
          Run, true});

} // namespace
} // namespace ProbeWindowEventsCommand
