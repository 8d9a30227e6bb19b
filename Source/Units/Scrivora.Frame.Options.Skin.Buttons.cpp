/*
 * Declares the skin buttons page in the osOptions store with two check boxes, Show button focus
 * rect and Use button colors, handled by the plain base frame and registered under the page name
 * at load time.
 */
#include "Scrivora.Frame.Options.Skin.Buttons.h"

#include "Scrivora.Frame.Options.Base.h"

namespace OptionsSkinButtonsFrameUnit
{
namespace
{

TOptionPageDeclaration OptionsSkinButtonsFrameDeclaration()
{
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxShowButtonFocusRect", .Caption = "Show button focus rect", .Option = "ShowButtonFocusRect"},
          {.Name = "CheckBoxUseButtonColors", .Caption = "Use button colors", .Option = "UseButtonColors"},
      }};
}

const bool GOptionsSkinButtonsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinButtonsFrame"), &OptionsSkinButtonsFrameDeclaration);

} // namespace
} // namespace OptionsSkinButtonsFrameUnit

// The declaration sits in an anonymous namespace inside OptionsSkinButtonsFrameUnit, which is why
// the call is qualified.
TMyOptionsBaseFrame* OptionsSkinButtonsFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinButtonsFrame"),
                                 OptionsSkinButtonsFrameUnit::OptionsSkinButtonsFrameDeclaration());
}
