/*
 * Browses the file system in a tree. TFileTreeModel holds one node per entry and reads a folder
 * with readdir only when it is expanded, walked to or searched (EnsureListed). TMyFileTreeView
 * owns the model, chooses its top level (the drive, or the root directory alone), and renames
 * through a TEditLink whose two callbacks lead back to RenameNode. A TMyDriveComboBox tells the
 * view of a new drive through DriveChanged. A TMyFileTypeComboBox passes its mask, after a pause,
 * to SetFileType, which rebuilds the tree. The access check and the drive list can be replaced
 * process-wide by injected functions.
 */
#include "MyControl.FileControl.h"

#include "ImageList.h"
#include "MyControl.Edit.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "RaRuraru.Utils.h"

#include <QApplication>
#include <QCollator>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStorageInfo>
#include <QTimer>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

TFileAccessCheck& InjectedAccessCheck()
{
  // Used when the view has no AccessCheck of its own; while empty, ListInto falls back to
  // faccessat.
  static TFileAccessCheck LCheck;
  return LCheck;
}

TDriveListProvider& InjectedDriveList()
{
  // While empty, DriveList lists the mounted volumes.
  static TDriveListProvider LProvider;
  return LProvider;
}

QString WithSlash(const QString& APath)
{
  return APath.endsWith(u'/') ? APath : APath + u'/';
}

QString WithoutSlash(const QString& APath)
{
  // The root "/" keeps its slash: "/a/" gives "/a", "/" gives "/".
  return APath.size() > 1 && APath.endsWith(u'/') ? APath.left(APath.size() - 1) : APath;
}

// The folder a path names: itself when it ends with "/", else the part
// before its last "/".
QString FolderOfPath(const QString& APath)
{
  if (APath.endsWith(u'/'))
    return APath;
  const qsizetype LSlash = APath.lastIndexOf(u'/');
  // "/a/b.txt" gives "/a/"; a name with no slash gives an empty string.
  return LSlash < 0 ? QString() : APath.left(LSlash + 1);
}

bool IsFolderType(TMyFileType AType)
{
  // Folders without access still count as folders for order and icons.
  return AType == TMyFileType::ftDirectory || AType == TMyFileType::ftDirectoryAccessDenied;
}

bool IsDeniedType(TMyFileType AType)
{
  return AType == TMyFileType::ftDirectoryAccessDenied || AType == TMyFileType::ftFileAccessDenied;
}

// Moves without ever replacing an existing entry: the kernel refuses it
// where it can, else the target is looked at first.
bool RenameNoReplace(const QString& AOld, const QString& ANew)
{
  const QByteArray LOld = QFile::encodeName(AOld);
  const QByteArray LNew = QFile::encodeName(ANew);
  // RENAME_NOREPLACE makes the kernel fail with EEXIST when the target exists.
  if (::renameat2(AT_FDCWD, LOld.constData(), AT_FDCWD, LNew.constData(), RENAME_NOREPLACE) == 0)
    return true;
  // EINVAL and ENOSYS mean the flag is not supported here; any other error is final.
  if (errno != EINVAL && errno != ENOSYS)
    return false;
  struct stat LStat;
  // lstat, so that even a link at the target that points nowhere counts as taken.
  if (::lstat(LNew.constData(), &LStat) == 0)
    return false;
  return ::rename(LOld.constData(), LNew.constData()) == 0;
}

} // namespace

bool IsInvalidFileName(const QString& AName)
{
  static const QString CRefused = QStringLiteral("\\*?/=\"<>|:,;+^");
  // An empty name is refused, as is a name holding any of the listed characters anywhere.
  if (AName.isEmpty())
    return true;
  return std::any_of(AName.begin(), AName.end(), [](QChar C) { return CRefused.contains(C); });
}

void SetFileTreeAccessCheck(TFileAccessCheck ACheck)
{
  InjectedAccessCheck() = std::move(ACheck);
}

void SetDriveListProvider(TDriveListProvider AProvider)
{
  InjectedDriveList() = std::move(AProvider);
}

QStringList DriveList()
{
  // The injected provider replaces the whole list.
  if (InjectedDriveList())
    return InjectedDriveList()();
  QStringList LDrives;
  // Only valid, ready volumes; each root ends with "/" and appears once, the home folder is always
  // added, and the list is sorted.
  for (const QStorageInfo& LVolume : QStorageInfo::mountedVolumes())
    if (LVolume.isValid() && LVolume.isReady())
    {
      const QString LRoot = WithSlash(LVolume.rootPath());
      if (!LDrives.contains(LRoot))
        LDrives.append(LRoot);
    }
  const QString LHome = WithSlash(QDir::homePath());
  if (!LDrives.contains(LHome))
    LDrives.append(LHome);
  std::sort(LDrives.begin(), LDrives.end());
  return LDrives;
}

// TFileTreeOrder

TFileTreeOrder::TFileTreeOrder()
{
  // The C locale collates by code point and knows no numbers.
  QLocale LLocale = QLocale::system();
  if (LLocale.language() == QLocale::C)
    LLocale = QLocale(QLocale::English, QLocale::UnitedStates);
  FCollator = std::make_shared<QCollator>(LLocale);
  // Numeric mode puts "file2" before "file10"; case is ignored.
  FCollator->setNumericMode(true);
  FCollator->setCaseSensitivity(Qt::CaseInsensitive);
}

