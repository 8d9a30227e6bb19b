// The XML tree panel beside an XML or SVG document's editor: made, laid out
// and removed; a click on a node selects its text.

#include "Action.h"
#include "ErrorBoundary.h"
#include "ImageList.h"
#include "MyControl.Panel.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Images.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Scrivora.XMLTree.h"
#include "Velloc.h"

#include <QAction>
#include <QBoxLayout>
#include <QJsonArray>
#include <QJsonObject>
#include <QMenu>
#include <QSplitter>

namespace EditorXMLTreeUnit
{

// SetXMLTree acts only on editors whose Tag equals one of these two values.
constexpr int32_t KindXML = 2;
constexpr int32_t KindSVG = 7;

// Null for a null tab, and null when the preview slot holds something that is not a TXMLTree.
TXMLTree* TreeOf(TsTabSheet* ATabSheet)
{
  return ATabSheet ? qobject_cast<TXMLTree*>(ATabSheet->Previews().XMLTree) : nullptr;
}

// The tree sits in a holder of its own that carries its outer margin, as the
// editor gives up its margin on the tree's side.
QWidget* HolderOf(TXMLTree* ATree)
{
  // A null tree gives a null holder, which LayoutXMLTree and RemoveXMLTree take as nothing to
  // place.
  return ATree ? ATree->parentWidget() : nullptr;
}

// With active tab files highlighted there is no margin at all; otherwise it is the editor margin
// from the options.
int32_t VisibleMargin()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  return LOptions.HighlightActiveTabFiles() ? 0 : LOptions.EditorMargin();
}

// Only one side changes and the other three are kept: margins (4,0,4,0) with ALeft false and 0
// become (4,0,0,0). A content panel without a layout is left alone.
void SetEditorSideMargin(TsTabSheet* ATabSheet, bool ALeft, int32_t AMargin)
{
  QLayout* LLayout = ATabSheet->PanelContent()->layout();
  if (!LLayout)
    return;
  QMargins LMargins = LLayout->contentsMargins();
  if (ALeft)
    LMargins.setLeft(AMargin);
  else
    LMargins.setRight(AMargin);
  LLayout->setContentsMargins(LMargins);
}

// The bookmark list on that side keeps the editor's margin there at 0.
bool BookmarkListOnSide(TsTabSheet* ATabSheet, bool ALeft)
{
  const TsTabSheet::TBookmarkList& LList = ATabSheet->BookmarkList();
  if (!LList.BookmarkListPanel || !LList.SplitterBookmarkListBox)
    return false;
  // Index 0 in the splitter puts the list on the left. For example, index 0 with ALeft true gives
  // true, and index 1 with ALeft true gives false.
  return (LList.SplitterBookmarkListBox->indexOf(LList.BookmarkListPanel) == 0) == ALeft;
}

// By the order in the row, which holds before the first layout pass too.
bool TreeOnLeft(TsTabSheet* ATabSheet, QWidget* AHolder)
{
  // With no row, no editor holder, or a holder not in the row, the answer falls back to left.
  QHBoxLayout* LRow = PreviewSideRow(ATabSheet);
  QWidget* LEditor = EditorHolder(ATabSheet);
  if (!LRow || !AHolder || !LEditor || LRow->indexOf(AHolder) < 0)
    return true;
  return LRow->indexOf(AHolder) < LRow->indexOf(LEditor);
}

} // namespace EditorXMLTreeUnit

// Same as SetXMLTree, without locking the tab's redraw.
void TEditor::UpdateXMLTree(TsTabSheet* ATabSheet)
{
  SetXMLTree(ATabSheet, false);
}

// Creates the tree on demand and lays it out when the option shows it, and removes it otherwise.
// The redraw lock is taken and released only when ALockRedraw asks for it.
void TEditor::SetXMLTree(TsTabSheet* ATabSheet, bool ALockRedraw)
{
  TVelloc* LEditor = ATabSheet ? ATabSheet->Editor() : nullptr;
  if (!LEditor || (LEditor->Tag() != EditorXMLTreeUnit::KindXML && LEditor->Tag() != EditorXMLTreeUnit::KindSVG))
    return;
  if (OptionsContainer().XMLTreeVisible())
  {
    if (ALockRedraw)
      ATabSheet->setUpdatesEnabled(false);
    if (!ATabSheet->Previews().XMLTree)
      CreateXMLTree(ATabSheet);
    LayoutXMLTree(ATabSheet);
    if (ALockRedraw)
      ATabSheet->setUpdatesEnabled(true);
  }
  else
    RemoveXMLTree(ATabSheet, ALockRedraw);
}

