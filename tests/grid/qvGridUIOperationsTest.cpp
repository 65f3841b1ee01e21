// Operations run on the grid's focused view: which are enabled, what running them changes, the
// state they read back, the table registry by view class and the events of the component.
#include <gtest/gtest.h>

#include "grid/qvGridUIOperations.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

// An empty subclass. It shows that a view class without a helper of its own is served by its
// nearest registered ancestor's helper, until TOperationTestHelper is registered for it.
class TOperationTestTableView : public TqvGridTableView {
  QJ_INLINE_CLASS(TOperationTestTableView, TqvGridTableView)
 public:
  using TqvGridTableView::TqvGridTableView;
};

class TOperationTestHelper : public TqvGridTableViewOperationHelper {
  QJ_INLINE_CLASS(TOperationTestHelper, TqvGridTableViewOperationHelper)
 public:
  // After registration, the registry serves this helper for TOperationTestTableView, the class
  // GetViewClass returns.
  TClass GetViewClass() const override { return &TOperationTestTableView::StaticClass(); }
};

class GridUIOperations : public TGridTableViewTest {
 protected:
  void SetUp() override {
    TGridTableViewTest::SetUp();
    // The tests below use rows 0 to 4 and column 1 of this view.
    View = AddGridTableView(2, 5);
    // Operations act on the grid's focused view, so this view must be focused before the helper is
    // asked anything.
    FGrid->SetFocusedView(View);
    Helper = New<TqvGridOperationHelper>(FForm);
    // SetGrid ties the helper to this grid: its queries read the grid's focused view, and its
    // events follow the grid's notifications.
    Helper->SetGrid(FGrid);
  }
  TqvCustomDataController* Data() const { return View->GetDataController(); }

  TqvGridTableView* View = nullptr;
  TqvGridOperationHelper* Helper = nullptr;
};

// One row per code and state: Setup prepares the view, and Enabled is the answer expected for the
// code.
struct TOperationEnabledCase {
  std::string Name;
  Integer Code;
  std::function<void(TqvGridTableView*)> Setup;
  bool Enabled;
};

class GridUIOperationEnabling : public GridUIOperations, public ::testing::WithParamInterface<TOperationEnabledCase> {};

TEST_P(GridUIOperationEnabling, FollowsTheViewAndItsData) {
  GetParam().Setup(View);
  // Every code in the table is supported by the table helper; only whether it is enabled depends
  // on the setup.
  EXPECT_TRUE(Helper->IsOperationSupported(GetParam().Code));
  EXPECT_EQ(Helper->IsOperationEnabled(GetParam().Code), GetParam().Enabled);
}

// Focuses a record by row index through the data controller, which is what the record codes read
// and move.
void FocusOperationRecord(TqvGridTableView* AView, Integer ARow) { AView->GetDataController()->ChangeFocusedRowIndex(ARow); }
void NoOperationSetup(TqvGridTableView*) {}

