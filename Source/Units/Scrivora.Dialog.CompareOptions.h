#pragma once

#include "Scrivora.Dialog.Base.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QPushButton;

// "Text compare options": the comparison's colour theme and three switches,
// read from the options when it opens and written back only on OK.
class TCompareOptionsDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TCompareOptionsDialog(QWidget* AOwner = nullptr);

  QFrame* Panel;
  QComboBox* ComboBoxColorTheme;
  QCheckBox* CheckBoxIgnoreCase;
  QCheckBox* CheckBoxIgnoreBlanks;
  QCheckBox* CheckBoxShowSpecialChars;
  QFrame* PanelButton;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  // Fills the controls from the options.
  void ReadOptions();
  // Writes the controls into the options; with no theme chosen the stored
  // theme stays.
  void WriteOptions() const;

  // True on OK, which writes the options.
  static bool ClassShowModal(QWidget* AOwner);
};
