/*
 * Manages a page control of directory tabs, each holding either a local file tree or an SFTP tree,
 * with one trailing open-directory page kept last. TDirectory builds each tab's panel (highlight
 * strip, tree, optional drive and file-type boxes) and sends commands such as delete, rename,
 * refresh and new folder to whichever tree is active. Tabs are stored in the INI file as
 * semicolon-separated lines, read by the Parse methods and written by the Text methods of
 * TLastPathsLine and TSFTPConnectionsLine. ReadIniFile reopens tabs at start. WriteIniFile
 * rewrites both sections and carries over lines whose roots were missing.
 */
#include "Scrivora.Directory.h"

#include "MyControl.Edit.h"
#include "MyControl.FileControl.h"
#include "MyControl.PageControl.h"
#include "MyControl.Panel.h"
#include "MyControl.SFTPControl.h"
#include "RaRuraru.Crypt.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Connect.h"
#include "Scrivora.Dialog.DirectoryTab.SFTP.h"
#include "Scrivora.Dialog.DirectoryTab.h"
#include "Scrivora.Dialog.NewFolder.h"
#include "Scrivora.Dialog.Progress.h"
#include "Scrivora.Dialog.Upload.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"
#include "Velloc.h"

#include "FileDialog.h"
#include "ModalRunner.h"

#include <QBuffer>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QScopeGuard>
#include <QTabBar>
#include <QVBoxLayout>
#include <cerrno>
#include <cstring>

namespace
{

const QString CLastPaths = QStringLiteral("LastPaths");
const QString CSFTPConnections = QStringLiteral("SFTPConnections");

// Appends "/" only when it is missing, so "/home" and "/home/" both give "/home/".
QString WithSlash(const QString& APath)
{
  return APath.endsWith(u'/') ? APath : APath + u'/';
}

// A path field may hold the separator; old lines hold no escapes and read
// as they are.
QString EncodeField(const QString& AText)
{
  // Text with neither character is returned as is. Otherwise "%" is escaped before ";" so that the
  // "%" produced for ";" is not escaped again: "a;b%" becomes "a%3Bb%25".
  if (!AText.contains(u';') && !AText.contains(u'%'))
    return AText;
  QString LText = AText;
  LText.replace(u'%', QStringLiteral("%25"));
  LText.replace(u';', QStringLiteral("%3B"));
  return LText;
}

// "%3B" (in any case) is decoded before "%25", so an encoded literal "%3B", stored as "%253B",
// comes back as "%3B" rather than ";".
QString DecodeField(const QString& AText)
{
  if (!AText.contains(u'%'))
    return AText;
  QString LText = AText;
  LText.replace(QStringLiteral("%3B"), QStringLiteral(";"), Qt::CaseInsensitive);
  LText.replace(QStringLiteral("%25"), QStringLiteral("%"));
  return LText;
}

// Surrounding spaces are allowed. AValue is overwritten even on failure, with 0 from toInt, so
// callers must check the result.
bool ReadInteger(const QString& AText, int32_t& AValue)
{
  bool LOk = false;
  AValue = AText.trimmed().toInt(&LOk);
  return LOk;
}

// Accepts "True" or "False" in any case, or any integer where non-zero is true, so the "-1" that
// the Text methods write reads back as true.
bool ReadBoolean(const QString& AText, bool& AValue)
{
  const QString LText = AText.trimmed();
  if (LText.compare(u"True", Qt::CaseInsensitive) == 0 || LText.compare(u"False", Qt::CaseInsensitive) == 0)
  {
    AValue = LText.compare(u"True", Qt::CaseInsensitive) == 0;
    return true;
  }
  int32_t LNumber = 0;
  if (!ReadInteger(LText, LNumber))
    return false;
  AValue = LNumber != 0;
  return true;
}

// Splits off the text before the first ";"; false when there is none.
bool TakeField(QString& ARest, QString& AField)
{
  // On failure neither ARest nor AField is changed.
  const qsizetype LSemicolon = ARest.indexOf(u';');
  if (LSemicolon < 0)
    return false;
  AField = ARest.left(LSemicolon);
  ARest = ARest.mid(LSemicolon + 1);
  return true;
}

// Falls back to the English text when the language module returns an empty string for AName.
QString ConstantOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetConstant(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

// Same fallback as ConstantOr, for yes/no questions.
QString YesOrNoOr(const QString& AName, const QString& AEnglish)
{
  const QString LText = LanguageDataModule().GetYesOrNoMessage(AName);
  return LText.isEmpty() ? AEnglish : LText;
}

} // namespace

// Reads Caption;Root;LastPath;Drives;Exclude;FileTypePosition;FileType. Each of the first four
// must end in ";", and the rest may be missing: "Home;/h;/h/x;1;0" leaves LExclude "0" and an
// empty tail, giving position 0 and mask "*.*".
bool TLastPathsLine::Parse(const QString& AValue)
{
  QString LRest = AValue;
  QString LDrives;
  if (!TakeField(LRest, Caption) || !TakeField(LRest, RootDirectory) || !TakeField(LRest, LastPath) ||
      !TakeField(LRest, LDrives))
    return false;
  QString LExclude;
  if (!TakeField(LRest, LExclude))
  {
    // Five fields: no file-type box.
    LExclude = LRest;
    LRest.clear();
  }
  // An empty tail means no position and no mask were stored. The default is position 0, which
  // Place hides, with mask "*.*".
  if (LRest.isEmpty())
    LRest = QStringLiteral("0;*.*");
  QString LFileTypePosition;
  // Six fields with no seventh: the sixth is the position, and the mask defaults below.
  if (!TakeField(LRest, LFileTypePosition))
  {
    LFileTypePosition = LRest;
    LRest.clear();
  }
  if (!ReadInteger(LDrives, ShowDrives) || !ReadBoolean(LExclude, ExcludeOtherBranches) ||
      !ReadInteger(LFileTypePosition, ShowFileType))
    return false;
  // An old stored -1 is the bottom.
  ShowDrives = std::abs(ShowDrives);
  // Positions are 0 hidden, 1 after the tree and 2 before it. Any other value rejects the whole
  // line.
  if (ShowDrives > 2 || ShowFileType < 0 || ShowFileType > 2)
    return false;
  // The mask is everything after the sixth ";", so a mask holding ";" stays whole.
  FileType = LRest.isEmpty() ? QStringLiteral("*.*") : LRest;
  // Only the two path fields are escaped by Text, so only they are decoded.
  RootDirectory = DecodeField(RootDirectory);
  LastPath = DecodeField(LastPath);
  return true;
}

QString TLastPathsLine::Text() const
{
  // Writes the seven fields in the order Parse reads them, with only the paths escaped and the
  // flag as "-1" or "0". A caption is trimmed on the way out.
  return QStringLiteral("%1;%2;%3;%4;%5;%6;%7")
      .arg(Caption.trimmed(), EncodeField(RootDirectory), EncodeField(LastPath), QString::number(ShowDrives),
           ExcludeOtherBranches ? QStringLiteral("-1") : QStringLiteral("0"), QString::number(ShowFileType), FileType);
}

// Needs eight ";"-ended fields, Caption;Host;Port;Root;User;Password;SavePassword;PrivateKeyFile,
// and then the ShowOutput value. A missing field, a non-numeric port or an unreadable flag rejects
// the line.
bool TSFTPConnectionsLine::Parse(const QString& AValue)
{
  QString LRest = AValue;
  QString LPort, LSave;
  if (!TakeField(LRest, Caption) || !TakeField(LRest, Host) || !TakeField(LRest, LPort) ||
      !TakeField(LRest, RootDirectory) || !TakeField(LRest, Username) || !TakeField(LRest, Password) ||
      !TakeField(LRest, LSave) || !TakeField(LRest, PrivateKeyFile))
    return false;
  if (!ReadInteger(LPort, Port) || !ReadBoolean(LSave, SavePassword) || !ReadBoolean(LRest, ShowOutput))
    return false;
  RootDirectory = DecodeField(RootDirectory);
  PrivateKeyFile = DecodeField(PrivateKeyFile);
  return true;
}

QString TSFTPConnectionsLine::Text() const
{
  // Flags use "-1" and "0", which ReadBoolean reads back. The password is written as given;
  // WriteIniFile passes it in already encrypted.
  const auto LBoolean = [](bool AValue) { return AValue ? QStringLiteral("-1") : QStringLiteral("0"); };
  return QStringLiteral("%1;%2;%3;%4;%5;%6;%7;%8;%9")
      .arg(Caption.trimmed(), Host, QString::number(Port), EncodeField(RootDirectory), Username, Password,
           LBoolean(SavePassword), EncodeField(PrivateKeyFile), LBoolean(ShowOutput));
}

// TDirectoryTabSheet

TDirectoryTabSheet::TDirectoryTabSheet(QWidget* AParent) : TMyTabSheet(AParent)
{
  setObjectName(QStringLiteral("DirectoryTabSheet"));
}

void TDirectoryTabSheet::Place(QWidget* ABox, int32_t APosition)
{
  // Without a box or a layout nothing moves, but the callers below have already stored the
  // position.
  if (!ABox || !FLayout)
    return;
  // The box is removed first so a repeated call re-positions it instead of adding it to the layout
  // twice.
  FLayout->removeWidget(ABox);
  ABox->setVisible(APosition != 0);
  // The gap is 2 pixels, plus the directory margin when active-tab highlighting is off. For
  // example, margin 4 without highlighting gives 6.
  const int32_t LGap = 2 + (OptionsContainer().HighlightActiveTabDirectory() ? 0 : OptionsContainer().DirMargin());
  if (APosition == 2)
  {
    // Below the highlight strip and any box already at the top.
    int LIndex = 1;
    // The search starts at 1 because BuildTabPanel puts the highlight strip at index 0. A box
    // already at position 2 sits before the tree and is passed over.
    while (LIndex < FLayout->count() && FLayout->itemAt(LIndex)->widget() != FileTreeView)
      ++LIndex;
    FLayout->insertWidget(LIndex, ABox);
    ABox->setContentsMargins(0, 0, 0, LGap);
  }
  else
  {
    FLayout->addWidget(ABox);
    ABox->setContentsMargins(0, APosition == 1 ? LGap : 0, 0, 0);
  }
}

void TDirectoryTabSheet::PlaceDriveComboBox(int32_t APosition)
{
  // Stored before placing, so the position survives even when Place returns early. EditDirectory,
  // ApplyTabSheetOptions and WriteIniFile read it back.
  FDrivePosition = APosition;
  Place(DriveComboBox, APosition);
}

void TDirectoryTabSheet::PlaceFileTypeComboBox(int32_t APosition)
{
  FFileTypePosition = APosition;
  Place(FileTypeComboBox, APosition);
}

// TDirectory

TDirectory::TDirectory(TMyPageControl* APageControl, QObject* ASkinProvider)
    : QObject(APageControl), FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
  Q_UNUSED(FSkinProvider);
  // The page at index 0 at construction becomes the open-directory tab and gets the new-directory
  // image when the image module is loaded.
  if (FPageControl && FPageControl->PageCount() > 0)
  {
    FTabSheetOpen = qobject_cast<TMyTabSheet*>(FPageControl->widget(0));
    if (FTabSheetOpen && DataModuleImages())
      FTabSheetOpen->SetImageIndex(DataModuleImages()->ImageIndexNewDirectory());
  }
  SetOptions();
}