void TFileTreeOrder::SplitName(const QString& AName, QString& AStem, QString& AExtension)
{
  // Splits at the last dot, and the extension keeps it: "a.tar.gz" gives "a.tar" and ".gz",
  // ".bashrc" an empty stem and ".bashrc".
  const qsizetype LDot = AName.lastIndexOf(u'.');
  if (LDot < 0)
  {
    AStem = AName;
    AExtension.clear();
    return;
  }
  AStem = AName.left(LDot);
  AExtension = AName.mid(LDot);
}

int TFileTreeOrder::Compare(const TMyFileTreeNodeRecord& A, const TMyFileTreeNodeRecord& B) const
{
  const bool LFolderA = IsFolderType(A.FileType);
  const bool LFolderB = IsFolderType(B.FileType);
  // Folders first, then stem, then extension.
  if (LFolderA != LFolderB)
    return LFolderA ? -1 : 1;
  QString LStemA, LExtA, LStemB, LExtB;
  SplitName(A.Filename, LStemA, LExtA);
  SplitName(B.Filename, LStemB, LExtB);
  if (const int LResult = FCollator->compare(LStemA, LStemB))
    return LResult;
  if (const int LResult = FCollator->compare(LExtA, LExtB))
    return LResult;
  // Names that collate alike, such as "A.txt" and "a.txt", still get a fixed order by code point.
  return A.Filename.compare(B.Filename);
}

// TFileTreeModel

struct TFileTreeModel::TNode
{
  TMyFileTreeNodeRecord Data;
  // Null only for the root.
  TNode* Parent = nullptr;
  std::vector<std::unique_ptr<TNode>> Children;
  // The node's place among its parent's children; parent() builds indexes from it, so it must be
  // kept equal to that place.
  int32_t Row = 0;
  // Whether the folder has been read; a listed folder is never read again until a rebuild.
  bool Listed = false;
};

TFileTreeModel::TFileTreeModel(TMyFileTreeView* ATree)
    : QAbstractItemModel(ATree), FTree(ATree), FRoot(std::make_unique<TNode>())
{
  // The top level is read by Rebuild, never by fetchMore.
  FRoot->Listed = true;
}

TFileTreeModel::~TFileTreeModel() = default;

TFileTreeModel::TNode* TFileTreeModel::NodeOf(const QModelIndex& AIndex) const
{
  // An invalid index stands for the root; every other index carries its node as internal pointer.
  return AIndex.isValid() ? static_cast<TNode*>(AIndex.internalPointer()) : FRoot.get();
}

TMyFileTreeNodeRecord* TFileTreeModel::Record(const QModelIndex& AIndex) const
{
  return AIndex.isValid() ? &NodeOf(AIndex)->Data : nullptr;
}

QModelIndex TFileTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
  const TNode* LParent = NodeOf(AParent);
  // One column only; any other column or row out of range gives an invalid index.
  if (AColumn != 0 || ARow < 0 || size_t(ARow) >= LParent->Children.size())
    return QModelIndex();
  return createIndex(ARow, 0, LParent->Children[size_t(ARow)].get());
}

QModelIndex TFileTreeModel::parent(const QModelIndex& AIndex) const
{
  if (!AIndex.isValid())
    return QModelIndex();
  TNode* LParent = NodeOf(AIndex)->Parent;
  // Top-level rows have the invalid index as parent, as Qt expects.
  if (!LParent || LParent == FRoot.get())
    return QModelIndex();
  return createIndex(LParent->Row, 0, LParent);
}

int TFileTreeModel::rowCount(const QModelIndex& AParent) const
{
  if (AParent.column() > 0)
    return 0;
  return int(NodeOf(AParent)->Children.size());
}

int TFileTreeModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool TFileTreeModel::hasChildren(const QModelIndex& AParent) const
{
  const TNode* LNode = NodeOf(AParent);
  if (LNode == FRoot.get())
    return !LNode->Children.empty();
  // A folder shows its button until it is listed; one without access has none.
  if (LNode->Data.FileType != TMyFileType::ftDirectory)
    return false;
  return !LNode->Listed || !LNode->Children.empty();
}

bool TFileTreeModel::canFetchMore(const QModelIndex& AParent) const
{
  const TNode* LNode = NodeOf(AParent);
  // Lets the view read a folder when it is expanded.
  return LNode != FRoot.get() && LNode->Data.FileType == TMyFileType::ftDirectory && !LNode->Listed;
}

void TFileTreeModel::fetchMore(const QModelIndex& AParent)
{
  EnsureListed(AParent);
}

void TFileTreeModel::EnsureListed(const QModelIndex& AParent)
{
  TNode* LNode = NodeOf(AParent);
  if (LNode->Listed || LNode->Data.FileType != TMyFileType::ftDirectory)
    return;
  // Set before reading, so a folder that cannot be opened is not tried again and shows as empty.
  LNode->Listed = true;
  TNode LListed;
  // Read into a spare node so all rows go in with one insertion.
  ListInto(&LListed, LNode->Data.FullPath);
  if (LListed.Children.empty())
  {
    // The button goes.
    Q_EMIT dataChanged(AParent, AParent);
    return;
  }
  beginInsertRows(AParent, 0, int(LListed.Children.size()) - 1);
  LNode->Children = std::move(LListed.Children);
  for (auto& LChild : LNode->Children)
    LChild->Parent = LNode;
  endInsertRows();
}

void TFileTreeModel::Rebuild(const QString& AFolder)
{
  beginResetModel();
  // Every node and every cached grey icon goes; an empty folder leaves an empty model.
  FRoot = std::make_unique<TNode>();
  FRoot->Listed = true;
  FTopFolder = AFolder;
  FSaturatedIcons.clear();
  if (!AFolder.isEmpty())
    ListInto(FRoot.get(), AFolder);
  endResetModel();
}

