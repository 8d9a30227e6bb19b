/*
 * Shows search results, tool output and bookmarks as tabs of the output page control, saves and
 * restores result tabs through the ".out" file, and registers the editor commands that act on
 * them. TOutputTreeModel keeps every node in one vector, linked by parent and child indexes.
 * TVirtualDrawTree shows that model through a delegate that paints each node as three runs taken
 * from NodeRuns: the text before the hit, the bold hit and the text after it. TOutput treats every
 * page but the last as an output tab, and moves the page that was first at construction back to
 * the end whenever it creates a tab. Hits reach a tree through AddTreeViewLine, which accepts them
 * only while ProcessingTabSheet is set and CancelSearch is not; BeginUpdate and EndUpdate turn a
 * batch of additions into one model reset.
 */
#include "Scrivora.Output.h"

#include "Exception.h"
#include "MyControl.Panel.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "RaRuraru.Messages.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.FileList.h"
#include "Scrivora.Dialog.Progress.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.Utils.Controls.h"
#include "Velloc.ActiveLine.h"
#include "Velloc.Encoding.h"
#include "Velloc.LeftMargin.Bookmarks.h"
#include "Velloc.LeftMargin.LineNumbers.h"
#include "Velloc.LeftMargin.LineState.h"
#include "Velloc.LeftMargin.MarksPanel.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Lines.h"
#include "Velloc.RightMargin.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QKeyEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QStyledItemDelegate>
#include <QVBoxLayout>
#include <algorithm>
#include <memory>

// The file's own helpers, in a namespace of its name: unity batches join files.
namespace ScrivoraOutputFile
{

// Joins the fields of each ".out" record. Readers take the fixed fields from both ends, so the
// free text in the middle may itself contain the separator.
const QString CSeparator = QStringLiteral("@#/%&");
// The hit run: bold in $006B6BFF.
const QColor CHitColor(255, 107, 107);
constexpr int32_t COutputImageIndex = 36;
constexpr int32_t CBookmarksImageIndex = 42;
// Caps the nodes StateJson lists per tab. The file, hit and message counts still cover every node.
constexpr int32_t CStateNodeLimit = 1000;

QString FilePart(const QString& AFilename)
{
  // Without any "/", lastIndexOf gives -1, so the whole name is returned.
  return AFilename.mid(AFilename.lastIndexOf(u'/') + 1);
}

QString WithoutTabs(QString AText)
{
  return AText.remove(u'\t');
}

// The number a hit is shown and copied with.
int32_t ShownLine(const TOutputRec& AData)
{
  return AData.Line + OptionsContainer().LeftMarginLineNumbersStartFrom();
}

// Anything but zero, and "True" in any case, is true.
bool OutputBoolean(const QString& AText)
{
  // Example: "-1" and " 7 " are numbers, so true; "0" is false; "true" matches "True" whatever its
  // case; "yes" is false. BooleanField writes -1 or 0, which read back unchanged.
  bool LNumber = false;
  const qlonglong LValue = AText.trimmed().toLongLong(&LNumber);
  if (LNumber)
    return LValue != 0;
  return AText.trimmed().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString BooleanField(bool AValue)
{
  return AValue ? QStringLiteral("-1") : QStringLiteral("0");
}

void SuspendRedraw(TMyPageControl* APageControl, bool ASuspend)
{
  // Without skins this does nothing. Resuming repaints at once instead of waiting for the next
  // update.
  if (!SkinsInUse() || !APageControl)
    return;
  APageControl->setUpdatesEnabled(!ASuspend);
  if (!ASuspend)
    APageControl->repaint();
}

} // namespace ScrivoraOutputFile

namespace ScrivoraOutput
{
using namespace ScrivoraOutputFile;

namespace
{

// Draws a node in its runs over the style's own row background and check box.
class TOutputTreeDelegate : public QStyledItemDelegate
{
public:
  // Parented to the tree, which owns it. FTree is also the tree whose model and runs the delegate
  // reads.
  explicit TOutputTreeDelegate(TVirtualDrawTree* ATree) : QStyledItemDelegate(ATree), FTree(ATree) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    const int32_t LNode = FTree->Model()->NodeOf(AIndex);
    if (LNode == TOutputTreeModel::NoNode)
      return;
    QStyleOptionViewItem LOption = AOption;
    initStyleOption(&LOption, AIndex);
    // The style draws the row's background, selection, focus and check box with the text removed,
    // and the runs are then drawn over it.
    LOption.text.clear();
    QStyle* LStyle = FTree->style();
    LStyle->drawControl(QStyle::CE_ItemViewItem, &LOption, APainter, FTree);
    const TOutputRec& LData = FTree->Model()->Node(LNode).Data;
    QRect LRect = LStyle->subElementRect(QStyle::SE_ItemViewItemText, &LOption, FTree);
    // Level-2 lines start 4 pixels from the row's left edge, ignoring the style's text rectangle.
    // Other nodes keep that rectangle, inset by TextMargin on both sides, the same margin
    // NodeWidth adds.
    if (LData.Level == 2)
      LRect.setLeft(AOption.rect.left() + 4);
    else
      LRect.adjust(TVirtualDrawTree::TextMargin, 0, -TVirtualDrawTree::TextMargin, 0);
    LRect.adjust(0, 2, -1, -1);
    APainter->save();
    TNodePaintInfo LInfo;
    LInfo.Canvas = APainter;
    LInfo.Selected = LOption.state & QStyle::State_Selected;
    SetSkinnedNodeColors(TSkinData(), LInfo);
    // The text colour is read from the painter's pen after SetSkinnedNodeColors was given the
    // painter, so any pen it set becomes the colour of the normal runs.
    const QColor LTextColor = APainter->pen().color();
    APainter->setBackgroundMode(Qt::TransparentMode);
    const TOutputNodeRuns LRuns = FTree->NodeRuns(LNode);
    QFont LFont = FTree->font();
    LFont.setBold(LRuns.Bold);
    const int LFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine;
    // Each run starts where the one before ends, measured as it is drawn.
    int LLeft = LRect.left();
    // Draws one run at LLeft and advances LLeft by the run's width in its own font. Empty runs,
    // and runs that would start past the right edge, are skipped, so long lines are cut off, not
    // wrapped.
    const auto LRun = [&](const QString& AText, const QFont& AFont, const QColor& AColor)
    {
      if (AText.isEmpty() || LLeft >= LRect.right())
        return;
      APainter->setFont(AFont);
      APainter->setPen(AColor);
      QRect LRunRect = LRect;
      LRunRect.setLeft(LLeft);
      APainter->drawText(LRunRect, LFlags, AText);
      LLeft += QFontMetrics(AFont).horizontalAdvance(AText);
    };
    LRun(LRuns.Before, LFont, LTextColor);
    QFont LBold = FTree->font();
    LBold.setBold(true);
    // The hit is always bold and in CHitColor, whatever the node's own weight; NodeWidth measures
    // it the same way.
    LRun(LRuns.Hit, LBold, CHitColor);
    LRun(LRuns.After, LFont, LTextColor);
    APainter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    // The width is NodeWidth, plus the style's focus-frame margin and 2 pixels on each side, plus
    // the indicator width and 4 more when the node has a check state; NoNode gives 0. With
    // ResizeToContents this sizes the single column. The height is the tree's uniform node height.
    const int32_t LNode = FTree->Model()->NodeOf(AIndex);
    // The style's own text padding around the drawn runs.
    int LWidth = LNode == TOutputTreeModel::NoNode
                     ? 0
                     : FTree->NodeWidth(LNode) + 2 * (FTree->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 2);
    if (AIndex.data(Qt::CheckStateRole).isValid())
      LWidth += FTree->style()->pixelMetric(QStyle::PM_IndicatorWidth, &AOption, FTree) + 4;
    return {LWidth, FTree->DefaultNodeHeight()};
  }

private:
  TVirtualDrawTree* FTree;
};

} // namespace

// ---------------------------------------------------------------------------
// Model

TOutputTreeModel::TOutputTreeModel(QObject* AParent) : QAbstractItemModel(AParent) {}

// Updates nest: only the outermost BeginUpdate starts a model reset, and only the matching last
// EndUpdate ends it. An EndUpdate without a BeginUpdate is ignored. While the count is above zero,
// AddNode, Clear, SetCheckState and InitNodes send no signals of their own, since the reset covers
// them.
void TOutputTreeModel::BeginUpdate()
{
  if (FUpdateCount++ == 0)
    beginResetModel();
}

void TOutputTreeModel::EndUpdate()
{
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    endResetModel();
}

void TOutputTreeModel::Clear()
{
  // Inside an update, the pending reset already covers the clear.
  if (FUpdateCount == 0)
    beginResetModel();
  FNodes.clear();
  FRoots.clear();
  if (FUpdateCount == 0)
    endResetModel();
}

int32_t TOutputTreeModel::AddNode(int32_t AParent, TOutputRec AData)
{
  // A node's id is its index in FNodes. Nodes are only appended and are only removed all at once
  // by Clear, so ids stay valid and serve as the model index's internal id.
  const auto LNode = int32_t(FNodes.size());
  std::vector<int32_t>& LSiblings = AParent == NoNode ? FRoots : FNodes[size_t(AParent)].Children;
  const auto LRow = int32_t(LSiblings.size());
  if (FUpdateCount == 0)
    beginInsertRows(AParent == NoNode ? QModelIndex() : IndexOf(AParent), LRow, LRow);
  TNode LRecord;
  LRecord.Data = std::move(AData);
  LRecord.Parent = AParent;
  LRecord.Row = LRow;
  // Only top-level nodes that are no text line carry a check box, checked
  // when they are made.
  if (AParent == NoNode && FShowCheckBoxes && LRecord.Data.Level != 2)
  {
    LRecord.HasCheckBox = true;
    LRecord.CheckState = Qt::Checked;
  }
  FNodes.push_back(std::move(LRecord));
  // The sibling list may be the node vector's own member: take it again.
  (AParent == NoNode ? FRoots : FNodes[size_t(AParent)].Children).push_back(LNode);
  if (FUpdateCount == 0)
    endInsertRows();
  return LNode;
}

// Looks only one level down, at the last root's last child. AddTreeViewLine uses it to see whether
// a new hit continues the same file.
int32_t TOutputTreeModel::LastNode() const
{
  if (FRoots.empty())
    return NoNode;
  const int32_t LRoot = FRoots.back();
  const std::vector<int32_t>& LChildren = FNodes[size_t(LRoot)].Children;
  return LChildren.empty() ? LRoot : LChildren.back();
}

int32_t TOutputTreeModel::RootOf(int32_t ANode) const
{
  // Walks up the parent links; a root, or NoNode, comes back unchanged.
  while (ANode != NoNode && FNodes[size_t(ANode)].Parent != NoNode)
    ANode = FNodes[size_t(ANode)].Parent;
  return ANode;
}

void TOutputTreeModel::SetCheckState(int32_t ANode, Qt::CheckState AValue)
{
  TNode& LNode = FNodes[size_t(ANode)];
  // Nodes without a check box, and states that do not change, send no dataChanged.
  if (!LNode.HasCheckBox || LNode.CheckState == AValue)
    return;
  LNode.CheckState = AValue;
  if (FUpdateCount == 0)
  {
    const QModelIndex LIndex = IndexOf(ANode);
    Q_EMIT dataChanged(LIndex, LIndex, {Qt::CheckStateRole});
  }
}

// Besides setting the flag that later AddNode calls read, this resets every existing root: checked
// when it may have a box, unchecked otherwise, so earlier unchecks are lost. One dataChanged spans
// all root rows.
void TOutputTreeModel::InitNodes(bool AShowCheckBoxes)
{
  FShowCheckBoxes = AShowCheckBoxes;
  for (int32_t LRoot : FRoots)
  {
    TNode& LNode = FNodes[size_t(LRoot)];
    LNode.HasCheckBox = AShowCheckBoxes && LNode.Data.Level != 2;
    LNode.CheckState = LNode.HasCheckBox ? Qt::Checked : Qt::Unchecked;
  }
  if (FUpdateCount == 0 && !FRoots.empty())
    Q_EMIT dataChanged(index(0, 0), index(int(FRoots.size()) - 1, 0), {Qt::CheckStateRole});
}

int32_t TOutputTreeModel::NodeOf(const QModelIndex& AIndex) const
{
  // An index is ours only if it belongs to this model and its internal id is a current node index.
  if (!AIndex.isValid() || AIndex.model() != this || AIndex.internalId() >= FNodes.size())
    return NoNode;
  return int32_t(AIndex.internalId());
}

QModelIndex TOutputTreeModel::IndexOf(int32_t ANode) const
{
  if (ANode < 0 || size_t(ANode) >= FNodes.size())
    return {};
  return createIndex(FNodes[size_t(ANode)].Row, 0, quintptr(ANode));
}

// Column 0 only. An index whose parent is not one of our nodes gives no index, and an invalid
// parent means the roots.
QModelIndex TOutputTreeModel::index(int ARow, int AColumn, const QModelIndex& AParent) const
{
  if (AColumn != 0 || ARow < 0)
    return {};
  const int32_t LParent = NodeOf(AParent);
  if (AParent.isValid() && LParent == NoNode)
    return {};
  const std::vector<int32_t>& LSiblings = LParent == NoNode ? FRoots : FNodes[size_t(LParent)].Children;
  if (size_t(ARow) >= LSiblings.size())
    return {};
  return createIndex(ARow, 0, quintptr(LSiblings[size_t(ARow)]));
}

QModelIndex TOutputTreeModel::parent(const QModelIndex& AChild) const
{
  const int32_t LNode = NodeOf(AChild);
  return LNode == NoNode ? QModelIndex() : IndexOf(FNodes[size_t(LNode)].Parent);
}

int TOutputTreeModel::rowCount(const QModelIndex& AParent) const
{
  if (!AParent.isValid())
    return int(FRoots.size());
  const int32_t LNode = NodeOf(AParent);
  return LNode == NoNode ? 0 : int(FNodes[size_t(LNode)].Children.size());
}

int TOutputTreeModel::columnCount(const QModelIndex&) const
{
  return 1;
}

bool TOutputTreeModel::hasChildren(const QModelIndex& AParent) const
{
  return rowCount(AParent) > 0;
}

QVariant TOutputTreeModel::data(const QModelIndex& AIndex, int ARole) const
{
  const int32_t LNode = NodeOf(AIndex);
  if (LNode == NoNode)
    return {};
  const TNode& LRecord = FNodes[size_t(LNode)];
  switch (ARole)
  {
  // The delegate clears this text before drawing and paints NodeRuns instead.
  case Qt::DisplayRole: return LRecord.Data.Level == 0 ? LRecord.Data.Filename : LRecord.Data.Text;
  case Qt::CheckStateRole: return LRecord.HasCheckBox ? QVariant(int(LRecord.CheckState)) : QVariant();
  default: return {};
  }
}

bool TOutputTreeModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
  const int32_t LNode = NodeOf(AIndex);
  if (LNode == NoNode || ARole != Qt::CheckStateRole || !FNodes[size_t(LNode)].HasCheckBox)
    return false;
  // Any value but Unchecked, a partial check included, becomes Checked.
  SetCheckState(LNode, AValue.toInt() == Qt::Unchecked ? Qt::Unchecked : Qt::Checked);
  return true;
}

