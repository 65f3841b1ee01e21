// The lookup grid over an unbound list: defaults, column widths, the layout of rows and grid
// lines, the top row, popup heights, keys, header sorting and the close-up report.
#include "core/qvDataStorage.h"
#include "dataaware/qvLookupGrid.h"
#include "tests/editors/qvExtEditorsTestSupport.h"
#include "tests/lookandfeel/qvControlsTestSupport.h"
#include "support/CaseNames.h"

namespace qvLookupGridTests {

// Fixture that shows a 400×400 form holding a 200×200 lookup grid, with helpers that fill the
// grid's data controller and size the grid to a whole number of rows.
class LookupGridTest : public TqvControlsTest {
 protected:
  void SetUp() override {
    // The base set-up runs first so that the form and Add helpers exist, and Show runs last so
    // that the grid has a computed layout before any test reads its view info.
    TqvControlsTest::SetUp();
    Form = NewForm(400, 400);
    Grid = Add<TqvLookupGrid>(Form, Rect(0, 0, 200, 200));
    Show(Form);
  }
  // AColumns columns of strings and ARows records "r<row>c<column>".
  void Fill(Integer AColumns, Integer ARows) {
    // Each column is added before its value type is changed, because a column becomes an item of
    // the data controller (see the defaults test), so item c exists when ChangeValueTypeClass(c,
    // ...) is called.
    Grid->BeginUpdate();
    for (Integer c = 0; c < AColumns; ++c) {
      Grid->GetColumns()->Add();
      Grid->GetDataController()->ChangeValueTypeClass(c, TqvStringValueType::Class());
    }
    // The record count is set before any value is written, so SetValue(r, c) has rows to write
    // into; Fill(2, 3) stores r0c0, r0c1, r1c0 and so on, up to r2c1.
    Grid->GetDataController()->SetRecordCount(ARows);
    for (Integer r = 0; r < ARows; ++r)
      for (Integer c = 0; c < AColumns; ++c)
        Grid->GetDataController()->SetValue(r, c, "r" + IntToStr(r) + "c" + IntToStr(c));
    Grid->EndUpdate();
  }
  TqvLookupGridViewInfo* View() const { return Grid->GetViewInfo(); }
  // Grid height for a header and ARows rows exactly.
  void FitRows(Integer ARows) {
    // GetPopupHeight(ARows) covers the header plus ARows rows, and one border is added on each
    // side so the client area holds exactly those rows; Pump lets the new size reach the view info
    // before the caller reads it.
    Grid->SetHeight(Grid->GetPopupHeight(ARows) + 2 * Grid->GetBorderSize());
    Pump();
  }

