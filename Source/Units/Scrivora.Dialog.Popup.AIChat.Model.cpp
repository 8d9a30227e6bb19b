/*
 * Fills the model picker with the names the options container lists, selects the one the owner
 * reports as current, and passes the chosen name back through OnSelectAIChatModel. Layout and
 * sizing come from FillChatPicker.
 */
#include "Scrivora.Dialog.Popup.AIChat.Model.h"

#include "Scrivora.Dialog.Popup.AIChat.API.h"
#include "Scrivora.Options.Container.h"

#include <QStandardItem>

TPopupAIChatModelDialog::TPopupAIChatModelDialog(QWidget* AOwner)
    : TPopupAIChatPickerDialog(AOwner, QStringLiteral("PopupAIChatModelDialog"), false)
{
}

void TPopupAIChatModelDialog::FillList()
{
  QString LSelected;
  if (OnGetSelectedAIChatModel)
    OnGetSelectedAIChatModel(this, LSelected);
  QStringList LEntries;
  OptionsContainer().GetAIChatModelStrings(LEntries);
  FillChatPicker(LEntries, LSelected);
}

void TPopupAIChatModelDialog::ChooseRow(const QStandardItem& AItem)
{
  if (OnSelectAIChatModel)
    OnSelectAIChatModel(this, AItem.text());
}
