// The tab layout: rows as pure geometry (greedy filling with long tabs alone, rebalancing with
// its tie rule, checked against the exhaustive search it replaces; stretching), then through a
// control with the fixed-measure painter: multi-line rows and widths, the order of the rows
// around the page, positions across the line and the bands, the scrolled window of a single line
// with its navigator buttons, and a control too small for its tabs.
#include <functional>
#include <random>

#include "PageControlTestSupport.h"
#include "support/CaseNames.h"

namespace {

// ------------------------------------------------------------------ rows as geometry

// The rebalancing as an exhaustive search over the splits, moving tabs down from the last row
// up; its results are what the memoised search must give, ties included.
struct TExhaustiveBalance {
  // W starts as the greedy split and is changed and then restored during the search; B receives
  // the best split found.
  std::vector<Integer> Lengths;
  Integer Line, Interval;
  TqvPCLineIndexBoundsArray W, B;

  // The length of one row, with the interval between its tabs, computed the same way as the
  // control's own rows.
  Integer Length(const TqvPCLineIndexBounds& r) const {
    return GetTabRowLength(Lengths, r.First, r.Last, Interval);
  }
  // Returns the smallest possible largest free space (Line minus the row's length) over rows 0 to
  // n-1, and writes the split that gives it into B. The split is found by moving tabs from the end
  // of row n-2 onto row n-1, one at a time, for as long as row n-1 still fits.
  Integer Balance(size_t n) {
    // A single row has no split left to try: its free space is the answer.
    if (n == 1) {
      B[0] = W[0];
      return Line - Length(W[0]);
    }
    Integer c = Length(W[n - 1]);
    // The first candidate moves no tab: the worse of the rows above, balanced, and this row's own
    // free space.
    Integer best = std::max(Balance(n - 1), Line - c);
    const Integer saved = W[n - 1].First;
    Integer bestFirst = saved;
    for (;;) {
      // This is the last tab of the row above, the next one that would move down; moving it adds
      // its length plus one interval to this row.
      const Integer moved = Lengths[size_t(W[n - 2].Last)];
      if (c + moved + Interval > Line) break;
      --W[n - 1].First;
      --W[n - 2].Last;
      c += moved + Interval;
      const Integer v = std::max(Balance(n - 1), Line - c);
      // The comparison is strict, so on a tie the split with fewer tabs moved down, found first,
      // is kept; BalanceTabRows must make the same choice.
      if (v < best) {
        best = v;
        bestFirst = W[n - 1].First;
      }
    }
    // The loop's last recursive call left B holding the upper rows for the last split tried, so
    // Balance(n - 1) runs again on the chosen split to rewrite them.
    W[n - 1].First = bestFirst;
    W[n - 2].Last = bestFirst - 1;
    Balance(n - 1);
    B[n - 1] = {bestFirst, W[n - 1].Last};
    // W is restored so that the caller's own loop continues from the split it had.
    W[n - 1].First = saved;
    W[n - 2].Last = saved - 1;
    return best;
  }
};

// Turns a row number per tab into the first and last index of each row, starting a new entry
// whenever the row changes: {0, 0, 1} gives {0, 1} and {2, 2}. Empty input gives no rows.
TqvPCLineIndexBoundsArray RowsToBounds(const std::vector<Integer>& ARows) {
  TqvPCLineIndexBoundsArray bounds;
  for (size_t i = 0; i < ARows.size(); ++i) {
    if (i == 0 || ARows[i] != ARows[i - 1]) bounds.push_back({Integer(i), Integer(i)});
    bounds.back().Last = Integer(i);
  }
  return bounds;
}

// A fixed seed makes every run draw the same 400 random layouts.
TEST(TabRows, BalancingGivesWhatTheExhaustiveSearchGivesTiesIncluded) {
  std::mt19937 random(20240517);
  for (int round = 0; round < 400; ++round) {
    // Lines run from 60 to 199 pixels, and intervals from 0 to 7.
    const Integer line = 60 + Integer(random() % 140), interval = Integer(random() % 8);
    // Each layout has from 4 to 27 tabs.
    std::vector<Integer> lengths(4 + random() % 24);
    // Few distinct lengths make ties frequent.
    for (Integer& w : lengths) w = 10 * (1 + Integer(random() % 5));
    const TqvPCLineIndexBoundsArray greedy = RowsToBounds(FillTabRows(lengths, line, interval, false));
    // Only greedy splits of two to nine rows are compared: one row has nothing to balance, and the
    // search nests one loop per row.
    if (greedy.size() < 2 || greedy.size() > 9) continue;
    TExhaustiveBalance oracle{lengths, line, interval, greedy, TqvPCLineIndexBoundsArray(greedy.size())};
    oracle.Balance(greedy.size());
    // Whole bound arrays are compared, so a split that ties on free space but moves different tabs
    // also fails.
    ASSERT_EQ(oracle.B, BalanceTabRows(lengths, greedy, line, interval))
        << "round " << round << ", line " << line << ", interval " << interval;
  }
}

// Rows holds each tab's row number, in tab order.
struct TFillCase {
  const char* Name;
  std::vector<Integer> Lengths;
  Integer Interval, Line;
  bool Balance;
  std::vector<Integer> Rows;
};

class TabRowFilling : public ::testing::TestWithParam<TFillCase> {};

TEST_P(TabRowFilling, Rows) {
  const TFillCase& c = GetParam();
  EXPECT_EQ(c.Rows, FillTabRows(c.Lengths, c.Line, c.Interval, c.Balance));
}

// In TheIntervalCountsAfterEachTab, 45 + 10 + 45 = 100 fits the line exactly, while in
// OnePixelTooLongForTheRow 45 + 10 + 46 = 101 forces a second row. A tab longer than the line
// (120, or 100 next to another tab) sits on a row of its own, and the groups on either side of it
// are balanced separately.
INSTANTIATE_TEST_SUITE_P(
    Table, TabRowFilling,
    ::testing::Values(
        // Greedy 3 + 1 (free 10 and 70); one tab moved down gives 40 and 40.
        TFillCase{"FourOfThirtyBalanceTwoAndTwo", {30, 30, 30, 30}, 0, 100, true, {0, 0, 1, 1}},
        TFillCase{"FourOfThirtyGreedyThreeAndOne", {30, 30, 30, 30}, 0, 100, false, {0, 0, 0, 1}},
        // Greedy 2 + 1 (20 and 60); moving gives 60 and 20, not smaller: the greedy split stays.
        TFillCase{"ThreeOfFortyTieKeepsTheGreedySplit", {40, 40, 40}, 0, 100, true, {0, 0, 1}},
        TFillCase{"TheIntervalCountsAfterEachTab", {45, 45}, 10, 100, true, {0, 0}},
        TFillCase{"OnePixelTooLongForTheRow", {45, 46}, 10, 100, true, {0, 1}},
        TFillCase{"ALongTabInTheMiddleIsAlone", {30, 120, 30}, 0, 100, true, {0, 1, 2}},
        TFillCase{"ALongTabFirst", {120, 30}, 0, 100, true, {0, 1}},
        TFillCase{"ALongTabLast", {30, 30, 120}, 0, 100, true, {0, 0, 1}},
        TFillCase{"TwoLongTabsInARow", {100, 100, 30}, 0, 100, true, {0, 1, 2}},
        TFillCase{"TheGroupBeforeALongTabIsBalanced", {30, 30, 30, 30, 120, 30}, 0, 100, true, {0, 0, 1, 1, 2, 3}},
        TFillCase{"TheGroupAfterALongTabIsBalanced", {120, 30, 30, 30, 30}, 0, 100, true, {0, 1, 1, 2, 2}},
        // Greedy free spaces 10, 10, 50; one tab down from the middle row gives 10, 40, 20.
        TFillCase{"ThreeRowsEvenedOut", {50, 40, 30, 30, 30, 30, 20}, 0, 100, true, {0, 0, 1, 1, 2, 2, 2}}),
    TCaseNameFromDescription());

// There are 500 tabs of 40 to 100 pixels on a 700-pixel line with an interval of 2. Every balanced
// row must fit, and the worst free space after balancing may not exceed the greedy one.
TEST(TabRows, AWideLayoutOfFiveHundredTabsBalancesEveryRow) {
  std::vector<Integer> lengths(500);
  // i * 37 % 61 runs over 0 to 60, so lengths run from 40 to 100.
  for (size_t i = 0; i < lengths.size(); ++i) lengths[i] = 40 + Integer(i * 37 % 61);
  const std::vector<Integer> rows = FillTabRows(lengths, 700, 2, true);
  const TqvPCLineIndexBoundsArray bounds = RowsToBounds(rows);
  ASSERT_GT(bounds.size(), 30u);
  Integer worstGreedy = 0, worstBalanced = 0;
  for (const auto& r : RowsToBounds(FillTabRows(lengths, 700, 2, false)))
    worstGreedy = std::max(worstGreedy, 700 - GetTabRowLength(lengths, r.First, r.Last, 2));
  for (const auto& r : bounds) {
    EXPECT_LE(GetTabRowLength(lengths, r.First, r.Last, 2), 700);
    worstBalanced = std::max(worstBalanced, 700 - GetTabRowLength(lengths, r.First, r.Last, 2));
  }
  EXPECT_LE(worstBalanced, worstGreedy);
}

struct TStretchCase {
  const char* Name;
  std::vector<Integer> Lengths;
  Integer Interval, Line;
  std::vector<Integer> Widths;
};

class TabRowStretching : public ::testing::TestWithParam<TStretchCase> {};

TEST_P(TabRowStretching, Widths) {
  const TStretchCase& c = GetParam();
  std::vector<Integer> widths = c.Lengths;
  // StretchTabRow works in place, so it is given a copy of the case's lengths.
  StretchTabRow(widths, c.Line, c.Interval);
  EXPECT_EQ(c.Widths, widths);
}

// In EvenShares a free 40 splits into 20 and 20. In TruncatedSharesRoundDown the free 1 gives each
// tab a share of 33 / 99 that rounds down to 0, so the whole remainder goes to the last tab. In
// NoFreeSpaceLeavesTheRow, 110 is over the line and nothing changes.
INSTANTIATE_TEST_SUITE_P(
    Table, TabRowStretching,
    ::testing::Values(TStretchCase{"EvenShares", {30, 30}, 0, 100, {50, 50}},
                      TStretchCase{"AloneTakesTheLine", {40}, 0, 100, {100}},
                      // Free 30 over 60: 5, 10 and the remainder 15 to the last.
                      TStretchCase{"ProportionalWithTheRemainderLast", {10, 20, 30}, 5, 100, {15, 30, 45}},
                      TStretchCase{"TruncatedSharesRoundDown", {33, 33, 33}, 0, 100, {33, 33, 34}},
                      TStretchCase{"NoFreeSpaceLeavesTheRow", {60, 50}, 0, 100, {60, 50}}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ multi-line through a control

class TabLayout : public TPageControlTest {
 protected:
  // A 100 by 200 control with the fixed-measure painter; the multi-line tests lay their rows
  // across its 100-pixel width.
  TqvCustomTabControl* Control(Integer w = 100, Integer h = 200) {
    auto* control = NewTabControl(w, h);
    control->SetStyle(TFixedPainter::Style);
    return control;
  }
};

// Setup runs after multi-line is switched on but before any tab is added, so the painter values
// and options it sets apply to the first layout.
struct TMultiLineCase {
  const char* Name;
  std::vector<Integer> Lengths;
  std::function<void(TqvCustomTabControl*)> Setup;
  std::vector<Integer> Rows;
  std::vector<Integer> Widths;
};

class TabMultiLineLayout : public TabLayout, public ::testing::WithParamInterface<TMultiLineCase> {};

TEST_P(TabMultiLineLayout, RowsAndWidths) {
  const TMultiLineCase& c = GetParam();
  TqvCustomTabControl* control = Control();
  control->SetMultiLine(true);
  if (c.Setup) c.Setup(control);
  AddTabs(control, c.Lengths);
  EXPECT_EQ(c.Rows, Rows(control));
  EXPECT_EQ(c.Widths, Widths(control));
}

// Four tabs of 30 balance to two rows of 60, and each row stretches to 100 as 50 and 50; a lone 40
// stretches to the full 100. A 150 tab is cut to the 100 line unless MinWidth is 100, in which
// case it keeps 150. Rotated rows are rebalanced (2 + 2) but not stretched; rotated and ragged
// rows keep the greedy 3 + 1 split.
INSTANTIATE_TEST_SUITE_P(
    Table, TabMultiLineLayout,
    ::testing::Values(
        TMultiLineCase{"FourOfThirtyAreFiftyWide", {30, 30, 30, 30}, nullptr, {0, 0, 1, 1}, {50, 50, 50, 50}},
        TMultiLineCase{"ThreeOfFortyStretchToFiftyAndAHundred", {40, 40, 40}, nullptr, {0, 0, 1}, {50, 50, 100}},
        TMultiLineCase{"ALongTabIsCutToTheLine", {30, 150, 30}, nullptr, {0, 1, 2}, {100, 100, 100}},
        TMultiLineCase{"ALongTabStaysWhenTheMinimumIsNotBelowTheLine",
                       {30, 150, 30},
                       [](TqvCustomTabControl*) { TFixedPainter::MinWidth = 100; },
                       {0, 1, 2},
                       {100, 150, 100}},
        TMultiLineCase{"RaggedRowsKeepTheirLengths",
                       {30, 30, 30, 30},
                       [](TqvCustomTabControl* c) { c->SetRaggedRight(true); },
                       {0, 0, 1, 1},
                       {30, 30, 30, 30}},
        TMultiLineCase{"OneRowIsNotStretched", {30, 30}, nullptr, {0, 0}, {30, 30}},
        TMultiLineCase{"RotatedRowsAreBalancedButNotStretched",
                       {40, 40, 40, 40},
                       [](TqvCustomTabControl* c) {
                         TFixedPainter::FixedHeight = 30;
                         c->SetRotate(true);
                       },
                       {0, 0, 1, 1},
                       {40, 40, 40, 40}},
        TMultiLineCase{"RotatedAndRaggedRowsAreNotEvenBalanced",
                       {40, 40, 40, 40},
                       [](TqvCustomTabControl* c) {
                         TFixedPainter::FixedHeight = 30;
                         c->SetRotate(true);
                         c->SetRaggedRight(true);
                       },
                       {0, 0, 0, 1},
                       {40, 40, 40, 40}}),
    TCaseNameFromDescription());

// Each 60 tab gets its own row, since two need 120. Read per filled row, DisplayRows gives display
// positions: with three rows before the page, position 2 touches it. Selecting tab 1 turns the
// order without filling the rows again.
TEST_F(TabLayout, ThreeRowsTurnSoThatTheActiveRowTouchesThePage) {
  TqvCustomTabControl* control = Control();
  control->SetMultiLine(true);
  AddTabs(control, {60, 60, 60});
  ASSERT_EQ(0, control->GetTabIndex());
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), Rows(control));
  // Row 0 next to the page, rows 1 and 2 above it in that cyclic order.
  EXPECT_EQ((std::vector<Integer>{2, 0, 1}), DisplayRows(control));
  EXPECT_EQ(3, control->GetRowsBeforePage());
  EXPECT_EQ(tsTop, VisibleTab(control, 0)->GetSide());
  control->SetTabIndex(1);
  EXPECT_EQ((std::vector<Integer>{1, 2, 0}), DisplayRows(control));
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), Rows(control)) << "the fill is not repeated";
}

