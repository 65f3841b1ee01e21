// Layout of the table view's rows: row heights by grid lines and options, level indents,
// separators, group footers a row carries, the preview line, the new item row, sizing by the
// mouse, counting the rows that fit.
#include <algorithm>
#include <string>

#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableLayout : public TGridTableViewTest {
 protected:
  // Lays out the new view at once, so that tests can read the row layout objects without a
  // relayout of their own.
  TqvGridTableView* AddLaidOutView(Integer AColumnCount = 2, Integer ARecordCount = 5) {
    TqvGridTableView* view = AddGridTableView(AColumnCount, ARecordCount);
    Relayout(view);
    return view;
  }
  static TqvGridRowsViewInfo* Rows(TqvGridTableView* AView) { return AView->GetViewInfo()->GetRowsViewInfo(); }
  static TqvCustomGridRowViewInfo* Row(TqvGridTableView* AView, Integer AIndex) {
    // GetMadeItem gives the row layout object at AIndex; the cast suits every kind of row, whether
    // data, group or otherwise.
    return static_cast<TqvCustomGridRowViewInfo*>(Rows(AView)->GetMadeItem(AIndex));
  }
  // Groups AView by its first column: records 0 to 2 in one group, the others in a second.
  void GroupRows(TqvGridTableView* AView) {
    TqvCustomDataController* data = AView->GetDataController();
    {
      // The values are set inside an update scope that ends at the closing brace, before the
      // column is grouped.
      TUpdateScope update(data);
      // With the default five records this gives three records in group "one" and two in group
      // "two", so the rows read: group, r0, r1, r2, group, r3, r4.
      for (Integer r = 0; r < data->GetRecordCount(); ++r) data->SetValue(r, 0, r < 3 ? "one" : "two");
    }
    AView->GetColumn(0)->SetGroupIndex(0);
    // Pending messages are processed before the groups are expanded, and the view is laid out last
    // so that the data rows inside the groups exist as row objects.
    Pump();
    AView->GetViewData()->Expand(true);
    Relayout(AView);
  }
  // The height of a row of AView's first column without lines.
  Integer PlainCellHeight(TqvGridTableView* AView) {
    TqvViewParams params;
    // The content params are taken with no record, so the font is the column's general content
    // font and not that of any one row.
    AView->GetStyles()->GetContentParams(nullptr, AView->GetColumn(0), params);
    return AView->GetColumn(0)->CalculateDefaultCellHeight(AView->GetViewInfo()->GetCanvas(), params.Font);
  }
};

// ---------------------------------------------------------------------------------------------
// Row heights

struct THeightCase {
  const char* Name;
  TqvGridLines Lines;
  Integer DataRowHeight;
  // Expected: the assigned height, or the plain cell height plus this.
  Integer ExtraOverPlain;
};

class GridTableRowHeights : public GridTableLayout, public ::testing::WithParamInterface<THeightCase> {};

TEST_P(GridTableRowHeights, FollowGridLinesAndTheOption) {
  TqvGridTableView* view = AddLaidOutView();
  view->GetOptionsView()->SetGridLines(GetParam().Lines);
  view->GetOptionsView()->SetDataRowHeight(GetParam().DataRowHeight);
  Relayout(view);
  // For example, with DataRowHeight 0 and glBoth the expected height is the plain cell height plus
  // 1 for the horizontal line; a nonzero DataRowHeight such as 20 is taken as it is, whatever the
  // lines.
  const Integer expected =
      GetParam().DataRowHeight != 0 ? GetParam().DataRowHeight : PlainCellHeight(view) + GetParam().ExtraOverPlain;
  EXPECT_EQ(Rows(view)->GetDataRowHeight(), expected);
  EXPECT_EQ(Row(view, 0)->GetHeight(), expected);
  EXPECT_EQ(Rows(view)->GetRowHeight(), expected);
}

// Only horizontal lines add a pixel to a row; vertical lines and no lines leave the plain height.
INSTANTIATE_TEST_SUITE_P(Rows, GridTableRowHeights,
                         ::testing::Values(THeightCase{"NoLines", glNone, 0, 0}, THeightCase{"Both", glBoth, 0, 1},
                                           THeightCase{"Horizontal", glHorizontal, 0, 1},
                                           THeightCase{"Vertical", glVertical, 0, 0},
                                           THeightCase{"AssignedNoLines", glNone, 20, 0},
                                           THeightCase{"AssignedBoth", glBoth, 20, 0}),
                         TCaseNameFromDescription());

