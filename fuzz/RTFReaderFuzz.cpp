// Fuzz target of the rich-text reader of the preview: any input gives a
// document with at least one paragraph, no more text than it has bytes, no
// lone surrogate, and the document the preview shows holds the same text.

#include "Scrivora.RTFReader.h"

#include <QGuiApplication>
#include <QTextDocument>
#include <cstdint>
#include <cstdlib>

namespace
{

void EnsureRTFApplication()
{
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  static int GArgc = 1;
  static char GName[] = "fuzz-rtf";
  static char* GArgv[] = {GName, nullptr};
  static QGuiApplication GApplication(GArgc, GArgv);
}

bool HasLoneSurrogate(const QString& AText)
{
  for (qsizetype LIndex = 0; LIndex < AText.size(); ++LIndex)
  {
    const QChar LChar = AText[LIndex];
    if (LChar.isHighSurrogate() && LIndex + 1 < AText.size() && AText[LIndex + 1].isLowSurrogate())
      ++LIndex;
    else if (LChar.isSurrogate())
      return true;
  }
  return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  EnsureRTFApplication();
  const QByteArrayView LBytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const TRTFDocument LDocument = TRTFReader::Read(LBytes);
  if (LDocument.Paragraphs.isEmpty())
    std::abort();
  const QString LText = LDocument.PlainText();
  // Every character and paragraph end comes from at least one byte.
  if (LText.size() > qsizetype(ASize) + 1)
    std::abort();
  if (LDocument.IsRTF && HasLoneSurrogate(LText))
    std::abort();
  QTextDocument LShown;
  TRTFReader::Fill(LDocument, LShown);
  // The shown text turns non-breaking spaces into blanks.
  QString LExpected = LText;
  LExpected.replace(QChar(0x00A0), u' ');
  if (LShown.toPlainText() != LExpected)
    std::abort();
  return 0;
}
