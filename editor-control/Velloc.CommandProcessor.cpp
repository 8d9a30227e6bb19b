/*
 * Routes every editor command through one processor. CommandProcessor first lets the
 * OnProcessCommand event and the hooked handlers rewrite or cancel the command, and opens
 * collapsed ranges that the edit touches. It then runs the command once through ExecuteCommand's
 * switch or, while extra carets exist, through ExecuteMultiCaretCommand and RepeatAtCarets.
 * DoCommandProcessed then decides whether folding needs a rescan, rescans matching pairs and fires
 * OnCommandProcessed, and a change event follows for the codes that report one. Extra carets are a
 * list of view positions sorted by row and then column, with optional selection starts kept in
 * step with it by index.
 */
#include "Velloc.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Undo.h"

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyleHints>

namespace
{

using TCodeRange = std::pair<TVellocCommand, TVellocCommand>;

// Each pair is an inclusive range, so 504 against {{501, 502}, {504, 504}} is true and 503 is
// false; an empty list gives false.
bool InRanges(TVellocCommand ACommand, std::initializer_list<TCodeRange> ARanges)
{
  for (const TCodeRange& LRange : ARanges)
    if (ACommand >= LRange.first && ACommand <= LRange.second)
      return true;
  return false;
}

// Edits after which collapsed ranges that they touch are opened first.
bool ExpandsFolds(TVellocCommand ACommand)
{
  return InRanges(ACommand,
                  {{501, 502}, {504, 504}, {506, 506}, {509, 512}, {514, 515}, {550, 550}, {604, 605}, {610, 612}});
}

// The commands whose routines change the text: a read-only control skips
// them. Moving lines changes the text too.
bool ChangesText(TVellocCommand ACommand)
{
  return InRanges(ACommand,
                  {{501, 515}, {550, 550}, {601, 602}, {604, 605}, {610, 613}, {620, 630}, {701, 702}, {900, 901}});
}

// The commands after which the control reports a change.
bool ReportsChange(TVellocCommand ACommand)
{
  return InRanges(ACommand,
                  {{501, 515}, {550, 550}, {601, 602}, {604, 605}, {610, 613}, {620, 630}, {701, 702}, {900, 901}});
}

// These are the only commands that RepeatAtCarets replays while extra carets exist;
// ExecuteMultiCaretCommand lets any other command do nothing then, except Undo and, when the
// carets hold selections, Copy.
bool IsMultiCaretCommand(TVellocCommand ACommand)
{
  using K = TKeyCommands;
  switch (ACommand)
  {
  case K::Left:
  case K::Right:
  case K::LineBegin:
  case K::LineEnd:
  case K::SelectionLeft:
  case K::SelectionRight:
  case K::SelectionLineBegin:
  case K::SelectionLineEnd:
  case K::Backspace:
  case K::Char:
  case K::Cut:
  case K::Paste:
  case K::Tab: return true;
  default: return false;
  }
}

// Blanks and control characters trimmed from both ends; U+001A stands for a
// NUL of the text and counts as text.
bool HasPasteText(const QString& AText)
{
  // A clipboard text of only spaces, tabs and line breaks, such as " \t\r\n", gives false, so a
  // paste at several carets moves none of them; a single "a" gives true.
  for (const QChar C : AText)
    if (C.unicode() > 32 || C.unicode() == 0x1A)
      return true;
  return false;
}

} // namespace

// --- Registration ------------------------------------------------------------------

void TCustomVelloc::RegisterCommandHandler(const TVellocHookedCommandEvent& AHookedCommandEvent, void* AHandlerData)
{
  // An unassigned event is ignored, the list is created on the first registration, and an event
  // already in the list is not added again, so it runs once per notification.
  if (!AHookedCommandEvent.Assigned())
    return;
  if (!FHookedCommandHandlers)
    FHookedCommandHandlers = std::make_unique<std::vector<std::unique_ptr<TVellocHookedCommandHandler>>>();
  if (FindHookedCommandEvent(AHookedCommandEvent) < 0)
    FHookedCommandHandlers->push_back(std::make_unique<TVellocHookedCommandHandler>(AHookedCommandEvent, AHandlerData));
}

void TCustomVelloc::UnregisterCommandHandler(const TVellocHookedCommandEvent& AHookedCommandEvent)
{
  if (!AHookedCommandEvent.Assigned())
    return;
  // Removing an event that is not registered leaves the list as it is.
  const int32_t LIndex = FindHookedCommandEvent(AHookedCommandEvent);
  if (LIndex >= 0)
    FHookedCommandHandlers->erase(FHookedCommandHandlers->begin() + LIndex);
}

// Each call appends a new binding to FKeyCommands; no check for an existing binding of the same
// key is made here.
void TCustomVelloc::AddKeyCommand(TVellocCommand ACommand, TShiftState AShift, uint16_t AKey,
                                  TShiftState ASecondaryShift, uint16_t ASecondaryKey)
{
  TVellocKeyCommand* LItem = FKeyCommands->NewItem();
  LItem->SetCommand(ACommand);
  LItem->SetKey(AKey);
  LItem->SetSecondaryKey(ASecondaryKey);
  LItem->SetShiftState(AShift);
  LItem->SetSecondaryShiftState(ASecondaryShift);
}

