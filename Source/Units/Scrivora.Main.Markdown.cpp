// The Markdown preview's "Save as..." from the main window.

#include "Scrivora.Main.Markdown.h"

#include "FileDialog.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Actions.h"
#include "Scrivora.Main.h"
#include "Scrivora.Markdown.Preview.h"
#include "Scrivora.Options.Container.h"

#include <QRegularExpression>
#include <QSaveFile>

namespace MainMarkdownUnit
{
namespace
{

QString TextOrEnglish(const QString& AText, const QString& AEnglish)
{
  return AText.isEmpty() ? AEnglish : AText;
}

// The page line by line, each line ended, after the UTF-8 mark; written whole
// or not at all.
void SavePage(const QString& APage, const QString& AFilename)
{
  // Splits on any of the three line endings; "\r\n" is tried first, so a Windows pair counts as
  // one break, not two.
  static const QRegularExpression LBreak(QStringLiteral("\r\n|\r|\n"));
  QByteArray LBytes("\xEF\xBB\xBF");
  // An empty page saves only the mark. Otherwise every split piece gets '\n', so "a\r\nb" becomes
  // "a\n" then "b\n", and a page ending in a break, like "a\n", splits into "a" and "" and saves
  // as "a\n\n".
  if (!APage.isEmpty())
    for (const QString& LLine : APage.split(LBreak))
      LBytes += LLine.toUtf8() + '\n';
  // QSaveFile writes to a temporary file and replaces the target only on commit(), so a failed or
  // short write leaves any existing file unchanged.
  QSaveFile LFile(AFilename);
  // Fails at the first step that fails: open, a short write, or commit. errorString() then gives
  // that step's reason.
  if (!LFile.open(QIODevice::WriteOnly) || LFile.write(LBytes) != LBytes.size() || !LFile.commit())
    ShowErrorMessage(QStringLiteral("Cannot save \"%1\": %2").arg(AFilename, LFile.errorString()));
}

void SaveAs(TMainForm& AForm)
{
  // Nothing is saved without an active editor and tab, or when the tab's preview is not a
  // TMarkdownViewer.
  TEditor* LEditor = AForm.ActiveEditor();
  TsTabSheet* LPage = LEditor ? LEditor->GetActivePage() : nullptr;
  if (!LPage)
    return;
  const auto* LViewer = qobject_cast<const TMarkdownViewer*>(LPage->Previews().MarkdownPreviewHtmlViewer);
  if (!LViewer)
    return;
  const TLanguageDataModule& LTexts = LanguageDataModule();
  TSaveDialogRequest LRequest;
  LRequest.Parent = &AForm;
  LRequest.Title = TextOrEnglish(LTexts.GetConstant(QStringLiteral("SaveAs")), QStringLiteral("Save As"));
  // The file type's text up to its masks, then the one mask.
  LRequest.Filter = QtNameFilter(
      TextOrEnglish(LTexts.GetFileTypes(QStringLiteral("HTML with Scripts")), QStringLiteral("HTML files")),
      QStringLiteral("*.html"));
  LRequest.DefaultExt = QStringLiteral("html");
  // An empty name means the dialog was cancelled; nothing is written then.
  const QString LFilename = RunSaveDialog(LRequest);
  if (!LFilename.isEmpty())
    SavePage(LViewer->Page(), LFilename);
}

} // namespace
} // namespace MainMarkdownUnit

void RegisterMarkdownSaveAsHandler(TMainForm& AForm)
{
  AForm.ActionList.SetHandler(QStringLiteral("ActionMarkdownSaveAs"),
                              [&AForm](QObject*) { MainMarkdownUnit::SaveAs(AForm); });
}
