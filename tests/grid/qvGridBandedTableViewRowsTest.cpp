// The banded view's data rows: cells under their header cells at their band row's line, row
// heights by the header's lines, the data width and scrolling areas with fixed bands, the
// per-band cells areas with their lines and separators.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "qvGridBandedLayoutTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Helpers shared by every test below: they build a banded view with its bands arranged and fixed,
// then cast the view's rows view infos to their banded types so a test can read data rows, cells
// areas and single cells.
class GridBandedRows : public TGridBandedLayoutTest {
 protected:
  // Bands by rows ("AB/C"), each band's fixed kind from AKinds ('L', 'R' or anything else).
  TqvGridBandedTableView* AddRowsView(const std::vector<std::string>& ABands, const std::string& AKinds,
                                      Integer AColumnCount, Integer AColumnWidth = 40) {
    // Each string in ABands holds one band's rows, so the band count is ABands.size(). Bands are
    // arranged and fixed before the single Relayout below, so the returned view's view infos
    // already reflect both.
    TqvGridBandedTableView* view = AddBandedView(static_cast<Integer>(ABands.size()), AColumnCount, 5, AColumnWidth);
    for (size_t i = 0; i < ABands.size(); ++i) {
      Arrange(view, static_cast<Integer>(i), ABands[i]);
      // AKinds may be shorter than ABands or empty, and a missing letter falls back to '-'. So "L"
      // with three bands makes band 0 left-fixed and leaves bands 1 and 2 unfixed.
      const char kind = i < AKinds.size() ? AKinds[i] : '-';
      view->GetBands()->GetItem(static_cast<Integer>(i))->SetFixedKind(kind == 'L' ? fkLeft : kind == 'R' ? fkRight : fkNone);
    }
    Relayout(view);
    return view;
  }
  // The cast is unchecked, so callers rely on a banded view handing out a banded rows view info.
  static TqvGridBandedRowsViewInfo* Rows(TqvGridBandedTableView* AView) {
    return static_cast<TqvGridBandedRowsViewInfo*>(ViewInfo(AView)->GetRowsViewInfo());
  }
  // Indexes into the rows view info's items. The tests read rows 0 and 1, so the views they build
  // must show at least two data rows.
  static TqvGridDataRowViewInfo* Row(TqvGridBandedTableView* AView, Integer AIndex) {
    return static_cast<TqvGridDataRowViewInfo*>(Rows(AView)->GetItem(AIndex));
  }
  // Returns null when a row needs no cells area, which GridBandedCellsAreaNeeded checks. Callers
  // that dereference it either assert first or build layouts that need one.
  static TqvGridBandedDataRowCellsAreaViewInfo* CellsArea(TqvGridBandedTableView* AView, Integer ARow) {
    return static_cast<TqvGridBandedDataRowCellsAreaViewInfo*>(Row(AView, ARow)->GetCellsAreaViewInfo());
  }
  // Finds the column by caption and takes the row's cell at that column's visible index, so the
  // lookup follows the visible column order, not the collection order.
  static TRect DataCell(TqvGridBandedTableView* AView, Integer ARow, char ACaption) {
    return Row(AView, ARow)->GetCellViewInfo(Column(AView, ACaption)->GetVisibleIndex())->GetBounds();
  }
};

// ---------------------------------------------------------------------------------------------
// Cells at their lines

