#pragma once

#include <QString>
#include <cstdint>

// How long opening a file took, as the status bar shows it: minutes only
// when there are any (counted in full, also past an hour), then seconds with
// milliseconds, each followed by its word.
QString FormatFileOpeningTime(int64_t AMilliseconds, const QString& AMinute, const QString& ASecond);

// The caption of the item at APosition (from 0) of a generated list menu:
// its key character and a blank, then the entry with "&" doubled; past the
// last key character the entry alone.
QString ListMenuItemCaption(int32_t APosition, const QString& AEntry);
