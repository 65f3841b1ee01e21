// The dataset controller's filter: to the dataset, to the application, or in memory; and summary
// items that name a dataset field.
#include "core/qvClasses.h"
#include "core/qvDataSummary.h"
#include "tests/dataaware/qvDBDataTestSupport.h"
#include "support/CaseNames.h"

namespace qvDBDataFilterTests {

class DBFilterTest : public TqvDBControllerTest {
 public:
  // Opens the channels table with AChannels rows, which defaults to five. It builds a controller
  // whose items 0, 1 and 2 are bound to Id, Name and Freq in that order. It keeps that
  // controller's filter criteria in Filter for the test to use.
  TCountingDBController* Open(Integer AChannels = 5) {
    OpenChannels(AChannels);
    TCountingDBController* c = MakeController({"Id", "Name", "Freq"});
    Filter = c->GetDBFilter();
    return c;
  }
  // Adds one condition to the criteria for item AItemIndex, with the value's string form as its
  // display text. Items is indexed without a bounds check, so AItemIndex must be below Items' size
  // and Open must have run first.
  void AddCondition(Integer AItemIndex, TqvFilterOperatorKind AKind, const Variant& AValue) {
    Filter->AddItem(nullptr, Items[static_cast<size_t>(AItemIndex)].get(), AKind, AValue, VarToStr(AValue));
  }

