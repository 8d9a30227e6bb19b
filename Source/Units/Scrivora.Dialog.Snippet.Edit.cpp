/*
 * Builds and runs a modal dialog that edits one snippet record: keyword, description, group,
 * highlighter, execute key, shortcut, an optional cursor position or selection, and the snippet
 * text in an embedded Velloc editor. ShowSnippetEditDialog drives it in a fixed order. It calls
 * Prepare to fill the choice lists and set up the editor, then Fill to copy the record into the
 * controls, runs the dialog modally, and calls WriteBack only when the result is OK. Prepare must
 * come before Fill, because Fill finds combo entries by text or by index in the lists Prepare
 * loads. The two "Active" check boxes exclude each other, and SetFields enables each box's spin
 * edits to match its check box. Every exit passes through done, which stores the window's size and
 * place.
 */
#include "Scrivora.Dialog.Snippet.Edit.h"

#include "Action.h"
#include "Keyboard.h"
#include "ModalRunner.h"
#include "MyControl.SpinEdit.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Highlighter.Choice.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.CompletionProposal.h"
#include "Velloc.LeftMargin.h"
#include "Velloc.Lines.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <limits>

namespace SnippetEditDialog
{

// One shared slot for the dialog. A QPointer turns null once the dialog is deleted, so a deleted
// dialog is never handed out again.
QPointer<TSnippetEditDialog>& Instance()
{
  static QPointer<TSnippetEditDialog> LDialog;
  return LDialog;
}

// The key under which showEvent reads and done writes the form position.
const QString CName = QStringLiteral("Snippet");

// Makes a position spin edit whose range is 1 to the largest int32_t and whose value starts at 1.
// Rows and columns entered here are therefore 1-based and never below 1.
TMySpinEdit* PositionSpin(QWidget* AParent, const char* AName)
{
  auto* LSpin = new TMySpinEdit(AParent);
  LSpin->setObjectName(QString::fromLatin1(AName));
  LSpin->SetRange(1, std::numeric_limits<int32_t>::max());
  LSpin->SetValue(1);
  LSpin->setMinimumWidth(70);
  return LSpin;
}

} // namespace SnippetEditDialog

