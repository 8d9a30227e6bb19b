/*
 * Keeps an INI settings file in memory as one item per line, loaded on first access and written
 * back whole when something changed. TCustomIniFile builds its typed reads and writes on
 * ReadString, WriteString and ReadSection. TIniFile implements these over FItems, a vector of
 * lines that stay raw until a lookup parses them, and FSections, hash buckets that map each
 * section name to the index of the line after its header. Any insert or delete of lines must shift
 * those indexes, so line changes go through InsertLines and DeleteLines. Hashing and name
 * comparison share one per-code-unit table chosen from the case settings. A file that could not be
 * read cleanly is never written over.
 */
#include "RaRuraru.IniFile.h"

#include "ErrorBoundary.h"
#include "FileOwner.h"
#include "IntegerText.h"
#include "RaRuraru.FileUtils.h"

#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTimeZone>
#include <algorithm>
#include <limits>
#include <optional>

namespace
{

// Per-code-unit upper-case tables, built once.
struct THashTables
{
  // Keeps each code unit as it is; used for case-sensitive names.
  std::array<uint16_t, 65536> Identity;
  // The simple Unicode upper-case mapping of each single code unit; used when ANSI comparison is
  // on.
  std::array<uint16_t, 65536> Upper;
  // Only a-z change, by 32, to A-Z; every other unit stays as it is, non-ASCII letters included.
  std::array<uint16_t, 65536> AsciiUpper;

  // Three tables of 65536 two-byte entries, 128 KiB each, filled in one pass over every code unit.
  THashTables()
  {
    for (uint32_t C = 0; C < 65536; ++C)
    {
      Identity[C] = uint16_t(C);
      Upper[C] = QChar(char16_t(C)).toUpper().unicode();
      AsciiUpper[C] = (C >= 'a' && C <= 'z') ? uint16_t(C - 32) : uint16_t(C);
    }
  }
};

const THashTables& HashTables()
{
  // A function-local static, so the 384 KiB of tables is built on the first call and shared by
  // every TIniFile.
  static const THashTables LTables;
  return LTables;
}

// Values are single-line texts: a break inside one would otherwise forge
// lines (a header, a key) when the file is read again. NUL ends a line too.
QString SingleLine(const QString& AText)
{
  // Text without CR, LF or NUL is returned unchanged.
  if (!AText.contains(u'\r') && !AText.contains(u'\n') && !AText.contains(QChar(0)))
    return AText;
  QString LResult;
  LResult.reserve(AText.length());
  for (int32_t I = 0; I < AText.length(); ++I)
  {
    const QChar C = AText[I];
    if (C == u'\r' || C == u'\n')
    {
      // A CR LF pair becomes one blank: "a\r\nb" gives "a b", while "a\n\nb" gives "a  b" with two
      // blanks.
      if (C == u'\r' && I + 1 < AText.length() && AText[I + 1] == u'\n')
        ++I;
      LResult += u' ';
    }
    else if (C == QChar(0))
      LResult += u' ';
    else
      LResult += C;
  }
  return LResult;
}

// Trims code units in [AFirstStart, ALastStart] from the front and in [AFirstEnd, ALastEnd] from
// the back. The back never passes the front, so text that is entirely trimmable gives an empty
// string.
QString TrimControls(const QString& AText, ushort AFirstStart, ushort ALastStart, ushort AFirstEnd, ushort ALastEnd)
{
  int32_t LStart = 0;
  int32_t LEnd = int32_t(AText.length());
  while (LStart < LEnd && AText[LStart].unicode() >= AFirstStart && AText[LStart].unicode() <= ALastStart)
    ++LStart;
  while (LEnd > LStart && AText[LEnd - 1].unicode() >= AFirstEnd && AText[LEnd - 1].unicode() <= ALastEnd)
    --LEnd;
  return AText.mid(LStart, LEnd - LStart);
}

QString TrimUpTo32(const QString& AText)
{
  return TrimControls(AText, 0, 32, 0, 32);
}

bool IsSectionHeader(const QString& ALine)
{
  // At least two characters are required, so a lone "[" is a key line, while "[]" is a header with
  // an empty name.
  return ALine.length() >= 2 && ALine.front() == u'[' && ALine.back() == u']';
}

QByteArray ByteOrderMarkBytes(QStringConverter::Encoding AEncoding)
{
  QStringEncoder LEncoder(AEncoding);
  // The mark in that encoding; its length tells LoadFile how many bytes to strip from the front.
  return LEncoder.encode(QString(QChar(0xFEFF)));
}

// The encoding a byte-order mark at the start names (UTF-32 before UTF-16,
// whose mark begins its own).
std::optional<QStringConverter::Encoding> MarkedEncoding(const QByteArray& ABytes)
{
  using E = QStringConverter::Encoding;
  if (ABytes.startsWith("\xEF\xBB\xBF"))
    return E::Utf8;
  if (ABytes.startsWith(QByteArray("\xFF\xFE\0\0", 4)))
    return E::Utf32LE;
  if (ABytes.startsWith(QByteArray("\0\0\xFE\xFF", 4)))
    return E::Utf32BE;
  if (ABytes.startsWith("\xFF\xFE"))
    return E::Utf16LE;
  if (ABytes.startsWith("\xFE\xFF"))
    return E::Utf16BE;
  return std::nullopt;
}

// UTF-8, UTF-16 or UTF-32, whatever the byte order; other encodings are their
// own family.
int EncodingFamily(QStringConverter::Encoding AEncoding)
{
  using E = QStringConverter::Encoding;
  switch (AEncoding)
  {
  case E::Utf8: return 8;
  case E::Utf16:
  case E::Utf16LE:
  case E::Utf16BE: return 16;
  case E::Utf32:
  case E::Utf32LE:
  case E::Utf32BE: return 32;
  // Offset by 1000 so that no other encoding collides with 8, 16 or 32; each such encoding matches
  // only itself.
  default: return 1000 + int(AEncoding);
  }
}

bool SameEncodingFamily(QStringConverter::Encoding A, QStringConverter::Encoding B)
{
  return EncodingFamily(A) == EncodingFamily(B);
}

} // namespace

