#pragma once

#include <functional>

class QDialog;

// How modal dialogs are run. Tests replace the runner to fill the controls
// and press a button without entering a modal loop; the default is exec().
using TModalRunner = std::function<int(QDialog* ADialog)>;

// Runs ADialog modally through the current runner and returns its result.
int RunModal(QDialog* ADialog);
// Installs ARunner; an empty one restores exec().
void SetModalRunner(TModalRunner ARunner);
