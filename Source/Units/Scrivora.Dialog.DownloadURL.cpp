/*
 * Shows one small window that asks where to save a file, downloads a URL into it with a progress
 * bar, and then waits for OK. A single static pointer holds the window. DownloadURLDialog creates
 * and shows it on first use, and the destructor clears the pointer so a later call builds a new
 * one. Open runs the whole transfer inside DownloadURLToFile, and its callback pumps events so the
 * window stays usable. closeEvent sets FClosing, which the callback turns into an abort. While
 * FDownloading is set, the window is not deleted in closeEvent but by Open once the transfer has
 * returned. Each change of text or progress is passed through Changed to the static OnChanged
 * handler.
 */
#include "Scrivora.Dialog.DownloadURL.h"

#include "Action.h"
#include "FileDialog.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace
{

// A function-local static, so the pointer exists from its first use. QPointer also turns null by
// itself once the window is destroyed.
QPointer<TDownloadURLDialog>& DownloadInstance()
{
  static QPointer<TDownloadURLDialog> LDialog;
  return LDialog;
}

// A file-type text "Name (*.a)|*.a" as a Qt name filter.
QString NameFilter(const QString& AFileType)
{
  // Keeps only the text before the first "|", trimmed. For example, "Zip files (*.zip)|*.zip"
  // gives "Zip files (*.zip)", a form Qt file dialogs read as a filter.
  return AFileType.section(u'|', 0, 0).trimmed();
}

} // namespace

std::function<void(TDownloadURLDialog* ADialog)>& TDownloadURLDialog::OnChanged()
{
  // Shared by every instance and empty until a caller assigns it; Changed skips the call while it
  // is empty.
  static std::function<void(TDownloadURLDialog*)> LHandler;
  return LHandler;
}

TDownloadURLDialog::TDownloadURLDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("DownloadURLDialog"));
  setWindowTitle(QStringLiteral("Download"));
  setWindowFlag(Qt::Tool, true);
  // Opacity is set only when the option is not 255. It is clamped to 0..255 and scaled to
  // 0.0..1.0, so 128 gives about 0.50.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  LLayout->setContentsMargins(0, 0, 0, 0);
  PanelTop = new QFrame(this);
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  PanelTop->setAutoFillBackground(true);
  QPalette LPalette = PanelTop->palette();
  LPalette.setColor(QPalette::Window, Qt::white);
  PanelTop->setPalette(LPalette);
  auto* LTop = new QVBoxLayout(PanelTop);
  LabelInformation = new QLabel(PanelTop);
  LabelInformation->setObjectName(QStringLiteral("LabelInformation"));
  LabelInformation->setAlignment(Qt::AlignCenter);
  LabelInformation->setWordWrap(true);
  LTop->addWidget(LabelInformation, 1);
  ProgressBar = new TMyProgressBar(PanelTop);
  ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
  // A percent scale. Open switches to 0..0, Qt's busy bar, when the length is unknown.
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(0);
  ProgressBar->setFormat(QStringLiteral("%p%"));
  LTop->addWidget(ProgressBar);
  LLayout->addWidget(PanelTop, 1);
  PanelProgress = new QFrame(this);
  PanelProgress->setObjectName(QStringLiteral("PanelProgress"));
  auto* LBottom = new QHBoxLayout(PanelProgress);
  LBottom->addStretch(1);
  ActionOK = new TAction(QStringLiteral("&OK"), this);
  ActionOK->setObjectName(QStringLiteral("ActionOK"));
  // OK and Cancel are this one action. Open sets its text to Cancel during the transfer and to OK
  // afterwards, and either way triggering it closes the window.
  connect(ActionOK, &QAction::triggered, this, [this] { close(); });
  ButtonStatus = new QPushButton(PanelProgress);
  ButtonStatus->setObjectName(QStringLiteral("ButtonStatus"));
  ButtonStatus->setDefault(true);
  connect(ButtonStatus, &QPushButton::clicked, ActionOK, &QAction::trigger);
  // Keeps the button in step with the action, since Open hides the action during the save dialog
  // and shows it when the transfer starts.
  connect(ActionOK, &QAction::changed, this,
          [this]
          {
            ButtonStatus->setText(ActionOK->text());
            ButtonStatus->setVisible(ActionOK->isVisible());
          });
  ButtonStatus->setText(ActionOK->text());
  ButtonStatus->hide();
  LBottom->addWidget(ButtonStatus);
  LBottom->addStretch(1);
  LLayout->addWidget(PanelProgress);
  resize(420, 140);
  Translate();
}

TDownloadURLDialog::~TDownloadURLDialog()
{
  // Clears the shared pointer only when it still points at this window, so a newer window is not
  // forgotten.
  if (DownloadInstance() == this)
    DownloadInstance() = nullptr;
}

void TDownloadURLDialog::Changed()
{
  if (OnChanged())
    OnChanged()(this);
}

