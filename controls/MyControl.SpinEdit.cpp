/*
 * A whole-number spin box whose only state is its line-edit text: Value parses and clamps that
 * text on every read, SetValue writes clamped text, and validate accepts an empty text. Steps
 * start from Value, so an empty box steps from the minimum.
 */
#include "MyControl.SpinEdit.h"

#include <QLineEdit>
#include <algorithm>

TMySpinEdit::TMySpinEdit(QWidget* AParent) : QAbstractSpinBox(AParent)
{
  // Qt would put back the last number on leaving an emptied box.
  setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
  setKeyboardTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  connect(lineEdit(), &QLineEdit::textChanged, this, &TMySpinEdit::TextChanged);
  SetValue(0);
}

void TMySpinEdit::SetRange(int32_t AMin, int32_t AMax)
{
  FMinValue = AMin;
  // An AMax below AMin is raised to AMin, so SetRange(5, 2) gives 5..5.
  FMaxValue = qMax(AMin, AMax);
}

int32_t TMySpinEdit::Value() const
{
  bool LOk = false;
  // Read in 64 bits, so "3000000000" clamps to the maximum instead of failing.
  const qlonglong LValue = Text().trimmed().toLongLong(&LOk);
  if (!LOk)
    return FMinValue;
  return int32_t(std::clamp<qlonglong>(LValue, FMinValue, FMaxValue));
}

void TMySpinEdit::SetValue(int32_t AValue)
{
  SetText(QString::number(qBound(FMinValue, AValue, FMaxValue)));
}

QString TMySpinEdit::Text() const
{
  return lineEdit()->text();
}

void TMySpinEdit::SetText(const QString& AText)
{
  lineEdit()->setText(AText);
}

void TMySpinEdit::stepBy(int ASteps)
{
  // Summed in 64 bits so a step at INT32_MAX cannot overflow before the clamp.
  const qlonglong LValue = qlonglong(Value()) + ASteps;
  SetValue(int32_t(std::clamp<qlonglong>(LValue, FMinValue, FMaxValue)));
  selectAll();
}

QValidator::State TMySpinEdit::validate(QString& AInput, int& APos) const
{
  Q_UNUSED(APos);
  // Empty is a text of its own: the page decides what it stands for.
  if (AInput.isEmpty())
    return QValidator::Acceptable;
  if (AInput == u"-" && FMinValue < 0)
    return QValidator::Intermediate;
  bool LOk = false;
  const qlonglong LValue = AInput.toLongLong(&LOk);
  if (!LOk || AInput.contains(u'+') || AInput.contains(u' '))
    return QValidator::Invalid;
  // Too large is final, but too small is refused only when negative: "1" under a minimum of 10 may
  // still grow into range.
  if (LValue > FMaxValue || (LValue < 0 && LValue < FMinValue))
    return QValidator::Invalid;
  return LValue < FMinValue ? QValidator::Intermediate : QValidator::Acceptable;
}

void TMySpinEdit::fixup(QString& AInput) const
{
  bool LOk = false;
  const qlonglong LValue = AInput.toLongLong(&LOk);
  if (LOk)
    AInput = QString::number(std::clamp<qlonglong>(LValue, FMinValue, FMaxValue));
}

QAbstractSpinBox::StepEnabled TMySpinEdit::stepEnabled() const
{
  StepEnabled LResult = StepNone;
  const int32_t LValue = Value();
  if (LValue < FMaxValue)
    LResult |= StepUpEnabled;
  // Down stays enabled on an empty text, so a step fills in the minimum.
  if (LValue > FMinValue || Text().isEmpty())
    LResult |= StepDownEnabled;
  return LResult;
}
