/*
 * Shows a remote folder tree over SFTP. The view owns the client connection and a lazy item model,
 * and each model node holds the record of one remote entry. OpenPath connects and lists the start
 * folder. When a folder is expanded, the model's fetchMore goes back through ChangeDirectory to
 * enter the folder, list it and hand the entries to Fill. Each record keeps its folder path and
 * name twice: as raw bytes for every server call, and as UTF-8-decoded text for display and
 * matching.
 */
#include "MyControl.SFTPControl.h"

#include "ImageList.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "RaRuraru.Utils.h"

#include <QApplication>
#include <QScopeGuard>
#include <algorithm>

namespace
{

// "/" after a path that holds one before any "\", "\" after one that holds
// a "\" first, nothing after one that holds neither: the root becomes "//".
QByteArray AppendPathSeparator(const QByteArray& APath)
{
  const qsizetype LSlash = APath.indexOf('/');
  const qsizetype LBackslash = APath.indexOf('\\');
  if (LSlash >= 0 && (LBackslash < 0 || LSlash < LBackslash))
    return APath + '/';
  if (LBackslash >= 0)
    return APath + '\\';
  return APath;
}

} // namespace

// One tree row, owned by its parent's Children. Row must equal its index there, because parent()
// builds indexes from it. Listed marks a folder whose entries were fetched, even when the listing
// was empty or failed.
struct TSFTPTreeModel::TNode
{
  TMySFTPTreeNodeRecord Data;
  TNode* Parent = nullptr;
  std::vector<std::unique_ptr<TNode>> Children;
  int32_t Row = 0;
  bool Listed = false;
};

TSFTPTreeModel::TSFTPTreeModel(TMySFTPTreeView* ATree)
    : QAbstractItemModel(ATree), FTree(ATree), FRoot(std::make_unique<TNode>())
{
  // The invisible root counts as listed, so canFetchMore never asks the server for it; its rows
  // come only from Fill.
  FRoot->Listed = true;
}

TSFTPTreeModel::~TSFTPTreeModel() = default;

TSFTPTreeModel::TNode* TSFTPTreeModel::NodeOf(const QModelIndex& AIndex) const
{
  // Every valid index carries its node as internal pointer (see index()), so the invalid index
  // stands for the root.
  return AIndex.isValid() ? static_cast<TNode*>(AIndex.internalPointer()) : FRoot.get();
}

TMySFTPTreeNodeRecord* TSFTPTreeModel::Record(const QModelIndex& AIndex) const
{
  return AIndex.isValid() ? &NodeOf(AIndex)->Data : nullptr;
}

QModelIndex TSFTPTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
  const TNode* LParent = NodeOf(AParent);
  if (AColumn != 0 || ARow < 0 || size_t(ARow) >= LParent->Children.size())
    return QModelIndex();
  return createIndex(ARow, 0, LParent->Children[size_t(ARow)].get());
}

QModelIndex TSFTPTreeModel::parent(const QModelIndex& AIndex) const
{
  if (!AIndex.isValid())
    return QModelIndex();
  TNode* LParent = NodeOf(AIndex)->Parent;
  // Top-level rows have the root as parent, which the view sees as the invalid index.
  if (!LParent || LParent == FRoot.get())
    return QModelIndex();
  return createIndex(LParent->Row, 0, LParent);
}

int TSFTPTreeModel::rowCount(const QModelIndex& AParent) const
{
  return AParent.column() > 0 ? 0 : int(NodeOf(AParent)->Children.size());
}

int TSFTPTreeModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool TSFTPTreeModel::hasChildren(const QModelIndex& AParent) const
{
  const TNode* LNode = NodeOf(AParent);
  if (LNode == FRoot.get())
    return !LNode->Children.empty();
  if (LNode->Data.FileType != TMyFileType::ftDirectory)
    return false;
  // An unlisted folder claims to have children, so the view draws an expand arrow before any
  // listing. Once it is listed, only real entries count, so an empty folder loses its arrow.
  return !LNode->Listed || !LNode->Children.empty();
}

bool TSFTPTreeModel::canFetchMore(const QModelIndex& AParent) const
{
  const TNode* LNode = NodeOf(AParent);
  return LNode != FRoot.get() && LNode->Data.FileType == TMyFileType::ftDirectory && !LNode->Listed;
}

