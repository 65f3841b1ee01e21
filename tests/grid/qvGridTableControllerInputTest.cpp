// The table controller's input: the keys of table-like views, multi-selection by keys and by the
// mouse, incremental search, deleting with confirmation, pull focusing and the standard drag.
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"

namespace {

// Fixture for the input tests. It builds table views through the base fixture's AddTableView and
// reduces focus and selection to plain integers, so each test can compare them with EXPECT_EQ. The
// helpers are static so that the lambdas of the parameterised cases can call them without the
// fixture object.
class GridTableInput : public TGridCustomTableTest {
 public:
  // 20 records in a view showing five of them, its site focused, row 0 focused.
  TTestTableView* FocusedView(Integer AItemCount = 2, Integer ARecordCount = 20) {
    // The view gets AItemCount items and ARecordCount records; the test data makes item c of
    // record r read "r<r>c<c>".
    TTestTableView* view = AddTableView(AItemCount, ARecordCount);
    // Five row heights plus two pixels. The paging cases depend on exactly five records being
    // shown: page down from row 0 lands on row 4, and from row 2 it also lands on row 4.
    SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
    // Press and Type name no window, so the site has to hold the focus for the keys to reach this
    // view.
    view->GetSite()->SetFocus();
    // Row 0 gives every test a known starting row, and an anchor for the selection tests that do
    // not set their own.
    view->Controller()->GoToFirst();
    // Lets the focus change and first layout finish before the test acts, so that later
    // expectations are not measured against pending work.
    Pump();
    return view;
  }
  // Scans every row of the data controller and collects the selected ones in ascending order. The
  // result is empty when nothing is selected, so tests can compare it with a literal vector.
  static std::vector<Integer> Selection(TTestTableView* AView) {
    std::vector<Integer> rows;
    TqvCustomDataController* data = AView->GetDataController();
    for (Integer row = 0; row < data->GetRowCount(); ++row)
      if (data->IsRowSelected(row)) rows.push_back(row);
    return rows;
  }
  static Integer Focused(TTestTableView* AView) { return AView->Controller()->GetFocusedRowIndex(); }
  // The site point in the middle of ARow's record (laid out from the top record).
  static TPoint RowPoint(TTestTableView* AView, Integer ARow) {
    // Subtracting the top record index keeps the point right after scrolling. For example, row 9
    // with top record 5 gives y = 4 * RowHeight + RowHeight / 2, the middle of the fifth row
    // shown.
    const Integer top = (ARow - AView->Controller()->GetTopRecordIndex()) * TTestTableViewInfo::RowHeight;
    return {30, top + TTestTableViewInfo::RowHeight / 2};
  }
  // The site point below the last record shown.
  static TPoint BelowTheRecords(TTestTableView* AView) { return {30, AView->GetSite()->GetHeight() + 20}; }

};

// ---------------------------------------------------------------------------------------------
// Keys

struct TControllerKeyCase {
  // The description that TCaseNameFromDescription, passed as the instantiation's name generator,
  // turns into each test's name.
  const char* Name;
  BYTE Key;
  // A combination of the ks flags, such as ksShift | ksCtrl; ksNone means no modifier is held.
  unsigned Shift;
  // Options and the start.
  bool FocusCellOnTab, GoToNextCellOnEnter;
  // The item focused before the key; Tab and Enter move from it.
  Integer StartItem;
  // What follows.
  Integer Records, FocusedRow, FocusedItem;
  // Expected state of the dceInsert bit in the data controller's edit state.
  bool Inserting;
  // Expected number of message boxes raised by the key.
  Integer MessageBoxes;
};

class GridTableKeys : public GridTableInput, public ::testing::WithParamInterface<TControllerKeyCase> {};

// Every case starts on row 2 of 20 with three items, so Tab and Enter have a cell on either side
// and paging has room in both directions.
TEST_P(GridTableKeys, ActOnTheFocusedRecordAndCell) {
  const TControllerKeyCase& c = GetParam();
  TTestTableView* view = FocusedView(3);
  // No cell editor opens: Enter and the other keys reach the controller's rules.
  view->GetOptionsData()->SetEditing(false);
  view->GetOptionsBehavior()->SetFocusCellOnTab(c.FocusCellOnTab);
  view->GetOptionsBehavior()->GoToNextCellOnEnter = c.GoToNextCellOnEnter;
  // The item is set before the record is focused, so the record change happens with the case's
  // item already focused.
  view->Controller()->SetFocusedItemIndex(c.StartItem);
  // Row 2 is away from the top, so page up has somewhere to go and a change of focus is visible.
  view->Controller()->FocusRecord(2, false);
  // Every box is answered OK. The cases that must not delete therefore check that no box appeared,
  // instead of relying on a Cancel answer.
  AnswerMessageBoxes(IDOK);
  Press(c.Key, c.Shift);
  TqvCustomDataController* data = view->GetDataController();
  EXPECT_EQ(c.Records, data->GetRecordCount());
  EXPECT_EQ(c.FocusedRow, Focused(view));
  EXPECT_EQ(c.FocusedItem, view->Controller()->GetFocusedItemIndex());
  // The edit state is a set of bits, so only the dceInsert bit is compared.
  EXPECT_EQ(c.Inserting, (data->GetEditState() & dceInsert) != 0);
  // Asked keeps one entry for each box raised, so its size counts them.
  EXPECT_EQ(c.MessageBoxes, static_cast<Integer>(Asked.size()));
}

// Worked cases: Delete removes one record and leaves row 2 focused, after one box. Insert gives 21
// records in insert state with no box. "shift tab moves back" goes from item 1 to item 0, and
// "ctrl tab is left alone" keeps item 1. "page down to the last visible" lands on row 4, the fifth
// row shown while the top record is 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableKeys,
    ::testing::Values(TControllerKeyCase{"delete asks and deletes", VK_DELETE, ksNone, false, false, 0, 19, 2, 0, false, 1},
                      TControllerKeyCase{"ctrl delete deletes too", VK_DELETE, ksCtrl, false, false, 0, 19, 2, 0, false, 1},
                      TControllerKeyCase{"shift delete does nothing", VK_DELETE, ksShift, false, false, 0, 20, 2, 0, false, 0},
                      TControllerKeyCase{"alt delete does nothing", VK_DELETE, ksAlt, false, false, 0, 20, 2, 0, false, 0},
                      TControllerKeyCase{"insert inserts", VK_INSERT, ksNone, false, false, 0, 21, 2, 0, true, 0},
                      TControllerKeyCase{"shift insert does nothing", VK_INSERT, ksShift, false, false, 0, 20, 2, 0, false, 0},
                      TControllerKeyCase{"ctrl insert does nothing", VK_INSERT, ksCtrl, false, false, 0, 20, 2, 0, false, 0},
                      TControllerKeyCase{"tab moves to the next cell", VK_TAB, ksNone, true, false, 0, 20, 2, 1, false, 0},
                      TControllerKeyCase{"shift tab moves back", VK_TAB, ksShift, true, false, 1, 20, 2, 0, false, 0},
                      TControllerKeyCase{"ctrl tab is left alone", VK_TAB, ksCtrl, true, false, 1, 20, 2, 1, false, 0},
                      TControllerKeyCase{"tab without focus cell on tab", VK_TAB, ksNone, false, false, 0, 20, 2, 0, false, 0},
                      TControllerKeyCase{"enter moves with go to next cell", VK_RETURN, ksNone, false, true, 1, 20, 2, 2, false, 0},
                      TControllerKeyCase{"enter stays otherwise", VK_RETURN, ksNone, false, false, 1, 20, 2, 1, false, 0},
                      TControllerKeyCase{"page down to the last visible", VK_NEXT, ksNone, false, false, 0, 20, 4, 0, false, 0},
                      TControllerKeyCase{"page up to the top", VK_PRIOR, ksNone, false, false, 0, 20, 0, 0, false, 0}),
    TCaseNameFromDescription());

