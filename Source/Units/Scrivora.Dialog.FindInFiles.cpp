/*
 * Builds the Find in Files dialog and keeps one shared instance of it, loaded from and saved to
 * the UTF-16 ini file and the options container. The caller gets the dialog through
 * FindInFilesDialog, which reloads the controls, and after it closes reads FindWhat, FileType,
 * Directories and the mode and option queries. OK goes through ActionOK: UpdateActions decides
 * whether it is enabled, ActionOKExecute checks the directories, and done saves on acceptance. A
 * popup picks the search engine; the engine's name goes into the caption, and the engine decides
 * whether Show only result can be ticked. The item-list editors save the three combo histories as
 * soon as they are confirmed.
 */
#include "Scrivora.Dialog.FindInFiles.h"

#include "Action.h"
#include "FileDialog.h"
#include "MyControl.ValueListEditor.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.DirectoryOptions.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Dialog.Popup.SearchEngine.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace ScrivoraDialogFindInFiles
{
// Section that holds the dialog's settings; the three sections below hold the histories of the
// text, mask and directory combos.
const QString COptions = QStringLiteral("FindInFilesOptions");
const QString CTextItems = QStringLiteral("TextToFindItems");
const QString CMaskItems = QStringLiteral("FindInFilesFileMasks");
const QString CDirectoryItems = QStringLiteral("FindInFilesDirectories");

// Holds the shared dialog; QPointer reads null once the dialog is destroyed.
QPointer<TFindInFilesDialog>& Instance()
{
  static QPointer<TFindInFilesDialog> LDialog;
  return LDialog;
}

} // namespace ScrivoraDialogFindInFiles

