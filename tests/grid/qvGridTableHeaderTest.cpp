// The table view's column header: cells per visible column, their areas, automatic widths,
// heights, zones, and the data cells standing under the header's cells.
#include <string>

#include "platform/forms/Forms.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableHeader : public TGridTableViewTest {
 protected:
  // The header is the only part above the rows.
  TqvGridTableView* AddHeaderView(Integer AColumnCount, Integer ARecordCount = 5) {
    TqvGridTableView* view = AddGridTableView(AColumnCount, ARecordCount);
    // The option is changed and the view relaid out before it is returned, because every test
    // reads bounds from the recomputed view info, and those bounds would still reflect the
    // group-by box without Relayout.
    view->GetOptionsView()->SetGroupByBox(false);
    Relayout(view);
    return view;
  }
  // Both helpers are static and read only the view passed in. Cell indexes header cells by visible
  // position, not by column index, so after a column is hidden Cell(view, 1) can belong to column
  // 2.
  static TqvGridHeaderViewInfo* Header(TqvGridTableView* AView) { return AView->GetViewInfo()->GetHeaderViewInfo(); }
  static TqvGridColumnHeaderViewInfo* Cell(TqvGridTableView* AView, Integer AIndex) {
    return Header(AView)->GetItem(AIndex);
  }
  // Asks the styles for the header parameters with no column (nullptr) and measures one text line
  // of that font. The default header height and the auto-height growth are both checked against
  // this value.
  static Integer HeaderFontLineHeight(TqvGridTableView* AView) {
    TqvViewParams params;
    AView->GetStyles()->GetHeaderParams(nullptr, params);
    return AView->GetViewInfo()->GetTextLineHeight(params.Font);
  }
};

// Widths 40, 60 and 50 with the middle column hidden leave two cells. They run from Left to Left +
// 40 and from Left + 40 to Left + 90, each the header's full height. The hidden column's 60 takes
// no room.
TEST_F(GridTableHeader, CellsStandSideBySideFromTheHeaderLeft) {
  TqvGridTableView* view = AddHeaderView(3);
  view->GetColumn(0)->SetWidth(40);
  view->GetColumn(1)->SetWidth(60);
  view->GetColumn(2)->SetWidth(50);
  view->GetColumn(1)->SetVisible(false);
  Relayout(view);
  TqvGridHeaderViewInfo* header = Header(view);
  ASSERT_EQ(header->GetCount(), 2);
  const TRect bounds = header->GetBounds();
  EXPECT_EQ(Cell(view, 0)->GetBounds(), (TRect{bounds.Left, bounds.Top, bounds.Left + 40, bounds.Bottom}));
  EXPECT_EQ(Cell(view, 1)->GetBounds(), (TRect{bounds.Left + 40, bounds.Top, bounds.Left + 90, bounds.Bottom}));
  // The second visible cell belongs to column 2, and FindItem gives null for a column that has no
  // cell.
  EXPECT_EQ(Cell(view, 1)->GetColumn(), view->GetColumn(2));
  EXPECT_EQ(header->FindItem(view->GetColumn(1)), nullptr);
  // No caption is assigned here, yet the first cell's text is "A".
  EXPECT_EQ(Cell(view, 0)->GetText(), "A");
}

