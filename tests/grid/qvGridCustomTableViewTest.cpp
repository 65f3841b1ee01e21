// The custom table view: item IDs and the item lists, the cell-selected rule, the dispatch of
// the data controller's notifications and the navigators that follow it, the user events,
// settings copied from another view and the renaming of items with their view.
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Fixture for every test in this file. Its two helpers read a view's items in order, so each test
// can compare them as one whole vector.
class GridCustomTableView : public TGridCustomTableTest {
 protected:
  // Collects the ID of each item in item-index order, hidden items included. A fresh view of three
  // items gives {0, 1, 2}.
  static std::vector<Integer> IDs(TTestTableView* AView) {
    std::vector<Integer> ids;
    for (Integer i = 0; i < AView->GetItemCount(); ++i) ids.push_back(AView->GetItem(i)->GetID());
    return ids;
  }
  // Collects the captions of visible items only, in visible order. With B hidden among A, B, C
  // this gives {"A", "C"}.
  static std::vector<String> VisibleCaptions(TTestTableView* AView) {
    std::vector<String> captions;
    for (Integer i = 0; i < AView->GetVisibleItemCount(); ++i) captions.push_back(AView->GetVisibleItem(i)->GetCaption());
    return captions;
  }
};

// ---------------------------------------------------------------------------------------------
// Item IDs and lists

struct TItemIDCase {
  const char* Name;
  std::vector<Integer> RemoveIDs;  // removed in this order after three items were added
  Integer NewID;                   // the ID of the item added afterwards
};

class GridCustomTableViewItemIDs : public GridCustomTableView, public ::testing::WithParamInterface<TItemIDCase> {};

// Starts from IDs 0, 1 and 2, then frees the listed items in order. The ID of the next item shows
// how freeing each one changed the ID counter.
TEST_P(GridCustomTableViewItemIDs, OnlyTheHighestIDIsGivenAgain) {
  const TItemIDCase& c = GetParam();
  TTestTableView* view = AddTableView(3, 0);
  ASSERT_EQ((std::vector<Integer>{0, 1, 2}), IDs(view));
  // Items are found by ID, not by index, because the indexes shift after each removal.
  for (Integer id : c.RemoveIDs) Free(view->FindItemByID(id));
  EXPECT_EQ(c.NewID, view->AddTestItem()->GetID());
}

// The ID counter steps back by one only when the freed ID is the highest still issued. With {2,
// 1}, freeing 2 takes the counter from 3 to 2, then freeing 1 takes it to 1, so the next ID is 1.
// With {1, 2}, freeing 1 changes nothing while 2 exists, then freeing 2 takes it to 2, so the next
// ID is 2. Freeing only 1 leaves the next ID at 3.
INSTANTIATE_TEST_SUITE_P(Cases, GridCustomTableViewItemIDs,
                         ::testing::Values(TItemIDCase{"NothingRemoved", {}, 3}, TItemIDCase{"TopRemoved", {2}, 2},
                                           TItemIDCase{"MiddleRemoved", {1}, 3}, TItemIDCase{"TopTwoRemoved", {2, 1}, 1},
                                           TItemIDCase{"LowerThenTopRemoved", {1, 2}, 2}),
                         TCaseNameFromDescription());

// ClearItems brings the ID counter back to 0, unlike freeing items one at a time, which only steps
// it back past the top.
TEST_F(GridCustomTableView, ClearingTheItemsStartsTheIDsAgain) {
  TTestTableView* view = AddTableView(3, 0);
  view->ClearItems();
  EXPECT_EQ(0, view->GetItemCount());
  EXPECT_EQ(0, view->AddTestItem()->GetID());
}

// From and To are the index the moved item starts at and the index passed to SetIndex. Order is
// the visible captions expected after the move, with item B hidden.
struct TMoveCase {
  const char* Name;
  Integer From, To;
  std::vector<String> Order;
};

class GridCustomTableViewMove : public GridCustomTableView, public ::testing::WithParamInterface<TMoveCase> {};