TEST_F(GridTableInput, PageDownTwiceScrollsAPageAndTheSiteRepaintsAtOnce) {
  TTestTableView* view = FocusedView();
  // The first press moves only within the page: from row 0 to row 4, the last row shown, without
  // scrolling.
  Press(VK_NEXT);
  EXPECT_EQ(4, Focused(view));
  EXPECT_EQ(0, view->Controller()->GetTopRecordIndex());
  // The second press moves a full page further: the focus goes to 9, the top record becomes 5, and
  // the focus is again the last row shown (5 + 4).
  Press(VK_NEXT);
  EXPECT_EQ(9, Focused(view));
  EXPECT_EQ(5, view->Controller()->GetTopRecordIndex());
  // Repainted inside the key: nothing waits to be painted.
  RECT update;
  // With FALSE the call erases nothing. It returns zero when the window has no update region, so
  // FALSE here shows the site painted during the key itself.
  EXPECT_FALSE(GetUpdateRect(view->GetSite()->GetHandle(), &update, FALSE));
}

TEST_F(GridTableInput, EscCancelsTheRecordsEdit) {
  TTestTableView* view = FocusedView();
  TqvCustomDataController* data = view->GetDataController();
  // Row 0, the focused record, enters edit state, and item 0 is changed as text.
  data->Edit();
  data->SetEditValue(0, "changed", evsText);
  Press(VK_ESCAPE);
  EXPECT_FALSE(data->IsEditing());
  // The original "r0c0" value is back, so Esc cancelled the edit rather than posting "changed".
  EXPECT_EQ("r0c0", VarToStr(data->GetValue(0, 0)));
}

TEST_F(GridTableInput, CtrlASelectsEveryRowWithMultiSelect) {
  TTestTableView* view = FocusedView(1, 6);
  // Without multi-selection, Ctrl+A leaves only the focused row 0 selected.
  Press('A', ksCtrl);
  EXPECT_EQ(std::vector<Integer>{0}, Selection(view));
  view->GetOptionsSelection()->SetMultiSelect(true);
  Press('A', ksCtrl);
  // With multi-selection turned on, all six rows are selected.
  EXPECT_EQ((std::vector<Integer>{0, 1, 2, 3, 4, 5}), Selection(view));
}

TEST_F(GridTableInput, KeysTheEditorPassesOn) {
  TTestTableView* view = FocusedView();
  TTestTableController* controller = view->Controller();
  // With no modifiers (0), the controller claims these keys.
  for (Word key : {Word(VK_TAB), Word(VK_ESCAPE), Word(VK_PRIOR), Word(VK_NEXT), Word(VK_UP), Word(VK_DOWN), Word(VK_INSERT)})
    EXPECT_TRUE(controller->IsKeyForController(key, 0)) << key;
  // Horizontal arrows, Return, Delete, Home and letters are not reported for the controller by
  // default.
  for (Word key : {Word(VK_LEFT), Word(VK_RIGHT), Word(VK_RETURN), Word(VK_DELETE), Word(VK_HOME), Word('A')})
    EXPECT_FALSE(controller->IsKeyForController(key, 0)) << key;
  // With AlwaysShowEditor set, Left and Right are claimed by the controller as well.
  view->GetOptionsBehavior()->AlwaysShowEditor = true;
  EXPECT_TRUE(controller->IsKeyForController(VK_LEFT, 0));
  EXPECT_TRUE(controller->IsKeyForController(VK_RIGHT, 0));
}

// ---------------------------------------------------------------------------------------------
// Deleting

struct TDeleteCase {
  const char* Name;
  bool MultiSelect;
  // Rows selected after the focus is set and before deleting; they are used only when
  // multi-selection is on.
  std::vector<Integer> Selected;
  // Copied into DeletingConfirmation; when false, no box is expected, whatever Answer holds.
  bool Confirmation;
  int Answer;
  // The expected box as "Caption: Text", or empty when no box may appear.
  String Asked;
  // The item 0 values of the records left, in record order.
  std::vector<String> Left;
};

