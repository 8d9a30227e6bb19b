/*
 * Declares, registers and builds the toolbar page of the options dialog: a group of three
 * background radio buttons, a top-margin spin edit and the shared icon-size rows, all kept in the
 * options store. The declaration function is used twice: once when the page is registered by name
 * during static initialisation, and again each time the factory builds a frame. The frame reads
 * its data through the base frame and then adjusts the icon-size rows. PutSections writes a flag
 * for the main window to read.
 */
#include "Scrivora.Frame.Options.Toolbar.Options.h"

#include "RaRuraru.IniFile.h"
#include "Scrivora.Frame.Options.MenuBar.Buttons.h"

namespace
{

TOptionPageDeclaration OptionsToolbarOptionsFrameDeclaration()
{
  using enum TOptionControl;
  // The three radio buttons share one option, ToolbarBackground, and differ only by Value 0, 1 or
  // 2; each names GroupBoxBackground as its Group.
  std::vector<TOptionRow> LRows{
      {.Control = ocGroupBox, .Name = "GroupBoxBackground", .Caption = " Background"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonBackgroundHigh",
       .Caption = "High",
       .Option = "ToolbarBackground",
       .Value = 0,
       .Group = "GroupBoxBackground"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonBackgroundLow",
       .Caption = "Low",
       .Option = "ToolbarBackground",
       .Value = 1,
       .Group = "GroupBoxBackground"},
      {.Control = ocRadioButton,
       .Name = "RadioButtonBackgroundTransparent",
       .Caption = "Transparent",
       .Option = "ToolbarBackground",
       .Value = 2,
       .Group = "GroupBoxBackground"},
      {.Control = ocSpinEdit,
       .Name = "SpinEditMarginTop",
       .Caption = "Margin top",
       .Option = "ToolbarMarginTop",
       .Mapping = TOptionMapping::mkSpinValue,
       .Min = 1},
  };
  // The icon-size rows come from the menu bar page's helper, keyed by ToolbarIconSizeSmall, and
  // are appended after this page's own rows.
  const std::vector<TOptionRow> LIcons = BarIconSizeRows(QStringLiteral("ToolbarIconSizeSmall"));
  LRows.insert(LRows.end(), LIcons.begin(), LIcons.end());
  return {TOptionStore::osOptions, LRows};
}

class TOptionsToolbarOptionsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsToolbarOptionsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsToolbarOptionsFrame"),
                            OptionsToolbarOptionsFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // Called after the base read, so CheckBarIconSize works on rows the base has already filled.
    CheckBarIconSize(*this, QStringLiteral("ToolbarIconSizeSmall"));
  }
  // The main window rebuilds its toolbar with the new look. Only into a
  // settings file in use (none is handed under "-noini").
  void PutSections(TCustomIniFile& AFile) override
  {
    // Writes true unconditionally; nothing here compares old and new values first.
    AFile.WriteBoolean(QStringLiteral("ToolbarItemsChanged"), QStringLiteral("Changed"), true);
  }
};

const bool GOptionsToolbarOptionsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsToolbarOptionsFrame"), &OptionsToolbarOptionsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsToolbarOptionsFrame(QWidget* AOwner)
{
  return new TOptionsToolbarOptionsFrame(AOwner);
}
