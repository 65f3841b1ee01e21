// The keys that move the focus through the main window's channel list: arrows, pages, Home and
// End, with and without Ctrl, pressed on the focused grid as a user presses them.
#include "ChannelEditorWindowFixture.h"
#include "grid/qvGridTableView.h"

namespace {

class ChannelEditorKeys : public ChannelEditorWindow {
 protected:
  // The channel page shown with a sample; the view focused by a click on ARow's name.
  TqvGridTableView* ShowChannels(Integer ARow) {
    Form->Show();
    Pump();
    Open(WriteSample("sample.img"));
    Form->GetPageControl()->SetActivePage(Form->GetSheet(1));
    Pump();
    TqvGridTableView* channels = Form->GetTableViews().tvChanTable;
    channels->GetViewInfo()->Recalculate();
    TqvCustomGridRecordViewInfo* row = channels->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow);
    EXPECT_TRUE(row) << "row " << ARow << " is laid out";
    if (!row) return channels;
    const TRect r = row->GetCellViewInfoByItem(channels->GetColumn(ChanColumn::CH_NAME))->GetBounds();
    const TPoint p = channels->GetSite()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Headless::Click(p.X, p.Y);
    Pump();
    return channels;
  }
};

struct TChannelKeyCase {
  const char* Name;
  BYTE Key;
  unsigned Shift;
  Integer StartRow;
  // The row focused afterwards, from the view (its rows, its last visible row) as the key found it.
  Integer (*Expected)(TqvGridTableView* AView);
  // The column focused afterwards; -1: the one clicked.
  Integer FocusedColumn;
};

// The last row on the screen, whole or cut off by the bottom.
Integer LastVisibleRow(TqvGridTableView* AView) {
  TqvCustomGridRecordsViewInfo* rows = AView->GetViewInfo()->GetRecordsViewInfo();
  return AView->GetController()->GetTopRecordIndex() + rows->GetVisibleCount() - 1;
}

Integer LastWholeRow(TqvGridTableView* AView) {
  TqvCustomGridRecordsViewInfo* rows = AView->GetViewInfo()->GetRecordsViewInfo();
  return AView->GetController()->GetTopRecordIndex() + rows->GetFullyVisibleCount() - 1;
}

class ChannelEditorKeyMoves : public ChannelEditorKeys, public ::testing::WithParamInterface<TChannelKeyCase> {};

TEST_P(ChannelEditorKeyMoves, MoveTheFocusedRow) {
  const TChannelKeyCase& c = GetParam();
  TqvGridTableView* channels = ShowChannels(c.StartRow);
  ASSERT_TRUE(channels->GetSite()->Focused());
  ASSERT_EQ(channels->GetController()->GetFocusedRowIndex(), c.StartRow);
  ASSERT_GT(channels->GetDataController()->GetRowCount(), LastVisibleRow(channels) + 1) << "more rows than a page";
  const Integer expected = c.Expected(channels);
  Press(c.Key, c.Shift);
  EXPECT_EQ(channels->GetController()->GetFocusedRowIndex(), expected);
  const Integer column = c.FocusedColumn == -1 ? Integer(ChanColumn::CH_NAME) : c.FocusedColumn;
  EXPECT_EQ(channels->GetController()->GetFocusedItem(), channels->GetColumn(column));
}

INSTANTIATE_TEST_SUITE_P(
    Keys, ChannelEditorKeyMoves,
    ::testing::Values(
        TChannelKeyCase{"down", VK_DOWN, ksNone, 2, [](TqvGridTableView*) { return Integer(3); }, -1},
        TChannelKeyCase{"up", VK_UP, ksNone, 2, [](TqvGridTableView*) { return Integer(1); }, -1},
        TChannelKeyCase{"page down to the last whole row", VK_NEXT, ksNone, 2, &LastWholeRow, -1},
        TChannelKeyCase{"page up to the top row", VK_PRIOR, ksNone, 2, [](TqvGridTableView*) { return Integer(0); },
                        -1},
        TChannelKeyCase{"ctrl end to the last row", VK_END, ksCtrl, 2,
                        [](TqvGridTableView* V) { return V->GetDataController()->GetRowCount() - 1; }, -1},
        TChannelKeyCase{"ctrl home to the first row", VK_HOME, ksCtrl, 3, [](TqvGridTableView*) { return Integer(0); },
                        -1},
        TChannelKeyCase{"end to the last cell of the row", VK_END, ksNone, 2,
                        [](TqvGridTableView*) { return Integer(2); }, ChanColumn::CH_PCR},
        TChannelKeyCase{"home to the first cell of the row", VK_HOME, ksNone, 2,
                        [](TqvGridTableView*) { return Integer(2); }, ChanColumn::CH_SEQ}),
    TCaseNameFromDescription());

