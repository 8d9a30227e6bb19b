/*
 * Registers the text-format probe command, which reads a file in its detected encoding and then
 * formats it as JSON or XML, minifies XML or validates XML, writing the result or a verdict to
 * standard output. Options after the file set the JSON indent and choose CRLF breaks. --indent
 * affects only JSON, --crlf affects JSON and XML formatting, and minify and validate ignore both.
 * Bad usage returns 2; load and format failures return 1 with the message on stderr.
 */
#include "Probe.h"

#include "RaRuraru.Encoding.h"
#include "Scrivora.Utils.Text.h"
#include "Scrivora.XML.Validator.h"

#include <QFile>
#include <algorithm>

namespace ProbeTextFormatCommand
{
namespace
{

int Usage()
{
  ProbeError(QStringLiteral("usage: probe text-format json|xml|minify-xml|validate-xml FILE [--indent N] [--crlf]\n"));
  return 2;
}

// Formats or validates a JSON or XML file as the format and validate
// commands of the document tabs do.
int Run(const QStringList& AArguments)
{
  static const QStringList CKinds = {QStringLiteral("json"), QStringLiteral("xml"), QStringLiteral("minify-xml"),
                                     QStringLiteral("validate-xml")};
  // The kind comes first and the file second; everything from index 2 on is an option.
  if (AArguments.size() < 2 || !CKinds.contains(AArguments[0]))
    return Usage();
  int32_t LIndent = 2;
  bool LCRLF = false;
  for (qsizetype i = 2; i < AArguments.size(); ++i)
  {
    bool LNumber = false;
    if (AArguments[i] == QLatin1String("--crlf"))
      LCRLF = true;
    else if (AArguments[i] == QLatin1String("--indent") && i + 1 < AArguments.size())
    {
      // "--indent" consumes the next argument. "--indent 4" sets 4, "--indent x" returns usage,
      // and "--indent" as the last argument falls to the final else and also returns usage.
      LIndent = AArguments[++i].toInt(&LNumber);
      if (!LNumber)
        return Usage();
    }
    else
      return Usage();
  }
  try
  {
    const QString LFileName = AArguments[1];
    TVellocEncoding* LEncoding = GetFileEncoding(LFileName);
    QFile LFile(LFileName);
    if (!LFile.open(QIODevice::ReadOnly))
      throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(LFileName, LFile.errorString()));
    QByteArray LBytes = LFile.readAll();
    // A byte-order mark matching the detected encoding is dropped before decoding, so it does not
    // become a character of the text.
    if (LBytes.startsWith(LEncoding->Preamble()))
      LBytes.remove(0, LEncoding->Preamble().size());
    QString LText = LEncoding->GetString(LBytes);
    // Only the text is kept while it is formatted.
    LBytes = QByteArray();
    const QString LBreak = LCRLF ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (AArguments[0] == QLatin1String("json"))
    {
      QString LResult;
      QString LError;
      if (!TryFormatJSON(LText, LIndent, LBreak, LResult, LError))
      {
        ProbeError(LError + QLatin1Char('\n'));
        return 1;
      }
      LText = QString();
      // Written in pieces, so that no second copy of the whole result is
      // made; a piece does not end between the halves of a surrogate pair.
      constexpr qsizetype CPiece = 1 << 20;
      for (qsizetype LAt = 0; LAt < LResult.size();)
      {
        qsizetype LEnd = std::min(LAt + CPiece, LResult.size());
        // With CPiece at 1048576, if the unit at index 1048575 is a high surrogate, the piece
        // grows to 1048577 units so the low half goes with it; the last piece is never extended.
        if (LEnd < LResult.size() && LResult.at(LEnd - 1).isHighSurrogate())
          ++LEnd;
        ProbeOut(LResult.mid(LAt, LEnd - LAt));
        LAt = LEnd;
      }
    }
    else if (AArguments[0] == QLatin1String("minify-xml"))
      ProbeOut(MinifyXML(LText));
    else if (AArguments[0] == QLatin1String("xml"))
    {
      QString LResult;
      QString LError;
      if (!TryFormatXML(LText, LResult, LError))
      {
        ProbeError(LError + QLatin1Char('\n'));
        return 1;
      }
      // Without --crlf every CRLF pair in the formatted XML becomes LF; with it the output is
      // printed as TryFormatXML produced it.
      if (!LCRLF)
        LResult.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
      ProbeOut(LResult);
    }
    else
    {
      TXMLValidator LValidator;
      // The validator takes a list of lines, so the text is split on LF and a trailing CR is
      // chopped from each line, making CRLF and LF files give the same lines.
      QStringList LLines = LText.split(QLatin1Char('\n'));
      for (QString& LLine : LLines)
        if (LLine.endsWith(QLatin1Char('\r')))
          LLine.chop(1);
      if (LValidator.ValidateXml(LLines, LFileName))
        ProbeOut(QStringLiteral("valid\n"));
      else
        ProbeOut(QStringLiteral("invalid %1 %2 %3\n")
                     .arg(LValidator.Line())
                     .arg(LValidator.Char())
                     .arg(LValidator.Reason()));
    }
    return 0;
  }
  catch (const Exception& E)
  {
    // Reached by the open failure thrown above and by any Exception from decoding, formatting or
    // validation.
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
}

const TProbeRegistration GRegistration({"text-format", "json|xml|minify-xml|validate-xml FILE [--indent N] [--crlf]",
                                        "formats JSON or XML, minifies XML or validates it, as the document tabs do",
                                        Run});

} // namespace
} // namespace ProbeTextFormatCommand
