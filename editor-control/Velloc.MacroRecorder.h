#pragma once

#include "Exception.h"
#include "Keyboard.h"
#include "Timer.h"
#include "Velloc.KeyCommands.h"
#include "Velloc.Types.h"

#include <QIODevice>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class TCustomVelloc;

class EVellocMacroRecorderException : public Exception
{
public:
  using Exception::Exception;
};

enum class TVellocMacroState : uint8_t
{
  msStopped,
  msRecording,
  msPlaying,
  msPaused
};

// One recorded step. On a stream every event starts with its command code
// (2 bytes); the fields after it are the class's own.
class TVellocMacroEvent
{
public:
  TVellocMacroEvent() = default;
  virtual ~TVellocMacroEvent() = default;
  TVellocMacroEvent(const TVellocMacroEvent&) = delete;
  TVellocMacroEvent& operator=(const TVellocMacroEvent&) = delete;

  virtual void InitializeFromText(const QString& AText) = 0;
  virtual void Initialize(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData) = 0;
  // Reads the fields after the command code from ABytes at AOffset, which
  // moves past them; a field that runs past the end raises
  // EVellocMacroRecorderException.
  virtual void LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset) = 0;
  virtual void Playback(TCustomVelloc* AEditor) = 0;
  // Appends the command code and the fields.
  virtual void SaveToStream(QByteArray& AStream) const = 0;

  uint8_t RepeatCount = 1;
};

class TVellocBasicEvent : public TVellocMacroEvent
{
public:
  void InitializeFromText(const QString& AText) override;
  void Initialize(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData) override;
  void LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset) override;
  void Playback(TCustomVelloc* AEditor) override;
  void SaveToStream(QByteArray& AStream) const override;

  TVellocCommand Command = TKeyCommands::None;
};

class TVellocCharEvent : public TVellocMacroEvent
{
public:
  void InitializeFromText(const QString& AText) override;
  void Initialize(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData) override;
  void LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset) override;
  void Playback(TCustomVelloc* AEditor) override;
  void SaveToStream(QByteArray& AStream) const override;

  QChar Key;
};

class TVellocTextEvent : public TVellocMacroEvent
{
public:
  void InitializeFromText(const QString& AText) override;
  void Initialize(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData) override;
  void LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset) override;
  void Playback(TCustomVelloc* AEditor) override;
  void SaveToStream(QByteArray& AStream) const override;

  QString Value;
};

// A command whose data is a text position. Unlike the others it writes its
// repeat count before its position.
class TVellocPositionEvent : public TVellocBasicEvent
{
public:
  void InitializeFromText(const QString& AText) override;
  void Initialize(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData) override;
  void LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset) override;
  void Playback(TCustomVelloc* AEditor) override;
  void SaveToStream(QByteArray& AStream) const override;

  TVellocTextPosition Position;
};

using TVellocUserCommandEvent =
    std::function<void(QObject* ASender, TVellocCommand ACommand, std::unique_ptr<TVellocMacroEvent>& AEvent)>;

// Records the commands an editor runs, plays them back and keeps them in
// ".mcr" streams. Commands arrive from a control whose MacroRecorder this
// is, or through the command hook of the controls attached here, which also
// get key bindings for the recorder's own record and playback commands.
class TCustomEditorMacroRecorder : public QObject
{
  Q_OBJECT

public:
  explicit TCustomEditorMacroRecorder(QObject* AOwner = nullptr);
  ~TCustomEditorMacroRecorder() override;

