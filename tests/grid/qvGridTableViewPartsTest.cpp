// The table view's layout object: parts stacked above and below the rows, client bounds,
// counting the rows that fit, equal-height arithmetic, the scroll rectangles.
#include "platform/forms/Forms.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// A part of fixed height; the kinds differ in side, width and scrolling.
template <TqvGridPartAlignment Side, bool FullWidth, bool Scrollable, Integer Height>
class TFixedPart : public TqvCustomGridPartViewInfo {
  QJ_INLINE_CLASS(TFixedPart, TqvCustomGridPartViewInfo)
 public:
  using TqvCustomGridPartViewInfo::TqvCustomGridPartViewInfo;
  TqvGridPartAlignment GetAlignment() override { return Side; }
  // Each part's height is a template constant, so the stacked offsets are known in advance: the
  // top parts are 20 (group-by box) + 18 (header) = 38 and the bottom parts are 16 (filter) + 22
  // (footer) = 38.
  Integer CalculateHeight() override { return Height; }
  bool IsFullWidth() override { return FullWidth; }
  // Only the header and footer are scrollable, and only they are narrower than the full width; the
  // horizontal scroll test relies on this split.
  bool IsScrollable() override { return Scrollable; }
};

using TBoxPart = TFixedPart<gpaTop, true, false, 20>;
using THeaderPart = TFixedPart<gpaTop, false, true, 18>;
using TFilterPart = TFixedPart<gpaBottom, true, false, 16>;
using TFooterPart = TFixedPart<gpaBottom, false, true, 22>;

// Supplies the four fixed-height part classes for the group-by box, header, filter and footer, so
// every part in the layout has a known height.
class TPartsTableViewInfo : public TqvGridTableViewInfo {
  QJ_INLINE_CLASS(TPartsTableViewInfo, TqvGridTableViewInfo)
 public:
  using TqvGridTableViewInfo::TqvGridTableViewInfo;
  TqvCustomGridPartViewInfoClass GetGroupByBoxViewInfoClass() const override { return &TBoxPart::StaticClass(); }
  TqvCustomGridPartViewInfoClass GetHeaderViewInfoClass() const override { return &THeaderPart::StaticClass(); }
  TqvCustomGridPartViewInfoClass GetFilterViewInfoClass() const override { return &TFilterPart::StaticClass(); }
  TqvCustomGridPartViewInfoClass GetFooterViewInfoClass() const override { return &TFooterPart::StaticClass(); }
};

class TPartsTableView : public TqvGridTableView {
  QJ_INLINE_CLASS(TPartsTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;

 protected:
  // The only change from the stock view is that layout goes through TPartsTableViewInfo, which is
  // what brings in the fixed parts.
  TqvGridViewHandlerClass GetViewInfoClass() const override { return &TPartsTableViewInfo::StaticClass(); }
};

class GridTableParts : public TGridTableViewTest {
 protected:
  // Puts a new level under the root with a parts view, one string column and ARecordCount records,
  // then relays it out so bounds are ready when it returns. The default of 30 records is what caps
  // FitHeightToWholeRecords below.
  TqvGridTableView* AddPartsView(Integer ARecordCount = 30) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    auto* view = New<TPartsTableView>(FForm);
    level->SetGridView(view);
    AddStringColumn(view, "A", "partsA");
    SetGridTableRecords(view, ARecordCount);
    Relayout(view);
    return view;
  }
  static TqvGridRowsViewInfo* Rows(TqvGridTableView* AView) { return AView->GetViewInfo()->GetRowsViewInfo(); }
};

TEST_F(GridTableParts, StackFromTheTopAndFromTheBottom) {
  TqvGridTableView* view = AddPartsView();
  TqvGridTableViewInfo* info = view->GetViewInfo();
  const TRect bounds = info->GetBounds();
  const TRect client = info->GetClientBounds();
  // The client (rows) rectangle is what is left after the 38 pixels of top parts and the 38 pixels
  // of bottom parts.
  ASSERT_EQ(info->GetPartCount(), 4);
  EXPECT_EQ(client.Top, bounds.Top + 38);
  EXPECT_EQ(client.Bottom, bounds.Bottom - 38);
  // Part indexes here are 0 box, 1 header, 2 filter, 3 footer: both top parts come before both
  // bottom parts.
  const TRect box = info->GetPart(0)->GetBounds(), header = info->GetPart(1)->GetBounds();
  const TRect filter = info->GetPart(2)->GetBounds(), footer = info->GetPart(3)->GetBounds();
  // The box is full width, so it spans the whole bounds. The header is not full width, so only its
  // vertical edges are checked.
  EXPECT_EQ(box, (TRect{bounds.Left, bounds.Top, bounds.Right, bounds.Top + 20})) << "full width, at the top";
  EXPECT_EQ(header.Top, box.Bottom);
  EXPECT_EQ(header.Bottom, client.Top) << "the header sits on the rows";
  EXPECT_EQ(footer.Top, client.Bottom) << "the footer right under the rows";
  // The bottom parts stack upward from the bottom edge, so the footer ends where the filter
  // begins.
  EXPECT_EQ(footer.Bottom, filter.Top);
  EXPECT_EQ(filter, (TRect{bounds.Left, bounds.Bottom - 16, bounds.Right, bounds.Bottom})) << "the filter box last";
  EXPECT_EQ(Rows(view)->GetRowsAreaBounds().Top, client.Top);
  EXPECT_EQ(info->GetTopPartsHeight(), 38);
  EXPECT_EQ(info->GetBottomPartsHeight(), 38);
}

