// A settings file may hold anything: whatever its bytes, reading the receiver settings never
// crashes, and what it gives is what the file holds: written to a settings file of their own and
// read again, the address and port (a port that is no number as its text) come back unchanged.
// (A carriage return inside a line is read as part of the address or the port's text, and no
// settings file can be written with one: the settings dialog refuses such a value before
// anything is written.)
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "app/UConfig.h"

namespace {

// Where the settings file goes: in memory where the system has a memory file system. On a disk,
// writing the file again for each input (a truncation the file system writes back when the file
// is closed) left the target waiting on the disk for nine tenths of its time.
std::filesystem::path ScratchFolder() {
  std::error_code error;
  const std::filesystem::path memory("/dev/shm");
  return std::filesystem::is_directory(memory, error) ? memory : std::filesystem::temp_directory_path();
}

// A settings file of the run, removed when the run ends.
struct TFuzzSettingsFile {
  explicit TFuzzSettingsFile(const char* AKind)
      : Name((ScratchFolder() / ("qj-inifuzz-" + std::to_string(::getpid()) + AKind + ".ini")).string()) {}
  ~TFuzzSettingsFile() { std::remove(Name.c_str()); }
  String Name;
};

// The file of the input, and the one its settings are written to.
const String& InputFileName() {
  static const TFuzzSettingsFile file("-input");
  return file.Name;
}

const String& CopyFileName() {
  static const TFuzzSettingsFile file("-copy");
  return file.Name;
}

bool WriteBytes(const String& AFileName, const uint8_t* AData, size_t ASize) {
  FILE* file = std::fopen(AFileName.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(AData, 1, ASize, file) == ASize;
  return std::fclose(file) == 0 && written;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteBytes(InputFileName(), data, size)) return 0;
  const TSTBAddr settings = LoadSettings(InputFileName());
  const auto hasCarriageReturn = [](const String& AText) { return AText.find('\r') != String::npos; };
  if (hasCarriageReturn(settings.Address) || hasCarriageReturn(settings.PortText.value_or(""))) return 0;
  std::remove(CopyFileName().c_str());
  SaveSettings(settings, CopyFileName());
  if (!(LoadSettings(CopyFileName()) == settings)) std::abort();
  return 0;
}
