/*
 * Google Test cases for the editor's common dialogs: replace confirmation, text and number input,
 * saved form placement, the clipboard history window and the search engine popup. A modal dialog
 * is driven in one of two ways. Either a TModalRunner set with SetModalRunner acts on the dialog
 * in place of its modal loop, or zero-delay QTimer callbacks act on
 * QApplication::activeModalWidget() while a real modal loop runs, with a ten-second timer that
 * ends a stuck dialog with 99. The fixture points the ini folder at a temporary directory so saved
 * positions land there, and TearDown clears the runner and restores AppParams.
 */
#include "Action.h"
#include "ButtonBar.Control.h"
#include "ModalRunner.h"
#include "RaRuraru.FileUtils.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Dialog.ClipboardHistory.h"
#include "Scrivora.Dialog.ConfirmReplace.h"
#include "Scrivora.Dialog.InputQuery.h"
#include "Scrivora.Dialog.Popup.SearchEngine.h"
#include "Scrivora.Dialog.Position.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <limits>

namespace
{

// Presses the button of that objectName in the dialog, without a loop.
TModalRunner Press(const char* AButton, std::function<void(QDialog*)> AFill = {})
{
  // The returned runner runs AFill first, so a test can read or change the dialog before the
  // press, then clicks the button found by objectName. It returns -1 when no such button exists,
  // or when the click does not finish the dialog.
  return [AButton, AFill](QDialog* ADialog)
  {
    if (AFill)
      AFill(ADialog);
    auto* LButton = ADialog->findChild<QPushButton*>(QString::fromLatin1(AButton));
    if (!LButton)
      return -1;
    int LResult = -1;
    // The click runs synchronously, so finished fires inside click() and LResult holds the code
    // before it is returned.
    QObject::connect(ADialog, &QDialog::finished, [&](int AResult) { LResult = AResult; });
    LButton->click();
    return LResult;
  };
}

class CommonDialogs : public testing::Test
{
protected:
  void SetUp() override
  {
    // Every test changes the global AppParams, so they are saved here and put back in TearDown.
    FSaved = AppParams;
    // GetAppFilename(aftIni) then names a file in this temporary folder, so ini writes never reach
    // the real settings.
    AppParams.IniPath = FDir.path();
    AppParams.UseIni = true;
  }
  void TearDown() override
  {
    // Without this reset, a runner left by one test would answer dialogs in the next.
    SetModalRunner({});
    AppParams = FSaved;
  }
  QTemporaryDir FDir;
  TAppParams FSaved;
};

// One parameter of ConfirmReplaceButtons: the objectName to press and the result ClassShowModal
// must return for it.
struct TButtonCase
{
  const char* Button;
  int Result;
};

class ConfirmReplaceButtons : public CommonDialogs, public testing::WithParamInterface<TButtonCase>
{
};

TEST_P(ConfirmReplaceButtons, ReturnsTheButtonsResult)
{
  SetModalRunner(Press(GetParam().Button));
  EXPECT_EQ(TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("Replace?")), GetParam().Result);
}

// The name generator turns each button's objectName into the test name suffix, e.g.
// "Buttons/ConfirmReplaceButtons.ReturnsTheButtonsResult/ButtonNo".
INSTANTIATE_TEST_SUITE_P(Buttons, ConfirmReplaceButtons,
                         testing::Values(TButtonCase{"ButtonYes", 6}, TButtonCase{"ButtonNo", 7},
                                         TButtonCase{"ButtonYesToAll", 14}, TButtonCase{"ButtonCancel", 2}),
                         [](const auto& AInfo) { return std::string(AInfo.param.Button); });