  // Null until Open runs, so AddCondition needs Open first.
  TqvDBDataFilterCriteria* Filter = nullptr;
};

TEST_F(DBFilterTest, TheAutoDataSetFilterFiltersTheDataSetNotTheMemory) {
  TCountingDBController* c = Open();
  // With the auto dataset filter on, the criteria are written into the dataset's Filter text
  // rather than applied by the controller.
  Filter->SetAutoDataSetFilter(true);
  AddCondition(2, okGreater, 10020);
  // The dataset's Filter text is set as soon as a condition is added, but Filtered stays false
  // until the criteria are activated.
  EXPECT_FALSE(Table->GetFiltered()) << "an inactive filter filters nothing";
  EXPECT_EQ(Table->GetFilter(), "(Freq > 10020)");
  Filter->SetActive(true);
  EXPECT_TRUE(Table->GetFiltered());
  // The controller drops nothing in memory; the dataset does the filtering. Going by the expected
  // rows, Freq rises with the channel, so > 10020 keeps the last three of five.
  EXPECT_FALSE(Filter->IsFiltering());
  EXPECT_EQ(Column(c, 1), (std::vector<String>{"Ch3", "Ch4", "Ch5"}));
  EXPECT_EQ(c->GetFilteredRecordCount(), 3);
  // Deactivating turns Filtered off but leaves the text on the dataset, so all five records load
  // again.
  Filter->SetActive(false);
  EXPECT_FALSE(Table->GetFiltered());
  EXPECT_EQ(Table->GetFilter(), "(Freq > 10020)") << "the text stays";
  EXPECT_EQ(c->GetRecordCount(), 5);
  Filter->SetActive(true);
  // Clear on an active filter empties the dataset's text and turns Filtered off. ControlsDisabled
  // false shows that every DisableControls had its EnableControls.
  Filter->Clear();
  EXPECT_FALSE(Table->GetFiltered());
  EXPECT_EQ(Table->GetFilter(), "");
  EXPECT_FALSE(Table->ControlsDisabled());
}

// Name gives the instance's test name through TCaseNameFromDescription. Records is how many rows
// the lower-case "ch2" lookup should match.
struct TCaseOptionCase {
  const char* Name;
  bool CaseInsensitive;
  Integer Records;
};

class CaseOptionTest : public DBFilterTest, public ::testing::WithParamInterface<TCaseOptionCase> {};

TEST_P(CaseOptionTest, TheCaseOptionGoesToTheDataSet) {
  TCountingDBController* c = Open();
  Filter->SetAutoDataSetFilter(true);
  // fcoCaseInsensitive reaches the dataset as foCaseInsensitive. "ch2" matches "Ch2" only without
  // case, so the expectation is one record, or none when case-sensitive.
  Filter->SetOptions(GetParam().CaseInsensitive ? fcoCaseInsensitive : 0);
  AddCondition(1, okEqual, "ch2");
  Filter->SetActive(true);
  EXPECT_EQ((Table->GetFilterOptions() & foCaseInsensitive) != 0, GetParam().CaseInsensitive);
  EXPECT_EQ(c->GetRecordCount(), GetParam().Records);
  // Flipping the option on an already active filter is passed on to the dataset at once.
  Filter->SetOptions(GetParam().CaseInsensitive ? 0 : fcoCaseInsensitive);
  EXPECT_NE((Table->GetFilterOptions() & foCaseInsensitive) != 0, GetParam().CaseInsensitive) << "and back";
}

INSTANTIATE_TEST_SUITE_P(Options, CaseOptionTest,
                         ::testing::Values(TCaseOptionCase{"CaseSensitive", false, 0},
                                           TCaseOptionCase{"CaseInsensitive", true, 1}),
                         TCaseNameFromDescription());

// With key fields set and smart refresh on, the auto dataset filter is requested but not active.
// The criteria then filter in memory: all 5 records load, and 2 pass Freq < 10030.
TEST_F(DBFilterTest, SmartRefreshFiltersInMemory) {
  TCountingDBController* c = Open();
  c->SetKeyFieldNames("Id");
  c->GetDataModeController()->SetSmartRefresh(true);
  Filter->SetAutoDataSetFilter(true);
  EXPECT_FALSE(Filter->IsAutoDataSetFilterActive());
  AddCondition(2, okLess, 10030);
  Filter->SetActive(true);
  EXPECT_FALSE(Table->GetFiltered());
  EXPECT_TRUE(Filter->IsFiltering());
  EXPECT_EQ(c->GetRecordCount(), 5);
  EXPECT_EQ(c->GetFilteredRecordCount(), 2);
}

// With no auto dataset filter, OnBeforeChange receives the dataset and the filter text. The
// application is expected to do the filtering. The controller is a plain TqvDBDataController owned
// by owner, so the owner's loading state applies to it.
TEST_F(DBFilterTest, TheHandlerGetsTheTextAtEveryChangeButNotWhileTheOwnerLoads) {
  OpenChannels(3);
  TOwned<TComponent> owner(New<TComponent>(nullptr));
  auto* c = New<TqvDBDataController>(owner.get());
  Items.push_back(std::make_unique<TDBTestItem>());
  c->AddItem(Items.back().get());
  c->SetItemFieldName(0, "Name");
  c->SetDataSource(Source);
  TqvDBDataFilterCriteria* filter = c->GetDBFilter();
  std::vector<String> texts;
  // Captures texts and Table by reference; both outlive every call made in this test.
  filter->OnBeforeChange = [&](TqvDBDataFilterCriteria*, TDataSet* ADataSet, const String& AText) {
    EXPECT_EQ(ADataSet, Table);
    texts.push_back(AText);
  };
  filter->AddItem(nullptr, Items.back().get(), okEqual, "Ch1", "Ch1");
  filter->SetActive(true);
  // Both AddItem on the inactive criteria and SetActive fire the handler, each with the same text.
  EXPECT_EQ(texts, (std::vector<String>{"(Name = 'Ch1')", "(Name = 'Ch1')"}));
  EXPECT_FALSE(filter->IsFiltering()) << "the application filters";
  // Nothing filters in memory, so all three records count as filtered.
  EXPECT_EQ(c->GetFilteredRecordCount(), 3);
  // While the owner is loading, Clear does not call the handler, so texts stays at two entries.
  owner->BeginLoading();
  filter->Clear();
  EXPECT_EQ(texts.size(), 2u);
  owner->EndLoading();
  Free(c);
}

// A Null value renders as IS NULL for okEqual and IS NOT NULL for okNotEqual. The test uses a SQL
// query dataset, on which only the row with Id 2 has a NULL Name.
TEST_F(DBFilterTest, QueriesTestBlanksWithIsNull) {
  CreateChannels(3);
  Db->ExecSQL("UPDATE Channels SET Name = NULL WHERE Id = 2");
  TSQLiteQuery* query = MakeQuery("SELECT * FROM Channels");
  auto* source = New<TDataSource>(Owner.get());
  source->SetDataSet(query);
  TCountingDBController* c = MakeController({"Id", "Name"}, source);
  TqvDBDataFilterCriteria* filter = c->GetDBFilter();
  filter->SetAutoDataSetFilter(true);
  filter->AddItem(nullptr, Items[1].get(), okEqual, Null(), "");
  filter->SetActive(true);
  EXPECT_EQ(query->GetFilter(), "(Name IS NULL)");
  EXPECT_EQ(Column(c, 0), std::vector<String>{"2"});
  filter->Clear();
  // The criteria stay active after Clear, so this condition reaches the query's filter as soon as
  // it is added.
  filter->AddItem(nullptr, Items[1].get(), okNotEqual, Null(), "");
  EXPECT_EQ(query->GetFilter(), "(Name IS NOT NULL)");
  EXPECT_EQ(Column(c, 0), (std::vector<String>{"1", "3"}));
}

// By default the plain field name is used. With IgnoreOrigin off, a field's Origin goes into the
// filter text exactly as it was set.
TEST_F(DBFilterTest, FieldNamesComeFromOriginOrTheQuotedName) {
  TCountingDBController* c = Open();
  Field("Freq")->SetOrigin("Channels.Freq");
  EXPECT_EQ(c->GetItemFilterFieldName(2), "Freq") << "IgnoreOrigin is on by default";
  Filter->SetIgnoreOrigin(false);
  EXPECT_EQ(c->GetItemFilterFieldName(2), "Channels.Freq");
  AddCondition(2, okEqual, 1);
  EXPECT_EQ(Filter->GetFilterText(), "(Channels.Freq = 1)");
}

// The dataset refuses a text: the conditions stay as the dataset last took them, no filter is
// shown that the dataset does not apply, and the engine's error reaches the caller.
TEST_F(DBFilterTest, ARefusedExpressionLeavesTheCriteriaAsTheyWere) {
  // A Freq > 10020 filter is first accepted by the dataset, leaving 3 records.
  TCountingDBController* c = Open();
  Filter->SetAutoDataSetFilter(true);
  AddCondition(2, okGreater, 10020);
  Filter->SetActive(true);
  ASSERT_EQ(c->GetRecordCount(), 3);
  // With origins honoured, an Origin naming a field the dataset lacks makes the next filter text
  // unusable.
  Filter->SetIgnoreOrigin(false);
  Field("Name")->SetOrigin("Nope");
  try {
    AddCondition(1, okEqual, "Ch4");
    FAIL() << "the dataset has no field Nope";
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("Nope"), String::npos) << e.Message();
  }
  // The criteria roll back: same text, one condition and still active. The dataset's filter,
  // Filtered flag, enabled controls and record count are also as before.
  EXPECT_EQ(Filter->GetFilterText(), "(Freq > 10020)");
  EXPECT_EQ(Filter->GetRoot()->GetCount(), 1);
  EXPECT_TRUE(Filter->GetActive());
  EXPECT_EQ(Table->GetFilter(), "(Freq > 10020)");
  EXPECT_TRUE(Table->GetFiltered());
  EXPECT_FALSE(Table->ControlsDisabled());
  EXPECT_EQ(c->GetRecordCount(), 3);
  // An empty Origin falls back to the field name even with IgnoreOrigin off.
  Field("Name")->SetOrigin("");
  AddCondition(1, okEqual, "Ch4");
  // Freq > 10020 together with Name = 'Ch4' leaves only Ch4.
  EXPECT_EQ(Column(c, 1), std::vector<String>{"Ch4"}) << "a good change is taken again";
}

