#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A fixed set of words for the parser's word tests. A lookup takes a view of
// the tested text, so the hot paths make no upper-case copy of a word.
class TSQLWordSet
{
public:
  // The words in upper case, from the letters, digits and signs of ASCII.
  TSQLWordSet(std::initializer_list<const char*> AWords);

  // AText is one of the words, code unit for code unit.
  bool Contains(QStringView AText) const;
  // AText equals one of the words as QString::compare with Qt::CaseInsensitive
  // would find: by the simple case folding of each code unit.
  bool ContainsIgnoringCase(QStringView AText) const;
  // The same test on AText.toUpper(); the copy is made only for text beyond ASCII.
  bool ContainsUpperOf(const QString& AText) const;

private:
  bool Find(std::string_view AKey) const;

  // Bit n of the entry for a first letter is set when a word of length n
  // starts with it: most tested words are names that this rules out at once.
  uint64_t& Starts(char AFirst) { return FStarts[static_cast<unsigned char>(AFirst) & 63]; }
  bool MayStart(char AFirst, size_t ALength) const
  {
    return (FStarts[static_cast<unsigned char>(AFirst) & 63] >> ALength) & 1;
  }

  std::vector<std::string> FWords; // sorted
  std::array<uint64_t, 64> FStarts{};
  qsizetype FMaxLength = 0;
};

// True when AText has only ASCII code units: its upper case is then the ASCII one.
bool IsAsciiText(QStringView AText);

// AText.toUpper() == AWord, for an upper-case ASCII word, without the copy
// where AText is ASCII.
bool UpperEquals(const QString& AText, QLatin1StringView AWord);