TSnippetEditDialog::TSnippetEditDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  using SnippetEditDialog::PositionSpin;
  setObjectName(QStringLiteral("SnippetEditDialog"));
  setWindowTitle(QStringLiteral("Snippet"));
  // Maps the 0–255 alpha value to Qt's 0.0–1.0 opacity; for example, 128 gives 128 / 255 ≈ 0.50.
  // Out-of-range values are clamped first, and the call is skipped at 255, where the window stays
  // fully opaque.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  // Each action is parented to the dialog, so it is deleted with the dialog.
  const auto LAction = [this](const char* AName, const QString& ACaption)
  {
    auto* LResult = new TAction(ACaption, this);
    LResult->setObjectName(QString::fromLatin1(AName));
    return LResult;
  };
  ActionSetCursorPosition = LAction("ActionSetCursorPosition", QStringLiteral("Set cursor position"));
  ActionSetSelection = LAction("ActionSetSelection", QStringLiteral("Set selection"));
  ActionAddCurrentWordTag = LAction("ActionAddCurrentWordTag", QStringLiteral("Add current word tag"));
  ActionAddSelectedTextTag = LAction("ActionAddSelectedTextTag", QStringLiteral("Add selected text tag"));
  ActionAddTextTag = LAction("ActionAddTextTag", QStringLiteral("Add text tag"));

  auto* LLayout = new QVBoxLayout(this);
  auto* LTop = new QHBoxLayout;
  auto* LFields = new QFormLayout;
  EditKeyword = new QLineEdit(this);
  EditKeyword->setObjectName(QStringLiteral("EditKeyword"));
  LFields->addRow(QStringLiteral("Keyword"), EditKeyword);
  EditDescription = new QLineEdit(this);
  EditDescription->setObjectName(QStringLiteral("EditDescription"));
  LFields->addRow(QStringLiteral("Description"), EditDescription);
  ComboBoxGroupName = new QComboBox(this);
  ComboBoxGroupName->setObjectName(QStringLiteral("ComboBoxGroupName"));
  // The field is editable with NoInsert, so a typed group name is not added to the list. WriteBack
  // reads currentText, so the typed name still reaches the record.
  ComboBoxGroupName->setEditable(true);
  ComboBoxGroupName->setInsertPolicy(QComboBox::NoInsert);
  LFields->addRow(QStringLiteral("Group name"), ComboBoxGroupName);
  ComboBoxHighlighter = new QComboBox(this);
  ComboBoxHighlighter->setObjectName(QStringLiteral("ComboBoxHighlighter"));
  ComboBoxHighlighter->setMaxVisibleItems(20);
  LFields->addRow(QStringLiteral("Highlighter"), ComboBoxHighlighter);
  ComboBoxExecuteWith = new QComboBox(this);
  ComboBoxExecuteWith->setObjectName(QStringLiteral("ComboBoxExecuteWith"));
  LFields->addRow(QStringLiteral("Execute with"), ComboBoxExecuteWith);
  ComboBoxShortcut = new QComboBox(this);
  ComboBoxShortcut->setObjectName(QStringLiteral("ComboBoxShortcut"));
  ComboBoxShortcut->setMaxVisibleItems(20);
  LFields->addRow(QStringLiteral("Shortcut"), ComboBoxShortcut);
  LTop->addLayout(LFields, 1);

  auto* LBoxes = new QVBoxLayout;
  GroupBoxCursorPosition = new QGroupBox(QStringLiteral("Cursor position"), this);
  GroupBoxCursorPosition->setObjectName(QStringLiteral("GroupBoxCursorPosition"));
  auto* LPosition = new QFormLayout(GroupBoxCursorPosition);
  CheckBoxCursorPositionActive = new QCheckBox(QStringLiteral(" Active"), GroupBoxCursorPosition);
  CheckBoxCursorPositionActive->setObjectName(QStringLiteral("CheckBoxCursorPositionActive"));
  LPosition->addRow(CheckBoxCursorPositionActive);
  SpinEditCursorPositionRow = PositionSpin(GroupBoxCursorPosition, "SpinEditCursorPositionRow");
  LPosition->addRow(QStringLiteral("Row"), SpinEditCursorPositionRow);
  SpinEditCursorPositionColumn = PositionSpin(GroupBoxCursorPosition, "SpinEditCursorPositionColumn");
  LPosition->addRow(QStringLiteral("Column"), SpinEditCursorPositionColumn);
  LBoxes->addWidget(GroupBoxCursorPosition);
  GroupBoxSelection = new QGroupBox(QStringLiteral("Selection"), this);
  GroupBoxSelection->setObjectName(QStringLiteral("GroupBoxSelection"));
  auto* LSelection = new QGridLayout(GroupBoxSelection);
  CheckBoxSelectionActive = new QCheckBox(QStringLiteral(" Active"), GroupBoxSelection);
  CheckBoxSelectionActive->setObjectName(QStringLiteral("CheckBoxSelectionActive"));
  // Row 0 holds the check box across all four grid columns. The spins fill rows 1 and 2 below it.
  LSelection->addWidget(CheckBoxSelectionActive, 0, 0, 1, 4);
  SpinEditSelectionFromRow = PositionSpin(GroupBoxSelection, "SpinEditSelectionFromRow");
  SpinEditSelectionFromColumn = PositionSpin(GroupBoxSelection, "SpinEditSelectionFromColumn");
  SpinEditSelectionToColumn = PositionSpin(GroupBoxSelection, "SpinEditSelectionToColumn");
  SpinEditSelectionToRow = PositionSpin(GroupBoxSelection, "SpinEditSelectionToRow");
  // Each entry places its label at Column and its spin at Column + 1. "From" fields take grid
  // columns 0–1 and "To" fields take columns 2–3; row 1 holds rows and row 2 holds columns.
  const struct
  {
    const char* Caption;
    TMySpinEdit* Spin;
    int Row;
    int Column;
  } LSpins[] = {{"From row", SpinEditSelectionFromRow, 1, 0},
                {"From column", SpinEditSelectionFromColumn, 2, 0},
                {"To row", SpinEditSelectionToRow, 1, 2},
                {"To column", SpinEditSelectionToColumn, 2, 2}};
  for (const auto& LSpin : LSpins)
  {
    auto* LLabel = new QLabel(QString::fromLatin1(LSpin.Caption), GroupBoxSelection);
    LLabel->setBuddy(LSpin.Spin);
    LSelection->addWidget(LLabel, LSpin.Row, LSpin.Column);
    LSelection->addWidget(LSpin.Spin, LSpin.Row, LSpin.Column + 1);
  }
  LBoxes->addWidget(GroupBoxSelection);
  LBoxes->addStretch();
  LTop->addLayout(LBoxes);
  LLayout->addLayout(LTop);

  auto* LSnippetLabel = new QLabel(QStringLiteral("Snippet"), this);
  LSnippetLabel->setObjectName(QStringLiteral("LabelSnippet"));
  LSnippetLabel->setIndent(4);
  LLayout->addWidget(LSnippetLabel);
  Velloc = new TVelloc(this);
  Velloc->setObjectName(QStringLiteral("Velloc"));
  LSnippetLabel->setBuddy(Velloc);
  LLayout->addWidget(Velloc, 1);
  PopupMenu = new QMenu(this);
  PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
  PopupMenu->addAction(ActionSetCursorPosition);
  PopupMenu->addAction(ActionSetSelection);
  PopupMenu->addSeparator()->setObjectName(QStringLiteral("MenuItemDivider"));
  PopupMenu->addAction(ActionAddCurrentWordTag);
  PopupMenu->addAction(ActionAddSelectedTextTag);
  PopupMenu->addAction(ActionAddTextTag);
  // A custom context menu lets a right click show PopupMenu, mapped from editor to screen
  // coordinates, in place of the editor's own menu.
  Velloc->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(Velloc, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APoint) { PopupMenu->popup(Velloc->mapToGlobal(APoint)); });

  PanelButtons = new QFrame(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelButtons);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  // Being the default button, OK is pressed by the Enter key, which passes through ButtonOKClick
  // and its keyword check.
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButtons);

  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  // Cancel also goes through the done override, so the window position is saved on this path too.
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ComboBoxHighlighter, &QComboBox::currentIndexChanged, this, [this] { ComboBoxHighlighterChange(); });
  // At most one of the two is active.
  connect(CheckBoxCursorPositionActive, &QCheckBox::toggled, this,
          [this](bool AChecked)
          {
            // Checking this box unchecks the other one. That box's own toggled handler then also
            // calls SetFields.
            if (AChecked)
              CheckBoxSelectionActive->setChecked(false);
            SetFields();
          });
  connect(CheckBoxSelectionActive, &QCheckBox::toggled, this,
          [this](bool AChecked)
          {
            if (AChecked)
              CheckBoxCursorPositionActive->setChecked(false);
            SetFields();
          });
  connect(ActionSetCursorPosition, &QAction::triggered, this, [this] { ActionSetCursorPositionExecute(); });
  connect(ActionSetSelection, &QAction::triggered, this, [this] { ActionSetSelectionExecute(); });
  // The tag text is only inserted into the snippet at the caret; nothing here expands it.
  connect(ActionAddCurrentWordTag, &QAction::triggered, this,
          [this] { Velloc->InsertTextAtCaret(QStringLiteral("{CurrentWord}")); });
  connect(ActionAddSelectedTextTag, &QAction::triggered, this,
          [this] { Velloc->InsertTextAtCaret(QStringLiteral("{SelectedText}")); });
  connect(ActionAddTextTag, &QAction::triggered, this, [this] { Velloc->InsertTextAtCaret(QStringLiteral("{Text}")); });
  Translate();
  resize(640, 480);
  // Both check boxes start unchecked, so this first call disables all six spin edits.
  SetFields();
}

