#pragma once

#include <QString>

class QFileDevice;

// A file rewritten through a temporary file and a rename would otherwise
// belong to whoever saved it: an administrator editing another user's file
// would take it from them. Gives the open new file the owner and group of the
// file it replaces (links followed), where the system allows it; a file that
// does not exist yet, or a change the system refuses, leaves the new file as
// it is. Call it before the rename (commit).
void KeepOwnerOf(const QString& AOldFileName, QFileDevice& ANewFile);