bool TDirectory::IsAnyDirectory() const
{
  // The open-directory page is always present, so more than one page means at least one directory
  // tab.
  return FPageControl && FPageControl->PageCount() > 1;
}

QList<TDirectoryTabSheet*> TDirectory::TabSheets() const
{
  QList<TDirectoryTabSheet*> LSheets;
  if (!FPageControl)
    return LSheets;
  // The last page is the open-directory tab and is left out. Pages of other types are dropped by
  // the cast.
  for (int LIndex = 0; LIndex < FPageControl->PageCount() - 1; ++LIndex)
    if (auto* LSheet = qobject_cast<TDirectoryTabSheet*>(FPageControl->widget(LIndex)))
      LSheets.append(LSheet);
  return LSheets;
}

TDirectoryTabSheet* TDirectory::ActiveTabSheet() const
{
  // With only the open-directory page there is no directory tab to return.
  if (!FPageControl || FPageControl->PageCount() < 2)
    return nullptr;
  return qobject_cast<TDirectoryTabSheet*>(FPageControl->ActivePage());
}

bool TDirectory::IsActiveSFTP() const
{
  const TDirectoryTabSheet* LSheet = ActiveTabSheet();
  return LSheet && LSheet->IsSFTP;
}

// Returns false only when there is no page control or the dialog is cancelled. Once the dialog is
// accepted it returns true, whether or not the connection then succeeds.
bool TDirectory::SFTPConnect()
{
  if (!FPageControl)
    return false;
  TDirectoryTabSFTPDialog LDialog(FPageControl->window());
  if (!LDialog.Open())
    return false;
  TVelloc* LOutput = nullptr;
  // The handler may set LOutput to a new output TVelloc. It stays null when output is off or no
  // handler is set.
  if (LDialog.CheckBoxShowOutput->isChecked() && OnAddOutputEvent)
    OnAddOutputEvent(LDialog.EditTabName->text().trimmed(), LOutput);
  OpenSFTPDirectory(LDialog.EditTabName->text().trimmed(), LDialog.EditServer->text().trimmed(), LDialog.Port(),
                    LDialog.EditRootDirectory->text(), LDialog.EditUsername->text(), LDialog.EditPassword->text(),
                    LDialog.CheckBoxSavePassword->isChecked(), LDialog.EditPrivateKeyFile->text(),
                    LDialog.CheckBoxShowOutput->isChecked(), LOutput);
  return true;
}

