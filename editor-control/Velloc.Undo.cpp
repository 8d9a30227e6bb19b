/*
 * Holds the undo options and copies them from another instance.
 */
#include "Velloc.Undo.h"

TVellocUndo::TVellocUndo(QObject* AOwner) : QObject(AOwner) {}

void TVellocUndo::Assign(const TVellocUndo& ASource)
{
  FOptions = ASource.FOptions;
}