// Unlike SetXMLTree, this ignores the option and the editor's Tag. It returns whether a tree
// exists afterwards, which the toggle command copies into its action's check mark.
bool TEditor::ToggleXMLTree()
{
  TsTabSheet* LTabSheet = GetActivePage();
  if (!LTabSheet)
    return false;
  LTabSheet->setUpdatesEnabled(false);
  try
  {
    if (LTabSheet->Previews().XMLTree)
      RemoveXMLTree(LTabSheet, false);
    else if (LTabSheet->Editor())
    {
      CreateXMLTree(LTabSheet);
      LayoutXMLTree(LTabSheet);
    }
  }
  catch (...)
  {
    // Updates come back on before the exception leaves, so a failed create or remove does not
    // leave the tab frozen.
    LTabSheet->setUpdatesEnabled(true);
    throw;
  }
  LTabSheet->setUpdatesEnabled(true);
  LTabSheet->update();
  return LTabSheet->Previews().XMLTree != nullptr;
}

void TEditor::RefreshXMLTree()
{
  TsTabSheet* LTabSheet = GetActivePage();
  TXMLTree* LTree = EditorXMLTreeUnit::TreeOf(LTabSheet);
  if (LTree && LTabSheet->Editor())
    LTree->LoadFromXML(LTabSheet->Editor()->Text());
}

// isVisibleTo the tab, so a tree on a tab that is itself hidden still counts as shown.
bool TEditor::XMLTreeVisible() const
{
  TsTabSheet* LTabSheet = GetActivePage();
  return LTabSheet && LTabSheet->Previews().XMLTree && LTabSheet->Previews().XMLTree->isVisibleTo(LTabSheet);
}

// Builds the holder, the tree and the splitter but places none of them in the row; LayoutXMLTree
// must follow. The tab must have an editor, since its text is read at the end.
void TEditor::CreateXMLTree(TsTabSheet* ATabSheet)
{
  TVelloc* LEditor = ATabSheet->Editor();
  QWidget* LContent = ATabSheet->PanelContent();
  auto* LHolder = new QWidget(LContent);
  LHolder->setObjectName(QStringLiteral("XMLTreePanel"));
  auto* LHolderLayout = new QVBoxLayout(LHolder);
  LHolderLayout->setContentsMargins(0, 0, 0, 0);
  auto* LTree = new TXMLTree(LHolder);
  LTree->setObjectName(QStringLiteral("XMLTree"));
  LHolderLayout->addWidget(LTree);
  LTree->SetProgressBar(ProgressBar);
  LTree->SetEditor(LEditor);
  if (TDataModuleImages* LImages = DataModuleImages())
    LTree->SetImages(LImages->ImageListXMLTree16);
  if (PopupMenuXMLTree)
  {
    LTree->setContextMenuPolicy(Qt::CustomContextMenu);
    // Guarded pointers: a deleted menu is not popped up, and a tab deleted before a click reaches
    // XMLTreeGoToNode as null, which it ignores.
    QPointer<QMenu> LMenu(PopupMenuXMLTree);
    QObject::connect(LTree, &QWidget::customContextMenuRequested, LTree,
                     [LTree, LMenu](const QPoint& APoint)
                     {
                       if (LMenu)
                         LMenu->popup(LTree->viewport()->mapToGlobal(APoint));
                     });
  }
  QPointer<TsTabSheet> LTab(ATabSheet);
  QObject::connect(LTree, &QAbstractItemView::clicked, this,
                   [this, LTab] { ProtectEvent([&] { XMLTreeGoToNode(LTab); }); });
  SetDarkModeTheme(LTree);
  LTree->setFont(FPageControl->font());
  auto* LSplitter = new QSplitter(Qt::Horizontal, LContent);
  LSplitter->setObjectName(QStringLiteral("SplitterXMLTree"));
  // A negative splitter size from the options is clamped to a zero width.
  LSplitter->setFixedWidth(std::max(0, int(OptionsContainer().SplitterSize())));
  AttachPreviewSplitterDrag(LSplitter, LHolder);
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  // Recorded before the load, so TreeOf finds the tree from here on.
  LPreviews.XMLTree = LTree;
  LPreviews.SplitterXMLTree = LSplitter;
  LTree->LoadFromXML(LEditor->Text());
}

