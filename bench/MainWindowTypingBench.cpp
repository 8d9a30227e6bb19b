// Typing into a large document in the main window against typing into a bare
// editor control: what the window adds per key (its filter, the refresh
// requests, the status) must stay small.

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Velloc.Highlighter.h"
#include "Velloc.Lines.h"
#include "Velloc.WordWrap.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryFile>
#include <QTest>
#include <QWidget>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <unistd.h>

namespace
{

constexpr int CLineCount = 100'000;
constexpr int CTypedCount = 10'000;
// Typed one key per event-loop turn, as a person types: every deferred
// refresh a key asks for runs before the next key.
constexpr int CKeyByKeyCount = 1'000;

const QString& TypingFile()
{
  static const QString GFile = []
  {
    const QString LName = QDir::temp().filePath(QStringLiteral("scrivora-bench-typing-%1.txt").arg(getpid()));
    std::atexit(
        [] { QFile::remove(QDir::temp().filePath(QStringLiteral("scrivora-bench-typing-%1.txt").arg(getpid()))); });
    QFile LFile(LName);
    if (!LFile.open(QIODevice::WriteOnly))
      std::abort();
    for (int LLine = 0; LLine < CLineCount; ++LLine)
      LFile.write(QByteArray("line ") + QByteArray::number(LLine) + " of the document with some words in it\n");
    return LName;
  }();
  return GFile;
}

const QString& TypedText()
{
  static const QString GText = []
  {
    // Lines of about sixty characters, as a user types them.
    QString LText;
    qsizetype LLineStart = 0;
    while (LText.size() < CTypedCount)
      if (LText.size() - LLineStart > 48)
      {
        LText += QStringLiteral("words\n");
        LLineStart = LText.size();
      }
      else
        LText += QStringLiteral("typed words ");
    LText.truncate(CTypedCount);
    return LText;
  }();
  return GText;
}

// A character as its key: a line break is the Return key (a "\n" sent as text
// lands in the line as a character, and the line grows to the whole text).
void TypeCharacter(QWidget& AEditor, QChar AChar)
{
  if (AChar == u'\n')
    QTest::keyClick(&AEditor, Qt::Key_Return);
  else
    QTest::keyClicks(&AEditor, QString(AChar));
}

// The caret in the middle of the document, then every character as a key.
void TypeInto(benchmark::State& AState, TVelloc& AEditor)
{
  for (auto _ : AState)
  {
    AState.PauseTiming();
    AEditor.SetTextPosition(TVellocTextPosition(0, CLineCount / 2));
    AState.ResumeTiming();
    for (const QChar LChar : TypedText())
      TypeCharacter(AEditor, LChar);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(AEditor.Lines()->Count());
  }
  AState.SetItemsProcessed(AState.iterations() * CTypedCount);
}

void TypeKeyByKey(benchmark::State& AState, TVelloc& AEditor)
{
  const QString LText = TypedText().left(CKeyByKeyCount);
  for (auto _ : AState)
  {
    AState.PauseTiming();
    AEditor.SetTextPosition(TVellocTextPosition(0, CLineCount / 2));
    AState.ResumeTiming();
    for (const QChar LChar : LText)
    {
      TypeCharacter(AEditor, LChar);
      QCoreApplication::processEvents();
    }
    benchmark::DoNotOptimize(AEditor.Lines()->Count());
  }
  AState.SetItemsProcessed(AState.iterations() * CKeyByKeyCount);
}

void BM_TypingBareControl(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  QWidget LWindow;
  LWindow.resize(1000, 700);
  auto* LEditor = new TVelloc(&LWindow);
  LEditor->setGeometry(0, 0, 1000, 700);
  LEditor->LoadFromFile(TypingFile());
  LWindow.show();
  LWindow.activateWindow();
  LEditor->setFocus();
  QCoreApplication::processEvents();
  TypeInto(AState, *LEditor);
}

void TypingMainWindow(benchmark::State& AState, void (*AType)(benchmark::State&, TVelloc&))
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const TAppParams LSaved = AppParams;
  const QStringList LArguments{QStringLiteral("-noini"), TypingFile()};
  AppParams = TAppParams();
  ReadAppParams(LArguments);
  {
    TMainForm LForm(LArguments);
    LForm.resize(1000, 700);
    LForm.show();
    LForm.activateWindow();
    TVelloc* LEditor = LForm.ActiveEditor() ? LForm.ActiveEditor()->GetActiveEditor() : nullptr;
    if (!LEditor || LEditor->Lines()->Count() < CLineCount)
      AState.SkipWithError("the document did not open");
    else
    {
      LEditor->setFocus();
      QCoreApplication::processEvents();
      AType(AState, *LEditor);
    }
  }
  QCoreApplication::processEvents();
  AppParams = LSaved;
}

