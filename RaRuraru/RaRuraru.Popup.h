#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Drops a whole form down where a popup menu would open. The form becomes a
// popup window: a click outside it, or the application losing the focus,
// hides it. The host's painting is held while the form opens.
class TFormPopupMenu : public QObject
{
  Q_OBJECT

public:
  explicit TFormPopupMenu(QObject* AOwner = nullptr);

  // Not owned.
  QWidget* Form() const { return FForm.data(); }
  void SetForm(QWidget* AForm);
  // The window whose painting is held; not owned.
  QWidget* SkinProvider() const { return FSkinProvider.data(); }
  void SetSkinProvider(QWidget* AHost) { FSkinProvider = AHost; }

  // Shows the form two pixels below the screen point (X, Y), moved up or
  // left so that it stays on the monitor's work area. Raises
  // EAssertionFailed without a form.
  void Popup(int X, int Y);

private:
  QPointer<QWidget> FForm;
  QPointer<QWidget> FSkinProvider;
};

TFormPopupMenu* CreateFormPopupMenu(QObject* AOwner, QWidget* AForm, QWidget* ASkinProvider);

// The top left corner at which a window of ASize asked at APoint stays
// inside AArea: moved left and up, never past the area's left and top.
QPoint FitPopupPoint(const QPoint& APoint, const QSize& ASize, const QRect& AArea);