class GridTableDelete : public GridTableInput, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(GridTableDelete, AsksForTheSelectionOrTheFocusedRecord) {
  const TDeleteCase& c = GetParam();
  // Four records and one item; the deleted record can be told apart by its "r<n>c0" value.
  TTestTableView* view = FocusedView(1, 4);
  TqvCustomDataController* data = view->GetDataController();
  view->GetOptionsSelection()->SetMultiSelect(c.MultiSelect);
  view->GetOptionsData()->DeletingConfirmation = c.Confirmation;
  view->Controller()->FocusRecord(1, false);
  // Clearing comes after FocusRecord, so the selection is exactly c.Selected, whatever selection
  // the focusing left behind.
  data->ClearSelection();
  for (Integer row : c.Selected) data->ChangeRowSelection(row, true);
  AnswerMessageBoxes(c.Answer);
  // The command is called directly rather than through Delete, so the key handling plays no part
  // here.
  view->Controller()->DeleteSelection();
  if (c.Asked.empty()) {
    EXPECT_TRUE(Asked.empty());
  } else {
    // ASSERT stops the test before Asked[0] is read when no box appeared.
    ASSERT_EQ(1u, Asked.size());
    EXPECT_EQ(c.Asked, Asked[0].Caption + ": " + Asked[0].Text);
    // The box offers OK and Cancel, with a question icon.
    EXPECT_EQ(UINT(MB_OKCANCEL | MB_ICONQUESTION), Asked[0].Type);
  }
  std::vector<String> left;
  // Collects item 0 of every remaining record, so the comparison shows which records went.
  for (Integer r = 0; r < data->GetRecordCount(); ++r) left.push_back(VarToStr(data->GetValue(r, 0)));
  EXPECT_EQ(c.Left, left);
}

// Worked cases: without multi-selection the focused row 1 goes, giving r0, r2, r3. "without
// confirmation" answers Cancel, yet row 1 still goes because no box is raised. A single selected
// row 3 that is not focused uses the plural text and removes r3. Selecting rows 0 and 2 removes
// both, leaving r1 and r3.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableDelete,
    ::testing::Values(
        TDeleteCase{"focused record", false, {}, true, IDOK, "Confirm: Delete record?", {"r0c0", "r2c0", "r3c0"}},
        TDeleteCase{"cancelled", false, {}, true, IDCANCEL, "Confirm: Delete record?", {"r0c0", "r1c0", "r2c0", "r3c0"}},
        TDeleteCase{"without confirmation", false, {}, false, IDCANCEL, "", {"r0c0", "r2c0", "r3c0"}},
        TDeleteCase{"the focused record selected alone",
                    true,
                    {1},
                    true,
                    IDOK,
                    "Confirm: Delete record?",
                    {"r0c0", "r2c0", "r3c0"}},
        TDeleteCase{"one selected record that is not focused",
                    true,
                    {3},
                    true,
                    IDOK,
                    "Confirm: Delete all selected records?",
                    {"r0c0", "r1c0", "r2c0"}},
        TDeleteCase{"many selected",
                    true,
                    {0, 2},
                    true,
                    IDOK,
                    "Confirm: Delete all selected records?",
                    {"r1c0", "r3c0"}},
        TDeleteCase{"many selected cancelled",
                    true,
                    {0, 2},
                    true,
                    IDCANCEL,
                    "Confirm: Delete all selected records?",
                    {"r0c0", "r1c0", "r2c0", "r3c0"}}),
    TCaseNameFromDescription());

TEST_F(GridTableInput, DeletingNeedsTheDataControllersRight) {
  TTestTableView* view = FocusedView(1, 3);
  // Turns off the option that the Delete key honours.
  view->GetOptionsData()->SetDeleting(false);
  AnswerMessageBoxes(IDOK);
  // The key raises no box and deletes nothing, so the count stays at 3.
  Press(VK_DELETE);
  EXPECT_TRUE(Asked.empty());
  EXPECT_EQ(3, view->GetDataController()->GetRecordCount());
  // The command itself does not look at the option.
  view->Controller()->DeleteSelection();
  // The direct call removes one of the three records.
  EXPECT_EQ(2, view->GetDataController()->GetRecordCount());
}

// ---------------------------------------------------------------------------------------------
// Multi-selection by keys

struct TSelectKeysCase {
  const char* Name;
  // Keys pressed one after another with their shift keys.
  std::vector<std::pair<BYTE, unsigned>> Keys;
  // Expected focused row and selected rows after the last key.
  Integer Focused;
  std::vector<Integer> Selected;
};

class GridTableSelectByKeys : public GridTableInput, public ::testing::WithParamInterface<TSelectKeysCase> {};

TEST_P(GridTableSelectByKeys, FollowTheFocusFromTheAnchor) {
  const TSelectKeysCase& c = GetParam();
  // Ten records with five shown; the shift-end and page cases depend on these numbers.
  TTestTableView* view = FocusedView(1, 10);
  view->GetOptionsSelection()->SetMultiSelect(true);
  // Row 2 is the starting focus and the anchor for the shift ranges.
  view->Controller()->FocusRecord(2, true);
  for (auto [key, shift] : c.Keys) Press(key, shift);
  EXPECT_EQ(c.Focused, Focused(view));
  EXPECT_EQ(c.Selected, Selection(view));
}

// Worked cases: "shift up past the anchor" goes {2,3}, then {2}, then {1,2}, because the range
// always runs from anchor 2 to the focus. In "ctrl anchor then shift range", Ctrl+Down twice moves
// the focus to 4 and keeps {2}; Shift+Down then selects 4..5 from the new anchor and drops row 2.
// "shift page down" stops on row 4, the last row shown.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableSelectByKeys,
    ::testing::Values(
        TSelectKeysCase{"down selects the new row alone", {{VK_DOWN, ksNone}}, 3, {3}},
        TSelectKeysCase{"shift down extends", {{VK_DOWN, ksShift}, {VK_DOWN, ksShift}}, 4, {2, 3, 4}},
        TSelectKeysCase{"shift up past the anchor", {{VK_DOWN, ksShift}, {VK_UP, ksShift}, {VK_UP, ksShift}}, 1, {1, 2}},
        TSelectKeysCase{"ctrl down moves only the anchor", {{VK_DOWN, ksCtrl}, {VK_DOWN, ksCtrl}}, 4, {2}},
        TSelectKeysCase{"ctrl space toggles", {{VK_DOWN, ksCtrl}, {VK_SPACE, ksCtrl}}, 3, {2, 3}},
        TSelectKeysCase{"ctrl space twice unselects", {{VK_SPACE, ksCtrl}, {VK_SPACE, ksCtrl}}, 2, {2}},
        TSelectKeysCase{"ctrl anchor then shift range",
                        {{VK_DOWN, ksCtrl}, {VK_DOWN, ksCtrl}, {VK_DOWN, ksShift}},
                        5,
                        {4, 5}},
        TSelectKeysCase{"shift end", {{VK_END, ksShift}}, 9, {2, 3, 4, 5, 6, 7, 8, 9}},
        TSelectKeysCase{"shift page down", {{VK_NEXT, ksShift}}, 4, {2, 3, 4}},
        TSelectKeysCase{"plain page down", {{VK_NEXT, ksNone}}, 4, {4}}),
    TCaseNameFromDescription());