void TSFTPTreeModel::fetchMore(const QModelIndex& AParent)
{
  TNode* LNode = NodeOf(AParent);
  if (LNode->Listed)
    return;
  // Marked before the listing, so a folder whose listing fails stays listed and empty instead of
  // being asked again on each expand; only Forget clears the mark.
  LNode->Listed = true;
  try
  {
    FTree->ChangeDirectory(LNode->Data.RawFilePath + LNode->Data.RawFilename, AParent);
  }
  catch (const ESftpError&)
  {
    // The folder stays empty; the message went to the connection's log.
  }
}

QVariant TSFTPTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
  const TMySFTPTreeNodeRecord* R = Record(AIndex);
  if (!R)
    return QVariant();
  if (ARole == Qt::DisplayRole || ARole == Qt::EditRole)
    return R->Filename;
  if (ARole == Qt::DecorationRole)
  {
    // An expanded folder shows its open-folder icon; for files both indexes are the same.
    const int32_t LIndex = FTree->isExpanded(AIndex) ? R->SelectedImageIndex : R->ImageIndex;
    return LIndex >= 0 ? SystemImageList().Icon(LIndex) : QIcon();
  }
  return QVariant();
}

Qt::ItemFlags TSFTPTreeModel::flags(const QModelIndex& AIndex) const
{
  // Editable, so the view's edit triggers can open the rename editor.
  return AIndex.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::NoItemFlags;
}

void TSFTPTreeModel::Clear()
{
  beginResetModel();
  // Replacing the root drops every node, so every index made before is dead; the reset tells the
  // view.
  FRoot = std::make_unique<TNode>();
  FRoot->Listed = true;
  endResetModel();
}

