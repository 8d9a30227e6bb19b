/*
 * Builds the backup options page from a declaration and adds the behaviour that the declaration
 * cannot express. The declaration function returns the options store and an ordered list of
 * control entries, each naming its option key, its group box and the controls its enabled state is
 * tied to. The subclass passes that declaration to the base frame. It then looks up controls by
 * name to add an extension validator, place and widen the custom path edit, and wire its button to
 * a folder chooser.
 */
#include "Scrivora.Frame.Options.Editor.Backup.h"

#include "FileDialog.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpressionValidator>

namespace
{

// Builds a fresh declaration by value on each call; the frame constructor and the registration
// both call it.
TOptionPageDeclaration OptionsEditorBackupFrameDeclaration()
{
  using enum TOptionControl;
  // Shared dependency lists: most entries hang on the Active box alone, while the counter entries
  // hang on both Active and the Counter suffix button.
  const QStringList LActive{"CheckBoxActive"};
  const QStringList LCounter{"CheckBoxActive", "RadioButtonSuffixCounter"};
  // Radio entries that share an Option with distinct Values form one choice: BackupPostfix takes
  // 0, 1 or 2 from the Suffix buttons, and BackupPath takes 0 or 1 from the Path buttons. Each
  // group box entry comes before the entries whose Group names it, and the kept-backups spin edit
  // adds the auto-delete box as a third dependency.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxActive", .Caption = "Active", .Option = "BackupActive"},
              {.Control = ocEdit,
               .Name = "EditBackupFileExtension",
               .Caption = "Backup file extension",
               .Option = "BackupFileExtension",
               .EnabledWhen = LActive},
              {.Name = "CheckBoxIncludeFileExtension",
               .Caption = "Include file extension",
               .Option = "BackupIncludeFileExtension",
               .EnabledWhen = LActive},
              {.Control = ocGroupBox, .Name = "GroupBoxSuffix", .Caption = " Suffix ", .EnabledWhen = LActive},
              {.Control = ocRadioButton,
               .Name = "RadioButtonSuffixNone",
               .Caption = "None",
               .Option = "BackupPostfix",
               .Value = 0,
               .Group = "GroupBoxSuffix"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonSuffixCounter",
               .Caption = "Counter",
               .Option = "BackupPostfix",
               .Value = 1,
               .Group = "GroupBoxSuffix"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonSuffixDateAndTime",
               .Caption = "Date and time",
               .Option = "BackupPostfix",
               .Value = 2,
               .Group = "GroupBoxSuffix"},
              {.Control = ocGroupBox, .Name = "GroupBoxPath", .Caption = " Path ", .EnabledWhen = LActive},
              {.Control = ocRadioButton,
               .Name = "RadioButtonPathFile",
               .Caption = "File",
               .Option = "BackupPath",
               .Value = 0,
               .Group = "GroupBoxPath"},
              {.Control = ocRadioButton,
               .Name = "RadioButtonPathCustom",
               .Caption = "Custom",
               .Option = "BackupPath",
               .Value = 1,
               .Group = "GroupBoxPath"},
              {.Control = ocEdit,
               .Name = "EditPath",
               .Option = "BackupPathCustom",
               .Group = "GroupBoxPath",
               .EnabledWhen = {"CheckBoxActive", "RadioButtonPathCustom"}},
              {.Control = ocButton,
               .Name = "SpeedButtonPath",
               .Caption = "...",
               .Group = "GroupBoxPath",
               .EnabledWhen = {"CheckBoxActive", "RadioButtonPathCustom"}},
              {.Control = ocGroupBox,
               .Name = "GroupBoxCounterOptions",
               .Caption = " Counter options ",
               .EnabledWhen = LCounter},
              {.Control = ocComboBox,
               .Name = "ComboBoxExtensionStyle",
               .Caption = "Extension style",
               .Option = "BackupExtensionStyle",
               .Items = {"CounterExtensionStyle1", "CounterExtensionStyle2", "CounterExtensionStyle3",
                         "CounterExtensionStyle4"},
               .Group = "GroupBoxCounterOptions",
               .EnabledWhen = LCounter},
              {.Name = "CheckBoxAutomaticallyDeleteOldBackups",
               .Caption = "Automatically delete old backups",
               .Option = "AutomaticallyDeleteOldBackups",
               .Group = "GroupBoxCounterOptions",
               .EnabledWhen = LCounter},
              {.Control = ocSpinEdit,
               .Name = "SpinEditNumberOfRecentBackupsToKeep",
               .Caption = "Number of recent backups to keep",
               .Option = "NumberOfRecentBackupsToKeep",
               .Mapping = TOptionMapping::mkSpinValue,
               .Group = "GroupBoxCounterOptions",
               .EnabledWhen = {"CheckBoxActive", "RadioButtonSuffixCounter", "CheckBoxAutomaticallyDeleteOldBackups"}},
          }};
}

class TOptionsEditorBackupFrame : public TMyOptionsBaseFrame
{
public:
  // Control lookups run after the base constructor, with names taken from the declaration above;
  // the casts assume an ocEdit entry is built as a QLineEdit and an ocButton entry as a
  // QAbstractButton.
  explicit TOptionsEditorBackupFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorBackupFrame"), OptionsEditorBackupFrameDeclaration())
  {
    // Letters a to z only, also when pasted.
    auto* LExtension = static_cast<QLineEdit*>(Control(QStringLiteral("EditBackupFileExtension")));
    // The validator matches the whole text, so an empty extension is also accepted; the line edit
    // is its parent and deletes it.
    LExtension->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[a-z]*")), LExtension));
    PlaceBeside(QStringLiteral("EditPath"), QStringLiteral("SpeedButtonPath"));
    Control(QStringLiteral("EditPath"))->setMinimumWidth(320);
    // With this as context, the connection ends when the frame is destroyed.
    connect(static_cast<QAbstractButton*>(Control(QStringLiteral("SpeedButtonPath"))), &QAbstractButton::clicked, this,
            [this] { ActionPathCustomClickExecute(); });
  }

private:
  // The chosen folder goes into EditPath, the edit that holds BackupPathCustom.
  void ActionPathCustomClickExecute() { ChooseFolder(QStringLiteral("EditPath"), QStringLiteral("Select path")); }
};

// Runs at static initialization; the bool exists only to make the call, which uses the same page
// name as the frame constructor.
const bool GOptionsEditorBackupFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorBackupFrame"), &OptionsEditorBackupFrameDeclaration);

} // namespace

// The only way to build this frame from outside, since the class sits in an anonymous namespace;
// the caller receives the new object.
TMyOptionsBaseFrame* OptionsEditorBackupFrame(QWidget* AOwner)
{
  return new TOptionsEditorBackupFrame(AOwner);
}
