#pragma once

#include "Scrivora.Dialog.Base.h"

#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QStatusBar;
class QTimer;
class QToolBar;
class QToolButton;
class TAction;
class TDiff;
class TVelloc;
class TVellocCompareScrollBar;

// "Text compare": two text files side by side, aligned line by line with
// hatched filler lines, their differences coloured, stepped through, copied
// or swapped between the sides and saved. A window of its own with its own
// taskbar entry; there is at most one, and it frees itself when closed.
class TCompareForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TCompareForm(QWidget* AOwner = nullptr);
  ~TCompareForm() override;

  // Creates the window when none exists, offers the names of AOpenFilesList
  // on both sides, shows the window and loads AFilename: on the left when
  // the left box is empty or both boxes are filled, else on the right.
  static void Execute(std::unique_ptr<QStringList> AOpenFilesList, const QString& AFilename);
  // Runs of Execute in this process, so a caller sees that it opened the window.
  static int32_t ExecuteCount() { return FExecuteCount; }

  // Side 0 is the left one, 1 the right one.
  struct TSide
  {
    QWidget* Panel = nullptr;
    QToolBar* ButtonBar = nullptr;
    QComboBox* ComboBoxFilename = nullptr;
    TVelloc* Editor = nullptr;
    TVelloc* LineEditor = nullptr;
    QWidget* PanelFind = nullptr;
    QLineEdit* EditSearchText = nullptr;
    QLabel* LabelSearchResult = nullptr;
    TAction* ActionFileOpen = nullptr;
    TAction* ActionFileSave = nullptr;
    TAction* ActionCopy = nullptr;
    TAction* ActionSwap = nullptr;
    TAction* ActionPrevious = nullptr;
    TAction* ActionNext = nullptr;
    TAction* ActionReload = nullptr;
    TAction* ActionSearchFindPrevious = nullptr;
    TAction* ActionSearchFindNext = nullptr;
    TAction* ActionSearchMatchCase = nullptr;
    TAction* ActionSearchWholeWords = nullptr;
    TAction* ActionSearchClose = nullptr;
    // The user is typing a name in the box: its changes load nothing.
    bool FilenameKeyPressed = false;
    // The last load attempt found and read the file.
    bool Loaded = false;
    // The caret's column and the side's own file line, from 1.
    int32_t CaretX = 1;
    int32_t CaretY = 1;
  };
  TSide& Side(int ASide) { return FSide[ASide & 1]; }
  const TSide& Side(int ASide) const { return FSide[ASide & 1]; }

  TVelloc* EditorLeft = nullptr;
  TVelloc* EditorRight = nullptr;
  TVelloc* EditorLeftLine = nullptr;
  TVelloc* EditorRightLine = nullptr;
  QComboBox* ComboBoxLeftFilename = nullptr;
  QComboBox* ComboBoxRightFilename = nullptr;
  QWidget* PanelDrawBar = nullptr;
  TVellocCompareScrollBar* CompareScrollBar = nullptr;
  QWidget* PanelBottom = nullptr;
  QStatusBar* StatusBar = nullptr;
  // The six panels of the status bar.
  QLabel* StatusPanels[6] = {};
  TAction* ActionExit = nullptr;
  TAction* ActionOptions = nullptr;
  TAction* ActionFind = nullptr;
  QTimer* TimerCompare = nullptr;
  QTimer* TimerSearchOnTyping = nullptr;
  std::unique_ptr<TDiff> FDiff;

  // Recompares both sides and rebuilds the alignment. A call during a
  // comparison runs once after it.
  void CompareLines();
  void UpdateActionStates();
  void LoadFile(int ASide, const QString& AFilename);
  void LoadLeftFile(const QString& AFilename) { LoadFile(0, AFilename); }
  void LoadRightFile(const QString& AFilename) { LoadFile(1, AFilename); }
  // False when nothing was saved (cancelled or failed).
  bool SaveFile(int ASide);
  // False when the reload was cancelled and the side kept its text.
  bool Reload(int ASide);
  void CopyLines(int ASource);
  void SwapLines(int ASource);
  void NextDifference(int ASide);
  void PreviousDifference(int ASide);
  void ShowOptions();
  void Find();
  void CloseSearch(int ASide);
  bool ApplySearchText(int ASide, bool AClear);

  void ActionLeftNextExecute() { NextDifference(0); }
  void ActionLeftPreviousExecute() { PreviousDifference(0); }
  void ActionRightNextExecute() { NextDifference(1); }
  void ActionRightPreviousExecute() { PreviousDifference(1); }

  // Row ARow (from 0) is a difference for the side: its own line is changed
  // or a filler, or the other side's line there is a filler.
  bool IsDifferenceRow(int ASide, int32_t ARow) const;
  // The side's lines without the fillers.
  QStringList FileLines(int ASide) const;
  // Runs of CompareLines since the window was made.
  int32_t CompareCount() const { return FCompareCount; }
  bool Comparing() const { return FComparing; }
  // What the test hook and the probe tell of the window.
  QJsonObject StateJson() const;
  // A hint under the mouse: panel 2 while the mouse is over the left editor's
  // half of the window, else panel 5.
  void ShowHint(const QString& AHint);

  // Told after each comparison and each load (the test hook writes its state).
  static std::function<void()>& OnStateChanged();

protected:
  bool event(QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  void resizeEvent(QResizeEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void BuildSide(int ASide);
  void BuildSearchBar(int ASide);
  void CreateActions();
  void ConfigureMainEditor(TVelloc* AEditor);
  void ConfigureLineEditor(TVelloc* ALineEditor);
  void ApplyEditorOptions(TVelloc* AEditor, bool AMainEditor);
  void ApplyHighlighterAndColors();
  void ChainLineEditors();
  void UnchainLineEditors();
  void CaretChanged(int ASide, TVelloc* ASender, int32_t X, int32_t Y);
  void EditorChanged();
  void CustomLineColors(int ASide, int32_t ALine, bool& AUseColors, uint32_t& AForeground, uint32_t& ABackground);
  void AfterLinePaint(int ASide, QPainter* ACanvas, const QRect& ARect, int32_t ALine);
  void MoveToDifference(int ASide, int32_t ARow);
  int32_t FillersBefore(int ASide, int32_t ARow) const;
  void UpdateStatusBar();
  void UpdateSearchResultLabel(int ASide);
  void SearchOnTyping();
  void ReadIniFile();
  void WriteIniFile();
  void NotifyStateChanged();

  static inline int32_t FExecuteCount = 0;
  TSide FSide[2];
  bool FUpdateScrollBar = true;
  bool FComparing = false;
  bool FCompareAgain = false;
  bool FCloseAfterCompare = false;
  bool FSyncingCarets = false;
  bool FShownOnce = false;
  int32_t FCompareCount = 0;
  // Counts the changes of both sides, so a comparison that let events in
  // sees whether its rows still fit the texts.
  uint64_t FEditGeneration = 0;
};

// The window while it exists.
TCompareForm* CompareFormIfAny();
// Frees the window when it exists.
void FreeCompareForm();
// The two compare commands of the main window.
void RegisterCompareOperations();