void TDirectory::SFTPEdit()
{
  TDirectoryTabSheet* LSheet = ActiveTabSheet();
  if (!LSheet || !LSheet->IsSFTP || !LSheet->SFTPTreeView)
    return;
  TMySFTPTreeView* LTree = LSheet->SFTPTreeView;
  TDirectoryTabSFTPDialog LDialog(FPageControl->window());
  LDialog.EditTabName->setText(LSheet->Caption());
  LDialog.EditServer->setText(LTree->Client()->HostName);
  LDialog.EditPort->setText(QString::number(LTree->Client()->Port));
  LDialog.EditRootDirectory->setText(LTree->RootDirectory());
  LDialog.EditUsername->setText(LTree->Client()->UserName);
  LDialog.EditPrivateKeyFile->setText(LTree->PrivateKeyFile());
  // When a private key file is set the box shows the key passphrase, otherwise the login password.
  LDialog.EditPassword->setText(LTree->PrivateKeyFile().isEmpty() ? LTree->Client()->Password
                                                                  : LTree->Client()->KeyPassword);
  LDialog.CheckBoxSavePassword->setChecked(LTree->SavePassword());
  LDialog.CheckBoxShowOutput->setChecked(LTree->ShowOutput());
  // The old log is cleared before the dialog opens, even if the dialog is then cancelled.
  if (LTree->ShowOutput() && LSheet->SFTPOutputVelloc)
    LSheet->SFTPOutputVelloc->SetText(QString());
  if (!LDialog.Open())
    return;
  // The caption changes at once. OpenPath then reconnects the same tree, so the tab and its log
  // stay in place.
  LSheet->SetCaption(LDialog.EditTabName->text().trimmed());
  const bool LShowOutput = LDialog.CheckBoxShowOutput->isChecked();
  try
  {
    LTree->OpenPath(LDialog.EditServer->text().trimmed(), LDialog.Port(), LDialog.EditRootDirectory->text(),
                    LDialog.EditUsername->text(), LDialog.EditPassword->text(),
                    LDialog.CheckBoxSavePassword->isChecked(), LDialog.EditPrivateKeyFile->text(), LShowOutput);
  }
  catch (const ESftpError& AError)
  {
    // With output shown, the failure is left to the tab's log, as in OpenSFTPDirectory.
    if (!LShowOutput)
      ShowErrorMessage(AError.Message());
  }
}

void TDirectory::OpenSFTPDirectory(const QString& ATabName, const QString& AServer, int32_t APort,
                                   const QString& ARootDirectory, const QString& AUsername, const QString& APassword,
                                   bool ASavePassword, const QString& APrivateKeyFile, bool AShowOutput,
                                   TVelloc*& AVelloc)
{
  if (!FPageControl)
    return;
  QString LPassword = APassword;
  // With no password given, the connect dialog asks for one, and cancelling it opens no tab.
  if (LPassword.isEmpty())
  {
    TConnectDialog LDialog(FPageControl->window());
    if (RunModal(&LDialog) != mrOk)
      return;
    LPassword = LDialog.EditPassword->text();
  }
  auto* LSheet = new TDirectoryTabSheet();
  LSheet->SetCaption(ATabName);
  LSheet->IsSFTP = true;
  LSheet->SFTPOutputVelloc = AVelloc;
  LSheet->SetImageIndex(215);
  LSheet->SetPageControl(FPageControl);
  // The new sheet was added last, so the open-directory page is moved back to the end before the
  // new sheet is made active.
  if (FTabSheetOpen)
    FTabSheetOpen->SetPageIndex(FPageControl->PageCount() - 1);
  FPageControl->SetActivePage(LSheet);
  // The panel is built hidden and shown only after the tree and options are in place.
  BuildTabPanel(LSheet);
  auto* LTree = new TMySFTPTreeView(AShowOutput, LSheet->Panel);
  LSheet->SFTPTreeView = LTree;
  LTree->setIndentation(OptionsContainer().DirIndent());
  BindTree(LTree, &TDirectory::OnSFTPTreeViewDblClick);
  LSheet->FLayout->addWidget(LTree, 1);
  ApplyTabSheetOptions(LSheet);
  LSheet->Panel->show();
  // Each connection's log goes to its own tab's output, never the active one's.
  const QPointer<TDirectoryTabSheet> LOwn(LSheet);
  LTree->Client()->OnMessage = [this, LOwn](const QString& AText)
  {
    // LOwn becomes null once the tab is closed, and messages arriving after that are dropped.
    if (!LOwn || !LOwn->SFTPOutputVelloc)
      return;
    // Appended at the end, where the log grows.
    TVelloc* LEditor = LOwn->SFTPOutputVelloc;
    LEditor->SetText(LEditor->Text() + AText + u'\n');
    // While tabs are restored at start, events are processed so each log line appears during the
    // blocking connect. User input is excluded.
    if (FReadingINIFile)
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  };
  // Returns true only when the user answers Yes. A changed key is shown as a warning with No as
  // the default, and a new key as a confirmation with Yes as the default.
  LTree->Client()->OnVerifyHostKey = [this](const QString& AHost, int32_t APort, const QString& AFingerprint,
                                            bool AChanged, const QString& AKnownHosts)
  {
    const QString LText =
        AChanged ? QStringLiteral("WARNING: the host key of %1, port %2, has changed since it was stored in %3. "
                                  "Someone may be listening in.\nThe new fingerprint is:\n%4\nAccept it?")
                       .arg(AHost)
                       .arg(APort)
                       .arg(AKnownHosts, AFingerprint)
                 : QStringLiteral("Please confirm the SSH host key fingerprint for %1, port %2:\n%3")
                       .arg(AHost)
                       .arg(APort)
                       .arg(AFingerprint);
    auto LForm = CreateMessageDialogFormDefault(LText, AChanged ? TMsgDlgType::mtWarning : TMsgDlgType::mtConfirmation,
                                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo},
                                                AChanged ? TMsgDlgBtn::mbNo : TMsgDlgBtn::mbYes);
    // The question is never hidden behind the "Connecting" window.
    const QPointer<TProgressDialog> LConnecting = FConnecting;
    // FConnecting is set while ReadIniFile restores connections. The local QPointer is null when
    // that window no longer exists.
    if (LConnecting)
      LConnecting->hide();
    const bool LYes = LForm->ShowModal() == mrYes;
    if (LConnecting)
      LConnecting->show();
    return LYes;
  };
  try
  {
    LTree->OpenPath(AServer, APort, ARootDirectory, AUsername, LPassword, ASavePassword, APrivateKeyFile, AShowOutput);
  }
  catch (const ESftpError& AError)
  {
    // With output shown the tab's log holds the failure.
    if (!AShowOutput)
      ShowErrorMessage(AError.Message());
  }
  // Runs even after a failed connect, because the new tab exists and is active.
  HighlightActiveTabSheet();
}

