// The whole table view painted per look-and-feel painter: the group-by box with its connectors,
// the footer, the filter box, the indicator and the grid lines drawn after the rows; and when
// moving the window image may replace a repaint.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/forms/StdCtrls.h"
#include "platform/os/GdiScopes.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"

namespace {

// One painter to test. Native turns on the look and feel's native style; the "Native" case pairs
// it with lfStandard.
struct TTablePaintCase {
  const char* Name;
  TqvLookAndFeelKind Kind;
  bool Native;
};

class GridTablePainterKind : public TGridTableViewTest, public ::testing::WithParamInterface<TTablePaintCase> {
 protected:
  // Two grouped columns of four, a footer count, the indicator, a filter box and grid lines,
  // on a grid large enough for all parts.
  TqvGridTableView* AddFullView() {
    // The style and kind go on the grid's look and feel before the view is added and laid out, so
    // every part is measured and painted by the painter under test.
    FGrid->GetLookAndFeel()->SetNativeStyle(GetParam().Native);
    FGrid->GetLookAndFeel()->SetKind(GetParam().Kind);
    FGrid->SetBounds(0, 0, 480, 380);
    TqvGridTableView* view = AddGridTableView(4, 6);
    TqvGridTableOptionsView* options = view->GetOptionsView();
    options->SetIndicator(true);
    options->SetFooter(true);
    options->SetGridLineColor(clRed);
    view->GetFiltering()->SetVisible(fvAlways);
    // A count summary in the footer under column 3, so the footer has a cell that can be painted.
    TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    item->SetItemLink(view->GetColumn(3));
    item->SetKind(skCount);
    // Columns 0 and 1 become group levels 0 and 1, which gives the group-by box two cells.
    // SetVisible(true) after grouping keeps both as visible columns.
    view->GetColumn(0)->SetGroupIndex(0);
    view->GetColumn(1)->SetGroupIndex(1);
    view->GetColumn(0)->SetVisible(true);
    view->GetColumn(1)->SetVisible(true);
    // Pump lets the grouping take effect before Expand(true) opens every group; Relayout then
    // recomputes the view info so that bounds read later match the expanded rows.
    Pump();
    view->GetViewData()->Expand(true);
    Relayout(view);
    return view;
  }
  // GetPixel returns a COLORREF, so callers compare it against ColorToRGB of a TColor; that also
  // turns system colours such as clBtnText into plain RGB.
  static COLORREF Pixel(TBitmap* ABitmap, Integer X, Integer Y) { return ABitmap->GetCanvas()->GetPixel(X, Y); }
};

TEST_P(GridTablePainterKind, TheGroupByBoxShowsItsCellsAndConnectors) {
  TqvGridTableView* view = AddFullView();
  TqvGridGroupByBoxViewInfo* box = view->GetViewInfo()->GetGroupByBoxViewInfo();
  // Two grouped columns, so two group-by cells.
  ASSERT_EQ(box->GetCount(), 2);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TqvViewParams params;
  box->GetViewParams(nullptr, params);
  const TRect band = box->GetBounds();
  // The sample sits 2 pixels inside the band's bottom-right corner, away from the cells, so it
  // must show the band's own colour.
  EXPECT_EQ(Pixel(bitmap.get(), band.Right - 2, band.Bottom - 2), ColorToRGB(params.Color)) << "the band's colour";
  const TRect cell = box->GetItem(0)->GetBounds();
  // The first sample, 8 pixels left of the first cell's right edge and 1 below it, lies on the
  // connector going down. The second, 2 right of that edge and 3 below it, lies on the stroke
  // across to the next cell; both use the button text colour.
  EXPECT_EQ(Pixel(bitmap.get(), cell.Right - 8, cell.Bottom + 1), ColorToRGB(clBtnText)) << "down from the first cell";
  EXPECT_EQ(Pixel(bitmap.get(), cell.Right + 2, cell.Bottom + 3), ColorToRGB(clBtnText)) << "across to the next";
  // The middle of the cell's top edge must not still show kGridSentinel, so the cell itself was
  // drawn.
  EXPECT_NE(Pixel(bitmap.get(), cell.Left + cell.Width() / 2, cell.Top + 1), ColorToRGB(kGridSentinel));
}

TEST_P(GridTablePainterKind, GridLinesFooterFilterBoxAndIndicatorArePainted) {
  TqvGridTableView* view = AddFullView();
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  auto* painter = static_cast<TqvGridTablePainter*>(view->GetPainter());
  // After painting, the painter's grid-line list is empty again, and AddGridLine refuses a line
  // while no rows are being painted.
  EXPECT_TRUE(painter->GetGridLines().empty()) << "the list goes after painting";
  EXPECT_FALSE(painter->AddGridLine(TRect{0, 0, 1, 10})) << "no rows are painting";

  // The first data row: its cells' right borders are grid lines.
  TqvGridDataRowViewInfo* row = nullptr;
  // With grouping, the first made rows are group rows; dynamic_cast returns null for them, so the
  // loop stops at the first data row.
  for (Integer i = 0; i < viewInfo->GetRowsViewInfo()->GetVisibleCount() && !row; ++i)
    row = dynamic_cast<TqvGridDataRowViewInfo*>(viewInfo->GetRowsViewInfo()->GetMadeItem(i));
  ASSERT_NE(row, nullptr);
  const TRect cell = row->GetCellViewInfo(0)->GetBounds();
  // Grid lines are red, so the last pixel column of the cell and its last pixel row must be red.
  EXPECT_EQ(Pixel(bitmap.get(), cell.Right - 1, cell.Top + 2), ColorToRGB(clRed)) << "vertical line";
  EXPECT_EQ(Pixel(bitmap.get(), cell.Left + 2, cell.Bottom - 1), ColorToRGB(clRed)) << "horizontal line";
  TqvViewParams group;
  view->GetStyles()->GetGroupParams(nullptr, 0, group);
  // One pixel inside the row's left edge lies in the outer group level's indent, which is painted
  // in the level-0 group colour.
  EXPECT_EQ(Pixel(bitmap.get(), row->GetBounds().Left + 1, row->GetBounds().Top + 1), ColorToRGB(group.Color))
      << "the outer level's indent";
  // The last pixel column of the level indent carries the red grid line beside the indent.
  EXPECT_EQ(Pixel(bitmap.get(), row->GetBounds().Left + viewInfo->GetLevelIndent() - 1, row->GetBounds().Top + 1),
            ColorToRGB(clRed))
      << "the indent's grid line";

  TqvGridFooterViewInfo* footer = viewInfo->GetFooterViewInfo();
  // The footer's top pixel row, 5 pixels in from its left edge, is the separator, drawn in the
  // grid line colour.
  EXPECT_EQ(Pixel(bitmap.get(), footer->GetBounds().Left + 5, footer->GetBounds().Top), ColorToRGB(clRed))
      << "the footer's separator";
  // The footer's last item is the count summary under column 3; it must be visible and painted,
  // not left as sentinel.
  TqvGridColumnHeaderViewInfo* summary = footer->GetItem(footer->GetCount() - 1);
  ASSERT_TRUE(summary->GetVisible());
  EXPECT_NE(Pixel(bitmap.get(), summary->GetBounds().Left + 1, summary->GetBounds().Top + 1), ColorToRGB(kGridSentinel));

  TqvGridFilterViewInfo* filter = viewInfo->GetFilterViewInfo();
  TqvViewParams params;
  filter->GetViewParams(params);
  // Two pixels in from the right at the top is the filter box's background, which must show its
  // view colour.
  EXPECT_EQ(Pixel(bitmap.get(), filter->GetBounds().Right - 2, filter->GetBounds().Top + 1), ColorToRGB(params.Color));
  // Button index 2 is the customize button; its middle must differ from the box background, so the
  // button was drawn over it.
  const TRect customize = filter->GetButtons()->GetItem(2)->GetBounds();
  EXPECT_NE(Pixel(bitmap.get(), customize.Left + customize.Width() / 2, customize.Top + customize.Height() / 2),
            ColorToRGB(params.Color))
      << "the customize button";

  TqvGridIndicatorViewInfo* indicator = viewInfo->GetIndicatorViewInfo();
  const TRect header = indicator->GetHeaderItemBounds();
  // The indicator's header item and the first data row's indicator item must both be painted.
  EXPECT_NE(Pixel(bitmap.get(), header.Left + 2, header.Top + 2), ColorToRGB(kGridSentinel));
  const TRect rowItem = indicator->GetRowItemBounds(row);
  EXPECT_NE(Pixel(bitmap.get(), rowItem.Left + 1, rowItem.Top + 1), ColorToRGB(kGridSentinel));
}

// Three look-and-feel kinds without native style, plus the standard kind with native style.
INSTANTIATE_TEST_SUITE_P(Painters, GridTablePainterKind,
                         ::testing::Values(TTablePaintCase{"Flat", lfFlat, false},
                                           TTablePaintCase{"Standard", lfStandard, false},
                                           TTablePaintCase{"UltraFlat", lfUltraFlat, false},
                                           TTablePaintCase{"Native", lfStandard, true}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Moving the window image

struct TScrollWindowCase {
  const char* Name;
  // Changes the view before layout; Vertical and Horizontal are the expected CanScrollWindow
  // answers for each direction.
  std::function<void(TqvGridTableView*)> Setup;
  bool Vertical;
  bool Horizontal;
};

class GridTablePainterScroll : public TGridTableViewTest, public ::testing::WithParamInterface<TScrollWindowCase> {};

// CanScrollWindow(true) asks about vertical scrolling and CanScrollWindow(false) about horizontal
// scrolling, each after the setup has been laid out.
TEST_P(GridTablePainterScroll, MovesTheImageUnlessABandMustRepaint) {
  TqvGridTableView* view = AddGridTableView(2, 20);
  GetParam().Setup(view);
  Relayout(view);
  auto* painter = static_cast<TqvGridTablePainter*>(view->GetPainter());
  EXPECT_EQ(painter->CanScrollWindow(true), GetParam().Vertical);
  EXPECT_EQ(painter->CanScrollWindow(false), GetParam().Horizontal);
}

// A 4 by 4 size makes the background bitmap at AIndex non-empty, so the band has a bitmap to
// paint.
void SetTestBitmap(TqvGridTableView* AView, Integer AIndex) {
  TBitmap* bitmap = AView->GetBackgroundBitmaps()->GetValue(AIndex);
  bitmap->SetSize(4, 4);
}

// A header bitmap stops only horizontal moves and a footer bitmap stops both. A new-item row stops
// horizontal moves while it shows info text; with the text set empty, both directions are allowed
// again.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTablePainterScroll,
    ::testing::Values(
        TScrollWindowCase{"Plain", [](TqvGridTableView*) {}, true, true},
        TScrollWindowCase{"HeaderBitmap",
                          [](TqvGridTableView* V) { SetTestBitmap(V, TqvGridTableBackgroundBitmaps::bbHeader); }, true,
                          false},
        TScrollWindowCase{"FooterBitmap",
                          [](TqvGridTableView* V) { SetTestBitmap(V, TqvGridTableBackgroundBitmaps::bbFooter); }, false,
                          false},
        TScrollWindowCase{"NewItemRowWithText", [](TqvGridTableView* V) { V->GetOptionsView()->SetNewItemRow(true); },
                          true, false},
        TScrollWindowCase{"NewItemRowWithoutText",
                          [](TqvGridTableView* V) {
                            V->GetOptionsView()->SetNewItemRow(true);
                            V->GetOptionsView()->SetNewItemRowInfoText("");
                          },
                          true, true}),
    TCaseNameFromDescription());

// Scrolling one record down without a focused record: only the strip that comes free is
// repainted (and, while the view holds the keyboard, the first row, which takes the focus
// rectangle over), unless a band forbids moving the image.
struct TScrollRepaintCase {
  const char* Name;
  // FooterBitmap adds a footer background bitmap, KeyboardInTheView decides whether the view holds
  // the keyboard, and Partial says whether only part of the view is expected to repaint rather
  // than all of it.
  bool FooterBitmap;
  bool KeyboardInTheView;
  bool Partial;
};

class GridTablePainterScrollRepaint : public TGridTableViewTest, public ::testing::WithParamInterface<TScrollRepaintCase> {};

TEST_P(GridTablePainterScrollRepaint, LeavesTheMovedRowsAlone) {
  const TScrollRepaintCase& c = GetParam();
  // Fifty records leave enough below the client area to scroll one record down.
  TqvGridTableView* view = AddGridTableView(2, 50);
  if (c.FooterBitmap) SetTestBitmap(view, TqvGridTableBackgroundBitmaps::bbFooter);
  TqvGridSite* site = view->GetSite();
  GiveKeyboard(view, c.KeyboardInTheView);
  Relayout(view);
  // No record has the focus, and the view shows a focus rectangle on a row only while it holds the
  // keyboard.
  ASSERT_EQ(view->GetController()->GetFocusedRecord(), nullptr);
  ASSERT_EQ(view->GetViewInfo()->GetRecordsViewInfo()->ShowsFocusWithoutFocusedRecord(), c.KeyboardInTheView);
  // UpdateWindow and Pump flush all pending painting, so the update region read after the scroll
  // holds only what the scroll invalidated.
  UpdateWindow(site->GetHandle());
  Pump();
  TRect before;
  ASSERT_FALSE(GetUpdateRect(site->GetHandle(), &before, FALSE)) << "nothing pending";
  TRect scrollRect, uncovered;
  // The rectangles are taken before the scroll for a move of one record; uncovered is the strip
  // that the moved image leaves to be repainted.
  view->GetViewInfo()->GetVScrollRects(1, scrollRect, uncovered);
  view->GetController()->SetTopRecordIndex(1);
  // Record 1 is now the top row, and its layout bounds must start at the top of the rows area.
  const TRect firstRow = view->GetViewData()->GetRecord(1)->GetViewInfo()->GetBounds();
  EXPECT_EQ(firstRow.Top, view->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds().Top)
      << "the rows moved in the layout too";
  TOwnedGdiObject update(CreateRectRgn(0, 0, 0, 0));
  // GetUpdateRgn with FALSE reads the invalid region without erasing it; the region must not be
  // empty.
  ASSERT_NE(GetUpdateRgn(site->GetHandle(), update.Get(), FALSE), NULLREGION);
  TRect box;
  GetRgnBox(update.Get(), &box);
  // A case that forbids moving the image repaints the whole view, so the region's box equals the
  // view bounds.
  if (!c.Partial) {
    EXPECT_EQ(box, view->GetViewInfo()->GetBounds()) << "the whole view repaints";
    return;
  }
  // The first row repaints whole where it takes the rectangle over, else not at all; the rest
  // is the strip that came free.
  TOwnedGdiObject row(CreateRectRgn(firstRow.Left, firstRow.Top, firstRow.Right, firstRow.Bottom));
  TOwnedGdiObject rowRepainted(CreateRectRgn(0, 0, 0, 0));
  // RGN_AND keeps only the part of the update that falls inside the new first row.
  CombineRgn(rowRepainted.Get(), update.Get(), row.Get(), RGN_AND);
  if (c.KeyboardInTheView)
    EXPECT_TRUE(EqualRgn(rowRepainted.Get(), row.Get())) << "the first row repaints whole";
  else
    EXPECT_EQ(GetRgnBox(rowRepainted.Get(), &box), NULLREGION) << "the first row only moved";
  TOwnedGdiObject rest(CreateRectRgn(0, 0, 0, 0));
  // RGN_DIFF removes the first row from the update, leaving the freed strip, whose box is checked
  // against the uncovered rectangle.
  CombineRgn(rest.Get(), update.Get(), row.Get(), RGN_DIFF);
  TRect strip;
  GetRgnBox(rest.Get(), &strip);
  // The strip must be under half the client height, so this is no full repaint. It must end where
  // the uncovered strip ends, and it may start at or above the uncovered strip's top.
  EXPECT_LT(strip.Height(), site->GetClientHeight() / 2);
  EXPECT_EQ(strip.Bottom, uncovered.Bottom);
  EXPECT_LE(strip.Top, uncovered.Top);
}

// A plain scroll with and without the keyboard in the view, and a footer bitmap that forces the
// whole view to repaint.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTablePainterScrollRepaint,
    ::testing::Values(TScrollRepaintCase{"MovesTheImage", false, false, true},
                      TScrollRepaintCase{"MovesTheImageBesideTheFirstRowsFocusRectangle", false, true, true},
                      TScrollRepaintCase{"FooterBitmapRepaints", true, false, false}),
    TCaseNameFromDescription());

}  // namespace

