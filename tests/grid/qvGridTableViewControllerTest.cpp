// The table view's controller: the horizontal position, the scroll bars and pages, the new item
// row, the table's keys, making a column visible, header clicks that sort, scrolling while a
// header is dragged, the key order around OnKeyDown, clicks that open the cell editor and
// handlers that free the view.
#include <algorithm>

#include "lookandfeel/qvControls.h"
#include "platform/forms/Forms.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"

namespace {

// A new item row focus in the tables below.
constexpr Integer NewItemRowFocused = -2;

// Fixture whose helpers build a view wider than the site and drive its controller directly, so
// each test can set a position, focus or press and then read back what the controller kept. The
// helpers read the controller and the view info afresh on each call instead of caching them across
// layouts.
class GridTableViewController : public TGridTableViewTest {
 public:
  // AColumnCount columns of AWidth pixels over ARecordCount records, the site focused and the
  // first record focused.
  TqvGridTableView* WideView(Integer AColumnCount = 3, Integer AWidth = 200, Integer ARecordCount = 30) {
    TqvGridTableView* view = AddGridTableView(AColumnCount, ARecordCount);
    // Every column gets the same width, so a header cell's left can be computed as a multiple of
    // AWidth; with the defaults, column 1 starts 200 pixels right of column 0.
    for (Integer i = 0; i < AColumnCount; ++i) view->GetColumn(i)->SetWidth(AWidth);
    // Editing is switched off here so clicks and keys only move the focus; the tests about opening
    // the cell editor switch it back on.
    view->GetOptionsData()->SetEditing(false);
    view->GetOptionsView()->SetGroupByBox(false);
    // Widths take effect in the view info only after this relayout, and MaxLeftPos and the header
    // bounds read that view info.
    Relayout(view);
    // The site needs the focus so that Press reaches the grid's key handling.
    view->GetSite()->SetFocus();
    // Every test starts from record 0 focused, so row numbers in the tables count from a known
    // focus.
    view->GetController()->GoToFirst();
    Pump();
    return view;
  }
  static TqvGridTableController* Controller(TqvGridTableView* AView) { return AView->GetController(); }
  // The largest position is the data width minus the client width, floored at zero. For example,
  // 600 pixels of data in a 450-pixel client give 150, and 90 pixels of data give 0, because the
  // data fit.
  static Integer MaxLeftPos(TqvGridTableView* AView) {
    TqvGridTableViewInfo* info = AView->GetViewInfo();
    return std::max<Integer>(0, info->GetDataWidth() - info->GetClientWidth());
  }
  // The scrollable area's width is the page size the expectations use for page scrolls and for
  // bringing a right edge in.
  static Integer AreaWidth(TqvGridTableView* AView) {
    return AView->GetViewInfo()->GetScrollableAreaBounds().Width();
  }
  // The focused row, or NewItemRowFocused.
  static Integer FocusedRow(TqvGridTableView* AView) {
    // GetNewItemRecord can be null when the new item row is off, so the pointer is checked before
    // it is compared.
    TqvCustomGridRecord* newItemRow = AView->GetViewData()->GetNewItemRecord();
    // The sentinel -2 lets the key tables name the new item row in the same column as ordinary row
    // indices, which are never negative.
    if (newItemRow && Controller(AView)->GetFocusedRecord() == newItemRow) return NewItemRowFocused;
    return Controller(AView)->GetFocusedRowIndex();
  }
  // Inverse of FocusedRow: the sentinel focuses the new item record, and any other value focuses
  // the row at that index.
  static void Focus(TqvGridTableView* AView, Integer ARow) {
    if (ARow == NewItemRowFocused)
      Controller(AView)->SetFocusedRecord(AView->GetViewData()->GetNewItemRecord());
    else
      Controller(AView)->FocusRecord(ARow, false);
  }
  // A column header hit test as the header cells hand it out.
  static TOwned<TqvGridColumnHeaderHitTest> HeaderHit(TqvGridColumn* AColumn,
                                                      TqvGridItemContainerKind AKind = ckHeader) {
    // The hit test is built at an empty point and then filled in field by field, so a press can be
    // simulated without locating a header cell on screen.
    TOwned<TqvGridColumnHeaderHitTest> hitTest = TqvCustomGridHitTest::Make<TqvGridColumnHeaderHitTest>(TPoint{});
    hitTest->SetGridView(AColumn->GetGridView());
    hitTest->SetColumn(AColumn);
    // The container kind decides whether a press is taken: the press table below accepts ckHeader
    // and ckGroupByBox and refuses ckFooter.
    hitTest->SetColumnContainerKind(AKind);
    return hitTest;
  }
  // A press on the column's header, released within the drag threshold or beyond it.
  static void ClickHeader(TqvGridColumn* AColumn, TShiftState AShift, bool AInside = true) {
    TqvGridTableController* controller = Controller(AColumn->GetGridView());
    TOwned<TqvGridColumnHeaderHitTest> hitTest = HeaderHit(AColumn);
    // The press records the column as pressed; the "the header click" freeing case shows
    // OnHeaderClick already fires here, before any release.
    controller->PressColumnHeader(hitTest.get(), mbLeft, AShift);
    // The release is where the sorting changes, and afterwards GetPressedColumn is null again.
    controller->ReleaseColumnHeader(AShift, AInside);
  }
};

// ---------------------------------------------------------------------------------------------
// Horizontal position

struct TLeftPosClampCase {
  const char* Name;
  // Width of each of the three columns; at 30 pixels the 90 pixels of data fit the client, so the
  // largest position is 0.
  Integer ColumnWidth;
  // The value assigned and the one kept, from the largest position.
  std::function<Integer(Integer)> Assigned;
  // Both functions take the largest position, so cases can name values relative to it without
  // knowing the client width.
  std::function<Integer(Integer)> Kept;
};

// Parameterised form of the fixture; each case gets a fresh view.
class GridTableLeftPos : public GridTableViewController, public ::testing::WithParamInterface<TLeftPosClampCase> {};

TEST_P(GridTableLeftPos, StaysBetweenZeroAndTheDataBeyondTheClient) {
  const TLeftPosClampCase& c = GetParam();
  TqvGridTableView* view = WideView(3, c.ColumnWidth);
  // The largest position is computed after WideView's layout, from the same view info the
  // controller clamps against.
  const Integer max = MaxLeftPos(view);
  // SetLeftPos clamps the assigned value into 0..largest rather than refusing it.
  Controller(view)->SetLeftPos(c.Assigned(max));
  EXPECT_EQ(c.Kept(max), Controller(view)->GetLeftPos()) << "largest " << max;
}

// With 200-pixel columns, -5 keeps 0, 50 stays, and largest+100 keeps the largest. With 30-pixel
// columns the largest is 0, so 100 keeps 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableLeftPos,
    ::testing::Values(
        TLeftPosClampCase{"negative", 200, [](Integer) { return -5; }, [](Integer) { return 0; }},
        TLeftPosClampCase{"inside", 200, [](Integer) { return 50; }, [](Integer) { return 50; }},
        TLeftPosClampCase{"the largest", 200, [](Integer AMax) { return AMax; }, [](Integer AMax) { return AMax; }},
        TLeftPosClampCase{"beyond the data", 200, [](Integer AMax) { return AMax + 100; },
                     [](Integer AMax) { return AMax; }},
        TLeftPosClampCase{"data that fit", 30, [](Integer) { return 100; }, [](Integer) { return 0; }}),
    TCaseNameFromDescription());

// Scrolling by LeftPos moves the header cells and the data cells left together by the same number
// of pixels.
TEST_F(GridTableViewController, TheHeaderAndTheCellsStandLeftPosPixelsLeft) {
  TqvGridTableView* view = WideView();
  TqvGridTableViewInfo* info = view->GetViewInfo();
  // The header's own bounds give the unscrolled left edge, read before any scroll.
  const Integer areaLeft = info->GetHeaderViewInfo()->GetBounds().Left;
  Controller(view)->SetLeftPos(70);
  Pump();
  // The view info is fetched again after the pump rather than reusing the pointer taken before the
  // layout.
  info = view->GetViewInfo();
  // Column 0 starts at areaLeft - 70, so 70 pixels of it are hidden left of the area.
  EXPECT_EQ(areaLeft - 70, info->GetHeaderViewInfo()->GetItem(0)->GetBounds().Left);
  // Column 1 follows 200 pixels later, at areaLeft + 130.
  EXPECT_EQ(areaLeft - 70 + 200, info->GetHeaderViewInfo()->GetItem(1)->GetBounds().Left);
  auto* row = static_cast<TqvGridDataRowViewInfo*>(info->GetRowsViewInfo()->GetItem(0));
  ASSERT_NE(nullptr, row);
  // The data cell of column 1 in the first row lines up with its header cell at the same scrolled
  // left.
  EXPECT_EQ(areaLeft - 70 + 200, row->GetCellViewInfoByItem(view->GetColumn(1))->GetBounds().Left);
}

