// The keyboard path of the control: key down and up, two-key commands, the
// input method, sync edit and the dialog keys.
#include "Velloc.h"
#include "ErrorBoundary.h"
#include "Velloc.Caret.MultiEdit.h"
#include "Velloc.Caret.h"
#include "Velloc.Clipboard.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.CompletionProposal.PopupWindow.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.InSelection.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.List.h"
#include "Velloc.Utils.h"
#include "Velloc.WordWrap.h"
#include <QInputMethodEvent>
#include <QPainter>

namespace
{

// True for Shift, Ctrl, Alt (vkMenu) and either Win key. The max-length guard in KeyDown lets
// these keys through, and KeyDown returns on them before translation so that a pending first
// stroke survives.
bool IsModifierKey(uint16_t AKey)
{
  return AKey == vkShift || AKey == vkControl || AKey == vkMenu || AKey == vkLWin || AKey == vkRWin;
}

// Checks for CR, LF and the Unicode line and paragraph separators. KeyDown uses it to refuse a
// paste that would put more than one line into an occurrence while sync edit is shown.
bool HoldsLineBreak(const QString& AText)
{
  for (const QChar C : AText)
    if (C == u'\r' || C == u'\n' || C == QChar(0x2028) || C == QChar(0x2029))
      return true;
  return false;
}

} // namespace

// Tries a two-stroke binding first, with FLast as the first stroke and ACode as the second. Only
// if none matches does it try a single-stroke binding. FLast is the one piece of state shared
// between successive calls.
TVellocCommand TCustomVelloc::TranslateKeyCode(uint16_t ACode, TShiftState AShift)
{
  int32_t LIndex = FKeyCommands->FindKeyCodes(FLast.Key, FLast.ShiftState, ACode, AShift);
  if (LIndex < 0)
    LIndex = FKeyCommands->FindKeyCode(ACode, AShift);
  const TVellocCommand LCommand = LIndex >= 0 ? FKeyCommands->Items(LIndex)->Command() : TKeyCommands::None;
  // A found command, or a code outside 30..145, clears the pending stroke. Any other unbound code
  // becomes the new pending first stroke and replaces an older one. For example, an unbound code
  // 75 with Ctrl is kept; the next key is then first looked up as the second stroke after it.
  if (LCommand != TKeyCommands::None || ACode < 30 || ACode > 145)
  {
    FLast.Key = 0;
    FLast.ShiftState = {};
  }
  else
  {
    FLast.Key = ACode;
    FLast.ShiftState = AShift;
  }
  return LCommand;
}

