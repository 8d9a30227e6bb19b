/*
 * Copies snippet settings from one object to another field by field, and checks a snippet
 * collection for a keyword. Each snippet item creates its position and selection objects as its
 * own QObject children in the constructor. Assign then copies values into those children instead
 * of swapping pointers. DoesKeywordExist scans the items in order and compares keywords with an
 * ASCII-only case fold.
 */
#include "Velloc.CompletionProposal.Snippets.h"

TVellocCompletionProposalSnippetItemPosition::TVellocCompletionProposalSnippetItemPosition(QObject* AOwner)
    : QObject(AOwner)
{
}

void TVellocCompletionProposalSnippetItemPosition::Assign(const TVellocCompletionProposalSnippetItemPosition& ASource)
{
  FActive = ASource.FActive;
  FColumn = ASource.FColumn;
  FRow = ASource.FRow;
}

TVellocCompletionProposalSnippetItemSelection::TVellocCompletionProposalSnippetItemSelection(QObject* AOwner)
    : QObject(AOwner)
{
}

void TVellocCompletionProposalSnippetItemSelection::Assign(const TVellocCompletionProposalSnippetItemSelection& ASource)
{
  FActive = ASource.FActive;
  FFromColumn = ASource.FFromColumn;
  FFromRow = ASource.FFromRow;
  FToColumn = ASource.FToColumn;
  FToRow = ASource.FToRow;
}

// Both children get this item as parent, so they are deleted with it. Assign and the setters
// expect both pointers to be set.
TVellocCompletionProposalSnippetItem::TVellocCompletionProposalSnippetItem(QObject* AOwner)
    : QObject(AOwner), FPosition(new TVellocCompletionProposalSnippetItemPosition(this)),
      FSelection(new TVellocCompletionProposalSnippetItemSelection(this))
{
}

void TVellocCompletionProposalSnippetItem::Assign(const TVellocCompletionProposalSnippetItem& ASource)
{
  FDescription = ASource.FDescription;
  FExecuteWith = ASource.FExecuteWith;
  FGroupName = ASource.FGroupName;
  FKeyword = ASource.FKeyword;
  // Copies values into this item's own children. Copying the pointers would make two items share
  // one child that the source item deletes along with itself.
  FPosition->Assign(*ASource.FPosition);
  FSelection->Assign(*ASource.FSelection);
  FShortCut = ASource.FShortCut;
  FSnippet = ASource.FSnippet;
}

void TVellocCompletionProposalSnippetItem::SetSnippet(const QStringList& AValue)
{
  // Guards against assigning the list to itself, for example SetSnippet(Snippet()).
  if (&AValue != &FSnippet)
    FSnippet = AValue;
}

QString TVellocCompletionProposalSnippetItem::DisplayName() const
{
  return FKeyword.isEmpty() ? QStringLiteral("(unnamed)") : FKeyword;
}

TVellocCompletionProposalSnippets::TVellocCompletionProposalSnippets(QObject* AOwner) : QObject(AOwner) {}

void TVellocCompletionProposalSnippets::Assign(const TVellocCompletionProposalSnippets& ASource)
{
  FActive = ASource.FActive;
  FItems.Assign(ASource.FItems);
}

namespace
{

QChar FoldAscii(QChar AChar)
{
  // Only 'a' to 'z' shift down by 32, so 'q' (113) becomes 'Q' (81). Letters outside ASCII stay as
  // they are, so 'é' and 'É' compare as different.
  return AChar >= u'a' && AChar <= u'z' ? QChar(AChar.unicode() - 32) : AChar;
}

bool SameTextAscii(const QString& A, const QString& B)
{
  // A length mismatch returns false before any character is read. Two empty strings compare equal.
  if (A.length() != B.length())
    return false;
  for (qsizetype LIndex = 0; LIndex < A.length(); ++LIndex)
    if (FoldAscii(A[LIndex]) != FoldAscii(B[LIndex]))
      return false;
  return true;
}

} // namespace

bool TVellocCompletionProposalSnippetItems::DoesKeywordExist(const QString& AKeyword) const
{
  // With no items the loop never runs and the result is false. The first match ends the scan.
  for (int32_t LIndex = 0; LIndex < Count(); ++LIndex)
    if (SameTextAscii(Items(LIndex)->Keyword(), AKeyword))
      return true;
  return false;
}
