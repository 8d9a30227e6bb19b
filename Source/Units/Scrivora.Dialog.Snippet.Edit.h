#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Types.h"

#include <QStringList>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPushButton;
class TAction;
class TMySpinEdit;
class TVelloc;

// "Snippet": one completion snippet with a live editor for its text, written
// back only on OK; its size and place are kept at every close.
class TSnippetEditDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TSnippetEditDialog(QWidget* AOwner = nullptr);
  ~TSnippetEditDialog() override;

  QLineEdit* EditKeyword;
  QLineEdit* EditDescription;
  QComboBox* ComboBoxGroupName;
  QComboBox* ComboBoxHighlighter;
  QComboBox* ComboBoxExecuteWith;
  QComboBox* ComboBoxShortcut;
  QGroupBox* GroupBoxCursorPosition;
  QCheckBox* CheckBoxCursorPositionActive;
  TMySpinEdit* SpinEditCursorPositionRow;
  TMySpinEdit* SpinEditCursorPositionColumn;
  QGroupBox* GroupBoxSelection;
  QCheckBox* CheckBoxSelectionActive;
  TMySpinEdit* SpinEditSelectionFromRow;
  TMySpinEdit* SpinEditSelectionFromColumn;
  TMySpinEdit* SpinEditSelectionToColumn;
  TMySpinEdit* SpinEditSelectionToRow;
  TVelloc* Velloc;
  QMenu* PopupMenu;
  QFrame* PanelButtons;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  TAction* ActionSetCursorPosition;
  TAction* ActionSetSelection;
  TAction* ActionAddCurrentWordTag;
  TAction* ActionAddSelectedTextTag;
  TAction* ActionAddTextTag;

  void Prepare(const QStringList& AGroupNames);
  void Fill(const TSnippetRecord& ARecord);
  void WriteBack(TSnippetRecord& ARecord) const;

  void done(int AResult) override;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void ButtonOKClick();
  void ComboBoxHighlighterChange();
  void SetFields();
  void ActionSetCursorPositionExecute();
  void ActionSetSelectionExecute();
};

// True on OK, which writes the dialog's values into ARecord. AGroupNames are
// offered in the group box.
bool ShowSnippetEditDialog(TSnippetRecord& ARecord, const QStringList& AGroupNames);
