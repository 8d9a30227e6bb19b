#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QWidget;
class TVelloc;

// The program's licence text in a read-only editor.
class TLicenseForm : public QDialog
{
  Q_OBJECT

public:
  explicit TLicenseForm(QWidget* AOwner = nullptr);

  // Created for the one showing and freed after it.
  static void ClassShowModal(QWidget* AOwner);

  QWidget* PanelButtons;
  QPushButton* ButtonOK;
  TVelloc* Velloc;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FormShow();
};

// The licence text the build carries.
QString LicenseText();