Qt::ItemFlags TOutputTreeModel::flags(const QModelIndex& AIndex) const
{
  const int32_t LNode = NodeOf(AIndex);
  if (LNode == NoNode)
    return Qt::NoItemFlags;
  const TNode& LRecord = FNodes[size_t(LNode)];
  // A text line is no place to click, select or open.
  if (LRecord.Data.Level == 2 && LRecord.Data.Line == 0 && LRecord.Data.Character == 0)
    return Qt::NoItemFlags;
  // Every other node is enabled and selectable; only nodes with a check box can be checked by the
  // user.
  Qt::ItemFlags LFlags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  if (LRecord.HasCheckBox)
    LFlags |= Qt::ItemIsUserCheckable;
  return LFlags;
}

// ---------------------------------------------------------------------------
// Tree

TVirtualDrawTree::TVirtualDrawTree(QWidget* AParent) : QTreeView(AParent), FModel(new TOutputTreeModel(this))
{
  // Uniform row heights let the view take one row's height for all rows. Selecting single rows
  // matches SelectedLine, which reads the first selected row.
  setObjectName(QStringLiteral("VirtualDrawTree"));
  setModel(FModel);
  setItemDelegate(new TOutputTreeDelegate(this));
  setHeaderHidden(true);
  setUniformRowHeights(true);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  setMouseTracking(true);
  setAutoScroll(true);
  setFrameShape(QFrame::NoFrame);
  // Long hits widen the column; the view measures only the rows around it.
  header()->setStretchLastSection(false);
  header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  SetSkinnedTreeColors(this);
  UpdateNodeHeight();
}

void TVirtualDrawTree::UpdateNodeHeight()
{
  // Font height plus 4 pixels. ApplyTabSheetOptions calls this again after setting the page
  // control's font.
  FDefaultNodeHeight = QFontMetrics(font()).height() + 4;
}

