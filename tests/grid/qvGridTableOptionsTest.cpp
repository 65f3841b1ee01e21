// Table options: defaults, clamps and side effects; content style resolution; the filter dialogs
// the customize operation opens.
#include "grid/qvFilterControlDialog.h"
#include "grid/qvFilterDialog.h"
#include "lookandfeel/qvButtons.h"
#include "platform/forms/StdCtrls.h"
#include "support/CaseNames.h"
#include "qvGridCustomTableTestSupport.h"
#include "support/IdleScript.h"
#include "support/MouseInput.h"

namespace {

// Adds no members of its own; the content-style and customize-dialog fixtures below derive from
// it, so they all build views through AddTableView from TGridCustomTableTest.
class GridTableOptions : public TGridCustomTableTest {};

// Expectations for a freshly added view before any setter runs, such as a drop-down limit of 15
// and a navigator offset of 50; changing a default in the option classes means changing it here
// too.
TEST_F(GridTableOptions, Defaults) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableFiltering* filtering = view->GetFiltering();
  EXPECT_TRUE(filtering->GetCustomizeDialog());
  EXPECT_EQ(0, filtering->GetDropDownWidth());
  EXPECT_EQ(15, filtering->GetMaxDropDownCount());
  EXPECT_EQ(fvNonEmpty, filtering->GetVisible());
  TqvCustomGridTableOptionsBehavior* behavior = view->GetOptionsBehavior();
  EXPECT_FALSE(behavior->AlwaysShowEditor);
  EXPECT_TRUE(behavior->ImmediateEditor);
  EXPECT_TRUE(behavior->DragHighlighting && behavior->DragOpening && behavior->DragScrolling);
  EXPECT_EQ(dfNone, behavior->DragFocusing);
  EXPECT_FALSE(behavior->GetIncSearch() || behavior->GetFocusCellOnTab() || behavior->FocusCellOnCycle);
  TqvCustomGridTableOptionsData* data = view->GetOptionsData();
  EXPECT_FALSE(data->Appending);
  EXPECT_TRUE(data->CancelOnExit && data->GetDeleting() && data->DeletingConfirmation && data->GetEditing() &&
              data->GetInserting());
  TqvCustomGridTableOptionsSelection* selection = view->GetOptionsSelection();
  EXPECT_TRUE(selection->GetCellSelect() && selection->GetHideFocusRect() && selection->GetInvertSelect() &&
              selection->UnselectFocusedRecordOnExit);
  EXPECT_FALSE(selection->GetHideSelection() || selection->GetMultiSelect());
  TqvCustomGridTableOptionsView* options = view->GetOptionsView();
  EXPECT_FALSE(options->GetCellAutoHeight() || options->GetCellEndEllipsis() || options->GetNavigator());
  EXPECT_EQ(0, options->GetCellTextMaxLineCount());
  EXPECT_EQ(50, options->GetNavigatorOffset());
  EXPECT_EQ(gsebNever, options->GetShowEditButtons());
}

// One integer option given as a setter and getter pair, so a single test body can check every
// clamped property; Name labels the generated case.
struct TClampCase {
  const char* Name;
  std::function<void(TTestTableView*, Integer)> Set;
  std::function<Integer(TTestTableView*)> Get;
};

class GridTableOptionClamps : public GridTableOptions, public ::testing::WithParamInterface<TClampCase> {};

// Setting -5 must read back as 0 rather than leave the old value: for MaxDropDownCount the default
// is 15, so a setter that ignored negatives would read 15 and fail. The second step shows that
// positive values such as 7 pass unchanged.
TEST_P(GridTableOptionClamps, NegativeValuesBecomeZero) {
  TTestTableView* view = AddTableView(1, 0);
  GetParam().Set(view, -5);
  EXPECT_EQ(0, GetParam().Get(view));
  GetParam().Set(view, 7);
  EXPECT_EQ(7, GetParam().Get(view));
}