void TCustomVelloc::KeyDown(uint16_t& AKey, TShiftState AShift)
{
  using enum TShiftStateFlag;
  using K = TKeyCommands;
  if (FEvents.OnKeyDown)
    FEvents.OnKeyDown(this, AKey, AShift);

  // Uses ">" rather than ">=", so this only blocks once the text is longer than FMaxLength.
  // Backspace, the arrow range vkLeft..vkDown and modifiers still pass. sfIgnoreNextChar drops the
  // character event that follows the swallowed key.
  if (FMaxLength > 0 && AKey != vkBack && (AKey < vkLeft || AKey > vkDown) && !IsModifierKey(AKey) &&
      FLines->GetTextLength() > FMaxLength)
  {
    FState.Flags.Include(TVellocStateFlag::sfIgnoreNextChar);
    AKey = 0;
    return;
  }

  const bool LAltColumn = FSelection->Options().Contains(TVellocSelectionOption::soALTSetsColumnMode);
  // Alt without Ctrl switches to column selection. It saves the mode and the past-end-of-line
  // option so they can be restored once Alt is gone. AltDown keeps key auto-repeat from saving the
  // column values over the originals.
  if (LAltColumn && AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl) && !FState.AltDown)
  {
    FSaveSelectionMode = FSelection->Mode();
    TVellocScrollOptions LScrollOptions = FScroll->Options();
    FSaveScrollOption = LScrollOptions.Contains(TVellocScrollOption::soPastEndOfLine);
    LScrollOptions.Include(TVellocScrollOption::soPastEndOfLine);
    FScroll->SetOptions(LScrollOptions);
    FSelection->SetMode(TVellocSelectionMode::smColumn);
    FState.AltDown = true;
    // Anchors the column selection at the caret.
    SetSelectionStartPosition(TextPosition());
  }

  // A key already zeroed, for example by OnKeyDown, still has its character event suppressed.
  if (AKey == 0)
  {
    FState.Flags.Include(TVellocStateFlag::sfIgnoreNextChar);
    return;
  }

  // Return or Escape with extra carets only drops those carets; it runs no command.
  if (FCaret->MultiEdit()->Active() && FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty() &&
      (AKey == vkReturn || AKey == vkEscape))
  {
    FreeMultiCarets();
    Invalidate();
    return;
  }

  if (FSyncEdit->Active())
  {
    // While sync edit is shown, Return and Escape hide it. Its own short cut toggles it whether it
    // is shown or hidden.
    if (FSyncEdit->Visible() && (AKey == vkReturn || AKey == vkEscape))
    {
      FSyncEdit->SetVisible(false);
      AKey = 0;
      return;
    }
    uint16_t LSyncKey = 0;
    TShiftState LSyncShift;
    ShortCutToKey(FSyncEdit->ShortCut(), LSyncKey, LSyncShift);
    if (AKey == LSyncKey && AShift == LSyncShift)
    {
      FSyncEdit->SetVisible(!FSyncEdit->Visible());
      AKey = 0;
      return;
    }
  }

  FKeyboardHandler->ExecuteKeyDown(this, AKey, AShift);

  // The mouse position is the last one seen: the pointer's screen position
  // is not known everywhere (offscreen, some compositors).
  if (AShift.Contains(ssCtrl) && !AShift.Contains(ssAlt) && FState.URIOpener && FLines->Count() > 0)
  {
    // The result is used below to keep Ctrl+Shift+Up/Down from adding carets while the pointer is
    // over a web or mailto link.
    const TVellocTextPosition LPosition = PixelsToTextPosition(FLast.MouseMovePoint.x(), FLast.MouseMovePoint.y());
    QString LToken;
    TVellocRangeType LType = TVellocRangeType::ttUnspecified;
    int32_t LStart = 0;
    TVellocHighlighterAttribute* LAttribute = nullptr;
    FMouse.OverURI = GetHighlighterTokenAtTextPosition(LPosition, LToken, LType, LStart, LAttribute) &&
                     (LType == TVellocRangeType::ttWebLink || LType == TVellocRangeType::ttMailtoLink);
  }

  // A modifier pressed alone keeps a pending first key: Ctrl is released and
  // pressed again between the two keys of a sequence.
  if (IsModifierKey(AKey))
    return;

  TVellocCommand LCommand = TranslateKeyCode(AKey, AShift);
  // While sync edit is shown, only caret left/right, their selecting forms, Backspace, Char, Copy,
  // Cut and single-line Paste go through. LineBreak also goes through, but hides sync edit first.
  // Every other command is dropped.
  if (FSyncEdit->Visible())
    switch (LCommand)
    {
    case K::Left:
    case K::Right:
    case K::SelectionLeft:
    case K::SelectionRight:
    case K::Backspace:
    case K::Char:
    case K::Copy:
    case K::Cut: break;
    case K::LineBreak: FSyncEdit->SetVisible(false); break;
    case K::Paste:
      // The occurrences are edited on one line each.
      if (HoldsLineBreak(GetClipboardText()))
        LCommand = K::None;
      break;
    default: LCommand = K::None; break;
    }

  // Zeroing AKey stops the completion check below, which needs a non-zero key. Clearing the flag
  // on the other branch lets the character of an unbound key be typed.
  if (LCommand != K::None)
  {
    AKey = 0;
    FState.Flags.Include(TVellocStateFlag::sfIgnoreNextChar);
    CommandProcessor(LCommand);
  }
  else
    FState.Flags.Exclude(TVellocStateFlag::sfIgnoreNextChar);

  // Runs only when AKey is still non-zero, that is, when Ctrl+Shift+Up/Down had no bound command.
  // Carets are added at the view position both before and after the one-row move, so each press
  // extends the column of carets by one.
  if (!ReadOnly() && FCaret->MultiEdit()->Active() && !FMouse.OverURI && AShift.Contains(ssCtrl) &&
      AShift.Contains(ssShift) && !AShift.Contains(ssAlt) && (AKey == vkUp || AKey == vkDown))
  {
    AddCaret(FViewPosition);
    MoveCaretVertically(AKey == vkUp ? -1 : 1, false);
    AddCaret(FViewPosition);
    Invalidate();
    return;
  }

  // The first key seen without Alt and without Ctrl restores the mode and option saved when Alt
  // went down.
  if (LAltColumn && !AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl) && FState.AltDown)
  {
    FSelection->SetMode(FSaveSelectionMode);
    TVellocScrollOptions LScrollOptions = FScroll->Options();
    LScrollOptions.Set(TVellocScrollOption::soPastEndOfLine, FSaveScrollOption);
    FScroll->SetOptions(LScrollOptions);
    FState.AltDown = false;
  }

  // A list that closed is freed once the chains have seen the key.
  if (FCompletionProposalPopupWindow && !FCompletionProposalPopupWindow->isVisible())
    FreeCompletionProposalPopupWindow();
  if (AKey != 0 && !ReadOnly() && FCompletionProposal->Active() && !FCompletionProposalPopupWindow)
  {
    uint16_t LShortCutKey = 0;
    TShiftState LShortCutShift;
    ShortCutToKey(FCompletionProposal->ShortCut(), LShortCutKey, LShortCutShift);
    const bool LAutoInvoke = FCompletionProposal->Options().Contains(TVellocCompletionProposalOption::cpoAutoInvoke);
    // Only a key that types a letter opens the list by itself.
    const bool LLetter = !FKeyDownText.isEmpty() && FKeyDownText.at(0).isLetter();
    // The list opens on its exact short cut. With auto invoke it also opens on a letter-typing key
    // without Alt or Ctrl whose code differs from the short-cut key.
    if (ShortCut(AKey, AShift) == FCompletionProposal->ShortCut() ||
        (LAutoInvoke && AKey != LShortCutKey && !AShift.Contains(ssAlt) && !AShift.Contains(ssCtrl) && LLetter))
    {
      ExecuteCompletionProposal(false);
      // Without auto invoke the short cut is consumed. With auto invoke the key goes on, so the
      // letter that opened the list is still typed.
      if (!LAutoInvoke)
      {
        AKey = 0;
        FState.Flags.Include(TVellocStateFlag::sfIgnoreNextChar);
        return;
      }
    }
  }

  // Each key restarts the delay, so the fold rescan waits until keys stop coming.
  if (!FSimpleMode && FCodeFolding->Visible() && FCodeFoldings.Rescan && FCodeFoldings.DelayTimer)
    FCodeFoldings.DelayTimer->Restart();
}