TSnippetEditDialog::~TSnippetEditDialog()
{
  // The shared slot is cleared only when it points at this dialog, so another instance stored
  // there is kept.
  if (SnippetEditDialog::Instance() == this)
    SnippetEditDialog::Instance() = nullptr;
}

void TSnippetEditDialog::Prepare(const QStringList& AGroupNames)
{
  const TOptionsContainer& LOptions = OptionsContainer();
  // The editor starts with the plain "Text" highlighter before any highlighter is chosen from the
  // list.
  SetHighlighter(Velloc, QStringLiteral("Text"), true);
  // If the default colour theme throws, the error is swallowed and the dialog still opens.
  try
  {
    SetHighlighterColors(Velloc, LOptions.DefaultColor(), true);
  }
  catch (const Exception&)
  {
    // A theme that does not load leaves the editor's colours.
  }
  // The blocker lasts to the end of Prepare. It keeps clearing and refilling the highlighter list
  // from running ComboBoxHighlighterChange for each step.
  const QSignalBlocker LBlocker(ComboBoxHighlighter);
  ComboBoxExecuteWith->clear();
  ComboBoxExecuteWith->addItems({LanguageDataModule().GetConstant(QStringLiteral("Enter")),
                                 LanguageDataModule().GetConstant(QStringLiteral("Space"))});
  // The placeholder is shown while the current index is -1, which is how "no key" is shown and
  // stored.
  ComboBoxExecuteWith->setPlaceholderText(LanguageDataModule().GetConstant(QStringLiteral("ShowOnlyInList")));
  ComboBoxHighlighter->clear();
  ComboBoxHighlighter->addItems(LOptions.HighlighterStrings);
  ComboBoxHighlighter->setPlaceholderText(LanguageDataModule().GetConstant(QStringLiteral("UseOnAllHighlighters")));
  ComboBoxGroupName->clear();
  ComboBoxGroupName->addItems(AGroupNames);
  ComboBoxShortcut->clear();
  ComboBoxShortcut->addItems(ShortCutChoiceTexts());
  // The options are applied first, and the lines after it then switch off completion, sync edit
  // and line state and fix the margin width. ComboBoxHighlighterChange repeats the same steps
  // after each highlighter change.
  OptionsContainer().AssignTo(Velloc);
  Velloc->CompletionProposal()->SetActive(false);
  Velloc->SyncEdit()->SetActive(false);
  Velloc->LeftMargin()->LineState()->SetVisible(false);
  Velloc->LeftMargin()->SetWidth(55);
}