TEST_F(GridTableInput, CtrlSpaceAddsNoBlankToASearch) {
  TTestTableView* view = FocusedView(1, 10);
  view->GetOptionsSelection()->SetMultiSelect(true);
  view->GetOptionsBehavior()->SetIncSearch(true);
  // Typing "r3" starts a search that the ASSERT confirms before Ctrl+Space is pressed.
  Type("r3");
  ASSERT_EQ("r3", view->Controller()->GetIncSearchingText());
  // With Ctrl held, Space changes the selection but is not added to the search text.
  Press(VK_SPACE, ksCtrl);
  EXPECT_EQ("r3", view->Controller()->GetIncSearchingText());
  // After the search moved the focus, Ctrl+Space leaves no row selected.
  EXPECT_EQ(std::vector<Integer>{}, Selection(view));
  // A plain key press after it counts again.
  Type("c");
  EXPECT_EQ("r3c", view->Controller()->GetIncSearchingText());
}

// ---------------------------------------------------------------------------------------------
// Multi-selection by the mouse

struct TSelectMouseCase {
  const char* Name;
  // Rows selected before the click; row 1 is focused and is the anchor.
  std::vector<Integer> SelectedBefore;
  Integer Row;
  unsigned Shift;
  // Expected selection while the button is down and after it is released; the two differ when the
  // change is postponed.
  std::vector<Integer> AfterDown, AfterUp;
};

class GridTableSelectByMouse : public GridTableInput, public ::testing::WithParamInterface<TSelectMouseCase> {};

TEST_P(GridTableSelectByMouse, ChangesAtMouseDownOrWhenPostponedAtMouseUp) {
  const TSelectMouseCase& c = GetParam();
  TTestTableView* view = FocusedView(1, 5);
  view->GetOptionsSelection()->SetMultiSelect(true);
  TqvCustomDataController* data = view->GetDataController();
  // Row 1 becomes the anchor for the shift clicks; the selection is then reset to the case's rows.
  view->Controller()->FocusRecord(1, true);
  data->ClearSelection();
  for (Integer row : c.SelectedBefore) data->ChangeRowSelection(row, true);
  {
    // Keeps the case's modifiers held for the block, which covers both the press and the release.
    THeldKeys held(c.Shift);
    Down(view->GetSite(), RowPoint(view, c.Row));
    // The focus moves at mouse down in every case, even when the selection change waits.
    EXPECT_EQ(c.Row, Focused(view));
    EXPECT_EQ(c.AfterDown, Selection(view));
    Up();
  }
  EXPECT_EQ(c.AfterUp, Selection(view));
  // After the release, no postponed change may be left.
  EXPECT_FALSE(view->Controller()->GetMultiSelector()->IsSelectionPostponed());
}

// Worked cases: a plain click on the selected row 2 keeps {1,2} while the button is down and
// narrows to {2} at release. A Ctrl click on the selected row 3 keeps it until release, then
// leaves {1}. A Shift click on row 4 selects 1..4 from anchor 1. Shift+Ctrl on row 3 adds 1..3 to
// the existing {0,1}.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableSelectByMouse,
    ::testing::Values(TSelectMouseCase{"plain click selects alone", {1, 2}, 3, ksNone, {3}, {3}},
                      TSelectMouseCase{"plain click on a selected one waits", {1, 2}, 2, ksNone, {1, 2}, {2}},
                      TSelectMouseCase{"ctrl click adds", {1}, 3, ksCtrl, {1, 3}, {1, 3}},
                      TSelectMouseCase{"ctrl click on a selected one unselects at up", {1, 3}, 3, ksCtrl, {1, 3}, {1}},
                      TSelectMouseCase{"shift click selects the range", {1}, 4, ksShift, {1, 2, 3, 4}, {1, 2, 3, 4}},
                      TSelectMouseCase{"shift ctrl click keeps the rest", {0, 1}, 3, ksShift | ksCtrl, {0, 1, 2, 3}, {0, 1, 2, 3}}),
    TCaseNameFromDescription());

TEST_F(GridTableInput, CtrlClickDraggedAwayKeepsTheSelection) {
  TTestTableView* view = FocusedView(1, 5);
  view->GetOptionsSelection()->SetMultiSelect(true);
  TqvCustomDataController* data = view->GetDataController();
  // Selects rows 1 through 2 inclusive, as the final expectation shows.
  data->SelectRows(1, 2);
  {
    THeldKeys held(ksCtrl);
    Down(view->GetSite(), RowPoint(view, 2));
    // A Ctrl press on the selected row 2 postpones unselecting it instead of acting at once.
    EXPECT_TRUE(view->Controller()->GetMultiSelector()->IsSelectionPostponed());
    // Moving to another row before the release turns the press into a drag.
    MoveTo(view->GetSite(), RowPoint(view, 4));
    Up();
  }
  // The postponed unselect was dropped, so rows 1 and 2 both stay selected.
  EXPECT_EQ((std::vector<Integer>{1, 2}), Selection(view));
}

TEST_F(GridTableInput, ADoubleClickOnASelectedRecordSelectsItAtOnce) {
  TTestTableView* view = FocusedView(1, 5);
  view->GetOptionsSelection()->SetMultiSelect(true);
  // Rows 1 to 3 are selected before the double click.
  view->GetDataController()->SelectRows(1, 3);
  DoubleClick(view->GetSite(), RowPoint(view, 2));
  // The double click on row 2 leaves it selected alone, without waiting for a separate release as
  // a plain click on a selected row would.
  EXPECT_EQ(std::vector<Integer>{2}, Selection(view));
}

