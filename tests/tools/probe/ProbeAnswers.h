#pragma once

#include "MessageDialog.h"

#include <QString>

// A message dialog that is not shown: it gives the answer the probe's
// caller queued.
class TProbeAnsweredForm final : public TMessageDialogForm
{
public:
  TProbeAnsweredForm(const QString& AMessage, TMsgDlgType AType, TMsgDlgButtons AButtons, TMsgDlgBtn ADefault,
                     TModalResult AResult)
      : TMessageDialogForm(AMessage, AType, AButtons, ADefault), FResult(AResult)
  {
  }
  TModalResult ShowModal() override { return FResult; }

private:
  TModalResult FResult;
};

// "yes", "no", "ok", "cancel", ... or a modal result number; -1 for neither.
TModalResult AnswerOf(const QString& AText);
