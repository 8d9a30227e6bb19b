#include "HexEditor.Editor.h"

#include "ErrorBoundary.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QTimer>

// Qt's clipboard opens and closes itself: there is no lock to wait for and
// retry, so each call is one attempt.

void TCustomHexEditor::CopyToClipboard()
{
  const QString LText = SelectionAsHex();
  if (LText.isEmpty())
    return;
  WaitCursor();
  QGuiApplication::clipboard()->setText(LText);
  RestoreCursor();
}

void TCustomHexEditor::Cut()
{
  CopyToClipboard();
  DeleteSelection();
}

void TCustomHexEditor::Paste()
{
  SetSelectionAsHex(QGuiApplication::clipboard()->text());
}

void TCustomHexEditor::WaitCursor()
{
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TCustomHexEditor::RestoreCursor()
{
  QGuiApplication::restoreOverrideCursor();
}

void TCustomHexEditor::NoticeLoadIncomplete()
{
  if (FIncompleteNoticed || !LoadIncomplete())
    return;
  FIncompleteNoticed = true;
  // Told after the paint or change that found it, not from inside it.
  QTimer::singleShot(0, this,
                     [this]
                     {
                       ProtectEvent(
                           [this]
                           {
                             if (OnLoadIncomplete)
                               OnLoadIncomplete(this);
                           });
                     });
}
