#pragma once

#include "Skin.h"
#include "Velloc.Types.h"

#include <QAbstractItemModel>
#include <QPointer>
#include <QStringView>
#include <QTreeView>
#include <cstdint>
#include <functional>
#include <vector>

class TImageList;
class TMyProgressBar;
class TVelloc;

// In the unit's namespace: the SQL formatter has a TNodeType of its own.
namespace ScrivoraXMLTree
{
// Also the image index of a node.
enum class TNodeType : uint8_t
{
  ntReserved,
  ntElement,
  ntAttribute,
  ntText,
  ntCData,
  ntProcessingInstr,
  ntComment
};
const char* NodeTypeName(TNodeType ANodeType);
} // namespace ScrivoraXMLTree

// What one node knows, as the tree hands it out.
struct TXMLTreeDataRec
{
  TVellocTextPosition BlockBegin;
  TVellocTextPosition BlockEnd;
  bool HasChildNodes = false;
  QString NodeName;
  ScrivoraXMLTree::TNodeType NodeType = ScrivoraXMLTree::TNodeType::ntReserved;
};

// The nodes of one scan as compact records in document order, their names in
// one shared buffer: a huge document costs a few dozen bytes per node plus
// its names, and no node object exists until the view asks for one.
class TXMLTreeNodes
{
public:
  static constexpr int32_t NoNode = -1;

  void Clear();
  // A node under AParent (NoNode: the root level); nodes are added in
  // document order, so siblings keep their order.
  int32_t Add(int32_t AParent, ScrivoraXMLTree::TNodeType ANodeType, TVellocTextPosition ABlockBegin, QStringView AName,
              TVellocTextPosition ABlockEnd);
  void SetHasChildNodes(int32_t ANode) { FNodes[size_t(ANode)].HasChildNodes = true; }
  ScrivoraXMLTree::TNodeType NodeType(int32_t ANode) const { return FNodes[size_t(ANode)].NodeType; }
  // Builds the child lists; the tree queries below need it.
  void Finish();

  int32_t Count() const { return int32_t(FNodes.size()); }
  int32_t RootCount() const { return FRootCount; }
  int32_t Root(int32_t ARow) const { return FChildren[size_t(ARow)]; }
  int32_t Parent(int32_t ANode) const { return FNodes[size_t(ANode)].Parent; }
  int32_t Row(int32_t ANode) const { return FNodes[size_t(ANode)].Row; }
  int32_t ChildCount(int32_t ANode) const { return FNodes[size_t(ANode)].ChildCount; }
  int32_t Child(int32_t ANode, int32_t ARow) const
  {
    return FChildren[size_t(FNodes[size_t(ANode)].FirstChild + ARow)];
  }
  bool HasChildNodes(int32_t ANode) const { return FNodes[size_t(ANode)].HasChildNodes; }
  QStringView NodeName(int32_t ANode) const;
  TVellocTextPosition BlockBegin(int32_t ANode) const { return FNodes[size_t(ANode)].BlockBegin; }
  TVellocTextPosition BlockEnd(int32_t ANode) const { return FNodes[size_t(ANode)].BlockEnd; }
  TXMLTreeDataRec Data(int32_t ANode) const;
  // The node text: the name on one line (tabs and line breaks as blanks),
  // with " [n]" for a node with n > 0 children when AShowChildCount.
  QString NodeText(int32_t ANode, bool AShowChildCount) const;
  // The bytes held, reserve included.
  size_t MemoryUsed() const;

private:
  struct TNode
  {
    TVellocTextPosition BlockBegin;
    TVellocTextPosition BlockEnd;
    int32_t Parent = NoNode;
    int32_t Row = 0;
    int32_t FirstChild = 0;
    int32_t ChildCount = 0;
    int32_t NameStart = 0;
    int32_t NameLength = 0;
    ScrivoraXMLTree::TNodeType NodeType = ScrivoraXMLTree::TNodeType::ntReserved;
    bool HasChildNodes = false;
  };
  std::vector<TNode> FNodes;
  // The roots first, then the children of each node in turn.
  std::vector<int32_t> FChildren;
  int32_t FRootCount = 0;
  QString FNames;
};

// Scans AText in one lenient pass into ANodes (cleared first, finished at the
// end). Never reads past AText's end and never fails. AOnLineBreak, when
// set, is called at every line break (CR, LF or CR LF).
void ScanXMLTree(QStringView AText, TXMLTreeNodes& ANodes, const std::function<void()>& AOnLineBreak = {});
// One line per node in tree order, indented two blanks per level: the type's
// member name, the node text and "@LINE:CHAR-LINE:CHAR".
QString XMLTreeListing(const TXMLTreeNodes& ANodes, bool AShowChildCount);

// The model the view reads: a node's index carries the node's number.
class TXMLTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  explicit TXMLTreeModel(QObject* AParent = nullptr);

  const TXMLTreeNodes& Nodes() const { return FNodes; }
  // Scans AText into the model in place of what it held.
  void Load(QStringView AText, const std::function<void()>& AOnLineBreak);
  void SetImages(TImageList* AImages) { FImages = AImages; }
  int32_t Node(const QModelIndex& AIndex) const;
  QModelIndex IndexOf(int32_t ANode) const;

  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;

private:
  TXMLTreeNodes FNodes;
  TImageList* FImages = nullptr;
};

// The markup of an editor's text as a tree; each node knows its text span.
class TXMLTree : public QTreeView
{
  Q_OBJECT

public:
  static constexpr int32_t TextMargin = 4;

  TXMLTree(QWidget* AOwner, const TSkinData& ASkinData = TSkinData());

  // Replaces the tree by the nodes found in AXML.
  void LoadFromXML(const QString& AXML);

  // Neither is owned; a linked editor or bar that goes is dropped.
  TVelloc* Editor() const;
  void SetEditor(TVelloc* AValue);
  TMyProgressBar* ProgressBar() const;
  void SetProgressBar(TMyProgressBar* AValue);
  TImageList* Images() const { return FImages; }
  void SetImages(TImageList* AValue);
  const TSkinData& SkinData() const { return FSkinData; }
  // The style's own item look (hover and selection) on; off, a plain
  // highlight fill for the selected node.
  bool UseExplorerTheme() const { return FUseExplorerTheme; }
  void SetUseExplorerTheme(bool AValue);

  TXMLTreeModel* Model() const { return FModel; }
  const TXMLTreeNodes& Nodes() const { return FModel->Nodes(); }
  // The node of AIndex, or of the current index.
  int32_t Node(const QModelIndex& AIndex) const { return FModel->Node(AIndex); }
  TXMLTreeDataRec NodeData(int32_t ANode) const { return Nodes().Data(ANode); }
  // The text drawn for the node, by the option XMLTreeShowNodeChildCount.
  QString NodeText(int32_t ANode) const;
  int32_t DefaultNodeHeight() const { return FDefaultNodeHeight; }
  // 2 x TextMargin + the width of the node text in the tree font.
  int32_t NodeWidth(int32_t ANode) const;

private:
  QPointer<QObject> FEditor;
  QPointer<QObject> FProgressBar;
  TSkinData FSkinData;
  TImageList* FImages = nullptr;
  TXMLTreeModel* FModel = nullptr;
  int32_t FDefaultNodeHeight = 0;
  bool FUseExplorerTheme = true;
};
