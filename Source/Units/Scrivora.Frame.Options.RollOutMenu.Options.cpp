/*
 * Declares the roll-out menu options page: a Disabled group with Blended and Grayed, a left or
 * right Align combo, and two font choice blocks built by FontChoiceRows, one for the button font
 * and one for its size. A small subclass adds one step after the base GetData for those font
 * choices.
 */
#include "Scrivora.Frame.Options.RollOutMenu.Options.h"

#include "Scrivora.Frame.Options.FontPattern.h"

namespace
{

TOptionPageDeclaration OptionsRollOutMenuOptionsFrameDeclaration()
{
  using enum TOptionControl;
  std::vector<TOptionRow> LRows{
      {.Control = ocGroupBox, .Name = "GroupBoxDisabled", .Caption = " Disabled "},
      {.Name = "CheckBoxBlended", .Caption = "Blended", .Option = "RollOutMenuBlended", .Group = "GroupBoxDisabled"},
      {.Name = "CheckBoxGrayed", .Caption = "Grayed", .Option = "RollOutMenuGrayed", .Group = "GroupBoxDisabled"},
      {.Control = ocComboBox,
       .Name = "ComboBoxAlign",
       .Caption = "Align",
       .Option = "RollOutMenuAlign",
       .Items = {"Left", "Right"}},
  };
  // Appends the font block and then the font size block after the fixed rows, so they appear in
  // that order on the page.
  for (const std::vector<TOptionRow>& LMore :
       {FontChoiceRows(QStringLiteral("ButtonsFont"), QStringLiteral(" Font "),
                       QStringLiteral("RollOutMenuButtonsUseSystemFont"), QStringLiteral("RollOutMenuFontName"), false),
        FontChoiceRows(QStringLiteral("ButtonsFontSize"), QStringLiteral(" Font size "),
                       QStringLiteral("RollOutMenuButtonsUseSystemSize"), QStringLiteral("RollOutMenuFontSize"), true)})
    LRows.insert(LRows.end(), LMore.begin(), LMore.end());
  return {TOptionStore::osOptions, LRows};
}

class TOptionsRollOutMenuOptionsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsRollOutMenuOptionsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsRollOutMenuOptionsFrame"),
                            OptionsRollOutMenuOptionsFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // Runs after the base GetData, so it works on controls that have already been loaded from the
    // stored options.
    CheckCustomFontChoices(*this);
  }
};

// The bool exists only so the registration call runs when the unit is loaded.
const bool GOptionsRollOutMenuOptionsFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsRollOutMenuOptionsFrame"), &OptionsRollOutMenuOptionsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsRollOutMenuOptionsFrame(QWidget* AOwner)
{
  return new TOptionsRollOutMenuOptionsFrame(AOwner);
}