void BM_TypingMainWindow(benchmark::State& AState)
{
  TypingMainWindow(AState, &TypeInto);
}

void BM_TypingMainWindowKeyByKey(benchmark::State& AState)
{
  TypingMainWindow(AState, &TypeKeyByKey);
}

// One line of about ASize characters of C in a .c file, so that the window
// picks the C highlighter.
std::unique_ptr<QTemporaryFile> LineFile(qsizetype ASize)
{
  const QString LPiece = QStringLiteral("f(a[i], b) + g(\"s\", c) * ");
  QString LLine;
  while (LLine.size() < ASize)
    LLine += LPiece;
  LLine.truncate(ASize);
  auto LFile = std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("scrivora-bench-XXXXXX.c")));
  if (!LFile->open())
    std::abort();
  LFile->write((LLine + QLatin1Char('\n')).toUtf8());
  LFile->flush();
  return LFile;
}

// Opens AFile in the main window and types AText key by key in the middle of
// its one line, in a run of letters as inside a word; the milliseconds a key,
// or a negative number when the file did not open as C.
double TypingLineMs(const QString& AFile, bool AWordWrap, const QString& AText)
{
  const QStringList LArguments{QStringLiteral("-noini"), AFile};
  AppParams = TAppParams();
  ReadAppParams(LArguments);
  double LMs = -1;
  {
    TMainForm LForm(LArguments);
    LForm.resize(1000, 700);
    LForm.show();
    LForm.activateWindow();
    TVelloc* LEditor = LForm.ActiveEditor() ? LForm.ActiveEditor()->GetActiveEditor() : nullptr;
    if (LEditor && LEditor->Lines()->Count() >= 1 && LEditor->Highlighter()->Name() == QLatin1String("C"))
    {
      LEditor->WordWrap()->SetActive(AWordWrap);
      LEditor->setFocus();
      const QString LLine = LEditor->Lines()->GetTextLines(0);
      const int32_t LAt = int32_t(LLine.indexOf(QLatin1Char('+'), LLine.size() / 2)) + 2;
      LEditor->SetTextPosition(TVellocTextPosition(LAt, 0));
      QCoreApplication::processEvents();
      QElapsedTimer LTimer;
      LTimer.start();
      for (const QChar LChar : AText)
      {
        TypeCharacter(*LEditor, LChar);
        QCoreApplication::processEvents();
      }
      LMs = double(LTimer.nsecsElapsed()) / 1e6 / double(AText.size());
    }
  }
  QCoreApplication::processEvents();
  return LMs;
}

// Typing key by key in a line of 1 MB against the same in a line of a hundred
// characters, each key painted.
void BM_TypingMainWindowLongLine(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  const bool LWordWrap = AState.range(0) != 0;
  constexpr int CKeys = 200;
  const QString LTyped = QStringLiteral("typed words ").repeated(CKeys / 12 + 1).left(CKeys);
  const auto LShortFile = LineFile(100);
  const auto LLongFile = LineFile(1024 * 1024);
  const TAppParams LSaved = AppParams;
  double LShort = 0;
  double LLong = 0;
  // The first window of a process pays for fonts and caches: not the short line's cost.
  TypingLineMs(LShortFile->fileName(), LWordWrap, LTyped);
  for (auto _ : AState)
  {
    LShort = TypingLineMs(LShortFile->fileName(), LWordWrap, LTyped);
    LLong = TypingLineMs(LLongFile->fileName(), LWordWrap, LTyped);
    if (LShort < 0 || LLong < 0)
    {
      AState.SkipWithError("the document did not open as C");
      break;
    }
    AState.SetIterationTime((LShort + LLong) * CKeys / 1e3);
  }
  AppParams = LSaved;
  AState.counters["long_line_ms"] = LLong;
  AState.counters["short_line_ms"] = LShort;
  AState.counters["ratio"] = LShort > 0 ? LLong / LShort : 0;
}

} // namespace

BENCHMARK(BM_TypingBareControl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingMainWindowKeyByKey)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingMainWindowLongLine)
    ->ArgName("word_wrap")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
