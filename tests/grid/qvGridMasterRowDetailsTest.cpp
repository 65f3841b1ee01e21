// Master rows with their details inside: the button column, the details under the cells, their
// measures and limits, counting a page, hit tests, tabs, painting, drag opening of tabs and the
// controller's rules for a last detail that does not show all of its data.
#include <optional>

#include "grid/qvGridMasterRows.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// A detail view whose controller counts the grid control's focus changes it hears.
class TFocusCountingController : public TqvGridTableController {
  QJ_INLINE_CLASS(TFocusCountingController, TqvGridTableController)
 public:
  using TqvGridTableController::TqvGridTableController;
  // Counts every call, then passes it on to the base controller, so the detail still reacts to
  // focus as a plain table controller does. The test compares Count before and after a row's
  // ControlFocusChanged.
  void ControlFocusChanged() override {
    ++Count;
    TqvGridTableController::ControlFocusChanged();
  }
  // Starts at zero for each controller. The test reads it only as a difference from a value taken
  // after expanding, so calls made during layout do not matter.
  Integer Count = 0;
};

// A table view whose only change is the controller class it asks for. A level using it as its
// pattern gives details whose controllers count focus changes.
class TFocusCountingTableView : public TqvGridTableView {
  QJ_INLINE_CLASS(TFocusCountingTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;

 protected:
  TqvGridViewHandlerClass GetControllerClass() const override { return &TFocusCountingController::StaticClass(); }
};

// Integer centre of a rectangle, rounded down for positive coordinates: Left 10 and Right 25 give
// x 17. Clicks and hit tests use it to land well inside a button, tab or cell rather than on its
// edge.
TPoint MasterRowMiddle(const TRect& R) { return {(R.Left + R.Right) / 2, (R.Top + R.Bottom) / 2}; }

// The shape of the grid a test builds. The defaults give one level without tabs, both grid lines,
// four master records and three detail records. Cases write {levels, tabs, lines, masters,
// details}, and trailing fields left out keep these defaults.
struct TMasterShape {
  Integer DetailLevels = 1;
  TqvGridDetailTabsPosition Tabs = dtpNone;
  TqvGridLines GridLines = glBoth;
  Integer MasterRecords = 4;
  Integer DetailRecords = 3;
};

class GridMasterRowDetails : public TGridTableViewTest {
 protected:
  // Fixed bounds of 480 by 360, so the cut and page cases below depend only on record counts and
  // limits. Pump runs before any view is added.
  void SetUp() override {
    TGridTableViewTest::SetUp();
    FGrid->SetBounds(0, 0, 480, 360);
    Pump();
  }

  // A master view ("Name") over AShape.MasterRecords channels, with AShape.DetailLevels child
  // levels ("Audio", "Subtitles") showing two columns each.
  TqvGridTableView* AddMasterView(const TMasterShape& AShape, bool ACountingDetails = false) {
    // Kept so that ExpandRow can later fill every level with the same record count.
    FShape = AShape;
    TqvGridTableView* view = AddGridTableView(1, AShape.MasterRecords);
    view->GetOptionsView()->SetGridLines(AShape.GridLines);
    // The tab position is set on the master's level options, not on the child levels.
    view->GetLevel()->GetOptions()->SetDetailTabsPosition(AShape.Tabs);
    // One caption per level, so DetailLevels must be 1 or 2, as in every shape here.
    const char* captions[] = {"Audio", "Subtitles"};
    for (Integer i = 0; i < AShape.DetailLevels; ++i) {
      TqvGridLevel* level = view->GetLevel()->Add();
      level->SetCaption(captions[i]);
      // The view set on the level is only a pattern. The rows' detail views come from
      // GetDetailGridView on each row, so focus counting needs a counting class, not one counting
      // instance.
      TqvGridTableView* pattern =
          ACountingDetails ? New<TFocusCountingTableView>(FForm) : New<TqvGridTableView>(FForm);
      level->SetGridView(pattern);
      AddStringColumn(pattern, "Pid", String("d") + std::to_string(i));
      AddStringColumn(pattern, "Lang", String("d") + std::to_string(i));
    }
    // One layout before returning, so callers can read row view infos right away.
    Relayout(view);
    return view;
  }
  TqvGridMasterDataRow* Row(TqvGridTableView* AView, Integer AIndex) {
    // The dynamic_cast gives null for a row of any other class; tests that need a master row
    // assert on the result.
    return dynamic_cast<TqvGridMasterDataRow*>(AView->GetViewData()->GetRow(AIndex));
  }
  // Looks up by record index. After scrolling to top record 1, RowInfo(view, 1) is the row at the
  // top of the rows area, as the scrolling test checks.
  static TqvGridMasterDataRowViewInfo* RowInfo(TqvGridTableView* AView, Integer AIndex) {
    return dynamic_cast<TqvGridMasterDataRowViewInfo*>(
        AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(AIndex));
  }
  // The detail of row ARow at level ALevel, filled with ACount records.
  TqvGridTableView* FillDetail(TqvGridTableView* AView, Integer ARow, Integer ALevel, Integer ACount) {
    // The detail is asked for before the row is expanded. A null result skips the filling and is
    // returned as it is.
    auto* detail = dynamic_cast<TqvGridTableView*>(Row(AView, ARow)->GetDetailGridView(ALevel));
    if (detail) SetGridTableRecords(detail, ACount);
    return detail;
  }
  // Every detail of row ARow filled, the row expanded and laid out.
  TqvGridTableView* ExpandRow(TqvGridTableView* AView, Integer ARow) {
    // Every level is filled first with FShape.DetailRecords, then the row is expanded, then one
    // layout measures the filled details.
    for (Integer level = 0; level < FShape.DetailLevels; ++level) FillDetail(AView, ARow, level, FShape.DetailRecords);
    Row(AView, ARow)->Expand(false);
    Relayout(AView);
    // Only the active level's detail is returned. Right after expanding this is level 0, as the
    // tab test checks.
    return dynamic_cast<TqvGridTableView*>(Row(AView, ARow)->GetActiveDetailGridView());
  }

