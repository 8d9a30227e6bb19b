#pragma once

#include <QString>

// Blanks and control characters (everything up to U+0020) off both ends;
// other white space, such as a no-break space, stays.
QString TrimBlanks(const QString& AText);
