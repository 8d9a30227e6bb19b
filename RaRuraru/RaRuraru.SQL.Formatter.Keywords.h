#pragma once

#include "RaRuraru.SQL.Formatter.Types.h"
#include "Set.h"

#include <QStringView>

#include <unordered_map>

using TDatabases = TSet<TDatabase, uint16_t>;

// One row of the keyword table.
struct TSQLKeywordEntry
{
  QString Keyword; // upper case
  TKeywordType KeywordType;
  TDatabases Databases;
};

// The built-in keyword table, in its stored order. It is read once from the
// program's resources; a damaged table raises ESQLFormatterError.
const std::vector<TSQLKeywordEntry>& SQLKeywordTable();

// Reads a table in the stored form: lines "KEYWORD<TAB>kind<TAB>dialects",
// '#' lines and empty lines ignored. Raises ESQLFormatterError on a bad line.
std::vector<TSQLKeywordEntry> ParseSQLKeywordTable(const QString& AText);

// The keywords of one dialect, looked up by their upper-case text (the
// lookup is case-sensitive; callers upper-case the word first).
class TSQLKeywordList
{
public:
  explicit TSQLKeywordList(TDatabase ADatabase);

  TDatabase Database() const { return FDatabase; }
  int32_t Count() const { return static_cast<int32_t>(FKeywords.size()); }
  bool TryGetValue(QStringView AKeyword, TKeywordType& AKeywordType) const;
  bool TryGetValue(const QString& AKeyword, TKeywordType& AKeywordType) const
  {
    return TryGetValue(QStringView(AKeyword), AKeywordType);
  }
  bool Contains(QStringView AKeyword) const { return FKeywords.find(AKeyword) != FKeywords.end(); }
  bool Contains(const QString& AKeyword) const { return Contains(QStringView(AKeyword)); }
  // The keywords sorted by code unit, joined by CR LF, without a break after
  // the last one.
  QString Keywords() const;

private:
  // Looked up for nearly every word of a script: a plain hash of the code
  // units, and lookups by view, so that no key is copied for the test.
  struct THash
  {
    using is_transparent = void;
    size_t operator()(QStringView AText) const noexcept;
  };
  struct TEqual
  {
    using is_transparent = void;
    bool operator()(QStringView A, QStringView B) const noexcept { return A == B; }
  };

  TDatabase FDatabase;
  std::unordered_map<QString, TKeywordType, THash, TEqual> FKeywords;
};