void TEditor::LayoutXMLTree(TsTabSheet* ATabSheet)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  TXMLTree* LTree = EditorXMLTreeUnit::TreeOf(ATabSheet);
  QWidget* LHolder = EditorXMLTreeUnit::HolderOf(LTree);
  QHBoxLayout* LRow = PreviewSideRow(ATabSheet);
  if (!LTree || !LHolder || !LRow)
    return;
  const TOptionsContainer& LOptions = OptionsContainer();
  LTree->SetUseExplorerTheme(LOptions.XMLTreeUseExplorerTheme());
  LTree->setFrameShape(LOptions.HighlightActiveTabFiles() ? QFrame::NoFrame : QFrame::StyledPanel);
  LPreviews.SplitterXMLTree->setFixedWidth(std::max(0, int(LOptions.SplitterSize())));
  // Taking both out first makes repeated layouts never duplicate them, and the editor index is
  // then read from the row without them.
  LRow->removeWidget(LHolder);
  LRow->removeWidget(LPreviews.SplitterXMLTree);
  // An alignment of 0 means left; any other value means right.
  const bool LLeft = LOptions.XMLTreeAlign() == 0;
  const int LEditorIndex = LRow->indexOf(EditorHolder(ATabSheet));
  const int32_t LMargin = EditorXMLTreeUnit::VisibleMargin();
  // With the editor alone at index 0, the left branch gives [holder, splitter, editor] and the
  // right branch gives [editor, splitter, holder].
  if (LLeft)
  {
    LRow->insertWidget(LEditorIndex, LHolder);
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterXMLTree);
    // The holder carries the outer margin on its outer side only.
    LHolder->layout()->setContentsMargins(LMargin, 0, 0, 0);
  }
  else
  {
    LRow->insertWidget(LEditorIndex + 1, LPreviews.SplitterXMLTree);
    LRow->insertWidget(LEditorIndex + 2, LHolder);
    LHolder->layout()->setContentsMargins(0, 0, LMargin, 0);
  }
  // A tree that moved sides gives the editor its margin back on the other.
  if (!EditorXMLTreeUnit::BookmarkListOnSide(ATabSheet, !LLeft))
    EditorXMLTreeUnit::SetEditorSideMargin(ATabSheet, !LLeft, LMargin);
  // The editor drops its margin on the tree's side, because the holder now carries it.
  EditorXMLTreeUnit::SetEditorSideMargin(ATabSheet, LLeft, 0);
  // Never under 30 pixels before the margin: a scaled width of 20 with a margin of 4 gives 34.
  LHolder->setFixedWidth(std::max(30, PreviewScaledWidth(ATabSheet, LOptions.XMLTreeWidth())) + LMargin);
  LHolder->setVisible(true);
  LPreviews.SplitterXMLTree->setVisible(true);
}

void TEditor::RemoveXMLTree(TsTabSheet* ATabSheet, bool ALockRedraw)
{
  TsTabSheet::TPreviews& LPreviews = ATabSheet->Previews();
  if (!LPreviews.XMLTree)
    return;
  if (ALockRedraw)
    ATabSheet->setUpdatesEnabled(false);
  QWidget* LHolder = EditorXMLTreeUnit::HolderOf(EditorXMLTreeUnit::TreeOf(ATabSheet));
  // The side is read before deletion, because TreeOnLeft depends on the holder's place in the row.
  const bool LLeft = EditorXMLTreeUnit::TreeOnLeft(ATabSheet, LHolder);
  // Deleting the holder deletes the tree as its child; only a tree without a holder is deleted
  // directly.
  delete (LHolder ? LHolder : LPreviews.XMLTree);
  // Cleared so that TreeOf, ToggleXMLTree and SetXMLTree see no tree afterwards.
  LPreviews.XMLTree = nullptr;
  delete LPreviews.SplitterXMLTree;
  LPreviews.SplitterXMLTree = nullptr;
  // The editor gets its margin back on the side where the tree stood.
  if (!EditorXMLTreeUnit::BookmarkListOnSide(ATabSheet, LLeft))
    EditorXMLTreeUnit::SetEditorSideMargin(ATabSheet, LLeft, EditorXMLTreeUnit::VisibleMargin());
  if (ALockRedraw)
    ATabSheet->setUpdatesEnabled(true);
}

void TEditor::XMLTreeGoToNode(TsTabSheet* ATabSheet)
{
  // Clicks that arrive for a tab other than the active one are ignored.
  if (!ATabSheet || ATabSheet != GetActivePage())
    return;
  TXMLTree* LTree = EditorXMLTreeUnit::TreeOf(ATabSheet);
  TVelloc* LEditor = ATabSheet->Editor();
  if (!LTree || !LEditor)
    return;
  const int32_t LNode = LTree->Node(LTree->currentIndex());
  // NoNode when the current index maps to no node.
  if (LNode == TXMLTreeNodes::NoNode)
    return;
  const TXMLTreeDataRec LData = LTree->NodeData(LNode);
  // The node's block is selected from BlockBegin to BlockEnd, with the caret at its start; the
  // editor then scrolls there and takes focus.
  LEditor->SetTextPositionAndSelection(LData.BlockBegin, LData.BlockBegin, LData.BlockEnd);
  LEditor->EnsureCursorPositionVisible(true, false);
  LEditor->setFocus();
}