// This and the other key and mouse handler methods below pass the handler to FKeyboardHandler
// unchanged.
void TCustomVelloc::AddKeyDownHandler(const TVellocKeyHandler& AHandler)
{
  FKeyboardHandler->AddKeyDownHandler(AHandler);
}

void TCustomVelloc::RemoveKeyDownHandler(const TVellocKeyHandler& AHandler)
{
  FKeyboardHandler->RemoveKeyDownHandler(AHandler);
}

void TCustomVelloc::AddKeyUpHandler(const TVellocKeyHandler& AHandler)
{
  FKeyboardHandler->AddKeyUpHandler(AHandler);
}

void TCustomVelloc::RemoveKeyUpHandler(const TVellocKeyHandler& AHandler)
{
  FKeyboardHandler->RemoveKeyUpHandler(AHandler);
}

void TCustomVelloc::AddKeyPressHandler(const TVellocKeyPressWHandler& AHandler)
{
  FKeyboardHandler->AddKeyPressHandler(AHandler);
}

void TCustomVelloc::RemoveKeyPressHandler(const TVellocKeyPressWHandler& AHandler)
{
  FKeyboardHandler->RemoveKeyPressHandler(AHandler);
}

void TCustomVelloc::AddMouseDownHandler(const TVellocMouseHandler& AHandler)
{
  FKeyboardHandler->AddMouseDownHandler(AHandler);
}

void TCustomVelloc::RemoveMouseDownHandler(const TVellocMouseHandler& AHandler)
{
  FKeyboardHandler->RemoveMouseDownHandler(AHandler);
}

void TCustomVelloc::AddMouseUpHandler(const TVellocMouseHandler& AHandler)
{
  FKeyboardHandler->AddMouseUpHandler(AHandler);
}

void TCustomVelloc::RemoveMouseUpHandler(const TVellocMouseHandler& AHandler)
{
  FKeyboardHandler->RemoveMouseUpHandler(AHandler);
}

void TCustomVelloc::AddMouseCursorHandler(const TVellocMouseCursorHandler& AHandler)
{
  FKeyboardHandler->AddMouseCursorHandler(AHandler);
}

void TCustomVelloc::RemoveMouseCursorHandler(const TVellocMouseCursorHandler& AHandler)
{
  FKeyboardHandler->RemoveMouseCursorHandler(AHandler);
}

// --- The processor -----------------------------------------------------------------

void TCustomVelloc::NotifyHookedCommandHandlers(bool AAfterProcessing, TVellocCommand& ACommand, QChar& AChar,
                                                const TVellocCommandData& AData)
{
  if (GetHookedCommandHandlersCount() == 0)
    return;
  // A handler may unregister itself (or others) while it runs: the walk
  // goes over the handlers as they were when it began, and skips one that
  // is gone by its turn, as its object may be gone with it.
  std::vector<TVellocHookedCommandEvent> LEvents;
  for (const auto& LHandler : *FHookedCommandHandlers)
    LEvents.push_back(LHandler->Event);
  // LHandled is shared by every handler in the walk, so one handler that sets it turns the command
  // into None for the caller, whatever the later handlers do; the handlers run in registration
  // order and may also change the command and the character through their references.
  bool LHandled = false;
  for (const TVellocHookedCommandEvent& LEvent : LEvents)
    if (FindHookedCommandEvent(LEvent) >= 0)
      LEvent(this, AAfterProcessing, LHandled, ACommand, AChar, AData);
  if (LHandled)
    ACommand = TKeyCommands::None;
}

// Commands run in a fixed order: the OnProcessCommand event, the hooks before, the folding
// preparation, the execution, the hooks after, DoCommandProcessed and DoChange. An early return
// from the multi-caret path skips everything from the hooks after onwards, while the scope guards
// still close the edit scope and the local repaint.
void TCustomVelloc::CommandProcessor(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData)
{
  using K = TKeyCommands;
  // A keystroke that edits in place repaints only what it changed; nested
  // commands and locked views repaint as before.
  const bool LLocalRepaint = FRepaint.Scope == 0 && FPaintLock == 0 && RepaintsLocally(ACommand) && isVisible();
  TVellocRepaintView LBefore;
  // Raising FRepaint.Scope keeps it above zero for the whole command, so ExecuteCommand's guard
  // skips its full Invalidate and a nested CommandProcessor call does not begin a local repaint of
  // its own.
  if (LLocalRepaint)
  {
    LBefore = RepaintView();
    ++FRepaint.Scope;
  }
  const auto LRepaint = qScopeGuard(
      [&]
      {
        if (LLocalRepaint)
          EndLocalRepaint(LBefore);
      });
  // Declared after the repaint guard, the edit scope is destroyed first: it closes before
  // EndLocalRepaint runs, on every way out of the method.
  const TVellocDocument::TEditScope LEditing(*FDocument, this);
  // Copies, so the event and the handlers can rewrite the command and the character without
  // touching the arguments.
  TVellocCommand LCommand = ACommand;
  QChar LChar = AChar;
  DoOnProcessCommand(LCommand, LChar, AData);
  if (LCommand != K::None)
  {
    NotifyHookedCommandHandlers(false, LCommand, LChar, AData);
    if (!FSimpleMode && FCodeFolding->Visible())
    {
      // The rescan decision is taken before the command runs because it looks at the selection and
      // at the token under the caret as they are before the edit.
      FCodeFoldings.Rescan = FoldingRescanBeforeCommand(LCommand, LChar);
      if (ExpandsFolds(LCommand))
        ExpandCollapsedRangesForEdit();
    }
    // While extra carets exist every command takes the multi-caret path, user codes included;
    // without them only codes below UserFirst reach ExecuteCommand, and user codes are left to the
    // handlers and events.
    if (FMultiEdit.Carets && !FMultiEdit.Carets->isEmpty())
    {
      if (!ExecuteMultiCaretCommand(LCommand, LChar, AData))
        return;
    }
    else if (LCommand < K::UserFirst)
      ExecuteCommand(LCommand, LChar, AData);
    NotifyHookedCommandHandlers(true, LCommand, LChar, AData);
  }
  DoCommandProcessed(LCommand, LChar, AData);
  // The test uses the command as the handlers left it, so a command turned into None reports no
  // change.
  if (ReportsChange(LCommand))
    DoChange();
}

