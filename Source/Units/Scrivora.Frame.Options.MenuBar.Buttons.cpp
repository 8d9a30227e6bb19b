/*
 * Builds the menu bar buttons page and supplies the icon size pair that bar pages share. The
 * declaration has fixed rows for the disabled-button look, blend and reflection, then appends the
 * icon pair and two font choices. After the base GetData fills the controls, the page's override
 * checks the right icon button and the "Custom" font buttons, since a checked radio button cannot
 * be unchecked on its own.
 */
#include "Scrivora.Frame.Options.MenuBar.Buttons.h"

#include "MyControl.RadioGroup.h"
#include "Scrivora.Frame.Options.FontPattern.h"

#include <QAbstractButton>

// The "Large"/"Small" pair of a bar's icons: "Small" stands for AOption True.
std::vector<TOptionRow> BarIconSizeRows(const QString& AOption)
{
  using enum TOptionControl;
  // Only "Small" is bound to AOption, through the check box mapping; "Large" has no option, so
  // nothing loads it and CheckBarIconSize has to check it.
  return {{.Control = ocGroupBox, .Name = "GroupBoxIcons", .Caption = " Icons"},
          {.Control = ocRadioButton, .Name = "RadioButtonLargeIcons", .Caption = "Large", .Group = "GroupBoxIcons"},
          {.Control = ocRadioButton,
           .Name = "RadioButtonSmallIcons",
           .Caption = "Small",
           .Option = AOption,
           .Mapping = TOptionMapping::mkCheckBox,
           .Group = "GroupBoxIcons"}};
}

void CheckBarIconSize(const TMyOptionsBaseFrame& APage, const QString& AOption)
{
  auto* LLarge = qobject_cast<QAbstractButton*>(APage.Control(QStringLiteral("RadioButtonLargeIcons")));
  auto* LSmall = qobject_cast<QAbstractButton*>(APage.Control(QStringLiteral("RadioButtonSmallIcons")));
  // Any stored text other than exactly "True" checks Large, such as "False" or an empty text.
  SetRadioButtonChecked({LLarge, LSmall},
                        ReadOptionText(APage.Declaration().Store, AOption) == u"True" ? LSmall : LLarge);
}

namespace
{

TOptionPageDeclaration OptionsMenuBarButtonsFrameDeclaration()
{
  using enum TOptionControl;
  std::vector<TOptionRow> LRows{
      {.Control = ocGroupBox, .Name = "GroupBoxDisabled", .Caption = " Disabled "},
      {.Name = "CheckBoxBlended", .Caption = "Blended", .Option = "MenuBarBlended", .Group = "GroupBoxDisabled"},
      {.Name = "CheckBoxGrayed", .Caption = "Grayed", .Option = "MenuBarGrayed", .Group = "GroupBoxDisabled"},
      {.Control = ocTrackEdit, .Name = "TrackEditBlend", .Caption = "Blend", .Option = "MenuBarBlend", .Max = 255},
      {.Name = "CheckBoxReflected", .Caption = "Reflected", .Option = "MenuBarReflected"},
  };
  // Appended in this order after the fixed rows: the icon pair, then the font choice and the font
  // size choice, each a group with its Default and Custom buttons.
  for (const std::vector<TOptionRow>& LMore :
       {BarIconSizeRows(QStringLiteral("MenuBarIconSizeSmall")),
        FontChoiceRows(QStringLiteral("ButtonsFont"), QStringLiteral(" Font "),
                       QStringLiteral("MenuBarButtonsUseSystemFont"), QStringLiteral("MenuBarFontName"), false),
        FontChoiceRows(QStringLiteral("ButtonsFontSize"), QStringLiteral(" Font size "),
                       QStringLiteral("MenuBarButtonsUseSystemSize"), QStringLiteral("MenuBarFontSize"), true)})
    LRows.insert(LRows.end(), LMore.begin(), LMore.end());
  return {TOptionStore::osOptions, LRows};
}

class TOptionsMenuBarButtonsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsMenuBarButtonsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsMenuBarButtonsFrame"),
                            OptionsMenuBarButtonsFrameDeclaration())
  {
  }

protected:
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    // Runs after the base GetData: both checks need the controls already filled, and the icon
    // check reads the stored option itself.
    CheckBarIconSize(*this, QStringLiteral("MenuBarIconSizeSmall"));
    CheckCustomFontChoices(*this);
  }
};

const bool GOptionsMenuBarButtonsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsMenuBarButtonsFrame"), &OptionsMenuBarButtonsFrameDeclaration);

} // namespace

TMyOptionsBaseFrame* OptionsMenuBarButtonsFrame(QWidget* AOwner)
{
  return new TOptionsMenuBarButtonsFrame(AOwner);
}
