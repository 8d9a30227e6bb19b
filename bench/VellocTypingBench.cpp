#include "../tests/editor-control/HighlighterTestSupport.h"
#include "BenchFixtures.h"
#include "Velloc.RightMargin.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QPlainTextEdit>
#include <QTemporaryFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

constexpr int CLineCount = 1'000'000;

const QString& DocumentText()
{
  static const QString LText = HighlighterTestSupport::GenerateCLikeLines(CLineCount, 3).join(QLatin1Char('\n'));
  return LText;
}

// One shown control holding the 1 M-line document, opened from a file as a
// user opens it; one per layout, kept between runs of the benchmark until
// the benchmarks end.
class TTypingView
{
public:
  explicit TTypingView(bool AWordWrap)
  {
    FWindow.resize(1000, 800);
    Edit = new TVelloc(&FWindow);
    Edit->setGeometry(0, 0, 900, 700);
    Edit->Highlighter()->LoadFromFile(BenchFixturePath(QStringLiteral("editor-control/highlighters/c-like.json")));
    FWindow.show();
    if (AWordWrap)
    {
      Edit->RightMargin()->SetPosition(40);
      Edit->WordWrap()->SetWidth(TVellocWordWrapWidth::wwwRightMargin);
      Edit->WordWrap()->SetActive(true);
    }
    FFile.open();
    FFile.write(DocumentText().toUtf8());
    FFile.flush();
    Edit->LoadFromFile(FFile.fileName());
    Edit->CreateLineNumbersCache(false);
  }

  TVelloc* Edit;

private:
  QTemporaryFile FFile;
  QWidget FWindow;
};

// One character typed in the middle of the document, with the work that the
// next paint asks of the model: the row map and the scroll bars.
void TypeOneCharacter(benchmark::State& AState, bool AWordWrap)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  static TTypingView* LViews[2] = {};
  TTypingView*& LView = LViews[AWordWrap ? 1 : 0];
  if (!LView)
    LView = KeepUntilTheEnd(std::make_unique<TTypingView>(AWordWrap));
  TVelloc& LEdit = *LView->Edit;
  int32_t LLine = CLineCount / 2;
  for (auto _ : AState)
  {
    const QString LOriginal = LEdit.Lines()->Get(LLine);
    LEdit.SetTextPosition(TVellocTextPosition(1, LLine));
    LEdit.InsertTextAtCaret(QStringLiteral("x"));
    LEdit.CreateLineNumbersCache(false);
    LEdit.UpdateScrollBars();
    AState.PauseTiming();
    LEdit.Lines()->Put(LLine, LOriginal);
    LEdit.CreateLineNumbersCache(false);
    LLine = LLine + 1 < CLineCount / 2 + 1000 ? LLine + 1 : CLineCount / 2;
    AState.ResumeTiming();
  }
}

void BM_TypeOneCharacter(benchmark::State& AState)
{
  TypeOneCharacter(AState, false);
}
BENCHMARK(BM_TypeOneCharacter)->Unit(benchmark::kMicrosecond);

void BM_TypeOneCharacterWordWrap(benchmark::State& AState)
{
  TypeOneCharacter(AState, true);
}
BENCHMARK(BM_TypeOneCharacterWordWrap)->Unit(benchmark::kMicrosecond);

// The same keystroke in the same text in Qt's own plain-text editor, for the
// ratio.
void BM_TypeOneCharacterPlainTextEdit(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  static QWidget* LWindow = nullptr;
  static QPlainTextEdit* LEdit = nullptr;
  if (!LWindow)
  {
    LWindow = KeepUntilTheEnd(std::make_unique<QWidget>());
    LWindow->resize(1000, 800);
    LEdit = new QPlainTextEdit(LWindow);
    LEdit->setGeometry(0, 0, 900, 700);
    LEdit->setPlainText(DocumentText());
    LWindow->show();
  }
  int LLine = CLineCount / 2;
  for (auto _ : AState)
  {
    QTextCursor LCursor(LEdit->document()->findBlockByNumber(LLine));
    LCursor.insertText(QStringLiteral("x"));
    AState.PauseTiming();
    LCursor.deletePreviousChar();
    LLine = LLine + 1 < CLineCount / 2 + 1000 ? LLine + 1 : CLineCount / 2;
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_TypeOneCharacterPlainTextEdit)->Unit(benchmark::kMicrosecond);

} // namespace
