#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>

class QWidget;

// The caption a control carries above its left edge: a label beside the
// control (in the control's parent) whose buddy is the control, so a click on
// the label or its mnemonic focuses the control. It follows the control's
// moves and its visibility.
class TBoundLabel : public QObject
{
  Q_OBJECT

public:
  TBoundLabel(QWidget* AControl, int AIndent, int AOffset);

  // Created on first use, in the control's parent at that time.
  QLabel* Label();
  int Indent() const { return FIndent; }
  int Offset() const { return FOffset; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Place();

  QWidget* FControl;
  QPointer<QLabel> FLabel;
  int FIndent;
  int FOffset;
};
