#pragma once

#include "Scrivora.Dialog.Base.h"

class QComboBox;
class QLineEdit;
class TAction;

// "Convert Between Numerical Units": converts a value while it is typed.
class TConvertForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TConvertForm(QWidget* AOwner = nullptr);
  ~TConvertForm() override;

  void Open();
  void FillTypes();
  void FillUnitLists();
  void ReadSettings();
  void WriteSettings();
  void ActionConvertExecute();

  QComboBox* ComboBoxType;
  QComboBox* ComboBoxFrom;
  QComboBox* ComboBoxTo;
  QLineEdit* EditValue;
  QLineEdit* EditResult;
  TAction* ActionConvert;

protected:
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void FillUnits(QComboBox* ABox);
  void ComboBoxTypeChange();
};

// The one converter, created on first call with AOwner; it frees itself on
// close. Every call translates it and sets its caption.
TConvertForm* ConvertForm(QWidget* AOwner = nullptr);
TConvertForm* ConvertFormIfAny();
// The convert command opens the converter.
void RegisterConvertOperations();
