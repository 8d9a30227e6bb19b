#include "Scrivora.Directory.h"

#include "MyControl.PageControl.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"

TDirectory::TDirectory(TMyPageControl* APageControl, QObject* ASkinProvider)
    : QObject(APageControl), FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
  Q_UNUSED(FSkinProvider);
}

bool TDirectory::IsAnyDirectory() const
{
  return FPageControl && FPageControl->PageCount() > 1;
}

void TDirectory::CloseDirectory(int32_t ATabIndex)
{
  if (!FPageControl || ATabIndex < 0 || ATabIndex >= FPageControl->PageCount() - 1)
    return;
  if (!ConfirmYesNo(Format(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("CloseDirectory")),
                           {FPageControl->tabText(ATabIndex)})))
    return;
  delete FPageControl->widget(ATabIndex);
}
