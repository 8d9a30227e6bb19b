/*
 * Handles drag and drop of text between editor controls and from outside. A drag carries the
 * selected text plus a record of the process and the control it came from, and DragSourceOf turns
 * a drop event back into that control when it lives in this process. While the drag moves, the Qt
 * events go to DragOver, which keeps the caret under the pointer. On release they go to DragDrop,
 * which moves or copies the source selection to the drop point as one undo block. Files dropped
 * with no editor as their source are offered to the file handlers before any text.
 */
#include "Velloc.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"

#include "ErrorBoundary.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScopeGuard>

QString TCustomVelloc::DragSourceMimeType()
{
  return QStringLiteral("application/x-scrivora-velloc-source");
}

std::unique_ptr<QMimeData> TCustomVelloc::CreateDragMimeData()
{
  auto LData = std::make_unique<QMimeData>();
  QString LText = SelectedText();
  // U+001A stands for a NUL of the text; it is dropped from the text payload.
  LText.remove(QChar(0x1A));
  LData->setText(LText);
  // The process and the control's address: read back only while that control
  // lives in this process.
  LData->setData(DragSourceMimeType(), QByteArray::number(QCoreApplication::applicationPid()) + ':' +
                                           QByteArray::number(quint64(quintptr(this))));
  return LData;
}

TCustomVelloc* TCustomVelloc::DragSourceOf(const QDropEvent& AEvent)
{
  // A source that is the control itself or any widget under it is found by walking up the parents.
  for (QObject* LObject = AEvent.source(); LObject; LObject = LObject->parent())
    if (auto* LVelloc = qobject_cast<TCustomVelloc*>(LObject))
      return LVelloc;
  const QMimeData* LData = AEvent.mimeData();
  if (!LData || !LData->hasFormat(DragSourceMimeType()))
    return nullptr;
  // The record must be exactly two parts, "pid:address". The pid is parsed first, which sets
  // LPidOk, and must equal this process's pid; otherwise no source is found.
  const QList<QByteArray> LParts = LData->data(DragSourceMimeType()).split(':');
  bool LPidOk = false;
  bool LAddressOk = false;
  if (LParts.size() != 2 || LParts[0].toLongLong(&LPidOk) != QCoreApplication::applicationPid() || !LPidOk)
    return nullptr;
  // A foreign or damaged address that does not parse gives no source.
  const quint64 LAddress = LParts[1].toULongLong(&LAddressOk);
  if (!LAddressOk)
    return nullptr;
  // Never taken on trust: only a pointer that is one of our live controls.
  for (QWidget* LWidget : QApplication::allWidgets())
    if (quint64(quintptr(LWidget)) == LAddress)
      return qobject_cast<TCustomVelloc*>(LWidget);
  return nullptr;
}

void TCustomVelloc::DragOver(QObject* ASource, int32_t X, int32_t Y, TDragState AState, bool& AAccept)
{
  // A user handler gets AAccept preset to true and may clear it. For a source that is not an
  // editor, or for a read-only control, its answer is the one that stands.
  if (FEvents.OnDragOver)
  {
    AAccept = true;
    FEvents.OnDragOver(this, ASource, X, Y, AState, AAccept);
  }
  auto* LSource = qobject_cast<TCustomVelloc*>(ASource);
  if (!LSource || ReadOnly())
    return;
  // An editor source on an editable control is accepted whatever the handler answered.
  AAccept = true;
  // When the control's own drag leaves it, the caret goes back to the mouse-down point. A drag
  // from another control that leaves keeps the caret where it was; otherwise the caret follows the
  // pointer.
  if (LSource == this && AState == TDragState::dsDragLeave)
    SetTextPosition(PixelsToTextPosition(FMouse.Down.x(), FMouse.Down.y()));
  else if (AState != TDragState::dsDragLeave)
    SetTextPosition(PixelsToTextPosition(X, Y));
  viewport()->update();
}

namespace
{

bool Before(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  // Strict order, so equal positions are not before each other; the edge rules in DragDrop rely on
  // this.
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

Qt::DropAction DropActionFor(const TCustomVelloc* ATarget, const TCustomVelloc* ASource, Qt::KeyboardModifiers AKeys)
{
  // Within one control Ctrl asks for a copy. Between controls Shift asks for a move, which matches
  // how DragDrop reads the shift state.
  if (ASource == ATarget)
    return AKeys.testFlag(Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
  return AKeys.testFlag(Qt::ShiftModifier) ? Qt::MoveAction : Qt::CopyAction;
}

} // namespace

void TCustomVelloc::dragEnterEvent(QDragEnterEvent* AEvent)
{
  AnswerDragOver(AEvent, TDragState::dsDragEnter);
}

void TCustomVelloc::dragMoveEvent(QDragMoveEvent* AEvent)
{
  AnswerDragOver(AEvent, TDragState::dsDragMove);
}

void TCustomVelloc::AnswerDragOver(QDragMoveEvent* AEvent, TDragState AState)
{
  ProtectEvent(
      [&]
      {
        TCustomVelloc* LSource = DragSourceOf(*AEvent);
        const QPoint LPoint = AEvent->position().toPoint();
        bool LAccept = false;
        DragOver(LSource, LPoint.x(), LPoint.y(), AState, LAccept);
        // A drag with no editor source that carries droppable files is accepted with its proposed
        // action, whatever DragOver decided.
        if (!LSource && CanDropFiles(AEvent->mimeData()))
        {
          AEvent->acceptProposedAction();
          return;
        }
        if (!LAccept)
        {
          AEvent->ignore();
          return;
        }
        // The action shown follows the modifiers of the moment, so it can switch between move and
        // copy while the drag goes on.
        AEvent->setDropAction(DropActionFor(this, LSource, AEvent->modifiers()));
        AEvent->accept();
      });
}

void TCustomVelloc::dragLeaveEvent(QDragLeaveEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        // The leave event names no source; only a drag of our own goes back.
        if (FState.Flags.Contains(TVellocStateFlag::sfDragging))
        {
          bool LAccept = false;
          DragOver(this, FMouse.Down.x(), FMouse.Down.y(), TDragState::dsDragLeave, LAccept);
        }
        AEvent->accept();
      });
}

