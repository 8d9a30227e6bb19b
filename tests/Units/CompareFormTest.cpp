/*
 * Google Test cases for TCompareForm, the window that shows two files side by side. Open loads the
 * left file with a first Execute and the right with a second. The form aligns both editors by
 * adding filler rows, flagged as empty lines, opposite lines only one side has, and it flags
 * differing rows as modified. Tests then drive Next/Previous, copy, swap, undo, save, reload, the
 * filename boxes and status hints. Comparisons run after a pause in typing and report progress
 * through FDiff->OnProgress, which the tests hook to act in mid-comparison. SetUp turns on case
 * and blank ignoring, and TearDown frees the form and clears the save dialog runner.
 */
#include "FileDialog.h"
#include "RaRuraru.Diff.h"
#include "Scrivora.Form.Compare.h"
#include "Scrivora.Options.Container.h"
#include "TestSupport.h"
#include "Velloc.Colors.h"
#include "Velloc.Lines.h"
#include "Velloc.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QLineEdit>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

namespace CompareFormTest
{
namespace
{

using enum TVellocStringFlag;

// Two files in a folder of their own, compared in the one window.
class TCompareFormTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    OptionsContainer().SetCompareIgnoreCase(true);
    OptionsContainer().SetCompareIgnoreBlanks(true);
  }
  void TearDown() override
  {
    FreeCompareForm();
    SetSaveDialogRunner({});
  }

  // Creates or truncates the named file in the test folder and returns its path, so a second Write
  // with the same name replaces the content.
  QString Write(const QString& AName, const QByteArray& ABytes)
  {
    const QString LPath = FDir.filePath(AName);
    QFile LFile(LPath);
    EXPECT_TRUE(LFile.open(QIODevice::WriteOnly | QIODevice::Truncate));
    LFile.write(ABytes);
    return LPath;
  }
  static QByteArray Read(const QString& APath)
  {
    QFile LFile(APath);
    // An unreadable file reads as an empty array rather than failing the test here.
    return LFile.open(QIODevice::ReadOnly) ? LFile.readAll() : QByteArray();
  }
  TCompareForm& Open(const QString& ALeft, const QString& ARight)
  {
    // The first call fills the left side and the second the right, as
    // ExecutePlacesTheFileByWhatTheBoxesHold shows. The form is then exposed and activated so key
    // clicks reach it, without checking whether activation succeeded.
    TCompareForm::Execute(nullptr, ALeft);
    TCompareForm::Execute(nullptr, ARight);
    TCompareForm* LForm = CompareFormIfAny();
    EXPECT_TRUE(LForm);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(LForm));
    LForm->activateWindow();
    (void)QTest::qWaitForWindowActive(LForm);
    return *LForm;
  }
  // One two-letter mark per row: the left then the right, "-", "M" or "E".
  static QStringList Flags(const TCompareForm& AForm)
  {
    // A row past a side's last line counts as "-". "M" wins over "E" when a row has both flags.
    const auto LMark = [](const TVellocLines* ALines, int32_t ARow)
    {
      if (ARow >= ALines->Count())
        return QStringLiteral("-");
      const TVellocStringFlags F = ALines->GetFlags(ARow);
      return F.Contains(sfModify)      ? QStringLiteral("M")
             : F.Contains(sfEmptyLine) ? QStringLiteral("E")
                                       : QStringLiteral("-");
    };
    QStringList LResult;
    const TVellocLines* L = AForm.EditorLeft->Lines();
    const TVellocLines* R = AForm.EditorRight->Lines();
    // Walks up to the longer side. After alignment both are the same length, so every row yields
    // one two-letter mark. E.g. left "a\nb\nc" against right "a\nx\nc\nd" gives "--", "MM", "--",
    // "E-", the last being the left's filler opposite "d".
    for (int32_t i = 0; i < std::max(L->Count(), R->Count()); ++i)
      LResult.append(LMark(L, i) + LMark(R, i));
    return LResult;
  }
  static void Key(TVelloc* AEditor, Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    // Focus first, so the key or shortcut goes to this editor rather than the other side.
    AEditor->setFocus();
    QTest::keyClick(AEditor, AKey, AModifiers);
  }

  QTemporaryDir FDir;
  // Answers queued here are given to message dialogs the form raises, such as the reload question.
  TMessageDialogAnswerer FAnswers;
  // Run from a diff progress callback, so a test can act while a comparison is under way.
  std::function<void()> FDiffHook;
};