TEST_F(GridTableParts, TheIndicatorTakesTheLeftOfTheRows) {
  TqvGridTableView* view = AddPartsView();
  const Integer left = view->GetViewInfo()->GetClientBounds().Left;
  view->GetOptionsView()->SetIndicator(true);
  Relayout(view);
  // The indicator column is 12 pixels wide and moves the client's left edge over by that amount.
  EXPECT_EQ(view->GetViewInfo()->GetClientBounds().Left, left + 12);
  // The vertical scroll area keeps the old left edge, so the indicator strip moves together with
  // the rows.
  EXPECT_EQ(view->GetViewInfo()->GetVScrollAreaBounds().Left, left) << "rows scroll with their indicator";
}

TEST_F(GridTableParts, MeasuresOfEqualRowsAreArithmetic) {
  TqvGridTableView* view = AddPartsView();
  view->GetOptionsView()->SetDataRowHeight(20);
  view->GetOptionsView()->SetNewItemRow(true);
  Relayout(view);
  TqvGridTableViewInfo* info = view->GetViewInfo();
  // With 20-pixel rows and the new item row on, the test takes the height outside the records to
  // be 102 pixels.
  const Integer nonRecords = 38 + 38 + 20 + 6;
  EXPECT_EQ(info->GetNonRecordsAreaHeight(), nonRecords);
  // Only whole rows count, so the space is integer-divided: (height - 102) / 20.
  EXPECT_EQ(info->CalculateVisibleEqualHeightRecordCount(), (info->GetBounds().Height() - nonRecords) / 20);
  // Four rows: 102 + 4 * 20 = 182.
  EXPECT_EQ(info->GetHeightForRecordCount(4), nonRecords + 80);
  // 75 pixels of row space holds 3 whole rows, so it rounds down to 60.
  EXPECT_EQ(info->FitHeightToWholeRecords(nonRecords + 75, false), nonRecords + 60);
  // Five pixels holds no whole row, but the result is still raised to one row of 20.
  EXPECT_EQ(info->FitHeightToWholeRecords(nonRecords + 5, false), nonRecords + 20) << "at least one row";
  // There are 30 records, so any large height is capped at 30 * 20 = 600 of row space.
  EXPECT_EQ(info->FitHeightToWholeRecords(100000, false), nonRecords + 30 * 20) << "at most the rows";
  // Passing true allows one row beyond the 30 records: 31 * 20.
  EXPECT_EQ(info->FitHeightToWholeRecords(100000, true), nonRecords + 31 * 20);
  // The buffer is the number of 20-pixel rows that fit the screen height, plus 2.
  EXPECT_EQ(info->GetDefaultGridModeBufferCount(), Screen->GetHeight() / 20 + 2);
}

TEST_F(GridTableParts, ARowEndingAtTheBottomIsTheLastOneCounted) {
  TqvGridTableView* view = AddPartsView();
  view->GetOptionsView()->SetGridLines(glNone);
  const Integer area = Rows(view)->GetRowsAreaBounds().Height();
  // The area must be tall enough that one pixel less still leaves a meaningful row height.
  ASSERT_GT(area, 10);
  view->GetOptionsView()->SetDataRowHeight(area);
  Relayout(view);
  // A row that ends exactly on the area's bottom edge is counted once, both as visible and as
  // fully visible.
  EXPECT_EQ(Rows(view)->GetVisibleCount(), 1);
  EXPECT_EQ(Rows(view)->GetFullyVisibleCount(), 1);
  view->GetOptionsView()->SetDataRowHeight(area - 1);
  Relayout(view);
  // One pixel shorter leaves a one-pixel sliver at the bottom, so a second row is counted as
  // visible but not as fully visible.
  EXPECT_EQ(Rows(view)->GetVisibleCount(), 2) << "the second row shows in part";
  EXPECT_EQ(Rows(view)->GetFullyVisibleCount(), 1);
}

TEST_F(GridTableParts, ARowTallerThanTheAreaCountsAsFullyVisible) {
  TqvGridTableView* view = AddPartsView();
  view->GetOptionsView()->SetDataRowHeight(Rows(view)->GetRowsAreaBounds().Height() + 50);
  Relayout(view);
  // A single row taller than the area still counts as fully visible, so the fully visible count
  // does not drop to zero while a row is shown.
  EXPECT_EQ(Rows(view)->GetVisibleCount(), 1);
  EXPECT_EQ(Rows(view)->GetFullyVisibleCount(), 1);
}