void TCustomVelloc::dropEvent(QDropEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        TCustomVelloc* LSource = DragSourceOf(*AEvent);
        const QPoint LPoint = AEvent->position().toPoint();
        // Files are tried before text; when DropFiles takes the drop, nothing else happens.
        if (!LSource && DropFiles(*AEvent))
        {
          AEvent->acceptProposedAction();
          return;
        }
        // Runs even without an editor source, so that the OnDragDrop handler sees every drop.
        DragDrop(LSource, LPoint.x(), LPoint.y(), QtModifiersToShiftState(AEvent->modifiers()));
        if (LSource && !ReadOnly())
        {
          AEvent->setDropAction(DropActionFor(this, LSource, AEvent->modifiers()));
          AEvent->accept();
        }
        else
          AEvent->ignore();
      });
}

void TCustomVelloc::DragDrop(QObject* ASource, int32_t X, int32_t Y, TShiftState AShift)
{
  using enum TVellocStateFlag;
  // sfDragging is cleared on every way out, the early returns included.
  const auto LDragging = qScopeGuard([this] { FState.Flags.Exclude(sfDragging); });
  auto* LSource = qobject_cast<TCustomVelloc*>(ASource);
  // A drop that cannot take text still reaches the user's handler, and no text is changed.
  if (ReadOnly() || !LSource || !LSource->SelectionAvailable())
  {
    if (FEvents.OnDragDrop)
      FEvents.OnDragDrop(this, ASource, X, Y);
    return;
  }
  BeginUpdate();
  const auto LUpdate = qScopeGuard([this] { EndUpdate(); });
  if (FEvents.OnDragDrop)
    FEvents.OnDragDrop(this, ASource, X, Y);
  TVellocTextPosition LDrop = PixelsToTextPosition(X, Y);

  const TVellocTextPosition LStart = LSource->SelectionStartPosition();
  const TVellocTextPosition LEnd = LSource->SelectionEndPosition();
  bool LMove = false;
  bool LDropAfter = false;
  bool LDoDrop = true;
  if (LSource == this)
  {
    LMove = !AShift.Contains(TShiftStateFlag::ssCtrl);
    // A move onto the selection's own edge would change nothing; a copy there
    // puts a second one beside it.
    LDropAfter = LMove ? Before(LEnd, LDrop) : !Before(LDrop, LEnd);
    // Example with a selection from (3,5) to (3,9). A move to (3,9) or (3,6) does nothing, a move
    // to (3,12) drops after it and one to (3,2) drops before it. A copy to (3,9) or (3,5) goes
    // beside it, and a copy to (3,6) does nothing.
    LDoDrop = LDropAfter || (LMove ? Before(LDrop, LStart) : !Before(LStart, LDrop));
  }
  else
    LMove = AShift.Contains(TShiftStateFlag::ssShift);
  if (!LDoDrop)
    return;

  FUndoList->BeginBlock();
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  // The caret item lets undo put this control's selection back as it was before the drop.
  FUndoList->AddChange(TVellocChangeReason::crCaret, SelectionStartPosition(), SelectionStartPosition(),
                       SelectionEndPosition(), QString(), FSelection->ActiveMode());
  // The text is read before a move removes it from the source.
  const QString LText = LSource->SelectedText();
  if (LMove)
  {
    LSource->SetSelectedTextEmpty(QString());
    // Where the drop point lies once the selection before it is gone.
    if (LSource == this && LDropAfter)
    {
      // On the selection's last line, the drop point shifts left by the width taken out; on a
      // later line only the line count changes. Example: removing (3,5)-(3,9) moves a drop at
      // (3,12) to (3,8). A drop before the selection needs no shift.
      if (LDrop.Line == LEnd.Line)
        LDrop = GetPosition(LStart.Char + (LDrop.Char - LEnd.Char), LStart.Line);
      else
        LDrop.Line -= LEnd.Line - LStart.Line;
    }
  }
  const TVellocScrollOptions LScrollOptions = FScroll->Options();
  // Positions past the end of a line are allowed only while the caret is placed, so the caret can
  // stand where the pointer was. The guard restores the options at the end of the inner block.
  FScroll->SetOptions(LScrollOptions + TVellocScrollOption::soPastEndOfLine);
  {
    const auto LRestore = qScopeGuard([&] { FScroll->SetOptions(LScrollOptions); });
    SetTextPosition(LDrop);
  }
  // The selection is collapsed so that DoPasteText inserts the text instead of replacing
  // something.
  FPosition.SelectionStart = TextPosition();
  FPosition.SelectionEnd = TextPosition();
  DoPasteText(LText);
  // The dropped text is selected, spanning as many breaks as the source selection. Example: a
  // one-line selection of 4 units dropped at char 8 selects 8 to 12. One that ends at char 3 two
  // lines further down ends at char 3 of the drop line plus 2.
  const int32_t LBreaks = LEnd.Line - LStart.Line;
  const int32_t LEndChar = LBreaks == 0 ? LDrop.Char + LEnd.Char - LStart.Char : LEnd.Char;
  SetSelectionStartPosition(LDrop);
  SetSelectionEndPosition(GetPosition(LEndChar, LDrop.Line + LBreaks));
}
