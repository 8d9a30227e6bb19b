/*
 * Implements construction, copying and range tests for sync edit. The activator glyph is created
 * with this object as its parent. Assign copies the active flag, short cut and glyph, then calls
 * DoChange once. Both range tests treat a span as half-open and compare line before character. The
 * destructor empties the list of other occurrences.
 */
#include "Velloc.SyncEdit.h"

TVellocSyncEdit::TVellocSyncEdit(QObject* AOwner)
    : TVellocPersistent(AOwner), FActivator(new TVellocGlyph(this, QStringLiteral("VELLOCSYNCEDIT"), TColor(0xFF00FF)))
{
}

void TVellocSyncEdit::Assign(const TVellocSyncEdit& ASource)
{
  FActive = ASource.FActive;
  FShortCut = ASource.FShortCut;
  FActivator->Assign(*ASource.FActivator);
  DoChange();
}

TVellocSyncEdit::~TVellocSyncEdit()
{
  ClearSyncItems();
}

namespace
{

bool IsBefore(const TVellocTextPosition& A, const TVellocTextPosition& B)
{
  return A.Line < B.Line || (A.Line == B.Line && A.Char < B.Char);
}

bool InRange(const TVellocTextPosition& APosition, const TVellocTextPosition& ABegin, const TVellocTextPosition& AEnd)
{
  // A position equal to the begin is inside, and one equal to the end is outside.
  return !IsBefore(APosition, ABegin) && IsBefore(APosition, AEnd);
}

} // namespace

bool TVellocSyncEdit::IsTextPositionInEdit(const TVellocTextPosition& APosition) const
{
  return InRange(APosition, FEditBeginPosition, FEditEndPosition);
}

bool TVellocSyncEdit::IsTextPositionInBlock(const TVellocTextPosition& APosition) const
{
  return InRange(APosition, FBlockBeginPosition, FBlockEndPosition);
}
