#pragma once

#include "Scrivora.Dialog.Popup.Base.h"

// Drops down the 49 encodings in their list order and reports the index of
// the one chosen; an encoding nothing here converts is shown disabled.
class TPopupEncodingDialog : public TPopupPickerDialog
{
  Q_OBJECT

public:
  explicit TPopupEncodingDialog(QWidget* AOwner = nullptr);

  std::function<void(QObject* ASender, QString& ASelectedEncoding)> OnGetSelectedEncoding;
  std::function<void(QObject* ASender, int32_t AIndex)> OnSelectEncoding;

protected:
  void FillList() override;
  void ChooseRow(const QStandardItem& AItem) override;
  void DrawNode(QPainter& APainter, const QStyleOptionViewItem& AOption, const QStandardItem& AItem,
                bool ASelected) const override;
};
