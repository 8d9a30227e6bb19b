/*
 * Turns the editor's colour, font and font-style tables into a JSON theme document and writes it
 * to disk in one step. ThemeText starts from a skeleton with empty sections, fills each section
 * whose table exists, and normalises the line endings. SaveThemeToFile encodes that text as UTF-8
 * and writes it through QSaveFile, cancelling on any failed write so the target is replaced only
 * on commit.
 */
#include "Velloc.Highlighter.Export.JSON.h"

#include "ColorNames.h"
#include "FileOwner.h"
#include "Velloc.Colors.h"
#include "Velloc.EditorServices.h"
#include "Velloc.Fonts.h"
#include "Velloc.Highlighter.Import.JSON.h"
#include "Velloc.JSONDataObjects.h"

#include <QSaveFile>

namespace
{

// Names are joined with ';' in the fixed order Bold, Italic, Underline, StrikeOut. Bold plus
// italic gives "Bold;Italic", and no styles gives an empty string.
QString StyleText(TFontStyles AStyles)
{
  QStringList LNames;
  if (AStyles.Contains(TFontStyle::fsBold))
    LNames << QStringLiteral("Bold");
  if (AStyles.Contains(TFontStyle::fsItalic))
    LNames << QStringLiteral("Italic");
  if (AStyles.Contains(TFontStyle::fsUnderline))
    LNames << QStringLiteral("Underline");
  if (AStyles.Contains(TFontStyle::fsStrikeOut))
    LNames << QStringLiteral("StrikeOut");
  return LNames.join(QLatin1Char(';'));
}

} // namespace

QString TVellocHighlighterExportJSON::ThemeText() const
{
  // The skeleton fixes the section order and leaves a section empty when the editor lacks that
  // table.
  std::unique_ptr<TJSONBaseObject> LDocument = TJSONBaseObject::Parse(
      QStringLiteral(R"({ "Theme": { "Colors": {}, "Fonts": {}, "FontSizes": {}, "Styles": [] } })"));
  auto* LRoot = static_cast<TJSONObject*>(LDocument.get());
  TJSONObject* LTheme = LRoot->ValueObject(QStringLiteral("Theme"));
  if (TVellocColors* LColors = FEditor->Colors())
  {
    TJSONObject* LJSON = LTheme->ValueObject(QStringLiteral("Colors"));
    for (int i = 0; i < TVellocColors::Count; ++i)
      LJSON->SetValueString(TVellocColors::Name(TVellocColorId(i)), ColorToString(LColors->Get(TVellocColorId(i))));
  }
  if (TVellocFonts* LFonts = FEditor->Fonts())
  {
    TJSONObject* LNames = LTheme->ValueObject(QStringLiteral("Fonts"));
    TJSONObject* LSizes = LTheme->ValueObject(QStringLiteral("FontSizes"));
    for (const QString& LName : TVellocFonts::Names())
    {
      LNames->SetValueString(LName, LFonts->FontByName(LName)->Name());
      LSizes->SetValueString(LName, QString::number(LFonts->FontByName(LName)->Size()));
    }
  }
  if (TVellocFontStyles* LStyles = FEditor->FontStyles())
  {
    TJSONArray* LJSON = LTheme->ValueArray(QStringLiteral("Styles"));
    for (int i = 0; i < TVellocFontStyles::Count; ++i)
    {
      const TFontStyles LValue = LStyles->Get(TVellocFontStyleId(i));
      // Styles with no flags are left out. The importer clears all styles before reading, so they
      // read back as none.
      if (LValue.Raw() == 0)
        continue;
      TJSONObject* LItem = LJSON->AddObject();
      LItem->SetValueString(QStringLiteral("Name"), ThemeStyleName(TVellocFontStyleId(i)));
      LItem->SetValueString(QStringLiteral("Style"), StyleText(LValue));
    }
  }
  QString LText = LRoot->ToJSON(false);
  // Line endings are first folded to LF so that trailing newlines can be stripped in one pass.
  // Every LF then becomes CR LF with exactly one added at the end, so "a\n\n" ends as "a\r\n".
  LText.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  while (LText.endsWith(QLatin1Char('\n')))
    LText.chop(1);
  return LText.replace(QLatin1Char('\n'), QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

void TVellocHighlighterExportJSON::SaveThemeToFile(const QString& AFileName) const
{
  const QByteArray LBytes = ThemeText().toUtf8();
  QSaveFile LFile(AFileName);
  // Unbuffered, so that a short write shows at once and is never committed.
  if (!LFile.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
    throw EJSONExportException(QStringLiteral("Cannot create file \"%1\". %2").arg(AFileName, LFile.errorString()));
  KeepOwnerOf(AFileName, LFile);
  qint64 LWritten = 0;
  // A single write may take fewer bytes than asked, so writing continues from where the last call
  // stopped.
  while (LWritten < LBytes.size())
  {
    const qint64 LCount = LFile.write(LBytes.constData() + LWritten, LBytes.size() - LWritten);
    // The error text is read before cancelWriting, which makes the following commit discard the
    // temporary file.
    if (LCount <= 0)
    {
      const QString LError = LFile.errorString();
      LFile.cancelWriting();
      throw EJSONExportException(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, LError));
    }
    LWritten += LCount;
  }
  // Only a successful commit replaces the target, and a failed one leaves the old file in place.
  if (!LFile.commit())
    throw EJSONExportException(QStringLiteral("Cannot write file \"%1\". %2").arg(AFileName, LFile.errorString()));
}