// A JSON snapshot of the tree's state, or a null value when the tab has none. selectedSpan holds
// [begin line, begin char, end line, end char], or stays empty with no selection.
QJsonValue XMLTreeTestState(TsTabSheet* ATabSheet)
{
  TXMLTree* LTree = EditorXMLTreeUnit::TreeOf(ATabSheet);
  if (!LTree)
    return QJsonValue();
  const TXMLTreeNodes& LNodes = LTree->Nodes();
  QJsonArray LRoots;
  for (int32_t LRow = 0; LRow < LNodes.RootCount(); ++LRow)
    LRoots.append(LTree->NodeText(LNodes.Root(LRow)));
  QJsonArray LSpan;
  const int32_t LSelected = LTree->selectionModel() && LTree->selectionModel()->hasSelection()
                                ? LTree->Node(LTree->currentIndex())
                                : TXMLTreeNodes::NoNode;
  if (LSelected != TXMLTreeNodes::NoNode)
  {
    const TVellocTextPosition LBegin = LNodes.BlockBegin(LSelected);
    const TVellocTextPosition LEnd = LNodes.BlockEnd(LSelected);
    LSpan = QJsonArray{LBegin.Line, LBegin.Char, LEnd.Line, LEnd.Char};
  }
  QWidget* LHolder = EditorXMLTreeUnit::HolderOf(LTree);
  const bool LLeft = EditorXMLTreeUnit::TreeOnLeft(ATabSheet, LHolder);
  return QJsonObject{{QStringLiteral("visible"), LTree->isVisibleTo(ATabSheet)},
                     {QStringLiteral("align"), LLeft ? QStringLiteral("left") : QStringLiteral("right")},
                     {QStringLiteral("width"), LTree->width()},
                     {QStringLiteral("roots"), LRoots},
                     {QStringLiteral("nodes"), LNodes.Count()},
                     {QStringLiteral("selectedSpan"), LSpan}};
}

// Returns [left, top, right, bottom], or an empty array for a null tab or a content panel without
// a layout.
QJsonArray EditorMarginsTestState(TsTabSheet* ATabSheet)
{
  const QLayout* LLayout = ATabSheet ? ATabSheet->PanelContent()->layout() : nullptr;
  if (!LLayout)
    return QJsonArray();
  const QMargins LMargins = LLayout->contentsMargins();
  return QJsonArray{LMargins.left(), LMargins.top(), LMargins.right(), LMargins.bottom()};
}

// The refresh action is looked up by name first, so a second call reuses it. The popup menu gets
// the action only once, and the two commands are bound to the active editor.
void RegisterXMLTreeOperations(TMainForm& AForm)
{
  // The tree's context menu offers its refresh.
  QAction* LRefresh = AForm.FindAction(QStringLiteral("ActionXMLTreeRefresh"));
  if (!LRefresh)
  {
    auto* LAction = new TAction(QStringLiteral("&Refresh"), &AForm);
    LAction->setObjectName(QStringLiteral("ActionXMLTreeRefresh"));
    AForm.addAction(LAction);
    AForm.ActionList.Add(LAction, QStringLiteral("View"));
    AForm.ActionList.SetCommand(LAction->objectName(), TEditorCommand::ecRefreshXMLTree);
    QObject::connect(LAction, &QAction::triggered, &AForm,
                     [&AForm] { ProtectEvent([&] { AForm.ProcessCommand(TEditorCommand::ecRefreshXMLTree); }); });
    LRefresh = LAction;
  }
  if (auto* LMenu = AForm.findChild<QMenu*>(QStringLiteral("PopupMenuXMLTree"));
      LMenu && !LMenu->actions().contains(LRefresh))
    LMenu->addAction(LRefresh);

  SetCommandOperation(TEditorCommand::ecToggleXMLTree,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        TEditor* LEditor = F.ActiveEditor();
                        // No active editor counts as no tree, so the view action is unchecked.
                        const bool LShown = LEditor && LEditor->ToggleXMLTree();
                        if (QAction* LAction = F.FindAction(QStringLiteral("ActionViewXMLTree")))
                          LAction->setChecked(LShown);
                      });
  SetCommandOperation(TEditorCommand::ecRefreshXMLTree,
                      [](TMainForm& F, const TCommandArg&)
                      {
                        if (TEditor* LEditor = F.ActiveEditor())
                          LEditor->RefreshXMLTree();
                      });
}
