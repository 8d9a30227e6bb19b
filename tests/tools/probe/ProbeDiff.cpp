/*
 * Reads two text files as lines, turns each line into a key that may ignore case or blanks, diffs
 * the two key lists and prints each run of rows of one kind with its start line and line count in
 * each file, then totals of added, deleted and modified lines. Registered as the probe command
 * diff; the exit code is 2 for bad usage and 1 when a file cannot be read.
 */
#include "Probe.h"

#include "RaRuraru.Diff.h"
#include "Scrivora.Hash.h"

#include <QFile>

namespace ProbeDiffCommand
{
namespace
{

// A final newline adds no empty last line and a trailing \r is chopped, so LF and CRLF files give
// the same lines; an empty file gives no lines.
bool ReadLines(const QString& APath, QStringList& ALines)
{
  QFile LFile(APath);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(APath, LFile.errorString()));
    return false;
  }
  const QString LText = QString::fromUtf8(LFile.readAll());
  ALines = LText.split(QLatin1Char('\n'));
  if (!ALines.isEmpty() && ALines.last().isEmpty())
    ALines.removeLast();
  for (QString& LLine : ALines)
    if (LLine.endsWith(QLatin1Char('\r')))
      LLine.chop(1);
  return true;
}

const char* KindName(TChangeKind AKind)
{
  switch (AKind)
  {
  case TChangeKind::ckNone: return "same";
  case TChangeKind::ckAdd: return "add";
  case TChangeKind::ckDelete: return "delete";
  case TChangeKind::ckModify: return "modify";
  }
  return "?";
}

int Run(const QStringList& AArguments)
{
  QStringList LFiles;
  bool LIgnoreCase = false, LIgnoreBlanks = false;
  for (const QString& LArgument : AArguments)
    if (LArgument == QLatin1String("--ignore-case"))
      LIgnoreCase = true;
    else if (LArgument == QLatin1String("--ignore-blanks"))
      LIgnoreBlanks = true;
    else
      LFiles.append(LArgument);
  // Flags may stand anywhere; every other argument counts as a file, and exactly two are needed.
  if (LFiles.size() != 2)
  {
    ProbeError(QStringLiteral("usage: probe diff FILE1 FILE2 [--ignore-case] [--ignore-blanks]\n"));
    return 2;
  }
  QStringList LLines1, LLines2;
  if (!ReadLines(LFiles[0], LLines1) || !ReadLines(LFiles[1], LLines2))
    return 1;
  TLineKeys LKeys(LIgnoreCase, LIgnoreBlanks);
  std::vector<int32_t> LKeys1, LKeys2;
  for (const QString& LLine : LLines1)
    LKeys1.push_back(LKeys.Key(LLine));
  for (const QString& LLine : LLines2)
    LKeys2.push_back(LKeys.Key(LLine));
  TDiff LDiff;
  LDiff.Execute(LKeys1, LKeys2);

  // Runs of one kind: the first line of each file they start at (from 1) and
  // how many lines of each they take.
  int64_t LAdded = 0, LDeleted = 0, LModified = 0;
  const std::vector<TCompareRec>& LRows = LDiff.Rows();
  size_t i = 0;
  int64_t LLine1 = 1, LLine2 = 1;
  // Rows same, same, add, delete print "same 1 2 1 2", "add 3 0 3 1" and "delete 3 1 4 0": an add
  // takes no line of file 1 and a delete none of file 2, so each run starts where the previous one
  // left each file.
  while (i < LRows.size())
  {
    const TChangeKind LKind = LRows[i].Kind;
    int64_t LCount1 = 0, LCount2 = 0;
    for (; i < LRows.size() && LRows[i].Kind == LKind; ++i)
    {
      LCount1 += LKind != TChangeKind::ckAdd;
      LCount2 += LKind != TChangeKind::ckDelete;
    }
    ProbeOut(QStringLiteral("%1\t%2\t%3\t%4\t%5\n")
                 .arg(QString::fromLatin1(KindName(LKind)))
                 .arg(LLine1)
                 .arg(LCount1)
                 .arg(LLine2)
                 .arg(LCount2));
    LLine1 += LCount1;
    LLine2 += LCount2;
    // Added lines are counted in file 2, deleted and modified ones in file 1; same rows count
    // nowhere.
    if (LKind == TChangeKind::ckAdd)
      LAdded += LCount2;
    else if (LKind == TChangeKind::ckDelete)
      LDeleted += LCount1;
    else if (LKind == TChangeKind::ckModify)
      LModified += LCount1;
  }
  ProbeOut(QStringLiteral("added %1\ndeleted %2\nmodified %3\n").arg(LAdded).arg(LDeleted).arg(LModified));
  return 0;
}

const TProbeRegistration GRegistration({"diff", "FILE1 FILE2 [--ignore-case] [--ignore-blanks]",
                                        "compares two files line by line", Run});

} // namespace
} // namespace ProbeDiffCommand
