/*
 * Builds the general application page: fourteen check boxes from a name, caption and option table,
 * then a language combo, three count spin edits and a group of four radio buttons sharing the
 * SortFilesBy option. Init fills the language combo from the .lng files in the languages folder
 * and enables the multiple-instances check box only with a settings file. GetData and PutData wrap
 * the base mapping so that an empty language list shows nothing and leaves the stored language as
 * it was.
 */
#include "Scrivora.Frame.Options.Application.h"

#include "RaRuraru.FileUtils.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QComboBox>
#include <QDir>

namespace
{

// Leaves Control and Mapping at TOptionRow's defaults, as the other check-box rows in these pages
// do.
TOptionRow ApplicationCheckBox(const char* AName, const char* ACaption, const char* AOption)
{
  return {.Name = QString::fromLatin1(AName),
          .Caption = QString::fromLatin1(ACaption),
          .Option = QString::fromLatin1(AOption)};
}

TOptionPageDeclaration OptionsApplicationFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Rows are filled in order, the table's check boxes first and then LRows; this is the order the
  // base frame is handed.
  TOptionPageDeclaration LDeclaration{TOptionStore::osOptions, {}};
  const struct
  {
    const char* Name;
    const char* Caption;
    const char* Option;
  } LBoxes[] = {
      {"CheckBoxAddProgramOpeningToContextMenu", "Add program opening to file context menu",
       "AddProgramOpeningToContextMenu"},
      {"CheckBoxAllowExitWithEsc", "Allow exit with esc", "AllowExitWithEsc"},
      {"CheckBoxAllowMultipleInstances", "Allow multiple instances", "AllowMultipleInstances"},
      {"CheckBoxCloseMinimizes", "Close minimizes", "CloseMinimizes"},
      {"CheckBoxDropFiles", "Allow drop files", "DropFiles"},
      {"CheckBoxExitWhenLastTabIsClosed", "Exit when last tab is closed", "ExitWhenLastTabIsClosed"},
      {"CheckBoxHotExit", "Hot exit", "HotExit"},
      {"CheckBoxMinimizeToSystemTray", "Minimize to system tray", "MinimizeToSystemTray"},
      {"CheckBoxStayOnTop", "Stay on top", "StayOnTop"},
      {"CheckBoxUseExternalColorThemes", "Use external color themes", "UseExternalColorThemes"},
      {"CheckBoxUseExternalHighlighters", "Use external highlighters", "UseExternalHighlighters"},
      {"CheckBoxUseExternalIcons", "Use external icons", "UseExternalIcons"},
      {"CheckBoxUseLatestCommonDialogs", "Use the latest common dialogs", "UseLatestCommonDialogs"},
      {"CheckBoxUseReverseUTF8Naming", "Use reverse UTF-8 encoding naming", "UseReverseUTF8Naming"},
  };
  for (const auto& LBox : LBoxes)
    LDeclaration.Rows.push_back(ApplicationCheckBox(LBox.Name, LBox.Caption, LBox.Option));
  // The four radio buttons write Values 0 to 3 to the one SortFilesBy option and sit in the group
  // box named by Group. The splitter size has fallback 7 and minimum 1.
  const std::vector<TOptionRow> LRows{
      {.Control = ocComboBox,
       .Name = "ComboBoxLanguage",
       .Caption = "Language",
       .Option = "Language",
       .Mapping = mkComboText},
      {.Control = ocSpinEdit,
       .Name = "SpinEditReopenMaxFileCount",
       .Caption = "Reopen max file count",
       .Option = "ReopenMaxFileCount",
       .Mapping = mkSpinText,
       .Fallback = 10},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMacroReopenMaxFileCount",
       .Caption = "Macro reopen max file count",
       .Option = "MacroReopenMaxFileCount",
       .Mapping = mkSpinText,
       .Fallback = 10},
      {.Control = ocSpinEdit,
       .Name = "SpinEditSplitterSize",
       .Caption = "Splitter size",
       .Option = "SplitterSize",
       .Mapping = mkSpinText,
       .Fallback = 7,
       .Min = 1},
      {.Control = ocGroupBox, .Name = "GroupBoxSortFilesBy", .Caption = " Sort files by "},
      {.Control = ocRadioButton,
       .Name = "RadioButtonSortFilesByNone",
       .Caption = "None",
       .Option = "SortFilesBy",
       .Value = 0,
       .Group = "GroupBoxSortFilesBy"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonSortFilesByDateTime",
       .Caption = "Date time",
       .Option = "SortFilesBy",
       .Value = 1,
       .Group = "GroupBoxSortFilesBy"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonSortFilesByName",
       .Caption = "Name",
       .Option = "SortFilesBy",
       .Value = 2,
       .Group = "GroupBoxSortFilesBy"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonSortFilesByPath",
       .Caption = "Path",
       .Option = "SortFilesBy",
       .Value = 3,
       .Group = "GroupBoxSortFilesBy"},
  };
  LDeclaration.Rows.insert(LDeclaration.Rows.end(), LRows.begin(), LRows.end());
  return LDeclaration;
}

class TOptionsApplicationFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsApplicationFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsApplicationFrame"), OptionsApplicationFrameDeclaration())
  {
  }

protected:
  // Runs again on each Init: the combo is cleared and FLoanguageCount reset, so a missing folder
  // leaves an empty list and a count of 0.
  void Init() override
  {
    Control(QStringLiteral("CheckBoxAllowMultipleInstances"))->setEnabled(AppParams.UseIni);
    auto* LCombo = static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxLanguage")));
    LCombo->setMaxVisibleItems(30);
    LCombo->clear();
    FLanguageCount = 0;
    const QDir LFolder(GetLanguagesPath());
    if (!LFolder.exists())
      return;
    QStringList LNames;
    // Only plain files directly in the folder ending in .lng; completeBaseName keeps all before
    // the last dot, so "a.b.lng" lists as "a.b".
    for (const QFileInfo& LFile : LFolder.entryInfoList({QStringLiteral("*.lng")}, QDir::Files))
      LNames.append(LFile.completeBaseName());
    // QStringList::sort sorts case-sensitively by default.
    LNames.sort();
    LCombo->addItems(LNames);
    FLanguageCount = static_cast<int>(LNames.size());
  }
  // With no language to choose the list stays empty.
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    if (FLanguageCount == 0)
      static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxLanguage")))->clear();
  }
  // Without any language to choose from the stored one stays.
  void PutData() override
  {
    // Read before the base PutData writes the combo's text over it, so it can be written back when
    // the combo has no items.
    const QString LLanguage = ReadOptionText(TOptionStore::osOptions, QStringLiteral("Language"));
    TMyOptionsBaseFrame::PutData();
    if (static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxLanguage")))->count() == 0)
      WriteOptionText(TOptionStore::osOptions, QStringLiteral("Language"), LLanguage);
  }

private:
  // Languages found by the last Init; 0 when the folder is missing or holds no .lng file.
  int FLanguageCount = 0;
};

// Registers the declaration under the page name during static initialisation.
const bool GOptionsApplicationFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsApplicationFrame"), &OptionsApplicationFrameDeclaration);

} // namespace

// Makes the subclass with its language handling.
TMyOptionsBaseFrame* OptionsApplicationFrame(QWidget* AOwner)
{
  return new TOptionsApplicationFrame(AOwner);
}