TEST_F(GridTableHeader, TheHeaderSitsAboveTheRowsAsWideAsItsCells) {
  TqvGridTableView* view = AddHeaderView(2);
  view->GetColumn(0)->SetWidth(70);
  view->GetColumn(1)->SetWidth(30);
  Relayout(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  TqvGridHeaderViewInfo* header = Header(view);
  EXPECT_EQ(header->GetBounds().Top, viewInfo->GetBounds().Top);
  // The client area starts where the header ends. The header is as wide as the client, not as the
  // 70 + 30 of its cells.
  EXPECT_EQ(header->GetBounds().Bottom, viewInfo->GetClientBounds().Top);
  EXPECT_EQ(header->GetBounds().Width(), viewInfo->GetClientBounds().Width()) << "scrollable parts span the client";
  // The data width is the sum of the visible widths: 70 + 30 = 100.
  EXPECT_EQ(viewInfo->GetDataWidth(), 100);
  EXPECT_EQ(viewInfo->GetRowsViewInfo()->GetRowsAreaBounds().Top, header->GetBounds().Bottom);
}

TEST_F(GridTableHeader, TheHeightIsTheAssignedOneOrTheFontLine) {
  TqvGridTableView* view = AddHeaderView(2);
  TqvLookAndFeelPainterClass painter = view->GetViewInfo()->GetLookAndFeelPainter();
  // Without an assigned height, the look-and-feel painter turns the font's line height into the
  // header height. An assigned 45 replaces it for the header and for each of its cells.
  EXPECT_EQ(Header(view)->GetHeight(), painter->GetHeaderHeightForFont(HeaderFontLineHeight(view)));
  view->GetOptionsView()->SetHeaderHeight(45);
  Relayout(view);
  EXPECT_EQ(Header(view)->GetHeight(), 45);
  EXPECT_EQ(Cell(view, 1)->GetBounds().Height(), 45);
}

TEST_F(GridTableHeader, AWrappedCaptionRaisesTheHeaderWithAutoHeight) {
  TqvGridTableView* view = AddHeaderView(2);
  // At width 60 this caption needs more than one line, so the one-line height is read first with
  // auto height still off.
  view->GetColumn(0)->SetCaption("a long caption that cannot stay on one line");
  view->GetColumn(0)->SetWidth(60);
  Relayout(view);
  const Integer oneLine = Header(view)->GetHeight();
  view->GetOptionsView()->SetHeaderAutoHeight(true);
  Relayout(view);
  // With auto height on, the header grows by at least one more font line over the height it had
  // with the caption kept to a single line.
  EXPECT_GE(Header(view)->GetHeight(), oneLine + HeaderFontLineHeight(view));
}

TEST_F(GridTableHeader, AHiddenHeaderStillPlacesTheColumns) {
  TqvGridTableView* view = AddHeaderView(2);
  view->GetColumn(0)->SetWidth(40);
  view->GetColumn(1)->SetWidth(50);
  // With the header switched off, its height is 0 and the client starts at the view's top. The
  // cells still get horizontal places (second cell at Left + 40, 50 wide), and GetZone answers -1.
  view->GetOptionsView()->SetHeader(false);
  Relayout(view);
  TqvGridHeaderViewInfo* header = Header(view);
  EXPECT_EQ(header->GetHeight(), 0);
  EXPECT_EQ(view->GetViewInfo()->GetClientBounds().Top, view->GetViewInfo()->GetBounds().Top);
  EXPECT_EQ(Cell(view, 1)->GetBounds().Left, header->GetBounds().Left + 40);
  EXPECT_EQ(Cell(view, 1)->GetBounds().Width(), 50);
  EXPECT_EQ(header->GetZone(header->GetBounds().TopLeft()), -1) << "no drop zones in a hidden header";
}

// ---------------------------------------------------------------------------------------------
// Level indent

TEST_F(GridTableHeader, TheLeftmostCellCarriesTheLevelIndentAndDataCellsStandUnderTheCells) {
  TqvGridTableView* view = AddHeaderView(3);
  // Grouping by column 0 and hiding it leaves columns 1 and 2 visible under one grouping level,
  // which gives a positive level indent.
  view->GetColumn(0)->SetGroupIndex(0);
  view->GetColumn(0)->SetVisible(false);
  view->GetColumn(1)->SetWidth(40);
  view->GetColumn(2)->SetWidth(55);
  Pump();
  // Pump runs between the grouping change and expanding the data. The row scan below needs at
  // least one data row on screen beneath the group rows.
  view->GetViewData()->Expand(true);
  Relayout(view);
  const Integer indent = view->GetViewInfo()->GetLevelIndent();
  ASSERT_GT(indent, 0);
  TqvGridColumnHeaderViewInfo* first = Cell(view, 0);
  EXPECT_EQ(first->GetColumn(), view->GetColumn(1));
  // The indent is added to the leftmost cell only. Its width is 40 + indent while its real width
  // stays the column's 40, and its minimum grows by the same indent. The second cell's real width
  // stays 55.
  EXPECT_EQ(first->GetWidth(), 40 + indent);
  EXPECT_EQ(first->GetRealWidth(), 40);
  EXPECT_EQ(first->GetMinWidth(), view->GetColumn(1)->GetMinWidth() + indent);
  EXPECT_EQ(Cell(view, 1)->GetRealWidth(), 55);
  TqvGridDataRowViewInfo* row = nullptr;
  TqvGridRowsViewInfo* rows = view->GetViewInfo()->GetRowsViewInfo();
  // The scan stops at the first visible data row, skipping group rows. The ASSERT below ends the
  // test if the loop found none.
  for (Integer i = 0; i < rows->GetVisibleCount() && !row; ++i)
    if (rows->GetItem(i)->InheritsFrom<TqvGridDataRowViewInfo>()) row = static_cast<TqvGridDataRowViewInfo*>(rows->GetItem(i));
  ASSERT_NE(row, nullptr);
  for (Integer i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Each data cell ends where its header cell ends and is as wide as the real width. The first
    // data cell therefore leaves out the indent that its header cell includes.
    EXPECT_EQ(row->GetCellViewInfo(i)->GetBounds().Right, Cell(view, i)->GetBounds().Right);
    EXPECT_EQ(row->GetCellViewInfo(i)->GetBounds().Width(), Cell(view, i)->GetRealWidth());
  }
}

// ---------------------------------------------------------------------------------------------
// Automatic widths

struct TAutoWidthCase {
  const char* Name;
  // Starting widths of the visible columns in order. MinWidths has one entry per entry here, read
  // by the same index.
  std::vector<Integer> Widths;
  std::vector<Integer> MinWidths;
  // Adds one extra column at index count, grouped and hidden, so that the leftmost visible cell
  // carries a level indent.
  bool Grouped;
};

class GridTableHeaderAutoWidth : public GridTableHeader, public testing::WithParamInterface<TAutoWidthCase> {};

TEST_P(GridTableHeaderAutoWidth, CellsFillTheClientAndKeepTheirMinimum) {
  const TAutoWidthCase& c = GetParam();
  const Integer count = static_cast<Integer>(c.Widths.size());
  // With Grouped, the view gets count + 1 columns. Only the first count stay visible, so the
  // header still has count cells.
  TqvGridTableView* view = AddHeaderView(count + (c.Grouped ? 1 : 0));
  if (c.Grouped) {
    view->GetColumn(count)->SetGroupIndex(0);
    view->GetColumn(count)->SetVisible(false);
  }
  for (Integer i = 0; i < count; ++i) {
    // The minimum is set before the width, so the later SetWidth is measured against the final
    // minimum rather than the default one.
    view->GetColumn(i)->SetMinWidth(c.MinWidths[static_cast<size_t>(i)]);
    view->GetColumn(i)->SetWidth(c.Widths[static_cast<size_t>(i)]);
  }
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  TqvGridHeaderViewInfo* header = Header(view);
  ASSERT_EQ(header->GetCount(), count);
  Integer total = 0;
  for (Integer i = 0; i < count; ++i) {
    SCOPED_TRACE(i);
    TqvGridColumnHeaderViewInfo* cell = Cell(view, i);
    // GetMinWidth of the leftmost cell may include the indent, so the real width is checked
    // separately against the column's own minimum.
    EXPECT_GE(cell->GetWidth(), cell->GetMinWidth());
    EXPECT_GE(cell->GetRealWidth(), c.MinWidths[static_cast<size_t>(i)]);
    total += cell->GetWidth();
  }
  // Whatever the starting widths, the cells fill the client exactly. Their sum, the data width and
  // the last cell's right edge all meet the client's width and right edge.
  EXPECT_EQ(total, viewInfo->GetClientWidth());
  EXPECT_EQ(viewInfo->GetDataWidth(), viewInfo->GetClientWidth());
  EXPECT_EQ(Cell(view, count - 1)->GetBounds().Right, viewInfo->GetClientBounds().Right);
}

// "MinimumKeptWhenShrinking" asks for 20 on a column whose minimum is 120. Columns of 400 and 300
// must then shrink to fit while the third keeps at least 120. "OneColumn" gives the single cell
// the whole client.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableHeaderAutoWidth,
    testing::Values(TAutoWidthCase{"Narrow", {20, 30, 50}, {10, 10, 10}, false},
                    TAutoWidthCase{"Wide", {400, 300, 200}, {10, 10, 10}, false},
                    TAutoWidthCase{"MinimumKeptWhenShrinking", {400, 300, 20}, {10, 10, 120}, false},
                    TAutoWidthCase{"OneColumn", {20}, {10}, false},
                    TAutoWidthCase{"GroupedIndentOnTheLeftmost", {50, 50}, {10, 10}, true}),
    TCaseNameFromDescription());