// With ScrollOpposite, the active row stays above the page and the rows after it go below: one row
// before the page at first, two once tab 1 is selected, and three again once the option is off.
TEST_F(TabLayout, ScrollOppositePutsTheRowsAfterTheActiveOneBelowThePage) {
  TqvCustomTabControl* control = Control();
  control->SetMultiLine(true);
  control->SetScrollOpposite(true);
  AddTabs(control, {60, 60, 60});
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), DisplayRows(control));
  EXPECT_EQ(1, control->GetRowsBeforePage());
  EXPECT_EQ(tsTop, VisibleTab(control, 0)->GetSide());
  EXPECT_EQ(tsBottom, VisibleTab(control, 1)->GetSide());
  control->SetTabIndex(1);
  EXPECT_EQ(2, control->GetRowsBeforePage());
  control->SetScrollOpposite(false);
  EXPECT_EQ(3, control->GetRowsBeforePage()) << "switching it off turns the rows again";
}

// With the tabs at the bottom, no row lies before the page and the active row 0 is the first one
// below it.
TEST_F(TabLayout, AtTheBottomTheActiveRowIsTheFirstBelowThePage) {
  TqvCustomTabControl* control = Control();
  control->SetMultiLine(true);
  control->SetTabPosition(tpBottom);
  AddTabs(control, {60, 60, 60});
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), DisplayRows(control));
  EXPECT_EQ(0, control->GetRowsBeforePage());
  EXPECT_EQ(tsBottom, VisibleTab(control, 0)->GetSide());
}

