#pragma once

#include <QString>
#include <functional>

class QJsonObject;
class QWidget;

// "probe dialog-run LanguageEditorForm": the editor opened on the current
// language's file (--languages, --language); the steps run while it is up. -1
// for another name.
int RunLanguageEditor(const QString& AName, const QString& ALanguage, const std::function<int(QWidget*)>& ARunSteps);
// The editor's own steps (expand:, edit:, save, open:, new:, close); false for
// any other, which the common steps then take. AResult: 0 or the exit code.
bool LanguageEditorStep(QWidget* AWindow, const QString& AStep, int& AResult);
// The dump's "sections", "caption" and status of the editor.
void AddLanguageEditorDump(const QWidget* AWindow, QJsonObject& ADump);