// Example labels: a file root shows "/src/a.cpp [3]" in bold, 3 being its child count. A level-2
// node shows its Filename, which holds the message. A hit without a search string, such as a
// bookmark, shows "/src/a.cpp (12): text" with OutputShowOnlyLineNumbers on and "a.cpp (12, 5):
// text" with it off. Hits with a search string use the file part only when results are grouped by
// file, and the full path otherwise.
TOutputNodeRuns TVirtualDrawTree::NodeRuns(int32_t ANode) const
{
  TOutputNodeRuns LRuns;
  const TOutputTreeModel::TNode& LNode = FModel->Node(ANode);
  const TOutputRec& LData = LNode.Data;
  const TOptionsContainer& LOptions = OptionsContainer();
  const bool LOnlyLineNumbers = LOptions.OutputShowOnlyLineNumbers();
  const QString LNumber = QString::number(ScrivoraOutputFile::ShownLine(LData));
  if (LData.Level == 0)
  {
    LRuns.Bold = true;
    LRuns.Before = ScrivoraOutputFile::WithoutTabs(LData.Filename + QStringLiteral(" [") +
                                                   QString::number(LNode.Children.size()) + QStringLiteral("]"));
    return LRuns;
  }
  if (LData.Level == 2)
  {
    LRuns.Before = ScrivoraOutputFile::WithoutTabs(LData.Filename);
    return LRuns;
  }
  if (LData.SearchString.isEmpty())
  {
    LRuns.Before = ScrivoraOutputFile::WithoutTabs(
        LOnlyLineNumbers
            ? LData.Filename + QStringLiteral(" (") + LNumber + QStringLiteral("): ") + LData.Text
            : ScrivoraOutputFile::FilePart(LData.Filename) + QStringLiteral(" (") + LNumber + QStringLiteral(", ") +
                  QString::number(LData.Character) + QStringLiteral("): ") + LData.Text);
    return LRuns;
  }
  const QString LName =
      LOptions.OutputGroupResultsByFile() ? ScrivoraOutputFile::FilePart(LData.Filename) : LData.Filename;
  const QString LLabel = LOnlyLineNumbers ? LName + QStringLiteral(" (") + LNumber + QStringLiteral("): ")
                                          : LName + QStringLiteral(" (") + LNumber + QStringLiteral(", ") +
                                                QString::number(LData.Character) + QStringLiteral("): ");
  // Positions from the file are not trusted to lie inside the text.
  const qsizetype LStart = std::clamp<qsizetype>(qsizetype(LData.TextCharacter) - 1, 0, LData.Text.size());
  // Example: Text "foo bar baz", TextCharacter 5 and Length 3 give start 4 and length 3, so Before
  // ends in "foo ", Hit is "bar" and After is " baz". TextCharacter 0 clamps the start to 0, and
  // Length 100 clamps to the 7 characters left.
  const qsizetype LLength = std::clamp<qsizetype>(LData.Length, 0, LData.Text.size() - LStart);
  LRuns.Before = ScrivoraOutputFile::WithoutTabs(LLabel + LData.Text.left(LStart));
  LRuns.Hit = LData.Text.mid(LStart, LLength);
  LRuns.After = LData.Text.mid(LStart + LLength);
  return LRuns;
}

// The runs joined without styling; StateJson reports nodes by this label.
QString TVirtualDrawTree::NodeLabel(int32_t ANode) const
{
  const TOutputNodeRuns LRuns = NodeRuns(ANode);
  return LRuns.Before + LRuns.Hit + LRuns.After;
}

int32_t TVirtualDrawTree::NodeWidth(int32_t ANode) const
{
  const TOutputNodeRuns LRuns = NodeRuns(ANode);
  QFont LFont = font();
  LFont.setBold(LRuns.Bold);
  QFont LBold = font();
  LBold.setBold(true);
  // Measured the way the delegate draws: Before and After in the node's font, the hit in bold,
  // plus TextMargin on both sides. The delegate's sizeHint builds on this width.
  const QFontMetrics LMetrics(LFont);
  return 2 * TextMargin + LMetrics.horizontalAdvance(LRuns.Before) + QFontMetrics(LBold).horizontalAdvance(LRuns.Hit) +
         LMetrics.horizontalAdvance(LRuns.After);
}

void TVirtualDrawTree::keyReleaseEvent(QKeyEvent* AEvent)
{
  QTreeView::keyReleaseEvent(AEvent);
  // Only the release of an Up or Down key that is not an auto-repeat calls OnKeyUp, so holding an
  // arrow key fires once, at the final release.
  if (!AEvent->isAutoRepeat() && (AEvent->key() == Qt::Key_Up || AEvent->key() == Qt::Key_Down) && OnKeyUp)
    OnKeyUp(this, AEvent->key());
}

void TVirtualDrawTree::mouseDoubleClickEvent(QMouseEvent* AEvent)
{
  QTreeView::mouseDoubleClickEvent(AEvent);
  // Double-clicks on empty space below the rows do not call OnDblClick.
  if (OnDblClick && indexAt(AEvent->position().toPoint()).isValid())
    OnDblClick(this);
}

// ---------------------------------------------------------------------------
// Tab sheet

TsTabSheet::TsTabSheet(QWidget* AParent) : TMyTabSheet(AParent) {}

TsTabSheet::~TsTabSheet()
{
  // The directory panel forgets the editor before it goes.
  if (FVelloc)
  {
    if (OnRemoveVellocPointer)
      OnRemoveVellocPointer(FVelloc);
    delete FVelloc;
    FVelloc = nullptr;
  }
}

} // namespace ScrivoraOutput

// ---------------------------------------------------------------------------
// Panel

TOutput::TOutput(TMyPageControl* APageControl, QObject* ASkinProvider)
    : QObject(APageControl), FPageControl(APageControl), FSkinProvider(ASkinProvider)
{
  Q_UNUSED(FSkinProvider);
  // Page 0 at construction is kept as FTabSheetFindInFiles. CreateTabSheet moves it back to the
  // last index, and OutputTab never counts the last page.
  if (FPageControl && FPageControl->PageCount() > 0)
    FTabSheetFindInFiles = qobject_cast<TMyTabSheet*>(FPageControl->widget(0));
}

int32_t TOutput::OutputTabCount() const
{
  // Example: 4 pages give 3 output tabs, indexes 0 to 2. An empty page control gives 0, not -1.
  return FPageControl ? std::max(0, FPageControl->PageCount() - 1) : 0;
}

TOutput::TOutputTabSheet* TOutput::OutputTab(int32_t AIndex) const
{
  if (!FPageControl || AIndex < 0 || AIndex >= FPageControl->PageCount() - 1)
    return nullptr;
  // Pages that are not a TOutputTabSheet come back as null through qobject_cast.
  return qobject_cast<TOutputTabSheet*>(FPageControl->widget(AIndex));
}

TOutput::TOutputTabSheet* TOutput::ActiveOutputTab() const
{
  if (!FPageControl || !FPageControl->ActivePage())
    return nullptr;
  // The current page may be the last one, which OutputTab turns away.
  return OutputTab(FPageControl->currentIndex());
}

TOutput::TVirtualDrawTree* TOutput::ActiveTree() const
{
  const TOutputTabSheet* LTab = ActiveOutputTab();
  return LTab ? LTab->VirtualDrawTree : nullptr;
}

TOutput::TOutputTabSheet* TOutput::CreateTabSheet(const QString& ACaption)
{
  // Steps: the tab is created without a parent and joined to the page control. It stays hidden
  // until the caller has filled it and calls SetTabVisible(true). The find-in-files page is then
  // moved back to the last index, and the new tab is made active.
  auto* LTab = new TOutputTabSheet();
  LTab->setObjectName(QStringLiteral("OutputTabSheet"));
  LTab->SetTabType(TTabType::ttTab);
  // The tabs may outlive the panel: the page control frees them after it.
  LTab->OnRemoveVellocPointer = [LPanel = QPointer<TOutput>(this)](TVelloc* AEditor)
  {
    // Forwards only while the panel exists and has a listener.
    if (LPanel && LPanel->OnRemoveVellocPointer)
      LPanel->OnRemoveVellocPointer(AEditor);
  };
  auto* LLayout = new QVBoxLayout(LTab);
  LLayout->setContentsMargins(0, 0, 0, 0);
  LLayout->setSpacing(0);
  LTab->PanelHighlight = new TMyPanel(LTab);
  LTab->PanelHighlight->setObjectName(QStringLiteral("PanelHighlight"));
  // A 2-pixel strip at the top of the tab. ApplyTabSheetOptions later shows it only when skins are
  // in use as well.
  LTab->PanelHighlight->setFixedHeight(2);
  LTab->PanelHighlight->setProperty("SkinSection", QStringLiteral("HLPANEL"));
  LTab->PanelHighlight->setVisible(OptionsContainer().HighlightActiveTabOutput());
  LLayout->addWidget(LTab->PanelHighlight);
  LTab->SetPageControl(FPageControl);
  LTab->SetTabVisible(false);
  if (FTabSheetFindInFiles)
    FTabSheetFindInFiles->SetPageIndex(FPageControl->PageCount() - 1);
  LTab->SetCaption(ACaption);
  FPageControl->SetActivePage(LTab);
  return LTab;
}

TOutput::TVirtualDrawTree* TOutput::CreateTree(TOutputTabSheet* ATabSheet, bool ABookmarks)
{
  auto* LTree = new TVirtualDrawTree(ATabSheet);
  // Sets the check-box flag before any node exists, so AddNode gives new file roots their check
  // box.
  LTree->Model()->InitNodes(OptionsContainer().OutputShowCheckBox());
  LTree->OnDblClick = [this](TVirtualDrawTree*)
  {
    if (OnTabsheetDblClick)
      OnTabsheetDblClick(this);
  };
  // The bookmarks tree gets no key handler, so following results with the arrow keys works only on
  // result trees.
  if (!ABookmarks)
    LTree->OnKeyUp = [this](TVirtualDrawTree* ATree, int AKey) { TreeKeyUp(ATree, AKey); };
  ATabSheet->layout()->addWidget(LTree);
  ATabSheet->VirtualDrawTree = LTree;
  return LTree;
}

void TOutput::TreeKeyUp(TVirtualDrawTree*, int)
{
  // With OutputFollowResults on, releasing an arrow key opens the newly selected hit through the
  // same listener as a double-click. Focus then goes back to the tree, so further keys keep
  // walking the results.
  if (!OptionsContainer().OutputFollowResults() || !OnTabsheetDblClick)
    return;
  OnTabsheetDblClick(this);
  if (TVirtualDrawTree* LTree = ActiveTree())
    LTree->setFocus();
}