bool TCustomVelloc::FoldingRescanBeforeCommand(TVellocCommand ACommand, QChar AChar) const
{
  using K = TKeyCommands;
  // Cut, Paste and DeleteLine always ask for a rescan, as they can remove or bring in any folding
  // tokens.
  if (ACommand == K::Cut || ACommand == K::Paste || ACommand == K::DeleteLine)
    return true;
  if (SelectionAvailable() && (ACommand == K::LineBreak || ACommand == K::Backspace || ACommand == K::Char))
    return true;
  if ((ACommand == K::Char || ACommand == K::Backspace || ACommand == K::Tab || ACommand == K::DeleteChar ||
       ACommand == K::LineBreak) &&
      IsKeywordAtCaretPosition())
    return true;
  if (ACommand == K::Backspace && IsCommentAtCaretPosition())
    return true;
  // A typed character of the highlighter's skip open or close key characters, tested only for code
  // points up to 255, asks for a rescan.
  return ACommand == K::Char && AChar.unicode() <= 255 &&
         (FHighlighter->SkipOpenKeyChars + FHighlighter->SkipCloseKeyChars).Contains(AChar);
}

int32_t TCustomVelloc::ExpandCodeFoldingAtLine(int32_t ALine)
{
  // RangeFromLine is indexed by the line plus one; a negative line or one past the table expands
  // nothing.
  const size_t LIndex = size_t(ALine + 1);
  if (ALine < 0 || LIndex >= FCodeFoldings.RangeFromLine.size())
    return 0;
  TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeFromLine[LIndex];
  if (!LRange || !LRange->Collapsed())
    return 0;
  CodeFoldingExpand(LRange);
  return LRange->ToLine() - LRange->FromLine();
}

void TCustomVelloc::ExpandCollapsedRangesForEdit()
{
  // Without a selection only the caret's line is opened; with one, every line from its start to
  // its end is.
  if (!SelectionAvailable())
  {
    ExpandCodeFoldingAtLine(TextPosition().Line);
    return;
  }
  const TVellocTextPosition LStart = SelectionStartPosition();
  const TVellocTextPosition LEnd = SelectionEndPosition();
  for (int32_t LLine = LStart.Line; LLine <= LEnd.Line; ++LLine)
    ExpandCodeFoldingAtLine(LLine);
  // A selection that ends on a collapsed range's first line shows none of
  // the lines it hid: the edit keeps them, rather than taking them along.
  FPosition.SelectionStart = LStart;
  FPosition.SelectionEnd = LEnd;
}

