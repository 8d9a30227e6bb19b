/*
 * Keeps a sorted list of upper-case ASCII words and tests UTF-16 text against it without
 * allocating: the text is copied into a 64-byte stack key and found with lower_bound. A bitmask of
 * word lengths for each first character turns most candidates away before the search. Contains
 * needs an exact match, and ContainsIgnoringCase folds each unit to ASCII upper case first.
 * ContainsUpperOf and UpperEquals make an upper-case copy only for text that is not all ASCII.
 */
#include "RaRuraru.SQL.Formatter.Words.h"

#include <algorithm>
#include <stdexcept>

namespace
{

char AsciiUpperChar(char16_t AUnit)
{
  // Only a to z change, each by 32 ('a' becomes 'A'). Callers pass units below 128, so the cast to
  // char keeps the value.
  return static_cast<char>(AUnit >= 'a' && AUnit <= 'z' ? AUnit - 32 : AUnit);
}

} // namespace

TSQLWordSet::TSQLWordSet(std::initializer_list<const char*> AWords)
{
  for (const char* LWord : AWords)
  {
    const std::string& LText = FWords.emplace_back(LWord);
    if (LText.empty() || LText.size() >= 64)
      throw std::invalid_argument("word set: words have 1 to 63 characters");
    // Sets bit n of the first character's entry, where n is the length: "AS" sets bit 2 for 'A'.
    // Characters 64 apart share an entry, so a set bit only allows a search. The length limit
    // above keeps the shift below 64.
    Starts(LText.front()) |= uint64_t(1) << LText.size();
    FMaxLength = std::max<qsizetype>(FMaxLength, static_cast<qsizetype>(LText.size()));
  }
  // Find's lower_bound depends on this order.
  std::sort(FWords.begin(), FWords.end());
}

bool TSQLWordSet::Find(std::string_view AKey) const
{
  // Both callers reject empty text first, so front() has a unit to read.
  if (!MayStart(AKey.front(), AKey.size()))
    return false;
  const auto LFound = std::lower_bound(FWords.begin(), FWords.end(), AKey,
                                       [](const std::string& A, std::string_view B) { return A < B; });
  return LFound != FWords.end() && *LFound == AKey;
}

bool TSQLWordSet::Contains(QStringView AText) const
{
  // Text longer than the longest word cannot match, and the check also keeps the copy inside LKey.
  if (AText.isEmpty() || AText.size() > FMaxLength)
    return false;
  char LKey[64];
  for (qsizetype I = 0; I < AText.size(); ++I)
  {
    const char16_t LUnit = AText[I].unicode();
    if (LUnit >= 128)
      return false;
    LKey[I] = static_cast<char>(LUnit);
  }
  return Find(std::string_view(LKey, static_cast<size_t>(AText.size())));
}

bool TSQLWordSet::ContainsIgnoringCase(QStringView AText) const
{
  if (AText.isEmpty() || AText.size() > FMaxLength)
    return false;
  char LKey[64];
  for (qsizetype I = 0; I < AText.size(); ++I)
  {
    char16_t LUnit = AText[I].unicode();
    // A few letters beyond ASCII fold to ASCII ones (the Kelvin sign to k).
    if (LUnit >= 128)
      LUnit = QChar(LUnit).toCaseFolded().unicode();
    if (LUnit >= 128)
      return false;
    // Upper-casing after the fold gives "select" and "SELECT" the same key.
    LKey[I] = AsciiUpperChar(LUnit);
  }
  return Find(std::string_view(LKey, static_cast<size_t>(AText.size())));
}

bool TSQLWordSet::ContainsUpperOf(const QString& AText) const
{
  return IsAsciiText(AText) ? ContainsIgnoringCase(AText) : ContainsIgnoringCase(AText.toUpper());
}

bool IsAsciiText(QStringView AText)
{
  return std::all_of(AText.begin(), AText.end(), [](QChar C) { return C.unicode() < 128; });
}

bool UpperEquals(const QString& AText, QLatin1StringView AWord)
{
  // The size test and the per-unit comparison below hold only for ASCII text, where upper case
  // maps each unit to exactly one unit.
  if (!IsAsciiText(AText))
    return AText.toUpper() == AWord;
  if (AText.size() != AWord.size())
    return false;
  for (qsizetype I = 0; I < AText.size(); ++I)
    if (AsciiUpperChar(AText[I].unicode()) != AWord[I])
      return false;
  return true;
}
