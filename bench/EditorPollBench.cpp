// One disk poll over 500 document tabs, against reading the 500 stamps alone.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Options.Container.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{

// Files and tabs made; the tab check below adds one for the button tab.
constexpr int CTabCount = 500;

// The files and, for the poll, one tab manager holding them all; made once.
struct TPollFixture
{
  // Removes the files with itself when the fixture is destroyed.
  QTemporaryDir Folder;
  QStringList Files;
  std::unique_ptr<TMyPageControl> Control;
  std::unique_ptr<TEditor> Editor;

  TPollFixture()
  {
    for (int LIndex = 0; LIndex < CTabCount; ++LIndex)
    {
      const QString LPath = Folder.filePath(QStringLiteral("file%1.txt").arg(LIndex));
      QFile LFile(LPath);
      if (!LFile.open(QIODevice::WriteOnly))
        std::abort();
      LFile.write("a line of text\nand another\n");
      Files.append(LPath);
    }
  }

  void MakeTabs()
  {
    // Runs once; later calls find the editor and return, so every run of the poll reuses the same
    // tabs.
    if (Editor)
      return;
    AppParams.UseIni = false;
    OptionsContainer().NoIni();
    Control = std::make_unique<TMyPageControl>();
    auto* LNewTab = new TsTabSheet();
    LNewTab->SetTabType(TTabType::ttButton);
    LNewTab->SetPageControl(Control.get());
    Control->SetActivePage(nullptr);
    Editor = std::make_unique<TEditor>(Control.get(), nullptr);
    for (const QString& LFile : Files)
      Editor->Open(LFile, false, false, true);
    // One tab per file plus the button tab; any other count aborts rather than timing a different
    // poll.
    if (Control->PageCount() != CTabCount + 1)
      std::abort();
  }
};

TPollFixture& Fixture()
{
  // Kept until the end, so the tabs are freed before the widget application goes.
  static TPollFixture* const GFixture = KeepUntilTheEnd(std::make_unique<TPollFixture>());
  return *GFixture;
}

void BM_PollTabsFloor(benchmark::State& AState)
{
  WidgetBenchApplication();
  const QStringList& LFiles = Fixture().Files;
  for (auto _ : AState)
    for (const QString& LFile : LFiles)
      benchmark::DoNotOptimize(QFileInfo(LFile).lastModified());
}
BENCHMARK(BM_PollTabsFloor)->Unit(benchmark::kMicrosecond);

void BM_PollTabs(benchmark::State& AState)
{
  WidgetBenchApplication();
  TPollFixture& LFixture = Fixture();
  LFixture.MakeTabs();
  for (auto _ : AState)
    LFixture.Editor->CheckFileDateTimes();
}
BENCHMARK(BM_PollTabs)->Unit(benchmark::kMicrosecond);

} // namespace
