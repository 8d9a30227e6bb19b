/*
 * Records editor commands as macro events, plays them back through an editor's CommandProcessor,
 * and stores them in a little-endian binary form. Each event kind (basic, char, text, position)
 * can be set up from a command, from a short text or from bytes, and can write itself back as
 * bytes. The recorder is a state machine (stopped, recording, paused, playing) tied to any number
 * of editors. It binds two shortcut command ids in each editor and registers OnCommand as a
 * handler. Before an editor processes a command, OnCommand acts on those two ids. After
 * processing, it appends an event for each other command the current editor ran while recording.
 */
#include "Velloc.MacroRecorder.h"

#include "Velloc.Utils.h"
#include "Velloc.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

namespace
{

using K = TKeyCommands;

// One counter for the process: each recorder takes two ids in turn.
TVellocCommand& NextUserCommandId()
{
  // Each recorder's constructor takes its record id, then its playback id, so the first recorder
  // gets 64000 and 64001 and the next gets 64002 and 64003.
  static TVellocCommand LNext = 64000;
  return LNext;
}

TVellocCommand TakeUserCommandId()
{
  return NextUserCommandId()++;
}

// Only the last id taken goes back.
void GiveBackUserCommandId(TVellocCommand AId)
{
  // The destructor gives back the playback id first and then the record id. For the last recorder
  // built, the counter goes 64002 → 64001 → 64000; ids held by recorders built after it stay
  // taken.
  if (NextUserCommandId() == AId + 1)
    NextUserCommandId() = AId;
}

[[noreturn]] void InvalidMacroFile(const QString& AReason, qsizetype AOffset)
{
  throw EVellocMacroRecorderException(QStringLiteral("Invalid macro file: %1 at byte %2").arg(AReason).arg(AOffset));
}

void Need(const QByteArray& ABytes, qsizetype AOffset, qsizetype ACount)
{
  // Written as a subtraction so that a large count cannot overflow AOffset + ACount; the exception
  // names the offset where the short read began.
  if (ACount > ABytes.size() - AOffset)
    InvalidMacroFile(QStringLiteral("an event is cut off"), AOffset);
}

uint8_t ReadByte(const QByteArray& ABytes, qsizetype& AOffset)
{
  Need(ABytes, AOffset, 1);
  // The offset advances only after Need has passed, so a failed read leaves it where the event
  // began.
  return uint8_t(ABytes[AOffset++]);
}

uint16_t ReadWord(const QByteArray& ABytes, qsizetype& AOffset)
{
  Need(ABytes, AOffset, 2);
  const uint16_t LValue = qFromLittleEndian<uint16_t>(ABytes.constData() + AOffset);
  AOffset += 2;
  return LValue;
}

int32_t ReadInt(const QByteArray& ABytes, qsizetype& AOffset)
{
  Need(ABytes, AOffset, 4);
  const int32_t LValue = qFromLittleEndian<int32_t>(ABytes.constData() + AOffset);
  AOffset += 4;
  return LValue;
}

void WriteByte(QByteArray& AStream, uint8_t AValue)
{
  AStream.append(char(AValue));
}

void WriteWord(QByteArray& AStream, uint16_t AValue)
{
  char LBytes[2];
  qToLittleEndian(AValue, LBytes);
  AStream.append(LBytes, 2);
}

void WriteInt(QByteArray& AStream, int32_t AValue)
{
  char LBytes[4];
  qToLittleEndian(AValue, LBytes);
  AStream.append(LBytes, 4);
}

// A trimmed text read as an integer; ADefault when it is none.
int ReadNumber(const QString& AText, int ADefault)
{
  bool LOk = false;
  // toInt fails on an empty text or on stray characters, and then the default is used.
  const int LValue = TextTrim(AText).toInt(&LOk);
  return LOk ? LValue : ADefault;
}

uint8_t RepeatFromText(const QString& AText)
{
  // A text with no number repeats once.
  return uint8_t(ReadNumber(AText, 1));
}

} // namespace

// ---------------------------------------------------------------------------
// Events.

void TVellocBasicEvent::InitializeFromText(const QString& AText)
{
  // The whole text is the count: "3" gives 3, and "" gives 1.
  RepeatCount = RepeatFromText(AText);
}

void TVellocBasicEvent::Initialize(TVellocCommand ACommand, QChar /*AChar*/, const TVellocCommandData& /*AData*/)
{
  Command = ACommand;
}

