// In-place cell editing: opening the editor by keys and code, committing with validation,
// a refused value left by a click, Esc, moving on with Enter, the pooled editor, parking while
// the cell is scrolled out, the delayed start, the events and a handler that frees the view.
#include "editors/qvEdit.h"
#include "editors/qvTextEdit.h"
#include "grid/qvGridDetailsSite.h"
#include "grid/qvGridLevel.h"
#include "platform/rtl/Variants.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/CaseNames.h"
#include "support/MouseInput.h"
#include "support/PixelProbe.h"

namespace {

// Fixture for the in-place editing tests, with helpers that reach the editing controller, its
// editor and the stored values.
class GridTableEditing : public TGridCustomTableTest {
 public:
  // 20 records of two string items in a view showing five, its site focused, row 1 and the
  // first item focused.
  TTestTableView* EditView(Integer AItemCount = 2, Integer ARecordCount = 20) {
    TTestTableView* view = AddTableView(AItemCount, ARecordCount);
    // Own properties: handlers a test sets stay with its items.
    for (Integer i = 0; i < AItemCount; ++i)
      view->GetItem(i)->SetPropertiesClass(&TqvTextEditProperties::StaticClass());
    // Five rows' height plus two pixels, as in the controller tests, so the scrolling tests have
    // rows beyond the page.
    SetViewHeight(view, 5 * TTestTableViewInfo::RowHeight + 2);
    view->GetSite()->SetFocus();
    // Row 1 and item 0 form the cell whose text is r1c0, the starting value the tests check
    // against.
    view->Controller()->FocusRecord(1, false);
    view->Controller()->SetFocusedItemIndex(0);
    Pump();
    return view;
  }
  // The view's editing controller, which holds the editor list and the editor currently open.
  static TqvGridEditingController* Editing(TTestTableView* AView) {
    return AView->Controller()->GetEditingController();
  }
  // Null when no editor is open, as the tests that close the editor expect.
  static TqvCustomEdit* Edit(TTestTableView* AView) { return Editing(AView)->GetEdit(); }
  // What the editor shows (its edit value follows the typed text only when it validates).
  static String EditText(TTestTableView* AView) {
    String text;
    Edit(AView)->GetDisplayValue(text);
    return text;
  }
  static String Value(TTestTableView* AView, Integer ARecord, Integer AItem = 0) {
    // Reads the record's value from the data controller, not the editor text, so typed but
    // uncommitted text does not show up here.
    return VarToStr(AView->GetDataController()->GetValue(ARecord, AItem));
  }
  // The item's editor properties refuse any text that starts with "bad".
  static void RefuseBadTexts(TTestTableView* AView, Integer AItem = 0) {
    // rfind with position 0 matches only at the start: "badname" is refused, while "good" and
    // "abad" pass. The tests expect the message that is shown to carry a full stop after this
    // text.
    AView->GetItem(AItem)->GetProperties()->OnValidate = [](TObject*, Variant& AValue, TCaption& AErrorText,
                                                            bool& AError) {
      if (VarToStr(AValue).rfind("bad", 0) == 0) {
        AError = true;
        AErrorText = "No bad names";
      }
    };
  }
};

// F2 opens the editor as a child of the site, sized to the focused cell's bounds, and turns off
// the site's tab stop while the editor is open.
TEST_F(GridTableEditing, F2OpensTheEditorOverTheCellWithItsValue) {
  TTestTableView* view = EditView();
  Press(VK_F2);
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_TRUE(view->GetItem(0)->GetEditing());
  TqvCustomEdit* edit = Edit(view);
  ASSERT_NE(nullptr, edit);
  EXPECT_EQ(view->GetSite(), edit->GetParent());
  EXPECT_TRUE(edit->Focused() || view->Controller()->HasFocusedControls());
  EXPECT_EQ("r1c0", EditText(view));
  const TRect cell = view->GetItem(0)->GetFocusedCellViewInfo()->GetBounds();
  EXPECT_EQ(cell, edit->GetBoundsRect());
  EXPECT_FALSE(view->GetSite()->GetTabStop());
}

TEST_F(GridTableEditing, TypedTextAndEnterWriteTheValueIntoTheRecord) {
  TTestTableView* view = EditView();
  // Typing a character on the focused cell opens the editor with that character, so Q followed by
  // rs gives Qrs.
  Type("Q");
  ASSERT_TRUE(view->Controller()->IsEditing());
  Type("rs");
  EXPECT_EQ("Qrs", EditText(view));
  // Enter closes the editor and hands the focus back to the site, but the record stays in edit
  // until Down leaves it and posts Qrs; row 2 is left untouched.
  Press(VK_RETURN);
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(nullptr, Edit(view));
  EXPECT_TRUE(view->GetSite()->Focused());
  TqvCustomDataController* data = view->GetDataController();
  EXPECT_TRUE(data->IsEditing());
  Press(VK_DOWN);
  EXPECT_FALSE(data->IsEditing());
  EXPECT_EQ("Qrs", Value(view, 1));
  EXPECT_EQ("r2c0", Value(view, 2));
}

// After Esc closes the editor and Down moves to row 2, F2 hands back the same editor object,
// loaded with r2c0, and the list still holds one editor.
TEST_F(GridTableEditing, OpeningTheEditorAgainForTheSamePropertiesReusesItsWindow) {
  TTestTableView* view = EditView();
  Press(VK_F2);
  TqvCustomEdit* first = Edit(view);
  Press(VK_ESCAPE);
  Press(VK_DOWN);
  Press(VK_F2);
  EXPECT_EQ(first, Edit(view));
  EXPECT_EQ("r2c0", EditText(view));
  EXPECT_EQ(1, Editing(view)->GetEditList().Count());
}

// One Esc scenario: whether text is typed first, then the editor and record state after each Esc,
// and the final value of item 1.
struct TEscCase {
  const char* Name;
  bool TypeFirst;
  // What one Esc leaves: the editor open, the record being edited.
  bool EditorOpen, RecordEditing;
  // After a second Esc.
  bool RecordEditingAfterSecond;
  String Value;
};

class GridTableEditingEsc : public GridTableEditing, public ::testing::WithParamInterface<TEscCase> {};

TEST_P(GridTableEditingEsc, RestoresTheCellOrCancelsTheRecord) {
  const TEscCase& c = GetParam();
  TTestTableView* view = EditView();
  TqvCustomDataController* data = view->GetDataController();
  // Another cell of the record was changed before.
  data->Edit();
  data->SetEditValue(1, "other", evsText);
  Press(VK_F2);
  if (c.TypeFirst) Type("xy");
  Press(VK_ESCAPE);
  EXPECT_EQ(c.EditorOpen, view->Controller()->IsEditing());
  EXPECT_EQ(c.RecordEditing, data->IsEditing());
  Press(VK_ESCAPE);
  EXPECT_EQ(c.RecordEditingAfterSecond, data->IsEditing());
  EXPECT_EQ(c.Value, Value(view, 1, 1));
  EXPECT_EQ("r1c0", Value(view, 1, 0));
}

// When nothing is typed, one Esc closes the editor and cancels the record, so item 1 is back to
// r1c1. After typing, the first Esc only closes the editor and restores the cell with the record
// still in edit, and the second Esc cancels the record.
INSTANTIATE_TEST_SUITE_P(Cases, GridTableEditingEsc,
                         ::testing::Values(TEscCase{"unmodified cancels the record at once", false, false, false, false, "r1c1"},
                                           TEscCase{"modified first restores the cell", true, false, true, false, "r1c1"}),
                         TCaseNameFromDescription());

TEST_F(GridTableEditing, EnterWithGoToNextCellMovesAndOpensTheNextEditor) {
  // With three items and GoToNextCellOnEnter, Enter commits new into item 0's edit value, moves to
  // item 1 and opens the editor there showing r1c1.
  TTestTableView* view = EditView(3);
  view->GetOptionsBehavior()->GoToNextCellOnEnter = true;
  Press(VK_F2);
  Type("new");
  Press(VK_RETURN);
  EXPECT_EQ(1, view->Controller()->GetFocusedItemIndex());
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ(view->GetItem(1), Editing(view)->GetEditingItem());
  EXPECT_EQ("r1c1", EditText(view));
  EXPECT_EQ("new", VarToStr(view->GetDataController()->GetEditValue(0, evsText)));
}

TEST_F(GridTableEditing, ARefusedValueKeepsTheEditorWithTheUsersTextAndWritesNothing) {
  TTestTableView* view = EditView();
  RefuseBadTexts(view);
  // IDOK answers the validation message; Enter with badname keeps the editor open with the typed
  // text and shows the message once.
  AnswerMessageBoxes(IDOK);
  Press(VK_F2);
  Type("badname");
  Press(VK_RETURN);
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ("badname", EditText(view));
  EXPECT_EQ(std::vector<String>{"No bad names."}, AskedTexts());
  // Leaving the record is refused too: the focus stays, nothing is posted.
  Press(VK_DOWN);
  EXPECT_EQ(1, view->Controller()->GetFocusedRowIndex());
  EXPECT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ("r1c0", Value(view, 1));
  // A good text goes through.
  Edit(view)->SelectAll();
  Type("good");
  Press(VK_RETURN);
  EXPECT_FALSE(view->Controller()->IsEditing());
  // Enter commits only to the record buffer; Post writes good into the record.
  view->GetDataController()->Post();
  EXPECT_EQ("good", Value(view, 1));
}

struct TRefusedCommitCase {
  const char* Name;
  // The operation that tries to commit; what it answers.
  std::function<bool(TTestTableView*)> Commit;
};

class GridTableRefusedCommit : public GridTableEditing, public ::testing::WithParamInterface<TRefusedCommitCase> {};

// Each operation tries to leave the cell while badname is refused; it must answer false without
// throwing, and the focus, the editor text and the record value stay as they were.
TEST_P(GridTableRefusedCommit, ShowsTheMessageAndTheCallerGoesOn) {
  TTestTableView* view = EditView();
  RefuseBadTexts(view);
  AnswerMessageBoxes(IDOK);
  Press(VK_F2);
  Type("badname");
  // answer starts as true, so the check below fails unless Commit itself returns false.
  bool answer = true;
  EXPECT_NO_THROW(answer = GetParam().Commit(view));
  EXPECT_FALSE(answer);
  EXPECT_EQ(std::vector<String>{"No bad names."}, AskedTexts());
  EXPECT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ("badname", EditText(view));
  EXPECT_EQ(1, view->Controller()->GetFocusedRowIndex());
  EXPECT_EQ(0, view->Controller()->GetFocusedItemIndex());
  EXPECT_EQ("r1c0", Value(view, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableRefusedCommit,
    ::testing::Values(
        TRefusedCommitCase{"focusing another record", [](TTestTableView* V) { return V->Controller()->FocusRecord(3, false); }},
        TRefusedCommitCase{"the next record",
                           [](TTestTableView* V) { return V->Controller()->GoToNext(false, false) == frrMoved; }},
        TRefusedCommitCase{"focusing another item",
                           [](TTestTableView* V) { return V->Controller()->SetFocusedItem(V->GetItem(1)); }}),
    TCaseNameFromDescription());

TEST_F(GridTableEditing, AValueOfTheWrongTypeKeepsTheEditorAndTheRecordsValue) {
  TTestTableView* view = EditView(1);
  TqvCustomDataController* data = view->GetDataController();
  // Item 0 gets an integer value type holding 42; abc cannot convert, so Enter keeps the editor
  // open, shows one message and leaves 42 stored.
  data->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
  data->SetValue(1, 0, 42);
  AnswerMessageBoxes(IDOK);
  Press(VK_F2);
  Type("abc");
  Press(VK_RETURN);
  EXPECT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ(1u, Asked.size());
  EXPECT_EQ("42", Value(view, 1));
}

TEST_F(GridTableEditing, ScrolledOutTheEditorIsParkedAndComesBack) {
  TTestTableView* view = EditView();
  TTestTableController* controller = view->Controller();
  Press(VK_F2);
  Type("kept");
  const TRect placed = Edit(view)->GetBoundsRect();
  // Top 10 takes row 1 out of the five visible rows; the editor stays open with its text but moves
  // to left 30000, and scrolling back restores the bounds it had.
  controller->SetTopRecordIndex(10);
  Pump();
  EXPECT_EQ(30000, Edit(view)->GetLeft());
  EXPECT_TRUE(controller->IsEditing());
  EXPECT_EQ("kept", EditText(view));
  controller->SetTopRecordIndex(0);
  Pump();
  EXPECT_EQ(placed, Edit(view)->GetBoundsRect());
  EXPECT_EQ("kept", EditText(view));
}

TEST_F(GridTableEditing, APartlyHiddenCellParksTheEditor) {
  TTestTableView* view = EditView();
  Press(VK_F2);
  // PartlyHidden on the test item marks the focused cell as partly hidden; once the layout is
  // recalculated, the editor is parked at left 30000 as it is for a scrolled-out cell.
  static_cast<TTestTableItem*>(view->GetItem(0))->PartlyHidden = true;
  view->GetViewInfo()->Recalculate();
  Pump();
  EXPECT_EQ(30000, Edit(view)->GetLeft());
}

TEST_F(GridTableEditing, TheDelayedStartOpensAfterTheDoubleClickTimeUnlessTheMouseGoesDownAgain) {
  TTestTableView* view = EditView();
  TqvGridEditingController* editing = Editing(view);
  editing->StartEditAfterDelay(view->GetItem(0));
  // The clock is advanced by hand: one millisecond short of the double-click time nothing opens,
  // and at exactly that time the editor opens.
  Headless::AdvanceClock(GetDoubleClickTime() - 1);
  Pump();
  EXPECT_FALSE(view->Controller()->IsEditing());
  Headless::AdvanceClock(1);
  Pump();
  EXPECT_TRUE(view->Controller()->IsEditing());
  Press(VK_ESCAPE);
  // A second click of a double click stops the pending start.
  editing->StartEditAfterDelay(view->GetItem(0));
  // A mouse down on the site while the start is pending stops the timer, so even a full
  // double-click time later nothing opens.
  Click(view->GetSite(), {30, TTestTableViewInfo::RowHeight + 5});
  EXPECT_FALSE(editing->IsEditTimerRunning());
  Headless::AdvanceClock(GetDoubleClickTime());
  Pump();
  EXPECT_FALSE(view->Controller()->IsEditing());
}

struct TRefusedCase {
  const char* Name;
  // A way of forbidding editing, applied before F2 and typing.
  std::function<void(TTestTableView*)> Refuse;
};

class GridTableEditingRefused : public GridTableEditing, public ::testing::WithParamInterface<TRefusedCase> {};

// Neither F2 nor a typed character opens an editor; the focus stays on item 0 and the stored value
// is unchanged.
TEST_P(GridTableEditingRefused, LeavesTheCellFocusedWithoutAnEditor) {
  TTestTableView* view = EditView();
  GetParam().Refuse(view);
  Press(VK_F2);
  Type("x");
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(nullptr, Edit(view));
  EXPECT_EQ(0, view->Controller()->GetFocusedItemIndex());
  EXPECT_EQ("r1c0", Value(view, 1));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableEditingRefused,
    ::testing::Values(
        TRefusedCase{"by on editing",
                     [](TTestTableView* V) {
                       // Refused by the OnEditing handler setting AAllow to false, and in the
                       // other cases by the item's Editing option or the view's.
                       V->OnEditing = [](TqvCustomGridTableView*, TqvCustomGridTableItem*, bool& AAllow) { AAllow = false; };
                     }},
        TRefusedCase{"by the item's option", [](TTestTableView* V) { V->GetItem(0)->GetOptions()->SetEditing(false); }},
        TRefusedCase{"by the view's option", [](TTestTableView* V) { V->GetOptionsData()->SetEditing(false); }}),
    TCaseNameFromDescription());

struct TClosingCase {
  const char* Name;
  // A change made while the editor is open that must close it.
  std::function<void(TTestTableView*)> Close;
};

class GridTableEditingClosed : public GridTableEditing, public ::testing::WithParamInterface<TClosingCase> {};

TEST_P(GridTableEditingClosed, When) {
  TTestTableView* view = EditView();
  Press(VK_F2);
  ASSERT_TRUE(view->Controller()->IsEditing());
  GetParam().Close(view);
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(nullptr, Edit(view));
}

// The editor closes when either Editing option goes off, when the focus moves to another item or
// record, when the item is freed or stops editing, or when its own properties class is cleared.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableEditingClosed,
    ::testing::Values(
        TClosingCase{"the view's option goes off", [](TTestTableView* V) { V->GetOptionsData()->SetEditing(false); }},
        TClosingCase{"the item's option goes off", [](TTestTableView* V) { V->GetItem(0)->GetOptions()->SetEditing(false); }},
        TClosingCase{"another item is focused", [](TTestTableView* V) { V->Controller()->SetFocusedItemIndex(1); }},
        TClosingCase{"another record is focused", [](TTestTableView* V) { V->Controller()->FocusRecord(3, false); }},
        TClosingCase{"the item goes", [](TTestTableView* V) { Free(V->GetItem(0)); }},
        TClosingCase{"the item stops editing", [](TTestTableView* V) { V->GetItem(0)->SetEditing(false); }},
        TClosingCase{"the item's own properties go",
                     [](TTestTableView* V) { V->GetItem(0)->SetPropertiesClass(nullptr); }}),
    TCaseNameFromDescription());

TEST_F(GridTableEditing, TheEventsFireWithThePropertiesOwnHandlersFirst) {
  TTestTableView* view = EditView();
  // Each event is logged by name, so the order of the properties' own handlers and the view's
  // events can be compared.
  std::vector<std::string> log;
  TqvCustomEditProperties* properties = view->GetItem(0)->GetProperties();
  properties->OnChange = [&](TObject*) { log.push_back("own change"); };
  properties->OnEditValueChanged = [&](TObject*) { log.push_back("own value"); };
  view->OnEditing = [&](TqvCustomGridTableView*, TqvCustomGridTableItem* AItem, bool&) {
    log.push_back("editing " + AItem->GetCaption());
  };
  view->OnInitEdit = [&](TqvCustomGridTableView*, TqvCustomGridTableItem*, TqvCustomEdit* AEdit) {
    log.push_back(AEdit ? "init" : "init without editor");
  };
  view->OnEditChanged = [&](TqvCustomGridTableView*, TqvCustomGridTableItem*) { log.push_back("view change"); };
  view->OnEditValueChanged = [&](TqvCustomGridTableView*, TqvCustomGridTableItem*) { log.push_back("view value"); };
  Press(VK_F2);
  // F2 fires OnEditing for item 0, captioned A, before OnInitEdit, which receives the editor.
  ASSERT_EQ((std::vector<std::string>{"editing A", "init"}), log);
  log.clear();
  Type("z");
  ASSERT_FALSE(log.empty());
  // Typing may fire more events; only the order of the two change handlers is checked, with the
  // properties' own handler first.
  const auto ownChange = std::find(log.begin(), log.end(), "own change");
  const auto viewChange = std::find(log.begin(), log.end(), "view change");
  ASSERT_NE(log.end(), ownChange);
  ASSERT_NE(log.end(), viewChange);
  EXPECT_LT(ownChange, viewChange);
  Press(VK_ESCAPE);
  // The properties get their own handlers back.
  log.clear();
  // Calling OnChange directly after Esc shows that the properties hold their own handler again and
  // not a view handler.
  properties->OnChange(nullptr);
  EXPECT_EQ(std::vector<std::string>{"own change"}, log);
}

TEST_F(GridTableEditing, InsertFromTheEditorReopensItOnTheNewRecordsFirstCell) {
  TTestTableView* view = EditView(3);
  // With FocusFirstCellOnNewRecord and the editor open on item 1, Insert starts a new record in
  // insert state, moves to item 0 and reopens the editor there with empty text.
  view->GetOptionsBehavior()->FocusFirstCellOnNewRecord = true;
  view->Controller()->SetFocusedItemIndex(1);
  Press(VK_F2);
  ASSERT_TRUE(view->Controller()->IsEditing());
  Press(VK_INSERT);
  EXPECT_TRUE(view->GetDataController()->GetEditState() & dceInsert);
  EXPECT_EQ(0, view->Controller()->GetFocusedItemIndex());
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ(view->GetItem(0), Editing(view)->GetEditingItem());
  EXPECT_EQ("", EditText(view));
}

TEST_F(GridTableEditing, WithAlwaysShowEditorTheEditorFollowsTheFocus) {
  TTestTableView* view = EditView();
  view->GetOptionsBehavior()->AlwaysShowEditor = true;
  // With AlwaysShowEditor, CheckEdit opens the editor on the focused cell without any key.
  view->Controller()->CheckEdit();
  ASSERT_TRUE(view->Controller()->IsEditing());
  TqvCustomEdit* edit = Edit(view);
  // Plain text items keep their editor from record to record, loaded with the new value.
  Press(VK_DOWN);
  EXPECT_EQ(2, view->Controller()->GetFocusedRowIndex());
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ(edit, Edit(view));
  EXPECT_EQ("r2c0", EditText(view));
  // Esc closes it; the check after the site got the focus back opens it again.
  Press(VK_ESCAPE);
  // Esc closes the editor, but because AlwaysShowEditor is on, the check that follows when the
  // site regains the focus opens it again.
  EXPECT_TRUE(view->Controller()->IsEditing());
}

TEST_F(GridTableEditing, LeavingTheGridCommitsTheEditor) {
  TTestTableView* view = EditView();
  Press(VK_F2);
  Type("left");
  // A second edit on the form, which takes the focus away from the grid's editor.
  auto* other = New<TEdit>(FForm);
  other->SetParent(FForm);
  other->SetBounds(350, 10, 100, 20);
  other->SetFocus();
  Pump();
  EXPECT_FALSE(view->Controller()->IsEditing());
  // Leaving commits the typed text into item 0's edit value in the record buffer.
  EXPECT_EQ("left", VarToStr(view->GetDataController()->GetEditValue(0, evsText)));
}

TEST_F(GridTableEditing, LeavingTheGridWithARefusedValueKeepsTheFocusInTheEditor) {
  TTestTableView* view = EditView();
  RefuseBadTexts(view);
  AnswerMessageBoxes(IDOK);
  Press(VK_F2);
  Type("badname");
  auto* other = New<TEdit>(FForm);
  other->SetParent(FForm);
  other->SetBounds(350, 10, 100, 20);
  other->SetFocus();
  Pump();
  // With a refused value, the move to the other edit fails: the editor keeps the focus and its
  // text, and the message is shown once.
  EXPECT_TRUE(view->Controller()->IsEditing());
  EXPECT_TRUE(Edit(view)->IsEditFocused());
  EXPECT_EQ("badname", EditText(view));
  EXPECT_EQ(std::vector<String>{"No bad names."}, AskedTexts());
}

// Where a click leaves a cell whose editor refuses its value.
enum class TLeavingClick {
  AnotherRow,           // a cell of row 3
  AnotherCellOfTheRow,  // the second item's cell of the edited row
  ALevelTab,            // the tab of a second top level
};

struct TRefusedClickCase {
  const char* Name;
  TLeavingClick Click;
};

class GridTableRefusedClick : public GridTableEditing, public ::testing::WithParamInterface<TRefusedClickCase> {
 protected:
  // EditView's view laid out with a data cell per item, 80 pixels wide, which a click can hit.
  TTestTableView* CellEditView() {
    TTestTableView* view = EditView();
    // WithDataCells lays out a cell per item; the widths are then recalculated, so click points
    // fall on real cell bounds.
    view->WithDataCells = true;
    for (Integer i = 0; i < view->GetItemCount(); ++i) view->GetItem(i)->SetWidth(80);
    view->GetViewInfo()->Recalculate();
    return view;
  }
  // The centre of a laid-out cell, in the site's client coordinates.
  static TPoint CellCentre(TTestTableView* AView, Integer ARow, Integer AItem) {
    // The layout is recalculated first, so the bounds reflect any change since the last pass.
    AView->GetViewInfo()->Recalculate();
    TqvCustomGridRecordViewInfo* record = AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow);
    return RectCentre(record->GetCellViewInfoByItem(AView->GetItem(AItem))->GetBounds());
  }
  // Clicks the target that AClick names; the level tab is clicked on the grid itself, on tab 1,
  // the second level's tab.
  void ClickToLeave(TTestTableView* AView, TLeavingClick AClick) {
    switch (AClick) {
      case TLeavingClick::AnotherRow: Click(AView->GetSite(), CellCentre(AView, 3, 0)); return;
      case TLeavingClick::AnotherCellOfTheRow: Click(AView->GetSite(), CellCentre(AView, 1, 1)); return;
      case TLeavingClick::ALevelTab:
        Click(FGrid, RectCentre(FGrid->GetViewInfo()->GetDetailsSite()->GetTabsViewInfo()->GetItem(1)->GetBounds()));
        return;
    }
  }
};

// The click asks the editor for the focus, which refuses it once with its message and keeps it;
// the click then goes no further: moving the row, the item or the level would ask again. The
// editor keeps the typed text, all of it selected, in its cell.
TEST_P(GridTableRefusedClick, AsksOnceAndKeepsTheTextSelectedInItsCell) {
  const TRefusedClickCase& c = GetParam();
  // Only the tab case puts the detail tabs at the top and adds a second top level, and then gives
  // the focus back to the first view's site.
  if (c.Click == TLeavingClick::ALevelTab) FGrid->GetRootLevelOptions()->SetDetailTabsPosition(dtpTop);
  TTestTableView* view = CellEditView();
  if (c.Click == TLeavingClick::ALevelTab) {
    AddTableView();
    view->GetSite()->SetFocus();
    Pump();
  }
  RefuseBadTexts(view);
  AnswerMessageBoxes(IDOK);
  Press(VK_F2);
  Type("badname");
  ClickToLeave(view, c.Click);
  EXPECT_EQ(std::vector<String>{"No bad names."}, AskedTexts());
  ASSERT_TRUE(view->Controller()->IsEditing());
  EXPECT_EQ(view, FGrid->GetFocusedView());
  EXPECT_EQ(view->GetLevel(), FGrid->GetActiveLevel());
  EXPECT_EQ(1, view->Controller()->GetFocusedRowIndex());
  EXPECT_EQ(view->GetItem(0), Editing(view)->GetEditingItem());
  EXPECT_TRUE(Edit(view)->IsEditFocused());
  EXPECT_EQ("badname", EditText(view));
  EXPECT_EQ("badname", As<TqvCustomTextEdit>(Edit(view))->GetSelText());
  EXPECT_EQ("r1c0", Value(view, 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, GridTableRefusedClick,
                         ::testing::Values(TRefusedClickCase{"on another row", TLeavingClick::AnotherRow},
                                           TRefusedClickCase{"on another cell of the row", TLeavingClick::AnotherCellOfTheRow},
                                           TRefusedClickCase{"on a level tab", TLeavingClick::ALevelTab}),
                         TCaseNameFromDescription());

TEST_F(GridTableEditing, CtrlDeleteInTheEditorDeletesTheRecord) {
  TTestTableView* view = EditView(1, 4);
  // IDOK confirms the delete; Ctrl+Delete with the editor open closes it and removes record 1 of
  // four, so r2c0 moves up to row 1.
  AnswerMessageBoxes(IDOK);
  Press(VK_F2);
  Press(VK_DELETE, ksCtrl);
  EXPECT_FALSE(view->Controller()->IsEditing());
  EXPECT_EQ(3, view->GetDataController()->GetRecordCount());
  EXPECT_EQ("r2c0", Value(view, 1));
}

struct TFreeingEditCase {
  const char* Name;
  // Arm installs a handler that frees the view; Act gives the input that should fire it.
  std::function<void(TTestTableView*)> Arm;
  std::function<void(TTestTableView*)> Act;
};

class GridTableEditingFreedView : public GridTableEditing, public ::testing::WithParamInterface<TFreeingEditCase> {};

TEST_P(GridTableEditingFreedView, EndsTheEditSafely) {
  TTestTableView* view = EditView();
  GetParam().Arm(view);
  // The token tells whether the view was freed; Pump afterwards runs pending work, which must not
  // touch the freed view.
  TAliveToken alive = view->AliveToken();
  GetParam().Act(view);
  EXPECT_FALSE(alive);
  Pump();
}

// Typing k opens the editor and so fires OnInitEdit. The last case focuses item 1, the last of
// two, so Enter with GoToNextCellOnEnter and FocusCellOnCycle moves to the next record and fires
// OnFocusedRecordChanged.
INSTANTIATE_TEST_SUITE_P(
    Cases, GridTableEditingFreedView,
    ::testing::Values(
        TFreeingEditCase{"on editing",
                         [](TTestTableView* V) {
                           V->OnEditing = [V](TqvCustomGridTableView*, TqvCustomGridTableItem*, bool&) { Free(V); };
                         },
                         [](TTestTableView*) { Press(VK_F2); }},
        TFreeingEditCase{"on init edit",
                         [](TTestTableView* V) {
                           V->OnInitEdit = [V](TqvCustomGridTableView*, TqvCustomGridTableItem*, TqvCustomEdit*) { Free(V); };
                         },
                         [](TTestTableView*) { Type("k"); }},
        TFreeingEditCase{"on edit changed",
                         [](TTestTableView* V) {
                           V->OnEditChanged = [V](TqvCustomGridTableView*, TqvCustomGridTableItem*) { Free(V); };
                         },
                         [](TTestTableView*) {
                           Press(VK_F2);
                           Type("k");
                         }},
        TFreeingEditCase{"the focused record change after enter",
                         [](TTestTableView* V) {
                           V->GetOptionsBehavior()->GoToNextCellOnEnter = true;
                           V->GetOptionsBehavior()->FocusCellOnCycle = true;
                           V->Controller()->SetFocusedItemIndex(1);
                           V->OnFocusedRecordChanged = [V](TqvCustomGridTableView*, TqvCustomGridRecord*,
                                                           TqvCustomGridRecord*, bool) { Free(V); };
                         },
                         [](TTestTableView*) {
                           Press(VK_F2);
                           Press(VK_RETURN);
                         }}),
    TCaseNameFromDescription());

}  // namespace
