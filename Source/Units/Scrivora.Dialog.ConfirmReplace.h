#pragma once

#include "Scrivora.Dialog.Base.h"

class QFrame;
class QLabel;
class QPushButton;

// The question before one replacement: Yes (6), No (7), Yes to all (14) or
// Cancel (2). Its position is kept in "ConfirmReplacePosition".
class TConfirmReplaceDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TConfirmReplaceDialog(QWidget* AOwner = nullptr);
  ~TConfirmReplaceDialog() override;

  static int ClassShowModal(QWidget* AOwner, const QString& AConfirmText);

  QPushButton* ButtonCancel;
  QPushButton* ButtonNo;
  QPushButton* ButtonYes;
  QPushButton* ButtonYesToAll;
  QLabel* Image;
  QLabel* LabelConfirmation;
  QFrame* PanelBottom;
  QFrame* PanelClient;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  bool FShown = false;
};
