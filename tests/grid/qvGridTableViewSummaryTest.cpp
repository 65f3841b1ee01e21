// Summary items of the table view: their classes, and the column kept by name in the stored
// layout.
#include "qvGridTableViewTestSupport.h"
#include "support/CaseNames.h"

namespace {

class GridTableSummary : public TGridTableViewTest {};

TEST_F(GridTableSummary, TheDataControllerMakesTheTableViewsItems) {
  TqvGridTableView* view = AddGridTableView(1, 0);
  TqvDataSummary* summary = view->GetDataController()->GetSummary();
  // Items created through the summary are exactly the table view's classes, not some other class
  // in the same hierarchy.
  EXPECT_TRUE(summary->GetFooterSummaryItems()->Add()->IsExactly<TqvGridTableSummaryItem>());
  EXPECT_TRUE(summary->GetSummaryGroups()->Add()->GetLinks()->Add()->IsExactly<TqvGridTableSummaryGroupItemLink>());
}

struct TSummaryCase {
  const char* Name;
  // Builds the item under test for a given view, so one test body can cover both kinds.
  std::function<IqvStoredLayoutObject*(TqvGridTableView*)> Make;
};

class GridTableViewSummaryColumn : public GridTableSummary, public ::testing::WithParamInterface<TSummaryCase> {};

TEST_P(GridTableViewSummaryColumn, IsStoredByName) {
  TqvGridTableView* view = AddGridTableView(2, 0);
  IqvStoredLayoutObject* item = GetParam().Make(view);
  auto* summary = dynamic_cast<TqvCustomDataSummaryItem*>(item);
  ASSERT_NE(summary, nullptr);
  // The item's object name is empty.
  EXPECT_EQ(item->GetObjectName(), "");
  auto names = MakeOwned<TStringList>();
  EXPECT_TRUE(item->GetProperties(names.get()));
  EXPECT_EQ(names->GetCount(), 1);
  // The stored layout holds exactly one property, "Column", and nothing else.
  EXPECT_EQ(names->Get(0), "Column");
  Variant value;
  item->GetPropertyValue("Column", value);
  EXPECT_EQ(VarToStr(value), "") << "no column";
  item->SetPropertyValue("Column", "colB");
  // Setting "Column" to "colB" links the item to column 1, and reading it back gives the same
  // name.
  EXPECT_EQ(summary->GetItemLink(), view->GetColumn(1));
  item->GetPropertyValue("Column", value);
  EXPECT_EQ(VarToStr(value), "colB");
  item->SetPropertyValue("Column", "colZ");
  // A name that matches no column unlinks the item rather than keeping the previous column.
  EXPECT_EQ(summary->GetItemLink(), nullptr) << "a name no column has reads as none";
}

INSTANTIATE_TEST_SUITE_P(
    Summary, GridTableViewSummaryColumn,
    ::testing::Values(TSummaryCase{"FooterItem",
                                   [](TqvGridTableView* V) -> IqvStoredLayoutObject* {
                                     return dynamic_cast<TqvGridTableSummaryItem*>(
                                         V->GetDataController()->GetSummary()->GetFooterSummaryItems()->Add());
                                   }},
                      TSummaryCase{"GroupLink",
                                   [](TqvGridTableView* V) -> IqvStoredLayoutObject* {
                                     TqvDataSummaryGroup* group =
                                         V->GetDataController()->GetSummary()->GetSummaryGroups()->Add();
                                     return dynamic_cast<TqvGridTableSummaryGroupItemLink*>(
                                         group->GetLinks()->Add());
                                   }}),
    TCaseNameFromDescription());

}  // namespace
