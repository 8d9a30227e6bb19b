#pragma once

#include <QString>
#include <cstdint>

// The time a find in files took, as its summary line gives it: total minutes
// (an hour or more too) and seconds with milliseconds, each with its word.
QString FindInFilesTimeText(int64_t AMilliseconds);
