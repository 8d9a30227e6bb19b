#pragma once

#include "Color.h"

#include <functional>

class QWidget;

// What a colour dialog is asked for: the colour it starts at (clNone: none).
struct TColorDialogRequest
{
  QWidget* Parent = nullptr;
  TColor Color = clNone;
};

// Tests replace the runner so that no colour dialog waits on a modal loop.
// It returns true with the chosen colour, false when the dialog was cancelled.
using TColorDialogRunner = std::function<bool(const TColorDialogRequest& ARequest, TColor& AColor)>;

bool RunColorDialog(const TColorDialogRequest& ARequest, TColor& AColor);
// Installs ARunner (empty: Qt's dialog) and returns the one it replaces.
TColorDialogRunner SetColorDialogRunner(TColorDialogRunner ARunner);