TEST_F(GridTableInput, LeavingTheViewUnselectsTheOnlySelectedFocusedRecord) {
  TTestTableView* view = FocusedView(1, 5);
  view->GetOptionsSelection()->SetMultiSelect(true);
  // A plain click on row 2 makes it the focused and only selected row.
  Click(view->GetSite(), RowPoint(view, 2));
  ASSERT_EQ(std::vector<Integer>{2}, Selection(view));
  TTestTableView* other = AddTableView(1, 1);
  // A second view takes the focus away from the first.
  other->SetFocused(true);
  Pump();
  // The lone selected row was also the focused one, so leaving the view unselects it.
  EXPECT_TRUE(Selection(view).empty());
}

// ---------------------------------------------------------------------------------------------
// Incremental search

TEST_F(GridTableInput, TypingSearchesAndBackspaceGoesBack) {
  // Two items and 30 records, so "r2" and "r21" reach rows beyond the first page.
  TTestTableView* view = FocusedView(2, 30);
  TTestTableController* controller = view->Controller();
  view->GetOptionsBehavior()->SetIncSearch(true);
  // With cell selection off, the search runs on the first visible item rather than on the focused
  // cell.
  view->GetOptionsSelection()->SetCellSelect(false);
  // Either Typed holds text to type, or it is null and Key is pressed; Text and Row are the
  // expected search text and focused row.
  struct TStep {
    const char* Typed;
    BYTE Key;
    String Text;
    Integer Row;
  };
  // The first visible item is searched; "r2" finds row 2 from the focused row 0, "r2" + "1"
  // finds row 21; Backspace goes back to "r2" and then "r", which row 21 matches from where it
  // is; a third ends the search.
  const std::vector<TStep> steps = {{"r2", 0, "r2", 2},          {"1", 0, "r21", 21}, {nullptr, VK_BACK, "r2", 21},
                                    {nullptr, VK_BACK, "r", 21}, {nullptr, VK_BACK, "", 21}};
  for (const TStep& step : steps) {
    if (step.Typed)
      Type(step.Typed);
    else
      Press(step.Key);
    // The streamed text names the step that failed.
    EXPECT_EQ(step.Text, controller->GetIncSearchingText()) << step.Text;
    EXPECT_EQ(step.Row, Focused(view)) << step.Text;
  }
  // The third Backspace emptied the text, which ends the search and clears its item.
  EXPECT_FALSE(controller->IsIncSearching());
  EXPECT_EQ(nullptr, controller->IncSearchingItem());
}

TEST_F(GridTableInput, TheLettersAThenBSearchOneThenTwoLetters) {
  TTestTableView* view = FocusedView(1, 4);
  TqvCustomDataController* data = view->GetDataController();
  const char* values[] = {"x", "a", "ab", "b"};
  // Overwrites item 0 so that only record 1 starts with "a" and only record 2 starts with "ab".
  for (Integer r = 0; r < 4; ++r) data->SetValue(r, 0, values[r]);
  view->GetOptionsBehavior()->SetIncSearch(true);
  TTestTableController* controller = view->Controller();
  // "a" skips "x" in row 0 and focuses row 1.
  Type("a");
  EXPECT_EQ(1, Focused(view));
  // Adding "b" gives "ab", which row 1 no longer matches, so the focus moves to row 2.
  Type("b");
  EXPECT_EQ("ab", controller->GetIncSearchingText());
  EXPECT_EQ(2, Focused(view));
  Press(VK_BACK);
  EXPECT_EQ("a", controller->GetIncSearchingText());
  // A Backspace at one letter empties the text and ends the search.
  Press(VK_BACK);
  EXPECT_FALSE(controller->IsIncSearching());
}

TEST_F(GridTableInput, TheSearchItemFollowsTheOptions) {
  TTestTableView* view = FocusedView(3, 2);
  TTestTableController* controller = view->Controller();
  // With cell selection on, the focused item 2 is the one searched.
  view->GetOptionsSelection()->SetCellSelect(true);
  controller->SetFocusedItemIndex(2);
  EXPECT_EQ(view->GetItem(2), controller->GetIncSearchingItem());
  // Without cell selection, the first visible item is searched instead.
  view->GetOptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(view->GetItem(0), controller->GetIncSearchingItem());
  // An explicit IncSearchItem takes precedence over both rules.
  view->GetOptionsBehavior()->IncSearchItem = view->GetItem(1);
  EXPECT_EQ(view->GetItem(1), controller->GetIncSearchingItem());
  // With no explicit item and every item hidden, nothing is left to search.
  view->GetOptionsBehavior()->IncSearchItem = nullptr;
  for (Integer i = 0; i < 3; ++i) view->GetItem(i)->SetVisible(false);
  EXPECT_EQ(nullptr, controller->GetIncSearchingItem());
  // Nothing to search: the text stays empty.
  controller->SetIncSearchingText("r1");
  EXPECT_FALSE(controller->IsIncSearching());
}

TEST_F(GridTableInput, EscAndCtrlArrowsDuringASearch) {
  TTestTableView* view = FocusedView(1, 30);
  TTestTableController* controller = view->Controller();
  view->GetOptionsBehavior()->SetIncSearch(true);
  // From row 0, "r1" first matches "r1c0" in row 1.
  Type("r1");
  EXPECT_EQ(1, Focused(view));
  // Ctrl+Down looks for the next match: rows 2 to 9 do not start with "r1", so row 10 is next,
  // then row 11.
  Press(VK_DOWN, ksCtrl);
  EXPECT_EQ(10, Focused(view));
  Press(VK_DOWN, ksCtrl);
  EXPECT_EQ(11, Focused(view));
  // Ctrl+Up goes back to the previous match, row 10.
  Press(VK_UP, ksCtrl);
  EXPECT_EQ(10, Focused(view));
  // Esc ends the search and does nothing else.
  TqvCustomDataController* data = view->GetDataController();
  // The record is put into edit state so that the test can show Esc left the edit alone.
  data->Edit();
  Press(VK_ESCAPE);
  EXPECT_FALSE(controller->IsIncSearching());
  EXPECT_TRUE(data->IsEditing());
}

struct TSearchEndCase {
  const char* Name;
  // An action after which the search must be over.
  std::function<void(TTestTableView*)> Change;
};

class GridTableSearchEnds : public GridTableInput, public ::testing::WithParamInterface<TSearchEndCase> {};

