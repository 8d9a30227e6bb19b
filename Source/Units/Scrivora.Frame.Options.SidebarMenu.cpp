/*
 * Declares the sidebar menu options page in the osOptions store: a Visible check box that enables
 * a left or right Align combo and a Show menu on hover box, all handled by the plain base frame.
 */
#include "Scrivora.Frame.Options.SidebarMenu.h"

#include "Scrivora.Frame.Options.Base.h"

namespace
{

TOptionPageDeclaration OptionsSidebarMenuFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxVisible", .Caption = " Visible", .Option = "SidebarMenuVisible"},
              {.Control = ocComboBox,
               .Name = "ComboBoxAlign",
               .Caption = "Align",
               .Option = "SidebarMenuAlign",
               .Items = {"Left", "Right"},
               .EnabledWhen = {"CheckBoxVisible"}},
              {.Name = "CheckBoxShowMenuOnHover",
               .Caption = " Show menu on hover",
               .Option = "SidebarMenuShowMenuOnHover",
               .EnabledWhen = {"CheckBoxVisible"}},
          }};
}

} // namespace

// Creates the page with no subclass.
TMyOptionsBaseFrame* OptionsSidebarMenuFrame(QWidget* AOwner)
{
  return new TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSidebarMenuFrame"),
                                 OptionsSidebarMenuFrameDeclaration());
}