// Five properties spread over the filtering, behavior and view option objects, each checked by the
// same clamp test.
INSTANTIATE_TEST_SUITE_P(
    Options, GridTableOptionClamps,
    ::testing::Values(
        TClampCase{"DropDownWidth", [](TTestTableView* V, Integer X) { V->GetFiltering()->SetDropDownWidth(X); },
                   [](TTestTableView* V) { return V->GetFiltering()->GetDropDownWidth(); }},
        TClampCase{"MaxDropDownCount", [](TTestTableView* V, Integer X) { V->GetFiltering()->SetMaxDropDownCount(X); },
                   [](TTestTableView* V) { return V->GetFiltering()->GetMaxDropDownCount(); }},
        TClampCase{"BestFitMaxRecordCount",
                   [](TTestTableView* V, Integer X) { V->GetOptionsBehavior()->SetBestFitMaxRecordCount(X); },
                   [](TTestTableView* V) { return V->GetOptionsBehavior()->GetBestFitMaxRecordCount(); }},
        TClampCase{"CellTextMaxLineCount",
                   [](TTestTableView* V, Integer X) { V->GetOptionsView()->SetCellTextMaxLineCount(X); },
                   [](TTestTableView* V) { return V->GetOptionsView()->GetCellTextMaxLineCount(); }},
        TClampCase{"NavigatorOffset", [](TTestTableView* V, Integer X) { V->GetOptionsView()->SetNavigatorOffset(X); },
                   [](TTestTableView* V) { return V->GetOptionsView()->GetNavigatorOffset(); }}),
    TCaseNameFromDescription());

// GetDropDownCount(N) gives N capped at the maximum: with the default of 15, 20 entries give 15
// and 7 give 7. A maximum of 0 lifts the cap, so 20 stays 20.
TEST_F(GridTableOptions, TheDropDownShowsAtMostTheMaximumUnlessItIsZero) {
  TTestTableView* view = AddTableView(1, 0);
  TqvCustomGridTableFiltering* filtering = view->GetFiltering();
  EXPECT_EQ(15, filtering->GetDropDownCount(20));
  EXPECT_EQ(7, filtering->GetDropDownCount(7));
  filtering->SetMaxDropDownCount(0);
  EXPECT_EQ(20, filtering->GetDropDownCount(20));
}

// The expected keys are built from the keys taken before the change, so turning the option on or
// off may flip only the dkTab bit and must leave every other bit as it was.
TEST_F(GridTableOptions, FocusCellOnTabGivesTheSiteTheTabKey) {
  TTestTableView* view = AddTableView(1, 0);
  TqvGridSite* site = view->GetSite();
  const TqvDialogKeys before = site->GetKeys();
  view->GetOptionsBehavior()->SetFocusCellOnTab(true);
  EXPECT_EQ(before | dkBit(dkTab), site->GetKeys());
  view->GetOptionsBehavior()->SetFocusCellOnTab(false);
  EXPECT_EQ(before & ~dkBit(dkTab), site->GetKeys());
}

// Item 0 is made unable to take the focus, so when CellSelect is turned back on the focus has to
// skip it and land on item 1, the first item that can be focused.
TEST_F(GridTableOptions, CellSelectOffDropsTheFocusedItemAndOnFocusesTheFirst) {
  TTestTableView* view = AddTableView(3, 2);
  view->GetItem(0)->GetOptions()->SetFocusing(false);
  view->GetOptionsSelection()->SetCellSelect(false);
  EXPECT_EQ(nullptr, view->Controller()->GetFocusedItem());
  view->GetOptionsSelection()->SetCellSelect(true);
  EXPECT_EQ(view->GetItem(1), view->Controller()->GetFocusedItem());
}

// The option is read back from the first view's data controller, while the second view still
// reports false, so each view's data controller holds its own multi-select state.
TEST_F(GridTableOptions, MultiSelectIsTheDataControllersAndEachViewKeepsItsOwn) {
  TTestTableView* first = AddTableView(1, 0);
  TTestTableView* second = AddTableView(1, 0);
  first->GetOptionsSelection()->SetMultiSelect(true);
  EXPECT_TRUE(first->GetDataController()->GetMultiSelect());
  EXPECT_FALSE(second->GetOptionsSelection()->GetMultiSelect());
}