// Record moves are disabled at the matching end: first and previous on row 0, last and next on row
// 4. They are enabled otherwise. Insert and delete follow the data options, and preview needs a
// preview column.
INSTANTIATE_TEST_SUITE_P(
    Codes, GridUIOperationEnabling,
    ::testing::Values(
        TOperationEnabledCase{"first on the first record", gocFirstRecord, [](TqvGridTableView* V) { FocusOperationRecord(V, 0); }, false},
        TOperationEnabledCase{"previous on the first record", gocPrevRecord, [](TqvGridTableView* V) { FocusOperationRecord(V, 0); }, false},
        TOperationEnabledCase{"next on the first record", gocNextRecord, [](TqvGridTableView* V) { FocusOperationRecord(V, 0); }, true},
        TOperationEnabledCase{"last on the last record", gocLastRecord, [](TqvGridTableView* V) { FocusOperationRecord(V, 4); }, false},
        TOperationEnabledCase{"next on the last record", gocNextRecord, [](TqvGridTableView* V) { FocusOperationRecord(V, 4); }, false},
        TOperationEnabledCase{"previous on the last record", gocPrevRecord, [](TqvGridTableView* V) { FocusOperationRecord(V, 4); }, true},
        TOperationEnabledCase{"insert allowed", gocInsertRecord, NoOperationSetup, true},
        TOperationEnabledCase{"insert off in the options", gocInsertRecord,
                     [](TqvGridTableView* V) { V->GetOptionsData()->SetInserting(false); }, false},
        TOperationEnabledCase{"delete allowed", gocDelete, NoOperationSetup, true},
        TOperationEnabledCase{"delete off in the options", gocDelete, [](TqvGridTableView* V) { V->GetOptionsData()->SetDeleting(false); },
                     false},
        TOperationEnabledCase{"copy always", gocCopyToClipboard, NoOperationSetup, true},
        TOperationEnabledCase{"edit buttons always", gocShowEditButtons, NoOperationSetup, true},
        TOperationEnabledCase{"preview without a column", gocPreview, NoOperationSetup, false},
        TOperationEnabledCase{"preview with a column", gocPreview, [](TqvGridTableView* V) { V->GetPreview()->SetColumn(V->GetColumn(1)); },
                     true},
        TOperationEnabledCase{"group by box always", gocGroupByBox, NoOperationSetup, true}),
    TCaseNameFromDescription());

struct TOperationShowingCase {
  std::string Name;
  Integer Code;
  // Read fetches, straight from the view, the option that the code sets, without going through the
  // helper.
  std::function<bool(TqvGridTableView*)> Read;
};

class GridUIShowingOperation : public GridUIOperations, public ::testing::WithParamInterface<TOperationShowingCase> {};

TEST_P(GridUIShowingOperation, SetsTheOptionAndReadsItBack) {
  // A preview column is set first: without one the preview code is disabled, and a disabled code
  // neither runs nor reads.
  View->GetPreview()->SetColumn(View->GetColumn(1));
  // The sequence true, false, true switches each code both ways and ends on a change from false.
  for (bool value : {true, false, true}) {
    Helper->DoShowingOperation(GetParam().Code, value);
    EXPECT_EQ(GetParam().Read(View), value) << "set to " << value;
    EXPECT_EQ(Helper->IsOperationShowing(GetParam().Code), value) << "read back after " << value;
  }
}

// Grid lines read as showing only for glBoth, and edit buttons only for gsebAlways.
INSTANTIATE_TEST_SUITE_P(
    Codes, GridUIShowingOperation,
    ::testing::Values(
        TOperationShowingCase{"field chooser", gocCustomization,
                     [](TqvGridTableView* V) { return V->GetController()->GetCustomization(); }},
        TOperationShowingCase{"group by box", gocGroupByBox, [](TqvGridTableView* V) { return V->GetOptionsView()->GetGroupByBox(); }},
        TOperationShowingCase{"indicator", gocIndicator, [](TqvGridTableView* V) { return V->GetOptionsView()->GetIndicator(); }},
        TOperationShowingCase{"invert select", gocInvertSelect,
                     [](TqvGridTableView* V) { return V->GetOptionsSelection()->GetInvertSelect(); }},
        TOperationShowingCase{"header", gocHeader, [](TqvGridTableView* V) { return V->GetOptionsView()->GetHeader(); }},
        TOperationShowingCase{"footer", gocFooter, [](TqvGridTableView* V) { return V->GetOptionsView()->GetFooter(); }},
        TOperationShowingCase{"grid lines", gocGridLines, [](TqvGridTableView* V) { return V->GetOptionsView()->GetGridLines() == glBoth; }},
        TOperationShowingCase{"column auto width", gocColumnAutoWidth,
                     [](TqvGridTableView* V) { return V->GetOptionsView()->GetColumnAutoWidth(); }},
        TOperationShowingCase{"preview", gocPreview, [](TqvGridTableView* V) { return V->GetPreview()->GetVisible(); }},
        TOperationShowingCase{"edit buttons", gocShowEditButtons,
                     [](TqvGridTableView* V) { return V->GetOptionsView()->GetShowEditButtons() == gsebAlways; }}),
    TCaseNameFromDescription());

