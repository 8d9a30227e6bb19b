#pragma once

#include "Scrivora.Types.h"

#include <functional>

class TMainForm;

// What the window does after a command: refresh its state, skip the
// refresh, or nothing at all (the command has no case).
enum class TCommandRefresh : uint8_t
{
  crRefresh,
  crNoRefresh,
  crNothing
};

TCommandRefresh CommandRefresh(TEditorCommand ACommand);

// True where the operation the command calls exists: a routine of the
// window itself, or an operation of the document tabs, panels or tool
// windows that has been registered. Anything else does nothing.
bool IsCommandAvailable(TEditorCommand ACommand);

// False where the dispatcher refuses the argument and does nothing (a
// bookmark number or zoom out of range, ...).
bool IsCommandArgumentAccepted(TEditorCommand ACommand, const TCommandArg& AData);

// An operation a command reaches once the dispatcher has checked and
// translated its argument: sort options as their raw bits, zero-based
// bookmark indexes, the trim style, the copy's line-number flag, the file
// name of a menu item, the one character of ecInsertChar.
using TCommandOperation = std::function<void(TMainForm& AForm, const TCommandArg& AData)>;

// The code that builds an operation registers it here, and tests register
// recorders; an empty one removes it. Returns the one it replaces. Commands
// that the window carries out itself cannot be replaced.
TCommandOperation SetCommandOperation(TEditorCommand ACommand, TCommandOperation AOperation);
// Removes every registered operation; a window that goes takes the ones it
// registered with it, so the next window, or a test, starts from none.
void ResetCommandOperations();
// Counts the registrations, so that a reader of IsCommandAvailable can keep
// its answers until the next one.
uint32_t CommandOperationsVersion();

// Bookmark numbers and editor zoom the dispatcher passes on.
constexpr int32_t KFirstBookmarkNumber = 1;
constexpr int32_t KLastBookmarkNumber = 9;
constexpr int32_t KMinEditorZoom = 100;
constexpr int32_t KMaxEditorZoom = 400;
