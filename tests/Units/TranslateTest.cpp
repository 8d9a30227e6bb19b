/*
 * Checks that translating a form from language files sets each widget kind's caption, hint and
 * placeholder, and that actions get translated hints and shortcuts. TTestForm builds one widget of
 * each kind, some nested in a group box, a tab page and a TFrame, and two of its buttons share the
 * name ButtonOK. The fixture points the languages path at the forms fixture folder. Tests then
 * call TranslateComponent and TranslateActions with German and the .lng or .override extension.
 * The last test reads and writes shortcut texts on their own.
 */
#include "MyControl.Panel.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Translate.h"
#include "TestSupport.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace
{

template <typename T> T* Add(QWidget* AParent, const char* AName)
{
  // The widget is owned by AParent through Qt's parent tree. AParent may be null, as for the tab
  // page, which addTab then reparents.
  auto* LWidget = new T(AParent);
  LWidget->setObjectName(QString::fromLatin1(AName));
  return LWidget;
}

QLabel* Bind(QWidget* AParent, QWidget* AControl)
{
  // The label starts as "designed" and becomes AControl's buddy. BoundLabelText finds it through
  // that link, and the tests expect it to carry the control's translated caption.
  auto* LLabel = new QLabel(QStringLiteral("designed"), AParent);
  LLabel->setBuddy(AControl);
  return LLabel;
}

QAction* AddAction(QWidget* AForm, const char* AName, const QString& AText, const QString& AHint)
{
  // The action is owned by AForm, and its status tip holds the hint that translation checks.
  auto* LAction = new QAction(AText, AForm);
  LAction->setObjectName(QString::fromLatin1(AName));
  LAction->setStatusTip(AHint);
  return LAction;
}

struct TTestForm
{
  // Form is a value member and the pointers are its children, so all the widgets are destroyed
  // with the struct.
  QWidget Form;
  QLabel* LabelPlain;
  QRadioButton* RadioButtonOne;
  QCheckBox* CheckBoxTwo;
  QGroupBox* GroupBoxThree;
  TMyPanel* PanelFour;
  QComboBox* ComboBoxFive;
  QLineEdit* EditSix;
  QSpinBox* SpinEditSeven;
  QTabWidget* Tabs;
  QTreeWidget* TreeNine;
  TFrame* Frame;
  QLabel* LabelInFrame;
  QLabel* LabelInFormNamedLikeFrameLabel;
  QPushButton* ButtonOK;
  QPushButton* ButtonOKInFrame;
  QPushButton* ButtonCancel;
  QPushButton* ButtonKeep;

  TTestForm()
  {
    Form.setObjectName(QStringLiteral("TestForm"));
    auto* LLayout = new QVBoxLayout(&Form);
    LabelPlain = Add<QLabel>(&Form, "LabelPlain");
    RadioButtonOne = Add<QRadioButton>(&Form, "RadioButtonOne");
    CheckBoxTwo = Add<QCheckBox>(&Form, "CheckBoxTwo");
    GroupBoxThree = Add<QGroupBox>(&Form, "GroupBoxThree");
    PanelFour = Add<TMyPanel>(&Form, "PanelFour");
    // ComboBoxFive and its label live inside GroupBoxThree, so their texts must be found below a
    // nested container.
    ComboBoxFive = Add<QComboBox>(GroupBoxThree, "ComboBoxFive");
    Bind(GroupBoxThree, ComboBoxFive);
    EditSix = Add<QLineEdit>(&Form, "EditSix");
    Bind(&Form, EditSix);
    SpinEditSeven = Add<QSpinBox>(&Form, "SpinEditSeven");
    Bind(&Form, SpinEditSeven);
    Tabs = Add<QTabWidget>(&Form, "Tabs");
    Tabs->addTab(Add<QWidget>(nullptr, "TabSheetEight"), QStringLiteral("designed"));
    TreeNine = Add<QTreeWidget>(&Form, "TreeNine");
    TreeNine->setColumnCount(2);
    // The frame holds its own label and a second ButtonOK. The first test expects the frame's
    // label to come from its own section, while both buttons take the shared button text.
    Frame = Add<TFrame>(&Form, "TestFrame");
    LabelInFrame = Add<QLabel>(Frame, "LabelInFrame");
    ButtonOKInFrame = Add<QPushButton>(Frame, "ButtonOK");
    ButtonOK = Add<QPushButton>(&Form, "ButtonOK");
    ButtonCancel = Add<QPushButton>(&Form, "ButtonCancel");
    ButtonKeep = Add<QPushButton>(&Form, "ButtonKeep");
    // ButtonKeep carries a Tag property of 666, and the widening test expects its width to stay
    // 30.
    ButtonKeep->setProperty("Tag", 666);
    // All three buttons start narrow, 30 by 24 with caption X, so any widening after translation
    // shows in their width.
    for (QPushButton* LButton : {ButtonOK, ButtonCancel, ButtonKeep})
    {
      LButton->setText(QStringLiteral("X"));
      LButton->resize(30, 24);
    }
    // Only direct children go into the layout; widgets inside the group box, tab or frame stay
    // with their own parents.
    for (QWidget* LWidget : Form.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
      LLayout->addWidget(LWidget);
  }

  QString BoundLabelText(QWidget* AControl)
  {
    // Returns the text of the first label whose buddy is AControl, or an empty string when no
    // label is bound to it.
    for (QLabel* LLabel : Form.findChildren<QLabel*>())
      if (LLabel->buddy() == AControl)
        return LLabel->text();
    return QString();
  }
};

class TranslateTest : public ::testing::Test
{
protected:
  // Points translation at the forms fixture. TearDown clears the path and resets the Esc option
  // that ExitTakesEscOnlyWhenAllowed changes.
  void SetUp() override { SetLanguagesPath(FixturePath(QStringLiteral("language/forms"))); }
  void TearDown() override
  {
    SetLanguagesPath(QString());
    OptionsContainer().SetAllowExitWithEsc(false);
  }
};

TEST_F(TranslateTest, EachKindTakesItsKey)
{
  TTestForm L;
  TranslateComponent(&L.Form, QStringLiteral("German"), QStringLiteral(".lng"));
  // Expected texts are compared exactly, including their leading and trailing spaces.
  EXPECT_EQ(L.Form.windowTitle(), QStringLiteral("Testformular"));
  EXPECT_EQ(L.LabelPlain->text(), QStringLiteral("Einfach"));
  EXPECT_EQ(L.RadioButtonOne->text(), QStringLiteral(" Eins"));
  EXPECT_EQ(L.CheckBoxTwo->text(), QStringLiteral(" Zwei"));
  EXPECT_EQ(L.CheckBoxTwo->toolTip(), QStringLiteral("Zweiter Hinweis"));
  EXPECT_EQ(L.GroupBoxThree->title(), QStringLiteral(" Drei "));
  EXPECT_EQ(L.PanelFour->Caption(), QStringLiteral(" Vier "));
  EXPECT_EQ(L.BoundLabelText(L.ComboBoxFive), QString::fromUtf8("Fünf"));
  EXPECT_EQ(L.ComboBoxFive->toolTip(), QString::fromUtf8("Fünfter Hinweis"));
  EXPECT_EQ(L.ComboBoxFive->placeholderText(), QString::fromUtf8("Wählen"));
  EXPECT_EQ(L.BoundLabelText(L.EditSix), QStringLiteral("Sechs"));
  EXPECT_EQ(L.EditSix->placeholderText(), QStringLiteral("Tippen"));
  EXPECT_EQ(L.BoundLabelText(L.SpinEditSeven), QStringLiteral("Sieben"));
  EXPECT_EQ(L.Tabs->tabText(0), QStringLiteral("Acht"));
  EXPECT_EQ(L.TreeNine->toolTip(), QStringLiteral("Baum"));
  EXPECT_EQ(L.TreeNine->headerItem()->text(0), QStringLiteral("Name"));
  EXPECT_EQ(L.TreeNine->headerItem()->text(1), QString::fromUtf8("Größe"));
  // The frame reads its own section, and the form's does not reach inside.
  EXPECT_EQ(L.LabelInFrame->text(), QStringLiteral("Im Rahmen"));
  // Buttons read the shared section, never the form's.
  EXPECT_EQ(L.ButtonOK->text(), QStringLiteral("OK-Knopf"));
  EXPECT_EQ(L.ButtonOKInFrame->text(), QStringLiteral("OK-Knopf"));
}

TEST_F(TranslateTest, OverrideChangesOnlyWhatItNames)
{
  TTestForm L;
  TranslateComponent(&L.Form, QStringLiteral("German"), QStringLiteral(".lng"));
  TranslateComponent(&L.Form, QStringLiteral("German"), QStringLiteral(".override"));
  // The .override pass changes the button captions it names and leaves LabelPlain as .lng set it.
  // The separate form takes the override's "Okay" but keeps its designed Cancel text and its empty
  // title.
  EXPECT_EQ(L.ButtonOK->text(), QStringLiteral("Okay"));
  EXPECT_EQ(L.ButtonOKInFrame->text(), QStringLiteral("Okay"));
  EXPECT_EQ(L.ButtonCancel->text(), QStringLiteral("Abbrechen mit einem langen Text"));
  EXPECT_EQ(L.LabelPlain->text(), QStringLiteral("Einfach"));
  // Another form translated afterwards gets it too.
  QWidget LOther;
  LOther.setObjectName(QStringLiteral("OtherForm"));
  auto* LOtherOK = Add<QPushButton>(&LOther, "ButtonOK");
  auto* LOtherCancel = Add<QPushButton>(&LOther, "ButtonCancel");
  LOtherCancel->setText(QStringLiteral("designed"));
  TranslateComponent(&LOther, QStringLiteral("German"), QStringLiteral(".override"));
  EXPECT_EQ(LOtherOK->text(), QStringLiteral("Okay"));
  EXPECT_EQ(LOtherCancel->text(), QStringLiteral("designed"));
  EXPECT_EQ(LOther.windowTitle(), QString());
}

TEST_F(TranslateTest, ButtonsWidenToTheirCaptionButNeverNarrow)
{
  TTestForm L;
  L.ButtonOK->resize(500, 24);
  TranslateComponent(&L.Form, QStringLiteral("German"), QStringLiteral(".lng"));
  // Cancel's translated caption needs more than 30 pixels, so its width and minimum width grow to
  // at least the text's advance plus 12. ButtonOK, pre-widened to 500, keeps 500, and ButtonKeep
  // stays at 30.
  const int LNeeded =
      QFontMetrics(L.ButtonCancel->font()).horizontalAdvance(QStringLiteral("Abbrechen_mit einem langen Text")) + 12;
  EXPECT_GE(L.ButtonCancel->width(), LNeeded);
  EXPECT_GE(L.ButtonCancel->minimumWidth(), LNeeded);
  EXPECT_EQ(L.ButtonOK->width(), 500);
  EXPECT_EQ(L.ButtonKeep->width(), 30);
}

TEST_F(TranslateTest, ActionHintsAndShortcutsAreTheSameAfterEveryRun)
{
  QWidget LForm;
  LForm.setObjectName(QStringLiteral("TestForm"));
  QAction* LFind = AddAction(&LForm, "ActionSearchFind", QStringLiteral("Find"), QStringLiteral("old"));
  QAction* LEmpty = AddAction(&LForm, "ActionEmptyHint", QStringLiteral("E"), QStringLiteral("designed"));
  QAction* LOther = AddAction(&LForm, "ActionOther", QString(), QStringLiteral("Other"));
  // The full translation runs twice and must give the same results both times, so the shortcut
  // list in the hint and the shortcuts themselves are not added again on the second run.
  for (int LRun = 0; LRun < 2; ++LRun)
  {
    TranslateComponent(&LForm, QStringLiteral("German"), QStringLiteral(".lng"));
    TranslateActions(&LForm, QStringLiteral(".lng"), QStringLiteral("German"), true);
    TranslateActions(&LForm, QStringLiteral(".override"), QStringLiteral("German"), true);
    EXPECT_EQ(LFind->statusTip(), QStringLiteral("Finden (Ctrl+F, F3)"));
    EXPECT_EQ(LFind->text(), QStringLiteral("Suchen"));
    ASSERT_EQ(LFind->shortcuts().size(), 2);
    EXPECT_EQ(LFind->shortcuts()[0], QKeySequence(Qt::CTRL | Qt::Key_F));
    EXPECT_EQ(LFind->shortcuts()[1], QKeySequence(Qt::Key_F3));
    EXPECT_EQ(LEmpty->statusTip(), QString());
    EXPECT_EQ(LOther->shortcut(), QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S));
    EXPECT_EQ(LOther->text(), QString());
  }
}

TEST_F(TranslateTest, ExitTakesEscOnlyWhenAllowed)
{
  // A fresh form is made on each pass. The designed Alt+X is replaced by Esc when allowed, and is
  // otherwise cleared.
  for (bool LAllowed : {false, true})
  {
    OptionsContainer().SetAllowExitWithEsc(LAllowed);
    QWidget LForm;
    LForm.setObjectName(QStringLiteral("TestForm"));
    QAction* LExit = AddAction(&LForm, "ActionFileExit", QStringLiteral("Exit"), QStringLiteral("Exit"));
    LExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
    TranslateActions(&LForm, QStringLiteral(".lng"), QStringLiteral("German"), false);
    EXPECT_EQ(LExit->shortcut(), LAllowed ? QKeySequence(Qt::Key_Escape) : QKeySequence());
  }
}

TEST(ShortCutTextTest, ReadsAndWritesTheFileForms)
{
  struct TCase
  {
    const char* Text;
    QKeySequence Sequence;
    const char* Written;
  };
  // Both long and short key names are read, but each listed case is written in the short form:
  // "Ctrl+PgDown" comes back as "Ctrl+PgDn" and "Alt+Backspace" as "Alt+BkSp". "Enter" maps to
  // Key_Return.
  const TCase LCases[] = {
      {"Shift+Ctrl+S", QKeySequence(Qt::SHIFT | Qt::CTRL | Qt::Key_S), "Shift+Ctrl+S"},
      {"Ctrl+PgDn", QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ctrl+PgDn"},
      {"Alt+BkSp", QKeySequence(Qt::ALT | Qt::Key_Backspace), "Alt+BkSp"},
      {"Ctrl+PgDown", QKeySequence(Qt::CTRL | Qt::Key_PageDown), "Ctrl+PgDn"},
      {"Alt+Backspace", QKeySequence(Qt::ALT | Qt::Key_Backspace), "Alt+BkSp"},
      {"Del", QKeySequence(Qt::Key_Delete), "Del"},
      {"Enter", QKeySequence(Qt::Key_Return), "Enter"},
  };
  for (const TCase& LCase : LCases)
  {
    SCOPED_TRACE(LCase.Text);
    const TShortCut LShortCut = ReadShortCutText(QString::fromLatin1(LCase.Text));
    EXPECT_EQ(ShortCutToKeySequence(LShortCut), LCase.Sequence);
    EXPECT_EQ(WriteShortCutText(LShortCut), QString::fromLatin1(LCase.Written));
  }
  // Empty text or an unknown key name reads as 0.
  EXPECT_EQ(ReadShortCutText(QString()), 0);
  EXPECT_EQ(ReadShortCutText(QStringLiteral("Ctrl+Nonsense")), 0);
}

} // namespace
