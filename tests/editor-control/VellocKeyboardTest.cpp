/*
 * Drives TVelloc with key, clipboard and input-method events as a user would, through QTest and
 * sent events, and checks the resulting text, caret, selection, modes and dialog state. TKeyEditor
 * gives each test a shown, laid-out editor with the caret at the start of the text. The tests
 * compare the default key map with the commands it names, move text between two controls, type and
 * save many lines, and run two-key commands. They also check keys that must type nothing, Alt
 * column selection, the length limit, input-method preedit and commit, sync edit, Enter and Tab in
 * a dialog, and multiple carets.
 */
#include "TestSupport.h"
#include "Velloc.Scroll.h"
#include "Velloc.Selection.h"
#include "Velloc.SyncEdit.h"
#include "Velloc.h"

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QFile>
#include <QInputMethodEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace
{

using K = TKeyCommands;

struct TKeyEditor
{
  explicit TKeyEditor(const QString& AText = QString())
  {
    Editor.resize(500, 300);
    Editor.SetText(AText);
    // The caret is placed on the laid-out view.
    Editor.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Editor));
    // GetPosition takes the character first, counted from 1, and the line second, counted from 0,
    // so (1, 0) is the start of the text.
    Editor.SetTextPosition(GetPosition(1, 0));
  }
  TVelloc Editor;
};

