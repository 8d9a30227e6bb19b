/*
 * Declares the clipboard history page for the plain base frame: an enable check box and an
 * item-count spin edit that is enabled only while the check box is checked, each mapped to one
 * option and registered by the page name.
 */
#include "Scrivora.Frame.Options.Application.ClipboardHistory.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsApplicationClipboardHistoryFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // The count maps as text, with fallback 16 and minimum 1 handed to the base frame.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxClipboardHistoryEnabled", .Caption = "Enabled", .Option = "ClipboardHistoryEnabled"},
              {.Control = ocSpinEdit,
               .Name = "SpinEditClipboardHistoryItemsCount",
               .Caption = "Items count",
               .Option = "ClipboardHistoryItemsCount",
               .Mapping = mkSpinText,
               .Fallback = 16,
               .Min = 1,
               .EnabledWhen = {"CheckBoxClipboardHistoryEnabled"}},
          }};
}

const bool GOptionsApplicationClipboardHistoryFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsApplicationClipboardHistoryFrame"), &OptionsApplicationClipboardHistoryFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsApplicationClipboardHistoryFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsApplicationClipboardHistoryFrame"),
                                 OptionsApplicationClipboardHistoryFrameDeclaration());
}
