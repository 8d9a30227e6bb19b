/*
 * Keeps a slider and a number box showing one value. Each widget's change handler copies the value
 * into the other and then emits ValueChanged once, while FSyncing blocks the echo that this copy
 * would otherwise cause. The slider holds the value, so Value reads it, and SetValue writes it
 * first and then mirrors the slider's clamped result into the box.
 */
#include "MyControl.TrackEdit.h"

#include "MyControl.SpinEdit.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QSlider>

TMyTrackEdit::TMyTrackEdit(QWidget* AParent)
    : QWidget(AParent), FSlider(new QSlider(Qt::Horizontal, this)), FSpinEdit(new TMySpinEdit(this))
{
  auto* LLayout = new QHBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->addWidget(FSlider, 1);
  LLayout->addWidget(FSpinEdit);
  FSlider->setFocusPolicy(Qt::StrongFocus);
  FSpinEdit->setMinimumWidth(64);
  connect(FSlider, &QSlider::valueChanged, this,
          [this](int AValue)
          {
            if (FSyncing)
              return;
            FSyncing = true;
            FSpinEdit->SetValue(AValue);
            FSyncing = false;
            // The signal is emitted only for a change that started here, never for the copy into
            // the box.
            Q_EMIT ValueChanged(AValue);
          });
  connect(FSpinEdit, &TMySpinEdit::TextChanged, this,
          [this]
          {
            if (FSyncing)
              return;
            FSyncing = true;
            FSlider->setValue(FSpinEdit->Value());
            FSyncing = false;
            // The signal reports the slider's value, which the slider may have clamped to its
            // range, not the number typed in the box.
            Q_EMIT ValueChanged(FSlider->value());
          });
  SetRange(0, 100);
}

void TMyTrackEdit::SetRange(int32_t AMin, int32_t AMax)
{
  FSlider->setRange(AMin, AMax);
  FSpinEdit->SetRange(AMin, AMax);
}

int32_t TMyTrackEdit::Value() const
{
  return FSlider->value();
}

void TMyTrackEdit::SetValue(int32_t AValue)
{
  FSlider->setValue(AValue);
  // The slider's handler has already synced the box and emitted if the value changed; this second
  // copy only keeps the box's TextChanged from echoing back.
  FSyncing = true;
  FSpinEdit->SetValue(FSlider->value());
  FSyncing = false;
}
