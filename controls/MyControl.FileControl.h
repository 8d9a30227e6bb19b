#pragma once

#include "MyControl.Edit.h"
#include <QAbstractItemModel>
#include <QCollator>
#include <QComboBox>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

enum class TMyFileType : uint8_t
{
  ftNone,
  ftDirectory,
  ftFile,
  ftDirectoryAccessDenied,
  ftFileAccessDenied
};

// The data of one entry of the tree. FullPath ends with "/": a folder's own
// path, or for a file the folder that holds it.
struct TMyFileTreeNodeRecord
{
  TMyFileType FileType = TMyFileType::ftNone;
  bool SaturateImage = false;
  // A symbolic link; one to a folder lists as a folder, but is never
  // deleted with the folder's content.
  bool IsLink = false;
  QString FullPath;
  QString Filename;
  int32_t ImageIndex = -1;
  int32_t SelectedIndex = -1;
  int32_t OverlayIndex = -1;
};

// Whether the entry may be read (a folder: listed); the default asks
// CheckFileAccess. Tests run as root, where every entry is readable, so they
// put their own in place; an empty one restores the default.
using TFileAccessCheck = std::function<bool(const QString& APath, bool AFolder)>;
void SetFileTreeAccessCheck(TFileAccessCheck ACheck);
// The drives of the drive box: the mount roots and the home folder, each
// ending in "/". Tests put their own list in place; empty restores it.
using TDriveListProvider = std::function<QStringList()>;
void SetDriveListProvider(TDriveListProvider AProvider);
QStringList DriveList();

// Folders first, then by the name without extension in the logical order
// (digits as numbers, case ignored), then by the extension.
class TFileTreeOrder
{
public:
  TFileTreeOrder();
  int Compare(const TMyFileTreeNodeRecord& A, const TMyFileTreeNodeRecord& B) const;
  // The name cut at its last dot, as ExtractFileExt cuts it.
  static void SplitName(const QString& AName, QString& AStem, QString& AExtension);
  const QCollator& Collator() const { return *FCollator; }

private:
  std::shared_ptr<QCollator> FCollator;
};

// An empty name, or one holding any of the fourteen characters a name typed
// into a tree's rename editor must not hold.
bool IsInvalidFileName(const QString& AName);

class TMyFileTreeView;
class TMyDriveComboBox;
class TMyFileTypeComboBox;

// The tree's lazy model: a folder's entries are listed the first time it is
// expanded (or walked into), never before.
class TFileTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit TFileTreeModel(TMyFileTreeView* ATree);
  ~TFileTreeModel() override;

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& AIndex) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& AParent = QModelIndex()) const override;
  bool canFetchMore(const QModelIndex& AParent) const override;
  void fetchMore(const QModelIndex& AParent) override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

  // The top level anew: the entries of AFolder.
  void Rebuild(const QString& AFolder);
  const QString& TopFolder() const { return FTopFolder; }
  TMyFileTreeNodeRecord* Record(const QModelIndex& AIndex) const;
  // The children of the index listed now when they were not yet.
  void EnsureListed(const QModelIndex& AParent);
  void RemoveRow(const QModelIndex& AIndex);
  void Renamed(const QModelIndex& AIndex, const QString& AName);

private:
  struct TNode;
  TNode* NodeOf(const QModelIndex& AIndex) const;
  void ListInto(TNode* ANode, const QString& AFolder);
  QIcon IconOf(TNode* ANode, bool AExpanded) const;

  TMyFileTreeView* FTree;
  std::unique_ptr<TNode> FRoot;
  QString FTopFolder;
  TFileTreeOrder FOrder;
  mutable QHash<int32_t, QIcon> FSaturatedIcons;
};

// In-place renaming of a file or folder of a tree: ANameOf gives the name of
// an entry that may be renamed (false for none), ARename renames it once the
// edit ends.
class TEditLink : public QStyledItemDelegate
{
  Q_OBJECT

public:
  using TNameOf = std::function<bool(const QModelIndex& AIndex, QString& AName)>;
  using TRename = std::function<void(const QModelIndex& AIndex, const QString& ANewName)>;
  TEditLink(QTreeView* ATree, TNameOf ANameOf, TRename ARename);

  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                        const QModelIndex& AIndex) const override;
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override;
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override;
  void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption,
                            const QModelIndex& AIndex) const override;
  // The open editor, or null.
  TMyEdit* Edit() const { return FEdit; }
  void Copy();
  void Cut();
  void Paste();
  // The open editor closed without a rename.
  void Cancel();

private:
  QTreeView* FTree;
  TNameOf FNameOf;
  TRename FRename;
  mutable QPointer<TMyEdit> FEdit;
};

// One row as the tree shows it (for the test hook and the probe).
struct TFileTreeRow
{
  QString Name;
  int32_t Depth = 0;
  TMyFileType FileType = TMyFileType::ftNone;
};

// What the local and the remote trees share: the click, double-click and
// key events the directory panel binds, and in-place renaming.
class TMyTreeView : public QTreeView
{
  Q_OBJECT

public:
  using QTreeView::QTreeView;

  void RenameSelectedNode();
  void CancelEdit();
  bool IsEditing() const;
  TEditLink* EditLink() const { return FEditLink; }

  std::function<void(QObject* ASender)> OnClick;
  std::function<void(QObject* ASender)> OnDblClick;
  // Enter (13) and the other typed characters; a handler sets the key 0 to
  // swallow it.
  std::function<void(QObject* ASender, QChar& AKey)> OnKeyPress;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  // The tree's delegate, set once by the tree.
  void SetEditLink(TEditLink* AEditLink);

private:
  TEditLink* FEditLink = nullptr;
};

