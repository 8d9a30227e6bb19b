#pragma once

#include "Scrivora.Dialog.Base.h"

#include "Velloc.h"

#include <QPointer>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QStatusBar;
class TMyPanel;
class TVelloc;

// "Insert text": a text composed in an editor of its own goes in at the
// caret of the target as one change of the target.
class TTextInsertForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TTextInsertForm(QWidget* AOwner = nullptr);

  // Shows the window modally over AVelloc; the window frees itself after.
  void Open(TVelloc* AVelloc);
  TVelloc* TargetEditor() const { return FTarget; }

  TMyPanel* PanelTop;
  QSpinBox* SpinEditMaxLength;
  QCheckBox* CheckBoxAutoLineBreak;
  TVelloc* Editor;
  TMyPanel* PanelButtons;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  QStatusBar* StatusBar;

  void accept() override;
  void done(int AResult) override;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void ReadIniFile();
  void WriteIniFile();

  QPointer<TVelloc> FTarget;
  bool FSaved = false;
};

// The one insertion window, created on first call; it is freed when it
// closes, so the next call makes a new, empty one.
TTextInsertForm* TextInsertForm();
// The window while it exists (without creating it).
TTextInsertForm* TextInsertFormIfAny();
