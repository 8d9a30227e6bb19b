/*
 * Declares and registers the ruler options page and builds it as a plain base frame.
 */
#include "Scrivora.Frame.Options.Editor.Ruler.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorRulerFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // No row names EnabledWhen, so the height spin and the two check rows are not tied to Visible;
  // the height has Fallback 18 and Min 1.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "RulerVisible"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditHeight",
               .Caption = "Height",
               .Option = "RulerHeight",
               .Fallback = 18,
               .Min = 1},
              {.Name = "CheckBoxShowGuideLine", .Caption = "Show guide line", .Option = "RulerShowGuideLine"},
              {.Name = "CheckBoxShowSelection", .Caption = "Show selection", .Option = "RulerShowSelection"},
          }};
}

const bool GOptionsEditorRulerFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsEditorRulerFrame"), &OptionsEditorRulerFrameDeclaration);

} // namespace

// Uses the same key as the registration above, with a freshly built declaration.
TMyOptionsBaseFrame* OptionsEditorRulerFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorRulerFrame"),
                                 OptionsEditorRulerFrameDeclaration());
}
