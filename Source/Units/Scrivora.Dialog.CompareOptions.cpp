/*
 * Lets the user choose the text comparison's colour theme and its ignore-case, ignore-blanks and
 * special-characters switches. ClassShowModal builds a dialog on the stack and fills it with
 * ReadOptions() from the options container. It runs the dialog modally and calls WriteOptions()
 * only when the result is mrOk, so Cancel, Esc and the close button leave the options as they
 * were.
 */
#include "Scrivora.Dialog.CompareOptions.h"

#include "ModalRunner.h"
#include "Scrivora.Options.Container.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TCompareOptionsDialog::TCompareOptionsDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("CompareOptionsDialog"));
  setWindowTitle(QStringLiteral("Text compare options"));
  auto* LLayout = new QVBoxLayout(this);
  Panel = new QFrame(this);
  Panel->setObjectName(QStringLiteral("Panel"));
  auto* LPanel = new QVBoxLayout(Panel);
  auto* LThemeLabel = new QLabel(QStringLiteral("Color theme"), Panel);
  LThemeLabel->setObjectName(QStringLiteral("LabelColorTheme"));
  ComboBoxColorTheme = new QComboBox(Panel);
  ComboBoxColorTheme->setObjectName(QStringLiteral("ComboBoxColorTheme"));
  LThemeLabel->setBuddy(ComboBoxColorTheme);
  LPanel->addWidget(LThemeLabel);
  LPanel->addWidget(ComboBoxColorTheme);
  // Adds each check box to the panel in call order, so the three calls below also set the boxes'
  // top-to-bottom order.
  const auto LCheckBox = [this, LPanel](const char* AName, const QString& AText)
  {
    auto* LBox = new QCheckBox(AText, Panel);
    LBox->setObjectName(QString::fromLatin1(AName));
    LPanel->addWidget(LBox);
    return LBox;
  };
  CheckBoxIgnoreCase = LCheckBox("CheckBoxIgnoreCase", QStringLiteral("Ignore case"));
  CheckBoxIgnoreBlanks = LCheckBox("CheckBoxIgnoreBlanks", QStringLiteral("Ignore blanks"));
  CheckBoxShowSpecialChars = LCheckBox("CheckBoxShowSpecialChars", QStringLiteral("Show special chars"));
  LPanel->addStretch();
  LLayout->addWidget(Panel, 1);
  PanelButton = new QFrame(this);
  PanelButton->setObjectName(QStringLiteral("PanelButton"));
  auto* LButtons = new QHBoxLayout(PanelButton);
  LButtons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("OK"), PanelButton);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButton);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtons->addWidget(ButtonOK);
  LButtons->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButton);
  Translate();
  // The smaller size is set after Translate(), so the size Translate() records is the one the
  // window had before this call.
  resize(320, 200);
}

void TCompareOptionsDialog::ReadOptions()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  ComboBoxColorTheme->clear();
  // The theme list is rebuilt on every call, so calling ReadOptions again does not duplicate
  // entries.
  ComboBoxColorTheme->addItems(LOptions.HighlighterColorStrings);
  // A stored name that is not offered leaves the box without a choice.
  ComboBoxColorTheme->setCurrentIndex(ComboBoxColorTheme->findText(LOptions.CompareColor(), Qt::MatchExactly));
  CheckBoxIgnoreCase->setChecked(LOptions.CompareIgnoreCase());
  CheckBoxIgnoreBlanks->setChecked(LOptions.CompareIgnoreBlanks());
  CheckBoxShowSpecialChars->setChecked(LOptions.CompareShowSpecialChars());
}

void TCompareOptionsDialog::WriteOptions() const
{
  TOptionsContainer& LOptions = OptionsContainer();
  // No choice keeps the stored theme instead of wiping it.
  if (ComboBoxColorTheme->currentIndex() >= 0)
    LOptions.SetCompareColor(ComboBoxColorTheme->currentText());
  // The three switches are always written. Only the theme has a no-choice case.
  LOptions.SetCompareIgnoreCase(CheckBoxIgnoreCase->isChecked());
  LOptions.SetCompareIgnoreBlanks(CheckBoxIgnoreBlanks->isChecked());
  LOptions.SetCompareShowSpecialChars(CheckBoxShowSpecialChars->isChecked());
}

// The options are read before the run, so the controls show the stored values. Any result other
// than mrOk skips the write.
bool TCompareOptionsDialog::ClassShowModal(QWidget* AOwner)
{
  TCompareOptionsDialog LDialog(AOwner);
  LDialog.ReadOptions();
  if (RunModal(&LDialog) != mrOk)
    return false;
  LDialog.WriteOptions();
  return true;
}
