/*
 * Declares the scroll bar options page entirely as data: an arrow buttons group and a scroll bar
 * group, each with check boxes and a size spin edit mapped to stored options. No subclass is
 * needed, so OptionsSkinScrollBarsFrame builds a plain base frame from the same declaration that
 * is registered under the page name. EnabledWhen chains the rows: arrow size needs Visible checked
 * and Default size unchecked, and scroll bar size needs its Default size unchecked.
 */
#include "Scrivora.Frame.Options.Skin.ScrollBars.h"

#include "Scrivora.Frame.Options.Base.h"

namespace OptionsSkinScrollBarsFrameUnit
{
namespace
{

TOptionPageDeclaration OptionsSkinScrollBarsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Both size spin edits are limited to 12 through 36; a leading "!" in EnabledWhen requires the
  // named check box to be unchecked.
  return {TOptionStore::osOptions,
          {
              {.Control = ocGroupBox, .Name = "GroupBoxArrowButtons", .Caption = "Arrow buttons"},
              {.Name = "CheckBoxArrowButtonsVisible",
               .Caption = " Visible",
               .Option = "ArrowButtonsVisible",
               .Group = "GroupBoxArrowButtons"},
              {.Name = "CheckBoxArrowButtonsDefaultSize",
               .Caption = " Default size",
               .Option = "ArrowButtonsDefaultSize",
               .Group = "GroupBoxArrowButtons",
               .EnabledWhen = {"CheckBoxArrowButtonsVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditArrowButtonsSize",
               .Caption = "Size",
               .Option = "ArrowButtonsSize",
               .Mapping = mkSpinValue,
               .Min = 12,
               .Max = 36,
               .Group = "GroupBoxArrowButtons",
               .EnabledWhen = {"CheckBoxArrowButtonsVisible", "!CheckBoxArrowButtonsDefaultSize"}},
              {.Control = ocGroupBox, .Name = "GroupBoxScrollBar", .Caption = " Scroll bar"},
              {.Name = "CheckBoxScrollWidthDefaultSize",
               .Caption = " Default size",
               .Option = "ScrollBarDefaultSize",
               .Group = "GroupBoxScrollBar"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditScrollWidthSize",
               .Caption = "Size",
               .Option = "ScrollBarSize",
               .Mapping = mkSpinValue,
               .Min = 12,
               .Max = 36,
               .Group = "GroupBoxScrollBar",
               .EnabledWhen = {"!CheckBoxScrollWidthDefaultSize"}},
          }};
}

// Evaluated during static initialization to register the declaration under the page name.
const bool GOptionsSkinScrollBarsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinScrollBarsFrame"), &OptionsSkinScrollBarsFrameDeclaration);

} // namespace
} // namespace OptionsSkinScrollBarsFrameUnit

TMyOptionsBaseFrame* OptionsSkinScrollBarsFrame(QWidget* AOwner)
{
  // The declaration is built a second time for the frame; it is the same function the registration
  // points to.
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinScrollBarsFrame"),
                                 OptionsSkinScrollBarsFrameUnit::OptionsSkinScrollBarsFrameDeclaration());
}
