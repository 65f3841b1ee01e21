// Channel Add and Transponder Add in a grouped view: the new record becomes the focused row, its
// group expanded and the row in sight, whichever groups were collapsed, whatever row was focused
// and whichever mode is shown, so that the name or frequency typed at once goes into it and into
// no other record, and a delete right after the Add deletes it. A new record the view cannot
// focus leaves editing off, so that what is typed reaches no record.
#include "ChannelEditorWindowFixture.h"
#include "support/CaseNames.h"

namespace {

// Which groups show their rows when the Add runs.
enum class TGroupsOpen {
  None,  // every group collapsed: a group row is focused
  Last,  // the last group alone, one of its rows focused
  All,   // every group expanded, the last row focused
};

struct TGroupedAddCase {
  const char* Name;
  bool Channels;  // Channel Add, else Transponder Add for the first satellite
  bool Radio;
  Integer GroupColumn;
  TGroupsOpen Open;
  Integer SortColumn;  // -1: the rows of a group unsorted
  const char* Typed;
};

class GroupedAdd : public ChannelEditorInput, public ::testing::WithParamInterface<TGroupedAddCase> {
 protected:
  TqvGridTableView* View() const { return GetParam().Channels ? Tables().tvChanTable : Tables().tvTPTable; }
  TqvCustomDataController* Data() const { return View()->GetDataController(); }

  // The view shown grouped, its groups opened as the case says and its last row focused; then
  // the Add from the view's menu. The new record's index.
  Integer AddInGroupedView() {
    const TGroupedAddCase& c = GetParam();
    OpenShown(c.Channels ? 1 : 0);
    if (c.Radio) Form->pnRadioClick(nullptr);
    TqvGridTableView* view = View();
    view->GetColumn(c.GroupColumn)->SetGroupIndex(0);
    if (c.SortColumn >= 0) view->GetColumn(c.SortColumn)->SetSortOrder(soAscending);
    TqvCustomGridTableViewData* rows = view->GetViewData();
    if (c.Open == TGroupsOpen::All) {
      rows->Expand(true);
    } else {
      rows->Collapse(true);
      if (c.Open == TGroupsOpen::Last) rows->GetRecord(rows->GetRecordCount() - 1)->Expand(false);
    }
    view->GetControl()->SetFocus();
    Press(VK_END, ksCtrl);
    FocusedBefore = Data()->GetFocusedRecordIndex();
    Records = Data()->GetRecordCount();
    Item(c.Channels ? "CHANNew" : "TPNew")->Click();
    Pump();
    EXPECT_EQ(Data()->GetRecordCount(), Records + 1);
    return Data()->GetRecordCount() - 1;
  }
  // The row lies wholly among the rows the view shows.
  bool InSight(Integer ARow) const {
    TqvCustomGridTableController* controller = View()->GetController();
    const Integer top = controller->GetTopRecordIndex();
    return ARow >= top && ARow < top + View()->GetViewInfo()->GetRecordsViewInfo()->GetFullyVisibleCount();
  }
  TDBImage SaveAndRead() {
    Press('S', ksCtrl);
    TDBImage saved;
    EXPECT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
    return saved;
  }

