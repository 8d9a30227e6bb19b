#include "MyControl.RadioGroup.h"

#include <QAbstractButton>

void SetRadioButtonChecked(const QList<QAbstractButton*>& AButtons, QAbstractButton* AChecked)
{
  for (QAbstractButton* LButton : AButtons)
  {
    // An auto-exclusive button cannot be unchecked while it is the checked one.
    const bool LExclusive = LButton->autoExclusive();
    LButton->setAutoExclusive(false);
    LButton->setChecked(LButton == AChecked);
    LButton->setAutoExclusive(LExclusive);
  }
}
