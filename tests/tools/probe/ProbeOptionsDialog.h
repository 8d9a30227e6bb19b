#pragma once

#include <QString>
#include <QStringList>

class QDialog;
class QWidget;
class TOptionsForm;

// Drives the shown options dialog by real clicks and keys through ASteps
// (page:N, set:NAME=VALUE, get:NAME, tree, caption, import:FILE, export:FILE,
// key:KEY, snapshot:FILE) up to ok, cancel or esc; steps that run out cancel.
// Returns the dialog's result; AUsed is the number of steps it took, AFailed
// is set for a missing name or item or an unknown step, which also cancels.
int DriveOptionsDialog(TOptionsForm& AForm, const QStringList& ASteps, qsizetype& AUsed, bool& AFailed);
// Prints {"skin":{...}}: the skin manager's state, the palette's Window and
// Highlight colours ("#RRGGBB"), AMainWindow's opacity, the application
// font's family, the arrow style and the tip delay.
void PrintSkinState(const QWidget* AMainWindow);
// A copy of the settings file (none when there is none).
void SnapshotSettingsFile(const QString& ATarget);
// Answers a "Select Items" dialog: prints {"selectItems":[NAME...]} with
// the actions it offers, then "pick:NAME+NAME..." checks those and ends with
// OK, anything else cancels. Returns -1 when ADialog is no such dialog.
int AnswerSelectItems(QDialog* ADialog, const QString& AAnswer);
