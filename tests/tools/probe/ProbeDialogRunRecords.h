#pragma once

#include <QString>
#include <functional>

class QWidget;

// probe dialog-run for the dialogs that edit records: ExecuteDialog (its list
// from the "ExecuteFileItems" of AIniFile), HighlightLineEditDialog and
// SnippetEditDialog (ARecord as JSON). Each modal run, the nested item
// dialog's too, takes the next steps. -1 for another name, else the exit code.
int RunRecordDialog(const QString& AName, const QString& AIniFile, const QString& ARecord,
                    const std::function<int(QWidget*)>& ARunSteps);
