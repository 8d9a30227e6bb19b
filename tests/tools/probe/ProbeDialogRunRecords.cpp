// The record dialogs of probe dialog-run: they print the result and the
// records as the options hold them afterwards.

#include "ProbeDialogRunRecords.h"

#include "ModalRunner.h"
#include "Probe.h"
#include "ProbeRecordsJson.h"
#include "RaRuraru.IniFile.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Dialog.Execute.h"
#include "Scrivora.Dialog.HighlightLine.Edit.h"
#include "Scrivora.Dialog.Snippet.Edit.h"
#include "Scrivora.Main.Settings.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"

#include <QDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QScopeGuard>
#include <QTest>

namespace ProbeDialogRunRecords
{

// Writes an array as an array and any other value as an object, all in one-line JSON; a value that
// is neither, such as a plain string, comes out as the empty object {}.
QString Compact(const QJsonValue& AValue)
{
  return QString::fromUtf8(AValue.isArray() ? QJsonDocument(AValue.toArray()).toJson(QJsonDocument::Compact)
                                            : QJsonDocument(AValue.toObject()).toJson(QJsonDocument::Compact));
}

// One object per caption in ExecuteFileStrings, in list order, with the fields of the execute item
// at the same index; the count follows the captions, not the items.
QJsonArray ExecuteItemsJson()
{
  const TOptionsContainer& LOptions = OptionsContainer();
  QJsonArray LItems;
  for (qsizetype LIndex = 0; LIndex < LOptions.ExecuteFileStrings.size(); ++LIndex)
  {
    const TExecuteItem LItem = LOptions.ExecuteFileItems.value(LIndex);
    LItems.append(QJsonObject{{QStringLiteral("caption"), LOptions.ExecuteFileStrings[LIndex]},
                              {QStringLiteral("Filename"), LItem.Filename},
                              {QStringLiteral("WorkingDirectory"), LItem.WorkingDirectory},
                              {QStringLiteral("Parameters"), LItem.Parameters},
                              {QStringLiteral("Shortcut"), LItem.Shortcut},
                              {QStringLiteral("SaveActiveFile"), LItem.SaveActiveFile},
                              {QStringLiteral("ShowOutput"), LItem.ShowOutput}});
  }
  return LItems;
}

} // namespace ProbeDialogRunRecords

// Installs a modal runner for the whole call, so every dialog shown modally here, the nested item
// dialog's too, runs ARunSteps instead of waiting for input; the printed lines come only after the
// dialog returns.
int RunRecordDialog(const QString& AName, const QString& AIniFile, const QString& ARecord,
                    const std::function<int(QWidget*)>& ARunSteps)
{
  using namespace ProbeDialogRunRecords;
  // Any other name returns -1 before the options or the modal runner are touched.
  if (AName != u"ExecuteDialog" && AName != u"HighlightLineEditDialog" && AName != u"SnippetEditDialog")
    return -1;
  OptionsContainer().HighlighterStrings = LanguageDataModule().GetHighlighters();
  OptionsContainer().HighlighterColorStrings = LanguageDataModule().GetHighlighterColors();
  // Only the first nonzero step result is kept; a later failure in a nested run does not replace
  // it.
  int LFailure = 0;
  QString LHighlighter;
  SetModalRunner(
      [&](QDialog* ADialog) -> int
      {
        ADialog->show();
        ADialog->activateWindow();
        // The activation wait's result is ignored: the steps run even if the window never became
        // active.
        const bool LActive = QTest::qWaitForWindowActive(ADialog);
        Q_UNUSED(LActive);
        if (const int LResult = ARunSteps(ADialog); LResult != 0 && LFailure == 0)
          LFailure = LResult;
        // Each run that has an editor child named Velloc overwrites this, so the last such
        // dialog's highlighter is the one printed.
        if (const auto* LEditor = ADialog->findChild<const TVelloc*>(QStringLiteral("Velloc")))
          LHighlighter = LEditor->Highlighter()->Name();
        // Left open by the steps: cancelled.
        return ADialog->isVisible() ? int(mrCancel) : ADialog->result();
      });
  // Clears the runner on every way out of this function, exceptions included, so it never outlives
  // this call.
  const auto LRestore = qScopeGuard([] { SetModalRunner({}); });
  const auto LResult = [](bool AValue)
  { ProbeOut(AValue ? QStringLiteral("result true\n") : QStringLiteral("result false\n")); };
  // Invalid JSON gives an empty object; the ExecuteDialog branch never reads it.
  const QJsonObject LRecord = QJsonDocument::fromJson(ARecord.toUtf8()).object();
  if (AName == u"ExecuteDialog")
  {
    // Without an ini file the execute items already in the options are shown.
    if (!AIniFile.isEmpty())
    {
      TIniFile LIni(AIniFile);
      ReadItemSections(LIni, OptionsContainer());
    }
    LResult(TExecuteDialog::ClassShowModal(nullptr));
    ProbeOut(QStringLiteral("items\n") + Compact(ExecuteItemsJson()) + u'\n');
  }
  else if (AName == u"HighlightLineEditDialog")
  {
    THighlightLineRecord LLine = HighlightLineFromJson(LRecord);
    LResult(ShowHighlightLineEditDialog(nullptr, LLine));
    ProbeOut(QStringLiteral("record ") + Compact(HighlightLineJson(LLine)) + u'\n');
  }
  else
  {
    TSnippetRecord LSnippet = SnippetFromJson(LRecord);
    LResult(ShowSnippetEditDialog(LSnippet, {}));
    ProbeOut(QStringLiteral("record ") + Compact(SnippetJson(LSnippet)) + u'\n');
    ProbeOut(QStringLiteral("editor ") + Compact(QJsonObject{{QStringLiteral("highlighter"), LHighlighter}}) + u'\n');
  }
  // 0 when every step returned 0, whatever the dialogs themselves returned.
  return LFailure;
}
