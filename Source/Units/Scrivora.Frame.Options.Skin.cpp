/*
 * Builds the main skin options page: engine on or off, skin selector, optimizing priority,
 * extended borders, four track bars for hue, saturation, brightness and transparency, and a button
 * that opens a skins download address from the settings file. Edits are previewed live, because
 * the handlers push each change to the skin manager or to window opacity as it happens. Init takes
 * a snapshot of the manager's state and of the main window's opacity. CancelData restores that
 * snapshot, and PutData commits borders, priority and transparency. FUpdating keeps the handlers
 * from applying anything while GetData fills the controls.
 */
#include "Scrivora.Frame.Options.Skin.h"

#include "Color.h"
#include "LinkOpener.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"
#include "SkinColorize.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScopeGuard>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QUrl>
#include <QVBoxLayout>
#include <cmath>

namespace OptionsSkinFrameUnit
{
namespace
{

// Where "Download all skins" leads: a key of the settings file that no page
// edits, empty (the button disabled) until a packager or the user sets it.
QString SkinsDownloadAddress()
{
  // Without an ini file the address is empty, which keeps the download button disabled.
  if (!AppParams.UseIni)
    return QString();
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // A missing key gives the empty default; surrounding spaces are trimmed off.
  return LIni.ReadString(QStringLiteral("Options"), QStringLiteral("SkinsDownloadAddress"), QString()).trimmed();
}

TOptionPageDeclaration OptionsSkinFrameDeclaration()
{
  using enum TOptionControl;
  // The check boxes other than Active carry no Option; GetData and PutData pass them to the skin
  // manager directly. BuildTracks inserts a slider line under each colorization label.
  return {
      TOptionStore::osOptions,
      {
          {.Name = "CheckBoxActive", .Caption = " Active", .Option = "EnableSkinEngine"},
          {.Control = ocComboBox, .Name = "SkinSelector", .Caption = "Skin"},
          {.Control = ocComboBox,
           .Name = "ComboBoxOptimizingPriority",
           .Caption = "Optimizing priority",
           .Items = {"Speed", "Memory"}},
          {.Control = ocGroupBox, .Name = "GroupBoxExtendedBorders", .Caption = " Extended borders "},
          {.Name = "CheckBoxExtendedBordersEnabled", .Caption = " Enabled", .Group = "GroupBoxExtendedBorders"},
          {.Name = "CheckBoxExtendedBordersFull",
           .Caption = " Full",
           .Group = "GroupBoxExtendedBorders",
           .EnabledWhen = {"CheckBoxExtendedBordersEnabled"}},
          {.Control = ocGroupBox, .Name = "GroupBoxColorization", .Caption = "Colorization"},
          {.Control = ocLabel, .Name = "LabelHueOffset", .Caption = "HUE Offset", .Group = "GroupBoxColorization"},
          {.Control = ocLabel, .Name = "LabelSaturation", .Caption = "Saturation", .Group = "GroupBoxColorization"},
          {.Control = ocLabel, .Name = "LabelBrightness", .Caption = "Brightness", .Group = "GroupBoxColorization"},
          {.Control = ocLabel, .Name = "LabelTransparency", .Caption = "Transparency", .Group = "GroupBoxColorization"},
          {.Control = ocButton, .Name = "ButtonDownloadAllSkins", .Caption = "Download all skins"},
      }};
}

// The hue track bar: under a skin it shows the hue of each position in a
// strip along its bottom.
class THueTrackBar : public QSlider
{
public:
  // Horizontal only; the strip is drawn along the bottom edge of the widget.
  explicit THueTrackBar(QWidget* AParent) : QSlider(Qt::Horizontal, AParent) {}

