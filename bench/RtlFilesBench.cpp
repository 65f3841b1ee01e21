// Costs of the safe file writer, settings reads and memory streams.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/FileUtils.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/Streams.h"

namespace {

// One database image (690,520 bytes) replaced safely, with the flushes to disk.
void BM_WriteFileAtomically_Image(benchmark::State& state) {
  TTempFolder scratch;
  std::vector<char> image(690520, 'x');
  for (auto _ : state) WriteFileAtomically(scratch.File("image.bin"), image.data(), image.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * image.size()));
}
BENCHMARK(BM_WriteFileAtomically_Image)->Unit(benchmark::kMillisecond);

// A settings file of 20 sections x 10 keys, as the editor's layout file might grow.
String FillSettings(TCustomIniFile& ini) {
  for (int s = 0; s < 20; ++s)
    for (int k = 0; k < 10; ++k) ini.WriteInteger("Section" + IntToStr(s), "Key" + IntToStr(k), k);
  ini.UpdateFile();
  return ini.GetFileName();
}

void BM_IniFile_ReadInteger(benchmark::State& state) {
  TTempFolder scratch;
  TMemIniFile writer(scratch.File("s.ini"));
  TIniFile ini(FillSettings(writer));
  for (auto _ : state) benchmark::DoNotOptimize(ini.ReadInteger("Section19", "Key9", 0));
}
BENCHMARK(BM_IniFile_ReadInteger)->Unit(benchmark::kMicrosecond);

void BM_MemIniFile_ReadInteger(benchmark::State& state) {
  TTempFolder scratch;
  TMemIniFile writer(scratch.File("s.ini"));
  TMemIniFile ini(FillSettings(writer));
  for (auto _ : state) benchmark::DoNotOptimize(ini.ReadInteger("Section19", "Key9", 0));
}
BENCHMARK(BM_MemIniFile_ReadInteger)->Unit(benchmark::kMicrosecond);

// A settings file of the given size in megabytes with the receiver's section last: after
// thousands of sections of short lines (as a file that grew), or after blank lines (as a file
// that was padded or damaged: millions of lines of nothing).
enum TLargeSettingsShape { lsSections, lsBlankLines };

String WriteLargeSettings(const TTempFolder& scratch, TLargeSettingsShape shape, int64_t megabytes) {
  const size_t size = size_t(megabytes) << 20;
  String text;
  if (shape == lsBlankLines) text.assign(size, '\n');
  for (int s = 0; text.size() < size; ++s) {
    text += "[Section" + IntToStr(s) + "]\n";
    for (int k = 0; k < 20; ++k) text += "Key" + IntToStr(k) + "=Value " + IntToStr(s * 20 + k) + "\n";
  }
  text += "[SETTOPINFO]\nADDR=192.168.0.100\nPORT=9090\n";
  const String name = scratch.File("config.ini");
  WriteFileAtomically(name, text.data(), text.size());
  return name;
}

// Start-up reads the receiver's address and port from config.ini: two reads of the whole file.
// Arguments: the shape (0 sections, 1 blank lines), the size in megabytes.
void BM_IniFile_StartupReadOfALargeFile(benchmark::State& state) {
  TTempFolder scratch;
  TIniFile ini(WriteLargeSettings(scratch, TLargeSettingsShape(state.range(0)), state.range(1)));
  for (auto _ : state) {
    benchmark::DoNotOptimize(ini.ReadString("SETTOPINFO", "ADDR", ""));
    benchmark::DoNotOptimize(ini.ReadInteger("SETTOPINFO", "PORT", 0));
  }
  state.SetBytesProcessed(state.iterations() * 2 * (state.range(1) << 20));
}
BENCHMARK(BM_IniFile_StartupReadOfALargeFile)
    ->ArgNames({"shape", "MB"})
    ->Args({lsSections, 20})
    ->Args({lsBlankLines, 1})
    ->Args({lsBlankLines, 20})
    ->Unit(benchmark::kMillisecond);

// The same file read once into memory, as a settings object that keeps it (TMemIniFile).
void BM_MemIniFile_LoadALargeFile(benchmark::State& state) {
  TTempFolder scratch;
  const String name = WriteLargeSettings(scratch, TLargeSettingsShape(state.range(0)), state.range(1));
  for (auto _ : state) {
    TMemIniFile ini(name);
    benchmark::DoNotOptimize(ini.ReadString("SETTOPINFO", "ADDR", ""));
  }
  state.SetBytesProcessed(state.iterations() * (state.range(1) << 20));
}
BENCHMARK(BM_MemIniFile_LoadALargeFile)
    ->ArgNames({"shape", "MB"})
    ->Args({lsSections, 20})
    ->Args({lsBlankLines, 20})
    ->Unit(benchmark::kMillisecond);

void BM_Registry_ReadInteger(benchmark::State& state) {
  TTempFolder scratch;
  ::setenv("XDG_CONFIG_HOME", scratch.File("config").c_str(), 1);
  TRegistry reg;
  reg.OpenKey("Software\\QJ\\Editor", true);
  for (int k = 0; k < 50; ++k) reg.WriteInteger("Value" + IntToStr(k), k);
  for (auto _ : state) benchmark::DoNotOptimize(reg.ReadInteger("Value49"));
}
BENCHMARK(BM_Registry_ReadInteger)->Unit(benchmark::kMicrosecond);

// Many small writes, as a serializer makes them.
void BM_MemoryStream_SmallWrites(benchmark::State& state) {
  for (auto _ : state) {
    TMemoryStream stream;
    for (int i = 0; i < 100000; ++i) stream.WriteBuffer(&i, sizeof i);
    benchmark::DoNotOptimize(stream.Memory());
  }
  state.SetBytesProcessed(state.iterations() * 400000);
}
BENCHMARK(BM_MemoryStream_SmallWrites)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
