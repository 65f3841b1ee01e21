// Rows of the table view: the row class of each row, group texts, expanding and collapsing,
// master rows and their details.
#include "qvGridTableViewTestSupport.h"

namespace {

class GridTableRows : public TGridTableViewTest {
 protected:
  // A view of "Country" and "Name" columns over (country, name) records.
  TqvGridTableView* AddCountryView(const std::vector<std::pair<String, String>>& ARecords) {
    // The view starts with no columns. Column 0 is "Country" and column 1 is "Name".
    TqvGridTableView* view = AddGridTableView(0, 0);
    AddStringColumn(view, "Country");
    AddStringColumn(view, "Name");
    TqvCustomDataController* data = view->GetDataController();
    {
      // All values are set inside one update scope, which closes at the brace before Pump runs.
      TUpdateScope update(data);
      data->SetRecordCount(static_cast<Integer>(ARecords.size()));
      for (size_t r = 0; r < ARecords.size(); ++r) {
        data->SetValue(static_cast<Integer>(r), 0, ARecords[r].first);
        data->SetValue(static_cast<Integer>(r), 1, ARecords[r].second);
      }
    }
    Pump();
    return view;
  }
  // Gives one "level:ClassName" string per row, such as "1:TqvGridDataRow", so both the nesting
  // and the row kind can be compared at once.
  static std::vector<std::string> RowClasses(TqvGridTableView* AView) {
    std::vector<std::string> classes;
    for (Integer i = 0; i < AView->GetViewData()->GetRowCount(); ++i)
      classes.push_back(std::to_string(AView->GetViewData()->GetRow(i)->GetLevel()) + ":" +
                        AView->GetViewData()->GetRow(i)->ClassName());
    return classes;
  }
  // A child level of AView's level with a table pattern view.
  TqvGridTableView* AddDetailLevel(TqvGridTableView* AView) {
    // The detail column's field name ends with the child-level count at the time of the call, so
    // successive detail levels get "detail1", "detail2", and so on.
    TqvGridLevel* level = AView->GetLevel()->Add();
    auto* pattern = New<TqvGridTableView>(FForm);
    level->SetGridView(pattern);
    AddStringColumn(pattern, "Detail", "detail" + std::to_string(AView->GetLevel()->GetCount()));
    return pattern;
  }
};

// Two France, two Germany and one Italy record: grouping by country gives three groups holding 2,
// 2 and 1 rows.
const std::vector<std::pair<String, String>> Countries{
    {"France", "TF1"}, {"Germany", "ARD"}, {"France", "M6"}, {"Germany", "ZDF"}, {"Italy", "RAI"}};

TEST_F(GridTableRows, EachRowGetsTheClassOfItsLevel) {
  TqvGridTableView* view = AddCountryView(Countries);
  EXPECT_EQ(RowClasses(view)[0], "0:TqvGridDataRow");
  view->GetColumn(0)->SetGroupIndex(0);
  Pump();
  // Grouping by country shows only the three group rows, all collapsed.
  EXPECT_EQ(RowClasses(view),
            (std::vector<std::string>{"0:TqvGridGroupRow", "0:TqvGridGroupRow", "0:TqvGridGroupRow"}));
  view->GetViewData()->Expand(true);
  // Expanding everything gives 3 group rows plus 5 data rows = 8, with the data rows one level
  // deeper. Groups run France, Germany, Italy.
  EXPECT_EQ(RowClasses(view),
            (std::vector<std::string>{"0:TqvGridGroupRow", "1:TqvGridDataRow", "1:TqvGridDataRow", "0:TqvGridGroupRow",
                                      "1:TqvGridDataRow", "1:TqvGridDataRow", "0:TqvGridGroupRow", "1:TqvGridDataRow"}));
  view->GetColumn(1)->SetGroupIndex(1);
  // The Name grouping is added, then everything is expanded again, so a second group level appears
  // between each country and its data rows.
  view->GetViewData()->Expand(true);
  const std::vector<std::string> classes = RowClasses(view);
  EXPECT_EQ(classes[0], "0:TqvGridGroupRow");
  EXPECT_EQ(classes[1], "1:TqvGridGroupRow") << "the second grouping level";
  EXPECT_EQ(classes[2], "2:TqvGridDataRow");
}

TEST_F(GridTableRows, GroupRowsAnswerAsGroups) {
  TqvGridTableView* view = AddCountryView(Countries);
  view->GetColumn(0)->SetGroupIndex(0);
  Pump();
  TqvCustomGridRow* row = view->GetViewData()->GetRow(0);
  EXPECT_TRUE(row->IsGroupLevel());
  EXPECT_FALSE(row->IsData() || row->HasCells());
  EXPECT_TRUE(row->GetExpandable() && row->ExpandingFreesRecord() && row->ExpandOnDblClick());
  EXPECT_FALSE(row->GetExpanded());
  row->Expand(false);
  // Expanding the France group without recursion adds its 2 records: 3 + 2 = 5 rows.
  EXPECT_EQ(view->GetViewData()->GetRowCount(), 5);
  // Expanding rebuilds the row objects, so row 0 is fetched again rather than reusing the old
  // pointer.
  EXPECT_TRUE(view->GetViewData()->GetRow(0)->GetExpanded()) << "the row object was made again";
  view->GetViewData()->GetRow(0)->Collapse(false);
  // Collapsing France removes its 2 rows again, back to 3.
  EXPECT_EQ(view->GetViewData()->GetRowCount(), 3);
}

TEST_F(GridTableRows, ExpandingRecursivelyOpensNestedGroups) {
  TqvGridTableView* view = AddCountryView(Countries);
  view->GetColumn(0)->SetGroupIndex(0);
  view->GetColumn(1)->SetGroupIndex(1);
  Pump();
  view->GetViewData()->GetRow(0)->Expand(true);
  // A recursive expand opens France and its first Name group, so row 2 is a data row at level 2.
  EXPECT_EQ(RowClasses(view)[2], "2:TqvGridDataRow") << "the inner group opened too";
  view->GetViewData()->GetRow(0)->Collapse(true);
  view->GetViewData()->GetRow(0)->Expand(false);
  // The recursive collapse also closed the inner groups, so a plain expand leaves row 2 as the
  // second Name group at level 1.
  EXPECT_EQ(RowClasses(view)[2], "1:TqvGridGroupRow") << "collapsed recursively before";
}

TEST_F(GridTableRows, TheGroupTextNamesTheColumnAndTheValue) {
  TqvGridTableView* view = AddCountryView(Countries);
  view->GetColumn(0)->SetGroupIndex(0);
  Pump();
  auto* row = dynamic_cast<TqvGridGroupRow*>(view->GetViewData()->GetRow(0));
  ASSERT_NE(row, nullptr);
  // The text is the grouped column's caption, " : ", then the group value.
  EXPECT_EQ(row->GetGroupRowText(), "Country : France");
}

TEST_F(GridTableRows, TheGroupTextEndsWithTheGroupSummary) {
  TqvGridTableView* view = AddCountryView(Countries);
  TqvDataSummary* summary = view->GetDataController()->GetSummary();
  TqvDataSummaryItem* item = summary->GetDefaultGroupSummaryItems()->Add();
  item->SetItemLink(view->GetColumn(1));
  item->SetKind(skCount);
  view->GetColumn(0)->SetGroupIndex(0);
  Pump();
  // Row 1 is the Germany group, because the groups run France, Germany, Italy.
  auto* row = dynamic_cast<TqvGridGroupRow*>(view->GetViewData()->GetRow(1));
  ASSERT_NE(row, nullptr);
  const String text = summary->GetGroupSummaryDisplayText(1);
  ASSERT_FALSE(text.empty());
  // The summary display text for the same group comes after the value, separated by one space.
  EXPECT_EQ(row->GetGroupRowText(), "Country : Germany " + text);
}

TEST_F(GridTableRows, TheNewItemRowIsOfItsOwnClass) {
  TqvGridTableView* view = AddCountryView(Countries);
  view->GetOptionsView()->SetNewItemRow(true);
  // Turning the option on is enough for the new item row to exist, with no relayout.
  TqvGridNewItemRow* row = view->GetViewData()->GetNewItemRow();
  ASSERT_NE(row, nullptr);
  EXPECT_TRUE(row->IsNewItemRecord());
  EXPECT_TRUE(row->HasCells());
  // The new item row is rebuilt with the rows on Refresh, not dropped.
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  EXPECT_NE(view->GetViewData()->GetNewItemRow(), nullptr) << "made again with the rows";
}

// ---------------------------------------------------------------------------------------------
// Master rows

TEST_F(GridTableRows, AVisibleChildLevelMakesMasterRows) {
  TqvGridTableView* view = AddCountryView(Countries);
  TqvGridTableView* pattern = AddDetailLevel(view);
  // The rows are rebuilt with Refresh so that the new child level is taken into account.
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  EXPECT_EQ(RowClasses(view)[0], "0:TqvGridMasterDataRow");
  pattern->GetLevel()->SetVisible(false);
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  // Once the only child level is hidden, the rows go back to plain data rows.
  EXPECT_EQ(RowClasses(view)[0], "0:TqvGridDataRow") << "hiding the last child level";
}

TEST_F(GridTableRows, AMasterRowWithoutDetailsExpandsOnlyWhenButtonsShowForEmptyDetails) {
  TqvGridTableView* view = AddCountryView(Countries);
  AddDetailLevel(view);
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(view->GetViewData()->GetRow(0));
  ASSERT_NE(row, nullptr);
  auto* detail = dynamic_cast<TqvGridTableView*>(row->GetDetailGridView(0));
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(row->GetDetailGridViewCount(), 1);
  // The detail view has no records yet, so the row has no children.
  EXPECT_FALSE(row->HasChildren());
  EXPECT_TRUE(row->GetExpandable()) << "buttons for empty details by default";
  view->GetOptionsView()->SetExpandButtonsForEmptyDetails(false);
  // Without buttons for empty details, a master row with no detail records is not expandable.
  // Filling the detail below makes it expandable again.
  EXPECT_FALSE(row->GetExpandable());
  SetGridTableRecords(detail, 2);
  EXPECT_TRUE(row->HasChildren());
  EXPECT_TRUE(row->GetExpandable());
}

TEST_F(GridTableRows, AMasterRowExpandsItsDetails) {
  TqvGridTableView* view = AddCountryView(Countries);
  AddDetailLevel(view);
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  TqvCustomGridRow* row = view->GetViewData()->GetRow(1);
  EXPECT_FALSE(row->GetExpanded());
  const Integer recordIndex = row->GetRecordIndex();
  row->Expand(false);
  // The expanded state is kept in the data controller by record index.
  EXPECT_TRUE(view->GetDataController()->GetDetailExpanded(recordIndex));
  // Expanding rebuilds the rows, so the row is found again by its record index.
  TqvCustomGridRecord* again = view->GetViewData()->GetRecordByRecordIndex(recordIndex);
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(again->GetExpanded());
  again->Collapse(true);
  // A recursive collapse clears the controller's state as well.
  EXPECT_FALSE(view->GetDataController()->GetDetailExpanded(recordIndex));
}

TEST_F(GridTableRows, ADoubleClickExpandsAMasterRowOnlyWhenAllowed) {
  TqvGridTableView* view = AddCountryView(Countries);
  AddDetailLevel(view);
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  TqvCustomGridRow* row = view->GetViewData()->GetRow(0);
  EXPECT_TRUE(row->ExpandOnDblClick());
  view->GetOptionsBehavior()->ExpandMasterRowOnDblClick = false;
  EXPECT_FALSE(row->ExpandOnDblClick());
  view->GetOptionsView()->SetExpandButtonsForEmptyDetails(false);
  view->GetOptionsBehavior()->ExpandMasterRowOnDblClick = true;
  // A double click expands only when the option is on and the row can be expanded, and here empty
  // details have no button.
  EXPECT_FALSE(row->ExpandOnDblClick()) << "not expandable";
}

TEST_F(GridTableRows, AHiddenActiveDetailFallsBackToTheFirstVisibleLevel) {
  TqvGridTableView* view = AddCountryView(Countries);
  AddDetailLevel(view);
  TqvGridTableView* second = AddDetailLevel(view);
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(view->GetViewData()->GetRow(0));
  ASSERT_NE(row, nullptr);
  std::vector<TqvGridLevel*> tabs;
  // Records each level passed to the active tab event, so the test can count how many times it
  // fires.
  FGrid->OnActiveTabChanged = [&](TqvCustomGrid*, TqvGridLevel* ALevel) { tabs.push_back(ALevel); };
  row->SetActiveDetailIndex(1);
  EXPECT_EQ(row->GetActiveDetailIndex(), 1);
  EXPECT_EQ(row->GetActiveDetailLevel(), second->GetLevel());
  EXPECT_EQ(tabs, std::vector<TqvGridLevel*>{second->GetLevel()});
  row->SetActiveDetailIndex(1);
  // Setting the same index again does not fire the event.
  EXPECT_EQ(tabs.size(), 1u) << "nothing when unchanged";
  // Asking for the active detail index or level does not create a detail view.
  EXPECT_FALSE(row->ActiveDetailGridViewExists()) << "asking makes no detail";
  second->GetLevel()->SetVisible(false);
  // When the active level is hidden, the row falls back to level 0, and the controller's relation
  // index for the record follows.
  EXPECT_EQ(row->GetActiveDetailIndex(), 0);
  EXPECT_EQ(view->GetDataController()->GetDetailActiveRelationIndex(row->GetRecordIndex()), 0);
  // Getting the active detail view creates it, so afterwards it exists.
  EXPECT_NE(row->GetActiveDetailGridView(), nullptr);
  EXPECT_TRUE(row->ActiveDetailGridViewExists());
}

TEST_F(GridTableRows, FocusingIntoAnExpandedMasterFindsTheDetailsRows) {
  TqvGridTableView* view = AddCountryView(Countries);
  AddDetailLevel(view);
  view->GetViewData()->Refresh(view->GetDataController()->GetRowCount());
  auto* row = dynamic_cast<TqvGridMasterDataRow*>(view->GetViewData()->GetRow(0));
  ASSERT_NE(row, nullptr);
  // A collapsed master row has no focusable child.
  EXPECT_EQ(row->GetFirstFocusableChild(), nullptr) << "collapsed";
  auto* detail = dynamic_cast<TqvGridTableView*>(row->GetDetailGridView(0));
  ASSERT_NE(detail, nullptr);
  SetGridTableRecords(detail, 3);
  const Integer recordIndex = row->GetRecordIndex();
  row->Expand(false);
  // Expanding rebuilds the rows, so the master row is looked up again by its record index.
  auto* master = dynamic_cast<TqvGridMasterDataRow*>(view->GetViewData()->GetRecordByRecordIndex(recordIndex));
  ASSERT_NE(master, nullptr);
  detail = dynamic_cast<TqvGridTableView*>(master->GetActiveDetailGridView());
  ASSERT_NE(detail, nullptr);
  // The first and last focusable children are the detail's first and third of its 3 rows.
  EXPECT_EQ(master->GetFirstFocusableChild(), detail->GetViewData()->GetRow(0));
  EXPECT_EQ(master->GetLastFocusableChild(), detail->GetViewData()->GetRow(2));
  detail->GetOptionsView()->SetNewItemRow(true);
  // Once the detail shows a new item row, that row comes before the detail's data rows.
  EXPECT_EQ(master->GetFirstFocusableChild(), detail->GetViewData()->GetNewItemRow()) << "the new item row first";
}

}  // namespace