void TFileTreeModel::ListInto(TNode* ANode, const QString& AFolder)
{
  const QString LFolder = WithSlash(AFolder);
  const QByteArray LFolderBytes = QFile::encodeName(LFolder);
  DIR* LDir = ::opendir(LFolderBytes.constData());
  if (!LDir)
  {
    ShowErrorMessage(QString::fromLocal8Bit(std::strerror(errno)));
    return;
  }
  const int LDirFd = ::dirfd(LDir);
  const QString& LMask = FTree->FFileType;
  const bool LAllFiles = LMask == u"*.*";
  const bool LShowHidden = FTree->FShowHidden;
  const TFileAccessCheck& LCheck = FTree->AccessCheck ? FTree->AccessCheck : InjectedAccessCheck();
  struct TEntry
  {
    std::unique_ptr<TNode> Node;
    QCollatorSortKey Key;
    QString Extension;
  };
  std::vector<TEntry> LEntries;
  const QCollator& LCollator = FOrder.Collator();
  QString LStem, LExtension;
  while (const dirent* LEntry = ::readdir(LDir))
  {
    const char* LName = LEntry->d_name;
    // Skips "." and "..".
    if (LName[0] == '.' && (LName[1] == 0 || (LName[1] == '.' && LName[2] == 0)))
      continue;
    // Other dot names are hidden unless FShowHidden is set.
    if (LName[0] == '.' && !LShowHidden)
      continue;
    bool LIsLink = LEntry->d_type == DT_LNK;
    bool LIsDir = LEntry->d_type == DT_DIR;
    // Some file systems report no type; fstatat then finds out whether the entry is a link.
    if (LEntry->d_type == DT_UNKNOWN || LIsLink)
    {
      struct stat LStat;
      if (LEntry->d_type == DT_UNKNOWN && ::fstatat(LDirFd, LName, &LStat, AT_SYMLINK_NOFOLLOW) == 0)
        LIsLink = S_ISLNK(LStat.st_mode);
      // A link lists as what it points to.
      LIsDir = ::fstatat(LDirFd, LName, &LStat, 0) == 0 && S_ISDIR(LStat.st_mode);
    }
    const QString LFilename = QFile::decodeName(LName);
    TFileTreeOrder::SplitName(LFilename, LStem, LExtension);
    // Folders are listed whatever the mask; files must match it unless it is "*.*".
    if (!LIsDir && !LAllFiles && !IsExtInFilter(LExtension, LMask))
      continue;
    auto LNode = std::make_unique<TNode>();
    TMyFileTreeNodeRecord& R = LNode->Data;
    R.Filename = LFilename;
    R.IsLink = LIsLink;
    bool LAccess;
    if (LIsDir)
    {
      // A folder's FullPath is its own path with a slash; a file's FullPath is the folder that
      // holds it.
      R.FullPath = LFolder + LFilename + u'/';
      // Folders need read and search rights, files read rights; AT_EACCESS checks them with the
      // effective IDs.
      LAccess = LCheck ? LCheck(R.FullPath, true) : ::faccessat(LDirFd, LName, R_OK | X_OK, AT_EACCESS) == 0;
      R.FileType = LAccess ? TMyFileType::ftDirectory : TMyFileType::ftDirectoryAccessDenied;
    }
    else
    {
      R.FullPath = LFolder;
      LAccess = LCheck ? LCheck(LFolder + LFilename, false) : ::faccessat(LDirFd, LName, R_OK, AT_EACCESS) == 0;
      R.FileType = LAccess ? TMyFileType::ftFile : TMyFileType::ftFileAccessDenied;
    }
    // Hidden and inaccessible entries get a greyed icon.
    R.SaturateImage = LName[0] == '.' || !LAccess;
    // The stem's sort key is made once per entry rather than at each comparison.
    LEntries.push_back({std::move(LNode), LCollator.sortKey(LStem), LExtension});
  }
  ::closedir(LDir);
  // The same order as TFileTreeOrder::Compare, with the stem compared through its sort key.
  std::sort(LEntries.begin(), LEntries.end(),
            [&LCollator](const TEntry& A, const TEntry& B)
            {
              const bool LFolderA = IsFolderType(A.Node->Data.FileType);
              const bool LFolderB = IsFolderType(B.Node->Data.FileType);
              if (LFolderA != LFolderB)
                return LFolderA;
              if (const int LResult = A.Key.compare(B.Key))
                return LResult < 0;
              if (const int LResult = LCollator.compare(A.Extension, B.Extension))
                return LResult < 0;
              return A.Node->Data.Filename < B.Node->Data.Filename;
            });
  ANode->Children.reserve(LEntries.size());
  for (TEntry& LEntry : LEntries)
  {
    LEntry.Node->Parent = ANode;
    LEntry.Node->Row = int32_t(ANode->Children.size());
    ANode->Children.push_back(std::move(LEntry.Node));
  }
}

