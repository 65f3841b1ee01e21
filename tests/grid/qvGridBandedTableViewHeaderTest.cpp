// The banded header layout: band and column widths with and without automatic width, heights,
// separators, fixed and scrolled bands, hit tests, drop zones and band insertion slices.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qvGridBandedLayoutTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"

namespace {

// Layout of one band: its rows ("AB/C"), fixed kind and Width.
struct TBandSpec {
  // Rows use the same "AB/C" text as Arrange, so an empty string leaves the band without columns.
  std::string Rows;
  TqvGridBandFixedKind Kind = fkNone;
  // A Width of 0 lets the band size itself from its widest row, as the width cases show.
  Integer Width = 0;
};

class GridBandedHeader : public TGridBandedLayoutTest {
 protected:
  // A view with one band per spec; every column AColumnWidth wide.
  TqvGridBandedTableView* AddView(const std::vector<TBandSpec>& ABands, Integer AColumnCount, Integer AColumnWidth = 40) {
    // At first every column sits in band 0, row 0. Arrange then moves each column that a spec
    // names.
    TqvGridBandedTableView* view =
        AddBandedView(static_cast<Integer>(ABands.size()), AColumnCount, 5, AColumnWidth);
    for (size_t i = 0; i < ABands.size(); ++i) {
      TqvGridBand* band = view->GetBands()->GetItem(static_cast<Integer>(i));
      // Arrange clears each column's band index before setting it, so a column is moved even when
      // it is already in that band. Columns that no spec names stay in band 0.
      Arrange(view, static_cast<Integer>(i), ABands[i].Rows);
      band->SetFixedKind(ABands[i].Kind);
      band->SetWidth(ABands[i].Width);
    }
    // The layout is recalculated once, after all bands have their kind and width.
    Relayout(view);
    return view;
  }
  // "A40 B40 C80": every visible column's header cell width, in visible order.
  static std::string CellWidths(TqvGridBandedTableView* AView) {
    std::string text;
    for (Integer i = 0; i < AView->GetVisibleColumnCount(); ++i) {
      if (!text.empty()) text += ' ';
      // Header item i is read as the cell of visible column i. For example, "AB/C" in a band of
      // width 100 gives "A50 B50 C100".
      text += AView->GetVisibleColumn(i)->GetCaption() + std::to_string(Header(AView)->GetItem(i)->GetWidth());
    }
    return text;
  }
  static std::vector<Integer> BandWidths(TqvGridBandedTableView* AView) {
    std::vector<Integer> widths;
    // Band view infos are read by visible index, so fixed bands appear in their placed order, not
    // their collection order.
    for (Integer i = 0; i < Bands(AView)->GetCount(); ++i) widths.push_back(Band(AView, i)->GetWidth());
    return widths;
  }
  Integer ClientWidth(TqvGridBandedTableView* AView) { return AView->GetViewInfo()->GetClientWidth(); }
};

// ---------------------------------------------------------------------------------------------
// Widths without automatic width

struct TBandWidthCase {
  const char* Name;
  // Printing just the name keeps gtest from dumping the case's bytes when it reports a failure.
  friend void PrintTo(const TBandWidthCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
  std::vector<TBandSpec> Bands;
  // The widths include any separator, as the fixed-band cases show.
  std::vector<Integer> BandWidths;  // by visible index
  std::string Cells;
};

class GridBandedHeaderWidths : public GridBandedHeader, public ::testing::WithParamInterface<TBandWidthCase> {};

TEST_P(GridBandedHeaderWidths, BandsAndTheirRowsTakeTheirWidths) {
  const TBandWidthCase& c = GetParam();
  TqvGridBandedTableView* view = AddView(c.Bands, 4);
  EXPECT_EQ(BandWidths(view), c.BandWidths);
  EXPECT_EQ(CellWidths(view), c.Cells);
}

// With width 0, band 0 takes its widest row, AB at 80, and C stretches to 80. A width of 100
// splits A and B at 50 each. An empty band is 50 wide, and 52 when fixed left, where it is listed
// first. A left-fixed width of 90 gives 92, with cells of 45. A width of 5 cannot go below two
// minimums of 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedHeaderWidths,
    ::testing::Values(
        TBandWidthCase{"WidthZeroTakesTheWidestRow", {{"AB/C"}, {"D"}}, {80, 40}, "A40 B40 C80 D40"},
        TBandWidthCase{"AWidthFitsTheRowsIntoIt", {{"AB/C", fkNone, 100}, {"D"}}, {100, 40}, "A50 B50 C100 D40"},
        TBandWidthCase{"AnEmptyBandIsFiftyWide", {{"ABCD"}, {""}}, {160, 50}, "A40 B40 C40 D40"},
        TBandWidthCase{"AnEmptyFixedBandAddsItsSeparator", {{"ABCD"}, {"", fkLeft}}, {52, 160}, "A40 B40 C40 D40"},
        TBandWidthCase{"ASeparatorComesOnTopOfTheWidth", {{"AB", fkLeft, 90}, {"CD"}}, {92, 80}, "A45 B45 C40 D40"},
        TBandWidthCase{"NeverBelowTheMinimumWidths", {{"AB", fkNone, 5}, {"CD"}}, {2 * 20, 80}, "A20 B20 C40 D40"}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Separators

struct TSeparatorCase {
  const char* Name;
  friend void PrintTo(const TSeparatorCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
  // Each band gets one column with the same letter as its position in this list.
  std::vector<TqvGridBandFixedKind> Kinds;  // by collection index, one column each
  std::string Borders;                      // by visible index: '-' none, 'L' left, 'R' right
};

class GridBandedHeaderSeparators : public GridBandedHeader, public ::testing::WithParamInterface<TSeparatorCase> {};

TEST_P(GridBandedHeaderSeparators, OnlyTheInnerEdgesOfTheFixedGroupsCarryOne) {
  const TSeparatorCase& c = GetParam();
  std::vector<TBandSpec> bands;
  // Band i holds the single column whose caption is 'A' + i, such as A for band 0.
  for (size_t i = 0; i < c.Kinds.size(); ++i) bands.push_back({std::string(1, static_cast<char>('A' + i)), c.Kinds[i]});
  TqvGridBandedTableView* view = AddView(bands, static_cast<Integer>(c.Kinds.size()));
  std::string borders;
  for (Integer i = 0; i < Bands(view)->GetCount(); ++i) {
    const TqvBorders sides = Band(view, i)->GetBorders();
    // Any other border combination shows as '?', so an unexpected mix fails visibly.
    borders += sides == qvBorder(bLeft) ? 'L' : sides == qvBorder(bRight) ? 'R' : sides == 0 ? '-' : '?';
    // A band with a border is 2 pixels wider than its content, which stays 40 in every case.
    const Integer separators = (sides == 0 ? 0 : 2);
    EXPECT_EQ(Band(view, i)->GetWidth(), 40 + separators) << i;
    EXPECT_EQ(Band(view, i)->GetContentWidth(), 40) << i;
  }
  EXPECT_EQ(borders, c.Borders);
}

// "TwoLeftAndOneRight" shows as L, L, none, R. Only the inner edges carry a border: the second
// left band's right side and the right band's left side, giving "-R-L". A right-fixed band given
// first is still placed after the scrolled band, so the result is "-L".
INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedHeaderSeparators,
    ::testing::Values(TSeparatorCase{"NoFixedBand", {fkNone, fkNone}, "--"},
                      TSeparatorCase{"TwoLeftAndOneRight", {fkLeft, fkLeft, fkNone, fkRight}, "-R-L"},
                      TSeparatorCase{"RightFixedPlacedFirst", {fkRight, fkNone}, "-L"},
                      TSeparatorCase{"TwoRightFixed", {fkRight, fkRight, fkNone}, "-L-"}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Heights

struct TBandedHeightCase {
  const char* Name;
  friend void PrintTo(const TBandedHeightCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
  bool BandHeaders, ColumnHeaders;
  // A nonzero BandHeaderHeight wins over the line count, as the expected height below computes.
  Integer BandHeaderHeight, BandHeaderLineCount;
};

class GridBandedHeaderHeights : public GridBandedHeader, public ::testing::WithParamInterface<TBandedHeightCase> {};

TEST_P(GridBandedHeaderHeights, BandHeadersAndColumnLinesAddUp) {
  const TBandedHeightCase& c = GetParam();
  TqvGridBandedTableView* view = AddView({{"AB/C"}, {"D"}}, 4);
  TqvGridBandedTableOptionsView* options = view->GetOptionsView();
  options->SetBandHeaders(c.BandHeaders);
  options->SetHeader(c.ColumnHeaders);
  options->SetBandHeaderHeight(c.BandHeaderHeight);
  options->SetBandHeaderLineCount(c.BandHeaderLineCount);
  Relayout(view);
  TqvGridBandedHeaderViewInfo* header = Header(view);
  // One band caption line is measured on band 0; with no assigned height, the band header height
  // is that times the line count.
  const Integer captionHeight = Band(view, 0)->GetHeaderViewInfo()->CalculateHeight();
  // In "AssignedBandHeaderHeight" the height of 31 is used and the line count of 3 is ignored.
  const Integer bandHeaders =
      !c.BandHeaders ? 0 : c.BandHeaderHeight != 0 ? c.BandHeaderHeight : captionHeight * c.BandHeaderLineCount;
  // "AB/C" has two rows of one line each, so the column headers take two line heights.
  const Integer columnLines = c.ColumnHeaders ? 2 * header->GetLineHeight() : 0;
  EXPECT_EQ(header->GetVisible(), c.BandHeaders || c.ColumnHeaders);
  EXPECT_EQ(header->GetHeight(), bandHeaders + columnLines);
  EXPECT_EQ(Bands(view)->GetBandHeadersHeight(), bandHeaders);
  // Band 1 holds one row but its band header is as high as band 0's.
  EXPECT_EQ(Band(view, 1)->GetHeaderViewInfo()->GetBounds().Height(), bandHeaders) << "band headers are equally high";
  EXPECT_EQ(Cell(view, 'A')->GetBounds().Top, header->GetBounds().Top + bandHeaders);
  EXPECT_EQ(header->GetItemsAreaBounds().Top, header->GetBounds().Top + bandHeaders);
  // The rows area starts right where the header ends, whatever it contains.
  EXPECT_EQ(ViewInfo(view)->GetRowsViewInfo()->GetRowsAreaBounds().Top, header->GetBounds().Bottom);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBandedHeaderHeights,
                         ::testing::Values(TBandedHeightCase{"Both", true, true, 0, 1},
                                           TBandedHeightCase{"BandHeadersOnly", true, false, 0, 1},
                                           TBandedHeightCase{"ColumnHeadersOnly", false, true, 0, 1},
                                           TBandedHeightCase{"Neither", false, false, 0, 1},
                                           TBandedHeightCase{"TwoBandHeaderLines", true, true, 0, 2},
                                           TBandedHeightCase{"AssignedBandHeaderHeight", true, true, 31, 3}),
                         TCaseNameFromDescription());

TEST_F(GridBandedHeader, MixedLineCountsLeaveSpaceUnderTheShorterCells) {
  TqvGridBandedTableView* view = AddView({{"AB/C"}, {"D"}}, 4);
  // B now spans two lines, so row 0 is two lines high while A, beside it, stays one line.
  Column(view, 'B')->GetPosition()->SetLineCount(2);
  Relayout(view);
  TqvGridBandedHeaderViewInfo* header = Header(view);
  const Integer line = header->GetLineHeight();
  // Row 0 has two lines and row 1 (C) has one, which makes three lines in two rows.
  EXPECT_EQ(Bands(view)->GetLineCount(), 3);
  EXPECT_EQ(Bands(view)->GetRowCount(), 2);
  EXPECT_EQ(Bands(view)->GetColumnHeadersHeight(), 3 * line);
  EXPECT_EQ(Cell(view, 'A')->GetBounds().Height(), line);
  EXPECT_EQ(Cell(view, 'B')->GetBounds().Height(), 2 * line);
  EXPECT_EQ(Cell(view, 'C')->GetBounds().Top, Cell(view, 'A')->GetBounds().Top + 2 * line);
  // Row 1 of band 0 starts after the two lines of row 0.
  EXPECT_EQ(Band(view, 0)->GetRowsViewInfo()->GetItem(1)->GetLineOffset(), 2);
  EXPECT_FALSE(Cell(view, 'A')->GetMultiLinePainting());
  EXPECT_TRUE(Cell(view, 'B')->GetMultiLinePainting());
  EXPECT_FALSE(header->GetAutoHeight()) << "automatic heights only for one-line rows";
}

// ---------------------------------------------------------------------------------------------
// Placing fixed and scrolled bands

TEST_F(GridBandedHeader, FixedBandsStayAtTheEdgesWhileTheOthersScroll) {
  // The bands are 100 left-fixed, 300 scrolled and 100 right-fixed, so together they are wider
  // than the client and the view can scroll.
  TqvGridBandedTableView* view = AddView({{"A", fkLeft}, {"BCD"}, {"E", fkRight}}, 5, 100);
  const TRect client = view->GetViewInfo()->GetClientBounds();
  ASSERT_GT(Bands(view)->CalculateWidth(), client.Width());
  for (Integer leftPos : {0, 30, 120}) {
    view->GetController()->SetLeftPos(leftPos);
    Relayout(view);
    // Each scroll position must be accepted exactly, or the positions expected below would be
    // wrong.
    ASSERT_EQ(view->GetController()->GetLeftPos(), leftPos);
    EXPECT_EQ(Band(view, 0)->GetBounds().Left, client.Left) << leftPos;
    EXPECT_EQ(Band(view, 2)->GetBounds().Right, client.Right) << leftPos;
    // 102 is the left band's 100 plus its 2-pixel separator; the scrolled band moves left by the
    // scroll position.
    EXPECT_EQ(Band(view, 1)->GetBounds().Left, client.Left + 102 - leftPos) << leftPos;
    EXPECT_EQ(Cell(view, 'B')->GetBounds().Left, client.Left + 102 - leftPos) << leftPos;
    // The right band's separator is on its left side, so its 100-wide cell starts 100 pixels
    // before the client's right edge.
    EXPECT_EQ(Cell(view, 'E')->GetBounds().Left, client.Right - 100) << leftPos;
  }
}

TEST_F(GridBandedHeader, RightFixedBandsFollowNarrowData) {
  TqvGridBandedTableView* view = AddView({{"A"}, {"B", fkRight}}, 2);
  const TRect client = view->GetViewInfo()->GetClientBounds();
  // The data is narrower than the client, so the right-fixed band follows the 40-wide scrolled
  // band and is not pinned to the client's right. It is 42 wide with its separator.
  EXPECT_EQ(Band(view, 1)->GetBounds().Left, client.Left + 40);
  EXPECT_EQ(Band(view, 1)->GetBounds().Right, client.Left + 82);
}

TEST_F(GridBandedHeader, AFixedEdgeBandIsTheInnerOneOfItsGroup) {
  TqvGridBandedTableView* view = AddView({{"A", fkLeft}, {"B", fkLeft}, {"C"}, {"D", fkRight}, {"E", fkRight}}, 5);
  // Visible order is the two left bands, C, then the two right bands. The edge band of each group
  // is the one next to the scrolled part: index 1 on the left and index 3 on the right.
  EXPECT_EQ(Bands(view)->GetFixedEdgeBand(fkLeft), Band(view, 1));
  EXPECT_EQ(Bands(view)->GetFixedEdgeBand(fkRight), Band(view, 3));
  EXPECT_EQ(Bands(view)->GetFixedEdgeBand(fkNone), nullptr);
  // A second view without fixed bands has no edge band on either side.
  TqvGridBandedTableView* plain = AddView({{"A"}}, 1);
  EXPECT_EQ(Bands(plain)->GetFixedEdgeBand(fkLeft), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Automatic widths

TEST_F(GridBandedHeader, AutomaticWidthsShareTheClientAsTheWidthDistributionDoes) {
  // Column width 37 makes the natural widths uneven. The left-fixed band "D" is shown first, then
  // "AB/C", then the empty band.
  TqvGridBandedTableView* view = AddView({{"AB/C"}, {"D", fkLeft}, {""}}, 4, 37);
  std::vector<Integer> natural = BandWidths(view);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  // A separate distribution over the same natural and minimum widths and the client width serves
  // as the reference that the bands must match exactly.
  TqvAutoWidthObject expected(3);
  for (Integer i = 0; i < 3; ++i) {
    TqvAutoWidthItem* item = expected.AddItem();
    item->Width = natural[static_cast<size_t>(i)];
    item->MinWidth = Band(view, i)->GetMinWidth();
  }
  expected.AvailableWidth = ClientWidth(view);
  expected.Calculate();
  Integer sum = 0;
  for (Integer i = 0; i < 3; ++i) {
    EXPECT_EQ(Band(view, i)->GetWidth(), expected.GetItem(i)->AutoWidth) << i;
    sum += Band(view, i)->GetWidth();
  }
  // The automatic widths fill the client exactly, with no pixel lost to rounding.
  EXPECT_EQ(sum, ClientWidth(view));
  // Every band row fills its band's content.
  TqvGridBandViewInfo* band = Band(view, 1);
  // Visible index 1 is B0, because the left-fixed B1 is placed before it.
  ASSERT_EQ(band->GetBand()->GetCaption(), "B0");
  EXPECT_EQ(Cell(view, 'A')->GetWidth() + Cell(view, 'B')->GetWidth(), band->GetContentWidth());
  EXPECT_EQ(Cell(view, 'C')->GetWidth(), band->GetContentWidth());
  EXPECT_EQ(Cell(view, 'D')->GetWidth(), Band(view, 0)->GetContentWidth());
}

TEST_F(GridBandedHeader, ABandThatCannotSizeKeepsItsWidthInAutomaticWidths) {
  TqvGridBandedTableView* view = AddView({{"A"}, {"B"}}, 2);
  view->GetBands()->GetItem(0)->GetOptions()->Sizing = false;
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  // The band that cannot size keeps its natural 40, and the other band alone takes the rest of the
  // client.
  EXPECT_EQ(Band(view, 0)->GetWidth(), 40);
  EXPECT_EQ(Band(view, 1)->GetWidth(), ClientWidth(view) - 40);
}

TEST_F(GridBandedHeader, BandWidthsAreWrittenBackAsContentWidths) {
  TqvGridBandedTableView* view = AddView({{"AB", fkLeft}, {"C"}}, 3);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  const Integer content0 = Band(view, 0)->GetContentWidth();
  const Integer content1 = Band(view, 1)->GetContentWidth();
  // Writing the widths back stores each band's content width, without its separator, as the band's
  // Width.
  Bands(view)->AssignBandWidths();
  EXPECT_EQ(view->GetBands()->GetItem(0)->GetWidth(), content0);
  EXPECT_EQ(view->GetBands()->GetItem(1)->GetWidth(), content1);
}

// ---------------------------------------------------------------------------------------------
// Maximum widths

TEST_F(GridBandedHeader, ABandMayGrowIntoWhatItsNeighboursLeave) {
  TqvGridBandedTableView* view = AddView({{"AB"}, {"C"}, {"D"}}, 4);
  // Without automatic width a band has no upper limit.
  EXPECT_EQ(Band(view, 1)->GetMaxWidth(), std::numeric_limits<Integer>::max()) << "without automatic width";
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  const Integer client = ClientWidth(view);
  auto width = [&](Integer i) { return Band(view, i)->GetWidth(); };
  auto min = [&](Integer i) { return Band(view, i)->GetMinWidth(); };
  // Band 0 and band 2 leave only the other bands' minimums. Band 1 instead leaves band 0 its
  // current width and band 2 its minimum.
  EXPECT_EQ(Band(view, 0)->GetMaxWidth(), client - min(1) - min(2));
  EXPECT_EQ(Band(view, 1)->GetMaxWidth(), client - width(0) - min(2));
  EXPECT_EQ(Band(view, 2)->GetMaxWidth(), client - min(0) - min(1));
  Integer tooWide = client * 2;
  // CheckWidth clamps its argument in place. Twice the client width comes back as band 2's
  // maximum, and 1 comes back as band 0's minimum.
  Band(view, 2)->CheckWidth(tooWide);
  EXPECT_EQ(tooWide, client - min(0) - min(1));
  Integer tooNarrow = 1;
  Band(view, 0)->CheckWidth(tooNarrow);
  EXPECT_EQ(tooNarrow, min(0));
}

TEST_F(GridBandedHeader, AColumnMayGrowIntoWhatItsRowLeavesInABandWithAWidth) {
  // Band 0 has a width of 150 and three columns in one row; band 1 has width 0.
  TqvGridBandedTableView* view = AddView({{"ABC", fkNone, 150}, {"D"}}, 4);
  auto cell = [&](char c) { return static_cast<TqvGridBandedColumnHeaderViewInfo*>(Cell(view, c)); };
  const Integer min = cell('A')->GetMinWidth();
  // A and C may take all of 150 except a minimum for each of the other two. B leaves A its current
  // width plus one minimum for C. The minimum is read from A as if all three were equal.
  EXPECT_EQ(cell('A')->GetMaxWidth(), 150 - 2 * min);
  EXPECT_EQ(cell('B')->GetMaxWidth(), 150 - cell('A')->GetWidth() - min);
  EXPECT_EQ(cell('C')->GetMaxWidth(), 150 - 2 * min);
  // D sits in a band of width 0, so it has no upper limit.
  EXPECT_EQ(cell('D')->GetMaxWidth(), std::numeric_limits<Integer>::max()) << "a band of automatic width";
}

// ---------------------------------------------------------------------------------------------
// Hit tests

struct THitCase {
  const char* Name;
  friend void PrintTo(const THitCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
  // The point, from the fixture view.
  std::function<TPoint(TqvGridBandedTableView*)> Point;
  Integer Code;
  char ColumnCaption;  // the column hit, or 0
  // Band hits are compared by the band's collection index, not its visible index.
  Integer BandIndex;   // the band hit (collection index), or -1
  Integer VisibleRow;  // of a band hit
};

TPoint CellPoint(TqvGridBandedTableView* AView, char ACaption, Integer ADx, Integer ADy, bool ARight, bool ABottom) {
  auto* header = static_cast<TqvGridBandedTableViewInfo*>(AView->GetViewInfo())->GetBandedHeaderViewInfo();
  const TRect r = header->FindItem(AView->GetColumn(ACaption - 'A'))->GetBounds();
  // Horizontally the point starts at the cell's middle or right edge; vertically at its middle or
  // bottom edge. The offsets are added after that.
  return TPoint{(ARight ? r.Right : r.Left + r.Width() / 2) + ADx, (ABottom ? r.Bottom : r.Top + r.Height() / 2) + ADy};
}

TPoint BandHeaderPoint(TqvGridBandedTableView* AView, Integer ABand, Integer ADx) {
  auto* header = static_cast<TqvGridBandedTableViewInfo*>(AView->GetViewInfo())->GetBandedHeaderViewInfo();
  const TRect r = header->GetBandsViewInfo()->GetItem(ABand)->GetHeaderViewInfo()->GetBounds();
  // The point lies on the band header's middle line, ADx from its right edge.
  return TPoint{r.Right + ADx, r.Top + r.Height() / 2};
}

class GridBandedHeaderHitTests : public GridBandedHeader, public ::testing::WithParamInterface<THitCase> {};

// Band 0: "AB/C" with B two lines high; band 1: "D".
TEST_P(GridBandedHeaderHitTests, EdgesAnswerWithinThreePixels) {
  const THitCase& c = GetParam();
  TqvGridBandedTableView* view = AddView({{"AB/C"}, {"D"}}, 4);
  Column(view, 'B')->GetPosition()->SetLineCount(2);
  Relayout(view);
  // The point is given in the view's own coordinates. A hit test must come back for every case.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(c.Point(view));
  ASSERT_TRUE(hitTest);
  EXPECT_EQ(hitTest->GetHitTestCode(), c.Code);
  if (c.ColumnCaption != 0) {
    auto* column = As<TqvCustomGridColumnHitTest>(hitTest.get());
    ASSERT_TRUE(column);
    EXPECT_EQ(column->GetColumn(), Column(view, c.ColumnCaption));
  }
  if (c.BandIndex != -1) {
    auto* band = As<TqvGridBandHitTest>(hitTest.get());
    ASSERT_TRUE(band);
    EXPECT_EQ(band->GetBand(), view->GetBands()->GetItem(c.BandIndex));
    EXPECT_EQ(band->GetBandContainerKind(), bckHeader);
    EXPECT_EQ(band->GetVisibleRowIndex(), c.VisibleRow);
  }
}

// Points 3 pixels on either side of band 0's right edge count as its sizing edge, while 6 pixels
// right falls in band 1's header. B spans both lines of row 0, so 3 pixels under its bottom still
// hits B. 8 pixels under A falls in the empty second line of row 0 and hits band 0 at visible row
// 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedHeaderHitTests,
    ::testing::Values(
        THitCase{"BandHeader", [](auto* v) { return BandHeaderPoint(v, 0, -10); }, 253, 0, 0, -1},
        THitCase{"BandSizingEdgeInside", [](auto* v) { return BandHeaderPoint(v, 0, -3); }, 254, 0, 0, -1},
        THitCase{"BandSizingEdgeOutside", [](auto* v) { return BandHeaderPoint(v, 0, 3); }, 254, 0, 0, -1},
        THitCase{"NextBandHeader", [](auto* v) { return BandHeaderPoint(v, 0, 6); }, 253, 0, 1, -1},
        THitCase{"ColumnCell", [](auto* v) { return CellPoint(v, 'A', 0, 0, false, false); }, 202, 'A', -1, -1},
        THitCase{"VertSizingEdgeInside", [](auto* v) { return CellPoint(v, 'C', -10, -3, false, true); }, 251, 'C', -1, -1},
        THitCase{"VertSizingEdgeBelowTheHeader", [](auto* v) { return CellPoint(v, 'C', -10, 3, false, true); }, 251, 'C', -1,
                 -1},
        THitCase{"VertSizingEdgeIntoTheNextRow", [](auto* v) { return CellPoint(v, 'B', -10, 3, false, true); }, 251, 'B', -1,
                 -1},
        THitCase{"HorzSizingEdge", [](auto* v) { return CellPoint(v, 'A', -3, 0, true, false); }, 203, 'A', -1, -1},
        THitCase{"UnderAShortCell", [](auto* v) { return CellPoint(v, 'A', 0, 8, false, true); }, 252, 0, 0, 0}),
    TCaseNameFromDescription());

TEST_F(GridBandedHeader, NothingAnswersWhenTheHeaderIsHidden) {
  TqvGridBandedTableView* view = AddView({{"A"}}, 1);
  const TPoint inCell = CellPoint(view, 'A', 0, 0, false, false);
  view->GetOptionsView()->SetBandHeaders(false);
  view->GetOptionsView()->SetHeader(false);
  Relayout(view);
  // The point was inside A's cell before both headers were turned off. With nothing shown, the
  // header returns no hit test at all.
  EXPECT_EQ(Header(view)->GetHitTest(inCell), nullptr);
}

TEST_F(GridBandedHeader, ABandThatCannotSizeHasNoSizingEdge) {
  TqvGridBandedTableView* view = AddView({{"A"}, {"B"}}, 2);
  view->GetBands()->GetItem(0)->GetOptions()->Sizing = false;
  Relayout(view);
  // 2 pixels inside the right edge is within the 3-pixel range that the sizing cases use. Without
  // band sizing it gives the band header code instead.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(BandHeaderPoint(view, 0, -2));
  ASSERT_TRUE(hitTest);
  EXPECT_EQ(hitTest->GetHitTestCode(), 253);
}

// ---------------------------------------------------------------------------------------------
// Drop zones and band insertion slices

struct TBandedZoneCase {
  const char* Name;
  friend void PrintTo(const TBandedZoneCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
  std::function<TPoint(TqvGridBandedTableView*)> Point;
  bool Dragging;
  bool HasZone;
  // ColIndex and RowIndex are positions inside the band. A new-row zone has no item and compares
  // with item -1.
  char ItemCaption;  // 0: a new-row zone
  Integer BandIndex, ColIndex, RowIndex;
};

class GridBandedHeaderZones : public GridBandedHeader, public ::testing::WithParamInterface<TBandedZoneCase> {};

// Band 0: "AB/C" with B two lines high; band 1: "D".
TEST_P(GridBandedHeaderZones, ADraggedColumnFindsItsPlace) {
  const TBandedZoneCase& c = GetParam();
  TqvGridBandedTableView* view = AddView({{"AB/C"}, {"D"}}, 4);
  Column(view, 'B')->GetPosition()->SetLineCount(2);
  Relayout(view);
  // Only when D is the moving column may the area below the header give a zone.
  if (c.Dragging) view->GetController()->SetMovingColumn(Column(view, 'D'));
  std::optional<TqvGridBandedColumnContainerZone> zone = Header(view)->GetBandedZone(c.Point(view));
  // The moving column is cleared before any ASSERT can return, so no failure leaves D set.
  view->GetController()->SetMovingColumn(nullptr);
  ASSERT_EQ(zone.has_value(), c.HasZone);
  if (!c.HasZone) return;
  // Zones name their item by visible index, with -1 for a new row.
  const Integer item = c.ItemCaption ? Column(view, c.ItemCaption)->GetVisibleIndex() : -1;
  EXPECT_EQ(*zone, (TqvGridBandedColumnContainerZone{item, view->GetBands()->GetItem(c.BandIndex), c.ColIndex, c.RowIndex}));
  EXPECT_EQ(zone->IsNewRow(), c.ItemCaption == 0);
}

// The left half of B inserts at column 1 and the right half at 2. 8 pixels under A, or 12 pixels
// under D in a one-row band, gives a new row 1 in that band. 12 pixels below the header gives a
// new row 2 only while dragging, 25 pixels never does, and a band header gives no zone at all.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedHeaderZones,
    ::testing::Values(
        TBandedZoneCase{"LeftHalfOfACell", [](auto* v) { return CellPoint(v, 'B', -5, 0, false, false); }, false, true, 'B', 0, 1, 0},
        TBandedZoneCase{"RightHalfOfACell", [](auto* v) { return CellPoint(v, 'B', 1, 0, false, false); }, false, true, 'B', 0, 2, 0},
        TBandedZoneCase{"SecondRow", [](auto* v) { return CellPoint(v, 'C', 1, 0, false, false); }, false, true, 'C', 0, 1, 1},
        TBandedZoneCase{"UnderAShortCell", [](auto* v) { return CellPoint(v, 'A', 0, 8, false, true); }, false, true, 0, 0, 0, 1},
        TBandedZoneCase{"UnderTheOnlyRowOfAShortBand", [](auto* v) { return CellPoint(v, 'D', 0, 12, false, true); }, false,
                  true, 0, 1, 0, 1},
        TBandedZoneCase{"BelowTheHeaderWhileDragging", [](auto* v) { return CellPoint(v, 'C', 0, 12, false, true); }, true,
                  true, 0, 0, 0, 2},
        TBandedZoneCase{"BelowTheHeaderNotDragging", [](auto* v) { return CellPoint(v, 'C', 0, 12, false, true); }, false,
                  false, 0, 0, 0, 0},
        TBandedZoneCase{"FarBelowTheHeader", [](auto* v) { return CellPoint(v, 'C', 0, 25, false, true); }, true, false, 0, 0,
                  0, 0},
        TBandedZoneCase{"OverABandHeader", [](auto* v) { return BandHeaderPoint(v, 0, -10); }, false, false, 0, 0, 0, 0}),
    TCaseNameFromDescription());

struct TSliceCase {
  const char* Name;
  friend void PrintTo(const TSliceCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
  // -1 still takes the vertical position from band 0's header, as the test does with std::max.
  Integer Band;      // the band header the point is taken from, or -1: right of the last band
  Integer Dx, Dy;    // from the header cell's middle (Dy from its top for negative, bottom for positive)
  Integer Expected;
};

class GridBandedHeaderSlices : public GridBandedHeader, public ::testing::WithParamInterface<TSliceCase> {};

TEST_P(GridBandedHeaderSlices, TheBandHeaderStripIsSlicedAtTheMiddles) {
  const TSliceCase& c = GetParam();
  // Three one-column bands, each 40 wide.
  TqvGridBandedTableView* view = AddView({{"A"}, {"B"}, {"C"}}, 3);
  const TRect cell = Band(view, std::max<Integer>(0, c.Band))->GetHeaderViewInfo()->GetBounds();
  // A Dy of 0 puts the point one pixel below the band header's top.
  TPoint p{(cell.Left + cell.Right) / 2 + c.Dx, c.Dy < 0 ? cell.Top + c.Dy : c.Dy > 0 ? cell.Bottom + c.Dy : cell.Top + 1};
  // For -1 the point is moved to Dx pixels right of the last band's right edge.
  if (c.Band == -1) p.X = Band(view, 2)->GetBounds().Right + c.Dx;
  EXPECT_EQ(Bands(view)->GetInsertionIndexAt(p), c.Expected);
}

// Points are split at each band's middle, so the right half of band 0 gives 1 and the right half
// of the last band gives 3. Space right of the bands but still in the client also gives 3, while
// points outside the client give -1. The strip reaches at least 19 pixels below the band headers
// but not 21.
INSTANTIATE_TEST_SUITE_P(Cases, GridBandedHeaderSlices,
                         ::testing::Values(TSliceCase{"LeftHalfOfTheFirst", 0, -3, 0, 0},
                                           TSliceCase{"RightHalfOfTheFirst", 0, 3, 0, 1},
                                           TSliceCase{"RightHalfOfTheLast", 2, 3, 0, 3},
                                           TSliceCase{"RightOfTheBandsInTheClient", -1, 20, 0, 3},
                                           TSliceCase{"RightOfTheClient", -1, 1000, 0, -1},
                                           TSliceCase{"InTheStripBelow", 1, -3, 19, 1},
                                           TSliceCase{"BelowTheStrip", 1, -3, 21, -1}),
                         TCaseNameFromDescription());

TEST_F(GridBandedHeader, NoInsertionPlaceWithoutVisibleBands) {
  TqvGridBandedTableView* view = AddView({{"A"}}, 1);
  view->GetBands()->GetItem(0)->SetVisible(false);
  Relayout(view);
  // With no band visible there is nowhere to insert, so even a point near the corner gives -1.
  EXPECT_EQ(Bands(view)->GetInsertionIndexAt(TPoint{1, 1}), -1);
}

}  // namespace