TEST_F(GridTableLayout, WithoutVisibleColumnsARowIsOneLineOfText) {
  TqvGridTableView* view = AddLaidOutView(1, 3);
  view->GetColumn(0)->SetVisible(false);
  Relayout(view);
  TqvViewParams params;
  view->GetStyles()->GetContentParams(nullptr, nullptr, params);
  const Integer text = view->GetViewInfo()->GetTextLineHeight(params.Font);
  // With no visible column the row is one text line tall, plus 4 pixels of margin and 1 for the
  // horizontal grid line that glBoth draws.
  EXPECT_EQ(Rows(view)->GetDataRowHeight(), text + 4 + 1) << "Qq, the margin and the horizontal line";
  view->GetOptionsView()->SetGridLines(glNone);
  Relayout(view);
  // Without grid lines the line pixel goes away and only the text and the margin are left.
  EXPECT_EQ(Rows(view)->GetDataRowHeight(), text + 4);
}

TEST_F(GridTableLayout, TheSeparatorAddsToEachRow) {
  TqvGridTableView* view = AddLaidOutView();
  const Integer data = Rows(view)->GetDataRowHeight();
  view->GetOptionsView()->SetRowSeparatorWidth(3);
  Relayout(view);
  TqvCustomGridRowViewInfo* row = Row(view, 1);
  // The separator width is added on top of the data height, while the content height stays the
  // data height.
  EXPECT_EQ(row->GetHeight(), data + 3);
  EXPECT_EQ(Rows(view)->GetRowHeight(), data + 3);
  EXPECT_EQ(row->GetContentHeight(), data);
  // The separator takes the bottom 3 pixels of the row across its full width.
  EXPECT_EQ(row->GetSeparatorBounds(), (TRect{row->GetBounds().Left, row->GetBounds().Bottom - 3,
                                              row->GetBounds().Right, row->GetBounds().Bottom}));
  EXPECT_EQ(Row(view, 1)->GetBounds().Top, Row(view, 0)->GetBounds().Bottom) << "rows follow each other";
}

TEST_F(GridTableLayout, OnlyTheLastRowDrawsItsOwnBottomLineWithVerticalLines) {
  TqvGridTableView* view = AddLaidOutView(2, 3);
  view->GetOptionsView()->SetGridLines(glVertical);
  Relayout(view);
  const Integer data = Rows(view)->GetDataRowHeight();
  // With only vertical lines the rows draw no horizontal lines, so only the last row adds a
  // 1-pixel line under itself, at the very bottom.
  EXPECT_FALSE(Row(view, 1)->HasLastHorzGridLine());
  ASSERT_TRUE(Row(view, 2)->HasLastHorzGridLine());
  EXPECT_EQ(Row(view, 2)->GetHeight(), data + 1);
  const TRect bounds = Row(view, 2)->GetBounds();
  EXPECT_EQ(Row(view, 2)->GetLastHorzGridLineBounds(), (TRect{bounds.Left, bounds.Bottom - 1, bounds.Right, bounds.Bottom}));
  view->GetOptionsView()->SetRowSeparatorWidth(1);
  Relayout(view);
  // Once a separator is set, the separator is drawn under the last row in place of that line.
  EXPECT_FALSE(Row(view, 2)->HasLastHorzGridLine()) << "the separator closes the rows";
}

struct TFocusRectCase {
  const char* Name;
  TqvGridLines Lines;
  Integer RightLess;
  Integer BottomLess;
};

class GridTableFocusRect : public GridTableLayout, public ::testing::WithParamInterface<TFocusRectCase> {};

TEST_P(GridTableFocusRect, LeavesTheGridLinesOut) {
  TqvGridTableView* view = AddLaidOutView();
  view->GetOptionsView()->SetGridLines(GetParam().Lines);
  Relayout(view);
  TqvCustomGridRowViewInfo* row = Row(view, 0);
  const TRect bounds = row->GetBounds();
  // The focus rectangle covers the content height less the pixels that the grid lines take on the
  // right and at the bottom; the cases below give how many each kind of grid line takes.
  EXPECT_EQ(row->GetFocusRectBounds(), (TRect{bounds.Left, bounds.Top, bounds.Right - GetParam().RightLess,
                                              bounds.Top + row->GetContentHeight() - GetParam().BottomLess}));
}

