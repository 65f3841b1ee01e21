// A view whose focused record a filter hides while its host has the window disabled (busy with
// the change, as a window that takes no input meanwhile): no row stays focused, the view gets
// the keyboard focus back, and clicks, keys and the cell editor work again; in the table, banded
// and card views, whichever way the filter came to hide the record.
#include "grid/qvGridBandedTableView.h"
#include "grid/qvGridCardView.h"
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"
#include "support/MouseInput.h"

namespace {

enum class TFilteredViewKind { Table, Banded, Card };

// How the record comes to be hidden: an item added to the filter criteria; a filter switched on
// by the filter box's activate button; a value of the record changed under an active filter.
enum class THidingFilter { CriteriaItem, FilterBoxButton, ChangedValue };

struct TFilteredFocusCase {
  const char* Name;
  TFilteredViewKind Kind;
  THidingFilter Filter;
  friend void PrintTo(const TFilteredFocusCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

constexpr Integer kHiddenRecord = 2;
const char* const kHiddenValue = "hidden";

class GridFilteredFocus : public TGridTest, public ::testing::WithParamInterface<TFilteredFocusCase> {
 protected:
  // A top level showing a view of the kind with one string item and ten records.
  TqvCustomGridTableView* AddView(TFilteredViewKind AKind) {
    auto* level = New<TqvGridLevel>(FForm);
    FGrid->GetRootLevel()->AddChild(level);
    TqvCustomGridTableView* view = nullptr;
    if (AKind == TFilteredViewKind::Card) {
      auto* cards = New<TqvGridCardView>(FForm);
      cards->CreateRow()->SetCaption("A");
      view = cards;
    } else {
      auto* table = AKind == TFilteredViewKind::Banded ? New<TqvGridBandedTableView>(FForm) : New<TqvGridTableView>(FForm);
      if (auto* banded = As<TqvGridBandedTableView>(table)) banded->GetBands()->Add();
      table->CreateColumn()->SetCaption("A");
      table->GetFiltering()->SetVisible(fvAlways);
      view = table;
    }
    level->SetGridView(view);
    view->GetDataController()->ChangeValueTypeClass(0, TqvStringValueType::Class());
    FillGridRecordValues(view->GetDataController(), 10);
    Pump();
    return view;
  }
  // The site point in the middle of ARow's first cell.
  static TPoint RecordPoint(TqvCustomGridTableView* AView, Integer ARow) {
    AView->GetViewInfo()->Recalculate();
    TqvCustomGridRecordViewInfo* record = AView->GetViewInfo()->GetRecordsViewInfo()->GetRecordViewInfo(ARow);
    EXPECT_TRUE(record) << "row " << ARow << " is laid out";
    if (!record) return {};
    TqvGridTableDataCellViewInfo* cell = record->GetCellViewInfoByItem(AView->GetItem(0));
    const TRect r = cell ? cell->GetBounds() : record->GetBounds();
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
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
  TqvCustomGridTableView* view = AddView(c.Kind);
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
        TFilteredFocusCase{"table criteria item", TFilteredViewKind::Table, THidingFilter::CriteriaItem},
        TFilteredFocusCase{"table filter box button", TFilteredViewKind::Table, THidingFilter::FilterBoxButton},
        TFilteredFocusCase{"table changed value", TFilteredViewKind::Table, THidingFilter::ChangedValue},
        TFilteredFocusCase{"banded criteria item", TFilteredViewKind::Banded, THidingFilter::CriteriaItem},
        TFilteredFocusCase{"banded filter box button", TFilteredViewKind::Banded, THidingFilter::FilterBoxButton},
        TFilteredFocusCase{"banded changed value", TFilteredViewKind::Banded, THidingFilter::ChangedValue},
        TFilteredFocusCase{"card criteria item", TFilteredViewKind::Card, THidingFilter::CriteriaItem},
        TFilteredFocusCase{"card changed value", TFilteredViewKind::Card, THidingFilter::ChangedValue}),
    TCaseNameFromDescription());

}  // namespace