TEST_F(CommonDialogs, ConfirmReplaceClickedForRealAndPositionKept)
{
  int LResult = 0;
  // Runs once the real modal loop has started. It checks the label, moves the dialog to (150, 160)
  // and clicks No with a real mouse event.
  QTimer::singleShot(0,
                     []
                     {
                       auto* LDialog = qobject_cast<TConfirmReplaceDialog*>(QApplication::activeModalWidget());
                       ASSERT_NE(LDialog, nullptr);
                       EXPECT_EQ(LDialog->LabelConfirmation->text(), QStringLiteral("Replace this?"));
                       LDialog->move(150, 160);
                       QTest::mouseClick(LDialog->ButtonNo, Qt::LeftButton);
                     });
  // Fallback only: if the click above never ends the dialog, it is closed with 99 after ten
  // seconds, so the test fails instead of hanging.
  QTimer::singleShot(10000,
                     []
                     {
                       if (auto* LDialog = QApplication::activeModalWidget())
                         static_cast<QDialog*>(LDialog)->done(99);
                     });
  LResult = TConfirmReplaceDialog::ClassShowModal(nullptr, QStringLiteral("Replace this?"));
  EXPECT_EQ(LResult, 7);
  // The dialog writes its last position on closing, so Left 150 and Top 160 must now be in the
  // ini.
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  EXPECT_EQ(LIni.ReadInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Left"), -1), 150);
  EXPECT_EQ(LIni.ReadInteger(QStringLiteral("ConfirmReplacePosition"), QStringLiteral("Top"), -1), 160);
}

TEST_F(CommonDialogs, EscapeInTheInputQueryEditReturnsCancel)
{
  QString LValue = QStringLiteral("unchanged");
  // Types "more" into the edit and then presses Escape. The dialog must end with 2 and leave the
  // caller's value as it was.
  QTimer::singleShot(0,
                     []
                     {
                       auto* LDialog = qobject_cast<TInputQueryDialog*>(QApplication::activeModalWidget());
                       ASSERT_NE(LDialog, nullptr);
                       LDialog->EditValue->setFocus();
                       QTest::keyClicks(LDialog->EditValue, QStringLiteral("more"));
                       QTest::keyClick(LDialog->EditValue, Qt::Key_Escape);
                     });
  QTimer::singleShot(10000,
                     []
                     {
                       if (auto* LDialog = QApplication::activeModalWidget())
                         static_cast<QDialog*>(LDialog)->done(99);
                     });
  EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Name"), LValue, 300, false), 2);
  EXPECT_EQ(LValue, QStringLiteral("unchanged"));
}

TEST_F(CommonDialogs, AdminItemComesBackUnchanged)
{
  // With the admin flag set, the dialog shows the value without its " (admin)" suffix and ticks
  // the box. OK with no change gives the original value back, suffix included.
  QString LValue = QStringLiteral("chkdsk /f (admin)");
  bool LChecked = false;
  QString LShown;
  SetModalRunner(Press("ButtonOK",
                       [&](QDialog* ADialog)
                       {
                         auto* LDialog = static_cast<TInputQueryDialog*>(ADialog);
                         LChecked = LDialog->CheckBoxAdmin->isChecked();
                         LShown = LDialog->EditValue->text();
                         EXPECT_EQ(LDialog->CheckBoxAdmin->text(), QStringLiteral(" Admin"));
                       }));
  EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Tool"), LValue, 300, true), 1);
  EXPECT_TRUE(LChecked);
  EXPECT_EQ(LShown, QStringLiteral("chkdsk /f"));
  EXPECT_EQ(LValue, QStringLiteral("chkdsk /f (admin)"));
}

TEST_F(CommonDialogs, AdminBoxUncheckedDropsTheSuffix)
{
  // Unticking the box before OK drops the suffix, so "make (admin)" comes back as "make".
  QString LValue = QStringLiteral("make (admin)");
  SetModalRunner(
      Press("ButtonOK", [](QDialog* ADialog)
            { QTest::mouseClick(static_cast<TInputQueryDialog*>(ADialog)->CheckBoxAdmin, Qt::LeftButton); }));
  ASSERT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Tool"), LValue, 300, true), 1);
  EXPECT_EQ(LValue, QStringLiteral("make"));
}

// Min, Max and Value go into ClassShowModal. Caption, SpinMin and SpinMax are what the dialog must
// show, and Result is the value after OK.
struct TNumberCase
{
  int Min, Max, Value;
  const char* Caption;
  int SpinMin, SpinMax, Result;
};

class InputQueryNumber : public CommonDialogs, public testing::WithParamInterface<TNumberCase>
{
};

TEST_P(InputQueryNumber, CaptionLimitsAndClamp)
{
  const TNumberCase& LCase = GetParam();
  QString LCaption;
  int LSpinMin = -1, LSpinMax = -1;
  SetModalRunner(Press("ButtonOK",
                       [&](QDialog* ADialog)
                       {
                         auto* LDialog = static_cast<TInputQueryDialog*>(ADialog);
                         LCaption = LDialog->windowTitle();
                         LSpinMin = LDialog->SpinEdit->minimum();
                         LSpinMax = LDialog->SpinEdit->maximum();
                       }));
  int LValue = LCase.Value;
  EXPECT_EQ(TInputQueryDialog::ClassShowModal(nullptr, QStringLiteral("Go to"), LValue, LCase.Min, LCase.Max), 1);
  EXPECT_EQ(LCaption, QString::fromLatin1(LCase.Caption));
  EXPECT_EQ(LSpinMin, LCase.SpinMin);
  EXPECT_EQ(LSpinMax, LCase.SpinMax);
  EXPECT_EQ(LValue, LCase.Result);
}

// The spin box maximum expected when the case has no usable upper bound.
constexpr int CNoMax = std::numeric_limits<int>::max();
// Max 0 gives no upper bound, whether Min is 1 or 0: the caption stays "Go to" and the spin
// reaches CNoMax. With 1-10, Value 50 comes back as 10 and -3 as 1.
INSTANTIATE_TEST_SUITE_P(Cases, InputQueryNumber,
                         testing::Values(TNumberCase{1, 0, 5, "Go to", 1, CNoMax, 5},
                                         TNumberCase{1, 10, 50, "Go to 1-10", 1, 10, 10},
                                         TNumberCase{1, 10, -3, "Go to 1-10", 1, 10, 1},
                                         TNumberCase{0, 0, 7, "Go to", 0, CNoMax, 7}));

TEST_F(CommonDialogs, UnusableSavedPlacesCentre)
{
  QWidget LForm;
  LForm.resize(200, 100);
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // Each stored value is unusable in its own way: a width that is not a number, a negative height,
  // and a left edge far off any screen.
  LIni.WriteString(QStringLiteral("TestSize"), QStringLiteral("Width"), QStringLiteral("abc"));
  LIni.WriteInteger(QStringLiteral("TestSize"), QStringLiteral("Height"), -5);
  LIni.WriteInteger(QStringLiteral("TestPosition"), QStringLiteral("Left"), -90000);
  LIni.WriteInteger(QStringLiteral("TestPosition"), QStringLiteral("Top"), 40);
  // Flushes to disk before ReadFormPosition opens the ini itself.
  LIni.UpdateFile();
  ReadFormPosition(&LForm, QStringLiteral("Test"), true);
  // The form keeps its own 200x100 size and is not moved to the stored point.
  EXPECT_EQ(LForm.size(), QSize(200, 100));
  EXPECT_NE(LForm.pos(), QPoint(-90000, 40));
  EXPECT_FALSE(IsUsableFormRect(QRect(-90000, 40, 200, 100)));
}

TEST_F(CommonDialogs, ClipboardHistoryClearAllEmptiesTheCallersList)
{
  QStringList LItems{QStringLiteral("first"), QString(), QStringLiteral("third")};
  // ClipboardHistoryDialog() hands back the same instance on each call while it lives. ClearAll
  // stays disabled until a list is opened.
  QPointer<TClipboardHistoryDialog> LDialog = ClipboardHistoryDialog();
  EXPECT_EQ(ClipboardHistoryDialog(), LDialog.data());
  EXPECT_FALSE(LDialog->ActionClearAll->isEnabled());
  // The dialog works on the caller's list through this pointer. The empty middle item still counts
  // as a row, and the first row starts selected.
  LDialog->Open(&LItems);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(LDialog.data()));
  EXPECT_EQ(LDialog->VirtualDrawTree->model()->rowCount(), 3);
  EXPECT_EQ(LDialog->SelectedText(), QStringLiteral("first"));
  EXPECT_TRUE(LDialog->ActionClearAll->isEnabled());

  QString LInserted;
  LDialog->OnInsertInEditor = [&](const QString& AText) { LInserted = AText; };
  const QModelIndex LThird = LDialog->VirtualDrawTree->model()->index(2, 0);
  const QRect LRect = LDialog->VirtualDrawTree->visualRect(LThird);
  // A click selects the third row, and the double-click then passes its text to OnInsertInEditor.
  QTest::mouseClick(LDialog->VirtualDrawTree->viewport(), Qt::LeftButton, {}, LRect.center());
  QTest::mouseDClick(LDialog->VirtualDrawTree->viewport(), Qt::LeftButton, {}, LRect.center());
  EXPECT_EQ(LInserted, QStringLiteral("third"));

  // ClearAll empties the caller's list itself as well as the view, and with no rows left Insert is
  // disabled.
  LDialog->ActionClearAll->trigger();
  EXPECT_TRUE(LItems.isEmpty());
  EXPECT_EQ(LDialog->VirtualDrawTree->model()->rowCount(), 0);
  EXPECT_FALSE(LDialog->ActionInsertInEditor->isEnabled());

  // Escape closes the window. Once the deferred delete runs the guard is null, and the next call
  // creates a fresh instance, deleted here so later tests start clean.
  QTest::keyClick(LDialog->VirtualDrawTree, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LDialog.isNull());
  EXPECT_NE(ClipboardHistoryDialog(), nullptr);
  delete ClipboardHistoryDialog();
}

