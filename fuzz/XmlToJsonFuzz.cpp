// Fuzz target of the XML to JSON converter: any text either converts or is
// refused with EXMLParseError, and what it converts to is valid JSON that
// the strict JSON reader takes, under every setting of the converter.

#include "Scrivora.XML.Converter.h"

#include <cstdint>
#include <cstdlib>

namespace
{

void Check(const QString& AXML, bool AAttributes, const QString& APrefix, const QString& ATextName)
{
  TXMLToJSONConverter LConverter;
  LConverter.SetIncludeAttributes(AAttributes);
  LConverter.SetAttributePrefix(APrefix);
  LConverter.SetTextNodeName(ATextName);
  QString LJSON;
  try
  {
    LJSON = LConverter.Convert(AXML);
  }
  catch (const EXMLParseError&)
  {
    return;
  }
  try
  {
    const TJSONValue LValue = ParseJSON(LJSON);
    // Written again, the value gives the same text.
    if (WriteJSON(LValue, true) != LJSON)
      std::abort();
  }
  catch (const EJSONParseError&)
  {
    std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QString LXML = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  Check(LXML, true, QStringLiteral("@"), QStringLiteral("#text"));
  Check(LXML, false, QString(), QString());
  Check(LXML, true, QString(), QStringLiteral("\"\\"));
  return 0;
}
