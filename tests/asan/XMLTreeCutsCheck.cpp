// Scans every cut of the first 4 KB of a real XML document under
// AddressSanitizer, each cut in a heap buffer of exactly its length with no
// terminator behind it: a read past the end of the text aborts the run.
#include "Scrivora.XMLTree.h"

#include <QFile>
#include <algorithm>
#include <cstdio>
#include <memory>

int main()
{
  QFile LFile(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"));
  if (!LFile.open(QIODevice::ReadOnly))
  {
    std::fprintf(stderr, "cannot open %s\n", qPrintable(LFile.fileName()));
    return 1;
  }
  const QString LHead = QString::fromUtf8(LFile.read(4096));
  TXMLTreeNodes LNodes;
  int64_t LNodesSeen = 0;
  for (qsizetype LLength = 0; LLength <= LHead.size(); ++LLength)
  {
    // A buffer of one unit for the empty cut still lies outside the view.
    const auto LCut = std::make_unique<char16_t[]>(size_t(std::max<qsizetype>(LLength, 1)));
    std::copy_n(reinterpret_cast<const char16_t*>(LHead.constData()), LLength, LCut.get());
    ScanXMLTree(QStringView(LCut.get(), LLength), LNodes);
    LNodesSeen += LNodes.Count();
  }
  if (LNodesSeen == 0)
  {
    std::fprintf(stderr, "no cut gave a node\n");
    return 1;
  }
  std::printf("%lld cuts scanned\n", static_cast<long long>(LHead.size() + 1));
  return 0;
}
