#pragma once

#include "MyControl.PageControl.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QBuffer;
class QIODevice;
class QMenu;
class QVBoxLayout;
class TProgressDialog;
class TMyDriveComboBox;
class TMyFileTreeView;
class TMyFileTypeComboBox;
class TMyPanel;
class TMySFTPTreeView;
class TMyTreeView;
class TVelloc;

// One tab of the directory panel: a local folder tree with its drive and
// file-type boxes.
class TDirectoryTabSheet : public TMyTabSheet
{
  Q_OBJECT

public:
  explicit TDirectoryTabSheet(QWidget* AParent = nullptr);

  TMyPanel* Panel = nullptr;
  TMyPanel* PanelHighlight = nullptr;
  TMyFileTreeView* FileTreeView = nullptr;
  TMyDriveComboBox* DriveComboBox = nullptr;
  TMyFileTypeComboBox* FileTypeComboBox = nullptr;
  TMySFTPTreeView* SFTPTreeView = nullptr;
  bool IsSFTP = false;
  // Not owned: the output panel's editor of this tab's connection.
  TVelloc* SFTPOutputVelloc = nullptr;

  // 0 hidden, 1 bottom, 2 top.
  int32_t DrivePosition() const { return FDrivePosition; }
  int32_t FileTypePosition() const { return FFileTypePosition; }
  void PlaceDriveComboBox(int32_t APosition);
  void PlaceFileTypeComboBox(int32_t APosition);

private:
  void Place(QWidget* ABox, int32_t APosition);

  QVBoxLayout* FLayout = nullptr;
  int32_t FDrivePosition = 1;
  int32_t FFileTypePosition = 0;
  friend class TDirectory;
};

// The directory panel's manager over its page control, whose last page is
// the trailing new-tab page that is never left active.
class TDirectory : public QObject
{
  Q_OBJECT

public:
  using TNotifyEvent = std::function<void(QObject* ASender)>;
  using TOpenFileEvent = std::function<void(const QString& AFilename)>;
  using TAddOutputEvent = std::function<void(const QString& ACaption, TVelloc*& AEditor)>;

  TDirectory(TMyPageControl* APageControl, QObject* ASkinProvider);

  TMyPageControl* PageControl() const { return FPageControl; }
  // At least one directory tab besides the trailing page.
  bool IsAnyDirectory() const;
  void ReadIniFile();
  void WriteIniFile();
  void SetOptions();
  // Forgets an editor control that is being freed.
  void RemoveVellocPointer(TVelloc* AVelloc);
  void HighlightActiveTabSheet();

  // Asks for a new tab; on OK it opens with "*.*" at its root.
  void OpenDirectory();
  void OpenDirectory(const QString& ATabName, const QString& ARootDirectory, const QString& ALastPath,
                     int32_t AShowDrives, bool AExcludeOtherBranches, int32_t AShowFileType, const QString& AFileType);
  void EditDirectory();
  // The tab at ATabIndex (-1: the active one) closes after the question;
  // false when it stays.
  bool CloseDirectory(int32_t ATabIndex);
  void OpenPath(const QString& ARootDirectory, const QString& ALastPath, bool AExcludeOtherBranches);
  void SelectFile(const QString& AFilename);
  QString SelectedFile() const;
  QString SelectedPath() const;
  QString RootDirectory() const;
  bool ExcludeOtherBranches() const;
  bool IsActiveSFTP() const;
  // Asks for a connection and opens its tab; true when the dialog was confirmed.
  bool SFTPConnect();
  // The active SFTP tab's connection edited in the dialog and made anew.
  void SFTPEdit();
  // A tab on a server; without a password the connect dialog asks for one
  // (none: no tab). A failed connection keeps its tab.
  void OpenSFTPDirectory(const QString& ATabName, const QString& AServer, int32_t APort, const QString& ARootDirectory,
                         const QString& AUsername, const QString& APassword, bool ASavePassword,
                         const QString& APrivateKeyFile, bool AShowOutput, TVelloc*& AVelloc);
  bool IsSelectedDirectory() const;
  bool Focused() const;
  void DeleteSelected();
  void Rename();
  void CancelEdit();
  void CopyToClipboard();
  void Cut();
  void Paste();
  void NewFolder();
  void Refresh();
  void FileProperties();
  // SFTP tabs: the selected file saved to a local file, a local file sent
  // into the selected folder.
  void DownloadFile();
  void UploadFile();
  // SFTP tabs: the selected remote file in a new buffer, null for a folder,
  // no selection, a failed download (shown) or a local tab.
  std::unique_ptr<QBuffer> SelectedFileStream();
  // SFTP tabs: the upload dialog asks for the remote name (AFilename in
  // AFilePath); the stream is stored under it. False for a local tab, a
  // cancelled dialog or a failed upload (shown).
  bool Upload(const QString& AFilename, const QString& AFilePath, QIODevice& AStream);
  void DriveComboChange(QObject* ASender);