// Keys sent as QTest sends them give what the same commands give.
TEST(VellocKeyboardTest, KeysRunTheCommandsOfTheDefaultKeymap)
{
  struct TRow
  {
    const char* Name;
    std::function<void(TVelloc&)> Keys;
    std::vector<std::pair<TVellocCommand, QChar>> Commands;
  };
  // Each row pairs real keys with the commands the default key map should turn them into; a
  // character is given only for Char rows.
  const std::vector<TRow> LRows = {
      {"typing", [](TVelloc& E) { QTest::keyClicks(&E, QStringLiteral("ab")); }, {{K::Char, u'a'}, {K::Char, u'b'}}},
      {"Enter", [](TVelloc& E) { QTest::keyClick(&E, Qt::Key_Return); }, {{K::LineBreak, {}}}},
      {"Delete", [](TVelloc& E) { QTest::keyClick(&E, Qt::Key_Delete); }, {{K::DeleteChar, {}}}},
      {"End, Backspace",
       [](TVelloc& E)
       {
         QTest::keyClick(&E, Qt::Key_End);
         QTest::keyClick(&E, Qt::Key_Backspace);
       },
       {{K::LineEnd, {}}, {K::Backspace, {}}}},
      {"Shift+Right twice, x",
       [](TVelloc& E)
       {
         QTest::keyClick(&E, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(&E, Qt::Key_Right, Qt::ShiftModifier);
         QTest::keyClick(&E, Qt::Key_X);
       },
       {{K::SelectionRight, {}}, {K::SelectionRight, {}}, {K::Char, u'x'}}},
      {"Shift+End, Delete",
       [](TVelloc& E)
       {
         QTest::keyClick(&E, Qt::Key_End, Qt::ShiftModifier);
         QTest::keyClick(&E, Qt::Key_Delete);
       },
       {{K::SelectionLineEnd, {}}, {K::DeleteChar, {}}}},
      {"End, Home, y",
       [](TVelloc& E)
       {
         QTest::keyClick(&E, Qt::Key_End);
         QTest::keyClick(&E, Qt::Key_Home);
         QTest::keyClick(&E, Qt::Key_Y);
       },
       {{K::LineEnd, {}}, {K::LineBegin, {}}, {K::Char, u'y'}}},
      {"Ctrl+Y", [](TVelloc& E) { QTest::keyClick(&E, Qt::Key_Y, Qt::ControlModifier); }, {{K::DeleteLine, {}}}},
      {"Tab", [](TVelloc& E) { QTest::keyClick(&E, Qt::Key_Tab); }, {{K::Tab, {}}}},
  };
  for (const TRow& LRow : LRows)
  {
    // Two fresh editors with the same text per row: one gets the keys, the other the same commands
    // straight through CommandProcessor.
    TKeyEditor LKeys(QStringLiteral("one two\nthree"));
    TKeyEditor LCommands(QStringLiteral("one two\nthree"));
    LRow.Keys(LKeys.Editor);
    for (const auto& [LCommand, LChar] : LRow.Commands)
      LCommands.Editor.CommandProcessor(LCommand, LChar);
    EXPECT_EQ(LKeys.Editor.Text(), LCommands.Editor.Text()) << LRow.Name;
    EXPECT_EQ(LKeys.Editor.TextPosition(), LCommands.Editor.TextPosition()) << LRow.Name;
    // The text must also differ from the start, so a row where neither side does anything cannot
    // pass.
    EXPECT_NE(LKeys.Editor.Text(), QStringLiteral("one two\nthree")) << LRow.Name;
  }
}

TEST(VellocKeyboardTest, CutCopyAndPasteMoveTextBetweenTwoControls)
{
  TKeyEditor LFrom(QStringLiteral("alpha beta"));
  TKeyEditor LTo(QStringLiteral("x"));
  LTo.Editor.SetTextPosition(GetPosition(2, 0));
  // Five Shift+Right from the start select alpha in the source.
  for (int I = 0; I < 5; ++I)
    QTest::keyClick(&LFrom.Editor, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&LFrom.Editor, Qt::Key_C, Qt::ControlModifier);
  QTest::keyClick(&LTo.Editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(LTo.Editor.Text(), QStringLiteral("xalpha"));
  EXPECT_EQ(LFrom.Editor.Text(), QStringLiteral("alpha beta"));
  // Cut removes the still-selected alpha from the source; the second paste lands after the first,
  // where the caret was left.
  QTest::keyClick(&LFrom.Editor, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(LFrom.Editor.Text(), QStringLiteral(" beta"));
  QTest::keyClick(&LTo.Editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(LTo.Editor.Text(), QStringLiteral("xalphaalpha"));
}

TEST(VellocKeyboardTest, TypedLicenceLinesSaveAsThoseLines)
{
  // A text file from the system is the typed input; the test stops at once if it cannot be opened.
  QFile LLicence(QStringLiteral("/usr/share/common-licenses/GPL-3"));
  ASSERT_TRUE(LLicence.open(QIODevice::ReadOnly));
  // At most the first 60 lines are typed.
  QStringList LLines = QString::fromUtf8(LLicence.readAll()).split(u'\n').mid(0, 60);
  TKeyEditor L;
  // Auto-indent is off so Return adds no indentation ahead of the next typed line and each saved
  // line equals the typed one.
  L.Editor.SetOptions(L.Editor.Options() - TVellocOptions{TVellocOption::eoAutoIndent});
  for (int I = 0; I < LLines.size(); ++I)
  {
    if (I > 0)
      QTest::keyClick(&L.Editor, Qt::Key_Return);
    QTest::keyClicks(&L.Editor, LLines.at(I));
  }
  QTemporaryDir LDir;
  const QString LPath = LDir.filePath(QStringLiteral("typed.txt"));
  ASSERT_TRUE(L.Editor.SaveToFile(LPath));
  QFile LSaved(LPath);
  ASSERT_TRUE(LSaved.open(QIODevice::ReadOnly));
  QString LText = QString::fromUtf8(LSaved.readAll());
  // Lines end with the editor's line break, by default CR LF.
  LText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  EXPECT_FALSE(LText.contains(u'\r'));
  // A final line break after the last line is the file's own, not a line.
  if (LText.size() == LLines.join(u'\n').size() + 1 && LText.endsWith(u'\n'))
    LText.chop(1);
  const QStringList LSavedLines = LText.split(u'\n');
  ASSERT_EQ(LSavedLines.size(), LLines.size());
  for (int I = 0; I < LLines.size(); ++I)
    EXPECT_EQ(LSavedLines.at(I).toStdString(), LLines.at(I).toStdString()) << I;
}

TEST(VellocKeyboardTest, TwoKeyCommandWaitsForItsSecondKey)
{
  TKeyEditor L(QStringLiteral("abc"));
  // Bound to Ctrl+K followed by Ctrl+T; vkA + ('K' - 'A') is vkA plus 10, the code of K when
  // letter codes run in order from A.
  constexpr TVellocCommand LUser = K::UserFirst + 5;
  L.Editor.AddKeyCommand(LUser, {TShiftStateFlag::ssCtrl}, vkA + ('K' - 'A'), {TShiftStateFlag::ssCtrl},
                         vkA + ('T' - 'A'));
  int LRuns = 0;
  L.Editor.Events().OnProcessUserCommand = [&](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
  {
    if (ACommand == LUser)
      ++LRuns;
  };
  QTest::keyClick(&L.Editor, Qt::Key_K, Qt::ControlModifier);
  // The first key alone runs nothing; the command waits for Ctrl+T.
  EXPECT_EQ(LRuns, 0);
  QTest::keyClick(&L.Editor, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(LRuns, 1);
  // An arrow between the keys cancels the first.
  QTest::keyClick(&L.Editor, Qt::Key_K, Qt::ControlModifier);
  QTest::keyClick(&L.Editor, Qt::Key_Right);
  QTest::keyClick(&L.Editor, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(LRuns, 1);
  // Ctrl released and pressed again between them, as people type.
  QTest::keyPress(&L.Editor, Qt::Key_K, Qt::ControlModifier);
  QTest::keyRelease(&L.Editor, Qt::Key_K, Qt::ControlModifier);
  QTest::keyRelease(&L.Editor, Qt::Key_Control, Qt::NoModifier);
  QTest::keyPress(&L.Editor, Qt::Key_Control, Qt::ControlModifier);
  QTest::keyClick(&L.Editor, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(LRuns, 2);
  // None of the keys typed text; the arrow only moved the caret.
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("abc"));
}

TEST(VellocKeyboardTest, UnboundCtrlKeyTypesNothing)
{
  TKeyEditor L(QStringLiteral("abc"));
  // Ctrl+B as a QTest click, again as a key event carrying its own text, and Alt+Backspace must
  // each leave the text unchanged.
  QTest::keyClick(&L.Editor, Qt::Key_B, Qt::ControlModifier);
  QKeyEvent LControlChar(QEvent::KeyPress, Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"));
  QApplication::sendEvent(&L.Editor, &LControlChar);
  QTest::keyClick(&L.Editor, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("abc"));
}

TEST(VellocKeyboardTest, AltSetsColumnModeUntilThePlainKey)
{
  TKeyEditor L(QStringLiteral("abcd\nefgh\nijkl"));
  TVellocSelectionOptions LOptions = L.Editor.Selection()->Options();
  LOptions.Include(TVellocSelectionOption::soALTSetsColumnMode);
  L.Editor.Selection()->SetOptions(LOptions);
  // Remembers the past-end-of-line setting so the test can check that it is restored.
  const bool LPastEnd = L.Editor.Scroll()->Options().Contains(TVellocScrollOption::soPastEndOfLine);
  L.Editor.SetTextPosition(GetPosition(2, 0));
  QTest::keyClick(&L.Editor, Qt::Key_Right, Qt::AltModifier);
  QTest::keyClick(&L.Editor, Qt::Key_Down, Qt::AltModifier);
  EXPECT_EQ(L.Editor.Selection()->Mode(), TVellocSelectionMode::smColumn);
  EXPECT_TRUE(L.Editor.Scroll()->Options().Contains(TVellocScrollOption::soPastEndOfLine));
  // Delete, a plain key, removes b and f from their lines and returns both settings to what they
  // were.
  QTest::keyClick(&L.Editor, Qt::Key_Delete);
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("acd\negh\nijkl"));
  EXPECT_EQ(L.Editor.Selection()->Mode(), TVellocSelectionMode::smNormal);
  EXPECT_EQ(L.Editor.Scroll()->Options().Contains(TVellocScrollOption::soPastEndOfLine), LPastEnd);
}

TEST(VellocKeyboardTest, MaxLengthLetsOneMoreCharacterIn)
{
  TKeyEditor L;
  L.Editor.SetMaxLength(3);
  // With a limit of 3, four characters get in and the fifth is refused; Backspace brings the text
  // back to three.
  QTest::keyClicks(&L.Editor, QStringLiteral("abcde"));
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("abcd"));
  QTest::keyClick(&L.Editor, Qt::Key_Backspace);
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("abc"));
}

TEST(VellocKeyboardTest, InputMethodPreeditPaintsAndCommitInsertsOnce)
{
  TKeyEditor L(QStringLiteral("ab"));
  L.Editor.SetTextPosition(GetPosition(2, 0));
  std::vector<TVellocCommand> LCommands;
  // Records every command the editor runs, to show that the whole input-method exchange yields a
  // single ImeStr.
  L.Editor.Events().OnProcessCommand = [&](QObject*, TVellocCommand& ACommand, QChar, const TVellocCommandData&)
  { LCommands.push_back(ACommand); };
  const QImage LBefore = L.Editor.viewport()->grab().toImage();

  // A preedit is painted but not stored in the text.
  QInputMethodEvent LPreedit(QStringLiteral("にほ"), {});
  QApplication::sendEvent(&L.Editor, &LPreedit);
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("ab"));
  EXPECT_EQ(L.Editor.ImePreedit(), QStringLiteral("にほ"));
  const QImage LDuring = L.Editor.viewport()->grab().toImage();
  EXPECT_NE(LBefore, LDuring);
  // The underline: one row just above the caret line's bottom changed over the preedit's width.
  // The cursor rectangle is in the control's coordinates; the grab is the viewport's.
  const QRect LCaret =
      L.Editor.inputMethodQuery(Qt::ImCursorRectangle).toRect().translated(-L.Editor.viewport()->pos());
  const int LRow = LCaret.bottom();
  int LChanged = 0;
  // Over up to 20 pixels from the caret's left edge on that row, more than 10 must differ.
  for (int X = LCaret.left(); X < LCaret.left() + 20 && X < LDuring.width(); ++X)
    if (LDuring.pixel(X, LRow) != LBefore.pixel(X, LRow))
      ++LChanged;
  EXPECT_GT(LChanged, 10);

  // An empty event drops the preedit; a new preedit and then a commit insert the committed string
  // once, in place of the preedit.
  QInputMethodEvent LEmpty;
  QApplication::sendEvent(&L.Editor, &LEmpty);
  QInputMethodEvent LPreeditAgain(QStringLiteral("にほ"), {});
  QApplication::sendEvent(&L.Editor, &LPreeditAgain);
  QInputMethodEvent LCommit;
  LCommit.setCommitString(QStringLiteral("日本"));
  QApplication::sendEvent(&L.Editor, &LCommit);
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("a日本b"));
  EXPECT_EQ(LCommands, std::vector<TVellocCommand>{K::ImeStr});
  EXPECT_TRUE(L.Editor.ImePreedit().isEmpty());

  EXPECT_TRUE(L.Editor.inputMethodQuery(Qt::ImEnabled).toBool());
  EXPECT_EQ(L.Editor.inputMethodQuery(Qt::ImSurroundingText).toString(), QStringLiteral("a日本b"));
  // 3 counts UTF-16 units: a, 日 and 本 take one each.
  EXPECT_EQ(L.Editor.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

TEST(VellocKeyboardTest, SyncEditChangesEveryOccurrence)
{
  TKeyEditor L(QStringLiteral("foo bar foo"));
  // Three Shift+Right select the first foo; Shift+Ctrl+J then starts sync edit with one item.
  for (int I = 0; I < 3; ++I)
    QTest::keyClick(&L.Editor, Qt::Key_Right, Qt::ShiftModifier);
  QTest::keyClick(&L.Editor, Qt::Key_J, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_TRUE(L.Editor.SyncEdit()->Visible());
  ASSERT_EQ(L.Editor.SyncEdit()->SyncItems().size(), 1u);
  // Typing into the item changes both foo occurrences.
  QTest::keyClicks(&L.Editor, QStringLiteral("X"));
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("X bar X"));
  QApplication::clipboard()->setText(QStringLiteral("a\nb"));
  // A two-line paste leaves the text as it was while sync edit is on.
  QTest::keyClick(&L.Editor, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("X bar X"));
  QTest::keyClick(&L.Editor, Qt::Key_Escape);
  EXPECT_FALSE(L.Editor.SyncEdit()->Visible());
  // After Escape, typing goes only to the caret, after the first X.
  QTest::keyClicks(&L.Editor, QStringLiteral("Y"));
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("XY bar X"));
}

TEST(VellocKeyboardTest, EnterAndTabStayInTheControlInsideADialog)
{
  QDialog LDialog;
  auto* LLayout = new QVBoxLayout(&LDialog);
  auto* LEditor = new TVelloc(&LDialog);
  auto* LButton = new QPushButton(QStringLiteral("OK"), &LDialog);
  LButton->setDefault(true);
  QObject::connect(LButton, &QPushButton::clicked, &LDialog, &QDialog::accept);
  LLayout->addWidget(LEditor);
  LLayout->addWidget(LButton);
  LEditor->SetText(QStringLiteral("ab"));
  LDialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LDialog));
  LEditor->SetTextPosition(GetPosition(2, 0));
  LDialog.activateWindow();
  LEditor->setFocus();
  // Focus can arrive after activation, so SpinUntil waits for it before any key is sent to the
  // focus widget.
  ASSERT_TRUE(SpinUntil([&] { return LEditor->hasFocus(); }));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(LDialog.isVisible());
  // Result 0: the default button did not accept the dialog.
  EXPECT_EQ(LDialog.result(), 0);
  EXPECT_TRUE(LEditor->hasFocus());
  // Return went into the text as CR LF and Tab as a tab character, so neither reached the default
  // button nor moved focus.
  EXPECT_EQ(LEditor->Text(), QStringLiteral("a\r\n\tb"));
}

TEST(VellocKeyboardTest, WithoutWantReturnsEnterReachesTheDefaultButton)
{
  QDialog LDialog;
  auto* LLayout = new QVBoxLayout(&LDialog);
  auto* LEditor = new TVelloc(&LDialog);
  auto* LButton = new QPushButton(QStringLiteral("OK"), &LDialog);
  LButton->setDefault(true);
  QObject::connect(LButton, &QPushButton::clicked, &LDialog, &QDialog::accept);
  LLayout->addWidget(LEditor);
  LLayout->addWidget(LButton);
  LEditor->SetText(QStringLiteral("ab"));
  // With want-returns off, Return is left to the dialog, whose default button accepts it.
  LEditor->SetWantReturns(false);
  LDialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&LDialog));
  LDialog.activateWindow();
  LEditor->setFocus();
  ASSERT_TRUE(SpinUntil([&] { return LEditor->hasFocus(); }));
  QTest::keyClick(LEditor, Qt::Key_Return);
  EXPECT_EQ(LDialog.result(), int(QDialog::Accepted));
  EXPECT_EQ(LEditor->Text(), QStringLiteral("ab"));
}