TEST_P(GridTableSearchEnds, When) {
  // Two items, so SetFocusedItemIndex(1) in the first case is a real change of item.
  TTestTableView* view = FocusedView(2, 30);
  view->GetOptionsBehavior()->SetIncSearch(true);
  Type("r1");
  // ASSERT, so that a search that never started cannot pass as one that ended.
  ASSERT_TRUE(view->Controller()->IsIncSearching());
  GetParam().Change(view);
  EXPECT_FALSE(view->Controller()->IsIncSearching());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableSearchEnds,
    ::testing::Values(
        TSearchEndCase{"the focused item changes", [](TTestTableView* V) { V->Controller()->SetFocusedItemIndex(1); }},
        TSearchEndCase{"the view's option goes off", [](TTestTableView* V) { V->GetOptionsBehavior()->SetIncSearch(false); }},
        TSearchEndCase{"the item's option goes off",
                       [](TTestTableView* V) { V->GetItem(0)->GetOptions()->SetIncSearch(false); }}),
    TCaseNameFromDescription());

TEST_F(GridTableInput, TypingWhileTheRecordIsEditedDoesNotSearch) {
  TTestTableView* view = FocusedView(1, 30);
  view->GetOptionsBehavior()->SetIncSearch(true);
  // Typing into a record in edit state goes to the record rather than to a search.
  view->GetDataController()->Edit();
  Type("r1");
  EXPECT_FALSE(view->Controller()->IsIncSearching());
}

// ---------------------------------------------------------------------------------------------
// Record commands

TEST_F(GridTableInput, ANewRecordFocusesItsFirstCellWhenAsked) {
  TTestTableView* view = FocusedView(3, 3);
  TTestTableController* controller = view->Controller();
  // Item 2 is focused before the new record is created.
  controller->SetFocusedItemIndex(2);
  // By default, creating a record keeps the focused item.
  controller->CreateNewRecord(false);
  EXPECT_EQ(2, controller->GetFocusedItemIndex());
  // Cancel ends the first insert before a second record is created.
  view->GetDataController()->Cancel();
  view->GetOptionsBehavior()->FocusFirstCellOnNewRecord = true;
  // Item 0 cannot take the focus, so the first cell that can is item 1.
  view->GetItem(0)->GetOptions()->SetFocusing(false);
  controller->CreateNewRecord(false);
  EXPECT_EQ(1, controller->GetFocusedItemIndex());
}

TEST_F(GridTableInput, CreatingAtTheEndAppendsOnlyWithTheRight) {
  TTestTableView* view = FocusedView(1, 3);
  TqvCustomDataController* data = view->GetDataController();
  // With true, the new record is appended after the three existing ones.
  view->Controller()->CreateNewRecord(true);
  ASSERT_TRUE(data->GetEditState() & dceInsert);
  data->SetEditValue(0, "new", evsText);
  // After Post, "new" sits at index 3, the end of the records.
  data->Post();
  EXPECT_EQ("new", VarToStr(data->GetValue(3, 0)));
}

// ---------------------------------------------------------------------------------------------
// Pull focusing

TEST_F(GridTableInput, PullingFocusesTheRecordsUnderTheMouseAndWalksBeyondThem) {
  TTestTableView* view = FocusedView(1, 20);
  TTestTableController* controller = view->Controller();
  // The option must be set before the press; the press itself starts the pulling.
  view->GetOptionsBehavior()->PullFocusing = true;
  Down(view->GetSite(), RowPoint(view, 1));
  ASSERT_TRUE(controller->GetDragScroller()->IsPulling());
  // While the button is down, moving over row 3 focuses it.
  MoveTo(view->GetSite(), RowPoint(view, 3));
  EXPECT_EQ(3, Focused(view));
  // Below the records the focus walks one record every 10 ms.
  MoveTo(view->GetSite(), BelowTheRecords(view));
  EXPECT_TRUE(controller->GetDragScroller()->IsSelectionScrolling());
  // Moving below the records does not move the focus by itself; each of three 10 ms ticks moves it
  // one row, from 3 to 6.
  for (int tick = 0; tick < 3; ++tick) {
    // Advances the test clock by one interval; Pump then lets the due timer run.
    Headless::AdvanceClock(10);
    Pump();
  }
  EXPECT_EQ(6, Focused(view));
  // Back over a record the walk stops.
  MoveTo(view->GetSite(), RowPoint(view, 3));
  EXPECT_FALSE(controller->GetDragScroller()->IsSelectionScrolling());
  Up();
  EXPECT_FALSE(controller->GetDragScroller()->IsPulling());
}

TEST_F(GridTableInput, WithoutPullFocusingMovingThePressedMouseFocusesNothing) {
  TTestTableView* view = FocusedView(1, 20);
  // Without PullFocusing, the focus stays on row 1, where the button went down.
  Drag(view->GetSite(), RowPoint(view, 1), RowPoint(view, 3));
  EXPECT_EQ(1, Focused(view));
  EXPECT_FALSE(view->Controller()->GetDragScroller()->IsPulling());
}

// ---------------------------------------------------------------------------------------------
// Standard drag

TEST_F(GridTableInput, TheDragCursorTellsOneRecordFromMany) {
  TTestTableView* view = FocusedView(1, 5);
  view->GetOptionsSelection()->SetMultiSelect(true);
  TDragObject* dragObject = nullptr;
  view->Controller()->StartDrag(dragObject);
  // Before any rows are selected, the single-record cursor is used.
  EXPECT_EQ(crqvDrag, view->GetSite()->GetDragCursor());
  // Rows 0 and 1 selected give more than one record, so the multi-record cursor is used.
  view->GetDataController()->SelectRows(0, 1);
  view->Controller()->StartDrag(dragObject);
  EXPECT_EQ(crqvMultiDrag, view->GetSite()->GetDragCursor());
}

TEST_F(GridTableInput, AnAutomaticDragStartsOnlyFromARecord) {
  TTestTableView* view = FocusedView(1, 2);
  // Five rows of space but only two records, so the lower slots are empty.
  SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight);
  // y = 5 lies in record 0, so an automatic drag may start.
  EXPECT_TRUE(view->Controller()->CanStartAutoDrag(30, 5));
  // This point lies in the fourth row slot, past both records, so no drag starts.
  EXPECT_FALSE(view->Controller()->CanStartAutoDrag(30, 3 * TTestTableViewInfo::RowHeight + 5));
}

