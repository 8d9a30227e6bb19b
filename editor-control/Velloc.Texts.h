#pragma once

#include <QString>

// The control's own user-visible texts, by name, with English defaults. The
// application writes the translated texts in at start and at every language
// switch; the control reads only this table.
QString VellocText(const QString& AName);
// An empty text puts the English default back; an unknown name is ignored.
void SetVellocText(const QString& AName, const QString& AText);
