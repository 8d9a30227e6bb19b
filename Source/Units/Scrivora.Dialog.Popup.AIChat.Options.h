#pragma once

#include "Scrivora.Dialog.Base.h"

#include <array>

class QLabel;
class QPushButton;
class QSlider;

// The four sampling options of the chat's requests, in tenths, each on a
// track bar.
class TPopupAIChatOptionsDialog : public TBaseDialog
{
  Q_OBJECT

public:
  explicit TPopupAIChatOptionsDialog(QWidget* AOwner = nullptr);

  // Shows the dialog modally; OK writes the options.
  static bool ClassShowModal(QWidget* AOwner);

  // A position as the labels show it: tenths with "." in every locale.
  static QString TrackBarValueText(int APosition);

  QSlider* TrackBarPresencePenalty;
  QSlider* TrackBarFrequencyPenalty;
  QSlider* TrackBarTemperature;
  QSlider* TrackBarTopP;
  std::array<QLabel*, 4> ValueLabels{};
  QPushButton* ButtonOK;
  QPushButton* ButtonCancel;

  void UpdateValueLabels();

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  void ButtonOKClick();
  std::array<QSlider*, 4> TrackBars() const
  {
    return {TrackBarPresencePenalty, TrackBarFrequencyPenalty, TrackBarTemperature, TrackBarTopP};
  }
};