TMySFTPTreeView* TDirectory::ActiveSFTPTree() const
{
  const TDirectoryTabSheet* LSheet = ActiveTabSheet();
  return LSheet && LSheet->IsSFTP ? LSheet->SFTPTreeView : nullptr;
}

void TDirectory::DownloadFile()
{
  TMySFTPTreeView* LRemote = ActiveSFTPTree();
  // Needs an SFTP tab with a selected file; folders and local tabs are ignored.
  if (!LRemote || LRemote->SelectedFile().isEmpty())
    return;
  TSaveDialogRequest LRequest;
  LRequest.Parent = FPageControl->window();
  LRequest.Title = ConstantOr(QStringLiteral("SaveAs"), QStringLiteral("Save As"));
  LRequest.InitialDir = QDir::currentPath();
  // A name from the server is made a valid local name first.
  LRequest.Filename = MakeValidFileName(LRemote->SelectedFile(), true);
  const QString LLocal = RunSaveDialog(LRequest);
  if (LLocal.isEmpty())
    return;
  try
  {
    const TMySFTPTreeNodeRecord* R = LRemote->SelectedRecord();
    // The download uses the record's raw remote path and name, not the local name chosen in the
    // dialog.
    LRemote->Client()->DownloadToFile(R->RawFilePath + R->RawFilename, LLocal);
  }
  catch (const ESftpError& AError)
  {
    ShowErrorMessage(AError.Message());
  }
}

void TDirectory::UploadFile()
{
  TMySFTPTreeView* LRemote = ActiveSFTPTree();
  if (!LRemote || !LRemote->SelectedRecord())
    return;
  TOpenDialogRequest LRequest;
  LRequest.Parent = FPageControl->window();
  LRequest.Title = ConstantOr(QStringLiteral("Open"), QStringLiteral("Open"));
  LRequest.InitialDir = QDir::currentPath();
  LRequest.MultiSelect = false;
  const QStringList LFiles = RunOpenDialog(LRequest);
  if (LFiles.isEmpty())
    return;
  try
  {
    // The file goes into the selected remote folder under its local name. The listing is refreshed
    // only after the upload succeeds.
    LRemote->UploadFromFile(LFiles.first(), LRemote->SelectedPath() + QFileInfo(LFiles.first()).fileName());
    LRemote->RefreshSelectedPath();
  }
  catch (const ESftpError& AError)
  {
    ShowErrorMessage(AError.Message());
  }
}

void TDirectory::BuildTabPanel(TDirectoryTabSheet* ASheet)
{
  // Gives the sheet a hidden panel whose vertical layout has the directory margin, no spacing, and
  // the 2-pixel highlight strip as item 0. Place depends on that order. Callers add the tree and
  // show the panel.
  auto* LSheetLayout = new QVBoxLayout(ASheet);
  LSheetLayout->setContentsMargins(0, 0, 0, 0);
  ASheet->Panel = new TMyPanel(ASheet);
  ASheet->Panel->setObjectName(QStringLiteral("PanelDirectory"));
  ASheet->Panel->hide();
  LSheetLayout->addWidget(ASheet->Panel);
  auto* LLayout = new QVBoxLayout(ASheet->Panel);
  const int LMargin = OptionsContainer().DirMargin();
  LLayout->setContentsMargins(LMargin, LMargin, LMargin, LMargin);
  LLayout->setSpacing(0);
  // FLayout is the panel's layout, which the tree and the combo boxes are added to.
  ASheet->FLayout = LLayout;
  ASheet->PanelHighlight = new TMyPanel(ASheet->Panel);
  ASheet->PanelHighlight->setObjectName(QStringLiteral("PanelHighlight"));
  ASheet->PanelHighlight->setFixedHeight(2);
  ASheet->PanelHighlight->hide();
  LLayout->addWidget(ASheet->PanelHighlight);
}

void TDirectory::BindTree(TMyTreeView* ATree, TNotifyEvent TDirectory::*AOpen)
{
  // A click tells the panel's owner; a double click and Enter open.
  ATree->OnClick = [this](QObject* ASender)
  {
    if (OnFileTreeViewClick)
      OnFileTreeViewClick(ASender);
  };
  ATree->OnDblClick = [this, AOpen](QObject* ASender)
  {
    // AOpen names a handler member, so the handler in place at the time of the event is called,
    // and an unset one is skipped.
    if (this->*AOpen)
      (this->*AOpen)(ASender);
  };
  ATree->OnKeyPress = [this, AOpen](QObject* ASender, QChar& AKey)
  {
    // QChar(13) is carriage return, sent by the Enter key.
    if (AKey == QChar(13) && this->*AOpen)
      (this->*AOpen)(ASender);
  };
  // A tree bound while PopupMenu is null gets no context menu, even if a menu is set later.
  if (!PopupMenu)
    return;
  ATree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ATree, &QWidget::customContextMenuRequested, this,
          [this, ATree](const QPoint& APos)
          {
            if (PopupMenu)
              PopupMenu->popup(ATree->viewport()->mapToGlobal(APos));
          });
}

std::unique_ptr<QBuffer> TDirectory::SelectedFileStream()
{
  TMySFTPTreeView* LRemote = ActiveSFTPTree();
  // Returns null when no SFTP tab is active or the download fails; a failure is also shown to the
  // user.
  if (!LRemote)
    return nullptr;
  try
  {
    return LRemote->DownloadSelectedFileToStream();
  }
  catch (const ESftpError& AError)
  {
    ShowErrorMessage(AError.Message());
    return nullptr;
  }
}

bool TDirectory::Upload(const QString& AFilename, const QString& AFilePath, QIODevice& AStream)
{
  TMySFTPTreeView* LRemote = ActiveSFTPTree();
  if (!LRemote)
    return false;
  // The dialog starts with the caller's name and path, and after OK its joined Filename is the
  // remote target.
  TUploadDialog LDialog(FPageControl->window());
  LDialog.EditFilename->setText(AFilename);
  LDialog.EditPath->setText(AFilePath);
  if (RunModal(&LDialog) != mrOk)
    return false;
  try
  {
    // The upload takes the current time as the file's time.
    LRemote->UploadFromStream(LDialog.Filename(), QDateTime::currentDateTime(), AStream);
  }
  catch (const ESftpError& AError)
  {
    // Not stored: the caller keeps the document as it is.
    ShowErrorMessage(AError.Message());
    // Returns false, so the caller treats the document as not stored.
    return false;
  }
  try
  {
    LRemote->RefreshSelectedPath();
  }
  catch (const ESftpError&)
  {
    // The file is stored; the listing shows it at the next refresh.
  }
  return true;
}