void TVellocBasicEvent::LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset)
{
  // The command word has already been read by the recorder's LoadFromStream, so only the repeat
  // byte follows.
  RepeatCount = ReadByte(ABytes, AOffset);
}

void TVellocBasicEvent::Playback(TCustomVelloc* AEditor)
{
  // A repeat count of 0 plays nothing.
  for (int LIndex = 0; LIndex < RepeatCount; ++LIndex)
    AEditor->CommandProcessor(Command, QChar(), {});
}

void TVellocBasicEvent::SaveToStream(QByteArray& AStream) const
{
  // Three bytes, which is the smallest any event takes; the recorder's load relies on this to
  // bound its reserve.
  WriteWord(AStream, Command);
  WriteByte(AStream, RepeatCount);
}

void TVellocCharEvent::InitializeFromText(const QString& AText)
{
  // The first character is the key and the rest is the count: "a3" gives 'a' repeated 3 times, and
  // "" gives a space repeated once.
  Key = AText.isEmpty() ? QChar(u' ') : AText[0];
  RepeatCount = RepeatFromText(AText.mid(1));
}

void TVellocCharEvent::Initialize(TVellocCommand /*ACommand*/, QChar AChar, const TVellocCommandData& AData)
{
  Key = AChar;
  Assert(std::holds_alternative<std::monostate>(AData));
}

void TVellocCharEvent::LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset)
{
  // On disk: command word (already read), key as one UTF-16 unit, repeat byte.
  Key = QChar(ReadWord(ABytes, AOffset));
  RepeatCount = ReadByte(ABytes, AOffset);
}

void TVellocCharEvent::Playback(TCustomVelloc* AEditor)
{
  for (int LIndex = 0; LIndex < RepeatCount; ++LIndex)
    AEditor->CommandProcessor(K::Char, Key, {});
}

void TVellocCharEvent::SaveToStream(QByteArray& AStream) const
{
  WriteWord(AStream, K::Char);
  WriteWord(AStream, Key.unicode());
  WriteByte(AStream, RepeatCount);
}

void TVellocTextEvent::InitializeFromText(const QString& AText)
{
  // The value lies between the first and last quote, with doubled quotes undone: "'it''s' 2" gives
  // Value "it's" and a count of 2. Without a quoted pair, Value is left unchanged.
  const qsizetype LFirst = AText.indexOf(u'\'');
  const qsizetype LLast = AText.lastIndexOf(u'\'');
  if (LFirst >= 0 && LLast > LFirst)
    Value = AText.mid(LFirst + 1, LLast - LFirst - 1).replace(QStringLiteral("''"), QStringLiteral("'"));
  RepeatCount = RepeatFromText(LLast >= 0 ? AText.mid(LLast + 1) : AText);
}

void TVellocTextEvent::Initialize(TVellocCommand /*ACommand*/, QChar /*AChar*/, const TVellocCommandData& AData)
{
  if (const QString* LText = std::get_if<QString>(&AData))
    Value = *LText;
}

void TVellocTextEvent::LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset)
{
  const qsizetype LStart = AOffset;
  // The length counts UTF-16 units including the NUL that SaveToStream appends.
  const int64_t LLength = ReadInt(ABytes, AOffset);
  // The units, then the repeat count, must lie within the bytes left.
  if (LLength < 1 || 2 * LLength > int64_t(ABytes.size() - AOffset) - 1)
    InvalidMacroFile(QStringLiteral("a text length of %1 does not fit").arg(LLength), LStart);
  // Each unit takes 2 bytes and the repeat byte 1 more, so a length of 3 needs 7 bytes left. The
  // 64-bit product keeps a huge length from wrapping past the check.
  QString LText(qsizetype(LLength), Qt::Uninitialized);
  for (qsizetype LIndex = 0; LIndex < LLength; ++LIndex)
    LText[LIndex] = QChar(ReadWord(ABytes, AOffset));
  // Cuts at the first NUL, which drops the terminator and anything stored after it.
  const qsizetype LNul = LText.indexOf(QChar(u'\0'));
  Value = LNul < 0 ? LText : LText.left(LNul);
  RepeatCount = ReadByte(ABytes, AOffset);
}

void TVellocTextEvent::Playback(TCustomVelloc* AEditor)
{
  for (int LIndex = 0; LIndex < RepeatCount; ++LIndex)
    for (const QChar LChar : QString(Value))
      AEditor->CommandProcessor(K::Char, LChar, {});
}