// Builds the controls: the text to find with the engine button, the option, output and search-mode
// groups side by side, the directory box, then OK and Cancel. Settings are loaded later by
// ReadIniFile; until then All open files is the mode.
TFindInFilesDialog::TFindInFilesDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using namespace ScrivoraDialogFindInFiles;
  using namespace ScrivoraDialogDirectoryOptions;
  setObjectName(QStringLiteral("FindInFilesDialog"));
  setWindowTitle(QStringLiteral("Find in Files"));
  // Applies the shared alpha-blend option as window opacity. 255 means opaque and is skipped.
  // Other values are clamped first, e.g. 128 gives 128/255 ≈ 0.50 and 300 gives 1.0.
  const int32_t LAlpha = OptionsContainer().AlphaBlendValue();
  if (LAlpha != 255)
    setWindowOpacity(std::clamp(LAlpha, 0, 255) / 255.0);
  const auto LAction = [this](const char* AName, const QString& ACaption)
  {
    auto* LItem = new TAction(ACaption, this);
    LItem->setObjectName(QString::fromLatin1(AName));
    return LItem;
  };
  ActionOK = LAction("ActionOK", QStringLiteral("OK"));
  ActionDirectoryButtonClick = LAction("ActionDirectoryButtonClick", QStringLiteral("..."));
  ActionSearchEngine = LAction("ActionSearchEngine", QStringLiteral("Search engine"));
  ActionSearchEngine->setToolTip(QStringLiteral("Select search engine"));
  ActionTextToFindItems = LAction("ActionTextToFindItems", QStringLiteral("Text to find items..."));
  ActionFileMaskItems = LAction("ActionFileMaskItems", QStringLiteral("File mask items..."));
  ActionDirectoryItems = LAction("ActionDirectoryItems", QStringLiteral("Directory items..."));

  auto* LLayout = new QVBoxLayout(this);
  auto* LTop = new QHBoxLayout();
  auto* LTextLabel = Named<QLabel>(this, "LabelTextToFind", QStringLiteral("Text to find"));
  LLayout->addWidget(LTextLabel);
  ComboBoxTextToFind = NewCombo(this, "ComboBoxTextToFind");
  ComboBoxTextToFind->addAction(ActionTextToFindItems);
  LTextLabel->setBuddy(ComboBoxTextToFind);
  LTop->addWidget(ComboBoxTextToFind, 1);
  SpeedButtonSearchEngine = new QToolButton(this);
  SpeedButtonSearchEngine->setObjectName(QStringLiteral("SpeedButtonSearchEngine"));
  SpeedButtonSearchEngine->setDefaultAction(ActionSearchEngine);
  LTop->addWidget(SpeedButtonSearchEngine);
  LLayout->addLayout(LTop);

  auto* LMiddle = new QHBoxLayout();
  GroupBoxOptions = Named<QGroupBox>(this, "GroupBoxOptions", QStringLiteral(" Options"));
  auto* LOptions = new QVBoxLayout(GroupBoxOptions);
  CheckBoxMatchCase = Named<QCheckBox>(GroupBoxOptions, "CheckBoxMatchCase", QStringLiteral("Match case"));
  CheckBoxWholeWords = Named<QCheckBox>(GroupBoxOptions, "CheckBoxWholeWords", QStringLiteral("Whole words"));
  CheckBoxIgnoreComments =
      Named<QCheckBox>(GroupBoxOptions, "CheckBoxIgnoreComments", QStringLiteral("Ignore comments"));
  for (QCheckBox* LBox : {CheckBoxMatchCase, CheckBoxWholeWords, CheckBoxIgnoreComments})
    LOptions->addWidget(LBox);
  LMiddle->addWidget(GroupBoxOptions);
  GroupBoxOutput = Named<QGroupBox>(this, "GroupBoxOutput", QStringLiteral(" Output "));
  auto* LOutput = new QVBoxLayout(GroupBoxOutput);
  CheckBoxDisplayResultsInSeparateTab = Named<QCheckBox>(GroupBoxOutput, "CheckBoxDisplayResultsInSeparateTab",
                                                         QStringLiteral(" Display results in separate tab"));
  CheckBoxGroupResultsByFile =
      Named<QCheckBox>(GroupBoxOutput, "CheckBoxGroupResultsByFile", QStringLiteral(" Group results by file"));
  CheckBoxShowOnlyResult =
      Named<QCheckBox>(GroupBoxOutput, "CheckBoxShowOnlyResult", QStringLiteral(" Show only result"));
  CheckBoxShowResultCount =
      Named<QCheckBox>(GroupBoxOutput, "CheckBoxShowResultCount", QStringLiteral(" Show result count"));
  for (QCheckBox* LBox : {CheckBoxDisplayResultsInSeparateTab, CheckBoxGroupResultsByFile, CheckBoxShowOnlyResult,
                          CheckBoxShowResultCount})
    LOutput->addWidget(LBox);
  LMiddle->addWidget(GroupBoxOutput);
  GroupBoxSearch = Named<QGroupBox>(this, "GroupBoxSearch", QStringLiteral(" Search "));
  auto* LSearch = new QVBoxLayout(GroupBoxSearch);
  RadioButtonSearchAllOpenFiles =
      Named<QRadioButton>(GroupBoxSearch, "RadioButtonSearchAllOpenFiles", QStringLiteral(" All open files"));
  RadioButtonSearchInDirectories =
      Named<QRadioButton>(GroupBoxSearch, "RadioButtonSearchInDirectories", QStringLiteral(" In directories"));
  RadioButtonSearchInCurrentFile =
      Named<QRadioButton>(GroupBoxSearch, "RadioButtonSearchInCurrentFile", QStringLiteral(" In current file"));
  for (QRadioButton* LButton :
       {RadioButtonSearchAllOpenFiles, RadioButtonSearchInDirectories, RadioButtonSearchInCurrentFile})
    LSearch->addWidget(LButton);
  RadioButtonSearchAllOpenFiles->setChecked(true);
  LMiddle->addWidget(GroupBoxSearch);
  LLayout->addLayout(LMiddle);

  // Must stay before the next line, which adds GroupBoxSearchDirectoryOptions, and before
  // UpdateActions, which enables or disables this box.
  FDirectoryOptions = NewDirectoryOptionsBoxOf(*this);
  LLayout->addWidget(GroupBoxSearchDirectoryOptions);

  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch(1);
  ButtonOK = Named<QPushButton>(this, "ButtonOK", QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = Named<QPushButton>(this, "ButtonCancel", QStringLiteral("Cancel"));
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addLayout(LButtons);

  // OK is routed through ActionOK rather than closing directly, so the text and directory checks
  // in ActionOKExecute run on every click.
  connect(ButtonOK, &QPushButton::clicked, ActionOK, &QAction::trigger);
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ActionOK, &QAction::triggered, this, [this] { ActionOKExecute(); });
  connect(ActionDirectoryButtonClick, &QAction::triggered, this, [this] { ActionDirectoryButtonClickExecute(); });
  connect(ActionTextToFindItems, &QAction::triggered, this, [this] { EditItems(ComboBoxTextToFind); });
  connect(ActionFileMaskItems, &QAction::triggered, this, [this] { EditItems(ComboBoxFileMask); });
  connect(ActionDirectoryItems, &QAction::triggered, this, [this] { EditItems(ComboBoxDirectories); });
  for (QRadioButton* LButton :
       {RadioButtonSearchAllOpenFiles, RadioButtonSearchInDirectories, RadioButtonSearchInCurrentFile})
    connect(LButton, &QRadioButton::toggled, this, [this] { UpdateActions(); });
  // Text edits in either combo re-run UpdateActions, so OK is enabled only while the required
  // texts are filled in.
  connect(ComboBoxTextToFind, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });
  connect(ComboBoxDirectories, &QComboBox::editTextChanged, this, [this] { UpdateActions(); });

  // The popup is parented to the dialog. It reads and sets the engine only through these
  // callbacks, and each selection rebuilds the caption through SetSearchEngine.
  FPopupSearchEngineDialog = new TMyPopupSearchEngineDialog(this);
  FPopupSearchEngineDialog->OnSelectSearchEngine = [this](QObject*, TVellocSearchEngine AEngine)
  { SetSearchEngine(AEngine); };
  FPopupSearchEngineDialog->OnGetSelectSearchEngine = [this](QObject*, TVellocSearchEngine& AEngine)
  { AEngine = FSearchEngine; };
  // No skinned title-bar item to release: only the focus goes back.
  FPopupSearchEngineDialog->OnPopupClose = [this](QObject*, bool)
  {
    if (ComboBoxTextToFind->isVisible() && ComboBoxTextToFind->isEnabled())
      ComboBoxTextToFind->setFocus();
  };
  // Opens the popup just under the button: the point (0, height) is the button's bottom-left
  // corner, mapped to screen coordinates.
  connect(ActionSearchEngine, &QAction::triggered, this,
          [this]
          {
            FPopupSearchEngineDialog->Popup(
                SpeedButtonSearchEngine->mapToGlobal(QPoint(0, SpeedButtonSearchEngine->height())));
          });
  // UpdateCaption needs the controls to exist, since it also enables CheckBoxShowOnlyResult;
  // UpdateActions then sets OK and the directory part for the default mode.
  Translate();
  UpdateCaption();
  UpdateActions();
}

