/*
 * Moves in from both ends past code units at or below U+0020; returns the text itself when nothing
 * is cut.
 */
#include "TrimBlanks.h"

QString TrimBlanks(const QString& AText)
{
  qsizetype LFrom = 0;
  qsizetype LTo = AText.size();
  while (LFrom < LTo && AText[LFrom].unicode() <= 32)
    ++LFrom;
  while (LTo > LFrom && AText[LTo - 1].unicode() <= 32)
    --LTo;
  if (LFrom == 0 && LTo == AText.size())
    return AText;
  return AText.mid(LFrom, LTo - LFrom);
}
