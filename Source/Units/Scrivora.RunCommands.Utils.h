#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QStringView>

// Prints a text and a line break to the standard output of the process and
// flushes it. The terminal it may show in is neither cleared nor sent keys.
void PrintToConsole(const QString& AText);
// Leaves the terminal as the user has it: clearing it would wipe their work.
void ClearConsole();

// Whether the standard output is a terminal, a pipe or a regular file, where
// a report line can be read; anything else (closed, /dev/null, a socket)
// gets the error box instead.
bool StandardOutputTakesReports();

// The commands of a command file's bytes: a byte-order mark selects UTF-8,
// UTF-16 LE or BE; without one the text is UTF-8 when it decodes, else the
// ANSI code page. Lines end in CR LF, LF or CR; each is trimmed of characters
// up to 32; empty lines and lines not beginning with a letter are skipped.
QStringList CommandFileCommands(const QByteArray& ABytes);
// The same in two steps, for a runner that takes one line at a time.
QString DecodeCommandFile(const QByteArray& ABytes);
// Where the reading of a command file's text stands.
struct TCommandFileCursor
{
  qsizetype Position = 0;
  // The next line breaks found, -1 before the first search.
  qsizetype LineFeed = -1;
  qsizetype CarriageReturn = -1;
};
// The next command of the text, the cursor moved behind its line; false at
// the end.
bool NextCommandFileCommand(QStringView AText, TCommandFileCursor& ACursor, QStringView& ACommand);

// Command files are read whole; a bigger one is refused.
constexpr qint64 KMaxCommandFileSize = 16 * 1024 * 1024;
