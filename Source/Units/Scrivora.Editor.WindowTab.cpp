/*
 * Creates and frees tab sheets that hold windows rather than files. A new sheet is attached to the
 * page control, moved last, given the tab options and made active; a freed sheet first passes
 * activation to the tab before it.
 */
#include "Scrivora.Editor.h"

#include "MyControl.PageControl.h"

#include <algorithm>

TsTabSheet* TEditor::CreateWindowTabSheet(const QString& ACaption)
{
  auto* LTabSheet = new TsTabSheet();
  LTabSheet->SetCaption(ACaption);
  LTabSheet->SetPageControl(FPageControl);
  MoveNewTabLast();
  SetTabSheetOptions(LTabSheet, false);
  SetActivePage(LTabSheet);
  return LTabSheet;
}

void TEditor::FreeWindowTabSheet(TsTabSheet* ATabSheet)
{
  const int32_t LIndex = FPageControl->indexOf(ATabSheet);
  if (LIndex < 0)
    return;
  // At index 0, std::max yields the sheet itself, so no other tab is activated before it is freed.
  if (auto* LPrevious = qobject_cast<TsTabSheet*>(FPageControl->widget(std::max(0, LIndex - 1))))
    if (LPrevious != ATabSheet)
      SetActivePage(LPrevious);
  FreeTabSheet(ATabSheet);
}
