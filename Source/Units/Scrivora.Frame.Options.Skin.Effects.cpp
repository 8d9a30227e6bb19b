/*
 * Builds the skin effects page. Only Allow animation is a stored option; the other four check
 * boxes mirror settings of the default skin manager. GetData loads the base option and then reads
 * the effects and blend-on-move state from the manager. PutData stores the option and pushes all
 * five states to the manager inside one BeginUpdate and EndUpdate bracket. Clicking Blend on move
 * applies it to the manager at once.
 */
#include "Scrivora.Frame.Options.Skin.Effects.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"

#include <QAbstractButton>
#include <QScopeGuard>

namespace OptionsSkinEffectsFrameUnit
{
namespace
{

TOptionPageDeclaration OptionsSkinEffectsFrameDeclaration()
{
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxAllowAnimation", .Caption = "Allow animation", .Option = "SkinAllowAnimation"},
              {.Name = "CheckBoxAllowAeroBlurring", .Caption = "Allow aero blurring"},
              {.Name = "CheckBoxAllowGlowing", .Caption = "Allow glowing"},
              {.Name = "CheckBoxAllowOuterEffects", .Caption = "Allow outer effects"},
              {.Name = "CheckBoxBlendOnMove", .Caption = " Blend on move"},
          }};
}

class TOptionsSkinEffectsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinEffectsFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinEffectsFrame"), OptionsSkinEffectsFrameDeclaration())
  {
    // A click applies blend-on-move immediately, except while GetData is filling the controls and
    // FUpdating is set.
    connect(Button("CheckBoxBlendOnMove"), &QAbstractButton::clicked, this,
            [this](bool AChecked)
            {
              if (!FUpdating)
                DefaultSkinManager().SetBlendOnMoving(AChecked);
            });
    // The window manager draws windows here: these are kept for the
    // settings only.
    const QString LText = LanguageDataModule().GetConstant(QStringLiteral("NoEffectOnThisPlatform"));
    // Each of the four manager-backed boxes gets the translated NoEffectOnThisPlatform text as its
    // tooltip, or the English text when the translation is empty.
    for (const char* LName :
         {"CheckBoxAllowAeroBlurring", "CheckBoxAllowGlowing", "CheckBoxAllowOuterEffects", "CheckBoxBlendOnMove"})
      Button(LName)->setToolTip(LText.isEmpty() ? QStringLiteral("No effect on this platform") : LText);
  }

protected:
  void GetData() override
  {
    FUpdating = true;
    // The scope guard clears FUpdating on every exit from GetData, including an exception thrown
    // by the base call.
    const auto LDone = qScopeGuard([this] { FUpdating = false; });
    TMyOptionsBaseFrame::GetData();
    const TSkinManager& LManager = DefaultSkinManager();
    Button("CheckBoxAllowAeroBlurring")->setChecked(LManager.Effects().AllowAeroBluring);
    Button("CheckBoxAllowGlowing")->setChecked(LManager.Effects().AllowGlowing);
    Button("CheckBoxAllowOuterEffects")->setChecked(LManager.Effects().AllowOuterEffects);
    Button("CheckBoxBlendOnMove")->setChecked(LManager.BlendOnMoving());
  }

  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    TSkinManager& LManager = DefaultSkinManager();
    // Animation is read once and passed both to SetSkinAnimation and to EndUpdate.
    const bool LAnimation = Button("CheckBoxAllowAnimation")->isChecked();
    LManager.BeginUpdate();
    // The effects are passed in the order aero blurring, glowing, outer effects.
    LManager.SetEffects({Button("CheckBoxAllowAeroBlurring")->isChecked(), Button("CheckBoxAllowGlowing")->isChecked(),
                         Button("CheckBoxAllowOuterEffects")->isChecked()});
    SetSkinAnimation(LManager, LAnimation);
    LManager.SetBlendOnMoving(Button("CheckBoxBlendOnMove")->isChecked());
    LManager.EndUpdate(true, LAnimation);
  }

private:
  // Looks up a control by its declared row name.
  QAbstractButton* Button(const char* AName) const
  {
    return static_cast<QAbstractButton*>(Control(QString::fromLatin1(AName)));
  }

  // True only while GetData runs.
  bool FUpdating = false;
};

const bool GOptionsSkinEffectsFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinEffectsFrame"), &OptionsSkinEffectsFrameDeclaration);

} // namespace
} // namespace OptionsSkinEffectsFrameUnit

TMyOptionsBaseFrame* OptionsSkinEffectsFrame(QWidget* AOwner)
{
  return new OptionsSkinEffectsFrameUnit::TOptionsSkinEffectsFrame(AOwner);
}
