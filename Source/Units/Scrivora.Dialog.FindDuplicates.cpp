/*
 * Builds the find-duplicates settings dialog and keeps one shared instance of it.
 * FindDuplicatesDialog creates that instance if needed and loads its controls from the UTF-16 ini
 * file named by GetAppFilename. The caller shows the dialog and then reads Options, FileTypeText
 * and DirectoriesText. Accepting writes the controls back through done, while the item-list
 * editors save the combo histories as soon as they are confirmed. The two search-mode radios drive
 * ActionUpdate, which enables the directory part only in directory mode.
 * ReleaseFindDuplicatesDialog deletes the instance, and the destructor clears the shared pointer.
 */
#include "Scrivora.Dialog.FindDuplicates.h"

#include "Action.h"
#include "FileDialog.h"
#include "ModalRunner.h"
#include "MyControl.ValueListEditor.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Utils.Forms.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.DirectoryOptions.h"
#include "Scrivora.Dialog.ItemList.h"
#include "Scrivora.Utils.Controls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <climits>

namespace ScrivoraDialogFindDuplicates
{
// Section that holds the dialog's settings; the two sections below hold the histories of the
// file-mask and directory combos.
const QString COptions = QStringLiteral("FindDuplicatesOptions");
const QString CMaskItems = QStringLiteral("FindDuplicatesFileMasks");
const QString CDirectoryItems = QStringLiteral("FindDuplicatesDirectories");

// Holds the shared dialog. QPointer reads null once the dialog is destroyed, and the destructor
// also clears it itself.
QPointer<TFindDuplicatesDialog>& Instance()
{
  static QPointer<TFindDuplicatesDialog> LDialog;
  return LDialog;
}

// Makes a spin box for one threshold. The range starts at 1, so 0 or a negative value can't be
// entered; ReadIniFile raises stored values the same way.
QSpinBox* NewSpin(QWidget* AParent, const char* AName, int AValue)
{
  auto* LSpin = new QSpinBox(AParent);
  LSpin->setObjectName(QString::fromLatin1(AName));
  LSpin->setRange(1, INT_MAX);
  LSpin->setValue(AValue);
  return LSpin;
}
} // namespace ScrivoraDialogFindDuplicates

