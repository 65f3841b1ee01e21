// The footer under the rows and the group footers under the rows that close groups: heights,
// summary cells in the header's places, best fit and what lies under a point.
#include <string>

#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableFooter : public TGridTableViewTest {
 protected:
  // Builds a view with the footer option on and lays it out again, so a test can read the footer
  // band at once. With the defaults the footer has three cells over four records.
  TqvGridTableView* AddFooterView(Integer AColumnCount = 3, Integer ARecordCount = 4) {
    TqvGridTableView* view = AddGridTableView(AColumnCount, ARecordCount);
    view->GetOptionsView()->SetFooter(true);
    Relayout(view);
    return view;
  }
  // Adds one footer summary item and links it to the given column. The tests call Relayout after
  // adding items and before they read footer cells, because the cells come from the laid-out view
  // info.
  static TqvDataSummaryItem* AddFooterItem(TqvGridTableView* AView, Integer AColumn, TqvSummaryKind AKind) {
    TqvDataSummaryItem* item = AView->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    item->SetItemLink(AView->GetColumn(AColumn));
    item->SetKind(AKind);
    return item;
  }
  static TqvGridFooterViewInfo* Footer(TqvGridTableView* AView) { return AView->GetViewInfo()->GetFooterViewInfo(); }
  static TqvGridHeaderViewInfo* Header(TqvGridTableView* AView) { return AView->GetViewInfo()->GetHeaderViewInfo(); }
};

// With the option off the band has no height. Once the option is on, the band sits between the
// bottom of the rows' client area and the bottom of the view, and touches both.
TEST_F(GridTableFooter, IsHiddenUntilTheOptionShowsIt) {
  TqvGridTableView* view = AddGridTableView(2, 3);
  Relayout(view);
  EXPECT_EQ(Footer(view)->GetHeight(), 0);
  view->GetOptionsView()->SetFooter(true);
  Relayout(view);
  EXPECT_GT(Footer(view)->GetHeight(), 0);
  EXPECT_EQ(Footer(view)->GetBounds().Top, view->GetViewInfo()->GetClientBounds().Bottom) << "directly under the rows";
  EXPECT_EQ(Footer(view)->GetBounds().Bottom, view->GetViewInfo()->GetBounds().Bottom);
}

// With the filter box always shown, the bottom of the view stacks as rows, then footer, then
// filter box. The footer's bottom meets the filter's top, and the filter takes the view's last
// pixels.
TEST_F(GridTableFooter, StandsAboveTheFilterBox) {
  TqvGridTableView* view = AddFooterView();
  view->GetFiltering()->SetVisible(fvAlways);
  Relayout(view);
  TqvGridFilterViewInfo* filter = view->GetViewInfo()->GetFilterViewInfo();
  EXPECT_EQ(Footer(view)->GetBounds().Top, view->GetViewInfo()->GetClientBounds().Bottom);
  EXPECT_EQ(Footer(view)->GetBounds().Bottom, filter->GetBounds().Top);
  EXPECT_EQ(filter->GetBounds().Bottom, view->GetViewInfo()->GetBounds().Bottom);
}

struct TFooterPainterCase {
  const char* Name;
  TqvLookAndFeelKind Kind;
  bool Native;
  Integer ItemHeight;  // the header-style item + twice the footer cell offset
  Integer TopBorder, BottomBorder;
  Integer Height;  // top border + item + bottom border + separator
};

// The band per painter: its borders, the cells with their offsets, the separator line. The
// footer's font writes "Qq" 14 pixels high on the headless screen, so its header-style item is
// 1 + 14 + 4 + 1 = 20 high (one-pixel header borders with every painter) and the cells' offset
// adds twice the painter's footer cell offset; the band adds its borders and a one-pixel
// separator on top.
class GridTableFooterKind : public GridTableFooter, public ::testing::WithParamInterface<TFooterPainterCase> {};

