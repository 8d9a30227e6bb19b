#include "Velloc.KeyboardHandler.h"

namespace
{

// Sets a chain's re-entry flag for one walk and clears it however the walk ends.
class TChainGuard
{
public:
  explicit TChainGuard(bool& AFlag) : FFlag(AFlag), FEntered(!AFlag) { FFlag = true; }
  ~TChainGuard()
  {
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

} // namespace

void TVellocKeyboardHandler::ExecuteKeyDown(QObject* ASender, uint16_t& AKey, TShiftState AShift)
{
  TChainGuard LGuard(FInKeyDown);
  if (!LGuard.Entered())
    return;
  FKeyDownChain.ForEachLastFirst([&](const TVellocKeyHandler& AHandler) {
    AHandler(ASender, AKey, AShift);
    return AKey != 0;
  });
}

void TVellocKeyboardHandler::ExecuteKeyUp(QObject* ASender, uint16_t& AKey, TShiftState AShift)
{
  TChainGuard LGuard(FInKeyUp);
  if (!LGuard.Entered())
    return;
  FKeyUpChain.ForEachLastFirst([&](const TVellocKeyHandler& AHandler) {
    AHandler(ASender, AKey, AShift);
    return AKey != 0;
  });
}

void TVellocKeyboardHandler::ExecuteKeyPress(QObject* ASender, QChar& AKey)
{
  TChainGuard LGuard(FInKeyPress);
  if (!LGuard.Entered())
    return;
  FKeyPressChain.ForEachLastFirst([&](const TVellocKeyPressWHandler& AHandler) {
    AHandler(ASender, AKey);
    return !AKey.isNull();
  });
}

void TVellocKeyboardHandler::ExecuteMouseDown(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X,
                                              int32_t Y)
{
  TChainGuard LGuard(FInMouseDown);
  if (!LGuard.Entered())
    return;
  FMouseDownChain.ForEachLastFirst([&](const TVellocMouseHandler& AHandler) {
    AHandler(ASender, AButton, AShift, X, Y);
    return true;
  });
}

void TVellocKeyboardHandler::ExecuteMouseUp(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X,
                                            int32_t Y)
{
  TChainGuard LGuard(FInMouseUp);
  if (!LGuard.Entered())
    return;
  FMouseUpChain.ForEachLastFirst([&](const TVellocMouseHandler& AHandler) {
    AHandler(ASender, AButton, AShift, X, Y);
    return true;
  });
}

void TVellocKeyboardHandler::ExecuteMouseCursor(QObject* ASender, const TVellocTextPosition& ALineCharPos,
                                                TCursor& ACursor)
{
  TChainGuard LGuard(FInMouseCursor);
  if (!LGuard.Entered())
    return;
  FMouseCursorChain.ForEachLastFirst([&](const TVellocMouseCursorHandler& AHandler) {
    AHandler(ASender, ALineCharPos, ACursor);
    return true;
  });
}
