/*
 * Declares the Tidy display page, with six check boxes, a spin edit for the error count and an
 * Auto/No/Yes combo, all bound to options store keys, and shows it on the plain base frame.
 */
#include "Scrivora.Frame.Options.Tidy.Display.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

// The spin edit binds TidyShowErrors through mkSpinValue with a minimum of 1, so values below 1
// are not offered from this page. The other rows use their control's default mapping.
TOptionPageDeclaration OptionsTidyDisplayFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxQuiet", .Caption = "Quiet", .Option = "TidyQuiet"},
              {.Name = "CheckBoxEmacs", .Caption = "Emacs", .Option = "TidyEmacs"},
              {.Name = "CheckBoxShowFilename", .Caption = "Show filename", .Option = "TidyShowFilename"},
              {.Name = "CheckBoxShowInfo", .Caption = "Show info", .Option = "TidyShowInfo"},
              {.Name = "CheckBoxShowMarkup", .Caption = "Show markup", .Option = "TidyShowMarkup"},
              {.Name = "CheckBoxShowWarnings", .Caption = "Show warnings", .Option = "TidyShowWarnings"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditShowErrors",
               .Caption = "Show errors",
               .Option = "TidyShowErrors",
               .Mapping = TOptionMapping::mkSpinValue,
               .Min = 1},
              {.Control = ocComboBox,
               .Name = "ComboBoxShowBodyOnly",
               .Caption = "Show body only",
               .Option = "TidyShowBodyOnly",
               .Items = {"Auto", "No", "Yes"}},
          }};
}

} // namespace

// Nothing is overridden, so the base frame is created directly for AOwner.
TMyOptionsBaseFrame* OptionsTidyDisplayFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyDisplayFrame"),
                                 OptionsTidyDisplayFrameDeclaration());
}