bool IniTryStrToInt(const QString& AText, int32_t& AValue)
{
  return TryTextToInt32(AText, AValue);
}

bool IniTryStrToInt64(const QString& AText, int64_t& AValue)
{
  return TryTextToInt64(AText, AValue);
}

// TCustomIniFile

TCustomIniFile::TCustomIniFile(const QString& AFileName) : FFileName(AFileName) {}

TCustomIniFile::~TCustomIniFile() = default;

bool TCustomIniFile::SectionExists(const QString& ASection)
{
  // The generic version finds keys through ReadSection, so a header with no keys counts as absent.
  // TIniFile has its own version, which looks up the header instead.
  QStringList LKeys;
  ReadSection(ASection, LKeys);
  return !LKeys.isEmpty();
}

int32_t TCustomIniFile::ReadInteger(const QString& ASection, const QString& AIdent, int32_t ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  int32_t LValue;
  // Text the parser rejects, including the empty text of a missing key, gives ADefault.
  return IniTryStrToInt(LText, LValue) ? LValue : ADefault;
}

void TCustomIniFile::WriteInteger(const QString& ASection, const QString& AIdent, int32_t AValue)
{
  WriteString(ASection, AIdent, QString::number(AValue));
}

int64_t TCustomIniFile::ReadInt64(const QString& ASection, const QString& AIdent, int64_t ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  int64_t LValue;
  return IniTryStrToInt64(LText, LValue) ? LValue : ADefault;
}

void TCustomIniFile::WriteInt64(const QString& ASection, const QString& AIdent, int64_t AValue)
{
  WriteString(ASection, AIdent, QString::number(AValue));
}

bool TCustomIniFile::ReadBoolean(const QString& ASection, const QString& AIdent, bool ADefault)
{
  // Any integer other than 0 is true, and text that is not an integer gives the default. TIniFile
  // has its own version, which also reads True and False.
  return ReadInteger(ASection, AIdent, ADefault ? 1 : 0) != 0;
}

void TCustomIniFile::WriteBoolean(const QString& ASection, const QString& AIdent, bool AValue)
{
  WriteString(ASection, AIdent, AValue ? QStringLiteral("1") : QStringLiteral("0"));
}

QDate TCustomIniFile::ReadDate(const QString& ASection, const QString& AIdent, const QDate& ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  // Both directions use the system locale's short format; text that does not parse under the
  // current locale gives ADefault.
  const QDate LDate = QLocale::system().toDate(LText, QLocale::ShortFormat);
  return LDate.isValid() ? LDate : ADefault;
}

void TCustomIniFile::WriteDate(const QString& ASection, const QString& AIdent, const QDate& AValue)
{
  WriteString(ASection, AIdent, QLocale::system().toString(AValue, QLocale::ShortFormat));
}

QDateTime TCustomIniFile::ReadDateTime(const QString& ASection, const QString& AIdent, const QDateTime& ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  const QDateTime LValue = QLocale::system().toDateTime(LText, QLocale::ShortFormat);
  return LValue.isValid() ? LValue : ADefault;
}

void TCustomIniFile::WriteDateTime(const QString& ASection, const QString& AIdent, const QDateTime& AValue)
{
  WriteString(ASection, AIdent, QLocale::system().toString(AValue, QLocale::ShortFormat));
}

QTime TCustomIniFile::ReadTime(const QString& ASection, const QString& AIdent, const QTime& ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  // Long format on both sides, matching WriteTime.
  const QTime LTime = QLocale::system().toTime(LText, QLocale::LongFormat);
  return LTime.isValid() ? LTime : ADefault;
}

void TCustomIniFile::WriteTime(const QString& ASection, const QString& AIdent, const QTime& AValue)
{
  WriteString(ASection, AIdent, QLocale::system().toString(AValue, QLocale::LongFormat));
}

double TCustomIniFile::ReadFloat(const QString& ASection, const QString& AIdent, double ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  bool LOk = false;
  const double LValue = QLocale::system().toDouble(LText, &LOk);
  return LOk ? LValue : ADefault;
}

void TCustomIniFile::WriteFloat(const QString& ASection, const QString& AIdent, double AValue)
{
  QLocale LLocale = QLocale::system();
  LLocale.setNumberOptions(LLocale.numberOptions() | QLocale::OmitGroupSeparator);
  WriteString(ASection, AIdent, LLocale.toString(AValue, 'g', QLocale::FloatingPointShortest));
}

