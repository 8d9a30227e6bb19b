#pragma once

#include "Scrivora.Dialog.Base.h"

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// One value asked for: a text (optionally with the " (admin)" suffix as a
// check box) or a number.
class TInputQueryDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TInputQueryDialog(QWidget* AOwner = nullptr);

  // Returns 1 (OK) or 2; AValue changes only on OK.
  static int ClassShowModal(QWidget* AOwner, const QString& ACaption, QString& AValue, int AWidth, bool AShowAdmin);
  static int ClassShowModal(QWidget* AOwner, const QString& ACaption, int& AValue, int AMinValue, int AMaxValue);

  QPushButton* ButtonCancel;
  QPushButton* ButtonOK;
  QCheckBox* CheckBoxAdmin;
  QLineEdit* EditValue;
  QLabel* LabelValue;
  QFrame* PanelButton;
  QFrame* PanelTop;
  QSpinBox* SpinEdit;
};
