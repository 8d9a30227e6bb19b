/*
 * Tests the screen cursor, the scripted message dialog and the exception base. SetScreenCursor
 * keeps at most one Qt override cursor, replacing it on each change and dropping it for crDefault.
 * TMessageDialogAnswerer answers dialogs from its queue and records each question.
 */
#include "Cursor.h"
#include "Exception.h"
#include "MessageDialog.h"
#include "TestSupport.h"

#include <QCursor>
#include <QGuiApplication>
#include <gtest/gtest.h>

TEST(CursorTest, ScreenCursorKeepsOneOverrideAtMost)
{
  // The checks start from no override, so a cursor left over from another test stops this one.
  ASSERT_EQ(QGuiApplication::overrideCursor(), nullptr);
  SetScreenCursor(crHourGlass);
  ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  SetScreenCursor(crIBeam);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
  EXPECT_EQ(ScreenCursor(), crIBeam);
  SetScreenCursor(crDefault);
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(CursorToShape(crHandPoint), Qt::PointingHandCursor);
}

TEST(MessageDialogTest, AnswererRecordsQuestionsAndAnswers)
{
  TMessageDialogAnswerer LAnswerer;
  LAnswerer.Queue(mrNo);
  auto LForm = CreateMessageDialogFormDefault("Restart?", TMsgDlgType::mtConfirmation,
                                              {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes);
  EXPECT_EQ(LForm->ShowModal(), mrNo);
  auto LSecond = CreateMessageDialogFormDefault("Again?", TMsgDlgType::mtConfirmation,
                                                {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes);
  EXPECT_EQ(LSecond->ShowModal(), mrYes); // nothing queued: the default button
  // Both dialogs are recorded in the order shown, whether an answer was queued or not.
  ASSERT_EQ(LAnswerer.Questions().size(), 2);
  EXPECT_EQ(LAnswerer.Questions()[0].Message, "Restart?");
  EXPECT_TRUE(LAnswerer.Questions()[0].Buttons.Contains(TMsgDlgBtn::mbNo));
}

TEST(ExceptionTest, MessageAndWhat)
{
  try
  {
    throw EAssertionFailed();
  }
  catch (const Exception& E)
  {
    EXPECT_EQ(E.Message(), "Assertion failure");
    EXPECT_STREQ(E.what(), "Assertion failure");
  }
  // what() gives the message as UTF-8 bytes, matching the bytes the message was built from.
  const Exception LUnicode(QString::fromUtf8("caf\xC3\xA9"));
  EXPECT_STREQ(LUnicode.what(), "caf\xC3\xA9");
  EXPECT_THROW(Assert(false), EAssertionFailed);
  EXPECT_NO_THROW(Assert(true));
}