QIcon TFileTreeModel::IconOf(TNode* ANode, bool AExpanded) const
{
  TMyFileTreeNodeRecord& R = ANode->Data;
  // -1 means not yet looked up; the lookup happens on the first paint of the row.
  if (R.ImageIndex == -1)
  {
    if (IsFolderType(R.FileType))
    {
      R.ImageIndex = FTree->FolderIconIndex(false);
      // Only accessible entries get an open icon here.
      if (R.FileType == TMyFileType::ftDirectory)
        R.SelectedIndex = FTree->FolderIconIndex(true);
    }
    else
    {
      R.ImageIndex = FTree->FileIconIndex(R.Filename);
      if (R.FileType == TMyFileType::ftFile)
        R.SelectedIndex = R.ImageIndex;
    }
    // The desktop draws no overlays.
    R.OverlayIndex = -2;
  }
  // The open icon only for an expanded row that has one.
  const int32_t LIndex = AExpanded && R.SelectedIndex >= 0 ? R.SelectedIndex : R.ImageIndex;
  if (LIndex < 0)
    return QIcon();
  const QIcon LIcon = SystemImageList().Icon(LIndex);
  if (!R.SaturateImage)
    return LIcon;
  // Grey icons are shared by image index among all nodes until the next Rebuild.
  auto LFound = FSaturatedIcons.constFind(LIndex);
  if (LFound != FSaturatedIcons.constEnd())
    return *LFound;
  const QIcon LGrey(LIcon.pixmap(SystemImageList().Width(), QIcon::Disabled));
  FSaturatedIcons.insert(LIndex, LGrey);
  return LGrey;
}

QVariant TFileTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
  if (!AIndex.isValid())
    return QVariant();
  TNode* LNode = NodeOf(AIndex);
  const TMyFileTreeNodeRecord& R = LNode->Data;
  switch (ARole)
  {
  case Qt::DisplayRole:
  case Qt::EditRole: return R.Filename;
  case Qt::DecorationRole: return IconOf(LNode, FTree->isExpanded(AIndex));
  case Qt::FontRole:
    if (IsDeniedType(R.FileType))
    {
      QFont LFont = FTree->font();
      LFont.setItalic(true);
      return LFont;
    }
    return QVariant();
  case Qt::ForegroundRole:
    if (IsDeniedType(R.FileType))
    {
      // The text colour mixed into the background, 100 of 256 parts text.
      const QColor LText = FTree->palette().color(QPalette::Text);
      const QColor LBack = FTree->palette().color(QPalette::Base);
      // With text 0 and background 255, (0 * 100 + 255 * 156) / 256 gives 155.
      const auto LMix = [](int AText, int ABack) { return (AText * 100 + ABack * 156) / 256; };
      return QColor(LMix(LText.red(), LBack.red()), LMix(LText.green(), LBack.green()),
                    LMix(LText.blue(), LBack.blue()));
    }
    return QVariant();
  default: return QVariant();
  }
}

Qt::ItemFlags TFileTreeModel::flags(const QModelIndex& AIndex) const
{
  if (!AIndex.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags LFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TMyFileType LType = NodeOf(AIndex)->Data.FileType;
  // Entries without access cannot be edited, so they cannot be renamed.
  if (LType == TMyFileType::ftDirectory || LType == TMyFileType::ftFile)
    LFlags |= Qt::ItemIsEditable;
  return LFlags;
}

void TFileTreeModel::RemoveRow(const QModelIndex& AIndex)
{
  if (!AIndex.isValid())
    return;
  TNode* LParent = NodeOf(AIndex)->Parent;
  const int LRow = AIndex.row();
  // The row's parent index is taken before the node goes.
  beginRemoveRows(AIndex.parent(), LRow, LRow);
  LParent->Children.erase(LParent->Children.begin() + LRow);
  // Later siblings move up one place, and their Row must follow.
  for (size_t LIndex = size_t(LRow); LIndex < LParent->Children.size(); ++LIndex)
    LParent->Children[LIndex]->Row = int32_t(LIndex);
  endRemoveRows();
}

void TFileTreeModel::Renamed(const QModelIndex& AIndex, const QString& AName)
{
  TNode* LNode = NodeOf(AIndex);
  // FullPath is not touched here; RenameNode sets a folder's new path first.
  LNode->Data.Filename = AName;
  // The icon may change with the extension.
  LNode->Data.ImageIndex = -1;
  LNode->Data.SelectedIndex = -1;
  Q_EMIT dataChanged(AIndex, AIndex);
}

// TEditLink

TEditLink::TEditLink(QTreeView* ATree, TNameOf ANameOf, TRename ARename)
    : QStyledItemDelegate(ATree), FTree(ATree), FNameOf(std::move(ANameOf)), FRename(std::move(ARename))
{
}

QWidget* TEditLink::createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const
{
  QString LName;
  // No editor for an entry FNameOf refuses, such as one without access.
  if (!FNameOf(AIndex, LName))
    return nullptr;
  auto* LEdit = new TMyEdit(AParent);
  LEdit->setObjectName(QStringLiteral("EditLink"));
  LEdit->setMaxLength(254);
  LEdit->setFont(FTree->font());
  LEdit->setFrame(false);
  // Only the last editor made is kept, for Cancel, Copy, Cut and Paste.
  FEdit = LEdit;
  return LEdit;
}

void TEditLink::setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const
{
  QString LName;
  if (auto* LEdit = qobject_cast<TMyEdit*>(AEditor); LEdit && FNameOf(AIndex, LName))
    LEdit->setText(LName);
}

void TEditLink::setModelData(QWidget* AEditor, QAbstractItemModel*, const QModelIndex& AIndex) const
{
  auto* LEdit = qobject_cast<TMyEdit*>(AEditor);
  if (!LEdit)
    return;
  // Once only: the question below may move the focus, which commits again.
  if (LEdit->property("Ended").toBool())
    return;
  LEdit->setProperty("Ended", true);
  // Names are cut to 254 characters, the edit's own limit.
  const QString LName = LEdit->text().left(254);
  FRename(AIndex, LName);
}

void TEditLink::Cancel()
{
  if (FEdit)
  {
    // Marked as ended first so the commit that may follow when the editor closes does not rename.
    FEdit->setProperty("Ended", true);
    Q_EMIT closeEditor(FEdit, QAbstractItemDelegate::RevertModelCache);
  }
}

void TEditLink::updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                                     const QModelIndex& AIndex) const
{
  QStyledItemDelegate::updateEditorGeometry(AEditor, AOption, AIndex);
}

