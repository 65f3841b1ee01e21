// Group rows and master rows of the table view: the group cell and its text, heights, expand
// buttons, footers of collapsed groups, the separators and borders that join the indents, and
// expanding a master row with its details.
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Fixture helpers that build a grouped table view, fetch one of its group rows and expand every
// group; tests must call Relayout after each option change before reading the rows.
class GridGroupRows : public TGridTableViewTest {
 protected:
  // "Country" and "Name" columns, grouped by country: France (2), Germany (2), Italy (1).
  TqvGridTableView* AddGroupedView() {
    TqvGridTableView* view = AddGridTableView(0, 0);
    AddStringColumn(view, "Country");
    AddStringColumn(view, "Name");
    const std::vector<std::pair<String, String>> records{
        {"France", "TF1"}, {"Germany", "ARD"}, {"France", "M6"}, {"Germany", "ZDF"}, {"Italy", "RAI"}};
    TqvCustomDataController* data = view->GetDataController();
    {
      // All five records are written inside this scope, and the scope closes before grouping is
      // set, so grouping sees the finished data.
      TUpdateScope update(data);
      data->SetRecordCount(static_cast<Integer>(records.size()));
      for (size_t r = 0; r < records.size(); ++r) {
        data->SetValue(static_cast<Integer>(r), 0, records[r].first);
        data->SetValue(static_cast<Integer>(r), 1, records[r].second);
      }
    }
    // Grouping by Country gives three collapsed group rows. The tests rely on row 0 being France,
    // row 1 Germany and row 2 Italy.
    view->GetColumn(0)->SetGroupIndex(0);
    Relayout(view);
    return view;
  }
  // The dynamic_cast yields nullptr when the row at ARow is a data row rather than a group row,
  // which is why callers assert non-null.
  static TqvGridGroupRowViewInfo* GroupRow(TqvGridTableView* AView, Integer ARow) {
    return dynamic_cast<TqvGridGroupRowViewInfo*>(AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow));
  }
  void ExpandAll(TqvGridTableView* AView) {
    // With a second grouping column, this also opens the inner groups, so row 1 becomes the first
    // inner group under France.
    AView->GetViewData()->Expand(true);
    Relayout(AView);
  }
};

TEST_F(GridGroupRows, TheGroupCellShowsTheGroupTextRightOfTheExpandButton) {
  TqvGridTableView* view = AddGroupedView();
  TqvGridGroupRowViewInfo* row = GroupRow(view, 0);
  ASSERT_NE(row, nullptr);
  TqvGridGroupCellViewInfo* cell = row->GetCellViewInfo();
  // The level indent is the unit for this layout: the expand button must fit within the first
  // indent of the cell, and the text starts one indent right of the content.
  const Integer indent = view->GetViewInfo()->GetLevelIndent();
  EXPECT_EQ(cell->GetText(), "Country : France");
  EXPECT_EQ(cell->GetBounds().Left, row->GetContentLeft());
  EXPECT_EQ(cell->GetBounds().Right, row->GetBounds().Right);
  EXPECT_EQ(cell->GetTextAreaBounds().Left, cell->GetContentBounds().Left + indent);
  const TRect button = row->GetExpandButtonBounds();
  EXPECT_FALSE(button.IsEmpty());
  EXPECT_GE(button.Left, cell->GetBounds().Left);
  EXPECT_LE(button.Right, cell->GetBounds().Left + indent);
  EXPECT_GE(button.Top, cell->GetBounds().Top);
  EXPECT_LE(button.Bottom, cell->GetBounds().Bottom);
}

TEST_F(GridGroupRows, ANestedGroupRowStartsOneIndentFurtherRight) {
  TqvGridTableView* view = AddGroupedView();
  // Grouping by Name as well nests one group level inside each country.
  view->GetColumn(1)->SetGroupIndex(1);
  ExpandAll(view);
  TqvGridGroupRowViewInfo* outer = GroupRow(view, 0);
  TqvGridGroupRowViewInfo* inner = GroupRow(view, 1);
  ASSERT_NE(outer, nullptr);
  ASSERT_NE(inner, nullptr);
  const Integer indent = view->GetViewInfo()->GetLevelIndent();
  EXPECT_EQ(inner->GetCellViewInfo()->GetBounds().Left, outer->GetCellViewInfo()->GetBounds().Left + indent);
  // Both cells end at the row's right edge, so moving the left edge by one indent shrinks the
  // width by the same amount.
  EXPECT_EQ(inner->GetCellViewInfo()->GetBounds().Width(), outer->GetCellViewInfo()->GetBounds().Width() - indent);
  EXPECT_EQ(inner->GetExpandButtonBounds().Left, outer->GetExpandButtonBounds().Left + indent);
}