TOutput::TVirtualDrawTree* TOutput::AddTreeView(const QString& AFindWhat, const QString& AFileType,
                                                const QString& ADirectories, bool ASearchIgnoreComments,
                                                bool ASearchCaseSensitive, bool AWholeWordsOnly,
                                                bool AIncludeSubdirectories, bool AShowOnlyResult,
                                                const QString& ASearchEngineName, const TFileList* AFiles)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // The caption is the "SearchFor" constant with the searched text filled in. "&" is doubled so
  // the tab bar shows it instead of taking it as a mnemonic.
  QString LCaption = Format(LanguageDataModule().GetConstant(QStringLiteral("SearchFor")), {AFindWhat});
  LCaption.replace(u'&', QStringLiteral("&&"));
  // The search parameters stay on the tab, so Refresh can run the same search again and
  // WriteOutputFile can save them.
  const auto LStore = [&](TOutputTabSheet* ATab)
  {
    ATab->FindWhat = AFindWhat;
    ATab->FileType = AFileType;
    ATab->Directories = ADirectories;
    ATab->SearchIgnoreComments = ASearchIgnoreComments;
    ATab->SearchCaseSensitive = ASearchCaseSensitive;
    ATab->WholeWordsOnly = AWholeWordsOnly;
    ATab->IncludeSubdirectories = AIncludeSubdirectories;
    ATab->ShowOnlyResult = AShowOnlyResult;
    ATab->SearchEngine = StringToSearchEngine(ASearchEngineName);
    ATab->SearchFiles = AFiles ? *AFiles : TFileList();
  };
  if (!LOptions.OutputDisplayResultsInSeparateTab())
    for (int32_t LIndex = 0; LIndex < OutputTabCount(); ++LIndex)
    {
      TOutputTabSheet* LTab = OutputTab(LIndex);
      // Only a result tree may be reused; text output and bookmarks tabs are skipped. The first
      // result tab found is cleared and returned.
      if (!LTab || LTab->TextOutput || LTab->Bookmarks || !LTab->VirtualDrawTree)
        continue;
      FPageControl->SetActivePage(LTab);
      LTab->SetCaption(LCaption);
      LStore(LTab);
      TVirtualDrawTree* LTree = LTab->VirtualDrawTree;
      LTree->setIndentation(LOptions.OutputGroupResultsByFile() ? LOptions.OutputIndent() : 0);
      LTree->Clear();
      // Tag counts the hits AddTreeViewLine adds, so it starts again at 0.
      LTree->SetTag(0);
      HighlightActiveTabSheet();
      return LTree;
    }
  // With OutputDisplayResultsInSeparateTab on, or with no result tab yet, a new tab is made. It
  // stays hidden until its options are applied.
  TOutputTabSheet* LTab = CreateTabSheet(LCaption);
  LStore(LTab);
  TVirtualDrawTree* LTree = CreateTree(LTab, false);
  ApplyTabSheetOptions(LTab);
  LTab->SetTabVisible(true);
  HighlightActiveTabSheet();
  return LTree;
}

void TOutput::AddTreeViewLine(TVirtualDrawTree* AOutputTreeView, const QString& AFilename, int32_t ALine,
                              int32_t ACharacter, const QString& AText, const QString& ASearchString, int32_t ALength)
{
  AddTreeViewLine(AOutputTreeView, AFilename, ALine, ACharacter, AText, ASearchString, ALength, false);
}

void TOutput::AddTreeViewLine(TVirtualDrawTree* AOutputTreeView, const QString& AFilename, int32_t ALine,
                              int32_t ACharacter, const QString& AText, const QString& ASearchString, int32_t ALength,
                              bool AKeepText)
{
  // Hits are dropped unless a run is marked as processing, and once the user has cancelled. A run
  // is marked by SetProcessingTabSheet, or by ReadOutputFile and ShowBookmarks, which set the flag
  // themselves.
  if (!ProcessingTabSheet || CancelSearch || !AOutputTreeView)
    return;
  TOutputTreeModel* LModel = AOutputTreeView->Model();
  int32_t LParent = TOutputTreeModel::NoNode;
  QString LFilename = AFilename;
  if (OptionsContainer().OutputGroupResultsByFile())
  {
    const int32_t LLast = LModel->LastNode();
    const TOutputRec* LLastData = LLast == TOutputTreeModel::NoNode ? nullptr : &LModel->Node(LLast).Data;
    if (!LLastData || LLastData->Filename != AFilename || LLastData->Line == -1)
    {
      TOutputRec LFileNode;
      LFileNode.Filename = AFilename;
      if (ALine == -1)
      {
        LFileNode.Level = 2;
        LFileNode.Filename = AText;
      }
      LParent = LModel->AddNode(TOutputTreeModel::NoNode, std::move(LFileNode));
    }
    else
    {
      // The last node belongs to the same file, so the hit joins that node's root.
      LParent = LModel->RootOf(LLast);
      // One file name shared by the hits of a file.
      LFilename = LLastData->Filename;
    }
  }
  else if (ALine == -1)
    return;
  if (ALine == -1)
    return;
  TOutputRec LHit;
  LHit.Level = 1;
  LHit.Filename = LFilename;
  LHit.Line = ALine;
  LHit.Character = ACharacter;
  LHit.SearchString = ASearchString;
  LHit.Length = ALength;
  LHit.Text = AText;
  if (!ASearchString.isEmpty())
  {
    // Text that was already cut before saving keeps its hit at character 11; ReadOutputFile passes
    // true here when Character is above 255.
    if (AKeepText)
      LHit.TextCharacter = 11;
    else
    {
      // Example: ACharacter 300 cuts the text at index 289, so the hit, at index 299 of the full
      // text, lands at index 10, which is character 11. Text still longer than 255 is cut to 251
      // characters plus "...". An ACharacter below 0 counts as 0.
      LHit.TextCharacter = uint32_t(std::max(ACharacter, 0));
      if (ACharacter > 255)
      {
        LHit.Text = AText.mid(ACharacter - 11);
        LHit.TextCharacter = 11;
      }
      if (LHit.Text.size() > 255)
        LHit.Text = LHit.Text.left(251) + QStringLiteral("...");
    }
  }
  LModel->AddNode(LParent, std::move(LHit));
  // Only hits are counted; message lines returned earlier.
  AOutputTreeView->SetTag(AOutputTreeView->Tag() + 1);
}

void TOutput::AddOutput(const QString& ACaption, TVelloc*& AEditor)
{
  for (int32_t LIndex = 0; LIndex < OutputTabCount(); ++LIndex)
  {
    TOutputTabSheet* LTab = OutputTab(LIndex);
    // A text tab is reused when its trimmed caption equals ACaption as given.
    if (LTab && LTab->TextOutput && LTab->Caption().trimmed() == ACaption)
    {
      FPageControl->SetActivePage(LTab);
      AEditor = LTab->Velloc();
      HighlightActiveTabSheet();
      return;
    }
  }
  const TOptionsContainer& LOptions = OptionsContainer();
  TOutputTabSheet* LTab = CreateTabSheet(ACaption);
  LTab->TextOutput = true;
  auto* LEditor = new TVelloc(LTab);
  LEditor->setObjectName(QStringLiteral("OutputVelloc"));
  // A read-only plain-text editor: sync edit, line numbers, bookmarks, marks, line state, active
  // line and right margin are all off, leaving only a 2-pixel left margin.
  LEditor->SyncEdit()->SetActive(false);
  LEditor->LeftMargin()->SetVisible(true);
  LEditor->LeftMargin()->SetAutosize(false);
  LEditor->LeftMargin()->SetWidth(2);
  LEditor->LeftMargin()->LineNumbers()->SetVisible(false);
  LEditor->LeftMargin()->Bookmarks()->SetVisible(false);
  LEditor->LeftMargin()->MarksPanel()->SetVisible(false);
  LEditor->LeftMargin()->LineState()->SetVisible(false);
  LEditor->ActiveLine()->SetVisible(false);
  LEditor->RightMargin()->SetVisible(false);
  LEditor->SetReadOnly(true);
  // Tool output is UTF-8 here, never a code page.
  LEditor->Lines()->SetEncoding(TVellocEncoding::UTF8WithoutBOM());
  LEditor->Lines()->Clear();
  SetHighlighterColors(LEditor, LOptions.DefaultColor());
  SetHighlighter(LEditor, QStringLiteral("Text"));
  LTab->SetVelloc(LEditor);
  auto* LHolder = new QWidget(LTab);
  auto* LHolderLayout = new QVBoxLayout(LHolder);
  // A negative OutputMargin is treated as 0.
  const int32_t LMargin = std::max(0, LOptions.OutputMargin());
  LHolderLayout->setContentsMargins(LMargin, LMargin, LMargin, LMargin);
  LHolderLayout->addWidget(LEditor);
  LTab->layout()->addWidget(LHolder);
  ApplyTabSheetOptions(LTab);
  LTab->SetTabVisible(true);
  AEditor = LEditor;
  HighlightActiveTabSheet();
}

void TOutput::SetProcessingTabSheet(bool AValue)
{
  ProcessingTabSheet = AValue;
  // The active page becomes the tab being filled, which AskCancelSearch compares against.
  // CancelSearch is reset so a new run starts uncancelled.
  ProcessingTab = AValue && FPageControl ? FPageControl->ActivePage() : nullptr;
  CancelSearch = false;
}

void TOutput::AutoExpand()
{
  // Expands only when there is a single root.
  if (TVirtualDrawTree* LTree = ActiveTree(); LTree && LTree->Model()->Roots().size() == 1)
    ExpandAll(true);
}

