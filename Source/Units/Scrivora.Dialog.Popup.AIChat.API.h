#pragma once

#include "Scrivora.Dialog.Popup.Base.h"

// What the chat window's two pickers share: one row per entry, the current
// one selected, 2.7 times the parent's height at most.
class TPopupAIChatPickerDialog : public TPopupPickerDialog
{
  Q_OBJECT

public:
  using TPopupPickerDialog::TPopupPickerDialog;

protected:
  void FillChatPicker(const QStringList& AEntries, const QString& ACurrent);
};

// Drops down the chat providers that have a stored key and reports the one
// chosen.
class TPopupAIChatAPIDialog : public TPopupAIChatPickerDialog
{
  Q_OBJECT

public:
  explicit TPopupAIChatAPIDialog(QWidget* AOwner = nullptr);

  std::function<void(QObject* ASender, QString& ASelectedAIChatAPI)> OnGetSelectedAIChatAPI;
  std::function<void(QObject* ASender, const QString& AAIChatAPIName)> OnSelectAIChatAPI;

protected:
  void FillList() override;
  void ChooseRow(const QStandardItem& AItem) override;
};