// The painter kind and native style are set on the grid before the view is added, so the view is
// first laid out with that painter.
TEST_P(GridTableFooterKind, IsBordersItemAndSeparatorHigh) {
  const TFooterPainterCase& c = GetParam();
  FGrid->GetLookAndFeel()->SetNativeStyle(c.Native);
  FGrid->GetLookAndFeel()->SetKind(c.Kind);
  TqvGridTableView* view = AddFooterView();
  TqvGridFooterViewInfo* footer = Footer(view);
  EXPECT_EQ(footer->GetItemHeight(), c.ItemHeight);
  EXPECT_EQ(footer->GetActualBorderWidth(bTop), c.TopBorder);
  EXPECT_EQ(footer->GetActualBorderWidth(bBottom), c.BottomBorder);
  EXPECT_EQ(footer->GetHeight(), c.Height);
  // The separator is the single top pixel row of the band, across its full width.
  EXPECT_EQ(footer->GetSeparatorBounds(), (TRect{footer->GetBounds().Left, footer->GetBounds().Top,
                                                footer->GetBounds().Right, footer->GetBounds().Top + 1}));
  // The items start below the separator and the top border. With Flat this is Top + 1 + 1; with
  // UltraFlat it is Top + 1 + 0.
  EXPECT_EQ(footer->GetItemsAreaBounds().Top, footer->GetBounds().Top + 1 + c.TopBorder);
  // With Flat the band is 1 + 22 + 1 + 1 = 25 high, so a group footer is 24. With UltraFlat the
  // band is 26 and a group footer is 25.
  EXPECT_EQ(view->GetViewInfo()->GetGroupFooterHeight(), c.Height - 1) << "group footers have no separator";
}

// Footer cell offsets: 1 flat, standard and native (the track bar's), 2 ultra-flat; footer
// borders one pixel on every side, ultra-flat only on the right and at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Painters, GridTableFooterKind,
    ::testing::Values(TFooterPainterCase{"Flat", lfFlat, false, 20 + 2 * 1, 1, 1, 1 + 22 + 1 + 1},
                      TFooterPainterCase{"Standard", lfStandard, false, 20 + 2 * 1, 1, 1, 1 + 22 + 1 + 1},
                      TFooterPainterCase{"UltraFlat", lfUltraFlat, false, 20 + 2 * 2, 0, 1, 0 + 24 + 1 + 1},
                      TFooterPainterCase{"Native", lfStandard, true, 20 + 2 * 1, 1, 1, 1 + 22 + 1 + 1}),
    TCaseNameFromDescription());

// Only column 1 has an item, so cells 0 and 2 stay in the list but are invisible and have empty
// text. The count over the default four records reads "4".
TEST_F(GridTableFooter, CellsWithoutASummaryItemAreInvisible) {
  TqvGridTableView* view = AddFooterView();
  AddFooterItem(view, 1, skCount);
  Relayout(view);
  TqvGridFooterViewInfo* footer = Footer(view);
  ASSERT_EQ(footer->GetCount(), 3);
  EXPECT_FALSE(footer->GetItem(0)->GetVisible());
  EXPECT_TRUE(footer->GetItem(1)->GetVisible());
  EXPECT_FALSE(footer->GetItem(2)->GetVisible());
  EXPECT_EQ(footer->GetItem(0)->GetText(), "");
  EXPECT_EQ(footer->GetItem(1)->GetText(), "4");
}

TEST_F(GridTableFooter, CellsStandUnderTheHeaderCellsInsideTheBorders) {
  TqvGridTableView* view = AddFooterView();
  for (Integer i = 0; i < 3; ++i) AddFooterItem(view, i, skCount);
  Relayout(view);
  TqvGridFooterViewInfo* footer = Footer(view);
  // The offset comes from the view's own painter, so these expectations hold for whichever painter
  // the grid uses.
  const Integer offset = view->GetViewInfo()->GetLookAndFeelPainter()->GetFooterCellOffset();
  const TRect items = footer->GetItemsAreaBounds();
  for (Integer i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TRect header = Header(view)->GetItem(i)->GetBounds();
    const TRect cell = footer->GetItem(i)->GetBounds();
    // The first cell starts at the items area's left, not at its header cell's left. Every other
    // cell lines up with its header cell, and all cells are inset by the offset.
    EXPECT_EQ(cell.Left, (i == 0 ? items.Left : header.Left) + offset);
    // Only the last cell also gives up the band's right border. With Flat (offset 1, right border
    // 1) its right edge is header.Right - 2.
    EXPECT_EQ(cell.Right, header.Right - (i == 2 ? footer->GetActualBorderWidth(bRight) : 0) - offset);
    EXPECT_EQ(cell.Top, items.Top + offset);
    // The cell height comes from the item height, not from the header cell: top and bottom are
    // each inset by the offset inside an item GetItemHeight pixels tall.
    EXPECT_EQ(cell.Bottom, items.Top + footer->GetItemHeight() - offset);
  }
}

