#pragma once

#include <QStringList>

class TConfirmDownloadDialog;

// The update check under the probe: the download window's label and progress,
// "cancel-download" taken from the answers, and the file manager recorded.
void InstallProbeUpdateHooks(QStringList& AAnswers);
// "ok" keeps the format the dialog preselected, "exe", "msi", "zip" and "7z"
// choose one, anything else cancels; prints the preselected number.
int AnswerConfirmDownload(TConfirmDownloadDialog& ADialog, const QString& AAnswer);
