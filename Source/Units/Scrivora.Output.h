#pragma once

#include "MyControl.PageControl.h"
#include "Scrivora.Types.h"
#include "Velloc.Types.h"

#include <QAbstractItemModel>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTreeView>
#include <functional>
#include <memory>
#include <vector>

class QWidget;
class TMyPanel;
class TMainForm;
class TVelloc;

// In the unit's namespace: the document tabs have a TsTabSheet of their own.
namespace ScrivoraOutput
{

// The nodes of one output tree: top-level nodes (file nodes, or hits and
// text lines when results are not grouped) and the hits under file nodes.
// One flat vector of records; an index of the view carries the node number.
class TOutputTreeModel : public QAbstractItemModel
{
  Q_OBJECT

public:
  static constexpr int32_t NoNode = -1;

  struct TNode
  {
    TOutputRec Data;
    int32_t Parent = NoNode;
    int32_t Row = 0;
    bool HasCheckBox = false;
    Qt::CheckState CheckState = Qt::Unchecked;
    std::vector<int32_t> Children;
  };

  explicit TOutputTreeModel(QObject* AParent = nullptr);

  // Inside an update rows are added without telling the view, which is
  // reset once at the last EndUpdate.
  void BeginUpdate();
  void EndUpdate();
  void Clear();
  int32_t AddNode(int32_t AParent, TOutputRec AData);
  int32_t NodeCount() const { return int32_t(FNodes.size()); }
  const TNode& Node(int32_t ANode) const { return FNodes[size_t(ANode)]; }
  const std::vector<int32_t>& Roots() const { return FRoots; }
  // The deepest last node in tree order; NoNode in an empty tree.
  int32_t LastNode() const;
  // The top-level node above ANode, or ANode itself.
  int32_t RootOf(int32_t ANode) const;
  void SetCheckState(int32_t ANode, Qt::CheckState AValue);
  // Every top-level node again as new: with check boxes on, each one that is
  // not a text line gets a check box, checked.
  void InitNodes(bool AShowCheckBoxes);
  bool ShowCheckBoxes() const { return FShowCheckBoxes; }

  int32_t NodeOf(const QModelIndex& AIndex) const;
  QModelIndex IndexOf(int32_t ANode) const;
  QModelIndex index(int ARow, int AColumn, const QModelIndex& AParent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& AChild) const override;
  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;

private:
  // A search adds a node per hit: blocks of many nodes each, so the store
  // grows without moving the nodes it holds and with one allocation per
  // block rather than per few nodes.
  class TNodeStore
  {
  public:
    static constexpr size_t BlockSize = 1024;
    size_t size() const { return FSize; }
    TNode& operator[](size_t AIndex) { return FBlocks[AIndex / BlockSize][AIndex % BlockSize]; }
    const TNode& operator[](size_t AIndex) const { return FBlocks[AIndex / BlockSize][AIndex % BlockSize]; }
    void push_back(TNode&& ANode)
    {
      if (FSize == FBlocks.size() * BlockSize)
        FBlocks.push_back(std::make_unique<TNode[]>(BlockSize));
      (*this)[FSize++] = std::move(ANode);
    }
    void clear()
    {
      FBlocks.clear();
      FSize = 0;
    }

  private:
    std::vector<std::unique_ptr<TNode[]>> FBlocks;
    size_t FSize = 0;
  };
  TNodeStore FNodes;
  std::vector<int32_t> FRoots;
  int FUpdateCount = 0;
  bool FShowCheckBoxes = false;
};

// The three runs a node is drawn in: a hit line with a search string has
// its hit in Hit and the text after it in After; every other node is one run.
struct TOutputNodeRuns
{
  QString Before;
  QString Hit;
  QString After;
  bool Bold = false;
};

// A result or bookmarks tree: the nodes, drawn by the tree's own delegate.
class TVirtualDrawTree : public QTreeView
{
  Q_OBJECT

public:
  static constexpr int32_t TextMargin = 4;

  explicit TVirtualDrawTree(QWidget* AParent = nullptr);

  TOutputTreeModel* Model() const { return FModel; }
  // The hit lines added since the tree was made or reused.
  int32_t Tag() const { return FTag; }
  void SetTag(int32_t AValue) { FTag = AValue; }
  void BeginUpdate() { FModel->BeginUpdate(); }
  void EndUpdate() { FModel->EndUpdate(); }
  void Clear() { FModel->Clear(); }

  // The label of ANode as drawn, by the output options.
  TOutputNodeRuns NodeRuns(int32_t ANode) const;
  QString NodeLabel(int32_t ANode) const;
  int32_t NodeWidth(int32_t ANode) const;
  int32_t DefaultNodeHeight() const { return FDefaultNodeHeight; }
  void UpdateNodeHeight();

  // Up or Down released (follow results), and a double click on a node.
  std::function<void(TVirtualDrawTree* ASender, int AKey)> OnKeyUp;
  std::function<void(TVirtualDrawTree* ASender)> OnDblClick;

protected:
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;

private:
  TOutputTreeModel* FModel;
  int32_t FTag = 0;
  int32_t FDefaultNodeHeight = 0;
};

// One output tab: a result tree, a read-only text editor or the bookmarks.
class TsTabSheet : public TMyTabSheet
{
  Q_OBJECT

public:
  explicit TsTabSheet(QWidget* AParent = nullptr);
  ~TsTabSheet() override;

