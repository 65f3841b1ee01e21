// Records far from the shown rows are freed: how many stay made while scrolling a large view,
// which records are kept, a freed record made again alike, layouts of freed records skipped, and
// a trim asked while records paint or are hit-tested.
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Rows the short view shows; the tests below derive kept rows and hit points from it.
constexpr Integer TrimShownRows = 5;

class GridRecordsTrim : public TGridCustomTableTest {
 protected:
  // OnPaint is static and the tests' handlers capture their locals by reference, so it is cleared
  // before the next test can paint through a dead frame.
  void TearDown() override {
    TTestRecordViewInfo::OnPaint = nullptr;
    TGridCustomTableTest::TearDown();
  }
  // ARecordCount records, five shown.
  TTestTableView* ShortView(Integer ARecordCount) {
    TTestTableView* view = AddTableView(1, ARecordCount);
    // Sized to five rows' height plus 2, so the records layout holds TrimShownRows items, as the
    // layout test asserts.
    SetViewHeight(view, TrimShownRows * TTestTableViewInfo::RowHeight + 2);
    return view;
  }
  // The most a trim leaves: the shown page, a page and the margin each side, the focused and
  // the editing record.
  static Integer MostKept(TTestTableView* AView) {
    // Example: with five laid-out records and a margin M the bound is 3 * 5 + 2 * M + 1 + 2, that
    // is 18 + 2M.
    const Integer page = AView->Info()->GetRecordsViewInfo()->GetCount();
    return 3 * page + 2 * TqvCustomGridTableViewData::RecordsTrimMargin + 1 + 2;
  }
};

// One scroll pattern: Step is called Steps times with the step number 0, 1, 2 and so on, and Name
// labels the instantiated case.
struct TTrimScrollCase {
  const char* Name;
  Integer Steps;
  std::function<void(TTestTableView*, Integer)> Step;
};

class GridRecordsTrimScrolling : public GridRecordsTrim, public ::testing::WithParamInterface<TTrimScrollCase> {};

TEST_P(GridRecordsTrimScrolling, TheMadeRecordsStayBoundedWhileTheViewScrolls) {
  // 200000 records and record 0 focused: the focus stays far behind the shown rows, so it is one
  // extra record the trim keeps.
  TTestTableView* view = ShortView(200000);
  TTestTableViewData* data = view->Data();
  view->GetController()->FocusRecord(0, false);
  Integer most = 0;
  for (Integer i = 0; i < GetParam().Steps; ++i) {
    GetParam().Step(view, i);
    // The peak is also checked above zero at the end, so a run that never made a record cannot
    // pass.
    most = std::max(most, data->GetMadeRecordCount());
    // ASSERT stops at the first step over the bound and prints that step.
    ASSERT_LE(data->GetMadeRecordCount(), MostKept(view)) << "step " << i;
  }
  // The shown rows still have their records and layouts.
  TqvCustomGridRecordsViewInfo* records = view->Info()->GetRecordsViewInfo();
  for (Integer i = 0; i < records->GetCount(); ++i) EXPECT_NE(nullptr, records->GetItem(i)) << i;
  // The focused row keeps its record however far the view scrolled.
  EXPECT_NE(nullptr, data->GetMadeRecord(view->GetDataController()->GetFocusedRowIndex()));
  EXPECT_GT(most, 0);
}

// One linear congruential step; unsigned arithmetic wraps modulo 2^32, so the sequence is the same
// on every run.
uint32_t NextTrimSeed(uint32_t ASeed) { return ASeed * 1664525u + 1013904223u; }