  // The last shape passed to AddMasterView. ExpandRow uses its DetailLevels and DetailRecords.
  TMasterShape FShape;
};

// ---------------------------------------------------------------------------------------------
// Geometry per shape

struct TRowGeometryCase {
  const char* Name;
  TMasterShape Shape;
  bool Expanded;
};

// Runs once per TRowGeometryCase. Each case builds a fresh master and checks row 1.
class GridMasterRowGeometry : public GridMasterRowDetails, public ::testing::WithParamInterface<TRowGeometryCase> {};

TEST_P(GridMasterRowGeometry, ButtonColumnCellsAndDetailsStandWhereTheRowSays) {
  const TRowGeometryCase& c = GetParam();
  TqvGridTableView* view = AddMasterView(c.Shape);
  // Row 1 rather than row 0, so that row 2 below can be checked to start under the details.
  TqvGridTableView* detail = c.Expanded ? ExpandRow(view, 1) : nullptr;
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 1);
  ASSERT_NE(row, nullptr);
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  const Integer indent = viewInfo->GetLevelIndent();
  // One pixel of horizontal grid line under the details when horizontal lines are drawn. With
  // glBoth or glHorizontal the area is one taller than the site; otherwise the two are equal.
  const Integer line = c.Shape.GridLines == glBoth || c.Shape.GridLines == glHorizontal ? 1 : 0;

  // The cells start one indent right of the content; the button lies in between.
  EXPECT_EQ(row->GetCellsAreaLeft(), row->GetContentLeft() + indent);
  // The first cell starts at the cells area, so the button column takes no room from the cells.
  EXPECT_EQ(row->GetCellViewInfo(0)->GetBounds().Left, row->GetCellsAreaLeft());
  // With a single master level, the indents width is exactly one indent. The header test relies on
  // the same width.
  EXPECT_EQ(viewInfo->GetLevelIndentsWidth(), indent);
  const TRect button = row->GetExpandButtonBounds();
  ASSERT_FALSE(button.IsEmpty());
  EXPECT_GE(button.Left, row->GetContentLeft());
  EXPECT_LE(button.Right, row->GetCellsAreaLeft());
  // The button stays within the data part of the row, above any details.
  EXPECT_LE(button.Bottom, row->GetBounds().Top + row->GetContentHeight());

  TqvGridExpandButtonCellViewInfo* buttonCell = row->GetExpandButtonCellViewInfo();
  EXPECT_EQ(buttonCell->GetBounds().Left, row->GetContentLeft());
  EXPECT_EQ(buttonCell->GetBounds().Width(), indent);
  // The content height is one data row, whether expanded or not; details add below it.
  EXPECT_EQ(row->GetContentHeight(), viewInfo->GetRowsViewInfo()->GetDataRowHeight());

  if (!c.Expanded) {
    EXPECT_FALSE(row->IsDetailsSiteVisible());
    // Collapsed: the button column is only as tall as the content and has no right border. The row
    // is its content plus its bottom part.
    EXPECT_EQ(buttonCell->GetBounds().Height(), row->GetContentHeight());
    EXPECT_FALSE(buttonCell->GetBorders() & qvBorder(bRight));
    EXPECT_EQ(row->GetHeight(), row->GetContentHeight() + row->GetBottomPartHeight());
    return;
  }
  ASSERT_NE(detail, nullptr);
  TqvGridDetailsSiteViewInfo* site = row->GetDetailsSiteViewInfo();
  TqvGridDetailsAreaViewInfo* area = row->GetDetailsAreaViewInfo();
  EXPECT_TRUE(row->IsDetailsSiteVisible());
  // The site starts where the button column ends. For example, with content left 0 and an indent
  // of 20, the details start at x 20 and are the client width minus 20 wide.
  EXPECT_EQ(site->GetBounds().Left, buttonCell->GetBounds().Right);
  EXPECT_EQ(site->GetBounds().Top, row->GetBounds().Top + row->GetContentHeight());
  EXPECT_EQ(site->GetBounds().Width(), viewInfo->GetClientWidth() - indent);
  EXPECT_EQ(area->GetBounds().Left, site->GetBounds().Left);
  EXPECT_EQ(area->GetBounds().Top, site->GetBounds().Top);
  // With horizontal lines the area is the site plus one pixel, the grid line under the details.
  EXPECT_EQ(area->GetBounds().Height(), site->GetBounds().Height() + line);
  // Worked example: content 20, area 101 and a bottom part of 1 give a row height of 122.
  EXPECT_EQ(row->GetHeight(), row->GetContentHeight() + area->GetBounds().Height() + row->GetBottomPartHeight());
  // The button column runs down beside the details as well as the content, but not into the bottom
  // part.
  EXPECT_EQ(buttonCell->GetBounds().Height(), row->GetContentHeight() + area->GetBounds().Height());
  // Only glBoth draws the column's right line; glVertical alone does not, as the
  // ExpandedVerticalLines case checks.
  EXPECT_EQ(static_cast<bool>(buttonCell->GetBorders() & qvBorder(bRight)), c.Shape.GridLines == glBoth);

  // A tab strip exists for any position but dtpNone, even with a single level as in
  // ExpandedOneLevelTopTab. It has one tab per level.
  EXPECT_EQ(site->GetTabsViewInfo() != nullptr, c.Shape.Tabs != dtpNone);
  if (site->GetTabsViewInfo()) {
    EXPECT_EQ(site->GetTabsViewInfo()->GetCount(), c.Shape.DetailLevels);
  }
  // The detail view lies in the client part of the details, shown inside the master's site.
  TqvGridSite* detailSite = detail->GetSite();
  // The detail's site is a child of the master's site, and it fills exactly the client part of the
  // row's details.
  EXPECT_EQ(detailSite->GetParent(), view->GetSite());
  EXPECT_EQ(detailSite->GetBoundsRect(), site->GetClientBounds());
  EXPECT_TRUE(detail->IsVisible());
  EXPECT_TRUE(site->IsDetailFullyVisible());
  // The rows below start under the details.
  EXPECT_EQ(RowInfo(view, 2)->GetBounds().Top, row->GetBounds().Bottom);
}

