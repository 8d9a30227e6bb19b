#pragma once

// What the find dialogs that search folders share: their "Search directory
// options" box, the editable history combos and the way those are kept in
// the settings file.

#include <QString>
#include <QStringList>
#include <QWidget>
#include <initializer_list>
#include <utility>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QToolButton;
class TIniFile;

namespace ScrivoraDialogDirectoryOptions
{
template <typename T> T* Named(QWidget* AParent, const char* AName, const QString& AText)
{
  auto* LWidget = new T(AText, AParent);
  LWidget->setObjectName(QString::fromLatin1(AName));
  return LWidget;
}

// An editable history combo whose context menu holds its actions.
QComboBox* NewCombo(QWidget* AParent, const char* AName);
QStringList ComboItems(const QComboBox* ACombo);
// The language's constant, or the English text where it has none.
QString ConstantOr(const QString& AName, const QString& AEnglish);

struct TDirectoryOptionsBox
{
  QGroupBox* GroupBox = nullptr;
  QComboBox* Directories = nullptr;
  QToolButton* DirectoryButton = nullptr;
  QComboBox* FileMask = nullptr;
  QCheckBox* IncludeSubdirectories = nullptr;

  void SetEnabled(bool AValue) const;
  // The stored mask and folder chosen from their lists; an empty mask is "*.*".
  void ReadSelection(TIniFile& AIni, const QString& ASection) const;
};

TDirectoryOptionsBox NewDirectoryOptionsBox(QWidget* AParent, QAction* ADirectoryItems, QAction* ADirectoryButton,
                                            QAction* AFileMaskItems);

// The box made for a dialog, its widgets under the names the dialog publishes.
template <typename TDialog> TDirectoryOptionsBox NewDirectoryOptionsBoxOf(TDialog& ADialog)
{
  const TDirectoryOptionsBox LBox = NewDirectoryOptionsBox(
      &ADialog, ADialog.ActionDirectoryItems, ADialog.ActionDirectoryButtonClick, ADialog.ActionFileMaskItems);
  ADialog.GroupBoxSearchDirectoryOptions = LBox.GroupBox;
  ADialog.ComboBoxDirectories = LBox.Directories;
  ADialog.SpeedButtonDirectory = LBox.DirectoryButton;
  ADialog.ComboBoxFileMask = LBox.FileMask;
  ADialog.CheckBoxIncludeSubdirectories = LBox.IncludeSubdirectories;
  return LBox;
}

// Each combo's items as the numbered keys of its section, its text added first.
void WriteComboHistories(TIniFile& AIni, std::initializer_list<std::pair<QString, QComboBox*>> ACombos);
} // namespace ScrivoraDialogDirectoryOptions
