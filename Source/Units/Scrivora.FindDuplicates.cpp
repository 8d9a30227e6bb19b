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

// Writes the line without its white space to AOut, which has room for the
// whole line; the length written. Tells whether the line is all ASCII and
// what is left holds a capital letter.
qsizetype WithoutWhiteSpace(QStringView AText, QChar* AOut, bool& AAscii, bool& AUpper)
{
  qsizetype LLength = 0;
  char16_t LAll = 0;
  AUpper = false;
  for (const QChar LChar : AText)
  {
    const char16_t C = LChar.unicode();
    LAll |= C;
    if (C < 0x80 ? C == u' ' || (C >= u'\t' && C <= u'\r') : LChar.isSpace())
      continue;
    AUpper |= C >= u'A' && C <= u'Z';
    AOut[LLength++] = LChar;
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

// The file's text, breaks and all, in the encoding the line store would load
// it in; ACodePage: in the code page, unless a mark names the encoding.
QString ReadText(const QString& AFilename, QByteArray& ABytes, bool ACodePage)
{
  try
  {
    qsizetype LSkip = 0;
    TVellocEncoding* LEncoding = TVellocLines::ReadForSearch(AFilename, ABytes, LSkip);
    if (ACodePage && LSkip == 0)
      LEncoding = TVellocEncoding::ANSI();
    return LEncoding->GetString(QByteArrayView(ABytes).sliced(LSkip));
  }
  catch (const std::bad_alloc&)
  {
    throw EVellocLinesException(QStringLiteral("Out of memory"));
  }
}

// FNV-1a over the code units: for ASCII what HashString gives.
uint32_t HashKey(QStringView AKey)
{
  uint32_t LHash = 2166136261u;
  for (const QChar LChar : AKey)
  {
    LHash ^= LChar.unicode();
    LHash *= 16777619u;
  }
  return LHash;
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
  int32_t Find(QStringView AKey)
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
      if (LSlot.Hash == LHash && FKeys[size_t(LSlot.Key) - 1] == AKey)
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
  std::vector<QStringView> FKeys;
  int FBits = 0;
};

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
    // The mark, else UTF-8 when it decodes, else the code page.
    try
    {
      LFile.Text = ReadText(AFilename, ABytes, false);
    }
    catch (const Exception&)
    {
      LFile.Text = ReadText(AFilename, ABytes, true);
    }
    QChar* LText = LFile.Text.data();
    const qsizetype LSize = LFile.Text.size();
    // At most one line more than breaks (a CR LF counts twice here).
    LFile.SourceLines.reserve(size_t(LFile.Text.count(u'\n') + LFile.Text.count(u'\r')) + 1);
    // A key is no longer than its line, unless the locale's lower case is.
    LFile.Keys.reserve(LSize);
    // The key as NormalizeLine gives it without blanks (the key holds none),
    // the locale's lower case of ASCII done here when it is the plain one.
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
      LLine.KeyStart = LFile.Keys.size();
      if (ALength >= FOptions.MinimumCharacters)
      {
        bool LASCII = false;
        bool LUpper = false;
        LFile.Keys.resize(LLine.KeyStart + ALength);
        QChar* LKey = LFile.Keys.data() + LLine.KeyStart;
        const qsizetype LLength = WithoutWhiteSpace(QStringView(LText + AStart, ALength), LKey, LASCII, LUpper);
        LFile.Keys.truncate(LLine.KeyStart + LLength);
        if (FOptions.IgnoreCase && LUpper && LASCII && LPlainASCII)
        {
          for (qsizetype I = 0; I < LLength; ++I)
            if (LKey[I].unicode() >= u'A' && LKey[I].unicode() <= u'Z')
              LKey[I] = QChar(LKey[I].unicode() | 0x20);
        }
        else if (FOptions.IgnoreCase && (!LASCII || (LUpper && !LPlainASCII)))
        {
          // Lowered from the buffer in place of a copy; the result may still
          // share it when nothing changed.
          const QString LLower = LLocale.toLower(QString::fromRawData(LKey, LLength));
          if (QStringView(LLower) != QStringView(LKey, LLength))
          {
            LFile.Keys.truncate(LLine.KeyStart);
            LFile.Keys.append(LLower.constData(), LLower.size());
          }
        }
      }
      LLine.KeyLength = LFile.Keys.size() - LLine.KeyStart;
      LFile.SourceLines.push_back(LLine);
    };
    // The lines as the line store splits them: at CR, LF or CR LF, with an
    // empty last line after a final break.
    for (qsizetype LPos = 0; LPos < LSize;)
    {
      const qsizetype LStart = LPos;
      for (; LPos < LSize; ++LPos)
      {
        const char16_t C = LText[LPos].unicode();
        if (C > CSub)
          continue;
        if (C == u'\r' || C == u'\n')
          break;
        if (C == CNul)
          LText[LPos] = QChar(CSub);
        else if (C == CSub)
          LText[LPos] = QChar(CGenuineSub);
      }
      LAddLine(LStart, LPos - LStart);
      if (LPos == LSize)
        break;
      if (LText[LPos++] == u'\r' && LPos < LSize && LText[LPos] == u'\n')
        ++LPos;
      if (LPos == LSize)
        LAddLine(LSize, 0);
    }
    if (!AWithText)
      LFile.Text = QString();
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    LFile.SourceLines.clear();
    LFile.Keys.clear();
    LFile.Text.clear();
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
        const QStringView LKey = LFile.Line(LRow);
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
