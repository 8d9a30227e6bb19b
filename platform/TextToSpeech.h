#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QTextToSpeech;

// A voice that reads a text aloud in the background, on the desktop's speech
// engine. OnEnd runs on the main thread when a text has been read to its end
// (not after Stop).
class TTextVoice : public QObject
{
  Q_OBJECT

public:
  ~TTextVoice() override;

  // A new voice, or nullptr and the engine's reason when none can speak.
  static std::unique_ptr<TTextVoice> Create(QString& AError);

  void Speak(const QString& AText);
  void Pause();
  void Resume();
  // Discards what is left of the text and lets the engine go: the voice
  // says nothing more.
  void Stop();

  std::function<void()> OnEnd;

private:
  explicit TTextVoice(std::unique_ptr<QTextToSpeech> ASpeech);
  void StateChanged(int AState);

  std::unique_ptr<QTextToSpeech> FSpeech;
  bool FSpeaking = false;
  bool FStopping = false;
};
