// The editor program started where it can show no window: a display nobody serves, no display at
// all, or a backend it does not know. It says so in one line and exits with 1, writing nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "platform/rtl/FileTestSupport.h"
#include "support/CaseNames.h"
#include "support/ProgramRun.h"
#include "support/XDisplay.h"

namespace {

// Far from the numbers the end-to-end tests' servers take.
constexpr int kFirstUnservedDisplay = 411;

constexpr const char* kDisplayHere = "<display>";  // stands for the display nobody serves

struct TStartCase {
  const char* Name;
  std::optional<std::string> Backend;  // QJ_BACKEND, unset when absent
  std::optional<std::string> Display;  // DISPLAY, unset when absent
  std::string Line;                    // what the program prints
};

void PrintTo(const TStartCase& c, std::ostream* os) { *os << c.Name; }

class QJEditStart : public ::testing::TestWithParam<TStartCase> {};

std::string WithDisplay(std::string text, const std::string& display) {
  if (const size_t at = text.find(kDisplayHere); at != std::string::npos) text.replace(at, std::strlen(kDisplayHere), display);
  return text;
}

TEST_P(QJEditStart, SaysWhyInOneLineAndExitsWithOne) {
  const TStartCase& c = GetParam();
  const std::string unserved = UnservedDisplay(kFirstUnservedDisplay);
  ASSERT_FALSE(unserved.empty()) << "every display number tried is served";
  TTempFolder folder;
  const std::optional<std::string> display = c.Display ? std::optional(WithDisplay(*c.Display, unserved)) : std::nullopt;
  const TProgramRun run = RunProgram(BuiltProgram("QJEdit"), folder.Path(), {},
                                     {{"QJ_BACKEND", c.Backend}, {"DISPLAY", display},
                                      {"XDG_CONFIG_HOME", std::string(folder.Path())}});
  EXPECT_EQ(run.Status, 1);
  EXPECT_EQ(run.Err, WithDisplay(c.Line, unserved) + "\n");
  EXPECT_EQ(run.Out, "");
  EXPECT_EQ(folder.EntryCount(), 0u) << "no settings, no window state";
}

INSTANTIATE_TEST_SUITE_P(
    Environments, QJEditStart,
    ::testing::Values(
        TStartCase{"UnservedDisplay", std::nullopt, kDisplayHere, "QJEdit: Cannot open X display \"<display>\""},
        TStartCase{"UnservedDisplayOfTheNamedBackend", "x11", kDisplayHere,
                   "QJEdit: Cannot open X display \"<display>\""},
        TStartCase{"NoDisplay", std::nullopt, std::nullopt, "QJEdit: Cannot open an X display: DISPLAY is not set"},
        TStartCase{"UnknownBackend", "bogus", kDisplayHere,
                   "QJEdit: Unknown backend \"bogus\" in QJ_BACKEND (known: x11, headless)"},
        TStartCase{"VirtualScreen", "headless", kDisplayHere,
                   "QJEdit: QJ_BACKEND=headless shows no windows; this program needs an X display"}),
    TCaseNameFromDescription());

}  // namespace
