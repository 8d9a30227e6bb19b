// probe page-drag: three page controls in one window, their tabs dragged,
// right-clicked and hidden by real mouse events.

#include "MyControl.PageControl.h"
#include "Probe.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTabBar>
#include <QTest>
#include <map>

namespace ProbePageDragCommand
{
namespace
{

// The usage text, printed when there are no steps and after a bad or unknown step.
const char* const CUsage = "usage: probe page-drag [--shift-only] [--right-click-select] STEP...\n"
                           "steps: drag:X:I:Y:J[:shift] (J may be end) rclick:X:I hide:X:I visible:X:N state\n"
                           "       (X and Y are A, B or C; A and B share a Tag, C has another)\n";

// A control together with counts of its OnAfterDragDrop and OnChange calls, reported by the state
// step.
struct TCounted
{
  TMyPageControl* Control = nullptr;
  int AfterDragDrop = 0;
  int Changes = 0;
};

// The tab's centre in its own tab bar's coordinates, which is where the test mouse events are
// sent.
QPoint TabCentre(TMyPageControl* AControl, int32_t AIndex)
{
  return AControl->tabBar()->tabRect(AIndex).center();
}

int RunPageDragProbe(const QStringList& AArguments)
{
  bool LShiftOnly = false;
  bool LRightClickSelect = false;
  QStringList LSteps;
  // The two flags may appear anywhere among the arguments; every other argument is a step.
  for (const QString& LArgument : AArguments)
    if (LArgument == QLatin1String("--shift-only"))
      LShiftOnly = true;
    else if (LArgument == QLatin1String("--right-click-select"))
      LRightClickSelect = true;
    else
      LSteps.append(LArgument);
  if (LSteps.isEmpty())
  {
    ProbeError(QString::fromLatin1(CUsage));
    return 2;
  }
  QWidget LWindow;
  auto* LLayout = new QHBoxLayout(&LWindow);
  // The std::map keeps A, B and C in sorted order, so the state step always lists them that way.
  std::map<QString, TCounted> LControls;
  for (const char* LName : {"A", "B", "C"})
  {
    const QString LKey = QString::fromLatin1(LName);
    auto* LControl = new TMyPageControl(&LWindow);
    LControl->setObjectName(LKey);
    // A and B get Tag 1 and C gets Tag 2.
    LControl->SetTag(LKey == u"C" ? 2 : 1);
    LControl->SetTabDragDrop(true);
    LControl->SetHoldShiftToDragDrop(LShiftOnly);
    LControl->SetRightClickSelect(LRightClickSelect);
    // Each control gets tabs named by its key plus 0, 1 and 2, then a "+" button tab at index 3,
    // and its first tab is made active.
    for (int LIndex = 0; LIndex <= 3; ++LIndex)
    {
      auto* LPage = new TMyTabSheet();
      LPage->SetCaption(LIndex < 3 ? LKey + QString::number(LIndex) : QStringLiteral("+"));
      if (LIndex == 3)
        LPage->SetTabType(TTabType::ttButton);
      LPage->SetPageControl(LControl);
    }
    LControl->SetActivePage(LControl->widget(0));
    LLayout->addWidget(LControl);
    TCounted& LCounted = LControls[LKey];
    LCounted.Control = LControl;
    // The handlers keep a reference to the map entry. Entries of a std::map do not move when later
    // keys are inserted, so the reference stays valid.
    LControl->OnChange = [&LCounted](TMyPageControl*) { ++LCounted.Changes; };
    LControl->OnAfterDragDrop = [&LCounted](TMyPageControl*) { ++LCounted.AfterDragDrop; };
  }
  LWindow.resize(1100, 240);
  LWindow.show();
  // Waiting for exposure gives the tab bars real geometry before any tab centre is computed.
  if (!QTest::qWaitForWindowExposed(&LWindow))
  {
    ProbeError(QStringLiteral("the window was not shown\n"));
    return 1;
  }
  const auto LControl = [&LControls](const QString& AName) -> TMyPageControl*
  {
    const auto LFound = LControls.find(AName);
    return LFound == LControls.end() ? nullptr : LFound->second.Control;
  };
  for (const QString& LStep : LSteps)
  {
    const QStringList LFields = LStep.split(u':');
    const QString LVerb = LFields.value(0);
    // Example: "drag:A:1:C:end" gives verb drag, source A, index 1, target C, and "end" for C's
    // last tab, index 3 of its four.
    TMyPageControl* LFrom = LControl(LFields.value(1));
    const int32_t LIndex = LFields.value(2).toInt();
    // The state step is taken only with no fields after it. It prints each control's tab captions,
    // active index (-1 with none) and both counters.
    if (LVerb == u"state" && LFields.size() == 1)
    {
      QJsonObject LState;
      for (const auto& [LName, LCounted] : LControls)
      {
        QJsonArray LPages;
        for (int32_t LPage = 0; LPage < LCounted.Control->PageCount(); ++LPage)
          LPages.append(LCounted.Control->tabText(LPage));
        const QWidget* LActive = LCounted.Control->ActivePage();
        LState.insert(LName, QJsonObject{{QStringLiteral("pages"), LPages},
                                         {QStringLiteral("active"), LActive ? LCounted.Control->indexOf(LActive) : -1},
                                         {QStringLiteral("afterDragDrop"), LCounted.AfterDragDrop},
                                         {QStringLiteral("changes"), LCounted.Changes}});
      }
      ProbeOut(QString::fromUtf8(QJsonDocument(LState).toJson(QJsonDocument::Compact)) + u'\n');
      continue;
    }
    // visible:X:N asks about any N; the other steps name a tab of X.
    if (!LFrom || LFields.size() < 3 || (LVerb != u"visible" && (LIndex < 0 || LIndex >= LFrom->PageCount())))
    {
      ProbeError(QStringLiteral("bad step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
      return 2;
    }
    QTabBar* LBar = LFrom->tabBar();
    if (LVerb == u"drag")
    {
      TMyPageControl* LTo = LControl(LFields.value(3));
      // "end" names the target's last tab. Any other value must be the index of an existing tab
      // there.
      const int32_t LTarget = LFields.value(4) == u"end" && LTo ? LTo->PageCount() - 1 : LFields.value(4).toInt();
      if (!LTo || LTarget < 0 || LTarget >= LTo->PageCount())
      {
        ProbeError(QStringLiteral("bad step \"%1\"\n").arg(LStep));
        return 2;
      }
      const Qt::KeyboardModifiers LModifiers = LFields.value(5) == u"shift" ? Qt::ShiftModifier : Qt::NoModifier;
      // The press, a move past the drag distance inside the tab, one jump
      // onto the target (passing over no other tab), and the release there.
      const QPoint LStart = TabCentre(LFrom, LIndex);
      // The target centre is mapped from the target bar through global coordinates into the source
      // bar, because every event of the drag goes to the source bar.
      const QPoint LEnd = LBar->mapFromGlobal(LTo->tabBar()->mapToGlobal(TabCentre(LTo, LTarget)));
      QTest::mousePress(LBar, Qt::LeftButton, LModifiers, LStart);
      QTest::mouseMove(LBar, LStart + QPoint(QApplication::startDragDistance() + 1, 0));
      QTest::mouseMove(LBar, LEnd);
      QTest::mouseRelease(LBar, Qt::LeftButton, LModifiers, LEnd);
    }
    else if (LVerb == u"rclick")
    {
      // A right press and release at the tab centre; what follows depends on --right-click-select.
      QTest::mousePress(LBar, Qt::RightButton, {}, TabCentre(LFrom, LIndex));
      QTest::mouseRelease(LBar, Qt::RightButton, {}, TabCentre(LFrom, LIndex));
    }
    else if (LVerb == u"hide")
    {
      auto* LPage = qobject_cast<TMyTabSheet*>(LFrom->widget(LIndex));
      LPage->SetTabVisible(false);
    }
    else if (LVerb == u"visible")
      ProbeOut(QStringLiteral("visible %1 %2\n").arg(LIndex).arg(LFrom->GetVisiblePageIndex(LIndex)));
    else
    {
      ProbeError(QStringLiteral("unknown step \"%1\"\n%2").arg(LStep, QString::fromLatin1(CUsage)));
      return 2;
    }
    // Events are processed after each step, so the counters and tab order are current when the
    // next step runs.
    QCoreApplication::processEvents();
  }
  return 0;
}

// Registers RunPageDragProbe under "page-drag", with its usage and a help text that names the
// controls and steps.
const TProbeRegistration GRegistration({"page-drag", "[--shift-only] [--right-click-select] STEP...",
                                        "page controls A, B (one Tag) and C (another), tabs X0 X1 X2 and \"+\": "
                                        "drag:X:I:Y:J[:shift], rclick:X:I, hide:X:I, visible:X:N, state",
                                        RunPageDragProbe, true, false, 1280, 480});

} // namespace
} // namespace ProbePageDragCommand