// After tab 3 is deleted, the old selection no longer exists during the layout, so the rows stay
// {0, 1, 2}. Moving away and selecting tab 2 again makes its row the active one, which turns them.
TEST_F(TabLayout, DeletingTheSelectedLastTabTurnsNoRowsInThatLayout) {
  TqvCustomTabControl* control = Control();
  control->SetMultiLine(true);
  control->SetTabPosition(tpBottom);
  AddTabs(control, {60, 60, 60, 60});
  control->SetTabIndex(3);
  control->GetTabs()->Delete(3);
  // The selection moves to the new last tab only after the layout, which therefore had no
  // active row to turn: the rows keep their filled order.
  EXPECT_EQ(2, control->GetTabIndex());
  EXPECT_EQ(2, control->GetActiveVisibleIndex());
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), DisplayRows(control));
  control->SetTabIndex(1);
  control->SetTabIndex(2);
  EXPECT_EQ((std::vector<Integer>{1, 2, 0}), DisplayRows(control)) << "selecting it again turns them";
}

// With MovesRow off in the painter, selecting a tab in the last row leaves the rows in their
// filled order.
TEST_F(TabLayout, ARowOrderThatDoesNotMoveKeepsTheFilledOrder) {
  TFixedPainter::MovesRow = false;
  TqvCustomTabControl* control = Control();
  control->SetMultiLine(true);
  AddTabs(control, {60, 60, 60});
  control->SetTabIndex(2);
  EXPECT_EQ((std::vector<Integer>{0, 1, 2}), DisplayRows(control));
}

