#include "Scrivora.FindDuplicates.h"

#include "Exception.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"

#include <QApplication>
#include <QLocale>
#include <QScopeGuard>
#include <algorithm>
#include <map>

namespace ScrivoraFindDuplicatesUnit
{

struct TCell
{
  int32_t Row;
  int32_t Column;
};

// The code unit of a character of a text in 16 bits or in 8.
inline char16_t Unit(QChar AChar)
{
  return AChar.unicode();
}
inline char16_t Unit(char AChar)
{
  return uint8_t(AChar);
}

// Writes the line without its white space to AOut, which has room for the
// whole line; the length written. Tells whether the line is all ASCII and
// what is left holds a capital letter.
template <typename TChar>
qsizetype WithoutWhiteSpace(const TChar* AText, qsizetype ALength, TChar* AOut, bool& AAscii, bool& AUpper)
{
  qsizetype LLength = 0;
  char16_t LAll = 0;
  AUpper = false;
  for (qsizetype I = 0; I < ALength; ++I)
  {
    const char16_t C = Unit(AText[I]);
    LAll |= C;
    if (C < 0x80 ? C == u' ' || (C >= u'\t' && C <= u'\r') : QChar(C).isSpace())
      continue;
    AUpper |= C >= u'A' && C <= u'Z';
    AOut[LLength++] = AText[I];
  }
  AAscii = LAll < 0x80;
  return LLength;
}

// Whether the locale lowers the ASCII capitals to the ASCII small letters
// (a Turkish one lowers "I" to a dotless i).
bool LowersASCIIPlainly(const QLocale& ALocale)
{
  return ALocale.toLower(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) == QStringLiteral("abcdefghijklmnopqrstuvwxyz");
}

// As the line store holds them: a NUL as SUB, and so a genuine SUB as a
// character of the private use area.
constexpr char16_t CNul = 0x0000;
constexpr char16_t CSub = 0x001A;
constexpr char16_t CGenuineSub = 0xF81A;

// The file's text, breaks and all, as the line store would load it: into
// AText8 as its bytes when they are ASCII read as UTF-8 with no SUB (which
// the store holds as a character beyond a byte) and AAllow8, else decoded
// into AText; whether in 8 bits. ACodePage: in the code page, unless a mark
// names the encoding.
bool ReadText(const QString& AFilename, QByteArray& ABytes, bool ACodePage, bool AAllow8, QByteArray& AText8,
              QString& AText)
{
  try
  {
    qsizetype LSkip = 0;
    TVellocEncoding* LEncoding = TVellocLines::ReadForSearch(AFilename, ABytes, LSkip);
    if (ACodePage && LSkip == 0)
      LEncoding = TVellocEncoding::ANSI();
    if (AAllow8 && !ACodePage && LSkip == 0 && LEncoding == TVellocEncoding::UTF8WithoutBOM() &&
        std::all_of(ABytes.cbegin(), ABytes.cend(), [](char C) { return uint8_t(C) < 0x80 && C != char(CSub); }))
    {
      AText8 = std::move(ABytes);
      return true;
    }
    AText = LEncoding->GetString(QByteArrayView(ABytes).sliced(LSkip));
    return false;
  }
  catch (const std::bad_alloc&)
  {
    throw EVellocLinesException(QStringLiteral("Out of memory"));
  }
}

// FNV-1a over the code units, in 8 bits or 16: for ASCII what HashString gives.
uint32_t HashKey(QAnyStringView AKey)
{
  return AKey.visit(
      [](auto AView)
      {
        uint32_t LHash = 2166136261u;
        for (const auto LChar : AView)
        {
          LHash ^= Unit(LChar);
          LHash *= 16777619u;
        }
        return LHash;
      });
}

// The keys of a run, numbered from 1 in the order they first come. Open
// addressing on the keys' hashes, at most half full; two keys get one number
// only when they are equal. The keys are views into the files' key buffers,
// which stay where they are while the run lasts.
class TKeyIndex
{
public:
  // Room for ACount keys more.
  void Reserve(size_t ACount)
  {
    const size_t LNeeded = 2 * (FKeys.size() + ACount);
    if (LNeeded <= FSlots.size())
      return;
    int LBits = 4;
    while ((size_t(1) << LBits) < LNeeded)
      ++LBits;
    std::vector<TSlot> LOld(size_t(1) << LBits);
    LOld.swap(FSlots);
    FBits = LBits;
    for (const TSlot& LSlot : LOld)
      if (LSlot.Key != 0)
        FSlots[FreeSlot(LSlot.Hash)] = LSlot;
    FKeys.reserve(FKeys.size() + ACount);
  }

