/*
 * Writes to the process's standard output, decides whether reports can go there, and turns a
 * command file's bytes into text and then into command lines. CommandFileCommands decodes once and
 * walks the text with NextCommandFileCommand, whose cursor carries the position and the line
 * breaks already found from call to call, so a runner can take one line at a time from the same
 * decoded text.
 */
#include "Scrivora.RunCommands.Utils.h"

#include "Velloc.Encoding.h"

#include <QStringDecoder>
#include <algorithm>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

void PrintToConsole(const QString& AText)
{
  // CR LF ends each line on every platform.
  const QByteArray LBytes = (AText + QStringLiteral("\r\n")).toUtf8();
  std::fwrite(LBytes.constData(), 1, size_t(LBytes.size()), stdout);
  std::fflush(stdout);
}

void ClearConsole() {}

bool StandardOutputTakesReports()
{
  struct stat LStat
  {
  };
  // A closed or invalid standard output fails here and takes no reports.
  if (::fstat(fileno(stdout), &LStat) != 0)
    return false;
  if (S_ISFIFO(LStat.st_mode) || S_ISREG(LStat.st_mode))
    return true;
  // Of character devices only a terminal counts, so /dev/null is refused.
  return S_ISCHR(LStat.st_mode) && ::isatty(fileno(stdout));
}

QString DecodeCommandFile(const QByteArray& ABytes)
{
  if (ABytes.startsWith("\xEF\xBB\xBF"))
    return QString::fromUtf8(ABytes.mid(3));
  if (ABytes.startsWith("\xFF\xFE"))
    return QStringDecoder(QStringDecoder::Utf16LE)(ABytes.mid(2));
  if (ABytes.startsWith("\xFE\xFF"))
    return QStringDecoder(QStringDecoder::Utf16BE)(ABytes.mid(2));
  // Stateless decoding flags any invalid byte as an error, which sends the whole file to the ANSI
  // code page instead.
  QStringDecoder LUtf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString LText = LUtf8(ABytes);
  if (!LUtf8.hasError())
    return LText;
  return TVellocEncoding::ANSI()->GetString(ABytes);
}

namespace
{

bool StartsWithLetter(QStringView ALine)
{
  const char32_t LFirst = ALine.size() > 1 && ALine[0].isHighSurrogate() && ALine[1].isLowSurrogate()
                              ? QChar::surrogateToUcs4(ALine[0], ALine[1])
                              : ALine[0].unicode();
  return QChar::isLetter(LFirst);
}

} // namespace

bool NextCommandFileCommand(QStringView AText, TCommandFileCursor& ACursor, QStringView& ACommand)
{
  const char16_t* const LData = AText.utf16();
  const qsizetype LSize = AText.size();
  // The next line feed and carriage return are searched once each, so a
  // file with only one kind of break is still read in one pass.
  auto LNext = [&AText, LSize](qsizetype& AFound, qsizetype AFrom, char16_t AChar)
  {
    // A break found earlier but now behind the position is stale and searched again; one not found
    // is stored as the text's end, so it is never searched again.
    if (AFound < AFrom)
    {
      AFound = AText.indexOf(QChar(AChar), AFrom);
      if (AFound < 0)
        AFound = LSize;
    }
    return AFound;
  };
  while (ACursor.Position < LSize)
  {
    const qsizetype LStart = ACursor.Position;
    const qsizetype LEnd =
        std::min(LNext(ACursor.LineFeed, LStart, u'\n'), LNext(ACursor.CarriageReturn, LStart, u'\r'));
    qsizetype LFirst = LStart;
    qsizetype LLast = LEnd;
    while (LFirst < LLast && LData[LFirst] <= 32)
      ++LFirst;
    while (LLast > LFirst && LData[LLast - 1] <= 32)
      --LLast;
    // CR LF is stepped over as one break, and a lone CR or LF as one as well.
    ACursor.Position =
        LEnd >= LSize ? LSize : LEnd + (LData[LEnd] == u'\r' && LEnd + 1 < LSize && LData[LEnd + 1] == u'\n' ? 2 : 1);
    if (LLast > LFirst && StartsWithLetter(AText.mid(LFirst, LLast - LFirst)))
    {
      ACommand = AText.mid(LFirst, LLast - LFirst);
      return true;
    }
  }
  return false;
}

QStringList CommandFileCommands(const QByteArray& ABytes)
{
  const QString LText = DecodeCommandFile(ABytes);
  QStringList LCommands;
  TCommandFileCursor LCursor;
  QStringView LCommand;
  while (NextCommandFileCommand(LText, LCursor, LCommand))
    LCommands.append(LCommand.toString());
  return LCommands;
}
