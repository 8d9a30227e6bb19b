#pragma once

#include "Scrivora.Dialog.Popup.AIChat.API.h"

// Drops down the models of the chosen chat provider and reports the one
// chosen.
class TPopupAIChatModelDialog : public TPopupAIChatPickerDialog
{
  Q_OBJECT

public:
  explicit TPopupAIChatModelDialog(QWidget* AOwner = nullptr);

  std::function<void(QObject* ASender, QString& ASelectedAIChatModel)> OnGetSelectedAIChatModel;
  std::function<void(QObject* ASender, const QString& AAIChatModelName)> OnSelectAIChatModel;

protected:
  void FillList() override;
  void ChooseRow(const QStandardItem& AItem) override;
};