// Per the cases, horizontal lines cost a pixel on the right as well as at the bottom, vertical
// lines only on the right, and no lines leave the rectangle whole.
INSTANTIATE_TEST_SUITE_P(Rows, GridTableFocusRect,
                         ::testing::Values(TFocusRectCase{"Both", glBoth, 1, 1}, TFocusRectCase{"None", glNone, 0, 0},
                                           TFocusRectCase{"Vertical", glVertical, 1, 0},
                                           TFocusRectCase{"Horizontal", glHorizontal, 1, 1}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Groups: indents, separators, footers

TEST_F(GridTableLayout, GroupedRowsAreIndentedByLevel) {
  TqvGridTableView* view = AddLaidOutView(2, 5);
  GroupRows(view);
  const Integer indent = view->GetViewInfo()->GetLevelIndent();
  ASSERT_GT(indent, 0);
  TqvCustomGridRowViewInfo* group = Row(view, 0);
  TqvCustomGridRowViewInfo* data = Row(view, 1);
  EXPECT_TRUE(group->InheritsFrom<TqvGridGroupRowViewInfo>());
  EXPECT_TRUE(data->InheritsFrom<TqvGridDataRowViewInfo>());
  // The group row starts at the row's left edge, while a data row in it starts one level indent
  // further in and is that much narrower.
  EXPECT_EQ(group->GetContentLeft(), group->GetBounds().Left);
  EXPECT_EQ(data->GetContentLeft(), data->GetBounds().Left + indent);
  EXPECT_EQ(data->GetContentWidth(), data->GetWidth() - indent);
  EXPECT_EQ(group->GetHeight(), Rows(view)->GetGroupRowHeight());
}

TEST_F(GridTableLayout, ASeparatorUnderTheLastRowOfAGroupReachesOverItsIndent) {
  TqvGridTableView* view = AddLaidOutView(2, 5);
  view->GetOptionsView()->SetRowSeparatorWidth(2);
  GroupRows(view);
  const Integer indent = view->GetViewInfo()->GetLevelIndent();
  TqvCustomGridRowViewInfo* inside = Row(view, 1);
  TqvCustomGridRowViewInfo* last = Row(view, 3);
  // The asserts check that row 1 sits inside the first group and row 3 (r2) closes it, which is
  // what the separator checks below depend on.
  ASSERT_FALSE(inside->ClosesGroupAt(0));
  ASSERT_TRUE(last->ClosesGroupAt(0));
  EXPECT_EQ(inside->GetSeparatorBounds().Left, inside->GetContentLeft());
  // Only the separator under the row that closes the group reaches back over the level indent;
  // inside the group it starts at the content.
  EXPECT_EQ(last->GetSeparatorBounds().Left, last->GetContentLeft() - indent);
  EXPECT_EQ(last->GetSeparatorBounds().Height(), 2);
}

struct TFooterCase {
  const char* Name;
  TqvGridGroupFootersMode Mode;
  // The footer levels expected on the row that closes both groups, and on the row that closes only
  // the inner one.
  std::vector<Integer> LastRowLevels;
  std::vector<Integer> InnerRowLevels;
};

class GridTableGroupFooters : public GridTableLayout, public ::testing::WithParamInterface<TFooterCase> {};

// Two grouping levels: the last data row closes both groups, the last row of an inner group
// only the inner one.
TEST_P(GridTableGroupFooters, BelongToTheRowsThatCloseGroups) {
  TqvGridTableView* view = AddLaidOutView(3, 4);
  // The rows are laid out in the order given in the next comment, so rows 2, 3 and 5 are r0, r1
  // and r2.
  GroupInTwoLevels(view, GetParam().Mode);
  // a, x, r0, r1, y, r2, b, z, r3
  auto levelsOf = [&](Integer ARow) {
    auto* row = static_cast<TqvCustomGridRowViewInfo*>(Rows(view)->GetItem(ARow));
    // A vector holding -1 stands for a missing row, so a row that was not laid out fails the
    // comparison and does not pass as a row with no footers.
    return row ? row->GetFootersViewInfo()->GetLevels() : std::vector<Integer>{-1};
  };
  EXPECT_EQ(levelsOf(3), GetParam().InnerRowLevels) << "r1 closes the group x";
  EXPECT_EQ(levelsOf(5), GetParam().LastRowLevels) << "r2 closes y and a";
  EXPECT_EQ(levelsOf(2), std::vector<Integer>{}) << "r0 closes nothing";
}

// With invisible footers no row carries any, and the two visible modes each give the levels listed
// for them.
INSTANTIATE_TEST_SUITE_P(Rows, GridTableGroupFooters,
                         ::testing::Values(TFooterCase{"Invisible", gfInvisible, {}, {}},
                                           TFooterCase{"WhenExpanded", gfVisibleWhenExpanded, {0, 1}, {0}},
                                           TFooterCase{"Always", gfAlwaysVisible, {1, 2}, {1}}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Preview

TEST_F(GridTableLayout, APreviewOfFixedLinesIsThatManyTextLines) {
  TqvGridTableView* view = AddLaidOutView(3, 3);
  TqvGridPreview* preview = view->GetPreview();
  preview->SetColumn(view->GetColumn(2));
  // With the automatic height turned off, no line count set and three columns, the expected height
  // below is three text lines.
  preview->SetAutoHeight(false);
  preview->SetVisible(true);
  Relayout(view);
  TqvViewParams params;
  view->GetStyles()->GetPreviewParams(nullptr, view->GetColumn(2), params);
  const Integer line = view->GetViewInfo()->GetTextLineHeight(params.Font);
  auto* row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 0));
  // Three text lines plus 4 pixels of margin and 1 for the grid line under the preview.
  EXPECT_EQ(row->GetPreviewHeight(), 3 * line + 4 + 1);
  EXPECT_EQ(row->GetHeight(), Rows(view)->GetDataRowHeight() + row->GetPreviewHeight());
  // Below the cells, the cells area ends one data row height under the row top and the preview
  // starts right there.
  EXPECT_EQ(row->GetCellsAreaBounds().Bottom, row->GetBounds().Top + Rows(view)->GetDataRowHeight());
  EXPECT_EQ(row->GetPreviewBounds().Top, row->GetCellsAreaBounds().Bottom);
  // Moving the preview above the cells puts it at the row top and pushes the cells down by its
  // height.
  preview->SetPlace(ppTop);
  Relayout(view);
  row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 0));
  EXPECT_EQ(row->GetPreviewBounds().Top, row->GetBounds().Top);
  EXPECT_EQ(row->GetCellsAreaBounds().Top, row->GetBounds().Top + row->GetPreviewHeight());
  preview->SetMaxLineCount(0);
  Relayout(view);
  // With the automatic height off, a line count of 0 gives no preview height at all.
  EXPECT_EQ(static_cast<TqvGridDataRowViewInfo*>(Row(view, 0))->GetPreviewHeight(), 0) << "0 stays 0";
}

