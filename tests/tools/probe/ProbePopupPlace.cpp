// probe popup-place: drops the colour-theme picker through the form popup
// menu at a screen point on the display the environment names, and prints
// where it landed.

#include "Probe.h"

#include "RaRuraru.Popup.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Popup.Highlighter.Color.h"
#include "Scrivora.Options.Container.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

namespace ProbePopupPlaceCommand
{
namespace
{

QString RectText(const QRect& ARect)
{
  return QStringLiteral("%1 %2 %3 %4").arg(ARect.x()).arg(ARect.y()).arg(ARect.width()).arg(ARect.height());
}

int Run(const QStringList& AArguments)
{
  bool LX = false;
  bool LY = false;
  const int X = AArguments.value(0).toInt(&LX);
  const int Y = AArguments.value(1).toInt(&LY);
  if (!LX || !LY)
  {
    ProbeError(QStringLiteral("usage: probe popup-place X Y\n"));
    return 2;
  }
  OptionsContainer().HighlighterColorStrings = LanguageDataModule().GetHighlighterColors();
  QWidget LHost;
  LHost.resize(400, 300);
  LHost.show();
  const bool LExposed = QTest::qWaitForWindowExposed(&LHost);
  Q_UNUSED(LExposed);
  TPopupHighlighterColorDialog LPicker(&LHost);
  TFormPopupMenu* LMenu = CreateFormPopupMenu(&LHost, &LPicker, &LHost);
  LMenu->Popup(X, Y);
  const bool LPickerExposed = QTest::qWaitForWindowExposed(&LPicker);
  Q_UNUSED(LPickerExposed);
  // What the display says, not what the widget was told.
  QTest::qWait(100);
  const QScreen* LScreen = LPicker.screen();
  ProbeOut(QStringLiteral("screen %1\n").arg(LScreen ? RectText(LScreen->availableGeometry()) : QString()));
  ProbeOut(QStringLiteral("at %1\n").arg(RectText(LPicker.frameGeometry())));
  return 0;
}

const TProbeRegistration GRegistration({"popup-place", "X Y",
                                        "drops a picker at the screen point (X, Y) on the display the environment "
                                        "names and prints where it lies",
                                        Run, true, true});

} // namespace
} // namespace ProbePopupPlaceCommand