void TEditLink::Copy()
{
  if (FEdit)
    FEdit->copy();
}

void TEditLink::Cut()
{
  if (FEdit)
    FEdit->cut();
}

void TEditLink::Paste()
{
  if (FEdit)
    FEdit->paste();
}

// TMyTreeView

void TMyTreeView::SetEditLink(TEditLink* AEditLink)
{
  FEditLink = AEditLink;
  // The link becomes the view's delegate, so edit() and the edit triggers use it.
  setItemDelegate(AEditLink);
}

void TMyTreeView::RenameSelectedNode()
{
  const QModelIndex LIndex = currentIndex();
  if (LIndex.isValid())
    edit(LIndex);
}

void TMyTreeView::CancelEdit()
{
  if (FEditLink)
    FEditLink->Cancel();
}

bool TMyTreeView::IsEditing() const
{
  return state() == QAbstractItemView::EditingState;
}

void TMyTreeView::keyPressEvent(QKeyEvent* AEvent)
{
  // Keys that give no text, and all keys while a name is edited, go straight to the tree.
  if (OnKeyPress && !AEvent->text().isEmpty() && state() != QAbstractItemView::EditingState)
  {
    // Return and Enter reach the hook as character 13.
    QChar LKey = (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) ? QChar(13) : AEvent->text().at(0);
    OnKeyPress(this, LKey);
    // The hook swallows the key by setting it to a null character.
    if (LKey.isNull())
      return;
  }
  QTreeView::keyPressEvent(AEvent);
}

void TMyTreeView::mouseReleaseEvent(QMouseEvent* AEvent)
{
  // The hook runs after the tree's own handling, so the selection has already changed.
  QTreeView::mouseReleaseEvent(AEvent);
  if (OnClick)
    OnClick(this);
}

void TMyTreeView::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  QTreeView::mouseDoubleClickEvent(AEvent);
  if (OnDblClick)
    OnDblClick(this);
}

// TMyFileTreeView

TMyFileTreeView::TMyFileTreeView(QWidget* AParent) : TMyTreeView(AParent), FModel(new TFileTreeModel(this))
{
  SetEditLink(new TEditLink(
      this,
      [this](const QModelIndex& AIndex, QString& AName)
      {
        const TMyFileTreeNodeRecord* R = FModel->Record(AIndex);
        // Only accessible folders and files can be renamed.
        if (!R || (R->FileType != TMyFileType::ftDirectory && R->FileType != TMyFileType::ftFile))
          return false;
        AName = R->Filename;
        return true;
      },
      [this](const QModelIndex& AIndex, const QString& AName) { RenameNode(AIndex, AName); }));
  setObjectName(QStringLiteral("FileTreeView"));
  setModel(FModel);
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setIndentation(16);
  // Renaming starts by the edit key or a click on the selected row; RenameSelectedNode starts it
  // in code.
  setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(true);
  setTextElideMode(Qt::ElideRight);
  // Open folders show their open icon.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& AIndex) { update(AIndex); });
  connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& AIndex) { update(AIndex); });
}

TMyFileTreeView::~TMyFileTreeView()
{
  // Stops SetFileType and DriveChanged from rebuilding while the view is destroyed.
  FDestroying = true;
}

QString TMyFileTreeView::TopFolder() const
{
  // With FExcludeOtherBranches the tree starts at the root directory, else at the drive.
  return FExcludeOtherBranches ? WithSlash(FRootDirectory) : FDrive;
}

void TMyFileTreeView::BuildTree()
{
  const QString LFolder = TopFolder();
  if (LFolder.isEmpty())
    return;
  FModel->Rebuild(LFolder);
}

int32_t TMyFileTreeView::FolderIconIndex(bool AOpen) const
{
  // The closed and open folder icons are looked up once each; -1 means not yet asked.
  int32_t& LIndex = AOpen ? FDirectorySelectedIndex : FDirectoryImageIndex;
  if (LIndex == -1)
    LIndex = GetIconIndex(QStringLiteral("/"), FILE_ATTRIBUTE_DIRECTORY,
                          SHGFI_USEFILEATTRIBUTES | (AOpen ? SHGFI_OPENICON : 0));
  return LIndex;
}

int32_t TMyFileTreeView::FileIconIndex(const QString& AFilename) const
{
  QString LStem, LExtension;
  TFileTreeOrder::SplitName(AFilename, LStem, LExtension);
  // Cached by lower-case extension, so "a.TXT" and "b.txt" share one lookup, as do all names
  // without an extension.
  const QString LKey = LExtension.toLower();
  auto LFound = FImageIndexCache.constFind(LKey);
  if (LFound != FImageIndexCache.constEnd())
    return *LFound;
  const int32_t LIndex = GetIconIndex(AFilename, FILE_ATTRIBUTE_NORMAL, SHGFI_USEFILEATTRIBUTES);
  FImageIndexCache.insert(LKey, LIndex);
  return LIndex;
}

