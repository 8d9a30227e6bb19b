/*
 * Runs modal dialogs through a runner held in a static slot, and falls back to QDialog::exec while
 * that slot is empty.
 */
#include "ModalRunner.h"

#include <QDialog>

namespace
{
TModalRunner& Runner()
{
  static TModalRunner LRunner;
  return LRunner;
}
} // namespace

int RunModal(QDialog* ADialog)
{
  if (Runner())
    return Runner()(ADialog);
  return ADialog->exec();
}

void SetModalRunner(TModalRunner ARunner)
{
  Runner() = std::move(ARunner);
}
