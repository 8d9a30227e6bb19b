/*
 * Runs the open, save and folder dialogs through a replaceable runner when one is installed, each
 * held in its own function-local static, and through QFileDialog otherwise. One shared flag
 * chooses between the desktop's native dialogs and Qt's own, and DialogOptions turns it into the
 * options every built-in dialog gets. Each Set...Runner hands back the runner it replaced, so a
 * test can restore it afterwards.
 */
#include "FileDialog.h"

#include <QFileDialog>

namespace
{

TOpenDialogRunner& Runner()
{
  static TOpenDialogRunner LRunner;
  return LRunner;
}

TSaveDialogRunner& SaveRunner()
{
  static TSaveDialogRunner LRunner;
  return LRunner;
}

TDirectoryDialogRunner& DirectoryRunner()
{
  static TDirectoryDialogRunner LRunner;
  return LRunner;
}

bool& NativeDialogs()
{
  static bool LNative = true;
  return LNative;
}

QFileDialog::Options DialogOptions()
{
  return NativeDialogs() ? QFileDialog::Options() : QFileDialog::DontUseNativeDialog;
}

} // namespace

void SetNativeFileDialogs(bool AValue)
{
  NativeDialogs() = AValue;
}

bool NativeFileDialogs()
{
  return NativeDialogs();
}

QStringList RunOpenDialog(const TOpenDialogRequest& ARequest)
{
  if (Runner())
    return Runner()(ARequest);
  if (ARequest.MultiSelect)
    return QFileDialog::getOpenFileNames(ARequest.Parent, ARequest.Title, ARequest.InitialDir, ARequest.Filter, nullptr,
                                         DialogOptions());
  const QString LFile = QFileDialog::getOpenFileName(ARequest.Parent, ARequest.Title, ARequest.InitialDir,
                                                     ARequest.Filter, nullptr, DialogOptions());
  // A cancelled single-selection dialog gives an empty name, which becomes an empty list so both
  // paths report cancellation alike.
  return LFile.isEmpty() ? QStringList() : QStringList{LFile};
}

TOpenDialogRunner SetOpenDialogRunner(TOpenDialogRunner ARunner)
{
  TOpenDialogRunner LPrevious = std::move(Runner());
  Runner() = std::move(ARunner);
  return LPrevious;
}

QString RunSaveDialog(const TSaveDialogRequest& ARequest)
{
  if (SaveRunner())
    return SaveRunner()(ARequest);
  // Built as an object so the default suffix and the initial filter can be set on it before it
  // runs.
  QFileDialog LDialog(ARequest.Parent, ARequest.Title, ARequest.InitialDir, ARequest.Filter);
  LDialog.setOptions(DialogOptions());
  LDialog.setAcceptMode(QFileDialog::AcceptSave);
  LDialog.setFileMode(QFileDialog::AnyFile);
  LDialog.setDefaultSuffix(ARequest.DefaultExt);
  const QStringList LFilters = ARequest.Filter.split(QStringLiteral(";;"), Qt::SkipEmptyParts);
  // FilterIndex counts from 1: with "Text (*.txt);;All (*)" an index of 2 selects "All (*)", and
  // an index outside 1..2 leaves Qt's own choice.
  if (ARequest.FilterIndex >= 1 && ARequest.FilterIndex <= LFilters.size())
    LDialog.selectNameFilter(LFilters[ARequest.FilterIndex - 1]);
  if (!ARequest.Filename.isEmpty())
    LDialog.selectFile(ARequest.Filename);
  // Accepting with nothing selected counts as a cancel and returns an empty name.
  if (LDialog.exec() != QDialog::Accepted || LDialog.selectedFiles().isEmpty())
    return QString();
  return LDialog.selectedFiles().first();
}

TSaveDialogRunner SetSaveDialogRunner(TSaveDialogRunner ARunner)
{
  TSaveDialogRunner LPrevious = std::move(SaveRunner());
  SaveRunner() = std::move(ARunner);
  return LPrevious;
}

QString RunDirectoryDialog(const TDirectoryDialogRequest& ARequest)
{
  if (DirectoryRunner())
    return DirectoryRunner()(ARequest);
  return QFileDialog::getExistingDirectory(ARequest.Parent, ARequest.Title, ARequest.InitialDir,
                                           DialogOptions() | QFileDialog::ShowDirsOnly);
}

TDirectoryDialogRunner SetDirectoryDialogRunner(TDirectoryDialogRunner ARunner)
{
  TDirectoryDialogRunner LPrevious = std::move(DirectoryRunner());
  DirectoryRunner() = std::move(ARunner);
  return LPrevious;
}