  TForm* Form = nullptr;
  TqvLookupGrid* Grid = nullptr;
};

TEST_F(LookupGridTest, DefaultsOfANewGridAndColumn) {
  // An unowned grid is held by TOwned, so it is freed at the end of the test without ever being
  // placed on the form.
  TOwned<TqvLookupGrid> grid(New<TqvLookupGrid>(nullptr));
  EXPECT_EQ(grid->GetWidth(), 250);
  EXPECT_EQ(grid->GetHeight(), 200);
  EXPECT_EQ(grid->GetColor(), clWindow);
  EXPECT_TRUE(grid->GetOptions()->GetShowHeader());
  EXPECT_TRUE(grid->GetOptions()->GetRowSelect());
  EXPECT_TRUE(grid->GetOptions()->GetColumnSorting());
  EXPECT_EQ(grid->GetOptions()->GetGridLines(), glBoth);
  TqvLookupGridColumn* column = grid->GetColumns()->Add();
  EXPECT_EQ(column->GetMinWidth(), 20);
  EXPECT_EQ(column->GetWidth(), 64);
  EXPECT_TRUE(column->GetSorting());
  EXPECT_EQ(grid->GetDataController()->GetItemCount(), 1) << "a column is an item of the data controller";
}

// SetWidth(10) is raised to the default minimum of 20, raising the minimum to 80 widens the column
// to match, and a negative minimum is stored as 0.
TEST_F(LookupGridTest, WidthAndMinimumWidth) {
  Fill(1, 0);
  TqvLookupGridColumn* column = Grid->GetColumns()->GetItem(0);
  column->SetWidth(10);
  EXPECT_EQ(column->GetWidth(), 20);
  column->SetMinWidth(80);
  EXPECT_EQ(column->GetWidth(), 80);
  column->SetMinWidth(-5);
  EXPECT_EQ(column->GetMinWidth(), 0);
}

TEST_F(LookupGridTest, OptionsWithoutAGridKeepNoSortSettings) {
  // Options built without a grid drop the AnsiSort flag, while a grid's options pass AnsiSort and
  // CaseInsensitive through to the data controller's option set.
  TqvLookupGridOptions loose(nullptr);
  loose.SetAnsiSort(true);
  EXPECT_FALSE(loose.GetAnsiSort());
  Grid->GetOptions()->SetAnsiSort(true);
  Grid->GetOptions()->SetCaseInsensitive(true);
  EXPECT_EQ(Grid->GetDataController()->GetOptions() & (dcoAnsiSort | dcoCaseInsensitive),
            TqvDataControllerOptions(dcoAnsiSort | dcoCaseInsensitive));
}

TEST_F(LookupGridTest, WithoutColumnsOnlyTheEmptyAreasRemain) {
  // With no columns and no grid lines, the header area is empty, there are no row views, and the
  // whole client area becomes the bottom empty area.
  Grid->GetOptions()->SetGridLines(glNone);
  Pump();
  EXPECT_TRUE(View()->GetHeaderArea().IsEmpty());
  EXPECT_EQ(View()->GetRowViewCount(), 0);
  EXPECT_FALSE(View()->GetEmptyAreaBottom().IsEmpty());
  // Even with no rows to measure, both popup-height calls must still return positive heights.
  const Integer height = Grid->GetNearestPopupHeight(100);
  EXPECT_GE(height, 1) << "rows of no height never divide";
  EXPECT_GE(Grid->GetPopupHeight(3), 3);
}

struct TGeometryCase {
  const char* Name;
  // Rows is the record count, Room is the number of rows the grid is sized for, AskedTop is the
  // value passed to SetTopRowIndex, and Top is the value the grid is expected to keep.
  Integer Rows;
  Integer Room;
  Integer AskedTop;
  Integer Top;
};

class LookupGridTopRow : public LookupGridTest, public ::testing::WithParamInterface<TGeometryCase> {};

TEST_P(LookupGridTopRow, FillsTheGridDownToItsLastRow) {
  const TGeometryCase& c = GetParam();
  Fill(2, c.Rows);
  FitRows(c.Room);
  // This guards the sizing: the top-row checks only make sense when min(Room, Rows) rows are
  // visible.
  ASSERT_EQ(View()->GetVisibleCount(), std::min(c.Room, c.Rows));
  Grid->SetTopRowIndex(c.AskedTop);
  EXPECT_EQ(Grid->GetTopRowIndex(), c.Top);
}

// With 10 rows and room for 5, the largest top is 10 - 5 = 5, so asking for 8 gives 5. A negative
// top gives 0. With 3 rows and room for 5, every row already fits, so the top stays 0.
INSTANTIATE_TEST_SUITE_P(Cases, LookupGridTopRow,
                         ::testing::Values(TGeometryCase{"TenRowsRoomForFiveTopEight", 10, 5, 8, 5},
                                           TGeometryCase{"TopWithinRange", 10, 5, 3, 3},
                                           TGeometryCase{"NegativeTop", 10, 5, -2, 0},
                                           TGeometryCase{"FewerRowsThanRoom", 3, 5, 2, 0}),
                         TCaseNameFromDescription());

struct TLinesCase {
  const char* Name;
  // Lines is the grid-lines option; the three flags give the expected horizontal line, the line at
  // the row's right end, and the line between the two columns.
  TqvGridLines Lines;
  bool RowHeightHasLine;
  bool LastCellRightLine;
  bool FirstCellRightLine;
};

class LookupGridLines : public LookupGridTest, public ::testing::WithParamInterface<TLinesCase> {};

TEST_P(LookupGridLines, BordersFollowTheGridLines) {
  const TLinesCase& c = GetParam();
  Fill(2, 3);
  Grid->GetOptions()->SetGridLines(c.Lines);
  Pump();
  ASSERT_GE(View()->GetRowViewCount(), 1);
  TqvLookupGridRowViewInfo& row = View()->GetRow(0);
  // When horizontal lines are on, the row is one pixel taller than its cells, and that pixel holds
  // the line under the row.
  EXPECT_EQ(View()->GetRowHeight() - row.Cells[0].Bounds.Height(), c.RowHeightHasLine ? 1 : 0);
  // The right flag of row.Borders marks the line after the last cell, and the right flag of
  // Cells[0] marks the vertical line between the columns.
  EXPECT_EQ((row.Borders & qvBorder(bRight)) != 0, c.LastCellRightLine);
  EXPECT_EQ((row.Cells[0].Borders & qvBorder(bRight)) != 0, c.FirstCellRightLine);
  const bool bottomLine = (row.Borders & qvBorder(bBottom)) != 0;
  EXPECT_EQ(bottomLine, c.RowHeightHasLine) << "the first row is not the last";
}

// glHorizontal still keeps the line at the right end of the row, but drops the line between the
// cells.
INSTANTIATE_TEST_SUITE_P(Cases, LookupGridLines,
                         ::testing::Values(TLinesCase{"Both", glBoth, true, true, true},
                                           TLinesCase{"None", glNone, false, false, false},
                                           TLinesCase{"Vertical", glVertical, false, true, true},
                                           TLinesCase{"HorizontalKeepsTheRightEnd", glHorizontal, true, true, false}),
                         TCaseNameFromDescription());

TEST_F(LookupGridTest, VerticalLinesDrawALineUnderTheLastRowOnly) {
  // With only vertical lines, no line is drawn between rows, but row 2 (the last of three) still
  // gets a closing bottom line.
  Fill(1, 3);
  Grid->GetOptions()->SetGridLines(glVertical);
  Pump();
  ASSERT_EQ(View()->GetRowViewCount(), 3);
  EXPECT_EQ(View()->GetRow(1).Borders & qvBorder(bBottom), 0u);
  EXPECT_NE(View()->GetRow(2).Borders & qvBorder(bBottom), 0u);
}

TEST_F(LookupGridTest, RowSelectDrawsTheSelectedRowAcrossInSelectionColours) {
  // With row select on, every cell of the focused, selected row uses the selection colour. Without
  // it, only the focused cell keeps the content colour. Turning row select back on clears the
  // focused column.
  Fill(2, 3);
  Grid->SetFocusedRowIndex(1);
  Grid->SetFocusedRowSelected(true);
  Pump();
  TqvLookupGridRowViewInfo* row = View()->FindRow(1);
  ASSERT_NE(row, nullptr);
  for (auto& cell : row->Cells) EXPECT_EQ(cell.EditViewInfo->BackgroundColor, View()->GetSelectionColor());
  Grid->GetOptions()->SetRowSelect(false);
  Grid->SetFocusedColumnIndex(1);
  Pump();
  row = View()->FindRow(1);
  EXPECT_EQ(row->Cells[0].EditViewInfo->BackgroundColor, View()->GetSelectionColor());
  EXPECT_EQ(row->Cells[1].EditViewInfo->BackgroundColor, View()->GetContentColor()) << "the focused cell";
  Grid->GetOptions()->SetRowSelect(true);
  EXPECT_EQ(Grid->GetFocusedColumn(), nullptr);
}

TEST_F(LookupGridTest, NearestPopupHeightIsWholeRows) {
  Fill(1, 20);
  const Integer header = View()->GetHeaderArea().Height();
  const Integer row = View()->GetRowHeight();
  // With 20 records, a request of header plus 3.5 rows rounds down to 3 rows, a request of 0 is
  // raised to one row, and 10000 is cut down to all 20 rows.
  EXPECT_EQ(Grid->GetNearestPopupHeight(header + 3 * row + row / 2), header + 3 * row);
  EXPECT_EQ(Grid->GetNearestPopupHeight(0), header + row) << "at least one row";
  EXPECT_EQ(Grid->GetNearestPopupHeight(10000), header + 20 * row) << "at most every row";
}

// -- Keys

struct TKeyCase {
  const char* Name;
  // Room is the number of rows the grid is sized for, and Focus and Top are the focused row and
  // the top row before the key press.
  Integer Room;
  Integer Focus;
  Integer Top;
  Word Key;
  Integer NewFocus;
  Integer NewTop;
};

class LookupGridKeys : public LookupGridTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(LookupGridKeys, MoveTheFocusedRow) {
  const TKeyCase& c = GetParam();
  Fill(1, 40);
  FitRows(c.Room);
  Grid->SetTopRowIndex(c.Top);
  Grid->SetFocusedRowIndex(c.Focus);
  // The grid must have input focus before the pump and the key press, so that the simulated key
  // reaches it.
  Grid->SetFocus();
  Pump();
  Headless::PressKey(c.Key, ksNone);
  Pump();
  EXPECT_EQ(Grid->GetFocusedRowIndex(), c.NewFocus);
  EXPECT_EQ(Grid->GetTopRowIndex(), c.NewTop);
}

// With room for 10 rows a page is 9 rows. PageDown from the last visible row 9 moves to 18 with
// top 9, PageDown from row 3 stops at row 9, and PageUp from top 20 goes to 11. With one visible
// row, a page is one row. End goes to row 39, with top 39 - 5 + 1 = 35.
INSTANTIATE_TEST_SUITE_P(Cases, LookupGridKeys,
                         ::testing::Values(TKeyCase{"PageDownFromTheLastVisibleRowScrollsByNine", 10, 9, 0, VK_NEXT, 18, 9},
                                           TKeyCase{"PageDownInsideThePage", 10, 3, 0, VK_NEXT, 9, 0},
                                           TKeyCase{"PageUpFromTheTopRow", 10, 20, 20, VK_PRIOR, 11, 11},
                                           TKeyCase{"PageDownWithOneVisibleRow", 1, 5, 5, VK_NEXT, 6, 6},
                                           TKeyCase{"PageUpWithOneVisibleRow", 1, 5, 5, VK_PRIOR, 4, 4},
                                           TKeyCase{"DownScrollsAtTheBottom", 5, 4, 0, VK_DOWN, 5, 1},
                                           TKeyCase{"UpStopsAtTheTop", 5, 0, 0, VK_UP, 0, 0},
                                           TKeyCase{"EndGoesToTheLastRow", 5, 0, 0, VK_END, 39, 35}),
                         TCaseNameFromDescription());

TEST_F(LookupGridTest, EnterReportsTheCloseUpWithOrWithoutAFocusedRow) {
  // Enter with no focused row (index -1) reports a close-up that is refused, and Enter on row 1
  // reports one that is accepted; the vector records both in order.
  Fill(1, 3);
  std::vector<bool> accepted;
  Grid->CloseUpHandler = [&](TObject*, bool AAccept) { accepted.push_back(AAccept); };
  Grid->SetFocus();
  Pump();
  Grid->SetFocusedRowIndex(-1);
  Headless::PressKey(VK_RETURN, ksNone);
  Pump();
  Grid->SetFocusedRowIndex(1);
  Headless::PressKey(VK_RETURN, ksNone);
  Pump();
  EXPECT_EQ(accepted, (std::vector<bool>{false, true}));
}

// -- Mouse

TEST_F(LookupGridTest, HeaderClicksSort) {
  Fill(2, 5);
  // A header is hit at the centre of its column's view bounds.
  auto header = [&](Integer AColumn) { return RectCentre(View()->GetColumn(AColumn).Bounds); };
  auto orders = [&] {
    return std::vector<Integer>{Grid->GetColumns()->GetItem(0)->GetSortOrder(),
                                Grid->GetColumns()->GetItem(1)->GetSortOrder()};
  };
  // Each step clicks a column header, holding Shift, Ctrl or no modifier, then checks the sort
  // order of both columns.
  struct {
    Integer Column;
    unsigned Keys;
    std::vector<Integer> Orders;
  } steps[] = {{0, ksNone, {soAscending, soNone}},       {0, ksNone, {soDescending, soNone}},
               {0, ksNone, {soAscending, soNone}},       {1, ksShift, {soAscending, soAscending}},
               {1, ksNone, {soNone, soDescending}},      {1, ksCtrl, {soNone, soNone}}};
  for (const auto& step : steps) {
    // Keys only ever holds ksNone, ksShift or ksCtrl, so any non-zero value maps to one of the two
    // modifier keys, which is held down around the click and released after it.
    if (step.Keys) Headless::KeyDown(step.Keys == ksShift ? VK_SHIFT : VK_CONTROL);
    Click(Grid, header(step.Column));
    if (step.Keys) Headless::KeyUp(step.Keys == ksShift ? VK_SHIFT : VK_CONTROL);
    Pump();
    EXPECT_EQ(orders(), step.Orders) << "column " << step.Column << " keys " << step.Keys;
  }
}

TEST_F(LookupGridTest, HotTrackingOnlyInPopupMode) {
  // Hovering over row 3 outside popup mode leaves the focus on row 0; in popup mode, the focus
  // follows the pointer.
  Fill(1, 5);
  Grid->SetFocusedRowIndex(0);
  const TPoint row3 = RectCentre(View()->FindRow(3)->Bounds);
  MoveTo(Grid, row3);
  EXPECT_EQ(Grid->GetFocusedRowIndex(), 0);
  Grid->SetPopupMode(true);
  Pump();
  // The pointer already rests on row 3, so it first moves one pixel down and then back, which
  // gives a move inside row 3 after popup mode is on.
  MoveTo(Grid, {row3.X, row3.Y + 1});
  MoveTo(Grid, row3);
  EXPECT_EQ(Grid->GetFocusedRowIndex(), 3);
}

TEST_F(LookupGridTest, ReleasingOnARowAcceptsAndOutsideRefuses) {
  Fill(1, 3);
  // Three records in a grid sized for five rows leave two empty rows at the bottom, and that is
  // where Height() - 3 lands.
  FitRows(5);
  std::vector<bool> accepted;
  Grid->CloseUpHandler = [&](TObject*, bool AAccept) { accepted.push_back(AAccept); };
  const TPoint row1 = RectCentre(View()->FindRow(1)->Bounds);
  // The click on row 1 records an accepted close-up; the press that follows, dragged into the
  // empty area and released there, records a refused one.
  Click(Grid, row1);
  Down(Grid, row1);
  MoveTo(Grid, {row1.X, Grid->GetHeight() - 3});
  Up();
  EXPECT_EQ(accepted, (std::vector<bool>{true, false}));
}

struct TAutoScrollCase {
  const char* Name;
  // Below chooses whether the drag leaves the grid below or above it, Top is the top row before
  // the drag, and FocusAfterTick is the row focused after one timer tick.
  bool Below;
  Integer Top;
  Integer FocusAfterTick;
};

class LookupGridAutoScroll : public LookupGridTest, public ::testing::WithParamInterface<TAutoScrollCase> {};

// Kept as the list has always done it: downwards the focus jumps two rows past the last fully
// visible row on each tick, upwards one row above the top.
TEST_P(LookupGridAutoScroll, DraggingOutsideTheRowsScrollsEvery50Milliseconds) {
  const TAutoScrollCase& c = GetParam();
  Fill(1, 40);
  FitRows(5);
  Grid->SetTopRowIndex(c.Top);
  Pump();
  // The press starts on the third visible row (Top + 2), and the drag then leaves the grid by 20
  // pixels.
  const TPoint row = RectCentre(View()->FindRow(c.Top + 2)->Bounds);
  Down(Grid, row);
  MoveTo(Grid, {row.X, c.Below ? Grid->GetHeight() + 20 : -20});
  EXPECT_EQ(Grid->GetAutoScrollDirection(),
            c.Below ? TqvLookupGridAutoScroll::Down : TqvLookupGridAutoScroll::Up);
  // Waiting 49 ms and then 1 ms more shows that the first tick lands exactly at 50 ms.
  Wait(49);
  EXPECT_EQ(Grid->GetFocusedRowIndex(), c.Top + 2) << "no tick before 50 ms";
  Wait(1);
  EXPECT_EQ(Grid->GetFocusedRowIndex(), c.FocusAfterTick);
  EXPECT_TRUE(Grid->IsRowVisible(c.FocusAfterTick));
  Up();
  EXPECT_EQ(Grid->GetAutoScrollDirection(), TqvLookupGridAutoScroll::None);
}

// With top 10 and five rows, the last fully visible row is 14, so a tick downwards focuses 14 + 2
// = 16. Upwards, it focuses row 9. With top 0, the row above would be -1, so the focus stays on
// row 0.
INSTANTIATE_TEST_SUITE_P(Cases, LookupGridAutoScroll,
                         ::testing::Values(TAutoScrollCase{"DownTwoRowsPastTheLastVisible", true, 10, 16},
                                           TAutoScrollCase{"UpOneRowAboveTheTop", false, 10, 9},
                                           TAutoScrollCase{"UpStopsAtTheFirstRow", false, 0, 0}),
                         TCaseNameFromDescription());

TEST_F(LookupGridTest, DataChangesReachTheOwnersHandlerAfterTheLayout) {
  // The handler reads the row views, so seeing 4 rows after SetRecordCount(4) proves that the
  // layout was rebuilt before the handler ran.
  Fill(1, 3);
  Integer rowsSeen = -1;
  Grid->DataChangedHandler = [&](TObject*) { rowsSeen = View()->GetRowViewCount(); };
  Grid->GetDataController()->SetRecordCount(4);
  EXPECT_EQ(rowsSeen, 4);
}

}  // namespace qvLookupGridTests
