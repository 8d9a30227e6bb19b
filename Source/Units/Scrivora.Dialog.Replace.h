#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Velloc.Types.h"

#include <QHash>
#include <QMetaObject>
#include <QPointer>
#include <QRadioButton>
#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QToolButton;
class TAction;
class TCustomVelloc;
class TMyPopupSearchEngineDialog;

// One editor's search settings as they were before the replace dialog first
// changed them.
struct TOriginalSearchOptions
{
  TVellocSearchEngine Engine = TVellocSearchEngine::seNormal;
  bool MatchCase = false;
  bool InSelectionActive = false;
  bool WholeWordsOnly = false;
  QString SearchText;
  bool ShowSearchMatchNotFound = false;
  bool BeepIfStringNotFound = false;
  bool ShowStringNotFound = false;
  bool WrapAround = false;
  bool IgnoreComments = false;
};

// A radio button of a group that the dialog keeps itself: a click never
// unchecks it, and unchecking it in code leaves the group with none checked,
// which Qt's own exclusive groups cannot do.
class TReplaceRadioButton : public QRadioButton
{
  Q_OBJECT

public:
  TReplaceRadioButton(const QString& AText, QWidget* AParent);

protected:
  void nextCheckState() override;
};

// The modeless search-and-replace dialog. It never searches itself: the
// owner binds the four events and works on its editor, taking the dialog's
// settings with GetSearchOptions and GetReplaceOptions. Each editor's own
// search options are saved at its first use and given back when the dialog
// closes.
class TReplaceDialog : public TBaseDialog
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;

  explicit TReplaceDialog(QWidget* AOwner = nullptr);
  ~TReplaceDialog() override;

  QString SearchFor() const;
  void SetSearchFor(const QString& AValue);
  QString ReplaceWith() const;
  void SetReplaceWith(const QString& AValue);
  bool ReplaceInActiveFile() const;
  TVellocSearchEngine SearchEngine() const { return FSearchEngine; }

  void GetSearchOptions(TCustomVelloc* AEditor);
  void GetReplaceOptions(TCustomVelloc* AEditor);
  void RemoveEditorFromDictionary(TCustomVelloc* AEditor);
  // The editors whose options are kept (freed ones are dropped).
  int EditorDictionaryCount() const { return FEditorDictionary.size(); }

  const TNotifyEvent& FindNextEvent() const { return FFindNextEvent; }
  void SetFindNextEvent(const TNotifyEvent& AValue) { FFindNextEvent = AValue; }
  const TNotifyEvent& ReplaceEvent() const { return FReplaceEvent; }
  void SetReplaceEvent(const TNotifyEvent& AValue) { FReplaceEvent = AValue; }
  const TNotifyEvent& ReplaceAllEvent() const { return FReplaceAllEvent; }
  void SetReplaceAllEvent(const TNotifyEvent& AValue) { FReplaceAllEvent = AValue; }
  const TNotifyEvent& ReplaceSearchEvent() const { return FReplaceSearchEvent; }
  void SetReplaceSearchEvent(const TNotifyEvent& AValue) { FReplaceSearchEvent = AValue; }

  TMyPopupSearchEngineDialog* PopupSearchEngineDialog() const { return FPopupSearchEngineDialog; }

  TAction* ActionClose;
  TAction* ActionFindNext;
  TAction* ActionReplace;
  TAction* ActionReplaceAll;
  TAction* ActionSearchEngine;
  QPushButton* ButtonClose;
  QPushButton* ButtonFindNext;
  QPushButton* ButtonReplace;
  QPushButton* ButtonReplaceAll;
  QCheckBox* CheckBoxIgnoreComments;
  QCheckBox* CheckBoxMatchCase;
  QCheckBox* CheckBoxPromptOnReplace;
  QCheckBox* CheckBoxSelectedOnly;
  QCheckBox* CheckBoxWholeWords;
  QComboBox* ComboBoxReplaceWith;
  QComboBox* ComboBoxSearchFor;
  QGroupBox* GroupBoxDirection;
  QGroupBox* GroupBoxOptions;
  QGroupBox* GroupBoxOrigin;
  QGroupBox* GroupBoxReplaceIn;
  QLabel* LabelSearchFor;
  TReplaceRadioButton* RadioButtonActiveFile;
  TReplaceRadioButton* RadioButtonAddLineBreak;
  TReplaceRadioButton* RadioButtonAllOpenFiles;
  TReplaceRadioButton* RadioButtonDeleteLine;
  TReplaceRadioButton* RadioButtonDirectionBackward;
  TReplaceRadioButton* RadioButtonDirectionForward;
  TReplaceRadioButton* RadioButtonEntireScope;
  TReplaceRadioButton* RadioButtonOriginFromCursor;
  TReplaceRadioButton* RadioButtonReplaceWith;
  QToolButton* SpeedButtonSearchEngine;
  QStatusBar* StatusBar;

  void reject() override;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;

private:
  struct TEntry
  {
    QPointer<TCustomVelloc> Editor;
    TOriginalSearchOptions Options;
    QMetaObject::Connection Destroyed;
  };

  void CloseDialog();
  void RestoreEditors();
  void ReadIniFile();
  void WriteIniFile();
  void SetSearchEngine(TVellocSearchEngine AValue);
  void UpdateCaption();
  void UpdateActions();
  void RunAction(const TNotifyEvent& AEvent, bool AReplaceAll);
  void DoReplaceSearch();
  void ReplaceModeChosen(TReplaceRadioButton* AButton);
  void PopupSearchEngine();

  QHash<const QObject*, TEntry> FEditorDictionary;
  TNotifyEvent FFindNextEvent;
  TNotifyEvent FReplaceEvent;
  TNotifyEvent FReplaceAllEvent;
  TNotifyEvent FReplaceSearchEvent;
  TMyPopupSearchEngineDialog* FPopupSearchEngineDialog;
  TVellocSearchEngine FSearchEngine = TVellocSearchEngine::seNormal;
  // Whether the action being run is "Replace all" (roReplaceAll follows it).
  bool FReplaceAll = false;
};

// The one replace dialog, created by the first call; it lives until the
// program ends and closing only hides it.
TReplaceDialog* ReplaceDialog();
// The instance when one was created, else none (nothing is created).
TReplaceDialog* ReplaceDialogInstance();
bool IsReplaceDialogVisible();
