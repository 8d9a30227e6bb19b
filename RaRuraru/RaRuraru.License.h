#pragma once

#include <QDialog>
#include <QString>
#include <functional>

class QPushButton;
class QWidget;
class TVelloc;

// The program's licence text in a read-only editor.
class TLicenseForm : public QDialog
{
  Q_OBJECT

public:
  explicit TLicenseForm(QWidget* AOwner = nullptr);

  // Created for the one showing and freed after it; APrepare (the
  // application's translation) runs on it before it is shown.
  static void ClassShowModal(QWidget* AOwner, const std::function<void(QWidget* AForm)>& APrepare = {});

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