struct TGroupHeightCase {
  const char* Name;
  TqvGridLines GridLines;
  Integer FontSize;
  // Zero means no assigned height, so the row follows the text or the button; any other value is
  // used as given.
  Integer GroupRowHeight;
  Integer Expected;
};

class GridGroupRowHeights : public GridGroupRows, public ::testing::WithParamInterface<TGroupHeightCase> {};

// With cell auto height and no GroupRowHeight a group row is as high as "Qq" in its font or the
// expand button, whichever is higher, + 4, + 1 for horizontal grid lines; an assigned height
// holds as it is. On the headless screen "Qq" is 10 pixels high at 6 points and 38 at 24; the
// ultra-flat expand button is 11 pixels.
TEST_P(GridGroupRowHeights, FollowTheTextOrTheButtonOrTheAssignedHeight) {
  const TGroupHeightCase& c = GetParam();
  TqvGridTableView* view = AddGroupedView();
  auto* group = New<TqvStyle>(FForm);
  group->GetFont()->SetSize(c.FontSize);
  view->GetStyles()->SetGroup(group);
  view->GetOptionsView()->SetCellAutoHeight(true);
  view->GetOptionsView()->SetGridLines(c.GridLines);
  view->GetOptionsView()->SetGroupRowHeight(c.GroupRowHeight);
  Relayout(view);
  TqvGridGroupRowViewInfo* row = GroupRow(view, 0);
  ASSERT_NE(row, nullptr);
  // For example, at 6 points "Qq" is 10 pixels, smaller than the 11-pixel button, so with both
  // grid lines the height is 11 + 4 + 1 = 16. At 24 points with vertical lines only it is 38 + 4 =
  // 42.
  EXPECT_EQ(row->GetContentHeight(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridGroupRowHeights,
    ::testing::Values(TGroupHeightCase{"SmallTextBothLines", glBoth, 6, 0, 11 + 4 + 1},
                      TGroupHeightCase{"SmallTextNoLines", glNone, 6, 0, 11 + 4},
                      TGroupHeightCase{"LargeTextHorizontalLines", glHorizontal, 24, 0, 38 + 4 + 1},
                      TGroupHeightCase{"LargeTextVerticalLines", glVertical, 24, 0, 38 + 4},
                      TGroupHeightCase{"Assigned", glBoth, 24, 40, 40}),
    TCaseNameFromDescription());

TEST_F(GridGroupRows, ACollapsedGroupCarriesItsOwnFooterOnlyWhenFootersAlwaysShow) {
  TqvGridTableView* view = AddGroupedView();
  view->GetOptionsView()->SetGroupFooters(gfVisibleWhenExpanded);
  Relayout(view);
  // With footers shown only when expanded, a collapsed group has none.
  EXPECT_FALSE(GroupRow(view, 0)->HasFooter(0));
  view->GetOptionsView()->SetGroupFooters(gfAlwaysVisible);
  Relayout(view);
  TqvGridGroupRowViewInfo* collapsed = GroupRow(view, 0);
  EXPECT_TRUE(collapsed->HasFooter(0));
  // The collapsed France row carries the footer of level 0 only.
  EXPECT_EQ(collapsed->GetFootersViewInfo()->GetLevels(), std::vector<Integer>{0});
  ExpandAll(view);
  EXPECT_FALSE(GroupRow(view, 0)->HasFooter(0)) << "an expanded group's footer follows its last row";
}

TEST_F(GridGroupRows, AnExpandedRowsSeparatorLeavesTheGapUnderItsButton) {
  TqvGridTableView* view = AddGroupedView();
  // A separator width of 3 is checked as the separator's height after expanding.
  view->GetOptionsView()->SetRowSeparatorWidth(3);
  Relayout(view);
  TqvGridGroupRowViewInfo* collapsed = GroupRow(view, 0);
  // A collapsed row has no gap; its separator spans from common.Left, the reference edge used
  // below.
  EXPECT_TRUE(collapsed->GetExpandedGapBounds().IsEmpty());
  const TRect common = collapsed->GetSeparatorBounds();
  ExpandAll(view);
  TqvGridGroupRowViewInfo* expanded = GroupRow(view, 0);
  const Integer indent = view->GetViewInfo()->GetLevelIndent();
  const TRect separator = expanded->GetSeparatorBounds();
  // Once expanded, the separator starts one indent further right; with an indent of 20 and
  // common.Left at 0 it would start at 20, and the gap would fill 0 to 20 at the same height.
  EXPECT_EQ(separator.Left, common.Left + indent);
  EXPECT_EQ(separator.Height(), 3);
  const TRect gap = expanded->GetExpandedGapBounds();
  EXPECT_EQ(gap.Left, common.Left);
  EXPECT_EQ(gap.Right, separator.Left);
  EXPECT_EQ(gap.Top, separator.Top);
  EXPECT_EQ(gap.Bottom, separator.Bottom);
}

TEST_F(GridGroupRows, AnExpandedRowsBottomLineLeavesTheButtonColumnInTheGroupColour) {
  TqvGridTableView* view = AddGroupedView();
  auto* group = New<TqvStyle>(FForm);
  group->SetColor(clYellow);
  view->GetStyles()->SetGroup(group);
  view->GetOptionsView()->SetGridLineColor(clRed);
  ExpandAll(view);
  TqvGridGroupRowViewInfo* row = GroupRow(view, 0);
  TqvGridGroupCellViewInfo* cell = row->GetCellViewInfo();
  // The bottom-line gap covers the expand button's column, and the bottom border starts exactly
  // where the gap ends.
  const TRect gap = cell->GetExpandedBottomBorderGap();
  ASSERT_FALSE(gap.IsEmpty());
  EXPECT_EQ(gap.Right, cell->GetBounds().Left + view->GetViewInfo()->GetLevelIndent());
  EXPECT_EQ(cell->GetBorderBounds(bBottom).Left, gap.Right);
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TCanvas* canvas = bitmap->GetCanvas();
  const Integer y = gap.Top;
  // The pixel one to the right of the gap's left edge must show the yellow group colour, while two
  // pixels past its right edge the red grid line must show.
  EXPECT_EQ(canvas->GetPixel(gap.Left + 1, y), ColorToRGB(clYellow)) << "under the expand button";
  EXPECT_EQ(canvas->GetPixel(gap.Right + 2, y), ColorToRGB(clRed)) << "the grid line right of it";

  // Collapsing again removes the gap, because it exists only under an expanded row.
  view->GetViewData()->Collapse(true);
  Relayout(view);
  EXPECT_TRUE(GroupRow(view, 0)->GetCellViewInfo()->GetExpandedBottomBorderGap().IsEmpty());
}

TEST_F(GridGroupRows, ARowsLevelIndentsTakeTheGroupColourAndItsSeparatorItsOwn) {
  TqvGridTableView* view = AddGroupedView();
  auto* group = New<TqvStyle>(FForm);
  group->SetColor(clYellow);
  view->GetStyles()->SetGroup(group);
  view->GetOptionsView()->SetRowSeparatorWidth(2);
  view->GetOptionsView()->SetRowSeparatorColor(clBlue);
  ExpandAll(view);
  auto* dataRow =
      dynamic_cast<TqvGridDataRowViewInfo*>(view->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(1));
  ASSERT_NE(dataRow, nullptr);
  ASSERT_EQ(dataRow->GetLevel(), 1);
  const TRect indent = dataRow->GetLevelIndentBounds(0);
  const TRect separator = dataRow->GetSeparatorBounds();
  ASSERT_FALSE(separator.IsEmpty());
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TCanvas* canvas = bitmap->GetCanvas();
  // The indent is painted in the group colour, while the separator is painted in its own blue.
  EXPECT_EQ(canvas->GetPixel(indent.Left + 1, indent.Top + 1), ColorToRGB(clYellow));
  EXPECT_EQ(canvas->GetPixel(separator.Right - 2, separator.Top), ColorToRGB(clBlue));
}

TEST_F(GridGroupRows, ASelectedGroupRowTakesTheSelectionColours) {
  TqvGridTableView* view = AddGroupedView();
  auto* group = New<TqvStyle>(FForm);
  group->SetColor(clYellow);
  view->GetStyles()->SetGroup(group);
  auto* selection = New<TqvStyle>(FForm);
  selection->SetColor(clNavy);
  view->GetStyles()->SetSelection(selection);
  // Using the same style for the selection and inactive states makes navy the expected colour
  // whether or not the view is drawn as focused.
  view->GetStyles()->SetInactive(selection);
  Relayout(view);
  TqvViewParams params;
  GroupRow(view, 1)->GetCellViewInfo()->GetViewParams(params);
  // Before selection, the Germany group row shows the group's yellow.
  EXPECT_EQ(params.Color, clYellow);
  view->GetController()->SetFocusedRowIndex(1);
  // Both focusing and selecting row 1 are done before the relayout, and the row then reports
  // inverted selection and takes the selection colour.
  view->GetDataController()->ChangeRowSelection(1, true);
  Relayout(view);
  TqvGridGroupRowViewInfo* row = GroupRow(view, 1);
  EXPECT_TRUE(row->GetInvertSelect());
  row->GetCellViewInfo()->GetViewParams(params);
  EXPECT_EQ(params.Color, clNavy);
}

TEST_F(GridGroupRows, CustomDrawingOfAGroupCellGoesThroughTheView) {
  TqvGridTableView* view = AddGroupedView();
  std::vector<String> drawn;
  view->OnCustomDrawGroupCell = [&drawn](TqvGridTableView*, TqvCanvas*, TqvCustomGridCellViewInfo* AViewInfo,
                                         bool& ADone) {
    drawn.push_back(AViewInfo->GetText());
    // Setting ADone marks the cell as drawn by the handler. The handler records every group text,
    // and the test needs only Italy among them.
    ADone = true;
  };
  Relayout(view);
  TqvGridGroupCellViewInfo* cell = GroupRow(view, 2)->GetCellViewInfo();
  EXPECT_TRUE(cell->HasCustomDraw());
  PaintSiteOnSentinel(view->GetSite());
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), String("Country : Italy")), drawn.end());
}

