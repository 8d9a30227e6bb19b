#pragma once

#include <QString>
#include <cstdint>

class QWidget;
class TMyOptionsBaseFrame;

// The page, made for the options dialog AOwner.
TMyOptionsBaseFrame* OptionsApplicationScalingFrame(QWidget* AOwner);

// Percent of 96 pixels per inch and back, rounding halves to even (108
// pixels per inch is 112 %); a percent text that is no number is 100 %.
int32_t ScalingPercentOf(int32_t APixelsPerInch);
int32_t ScalingPixelsPerInchOf(const QString& APercentText);
