#pragma once

#include "Scrivora.Dialog.Popup.Base.h"

#include <QList>
#include <utility>

// Drops down the open documents sorted by file name, each with its icon and
// folder, with a search box over the names, and reports the number the owner
// gave the one chosen (its tab's page index).
class TPopupFilesDialog : public TPopupPickerDialog
{
  Q_OBJECT

public:
  // One entry per document: its path (or tab caption) and its number.
  using TFileEntries = QList<std::pair<QString, int32_t>>;

  explicit TPopupFilesDialog(QWidget* AOwner = nullptr);

  std::function<void(QObject* ASender, TFileEntries& AFiles)> OnGetFiles;
  std::function<void(QObject* ASender, QString& ASelectedFile)> OnGetSelectedFile;
  std::function<void(QObject* ASender, int32_t APageIndex)> OnSelectFile;

protected:
  void FillList() override;
  void ChooseRow(const QStandardItem& AItem) override;
  QString SearchText(const QStandardItem& AItem) const override;
  void DrawNode(QPainter& APainter, const QStyleOptionViewItem& AOption, const QStandardItem& AItem,
                bool ASelected) const override;
  int32_t RowHeight() const override;

private:
  int32_t IconSize() const;
};