// Clears the shared pointer only when it refers to this dialog.
TFindInFilesDialog::~TFindInFilesDialog()
{
  if (ScrivoraDialogFindInFiles::Instance() == this)
    ScrivoraDialogFindInFiles::Instance() = nullptr;
}

// Returned as typed; UpdateActions tests the trimmed text only to decide whether OK is enabled.
QString TFindInFilesDialog::FindWhat() const
{
  return ComboBoxTextToFind->currentText();
}

// OK's enabled state is recomputed at once, so it matches the new text as soon as a caller sets
// it.
void TFindInFilesDialog::SetFindWhat(const QString& AValue)
{
  ComboBoxTextToFind->setEditText(AValue);
  UpdateActions();
}

// An empty or whitespace-only mask becomes "*.*"; any other text is returned as typed.
QString TFindInFilesDialog::FileType() const
{
  const QString LText = ComboBoxFileMask->currentText();
  return LText.trimmed().isEmpty() ? QStringLiteral("*.*") : LText;
}

QString TFindInFilesDialog::Directories() const
{
  return ComboBoxDirectories->currentText().trimmed();
}

// setCurrentIndex(-1) leaves no history item current, so the text set next stands on its own.
void TFindInFilesDialog::SetDirectories(const QString& AValue)
{
  ComboBoxDirectories->setCurrentIndex(-1);
  ComboBoxDirectories->setEditText(AValue);
  UpdateActions();
}

// The caption carries the engine name, so it is rebuilt on every change; that also updates whether
// CheckBoxShowOnlyResult is enabled.
void TFindInFilesDialog::SetSearchEngine(TVellocSearchEngine AValue)
{
  FSearchEngine = AValue;
  UpdateCaption();
}

bool TFindInFilesDialog::SearchInCurrentFile() const
{
  return RadioButtonSearchInCurrentFile->isChecked();
}

bool TFindInFilesDialog::SearchInDirectories() const
{
  return RadioButtonSearchInDirectories->isChecked();
}

bool TFindInFilesDialog::SearchIgnoreComments() const
{
  return CheckBoxIgnoreComments->isChecked();
}

bool TFindInFilesDialog::SearchMatchCase() const
{
  return CheckBoxMatchCase->isChecked();
}

