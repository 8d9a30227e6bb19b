/*
 * Edits four chat sampling options on sliders that hold tenths of the option's value. The
 * constructor builds one title, min, value and max label group per option from a table. One
 * handler per slider refreshes every value label and the slider's tooltip. showEvent loads the
 * stored options, and OK writes them back before closing the dialog with mrOk; Cancel writes
 * nothing. ClassShowModal runs a stack-allocated dialog and reports whether OK closed it.
 */
#include "Scrivora.Dialog.Popup.AIChat.Options.h"

#include "ModalRunner.h"
#include "Scrivora.Options.Container.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QToolTip>
#include <QVBoxLayout>

TPopupAIChatOptionsDialog::TPopupAIChatOptionsDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("PopupAIChatOptionsDialog"));
  setWindowTitle(QStringLiteral("Options"));
  auto* LLayout = new QVBoxLayout(this);
  struct TGroup
  {
    const char* Name;
    const char* Title;
    const char* Min;
    const char* Max;
    int From;
    int To;
  };
  // Min and Max are only the label texts, and From and To are the slider range in tenths. For
  // example, -20..20 shows as -2 to 2. The row order here must match TrackBars(), because the
  // value labels are paired with the sliders by index.
  static const TGroup CGroups[] = {
      {"PresencePenalty", "Presence penalty", "-2", "2", -20, 20},
      {"FrequencyPenalty", "Frequency penalty", "-2", "2", -20, 20},
      {"Temperature", "Temperature", "0", "2", 0, 20},
      {"TopP", "Nucleus sampling (top_p)", "0", "1", 0, 10},
  };
  // Filled in table order and then copied to the named fields, so LBars[0] is presence penalty and
  // LBars[3] is top_p.
  std::array<QSlider*, 4> LBars{};
  for (size_t LIndex = 0; LIndex < std::size(CGroups); ++LIndex)
  {
    const TGroup& LGroup = CGroups[LIndex];
    const QString LName = QString::fromLatin1(LGroup.Name);
    auto* LGrid = new QGridLayout;
    auto* LTitle = new QLabel(QString::fromLatin1(LGroup.Title), this);
    LTitle->setObjectName(QStringLiteral("Label") + LName);
    LTitle->setAlignment(Qt::AlignCenter);
    auto* LMin = new QLabel(QString::fromLatin1(LGroup.Min), this);
    LMin->setObjectName(QStringLiteral("LabelMin") + LName);
    auto* LMax = new QLabel(QString::fromLatin1(LGroup.Max), this);
    LMax->setObjectName(QStringLiteral("LabelMax") + LName);
    LMax->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* LValue = new QLabel(this);
    LValue->setObjectName(QStringLiteral("LabelValue") + LName);
    LValue->setAlignment(Qt::AlignCenter);
    auto* LBar = new QSlider(Qt::Horizontal, this);
    LBar->setObjectName(QStringLiteral("TrackBar") + LName);
    LBar->setRange(LGroup.From, LGroup.To);
    LBar->setPageStep(24);
    LBar->setTickPosition(QSlider::NoTicks);
    // Any slider's change refreshes all four value labels, which keeps every label correct
    // whichever slider moved.
    connect(LBar, &QSlider::valueChanged, this,
            [this, LBar](int APosition)
            {
              UpdateValueLabels();
              LBar->setToolTip(TrackBarValueText(APosition));
              // The tooltip follows the drag only while the handle is held. A change from the
              // keyboard or wheel just updates the stored tooltip.
              if (LBar->isSliderDown())
                QToolTip::showText(QCursor::pos(), LBar->toolTip(), LBar);
            });
    LGrid->addWidget(LTitle, 0, 0, 1, 3);
    LGrid->addWidget(LMin, 1, 0);
    LGrid->addWidget(LValue, 1, 1);
    LGrid->addWidget(LMax, 1, 2);
    LGrid->addWidget(LBar, 2, 0, 1, 3);
    LLayout->addLayout(LGrid);
    LBars[LIndex] = LBar;
    // ValueLabels uses the same index as LBars, which is what UpdateValueLabels relies on.
    ValueLabels[LIndex] = LValue;
  }
  TrackBarPresencePenalty = LBars[0];
  TrackBarFrequencyPenalty = LBars[1];
  TrackBarTemperature = LBars[2];
  TrackBarTopP = LBars[3];
  auto* LButtons = new QHBoxLayout;
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addLayout(LButtons);
  Translate();
  resize(317, 284);
}

// Divides by 10 and keeps one decimal, so position 15 gives "1.5" and -20 gives "-2.0".
QString TPopupAIChatOptionsDialog::TrackBarValueText(int APosition)
{
  // QString::number is the C locale's: "." everywhere.
  return QString::number(APosition / 10.0, 'f', 1);
}

void TPopupAIChatOptionsDialog::UpdateValueLabels()
{
  // Skips any index whose slider or label is still null.
  const std::array<QSlider*, 4> LBars = TrackBars();
  for (size_t LIndex = 0; LIndex < LBars.size(); ++LIndex)
    if (LBars[LIndex] && ValueLabels[LIndex])
      ValueLabels[LIndex]->setText(TrackBarValueText(LBars[LIndex]->value()));
}

void TPopupAIChatOptionsDialog::showEvent(QShowEvent* AEvent)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // setValue emits valueChanged only when the value changes. A stored 0 on a slider already at 0
  // would therefore leave its label empty, and the explicit refresh below covers that case.
  TrackBarPresencePenalty->setValue(LOptions.AIChatPresencePenalty());
  TrackBarFrequencyPenalty->setValue(LOptions.AIChatFrequencyPenalty());
  TrackBarTemperature->setValue(LOptions.AIChatTemperature());
  TrackBarTopP->setValue(LOptions.AIChatTopP());
  UpdateValueLabels();
  for (QSlider* LBar : TrackBars())
    LBar->setToolTip(TrackBarValueText(LBar->value()));
  // Centred on the chat window.
  if (QWidget* LOwner = parentWidget())
    move(LOwner->window()->geometry().center() - rect().center());
  TBaseDialog::showEvent(AEvent);
}

void TPopupAIChatOptionsDialog::ButtonOKClick()
{
  TOptionsContainer& LOptions = OptionsContainer();
  // The slider positions are written as they are, in tenths.
  LOptions.SetAIChatPresencePenalty(TrackBarPresencePenalty->value());
  LOptions.SetAIChatFrequencyPenalty(TrackBarFrequencyPenalty->value());
  LOptions.SetAIChatTemperature(TrackBarTemperature->value());
  LOptions.SetAIChatTopP(TrackBarTopP->value());
  done(mrOk);
}

bool TPopupAIChatOptionsDialog::ClassShowModal(QWidget* AOwner)
{
  // Lives on the stack for the one modal run, so a new dialog reloads the options each time.
  TPopupAIChatOptionsDialog LDialog(AOwner);
  return RunModal(&LDialog) == mrOk;
}