TEST_F(GridUIOperations, GridLinesReadTrueOnlyForBothDirections) {
  // Horizontal-only lines read as not showing, and running the code with false sets no lines at
  // all.
  View->GetOptionsView()->SetGridLines(glHorizontal);
  EXPECT_FALSE(Helper->IsOperationShowing(gocGridLines));
  Helper->DoShowingOperation(gocGridLines, false);
  EXPECT_EQ(View->GetOptionsView()->GetGridLines(), glNone);
}

TEST_F(GridUIOperations, PreviewWithoutAColumnNeitherRunsNorReads) {
  // A visible preview without a column reads as false, and the code does not run.
  View->GetPreview()->SetVisible(true);
  EXPECT_FALSE(Helper->IsOperationShowing(gocPreview));
  Helper->DoShowingOperation(gocPreview, false);
  EXPECT_TRUE(View->GetPreview()->GetVisible()) << "a disabled operation does not run";
}

TEST_F(GridUIOperations, RecordCodesMoveTheFocus) {
  FocusOperationRecord(View, 2);
  struct TOperationStep {
    Integer Code;
    Integer Row;
  };
  // From row 2: next gives 3, first 0, last 4 and previous 3. Passing false still moves the focus
  // for these codes.
  for (TOperationStep step : {TOperationStep{gocNextRecord, 3}, TOperationStep{gocFirstRecord, 0}, TOperationStep{gocLastRecord, 4},
                     TOperationStep{gocPrevRecord, 3}}) {
    Helper->DoShowingOperation(step.Code, false);
    EXPECT_EQ(Data()->GetFocusedRowIndex(), step.Row) << "after code " << step.Code;
  }
}

TEST_F(GridUIOperations, ReadingARecordCodeDoesNotMove) {
  FocusOperationRecord(View, 2);
  // Reading a record code's state answers false and leaves the focus on row 2.
  EXPECT_FALSE(Helper->IsOperationShowing(gocNextRecord));
  EXPECT_EQ(Data()->GetFocusedRowIndex(), 2);
}

TEST_F(GridUIOperations, DeleteRemovesTheFocusedRecordWhenNothingIsSelected) {
  FocusOperationRecord(View, 1);
  // With no selection, delete removes only the focused record. Row 1 goes, so the value that was
  // in row 2 moves up to row 1 and four records remain.
  Data()->ClearSelection();
  Helper->DoShowingOperation(gocDelete, false);
  ASSERT_EQ(Data()->GetRecordCount(), 4);
  EXPECT_EQ(Data()->GetValue(1, 0), Variant("r2c0")) << "the focused record went";
}

TEST_F(GridUIOperations, DeleteRemovesTheSelectionWhenThereIsOne) {
  // Multi-select lets rows 2 and 3 be selected besides the focused row 0. Delete then removes the
  // two selected rows, not the focused one: 5 - 2 = 3 records, with the former row 4 now at row 2.
  View->GetOptionsSelection()->SetMultiSelect(true);
  FocusOperationRecord(View, 0);
  Data()->ChangeRowSelection(2, true);
  Data()->ChangeRowSelection(3, true);
  Helper->DoShowingOperation(gocDelete, false);
  ASSERT_EQ(Data()->GetRecordCount(), 3);
  EXPECT_EQ(Data()->GetValue(0, 0), Variant("r0c0")) << "the focused record stays";
  EXPECT_EQ(Data()->GetValue(2, 0), Variant("r4c0"));
}