// ---------------------------------------------------------------------------------------------
// What rows paint beside and under their cells

class GridTableRowPainting : public TGridTableViewTest {
 protected:
  // Six records in three groups by the first of three columns; red grid lines.
  TqvGridTableView* AddGroupedView(TqvGridLines ALines) {
    // The grid is 400 by 400 so that the whole grouped view fits.
    FGrid->SetBounds(0, 0, 400, 400);
    TqvGridTableView* view = AddGridTableView(3, 6);
    // Values g0, g0, g1, g1, g2, g2 (r / 2) put the six records into three groups of two.
    for (Integer r = 0; r < 6; ++r) view->GetDataController()->SetValue(r, 0, "g" + std::to_string(r / 2));
    view->GetOptionsView()->SetGridLines(ALines);
    view->GetOptionsView()->SetGridLineColor(clRed);
    // With the group-by box off, the rows start at the top of the view.
    view->GetOptionsView()->SetGroupByBox(false);
    view->GetColumn(0)->SetGroupIndex(0);
    // Pump lets the grouping take effect before every group is expanded and the view is laid out
    // again.
    Pump();
    view->GetViewData()->Expand(true);
    Relayout(view);
    return view;
  }
  // Made rows in visible order: index 0 is the first group row, and 1 and 2 are the two data rows
  // of group g0, the second of which closes the group.
  static TqvCustomGridRowViewInfo* Row(TqvGridTableView* AView, Integer AIndex) {
    return static_cast<TqvCustomGridRowViewInfo*>(AView->GetViewInfo()->GetRowsViewInfo()->GetMadeItem(AIndex));
  }
  static COLORREF Pixel(TBitmap* ABitmap, Integer X, Integer Y) { return ABitmap->GetCanvas()->GetPixel(X, Y); }
};

