#pragma once

#include <QStringView>
#include <cstdint>

// Integer texts as the run-time conversion reads them everywhere in the
// program (settings, colours, JSON values): leading blanks, an optional sign,
// then decimal digits, or hexadecimal digits after "$", "0x" or "x". Decimal
// values must fit the type; hexadecimal ones may use all its bits and so wrap
// into the negative range ("$FFFFFFFF" is -1). Anything after the digits,
// including blanks, makes the text invalid.
bool TryTextToInt32(QStringView AText, int32_t& AValue);
bool TryTextToInt64(QStringView AText, int64_t& AValue);
