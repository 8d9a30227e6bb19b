// Fuzz target of the single-instance channel's frame reader: any bytes, fed
// in pieces of any size, give the same outcome as fed whole; a complete
// connection's messages are UTF-8 texts without NUL, and encoding them again
// gives exactly the bytes the reader took.

#include "SingleInstance.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

using namespace InstanceFrame;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  if (ASize < 1)
    return 0;
  // The first byte sets the piece size; the rest is what a peer sends, after
  // a hello most of the time, so the fuzzer gets past it.
  const size_t LPiece = 1 + AData[0] % 64;
  QByteArray LBytes(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1));
  if (AData[0] & 0x80)
    LBytes.prepend(Hello());

  TReader LWhole;
  const TReader::TState LState = LWhole.Feed(LBytes);
  TReader LPieces;
  TReader::TState LPieceState = TReader::TState::rsMore;
  for (qsizetype LAt = 0; LAt < LBytes.size(); LAt += qsizetype(LPiece))
    LPieceState = LPieces.Feed(QByteArrayView(LBytes).sliced(LAt, std::min(qsizetype(LPiece), LBytes.size() - LAt)));
  if (LPieceState != LState || LPieces.Messages() != LWhole.Messages())
    std::abort();
  // A broken connection counts for nothing; one still open has no end yet.
  if (LState == TReader::TState::rsBroken && !LWhole.Messages().isEmpty())
    std::abort();
  if (LState != TReader::TState::rsComplete)
    return 0;
  for (const TInstanceMessage& LMessage : LWhole.Messages())
    if (LMessage.Text.contains(QChar(0)))
      std::abort();
  const QByteArray LAgain = EncodeConnection(LWhole.Messages());
  if (!LBytes.startsWith(LAgain))
    std::abort();
  return 0;
}
