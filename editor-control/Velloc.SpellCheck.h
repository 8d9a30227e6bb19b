/*
 * Declares a spell checker that resolves its spelling functions from a library loaded at run time.
 * It opens one dictionary through that library and converts words between QString and the
 * dictionary's code page. The resolved entry points sit in a table of C function pointers, and the
 * dictionary handle they need is kept in FHandle. Opened is true while that handle is non-null.
 * The editor stores the positions of misspelt words from its last pass in Items, and the underline
 * style and colour settings sit alongside them.
 */
#pragma once

#include "Color.h"
#include "Exception.h"
#include "Velloc.Types.h"
#include "Velloc.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <cstdint>

class EVellocSpellCheckException : public Exception
{
public:
  using Exception::Exception;
};

// Entry points taken from the spelling library, following the Hunspell C interface. Initialize
// takes the affix and dictionary paths and returns the handle the other calls take. Spell returns
// non-zero for a known word. Suggest fills a list and returns its count, and that list goes back
// through FreeList with the same count. Each pointer starts null until it is resolved.
struct TSpellCheckProcs
{
  void (*FreeList)(void* AHandle, char*** AList, int ACount) = nullptr;
  char* (*GetDICEncoding)(void* AHandle) = nullptr;
  void* (*Initialize)(const char* AAffPath, const char* ADicPath) = nullptr;
  int (*Spell)(void* AHandle, const char* AWord) = nullptr;
  int (*Suggest)(void* AHandle, char*** AList, const char* AWord) = nullptr;
  void (*Uninitialize)(void* AHandle) = nullptr;
};

// Checks words against a dictionary of the run-time loaded spelling library
// and keeps the misspelt words the editor found in its last pass.
class TVellocSpellCheck : public QObject
{
public:
  static constexpr const char* DefaultLibraryName = "libhunspell-1.7.so.0";

  explicit TVellocSpellCheck(QObject* AOwner = nullptr);
  ~TVellocSpellCheck() override;

  virtual void Open();
  virtual void Close();
  virtual bool IsCorrectlyWritten(const QString& AWord);
  QStringList GetSuggestions(const QString& AWord);
  void ClearItems();
  int32_t GetNextErrorItemIndex(const TVellocTextPosition& ATextPosition) const;
  int32_t GetPreviousErrorItemIndex(const TVellocTextPosition& ATextPosition) const;

  // Maps a dictionary's encoding name to its code page.
  static uint16_t CodePageOfEncoding(const QString& AName);

  uint16_t CodePage() const { return FCodePage; }
  bool Opened() const { return FHandle != nullptr; }
  const QString& Filename() const { return FFilename; }
  void SetFilename(const QString& AValue);
  QList<TVellocTextPosition>& Items() { return FItems; }
  const QList<TVellocTextPosition>& Items() const { return FItems; }
  TVellocUnderline Underline() const { return FUnderLine; }
  void SetUnderline(TVellocUnderline AValue) { FUnderLine = AValue; }
  TColor UnderlineColor() const { return FUnderlineColor; }
  void SetUnderlineColor(TColor AValue) { FUnderlineColor = AValue; }
  // A soname for the system loader, or an absolute path; tests replace it.
  const QString& LibraryName() const { return FLibraryName; }
  void SetLibraryName(const QString& AValue) { FLibraryName = AValue; }

private:
  void LoadLibrary();
  QByteArray ToDictionary(const QString& AWord, bool AStrict) const;
  QString FromDictionary(const char* AWord) const;

  uint16_t FCodePage = 0;
  QString FFilename;
  // The handle Initialize returned for the open dictionary. Null means closed, and Opened tests
  // exactly that.
  void* FHandle = nullptr;
  // Each item holds a misspelt word's 1-based Char and its Line. The editor appends to this list,
  // sorts it by line and then character, and removes items from it by line range.
  QList<TVellocTextPosition> FItems;
  // Module handle of the loaded library. It is kept apart from FHandle, so the library and the
  // dictionary each have their own handle.
  void* FLibModule = nullptr;
  TSpellCheckProcs FProcs;
  TVellocUnderline FUnderLine = TVellocUnderline::ulWaveLine;
  TColor FUnderlineColor = 255;
  QString FLibraryName = DefaultLibraryName;
};
