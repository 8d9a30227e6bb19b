/*
 * Exports the control's text as HTML to the clipboard text, a stream or a file, each time building
 * a TVellocExportHTML over the control's text font. The file variant writes through QSaveFile, so
 * the target is replaced only when the commit succeeds.
 */
#include "Velloc.h"
#include "Velloc.Export.HTML.h"
#include "Velloc.Fonts.h"
#include "Velloc.Utils.h"

#include "FileOwner.h"

#include <QSaveFile>

QString TCustomVelloc::TextToHTML(bool AClipboardFormat)
{
  // An empty character set here makes the export write "utf-8".
  TVellocExportHTML LExport(this, FFonts->Text(), QString());
  return LExport.AsText(AClipboardFormat);
}

void TCustomVelloc::ExportToHTML(QIODevice& AStream, const QString& ACharSet, const TVellocEncoding* AEncoding)
{
  TVellocExportHTML LExport(this, FFonts->Text(), ACharSet);
  LExport.SaveToStream(AStream, AEncoding);
}

void TCustomVelloc::ExportToHTML(const QString& AFilename, const QString& ACharSet, const TVellocEncoding* AEncoding)
{
  const auto LCursor = SetAutoCursor();
  // Unbuffered, so that a short write shows at once and is never committed.
  QSaveFile LFile(AFilename);
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EVellocExportHTMLException(
        QStringLiteral("Cannot create file \"%1\". %2").arg(AFilename, LFile.errorString()));
  KeepOwnerOf(AFilename, LFile);
  try
  {
    ExportToHTML(LFile, ACharSet, AEncoding);
  }
  catch (...)
  {
    // Cancelling drops the partial output, so the commit never replaces the old file with a
    // cut-short one before the exception is rethrown.
    LFile.cancelWriting();
    throw;
  }
  if (!LFile.commit())
    throw EVellocExportHTMLException(
        QStringLiteral("Cannot write file \"%1\". %2").arg(AFilename, LFile.errorString()));
}
