#pragma once

#include <QString>

class QWidget;
class TMyOptionsBaseFrame;

// The page, made for the options dialog AOwner.
TMyOptionsBaseFrame* OptionsSkinFrame(QWidget* AOwner);

// Whether "Download all skins" may open the address: http or https only.
bool IsSkinsDownloadAddress(const QString& AAddress);