// A point one pixel inside the visible cell's corner names that cell's column, with the footer
// container kind. The same point in the invisible cell 0 falls through to the band itself.
TEST_F(GridTableFooter, ThePointNamesTheSummaryCellOrTheBand) {
  TqvGridTableView* view = AddFooterView();
  AddFooterItem(view, 1, skCount);
  Relayout(view);
  TqvGridFooterViewInfo* footer = Footer(view);
  const TRect cell = footer->GetItem(1)->GetBounds();
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(TPoint{cell.Left + 1, cell.Top + 1});
  // As<> yields nullptr when the hit test is not a footer cell hit, so the ASSERT stops the test
  // before any dereference.
  auto* cellHitTest = As<TqvGridFooterCellHitTest>(hitTest.get());
  ASSERT_NE(cellHitTest, nullptr);
  EXPECT_EQ(cellHitTest->GetHitTestCode(), TqvGridFooterCellHitTest::HitTestCode());
  EXPECT_EQ(cellHitTest->GetColumn(), view->GetColumn(1));
  EXPECT_EQ(cellHitTest->GetColumnContainerKind(), ckFooter);
  const TRect empty = footer->GetItem(0)->GetBounds();
  hitTest = view->GetViewInfo()->GetHitTest(TPoint{empty.Left + 1, empty.Top + 1});
  EXPECT_EQ(hitTest->GetHitTestCode(), TqvGridFooterHitTest::HitTestCode()) << "an invisible cell is the band";
}