// Each case changes a value away from its default (CellAutoHeight off, InvertSelect on, filter
// fvNonEmpty, edit buttons gsebNever), so every setter makes a real change.
TEST_F(GridTableOptions, OptionsThatChangeTheLayoutQueueAChangeOfTheView) {
  TTestTableView* view = AddTableView(1, 0);
  struct {
    const char* Name;
    std::function<void()> Change;
  } cases[] = {{"CellAutoHeight", [&] { view->GetOptionsView()->SetCellAutoHeight(true); }},
               {"Navigator", [&] { view->GetOptionsView()->SetNavigator(true); }},
               {"InvertSelect", [&] { view->GetOptionsSelection()->SetInvertSelect(false); }},
               {"FilterVisible", [&] { view->GetFiltering()->SetVisible(fvAlways); }},
               {"ShowEditButtons", [&] { view->GetOptionsView()->SetShowEditButtons(gsebAlways); }}};
  for (auto& c : cases) {
    // Between BeginUpdate and CancelUpdate the change waits in the grid's change queue.
    // CancelUpdate drops it, so each case starts from an empty queue and must add exactly one
    // entry, and that entry must belong to this view.
    FGrid->BeginUpdate();
    c.Change();
    EXPECT_EQ(1, FGrid->GetChangeQueue().GetCount()) << c.Name;
    EXPECT_EQ(view, FGrid->GetChangeQueue().GetItem(0)->GetGridView()) << c.Name;
    FGrid->CancelUpdate();
  }
  // An equal value queues nothing.
  FGrid->BeginUpdate();
  // The loop already set Navigator to true and CancelUpdate dropped only the queued change, so
  // this call passes the value the option already holds.
  view->GetOptionsView()->SetNavigator(true);
  EXPECT_EQ(0, FGrid->GetChangeQueue().GetCount());
  FGrid->CancelUpdate();
}

// The source gets a value in each option object that differs from the copy's own default (4
// against 15, Appending on, Deleting off, InvertSelect off, offset 9 against 50), so each check
// after Assign can only pass if that value was copied.
TEST_F(GridTableOptions, ACopyTakesEveryOption) {
  TTestTableView* source = AddTableView(1, 0);
  TTestTableView* copy = AddTableView(1, 0);
  source->GetFiltering()->SetMaxDropDownCount(4);
  source->GetOptionsBehavior()->SetBestFitMaxRecordCount(12);
  source->GetOptionsBehavior()->FocusCellOnCycle = true;
  source->GetOptionsData()->Appending = true;
  source->GetOptionsData()->SetDeleting(false);
  source->GetOptionsSelection()->SetInvertSelect(false);
  source->GetOptionsView()->SetNavigatorOffset(9);
  source->GetOptionsCustomize()->ItemMoving = false;
  copy->GetFiltering()->Assign(source->GetFiltering());
  copy->GetOptionsBehavior()->Assign(source->GetOptionsBehavior());
  copy->GetOptionsData()->Assign(source->GetOptionsData());
  copy->GetOptionsSelection()->Assign(source->GetOptionsSelection());
  copy->GetOptionsView()->Assign(source->GetOptionsView());
  copy->GetOptionsCustomize()->Assign(source->GetOptionsCustomize());
  EXPECT_EQ(4, copy->GetFiltering()->GetMaxDropDownCount());
  EXPECT_EQ(12, copy->GetOptionsBehavior()->GetBestFitMaxRecordCount());
  EXPECT_TRUE(copy->GetOptionsBehavior()->FocusCellOnCycle);
  EXPECT_TRUE(copy->GetOptionsData()->Appending);
  EXPECT_FALSE(copy->GetOptionsData()->GetDeleting());
  EXPECT_FALSE(copy->GetOptionsSelection()->GetInvertSelect());
  EXPECT_EQ(9, copy->GetOptionsView()->GetNavigatorOffset());
  EXPECT_FALSE(copy->GetOptionsCustomize()->ItemMoving);
}

// -- Content styles

class GridTableContentStyles : public GridTableOptions {
 protected:
  // Each call makes a distinct style in a single colour, so the resolved colour tells which style
  // won.
  TqvStyle* MakeStyle(TColor AColor) {
    auto* style = New<TqvStyle>(FForm);
    style->SetColor(AColor);
    return style;
  }
  // Resolves the content parameters for the record at row ARow of the view's data. A null AItem
  // asks for the view-level content; an item asks for that item's content, which takes its own
  // style first.
  static TColor ContentColor(TTestTableView* AView, Integer ARow, TqvCustomGridTableItem* AItem = nullptr) {
    TqvViewParams params;
    AView->GetStyles()->GetContentParams(AView->Data()->GetRecord(ARow), AItem, params);
    return params.Color;
  }
};

