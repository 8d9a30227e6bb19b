/*
 * Times the building and first showing of the options page whose component is
 * "OptionsEditorFontFrame" while the font list holds 2,000 generated families. A floor sits beside
 * it: six plain combo boxes that share one string-list model of the same names. The real benchmark
 * swaps the global family list in, sets the options container to NoIni before any page is made,
 * and restores the saved list afterwards.
 */
#include "MyControl.FontList.h"
#include "Scrivora.Form.Options.Pages.h"
#include "Scrivora.Frame.Options.Base.h"
#include "Scrivora.Options.Container.h"

#include <QApplication>
#include <QComboBox>
#include <QStringListModel>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>
#include <memory>

namespace
{

QStringList ManyFamilies()
{
  QStringList LFamilies;
  // The number is zero-padded to four digits, so i = 7 gives "Family 0007 Regular" and the names
  // sort in the order they were made.
  for (int i = 0; i < 2000; ++i)
    LFamilies.append(QStringLiteral("Family %1 Regular").arg(i, 4, 10, QLatin1Char('0')));
  return LFamilies;
}

int FontPageIndex()
{
  for (const TOptionPageEntry& LEntry : OptionPageTable())
    if (LEntry.ComponentName == u"OptionsEditorFontFrame")
      return LEntry.Index;
  // -1 when no table entry has that component name.
  return -1;
}

// The first showing of "Theme > Font" over 2,000 families.
void BM_OptionsFontPage(benchmark::State& AState)
{
  const QStringList LSaved = FontFamilies();
  SetFontFamilies(ManyFamilies());
  OptionsContainer().NoIni();
  QWidget LHost;
  LHost.setLayout(new QVBoxLayout);
  LHost.resize(500, 900);
  LHost.show();
  const int LIndex = FontPageIndex();
  for (auto _ : AState)
  {
    // The unique_ptr deletes the page at the end of each round, so every iteration builds and
    // shows a fresh page instead of reusing one.
    std::unique_ptr<TMyOptionsBaseFrame> LPage(CreateOptionPage(LIndex, &LHost));
    LHost.layout()->addWidget(LPage.get());
    LPage->ShowFrame(false);
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(LPage.get());
  }
  SetFontFamilies(LSaved);
}
BENCHMARK(BM_OptionsFontPage)->Unit(benchmark::kMillisecond);

// Six plain boxes on one model of the same families: what the page costs at least.
void BM_OptionsFontPageFloor(benchmark::State& AState)
{
  QStringListModel LModel(ManyFamilies());
  QWidget LHost;
  LHost.setLayout(new QVBoxLayout);
  LHost.resize(500, 900);
  LHost.show();
  for (auto _ : AState)
  {
    auto LPage = std::make_unique<QWidget>(&LHost);
    auto* LLayout = new QVBoxLayout(LPage.get());
    for (int i = 0; i < 6; ++i)
    {
      auto* LBox = new QComboBox(LPage.get());
      LBox->setModel(&LModel);
      // Rows 0 to 5 are chosen, one per box.
      LBox->setCurrentIndex(i);
      LLayout->addWidget(LBox);
    }
    LHost.layout()->addWidget(LPage.get());
    LPage->show();
    QCoreApplication::processEvents();
    benchmark::DoNotOptimize(LPage.get());
  }
}
BENCHMARK(BM_OptionsFontPageFloor)->Unit(benchmark::kMillisecond);

} // namespace