void TSnippetEditDialog::Fill(const TSnippetRecord& ARecord)
{
  EditDescription->setText(ARecord.Description);
  // An index outside the list gives -1, which shows the placeholder. For example, ExecuteWith 2
  // with two entries, or any negative value, gives -1.
  ComboBoxExecuteWith->setCurrentIndex(
      ARecord.ExecuteWith >= 0 && ARecord.ExecuteWith < ComboBoxExecuteWith->count() ? ARecord.ExecuteWith : -1);
  // This box is set before SelectionActive further down. If a record has both flags set, checking
  // the selection box clears this one, so the selection wins.
  CheckBoxCursorPositionActive->setChecked(ARecord.PositionActive);
  {
    // Signals are blocked so that ComboBoxHighlighterChange runs exactly once below, even when the
    // index does not change. Both an empty name and a name missing from the list give -1.
    const QSignalBlocker LBlocker(ComboBoxHighlighter);
    ComboBoxHighlighter->setCurrentIndex(
        ARecord.HighlighterName.isEmpty() ? -1 : ComboBoxHighlighter->findText(ARecord.HighlighterName));
  }
  ComboBoxHighlighterChange();
  // For a group name not in the list, the index becomes -1 and the name is put in the edit text,
  // so it survives a round trip through WriteBack.
  const int LGroup = ComboBoxGroupName->findText(ARecord.GroupName);
  ComboBoxGroupName->setCurrentIndex(LGroup);
  if (LGroup < 0)
    ComboBoxGroupName->setEditText(ARecord.GroupName);
  EditKeyword->setText(ARecord.Keyword);
  SpinEditCursorPositionColumn->SetValue(ARecord.Position.Column);
  SpinEditCursorPositionRow->SetValue(ARecord.Position.Row);
  SpinEditSelectionFromColumn->SetValue(ARecord.SelectionFrom.Column);
  SpinEditSelectionFromRow->SetValue(ARecord.SelectionFrom.Row);
  SpinEditSelectionToColumn->SetValue(ARecord.SelectionTo.Column);
  SpinEditSelectionToRow->SetValue(ARecord.SelectionTo.Row);
  CheckBoxSelectionActive->setChecked(ARecord.SelectionActive);
  // The first, empty entry stands for none.
  ComboBoxShortcut->setCurrentIndex(
      ARecord.ShortCut == 0 ? 0 : std::max(0, int(ComboBoxShortcut->findText(ShortCutToText(ARecord.ShortCut)))));
  // The stored lines are joined with '\n' into one text for the editor.
  Velloc->SetText(ARecord.Snippet.join(u'\n'));
  SetFields();
}

