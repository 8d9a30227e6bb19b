/*
 * Provides the shared dialog base: a starting size, font and background; a translation step that
 * records the designed size and caption; and an application-wide Esc filter that is active only
 * while the dialog is shown.
 */
#include "Scrivora.Dialog.Base.h"

#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.Translate.h"

#include <QApplication>
#include <QKeyEvent>

TMyForm::TMyForm(QWidget* AOwner, Qt::WindowFlags AFlags) : QDialog(AOwner, AFlags) {}

TBaseDialog::TBaseDialog(QWidget* AOwner)
    : TMyForm(AOwner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setWindowTitle(QStringLiteral("Dialog"));
  QFont LFont(QStringLiteral("Tahoma"));
  LFont.setPixelSize(11);
  setFont(LFont);
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  resize(533, 440);
}

TBaseDialog::~TBaseDialog()
{
  // Removing a filter that is not installed does nothing, so this is harmless when hideEvent has
  // already removed it.
  qApp->removeEventFilter(this);
}

void TBaseDialog::Translate()
{
  // The size is read before TranslateForm, which may change texts and sizes, so OrigWidth and
  // OrigHeight keep the designed size.
  FOrigWidth = width();
  FOrigHeight = height();
  TranslateForm(this, false);
  SetFormCaption(this, nullptr, windowTitle());
  FOrigCaption = windowTitle();
}

void TBaseDialog::reject()
{
  done(mrCancel);
}

// The form sees Esc before the focused control, whatever that control is.
bool TBaseDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AEvent->type() == QEvent::KeyPress && AWatched->isWidgetType())
  {
    auto* LKey = static_cast<QKeyEvent*>(AEvent);
    auto* LWidget = static_cast<QWidget*>(AWatched);
    // Only a bare Esc counts, and only in widgets of this window. Shift+Esc and keys in other
    // windows pass on. Returning true keeps the key from the focused control.
    if (LKey->key() == Qt::Key_Escape && LKey->modifiers() == Qt::NoModifier && LWidget->window() == this)
    {
      reject();
      return true;
    }
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TBaseDialog::showEvent(QShowEvent* AEvent)
{
  // The filter is installed on each show and removed on each hide, so a hidden dialog never
  // catches keys.
  qApp->installEventFilter(this);
  TMyForm::showEvent(AEvent);
}

void TBaseDialog::hideEvent(QHideEvent* AEvent)
{
  qApp->removeEventFilter(this);
  TMyForm::hideEvent(AEvent);
}
