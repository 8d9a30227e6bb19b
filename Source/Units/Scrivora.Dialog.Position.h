#pragma once

#include "RaRuraru.Utils.Forms.h"

#include <QString>

class QWidget;

// Places AForm from "<AName>Position" (and, with ASize, "<AName>Size") of
// the settings file when it is in use (SetFormPosition). A saved (0,0), a
// size that is not a positive number or a place that does not overlap a
// monitor by more than 100 px each way gives the designed size centred on
// the main window.
void ReadFormPosition(QWidget* AForm, const QString& AName, bool ASize);
// Writes the place back, only in the normal window state and with the
// settings file in use.
void WriteFormPosition(QWidget* AForm, const QString& AName, bool ASize);
