// The panels' widths: fixed panels keep theirs, floating panels share what is left, the last
// panel floats when nothing before it does, separators stay at their size and minimums hold.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "statusbar/zmStatusBar.h"
#include "support/CaseNames.h"

namespace {

// One table row: the panels' width rules, the bar's width and the widths expected back. As the
// cases bear out, a rule reads as minimum, width and whether the panel is fixed.
struct TWidthCase {
  const char* Name;
  std::vector<TzmStatusBarPanelWidthRule> Panels;
  Integer Available;
  std::vector<Integer> Expected;  // panel, separator, panel ...
};

class PanelWidths : public ::testing::TestWithParam<TWidthCase> {};

TEST_P(PanelWidths, SpreadTheBarsWidth) {
  const TWidthCase& c = GetParam();
  // The 2 is the separator width, so each gap between panels takes 2 pixels. For
  // FloatingPanelsGrowInProportion, 802 minus one separator leaves 800, split 100:300 into 200 and
  // 600. For ThreePanelsTwoSeparators, 302 minus 4 minus the fixed 100 and 70 leaves 128.
  EXPECT_EQ(CalculatePanelWidths(c.Panels, 2, c.Available), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PanelWidths,
    ::testing::Values(
        TWidthCase{"NoPanels", {}, 300, {}},
        TWidthCase{"OnePanelTakesTheWholeBar", {{20, 50, true}}, 300, {300}},
        TWidthCase{"LastFixedPanelTakesTheRest", {{20, 200, true}, {20, 1500, true}}, 600, {200, 2, 398}},
        TWidthCase{"LastFixedPanelShrinksToTheRest", {{20, 200, true}, {20, 50, true}}, 1000, {200, 2, 798}},
        TWidthCase{"FloatingPanelsShareInProportion", {{20, 100, false}, {20, 300, false}}, 402, {100, 2, 300}},
        TWidthCase{"FloatingPanelsGrowInProportion", {{20, 100, false}, {20, 300, false}}, 802, {200, 2, 600}},
        TWidthCase{"AnEarlierFloatingPanelKeepsTheLastFixed",
                   {{20, 100, false}, {20, 80, true}}, 402, {320, 2, 80}},
        TWidthCase{"MinimumsHoldOnANarrowBar", {{60, 100, false}, {40, 100, false}}, 52, {60, 2, 40}},
        TWidthCase{"ThreePanelsTwoSeparators", {{20, 100, true}, {20, 50, false}, {20, 70, true}}, 302,
                   {100, 2, 128, 2, 70}},
        TWidthCase{"ABarNarrowerThanItsFixedPanels", {{20, 200, true}, {20, 50, true}}, 100, {200, 2, 20}}),
    TCaseNameFromDescription());

// The available widths start at 80, so the minimums (60) and the two separators (4) always fit.
// Rounding of the proportional shares must then still add up to the bar exactly.
TEST(PanelWidthsSum, FloatingWidthsAddUpToTheBar) {
  const std::vector<TzmStatusBarPanelWidthRule> panels = {{20, 37, false}, {20, 41, false}, {20, 53, false}};
  for (Integer available = 80; available < 400; available += 7) {
    const std::vector<Integer> widths = CalculatePanelWidths(panels, 2, available);
    EXPECT_EQ(std::accumulate(widths.begin(), widths.end(), 0), available) << available;
  }
}

}  // namespace
