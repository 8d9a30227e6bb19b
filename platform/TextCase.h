#pragma once

#include <QString>

// Lower case per UTF-16 code unit, so the length never changes and positions
// stay valid (the program's case rule).
QString LowerCodeUnits(const QString& AText);