// The handler fires only when the kept value changes. In the trace, 20 fires, a second 20 does
// not, and -3 clamps to 0, a change, so it fires with 0.
TEST_F(GridTableViewController, OnLeftPosChangedFiresForEachChangeOnly) {
  TqvGridTableView* view = WideView();
  std::vector<Integer> heard;
  view->OnLeftPosChanged = [&](TObject*) { heard.push_back(Controller(view)->GetLeftPos()); };
  Controller(view)->SetLeftPos(20);
  Controller(view)->SetLeftPos(20);
  Controller(view)->SetLeftPos(-3);
  EXPECT_EQ((std::vector<Integer>{20, 0}), heard);
}

// While the grid is update locked, the new position is kept at once, but the header cells keep
// their old bounds until EndUpdate and a pump lay the view out.
TEST_F(GridTableViewController, WhileTheGridIsLockedTheViewIsLaidOutAfterwards) {
  TqvGridTableView* view = WideView();
  const Integer cellLeft = view->GetViewInfo()->GetHeaderViewInfo()->GetItem(0)->GetBounds().Left;
  FGrid->BeginUpdate();
  Controller(view)->SetLeftPos(40);
  EXPECT_EQ(40, Controller(view)->GetLeftPos());
  EXPECT_EQ(cellLeft, view->GetViewInfo()->GetHeaderViewInfo()->GetItem(0)->GetBounds().Left);
  FGrid->EndUpdate();
  Pump();
  EXPECT_EQ(cellLeft - 40, view->GetViewInfo()->GetHeaderViewInfo()->GetItem(0)->GetBounds().Left);
}

// After the columns shrink to 120 pixels (360 in all), a position kept at the old largest value is
// clamped to the new largest one, which may be 0 if the data now fit.
TEST_F(GridTableViewController, NarrowerColumnsClampTheKeptPositionAgain) {
  TqvGridTableView* view = WideView();
  Controller(view)->SetLeftPos(MaxLeftPos(view));
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetWidth(120);
  Relayout(view);
  EXPECT_EQ(MaxLeftPos(view), Controller(view)->GetLeftPos());
}

// ---------------------------------------------------------------------------------------------
// Scroll bars and pages

struct TScrollBarStepCase {
  const char* Name;
  // sbHorizontal scrolls pixels and sbVertical scrolls records, as the table below shows.
  TScrollBarKind Kind;
  TScrollCode Code;
  // Passed by reference to Scroll, which writes the resulting scroll-bar position back into it.
  Integer Position;
  // What the position and the scroll-bar position become, from the area width.
  std::function<Integer(Integer)> LeftPos;
  // Expected top record; every case starts from 10.
  Integer TopRecordIndex;
};

class GridTableScroll : public GridTableViewController, public ::testing::WithParamInterface<TScrollBarStepCase> {};

// Every case starts at LeftPos 100 and top record 10, with four 200-pixel columns over 60 records,
// so both directions have room to move.
TEST_P(GridTableScroll, MovesByPixelsOrRecords) {
  const TScrollBarStepCase& c = GetParam();
  TqvGridTableView* view = WideView(4, 200, 60);
  Controller(view)->SetLeftPos(100);
  Controller(view)->SetTopRecordIndex(10);
  // Copied because Scroll takes the position by reference and changes it.
  Integer position = c.Position;
  Controller(view)->Scroll(c.Kind, c.Code, position);
  // The expectation is clamped by the largest position, since a page right from 100 could run past
  // the data.
  const Integer leftPos = std::min(c.LeftPos(AreaWidth(view)), MaxLeftPos(view));
  EXPECT_EQ(leftPos, Controller(view)->GetLeftPos());
  EXPECT_EQ(c.TopRecordIndex, Controller(view)->GetTopRecordIndex());
  // A horizontal bar reports the pixel position itself, while a vertical bar reports whatever
  // GetScrollBarPos holds.
  EXPECT_EQ(c.Kind == sbHorizontal ? leftPos : Controller(view)->GetScrollBarPos(), position);
}

// The horizontal line steps are 10 pixels (100 to 110, 100 to 90). Page right adds the area width,
// and page left from 100 floors at 0 because the area is wider than 100. Vertical lines move the
// top by one record, and a vertical track sets it to 20. scPosition with 25 leaves the top at 10,
// and every vertical case leaves LeftPos at 100.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableScroll,
    ::testing::Values(
        TScrollBarStepCase{"line right", sbHorizontal, scLineDown, 0, [](Integer) { return 110; }, 10},
        TScrollBarStepCase{"line left", sbHorizontal, scLineUp, 0, [](Integer) { return 90; }, 10},
        TScrollBarStepCase{"page right", sbHorizontal, scPageDown, 0, [](Integer W) { return 100 + W; }, 10},
        TScrollBarStepCase{"page left", sbHorizontal, scPageUp, 0, [](Integer) { return 0; }, 10},
        TScrollBarStepCase{"track", sbHorizontal, scTrack, 123, [](Integer) { return 123; }, 10},
        TScrollBarStepCase{"line down", sbVertical, scLineDown, 0, [](Integer) { return 100; }, 11},
        TScrollBarStepCase{"line up", sbVertical, scLineUp, 0, [](Integer) { return 100; }, 9},
        TScrollBarStepCase{"vertical track", sbVertical, scTrack, 20, [](Integer) { return 100; }, 20},
        TScrollBarStepCase{"vertical end of a track", sbVertical, scPosition, 25, [](Integer) { return 100; }, 10}),
    TCaseNameFromDescription());

// The horizontal bar counts pixels: 0 to DataWidth-1, a page of ClientWidth, a position of 130.
// The vertical bar counts records: Max 59 for 60 records, a small change of one record, a page of
// fully visible rows, a position of 7.
TEST_F(GridTableViewController, TheBarsCountPixelsAcrossAndRecordsDown) {
  TqvGridTableView* view = WideView(4, 200, 60);
  Controller(view)->SetLeftPos(130);
  Controller(view)->SetTopRecordIndex(7);
  Pump();
  TqvGridTableViewInfo* info = view->GetViewInfo();
  const TqvScrollBarSettings& horz = view->GetSite()->GetHScrollBar()->GetData();
  EXPECT_EQ(0, horz.Min);
  EXPECT_EQ(info->GetDataWidth() - 1, horz.Max);
  EXPECT_EQ(TqvGridTableController::HorzScrollStep, horz.SmallChange);
  EXPECT_EQ(info->GetClientWidth(), horz.PageSize);
  EXPECT_EQ(130, horz.Position);
  EXPECT_TRUE(view->GetSite()->IsHScrollBarVisible());
  const TqvScrollBarSettings& vert = view->GetSite()->GetVScrollBar()->GetData();
  EXPECT_EQ(59, vert.Max);
  EXPECT_EQ(1, vert.SmallChange);
  EXPECT_EQ(info->GetRowsViewInfo()->GetFullyVisibleCount(), vert.PageSize);
  EXPECT_EQ(7, vert.Position);
  // The wheel scrolls vertically, and only the horizontal bar counts pixels.
  EXPECT_EQ(mwskVertical, Controller(view)->GetMouseWheelScrollingKind());
  EXPECT_TRUE(Controller(view)->IsPixelScrollBar(sbHorizontal));
  EXPECT_FALSE(Controller(view)->IsPixelScrollBar(sbVertical));
}

// After a page down, the top becomes the record that was last visible. For example, with 9 records
// visible, a top of 5 goes to 13. The assertion needs more than two visible records so the step is
// larger than a line.
TEST_F(GridTableViewController, APageDownMakesTheLastVisibleRecordTheTopOne) {
  TqvGridTableView* view = WideView(2, 100, 60);
  Controller(view)->SetTopRecordIndex(5);
  const Integer visible = view->GetViewInfo()->GetVisibleRecordCount();
  ASSERT_GT(visible, 2);
  Controller(view)->ScrollPageDown();
  EXPECT_EQ(5 + visible - 1, Controller(view)->GetTopRecordIndex());
}