void TCustomVelloc::DoCommandProcessed(TVellocCommand& ACommand, QChar AChar, const TVellocCommandData& AData)
{
  using K = TKeyCommands;
  // LFolding gates both the keyword test here and the whole folding tail after the
  // OnCommandProcessed event.
  const bool LFolding = !FSimpleMode && FCodeFolding->Visible();
  if (LFolding && FHighlighter->Loaded() &&
      (((ACommand == K::Char || ACommand == K::Backspace || ACommand == K::DeleteChar || ACommand == K::LineBreak) &&
        IsKeywordAtCaretPositionOrAfter(TextPosition())) ||
       (FHighlighter->FoldTags() && ACommand == K::Char && AChar == u'>')))
    FCodeFoldings.Rescan = true;
  // A pending folding rescan waits for the typing to pause.
  const auto LRestartDelay = qScopeGuard(
      [this]
      {
        // Switching the timer off and on again restarts its delay, so each processed command
        // pushes a pending rescan further out; as a guard it runs on every way out, after the
        // later steps below have set Rescan too.
        if (!FSimpleMode && FCodeFolding->Visible() && FCodeFoldings.Rescan && FCodeFoldings.DelayTimer)
        {
          FCodeFoldings.DelayTimer->SetEnabled(false);
          FCodeFoldings.DelayTimer->SetEnabled(true);
        }
      });
  if (FMatchingPairs->Active() && !FSyncEdit->Visible() &&
      InRanges(ACommand, {{1, 6}, {9, 10}, {13, 17}, {501, 506}, {509, 515}, {601, 602}, {605, 605}, {610, 613}}))
    ScanMatchingPair();
  if (FCodeFolding->GuideLines()->Visible() &&
      (ACommand == K::Backspace || ACommand == K::DeleteChar || ACommand == K::Undo || ACommand == K::Redo ||
       ACommand == K::Cut || ACommand == K::Paste))
    UpdateHighlightedFoldRange();
  if (FEvents.OnCommandProcessed)
    FEvents.OnCommandProcessed(this, ACommand, AChar, AData);
  // Without visible folding the method ends here, after the event has been fired.
  if (!LFolding)
    return;
  if (FCodeFolding->TextFolding()->Active())
  {
    if (ExpandsFolds(ACommand))
      FCodeFoldings.Rescan = true;
  }
  else if (ACommand == K::Char || ACommand == K::LineBreak)
  {
    // A range whose end token belongs to the line before: typing on its
    // closing line may move where it ends.
    const size_t LIndex = size_t(TextPosition().Line + 1);
    if (LIndex < FCodeFoldings.RangeToLine.size())
      if (const TVellocCodeFoldingRange* LRange = FCodeFoldings.RangeToLine[LIndex];
          LRange && LRange->RegionItem() && LRange->RegionItem()->TokenEndIsPreviousLine())
        FCodeFoldings.Rescan = true;
  }
}

