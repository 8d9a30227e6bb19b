#include "Scrivora.Directory.h"

#include "MyControl.PageControl.h"

TDirectory::TDirectory(TMyPageControl* APageControl, QObject* ASkinProvider)
    : QObject(APageControl), FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
  Q_UNUSED(FSkinProvider);
}

bool TDirectory::IsAnyDirectory() const
{
  return FPageControl && FPageControl->PageCount() > 1;
}
