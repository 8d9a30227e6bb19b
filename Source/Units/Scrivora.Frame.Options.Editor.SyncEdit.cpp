/*
 * Declares the sync-edit options page, registers it under its key and builds it as a plain base
 * frame.
 */
#include "Scrivora.Frame.Options.Editor.SyncEdit.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// Both rows after Active list CheckBoxActive in EnabledWhen; no using enum is needed because no
// row sets Control or Mapping.
TOptionPageDeclaration OptionsEditorSyncEditFrameDeclaration()
{
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxActive", .Caption = "Active", .Option = "SyncEditActive"},
              {.Name = "CheckBoxMatchCase",
               .Caption = "Match case",
               .Option = "SyncEditCaseSensitive",
               .EnabledWhen = {"CheckBoxActive"}},
              {.Name = "CheckBoxShowActivateIcon",
               .Caption = "Show activate icon",
               .Option = "SyncEditShowActivateIcon",
               .EnabledWhen = {"CheckBoxActive"}},
          }};
}

const bool GOptionsEditorSyncEditFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorSyncEditFrame"), &OptionsEditorSyncEditFrameDeclaration);

} // namespace

// Uses the same key as the registration above.
TMyOptionsBaseFrame* OptionsEditorSyncEditFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorSyncEditFrame"),
                                 OptionsEditorSyncEditFrameDeclaration());
}
