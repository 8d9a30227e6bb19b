#include "Scrivora.Output.h"

#include "MyControl.PageControl.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"

TOutput::TOutput(TMyPageControl* APageControl, QObject* ASkinProvider)
    : QObject(APageControl), FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
  Q_UNUSED(FSkinProvider);
}

int32_t TOutput::OutputTabCount() const
{
  return FPageControl ? std::max(0, FPageControl->PageCount() - 1) : 0;
}

bool TOutput::Close(int32_t ATabIndex)
{
  if (!FPageControl || ATabIndex < 0 || ATabIndex >= FPageControl->PageCount() - 1)
    return false;
  QWidget* LPage = FPageControl->widget(ATabIndex);
  // The tab a search still fills goes only when the search may stop.
  if (ProcessingTabSheet && LPage == ProcessingTab &&
      !ConfirmYesNo(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("CancelSearch"))))
    return false;
  if (LPage == ProcessingTab)
    ProcessingTab = nullptr;
  delete LPage;
  return true;
}
