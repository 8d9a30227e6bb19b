/*
 * Tests the handler chains of TVellocKeyboardHandler. Key-down, key-up and key-press chains call
 * handlers from the last added to the first. Each handler sees the key as the previous one left
 * it, and the walk stops once a handler sets the key to zero or a null character. Mouse and cursor
 * chains call every handler. TWatcher writes each call into one log shared by a test's watchers
 * and can run an Action mid-call, so tests can reenter a chain, throw, or change the chain during
 * a walk and then compare the log with the expected order.
 */
#include "Velloc.KeyboardHandler.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace
{

// A watcher of the chains that logs its calls and does what the test asks.
struct TWatcher
{
  // Log is held by reference, so every watcher of a test appends to one list in the order the
  // chain called them.
  TWatcher(const QString& AName, QStringList& ALog) : Name(AName), Log(ALog) {}

  // Each call makes a new method pointer bound to this; the removal tests rely on two such
  // pointers for the same object and method comparing equal.
  TVellocKeyHandler KeyHandler() { return TVellocKeyHandler::Make(this, &TWatcher::KeyDown); }
  TVellocKeyPressWHandler KeyPressHandler() { return TVellocKeyPressWHandler::Make(this, &TWatcher::KeyPress); }
  TVellocMouseHandler MouseHandler() { return TVellocMouseHandler::Make(this, &TWatcher::MouseDown); }
  TVellocMouseCursorHandler CursorHandler() { return TVellocMouseCursorHandler::Make(this, &TWatcher::Cursor); }

  // Serves both the key-down and key-up chains: it logs the key as it arrives, runs Action, then
  // writes NewKey back so the next handler sees the new value.
  void KeyDown(QObject*, uint16_t& AKey, TShiftState)
  {
    Log.append(Name + ":" + QString::number(AKey));
    if (Action)
      Action();
    if (NewKey >= 0)
      AKey = static_cast<uint16_t>(NewKey);
  }
  void KeyPress(QObject*, QChar& AKey)
  {
    Log.append(Name + ":" + AKey);
    if (Action)
      Action();
    if (NewChar >= 0)
      AKey = QChar(NewChar);
  }
  void MouseDown(QObject*, TMouseButton, TShiftState, int32_t X, int32_t Y)
  {
    Log.append(Name + QString(":%1,%2").arg(X).arg(Y));
    if (Action)
      Action();
  }
  void Cursor(QObject*, const TVellocTextPosition& APosition, TCursor& ACursor)
  {
    Log.append(Name + QString(":%1").arg(ACursor));
    if (APosition.Line == 7)
      ACursor = crHandPoint;
  }

  QString Name;
  QStringList& Log;
  std::function<void()> Action;
  // Below zero leaves the key untouched; zero ends the key chains.
  int NewKey = -1;
  int NewChar = -1;
};

} // namespace

