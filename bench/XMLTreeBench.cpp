#include "Scrivora.XMLTree.h"

#include <QFile>
#include <QXmlStreamReader>
#include <benchmark/benchmark.h>

namespace XMLTreeBench
{

constexpr int CCopies = 10;

// The shared MIME database: a large real document with many attributes and
// comments.
const QString& MimeFile()
{
  static const QString LText = []
  {
    QFile LFile(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"));
    if (!LFile.open(QIODevice::ReadOnly))
      return QString();
    return QString::fromUtf8(LFile.readAll());
  }();
  return LText;
}

// Ten copies in one text, about 24 MB.
const QString& MimeText()
{
  static const QString LText = MimeFile().repeated(CCopies);
  return LText;
}

// A load until the model is complete, view included (not shown).
void BM_XMLTreeLoad(benchmark::State& AState)
{
  const QString& LText = MimeText();
  if (LText.isEmpty())
  {
    AState.SkipWithError("no /usr/share/mime/packages/freedesktop.org.xml");
    return;
  }
  TXMLTree LTree(nullptr);
  for (auto _ : AState)
  {
    LTree.LoadFromXML(LText);
    benchmark::DoNotOptimize(LTree.Nodes().Count());
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LText.size() * 2);
}
BENCHMARK(BM_XMLTreeLoad)->Unit(benchmark::kMillisecond);

// The floor: a stream reader reading every token and attribute of the same
// text, building nothing. A stream reader stops at a second document, so it
// reads the ten copies one after the other.
void BM_XMLTreeLoadFloor(benchmark::State& AState)
{
  const QString& LText = MimeFile();
  if (LText.isEmpty())
  {
    AState.SkipWithError("no /usr/share/mime/packages/freedesktop.org.xml");
    return;
  }
  for (auto _ : AState)
  {
    int64_t LAttributes = 0;
    for (int I = 0; I < CCopies; ++I)
    {
      QXmlStreamReader LReader(LText);
      while (!LReader.atEnd())
      {
        LReader.readNext();
        LAttributes += LReader.attributes().size();
      }
      if (LReader.hasError())
        AState.SkipWithError("the stream reader stopped early");
    }
    benchmark::DoNotOptimize(LAttributes);
  }
  AState.SetBytesProcessed(int64_t(AState.iterations()) * LText.size() * CCopies * 2);
}
BENCHMARK(BM_XMLTreeLoadFloor)->Unit(benchmark::kMillisecond);

} // namespace XMLTreeBench
