#pragma once

#include "Keyboard.h"
#include "MethodRef.h"
#include "Velloc.Types.h"

#include <QChar>
#include <QObject>
#include <cstdint>
#include <memory>
#include <vector>

using TVellocKeyHandler = TMethodRef<void(QObject* ASender, uint16_t& AKey, TShiftState AShift)>;
using TVellocKeyPressWHandler = TMethodRef<void(QObject* ASender, QChar& AKey)>;
using TVellocMouseHandler =
    TMethodRef<void(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y)>;
using TVellocMouseCursorHandler =
    TMethodRef<void(QObject* ASender, const TVellocTextPosition& ALineCharPos, TCursor& ACursor)>;

// An ordered list of handlers, compared by object and code. The same handler
// may be added more than once.
//
// A walk (ForEachLastFirst) runs over the handlers present when it began. A
// handler removed during the walk, by itself or by another, is not called
// afterwards; one added during the walk waits for the next.
template <typename THandler> class TVellocMethodList
{
public:
  int32_t Count() const { return static_cast<int32_t>(FEntries.size()); }
  const THandler& GetItem(int32_t AIndex) const { return FEntries.at(static_cast<size_t>(AIndex))->Handler; }
  void Add(const THandler& AHandler) { FEntries.push_back(std::make_shared<TEntry>(TEntry{AHandler, false})); }
  // Removes the equal entry added last; nothing when there is none.
  void Remove(const THandler& AHandler)
  {
    for (auto LIt = FEntries.rbegin(); LIt != FEntries.rend(); ++LIt)
      if ((*LIt)->Handler == AHandler)
      {
        (*LIt)->Removed = true;
        FEntries.erase(std::next(LIt).base());
        return;
      }
  }

  // Calls AVisit for each handler from the last added to the first, until it
  // returns false.
  template <typename TVisit> void ForEachLastFirst(TVisit&& AVisit) const
  {
    if (FEntries.empty())
      return;
    const std::vector<std::shared_ptr<TEntry>> LSnapshot = FEntries;
    for (auto LIt = LSnapshot.rbegin(); LIt != LSnapshot.rend(); ++LIt)
      if (!(*LIt)->Removed && !AVisit((*LIt)->Handler))
        return;
  }

private:
  struct TEntry
  {
    THandler Handler;
    bool Removed;
  };
  std::vector<std::shared_ptr<TEntry>> FEntries;
};

// The chains through which other components watch the control's keyboard and
// mouse input before the control acts on it. Each chain runs its handlers from
// the last added to the first and does not re-enter itself: an event that a
// handler causes on its own chain is not passed round again.
class TVellocKeyboardHandler
{
public:
  void AddKeyDownHandler(const TVellocKeyHandler& AHandler) { FKeyDownChain.Add(AHandler); }
  void AddKeyUpHandler(const TVellocKeyHandler& AHandler) { FKeyUpChain.Add(AHandler); }
  void AddKeyPressHandler(const TVellocKeyPressWHandler& AHandler) { FKeyPressChain.Add(AHandler); }
  void AddMouseDownHandler(const TVellocMouseHandler& AHandler) { FMouseDownChain.Add(AHandler); }
  void AddMouseUpHandler(const TVellocMouseHandler& AHandler) { FMouseUpChain.Add(AHandler); }
  void AddMouseCursorHandler(const TVellocMouseCursorHandler& AHandler) { FMouseCursorChain.Add(AHandler); }

  void RemoveKeyDownHandler(const TVellocKeyHandler& AHandler) { FKeyDownChain.Remove(AHandler); }
  void RemoveKeyUpHandler(const TVellocKeyHandler& AHandler) { FKeyUpChain.Remove(AHandler); }
  void RemoveKeyPressHandler(const TVellocKeyPressWHandler& AHandler) { FKeyPressChain.Remove(AHandler); }
  void RemoveMouseDownHandler(const TVellocMouseHandler& AHandler) { FMouseDownChain.Remove(AHandler); }
  void RemoveMouseUpHandler(const TVellocMouseHandler& AHandler) { FMouseUpChain.Remove(AHandler); }
  void RemoveMouseCursorHandler(const TVellocMouseCursorHandler& AHandler) { FMouseCursorChain.Remove(AHandler); }

  // The key chains stop after a handler that set the key to 0 (U+0000 for a
  // key press); the mouse chains call every handler.
  void ExecuteKeyDown(QObject* ASender, uint16_t& AKey, TShiftState AShift);
  void ExecuteKeyUp(QObject* ASender, uint16_t& AKey, TShiftState AShift);
  void ExecuteKeyPress(QObject* ASender, QChar& AKey);
  void ExecuteMouseDown(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  void ExecuteMouseUp(QObject* ASender, TMouseButton AButton, TShiftState AShift, int32_t X, int32_t Y);
  void ExecuteMouseCursor(QObject* ASender, const TVellocTextPosition& ALineCharPos, TCursor& ACursor);

  const TVellocMethodList<TVellocKeyHandler>& KeyDownHandlers() const { return FKeyDownChain; }
  const TVellocMethodList<TVellocKeyHandler>& KeyUpHandlers() const { return FKeyUpChain; }
  const TVellocMethodList<TVellocKeyPressWHandler>& KeyPressHandlers() const { return FKeyPressChain; }
  const TVellocMethodList<TVellocMouseHandler>& MouseDownHandlers() const { return FMouseDownChain; }
  const TVellocMethodList<TVellocMouseHandler>& MouseUpHandlers() const { return FMouseUpChain; }
  const TVellocMethodList<TVellocMouseCursorHandler>& MouseCursorHandlers() const { return FMouseCursorChain; }

private:
  TVellocMethodList<TVellocKeyHandler> FKeyDownChain;
  TVellocMethodList<TVellocKeyHandler> FKeyUpChain;
  TVellocMethodList<TVellocKeyPressWHandler> FKeyPressChain;
  TVellocMethodList<TVellocMouseHandler> FMouseDownChain;
  TVellocMethodList<TVellocMouseHandler> FMouseUpChain;
  TVellocMethodList<TVellocMouseCursorHandler> FMouseCursorChain;
  bool FInKeyDown = false;
  bool FInKeyUp = false;
  bool FInKeyPress = false;
  bool FInMouseDown = false;
  bool FInMouseUp = false;
  bool FInMouseCursor = false;
};
