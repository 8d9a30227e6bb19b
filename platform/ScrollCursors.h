#pragma once

#include <QCursor>

// The cursors of wheel-click scrolling: index 0 points up, and each next
// index turns 45 degrees clockwise (1 up-right, 2 right, ... 7 up-left).
// Indexes outside 0..7 give the arrow cursor.
QCursor WheelScrollCursor(int AIndex);
