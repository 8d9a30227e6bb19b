/*
 * Copies the insert and overwrite shapes from another instance, then calls DoChange once.
 */
#include "Velloc.Caret.Styles.h"

TVellocCaretStyles::TVellocCaretStyles(QObject* AOwner) : TVellocPersistent(AOwner) {}

void TVellocCaretStyles::Assign(const TVellocCaretStyles& ASource)
{
  FInsert = ASource.FInsert;
  FOverwrite = ASource.FOverwrite;
  DoChange();
}