void TCustomVelloc::ExecuteCommand(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData)
{
  using K = TKeyCommands;
  // The flag is set for codes 100 to 122 for the whole call, and before the read-only return, so
  // it holds even for a skipped command.
  FState.ExecutingSelectionCommand = ACommand >= 100 && ACommand <= 122;
  // A typing command repaints what it changed when it ends.
  const auto LRepaint = qScopeGuard(
      [this]
      {
        // The guard also runs after the read-only return; it repaints only outside a local repaint
        // or a nested scope, where FRepaint.Scope is zero.
        if (FRepaint.Scope == 0)
          Invalidate();
      });
  if (ChangesText(ACommand) && ReadOnly())
    return;
  // LSelect is true only for codes 101 to 117; each case below that pairs a plain command with its
  // Selection variant passes it, so the two differ by this flag alone.
  const bool LSelect = ACommand > 100 && ACommand <= 117;
  switch (ACommand)
  {
  case K::Left:
  case K::SelectionLeft:
    // A synchronized edit keeps the caret inside the edited occurrence.
    if (!FSyncEdit->Visible() || TextPosition().Char > FSyncEdit->EditBeginPosition().Char)
      MoveCaretHorizontally(-1, LSelect);
    break;
  case K::Right:
  case K::SelectionRight:
    if (!FSyncEdit->Visible() || TextPosition().Char < FSyncEdit->EditEndPosition().Char)
      MoveCaretHorizontally(1, LSelect);
    break;
  case K::Up:
  case K::SelectionUp: MoveCaretVertically(-1, LSelect); break;
  case K::Down:
  case K::SelectionDown: MoveCaretVertically(1, LSelect); break;
  case K::LineBegin:
  case K::SelectionLineBegin: DoHomeKey(LSelect); break;
  case K::LineEnd:
  case K::SelectionLineEnd: DoEndKey(LSelect); break;
  case K::PageUp:
  case K::SelectionPageUp:
  case K::PageDown:
  case K::SelectionPageDown: DoPageUpOrDown(ACommand); break;
  case K::PageLeft:
  case K::SelectionPageLeft:
  case K::PageRight:
  case K::SelectionPageRight: DoPageLeftOrRight(ACommand); break;
  case K::PageTop:
  case K::SelectionPageTop:
  case K::PageBottom:
  case K::SelectionPageBottom: DoPageTopOrBottom(ACommand); break;
  case K::ScrollUp:
  case K::ScrollDown: DoScroll(ACommand); break;
  case K::ToggleBookmark: DoToggleBookmark(-1); break;
  case K::GoToBookmark1:
  case K::GoToBookmark2:
  case K::GoToBookmark3:
  case K::GoToBookmark4:
  case K::GoToBookmark5:
  case K::GoToBookmark6:
  case K::GoToBookmark7:
  case K::GoToBookmark8:
  case K::GoToBookmark9:
    if (FLeftMargin->Bookmarks()->ShortCuts())
      GoToBookmark(ACommand - K::GoToBookmark1);
    break;
  case K::SetBookmark1:
  case K::SetBookmark2:
  case K::SetBookmark3:
  case K::SetBookmark4:
  case K::SetBookmark5:
  case K::SetBookmark6:
  case K::SetBookmark7:
  case K::SetBookmark8:
  case K::SetBookmark9:
    if (FLeftMargin->Bookmarks()->ShortCuts())
      DoSetBookmark(ACommand, std::get_if<TVellocTextPosition>(&AData));
    break;
  case K::GoToNextBookmark: GoToNextBookmark(); break;
  case K::GoToPreviousBookmark: GoToPreviousBookmark(); break;
  case K::WordLeft:
  case K::SelectionWordLeft: MoveCaretWordLeft(ACommand); break;
  case K::WordRight:
  case K::SelectionWordRight: MoveCaretWordRight(ACommand); break;
  case K::EditorTop:
  case K::SelectionEditorTop: MoveCaretAndSelection(SelectionAnchor(), GetBOFPosition(), LSelect); break;
  case K::EditorBottom:
  case K::SelectionEditorBottom:
  {
    // On an empty text LLast is 0 and the column is 1; otherwise the column is the last line's
    // length plus one, for example 4 for a last line "abc", just past its last character.
    const int32_t LLast = std::max(FLines->Count() - 1, 0);
    MoveCaretAndSelection(SelectionAnchor(),
                          GetPosition((FLines->Count() > 0 ? FLines->StringLength(LLast) : 0) + 1, LLast), LSelect);
    break;
  }
  case K::GoToXY:
  case K::SelectionGoToXY:
    // Without a text position in AData the command does nothing.
    if (const auto* LTarget = std::get_if<TVellocTextPosition>(&AData))
      MoveCaretAndSelection(SelectionAnchor(), *LTarget, LSelect);
    break;
  case K::SelectionWord: SelectWordAtCaret(); break;
  case K::SelectAll: SelectAll(); break;
  case K::Clear: Clear(); break;
  case K::ScrollLeft: SetHorizontalScrollPosition(HorizontalScrollPosition() - 1); break;
  case K::ScrollRight: SetHorizontalScrollPosition(HorizontalScrollPosition() + 1); break;
  case K::InsertMode: SetOvertypeMode(TVellocOvertypeMode::omInsert); break;
  case K::OverwriteMode: SetOvertypeMode(TVellocOvertypeMode::omOverwrite); break;
  case K::ToggleMode:
    SetOvertypeMode(FOvertypeMode == TVellocOvertypeMode::omInsert ? TVellocOvertypeMode::omOverwrite
                                                                   : TVellocOvertypeMode::omInsert);
    break;
  case K::BlockIndent: DoBlockIndent(); break;
  case K::BlockUnindent: DoBlockUnindent(); break;
  case K::Backspace: DoBackspace(); break;
  case K::DeleteBeginningOfLine:
  case K::DeleteEndOfLine:
  case K::DeleteWhitespaceBackward:
  case K::DeleteWhitespaceForward:
  case K::DeleteWord:
  case K::DeleteWordBackward:
  case K::DeleteWordForward: DoDeleteText(ACommand); break;
  case K::DeleteChar: DoDeleteChar(); break;
  case K::DeleteLine:
    if (FLines->Count() > 0)
      DoDeleteLine();
    break;
  case K::LineBreak: DoLineBreak(true); break;
  case K::InsertLine: DoInsertLine(); break;
  case K::Char:
    // Code points below 32 and 127 are dropped here, so control keys that reach Char insert
    // nothing.
    if (AChar.unicode() >= 32 && AChar.unicode() != 127)
      DoChar(AChar);
    break;
  case K::ImeStr:
    if (const auto* LText = std::get_if<QString>(&AData))
      DoImeStr(*LText);
    break;
  case K::Copy: CopyToClipboard(); break;
  case K::Cut: DoCutToClipboard(); break;
  case K::Paste: DoPasteFromClipboard(); break;
  case K::Tab: DoTabKey(); break;
  case K::ShiftTab: DoShiftTabKey(); break;
  case K::UpperCase:
  case K::LowerCase:
  case K::AlternatingCase:
  case K::SentenceCase:
  case K::TitleCase:
  case K::UpperCaseBlock:
  case K::LowerCaseBlock:
  case K::AlternatingCaseBlock:
  case 628:
  case 629:
  case 630: DoChangeCase(ACommand); break;
  case K::MoveLineUp: DoMoveLineUp(); break;
  case K::MoveLineDown: DoMoveLineDown(); break;
  case K::LineComment: DoToggleLineComment(); break;
  case K::BlockComment: DoToggleBlockComment(); break;
  case K::FoldingCollapseLine: FoldingCollapseLine(); break;
  case K::FoldingExpandLine: FoldingExpandLine(); break;
  case K::FoldingGoToNext: FoldingGoToNext(); break;
  case K::FoldingGoToPrevious: FoldingGoToPrevious(); break;
  case K::Undo: DoUndo(); break;
  case K::Redo: DoRedo(); break;
  case K::SearchNext: FindNext(true); break;
  case K::SearchPrevious: FindPrevious(true); break;
  default:
    // The routines of the remaining codes join this table as they are built;
    // a code without a case does nothing.
    break;
  }
}

