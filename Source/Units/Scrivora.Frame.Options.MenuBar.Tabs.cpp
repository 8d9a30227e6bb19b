/*
 * Builds the menu bar tabs options page: spin edits and check boxes for tab size and look, with
 * the tab font choice and font size choice placed between them, all from one declaration that is
 * also registered under the page name at startup. GetData is extended so the "Custom" font buttons
 * are checked after the base fills the controls.
 */
#include "Scrivora.Frame.Options.MenuBar.Tabs.h"

#include "Scrivora.Frame.Options.FontPattern.h"

namespace
{

TOptionPageDeclaration OptionsMenuBarTabsFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  // Tab height cannot drop below 1; the padding, margin and spacing spin edits set no minimum.
  std::vector<TOptionRow> LRows{
      {.Control = ocSpinEdit,
       .Name = "SpinEditTabHeight",
       .Caption = "Tab height",
       .Option = "MenubarTabHeight",
       .Mapping = mkSpinValue,
       .Min = 1},
      {.Name = "CheckBoxShowMenu", .Caption = "Show menu", .Option = "MenuBarTabsShowMenu"},
  };
  // Appends a block at the end; the calls below run in order, so the rows come as fixed rows, font
  // choice, more rows, size choice, then spacing.
  const auto LAppend = [&LRows](const std::vector<TOptionRow>& AMore)
  { LRows.insert(LRows.end(), AMore.begin(), AMore.end()); };
  LAppend(FontChoiceRows(QStringLiteral("TabsFont"), QStringLiteral(" Font "),
                         QStringLiteral("MenuBarTabsUseSystemFont"), QStringLiteral("MenuBarTabsFontName"), false));
  LAppend({
      {.Name = "CheckBoxBoldActiveTab", .Caption = "Bold active tab", .Option = "MenuBarTabsBoldActiveTab"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditTabPadding",
       .Caption = "Tab padding",
       .Option = "MenubarTabPadding",
       .Mapping = mkSpinValue},
      {.Control = ocSpinEdit,
       .Name = "SpinEditTabMargin",
       .Caption = "Tab margin",
       .Option = "MenubarTabMargin",
       .Mapping = mkSpinValue},
      {.Name = "CheckBoxEnlargeActiveTab", .Caption = "Enlarge active tab", .Option = "MenuBarEnlargeActiveTab"},
  });
  LAppend(FontChoiceRows(QStringLiteral("TabsFontSize"), QStringLiteral(" Font size "),
                         QStringLiteral("MenuBarTabsUseSystemFontSize"), QStringLiteral("MenuBarTabsFontSize"), true));
  LAppend({{.Control = ocSpinEdit,
            .Name = "SpinEditTabSpacing",
            .Caption = "Tab spacing",
            .Option = "MenubarTabSpacing",
            .Mapping = mkSpinValue}});
  return {TOptionStore::osOptions, LRows};
}

class TOptionsMenuBarTabsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsMenuBarTabsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsMenuBarTabsFrame"), OptionsMenuBarTabsFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    CheckCustomFontChoices(*this);
  }
};

const bool GOptionsMenuBarTabsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsMenuBarTabsFrame"), &OptionsMenuBarTabsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsMenuBarTabsFrame(QWidget* AOwner)
{
  return new TOptionsMenuBarTabsFrame(AOwner);
}
