#pragma once

#include <QString>

// One argument of a desktop entry's Exec key, quoted by the entry rules
// where it needs it and escaped for the key's string value.
QString DesktopExecArgument(const QString& AArgument);

// The "Open with" desktop entry of ours: file, text and where it lives.
QString OpenWithEntryFolder();
QString OpenWithEntryText(const QString& AName, const QString& AProgram);
// With AEnabled our entry named AName opens AProgram and our entries of other
// names (other languages) go; without it every entry of ours goes. Entries
// of other programs stay. False when the entry could not be written.
bool SetOpenWithEntry(bool AEnabled, const QString& AName, const QString& AProgram);