INSTANTIATE_TEST_SUITE_P(
    Scrolls, GridRecordsTrimScrolling,
    ::testing::Values(
        TTrimScrollCase{"DownByOne", 300,
                    [](TTestTableView* AView, Integer) {
                      TqvCustomGridTableController* controller = AView->GetController();
                      controller->SetTopRecordIndex(controller->GetTopRecordIndex() + 1);
                    }},
        TTrimScrollCase{"PageDownWithTheFocus", 300,
                    [](TTestTableView* AView, Integer) { AView->GetController()->FocusNextPage(false); }},
        TTrimScrollCase{"FocusDown", 300,
                    [](TTestTableView* AView, Integer) { AView->GetController()->GoToNext(false, false); }},
        TTrimScrollCase{"FarRowsMadeVisible", 300,
                    [](TTestTableView* AView, Integer AStep) {
                      uint32_t seed = 7;
                      // The seed is advanced AStep + 1 times from 7, so each step gets its own
                      // row, and the modulo keeps it inside 0 to 199999.
                      for (Integer i = 0; i <= AStep; ++i) seed = NextTrimSeed(seed);
                      AView->GetController()->MakeRecordVisible(static_cast<Integer>(seed % 200000));
                    }},
        TTrimScrollCase{"LastAndFirstInTurn", 20,
                    [](TTestTableView* AView, Integer AStep) {
                      // Even steps go to the last row and odd steps to the first, so each step
                      // crosses the whole range.
                      if (AStep % 2 == 0)
                        AView->GetController()->GoToLast();
                      else
                        AView->GetController()->GoToFirst();
                    }},
        TTrimScrollCase{"ScrollBarDragged", 200,
                    [](TTestTableView* AView, Integer AStep) {
                      // Positions step by 997: step 3 gives 2991, and the last step, 199, gives
                      // 198403, so the modulo never wraps within 200 steps.
                      AView->GetController()->SetScrollBarPos((AStep * 997) % 200000);
                    }}),
    TCaseNameFromDescription());

TEST_F(GridRecordsTrim, TheFocusedAndTheNewItemRecordStayWhileOthersGo) {
  TTestTableView* view = ShortView(10000);
  TTestTableViewData* data = view->Data();
  // The new item row is switched on and its record made before any scroll, so the trim sees it.
  data->NewItemRow = true;
  data->CheckNewItemRecord();
  TqvCustomGridRecord* newItem = data->GetNewItemRecord();
  ASSERT_NE(nullptr, newItem);
  view->GetController()->FocusRecord(3, false);
  TqvCustomGridRecord* focused = data->GetRecord(3);
  // Alive tokens turn false when their record is freed, letting the test check freeing without
  // touching a freed pointer.
  TAliveToken focusedAlive = focused->AliveToken();
  TAliveToken newItemAlive = newItem->AliveToken();
  TAliveToken farAlive = data->GetRecord(2000)->AliveToken();
  TAliveToken nearAlive = data->GetRecord(4)->AliveToken();
  // Top at 5000 leaves records 3, 4 and 2000 far from the shown rows; only the focused and new
  // item records should outlive the trim.
  view->GetController()->SetTopRecordIndex(5000);
  EXPECT_TRUE(focusedAlive);
  // Same pointer: the focused record is kept, not made again.
  EXPECT_EQ(focused, data->GetMadeRecord(3));
  EXPECT_TRUE(newItemAlive);
  EXPECT_FALSE(farAlive);
  EXPECT_FALSE(nearAlive);
  EXPECT_EQ(nullptr, data->GetMadeRecord(4));
  EXPECT_EQ(nullptr, data->GetMadeRecord(2000));
  // Rows near the shown ones stay made: a page and the margin each side.
  data->GetRecord(5000 - TrimShownRows - TqvCustomGridTableViewData::RecordsTrimMargin);
  data->GetRecord(5000 + 2 * TrimShownRows + TqvCustomGridTableViewData::RecordsTrimMargin);
  data->TrimRecords();
  EXPECT_NE(nullptr, data->GetMadeRecord(5000 - TrimShownRows - TqvCustomGridTableViewData::RecordsTrimMargin));
  EXPECT_NE(nullptr, data->GetMadeRecord(5000 + 2 * TrimShownRows + TqvCustomGridTableViewData::RecordsTrimMargin));
}