// ---------------------------------------------------------------------------------------------
// Summary items

TEST_F(DBFilterTest, ASummaryItemSumsTheFieldItNamesWithoutAColumn) {
  TCountingDBController* c = Open(4);
  TqvDataFooterSummaryItems* items = c->GetSummary()->GetFooterSummaryItems();
  // Add returns the base item type; the static_cast relies on this controller's footer creating
  // TqvDBDataSummaryItem objects.
  auto* item = static_cast<TqvDBDataSummaryItem*>(items->Add());
  item->SetKind(skSum);
  // Price is not one of the controller's items (Id, Name, Freq), yet the summary still sums that
  // dataset field.
  item->SetFieldName("Price");
  EXPECT_EQ(c->GetSummary()->GetFooterSummaryValue(0).AsDouble(), 5.0) << "0.5 + 1 + 1.5 + 2";
  // With no field name and no item link, the item has no data field.
  item->SetFieldName("");
  EXPECT_EQ(item->GetDataField(), nullptr);
  item->SetItemLink(Items[2].get());
  item->SetFieldName("Price");
  // Once a field name is set, it takes precedence over the linked item's field.
  EXPECT_NE(item->GetDataField(), c->GetField(2)) << "the named field wins";
  item->SetFieldName("");
  EXPECT_EQ(item->GetDataField(), c->GetField(2)) << "back to its column";
  // With no name, the footer sums the linked item's field, Freq.
  EXPECT_EQ(c->GetSummary()->GetFooterSummaryValue(0).AsInteger(), 40100);
}

}  // namespace qvDBDataFilterTests