TEST_F(TCompareFormTest, AlignsBothSidesWithFillersAndMarks)
{
  struct TCase
  {
    const char* Left;
    const char* Right;
    QStringList Flags;
  };
  // In the third case the right gets three fillers opposite the left-only lines. In the fourth,
  // the empty left line against "x" is a change and the left gets a filler opposite "y".
  const TCase LCases[] = {
      {"a\nb\nc", "a\nx\nc\nd", {"--", "MM", "--", "E-"}},
      {"a\nb\nc", "a\nb\nc", {"--", "--", "--"}},
      {"only\nleft\nlines\na", "a", {"-E", "-E", "-E", "--"}},
      {"", "x\ny", {"MM", "E-"}},
      // Case and blanks are ignored by default; words that only share a
      // hash still differ.
      {"Hello  World\ncostarring", "hello world\nliquid", {"--", "MM"}},
  };
  for (const TCase& C : LCases)
  {
    TCompareForm& LForm = Open(Write("l", C.Left), Write("r", C.Right));
    EXPECT_EQ(Flags(LForm), C.Flags) << C.Left << " | " << C.Right;
    EXPECT_EQ(LForm.EditorLeft->Lines()->Count(), LForm.EditorRight->Lines()->Count());
    // FileLines drops the fillers, so joining it gives back exactly the text that was written.
    EXPECT_EQ(LForm.FileLines(0).join(u'\n'), QString::fromUtf8(C.Left));
    EXPECT_EQ(LForm.FileLines(1).join(u'\n'), QString::fromUtf8(C.Right));
    // Each case opens its own pair, so the form from the last case is freed first.
    FreeCompareForm();
  }
}

TEST_F(TCompareFormTest, AFileAgainstItselfHasNoDifferenceToStepTo)
{
  const QString LFile = Write("same", "one\ntwo\nthree\n");
  TCompareForm& LForm = Open(LFile, LFile);
  for (const QString& LFlags : Flags(LForm))
    EXPECT_EQ(LFlags, QStringLiteral("--"));
  for (int LSide = 0; LSide < 2; ++LSide)
  {
    EXPECT_FALSE(LForm.Side(LSide).ActionNext->isEnabled());
    EXPECT_FALSE(LForm.Side(LSide).ActionPrevious->isEnabled());
  }
}

TEST_F(TCompareFormTest, NextVisitsEveryDifferenceInOrderThenIsDisabled)
{
  TCompareForm& LForm = Open(Write("l", "a\nb\nc\nd\ne\nf\ng"), Write("r", "a\nB2\nc\nd\nx\ne\nf\n"));
  std::vector<int32_t> LExpected;
  // Starts from row 1 because both files share "a" on row 0, where the caret starts.
  for (int32_t LRow = 1; LRow < LForm.EditorLeft->Lines()->Count(); ++LRow)
    if (LForm.IsDifferenceRow(0, LRow))
      LExpected.push_back(LRow);
  ASSERT_GE(LExpected.size(), 2u);
  std::vector<int32_t> LVisited;
  for (size_t i = 0; i < LExpected.size(); ++i)
  {
    // F3 steps to the next difference and moves both editors and the left line editor to that row.
    Key(LForm.EditorLeft, Qt::Key_F3);
    LVisited.push_back(LForm.EditorLeft->TextPosition().Line);
    // Both sides and both line editors show the row.
    EXPECT_EQ(LForm.EditorRight->TextPosition().Line, LVisited.back());
    EXPECT_EQ(LForm.EditorLeftLine->TextPosition().Line, LVisited.back());
  }
  EXPECT_EQ(LVisited, LExpected);
  // After the last difference Next is still enabled. One more F3 finds nothing, disables it and
  // leaves the caret on the last difference.
  EXPECT_TRUE(LForm.Side(0).ActionNext->isEnabled());
  Key(LForm.EditorLeft, Qt::Key_F3);
  EXPECT_FALSE(LForm.Side(0).ActionNext->isEnabled());
  EXPECT_EQ(LForm.EditorLeft->TextPosition().Line, LExpected.back());
  // Shift+F3 goes back to the previous difference, the one before the last.
  Key(LForm.EditorLeft, Qt::Key_F3, Qt::ShiftModifier);
  EXPECT_EQ(LForm.EditorLeft->TextPosition().Line, LExpected[LExpected.size() - 2]);
}

