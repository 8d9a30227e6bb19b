/*
 * Checks how the editor's extra carets behave during paste and read-only edits, and how hooked
 * command handlers behave when one of them removes another while they run. The fixture helper
 * resets the text, shows the parent so the view exists, builds the line-number cache and only then
 * adds carets, because carets are given as view positions. Commands go through CommandProcessor,
 * and the results are read back from MultiCarets() or from a log.
 */
#include "Velloc.h"
#include "VellocEditorTestFixture.h"

#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

namespace
{

struct VellocCommandProcessorReviewTest : public TVellocEditorTest
{
  // Returns the extra carets after pasting AText from the clipboard, or an empty list if none are
  // left; earlier carets are freed first, so calls do not affect each other.
  QList<TVellocViewPosition> PasteAtCarets(const QString& AText, std::initializer_list<TVellocViewPosition> ACarets)
  {
    Editor.FreeMultiCarets();
    Editor.SetText(QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef\nabcdef\nabcdef\nabcdef"));
    Parent.show();
    Editor.CreateLineNumbersCache(true);
    for (const TVellocViewPosition& LCaret : ACarets)
      Editor.AddCaret(LCaret);
    QGuiApplication::clipboard()->setText(AText);
    Editor.CommandProcessor(TKeyCommands::Paste);
    return Editor.MultiCarets() ? *Editor.MultiCarets() : QList<TVellocViewPosition>();
  }
};

// The carets stand behind the pasted text: along their own line for a text
// of one line, behind the last pasted line otherwise.
TEST_F(VellocCommandProcessorReviewTest, CaretsEndBehindThePastedText)
{
  // For a one-line paste each caret moves right by the text's length: "xy" takes char 5 to 7 and
  // char 3 to 5.
  EXPECT_EQ(PasteAtCarets(QStringLiteral("xy"), {{5, 1}, {5, 2}, {3, 3}}),
            QList<TVellocViewPosition>({{7, 1}, {7, 2}, {5, 3}}));
  EXPECT_EQ(PasteAtCarets(QStringLiteral("one\ntwo\nxy"), {{5, 1}, {5, 2}}),
            QList<TVellocViewPosition>({{3, 1}, {3, 4}}));
}

} // namespace

namespace
{

// A read-only control types nothing at its extra carets, so they stay where
// they are.
TEST_F(VellocCommandProcessorReviewTest, ReadOnlyEditsLeaveTheExtraCaretsInPlace)
{
  Editor.SetText(QStringLiteral("abcdef\nabcdef\nabcdef"));
  Parent.show();
  Editor.CreateLineNumbersCache(true);
  Editor.SetReadOnly(true);
  QGuiApplication::clipboard()->setText(QStringLiteral("one\ntwo"));
  const QList<TVellocViewPosition> LCarets({{3, 1}, {3, 2}, {5, 3}});
  for (const TVellocCommand LCommand :
       {TKeyCommands::Char, TKeyCommands::Tab, TKeyCommands::Paste, TKeyCommands::Backspace, TKeyCommands::Cut})
  {
    Editor.FreeMultiCarets();
    for (const TVellocViewPosition& LCaret : LCarets)
      Editor.AddCaret(LCaret);
    // The 'x' is only used by Char; the other commands ignore it.
    Editor.CommandProcessor(LCommand, QLatin1Char('x'));
    ASSERT_TRUE(Editor.MultiCarets()) << LCommand;
    EXPECT_EQ(*Editor.MultiCarets(), LCarets) << LCommand;
  }
  EXPECT_EQ(Editor.Text(), QStringLiteral("abcdef\nabcdef\nabcdef"));
  // The carets are still live after the blocked edits: a move shifts each one by one char, 3 to 4
  // and 5 to 6.
  Editor.CommandProcessor(TKeyCommands::Right);
  EXPECT_EQ(*Editor.MultiCarets(), QList<TVellocViewPosition>({{4, 1}, {4, 2}, {6, 3}}));
}

} // namespace

namespace
{

TEST_F(VellocCommandProcessorReviewTest, PastingNothingLeavesTheCaretsInPlace)
{
  // An empty clipboard inserts nothing, so every caret keeps its view position.
  EXPECT_EQ(PasteAtCarets(QString(), {{5, 1}, {5, 2}}), QList<TVellocViewPosition>({{5, 1}, {5, 2}}));
}

} // namespace

namespace
{

// A hooked handler that takes another one away (and frees it) while the
// handlers run: the freed one is not called any more.
class TDroppingHook
{
public:
  TDroppingHook(QStringList& ALog, TCustomVelloc& AEditor) : FLog(ALog), FEditor(AEditor) {}
  // Logs the pass as "dropping 0" before the command and "dropping 1" after it, since the bool is
  // formatted as a number.
  void Handler(QObject*, bool AAfterProcessing, bool&, TVellocCommand&, QChar&, const TVellocCommandData&)
  {
    FLog.append(QStringLiteral("dropping %1").arg(AAfterProcessing));
    if (Other)
    {
      // Other's event is built before reset(), because it is made from Other's address; resetting
      // first would leave nothing to unregister.
      FEditor.UnregisterCommandHandler(Other->Event());
      Other.reset();
    }
  }
  TVellocHookedCommandEvent Event() { return TVellocHookedCommandEvent::Make(this, &TDroppingHook::Handler); }
  std::unique_ptr<TDroppingHook> Other;

private:
  QStringList& FLog;
  TCustomVelloc& FEditor;
};

TEST_F(VellocCommandProcessorReviewTest, AHandlerTakenAwayByAnotherIsNotCalled)
{
  QStringList LLog;
  TDroppingHook LFirst(LLog, Editor);
  LFirst.Other = std::make_unique<TDroppingHook>(LLog, Editor);
  Editor.RegisterCommandHandler(LFirst.Event(), nullptr);
  Editor.RegisterCommandHandler(LFirst.Other->Event(), nullptr);
  Editor.CommandProcessor(TKeyCommands::EditorTop);
  // The second handler was removed during the first pass, so it never logs; only the first
  // handler's two passes appear and one registration is left.
  EXPECT_EQ(LLog, QStringList({"dropping 0", "dropping 1"}));
  EXPECT_EQ(Editor.GetHookedCommandHandlersCount(), 1);
}

} // namespace
