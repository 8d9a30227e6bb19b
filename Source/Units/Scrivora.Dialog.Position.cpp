/*
 * Saves and restores a window's place, and optionally its size, in the application's ini file
 * under sections named after the window. Nothing is read or written unless AppParams.UseIni is
 * set.
 */
#include "Scrivora.Dialog.Position.h"

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"

#include <QWidget>

namespace
{
int ReadPositive(TIniFile& AIni, const QString& ASection, const QString& AIdent, int ADefault)
{
  bool LOk = false;
  const int LValue = AIni.ReadString(ASection, AIdent, QString()).trimmed().toInt(&LOk);
  // Keeps the stored value only when it parses as an integer above zero; an empty, non-numeric,
  // zero or negative entry, such as "-5" or "abc", gives ADefault, which is the form's current
  // size.
  return LOk && LValue > 0 ? LValue : ADefault;
}
} // namespace

void ReadFormPosition(QWidget* AForm, const QString& AName, bool ASize)
{
  if (!AppParams.UseIni)
  {
    // Without the ini file nothing is read and SetFormPosition is given (0,0).
    SetFormPosition(AForm, 0, 0, true);
    return;
  }
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  if (ASize)
  {
    const QString LSection = AName + QStringLiteral("Size");
    AForm->resize(ReadPositive(LIni, LSection, QStringLiteral("Width"), AForm->width()),
                  ReadPositive(LIni, LSection, QStringLiteral("Height"), AForm->height()));
  }
  const QString LSection = AName + QStringLiteral("Position");
  const int LLeft = LIni.ReadInteger(LSection, QStringLiteral("Left"), 0);
  const int LTop = LIni.ReadInteger(LSection, QStringLiteral("Top"), 0);
  SetFormPosition(AForm, LLeft, LTop, true);
}

void WriteFormPosition(QWidget* AForm, const QString& AName, bool ASize)
{
  // Minimised or maximised geometry is not written, so the stored place stays the last normal one.
  if (!AppParams.UseIni || (AForm->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  if (ASize)
  {
    const QString LSection = AName + QStringLiteral("Size");
    LIni.WriteInteger(LSection, QStringLiteral("Width"), AForm->width());
    LIni.WriteInteger(LSection, QStringLiteral("Height"), AForm->height());
  }
  const QString LSection = AName + QStringLiteral("Position");
  LIni.WriteInteger(LSection, QStringLiteral("Left"), AForm->x());
  LIni.WriteInteger(LSection, QStringLiteral("Top"), AForm->y());
  // Commits all four values to the file in one step after they have been set.
  LIni.UpdateFile();
}