  // clNone means there is no global color, and the strip is then not turned.
  TColor FGlobalColor = clNone;
  // The manager's hue offset as of the last RefreshHueStrip.
  int32_t FTrackBarHueOffset = 0;

protected:
  void paintEvent(QPaintEvent* AEvent) override
  {
    QSlider::paintEvent(AEvent);
    // The plain slider is enough when no skin is active.
    if (!DefaultSkinManager().Active())
      return;
    QStyleOptionSlider LOption;
    initStyleOption(&LOption);
    const QRect LGroove = style()->subControlRect(QStyle::CC_Slider, &LOption, QStyle::SC_SliderGroove, this);
    // At least 1, so the division below never divides by zero.
    const int LWidth = std::max(1, LGroove.width());
    // $5353FF: red in the lowest byte.
    const QColor LStart = ColorToQColor(TColor(0x5353FF));
    const int LGlobalHue = FGlobalColor == clNone ? -1 : ColorToQColor(FGlobalColor).hsvHue();
    // The difference is brought into 0 to 359. For example, global hue 30 and offset 90 give (-60
    // % 360 + 360) % 360, which is 300. An achromatic color has hsvHue -1 and gives 0.
    const int LTurn = LGlobalHue < 0 ? 0 : ((LGlobalHue - FTrackBarHueOffset) % 360 + 360) % 360;
    QPainter LPainter(this);
    for (int LX = 0; LX < LWidth; ++LX)
    {
      // The hue follows the position. For a 200-pixel groove, x 100 gives 180, and x 199 rounds
      // 358.2 to 358. The % 360 folds a value rounded up to 360 back to 0.
      const int LHue = int(std::lround(double(LX) * 360.0 / LWidth)) % 360;
      // The start color is first turned to the position's hue, then by LTurn, so the strip tracks
      // the skin's global color.
      LPainter.setPen(ColorizeColor(ColorizeColor(LStart, LHue, 0, 0), LTurn, 0, 0));
      // Each column is a vertical line over the bottom three pixel rows of the widget.
      LPainter.drawLine(LGroove.left() + LX, height() - 3, LGroove.left() + LX, height() - 1);
    }
  }
};

struct TTrackRow
{
  // Object name of the declared label that the slider line goes under.
  const char* Label;
  // Object name given to the created slider; ApplyTrack chooses what to change by this name.
  const char* Track;
  // Object name of the label that shows the current value.
  const char* Value;
  int Min;
  int Max;
};

// Transparency starts at 50, so the window can never be made fully transparent.
constexpr TTrackRow CTracks[] = {{"LabelHueOffset", "TrackBarHueOffset", "LabelHueOffsetValue", 0, 360},
                                 {"LabelSaturation", "TrackBarSaturation", "LabelSaturationValue", -100, 100},
                                 {"LabelBrightness", "TrackBarBrightness", "LabelBrightnessValue", -100, 100},
                                 {"LabelTransparency", "TrackBarTransparency", "LabelTransparencyValue", 50, 255}};

// The main window, whose transparency the page sets with the dialog's.
QWidget* MainWindowOf(QWidget* APage)
{
  // The dialog is the page's top-level window, and the main window is the top-level window of the
  // dialog's parent; the result is null when the dialog has no parent.
  QWidget* LDialog = APage->window();
  return LDialog && LDialog->parentWidget() ? LDialog->parentWidget()->window() : nullptr;
}

void SetOpacity(QWidget* AWindow, int32_t AValue)
{
  if (AWindow)
    AWindow->setWindowOpacity(AValue >= 255 ? 1.0 : std::max(0, AValue) / 255.0);
}

class TOptionsSkinFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinFrame(QWidget* AOwner)
      : TMyOptionsBaseFrame(AOwner, QStringLiteral("OptionsSkinFrame"), OptionsSkinFrameDeclaration())
  {
    // Must run before anything that calls Track, because Track finds the sliders only after they
    // exist.
    BuildTracks();
    // clicked is emitted for user clicks but not for setChecked, so GetData's loading does not
    // reach these handlers; FUpdating guards them as well.
    connect(Button("CheckBoxActive"), &QAbstractButton::clicked, this,
            [this](bool AChecked)
            {
              if (FUpdating)
                return;
              DefaultSkinManager().SetActive(AChecked);
              SetFields();
            });
    connect(Button("CheckBoxExtendedBordersEnabled"), &QAbstractButton::clicked, this,
            [this](bool AChecked)
            {
              // The enable rules are applied even while updating, so Full follows Enabled during
              // loading too.
              SetFields();
              if (!FUpdating)
                DefaultSkinManager().SetExtendedBorders(AChecked);
            });
    connect(Button("CheckBoxExtendedBordersFull"), &QAbstractButton::clicked, this,
            [this](bool AChecked)
            {
              if (!FUpdating)
                DefaultSkinManager().SetExtBordersMode(AChecked ? TacExtBordersMode::ebmFull
                                                                : TacExtBordersMode::ebmShadow);
            });
    // activated is emitted only for a user's choice; a new skin can change the global color, so
    // the hue strip is refreshed after it.
    connect(Selector(), &QComboBox::activated, this,
            [this](int AIndex)
            {
              if (FUpdating || AIndex < 0)
                return;
              DefaultSkinManager().SetSkinName(Selector()->itemText(AIndex));
              RefreshHueStrip();
            });
    connect(Button("ButtonDownloadAllSkins"), &QAbstractButton::clicked, this, [this] { DownloadAllSkins(); });
    // The tooltip falls back to English when the language module has no text for the constant.
    const QString LNoEffect = LanguageDataModule().GetConstant(QStringLiteral("NoEffectOnThisPlatform"));
    for (const char* LName :
         {"CheckBoxExtendedBordersEnabled", "CheckBoxExtendedBordersFull", "ComboBoxOptimizingPriority"})
      Control(QString::fromLatin1(LName))
          ->setToolTip(LNoEffect.isEmpty() ? QStringLiteral("No effect on this platform") : LNoEffect);
  }

protected:
  void Init() override
  {
    const TSkinManager& LManager = DefaultSkinManager();
    // Snapshot for CancelData, taken before any live edit can change the manager.
    FActive = LManager.Active();
    FSkinName = LManager.SkinName();
    FHueOffset = LManager.HueOffset();
    FSaturation = LManager.Saturation();
    FBrightness = LManager.Brightness();
    FExtendedBorders = LManager.ExtendedBorders();
    FExtBordersMode = LManager.ExtBordersMode();
    QWidget* LMain = MainWindowOf(this);
    // The opacity is read back from the main window and rounded, so 0.5 gives 128. Without a main
    // window, the stored value is clamped to the track's range.
    FAlphaBlendValue = LMain ? int32_t(std::lround(LMain->windowOpacity() * 255.0))
                             : std::clamp(OptionsContainer().AlphaBlendValue(), 50, 255);
    // True whenever the window is not fully opaque; CancelData uses 255 when it is false.
    FAlphaBlend = FAlphaBlendValue != 255;
    Selector()->clear();
    Selector()->addItems(LManager.ChoosableSkinNames());
  }