// A page up makes the old top the last record of the new page: top 30 with a page of 8 goes to 23.
// At top 0 there is nothing above, so it stays 0.
TEST_F(GridTableViewController, APageUpShowsThePageAboveEndingAtTheOldTop) {
  TqvGridTableView* view = WideView(2, 100, 60);
  Controller(view)->SetTopRecordIndex(30);
  // The page length comes from the controller itself, so the expectation follows whatever row
  // height the layout gives.
  const Integer page = Controller(view)->GetPageRecordCount(30, false);
  Controller(view)->ScrollPageUp();
  EXPECT_EQ(30 - page + 1, Controller(view)->GetTopRecordIndex());
  Controller(view)->SetTopRecordIndex(0);
  Controller(view)->ScrollPageUp();
  EXPECT_EQ(0, Controller(view)->GetTopRecordIndex());
}

// ---------------------------------------------------------------------------------------------
// Keys

struct TTableViewKeyCase {
  const char* Name;
  BYTE Key;
  // A set of ks flags, passed to Press together with the key.
  unsigned Shift;
  bool NewItemRow, CellSelect;
  // StartRow may be NewItemRowFocused; StartItem is the focused column index before the press.
  Integer StartRow, StartItem;
  Integer FocusedRow, FocusedItem;
  // -1: not looked at.
  Integer LeftPos;
};

class GridTableViewKeys : public GridTableViewController, public ::testing::WithParamInterface<TTableViewKeyCase> {};

// Each case sets its options and pumps before placing the focus, so the new item row exists when
// Focus asks for it. The top record and LeftPos are reset to 0 so page keys and horizontal scrolls
// start from a known place.
TEST_P(GridTableViewKeys, MoveTheFocusOrThePosition) {
  const TTableViewKeyCase& c = GetParam();
  TqvGridTableView* view = WideView();
  view->GetOptionsView()->SetNewItemRow(c.NewItemRow);
  view->GetOptionsSelection()->SetCellSelect(c.CellSelect);
  Pump();
  // The item index is set before the record is focused, so the focus lands on StartRow with
  // StartItem as its cell.
  Controller(view)->SetFocusedItemIndex(c.StartItem);
  Controller(view)->SetTopRecordIndex(0);
  Focus(view, c.StartRow);
  Controller(view)->SetLeftPos(0);
  Pump();
  Press(c.Key, c.Shift);
  EXPECT_EQ(c.FocusedRow, FocusedRow(view));
  // The focused item is compared only with cell select on; without it the arrow keys scroll
  // instead of moving the cell.
  if (c.CellSelect) {
    EXPECT_EQ(c.FocusedItem, Controller(view)->GetFocusedItemIndex());
  }
  if (c.LeftPos != -1) {
    EXPECT_EQ(c.LeftPos, Controller(view)->GetLeftPos());
  }
}

// Without cell select, right scrolls 10 pixels and left at 0 stays at 0. With it, the arrows, Home
// and End move the cell within the row. Ctrl+Home or Ctrl+End, or Home or End without cell select,
// go to record 0 or 29 of the 30 and keep the item. The new item row sits above record 0: up and
// page up enter it, down and page down leave it for record 0. Page down from 3 stops at 7, the
// last row shown whole, then goes 8 rows on from 7 or 8. It reaches 29 from 28, and page up from
// 29 lands on 22.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableViewKeys,
    ::testing::Values(
        TTableViewKeyCase{"right scrolls without cell select", VK_RIGHT, ksNone, false, false, 3, 0, 3, 0, 10},
        TTableViewKeyCase{"left stays at the start", VK_LEFT, ksNone, false, false, 3, 0, 3, 0, 0},
        TTableViewKeyCase{"right moves the cell", VK_RIGHT, ksNone, false, true, 3, 0, 3, 1, -1},
        TTableViewKeyCase{"left moves the cell back", VK_LEFT, ksNone, false, true, 3, 1, 3, 0, -1},
        TTableViewKeyCase{"home focuses the first cell", VK_HOME, ksNone, false, true, 3, 2, 3, 0, -1},
        TTableViewKeyCase{"end focuses the last cell", VK_END, ksNone, false, true, 3, 0, 3, 2, -1},
        TTableViewKeyCase{"ctrl home goes to the first record", VK_HOME, ksCtrl, false, true, 10, 1, 0, 1, -1},
        TTableViewKeyCase{"ctrl end goes to the last record", VK_END, ksCtrl, false, true, 10, 1, 29, 1, -1},
        TTableViewKeyCase{"home goes to the first record", VK_HOME, ksNone, false, false, 10, 1, 0, 1, -1},
        TTableViewKeyCase{"end goes to the last record", VK_END, ksNone, false, false, 10, 1, 29, 1, -1},
        TTableViewKeyCase{"down goes to the next record", VK_DOWN, ksNone, false, false, 10, 0, 11, 0, -1},
        TTableViewKeyCase{"up goes to the previous record", VK_UP, ksNone, false, false, 10, 0, 9, 0, -1},
        TTableViewKeyCase{"up on the first record stays", VK_UP, ksNone, false, false, 0, 0, 0, 0, -1},
        TTableViewKeyCase{"up on the first record focuses the new item row", VK_UP, ksNone, true, false, 0, 0,
                      NewItemRowFocused, 0, -1},
        TTableViewKeyCase{"page up on the first record focuses the new item row", VK_PRIOR, ksNone, true, false, 0, 0,
                      NewItemRowFocused, 0, -1},
        TTableViewKeyCase{"page up on the new item row stays", VK_PRIOR, ksNone, true, false, NewItemRowFocused, 0,
                      NewItemRowFocused, 0, -1},
        TTableViewKeyCase{"up on the new item row stays", VK_UP, ksNone, true, false, NewItemRowFocused, 0, NewItemRowFocused,
                      0, -1},
        TTableViewKeyCase{"down on the new item row goes to the top record", VK_DOWN, ksNone, true, false,
                      NewItemRowFocused, 0, 0, 0, -1},
        TTableViewKeyCase{"page down on the new item row goes to the top record", VK_NEXT, ksNone, true, false,
                      NewItemRowFocused, 0, 0, 0, -1},
        // Rows 0 to 7 show whole, row 8 is cut off by the bottom.
        TTableViewKeyCase{"page down focuses the last record shown whole", VK_NEXT, ksNone, false, false, 3, 0, 7, 0,
                          -1},
        TTableViewKeyCase{"page down on the last record shown whole goes a page on", VK_NEXT, ksNone, false, false, 7,
                          0, 15, 0, -1},
        TTableViewKeyCase{"page down on the record cut off goes a page on", VK_NEXT, ksNone, false, false, 8, 0, 16, 0,
                          -1},
        TTableViewKeyCase{"page down near the end reaches the last record", VK_NEXT, ksNone, false, false, 28, 0, 29, 0,
                          -1},
        TTableViewKeyCase{"page up focuses the top record", VK_PRIOR, ksNone, false, false, 29, 0, 22, 0, -1}),
    TCaseNameFromDescription());

// A record the keys focus shows whole above the footer, also where the rows area's height cuts
// the last row off.
struct TFocusInSightCase {
  const char* Name;
  // The preview is shown under each row from column 2's value, so rows are taller than a single
  // line.
  bool Preview;
  bool Sorted;
  BYTE Key;
  unsigned Shift;
  Integer Presses;
};

class GridTableFocusInSight : public GridTableViewController,
                              public ::testing::WithParamInterface<TFocusInSightCase> {};

// A grid 207 pixels high, with a footer, leaves the last visible row cut off (the assertion checks
// this). Every press must then leave the focused record's bottom at or above the rows area's
// bottom.
TEST_P(GridTableFocusInSight, TheFocusedRowShowsWholeAboveTheFooter) {
  const TFocusInSightCase& c = GetParam();
  FGrid->SetHeight(207);
  TqvGridTableView* view = WideView(3, 90, 60);
  view->GetPreview()->SetColumn(view->GetColumn(2));
  view->GetPreview()->SetVisible(c.Preview);
  view->GetOptionsView()->SetFooter(true);
  // Sorting column 0 descending reorders the records, so focus moves run through a sorted order.
  if (c.Sorted) view->GetColumn(0)->SetSortOrder(soDescending);
  Relayout(view);
  Controller(view)->GoToFirst();
  Pump();
  // A lambda, because the view info may be rebuilt by each press and must be read again.
  auto rows = [view] { return view->GetViewInfo()->GetRowsViewInfo(); };
  ASSERT_GT(rows()->GetVisibleCount(), rows()->GetFullyVisibleCount()) << "the last row is cut off";
  for (Integer i = 0; i < c.Presses; ++i) {
    Press(c.Key, c.Shift);
    TqvCustomGridRecord* focused = Controller(view)->GetFocusedRecord();
    // The focused record must have a view info, which means it is laid out after the press;
    // otherwise its bounds could not be checked.
    ASSERT_TRUE(focused && focused->GetViewInfo()) << "press " << i + 1;
    EXPECT_LE(focused->GetViewInfo()->GetBounds().Bottom, rows()->GetRowsAreaBounds().Bottom)
        << "press " << i + 1 << ", row " << Controller(view)->GetFocusedRowIndex();
  }
}

