/*
 * Builds the scaling page, where three radio buttons (auto, percent, pixels per inch) stand for
 * the Scaling option values 0, 1 and 2, while a percent combo and a track edit both edit the
 * PixelsPerInch option. Init fills the combo with the percents of a fixed set of DPI values plus
 * the stored one. GetData checks the radio for Scaling and sets both controls from PixelsPerInch.
 * PutData writes Scaling and the DPI of the checked choice. Percent and DPI convert through
 * ScalingPercentOf and ScalingPixelsPerInchOf, both relative to 96 DPI.
 */
#include "Scrivora.Frame.Options.Application.Scaling.h"

#include "MyControl.TrackEdit.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.Base.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <algorithm>
#include <cmath>

namespace
{

// The controls hold no option of their own: two options stand for the
// three choices, so GetData and PutData below map them.
TOptionPageDeclaration OptionsApplicationScalingFrameDeclaration()
{
  using enum TOptionControl;
  return {TOptionStore::osOptions,
          {
              {.Control = ocRadioButton, .Name = "RadioButtonAuto", .Caption = " Auto"},
              {.Control = ocRadioButton, .Name = "RadioButtonPercent", .Caption = " Percent"},
              {.Control = ocComboBox, .Name = "ComboBoxPercent", .EnabledWhen = {"RadioButtonPercent"}},
              {.Control = ocRadioButton, .Name = "RadioButtonPixelsPerInch", .Caption = " Pixels Per Inch"},
              {.Control = ocTrackEdit,
               .Name = "TrackEdit",
               .Min = 48,
               .Max = 300,
               .EnabledWhen = {"RadioButtonPixelsPerInch"}},
              {.Control = ocLabel,
               .Name = "LabelScaleChange",
               .Caption = "Some scaling changes may not be displayed correctly until you restart the application."},
          }};
}

// Both conversions round through this: 112.5 becomes 112, 113.5 becomes 114.
int32_t RoundHalfEven(double AValue)
{
  return static_cast<int32_t>(std::nearbyint(AValue)); // the default rounding mode is to even
}

// Missing or non-numeric option text gives 0, so a missing PixelsPerInch makes Init add a "0%"
// item.
int32_t IntegerOption(const char* AName)
{
  bool LOk = false;
  const int32_t LValue = ReadOptionText(TOptionStore::osOptions, QString::fromLatin1(AName)).toInt(&LOk);
  return LOk ? LValue : 0;
}

void SetIntegerOption(const char* AName, int32_t AValue)
{
  WriteOptionText(TOptionStore::osOptions, QString::fromLatin1(AName), QString::number(AValue));
}

// Same form as the combo items, "125%"; GetData finds its item by this exact text.
QString PercentText(int32_t APercent)
{
  return QString::number(APercent) + u'%';
}

class TOptionsApplicationScalingFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsApplicationScalingFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsApplicationScalingFrame"),
                            OptionsApplicationScalingFrameDeclaration())
  {
  }

protected:
  // The fixed DPI values give 100%, 125%, 150%, 175%, 200%, 225%, 250% and 300%. The stored DPI's
  // percent is added when missing (108 adds 112%), and sorting puts it in order.
  void Init() override
  {
    std::vector<int32_t> LPercents;
    for (const int32_t LPixels : {96, 120, 144, 168, 192, 216, 240, 288})
      LPercents.push_back(ScalingPercentOf(LPixels));
    const int32_t LStored = ScalingPercentOf(IntegerOption("PixelsPerInch"));
    if (std::find(LPercents.begin(), LPercents.end(), LStored) == LPercents.end())
      LPercents.push_back(LStored);
    std::sort(LPercents.begin(), LPercents.end());
    auto* LCombo = Combo();
    LCombo->clear();
    for (const int32_t LPercent : LPercents)
      LCombo->addItem(PercentText(LPercent));
    // Without a ScaleChange message the label keeps its declared caption.
    const QString LMessage = LanguageDataModule().GetMessage(QStringLiteral("ScaleChange"));
    if (!LMessage.isEmpty())
      static_cast<QLabel*>(Control(QStringLiteral("LabelScaleChange")))->setText(LMessage);
  }
  void GetData() override
  {
    TMyOptionsBaseFrame::GetData();
    const int32_t LScaling = IntegerOption("Scaling");
    const int32_t LPixels = IntegerOption("PixelsPerInch");
    // Any Scaling value other than 1 or 2 checks Auto.
    Button(LScaling == 1   ? "RadioButtonPercent"
           : LScaling == 2 ? "RadioButtonPixelsPerInch"
                           : "RadioButtonAuto")
        ->setChecked(true);
    // Both controls are set from PixelsPerInch whatever the mode. findText gives -1 when no item
    // matches, leaving no item chosen; Init adds the stored percent, so it normally matches.
    Combo()->setCurrentIndex(Combo()->findText(PercentText(ScalingPercentOf(LPixels))));
    Track()->SetValue(LPixels);
    SetFields();
  }
  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    // Auto stores 96 DPI with Scaling 0.
    if (Button("RadioButtonAuto")->isChecked())
    {
      SetIntegerOption("Scaling", 0);
      SetIntegerOption("PixelsPerInch", 96);
    }
    else if (Button("RadioButtonPercent")->isChecked())
    {
      SetIntegerOption("Scaling", 1);
      // The chosen percent converts back: "125%" gives 120, "112%" gives 107.52, rounded to 108.
      SetIntegerOption("PixelsPerInch", ScalingPixelsPerInchOf(Combo()->currentText()));
    }
    else
    {
      SetIntegerOption("Scaling", 2);
      SetIntegerOption("PixelsPerInch", Track()->Value());
    }
  }
  // Cancel runs the same load from the options as GetData.
  void CancelData() override { GetData(); }

private:
  QAbstractButton* Button(const char* AName) const
  {
    return static_cast<QAbstractButton*>(Control(QString::fromLatin1(AName)));
  }
  QComboBox* Combo() const { return static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxPercent"))); }
  TMyTrackEdit* Track() const { return static_cast<TMyTrackEdit*>(Control(QStringLiteral("TrackEdit"))); }
};

const bool GOptionsApplicationScalingFrameRegistered = RegisterOptionPageDeclaration(
    QStringLiteral("OptionsApplicationScalingFrame"), &OptionsApplicationScalingFrameDeclaration);

} // namespace

// 144 gives 150; 130 gives 135.42, rounded to 135.
int32_t ScalingPercentOf(int32_t APixelsPerInch)
{
  return RoundHalfEven(APixelsPerInch / 96.0 * 100.0);
}

// Removes the first '%' and every space, then trims and parses: " 150 %" gives 150 and so 144.
// Text that does not parse counts as 100, giving 96.
int32_t ScalingPixelsPerInchOf(const QString& APercentText)
{
  QString LText = APercentText;
  const qsizetype LPercent = LText.indexOf(u'%');
  if (LPercent >= 0)
    LText.remove(LPercent, 1);
  LText.remove(u' ');
  bool LOk = false;
  int32_t LNumber = LText.trimmed().toInt(&LOk);
  if (!LOk)
    LNumber = 100;
  return RoundHalfEven(LNumber / 100.0 * 96.0);
}

TMyOptionsBaseFrame* OptionsApplicationScalingFrame(QWidget* AOwner)
{
  return new TOptionsApplicationScalingFrame(AOwner);
}
