// The action-state refresh with three columns of 30 tabs and nothing
// changing, against assigning the same values to the same actions in a
// plain loop.

#include "MyControl.PageControl.h"
#include "RaRuraru.FileUtils.h"
#include "Scrivora.Editor.h"
#include "Scrivora.Main.h"
#include "Scrivora.Options.Container.h"
#include "Velloc.h"
#include "WidgetBenchApplication.h"

#include <QAction>
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{

// The window of the three columns, shown once for all benchmarks and kept
// until they end.
TMainForm* BenchForm()
{
  static TMainForm* const GForm = []
  {
    AppParams = TAppParams();
    ReadAppParams({QStringLiteral("-noini")});
    OptionsContainer().SetLayout(2);
    auto LForm = std::make_unique<TMainForm>(QStringList{QStringLiteral("-noini")});
    LForm->SetLayout(2, false);
    for (int32_t LColumn = 1; LColumn <= 3; ++LColumn)
    {
      TEditor* LEditor = LForm->EditorColumn(LColumn);
      // A changed first tab: an untouched untitled one would be taken over.
      if (TVelloc* LText = LEditor->GetActiveEditor())
      {
        LText->SetText(QStringLiteral("line one\nline two"));
        LEditor->SetEditorModified(LText, true);
      }
      while (LForm->PageControlEditor(LColumn)->PageCount() < 31)
        if (TsTabSheet* LTab = LEditor->New(); LTab && LTab->Editor())
          LTab->Editor()->SetText(QStringLiteral("line one\nline two"));
    }
    LForm->show();
    LForm->RefreshActionStates();
    return KeepUntilTheEnd(std::move(LForm));
  }();
  return GForm;
}

void BM_UpdateActionStates(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TMainForm* LForm = BenchForm();
  if (LForm->PageControlEditor(3) == nullptr || LForm->PageControlEditor(3)->PageCount() < 31)
  {
    AState.SkipWithError("the columns did not fill");
    return;
  }
  for (auto _ : AState)
    LForm->RefreshActionStates();
}

void BM_UpdateActionStatesFloor(benchmark::State& AState)
{
  if (!WidgetBenchApplication())
  {
    AState.SkipWithError("no widget application");
    return;
  }
  TMainForm* LForm = BenchForm();
  struct TValue
  {
    QAction* Action;
    bool Enabled;
    bool Checked;
    bool Visible;
  };
  std::vector<TValue> LValues;
  for (int32_t LIndex = 0; LIndex < LForm->ActionList.Count(); ++LIndex)
    if (QAction* LAction = LForm->ActionList.Action(LIndex))
      LValues.push_back({LAction, LAction->isEnabled(), LAction->isChecked(), LAction->isVisible()});
  for (auto _ : AState)
    for (const TValue& LValue : LValues)
    {
      LValue.Action->setEnabled(LValue.Enabled);
      LValue.Action->setChecked(LValue.Checked);
      LValue.Action->setVisible(LValue.Visible);
    }
}

} // namespace

BENCHMARK(BM_UpdateActionStates);
BENCHMARK(BM_UpdateActionStatesFloor);
