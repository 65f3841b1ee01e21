// The table controller: focusing records and items, the index search, leaving edited and new
// records, appending, pages, the top record index, making records visible, the grid-mode timer
// and a view freed while the focus moves.
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableController : public TGridCustomTableTest {
 protected:
  // 100 records in a view showing five of them.
  TTestTableView* PagedView(Integer AItemCount = 1) {
    TTestTableView* view = AddTableView(AItemCount, 100);
    SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
    return view;
  }
  // Shorthand for the controller's focused row index, which the tests compare with record
  // positions.
  static Integer Focused(TTestTableView* AView) { return AView->Controller()->GetFocusedRowIndex(); }
};

// With three items the valid indexes are 0 to 2: index 3 is ignored and item 1 stays focused,
// while -1 clears the focused item.
TEST_F(GridTableController, FocusedItemIndexIgnoresAnIndexOutsideTheVisibleItems) {
  TTestTableView* view = AddTableView(3, 1);
  TTestTableController* controller = view->Controller();
  controller->SetFocusedItemIndex(1);
  EXPECT_EQ(view->GetItem(1), controller->GetFocusedItem());
  controller->SetFocusedItemIndex(3);
  EXPECT_EQ(1, controller->GetFocusedItemIndex());
  controller->SetFocusedItemIndex(-1);
  EXPECT_EQ(nullptr, controller->GetFocusedItem());
  // An item that cannot be focused is refused.
  view->GetItem(2)->GetOptions()->SetFocusing(false);
  EXPECT_FALSE(controller->SetFocusedItem(view->GetItem(2)));
}

TEST_F(GridTableController, FocusingAnItemTellsTheViewAndMakesItVisible) {
  TTestTableView* view = AddTableView(3, 1);
  TTestTableController* controller = view->Controller();
  std::vector<std::pair<TqvCustomGridTableItem*, TqvCustomGridTableItem*>> changes;
  // Records each change as a (previous, new) pair, so the test can check both items and that
  // focusing the same item again fires nothing.
  view->OnFocusedItemChanged = [&](TqvCustomGridTableView*, TqvCustomGridTableItem* APrev, TqvCustomGridTableItem* AItem) {
    changes.emplace_back(APrev, AItem);
  };
  TqvCustomGridTableItem* first = controller->GetFocusedItem();
  controller->SetFocusedItem(view->GetItem(2));
  EXPECT_EQ(view->GetItem(2), controller->LastItemMadeVisible);
  ASSERT_EQ(1u, changes.size());
  EXPECT_EQ(first, changes[0].first);
  EXPECT_EQ(view->GetItem(2), changes[0].second);
  // Focusing the item that already has the focus must not fire the event a second time.
  controller->SetFocusedItem(view->GetItem(2));
  EXPECT_EQ(1u, changes.size());
}

// One FindNextItem scenario: which items can be focused, the start index, the direction and
// cycling, then the expected index (-1 for none) and the expected wrap flag.
struct TFindCase {
  const char* Name;
  std::vector<bool> Focusable;
  Integer Start;
  bool Forward, Cycle;
  Integer Found;
  bool Wrapped;
};

class GridTableFindNextItem : public GridTableController, public ::testing::WithParamInterface<TFindCase> {};

TEST_P(GridTableFindNextItem, WalksInTheDirectionAndWithCyclingTriesTheStartLast) {
  const TFindCase& c = GetParam();
  TTestTableView* view = AddTableView(static_cast<Integer>(c.Focusable.size()), 1);
  for (size_t i = 0; i < c.Focusable.size(); ++i) view->GetItem(static_cast<Integer>(i))->GetOptions()->SetFocusing(c.Focusable[i]);
  // The flag starts opposite to the expected value, so the check below fails unless FindNextItem
  // writes it.
  bool wrapped = !c.Wrapped;
  EXPECT_EQ(c.Found, view->Controller()->FindNextItem(c.Start, c.Forward, c.Cycle, wrapped));
  // The wrap flag is checked only when an item is found.
  if (c.Found != -1) {
    EXPECT_EQ(c.Wrapped, wrapped);
  }
}

