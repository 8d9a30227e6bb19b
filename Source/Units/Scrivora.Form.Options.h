#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Types.h"

#include <QPointer>
#include <QString>
#include <cstdint>
#include <utility>
#include <vector>

class QAction;
class QLineEdit;
class QPushButton;
class QSplitter;
class QStandardItemModel;
class QTimer;
class QTreeView;
class QVBoxLayout;
class TImageList;
class TMyOptionsBaseFrame;
class TMyPanel;
class TMyScrollBox;

// The modal options dialog: the tree of pages on the left, the chosen page in
// a scroll box on the right. Pages are made at their first selection in a
// run; OK has every made page put its values back, any other end restores
// what the dialog opened with. Execute frees the form.
class TOptionsForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TOptionsForm(QWidget* AOwner = nullptr);
  ~TOptionsForm() override;

  // True after OK. The action list goes to the bar pages; the images are
  // the tree's.
  bool Execute(TActionUsedList* AActionList, TImageList* AImageList16);

  // The page switch: from the tree, or (AFromTree false) selecting the
  // page's node first; AControlName, when given, is focused on the page.
  void SelectFrame(int32_t AIndex, bool AFromTree, const QString& AControlName = QString());
  int32_t FrameIndex() const { return FFrameIndex; }
  // The made page of the index, none before its first selection.
  TMyOptionsBaseFrame* Frame(int32_t AIndex) const;
  // What Execute was handed: the bar pages' action list and the images.
  TActionUsedList* ActionList() const { return FActionList; }
  TImageList* ImageList16() const { return FImageList16; }
  // What the buttons Open and Save as do once a file is chosen.
  void ImportOptions(const QString& AFilename);
  void ExportOptions(const QString& AFilename);

  TMyPanel* PanelTop = nullptr;
  QWidget* PanelVirtualDrawTree = nullptr;
  QTreeView* VirtualDrawTreeOptions = nullptr;
  QLineEdit* EditSearch = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* OptionsPanel = nullptr;
  TMyScrollBox* ScrollBox = nullptr;
  QWidget* PanelButton = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonOpen = nullptr;
  QPushButton* ButtonSaveAs = nullptr;
  QAction* ActionOpen = nullptr;
  QAction* ActionSaveAs = nullptr;
  QAction* ActionCloseSearch = nullptr;
  QTimer* TimerSearch = nullptr;

  void done(int AResult) override;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FormCreate();
  void FormShow();
  void FormClose();
  void CreateTree();
  void ReadWindowPlacement();
  void WriteWindowPlacement();
  void WriteSelectedIndex();
  void ActionOpenExecute();
  void ActionSaveAsExecute();
  void ActionCloseSearchExecute();
  void EditSearchChange();
  void TimerSearchTimer();
  void SearchResultClick(QObject* ASender);
  void TreeClicked(int32_t AIndex);
  void SetCaptionPath();
  void RefreshFrames();
  void FinishFrames(bool AAccepted);
  QString IniFilter() const;
  // A made page: no default buttons, and the wheel over its boxes scrolls.
  void GuardWheel(QWidget* APage);

  TActionUsedList* FActionList = nullptr;
  QString FCaption;
  bool FChangingFrame = false;
  int32_t FFrameIndex = -1;
  TImageList* FImageList16 = nullptr;
  bool FSearching = false;
  bool FSpellCheckDLLFound = false;
  bool FTidyDLLFound = false;
  QStandardItemModel* FTreeModel = nullptr;
  // The search drop-down, once the options search has made it.
  QPointer<QWidget> FSearchForm;
  QWidget* FPageHost = nullptr;
  QVBoxLayout* FPageHostLayout = nullptr;
  // The made pages in the order they were made.
  std::vector<std::pair<int32_t, TMyOptionsBaseFrame*>> FFrames;
};

// The end of a run for its pages, in the order they were made: PutData and
// their own sections into ASettings after OK, CancelData otherwise. A page
// that fails is reported and the others still run.
class TCustomIniFile;
void FinishOptionPages(const std::vector<TMyOptionsBaseFrame*>& APages, bool AAccepted, TCustomIniFile* ASettings);

// The form of this run, made on first use; Execute frees it.
TOptionsForm* OptionsForm(QWidget* AOwner = nullptr);

// What the runs of the dialog came to (for the test state hook).
struct TOptionsDialogRecord
{
  int32_t Runs = 0;
  QString Caption;
  bool Accepted = false;
  // The hits the search list shows, none while it is hidden.
  int32_t SearchHits = 0;
};
const TOptionsDialogRecord& OptionsDialogRecord();
