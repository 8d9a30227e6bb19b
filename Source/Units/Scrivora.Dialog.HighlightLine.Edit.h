#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Types.h"

class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class TMyColorComboBox;

// "Highlight line": one rule, edited in the controls and written back only
// on OK; its size and place are kept at every close.
class THighlightLineEditDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit THighlightLineEditDialog(QWidget* AOwner = nullptr);
  ~THighlightLineEditDialog() override;

  QFrame* PanelTop;
  QComboBox* ComboBoxHighlighter;
  QLineEdit* EditPattern;
  QCheckBox* CheckBoxIgnoreCase;
  TMyColorComboBox* ColorComboBoxBackground;
  TMyColorComboBox* ColorComboBoxForeground;
  QFrame* PanelButtons;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  void Prepare();
  void Fill(const THighlightLineRecord& ARecord);
  void WriteBack(THighlightLineRecord& ARecord) const;

  void done(int AResult) override;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void ButtonOKClick();
};

// True on OK, which writes the dialog's values into ARecord.
bool ShowHighlightLineEditDialog(QWidget* AOwner, THighlightLineRecord& ARecord);
