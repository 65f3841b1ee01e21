// The indicator column left of the rows: its cells beside the header, the rows and the footer,
// the image each row's record state asks for, and the row sizing edge under the mouse.
#include <string>

#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"

namespace {

// Fixture whose views show the indicator. Row reads rows by visible position and casts them to row
// view infos.
class GridTableIndicator : public TGridTableViewTest {
 protected:
  TqvGridTableView* AddIndicatorView(Integer ARecordCount = 5) {
    TqvGridTableView* view = AddGridTableView(2, ARecordCount);
    // The indicator is switched on explicitly. A view made without this option has an indicator of
    // width 0, as a later test checks.
    view->GetOptionsView()->SetIndicator(true);
    Relayout(view);
    return view;
  }
  static TqvGridIndicatorViewInfo* Indicator(TqvGridTableView* AView) { return AView->GetViewInfo()->GetIndicatorViewInfo(); }
  static TqvCustomGridRowViewInfo* Row(TqvGridTableView* AView, Integer AIndex) {
    return static_cast<TqvCustomGridRowViewInfo*>(AView->GetViewInfo()->GetRowsViewInfo()->GetItem(AIndex));
  }
};

TEST_F(GridTableIndicator, StandsLeftOfTheRowsFromTheHeaderToTheFooter) {
  TqvGridTableView* view = AddIndicatorView();
  view->GetOptionsView()->SetFooter(true);
  Relayout(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  TqvGridIndicatorViewInfo* indicator = Indicator(view);
  // The indicator's width is the one set in the view options.
  const Integer width = view->GetOptionsView()->GetIndicatorWidth();
  TqvGridHeaderViewInfo* header = viewInfo->GetHeaderViewInfo();
  TqvGridFooterViewInfo* footer = viewInfo->GetFooterViewInfo();
  // The indicator spans the view's left edge from the header's top to the footer's bottom. Its
  // header and footer items are slices of it as tall as those bands.
  EXPECT_EQ(indicator->GetBounds(), (TRect{viewInfo->GetBounds().Left, header->GetBounds().Top,
                                           viewInfo->GetBounds().Left + width, footer->GetBounds().Bottom}));
  EXPECT_EQ(indicator->GetHeaderItemBounds(), (TRect{indicator->GetBounds().Left, header->GetBounds().Top,
                                                     indicator->GetBounds().Right, header->GetBounds().Bottom}));
  EXPECT_EQ(indicator->GetFooterItemBounds(), (TRect{indicator->GetBounds().Left, footer->GetBounds().Top,
                                                     indicator->GetBounds().Right, footer->GetBounds().Bottom}));
  TqvCustomGridRowViewInfo* row = Row(view, 1);
  // GetRowItemBounds is given a record here and a row view info further down. Either way the cell
  // takes the row's top and bottom.
  EXPECT_EQ(indicator->GetRowItemBounds(row->GetGridRecord()),
            (TRect{indicator->GetBounds().Left, row->GetBounds().Top, indicator->GetBounds().Right, row->GetBounds().Bottom}));
}

// A change of a row's focus or selection repaints its indicator cell with it; a cell's change
// repaints the cell alone.
TEST_F(GridTableIndicator, ARowRepaintTakesItsCellAlong) {
  TqvGridTableView* view = AddIndicatorView();
  TqvCustomGridRowViewInfo* row = Row(view, 1);
  const TRect cell = Indicator(view)->GetRowItemBounds(row);
  // With no column, the repaint area runs from the indicator cell's left to the row's right. With
  // a column it starts at that column's cell.
  const TRect whole = row->GetBoundsForInvalidate(nullptr);
  EXPECT_EQ(whole, (TRect{cell.Left, row->GetBounds().Top, row->GetBounds().Right, row->GetBounds().Bottom}));
  EXPECT_EQ(row->GetBoundsForInvalidate(view->GetColumn(1)).Left, row->GetCellBoundsForItem(view->GetColumn(1)).Left);
}

TEST_F(GridTableIndicator, HasNoHeaderOrFooterCellWithoutThoseBands) {
  TqvGridTableView* view = AddIndicatorView();
  // The footer is never switched on here, so both the header and the footer item are empty once
  // the header goes.
  view->GetOptionsView()->SetHeader(false);
  Relayout(view);
  EXPECT_TRUE(Indicator(view)->GetHeaderItemBounds().IsEmpty());
  EXPECT_TRUE(Indicator(view)->GetFooterItemBounds().IsEmpty());
  EXPECT_EQ(Indicator(view)->GetBounds().Top, view->GetViewInfo()->GetClientBounds().Top);
}

TEST_F(GridTableIndicator, ARecordWithoutARowHasNoCell) {
  // With 200 records the last one has no visible row, so its indicator cell is empty.
  TqvGridTableView* view = AddIndicatorView(200);
  TqvCustomGridRecord* last = view->GetViewData()->GetRecord(199);
  ASSERT_NE(last, nullptr);
  EXPECT_TRUE(Indicator(view)->GetRowItemBounds(last).IsEmpty());
}

TEST_F(GridTableIndicator, AHiddenIndicatorTakesNoRoomAndAnswersNoPoint) {
  TqvGridTableView* view = AddGridTableView(2, 3);
  Relayout(view);
  EXPECT_EQ(Indicator(view)->GetBounds().Width(), 0);
  TqvCustomGridRowViewInfo* row = Row(view, 0);
  // A point at x 0 in the first row's height, where the indicator would stand, does not give the
  // row indicator code.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(TPoint{0, row->GetBounds().Top + 2});
  EXPECT_NE(hitTest->GetHitTestCode(), TqvGridRowIndicatorHitTest::HitTestCode());
}

struct TIndicatorKindCase {
  const char* Name;
  bool MultiSelect;
  bool Focused;
  bool Selected;
  TqvIndicatorKind Kind;
};

class GridTableIndicatorKind : public GridTableIndicator, public ::testing::WithParamInterface<TIndicatorKindCase> {};

TEST_P(GridTableIndicatorKind, FollowsTheRecordsState) {
  TqvGridTableView* view = AddIndicatorView();
  // Multi-select is set before focus and selection, since selection is read against that mode.
  view->GetOptionsSelection()->SetMultiSelect(GetParam().MultiSelect);
  TqvCustomGridRecord* record = view->GetViewData()->GetRecord(2);
  if (GetParam().Focused) record->SetFocused(true);
  if (GetParam().Selected) record->SetSelected(true);
  Relayout(view);
  EXPECT_EQ(Indicator(view)->GetRowIndicatorKind(Row(view, 2)), GetParam().Kind);
}

// In single-select mode a focused record shows the arrow whether or not it is selected. In
// multi-select mode a selected record shows the dot, and a focused one the multi arrow if
// selected, else the plain arrow.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableIndicatorKind,
    ::testing::Values(TIndicatorKindCase{"Plain", false, false, false, indNone},
                      TIndicatorKindCase{"Focused", false, true, false, indArrow},
                      TIndicatorKindCase{"FocusedSingleSelect", false, true, true, indArrow},
                      TIndicatorKindCase{"SelectedOfMany", true, false, true, indMultiDot},
                      TIndicatorKindCase{"FocusedSelectedOfMany", true, true, true, indMultiArrow},
                      TIndicatorKindCase{"FocusedUnselectedOfMany", true, true, false, indArrow}),
    TCaseNameFromDescription());

// A row the footer cuts off keeps its indicator image out of the footer's cell and the row
// above's, also after a full repaint, however little of the row shows.
struct TCutOffRowCase {
  const char* Name;
  // Grid height chosen so that a given number of pixels of the last row shows above the footer.
  Integer GridHeight;
  // The focus arrow, else the dot of a selected row.
  bool Focused;
};

class GridTableIndicatorCutOff : public GridTableIndicator, public ::testing::WithParamInterface<TCutOffRowCase> {};

TEST_P(GridTableIndicatorCutOff, KeepsItsImageInItsCell) {
  // The grid's height is set before the view is added, so the first layout already cuts the last
  // row off.
  FGrid->SetHeight(GetParam().GridHeight);
  TqvGridTableView* view = AddIndicatorView(40);
  view->GetOptionsView()->SetFooter(true);
  view->GetOptionsSelection()->SetMultiSelect(true);
  Relayout(view);
  TqvGridRowsViewInfo* rows = view->GetViewInfo()->GetRowsViewInfo();
  // Precondition: the last visible row is only partly shown.
  ASSERT_GT(rows->GetVisibleCount(), rows->GetFullyVisibleCount()) << "the footer cuts the last row off";
  TqvCustomGridRowViewInfo* cutOff = Row(view, rows->GetVisibleCount() - 1);
  const TRect rowsArea = rows->GetRowsAreaBounds();
  const TRect footerCell = Indicator(view)->GetFooterItemBounds();
  // The indicator column from the rows area's top to the footer's bottom, less the cut-off
  // row's own cell.
  auto outsideTheCell = [&] {
    std::vector<TRgb> pixels;
    // The row test keeps lines above the cut-off row and lines from the rows area's bottom down to
    // the footer cell's bottom. It skips the visible part of the cut-off row between them.
    for (Integer y = rowsArea.Top; y < footerCell.Bottom; ++y)
      if (y < cutOff->GetBounds().Top || y >= rowsArea.Bottom)
        for (Integer x = footerCell.Left; x < footerCell.Right; ++x)
          pixels.push_back(ControlPixelOf(view->GetSite(), {x, y}));
    return pixels;
  };
  // The baseline is painted over the sentinel before any state change, so an image drawn later
  // outside the cell changes these pixels.
  RepaintOverSentinel(view->GetSite());
  const std::vector<TRgb> plain = outsideTheCell();

  if (GetParam().Focused) {
    // Focused while the grid shows the whole row, then cut off as the grid grows shorter.
    const Integer index = rows->GetVisibleCount() - 1;
    const Integer height = FGrid->GetHeight();
    // Growing the grid by 40 shows the row whole while it takes the focus. Shrinking back then
    // cuts off the row that is already focused.
    FGrid->SetHeight(height + 40);
    Relayout(view);
    view->GetViewData()->GetRecord(index)->SetFocused(true);
    FGrid->SetHeight(height);
    Relayout(view);
    // The rows and the cut-off row are read again after the relayout rather than kept from before
    // it.
    rows = view->GetViewInfo()->GetRowsViewInfo();
    cutOff = Row(view, rows->GetVisibleCount() - 1);
    ASSERT_TRUE(cutOff->GetGridRecord()->GetFocused()) << "the focused row is the one cut off";
  } else {
    cutOff->GetGridRecord()->SetSelected(true);
  }
  // Pump lets pending repaints run before the full repaint over the sentinel.
  Pump();
  RepaintOverSentinel(view->GetSite());
  EXPECT_EQ(outsideTheCell(), plain) << "the indicator column beside the other rows and the footer";
}

// Grid heights 207 and 202 leave seven and two pixels of the last row above the footer, each tried
// with a selected and with a focused row.
INSTANTIATE_TEST_SUITE_P(Cases, GridTableIndicatorCutOff,
                         ::testing::Values(TCutOffRowCase{"seven pixels of a selected row show", 207, false},
                                           TCutOffRowCase{"two pixels of a selected row show", 202, false},
                                           TCutOffRowCase{"seven pixels of the focused row show", 207, true},
                                           TCutOffRowCase{"two pixels of the focused row show", 202, true}),
                         TCaseNameFromDescription());

TEST_F(GridTableIndicator, TheEditedRecordShowsEditAndTheNewItemRowInsert) {
  TqvGridTableView* view = AddIndicatorView();
  view->GetOptionsView()->SetNewItemRow(true);
  TqvCustomGridRecord* record = view->GetViewData()->GetRecord(1);
  record->SetFocused(true);
  // Edit applies to the focused record, so record 1 is focused first.
  view->GetDataController()->Edit();
  Relayout(view);
  ASSERT_TRUE(record->IsEditing());
  // The edited record's row shows indEdit and the new item row indInsert. Cancel afterwards ends
  // the edit.
  EXPECT_EQ(Indicator(view)->GetRowIndicatorKind(Row(view, 1)), indEdit);
  TqvGridNewItemRowViewInfo* newItemRow = view->GetViewInfo()->GetRowsViewInfo()->GetNewItemRowViewInfo();
  ASSERT_NE(newItemRow, nullptr);
  EXPECT_EQ(Indicator(view)->GetRowIndicatorKind(newItemRow), indInsert);
  view->GetDataController()->Cancel();
}

TEST_F(GridTableIndicator, APointBesideARowNamesItsRecord) {
  TqvGridTableView* view = AddIndicatorView();
  TqvCustomGridRowViewInfo* row = Row(view, 2);
  TOwned<TqvCustomGridHitTest> hitTest =
      view->GetViewInfo()->GetHitTest(TPoint{Indicator(view)->GetBounds().Left + 2, row->GetBounds().Top + 6});
  auto* rowHitTest = As<TqvGridRowIndicatorHitTest>(hitTest.get());
  ASSERT_NE(rowHitTest, nullptr);
  EXPECT_EQ(rowHitTest->GetGridRecord(), row->GetGridRecord());
  EXPECT_EQ(rowHitTest->GetViewInfo(), row);
  const TRect header = Indicator(view)->GetHeaderItemBounds();
  // A point in the indicator's header item gives the plain indicator code instead.
  EXPECT_EQ(view->GetViewInfo()->GetHitTest(TPoint{header.Left + 2, header.Top + 2})->GetHitTestCode(),
            TqvGridIndicatorHitTest::HitTestCode());
}

struct TSizingEdgeCase {
  const char* Name;
  bool Sizing;
  Integer DY;  // from the row's bottom
  Integer Code;
};

class GridTableIndicatorSizingEdge : public GridTableIndicator, public ::testing::WithParamInterface<TSizingEdgeCase> {};

TEST_P(GridTableIndicatorSizingEdge, StraddlesTheRowsBottomWhenRowsCanBeSized) {
  TqvGridTableView* view = AddIndicatorView();
  // The test's row-sizing flag is written straight into the customize options.
  view->GetOptionsCustomize()->DataRowSizing = GetParam().Sizing;
  Relayout(view);
  TqvCustomGridRowViewInfo* row = Row(view, 1);
  TOwned<TqvCustomGridHitTest> hitTest =
      view->GetViewInfo()->GetHitTest(TPoint{Indicator(view)->GetBounds().Left + 2, row->GetBounds().Bottom + GetParam().DY});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetHitTestCode(), GetParam().Code);
  if (GetParam().Code == TqvGridRowSizingEdgeHitTest::HitTestCode()) {
    // The edge's record is that of the row above the edge, even for a point 3 pixels into the next
    // row.
    EXPECT_EQ(As<TqvGridRowSizingEdgeHitTest>(hitTest.get())->GetGridRecord(), row->GetGridRecord());
    EXPECT_EQ(hitTest->GetCursor(), crSizeNS);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableIndicatorSizingEdge,
    ::testing::Values(TSizingEdgeCase{"AboveTheBottom", true, -4, TqvGridRowSizingEdgeHitTest::HitTestCode()},
                      TSizingEdgeCase{"IntoTheNextRow", true, 3, TqvGridRowSizingEdgeHitTest::HitTestCode()},
                      TSizingEdgeCase{"PastTheEdge", true, 4, TqvGridRowIndicatorHitTest::HitTestCode()},
                      TSizingEdgeCase{"TooHigh", true, -5, TqvGridRowIndicatorHitTest::HitTestCode()},
                      TSizingEdgeCase{"SizingOff", false, -2, TqvGridRowIndicatorHitTest::HitTestCode()}),
    TCaseNameFromDescription());

}  // namespace