  void GetData() override
  {
    FUpdating = true;
    const auto LDone = qScopeGuard([this] { FUpdating = false; });
    TMyOptionsBaseFrame::GetData();
    const TSkinManager& LManager = DefaultSkinManager();
    // A skin name missing from the list leaves the selector with no selection.
    Selector()->setCurrentIndex(Selector()->findText(LManager.SkinName()));
    Track("TrackBarHueOffset")->setValue(LManager.HueOffset());
    Track("TrackBarSaturation")->setValue(LManager.Saturation());
    Track("TrackBarBrightness")->setValue(LManager.Brightness());
    // Clamped to the track's range of 50 to 255.
    Track("TrackBarTransparency")->setValue(std::clamp(FAlphaBlendValue, 50, 255));
    Button("CheckBoxExtendedBordersEnabled")->setChecked(LManager.ExtendedBorders());
    Button("CheckBoxExtendedBordersFull")->setChecked(LManager.ExtBordersMode() == TacExtBordersMode::ebmFull);
    Priority()->setCurrentIndex(OptimizingPriorityToIndex(LManager.OptimizingPriority()));
    // setValue emits valueChanged only when the value actually changes, so the labels are
    // refreshed here explicitly.
    UpdateValueLabels();
  }

  void PutData() override
  {
    TMyOptionsBaseFrame::PutData();
    TSkinManager& LManager = DefaultSkinManager();
    // Skin name, hue, saturation and brightness were already applied while editing; only these
    // settings are written here.
    LManager.SetExtendedBorders(Button("CheckBoxExtendedBordersEnabled")->isChecked());
    LManager.SetExtBordersMode(Button("CheckBoxExtendedBordersFull")->isChecked() ? TacExtBordersMode::ebmFull
                                                                                  : TacExtBordersMode::ebmShadow);
    LManager.SetOptimizingPriority(IndexToOptimizingPriority(Priority()->currentIndex()));
    // The transparency the user confirmed is the one windows open with.
    OptionsContainer().SetAlphaBlendValue(Track("TrackBarTransparency")->value());
  }

  void SetFields() override
  {
    TMyOptionsBaseFrame::SetFields();
    const bool LActive = Button("CheckBoxActive")->isChecked();
    // Every direct child widget except Active follows Active; the lines after the loop then apply
    // the finer rules again, which the loop would otherwise override.
    for (QObject* LChild : children())
      if (auto* LWidget = qobject_cast<QWidget*>(LChild); LWidget && LWidget != Button("CheckBoxActive"))
        LWidget->setEnabled(LActive);
    Button("CheckBoxExtendedBordersFull")->setEnabled(Button("CheckBoxExtendedBordersEnabled")->isChecked());
    // Needs both an active engine and an address read from the settings file.
    Button("ButtonDownloadAllSkins")->setEnabled(LActive && !FDownloadAddress.isEmpty());
    RefreshHueStrip();
  }