int64_t TCustomIniFile::ReadBinaryStream(const QString& ASection, const QString& AIdent, QIODevice& AValue)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  // fromHex skips characters that are not hex digits. The return value is whatever write gives, -1
  // on a device error.
  const QByteArray LBytes = QByteArray::fromHex(LText.toLatin1());
  return AValue.write(LBytes);
}

void TCustomIniFile::WriteBinaryStream(const QString& ASection, const QString& AIdent, QIODevice& AValue)
{
  // Writes the device's remaining bytes as upper-case hex, two characters per byte: bytes 0x0A
  // 0xFF give "0AFF".
  WriteString(ASection, AIdent, QString::fromLatin1(AValue.readAll().toHex().toUpper()));
}

bool TCustomIniFile::ValueExist(const QString& ASection, const QString& AIdent)
{
  QStringList LKeys;
  ReadSection(ASection, LKeys);
  // Case-insensitive, whatever the store's case settings are.
  return LKeys.contains(AIdent, Qt::CaseInsensitive);
}

// TIniFile

TIniFile::TIniFile(const QString& AFileName) : TCustomIniFile(AFileName)
{
  // Without an encoding, the file is read and written as UTF-8.
  Init(AFileName, QStringConverter::Utf8);
}

TIniFile::TIniFile(const QString& AFileName, QStringConverter::Encoding AEncoding) : TCustomIniFile(AFileName)
{
  Init(AFileName, AEncoding);
}

void TIniFile::Init(const QString& AFileName, QStringConverter::Encoding AEncoding)
{
  FFileName = AFileName;
  FEncoding = AEncoding;
  // Must run before any lookup, because HashOf and SameName read FHashTable.
  SelectComparison();
}

TIniFile::~TIniFile()
{
  try
  {
    // Pending changes are saved on destruction. A failure is reported instead of thrown, because a
    // destructor is noexcept by default and a throw would end the program.
    FlushBuffers(false, false);
  }
  catch (const std::exception& E)
  {
    ReportErrorMessage(QString::fromUtf8(E.what()));
  }
}

void TIniFile::SetCaseSensitive(bool AValue)
{
  if (FCaseSensitive == AValue)
    return;
  FCaseSensitive = AValue;
  SelectComparison();
}

void TIniFile::SetUseAnsiCompare(bool AValue)
{
  if (FUseAnsiCompare == AValue)
    return;
  FUseAnsiCompare = AValue;
  SelectComparison();
}

void TIniFile::SelectComparison()
{
  const THashTables& LTables = HashTables();
  // FCaseSensitive takes precedence: while it is set, FUseAnsiCompare has no effect.
  if (FCaseSensitive)
    FHashTable = LTables.Identity.data();
  else if (FUseAnsiCompare)
    FHashTable = LTables.Upper.data();
  else
    FHashTable = LTables.AsciiUpper.data();
  // Hashes and buckets depend on the table: rebuild them.
  if (!FLoaded)
    return;
  // Headers are registered again under the new table, since a name's bucket depends on it.
  for (auto& LBucket : FSections)
    LBucket.clear();
  // The FindSection cache holds a bucket and an index, so it is dropped along with the buckets.
  FLastBucket = -1;
  // Raw lines are left as they are; ParseItem hashes them with the current table when they are
  // first looked up. I + 1 is passed because FirstLine is the line after the header.
  for (int32_t I = 0; I < int32_t(FItems.size()); ++I)
  {
    TIniItem& LItem = FItems[size_t(I)];
    if (LItem.Kind == TIniKeyType::ikSection)
      RegisterSection(LItem.Name, I + 1);
    else if (LItem.Kind == TIniKeyType::ikIdent)
      LItem.Hash = HashOf(LItem.Name);
  }
}

uint32_t TIniFile::HashOf(const QString& AName) const
{
  uint32_t LHash = 0;
  for (const QChar C : AName)
    LHash = ((LHash << 2) | (LHash >> 30)) ^ FHashTable[C.unicode()];
  return LHash;
}

bool TIniFile::SameName(const QString& A, const QString& B) const
{
  // Names are compared unit by unit through the table; a length difference always means not equal.
  if (A.length() != B.length())
    return false;
  for (int32_t I = 0; I < A.length(); ++I)
    if (FHashTable[A[I].unicode()] != FHashTable[B[I].unicode()])
      return false;
  return true;
}

void TIniFile::EnsureLoaded()
{
  // Readers and writers call this directly or through FindKey, so the file is read only on first
  // access.
  if (!FLoaded)
    LoadFile();
}

void TIniFile::ClearLines()
{
  // Returns to the not-loaded state, so the next access reads the file again.
  FItems.clear();
  for (auto& LBucket : FSections)
    LBucket.clear();
  FLastBucket = -1;
  FLoaded = false;
  FModified = false;
  FReadFailed = false;
}