TEST_F(GridTableFooter, BestFitCountsTheSummaryTextOnlyWhileTheFooterShows) {
  TqvGridTableView* view = AddFooterView(2);
  TqvDataSummaryItem* item = AddFooterItem(view, 0, skCount);
  // The long prefix around the count makes the footer text wider than both the values and the
  // caption.
  item->SetFormat("a summary text much wider than the values %s");
  Relayout(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  // The footer's best-fit width is the needed width of the column's footer cell, and it exceeds
  // the header's. ApplyBestFit therefore widens the column to at least this width.
  const Integer width = viewInfo->GetFooterCellBestFitWidth(view->GetColumn(0));
  EXPECT_EQ(width, Footer(view)->GetItem(0)->CalculateNeededWidth());
  EXPECT_GT(width, viewInfo->GetHeaderCellBestFitWidth(view->GetColumn(0)));
  view->GetColumn(0)->ApplyBestFit();
  EXPECT_GE(view->GetColumn(0)->GetWidth(), width);
  // After the footer is hidden and the view laid out again, the same view info reports 0. A hidden
  // footer therefore adds nothing to a column's best fit.
  view->GetOptionsView()->SetFooter(false);
  Relayout(view);
  EXPECT_EQ(viewInfo->GetFooterCellBestFitWidth(view->GetColumn(0)), 0);
}

// ---------------------------------------------------------------------------------------------
// Group footers

// Rows: a, x, r0, r1, y, r2, b, z, r3 (two grouping levels); a count under column C.
class GridTableGroupFooter : public GridTableFooter {
 protected:
  // Adds a count of column 2 to the default group summary, positioned in footers, then groups in
  // two levels. This gives the rows listed above: r1 closes x, and r2 closes both y and a.
  TqvGridTableView* AddGroupedView(TqvGridGroupFootersMode AMode) {
    TqvGridTableView* view = AddGridTableView(3, 4);
    TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetDefaultGroupSummaryItems()->Add();
    item->SetItemLink(view->GetColumn(2));
    item->SetKind(skCount);
    item->SetPosition(spFooter);
    GroupInTwoLevels(view, AMode);
    return view;
  }
  // AIndex is a position in the laid-out rows, so 3 is r1 and 5 is r2 in the list above. The
  // static_cast relies on the item at that position being a row view info.
  static TqvCustomGridRowViewInfo* Row(TqvGridTableView* AView, Integer AIndex) {
    return static_cast<TqvCustomGridRowViewInfo*>(AView->GetViewInfo()->GetRowsViewInfo()->GetItem(AIndex));
  }
};

struct TGroupFooterCase {
  const char* Name;
  TqvGridGroupFootersMode Mode;
};

class GridTableGroupFooterMode : public GridTableGroupFooter, public ::testing::WithParamInterface<TGroupFooterCase> {};

// r2 closes y (level 1) and a (level 0): the inner footer first, the outer one further left.
TEST_P(GridTableGroupFooterMode, NestedFootersSummariseTheGroupsTheRowCloses) {
  // Both modes are expected to give r2 the same two footers.
  TqvGridTableView* view = AddGroupedView(GetParam().Mode);
  TqvCustomGridRowViewInfo* row = Row(view, 5);
  ASSERT_NE(row, nullptr);
  // r2 closes two groups, so it has exactly two footers, and asking for a third returns nullptr.
  ASSERT_EQ(row->GetFootersViewInfo()->GetCount(), 2);
  TqvGridRowFooterViewInfo* inner = row->GetFootersViewInfo()->GetItem(0);
  TqvGridRowFooterViewInfo* outer = row->GetFootersViewInfo()->GetItem(1);
  EXPECT_EQ(inner->GetGroupLevel(), 1);
  EXPECT_EQ(outer->GetGroupLevel(), 0);
  const Integer cell = view->GetColumn(2)->GetVisibleIndex();
  EXPECT_EQ(inner->GetItem(cell)->GetText(), "1") << "y has one record";
  EXPECT_EQ(outer->GetItem(cell)->GetText(), "3") << "a has three records";
  // Each level further out moves the footer's left edge one level indent to the left, while all
  // right edges meet.
  EXPECT_EQ(outer->GetBounds().Left, inner->GetBounds().Left - view->GetViewInfo()->GetLevelIndent());
  EXPECT_EQ(inner->GetBounds().Right, outer->GetBounds().Right);
  const Integer height = view->GetViewInfo()->GetGroupFooterHeight();
  EXPECT_GT(height, 0);
  // The footers hang below the row's content: the inner one first, the outer one directly under
  // it. The row is therefore at least its content height plus two group footer heights.
  EXPECT_EQ(inner->GetBounds().Top, row->GetBounds().Top + row->GetContentHeight());
  EXPECT_EQ(outer->GetBounds().Top, inner->GetBounds().Bottom);
  EXPECT_EQ(inner->GetBounds().Height(), height);
  EXPECT_GE(row->GetHeight(), row->GetContentHeight() + 2 * height);
  EXPECT_EQ(row->GetFootersViewInfo()->GetItem(2), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Modes, GridTableGroupFooterMode,
                         ::testing::Values(TGroupFooterCase{"WhenExpanded", gfVisibleWhenExpanded},
                                           TGroupFooterCase{"Always", gfAlwaysVisible}),
                         TCaseNameFromDescription());

// r1 (row 3) closes only x, so its footer 0 is x's footer. The ASSERT keeps that footer inside the
// client area, so a point in it reaches the hit test.
TEST_F(GridTableGroupFooter, ThePointNamesTheGroupFooterCellOrItsBand) {
  TqvGridTableView* view = AddGroupedView(gfVisibleWhenExpanded);
  TqvGridRowFooterViewInfo* footer = Row(view, 3)->GetFootersViewInfo()->GetItem(0);
  ASSERT_LT(footer->GetBounds().Bottom, view->GetViewInfo()->GetClientBounds().Bottom);
  const TRect cell = footer->GetItem(view->GetColumn(2)->GetVisibleIndex())->GetBounds();
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(TPoint{cell.Left + 1, cell.Top + 1});
  ASSERT_NE(hitTest, nullptr);
  ASSERT_EQ(hitTest->GetHitTestCode(), TqvGridGroupFooterCellHitTest::HitTestCode());
  EXPECT_EQ(As<TqvGridGroupFooterCellHitTest>(hitTest.get())->GetColumn(), view->GetColumn(2));
  // The hit names the index of r1's record, not the footer's position in the row.
  EXPECT_EQ(As<TqvGridGroupFooterCellHitTest>(hitTest.get())->GetRowIndex(), Row(view, 3)->GetGridRecord()->GetIndex())
      << "the data row the footer closes";
  // A point one pixel inside the footer's own corner answers the group footer band's code rather
  // than a cell's.
  hitTest = view->GetViewInfo()->GetHitTest(TPoint{footer->GetBounds().Left + 1, footer->GetBounds().Top + 1});
  EXPECT_EQ(hitTest->GetHitTestCode(), TqvGridGroupFooterHitTest::HitTestCode());
}

TEST_F(GridTableGroupFooter, BestFitCountsTheGroupFootersOfTheLaidOutRows) {
  TqvGridTableView* view = AddGroupedView(gfVisibleWhenExpanded);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  // The view's best fit over all laid-out group footers is expected to equal the need of r2's
  // inner footer cell for column 2.
  const Integer width = viewInfo->GetGroupFootersBestFitWidth(view->GetColumn(2));
  EXPECT_EQ(width, Row(view, 5)->GetFootersViewInfo()->GetItem(0)->GetItem(view->GetColumn(2)->GetVisibleIndex())->CalculateNeededWidth());
}

}  // namespace
