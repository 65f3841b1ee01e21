// The records layout: scrolling by reusing the layouts that stay, a full layout when scrolling
// by a page, and layouts whose records a refresh freed (inside a paint, inside an event) are
// skipped.
#include "qvGridCustomTableTestSupport.h"

namespace {

class GridRecordsViewInfo : public TGridCustomTableTest {
 protected:
  // OnPaint is static, so it is cleared here; otherwise a hook that captured a test's locals would
  // still be called after that test ends.
  void TearDown() override {
    TTestRecordViewInfo::OnPaint = nullptr;
    TGridCustomTableTest::TearDown();
  }
  // 100 records, five shown.
  TTestTableView* PagedView() {
    TTestTableView* view = AddTableView(1, 100);
    SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
    return view;
  }
};

TEST_F(GridRecordsViewInfo, LaysOutTheShownRecordsFromTheTop) {
  TTestTableView* view = PagedView();
  TqvCustomGridRecordsViewInfo* records = view->Info()->GetRecordsViewInfo();
  EXPECT_EQ(5, records->GetCount());
  EXPECT_EQ(5, records->GetVisibleCount());
  // GetMaxCount is expected to give all 100 records, which leaves 95 outside the page of five.
  EXPECT_EQ(95, records->GetMaxCount() - 5);
  TqvCustomGridRecordViewInfo* third = records->GetItem(2);
  EXPECT_EQ(2 * TTestTableViewInfo::RowHeight, third->GetBounds().Top);
  EXPECT_EQ(third, records->GetRecordViewInfo(2));
  // Record 7 is not shown, so it has no layout.
  EXPECT_EQ(nullptr, records->GetRecordViewInfo(7));
  EXPECT_EQ(third, view->Data()->GetRecord(2)->GetViewInfo());
  EXPECT_TRUE(view->Data()->GetRecord(2)->GetVisible());
  EXPECT_FALSE(view->Data()->GetRecord(7)->GetVisible());
}

TEST_F(GridRecordsViewInfo, ScrollingByOneFreesOneLayoutMovesTheOthersAndMakesOne) {
  TTestTableView* view = PagedView();
  TqvCustomGridRecordsViewInfo* records = view->Info()->GetRecordsViewInfo();
  TqvCustomGridRecordViewInfo* leaving = records->GetItem(0);
  TqvCustomGridRecordViewInfo* staying = records->GetItem(1);
  // The token shows whether the layout was freed without touching a pointer that may be dangling.
  TAliveToken leavingAlive = leaving->AliveToken();
  // Scrolling by less than a page must reuse layouts, so the calculation count taken here must not
  // grow.
  const Integer calculations = view->Info()->CalculationCount;
  ASSERT_TRUE(view->CanOffset(1));
  view->Controller()->SetTopRecordIndex(1);
  EXPECT_FALSE(leavingAlive);
  EXPECT_EQ(staying, records->GetItem(0));
  EXPECT_EQ(0, staying->GetBounds().Top);
  // A distance of minus one row means the layouts that stay moved up by one row height.
  EXPECT_EQ(-TTestTableViewInfo::RowHeight, records->GetLastScrollDistance());
  ASSERT_EQ(5, records->GetCount());
  // Only record 5, which has just come into view, gets a new layout, and it goes at the bottom.
  EXPECT_EQ(5, records->GetItem(4)->GetGridRecord()->GetIndex());
  EXPECT_EQ(4 * TTestTableViewInfo::RowHeight, records->GetItem(4)->GetBounds().Top);
  EXPECT_EQ(calculations, view->Info()->CalculationCount);
  // And back up by one: the bottom layout goes, a new one comes at the top.
  view->Controller()->SetTopRecordIndex(0);
  EXPECT_EQ(staying, records->GetItem(1));
  EXPECT_EQ(TTestTableViewInfo::RowHeight, staying->GetBounds().Top);
  EXPECT_EQ(0, records->GetItem(0)->GetGridRecord()->GetIndex());
  EXPECT_EQ(calculations, view->Info()->CalculationCount);
}

TEST_F(GridRecordsViewInfo, ScrollingByAWholePageLaysEverythingOutAgain) {
  TTestTableView* view = PagedView();
  const Integer calculations = view->Info()->CalculationCount;
  // Across a whole page of five no layout stays, so CanOffset refuses and a full calculation
  // follows.
  EXPECT_FALSE(view->CanOffset(5));
  view->Controller()->SetTopRecordIndex(5);
  EXPECT_GT(view->Info()->CalculationCount, calculations);
  EXPECT_EQ(5, view->Info()->GetRecordsViewInfo()->GetItem(0)->GetGridRecord()->GetIndex());
}

TEST_F(GridRecordsViewInfo, ARefreshInsideAPaintStopsThePaintingOfTheFreedLayouts) {
  TTestTableView* view = PagedView();
  Integer painted = 0;
  // Only the first paint changes the records to 50, which frees the layouts while they are still
  // being painted.
  TTestRecordViewInfo::OnPaint = [&](TTestRecordViewInfo*) {
    if (painted++ == 0) SetRecords(view, 50);
  };
  PaintSiteOnSentinel(view->GetSite());
  // A count of 1 means none of the other four freed layouts was painted.
  EXPECT_EQ(1, painted);
  // The next paint finds the new layouts.
  painted = 10;
  PaintSiteOnSentinel(view->GetSite());
  // Starting from 10, five paints of the new layouts give 15.
  EXPECT_EQ(15, painted);
}

TEST_F(GridRecordsViewInfo, LayoutsOfRecordsFreedInsideAnEventAreSkippedUntilTheNextLayout) {
  TTestTableView* view = PagedView();
  TqvCustomGridRecordsViewInfo* records = view->Info()->GetRecordsViewInfo();
  // Changing the record count inside this event frees the records that the current layouts point
  // to.
  view->OnTopRecordIndexChanged = [&](TObject*) { view->GetDataController()->SetRecordCount(90); };
  // BeginUpdate holds back the new layout, so the freed slots stay empty until EndUpdate.
  FGrid->BeginUpdate();
  view->Controller()->SetTopRecordIndex(1);
  for (Integer i = 0; i < records->GetCount(); ++i) EXPECT_EQ(nullptr, records->GetItem(i)) << i;
  Integer painted = 0;
  TTestRecordViewInfo::OnPaint = [&](TTestRecordViewInfo*) { ++painted; };
  PaintSiteOnSentinel(view->GetSite());
  // The paint skips the empty slots.
  EXPECT_EQ(0, painted);
  // The handler is removed first, so the layout run by EndUpdate happens without it.
  view->OnTopRecordIndexChanged = nullptr;
  FGrid->EndUpdate();
  ASSERT_NE(nullptr, records->GetItem(0));
  PaintSiteOnSentinel(view->GetSite());
  EXPECT_EQ(records->GetVisibleCount(), painted);
}

TEST_F(GridRecordsViewInfo, ARecordHitTestNamesTheRecordUnderThePoint) {
  TTestTableView* view = PagedView();
  // The point is 2 pixels below the top of row 3, so it falls in the fourth layout, at index 3.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest({5, 3 * TTestTableViewInfo::RowHeight + 2});
  ASSERT_NE(nullptr, hitTest);
  EXPECT_EQ(view->Info()->GetRecordsViewInfo()->GetItem(3), hitTest->GetViewInfo());
  // As gives null when the hit test is not a record hit test, which the next line checks.
  auto* recordHitTest = As<TqvGridRecordHitTest>(hitTest.get());
  ASSERT_NE(nullptr, recordHitTest);
  EXPECT_EQ(3, recordHitTest->GetRowIndex());
}

}  // namespace
