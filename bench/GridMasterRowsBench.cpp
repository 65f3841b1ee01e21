// Master rows with their details inside, on the headless backend: a 1280x800 table view of 1,000
// satellites whose first 100 rows are expanded, each showing a detail of 10 channels. Figures:
// a layout of the whole view while the rows' cache entries hold the details' measures, a layout
// after those measures were dropped (every shown detail measured again), and a scroll by one
// record down and back (each a layout of the master and its shown details); time per layout and
// per detail shown.
#include <benchmark/benchmark.h>

#include "core/qvDataStorage.h"
#include "grid/qvGrid.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridMasterRows.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/Forms.h"
#include "support/BenchUnits.h"

namespace {

// Builds a 1280x800 grid whose master table view holds 1,000 satellite records and whose child
// level holds channel views, expands the first 100 master rows with 10 channel records each, and
// times layouts and scrolls of that fixed setup. The fixture constructor does all the setup and
// ends with one full layout, so each timed loop starts from a measured view. Columns are
// string-typed, so every filled value is text. SetCounters runs after the loop and reports
// iterations and the detail sites visible at that moment.
void AddBenchColumns(TqvGridTableView* AView, std::initializer_list<const char*> ACaptions) {
  for (const char* caption : ACaptions) {
    TqvGridColumn* column = AView->CreateColumn();
    column->SetCaption(caption);
    column->SetWidth(140);
    AView->GetDataController()->ChangeValueTypeClass(column->GetIndex(), TqvStringValueType::Class());
  }
}

void FillBenchRecords(TqvGridTableView* AView, Integer ACount, const String& APrefix) {
  TqvCustomDataController* data = AView->GetDataController();
  TUpdateScope update(data);
  data->SetRecordCount(ACount);
  // Each value is the prefix plus r*7+c; record 2, column 1 gets "Sat 15".
  for (Integer r = 0; r < ACount; ++r)
    for (Integer c = 0; c < data->GetItemCount(); ++c) data->SetValue(r, c, APrefix + std::to_string(r * 7 + c));
}

struct TMasterRowsBench {
  static constexpr Integer MasterCount = 1000;
  static constexpr Integer ExpandedCount = 100;
  static constexpr Integer DetailCount = 10;

  TMasterRowsBench() {
    EnsureBenchUnits();
    Form = New<TForm>(nullptr);
    Form->SetBounds(0, 0, 1300, 820);
    auto* grid = New<TqvGrid>(Form);
    grid->SetBounds(0, 0, 1280, 800);
    grid->SetParent(Form);
    auto* level = New<TqvGridLevel>(Form);
    grid->GetRootLevel()->AddChild(level);
    View = New<TqvGridTableView>(Form);
    level->SetGridView(View);
    AddBenchColumns(View, {"Satellite", "Position", "Band"});
    FillBenchRecords(View, MasterCount, "Sat ");
    // The child level's view is only the pattern; each master row gives its own detail view
    // through GetDetailGridView(0), which is filled below.
    TqvGridLevel* channels = level->Add();
    auto* pattern = New<TqvGridTableView>(Form);
    channels->SetGridView(pattern);
    AddBenchColumns(pattern, {"Channel", "SID", "Provider"});
    Form->Show();
    Application->ProcessMessages();
    // Rows that are not master data rows are skipped, so fewer than ExpandedCount rows may end up
    // expanded.
    for (Integer r = 0; r < ExpandedCount; ++r) {
      auto* row = dynamic_cast<TqvGridMasterDataRow*>(View->GetViewData()->GetRow(r));
      if (!row) continue;
      if (auto* detail = dynamic_cast<TqvGridTableView*>(row->GetDetailGridView(0)))
        FillBenchRecords(detail, DetailCount, "Channel ");
      row->Expand(false);
    }
    Application->ProcessMessages();
    // A full layout here fills the cache entries, so the cache benchmark times layouts that reuse
    // stored detail measures.
    View->GetViewInfo()->Recalculate();
  }
  ~TMasterRowsBench() { Free(Form); }
  Integer ShownDetails() const {
    TqvCustomGridRecordsViewInfo* rows = View->GetViewInfo()->GetRecordsViewInfo();
    Integer count = 0;
    // Only made items among the visible ones are counted, so expanded rows scrolled off the
    // 800-pixel view add nothing.
    for (Integer i = 0; i < rows->GetVisibleCount(); ++i)
      if (auto* row = dynamic_cast<TqvGridMasterDataRowViewInfo*>(rows->GetMadeItem(i)))
        count += row->IsDetailsSiteVisible() ? 1 : 0;
    return count;
  }
  void SetCounters(benchmark::State& state) const {
    state.SetItemsProcessed(state.iterations());
    state.counters["details"] = ShownDetails();
    // The total is iterations times shown details; a rate inverted gives seconds per detail, e.g.
    // 1,000 iterations, 5 details and 0.5 s give 0.1 ms.
    state.counters["time_per_detail"] = benchmark::Counter(static_cast<double>(state.iterations() * ShownDetails()),
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  }

  TForm* Form;
  TqvGridTableView* View;
};

void BM_GridMasterRowsLayoutFromTheCache(benchmark::State& state) {
  TMasterRowsBench bench;
  TqvGridTableViewInfo* viewInfo = bench.View->GetViewInfo();
  for (auto _ : state) viewInfo->Recalculate();
  bench.SetCounters(state);
}
BENCHMARK(BM_GridMasterRowsLayoutFromTheCache)->Unit(benchmark::kMicrosecond);

void BM_GridMasterRowsLayoutMeasuringTheDetails(benchmark::State& state) {
  TMasterRowsBench bench;
  TqvGridTableViewInfo* viewInfo = bench.View->GetViewInfo();
  for (auto _ : state) {
    // Dropping the cached values before each layout forces every shown detail to be measured
    // again.
    bench.View->GetViewInfoCache()->ResetValues(true);
    viewInfo->Recalculate();
  }
  bench.SetCounters(state);
}
BENCHMARK(BM_GridMasterRowsLayoutMeasuringTheDetails)->Unit(benchmark::kMicrosecond);

void BM_GridMasterRowsScrollByOneRecord(benchmark::State& state) {
  TMasterRowsBench bench;
  TqvCustomGridTableController* controller = bench.View->GetController();
  for (auto _ : state) {
    // Scrolling down and then back leaves each iteration where it started, and processing messages
    // after each scroll lets its layout run inside the timed loop.
    controller->ScrollRecords(true, 1);
    Application->ProcessMessages();
    controller->ScrollRecords(false, 1);
    Application->ProcessMessages();
  }
  bench.SetCounters(state);
}
BENCHMARK(BM_GridMasterRowsScrollByOneRecord)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