void TCustomVelloc::KeyUp(uint16_t& AKey, TShiftState AShift)
{
  if (FEvents.OnKeyUp)
    FEvents.OnKeyUp(this, AKey, AShift);
  // The Ctrl-hover link state is recomputed on each key down, so any key release clears it.
  FMouse.OverURI = false;
  if (!FSimpleMode && FCodeFolding->Visible())
  {
    // The highlighted range is drawn in the margin and the guide lines.
    const TVellocCodeFoldingRange* LBefore = FHighlightedFoldRange;
    // Repaints only when the highlighted fold range actually changed.
    UpdateHighlightedFoldRange();
    if (FHighlightedFoldRange != LBefore)
      Invalidate();
  }
  if (AKey != 0)
    FKeyboardHandler->ExecuteKeyUp(this, AKey, AShift);
  // Row -1 marks no multi-edit position; resetting it repaints once.
  if (FMultiEdit.Position.Row != -1)
  {
    FMultiEdit.Position.Row = -1;
    Invalidate();
  }
  if (!FSimpleMode && FCodeFolding->Visible() && FCodeFoldings.Rescan && FCodeFoldings.DelayTimer)
    FCodeFoldings.DelayTimer->Restart();
}

// ---------------------------------------------------------------------------
// Input method.

void TCustomVelloc::inputMethodEvent(QInputMethodEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        const QString LCommit = AEvent->commitString();
        const QString LPreedit = AEvent->preeditString();
        // An event with neither commit nor preedit text is not accepted unless a preedit is being
        // shown. In that case it clears the preedit. A commit string reaches the text only through
        // the ImeStr command, with the string as its data.
        if (!LCommit.isEmpty() || !LPreedit.isEmpty() || !FImePreedit.isEmpty())
        {
          if (FImePreedit != LPreedit)
          {
            FImePreedit = LPreedit;
            Invalidate();
          }
          if (!LCommit.isEmpty())
            CommandProcessor(TKeyCommands::ImeStr, QChar(), TVellocCommandData(LCommit));
          AEvent->accept();
        }
        // The input method's window opens at the caret: an open list moves
        // back under the caret with each of its events.
        SetCompletionProposalPosition();
      });
}