// Rows are 20 high. The row above the page sits at 0, and the two below end at the bottom: 200 -
// 20 = 180 and 180 - 20 - 4 = 156. The bands cover 0 to 20 and 156 to 200.
TEST_F(TabLayout, RowsAcrossTheLineAndTheirBands) {
  TFixedPainter::Intervals = {0, 4};
  TqvCustomTabControl* control = Control(100, 200);
  control->SetMultiLine(true);
  control->SetScrollOpposite(true);
  AddTabs(control, {60, 60, 60});
  // Display rows 0 | 1, 2: one row above the page, two below it, 4 pixels between rows.
  EXPECT_EQ(0, VisibleTab(control, 0)->GetPosition().Y);
  EXPECT_EQ(200 - 2 * 20 - 4, VisibleTab(control, 1)->GetPosition().Y);
  EXPECT_EQ(200 - 20, VisibleTab(control, 2)->GetPosition().Y);
  EXPECT_EQ(Rect(0, 0, 100, 20), control->GetBeforeBand());
  EXPECT_EQ(Rect(0, 156, 100, 200), control->GetAfterBand());
  EXPECT_EQ(Rect(0, 0, 100, 20), VisibleTab(control, 0)->GetVisibleRect());
}

// At a height of 60, the after band would start at 60 - 44 = 16, inside the before band; instead
// it starts 4 pixels (the row interval) below its end at 20.
TEST_F(TabLayout, TheBandAwayFromTheTabsKeepsItsGapFromTheOther) {
  TFixedPainter::Intervals = {0, 4};
  TqvCustomTabControl* control = Control(100, 60);
  control->SetMultiLine(true);
  control->SetScrollOpposite(true);
  AddTabs(control, {60, 60, 60});
  // Too short for both bands: the after band starts the gap (the row interval) below the
  // before band.
  EXPECT_EQ(20, control->GetBeforeBand().Bottom);
  EXPECT_EQ(24, control->GetAfterBand().Top);
}