TEST_F(GridTableLayout, AnAutomaticPreviewIsAsHighAsItsTextUpToTheLineCount) {
  TqvGridTableView* view = AddLaidOutView(2, 2);
  TqvCustomDataController* data = view->GetDataController();
  data->SetValue(0, 1, "short");
  // Four words of 400 characters each; the check below expects them to stop at three lines.
  data->SetValue(1, 1, String(400, 'w') + " " + String(400, 'w') + " " + String(400, 'w') + " " + String(400, 'w'));
  TqvGridPreview* preview = view->GetPreview();
  preview->SetColumn(view->GetColumn(1));
  preview->SetVisible(true);
  Relayout(view);
  TqvViewParams params;
  view->GetStyles()->GetPreviewParams(nullptr, view->GetColumn(1), params);
  const Integer line = view->GetViewInfo()->GetTextLineHeight(params.Font);
  // The short text takes one line, with the same 4-pixel margin and 1-pixel line as the fixed
  // preview.
  EXPECT_EQ(static_cast<TqvGridDataRowViewInfo*>(Row(view, 0))->GetPreviewHeight(), line + 4 + 1);
  EXPECT_EQ(static_cast<TqvGridDataRowViewInfo*>(Row(view, 1))->GetPreviewHeight(), 3 * line + 4 + 1)
      << "four long words wrap to three lines at most";
}

TEST_F(GridTableLayout, AnAutomaticPreviewShrinksWhenTheGridWidens) {
  // The grid starts 120 pixels wide, so the ten words of the preview must wrap.
  FForm->SetBounds(0, 0, 1000, 400);
  FGrid->SetBounds(10, 10, 120, 200);
  TqvGridTableView* view = AddLaidOutView(2, 1);
  view->GetOptionsView()->SetColumnAutoWidth(true);
  view->GetDataController()->SetValue(0, 1, "one two three four five six seven eight nine ten");
  TqvGridPreview* preview = view->GetPreview();
  preview->SetColumn(view->GetColumn(1));
  // Here the automatic height is left on, and a line count of 0 does not give an empty preview:
  // the narrow layout is expected to wrap past one line.
  preview->SetMaxLineCount(0);
  preview->SetVisible(true);
  Relayout(view);
  const Integer narrow = static_cast<TqvGridDataRowViewInfo*>(Row(view, 0))->GetPreviewHeight();
  FGrid->SetBounds(10, 10, 900, 200);
  // Processing messages lets the resize lay the view out again without a call to Relayout.
  Pump();
  auto* row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 0));
  TqvViewParams params;
  view->GetStyles()->GetPreviewParams(nullptr, view->GetColumn(1), params);
  const Integer line = view->GetViewInfo()->GetTextLineHeight(params.Font);
  EXPECT_GT(narrow, line + 4 + 1) << "wrapped while narrow";
  EXPECT_EQ(row->GetPreviewHeight(), line + 4 + 1) << "one line once wide";
  // The row grows and shrinks with its preview, so its height stays the data height plus the
  // preview height.
  EXPECT_EQ(row->GetHeight(), Rows(view)->GetDataRowHeight() + row->GetPreviewHeight());
}

