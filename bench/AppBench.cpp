// The main window with a full image (10,000 channels, 4,000 transponders): File Open to the first
// painted frame, a TV/radio switch, the process's resident memory with the image open, deleting
// 100 selected transponders with their channels and favourites, moving 1,000 selected channels
// by one drop, dropping 200 selected channels on an empty favourite group, and showing the "ETC"
// genre list.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <string>

#include "app/SampleImage.h"
#include "app/UChannelEditor.h"
#include "core/qvCustomData.h"
#include "core/qvFilter.h"
#include "editors/qvImageComboBox.h"
#include "grid/qvGridTableView.h"
#include "platform/forms/Dialogs.h"
#include "support/BenchUnits.h"

namespace {

// The main window on the headless screen; File Open answers with a full sample.
class TBenchEditor {
 public:
  TBenchEditor() {
    EnsureBenchUnits();
    TDBImage image;
    BuildSampleImage(image, 1, TSampleSize::Full);
    WriteImageFile(FFile, image);
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), [this](TCommonDialog* dialog) {
      static_cast<TOpenDialog*>(dialog)->SetFileName(FFile);
      return daOk;
    });
    // The save question is answered No, a delete confirmation OK.
    Application->SetMessageBoxFunc(
        [](const String&, const String&, UINT flags) { return (flags & MB_TYPEMASK) == MB_OKCANCEL ? IDOK : IDNO; });
    Form = New<TfrmChannelEdit>(nullptr, "/nonexistent/config.ini");
    Form->Show();
    Form->Update();
  }
  ~TBenchEditor() {
    Free(Form);
    SetDialogExecuteHandler(&TOpenDialog::StaticClass(), nullptr);
    Application->SetMessageBoxFunc(nullptr);
    std::remove(FFile.c_str());
  }
  TfrmChannelEdit* Form;

 private:
  String FFile = (std::filesystem::temp_directory_path() / ("qj-appbench-" + std::to_string(::getpid()) + ".img")).string();
};

// Resident set size in kilobytes, from the kernel's status of this process.
long ResidentKilobytes() {
  std::ifstream status("/proc/self/status");
  std::string key;
  long value = 0;
  while (status >> key) {
    if (key == "VmRSS:") {
      status >> value;
      return value;
    }
    status.ignore(4096, '\n');
  }
  return 0;
}

void BM_FileOpenFullImageToFirstFrame(benchmark::State& state) {
  TBenchEditor editor;
  for (auto _ : state) {
    editor.Form->mnOpenClick(nullptr);
    editor.Form->Update();
    state.PauseTiming();
    editor.Form->mnCloseClick(nullptr);
    editor.Form->Update();
    state.ResumeTiming();
  }
  editor.Form->mnOpenClick(nullptr);
  state.counters["resident_MB"] = double(ResidentKilobytes()) / 1024.0;
}
BENCHMARK(BM_FileOpenFullImageToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_TVRadioSwitchFullImage(benchmark::State& state) {
  TBenchEditor editor;
  editor.Form->mnOpenClick(nullptr);
  bool radio = true;
  for (auto _ : state) {
    if (radio)
      editor.Form->pnRadioClick(nullptr);
    else
      editor.Form->pnTVClick(nullptr);
    editor.Form->Update();
    radio = !radio;
  }
}
BENCHMARK(BM_TVRadioSwitchFullImage)->Unit(benchmark::kMillisecond);

// The image opened again with the rows of a view selected (the transponders of every satellite).
void OpenWithSelection(TBenchEditor& editor, TqvCustomDataController* view, Integer first, Integer count) {
  editor.Form->mnCloseClick(nullptr);
  editor.Form->mnOpenClick(nullptr);
  view->GetFilter()->Clear();
  view->ClearSelection();
  view->SelectRows(first, first + count - 1);
}

void BM_DeleteHundredTransponders(benchmark::State& state) {
  TBenchEditor editor;
  TqvCustomDataController* transponders = editor.Form->GetViewData().tvTPTable;
  for (auto _ : state) {
    state.PauseTiming();
    OpenWithSelection(editor, transponders, 0, 100);
    state.ResumeTiming();
    editor.Form->TPDelClick(nullptr);
  }
  state.counters["transponders_left"] = double(transponders->GetRecordCount());
}
BENCHMARK(BM_DeleteHundredTransponders)->Unit(benchmark::kMillisecond);

void BM_DeleteThousandChannels(benchmark::State& state) {
  TBenchEditor editor;
  TqvCustomDataController* channels = editor.Form->GetViewData().tvChanTable;
  for (auto _ : state) {
    state.PauseTiming();
    OpenWithSelection(editor, channels, 0, 1000);
    state.ResumeTiming();
    editor.Form->CHANDelClick(nullptr);
  }
  state.counters["channels_left"] = double(channels->GetRecordCount());
}
BENCHMARK(BM_DeleteThousandChannels)->Unit(benchmark::kMillisecond);

// A thousand TV channels from the first row dropped on the row after them.
void BM_MoveThousandChannels(benchmark::State& state) {
  TBenchEditor editor;
  const TChannelTableViews& tables = editor.Form->GetTableViews();
  TqvCustomDataController* channels = tables.tvChanTable->GetDataController();
  for (auto _ : state) {
    state.PauseTiming();
    OpenWithSelection(editor, channels, 0, 1000);
    state.ResumeTiming();
    const Integer moved = editor.Form->CutSelectedRows(tables.tvChanTable, tables.tvChanTmp);
    const Integer index = TfrmChannelEdit::DropIndex(moved - 1, 1000, moved, channels->GetRecordCount());
    editor.Form->InsertRowsAt(tables.tvChanTmp, tables.tvChanTable, index);
  }
}
BENCHMARK(BM_MoveThousandChannels)->Unit(benchmark::kMillisecond);

// Two hundred TV channels dropped from the channel view on an emptied favourite group.
void BM_DropTwoHundredChannelsOnAGroup(benchmark::State& state) {
  TBenchEditor editor;
  const TChannelTableViews& tables = editor.Form->GetTableViews();
  TqvCustomDataController* channels = tables.tvChanTable->GetDataController();
  editor.Form->mnOpenClick(nullptr);
  channels->ClearSelection();
  channels->SelectRows(0, ImageLayout::FavoriteListLength - 1);
  for (auto _ : state) {
    state.PauseTiming();
    editor.Form->GetDBImage().SetFavoriteList(0, true, {});
    editor.Form->ICBFavoritePropertiesChange(nullptr);
    state.ResumeTiming();
    editor.Form->tvFavTVDragDrop(tables.tvFavTV->GetSite(), tables.tvChanTable->GetSite(), 0, 0);
  }
  state.counters["favourites"] = double(tables.tvFavTV->GetDataController()->GetRecordCount());
}
BENCHMARK(BM_DropTwoHundredChannelsOnAGroup)->Unit(benchmark::kMillisecond);

// The "ETC" genre list of the full image: every TV channel's genre read.
void BM_ShowEtcGenreList(benchmark::State& state) {
  TBenchEditor editor;
  editor.Form->mnOpenClick(nullptr);
  editor.Form->GetFavoriteCombo()->SetItemIndex(ImageLayout::FavoriteGroupCount);
  for (auto _ : state) editor.Form->ICBFavoritePropertiesChange(nullptr);
  state.counters["rows"] = double(editor.Form->GetTableViews().tvFavTV->GetDataController()->GetRecordCount());
}
BENCHMARK(BM_ShowEtcGenreList)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
