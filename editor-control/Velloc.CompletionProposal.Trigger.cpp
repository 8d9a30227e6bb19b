/*
 * Copies the active flag, trigger characters and interval from another trigger.
 */
#include "Velloc.CompletionProposal.Trigger.h"

TVellocCompletionProposalTrigger::TVellocCompletionProposalTrigger(QObject* AOwner) : QObject(AOwner) {}

void TVellocCompletionProposalTrigger::Assign(const TVellocCompletionProposalTrigger& ASource)
{
  FActive = ASource.FActive;
  FChars = ASource.FChars;
  FInterval = ASource.FInterval;
}