// ---------------------------------------------------------------------------------------------
// New item row

TEST_F(GridTableLayout, TheNewItemRowSitsAboveTheRows) {
  TqvGridTableView* view = AddLaidOutView(2, 3);
  view->GetOptionsView()->SetNewItemRow(true);
  view->GetOptionsView()->SetNewItemRowSeparatorWidth(4);
  Relayout(view);
  TqvGridNewItemRowViewInfo* newItem = Rows(view)->GetNewItemRowViewInfo();
  ASSERT_NE(newItem, nullptr);
  const Integer data = Rows(view)->GetDataRowHeight();
  // The new item row is one data row plus its 4-pixel separator, and it takes the top of the
  // client area, with the rows area starting under it.
  EXPECT_EQ(newItem->GetHeight(), data + 4);
  EXPECT_EQ(newItem->GetSeparatorBounds().Height(), 4);
  EXPECT_EQ(newItem->GetBounds().Top, view->GetViewInfo()->GetClientBounds().Top);
  EXPECT_EQ(Rows(view)->GetRowsAreaBounds().Top, newItem->GetBounds().Bottom);
  EXPECT_EQ(Row(view, 0)->GetBounds().Top, newItem->GetBounds().Bottom);
  EXPECT_EQ(newItem->GetText(), "Click here to add a new row");
  // The new item row is not counted among the rows, yet it is visible.
  EXPECT_TRUE(newItem->GetVisible()) << "shown though not a counted row";
  // A 2000-pixel column makes the row content wider than the client area.
  view->GetColumn(0)->SetWidth(2000);
  Relayout(view);
  newItem = Rows(view)->GetNewItemRowViewInfo();
  ASSERT_GT(newItem->GetRecordContentBounds().Right, view->GetViewInfo()->GetClientBounds().Right);
  // The info text ends at the right edge of the scrolling area and not at the row's far right
  // edge.
  EXPECT_EQ(newItem->GetInfoTextBounds().Right, view->GetViewInfo()->GetHScrollAreaBounds().Right)
      << "the text centres in the visible part of a wide row";
  view->GetDataController()->SetNewItemRowFocused(true);
  view->SetFocused(true);
  ASSERT_TRUE(view->IsFocused());
  // Once the new item row holds the focus in a focused view, its info text is gone.
  EXPECT_EQ(newItem->GetText(), "") << "a focused new item row shows its cells";
}

// ---------------------------------------------------------------------------------------------
// Sizing by the mouse

TEST_F(GridTableLayout, SizingARowSetsTheDataRowHeightLessItsOtherParts) {
  TqvGridTableView* view = AddLaidOutView(2, 3);
  view->GetOptionsView()->SetRowSeparatorWidth(2);
  Relayout(view);
  TqvCustomGridRowViewInfo* row = Row(view, 0);
  // A row can be sized only once DataRowSizing is set in the customize options.
  EXPECT_FALSE(row->CanSize());
  view->GetOptionsCustomize()->DataRowSizing = true;
  EXPECT_TRUE(row->CanSize());
  Integer height = -10;
  // CheckHeight raises a height that is too small to the part that is not data; here that is the
  // 2-pixel separator, so -10 becomes 2.
  row->CheckHeight(height);
  EXPECT_EQ(height, 2) << "no data height, the separator kept";
  row->SetHeight(40);
  // The dragged height of 40 less the 2-pixel separator is stored as a data row height of 38.
  EXPECT_EQ(view->GetOptionsView()->GetDataRowHeight(), 38);
}

TEST_F(GridTableLayout, SizingAGroupRowSetsTheGroupRowHeight) {
  TqvGridTableView* view = AddLaidOutView(2, 5);
  GroupRows(view);
  TqvCustomGridRowViewInfo* group = Row(view, 0);
  EXPECT_FALSE(group->CanSize());
  view->GetOptionsCustomize()->GroupRowSizing = true;
  EXPECT_TRUE(group->CanSize());
  // Setting the height that the group row already has leaves the option at 0.
  group->SetHeight(group->GetHeight());
  EXPECT_EQ(view->GetOptionsView()->GetGroupRowHeight(), 0) << "an unchanged height is not stored";
  group->SetHeight(33);
  EXPECT_EQ(view->GetOptionsView()->GetGroupRowHeight(), 33);
}

}  // namespace