// A second page down from the last whole row scrolls: the last row on the screen becomes the top.
TEST_F(ChannelEditorKeys, PageDownTwiceScrollsAPage) {
  TqvGridTableView* channels = ShowChannels(0);
  Press(VK_NEXT);
  ASSERT_EQ(channels->GetController()->GetFocusedRowIndex(), LastWholeRow(channels));
  const Integer last = LastVisibleRow(channels);
  Press(VK_NEXT);
  EXPECT_EQ(channels->GetController()->GetTopRecordIndex(), last);
  EXPECT_EQ(channels->GetController()->GetFocusedRowIndex(), LastWholeRow(channels));
  Press(VK_PRIOR);
  EXPECT_EQ(channels->GetController()->GetFocusedRowIndex(), last) << "page up goes to the top row";
}

}  // namespace

namespace {

// Clicks on the channel view's column headers, with the modifiers a user holds: a plain click
// sorts by the column alone, Shift adds the column, Ctrl removes its sorting.
struct THeaderClickCase {
  const char* Name;
  unsigned Shift;
  TqvDataSortOrder SeqOrder, NameOrder;
};

class ChannelHeaderClicks : public ChannelEditorKeys, public ::testing::WithParamInterface<THeaderClickCase> {
 protected:
  void ClickHeader(TqvGridTableView* AView, Integer AColumn, unsigned AShift) {
    AView->GetViewInfo()->Recalculate();
    TqvGridColumnHeaderViewInfo* cell =
        AView->GetViewInfo()->GetHeaderViewInfo()->FindItem(AView->GetColumn(AColumn));
    ASSERT_TRUE(cell);
    const TRect& r = cell->GetBounds();
    const TPoint p = AView->GetSite()->ClientToScreen({(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
    Headless::AdvanceClock(1000);  // no double click
    if (AShift & ksShift) Headless::KeyDown(VK_SHIFT);
    if (AShift & ksCtrl) Headless::KeyDown(VK_CONTROL);
    Headless::Click(p.X, p.Y);
    if (AShift & ksCtrl) Headless::KeyUp(VK_CONTROL);
    if (AShift & ksShift) Headless::KeyUp(VK_SHIFT);
    Pump();
  }
};

TEST_P(ChannelHeaderClicks, SortAsTheModifiersSay) {
  const THeaderClickCase& c = GetParam();
  TqvGridTableView* channels = ShowChannels(0);
  ClickHeader(channels, ChanColumn::CH_SEQ, ksNone);
  ASSERT_EQ(channels->GetColumn(ChanColumn::CH_SEQ)->GetSortOrder(), soAscending);
  ClickHeader(channels, c.Shift & ksCtrl ? ChanColumn::CH_SEQ : ChanColumn::CH_NAME, c.Shift);
  EXPECT_EQ(channels->GetColumn(ChanColumn::CH_SEQ)->GetSortOrder(), c.SeqOrder);
  EXPECT_EQ(channels->GetColumn(ChanColumn::CH_NAME)->GetSortOrder(), c.NameOrder);
}

// Without sorting the rows stand in record order again.
TEST_F(ChannelHeaderClicks, CtrlClickOnTheSortedColumnRestoresTheRecordOrder) {
  TqvGridTableView* channels = ShowChannels(0);
  ClickHeader(channels, ChanColumn::CH_SEQ, ksNone);
  ClickHeader(channels, ChanColumn::CH_SEQ, ksNone);
  ASSERT_EQ(channels->GetColumn(ChanColumn::CH_SEQ)->GetSortOrder(), soDescending);
  TqvCustomDataController* data = channels->GetDataController();
  ASSERT_NE(data->GetRowInfo(0).RecordIndex, 0);
  ClickHeader(channels, ChanColumn::CH_SEQ, ksCtrl);
  ASSERT_EQ(channels->GetColumn(ChanColumn::CH_SEQ)->GetSortOrder(), soNone);
  std::vector<Integer> rows, numbers;
  for (Integer i = 0; i < data->GetRowCount(); ++i) rows.push_back(data->GetRowInfo(i).RecordIndex);
  for (Integer i = 0; i < data->GetRowCount(); ++i) numbers.push_back(i);
  EXPECT_EQ(rows, numbers);
}

INSTANTIATE_TEST_SUITE_P(
    Modifiers, ChannelHeaderClicks,
    ::testing::Values(THeaderClickCase{"plain sorts by the column alone", ksNone, soNone, soAscending},
                      THeaderClickCase{"shift adds the column", ksShift, soAscending, soAscending},
                      THeaderClickCase{"ctrl removes the sorting", ksCtrl, soNone, soNone}),
    TCaseNameFromDescription());

}  // namespace
