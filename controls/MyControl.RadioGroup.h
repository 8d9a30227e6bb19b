#pragma once

#include <QList>

class QAbstractButton;

// Checks one radio button of a choice and unchecks the others; with none
// (a stored value that no button stands for) every button shows unchecked,
// which auto-exclusive buttons do not allow by themselves.
void SetRadioButtonChecked(const QList<QAbstractButton*>& AButtons, QAbstractButton* AChecked);
