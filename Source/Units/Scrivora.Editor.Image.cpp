// The image view of a document tab: the picture, its zoom panel, fitting and
// centring, and the image commands.

#include "Scrivora.Editor.Image.h"

#include "Color.h"
#include "Image32.View.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Panel.h"
#include "MyControl.ResizeWatch.h"
#include "MyControl.SignButton.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Skin.h"

#include <QAction>
#include <QBoxLayout>
#include <QFileInfo>
#include <QJsonArray>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <cmath>
#include <functional>

namespace
{

// Marks an image not yet fitted to its tab. CreateImageView sets it as the image's tag. The first
// AlignImageViewControls call made while the tab is visible resets the tag to 0 and fits a picture
// larger than the tab, so that automatic fit happens at most once per image.
constexpr int32_t CFitMarker = 111;
// Fixed width of every panel button made by ImageViewButton. The panel alignment lambda in
// CreateImageView also uses it to place the two rotate buttons from the right edge.
constexpr int32_t CButtonWidth = 21;
// Fixed slider width; AlignImageViewControls reads the widget's actual width when it centres the
// zoom group.
constexpr int32_t CTrackBarWidth = 170;
constexpr int32_t CComboWidth = 60;

// A language file may translate these under their names.
QString ImageErrorText(const QString& AName, const QString& AEnglish)
{
  // An empty lookup result counts as no translation, so the English default is returned in its
  // place.
  const QString LText = LanguageDataModule().GetErrorMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// To the nearest integer, a tie to the even one (banker's rounding).
int32_t RoundEven(double AValue)
{
  // This follows the default floating point rounding mode, which rounds to nearest. For example,
  // 2.5 gives 2 and 3.5 gives 4, where std::lround would give 3 for 2.5.
  return static_cast<int32_t>(std::nearbyint(AValue));
}

// The zoom box takes digits and Backspace only, and applies its text on
// releasing Up or Down and on losing the focus.
class TImageZoomBoxFilter : public QObject
{
public:
  // The filter is a QObject child of AParent, so Qt deletes it together with that object. AApply
  // runs each time the box's text should take effect.
  TImageZoomBoxFilter(QObject* AParent, std::function<void()> AApply) : QObject(AParent), FApply(std::move(AApply)) {}

protected:
  // Returning true swallows the event. Every event not swallowed goes on to the base class, so the
  // combo box and its line edit still handle it.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    switch (AEvent->type())
    {
    case QEvent::KeyPress:
    {
      const auto* LKey = static_cast<QKeyEvent*>(AEvent);
      const QString LText = LKey->text();
      // Backspace carries a control character as its text, so it has to pass here before the text
      // test below would swallow it. Up and Down pass so that the combo box can step through its
      // items.
      if (LKey->key() == Qt::Key_Backspace || LKey->key() == Qt::Key_Up || LKey->key() == Qt::Key_Down)
        break;
      // Keys with no text, such as Left, Delete, Home or a modifier, pass through. A key with text
      // passes only if it is a single ASCII digit. For example, "5" passes, while "%", "-" or a
      // non-ASCII digit is swallowed even though QChar::isDigit is true for the last.
      if (!LText.isEmpty() && !(LText.size() == 1 && LText.at(0).isDigit() && LText.at(0).unicode() < 128))
        return true;
      break;
    }
    case QEvent::KeyRelease:
    {
      const int LKey = static_cast<QKeyEvent*>(AEvent)->key();
      // The combo box changes its item on the key press, so applying on the release reads the text
      // of the newly chosen item.
      if (LKey == Qt::Key_Up || LKey == Qt::Key_Down)
        FApply();
      break;
    }
    // The filter is installed on both the combo box and its line edit, so leaving the box can
    // apply the text twice. Both calls set the same scale from the same text.
    case QEvent::FocusOut: FApply(); break;
    default: break;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FApply;
};

// When AAction is given, the button takes its icon, its state and its triggering from the action,
// and AClick is never connected. AClick is used only when the action is null.
QToolButton* ImageViewButton(QWidget* AParent, const char* AName, QAction* AAction, std::function<void()> AClick,
                             const QString& ASign)
{
  auto* LButton = new TSignButton(AParent, ASign);
  LButton->setObjectName(QString::fromLatin1(AName));
  LButton->setAutoRaise(true);
  if (AAction)
    LButton->setDefaultAction(AAction);
  else
    QObject::connect(LButton, &QToolButton::clicked, LButton, std::move(AClick));
  // The style is set after setDefaultAction, so the action's text does not appear beside the icon.
  LButton->setToolButtonStyle(Qt::ToolButtonIconOnly);
  LButton->setFixedWidth(CButtonWidth);
  return LButton;
}

} // namespace

// Returns an empty object for a tab that has no image. Each widget is read only if it exists, and
// a missing one reports an empty string or 0. "rotation" is the quarter-turn count from 0 to 3
// kept by the rotate commands, and "tabSize" is [width, height].
QJsonObject ImageViewStateJson(TsTabSheet* ATabSheet)
{
  const TsTabSheet::TImageView& LView = ATabSheet->ImageView();
  if (!LView.Image32)
    return {};
  // The label is found by the object name CreateImageView gives it; findChild searches all
  // descendants of the panel.
  const auto* LLabel = LView.ImageViewControlPanel
                           ? LView.ImageViewControlPanel->findChild<QLabel*>(QStringLiteral("ImageViewLabelInfo"))
                           : nullptr;
  // qobject_cast yields null if the stored widget is not a QSlider; "trackBar" then reports 0.
  const auto* LTrackBar = qobject_cast<const QSlider*>(LView.ImageViewTrackBarZoom);
  return QJsonObject{{QStringLiteral("width"), LView.Image32->Bitmap().width()},
                     {QStringLiteral("height"), LView.Image32->Bitmap().height()},
                     {QStringLiteral("scale"), LView.Image32->Scale()},
                     {QStringLiteral("zoomText"),
                      LView.ImageViewComboBoxZoom ? LView.ImageViewComboBoxZoom->currentText() : QString()},
                     {QStringLiteral("trackBar"), LTrackBar ? LTrackBar->value() : 0},
                     {QStringLiteral("info"), LLabel ? LLabel->text() : QString()},
                     {QStringLiteral("rotation"), LView.ImageRotate},
                     {QStringLiteral("tabSize"), QJsonArray{ATabSheet->width(), ATabSheet->height()}}};
}

// Sets the scale at which the whole bitmap fits the tab. For example, a 1600 x 900 bitmap in an
// 800 x 600 tab gives min(0.5, 0.667) = 0.5. A picture smaller than the tab gives a ratio above 1,
// which is passed to ValidateImageScale like any other.
void TsTabSheet::ScaleImage()
{
  TImage32* LImage = FImageView.Image32;
  if (!LImage)
    return;
  const int LWidth = LImage->Bitmap().width();
  const int LHeight = LImage->Bitmap().height();
  // A bitmap with zero width or height, as left by a failed or skipped load, would divide by zero
  // below.
  if (LWidth <= 0 || LHeight <= 0)
    return;
  // Both sides fit, whatever the two aspect ratios.
  const double LScale = ValidateImageScale(std::min(double(width()) / LWidth, double(height()) / LHeight));
  // Single precision as the view keeps it, rounded down so that it still fits.
  float LSingle = static_cast<float>(LScale);
  // For example, 0.1 as a float is about 0.100000001, which is larger than the double 0.1.
  // std::nextafter then takes the float just below it, so the scaled picture does not exceed the
  // tab by a fraction of a pixel.
  if (double(LSingle) > LScale)
    LSingle = std::nextafter(LSingle, 0.0f);
  LImage->SetScale(LSingle);
}

// Centres the picture in the viewport, lays out the zoom controls in the panel, and shows the
// current scale in the combo box and on the slider. It is called after every scale change and from
// the resize watches, and does nothing until both the combo box and the image exist.
void TsTabSheet::AlignImageViewControls()
{
  TImageView& V = FImageView;
  if (!V.ImageViewComboBoxZoom || !V.Image32)
    return;
  TImage32* LImage = V.Image32;
  const QImage& LBitmap = LImage->Bitmap();
  // The first alignment with the tab on the screen fits a picture larger
  // than the tab.
  if (LImage->Tag() == CFitMarker && isVisible())
  {
    LImage->SetTag(0);
    if (LBitmap.height() > height() || LBitmap.width() > width())
      ScaleImage();
  }
  const double LScale = LImage->Scale();
  const QWidget* LViewport = LImage->viewport();
  // For example, a viewport 800 wide with a 1000 pixel bitmap at scale 0.5 gives (800 - 500) / 2 =
  // 150. A picture larger than the viewport gets a negative offset, so it overflows equally on
  // both sides.
  LImage->SetOffset(QPoint((LViewport->width() - RoundEven(LScale * LBitmap.width())) / 2,
                           (LViewport->height() - RoundEven(LScale * LBitmap.height())) / 2));
  constexpr int32_t f = 3;
  QWidget* LCombo = V.ImageViewComboBoxZoom;
  QWidget* LTrackBar = V.ImageViewTrackBarZoom;
  QWidget* LZoomIn = V.ImageViewSpeedButtonZoomIn;
  QWidget* LZoomOut = V.ImageViewSpeedButtonZoomOut;
  QWidget* LZoomToFit = V.ImageViewSpeedButtonZoomToFit;
  // The combo box was checked above; the other zoom parts are placed only when all of them exist.
  if (V.ImageViewControlPanel && LTrackBar && LZoomIn && LZoomOut && LZoomToFit)
  {
    const int LPanelHeight = V.ImageViewControlPanel->height();
    const QRect LContents = V.ImageViewControlPanel->contentsRect();
    // The group is centred on the tab's width, not the panel's. For example, a tab 800 wide with
    // widget widths 60, 170 and 21 gives (800 + 6 - 60 - 170 - 21) / 2 = 277. Zoom-to-fit then
    // lands at 250, zoom out at 346, the slider at 367 and zoom in at 537.
    const int LComboLeft = (width() + 2 * f - LCombo->width() - LTrackBar->width() - LZoomIn->width()) / 2;
    const int LComboTop = (LPanelHeight - LCombo->height()) / 2;
    LCombo->move(LComboLeft, LComboTop);
    LZoomToFit->setGeometry(LComboLeft - LZoomToFit->width() - 2 * f, LContents.top(), LZoomToFit->width(),
                            LContents.height());
    LZoomOut->setGeometry(LComboLeft + LCombo->width() + 3 * f, LContents.top(), LZoomOut->width(), LContents.height());
    // geometry().right() + 1 equals left + width, so each widget starts exactly where the previous
    // one ends.
    LTrackBar->setGeometry(LZoomOut->geometry().right() + 1, LContents.top(), LTrackBar->width(), LContents.height());
    LZoomIn->setGeometry(LTrackBar->geometry().right() + 1, LContents.top(), LZoomIn->width(), LContents.height());
  }
  // For example, scale 0.5 shows 50%, and a scale of 0.125 shows 12%, because 12.5 rounds to the
  // even neighbour.
  const int32_t LPercent = RoundEven(LScale * 100);
  {
    const QSignalBlocker LBlockCombo(V.ImageViewComboBoxZoom);
    V.ImageViewComboBoxZoom->setEditText(QString::number(LPercent) + u'%');
  }
  if (auto* LSlider = qobject_cast<QSlider*>(LTrackBar))
  {
    // Without the blocker, setValue would emit valueChanged and call ApplyImageZoom. That call
    // would replace an exact fitted scale with the rounded percent and run this method again.
    // QSlider clamps the value to 10..800, so a fitted scale of 0.05 shows 10 on the slider while
    // the combo box shows 5%.
    const QSignalBlocker LBlockSlider(LSlider);
    LSlider->setValue(LPercent);
  }
}

// Reads the combo box's text as a percent after removing every "%". For example, "150%" gives 150
// and then a scale of 1.5. Text that is not a number, such as an empty box, changes nothing and
// stays in the box until the next alignment rewrites it.
void TsTabSheet::ApplyImageZoomText()
{
  if (!FImageView.ImageViewComboBoxZoom || !FImageView.Image32)
    return;
  QString LText = FImageView.ImageViewComboBoxZoom->currentText();
  LText.remove(u'%');
  bool LOk = false;
  const int LValue = LText.toInt(&LOk);
  if (!LOk)
    return;
  FImageView.Image32->SetScale(static_cast<float>(ValidateImageScale(LValue / 100.0)));
  AlignImageViewControls();
}

// The slider and the zoom step commands both come here with a whole percent.
void TsTabSheet::ApplyImageZoom(int32_t AZoom)
{
  if (!FImageView.Image32)
    return;
  FImageView.Image32->SetScale(static_cast<float>(ValidateImageScale(AZoom / 100.0)));
  AlignImageViewControls();
}

// The members of the tab's image view are filled before the final AlignImageViewControls call,
// since that method returns early while the combo box is missing. A failed load shows a message,
// and the tab is still created with whatever bitmap the image holds.
void TEditor::CreateImageView(TsTabSheet* ATabSheet, const TEditorOpenParams& AParams)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  TsTabSheet::TImageView& V = ATabSheet->ImageView();
  auto* LImage = new TImage32(ATabSheet->PanelContent());
  LImage->setObjectName(QStringLiteral("Image32"));
  // Scale 1 together with the fit marker leaves the choice between actual size and fitting to the
  // first alignment made while the tab is visible.
  LImage->SetScale(1);
  LImage->SetTag(CFitMarker);
  // The edit colour is applied as the Base colour only when the skin provider is a TSkinManager;
  // otherwise the palette is left unchanged.
  if (auto* LSkin = qobject_cast<TSkinManager*>(FSkinProvider))
  {
    QPalette LPalette = LImage->palette();
    LPalette.setColor(QPalette::Base, ColorToQColor(LSkin->EditColor()));
    LImage->setPalette(LPalette);
  }
  const QString LResampler = LOptions.ImageViewResampler();
  // The option value X becomes the class name "TXResampler". A kernel class name is set only for
  // the Kernel resampler.
  LImage->SetResamplerClassName(QStringLiteral("T%1Resampler").arg(LResampler));
  if (LResampler == QLatin1String("Kernel"))
    LImage->SetKernelClassName(QStringLiteral("T%1Kernel").arg(LOptions.ImageViewKernel()));
  V.Image32 = LImage;
  ATabSheet->PanelContent()->layout()->addWidget(LImage);
  ATabSheet->SetPageControl(FPageControl);
  if (!AParams.Filename.isEmpty())
  {
    V.Bitmap32Filename = AParams.Filename;
    QString LReason;
    QSize LClaimed;
    // LClaimed is used only for TooLarge, and LReason only for Unreadable.
    switch (LImage->LoadFromFile(AParams.Filename, LReason, &LClaimed))
    {
    case TImage32::TLoadResult::Loaded: break;
    case TImage32::TLoadResult::TooLarge:
      ShowErrorMessage(
          Format(ImageErrorText(QStringLiteral("ImageTooLarge"),
                                QStringLiteral("The picture '%s' of %s x %s pixels is too large to show.")),
                 {AParams.Filename, LClaimed.width(), LClaimed.height()}));
      break;
    case TImage32::TLoadResult::Unreadable:
      ShowErrorMessage(Format(
          ImageErrorText(QStringLiteral("ImageUnreadable"), QStringLiteral("The picture '%s' cannot be read: %s")),
          {AParams.Filename, LReason}));
      break;
    }
  }

  auto* LPanel = new TMyPanel(ATabSheet->PanelContent());
  LPanel->setObjectName(QStringLiteral("ImageViewControlPanel"));
  V.ImageViewControlPanel = LPanel;
  AlignControlPanel(ATabSheet, LPanel, LOptions.ImageViewControlPanelAlign());
  LPanel->setVisible(LOptions.ImageViewControlPanelVisible());

  auto* LLabel = new QLabel(LPanel);
  LLabel->setObjectName(QStringLiteral("ImageViewLabelInfo"));
  const QFileInfo LInfo(AParams.Filename);
  // The label stays empty when there is no file name or the file no longer exists. Otherwise it
  // shows, for example, "1920 x 1080  " followed by the size text. adjustSize gives the label a
  // height, which LAlignPanel needs to centre it vertically.
  if (!AParams.Filename.isEmpty() && LInfo.exists())
    LLabel->setText(QStringLiteral("%1 x %2  %3")
                        .arg(LImage->Bitmap().width())
                        .arg(LImage->Bitmap().height())
                        .arg(ImageFileSizeText(LInfo.size())));
  LLabel->adjustSize();

  // The QPointer becomes null once the tab is destroyed, so each callback below that captures it
  // checks it before touching the tab.
  QPointer<TsTabSheet> LTab(ATabSheet);
  V.ImageViewSpeedButtonZoomToFit = ImageViewButton(
      LPanel, "ImageViewSpeedButtonZoomToFit", Actions.ActionImageViewZoomToFit,
      [this, LTab]
      {
        if (LTab)
          ImageViewZoomToFit();
      },
      QString(QChar(0x25A1)));
  auto* LSlider = new QSlider(Qt::Horizontal, LPanel);
  LSlider->setObjectName(QStringLiteral("ImageViewTrackBarZoom"));
  // The range matches the extremes of the combo box list, 10% to 800%, and the value 100 matches
  // the starting scale of 1.
  LSlider->setRange(10, 800);
  LSlider->setValue(100);
  LSlider->setTickPosition(QSlider::NoTicks);
  LSlider->setFixedWidth(CTrackBarWidth);
  QObject::connect(LSlider, &QSlider::valueChanged, LSlider,
                   [LTab](int AValue)
                   {
                     if (LTab)
                       LTab->ApplyImageZoom(AValue);
                   });
  V.ImageViewTrackBarZoom = LSlider;

  auto* LCombo = new TMyComboBox(LPanel);
  LCombo->setObjectName(QStringLiteral("ImageViewComboBoxZoom"));
  LCombo->setEditable(true);
  // With NoInsert, typed text never adds an item to the list.
  LCombo->setInsertPolicy(QComboBox::NoInsert);
  LCombo->setMaxVisibleItems(12);
  for (const char* LItem : {"800%", "700%", "600%", "500%", "400%", "300%", "200%", "100%", "75%", "50%", "25%", "10%"})
    LCombo->addItem(QString::fromLatin1(LItem));
  LCombo->setEditText(QStringLiteral("100%"));
  // Four characters hold "800%". Since the filter lets through only digits, at most four digits
  // such as "9999" can be typed.
  LCombo->lineEdit()->setMaxLength(4);
  LCombo->setFixedWidth(CComboWidth);
  const auto LApply = [LTab]
  {
    if (LTab)
      LTab->ApplyImageZoomText();
  };
  // The filter goes on the line edit as well as on the combo box, because key presses and focus
  // changes reach the line edit while the user types.
  auto* LFilter = new TImageZoomBoxFilter(LCombo, LApply);
  LCombo->installEventFilter(LFilter);
  LCombo->lineEdit()->installEventFilter(LFilter);
  // Choosing an item from the list applies it at once.
  QObject::connect(LCombo, &QComboBox::activated, LCombo, LApply);
  V.ImageViewComboBoxZoom = LCombo;

  // These click lambdas call the editor commands, which act on the active page rather than on this
  // tab.
  V.ImageViewSpeedButtonZoomOut = ImageViewButton(
      LPanel, "ImageViewSpeedButtonZoomOut", Actions.ActionImageViewZoomOut, [this] { ImageViewZoomOut(); },
      QString(QChar(0x2212)));
  V.ImageViewSpeedButtonZoomIn = ImageViewButton(
      LPanel, "ImageViewSpeedButtonZoomIn", Actions.ActionImageViewZoomIn, [this] { ImageViewZoomIn(); },
      QStringLiteral("+"));
  auto* LRotateCounterClockwise = ImageViewButton(
      LPanel, "ImageViewSpeedButtonRotateCounterClockwise", Actions.ActionImageViewRotateCounterClockwise,
      [this] { ImageViewRotateCounterClockwise(); }, QString(QChar(0x21BA)));
  auto* LRotateClockwise = ImageViewButton(
      LPanel, "ImageViewSpeedButtonRotateClockwise", Actions.ActionImageViewRotateClockwise,
      [this] { ImageViewRotateClockwise(); }, QString(QChar(0x21BB)));
  // The label on the left and the rotate buttons on the right; the zoom
  // parts are placed by AlignImageViewControls.
  const auto LAlignPanel = [LTab, LPanel, LLabel, LRotateClockwise, LRotateCounterClockwise]
  {
    if (!LTab)
      return;
    const QRect LContents = LPanel->contentsRect();
    LLabel->move(LContents.left() + 6, LContents.top() + (LContents.height() - LLabel->height()) / 2);
    LRotateClockwise->setGeometry(LContents.right() + 1 - CButtonWidth, LContents.top(), CButtonWidth,
                                  LContents.height());
    LRotateCounterClockwise->setGeometry(LContents.right() + 1 - 2 * CButtonWidth, LContents.top(), CButtonWidth,
                                         LContents.height());
    LTab->AlignImageViewControls();
  };
  // The watch is a child of the panel, and LAlignPanel is its callback. LAlignPanel is also run
  // once at once, so the panel is laid out before any event arrives.
  LPanel->installEventFilter(new TResizeWatch(LPanel, LAlignPanel));
  LAlignPanel();

  // This watch is parented to the panel although it filters the tab sheet, so it is deleted along
  // with the panel.
  ATabSheet->installEventFilter(new TResizeWatch(LPanel,
                                                 [LTab]
                                                 {
                                                   if (LTab)
                                                     LTab->AlignImageViewControls();
                                                 }));
  MoveNewTabLast();
  if (AParams.TabVisible && AParams.SetActivePage)
    SetActivePage(ATabSheet);
  // If the tab is visible by now, this first alignment also resolves the fit marker.
  ATabSheet->AlignImageViewControls();
}

// Reapplies the visibility and alignment options to an existing panel. It does nothing for a tab
// without an image panel.
void TEditor::AlignImageControlPanel(TsTabSheet* ATabSheet)
{
  TMyPanel* LPanel = ATabSheet->ImageView().ImageViewControlPanel;
  if (!LPanel)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  LPanel->setVisible(LOptions.ImageViewControlPanelVisible());
  AlignControlPanel(ATabSheet, LPanel, LOptions.ImageViewControlPanelAlign());
}

// Rounds the percent to the nearest ten, then steps by 10, or by 25 from 200 up. For example, 137
// zoomed in gives 140 + 10 = 150, and 225 zoomed in gives 220 + 25 = 245, since 22.5 rounds to 22.
// The result is not clamped here.
int32_t TEditor::ImageZoomStep(int32_t APercent, bool AZoomIn)
{
  const int32_t LStep = APercent >= 200 ? 25 : 10;
  const int32_t LTens = RoundEven(APercent / 10.0) * 10;
  return AZoomIn ? LTens + LStep : LTens - LStep;
}

// The thresholds 1023, 1048575 and 1073741823 are 1024^n - 1 for n = 1, 2, 3. For example, 1536
// bytes gives 1536000 / 1024 = 1500 thousandths, then 150 hundredths, then "1.5" with the Kilobyte
// text. 1100 bytes gives 1074, then 107, then "1.07".
QString TEditor::ImageFileSizeText(qint64 ASize)
{
  const TLanguageDataModule& LLanguage = LanguageDataModule();
  if (ASize <= 1023)
    return QStringLiteral("%1 %2").arg(ASize).arg(LLanguage.GetConstant(QStringLiteral("Bytes")));
  int LPower = 1;
  const char* LUnit = "Kilobyte";
  if (ASize > 1073741823)
  {
    LPower = 3;
    LUnit = "Gigabyte";
  }
  else if (ASize > 1048575)
  {
    LPower = 2;
    LUnit = "Megabyte";
  }
  // t = trunc(s * 1000 / 1024^n) / 1000, then trunc(t * 100) / 100, in
  // whole numbers so that no rounding of a fraction creeps in.
  const qint64 LDivisor = qint64(1) << (10 * LPower);
  const qint64 LThousandths = ASize * 1000 / LDivisor;
  const qint64 LHundredths = LThousandths / 10;
  QString LNumber = QString::number(LHundredths / 100);
  const qint64 LFraction = LHundredths % 100;
  // A whole number gets no decimal point. A fraction of 50 prints as "5", and one of 7 prints as
  // "07".
  if (LFraction != 0)
  {
    LNumber += u'.';
    LNumber +=
        LFraction % 10 == 0 ? QString::number(LFraction / 10) : QString::number(LFraction).rightJustified(2, u'0');
  }
  return LNumber + u' ' + LLanguage.GetConstant(QString::fromLatin1(LUnit));
}

void TEditor::ImageViewZoomIn()
{
  TsTabSheet* LPage = GetActivePage();
  // The slider's value serves as the current percent. Because the slider clamps to its range, a
  // fitted 5% zooms in from 10, to 20.
  auto* LSlider = LPage ? qobject_cast<QSlider*>(LPage->ImageView().ImageViewTrackBarZoom) : nullptr;
  if (LSlider)
    LPage->ApplyImageZoom(ImageZoomStep(LSlider->value(), true));
}

void TEditor::ImageViewZoomOut()
{
  TsTabSheet* LPage = GetActivePage();
  auto* LSlider = LPage ? qobject_cast<QSlider*>(LPage->ImageView().ImageViewTrackBarZoom) : nullptr;
  if (LSlider)
    LPage->ApplyImageZoom(ImageZoomStep(LSlider->value(), false));
}

// Unlike the first automatic alignment, this fits whatever the picture's size. It may therefore
// enlarge a picture smaller than the tab, as far as ValidateImageScale allows.
void TEditor::ImageViewZoomToFit()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->ImageView().Image32)
    return;
  LPage->ScaleImage();
  LPage->AlignImageViewControls();
}

