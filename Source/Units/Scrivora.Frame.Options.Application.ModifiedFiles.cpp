/*
 * Declares the file-change polling page for the plain base frame: check boxes, a polling interval
 * spin edit and two radio buttons, each mapped to its own option. All rows but the poll check box
 * itself and the last-line check box list the poll check box in EnabledWhen, so they are enabled
 * only while it is checked. The two radio buttons map as check boxes, each storing its own checked
 * state under its own option.
 */
#include "Scrivora.Frame.Options.Application.ModifiedFiles.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// The last-line box stays enabled without polling, as it always was.
TOptionPageDeclaration OptionsApplicationModifiedFilesFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The one enabling list shared by the rows that follow the poll check box.
  const QStringList LPolling{"CheckBoxPollFileChanges"};
  // The interval maps as text with fallback 1000 and minimum 1.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxPollFileChanges", .Caption = " Poll file changes", .Option = "PollFileChanges"},
              {.Name = "CheckBoxPollOnlyActiveFile",
               .Caption = " Poll only active file",
               .Option = "PollOnlyActiveFile",
               .EnabledWhen = LPolling},
              {.Control = ocSpinEdit,
               .Name = "SpinEditPollingInterval",
               .Caption = "Polling interval (ms)",
               .Option = "FilePollingInterval",
               .Mapping = mkSpinText,
               .Fallback = 1000,
               .Min = 1,
               .EnabledWhen = LPolling},
              {.Name = "CheckBoxReloadModifiedFiles",
               .Caption = " Reload modified files",
               .Option = "ReloadModifiedFiles",
               .EnabledWhen = LPolling},
              {.Control = ocRadioButton,
               .Name = "RadioButtonAskToReload",
               .Caption = " Ask to reload",
               .Option = "AskToReloadModifiedFiles",
               .Mapping = mkCheckBox,
               .EnabledWhen = LPolling},
              {.Control = ocRadioButton,
               .Name = "RadioButtonReloadAutomatically",
               .Caption = " Reload automatically",
               .Option = "ReloadAutomaticallyModifiedFiles",
               .Mapping = mkCheckBox,
               .EnabledWhen = LPolling},
              {.Name = "CheckBoxAutomaticallyReloadFile",
               .Caption = " Automatically reload  only if cursor is on the last line",
               .Option = "ReloadAutomaticallyModifiedFilesOnlyOnLastLine"},
              {.Name = "CheckBoxMoveCaretAtTheEnd",
               .Caption = " Move caret at the end after reload",
               .Option = "MoveCaretAtTheEndAfterReload",
               .EnabledWhen = LPolling},
          }};
}

// Registers the declaration under the page name during static initialisation.
const bool GOptionsApplicationModifiedFilesFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsApplicationModifiedFilesFrame"), &OptionsApplicationModifiedFilesFrameDeclaration);

} // namespace

// No subclass: the declaration alone drives this page.
TMyOptionsBaseFrame* OptionsApplicationModifiedFilesFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsApplicationModifiedFilesFrame"),
                                 OptionsApplicationModifiedFilesFrameDeclaration());
}