// ---------------------------------------------------------------------------------------------
// Master rows

// Makes its view's rows again (as a data change does) once, while a detail's expanding changes.
class TRefreshingDataController : public TqvGridDataController {
  QJ_INLINE_CLASS(TRefreshingDataController, TqvGridDataController)
 public:
  using TqvGridDataController::TqvGridDataController;
  // The hook always allows the change, and only does something while RefreshOnExpanding is set and
  // a table view exists.
  bool CanChangeDetailExpanding(Integer, bool) override {
    if (!RefreshOnExpanding || !GetTableView()) return true;
    // The flag is cleared before refreshing, so any call that re-enters during Refresh, and any
    // later call, passes straight through. The test also checks it afterwards to prove the hook
    // ran.
    RefreshOnExpanding = false;
    // Rebuilding the rows may free the master row object whose expansion is in progress.
    GetTableView()->GetViewData()->Refresh(GetRowCount());
    return true;
  }
  bool RefreshOnExpanding = false;
};

class TRefreshingTableView : public TqvGridTableView {
  QJ_INLINE_CLASS(TRefreshingTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;
  TRefreshingDataController* GetRefreshingDataController() const {
    return static_cast<TRefreshingDataController*>(GetDataController());
  }

 protected:
  // Supplying this class makes the view create a TRefreshingDataController, which is what makes
  // the static_cast in GetRefreshingDataController valid.
  TqvCustomDataControllerClass GetDataControllerClass() const override {
    return &TRefreshingDataController::StaticClass();
  }
};

class GridMasterRows : public TGridTableViewTest {};

// The row that is expanded may be freed meanwhile; the recursive part still reaches the details.
TEST_F(GridMasterRows, ExpandingRecursivelyExpandsTheDetailsGroupsThoughTheRowIsMadeAgain) {
  auto* masterLevel = New<TqvGridLevel>(FForm);
  FGrid->GetRootLevel()->AddChild(masterLevel);
  auto* view = New<TRefreshingTableView>(FForm);
  masterLevel->SetGridView(view);
  AddStringColumn(view, "A");
  SetGridTableRecords(view, 3);
  // A child level under the master view's level holds the detail pattern, grouped by its Kind
  // column.
  TqvGridLevel* level = view->GetLevel()->Add();
  auto* pattern = New<TqvGridTableView>(FForm);
  level->SetGridView(pattern);
  AddStringColumn(pattern, "Detail", "detail");
  AddStringColumn(pattern, "Kind", "detailKind");
  pattern->GetColumn(1)->SetGroupIndex(0);
  Relayout(view);
  // Row 1 of the master view must be a master row, and its first detail view is filled below.
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(view->GetViewData()->GetRow(1));
  ASSERT_NE(row, nullptr);
  auto* detail = dynamic_cast<TqvGridTableView*>(row->GetDetailGridView(0));
  ASSERT_NE(detail, nullptr);
  {
    TqvCustomDataController* data = detail->GetDataController();
    TUpdateScope update(data);
    data->SetRecordCount(4);
    for (Integer r = 0; r < 4; ++r) {
      data->SetValue(r, 0, "d" + std::to_string(r));
      // Records alternate between "even" and "odd", giving 4 records in two kinds.
      data->SetValue(r, 1, r % 2 ? String("odd") : String("even"));
    }
  }
  // Only the two group rows show while both groups are collapsed.
  ASSERT_EQ(detail->GetViewData()->GetRowCount(), 2) << "two collapsed groups";
  view->GetRefreshingDataController()->RefreshOnExpanding = true;
  // The record index is read before expanding, because the row object may not survive the refresh
  // that the hook triggers.
  const Integer recordIndex = row->GetRecordIndex();
  row->Expand(true);
  ASSERT_FALSE(view->GetRefreshingDataController()->RefreshOnExpanding);
  // The expanded state is looked up by record index rather than through the possibly rebuilt row.
  EXPECT_TRUE(view->GetDataController()->GetDetailExpanded(recordIndex));
  // Two group rows plus their 4 records make 6 rows, so both groups were opened recursively.
  EXPECT_EQ(detail->GetViewData()->GetRowCount(), 6) << "both groups of the detail expanded";
}

}  // namespace