// ------------------------------------------------------------------ a single line

TEST_F(TabLayout, TabsThatFitNeedNoButtons) {
  // Three tabs of 30 need 90 of the 100 pixels, so there is no scrolling and the tabs sit at 0, 30
  // and 60.
  TqvCustomTabControl* control = Control(100, 50);
  AddTabs(control, {30, 30, 30});
  EXPECT_EQ(TqvPCNavigatorButtons(0), control->GetNavigatorButtons());
  EXPECT_EQ(0, control->GetFirstVisibleTab());
  EXPECT_EQ(2, control->GetLastVisibleTab());
  EXPECT_TRUE(control->IsLastTabComplete());
  EXPECT_EQ((std::vector<Integer>{0, 30, 60}),
            (std::vector<Integer>{VisibleTab(control, 0)->GetPosition().X, VisibleTab(control, 1)->GetPosition().X,
                                  VisibleTab(control, 2)->GetPosition().X}));
}

struct TButtonsCase {
  const char* Name;
  TqvPCOptions Options;
  TqvPCNavigatorButtons Buttons;
};

class TabNavigatorButtons : public TabLayout, public ::testing::WithParamInterface<TButtonsCase> {};

// Five tabs of 30 need 150 pixels on a 100-pixel line, so every case needs some navigator button.
TEST_P(TabNavigatorButtons, Shown) {
  TqvCustomTabControl* control = Control(100, 50);
  control->SetOptions(GetParam().Options);
  AddTabs(control, {30, 30, 30, 30, 30});
  EXPECT_EQ(GetParam().Buttons, control->GetNavigatorButtons());
}