TEST_F(TCompareFormTest, CopyingALineOnlyTheLeftHasInsertsItAndUndoRestoresTheRight)
{
  const QString LRightFile = Write("r", "a\nc\n");
  TCompareForm& LForm = Open(Write("l", "a\nb\nc\n"), LRightFile);
  ASSERT_EQ(Flags(LForm), QStringList({"--", "-E", "--", "--"}));
  const QStringList LRightBefore = LForm.FileLines(1);
  LForm.EditorLeft->setFocus();
  // Row 1 is "b" on the left and a filler on the right.
  LForm.EditorLeft->SetTextPosition(TVellocTextPosition{1, 1});
  ASSERT_TRUE(LForm.Side(0).ActionCopy->isEnabled());
  LForm.Side(0).ActionCopy->trigger();
  // Copying replaces the filler with "b". The trailing "" is the line after the file's final
  // newline.
  EXPECT_EQ(LForm.FileLines(1), QStringList({"a", "b", "c", ""}));
  EXPECT_EQ(Flags(LForm), QStringList({"--", "--", "--", "--"}));
  // Undo on the right restores its text at once, but the marks return only after the next
  // comparison, hence SpinUntil.
  Key(LForm.EditorRight, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LForm.FileLines(1), LRightBefore);
  ASSERT_TRUE(SpinUntil([&] { return Flags(LForm) == QStringList({"--", "-E", "--", "--"}); }));

  // Copying the filler the left shows opposite a right-only line removes it.
  FreeCompareForm();
  TCompareForm& LOther = Open(Write("l2", "a\nc\n"), Write("r2", "a\nb\nc\n"));
  ASSERT_EQ(Flags(LOther), QStringList({"--", "E-", "--", "--"}));
  LOther.EditorLeft->setFocus();
  LOther.EditorLeft->SetTextPosition(TVellocTextPosition{1, 1});
  LOther.Side(0).ActionCopy->trigger();
  // Copying a left filler deletes the right's line on that row, so "b" is removed and no filler is
  // needed.
  EXPECT_EQ(LOther.FileLines(1), QStringList({"a", "c", ""}));
  EXPECT_EQ(Flags(LOther), QStringList({"--", "--", "--"}));
  Key(LOther.EditorRight, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LOther.FileLines(1), QStringList({"a", "b", "c", ""}));
  ASSERT_TRUE(SpinUntil([&] { return Flags(LOther) == QStringList({"--", "E-", "--", "--"}); }));
}

