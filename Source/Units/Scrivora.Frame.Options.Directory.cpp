/*
 * Declares the directory tree options page entirely by rows: an alignment combo, a set of check
 * boxes and two spin edits, each bound to a "Dir" option of the main container. The page has no
 * code of its own, so the factory builds a plain TMyOptionsBaseFrame from the declaration. The
 * same declaration is registered for the options search.
 */
#include "Scrivora.Frame.Options.Directory.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// The system, archive, overlay and explorer-theme switches mean nothing
// here; they are kept so a shared settings file keeps them.
TOptionPageDeclaration OptionsDirectoryFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The combo names no Mapping, so mkAuto makes it mkComboIndex: "Left" stores 0 and "Right" 1.
  // Both spin edits use mkSpinText: a text that is no number stores its Fallback, so an emptied
  // Indent stores 20 and a non-numeric Margin stores 2. Indent starts at 1; Margin runs from 0 to
  // 9.
  return {TOptionStore::osOptions,
          {
              {.Control = ocComboBox,
               .Name = "ComboBoxAlign",
               .Caption = "Align",
               .Option = "DirAlign",
               .Items = {"Left", "Right"}},
              {.Name = "CheckBoxAllowRenamingOnClick",
               .Caption = "Allow renaming on click",
               .Option = "DirAllowRenamingOnClick"},
              {.Name = "CheckBoxAutoHide", .Caption = "Auto hide", .Option = "DirAutoHide"},
              {.Name = "CheckBoxAutoTrack", .Caption = "Auto track", .Option = "DirAutoSelect"},
              {.Name = "CheckBoxUseSelectedPathAsDefaultDirectory",
               .Caption = "Use selected path as default directory",
               .Option = "DirSelectedPathAsDefaultDirectory"},
              {.Name = "CheckBoxShowTreeLines", .Caption = "Show Tree Lines", .Option = "DirShowTreeLines"},
              {.Name = "CheckBoxShowHiddenFiles", .Caption = "Show Hidden Files", .Option = "DirShowHiddenFiles"},
              {.Name = "CheckBoxShowSystemFiles", .Caption = "Show System Files", .Option = "DirShowSystemFiles"},
              {.Name = "CheckBoxShowArchiveFiles", .Caption = "Show Archive Files", .Option = "DirShowArchiveFiles"},
              {.Name = "CheckBoxShowOverlayIcons", .Caption = "Show Overlay Icons", .Option = "DirShowOverlayIcons"},
              {.Name = "CheckBoxUseExplorerTheme", .Caption = "Use explorer theme", .Option = "DirUseExplorerTheme"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditIndent",
               .Caption = "Indent",
               .Option = "DirIndent",
               .Mapping = mkSpinText,
               .Fallback = 20,
               .Min = 1},
              {.Control = ocSpinEdit,
               .Name = "SpinEditMargin",
               .Caption = "Margin",
               .Option = "DirMargin",
               .Mapping = mkSpinText,
               .Fallback = 2,
               .Max = 9},
          }};
}

// Registered under the component name the factory below also passes, so the options search and the
// built page read the same rows.
const bool GOptionsDirectoryFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsDirectoryFrame"), &OptionsDirectoryFrameDeclaration);

} // namespace

// Builds the base frame directly from the declaration; all binding, reading and writing is the
// base class's.
TMyOptionsBaseFrame* OptionsDirectoryFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsDirectoryFrame"), OptionsDirectoryFrameDeclaration());
}
