// The group-by box above the header: its prompt line, the cascade of grouped columns' cells and
// what lies under a point of it.
#include <string>

#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableGroupByBox : public TGridTableViewTest {
 protected:
  // Groups the first AGroupedCount of the four columns in column order, so column i gets group
  // index i, over six records.
  TqvGridTableView* AddGroupedView(Integer AGroupedCount) {
    TqvGridTableView* view = AddGridTableView(4, 6);
    for (Integer i = 0; i < AGroupedCount; ++i) view->GetColumn(i)->SetGroupIndex(i);
    Relayout(view);
    return view;
  }
  static TqvGridGroupByBoxViewInfo* Box(TqvGridTableView* AView) { return AView->GetViewInfo()->GetGroupByBoxViewInfo(); }
};

struct TCascadeCase {
  const char* Name;
  Integer ItemHeight;
  Integer Count;
  Integer Height;
};

// A plain parameterized test with no grid, because CalculateCascadeHeight is static.
class GridTableGroupByBoxCascade : public ::testing::TestWithParam<TCascadeCase> {};

// The four cases fit itemHeight + (count - 1) * (itemHeight / 2) + 16. For example, 21 and 3 give
// 21 + 2 * 10 + 16 = 57, and 16 and 2 give 16 + 8 + 16 = 40. Integer halving gives 21 and 20 the
// same step of 10.
TEST_P(GridTableGroupByBoxCascade, TakesAStepPerCellAndOneMore) {
  EXPECT_EQ(TqvGridGroupByBoxViewInfo::CalculateCascadeHeight(GetParam().ItemHeight, GetParam().Count),
            GetParam().Height);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableGroupByBoxCascade,
                         ::testing::Values(TCascadeCase{"ThreeOfOddHeight", 21, 3, 57},
                                           TCascadeCase{"ThreeOfEvenHeight", 20, 3, 56},
                                           TCascadeCase{"OneOfOddHeight", 21, 1, 37},
                                           TCascadeCase{"TwoOfEvenHeight", 16, 2, 40}),
                         TCaseNameFromDescription());

TEST_F(GridTableGroupByBox, WithoutGroupedColumnsShowsThePromptLine) {
  TqvGridTableView* view = AddGroupedView(0);
  TqvGridGroupByBoxViewInfo* box = Box(view);
  ASSERT_NE(box, nullptr);
  TqvViewParams params;
  // Reads the box's font from its view params, so the height check uses the same line height the
  // box measured with.
  box->GetViewParams(nullptr, params);
  // The prompt band is one text line plus 22 pixels high. Its text starts 6 pixels in, and the box
  // spans the view's full width directly above the header.
  EXPECT_EQ(box->GetHeight(), view->GetViewInfo()->GetTextLineHeight(params.Font) + 22);
  EXPECT_EQ(box->GetText(), "Drag a column header here to group by that column");
  EXPECT_EQ(box->GetTextBounds().Left, box->GetBounds().Left + 6);
  EXPECT_EQ(box->GetBounds().Top, view->GetViewInfo()->GetBounds().Top) << "the topmost part";
  EXPECT_EQ(box->GetBounds().Bottom, view->GetViewInfo()->GetHeaderViewInfo()->GetBounds().Top);
  EXPECT_EQ(box->GetBounds().Width(), view->GetViewInfo()->GetBounds().Width()) << "full width";
}