void TSnippetEditDialog::WriteBack(TSnippetRecord& ARecord) const
{
  ARecord.Description = EditDescription->text();
  // ExecuteWith is narrowed to int8_t, with -1 meaning no key is chosen.
  ARecord.ExecuteWith = int8_t(ComboBoxExecuteWith->currentIndex() < 0 ? -1 : ComboBoxExecuteWith->currentIndex());
  ARecord.PositionActive = CheckBoxCursorPositionActive->isChecked();
  // With no list entry chosen, the name is stored empty, which Fill turns back into index -1.
  ARecord.HighlighterName = ComboBoxHighlighter->currentIndex() >= 0 ? ComboBoxHighlighter->currentText() : QString();
  ARecord.GroupName = ComboBoxGroupName->currentText();
  ARecord.Keyword = EditKeyword->text();
  // Positions are built with the column first and the row second.
  ARecord.Position = {SpinEditCursorPositionColumn->Value(), SpinEditCursorPositionRow->Value()};
  ARecord.SelectionFrom = {SpinEditSelectionFromColumn->Value(), SpinEditSelectionFromRow->Value()};
  ARecord.SelectionTo = {SpinEditSelectionToColumn->Value(), SpinEditSelectionToRow->Value()};
  ARecord.SelectionActive = CheckBoxSelectionActive->isChecked();
  // Both index 0, the empty entry, and -1 store 0, which means no shortcut.
  ARecord.ShortCut = ComboBoxShortcut->currentIndex() <= 0 ? 0 : TextToShortCut(ComboBoxShortcut->currentText());
  ARecord.Snippet.clear();
  // The snippet is copied line by line from the editor's line list, replacing any earlier lines in
  // the record.
  const TVellocLines& LLines = *Velloc->Lines();
  for (int32_t LLine = 0; LLine < LLines.Count(); ++LLine)
    ARecord.Snippet.append(LLines[LLine]);
}

void TSnippetEditDialog::SetFields()
{
  const bool LPosition = CheckBoxCursorPositionActive->isChecked();
  SpinEditCursorPositionRow->setEnabled(LPosition);
  SpinEditCursorPositionColumn->setEnabled(LPosition);
  const bool LSelection = CheckBoxSelectionActive->isChecked();
  for (TMySpinEdit* LSpin :
       {SpinEditSelectionFromRow, SpinEditSelectionFromColumn, SpinEditSelectionToColumn, SpinEditSelectionToRow})
    LSpin->setEnabled(LSelection);
}

