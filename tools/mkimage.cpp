// Writes a valid sample database image: mkimage <file> [seed] [small|full]
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/DBImage.h"
#include "app/SampleImage.h"

namespace {

constexpr const char* kUsage =
    "usage: mkimage <file> [seed] [small|full]\n"
    "Writes a valid sample database image to <file>.\n"
    "  seed        a decimal number; the same seed gives the same image (default 1)\n"
    "  small|full  5 satellites and 600 channels, or every table full (default small)\n";

struct TOptions {
  const char* File = nullptr;
  uint32_t Seed = 1;
  TSampleSize Size = TSampleSize::Small;
};

// main checks every argument for help before any parsing, so "mkimage out.img --help" prints usage
// and exits 0.
bool IsHelp(const char* arg) { return std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0; }

bool ParseSeed(const char* text, uint32_t& seed) {
  // A leading digit is required because strtoul would also accept leading spaces and a sign, and
  // would wrap "-1" into a large value.
  if (*text < '0' || *text > '9') return false;
  char* end = nullptr;
  errno = 0;
  const unsigned long value = std::strtoul(text, &end, 10);
  // The whole text must be digits. errno catches unsigned long overflow, and the last test rejects
  // values beyond 32 bits on platforms with a wider long: 4294967296 fails.
  if (*end != '\0' || errno != 0 || value > 0xFFFFFFFFul) return false;
  seed = static_cast<uint32_t>(value);
  return true;
}

bool ParseSize(const char* text, TSampleSize& size) {
  if (std::strcmp(text, "small") == 0) size = TSampleSize::Small;
  else if (std::strcmp(text, "full") == 0) size = TSampleSize::Full;
  else return false;
  return true;
}

// A file name that starts with '-' is taken for a mistyped option rather than written.
bool ParseArguments(int argc, char** argv, TOptions& options) {
  // The command takes one to three arguments. An empty file name is rejected.
  if (argc < 2 || argc > 4 || argv[1][0] == '-' || argv[1][0] == '\0') return false;
  options.File = argv[1];
  // The seed and the size are each checked only when given, and any bad value makes the whole
  // parse fail.
  return (argc < 3 || ParseSeed(argv[2], options.Seed)) && (argc < 4 || ParseSize(argv[3], options.Size));
}

}  // namespace

// Exit codes: 0 for help or success, 2 for bad arguments, 1 when writing fails.
int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i)
    if (IsHelp(argv[i])) {
      std::fputs(kUsage, stdout);
      return 0;
    }
  TOptions options;
  if (!ParseArguments(argc, argv, options)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  TDBImage image;
  BuildSampleImage(image, options.Seed, options.Size);
  String reason;
  if (!WriteImageFile(options.File, image, &reason)) {
    std::fprintf(stderr, "mkimage: %s\n", reason.c_str());
    return 1;
  }
  return 0;
}
