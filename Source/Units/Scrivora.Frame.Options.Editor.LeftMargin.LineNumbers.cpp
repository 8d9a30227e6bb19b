/*
 * Declares the line number options page as data. It registers the declaration under its page name
 * and exposes a factory that builds a plain base frame from it.
 */
#include "Scrivora.Frame.Options.Editor.LeftMargin.LineNumbers.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsEditorLeftMarginLineNumbersFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // All entries after CheckBoxVisible list it in EnabledWhen. SpinEditStartFrom has Min 0, the
  // only spin edit among these pages that allows zero, and Fallback 1.
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = "Visible", .Option = "LineNumbersEnabled"},
              {.Name = "CheckBoxShowInTens",
               .Caption = "Show in tens",
               .Option = "LeftMarginLineNumbersShowInTens",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowLeadingZeros",
               .Caption = "Show leading zeros",
               .Option = "LeftMarginLineNumbersShowLeadingZeros",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowAfterLastLine",
               .Caption = "Show after last line",
               .Option = "LeftMarginLineNumbersShowAfterLastLine",
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Control = ocSpinEdit,
               .Name = "SpinEditStartFrom",
               .Caption = "Start from",
               .Option = "LeftMarginLineNumbersStartFrom",
               .Fallback = 1,
               .Min = 0,
               .EnabledWhen = {"CheckBoxVisible"}},
          }};
}

// Registration runs during dynamic initialisation, under the same name the factory passes to the
// base frame.
const bool GOptionsEditorLeftMarginLineNumbersFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsEditorLeftMarginLineNumbersFrame"), &OptionsEditorLeftMarginLineNumbersFrameDeclaration);

} // namespace

// Returns a new frame built from a fresh copy of the declaration.
TMyOptionsBaseFrame* OptionsEditorLeftMarginLineNumbersFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsEditorLeftMarginLineNumbersFrame"),
                                 OptionsEditorLeftMarginLineNumbersFrameDeclaration());
}