void TSnippetEditDialog::ComboBoxHighlighterChange()
{
  // A blank name shows plain text; a name without a definition keeps the
  // highlighter that is loaded.
  QString LName = ComboBoxHighlighter->currentIndex() >= 0 ? ComboBoxHighlighter->currentText().trimmed() : QString();
  if (LName.isEmpty())
    LName = QStringLiteral("Text");
  try
  {
    // If SetHighlighter throws, the option and margin steps after it are skipped, and the editor
    // keeps the state it had.
    SetHighlighter(Velloc, LName, true);
    OptionsContainer().AssignTo(Velloc);
    Velloc->CompletionProposal()->SetActive(false);
    Velloc->SyncEdit()->SetActive(false);
    Velloc->LeftMargin()->LineState()->SetVisible(false);
    Velloc->LeftMargin()->SetWidth(55);
  }
  catch (const Exception&)
  {
    // The preview is a help only; the old highlighter stays.
  }
  // The editor is repainted whether or not the change succeeded.
  Velloc->Invalidate();
}

void TSnippetEditDialog::ActionSetCursorPositionExecute()
{
  CheckBoxCursorPositionActive->setChecked(true);
  // Checking the box first also unchecks the selection box and enables the position spins. The
  // caret's view position is then copied into them unchanged.
  const TVellocViewPosition LPosition = Velloc->ViewPosition();
  SpinEditCursorPositionColumn->SetValue(LPosition.Column);
  SpinEditCursorPositionRow->SetValue(LPosition.Row);
}

void TSnippetEditDialog::ActionSetSelectionExecute()
{
  CheckBoxSelectionActive->setChecked(true);
  const TVellocTextPosition LFrom = Velloc->SelectionStartPosition();
  const TVellocTextPosition LTo = Velloc->SelectionEndPosition();
  SpinEditSelectionFromColumn->SetValue(LFrom.Char);
  SpinEditSelectionFromRow->SetValue(LFrom.Line + 1);
  SpinEditSelectionToColumn->SetValue(LTo.Char);
  SpinEditSelectionToRow->SetValue(LTo.Line + 1);
}

void TSnippetEditDialog::showEvent(QShowEvent* AEvent)
{
  TBaseDialog::showEvent(AEvent);
  // The saved size and place are applied after the base class shows the window, then the focus
  // moves to the keyword field.
  ReadFormPosition(this, SnippetEditDialog::CName, true);
  EditKeyword->setFocus();
}

void TSnippetEditDialog::ButtonOKClick()
{
  // A keyword that is empty or only spaces keeps the dialog open with an error, so the record is
  // never written without a keyword.
  if (EditKeyword->text().trimmed().isEmpty())
  {
    ShowErrorMessage(LanguageDataModule().GetErrorMessage(QStringLiteral("EnterKeyword")));
    EditKeyword->setFocus();
    return;
  }
  done(mrOk);
}

// Every way out keeps the size and place.
void TSnippetEditDialog::done(int AResult)
{
  // The position is written before the base class ends the dialog, on OK, on Cancel and on any
  // other close.
  WriteFormPosition(this, SnippetEditDialog::CName, true);
  TBaseDialog::done(AResult);
}

bool ShowSnippetEditDialog(TSnippetRecord& ARecord, const QStringList& AGroupNames)
{
  QPointer<TSnippetEditDialog>& LDialog = SnippetEditDialog::Instance();
  // The dialog is created only when the shared slot is empty.
  if (!LDialog)
    LDialog = new TSnippetEditDialog(nullptr);
  // The unique_ptr owns the dialog for this call, so it is deleted on every return path. Its
  // destructor then empties the shared slot.
  const std::unique_ptr<TSnippetEditDialog> LOwned(LDialog);
  LOwned->Prepare(AGroupNames);
  LOwned->Fill(ARecord);
  // Any result other than OK returns false and leaves the record as it was.
  if (RunModal(LOwned.get()) != mrOk)
    return false;
  LOwned->WriteBack(ARecord);
  return true;
}