// The view has items A, B and C and two records. B is hidden before the move, so only A and C can
// appear in the visible captions.
TEST_P(GridCustomTableViewMove, TheNewIndexIsClampedAndTheValuesFollowTheirItems) {
  const TMoveCase& c = GetParam();
  TTestTableView* view = AddTableView(3, 2);
  TqvCustomGridTableItem* moved = view->GetItem(c.From);
  // Reads record 1's value under the moved item's old index, so the test can check the value still
  // belongs to the item at its new index.
  const String value = view->GetDataController()->GetDisplayText(1, c.From);
  view->GetItem(1)->SetVisible(false);
  // Out-of-range targets are clamped. -5 puts C at index 0 and 10 puts A at the last index, and
  // both give the visible order C, A.
  moved->SetIndex(c.To);
  EXPECT_EQ(c.Order, VisibleCaptions(view));
  EXPECT_EQ(value, view->GetDataController()->GetDisplayText(1, moved->GetIndex()));
  // After any move, every item's index must equal its position in the list.
  for (Integer i = 0; i < view->GetItemCount(); ++i) EXPECT_EQ(i, view->GetItem(i)->GetIndex());
}

// In "HiddenItem" the hidden B moves to the front, yet the visible order stays A, C because B is
// not counted among the visible items.
INSTANTIATE_TEST_SUITE_P(Cases, GridCustomTableViewMove,
                         ::testing::Values(TMoveCase{"BeforeTheStart", 2, -5, {"C", "A"}},
                                           TMoveCase{"PastTheEnd", 0, 10, {"C", "A"}},
                                           TMoveCase{"SamePlace", 0, 0, {"A", "C"}},
                                           TMoveCase{"HiddenItem", 1, 0, {"A", "C"}}),
                         TCaseNameFromDescription());

// The view has three items and one record. Hiding the focused item 1 passes the focus to item 2.
// Item 1's visible index becomes -1, and item 2 takes visible index 1.
TEST_F(GridCustomTableView, HidingTheFocusedItemFocusesTheNextAndShowingOneFocusesItWhenNoneIs) {
  TTestTableView* view = AddTableView(3, 1);
  TTestTableController* controller = view->Controller();
  controller->SetFocusedItem(view->GetItem(1));
  view->GetItem(1)->SetVisible(false);
  EXPECT_EQ(view->GetItem(2), controller->GetFocusedItem());
  EXPECT_EQ(-1, view->GetItem(1)->GetVisibleIndex());
  EXPECT_EQ(1, view->GetItem(2)->GetVisibleIndex());

  // Clears the focus first, so the second half checks that showing an item focuses it when no item
  // has the focus.
  controller->SetFocusedItem(nullptr);
  view->GetItem(1)->SetVisible(true);
  EXPECT_EQ(view->GetItem(1), controller->GetFocusedItem());
}

// Freeing another item leaves IncSearchItem on the same item. Freeing the item it refers to sets
// IncSearchItem to nullptr.
TEST_F(GridCustomTableView, RemovingTheIncrementalSearchItemClearsIt) {
  TTestTableView* view = AddTableView(2, 1);
  view->GetOptionsBehavior()->IncSearchItem = view->GetItem(1);
  Free(view->GetItem(0));
  // After the first free, B has moved to index 0, and the reference still points to it.
  EXPECT_EQ(view->GetItem(0), view->GetOptionsBehavior()->IncSearchItem);
  Free(view->GetItem(0));
  EXPECT_EQ(nullptr, view->GetOptionsBehavior()->IncSearchItem);
}

// Names are matched with case: "tvcountry" finds nothing. Grouping items come in GroupIndex order,
// not item order, and an index past the grouping count gives nullptr.
TEST_F(GridCustomTableView, ItemsAreFoundByTheirExactNameAndGroupingItemsByLevel) {
  TTestTableView* view = AddTableView(3, 4);
  view->GetItem(1)->SetName("tvCountry");
  EXPECT_EQ(view->GetItem(1), view->FindItemByName("tvCountry"));
  EXPECT_EQ(nullptr, view->FindItemByName("tvcountry"));
  // C gets level 0 and A gets level 1, so the grouping list is C, then A.
  view->GetItem(2)->SetGroupIndex(0);
  view->GetItem(0)->SetGroupIndex(1);
  ASSERT_EQ(2, view->GetGroupingItemCount());
  EXPECT_EQ(view->GetItem(2), view->GetGroupingItem(0));
  EXPECT_EQ(view->GetItem(0), view->GetGroupingItem(1));
  EXPECT_EQ(nullptr, view->GetGroupingItem(2));
}

