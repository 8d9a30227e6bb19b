// The options search: the texts of every registered page plus a language
// section of 3,000 entries, collected once; then the one-letter query "e"
// filtered and the list rebuilt. The floor puts the same hit texts into a
// standard item model shown in a list view.

#include "Scrivora.DataModule.Language.h"
#include "Scrivora.Form.Options.Search.h"
#include "Scrivora.Options.Container.h"
#include "WidgetBenchApplication.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListView>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QWidget>
#include <benchmark/benchmark.h>

namespace OptionsSearchBench
{

// The number of generated language entries; the benchmark skips when fewer texts than this are
// collected, since that means the fixture file was not read.
constexpr int CFixtureEntries = 3000;

// The dialog's stand-in with its search box and drop-down, the texts
// collected from a language file that holds the fixture section.
struct TSearchBench
{
  QTemporaryDir Home;
  QWidget Owner;
  QLineEdit* Edit = nullptr;
  TOptionsSearchForm* Form = nullptr;
  QString SavedLanguage;

  TSearchBench()
  {
    const QString LFolder = Home.path() + QStringLiteral("/Languages");
    QDir().mkpath(LFolder);
    QString LText = QStringLiteral("[OptionsSQLFormatterIndentationFrame]\r\n");
    for (int LEntry = 0; LEntry < CFixtureEntries; ++LEntry)
      LText += QStringLiteral("CheckBoxFixture%1=Fixture entry %1 of the search\r\n").arg(LEntry);
    QFile LFile(LFolder + QStringLiteral("/Bench.lng"));
    if (LFile.open(QIODevice::WriteOnly | QIODevice::Truncate))
    {
      QByteArray LBytes("\xFF\xFE");
      // The raw UTF-16 code units follow the two prefix bytes, two bytes per QChar, so the text
      // takes size() * 2 bytes. If opening failed, nothing is written and the size check in
      // BM_OptionsSearch catches it.
      LBytes.append(reinterpret_cast<const char*>(LText.utf16()), LText.size() * 2);
      LFile.write(LBytes);
    }
    // The language path and the language are switched before GetData so that the form collects its
    // texts from the file just written; the destructor undoes both.
    SetLanguagesPath(LFolder);
    SavedLanguage = OptionsContainer().Language();
    OptionsContainer().SetLanguage(QStringLiteral("Bench"));
    Owner.resize(800, 600);
    Edit = new QLineEdit(&Owner);
    Edit->setGeometry(10, 560, 200, 24);
    Form = new TOptionsSearchForm(&Owner);
    // The form is given its edit before GetData, and the query "e" is set afterwards, so each
    // Execute filters texts that were already collected.
    Form->Edit = Edit;
    Form->GetData();
    Edit->setText(QStringLiteral("e"));
    Owner.show();
  }

  ~TSearchBench()
  {
    OptionsContainer().SetLanguage(SavedLanguage);
    SetLanguagesPath(QString());
  }
};

void BM_OptionsSearch(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TSearchBench LBench;
  if (LBench.Form->SearchList().size() < size_t(CFixtureEntries))
  {
    AState.SkipWithError("the fixture section was not read");
    return;
  }
  for (auto _ : AState)
  {
    LBench.Form->Execute(&LBench.Owner);
    benchmark::DoNotOptimize(LBench.Form->FilterList().size());
  }
  AState.counters["hits"] = double(LBench.Form->FilterList().size());
  AState.counters["texts"] = double(LBench.Form->SearchList().size());
}
BENCHMARK(BM_OptionsSearch)->Unit(benchmark::kMillisecond);

void BM_OptionsSearchFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TSearchBench LBench;
  // One Execute outside the loop yields the hit texts, so only the model rebuild is timed.
  LBench.Form->Execute(&LBench.Owner);
  QStringList LTexts;
  for (const TSearchItem* LHit : LBench.Form->FilterList())
    LTexts.append(LHit->Text);
  QWidget LWindow;
  LWindow.resize(800, 600);
  auto* LView = new QListView(&LWindow);
  LView->setGeometry(10, 260, 600, 300);
  LView->setUniformItemSizes(true);
  QStandardItemModel LModel;
  LView->setModel(&LModel);
  LWindow.show();
  for (auto _ : AState)
  {
    // Each round clears the model and appends every row in a single appendRows call, rebuilding
    // the whole list.
    LModel.clear();
    QList<QStandardItem*> LRows;
    LRows.reserve(LTexts.size());
    for (const QString& LText : LTexts)
      LRows.append(new QStandardItem(LText));
    LModel.invisibleRootItem()->appendRows(LRows);
    benchmark::DoNotOptimize(LModel.rowCount());
  }
  AState.counters["hits"] = double(LTexts.size());
}
BENCHMARK(BM_OptionsSearchFloor)->Unit(benchmark::kMillisecond);

} // namespace OptionsSearchBench