bool TFindInFilesDialog::WholeWords() const
{
  return CheckBoxWholeWords->isChecked();
}

bool TFindInFilesDialog::IncludeSubdirectories() const
{
  return CheckBoxIncludeSubdirectories->isChecked();
}

bool TFindInFilesDialog::ShowOnlyResult() const
{
  return CheckBoxShowOnlyResult->isChecked();
}

// Adds to AFileExtensions each mask from the mask history, from the second item on, that is not
// yet present, each followed by ';'. Presence is a substring test on the mask plus ';'. Example:
// "*.c;" with a second item "*.c;*.txt" gives "*.c;*.txt;". Empty pieces from doubled separators
// are skipped.
QString TFindInFilesDialog::GetFileExtensions(const QString& AFileExtensions) const
{
  QString LResult = AFileExtensions;
  for (int LIndex = 1; LIndex < ComboBoxFileMask->count(); ++LIndex)
    for (const QString& LMask : ComboBoxFileMask->itemText(LIndex).split(u';', Qt::SkipEmptyParts))
      if (!LResult.contains(LMask + u';'))
        LResult += LMask + u';';
  return LResult;
}

// The caption reads "<FOrigCaption> - <engine name> <Search constant>" and is rebuilt from
// FOrigCaption each time, so repeated calls do not stack engine names.
void TFindInFilesDialog::UpdateCaption()
{
  // No skin here: the engine stands in the caption.
  SetFormCaption(this, nullptr,
                 QStringLiteral("%1 - %2 %3")
                     .arg(FOrigCaption, GetSearchEngineName(FSearchEngine),
                          LanguageDataModule().GetConstant(QStringLiteral("Search"))));
  // Only the regular-expression engine allows Show only result. For the other engines the box is
  // disabled but keeps its check mark, and ShowOnlyResult still reports that mark.
  CheckBoxShowOnlyResult->setEnabled(FSearchEngine == TVellocSearchEngine::seRegularExpression);
}

// OK needs a non-blank text to find and, in directory mode, a non-blank directory text. For
// example, text "foo" with directory "  " in directory mode leaves OK disabled. ButtonOK is
// connected to the action rather than bound to it, so it copies the action's state.
void TFindInFilesDialog::UpdateActions()
{
  const bool LDirectories = RadioButtonSearchInDirectories->isChecked();
  const bool LText = !ComboBoxTextToFind->currentText().trimmed().isEmpty();
  ActionOK->setEnabled(LText && (!LDirectories || !ComboBoxDirectories->currentText().trimmed().isEmpty()));
  ButtonOK->setEnabled(ActionOK->isEnabled());
  ActionDirectoryButtonClick->setEnabled(LDirectories);
  FDirectoryOptions.SetEnabled(LDirectories);
}

// UpdateActions runs before the base show so the dialog opens with the right enabled state. Focus
// goes to the text combo afterwards, and the caption is rebuilt in case the engine changed while
// the dialog was hidden.
void TFindInFilesDialog::showEvent(QShowEvent* AEvent)
{
  UpdateActions();
  TBaseDialog::showEvent(AEvent);
  if (ComboBoxTextToFind->isEnabled())
    ComboBoxTextToFind->setFocus();
  UpdateCaption();
}

// Each ';'-separated entry must be an existing directory; the first that is not is named in an
// error message and stops the check. Empty text passes. Entries are not trimmed, and a trailing
// ';' leaves an empty entry, which fails.
bool TFindInFilesDialog::ValidateDirectories()
{
  // The entries as typed: " /x" is no folder.
  const QString LText = ComboBoxDirectories->currentText();
  if (LText.isEmpty())
    return true;
  for (const QString& LEntry : LText.split(u';'))
    if (!QFileInfo(LEntry).isDir())
    {
      ShowErrorMessage(Format(LanguageDataModule().GetErrorMessage(QStringLiteral("DirectoryNotExist")), {LEntry}));
      return false;
    }
  return true;
}

// UpdateActions runs again so the check uses the current texts, then ValidateDirectories runs;
// done is reached only when both pass.
void TFindInFilesDialog::ActionOKExecute()
{
  UpdateActions();
  if (!ActionOK->isEnabled() || !ValidateDirectories())
    return;
  done(mrOk);
}

// Only an accepted dialog saves its settings; history edits from EditItems are written on their
// own.
void TFindInFilesDialog::done(int AResult)
{
  if (AResult == mrOk)
    WriteIniFile();
  TBaseDialog::done(AResult);
}

