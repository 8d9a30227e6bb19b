#pragma once

#include "Scrivora.Dialog.Base.h"

class QGroupBox;

// "ASCII Art Tool": an options group and nothing more yet.
class TASCIIArtToolForm : public TMyForm
{
  Q_OBJECT

public:
  explicit TASCIIArtToolForm(QWidget* AOwner = nullptr);

  QGroupBox* GroupBoxOptions;
};

// The one window, created without owner on first call.
TASCIIArtToolForm* ASCIIArtToolForm();
