// A view whose focused record a filter hides while its host has the window disabled (busy with
// the change, as a window that takes no input meanwhile): no row stays focused, the view gets
// the keyboard focus back, and clicks, keys and the cell editor work again; in the table, banded
// and card views, whichever way the filter came to hide the record.
#include "qvGridViewKindsTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"

namespace {

// How the record comes to be hidden: an item added to the filter criteria; a filter switched on
// by the filter box's activate button; a value of the record changed under an active filter.
enum class THidingFilter { CriteriaItem, FilterBoxButton, ChangedValue };

struct TFilteredFocusCase {
  const char* Name;
  TGridViewKind Kind;
  THidingFilter Filter;
  friend void PrintTo(const TFilteredFocusCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

constexpr Integer kHiddenRecord = 2;
const char* const kHiddenValue = "hidden";

class GridFilteredFocus : public TGridViewKindsTest, public ::testing::WithParamInterface<TFilteredFocusCase> {
 protected:
  // A view of the kind with ten records; a table view shows its filter box.
  TqvCustomGridTableView* AddFilteredView(TGridViewKind AKind) {
    TqvCustomGridTableView* view = AddView(AKind);
    if (auto* table = As<TqvGridTableView>(view)) table->GetFiltering()->SetVisible(fvAlways);
    Pump();
    return view;
  }
  // The filter set up before the record is hidden: none, or one that does not hide it yet.
  static void PrepareFilter(TqvCustomGridTableView* AView, THidingFilter AFilter) {
    TqvDataFilterCriteria* filter = AView->GetDataController()->GetFilter();
    if (AFilter == THidingFilter::CriteriaItem) return;
    const String value = AFilter == THidingFilter::ChangedValue ? String(kHiddenValue) : "r2c0";
    filter->AddItem(nullptr, AView->GetItem(0), okNotEqual, value, value);
    filter->SetActive(AFilter == THidingFilter::ChangedValue);
  }
  static void HideRecord(TqvCustomGridTableView* AView, THidingFilter AFilter) {
    TqvCustomDataController* data = AView->GetDataController();
    switch (AFilter) {
      case THidingFilter::CriteriaItem:
        data->GetFilter()->AddItem(nullptr, AView->GetItem(0), okNotEqual, "r2c0", "r2c0");
        data->GetFilter()->SetActive(true);
        break;
      case THidingFilter::FilterBoxButton:
        static_cast<TqvGridTableView*>(AView)->GetViewInfo()->GetFilterViewInfo()->GetButtons()->GetItem(1)->Click();
        break;
      case THidingFilter::ChangedValue: data->SetValue(kHiddenRecord, 0, kHiddenValue); break;
    }
  }
  // The record hidden while the window takes no input; then its active control is focused
  // again, as a busy window does when it ends.
  void HideWhileBusy(TqvCustomGridTableView* AView, THidingFilter AFilter) {
    EnableWindow(FForm->GetHandle(), FALSE);
    HideRecord(AView, AFilter);
    EnableWindow(FForm->GetHandle(), TRUE);
    if (TWinControl* active = FForm->GetActiveControl()) active->SetFocus();
    Pump();
  }
};

TEST_P(GridFilteredFocus, ClicksKeysAndTheEditorWorkAfterTheFocusedRecordIsHidden) {
  const TFilteredFocusCase& c = GetParam();
  TqvCustomGridTableView* view = AddFilteredView(c.Kind);
  TqvCustomDataController* data = view->GetDataController();
  TqvCustomGridTableController* controller = view->GetController();
  PrepareFilter(view, c.Filter);
  Pump();
  Click(view->GetSite(), RecordPoint(view, kHiddenRecord));
  Press(VK_ESCAPE);
  ASSERT_EQ(data->GetFocusedRecordIndex(), kHiddenRecord);
  ASSERT_EQ(FForm->GetActiveControl(), view->GetSite());

  HideWhileBusy(view, c.Filter);
  ASSERT_EQ(data->GetFilteredIndexByRecordIndex(kHiddenRecord), -1) << "the filter hides the record";
  EXPECT_EQ(controller->GetFocusedRowIndex(), -1) << "no row stays focused";
  EXPECT_TRUE(view->GetSite()->Focused()) << "the view has the keyboard focus again";

  Click(view->GetSite(), RecordPoint(view, 1));
  EXPECT_EQ(controller->GetFocusedRowIndex(), 1) << "a click focuses its record";
  EXPECT_EQ(data->GetFocusedRecordIndex(), 1);
  EXPECT_TRUE(view->GetSite()->IsFocused());
  Press(VK_ESCAPE);
  Press(VK_DOWN);
  EXPECT_EQ(controller->GetFocusedRowIndex(), 2) << "a key moves the focus";
  EXPECT_EQ(data->GetFocusedRecordIndex(), kHiddenRecord + 1) << "past the hidden record";
  Click(view->GetSite(), RecordPoint(view, 2));
  EXPECT_TRUE(controller->IsEditing()) << "a click on the focused record opens its editor";
  Press(VK_ESCAPE);
  EXPECT_FALSE(controller->IsEditing());
}

INSTANTIATE_TEST_SUITE_P(
    Views, GridFilteredFocus,
    ::testing::Values(
        TFilteredFocusCase{"table criteria item", TGridViewKind::Table, THidingFilter::CriteriaItem},
        TFilteredFocusCase{"table filter box button", TGridViewKind::Table, THidingFilter::FilterBoxButton},
        TFilteredFocusCase{"table changed value", TGridViewKind::Table, THidingFilter::ChangedValue},
        TFilteredFocusCase{"banded criteria item", TGridViewKind::Banded, THidingFilter::CriteriaItem},
        TFilteredFocusCase{"banded filter box button", TGridViewKind::Banded, THidingFilter::FilterBoxButton},
        TFilteredFocusCase{"banded changed value", TGridViewKind::Banded, THidingFilter::ChangedValue},
        TFilteredFocusCase{"card criteria item", TGridViewKind::Card, THidingFilter::CriteriaItem},
        TFilteredFocusCase{"card changed value", TGridViewKind::Card, THidingFilter::ChangedValue}),
    TCaseNameFromDescription());

}  // namespace