// Appends the chosen folder with ';', e.g. "C:/a" plus "C:/b" gives "C:/a;C:/b". The chooser opens
// in the current text only when that text is one existing directory. An empty result leaves the
// text unchanged, and otherwise UpdateActions reruns for the new text.
void TFindInFilesDialog::ActionDirectoryButtonClickExecute()
{
  const QString LText = ComboBoxDirectories->currentText();
  TDirectoryDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Title = ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("SelectRootDirectory"),
                                                              QStringLiteral("Select Root Directory"));
  LRequest.InitialDir = QFileInfo(LText).isDir() ? LText : QString();
  const QString LFolder = RunDirectoryDialog(LRequest);
  if (LFolder.isEmpty())
    return;
  ComboBoxDirectories->setEditText(LText.isEmpty() ? LFolder : LText + u';' + LFolder);
  UpdateActions();
}

// Edits the history of one of the three combos in a modal item-list dialog. The caption and the
// ini section follow the combo passed; any combo other than the text and mask combos counts as the
// directory one.
void TFindInFilesDialog::EditItems(QComboBox* ACombo)
{
  using namespace ScrivoraDialogFindInFiles;
  using namespace ScrivoraDialogDirectoryOptions;
  const bool LText = ACombo == ComboBoxTextToFind;
  const bool LMask = ACombo == ComboBoxFileMask;
  const QString LCaption = LText   ? ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("TextToFindItems"),
                                                                                QStringLiteral("Text to find items"))
                           : LMask ? ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("FileMaskItems"),
                                                                                QStringLiteral("File mask items"))
                                   : ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("DirectoryItems"),
                                                                                QStringLiteral("Directory items"));
  TItemListDialog LDialog(this);
  SetFormCaption(&LDialog, nullptr, LCaption);
  LDialog.SetItems(ComboItems(ACombo));
  if (RunModal(&LDialog) != mrOk)
    return;
  // clear() wipes the edit text too, so the text is kept first and restored after the edited items
  // are loaded.
  const QString LCurrent = ACombo->currentText();
  ACombo->clear();
  ACombo->addItems(LDialog.Items());
  ACombo->setEditText(LCurrent);
  // The history is written at once, whether the find dialog itself is accepted later or not.
  if (AppParams.UseIni)
    WriteUniIniStrings(LText ? CTextItems : LMask ? CMaskItems : CDirectoryItems, LDialog.Items());
}

// Loads the controls. With UseIni off it returns before anything, including the output options,
// which come from the options container rather than from the ini.
void TFindInFilesDialog::ReadIniFile()
{
  using namespace ScrivoraDialogFindInFiles;
  if (!AppParams.UseIni)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  CheckBoxDisplayResultsInSeparateTab->setChecked(LOptions.OutputDisplayResultsInSeparateTab());
  CheckBoxGroupResultsByFile->setChecked(LOptions.OutputGroupResultsByFile());
  CheckBoxShowResultCount->setChecked(LOptions.OutputShowResultCount());
  TIniFile LIni(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  // The engine lives in its own FindInFiles section, so erasing COptions in WriteIniFile leaves it
  // in place.
  const int32_t LEngine = LIni.ReadInteger(QStringLiteral("FindInFiles"), QStringLiteral("Engine"), 0);
  // An engine no build knows reads as the normal one.
  FSearchEngine = LEngine >= 0 && LEngine <= 3 ? TVellocSearchEngine(LEngine) : TVellocSearchEngine::seNormal;
  const bool LDirectories = LIni.ReadBoolean(COptions, QStringLiteral("SearchInDirectories"), true);
  const bool LCurrentFile = LIni.ReadBoolean(COptions, QStringLiteral("SearchInCurrentFile"), false);
  // In this order, a file with both mode keys true ends with In current file checked: checking it
  // unchecks In directories, and the last line selects All open files only when neither key is
  // set.
  RadioButtonSearchInDirectories->setChecked(LDirectories);
  RadioButtonSearchInCurrentFile->setChecked(LCurrentFile);
  RadioButtonSearchAllOpenFiles->setChecked(!LDirectories && !LCurrentFile);
  // Absent keys default to off; only SearchInDirectories above and IncludeSubDirectories default
  // to on.
  CheckBoxIgnoreComments->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("IgnoreComments"), false));
  CheckBoxMatchCase->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("CaseSensitive"), false));
  CheckBoxWholeWords->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("WholeWords"), false));
  CheckBoxIncludeSubdirectories->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("IncludeSubDirectories"), true));
  CheckBoxShowOnlyResult->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("ShowOnlyResult"), false));
  TValueListEditor LValues;
  // Each history section is read into a value list, which then fills its combo.
  for (const auto& [LSection, LCombo] :
       {std::pair{CTextItems, ComboBoxTextToFind}, std::pair{CMaskItems, ComboBoxFileMask},
        std::pair{CDirectoryItems, ComboBoxDirectories}})
  {
    QStringList LLines;
    LIni.ReadSectionValues(LSection, LLines);
    LValues.SetStrings(LLines);
    FillComboBoxFromValueList(&LValues, LCombo);
  }
  // The saved text is put back only when it matches a history entry exactly, case included;
  // otherwise the edit text is not set here.
  const QString LTextToFind = LIni.ReadString(COptions, QStringLiteral("TextToFind"), QString());
  if (ComboBoxTextToFind->findText(LTextToFind, Qt::MatchFixedString | Qt::MatchCaseSensitive) >= 0)
    ComboBoxTextToFind->setEditText(LTextToFind);
  // ReadSelection loads the directory box; UpdateCaption and UpdateActions then reflect the engine
  // and the mode just read.
  FDirectoryOptions.ReadSelection(LIni, COptions);
  UpdateCaption();
  UpdateActions();
}

