#pragma once

#include "Scrivora.Dialog.Popup.Base.h"

// Drops down the colour themes in their order and reports the name chosen.
class TPopupHighlighterColorDialog : public TPopupPickerDialog
{
  Q_OBJECT

public:
  explicit TPopupHighlighterColorDialog(QWidget* AOwner = nullptr);

  std::function<void(QObject* ASender, QString& ASelectedThemeColor)> OnGetSelectedThemeColor;
  std::function<void(QObject* ASender, const QString& AHighlighterColorName)> OnSelectHighlighterColor;

protected:
  void FillList() override;
  void ChooseRow(const QStandardItem& AItem) override;
};