// Case names come from each Name field. An empty Shape {} keeps the TMasterShape defaults.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridMasterRowGeometry,
    ::testing::Values(TRowGeometryCase{"Collapsed", {}, false},
                      TRowGeometryCase{"CollapsedNoLines", {1, dtpNone, glNone}, false},
                      TRowGeometryCase{"ExpandedOneLevel", {}, true},
                      TRowGeometryCase{"ExpandedOneLevelNoLines", {1, dtpNone, glNone}, true},
                      TRowGeometryCase{"ExpandedVerticalLines", {1, dtpNone, glVertical}, true},
                      TRowGeometryCase{"ExpandedTwoLevelsTopTabs", {2, dtpTop, glBoth}, true},
                      TRowGeometryCase{"ExpandedTwoLevelsLeftTabs", {2, dtpLeft, glHorizontal}, true},
                      TRowGeometryCase{"ExpandedOneLevelTopTab", {1, dtpTop, glBoth}, true}),
    TCaseNameFromDescription());

TEST_F(GridMasterRowDetails, TheHeaderMakesRoomForTheButtonColumn) {
  TqvGridTableView* view = AddMasterView({});
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 0);
  TqvGridColumnHeaderViewInfo* header = view->GetViewInfo()->GetHeaderViewInfo()->GetItem(0);
  // The first header spans from the row's content left, over the button column, to the first
  // cell's right, so headers and cells stay aligned.
  EXPECT_EQ(header->GetBounds().Right, row->GetCellViewInfo(0)->GetBounds().Right);
  EXPECT_EQ(header->GetBounds().Left, row->GetContentLeft());
}

// Scrolled horizontally, the cells move left with LeftPos while the button column ends, and the
// details start, at the same screen column.
TEST_F(GridMasterRowDetails, TheButtonColumnKeepsItsScreenPlaceWhenTheRowsScrollHorizontally) {
  TqvGridTableView* view = AddMasterView({});
  // Six columns 150 wide add 900 pixels to a 480 wide grid, leaving room for a LeftPos of 100.
  for (Integer i = 0; i < 6; ++i) AddStringColumn(view, "W" + std::to_string(i))->SetWidth(150);
  ExpandRow(view, 0);
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 0);
  const Integer buttonRight = row->GetExpandButtonCellViewInfo()->GetBounds().Right;
  const Integer siteLeft = row->GetDetailsSiteViewInfo()->GetBounds().Left;
  const Integer cellLeft = row->GetCellViewInfo(0)->GetBounds().Left;
  view->GetController()->SetLeftPos(100);
  Relayout(view);
  // Asserted here so that a clamped LeftPos fails at this point and not in the checks below.
  ASSERT_EQ(view->GetController()->GetLeftPos(), 100);
  row = RowInfo(view, 0);
  // Only the cells move by the 100; the button column and the details keep their screen column.
  EXPECT_EQ(row->GetCellViewInfo(0)->GetBounds().Left, cellLeft - 100);
  EXPECT_EQ(row->GetExpandButtonCellViewInfo()->GetBounds().Right, buttonRight);
  EXPECT_EQ(row->GetDetailsSiteViewInfo()->GetBounds().Left, siteLeft);
}

// ---------------------------------------------------------------------------------------------
// Limits of the details

struct TDetailLimitCase {
  const char* Name;
  Integer MaxDetailHeight;
  Integer DetailRecords;
  bool FullyVisible;
};

class GridMasterRowDetailLimits : public GridMasterRowDetails,
                                  public ::testing::WithParamInterface<TDetailLimitCase> {};

// MaxDetailHeight of the child level cuts both heights; the rest of the rows area cuts the
// height only, and then the details are not fully visible.
TEST_P(GridMasterRowDetailLimits, TheDetailsStayWithinTheirLevelAndTheRowsArea) {
  const TDetailLimitCase& c = GetParam();
  TqvGridTableView* view = AddMasterView({1, dtpNone, glBoth, 4, c.DetailRecords});
  // GetItem(0) is the only child level. The test treats 0 as no limit and skips the limit checks
  // for it.
  view->GetLevel()->GetItem(0)->SetMaxDetailHeight(c.MaxDetailHeight);
  ExpandRow(view, 0);
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 0);
  TqvGridDetailsSiteViewInfo* site = row->GetDetailsSiteViewInfo();
  // The room from the row's top to the bottom of the rows area. Content plus details area must fit
  // in it.
  const Integer rest = view->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds().Bottom - row->GetBounds().Top;
  EXPECT_LE(row->GetContentHeight() + row->GetDetailsAreaHeight(), rest);
  if (c.MaxDetailHeight != 0) {
    EXPECT_LE(site->GetHeight(), c.MaxDetailHeight);
    EXPECT_LE(site->GetNormalHeight(), c.MaxDetailHeight);
  }
  EXPECT_EQ(site->IsDetailFullyVisible(), c.FullyVisible);
  // NormalHeight is what the details would take uncut. In every case here the shown height is not
  // above it.
  EXPECT_GE(site->GetNormalHeight(), site->GetHeight());
  if (!c.FullyVisible) {
    // Cut details take all the room they are given, so their height equals the site's maximum.
    EXPECT_EQ(site->GetHeight(), site->GetMaxHeight());
  }
}

// FullyVisible is what each pair of limit and record count should give: 2 records fit with no
// limit and under 250, while 60 do not fit with no limit or with 80.
INSTANTIATE_TEST_SUITE_P(Cases, GridMasterRowDetailLimits,
                         ::testing::Values(TDetailLimitCase{"FewRecordsNoLimit", 0, 2, true},
                                           TDetailLimitCase{"ManyRecordsCutByTheRowsArea", 0, 60, false},
                                           TDetailLimitCase{"ManyRecordsCutByTheLevel", 80, 60, false},
                                           TDetailLimitCase{"FewRecordsUnderTheLevelLimit", 250, 2, true}),
                         TCaseNameFromDescription());

