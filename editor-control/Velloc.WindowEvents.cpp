// Focus and the small setters of the control.

#include "Velloc.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Caret.h"
#include "Velloc.CodeFolding.h"
#include "Velloc.Colors.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.Fonts.h"
#include "Velloc.HighlightLine.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.MatchingPairs.h"
#include "Velloc.Minimap.h"
#include "Velloc.Replace.h"
#include "Velloc.RightMargin.h"
#include "Velloc.Ruler.h"
#include "Velloc.Scroll.h"
#include "Velloc.Search.h"
#include "Velloc.Selection.h"
#include "Velloc.SpecialChars.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.Tabs.h"
#include "Velloc.Undo.h"
#include "Velloc.UnknownChars.h"
#include "Velloc.WordWrap.h"

#include "ErrorBoundary.h"

bool TCustomVelloc::CanFocus() const
{
  // Shown and enabled, as each parent is: Qt's answers include the parents.
  return isVisible() && isEnabled();
}

// Does nothing while CanFocus is false, that is, while the control or any parent is hidden or
// disabled; the focus moves with Qt's OtherFocusReason, since neither the mouse, Tab nor window
// activation moved it.
void TCustomVelloc::SetFocus()
{
  if (CanFocus())
    setFocus(Qt::OtherFocusReason);
}

// For example, an option with ordinal 16 is dropped without error, while ordinal 15 still sets its
// flag.
void TCustomVelloc::SetOption(TVellocOption AOption, bool AEnabled)
{
  // Options holds 16 flags; a larger ordinal has no bit of its own.
  if (static_cast<uint8_t>(AOption) > 15)
    return;
  FOptions.Set(AOption, AEnabled);
}

void TCustomVelloc::SetHighlightLine(const TVellocHighlightLine& AValue)
{
  // Assigning the held object to itself is skipped, because Assign would then read from the object
  // it is writing.
  if (&AValue != FHighlightLine.get())
    FHighlightLine->Assign(AValue);
}

// ---------------------------------------------------------------------------
// Window lifecycle.

void TCustomVelloc::Assign(const TCustomVelloc& ASource)
{
  // Copying from itself would redo the whole layout and repaint for nothing.
  if (&ASource == this)
    return;
  // In the order of the settings' own dependencies; text, highlighter and
  // events stay this editor's.
  FActiveLine->Assign(*ASource.FActiveLine);
  SetBorderStyle(ASource.BorderStyle());
  SetBorderWidth(ASource.BorderWidth());
  FCaret->Assign(*ASource.FCaret);
  FCodeFolding->Assign(*ASource.FCodeFolding);
  FColors->Assign(*ASource.FColors);
  FCompletionProposal->Assign(*ASource.FCompletionProposal);
  setMinimumSize(ASource.minimumSize());
  setMaximumSize(ASource.maximumSize());
  SetCursor(ASource.FCursor);
  setEnabled(ASource.isEnabled());
  FFonts->Assign(*ASource.FFonts);
  FFontStyles->Assign(*ASource.FFontStyles);
  FHighlightLine->Assign(*ASource.FHighlightLine);
  FLeftMargin->Assign(*ASource.FLeftMargin);
  FLineSpacing = ASource.FLineSpacing;
  FMatchingPairs->Assign(*ASource.FMatchingPairs);
  FMinimap->Assign(*ASource.FMinimap);
  // Copied directly rather than through SetOption, so the eoDropFiles rule at the end must be
  // applied by hand.
  FOptions = ASource.FOptions;
  SetOvertypeMode(ASource.FOvertypeMode);
  FParentColor = ASource.FParentColor;
  FParentFont = ASource.FParentFont;
  setContextMenuPolicy(ASource.contextMenuPolicy());
  SetReadOnly(ASource.ReadOnly());
  FReplace->Assign(*ASource.FReplace);
  FRightMargin->Assign(*ASource.FRightMargin);
  FRuler->Assign(*ASource.FRuler);
  FScroll->Assign(*ASource.FScroll);
  FSearch->Assign(*ASource.FSearch);
  FSelection->Assign(*ASource.FSelection);
  FSpecialChars->Assign(*ASource.FSpecialChars);
  FSpellCheck = ASource.FSpellCheck;
  FSyncEdit->Assign(*ASource.FSyncEdit);
  FTabs->Assign(*ASource.FTabs);
  // Goes through the setter so the focus policy follows: StrongFocus for true, ClickFocus for
  // false.
  SetTabStop(ASource.FTabStop);
  FUndo->Assign(*ASource.FUndo);
  FState.UnknownChars->Assign(*ASource.FState.UnknownChars);
  // setVisible runs only when the two controls differ, so a control that already matches gets no
  // show or hide event.
  if (!ASource.isHidden() != !isHidden())
    setVisible(!ASource.isHidden());
  FState.WantReturns = ASource.FState.WantReturns;
  FWordWrap->Assign(*ASource.FWordWrap);
  // The options were copied without their setter: drops follow them here.
  setAcceptDrops(FOptions.Contains(TVellocOption::eoDropFiles));
  // One layout pass and one repaint, after every setting is in place, instead of one after each
  // copied setting.
  SizeOrFontChanged(true);
  Invalidate();
}

TVellocReplaceAction TCustomVelloc::DoOnReplaceText(const TVellocReplaceTextParams& AParams)
{
  // Cancel is the answer when no handler is set or when the handler leaves LAction as it is.
  TVellocReplaceAction LAction = TVellocReplaceAction::raCancel;
  if (FEvents.OnReplaceText)
    FEvents.OnReplaceText(this, AParams, LAction);
  return LAction;
}

void TCustomVelloc::cut()
{
  // A read-only control keeps its text, so the selection is not cut; copy below has no such test
  // because it changes nothing.
  if (!ReadOnly())
    CutToClipboard();
}

void TCustomVelloc::copy()
{
  CopyToClipboard();
}

void TCustomVelloc::paste()
{
  if (!ReadOnly())
    PasteFromClipboard();
}

void TCustomVelloc::clear()
{
  // Setting the selection to an empty string deletes it.
  if (!ReadOnly())
    SetSelectedText(QString());
}

void TCustomVelloc::leaveEvent(QEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        QAbstractScrollArea::leaveEvent(AEvent);
        // The folding hint belongs to the mouse over the control: it goes.
        FreeCodeFoldingHintForm();
      });
}

void TCustomVelloc::hideEvent(QHideEvent* AEvent)
{
  ProtectEvent(
      [&]
      {
        QAbstractScrollArea::hideEvent(AEvent);
        // A hidden control holds no mouse: the drag auto-scroll ends.
        if (FScrollHelper.Timer)
          FScrollHelper.Timer->SetEnabled(false);
      });
}

// Returns whether any of the three pictures was held, so that MinimapChanged can skip the relayout
// when hiding a minimap freed nothing.
bool TCustomVelloc::FreeMinimapBitmaps()
{
  // Read before the resets, since afterwards all three are empty.
  const bool LAny = FMinimapHelper.BufferBitmap || FMinimapHelper.Indicator.Bitmap || FMinimapHelper.Shadow.Bitmap;
  FMinimapHelper.BufferBitmap.reset();
  FMinimapHelper.Indicator.Bitmap.reset();
  FMinimapHelper.Shadow.Bitmap.reset();
  return LAny;
}