void TVellocTextEvent::SaveToStream(QByteArray& AStream) const
{
  WriteWord(AStream, K::Text);
  // For "abc" the length written is 4, followed by 8 bytes of units with the zero unit written
  // below last.
  WriteInt(AStream, int32_t(Value.size() + 1));
  for (const QChar LChar : Value)
    WriteWord(AStream, LChar.unicode());
  WriteWord(AStream, 0);
  WriteByte(AStream, RepeatCount);
}

void TVellocPositionEvent::InitializeFromText(const QString& AText)
{
  // The base call usually finds no number in "(3, 5) 2" and leaves a count of 1; that count stays
  // when no well-formed position follows.
  TVellocBasicEvent::InitializeFromText(AText);
  const QString LText = TextTrim(AText);
  const qsizetype LOpen = LText.indexOf(u'(');
  const qsizetype LComma = LText.indexOf(u',');
  const qsizetype LClose = LText.indexOf(u')');
  // Since LOpen is already known to be non-negative, a missing comma (-1) or a missing parenthesis
  // also fails these comparisons.
  if (LOpen < 0 || LComma < LOpen || LClose < LComma)
    return;
  Position.Char = ReadNumber(LText.mid(LOpen + 1, LComma - LOpen - 1), 1);
  Position.Line = ReadNumber(LText.mid(LComma + 1, LClose - LComma - 1), 1);
  RepeatCount = RepeatFromText(LText.mid(LClose + 1));
}

void TVellocPositionEvent::Initialize(TVellocCommand ACommand, QChar /*AChar*/, const TVellocCommandData& AData)
{
  Command = ACommand;
  if (const TVellocTextPosition* LPosition = std::get_if<TVellocTextPosition>(&AData))
    Position = *LPosition;
  else
    Position = TVellocTextPosition{1, 0};
}

void TVellocPositionEvent::LoadFromStream(const QByteArray& ABytes, qsizetype& AOffset)
{
  // On disk: command word (already read), repeat byte, then Char and Line as 32-bit ints.
  RepeatCount = ReadByte(ABytes, AOffset);
  Position.Char = ReadInt(ABytes, AOffset);
  Position.Line = ReadInt(ABytes, AOffset);
}

void TVellocPositionEvent::Playback(TCustomVelloc* AEditor)
{
  // {0, 0} stands for no position, so the command is sent once with empty data; otherwise the
  // position goes with it.
  if (Position == TVellocTextPosition{0, 0})
    AEditor->CommandProcessor(Command, QChar(), {});
  else
    AEditor->CommandProcessor(Command, QChar(), Position);
}

void TVellocPositionEvent::SaveToStream(QByteArray& AStream) const
{
  WriteWord(AStream, Command);
  WriteByte(AStream, RepeatCount);
  WriteInt(AStream, Position.Char);
  WriteInt(AStream, Position.Line);
}

// ---------------------------------------------------------------------------
// The recorder.

TCustomEditorMacroRecorder::TCustomEditorMacroRecorder(QObject* AOwner)
    : QObject(AOwner), FMacroName(QStringLiteral("unnamed")), FRecordShortCut(scShift | scCtrl | uint16_t('R')),
      FPlaybackShortCut(scShift | scCtrl | uint16_t('P')), FRecordCommandId(TakeUserCommandId()),
      FPlaybackCommandId(TakeUserCommandId())
{
}

TCustomEditorMacroRecorder::~TCustomEditorMacroRecorder()
{
  // Removing from the end unbinds each editor's shortcuts; the ids are then given back in the
  // reverse of the order they were taken.
  while (!FEditors.isEmpty())
    RemoveEditor(FEditors.last());
  Clear();
  GiveBackUserCommandId(FPlaybackCommandId);
  GiveBackUserCommandId(FRecordCommandId);
}

TCustomVelloc* TCustomEditorMacroRecorder::Editor() const
{
  return FEditors.isEmpty() ? nullptr : FEditors.first();
}

void TCustomEditorMacroRecorder::SetEditor(TCustomVelloc* AValue)
{
  if (AValue == Editor())
    return;
  // The current editor is replaced only when it is the sole one; with several attached, AValue is
  // added alongside them.
  if (FEditors.size() == 1)
    RemoveEditor(FEditors.first());
  if (AValue)
    AddEditor(AValue);
}