struct TIndentLinesCase {
  const char* Name;
  TqvGridLines Lines;
  // The indent's right column and, where the row closes its group, its bottom line are red.
  bool Strips;
};

class GridTableIndentLines : public GridTableRowPainting, public ::testing::WithParamInterface<TIndentLinesCase> {};

// The first data row sits at level 1 and the group stays open, while row 2 closes it. The indent's
// left side always shows the group colour, and its right column and the closing row's bottom edge
// turn red only when the case expects strips.
TEST_P(GridTableIndentLines, FollowTheGridLines) {
  TqvGridTableView* view = AddGroupedView(GetParam().Lines);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TqvCustomGridRowViewInfo* first = Row(view, 1);
  TqvCustomGridRowViewInfo* closing = Row(view, 2);
  ASSERT_EQ(first->GetLevel(), 1);
  ASSERT_TRUE(closing->ClosesGroupAt(0));
  ASSERT_FALSE(first->ClosesGroupAt(0));
  TqvViewParams group;
  view->GetStyles()->GetGroupParams(nullptr, 0, group);
  const TRect indent = first->GetLevelIndentBounds(0);
  const COLORREF strip = GetParam().Strips ? ColorToRGB(clRed) : ColorToRGB(group.Color);
  EXPECT_EQ(Pixel(bitmap.get(), indent.Left + 1, indent.Top + 1), ColorToRGB(group.Color));
  EXPECT_EQ(Pixel(bitmap.get(), indent.Right - 1, indent.Top + 1), strip) << "right of the indent";
  EXPECT_EQ(Pixel(bitmap.get(), indent.Left + 1, indent.Bottom - 1), ColorToRGB(group.Color))
      << "an open group's indent runs on";
  const TRect last = closing->GetLevelIndentBounds(0);
  EXPECT_EQ(Pixel(bitmap.get(), last.Left + 1, last.Bottom - 1), strip) << "the group ends under the indent";
}