  // The active directory tab, or null (the trailing page, none).
  TDirectoryTabSheet* ActiveTabSheet() const;
  // Directory tabs in page order.
  QList<TDirectoryTabSheet*> TabSheets() const;
  // The last "ActiveDirectoryIndex" read names a tab that was restored.
  bool ReadingIniFile() const { return FReadingINIFile; }

  QMenu* PopupMenu = nullptr;
  QObject* Images = nullptr;
  TNotifyEvent OnFileTreeViewClick;
  TNotifyEvent OnFileTreeViewDblClick;
  TNotifyEvent OnSFTPTreeViewDblClick;
  TOpenFileEvent OnSearchForFilesOpenFile;
  TAddOutputEvent OnAddOutputEvent;

private:
  TMyFileTreeView* ActiveTree() const;
  TMySFTPTreeView* ActiveSFTPTree() const;
  void ApplyTabSheetOptions(TDirectoryTabSheet* ASheet);
  // The content panel and its highlight strip of a new tab.
  void BuildTabPanel(TDirectoryTabSheet* ASheet);
  // The popup menu, the click, and AOpen on a double click or Enter.
  void BindTree(TMyTreeView* ATree, TNotifyEvent TDirectory::*AOpen);

  TMyPageControl* FPageControl;
  QObject* FSkinProvider;
  TMyTabSheet* FTabSheetOpen = nullptr;
  bool FReadingINIFile = false;
  // "Connecting" while saved connections are made at the start.
  QPointer<TProgressDialog> FConnecting;
  // "LastPaths" values whose root was gone at the start, written back as
  // they were, so that a folder on an unmounted disk keeps its tab.
  QStringList FUnrestoredLastPaths;
};

// The fields of a "LastPaths" value; ";" and "%" of a path are written as
// "%3B" and "%25". False for a value with too few fields or a bad number.
// The fields of an "SFTPConnections" value; the password as stored (sealed).
struct TSFTPConnectionsLine
{
  QString Caption;
  QString Host;
  int32_t Port = 22;
  QString RootDirectory;
  QString Username;
  QString Password;
  bool SavePassword = true;
  QString PrivateKeyFile;
  bool ShowOutput = true;

  bool Parse(const QString& AValue);
  QString Text() const;
};

struct TLastPathsLine
{
  QString Caption;
  QString RootDirectory;
  QString LastPath;
  int32_t ShowDrives = 1;
  bool ExcludeOtherBranches = false;
  int32_t ShowFileType = 0;
  QString FileType = QStringLiteral("*.*");

  bool Parse(const QString& AValue);
  QString Text() const;
};

class QJsonObject;
// The main window's directory commands.
void RegisterDirectoryOperations();
// The panel as the test hook shows it: visible, the active tab, each tab's
// settings and shown rows.
QJsonObject DirectoryStateJson(const TDirectory& ADirectory);
