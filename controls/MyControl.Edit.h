#pragma once

#include "Color.h"
#include "MyControl.BoundLabel.h"

#include <QLineEdit>
#include <functional>

using TValidateEvent = std::function<void(QObject* ASender, bool& AError)>;

// An edit with a label above it and optional number-only input: digits, and
// "." / "," / "-" / "+" as the options allow (",", "-" and "+" once each).
// Typing, pasting and setting the text are refused when a character of the
// new text is not allowed; an empty text is always allowed.
class TMyEdit : public QLineEdit
{
  Q_OBJECT

public:
  explicit TMyEdit(QWidget* AParent = nullptr);

  QLabel* BoundLabel() { return FBoundLabel->Label(); }

  bool EnterToTab() const { return FEnterToTab; }
  void SetEnterToTab(bool AValue) { FEnterToTab = AValue; }
  bool OnlyNumbers() const { return FOnlyNumbers; }
  void SetOnlyNumbers(bool AValue) { FOnlyNumbers = AValue; }
  bool NumbersWithDots() const { return FNumbersWithDots; }
  void SetNumbersWithDots(bool AValue) { FNumbersWithDots = AValue; }
  bool NumbersWithSpots() const { return FNumbersWithSpots; }
  void SetNumbersWithSpots(bool AValue) { FNumbersWithSpots = AValue; }
  bool NumbersAllowMinus() const { return FNumbersAllowMinus; }
  void SetNumbersAllowMinus(bool AValue) { FNumbersAllowMinus = AValue; }
  bool NumbersAllowPlus() const { return FNumbersAllowPlus; }
  void SetNumbersAllowPlus(bool AValue) { FNumbersAllowPlus = AValue; }
  TColor ErrorColor() const { return FErrorColor; }
  void SetErrorColor(TColor AValue) { FErrorColor = AValue; }
  // Editable and a tab stop, or read-only and skipped when tabbing.
  void SetEditable(bool AValue);

  TValidateEvent OnValidate;

  // True when the text is blank; the edit then takes the focus.
  bool IsEmpty();
  // 0 when the text is no integer.
  int ValueInt() const;
  void SetValueInt(int AValue);
  // Sets the whole text, when number-only input allows it.
  void SetText(const QString& AValue);
  // Whether the text is allowed by the number options.
  bool IsAllowedText(const QString& AText) const;

protected:
  void focusOutEvent(QFocusEvent* AEvent) override;

private:
  TBoundLabel* FBoundLabel;
  bool FEnterToTab = false;
  bool FOnlyNumbers = false;
  bool FNumbersWithDots = false;
  bool FNumbersWithSpots = false;
  bool FNumbersAllowMinus = false;
  bool FNumbersAllowPlus = false;
  TColor FErrorColor = 0xE1E1FF;
};
