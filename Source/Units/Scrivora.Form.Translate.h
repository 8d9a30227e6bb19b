#pragma once

#include "Scrivora.Dialog.Base.h"

#include <functional>

class QComboBox;
class QMenu;
class QToolButton;
class TAction;
class TMyPanel;
class TVelloc;

// The item indexes of the left and right language boxes, -1 without a choice.
using TTranslateLanguageChange = std::function<void(int32_t ALeftIndex, int32_t ARightIndex)>;

// "Google Translate": two editors, each under a language box, translated
// into each other through the web translation service.
class TTranslateForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TTranslateForm(QWidget* AOwner = nullptr);
  ~TTranslateForm() override;

  void Open();
  void FillLanguages();
  void ReadWindowPlacement();
  void WriteWindowPlacement();
  // The editor with the focus, else none.
  TVelloc* GetFocusedEditor() const;
  TTranslateLanguageChange OnLanguageChange;
  // A request is running.
  bool Busy() const { return FBusy; }

  TMyPanel* PanelLeft;
  TMyPanel* PanelMiddle;
  TMyPanel* PanelRight;
  QComboBox* ComboBoxLanguageLeft;
  QComboBox* ComboBoxLanguageRight;
  TVelloc* VellocLeft;
  TVelloc* VellocRight;
  QWidget* ButtonBar;
  QToolButton* ButtonTranslateLeftToRight;
  QToolButton* ButtonTranslateRightToLeft;
  QMenu* PopupMenuEditor;
  TAction* ActionTranslateLeftToRight;
  TAction* ActionTranslateRightToLeft;
  TAction* ActionCut;
  TAction* ActionCopy;
  TAction* ActionPaste;
  TAction* ActionSelectAll;
  TAction* ActionUndo;
  TAction* ActionRedo;

  void UpdateActions();
  void done(int AResult) override;

protected:
  void closeEvent(QCloseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Translate(QComboBox* AFromBox, TVelloc* AFrom, QComboBox* AToBox, TVelloc* ATo);
  void ComboBoxLanguageChange();
  void UpdateEditorActions();
  void SavePlacementOnce();

  bool FBusy = false;
  bool FSaved = false;
};

// The one translate window, created on first call with AOwner; every call
// keeps AOnLanguageChange, translates the window and sets its caption. It
// frees itself when it closes.
TTranslateForm* TranslateForm(QWidget* AOwner, const TTranslateLanguageChange& AOnLanguageChange);
TTranslateForm* TranslateFormIfAny();

// Translates the selection of AEditor, or its whole text without one, from
// the language of index ASourceIndex into that of ATargetIndex as one undo
// step. On a failure the text stays as it was and the reason is shown;
// false then.
bool TranslateSelection(TVelloc* AEditor, int32_t ASourceIndex, int32_t ATargetIndex);

// The translate command opens the window; it reports its languages to the
// main window.
void RegisterTranslateOperations();
