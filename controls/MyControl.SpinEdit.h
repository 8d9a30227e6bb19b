#pragma once

#include <QAbstractSpinBox>
#include <cstdint>
#include <limits>

// A whole-number spin edit that may hold an empty text: a page reads either
// its value or its text. The range is always set (no upper bound is
// INT32_MAX), so large values are never clamped to a default range.
class TMySpinEdit : public QAbstractSpinBox
{
  Q_OBJECT

public:
  explicit TMySpinEdit(QWidget* AParent = nullptr);

  int32_t MinValue() const { return FMinValue; }
  int32_t MaxValue() const { return FMaxValue; }
  void SetRange(int32_t AMin, int32_t AMax);
  // The number shown; the minimum for an empty or unreadable text.
  int32_t Value() const;
  void SetValue(int32_t AValue);
  QString Text() const;
  void SetText(const QString& AText);

  void stepBy(int ASteps) override;
  QValidator::State validate(QString& AInput, int& APos) const override;
  void fixup(QString& AInput) const override;

Q_SIGNALS:
  void TextChanged(const QString& AText);

protected:
  StepEnabled stepEnabled() const override;

private:
  int32_t FMinValue = 0;
  int32_t FMaxValue = std::numeric_limits<int32_t>::max();
};
