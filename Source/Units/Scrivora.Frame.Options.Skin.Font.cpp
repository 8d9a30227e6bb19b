/*
 * Builds the options page that picks where the main font comes from: three radio buttons (default,
 * from skin, custom) and a font combo box that is enabled only in custom mode. GetData loads the
 * skin manager's current mode and family into the controls while FInitializing is set. After that,
 * any radio button that becomes checked, or a family picked in the combo, calls UpdateFont.
 * UpdateFont runs PutData, so the choice reaches the skin manager at once rather than waiting for
 * the dialog to be confirmed. The page is registered by name during static initialization and
 * created through OptionsSkinFontFrame.
 */
#include "Scrivora.Frame.Options.Skin.Font.h"

#include "Scrivora.Frame.Options.Base.h"
#include "Skin.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QScopeGuard>

namespace OptionsSkinFontFrameUnit
{
namespace
{

// None of these rows carries an Option key; the frame's own GetData and PutData move the mode and
// family through the skin manager.
TOptionPageDeclaration OptionsSkinFontFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Control = ocRadioButton, .Name = "RadioButtonFontDefault", .Caption = "Default"},
              {.Control = ocRadioButton, .Name = "RadioButtonFontFromSkin", .Caption = "From skin"},
              {.Control = ocRadioButton, .Name = "RadioButtonFontCustom", .Caption = "Custom"},
              {.Control = ocFontComboBox, .Name = "FontComboBoxFont"},
          }};
}

class TOptionsSkinFontFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinFontFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinFontFrame"), OptionsSkinFontFrameDeclaration())
  {
    // A switch between two radio buttons toggles both of them, but only the newly checked one
    // passes AChecked true, so the font is applied once per switch.
    for (const char* LName : {"RadioButtonFontDefault", "RadioButtonFontFromSkin", "RadioButtonFontCustom"})
      connect(Button(LName), &QAbstractButton::toggled, this,
              [this](bool AChecked)
              {
                if (AChecked)
                  UpdateFont();
              });
    // activated is emitted only for a user's choice, not for the setCurrentIndex call in GetData.
    connect(FontBox(), &QComboBox::activated, this, [this] { UpdateFont(); });
  }

protected:
  void GetData() override
  {
    // setChecked below emits toggled. The flag, reset by the scope guard on every exit, keeps
    // UpdateFont from calling PutData while the controls are only half loaded.
    FInitializing = true;
    const auto LDone = qScopeGuard([this] { FInitializing = false; });
    TMyOptionsBaseFrame::GetData();
    const TacFonts& LFonts = DefaultSkinManager().Fonts();
    // findText returns -1 when the stored family is not in the list, which leaves the combo with
    // no selection; PutData then keeps the stored family in custom mode.
    FontBox()->setCurrentIndex(FontBox()->findText(LFonts.MainFont));
    // fmDefault and any mode other than the two named ones select the Default button.
    Button(LFonts.MainMode == TacFontMode::fmCustom     ? "RadioButtonFontCustom"
           : LFonts.MainMode == TacFontMode::fmFromSkin ? "RadioButtonFontFromSkin"
                                                        : "RadioButtonFontDefault")
        ->setChecked(true);
    FontBox()->setEnabled(Button("RadioButtonFontCustom")->isChecked());
  }

  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    TSkinManager& LManager = DefaultSkinManager();
    TacFonts LFonts = LManager.Fonts();
    // Default and From skin replace the whole value; Custom keeps the manager's family unless a
    // combo item is selected.
    if (Button("RadioButtonFontDefault")->isChecked())
      LFonts = {TacFontMode::fmDefault, QFontDatabase::systemFont(QFontDatabase::GeneralFont).family()};
    else if (Button("RadioButtonFontFromSkin")->isChecked())
    {
      // When the current skin names no font family, the system general font is used, the same as
      // in Default mode.
      const QString LSkinFont = LManager.SkinFontFamily(LManager.SkinName());
      LFonts = {TacFontMode::fmFromSkin,
                LSkinFont.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::GeneralFont).family() : LSkinFont};
    }
    else
    {
      LFonts.MainMode = TacFontMode::fmCustom;
      if (FontBox()->currentIndex() >= 0)
        LFonts.MainFont = FontBox()->currentText();
    }
    LManager.BeginUpdate();
    LManager.SetFonts(LFonts);
    LManager.EndUpdate(true, false);
  }

  void SetFields() override
  {
    TMyOptionsBaseFrame::SetFields();
    FontBox()->setEnabled(Button("RadioButtonFontCustom")->isChecked());
  }

private:
  // The font applies at once.
  void UpdateFont()
  {
    if (FInitializing)
      return;
    PutData();
    // The combo follows the Custom button after every applied change.
    FontBox()->setEnabled(Button("RadioButtonFontCustom")->isChecked());
  }

  QAbstractButton* Button(const char* AName) const
  {
    // Unchecked cast: the name must match a radio button row of the declaration.
    return static_cast<QAbstractButton*>(Control(QString::fromLatin1(AName)));
  }
  QComboBox* FontBox() const { return static_cast<QComboBox*>(Control(QStringLiteral("FontComboBoxFont"))); }

  bool FInitializing = false;
};

// Evaluated during static initialization so that the declaration is registered under the page name
// before any page is created.
const bool GOptionsSkinFontFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinFontFrame"), &OptionsSkinFontFrameDeclaration);

} // namespace
} // namespace OptionsSkinFontFrameUnit

TMyOptionsBaseFrame* OptionsSkinFontFrame(QWidget* AOwner)
{
  // AOwner is passed straight to the base frame's constructor.
  return new OptionsSkinFontFrameUnit::TOptionsSkinFontFrame(AOwner);
}