TMyFileTreeView* TDirectory::ActiveTree() const
{
  const TDirectoryTabSheet* LSheet = ActiveTabSheet();
  // Null for SFTP tabs, so the local-only commands below skip them.
  return LSheet && !LSheet->IsSFTP ? LSheet->FileTreeView : nullptr;
}

void TDirectory::OpenDirectory()
{
  TDirectoryTabDialog LDialog(FPageControl ? FPageControl->window() : nullptr);
  // The dialog starts at "/" with the drive box after the tree and no file-type box. The new tab
  // opens at its root with mask "*.*".
  LDialog.SetTabName(QStringLiteral("/"));
  LDialog.SetRootDirectory(QStringLiteral("/"));
  LDialog.SetShowDrives(1);
  LDialog.SetShowFileType(0);
  LDialog.SetExcludeOtherBranches(false);
  if (!LDialog.Open(TDialogType::dtOpen))
    return;
  OpenDirectory(LDialog.TabName(), LDialog.RootDirectory(), LDialog.RootDirectory(), LDialog.ShowDrives(),
                LDialog.ExcludeOtherBranches(), LDialog.ShowFileType(), QStringLiteral("*.*"));
}

void TDirectory::OpenDirectory(const QString& ATabName, const QString& ARootDirectory, const QString& ALastPath,
                               int32_t AShowDrives, bool AExcludeOtherBranches, int32_t AShowFileType,
                               const QString& AFileType)
{
  // A root that is not an existing directory opens no tab and reports nothing.
  if (!FPageControl || !QFileInfo(ARootDirectory).isDir())
    return;
  const QString LRoot = WithSlash(ARootDirectory);
  // A last path that no longer exists falls back to the root: root "/data" with a missing
  // "/data/old" opens at "/data/".
  const QString LLastPath = QFileInfo(ALastPath).isDir() ? WithSlash(ALastPath) : LRoot;
  auto* LSheet = new TDirectoryTabSheet();
  LSheet->SetCaption(ATabName);
  LSheet->SetPageControl(FPageControl);
  if (FTabSheetOpen)
    FTabSheetOpen->SetPageIndex(FPageControl->PageCount() - 1);
  const TOptionsContainer& LOptions = OptionsContainer();
  BuildTabPanel(LSheet);
  QVBoxLayout* LLayout = LSheet->FLayout;
  auto* LTree = new TMyFileTreeView(LSheet->Panel);
  LSheet->FileTreeView = LTree;
  LTree->setIndentation(LOptions.DirIndent());
  BindTree(LTree, &TDirectory::OnFileTreeViewDblClick);
  LLayout->addWidget(LTree, 1);
  LSheet->DriveComboBox = new TMyDriveComboBox(LSheet->Panel);
  LSheet->DriveComboBox->SetFileTreeView(LTree);
  LSheet->DriveComboBox->OnChange = [this](QObject* ASender) { DriveComboChange(ASender); };
  LSheet->FileTypeComboBox = new TMyFileTypeComboBox(LSheet->Panel);
  LSheet->FileTypeComboBox->SetFileTreeView(LTree);
  LSheet->FileTypeComboBox->SetExtensions(LOptions.Extensions());
  LSheet->FileTypeComboBox->setCurrentIndex(0);
  // Both positions are stored on the sheet here, which ApplyTabSheetOptions reads back when it
  // runs below.
  LSheet->PlaceDriveComboBox(AShowDrives);
  LSheet->PlaceFileTypeComboBox(AShowFileType);
  LSheet->FileTypeComboBox->SetFileType(AFileType);
  // The sheet must be active before OpenPath, which works on ActiveTabSheet.
  FPageControl->SetActivePage(LSheet);
  ApplyTabSheetOptions(LSheet);
  LTree->SetFileType(AFileType);
  OpenPath(LRoot, LLastPath, AExcludeOtherBranches);
  LSheet->Panel->show();
  HighlightActiveTabSheet();
}

void TDirectory::OpenPath(const QString& ARootDirectory, const QString& ALastPath, bool AExcludeOtherBranches)
{
  const TDirectoryTabSheet* LSheet = ActiveTabSheet();
  if (!LSheet || !LSheet->FileTreeView || !LSheet->DriveComboBox)
    return;
  // The drive box is set with tree building on drive change switched off and then on again. The
  // tree itself is built by the OpenPath call that follows.
  LSheet->FileTreeView->SetBuildTreeWhenDriveChanged(false);
  LSheet->DriveComboBox->SetDrive(WithSlash(ARootDirectory));
  LSheet->FileTreeView->SetBuildTreeWhenDriveChanged(true);
  LSheet->FileTreeView->OpenPath(ARootDirectory, ALastPath, AExcludeOtherBranches, false, true);
}

void TDirectory::DriveComboChange(QObject* ASender)
{
  TDirectoryTabSheet* LSheet = ActiveTabSheet();
  // A change from a box on an inactive tab is ignored. Otherwise the tab's icon follows the chosen
  // drive.
  if (!LSheet || LSheet->DriveComboBox != ASender)
    return;
  LSheet->SetImageIndex(LSheet->DriveComboBox->IconIndex());
}

void TDirectory::EditDirectory()
{
  TDirectoryTabSheet* LSheet = ActiveTabSheet();
  // Only local tabs are edited here; SFTPEdit handles remote ones.
  if (!LSheet || LSheet->IsSFTP || !LSheet->FileTreeView)
    return;
  TDirectoryTabDialog LDialog(FPageControl->window());
  LDialog.SetTabName(LSheet->Caption());
  LDialog.SetRootDirectory(LSheet->FileTreeView->RootDirectory());
  LDialog.SetShowDrives(LSheet->DrivePosition());
  LDialog.SetExcludeOtherBranches(LSheet->FileTreeView->ExcludeOtherBranches());
  LDialog.SetShowFileType(LSheet->FileTypePosition());
  if (!LDialog.Open(TDialogType::dtEdit))
    return;
  LSheet->SetCaption(LDialog.TabName());
  LSheet->PlaceDriveComboBox(LDialog.ShowDrives());
  // The box keeps the tab's mask, which the tree goes on filtering by.
  LSheet->PlaceFileTypeComboBox(LDialog.ShowFileType());
  // The current selection is passed as the path to reopen at under the possibly new root.
  const QString LSelected = LSheet->FileTreeView->SelectedPath();
  LSheet->FileTreeView->OpenPath(LDialog.RootDirectory(), LSelected, LDialog.ExcludeOtherBranches(), false, true);
  ApplyTabSheetOptions(LSheet);
}