void TOutput::ExpandAll(bool AValue)
{
  TVirtualDrawTree* LTree = ActiveTree();
  if (!LTree)
    return;
  if (AValue)
    LTree->expandAll();
  else
    LTree->collapseAll();
}

void TOutput::SetCheckedState(Qt::CheckState AValue)
{
  TVirtualDrawTree* LTree = ActiveTree();
  if (!LTree)
    return;
  // SetCheckState leaves roots without a check box alone.
  for (int32_t LRoot : LTree->Model()->Roots())
    LTree->Model()->SetCheckState(LRoot, AValue);
}

bool TOutput::SelectedLine(QString& AFilename, int32_t& ALine, int32_t& ACharacter, QString& AText) const
{
  TVirtualDrawTree* LTree = ActiveTree();
  if (!LTree || !LTree->selectionModel())
    return false;
  const QModelIndexList LSelected = LTree->selectionModel()->selectedRows();
  if (LSelected.isEmpty())
    return false;
  const int32_t LNode = LTree->Model()->NodeOf(LSelected.first());
  // Only a node without children gives a line: grouped file roots are refused, while ungrouped
  // hits and message roots are returned.
  if (LNode == ScrivoraOutput::TOutputTreeModel::NoNode || !LTree->Model()->Node(LNode).Children.empty())
    return false;
  const TOutputRec& LData = LTree->Model()->Node(LNode).Data;
  AFilename = LData.Filename;
  ALine = LData.Line;
  ACharacter = LData.Character;
  AText = LData.Text;
  return true;
}

bool TOutput::IsActiveTextOutput() const
{
  const TOutputTabSheet* LTab = ActiveOutputTab();
  return LTab && LTab->TextOutput;
}

void TOutput::CopyToClipboard(bool AOnlySelected)
{
  TOutputTabSheet* LTab = ActiveOutputTab();
  if (!LTab)
    return;
  if (LTab->TextOutput)
  {
    TVelloc* LEditor = LTab->Velloc();
    if (!LEditor)
      return;
    // The editor's selection is saved, replaced by the whole text when everything is to be copied,
    // then restored after copying.
    const TVellocTextPosition LStart = LEditor->SelectionStartPosition();
    const TVellocTextPosition LEnd = LEditor->SelectionEndPosition();
    if (!AOnlySelected)
      LEditor->SelectAll();
    LEditor->CopyToClipboard(false);
    LEditor->SetSelectionStartPosition(LStart);
    LEditor->SetSelectionEndPosition(LEnd);
    return;
  }
  TVirtualDrawTree* LTree = LTab->VirtualDrawTree;
  if (!LTree)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  const bool LOnlyLineNumbers = LOptions.OutputShowOnlyLineNumbers();
  // Example: "a.cpp 12: text" with OutputShowOnlyLineNumbers on, else "a.cpp (12, 5): text". The
  // number goes through ShownLine.
  const auto LLine = [LOnlyLineNumbers](const QString& AName, const TOutputRec& AData)
  {
    return LOnlyLineNumbers
               ? AName + u' ' + QString::number(ScrivoraOutputFile::ShownLine(AData)) + QStringLiteral(": ") +
                     AData.Text
               : AName + QStringLiteral(" (") + QString::number(ScrivoraOutputFile::ShownLine(AData)) +
                     QStringLiteral(", ") + QString::number(AData.Character) + QStringLiteral("): ") + AData.Text;
  };
  const TOutputTreeModel* LModel = LTree->Model();
  QString LText;
  for (int32_t LRoot : LModel->Roots())
  {
    const TOutputTreeModel::TNode& LNode = LModel->Node(LRoot);
    // With AOnlySelected, only checked roots that have a check box are copied, together with their
    // children.
    if (AOnlySelected && !(LNode.HasCheckBox && LNode.CheckState == Qt::Checked))
      continue;
    // Grouped: the root's full path on its own line, then each child with its file part.
    // Ungrouped: each root as one line with its full path.
    if (LOptions.OutputGroupResultsByFile())
    {
      LText += LNode.Data.Filename + u'\n';
      for (int32_t LChild : LNode.Children)
      {
        const TOutputRec& LData = LModel->Node(LChild).Data;
        LText += LLine(ScrivoraOutputFile::FilePart(LData.Filename), LData) + u'\n';
      }
    }
    else
      LText += LLine(LNode.Data.Filename, LNode.Data) + u'\n';
  }
  QApplication::clipboard()->setText(LText);
}

void TOutput::OpenFiles(bool AOnlySelected)
{
  TVirtualDrawTree* LTree = ActiveTree();
  // Each root's Filename is handed over in tree order, duplicates included; with AOnlySelected,
  // only checked roots are handed over.
  if (!OnOpenAll || !LTree)
    return;
  QStringList LFiles;
  for (int32_t LRoot : LTree->Model()->Roots())
  {
    const TOutputTreeModel::TNode& LNode = LTree->Model()->Node(LRoot);
    if (AOnlySelected && !(LNode.HasCheckBox && LNode.CheckState == Qt::Checked))
      continue;
    if (!LNode.Data.Filename.isEmpty())
      LFiles.append(LNode.Data.Filename);
  }
  OnOpenAll(LFiles);
}

void TOutput::Refresh()
{
  TOutputTabSheet* LTab = ActiveOutputTab();
  if (!OnOutputRefresh || !LTab || !LTab->VirtualDrawTree)
    return;
  // The tree is cleared first and refilled by the listener, using the parameters stored on the
  // tab.
  LTab->VirtualDrawTree->Clear();
  OnOutputRefresh(LTab->VirtualDrawTree, LTab->FindWhat, LTab->FileType, LTab->Directories, LTab->SearchIgnoreComments,
                  LTab->SearchCaseSensitive, LTab->WholeWordsOnly, LTab->IncludeSubdirectories, LTab->ShowOnlyResult,
                  LTab->SearchEngine, LTab->SearchFiles);
}

bool TOutput::AskCancelSearch(QWidget* ATabSheet)
{
  QPointer<QWidget> LTab = ATabSheet;
  // Pending events run first, excluding user input. The page may be deleted meanwhile; the
  // QPointer shows this, and then nothing is cancelled.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  if (!LTab)
    return false;
  // A tab that is not being filled may close without asking. Answering yes sets CancelSearch,
  // after which AddTreeViewLine drops the rest of the hits.
  if (!ProcessingTabSheet || !ProcessingTab || LTab != ProcessingTab)
    return true;
  if (!ConfirmYesNo(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("CancelSearch"))))
    return false;
  CancelSearch = true;
  return true;
}

void TOutput::RemovePage(QWidget* APage)
{
  // QPointer lets go of the tab being filled by itself.
  delete APage;
}

bool TOutput::Close(int32_t ATabIndex)
{
  if (!FPageControl)
    return false;
  // -1 means the active page. The last page is never closed, because the valid range ends one
  // below PageCount.
  const int32_t LIndex = ATabIndex == -1 ? (FPageControl->ActivePage() ? FPageControl->currentIndex() : -1) : ATabIndex;
  if (LIndex < 0 || LIndex >= FPageControl->PageCount() - 1)
    return false;
  QPointer<QWidget> LPage = FPageControl->widget(LIndex);
  // AskCancelSearch processes events, so the page is checked again afterwards.
  if (!AskCancelSearch(LPage) || !LPage)
    return false;
  FPageControl->BeginUpdate();
  const bool LWasActive = FPageControl->ActivePage() == LPage;
  RemovePage(LPage);
  // The tab to the left takes the closed one's place.
  if (LWasActive && FPageControl->PageCount() > 1)
    FPageControl->SetActivePage(FPageControl->widget(std::clamp(LIndex - 1, 0, FPageControl->PageCount() - 2)));
  // Example: with 5 pages, closing the active index 2 leaves 4 pages and makes index 1 active. If
  // the active page ends up being the last, fixed one, the last output tab is chosen instead, or
  // no page when only the fixed one is left.
  if (FPageControl->ActivePage() && FPageControl->currentIndex() > FPageControl->PageCount() - 2)
    FPageControl->SetActivePage(FPageControl->PageCount() > 1 ? FPageControl->widget(FPageControl->PageCount() - 2)
                                                              : nullptr);
  FPageControl->EndUpdate();
  HighlightActiveTabSheet();
  return true;
}

void TOutput::CloseAll()
{
  if (!FPageControl)
    return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  // Runs backwards, so closing a page does not shift the ones still to visit. The last page is
  // skipped. Only pages of type ttTab, or pages that are not a TMyTabSheet at all, are closed,
  // each through Close with its own cancel question. The guard restores the cursor on any exit.
  for (int32_t LIndex = FPageControl->PageCount() - 2; LIndex >= 0; --LIndex)
    if (auto* LPage = qobject_cast<TMyTabSheet*>(FPageControl->widget(LIndex));
        !LPage || LPage->TabType() == TTabType::ttTab)
      Close(LIndex);
  FPageControl->SetActivePage(nullptr);
}