TEST_F(GridRecordsTrim, AFreedRecordIsMadeAgainWithItsValuesAndSelection) {
  TTestTableView* view = ShortView(10000);
  TTestTableViewData* data = view->Data();
  // Value and selection are set before the record is freed, so the record made again must take
  // both from outside the freed object.
  view->GetOptionsSelection()->SetMultiSelect(true);
  view->GetDataController()->SetValue(2, 0, "changed");
  data->GetRecord(2)->SetSelected(true);
  TAliveToken alive = data->GetRecord(2)->AliveToken();
  view->GetController()->SetTopRecordIndex(6000);
  ASSERT_FALSE(alive);
  TqvCustomGridRecord* again = data->GetRecord(2);
  EXPECT_EQ(2, again->GetIndex());
  EXPECT_EQ(2, again->GetRecordIndex());
  EXPECT_EQ("changed", again->GetDisplayText(0));
  EXPECT_TRUE(again->GetSelected());
  // The neighbour stays unselected: only record 2's selection comes back.
  EXPECT_FALSE(data->GetRecord(1)->GetSelected());
}

TEST_F(GridRecordsTrim, AFreedGroupRowIsMadeAgainExpanded) {
  TTestTableView* view = ShortView(4000);
  TqvCustomDataController* dataController = view->GetDataController();
  // Alternating g0 and g1 gives two groups of 2000 rows each.
  for (Integer r = 0; r < 4000; ++r) dataController->SetValue(r, 0, "g" + std::to_string(r % 2));
  view->GetItem(0)->SetGroupIndex(0);
  TTestTableViewData* data = view->Data();
  // Only the first group opens: 2 group rows plus its 2000 data rows make 2002.
  data->GetRecord(0)->Expand(false);
  ASSERT_EQ(2 + 2000, data->GetRecordCount());
  // The focus is on a data row, so group row 0 is not kept as focused and can be freed.
  view->GetController()->FocusRecord(1, false);
  TAliveToken alive = data->GetRecord(0)->AliveToken();
  view->GetController()->SetTopRecordIndex(1500);
  ASSERT_FALSE(alive);
  TqvCustomGridRecord* again = data->GetRecord(0);
  EXPECT_TRUE(again->GetExpanded());
  EXPECT_EQ(0, again->GetLevel());
  // The last row is the second group row, never expanded: expansion comes back per group, not for
  // all.
  EXPECT_FALSE(data->GetRecord(data->GetRecordCount() - 1)->GetExpanded());
}

TEST_F(GridRecordsTrim, LayoutsOfFreedRecordsAreSkippedUntilTheNextLayout) {
  TTestTableView* view = ShortView(10000);
  TqvCustomGridRecordsViewInfo* records = view->Info()->GetRecordsViewInfo();
  // The focus away from the shown rows: each of their records may go.
  view->GetController()->FocusRecord(9000, false);
  view->GetController()->SetTopRecordIndex(0);
  // Inside the update the layout is put off, so it still points at the records freed by the
  // scroll.
  FGrid->BeginUpdate();
  // The layout waits for the end of the update; the old rows' records are freed meanwhile.
  view->GetController()->SetTopRecordIndex(3000);
  // Five layout items remain, but each has dropped its freed record.
  ASSERT_EQ(TrimShownRows, records->GetCount());
  for (Integer i = 0; i < records->GetCount(); ++i) EXPECT_EQ(nullptr, records->GetItem(i)) << i;
  // A point inside the third row must give no record hit, since that row's layout is skipped.
  TOwned<TqvCustomGridHitTest> hitTest = view->GetViewInfo()->GetHitTest({5, 2 * TTestTableViewInfo::RowHeight + 2});
  EXPECT_EQ(nullptr, As<TqvGridRecordHitTest>(hitTest.get()));
  Integer painted = 0;
  TTestRecordViewInfo::OnPaint = [&](TTestRecordViewInfo*) { ++painted; };
  // A paint during the update draws none of the skipped layouts.
  PaintSiteOnSentinel(view->GetSite());
  EXPECT_EQ(0, painted);
  FGrid->EndUpdate();
  ASSERT_NE(nullptr, records->GetItem(0));
  // The layout made at EndUpdate starts at the new top, 3000.
  EXPECT_EQ(3000, records->GetItem(0)->GetGridRecord()->GetIndex());
  PaintSiteOnSentinel(view->GetSite());
  // Each visible layout is painted once after the layout.
  EXPECT_EQ(records->GetVisibleCount(), painted);
}

