/*
 * Checks the behaviour of the My* controls: TMyEdit filters typed, pasted and set text when
 * limited to numbers and tidies the text when it loses focus; TMyColorComboBox maps colour
 * identifiers and table entries to shown names; TMyComboBox reports wheel and key events and
 * strips quotes from pastes; TMyProgressBar handles bulk steps. TEditWindow shows a real window
 * and gives the edit the focus, so that simulated keys and clipboard shortcuts reach it.
 */
#include "ColorNames.h"
#include "MyControl.ComboBox.h"
#include "MyControl.Edit.h"
#include "MyControl.Panel.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

// An edit on a shown window, with a second widget to move the focus to.
struct TEditWindow
{
  // Window parents Edit and Other, so both raw pointers are deleted together with it.
  QWidget Window;
  TMyEdit* Edit;
  QLineEdit* Other;

  TEditWindow()
  {
    auto* LLayout = new QVBoxLayout(&Window);
    Edit = new TMyEdit(&Window);
    Other = new QLineEdit(&Window);
    LLayout->addWidget(Edit);
    LLayout->addWidget(Other);
    Edit->SetOnlyNumbers(true);
    Edit->SetNumbersAllowMinus(true);
    Window.show();
    Window.activateWindow();
    // Focus is set last, after the window is shown, so that the keyClicks that follow go to the
    // edit.
    Edit->setFocus();
  }
};

