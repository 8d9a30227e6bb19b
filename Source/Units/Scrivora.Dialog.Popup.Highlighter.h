#pragma once

#include "Scrivora.Dialog.Popup.Base.h"

// Drops down the highlighters by name, with a search box, and reports the
// name chosen.
class TPopupHighlighterDialog : public TPopupPickerDialog
{
  Q_OBJECT

public:
  explicit TPopupHighlighterDialog(QWidget* AOwner = nullptr);

  std::function<void(QObject* ASender, QString& ASelectedHighlighter)> OnGetSelectedHighlighter;
  std::function<void(QObject* ASender, const QString& AHighlighterName)> OnSelectHighlighter;

protected:
  void FillList() override;
  void ChooseRow(const QStandardItem& AItem) override;
};
