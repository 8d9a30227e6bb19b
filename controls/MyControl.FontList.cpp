/*
 * Keeps one process-wide list of font families, read from QFontDatabase on first use, then reread
 * or replaced on request.
 */
#include "MyControl.FontList.h"

#include <QFontDatabase>

namespace
{
QStringList& FontFamilyList()
{
  static QStringList GList;
  // A flag rather than an empty check, so an empty list is never read again.
  static bool GRead = false;
  if (!GRead)
  {
    GRead = true;
    GList = QFontDatabase::families();
  }
  return GList;
}
} // namespace

void RefreshFontList()
{
  FontFamilyList() = QFontDatabase::families();
}

const QStringList& FontFamilies()
{
  return FontFamilyList();
}

void SetFontFamilies(const QStringList& AFamilies)
{
  FontFamilyList() = AFamilies;
}
