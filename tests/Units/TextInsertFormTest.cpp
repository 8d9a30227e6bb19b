// The text insertion window over a real target editor, typed into with real
// key events; the window runs through the modal runner, so no loop waits.

#include "EditorTabsFixture.h"
#include "ModalRunner.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.Form.Text.Insert.h"
#include "TestSupport.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Lines.h"
#include "Velloc.RightMargin.h"
#include "Velloc.h"

#include <QCheckBox>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

namespace TextInsertFormTest
{

// The paragraph of the licence after its first one, as one line.
QString LicenceParagraph()
{
  QFile LFile(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  if (!LFile.open(QIODevice::ReadOnly))
    return {};
  const QStringList LBlocks = QString::fromUtf8(LFile.readAll()).split(QStringLiteral("\n\n"));
  const qsizetype LPreamble = LBlocks.indexOf(QRegularExpression(QStringLiteral("\\s*Preamble\\s*")));
  if (LPreamble < 0 || LPreamble + 2 >= LBlocks.size())
    return {};
  return LBlocks[LPreamble + 2].simplified();
}

class TextInsertForm_ : public TEditorTabsFixture
{
protected:
  void SetUp() override
  {
    TEditorTabsFixture::SetUp();
    FSaved = AppParams;
    AppParams.IniPath = FFolder.path();
    AppParams.UseIni = true;
    FEditor->Open(Write(QStringLiteral("a.txt"), "abc\n"), true);
    FTarget = FEditor->GetActiveEditor();
    ASSERT_NE(FTarget, nullptr);
  }
  void TearDown() override
  {
    SetModalRunner({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppParams = FSaved;
    TEditorTabsFixture::TearDown();
  }
  void WriteSettings(int AMaxLength, bool AAutoLineBreak) const
  {
    TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
    LIni.WriteInteger(QStringLiteral("TextInsert"), QStringLiteral("MaxLength"), AMaxLength);
    LIni.WriteBoolean(QStringLiteral("TextInsert"), QStringLiteral("AutoLineBreak"), AAutoLineBreak);
    LIni.UpdateFile();
  }
  // Opens the window through the tab command; AUse acts on the shown window
  // and names the button that ends it.
  void Run(const std::function<QPushButton*(TTextInsertForm*)>& AUse)
  {
    SetModalRunner(
        [&](QDialog* ADialog)
        {
          auto* LForm = qobject_cast<TTextInsertForm*>(ADialog);
          if (!LForm)
            return -1;
          LForm->show();
          EXPECT_TRUE(QTest::qWaitForWindowExposed(LForm));
          int LResult = -1;
          QObject::connect(LForm, &QDialog::finished, [&LResult](int AResult) { LResult = AResult; });
          if (QPushButton* LButton = AUse(LForm))
            QTest::mouseClick(LButton, Qt::LeftButton);
          return LResult;
        });
    FEditor->InsertText(QString());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  TAppParams FSaved;
  TVelloc* FTarget = nullptr;
};

TEST_F(TextInsertForm_, AutoLineBreakInsertsTheParagraphBrokenAtTheMargin)
{
  const QString LParagraph = LicenceParagraph();
  ASSERT_GT(LParagraph.size(), 300);
  WriteSettings(0, true);
  Run(
      [&](TTextInsertForm* AForm)
      {
        EXPECT_TRUE(AForm->CheckBoxAutoLineBreak->isChecked());
        EXPECT_EQ(AForm->Editor->RightMargin()->Position(), 80);
        EXPECT_TRUE(AForm->Editor->hasFocus());
        QTest::keyClicks(AForm->Editor, LParagraph);
        return AForm->ButtonOK;
      });
  const QString LText = FTarget->Text();
  ASSERT_TRUE(LText.endsWith(QStringLiteral("abc\n"))) << LText.toStdString();
  const QString LInserted = LText.chopped(4);
  const QStringList LLines = LInserted.split(QRegularExpression(QStringLiteral("\r?\n")));
  EXPECT_GT(LLines.size(), 4);
  for (const QString& LLine : LLines)
    EXPECT_LE(LLine.size(), 80) << LLine.toStdString();
  EXPECT_EQ(QString(LInserted).remove(u'\r').remove(u'\n').remove(u' '), QString(LParagraph).remove(u' '));
  // The breaks are the target's own lines, not carriage returns in them.
  for (int32_t LLine = 0; LLine < FTarget->Lines()->Count(); ++LLine)
    EXPECT_FALSE(FTarget->Lines()->Get(LLine).contains(u'\r')) << LLine;
  EXPECT_EQ(FTarget->Lines()->Count(), LLines.size() + 1);
  // One change of the target: one undo takes it all back.
  FTarget->CommandProcessor(TKeyCommands::Undo);
  EXPECT_EQ(FTarget->Text(), QStringLiteral("abc\n"));
}

TEST_F(TextInsertForm_, MaxLengthStopsTypingButNotBackspace)
{
  WriteSettings(10, false);
  Run(
      [&](TTextInsertForm* AForm)
      {
        EXPECT_EQ(AForm->SpinEditMaxLength->value(), 10);
        QTest::keyClicks(AForm->Editor, QStringLiteral("abcdefghijklmnop"));
        // The key that makes it longer than 10 still goes in; later ones not.
        EXPECT_EQ(AForm->Editor->Text(), QStringLiteral("abcdefghijk"));
        QTest::keyClick(AForm->Editor, Qt::Key_Backspace);
        QTest::keyClick(AForm->Editor, Qt::Key_Backspace);
        EXPECT_EQ(AForm->Editor->Text(), QStringLiteral("abcdefghi"));
        QTest::keyClicks(AForm->Editor, QStringLiteral("XYZ"));
        EXPECT_EQ(AForm->Editor->Text(), QStringLiteral("abcdefghiXY"));
        return AForm->ButtonOK;
      });
  EXPECT_EQ(FTarget->Text(), QStringLiteral("abcdefghiXYabc\n"));
}

TEST_F(TextInsertForm_, EmptyOKAndCancelLeaveTheTargetAndTheNextOpeningIsEmpty)
{
  Run([](TTextInsertForm* AForm) { return AForm->ButtonOK; });
  EXPECT_EQ(FTarget->Text(), QStringLiteral("abc\n"));
  Run(
      [](TTextInsertForm* AForm)
      {
        QTest::keyClicks(AForm->Editor, QStringLiteral("dropped"));
        return AForm->ButtonCancel;
      });
  EXPECT_EQ(FTarget->Text(), QStringLiteral("abc\n"));
  EXPECT_FALSE(FTarget->Modified());
  bool LEmpty = false;
  Run(
      [&LEmpty](TTextInsertForm* AForm)
      {
        LEmpty = AForm->Editor->Text().isEmpty();
        return AForm->ButtonCancel;
      });
  EXPECT_TRUE(LEmpty);
}

TEST_F(TextInsertForm_, AReadOnlyTargetKeepsTheWindowOpenWithItsText)
{
  FTarget->SetReadOnly(true);
  TMessageDialogAnswerer LAnswerer;
  bool LStillOpen = false;
  QString LKept;
  Run(
      [&](TTextInsertForm* AForm)
      {
        QTest::keyClicks(AForm->Editor, QStringLiteral("kept"));
        QTest::mouseClick(AForm->ButtonOK, Qt::LeftButton);
        LStillOpen = AForm->isVisible();
        LKept = AForm->Editor->Text();
        return AForm->ButtonCancel;
      });
  EXPECT_TRUE(LStillOpen);
  EXPECT_EQ(LKept, QStringLiteral("kept"));
  EXPECT_EQ(LAnswerer.Questions().size(), 1);
  EXPECT_EQ(FTarget->Text(), QStringLiteral("abc\n"));
}

TEST_F(TextInsertForm_, TheMarginPositionComesBackAtTheNextOpening)
{
  Run(
      [](TTextInsertForm* AForm)
      {
        AForm->Editor->RightMargin()->SetPosition(100);
        return AForm->ButtonCancel;
      });
  int LPosition = 0;
  Run(
      [&LPosition](TTextInsertForm* AForm)
      {
        LPosition = AForm->Editor->RightMargin()->Position();
        return AForm->ButtonCancel;
      });
  EXPECT_EQ(LPosition, 100);
  TIniFile LIni(GetAppFilename(TAppFileType::aftIni));
  EXPECT_EQ(LIni.ReadString(QStringLiteral("TextInsert"), QStringLiteral("AutoLineBreak"), QString()),
            QStringLiteral("False"));
}

// The tab command with an empty text opens the window; what is typed there
// goes in at the caret, and Cancel changes nothing.
TEST(TextInsertTabCommand, AnEmptyInsertTextOpensTheWindow)
{
  QTemporaryDir LHome;
  ASSERT_TRUE(LHome.isValid());
  {
    QFile LFile(LHome.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(LFile.open(QIODevice::WriteOnly));
    LFile.write("ab\n");
  }
  const TTabsRun LRun = RunProbeTabs({"--answers", "text:typed,cancel", "open:a.txt", "caret:0:2", "cmd:InsertText",
                                      "state", "cmd:InsertText", "state"},
                                     LHome.path(), 60000);
  ASSERT_EQ(LRun.ExitCode, 0) << LRun.StandardError.constData();
  ASSERT_EQ(LRun.States.size(), 2);
  for (const QJsonObject& LState : LRun.States)
    EXPECT_EQ(LState[QStringLiteral("tabs")].toArray().at(0)[QStringLiteral("text")].toString(),
              QStringLiteral("atypedb\n"));
  EXPECT_EQ(LRun.Lines.filter(QStringLiteral("ask textinsert")).size(), 2) << LRun.Lines.join(u'\n').toStdString();
}

} // namespace TextInsertFormTest
