// The spin edit of the option pages: an emptied box stays empty, and the
// range is the one given, up to the largest 32-bit number.

#include "MyControl.SpinEdit.h"

#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace SpinEditTest
{
namespace
{

TEST(SpinEdit, TypedTextStepsAndLeavingTheBoxKeepWhatTheRangeAllows)
{
  struct TCase
  {
    int32_t Min;
    int32_t Max;
    const char* Start;
    QList<Qt::Key> Keys; // after the start text is typed
    const char* Typed;   // typed after the keys
    const char* Text;    // after the focus has left
  };
  const QList<TCase> LCases = {
      {0, INT32_MAX, "", {}, "", ""},                               // empty stays empty
      {0, INT32_MAX, "4194304", {}, "", "4194304"},                 // no default range of 99
      {0, INT32_MAX, "2147483647", {Qt::Key_Up}, "", "2147483647"}, // no step past the top
      {0, 10, "9", {Qt::Key_Up, Qt::Key_Up}, "", "10"},
      {0, 10, "", {Qt::Key_Up}, "", "1"}, // an empty box steps from its minimum
      {0, 100, "1", {}, "2x", "12"},      // letters are refused
      {0, 100, "", {}, "-5", "5"},        // no minus sign below a minimum of 0
  };
  for (const TCase& LCase : LCases)
  {
    QWidget LWindow;
    auto* LLayout = new QVBoxLayout(&LWindow);
    auto* LSpin = new TMySpinEdit(&LWindow);
    auto* LOther = new QLineEdit(&LWindow);
    LLayout->addWidget(LSpin);
    LLayout->addWidget(LOther);
    LSpin->SetRange(LCase.Min, LCase.Max);
    LWindow.show();
    LSpin->setFocus();
    QTest::keyClick(LSpin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(LSpin, Qt::Key_Backspace);
    QTest::keyClicks(LSpin, QString::fromLatin1(LCase.Start));
    for (Qt::Key LKey : LCase.Keys)
      QTest::keyClick(LSpin, LKey);
    QTest::keyClicks(LSpin, QString::fromLatin1(LCase.Typed));
    LOther->setFocus();
    EXPECT_EQ(LSpin->Text().toStdString(), LCase.Text) << LCase.Start << " " << LCase.Typed;
  }
}

} // namespace
} // namespace SpinEditTest