// The move sits inside one undo block that first records the old caret and selection, under a
// group break when undo grouping is off. A selection command keeps or sets the anchor and moves
// the selection end, and any other move collapses the selection onto the target.
void TCustomVelloc::MoveCaretAndSelection(const TVellocTextPosition& AAnchor, const TVellocTextPosition& ATarget,
                                          bool ASelectionCommand)
{
  IncPaintLock();
  const auto LUnlock = qScopeGuard([this] { DecPaintLock(); });
  if (!FUndo->Options().Contains(TVellocUndoOption::uoGroupUndo) && FUndoList->CanUndo())
    FUndoList->AddGroupBreak();
  FUndoList->BeginBlock(5);
  const auto LBlock = qScopeGuard([this] { FUndoList->EndBlock(); });
  FUndoList->AddChange(SelectionAvailable() ? TVellocChangeReason::crSelection : TVellocChangeReason::crCaret,
                       TextPosition(), SelectionStartPosition(), SelectionEndPosition(), QString(),
                       FSelection->ActiveMode());
  if (ASelectionCommand)
  {
    if (!SelectionAvailable())
      SetSelectionStartPosition(AAnchor);
    SetSelectionEndPosition(ATarget);
  }
  else
    SetSelectionStartPosition(ATarget);
  SetTextPosition(ATarget);
}

TVellocTextPosition TCustomVelloc::SelectionAnchor()
{
  // With a selection the anchor is its stored start, otherwise the caret.
  return SelectionAvailable() ? FPosition.SelectionStart : TextPosition();
}

void TCustomVelloc::SelectAll(bool AMeasureEnd)
{
  const int32_t LLast = std::max(FLines->Count() - 1, 0);
  TVellocTextPosition LEnd = GetPosition((FLines->Count() > 0 ? FLines->StringLength(LLast) : 0) + 1, LLast);
  // A block reaches past the longest line, tabs expanded.
  if (FSelection->Mode() == TVellocSelectionMode::smColumn)
    LEnd.Char = FLines->GetLengthOfLongestLine() + 1;
  SetTextPositionAndSelection(TextPosition(), GetBOFPosition(), LEnd);
  FreeMultiCarets();
  const TVellocTextPosition LSelectionEnd = FPosition.SelectionEnd;
  {
    // FCaretSidewaysHeld is forced on for the SetTextPosition call when AMeasureEnd is false, and
    // put back by the guard even if that call throws.
    const bool LHeld = std::exchange(FCaretSidewaysHeld, !AMeasureEnd || FCaretSidewaysHeld);
    const auto LRelease = qScopeGuard([this, LHeld] { FCaretSidewaysHeld = LHeld; });
    SetTextPosition(LSelectionEnd);
  }
  // The saved end is written back, so the selection ends at the computed end whatever
  // SetTextPosition did to it.
  FPosition.SelectionEnd = LSelectionEnd;
  Invalidate();
}

// --- Extra carets ----------------------------------------------------------------------

void TCustomVelloc::AddCaret(const TVellocViewPosition& AViewPosition)
{
  // Rows count from 1 and may go up to the larger of the view row count and the line count; any
  // other row adds no caret.
  if (AViewPosition.Row < 1 || AViewPosition.Row > std::max(FLineNumbers.Count, FLines->Count()))
    return;
  if (!FMultiEdit.Carets)
  {
    FMultiEdit.Carets = std::make_unique<QList<TVellocViewPosition>>();
    FMultiEdit.Draw = true;
    FMultiEdit.SelectionAvailable = false;
    FMultiCaretSelectionStarts.clear();
    // The flash time is a whole on-and-off cycle; no flash time, no blink.
    const int LFlashTime = QGuiApplication::styleHints()->cursorFlashTime();
    FMultiEdit.Timer = std::make_unique<TVellocTimer>(this);
    // The interval is half the flash time, so a 1000 ms cycle toggles every 500 ms; a flash time
    // of 0 leaves the timer off and the carets do not blink.
    FMultiEdit.Timer->SetInterval(std::max(LFlashTime / 2, 1));
    FMultiEdit.Timer->SetOnTimer([this](QObject*) { MultiCaretTimerTick(); });
    FMultiEdit.Timer->SetEnabled(LFlashTime > 0);
  }
  QList<TVellocViewPosition>& LCarets = *FMultiEdit.Carets;
  // A caret already at this view position is not added a second time.
  if (LCarets.contains(AViewPosition))
    return;
  // The new caret goes before the first caret lower down or further right on the same row, keeping
  // the list sorted: with carets (2,5) and (4,1), adding (2,7) gives index 1.
  const auto LAt = std::find_if(LCarets.begin(), LCarets.end(),
                                [&](const TVellocViewPosition& P) {
                                  return P.Row > AViewPosition.Row ||
                                         (P.Row == AViewPosition.Row && P.Column > AViewPosition.Column);
                                });
  const qsizetype LIndex = LAt - LCarets.begin();
  LCarets.insert(LIndex, AViewPosition);
  // Selection starts are stored only once some exist; the new caret's start is inserted at the
  // same index so both lists stay aligned.
  if (size_t(LIndex) <= FMultiCaretSelectionStarts.size() && !FMultiCaretSelectionStarts.empty())
    FMultiCaretSelectionStarts.insert(FMultiCaretSelectionStarts.begin() + LIndex, ViewToTextPosition(AViewPosition));
  // The painter draws every caret now, the caret itself among them.
  FCaretShown = false;
  Invalidate();
}

void TCustomVelloc::FreeMultiCarets()
{
  RemoveMultipleCarets();
}