TEST_F(GridTableHeader, AColumnThatCannotBeSizedKeepsItsWidthUnderAutoWidth) {
  TqvGridTableView* view = AddHeaderView(3);
  view->GetColumn(0)->SetWidth(77);
  // With horizontal sizing off, the column keeps its 77 under auto width, its cell has no
  // sizing-edge area, and the other two cells share the client width minus 77.
  view->GetColumn(0)->GetOptions()->SetHorzSizing(false);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  EXPECT_EQ(Cell(view, 0)->GetWidth(), 77);
  EXPECT_FALSE(Cell(view, 0)->FindArea(hakHorzSizingEdge)) << "no sizing edge either";
  EXPECT_EQ(Cell(view, 1)->GetWidth() + Cell(view, 2)->GetWidth(), view->GetViewInfo()->GetClientWidth() - 77);
}

TEST_F(GridTableHeader, AssigningAutoWidthsWritesTheRealWidthsBack) {
  TqvGridTableView* view = AddHeaderView(2);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  const Integer first = Cell(view, 0)->GetRealWidth();
  const Integer second = Cell(view, 1)->GetRealWidth();
  // AssignAutoWidths is called through column 0, yet it writes every cell's real width back into
  // its column's Width, column 1's included.
  view->GetColumn(0)->AssignAutoWidths();
  EXPECT_EQ(view->GetColumn(0)->GetWidth(), first);
  EXPECT_EQ(view->GetColumn(1)->GetWidth(), second);
}