// Horizontal lines, alone or with vertical ones, draw the indent strips. Vertical lines alone, or
// no lines, leave the indent in the group colour.
INSTANTIATE_TEST_SUITE_P(Lines, GridTableIndentLines,
                         ::testing::Values(TIndentLinesCase{"Both", glBoth, true},
                                           TIndentLinesCase{"Horizontal", glHorizontal, true},
                                           TIndentLinesCase{"Vertical", glVertical, false},
                                           TIndentLinesCase{"None", glNone, false}),
                         TCaseNameFromDescription());

// Three ungrouped records with vertical lines only: the last row (index 2) alone reports a bottom
// line, one pixel high and red, and the bottom of row 1 stays free of red.
TEST_F(GridTableRowPainting, OnlyTheLastRowDrawsItsOwnBottomLineWithVerticalLines) {
  FGrid->SetBounds(0, 0, 400, 400);
  TqvGridTableView* view = AddGridTableView(2, 3);
  view->GetOptionsView()->SetGroupByBox(false);
  view->GetOptionsView()->SetGridLines(glVertical);
  view->GetOptionsView()->SetGridLineColor(clRed);
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TqvCustomGridRowViewInfo* last = Row(view, 2);
  ASSERT_TRUE(last->HasLastHorzGridLine());
  EXPECT_FALSE(Row(view, 1)->HasLastHorzGridLine());
  const TRect line = last->GetLastHorzGridLineBounds();
  EXPECT_EQ(line.Height(), 1);
  EXPECT_EQ(Pixel(bitmap.get(), line.Left + 3, line.Top), ColorToRGB(clRed));
  const TRect above = Row(view, 1)->GetBounds();
  EXPECT_NE(Pixel(bitmap.get(), above.Left + 3, above.Bottom - 1), ColorToRGB(clRed));
}

