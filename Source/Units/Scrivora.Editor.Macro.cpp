// Macros of the active editor (record, pause, stop, play, save, load) and the
// document read aloud.

#include "FileDialog.h"
#include "RaRuraru.Messages.h"
#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.Commands.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "TextToSpeech.h"
#include "Velloc.MacroRecorder.h"
#include "Velloc.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonObject>

namespace EditorMacroUnit
{
namespace
{

// GetMacroRecordPauseImageIndex returns CPauseImageIndex while a macro is recording, and this
// index otherwise.
constexpr int32_t CRecordImageIndex = 88;
constexpr int32_t CPauseImageIndex = 89;

QString TextOrEnglish(const QString& AText, const QString& AEnglish)
{
  return AText.isEmpty() ? AEnglish : AText;
}

// section(u'|', 0, 0) returns the whole text when it holds no "|". An empty description falls back
// to the English "Macro files".
QString MacroFilter()
{
  // The language text is "Description|*.mcr"; the dialog takes the description.
  const QString LText = LanguageDataModule().GetFileTypes(QStringLiteral("Macro"));
  return QtNameFilter(TextOrEnglish(LText.section(u'|', 0, 0), QStringLiteral("Macro files")), QStringLiteral("*.mcr"));
}

// Returns null when the editor has no recorder and ACreate is false; with ACreate true it makes
// one on first use.
TVellocMacroRecorder* RecorderOf(TVelloc* AEditor, bool ACreate)
{
  if (!AEditor->MacroRecorder() && ACreate)
    AEditor->SetMacroRecorder(new TVellocMacroRecorder(AEditor));
  return AEditor->MacroRecorder();
}

} // namespace
} // namespace EditorMacroUnit

// The same method serves the record and pause commands, so one command steps the recorder through
// its states. A missing recorder is created and starts recording, stopped asks before clearing and
// recording anew, recording pauses, paused resumes, and playing is left alone.
void TEditor::RecordMacro()
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  using enum TVellocMacroState;
  if (!LEditor->MacroRecorder())
  {
    EditorMacroUnit::RecorderOf(LEditor, true)->RecordMacro(LEditor);
    return;
  }
  TVellocMacroRecorder* LRecorder = LEditor->MacroRecorder();
  switch (LRecorder->State())
  {
  case msStopped:
    if (ConfirmYesNo(
            EditorMacroUnit::TextOrEnglish(LanguageDataModule().GetYesOrNoMessage(QStringLiteral("RecordMacro")),
                                           QStringLiteral("Record a new macro, are you sure?"))))
    {
      LRecorder->Clear();
      LRecorder->RecordMacro(LEditor);
    }
    break;
  case msRecording: LRecorder->Pause(); break;
  case msPaused: LRecorder->Resume(); break;
  case msPlaying: break;
  }
}

void TEditor::StopMacro()
{
  // Does nothing when the active editor has no recorder yet.
  if (TVelloc* LEditor = GetActiveEditor(); LEditor && LEditor->MacroRecorder())
    LEditor->MacroRecorder()->Stop();
}

void TEditor::PlaybackMacro(bool AUntilEndOfFile)
{
  if (TVelloc* LEditor = GetActiveEditor(); LEditor && LEditor->MacroRecorder())
  {
    LEditor->MacroRecorder()->PlaybackMacro(LEditor, AUntilEndOfFile);
    // The caption is refreshed once playback has returned.
    RefreshCaption(LEditor);
  }
}

void TEditor::SaveMacro(const QString& AFilename)
{
  TVelloc* LEditor = GetActiveEditor();
  if (TVellocMacroRecorder* LRecorder = LEditor ? LEditor->MacroRecorder() : nullptr)
  {
    QString LFilename = AFilename;
    // An empty name asks through the save dialog. If the dialog is cancelled the name stays empty,
    // and nothing is saved or added to the reopen list.
    if (LFilename.isEmpty())
    {
      TSaveDialogRequest LRequest;
      LRequest.Parent = FPageControl->window();
      LRequest.Title = EditorMacroUnit::TextOrEnglish(LanguageDataModule().GetConstant(QStringLiteral("SaveAs")),
                                                      QStringLiteral("Save As"));
      LRequest.Filter = EditorMacroUnit::MacroFilter();
      LRequest.DefaultExt = QStringLiteral("mcr");
      LFilename = RunSaveDialog(LRequest);
    }
    if (!LFilename.isEmpty())
    {
      LRecorder->SaveToFile(LFilename);
      AddToMacroReopenFiles(LFilename);
    }
  }
  // The reopen menu follows, whatever happened.
  if (CreateMacroReopenList)
    CreateMacroReopenList();
}

void TEditor::LoadMacro(const QString& AFilename)
{
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  // The recorder is created before the dialog opens, so it exists even if the user then cancels.
  TVellocMacroRecorder* LRecorder = EditorMacroUnit::RecorderOf(LEditor, true);
  QString LFilename = AFilename;
  if (LFilename.isEmpty())
  {
    TOpenDialogRequest LRequest;
    LRequest.Parent = FPageControl->window();
    LRequest.Title = EditorMacroUnit::TextOrEnglish(LanguageDataModule().GetConstant(QStringLiteral("Open")),
                                                    QStringLiteral("Open"));
    LRequest.Filter = EditorMacroUnit::MacroFilter();
    LRequest.InitialDir = QDir::currentPath();
    LRequest.MultiSelect = false;
    const QStringList LChosen = RunOpenDialog(LRequest);
    if (LChosen.isEmpty())
      return;
    LFilename = LChosen.first();
  }
  try
  {
    LRecorder->LoadFromFile(LFilename);
  }
  catch (const std::exception& E)
  {
    // An error deriving from Exception shows its own Message; any other std::exception shows
    // what() decoded as local 8-bit text.
    const auto* LException = dynamic_cast<const Exception*>(&E);
    ShowErrorMessage(LException ? LException->Message() : QString::fromLocal8Bit(E.what()));
  }
}