  TVellocMacroState State() const { return FState; }
  const QString& MacroName() const { return FMacroName; }
  void SetMacroName(const QString& AValue) { FMacroName = AValue; }
  TCustomVelloc* Editor() const;
  void SetEditor(TCustomVelloc* AValue);
  int32_t EditorCount() const { return int32_t(FEditors.size()); }
  TCustomVelloc* Editors(int32_t AIndex) const { return FEditors.value(AIndex); }
  int32_t EventCount() const { return int32_t(FEvents.size()); }
  TVellocMacroEvent* Events(int32_t AIndex) const;
  bool IsEmpty() const { return FEvents.empty(); }
  TShortCut RecordShortCut() const { return FRecordShortCut; }
  void SetRecordShortCut(TShortCut AValue);
  TShortCut PlaybackShortCut() const { return FPlaybackShortCut; }
  void SetPlaybackShortCut(TShortCut AValue);
  bool SaveMarkerPos() const { return FSaveMarkerPos; }
  void SetSaveMarkerPos(bool AValue) { FSaveMarkerPos = AValue; }
  TVellocCommand RecordCommandId() const { return FRecordCommandId; }
  TVellocCommand PlaybackCommandId() const { return FPlaybackCommandId; }
  // The recorder's own record or playback command.
  bool IsOwnCommand(TVellocCommand ACommand) const;

  TNotifyEvent OnStateChange;
  TVellocUserCommandEvent OnUserCommand;

  void RecordMacro(TCustomVelloc* AEditor);
  void Pause();
  void Resume();
  void Stop();
  // With AUntilEndOfFile the passes go on while each moves the caret down,
  // and at most as many as the text had lines, so a macro that adds lines ends.
  void PlaybackMacro(TCustomVelloc* AEditor, bool AUntilEndOfFile = false);

  void AddEvent(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData);
  void InsertEvent(int32_t AIndex, TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData);
  void AddCustomEvent(std::unique_ptr<TVellocMacroEvent> AEvent);
  void InsertCustomEvent(int32_t AIndex, std::unique_ptr<TVellocMacroEvent> AEvent);
  void DeleteEvent(int32_t AIndex);
  void Clear();

  // -1 when already attached; else the new index.
  int32_t AddEditor(TCustomVelloc* AEditor);
  // The former index; -1 when it was not attached.
  int32_t RemoveEditor(TCustomVelloc* AEditor);

  void SaveToStream(QIODevice& AStream) const;
  // A damaged stream raises EVellocMacroRecorderException ("Invalid macro
  // file" and the byte offset) and leaves the events as they were.
  void LoadFromStream(QIODevice& AStream, bool AClear = true);
  // Through a temporary file renamed over the target: a failed save leaves
  // the old file whole.
  void SaveToFile(const QString& AFileName) const;
  void LoadFromFile(const QString& AFileName);

  // The event object for a command code.
  std::unique_ptr<TVellocMacroEvent> CreateMacroEvent(TVellocCommand ACommand);

private:
  void OnCommand(QObject* ASender, bool AAfterProcessing, bool& AHandled, TVellocCommand& ACommand, QChar& AChar,
                 const TVellocCommandData& AData);
  TVellocHookedCommandEvent Hook();
  void SetState(TVellocMacroState AValue);
  void HookEditor(TCustomVelloc* AEditor, TVellocCommand ACommandId, TShortCut AOldShortCut, TShortCut ANewShortCut);
  void UnhookEditor(TCustomVelloc* AEditor, TVellocCommand ACommandId, TShortCut AShortCut);
  void ChangeShortCut(TShortCut& AField, TShortCut AValue, TVellocCommand ACommandId);
  void EditorDestroyed(QObject* AEditor);

  TVellocMacroState FState = TVellocMacroState::msStopped;
  QString FMacroName;
  QList<TCustomVelloc*> FEditors;
  QList<QMetaObject::Connection> FEditorConnections;
  QPointer<TCustomVelloc> FCurrentEditor;
  std::vector<std::unique_ptr<TVellocMacroEvent>> FEvents;
  TShortCut FRecordShortCut;
  TShortCut FPlaybackShortCut;
  bool FSaveMarkerPos = false;
  TVellocCommand FRecordCommandId;
  TVellocCommand FPlaybackCommandId;
};

class TVellocMacroRecorder : public TCustomEditorMacroRecorder
{
  Q_OBJECT

public:
  using TCustomEditorMacroRecorder::TCustomEditorMacroRecorder;
};