TVellocMacroEvent* TCustomEditorMacroRecorder::Events(int32_t AIndex) const
{
  // An index out of range gives nullptr instead of throwing.
  return AIndex >= 0 && AIndex < EventCount() ? FEvents[size_t(AIndex)].get() : nullptr;
}

bool TCustomEditorMacroRecorder::IsOwnCommand(TVellocCommand ACommand) const
{
  return ACommand == FRecordCommandId || ACommand == FPlaybackCommandId;
}

void TCustomEditorMacroRecorder::SetState(TVellocMacroState AValue)
{
  FState = AValue;
  if (OnStateChange)
    OnStateChange(this);
}

void TCustomEditorMacroRecorder::RecordMacro(TCustomVelloc* AEditor)
{
  if (FState != TVellocMacroState::msStopped)
    throw EVellocMacroRecorderException(QStringLiteral("Cannot record macro; already recording or playing"));
  // Starting a recording discards the events of the previous macro.
  Clear();
  FEvents.reserve(512);
  FCurrentEditor = AEditor;
  SetState(TVellocMacroState::msRecording);
}

void TCustomEditorMacroRecorder::Pause()
{
  if (FState != TVellocMacroState::msRecording)
    throw EVellocMacroRecorderException(QStringLiteral("Can only pause when recording"));
  SetState(TVellocMacroState::msPaused);
}

void TCustomEditorMacroRecorder::Resume()
{
  if (FState != TVellocMacroState::msPaused)
    throw EVellocMacroRecorderException(QStringLiteral("Can only resume when paused"));
  SetState(TVellocMacroState::msRecording);
}

void TCustomEditorMacroRecorder::Stop()
{
  if (FState == TVellocMacroState::msStopped)
    return;
  FCurrentEditor = nullptr;
  // Only an empty recording gives back its reserved room; recorded events keep their capacity.
  if (FEvents.empty())
    FEvents.shrink_to_fit();
  SetState(TVellocMacroState::msStopped);
}

void TCustomEditorMacroRecorder::PlaybackMacro(TCustomVelloc* AEditor, bool AUntilEndOfFile)
{
  if (FState != TVellocMacroState::msStopped)
    throw EVellocMacroRecorderException(QStringLiteral("Cannot playback macro; already playing or recording"));
  if (!AEditor)
    return;
  // A QPointer notices if the editor is destroyed by a played command: the event loop stops and
  // the moved-down test fails.
  const QPointer<TCustomVelloc> LEditor(AEditor);
  // The line count, or 1 for an empty text, caps the passes made until the end of the file.
  const int32_t LMaxPasses = std::max(1, AEditor->Lines()->Count());
  int32_t LPasses = 0;
  bool LMovedDown = false;
  // Each pass plays every event. With AUntilEndOfFile, a macro that moves the caret down is run
  // again until a pass leaves the caret on or above its start line, or the pass cap is reached.
  do
  {
    const int32_t LStartLine = AEditor->TextPosition().Line;
    SetState(TVellocMacroState::msPlaying);
    try
    {
      for (size_t LIndex = 0; LIndex < FEvents.size() && LEditor; ++LIndex)
      {
        FEvents[LIndex]->Playback(AEditor);
        // A played event may change the state (for example, stopping the recorder), which ends
        // this pass.
        if (FState != TVellocMacroState::msPlaying)
          break;
      }
    }
    catch (...)
    {
      // Returns the recorder to stopped before the exception passes on, so it is not left stuck in
      // the playing state.
      if (FState == TVellocMacroState::msPlaying)
        SetState(TVellocMacroState::msStopped);
      throw;
    }
    if (FState == TVellocMacroState::msPlaying)
      SetState(TVellocMacroState::msStopped);
    ++LPasses;
    LMovedDown = LEditor && AEditor->TextPosition().Line > LStartLine;
  } while (AUntilEndOfFile && LMovedDown && LPasses < LMaxPasses);
}