TEST_F(GridUIOperations, WithoutAGridOrAFocusedViewEveryQueryIsFalse) {
  // One helper has a grid without any view, the other has no grid at all; for both, every query
  // answers false and running a code does nothing.
  auto* empty = New<TqvGrid>(FForm);
  auto* onEmpty = New<TqvGridOperationHelper>(FForm);
  onEmpty->SetGrid(empty);
  auto* lone = New<TqvGridOperationHelper>(FForm);
  for (TqvGridOperationHelper* helper : {onEmpty, lone})
    for (Integer code : {gocFirstRecord, gocDelete, gocGroupByBox, gocFooter}) {
      EXPECT_FALSE(helper->IsOperationSupported(code)) << code;
      EXPECT_FALSE(helper->IsOperationEnabled(code)) << code;
      EXPECT_FALSE(helper->IsOperationShowing(code)) << code;
      // Running with true would turn the footer on if it reached any view; the check after the
      // loop shows it did not reach View.
      helper->DoShowingOperation(code, true);
    }
  EXPECT_FALSE(View->GetOptionsView()->GetFooter()) << "no other grid's view was touched";
}

TEST_F(GridUIOperations, NamedShortcutsActOnTheirCodes) {
  // The named properties act on the group-by-box and footer codes, setting the view's option and
  // reading it back.
  Helper->SetGroupByBoxVisible(false);
  EXPECT_FALSE(View->GetOptionsView()->GetGroupByBox());
  EXPECT_FALSE(Helper->GetGroupByBoxVisible());
  Helper->SetFooterVisible(true);
  EXPECT_TRUE(View->GetOptionsView()->GetFooter());
  EXPECT_TRUE(Helper->GetFooterVisible());
}

TEST(GridViewOperationHelpers, ServeTheMostDerivedRegisteredAncestor) {
  // The lookup walks up a class's ancestry to the nearest class with a registered helper;
  // unrelated classes and null give null.
  TqvCustomGridViewOperationHelper* table = GetViewOperationHelper(&TqvGridTableView::StaticClass());
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(table->ClassType(), &TqvGridTableViewOperationHelper::StaticClass());
  EXPECT_EQ(GetViewOperationHelper(&TOperationTestTableView::StaticClass()), table) << "an ancestor's table serves";
  EXPECT_EQ(GetViewOperationHelper(&TqvCustomGridTableView::StaticClass())->ClassType(),
            &TqvGridCustomTableViewOperationHelper::StaticClass());
  EXPECT_EQ(GetViewOperationHelper(&TBareGridView::StaticClass())->ClassType(),
            &TqvCustomGridViewOperationHelper::StaticClass());
  EXPECT_EQ(GetViewOperationHelper(&TObject::StaticClass()), nullptr);
  EXPECT_EQ(GetViewOperationHelper(nullptr), nullptr);

  // Registering a helper for the derived class changes the answer for that class only;
  // TqvGridTableView still gets the original table helper.
  RegisterGridViewOperationHelper(&TOperationTestHelper::StaticClass());
  EXPECT_EQ(GetViewOperationHelper(&TOperationTestTableView::StaticClass())->ClassType(),
            &TOperationTestHelper::StaticClass());
  EXPECT_EQ(GetViewOperationHelper(&TqvGridTableView::StaticClass()), table);
}

TEST(GridViewOperationHelpers, SupportTheCodesOfTheirClassAndItsAncestors) {
  TqvCustomGridViewOperationHelper* base = GetViewOperationHelper(&TBareGridView::StaticClass());
  TqvCustomGridViewOperationHelper* custom = GetViewOperationHelper(&TqvCustomGridTableView::StaticClass());
  TqvCustomGridViewOperationHelper* table = GetViewOperationHelper(&TqvGridTableView::StaticClass());
  // The base helper supports delete but not copy, the custom table helper adds copy but not group
  // by box, and the table helper supports record and edit-button codes. 106 is a code the table
  // helper does not support.
  EXPECT_TRUE(base->IsOperationSupported(gocDelete));
  EXPECT_FALSE(base->IsOperationSupported(gocCopyToClipboard));
  EXPECT_TRUE(custom->IsOperationSupported(gocCopyToClipboard));
  EXPECT_FALSE(custom->IsOperationSupported(gocGroupByBox));
  EXPECT_TRUE(table->IsOperationSupported(gocFirstRecord));
  EXPECT_TRUE(table->IsOperationSupported(gocShowEditButtons));
  EXPECT_FALSE(table->IsOperationSupported(106));
}