void TMyFileTreeView::OpenPath(const QString& ARootDirectory, const QString& ADirectoryPath, bool AExcludeOtherBranches,
                               bool ARefresh, bool ALastNodeExpanded)
{
  // A root that is not a folder, or a path whose folder does not exist, changes nothing.
  if (!QFileInfo(ARootDirectory).isDir())
    return;
  if (!ADirectoryPath.isEmpty())
  {
    const QString LFolder = FolderOfPath(ADirectoryPath);
    if (LFolder.isEmpty() || !QFileInfo(LFolder).isDir())
      return;
  }
  const QString LRoot = WithSlash(ARootDirectory);
  // While FUpdating is above 0, DriveChanged does not build, so the tree is built once, below.
  ++FUpdating;
  setUpdatesEnabled(false);
  // The root becomes the drive the top level lists.
  if (FDriveComboBox)
    FDriveComboBox->SetDrive(LRoot);
  else
    DriveChanged(LRoot);
  // Rebuilds only on request or when the root, the mode or the folder the model lists has changed.
  const bool LRebuild = ARefresh || FRootDirectory != LRoot || FExcludeOtherBranches != AExcludeOtherBranches ||
                        FModel->TopFolder() != (AExcludeOtherBranches ? LRoot : FDrive);
  FRootDirectory = LRoot;
  FExcludeOtherBranches = AExcludeOtherBranches;
  if (LRebuild)
    BuildTree();
  // With only the root's branch shown, nothing is walked to.
  if (!AExcludeOtherBranches)
    Walk(ADirectoryPath, ALastNodeExpanded);
  --FUpdating;
  setUpdatesEnabled(true);
}

bool TMyFileTreeView::Walk(const QString& APath, bool ALastNodeExpanded)
{
  if (APath.isEmpty() || !APath.startsWith(FDrive))
    return false;
  // The path is split after the drive: with drive "/", "/home/u/x.txt" gives "home", "u" and
  // "x.txt".
  const QStringList LParts = APath.mid(FDrive.size()).split(u'/', Qt::SkipEmptyParts);
  QModelIndex LParent;
  QModelIndex LFound;
  bool LWasExpanded = false;
  for (const QString& LPart : LParts)
  {
    FModel->EnsureListed(LParent);
    const int LRows = FModel->rowCount(LParent);
    QModelIndex LMatch;
    // An exact name wins; a match that ignores case is taken only when none is exact.
    for (int LRow = 0; LRow < LRows && !LMatch.isValid(); ++LRow)
      if (FModel->Record(FModel->index(LRow, 0, LParent))->Filename == LPart)
        LMatch = FModel->index(LRow, 0, LParent);
    for (int LRow = 0; LRow < LRows && !LMatch.isValid(); ++LRow)
      if (FModel->Record(FModel->index(LRow, 0, LParent))->Filename.compare(LPart, Qt::CaseInsensitive) == 0)
        LMatch = FModel->index(LRow, 0, LParent);
    // The walk stops at the first part not found and keeps what it reached.
    if (!LMatch.isValid())
      break;
    LFound = LMatch;
    // Read before expanding, so the last node can be left as it was.
    LWasExpanded = isExpanded(LFound);
    setCurrentIndex(LFound);
    if (FModel->Record(LFound)->FileType == TMyFileType::ftDirectory)
    {
      FModel->EnsureListed(LFound);
      expand(LFound);
    }
    scrollTo(LFound);
    LParent = LFound;
  }
  // The last node reached is folded again unless asked to stay open or it was already open.
  if (LFound.isValid() && !ALastNodeExpanded && !LWasExpanded)
    collapse(LFound);
  return LFound.isValid();
}

QModelIndex TMyFileTreeView::FindPath(const QString& APath)
{
  const QString LDrive = TopFolder();
  // Only exact names, relative to the top folder; each level is read as it is passed, and a path
  // of no parts gives an invalid index.
  if (LDrive.isEmpty() || !APath.startsWith(LDrive))
    return QModelIndex();
  QModelIndex LParent;
  QModelIndex LFound;
  for (const QString& LPart : APath.mid(LDrive.size()).split(u'/', Qt::SkipEmptyParts))
  {
    FModel->EnsureListed(LParent);
    LFound = QModelIndex();
    for (int LRow = 0; LRow < FModel->rowCount(LParent) && !LFound.isValid(); ++LRow)
      if (FModel->Record(FModel->index(LRow, 0, LParent))->Filename == LPart)
        LFound = FModel->index(LRow, 0, LParent);
    if (!LFound.isValid())
      return QModelIndex();
    LParent = LFound;
  }
  return LFound;
}

bool TMyFileTreeView::SelectTopLevel(const QString& AName)
{
  // Only rows already at the top level, which are never read here.
  const int LRows = FModel->rowCount();
  QModelIndex LMatch;
  for (int LRow = 0; LRow < LRows && !LMatch.isValid(); ++LRow)
    if (FModel->Record(FModel->index(LRow, 0))->Filename == AName)
      LMatch = FModel->index(LRow, 0);
  for (int LRow = 0; LRow < LRows && !LMatch.isValid(); ++LRow)
    if (FModel->Record(FModel->index(LRow, 0))->Filename.compare(AName, Qt::CaseInsensitive) == 0)
      LMatch = FModel->index(LRow, 0);
  if (!LMatch.isValid())
    return false;
  setCurrentIndex(LMatch);
  expand(LMatch);
  scrollTo(LMatch);
  return true;
}

void TMyFileTreeView::SetFileType(const QString& AValue)
{
  // A mask that differs only in case is taken as the same.
  if (FFileType.compare(AValue, Qt::CaseInsensitive) == 0)
    return;
  FFileType = AValue;
  if (!FDestroying && !FRootDirectory.isEmpty())
    OpenPath(FRootDirectory, SelectedPath(), FExcludeOtherBranches, true, true);
}

