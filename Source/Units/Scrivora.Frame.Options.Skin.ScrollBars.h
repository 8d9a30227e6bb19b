#pragma once

class QWidget;
class TMyOptionsBaseFrame;

// The page, made for the options dialog AOwner.
TMyOptionsBaseFrame* OptionsSkinScrollBarsFrame(QWidget* AOwner);