// The themed expand button has rounded corners: they show the group row's colour, not whatever
// lay there before.
TEST_F(GridTableRowPainting, AThemedExpandButtonsCornersShowTheGroupRow) {
  // Native style is switched on before the grouped view is built and painted.
  FGrid->GetLookAndFeel()->SetNativeStyle(true);
  TqvGridTableView* view = AddGroupedView(glBoth);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  // Row 0 is the first group row in the expanded grouped view.
  auto* group = dynamic_cast<TqvGridGroupRowViewInfo*>(Row(view, 0));
  ASSERT_NE(group, nullptr);
  const TRect button = group->GetExpandButtonBounds();
  ASSERT_FALSE(button.IsEmpty());
  // The expected corner colour is the group row's calculated background, not the sentinel that lay
  // beneath.
  const COLORREF back = ColorToRGB(group->GetCellViewInfo()->GetCalculatedParams().Color);
  for (TPoint corner : {TPoint{button.Left, button.Top}, TPoint{button.Right - 1, button.Top},
                        TPoint{button.Left, button.Bottom - 1}, TPoint{button.Right - 1, button.Bottom - 1}})
    EXPECT_EQ(Pixel(bitmap.get(), corner.X, corner.Y), back) << corner;
  // One pixel right of the top-left corner lies on the button's border, which must differ from the
  // background; this shows the corner checks did not pass only because nothing was drawn.
  EXPECT_NE(Pixel(bitmap.get(), button.Left + 1, button.Top), back) << "the button's own border";
}

TEST_F(GridTableRowPainting, ACollapsedGroupRowPaintsTheFooterItCarries) {
  TqvGridTableView* view = AddGroupedView(glBoth);
  // Groups are collapsed and group footers are made always visible, so each collapsed group row
  // carries its footer.
  view->GetViewData()->Collapse(true);
  view->GetOptionsView()->SetGroupFooters(gfAlwaysVisible);
  Relayout(view);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TqvCustomGridRowViewInfo* row = Row(view, 0);
  ASSERT_EQ(row->GetFootersViewInfo()->GetCount(), 1);
  const TRect footer = row->GetFootersViewInfo()->GetItem(0)->GetBounds();
  TqvViewParams params;
  row->GetFootersViewInfo()->GetItem(0)->GetViewParams(nullptr, params);
  // The sample lies 3 pixels inside the footer's right edge at mid-height, clear of the count text
  // at its left, and must show the footer's colour.
  EXPECT_EQ(Pixel(bitmap.get(), footer.Right - 3, footer.Top + footer.Height() / 2), ColorToRGB(params.Color));
}

// ---------------------------------------------------------------------------------------------
// Custom drawing of the bands and their cells

class GridTableCustomDraw : public TGridTableViewTest {
 protected:
  // Footer with a count under the second column, indicator, filter box and group-by box.
  TqvGridTableView* AddBandsView() {
    // The grid is 400 by 300, with a count summary under column 1 so the footer has a cell to
    // custom-draw.
    FGrid->SetBounds(0, 0, 400, 300);
    TqvGridTableView* view = AddGridTableView(2, 4);
    view->GetOptionsView()->SetIndicator(true);
    view->GetOptionsView()->SetFooter(true);
    view->GetFiltering()->SetVisible(fvAlways);
    TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
    item->SetItemLink(view->GetColumn(1));
    item->SetKind(skCount);
    Relayout(view);
    return view;
  }
  // Footer items are indexed by visible column position, so column 1's footer cell is found
  // through its visible index.
  static TqvGridColumnHeaderViewInfo* FooterCell(TqvGridTableView* AView) {
    TqvGridFooterViewInfo* footer = AView->GetViewInfo()->GetFooterViewInfo();
    return footer->GetItem(AView->GetColumn(1)->GetVisibleIndex());
  }
  // Samples 2 pixels inside the left edge at mid-height.
  static COLORREF Pixel(TBitmap* ABitmap, const TRect& R) {
    return ABitmap->GetCanvas()->GetPixel(R.Left + 2, R.Top + R.Height() / 2);
  }
  // Fills R in AColor on ACanvas.
  static void Fill(TqvCanvas* ACanvas, const TRect& R, TColor AColor) {
    ACanvas->SetBrushColor(AColor);
    ACanvas->FillRect(R);
  }
};

struct TFooterCustomDrawCase {
  const char* Name;
  // ColumnHandler and ViewHandler install the column's and the view's footer handlers, ColumnDone
  // is what the column handler reports, and ViewAsked is whether the view handler is expected to
  // run.
  bool ColumnHandler;
  bool ColumnDone;
  bool ViewHandler;
  // The colour the cell shows (clNone: the look and feel's own colour).
  TColor Shown;
  bool ViewAsked;
};

class GridTableFooterCustomDraw : public GridTableCustomDraw,
                                  public ::testing::WithParamInterface<TFooterCustomDrawCase> {};

