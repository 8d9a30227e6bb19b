#pragma once

#include "Color.h"

#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// Digit strings of the conversion tool. Text that is not of the base is shown
// as an error (ShowErrorMessage) and gives an empty result.
QString HexToBin(const QString& AText);
QString BinToHex(const QString& AText);
// Up to 32 significant digits; more are shown as an error and give 0.
int64_t BinToInt(const QString& AText);
// Exactly ADigits binary digits; higher bits are dropped.
QString IntToBin(int32_t AValue, int32_t ADigits);

// "#RRGGBB" to a colour (red in the low byte); clNone for anything else.
TColor HexColorToColor(const QString& AText);
// Perceived brightness below 130.
bool IsDarkColor(TColor AColor);
// 1 when AVersion1 is lower, -1 when higher, 0 when equal. A missing or
// non-numeric part counts as -1, so "1.2" is lower than "1.2.0".
int32_t CompareVersions(const QString& AVersion1, const QString& AVersion2);
// The characters a file name cannot hold (and blanks, unless kept) become
// "_"; then each "__" becomes "_" once.
QString MakeValidFileName(const QString& AText, bool AKeepBlanks);
// The path with its middle folders replaced by "..." until it fits
// ARight - ALeft pixels (at least 10) in AFont; the last part is kept as long
// as it can be. Without a GUI the text comes back unchanged.
QString GetPathEllipsis(const QString& AText, const QFont& AFont, int32_t ALeft, int32_t ARight);
QString RemoveAmpersands(const QString& AText);
// Whether "*" + AExtension is one of the ";"-separated masks, case ignored.
// Masks are not trimmed.
bool IsExtInFilter(const QString& AExtension, const QString& AFilter);
bool IntegerInArray(int32_t AValue, const QList<int32_t>& AValues);
// The counter's value before it goes up by one.
int32_t PostInc(int32_t& ACounter);
// Whether the key (a virtual-key code) is held down now. Shift, Ctrl and Alt
// come from the window system; other keys from the key events our windows
// received, so a key pressed while another program had the focus is not seen.
bool IsKeyDown(uint16_t AKey);

// Access rights as the callers pass them (the generic and file-specific bits).
constexpr uint32_t GENERIC_READ = 0x80000000;
constexpr uint32_t GENERIC_WRITE = 0x40000000;
constexpr uint32_t GENERIC_EXECUTE = 0x20000000;
constexpr uint32_t GENERIC_ALL = 0x10000000;
constexpr uint32_t FILE_GENERIC_READ = 0x00120089;
constexpr uint32_t FILE_GENERIC_WRITE = 0x00120116;
constexpr uint32_t FILE_GENERIC_EXECUTE = 0x001200A0;
constexpr uint32_t FILE_ALL_ACCESS = 0x001F01FF;

// Whether this process's effective user may use the file or folder as
// AAccess asks; every failure (no such file among them) gives false.
bool CheckFileAccess(uint32_t AAccess, const QString& AFileName);

// Deletes the folder with everything in it. Symbolic links are removed and
// never followed, and no other file system mounted below the folder is
// entered, so nothing outside the folder is ever deleted. Stops at the first
// entry it cannot remove and returns false; the folder then stays.
bool RemoveDirectoryTree(const QString& AFolder);

// File attributes and icon flags of the icon look-ups.
constexpr uint32_t FILE_ATTRIBUTE_DIRECTORY = 0x10;
constexpr uint32_t FILE_ATTRIBUTE_NORMAL = 0x80;
constexpr uint32_t SHGFI_OPENICON = 0x02;
constexpr uint32_t SHGFI_USEFILEATTRIBUTES = 0x10;

class TImageList;
// The process's one list of file icons (the desktop's icon theme), which the
// indexes below point into.
TImageList& SystemImageList();
// The icon of a file by its name alone (the file need not exist); -1 on failure.
int32_t GetSysImageIndex(const QString& AFileName);
// The icon of an existing path, or with SHGFI_USEFILEATTRIBUTES of any name
// with the given attributes; SHGFI_OPENICON asks for an open folder. -1 on failure.
int32_t GetIconIndex(const QString& APath, uint32_t AAttributes, uint32_t AFlags);
// The desktop draws no overlay icons here: always -1.
int32_t GetOverlayIconIndex(const QString& APath, uint32_t AAttributes, uint32_t AFlags);

// Starts AProgram with ADocument as its one argument, or without a program
// the desktop's default application (xdg-open). Never through a shell. True
// when the process started.
bool OpenWithShell(const QString& ADocument, const QString& AProgram = QString());

// With the settings file in use: the section of the search-history file
// ("Uni.ini", UTF-16) replaced by the keys "0", "1", ... holding AStrings.
void WriteUniIniStrings(const QString& ASection, const QStringList& AStrings);
