/*
 * Sends each keyboard and mouse event through its own chain of handlers, starting with the newest.
 * Each chain has its own flag, so a walk that starts while the same chain is still running is
 * skipped. RunChain builds a TChainGuard on that flag and walks only if the guard entered. Each
 * Execute method passes a visitor that calls one handler and returns whether the walk goes on. Key
 * visitors look at the key after each call, while mouse and cursor visitors always go on.
 */
#include "Velloc.KeyboardHandler.h"

namespace
{

// Sets a chain's re-entry flag for one walk and clears it however the walk ends.
class TChainGuard
{
public:
  // FEntered is true only when the flag was clear beforehand; setting the flag again when it was
  // already set changes nothing.
  explicit TChainGuard(bool& AFlag) : FFlag(AFlag), FEntered(!AFlag) { FFlag = true; }
  ~TChainGuard()
  {
    // Only the guard that set the flag clears it. A blocked inner walk therefore leaves the outer
    // walk's flag set until the outer guard is destroyed, even if the walk ends by an exception.
    if (FEntered)
      FFlag = false;
  }
  TChainGuard(const TChainGuard&) = delete;
  TChainGuard& operator=(const TChainGuard&) = delete;

  bool Entered() const { return FEntered; }

private:
  bool& FFlag;
  bool FEntered;
};

// Runs one walk of a chain unless that chain is running already; AVisit
// returns false to stop the walk.
template <typename THandler, typename TVisit>
void RunChain(bool& AFlag, const TVellocMethodList<THandler>& AChain, TVisit&& AVisit)
{
  TChainGuard LGuard(AFlag);
  // A skipped walk is not queued or retried later; that event never reaches this chain.
  if (LGuard.Entered())
    AChain.ForEachLastFirst(AVisit);
}

} // namespace

void TVellocKeyboardHandler::ExecuteKeyDown(QObject* ASender, uint16_t& AKey, TShiftState AShift)
{
  RunChain(FInKeyDown, FKeyDownChain,
           [&](const TVellocKeyHandler& AHandler)
           {
             AHandler(ASender, AKey, AShift);
             // The test comes after the call, so the handler that clears the key still runs; only
             // the handlers added before it are passed over.
             return AKey != 0;
           });
}

void TVellocKeyboardHandler::ExecuteKeyUp(QObject* ASender, uint16_t& AKey, TShiftState AShift)
{
  RunChain(FInKeyUp, FKeyUpChain,
           [&](const TVellocKeyHandler& AHandler)
           {
             AHandler(ASender, AKey, AShift);
             return AKey != 0;
           });
}

void TVellocKeyboardHandler::ExecuteKeyPress(QObject* ASender, QChar& AKey)
{
  RunChain(FInKeyPress, FKeyPressChain,
           [&](const TVellocKeyPressWHandler& AHandler)
           {
             AHandler(ASender, AKey);
             return !AKey.isNull();
           });
}

void TVellocKeyboardHandler::ExecuteMouseDown(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X,
                                              int32_t Y)
{
  RunChain(FInMouseDown, FMouseDownChain,
           [&](const TVellocMouseHandler& AHandler)
           {
             AHandler(ASender, AButton, AShift, X, Y);
             // Mouse visitors never return false, so a mouse handler cannot end the walk early.
             return true;
           });
}

void TVellocKeyboardHandler::ExecuteMouseUp(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X,
                                            int32_t Y)
{
  RunChain(FInMouseUp, FMouseUpChain,
           [&](const TVellocMouseHandler& AHandler)
           {
             AHandler(ASender, AButton, AShift, X, Y);
             return true;
           });
}

void TVellocKeyboardHandler::ExecuteMouseCursor(QObject* ASender, const TVellocTextPosition& ALineCharPos,
                                                TCursor& ACursor)
{
  RunChain(FInMouseCursor, FMouseCursorChain,
           [&](const TVellocMouseCursorHandler& AHandler)
           {
             AHandler(ASender, ALineCharPos, ACursor);
             return true;
           });
}