// With Content yellow and ContentOdd aqua, positions 0 and 2 stay yellow and position 1 turns
// aqua, so odd is counted from record index zero.
TEST_F(GridTableContentStyles, AnOddStyleAloneColoursOnlyTheOddPositions) {
  TTestTableView* view = AddTableView(1, 4);
  view->GetStyles()->SetContent(MakeStyle(clYellow));
  view->GetStyles()->SetContentOdd(MakeStyle(clAqua));
  EXPECT_EQ(clYellow, ContentColor(view, 0));
  EXPECT_EQ(clAqua, ContentColor(view, 1));
  EXPECT_EQ(clYellow, ContentColor(view, 2));
  // The item's content falls back to the view's for its record.
  EXPECT_EQ(clAqua, ContentColor(view, 3, view->GetItem(0)));
  view->GetItem(0)->GetStyles()->SetContent(MakeStyle(clLime));
  EXPECT_EQ(clLime, ContentColor(view, 3, view->GetItem(0)));
}

// ContentEven colours indices 0 and 2 aqua, and the handler picks red only for index 2. Index 2
// coming out red shows that the event's style overrides the even style, while index 0, which the
// handler leaves alone, keeps aqua.
TEST_F(GridTableContentStyles, TheEventsStyleWinsOverTheIndexedOnes) {
  TTestTableView* view = AddTableView(1, 4);
  view->GetStyles()->SetContentEven(MakeStyle(clAqua));
  TqvStyle* red = MakeStyle(clRed);
  view->GetStyles()->OnGetContentStyle = [&](TqvCustomGridTableView*, TqvCustomGridRecord* ARecord,
                                             TqvCustomGridTableItem*, TqvStyle*& AStyle) {
    if (ARecord->GetIndex() == 2) AStyle = red;
  };
  EXPECT_EQ(clRed, ContentColor(view, 2));
  EXPECT_EQ(clAqua, ContentColor(view, 0));
  // Without a style of its own the content takes the painter's default.
  EXPECT_EQ(view->GetLookAndFeelPainter()->DefaultContentColor(), ContentColor(view, 1));
}

// Record 1 is selected and record 2 is not. Each focus change is followed by Pump so that the
// focus messages are handled before IsControlFocused is asserted and the colours are read.
TEST_F(GridTableContentStyles, ASelectedCellTakesTheSelectionWhileActiveElseInactive) {
  TTestTableView* view = AddTableView(2, 3);
  view->GetOptionsSelection()->SetMultiSelect(true);
  view->Data()->GetRecord(1)->SetSelected(true);
  TqvCustomGridTableViewStyles* styles = view->GetStyles();
  TqvLookAndFeelPainterClass painter = view->GetLookAndFeelPainter();
  TqvViewParams params;
  // A button beside the grid on the same form, there only to take the focus away from the view.
  auto* other = Add<TButton>(FForm, Rect(320, 10, 380, 40));
  other->SetFocus();
  Pump();
  ASSERT_FALSE(view->IsControlFocused());
  styles->GetDataCellParams(view->Data()->GetRecord(1), view->GetItem(0), nullptr, false, params);
  // A selected cell in an unfocused view takes the painter's inactive colour; once the grid has
  // the focus it takes the selection colour, and the unselected record 2 keeps the plain content
  // colour.
  EXPECT_EQ(painter->DefaultInactiveColor(), params.Color);
  FGrid->SetFocus();
  Pump();
  ASSERT_TRUE(view->IsControlFocused());
  styles->GetDataCellParams(view->Data()->GetRecord(1), view->GetItem(0), nullptr, false, params);
  EXPECT_EQ(painter->DefaultSelectionColor(), params.Color);
  styles->GetDataCellParams(view->Data()->GetRecord(2), view->GetItem(0), nullptr, false, params);
  EXPECT_EQ(painter->DefaultContentColor(), params.Color);
  // With HideSelection the selection goes with the focus.
  view->GetOptionsSelection()->SetHideSelection(true);
  other->SetFocus();
  Pump();
  // The focus has left again, but with HideSelection the selected record shows the content colour
  // instead of the inactive one.
  styles->GetDataCellParams(view->Data()->GetRecord(1), view->GetItem(0), nullptr, false, params);
  EXPECT_EQ(painter->DefaultContentColor(), params.Color);
}

// -- Filter dialogs

