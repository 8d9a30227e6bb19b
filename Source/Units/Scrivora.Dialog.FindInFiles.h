#pragma once

#include "Scrivora.Dialog.Base.h"
#include "Scrivora.Dialog.DirectoryOptions.h"
#include "Velloc.Types.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QToolButton;
class TAction;
class TMyPopupSearchEngineDialog;

// The request of one find in files: text, engine and options, where to
// search, folders and masks. The last accepted request and the histories
// live in the "Uni.ini" side file.
class TFindInFilesDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TFindInFilesDialog(QWidget* AOwner = nullptr);
  ~TFindInFilesDialog() override;

  QString FindWhat() const;
  void SetFindWhat(const QString& AValue);
  // The mask text, "*.*" when it is blank.
  QString FileType() const;
  QString Directories() const;
  void SetDirectories(const QString& AValue);
  TVellocSearchEngine SearchEngine() const { return FSearchEngine; }
  void SetSearchEngine(TVellocSearchEngine AValue);
  bool SearchInCurrentFile() const;
  bool SearchInDirectories() const;
  bool SearchIgnoreComments() const;
  bool SearchMatchCase() const;
  bool WholeWords() const;
  bool IncludeSubdirectories() const;
  bool ShowOnlyResult() const;
  // AFileExtensions and every mask of the mask list after its first entry,
  // each with ";" appended, where not in the result yet.
  QString GetFileExtensions(const QString& AFileExtensions) const;

  void ReadIniFile();
  void WriteIniFile();
  // False, after the error, at the first entry that is no folder.
  bool ValidateDirectories();
  void UpdateActions();
  void UpdateCaption();
  void ActionOKExecute();
  void ActionDirectoryButtonClickExecute();
  // Edits the history of a box in the item list dialog.
  void EditItems(QComboBox* ACombo);

  QComboBox* ComboBoxTextToFind;
  QGroupBox* GroupBoxOptions;
  QCheckBox* CheckBoxMatchCase;
  QCheckBox* CheckBoxWholeWords;
  QCheckBox* CheckBoxIgnoreComments;
  QGroupBox* GroupBoxOutput;
  QCheckBox* CheckBoxDisplayResultsInSeparateTab;
  QCheckBox* CheckBoxGroupResultsByFile;
  QCheckBox* CheckBoxShowOnlyResult;
  QCheckBox* CheckBoxShowResultCount;
  QGroupBox* GroupBoxSearch;
  QRadioButton* RadioButtonSearchAllOpenFiles;
  QRadioButton* RadioButtonSearchInDirectories;
  QRadioButton* RadioButtonSearchInCurrentFile;
  QGroupBox* GroupBoxSearchDirectoryOptions;
  QComboBox* ComboBoxDirectories;
  QToolButton* SpeedButtonDirectory;
  QComboBox* ComboBoxFileMask;
  QCheckBox* CheckBoxIncludeSubdirectories;
  QToolButton* SpeedButtonSearchEngine;
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;
  TAction* ActionOK;
  TAction* ActionDirectoryButtonClick;
  TAction* ActionSearchEngine;
  TAction* ActionTextToFindItems;
  TAction* ActionFileMaskItems;
  TAction* ActionDirectoryItems;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void done(int AResult) override;

private:
  ScrivoraDialogDirectoryOptions::TDirectoryOptionsBox FDirectoryOptions;
  TMyPopupSearchEngineDialog* FPopupSearchEngineDialog;
  TVellocSearchEngine FSearchEngine = TVellocSearchEngine::seNormal;
};

// The one dialog, made on the first call; every call reads the settings
// again, so a cancelled dialog shows the last accepted request.
TFindInFilesDialog* FindInFilesDialog();
