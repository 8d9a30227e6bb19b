#include "Scrivora.Output.h"

#include "MyControl.PageControl.h"

TOutput::TOutput(TMyPageControl* APageControl, QObject* ASkinProvider)
    : QObject(APageControl), FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
  Q_UNUSED(FSkinProvider);
}

int32_t TOutput::OutputTabCount() const
{
  return FPageControl ? std::max(0, FPageControl->PageCount() - 1) : 0;
}