class GridTableCustomizeDialog : public GridTableOptions {
 protected:
  // Scans every form on Screen and returns the first one that is either filter dialog type, or
  // nullptr when neither is open.
  static TForm* ShownDialog() {
    for (Integer i = 0; i < Screen->GetCustomFormCount(); ++i) {
      TCustomForm* form = Screen->GetCustomForm(i);
      if (As<TqvFilterDialog>(form) || As<TfmFilterControlDialog>(form)) return static_cast<TForm*>(form);
    }
    return nullptr;
  }
  // Runs the customize operation; the dialog shown is named and cancelled.
  std::string RunAndCancel(TTestTableView* AView, TqvCustomGridTableItem* AItem) {
    // Stays "none" when the idle step finds no dialog, which makes a missing dialog fail the
    // caller's comparison.
    std::string shown = "none";
    // The step is queued before RunCustomizeDialog because that call shows its dialog modally and
    // returns only after the dialog closes.
    RunWhenIdle({[&] {
      TForm* dialog = ShownDialog();
      if (As<TqvFilterDialog>(dialog)) shown = "custom";
      if (As<TfmFilterControlDialog>(dialog)) shown = "builder";
      if (!dialog) return;
      // Setting the modal result ends the modal loop. The posted WM_NULL does nothing itself, but
      // it gives the loop a message to wake up on, so the result is seen without waiting for other
      // input.
      dialog->SetModalResult(mrCancel);
      PostMessage(dialog->GetHandle(), WM_NULL, 0, 0);
    }});
    AView->GetFiltering()->RunCustomizeDialog(AItem);
    return shown;
  }
};

// Item 0 has no filter yet, which counts as simple, so the per-item custom dialog opens.
// Cancelling it must leave the data controller's filter inactive.
TEST_F(GridTableCustomizeDialog, ASimpleFilterOfAnItemOpensTheCustomDialog) {
  TTestTableView* view = AddTableView(2, 3);
  EXPECT_EQ("custom", RunAndCancel(view, view->GetItem(0)));
  EXPECT_FALSE(view->GetDataController()->GetFilter()->GetActive());
}

// A null item opens the builder and fires OnFilterControlDialogShow once.
TEST_F(GridTableCustomizeDialog, WithoutAnItemOrForAComplexFilterTheBuilderOpensAndTellsTheView) {
  TTestTableView* view = AddTableView(2, 3);
  Integer shows = 0;
  view->OnFilterControlDialogShow = [&](TObject*) { ++shows; };
  EXPECT_EQ("builder", RunAndCancel(view, nullptr));
  EXPECT_EQ(1, shows);
  TqvDataFilterCriteria* filter = view->GetDataController()->GetFilter();
  // An OR group across two different items makes IsComplexFilter true, so even with item 0 given
  // the builder opens, and the show count reaches 2.
  TqvFilterCriteriaItemList* group = filter->GetRoot()->AddItemList(fjkOr);
  filter->AddItem(group, view->GetItem(0), okEqual, "r1c0", "r1c0");
  filter->AddItem(group, view->GetItem(1), okEqual, "r1c1", "r1c1");
  ASSERT_TRUE(IsComplexFilter(filter));
  EXPECT_EQ("builder", RunAndCancel(view, view->GetItem(0)));
  EXPECT_EQ(2, shows);
}

TEST_F(GridTableCustomizeDialog, ConfirmingTheCustomDialogActivatesTheFilter) {
  TTestTableView* view = AddTableView(1, 3);
  // Two idle steps: the first fills row 0 of the dialog with an equals condition on "r1c0", and
  // the second clicks OK through QueueClick, so the click comes only after the operator and value
  // are set.
  RunWhenIdle({[&] {
            auto* dialog = As<TqvFilterDialog>(ShownDialog());
            ASSERT_NE(nullptr, dialog);
            dialog->SetOperator(0, froEquals);
            dialog->GetValueEdit(0)->SetEditValue("r1c0");
          },
          [&] {
            QueueClick(As<TqvFilterDialog>(ShownDialog())->GetOkButton());
          }});
  view->GetFiltering()->RunCustomizeDialog(view->GetItem(0));
  // Confirming applies the condition, so the filter becomes active and only one of the three rows
  // remains.
  EXPECT_TRUE(view->GetDataController()->GetFilter()->GetActive());
  EXPECT_EQ(1, view->GetDataController()->GetRowCount());
}

}  // namespace