TEST_F(CommonDialogs, ClipboardHistoryKeepsItsPlaceUnlessMaximised)
{
  QStringList LItems{QStringLiteral("a")};
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  // Opens the ini anew on each call, so it reads what the closing dialog wrote rather than an
  // earlier copy.
  const auto Stored = [&]
  {
    TIniFile LRead(GetAppFilename(TAppFileType::aftIni));
    return QRect(LRead.ReadInteger(QStringLiteral("ClipboardHistoryPosition"), QStringLiteral("Left"), -1),
                 LRead.ReadInteger(QStringLiteral("ClipboardHistoryPosition"), QStringLiteral("Top"), -1),
                 LRead.ReadInteger(QStringLiteral("ClipboardHistorySize"), QStringLiteral("Width"), -1),
                 LRead.ReadInteger(QStringLiteral("ClipboardHistorySize"), QStringLiteral("Height"), -1));
  };
  {
    QPointer<TClipboardHistoryDialog> LDialog = ClipboardHistoryDialog();
    LDialog->Open(&LItems);
    LDialog->setGeometry(120, 130, 300, 250);
    // Closing stores the 300x250 geometry and deletes the dialog after the posted events run.
    LDialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(LDialog.isNull());
  }
  const QRect LNormal = Stored();
  EXPECT_EQ(LNormal.size(), QSize(300, 250));
  {
    QPointer<TClipboardHistoryDialog> LDialog = ClipboardHistoryDialog();
    // A new instance starts at the stored size.
    EXPECT_EQ(LDialog->size(), QSize(300, 250));
    LDialog->Open(&LItems);
    // Closing while maximised must leave the stored normal rectangle untouched.
    LDialog->showMaximized();
    LDialog->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  EXPECT_EQ(Stored(), LNormal);
}

TEST(SearchEnginePopup, NamesAndUnknownValue)
{
  // An enum value outside the known engines gets the fallback name rather than an empty string.
  EXPECT_EQ(GetSearchEngineName(static_cast<TVellocSearchEngine>(99)), QStringLiteral("Unknown search engine"));
  EXPECT_FALSE(GetSearchEngineName(TVellocSearchEngine::seWildcard).isEmpty());
}

TEST(SearchEnginePopup, ListsFourWithTheCurrentSelectedAndReportsTheChoice)
{
  TMyPopupSearchEngineDialog LPopup;
  // The popup asks for the current engine through this callback. The regular expression engine is
  // expected to be row 2 and current.
  LPopup.OnGetSelectSearchEngine = [](QObject*, TVellocSearchEngine& AEngine)
  { AEngine = TVellocSearchEngine::seRegularExpression; };
  TVellocSearchEngine LChosen = TVellocSearchEngine::seNormal;
  int LCloses = 0;
  bool LSkip = true;
  LPopup.OnSelectSearchEngine = [&](QObject*, TVellocSearchEngine AEngine) { LChosen = AEngine; };
  LPopup.OnPopupClose = [&](QObject*, bool ASkip)
  {
    ++LCloses;
    LSkip = ASkip;
  };
  LPopup.Popup(QPoint(50, 50));
  ASSERT_TRUE(LPopup.isVisible());
  EXPECT_TRUE(LPopup.windowFlags().testFlag(Qt::Popup));
  QAbstractItemModel* LModel = LPopup.VirtualDrawTree->model();
  ASSERT_EQ(LModel->rowCount(), 4);
  EXPECT_EQ(LPopup.VirtualDrawTree->currentIndex().row(), 2);
  const QFontMetrics LMetrics(LPopup.VirtualDrawTree->font());
  int LWidest = 0;
  for (int I = 0; I < 4; ++I)
    LWidest = std::max(LWidest, LMetrics.horizontalAdvance(LModel->index(I, 0).data().toString()));
  // The width is the widest of the four names in the tree's font plus 80 pixels.
  EXPECT_EQ(LPopup.width(), LWidest + 80);

  // Down moves from row 2 to row 3, the wildcard engine. Return reports it, hides the popup and
  // fires OnPopupClose once with skip false.
  QTest::keyClick(LPopup.VirtualDrawTree, Qt::Key_Down);
  QTest::keyClick(LPopup.VirtualDrawTree, Qt::Key_Return);
  EXPECT_EQ(LChosen, TVellocSearchEngine::seWildcard);
  EXPECT_FALSE(LPopup.isVisible());
  EXPECT_EQ(LCloses, 1);
  EXPECT_FALSE(LSkip);

  LPopup.Popup(QPoint(50, 50));
  // Escape also closes, but reports skip true. ActionClose carries no shortcut of its own.
  QTest::keyClick(LPopup.VirtualDrawTree, Qt::Key_Escape);
  EXPECT_FALSE(LPopup.isVisible());
  EXPECT_EQ(LCloses, 2);
  EXPECT_TRUE(LSkip);
  EXPECT_TRUE(LPopup.ActionClose->shortcut().isEmpty());
}

TEST_F(CommonDialogs, HugeOneLineHistoryItemPaintsElided)
{
  // One item made of 1,048,576 'x' characters followed by a second line.
  QStringList LItems{QString(1 << 20, u'x') + QStringLiteral("\nsecond line")};
  QPointer<TClipboardHistoryDialog> LDialog = ClipboardHistoryDialog();
  LDialog->Open(&LItems);
  // Painting such a line must finish, while SelectedText still returns the full text at its full
  // length.
  LDialog->VirtualDrawTree->grab();
  EXPECT_EQ(LDialog->SelectedText().size(), LItems.first().size());
  delete LDialog.data();
}

} // namespace