TEST_F(GridMasterRowDetails, TheDetailsMeasuresComeFromTheRowsCacheEntryUntilItIsReset) {
  TqvGridTableView* view = AddMasterView({});
  TqvGridTableView* detail = ExpandRow(view, 0);
  ASSERT_NE(detail, nullptr);
  // A master view's cache items are of the master class (see the plain view test) and hold the
  // site's measures for the row.
  auto* item = dynamic_cast<TqvGridMasterTableViewInfoCacheItem*>(RowInfo(view, 0)->GetCacheItem());
  ASSERT_NE(item, nullptr);
  ASSERT_TRUE(item->IsDetailsSiteHeightAssigned());
  ASSERT_TRUE(item->IsDetailsSiteWidthAssigned());
  const Integer height = item->GetDetailsSiteHeight();
  EXPECT_EQ(RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetHeight(), height);
  // Recalculate alone keeps the cached height, so the height does not change.
  view->GetViewInfo()->Recalculate();
  EXPECT_EQ(RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetHeight(), height) << "taken from the cache";
  // More detail records: the detail's size change resets the master's entry.
  SetGridTableRecords(detail, 8);
  Relayout(view);
  EXPECT_GT(RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetHeight(), height);
  // Resetting the master's entry resets the detail's cache too.
  auto* detailItem = dynamic_cast<TqvCustomGridTableViewInfoCacheItem*>(detail->GetViewInfoCache()->GetItem(0));
  detailItem->SetRecordHeight(77);
  // The reset of the master's cache also clears the detail's assigned record height.
  view->GetViewInfoCache()->ResetValues(true);
  EXPECT_FALSE(detailItem->IsRecordHeightAssigned());
}

