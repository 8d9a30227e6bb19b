/*
 * Builds the caret settings with four child groups owned through QObject parenting, and copies or
 * wires them as one unit. Assign copies each child, then the caret's own fields. SetOnChange gives
 * one handler to the caret and to all four children.
 */
#include "Velloc.Caret.h"

TVellocCaret::TVellocCaret(QObject* AOwner)
    : TVellocPersistent(AOwner), FMultiEdit(new TVellocCaretMultiEdit(this)),
      FNonBlinking(new TVellocCaretNonBlinking(this)), FOffsets(new TVellocCaretOffsets(this)),
      FStyles(new TVellocCaretStyles(this))
{
}

void TVellocCaret::Assign(const TVellocCaret& ASource)
{
  FStyles->Assign(*ASource.FStyles);
  FMultiEdit->Assign(*ASource.FMultiEdit);
  FNonBlinking->Assign(*ASource.FNonBlinking);
  FOffsets->Assign(*ASource.FOffsets);
  FOptions = ASource.FOptions;
  FVisible = ASource.FVisible;
  // Each child's Assign has already called its own DoChange, so this call comes last, after the
  // options and visibility are copied.
  DoChange();
}

void TVellocCaret::SetOnChange(const TNotifyEvent& AValue)
{
  TVellocPersistent::SetOnChange(AValue);
  FOffsets->SetOnChange(AValue);
  FStyles->SetOnChange(AValue);
  FMultiEdit->SetOnChange(AValue);
  FNonBlinking->SetOnChange(AValue);
}