// ---------------------------------------------------------------------------------------------
// The cell-selected rule

// A cell of a record layout that may be selected with its record whatever the focused item.
class TSelectionCell : public TqvGridTableCellViewInfo {
  QJ_INLINE_CLASS(TSelectionCell, TqvGridTableCellViewInfo)
 public:
  using TqvGridTableCellViewInfo::TqvGridTableCellViewInfo;
  // Returns the public field, so each case can choose whether the cell counts as always selected.
  bool GetAlwaysSelected() override { return AlwaysSelected; }
  // Zero sizes are enough here, because the cell is only passed to DrawDataCellSelected.
  Integer CalculateHeight() override { return 0; }
  Integer CalculateWidth() override { return 0; }
  bool AlwaysSelected = false;
};

// The first four flags set the selection options and say whether the grid site keeps keyboard
// focus. FocusedCell and OtherCell are the answers expected for item 0, which is focused, and item
// 1.
struct TCellSelectedCase {
  const char* Name;
  bool InvertSelect, MultiSelect, HideSelection, ControlFocused;
  bool FocusedCell, OtherCell;
};

class GridCustomTableViewCellSelected : public GridCustomTableView,
                                        public ::testing::WithParamInterface<TCellSelectedCase> {};

// Row 1 is focused and selected, and item 0 is focused. Every case then differs only in its
// options and in where the keyboard focus goes.
TEST_P(GridCustomTableViewCellSelected, DependsOnTheFocusedCellAndTheSelectionOptions) {
  const TCellSelectedCase& c = GetParam();
  TTestTableView* view = AddTableView(2, 3);
  TqvCustomGridTableOptionsSelection* selection = view->GetOptionsSelection();
  selection->SetMultiSelect(c.MultiSelect);
  selection->SetInvertSelect(c.InvertSelect);
  selection->SetHideSelection(c.HideSelection);
  view->SetFocused(true);
  view->Controller()->SetFocusedRowIndex(1);
  view->Controller()->SetFocusedItem(view->GetItem(0));
  view->Controller()->GetFocusedRecord()->SetSelected(true);
  // Sending the focus to a separate edit control leaves the grid site unfocused, which is the case
  // where HideSelection applies.
  if (c.ControlFocused)
    view->GetSite()->SetFocus();
  else
    Add<TEdit>(FForm, Rect(10, 330, 100, 350))->SetFocus();
  // Processes the pending messages so the focus change has reached the view before
  // IsControlFocused is read.
  Pump();
  ASSERT_EQ(c.ControlFocused, view->IsControlFocused());
  TqvCustomGridRecord* record = view->Controller()->GetFocusedRecord();
  // The record is drawn selected in every case, so each difference in the answers comes from the
  // options alone.
  ASSERT_TRUE(record->IsDrawnSelected());
  EXPECT_EQ(c.FocusedCell, view->DrawDataCellSelected(record, view->GetItem(0), nullptr, false));
  EXPECT_EQ(c.OtherCell, view->DrawDataCellSelected(record, view->GetItem(1), nullptr, false));
  // A record that is not selected never is.
  EXPECT_FALSE(view->DrawDataCellSelected(view->Data()->GetRecord(0), view->GetItem(1), nullptr, false));
}

// Plain selects only the focused cell, and MultiSelect adds the other cell. InvertSelect turns the
// focused cell off and keeps the other cell on. HideSelection changes nothing while the site is
// focused and hides every cell once it is not. With the selection shown, an unfocused site answers
// as a focused one does.
INSTANTIATE_TEST_SUITE_P(
    Matrix, GridCustomTableViewCellSelected,
    ::testing::Values(TCellSelectedCase{"Plain", false, false, false, true, true, false},
                      TCellSelectedCase{"Multi", false, true, false, true, true, true},
                      TCellSelectedCase{"Invert", true, false, false, true, false, true},
                      TCellSelectedCase{"InvertMulti", true, true, false, true, false, true},
                      TCellSelectedCase{"HideFocused", false, true, true, true, true, true},
                      TCellSelectedCase{"HideUnfocused", false, true, true, false, false, false},
                      TCellSelectedCase{"HideInvertUnfocused", true, false, true, false, false, false},
                      TCellSelectedCase{"ShownUnfocused", false, true, false, false, true, true},
                      TCellSelectedCase{"InvertShownUnfocused", true, false, false, false, false, true}),
    TCaseNameFromDescription());