TEST(MyEditTest, NumberOnlyTyping)
{
  struct TCase
  {
    const char* Typed;
    const char* Shown;
    const char* AfterLeaving;
  };
  // While typing, a second "-" and any letter are refused, but a minus after a digit is shown; it
  // is removed only when focus leaves ("1-2" becomes "12").
  const TCase LCases[] = {
      {"--", "-", "-"},
      {"1-2", "1-2", "12"},
      {"12a3", "123", "123"},
      {"-5", "-5", "-5"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Typed);
    // A fresh window for each case means no text or focus carries over from the previous case.
    TEditWindow L;
    QTest::keyClicks(L.Edit, QString::fromLatin1(LCase.Typed));
    EXPECT_EQ(L.Edit->text(), QString::fromLatin1(LCase.Shown));
    L.Other->setFocus();
    // The tidy-up on leaving is triggered by a FocusOut event, which the test also sends directly
    // to the edit.
    QFocusEvent LOut(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(L.Edit, &LOut);
    EXPECT_EQ(L.Edit->text(), QString::fromLatin1(LCase.AfterLeaving));
  }
}

TEST(MyEditTest, ClipboardAndBackspaceStillWork)
{
  TEditWindow L;
  QClipboard* LClipboard = QApplication::clipboard();
  LClipboard->setText(QStringLiteral("1a"));
  QTest::keyClick(L.Edit, Qt::Key_V, Qt::ControlModifier);
  // "1a" is refused as a whole instead of being filtered down to "1", so the edit stays empty.
  EXPECT_EQ(L.Edit->text(), QString());
  LClipboard->setText(QStringLiteral("42"));
  QTest::keyClick(L.Edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(L.Edit->text(), QStringLiteral("42"));
  QTest::keyClick(L.Edit, Qt::Key_Backspace);
  EXPECT_EQ(L.Edit->text(), QStringLiteral("4"));
  L.Edit->selectAll();
  QTest::keyClick(L.Edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(L.Edit->text(), QString());
  // The cut removed the selected "4" from the edit and put it on the clipboard.
  EXPECT_EQ(LClipboard->text(), QStringLiteral("4"));
  L.Edit->SetText(QStringLiteral("x1"));
  // SetText applies the same filter as typing: neither "x1" nor its digit appears.
  EXPECT_EQ(L.Edit->text(), QString());
  L.Edit->SetText(QStringLiteral("7"));
  L.Edit->selectAll();
  QTest::keyClick(L.Edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(LClipboard->text(), QStringLiteral("7"));
}

TEST(MyEditTest, OptionsAndValues)
{
  TMyEdit LEdit;
  EXPECT_EQ(LEdit.ErrorColor(), 0xE1E1FFu);
  // Before SetOnlyNumbers, any text passes.
  EXPECT_TRUE(LEdit.IsAllowedText(QStringLiteral("1a")));
  LEdit.SetOnlyNumbers(true);
  LEdit.SetNumbersWithSpots(true);
  LEdit.SetNumbersWithDots(true);
  // With both options on, "1.2.3,4" passes, while "1,2,3" and a leading plus fail.
  EXPECT_TRUE(LEdit.IsAllowedText(QStringLiteral("1.2.3,4")));
  EXPECT_FALSE(LEdit.IsAllowedText(QStringLiteral("1,2,3")));
  EXPECT_FALSE(LEdit.IsAllowedText(QStringLiteral("+1")));
  LEdit.SetOnlyNumbers(false);
  LEdit.setText(QStringLiteral("12a"));
  // Text that is not a whole integer reads as 0, not as its leading 12.
  EXPECT_EQ(LEdit.ValueInt(), 0);
  LEdit.SetValueInt(-17);
  EXPECT_EQ(LEdit.text(), QStringLiteral("-17"));
  EXPECT_EQ(LEdit.ValueInt(), -17);
  LEdit.setText(QStringLiteral("   "));
  // Text made only of spaces counts as empty.
  EXPECT_TRUE(LEdit.IsEmpty());
  LEdit.SetEditable(false);
  EXPECT_TRUE(LEdit.isReadOnly());
  // SetEditable(false) makes the edit read-only and limits its focus to clicks.
  EXPECT_EQ(LEdit.focusPolicy(), Qt::ClickFocus);
}

TEST(MyColorComboBoxTest, ColorText)
{
  TMyColorComboBox LBox;
  // Takes the colour identifier; the entry shown is the table name "Red".
  LBox.SetColorText(QStringLiteral("clRed"));
  EXPECT_EQ(LBox.Selected(), clRed);
  EXPECT_EQ(LBox.ColorText(), QStringLiteral("clRed"));
  EXPECT_EQ(LBox.currentText(), QStringLiteral("Red"));
  LBox.SetColorText(QString());
  // With IncludeNone off, an empty text keeps the previous colour; once it is on, empty text
  // selects clNone and shows "None".
  EXPECT_EQ(LBox.Selected(), clRed);
  LBox.SetColorText(QStringLiteral("nonsense"));
  // An unknown identifier falls back to clBlack.
  EXPECT_EQ(LBox.Selected(), clBlack);
  LBox.SetColorText(QStringLiteral("$00123456"));
  // The "$" hex form selects a colour that is not in the table, so it is shown as "Custom...".
  EXPECT_EQ(LBox.Selected(), 0x123456u);
  EXPECT_EQ(LBox.currentText(), QStringLiteral("Custom..."));
  LBox.SetIncludeNone(true);
  LBox.SetColorText(QString());
  EXPECT_EQ(LBox.Selected(), clNone);
  EXPECT_EQ(LBox.currentText(), QStringLiteral("None"));
}

TEST(MyColorComboBoxTest, NamesFollowTheTable)
{
  struct TCase
  {
    TColor Color;
    const char* Name;
  };
  // Names are looked up by exact colour value; values missing from the table give "Custom...".
  const TCase LCases[] = {
      {0xA4A0A0, "Medium Gray"},
      {0xF0CAA6, "Sky Blue"},
      {0x0000FF, "Red"},
      {0xFF000000, "Scroll Bar"},
      {0xFF000018, "Info Background"},
      {0xFF000019, "Custom..."},
      {0xFF00001C, "Gradien Inactive Caption"},
      {0xFF00001E, "Menu Bar"},
      {clDefault, "Default"},
      {0x010203, "Custom..."},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(ColorBoxColorName(LCase.Color), QString::fromLatin1(LCase.Name)) << LCase.Color;
  // Entry 9 is the name used for clRed, as the next check shows. ResetReplaceableTexts restores
  // the defaults so later tests see the original names.
  SetColorNameText(9, QStringLiteral("Rot"));
  EXPECT_EQ(ColorBoxColorName(clRed), QStringLiteral("Rot"));
  ResetReplaceableTexts();
}

TEST(MyComboBoxTest, WheelFiresButKeepsTheSelectionWhenOff)
{
  QWidget LWindow;
  auto* LBox = new TMyComboBox(&LWindow);
  LBox->addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  LBox->setCurrentIndex(1);
  LWindow.show();
  int LFired = 0;
  // The handler runs for every wheel event, including those that leave the selection alone. -120
  // is one notch down.
  LBox->OnMouseWheel = [&](QObject*, TShiftState, int ADelta, QPoint)
  {
    ++LFired;
    EXPECT_EQ(ADelta, -120);
  };
  auto Wheel = [&]
  {
    QWheelEvent LEvent(QPointF(5, 5), LBox->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(LBox, &LEvent);
  };
  Wheel();
  EXPECT_EQ(LFired, 1);
  // The wheel is off by default, so the handler fires while the index stays at 1; once the wheel
  // is on, the same notch moves the selection to 2.
  EXPECT_EQ(LBox->currentIndex(), 1);
  LBox->SetUseMouseWheel(true);
  Wheel();
  EXPECT_EQ(LFired, 2);
  EXPECT_EQ(LBox->currentIndex(), 2);
  EXPECT_EQ(LBox->maxVisibleItems(), 16);
}

TEST(MyComboBoxTest, KeyHookAndQuoteStripping)
{
  QWidget LWindow;
  auto* LBox = new TMyComboBox(&LWindow);
  LBox->setEditable(true);
  LBox->SetStripQuotesInPaste(true);
  LWindow.show();
  LWindow.activateWindow();
  LBox->setFocus();
  QApplication::clipboard()->setText(QStringLiteral("\"a\""));
  QTest::keyClick(LBox->lineEdit(), Qt::Key_V, Qt::ControlModifier);
  // Stripping the quotes rewrites the clipboard itself, not just the pasted text.
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("a"));
  EXPECT_EQ(LBox->currentText(), QStringLiteral("a"));
  // The key arrives by reference, and setting it to 0 drops it. A typed lowercase "x" arrives as
  // key 'X', so "xy" adds only "y".
  LBox->OnBeforeKeyDown = [](QObject*, uint16_t& AKey, TShiftState AShift)
  {
    EXPECT_TRUE(AShift.Raw() == 0);
    if (AKey == 'X')
      AKey = 0;
  };
  QTest::keyClicks(LBox->lineEdit(), QStringLiteral("xy"));
  EXPECT_EQ(LBox->currentText(), QStringLiteral("ay"));
  LBox->SelectAllText();
  EXPECT_EQ(LBox->lineEdit()->selectedText(), QStringLiteral("ay"));
}

TEST(MyControlTest, BoundLabelIsTheControlsBuddy)
{
  QWidget LWindow;
  auto* LEdit = new TMyEdit(&LWindow);
  LEdit->move(20, 40);
  QLabel* LLabel = LEdit->BoundLabel();
  LLabel->setText(QStringLiteral("Name"));
  LWindow.show();
  EXPECT_EQ(LLabel->buddy(), LEdit);
  EXPECT_EQ(LLabel->parentWidget(), &LWindow);
  LEdit->move(30, 60);
  // The label follows the edit: after the move to (30, 60), the label is at x 34 and its bottom
  // sits 2 pixels above the edit's top.
  EXPECT_EQ(LLabel->x(), 34);
  EXPECT_EQ(LLabel->y() + LLabel->height() + 2, 60);
  TMyPanel LPanel;
  EXPECT_EQ(LPanel.frameShape(), QFrame::NoFrame);
}

} // namespace

// Many steps at once land where as many single steps would, and show the
// bar's change once.
TEST(MyProgressBarTest, StepByTakesAsManyStepsWithOneChange)
{
  TMyProgressBar LSingle;
  TMyProgressBar LBulk;
  int LChanges = 0;
  LBulk.OnStepChange = [&](QObject*) { ++LChanges; };
  LSingle.Show(200);
  LBulk.Show(200);
  for (int I = 0; I < 150; ++I)
    LSingle.StepIt();
  LBulk.StepBy(150);
  // StepBy(0) adds no step and fires no change, which keeps the count at one change.
  LBulk.StepBy(0);
  EXPECT_EQ(LBulk.Steps(), LSingle.Steps());
  EXPECT_EQ(LBulk.Position(), LSingle.Position());
  EXPECT_EQ(LChanges, 1);
}