void TOutput::CloseAllOther()
{
  QWidget* LActive = FPageControl ? FPageControl->ActivePage() : nullptr;
  // Acts only when an output tab is active.
  if (!LActive || FPageControl->currentIndex() > FPageControl->PageCount() - 2)
    return;
  // A search running in another tab is asked about once, here; declining keeps every tab.
  if (ProcessingTabSheet && ProcessingTab && ProcessingTab != LActive && !AskCancelSearch(ProcessingTab))
    return;
  // The active tab is moved to index 0, so that removing indexes 1 to PageCount - 2 keeps both it
  // and the last page.
  if (auto* LTab = qobject_cast<TMyTabSheet*>(LActive))
    LTab->SetPageIndex(0);
  else
    FPageControl->tabBar()->moveTab(FPageControl->indexOf(LActive), 0);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  ScrivoraOutputFile::SuspendRedraw(FPageControl, true);
  for (int32_t LIndex = FPageControl->PageCount() - 2; LIndex >= 1; --LIndex)
    RemovePage(FPageControl->widget(LIndex));
  FPageControl->SetActivePage(LActive);
  ScrivoraOutputFile::SuspendRedraw(FPageControl, false);
  QApplication::restoreOverrideCursor();
  HighlightActiveTabSheet();
}

void TOutput::CloseSelected()
{
  if (!FPageControl || OutputTabCount() == 0)
    return;
  QStringList LTabs;
  QList<QPointer<QWidget>> LPages;
  for (int32_t LIndex = 0; LIndex < OutputTabCount(); ++LIndex)
  {
    const TOutputTabSheet* LTab = OutputTab(LIndex);
    // A text tab searched nothing: its caption names it.
    QString LName = LTab ? LTab->FindWhat : QString();
    if (LName.isEmpty())
      LName = FPageControl->tabText(LIndex);
    LTabs.append(LName);
    // QPointer entries let tabs deleted while the dialog is open be skipped. The dialog's rows map
    // to these entries by index.
    LPages.append(FPageControl->widget(LIndex));
  }
  TTabsSelectDialog LDialog(FPageControl->window());
  if (!LDialog.Execute(LTabs, Images))
    return;
  ScrivoraOutputFile::SuspendRedraw(FPageControl, true);
  // Runs backwards over the rows. The tab being filled is closed only if the user agrees to cancel
  // its search.
  for (int32_t LRow = LDialog.RowCount() - 1; LRow >= 0; --LRow)
  {
    if (!LDialog.Checked(LRow) || LRow >= LPages.size() || !LPages[LRow])
      continue;
    if (LPages[LRow] == ProcessingTab && !AskCancelSearch(LPages[LRow]))
      continue;
    RemovePage(LPages[LRow]);
  }
  // Afterwards no tab is active when only the last page is left. If the active page is missing, or
  // is that last page, the first tab becomes active.
  if (FPageControl->PageCount() == 1)
    FPageControl->SetActivePage(nullptr);
  else if (!FPageControl->ActivePage() || FPageControl->currentIndex() > FPageControl->PageCount() - 2)
    FPageControl->SetActivePage(FPageControl->widget(0));
  ScrivoraOutputFile::SuspendRedraw(FPageControl, false);
  HighlightActiveTabSheet();
}

void TOutput::ApplyPageControlFont()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  QFont LFont = FPageControl->font();
  // Uses the system family and point size, or the option values. A size of 0 or less leaves the
  // current size. The font is set only when it differs from the current one.
  LFont.setFamily(LOptions.OutputUseSystemFont() ? QApplication::font().family() : LOptions.OutputFontName());
  const int32_t LSize =
      LOptions.OutputUseSystemFontSize() ? QApplication::font().pointSize() : LOptions.OutputFontSize();
  if (LSize > 0)
    LFont.setPointSize(LSize);
  if (LFont != FPageControl->font())
    FPageControl->setFont(LFont);
}

void TOutput::SetOptions()
{
  if (!FPageControl)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  // OutputShowFindInFilesButton shows or hides the find-in-files page.
  if (FTabSheetFindInFiles)
    FTabSheetFindInFiles->SetTabVisible(LOptions.OutputShowFindInFilesButton());
  const int32_t LPageMargin = LOptions.HighlightActiveTabOutput() ? -4 : 0;
  Q_UNUSED(LPageMargin);
  ApplyPageControlFont();
  SetPageControlCloseButton(FPageControl, LOptions.OutputShowCloseButton());
  for (int32_t LIndex = 0; LIndex < OutputTabCount(); ++LIndex)
    if (TOutputTabSheet* LTab = OutputTab(LIndex))
      ApplyTabSheetOptions(LTab);
  HighlightActiveTabSheet();
}

void TOutput::ApplyTabSheetOptions(TOutputTabSheet* ATabSheet)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // SimplePageControlOutput gives the tab the "TRANSPARENT" skin, otherwise the default one.
  // HighlightActiveTabSheet later replaces it on the active tab when highlighting is on.
  ATabSheet->SetTabSkin(LOptions.SimplePageControlOutput() ? QStringLiteral("TRANSPARENT") : QString());
  if (ATabSheet->PanelHighlight)
    ATabSheet->PanelHighlight->setVisible(SkinsInUse() && LOptions.HighlightActiveTabOutput());
  ATabSheet->SetImageIndex(LOptions.OutputShowImage() ? ScrivoraOutputFile::COutputImageIndex : -1);
  ApplyPageControlFont();
  if (TVirtualDrawTree* LTree = ATabSheet->VirtualDrawTree)
  {
    // With active-tab highlighting, the tree fills the tab with no margin. Otherwise OutputMargin
    // is used, with negatives treated as 0.
    const int32_t LMargin = LOptions.HighlightActiveTabOutput() ? 0 : std::max(0, LOptions.OutputMargin());
    ATabSheet->layout()->setContentsMargins(LMargin, LMargin, LMargin, LMargin);
    LTree->setIndentation(LOptions.OutputGroupResultsByFile() ? LOptions.OutputIndent() : 0);
    LTree->UpdateNodeHeight();
    // Every root goes back to checked, or loses its box, whenever options are applied, and
    // SetOptions applies them to every tab.
    LTree->Model()->InitNodes(LOptions.OutputShowCheckBox());
    LTree->viewport()->update();
  }
}

void TOutput::HighlightActiveTabSheet()
{
  // With highlighting off, the tab skins stay as ApplyTabSheetOptions set them. With it on, only
  // the active output tab gets "HLTAB".
  if (!FPageControl || !OptionsContainer().HighlightActiveTabOutput())
    return;
  QWidget* LActive = FPageControl->ActivePage();
  for (int32_t LIndex = 0; LIndex < OutputTabCount(); ++LIndex)
    if (TOutputTabSheet* LTab = OutputTab(LIndex))
      LTab->SetTabSkin(LTab == LActive ? QStringLiteral("HLTAB") : QString());
  FPageControl->update();
}

// ---------------------------------------------------------------------------
// The ".out" file and the bookmarks

void TOutput::WriteOutputFile()
{
  // The flag is held for the whole write and cleared by the guard on every exit.
  ProcessingTabSheet = true;
  const auto LDone = qScopeGuard([this] { ProcessingTabSheet = false; });
  const QString LFilename = GetAppFilename(TAppFileType::aftOutput);
  const TOptionsContainer& LOptions = OptionsContainer();
  // Only a successful write replaces the results of the last run.
  if (!LOptions.OutputSaveTabs() || !FPageControl)
  {
    // With OutputSaveTabs off, or without a page control, the saved file is deleted, so
    // ReadOutputFile finds nothing next time.
    if (QFileInfo::exists(LFilename))
      QFile::remove(LFilename);
    return;
  }
  // QSaveFile writes to a separate file and replaces the target only on commit; without a commit
  // the old file stays as it was.
  QSaveFile LFile(LFilename);
  // Written as UTF-16LE; the two bytes written right after opening are its byte-order mark.
  QStringEncoder LEncoder(QStringConverter::Utf16LE);
  QString LBuffer;
  bool LFailed = false;
  const auto LFlush = [&]
  {
    const QByteArray LBytes = LEncoder.encode(LBuffer);
    if (LFile.write(LBytes) != LBytes.size())
      LFailed = true;
    LBuffer.clear();
  };
  const auto LLine = [&](const QString& AText)
  {
    LBuffer += AText;
    LBuffer += QStringLiteral("\r\n");
    // Text is gathered and encoded in chunks of about 32768 code units. A short write sets
    // LFailed, which stops the tab loop.
    if (LBuffer.size() >= 32768)
      LFlush();
  };
  if (!LFile.open(QIODevice::WriteOnly))
  {
    ShowErrorMessage(LFile.errorString());
    return;
  }
  LFile.write("\xFF\xFE", 2);
  const bool LGrouped = LOptions.OutputGroupResultsByFile();
  for (int32_t LIndex = 0; LIndex < OutputTabCount() && !LFailed; ++LIndex)
  {
    const TOutputTabSheet* LTab = OutputTab(LIndex);
    if (!LTab || LTab->TextOutput || LTab->Bookmarks || !LTab->VirtualDrawTree)
      continue;
    const TOutputTreeModel* LModel = LTab->VirtualDrawTree->Model();
    if (LModel->Roots().empty())
      continue;
    // Writing starts at the tab's first hit: the first root, or its first child when grouped. A
    // grouped tab whose first root has no children is skipped.
    int32_t LFirst = LModel->Roots().front();
    if (LGrouped)
    {
      const std::vector<int32_t>& LChildren = LModel->Node(LFirst).Children;
      if (LChildren.empty())
        continue;
      LFirst = LChildren.front();
    }
    // The header record is "x:" followed by nine fields: searched text, file type, folders, case,
    // whole words, subfolders, engine, only-result and ignore-comments, with the flags written as
    // -1 or 0. ReadOutputFile takes the last eight fields from the back.
    LLine(QStringLiteral("x:") + QStringList{LTab->FindWhat, LTab->FileType, LTab->Directories,
                                             ScrivoraOutputFile::BooleanField(LTab->SearchCaseSensitive),
                                             ScrivoraOutputFile::BooleanField(LTab->WholeWordsOnly),
                                             ScrivoraOutputFile::BooleanField(LTab->IncludeSubdirectories),
                                             SearchEngineToString(LTab->SearchEngine),
                                             ScrivoraOutputFile::BooleanField(LTab->ShowOnlyResult),
                                             ScrivoraOutputFile::BooleanField(LTab->SearchIgnoreComments)}
                                     .join(ScrivoraOutputFile::CSeparator));
    bool LStarted = false;
    const auto LWrite = [&](int32_t ANode)
    {
      LStarted = LStarted || ANode == LFirst;
      const TOutputRec& LData = LModel->Node(ANode).Data;
      // Nodes before the first hit, and nodes without a search string such as file roots and
      // messages, are not written.
      if (!LStarted || LData.SearchString.isEmpty())
        return;
      // The hit record has six fields: file, line, character, the stored text (cut if it was cut
      // when added), search string and length.
      LLine(QStringList{LData.Filename, QString::number(LData.Line), QString::number(LData.Character), LData.Text,
                        LData.SearchString, QString::number(LData.Length)}
                .join(ScrivoraOutputFile::CSeparator));
    };
    for (int32_t LRoot : LModel->Roots())
    {
      LWrite(LRoot);
      for (int32_t LChild : LModel->Node(LRoot).Children)
        LWrite(LChild);
    }
  }
  if (!LFailed)
    LFlush();
  // After a failed write, commit is never called, so the old file survives. Either failure shows
  // the file's error text.
  if (LFailed || !LFile.commit())
    ShowErrorMessage(LFile.errorString());
}