  // The number of AKey, a new one when it is new (within the room reserved).
  int32_t Find(QAnyStringView AKey)
  {
    const uint32_t LHash = HashKey(AKey);
    const size_t LMask = FSlots.size() - 1;
    for (size_t I = Start(LHash);; I = (I + 1) & LMask)
    {
      TSlot& LSlot = FSlots[I];
      if (LSlot.Key == 0)
      {
        FKeys.push_back(AKey);
        LSlot = {LHash, int32_t(FKeys.size())};
        return LSlot.Key;
      }
      if (LSlot.Hash == LHash && QAnyStringView::equal(FKeys[size_t(LSlot.Key) - 1], AKey))
        return LSlot.Key;
    }
  }

private:
  struct TSlot
  {
    uint32_t Hash = 0;
    int32_t Key = 0; // 0: free
  };

  // The top bits of the hash times a constant: the low bits of FNV alone
  // spread keys that differ at their end poorly.
  size_t Start(uint32_t AHash) const { return size_t(uint32_t(AHash * 2654435769u) >> (32 - FBits)); }
  size_t FreeSlot(uint32_t AHash) const
  {
    const size_t LMask = FSlots.size() - 1;
    size_t I = Start(AHash);
    while (FSlots[I].Key != 0)
      I = (I + 1) & LMask;
    return I;
  }

  std::vector<TSlot> FSlots;
  std::vector<QAnyStringView> FKeys;
  int FBits = 0;
};

// The lines of AText as the line store splits them: at CR, LF or CR LF,
// with an empty last line after a final break, a NUL held as SUB and so a
// genuine SUB as CGenuineSub. Each line's key goes into AKeys: the key as
// NormalizeLine gives it without blanks (the key holds none), the locale's
// lower case of ASCII done here when it is the plain one. 8-bit text is
// ASCII and needs no locale.
template <typename TChar, typename TKeys>
void SplitLines(TChar* AText, qsizetype ASize, TKeys& AKeys, std::vector<TSourceLine>& ALines,
                const TFindDuplicatesOptions& AOptions, bool AWithText)
{
  // At most one line more than breaks (a CR LF counts twice here).
  ALines.reserve(
      size_t(std::count_if(AText, AText + ASize, [](TChar C) { return Unit(C) == u'\n' || Unit(C) == u'\r'; })) + 1);
  // A key is no longer than its line, unless the locale's lower case is.
  AKeys.reserve(ASize);
  const QLocale LLocale = QLocale::system();
  const bool LPlainASCII = LowersASCIIPlainly(LLocale);
  const auto LAddLine = [&](qsizetype AStart, qsizetype ALength)
  {
    TSourceLine LLine;
    if (AWithText)
    {
      LLine.TextStart = AStart;
      LLine.TextLength = ALength;
    }
    LLine.KeyStart = AKeys.size();
    if (ALength >= AOptions.MinimumCharacters)
    {
      bool LASCII = false;
      bool LUpper = false;
      AKeys.resize(LLine.KeyStart + ALength);
      TChar* LKey = AKeys.data() + LLine.KeyStart;
      const qsizetype LLength = WithoutWhiteSpace(AText + AStart, ALength, LKey, LASCII, LUpper);
      AKeys.truncate(LLine.KeyStart + LLength);
      if (AOptions.IgnoreCase && LUpper && LASCII && LPlainASCII)
      {
        for (qsizetype I = 0; I < LLength; ++I)
          if (Unit(LKey[I]) >= u'A' && Unit(LKey[I]) <= u'Z')
            LKey[I] = TChar(Unit(LKey[I]) | 0x20);
      }
      else if constexpr (std::is_same_v<TChar, QChar>)
      {
        if (AOptions.IgnoreCase && (!LASCII || (LUpper && !LPlainASCII)))
        {
          // Lowered from the buffer in place of a copy; the result may
          // still share it when nothing changed.
          const QString LLower = LLocale.toLower(QString::fromRawData(LKey, LLength));
          if (QStringView(LLower) != QStringView(LKey, LLength))
          {
            AKeys.truncate(LLine.KeyStart);
            AKeys.append(LLower.constData(), LLower.size());
          }
        }
      }
    }
    LLine.KeyLength = AKeys.size() - LLine.KeyStart;
    ALines.push_back(LLine);
  };
  for (qsizetype LPos = 0; LPos < ASize;)
  {
    const qsizetype LStart = LPos;
    for (; LPos < ASize; ++LPos)
    {
      const char16_t C = Unit(AText[LPos]);
      if (C > CSub)
        continue;
      if (C == u'\r' || C == u'\n')
        break;
      if (C == CNul)
        AText[LPos] = TChar(CSub);
      else if constexpr (std::is_same_v<TChar, QChar>)
      {
        if (C == CSub)
          AText[LPos] = QChar(CGenuineSub);
      }
    }
    LAddLine(LStart, LPos - LStart);
    if (LPos == ASize)
      break;
    if (Unit(AText[LPos++]) == u'\r' && LPos < ASize && Unit(AText[LPos]) == u'\n')
      ++LPos;
    if (LPos == ASize)
      LAddLine(ASize, 0);
  }
}

} // namespace ScrivoraFindDuplicatesUnit

