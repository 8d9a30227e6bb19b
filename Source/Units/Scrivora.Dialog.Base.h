#pragma once

#include "MessageDialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>
#include <QString>

enum class TDialogType
{
  dtOpen,
  dtEdit
};

// Base of the program's own windows. Qt scales for the monitor itself, so
// nothing is done around a change of resolution.
class TMyForm : public QDialog
{
  Q_OBJECT

public:
  explicit TMyForm(QWidget* AOwner = nullptr, Qt::WindowFlags AFlags = {});
};

// Base of most dialogs: 533 x 440, Tahoma 8, caption "Dialog"; Esc in any
// child closes it with the cancel result. Descendants build their controls
// and then call Translate(), which the designed window needs first.
class TBaseDialog : public TMyForm
{
  Q_OBJECT

public:
  explicit TBaseDialog(QWidget* AOwner = nullptr);
  ~TBaseDialog() override;

  int OrigWidth() const { return FOrigWidth; }
  int OrigHeight() const { return FOrigHeight; }
  QString OrigCaption() const { return FOrigCaption; }

  void reject() override;

protected:
  // Remembers the designed size, translates from ".lng" then ".override",
  // sets the caption again and keeps it in FOrigCaption.
  void Translate();
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;

  QString FOrigCaption;
  int FOrigHeight = 0;
  int FOrigWidth = 0;
};

// The one dialog of a kind, made on first use; it is deleted before the
// application goes, as a window outliving it cannot be torn down safely.
template <typename TDialog, QPointer<TDialog>& (*AInstance)()> TDialog* SharedDialog(QWidget* AParent)
{
  QPointer<TDialog>& LDialog = AInstance();
  if (!LDialog)
  {
    LDialog = new TDialog(AParent);
    static bool LRoutineAdded = false;
    if (!LRoutineAdded)
      qAddPostRoutine([] { delete AInstance().data(); });
    LRoutineAdded = true;
  }
  return LDialog;
}
