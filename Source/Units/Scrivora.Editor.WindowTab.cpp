#include "Scrivora.Editor.h"

#include "MyControl.PageControl.h"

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
