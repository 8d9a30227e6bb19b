#pragma once

#include "MyComponent.SftpClient.h"
#include "MyControl.FileControl.h"

#include <QAbstractItemModel>
#include <QBuffer>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

// The data of one remote entry. The names keep the server's bytes for every
// call on the entry; FilePath is the folder that holds it with "/" appended
// (so the root's entries lie in "//").
struct TMySFTPTreeNodeRecord
{
  TMyFileType FileType = TMyFileType::ftNone;
  QString Filename;
  QByteArray RawFilename;
  QString FilePath;
  QByteArray RawFilePath;
  int32_t ImageIndex = -1;
  int32_t SelectedImageIndex = -1;
};

class TMySFTPTreeView;

// The remote tree's lazy model: a folder is listed when it is expanded.
class TSFTPTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit TSFTPTreeModel(TMySFTPTreeView* ATree);
  ~TSFTPTreeModel() override;

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& AIndex) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& AParent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& AParent) const override;
  void fetchMore(const QModelIndex& AParent) override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  // Folders and files are renamed in place.
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  void Clear();
  // The entries of the client's working folder as the children of AParent.
  void Fill(const QModelIndex& AParent, const QList<TSftpEntry>& AEntries, const QByteArray& AWorkDir);
  // AParent's children go; it is listed again when next expanded.
  void Forget(const QModelIndex& AParent);
  void RemoveRow(const QModelIndex& AIndex);
  TMySFTPTreeNodeRecord* Record(const QModelIndex& AIndex) const;

private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& AIndex) const;

  TMySFTPTreeView* FTree;
  std::unique_ptr<TNode> FRoot;
  TFileTreeOrder FOrder;
};

// A server's folders and files, listed as they expand, with the remote file
// operations of an SFTP tab.
class TMySFTPTreeView : public TMyTreeView
{
  Q_OBJECT

public:
  explicit TMySFTPTreeView(bool AVerbose, QWidget* AParent = nullptr);
  ~TMySFTPTreeView() override;

  TSftpClient* Client() const { return FClient; }
  // Connects and lists the root; failures raise ESftpError.
  void OpenPath(const QString& AServer, int32_t APort, const QString& ARootDirectory, const QString& AUsername,
                const QString& APassword, bool ASavePassword, const QString& APrivateKeyFile, bool AShowOutput);
  void ChangeDirectory(const QByteArray& ADirectory, const QModelIndex& AParent = QModelIndex());
  void RefreshSelectedPath();
  void DeleteSelectedNode();
  void MakeDirectory(const QString& AName);
  void DownloadToFile(const QString& ASourceFilename, const QString& ADestinationFilename);
  // The selected file's bytes in a new buffer; null for a folder or no
  // selection. Failures raise ESftpError.
  std::unique_ptr<QBuffer> DownloadSelectedFileToStream();
  void UploadFromFile(const QString& ASourceFilename, const QString& ADestinationFilename);
  // The device stored as the remote file, its time set to ATimeStamp.
  void UploadFromStream(const QString& AFilename, const QDateTime& ATimeStamp, QIODevice& AStream);
  bool IsSelectedDirectory() const;
  QString SelectedPath() const;
  QString SelectedFile() const;
  TMySFTPTreeNodeRecord* SelectedRecord() const;
  // The row of a remote folder path as the tree lists it ("//usr"), listing
  // on the way; invalid when it is not there.
  QModelIndex FindPath(const QString& APath);
  TSFTPTreeModel* SFTPModel() const { return FModel; }

  const QString& RootDirectory() const { return FRootDirectory; }
  const QString& PrivateKeyFile() const { return FPrivateKeyFile; }
  bool SavePassword() const { return FSavePassword; }
  bool ShowOutput() const { return FShowOutput; }
  // Empty unless the password is saved.
  QString Password() const;

  struct TRow
  {
    QString Name;
    int32_t Depth = 0;
    TMyFileType FileType = TMyFileType::ftNone;
    QString FilePath;
    // On the screen; empty while scrolled out of sight or hidden.
    QRect Rect;
  };
  std::vector<TRow> ShownRows() const;

private:
  friend class TSFTPTreeModel;
  void RenameNode(const QModelIndex& AIndex, const QString& ANewName);

  TSftpClient* FClient;
  TSFTPTreeModel* FModel;
  QString FRootDirectory;
  QString FPrivateKeyFile;
  bool FSavePassword = false;
  bool FShowOutput = false;
};
