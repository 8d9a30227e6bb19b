#include "FileDialog.h"

#include <QFileDialog>

namespace
{

TOpenDialogRunner& Runner()
{
  static TOpenDialogRunner LRunner;
  return LRunner;
}

} // namespace

QStringList RunOpenDialog(const TOpenDialogRequest& ARequest)
{
  if (Runner())
    return Runner()(ARequest);
  if (ARequest.MultiSelect)
    return QFileDialog::getOpenFileNames(ARequest.Parent, ARequest.Title, ARequest.InitialDir, ARequest.Filter);
  const QString LFile =
      QFileDialog::getOpenFileName(ARequest.Parent, ARequest.Title, ARequest.InitialDir, ARequest.Filter);
  return LFile.isEmpty() ? QStringList() : QStringList{LFile};
}

TOpenDialogRunner SetOpenDialogRunner(TOpenDialogRunner ARunner)
{
  TOpenDialogRunner LPrevious = std::move(Runner());
  Runner() = std::move(ARunner);
  return LPrevious;
}