std::unique_ptr<TVellocMacroEvent> TCustomEditorMacroRecorder::CreateMacroEvent(TVellocCommand ACommand)
{
  // Go-to and bookmark commands carry a position; this event's Initialize sets the command itself,
  // but it is set here as well.
  if (ACommand == K::GoToXY || ACommand == K::SelectionGoToXY ||
      (ACommand >= K::SetBookmark1 && ACommand <= K::SetBookmark9))
  {
    auto LEvent = std::make_unique<TVellocPositionEvent>();
    LEvent->Command = ACommand;
    return LEvent;
  }
  if (ACommand == K::Char)
    return std::make_unique<TVellocCharEvent>();
  if (ACommand == K::Text)
    return std::make_unique<TVellocTextEvent>();
  // Commands above 1000 are offered to OnUserCommand first; if it supplies no event, a basic event
  // records the bare command.
  if (ACommand > 1000 && OnUserCommand)
  {
    std::unique_ptr<TVellocMacroEvent> LEvent;
    OnUserCommand(this, ACommand, LEvent);
    if (LEvent)
      return LEvent;
  }
  auto LEvent = std::make_unique<TVellocBasicEvent>();
  LEvent->Command = ACommand;
  return LEvent;
}

void TCustomEditorMacroRecorder::AddEvent(TVellocCommand ACommand, QChar AChar, const TVellocCommandData& AData)
{
  InsertEvent(EventCount(), ACommand, AChar, AData);
}

void TCustomEditorMacroRecorder::InsertEvent(int32_t AIndex, TVellocCommand ACommand, QChar AChar,
                                             const TVellocCommandData& AData)
{
  std::unique_ptr<TVellocMacroEvent> LEvent = CreateMacroEvent(ACommand);
  LEvent->Initialize(ACommand, AChar, AData);
  InsertCustomEvent(AIndex, std::move(LEvent));
}

void TCustomEditorMacroRecorder::AddCustomEvent(std::unique_ptr<TVellocMacroEvent> AEvent)
{
  InsertCustomEvent(EventCount(), std::move(AEvent));
}

void TCustomEditorMacroRecorder::InsertCustomEvent(int32_t AIndex, std::unique_ptr<TVellocMacroEvent> AEvent)
{
  if (!AEvent)
    return;
  // The index is clamped: -5 inserts at the front, and any index past the end appends.
  const size_t LIndex = size_t(std::clamp(AIndex, 0, EventCount()));
  FEvents.insert(FEvents.begin() + qsizetype(LIndex), std::move(AEvent));
}

void TCustomEditorMacroRecorder::DeleteEvent(int32_t AIndex)
{
  if (AIndex >= 0 && AIndex < EventCount())
    FEvents.erase(FEvents.begin() + AIndex);
}

void TCustomEditorMacroRecorder::Clear()
{
  while (!FEvents.empty())
    FEvents.pop_back();
  FEvents.shrink_to_fit();
}

TVellocHookedCommandEvent TCustomEditorMacroRecorder::Hook()
{
  return TVellocHookedCommandEvent::Make(this, &TCustomEditorMacroRecorder::OnCommand);
}

int32_t TCustomEditorMacroRecorder::AddEditor(TCustomVelloc* AEditor)
{
  // Returns -1 for null or for an editor already attached; otherwise returns its index.
  if (!AEditor || FEditors.contains(AEditor))
    return -1;
  FEditors.append(AEditor);
  // Connections are kept at the same index as their editors, so the two lists stay parallel.
  FEditorConnections.append(connect(AEditor, &QObject::destroyed, this, &TCustomEditorMacroRecorder::EditorDestroyed));
  // An old shortcut of 0 makes HookEditor add new key commands rather than rebind existing ones.
  HookEditor(AEditor, FRecordCommandId, 0, FRecordShortCut);
  HookEditor(AEditor, FPlaybackCommandId, 0, FPlaybackShortCut);
  return int32_t(FEditors.size() - 1);
}

int32_t TCustomEditorMacroRecorder::RemoveEditor(TCustomVelloc* AEditor)
{
  if (FEditors.isEmpty())
    return -1;
  const int32_t LIndex = int32_t(FEditors.indexOf(AEditor));
  if (LIndex < 0)
    return -1;
  // takeAt and removeAt at the same index keep the editor and connection lists in step.
  disconnect(FEditorConnections.takeAt(LIndex));
  FEditors.removeAt(LIndex);
  UnhookEditor(AEditor, FRecordCommandId, FRecordShortCut);
  UnhookEditor(AEditor, FPlaybackCommandId, FPlaybackShortCut);
  if (FCurrentEditor == AEditor)
    FCurrentEditor = nullptr;
  return LIndex;
}

