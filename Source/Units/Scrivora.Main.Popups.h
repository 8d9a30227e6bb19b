#pragma once

#include <QPoint>
#include <QStringList>
#include <functional>

class QMenu;

// How the main window's context menus are shown: by default the menu pops up
// at the screen point, without a modal loop. Tests and the probe take the
// menu as it opens (to list or choose its items). An empty shower restores
// the default; the previous one is returned.
using TPopupMenuShower = std::function<void(QMenu& AMenu, const QPoint& AScreenPoint)>;
TPopupMenuShower SetPopupMenuShower(TPopupMenuShower AShower);
void ShowPopupMenu(QMenu& AMenu, const QPoint& AScreenPoint);

// The names a drop of files and folders opens: a folder gives the entries
// directly in it, a link is followed, and only regular files are taken, each
// once, in the order given (a folder's entries by name). FIFOs, sockets and
// devices would block or never end a read.
QStringList DroppedFilesToOpen(const QStringList& ANames);