TMyFileTreeNodeRecord* TMyFileTreeView::SelectedRecord() const
{
  // Single selection, so the first selected index is the only one.
  const QModelIndexList LSelected = selectionModel() ? selectionModel()->selectedIndexes() : QModelIndexList();
  return LSelected.isEmpty() ? nullptr : FModel->Record(LSelected.first());
}

QString TMyFileTreeView::SelectedPath() const
{
  if (const TMyFileTreeNodeRecord* R = SelectedRecord())
    return WithSlash(R->FullPath);
  // With nothing selected, the top of the tree.
  return FExcludeOtherBranches ? FRootDirectory : FDrive;
}

QString TMyFileTreeView::SelectedFile() const
{
  const TMyFileTreeNodeRecord* R = SelectedRecord();
  if (!R || R->FileType == TMyFileType::ftDirectory)
    return QString();
  const QString LPath = WithSlash(R->FullPath);
  // The folder alone when the file no longer exists.
  return QFileInfo::exists(LPath + R->Filename) ? LPath + R->Filename : LPath;
}

bool TMyFileTreeView::IsSelectedDirectory() const
{
  const TMyFileTreeNodeRecord* R = SelectedRecord();
  return R && R->FileType == TMyFileType::ftDirectory;
}

void TMyFileTreeView::DeleteSelectedNode()
{
  const QModelIndexList LSelected = selectionModel()->selectedIndexes();
  if (LSelected.isEmpty())
    return;
  const QModelIndex LIndex = LSelected.first();
  const TMyFileTreeNodeRecord* R = FModel->Record(LIndex);
  const QString LTarget = WithoutSlash(R->FileType == TMyFileType::ftDirectory ? SelectedPath() : SelectedFile());
  // An empty target and the root "/" are never deleted.
  if (LTarget.isEmpty() || LTarget == u"/")
    return;
  bool LDone;
  // A link goes alone, whatever it points to.
  if (R->FileType == TMyFileType::ftDirectory && !R->IsLink)
    LDone = RemoveDirectoryTree(LTarget);
  else
    LDone = ::unlink(QFile::encodeName(LTarget).constData()) == 0;
  // The row stays when the delete fails.
  if (!LDone)
    return;
  const QModelIndex LParent = LIndex.parent();
  FModel->RemoveRow(LIndex);
  // The selection moves to the parent, or is dropped at the top level.
  if (LParent.isValid())
    setCurrentIndex(LParent);
  else
    selectionModel()->clearSelection();
}

void TMyFileTreeView::RenameNode(const QModelIndex& AIndex, const QString& ANewName)
{
  TMyFileTreeNodeRecord* R = FModel->Record(AIndex);
  if (!R)
    return;
  if (IsInvalidFileName(ANewName))
  {
    QApplication::beep();
    // An empty name cancels with only a beep.
    if (!ANewName.isEmpty())
      ShowErrorMessage(ReplaceableText(QStringLiteral("InvalidName")) + u' ' + ANewName);
    return;
  }
  const bool LFolder = R->FileType == TMyFileType::ftDirectory;
  // A folder's parent comes from its own path, "/a/b/" giving "/a/"; a file's FullPath already is
  // its folder.
  const QString LParentFolder = LFolder ? FolderOfPath(WithoutSlash(R->FullPath)) : WithSlash(R->FullPath);
  const QString LOld = LParentFolder + R->Filename;
  const QString LNew = LParentFolder + ANewName;
  // An unchanged name asks nothing and renames nothing.
  if (LOld == LNew)
    return;
  if (!ConfirmYesNo(Format(ReplaceableText(QStringLiteral("Rename")), {R->Filename, ANewName})))
    return;
  setFocus();
  if (!RenameNoReplace(LOld, LNew))
  {
    ShowErrorMessage(Format(ReplaceableText(QStringLiteral("RenameFailed")), {LOld}));
    return;
  }
  if (LFolder)
  {
    R->FullPath = WithSlash(LNew);
    FModel->Renamed(AIndex, ANewName);
    // Reopened once the editor has gone, as its row goes with the rebuild.
    const QString LPath = WithSlash(LNew);
    // A zero timer runs after the editor has closed, so the rebuild does not remove the row while
    // it is still being edited.
    QTimer::singleShot(0, this, [this, LPath] { OpenPath(FRootDirectory, LPath, FExcludeOtherBranches, true); });
    return;
  }
  FModel->Renamed(AIndex, ANewName);
}

void TMyFileTreeView::DriveChanged(const QString& ADrive)
{
  // Also keeps OpenPath from rebuilding twice when the drive box calls back with the same drive.
  if (ADrive == FDrive)
    return;
  FDrive = ADrive;
  if (FBuildTreeWhenDriveChanged && !FDestroying)
  {
    // The root follows the drive only when the tree builds on drive change.
    FRootDirectory = ADrive;
    if (FUpdating == 0)
      BuildTree();
  }
}

std::vector<TFileTreeRow> TMyFileTreeView::ShownRows() const
{
  std::vector<TFileTreeRow> LRows;
  // Depth first in the order shown, entering only expanded rows.
  std::function<void(const QModelIndex&, int32_t)> LAdd = [&](const QModelIndex& AParent, int32_t ADepth)
  {
    const int LCount = FModel->rowCount(AParent);
    for (int LRow = 0; LRow < LCount; ++LRow)
    {
      const QModelIndex LIndex = FModel->index(LRow, 0, AParent);
      const TMyFileTreeNodeRecord* R = FModel->Record(LIndex);
      LRows.push_back({R->Filename, ADepth, R->FileType});
      if (isExpanded(LIndex))
        LAdd(LIndex, ADepth + 1);
    }
  };
  LAdd(QModelIndex(), 0);
  return LRows;
}

