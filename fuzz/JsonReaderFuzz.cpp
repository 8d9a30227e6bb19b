// Fuzz target of the editor control's JSON reader: any input must either give
// a document or an EJSONException, and a document must survive being written
// and read again. Anything else (another exception, a crash) is a finding.

#include "Velloc.JSONDataObjects.h"

#include <QBuffer>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace
{

void CheckRoundTrip(const TJSONBaseObject& ADocument)
{
  for (const bool LCompact : {true, false})
  {
    const QString LText = ADocument.ToJSON(LCompact);
    const std::unique_ptr<TJSONBaseObject> LAgain = TJSONBaseObject::Parse(LText);
    if (!LAgain || LAgain->ToJSON(LCompact) != LText)
      std::abort();
  }
}

void CheckPath(TJSONBaseObject& ADocument, const QString& APath)
{
  auto* LObject = dynamic_cast<TJSONObject*>(&ADocument);
  if (!LObject)
    return;
  try
  {
    const TJSONDataValueHelper LValue = LObject->GetPath(APath);
    if (LValue.Typ() == TJSONDataType::jdtString || LValue.Typ() == TJSONDataType::jdtBool)
      (void)LValue.ToStr();
  }
  catch (const EJSONException&)
  {
  }
}

void Check(const std::function<std::unique_ptr<TJSONBaseObject>()>& ARead, const QString& APath)
{
  std::unique_ptr<TJSONBaseObject> LDocument;
  try
  {
    LDocument = ARead();
  }
  catch (const EJSONException&)
  {
    return;
  }
  if (!LDocument)
    return;
  CheckRoundTrip(*LDocument);
  CheckPath(*LDocument, APath);
  CheckRoundTrip(*LDocument);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const char* LBytes = reinterpret_cast<const char*>(AData);
  const auto LSize = qsizetype(ASize);
  const QString LPath = QString::fromLatin1(LBytes, std::min<qsizetype>(LSize, 16));

  Check([&] { return TJSONBaseObject::ParseUtf8Bytes(LBytes, LSize); }, LPath);

  // The same bytes taken as UTF-16 code units.
  QString LUnits(LSize / 2, Qt::Uninitialized);
  std::memcpy(LUnits.data(), LBytes, size_t(LSize / 2) * 2);
  Check([&] { return TJSONBaseObject::Parse(LUnits); }, LPath);

  // As a file: byte-order marks decide the encoding.
  QByteArray LCopy(LBytes, LSize);
  QBuffer LBuffer(&LCopy);
  LBuffer.open(QIODevice::ReadOnly);
  Check([&] { return TJSONBaseObject::ParseFromStream(LBuffer); }, LPath);
  return 0;
}