// Saves the output options to the options container. It then writes the engine, every COptions
// key, the current texts and the three histories to the ini, and writes the file with UpdateFile.
void TFindInFilesDialog::WriteIniFile()
{
  using namespace ScrivoraDialogFindInFiles;
  if (!AppParams.UseIni)
    return;
  TOptionsContainer& LOptions = OptionsContainer();
  LOptions.SetOutputDisplayResultsInSeparateTab(CheckBoxDisplayResultsInSeparateTab->isChecked());
  LOptions.SetOutputGroupResultsByFile(CheckBoxGroupResultsByFile->isChecked());
  LOptions.SetOutputShowResultCount(CheckBoxShowResultCount->isChecked());
  TIniFile LIni(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  // Written before COptions is erased; it sits in another section, so the erase does not touch it.
  LIni.WriteInteger(QStringLiteral("FindInFiles"), QStringLiteral("Engine"), int32_t(FSearchEngine));
  // Every key is written again: anew, the section keeps the order below.
  LIni.EraseSection(COptions);
  LIni.WriteBoolean(COptions, QStringLiteral("SearchInDirectories"), RadioButtonSearchInDirectories->isChecked());
  LIni.WriteBoolean(COptions, QStringLiteral("SearchInCurrentFile"), RadioButtonSearchInCurrentFile->isChecked());
  LIni.WriteBoolean(COptions, QStringLiteral("IgnoreComments"), CheckBoxIgnoreComments->isChecked());
  LIni.WriteBoolean(COptions, QStringLiteral("CaseSensitive"), CheckBoxMatchCase->isChecked());
  LIni.WriteBoolean(COptions, QStringLiteral("WholeWords"), CheckBoxWholeWords->isChecked());
  LIni.WriteBoolean(COptions, QStringLiteral("IncludeSubDirectories"), CheckBoxIncludeSubdirectories->isChecked());
  LIni.WriteBoolean(COptions, QStringLiteral("ShowOnlyResult"), CheckBoxShowOnlyResult->isChecked());
  LIni.WriteString(COptions, QStringLiteral("TextToFind"), ComboBoxTextToFind->currentText());
  LIni.WriteString(COptions, QStringLiteral("FileMask"), ComboBoxFileMask->currentText());
  LIni.WriteString(COptions, QStringLiteral("Directory"), ComboBoxDirectories->currentText());
  ScrivoraDialogDirectoryOptions::WriteComboHistories(
      LIni, {{CTextItems, ComboBoxTextToFind}, {CMaskItems, ComboBoxFileMask}, {CDirectoryItems, ComboBoxDirectories}});
  LIni.UpdateFile();
}

// Returns the shared dialog with its controls reloaded from the saved settings when UseIni is on.
TFindInFilesDialog* FindInFilesDialog()
{
  TFindInFilesDialog* LDialog =
      SharedDialog<TFindInFilesDialog, &ScrivoraDialogFindInFiles::Instance>(ApplicationMainForm());
  LDialog->ReadIniFile();
  return LDialog;
}