void TIniFile::LoadFile()
{
  ClearLines();
  // A missing file or an empty name counts as loaded and empty, so writes start a new file.
  if (FFileName.isEmpty() || !QFileInfo::exists(FFileName))
  {
    FLoaded = true;
    return;
  }
  QFile LFile(FFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    throw EIniFileError(QStringLiteral("Cannot open file \"%1\". %2").arg(FFileName, LFile.errorString()));
  // Set before reading, so a read error leaves an empty store that is not retried; FReadFailed
  // then blocks every save.
  FLoaded = true;
  QByteArray LBytes = LFile.readAll();
  if (LFile.error() != QFileDevice::NoError)
  {
    ReportErrorMessage(QStringLiteral("Cannot read file \"%1\". %2").arg(FFileName, LFile.errorString()));
    FReadFailed = true;
    return;
  }
  // A mark of another encoding wins for reading; the file is then not this
  // store's to rewrite, since writing it in our encoding would change it.
  const std::optional<QStringConverter::Encoding> LMarked = MarkedEncoding(LBytes);
  // A UTF-16 mark on a store opened as UTF-16LE is the same family and is not foreign; a UTF-16
  // mark on a UTF-8 store is foreign.
  const bool LForeignMark = LMarked && !SameEncodingFamily(*LMarked, FEncoding);
  if (LMarked)
    LBytes.remove(0, ByteOrderMarkBytes(*LMarked).size());
  // Stateless, so that a sequence cut off at the end counts as an error.
  QStringDecoder LDecoder(LMarked.value_or(FEncoding),
                          QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
  const QString LText = LDecoder.decode(LBytes);
  // The decoder turns a last odd byte of UTF-16 into U+FFFD without an error.
  const int LFamily = EncodingFamily(LMarked.value_or(FEncoding));
  // Seven bytes of UTF-16 after the mark, or ten bytes of UTF-32, leave a cut-off unit: 7 % 2 and
  // 10 % 4 are not 0.
  const bool LInvalid =
      LDecoder.hasError() || (LFamily == 16 && LBytes.size() % 2 != 0) || (LFamily == 32 && LBytes.size() % 4 != 0);
  SetText(LText);
  // Bytes that do not decode (a Latin-1 "Caf\xe9" in a UTF-8 file) would be
  // written back as U+FFFD: values are still read, but the file is never
  // written over.
  if (LForeignMark || LInvalid)
  {
    FReadFailed = true;
    ReportErrorMessage(
        QStringLiteral("The settings file \"%1\" is not valid %2 text; it is read as well as it can be, but not "
                       "written, so that nothing in it is lost.")
            .arg(FFileName, QString::fromLatin1(QStringConverter::nameForEncoding(FEncoding))));
  }
}

bool TIniFile::ReadFailed() const
{
  return FReadFailed;
}

void TIniFile::SetText(const QString& AText)
{
  FItems.clear();
  for (auto& LBucket : FSections)
    LBucket.clear();
  FLastBucket = -1;
  // A first guess of one line per 16 characters; shrink_to_fit gives back the surplus at the end.
  FItems.reserve(size_t(AText.length() / 16 + 1));
  const QChar* P = AText.constData();
  const QChar* LEnd = P + AText.length();
  while (P < LEnd)
  {
    // Leading blanks and controls go, but never past the end of the line.
    while (P < LEnd && P->unicode() >= 1 && P->unicode() <= 32 && *P != u'\r' && *P != u'\n')
      ++P;
    if (P >= LEnd)
    {
      // Only blanks were left: they make one last empty line.
      FItems.push_back(TIniItem());
      break;
    }
    const QChar* LStart = P;
    // A line ends at CR, LF or NUL. That unit is skipped, plus one more CR or LF after it, so a CR
    // LF pair ends a single line.
    while (P < LEnd && P->unicode() != 0 && *P != u'\r' && *P != u'\n')
      ++P;
    TIniItem LItem;
    LItem.Name = QString(LStart, P - LStart);
    if (P < LEnd)
    {
      ++P;
      if (P < LEnd && (*P == u'\r' || *P == u'\n'))
        ++P;
    }
    // Only the start of the line was trimmed, so "[a] " with a trailing blank is not a header; it
    // becomes a raw key line.
    if (LItem.Name.isEmpty())
      LItem.Kind = TIniKeyType::ikBlank;
    else if (IsSectionHeader(LItem.Name))
    {
      LItem.Kind = TIniKeyType::ikSection;
      // Blanks and controls up to 32 inside the brackets are trimmed, so "[ Main ]" names Main.
      LItem.Name = TrimUpTo32(LItem.Name.mid(1, LItem.Name.length() - 2));
    }
    else
      LItem.Kind = TIniKeyType::ikRawIdent;
    FItems.push_back(std::move(LItem));
    // FirstLine is the index after the header, which equals the vector's size right after the
    // push.
    if (FItems.back().Kind == TIniKeyType::ikSection)
      RegisterSection(FItems.back().Name, int32_t(FItems.size()));
  }
  FItems.shrink_to_fit();
}

void TIniFile::ParseItem(TIniItem& AItem) const
{
  // Each line is parsed once, on its first lookup; its raw text is then replaced by name and
  // value.
  if (AItem.Kind != TIniKeyType::ikRawIdent)
    return;
  const qsizetype LEquals = AItem.Name.indexOf(u'=');
  if (LEquals < 0)
  {
    // A line without '=' never matches a key, is written back as it was, and still counts as a key
    // line when WriteString picks where to insert.
    AItem.Kind = TIniKeyType::ikEmptyIdent;
    return;
  }
  const QString LText = AItem.Name;
  // The name loses units 1-32 at both ends. The value loses only 1-31 at the front and 0-31 at the
  // back, so its spaces stay: "key = v\t" gives name "key" and value " v".
  AItem.Name = TrimControls(LText.left(LEquals), 1, 32, 1, 32);
  AItem.Value = TrimControls(LText.mid(LEquals + 1), 1, 31, 0, 31);
  AItem.Kind = TIniKeyType::ikIdent;
  AItem.Hash = HashOf(AItem.Name);
}

void TIniFile::RegisterSection(const QString& AName, int32_t AFirstLine)
{
  // Appended to its bucket, so of two equal headers the later one is found first. The cache is
  // reset because a cached name may now resolve to this new entry.
  FSections[HashOf(AName) & 0xFF].push_back({AName, AFirstLine});
  FLastBucket = -1;
}

void TIniFile::UnregisterSection(const TSectionItem* ASection)
{
  // Matched by address, because two entries can have the same name. ASection must come from
  // FindSection on this store and is invalid afterwards.
  for (auto& LBucket : FSections)
    for (auto LIt = LBucket.begin(); LIt != LBucket.end(); ++LIt)
      if (&*LIt == ASection)
      {
        LBucket.erase(LIt);
        FLastBucket = -1;
        return;
      }
}

TIniFile::TSectionItem* TIniFile::FindSection(const QString& ASection)
{
  // The cache holds the last name found, with its bucket and index. Changes to the buckets set
  // FLastBucket to -1, so a stale index is never used.
  if (FLastBucket >= 0 && SameName(FLastSectionName, ASection))
    return &FSections[size_t(FLastBucket)][size_t(FLastIndex)];
  const uint32_t LBucketIndex = HashOf(ASection) & 0xFF;
  auto& LBucket = FSections[LBucketIndex];
  // The later of two equal headers wins: search from the newest entry.
  for (int32_t I = int32_t(LBucket.size()) - 1; I >= 0; --I)
    if (SameName(LBucket[size_t(I)].Name, ASection))
    {
      FLastSectionName = ASection;
      FLastBucket = int32_t(LBucketIndex);
      FLastIndex = I;
      return &LBucket[size_t(I)];
    }
  return nullptr;
}

// Returns the index of the next header after AFirstLine, or the line count. Keys and blank lines
// in between belong to the section.
int32_t TIniFile::SectionEnd(int32_t AFirstLine) const
{
  int32_t I = AFirstLine;
  while (I < int32_t(FItems.size()) && FItems[size_t(I)].Kind != TIniKeyType::ikSection)
    ++I;
  return I;
}

int32_t TIniFile::FindKey(const QString& ASection, const QString& AIdent)
{
  EnsureLoaded();
  const TSectionItem* LSection = FindSection(ASection);
  if (!LSection)
    return -1;
  const uint32_t LHash = HashOf(AIdent);
  // The walk stops at the next header and parses lines as it goes. Hashes are compared before
  // names are compared unit by unit.
  for (int32_t I = LSection->FirstLine; I < int32_t(FItems.size()); ++I)
  {
    TIniItem& LItem = FItems[size_t(I)];
    if (LItem.Kind == TIniKeyType::ikSection)
      break;
    ParseItem(LItem);
    if (LItem.Kind == TIniKeyType::ikIdent && LItem.Hash == LHash && SameName(LItem.Name, AIdent))
      return I;
  }
  return -1;
}

void TIniFile::InsertLines(int32_t AIndex, const std::vector<TIniItem>& AItems)
{
  const int32_t LCount = int32_t(AItems.size());
  // Every FirstLine past AIndex moves by the count. A FirstLine equal to AIndex stays, so lines
  // inserted exactly there join that section.
  for (auto& LBucket : FSections)
    for (TSectionItem& LSection : LBucket)
      if (LSection.FirstLine > AIndex)
        LSection.FirstLine += LCount;
  FItems.insert(FItems.begin() + AIndex, AItems.begin(), AItems.end());
}

void TIniFile::DeleteLines(int32_t AIndex, int32_t ACount)
{
  // Shifts FirstLine values down; a section whose header is among the deleted lines must already
  // be unregistered.
  for (auto& LBucket : FSections)
    for (TSectionItem& LSection : LBucket)
      if (LSection.FirstLine > AIndex)
        LSection.FirstLine -= ACount;
  FItems.erase(FItems.begin() + AIndex, FItems.begin() + AIndex + ACount);
}

int32_t TIniFile::AddSection(const QString& ASection)
{
  std::vector<TIniItem> LLines;
  // A blank line separates the new header from a last line that is not blank.
  if (!FItems.empty() && FItems.back().Kind != TIniKeyType::ikBlank)
    LLines.push_back(TIniItem());
  TIniItem LHeader;
  LHeader.Kind = TIniKeyType::ikSection;
  LHeader.Name = ASection;
  LLines.push_back(LHeader);
  InsertLines(int32_t(FItems.size()), LLines);
  RegisterSection(ASection, int32_t(FItems.size()));
  // The header is the last line, so its FirstLine is the new line count.
  return int32_t(FItems.size());
}

bool TIniFile::SectionExists(const QString& ASection)
{
  EnsureLoaded();
  return FindSection(ASection) != nullptr;
}

QString TIniFile::ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault)
{
  const int32_t LIndex = FindKey(ASection, AIdent);
  return LIndex < 0 ? ADefault : FItems[size_t(LIndex)].Value;
}

void TIniFile::WriteString(const QString& ASection, const QString& AIdent, const QString& AValue)
{
  // An empty key with an empty value is a command: an empty section saves the file, otherwise the
  // section is erased. An empty key with a value does nothing.
  if (AIdent.isEmpty())
  {
    if (!AValue.isEmpty())
      return;
    if (ASection.isEmpty())
      FlushBuffers(false, false);
    else
      EraseSection(ASection);
    return;
  }
  // Line breaks in the section, key and value become blanks, so no write can add lines to the
  // file.
  const QString LSection = SingleLine(ASection);
  const QString LIdent = SingleLine(AIdent);
  const QString LValue = SingleLine(AValue);
  const int32_t LIndex = FindKey(LSection, LIdent);
  if (LIndex >= 0)
  {
    TIniItem& LItem = FItems[size_t(LIndex)];
    // An equal value leaves FModified alone, so writing the same settings again does not cause a
    // save.
    if (LItem.Value != LValue)
    {
      LItem.Value = LValue;
      FModified = true;
    }
    return;
  }
  const TSectionItem* LFound = FindSection(LSection);
  // A missing section is appended at the end of the file.
  const int32_t LFirstLine = LFound ? LFound->FirstLine : AddSection(LSection);
  // After the last key line, so that blank lines stay at the section's end.
  int32_t LInsertAt = LFirstLine;
  const int32_t LEnd = SectionEnd(LFirstLine);
  // Finds the last key line so that trailing blank lines stay after the new key: lines [A], x=1
  // and a blank give insert index 2, between x=1 and the blank.
  for (int32_t I = LFirstLine; I < LEnd; ++I)
  {
    ParseItem(FItems[size_t(I)]);
    const TIniKeyType LKind = FItems[size_t(I)].Kind;
    if (LKind == TIniKeyType::ikIdent || LKind == TIniKeyType::ikEmptyIdent)
      LInsertAt = I + 1;
  }
  TIniItem LItem;
  LItem.Kind = TIniKeyType::ikIdent;
  // Trimmed as ParseItem would trim it on reload, so the stored name matches later lookups.
  LItem.Name = TrimUpTo32(LIdent);
  LItem.Hash = HashOf(LItem.Name);
  LItem.Value = LValue;
  InsertLines(LInsertAt, {LItem});
  // A new key with an empty value does not mark the store modified.
  if (!LValue.isEmpty())
    FModified = true;
}

bool TIniFile::ReadBoolean(const QString& ASection, const QString& AIdent, bool ADefault)
{
  // The default goes in as True or False, so a missing key returns it. Besides 0 and 1, only the
  // exact text True is true; "true" reads as false.
  const QString LText = ReadString(ASection, AIdent, ADefault ? QStringLiteral("True") : QStringLiteral("False"));
  if (LText == u"0")
    return false;
  if (LText == u"1")
    return true;
  return LText == u"True";
}

void TIniFile::WriteBoolean(const QString& ASection, const QString& AIdent, bool AValue)
{
  WriteString(ASection, AIdent, AValue ? QStringLiteral("True") : QStringLiteral("False"));
}

QDateTime TIniFile::ReadDateTime(const QString& ASection, const QString& AIdent, const QDateTime& ADefault)
{
  const QString LText = ReadString(ASection, AIdent, QString());
  if (LText.isEmpty())
    return ADefault;
  // ISO text with milliseconds. Text without a zone mark is taken as UTC, not local time, and the
  // result is converted to local time.
  QDateTime LValue = QDateTime::fromString(LText, Qt::ISODateWithMs);
  if (!LValue.isValid())
    return ADefault;
  if (LValue.timeSpec() == Qt::LocalTime)
    LValue.setTimeZone(QTimeZone::utc());
  return LValue.toLocalTime();
}

void TIniFile::WriteDateTime(const QString& ASection, const QString& AIdent, const QDateTime& AValue)
{
  const QDateTime LUtc = AValue.toUTC();
  const QDate LDate = LUtc.date();
  const QTime LTime = LUtc.time();
  // Always UTC with milliseconds and a Z, the form ReadDateTime parses; %.4d pads the year to four
  // digits.
  WriteString(ASection, AIdent,
              QString::asprintf("%.4d-%.2d-%.2dT%.2d:%.2d:%.2d.%.3dZ", LDate.year(), LDate.month(), LDate.day(),
                                LTime.hour(), LTime.minute(), LTime.second(), LTime.msec()));
}

void TIniFile::ReadStrings(const QString& ASection, const QString& AIdent, QStringList& AValues)
{
  AValues.clear();
  // A list is stored as a <ident>Count key plus <ident>0, <ident>1 and so on. A missing count
  // gives an empty list, and a missing item gives an empty string.
  const int32_t LCount = ReadInteger(ASection, AIdent + QStringLiteral("Count"), 0);
  for (int32_t I = 0; I < LCount; ++I)
    AValues.append(ReadString(ASection, AIdent + QString::number(I), QString()));
}

void TIniFile::WriteStrings(const QString& ASection, const QString& AIdent, const QStringList& AValues)
{
  // The old items are deleted before the new ones are written, so a shorter list leaves no stale
  // keys. Deleting and writing set FModified, so the flag is worked out again below.
  EnsureLoaded();
  const bool LWasModified = FModified;
  QStringList LStored;
  ReadStrings(ASection, AIdent, LStored);
  for (int32_t I = 0; I < LStored.size(); ++I)
    DeleteKey(ASection, AIdent + QString::number(I));
  WriteInteger(ASection, AIdent + QStringLiteral("Count"), int32_t(AValues.size()));
  QStringList LWritten;
  LWritten.reserve(AValues.size());
  for (int32_t I = 0; I < AValues.size(); ++I)
  {
    WriteString(ASection, AIdent + QString::number(I), AValues[I]);
    // Values are compared in the cleaned form WriteString stores, so a value with a line break
    // that was saved before compares equal.
    LWritten.append(SingleLine(AValues[I]));
  }
  // Only when nothing was pending before: an unchanged list then leaves the store unmodified.
  if (!LWasModified)
    FModified = !CompareStrings(LStored, LWritten);
}

bool TIniFile::CompareStrings(const QStringList& A, const QStringList& B)
{
  if (A.size() != B.size())
    return false;
  for (int32_t I = 0; I < A.size(); ++I)
    if (A[I] != B[I])
      return false;
  return true;
}

bool TIniFile::ValueExist(const QString& ASection, const QString& AIdent)
{
  return FindKey(ASection, AIdent) >= 0;
}

void TIniFile::ReadSection(const QString& ASection, QStringList& AValues)
{
  // Only parsed keys are listed, in file order; blank lines and lines without '=' are skipped.
  AValues.clear();
  EnsureLoaded();
  const TSectionItem* LSection = FindSection(ASection);
  if (!LSection)
    return;
  const int32_t LEnd = SectionEnd(LSection->FirstLine);
  for (int32_t I = LSection->FirstLine; I < LEnd; ++I)
  {
    TIniItem& LItem = FItems[size_t(I)];
    ParseItem(LItem);
    if (LItem.Kind == TIniKeyType::ikIdent)
      AValues.append(LItem.Name);
  }
}

void TIniFile::ReadSections(QStringList& AValues)
{
  AValues.clear();
  EnsureLoaded();
  // All headers in file order, duplicates included.
  for (const TIniItem& LItem : FItems)
    if (LItem.Kind == TIniKeyType::ikSection)
      AValues.append(LItem.Name);
}

void TIniFile::ReadSectionValues(const QString& ASection, QStringList& AValues)
{
  QStringList LNames;
  ReadSection(ASection, LNames);
  AValues.clear();
  for (const QString& LName : LNames)
    AValues.append(LName + u'=' + ReadString(ASection, LName, QString()));
}

int32_t TIniFile::SectionItemCount(const QString& ASection)
{
  QStringList LNames;
  ReadSection(ASection, LNames);
  return int32_t(LNames.size());
}

int32_t TIniFile::Count()
{
  EnsureLoaded();
  // Counts every line, blank lines and headers included, not just keys.
  return int32_t(FItems.size());
}

void TIniFile::EraseSection(const QString& ASection)
{
  EnsureLoaded();
  // Marked modified even when the section does not exist.
  FModified = true;
  const TSectionItem* LSection = FindSection(ASection);
  if (!LSection)
    return;
  // The header is the line before FirstLine. Both indexes are taken before UnregisterSection
  // erases the entry LSection points to.
  const int32_t LHeader = LSection->FirstLine - 1;
  const int32_t LEnd = SectionEnd(LSection->FirstLine);
  UnregisterSection(LSection);
  DeleteLines(LHeader, LEnd - LHeader);
}

void TIniFile::ClearSection(const QString& ASection)
{
  EnsureLoaded();
  const TSectionItem* LSection = FindSection(ASection);
  if (!LSection)
    return;
  const int32_t LFirst = LSection->FirstLine;
  int32_t LEnd = SectionEnd(LFirst);
  if (LEnd > LFirst && FItems[size_t(LEnd - 1)].Kind == TIniKeyType::ikBlank)
    --LEnd;
  FLastBucket = -1;
  DeleteLines(LFirst, LEnd - LFirst);
  FModified = true;
}

void TIniFile::DeleteKey(const QString& ASection, const QString& AIdent)
{
  const int32_t LIndex = FindKey(ASection, AIdent);
  if (LIndex < 0)
    return;
  DeleteLines(LIndex, 1);
  FModified = true;
}

bool TIniFile::AppendSection(const QString& ASection)
{
  EnsureLoaded();
  const QString LSection = SingleLine(ASection);
  // Returns false when the section exists; otherwise the new section goes at the end of the file.
  if (FindSection(LSection))
    return false;
  AddSection(LSection);
  FModified = true;
  return true;
}

bool TIniFile::InsertSection(const QString& ASection, const QString& ANewSection, TInsertPosition AInsertPosition)
{
  using enum TInsertPosition;
  EnsureLoaded();
  const QString LNewSection = SingleLine(ANewSection);
  // An existing section counts as success, and nothing moves.
  if (FindSection(LNewSection))
    return true;
  // Positions relative to a key are refused with false.
  if (AInsertPosition == ipBeforeIdent || AInsertPosition == ipAfterIdent)
    return false;
  const TSectionItem* LTarget = FindSection(ASection);
  int32_t LAt = -1;
  if (LTarget && AInsertPosition == ipBeforeSection)
    LAt = LTarget->FirstLine - 1;
  else if (LTarget && AInsertPosition == ipAfterSection)
  {
    const int32_t LNext = SectionEnd(LTarget->FirstLine);
    // After the last section there is no next header, so LAt stays -1 and the section is appended,
    // as when the target is missing.
    if (LNext < int32_t(FItems.size()))
      LAt = LNext;
  }
  if (LAt < 0)
  {
    AddSection(LNewSection);
    FModified = true;
    return true;
  }
  TIniItem LHeader;
  LHeader.Kind = TIniKeyType::ikSection;
  LHeader.Name = LNewSection;
  // The header and a blank line go in at LAt. InsertLines has already moved the target section's
  // FirstLine by two, so the new section is registered at LAt + 1.
  InsertLines(LAt, {LHeader, TIniItem()});
  RegisterSection(LNewSection, LAt + 1);
  FModified = true;
  return true;
}

bool TIniFile::RenameSection(const QString& AOldName, const QString& ANewName)
{
  EnsureLoaded();
  const QString LNewName = SingleLine(ANewName);
  // Refused when the new name exists or the old one is missing; only the header line changes, and
  // the keys stay.
  if (FindSection(LNewName))
    return false;
  const TSectionItem* LSection = FindSection(AOldName);
  if (!LSection)
    return false;
  const int32_t LFirstLine = LSection->FirstLine;
  UnregisterSection(LSection);
  // Registered again because the new name may hash into another bucket.
  FItems[size_t(LFirstLine - 1)].Name = LNewName;
  RegisterSection(LNewName, LFirstLine);
  FModified = true;
  return true;
}

void TIniFile::Rename(const QString& AFileName, bool AReload)
{
  // Without AReload, the loaded lines are kept, and the next save writes them under the new name.
  FFileName = AFileName;
  if (AReload)
    LoadFile();
}

void TIniFile::Release()
{
  // Saves pending changes, then drops the lines, so the next access reads the file again.
  FlushBuffers(false, false);
  ClearLines();
}

void TIniFile::UpdateFile()
{
  FlushBuffers(false, false);
}

void TIniFile::FlushBuffers(bool ASorted, bool AForce)
{
  if (!FLoaded)
  {
    // Nothing was read, so nothing can have changed; a forced or sorted write
    // must start from the file's lines, never from none.
    if (!ASorted && !AForce)
      return;
    LoadFile();
  }
  // Sorting rebuilds the whole text from keys only, sections and keys ordered ignoring case. Blank
  // lines and lines without '=' are not carried over. A repeated section name is kept once, with
  // the keys FindSection gives for it.
  if (ASorted)
  {
    QStringList LSections;
    ReadSections(LSections);
    LSections.removeDuplicates();
    std::stable_sort(LSections.begin(), LSections.end(),
                     [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
    QString LText;
    for (const QString& LSection : LSections)
    {
      QStringList LValues;
      ReadSectionValues(LSection, LValues);
      std::stable_sort(LValues.begin(), LValues.end(),
                       [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
      LText += u'[' + LSection + QStringLiteral("]\r\n");
      for (const QString& LValue : LValues)
        LText += LValue + (IsSectionHeader(LValue) ? QStringLiteral("\t\r\n") : QStringLiteral("\r\n"));
      LText += u"\r\n";
    }
    SetText(LText);
  }
  // A file whose lines could not be read is never written over: the values
  // that were not read would be lost.
  if ((AForce || FModified) && !FReadFailed)
  {
    // Cleared before writing; WriteFile reports a failure instead of throwing.
    FModified = false;
    if (!FFileName.isEmpty())
      WriteFile();
  }
  // Cleared in every case, including when FReadFailed blocked the write.
  FModified = false;
}

QString TIniFile::LineText(const TIniItem& AItem)
{
  switch (AItem.Kind)
  {
  case TIniKeyType::ikIdent:
  {
    QString LText = AItem.Name + u'=' + AItem.Value;
    // "[a=b]" would be read back as a section header: a trailing tab, which
    // the reader trims from the value, keeps it a key.
    if (IsSectionHeader(LText))
      LText += u'\t';
    return LText;
  }
  case TIniKeyType::ikSection: return u'[' + AItem.Name + u']';
  default: return AItem.Name;
  }
}

void TIniFile::WriteFile()
{
  QString LText;
  // The mark is added as the first character and encoded with the rest.
  if (FWriteByteOrderMark)
    LText += QChar(0xFEFF);
  for (const TIniItem& LItem : FItems)
  {
    LText += LineText(LItem);
    // Every line ends in CR LF, whatever the file used before.
    LText += u"\r\n";
  }
  // Characters the encoding cannot represent are not checked here.
  QStringEncoder LEncoder(FEncoding);
  const QByteArray LBytes = LEncoder.encode(LText);
  // A temporary file renamed over the old one: a failed write keeps it whole.
  QSaveFile LFile(FFileName);
  const bool LOpened = LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  if (LOpened)
    KeepOwnerOf(FFileName, LFile);
  // A short write counts as a failure through WriteAllBytes. On any failure, cancelWriting drops
  // the temporary file and the old file stays as it was.
  if (!LOpened || !WriteAllBytes(LFile, LBytes) || !LFile.commit())
  {
    // The reason is read before cancelWriting.
    const QString LReason = LFile.errorString();
    LFile.cancelWriting();
    ReportErrorMessage(QStringLiteral("Cannot create file \"%1\". %2").arg(FFileName, LReason));
  }
}