TEST(VellocKeyboardHandlerTest, KeyDownRunsLastAddedFirstAndStopsAtKeyZero)
{
  QStringList LLog;
  TWatcher A("A", LLog), B("B", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddKeyDownHandler(A.KeyHandler());
  LHandler.AddKeyDownHandler(B.KeyHandler());

  uint16_t LKey = 65;
  B.NewKey = 66;
  // B was added last, so it runs first: it turns 65 into 66, and A then logs 66.
  LHandler.ExecuteKeyDown(nullptr, LKey, {});
  EXPECT_EQ(LLog, QStringList({"B:65", "A:66"})) << "each handler sees what the previous one left";
  EXPECT_EQ(LKey, 66);

  LLog.clear();
  B.NewKey = 0;
  LKey = 65;
  // B now sets the key to 0, so the walk stops before A and the caller gets 0 back.
  LHandler.ExecuteKeyDown(nullptr, LKey, {});
  EXPECT_EQ(LLog, QStringList({"B:65"}));
  EXPECT_EQ(LKey, 0);
}

TEST(VellocKeyboardHandlerTest, KeyUpAndKeyPressStopEarlyToo)
{
  QStringList LLog;
  TWatcher A("A", LLog), B("B", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddKeyUpHandler(A.KeyHandler());
  LHandler.AddKeyUpHandler(B.KeyHandler());
  LHandler.AddKeyPressHandler(A.KeyPressHandler());
  LHandler.AddKeyPressHandler(B.KeyPressHandler());
  B.NewKey = 0;
  B.NewChar = 0;

  uint16_t LKey = 13;
  LHandler.ExecuteKeyUp(nullptr, LKey, {});
  QChar LChar('x');
  LHandler.ExecuteKeyPress(nullptr, LChar);
  // Only B appears: both walks end at B, and LChar comes back as a null character.
  EXPECT_EQ(LLog, QStringList({"B:13", "B:x"}));
  EXPECT_TRUE(LChar.isNull());
}

TEST(VellocKeyboardHandlerTest, MouseChainsCallEveryHandler)
{
  QStringList LLog;
  TWatcher A("A", LLog), B("B", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddMouseDownHandler(A.MouseHandler());
  LHandler.AddMouseDownHandler(B.MouseHandler());
  LHandler.AddMouseUpHandler(A.MouseHandler());
  LHandler.AddMouseCursorHandler(A.CursorHandler());
  LHandler.AddMouseCursorHandler(B.CursorHandler());

  // The mouse chains do not stop early: both handlers log the mouse-down, last added first.
  LHandler.ExecuteMouseDown(nullptr, TMouseButton::mbLeft, {}, 3, 4);
  LHandler.ExecuteMouseUp(nullptr, TMouseButton::mbLeft, {}, 5, 6);
  TCursor LCursor = crDefault;
  LHandler.ExecuteMouseCursor(nullptr, GetPosition(1, 7), LCursor);
  EXPECT_EQ(LLog,
            QStringList({"B:3,4", "A:3,4", "A:5,6", QString("B:%1").arg(crDefault), QString("A:%1").arg(crHandPoint)}));
  EXPECT_EQ(LCursor, crHandPoint);
}

TEST(VellocKeyboardHandlerTest, AChainDoesNotReenterItself)
{
  QStringList LLog;
  TWatcher A("A", LLog), B("B", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddKeyPressHandler(A.KeyPressHandler());
  LHandler.AddKeyDownHandler(B.KeyHandler());
  // A sends another key press, and a key down, while the key-press chain runs.
  A.Action = [&]
  {
    QChar LInner('i');
    LHandler.ExecuteKeyPress(nullptr, LInner);
    uint16_t LKey = 9;
    LHandler.ExecuteKeyDown(nullptr, LKey, {});
  };
  QChar LChar('o');
  // The nested key press is dropped while the key-press chain walks, so no A:i appears, yet the
  // separate key-down chain still runs and logs B:9.
  LHandler.ExecuteKeyPress(nullptr, LChar);
  EXPECT_EQ(LLog, QStringList({"A:o", "B:9"}));

  LLog.clear();
  A.Action = nullptr;
  LHandler.ExecuteKeyPress(nullptr, LChar);
  EXPECT_EQ(LLog, QStringList({"A:o"})) << "the flag is cleared after the walk";
}

TEST(VellocKeyboardHandlerTest, AfterAnExceptionTheChainRunsNormally)
{
  QStringList LLog;
  TWatcher A("A", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddMouseDownHandler(A.MouseHandler());
  A.Action = [] { throw std::runtime_error("handler failed"); };
  // The exception leaves the chain; the second call still reaching A shows the chain is not left
  // marked as running after a throw.
  EXPECT_THROW(LHandler.ExecuteMouseDown(nullptr, TMouseButton::mbRight, {}, 1, 1), std::runtime_error);
  A.Action = nullptr;
  LHandler.ExecuteMouseDown(nullptr, TMouseButton::mbRight, {}, 2, 2);
  EXPECT_EQ(LLog, QStringList({"A:1,1", "A:2,2"}));
}

TEST(VellocKeyboardHandlerTest, RemoveTakesTheEntryAddedLast)
{
  QStringList LLog;
  TWatcher A("A", LLog), B("B", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddKeyDownHandler(A.KeyHandler());
  LHandler.AddKeyDownHandler(B.KeyHandler());
  LHandler.AddKeyDownHandler(A.KeyHandler());
  // The chain holds A, B, A; removal takes the A added last, leaving the first A at index 0 and B
  // at index 1.
  LHandler.RemoveKeyDownHandler(A.KeyHandler());
  ASSERT_EQ(LHandler.KeyDownHandlers().Count(), 2);
  EXPECT_EQ(LHandler.KeyDownHandlers().GetItem(0), A.KeyHandler());
  EXPECT_EQ(LHandler.KeyDownHandlers().GetItem(1), B.KeyHandler());
  // A handler of another object, or another chain's, removes nothing.
  TWatcher C("C", LLog);
  LHandler.RemoveKeyDownHandler(C.KeyHandler());
  LHandler.RemoveKeyUpHandler(B.KeyHandler());
  EXPECT_EQ(LHandler.KeyDownHandlers().Count(), 2);
  // The first call removes the remaining A; the second finds no match and leaves B alone.
  LHandler.RemoveKeyDownHandler(A.KeyHandler());
  LHandler.RemoveKeyDownHandler(A.KeyHandler());
  EXPECT_EQ(LHandler.KeyDownHandlers().Count(), 1);
}

TEST(VellocKeyboardHandlerTest, HandlersRemovedDuringTheWalk)
{
  struct TCase
  {
    const char* Name;
    // What B does when it is called; the chain holds A, B, C (C runs first).
    std::function<void(TVellocKeyboardHandler&, TWatcher&, TWatcher&, TWatcher&)> Action;
    QStringList ExpectedFirst;
    QStringList ExpectedNext;
  };
  // B changes the chain mid-walk: an entry removed before its turn is skipped, one added during
  // the walk is not called in it, and entries already called show the change only on the next
  // walk.
  const TCase LCases[] = {
      {"itself",
       [](TVellocKeyboardHandler& H, TWatcher&, TWatcher& B, TWatcher&) { H.RemoveKeyDownHandler(B.KeyHandler()); },
       {"C:1", "B:1", "A:1"},
       {"C:1", "A:1"}},
      {"one still to come",
       [](TVellocKeyboardHandler& H, TWatcher& A, TWatcher&, TWatcher&) { H.RemoveKeyDownHandler(A.KeyHandler()); },
       {"C:1", "B:1"},
       {"C:1", "B:1"}},
      {"one already called",
       [](TVellocKeyboardHandler& H, TWatcher&, TWatcher&, TWatcher& C) { H.RemoveKeyDownHandler(C.KeyHandler()); },
       {"C:1", "B:1", "A:1"},
       {"B:1", "A:1"}},
      {"all, and adds itself again",
       [](TVellocKeyboardHandler& H, TWatcher& A, TWatcher& B, TWatcher& C)
       {
         H.RemoveKeyDownHandler(A.KeyHandler());
         H.RemoveKeyDownHandler(B.KeyHandler());
         H.RemoveKeyDownHandler(C.KeyHandler());
         H.AddKeyDownHandler(B.KeyHandler());
       },
       {"C:1", "B:1"},
       {"B:1"}},
  };
  for (const TCase& LCase : LCases)
  {
    QStringList LLog;
    TWatcher A("A", LLog), B("B", LLog), C("C", LLog);
    TVellocKeyboardHandler LHandler;
    LHandler.AddKeyDownHandler(A.KeyHandler());
    LHandler.AddKeyDownHandler(B.KeyHandler());
    LHandler.AddKeyDownHandler(C.KeyHandler());
    // LDone runs the case action only on B's first call, so the second walk shows the chain as the
    // first walk left it.
    bool LDone = false;
    B.Action = [&]
    {
      if (!LDone)
        LCase.Action(LHandler, A, B, C);
      LDone = true;
    };
    uint16_t LKey = 1;
    LHandler.ExecuteKeyDown(nullptr, LKey, {});
    EXPECT_EQ(LLog, LCase.ExpectedFirst) << LCase.Name;
    LLog.clear();
    LHandler.ExecuteKeyDown(nullptr, LKey, {});
    EXPECT_EQ(LLog, LCase.ExpectedNext) << LCase.Name;
  }
}

namespace
{

// A popup that closes from its own key handler: it takes its handler out of
// the chain and frees itself before the walk goes on.
struct TClosingPopup
{
  // Registers its handler on construction and frees itself from that handler, so the test only
  // creates it with new.
  TClosingPopup(TVellocKeyboardHandler& AHandler, QStringList& ALog) : Handler(AHandler), Log(ALog)
  {
    Handler.AddKeyPressHandler(Method());
  }
  TVellocKeyPressWHandler Method() { return TVellocKeyPressWHandler::Make(this, &TClosingPopup::KeyPress); }
  void KeyPress(QObject*, QChar& AKey)
  {
    Log.append(QString("popup:") + AKey);
    // Removal comes before delete this because Method() is built from this; after the delete no
    // member is touched.
    Handler.RemoveKeyPressHandler(Method());
    delete this;
  }

  TVellocKeyboardHandler& Handler;
  QStringList& Log;
};

} // namespace

TEST(VellocKeyboardHandlerTest, AHandlerWhoseObjectGoesAwayDuringTheWalk)
{
  QStringList LLog;
  TWatcher A("A", LLog);
  TVellocKeyboardHandler LHandler;
  LHandler.AddKeyPressHandler(A.KeyPressHandler());
  // Both popups are added after A, so they run first, each removing and freeing itself before the
  // walk reaches A.
  new TClosingPopup(LHandler, LLog);
  new TClosingPopup(LHandler, LLog);
  QChar LChar('k');
  LHandler.ExecuteKeyPress(nullptr, LChar);
  EXPECT_EQ(LHandler.KeyPressHandlers().Count(), 1);
  LHandler.ExecuteKeyPress(nullptr, LChar);
  EXPECT_EQ(LLog, QStringList({"popup:k", "popup:k", "A:k", "A:k"}));
}
