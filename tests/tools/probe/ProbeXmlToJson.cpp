/*
 * Converts one XML file to JSON, with the converter's options set from the command line, and
 * prints the result. A parse error is printed and gives exit code 1.
 */
#include "ProbeTextFile.h"

#include "Scrivora.XML.Converter.h"

namespace ProbeXmlToJsonCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  TXMLToJSONConverter LConverter;
  QStringList LFiles;
  // Options may stand before or after the file; every argument that is not an option counts as a
  // file, and exactly one is allowed.
  for (const QString& LArgument : AArguments)
    if (LArgument == QLatin1String("--no-attributes"))
      LConverter.SetIncludeAttributes(false);
    else if (LArgument.startsWith(QLatin1String("--prefix=")))
      LConverter.SetAttributePrefix(LArgument.mid(LArgument.indexOf(QLatin1Char('=')) + 1));
    else if (LArgument.startsWith(QLatin1String("--text-name=")))
      LConverter.SetTextNodeName(LArgument.mid(LArgument.indexOf(QLatin1Char('=')) + 1));
    else
      LFiles.append(LArgument);
  if (LFiles.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe xml-to-json FILE [--no-attributes] [--prefix=P] [--text-name=N]\n"));
    return 2;
  }
  QString LText;
  // Exit 1 when the file cannot be read.
  if (!ProbeReadTextFile(LFiles.first(), LText))
    return 1;
  try
  {
    ProbeOut(LConverter.Convert(LText) + QLatin1Char('\n'));
  }
  catch (const EXMLParseError& E)
  {
    ProbeError(E.Message() + QLatin1Char('\n'));
    return 1;
  }
  return 0;
}

const TProbeRegistration GRegistration({"xml-to-json", "FILE [--no-attributes] [--prefix=P] [--text-name=N]",
                                        "converts an XML file to compact JSON", Run});

} // namespace
} // namespace ProbeXmlToJsonCommand