// Row and Item pick the record and the item queried, and AlwaysSelected is set on the test cell.
// Expected must hold for both values of the last argument.
struct TCellStateCase {
  const char* Name;
  Integer Row, Item;
  bool AlwaysSelected;
  bool Expected;
};

class GridCustomTableViewCellState : public GridCustomTableView, public ::testing::WithParamInterface<TCellStateCase> {};

// Row 1 is focused and selected, item A focused, MultiSelect and InvertSelect off; the cell's
// record layout answers for its record.
TEST_P(GridCustomTableViewCellState, AnAlwaysSelectedCellFollowsItsRecordOnly) {
  const TCellStateCase& c = GetParam();
  TTestTableView* view = AddTableView(2, 3);
  view->GetOptionsSelection()->SetHideSelection(false);
  view->GetOptionsSelection()->SetInvertSelect(false);
  view->SetFocused(true);
  view->Controller()->SetFocusedRowIndex(1);
  view->Controller()->SetFocusedItem(view->GetItem(0));
  // Recalculate builds the record layouts, so the records view info can return one for the chosen
  // row.
  view->GetViewInfo()->Recalculate();
  TqvCustomGridRecordViewInfo* recordLayout = view->Info()->GetRecordsViewInfo()->GetItem(c.Row);
  ASSERT_NE(nullptr, recordLayout);
  // The cell is built on the row's record layout, which is how it answers for that record.
  TSelectionCell cell(recordLayout);
  cell.AlwaysSelected = c.AlwaysSelected;
  TqvCustomGridRecord* record = view->Data()->GetRecord(c.Row);
  // The last argument must not change the answer, so both values are checked.
  EXPECT_EQ(c.Expected, view->DrawDataCellSelected(record, view->GetItem(c.Item), &cell, true));
  EXPECT_EQ(c.Expected, view->DrawDataCellSelected(record, view->GetItem(c.Item), &cell, false));
}

