#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QPointer>

class QLabel;
class QStatusBar;
class TAction;
class TEditor;
class TMyCharacterMap;
class TMyFontComboBox;
class TMyPanel;
class TVelloc;

// "Unicode Character Map": the code units of a font; a double click or
// Enter inserts the selected one at the caret of the active document.
class TCharacterMapForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TCharacterMapForm(QWidget* AOwner = nullptr);

  void Open(TEditor* AEditor);
  // Inserts the selected character into the active editor.
  void Insert();
  // The editor an insertion goes to: the active editor of the document
  // manager given to Open.
  TVelloc* Target() const;

  TMyFontComboBox* ComboBoxFont;
  TMyCharacterMap* CharacterMap;
  QStatusBar* StatusBar;
  QLabel* StatusText;
  TMyPanel* PanelImage;
  QLabel* Image;
  TAction* ActionInsert;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  void ReadIniFile();
  void WriteIniFile();
  void ShowCode();
  void ShowMagnifier(const QPoint& APosition);

  QPointer<TEditor> FEditor;
  bool FOnStartUp = false;
  bool FShown = false;
};

// The one character map, created on first call; it frees itself on close.
TCharacterMapForm* CharacterMapForm();
// Whether the character map exists now (without creating it).
TCharacterMapForm* CharacterMapFormIfAny();
// The character-map command opens the map for the active column.
void RegisterCharacterMapOperations();
