/*
 * Declares the top Tidy options page as a single check box bound to TidyAlwaysVisible, shown on
 * the plain base frame.
 */
#include "Scrivora.Frame.Options.Tidy.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsTidyFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAlwaysVisible", .Caption = "Always visible", .Option = "TidyAlwaysVisible"},
          }};
}

} // namespace

TMyOptionsBaseFrame* OptionsTidyFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsTidyFrame"), OptionsTidyFrameDeclaration());
}