// Builds the controls top to bottom: search mode, directory options, thresholds with check boxes,
// then OK and Cancel. Settings are not loaded here; FindDuplicatesDialog calls ReadIniFile after
// construction, so until then the defaults set below (all open files, 5 and 3) hold.
TFindDuplicatesDialog::TFindDuplicatesDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using namespace ScrivoraDialogFindDuplicates;
  using namespace ScrivoraDialogDirectoryOptions;
  setObjectName(QStringLiteral("FindDuplicatesDialog"));
  setWindowTitle(QStringLiteral("Find duplicates"));
  // The actions have the dialog as QObject parent, so they are deleted with it.
  const auto LAction = [this](const char* AName, const QString& ACaption)
  {
    auto* LItem = new TAction(ACaption, this);
    LItem->setObjectName(QString::fromLatin1(AName));
    return LItem;
  };
  ActionDirectoryButtonClick = LAction("ActionDirectoryButtonClick", QStringLiteral("..."));
  ActionFileMaskItems = LAction("ActionFileMaskItems", QStringLiteral("File mask items..."));
  ActionDirectoryItems = LAction("ActionDirectoryItems", QStringLiteral("Directory items..."));

  auto* LLayout = new QVBoxLayout(this);
  GroupBoxSearch = Named<QGroupBox>(this, "GroupBoxSearch", QStringLiteral(" Search "));
  auto* LSearch = new QVBoxLayout(GroupBoxSearch);
  RadioButtonSearchAllOpenFiles =
      Named<QRadioButton>(GroupBoxSearch, "RadioButtonSearchAllOpenFiles", QStringLiteral("All open files"));
  RadioButtonSearchInDirectories =
      Named<QRadioButton>(GroupBoxSearch, "RadioButtonSearchInDirectories", QStringLiteral("In directories"));
  LSearch->addWidget(RadioButtonSearchAllOpenFiles);
  LSearch->addWidget(RadioButtonSearchInDirectories);
  // Default mode before any settings are read; the ActionUpdate call at the end of the constructor
  // then disables the directory part to match.
  RadioButtonSearchAllOpenFiles->setChecked(true);
  LLayout->addWidget(GroupBoxSearch);

  // Must stay before the next line, which adds GroupBoxSearchDirectoryOptions to the layout, and
  // before ActionUpdate, which enables or disables this box.
  FDirectoryOptions = NewDirectoryOptionsBoxOf(*this);
  LLayout->addWidget(GroupBoxSearchDirectoryOptions);

  GroupBoxOptions = Named<QGroupBox>(this, "GroupBoxOptions", QStringLiteral(" Options "));
  auto* LOptions = new QFormLayout(GroupBoxOptions);
  // These starting values, 5 and 3, match the fallbacks ReadIniFile uses when a key is absent.
  SpinEditMinimumCharacters = NewSpin(GroupBoxOptions, "SpinEditMinimumCharacters", 5);
  SpinEditMinimumBlockSize = NewSpin(GroupBoxOptions, "SpinEditMinimumBlockSize", 3);
  LOptions->addRow(Named<QLabel>(GroupBoxOptions, "LabelMinimumCharacters", QStringLiteral("Minimum characters")),
                   SpinEditMinimumCharacters);
  LOptions->addRow(Named<QLabel>(GroupBoxOptions, "LabelMinimumBlockSize", QStringLiteral("Minimum block size")),
                   SpinEditMinimumBlockSize);
  CheckBoxIgnoreCase = Named<QCheckBox>(GroupBoxOptions, "CheckBoxIgnoreCase", QStringLiteral("Ignore case"));
  CheckBoxIgnoreBlanks = Named<QCheckBox>(GroupBoxOptions, "CheckBoxIgnoreBlanks", QStringLiteral("Ignore blanks"));
  CheckBoxScanHorizontally =
      Named<QCheckBox>(GroupBoxOptions, "CheckBoxScanHorizontally", QStringLiteral("Scan horizontally"));
  CheckBoxScanVertically =
      Named<QCheckBox>(GroupBoxOptions, "CheckBoxScanVertically", QStringLiteral("Scan vertically"));
  for (QCheckBox* LBox : {CheckBoxIgnoreCase, CheckBoxIgnoreBlanks, CheckBoxScanHorizontally, CheckBoxScanVertically})
    LOptions->addRow(LBox);
  LLayout->addWidget(GroupBoxOptions);

  auto* LButtons = new QHBoxLayout();
  LButtons->addStretch(1);
  ButtonOK = Named<QPushButton>(this, "ButtonOK", QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = Named<QPushButton>(this, "ButtonCancel", QStringLiteral("Cancel"));
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addLayout(LButtons);

  // OK closes at once without validation; done saves the settings only for mrOk.
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Each toggle of either radio re-runs ActionUpdate, so the directory controls follow the search
  // mode.
  for (QRadioButton* LButton : {RadioButtonSearchAllOpenFiles, RadioButtonSearchInDirectories})
    connect(LButton, &QRadioButton::toggled, this, [this] { ActionUpdate(); });
  connect(ActionFileMaskItems, &QAction::triggered, this, [this] { EditItems(ComboBoxFileMask); });
  connect(ActionDirectoryItems, &QAction::triggered, this, [this] { EditItems(ComboBoxDirectories); });
  // Appends the chosen folder to the directory text with ';', e.g. "C:/a" plus "C:/b" gives
  // "C:/a;C:/b". The chooser starts in the current text only when that whole text is one existing
  // directory, so a list such as "C:/a;C:/b" opens it with no folder. An empty result leaves the
  // text alone.
  connect(ActionDirectoryButtonClick, &QAction::triggered, this,
          [this]
          {
            const QString LText = ComboBoxDirectories->currentText();
            TDirectoryDialogRequest LRequest;
            LRequest.Parent = this;
            LRequest.Title = ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("SelectRootDirectory"),
                                                                        QStringLiteral("Select Root Directory"));
            LRequest.InitialDir = QFileInfo(LText).isDir() ? LText : QString();
            const QString LFolder = RunDirectoryDialog(LRequest);
            if (!LFolder.isEmpty())
              ComboBoxDirectories->setEditText(LText.isEmpty() ? LFolder : LText + u';' + LFolder);
          });
  Translate();
  ActionUpdate();
}

// Clears the shared pointer only when it points at this dialog, so deleting any other instance
// leaves the shared one reachable.
TFindDuplicatesDialog::~TFindDuplicatesDialog()
{
  if (ScrivoraDialogFindDuplicates::Instance() == this)
    ScrivoraDialogFindDuplicates::Instance() = nullptr;
}

// Empty or whitespace-only text becomes "*.*"; any other text is returned untrimmed, so " *.txt"
// keeps its leading blank.
QString TFindDuplicatesDialog::FileTypeText() const
{
  const QString LText = ComboBoxFileMask->currentText();
  return LText.trimmed().isEmpty() ? QStringLiteral("*.*") : LText;
}

// Trimmed, unlike FileTypeText; an empty result means no directory was entered.
QString TFindDuplicatesDialog::DirectoriesText() const
{
  return ComboBoxDirectories->currentText().trimmed();
}

