/*
 * Builds per-dialect SQL keyword lookups from a tab-separated table stored in the program's Qt
 * resources. SQLKeywordTable reads and parses the resource once, with ParseSQLKeywordTable
 * checking each line and throwing ESQLFormatterError on the first bad one. Each TSQLKeywordList
 * copies the rows that name its dialect into a hash map keyed by the upper-case keyword. Lookups
 * take a QStringView through the transparent hash and equality types, so no key string is built
 * for a test.
 */
#include "RaRuraru.SQL.Formatter.Keywords.h"

#include <QFile>

#include <algorithm>

// Q_INIT_RESOURCE cannot be used inside a namespace, so this helper sits outside the anonymous
// namespace.
static void InitSQLKeywordResource()
{
  Q_INIT_RESOURCE(SQLKeywords);
}

namespace
{

bool KeywordTypeFromName(QStringView AName, TKeywordType& AType)
{
  using enum TKeywordType;
  if (AName == u"operator")
    AType = ktOperatorKeyword;
  else if (AName == u"function")
    AType = ktFunctionKeyword;
  else if (AName == u"datatype")
    AType = ktDataTypeKeyword;
  else if (AName == u"other")
    AType = ktOtherKeyword;
  else
    return false;
  return true;
}

bool IsKeywordText(QStringView AText)
{
  // Only 1 to 32 characters of A-Z, 0-9, '_', '$' and '-' are accepted. A lower-case letter makes
  // the row fail, which keeps the table upper case.
  if (AText.isEmpty() || AText.size() > 32)
    return false;
  return std::all_of(AText.begin(), AText.end(),
                     [](QChar C)
                     {
                       const char16_t U = C.unicode();
                       return (U >= 'A' && U <= 'Z') || (U >= '0' && U <= '9') || U == '_' || U == '$' || U == '-';
                     });
}

} // namespace

std::vector<TSQLKeywordEntry> ParseSQLKeywordTable(const QString& AText)
{
  std::vector<TSQLKeywordEntry> LEntries;
  int32_t LLineNumber = 0;
  // Comment and empty lines are still counted, so an error names the line's real position in the
  // text.
  for (QStringView LLine : QStringView(AText).split(u'\n'))
  {
    ++LLineNumber;
    // A trailing CR is dropped, so a table with CR LF line ends parses the same way.
    if (LLine.endsWith(u'\r'))
      LLine.chop(1);
    if (LLine.isEmpty() || LLine.startsWith(u'#'))
      continue;
    auto Fail = [LLineNumber](const QString& AWhat)
    { throw ESQLFormatterError(QStringLiteral("Keyword table line %1: %2").arg(LLineNumber).arg(AWhat)); };
    const QList<QStringView> LFields = LLine.split(u'\t');
    if (LFields.size() != 3)
      Fail(QStringLiteral("three tab-separated fields expected"));
    TSQLKeywordEntry LEntry;
    if (!IsKeywordText(LFields[0]))
      Fail(QStringLiteral("bad keyword"));
    LEntry.Keyword = LFields[0].toString();
    if (!KeywordTypeFromName(LFields[1], LEntry.KeywordType))
      Fail(QStringLiteral("unknown kind"));
    // SkipEmptyParts tolerates runs of spaces. A dialect listed twice is harmless, because it goes
    // into a set.
    for (QStringView LName : LFields[2].split(u' ', Qt::SkipEmptyParts))
    {
      TDatabase LDatabase;
      if (!DatabaseFromName(LName.toString(), LDatabase))
        Fail(QStringLiteral("unknown dialect"));
      LEntry.Databases.Include(LDatabase);
    }
    // A row whose third field is empty or all spaces has no dialect and is rejected.
    if (LEntry.Databases.IsEmpty())
      Fail(QStringLiteral("no dialect"));
    LEntries.push_back(std::move(LEntry));
  }
  return LEntries;
}

const std::vector<TSQLKeywordEntry>& SQLKeywordTable()
{
  // If the lambda throws, the static stays uninitialized, and the next call tries to load the
  // table again.
  static const std::vector<TSQLKeywordEntry> GTable = []
  {
    InitSQLKeywordResource();
    QFile LFile(QStringLiteral(":/sql/SQLKeywords.txt"));
    if (!LFile.open(QIODevice::ReadOnly))
      throw ESQLFormatterError(QStringLiteral("The SQL keyword table is missing."));
    return ParseSQLKeywordTable(QString::fromUtf8(LFile.readAll()));
  }();
  return GTable;
}

TSQLKeywordList::TSQLKeywordList(TDatabase ADatabase) : FDatabase(ADatabase)
{
  const std::vector<TSQLKeywordEntry>& LTable = SQLKeywordTable();
  FKeywords.reserve(LTable.size() / 2);
  for (const TSQLKeywordEntry& LEntry : LTable)
    if (LEntry.Databases.Contains(ADatabase))
      FKeywords.insert_or_assign(LEntry.Keyword, LEntry.KeywordType); // a later row wins
}

size_t TSQLKeywordList::THash::operator()(QStringView AText) const noexcept
{
  // 64-bit FNV-1a, folded to size_t where that is 32 bits wide
  uint64_t LHash = 14695981039346656037ull;
  for (QChar LChar : AText)
    LHash = (LHash ^ LChar.unicode()) * 1099511628211ull;
  // On a 32-bit size_t, the high half is folded into the low half so that it still affects the
  // result.
  return size_t(LHash ^ (LHash >> 32));
}

bool TSQLKeywordList::TryGetValue(QStringView AKeyword, TKeywordType& AKeywordType) const
{
  const auto LFound = FKeywords.find(AKeyword);
  if (LFound == FKeywords.end())
    return false;
  AKeywordType = LFound->second;
  return true;
}

QString TSQLKeywordList::Keywords() const
{
  QStringList LKeys;
  LKeys.reserve(static_cast<qsizetype>(FKeywords.size()));
  for (const auto& LEntry : FKeywords)
    LKeys << LEntry.first;
  // Digits sort before letters, and "_X" comes after "ZONE", because '_' has a higher code than
  // 'Z'.
  std::sort(LKeys.begin(), LKeys.end()); // QString's operator< compares code units
  return LKeys.join(QStringLiteral("\r\n")).trimmed();
}
