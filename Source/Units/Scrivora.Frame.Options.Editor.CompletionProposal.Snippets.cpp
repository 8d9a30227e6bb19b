/*
 * Edits the completion proposal snippets as a two-column tree of keyword and description, grouped
 * by group name. GetData copies the options container's snippet list into FSnippetList and sorts
 * it. Every later change edits that working copy, sorts it again and lets Build rebuild the model,
 * storing each record row's list index under CIndexRole. PutData replaces the container's list
 * with the working copy.
 */
#include "Scrivora.Frame.Options.Editor.CompletionProposal.Snippets.h"

#include "Action.h"
#include "Scrivora.Dialog.Snippet.Edit.h"
#include "Scrivora.Frame.Options.ListPage.h"
#include "Scrivora.Options.Container.h"

#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>
#include <algorithm>

namespace SnippetsFrame
{

// Holds a record row's index into FSnippetList; group rows have none. Indices go stale after each
// SortList, which is why every change rebuilds the tree.
constexpr int CIndexRole = Qt::UserRole + 1;

class TOptionsEditorCompletionProposalSnippetsFrame : public TOptionsListFrame
{
public:
  explicit TOptionsEditorCompletionProposalSnippetsFrame(QWidget* AOwner)
      : TOptionsListFrame(AOwner, QStringLiteral("OptionsEditorCompletionProposalSnippetsFrame"),
                          {QStringLiteral("Snippet"), QStringLiteral("Description")}, {150, 297})
  {
    ActionAdd = AddAction("ActionAdd", QStringLiteral("Add"), QStringLiteral("Add snippet"),
                          ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    ActionClone =
        AddAction("ActionClone", QStringLiteral("Clone"), QString(), ThemeIcon("edit-copy", QStyle::SP_FileDialogBack));
    ActionEdit = AddAction("ActionEdit", QStringLiteral("Edit"), QStringLiteral("Edit snippet"),
                           ThemeIcon("document-edit", QStyle::SP_FileDialogDetailedView));
    ActionDelete = AddAction("ActionDelete", QStringLiteral("Delete"), QStringLiteral("Delete selected snippet"),
                             ThemeIcon("list-remove", QStyle::SP_TrashIcon));
    FinishButtonBar();
    VirtualDrawTree->setIndentation(27);
    connect(ActionAdd, &QAction::triggered, this, [this] { AddRecord(TSnippetRecord()); });
    connect(ActionClone, &QAction::triggered, this,
            [this]
            {
              // Clone hands the dialog a copy of the selected record, which is added as a new
              // entry; nothing happens on a group row or with no selection.
              if (const int LIndex = SelectedIndex(); LIndex >= 0)
                AddRecord(FSnippetList[LIndex]);
            });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    connect(VirtualDrawTree, &QAbstractItemView::doubleClicked, this, [this] { ActionEditExecute(); });
  }

  // Each starts null until the constructor assigns it; UpdateActions skips any that are still
  // null.
  TAction* ActionAdd = nullptr;
  TAction* ActionClone = nullptr;
  TAction* ActionEdit = nullptr;
  TAction* ActionDelete = nullptr;

protected:
  // The copy becomes the working list, and the container is left alone until PutData. An empty
  // list builds an empty tree with nothing selected.
  void GetData() override
  {
    FSnippetList = *OptionsContainer().SnippetList();
    SortList();
    Build(FSnippetList.isEmpty() ? QString() : FSnippetList.first().Keyword);
  }
  // Clears the container's list and appends the working copy, so the stored order is the sorted
  // one.
  void PutData() override
  {
    OptionsContainer().ClearSnippetList();
    OptionsContainer().SnippetList()->append(FSnippetList);
  }
  void SetFields() override {}
  void UpdateActions() override
  {
    const bool LRecord = SelectedIndex() >= 0;
    for (TAction* LAction : {ActionClone, ActionEdit, ActionDelete})
      if (LAction)
        LAction->setEnabled(LRecord);
  }

private:
  // The list entry of the selected record row; -1 for a group row or none.
  int SelectedIndex() const
  {
    // A row counts as a record only if it has no children and carries CIndexRole.
    const QStandardItem* LItem = SelectedItem();
    return LItem && !LItem->hasChildren() && LItem->data(CIndexRole).isValid() ? LItem->data(CIndexRole).toInt() : -1;
  }

  // Stable, so records with equal group and keyword keep their relative order; empty group names
  // sort first.
  void SortList()
  {
    // Ordinal and case-sensitive, as stored names compare.
    std::stable_sort(FSnippetList.begin(), FSnippetList.end(),
                     [](const TSnippetRecord& A, const TSnippetRecord& B)
                     {
                       if (const int LGroup = A.GroupName.compare(B.GroupName); LGroup != 0)
                         return LGroup < 0;
                       return A.Keyword.compare(B.Keyword) < 0;
                     });
  }

  // The grid from the sorted list; the last row whose keyword is ASelect
  // is selected.
  void Build(const QString& ASelect)
  {
    Model->removeRows(0, Model->rowCount());
    // LGroup stays null while GroupName equals the empty LPrevious, so records with an empty
    // group, which sort first, go at top level. Example: groups "", "Web", "Web" give one
    // top-level record, then one Web row with two children.
    QStandardItem* LGroup = nullptr;
    QStandardItem* LSelected = nullptr;
    QString LPrevious;
    for (int LIndex = 0; LIndex < FSnippetList.size(); ++LIndex)
    {
      const TSnippetRecord& LRecord = FSnippetList[LIndex];
      if (LRecord.GroupName != LPrevious)
      {
        LGroup = new QStandardItem(LRecord.GroupName);
        LGroup->setEditable(false);
        auto* LEmpty = new QStandardItem;
        LEmpty->setEditable(false);
        Model->appendRow({LGroup, LEmpty});
        LPrevious = LRecord.GroupName;
      }
      auto* LKeyword = new QStandardItem(LRecord.Keyword);
      LKeyword->setData(LIndex, CIndexRole);
      LKeyword->setEditable(false);
      auto* LDescription = new QStandardItem(LRecord.Description);
      LDescription->setEditable(false);
      if (LGroup)
        LGroup->appendRow({LKeyword, LDescription});
      else
        Model->appendRow({LKeyword, LDescription});
      // Keywords are compared across all groups, so the same keyword in a later group takes the
      // selection.
      if (LRecord.Keyword == ASelect)
        LSelected = LKeyword;
    }
    VirtualDrawTree->expandAll();
    SelectItem(LSelected);
  }

  // Only top-level rows with children count as groups, so records with an empty group are never
  // offered as a group name.
  QStringList GroupNames() const
  {
    QStringList LNames;
    for (int LRow = 0; LRow < Model->rowCount(); ++LRow)
      if (Model->item(LRow)->hasChildren())
        LNames.append(Model->item(LRow)->text());
    return LNames;
  }

  // ARecord is a copy that the dialog edits, and a cancelled dialog leaves the list unchanged. The
  // new row is found again by keyword because sorting moves it.
  void AddRecord(TSnippetRecord ARecord)
  {
    if (!ShowSnippetEditDialog(ARecord, GroupNames()))
      return;
    FSnippetList.append(ARecord);
    SortList();
    Build(ARecord.Keyword);
  }

  void ActionEditExecute()
  {
    const int LIndex = SelectedIndex();
    if (LIndex < 0)
      return;
    // Works on a copy, so cancelling leaves the stored record untouched.
    TSnippetRecord LRecord = FSnippetList[LIndex];
    if (!ShowSnippetEditDialog(LRecord, GroupNames()))
      return;
    FSnippetList[LIndex] = LRecord;
    SortList();
    Build(LRecord.Keyword);
  }

  void ActionDeleteExecute()
  {
    const int LIndex = SelectedIndex();
    if (LIndex < 0)
      return;
    FSnippetList.removeAt(LIndex);
    // Rebuilt, so empty groups go and the rows are numbered anew; the row
    // that took the deleted one's place is selected.
    const QString LNext = LIndex < FSnippetList.size() ? FSnippetList[LIndex].Keyword : QString();
    Build(LNext);
  }

  QList<TSnippetRecord> FSnippetList;
};

} // namespace SnippetsFrame

TMyOptionsBaseFrame* OptionsEditorCompletionProposalSnippetsFrame(QWidget* AOwner)
{
  return new SnippetsFrame::TOptionsEditorCompletionProposalSnippetsFrame(AOwner);
}