namespace ScrivoraOutputFile
{

// One hit record: the file, line and character from the front, the length
// (when a number) and the search string from the back, and everything
// between as the text, so a separator inside a text survives.
bool ParseHitRecord(const QString& ALine, TOutputRec& ARecord)
{
  // Example, with fields a.txt, 3, 5, x, y, foo, 3: the last field is a number, so Length is 3,
  // the search string is "foo", and the text is fields 3 and 4 joined by the separator. With five
  // fields no length is read, and Length becomes the size of the search string.
  const QStringList LFields = ALine.split(ScrivoraOutputFile::CSeparator);
  if (LFields.size() < 5)
    return false;
  bool LLineOk = false;
  bool LCharOk = false;
  ARecord.Filename = LFields[0];
  ARecord.Line = LFields[1].toInt(&LLineOk);
  ARecord.Character = LFields[2].toInt(&LCharOk);
  if (!LLineOk || !LCharOk)
    return false;
  qsizetype LLast = LFields.size() - 1;
  bool LLengthOk = false;
  // A length is looked for only from six fields on, so in a five-field record the last field is
  // always the search string.
  const int32_t LLength = LFields.size() >= 6 ? LFields[LLast].toInt(&LLengthOk) : 0;
  if (LLengthOk)
    --LLast;
  ARecord.SearchString = LFields[LLast];
  ARecord.Length = LLengthOk ? LLength : int32_t(ARecord.SearchString.size());
  ARecord.Text = LFields.mid(3, LLast - 3).join(ScrivoraOutputFile::CSeparator);
  return true;
}

} // namespace ScrivoraOutputFile

void TOutput::ReadOutputFile()
{
  // AddTreeViewLine accepts hits only while this flag is set; the guard clears it on every exit.
  ProcessingTabSheet = true;
  const auto LDone = qScopeGuard([this] { ProcessingTabSheet = false; });
  QFile LFile(GetAppFilename(TAppFileType::aftOutput));
  if (!FPageControl || !LFile.exists())
    return;
  std::unique_ptr<TProgressDialog> LProgress;
  TVirtualDrawTree* LTree = nullptr;
  // Runs on every exit past the existence check, a failed open included. It ends the update of the
  // last tree, expands a single root and applies the options to all tabs again.
  const auto LFinish = qScopeGuard(
      [&]
      {
        if (LTree)
          LTree->EndUpdate();
        AutoExpand();
        SetOptions();
      });
  if (!LFile.open(QIODevice::ReadOnly))
    return;
  QElapsedTimer LClock;
  LClock.start();
  qint64 LLastEvents = 0;
  QStringDecoder LDecoder(QStringConverter::Utf16LE);
  QString LPending;
  bool LFirst = true;
  // Each line is one of three kinds: an "s:" header with only the searched text, an "x:" header
  // with all search parameters, or a hit record for the current tree. Lines without the separator,
  // and hits before any header, are ignored. A new header ends the update batch of the tree before
  // it.
  const auto LHandle = [&](QStringView ALine)
  {
    if (LFirst)
    {
      LFirst = false;
      if (ALine.startsWith(QChar(0xFEFF)))
        ALine = ALine.mid(1);
    }
    if (ALine.startsWith(u"s:"))
    {
      if (LTree)
        LTree->EndUpdate();
      LTree = AddTreeView(ALine.mid(2).toString(), QString(), QString(), false, false, false, true, false,
                          QStringLiteral("Normal"), nullptr);
      LTree->BeginUpdate();
      return;
    }
    if (!ALine.contains(ScrivoraOutputFile::CSeparator))
      return;
    const QString LLine = ALine.toString();
    if (LLine.startsWith(u"x:"))
    {
      // Example: nine fields give B = 1, so field 0 is the searched text. With a separator inside
      // that text there are ten fields, B = 2, and fields 0 and 1 are joined back.
      const QStringList LFields = LLine.mid(2).split(ScrivoraOutputFile::CSeparator);
      if (LFields.size() < 9)
        return;
      // Fields 2 to 9 from the back: a separator in the searched text stays in it.
      const qsizetype B = LFields.size() - 8;
      if (LTree)
        LTree->EndUpdate();
      LTree = AddTreeView(
          LFields.mid(0, B).join(ScrivoraOutputFile::CSeparator), LFields[B], LFields[B + 1],
          ScrivoraOutputFile::OutputBoolean(LFields[B + 7]), ScrivoraOutputFile::OutputBoolean(LFields[B + 2]),
          ScrivoraOutputFile::OutputBoolean(LFields[B + 3]), ScrivoraOutputFile::OutputBoolean(LFields[B + 4]),
          ScrivoraOutputFile::OutputBoolean(LFields[B + 6]), LFields[B + 5], nullptr);
      LTree->BeginUpdate();
      return;
    }
    TOutputRec LRecord;
    if (!LTree || !ScrivoraOutputFile::ParseHitRecord(LLine, LRecord))
      return;
    // Text that was cut when it was saved comes back with a Character above 255, which
    // AddTreeViewLine takes as already cut.
    AddTreeViewLine(LTree, LRecord.Filename, LRecord.Line, LRecord.Character, LRecord.Text, LRecord.SearchString,
                    LRecord.Length, LRecord.Character > 255);
  };
  while (!LFile.atEnd())
  {
    // After one second of loading a progress dialog appears, and events other than user input run
    // at most every 50 milliseconds.
    if (LClock.elapsed() > 1000 && LClock.elapsed() - LLastEvents >= 50)
    {
      if (!LProgress)
      {
        LProgress = std::make_unique<TProgressDialog>(
            FPageControl->window(), LanguageDataModule().GetConstant(QStringLiteral("LoadingOutput")), false, false);
        LProgress->show();
      }
      QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
      LLastEvents = LClock.elapsed();
    }
    // Read in 1 MiB chunks. The decoder keeps its state, so a character split between chunks is
    // joined.
    const QByteArray LBytes = LFile.read(1 << 20);
    if (LBytes.isEmpty())
      break;
    LPending += LDecoder.decode(LBytes);
    qsizetype LStart = 0;
    // Each complete line is handed over without its line feed and any carriage return before it.
    // The unfinished rest waits for the next chunk.
    for (qsizetype LEnd = LPending.indexOf(u'\n'); LEnd >= 0; LEnd = LPending.indexOf(u'\n', LStart))
    {
      QStringView LLine = QStringView(LPending).mid(LStart, LEnd - LStart);
      if (LLine.endsWith(u'\r'))
        LLine.chop(1);
      LHandle(LLine);
      LStart = LEnd + 1;
    }
    LPending.remove(0, LStart);
  }
  // A last line without a line break is still handled.
  if (!LPending.isEmpty())
    LHandle(QStringView(LPending));
}

