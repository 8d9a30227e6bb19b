/*
 * Edits one highlight line rule in a modal dialog. ShowHighlightLineEditDialog makes the dialog
 * and calls Prepare to load the highlighter names, then Fill to copy the record into the controls.
 * It runs the dialog modally and calls WriteBack only when the result is OK, so a cancelled edit
 * leaves the record as it was. The OK button refuses a blank pattern. done stores the window's
 * size and place under the "HighlightLine" name, and showEvent reads them back.
 */
#include "Scrivora.Dialog.HighlightLine.Edit.h"

#include "ModalRunner.h"
#include "MyControl.ComboBox.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Position.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace HighlightLineEditDialog
{

QPointer<THighlightLineEditDialog>& Instance()
{
  // A guarded pointer that becomes null once the dialog is deleted, so a test of it never sees a
  // dangling dialog.
  static QPointer<THighlightLineEditDialog> LDialog;
  return LDialog;
}

const QString CName = QStringLiteral("HighlightLine");

} // namespace HighlightLineEditDialog

THighlightLineEditDialog::THighlightLineEditDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("HighlightLineEditDialog"));
  setWindowTitle(QStringLiteral("Highlight line"));
  // Skipped at 255, which is full opacity; other values are clamped to 0..255 and scaled, so 204
  // gives an opacity of 0.8.
  if (OptionsContainer().AlphaBlendValue() != 255)
    setWindowOpacity(std::clamp(OptionsContainer().AlphaBlendValue(), 0, 255) / 255.0);
  auto* LLayout = new QVBoxLayout(this);
  PanelTop = new QFrame(this);
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  auto* LFields = new QFormLayout(PanelTop);
  ComboBoxHighlighter = new QComboBox(PanelTop);
  ComboBoxHighlighter->setObjectName(QStringLiteral("ComboBoxHighlighter"));
  ComboBoxHighlighter->setMaxVisibleItems(20);
  LFields->addRow(QStringLiteral("Highlighter"), ComboBoxHighlighter);
  EditPattern = new QLineEdit(PanelTop);
  EditPattern->setObjectName(QStringLiteral("EditPattern"));
  LFields->addRow(QStringLiteral("Pattern"), EditPattern);
  CheckBoxIgnoreCase = new QCheckBox(QStringLiteral("Ignore case"), PanelTop);
  CheckBoxIgnoreCase->setObjectName(QStringLiteral("CheckBoxIgnoreCase"));
  LFields->addRow(QString(), CheckBoxIgnoreCase);
  ColorComboBoxBackground = new TMyColorComboBox(PanelTop);
  ColorComboBoxBackground->setObjectName(QStringLiteral("ColorComboBoxBackground"));
  LFields->addRow(QStringLiteral("Background color"), ColorComboBoxBackground);
  ColorComboBoxForeground = new TMyColorComboBox(PanelTop);
  ColorComboBoxForeground->setObjectName(QStringLiteral("ColorComboBoxForeground"));
  LFields->addRow(QStringLiteral("Foreground color"), ColorComboBoxForeground);
  for (TMyColorComboBox* LBox : {ColorComboBoxBackground, ColorComboBoxForeground})
    LBox->SetSystemColors(true);
  LLayout->addWidget(PanelTop);
  LLayout->addStretch();
  PanelButtons = new QFrame(this);
  PanelButtons->setObjectName(QStringLiteral("PanelButtons"));
  auto* LButtons = new QHBoxLayout(PanelButtons);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelButtons);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButtons);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButtons);
  Translate();
  resize(400, 230);
}

THighlightLineEditDialog::~THighlightLineEditDialog()
{
  // Cleared only when the shared pointer still names this dialog, so deleting another instance
  // leaves it alone.
  if (HighlightLineEditDialog::Instance() == this)
    HighlightLineEditDialog::Instance() = nullptr;
}

void THighlightLineEditDialog::Prepare()
{
  // Cleared first, so repeated calls do not add the names twice; Fill must come after this, as it
  // looks names up among these items.
  ComboBoxHighlighter->clear();
  ComboBoxHighlighter->addItems(OptionsContainer().HighlighterStrings);
  // The placeholder is shown while the index is -1, which is the state WriteBack turns into an
  // empty highlighter name.
  ComboBoxHighlighter->setPlaceholderText(LanguageDataModule().GetConstant(QStringLiteral("UseOnAllHighlighters")));
}

void THighlightLineEditDialog::Fill(const THighlightLineRecord& ARecord)
{
  // An empty name selects nothing (-1). findText also gives -1 for a name missing from the list,
  // so such a name shows the placeholder and is written back empty on OK.
  ComboBoxHighlighter->setCurrentIndex(
      ARecord.HighlighterName.isEmpty() ? -1 : ComboBoxHighlighter->findText(ARecord.HighlighterName));
  EditPattern->setText(ARecord.Pattern);
  ColorComboBoxBackground->SetColorText(ARecord.Background);
  ColorComboBoxForeground->SetColorText(ARecord.Foreground);
  CheckBoxIgnoreCase->setChecked(ARecord.IgnoreCase);
}

void THighlightLineEditDialog::WriteBack(THighlightLineRecord& ARecord) const
{
  ARecord.HighlighterName = ComboBoxHighlighter->currentIndex() >= 0 ? ComboBoxHighlighter->currentText() : QString();
  ARecord.Pattern = EditPattern->text();
  ARecord.Background = ColorComboBoxBackground->ColorText();
  ARecord.Foreground = ColorComboBoxForeground->ColorText();
  ARecord.IgnoreCase = CheckBoxIgnoreCase->isChecked();
}

void THighlightLineEditDialog::showEvent(QShowEvent* AEvent)
{
  TBaseDialog::showEvent(AEvent);
  ReadFormPosition(this, HighlightLineEditDialog::CName, true);
  // After the window's own first focus, which selects the text.
  QTimer::singleShot(0, this,
                     [this]
                     {
                       // deselect followed by end(false) leaves the cursor after the last
                       // character with nothing selected, so typing adds to the pattern rather
                       // than replacing it.
                       EditPattern->setFocus();
                       EditPattern->deselect();
                       EditPattern->end(false);
                     });
}

void THighlightLineEditDialog::ButtonOKClick()
{
  // A pattern of only spaces counts as empty; the dialog stays open with the focus back in the
  // field, and the record is untouched.
  if (EditPattern->text().trimmed().isEmpty())
  {
    ShowErrorMessage(LanguageDataModule().GetErrorMessage(QStringLiteral("EnterPattern")));
    EditPattern->setFocus();
    return;
  }
  done(mrOk);
}

// Every way out keeps the size and place.
void THighlightLineEditDialog::done(int AResult)
{
  WriteFormPosition(this, HighlightLineEditDialog::CName, true);
  TBaseDialog::done(AResult);
}

bool ShowHighlightLineEditDialog(QWidget* AOwner, THighlightLineRecord& ARecord)
{
  QPointer<THighlightLineEditDialog>& LDialog = HighlightLineEditDialog::Instance();
  // Built only when no dialog exists, and AOwner is used only in that case.
  if (!LDialog)
    LDialog = new THighlightLineEditDialog(AOwner);
  // The unique_ptr deletes the dialog when this function returns, on OK or not; the destructor
  // then clears the shared pointer, so the next call builds a new dialog.
  const std::unique_ptr<THighlightLineEditDialog> LOwned(LDialog);
  LOwned->Prepare();
  LOwned->Fill(ARecord);
  // Any result other than OK leaves ARecord as it was.
  if (RunModal(LOwned.get()) != mrOk)
    return false;
  LOwned->WriteBack(ARecord);
  return true;
}
