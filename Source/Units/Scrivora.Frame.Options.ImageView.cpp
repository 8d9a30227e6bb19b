/*
 * Builds the image view options page: an Enabled check box, resampler and kernel combo boxes
 * stored by their text, and a control bar group with visibility and alignment. The EnabledWhen
 * lists tie every other control to Enabled, and the bar's alignment also to its Visible box. A
 * small subclass adds the one rule a declaration cannot express: the kernel combo is usable only
 * while the resampler reads "Kernel", so each resampler change reruns SetFields.
 */
#include "Scrivora.Frame.Options.ImageView.h"

#include "Scrivora.Frame.Options.Base.h"

#include <QComboBox>

namespace
{

TOptionPageDeclaration OptionsImageViewFrameDeclaration()
{
  using enum TOptionControl;
  using enum TOptionMapping;
  return {TOptionStore::osOptions,
          {
              {.Name = "CheckBoxEnabled", .Caption = " Enabled", .Option = "ImageViewEnabled"},
              // The names of the image library's resamplers and kernels, never translated.
              {.Control = ocComboBox,
               .Name = "ComboBoxResampler",
               .Caption = "Resampler",
               .Option = "ImageViewResampler",
               .Mapping = mkComboText,
               .Items = {"Draft", "Kernel", "Linear", "Nearest"},
               .EnabledWhen = {"CheckBoxEnabled"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxKernel",
               .Caption = "Kernel",
               .Option = "ImageViewKernel",
               .Mapping = mkComboText,
               .Items = {"Albrecht", "Blackman", "Box", "Cosine", "Cubic", "Gaussian", "Hamming", "Hann", "Hermite",
                         "Lanczos", "Linear", "Mitchell", "Sinsh", "Spline"},
               .EnabledWhen = {"CheckBoxEnabled"}},
              {.Control = ocGroupBox,
               .Name = "GroupBoxControlBar",
               .Caption = "Control bar",
               .EnabledWhen = {"CheckBoxEnabled"}},
              {.Name = "CheckBoxControlBarVisible",
               .Caption = " Visible",
               .Option = "ImageViewControlPanelVisible",
               .Group = "GroupBoxControlBar",
               .EnabledWhen = {"CheckBoxEnabled"}},
              {.Control = ocComboBox,
               .Name = "ComboBoxControlBarAlign",
               .Caption = "Align",
               .Option = "ImageViewControlPanelAlign",
               .Items = {"Bottom", "Top"},
               .Group = "GroupBoxControlBar",
               .EnabledWhen = {"CheckBoxEnabled", "CheckBoxControlBarVisible"}},
          }};
}

class TOptionsImageViewFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsImageViewFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsImageViewFrame"), OptionsImageViewFrameDeclaration())
  {
    // Each change of the resampler text reapplies the enabled states, so switching to or from
    // "Kernel" enables or disables the kernel combo at once.
    connect(Resampler(), &QComboBox::currentTextChanged, this, [this] { SetFields(); });
  }

protected:
  // Only the kernel resampler has a kernel to choose; a stored name the list
  // lacks shows as a marked entry, which is no "Kernel" either.
  void SetFields() override
  {
    // The base pass sets each control's state from EnabledWhen first; disabling afterwards keeps
    // it from re-enabling the kernel combo. With Enabled checked and resampler "Linear", the base
    // enables the kernel combo and this override turns it off again; with "Kernel" the base's
    // result stands.
    TMyOptionsBaseFrame::SetFields();
    if (Resampler()->currentText() != u"Kernel")
      Control(QStringLiteral("ComboBoxKernel"))->setEnabled(false);
  }

private:
  QComboBox* Resampler() const { return static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxResampler"))); }
};

} // namespace

TMyOptionsBaseFrame* OptionsImageViewFrame(QWidget* AOwner)
{
  return new TOptionsImageViewFrame(AOwner);
}
