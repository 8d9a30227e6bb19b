#pragma once

#include "Probe.h"

#include <QFile>
#include <QStringDecoder>

// Reads a whole text file: UTF-8 unless a byte-order mark says otherwise.
// Reports a failure on stderr and answers false.
inline bool ProbeReadTextFile(const QString& APath, QString& AText)
{
  QFile LFile(APath);
  if (!LFile.open(QIODevice::ReadOnly))
  {
    ProbeError(QStringLiteral("cannot open %1: %2\n").arg(APath, LFile.errorString()));
    return false;
  }
  const QByteArray LBytes = LFile.readAll();
  const auto LEncoding = QStringConverter::encodingForData(LBytes);
  QStringDecoder LDecoder(LEncoding.value_or(QStringConverter::Utf8));
  AText = LDecoder.decode(LBytes);
  return true;
}