struct TBandedLineCase {
  const char* Name;
  std::vector<std::string> Bands;
  std::string TwoLineColumns;  // columns with LineCount 2
  // The expected data row height, counted in data row lines.
  Integer RowLines;
  // Per column (A, B, ...): the line it starts on and the lines it spans.
  std::vector<std::pair<Integer, Integer>> Cells;
  // Lets gtest print a failing case by its name instead of dumping the struct's bytes.
  friend void PrintTo(const TBandedLineCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedRowLines : public GridBandedRows, public ::testing::WithParamInterface<TBandedLineCase> {};

// Checks the data row against the header in rows 0 and 1. The row height must be RowLines line
// heights. Each cell's top must sit its start line below the cells area top, and its height must
// equal its span in lines. Its left edge and width must match the column's header cell.
TEST_P(GridBandedRowLines, DataCellsStandUnderTheirHeaderCellsAtTheirLines) {
  const TBandedLineCase& c = GetParam();
  // The column count comes from Cells, so the captions run A, B, ... in the order of Cells.
  TqvGridBandedTableView* view = AddRowsView(c.Bands, "", static_cast<Integer>(c.Cells.size()));
  for (char caption : c.TwoLineColumns) Column(view, caption)->GetPosition()->SetLineCount(2);
  // The line counts change after AddRowsView has already laid the view out, so the view is laid
  // out again before anything is measured.
  Relayout(view);
  const Integer line = Rows(view)->GetDataRowLineHeight();
  EXPECT_EQ(Rows(view)->GetDataRowHeight(), c.RowLines * line);
  for (Integer row = 0; row < 2; ++row) {
    const TRect cellsArea = Row(view, row)->GetCellsAreaBounds();
    for (size_t i = 0; i < c.Cells.size(); ++i) {
      // Cells[i] belongs to the column captioned 'A' + i; for example, Cells[2] belongs to C.
      const char caption = static_cast<char>('A' + i);
      const TRect cell = DataCell(view, row, caption);
      EXPECT_EQ(cell.Top, cellsArea.Top + c.Cells[i].first * line) << caption;
      EXPECT_EQ(cell.Height(), c.Cells[i].second * line) << caption;
      EXPECT_EQ(cell.Left, Cell(view, caption)->GetRealLeft()) << caption;
      EXPECT_EQ(cell.Width(), Cell(view, caption)->GetRealWidth()) << caption;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedRowLines,
    ::testing::Values(TBandedLineCase{"OneLine", {"AB", "C"}, "", 1, {{0, 1}, {0, 1}, {0, 1}}},
                      TBandedLineCase{"TwoBandRows", {"AB/C", "D"}, "", 2, {{0, 1}, {0, 1}, {1, 1}, {0, 1}}},
                      TBandedLineCase{"ATwoLineColumnPushesTheNextRowDown", {"AB/C", "D"}, "B", 3, {{0, 1}, {0, 2}, {2, 1}, {0, 1}}},
                      TBandedLineCase{"TheTallestBandDecides", {"A", "B/C/D"}, "A", 3, {{0, 2}, {0, 1}, {1, 1}, {2, 1}}}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Row heights only follow the options for one-line rows

struct TBandedOneLineCase {
  const char* Name;
  Integer LineCount;
  // These are the expected results of the three checks, not settings to apply.
  bool AutoHeight, Sizing, HeightAssigned;
  friend void PrintTo(const TBandedOneLineCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedRowOneLine : public GridBandedRows, public ::testing::WithParamInterface<TBandedOneLineCase> {};

// All three options are switched on, so any check that reads false comes from B's line count. With
// LineCount 2, the row loses cell auto height, row sizing and the assigned height of 33.
TEST_P(GridBandedRowOneLine, AutoHeightSizingAndAssignedHeightNeedOneLine) {
  const TBandedOneLineCase& c = GetParam();
  TqvGridBandedTableView* view = AddRowsView({"AB"}, "", 2);
  view->GetOptionsView()->SetCellAutoHeight(true);
  view->GetOptionsView()->SetDataRowHeight(33);
  view->GetOptionsCustomize()->DataRowSizing = true;
  Column(view, 'B')->GetPosition()->SetLineCount(c.LineCount);
  Relayout(view);
  EXPECT_EQ(Rows(view)->GetAutoRecordHeight(), c.AutoHeight);
  EXPECT_EQ(Rows(view)->CanDataRowSizing(), c.Sizing);
  EXPECT_EQ(Row(view, 0)->CanSize(), c.Sizing);
  EXPECT_EQ(Rows(view)->IsDataRowHeightAssigned(), c.HeightAssigned);
  // When no height is assigned, the line height must also differ from the 33 given in the options.
  if (c.HeightAssigned)
    EXPECT_EQ(Rows(view)->GetDataRowHeight(), 33);
  else
    EXPECT_NE(Rows(view)->GetDataRowLineHeight(), 33);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBandedRowOneLine,
                         ::testing::Values(TBandedOneLineCase{"OneLine", 1, true, true, true},
                                           TBandedOneLineCase{"TwoLines", 2, false, false, false}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Data width and scrolling areas

struct TBandedDataWidthCase {
  const char* Name;
  std::string Kinds;  // of bands "A", "BCD", "E"
  // The horizontal scroll position is set before the layout, and the test asserts that it stays.
  Integer LeftPos;
  // The data width from the bands' width W, the client width C and LeftPos.
  Integer (*Expected)(Integer W, Integer C, Integer LeftPos);
  friend void PrintTo(const TBandedDataWidthCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedDataWidth : public GridBandedRows, public ::testing::WithParamInterface<TBandedDataWidthCase> {};

// Bands A, BCD and E hold five columns 100 wide and overflow the client, so the data width depends
// on which bands are fixed and on LeftPos. Taking W 500, C 300 and LeftPos 60, the cases expect
// 500 unfixed, 440 left-fixed, 360 right-fixed and 300 with both fixed.
TEST_P(GridBandedDataWidth, FixedBandsStayAtTheClientEdges) {
  const TBandedDataWidthCase& c = GetParam();
  TqvGridBandedTableView* view = AddRowsView({"A", "BCD", "E"}, c.Kinds, 5, 100);
  view->GetController()->SetLeftPos(c.LeftPos);
  Relayout(view);
  // Asserted so that a clamped scroll position stops the test before the data width is compared
  // against formulas that use LeftPos.
  ASSERT_EQ(view->GetController()->GetLeftPos(), c.LeftPos);
  const Integer w = Bands(view)->CalculateWidth();
  const Integer client = view->GetViewInfo()->GetClientWidth();
  // The formulas assume the bands overflow the client; a narrow layout keeps W, as
  // NarrowDataKeepsItsWidth shows.
  ASSERT_GT(w, client);
  EXPECT_EQ(Rows(view)->GetDataWidth(), c.Expected(w, client, c.LeftPos));
  // The rows end where the header's bands end.
  const Integer right = Row(view, 0)->GetBounds().Right;
  EXPECT_EQ(right, Band(view, Bands(view)->GetCount() - 1)->GetBounds().Right);
}

// The lambdas capture nothing, so each converts to the Expected function pointer.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedDataWidth,
    ::testing::Values(TBandedDataWidthCase{"NoneFixed", "---", 60, [](Integer W, Integer, Integer) { return W; }},
                      TBandedDataWidthCase{"LeftOnly", "L--", 60, [](Integer W, Integer, Integer P) { return W - P; }},
                      TBandedDataWidthCase{"RightOnly", "--R", 60, [](Integer, Integer C, Integer P) { return C + P; }},
                      TBandedDataWidthCase{"Both", "L-R", 60, [](Integer, Integer C, Integer) { return C; }}),
    TCaseNameFromDescription());

// Same fixed kinds as the Both case, but two columns of the default width 40: the data width stays
// the bands' own width instead of the client width that Both gives for overflowing bands.
TEST_F(GridBandedRows, NarrowDataKeepsItsWidth) {
  TqvGridBandedTableView* view = AddRowsView({"A", "B"}, "LR", 2);
  EXPECT_EQ(Rows(view)->GetDataWidth(), Bands(view)->CalculateWidth());
}

// With a left-fixed band 0 and a right-fixed band 2, both the horizontal scroll area and the
// editing area run from band 0's right edge to band 2's left edge. A view without fixed bands
// starts its scroll area at the client's left edge instead.
TEST_F(GridBandedRows, EditingAndScrollAreasLieBetweenTheFixedGroups) {
  TqvGridBandedTableView* view = AddRowsView({"A", "BCD", "E"}, "L-R", 5, 100);
  TqvGridBandedTableViewInfo* viewInfo = ViewInfo(view);
  const TRect client = viewInfo->GetClientBounds();
  for (const TRect& area : {viewInfo->GetHScrollAreaBounds(), viewInfo->GetEditingAreaBounds()}) {
    EXPECT_EQ(area.Left, Band(view, 0)->GetBounds().Right);
    EXPECT_EQ(area.Right, Band(view, 2)->GetBounds().Left);
  }
  EXPECT_EQ(viewInfo->GetHScrollAreaBounds().Top, client.Top - Header(view)->GetHeight()) << "the header scrolls too";
  EXPECT_FALSE(viewInfo->CanOffsetView(0, 10, 0));
  EXPECT_TRUE(viewInfo->CanOffsetView(1, 0, 0));
  TqvGridBandedTableView* plain = AddRowsView({"A", "B"}, "--", 2);
  EXPECT_EQ(ViewInfo(plain)->GetHScrollAreaBounds().Left, ViewInfo(plain)->GetClientBounds().Left);
  EXPECT_TRUE(ViewInfo(plain)->CanOffsetView(0, 10, 0));
}

// A sits in the left-fixed band and is widened to the grid's width, so the fixed band leaves no
// editing area. The assertion checks that precondition before the partly hidden state is read.
TEST_F(GridBandedRows, AFixedColumnIsCutOffOnlyWithoutAnEditingArea) {
  TqvGridBandedTableView* view = AddRowsView({"A", "B"}, "L-", 2);
  EXPECT_FALSE(Column(view, 'A')->IsFocusedCellPartlyHidden());
  Column(view, 'A')->SetWidth(FGrid->GetWidth());
  Relayout(view);
  ASSERT_TRUE(ViewInfo(view)->GetEditingAreaBounds().IsEmpty());
  EXPECT_TRUE(Column(view, 'A')->IsFocusedCellPartlyHidden());
}

// ---------------------------------------------------------------------------------------------
// Cells areas

struct TBandedCellsAreaCase {
  const char* Name;
  std::vector<std::string> Bands;
  std::string Kinds;
  std::string TwoLineColumns;
  // When set, horizontal sizing is turned off for every column of band 0.
  bool FixedColumns;
  // Whether the rows are expected to get a cells area at all.
  bool Needed;
  friend void PrintTo(const TBandedCellsAreaCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedCellsAreaNeeded : public GridBandedRows, public ::testing::WithParamInterface<TBandedCellsAreaCase> {};

// Three columns are always made, even when the band strings hold fewer captions, as in AnEmptyBand
// where band 1 stays empty.
TEST_P(GridBandedCellsAreaNeeded, OnlyRowsThatNeedOneHaveACellsArea) {
  const TBandedCellsAreaCase& c = GetParam();
  TqvGridBandedTableView* view = AddRowsView(c.Bands, c.Kinds, 3);
  for (char caption : c.TwoLineColumns) Column(view, caption)->GetPosition()->SetLineCount(2);
  // Only band 0's columns lose horizontal sizing; columns in the other bands keep it.
  if (c.FixedColumns)
    for (char caption : c.Bands[0]) Column(view, caption)->GetOptions()->SetHorzSizing(false);
  Relayout(view);
  EXPECT_EQ(Rows(view)->GetCellsAreaVisible(), c.Needed);
  EXPECT_EQ(CellsArea(view, 0) != nullptr, c.Needed);
}

// A plain one-line layout needs no cells area. Each of the following makes one needed: a single
// two-line column, an empty band, a right-fixed band, or non-sizable columns in band 0.
INSTANTIATE_TEST_SUITE_P(Cases, GridBandedCellsAreaNeeded,
                         ::testing::Values(TBandedCellsAreaCase{"PlainBands", {"AB", "C"}, "", "", false, false},
                                           TBandedCellsAreaCase{"TwoLines", {"AB", "C"}, "", "C", false, true},
                                           TBandedCellsAreaCase{"AnEmptyBand", {"ABC", ""}, "", "", false, true},
                                           TBandedCellsAreaCase{"AFixedBand", {"AB", "C"}, "-R", "", false, true},
                                           TBandedCellsAreaCase{"FixedColumns", {"AB", "C"}, "", "", true, true}),
                         TCaseNameFromDescription());

// Bands AB, an empty band and C, with band 0 left-fixed. The cells area has one item per band, the
// empty band included. Each item spans the full cells area height and reaches its band's right
// edge. Item 0 starts at the cells area's left edge rather than band 0's.
TEST_F(GridBandedRows, EveryBandCoversItsPartOfTheRow) {
  TqvGridBandedTableView* view = AddRowsView({"AB", "", "C"}, "L", 3);
  TqvGridBandedDataRowCellsAreaViewInfo* area = CellsArea(view, 1);
  ASSERT_TRUE(area);
  ASSERT_EQ(area->GetCount(), 3);
  const TRect cells = Row(view, 1)->GetCellsAreaBounds();
  for (Integer i = 0; i < 3; ++i) {
    const TRect item = area->GetItem(i)->GetBounds();
    EXPECT_EQ(item.Left, i == 0 ? cells.Left : Band(view, i)->GetBounds().Left) << i;
    EXPECT_EQ(item.Right, Band(view, i)->GetBounds().Right) << i;
    EXPECT_EQ(item.Top, cells.Top) << i;
    EXPECT_EQ(item.Bottom, cells.Bottom) << i;
  }
  // The empty band's item takes its color from the band's content style, asked for with the row's
  // record and no column.
  TqvViewParams params, expected;
  area->GetItem(1)->GetViewParams(params);
  TqvGridDataCellPos cell(Row(view, 1)->GetGridRecord(), nullptr);
  Band(view, 1)->GetBand()->GetStyles()->GetViewParams(TqvGridBandStyles::bsContent, &cell, nullptr, expected);
  EXPECT_EQ(params.Color, expected.Color) << "the band's content where it has no cells";
}

// After band 1 is hidden and the view is laid out again, the same row's cells area holds two
// items. They are bound to the two visible bands in visible order, which shows the items are
// rebuilt on each layout.
TEST_F(GridBandedRows, EveryLayoutGivesTheCellsAreaTheBandsOfThatLayout) {
  TqvGridBandedTableView* view = AddRowsView({"A", "B", "C"}, "L", 3);
  ASSERT_EQ(CellsArea(view, 0)->GetCount(), 3);
  view->GetBands()->GetItem(1)->SetVisible(false);
  Relayout(view);
  TqvGridBandedDataRowCellsAreaViewInfo* area = CellsArea(view, 0);
  ASSERT_EQ(area->GetCount(), 2);
  for (Integer i = 0; i < 2; ++i) EXPECT_EQ(area->GetItem(i)->GetBandViewInfo(), Band(view, i)) << i;
  PaintSiteOnSentinel(view->GetSite());
}

struct TBandedSeparatorItemCase {
  const char* Name;
  Integer SeparatorWidth;
  // The expected separator side of item 0.
  Integer Side;
  TqvBorders Borders;
  friend void PrintTo(const TBandedSeparatorItemCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedCellsAreaSeparator : public GridBandedRows, public ::testing::WithParamInterface<TBandedSeparatorItemCase> {};

// Band 0 is left-fixed and grid lines run both ways. Item 0's separator ends at the item's right
// edge and is as wide as the option. With width 2 the item keeps only its bottom border, the
// separator standing in place of the right grid line; with width 0 it keeps both right and bottom
// borders.
TEST_P(GridBandedCellsAreaSeparator, TheSeparatorTakesTheGridLinesPlace) {
  const TBandedSeparatorItemCase& c = GetParam();
  TqvGridBandedTableView* view = AddRowsView({"A", "B"}, "L", 2);
  view->GetOptionsView()->SetGridLines(glBoth);
  view->GetOptionsView()->SetFixedBandSeparatorWidth(c.SeparatorWidth);
  Relayout(view);
  TqvGridBandedDataRowCellsAreaItemViewInfo* item = CellsArea(view, 0)->GetItem(0);
  EXPECT_EQ(item->GetSeparatorSide(), c.Side);
  EXPECT_EQ(item->GetBorders(), c.Borders);
  const TRect separator = item->GetFixedBandSeparatorBounds();
  EXPECT_EQ(separator.Right, item->GetBounds().Right);
  EXPECT_EQ(separator.Width(), c.SeparatorWidth);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridBandedCellsAreaSeparator,
    ::testing::Values(TBandedSeparatorItemCase{"Separator", 2, 2, qvBorder(bBottom)},
                      TBandedSeparatorItemCase{"NoSeparatorWidth", 0, 2, qvBorder(bRight) | qvBorder(bBottom)}),
    TCaseNameFromDescription());

struct TBandedLinesCase {
  const char* Name;
  TqvGridLines GridLines;
  std::string TwoLineColumns;
  // Lines of band 0 ("AB/C"): one left of B, one above C.
  bool VertLine, HorzLine;
  friend void PrintTo(const TBandedLinesCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridBandedCellsAreaLines : public GridBandedRows, public ::testing::WithParamInterface<TBandedLinesCase> {};

// Band 0 is AB/C and band 1 is D. The vertical line is the strip one unit wide left of B, over B's
// height. The horizontal line is the strip one unit high above C, over C's width. Vertical is
// listed first because the vectors are compared in order. With glHorizontal the cases expect no
// line at all.
TEST_P(GridBandedCellsAreaLines, LinesBetweenBandRowsAndColumnsFollowTheGridLines) {
  const TBandedLinesCase& c = GetParam();
  TqvGridBandedTableView* view = AddRowsView({"AB/C", "D"}, "", 4);
  view->GetOptionsView()->SetGridLines(c.GridLines);
  for (char caption : c.TwoLineColumns) Column(view, caption)->GetPosition()->SetLineCount(2);
  Relayout(view);
  ASSERT_TRUE(CellsArea(view, 0)) << "two band rows take two lines";
  const std::vector<TRect>& lines = CellsArea(view, 0)->GetItem(0)->GetLines();
  const TRect b = DataCell(view, 0, 'B');
  const TRect cc = DataCell(view, 0, 'C');
  std::vector<TRect> expected;
  if (c.VertLine) expected.push_back(TRect{b.Left - 1, b.Top, b.Left, b.Bottom});
  if (c.HorzLine) expected.push_back(TRect{cc.Left, cc.Top - 1, cc.Right, cc.Top});
  EXPECT_EQ(lines, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridBandedCellsAreaLines,
                         ::testing::Values(TBandedLinesCase{"Both", glBoth, "", true, true},
                                           TBandedLinesCase{"Vertical", glVertical, "", true, false},
                                           TBandedLinesCase{"Horizontal", glHorizontal, "", false, false},
                                           TBandedLinesCase{"None", glNone, "", false, false}),
                         TCaseNameFromDescription());

}  // namespace
