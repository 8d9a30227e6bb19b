/*
 * Edits a list of highlighter and keyword pairs in a two-column grid and stores it in its own
 * section of the settings file, not in an option container. GetData fills the grid from the ini
 * file once per page object. PutData and SetFields do nothing; PutSections erases the section,
 * writes one value per row and sets a flag in a second section. TKeywordDelegate supplies the cell
 * editors and, through OnMove, asks the frame to carry editing up or down; the frame defers that
 * move to the event loop.
 */
#include "Scrivora.Frame.Options.Editor.AdditionalKeywords.h"

#include "Action.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Frame.Options.ListPage.h"
#include "Scrivora.Options.Container.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTreeView>
#include <functional>

namespace AdditionalKeywordsFrame
{

const QString CSection = QStringLiteral("AdditionalKeywords");
const QString CChangedSection = QStringLiteral("AdditionalKeywordsChanged");
// Joins highlighter and keyword in one stored value; reading splits at its first occurrence.
const QString CSeparator = QStringLiteral("@#/%&");

// The first item of the highlighter box and the highlighter given to new rows, read from the
// language constants.
QString AllHighlighters()
{
  return LanguageDataModule().GetConstant(QStringLiteral("AllHighlighters"));
}

// The in-place editors: a highlighter box in the first column, a keyword
// edit in the second. Enter commits the keyword, Esc restores the cell,
// Up and Down commit and go on editing the row above or below.
class TKeywordDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Set by the frame; called with -1 for Up or 1 for Down and the column of the editor that just
  // closed.
  std::function<void(int AStep, int AColumn)> OnMove;

  // Column 0 gets an editable box listing the all-highlighters entry and then the container's
  // highlighter names; column 1 a plain edit; any other column gets no editor.
  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
  {
    if (AIndex.column() == 0)
    {
      auto* LCombo = new QComboBox(AParent);
      LCombo->setObjectName(QStringLiteral("ComboBoxHighlighter"));
      LCombo->setEditable(true);
      LCombo->setInsertPolicy(QComboBox::NoInsert);
      LCombo->setMaxVisibleItems(24);
      // A typed name stays as typed, not completed to the first match.
      LCombo->setCompleter(nullptr);
      LCombo->addItem(AllHighlighters());
      LCombo->addItems(OptionsContainer().HighlighterStrings);
      return LCombo;
    }
    if (AIndex.column() == 1)
    {
      auto* LEdit = new QLineEdit(AParent);
      LEdit->setObjectName(QStringLiteral("EditKeyword"));
      return LEdit;
    }
    return nullptr;
  }

  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
  {
    const QString LText = AIndex.data(Qt::EditRole).toString();
    if (auto* LCombo = qobject_cast<QComboBox*>(AEditor))
    {
      // A text matching no item gives index -1; the edit text is set after the index so a typed
      // name is shown even when it is not in the list.
      const int LItem = LCombo->findText(LText, Qt::MatchExactly | Qt::MatchCaseSensitive);
      LCombo->setCurrentIndex(LItem);
      LCombo->setEditText(LText);
    }
    else if (auto* LEdit = qobject_cast<QLineEdit*>(AEditor))
      LEdit->setText(LText);
  }