TEST(VellocKeyboardTest, SyncEditLetsOnlyItsKeysThrough)
{
  const struct
  {
    const char* Name;
    Qt::Key Key;
    bool StillVisible;
  } LRows[] = {
      {"Delete", Qt::Key_Delete, true}, {"Up", Qt::Key_Up, true},          {"Down", Qt::Key_Down, true},
      {"Enter", Qt::Key_Return, false}, {"Escape", Qt::Key_Escape, false},
  };
  for (const auto& LRow : LRows)
  {
    TKeyEditor L(QStringLiteral("foo bar\nfoo"));
    for (int I = 0; I < 3; ++I)
      QTest::keyClick(&L.Editor, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(&L.Editor, Qt::Key_J, Qt::ShiftModifier | Qt::ControlModifier);
    ASSERT_TRUE(L.Editor.SyncEdit()->Visible()) << LRow.Name;
    const TVellocTextPosition LCaret = L.Editor.TextPosition();
    QTest::keyClick(&L.Editor, LRow.Key);
    EXPECT_EQ(L.Editor.Text(), QStringLiteral("foo bar\nfoo")) << LRow.Name;
    EXPECT_EQ(L.Editor.TextPosition(), LCaret) << LRow.Name;
    EXPECT_EQ(L.Editor.SyncEdit()->Visible(), LRow.StillVisible) << LRow.Name;
  }
}

TEST(VellocKeyboardTest, ShiftCtrlDownAddsCaretsOnTwoRows)
{
  TKeyEditor L(QStringLiteral("ab\ncd\nef"));
  L.Editor.SetTextPosition(GetPosition(2, 0));
  QTest::keyClick(&L.Editor, Qt::Key_Down, Qt::ShiftModifier | Qt::ControlModifier);
  ASSERT_NE(L.Editor.MultiCarets(), nullptr);
  EXPECT_EQ(L.Editor.MultiCarets()->size(), 2);
  EXPECT_EQ(L.Editor.TextPosition(), GetPosition(2, 1));
  // The x goes in at both carets.
  QTest::keyClicks(&L.Editor, QStringLiteral("x"));
  EXPECT_EQ(L.Editor.Text(), QStringLiteral("axb\ncxd\nef"));
  QTest::keyClick(&L.Editor, Qt::Key_Escape);
  // After Escape, MultiCarets may be null or empty; either counts as no carets.
  EXPECT_EQ(L.Editor.MultiCarets() ? L.Editor.MultiCarets()->size() : 0, 0);
}

} // namespace