void TCustomVelloc::RemoveDuplicateMultiCarets()
{
  if (!FMultiEdit.Carets)
    return;
  QList<TVellocViewPosition>& LCarets = *FMultiEdit.Carets;
  const int32_t LLastRow = std::max(FLineNumbers.Count, 1);
  // Walking from the end keeps the first of equal carets and drops the later ones, as well as any
  // caret below the last view row, together with its selection start. With one caret or none left,
  // extra-caret mode ends.
  for (qsizetype i = LCarets.size() - 1; i >= 0; --i)
  {
    bool LRemove = LCarets[i].Row > LLastRow;
    for (qsizetype j = 0; j < i && !LRemove; ++j)
      LRemove = LCarets[j] == LCarets[i];
    if (LRemove)
    {
      LCarets.removeAt(i);
      if (size_t(i) < FMultiCaretSelectionStarts.size())
        FMultiCaretSelectionStarts.erase(FMultiCaretSelectionStarts.begin() + i);
    }
  }
  if (LCarets.size() <= 1)
    FreeMultiCarets();
  Invalidate();
}

TVellocTextPosition TCustomVelloc::MultiCaretSelectionStart(qsizetype AIndex)
{
  // Without a stored start the caret's own text position is used.
  if (AIndex >= 0 && size_t(AIndex) < FMultiCaretSelectionStarts.size())
    return FMultiCaretSelectionStarts[size_t(AIndex)];
  return ViewToTextPosition(FMultiEdit.Carets->at(AIndex));
}

bool TCustomVelloc::ExecuteMultiCaretCommand(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData)
{
  using K = TKeyCommands;
  QList<TVellocViewPosition>& LCarets = *FMultiEdit.Carets;
  // The whole command forms one undo block that opens with a crMultiCaret entry at the first
  // caret. LBlockOpen lets the guard close the block only on an early exit, since the normal path
  // closes it itself before removing duplicates.
  FUndoList->BeginBlock(8);
  bool LBlockOpen = true;
  const auto LCloseBlock = qScopeGuard(
      [this, &LBlockOpen]
      {
        if (LBlockOpen)
          FUndoList->EndBlock();
      });
  const TVellocTextPosition LFirst = ViewToTextPosition(LCarets.first());
  FUndoList->AddChange(TVellocChangeReason::crMultiCaret, LFirst, LFirst, LFirst, QString(),
                       TVellocSelectionMode::smNormal);
  // With carets holding selections, Copy copies through the normal routine and Tab does nothing;
  // the false result makes CommandProcessor skip the hooks after, DoCommandProcessed and DoChange.
  if (FMultiEdit.SelectionAvailable && (ACommand == K::Copy || ACommand == K::Tab))
  {
    if (ACommand == K::Copy)
      ExecuteCommand(ACommand, AChar, AData);
    return false;
  }
  // Undo removes the extra carets first and then runs once, as a single-caret command.
  if (ACommand == K::Undo)
  {
    FreeMultiCarets();
    ExecuteCommand(ACommand, AChar, AData);
  }
  else if (IsMultiCaretCommand(ACommand) && !(ReadOnly() && ChangesText(ACommand)))
    RepeatAtCarets(ACommand, AChar, AData);
  LBlockOpen = false;
  FUndoList->EndBlock();
  RemoveDuplicateMultiCarets();
  Invalidate();
  return true;
}