bool TFindDuplicatesDialog::IncludeSubdirectories() const
{
  return CheckBoxIncludeSubdirectories->isChecked();
}

bool TFindDuplicatesDialog::IgnoreBlanks() const
{
  return CheckBoxIgnoreBlanks->isChecked();
}

bool TFindDuplicatesDialog::IgnoreCase() const
{
  return CheckBoxIgnoreCase->isChecked();
}

bool TFindDuplicatesDialog::ScanHorizontally() const
{
  return CheckBoxScanHorizontally->isChecked();
}

bool TFindDuplicatesDialog::ScanVertically() const
{
  return CheckBoxScanVertically->isChecked();
}

// A copy of the controls' state at call time; later edits in the dialog do not change the returned
// struct.
TFindDuplicatesOptions TFindDuplicatesDialog::Options() const
{
  TFindDuplicatesOptions LOptions;
  LOptions.IgnoreCase = IgnoreCase();
  LOptions.IgnoreBlanks = IgnoreBlanks();
  LOptions.IncludeSubdirectories = IncludeSubdirectories();
  LOptions.ScanHorizontally = ScanHorizontally();
  LOptions.ScanVertically = ScanVertically();
  LOptions.MinimumBlockSize = SpinEditMinimumBlockSize->value();
  LOptions.MinimumCharacters = SpinEditMinimumCharacters->value();
  return LOptions;
}

// Both item-list actions, the browse action and the whole directory-options box are enabled only
// while In directories is checked.
void TFindDuplicatesDialog::ActionUpdate()
{
  const bool LDirectories = RadioButtonSearchInDirectories->isChecked();
  for (TAction* LAction : {ActionFileMaskItems, ActionDirectoryItems, ActionDirectoryButtonClick})
    LAction->setEnabled(LDirectories);
  FDirectoryOptions.SetEnabled(LDirectories);
}

// ActionUpdate runs before the base show so the dialog appears with the right enabled state. Focus
// is set after the base show, once the widgets are visible, on whichever mode radio is checked.
void TFindDuplicatesDialog::showEvent(QShowEvent* AEvent)
{
  ActionUpdate();
  TBaseDialog::showEvent(AEvent);
  (RadioButtonSearchInDirectories->isChecked() ? RadioButtonSearchInDirectories : RadioButtonSearchAllOpenFiles)
      ->setFocus();
}

// Only an accepted dialog saves. Cancel or closing leaves the settings section as it was, but
// history edits made through EditItems have already been written.
void TFindDuplicatesDialog::done(int AResult)
{
  if (AResult == mrOk)
    WriteIniFile();
  TBaseDialog::done(AResult);
}

// Edits the history of the file-mask or directory combo in a modal item-list dialog. Any combo
// other than ComboBoxFileMask is treated as the directory one, for both the caption and the ini
// section.
void TFindDuplicatesDialog::EditItems(QComboBox* ACombo)
{
  using namespace ScrivoraDialogFindDuplicates;
  using namespace ScrivoraDialogDirectoryOptions;
  const bool LMask = ACombo == ComboBoxFileMask;
  TItemListDialog LDialog(this);
  SetFormCaption(&LDialog, nullptr,
                 LMask ? ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("FileMaskItems"),
                                                                    QStringLiteral("File mask items"))
                       : ScrivoraDialogDirectoryOptions::ConstantOr(QStringLiteral("DirectoryItems"),
                                                                    QStringLiteral("Directory items")));
  LDialog.SetItems(ComboItems(ACombo));
  if (RunModal(&LDialog) != mrOk)
    return;
  // clear() also wipes the edit text, so the current text is kept and put back after the edited
  // items are added.
  const QString LCurrent = ACombo->currentText();
  ACombo->clear();
  ACombo->addItems(LDialog.Items());
  ACombo->setEditText(LCurrent);
  // The history is written at once, whether or not the find dialog itself is accepted later.
  if (AppParams.UseIni)
    WriteUniIniStrings(LMask ? CMaskItems : CDirectoryItems, LDialog.Items());
}

