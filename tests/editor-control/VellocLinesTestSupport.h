/*
 * Test helpers that run a TVellocLines load or save through a QBuffer over a QByteArray, so a
 * store goes to and from bytes without touching files.
 */
#pragma once

// Loading a store from bytes and saving it to bytes, in memory.

#include "Velloc.Lines.h"

#include <QBuffer>
#include <QByteArray>

namespace VellocLinesTestSupport
{

inline void Load(TVellocLines& ALines, const QByteArray& ABytes, TVellocEncoding* AEncoding = nullptr,
                 int32_t ABufferSize = TVellocLines::CDefaultBufferSize)
{
  // QBuffer needs a non-const array, so the const input is copied first.
  QByteArray LBytes = ABytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::ReadOnly);
  ALines.SetBufferSize(ABufferSize);
  ALines.LoadFromStream(LBuffer, AEncoding);
}

inline QByteArray Save(TVellocLines& ALines, TVellocEncoding* AEncoding = nullptr)
{
  QByteArray LBytes;
  QBuffer LBuffer(&LBytes);
  LBuffer.open(QIODevice::WriteOnly);
  ALines.SaveToStream(LBuffer, AEncoding);
  // The buffer wrote straight into LBytes, so it holds every saved byte once SaveToStream returns.
  return LBytes;
}

} // namespace VellocLinesTestSupport