  Integer FocusedBefore = -1;  // the record the focused row stood for before the Add
  Integer Records = 0;
};

// The row the view's focus is on shows a record, not a group.
bool FocusedRowIsData(TqvGridTableView* AView) {
  TqvCustomGridRecord* focused = AView->GetController()->GetFocusedRecord();
  return focused && focused->IsData();
}

TEST_P(GroupedAdd, FocusesTheNewRecordAndTypingGoesIntoIt) {
  const TGroupedAddCase& c = GetParam();
  const Integer added = AddInGroupedView();
  TqvGridTableView* view = View();
  TqvCustomDataController* data = Data();
  if (FocusedBefore >= 0) {
    ASSERT_FALSE(data->GetValue(FocusedBefore, c.GroupColumn) == data->GetValue(added, c.GroupColumn))
        << "the new record lands in another group than the row focused before";
  }
  ASSERT_EQ(data->GetFocusedRecordIndex(), added);
  EXPECT_TRUE(FocusedRowIsData(view));
  const Integer row = data->GetFocusedRowIndex();
  EXPECT_TRUE(InSight(row)) << "row " << row;
  EXPECT_EQ(view->GetController()->GetSelectedRecordCount(), 1);
  EXPECT_EQ(view->GetController()->GetFocusedItem(),
            view->GetColumn(c.Channels ? ChanColumn::CH_NAME : TpColumn::Frequency));
  if (c.Channels) {
    EXPECT_TRUE(view->GetOptionsData()->GetEditing());
  } else {
    EXPECT_TRUE(view->GetOptionsSelection()->GetCellSelect());
    // The transponder Add leaves editing off: a double-click on the new row allows it.
    DoubleClick(view, row, TpColumn::Frequency);
  }
  Type(c.Typed);
  Press(VK_RETURN);

  const TDBImage saved = SaveAndRead();
  ExpectChannelSlotsAsIn(Sample, saved);
  ExpectTranspondersAsIn(Sample, saved);
  if (c.Channels) {
    const uint16_t slot = uint16_t(data->GetValue(added, ChanColumn::CH_NO).AsInteger());
    EXPECT_EQ(saved.Channel(slot).Name, c.Typed);
    EXPECT_EQ(saved.OrderList(!c.Radio).back(), slot);
  } else {
    const uint16_t id = uint16_t(data->GetValue(added, TpColumn::TpNo).AsInteger());
    bool found = false;
    for (const auto& [index, tp] : saved.Transponders())
      if (tp.Id == id) found = tp.Frequency == uint32_t(StrToInt(c.Typed));
    EXPECT_TRUE(found) << "the new transponder is saved with the typed frequency";
  }
}

TEST_P(GroupedAdd, DeleteRightAfterTheAddDeletesTheNewRecord) {
  const TGroupedAddCase& c = GetParam();
  const Integer added = AddInGroupedView();
  const Integer key = Data()->GetValue(added, c.Channels ? ChanColumn::CH_NO : TpColumn::TpNo).AsInteger();
  BoxAnswers.push_back(IDOK);
  Item(c.Channels ? "CHANDel" : "TPDel")->Click();
  Pump();
  EXPECT_EQ(Data()->GetRecordCount(), Records);
  const std::vector<Integer> keys = ShownIntegers(Data(), c.Channels ? ChanColumn::CH_NO : TpColumn::TpNo);
  EXPECT_TRUE(std::find(keys.begin(), keys.end(), key) == keys.end()) << "the new record is gone";

  const TDBImage saved = SaveAndRead();
  ExpectChannelSlotsAsIn(Sample, saved);
  ExpectTranspondersAsIn(Sample, saved);
  for (bool tv : {true, false}) EXPECT_EQ(saved.OrderList(tv), Sample.OrderList(tv)) << (tv ? "TV" : "radio");
  EXPECT_EQ(saved.Transponders().size(), Sample.Transponders().size());
}

INSTANTIATE_TEST_SUITE_P(
    Views, GroupedAdd,
    ::testing::Values(
        TGroupedAddCase{"ChannelsBySatelliteAnotherGroupOpen", true, false, ChanColumn::CH_SATNO, TGroupsOpen::Last,
                        -1, "Newcomer"},
        TGroupedAddCase{"ChannelsBySatelliteAllCollapsed", true, false, ChanColumn::CH_SATNO, TGroupsOpen::None, -1,
                        "Newcomer"},
        TGroupedAddCase{"ChannelsBySatelliteAllOpenSortedByName", true, false, ChanColumn::CH_SATNO,
                        TGroupsOpen::All, ChanColumn::CH_NAME, "Newcomer"},
        TGroupedAddCase{"ChannelsByNameAllOpen", true, false, ChanColumn::CH_NAME, TGroupsOpen::All, -1, "Newcomer"},
        TGroupedAddCase{"ChannelsByTypeAllCollapsedSortedBySid", true, false, ChanColumn::CH_TYPE, TGroupsOpen::None,
                        ChanColumn::CH_SID, "Newcomer"},
        TGroupedAddCase{"RadioChannelsBySatelliteAnotherGroupOpen", true, true, ChanColumn::CH_SATNO,
                        TGroupsOpen::Last, -1, "Newcomer"},
        TGroupedAddCase{"RadioChannelsByGenreAllCollapsed", true, true, ChanColumn::CH_GENRE, TGroupsOpen::None, -1,
                        "Newcomer"},
        TGroupedAddCase{"TranspondersByPolarizationAnotherGroupOpen", false, false, TpColumn::Polarization,
                        TGroupsOpen::Last, -1, "12345"},
        TGroupedAddCase{"TranspondersByFecAllCollapsed", false, false, TpColumn::Fec, TGroupsOpen::None, -1, "12345"},
        TGroupedAddCase{"TranspondersByDvbTypeAllOpenSortedByFrequency", false, false, TpColumn::DvbType,
                        TGroupsOpen::All, TpColumn::Frequency, "12345"}),
    TCaseNameFromDescription());

struct THiddenAddCase {
  const char* Name;
  bool Channels;
  const char* Typed;
};

class HiddenAdd : public ChannelEditorInput, public ::testing::WithParamInterface<THiddenAddCase> {};

// Editing was on in the view, on its first row; the view's filter then hides what a new record
// holds (a channel's SID 0000, a transponder's frequency 0).
TEST_P(HiddenAdd, SwitchesEditingOffSoThatTypingReachesNoRecord) {
  const THiddenAddCase& c = GetParam();
  OpenShown(c.Channels ? 1 : 0);
  TqvGridTableView* view = c.Channels ? Tables().tvChanTable : Tables().tvTPTable;
  TqvCustomDataController* data = view->GetDataController();
  const Integer column = c.Channels ? ChanColumn::CH_NAME : TpColumn::Frequency;
  Click(view, 0, column);
  DoubleClick(view, 0, column);
  ASSERT_TRUE(view->GetOptionsData()->GetEditing());
  {
    TUpdateScope bracket(data);
    data->GetFilter()->AddItem(nullptr, data->GetItem(c.Channels ? ChanColumn::CH_SID : TpColumn::Frequency),
                               okNotEqual, c.Channels ? Variant(String("0000")) : Variant(Int64(0)), "Hidden");
  }
  const Integer focused = data->GetFocusedRecordIndex();
  const Integer records = data->GetRecordCount();
  Item(c.Channels ? "CHANNew" : "TPNew")->Click();
  Pump();
  ASSERT_EQ(data->GetRecordCount(), records + 1) << "the record is added";
  ASSERT_EQ(data->GetRowIndexByRecordIndex(records, false), -1) << "the filter hides it";
  EXPECT_EQ(data->GetFocusedRecordIndex(), focused);
  EXPECT_FALSE(view->GetOptionsData()->GetEditing());
  Type(c.Typed);
  Press(VK_RETURN);

  Press('S', ksCtrl);
  TDBImage saved;
  ASSERT_TRUE(ReadImageFile(Form->GetSourceName(), saved));
  ExpectChannelSlotsAsIn(Sample, saved);
  ExpectTranspondersAsIn(Sample, saved);
}

INSTANTIATE_TEST_SUITE_P(Views, HiddenAdd,
                         ::testing::Values(THiddenAddCase{"Channel", true, "Intruder"},
                                           THiddenAddCase{"Transponder", false, "12345"}),
                         TCaseNameFromDescription());

}  // namespace