// pcoNoArrows alone still shows the arrows, since they are the only way along the line; only
// together with the go button does it drop them.
INSTANTIATE_TEST_SUITE_P(
    Table, TabNavigatorButtons,
    ::testing::Values(TButtonsCase{"ArrowsByDefault", 0, nbArrows},
                      TButtonsCase{"NoArrowsAloneStillShowsThem", pcoBit(pcoNoArrows), nbArrows},
                      TButtonsCase{"GoDialogAddsTheGoButton", pcoBit(pcoGoDialog), nbArrows | nbBit(nbGoDialog)},
                      TButtonsCase{"GoDialogWithoutArrows", pcoBit(pcoGoDialog) | pcoBit(pcoNoArrows),
                                   nbBit(nbGoDialog)}),
    TCaseNameFromDescription());

// ScrollTabs(10) stops at first tab 3, where tabs 3 and 4 show whole. At width 130 there are 90
// pixels for three tabs, so the first tab is pulled back to 2; at 200 all 150 pixels fit, and the
// buttons go.
TEST_F(TabLayout, ScrolledTabsArePulledBackWhenRoomGrows) {
  TqvCustomTabControl* control = Control(100, 50);
  AddTabs(control, {30, 30, 30, 30, 30});
  // Arrows take 40: 60 pixels for tabs, two at a time.
  EXPECT_EQ(nbsDisabled, control->GetNavigatorButtonState(nbTopLeft));
  EXPECT_EQ(nbsNormal, control->GetNavigatorButtonState(nbBottomRight));
  control->ScrollTabs(10);
  EXPECT_EQ(3, control->GetFirstVisibleTab()) << "the forward arrow stops at the last tab";
  EXPECT_EQ(4, control->GetLastVisibleTab());
  EXPECT_EQ(nbsNormal, control->GetNavigatorButtonState(nbTopLeft));
  EXPECT_EQ(nbsDisabled, control->GetNavigatorButtonState(nbBottomRight));
  control->SetWidth(130);
  EXPECT_EQ(2, control->GetFirstVisibleTab()) << "no empty space after the last tab";
  control->SetWidth(200);
  EXPECT_EQ(0, control->GetFirstVisibleTab());
  EXPECT_EQ(TqvPCNavigatorButtons(0), control->GetNavigatorButtons());
}

// A width of 0 leaves no room to lay tabs out, so the first visible tab stays at 2, and it is
// still 2 once the width is back to 100.
TEST_F(TabLayout, ALayoutWithoutRoomKeepsTheScrollPosition) {
  TqvCustomTabControl* control = Control(100, 50);
  AddTabs(control, {30, 30, 30, 30, 30});
  control->ScrollTabs(2);
  ASSERT_EQ(2, control->GetFirstVisibleTab());
  control->SetWidth(0);
  EXPECT_EQ(2, control->GetFirstVisibleTab());
  control->SetWidth(100);
  EXPECT_EQ(2, control->GetFirstVisibleTab());
}

