/*
 * Copies all three multi-edit settings from another instance, then calls DoChange once after they
 * are all set.
 */
#include "Velloc.Caret.MultiEdit.h"

TVellocCaretMultiEdit::TVellocCaretMultiEdit(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocCaretMultiEdit::Assign(const TVellocCaretMultiEdit& ASource)
{
  FActive = ASource.FActive;
  FOptions = ASource.FOptions;
  FStyle = ASource.FStyle;
  DoChange();
}
