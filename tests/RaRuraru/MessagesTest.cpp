/*
 * Checks the message routines both against a scripted answerer and against real QMessageBox
 * dialogs. TMessageDialogAnswerer stands in for the dialog: queued answers go to the following
 * questions in order, and each question is recorded with its text, buttons and type. For real
 * boxes the fixture installs the application dialog factory and restores the previous one
 * afterwards, while a timer started before the blocking call finds the modal box and clicks or
 * closes it. Format's placeholder rules, including its caps on width and precision, are checked
 * separately.
 */
#include "RaRuraru.Messages.h"
#include "RaRuraru.ReplaceableTexts.h"
#include "TestSupport.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <gtest/gtest.h>

namespace
{

using enum TMsgDlgBtn;

TEST(MessagesTest, RoutinesReturnTheAnswer)
{
  struct TCase
  {
    TModalResult Answer;
    bool YesNo;
  };
  // Only mrYes makes ConfirmYesNo true; No and Cancel both give false.
  for (const TCase& LCase : {TCase{mrYes, true}, TCase{mrNo, false}, TCase{mrCancel, false}})
  {
    TMessageDialogAnswerer LAnswerer;
    LAnswerer.Queue(LCase.Answer);
    EXPECT_EQ(ConfirmYesNo(QStringLiteral("Sure?")), LCase.YesNo);
    ASSERT_EQ(LAnswerer.Questions().size(), 1);
    EXPECT_EQ(LAnswerer.Questions()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
    EXPECT_EQ(LAnswerer.Questions()[0].DialogType, TMsgDlgType::mtConfirmation);
  }
  TMessageDialogAnswerer LAnswerer;
  LAnswerer.Queue(mrCancel);
  LAnswerer.Queue(mrNo);
  LAnswerer.Queue(mrYes);
  // The three queued answers go to the first three questions, in queue order.
  EXPECT_EQ(AskSaveChanges(true), mrCancel);
  EXPECT_EQ(AskSaveChanges(false, QStringLiteral("Keep it?")), mrNo);
  EXPECT_TRUE(ConfirmYesNoFmt(QStringLiteral("Delete %s?"), {QStringLiteral("a.txt")}));
  // A routine without Fmt shows its text as given, so the % sign survives.
  ShowErrorMessage(QStringLiteral("100% done"));
  ShowInformationMessage(QStringLiteral("Done"));
  // Indexed placeholders take arguments by position, so %1 picks b and %0 picks a.
  ShowErrorMessageFmt(QStringLiteral("%1:s then %0:s"), {QStringLiteral("b"), QStringLiteral("a")});
  ASSERT_EQ(LAnswerer.Questions().size(), 6);
  EXPECT_EQ(LAnswerer.Questions()[0].Message, QStringLiteral("Save changes?"));
  EXPECT_EQ(LAnswerer.Questions()[0].Buttons, (TMsgDlgButtons{mbYes, mbNo, mbCancel}));
  EXPECT_EQ(LAnswerer.Questions()[1].Message, QStringLiteral("Keep it?"));
  EXPECT_EQ(LAnswerer.Questions()[1].Buttons, (TMsgDlgButtons{mbYes, mbNo}));
  EXPECT_EQ(LAnswerer.Questions()[2].Message, QStringLiteral("Delete a.txt?"));
  EXPECT_EQ(LAnswerer.Questions()[3].Message, QStringLiteral("100% done"));
  EXPECT_EQ(LAnswerer.Questions()[3].DialogType, TMsgDlgType::mtError);
  EXPECT_EQ(LAnswerer.Questions()[4].Buttons, TMsgDlgButtons{mbOK});
  EXPECT_EQ(LAnswerer.Questions()[5].Message, QStringLiteral("a then b"));
}

TEST(MessagesTest, ButtonSetRules)
{
  struct TCase
  {
    TMsgDlgButtons Asked;
    TMsgDlgButtons Shown;
  };
  // The asked set is widened or trimmed to one the box can show: OK with Cancel drops Yes, Ignore
  // brings Abort and Retry, No with Cancel brings Yes, Retry brings Cancel, All becomes OK, and
  // Help is kept beside Yes and No.
  const TCase LCases[] = {
      {{mbOK, mbCancel, mbYes}, {mbOK, mbCancel}},
      {{mbIgnore}, {mbAbort, mbRetry, mbIgnore}},
      {{mbNo, mbCancel}, {mbYes, mbNo, mbCancel}},
      {{mbRetry}, {mbRetry, mbCancel}},
      {{mbAll}, {mbOK}},
      {{mbYes, mbHelp}, {mbYes, mbNo, mbHelp}},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(MessageBoxButtons(LCase.Asked), LCase.Shown) << LCase.Asked.Raw();
}

TEST(MessagesTest, FormatPlaceholders)
{
  // %.4d pads to four digits, and %% gives a single percent sign.
  EXPECT_EQ(Format(QStringLiteral("%s has %d lines, %.4d, 100%%"), {QStringLiteral("a"), 12, 7}),
            QStringLiteral("a has 12 lines, 0007, 100%"));
  // A placeholder with no argument left stays as written.
  EXPECT_EQ(Format(QStringLiteral("%s and %s"), {QStringLiteral("x")}), QStringLiteral("x and %s"));
  // A minus flag pads on the right; a width alone pads on the left.
  EXPECT_EQ(Format(QStringLiteral("%-3s|%3d"), {QStringLiteral("a"), -5}), QStringLiteral("a  | -5"));
}

// Translations are outside input: a huge width or precision is capped at 4096
// instead of asking for gigabytes.
TEST(MessagesTest, FormatCapsWidthAndPrecision)
{
  struct TCase
  {
    const char* Format;
    QVariant Arg;
    qsizetype Length;
  };
  // An oversized width of either sign and an oversized precision both give exactly 4096
  // characters, while 4095 is kept as asked.
  const TCase LCases[] = {
      {"%9999999999s", QStringLiteral("a"), 4096},
      {"%-2147483648s", QStringLiteral("a"), 4096},
      {"%.999999999d", 5, 4096},
      {"%.99999999999x", 255, 4096},
      {"%4096s", QStringLiteral("a"), 4096},
      {"%4097s", QStringLiteral("a"), 4096},
      {"%4095s", QStringLiteral("a"), 4095},
  };
  for (const TCase& LCase : LCases)
    EXPECT_EQ(Format(QString::fromLatin1(LCase.Format), {LCase.Arg}).size(), LCase.Length) << LCase.Format;
  const QString LFloat = Format(QStringLiteral("%.999999999f"), {1.5});
  EXPECT_TRUE(LFloat.startsWith(QStringLiteral("1.5")));
  // "1." comes before the capped 4096 decimals.
  EXPECT_EQ(LFloat.size(), 2 + 4096);
  // An index past every argument leaves the placeholder as it stands.
  EXPECT_EQ(Format(QStringLiteral("%99999999999:s!"), {QStringLiteral("a")}), QStringLiteral("%99999999999:s!"));
}

// Clicks the button of the first message box that shows, from a timer.
void ClickWhenShown(const QString& AButtonText, bool ACloseInstead = false)
{
  // Polls every 20 ms from the event loop that the modal box runs, so it must be started before
  // the blocking call; once a box is found, it stops and deletes itself.
  auto* LTimer = new QTimer();
  QObject::connect(LTimer, &QTimer::timeout,
                   [LTimer, AButtonText, ACloseInstead]
                   {
                     auto* LBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     if (!LBox)
                       return;
                     LTimer->stop();
                     LTimer->deleteLater();
                     if (ACloseInstead)
                     {
                       LBox->close();
                       return;
                     }
                     // Only a button whose text, ampersand included, equals AButtonText is
                     // clicked.
                     for (QAbstractButton* LButton : LBox->buttons())
                       if (LButton->text() == AButtonText)
                         LButton->click();
                   });
  LTimer->start(20);
}

class RealMessageBoxTest : public ::testing::Test
{
protected:
  // Real dialogs replace the previous factory for the length of each test.
  void SetUp() override { FPrevious = SetMessageDialogFactory(&CreateApplicationMessageDialog); }
  void TearDown() override
  {
    SetMessageDialogFactory(FPrevious);
    // Clears the translations one test sets, so they do not reach later tests.
    ResetReplaceableTexts();
  }
  TMessageDialogFactory FPrevious;
};

TEST_F(RealMessageBoxTest, ClickedBoxesGiveTheSameResults)
{
  ClickWhenShown(QStringLiteral("&Yes"));
  EXPECT_EQ(AskSaveChanges(true), mrYes);
  ClickWhenShown(QStringLiteral("&No"));
  EXPECT_FALSE(ConfirmYesNo(QStringLiteral("Sure?")));
  ClickWhenShown(QStringLiteral("&Retry"));
  // A box asked for Abort alone shows Abort, Retry and Ignore, so Retry can be clicked and is
  // returned.
  EXPECT_EQ(ShowTranslatedMessageBox(QStringLiteral("Again?"), TMsgDlgType::mtWarning, {mbAbort}), mrRetry);
  ClickWhenShown(QStringLiteral("OK"));
  ShowErrorMessage(QStringLiteral("100% done"));
}

TEST_F(RealMessageBoxTest, ClosingFromTheTitleBarIsCancel)
{
  ClickWhenShown(QString(), true);
  // Closing without a button yields mrCancel, although the box has no Cancel button.
  EXPECT_EQ(ShowCenteredMessageDialog(QStringLiteral("Confirmation"), QStringLiteral("Sure?"),
                                      TMsgDlgType::mtConfirmation, {mbYes, mbNo}),
            mrCancel);
}

TEST_F(RealMessageBoxTest, BoxShowsTranslatedCaptionAndButtons)
{
  // Translations for the Yes button and the Confirmation caption, undone in TearDown.
  SetDialogText(static_cast<int>(TDialogText::dtYes), QStringLiteral("&Ja"));
  SetReplaceableText(QStringLiteral("Confirmation"), QStringLiteral("Frage"));
  QString LTitle;
  QStringList LTexts;
  QPoint LCentre;
  auto* LTimer = new QTimer();
  QObject::connect(LTimer, &QTimer::timeout,
                   [&, LTimer]
                   {
                     auto* LBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     if (!LBox)
                       return;
                     LTimer->stop();
                     LTimer->deleteLater();
                     LTitle = LBox->windowTitle();
                     for (QAbstractButton* LButton : LBox->buttons())
                       LTexts.append(LButton->text());
                     LCentre = LBox->geometry().center();
                     // Clicking ends the modal box, so ConfirmYesNo returns and the checks can
                     // run.
                     LBox->buttons().first()->click();
                   });
  LTimer->start(20);
  ConfirmYesNo(QStringLiteral("Sure?"));
  EXPECT_EQ(LTitle, QStringLiteral("Frage"));
  EXPECT_TRUE(LTexts.contains(QStringLiteral("&Ja")));
  EXPECT_TRUE(LTexts.contains(QStringLiteral("&No")));
  // Without any window the box sits in the middle of the screen (integer
  // halves of both sizes).
  const QRect LScreen = QGuiApplication::primaryScreen()->geometry();
  EXPECT_LE(qAbs(LCentre.x() - LScreen.width() / 2), 2);
  EXPECT_LE(qAbs(LCentre.y() - LScreen.height() / 2), 2);
}

TEST_F(RealMessageBoxTest, BoxIsCentredOnTheActiveWindow)
{
  QWidget LWindow;
  LWindow.setGeometry(100, 80, 600, 400);
  LWindow.show();
  LWindow.activateWindow();
  // Waits until the window is really active, because the box centres on the active window.
  ASSERT_TRUE(SpinUntil([&] { return QApplication::activeWindow() == &LWindow; }));
  QPoint LCentre;
  auto* LTimer = new QTimer();
  QObject::connect(LTimer, &QTimer::timeout,
                   [&, LTimer]
                   {
                     auto* LBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                     if (!LBox)
                       return;
                     LTimer->stop();
                     LTimer->deleteLater();
                     LCentre = LBox->geometry().center();
                     LBox->buttons().first()->click();
                   });
  LTimer->start(20);
  ShowInformationMessage(QStringLiteral("Centred"));
  const QPoint LWindowCentre = LWindow.frameGeometry().center();
  // Allows up to 4 pixels between the box's centre and the window frame's centre.
  EXPECT_LE(qAbs(LCentre.x() - LWindowCentre.x()), 4);
  EXPECT_LE(qAbs(LCentre.y() - LWindowCentre.y()), 4);
}

} // namespace
