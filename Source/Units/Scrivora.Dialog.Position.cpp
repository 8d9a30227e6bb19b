#include "Scrivora.Dialog.Position.h"

#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace
{
constexpr int CMinOverlap = 100;

int ReadPositive(TIniFile& AIni, const QString& ASection, const QString& AIdent, int ADefault)
{
  bool LOk = false;
  const int LValue = AIni.ReadString(ASection, AIdent, QString()).trimmed().toInt(&LOk);
  return LOk && LValue > 0 ? LValue : ADefault;
}
} // namespace

bool IsUsableFormRect(const QRect& ARect)
{
  for (const QScreen* LScreen : QGuiApplication::screens())
  {
    const QRect LOverlap = LScreen->geometry().intersected(ARect);
    if (LOverlap.width() > CMinOverlap && LOverlap.height() > CMinOverlap)
      return true;
  }
  return false;
}

void CenterOnMainWindow(QWidget* AForm)
{
  const QWidget* LMain = QApplication::activeWindow();
  if (LMain == AForm)
    LMain = nullptr;
  QRect LArea;
  if (LMain)
    LArea = LMain->frameGeometry();
  else if (QScreen* LScreen = QGuiApplication::primaryScreen())
    LArea = LScreen->availableGeometry();
  if (LArea.isValid())
    AForm->move(LArea.center() - QPoint(AForm->width() / 2, AForm->height() / 2));
}

void ReadFormPosition(QWidget* AForm, const QString& AName, bool ASize)
{
  if (!AppParams.UseIni)
  {
    CenterOnMainWindow(AForm);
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
  const QRect LRect(LLeft, LTop, AForm->width(), AForm->height());
  if ((LLeft == 0 && LTop == 0) || !IsUsableFormRect(LRect))
    CenterOnMainWindow(AForm);
  else
    AForm->move(LLeft, LTop);
}

void WriteFormPosition(QWidget* AForm, const QString& AName, bool ASize)
{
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
  LIni.UpdateFile();
}