QVariant TCustomVelloc::inputMethodQuery(Qt::InputMethodQuery AQuery) const
{
  // The caret and position helpers are not const, but this Qt override is.
  auto* LThis = const_cast<TCustomVelloc*>(this);
  switch (AQuery)
  {
  case Qt::ImEnabled: return !ReadOnly();
  case Qt::ImCursorRectangle:
  {
    // Where the caret is drawn, in the control's own coordinates.
    const QPoint LPoint = LThis->ComputeCaretPoint() + viewport()->pos();
    return QRect(LPoint, QSize(1, LineHeight()));
  }
  case Qt::ImFont: return FFonts->Text()->ToQFont();
  case Qt::ImSurroundingText:
  {
    const int32_t LLine = LThis->TextPosition().Line;
    return LLine >= 0 && LLine < FLines->Count() ? FLines->Get(LLine) : QString();
  }
  // Text positions count characters from 1 and Qt counts from 0, so Char 1 gives 0; the result is
  // clamped at 0.
  case Qt::ImCursorPosition: return std::max(LThis->TextPosition().Char - 1, 0);
  case Qt::ImAnchorPosition:
  {
    const TVellocTextPosition LCaret = LThis->TextPosition();
    const TVellocTextPosition LStart = SelectionStartPosition();
    const TVellocTextPosition LEnd = SelectionEndPosition();
    // The anchor is the end of the selection away from the caret, on the caret's line.
    TVellocTextPosition LAnchor = LCaret;
    if (SelectionAvailable())
      LAnchor = LCaret == LStart ? LEnd : LStart;
    return LAnchor.Line == LCaret.Line ? std::max(LAnchor.Char - 1, 0) : std::max(LCaret.Char - 1, 0);
  }
  // Only the multi-line hint is given.
  case Qt::ImHints: return int(Qt::ImhMultiLine);
  default: return QAbstractScrollArea::inputMethodQuery(AQuery);
  }
}

// Draws the preedit over the text at the caret's view position, on the base colour, as wide as the
// font's advance for the string, and underlined. The text under it is not moved. It draws nothing
// when there is no preedit.
void TCustomVelloc::PaintImePreedit(QPainter& APainter)
{
  if (FImePreedit.isEmpty())
    return;
  const QPoint LPoint = ViewPositionToPixels(FViewPosition);
  const QFont LFont = FFonts->Text()->ToQFont();
  const QFontMetrics LMetrics(LFont);
  const QRect LRect(LPoint, QSize(LMetrics.horizontalAdvance(FImePreedit), LineHeight()));
  APainter.save();
  APainter.fillRect(LRect, palette().base());
  APainter.setFont(LFont);
  APainter.setPen(palette().text().color());
  APainter.drawText(LRect, Qt::AlignLeft | Qt::AlignVCenter, FImePreedit);
  APainter.drawLine(LRect.left(), LRect.bottom(), LRect.right(), LRect.bottom());
  APainter.restore();
}

// ---------------------------------------------------------------------------
// Dialog keys.

bool TCustomVelloc::focusNextPrevChild(bool ANext)
{
  // Tab reaches the control instead of moving the focus.
  if (FTabs->WantTabs())
    return false;
  // Without WantTabs, Tab moves the focus as usual.
  return QAbstractScrollArea::focusNextPrevChild(ANext);
}

// ---------------------------------------------------------------------------
// Sync edit.

