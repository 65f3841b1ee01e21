// Grid figures on the headless backend: changes of many views queued under one update lock and
// coalesced and run at its last unlock (time per change, which stays flat as the batch grows);
// a view of 1,000 text cells made and laid out, and painted (time per cell: the base cost every
// layout cell pays); a switch between two level tabs, each showing such a view; focus moves and
// scrolling in a table view of 1,000,000 unbound records (time per operation, and the records
// made, which follow what is visible, not the record count); the layout of a 1280x800 table view
// of thirteen columns over 10,000 records, whole and after a scroll by one record (time per
// layout, and per row laid out); on a table view of 1,000,000 records: Shift+Ctrl+End selecting
// every row from the anchor, and a header click that sorts by an integer column (to set against
// the data controller's own sort in CorePipelineBench); a 1280x800 card view of 100,000
// records: PageDown in columns and in lines, and every card sized by dragging a separator (time
// per step with its repaint); a banded view of three bands (one fixed left) of two band rows
// over 100,000 records at 1280x800: its layout, sideways steps of 10 pixels and PageDown steps
// (time per step with its repaint), and a repaint.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

#include "core/qvDataStorage.h"
#include "editors/qvEdit.h"
#include "editors/qvImageComboBox.h"
#include "editors/qvMaskEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGrid.h"
#include "grid/qvGridBandedTableView.h"
#include "grid/qvGridCardView.h"
#include "grid/qvGridCustomView.h"
#include "grid/qvGridLevel.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/Clipbrd.h"
#include "platform/forms/Forms.h"
#include "platform/os/Backend.h"
#include "platform/rtl/StringList.h"
#include "support/BenchUnits.h"
#include "support/GridTableTestViews.h"
#include "support/GridTestViews.h"

