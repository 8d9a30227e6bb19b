// Typing into a large document in the main window against typing into a bare
// editor control: what the window adds per key (its filter, the refresh
// requests, the status) must stay small.

#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Velloc.Lines.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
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

} // namespace

BENCHMARK(BM_TypingBareControl)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingMainWindow)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_TypingMainWindowKeyByKey)->Unit(benchmark::kMillisecond)->Iterations(3);
