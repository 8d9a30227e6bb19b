#pragma once

#include "HexEditor.Editor.Document.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>

#include <initializer_list>

inline QByteArray Bytes(std::initializer_list<int> AValues)
{
  QByteArray LResult;
  for (int LValue : AValues)
    LResult.append(static_cast<char>(LValue));
  return LResult;
}

// Bytes 0, 1, 2, ... (mod 256).
inline QByteArray Counting(int ACount)
{
  QByteArray LResult(ACount, Qt::Uninitialized);
  for (int LIndex = 0; LIndex < ACount; ++LIndex)
    LResult[LIndex] = static_cast<char>(LIndex);
  return LResult;
}

// A file of these bytes in the folder, by its path; empty when it cannot be
// written.
inline QString WriteBytes(const QTemporaryDir& ADir, const QString& AName, const QByteArray& ABytes)
{
  const QString LPath = ADir.filePath(AName);
  QFile LFile(LPath);
  if (!LFile.open(QIODevice::WriteOnly) || LFile.write(ABytes) != ABytes.size())
    return QString();
  return LPath;
}

// The message an EHexEditor carries, or an empty text when nothing was raised.
template <typename F> QString HexErrorOf(F&& AAction)
{
  try
  {
    AAction();
  }
  catch (const EHexEditor& AError)
  {
    return AError.Message();
  }
  return QString();
}
