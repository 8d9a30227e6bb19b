/*
 * Converts one JSON file to XML with the editor's converter. The XML is printed to standard output
 * even when parsing fails partway, and the error goes to standard error.
 */
#include "ProbeTextFile.h"

#include "Scrivora.XML.Converter.h"

namespace ProbeJsonToXmlCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  // Options start from the converter's defaults; the flags below only switch them, and a later
  // flag wins over an earlier one.
  TJSONToXMLOptions LOptions = TJSONToXMLOptions::Default();
  // The editor's command writes long tags.
  LOptions.EmptyElementStyle = TEmptyElementStyle::esLongTag;
  QString LRoot = QStringLiteral("root");
  QStringList LFiles;
  for (const QString& LArgument : AArguments)
    if (LArgument == QLatin1String("--short-tags"))
      LOptions.EmptyElementStyle = TEmptyElementStyle::esShortTag;
    else if (LArgument == QLatin1String("--no-declaration"))
      LOptions.IncludeXMLDeclaration = false;
    else if (LArgument == QLatin1String("--no-indent"))
      LOptions.PrettyPrint = false;
    else if (LArgument.startsWith(QLatin1String("--root=")))
      LRoot = LArgument.mid(LArgument.indexOf(QLatin1Char('=')) + 1);
    else
      LFiles.append(LArgument);
  if (LFiles.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe json-to-xml FILE [--root=NAME] [--short-tags] [--no-declaration] "
                              "[--no-indent]\n"));
    return 2;
  }
  QString LText;
  if (!ProbeReadTextFile(LFiles.first(), LText))
    return 1;
  TParseErrorInfo LError;
  const QString LXML = TJSONToXMLConverter(LOptions).Convert(LText, LRoot, &LError);
  ProbeOut(LXML);
  // The partial XML is already out, so the error is preceded by a newline to start its own line; a
  // non-empty reason alone decides exit 1.
  if (!LError.Reason.isEmpty())
  {
    ProbeError(QLatin1Char('\n') + EJSONParseError(LError).Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GRegistration({"json-to-xml",
                                        "FILE [--root=NAME] [--short-tags] [--no-declaration] [--no-indent]",
                                        "converts a JSON file to XML (long tags, as the editor's command does)", Run});

} // namespace
} // namespace ProbeJsonToXmlCommand
