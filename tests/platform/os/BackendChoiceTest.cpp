// The screen of a program a person uses, as QJ_BACKEND and DISPLAY ask for it: where it cannot be
// had, one line says why and the backend in place stays.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/os/Backend.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/SysUtils.h"
#include "support/CaseNames.h"
#include "support/XDisplay.h"

namespace {

// Far from the numbers the end-to-end tests' servers take.
constexpr int kFirstUnservedDisplay = 411;

struct TScreenCase {
  const char* Name;
  const char* Backend;  // QJ_BACKEND, unset when null
  bool Display;         // DISPLAY names a display nobody serves; unset otherwise
  const char* Problem;  // "%s" stands for that display
};

void PrintTo(const TScreenCase& c, std::ostream* os) { *os << c.Name; }

class ScreenBackend : public ::testing::TestWithParam<TScreenCase> {};

TEST_P(ScreenBackend, ARefusalSaysWhyAndLeavesTheBackendInPlace) {
  const TScreenCase& c = GetParam();
  const std::string unserved = UnservedDisplay(kFirstUnservedDisplay);
  ASSERT_FALSE(unserved.empty()) << "every display number tried is served";
  TBackend* before = &Backend();
  std::optional<TEnvScope> backend, display;
  if (c.Backend)
    backend.emplace("QJ_BACKEND", c.Backend);
  else
    backend.emplace("QJ_BACKEND", std::nullopt);
  if (c.Display)
    display.emplace("DISPLAY", unserved);
  else
    display.emplace("DISPLAY", std::nullopt);
  EXPECT_EQ(OpenScreenBackend(), Format(c.Problem, {String(unserved)}));
  EXPECT_EQ(&Backend(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, ScreenBackend,
    ::testing::Values(TScreenCase{"UnservedDisplay", nullptr, true, "Cannot open X display \"%s\""},
                      TScreenCase{"UnservedDisplayOfTheNamedBackend", "x11", true, "Cannot open X display \"%s\""},
                      TScreenCase{"EmptyBackendName", "", true, "Cannot open X display \"%s\""},
                      TScreenCase{"NoDisplay", nullptr, false, "Cannot open an X display: DISPLAY is not set"},
                      TScreenCase{"UnknownBackend", "bogus", true,
                                  "Unknown backend \"bogus\" in QJ_BACKEND (known: x11, headless)"},
                      TScreenCase{"BackendNameInCapitals", "X11", true,
                                  "Unknown backend \"X11\" in QJ_BACKEND (known: x11, headless)"},
                      TScreenCase{"VirtualScreen", "headless", false,
                                  "QJ_BACKEND=headless shows no windows; this program needs an X display"}),
    TCaseNameFromDescription());

}  // namespace