TFindDuplicates::TFindDuplicates(const QStringList& AFilenames, const TFindDuplicatesOptions& AOptions)
    : FFilenames(AFilenames), FOptions(AOptions)
{
  FOptions.MinimumBlockSize = std::max(1, FOptions.MinimumBlockSize);
  FOptions.MinimumCharacters = std::max(1, FOptions.MinimumCharacters);
}

TFindDuplicates::TFindDuplicates(const QString& AInputFolder, const QString& AFileMask,
                                 const TFindDuplicatesOptions& AOptions)
    : TFindDuplicates(QStringList(), AOptions)
{
  for (const QString& LFolder : AInputFolder.split(u';', Qt::SkipEmptyParts))
    AddFilesByExtension(LFolder, AFileMask, FFilenames, FOptions.IncludeSubdirectories);
}

TSourceFile TFindDuplicates::ReadFile(const QString& AFilename, QByteArray& ABytes, bool AWithText)
{
  using namespace ScrivoraFindDuplicatesUnit;
  TSourceFile LFile;
  LFile.Filename = AFilename;
  try
  {
    // ASCII in 8 bits, unless a locale lowers it otherwise.
    const bool LAllow8 = !FOptions.IgnoreCase || LowersASCIIPlainly(QLocale::system());
    // The mark, else UTF-8 when it decodes, else the code page.
    try
    {
      LFile.Wide = !ReadText(AFilename, ABytes, false, LAllow8, LFile.Text8, LFile.Text);
    }
    catch (const Exception&)
    {
      LFile.Wide = !ReadText(AFilename, ABytes, true, false, LFile.Text8, LFile.Text);
    }
    if (LFile.Wide)
      SplitLines(LFile.Text.data(), LFile.Text.size(), LFile.Keys, LFile.SourceLines, FOptions, AWithText);
    else
      SplitLines(LFile.Text8.data(), LFile.Text8.size(), LFile.Keys8, LFile.SourceLines, FOptions, AWithText);
    if (!AWithText)
    {
      LFile.Text = QString();
      LFile.Text8 = QByteArray();
    }
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    LFile = TSourceFile();
    LFile.Filename = AFilename;
  }
  return LFile;
}

