/*
 * Declares the SVG preview options page in the osOptions store on the plain base frame. Visible
 * enables every other control. Width, which has a fallback of 400 and a minimum of 1, needs
 * Visible checked and Auto size unchecked, and the fixed color combo needs both Visible and Use
 * fixed color checked.
 */
#include "Scrivora.Frame.Options.SVGPreview.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsSVGPreviewFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "SVGPreviewVisible"},
              {.Name = "CheckBoxAutoSize",
               .Caption = " Auto size",
               .Option = "SVGPreviewAutoSize",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxAlign",
               .Caption = "Align",
               .Option = "SVGPreviewAlign",
               .Items = {"Left", "Right"},
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditWidth",
               .Caption = "Width",
               .Option = "SVGPreviewWidth",
               .Fallback = 400,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible", "!CheckBoxAutoSize"}},
              {.Name = "CheckBoxUseFixedColor",
               .Caption = " Use fixed color",
               .Option = "SVGPreviewUseFixedColor",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocColorComboBox,
               .Name = "ColorComboBoxFixedColor",
               .Caption = "Fixed color",
               .Option = "SVGPreviewFixedColor",
               .EnabledWhen = {"CheckBoxVisible", "CheckBoxUseFixedColor"}},
          }};
}

} // namespace

// Builds the page straight from the declaration; the base frame loads and saves each row by its
// option name.
TMyOptionsBaseFrame* OptionsSVGPreviewFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSVGPreviewFrame"), OptionsSVGPreviewFrameDeclaration());
}
