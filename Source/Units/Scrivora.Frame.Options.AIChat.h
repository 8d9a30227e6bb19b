#pragma once

#include <QString>

class QWidget;
class TMyOptionsBaseFrame;

// The page, made for the options dialog AOwner.
TMyOptionsBaseFrame* OptionsAIChatFrame(QWidget* AOwner);

// A slider's position in tenths as its value label shows it: "0.7", "-1.5",
// with "." in every locale.
QString AIChatSliderText(int APosition);
