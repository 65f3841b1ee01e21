// The sample image writer run as the README runs it: usage for --help and for bad arguments,
// never an image named after them.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/SampleImage.h"
#include "platform/rtl/FileTestSupport.h"
#include "support/CaseNames.h"
#include "support/ProgramRun.h"

namespace {

// Runs build/tools/mkimage with the arguments in the folder.
TProgramRun RunMkImage(const TTempFolder& AFolder, const std::vector<std::string>& AArguments) {
  return RunProgram(BuiltProgram("tools/mkimage"), AFolder.Path(), AArguments);
}

constexpr const char* kUsageStart = "usage: mkimage <file> [seed] [small|full]\n";

struct TArgumentsCase {
  const char* Name;
  std::vector<std::string> Arguments;
  int Status;
  bool UsageOnStdout;
};

class MkImageArguments : public ::testing::TestWithParam<TArgumentsCase> {};

TEST_P(MkImageArguments, PrintUsageAndWriteNothing) {
  const TArgumentsCase& c = GetParam();
  TTempFolder folder;
  const TProgramRun run = RunMkImage(folder, c.Arguments);
  EXPECT_EQ(run.Status, c.Status);
  // A help case expects usage on stdout and nothing on stderr; an error case expects the reverse,
  // so the other stream must stay empty either way.
  const std::string& usage = c.UsageOnStdout ? run.Out : run.Err;
  // rfind with position 0 returns 0 only when the text begins with the usage line, and npos
  // otherwise, so text after that first line is allowed.
  EXPECT_EQ(usage.rfind(kUsageStart, 0), 0u) << usage;
  EXPECT_EQ((c.UsageOnStdout ? run.Err : run.Out), "");
  // The folder must stay empty even where a file name came first: HelpAfterAFile names x.img, and
  // no x.img may appear.
  EXPECT_EQ(folder.EntryCount(), 0u) << "no image was written";
}

// Help, short help and help after a file name exit with 0; every other case exits with 2.
INSTANTIATE_TEST_SUITE_P(
    Tool, MkImageArguments,
    ::testing::Values(TArgumentsCase{"Help", {"--help"}, 0, true}, TArgumentsCase{"ShortHelp", {"-h"}, 0, true},
                      TArgumentsCase{"HelpAfterAFile", {"x.img", "--help"}, 0, true},
                      TArgumentsCase{"NoArguments", {}, 2, false},
                      TArgumentsCase{"UnknownOption", {"--seed"}, 2, false},
                      TArgumentsCase{"SeedThatIsNoNumber", {"x.img", "abc"}, 2, false},
                      TArgumentsCase{"NegativeSeed", {"x.img", "-3"}, 2, false},
                      TArgumentsCase{"UnknownSize", {"x.img", "3", "huge"}, 2, false},
                      TArgumentsCase{"TooManyArguments", {"x.img", "3", "full", "more"}, 2, false}),
    TCaseNameFromDescription());

TEST(MkImageTool, WritesTheSampleOfTheSeedAndSize) {
  TTempFolder folder;
  const TProgramRun run = RunMkImage(folder, {"x.img", "3", "full"});
  EXPECT_EQ(run.Status, 0) << run.Err;
  TDBImage expected;
  // The expected image is built here with the same seed 3 and full size, so the program's file
  // must match it byte for byte.
  BuildSampleImage(expected, 3, TSampleSize::Full);
  const std::string bytes = ReadWholeFile(folder.File("x.img"));
  // ASSERT, not EXPECT, so memcmp never reads past the end of a shorter file.
  ASSERT_EQ(bytes.size(), TDBImage::Size);
  EXPECT_EQ(std::memcmp(bytes.data(), expected.Data(), TDBImage::Size), 0);
}

}  // namespace