// Down runs 12 presses past the cut-off row, page down 4 pages, and Ctrl+End one jump to the last
// record.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableFocusInSight,
    ::testing::Values(TFocusInSightCase{"down through rows", false, false, VK_DOWN, ksNone, 12},
                      TFocusInSightCase{"down through sorted rows", false, true, VK_DOWN, ksNone, 12},
                      TFocusInSightCase{"down through rows with previews", true, false, VK_DOWN, ksNone, 12},
                      TFocusInSightCase{"page down through rows with previews", true, false, VK_NEXT, ksNone, 4},
                      TFocusInSightCase{"ctrl end to the last row with previews", true, false, VK_END, ksCtrl, 1}),
    TCaseNameFromDescription());

struct TTableMultiSelectKeyCase {
  const char* Name;
  Word Key;
  bool CellSelect;
  bool Expected;
};

class GridTableViewMultiSelectKeys : public GridTableViewController,
                                     public ::testing::WithParamInterface<TTableMultiSelectKeyCase> {};

// Up and down always extend a multiple selection. Home and End do only when cell select is off,
// because with it they move the cell within the row. Left never extends it, and space does.
TEST_P(GridTableViewMultiSelectKeys, AddTheArrowsAndHomeEndUnlessTheyMoveTheCell) {
  const TTableMultiSelectKeyCase& c = GetParam();
  TqvGridTableView* view = WideView();
  view->GetOptionsSelection()->SetCellSelect(c.CellSelect);
  EXPECT_EQ(c.Expected, Controller(view)->IsMultiSelectKey(c.Key, 0, false));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableViewMultiSelectKeys,
                         ::testing::Values(TTableMultiSelectKeyCase{"up", VK_UP, true, true},
                                           TTableMultiSelectKeyCase{"down", VK_DOWN, true, true},
                                           TTableMultiSelectKeyCase{"home moving the cell", VK_HOME, true, false},
                                           TTableMultiSelectKeyCase{"end moving the cell", VK_END, true, false},
                                           TTableMultiSelectKeyCase{"home between records", VK_HOME, false, true},
                                           TTableMultiSelectKeyCase{"end between records", VK_END, false, true},
                                           TTableMultiSelectKeyCase{"left", VK_LEFT, false, false},
                                           TTableMultiSelectKeyCase{"space", VK_SPACE, false, true}),
                         TCaseNameFromDescription());

// The trace shows the order. When OnKeyDown runs, the controller has already moved the focus to
// row 4, but row 4 is not selected yet. After the handler returns, the selection grows from the
// anchor at row 3 to row 4.
TEST_F(GridTableViewController, OnKeyDownHearsTheKeyAfterTheControllerAndBeforeTheSelection) {
  TqvGridTableView* view = WideView();
  view->GetOptionsSelection()->SetMultiSelect(true);
  Focus(view, 3);
  // Row 3 is made the only selected record, so it is the anchor the shift press extends from.
  Controller(view)->GetMultiSelector()->SelectFocusedRecordOnly();
  TqvCustomDataController* data = view->GetDataController();
  std::vector<String> heard;
  view->GetEvents()->SetOnKeyDown([&](TObject*, Word& Key, TShiftState) {
    // The shift key's own key-down also reaches the handler and is skipped, so only the arrow is
    // recorded.
    if (Key == VK_SHIFT) return;
    heard.push_back("key " + IntToStr(Key) + " row " + IntToStr(Controller(view)->GetFocusedRowIndex()) +
                    (data->IsRowSelected(4) ? " selected" : " not selected"));
  });
  Press(VK_DOWN, ksShift);
  EXPECT_EQ((std::vector<String>{"key " + IntToStr(VK_DOWN) + " row 4 not selected"}), heard);
  EXPECT_TRUE(data->IsRowSelected(3));
  EXPECT_TRUE(data->IsRowSelected(4));
}

struct TRangeKeyCase {
  const char* Name;
  BYTE Key;
  unsigned Shift;
  Integer First, Last;
};

class GridTableViewRangeKeys : public GridTableViewController, public ::testing::WithParamInterface<TRangeKeyCase> {};

// Starting from row 5, the keys with shift select the range from that record to where the focus
// lands. Without shift, only the newly focused record is selected.
TEST_P(GridTableViewRangeKeys, SelectFromTheAnchor) {
  const TRangeKeyCase& c = GetParam();
  TqvGridTableView* view = WideView();
  view->GetOptionsSelection()->SetMultiSelect(true);
  view->GetOptionsSelection()->SetCellSelect(false);
  Controller(view)->FocusRecord(5, true);
  Press(c.Key, c.Shift);
  TqvCustomDataController* data = view->GetDataController();
  std::vector<Integer> selected;
  // Selected rows are collected by index and sorted, since the order GetSelectedRowIndex returns
  // is not relied on.
  for (Integer i = 0; i < data->GetSelectedCount(); ++i) selected.push_back(data->GetSelectedRowIndex(i));
  std::sort(selected.begin(), selected.end());
  std::vector<Integer> expected;
  for (Integer row = c.First; row <= c.Last; ++row) expected.push_back(row);
  EXPECT_EQ(expected, selected);
}