TEST_F(TCompareFormTest, ASideSavesWithoutItsFillers)
{
  const QString LRight = Write("r", "a\nc\n");
  TCompareForm& LForm = Open(Write("l", "a\nb\nc\nd\n"), LRight);
  // The right starts with fillers opposite "b" and "d". The saved file must contain neither.
  ASSERT_GT(LForm.StateJson().value(QStringLiteral("rightFillers")).toInt(), 0);
  // An edit on the right, then its save over its file.
  LForm.EditorRight->setFocus();
  // Position {1, 0} is the start of the first line, so the typed "z" makes "za".
  LForm.EditorRight->SetTextPosition(TVellocTextPosition{1, 0});
  QTest::keyClicks(LForm.EditorRight, QStringLiteral("z"));
  ASSERT_TRUE(LForm.Side(1).ActionFileSave->isEnabled());
  QTest::keyClick(LForm.EditorRight, Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(Read(LRight), QByteArray("za\nc\n"));
  // Saving clears the modified state.
  EXPECT_FALSE(LForm.EditorRight->Modified());
}

TEST_F(TCompareFormTest, SwappingARowExchangesItsLinesAndUndoGivesBothBack)
{
  TCompareForm& LForm = Open(Write("l", "a\nleft\nc\n"), Write("r", "a\nright\nc\n"));
  LForm.EditorLeft->setFocus();
  LForm.EditorLeft->SetTextPosition(TVellocTextPosition{1, 1});
  LForm.Side(0).ActionSwap->trigger();
  EXPECT_EQ(LForm.FileLines(0), QStringList({"a", "right", "c", ""}));
  EXPECT_EQ(LForm.FileLines(1), QStringList({"a", "left", "c", ""}));
  // Each editor keeps its own undo, so one swap needs an undo on each side to give both lines
  // back.
  Key(LForm.EditorLeft, Qt::Key_Z, Qt::ControlModifier);
  Key(LForm.EditorRight, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(LForm.FileLines(0), QStringList({"a", "left", "c", ""}));
  EXPECT_EQ(LForm.FileLines(1), QStringList({"a", "right", "c", ""}));
}

TEST_F(TCompareFormTest, AReloadQuestionDecidesWhatHappensToTheEdits)
{
  struct TCase
  {
    TModalResult Answer;
    QString Text;
    QByteArray File;
  };
  // Typing "edit" at the start of "one" and then reloading: Cancel keeps the edit and the modified
  // flag. No reloads the file as it was. Yes saves "editone" first and then reloads it.
  const TCase LCases[] = {
      {mrCancel, QStringLiteral("edit"), "one\ntwo\n"},
      {mrNo, QStringLiteral("one"), "one\ntwo\n"},
      {mrYes, QStringLiteral("editone"), "editone\ntwo\n"},
  };
  for (const TCase& C : LCases)
  {
    const QString LLeft = Write("l", "one\ntwo\n");
    TCompareForm& LForm = Open(LLeft, Write("r", "one\nthree\n"));
    LForm.EditorLeft->setFocus();
    LForm.EditorLeft->SetTextPosition(TVellocTextPosition{1, 0});
    QTest::keyClicks(LForm.EditorLeft, QStringLiteral("edit"));
    FAnswers.Queue(C.Answer);
    LForm.Side(0).ActionReload->trigger();
    EXPECT_TRUE(LForm.FileLines(0).first().startsWith(C.Text)) << int(C.Answer);
    EXPECT_EQ(Read(LLeft), C.File) << int(C.Answer);
    EXPECT_EQ(LForm.EditorLeft->Modified(), C.Answer == mrCancel);
    FreeCompareForm();
  }
}

TEST_F(TCompareFormTest, ABurstOfKeystrokesIsComparedOnceAfterThePause)
{
  TCompareForm& LForm = Open(Write("l", "a\nb\n"), Write("r", "a\nc\n"));
  const int32_t LBefore = LForm.CompareCount();
  LForm.EditorLeft->setFocus();
  QTest::keyClicks(LForm.EditorLeft, QStringLiteral("several keys"));
  // Typing alone does not compare right away; the comparison waits for a pause.
  EXPECT_EQ(LForm.CompareCount(), LBefore);
  ASSERT_TRUE(SpinUntil([&] { return LForm.CompareCount() > LBefore; }));
  // A further 400 ms shows the whole burst led to exactly one comparison.
  QTest::qWait(400);
  EXPECT_EQ(LForm.CompareCount(), LBefore + 1);
}

TEST_F(TCompareFormTest, ComparisonsNeverOverlapAndACloseWaitsForTheRunningOne)
{
  TCompareForm& LForm = Open(Write("l", "a\nb\n"), Write("r", "a\nc\n"));
  const int32_t LBefore = LForm.CompareCount();
  int LAsked = 0;
  FDiffHook = [&]
  {
    // Only the first progress call acts. Comparing() is true inside it, and the two requests made
    // there do not start a nested run. Together they lead to one more comparison after the current
    // one, so the count rises by two.
    if (LAsked++ == 0)
    {
      EXPECT_TRUE(LForm.Comparing());
      LForm.CompareLines();
      LForm.CompareLines();
    }
  };
  LForm.FDiff->OnProgress = [this](QObject*, int64_t, int64_t)
  {
    FDiffHook();
    return true;
  };
  LForm.CompareLines();
  EXPECT_EQ(LForm.CompareCount(), LBefore + 2);
  EXPECT_EQ(Flags(LForm), QStringList({"--", "MM", "--"}));

  QPointer<TCompareForm> LWatch(&LForm);
  bool LClosed = false;
  FDiffHook = [&]
  {
    // std::exchange makes the hook act only on its first call.
    if (std::exchange(LClosed, true))
      return;
    // A close inside a comparison must not delete the form yet: even with deferred deletes
    // processed, the guard stays set.
    LForm.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(LWatch);
  };
  LForm.CompareLines();
  // Once CompareLines returns, the pending deletion goes through and no compare form is left.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LWatch.isNull());
  EXPECT_EQ(CompareFormIfAny(), nullptr);

  // The main window going frees it inside a comparison only once that stopped.
  TCompareForm& LLast = Open(Write("l", "a\nb\n"), Write("r", "a\nc\n"));
  QPointer<TCompareForm> LLastWatch(&LLast);
  bool LFreed = false;
  // Freeing the form from the main window's side during a comparison is likewise held off until
  // the comparison stops.
  LLast.FDiff->OnProgress = [&](QObject*, int64_t, int64_t)
  {
    if (!std::exchange(LFreed, true))
    {
      FreeCompareForm();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(LLastWatch);
    }
    return true;
  };
  LLast.CompareLines();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(LLastWatch.isNull());
}

TEST_F(TCompareFormTest, AFailedLoadIsNeverSavedOverItsFile)
{
  const QString LLeft = Write("l", "a\nb\n");
  TCompareForm& LForm = Open(LLeft, Write("r", "a\nc\n"));
  ASSERT_TRUE(LForm.Side(0).ActionCopy->isEnabled());
  // A name that names no file: the side no longer counts as loaded.
  LForm.LoadLeftFile(FDir.filePath(QStringLiteral("missing")));
  EXPECT_FALSE(LForm.Side(0).Loaded);
  EXPECT_FALSE(LForm.Side(0).ActionCopy->isEnabled());
  // A file that cannot be read (without read permission, or for a user who
  // reads everything the process's own memory, which fails at its start):
  // the text left is saved only under a name asked for.
  QString LUnreadable = Write("unreadable", "x\n");
  QFile(LUnreadable).setPermissions(QFileDevice::WriteOwner);
  if (QFile(LUnreadable).open(QIODevice::ReadOnly))
    LUnreadable = QStringLiteral("/proc/self/mem");
  LForm.LoadLeftFile(LUnreadable);
  EXPECT_FALSE(LForm.Side(0).Loaded);
  // After the failed load the editor has no file name, so its text cannot be saved back over the
  // unreadable file.
  EXPECT_TRUE(LForm.EditorLeft->FullFilename().isEmpty());
  LForm.EditorLeft->setFocus();
  QTest::keyClicks(LForm.EditorLeft, QStringLiteral("typed"));
  QStringList LAsked;
  // The save dialog runner records the name it was offered and returns an empty name, as if
  // cancelled. Save must ask exactly once and leave the editor modified.
  SetSaveDialogRunner(
      [&](const TSaveDialogRequest& ARequest)
      {
        LAsked.append(ARequest.Filename);
        return QString();
      });
  LForm.Side(0).ActionFileSave->trigger();
  EXPECT_EQ(LAsked.size(), 1);
  EXPECT_TRUE(LForm.EditorLeft->Modified());
}

TEST_F(TCompareFormTest, ATypedNameLoadsOnlyOnEnter)
{
  TCompareForm& LForm = Open(Write("l", "a\n"), Write("r", "b\n"));
  const QString LThird = Write("third", "c\n");
  QLineEdit* LEdit = LForm.ComboBoxLeftFilename->lineEdit();
  LEdit->setFocus();
  LEdit->selectAll();
  QTest::keyClick(LEdit, Qt::Key_Delete);
  // Typing the path alone does not load it. Only Return makes the left side load and count as
  // loaded.
  QTest::keyClicks(LEdit, LThird);
  EXPECT_NE(LForm.EditorLeft->FullFilename(), QFileInfo(LThird).absoluteFilePath());
  QTest::keyClick(LEdit, Qt::Key_Return);
  EXPECT_EQ(LForm.EditorLeft->FullFilename(), QFileInfo(LThird).absoluteFilePath());
  EXPECT_TRUE(LForm.Side(0).Loaded);
}

TEST_F(TCompareFormTest, ExecutePlacesTheFileByWhatTheBoxesHold)
{
  const QString A = Write("a", "a\n"), B = Write("b", "b\n"), C = Write("c", "c\n");
  // The list passed to Execute fills the right box, which shows its three names with A first and C
  // last. Only A is loaded, on the left.
  TCompareForm::Execute(std::make_unique<QStringList>(QStringList{C, A, B}), A);
  TCompareForm* LForm = CompareFormIfAny();
  ASSERT_TRUE(LForm);
  EXPECT_EQ(LForm->EditorLeft->FullFilename(), A);
  EXPECT_TRUE(LForm->EditorRight->FullFilename().isEmpty());
  // Offered names load nothing.
  EXPECT_EQ(LForm->ComboBoxRightFilename->count(), 3);
  EXPECT_EQ(LForm->ComboBoxRightFilename->itemText(0), A);
  EXPECT_EQ(LForm->ComboBoxRightFilename->itemText(2), C);
  EXPECT_TRUE(LForm->ComboBoxRightFilename->currentText().isEmpty());
  // With the right side empty, B goes there. With both sides filled, C replaces the left file and
  // the right keeps B.
  TCompareForm::Execute(nullptr, B);
  EXPECT_EQ(LForm->EditorRight->FullFilename(), B);
  TCompareForm::Execute(nullptr, C);
  EXPECT_EQ(LForm->EditorLeft->FullFilename(), C);
  EXPECT_EQ(LForm->EditorRight->FullFilename(), B);
}

TEST_F(TCompareFormTest, AHintGoesToTheStatusPanelOfTheSideUnderTheMouse)
{
  TCompareForm& LForm = Open(Write("l", "a\n"), Write("r", "b\n"));
  const struct
  {
    TVelloc* Under;
    const char* Hint;
    int Panel;
    int Other;
  } LCases[] = {{LForm.EditorLeft, "left hint", 2, 5}, {LForm.EditorRight, "right hint", 5, 2}};
  for (const auto& C : LCases)
  {
    LForm.StatusPanels[C.Other]->clear();
    QCursor::setPos(C.Under->mapToGlobal(C.Under->rect().center()));
    // A tool button's status tip travels up to its window, as a hovered one's does.
    QStatusTipEvent LTip(QString::fromLatin1(C.Hint));
    QCoreApplication::sendEvent(LForm.Side(0).ButtonBar, &LTip);
    EXPECT_EQ(LForm.StatusPanels[C.Panel]->text(), QString::fromLatin1(C.Hint));
    EXPECT_TRUE(LForm.StatusPanels[C.Other]->text().isEmpty()) << C.Hint;
  }
}

TEST_F(TCompareFormTest, AFillerIsHatchedAndAChangedLineTinted)
{
  TCompareForm& LForm = Open(Write("l", "same\nchanged\nonly left\n"), Write("r", "same\nother\n"));
  ASSERT_EQ(Flags(LForm), QStringList({"--", "MM", "-E", "--"}));
  QCoreApplication::processEvents();
  const QImage LImage = LForm.EditorRight->viewport()->grab().toImage();
  const int32_t LHeight = LForm.EditorRight->LineHeight();
  // Samples start 40 pixels past the left margin, inside the text area.
  const int LX0 = LForm.EditorRight->GetLeftMarginWidth() + 40;
  // The changed row: RGB(252, 230, 230) behind the text.
  EXPECT_EQ(LImage.pixelColor(LX0 + 100, LHeight + LHeight / 2), QColor(252, 230, 230));
  // The filler row: two colours, the hatch and the background.
  QSet<QRgb> LColors;
  // The sampled block skips the first and last pixel row of the filler row (row 2), so that only
  // the hatch and the background colour fall inside it.
  for (int X = LX0; X < LX0 + 40; ++X)
    for (int Y = 2 * LHeight + 1; Y < 3 * LHeight - 1; ++Y)
      LColors.insert(LImage.pixel(X, Y));
  EXPECT_EQ(LColors.size(), 2);
  EXPECT_TRUE(LColors.contains(ColorToQColor(LForm.EditorRight->Colors()->EditorBackground()).rgb()));
}

TEST_F(TCompareFormTest, LicenceTextsDifferAsTheLineDiffSays)
{
  const QString LCommon = QStringLiteral("/usr/share/common-licenses/");
  // Skips where the licence texts or a diff executable are missing.
  if (!QFileInfo::exists(LCommon + QStringLiteral("GPL-2")) || !QFileInfo::exists(LCommon + QStringLiteral("GPL-3")) ||
      QStandardPaths::findExecutable(QStringLiteral("diff")).isEmpty())
    GTEST_SKIP() << "no licence texts or no diff here";
  // Case and blank ignoring are off, so the form compares lines exactly as the external diff does.
  OptionsContainer().SetCompareIgnoreCase(false);
  OptionsContainer().SetCompareIgnoreBlanks(false);
  TCompareForm& LForm = Open(LCommon + QStringLiteral("GPL-2"), LCommon + QStringLiteral("GPL-3"));
  QProcess LDiff;
  LDiff.start(QStringLiteral("diff"),
              {QStringLiteral("--minimal"), LCommon + QStringLiteral("GPL-2"), LCommon + QStringLiteral("GPL-3")});
  ASSERT_TRUE(LDiff.waitForFinished(60000));
  int32_t LOld = 0, LNew = 0;
  // Lines starting "< " are only in the first file and "> " only in the second. Their counts must
  // equal the form's changed counts for each side.
  for (const QByteArray& LLine : LDiff.readAllStandardOutput().split('\n'))
  {
    LOld += LLine.startsWith("< ");
    LNew += LLine.startsWith("> ");
  }
  const QJsonObject LState = LForm.StateJson();
  EXPECT_EQ(LState.value(QStringLiteral("leftChanged")).toInt(), LOld);
  EXPECT_EQ(LState.value(QStringLiteral("rightChanged")).toInt(), LNew);
  EXPECT_EQ(LForm.EditorLeft->Lines()->Count(), LForm.EditorRight->Lines()->Count());
}

} // namespace
} // namespace CompareFormTest
