#pragma once

#include <QAnyStringView>
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

class TMyProgressBar;

// What a find-duplicates run is asked for (the dialog's options).
struct TFindDuplicatesOptions
{
  bool IgnoreCase = true;
  bool IgnoreBlanks = true;
  bool IncludeSubdirectories = true;
  bool ScanHorizontally = true;
  bool ScanVertically = false;
  // Both at least 1.
  int32_t MinimumBlockSize = 3;
  int32_t MinimumCharacters = 5;
};

// One line of a file: where its text as read and its comparison key (empty
// for a line shorter than the minimum) lie in its file's buffers.
struct TSourceLine
{
  qsizetype TextStart = 0;
  qsizetype TextLength = 0;
  qsizetype KeyStart = 0;
  qsizetype KeyLength = 0;
};

// One file's lines; a file that could not be read has none. Its text and the
// keys of all its lines lie in one buffer each, so that a file costs a few
// allocations however many lines it has: in 8 bits for a file of ASCII
// (Text8, Keys8, as Latin-1), else in UTF-16 (Text, Keys).
struct TSourceFile
{
  QString Filename;
  std::vector<TSourceLine> SourceLines;
  bool Wide = true;
  // The file as read, its lines with their breaks between them; empty for a
  // file read only for its keys.
  QByteArray Text8;
  QString Text;
  QByteArray Keys8;
  QString Keys;
  int32_t RowCount() const { return int32_t(SourceLines.size()); }
  QAnyStringView Line(int32_t ARow) const
  {
    const TSourceLine& L = SourceLines[size_t(ARow)];
    if (Wide)
      return QStringView(Keys).sliced(L.KeyStart, L.KeyLength);
    return QLatin1StringView(Keys8).sliced(L.KeyStart, L.KeyLength);
  }
  QAnyStringView OriginalLine(int32_t ARow) const
  {
    const TSourceLine& L = SourceLines[size_t(ARow)];
    if (Wide)
      return QStringView(Text).sliced(L.TextStart, L.TextLength);
    return QLatin1StringView(Text8).sliced(L.TextStart, L.TextLength);
  }
};

// Finds the blocks of lines two files share, for every pair of the files
// given, and reports them as text. No matrix of both files is made: the
// second file's keys are indexed and the matching cells gathered per
// diagonal, so time and memory grow with the lines and the matches.
class TFindDuplicates
{
public:
  TFindDuplicates(const QStringList& AFilenames, const TFindDuplicatesOptions& AOptions);
  // The files of the ";"-separated folders whose extension the masks name.
  TFindDuplicates(const QString& AInputFolder, const QString& AFileMask, const TFindDuplicatesOptions& AOptions);

  const QStringList& Filenames() const { return FFilenames; }
  // The report; each file is read once, an unreadable one told once.
  QString Execute(TMyProgressBar* AProgressBar = nullptr);

private:
  // The file's lines as the line store would load them, each with its key
  // under the compare options (empty for none); ABytes: a buffer for its
  // bytes. Without AWithText the text is not kept (its lines are empty).
  TSourceFile ReadFile(const QString& AFilename, QByteArray& ABytes, bool AWithText);
  // The blocks of one pair into the pair report; their number.
  int32_t CompareFiles(const TSourceFile& AFile1, const std::vector<int32_t>& AKeys1, const TSourceFile& AFile2,
                       const std::vector<int32_t>& AKeys2, QStringList& AReport) const;

  QStringList FFilenames;
  TFindDuplicatesOptions FOptions;
};
