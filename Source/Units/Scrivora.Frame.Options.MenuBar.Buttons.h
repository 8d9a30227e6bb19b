#pragma once

#include "Scrivora.Frame.Options.Base.h"

class QWidget;

// The page, made for the options dialog AOwner.
TMyOptionsBaseFrame* OptionsMenuBarButtonsFrame(QWidget* AOwner);

// The "Large"/"Small" icon pair of the bar pages ("Small" stands for
// AOption True), and the check of the right button after GetData.
std::vector<TOptionRow> BarIconSizeRows(const QString& AOption);
void CheckBarIconSize(const TMyOptionsBaseFrame& APage, const QString& AOption);