TEST_F(GridTableParts, WithoutRowsNothingIsCounted) {
  TqvGridTableView* view = AddPartsView(0);
  // With zero records there is no row to count, so both counts are zero.
  EXPECT_EQ(Rows(view)->GetVisibleCount(), 0);
  EXPECT_EQ(Rows(view)->GetFullyVisibleCount(), 0);
}

// Delta is the scroll distance in rows, and a positive value scrolls down.
struct TScrollCase {
  const char* Name;
  Integer Delta;
  // Offsets from the area's top and bottom in rows.
  Integer ScrollTop, ScrollBottom, UncoveredTop, UncoveredBottom;
};

class GridTableVScrollRects : public GridTableParts, public ::testing::WithParamInterface<TScrollCase> {};

TEST_P(GridTableVScrollRects, MoveWhatStaysAndRepaintWhatIsUncovered) {
  TqvGridTableView* view = AddPartsView();
  view->GetOptionsView()->SetDataRowHeight(20);
  Relayout(view);
  TqvGridTableViewInfo* info = view->GetViewInfo();
  const TRect area = info->GetVScrollAreaBounds();
  TRect scroll, uncovered;
  info->GetVScrollRects(GetParam().Delta, scroll, uncovered);
  // Case Down (Delta 1): scroll is area.Top + 20 .. area.Bottom and uncovered starts at
  // area.Bottom - 20. Case Up (Delta -1): scroll is area.Top .. area.Bottom - 20 and uncovered
  // starts at area.Top.
  EXPECT_EQ(scroll, (TRect{area.Left, area.Top + 20 * GetParam().ScrollTop, area.Right,
                           area.Bottom - 20 * GetParam().ScrollBottom}));
  // A negative uncovered offset counts back from the area's bottom; zero or more counts down from
  // its top.
  const Integer uncoveredTop = GetParam().UncoveredTop >= 0 ? area.Top + 20 * GetParam().UncoveredTop
                                                            : area.Bottom + 20 * GetParam().UncoveredTop;
  EXPECT_EQ(uncovered.Top, uncoveredTop);
  // The uncovered strip is always |Delta| rows tall, whichever way the rows scroll.
  EXPECT_EQ(uncovered.Height(), 20 * std::abs(GetParam().Delta));
}

INSTANTIATE_TEST_SUITE_P(Layout, GridTableVScrollRects,
                         ::testing::Values(TScrollCase{"Down", 1, 1, 0, -1, 0}, TScrollCase{"DownTwo", 2, 2, 0, -2, 0},
                                           TScrollCase{"Up", -1, 0, 1, 0, 1}),
                         TCaseNameFromDescription());

TEST_F(GridTableParts, AHorizontalMoveRepaintsTheStripItUncovers) {
  TqvGridTableView* view = AddPartsView();
  TqvGridTableViewInfo* info = view->GetViewInfo();
  const TRect area = info->GetHScrollAreaBounds();
  // The horizontal scroll area reaches up over the 18-pixel header and down over the 22-pixel
  // footer, because those two parts scroll. The full-width box and filter stay outside it.
  EXPECT_EQ(area.Top, info->GetClientBounds().Top - 18) << "over the header";
  EXPECT_EQ(area.Bottom, info->GetClientBounds().Bottom + 22) << "over the footer";
  TRect scroll, uncovered;
  info->GetHScrollRects(10, scroll, uncovered);
  // Moving by +10 shifts the content right, so the part that is kept loses its right 10 pixels and
  // a 10-pixel strip opens on the left.
  EXPECT_EQ(scroll, (TRect{area.Left, area.Top, area.Right - 10, area.Bottom}));
  EXPECT_EQ(uncovered, (TRect{area.Left, area.Top, area.Left + 10, area.Bottom}));
  info->GetHScrollRects(-10, scroll, uncovered);
  // Moving by -10 is the mirror case: the left 10 pixels drop off and the strip opens on the
  // right.
  EXPECT_EQ(scroll, (TRect{area.Left + 10, area.Top, area.Right, area.Bottom}));
  EXPECT_EQ(uncovered, (TRect{area.Right - 10, area.Top, area.Right, area.Bottom}));
}

TEST_F(GridTableParts, AutoWidthRowsAreAsWideAsTheClient) {
  TqvGridTableView* view = AddPartsView();
  view->GetOptionsView()->SetHeader(false);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  Relayout(view);
  TqvGridTableViewInfo* info = view->GetViewInfo();
  // With the header off and column auto width on, the data width and the width of the first made
  // row both equal the client width.
  EXPECT_EQ(info->GetDataWidth(), info->GetClientWidth());
  EXPECT_EQ(info->GetRowsViewInfo()->GetMadeItem(0)->GetWidth(), info->GetClientWidth());
}

}  // namespace
