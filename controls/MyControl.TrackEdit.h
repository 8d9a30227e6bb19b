#pragma once

#include <QWidget>
#include <cstdint>

class QSlider;
class TMySpinEdit;

// A slider with a number box beside it that follow each other.
class TMyTrackEdit : public QWidget
{
  Q_OBJECT

public:
  explicit TMyTrackEdit(QWidget* AParent = nullptr);

  void SetRange(int32_t AMin, int32_t AMax);
  int32_t Value() const;
  void SetValue(int32_t AValue);
  QSlider* Slider() const { return FSlider; }
  TMySpinEdit* SpinEdit() const { return FSpinEdit; }

Q_SIGNALS:
  void ValueChanged(int32_t AValue);

private:
  QSlider* FSlider;
  TMySpinEdit* FSpinEdit;
  bool FSyncing = false;
};
