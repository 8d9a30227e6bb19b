/*
 * Declares the RTF preview options page in the osOptions store and builds it on the plain base
 * frame, which loads and saves each row through its option name. Visible enables every other
 * control. Width, which has a fallback of 400 and a minimum of 1, is enabled only while Visible is
 * checked and Auto size is not.
 */
#include "Scrivora.Frame.Options.RTFPreview.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsRTFPreviewFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "RTFPreviewVisible"},
              {.Name = "CheckBoxAutoSize",
               .Caption = " Auto size",
               .Option = "RTFPreviewAutoSize",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxAlign",
               .Caption = "Align",
               .Option = "RTFPreviewAlign",
               .Items = {"Left", "Right"},
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditWidth",
               .Caption = "Width",
               .Option = "RTFPreviewWidth",
               .Fallback = 400,
               .Min = 1,
               .EnabledWhen = {"CheckBoxVisible", "!CheckBoxAutoSize"}},
          }};
}

} // namespace

TMyOptionsBaseFrame* OptionsRTFPreviewFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsRTFPreviewFrame"), OptionsRTFPreviewFrameDeclaration());
}
