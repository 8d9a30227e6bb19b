#pragma once

#include <QStringList>

// The one list of installed font families that every font box shows.
// RefreshFontList reads it again (the options dialog does so when it opens).
void RefreshFontList();
const QStringList& FontFamilies();
// Replaces the list until the next RefreshFontList (benchmarks, tests).
void SetFontFamilies(const QStringList& AFamilies);
