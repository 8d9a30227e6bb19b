/*
 * Prints the node tree that ScanXMLTree finds in one XML file, with counts unless --no-count is
 * given. The flag may stand before or after the file, and any other argument counts as a file.
 */
#include "ProbeTextFile.h"

#include "Scrivora.XMLTree.h"

namespace ProbeXmlTreeCommand
{
namespace
{

int Run(const QStringList& AArguments)
{
  bool LShowCount = true;
  QStringList LFiles;
  for (const QString& LArgument : AArguments)
    if (LArgument == QLatin1String("--no-count"))
      LShowCount = false;
    else
      LFiles.append(LArgument);
  if (LFiles.size() != 1)
  {
    ProbeError(QStringLiteral("usage: probe xml-tree FILE [--no-count]\n"));
    return 2;
  }
  QString LText;
  if (!ProbeReadTextFile(LFiles.first(), LText))
    return 1;
  TXMLTreeNodes LNodes;
  ScanXMLTree(LText, LNodes);
  ProbeOut(XMLTreeListing(LNodes, LShowCount));
  return 0;
}

const TProbeRegistration GRegistration({"xml-tree", "FILE [--no-count]",
                                        "prints the XML tree of a file, one node a line with its text span", Run});

} // namespace
} // namespace ProbeXmlTreeCommand