class TMyFileTreeView : public TMyTreeView
{
  Q_OBJECT

public:
  explicit TMyFileTreeView(QWidget* AParent = nullptr);
  ~TMyFileTreeView() override;

  // Shows the root and selects the path (a folder ending in "/", or a file).
  void OpenPath(const QString& ARootDirectory, const QString& ADirectoryPath, bool AExcludeOtherBranches,
                bool ARefresh = false, bool ALastNodeExpanded = true);
  void BuildTree();

  const QString& RootDirectory() const { return FRootDirectory; }
  const QString& Drive() const { return FDrive; }
  bool ExcludeOtherBranches() const { return FExcludeOtherBranches; }
  const QString& FileType() const { return FFileType; }
  void SetFileType(const QString& AValue);
  QString SelectedPath() const;
  QString SelectedFile() const;
  bool IsSelectedDirectory() const;
  // The record of the current row, or null.
  TMyFileTreeNodeRecord* SelectedRecord() const;
  void DeleteSelectedNode();
  // The node of AName (exact, else equal but for case) among the top level,
  // selected, expanded and scrolled to.
  bool SelectTopLevel(const QString& AName);
  // The row of a full path below the drive (a folder with or without its
  // "/"), listing the folders on the way; invalid when it is not shown.
  QModelIndex FindPath(const QString& APath);

  bool ShowHiddenFiles() const { return FShowHidden; }
  void SetShowHiddenFiles(bool AValue) { FShowHidden = AValue; }
  bool ShowArchiveFiles() const { return FShowArchive; }
  void SetShowArchiveFiles(bool AValue) { FShowArchive = AValue; }
  bool ShowSystemFiles() const { return FShowSystem; }
  void SetShowSystemFiles(bool AValue) { FShowSystem = AValue; }
  bool ShowOverlayIcons() const { return FShowOverlayIcons; }
  void SetShowOverlayIcons(bool AValue) { FShowOverlayIcons = AValue; }
  bool BuildTreeWhenDriveChanged() const { return FBuildTreeWhenDriveChanged; }
  void SetBuildTreeWhenDriveChanged(bool AValue) { FBuildTreeWhenDriveChanged = AValue; }
  TMyDriveComboBox* DriveComboBox() const { return FDriveComboBox; }
  void SetDriveComboBox(TMyDriveComboBox* ABox) { FDriveComboBox = ABox; }
  TMyFileTypeComboBox* FileTypeComboBox() const { return FFileTypeComboBox; }
  void SetFileTypeComboBox(TMyFileTypeComboBox* ABox) { FFileTypeComboBox = ABox; }
  // The access check of this tree (the process-wide one when empty).
  TFileAccessCheck AccessCheck;
  TFileTreeModel* FileModel() const { return FModel; }

  // The drive box chose a drive.
  void DriveChanged(const QString& ADrive);
  // The rows shown now, top to bottom.
  std::vector<TFileTreeRow> ShownRows() const;

private:
  friend class TFileTreeModel;
  QString TopFolder() const;
  bool Walk(const QString& APath, bool ALastNodeExpanded);
  int32_t FolderIconIndex(bool AOpen) const;
  int32_t FileIconIndex(const QString& AFilename) const;
  // Renames the entry of AIndex; false with the message shown.
  void RenameNode(const QModelIndex& AIndex, const QString& ANewName);

  TFileTreeModel* FModel;
  QString FRootDirectory;
  QString FDrive;
  bool FExcludeOtherBranches = false;
  QString FFileType = QStringLiteral("*.*");
  bool FShowHidden = false;
  bool FShowArchive = true;
  bool FShowSystem = false;
  bool FShowOverlayIcons = true;
  bool FBuildTreeWhenDriveChanged = true;
  bool FDestroying = false;
  int32_t FUpdating = 0;
  QPointer<TMyDriveComboBox> FDriveComboBox;
  QPointer<TMyFileTypeComboBox> FFileTypeComboBox;
  mutable int32_t FDirectoryImageIndex = -1;
  mutable int32_t FDirectorySelectedIndex = -1;
  mutable QHash<QString, int32_t> FImageIndexCache;
};

// The box of drives: the mount roots and home; a root that is none of them
// is added as an item of its own.
class TMyDriveComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit TMyDriveComboBox(QWidget* AParent = nullptr);

  const QString& Drive() const { return FDrive; }
  void SetDrive(const QString& AValue);
  int32_t IconIndex() const { return FIconIndex; }
  TMyFileTreeView* FileTreeView() const { return FFileTreeView; }
  void SetFileTreeView(TMyFileTreeView* ATree);
  void ClearItems();
  QStringList Drives() const;

  std::function<void(QObject* ASender)> OnChange;

private:
  void BuildList();

  QString FDrive;
  int32_t FIconIndex = -1;
  QPointer<TMyFileTreeView> FFileTreeView;
};

// The box of file masks: the tree follows its text after a pause.
class TMyFileTypeComboBox : public QComboBox
{
  Q_OBJECT

public:
  explicit TMyFileTypeComboBox(QWidget* AParent = nullptr);

  TMyFileTreeView* FileTreeView() const { return FFileTreeView; }
  void SetFileTreeView(TMyFileTreeView* ATree);
  int32_t FileTreeViewUpdateDelay() const;
  void SetFileTreeViewUpdateDelay(int32_t AValue);
  QString FileType() const { return currentText(); }
  void SetFileType(const QString& AValue);
  // "MASKS|MASKS|...|": each part before a "|" becomes an item.
  void SetExtensions(const QString& AValue);

private:
  QTimer* FFileTreeViewUpdateTimer;
  QPointer<TMyFileTreeView> FFileTreeView;
};