// Visible indices shift once tab 0 is hidden, so the test reads the new first visible tab and
// checks it is drawn at the line's start rather than left empty.
TEST_F(TabLayout, HidingATabScrolledOutOfViewLaysTheLineOutAgain) {
  TqvCustomTabControl* control = Control(100, 50);
  AddTabs(control, {30, 30, 30, 30, 30});
  control->ScrollTabs(2);
  ASSERT_EQ(2, control->GetFirstVisibleTab());
  // The tabs after it move one visible index down; the window shows them at the line's start.
  control->GetTabs()->GetTab(0)->SetVisible(false);
  const Integer first = control->GetFirstVisibleTab();
  EXPECT_EQ(0, VisibleTab(control, first)->GetPosition().X);
  EXPECT_FALSE(VisibleTab(control, first)->GetVisibleRect().IsEmpty());
}

// 30 pixels is less than the arrows' 40, so every tab's visible rectangle is empty and no point
// hits a tab.
TEST_F(TabLayout, AControlNarrowerThanItsButtonsShowsNoTabs) {
  TqvCustomTabControl* control = Control(100, 50);
  AddTabs(control, {30, 30, 30, 30, 30});
  control->SetWidth(30);
  for (Integer i = 0; i < 5; ++i) EXPECT_EQ(TRect(), VisibleTab(control, i)->GetVisibleRect()) << i;
  EXPECT_EQ(-1, control->GetTabAt(5, 5));
}

// Two tabs fit beside the arrows: selecting tab 4 shows it last with tab 3 before it, and
// selecting tab 0 scrolls back so that it comes first.
TEST_F(TabLayout, MakingATabVisibleShowsItLastWithAsManyBeforeItAsFit) {
  TqvCustomTabControl* control = Control(100, 50);
  AddTabs(control, {30, 30, 30, 30, 30});
  control->SetTabIndex(4);
  EXPECT_EQ(4, control->GetLastVisibleTab());
  EXPECT_EQ(3, control->GetFirstVisibleTab());
  control->SetTabIndex(0);
  EXPECT_EQ(0, control->GetFirstVisibleTab());
}

// On the left side, Position.X runs along the 100-pixel line from the bottom: tab 0 starts at 100
// - 30 = 70 and tab 1 at 40. Its full rectangle is the 20-pixel column from y 70 to 100.
TEST_F(TabLayout, VerticalTabsRunFromTheBottomUp) {
  TqvCustomTabControl* control = Control(50, 100);
  control->SetTabPosition(tpLeft);
  AddTabs(control, {30, 30});
  EXPECT_TRUE(control->IsTabOrderReversed());
  EXPECT_EQ(70, VisibleTab(control, 0)->GetPosition().X);
  EXPECT_EQ(40, VisibleTab(control, 1)->GetPosition().X);
  EXPECT_EQ(Rect(0, 70, 20, 100), VisibleTab(control, 0)->GetFullRect());
  EXPECT_EQ(ttoBottomToTop, control->GetTextOrientation());
  EXPECT_EQ(tkLeftBottomToTop, VisibleTab(control, 0)->GetKind());
}

// On the right side with top-to-bottom text, the order is not reversed: tab 0 fills the top 30
// pixels of the 20-pixel column at x 30 to 50.
TEST_F(TabLayout, TopToBottomTextRunsVerticalTabsFromTheTop) {
  TqvCustomTabControl* control = Control(50, 100);
  control->SetTabPosition(tpRight);
  control->SetOptions(pcoBit(pcoTopToBottomText));
  AddTabs(control, {30, 30});
  EXPECT_FALSE(control->IsTabOrderReversed());
  EXPECT_EQ(Rect(30, 0, 50, 30), VisibleTab(control, 0)->GetFullRect());
  EXPECT_EQ(tkRightTopToBottom, VisibleTab(control, 0)->GetKind());
}

}  // namespace