bool TDirectory::CloseDirectory(int32_t ATabIndex)
{
  // ATabIndex below 0 means the current tab. The trailing open-directory page cannot be closed,
  // and nothing is removed unless the user confirms.
  if (!FPageControl || FPageControl->PageCount() < 2)
    return false;
  const int32_t LIndex = ATabIndex < 0 ? FPageControl->currentIndex() : ATabIndex;
  if (LIndex < 0 || LIndex >= FPageControl->PageCount() - 1)
    return false;
  auto* LSheet = qobject_cast<TMyTabSheet*>(FPageControl->widget(LIndex));
  if (!LSheet)
    return false;
  if (!ConfirmYesNo(
          Format(YesOrNoOr(QStringLiteral("CloseDirectory"), QStringLiteral("Close directory %s, are you sure?")),
                 {LSheet->Caption()})))
    return false;
  // Repainting is held while the sheet is deleted and a new active page is chosen.
  FPageControl->BeginUpdate();
  delete LSheet;
  // The trailing page is never left active.
  if (FPageControl->PageCount() > 1 && FPageControl->currentIndex() > FPageControl->PageCount() - 2)
    FPageControl->SetActivePage(FPageControl->widget(FPageControl->PageCount() - 2));
  else if (FPageControl->PageCount() == 1)
    FPageControl->SetActivePage(nullptr);
  FPageControl->EndUpdate();
  HighlightActiveTabSheet();
  return true;
}

void TDirectory::SelectFile(const QString& AFilename)
{
  if (TMyFileTreeView* LTree = ActiveTree())
    LTree->SelectTopLevel(AFilename);
}

QString TDirectory::SelectedFile() const
{
  if (const TMySFTPTreeView* LRemote = ActiveSFTPTree())
    return LRemote->SelectedFile();
  const TMyFileTreeView* LTree = ActiveTree();
  return LTree ? LTree->SelectedFile() : QString();
}

QString TDirectory::SelectedPath() const
{
  if (const TMySFTPTreeView* LRemote = ActiveSFTPTree())
    return LRemote->SelectedPath();
  const TMyFileTreeView* LTree = ActiveTree();
  return LTree ? LTree->SelectedPath() : QString();
}

QString TDirectory::RootDirectory() const
{
  const TMyFileTreeView* LTree = ActiveTree();
  return LTree ? LTree->RootDirectory() : QString();
}

bool TDirectory::ExcludeOtherBranches() const
{
  const TMyFileTreeView* LTree = ActiveTree();
  return LTree && LTree->ExcludeOtherBranches();
}

bool TDirectory::IsSelectedDirectory() const
{
  if (const TMySFTPTreeView* LRemote = ActiveSFTPTree())
    return LRemote->IsSelectedDirectory();
  const TMyFileTreeView* LTree = ActiveTree();
  return LTree && LTree->IsSelectedDirectory();
}

bool TDirectory::Focused() const
{
  if (const TMySFTPTreeView* LRemote = ActiveSFTPTree())
    return LRemote->hasFocus() || LRemote->IsEditing();
  const TMyFileTreeView* LTree = ActiveTree();
  return LTree && (LTree->hasFocus() || LTree->IsEditing());
}

void TDirectory::DeleteSelected()
{
  if (TMySFTPTreeView* LRemote = ActiveSFTPTree())
  {
    if (!LRemote->SelectedRecord())
      return;
    // The question names the folder path for a folder and the file name for a file.
    const bool LFolder = LRemote->IsSelectedDirectory();
    const QString LQuestion =
        LFolder
            ? Format(YesOrNoOr(QStringLiteral("DeleteDirectory"), QStringLiteral("Delete directory %s, are you sure?")),
                     {LRemote->SelectedPath()})
            : Format(YesOrNoOr(QStringLiteral("DeleteFile"), QStringLiteral("Delete file %s, are you sure?")),
                     {LRemote->SelectedFile()});
    if (ConfirmYesNo(LQuestion))
      LRemote->DeleteSelectedNode();
    return;
  }
  TMyFileTreeView* LTree = ActiveTree();
  if (!LTree || !LTree->SelectedRecord())
    return;
  const bool LFolder = LTree->IsSelectedDirectory();
  const QString LQuestion =
      LFolder
          ? Format(YesOrNoOr(QStringLiteral("DeleteDirectory"), QStringLiteral("Delete directory %s, are you sure?")),
                   {LTree->SelectedPath()})
          : Format(YesOrNoOr(QStringLiteral("DeleteFile"), QStringLiteral("Delete file %s, are you sure?")),
                   {LTree->SelectedFile()});
  if (ConfirmYesNo(LQuestion))
    LTree->DeleteSelectedNode();
}

void TDirectory::Rename()
{
  if (TMySFTPTreeView* LRemote = ActiveSFTPTree())
    LRemote->RenameSelectedNode();
  else if (TMyFileTreeView* LTree = ActiveTree())
    LTree->RenameSelectedNode();
}

void TDirectory::CancelEdit()
{
  if (TMySFTPTreeView* LRemote = ActiveSFTPTree())
    LRemote->CancelEdit();
  else if (TMyFileTreeView* LTree = ActiveTree())
    LTree->CancelEdit();
}

void TDirectory::CopyToClipboard()
{
  if (TMyFileTreeView* LTree = ActiveTree(); LTree && LTree->IsEditing())
    LTree->EditLink()->Copy();
}

void TDirectory::Cut()
{
  if (TMyFileTreeView* LTree = ActiveTree(); LTree && LTree->IsEditing())
    LTree->EditLink()->Cut();
}

void TDirectory::Paste()
{
  if (TMyFileTreeView* LTree = ActiveTree(); LTree && LTree->IsEditing())
    LTree->EditLink()->Paste();
}

