/*
 * Builds the completion proposal settings and creates their snippet and trigger children, which
 * the settings own. It also copies settings between objects and rescales the width.
 */
#include "Velloc.CompletionProposal.h"

TVellocCompletionProposal::TVellocCompletionProposal(QObject* AOwner)
    : QObject(AOwner), FSnippets(new TVellocCompletionProposalSnippets(this)),
      FTrigger(new TVellocCompletionProposalTrigger(this))
{
}

void TVellocCompletionProposal::Assign(const TVellocCompletionProposal& ASource)
{
  FActive = ASource.FActive;
  FCloseChars = ASource.FCloseChars;
  // Copies into the existing snippet and trigger children, so each proposal keeps its own.
  FSnippets->Assign(*ASource.FSnippets);
  FOptions = ASource.FOptions;
  FShortCut = ASource.FShortCut;
  FTrigger->Assign(*ASource.FTrigger);
  FVisibleLines = ASource.FVisibleLines;
  FWidth = ASource.FWidth;
}

// Only the width is rescaled. MinWidth, MinHeight and VisibleLines keep their values.
void TVellocCompletionProposal::ChangeScale(int32_t AMultiplier, int32_t ADivider)
{
  FWidth = ScaleValue(FWidth, AMultiplier, ADivider);
}