TEST_F(GridUIOperations, GridNotificationsFireTheEvents) {
  std::vector<std::string> log;
  Helper->OnUpdateOperations = [&](TObject*) { log.push_back("update"); };
  Helper->OnFocusedRecordChanged = [&](TObject*) { log.push_back("record"); };
  Helper->OnFieldChooserToggled = [&](TObject*) { log.push_back("chooser"); };
  // Focused view fires the update event, focused record and record count both fire the record
  // event, customization fires the field-chooser event, and context popup fires none of them.
  for (TqvGridNotificationKind kind : {nkFocusedView, nkFocusedRecord, nkRecordCount, nkCustomization, nkContextPopup})
    FGrid->SendNotification(kind);
  EXPECT_EQ(log, (std::vector<std::string>{"update", "record", "record", "chooser"}));
}

TEST_F(GridUIOperations, TheSubscriptionFollowsTheGridUntilItIsFreed) {
  auto* other = New<TqvGrid>(FForm);
  // Moving the helper to another grid drops its subscription on the first grid and adds one on the
  // new grid.
  Helper->SetGrid(other);
  FGrid->SendNotification(nkFocusedRecord);
  bool told = false;
  Helper->OnFocusedRecordChanged = [&](TObject*) { told = true; };
  FGrid->SendNotification(nkFocusedRecord);
  EXPECT_FALSE(told) << "the subscription left the old grid";
  other->SendNotification(nkFocusedRecord);
  EXPECT_TRUE(told) << "and joined the new one";
  // Freeing the grid clears the helper's grid, after which its queries answer false.
  FreeAndNil(other);
  EXPECT_EQ(Helper->GetGrid(), nullptr);
  EXPECT_FALSE(Helper->IsOperationEnabled(gocGroupByBox));
}

// Notes the grid-wide events it hears.
class TOperationsNeighbour : public TqvCustomGridNotification {
  QJ_INLINE_CLASS(TOperationsNeighbour, TqvCustomGridNotification)
 public:
  // A second subscriber to the same kinds the helper hears, used to show that freeing the helper
  // leaves the other subscribers in place.
  TqvGridNotificationKinds GetSupportedKinds() override { return nkBit(nkFocusedView) | nkBit(nkFocusedRecord); }
  void Notify(TqvGridNotificationKind AKind, TMessage*) override { Heard.push_back(AKind); }
  std::vector<TqvGridNotificationKind> Heard;
};

TEST_F(GridUIOperations, AFreedComponentLeavesTheGridsSubscribersAndTheOthersStay) {
  TOperationsNeighbour neighbour;
  FGrid->AddNotification(&neighbour);
  std::vector<std::string> told;
  Helper->OnUpdateOperations = [&](TObject*) { told.push_back("update"); };
  Helper->OnFocusedRecordChanged = [&](TObject*) { told.push_back("record"); };
  FreeAndNil(Helper);  // the sanitizer build also catches a call to the freed subscriber
  FGrid->SendNotification(nkFocusedView);
  FGrid->SendNotification(nkFocusedRecord);
  EXPECT_TRUE(told.empty()) << "the freed component heard nothing";
  // The neighbour still hears both kinds, in order, after the helper has left.
  EXPECT_EQ(neighbour.Heard, (std::vector<TqvGridNotificationKind>{nkFocusedView, nkFocusedRecord}));
  // The neighbour lives on the stack, so it is removed before it goes out of scope.
  FGrid->RemoveNotification(&neighbour);
}

}  // namespace
