#pragma once

#include "ClipboardFormats.h"
#include "Color.h"
#include "Cursor.h"
#include "MessageDialog.h"
#include "Velloc.Types.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QList>
#include <QString>
#include <bit>
#include <memory>
#include <vector>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

class QPainter;

// Trims of characters up to the blank. U+001A, which the line store holds in
// place of NUL, is never removed and stops the trimming where it stands.
QString TextTrim(const QString& AText);
QString TextTrimLeft(const QString& AText);
QString TextTrimRight(const QString& AText);

// The characters above the blank, as the character count counts them.
int32_t CountVisibleCharacters(QStringView AText);
// The first position from AFrom on that holds a character up to CR (the line
// breaks, tab and NUL among them), or the size of the text. Inline: it is
// called once a line on large texts.
inline qsizetype SkipAboveCR(QStringView AText, qsizetype AFrom)
{
  const char16_t* LData = AText.utf16();
  const qsizetype LSize = AText.size();
  qsizetype i = AFrom;
#ifdef __SSE2__
  const __m128i LBias = _mm_set1_epi16(short(0x8000));
  const __m128i LLimit = _mm_set1_epi16(short((u'\r' + 1) ^ 0x8000));
  for (; i + 8 <= LSize; i += 8)
  {
    const __m128i LChars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(LData + i));
    const int LMask = _mm_movemask_epi8(_mm_cmplt_epi16(_mm_xor_si128(LChars, LBias), LLimit));
    if (LMask != 0)
      return i + std::countr_zero(unsigned(LMask)) / 2;
  }
#endif
  while (i < LSize && LData[i] > u'\r')
    ++i;
  return i;
}

// The size of a huge page on x86-64 and most other targets.
constexpr size_t CHugePage = size_t(2) << 20;
// Asks the system to back the whole 2 MB pages of a large buffer not yet
// written with huge pages: filling tens of megabytes then takes a few dozen
// page faults instead of thousands. Only a hint; small buffers are left be.
void AdviseHugePages(void* AData, size_t ABytes);
// A string of ASize characters, none set yet, for a large text to be written
// into at once.
QString UninitializedLargeString(qsizetype ASize);

// ASCII letters only; every other character stays.
QString ToggleCase(const QString& AText);
QString TitleCase(const QString& AText);

QString RemoveWhiteSpace(const QString& AText);
bool CharInString(QChar AChar, const QString& AText);

// Expands tabs into blanks: to the next multiple of ATabWidth with AColumns,
// else by ATabWidth blanks each.
QString ConvertTabs(const QString& AText, int32_t ATabWidth, bool& AHasTabs, bool AColumns);

// Case functions of highlighter ranges.
QChar CaseNone(QChar AChar);
QString StringCaseNone(const QString& AText);
QChar CaseUpper(QChar AChar);

bool IsCombiningCharacter(QChar AChar);
bool IsCP1252Char(QChar AChar);
bool IsRightToLeftCharacter(QChar AChar, bool AIncludeWhitespace);

// Whether a block of bytes is UTF-8: it begins with the byte-order mark, or it
// holds at least one well-formed multi-byte sequence and no malformed one. Pure
// ASCII is not UTF-8. With ABlockIsSample the block is only the first part of a
// longer stream, so a sequence cut off by its end is not held against it.
bool IsUTF8(const char* ABytes, int64_t ASize, bool& AWithBOM, bool ABlockIsSample = false);
bool IsUTF8(const QByteArray& ABytes, bool& AWithBOM, bool ABlockIsSample = false);

QString ColorToHex(TColor AColor);
TColor MiddleColor(TColor AColor1, TColor AColor2);

// Extent of a text in the canvas's current font.
int TextWidth(const QPainter& ACanvas, const QString& AText);
int TextHeight(const QPainter& ACanvas, const QString& AText);
int TextWidth(const QFont& AFont, const QString& AText);
int TextHeight(const QFont& AFont, const QString& AText);

// Stretches the picture to the new size.
void ResizeBitmap(QImage& ABitmap, int AWidth, int AHeight);

// Frees the entries from the last to the first, then empties the list.
template <typename T> void ClearList(std::vector<std::unique_ptr<T>>& AList)
{
  for (auto LIt = AList.rbegin(); LIt != AList.rend(); ++LIt)
    LIt->reset();
  AList.clear();
}

template <typename T> void FreeList(std::unique_ptr<std::vector<std::unique_ptr<T>>>& AList)
{
  if (AList)
    ClearList(*AList);
  AList.reset();
}

// Asks through the application's message dialog, centred on the main window.
TModalResult ShowMessageDialog(const QString& AMessage, TMsgDlgType ADialogType, TMsgDlgButtons AButtons,
                               TMsgDlgBtn ADefaultButton);

struct TCursorPair
{
  TCursor Cursor;
  TCursor Previous;
};

// A stack of screen cursors; what remains is undone when it goes. Nested
// objects restore as a stack does; one released out of order drops only its
// own cursors, so no wait cursor is left behind.
class TAutoCursor
{
public:
  explicit TAutoCursor(TCursor ACursor);
  ~TAutoCursor();
  TAutoCursor(const TAutoCursor&) = delete;
  TAutoCursor& operator=(const TAutoCursor&) = delete;

  void BeginCursor(TCursor ACursor);
  void EndCursor();

private:
  QList<TCursorPair> FCursorStack;
};

// The screen cursor is ACursor until the last reference is released.
std::shared_ptr<TAutoCursor> SetAutoCursor(TCursor ACursor = crHourGlass);

TClipboardFormat GetHTMLClipboardFormat();
// The plain HTML document the desktop clipboard carries for a fragment, with
// the fragment between the Start/EndFragment markers.
QString GetHTMLClipboardDocument(const QString& AFragment);
// The "HTML Format" clipboard data of a fragment, as UTF-8 bytes.
QByteArray GetHTMLClipboardText(const QString& AFragment);

// The name drawn in a box in place of an invisible character (control
// characters, the NUL held as U+001A, a zero-width space, a 0x1A byte of the
// file held as U+F81A); empty for any other character.
QString ControlCharacterName(QChar AChar);