namespace {

class GridTableDataCells : public GridTableLayout {};

TEST_F(GridTableDataCells, StandSideBySideAsWideAsTheirColumns) {
  TqvGridTableView* view = AddLaidOutView(3, 3);
  view->GetColumn(0)->SetWidth(40);
  view->GetColumn(1)->SetWidth(60);
  view->GetColumn(2)->SetWidth(50);
  view->GetColumn(1)->SetVisible(false);
  Relayout(view);
  auto* row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 1));
  // Column 1 is hidden, so the row holds only the cells for columns 0 and 2.
  ASSERT_EQ(row->GetCellCount(), 2);
  const TRect area = row->GetCellsAreaBounds();
  // The first cell starts at the cells area's left, 40 pixels wide and as high as the data part of
  // the row.
  EXPECT_EQ(row->GetCellViewInfo(0)->GetBounds(), (TRect{area.Left, area.Top, area.Left + 40, area.Top + row->GetDataHeight()}));
  // The second cell follows right after the first and belongs to column 2, since the hidden column
  // leaves no gap and has no cell.
  EXPECT_EQ(row->GetCellViewInfo(1)->GetBounds().Left, area.Left + 40);
  EXPECT_EQ(row->GetCellViewInfo(1)->GetItem(), view->GetColumn(2));
  EXPECT_EQ(row->GetCellBoundsForItem(view->GetColumn(2)), row->GetCellViewInfo(1)->GetBounds());
  EXPECT_EQ(row->GetCellViewInfoByItem(view->GetColumn(1)), nullptr);
}

struct TCellBorderCase {
  const char* Name;
  TqvGridLines Lines;
  TqvBorders Inner;
  TqvBorders Rightmost;
};

class GridTableCellBorders : public GridTableLayout, public ::testing::WithParamInterface<TCellBorderCase> {};

TEST_P(GridTableCellBorders, FollowTheGridLines) {
  TqvGridTableView* view = AddLaidOutView(2, 2);
  view->GetOptionsView()->SetGridLines(GetParam().Lines);
  Relayout(view);
  auto* row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 0));
  // The inner cell and the rightmost cell are checked apart, because their borders can differ.
  EXPECT_EQ(row->GetCellViewInfo(0)->GetBorders(), GetParam().Inner);
  EXPECT_EQ(row->GetCellViewInfo(1)->GetBorders(), GetParam().Rightmost);
  // Cell borders are drawn in the grid line colour set in the view options.
  EXPECT_EQ(row->GetCellViewInfo(0)->GetBorderColor(bRight), view->GetOptionsView()->GetGridLineColor());
}

constexpr TqvBorders kRight = qvBorder(bRight), kBottom = qvBorder(bBottom);

// With horizontal lines only, the inner cells draw just their bottom border, while the rightmost
// cell also draws its right one.
INSTANTIATE_TEST_SUITE_P(Rows, GridTableCellBorders,
                         ::testing::Values(TCellBorderCase{"Both", glBoth, kRight | kBottom, kRight | kBottom},
                                           TCellBorderCase{"Vertical", glVertical, kRight, kRight},
                                           TCellBorderCase{"Horizontal", glHorizontal, kBottom, kRight | kBottom},
                                           TCellBorderCase{"None", glNone, 0, 0}),
                         TCaseNameFromDescription());

struct TPreviewPlaceCase {
  const char* Name;
  TqvGridPreviewPlace Place;
  // The line's own bottom border; above the cells the cells' grid line closes it.
  bool Bottom;
};

class GridTablePreviewCell : public GridTableLayout, public ::testing::WithParamInterface<TPreviewPlaceCase> {};