TEST_F(GridRecordsTrim, ATrimAskedWhileRecordsPaintWaitsForThePaintToEnd) {
  TTestTableView* view = ShortView(10000);
  TTestTableViewData* data = view->Data();
  // Record 7000 is made far from the shown rows, so a trim would free it.
  data->GetRecord(7000);
  Integer painted = 0;
  bool keptWhilePainting = false;
  TTestRecordViewInfo::OnPaint = [&](TTestRecordViewInfo* ALayout) {
    ++painted;
    // Only the second paint asks for the trim, while a paint is under way.
    if (painted != 2) return;
    TAliveToken record = ALayout->GetGridRecord()->AliveToken();
    data->TrimRecords();
    // Both the record being painted and far record 7000 must survive a trim asked mid-paint.
    keptWhilePainting = record && data->GetMadeRecord(7000) != nullptr;
  };
  PaintSiteOnSentinel(view->GetSite());
  EXPECT_TRUE(keptWhilePainting);
  EXPECT_EQ(TrimShownRows, painted);
  // The trim ran when the paint ended.
  EXPECT_EQ(nullptr, data->GetMadeRecord(7000));
  // The trim that ran after the paint freed 7000 but kept shown row 0.
  EXPECT_NE(nullptr, data->GetMadeRecord(0));
}

TEST_F(GridRecordsTrim, ScrollingFarInsideAPaintHandlerFreesTheOldRowsAfterThePaint) {
  TTestTableView* view = ShortView(10000);
  TTestTableViewData* data = view->Data();
  Integer painted = 0;
  TTestRecordViewInfo::OnPaint = [&](TTestRecordViewInfo*) {
    // painted is read before its increment, so the scroll happens on the second paint.
    if (painted++ == 1) view->GetController()->SetTopRecordIndex(8000);
  };
  PaintSiteOnSentinel(view->GetSite());
  EXPECT_EQ(8000, view->GetController()->GetTopRecordIndex());
  EXPECT_EQ(nullptr, data->GetMadeRecord(2));
  // After the paint the old rows are freed and the bound holds.
  EXPECT_LE(data->GetMadeRecordCount(), MostKept(view));
  // The next paint shows the new rows.
  painted = 0;
  PaintSiteOnSentinel(view->GetSite());
  EXPECT_EQ(TrimShownRows, painted);
  EXPECT_EQ(8000, view->Info()->GetRecordsViewInfo()->GetItem(0)->GetGridRecord()->GetIndex());
}

TEST_F(GridRecordsTrim, ABestFitOverEveryRowFreesTheRecordsItMeasuredAsItGoes) {
  TTestTableView* view = ShortView(20000);
  TTestTableViewData* data = view->Data();
  TqvCustomGridTableItem* item = view->GetItem(0);
  // With this set to 0 the test expects the best fit to read every row, down to row 19990.
  view->GetOptionsBehavior()->SetBestFitMaxRecordCount(0);
  // Width before any row has a longer text.
  const Integer narrow = item->GetBestFitWidth();
  Integer most = 0;
  // Each text read while measuring samples how many records are made at that moment.
  item->OnGetDisplayText = [&](TqvCustomGridTableItem*, TqvCustomGridRecord*, String&) {
    most = std::max(most, data->GetMadeRecordCount());
  };
  // The longer text sits near the end; a wider best fit shows the measure reached it.
  view->GetDataController()->SetValue(19990, 0, "a much longer text than the others");
  EXPECT_GT(item->GetBestFitWidth(), narrow);
  EXPECT_GT(most, 0);
  // Measuring may hold up to twice the scroll bound at once.
  EXPECT_LE(most, 2 * MostKept(view));
}

// The hold of a view freed inside it touches nothing at its end (a fault shows under ASan).
TEST_F(GridRecordsTrim, AHoldOfAViewFreedInsideItEndsQuietly) {
  TTestTableView* view = ShortView(1000);
  TAliveToken viewAlive = view->AliveToken();
  // The hold outlives the view it was made on.
  auto hold = std::make_unique<TqvGridRecordsHold>(view->Data());
  view->Data()->TrimRecords();
  Free(view);
  // Ending the hold after the view is freed must not touch the freed data.
  hold.reset();
  EXPECT_FALSE(viewAlive);
}

}  // namespace