  void CancelData() override
  {
    TSkinManager& LManager = DefaultSkinManager();
    const TOptionsContainer& LOptions = OptionsContainer();
    // The snapshot is restored in one update, and the highlight sections are rebuilt from the
    // stored options, not from the page's controls.
    LManager.BeginUpdate();
    LManager.SetActive(FActive);
    LManager.SetSkinName(FSkinName);
    LManager.SetHueOffset(FHueOffset);
    LManager.SetSaturation(FSaturation);
    LManager.SetBrightness(FBrightness);
    LManager.SetExtendedBorders(FExtendedBorders);
    LManager.SetExtBordersMode(FExtBordersMode);
    LManager.SetCommonSections(GetHighlightTabSkinSection(LManager, LOptions.HighlightActiveTabUseSkinColors(),
                                                          LOptions.HighlightActiveTabBackgroundColor(),
                                                          LOptions.HighlightActiveTabForegroundColor()));
    LManager.EndUpdate(true, LOptions.SkinAllowAnimation());
    // Only the main window's opacity is restored here.
    SetOpacity(MainWindowOf(this), FAlphaBlend ? FAlphaBlendValue : 255);
  }

private:
  void BuildTracks()
  {
    for (const TTrackRow& LRow : CTracks)
    {
      QWidget* LLabel = Control(QString::fromLatin1(LRow.Label));
      auto* LLayout = LLabel ? qobject_cast<QVBoxLayout*>(LLabel->parentWidget()->layout()) : nullptr;
      // Rows whose label is missing, or whose parent layout is not a vertical box layout, get no
      // slider.
      if (!LLayout)
        continue;
      QWidget* LParent = LLabel->parentWidget();
      // Only the hue row gets a THueTrackBar; RefreshHueStrip casts to that type without checking.
      QSlider* LTrack = QString::fromLatin1(LRow.Track) == u"TrackBarHueOffset" ? new THueTrackBar(LParent)
                                                                                : new QSlider(Qt::Horizontal, LParent);
      LTrack->setObjectName(QString::fromLatin1(LRow.Track));
      LTrack->setRange(LRow.Min, LRow.Max);
      LTrack->setMinimumWidth(260);
      LTrack->setFocusPolicy(Qt::StrongFocus);
      // The filter applies key releases and clicks on the groove; see eventFilter.
      LTrack->installEventFilter(this);
      auto* LMin = new QLabel(QString::number(LRow.Min), LParent);
      auto* LMax = new QLabel(QString::number(LRow.Max), LParent);
      LMin->setObjectName(QString::fromLatin1(LRow.Track) + QStringLiteral("Min"));
      LMax->setObjectName(QString::fromLatin1(LRow.Track) + QStringLiteral("Max"));
      // Disabled so the range ends look greyed out next to the value label.
      LMin->setEnabled(false);
      LMax->setEnabled(false);
      auto* LValue = new QLabel(LParent);
      LValue->setObjectName(QString::fromLatin1(LRow.Value));
      // Wide enough for "-1000", so the line does not shift as the value changes.
      LValue->setMinimumWidth(LValue->fontMetrics().horizontalAdvance(QStringLiteral("-1000")));
      // The label's mnemonic moves focus to the slider.
      static_cast<QLabel*>(LLabel)->setBuddy(LTrack);
      auto* LLine = new QHBoxLayout;
      LLine->addWidget(LMin);
      LLine->addWidget(LTrack, 1);
      LLine->addWidget(LMax);
      LLine->addWidget(LValue);
      // The line is inserted directly below the label in the same vertical layout.
      LLayout->insertLayout(LLayout->indexOf(LLabel) + 1, LLine);
      connect(LTrack, &QSlider::valueChanged, this,
              [this, LTrack](int AValue)
              {
                // Moving the slider only updates the tooltip and the labels; applying waits for a
                // release.
                LTrack->setToolTip(QString::number(AValue));
                UpdateValueLabels();
              });
      connect(LTrack, &QSlider::sliderReleased, this, [this, LTrack] { ApplyTrack(LTrack); });
    }
  }

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // A released key applies the position; a released mouse button comes
    // as sliderReleased, or here for a click on the groove.
    if (AEvent->type() == QEvent::KeyRelease || AEvent->type() == QEvent::MouseButtonRelease)
      if (auto* LTrack = qobject_cast<QSlider*>(AWatched); LTrack && !LTrack->isSliderDown())
        ApplyTrack(LTrack);
    return TMyOptionsBaseFrame::eventFilter(AWatched, AEvent);
  }

