/*
 * Shows a colour dialog through a replaceable runner, held in a single function-local static.
 */
#include "ColorDialog.h"

#include <QColorDialog>

namespace
{

TColorDialogRunner& Runner()
{
  static TColorDialogRunner LRunner;
  return LRunner;
}

} // namespace

bool RunColorDialog(const TColorDialogRequest& ARequest, TColor& AColor)
{
  // An installed runner takes over entirely.
  if (Runner())
    return Runner()(ARequest, AColor);
  // clNone has no colour to start from, so the dialog starts at white. An invalid result means the
  // dialog was cancelled, and AColor is then left untouched.
  const QColor LInitial = ARequest.Color == clNone ? QColor(Qt::white) : ColorToQColor(ARequest.Color);
  const QColor LColor = QColorDialog::getColor(LInitial, ARequest.Parent);
  if (!LColor.isValid())
    return false;
  AColor = QColorToColor(LColor);
  return true;
}

TColorDialogRunner SetColorDialogRunner(TColorDialogRunner ARunner)
{
  TColorDialogRunner LPrevious = std::move(Runner());
  Runner() = std::move(ARunner);
  return LPrevious;
}
