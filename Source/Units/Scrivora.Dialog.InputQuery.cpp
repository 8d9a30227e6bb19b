/*
 * Builds a small modal dialog that asks for one value: either a text in a line edit, with an
 * optional admin check box, or a whole number in a spin box. The constructor creates every input
 * hidden. Each of the two static ClassShowModal overloads shows only the control it needs, runs
 * the dialog through RunModal and writes the caller's reference only when the result is mrOk. The
 * text overload turns a " (admin)" suffix into the check box state on the way in and back into the
 * suffix on the way out.
 */
#include "Scrivora.Dialog.InputQuery.h"

#include "ModalRunner.h"
#include "RaRuraru.Utils.Forms.h"
#include "Scrivora.DataModule.Language.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <limits>

namespace
{
// Removed from the shown text when the box starts checked, and appended again on OK when the box
// is checked.
const QString CAdminSuffix = QStringLiteral(" (admin)");

// The check box caption is a blank followed by the translated "Admin" constant, or by the English
// word when the language module returns an empty text.
QString AdminText()
{
  const QString LText = LanguageDataModule().GetConstant(QStringLiteral("Admin"));
  return u' ' + (LText.isEmpty() ? QStringLiteral("Admin") : LText);
}
} // namespace

TInputQueryDialog::TInputQueryDialog(QWidget* AOwner) : TBaseDialog(AOwner)
{
  setObjectName(QStringLiteral("InputQueryDialog"));
  setWindowTitle(QStringLiteral("Caption"));

  auto* LLayout = new QVBoxLayout(this);
  PanelTop = new QFrame(this);
  PanelTop->setObjectName(QStringLiteral("PanelTop"));
  auto* LTopLayout = new QVBoxLayout(PanelTop);
  SpinEdit = new QSpinBox(PanelTop);
  SpinEdit->setObjectName(QStringLiteral("SpinEdit"));
  // Digits only, no negative numbers; no upper limit unless one is given.
  SpinEdit->setRange(0, std::numeric_limits<int>::max());
  // Every value control starts hidden, so the text overload never shows the spin box and the
  // number overload never shows the line edit.
  SpinEdit->setVisible(false);
  EditValue = new QLineEdit(PanelTop);
  EditValue->setObjectName(QStringLiteral("EditValue"));
  EditValue->setVisible(false);
  LabelValue = new QLabel(PanelTop);
  LabelValue->setObjectName(QStringLiteral("LabelValue"));
  LabelValue->setBuddy(EditValue);
  LabelValue->setVisible(false);
  CheckBoxAdmin = new QCheckBox(QStringLiteral(" Admin"), PanelTop);
  CheckBoxAdmin->setObjectName(QStringLiteral("CheckBoxAdmin"));
  CheckBoxAdmin->setVisible(false);
  LTopLayout->addWidget(SpinEdit);
  LTopLayout->addWidget(LabelValue);
  LTopLayout->addWidget(EditValue);
  LTopLayout->addWidget(CheckBoxAdmin);
  LTopLayout->addStretch();
  LLayout->addWidget(PanelTop, 1);

  PanelButton = new QFrame(this);
  PanelButton->setObjectName(QStringLiteral("PanelButton"));
  auto* LButtonLayout = new QHBoxLayout(PanelButton);
  LButtonLayout->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"), PanelButton);
  ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), PanelButton);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  // The result codes set here are what RunModal hands back to ClassShowModal.
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  LButtonLayout->addWidget(ButtonOK);
  LButtonLayout->addWidget(ButtonCancel);
  LLayout->addWidget(PanelButton);
  resize(320, 120);
  // Runs last, so every control created above already exists when it is translated.
  Translate();
}

int TInputQueryDialog::ClassShowModal(QWidget* AOwner, const QString& ACaption, QString& AValue, int AWidth,
                                      bool AShowAdmin)
{
  TInputQueryDialog LDialog(AOwner);
  // A width of zero or less keeps the default width of 320.
  if (AWidth > 0)
    LDialog.resize(AWidth, LDialog.height());
  SetFormCaption(&LDialog, nullptr, ACaption);
  LDialog.EditValue->setVisible(true);
  LDialog.CheckBoxAdmin->setVisible(AShowAdmin);
  QString LText = AValue;
  if (AShowAdmin)
  {
    LDialog.CheckBoxAdmin->setText(AdminText());
    // The box starts checked when "(admin)" appears anywhere in the value. For example, "Server
    // (admin)" shows "Server" with the box checked.
    LDialog.CheckBoxAdmin->setChecked(AValue.contains(QStringLiteral("(admin)")));
    if (LDialog.CheckBoxAdmin->isChecked())
      LText.remove(CAdminSuffix);
  }
  LDialog.EditValue->setText(LText);
  const int LResult = RunModal(&LDialog);
  // On Cancel or any other result, AValue is left as it was and that result is returned.
  if (LResult != mrOk)
    return LResult;
  AValue = LDialog.EditValue->text();
  // The suffix is added only when the box was offered; without AShowAdmin the edit's text comes
  // back as typed.
  if (AShowAdmin && LDialog.CheckBoxAdmin->isChecked())
    AValue += CAdminSuffix;
  return mrOk;
}

int TInputQueryDialog::ClassShowModal(QWidget* AOwner, const QString& ACaption, int& AValue, int AMinValue,
                                      int AMaxValue)
{
  TInputQueryDialog LDialog(AOwner);
  QString LCaption = ACaption;
  // The range goes into the caption only when both bounds are nonzero. For example, 1 and 10 give
  // "Caption 1-10".
  if (AMinValue != 0 && AMaxValue != 0)
    LCaption += QStringLiteral(" %1-%2").arg(AMinValue).arg(AMaxValue);
  SetFormCaption(&LDialog, nullptr, LCaption);
  // A zero bound means "not given" and keeps the constructor's range of 0 to the largest int.
  if (AMaxValue != 0)
    LDialog.SpinEdit->setMaximum(AMaxValue);
  if (AMinValue != 0)
    LDialog.SpinEdit->setMinimum(AMinValue);
  LDialog.SpinEdit->setVisible(true);
  // The value is set after the range, so QSpinBox clamps it. For example, 50 with a maximum of 10
  // shows 10.
  LDialog.SpinEdit->setValue(AValue);
  const int LResult = RunModal(&LDialog);
  if (LResult == mrOk)
    AValue = LDialog.SpinEdit->value();
  return LResult;
}
