/*
 * Lowers each UTF-16 code unit on its own, in a copy.
 */
#include "TextCase.h"

QString LowerCodeUnits(const QString& AText)
{
  QString LResult = AText;
  for (QChar& LChar : LResult)
    LChar = LChar.toLower();
  return LResult;
}