// A control being destroyed is only forgotten: it can no longer be asked
// to drop its bindings.
void TCustomEditorMacroRecorder::EditorDestroyed(QObject* AEditor)
{
  // Walking backwards lets removeAt run without skipping the entry that slides into the freed
  // slot.
  for (qsizetype LIndex = FEditors.size() - 1; LIndex >= 0; --LIndex)
    if (static_cast<QObject*>(FEditors[LIndex]) == AEditor)
    {
      FEditors.removeAt(LIndex);
      FEditorConnections.removeAt(LIndex);
    }
}

void TCustomEditorMacroRecorder::HookEditor(TCustomVelloc* AEditor, TVellocCommand ACommandId, TShortCut AOldShortCut,
                                            TShortCut ANewShortCut)
{
  // A zero shortcut binds nothing.
  if (ANewShortCut == 0)
    return;
  TVellocKeyCommands* LKeys = AEditor->KeyCommands();
  // When the old binding is found, only its shortcut changes and the function returns; the handler
  // was registered when the key command was first added.
  if (AOldShortCut != 0)
    for (int32_t LIndex = 0; LIndex < LKeys->Count(); ++LIndex)
    {
      TVellocKeyCommand* LItem = LKeys->Items(LIndex);
      if (LItem->ShortCut() == AOldShortCut && LItem->Command() == ACommandId)
      {
        LItem->SetShortCut(ANewShortCut);
        return;
      }
    }
  uint16_t LKey = 0;
  TShiftState LShift;
  ShortCutToKey(ANewShortCut, LKey, LShift);
  LKeys->Add(ACommandId, LShift, LKey);
  // Registration happens once per added key command, so AddEditor registers the handler twice.
  AEditor->RegisterCommandHandler(Hook(), this);
}

void TCustomEditorMacroRecorder::UnhookEditor(TCustomVelloc* AEditor, TVellocCommand ACommandId, TShortCut AShortCut)
{
  // The handler is unregistered first; the loop then deletes matching key commands from the end so
  // that indexes stay valid.
  AEditor->UnregisterCommandHandler(Hook());
  TVellocKeyCommands* LKeys = AEditor->KeyCommands();
  for (int32_t LIndex = LKeys->Count() - 1; LIndex >= 0; --LIndex)
  {
    const TVellocKeyCommand* LItem = LKeys->Items(LIndex);
    if (LItem->ShortCut() == AShortCut && LItem->Command() == ACommandId)
      LKeys->Delete(LIndex);
  }
}

void TCustomEditorMacroRecorder::ChangeShortCut(TShortCut& AField, TShortCut AValue, TVellocCommand ACommandId)
{
  if (AField == AValue)
    return;
  const TShortCut LOld = AField;
  AField = AValue;
  // Setting a shortcut to 0 unbinds it in every editor; any other value rebinds the old key
  // command or adds one.
  for (TCustomVelloc* LEditor : FEditors)
    if (AValue == 0)
      UnhookEditor(LEditor, ACommandId, LOld);
    else
      HookEditor(LEditor, ACommandId, LOld, AValue);
}

void TCustomEditorMacroRecorder::SetRecordShortCut(TShortCut AValue)
{
  ChangeShortCut(FRecordShortCut, AValue, FRecordCommandId);
}

void TCustomEditorMacroRecorder::SetPlaybackShortCut(TShortCut AValue)
{
  ChangeShortCut(FPlaybackShortCut, AValue, FPlaybackCommandId);
}

void TCustomEditorMacroRecorder::OnCommand(QObject* ASender, bool AAfterProcessing, bool& AHandled,
                                           TVellocCommand& ACommand, QChar& AChar, const TVellocCommandData& AData)
{
  // Commands coming from anything other than an editor are ignored.
  auto* LEditor = qobject_cast<TCustomVelloc*>(ASender);
  if (!LEditor)
    return;
  using enum TVellocMacroState;
  if (AAfterProcessing)
  {
    // A control whose MacroRecorder this is has recorded the command already.
    if (LEditor != FCurrentEditor || FState != msRecording || AHandled || ACommand == K::None ||
        IsOwnCommand(ACommand) || static_cast<QObject*>(LEditor->MacroRecorder()) == this)
      return;
    std::unique_ptr<TVellocMacroEvent> LEvent = CreateMacroEvent(ACommand);
    LEvent->Initialize(ACommand, AChar, AData);
    // A bookmark set without an explicit position records the caret, so playback places the
    // bookmark where it was set.
    if (FSaveMarkerPos && ACommand >= K::SetBookmark1 && ACommand <= K::SetBookmark9 &&
        std::holds_alternative<std::monostate>(AData))
      if (auto* LPosition = dynamic_cast<TVellocPositionEvent*>(LEvent.get()))
        LPosition->Position = LEditor->TextPosition();
    AddCustomEvent(std::move(LEvent));
    return;
  }
  // Before processing, only the recorder's own ids matter. From stopped, record starts a recording
  // and playback plays the macro. While recording, playback pauses and record stops. While paused,
  // playback resumes. Any other case is passed through.
  if (FState == msStopped && ACommand == FRecordCommandId)
    RecordMacro(LEditor);
  else if (FState == msStopped && ACommand == FPlaybackCommandId)
    PlaybackMacro(LEditor, false);
  else if (FState == msRecording && ACommand == FPlaybackCommandId)
    Pause();
  else if (FState == msRecording && ACommand == FRecordCommandId)
    Stop();
  else if (FState == msPaused && ACommand == FPlaybackCommandId)
    Resume();
  else
    return;
  // Marking the command as handled keeps the editor from processing the recorder's own ids.
  AHandled = true;
}