// Reuses the bookmarks tab or makes one, then refills its tree from the bookmarks file inside one
// update.
void TOutput::ShowBookmarks()
{
  if (!FPageControl)
    return;
  ProcessingTabSheet = true;
  const auto LDone = qScopeGuard([this] { ProcessingTabSheet = false; });
  TOutputTabSheet* LTab = nullptr;
  for (int32_t LIndex = 0; LIndex < OutputTabCount() && !LTab; ++LIndex)
    if (TOutputTabSheet* LCandidate = OutputTab(LIndex); LCandidate && LCandidate->Bookmarks)
      LTab = LCandidate;
  if (LTab)
    FPageControl->SetActivePage(LTab);
  else
  {
    const TOptionsContainer& LOptions = OptionsContainer();
    LTab = CreateTabSheet(LanguageDataModule().GetConstant(QStringLiteral("Bookmarks")));
    LTab->Bookmarks = true;
    ApplyPageControlFont();
    LTab->SetImageIndex(LOptions.OutputShowImage() ? ScrivoraOutputFile::CBookmarksImageIndex : -1);
    CreateTree(LTab, true);
    const int32_t LMargin = std::max(0, LOptions.OutputMargin());
    LTab->layout()->setContentsMargins(LMargin, LMargin, LMargin, LMargin);
    LTab->VirtualDrawTree->setIndentation(LOptions.OutputGroupResultsByFile() ? LOptions.OutputIndent() : 0);
    LTab->SetTabVisible(true);
    HighlightActiveTabSheet();
  }
  TVirtualDrawTree* LTree = LTab->VirtualDrawTree;
  // One update covers the clear and every bookmark added; the guard ends it on any exit.
  LTree->BeginUpdate();
  const auto LEndUpdate = qScopeGuard([LTree] { LTree->EndUpdate(); });
  // The tree is emptied even when the file is not read, so no old bookmarks stay shown.
  LTree->Clear();
  LTree->SetTag(0);
  // The bookmarks file belongs to the settings: without them it is not read.
  if (!AppParams.UseIni)
    return;
  const QString LFilename = GetAppFilename(TAppFileType::aftBookmarks);
  if (!QFileInfo::exists(LFilename))
    return;
  TIniFile LFile(LFilename, QStringConverter::Utf8);
  QStringList LSections;
  LFile.ReadSections(LSections);
  // Sections are read in case-insensitive name order. In each section, a "Filename" line names the
  // file that the following lines belong to; lines before it are skipped.
  std::sort(LSections.begin(), LSections.end(),
            [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  bool LErased = false;
  for (const QString& LSection : LSections)
  {
    QStringList LLines;
    LFile.ReadSectionValues(LSection, LLines);
    QString LCurrent;
    for (const QString& LLine : LLines)
    {
      // The value is what follows the first "="; a line without one keeps the whole line, since
      // indexOf gives -1.
      const QString LValue = LLine.mid(LLine.indexOf(u'=') + 1);
      if (LLine.startsWith(QLatin1String("Filename")))
      {
        LCurrent = LValue;
        // A missing file ends the reading of its section either way.
        if (QFileInfo::exists(LCurrent))
          continue;
        // A file on a folder that is not there (an unmounted disk) may come back.
        if (QFileInfo(LCurrent).absoluteDir().exists())
        {
          LFile.EraseSection(LSection);
          LErased = true;
        }
        break;
      }
      if (LCurrent.isEmpty())
        continue;
      const QStringList LFields = LValue.split(u';');
      bool LLineOk = false;
      bool LCharOk = false;
      const int32_t LBookmarkLine = LFields.value(1).trimmed().toInt(&LLineOk);
      const int32_t LChar = LFields.value(2).trimmed().toInt(&LCharOk);
      // A damaged line costs only itself.
      if (!LLineOk || !LCharOk)
        continue;
      AddTreeViewLine(LTree, LCurrent, LBookmarkLine, LChar, LValue.section(u';', 4), QString(), 0);
    }
  }
  // Only erased sections cause a write. The file is then limited to owner read and write, and
  // failures are shown, not raised.
  if (LErased)
  {
    try
    {
      LFile.UpdateFile();
      QFile::setPermissions(LFilename, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    catch (const Exception& E)
    {
      ShowErrorMessage(E.Message());
    }
  }
}

// ---------------------------------------------------------------------------
// State

QJsonObject TOutput::StateJson() const
{
  // For each output tab: caption, kind, whether it is active, counts of file roots, hits and
  // messages, the editor's text for text tabs, and up to CStateNodeLimit nodes. The nodes are
  // walked over two levels, each root followed by its children. The messages key appears only for
  // tabs with a tree.
  QJsonArray LTabs;
  for (int32_t LIndex = 0; LIndex < OutputTabCount(); ++LIndex)
  {
    const TOutputTabSheet* LTab = OutputTab(LIndex);
    if (!LTab)
      continue;
    QJsonObject LState{{QStringLiteral("caption"), LTab->Caption()},
                       {QStringLiteral("kind"), LTab->TextOutput  ? QStringLiteral("text")
                                                : LTab->Bookmarks ? QStringLiteral("bookmarks")
                                                                  : QStringLiteral("result")},
                       {QStringLiteral("active"), FPageControl->ActivePage() == LTab}};
    int32_t LFiles = 0;
    int32_t LHits = 0;
    QJsonArray LNodes;
    // Every line without a file (warnings, "not found", the summary),
    // however many nodes there are.
    QJsonArray LMessages;
    if (const TVirtualDrawTree* LTree = LTab->VirtualDrawTree)
    {
      const TOutputTreeModel* LModel = LTree->Model();
      const auto LAdd = [&](int32_t ANode)
      {
        const TOutputTreeModel::TNode& LNode = LModel->Node(ANode);
        LFiles += LNode.Data.Level == 0 ? 1 : 0;
        LHits += LNode.Data.Level == 1 ? 1 : 0;
        if (LNode.Data.Level == 2)
          LMessages.append(LTree->NodeLabel(ANode));
        if (LNodes.size() >= ScrivoraOutputFile::CStateNodeLimit)
          return;
        const TOutputRec& D = LNode.Data;
        LNodes.append(
            QJsonObject{{QStringLiteral("level"), D.Level},
                        {QStringLiteral("label"), LTree->NodeLabel(ANode)},
                        {QStringLiteral("filename"), D.Filename},
                        {QStringLiteral("line"), D.Line},
                        {QStringLiteral("character"), D.Character},
                        {QStringLiteral("text"), D.Text},
                        {QStringLiteral("textCharacter"), qint64(D.TextCharacter)},
                        {QStringLiteral("length"), D.Length},
                        {QStringLiteral("expanded"), LTree->isExpanded(LModel->IndexOf(ANode))},
                        {QStringLiteral("checked"), LNode.HasCheckBox ? QJsonValue(LNode.CheckState == Qt::Checked)
                                                                      : QJsonValue(QJsonValue::Null)}});
      };
      for (int32_t LRoot : LModel->Roots())
      {
        LAdd(LRoot);
        for (int32_t LChild : LModel->Node(LRoot).Children)
          LAdd(LChild);
      }
    }
    LState.insert(QStringLiteral("files"), LFiles);
    LState.insert(QStringLiteral("hits"), LHits);
    LState.insert(QStringLiteral("text"), LTab->Velloc() ? LTab->Velloc()->Text() : QString());
    LState.insert(QStringLiteral("nodes"), LNodes);
    if (LTab->VirtualDrawTree)
      LState.insert(QStringLiteral("messages"), LMessages);
    LTabs.append(LState);
  }
  // The panel level adds visibility, the processing flag and the cancel flag.
  return {{QStringLiteral("visible"), FPageControl && FPageControl->isVisible()},
          {QStringLiteral("processing"), ProcessingTabSheet},
          {QStringLiteral("cancelSearch"), CancelSearch},
          {QStringLiteral("tabs"), LTabs}};
}

// ---------------------------------------------------------------------------
// Commands

void RegisterOutputOperations()
{
  using enum TEditorCommand;
  // Wraps an operation so the command does nothing while the main form has no output panel.
  const auto LOn = [](TEditorCommand ACommand, void (*AOperation)(TOutput&, const TCommandArg&))
  {
    SetCommandOperation(ACommand,
                        [AOperation](TMainForm& F, const TCommandArg& AData)
                        {
                          if (TOutput* LOutput = F.Output())
                            AOperation(*LOutput, AData);
                        });
  };
  LOn(ecOutputClose, [](TOutput& O, const TCommandArg&) { O.Close(-1); });
  LOn(ecOutputCloseAll, [](TOutput& O, const TCommandArg&) { O.CloseAll(); });
  LOn(ecOutputCloseAllOther, [](TOutput& O, const TCommandArg&) { O.CloseAllOther(); });
  LOn(ecOutputCloseSelected, [](TOutput& O, const TCommandArg&) { O.CloseSelected(); });
  LOn(ecOutputCollapseAll, [](TOutput& O, const TCommandArg&) { O.ExpandAll(false); });
  LOn(ecOutputExpandAll, [](TOutput& O, const TCommandArg&) { O.ExpandAll(true); });
  LOn(ecOutputCopyToClipboard, [](TOutput& O, const TCommandArg&) { O.CopyToClipboard(false); });
  LOn(ecOutputCopySelectedToClipboard, [](TOutput& O, const TCommandArg&) { O.CopyToClipboard(true); });
  LOn(ecOutputOpenFiles, [](TOutput& O, const TCommandArg&) { O.OpenFiles(false); });
  LOn(ecOutputOpenSelectedFiles, [](TOutput& O, const TCommandArg&) { O.OpenFiles(true); });
  LOn(ecOutputRefresh, [](TOutput& O, const TCommandArg&) { O.Refresh(); });
  // Argument 0 unchecks every root; any other value checks them.
  LOn(ecOutputSelection,
      [](TOutput& O, const TCommandArg& A) { O.SetCheckedState(A.Integer() == 0 ? Qt::Unchecked : Qt::Checked); });
  // Showing the bookmarks also makes the output page control visible.
  SetCommandOperation(ecOutputBookmarks,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (!F.Output())
                          return;
                        F.Output()->ShowBookmarks();
                        F.PageControlOutput()->setVisible(true);
                      });
}
