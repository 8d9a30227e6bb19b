/*
 * Times how long a chat frame that already holds 500 messages takes to add one more and show its
 * page again. BM_ChatPageFloor is the floor to compare against: it loads that same final page HTML
 * into a bare QTextBrowser. Building and destroying the 500-message frame is kept out of the
 * timing.
 */
#include "Scrivora.Frame.AIChat.Chat.h"

#include <QCoreApplication>
#include <QTextBrowser>
#include <benchmark/benchmark.h>
#include <memory>

namespace AIChatBenchNs
{

// A message as answers come: prose, inline code, bold and a code block.
QString ChatMessage(int AIndex)
{
  // arg replaces every %1, so the index appears in the heading line, the code block and the
  // closing sentence.
  return QStringLiteral("Answer %1: use `std::vector` and **reserve** first.\n"
                        "```cpp\n"
                        "std::vector<int> LValues;\n"
                        "LValues.reserve(%1);\n"
                        "for (int i = 0; i < %1; ++i)\n"
                        "  LValues.push_back(i * 2);\n"
                        "```\n"
                        "### Why\n"
                        "Growing by doubling copies each element about twice; reserving once copies none.\n"
                        "That matters for large %1-element vectors.")
      .arg(AIndex);
}

std::unique_ptr<TAIChatChatFrame> ConversationOf500()
{
  auto LView = std::make_unique<TAIChatChatFrame>();
  LView->resize(800, 600);
  LView->show();
  for (int LIndex = 0; LIndex < 500; ++LIndex)
    LView->NewMessage(ChatMessage(LIndex), LIndex % 2 ? TMessageKind::mkAssistant : TMessageKind::mkUser, false);
  return LView;
}

// Adding message 501 to a conversation of 500 and showing the page again.
void BM_ChatAppendMessage(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    AState.PauseTiming();
    std::unique_ptr<TAIChatChatFrame> LView = ConversationOf500();
    // Runs the events that setup left queued, so they do not land in the timed call.
    QCoreApplication::processEvents();
    AState.ResumeTiming();
    LView->NewMessage(ChatMessage(500), TMessageKind::mkAssistant, true);
    // Timing is paused while the frame is destroyed, so teardown is not measured.
    AState.PauseTiming();
    LView.reset();
    AState.ResumeTiming();
  }
}
BENCHMARK(BM_ChatAppendMessage)->Unit(benchmark::kMillisecond);

// The floor: the same final page loaded into a bare viewer of the same size.
void BM_ChatPageFloor(benchmark::State& AState)
{
  std::unique_ptr<TAIChatChatFrame> LView = ConversationOf500();
  LView->NewMessage(ChatMessage(500), TMessageKind::mkAssistant, true);
  // The page is taken after message 501 is added, so the floor renders the same content the timed
  // call produces.
  const QString LPage = LView->PageHtml();
  LView.reset();
  QTextBrowser LBrowser;
  LBrowser.resize(800, 538);
  LBrowser.show();
  for (auto _ : AState)
  {
    // Each iteration parses and lays out the whole page again.
    LBrowser.setHtml(LPage);
    benchmark::DoNotOptimize(LBrowser.document());
  }
}
BENCHMARK(BM_ChatPageFloor)->Unit(benchmark::kMillisecond);

} // namespace AIChatBenchNs