TEST_F(GridTableGroupByBox, GroupedColumnsStandAsACascade) {
  TqvGridTableView* view = AddGroupedView(3);
  TqvGridGroupByBoxViewInfo* box = Box(view);
  ASSERT_EQ(box->GetCount(), 3);
  const Integer itemHeight = box->GetItemHeight();
  // Each following cell drops by half an item height, rounded down.
  const Integer step = itemHeight / 2;
  EXPECT_EQ(box->GetHeight(), TqvGridGroupByBoxViewInfo::CalculateCascadeHeight(itemHeight, 3));
  EXPECT_EQ(box->GetText(), "");
  const TRect band = box->GetBounds();
  // The cascade starts 6 pixels in from the band's left and 8 pixels below its top. Each next cell
  // starts 4 pixels past the right edge of the one before it.
  Integer left = band.Left + 6;
  for (Integer i = 0; i < 3; ++i) {
    TqvGridColumnHeaderViewInfo* cell = box->GetItem(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(cell->GetColumn(), view->GetColumn(i)) << "grouping order";
    EXPECT_EQ(cell->GetBounds().Left, left);
    EXPECT_EQ(cell->GetBounds().Top, band.Top + 8 + i * step);
    EXPECT_EQ(cell->GetBounds().Height(), itemHeight);
    // Cells in the box are as wide as their content needs, not as wide as their columns.
    EXPECT_EQ(cell->GetBounds().Width(), cell->CalculateNeededWidth());
    EXPECT_EQ(cell->FindArea(hakHorzSizingEdge), nullptr) << "only header cells are sized";
    left = cell->GetBounds().Right + 4;
  }
  EXPECT_NE(view->GetViewInfo()->GetHeaderViewInfo()->GetItem(0)->FindArea(hakHorzSizingEdge), nullptr);
}

// The group index, not the column index, orders the box: column 2, grouped first, comes first.
TEST_F(GridTableGroupByBox, GroupingOrderIsNotColumnOrder) {
  TqvGridTableView* view = AddGridTableView(3, 4);
  view->GetColumn(2)->SetGroupIndex(0);
  view->GetColumn(0)->SetGroupIndex(1);
  Relayout(view);
  EXPECT_EQ(Box(view)->GetItem(0)->GetColumn(), view->GetColumn(2));
  EXPECT_EQ(Box(view)->GetItem(1)->GetColumn(), view->GetColumn(0));
}

// With one column grouped but the box option off, the box takes no height and the header moves up
// to the view's top.
TEST_F(GridTableGroupByBox, AHiddenBoxLeavesTheHeaderOnTop) {
  TqvGridTableView* view = AddGroupedView(1);
  view->GetOptionsView()->SetGroupByBox(false);
  Relayout(view);
  EXPECT_EQ(Box(view)->GetHeight(), 0);
  EXPECT_EQ(view->GetViewInfo()->GetHeaderViewInfo()->GetBounds().Top, view->GetViewInfo()->GetBounds().Top);
}

TEST_F(GridTableGroupByBox, APointOnACellNamesItsColumnElseTheBox) {
  TqvGridTableView* view = AddGroupedView(2);
  TqvGridGroupByBoxViewInfo* box = Box(view);
  const TRect cell = box->GetItem(1)->GetBounds();
  // A point two pixels inside the second cell names column 1, in the group-by box container of
  // this view. A point near the band's right end, past the cells, answers the box's own code.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(TPoint{cell.Left + 2, cell.Top + 2});
  auto* columnHitTest = As<TqvGridColumnHeaderHitTest>(hitTest.get());
  ASSERT_NE(columnHitTest, nullptr);
  EXPECT_EQ(columnHitTest->GetColumn(), view->GetColumn(1));
  EXPECT_EQ(columnHitTest->GetColumnContainerKind(), ckGroupByBox);
  EXPECT_EQ(columnHitTest->GetGridView(), view);
  const TRect band = box->GetBounds();
  hitTest = view->GetViewInfo()->GetHitTest(TPoint{band.Right - 2, band.Top + 2});
  EXPECT_EQ(hitTest->GetHitTestCode(), TqvGridGroupByBoxHitTest::HitTestCode());
}

TEST_F(GridTableGroupByBox, ZonesReachTheClientsRightEdge) {
  TqvGridTableView* view = AddGroupedView(1);
  TqvGridGroupByBoxViewInfo* box = Box(view);
  // The zones area runs from the box's top to the client area's right edge.
  EXPECT_EQ(box->GetZonesAreaBounds().Right, view->GetViewInfo()->GetClientBounds().Right);
  EXPECT_EQ(box->GetZonesAreaBounds().Top, box->GetBounds().Top);
  const TRect cell = box->GetItem(0)->GetBounds();
  // With one cell, a point on it answers zone 0 and a point 10 pixels past its right edge answers
  // zone 1.
  EXPECT_EQ(box->GetZone(TPoint{cell.Left + 1, cell.Top + 1}), 0);
  EXPECT_EQ(box->GetZone(TPoint{cell.Right + 10, cell.Top + 1}), 1);
}

}  // namespace