// Without automatic widths a cell is unlimited; with them it may take what the client leaves:
// the last after the minimums of the others, another after the widths before it and the minimums
// after it.
TEST_F(GridTableHeader, TheMaximumWidthLeavesTheOtherColumnsTheirRoom) {
  TqvGridTableView* view = AddHeaderView(3);
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetMinWidth(20);
  Relayout(view);
  Integer width = 1000000;
  // Without auto width, CheckWidth leaves even 1000000 untouched, so the cell has no maximum.
  Cell(view, 1)->CheckWidth(width);
  EXPECT_EQ(width, 1000000);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  const Integer client = view->GetViewInfo()->GetClientWidth();
  // Under auto width the last cell may take the client minus the minimums of the two before it (20
  // and 20). The middle cell may take the client minus the first cell's actual width and the last
  // cell's minimum of 20.
  EXPECT_EQ(Cell(view, 2)->GetMaxWidth(), client - 20 - 20);
  EXPECT_EQ(Cell(view, 1)->GetMaxWidth(), client - Cell(view, 0)->GetWidth() - 20);
  width = 1;
  // CheckWidth clamps against the minimum before the maximum, so 1 comes back as 20.
  Cell(view, 1)->CheckWidth(width);
  EXPECT_EQ(width, 20) << "the minimum comes first";
}

// ---------------------------------------------------------------------------------------------
// Areas, neighbours, zones, best fit

TEST_F(GridTableHeader, NeighboursAreTheCellsBesideIt) {
  TqvGridTableView* view = AddHeaderView(3);
  // Neighbours name the borders a cell shares with another cell: the outer sides of the first and
  // last cells have none.
  EXPECT_EQ(Cell(view, 0)->GetNeighbors(), qvBorder(bRight));
  EXPECT_EQ(Cell(view, 1)->GetNeighbors(), qvBorder(bLeft) | qvBorder(bRight));
  EXPECT_EQ(Cell(view, 2)->GetNeighbors(), qvBorder(bLeft));
}

