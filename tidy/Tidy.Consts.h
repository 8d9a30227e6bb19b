#pragma once

#include <QString>

inline const QString STidyFailedToLoad = QStringLiteral("Failed to load Tidy DLL.");
inline const QString STidyFailedToSetOptions = QStringLiteral("Failed to set Tidy options.");

// The library as the system's loader knows it: a name, never a path.
inline const QString KTidyLibraryName = QStringLiteral("libtidy.so.5deb1");

// A text with a NUL would be cut there, and the document replaced by the part before it.
inline const QString STidyTextHoldsNul =
    QStringLiteral("The text holds a NUL character, which Tidy cannot take; nothing was changed.");