  bool Bookmarks = false;
  QString Directories;
  QString FileType;
  QString FindWhat;
  bool IncludeSubdirectories = false;
  TMyPanel* PanelHighlight = nullptr;
  bool SearchCaseSensitive = false;
  TVellocSearchEngine SearchEngine = TVellocSearchEngine::seNormal;
  TFileList SearchFiles;
  bool SearchIgnoreComments = false;
  bool ShowOnlyResult = false;
  bool TextOutput = false;
  TVirtualDrawTree* VirtualDrawTree = nullptr;
  bool WholeWordsOnly = false;

  TVelloc* Velloc() const { return FVelloc; }
  void SetVelloc(TVelloc* AEditor) { FVelloc = AEditor; }
  // Told of the editor before it goes, so nothing keeps pointing at it.
  std::function<void(TVelloc* AEditor)> OnRemoveVellocPointer;

private:
  TVelloc* FVelloc = nullptr;
};

} // namespace ScrivoraOutput

// The output panel's manager over its page control, whose last page is the
// trailing "Find in files" button page: result trees, text-output tabs, the
// bookmarks tab and the ".out" file that keeps the results between runs.
class TOutput : public QObject
{
  Q_OBJECT

public:
  using TVirtualDrawTree = ScrivoraOutput::TVirtualDrawTree;
  using TOutputTabSheet = ScrivoraOutput::TsTabSheet;
  using TOutputTreeModel = ScrivoraOutput::TOutputTreeModel;
  using TNotifyEvent = std::function<void(QObject* ASender)>;
  using TOpenAllEvent = std::function<void(const QStringList& AFiles)>;
  using TOutputRefreshEvent = std::function<void(
      TVirtualDrawTree* AOutputTreeView, const QString& AFindWhat, const QString& AFileType,
      const QString& ADirectories, bool AIgnoreComments, bool ASearchCaseSensitive, bool AWholeWordsOnly,
      bool AIncludeSubdirectories, bool AShowOnlyResult, TVellocSearchEngine ASearchEngine, const TFileList& AFiles)>;

  TOutput(TMyPageControl* APageControl, QObject* ASkinProvider);

  TMyPageControl* PageControl() const { return FPageControl; }
  // Output tabs besides the trailing page.
  int32_t OutputTabCount() const;
  // The output tab at AIndex (0 ... count - 2), none for other pages.
  TOutputTabSheet* OutputTab(int32_t AIndex) const;
  TOutputTabSheet* ActiveOutputTab() const;

  TVirtualDrawTree* AddTreeView(const QString& AFindWhat, const QString& AFileType, const QString& ADirectories,
                                bool ASearchIgnoreComments, bool ASearchCaseSensitive, bool AWholeWordsOnly,
                                bool AIncludeSubdirectories, bool AShowOnlyResult, const QString& ASearchEngineName,
                                const TFileList* AFiles);
  void AddTreeViewLine(TVirtualDrawTree* AOutputTreeView, const QString& AFilename, int32_t ALine, int32_t ACharacter,
                       const QString& AText, const QString& ASearchString, int32_t ALength);
  void AddOutput(const QString& ACaption, TVelloc*& AEditor);
  void SetProcessingTabSheet(bool AValue);
  void AutoExpand();
  void ExpandAll(bool AValue);
  void SetCheckedState(Qt::CheckState AValue);
  bool SelectedLine(QString& AFilename, int32_t& ALine, int32_t& ACharacter, QString& AText) const;
  bool IsActiveTextOutput() const;
  void CopyToClipboard(bool AOnlySelected);
  void OpenFiles(bool AOnlySelected);
  void Refresh();
  // ATabIndex -1 closes the active tab; false when the tab stays.
  bool Close(int32_t ATabIndex = -1);
  void CloseAll();
  void CloseAllOther();
  void CloseSelected();
  void SetOptions();
  void HighlightActiveTabSheet();
  void ReadOutputFile();
  void WriteOutputFile();
  void ShowBookmarks();

  // The panel as the state hook and the probe report it.
  QJsonObject StateJson() const;

  QObject* Images = nullptr;
  bool CancelSearch = false;
  // A tab is being filled; hit lines are accepted only then.
  bool ProcessingTabSheet = false;
  // The tab a running search fills.
  QPointer<QWidget> ProcessingTab;
  TNotifyEvent OnTabsheetDblClick;
  TOpenAllEvent OnOpenAll;
  TOutputRefreshEvent OnOutputRefresh;
  std::function<void(TVelloc* AEditor)> OnRemoveVellocPointer;

private:
  TOutputTabSheet* CreateTabSheet(const QString& ACaption);
  TVirtualDrawTree* CreateTree(TOutputTabSheet* ATabSheet, bool ABookmarks);
  void ApplyTabSheetOptions(TOutputTabSheet* ATabSheet);
  void ApplyPageControlFont();
  TVirtualDrawTree* ActiveTree() const;
  void AddTreeViewLine(TVirtualDrawTree* AOutputTreeView, const QString& AFilename, int32_t ALine, int32_t ACharacter,
                       const QString& AText, const QString& ASearchString, int32_t ALength, bool AKeepText);
  // False when the tab stays: it is being filled and the user keeps the search.
  bool AskCancelSearch(QWidget* ATabSheet);
  void RemovePage(QWidget* APage);
  void TreeKeyUp(TVirtualDrawTree* ATree, int AKey);

  TMyPageControl* FPageControl;
  QObject* FSkinProvider;
  QPointer<TMyTabSheet> FTabSheetFindInFiles;
};

// The output commands of the main window.
void RegisterOutputOperations();