void TDownloadURLDialog::closeEvent(QCloseEvent* AEvent)
{
  TBaseDialog::closeEvent(AEvent);
  // A running transfer is stopped; the window goes when Open has seen that.
  FClosing = true;
  AEvent->accept();
  // The window vanishes at once. Deletion waits while a transfer runs, because Open still uses the
  // members after DownloadURLToFile returns; Open then calls deleteLater itself.
  hide();
  if (!FDownloading)
    deleteLater();
}

void TDownloadURLDialog::reject()
{
  // Escape and similar rejections go through close, so closeEvent's stopping and freeing apply
  // instead of a plain hide.
  close();
}

QString TDownloadURLDialog::Open(const QString& ADefaultFilename, const QString& ADownloadURL)
{
  QString LResult;
  ActionOK->setVisible(false);
  const TLanguageDataModule& L = LanguageDataModule();
  TSaveDialogRequest LRequest;
  LRequest.Parent = this;
  LRequest.Title = L.GetConstant(QStringLiteral("SaveAs"));
  LRequest.Filter =
      QStringList{NameFilter(L.GetFileTypes(QStringLiteral("7Zip"))), NameFilter(L.GetFileTypes(QStringLiteral("Zip"))),
                  NameFilter(L.GetFileTypes(QStringLiteral("Exe"))), NameFilter(L.GetFileTypes(QStringLiteral("MSI")))}
          .join(QStringLiteral(";;"));
  LRequest.Filename = ADefaultFilename;
  const QString LExtension = QFileInfo(ADefaultFilename).suffix().toLower();
  LRequest.DefaultExt = LExtension;
  // The index counts from 1 in the order of the four filters above. "setup.msi" gives 4,
  // "tool.exe" gives 3, "pack.zip" gives 2, and anything else, including no extension, gives 1.
  LRequest.FilterIndex = LExtension == u"msi" ? 4 : LExtension == u"exe" ? 3 : LExtension == u"zip" ? 2 : 1;
  const QString LChosen = RunSaveDialog(LRequest);
  // An empty name means the save dialog was cancelled. FClosing means the window was closed while
  // the save dialog was open.
  if (LChosen.isEmpty() || FClosing)
  {
    close();
    return QString();
  }
  LResult = QFileInfo(LChosen).absoluteFilePath();
  // During the transfer the button reads Cancel and stops it through close.
  ActionOK->setText(DialogText(TDialogText::dtCancel));
  ActionOK->setVisible(true);
  LabelInformation->setText(ADownloadURL);
  Changed();
  // Paints the URL and the button before the blocking transfer starts.
  repaint();
  QCoreApplication::processEvents();
  // Set before the transfer starts, so a close during it does not delete the window under this
  // call.
  FDownloading = true;
  // Starts at -1 so the first progress value is always reported.
  int LLastPercent = -1;
  const bool LDone =
      DownloadURLToFile(ADownloadURL, LResult,
                        [this, &LLastPercent](int64_t ATotal, int64_t ARead, bool& AAbort)
                        {
                          if (FClosing)
                          {
                            AAbort = true;
                            return;
                          }
                          // An unknown length shows a busy bar.
                          if (ATotal <= 0)
                            ProgressBar->setRange(0, 0);
                          else
                          {
                            ProgressBar->setRange(0, 100);
                            // For example, 512 of 2048 bytes gives 25. The clamp keeps a read
                            // count beyond the total at 100.
                            ProgressBar->setValue(int(std::clamp<int64_t>(ARead * 100 / ATotal, 0, 100)));
                          }
                          // Reports only when the shown percent moves, not for every chunk read.
                          if (ProgressBar->value() != LLastPercent)
                          {
                            LLastPercent = ProgressBar->value();
                            Changed();
                          }
                          // Lets clicks on Cancel and window closing reach the dialog while the
                          // transfer is running.
                          QCoreApplication::processEvents();
                        });
  FDownloading = false;
  // Closed meanwhile, or failed (the error shown, no file left): nothing to give.
  if (FClosing || !LDone)
  {
    // After a close during the transfer, closeEvent skipped deletion, so it happens here. On
    // failure, close runs closeEvent, which now deletes the window because FDownloading is false.
    if (FClosing)
      deleteLater();
    else
      close();
    return QString();
  }
  // On success the bar is shown full even when the length was unknown, and OK then closes and
  // frees the window.
  ProgressBar->setRange(0, 100);
  ProgressBar->setValue(100);
  LabelInformation->setText(L.GetConstant(QStringLiteral("DownloadDone")));
  ActionOK->setText(DialogText(TDialogText::dtOK));
  Changed();
  return LResult;
}

TDownloadURLDialog* DownloadURLDialog()
{
  if (!DownloadInstance())
  {
    DownloadInstance() = new TDownloadURLDialog(nullptr);
    // Shown before SetFormPosition places it.
    DownloadInstance()->show();
    SetFormPosition(DownloadInstance(), 0, 0, true);
  }
  return DownloadInstance();
}

TDownloadURLDialog* DownloadURLDialogIfAny()
{
  // Never creates a window; null when none is open.
  return DownloadInstance();
}