TEST_P(GridTableFooterCustomDraw, TheColumnComesBeforeTheView) {
  const TFooterCustomDrawCase& c = GetParam();
  TqvGridTableView* view = AddBandsView();
  bool viewAsked = false;
  if (c.ColumnHandler)
    view->GetColumn(1)->OnCustomDrawFooterCell = [&](TqvGridTableView*, TqvCanvas* ACanvas,
                                                     TqvCustomGridCellViewInfo* AViewInfo, bool& ADone) {
      // The column handler must be called with column 1's footer cell.
      EXPECT_EQ(AViewInfo, FooterCell(view));
      ADone = c.ColumnDone;
      // Not done, the colour it leaves on the canvas is the one the cell is drawn in.
      if (ADone)
        Fill(ACanvas, AViewInfo->GetBounds(), clLime);
      else
        ACanvas->SetBrushColor(clYellow);
    };
  if (c.ViewHandler)
    view->OnCustomDrawFooterCell = [&](TqvGridTableView* ASender, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                                       bool& ADone) {
      // The view handler paints aqua and always reports done.
      EXPECT_EQ(ASender, view);
      viewAsked = true;
      Fill(ACanvas, AViewInfo->GetBounds(), clAqua);
      ADone = true;
    };
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const COLORREF shown = Pixel(bitmap.get(), FooterCell(view)->GetBounds());
  // With clNone the cell must show the footer's own colour for column 1.
  if (c.Shown == clNone) {
    TqvViewParams params;
    view->GetViewInfo()->GetFooterViewInfo()->GetViewParams(view->GetColumn(1), params);
    EXPECT_EQ(shown, ColorToRGB(params.Color));
  } else {
    EXPECT_EQ(shown, ColorToRGB(c.Shown));
  }
  EXPECT_EQ(viewAsked, c.ViewAsked);
}

// A column handler that is done keeps the view handler from running, even when one is installed.
// One that is not done hands over to the view (aqua), or without a view handler the cell is drawn
// in the yellow brush the column handler left.
INSTANTIATE_TEST_SUITE_P(
    Handlers, GridTableFooterCustomDraw,
    ::testing::Values(TFooterCustomDrawCase{"None", false, false, false, clNone, false},
                      TFooterCustomDrawCase{"ColumnDone", true, true, true, clLime, false},
                      TFooterCustomDrawCase{"ColumnNotDoneGoesOnToTheView", true, false, true, clAqua, true},
                      TFooterCustomDrawCase{"ColumnNotDoneRecolours", true, false, false, clYellow, false},
                      TFooterCustomDrawCase{"ViewOnly", false, false, true, clAqua, true}),
    TCaseNameFromDescription());

TEST_F(GridTableCustomDraw, IndicatorCellsTellTheirPlaceRowAndMark) {
  TqvGridTableView* view = AddBandsView();
  // Record 0 gets the focus, so the first row's indicator item shows the arrow.
  view->GetViewData()->GetRecord(0)->SetFocused(true);
  Relayout(view);
  TqvGridIndicatorViewInfo* indicator = view->GetViewInfo()->GetIndicatorViewInfo();
  std::vector<TqvGridIndicatorItemPlace> places;
  std::vector<TqvIndicatorKind> kinds;
  view->OnCustomDrawIndicatorCell = [&](TqvGridTableView*, TqvCanvas* ACanvas, TqvCustomGridCellViewInfo* AViewInfo,
                                        bool& ADone) {
    auto* item = As<TqvCustomGridIndicatorItemViewInfo>(AViewInfo);
    ASSERT_TRUE(item);
    places.push_back(item->GetPlace());
    kinds.push_back(item->GetIndicatorKind());
    // An item has a row exactly when its place is ipRow; such items must report the same bounds
    // and sizing edge that the indicator gives for that row.
    EXPECT_EQ(item->GetRow() != nullptr, item->GetPlace() == ipRow);
    if (item->GetPlace() == ipRow) {
      EXPECT_EQ(item->GetBounds(), indicator->GetRowItemBounds(item->GetRow()));
      EXPECT_EQ(item->GetSizingEdgeBounds(), indicator->GetRowSizingEdgeBounds(item->GetRow()));
    }
    Fill(ACanvas, AViewInfo->GetBounds(), clLime);
    // Every item reports done except the footer, which is left to the look and feel.
    ADone = item->GetPlace() != ipFooter;
  };
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  const size_t rows = indicator->GetRows().size();
  // One call per row plus the header and the footer gives rows + 2, starting with the header and
  // ending with the footer; kinds[1] belongs to the first row.
  ASSERT_EQ(places.size(), rows + 2);
  EXPECT_EQ(places.front(), ipHeader);
  EXPECT_EQ(places.back(), ipFooter);
  EXPECT_EQ(kinds.front(), indNone);
  EXPECT_EQ(kinds[1], indArrow) << "the focused first row";
  EXPECT_EQ(Pixel(bitmap.get(), indicator->GetHeaderItemBounds()), ColorToRGB(clLime));
  EXPECT_EQ(Pixel(bitmap.get(), indicator->GetRowItemBounds(indicator->GetRows().front())), ColorToRGB(clLime));
  EXPECT_NE(Pixel(bitmap.get(), indicator->GetFooterItemBounds()), ColorToRGB(clLime))
      << "a handler that is not done leaves the painting to the look and feel";
}

// Which band's background the handler takes over.
struct TPartBackgroundCase {
  const char* Name;
  // Part picks the band from the view info, and Point picks a pixel of that band's background.
  TqvCustomGridPartViewInfo* (*Part)(TqvGridTableViewInfo* AViewInfo);
  // A point of the band's background beside its cells.
  TPoint (*Point)(TqvCustomGridPartViewInfo* APart);
};