void TCustomVelloc::FindWordOccurrences(const QString& AText, TVellocSyncEdit::TSyncItems& AList, bool ACaseSensitive,
                                        bool AWholeWordsOnly)
{
  if (AText.isEmpty() || FLines->Count() == 0)
    return;
  TVellocTextPosition LFrom = GetPosition(1, 0);
  TVellocTextPosition LTo = GetPosition(FLines->StringLength(FLines->Count() - 1) + 1, FLines->Count() - 1);
  if (FSearch->InSelection()->Active())
  {
    LFrom = FSearch->InSelection()->SelectionStartPosition;
    LTo = FSearch->InSelection()->SelectionEndPosition;
  }
  const auto LSame = [ACaseSensitive](QChar A, QChar B)
  { return ACaseSensitive ? A == B : CaseUpper(A) == CaseUpper(B); };
  const qsizetype LLength = AText.size();
  for (int32_t LLine = std::max(LFrom.Line, 0); LLine <= LTo.Line && LLine < FLines->Count(); ++LLine)
  {
    const QString LText = FLines->Get(LLine);
    qsizetype LEnd = LText.size();
    if (LLine == LTo.Line)
      LEnd = std::min<qsizetype>(LEnd, LTo.Char - 1);
    qsizetype I = LLine == LFrom.Line ? std::max(LFrom.Char - 1, 0) : 0;
    while (I + LLength <= LEnd)
    {
      qsizetype J = 0;
      while (J < LLength && LSame(LText.at(I + J), AText.at(J)))
        ++J;
      // A whole word needs a word-break character or the line edge on both sides.
      const bool LWhole = !AWholeWordsOnly || ((I == 0 || IsWordBreakChar(LText.at(I - 1))) &&
                                               (I + LLength >= LText.size() || IsWordBreakChar(LText.at(I + LLength))));
      if (J == LLength && LWhole)
      {
        AList.push_back(std::make_unique<TVellocTextPosition>(GetPosition(int32_t(I + 1), LLine)));
        // Scanning resumes after the match, so matches never overlap: "aa" in "aaaa" is found at
        // chars 1 and 3 only.
        I += LLength;
      }
      else
        ++I;
    }
  }
}

void TCustomVelloc::SyncEditChanged(QObject*)
{
  if (FDestroying)
    return;
  // Any change of state starts from an empty occurrence list.
  FSyncEdit->ClearSyncItems();
  if (FSyncEdit->Visible())
  {
    FWordWrap->SetActive(false);
    if (SelectionAvailable() && IsWordSelected())
    {
      // The undo block opened here is closed only by the hide branch below, and only while
      // InEditor is set. This lets all the synchronized edits undo as one step.
      FUndoList->BeginBlock();
      FSyncEdit->SetInEditor(true);
      const TVellocTextPosition LBegin = SelectionStartPosition();
      const TVellocTextPosition LEnd = SelectionEndPosition();
      FSyncEdit->SetEditBeginPosition(LBegin);
      FSyncEdit->SetEditEndPosition(LEnd);
      // Width in characters, taken from the one line a selected word lies on.
      FSyncEdit->SetEditWidth(LEnd.Char - LBegin.Char);
      TVellocSyncEdit::TSyncItems LItems;
      FindWordOccurrences(SelectedText(), LItems, FSyncEdit->Options().Contains(TVellocSyncEditOption::seCaseSensitive),
                          true);
      for (auto& LItem : LItems)
      {
        // The selected word itself is not an occurrence. While a block is set, matches outside it
        // are skipped.
        if (*LItem == LBegin)
          continue;
        if (FSyncEdit->BlockSelected() && !FSyncEdit->IsTextPositionInBlock(*LItem))
          continue;
        FSyncEdit->SyncItems().push_back(std::move(LItem));
      }
    }
    else if (SelectionAvailable())
    {
      // A selection that is not a word is kept as the block that later occurrence searches are
      // limited to. Sync edit is then aborted and the selection collapsed to the caret, so the
      // user can next select a word inside the block.
      FSyncEdit->SetBlockSelected(true);
      FSyncEdit->SetBlockBeginPosition(SelectionStartPosition());
      FSyncEdit->SetBlockEndPosition(SelectionEndPosition());
      FSyncEdit->Abort();
      SetTextPosition(TextPosition());
    }
    else
      FSyncEdit->Abort();
  }
  else
  {
    // Hiding sync edit also forgets the block.
    FSyncEdit->SetBlockSelected(false);
    if (FSyncEdit->InEditor())
    {
      FSyncEdit->SetInEditor(false);
      FUndoList->EndBlock();
    }
  }
  Invalidate();
}
