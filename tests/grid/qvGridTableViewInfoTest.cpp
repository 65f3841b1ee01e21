// The table layout object: record heights kept per row between layouts, the expand button
// metrics, measuring layouts that leave the top record alone, and scrolling a derived layout
// object refuses.
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableViewInfo : public TGridCustomTableTest {
 protected:
  // Looks up the cache entry for ARow and casts it to the table cache item type; the dynamic_cast
  // yields null when the entry is of another type, which the first test asserts against before
  // using it.
  static TqvCustomGridTableViewInfoCacheItem* CacheItem(TTestTableView* AView, Integer ARow) {
    return dynamic_cast<TqvCustomGridTableViewInfoCacheItem*>(AView->GetViewInfoCache()->GetItem(ARow));
  }
};

// A record's height is measured once and held in its cache entry, so later layouts reuse that
// height and ignore new inputs until the cache values are reset.
TEST_F(GridTableViewInfo, RecordHeightsAreMeasuredOnceAndKeptUntilTheCacheIsReset) {
  TTestTableView* view = AddTableView(1, 10);
  TqvCustomGridTableViewInfoCacheItem* entry = CacheItem(view, 2);
  ASSERT_NE(nullptr, entry);
  EXPECT_TRUE(entry->IsRecordHeightAssigned());
  EXPECT_EQ(TTestTableViewInfo::RowHeight, entry->GetRecordHeight());
  EXPECT_EQ(view->Data()->GetRecord(2), entry->GetGridRecord());
  EXPECT_EQ(entry, view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(2)->GetCacheItem());

  // Zeroing the counter makes the next check count only the measurements taken by the coming
  // recalculation.
  TTestRecordViewInfo::HeightMeasurements = 0;
  // The new height for row 2 is set while its cached height is still assigned, so the layout below
  // must keep RowHeight and measure nothing.
  view->RowHeights[2] = 35;
  view->GetViewInfo()->Recalculate();
  EXPECT_EQ(0, TTestRecordViewInfo::HeightMeasurements);
  EXPECT_EQ(TTestTableViewInfo::RowHeight, view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(2)->GetHeight());

  // Passing true clears the assigned heights, so the next Recalculate measures the rows again and
  // row 2 picks up 35.
  view->GetViewInfoCache()->ResetValues(true);
  EXPECT_FALSE(entry->IsRecordHeightAssigned());
  view->GetViewInfo()->Recalculate();
  EXPECT_LT(0, TTestRecordViewInfo::HeightMeasurements);
  EXPECT_EQ(35, view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(2)->GetHeight());
  // Rows 0 and 1 keep RowHeight and row 2 is now 35, so row 3 starts at 2 * RowHeight + 35; for
  // example, a RowHeight of 20 puts row 3 at 75, which also means row 0 starts at 0.
  EXPECT_EQ(2 * TTestTableViewInfo::RowHeight + 35,
            view->Info()->GetRecordsViewInfo()->GetRecordViewInfo(3)->GetBounds().Top);
}

TEST_F(GridTableViewInfo, ExpandButtonMetricsFollowTheLookAndFeel) {
  TTestTableView* view = AddTableView(1, 3);
  for (TqvLookAndFeelKind kind : {lfFlat, lfStandard, lfUltraFlat}) {
    // Native style is turned off on every pass so that the chosen kind decides the painter and its
    // expand button extent.
    FGrid->GetLookAndFeel()->SetNativeStyle(false);
    FGrid->GetLookAndFeel()->SetKind(kind);
    view->GetViewInfo()->Recalculate();
    const Integer size = view->GetViewInfo()->GetLookAndFeelPainter()->GetExpandButtonExtent();
    EXPECT_EQ(size, view->Info()->GetExpandButtonSize()) << kind;
    EXPECT_EQ(3, view->Info()->GetExpandButtonIndent()) << kind;
    // The level indent is the button plus the indent of 3 on each side; for example, an extent of
    // 11 gives 17.
    EXPECT_EQ(size + 6, view->Info()->GetLevelIndent()) << kind;
  }
}

TEST_F(GridTableViewInfo, AMeasuringLayoutNeverReappliesTheTopRecord) {
  TTestTableView* view = AddTableView(1, 10);
  EXPECT_TRUE(view->Info()->CanCheckCoordinates());
  TOwned<TqvCustomGridTableViewInfo> measuring(
      static_cast<TqvCustomGridTableViewInfo*>(TTestTableViewInfo::StaticClass().Create(view)));
  // Forcing the first record makes the object an internal, measuring layout, which then no longer
  // checks coordinates and reports 4 as its first record.
  measuring->SetForcedFirstRecordIndex(4, true);
  EXPECT_TRUE(measuring->IsInternalUse());
  EXPECT_FALSE(measuring->CanCheckCoordinates());
  EXPECT_EQ(4, measuring->GetFirstRecordIndex());
}

// A layout object that refuses to move its pixels is laid out again instead.
struct OffsetCase {
  const char* Name;
  bool Refuse;
  bool LaidOutAgain;
};

// Runs the scroll test once for each OffsetCase, with the layout object either moving its pixels
// or refusing to.
class GridTableViewInfoOffset : public GridTableViewInfo, public ::testing::WithParamInterface<OffsetCase> {};

TEST_P(GridTableViewInfoOffset, ScrollingByOneRecord) {
  TTestTableView* view = AddTableView(1, 100);
  // Five rows plus 2 pixels are enough to show several rows, so moving down one record can be done
  // by shifting the laid out rows.
  SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
  view->Info()->RefuseOffset = GetParam().Refuse;
  // Taking the count before scrolling lets the check below see whether SetTopRecordIndex started a
  // new layout.
  const Integer calculations = view->Info()->CalculationCount;
  view->Controller()->SetTopRecordIndex(1);
  EXPECT_EQ(GetParam().LaidOutAgain, view->Info()->CalculationCount > calculations);
  // Whether the rows were shifted or laid out again, record 1 must end up as the first row, at the
  // top edge.
  EXPECT_EQ(1, view->Info()->GetRecordsViewInfo()->GetItem(0)->GetGridRecord()->GetIndex());
  EXPECT_EQ(0, view->Info()->GetRecordsViewInfo()->GetItem(0)->GetBounds().Top);
}

// Each case is named after its Name field.
INSTANTIATE_TEST_SUITE_P(Offset, GridTableViewInfoOffset,
                         ::testing::Values(OffsetCase{"Moves", false, false}, OffsetCase{"Refused", true, true}),
                         TCaseNameFromDescription());

}  // namespace