void TCustomVelloc::RepeatAtCarets(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData)
{
  using K = TKeyCommands;
  QList<TVellocViewPosition>& LCarets = *FMultiEdit.Carets;
  // Without selections each typed character moves a caret one column; with them the shift starts
  // at 0.
  int32_t LColumnShift = FMultiEdit.SelectionAvailable ? 0 : 1;
  int32_t LExtraRows = 0;
  if (ACommand == K::Paste)
  {
    // Nothing to paste moves no caret.
    LColumnShift = 0;
    // A clipboard text "ab\ncd" gives LExtraRows 1 and LColumnShift 2; a text of blanks only, or
    // an empty one, moves no caret.
    const QString LText = GetClipboardText();
    if (!LText.isEmpty() && HasPasteText(LText))
    {
      const QStringList LLines = LText.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
      LExtraRows = int32_t(LLines.size()) - 1;
      LColumnShift = int32_t(LLines.last().size());
    }
  }
  const int32_t LRowStep = LExtraRows;

  const bool LSelectionVariant = ACommand == K::SelectionLeft || ACommand == K::SelectionRight ||
                                 ACommand == K::SelectionLineBegin || ACommand == K::SelectionLineEnd;
  // The first Selection command of a run records each caret's current text position as its
  // selection start; a plain Left or Right drops the selections.
  if (LSelectionVariant && !FMultiEdit.SelectionAvailable)
  {
    FMultiEdit.SelectionAvailable = true;
    FMultiCaretSelectionStarts.clear();
    for (const TVellocViewPosition& LCaret : LCarets)
      FMultiCaretSelectionStarts.push_back(ViewToTextPosition(LCaret));
  }
  if (ACommand == K::Left || ACommand == K::Right)
    FMultiEdit.SelectionAvailable = false;

  // Bottom to top, right to left: an edit never moves a caret still to come.
  int32_t LColumnDifference = 0;
  // Each caret's tab text is its own.
  std::vector<int32_t> LTabAdvance(size_t(LCarets.size()), LColumnShift);
  bool LSelectionsReplaced = false;
  for (qsizetype i = LCarets.size() - 1; i >= 0; --i)
  {
    TVellocViewPosition& LCaret = LCarets[i];
    if (ACommand == K::Left || ACommand == K::SelectionLeft)
      LCaret.Column = std::max(LCaret.Column - 1, 1);
    else if (ACommand == K::Right || ACommand == K::SelectionRight)
      ++LCaret.Column;
    else if (ACommand == K::Backspace || ACommand == K::Char || ACommand == K::Cut || ACommand == K::Paste ||
             ACommand == K::Tab)
    {
      // The real caret is moved to each caret in turn and the command runs there, from the last
      // caret to the first.
      SetViewPosition(LCaret);
      const int32_t LBefore = LCaret.Column;
      ExecuteCommand(ACommand, AChar, AData);
      // LColumnDifference keeps only the value of the latest execution; as the loop ends at index
      // 0, the first caret's difference is what the second pass applies to every caret on
      // Backspace. For Tab each caret keeps its own advance, for example 4 when its column went
      // from 5 to 9.
      LColumnDifference = LBefore - FViewPosition.Column;
      if (ACommand == K::Tab)
        LTabAdvance[size_t(i)] = -LColumnDifference;
      // When selections exist, one execution has acted on all of them: each caret is moved to the
      // lesser of its column and its selection start's column, plus 1 for Char or Tab or plus the
      // pasted width for Paste, and the loop ends.
      if (FMultiEdit.SelectionAvailable)
      {
        // The command acted on every caret selection at once.
        for (qsizetype j = 0; j < LCarets.size(); ++j)
        {
          const TVellocTextPosition LStart = MultiCaretSelectionStart(j);
          const int32_t LStartColumn = TextToViewPosition(LStart).Column;
          LCarets[j].Column = std::min(LCarets[j].Column, LStartColumn);
          if (ACommand == K::Char || ACommand == K::Tab)
            ++LCarets[j].Column;
          else if (ACommand == K::Paste)
            LCarets[j].Column += LColumnShift;
        }
        FMultiEdit.SelectionAvailable = false;
        FMultiCaretSelectionStarts.clear();
        LSelectionsReplaced = true;
        break;
      }
    }
  }
  // The second pass runs only while a non-empty caret list remains after the edits.
  if (!FMultiEdit.Carets || LCarets.isEmpty())
    return;

  int32_t LAccumulatedRows = 0;
  // The second pass goes top to bottom, so a paste can add the rows of the texts pasted above each
  // caret.
  for (qsizetype LIndex = 0; LIndex < LCarets.size(); ++LIndex)
  {
    TVellocViewPosition& LCaret = LCarets[LIndex];
    switch (ACommand)
    {
    case K::LineBegin:
    {
      const TVellocTextPosition LText = ViewToTextPosition(LCaret);
      const int32_t LIndent =
          LText.Line < FLines->Count() ? GetLeadingWhiteSpaceColumns(FLines->GetTextLines(LText.Line)) : 0;
      // LineBegin alternates between the indent and column 1: with an indent of 4, a caret at
      // column 9 goes to 5, and one at 5 or before goes to 1.
      LCaret.Column = LCaret.Column <= LIndent + 1 ? 1 : LIndent + 1;
      break;
    }
    case K::LineEnd:
    case K::SelectionLineEnd:
    {
      // The caret's own line, also below collapsed ranges.
      const TVellocTextPosition LText = ViewToTextPosition(LCaret);
      if (LText.Line < FLines->Count())
        LCaret.Column = TextToViewPosition(GetPosition(FLines->StringLength(LText.Line) + 1, LText.Line)).Column;
      break;
    }
    case K::SelectionLineBegin: LCaret.Column = 1; break;
    case K::Backspace:
      if (!FMultiEdit.SelectionAvailable && LCaret.Column > 1)
        LCaret.Column = std::max(LCaret.Column - LColumnDifference, 1);
      break;
    case K::Char: LCaret.Column += LColumnShift; break;
    case K::Tab:
      if (size_t(LIndex) < LTabAdvance.size())
        LCaret.Column += LTabAdvance[size_t(LIndex)];
      break;
    case K::Paste:
      // After a text of several lines the caret stands behind its last line;
      // a text of one line moves it along its own line, unless the carets
      // were already placed behind their replaced selections.
      if (LExtraRows > 0)
        LCaret.Column = LColumnShift + 1;
      else if (!LSelectionsReplaced)
        LCaret.Column += LColumnShift;
      // With "ab\ncd" the carets move down by 0, 1, 2 and so on rows, one more for each paste
      // above them.
      LCaret.Row += LAccumulatedRows;
      LAccumulatedRows += LRowStep;
      break;
    default: break;
    }
  }
  if (FEvents.OnMultiCaretChanged)
    FEvents.OnMultiCaretChanged(this);
}