// Of 30 records: Shift+End and Shift+Ctrl+End select 5..29, Shift+Home 0..5, Shift+Down 5..6, and
// a plain End leaves just 29.
INSTANTIATE_TEST_SUITE_P(Cases, GridTableViewRangeKeys,
                         ::testing::Values(TRangeKeyCase{"shift ctrl end", VK_END, ksShift | ksCtrl, 5, 29},
                                           TRangeKeyCase{"shift end", VK_END, ksShift, 5, 29},
                                           TRangeKeyCase{"shift home", VK_HOME, ksShift, 0, 5},
                                           TRangeKeyCase{"shift down", VK_DOWN, ksShift, 5, 6},
                                           TRangeKeyCase{"plain end", VK_END, ksNone, 29, 29}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// The new item row

TEST_F(GridTableViewController, TheNewItemRowKeepsTheFocusByItsOwnFlag) {
  // With the new item row shown, CanAppend is false. Focusing the new item row selects it and
  // makes CanDelete false. Moving to record 5 deselects it, and losing the focus while on it
  // leaves no focused record at all.
  TqvGridTableView* view = WideView();
  view->GetOptionsView()->SetNewItemRow(true);
  Pump();
  TqvCustomGridRecord* newItemRow = view->GetViewData()->GetNewItemRecord();
  ASSERT_NE(nullptr, newItemRow);
  EXPECT_FALSE(Controller(view)->CanAppend());
  Focus(view, NewItemRowFocused);
  EXPECT_EQ(newItemRow, Controller(view)->GetFocusedRecord());
  EXPECT_TRUE(newItemRow->GetSelected());
  EXPECT_FALSE(Controller(view)->CanDelete(false));
  Focus(view, 5);
  EXPECT_EQ(5, FocusedRow(view));
  EXPECT_FALSE(newItemRow->GetSelected());
  Focus(view, NewItemRowFocused);
  Controller(view)->FocusLost();
  EXPECT_EQ(nullptr, Controller(view)->GetFocusedRecord());
}

// ---------------------------------------------------------------------------------------------
// Making a column visible

struct TColumnVisibleCase {
  const char* Name;
  Integer ColumnWidth;
  Integer StartLeftPos;
  // Index of the column to bring into view; each case has three columns of ColumnWidth.
  Integer Column;
  // From the area width.
  std::function<Integer(Integer)> LeftPos;
};

class GridTableItemVisible : public GridTableViewController, public ::testing::WithParamInterface<TColumnVisibleCase> {};

// MakeItemVisible scrolls only as far as needed to show the header cell; the expectation is
// clamped by the largest position.
TEST_P(GridTableItemVisible, ScrollsTheHeaderCellIntoTheArea) {
  const TColumnVisibleCase& c = GetParam();
  TqvGridTableView* view = WideView(3, c.ColumnWidth);
  Controller(view)->SetLeftPos(c.StartLeftPos);
  Controller(view)->MakeItemVisible(view->GetColumn(c.Column));
  EXPECT_EQ(std::min(c.LeftPos(AreaWidth(view)), MaxLeftPos(view)), Controller(view)->GetLeftPos());
}

// At 200 pixels column 1 spans 200..400, so from 0 its right edge is brought to the area's right
// (400 - W). From 250, its left is brought in, giving 200. From 300, column 0 needs 0. A 500-pixel
// column 1 is wider than the area, so its left, 500, is aligned instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableItemVisible,
    ::testing::Values(
        TColumnVisibleCase{"shown already", 100, 0, 0, [](Integer) { return 0; }},
        TColumnVisibleCase{"right edge brought in", 200, 0, 1, [](Integer W) { return 400 - W; }},
        TColumnVisibleCase{"left edge brought in", 200, 300, 0, [](Integer) { return 0; }},
        TColumnVisibleCase{"partly left of the area", 200, 250, 1, [](Integer) { return 200; }},
        TColumnVisibleCase{"wider than the area aligns its left", 500, 0, 1, [](Integer) { return 500; }}),
    TCaseNameFromDescription());

// A hidden column and a null column both leave the position where it was, 30.
TEST_F(GridTableViewController, AHiddenColumnOrNoneScrollsNothing) {
  TqvGridTableView* view = WideView();
  Controller(view)->SetLeftPos(30);
  view->GetColumn(2)->SetVisible(false);
  Relayout(view);
  Controller(view)->MakeItemVisible(view->GetColumn(2));
  Controller(view)->MakeItemVisible(nullptr);
  EXPECT_EQ(30, Controller(view)->GetLeftPos());
}

// ---------------------------------------------------------------------------------------------
// Sizing a column

struct THorzSizingFixedCase {
  const char* Name;
  // Index of the forcing width item, or -1 for none.
  Integer Forced;
  Integer Asked;
  bool Fixed;
};

class GridTableFixedDuringSizing : public GridTableViewController, public ::testing::WithParamInterface<THorzSizingFixedCase> {};

// While a column is forced, it and every column left of it are fixed during horizontal sizing.
// Columns right of it are not, and when the last column is forced only it is fixed.
TEST_P(GridTableFixedDuringSizing, KeepsTheSizedColumnAndThoseLeftOfIt) {
  const THorzSizingFixedCase& c = GetParam();
  TqvGridTableView* view = WideView(3, 80);
  Controller(view)->SetForcingWidthItem(c.Forced == -1 ? nullptr : view->GetColumn(c.Forced));
  EXPECT_EQ(c.Fixed, Controller(view)->IsColumnFixedDuringHorzSizing(view->GetColumn(c.Asked)));
  // The forcing item is cleared again, so the view is left with none.
  Controller(view)->SetForcingWidthItem(nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableFixedDuringSizing,
                         ::testing::Values(THorzSizingFixedCase{"nothing forced", -1, 0, false},
                                           THorzSizingFixedCase{"the forced one", 1, 1, true},
                                           THorzSizingFixedCase{"left of the forced one", 1, 0, true},
                                           THorzSizingFixedCase{"right of the forced one", 1, 2, false},
                                           THorzSizingFixedCase{"the last forced keeps itself", 2, 2, true},
                                           THorzSizingFixedCase{"the last forced lets the others go", 2, 0, false}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Header click sorting

struct THeaderSortStep {
  Integer Column;
  TShiftState Shift;
  bool Inside;
};

struct THeaderSortCase {
  const char* Name;
  // Column C (index 2) grouped before the clicks; column A (index 0) may refuse sorting.
  bool GroupC, ASortable;
  // Presses run in order, each with its column, shift state and inside flag.
  std::vector<THeaderSortStep> Steps;
  // Expected sort orders of columns A, B and C after all the steps.
  std::vector<TqvDataSortOrder> Orders;
  // Both OnHeaderClick and OnColumnHeaderClick must fire this many times.
  Integer HeaderClicks;
};

class GridTableSortCycle : public GridTableViewController, public ::testing::WithParamInterface<THeaderSortCase> {};

// Orders are compared as names, so a failure prints soAscending and similar names rather than
// numbers.
std::vector<String> HeaderSortNames(const std::vector<TqvDataSortOrder>& AOrders) {
  std::vector<String> names;
  for (TqvDataSortOrder order : AOrders)
    names.push_back(NameOf(order, {QJ_NAMED(soNone), QJ_NAMED(soAscending), QJ_NAMED(soDescending)}));
  return names;
}

// OnHeaderClick handlers are set on all three columns and the view's OnColumnHeaderClick counts
// separately, so each click must fire both exactly once.
TEST_P(GridTableSortCycle, FollowsTheClicks) {
  const THeaderSortCase& c = GetParam();
  TqvGridTableView* view = WideView(3, 80);
  // Grouping column C gives it a sort order before any click, as the "a plain click keeps the
  // grouping" case expects.
  if (c.GroupC) view->GetColumn(2)->SetGroupIndex(0);
  view->GetColumn(0)->GetOptions()->SetSorting(c.ASortable);
  Integer columnClicks = 0, viewClicks = 0;
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->OnHeaderClick = [&](TObject*) { ++columnClicks; };
  view->OnColumnHeaderClick = [&](TqvGridTableView*, TqvGridColumn*) { ++viewClicks; };
  for (const THeaderSortStep& step : c.Steps) ClickHeader(view->GetColumn(step.Column), step.Shift, step.Inside);
  std::vector<TqvDataSortOrder> orders;
  for (Integer i = 0; i < 3; ++i) orders.push_back(view->GetColumn(i)->GetSortOrder());
  EXPECT_EQ(HeaderSortNames(c.Orders), HeaderSortNames(orders));
  EXPECT_EQ(c.HeaderClicks, columnClicks);
  EXPECT_EQ(c.HeaderClicks, viewClicks);
  // After every release the pressed column is cleared.
  EXPECT_EQ(nullptr, Controller(view)->GetPressedColumn());
  // Header clicks never change grouping; C stays at group index 0, or -1 when not grouped.
  EXPECT_EQ(c.GroupC ? 0 : -1, view->GetColumn(2)->GetGroupIndex());
}

// Plain clicks cycle a column from ascending to descending and back, and drop every other column's
// sorting except a grouped column's. Shift adds a column or toggles one already sorted, and Ctrl
// removes just that column's sorting. A release beyond the threshold or a column that cannot sort
// leaves orders unchanged but still counts the click.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableSortCycle,
    ::testing::Values(
        THeaderSortCase{"a first click ascends", false, true, {{0, 0, true}}, {soAscending, soNone, soNone}, 1},
        THeaderSortCase{"a second descends", false, true, {{0, 0, true}, {0, 0, true}}, {soDescending, soNone, soNone}, 2},
        THeaderSortCase{"a third ascends again",
                  false,
                  true,
                  {{0, 0, true}, {0, 0, true}, {0, 0, true}},
                  {soAscending, soNone, soNone},
                  3},
        THeaderSortCase{"shift adds a column", false, true, {{0, 0, true}, {1, ssShift, true}}, {soAscending, soAscending, soNone}, 2},
        THeaderSortCase{"shift toggles a sorted column",
                  false,
                  true,
                  {{0, 0, true}, {1, ssShift, true}, {0, ssShift, true}},
                  {soDescending, soAscending, soNone},
                  3},
        THeaderSortCase{"a plain click drops the other sorting",
                  false,
                  true,
                  {{0, 0, true}, {1, 0, true}},
                  {soNone, soAscending, soNone},
                  2},
        THeaderSortCase{"ctrl removes the column's sorting only",
                  false,
                  true,
                  {{0, 0, true}, {1, ssShift, true}, {0, ssCtrl, true}},
                  {soNone, soAscending, soNone},
                  3},
        THeaderSortCase{"a plain click keeps the grouping", true, true, {{0, 0, true}}, {soAscending, soNone, soAscending}, 1},
        THeaderSortCase{"a grouped column toggles and keeps the rest",
                  true,
                  true,
                  {{0, 0, true}, {2, 0, true}},
                  {soAscending, soNone, soDescending},
                  2},
        THeaderSortCase{"released beyond the threshold", false, true, {{0, 0, false}}, {soNone, soNone, soNone}, 1},
        THeaderSortCase{"a column that cannot sort still clicks", false, false, {{0, 0, true}}, {soNone, soNone, soNone}, 1}),
    TCaseNameFromDescription());

// Sorting happens at MouseUp only within the drag threshold. A release exactly threshold pixels
// right of the mouse-down point does not sort; one pixel less sorts ascending. Both releases clear
// the pressed column.
TEST_F(GridTableViewController, TheMouseReleaseSortsWithinTheDragThreshold) {
  TqvGridTableView* view = WideView(3, 80);
  TqvGridTableController* controller = Controller(view);
  // Distances are measured from the site's recorded mouse-down position.
  const TPoint down = view->GetSite()->GetMouseDownPos();
  const Integer threshold = Mouse->GetDragThreshold();
  TOwned<TqvGridColumnHeaderHitTest> hitTest = HeaderHit(view->GetColumn(1));
  ASSERT_TRUE(controller->PressColumnHeader(hitTest.get(), mbLeft, 0));
  EXPECT_EQ(view->GetColumn(1), controller->GetPressedColumn());
  controller->MouseUp(mbLeft, 0, down.X + threshold, down.Y);
  EXPECT_EQ(soNone, view->GetColumn(1)->GetSortOrder());
  controller->PressColumnHeader(hitTest.get(), mbLeft, 0);
  controller->MouseUp(mbLeft, 0, down.X + threshold - 1, down.Y);
  EXPECT_EQ(soAscending, view->GetColumn(1)->GetSortOrder());
  EXPECT_EQ(nullptr, controller->GetPressedColumn());
}

// Real mouse clicks at the middle of column 1's header sort it ascending and then descending. The
// view event reports the column both times; its caption is "B".
TEST_F(GridTableViewController, ClicksOnAHeaderCellSortItsColumn) {
  TqvGridTableView* view = WideView(3, 80);
  std::vector<String> clicked;
  view->OnColumnHeaderClick = [&](TqvGridTableView*, TqvGridColumn* AColumn) { clicked.push_back(AColumn->GetCaption()); };
  const TRect cell = view->GetViewInfo()->GetHeaderViewInfo()->GetItem(1)->GetBounds();
  const TPoint p{(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2};
  Click(view->GetSite(), p);
  EXPECT_EQ(soAscending, view->GetColumn(1)->GetSortOrder());
  // The clock moves past the double-click time so the second click is a single click; the press
  // table shows double clicks are refused.
  Headless::AdvanceClock(GetDoubleClickTime() + 1);
  Click(view->GetSite(), p);
  EXPECT_EQ(soDescending, view->GetColumn(1)->GetSortOrder());
  EXPECT_EQ((std::vector<String>{"B", "B"}), clicked);
  EXPECT_EQ(nullptr, Controller(view)->GetPressedColumn());
}

struct THeaderPressCase {
  const char* Name;
  TqvGridItemContainerKind Kind;
  TMouseButton Button;
  TShiftState Shift;
  bool Pressed;
};

class GridTableHeaderPress : public GridTableViewController, public ::testing::WithParamInterface<THeaderPressCase> {};

// A press is taken only with the left button, without ssDouble, and on a header cell or in the
// group by box.
TEST_P(GridTableHeaderPress, TakesLeftSingleClicksOnHeaderCells) {
  const THeaderPressCase& c = GetParam();
  TqvGridTableView* view = WideView(2, 80);
  TOwned<TqvGridColumnHeaderHitTest> hitTest = HeaderHit(view->GetColumn(0), c.Kind);
  EXPECT_EQ(c.Pressed, Controller(view)->PressColumnHeader(hitTest.get(), c.Button, c.Shift));
  EXPECT_EQ(c.Pressed ? view->GetColumn(0) : nullptr, Controller(view)->GetPressedColumn());
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableHeaderPress,
                         ::testing::Values(THeaderPressCase{"the header", ckHeader, mbLeft, 0, true},
                                           THeaderPressCase{"the group by box", ckGroupByBox, mbLeft, 0, true},
                                           THeaderPressCase{"the footer", ckFooter, mbLeft, 0, false},
                                           THeaderPressCase{"the right button", ckHeader, mbRight, 0, false},
                                           THeaderPressCase{"a double click", ckHeader, mbLeft, ssDouble, false}),
                         TCaseNameFromDescription());

// When OnSortingChanged throws, the exception leaves ClickHeader, but the screen cursor is back to
// crDefault, the grid is not update locked and no column stays pressed.
TEST_F(GridTableViewController, AFailedSortGivesBackTheCursorAndTheView) {
  TqvGridTableView* view = WideView(2, 80);
  Screen->SetCursor(crDefault);
  view->GetDataController()->OnSortingChanged = [](TObject*) { throw Exception("sorting failed"); };
  EXPECT_THROW(ClickHeader(view->GetColumn(0), 0), Exception);
  EXPECT_EQ(crDefault, Screen->GetCursor());
  EXPECT_FALSE(FGrid->IsUpdateLocked());
  EXPECT_EQ(nullptr, Controller(view)->GetPressedColumn());
}

// Cancel mode drops a press that was never released.
TEST_F(GridTableViewController, CancelModeReleasesThePressedColumn) {
  TqvGridTableView* view = WideView(2, 80);
  TOwned<TqvGridColumnHeaderHitTest> hitTest = HeaderHit(view->GetColumn(0));
  Controller(view)->PressColumnHeader(hitTest.get(), mbLeft, 0);
  Controller(view)->DoCancelMode();
  EXPECT_EQ(nullptr, Controller(view)->GetPressedColumn());
}

// ---------------------------------------------------------------------------------------------
// Scrolling while dragging

struct THeaderDragZoneCase {
  const char* Name;
  // From the scrollable area (the rows): the header lies right above it.
  std::function<TPoint(const TRect&)> Point;
  TqvScrollDirection Direction;
};

class GridTableDragZones : public GridTableViewController, public ::testing::WithParamInterface<THeaderDragZoneCase> {};

// Each side zone is 15 pixels wide. Left+14 is in the left zone and Left+15 is not; Right-15 is in
// the right zone and Right-16 is not. Points right of the area give none. Points 5 pixels above
// the area, on the header, use the same side zones.
TEST_P(GridTableDragZones, AreFifteenPixelsAtEachSide) {
  const THeaderDragZoneCase& c = GetParam();
  TqvGridTableView* view = WideView();
  const TRect area = view->GetViewInfo()->GetScrollableAreaBounds();
  Controller(view)->CheckHeaderDragScroll(c.Point(area));
  EXPECT_EQ(c.Direction, Controller(view)->GetDragScroller()->GetDirection());
  EXPECT_EQ(c.Direction != sdNone, Controller(view)->GetDragScroller()->IsScrolling());
  // The direction is reset so the drag scroller does not keep scrolling after the case.
  Controller(view)->SetHeaderDragScrollDirection(sdNone);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableDragZones,
    ::testing::Values(
        THeaderDragZoneCase{"near the left", [](const TRect& A) { return TPoint{A.Left + 14, A.Top + 5}; }, sdLeft},
        THeaderDragZoneCase{"past the left zone", [](const TRect& A) { return TPoint{A.Left + 15, A.Top + 5}; }, sdNone},
        THeaderDragZoneCase{"on the right zone's edge", [](const TRect& A) { return TPoint{A.Right - 15, A.Top + 5}; },
                      sdRight},
        THeaderDragZoneCase{"before the right zone", [](const TRect& A) { return TPoint{A.Right - 16, A.Top + 5}; }, sdNone},
        THeaderDragZoneCase{"outside the area", [](const TRect& A) { return TPoint{A.Right + 5, A.Top + 5}; }, sdNone},
        THeaderDragZoneCase{"on the header near the left", [](const TRect& A) { return TPoint{A.Left + 3, A.Top - 5}; },
                            sdLeft},
        THeaderDragZoneCase{"on the header near the right", [](const TRect& A) { return TPoint{A.Right - 5, A.Top - 5}; },
                            sdRight},
        THeaderDragZoneCase{"on the header's middle", [](const TRect& A) { return TPoint{A.Left + A.Width() / 2, A.Top - 5}; },
                            sdNone}),
    TCaseNameFromDescription());

// Scrolling starts only after one full HeaderDragScrollInterval and then moves 10 pixels per tick
// until the largest position. The loop runs enough ticks to overshoot by up to three steps: with a
// largest of 150 it runs 18 ticks, giving 10, 20, ..., 150, and then stays at 150.
TEST_F(GridTableViewController, DraggingAtTheRightScrollsTenPixelsEveryTickUntilTheEnd) {
  TqvGridTableView* view = WideView();
  TqvGridTableController* controller = Controller(view);
  const Integer max = MaxLeftPos(view);
  controller->SetHeaderDragScrollDirection(sdRight);
  Headless::AdvanceClock(TqvGridTableController::HeaderDragScrollInterval - 1);
  Pump();
  EXPECT_EQ(0, controller->GetLeftPos());
  std::vector<Integer> positions;
  for (Integer tick = 0; tick * 10 < max + 30; ++tick) {
    Headless::AdvanceClock(TqvGridTableController::HeaderDragScrollInterval);
    Pump();
    positions.push_back(controller->GetLeftPos());
  }
  EXPECT_EQ(10, positions.front());
  EXPECT_EQ(max, positions.back());
  // At the largest position right is no longer possible, while left is.
  EXPECT_FALSE(controller->CanScrollInDirection(sdRight));
  EXPECT_TRUE(controller->CanScrollInDirection(sdLeft));
  // Ending the drag stops the scroller and clears its direction.
  controller->EndDragAndDrop(false);
  EXPECT_EQ(sdNone, controller->GetDragScroller()->GetDirection());
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling());
}

// Vertically the drag scroller moves whole records: at the top, up is refused, and down then up
// moves the top record 0 to 1 and back to 0.
TEST_F(GridTableViewController, RecordsScrollInTheVerticalDirections) {
  TqvGridTableView* view = WideView(2, 80, 60);
  TqvGridTableController* controller = Controller(view);
  EXPECT_FALSE(controller->CanScrollInDirection(sdUp));
  EXPECT_TRUE(controller->CanScrollInDirection(sdDown));
  controller->ScrollInDirection(sdDown);
  EXPECT_EQ(1, controller->GetTopRecordIndex());
  controller->ScrollInDirection(sdUp);
  EXPECT_EQ(0, controller->GetTopRecordIndex());
}

// During a standard drag, points 3 pixels inside either side of the rows area scroll that way, and
// a point 100 pixels in does not. middleY lies a little below the top of the third row.
TEST_F(GridTableViewController, AStandardDragScrollsSidewaysNearTheSides) {
  TqvGridTableView* view = WideView(3, 200, 60);
  const TRect area = view->GetViewInfo()->GetScrollableAreaBounds();
  const Integer middleY = area.Top + view->GetViewInfo()->GetRowsViewInfo()->GetRowHeight() * 2 + 2;
  EXPECT_EQ(sdLeft, Controller(view)->GetDragScrollDirection(area.Left + 3, middleY));
  EXPECT_EQ(sdRight, Controller(view)->GetDragScrollDirection(area.Right - 3, middleY));
  EXPECT_EQ(sdNone, Controller(view)->GetDragScrollDirection(area.Left + 100, middleY));
}

// ---------------------------------------------------------------------------------------------
// Clicks that open the cell editor

struct TCellClickEditCase {
  const char* Name;
  bool ImmediateEditor;
  bool CellFocusedBefore;
  bool DoubleClick;
  bool HandledByOnCellClick;
  // Open right after the click, and after the double-click time.
  bool OpenAtOnce, OpenLater;
};

class GridTableClickEdit : public GridTableViewController, public ::testing::WithParamInterface<TCellClickEditCase> {};

// Editing is turned on with the immediate editor option as given, and OnCellClick sets AHandled
// from the case. The click lands 150 pixels into the rows area, inside column 1 of two 100-pixel
// columns, at the middle of row 2.
TEST_P(GridTableClickEdit, OpensTheFocusedCellsEditor) {
  const TCellClickEditCase& c = GetParam();
  TqvGridTableView* view = WideView(2, 100);
  view->GetOptionsData()->SetEditing(true);
  view->GetOptionsBehavior()->ImmediateEditor = c.ImmediateEditor;
  view->OnCellClick = [&](TqvCustomGridTableView*, TqvCustomGridCellViewInfo*, TMouseButton, TShiftState,
                          bool& AHandled) { AHandled = c.HandledByOnCellClick; };
  Relayout(view);
  const Integer rowHeight = view->GetViewInfo()->GetRowsViewInfo()->GetRowHeight();
  const TRect rows = view->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds();
  const TPoint cell{rows.Left + 150, rows.Top + rowHeight * 2 + rowHeight / 2};
  // Focusing row 2, column 1 first makes the click land on the cell that is already focused.
  if (c.CellFocusedBefore) {
    Controller(view)->FocusRecord(2, false);
    Controller(view)->SetFocusedItemIndex(1);
    Pump();
  }
  Click(view->GetSite(), cell);
  if (c.DoubleClick) {
    // A second click 10 ms later falls within the double-click time, so the two form a double
    // click.
    Headless::AdvanceClock(10);
    Click(view->GetSite(), cell);
  }
  EXPECT_EQ(2, Controller(view)->GetFocusedRowIndex());
  EXPECT_EQ(c.OpenAtOnce, Controller(view)->IsEditing());
  // Waiting a full double-click time lets an editor start that the click only scheduled.
  Headless::AdvanceClock(GetDoubleClickTime());
  Pump();
  EXPECT_EQ(c.OpenLater, Controller(view)->IsEditing());
}

// The immediate editor opens at once. A click on the already focused cell opens it only after the
// wait. A click that first focuses the cell, a double click, or a click that OnCellClick handles
// never opens it.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableClickEdit,
    ::testing::Values(TCellClickEditCase{"immediate editor", true, false, false, false, true, true},
                      TCellClickEditCase{"a click on the focused cell waits", false, true, false, false, false, true},
                      TCellClickEditCase{"a click focusing the cell does not open", false, false, false, false, false, false},
                      TCellClickEditCase{"a double click does not open", false, true, true, false, false, false},
                      TCellClickEditCase{"a handled cell click does not open", true, true, false, true, false, false}),
    TCaseNameFromDescription());

struct TPressEditCase {
  const char* Name;
  const char* PropertiesClassName;
  unsigned Shift;
  bool OpenOnPress;
};

class GridTablePressEdit : public GridTableViewController, public ::testing::WithParamInterface<TPressEditCase> {};

// For a check box column a mouse-down alone opens the editor, but not with shift held, and a text
// editor column does not open on the press. The press lands 5 pixels into column 1, in row 3.
TEST_P(GridTablePressEdit, OpensAHotTrackingEditorAtThePress) {
  const TPressEditCase& c = GetParam();
  TqvGridTableView* view = WideView(2, 100);
  view->GetOptionsData()->SetEditing(true);
  view->GetColumn(1)->SetPropertiesClassName(c.PropertiesClassName);
  Relayout(view);
  const TRect rows = view->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds();
  const Integer rowHeight = view->GetViewInfo()->GetRowsViewInfo()->GetRowHeight();
  const TPoint p{rows.Left + 105, rows.Top + rowHeight * 3 + rowHeight / 2};
  // Held for this scope, so the mouse-down sees the case's shift state.
  THeldKeys held(c.Shift);
  Down(view->GetSite(), p);
  EXPECT_EQ(c.OpenOnPress, Controller(view)->IsEditing());
  // The button is released after the check, so the grid does not stay in a pressed state.
  Up();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTablePressEdit,
    ::testing::Values(TPressEditCase{"a check box", "TqvCheckBoxProperties", ksNone, true},
                      TPressEditCase{"a text editor", "TqvTextEditProperties", ksNone, false},
                      TPressEditCase{"a check box with shift", "TqvCheckBoxProperties", ksShift, false}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// A handler that frees the view

struct TTableViewFreeingCase {
  const char* Name;
  // Arms a handler that frees the view, then acts.
  std::function<void(TqvGridTableView*)> Arm;
  std::function<void(TqvGridTableView*)> Act;
};

// Each arming helper installs a handler that frees the view from inside an event, so the operation
// that raised the event must return without using the view again.
class GridTableViewFreed : public GridTableViewController, public ::testing::WithParamInterface<TTableViewFreeingCase> {
 public:
  static void FreeOnLeftPosChange(TqvGridTableView* AView) {
    // The lambda captures the view pointer, not the fixture, so it can free the view while the
    // controller is mid-operation.
    AView->OnLeftPosChanged = [AView](TObject*) { Free(AView); };
  }
  static void FreeOnFocusChange(TqvGridTableView* AView) {
    AView->OnFocusedRecordChanged = [AView](TqvCustomGridTableView*, TqvCustomGridRecord*, TqvCustomGridRecord*,
                                            bool) { Free(AView); };
  }
};

// The alive token is taken after arming but before acting; it must read false afterwards, proving
// the handler ran and freed the view. The clock then moves past the double-click time and the
// queue is pumped, so timers and posted work run with the view gone.
TEST_P(GridTableViewFreed, EndsTheOperationSafely) {
  TqvGridTableView* view = WideView();
  GetParam().Arm(view);
  TAliveToken alive = view->AliveToken();
  GetParam().Act(view);
  EXPECT_FALSE(alive);
  Headless::AdvanceClock(GetDoubleClickTime());
  Pump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableViewFreed,
    ::testing::Values(
        TTableViewFreeingCase{"OnKeyDown", [](TqvGridTableView* V) {
                            // The key event frees the view during a Shift+Down, before the
                            // selection would be extended.
                            V->GetEvents()->SetOnKeyDown([V](TObject*, Word&, TShiftState) { Free(V); });
                          },
                          [](TqvGridTableView*) { Press(VK_DOWN, ksShift); }},
        TTableViewFreeingCase{"right scrolling", GridTableViewFreed::FreeOnLeftPosChange,
                          [](TqvGridTableView*) { Press(VK_RIGHT); }},
        TTableViewFreeingCase{"down", GridTableViewFreed::FreeOnFocusChange, [](TqvGridTableView*) { Press(VK_DOWN); }},
        TTableViewFreeingCase{"up into the new item row",
                          [](TqvGridTableView* V) {
                            // The new item row must exist and be laid out before the up press can
                            // focus it.
                            V->GetOptionsView()->SetNewItemRow(true);
                            Pump();
                            GridTableViewFreed::FreeOnFocusChange(V);
                          },
                          [](TqvGridTableView*) { Press(VK_UP); }},
        TTableViewFreeingCase{"a horizontal scroll bar line", GridTableViewFreed::FreeOnLeftPosChange,
                          [](TqvGridTableView* V) {
                            // The scroll position is a local variable because Scroll writes back
                            // through its reference.
                            Integer position = 0;
                            V->GetController()->Scroll(sbHorizontal, scLineDown, position);
                          }},
        TTableViewFreeingCase{"making a column visible", GridTableViewFreed::FreeOnLeftPosChange,
                          [](TqvGridTableView* V) { V->GetController()->MakeItemVisible(V->GetColumn(2)); }},
        TTableViewFreeingCase{"a drag scroll tick", GridTableViewFreed::FreeOnLeftPosChange,
                          [](TqvGridTableView* V) {
                            // Arming the drag scroller and letting one interval pass makes its
                            // tick change LeftPos and free the view.
                            V->GetController()->SetHeaderDragScrollDirection(sdRight);
                            Headless::AdvanceClock(TqvGridTableController::HeaderDragScrollInterval);
                            Pump();
                          }},
        TTableViewFreeingCase{"the header click",
                          [](TqvGridTableView* V) {
                            // Only PressColumnHeader is called in this case, which is enough
                            // because the header click fires at the press.
                            V->GetColumn(0)->OnHeaderClick = [V](TObject*) { Free(V); };
                          },
                          [](TqvGridTableView* V) {
                            TOwned<TqvGridColumnHeaderHitTest> hitTest =
                                GridTableViewController::HeaderHit(V->GetColumn(0));
                            V->GetController()->PressColumnHeader(hitTest.get(), mbLeft, 0);
                          }},
        TTableViewFreeingCase{"clearing the other sorting",
                          [](TqvGridTableView* V) {
                            // Column 1 starts sorted, so a plain click on column 0 clears that
                            // sorting and fires OnSortingChanged.
                            V->GetColumn(1)->SetSortOrder(soAscending);
                            V->GetDataController()->OnSortingChanged = [V](TObject*) { Free(V); };
                          },
                          [](TqvGridTableView* V) { GridTableViewController::ClickHeader(V->GetColumn(0), 0); }},
        TTableViewFreeingCase{"the cell click",
                          [](TqvGridTableView* V) {
                            V->OnCellClick = [V](TqvCustomGridTableView*, TqvCustomGridCellViewInfo*, TMouseButton,
                                                 TShiftState, bool&) { Free(V); };
                          },
                          [](TqvGridTableView* V) {
                            // The click lands 20 pixels in and 3 pixels down, inside column 0 of
                            // the first row.
                            const TRect rows = V->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds();
                            Click(V->GetSite(), {rows.Left + 20, rows.Top + 3});
                          }},
        TTableViewFreeingCase{"the delayed editor start",
                          [](TqvGridTableView* V) {
                            // With the immediate editor off, the editor opens only after a delay.
                            V->GetOptionsData()->SetEditing(true);
                            V->GetOptionsBehavior()->ImmediateEditor = false;
                            V->OnEditing = [V](TqvCustomGridTableView*, TqvCustomGridTableItem*, bool&) { Free(V); };
                          },
                          [](TqvGridTableView* V) {
                            const TRect rows = V->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds();
                            TqvGridSite* site = V->GetSite();
                            const TPoint p{rows.Left + 20, rows.Top + 3};
                            // The first click focuses the cell and the wait ends the double-click
                            // window. The second click on the now focused cell schedules the
                            // delayed start, and OnEditing frees the view when the last pump runs
                            // it.
                            Click(site, p);
                            Headless::AdvanceClock(GetDoubleClickTime() + 10);
                            Click(site, p);
                            Headless::AdvanceClock(GetDoubleClickTime());
                            Pump();
                          }}),
    TCaseNameFromDescription());

// A row recalculated for a focus change takes its cells' colours again: the row left behind
// loses the selection colour and the row reached takes it.
TEST_F(GridTableViewController, ArrowKeysMoveTheSelectionColoursOfTheCells) {
  // Cell selection is off so that the whole focused row takes the selection colour, and column 1
  // is sampled as a cell of that row.
  TqvGridTableView* view = WideView(3, 100, 30);
  view->GetOptionsSelection()->SetCellSelect(false);
  Focus(view, 4);
  Pump();
  // The row is looked up in the current view info on each call, since key presses recalculate the
  // rows.
  auto cellColor = [&](Integer ARow) {
    auto* row = static_cast<TqvGridDataRowViewInfo*>(view->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow));
    return row->GetCellViewInfo(1)->GetCalculatedParams().Color;
  };
  const TColor selected = cellColor(4);
  const TColor plain = cellColor(5);
  // The two rows must differ in colour to begin with, or the moves below would prove nothing.
  ASSERT_NE(selected, plain);
  Press(VK_DOWN, ksNone);
  Pump();
  EXPECT_EQ(cellColor(5), selected) << "the row reached";
  EXPECT_EQ(cellColor(4), plain) << "the row left";
  Press(VK_UP, ksNone);
  Pump();
  EXPECT_EQ(cellColor(4), selected);
  EXPECT_EQ(cellColor(5), plain);
}

// The highlight under a standard drag moves before its rows are recalculated: the row the drag
// left shows its own colours again instead of keeping the highlight.
TEST_F(GridTableViewController, TheDragHighlightLeavesNoRowBehindItHighlighted) {
  // Without cell select, row 0, focused by WideView, shows the selection colour that the drag
  // highlight uses.
  TqvGridTableView* view = WideView(3, 100, 30);
  view->GetOptionsSelection()->SetCellSelect(false);
  Pump();
  TqvCustomGridRecordsViewInfo* rows = view->GetViewInfo()->GetRecordsViewInfo();
  auto cellColor = [&](Integer ARow) {
    auto* row = static_cast<TqvGridDataRowViewInfo*>(rows->GetRecordViewInfo(ARow));
    return row->GetCellViewInfo(1)->GetCalculatedParams().Color;
  };
  // A drag-over is sent 150 pixels in (inside column 1) and 3 pixels below the row's top, and each
  // is followed by a pump so the rows are recalculated.
  auto dragOver = [&](Integer ARow, TDragState AState) {
    const TRect bounds = rows->GetRecordViewInfo(ARow)->GetBounds();
    bool accept = true;
    Controller(view)->DragOver(view->GetSite(), bounds.Left + 150, bounds.Top + 3, AState, accept);
    Pump();
  };
  const TColor selected = cellColor(0);
  const TColor plain = cellColor(1);
  ASSERT_NE(selected, plain);
  // Dragging over rows 1, 2 and 3 in turn must leave only row 3 highlighted.
  for (Integer row = 1; row <= 3; ++row) dragOver(row, dsDragMove);
  EXPECT_EQ(cellColor(3), selected) << "the row under the drag";
  EXPECT_EQ(cellColor(1), plain) << "rows passed over";
  EXPECT_EQ(cellColor(2), plain) << "rows passed over";
  // A drag leave removes the highlight from row 3, while row 0 keeps its selection as the focused
  // row.
  dragOver(3, dsDragLeave);
  EXPECT_EQ(cellColor(3), plain) << "the drag left the view";
  EXPECT_EQ(cellColor(0), selected) << "the focused row keeps its selection";
}

}  // namespace