// Traces: cycling forward from 1 over {no, yes, no} skips 2, wraps to 0, skips it and ends on the
// start itself, 1, with the wrap flag set; backward from -1 without cycling finds nothing, while
// with cycling it starts at the last item, 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableFindNextItem,
    ::testing::Values(TFindCase{"ForwardFromOutside", {true, true, true}, -1, true, false, 0, false},
                      TFindCase{"BackwardFromOutsideNeedsCycling", {true, true, true}, -1, false, false, -1, false},
                      TFindCase{"BackwardFromOutsideCycling", {true, true, true}, -1, false, true, 2, false},
                      TFindCase{"SkipsUnfocusable", {true, false, true}, 0, true, false, 2, false},
                      TFindCase{"StopsAtTheEnd", {true, true, false}, 1, true, false, -1, false},
                      TFindCase{"WrapsToTheStart", {true, true, false}, 1, true, true, 0, true},
                      TFindCase{"TheStartItselfLast", {false, true, false}, 1, true, true, 1, true},
                      TFindCase{"NothingFocusable", {false, false}, 0, true, true, -1, false}),
    TCaseNameFromDescription());

// Record 1 is marked unfocusable through the test record, so focusing it directly fails and
// GoToNext from row 0 lands on row 2.
TEST_F(GridTableController, FocusingARowRefusedByItsRecordKeepsTheFocus) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  controller->GoToFirst();
  static_cast<TTestTableRecord*>(view->Data()->GetRecord(1))->Unfocusable = true;
  EXPECT_FALSE(controller->SetFocusedRowIndex(1));
  EXPECT_EQ(0, Focused(view));
  // Moving on skips it.
  EXPECT_EQ(frrMoved, controller->GoToNext(false, false));
  EXPECT_EQ(2, Focused(view));
}

// Without appending, Down on the last record and Up on the first both answer frrNotMoved, and the
// view keeps the focus.
TEST_F(GridTableController, GoingFirstAndLastAndBeyond) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  EXPECT_EQ(frrMoved, controller->GoToLast());
  EXPECT_EQ(4, Focused(view));
  EXPECT_TRUE(controller->IsFocusedRecordLast());
  EXPECT_EQ(frrNotMoved, controller->GoToNext(false, false));
  EXPECT_EQ(frrMoved, controller->GoToFirst());
  EXPECT_TRUE(controller->IsFocusedRecordFirst());
  EXPECT_EQ(frrNotMoved, controller->GoToPrev(false, false));
  EXPECT_TRUE(view->IsFocused());
}

// With Appending on, Down past the last of five records inserts a sixth at row 5 and focuses it; a
// second Down on the untouched new row still leaves six rows.
TEST_F(GridTableController, DownOnTheLastRecordWithAppendingAppendsANewRecord) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  controller->GoToLast();
  view->GetOptionsData()->Appending = true;
  EXPECT_EQ(frrMoved, controller->GoToNext(false, false));
  TqvCustomDataController* data = view->GetDataController();
  EXPECT_EQ(dceInsert, data->GetEditState() & dceInsert);
  EXPECT_EQ(6, data->GetRowCount());
  EXPECT_EQ(5, Focused(view));
  // A second Down while the new record is untouched does not append another.
  controller->GoToNext(false, false);
  EXPECT_EQ(6, data->GetRowCount());
}

// Up from the untouched appended row cancels the insert: the row count returns to 5 and the focus
// goes to row 4, the former last record.
TEST_F(GridTableController, BackFromAnUntouchedNewRecordCancelsItAndFocusesThePrecedingRecord) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  controller->GoToLast();
  view->GetOptionsData()->Appending = true;
  controller->GoToNext(false, false);
  ASSERT_EQ(6, view->GetDataController()->GetRowCount());
  EXPECT_EQ(frrMoved, controller->GoToPrev(false, false));
  EXPECT_FALSE(view->GetDataController()->IsEditing());
  EXPECT_EQ(5, view->GetDataController()->GetRowCount());
  EXPECT_EQ(4, Focused(view));
}

// The edit value of item 0 is set in the record buffer; moving on to row 1 posts it, so the stored
// value reads back as changed.
TEST_F(GridTableController, LeavingAModifiedRecordPostsIt) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  controller->GoToFirst();
  TqvCustomDataController* data = view->GetDataController();
  data->Edit();
  data->SetEditValue(0, "changed", evsText);
  EXPECT_EQ(frrMoved, controller->GoToNext(false, false));
  EXPECT_FALSE(data->IsEditing());
  EXPECT_EQ("changed", VarToStr(data->GetValue(0, 0)));
  EXPECT_EQ(1, Focused(view));
}

