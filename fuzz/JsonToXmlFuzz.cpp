// Fuzz target of the JSON to XML converter: any text gives either the error
// document or a well-formed XML document with exactly one root element, under
// every setting of the converter.

#include "Scrivora.XML.Converter.h"

#include <QXmlStreamReader>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace
{

void CheckWellFormed(const QString& AXML)
{
  QXmlStreamReader LReader(AXML);
  int LDepth = 0;
  int LRoots = 0;
  while (!LReader.atEnd())
  {
    const QXmlStreamReader::TokenType LToken = LReader.readNext();
    if (LToken == QXmlStreamReader::StartElement && LDepth++ == 0)
      ++LRoots;
    else if (LToken == QXmlStreamReader::EndElement)
      --LDepth;
  }
  if (LReader.hasError() || LRoots != 1)
    std::abort();
}

void Check(const QString& AJSON, const std::function<void(TJSONToXMLOptions&)>& AChange, const QString& ARoot)
{
  TJSONToXMLOptions LOptions = TJSONToXMLOptions::Default();
  AChange(LOptions);
  TParseErrorInfo LError;
  const QString LXML = TJSONToXMLConverter(LOptions).Convert(AJSON, ARoot, &LError);
  if (LXML == TJSONToXMLConverter::ErrorDocument())
  {
    if (LError.Reason.isEmpty())
      std::abort();
    return;
  }
  CheckWellFormed(LXML);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QString LJSON = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  // The first characters name the root and the array items too, so that odd
  // names are tried.
  const QString LName = LJSON.left(6);
  Check(
      LJSON, [](TJSONToXMLOptions&) {}, QStringLiteral("root"));
  Check(
      LJSON,
      [&](TJSONToXMLOptions& O)
      {
        O.PrettyPrint = false;
        O.EmptyElementStyle = TEmptyElementStyle::esLongTag;
        O.IncludeXMLDeclaration = false;
        O.ArrayItemName = LName;
      },
      LName);
  Check(
      LJSON,
      [](TJSONToXMLOptions& O)
      {
        O.AttributePrefix.clear();
        O.TextContentKey = QStringLiteral("a");
      },
      QString());
  return 0;
}
