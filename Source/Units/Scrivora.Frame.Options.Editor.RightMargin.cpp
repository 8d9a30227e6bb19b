/*
 * Declares and registers the right-margin options page, whose other four rows follow its Visible
 * check box, and builds it as a plain base frame.
 */
#include "Scrivora.Frame.Options.Editor.RightMargin.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorRightMarginFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The position spin and the three check rows list CheckBoxVisible in EnabledWhen; the spin has
  // Fallback 80 and Min 1 and sets no Mapping, unlike the mkSpinText spins of the general page.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "RightMarginVisible"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditPosition",
               .Caption = "Position",
               .Option = "RightMarginPosition",
               .Fallback = 80,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxAutoLineBreak",
               .Caption = "Auto line break",
               .Option = "RightMarginAutoLineBreak",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxMouseMove",
               .Caption = "Mouse move",
               .Option = "RightMarginMouseMove",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowMovingHint",
               .Caption = "Show moving hint",
               .Option = "RightMarginShowMovingHint",
               .EnabledWhen = {"CheckBoxVisible"}},
          }};
}

// Registers the declaration function under the same key the factory below passes to the frame.
const bool GOptionsEditorRightMarginFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorRightMarginFrame"), &OptionsEditorRightMarginFrameDeclaration);

} // namespace

// The plain base frame is built, since this page adds no Init or data hooks.
TMyOptionsBaseFrame* OptionsEditorRightMarginFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorRightMarginFrame"),
                                 OptionsEditorRightMarginFrameDeclaration());
}