// Loads every control from the ini. With UseIni off it returns at once, and the controls keep
// whatever values they already hold.
void TFindDuplicatesDialog::ReadIniFile()
{
  using namespace ScrivoraDialogFindDuplicates;
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  LIni.EraseSection(QStringLiteral("DuplicateCheckerOptions"));
  // SearchMode 0 means all open files and any other value means directories. Both radios are set,
  // so the pair agrees whatever state it had before.
  const bool LDirectories = LIni.ReadInteger(COptions, QStringLiteral("SearchMode"), 0) != 0;
  RadioButtonSearchInDirectories->setChecked(LDirectories);
  RadioButtonSearchAllOpenFiles->setChecked(!LDirectories);
  // Absent keys fall back to these defaults: ignore case, ignore blanks, subdirectories and
  // horizontal scan on, vertical scan off.
  CheckBoxIgnoreCase->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("IgnoreCase"), true));
  CheckBoxIgnoreBlanks->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("IgnoreBlanks"), true));
  CheckBoxIncludeSubdirectories->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("IncludeSubDirectories"), true));
  CheckBoxScanHorizontally->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("ScanHorizontally"), true));
  CheckBoxScanVertically->setChecked(LIni.ReadBoolean(COptions, QStringLiteral("ScanVertically"), false));
  // Below 1 every cell would be a block.
  SpinEditMinimumBlockSize->setValue(std::max(1, LIni.ReadInteger(COptions, QStringLiteral("MinimumBlockSize"), 3)));
  // A stored count of 0 or below is raised to 1, e.g. MinimumCharacters=0 reads as 1.
  SpinEditMinimumCharacters->setValue(std::max(1, LIni.ReadInteger(COptions, QStringLiteral("MinimumCharacters"), 5)));
  TValueListEditor LValues;
  // Both pairs are handled the same way: the DuplicateChecker section is erased from the loaded
  // ini, then the lines of the history section fill the combo through a value list.
  for (const auto& [LOld, LSection, LCombo] :
       {std::tuple{QStringLiteral("DuplicateCheckerFileMasks"), CMaskItems, ComboBoxFileMask},
        std::tuple{QStringLiteral("DuplicateCheckerDirectories"), CDirectoryItems, ComboBoxDirectories}})
  {
    LIni.EraseSection(LOld);
    QStringList LLines;
    LIni.ReadSectionValues(LSection, LLines);
    LValues.SetStrings(LLines);
    FillComboBoxFromValueList(&LValues, LCombo);
  }
  // ReadSelection loads the directory box from the same section. ActionUpdate runs after it so the
  // enabled state matches the mode just read.
  FDirectoryOptions.ReadSelection(LIni, COptions);
  ActionUpdate();
}

// Saves the keys ReadIniFile reads, plus the current mask and directory texts and the combo
// histories, then writes the file with UpdateFile.
void TFindDuplicatesDialog::WriteIniFile()
{
  using namespace ScrivoraDialogFindDuplicates;
  if (!AppParams.UseIni)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftUniIni), QStringConverter::Utf16LE);
  // Every key is written again: anew, the section keeps the order below.
  LIni.EraseSection(COptions);
  // The reverse of the read: 0 for all open files, 1 for directories.
  LIni.WriteInteger(COptions, QStringLiteral("SearchMode"), RadioButtonSearchAllOpenFiles->isChecked() ? 0 : 1);
  LIni.WriteBoolean(COptions, QStringLiteral("IgnoreCase"), IgnoreCase());
  LIni.WriteBoolean(COptions, QStringLiteral("IgnoreBlanks"), IgnoreBlanks());
  LIni.WriteBoolean(COptions, QStringLiteral("IncludeSubDirectories"), IncludeSubdirectories());
  LIni.WriteBoolean(COptions, QStringLiteral("ScanHorizontally"), ScanHorizontally());
  LIni.WriteBoolean(COptions, QStringLiteral("ScanVertically"), ScanVertically());
  LIni.WriteInteger(COptions, QStringLiteral("MinimumBlockSize"), SpinEditMinimumBlockSize->value());
  LIni.WriteInteger(COptions, QStringLiteral("MinimumCharacters"), SpinEditMinimumCharacters->value());
  LIni.WriteString(COptions, QStringLiteral("FileMask"), ComboBoxFileMask->currentText());
  LIni.WriteString(COptions, QStringLiteral("Directory"), ComboBoxDirectories->currentText());
  ScrivoraDialogDirectoryOptions::WriteComboHistories(
      LIni, {{CMaskItems, ComboBoxFileMask}, {CDirectoryItems, ComboBoxDirectories}});
  LIni.UpdateFile();
}

// Returns the shared dialog with its controls reloaded. When UseIni is on, edits left from an
// unaccepted earlier showing are replaced by the saved values.
TFindDuplicatesDialog* FindDuplicatesDialog()
{
  TFindDuplicatesDialog* LDialog =
      SharedDialog<TFindDuplicatesDialog, &ScrivoraDialogFindDuplicates::Instance>(ApplicationMainForm());
  LDialog->ReadIniFile();
  return LDialog;
}

// When no dialog exists, data() is null and deleting null does nothing. Otherwise the destructor
// clears the shared pointer.
void ReleaseFindDuplicatesDialog()
{
  delete ScrivoraDialogFindDuplicates::Instance().data();
}