// The group-by box and the header are sampled 3 pixels in from their top-right corners, the footer
// 3 pixels in from its bottom-right corner, and the filter box at its horizontal middle, 2 pixels
// below its top.
const TPartBackgroundCase kPartBackgroundCases[] = {
    {"GroupByBox", [](TqvGridTableViewInfo* V) -> TqvCustomGridPartViewInfo* { return V->GetGroupByBoxViewInfo(); },
     [](TqvCustomGridPartViewInfo* P) { return TPoint{P->GetBounds().Right - 3, P->GetBounds().Top + 3}; }},
    {"Header", [](TqvGridTableViewInfo* V) -> TqvCustomGridPartViewInfo* { return V->GetHeaderViewInfo(); },
     [](TqvCustomGridPartViewInfo* P) { return TPoint{P->GetBounds().Right - 3, P->GetBounds().Top + 3}; }},
    {"Footer", [](TqvGridTableViewInfo* V) -> TqvCustomGridPartViewInfo* { return V->GetFooterViewInfo(); },
     [](TqvCustomGridPartViewInfo* P) { return TPoint{P->GetBounds().Right - 3, P->GetBounds().Bottom - 3}; }},
    {"FilterBox", [](TqvGridTableViewInfo* V) -> TqvCustomGridPartViewInfo* { return V->GetFilterViewInfo(); },
     [](TqvCustomGridPartViewInfo* P) { return TPoint{P->GetBounds().Left + P->GetBounds().Width() / 2, P->GetBounds().Top + 2}; }},
};

class GridTablePartBackground : public GridTableCustomDraw,
                                public ::testing::WithParamInterface<TPartBackgroundCase> {};

TEST_P(GridTablePartBackground, IsTheHandlersWhenItIsDone) {
  TqvGridTableView* view = AddBandsView();
  // Two 60-pixel columns on a 400-pixel grid leave background right of the cells in the header and
  // footer, where the samples fall.
  view->GetColumn(0)->SetWidth(60);
  view->GetColumn(1)->SetWidth(60);
  Relayout(view);
  TqvCustomGridPartViewInfo* part = GetParam().Part(view->GetViewInfo());
  ASSERT_TRUE(part);
  // A height above zero shows that the band is present.
  ASSERT_GT(part->GetHeight(), 0);
  std::vector<TObject*> asked;
  view->OnCustomDrawPartBackground = [&](TqvGridTableView*, TqvCanvas* ACanvas, TObject* AViewInfo, bool& ADone) {
    asked.push_back(AViewInfo);
    // For every other band the handler returns at once and leaves ADone unchanged, so those bands
    // paint as usual.
    if (AViewInfo != part) return;
    Fill(ACanvas, part->GetBounds(), clLime);
    ADone = true;
  };
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  // The band under test must be among the objects passed to the handler.
  EXPECT_NE(std::find(asked.begin(), asked.end(), part), asked.end());
  const TPoint p = GetParam().Point(part);
  EXPECT_EQ(bitmap->GetCanvas()->GetPixel(p.X, p.Y), ColorToRGB(clLime));
  // With the handler removed and the site painted again, the sample is no longer lime, so the lime
  // came from the handler.
  view->OnCustomDrawPartBackground = nullptr;
  bitmap = PaintSiteOnSentinel(view->GetSite());
  EXPECT_NE(bitmap->GetCanvas()->GetPixel(p.X, p.Y), ColorToRGB(clLime));
}