  void ApplyTrack(QSlider* ATrack)
  {
    if (FUpdating)
      return;
    TSkinManager& LManager = DefaultSkinManager();
    const QString LName = ATrack->objectName();
    const int LValue = ATrack->value();
    if (LName == u"TrackBarHueOffset" || LName == u"TrackBarSaturation")
    {
      // An unchanged value skips the full update.
      if ((LName == u"TrackBarHueOffset" ? LManager.HueOffset() : LManager.Saturation()) == LValue)
        return;
      LManager.BeginUpdate();
      if (LName == u"TrackBarHueOffset")
        LManager.SetHueOffset(LValue);
      else
        LManager.SetSaturation(LValue);
      LManager.EndUpdate(true, OptionsContainer().SkinAllowAnimation());
      RefreshHueStrip();
    }
    else if (LName == u"TrackBarBrightness")
      LManager.SetBrightness(LValue);
    else if (LName == u"TrackBarTransparency")
    {
      // The main window and the dialog take the same opacity, so the preview shows on both.
      SetOpacity(MainWindowOf(this), LValue);
      SetOpacity(window(), LValue);
    }
  }

  void UpdateValueLabels()
  {
    // Rows skipped by BuildTracks have no value label, so Track is called only for sliders that
    // exist.
    for (const TTrackRow& LRow : CTracks)
      if (auto* LLabel = findChild<QLabel*>(QString::fromLatin1(LRow.Value)))
        LLabel->setText(QString::number(Track(LRow.Track)->value()));
  }

  void RefreshHueStrip()
  {
    // The unchecked cast relies on BuildTracks creating a THueTrackBar under this name.
    auto* LHue = static_cast<THueTrackBar*>(Track("TrackBarHueOffset"));
    LHue->FGlobalColor = DefaultSkinManager().GlobalColor();
    LHue->FTrackBarHueOffset = DefaultSkinManager().HueOffset();
    LHue->update();
  }

  void DownloadAllSkins()
  {
    // Only a web address from the settings, handed to the desktop's browser.
    const QString& LAddress = FDownloadAddress;
    // An empty address fails the check too and shows an error instead of opening anything.
    if (!IsSkinsDownloadAddress(LAddress))
    {
      ShowErrorMessage(QStringLiteral("Not a web address: %1").arg(LAddress));
      return;
    }
    if (!OpenWebLink(LAddress))
      ShowErrorMessage(QStringLiteral("Nothing opened %1").arg(LAddress));
  }

  QAbstractButton* Button(const char* AName) const
  {
    return static_cast<QAbstractButton*>(Control(QString::fromLatin1(AName)));
  }
  // The sliders are not declared controls, so they are found by object name among all descendants;
  // the result is null when the name is absent.
  QSlider* Track(const char* AName) const { return findChild<QSlider*>(QString::fromLatin1(AName)); }
  QComboBox* Selector() const { return static_cast<QComboBox*>(Control(QStringLiteral("SkinSelector"))); }
  QComboBox* Priority() const { return static_cast<QComboBox*>(Control(QStringLiteral("ComboBoxOptimizingPriority"))); }

  // Read once with the page: the enable rules run at every toggle.
  const QString FDownloadAddress = SkinsDownloadAddress();
  // Lines from FActive to FSkinName hold the snapshot Init takes for CancelData.
  bool FActive = false;
  bool FAlphaBlend = false;
  // On the 0 to 255 scale used by the transparency track.
  int32_t FAlphaBlendValue = 255;
  bool FExtendedBorders = false;
  TacExtBordersMode FExtBordersMode = TacExtBordersMode::ebmFull;
  int32_t FHueOffset = 0;
  int32_t FSaturation = 0;
  int32_t FBrightness = 0;
  QString FSkinName;
  bool FUpdating = false;
};

const bool GOptionsSkinFrameRegistered =
    RegisterOptionPageDeclaration(QStringLiteral("OptionsSkinFrame"), &OptionsSkinFrameDeclaration);

} // namespace
} // namespace OptionsSkinFrameUnit

bool IsSkinsDownloadAddress(const QString& AAddress)
{
  const QUrl LUrl(AAddress.trimmed(), QUrl::StrictMode);
  const QString LScheme = LUrl.scheme().toLower();
  return LUrl.isValid() && !LUrl.host().isEmpty() && (LScheme == u"http" || LScheme == u"https");
}

TMyOptionsBaseFrame* OptionsSkinFrame(QWidget* AOwner)
{
  return new OptionsSkinFrameUnit::TOptionsSkinFrame(AOwner);
}