TEST_F(GridMasterRowDetails, APlainViewKeepsPlainCacheEntries) {
  TqvGridTableView* plain = AddGridTableView(1, 3);
  Relayout(plain);
  // A view without child levels keeps the plain item class. The master class appears only for a
  // view whose level has children.
  EXPECT_EQ(plain->GetViewInfoCache()->GetItem(0)->ClassType(), &TqvCustomGridTableViewInfoCacheItem::StaticClass());
  TqvGridTableView* master = AddMasterView({});
  EXPECT_EQ(master->GetViewInfoCache()->GetItem(0)->ClassType(), &TqvGridMasterTableViewInfoCacheItem::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Counting a page

struct TCountingCase {
  const char* Name;
  Integer DetailRecords;
  // True measures with a separate view info forced to start at a record, as a page count does.
  // False scrolls the shown view instead.
  bool Internal;
  // Position of record 2 among the made rows: 0 puts it first, 1 puts it second.
  Integer RowPosition;
  // Whether the count is expected to stop at record 2.
  bool Stops;
};

class GridMasterRowCounting : public GridMasterRowDetails, public ::testing::WithParamInterface<TCountingCase> {};

// A page count (a layout that only measures) stops before a row whose details would be cut,
// unless that row is the first one counted.
TEST_P(GridMasterRowCounting, ARowWithCutDetailsEndsAPageCount) {
  const TCountingCase& c = GetParam();
  TqvGridTableView* view = AddMasterView({1, dtpNone, glBoth, 6, c.DetailRecords});
  ExpandRow(view, 2);
  // A second view info over the same view, owned here, so measuring leaves the shown layout alone.
  TOwned<TqvGridTableViewInfo> measuring(
      static_cast<TqvGridTableViewInfo*>(TqvGridTableViewInfo::StaticClass().Create(view)));
  TqvGridTableViewInfo* viewInfo = view->GetViewInfo();
  if (c.Internal) {
    // The first record is 2 minus RowPosition, so record 2 lands at RowPosition: first record 1
    // for position 1, first record 2 for position 0.
    measuring->SetForcedFirstRecordIndex(2 - c.RowPosition, true);
    measuring->MainCalculate(viewInfo->GetBounds());
    viewInfo = measuring.get();
  } else {
    view->GetController()->SetTopRecordIndex(2 - c.RowPosition);
    Relayout(view);
  }
  // GetMadeItem takes the position among the made rows, not the record index.
  auto* row = dynamic_cast<TqvGridMasterDataRowViewInfo*>(viewInfo->GetRecordsViewInfo()->GetMadeItem(c.RowPosition));
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->GetGridRecord(), view->GetViewData()->GetRow(2));
  if (c.Stops) {
    // A stop: the counting height is CountingStopHeight, and only the rows before it count as
    // fully visible, which is 1 for position 1.
    EXPECT_EQ(row->GetCountingHeight(), TqvGridMasterDataRowViewInfo::CountingStopHeight);
    EXPECT_EQ(viewInfo->GetRowsViewInfo()->GetFullyVisibleCount(), c.RowPosition);
  } else {
    TqvGridDetailsSiteViewInfo* site = row->GetDetailsSiteViewInfo();
    // No stop: the counting height is the row's height plus what its details lack, NormalHeight
    // minus Height. For whole details that difference is 0.
    EXPECT_EQ(row->GetCountingHeight(), row->GetHeight() + site->GetNormalHeight() - site->GetHeight());
  }
}

// 60 detail records cut the details and 2 do not. Only the measuring layout with that row second
// is expected to stop.
INSTANTIATE_TEST_SUITE_P(Cases, GridMasterRowCounting,
                         ::testing::Values(TCountingCase{"CutDetailsSecondInAPageCount", 60, true, 1, true},
                                           TCountingCase{"CutDetailsFirstInAPageCount", 60, true, 0, false},
                                           TCountingCase{"CutDetailsInTheShownLayout", 60, false, 1, false},
                                           TCountingCase{"WholeDetailsInAPageCount", 2, true, 1, false}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Hit tests, tabs and drag opening

TEST_F(GridMasterRowDetails, PointsInTheDetailsAnswerTheDetailsTabsOrTheDetailView) {
  TqvGridTableView* view = AddMasterView({2, dtpTop, glBoth});
  TqvGridTableView* detail = ExpandRow(view, 0);
  ASSERT_NE(detail, nullptr);
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 0);
  TqvGridDetailsSiteViewInfo* site = row->GetDetailsSiteViewInfo();
  // Tab 1 belongs to the second child level, "Subtitles".
  TqvCustomGridDetailsSiteTabViewInfo* tab = site->GetTabsViewInfo()->GetItem(1);
  // The middle of the tab answers a tab hit test that names that level, the master record and the
  // master view.
  TOwned<TqvCustomGridHitTest> onTab = view->GetViewInfo()->GetHitTest(MasterRowMiddle(tab->GetBounds()));
  auto* tabHitTest = As<TqvGridDetailsSiteTabHitTest>(onTab.get());
  ASSERT_NE(tabHitTest, nullptr);
  EXPECT_EQ(tabHitTest->GetLevel(), view->GetLevel()->GetItem(1));
  EXPECT_EQ(tabHitTest->GetGridRecord(), view->GetViewData()->GetRow(0));
  EXPECT_EQ(tabHitTest->GetOwner(), view);

  const TRect client = site->GetClientBounds();
  // Five pixels in from the left and three up from the bottom of the client part lie inside the
  // detail view. The hit test names that view, not the master.
  TOwned<TqvCustomGridHitTest> inDetail = view->GetViewInfo()->GetHitTest({client.Left + 5, client.Bottom - 3});
  ASSERT_NE(inDetail, nullptr);
  auto* viewHitTest = As<TqvCustomGridViewHitTest>(inDetail.get());
  ASSERT_NE(viewHitTest, nullptr);
  EXPECT_EQ(viewHitTest->GetGridView(), detail);

  // The button and the first cell of the same row still answer their own hit test classes.
  TOwned<TqvCustomGridHitTest> onButton = view->GetViewInfo()->GetHitTest(MasterRowMiddle(row->GetExpandButtonBounds()));
  EXPECT_NE(As<TqvGridExpandButtonHitTest>(onButton.get()), nullptr);
  TOwned<TqvCustomGridHitTest> onCell = view->GetViewInfo()->GetHitTest(MasterRowMiddle(row->GetCellViewInfo(0)->GetBounds()));
  EXPECT_NE(As<TqvGridRecordCellHitTest>(onCell.get()), nullptr);
}

TEST_F(GridMasterRowDetails, ATabMakesItsLevelTheRowsActiveDetail) {
  TqvGridTableView* view = AddMasterView({2, dtpTop, glBoth});
  ExpandRow(view, 0);
  TqvGridMasterDataRow* row = Row(view, 0);
  ASSERT_EQ(row->GetActiveDetailIndex(), 0);
  TqvCustomGridDetailsSiteTabViewInfo* tab = RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetTabsViewInfo()->GetItem(1);
  const TPoint p = MasterRowMiddle(tab->GetBounds());
  // A real click in the master's site, then a layout so the change shows in the view infos.
  Click(view->GetSite(), p);
  Relayout(view);
  EXPECT_EQ(Row(view, 0)->GetActiveDetailIndex(), 1);
  TqvGridMasterDataRowViewInfo* info = RowInfo(view, 0);
  EXPECT_EQ(info->GetDetailsSiteViewInfo()->GetActiveLevel(), view->GetLevel()->GetItem(1));
  auto* second = Row(view, 0)->GetDetailGridView(1);
  auto* first = Row(view, 0)->GetDetailGridView(0);
  EXPECT_TRUE(second->IsVisible());
  EXPECT_FALSE(first->IsVisible()) << "only the active level's detail shows";
}

struct TDragOpenCase {
  const char* Name;
  // Level and row for the other info. The first info is always level 1 of row 0.
  Integer OtherLevel;
  Integer OtherRow;
  bool Matches;
};

class GridMasterRowDragOpen : public GridMasterRowDetails, public ::testing::WithParamInterface<TDragOpenCase> {};

TEST_P(GridMasterRowDragOpen, InfosMatchOnTheSameTabOfTheSameRow) {
  const TDragOpenCase& c = GetParam();
  TqvGridTableView* view = AddMasterView({2, dtpTop, glBoth});
  TqvGridLevel* master = view->GetLevel();
  TqvGridDragOpenInfoMasterDataRowTab info(master->GetItem(1), Row(view, 0));
  TqvGridDragOpenInfoMasterDataRowTab other(master->GetItem(c.OtherLevel), Row(view, c.OtherRow));
  // A plain tab info for the same level never matches a row's tab info, in any case.
  TqvGridDragOpenInfoTab plainTab(master->GetItem(1));
  EXPECT_EQ(info.Matches(&other), c.Matches);
  EXPECT_FALSE(info.Matches(&plainTab));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridMasterRowDragOpen,
                         ::testing::Values(TDragOpenCase{"SameTabSameRow", 1, 0, true},
                                           TDragOpenCase{"OtherTabSameRow", 0, 0, false},
                                           TDragOpenCase{"SameTabOtherRow", 1, 1, false}),
                         TCaseNameFromDescription());

TEST_F(GridMasterRowDetails, ADragOverARowsTabOpensThatLevelForTheRow) {
  TqvGridTableView* view = AddMasterView({2, dtpTop, glBoth});
  ExpandRow(view, 0);
  TqvCustomGridDetailsSiteTabViewInfo* tab = RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetTabsViewInfo()->GetItem(1);
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest(MasterRowMiddle(tab->GetBounds()));
  // The controller turns a hit test on a row's tab into a drag open info for that row and level.
  TOwned<TqvCustomGridDragOpenInfo> info = view->GetController()->GetDragOpenInfo(hitTest.get());
  auto* rowTab = dynamic_cast<TqvGridDragOpenInfoMasterDataRowTab*>(info.get());
  ASSERT_NE(rowTab, nullptr);
  EXPECT_EQ(rowTab->GetGridRecord(), Row(view, 0));
  EXPECT_EQ(rowTab->GetLevel(), view->GetLevel()->GetItem(1));
  // Open switches only the row's active detail.
  rowTab->Open();
  EXPECT_EQ(Row(view, 0)->GetActiveDetailIndex(), 1);
  EXPECT_FALSE(view->GetLevel()->GetItem(1)->IsActive()) << "the grid's own tabs stay as they are";
}

TEST_F(GridMasterRowDetails, ADragOpenInfoOfAFreedRowDoesNothing) {
  TqvGridTableView* view = AddMasterView({2, dtpTop, glBoth});
  TqvGridDragOpenInfoMasterDataRowTab info(view->GetLevel()->GetItem(1), Row(view, 0));
  // After Refresh with the data's row count, the info's record reads null. Open then changes
  // nothing, and the new row 0 still shows level 0.
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  EXPECT_EQ(info.GetGridRecord(), nullptr);
  info.Open();
  EXPECT_EQ(Row(view, 0)->GetActiveDetailIndex(), 0);
}

// ---------------------------------------------------------------------------------------------
// A last detail that does not show all of its data

struct TLastDetailCase {
  const char* Name;
  // 40 detail records against 2, under a MaxDetailHeight of 90.
  bool DetailCut;
  // False adds a column and 30 master records after expanding, so the expanded row 3 is no longer
  // the last one shown.
  bool AtTheEnd;
  // Passed to IsLastDetailPartlyVisible. The max and count checks below always pass false.
  bool Always;
  bool Expected;
};

class GridMasterRowLastDetail : public GridMasterRowDetails, public ::testing::WithParamInterface<TLastDetailCase> {};

TEST_P(GridMasterRowLastDetail, LetsTheUserScrollOneRecordFurther) {
  const TLastDetailCase& c = GetParam();
  // Short detail rows under a level limit: the last row fits, its detail scrolls by itself.
  TqvGridTableView* view = AddMasterView({1, dtpNone, glBoth, 4, c.DetailCut ? 40 : 2});
  // 90 pixels keeps row 3's details short enough for all four master rows to fit. With 40 records
  // the detail still cannot show all of its data.
  view->GetLevel()->GetItem(0)->SetMaxDetailHeight(90);
  ExpandRow(view, 3);
  TqvGridTableController* controller = view->GetController();
  if (!c.AtTheEnd) {
    AddStringColumn(view, "Extra");
    SetGridTableRecords(view, 30);
    Relayout(view);
  }
  TqvGridRowsViewInfo* rows = view->GetViewInfo()->GetRowsViewInfo();
  // Makes sure the layout shows several rows before the counts are compared.
  ASSERT_GT(rows->GetFullyVisibleCount(), 1);
  const Integer top = controller->GetTopRecordIndex();
  EXPECT_EQ(controller->IsLastDetailPartlyVisible(c.Always), c.Expected);
  const bool partly = controller->IsLastDetailPartlyVisible(false);
  if (partly) {
    // A partly visible last detail allows one more top record than the current one; with top 0 the
    // maximum is 1.
    EXPECT_EQ(controller->GetMaxTopRecordIndex(), top + 1);
    EXPECT_FALSE(controller->IsDataFullyVisible());
  }
  const Integer records = view->GetViewData()->GetRecordCount();
  // The scroll bar counts one extra record for the cut detail: 4 records give 5, and otherwise 4.
  EXPECT_EQ(controller->GetScrollBarRecordCount(), records + (partly ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridMasterRowLastDetail,
                         ::testing::Values(TLastDetailCase{"CutDetailOfTheLastRow", true, true, false, true},
                                           TLastDetailCase{"CutDetailAlways", true, true, true, true},
                                           TLastDetailCase{"WholeDetailOfTheLastRow", false, true, false, false},
                                           TLastDetailCase{"LastRowNotShown", true, false, false, false}),
                         TCaseNameFromDescription());

TEST_F(GridMasterRowDetails, APlainViewNeverHasAPartlyVisibleLastDetail) {
  TqvGridTableView* view = AddGridTableView(1, 3);
  Relayout(view);
  // No details at all, so the answer is false even with the always flag, and the scroll bar counts
  // exactly the 3 records.
  EXPECT_FALSE(view->GetController()->IsLastDetailPartlyVisible(true));
  EXPECT_EQ(view->GetController()->GetScrollBarRecordCount(), 3);
}

// ---------------------------------------------------------------------------------------------
// Painting

struct TMasterRowPaintCase {
  const char* Name;
  TqvGridLines GridLines;
  TqvGridDetailTabsPosition Tabs;
};

class GridMasterRowPaint : public GridMasterRowDetails, public ::testing::WithParamInterface<TMasterRowPaintCase> {};

// The button column in the row's content colour with the button on it, the grid line right of
// it only beside the details, the details' frame, and the grid line under the details.
TEST_P(GridMasterRowPaint, TheButtonColumnDetailsFrameAndLinesArePainted) {
  const TMasterRowPaintCase& c = GetParam();
  TqvGridTableView* view = AddMasterView({1, c.Tabs, c.GridLines});
  // Distinct colours for content, grid lines and detail frame, so each pixel read tells which part
  // painted it.
  auto* content = New<TqvStyle>(FForm);
  content->SetColor(clYellow);
  view->GetStyles()->SetContent(content);
  view->GetOptionsView()->SetGridLineColor(clRed);
  view->GetLevel()->GetOptions()->SetDetailFrameColor(clBlue);
  ExpandRow(view, 0);
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 0);
  // The site is painted into a bitmap whose pixels are read back below.
  TOwned<TBitmap> bitmap = PaintSiteOnSentinel(view->GetSite());
  TCanvas* canvas = bitmap->GetCanvas();
  // Whether a horizontal line is expected under the details.
  const bool lines = c.GridLines == glBoth || c.GridLines == glHorizontal;

  const TRect cell = row->GetExpandButtonCellViewInfo()->GetBounds();
  const Integer contentBottom = row->GetBounds().Top + row->GetContentHeight();
  // Four pixels below the content, one in from the column's left: beside the details the column is
  // in the content colour.
  EXPECT_EQ(canvas->GetPixel(cell.Left + 1, contentBottom + 4), ColorToRGB(clYellow)) << "button column";
  EXPECT_EQ(canvas->GetPixel(cell.Left + 1, row->GetBounds().Top + 1), ColorToRGB(clYellow)) << "beside the button";
  const TRect button = row->GetExpandButtonBounds();
  // The button's left edge at mid height is not the content colour, so the button is painted over
  // the column.
  EXPECT_NE(canvas->GetPixel(button.Left, button.Top + button.Height() / 2), ColorToRGB(clYellow))
      << "the button's frame";
  // The right line of the column: beside the details only, next to the data part the column's
  // colour.
  const COLORREF besideDetails = canvas->GetPixel(cell.Right - 1, contentBottom + 4);
  const bool rightLine = c.GridLines == glBoth;
  EXPECT_EQ(besideDetails, rightLine ? ColorToRGB(clRed) : ColorToRGB(clYellow));
  // Beside the data part, two pixels below the row's top, there is no red line at the column's
  // right.
  EXPECT_NE(canvas->GetPixel(cell.Right - 1, row->GetBounds().Top + 2), ColorToRGB(clRed));

  TqvGridDetailsSiteViewInfo* site = row->GetDetailsSiteViewInfo();
  const TRect frame = site->GetFrameBounds();
  // The frame's left edge at mid height carries the level's frame colour.
  EXPECT_EQ(canvas->GetPixel(frame.Left, frame.Top + frame.Height() / 2), ColorToRGB(clBlue)) << "the frame";
  const TRect area = row->GetDetailsAreaViewInfo()->GetBounds();
  const COLORREF under = canvas->GetPixel(area.Left + area.Width() / 2, area.Bottom - 1);
  // Red under the details only where horizontal lines are drawn.
  EXPECT_EQ(under == ColorToRGB(clRed), lines) << "the grid line under the details";
  // The right border's gap bounds are empty exactly when no right line is drawn.
  EXPECT_EQ(row->GetExpandButtonCellViewInfo()->GetRightBorderGapBounds().IsEmpty(), !rightLine);
}

INSTANTIATE_TEST_SUITE_P(Cases, GridMasterRowPaint,
                         ::testing::Values(TMasterRowPaintCase{"BothLines", glBoth, dtpNone},
                                           TMasterRowPaintCase{"BothLinesTopTabs", glBoth, dtpTop},
                                           TMasterRowPaintCase{"NoLinesLeftTabs", glNone, dtpLeft},
                                           TMasterRowPaintCase{"HorizontalLines", glHorizontal, dtpNone}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Keys into and out of the details, collapsing, freeing

TEST_F(GridMasterRowDetails, DownFromAnExpandedRowGoesIntoItsDetailAndOnOutOfIt) {
  // Two detail records, so two steps down inside the detail lead out of it.
  TqvGridTableView* view = AddMasterView({1, dtpNone, glBoth, 4, 2});
  TqvGridTableView* detail = ExpandRow(view, 1);
  ASSERT_NE(detail, nullptr);
  FGrid->SetFocus();
  // Focus is on the expanded row 1. The next step goes into the first record of its detail, not to
  // row 2.
  view->GetController()->SetFocusedRowIndex(1);
  view->GetController()->GoToNext(true, false);
  Relayout(view);
  EXPECT_EQ(FGrid->GetFocusedView(), detail);
  EXPECT_EQ(detail->GetController()->GetFocusedRowIndex(), 0);
  // First step to the detail's record 1, then past its end back into the master at row 2.
  detail->GetController()->GoToNext(true, false);
  detail->GetController()->GoToNext(true, false);
  EXPECT_EQ(FGrid->GetFocusedView(), view) << "out of the detail past its last record";
  EXPECT_EQ(view->GetController()->GetFocusedRowIndex(), 2);
}

TEST_F(GridMasterRowDetails, CollapsingTheRowTakesTheDetailOutOfSight) {
  TqvGridTableView* view = AddMasterView({});
  TqvGridTableView* detail = ExpandRow(view, 1);
  ASSERT_NE(detail, nullptr);
  ASSERT_TRUE(detail->IsVisible());
  Row(view, 1)->Collapse(false);
  Relayout(view);
  EXPECT_FALSE(detail->IsVisible());
  // On collapse the detail's site leaves the master's site, besides being hidden.
  EXPECT_NE(detail->GetSite()->GetParent(), view->GetSite());
  EXPECT_FALSE(RowInfo(view, 1)->IsDetailsSiteVisible());
  // With no details, row 2 starts directly under row 1 again.
  EXPECT_EQ(RowInfo(view, 2)->GetBounds().Top, RowInfo(view, 1)->GetBounds().Bottom);
}

TEST_F(GridMasterRowDetails, ARowLayoutOutlivingItsDetailViewAnswersWithoutIt) {
  TqvGridTableView* view = AddMasterView({});
  TqvGridTableView* detail = ExpandRow(view, 0);
  ASSERT_NE(detail, nullptr);
  TqvGridDetailsSiteViewInfo* site = RowInfo(view, 0)->GetDetailsSiteViewInfo();
  ASSERT_TRUE(site->HasActiveGridView());
  // The detail view is destroyed while the row's layout is kept. The site must answer without it,
  // and layout and paint then run without it.
  Free(detail);
  EXPECT_FALSE(site->HasActiveGridView());
  EXPECT_EQ(site->GetActiveGridViewCached(), nullptr);
  Relayout(view);
  PaintSiteOnSentinel(view->GetSite());
}

TEST_F(GridMasterRowDetails, TheDetailHearsFocusChangesOnlyWhileItsRowIsExpanded) {
  TqvGridTableView* view = AddMasterView({}, true);
  auto* detail = dynamic_cast<TqvGridTableView*>(ExpandRow(view, 0));
  ASSERT_NE(detail, nullptr);
  auto* controller = static_cast<TFocusCountingController*>(detail->GetController());
  const Integer before = controller->Count;
  // Passed on to the detail while its details site is shown. After collapsing, the same call
  // leaves the count unchanged.
  RowInfo(view, 0)->ControlFocusChanged();
  EXPECT_EQ(controller->Count, before + 1);
  Row(view, 0)->Collapse(false);
  Relayout(view);
  RowInfo(view, 0)->ControlFocusChanged();
  EXPECT_EQ(controller->Count, before + 1);
}

TEST_F(GridMasterRowDetails, TheViewGoingOutOfSightTakesTheDetailWithIt) {
  TqvGridTableView* view = AddMasterView({});
  TqvGridTableView* detail = ExpandRow(view, 0);
  ASSERT_NE(detail, nullptr);
  ASSERT_EQ(detail->GetSite()->GetParent(), view->GetSite());
  // VisibilityChanged(false) on the row takes the detail's site off any parent at once, with no
  // layout in between.
  RowInfo(view, 0)->VisibilityChanged(false);
  EXPECT_EQ(detail->GetSite()->GetParent(), nullptr);
}

TEST_F(GridMasterRowDetails, AClickOnTheButtonExpandsTheRowAndShowsItsDetail) {
  TqvGridTableView* view = AddMasterView({});
  // Only the detail is filled. Here the click itself expands the row, unlike in ExpandRow.
  FillDetail(view, 1, 0, 2);
  Click(view->GetSite(), MasterRowMiddle(RowInfo(view, 1)->GetExpandButtonBounds()));
  Relayout(view);
  ASSERT_TRUE(Row(view, 1)->GetExpanded());
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 1);
  ASSERT_TRUE(row->IsDetailsSiteVisible());
  TqvCustomGridView* detail = Row(view, 1)->GetActiveDetailGridView();
  ASSERT_NE(detail, nullptr);
  EXPECT_TRUE(detail->IsVisible());
  // The detail opened by the click sits exactly in the client part of the row's details.
  EXPECT_EQ(detail->GetSite()->GetBoundsRect(), row->GetDetailsSiteViewInfo()->GetClientBounds());
}

// The last rows have less room than their details' tabs and frame: nothing is laid out in a
// negative height, and the view paints.
TEST_F(GridMasterRowDetails, ARowWithAlmostNoRoomLeftLaysItsDetailsOutWithoutNegativeSizes) {
  TqvGridTableView* view = AddMasterView({2, dtpTop, glBoth, 40, 3});
  TqvGridRowsViewInfo* rows = view->GetViewInfo()->GetRowsViewInfo();
  // The last visible row out of 40 master records is expanded while on screen.
  const Integer last = rows->GetVisibleCount() - 1;
  ASSERT_GT(last, 2);
  ExpandRow(view, last);
  // Top record 0, so the expanded row stays at the bottom with little room below its content.
  view->GetController()->SetTopRecordIndex(0);
  Relayout(view);
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, last);
  ASSERT_NE(row, nullptr);
  // Fewer than 10 pixels remain under the content, not enough for the tabs and the frame.
  ASSERT_LT(view->GetViewInfo()->GetRowsViewInfo()->GetRowMaxHeight(row->GetBounds().Top), row->GetContentHeight() + 10);
  TqvGridDetailsSiteViewInfo* site = row->GetDetailsSiteViewInfo();
  // Maximum and height are held at least at the non-client height, so the client part is never
  // negative.
  EXPECT_GE(site->GetMaxHeight(), site->GetNonClientHeight());
  EXPECT_GE(site->GetBounds().Height(), site->GetNonClientHeight());
  EXPECT_GE(site->GetClientBounds().Height(), 0);
  EXPECT_FALSE(site->IsDetailFullyVisible());
  PaintSiteOnSentinel(view->GetSite());
}

// A detail that is itself a master: its expanded row shows its own detail inside the detail's
// site, and the outer details grow by it.
TEST_F(GridMasterRowDetails, ADetailThatIsAMasterShowsItsOwnDetailsInside) {
  TqvGridTableView* view = AddMasterView({1, dtpNone, glBoth, 3, 2});
  TqvGridLevel* channels = view->GetLevel()->GetItem(0);
  // A level under the child level makes the detail a master too, with one column.
  TqvGridLevel* streams = channels->Add();
  auto* streamsPattern = New<TqvGridTableView>(FForm);
  streams->SetGridView(streamsPattern);
  AddStringColumn(streamsPattern, "Stream", "s");
  TqvGridTableView* detail = ExpandRow(view, 0);
  ASSERT_NE(detail, nullptr);
  const Integer outerHeight = RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetHeight();
  // The detail's row 0 is a master row now that its level has a child.
  auto* detailRow = dynamic_cast<TqvGridMasterDataRow*>(detail->GetViewData()->GetRow(0));
  ASSERT_NE(detailRow, nullptr);
  auto* nested = dynamic_cast<TqvGridTableView*>(detailRow->GetDetailGridView(0));
  ASSERT_NE(nested, nullptr);
  SetGridTableRecords(nested, 2);
  detailRow->Expand(false);
  Relayout(view);
  // The outer site grows by the nested details.
  EXPECT_GT(RowInfo(view, 0)->GetDetailsSiteViewInfo()->GetHeight(), outerHeight);
  auto* nestedRow = dynamic_cast<TqvGridMasterDataRowViewInfo*>(
      detail->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(0));
  ASSERT_NE(nestedRow, nullptr);
  ASSERT_TRUE(nestedRow->IsDetailsSiteVisible());
  EXPECT_TRUE(nested->IsVisible());
  // The nested detail's site is a child of the detail's site, not of the outer master's.
  EXPECT_EQ(nested->GetSite()->GetParent(), detail->GetSite());
  EXPECT_EQ(nested->GetSite()->GetBoundsRect(), nestedRow->GetDetailsSiteViewInfo()->GetClientBounds());
  EXPECT_TRUE(RowInfo(view, 0)->GetDetailsSiteViewInfo()->IsDetailFullyVisible());
}

// Scrolled by a record, the shown details follow their rows; a detail whose row left the view
// leaves the master's site.
TEST_F(GridMasterRowDetails, ScrollingMovesTheDetailsAndTakesAwayTheOnesScrolledOut) {
  TqvGridTableView* view = AddMasterView({1, dtpNone, glBoth, 40, 2});
  TqvGridTableView* first = ExpandRow(view, 0);
  TqvGridTableView* second = ExpandRow(view, 1);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // The top of the rows area, taken before scrolling. Afterwards row 1 must start there.
  const Integer rowsTop = view->GetViewInfo()->GetRowsViewInfo()->GetRowsAreaBounds().Top;
  view->GetController()->SetTopRecordIndex(1);
  Relayout(view);
  ASSERT_EQ(view->GetController()->GetTopRecordIndex(), 1);
  TqvGridMasterDataRowViewInfo* row = RowInfo(view, 1);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->GetBounds().Top, rowsTop);
  EXPECT_EQ(second->GetSite()->GetBoundsRect(), row->GetDetailsSiteViewInfo()->GetClientBounds());
  EXPECT_TRUE(second->IsVisible());
  // Row 0 scrolled out, so its detail is hidden and off the master's site, while row 1's detail
  // follows its row.
  EXPECT_FALSE(first->IsVisible());
  EXPECT_NE(first->GetSite()->GetParent(), view->GetSite());
}

}  // namespace

