/*
 * Implements "probe rtf", which reads a rich-text file with TRTFReader and fills a QTextDocument
 * the way the preview does. It then prints the plain text and every formatted run as one compact
 * JSON line. Run handles the file and the output, and DocumentRuns walks the filled document.
 */
#include "Probe.h"

#include "Scrivora.RTFReader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextBlock>
#include <QTextDocument>

namespace ProbeRtfCommand
{
namespace
{

// The runs as the preview's document holds them, not as the reader's model
// does, so that the probe shows what a person sees.
QJsonArray DocumentRuns(const QTextDocument& ADocument)
{
  // Walks every block and each fragment inside it, so a run is a stretch with one char format and
  // never spans two blocks.
  QJsonArray LRuns;
  for (QTextBlock LBlock = ADocument.begin(); LBlock.isValid(); LBlock = LBlock.next())
    for (auto LIt = LBlock.begin(); !LIt.atEnd(); ++LIt)
    {
      const QTextFragment LFragment = LIt.fragment();
      if (!LFragment.isValid())
        continue;
      const QTextCharFormat LFormat = LFragment.charFormat();
      // The colour is upper-case #RRGGBB only when the format sets a foreground brush; otherwise
      // it is empty, which stands for the viewer's own colour.
      const QString LColor = LFormat.hasProperty(QTextFormat::ForegroundBrush)
                                 ? LFormat.foreground().color().name(QColor::HexRgb).toUpper()
                                 : QString();
      // U+2028, QTextDocument's line separator within a block, is printed as \n.
      LRuns.append(QJsonObject{{QStringLiteral("text"), LFragment.text().replace(QChar(0x2028), u'\n')},
                               {QStringLiteral("bold"), LFormat.fontWeight() >= QFont::Bold},
                               {QStringLiteral("italic"), LFormat.fontItalic()},
                               {QStringLiteral("underline"), LFormat.fontUnderline()},
                               {QStringLiteral("color"), LColor},
                               {QStringLiteral("size"), LFormat.fontPointSize()}});
    }
  return LRuns;
}

int Run(const QStringList& AArguments)
{
  // Exactly one argument is required; a wrong count exits with 2 and an unreadable file with 1.
  if (AArguments.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe rtf FILE\n"));
    return 2;
  }
  QFile LFile(AArguments.first());
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot read %1\n").arg(AArguments.first()));
    return 1;
  }
  const QByteArray LBytes = LFile.readAll();
  QTextDocument LDocument;
  // Read parses the raw bytes, and Fill writes the parsed result into the document.
  TRTFReader::Fill(TRTFReader::Read(LBytes), LDocument);
  const QJsonObject LResult{{QStringLiteral("text"), LDocument.toPlainText()},
                            {QStringLiteral("runs"), DocumentRuns(LDocument)}};
  ProbeOut(QString::fromUtf8(QJsonDocument(LResult).toJson(QJsonDocument::Compact)) + u'\n');
  return 0;
}

const TProbeRegistration GRegistration({"rtf", "FILE",
                                        "reads a rich-text file as the preview does and prints its text and its runs "
                                        "({text, bold, italic, underline, color \"#RRGGBB\" or \"\" for the viewer's "
                                        "own, size in points}) as one JSON line",
                                        Run});

} // namespace
} // namespace ProbeRtfCommand
