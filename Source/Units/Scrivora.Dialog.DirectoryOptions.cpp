/*
 * Helpers for the dialogs that search folders. NewDirectoryOptionsBox builds the group box with
 * editable directory and file-mask history combos, a browse button and a subfolder check box, and
 * returns the widgets in a TDirectoryOptionsBox. Through that box the caller enables them together
 * and restores the stored mask and folder from a settings section, while WriteComboHistories saves
 * each combo's list back as numbered keys. The caller supplies the actions for the combos' context
 * menus and the browse button.
 */
#include "Scrivora.Dialog.DirectoryOptions.h"

#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Utils.Controls.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QToolButton>

namespace ScrivoraDialogDirectoryOptions
{
QComboBox* NewCombo(QWidget* AParent, const char* AName)
{
  auto* LCombo = new QComboBox(AParent);
  LCombo->setObjectName(QString::fromLatin1(AName));
  // Editable but NoInsert: text typed and confirmed stays in the edit field only, and the item
  // list changes only where code adds to it.
  LCombo->setEditable(true);
  LCombo->setInsertPolicy(QComboBox::NoInsert);
  // A right click shows the actions added to the combo, such as the caller's item action.
  LCombo->setContextMenuPolicy(Qt::ActionsContextMenu);
  return LCombo;
}

QStringList ComboItems(const QComboBox* ACombo)
{
  QStringList LItems;
  // Items in list order; an empty combo gives an empty list.
  for (int LIndex = 0; LIndex < ACombo->count(); ++LIndex)
    LItems.append(ACombo->itemText(LIndex));
  return LItems;
}

QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

TDirectoryOptionsBox NewDirectoryOptionsBox(QWidget* AParent, QAction* ADirectoryItems, QAction* ADirectoryButton,
                                            QAction* AFileMaskItems)
{
  TDirectoryOptionsBox LBox;
  LBox.GroupBox =
      Named<QGroupBox>(AParent, "GroupBoxSearchDirectoryOptions", QStringLiteral(" Search directory options "));
  auto* LGrid = new QGridLayout(LBox.GroupBox);
  auto* LDirectoriesLabel = Named<QLabel>(LBox.GroupBox, "LabelDirectories", QStringLiteral("Directories"));
  LBox.Directories = NewCombo(LBox.GroupBox, "ComboBoxDirectories");
  LBox.Directories->setToolTip(QStringLiteral("Multiple directories are separated by semicolon"));
  LBox.Directories->addAction(ADirectoryItems);
  LDirectoriesLabel->setBuddy(LBox.Directories);
  LBox.DirectoryButton = new QToolButton(LBox.GroupBox);
  LBox.DirectoryButton->setObjectName(QStringLiteral("SpeedButtonDirectory"));
  // The button takes its text, icon and click from the caller's action.
  LBox.DirectoryButton->setDefaultAction(ADirectoryButton);
  auto* LMaskLabel = Named<QLabel>(LBox.GroupBox, "LabelFileMask", QStringLiteral("File mask"));
  LBox.FileMask = NewCombo(LBox.GroupBox, "ComboBoxFileMask");
  LBox.FileMask->setMaxVisibleItems(20);
  LBox.FileMask->addAction(AFileMaskItems);
  LMaskLabel->setBuddy(LBox.FileMask);
  LBox.IncludeSubdirectories =
      Named<QCheckBox>(LBox.GroupBox, "CheckBoxIncludeSubdirectories", QStringLiteral("Include subdirectories"));
  // Labels span both columns; the directory combo and browse button share row 1, and column 0
  // stretches so the combos take the extra width while the button stays narrow.
  LGrid->addWidget(LDirectoriesLabel, 0, 0, 1, 2);
  LGrid->addWidget(LBox.Directories, 1, 0);
  LGrid->addWidget(LBox.DirectoryButton, 1, 1);
  LGrid->addWidget(LMaskLabel, 2, 0, 1, 2);
  LGrid->addWidget(LBox.FileMask, 3, 0, 1, 2);
  LGrid->addWidget(LBox.IncludeSubdirectories, 4, 0, 1, 2);
  LGrid->setColumnStretch(0, 1);
  return LBox;
}

void TDirectoryOptionsBox::SetEnabled(bool AValue) const
{
  // Needs a box made by NewDirectoryOptionsBox, since all four pointers are dereferenced.
  for (QWidget* LControl :
       std::initializer_list<QWidget*>{FileMask, Directories, IncludeSubdirectories, DirectoryButton})
    LControl->setEnabled(AValue);
}

void TDirectoryOptionsBox::ReadSelection(TIniFile& AIni, const QString& ASection) const
{
  // Only an item whose text matches the stored value exactly, case included, is selected; a
  // missing value gives index -1 and an emptied edit, which the next check turns into "*.*", e.g.
  // a stored "*.txt" absent from the list shows "*.*".
  const int LMask = FileMask->findText(AIni.ReadString(ASection, QStringLiteral("FileMask"), QString()),
                                       Qt::MatchFixedString | Qt::MatchCaseSensitive);
  FileMask->setCurrentIndex(LMask);
  if (LMask < 0)
    FileMask->setEditText(QString());
  if (FileMask->currentText().isEmpty())
    FileMask->setEditText(QStringLiteral("*.*"));
  // Unlike the mask, a directory not in the list stays empty.
  const int LDirectory = Directories->findText(AIni.ReadString(ASection, QStringLiteral("Directory"), QString()),
                                               Qt::MatchFixedString | Qt::MatchCaseSensitive);
  Directories->setCurrentIndex(LDirectory);
  if (LDirectory < 0)
    Directories->setEditText(QString());
}

void WriteComboHistories(TIniFile& AIni, std::initializer_list<std::pair<QString, QComboBox*>> ACombos)
{
  for (const auto& [LSection, LCombo] : ACombos)
  {
    // Erased first so keys left from a longer earlier list do not survive: after 10 items then 6,
    // keys "6" to "9" would remain.
    AIni.EraseSection(LSection);
    // Called before the items are read, so any change it makes to the list is what gets saved.
    AddComboBoxHistory(LCombo);
    const QStringList LItems = ComboItems(LCombo);
    // Keys "0", "1", … follow the combo's item order.
    for (int LIndex = 0; LIndex < LItems.size(); ++LIndex)
      AIni.WriteString(LSection, QString::number(LIndex), LItems[LIndex]);
  }
}
} // namespace ScrivoraDialogDirectoryOptions