// In "GroupCellOfASelectedRecord", item B is not focused, but the always-selected cell follows its
// selected row 1. In "GroupCellOfAnotherRecord", row 2 is not selected, so the same cell is not
// drawn selected.
INSTANTIATE_TEST_SUITE_P(Cases, GridCustomTableViewCellState,
                         ::testing::Values(TCellStateCase{"FocusedCell", 1, 0, false, true},
                                           TCellStateCase{"OtherCell", 1, 1, false, false},
                                           TCellStateCase{"GroupCellOfASelectedRecord", 1, 1, true, true},
                                           TCellStateCase{"GroupCellOfAnotherRecord", 2, 1, true, false}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Notifications and navigators

class GridCustomTableViewNotifications : public GridCustomTableView,
                                         public ::testing::WithParamInterface<const char*> {};

// The view has one item and five records. While it is focused, each kind of update info refreshes
// both its own navigator and the grid-wide one exactly once. Once another view takes the focus,
// only its own navigator is refreshed.
TEST_P(GridCustomTableViewNotifications, EveryInformationRefreshesTheNavigatorsOnce) {
  TTestTableView* view = AddTableView(1, 5);
  TCountingNavigatorHost own, gridWide;
  view->GetNavigatorNotifier()->AddNavigator(&own);
  FGrid->GetNavigatorNotifier()->AddNavigator(&gridWide);
  view->SetFocused(true);
  // Counting starts from zero here, so only refreshes caused by UpdateControl are measured.
  own.Refreshes = gridWide.Refreshes = 0;
  const std::string kind = GetParam();
  // Exactly one branch matches each parameter, and the assert stops a name that matches no branch.
  TOwned<TqvUpdateControlInfo> info;
  if (kind == "Data") info = MakeOwned<TqvDataChangedInfo>(TqvDataChange());
  if (kind == "Layout") info = MakeOwned<TqvLayoutChangedInfo>();
  if (kind == "FocusedRecord") info = MakeOwned<TqvFocusedRecordChangedInfo>();
  if (kind == "Selection") info = MakeOwned<TqvSelectionChangedInfo>(0, 1);
  if (kind == "Search") info = MakeOwned<TqvSearchChangedInfo>();
  if (kind == "UpdateRecord") info = MakeOwned<TqvUpdateRecordInfo>(2);
  if (kind == "Bookmark") info = MakeOwned<TqvBookmarkChangedInfo>();
  ASSERT_TRUE(info);
  view->UpdateControl(info.get());
  EXPECT_EQ(1, own.Refreshes);
  EXPECT_EQ(1, gridWide.Refreshes);
  // Another view takes the focus: the grid's navigators no longer follow this one.
  AddTableView(1, 1)->SetFocused(true);
  ASSERT_FALSE(view->IsFocused());
  own.Refreshes = gridWide.Refreshes = 0;
  view->UpdateControl(info.get());
  EXPECT_EQ(1, own.Refreshes);
  EXPECT_EQ(0, gridWide.Refreshes);
  // The hosts are local objects, so they are taken off both notifiers before they go out of scope.
  view->GetNavigatorNotifier()->RemoveNavigator(&own);
  FGrid->GetNavigatorNotifier()->RemoveNavigator(&gridWide);
}

// Each string must match one of the branches above, or the test fails at its assert.
INSTANTIATE_TEST_SUITE_P(Infos, GridCustomTableViewNotifications,
                         ::testing::Values("Data", "Layout", "FocusedRecord", "Selection", "Search", "UpdateRecord",
                                           "Bookmark"));

// Each UpdateControl call with a selection info fires OnSelectionChanged exactly once, whether the
// info lists rows or not, and passes the view as the sender.
TEST_F(GridCustomTableView, ASelectionChangeRepaintsTheListedRowsOrTheLayoutAndTellsTheUser) {
  TTestTableView* view = AddTableView(1, 5);
  Integer events = 0;
  view->OnSelectionChanged = [&](TqvCustomGridTableView* Sender) {
    EXPECT_EQ(view, Sender);
    ++events;
  };
  TqvSelectionChangedInfo rows(1, 3);
  rows.RowIndexes.push_back(99);  // a row that does not exist is passed over
  view->UpdateControl(&rows);
  EXPECT_EQ(1, events);
  // A default-constructed info is the second form, and the event must fire for it as well.
  TqvSelectionChangedInfo all;
  view->UpdateControl(&all);
  EXPECT_EQ(2, events);
}

// The handler frees the view inside UpdateControl. The alive token turns false, and the test
// finishing shows that nothing touches the freed view afterwards.
TEST_F(GridCustomTableView, AViewFreedByTheSelectionEventIsNotTouchedAgain) {
  TTestTableView* view = AddTableView(1, 5);
  // The token is taken before the call, because the view pointer dangles once the handler runs.
  TAliveToken alive = view->AliveToken();
  view->OnSelectionChanged = [&](TqvCustomGridTableView* Sender) { Free(Sender); };
  TqvSelectionChangedInfo all;
  view->UpdateControl(&all);
  EXPECT_FALSE(alive);
}

// ---------------------------------------------------------------------------------------------
// Events

TEST_F(GridCustomTableView, EventsAnswerTheirDefaultsWithoutHandlersAndPassTheirArguments) {
  TTestTableView* view = AddTableView(2, 1);
  TqvCustomGridTableItem* item = view->GetItem(1);
  // Without handlers, DoCellClick reports the click as not handled, DoEditing allows editing, and
  // the three notifications do nothing.
  EXPECT_FALSE(view->DoCellClick(nullptr, mbLeft, 0));
  EXPECT_TRUE(view->DoEditing(item));
  view->DoEditChanged(item);
  view->DoEditValueChanged(item);
  view->DoInitEdit(item, nullptr);

  std::vector<std::string> log;
  // Each handler logs in call order and turns its default around: the click is marked handled and
  // editing is refused.
  view->OnCellClick = [&](TqvCustomGridTableView*, TqvCustomGridCellViewInfo*, TMouseButton AButton, TShiftState,
                          bool& AHandled) {
    log.push_back(AButton == mbRight ? "click right" : "click");
    AHandled = true;
  };
  view->OnEditing = [&](TqvCustomGridTableView*, TqvCustomGridTableItem* AItem, bool& AAllow) {
    log.push_back("editing " + AItem->GetCaption());
    AAllow = false;
  };
  view->OnEditChanged = [&](TqvCustomGridTableView*, TqvCustomGridTableItem* AItem) {
    log.push_back("changed " + AItem->GetCaption());
  };
  view->OnEditValueChanged = [&](TqvCustomGridTableView*, TqvCustomGridTableItem* AItem) {
    log.push_back("value " + AItem->GetCaption());
  };
  view->OnInitEdit = [&](TqvCustomGridTableView*, TqvCustomGridTableItem* AItem, TqvCustomEdit*) {
    log.push_back("init " + AItem->GetCaption());
  };
  EXPECT_TRUE(view->DoCellClick(nullptr, mbRight, 0));
  EXPECT_FALSE(view->DoEditing(item));
  view->DoEditChanged(item);
  view->DoEditValueChanged(item);
  view->DoInitEdit(item, nullptr);
  // Item 1 is captioned "B", and the log shows every event received that item and the right mouse
  // button.
  EXPECT_EQ((std::vector<std::string>{"click right", "editing B", "changed B", "value B", "init B"}), log);
}

// The view has one item and three records. DoCanSelectRecord hands the handler the record of the
// given row, or nullptr for a row outside 0..2, and returns what the handler allows.
TEST_F(GridCustomTableView, CanSelectRecordGetsTheRecordOfTheRowOrNone) {
  TTestTableView* view = AddTableView(1, 3);
  std::vector<TqvCustomGridRecord*> asked;
  view->OnCanSelectRecord = [&](TqvCustomGridTableView*, TqvCustomGridRecord* ARecord, bool& AAllow) {
    asked.push_back(ARecord);
    AAllow = ARecord != nullptr;
  };
  EXPECT_TRUE(view->DoCanSelectRecord(2));
  EXPECT_FALSE(view->DoCanSelectRecord(3));
  EXPECT_FALSE(view->DoCanSelectRecord(-1));
  // The handler runs for all three calls, including the out-of-range rows 3 and -1.
  ASSERT_EQ(3u, asked.size());
  EXPECT_EQ(2, asked[0]->GetIndex());
  EXPECT_EQ(nullptr, asked[1]);
}

// ---------------------------------------------------------------------------------------------
// Settings, loading and naming

TEST_F(GridCustomTableView, AssigningATableViewCopiesItsItemsWithTheirIDsOptionsAndEvents) {
  // Freeing item 1 leaves A with ID 0 and C with ID 2, and C moves to index 1 before it is
  // widened.
  TTestTableView* source = AddTableView(3, 0);
  Free(source->GetItem(1));
  source->GetItem(1)->SetWidth(77);
  source->GetItem(0)->SetVisible(false);
  source->GetOptionsData()->SetDeleting(false);
  source->GetOptionsBehavior()->NavigatorHints = true;
  source->GetNavigatorButtons()->GetInsert()->SetVisible(false);
  Integer clicks = 0;
  source->OnCellClick = [&](TqvCustomGridTableView*, TqvCustomGridCellViewInfo*, TMouseButton, TShiftState, bool&) {
    ++clicks;
  };
  // The target's own item is replaced, so after Assign it holds exactly the source's two items.
  TTestTableView* target = AddTableView(1, 0);
  target->Assign(source);
  ASSERT_EQ(2, target->GetItemCount());
  EXPECT_EQ((std::vector<Integer>{0, 2}), IDs(target));
  EXPECT_EQ(77, target->GetItem(1)->GetWidth());
  EXPECT_FALSE(target->GetItem(0)->GetVisible());
  EXPECT_EQ((std::vector<String>{"C"}), VisibleCaptions(target));
  EXPECT_FALSE(target->GetOptionsData()->GetDeleting());
  EXPECT_TRUE(target->GetOptionsBehavior()->NavigatorHints);
  EXPECT_FALSE(target->GetNavigatorButtons()->GetInsert()->GetVisible());
  // The ID counter came along: the next item continues after the source's highest.
  EXPECT_EQ(3, target->AddTestItem()->GetID());
  // The copied click handler still counts on the source's variable, which shows that the handler
  // itself came across.
  target->DoCellClick(nullptr, mbLeft, 0);
  EXPECT_EQ(1, clicks);
  // The first focusable item takes the focus after the settings arrived.
  EXPECT_EQ(target->GetItem(1), target->Controller()->GetFocusedItem());
}

// Assigning a view of another class leaves the target's items and their IDs as they were.
TEST_F(GridCustomTableView, AssigningAnotherKindOfViewKeepsTheItems) {
  TTestTableView* target = AddTableView(2, 0);
  auto* other = New<TTestGridView>(FForm);
  target->Assign(other);
  EXPECT_EQ(2, target->GetItemCount());
  EXPECT_EQ((std::vector<Integer>{0, 1}), IDs(target));
}

// Renaming the view from "tv" to "channels" renames the items whose names start with the old name,
// ignoring case, so "TVCountry" becomes "channelsCountry". Names without the prefix keep their
// names. So does an item whose new name is already taken on the form, an unnamed item, and an item
// owned by another component.
TEST_F(GridCustomTableView, RenamingTheViewRenamesTheItemsNamedAfterIt) {
  TTestTableView* view = AddTableView(5, 0);
  view->SetName("tv");
  view->GetItem(0)->SetName("tvName");
  view->GetItem(1)->SetName("TVCountry");
  view->GetItem(2)->SetName("other");
  view->GetItem(3)->SetName("tvClash");
  // A form-owned item already named "channelsClash" keeps "tvClash" from being renamed.
  New<TTestTableItem>(FForm)->SetName("channelsClash");
  auto* foreignOwner = New<TComponent>(FForm);
  // Owned by a separate component, so this item keeps its "tv" name even though it is in the view.
  auto* foreign = new TTestTableItem(foreignOwner);
  foreign->AfterConstruction();
  foreign->SetName("tvForeign");
  view->AddItem(foreign);

  view->SetName("channels");
  EXPECT_EQ("channelsName", view->GetItem(0)->GetName());
  EXPECT_EQ("channelsCountry", view->GetItem(1)->GetName());
  EXPECT_EQ("other", view->GetItem(2)->GetName());
  EXPECT_EQ("tvClash", view->GetItem(3)->GetName());
  EXPECT_EQ("", view->GetItem(4)->GetName());
  EXPECT_EQ("tvForeign", foreign->GetName());
}

// RestoreDefaults clears the assigned width and caption of every item, not only the first.
TEST_F(GridCustomTableView, RestoringDefaultsRestoresEveryItem) {
  TTestTableView* view = AddTableView(2, 0);
  view->GetItem(0)->SetWidth(99);
  view->GetItem(1)->SetCaption("Changed");
  view->RestoreDefaults();
  EXPECT_FALSE(view->GetItem(0)->IsWidthAssigned());
  EXPECT_FALSE(view->GetItem(1)->IsCaptionAssigned());
}

// Only the repository appears, because item 1's style is owned outside the form, while item 0's
// form-owned style adds nothing.
TEST_F(GridCustomTableView, TheItemsForeignStylesAreLinked) {
  TTestTableView* view = AddTableView(2, 0);
  auto* repository = New<TComponent>(nullptr);
  auto* style = New<TqvStyle>(repository);
  view->GetItem(1)->GetStyles()->SetContent(style);
  view->GetItem(0)->GetStyles()->SetContent(New<TqvStyle>(FForm));
  std::vector<TComponent*> links;
  view->GetFakeComponentLinks(links);
  EXPECT_EQ(links, (std::vector<TComponent*>{repository}));
  // The style is cleared before the repository that owns it is freed, so the item holds no pointer
  // to a freed style.
  view->GetItem(1)->GetStyles()->SetContent(nullptr);
  Free(repository);
}

}  // namespace