  // Takes the box's current text, chosen or typed, so a highlighter name not in the list is stored
  // as it is.
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
  {
    if (auto* LCombo = qobject_cast<QComboBox*>(AEditor))
      AModel->setData(AIndex, LCombo->currentText(), Qt::EditRole);
    else if (auto* LEdit = qobject_cast<QLineEdit*>(AEditor))
      AModel->setData(AIndex, LEdit->text(), Qt::EditRole);
  }

protected:
  // Only key presses on widget editors are handled here; other events, and keys not caught below,
  // go to the base filter.
  bool eventFilter(QObject* AObject, QEvent* AEvent) override
  {
    auto* LEditor = qobject_cast<QWidget*>(AObject);
    if (!LEditor || AEvent->type() != QEvent::KeyPress)
      return QStyledItemDelegate::eventFilter(AObject, AEvent);
    const auto* LKey = static_cast<QKeyEvent*>(AEvent);
    // Up and Down with Shift, Ctrl or Alt are not intercepted and pass to the base filter.
    const bool LPlain = !(LKey->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    switch (LKey->key())
    {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The keyword commits; the highlighter box only takes the key.
      if (qobject_cast<QLineEdit*>(LEditor))
      {
        Q_EMIT const_cast<TKeywordDelegate*>(this)->commitData(LEditor);
        Q_EMIT const_cast<TKeywordDelegate*>(this)->closeEditor(LEditor, QAbstractItemDelegate::NoHint);
      }
      return true;
    // Closes without commitData and with RevertModelCache, so the cell keeps the text it had
    // before editing.
    case Qt::Key_Escape: Q_EMIT closeEditor(LEditor, QAbstractItemDelegate::RevertModelCache); return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
    {
      if (!LPlain)
        break;
      // The column follows from the editor's type, as createEditor made it: a box is column 0, an
      // edit column 1.
      const int LColumn = qobject_cast<QComboBox*>(LEditor) ? 0 : 1;
      // Commit and close come before OnMove, so the move starts from a saved cell.
      Q_EMIT commitData(LEditor);
      Q_EMIT closeEditor(LEditor, QAbstractItemDelegate::NoHint);
      if (OnMove)
        OnMove(LKey->key() == Qt::Key_Up ? -1 : 1, LColumn);
      return true;
    }
    default: break;
    }
    return QStyledItemDelegate::eventFilter(AObject, AEvent);
  }
};

class TOptionsEditorAdditionalKeywordsFrame : public TOptionsListFrame
{
public:
  explicit TOptionsEditorAdditionalKeywordsFrame(QWidget* AOwner)
      : TOptionsListFrame(AOwner, QStringLiteral("OptionsEditorAdditionalKeywordsFrame"),
                          {QStringLiteral("Highlighter"), QStringLiteral("Keyword")}, {184, 263})
  {
    ActionAdd = AddAction("ActionAdd", QStringLiteral("Add"), QStringLiteral("Add"),
                          ThemeIcon("list-add", QStyle::SP_FileDialogNewFolder));
    ActionDelete = AddAction("ActionDelete", QStringLiteral("Delete"), QStringLiteral("Delete selected item"),
                             ThemeIcon("list-remove", QStyle::SP_TrashIcon));
    FinishButtonBar();
    connect(ActionAdd, &QAction::triggered, this, [this] { ActionAddExecute(); });
    connect(ActionDelete, &QAction::triggered, this, [this] { ActionDeleteExecute(); });
    // Parented to the tree, which owns it.
    auto* LDelegate = new TKeywordDelegate(VirtualDrawTree);
    // QueuedConnection runs MoveEdit on a later pass of the event loop rather than inside
    // eventFilter.
    LDelegate->OnMove = [this](int AStep, int AColumn)
    {
      // After the closed editor is gone.
      QMetaObject::invokeMethod(
          this, [this, AStep, AColumn] { MoveEdit(AStep, AColumn); }, Qt::QueuedConnection);
    };
    VirtualDrawTree->setItemDelegate(LDelegate);
    VirtualDrawTree->setRootIsDecorated(false);
    // Single cells are selected, so a move lands in one column; editing starts on a click in a
    // selected cell, a double click or the edit key, such as F2.
    VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectItems);
    VirtualDrawTree->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::DoubleClicked |
                                     QAbstractItemView::EditKeyPressed);
  }

  TAction* ActionAdd;
  TAction* ActionDelete;