int32_t TFindDuplicates::CompareFiles(const TSourceFile& AFile1, const std::vector<int32_t>& AKeys1,
                                      const TSourceFile& AFile2, const std::vector<int32_t>& AKeys2,
                                      QStringList& AReport) const
{
  using ScrivoraFindDuplicatesUnit::TCell;
  // The lines of file 2 by key, then every cell where the keys are equal,
  // gathered per diagonal (row - column) in row order.
  // Keys are small numbers: the columns of each key lie together in one
  // array, found through the running sums of their counts.
  int32_t LMaxKey = 0;
  for (const int32_t LKey : AKeys2)
    LMaxKey = std::max(LMaxKey, LKey);
  std::vector<int32_t> LStarts(size_t(LMaxKey) + 2, 0);
  for (const int32_t LKey : AKeys2)
    if (LKey != 0)
      ++LStarts[size_t(LKey) + 1];
  for (size_t K = 1; K < LStarts.size(); ++K)
    LStarts[K] += LStarts[K - 1];
  std::vector<int32_t> LColumns(size_t(LStarts.back()));
  {
    std::vector<int32_t> LFill(LStarts.begin(), LStarts.end() - 1);
    for (int32_t C = 0; C < int32_t(AKeys2.size()); ++C)
      if (const int32_t LKey = AKeys2[size_t(C)]; LKey != 0)
        LColumns[size_t(LFill[size_t(LKey)]++)] = C;
  }
  std::map<int64_t, std::vector<TCell>> LDiagonals;
  for (int32_t R = 0; R < int32_t(AKeys1.size()); ++R)
    if (const int32_t LKey = AKeys1[size_t(R)]; LKey != 0 && LKey <= LMaxKey)
      for (int32_t I = LStarts[size_t(LKey)]; I < LStarts[size_t(LKey) + 1]; ++I)
        LDiagonals[int64_t(R) - LColumns[size_t(I)]].push_back({R, LColumns[size_t(I)]});
  int32_t LBlocks = 0;
  const auto LReport = [&](int32_t AStart1, int32_t AStart2, int32_t ALength)
  {
    AReport.append(QStringLiteral("%1 (Line %2)").arg(AFile1.Filename).arg(AStart1 + 1));
    AReport.append(QStringLiteral("%1 (Line %2)").arg(AFile2.Filename).arg(AStart2 + 1));
    for (int32_t L = 0; L < ALength; ++L)
      AReport.append(AFile1.OriginalLine(AStart1 + L).toString());
    AReport.append(QString());
    ++LBlocks;
  };
  // The runs of one diagonal in walk order: each run of consecutive cells.
  const auto LWalk = [&](const std::vector<TCell>& ACells)
  {
    size_t LFirst = 0;
    while (LFirst < ACells.size())
    {
      size_t LLast = LFirst;
      while (LLast + 1 < ACells.size() && ACells[LLast + 1].Row == ACells[LLast].Row + 1)
        ++LLast;
      const auto LLength = int32_t(LLast - LFirst + 1);
      if (LLength >= FOptions.MinimumBlockSize)
        LReport(ACells[LFirst].Row, ACells[LFirst].Column, LLength);
      LFirst = LLast + 1;
    }
  };
  // Vertically the diagonals by start row, then horizontally by start
  // column; the main diagonal is walked once when both are on.
  if (FOptions.ScanVertically)
    for (auto LAt = LDiagonals.lower_bound(0); LAt != LDiagonals.end(); ++LAt)
      LWalk(LAt->second);
  if (FOptions.ScanHorizontally)
  {
    const int64_t LFrom = FOptions.ScanVertically ? -1 : 0;
    for (auto LAt = std::make_reverse_iterator(LDiagonals.upper_bound(LFrom)); LAt != LDiagonals.rend(); ++LAt)
      LWalk(LAt->second);
  }
  return LBlocks;
}

QString TFindDuplicates::Execute(TMyProgressBar* AProgressBar)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto LCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  QStringList LEntries;
  try
  {
    const int64_t LCount = FFilenames.size();
    if (AProgressBar)
      AProgressBar->Show(std::max<int64_t>(1, LCount * (LCount - 1) / 2));
    const auto LHide = qScopeGuard(
        [AProgressBar]
        {
          if (AProgressBar)
            AProgressBar->Hide();
        });
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    // Each file once, through one buffer of bytes; one set of keys for the
    // run, so that two lines match exactly when their normalised keys are
    // equal. Only the first file of a pair gives the lines of a block: the
    // last one's text is dropped once its keys are made.
    std::vector<TSourceFile> LFiles;
    LFiles.reserve(size_t(FFilenames.size()));
    {
      QByteArray LBytes;
      for (qsizetype I = 0; I < FFilenames.size(); ++I)
        LFiles.push_back(ReadFile(FFilenames[I], LBytes, I + 1 < FFilenames.size()));
    }
    size_t LRows = 0;
    for (const TSourceFile& LFile : LFiles)
      LRows += LFile.SourceLines.size();
    ScrivoraFindDuplicatesUnit::TKeyIndex LKeys;
    LKeys.Reserve(LRows);
    std::vector<std::vector<int32_t>> LFileKeys;
    LFileKeys.reserve(LFiles.size());
    for (const TSourceFile& LFile : LFiles)
    {
      std::vector<int32_t> LLineKeys;
      LLineKeys.reserve(LFile.SourceLines.size());
      for (int32_t LRow = 0; LRow < LFile.RowCount(); ++LRow)
      {
        const QAnyStringView LKey = LFile.Line(LRow);
        LLineKeys.push_back(LKey.isEmpty() ? 0 : LKeys.Find(LKey));
      }
      LFileKeys.push_back(std::move(LLineKeys));
    }
    for (size_t I = 0; I + 1 < LFiles.size(); ++I)
      for (size_t J = I + 1; J < LFiles.size(); ++J)
      {
        QStringList LPair;
        if (CompareFiles(LFiles[I], LFileKeys[I], LFiles[J], LFileKeys[J], LPair) > 0)
          LEntries.append(LPair.join(u'\n') + u'\n');
        if (AProgressBar)
          AProgressBar->StepIt();
      }
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  QString LText;
  for (const QString& LEntry : LEntries)
    LText += LEntry + u'\n';
  return LText;
}