int32_t TEditor::GetMacroRecordPauseImageIndex() const
{
  const TVelloc* LEditor = GetActiveEditor();
  const TVellocMacroRecorder* LRecorder = LEditor ? LEditor->MacroRecorder() : nullptr;
  return LRecorder && LRecorder->State() == TVellocMacroState::msRecording ? EditorMacroUnit::CPauseImageIndex
                                                                           : EditorMacroUnit::CRecordImageIndex;
}

void TEditor::StartSpeaking()
{
  auto* LVoice = static_cast<TTextVoice*>(FVoice.get());
  // Resuming needs only a paused voice, not an active editor. A paused flag with no voice falls
  // through and starts speaking afresh.
  if (FSpeakingPaused && LVoice)
  {
    LVoice->Resume();
    FSpeakingPaused = false;
    return;
  }
  TVelloc* LEditor = GetActiveEditor();
  if (!LEditor)
    return;
  const QString LText = LEditor->Text();
  // An empty document starts nothing and creates no voice.
  if (LText.isEmpty())
    return;
  if (!LVoice)
  {
    QString LError;
    std::unique_ptr<TTextVoice> LNew = TTextVoice::Create(LError);
    if (!LNew)
    {
      // Nothing can speak: say why, and stay silent.
      ShowErrorMessage(LError);
      return;
    }
    // The callback resets both flags, so the speaking state follows the voice reaching its end,
    // not only the stop command.
    LNew->OnEnd = [this]
    {
      FSpeaking = false;
      FSpeakingPaused = false;
      RequestActionRefresh();
    };
    LVoice = LNew.get();
    FVoice = std::move(LNew);
  }
  FSpeaking = true;
  LVoice->Speak(LText);
}

void TEditor::PauseSpeaking()
{
  if (auto* LVoice = static_cast<TTextVoice*>(FVoice.get()))
    LVoice->Pause();
  // The flag is set even without a voice; StartSpeaking then ignores it, because resuming requires
  // a voice.
  FSpeakingPaused = true;
}

void TEditor::StopSpeaking()
{
  if (!GetActiveEditor())
    return;
  FSpeaking = false;
  FSpeakingPaused = false;
  // Destroying the voice after stopping means the next start creates a new one and speaks the
  // active editor's current text from the beginning.
  if (auto* LVoice = static_cast<TTextVoice*>(FVoice.get()))
  {
    LVoice->Stop();
    FVoice.reset();
  }
}

void RegisterEditorMacroOperations()
{
  using enum TEditorCommand;
  using TMethod = void (TEditor::*)();
  const std::pair<TEditorCommand, TMethod> LPlain[] = {
      {ecMacroRecord, &TEditor::RecordMacro},     {ecMacroPause, &TEditor::RecordMacro},
      {ecMacroStop, &TEditor::StopMacro},         {ecSpeakingStart, &TEditor::StartSpeaking},
      {ecSpeakingPause, &TEditor::PauseSpeaking}, {ecSpeakingStop, &TEditor::StopSpeaking}};
  for (const auto& [LCommand, LMethod] : LPlain)
    SetCommandOperation(LCommand,
                        [AMethod = LMethod](TMainForm& F, const TCommandArg&) { (F.ActiveEditor()->*AMethod)(); });
  // The dispatcher hands the until-the-end flag as 0 or 1.
  for (const TEditorCommand LCommand : {ecMacroPlayback, ecMacroPlaybackUntilEndOfFile})
    SetCommandOperation(LCommand, [](TMainForm& F, const TCommandArg& AData)
                        { F.ActiveEditor()->PlaybackMacro(AData.IsInteger() && AData.Integer() != 0); });
  // A non-text argument gives an empty name, which makes the save or load ask through a dialog.
  const auto LName = [](const TCommandArg& AData) { return AData.IsText() ? AData.Text() : QString(); };
  SetCommandOperation(ecMacroSave,
                      [LName](TMainForm& F, const TCommandArg& AData) { F.ActiveEditor()->SaveMacro(LName(AData)); });
  for (const TEditorCommand LCommand : {ecMacroOpen, ecMacroReopenFile})
    SetCommandOperation(LCommand,
                        [LName](TMainForm& F, const TCommandArg& AData) { F.ActiveEditor()->LoadMacro(LName(AData)); });
}

QJsonObject MacroTestState(const TEditor& AEditor)
{
  const TVelloc* LEditor = AEditor.GetActiveEditor();
  const TVellocMacroRecorder* LRecorder = LEditor ? LEditor->MacroRecorder() : nullptr;
  // The recorder state's integer value indexes this table; "none" is reported when there is no
  // recorder.
  static const char* const CStates[] = {"stopped", "recording", "playing", "paused"};
  return QJsonObject{{QStringLiteral("state"),
                      LRecorder ? QString::fromLatin1(CStates[int(LRecorder->State())]) : QStringLiteral("none")},
                     {QStringLiteral("events"), LRecorder ? LRecorder->EventCount() : 0},
                     {QStringLiteral("imageIndex"), AEditor.GetMacroRecordPauseImageIndex()}};
}

QJsonObject SpeechTestState(const TEditor& AEditor)
{
  return QJsonObject{{QStringLiteral("speaking"), AEditor.Speaking()},
                     {QStringLiteral("paused"), AEditor.SpeakingPaused()}};
}