void TEditor::ImageViewRotateClockwise()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->ImageView().Image32)
    return;
  LPage->ImageView().Image32->Rotate90();
  // ImageRotate counts clockwise quarter turns modulo 4, so four clockwise turns bring it back to
  // 0. Each rotation refits and recentres the picture.
  LPage->ImageView().ImageRotate = (LPage->ImageView().ImageRotate + 1) % 4;
  LPage->ScaleImage();
  LPage->AlignImageViewControls();
}

void TEditor::ImageViewRotateCounterClockwise()
{
  TsTabSheet* LPage = GetActivePage();
  if (!LPage || !LPage->ImageView().Image32)
    return;
  LPage->ImageView().Image32->Rotate270();
  // Adding 3 rather than subtracting 1 keeps the left operand of % non-negative. For example, 0
  // becomes 3, where (0 - 1) % 4 would be -1 in C++.
  LPage->ImageView().ImageRotate = (LPage->ImageView().ImageRotate + 3) % 4;
  LPage->ScaleImage();
  LPage->AlignImageViewControls();
}

void RegisterImageViewCommandOperations()
{
  using enum TEditorCommand;
  using TMethod = void (TEditor::*)();
  const std::pair<TEditorCommand, TMethod> LRows[] = {
      {ecImageViewZoomIn, &TEditor::ImageViewZoomIn},
      {ecImageViewZoomOut, &TEditor::ImageViewZoomOut},
      {ecImageViewZoomToFit, &TEditor::ImageViewZoomToFit},
      {ecImageViewRotateClockwise, &TEditor::ImageViewRotateClockwise},
      {ecImageViewRotateCounterClockwise, &TEditor::ImageViewRotateCounterClockwise}};
  // Each command calls its method on the active editor and does nothing when there is none. The
  // pointer to member is captured by value for each row.
  for (const auto& [LCommand, LMethod] : LRows)
    SetCommandOperation(LCommand,
                        [AMethod = LMethod](TMainForm& F, const TCommandArg&)
                        {
                          if (TEditor* LEditor = F.ActiveEditor())
                            (LEditor->*AMethod)();
                        });
}
