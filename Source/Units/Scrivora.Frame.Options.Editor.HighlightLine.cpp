/*
 * Options page listing highlight-line rules in a two-column tree, with add, edit and delete
 * actions. GetData copies the container's rule list into FHighlightLineList. Every action changes
 * only that copy and then rebuilds the model with Build, and PutData hands the copy back to the
 * container. Model rows are appended in list order, so a selected row number is also the index
 * into FHighlightLineList, which the edit and delete handlers rely on.
 */
#include "Scrivora.Frame.Options.Editor.HighlightLine.h"

#include "Action.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.HighlightLine.Edit.h"
#include "Scrivora.Frame.Options.ListPage.h"
#include "Scrivora.Options.Container.h"

#include <QStandardItemModel>
#include <QStyle>
#include <QTreeView>

namespace HighlightLineFrame
{

class TOptionsEditorHighlightLineFrame : public TOptionsListFrame
{
public:
  explicit TOptionsEditorHighlightLineFrame(QWidget* AOwner)
      : TOptionsListFrame(AOwner, QStringLiteral("OptionsEditorHighlightLineFrame"),
                          {QStringLiteral("Highlighter"), QStringLiteral("Pattern")}, {150, 297})
  {
    ActionAdd =
        AddAction("ActionAdd", QStringLiteral("Add"), QString(), ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    ActionEdit = AddAction("ActionEdit", QStringLiteral("Edit"), QString(),
                           ThemeIcon("document-edit", QStyle::SP_FileDialogDetailedView));
    ActionDelete =
        AddAction("ActionDelete", QStringLiteral("Delete"), QString(), ThemeIcon("list-remove", QStyle::SP_TrashIcon));
    FinishButtonBar();
    VirtualDrawTree->setRootIsDecorated(false);
    VirtualDrawTree->setIndentation(0);
    // A new rule starts with IgnoreCase false. A cancelled dialog adds nothing; otherwise the rule
    // goes to the end of the list and the view is rebuilt.
    connect(ActionAdd, &QAction::triggered, this,
            [this]
            {
              THighlightLineRecord LRecord;
              LRecord.IgnoreCase = false;
              if (!ShowHighlightLineEditDialog(window(), LRecord))
                return;
              FHighlightLineList.append(LRecord);
              Build();
            });
    connect(ActionEdit, &QAction::triggered, this, [this] { ActionEditExecute(); });
    connect(ActionDelete, &QAction::triggered, this,
            [this]
            {
              // With no selection, SelectedRow is -1 and nothing is removed.
              if (const int LRow = SelectedRow(); LRow >= 0)
              {
                FHighlightLineList.removeAt(LRow);
                Build();
              }
            });
    // A double-click goes through the same path as the Edit action.
    connect(VirtualDrawTree, &QAbstractItemView::doubleClicked, this, [this] { ActionEditExecute(); });
  }

  TAction* ActionAdd = nullptr;
  TAction* ActionEdit = nullptr;
  TAction* ActionDelete = nullptr;

protected:
  void GetData() override
  {
    // Copies the container's list, so edits stay local until PutData.
    FHighlightLineList = *OptionsContainer().HighlightLineList();
    Build();
  }
  void PutData() override
  {
    OptionsContainer().ClearHighlightLineList();
    OptionsContainer().HighlightLineList()->append(FHighlightLineList);
  }
  void SetFields() override {}
  // Only Edit and Delete follow the selection; Add is not changed here.
  void UpdateActions() override
  {
    const bool LSelected = SelectedRow() >= 0;
    for (TAction* LAction : {ActionEdit, ActionDelete})
      if (LAction)
        LAction->setEnabled(LSelected);
  }

private:
  // Gives the row of the selected item, or -1 when nothing is selected. Build keeps that row equal
  // to the rule's index in FHighlightLineList.
  int SelectedRow() const
  {
    const QStandardItem* LItem = SelectedItem();
    return LItem ? LItem->row() : -1;
  }

  // One row per rule in list order; nothing selected afterwards.
  void Build()
  {
    Model->removeRows(0, Model->rowCount());
    // Rules with an empty HighlighterName are shown under the language's AllHighlighters text.
    const QString LAll = LanguageDataModule().GetConstant(QStringLiteral("AllHighlighters"));
    for (const THighlightLineRecord& LRecord : FHighlightLineList)
    {
      auto* LHighlighter = new QStandardItem(LRecord.HighlighterName.isEmpty() ? LAll : LRecord.HighlighterName);
      LHighlighter->setEditable(false);
      auto* LPattern = new QStandardItem(LRecord.Pattern);
      LPattern->setEditable(false);
      Model->appendRow({LHighlighter, LPattern});
    }
    SelectItem(nullptr);
  }

  void ActionEditExecute()
  {
    const int LRow = SelectedRow();
    if (LRow < 0)
      return;
    // The dialog edits a copy, so cancelling leaves the stored rule unchanged.
    THighlightLineRecord LRecord = FHighlightLineList[LRow];
    if (!ShowHighlightLineEditDialog(window(), LRecord))
      return;
    FHighlightLineList[LRow] = LRecord;
    Build();
  }

  QList<THighlightLineRecord> FHighlightLineList;
};

} // namespace HighlightLineFrame

TMyOptionsBaseFrame* OptionsEditorHighlightLineFrame(QWidget* AOwner)
{
  return new HighlightLineFrame::TOptionsEditorHighlightLineFrame(AOwner);
}