TEST_F(GridTableHeader, AreasTakeTheirPlacesAndNarrowTheCaption) {
  TqvGridTableView* view = AddHeaderView(2);
  view->GetColumn(0)->SetWidth(120);
  // Column 0 is sorted and keeps filtering, so it gets a sizing edge, a filter button and a sort
  // mark. Column 1 has filtering switched off and no sort order.
  view->GetColumn(0)->SetSortOrder(soAscending);
  view->GetColumn(1)->GetOptions()->SetFiltering(false);
  Relayout(view);
  TqvLookAndFeelPainterClass painter = view->GetViewInfo()->GetLookAndFeelPainter();
  TqvGridColumnHeaderViewInfo* sorted = Cell(view, 0);
  // The painter derives the content rectangle from the cell's bounds and borders. The area
  // positions below are measured against it.
  const TRect content = painter->GetHeaderContentBounds(sorted->GetBounds(), sorted->GetBorders());
  TqvGridColumnHeaderAreaViewInfo* edge = sorted->FindArea(hakHorzSizingEdge);
  TqvGridColumnHeaderAreaViewInfo* filter = sorted->FindArea(hakFilterButton);
  TqvGridColumnHeaderAreaViewInfo* mark = sorted->FindArea(hakSortingMark);
  ASSERT_TRUE(edge && filter && mark);
  // The sizing edge is 8 pixels wide and centred on the cell's right edge, from Right - 4 to Right
  // + 4, over the cell's full height.
  EXPECT_EQ(edge->GetBounds(), (TRect{sorted->GetBounds().Right - 4, sorted->GetBounds().Top, sorted->GetBounds().Right + 4,
                                 sorted->GetBounds().Bottom}))
      << "the sizing edge straddles the right edge";
  // The areas stack from the right. The filter button ends at the content's right edge, and the
  // sort mark ends where the button begins. The caption's text area stops TextAreaAreasGap short
  // of the mark and starts at the content's left.
  EXPECT_EQ(filter->GetBounds().Right, content.Right);
  EXPECT_EQ(filter->GetBounds().Width(), painter->GetFilterDropDownButtonExtent().cx);
  EXPECT_EQ(mark->GetBounds().Right, filter->GetBounds().Left);
  EXPECT_EQ(mark->GetBounds().Width(), painter->GetSortMarkAreaSize().cx);
  EXPECT_EQ(sorted->GetTextAreaBounds().Right, mark->GetBounds().Left - TqvGridColumnHeaderViewInfo::TextAreaAreasGap);
  EXPECT_EQ(sorted->GetTextAreaBounds().Left, content.Left);

  TqvGridColumnHeaderViewInfo* plain = Cell(view, 1);
  EXPECT_FALSE(plain->FindArea(hakFilterButton));
  EXPECT_FALSE(plain->FindArea(hakSortingMark));
  EXPECT_FALSE(plain->HasAreasOnRight());
  EXPECT_EQ(plain->GetTextAreaBounds(), painter->GetHeaderContentBounds(plain->GetBounds(), plain->GetBorders()))
      << "an unsorted, unfiltered caption takes the whole content";
}

TEST_F(GridTableHeader, TheViewsColumnFilteringOptionTakesEveryFilterButtonAway) {
  TqvGridTableView* view = AddHeaderView(2);
  ASSERT_TRUE(Cell(view, 0)->FindArea(hakFilterButton));
  // The view-level customize option removes the filter button from every cell. The column's
  // CanFilter stays true.
  view->GetOptionsCustomize()->SetColumnFiltering(false);
  Relayout(view);
  EXPECT_FALSE(Cell(view, 0)->FindArea(hakFilterButton));
  EXPECT_FALSE(Cell(view, 1)->FindArea(hakFilterButton));
  EXPECT_TRUE(view->GetColumn(0)->CanFilter()) << "the column still filters, from elsewhere";
}