void TSFTPTreeModel::Fill(const QModelIndex& AParent, const QList<TSftpEntry>& AEntries, const QByteArray& AWorkDir)
{
  TNode* LNode = NodeOf(AParent);
  LNode->Listed = true;
  // Example: work dir "/home/u" gives "/home/u/" as each child's folder path.
  const QByteArray LRawPath = AppendPathSeparator(AWorkDir);
  const QString LPath = QString::fromUtf8(LRawPath);
  // Folder icons are looked up once per listing; each file gets its icon by its name.
  const int32_t LFolderIcon = GetIconIndex(QStringLiteral("/"), FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
  const int32_t LOpenIcon =
      GetIconIndex(QStringLiteral("/"), FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES | SHGFI_OPENICON);
  std::vector<std::unique_ptr<TNode>> LChildren;
  for (const TSftpEntry& LEntry : AEntries)
  {
    // The last part of the name only: a "/" in it cannot reach another folder.
    const QByteArray LRaw = LEntry.RawName.mid(LEntry.RawName.lastIndexOf('/') + 1);
    if (LRaw.isEmpty() || LRaw == "." || LRaw == "..")
      continue;
    auto LChild = std::make_unique<TNode>();
    TMySFTPTreeNodeRecord& R = LChild->Data;
    R.RawFilename = LRaw;
    R.Filename = QString::fromUtf8(LRaw);
    R.RawFilePath = LRawPath;
    R.FilePath = LPath;
    R.FileType = LEntry.Directory ? TMyFileType::ftDirectory : TMyFileType::ftFile;
    R.ImageIndex = LEntry.Directory ? LFolderIcon : GetSysImageIndex(R.Filename);
    R.SelectedImageIndex = LEntry.Directory ? LOpenIcon : R.ImageIndex;
    LChild->Parent = LNode;
    LChildren.push_back(std::move(LChild));
  }
  // Folders come first, then names in the collator's order.
  std::sort(LChildren.begin(), LChildren.end(),
            [this](const auto& A, const auto& B)
            {
              const bool LFolderA = A->Data.FileType == TMyFileType::ftDirectory;
              const bool LFolderB = B->Data.FileType == TMyFileType::ftDirectory;
              if (LFolderA != LFolderB)
                return LFolderA;
              return FOrder.Collator().compare(A->Data.Filename, B->Data.Filename) < 0;
            });
  // Old rows are removed and new ones inserted in two steps, so the view drops its indexes to the
  // destroyed nodes before the new rows appear.
  if (!LNode->Children.empty())
  {
    beginRemoveRows(AParent, 0, int(LNode->Children.size()) - 1);
    LNode->Children.clear();
    endRemoveRows();
  }
  if (LChildren.empty())
    return;
  beginInsertRows(AParent, 0, int(LChildren.size()) - 1);
  // Row numbers follow the sorted order and are set before parent() can reach the new nodes.
  for (size_t LIndex = 0; LIndex < LChildren.size(); ++LIndex)
    LChildren[LIndex]->Row = int32_t(LIndex);
  LNode->Children = std::move(LChildren);
  endInsertRows();
}

void TSFTPTreeModel::Forget(const QModelIndex& AParent)
{
  TNode* LNode = NodeOf(AParent);
  if (!LNode->Children.empty())
  {
    beginRemoveRows(AParent, 0, int(LNode->Children.size()) - 1);
    LNode->Children.clear();
    endRemoveRows();
  }
  // Cleared after the rows go, so hasChildren shows the arrow again and the next expand lists the
  // folder anew.
  LNode->Listed = false;
}

void TSFTPTreeModel::RemoveRow(const QModelIndex& AIndex)
{
  if (!AIndex.isValid())
    return;
  TNode* LParent = NodeOf(AIndex)->Parent;
  const int LRow = AIndex.row();
  // The parent index is taken before the erase, while this node is still alive.
  beginRemoveRows(AIndex.parent(), LRow, LRow);
  LParent->Children.erase(LParent->Children.begin() + LRow);
  // Later siblings move up one, and their Row follows so that parent() of their children stays
  // right.
  for (size_t LIndex = size_t(LRow); LIndex < LParent->Children.size(); ++LIndex)
    LParent->Children[LIndex]->Row = int32_t(LIndex);
  endRemoveRows();
}

// TMySFTPTreeView

TMySFTPTreeView::TMySFTPTreeView(bool AVerbose, QWidget* AParent)
    : TMyTreeView(AParent), FClient(new TSftpClient(AVerbose, this)), FModel(new TSFTPTreeModel(this))
{
  // Renamed in place; the name is moved on the server once confirmed.
  SetEditLink(new TEditLink(
      this,
      [this](const QModelIndex& AIndex, QString& AName)
      {
        // Gives the editor the row's current name, or returns false when the index has no record.
        const TMySFTPTreeNodeRecord* R = FModel->Record(AIndex);
        if (!R)
          return false;
        AName = R->Filename;
        return true;
      },
      [this](const QModelIndex& AIndex, const QString& AName) { RenameNode(AIndex, AName); }));
  setObjectName(QStringLiteral("SFTPTreeView"));
  setModel(FModel);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setIndentation(16);
  // Rename starts with the edit key or with a click on the already selected row.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

TMySFTPTreeView::~TMySFTPTreeView()
{
  // The message handler is dropped before disconnecting, so nothing the disconnect reports reaches
  // a view being destroyed.
  FClient->OnMessage = nullptr;
  FClient->Disconnect();
}

QString TMySFTPTreeView::Password() const
{
  // Nothing is returned unless saving was asked for. With a key file, the password given was the
  // key's passphrase.
  if (!FSavePassword)
    return QString();
  return FPrivateKeyFile.isEmpty() ? FClient->Password : FClient->KeyPassword;
}

void TMySFTPTreeView::OpenPath(const QString& AServer, int32_t APort, const QString& ARootDirectory,
                               const QString& AUsername, const QString& APassword, bool ASavePassword,
                               const QString& APrivateKeyFile, bool AShowOutput)
{
  // The old tree goes before reconnecting, so no row outlives the connection it was listed on.
  FModel->Clear();
  FPrivateKeyFile = APrivateKeyFile;
  FRootDirectory = ARootDirectory;
  FSavePassword = ASavePassword;
  FShowOutput = AShowOutput;
  FClient->Disconnect();
  FClient->HostName = AServer;
  FClient->UserName = AUsername;
  FClient->SetKeyfile(APrivateKeyFile);
  // One password serves two uses: login when there is no key file, or unlocking the key file.
  FClient->Password = APrivateKeyFile.isEmpty() ? APassword : QString();
  FClient->KeyPassword = APrivateKeyFile.isEmpty() ? QString() : APassword;
  FClient->Port = APort;
  FClient->Connect();
  // An empty ARootDirectory lists the folder the login lands in.
  ChangeDirectory(ARootDirectory.toUtf8());
}

void TMySFTPTreeView::ChangeDirectory(const QByteArray& ADirectory, const QModelIndex& AParent)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  try
  {
    if (!ADirectory.isEmpty())
      FClient->ChangeDir(ADirectory);
    // Lists the client's current folder and takes the rows' paths from its WorkDir, not from
    // ADirectory.
    FModel->Fill(AParent, FClient->ListDir(QByteArray()), FClient->WorkDir());
  }
  catch (...)
  {
    // The cursor is restored on failure as well, and the error goes on to the caller; fetchMore
    // catches only ESftpError.
    QApplication::restoreOverrideCursor();
    throw;
  }
  QApplication::restoreOverrideCursor();
}

TMySFTPTreeNodeRecord* TMySFTPTreeView::SelectedRecord() const
{
  // Selection is single, so the first selected index is the row.
  const QModelIndexList LSelected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  return LSelected.isEmpty() ? nullptr : FModel->Record(LSelected.first());
}

bool TMySFTPTreeView::IsSelectedDirectory() const
{
  const TMySFTPTreeNodeRecord* R = SelectedRecord();
  return R && R->FileType == TMyFileType::ftDirectory;
}

QString TMySFTPTreeView::SelectedPath() const
{
  const TMySFTPTreeNodeRecord* R = SelectedRecord();
  if (!R)
    return QString();
  if (R->FileType == TMyFileType::ftDirectory)
    return R->FilePath + R->Filename + (R->FilePath.isEmpty() ? QString() : R->FilePath.left(1));
  return R->FilePath;
}

QString TMySFTPTreeView::SelectedFile() const
{
  const TMySFTPTreeNodeRecord* R = SelectedRecord();
  return R && R->FileType == TMyFileType::ftFile ? R->Filename : QString();
}

void TMySFTPTreeView::RefreshSelectedPath()
{
  const QModelIndexList LSelected = selectionModel()->selectedIndexes();
  if (LSelected.isEmpty())
    return;
  QModelIndex LNode = LSelected.first();
  // A selected file refreshes its folder instead.
  if (FModel->Record(LNode)->FileType == TMyFileType::ftFile)
    LNode = LNode.parent();
  const TMySFTPTreeNodeRecord* R = FModel->Record(LNode);
  // A top-level file has no parent record, so the client's current folder is listed into the top
  // level.
  const QByteArray LPath = R ? R->RawFilePath + R->RawFilename : FClient->WorkDir();
  ChangeDirectory(LPath, LNode);
  if (LNode.isValid())
    expand(LNode);
}

void TMySFTPTreeView::DeleteSelectedNode()
{
  const QModelIndexList LSelected = selectionModel()->selectedIndexes();
  if (LSelected.isEmpty())
    return;
  const QModelIndex LIndex = LSelected.first();
  const TMySFTPTreeNodeRecord* R = FModel->Record(LIndex);
  // The row is removed only after the server call succeeds; a failed delete leaves the tree as it
  // is.
  try
  {
    if (R->FileType == TMyFileType::ftDirectory)
      FClient->RemoveDir(R->RawFilePath + R->RawFilename);
    else
      FClient->DeleteFile(R->RawFilePath + R->RawFilename);
  }
  catch (const ESftpError&)
  {
    return;
  }
  const QModelIndex LParent = LIndex.parent();
  FModel->RemoveRow(LIndex);
  // The current row moves to the folder the deleted row was in; a top-level row sets none.
  if (LParent.isValid())
    setCurrentIndex(LParent);
}

void TMySFTPTreeView::MakeDirectory(const QString& AName)
{
  // The tree is not refilled here.
  FClient->MakeDir(AName.toUtf8());
}

void TMySFTPTreeView::DownloadToFile(const QString& ASourceFilename, const QString& ADestinationFilename)
{
  FClient->DownloadToFile(ASourceFilename.toUtf8(), ADestinationFilename);
}

void TMySFTPTreeView::UploadFromFile(const QString& ASourceFilename, const QString& ADestinationFilename)
{
  FClient->UploadFromFile(ASourceFilename, ADestinationFilename.toUtf8());
}

std::unique_ptr<QBuffer> TMySFTPTreeView::DownloadSelectedFileToStream()
{
  const TMySFTPTreeNodeRecord* R = SelectedRecord();
  if (!R || R->FileType != TMyFileType::ftFile)
    return nullptr;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // Restores the cursor on every exit, including a throw from the download.
  const auto LRestore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  auto LStream = std::make_unique<QBuffer>();
  LStream->open(QIODevice::ReadWrite);
  FClient->DownloadToDevice(R->RawFilePath + R->RawFilename, *LStream);
  // Rewound so the caller reads from the start; the caller owns the buffer.
  LStream->seek(0);
  return LStream;
}

void TMySFTPTreeView::UploadFromStream(const QString& AFilename, const QDateTime& ATimeStamp, QIODevice& AStream)
{
  const QByteArray LRemote = AFilename.toUtf8();
  FClient->UploadFromDevice(AStream, LRemote);
  // Reached only if the upload returned without throwing.
  FClient->SetModifiedDate(LRemote, ATimeStamp);
}

void TMySFTPTreeView::RenameNode(const QModelIndex& AIndex, const QString& ANewName)
{
  TMySFTPTreeNodeRecord* R = FModel->Record(AIndex);
  if (!R)
    return;
  if (IsInvalidFileName(ANewName))
  {
    QApplication::beep();
    // In this branch an empty name gets only the beep.
    if (!ANewName.isEmpty())
      ShowErrorMessage(ReplaceableText(QStringLiteral("InvalidName")) + u' ' + ANewName);
    return;
  }
  // The old name's own bytes: a name that is not UTF-8 is renamed as it is.
  const QByteArray LOld = R->RawFilePath + R->RawFilename;
  const QByteArray LNewRaw = ANewName.toUtf8();
  // Compared as bytes: unchanged text renames nothing and asks nothing.
  if (LNewRaw == R->RawFilename)
    return;
  if (!ConfirmYesNo(Format(ReplaceableText(QStringLiteral("Rename")), {R->Filename, ANewName})))
    return;
  setFocus();
  try
  {
    FClient->Move(LOld, R->RawFilePath + LNewRaw);
  }
  catch (const ESftpError&)
  {
    // The record keeps its old name, so the row is left unchanged.
    ShowErrorMessage(Format(ReplaceableText(QStringLiteral("RenameFailed")), {R->FilePath + R->Filename}));
    return;
  }
  // The record changes only after the server move, and dataChanged repaints the row.
  R->RawFilename = LNewRaw;
  R->Filename = ANewName;
  Q_EMIT FModel->dataChanged(AIndex, AIndex);
  if (R->FileType != TMyFileType::ftDirectory)
    return;
  // Its entries are listed anew under the new path.
  const bool LExpanded = isExpanded(AIndex);
  // Child records hold the old folder name in their FilePath, so they must not be reused.
  FModel->Forget(AIndex);
  if (LExpanded)
  {
    // fetchMore lists the folder again by changing the client into its new path.
    FModel->fetchMore(AIndex);
    expand(AIndex);
  }
}

QModelIndex TMySFTPTreeView::FindPath(const QString& APath)
{
  // Each row's own path is its folder and its name: "//usr", then "/usr/bin".
  std::function<QModelIndex(const QModelIndex&)> LFind = [&](const QModelIndex& AParent) -> QModelIndex
  {
    for (int LRow = 0; LRow < FModel->rowCount(AParent); ++LRow)
    {
      const QModelIndex LIndex = FModel->index(LRow, 0, AParent);
      const TMySFTPTreeNodeRecord* R = FModel->Record(LIndex);
      const QString LOwn = R->FilePath + R->Filename;
      if (LOwn == APath)
        return LIndex;
      // The "/" after the row's own path keeps "/home/u" from matching "/home/user/x". The first
      // matching folder is entered and its result returned, without trying its siblings.
      if (R->FileType == TMyFileType::ftDirectory && APath.startsWith(LOwn + u'/'))
      {
        // Entering a folder may list it from the server. A failed listing leaves it empty, and the
        // search then ends with an invalid index.
        if (FModel->canFetchMore(LIndex))
          FModel->fetchMore(LIndex);
        return LFind(LIndex);
      }
    }
    return QModelIndex();
  };
  return LFind(QModelIndex());
}

std::vector<TMySFTPTreeView::TRow> TMySFTPTreeView::ShownRows() const
{
  std::vector<TRow> LRows;
  std::function<void(const QModelIndex&, int32_t)> LAdd = [&](const QModelIndex& AParent, int32_t ADepth)
  {
    for (int LRow = 0; LRow < FModel->rowCount(AParent); ++LRow)
    {
      const QModelIndex LIndex = FModel->index(LRow, 0, AParent);
      const TMySFTPTreeNodeRecord* R = FModel->Record(LIndex);
      // The row's visible part in screen coordinates; empty when the row is scrolled out or the
      // view is hidden.
      QRect LRect = visualRect(LIndex).intersected(viewport()->rect());
      if (!LRect.isEmpty() && isVisible())
        LRect.moveTopLeft(viewport()->mapToGlobal(LRect.topLeft()));
      else
        LRect = QRect();
      LRows.push_back({R->Filename, ADepth, R->FileType, R->FilePath, LRect});
      // Depth-first, parents before children. Collapsed folders are not entered and nothing is
      // fetched.
      if (isExpanded(LIndex))
        LAdd(LIndex, ADepth + 1);
    }
  };
  LAdd(QModelIndex(), 0);
  return LRows;
}
