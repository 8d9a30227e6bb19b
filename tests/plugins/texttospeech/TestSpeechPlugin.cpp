// A speech engine for the tests: it speaks nothing, writes a line per call
// to the file SCRIVORA_TEST_SPEECH_LOG names, and ends a text after
// SCRIVORA_TEST_SPEECH_MS milliseconds (never without that variable).

#include <QFile>
#include <QLocale>
#include <QTextToSpeechEngine>
#include <QTextToSpeechPlugin>
#include <QTimer>
#include <QVoice>

namespace TestSpeechPluginUnit
{

// The log is opened in append mode for every line, so lines from several engines and processes
// pile up in order; without the variable, nothing is written.
void Log(const QString& ALine)
{
  const QString LPath = qEnvironmentVariable("SCRIVORA_TEST_SPEECH_LOG");
  if (LPath.isEmpty())
    return;
  QFile LFile(LPath);
  if (LFile.open(QIODevice::WriteOnly | QIODevice::Append))
    LFile.write(ALine.toUtf8() + '\n');
}

class TTestSpeechEngine final : public QTextToSpeechEngine
{
  Q_OBJECT

public:
  // The single-shot timer ends speech by going back to Ready. Creation is logged, so tests can
  // count engines.
  explicit TTestSpeechEngine(QObject* AParent) : QTextToSpeechEngine(AParent)
  {
    FEnd.setSingleShot(true);
    connect(&FEnd, &QTimer::timeout, this, [this] { SetState(QTextToSpeech::Ready); });
    Log(QStringLiteral("create"));
  }

  QList<QLocale> availableLocales() const override { return {QLocale(QLocale::English)}; }
  QList<QVoice> availableVoices() const override { return {}; }
  // Logs only the text's length, sets the speaking state and starts the end timer.
  void say(const QString& AText) override
  {
    Log(QStringLiteral("say %1").arg(AText.size()));
    SetState(QTextToSpeech::Speaking);
    StartEnd();
  }
  // Stopping the timer first keeps a pending end from moving the engine to Ready after a stop or a
  // pause.
  void stop(QTextToSpeech::BoundaryHint) override
  {
    Log(QStringLiteral("stop"));
    FEnd.stop();
    SetState(QTextToSpeech::Ready);
  }
  void pause(QTextToSpeech::BoundaryHint) override
  {
    Log(QStringLiteral("pause"));
    FEnd.stop();
    SetState(QTextToSpeech::Paused);
  }
  // Restarts the full delay, not what was left of it.
  void resume() override
  {
    Log(QStringLiteral("resume"));
    SetState(QTextToSpeech::Speaking);
    StartEnd();
  }
  double rate() const override { return 0; }
  bool setRate(double) override { return true; }
  double pitch() const override { return 0; }
  bool setPitch(double) override { return true; }
  QLocale locale() const override { return QLocale(QLocale::English); }
  bool setLocale(const QLocale&) override { return true; }
  double volume() const override { return 1; }
  bool setVolume(double) override { return true; }
  QVoice voice() const override { return {}; }
  bool setVoice(const QVoice&) override { return true; }
  QTextToSpeech::State state() const override { return FState; }
  QTextToSpeech::ErrorReason errorReason() const override { return QTextToSpeech::ErrorReason::NoError; }
  QString errorString() const override { return {}; }

private:
  // Emits stateChanged only on a real change, so going to Ready twice signals once.
  void SetState(QTextToSpeech::State AState)
  {
    if (FState == AState)
      return;
    FState = AState;
    Q_EMIT stateChanged(AState);
  }
  // Without a value that parses as an integer, no timer starts, and speaking lasts until stop or
  // pause.
  void StartEnd()
  {
    bool LOk = false;
    const int LMilliseconds = qEnvironmentVariableIntValue("SCRIVORA_TEST_SPEECH_MS", &LOk);
    if (LOk)
      FEnd.start(LMilliseconds);
  }

  QTextToSpeech::State FState = QTextToSpeech::Ready;
  QTimer FEnd;
};

class TTestSpeechPlugin final : public QObject, public QTextToSpeechPlugin
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.qt-project.qt.speech.tts.plugin/6.0" FILE "TestSpeechPlugin.json")
  Q_INTERFACES(QTextToSpeechPlugin)

public:
  // Each call makes a new engine whose parent is AParent; the parameter map and the error string
  // are not used.
  QTextToSpeechEngine* createTextToSpeechEngine(const QVariantMap&, QObject* AParent, QString*) const override
  {
    return new TTestSpeechEngine(AParent);
  }
};

} // namespace TestSpeechPluginUnit

#include "TestSpeechPlugin.moc"