struct TBeforeDragCase {
  const char* Name;
  // Whether item 0 of record 0 is changed before the drag starts.
  bool Modify;
  // Expected value of item 0 of record 0 once the edit has ended.
  String Value;
};

class GridTableBeforeDrag : public GridTableInput, public ::testing::WithParamInterface<TBeforeDragCase> {};

TEST_P(GridTableBeforeDrag, EndsTheRecordsEdit) {
  TTestTableView* view = FocusedView(1, 3);
  TqvCustomDataController* data = view->GetDataController();
  data->Edit();
  if (GetParam().Modify) data->SetEditValue(0, "dragged", evsText);
  // Ends the edit: a modified record is posted and an unmodified one is cancelled, as the two
  // cases expect.
  view->Controller()->BeforeStartDrag();
  EXPECT_FALSE(data->IsEditing());
  EXPECT_EQ(GetParam().Value, VarToStr(data->GetValue(0, 0)));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableBeforeDrag,
                         ::testing::Values(TBeforeDragCase{"a modified record is posted", true, "dragged"},
                                           TBeforeDragCase{"an unmodified one is cancelled", false, "r0c0"}),
                         TCaseNameFromDescription());

TEST_F(GridTableInput, DraggingOverTheEdgeRecordsScrollsEvery20Ms) {
  TTestTableView* view = FocusedView(1, 20);
  TTestTableController* controller = view->Controller();
  // The middle of the fifth row shown, the bottom edge record while the top record is 0.
  const Integer lastRowY = 4 * TTestTableViewInfo::RowHeight + 5;
  // DragOver writes accept through its reference; the tests do not check it.
  bool accept = true;
  // Row 2 is not at an edge, so no scrolling starts.
  controller->DragOver(nullptr, 30, 2 * TTestTableViewInfo::RowHeight + 5, dsDragMove, accept);
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling());
  controller->DragOver(nullptr, 30, lastRowY, dsDragMove, accept);
  ASSERT_TRUE(controller->GetDragScroller()->IsScrolling());
  // One millisecond short of the interval, nothing has scrolled yet.
  Headless::AdvanceClock(TqvCustomGridTableController::RecordDragScrollInterval - 1);
  Pump();
  EXPECT_EQ(0, controller->GetTopRecordIndex()) << "not before the interval";
  // The remaining millisecond scrolls one record, and a further interval scrolls another, so the
  // top record becomes 2.
  Headless::AdvanceClock(1);
  Pump();
  Headless::AdvanceClock(TqvCustomGridTableController::RecordDragScrollInterval);
  Pump();
  EXPECT_EQ(2, controller->GetTopRecordIndex());
  // Over the top record it scrolls back.
  controller->DragOver(nullptr, 30, 5, dsDragMove, accept);
  Headless::AdvanceClock(TqvCustomGridTableController::RecordDragScrollInterval);
  Pump();
  EXPECT_EQ(1, controller->GetTopRecordIndex());
  // dsDragLeave stops the scrolling.
  controller->DragOver(nullptr, 30, 5, dsDragLeave, accept);
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling());
  // Without the option nothing scrolls.
  view->GetOptionsBehavior()->DragScrolling = false;
  controller->DragOver(nullptr, 30, lastRowY, dsDragMove, accept);
  EXPECT_FALSE(controller->GetDragScroller()->IsScrolling());
}

TEST_F(GridTableInput, TheRecordUnderTheDragIsHighlightedUntilTheDragEnds) {
  TTestTableView* view = FocusedView(1, 20);
  TTestTableController* controller = view->Controller();
  bool accept = true;
  // With the top record at 0, this point lies in record 1.
  controller->DragOver(nullptr, 30, TTestTableViewInfo::RowHeight + 5, dsDragMove, accept);
  ASSERT_NE(nullptr, controller->GetDragHighlightedRecord());
  EXPECT_EQ(1, controller->GetDragHighlightedRecord()->GetIndex());
  // Both the controller and the record report the highlight.
  EXPECT_TRUE(view->Data()->GetRecord(1)->IsDragHighlighted());
  // Ending the drag clears the highlighted record.
  controller->EndDrag(nullptr, 0, 0);
  EXPECT_EQ(nullptr, controller->GetDragHighlightedRecord());
  // With DragHighlighting off, dragging over a record highlights nothing.
  view->GetOptionsBehavior()->DragHighlighting = false;
  controller->DragOver(nullptr, 30, TTestTableViewInfo::RowHeight + 5, dsDragMove, accept);
  EXPECT_EQ(nullptr, controller->GetDragHighlightedRecord());
}

struct TDragFocusCase {
  const char* Name;
  TqvGridDragFocusing Focusing;
  // Expected focused row after DragOver at row 2, and then after DragDrop at row 3.
  Integer AfterOver, AfterDrop;
};

class GridTableDragFocusing : public GridTableInput, public ::testing::WithParamInterface<TDragFocusCase> {};

TEST_P(GridTableDragFocusing, FocusesTheRecordUnderTheDragOverOrAtTheDrop) {
  const TDragFocusCase& c = GetParam();
  TTestTableView* view = FocusedView(1, 20);
  TTestTableController* controller = view->Controller();
  view->GetOptionsBehavior()->DragFocusing = c.Focusing;
  bool accept = true;
  controller->DragOver(nullptr, 30, 2 * TTestTableViewInfo::RowHeight + 5, dsDragMove, accept);
  EXPECT_EQ(c.AfterOver, Focused(view));
  controller->DragDrop(nullptr, 30, 3 * TTestTableViewInfo::RowHeight + 5);
  EXPECT_EQ(c.AfterDrop, Focused(view));
}

// dfNone keeps row 0 throughout. dfDragOver focuses row 2 during the drag, and the drop leaves it
// there. dfDragDrop keeps row 0 during the drag and focuses row 3 at the drop.
INSTANTIATE_TEST_SUITE_P(Cases, GridTableDragFocusing,
                         ::testing::Values(TDragFocusCase{"none", dfNone, 0, 0},
                                           TDragFocusCase{"drag over", dfDragOver, 2, 2},
                                           TDragFocusCase{"drag drop", dfDragDrop, 0, 3}),
                         TCaseNameFromDescription());

