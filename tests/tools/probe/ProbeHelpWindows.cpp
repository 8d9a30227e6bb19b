/*
 * Runs caller-supplied steps against one help window and returns what the steps return. The
 * shortcuts window is built over a real main form started with "-noini", shown non-modally and
 * deleted after the steps. The About and licence windows are modal, so a modal runner is installed
 * that shows each dialog and runs the steps over the first one. The runner is cleared by a scope
 * guard however the call ends, and deferred deletions are flushed before returning.
 */
#include "ProbeHelpWindows.h"

#include "ModalRunner.h"
#include "Probe.h"
#include "RaRuraru.License.h"
#include "Scrivora.Dialog.About.h"
#include "Scrivora.Form.Shortcuts.h"
#include "Scrivora.Main.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QScopeGuard>
#include <QTest>

int RunHelpWindow(const QString& AName, const std::function<int(QWidget*)>& ARunSteps)
{
  if (AName == u"ShortcutsForm")
  {
    TMainForm LForm({QStringLiteral("-noini")});
    TShortcutsForm::ClassShow(&LForm.ActionList, &LForm);
    TShortcutsForm* LWindow = ShortcutsFormIfAny();
    const bool LShown = QTest::qWaitForWindowExposed(LWindow);
    Q_UNUSED(LShown);
    const int LResult = ARunSteps(LWindow);
    delete ShortcutsFormIfAny();
    return LResult;
  }
  if (AName != u"AboutDialog" && AName != u"LicenseForm")
    return -1;
  // The steps run over the first window; one opened by a step (the licence
  // window over the About dialog) is reported and closed.
  int LResult = 0;
  // Counts the dialogs whose steps are running; above zero, a newly shown dialog was opened from
  // inside the steps.
  int LDepth = 0;
  SetModalRunner(
      [&](QDialog* ADialog)
      {
        ADialog->show();
        const bool LShown = QTest::qWaitForWindowExposed(ADialog);
        Q_UNUSED(LShown);
        if (LDepth > 0)
        {
          ProbeOut(QStringLiteral("shown %1\n").arg(ADialog->objectName()));
          ADialog->reject();
          return ADialog->result();
        }
        ++LDepth;
        LResult = ARunSteps(ADialog);
        --LDepth;
        // A dialog the steps left open is rejected so the modal call can return, and its result is
        // then printed.
        if (ADialog->isVisible())
          ADialog->reject();
        ProbeOut(QStringLiteral("closed %1\n").arg(ADialog->result()));
        return ADialog->result();
      });
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  if (AName == u"AboutDialog")
    TAboutDialog::ClassShowModal(nullptr);
  else
    TLicenseForm::ClassShowModal(nullptr);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  return LResult;
}
