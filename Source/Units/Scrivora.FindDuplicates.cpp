#include "Scrivora.FindDuplicates.h"

#include "Exception.h"
#include "MyControl.ProgressBar.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.Hash.h"
#include "Scrivora.Options.Shared.h"
#include "Velloc.Encoding.h"
#include "Velloc.Lines.h"

#include <QApplication>
#include <QHash>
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

// The line without its white space; whether the line is all ASCII and what
// is left holds a capital letter.
QString WithoutWhiteSpace(const QString& AText, bool& AAscii, bool& AUpper)
{
  QString LResult(AText.size(), Qt::Uninitialized);
  QChar* LOut = LResult.data();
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
    LOut[LLength++] = LChar;
  }
  AAscii = LAll < 0x80;
  LResult.truncate(LLength);
  return LResult;
}

// Whether the locale lowers the ASCII capitals to the ASCII small letters
// (a Turkish one lowers "I" to a dotless i).
bool LowersASCIIPlainly(const QLocale& ALocale)
{
  return ALocale.toLower(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ")) == QStringLiteral("abcdefghijklmnopqrstuvwxyz");
}

// What HashString gives for a text of ASCII characters: their bytes are its UTF-8.
uint32_t HashASCII(const QString& AText)
{
  uint32_t LHash = 2166136261u;
  for (const QChar LChar : AText)
  {
    LHash ^= uint8_t(LChar.unicode());
    LHash *= 16777619u;
  }
  return LHash;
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

TSourceFile TFindDuplicates::ReadFile(const QString& AFilename, std::vector<QString>& ANormalized)
{
  ANormalized.clear();
  TSourceFile LFile;
  LFile.Filename = AFilename;
  try
  {
    TVellocLines LLines;
    // The mark, else UTF-8 when it decodes, else the code page.
    try
    {
      LLines.LoadFromFile(AFilename);
    }
    catch (const Exception&)
    {
      LLines.Clear();
      LLines.LoadFromFile(AFilename, TVellocEncoding::ANSI());
    }
    LFile.SourceLines.reserve(size_t(LLines.Count()));
    ANormalized.reserve(size_t(LLines.Count()));
    // The key as NormalizeLine gives it without blanks (the key holds none),
    // the locale's lower case of ASCII done here when it is the plain one.
    const QLocale LLocale = QLocale::system();
    const bool LPlainASCII = ScrivoraFindDuplicatesUnit::LowersASCIIPlainly(LLocale);
    for (int32_t LIndex = 0; LIndex < LLines.Count(); ++LIndex)
    {
      TSourceLine LLine;
      LLine.OriginalLine = LLines.Get(LIndex);
      LLine.LineNumber = LIndex;
      QString LNormalized;
      if (LLine.OriginalLine.size() >= FOptions.MinimumCharacters)
      {
        bool LASCII = false;
        bool LUpper = false;
        LLine.Line = ScrivoraFindDuplicatesUnit::WithoutWhiteSpace(LLine.OriginalLine, LASCII, LUpper);
        LNormalized = LLine.Line;
        if (FOptions.IgnoreCase && LUpper && LASCII && LPlainASCII)
        {
          for (QChar& LChar : LNormalized)
            if (LChar.unicode() >= u'A' && LChar.unicode() <= u'Z')
              LChar = QChar(LChar.unicode() | 0x20);
        }
        else if (FOptions.IgnoreCase && (!LASCII || (LUpper && !LPlainASCII)))
          LNormalized = LLocale.toLower(LNormalized);
        LLine.Hash = LASCII ? ScrivoraFindDuplicatesUnit::HashASCII(LNormalized) : HashString(LNormalized);
      }
      else
        LLine.Hash = HashString(QString());
      LFile.SourceLines.push_back(std::move(LLine));
      ANormalized.push_back(std::move(LNormalized));
    }
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    LFile.SourceLines.clear();
    ANormalized.clear();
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
      AReport.append(AFile1.SourceLines[size_t(AStart1 + L)].OriginalLine);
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
    // Each file once; one set of keys for the run, so that two lines match
    // exactly when their normalised keys are equal.
    QHash<QString, int32_t> LKeys;
    LKeys.reserve(1 << 17);
    std::vector<TSourceFile> LFiles;
    std::vector<std::vector<int32_t>> LFileKeys;
    std::vector<QString> LNormalized;
    for (const QString& LName : FFilenames)
    {
      LFiles.push_back(ReadFile(LName, LNormalized));
      std::vector<int32_t> LLineKeys;
      LLineKeys.reserve(LNormalized.size());
      for (const QString& LKey : LNormalized)
      {
        if (LKey.isEmpty())
        {
          LLineKeys.push_back(0);
          continue;
        }
        auto LFound = LKeys.find(LKey);
        if (LFound == LKeys.end())
          LFound = LKeys.insert(LKey, int32_t(LKeys.size()) + 1);
        LLineKeys.push_back(*LFound);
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