// Whether FocusCellOnCycle is on, and the row and item index expected after Tab on the last cell.
struct TTabCase {
  const char* Name;
  bool FocusCellOnCycle;
  Integer Row, Item;
};

class GridTableTab : public GridTableController, public ::testing::WithParamInterface<TTabCase> {};

TEST_P(GridTableTab, OnTheLastCellCyclesToTheNextRecordOnlyWhenAsked) {
  const TTabCase& c = GetParam();
  TTestTableView* view = AddTableView(3, 4);
  TTestTableController* controller = view->Controller();
  view->GetOptionsBehavior()->FocusCellOnCycle = c.FocusCellOnCycle;
  // Row 1, item 2: the last of three items, so the next cell lies past the end of the row.
  controller->FocusRecord(1, false);
  controller->SetFocusedItemIndex(2);
  controller->FocusNextCell(true);
  EXPECT_EQ(c.Row, Focused(view));
  EXPECT_EQ(c.Item, controller->GetFocusedItemIndex());
}

// With cycling the focus goes to row 2, item 0; without it, the focus stays on row 1, item 2.
INSTANTIATE_TEST_SUITE_P(Cycle, GridTableTab,
                         ::testing::Values(TTabCase{"FocusCellOnCycle", true, 2, 0}, TTabCase{"Stays", false, 1, 2}),
                         TCaseNameFromDescription());

// From row 0 the first page down only moves the focus to the last visible row, 4; the second
// scrolls a whole page (top 5, focus 9). Page up mirrors this: first to the top visible row 5,
// then back to top 0 with the focus on 0.
TEST_F(GridTableController, PageDownFirstReachesTheLastVisibleRecordThenScrolls) {
  TTestTableView* view = PagedView();
  TTestTableController* controller = view->Controller();
  controller->GoToFirst();
  ASSERT_EQ(5, view->Info()->GetVisibleRecordCount());
  controller->FocusNextPage(false);
  EXPECT_EQ(4, Focused(view));
  EXPECT_EQ(0, controller->GetTopRecordIndex());
  controller->FocusNextPage(false);
  EXPECT_EQ(5, controller->GetTopRecordIndex());
  EXPECT_EQ(9, Focused(view));
  controller->FocusPrevPage(false);
  EXPECT_EQ(5, Focused(view));
  controller->FocusPrevPage(false);
  EXPECT_EQ(0, controller->GetTopRecordIndex());
  EXPECT_EQ(0, Focused(view));
}

// With 100 records and five visible, 1000000 clamps to 95 (100 - 5) and -7 clamps to 0, two
// changes in all; setting 0 again fires no event. The scroll bar position follows the top index
// and counts all 100 records.
TEST_F(GridTableController, TheTopRecordIndexSettlesWhereTheViewIsStillFull) {
  TTestTableView* view = PagedView();
  TTestTableController* controller = view->Controller();
  Integer changes = 0;
  view->OnTopRecordIndexChanged = [&](TObject*) { ++changes; };
  controller->SetTopRecordIndex(1000000);
  EXPECT_EQ(95, controller->GetTopRecordIndex());
  EXPECT_EQ(95, controller->GetMaxTopRecordIndex());
  controller->SetTopRecordIndex(-7);
  EXPECT_EQ(0, controller->GetTopRecordIndex());
  EXPECT_EQ(2, changes);
  controller->SetTopRecordIndex(0);
  EXPECT_EQ(2, changes);
  EXPECT_EQ(controller->GetTopRecordIndex(), controller->GetScrollBarPos());
  EXPECT_EQ(100, controller->GetScrollBarRecordCount());
}

// Record 30 lies below the page and becomes the last visible row, so the top is 30 - 5 + 1 = 26;
// record 10 lies above and becomes the top; record 12 is already within 10..14, so nothing
// scrolls.
TEST_F(GridTableController, MakingARecordVisibleScrollsTheLeastNeeded) {
  TTestTableView* view = PagedView();
  TTestTableController* controller = view->Controller();
  controller->MakeRecordVisible(30);
  EXPECT_EQ(26, controller->GetTopRecordIndex());
  controller->MakeRecordVisible(10);
  EXPECT_EQ(10, controller->GetTopRecordIndex());
  controller->MakeRecordVisible(12);
  EXPECT_EQ(10, controller->GetTopRecordIndex());
}