TEST_P(GridTablePreviewCell, FillsThePreviewLineAndNamesThePreviewColumn) {
  TqvGridTableView* view = AddLaidOutView(3, 3);
  TqvGridPreview* preview = view->GetPreview();
  preview->SetColumn(view->GetColumn(2));
  preview->SetPlace(GetParam().Place);
  preview->SetVisible(true);
  Relayout(view);
  auto* row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 1));
  TqvGridPreviewCellViewInfo* cell = row->GetPreviewViewInfo();
  ASSERT_NE(cell, nullptr);
  EXPECT_EQ(cell->GetBounds(), row->GetPreviewBounds());
  EXPECT_EQ(cell->GetItem(), view->GetColumn(2));
  // Whether the preview cell has its own bottom border depends on the place: below the cells it
  // does, above them it does not.
  EXPECT_EQ((cell->GetBorders() & qvBorder(bBottom)) != 0, GetParam().Bottom);
  EXPECT_NE(cell->GetBorders() & qvBorder(bRight), 0);
  const TRect r = cell->GetBounds();
  // A point 2 pixels inside the preview's top left corner must hit the preview, and the hit names
  // the preview column.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest({r.Left + 2, r.Top + 2});
  ASSERT_NE(hitTest, nullptr);
  EXPECT_EQ(hitTest->GetHitTestCode(), TqvGridPreviewHitTest::HitTestCode());
  EXPECT_EQ(As<TqvGridPreviewHitTest>(hitTest.get())->GetItem(), view->GetColumn(2));
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TqvViewParams params;
  view->GetStyles()->GetPreviewParams(row->GetGridRecord(), view->GetColumn(2), params);
  // The pixels 2 pixels inside the left and right edges lie in the indents, so they must show the
  // preview background colour.
  EXPECT_EQ(bitmap->GetCanvas()->GetPixel(r.Left + 2, r.Top + 2), ColorToRGB(params.Color)) << "the left indent";
  EXPECT_EQ(bitmap->GetCanvas()->GetPixel(r.Right - 3, r.Top + 2), ColorToRGB(params.Color)) << "the right indent";
  // Offsetting the row moves its preview cell too, so the cell's top still matches the row's
  // preview bounds.
  Row(view, 0)->Offset(0, 5);
  EXPECT_EQ(static_cast<TqvGridDataRowViewInfo*>(Row(view, 0))->GetPreviewViewInfo()->GetBounds().Top,
            static_cast<TqvGridDataRowViewInfo*>(Row(view, 0))->GetPreviewBounds().Top)
      << "the line moves with its row";
  preview->SetVisible(false);
  Relayout(view);
  // Once the preview is hidden the row has no preview cell at all.
  EXPECT_EQ(static_cast<TqvGridDataRowViewInfo*>(Row(view, 1))->GetPreviewViewInfo(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Places, GridTablePreviewCell,
                         ::testing::Values(TPreviewPlaceCase{"Below", ppBottom, true},
                                           TPreviewPlaceCase{"Above", ppTop, false}),
                         TCaseNameFromDescription());

// A row's preview line is coloured as its data cells: the selection colours while the row is
// selected in the focused grid, the inactive ones while it is selected in a grid without the
// focus, and the preview style (its text colour on the content colour) otherwise.
struct TPreviewColourCase {
  const char* Name;
  bool Selected;
  bool Focused;
  TColor Background;
  TColor Text;
  // Prints only the case name when a parameter is shown in test output.
  friend void PrintTo(const TPreviewColourCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class GridTablePreviewColours : public GridTableLayout, public ::testing::WithParamInterface<TPreviewColourCase> {};

TEST_P(GridTablePreviewColours, FollowTheRowsDataCells) {
  const TPreviewColourCase& c = GetParam();
  TqvGridTableView* view = AddLaidOutView(3, 3);
  view->GetPreview()->SetColumn(view->GetColumn(2));
  view->GetPreview()->SetVisible(true);
  // Multiple selection lets row 1 be selected while the focused view is kept.
  view->GetOptionsSelection()->SetMultiSelect(true);
  view->GetSite()->SetFocus();
  if (c.Selected) {
    view->GetController()->SetFocusedRowIndex(1);
    view->GetDataController()->ChangeRowSelection(1, true);
  }
  // Clearing the window focus leaves row 1 selected in a grid that no longer has the focus.
  if (!c.Focused) ::SetFocus(nullptr);
  Relayout(view);
  auto* row = static_cast<TqvGridDataRowViewInfo*>(Row(view, 1));
  const TRect preview = row->GetPreviewViewInfo()->GetBounds();
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  // Reads the painted pixel at x, y from the top left corner of the preview.
  auto at = [&](int x, int y) { return bitmap->GetCanvas()->GetPixel(preview.Left + x, preview.Top + y); };
  EXPECT_EQ(at(2, 2), ColorToRGB(c.Background)) << "the left indent";
  const COLORREF text = ColorToRGB(c.Text), back = ColorToRGB(c.Background);
  auto nearer = [&](COLORREF p) {
    // The distance between two colours is the sum of the differences of their red, green and blue
    // parts.
    auto d = [](COLORREF a, COLORREF b) {
      return std::abs(GetRValue(a) - GetRValue(b)) + std::abs(GetGValue(a) - GetGValue(b)) +
             std::abs(GetBValue(a) - GetBValue(b));
    };
    // A pixel counts as ink when it is nearer the text colour than the background colour and is
    // not the sentinel colour.
    return d(p, text) < d(p, back) && p != ColorToRGB(kGridSentinel);
  };
  Integer ink = 0;
  // The scan skips the left indent as well as the last column and the last row of pixels, where
  // the borders are drawn.
  for (int y = 0; y < preview.Height() - 1; ++y)
    for (int x = view->GetPreview()->GetLeftIndent(); x < preview.Width() - 1; ++x) ink += nearer(at(x, y));
  EXPECT_GT(ink, 0) << "the preview text in its colour";
}

INSTANTIATE_TEST_SUITE_P(
    Rows, GridTablePreviewColours,
    ::testing::Values(TPreviewColourCase{"Selected", true, true, clHighlight, clHighlightText},
                      TPreviewColourCase{"SelectedWithoutTheFocus", true, false, clBtnFace, clBtnText},
                      TPreviewColourCase{"Unselected", false, true, clWindow, clBlue}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Measuring for a master

struct TMeasureHeightCase {
  const char* Name;
  Integer Records;
  Integer MaxHeight;
  bool FullyVisible;
};

class GridTableMeasureHeight : public GridTableLayout, public ::testing::WithParamInterface<TMeasureHeightCase> {};

// MeasureHeight lays the view out, counts the rows that fit within the maximum and adds the parts
// above and below the rows.
TEST_P(GridTableMeasureHeight, ReachesTheLastLaidOutRowAndTheBottomParts) {
  const TMeasureHeightCase& c = GetParam();
  TqvGridTableView* view = AddLaidOutView(2, c.Records);
  view->GetOptionsView()->SetFooter(true);
  Relayout(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  Integer height = 0;
  bool fully = false;
  viewInfo->MeasureHeight(c.MaxHeight, height, fully);
  EXPECT_EQ(fully, c.FullyVisible);
  // The measuring layout leaves the site parked at qvGridSiteParkedLeft, out of sight.
  EXPECT_EQ(view->GetSite()->GetLeft(), qvGridSiteParkedLeft) << "laid out out of sight";
  TqvGridRowsViewInfo* rows = Rows(view);
  if (c.Records == 0) {
    // With no records, the measured height leaves room for one empty data row beside the parts
    // that are not records.
    EXPECT_EQ(height, viewInfo->GetNonRecordsAreaHeight() + rows->GetDataRowHeight());
  } else {
    const Integer rowHeight = Row(view, 0)->GetHeight();
    const Integer laidOut = rows->GetVisibleCount();
    // The rows here are all alike, so the height is the top parts plus the laid out rows times one
    // row's height plus the bottom parts.
    EXPECT_EQ(height, viewInfo->GetTopPartsHeight() + laidOut * rowHeight + viewInfo->GetBottomPartsHeight());
    if (c.FullyVisible) {
      EXPECT_EQ(laidOut, c.Records);
    } else {
      // When rows are left over, the rows take up the space offered until less than one row is
      // left.
      EXPECT_GT(height, c.MaxHeight - rowHeight) << "the rows fill what the master offers";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableMeasureHeight,
                         ::testing::Values(TMeasureHeightCase{"AllFit", 3, 1000, true},
                                           TMeasureHeightCase{"TooManyRows", 40, 150, false},
                                           TMeasureHeightCase{"NoRecords", 0, 1000, true}),
                         TCaseNameFromDescription());

struct TMeasureWidthCase {
  const char* Name;
  bool AutoWidth;
  bool Indicator;
  Integer MaxWidth;
};

class GridTableMeasureWidth : public GridTableLayout, public ::testing::WithParamInterface<TMeasureWidthCase> {};

TEST_P(GridTableMeasureWidth, IsTheDataWidthOrTheClientWidthWithinTheMaximum) {
  const TMeasureWidthCase& c = GetParam();
  TqvGridTableView* view = AddLaidOutView(3, 3);
  for (Integer i = 0; i < 3; ++i) view->GetColumn(i)->SetWidth(70);
  view->GetOptionsView()->SetColumnAutoWidth(c.AutoWidth);
  view->GetOptionsView()->SetIndicator(c.Indicator);
  Relayout(view);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  Integer width = 0;
  viewInfo->MeasureWidth(c.MaxWidth, width);
  // Three columns of 70 pixels give a data width of 210 plus the indicator; with auto width the
  // view takes the client width instead.
  Integer expected = c.AutoWidth ? view->GetSite()->GetClientWidth() : viewInfo->GetIndicatorWidth() + 210;
  if (view->GetSite()->IsVScrollBarVisible()) expected += view->GetSite()->GetVScrollBar()->GetWidth();
  // The width is cut to the maximum; for example, in the CutToTheMaximum case the indicator plus
  // 210 is over 100, so 100 is reported.
  EXPECT_EQ(width, std::min(expected, c.MaxWidth));
  if (c.Indicator) {
    EXPECT_GT(viewInfo->GetIndicatorWidth(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableMeasureWidth,
                         ::testing::Values(TMeasureWidthCase{"Data", false, false, 1000},
                                           TMeasureWidthCase{"DataAndIndicator", false, true, 1000},
                                           TMeasureWidthCase{"AutoWidthTakesTheClient", true, false, 1000},
                                           TMeasureWidthCase{"CutToTheMaximum", false, true, 100}),
                         TCaseNameFromDescription());

}  // namespace