TEST_F(GridTableHeader, TheNeededWidthCountsTheCaptionAndTheAreas) {
  TqvGridTableView* view = AddHeaderView(2);
  view->GetColumn(1)->GetOptions()->SetFiltering(false);
  // Both columns get the same caption so their widths are comparable. Column 1, without a filter
  // button, measures the caption alone as the plain width.
  view->GetColumn(0)->SetCaption("Frequency");
  view->GetColumn(1)->SetCaption("Frequency");
  Relayout(view);
  const Integer plain = Cell(view, 1)->CalculateNeededWidth();
  EXPECT_GT(plain, 0);
  view->GetColumn(1)->SetSortOrder(soDescending);
  Relayout(view);
  TqvLookAndFeelPainterClass painter = view->GetViewInfo()->GetLookAndFeelPainter();
  // Sorting adds the mark's width plus 2 to the needed width.
  EXPECT_EQ(Cell(view, 1)->CalculateNeededWidth(), plain + painter->GetSortMarkAreaSize().cx + 2)
      << "the mark and the gap beside it";
  // The view's header best-fit width for the column equals the cell's needed width. The column's
  // best fit may be larger but never smaller.
  EXPECT_EQ(view->GetViewInfo()->GetHeaderCellBestFitWidth(view->GetColumn(1)), Cell(view, 1)->CalculateNeededWidth());
  EXPECT_GE(view->GetColumn(1)->GetBestFitWidth(), Cell(view, 1)->CalculateNeededWidth());
}

struct TZoneCase {
  const char* Name;
  Integer DX;  // from the header's left
  Integer DY;  // from the header's top
  // Expected zone index; -1 means the point lies in no zone.
  Integer Zone;
};

class GridTableHeaderZone : public GridTableHeader, public testing::WithParamInterface<TZoneCase> {};

// Two cells of 40 and 60: slices end at 20, 70 and the client's right edge.
TEST_P(GridTableHeaderZone, SlicesEndAtTheMiddleOfEachCell) {
  // DX 25 is past the first cell's middle at 20, so it falls in zone 1. DX 69 is still short of 40
  // + 30 = 70, and from 70 on, even at 150 beyond both cells, the zone is 2.
  const TZoneCase& c = GetParam();
  TqvGridTableView* view = AddHeaderView(2);
  view->GetColumn(0)->SetWidth(40);
  view->GetColumn(1)->SetWidth(60);
  Relayout(view);
  const TRect bounds = Header(view)->GetBounds();
  EXPECT_EQ(Header(view)->GetZone(TPoint{bounds.Left + c.DX, bounds.Top + c.DY}), c.Zone);
}

// A point 15 pixels above the header still gives zone 0, while 16 pixels above gives -1. The band
// above the header that counts is therefore 15 pixels tall.
INSTANTIATE_TEST_SUITE_P(Cases, GridTableHeaderZone,
                         testing::Values(TZoneCase{"FirstHalf", 5, 2, 0}, TZoneCase{"SecondHalfOfFirst", 25, 2, 1},
                                         TZoneCase{"SecondCell", 69, 2, 1}, TZoneCase{"AfterMiddle", 70, 2, 2},
                                         TZoneCase{"BeyondTheCells", 150, 2, 2}, TZoneCase{"AboveInMargin", 5, -15, 0},
                                         TZoneCase{"AboveTheMargin", 5, -16, -1}),
                         TCaseNameFromDescription());

TEST_F(GridTableHeader, WithoutVisibleColumnsTheHeaderStillGivesZoneZero) {
  TqvGridTableView* view = AddHeaderView(1);
  view->GetColumn(0)->SetVisible(false);
  Relayout(view);
  TqvGridHeaderViewInfo* header = Header(view);
  // With no visible column the header has no cells but keeps a positive height, and its top-left
  // corner gives zone 0.
  EXPECT_EQ(header->GetCount(), 0);
  EXPECT_GT(header->GetHeight(), 0);
  EXPECT_EQ(header->GetZone(header->GetBounds().TopLeft()), 0);
}

}  // namespace
