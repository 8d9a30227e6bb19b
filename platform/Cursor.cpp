/*
 * Keeps the application-wide cursor id in one module-level value and mirrors it onto Qt's
 * override-cursor stack, turning the negative stock ids into Qt shapes through CursorToShape.
 * SetScreenCursor records the new id before it touches Qt, so ScreenCursor reports it even in a
 * program without a GUI application, where no override is pushed.
 */
#include "Cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace
{

// crDefault means no override of ours is on Qt's stack; SetScreenCursor relies on this to choose
// between push, pop and change.
TCursor GScreenCursor = crDefault;

bool HasGuiApplication()
{
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

} // namespace

Qt::CursorShape CursorToShape(TCursor ACursor)
{
  switch (ACursor)
  {
  case crNone: return Qt::BlankCursor;
  case crCross: return Qt::CrossCursor;
  case crIBeam: return Qt::IBeamCursor;
  case crSizeNESW: return Qt::SizeBDiagCursor;
  case crSizeNS: return Qt::SizeVerCursor;
  case crSizeNWSE: return Qt::SizeFDiagCursor;
  case crSizeWE: return Qt::SizeHorCursor;
  case crUpArrow: return Qt::UpArrowCursor;
  case crHourGlass:
  case crSQLWait: return Qt::WaitCursor;
  case crDrag:
  case crMultiDrag: return Qt::DragCopyCursor;
  case crNoDrop:
  case crNo: return Qt::ForbiddenCursor;
  case crHSplit: return Qt::SplitHCursor;
  case crVSplit: return Qt::SplitVCursor;
  case crAppStart: return Qt::BusyCursor;
  case crHelp: return Qt::WhatsThisCursor;
  case crHandPoint: return Qt::PointingHandCursor;
  case crSizeAll: return Qt::SizeAllCursor;
  // crArrow, crDefault and any id without its own case end here.
  default: return Qt::ArrowCursor;
  }
}

TCursor ScreenCursor()
{
  return GScreenCursor;
}

void SetScreenCursor(TCursor ACursor)
{
  if (ACursor == GScreenCursor)
    return;
  // The old value tells whether an override already exists: from crDefault a new one is pushed,
  // otherwise the top one is replaced, so crHourGlass to crIBeam changes it in place.
  const TCursor LOld = GScreenCursor;
  GScreenCursor = ACursor;
  if (!HasGuiApplication())
    return;
  // One override at most, so the Qt stack never outgrows ours.
  if (ACursor == crDefault)
    QGuiApplication::restoreOverrideCursor();
  else if (LOld == crDefault)
    QGuiApplication::setOverrideCursor(QCursor(CursorToShape(ACursor)));
  else
    QGuiApplication::changeOverrideCursor(QCursor(CursorToShape(ACursor)));
}