// TMyDriveComboBox

TMyDriveComboBox::TMyDriveComboBox(QWidget* AParent) : QComboBox(AParent)
{
  setObjectName(QStringLiteral("DriveComboBox"));
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  FDrive = WithSlash(QDir::currentPath());
  connect(this, &QComboBox::activated, this,
          [this](int AIndex)
          {
            // activated comes only from the user, so choosing a drive in code goes through
            // SetDrive directly.
            if (AIndex >= 0)
              SetDrive(itemData(AIndex).toString());
          });
}

void TMyDriveComboBox::BuildList()
{
  for (const QString& LDrive : DriveList())
  {
    const int32_t LIcon = GetIconIndex(LDrive, FILE_ATTRIBUTE_DIRECTORY, SHGFI_USEFILEATTRIBUTES);
    addItem(SystemImageList().Icon(LIcon), LDrive, LDrive);
    // Item data holds the drive path, role UserRole + 1 its icon index.
    setItemData(count() - 1, LIcon, Qt::UserRole + 1);
  }
}

void TMyDriveComboBox::SetDrive(const QString& AValue)
{
  const QString LValue = WithSlash(AValue);
  // With an item selected, the same drive again does nothing.
  if (currentIndex() >= 0 && LValue == FDrive)
    return;
  FDrive = LValue;
  // The list of drives is built on first use.
  if (count() == 0)
    BuildList();
  int LIndex = findData(LValue);
  if (LIndex < 0)
  {
    // A root that is no mount root gets an item of its own.
    const int32_t LIcon = GetIconIndex(LValue, 0, 0);
    addItem(SystemImageList().Icon(LIcon), LValue, LValue);
    LIndex = count() - 1;
    setItemData(LIndex, LIcon, Qt::UserRole + 1);
  }
  // setCurrentIndex does not emit activated, so this does not call SetDrive again.
  setCurrentIndex(LIndex);
  FIconIndex = itemData(LIndex, Qt::UserRole + 1).toInt();
  // The tree learns of the drive before OnChange runs.
  if (FFileTreeView)
    FFileTreeView->DriveChanged(LValue);
  if (OnChange)
    OnChange(this);
}

void TMyDriveComboBox::SetFileTreeView(TMyFileTreeView* ATree)
{
  FFileTreeView = ATree;
  if (ATree)
    ATree->SetDriveComboBox(this);
}

void TMyDriveComboBox::ClearItems()
{
  clear();
}

QStringList TMyDriveComboBox::Drives() const
{
  QStringList LDrives;
  for (int LIndex = 0; LIndex < count(); ++LIndex)
    LDrives.append(itemData(LIndex).toString());
  return LDrives;
}

// TMyFileTypeComboBox

TMyFileTypeComboBox::TMyFileTypeComboBox(QWidget* AParent)
    : QComboBox(AParent), FFileTreeViewUpdateTimer(new QTimer(this))
{
  setObjectName(QStringLiteral("FileTypeComboBox"));
  setEditable(true);
  setInsertPolicy(QComboBox::NoInsert);
  // A typed mask is what the tree filters by, never a longer entry it begins.
  setCompleter(nullptr);
  // Each change of text or item restarts the timer, so the tree is filtered once, 500 ms after the
  // last change.
  FFileTreeViewUpdateTimer->setSingleShot(true);
  FFileTreeViewUpdateTimer->setInterval(500);
  connect(FFileTreeViewUpdateTimer, &QTimer::timeout, this,
          [this]
          {
            if (FFileTreeView)
              FFileTreeView->SetFileType(currentText());
          });
  connect(this, &QComboBox::editTextChanged, FFileTreeViewUpdateTimer, qOverload<>(&QTimer::start));
  connect(this, &QComboBox::currentIndexChanged, FFileTreeViewUpdateTimer, qOverload<>(&QTimer::start));
}

void TMyFileTypeComboBox::SetFileTreeView(TMyFileTreeView* ATree)
{
  FFileTreeView = ATree;
  if (ATree)
    ATree->SetFileTypeComboBox(this);
}

int32_t TMyFileTypeComboBox::FileTreeViewUpdateDelay() const
{
  return FFileTreeViewUpdateTimer->interval();
}

void TMyFileTypeComboBox::SetFileTreeViewUpdateDelay(int32_t AValue)
{
  FFileTreeViewUpdateTimer->setInterval(AValue);
}

void TMyFileTypeComboBox::SetFileType(const QString& AValue)
{
  // MatchFixedString ignores case; the edit text is set either way, so a mask the list lacks still
  // applies.
  const int LIndex = findText(AValue, Qt::MatchFixedString);
  if (LIndex >= 0)
    setCurrentIndex(LIndex);
  setEditText(AValue);
}

void TMyFileTypeComboBox::SetExtensions(const QString& AValue)
{
  const QString LText = currentText();
  // Blocked so refilling neither starts the timer nor changes the tree's mask.
  const QSignalBlocker LBlock(this);
  clear();
  qsizetype LStart = 0;
  // Each piece that ends in '|' becomes an item, and text after the last bar is dropped:
  // "*.txt|*.cpp|" gives two items, "*.txt|*.cpp" only "*.txt".
  for (qsizetype LBar = AValue.indexOf(u'|'); LBar >= 0; LBar = AValue.indexOf(u'|', LStart))
  {
    addItem(AValue.mid(LStart, LBar - LStart));
    LStart = LBar + 1;
  }
  // The mask typed before stays shown.
  setEditText(LText);
}
