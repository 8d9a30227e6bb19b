/*
 * Implements "probe search", which loads a file into TVellocLines and runs one search engine over
 * all of it. Each match is printed as line, character and length, followed by the match count. The
 * engine reports offsets into the whole text, so Run builds a table of line starts and maps each
 * offset back to its line by binary search.
 */
#include "Probe.h"

#include "Exception.h"
#include "Velloc.Lines.h"
#include "Velloc.Search.Normal.h"
#include "Velloc.Search.RegularExpressions.h"
#include "Velloc.Search.Wildcard.h"

#include <QFileInfo>
#include <algorithm>
#include <memory>
#include <vector>

namespace ProbeSearchCommand
{
namespace
{

// "extended" is the normal engine with true as its first argument. Only the normal engines receive
// the file's default line break, and an unknown name gives nullptr.
std::unique_ptr<TVellocSearchBase> MakeEngine(const QString& AName, const QString& ALineBreak)
{
  const QString LName = AName.toLower();
  if (LName == u"plain" || LName == u"normal")
    return std::make_unique<TVellocNormalSearch>(false, ALineBreak);
  if (LName == u"extended")
    return std::make_unique<TVellocNormalSearch>(true, ALineBreak);
  if (LName == u"regex" || LName == u"regularexpression")
    return std::make_unique<TVellocRegexSearch>();
  if (LName == u"wildcard")
    return std::make_unique<TVellocWildcardSearch>();
  return nullptr;
}

int Run(const QStringList& AArguments)
{
  QStringList LArguments = AArguments;
  // Each flag is removed wherever it stands, leaving ENGINE PATTERN FILE.
  const bool LCase = LArguments.removeAll(QStringLiteral("--case")) > 0;
  const bool LWholeWord = LArguments.removeAll(QStringLiteral("--whole-word")) > 0;
  if (LArguments.size() != 3)
  {
    ProbeError(
        QStringLiteral("usage: probe search plain|extended|regex|wildcard PATTERN FILE [--case] [--whole-word]\n"));
    return 2;
  }
  const QString& LPath = LArguments.at(2);
  if (!QFileInfo(LPath).isFile())
  {
    ProbeError(QStringLiteral("no such file: %1\n").arg(LPath));
    return 1;
  }
  TVellocLines LLines;
  try
  {
    LLines.LoadFromFile(LPath);
  }
  catch (const Exception& E)
  {
    ProbeError(QStringLiteral("cannot load %1: %2\n").arg(LPath, E.Message()));
    return 1;
  }
  std::unique_ptr<TVellocSearchBase> LEngine = MakeEngine(LArguments.at(0), LLines.DefaultLineBreak());
  if (!LEngine)
  {
    ProbeError(QStringLiteral("unknown engine: %1\n").arg(LArguments.at(0)));
    return 2;
  }
  LEngine->SetPattern(LArguments.at(1));
  LEngine->SetCaseSensitive(LCase);
  LEngine->SetWholeWordsOnly(LWholeWord);
  const int32_t LCount = LEngine->SearchAll(LLines);
  // A non-empty status is written to stderr, but the matches found are still printed; the exit
  // code is then 1.
  if (!LEngine->Status().isEmpty())
    ProbeError(LEngine->Status() + u'\n');

  // Offsets count UTF-16 units through the text with each line's own break;
  // lines and characters are printed from 1.
  std::vector<int64_t> LStarts(size_t(LLines.Count()) + 1, 1);
  for (int32_t i = 0; i < LLines.Count(); ++i)
    LStarts[i + 1] = LStarts[i] + LLines.StringLength(i) + LLines.LineBreakLength(i);
  QString LOut;
  for (int32_t i = 0; i < LCount; ++i)
  {
    const int64_t LOffset = LEngine->GetResult(i);
    const auto LLine = std::upper_bound(LStarts.begin(), LStarts.end() - 1, LOffset) - LStarts.begin() - 1;
    LOut += QStringLiteral("%1\t%2\t%3\n").arg(LLine + 1).arg(LOffset - LStarts[LLine] + 1).arg(LEngine->GetLength(i));
    // The buffer is flushed whenever it grows past 65536 characters, so a file with many matches
    // is not held in memory all at once.
    if (LOut.size() > 65536)
    {
      ProbeOut(LOut);
      LOut.clear();
    }
  }
  // The count always comes last, even when there are no matches.
  LOut += QString::number(LCount) + u'\n';
  ProbeOut(LOut);
  return LEngine->Status().isEmpty() ? 0 : 1;
}

const TProbeRegistration GReg({"search", "ENGINE PATTERN FILE [--case] [--whole-word]",
                               "every match of a search: line, character and length per line (from 1), then the count",
                               Run});

} // namespace
} // namespace ProbeSearchCommand