TEST_F(GridTableInput, DraggingOverAnExpandButtonWaitsToOpenItsRecord) {
  TTestTableView* view = FocusedView(1, 5);
  TTestTableController* controller = view->Controller();
  // The hit test is made at the origin; only the record it is given matters to the controller.
  TOwned<TqvGridExpandButtonHitTest> expandButton = TqvCustomGridHitTest::Make<TqvGridExpandButtonHitTest>(TPoint());
  expandButton->SetGridRecord(view->Data()->GetRecord(3));
  // The returned info is owned by the test and released at scope end.
  TOwned<TqvCustomGridDragOpenInfo> info = controller->GetDragOpenInfo(expandButton.get());
  // As yields null when the info is not an expand kind, which the ASSERT catches before the
  // pointer is used.
  auto* expand = As<TqvGridDragOpenInfoExpand>(info.get());
  ASSERT_NE(nullptr, expand);
  // The info keeps the row of the record whose button was hit.
  EXPECT_EQ(3, expand->GetRowIndex());
  TOwned<TqvGridRecordHitTest> record = TqvCustomGridHitTest::Make<TqvGridRecordHitTest>(TPoint());
  record->SetGridRecord(view->Data()->GetRecord(3));
  // A hit on the record body, not its button, gives no open info.
  EXPECT_EQ(nullptr, controller->GetDragOpenInfo(record.get()));
}

// ---------------------------------------------------------------------------------------------
// A handler that frees the view

struct TFreeingCase {
  const char* Name;
  // Arm runs before the alive token is taken and sets up what frees the view; Act runs the
  // operation during which the view is freed.
  std::function<void(GridTableInput*, TTestTableView*)> Arm;
  std::function<void(GridTableInput*, TTestTableView*)> Act;
};

class GridTableFreedView : public GridTableInput, public ::testing::WithParamInterface<TFreeingCase> {
 public:
  // The view goes with the next focused record change.
  static void FreeOnFocusChange(TTestTableView* AView) {
    // The handler frees the view from inside the focus-change notification, so the operation that
    // changed the focus carries on with its view already gone.
    AView->OnFocusedRecordChanged = [AView](TqvCustomGridTableView*, TqvCustomGridRecord*, TqvCustomGridRecord*, bool) {
      Free(AView);
    };
  }
};

TEST_P(GridTableFreedView, EndsTheOperationSafely) {
  TTestTableView* view = FocusedView(1, 20);
  GetParam().Arm(this, view);
  // Taken after arming and before acting, so its later state shows whether Act freed the view.
  TAliveToken alive = view->AliveToken();
  GetParam().Act(this, view);
  // A false token shows the view was freed during Act.
  EXPECT_FALSE(alive);
  // Runs whatever is still queued after the view was freed, within the test.
  Pump();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableFreedView,
    ::testing::Values(
        TFreeingCase{"page down", [](GridTableInput*, TTestTableView* V) { GridTableFreedView::FreeOnFocusChange(V); },
                     [](GridTableInput*, TTestTableView*) { Press(VK_NEXT); }},
        TFreeingCase{"a search",
                     [](GridTableInput*, TTestTableView* V) {
                       // The search is turned on before the handler is armed; typing "r5" then
                       // moves the focus and frees the view.
                       V->GetOptionsBehavior()->SetIncSearch(true);
                       GridTableFreedView::FreeOnFocusChange(V);
                     },
                     [](GridTableInput*, TTestTableView*) { Type("r5"); }},
        TFreeingCase{"a multi-selecting key",
                     [](GridTableInput*, TTestTableView* V) {
                       // Multi-selection makes Shift+Down go through the selecting path while it
                       // moves the focus.
                       V->GetOptionsSelection()->SetMultiSelect(true);
                       GridTableFreedView::FreeOnFocusChange(V);
                     },
                     [](GridTableInput*, TTestTableView*) { Press(VK_DOWN, ksShift); }},
        TFreeingCase{"a click",
                     [](GridTableInput*, TTestTableView* V) {
                       // The click on row 2 changes the focus, which frees the view during the
                       // multi-select click handling.
                       V->GetOptionsSelection()->SetMultiSelect(true);
                       GridTableFreedView::FreeOnFocusChange(V);
                     },
                     [](GridTableInput*, TTestTableView* V) { Click(V->GetSite(), GridTableInput::RowPoint(V, 2)); }},
        TFreeingCase{"the delete confirmation",
                     [](GridTableInput* T, TTestTableView* V) {
                       // Replaces the box answer: the view is freed while the confirmation is
                       // showing, and OK lets the deleting go on.
                       SetMessageBoxHandler([V](HWND, const String&, const String&, UINT) {
                         Free(V);
                         return IDOK;
                       });
                       (void)T;
                     },
                     [](GridTableInput*, TTestTableView*) { Press(VK_DELETE); }},
        TFreeingCase{"the pull focusing walk",
                     [](GridTableInput*, TTestTableView* V) { V->GetOptionsBehavior()->PullFocusing = true; },
                     [](GridTableInput*, TTestTableView* V) {
                       // The site pointer is kept before Down, so MoveTo and Up do not have to
                       // reach it through the freed view.
                       TqvGridSite* site = V->GetSite();
                       // The press on row 1 focuses it, so the handler is armed only afterwards;
                       // otherwise the view would be freed here, before the walk.
                       Down(site, GridTableInput::RowPoint(V, 1));
                       GridTableFreedView::FreeOnFocusChange(V);
                       // Below the records, the timed walk starts.
                       MoveTo(site, GridTableInput::BelowTheRecords(V));
                       // One 10 ms tick moves the focus one row, which fires the handler during
                       // the walk.
                       Headless::AdvanceClock(10);
                       Pump();
                       // The release goes to the site after its view has gone.
                       Up();
                     }},
        TFreeingCase{"drag focusing", [](GridTableInput*, TTestTableView* V) {
                       // dfDragOver makes DragOver focus the record under the drag, which fires
                       // the handler.
                       V->GetOptionsBehavior()->DragFocusing = dfDragOver;
                       GridTableFreedView::FreeOnFocusChange(V);
                     },
                     [](GridTableInput*, TTestTableView* V) {
                       bool accept = true;
                       // The point lies in row 3, away from the focused row 0, so the focus does
                       // change.
                       V->Controller()->DragOver(nullptr, 30, 3 * TTestTableViewInfo::RowHeight + 5, dsDragMove, accept);
                     }}),
    TCaseNameFromDescription());

}  // namespace