void TDirectory::NewFolder()
{
  if (TMySFTPTreeView* LRemote = ActiveSFTPTree())
  {
    if (!LRemote->SelectedRecord())
      return;
    const QString LPath = LRemote->SelectedPath();
    TNewFolderDialog LDialog(FPageControl->window());
    // The first character of the path is repeated as a trailing separator: "/home/" gives
    // "/home/New folder/".
    LDialog.EditPath->setText(LPath + ConstantOr(QStringLiteral("NewFolder"), QStringLiteral("New folder")) +
                              LPath.left(1));
    if (RunModal(&LDialog) != mrOk)
      return;
    try
    {
      // The listing is refreshed only after the folder is made.
      LRemote->MakeDirectory(LDialog.Path());
      LRemote->RefreshSelectedPath();
    }
    catch (const ESftpError& AError)
    {
      ShowErrorMessage(AError.Message());
    }
    return;
  }
  TMyFileTreeView* LTree = ActiveTree();
  if (!LTree)
    return;
  // Local folders are made beside the selection, in the selected directory.
  const QString LPath = WithSlash(LTree->SelectedPath());
  const QString LName = ConstantOr(QStringLiteral("NewFolder"), QStringLiteral("New folder"));
  QString LFolder = LPath + LName;
  // Counts from 2 until a free name is found: "New folder", then "New folder (2)", then "New
  // folder (3)".
  for (int32_t LNumber = 2; QFileInfo::exists(LFolder); ++LNumber)
    LFolder = LPath + LName + QStringLiteral(" (%1)").arg(LNumber);
  if (!QDir().mkdir(LFolder))
  {
    ShowInformationMessage(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  // The tab keeps its root: the new folder is walked to within it.
  LTree->OpenPath(LTree->RootDirectory(), WithSlash(LFolder), LTree->ExcludeOtherBranches(), true, true);
  // With other branches excluded, the new folder is found among the top-level items by its last
  // path part. Renaming then starts so the user can type a name.
  if (LTree->ExcludeOtherBranches())
    LTree->SelectTopLevel(LFolder.mid(LFolder.lastIndexOf(u'/') + 1));
  LTree->RenameSelectedNode();
}

void TDirectory::Refresh()
{
  if (TMySFTPTreeView* LRemote = ActiveSFTPTree())
  {
    try
    {
      LRemote->RefreshSelectedPath();
    }
    catch (const ESftpError& AError)
    {
      ShowErrorMessage(AError.Message());
    }
    return;
  }
  TMyFileTreeView* LTree = ActiveTree();
  if (!LTree)
    return;
  // Reopens at the selected file, else at the selected folder, else at the root when that folder
  // is gone. The current node's expanded state is kept.
  QString LTarget = LTree->SelectedFile();
  if (LTarget.isEmpty())
  {
    LTarget = LTree->SelectedPath();
    if (!QFileInfo(LTarget).isDir())
      LTarget = LTree->RootDirectory();
  }
  // An invalid current index counts as not expanded.
  const bool LExpanded = LTree->currentIndex().isValid() && LTree->isExpanded(LTree->currentIndex());
  LTree->OpenPath(LTree->RootDirectory(), LTarget, LTree->ExcludeOtherBranches(), true, LExpanded);
}

void TDirectory::FileProperties()
{
  const TMyFileTreeView* LTree = ActiveTree();
  if (!LTree || !LTree->SelectedRecord())
    return;
  const QString LFile = LTree->SelectedFile();
  // A selected file shows its own properties, and a selected folder shows those of its path.
  ShowFileProperties(LFile.isEmpty() ? LTree->SelectedPath() : LFile);
}

void TDirectory::RemoveVellocPointer(TVelloc* AVelloc)
{
  // Only the first tab logging to AVelloc is cleared. After that the tab's messages are dropped by
  // OpenSFTPDirectory's handler.
  for (TDirectoryTabSheet* LSheet : TabSheets())
    if (LSheet->SFTPOutputVelloc == AVelloc)
    {
      LSheet->SFTPOutputVelloc = nullptr;
      return;
    }
}

void TDirectory::HighlightActiveTabSheet()
{
  const bool LHighlight = OptionsContainer().HighlightActiveTabDirectory();
  const TDirectoryTabSheet* LActive = ActiveTabSheet();
  for (TDirectoryTabSheet* LSheet : TabSheets())
    LSheet->SetTabSkin(LHighlight && LSheet == LActive ? QStringLiteral("HLTAB") : QString());
  if (FPageControl)
    FPageControl->tabBar()->update();
}

void TDirectory::SetOptions()
{
  if (!FPageControl)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  FPageControl->SetRightClickSelect(LOptions.DirRightClickSelect());
  if (FTabSheetOpen)
    FTabSheetOpen->SetTabVisible(LOptions.DirShowOpenDirectoryButton());
  SetPageControlCloseButton(FPageControl, LOptions.DirShowCloseButton());
  // Options that reach into each tab are reapplied to all directory tabs.
  for (TDirectoryTabSheet* LSheet : TabSheets())
    ApplyTabSheetOptions(LSheet);
}

void TDirectory::ApplyTabSheetOptions(TDirectoryTabSheet* ASheet)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  ASheet->SetTabSkin(LOptions.SimplePageControlDirectory() ? QStringLiteral("TRANSPARENT") : QString());
  // SFTP tabs get only the skin, image, indent, edit triggers and margin; the local-file options
  // below do not apply to them.
  if (TMySFTPTreeView* LRemote = ASheet->SFTPTreeView)
  {
    ASheet->SetImageIndex(LOptions.DirShowImage() ? 215 : -1);
    LRemote->setIndentation(LOptions.DirIndent());
    // Renamed through the rename command (F2), never by a click.
    LRemote->setEditTriggers(QAbstractItemView::EditKeyPressed);
    if (ASheet->Panel)
    {
      // With highlighting on, the panel has no margin, and Place's gap shrinks to 2 pixels to
      // match.
      const int LMargin = LOptions.HighlightActiveTabDirectory() ? 0 : LOptions.DirMargin();
      ASheet->FLayout->setContentsMargins(LMargin, LMargin, LMargin, LMargin);
    }
    HighlightActiveTabSheet();
    return;
  }
  TMyFileTreeView* LTree = ASheet->FileTreeView;
  if (!LTree)
    return;
  ASheet->SetImageIndex(LOptions.DirShowImage()
                            ? GetIconIndex(LTree->RootDirectory(), FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES)
                            : -1);
  // A tree with other branches excluded gets no indentation.
  LTree->setIndentation(LTree->ExcludeOtherBranches() ? 0 : LOptions.DirIndent());
  LTree->SetShowHiddenFiles(LOptions.DirShowHiddenFiles());
  LTree->SetShowSystemFiles(LOptions.DirShowSystemFiles());
  LTree->SetShowArchiveFiles(LOptions.DirShowArchiveFiles());
  LTree->SetShowOverlayIcons(LOptions.DirShowOverlayIcons());
  LTree->setEditTriggers(LOptions.DirAllowRenamingOnClick()
                             ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                             : QAbstractItemView::EditKeyPressed);
  // Re-placing the boxes applies a changed margin or highlight option to their gaps.
  ASheet->PlaceDriveComboBox(ASheet->DrivePosition());
  ASheet->PlaceFileTypeComboBox(ASheet->FileTypePosition());
  if (ASheet->Panel)
  {
    const int LMargin = LOptions.HighlightActiveTabDirectory() ? 0 : LOptions.DirMargin();
    ASheet->FLayout->setContentsMargins(LMargin, LMargin, LMargin, LMargin);
  }
  HighlightActiveTabSheet();
}

void TDirectory::ReadIniFile()
{
  if (!AppParams.UseIni || !FPageControl)
    return;
  // The scope guard clears FReadingINIFile on every exit, exceptions included, so the log handler
  // stops processing events once restoring ends.
  FReadingINIFile = true;
  // Lines carried over are dropped here and collected again below.
  FUnrestoredLastPaths.clear();
  const auto LDone = qScopeGuard([this] { FReadingINIFile = false; });
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  QStringList LLines;
  LIni.ReadSectionValues(CLastPaths, LLines);
  for (const QString& LLine : LLines)
  {
    const qsizetype LEquals = LLine.indexOf(u'=');
    const QString LValue = LEquals < 0 ? QString() : LLine.mid(LEquals + 1);
    TLastPathsLine LFields;
    // A line that cannot be read is skipped; the others still open.
    if (!LFields.Parse(LValue))
      continue;
    if (!QFileInfo(LFields.RootDirectory).isDir())
    {
      // A root on a disk not mounted now keeps its line for the next start.
      FUnrestoredLastPaths.append(LValue);
      continue;
    }
    OpenDirectory(LFields.Caption, LFields.RootDirectory, LFields.LastPath, LFields.ShowDrives,
                  LFields.ExcludeOtherBranches, LFields.ShowFileType, LFields.FileType);
  }
  LLines.clear();
  LIni.ReadSectionValues(CSFTPConnections, LLines);
  // The Connecting window is created only when connections are stored, so the loop below can use
  // LConnecting without a check.
  std::unique_ptr<TProgressDialog> LConnecting;
  if (!LLines.isEmpty())
  {
    LConnecting = std::make_unique<TProgressDialog>(nullptr, QString(), false, false);
    // FConnecting lets the host-key prompt hide and re-show this window.
    FConnecting = LConnecting.get();
  }
  for (const QString& LLine : LLines)
  {
    const qsizetype LEquals = LLine.indexOf(u'=');
    TSFTPConnectionsLine LFields;
    if (LEquals < 0 || !LFields.Parse(LLine.mid(LEquals + 1)))
      continue;
    LConnecting->SetProgressMessage(ConstantOr(QStringLiteral("Connecting"), QStringLiteral("Connecting")) + u' ' +
                                    LFields.Host + QStringLiteral("..."));
    LConnecting->show();
    // Events are processed so the window is painted before the blocking connect.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    TVelloc* LOutput = nullptr;
    if (LFields.ShowOutput && OnAddOutputEvent)
      OnAddOutputEvent(LFields.Caption, LOutput);
    // LEditor becomes null if the editor is deleted during the connect, and the scroll to the top
    // is then skipped.
    const QPointer<TVelloc> LEditor(LOutput);
    // Passwords are stored encrypted and decrypted just before connecting.
    OpenSFTPDirectory(LFields.Caption, LFields.Host, LFields.Port, LFields.RootDirectory, LFields.Username,
                      DecryptString(LFields.Password), LFields.SavePassword, LFields.PrivateKeyFile, LFields.ShowOutput,
                      LOutput);
    if (LEditor)
      LEditor->SetTopLine(1);
  }
  LConnecting.reset();
  bool LOk = false;
  const int32_t LActive =
      LIni.ReadString(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex"), QStringLiteral("0"))
          .toInt(&LOk);
  // The index is used only if it names a directory tab, 0 to PageCount − 2: with three tabs plus
  // the open page, 0 to 2 are valid.
  if (LOk && LActive >= 0 && LActive <= FPageControl->PageCount() - 2)
    FPageControl->SetActivePage(FPageControl->widget(LActive));
  HighlightActiveTabSheet();
}

void TDirectory::WriteIniFile()
{
  if (!AppParams.UseIni || !FPageControl)
    return;
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // No tab and nothing stored: the file is left as it is (reading gives 0).
  const int32_t LActive = IsAnyDirectory() ? FPageControl->currentIndex() : 0;
  if (IsAnyDirectory() || LIni.ValueExist(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex")))
    LIni.WriteString(QStringLiteral("Options"), QStringLiteral("ActiveDirectoryIndex"), QString::number(LActive));
  // Both sections are erased first, so closed tabs leave no lines.
  for (const QString& LSection : {CLastPaths, CSFTPConnections})
    if (LIni.SectionExists(LSection))
      LIni.EraseSection(LSection);
  // With tab saving off, both sections stay empty, including lines carried over from the start.
  if (!OptionsContainer().DirSaveTabs())
    return;
  // Each section numbers its own keys from 0.
  int32_t LKey = 0;
  int32_t LSFTPKey = 0;
  for (const TDirectoryTabSheet* LSheet : TabSheets())
  {
    if (LSheet->IsSFTP && LSheet->SFTPTreeView)
    {
      const TMySFTPTreeView* LTree = LSheet->SFTPTreeView;
      TSFTPConnectionsLine LLine;
      LLine.Caption = LSheet->Caption();
      LLine.Host = LTree->Client()->HostName;
      LLine.Port = LTree->Client()->Port;
      LLine.RootDirectory = LTree->RootDirectory();
      LLine.Username = LTree->Client()->UserName;
      // Sealed; the tree gives none unless it is to be saved.
      LLine.Password = EncryptString(LTree->Password());
      LLine.SavePassword = LTree->SavePassword();
      LLine.PrivateKeyFile = LTree->PrivateKeyFile();
      LLine.ShowOutput = LTree->ShowOutput();
      LIni.WriteString(CSFTPConnections, QString::number(LSFTPKey++), LLine.Text());
      continue;
    }
    if (!LSheet->FileTreeView)
      continue;
    TLastPathsLine LLine;
    LLine.Caption = LSheet->Caption();
    LLine.RootDirectory = LSheet->FileTreeView->RootDirectory();
    LLine.LastPath = LSheet->FileTreeView->SelectedPath();
    LLine.ShowDrives = LSheet->DrivePosition();
    LLine.ExcludeOtherBranches = LSheet->FileTreeView->ExcludeOtherBranches();
    LLine.ShowFileType = LSheet->FileTypePosition();
    // A tab without a file-type box stores "*.*".
    LLine.FileType = LSheet->FileTypeComboBox ? LSheet->FileTypeComboBox->FileType() : QStringLiteral("*.*");
    LIni.WriteString(CLastPaths, QString::number(LKey++), LLine.Text());
  }
  // Lines whose roots were missing at start are written unchanged after the open tabs, so they can
  // open once the root is back.
  for (const QString& LValue : FUnrestoredLastPaths)
    LIni.WriteString(CLastPaths, QString::number(LKey++), LValue);
}
