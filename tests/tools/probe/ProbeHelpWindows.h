#pragma once

#include <QString>
#include <functional>

class QWidget;

// "probe dialog-run" for AboutDialog, LicenseForm and ShortcutsForm (over the
// actions of a real main window): the steps run while the window is up. -1
// for another name.
int RunHelpWindow(const QString& AName, const std::function<int(QWidget*)>& ARunSteps);
