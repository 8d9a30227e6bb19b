// Fuzz target of the line store: a load that reports no decoding errors
// saves the very bytes it read, in every block size and in the encodings a
// user may ask for, and setting the text to its own text changes nothing.

#include "Velloc.Lines.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace
{

[[noreturn]] void Fail(const char* AWhat, int32_t ABufferSize, TVellocEncoding* AEncoding)
{
  std::fprintf(stderr, "%s (block size %d, encoding %s)\n", AWhat, int(ABufferSize),
               AEncoding ? AEncoding->EncodingName().toUtf8().constData() : "detected");
  std::abort();
}

QByteArray Save(TVellocLines& ALines)
{
  QByteArray LBytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::WriteOnly);
  ALines.SaveToStream(LBuffer);
  return LBytes;
}

void Check(const QByteArray& AInput, int32_t ABufferSize, TVellocEncoding* AEncoding)
{
  TVellocLines LLines;
  LLines.SetBufferSize(ABufferSize);
  QByteArray LCopy = AInput;
  QBuffer LBuffer(&LCopy);
  LBuffer.open(QIODevice::ReadOnly);
  try
  {
    LLines.LoadFromStream(LBuffer, AEncoding);
  }
  catch (const EVellocLinesException&)
  {
    Fail("a load from memory failed", ABufferSize, AEncoding);
  }
  const QByteArray LSaved = Save(LLines);
  if (LLines.DecodingErrors() == 0 && LSaved != AInput)
    Fail("saved bytes differ from a load without decoding errors", ABufferSize, AEncoding);
  if (LLines.DecodingErrors() == 0 && LLines.EncodingErrors() != 0)
    Fail("a clean load could not be written", ABufferSize, AEncoding);
  const QString LText = LLines.GetTextStr();
  LLines.SetTextStr(LText);
  if (LLines.GetTextStr() != LText)
    Fail("the text changed when set to itself", ABufferSize, AEncoding);
  if (Save(LLines) != LSaved)
    Fail("the save changed when the text was set to itself", ABufferSize, AEncoding);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QByteArray LInput(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  for (const int32_t LBufferSize : {1, 2, 3, 7, 64, 1024, TVellocLines::CDefaultBufferSize})
    Check(LInput, LBufferSize, nullptr);
  // One encoding asked for, picked by the input, in a small and a large block.
  static TVellocEncoding* const LEncodings[] = {
      TVellocEncoding::GetEncoding(1251), TVellocEncoding::GetEncoding(932), TVellocEncoding::GetEncoding(950),
      TVellocEncoding::GetEncoding(936),  TVellocEncoding::UTF8(),           TVellocEncoding::BigEndianUnicode(),
      TVellocEncoding::Unicode(),         TVellocEncoding::ASCII(),          TVellocEncoding::GetEncoding(54936),
  };
  TVellocEncoding* LEncoding = LEncodings[ASize % std::size(LEncodings)];
  for (const int32_t LBufferSize : {3, TVellocLines::CDefaultBufferSize})
    Check(LInput, LBufferSize, LEncoding);
  return 0;
}