namespace {

constexpr Integer kViewCount = 50;

// Layouts, sizes (whole and view only), repaints of changing rectangles, focus changes and now
// and then a layout of the whole grid, spread over the views.
void QueueMixedChanges(TqvCustomGrid* AGrid, const std::vector<TqvCustomGridView*>& AViews, Integer ACount) {
  for (Integer i = 0; i < ACount; ++i) {
    TqvCustomGridView* view = AViews[static_cast<size_t>(i * 7 % kViewCount)];
    switch (i % 6) {
      case 0: view->LayoutChanged(true); break;
      case 1: view->SizeChanged(i % 4 == 1, false); break;
      case 2: view->InvalidateRect(Rect(i % 97, 0, i % 97 + 20, 18)); break;
      case 3: AGrid->AddChange(MakeOwned<TqvGridControlFocusChange>(view)); break;
      case 4: view->Invalidate(); break;
      default:
        if (i % 1000 == 5)
          AGrid->LayoutChanged();
        else
          view->LayoutChanged(true);
        break;
    }
  }
}

void BM_GridChangesCoalescedAtTheLastUnlock(benchmark::State& state) {
  EnsureBenchUnits();
  auto* grid = New<TqvGrid>(nullptr);
  std::vector<TqvCustomGridView*> views;
  for (Integer i = 0; i < kViewCount; ++i) {
    auto* view = New<TBareGridView>(nullptr);
    view->SetControl(grid);
    views.push_back(view);
  }
  const auto count = static_cast<Integer>(state.range(0));
  for (auto _ : state) {
    grid->BeginUpdate();
    QueueMixedChanges(grid, views, count);
    grid->EndUpdate();
  }
  state.SetItemsProcessed(state.iterations() * count);
  state.counters["ns_per_change"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  for (TqvCustomGridView* view : views) Free(view);
  Free(grid);
}
BENCHMARK(BM_GridChangesCoalescedAtTheLastUnlock)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A form holding a grid of AGridSize (680x480 by default) with one level; the caller sets the
// level's view.
TqvGridLevel* AddBenchGridLevel(TForm*& AForm, TSize AGridSize = {680, 480}) {
  EnsureBenchUnits();
  AForm = New<TForm>(nullptr);
  AForm->SetBounds(0, 0, AGridSize.cx + 20, AGridSize.cy + 20);
  auto* grid = New<TqvGrid>(AForm);
  grid->SetBounds(0, 0, AGridSize.cx, AGridSize.cy);
  grid->SetParent(AForm);
  auto* level = New<TqvGridLevel>(AForm);
  grid->GetRootLevel()->AddChild(level);
  return level;
}

// A shown form with a grid whose one tab shows a view of text cells, laid out over a site big
// enough to show every cell.
struct TCellsBenchGrid {
  TCellsBenchGrid() {
    TqvGridLevel* level = AddBenchGridLevel(Form);
    View = New<TTextCellsGridView>(Form);
    level->SetGridView(View);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TCellsBenchGrid() { Free(Form); }
  TqvGridSite* Site() const { return View->GetSite(); }

  static constexpr TRect SiteBounds{0, 0, 620, 2000};
  TForm* Form;
  TTextCellsGridView* View;
};

void SetPerCellCounter(benchmark::State& state) {
  state.SetItemsProcessed(state.iterations() * TTextCellsViewInfo::CellCount);
  state.counters["ns_per_cell"] = benchmark::Counter(static_cast<double>(TTextCellsViewInfo::CellCount),
                                                     benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
}

// The cells made again (as every queued change of a table view does) and calculated: params,
// text measured, bounds.
void BM_GridCellsMadeAndCalculated(benchmark::State& state) {
  TCellsBenchGrid bench;
  TqvCustomGridViewInfo* info = bench.View->GetViewInfo();
  for (auto _ : state) {
    info->RecreateViewInfos();
    info->MainCalculate(TCellsBenchGrid::SiteBounds);
  }
  SetPerCellCounter(state);
}
BENCHMARK(BM_GridCellsMadeAndCalculated)->Unit(benchmark::kMicrosecond);

// The site painted into a bitmap: each cell's painter made, background, text and borders, the
// rest of the site's background.
void BM_GridCellsPainted(benchmark::State& state) {
  TCellsBenchGrid bench;
  bench.View->GetViewInfo()->MainCalculate(TCellsBenchGrid::SiteBounds);
  TBitmap bitmap;
  bitmap.SetSize(TCellsBenchGrid::SiteBounds.Width(), TCellsBenchGrid::SiteBounds.Height());
  const auto dc = reinterpret_cast<WPARAM>(bitmap.GetCanvas()->GetHandle());
  for (auto _ : state) bench.Site()->Perform(WM_PAINT, dc, 0);
  SetPerCellCounter(state);
}
BENCHMARK(BM_GridCellsPainted)->Unit(benchmark::kMicrosecond);

// Two top tabs, each showing 1,000 text cells. A switch lays the grid out again (the root area
// and its tabs made anew, the new view's cells made and calculated, the old view's site
// parked or removed), moves the focus, and the grid and the new view's site are painted.
void BM_GridLevelTabSwitched(benchmark::State& state) {
  TCellsBenchGrid bench;
  TqvCustomGrid* grid = bench.View->GetGrid();
  grid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
  auto* level = New<TqvGridLevel>(bench.Form);
  level->SetCaption("Radio");
  grid->GetRootLevel()->AddChild(level);
  level->SetGridView(New<TTextCellsGridView>(bench.Form));
  TqvGridLevel* levels[] = {bench.View->GetLevel(), level};
  Application->ProcessMessages();
  TBitmap bitmap;
  bitmap.SetSize(grid->GetWidth(), grid->GetHeight());
  const auto dc = reinterpret_cast<WPARAM>(bitmap.GetCanvas()->GetHandle());
  size_t next = 1;
  for (auto _ : state) {
    levels[next]->SetActive(true);
    grid->Perform(WM_PAINT, dc, 0);
    grid->GetActiveView()->GetSite()->Perform(WM_PAINT, dc, 0);
    next = 1 - next;
  }
}
BENCHMARK(BM_GridLevelTabSwitched)->Unit(benchmark::kMicrosecond);

// A shown form with a grid whose one tab shows a table view of a million records (or
// ARecordCount), 25 of them visible.
struct TTableBenchGrid {
  static constexpr Integer RecordCount = 1000000;
  explicit TTableBenchGrid(Integer ARecordCount = RecordCount) {
    TqvGridLevel* level = AddBenchGridLevel(Form, {380, 25 * TTestTableViewInfo::RowHeight + 2});
    View = New<TTestTableView>(Form);
    level->SetGridView(View);
    View->AddTestItem("Name");
    View->GetDataController()->SetRecordCount(ARecordCount);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TTableBenchGrid() { Free(Form); }
  void SetCounters(benchmark::State& state, Integer AOperationsPerIteration) const {
    state.SetItemsProcessed(state.iterations() * AOperationsPerIteration);
    state.counters["records_made"] = View->GetViewData()->GetMadeRecordCount();
  }

  TForm* Form;
  TTestTableView* View;
};

// To the last record and back to the first: two moves of the focus across the whole view.
void BM_GridTableGoToLastAndFirst(benchmark::State& state) {
  TTableBenchGrid bench;
  TqvCustomGridTableController* controller = bench.View->GetController();
  for (auto _ : state) {
    controller->GoToLast();
    controller->GoToFirst();
  }
  bench.SetCounters(state, 2);
}
BENCHMARK(BM_GridTableGoToLastAndFirst)->Unit(benchmark::kMicrosecond);

// A hundred pages down from the first record.
void BM_GridTableFocusNextPage(benchmark::State& state) {
  TTableBenchGrid bench;
  TqvCustomGridTableController* controller = bench.View->GetController();
  for (auto _ : state) {
    state.PauseTiming();
    controller->GoToFirst();
    state.ResumeTiming();
    for (Integer i = 0; i < 100; ++i) controller->FocusNextPage(false);
  }
  bench.SetCounters(state, 100);
}
BENCHMARK(BM_GridTableFocusNextPage)->Unit(benchmark::kMicrosecond);

// Records spread over the view made visible in turn.
void BM_GridTableMakeRecordVisible(benchmark::State& state) {
  TTableBenchGrid bench;
  TqvCustomGridTableController* controller = bench.View->GetController();
  uint32_t seed = 12345;
  for (auto _ : state) {
    seed = seed * 1664525u + 1013904223u;
    controller->MakeRecordVisible(static_cast<Integer>(seed % TTableBenchGrid::RecordCount));
  }
  bench.SetCounters(state, 1);
}
BENCHMARK(BM_GridTableMakeRecordVisible)->Unit(benchmark::kMicrosecond);

// The shown records looked up by row index, as layouts, focus and changes do: a thousand
// look-ups of made records per iteration.
void BM_GridTableMadeRecordLookedUp(benchmark::State& state) {
  TTableBenchGrid bench;
  TqvCustomGridTableController* controller = bench.View->GetController();
  controller->SetTopRecordIndex(TTableBenchGrid::RecordCount / 2);
  TqvCustomGridTableViewData* viewData = bench.View->GetViewData();
  const Integer top = controller->GetTopRecordIndex();
  for (auto _ : state)
    for (Integer i = 0; i < 1000; ++i) benchmark::DoNotOptimize(viewData->GetRecord(top + i % 25));
  bench.SetCounters(state, 1000);
}
BENCHMARK(BM_GridTableMadeRecordLookedUp)->Unit(benchmark::kMicrosecond);

// The 25 shown records laid out with a data cell per item (text editors) and painted.
void BM_GridTableDataCellsLaidOutAndPainted(benchmark::State& state) {
  TTableBenchGrid bench;
  bench.View->WithDataCells = true;
  bench.View->AddTestItem("Value");
  for (Integer i = 0; i < bench.View->GetItemCount(); ++i) bench.View->GetItem(i)->SetWidth(150);
  TqvCustomGridViewInfo* viewInfo = bench.View->GetViewInfo();
  auto bitmap = MakeOwned<TBitmap>();
  bitmap->SetSize(380, 25 * TTestTableViewInfo::RowHeight + 2);
  for (auto _ : state) {
    viewInfo->Recalculate();
    bench.View->GetSite()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(bitmap->GetCanvas()->GetHandle()), 0);
  }
  bench.SetCounters(state, 25 * bench.View->GetItemCount());
}
BENCHMARK(BM_GridTableDataCellsLaidOutAndPainted)->Unit(benchmark::kMicrosecond);

// A view of 13 string columns over 10,000 records, for the services that walk every row or item.
void FillChannelLikeColumns(TTestTableView* AView, Integer ARecordCount) {
  TqvCustomDataController* data = AView->GetDataController();
  TUpdateScope update(data);
  while (AView->GetItemCount() < 13) AView->AddTestItem("Column " + std::to_string(AView->GetItemCount()));
  for (Integer c = 0; c < AView->GetItemCount(); ++c) {
    AView->GetItem(c)->SetName("tvColumn" + std::to_string(c));
    data->ChangeValueTypeClass(c, TqvStringValueType::Class());
  }
  data->SetRecordCount(ARecordCount);
  for (Integer r = 0; r < ARecordCount; ++r)
    for (Integer c = 0; c < AView->GetItemCount(); ++c) data->SetValue(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
}

// Every row copied to the clipboard as text.
void BM_GridTableCopyToClipboard(benchmark::State& state) {
  TTableBenchGrid bench;
  FillChannelLikeColumns(bench.View, 10000);
  for (auto _ : state) bench.View->CopyToClipboard(true);
  state.counters["text_bytes"] = static_cast<double>(Clipboard()->GetAsText().size());
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_GridTableCopyToClipboard)->Unit(benchmark::kMillisecond);

// Every stored property of the view and its 13 items read and written back.
void BM_GridTableStoredLayoutRoundTrip(benchmark::State& state) {
  TTableBenchGrid bench;
  FillChannelLikeColumns(bench.View, 100);
  bench.View->SetStorageOptions(gsoUseFilter | gsoUseSummary);
  const auto roundTrip = [](IqvStoredLayoutObject* AObject) {
    TStringList names;
    AObject->GetProperties(&names);
    for (Integer i = 0; i < names.GetCount(); ++i) {
      Variant value;
      AObject->GetPropertyValue(names.Get(i), value);
      AObject->SetPropertyValue(names.Get(i), value);
    }
  };
  for (auto _ : state) {
    TUpdateScope update(bench.View);
    roundTrip(bench.View);
    TStringList children;
    bench.View->GetStoredChildren(&children);
    for (Integer i = 0; i < children.GetCount(); ++i)
      if (auto* child = dynamic_cast<IqvStoredLayoutObject*>(children.GetObject(i))) roundTrip(child);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridTableStoredLayoutRoundTrip)->Unit(benchmark::kMicrosecond);

// A new view of class TView on the tab of a 1280x800 grid on a new form.
template <class TView>
TView* AddScreenSizedView(TForm*& AForm) {
  TqvGridLevel* level = AddBenchGridLevel(AForm, {1280, 800});
  auto* view = New<TView>(AForm);
  level->SetGridView(view);
  return view;
}

// ARecordCount records of texts "Channel <n>" in every item of AData.
void FillChannelTexts(TqvCustomDataController* AData, Integer ARecordCount) {
  TUpdateScope update(AData);
  const Integer itemCount = AData->GetItemCount();
  AData->SetRecordCount(ARecordCount);
  for (Integer r = 0; r < ARecordCount; ++r)
    for (Integer c = 0; c < itemCount; ++c) AData->SetValue(r, c, "Channel " + std::to_string(r * 13 + c));
}

// A shown 1280x800 grid whose tab shows a table view of thirteen text columns (the channel
// view's) over 10,000 records, with grid lines and the new item row.
struct TGridTableViewBench {
  static constexpr Integer RecordCount = 10000;
  static constexpr Integer ColumnCount = 13;
  TGridTableViewBench() : View(AddScreenSizedView<TqvGridTableView>(Form)) {
    TqvCustomDataController* data = View->GetDataController();
    for (Integer i = 0; i < ColumnCount; ++i) {
      View->CreateColumn()->SetWidth(90);
      data->ChangeValueTypeClass(i, TqvStringValueType::Class());
    }
    FillChannelTexts(data, RecordCount);
    View->GetOptionsView()->SetNewItemRow(true);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TGridTableViewBench() { Free(Form); }
  Integer VisibleRows() const { return View->GetViewInfo()->GetRowsViewInfo()->GetVisibleCount(); }

  TForm* Form;
  TqvGridTableView* View;
};

// The whole view laid out again: the parts, the row heights and every visible row.
void BM_GridTableViewLayout(benchmark::State& state) {
  TGridTableViewBench bench;
  TqvGridTableViewInfo* viewInfo = bench.View->GetViewInfo();
  for (auto _ : state) viewInfo->Recalculate();
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = bench.VisibleRows();
  state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(state.iterations() * bench.VisibleRows()),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridTableViewLayout)->Unit(benchmark::kMicrosecond);

// One record down and back up: the kept row layouts move, one row is laid out each way.
void BM_GridTableViewScrollByOneRecord(benchmark::State& state) {
  TGridTableViewBench bench;
  TqvCustomGridTableController* controller = bench.View->GetController();
  for (auto _ : state) {
    controller->ScrollRecords(true, 1);
    controller->ScrollRecords(false, 1);
  }
  state.SetItemsProcessed(state.iterations() * 2);
  state.counters["records_made"] = bench.View->GetViewData()->GetMadeRecordCount();
}
BENCHMARK(BM_GridTableViewScrollByOneRecord)->Unit(benchmark::kMicrosecond);

// One record down and back up with data cells: each move keeps 24 layouts and lays out one.
void BM_GridTableDataCellsScrolledByOne(benchmark::State& state) {
  TTableBenchGrid bench;
  bench.View->WithDataCells = true;
  bench.View->AddTestItem("Value");
  for (Integer i = 0; i < bench.View->GetItemCount(); ++i) bench.View->GetItem(i)->SetWidth(150);
  bench.View->GetViewInfo()->Recalculate();
  TqvCustomGridTableController* controller = bench.View->GetController();
  for (auto _ : state) {
    controller->SetTopRecordIndex(1);
    controller->SetTopRecordIndex(0);
  }
  bench.SetCounters(state, 2);
}
BENCHMARK(BM_GridTableDataCellsScrolledByOne)->Unit(benchmark::kMicrosecond);
// Shift+End with multi-selection: every row from the anchor (the first) to the last selected.
void BM_GridTableShiftEndSelectsFromTheAnchor(benchmark::State& state) {
  TTableBenchGrid bench(static_cast<Integer>(state.range(0)));
  TTestTableController* controller = bench.View->Controller();
  bench.View->GetOptionsSelection()->SetMultiSelect(true);
  bench.View->SetFocused(true);
  for (auto _ : state) {
    state.PauseTiming();
    controller->FocusRecord(0, true);
    state.ResumeTiming();
    Word key = VK_END;
    controller->KeyDown(key, ssShift);
  }
  state.counters["selected"] = bench.View->GetDataController()->GetSelectedCount();
  bench.SetCounters(state, 1);
}
BENCHMARK(BM_GridTableShiftEndSelectsFromTheAnchor)->Arg(10000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Three letters typed into an incremental search whose only match is the last of the records:
// each letter searches from the focused record on.
void BM_GridTableIncSearchThreeLetters(benchmark::State& state) {
  const auto count = static_cast<Integer>(state.range(0));
  TTableBenchGrid bench(count);
  TTestTableController* controller = bench.View->Controller();
  TqvCustomDataController* data = bench.View->GetDataController();
  data->ChangeValueTypeClass(0, TqvStringValueType::Class());
  {
    TUpdateScope update(data);
    for (Integer r = 0; r < count; ++r) data->SetValue(r, 0, r == count - 1 ? String("zyx") : "a" + IntToStr(r));
  }
  bench.View->GetOptionsBehavior()->SetIncSearch(true);
  bench.View->SetFocused(true);
  for (auto _ : state) {
    state.PauseTiming();
    controller->CancelIncSearching();
    controller->FocusRecord(0, false);
    state.ResumeTiming();
    for (char letter : {'z', 'y', 'x'}) {
      char key = letter;
      controller->KeyPress(key);
    }
  }
  if (controller->GetFocusedRowIndex() != count - 1) state.SkipWithError("the search missed its record");
  bench.SetCounters(state, 3);
}
BENCHMARK(BM_GridTableIncSearchThreeLetters)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A shown table view of one integer column over ARecordCount records in a scrambled order, its
// site focused.
struct TMillionTableView {
  explicit TMillionTableView(Integer ARecordCount) {
    TqvGridLevel* level = AddBenchGridLevel(Form);
    View = New<TqvGridTableView>(Form);
    level->SetGridView(View);
    View->CreateColumn()->SetWidth(120);
    TqvCustomDataController* data = View->GetDataController();
    data->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
    {
      TUpdateScope update(data);
      data->SetRecordCount(ARecordCount);
      for (Integer r = 0; r < ARecordCount; ++r) data->SetValue(r, 0, Integer((Int64(r) * 7919) % ARecordCount));
    }
    Form->Show();
    Application->ProcessMessages();
    View->GetSite()->SetFocus();
    Application->ProcessMessages();
  }
  ~TMillionTableView() { Free(Form); }

  TForm* Form;
  TqvGridTableView* View;
};

// Shift+Ctrl+End on the table view with multi-selection: every row from the anchor (the first)
// to the last is selected.
void BM_GridTableViewShiftCtrlEndSelectsFromTheAnchor(benchmark::State& state) {
  TMillionTableView bench(static_cast<Integer>(state.range(0)));
  TqvGridTableController* controller = bench.View->GetController();
  bench.View->GetOptionsSelection()->SetMultiSelect(true);
  for (auto _ : state) {
    state.PauseTiming();
    controller->FocusRecord(0, true);
    state.ResumeTiming();
    Word key = VK_END;
    controller->KeyDown(key, ssShift | ssCtrl);
  }
  const Integer selected = bench.View->GetDataController()->GetSelectedCount();
  if (selected != state.range(0)) state.SkipWithError("not every row was selected");
  state.counters["selected"] = selected;
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridTableViewShiftCtrlEndSelectsFromTheAnchor)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A plain click on the unsorted integer column's header sorts it ascending.
void BM_GridTableViewHeaderClickSort(benchmark::State& state) {
  TMillionTableView bench(static_cast<Integer>(state.range(0)));
  TqvGridTableController* controller = bench.View->GetController();
  TqvGridColumn* column = bench.View->GetColumn(0);
  for (auto _ : state) {
    state.PauseTiming();
    column->SetSortOrder(soNone);
    state.ResumeTiming();
    TOwned<TqvGridColumnHeaderHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>(TPoint{});
    hitTest->SetGridView(bench.View);
    hitTest->SetColumn(column);
    hitTest->SetColumnContainerKind(ckHeader);
    controller->PressColumnHeader(hitTest.get(), mbLeft, 0);
    controller->ReleaseColumnHeader(0, true);
  }
  if (column->GetSortOrder() != soAscending) state.SkipWithError("the click did not sort");
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_GridTableViewHeaderClickSort)->Arg(1000000)->Unit(benchmark::kMillisecond);

// AKey pressed in AView, as the grid passes it on.
void PressViewKey(TqvCustomGridView* AView, Word AKey, TShiftState AShift) {
  Word key = AKey;
  AView->GetController()->KeyDown(key, AShift);
}

// What input left waiting handled: the grid's changes run, AView's site laid out and painted
// where it became invalid, as the window system asks.
void RepaintView(TqvCustomGridView* AView) {
  Application->ProcessMessages();
  AView->GetSite()->Update();
}

// A shown 1280x800 grid whose table view has the channel view's columns and editors: centred
// text, plain text, hexadecimal masks and image combo boxes (100 satellites, 4,000 transponders,
// 16 genres, two types), the indicator, two hidden columns; values as the editor loads them.
struct TChannelViewBench {
  static constexpr Integer ColumnCount = 13;
  static constexpr Integer SatelliteCount = 100, TransponderCount = 4000, GenreCount = 16;
  static constexpr Integer VisibleChannels = 10000;

  TChannelViewBench() {
    TqvGridLevel* level = AddBenchGridLevel(Form, {1280, 800});
    View = New<TqvGridTableView>(Form);
    level->SetGridView(View);
    auto* repository = New<TqvEditRepository>(Form);
    auto* centred = static_cast<TqvEditRepositoryTextItem*>(
        repository->CreateItemEx(&TqvEditRepositoryTextItem::StaticClass(), Form));
    centred->GetProperties()->GetAlignment()->SetHorz(taCenter);
    auto* hex = static_cast<TqvEditRepositoryMaskItem*>(
        repository->CreateItemEx(&TqvEditRepositoryMaskItem::StaticClass(), Form));
    hex->GetProperties()->GetAlignment()->SetHorz(taCenter);
    hex->GetProperties()->SetCharCase(ecUpperCase);
    hex->GetProperties()->SetMaskKind(emkRegExpr);
    hex->GetProperties()->SetEditMask("(\\d | [A-F] | [a-f])+");
    auto combo = [&](Integer ACount, const std::function<String(Integer)>& ADescription, bool ACentred) {
      auto* item = static_cast<TqvEditRepositoryImageComboBoxItem*>(
          repository->CreateItemEx(&TqvEditRepositoryImageComboBoxItem::StaticClass(), Form));
      TqvImageComboBoxProperties* properties = item->GetProperties();
      if (ACentred) properties->GetAlignment()->SetHorz(taCenter);
      properties->BeginUpdate();
      for (Integer value = 0; value < ACount; ++value) {
        TqvImageComboBoxItem* entry = properties->GetItems()->Add();
        entry->SetDescription(ADescription(value));
        entry->SetValue(value);
      }
      properties->EndUpdate();
      return item;
    };
    TqvEditRepositoryItem* satellites =
        combo(SatelliteCount, [](Integer V) { return String("Satellite ") + IntToStr(V) + " " + IntToStr(V % 36) + ".0E"; }, false);
    TqvEditRepositoryItem* transponders =
        combo(TransponderCount, [](Integer V) { return IntToStr(10700 + V % 2000) + (V % 2 ? " H " : " V ") + "27500"; }, true);
    TqvEditRepositoryItem* genres = combo(GenreCount, [](Integer V) { return "Genre " + IntToStr(V); }, true);
    TqvEditRepositoryItem* types = combo(2, [](Integer V) { return String(V ? "HD" : "SD"); }, true);
    const struct {
      const char* Caption;
      TqvEditRepositoryItem* Editor;
      Integer Width;
    } columns[ColumnCount] = {{"No", centred, 50},        {"Ch Name", nullptr, 200},   {"SID(Hex)", hex, 70},
                              {"Satellite", satellites, 150}, {"Transponder", transponders, 120},
                              {"Genre", genres, 90},      {"Type", types, 50},         {"Video(Hex)", hex, 80},
                              {"Audio(Hex)", hex, 80},    {"Pmt(Hex)", hex, 80},       {"PCR(Hex)", hex, 80},
                              {"TV_RADIO", nullptr, 50},  {"Ch_NO", nullptr, 50}};
    // 'i' an integer column, 's' a string column, as the editor types them.
    const char* const valueTypes = "issiiiissssii";
    for (const auto& def : columns) {
      TqvGridColumn* column = View->CreateColumn();
      column->SetCaption(def.Caption);
      column->SetWidth(def.Width);
      if (def.Editor) column->SetRepositoryItem(def.Editor);
      View->GetDataController()->ChangeValueTypeClass(
          column->GetIndex(),
          valueTypes[column->GetIndex()] == 'i' ? TqvIntegerValueType::Class() : TqvStringValueType::Class());
    }
    View->GetColumn(11)->SetVisible(false);
    View->GetColumn(12)->SetVisible(false);
    View->GetOptionsView()->SetIndicator(true);
    View->GetOptionsView()->SetGroupByBox(false);
    View->GetOptionsSelection()->SetMultiSelect(true);
    Fill(VisibleChannels);
    Form->Show();
    Application->ProcessMessages();
    View->GetSite()->SetFocus();
    Application->ProcessMessages();
  }
  ~TChannelViewBench() { Free(Form); }

  // ACount channels as the editor loads them; the data controller rebuilds when the bracket
  // closes, unless AKeepOpen leaves that to the caller.
  void Fill(Integer ACount, bool AKeepOpen = false) {
    TqvCustomDataController* data = View->GetDataController();
    data->BeginUpdate();
    data->SetRecordCount(ACount);
    const auto hexText = [](Integer AValue) { return IntToHex(AValue, 4); };
    for (Integer r = 0; r < ACount; ++r) {
      data->SetValue(r, 0, r + 1);
      data->SetValue(r, 1, "Channel " + IntToStr((Int64(r) * 7919) % ACount));
      data->SetValue(r, 2, hexText(r % 0xFFFF));
      data->SetValue(r, 3, r % SatelliteCount);
      data->SetValue(r, 4, r % TransponderCount);
      data->SetValue(r, 5, r % GenreCount);
      data->SetValue(r, 6, r % 2);
      for (Integer c = 7; c < 11; ++c) data->SetValue(r, c, hexText((r * c) % 0x1FFF));
      data->SetValue(r, 11, 0);
      data->SetValue(r, 12, r);
    }
    if (!AKeepOpen) data->EndUpdate();
  }
  TqvGridTableController* Controller() const { return View->GetController(); }
  void Key(Word AKey, TShiftState AShift = 0) const { PressViewKey(View, AKey, AShift); }
  void Repaint() const { RepaintView(View); }

  TForm* Form;
  TqvGridTableView* View;
};

// AStep and the repaint it causes, in milliseconds. Not inlined: a profiler can collect in it.
template <class TBench>
[[gnu::noinline]] double TimedStep(const TBench& ABench, const std::function<void()>& AStep) {
  const auto start = std::chrono::steady_clock::now();
  AStep();
  ABench.Repaint();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> AValues) {
  std::sort(AValues.begin(), AValues.end());
  return AValues.empty() ? 0 : AValues[AValues.size() / 2];
}

// Median and worst of the timed steps, in milliseconds.
void SetStepCounters(benchmark::State& state, std::vector<double> AStepsMs) {
  if (AStepsMs.empty()) return;
  std::sort(AStepsMs.begin(), AStepsMs.end());
  state.counters["median_ms"] = Median(AStepsMs);
  state.counters["worst_ms"] = AStepsMs.back();
  state.counters["steps"] = static_cast<double>(AStepsMs.size());
  state.counters["steps_over_8ms"] =
      static_cast<double>(AStepsMs.end() - std::upper_bound(AStepsMs.begin(), AStepsMs.end(), 8.0));
}

// ASteps PageDown steps from Home (with AHomeShift) on, each step's layout and repaint timed;
// run for every iteration of state, the step counters set.
template <class TBench>
void RunPageDownSteps(benchmark::State& state, const TBench& ABench, TShiftState AHomeShift, Integer ASteps) {
  std::vector<double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    ABench.Key(VK_HOME, AHomeShift);
    ABench.Repaint();
    state.ResumeTiming();
    for (Integer i = 0; i < ASteps; ++i) steps.push_back(TimedStep(ABench, [&] { ABench.Key(VK_NEXT); }));
  }
  SetStepCounters(state, steps);
}

// PageDown from the first row to the last: each step's layout and repaint timed.
void BM_GridChannelViewPageDownToTheEnd(benchmark::State& state) {
  TChannelViewBench bench;
  TqvCustomDataController* data = bench.View->GetDataController();
  std::vector<double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    bench.Key(VK_HOME, ssCtrl);
    bench.Repaint();
    state.ResumeTiming();
    while (bench.Controller()->GetFocusedRowIndex() < data->GetRowCount() - 1)
      steps.push_back(TimedStep(bench, [&] { bench.Key(VK_NEXT); }));
  }
  SetStepCounters(state, steps);
}
BENCHMARK(BM_GridChannelViewPageDownToTheEnd)->Unit(benchmark::kMillisecond);

// A million channels loaded into the emptied view: the data controller's rebuild at the end of the
// load bracket to the first painted frame; then Ctrl+End, a thumb drag to the middle and a
// PageDown, each repainted.
void BM_GridChannelViewMillionRowsOpenAndScroll(benchmark::State& state) {
  TChannelViewBench bench;
  const Integer count = static_cast<Integer>(state.range(0));
  std::vector<double> opened, ctrlEnd, thumb, pageDown;
  for (auto _ : state) {
    state.PauseTiming();
    bench.View->GetDataController()->SetRecordCount(0);
    bench.Repaint();
    bench.Fill(count, true);
    state.ResumeTiming();
    opened.push_back(TimedStep(bench, [&] { bench.View->GetDataController()->EndUpdate(); }));
    ctrlEnd.push_back(TimedStep(bench, [&] { bench.Key(VK_END, ssCtrl); }));
    thumb.push_back(TimedStep(bench, [&] {
      Integer middle = count / 2;
      bench.Controller()->Scroll(sbVertical, scTrack, middle);
    }));
    pageDown.push_back(TimedStep(bench, [&] { bench.Key(VK_NEXT); }));
  }
  if (bench.View->GetDataController()->GetRowCount() != count) state.SkipWithError("the rows are not all there");
  state.counters["open_ms"] = Median(opened);
  state.counters["ctrl_end_ms"] = Median(ctrlEnd);
  state.counters["thumb_middle_ms"] = Median(thumb);
  state.counters["page_down_ms"] = Median(pageDown);
}
BENCHMARK(BM_GridChannelViewMillionRowsOpenAndScroll)->Arg(1000000)->Iterations(3)->Unit(benchmark::kMillisecond);

// The channel view laid out again with every band shown: the group-by box with the satellite
// column grouped, the new item row, group footers, the footer and the filter box; the parts,
// the row heights and every visible row.
void BM_GridChannelViewLayoutWithParts(benchmark::State& state) {
  TChannelViewBench bench;
  TqvGridTableView* view = bench.View;
  TqvGridTableOptionsView* options = view->GetOptionsView();
  options->SetGroupByBox(true);
  options->SetNewItemRow(true);
  options->SetFooter(true);
  options->SetGroupFooters(gfVisibleWhenExpanded);
  view->GetFiltering()->SetVisible(fvAlways);
  view->GetColumn(3)->SetGroupIndex(0);
  view->GetViewData()->Expand(true);
  bench.Repaint();
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  for (auto _ : state) viewInfo->Recalculate();
  const Integer rows = viewInfo->GetRowsViewInfo()->GetVisibleCount();
  state.counters["rows"] = rows;
  state.counters["time_per_row"] = benchmark::Counter(static_cast<double>(state.iterations() * rows),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_GridChannelViewLayoutWithParts)->Unit(benchmark::kMicrosecond);

// ---------------------------------------------------------------------------------------------
// Card view

// A shown, focused 1280x800 grid whose card view shows 100,000 channels as cards of five rows
// (the first a caption row), in columns (ldHorizontal) or in lines (ldVertical).
struct TCardViewBench {
  static constexpr Integer RecordCount = 100000;

  explicit TCardViewBench(TqvGridCardViewLayoutDirection ADirection) {
    TqvGridLevel* level = AddBenchGridLevel(Form, {1280, 800});
    View = New<TqvGridCardView>(Form);
    level->SetGridView(View);
    const char* const captions[] = {"Channel", "Provider", "SID", "Frequency", "Notes"};
    TqvCustomDataController* data = View->GetDataController();
    for (const char* caption : captions) {
      TqvGridCardViewRow* row = View->CreateRow();
      row->SetCaption(caption);
      data->ChangeValueTypeClass(row->GetIndex(), TqvStringValueType::Class());
    }
    View->GetRow(0)->SetKind(rkCaption);
    {
      TUpdateScope update(data);
      data->SetRecordCount(RecordCount);
      for (Integer r = 0; r < RecordCount; ++r) {
        data->SetValue(r, 0, "Channel " + IntToStr(r + 1));
        data->SetValue(r, 1, "Provider " + IntToStr(r % 40));
        data->SetValue(r, 2, IntToStr(10000 + r));
        data->SetValue(r, 3, IntToStr(10700 + r % 2000));
        data->SetValue(r, 4, r % 3 == 0 ? String("scrambled") : String());
      }
    }
    View->SetLayoutDirection(ADirection);
    View->GetOptionsView()->SetCardWidth(180);
    Form->Show();
    Application->ProcessMessages();
    View->GetSite()->SetFocus();
    Application->ProcessMessages();
  }
  ~TCardViewBench() { Free(Form); }
  void Key(Word AKey, TShiftState AShift = 0) const { PressViewKey(View, AKey, AShift); }
  void Repaint() const { RepaintView(View); }
  // The mouse at P of the site, what it caused handled.
  void MoveMouse(TPoint P) const {
    const TPoint screen = View->GetSite()->ClientToScreen(P);
    Headless::MoveMouse(screen.X, screen.Y);
    Application->ProcessMessages();
  }

  TForm* Form;
  TqvGridCardView* View;
};

// PageDown steps from the first card on, each step's layout and repaint timed; range(0) is the
// layout direction.
void BM_GridCardViewPageDown(benchmark::State& state) {
  TCardViewBench bench(static_cast<TqvGridCardViewLayoutDirection>(state.range(0)));
  RunPageDownSteps(state, bench, 0, 200);
  state.counters["cards_shown"] = bench.View->GetViewInfo()->GetCardsViewInfo()->GetPartVisibleCount();
}
BENCHMARK(BM_GridCardViewPageDown)
    ->ArgName("vertical")
    ->Arg(ldHorizontal)
    ->Arg(ldVertical)
    ->Unit(benchmark::kMillisecond);

// The second separator dragged 40 px right and back in steps of 4 px: every move sizes all
// cards, lays the view out and repaints it.
void BM_GridCardViewSeparatorDrag(benchmark::State& state) {
  TCardViewBench bench(ldHorizontal);
  const TRect separator = bench.View->GetViewInfo()->GetSeparatorsViewInfo()->GetRect(1);
  const TPoint start{separator.Left + 1, separator.Top + 20};
  std::vector<double> steps;
  for (auto _ : state) {
    state.PauseTiming();
    bench.MoveMouse(start);
    Headless::MouseDown(0);
    bench.Repaint();
    state.ResumeTiming();
    for (Integer dx = 4; dx <= 80; dx += 4) {
      const Integer offset = dx <= 40 ? dx : 80 - dx;
      steps.push_back(TimedStep(bench, [&] { bench.MoveMouse({start.X + offset, start.Y}); }));
    }
    state.PauseTiming();
    Headless::MouseUp(0);
    bench.Repaint();
    state.ResumeTiming();
  }
  SetStepCounters(state, steps);
  state.counters["card_width"] = bench.View->GetOptionsView()->GetCardWidth();
}
BENCHMARK(BM_GridCardViewSeparatorDrag)->Unit(benchmark::kMillisecond);

// A shown 1280x800 grid whose tab shows a banded view over 100,000 records: thirteen text
// columns 250 wide in three bands of two band rows, the first band fixed at the left, so that
// the data is wider than the client and every sideways step lays the view out again.
struct TGridBandedViewBench {
  static constexpr Integer RecordCount = 100000;
  static constexpr Integer ColumnCount = 13;
  static constexpr Integer ScrollStep = 10;
  TGridBandedViewBench() : View(AddScreenSizedView<TqvGridBandedTableView>(Form)) {
    for (Integer i = 0; i < 3; ++i) View->GetBands()->Add();
    View->GetBands()->GetItem(0)->SetFixedKind(fkLeft);
    // Band, row of each column: two in the fixed band, seven and four in the others.
    const Integer bands[ColumnCount] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2};
    const Integer rows[ColumnCount] = {0, 1, 0, 0, 0, 0, 1, 1, 1, 0, 0, 1, 1};
    TqvCustomDataController* data = View->GetDataController();
    for (Integer i = 0; i < ColumnCount; ++i) {
      TqvGridBandedColumn* column = View->CreateColumn();
      column->SetWidth(250);
      column->GetPosition()->SetBandIndex(bands[i]);
      column->GetPosition()->SetRowIndex(rows[i]);
      data->ChangeValueTypeClass(i, TqvStringValueType::Class());
    }
    FillChannelTexts(data, RecordCount);
    Form->Show();
    Application->ProcessMessages();
    View->GetSite()->SetFocus();
    Application->ProcessMessages();
    Bitmap.SetSize(1280, 800);
  }
  ~TGridBandedViewBench() { Free(Form); }
  Integer VisibleRows() const { return View->GetViewInfo()->GetRowsViewInfo()->GetVisibleCount(); }
  void Key(Word AKey, TShiftState AShift = 0) const { PressViewKey(View, AKey, AShift); }
  void Repaint() const { RepaintView(View); }
  void Paint() {
    View->GetSite()->Perform(WM_PAINT, reinterpret_cast<WPARAM>(Bitmap.GetCanvas()->GetHandle()), 0);
  }

  TForm* Form;
  TqvGridBandedTableView* View;
  TBitmap Bitmap;
};

// The whole banded view laid out again: bands, band rows, row heights and every visible row.
void BM_GridBandedViewLayout(benchmark::State& state) {
  TGridBandedViewBench bench;
  TqvGridTableViewInfo* viewInfo = bench.View->GetViewInfo();
  for (auto _ : state) viewInfo->Recalculate();
  state.SetItemsProcessed(state.iterations());
  state.counters["rows"] = bench.VisibleRows();
}
BENCHMARK(BM_GridBandedViewLayout)->Unit(benchmark::kMicrosecond);

// Sideways steps of 10 pixels right and back, each laid out and repainted (with a fixed band the
// window image cannot move).
void BM_GridBandedViewScrollHorizontally(benchmark::State& state) {
  TGridBandedViewBench bench;
  TqvGridTableController* controller = bench.View->GetController();
  controller->SetLeftPos(100);
  bench.Repaint();
  std::vector<double> steps;
  for (auto _ : state) {
    for (Integer step : {TGridBandedViewBench::ScrollStep, -TGridBandedViewBench::ScrollStep})
      steps.push_back(TimedStep(bench, [&] { controller->SetLeftPos(controller->GetLeftPos() + step); }));
  }
  SetStepCounters(state, steps);
  state.counters["left_pos"] = controller->GetLeftPos();
}
BENCHMARK(BM_GridBandedViewScrollHorizontally)->Unit(benchmark::kMicrosecond);

// PageDown steps from the first record on, each step's layout and repaint timed.
void BM_GridBandedViewPageDown(benchmark::State& state) {
  TGridBandedViewBench bench;
  RunPageDownSteps(state, bench, ssCtrl, 200);
  state.counters["focused_row"] = bench.View->GetController()->GetFocusedRowIndex();
}
BENCHMARK(BM_GridBandedViewPageDown)->Unit(benchmark::kMillisecond);

// A repaint of the laid-out banded view.
void BM_GridBandedViewPainted(benchmark::State& state) {
  TGridBandedViewBench bench;
  for (auto _ : state) bench.Paint();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GridBandedViewPainted)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
