/*
 * Makes a line edit that can be limited to numbers. A validator owned by the edit hands each text
 * the edit would take to IsAllowedText, and SetText applies the same rule to texts set in code.
 * When the focus leaves, a minus sign that is not in front is taken out.
 */
#include "MyControl.Edit.h"

#include <QFocusEvent>
#include <QValidator>

namespace
{

// Judges every new text the edit would take, whether typed, pasted or
// replacing the selection; the text before stays when it refuses.
class TNumberValidator final : public QValidator
{
public:
  // The edit is the validator's parent, so the validator goes with it.
  explicit TNumberValidator(TMyEdit* AEdit) : QValidator(AEdit), FEdit(AEdit) {}

  State validate(QString& AInput, int& /*APos*/) const override
  {
    // Never Intermediate: a text is taken whole or refused, and the cursor position plays no part.
    return FEdit->IsAllowedText(AInput) ? Acceptable : Invalid;
  }

private:
  TMyEdit* FEdit;
};

} // namespace

TMyEdit::TMyEdit(QWidget* AParent) : QLineEdit(AParent), FBoundLabel(new TBoundLabel(this, 4, 2))
{
  setValidator(new TNumberValidator(this));
}

void TMyEdit::SetEditable(bool AValue)
{
  setReadOnly(!AValue);
  // ClickFocus keeps a read-only edit out of the tab order while a click can still focus it.
  setFocusPolicy(AValue ? Qt::StrongFocus : Qt::ClickFocus);
}

bool TMyEdit::IsEmpty()
{
  const bool LEmpty = text().trimmed().isEmpty();
  // The focus moves only to a blank edit that is enabled and visible.
  if (LEmpty && isEnabled() && isVisible())
    setFocus();
  return LEmpty;
}

int TMyEdit::ValueInt() const
{
  bool LOk;
  // Blanks round the number are ignored: " 12 " gives 12, "1.5" and "" give 0.
  const int LValue = text().trimmed().toInt(&LOk);
  return LOk ? LValue : 0;
}

void TMyEdit::SetValueInt(int AValue)
{
  SetText(QString::number(AValue));
}

void TMyEdit::SetText(const QString& AValue)
{
  if (IsAllowedText(AValue))
    setText(AValue);
}

bool TMyEdit::IsAllowedText(const QString& AText) const
{
  if (!FOnlyNumbers || AText.isEmpty())
    return true;
  int LSpots = 0;
  int LMinus = 0;
  int LPlus = 0;
  for (const QChar LChar : AText)
  {
    if (LChar >= QLatin1Char('0') && LChar <= QLatin1Char('9'))
      continue;
    if (LChar == QLatin1Char('.') && FNumbersWithDots)
      continue;
    // Every ',' counts, so the second one makes the count 2 and falls through to refusal: "1,2"
    // passes, "1,2,3" does not.
    if (LChar == QLatin1Char(',') && FNumbersWithSpots && ++LSpots == 1)
      continue;
    if (LChar == QLatin1Char('-') && FNumbersAllowMinus && ++LMinus == 1)
      continue;
    if (LChar == QLatin1Char('+') && FNumbersAllowPlus && ++LPlus == 1)
      continue;
    // Any character no option allows refuses the whole text; where a sign stands is not checked
    // here.
    return false;
  }
  return true;
}

void TMyEdit::focusOutEvent(QFocusEvent* AEvent)
{
  if (FOnlyNumbers && FNumbersAllowMinus)
  {
    QString LText = text();
    const qsizetype LMinus = LText.indexOf(QLatin1Char('-'));
    // Only the first minus is looked at, and only when it is not first: "12-3" becomes "123",
    // "-12" stays.
    if (LMinus > 0)
      LText.remove(LMinus, 1);
    setText(LText);
  }
  QLineEdit::focusOutEvent(AEvent);
}