void TCustomEditorMacroRecorder::SaveToStream(QIODevice& AStream) const
{
  QByteArray LBytes;
  // File layout: a 32-bit event count, then each event's bytes, beginning with its command word.
  WriteInt(LBytes, EventCount());
  for (const auto& LEvent : FEvents)
    LEvent->SaveToStream(LBytes);
  // A short write raises an exception carrying the device's error text.
  if (AStream.write(LBytes) != LBytes.size())
    throw EVellocMacroRecorderException(QStringLiteral("Cannot write the macro: %1").arg(AStream.errorString()));
}

void TCustomEditorMacroRecorder::LoadFromStream(QIODevice& AStream, bool AClear)
{
  Stop();
  // The stream's own bytes bound every size read from it.
  const QByteArray LBytes = AStream.readAll();
  qsizetype LOffset = 0;
  const int32_t LCount = ReadInt(LBytes, LOffset);
  if (LCount < 0)
    InvalidMacroFile(QStringLiteral("a negative event count"), 0);
  std::vector<std::unique_ptr<TVellocMacroEvent>> LLoaded;
  // Every event takes at least 3 bytes, so a large count in a short file cannot reserve more than
  // size/3 slots.
  LLoaded.reserve(size_t(std::min<qsizetype>(LCount, LBytes.size() / 3)));
  // Reading stops at the end of the bytes or at the count, whichever comes first; trailing bytes
  // past the count are ignored.
  while (LOffset < LBytes.size() && int32_t(LLoaded.size()) < LCount)
  {
    const TVellocCommand LCode = ReadWord(LBytes, LOffset);
    std::unique_ptr<TVellocMacroEvent> LEvent = CreateMacroEvent(LCode);
    // Empty data gives position events {1, 0} before their stored fields overwrite it.
    LEvent->Initialize(LCode, QChar(), {});
    LEvent->LoadFromStream(LBytes, LOffset);
    LLoaded.push_back(std::move(LEvent));
  }
  // Events are parsed into LLoaded first, so a malformed file throws before the current macro is
  // cleared.
  if (AClear)
    Clear();
  for (auto& LEvent : LLoaded)
    FEvents.push_back(std::move(LEvent));
}

void TCustomEditorMacroRecorder::SaveToFile(const QString& AFileName) const
{
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves the old file intact.
  QSaveFile LFile(AFileName);
  if (!LFile.open(QIODevice::WriteOnly))
    throw EVellocMacroRecorderException(
        QStringLiteral("Cannot write the macro file %1: %2").arg(AFileName, LFile.errorString()));
  SaveToStream(LFile);
  if (!LFile.commit())
    throw EVellocMacroRecorderException(
        QStringLiteral("Cannot write the macro file %1: %2").arg(AFileName, LFile.errorString()));
}

void TCustomEditorMacroRecorder::LoadFromFile(const QString& AFileName)
{
  QFile LFile(AFileName);
  if (!LFile.open(QIODevice::ReadOnly))
    throw EVellocMacroRecorderException(
        QStringLiteral("Cannot open the macro file %1: %2").arg(AFileName, LFile.errorString()));
  LoadFromStream(LFile, true);
  // The macro is named after the file without its last suffix: "edit.v1.mac" gives "edit.v1".
  FMacroName = QFileInfo(AFileName).completeBaseName();
}
