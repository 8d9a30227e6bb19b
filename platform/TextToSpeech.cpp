#include "TextToSpeech.h"

#include <QTextToSpeech>

TTextVoice::TTextVoice(std::unique_ptr<QTextToSpeech> ASpeech) : FSpeech(std::move(ASpeech))
{
  connect(FSpeech.get(), &QTextToSpeech::stateChanged, this,
          [this](QTextToSpeech::State AState) { StateChanged(int(AState)); });
}

TTextVoice::~TTextVoice()
{
  // A voice that goes must not call back into its owner.
  OnEnd = nullptr;
  if (FSpeech)
    FSpeech->disconnect(this);
}

std::unique_ptr<TTextVoice> TTextVoice::Create(QString& AError)
{
  if (QTextToSpeech::availableEngines().isEmpty())
  {
    AError = QStringLiteral("No speech engine is installed.");
    return nullptr;
  }
  auto LSpeech = std::make_unique<QTextToSpeech>();
  if (LSpeech->state() == QTextToSpeech::Error)
  {
    AError = LSpeech->errorString();
    if (AError.isEmpty())
      AError = QStringLiteral("The speech engine cannot speak.");
    return nullptr;
  }
  return std::unique_ptr<TTextVoice>(new TTextVoice(std::move(LSpeech)));
}

void TTextVoice::Speak(const QString& AText)
{
  if (FSpeech)
    FSpeech->say(AText);
}

void TTextVoice::Pause()
{
  if (FSpeech)
    FSpeech->pause();
}

void TTextVoice::Resume()
{
  if (FSpeech)
    FSpeech->resume();
}

void TTextVoice::Stop()
{
  // The engine stops what it has as it goes; it is asked only once.
  FStopping = true;
  if (FSpeech)
    FSpeech->disconnect(this);
  FSpeech.reset();
}

void TTextVoice::StateChanged(int AState)
{
  const auto LState = QTextToSpeech::State(AState);
  if (LState == QTextToSpeech::Speaking)
    FSpeaking = true;
  else if (LState == QTextToSpeech::Ready && FSpeaking)
  {
    // From speaking back to ready: the text came to its end, unless stopped.
    FSpeaking = false;
    if (!FStopping && OnEnd)
      OnEnd();
  }
}