TEST_F(GridTableController, ARecordTallerThanTheViewBecomesTheTopRecord) {
  TTestTableView* view = PagedView();
  // Rows 40 and 41 get their own heights, 400 and 60 pixels, while every other row keeps the
  // standard row height.
  view->RowHeights[40] = 400;
  view->RowHeights[41] = 60;
  TTestTableController* controller = view->Controller();
  // Records of unequal height are counted by a measuring layout.
  EXPECT_EQ(1, controller->GetPageRecordCount(41, false));
  // Record 40 cannot fit, so it becomes the top record itself; making 42 visible then moves the
  // top only as far as 41.
  controller->MakeRecordVisible(40);
  EXPECT_EQ(40, controller->GetTopRecordIndex());
  controller->MakeRecordVisible(42);
  EXPECT_EQ(41, controller->GetTopRecordIndex());
}

TEST_F(GridTableController, AViewFreedWhileTheFocusMovesEndsTheMoveAsFreed) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  controller->GoToFirst();
  // The handler frees the view from inside the focus change; the controller must notice this and
  // answer frrViewFreed instead of carrying on.
  view->OnFocusedRecordChanged = [&](TqvCustomGridTableView* Sender, TqvCustomGridRecord*, TqvCustomGridRecord*, bool) {
    Free(Sender);
  };
  EXPECT_EQ(frrViewFreed, controller->FocusNextRecord(0, true, true, false, false));
}

TEST_F(GridTableController, LeavingTheViewCancelsAnUntouchedNewRecord) {
  TTestTableView* view = AddTableView(1, 5);
  TTestTableController* controller = view->Controller();
  controller->GoToLast();
  // Appending after the last record gives an untouched new row that DoExit cancels, which brings
  // the count back to five; with CancelOnExit off, the same kind of row can no longer be cancelled
  // on exit.
  view->GetDataController()->Append();
  ASSERT_TRUE(controller->CanCancelOnExit());
  controller->DoExit();
  EXPECT_FALSE(view->GetDataController()->IsEditing());
  EXPECT_EQ(5, view->GetDataController()->GetRowCount());
  view->GetOptionsData()->CancelOnExit = false;
  view->GetDataController()->Append();
  EXPECT_FALSE(controller->CanCancelOnExit());
}

// A data controller in grid mode that notes when it adjusts its buffer.
class TGridModeDataController : public TqvGridDataController {
  QJ_INLINE_CLASS(TGridModeDataController, TqvGridDataController)
 public:
  using TqvGridDataController::TqvGridDataController;
  bool IsGridMode() const override { return true; }
  // Counts the calls instead of adjusting anything, so the test can see how many adjustments reach
  // the data controller.
  void AdjustGridModeBufferCount() override { ++Adjustments; }
  Integer Adjustments = 0;
};

class TGridModeTableView : public TTestTableView {
  QJ_INLINE_CLASS(TGridModeTableView, TTestTableView)
 public:
  using TTestTableView::TTestTableView;

 protected:
  // Makes the view build its data controller from TGridModeDataController, so this view runs in
  // grid mode.
  TqvCustomDataControllerClass GetDataControllerClass() const override {
    return &TGridModeDataController::StaticClass();
  }
};

TEST_F(GridTableController, TheGridModeBufferFollowsTheViewOnceAfterAShortWait) {
  TTestTableView* unbound = AddTableView(1, 3);
  // A view whose data controller is not in grid mode leaves no update pending after a post.
  unbound->Controller()->PostGridModeBufferCountUpdate();
  EXPECT_FALSE(unbound->Controller()->IsGridModeBufferCountUpdatePending());
  auto* view = New<TGridModeTableView>(FForm);
  // The grid-mode view replaces the first view on its level.
  unbound->GetLevel()->SetGridView(view);
  Pump();
  auto* data = static_cast<TGridModeDataController*>(view->GetDataController());
  // Two posts made before the timer runs merge into one pending update: nothing is adjusted until
  // RunGridModeBufferTimer runs, and then it happens exactly once.
  view->Controller()->PostGridModeBufferCountUpdate();
  view->Controller()->PostGridModeBufferCountUpdate();
  EXPECT_TRUE(view->Controller()->IsGridModeBufferCountUpdatePending());
  EXPECT_EQ(0, data->Adjustments);
  RunGridModeBufferTimer();
  EXPECT_FALSE(view->Controller()->IsGridModeBufferCountUpdatePending());
  EXPECT_EQ(1, data->Adjustments);
}

}  // namespace