protected:
  // Read once a dialog run, so edits survive a page switch and an import.
  void GetData() override
  {
    // Later calls, such as from ShowFrame or RefreshData, leave the grid alone, so unsaved rows
    // survive; the first call clears the grid before reading.
    if (FLoaded)
      return;
    FLoaded = true;
    Model->removeRows(0, Model->rowCount());
    // Without an ini file the list stays empty.
    if (!AppParams.UseIni)
      return;
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni), QStringConverter::Utf8);
    QStringList LLines;
    LIni.ReadSectionValues(CSection, LLines);
    for (const QString& LLine : LLines)
    {
      // The key before '=' is ignored, since keys are rewritten on save; with no '=' indexOf gives
      // -1 and the whole line is the value. "3=Pascal@#/%&begin" gives highlighter "Pascal" and
      // keyword "begin".
      const QString LValue = LLine.mid(LLine.indexOf(u'=') + 1);
      const qsizetype LAt = LValue.indexOf(CSeparator);
      // A value without the separator keeps its text as a keyword of no highlighter.
      AppendRow(LAt < 0 ? QString() : LValue.left(LAt), LAt < 0 ? LValue : LValue.mid(LAt + CSeparator.size()));
    }
    if (Model->rowCount() > 0)
      SelectItem(Model->item(0, 0));
  }
  void PutData() override {}
  // Rewrites the whole list on every save: the section is erased, rows go under keys 0, 1, 2 in
  // grid order, and the Changed flag is set true even when nothing changed.
  void PutSections(TCustomIniFile& AFile) override
  {
    // Open editors give their text first.
    VirtualDrawTree->setFocus();
    AFile.EraseSection(CSection);
    for (int LRow = 0; LRow < Model->rowCount(); ++LRow)
      AFile.WriteString(CSection, QString::number(LRow),
                        Model->item(LRow, 0)->text() + CSeparator + Model->item(LRow, 1)->text());
    AFile.WriteBoolean(CChangedSection, QStringLiteral("Changed"), true);
  }
  void SetFields() override {}
  // Delete is enabled only while a cell is current.
  void UpdateActions() override
  {
    if (ActionDelete)
      ActionDelete->setEnabled(VirtualDrawTree->currentIndex().isValid());
  }

private:
  // An ARow of -1 appends the pair; otherwise it is inserted before row ARow.
  void AppendRow(const QString& AHighlighter, const QString& AKeyword, int ARow = -1)
  {
    QList<QStandardItem*> LItems{new QStandardItem(AHighlighter), new QStandardItem(AKeyword)};
    if (ARow < 0)
      Model->appendRow(LItems);
    else
      Model->insertRow(ARow, LItems);
  }

  // Inserts the new row above the current one, or at the end when none is current, and selects its
  // first cell.
  void ActionAddExecute()
  {
    const QModelIndex LCurrent = VirtualDrawTree->currentIndex();
    const int LRow = LCurrent.isValid() ? LCurrent.row() : Model->rowCount();
    AppendRow(AllHighlighters(), QString(), LRow);
    SelectItem(Model->item(LRow, 0));
    // So the keys go on in the grid: Right, then F2 edits the keyword.
    VirtualDrawTree->setFocus();
  }

  // Deleting row 2 of 5 selects the row that moves into place at 2; deleting the last row, 4,
  // selects the new last row, 3; deleting the only row clears the selection.
  void ActionDeleteExecute()
  {
    const QModelIndex LCurrent = VirtualDrawTree->currentIndex();
    if (!LCurrent.isValid())
      return;
    const int LRow = LCurrent.row();
    Model->removeRow(LRow);
    if (Model->rowCount() > 0)
      SelectItem(Model->item(std::min(LRow, Model->rowCount() - 1), 0));
    else
      SelectItem(nullptr);
  }

  // Up on the first row and Down on the last stay on it.
  void MoveEdit(int AStep, int AColumn)
  {
    const QModelIndex LCurrent = VirtualDrawTree->currentIndex();
    if (!LCurrent.isValid())
      return;
    // Up on row 0 clamps -1 to 0; Down on the last of 5 rows clamps 5 to 4. Editing reopens on the
    // same column in the target row.
    const int LRow = std::clamp(LCurrent.row() + AStep, 0, Model->rowCount() - 1);
    const QModelIndex LTarget = Model->index(LRow, AColumn);
    VirtualDrawTree->setCurrentIndex(LTarget);
    VirtualDrawTree->edit(LTarget);
  }

  // Set by the first GetData and never cleared in this class.
  bool FLoaded = false;
};

} // namespace AdditionalKeywordsFrame

// The only way to make this page from outside its namespace; the caller gets the base type.
TMyOptionsBaseFrame* OptionsEditorAdditionalKeywordsFrame(QWidget* AOwner)
{
  return new AdditionalKeywordsFrame::TOptionsEditorAdditionalKeywordsFrame(AOwner);
}