INSTANTIATE_TEST_SUITE_P(Bands, GridTablePartBackground, ::testing::ValuesIn(kPartBackgroundCases),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Moved pixels and repainted strips add up to a fresh paint

// The scroll goes from one top record (or left position) to another.
struct TScrollPixelsCase {
  const char* Name;
  // Setup runs before layout; From and To are top record indexes for the vertical test and left
  // positions for the horizontal one.
  std::function<void(TqvGridTableView*)> Setup;
  Integer From;
  Integer To;
};

class GridTableScrollPixels : public TGridTableViewTest, public ::testing::WithParamInterface<TScrollPixelsCase> {};

TEST_P(GridTableScrollPixels, MatchAFreshPaint) {
  // A height that leaves the last row cut.
  FGrid->SetBounds(0, 0, 300, 213);
  // Forty records in three columns, with the indicator shown.
  TqvGridTableView* view = AddGridTableView(3, 40);
  view->GetOptionsView()->SetIndicator(true);
  GetParam().Setup(view);
  Relayout(view);
  view->GetController()->SetTopRecordIndex(GetParam().From);
  TqvGridSite* site = view->GetSite();
  UpdateWindow(site->GetHandle());
  Pump();
  auto* painter = static_cast<TqvGridTablePainter*>(view->GetPainter());
  // Moving the image must be allowed here, otherwise the test would only compare a full repaint
  // with a fresh paint.
  ASSERT_TRUE(painter->CanScrollWindow(true));
  // After the scroll, UpdateWindow and Pump finish painting the freed strips, so what is on screen
  // is moved pixels plus repainted strips.
  view->GetController()->SetTopRecordIndex(GetParam().To);
  UpdateWindow(site->GetHandle());
  Pump();
  TOwned<TBitmap> fresh = PaintSiteOnSentinel(site);
  const TRect area = view->GetViewInfo()->GetBounds();
  Integer wrong = 0;
  TPoint first{-1, -1};
  // Compares every pixel of the view between the screen and a fresh paint, counting the
  // differences and keeping the first one for the message.
  for (Integer y = area.Top; y < area.Bottom; ++y)
    for (Integer x = area.Left; x < area.Right; ++x)
      if (ControlPixelOf(site, {x, y}).Value != ColorToRGB(fresh->GetCanvas()->GetPixel(x, y))) {
        if (wrong++ == 0) first = {x, y};
      }
  EXPECT_EQ(wrong, 0) << "first at " << first.X << "," << first.Y;
}

// Scrolls of one and three records down and one and two up; row separators 3 pixels wide with
// record 6 focused, scrolling 5 to 6; groups of three records (r / 3), scrolling 2 to 4; and
// vertical lines only.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableScrollPixels,
    ::testing::Values(
        TScrollPixelsCase{"OneDown", [](TqvGridTableView*) {}, 0, 1},
        TScrollPixelsCase{"ThreeDown", [](TqvGridTableView*) {}, 0, 3},
        TScrollPixelsCase{"OneUp", [](TqvGridTableView*) {}, 5, 4},
        TScrollPixelsCase{"TwoUp", [](TqvGridTableView*) {}, 5, 3},
        TScrollPixelsCase{"SeparatorsAndFocus",
                          [](TqvGridTableView* V) {
                            V->GetOptionsView()->SetRowSeparatorWidth(3);
                            V->GetViewData()->GetRecord(6)->SetFocused(true);
                          },
                          5, 6},
        TScrollPixelsCase{"Grouped",
                          [](TqvGridTableView* V) {
                            for (Integer r = 0; r < 40; ++r) V->GetDataController()->SetValue(r, 0, "g" + std::to_string(r / 3));
                            V->GetColumn(0)->SetGroupIndex(0);
                            Pump();
                            V->GetViewData()->Expand(true);
                          },
                          2, 4},
        TScrollPixelsCase{"VerticalLinesOnly",
                          [](TqvGridTableView* V) { V->GetOptionsView()->SetGridLines(glVertical); }, 0, 1}),
    TCaseNameFromDescription());

class GridTableHScrollPixels : public TGridTableViewTest, public ::testing::WithParamInterface<TScrollPixelsCase> {};

TEST_P(GridTableHScrollPixels, MatchAFreshPaint) {
  FGrid->SetBounds(0, 0, 300, 213);
  // Five 110-pixel columns make 550 pixels on a 300-pixel grid, so the view can scroll sideways.
  TqvGridTableView* view = AddGridTableView(5, 30);
  for (Integer i = 0; i < 5; ++i) view->GetColumn(i)->SetWidth(110);
  view->GetOptionsView()->SetFooter(true);
  TqvDataSummaryItem* item = view->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add();
  item->SetItemLink(view->GetColumn(3));
  item->SetKind(skCount);
  GetParam().Setup(view);
  Relayout(view);
  auto* controller = static_cast<TqvGridTableController*>(view->GetController());
  controller->SetLeftPos(GetParam().From);
  TqvGridSite* site = view->GetSite();
  UpdateWindow(site->GetHandle());
  Pump();
  ASSERT_TRUE(static_cast<TqvGridTablePainter*>(view->GetPainter())->CanScrollWindow(false));
  controller->SetLeftPos(GetParam().To);
  // The left position must land exactly on To, not be clamped, so the intended distance was moved.
  ASSERT_EQ(controller->GetLeftPos(), GetParam().To);
  TRect pending;
  // Unlike the vertical case, the freed strip must already be painted when SetLeftPos returns,
  // leaving no pending update.
  EXPECT_FALSE(GetUpdateRect(site->GetHandle(), &pending, FALSE)) << "the freed strip is painted at once";
  Pump();
  TOwned<TBitmap> fresh = PaintSiteOnSentinel(site);
  const TRect area = view->GetViewInfo()->GetBounds();
  Integer wrong = 0;
  TPoint first{-1, -1};
  for (Integer y = area.Top; y < area.Bottom; ++y)
    for (Integer x = area.Left; x < area.Right; ++x)
      if (ControlPixelOf(site, {x, y}).Value != ColorToRGB(fresh->GetCanvas()->GetPixel(x, y))) {
        if (wrong++ == 0) first = {x, y};
      }
  EXPECT_EQ(wrong, 0) << "first at " << first.X << "," << first.Y;
}

// Moves right by 37, left from 120 to 50, from 0 to 260, with the indicator from 10 to 90, and
// with groups of four records (r / 4) from 0 to 45.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableHScrollPixels,
    ::testing::Values(TScrollPixelsCase{"Right", [](TqvGridTableView*) {}, 0, 37},
                      TScrollPixelsCase{"Left", [](TqvGridTableView*) {}, 120, 50},
                      TScrollPixelsCase{"FurtherThanTheClient", [](TqvGridTableView*) {}, 0, 260},
                      TScrollPixelsCase{"IndicatorStays",
                                         [](TqvGridTableView* V) { V->GetOptionsView()->SetIndicator(true); }, 10, 90},
                      TScrollPixelsCase{"Grouped",
                                         [](TqvGridTableView* V) {
                                           for (Integer r = 0; r < 30; ++r)
                                             V->GetDataController()->SetValue(r, 0, "g" + std::to_string(r / 4));
                                           V->GetColumn(0)->SetGroupIndex(0);
                                           Pump();
                                           V->GetViewData()->Expand(true);
                                         },
                                         0, 45}),
    TCaseNameFromDescription());
