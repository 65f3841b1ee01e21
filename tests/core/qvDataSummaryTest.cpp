/*
 * Tests the summary of a data controller: footer and group-row values over records, how they are
 * formatted, and how they recalculate when values, kinds, options, selection or items change. The
 * fixture builds a controller over three test items and switches their value type to Variant. It
 * fills rows inside a controller update bracket and adds summary items inside a summary update
 * bracket. Each test then reads values or display texts back through the summary. Table-driven
 * suites cover every footer kind and the joining of group-row texts, and small subclasses cover
 * grid mode and an owner that changes data while it loads.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/qvData.h"
#include "core/qvDataPipeline.h"
#include "core/qvDataSummary.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FormatSettings.h"
#include "support/CaseNames.h"
#include "tests/core/qvTestItem.h"

namespace {

// Column indices, used both as the item index passed to SetValue and to pick the matching entry of
// Items.
enum { kGroup, kSub, kValue };

// A controller of Variant items (group key, sub-group key, value) filled from a table.
class SummaryFixture : public ::testing::Test {
 public:
  // Items are added in array order, so controller item i is Items[i] and the k-constants address
  // both.
  void SetUp() override {
    // The value type of all three items is switched to Variant so that numbers, Null, text,
    // currency and dates can share one column, as the cases below require.
    Controller = New<TqvDataController>(nullptr);
    for (TTestItem& item : Items) Controller->AddItem(&item);
    for (Integer i = 0; i < 3; ++i) Controller->ChangeValueTypeClass(i, TqvVariantValueType::Class());
  }
  // The controller is freed here, while the Items it was given are still alive as fixture members.
  void TearDown() override { Free(Controller); }

  struct TRow {
    Variant Group, Sub, Value;
  };
  // The record count is set before any SetValue so that every row index written exists; the whole
  // fill sits inside one update bracket.
  void Fill(const std::vector<TRow>& ARows) {
    Controller->BeginUpdate();
    Controller->SetRecordCount(static_cast<Integer>(ARows.size()));
    for (size_t r = 0; r < ARows.size(); ++r) {
      Controller->SetValue(static_cast<Integer>(r), kGroup, ARows[r].Group);
      Controller->SetValue(static_cast<Integer>(r), kSub, ARows[r].Sub);
      Controller->SetValue(static_cast<Integer>(r), kValue, ARows[r].Value);
    }
    Controller->EndUpdate();
  }
  // Every value goes under group 1, sub 1, so only the value column varies between records.
  void FillValues(const std::vector<Variant>& AValues) {
    std::vector<TRow> rows;
    for (const Variant& v : AValues) rows.push_back({1, 1, v});
    Fill(rows);
  }
  TqvDataSummary* Summary() const { return Controller->GetSummary(); }
  // Links the new item to Items[AItemIndex] and sets its kind and position inside one summary
  // update bracket, then returns it so the test can change it later; the position defaults to the
  // group row.
  TqvDataSummaryItem* AddItem(TqvDataSummaryItems* AItems, Integer AItemIndex, TqvSummaryKind AKind,
                              TqvSummaryPosition APosition = spGroup) {
    Summary()->BeginUpdate();
    TqvDataSummaryItem* item = AItems->Add();
    item->SetItemLink(&Items[AItemIndex]);
    item->SetKind(AKind);
    item->SetPosition(APosition);
    Summary()->EndUpdate();
    return item;
  }
  // Footer items sum the value column, so footer index 0 is the first footer added.
  TqvDataSummaryItem* AddFooter(TqvSummaryKind AKind) {
    return AddItem(Summary()->GetFooterSummaryItems(), kValue, AKind);
  }
  // Level 0 is the outer grouping and level 1 the nested one, as Group(kGroup, 0) and Group(kSub,
  // 1) are used below.
  void Group(Integer AItemIndex, Integer ALevel) { Controller->GetGroups()->ChangeGroupIndex(AItemIndex, ALevel); }
  // The footer value as text, "Null" for Null.
  std::string FooterText(Integer AIndex) const { return VarToStrDef(Summary()->GetFooterSummaryValue(AIndex), "Null"); }
  // Collects one text per visible row; data rows give an empty text.
  std::vector<std::string> GroupRowTexts() const {
    std::vector<std::string> texts;
    for (Integer r = 0; r < Controller->GetRowCount(); ++r) texts.push_back(Summary()->GetGroupSummaryDisplayText(r));
    return texts;
  }

  // Numbers, currency and dates are formatted with English US settings for the fixture's lifetime,
  // so fixed strings such as "6.00" and "$3.75" can be compared.
  TFormatSettingsScope Locale{TFormatSettings::EnglishUS()};
  TTestItem Items[3];
  TqvDataController* Controller = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Footer values of every kind

struct TFooterCase {
  const char* Name;
  std::vector<Variant> Values;
  TqvSummaryKind Kind;
  TqvSummaryOptions Options;
  // The variant type of Expected is compared as well as its value; for a Null only the type is
  // checked.
  Variant Expected;
  // The footer display text, where Null shows as the empty string.
  const char* Text;
};

class FooterSummary : public SummaryFixture, public ::testing::WithParamInterface<TFooterCase> {};

// The options are set before the footer item is added, so the first calculation already uses them.
TEST_P(FooterSummary, ValueAndText) {
  const TFooterCase& c = GetParam();
  FillValues(c.Values);
  Summary()->SetOptions(c.Options);
  AddFooter(c.Kind);
  Variant value = Summary()->GetFooterSummaryValue(0);
  EXPECT_EQ(VarType(value), VarType(c.Expected));
  // The value comparison is skipped for Null because the type check above already covers it.
  if (!VarIsNull(c.Expected)) {
    EXPECT_TRUE(VarSameValue(value, c.Expected)) << VarToStr(value);
  }
  EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(0), c.Text);
}

const Variant kNull = Null();

// Traces for {2, Null, 4}: count is 3, but 2 with soNullIgnore. The average divides the sum 6 by
// all 3 records to give 2.00, or by the 2 non-Null values to give 3.00. A sum over only Nulls is
// 0, while a sum over no records is Null, and a min over only Nulls is Null. Sum and average of
// text give Null, min compares texts to give "a", and max of 5 and "x" gives Null. The footer sum
// and count have no prefix; average, min and max get "AVG=", "MIN=" and "MAX=".
INSTANTIATE_TEST_SUITE_P(
    Kinds, FooterSummary,
    ::testing::Values(
        TFooterCase{"SumCountsNullAsNothing", {2, kNull, 4}, skSum, 0, 6, "6.00"},
        TFooterCase{"SumNegative", {-2, -1}, skSum, 0, -3, "-3.00"},
        TFooterCase{"CountIncludesNull", {2, kNull, 4}, skCount, 0, 3, "3"},
        TFooterCase{"CountWithNullIgnore", {2, kNull, 4}, skCount, soNullIgnore, 2, "2"},
        TFooterCase{"AverageOverAllRecords", {2, kNull, 4}, skAverage, 0, 2.0, "AVG=2.00"},
        TFooterCase{"AverageWithNullIgnore", {2, kNull, 4}, skAverage, soNullIgnore, 3.0, "AVG=3.00"},
        TFooterCase{"MinNeverNull", {kNull, 5, 3}, skMin, 0, 3, "MIN=3.00"},
        TFooterCase{"MaxNeverNull", {kNull, 5, 3}, skMax, 0, 5, "MAX=5.00"},
        TFooterCase{"OnlyNullsSum", {kNull, kNull}, skSum, 0, 0, "0.00"},
        TFooterCase{"OnlyNullsMin", {kNull}, skMin, 0, kNull, ""},
        TFooterCase{"NoRecordsSum", {}, skSum, 0, kNull, ""},
        TFooterCase{"NoRecordsCount", {}, skCount, 0, 0, "0"},
        TFooterCase{"KindNone", {1, 2}, skNone, 0, kNull, ""},
        TFooterCase{"SumOfTextIsNull", {"a", "b"}, skSum, 0, kNull, ""},
        TFooterCase{"AverageOfTextIsNull", {1, "7"}, skAverage, 0, kNull, ""},
        TFooterCase{"MinOfTextShowsText", {"b", "a", "c"}, skMin, 0, "a", "a"},
        TFooterCase{"MaxOfUncomparableIsNull", {5, "x"}, skMax, 0, kNull, ""},
        TFooterCase{"CountOfText", {"a", "b"}, skCount, 0, 2, "2"}),
    TCaseNameFromDescription());

// 1.5 + 2.25 = 3.75, shown in the locale currency format. A sum's text has no prefix when
// FormatValue's second argument is true, matching the footer display text, and carries "SUM=" when
// it is false.
TEST_F(SummaryFixture, CurrencyUsesTheLocaleCurrencyFormat) {
  FillValues({Currency::FromDouble(1.5), Currency::FromDouble(2.25)});
  TqvDataSummaryItem* item = AddFooter(skSum);
  EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(0), "$3.75");
  EXPECT_EQ(item->FormatValue(Currency::FromDouble(-3.75), true), "-$3.75");
  EXPECT_EQ(item->FormatValue(Currency::FromDouble(3.75), false), "SUM=$3.75");
}

// The average of January 1 and January 3 is January 2, and the result keeps the date type instead
// of becoming a number.
TEST_F(SummaryFixture, AverageOfDatesIsADate) {
  TDateTime first = EncodeDate(2020, 1, 1), third = EncodeDate(2020, 1, 3);
  FillValues({VarFromDateTime(first), VarFromDateTime(third)});
  AddFooter(skAverage);
  Variant value = Summary()->GetFooterSummaryValue(0);
  ASSERT_EQ(VarType(value), varDate);
  EXPECT_EQ(value.AsDateTime(), EncodeDate(2020, 1, 2));
  EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(0), "AVG=" + DateToStr(EncodeDate(2020, 1, 2)));
}

// No records are needed because FormatValue formats the given value directly. A whole day shows
// only the date, a time with a zero day part shows only the time, and both parts show date, a
// space, then time.
TEST_F(SummaryFixture, DateTextShowsTheNonZeroParts) {
  TqvDataSummaryItem* item = AddFooter(skMax);
  TDateTime day = EncodeDate(2021, 5, 6), time = EncodeTime(13, 14, 15, 0);
  EXPECT_EQ(item->FormatValue(VarFromDateTime(day), true), "MAX=" + DateToStr(day));
  EXPECT_EQ(item->FormatValue(VarFromDateTime(time), true), "MAX=" + TimeToStr(time));
  EXPECT_EQ(item->FormatValue(VarFromDateTime(day + time), true), "MAX=" + DateToStr(day) + " " + TimeToStr(time));
}

// With the item's own format, 1234.5 becomes "Total 1,234.5". Null still formats as the empty
// text, footer index 5 gives an empty text and index -1 gives Null.
TEST_F(SummaryFixture, OwnFormatAndNullIgnoredByFormatting) {
  FillValues({1234.5});
  TqvDataSummaryItem* item = AddFooter(skSum);
  item->SetFormat("Total #,##0.0");
  EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(0), "Total 1,234.5");
  EXPECT_EQ(item->FormatValue(Null(), true), "");
  EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(5), "");
  EXPECT_TRUE(VarIsNull(Summary()->GetFooterSummaryValue(-1)));
}

TEST_F(SummaryFixture, ItemWithoutFieldStaysEmpty) {
  FillValues({1, 2});
  // The item is added with a kind but no linked field; its value stays Empty rather than Null.
  Summary()->GetFooterSummaryItems()->Add()->SetKind(skSum);
  EXPECT_TRUE(VarIsEmpty(Summary()->GetFooterSummaryValue(0)));
  EXPECT_EQ(Summary()->GetFooterSummaryDisplayText(0), "");
}

// ---------------------------------------------------------------------------------------------
// Recalculation through the controller

TEST_F(SummaryFixture, FollowsValuesKindsFilterAndSelection) {
  // FooterText uses the raw value, so the text is "6" and not "6.00". Trace: 1+2+3 = 6; record 0
  // set to 10 gives 15; the max is 10; deleting record 0 leaves {2, 3}, so the max is 3.
  FillValues({1, 2, 3});
  TqvDataSummaryItem* item = AddFooter(skSum);
  EXPECT_EQ(FooterText(0), "6");
  Controller->SetValue(0, kValue, 10);
  EXPECT_EQ(FooterText(0), "15");
  item->SetKind(skMax);
  EXPECT_EQ(FooterText(0), "10");
  Controller->DeleteRecord(0);
  EXPECT_EQ(FooterText(0), "3");

  // The appended record becomes index 2 with value 7, so the records are {2, 3, 7}. With
  // soSelectedRecords and nothing selected the max is Null. Selecting rows 0 and 2 gives max(2, 7)
  // = 7, and dropping row 2 leaves 2.
  Controller->AppendRecord();
  Controller->SetValue(2, kValue, 7);
  Summary()->SetOptions(soSelectedRecords);
  EXPECT_EQ(FooterText(0), "Null");
  Controller->ChangeRowSelection(0, true);
  Controller->ChangeRowSelection(2, true);
  EXPECT_EQ(FooterText(0), "7");
  Controller->ChangeRowSelection(2, false);
  EXPECT_EQ(FooterText(0), "2");
}

// The text value makes the sum fail without the error leaving SetValue: the sum becomes Null,
// while the count in the same pass still gives 2. Writing a number back gives 1 + 5 = 6.
TEST_F(SummaryFixture, ArithmeticErrorDoesNotEscapeTheUpdate) {
  FillValues({1, 2});
  AddFooter(skSum);
  AddFooter(skCount);
  EXPECT_NO_THROW(Controller->SetValue(1, kValue, "text"));
  EXPECT_TRUE(VarIsNull(Summary()->GetFooterSummaryValue(0)));
  EXPECT_EQ(Summary()->GetFooterSummaryValue(1).AsInteger(), 2);
  Controller->SetValue(1, kValue, 5);
  EXPECT_EQ(Summary()->GetFooterSummaryValue(0).AsInteger(), 6);
}

// The handler's exception does leave SetValue, but the test expects the update notification to
// have been sent and the update lock released first. After the handler is removed, the next write
// recalculates 6 + 2 = 8.
TEST_F(SummaryFixture, FailingHandlerLeavesTheControllerUsable) {
  FillValues({1, 2});
  AddFooter(skSum);
  std::vector<std::string> log;
  Controller->OnUpdateControl = [&](TqvUpdateControlInfo*) { log.push_back("notified"); };
  Summary()->GetFooterSummaryItems()->OnSummary = [](TqvDataSummaryItems*, const TqvSummaryEventArguments&,
                                                     TqvSummaryEventOutArguments&) { throw Exception("handler"); };
  EXPECT_THROW(Controller->SetValue(0, kValue, 5), Exception);
  EXPECT_FALSE(log.empty());
  EXPECT_FALSE(Controller->IsUpdateLocked());
  Summary()->GetFooterSummaryItems()->OnSummary = nullptr;
  Controller->SetValue(0, kValue, 6);
  EXPECT_EQ(FooterText(0), "8");
}

// A controller whose IsGridMode answers true, used only to check that footers are not accumulated
// in that mode.
class TGridModeController : public TqvDataController {
  QJ_INLINE_CLASS(TGridModeController, TqvDataController)
 public:
  using TqvDataController::TqvDataController;
  bool IsGridMode() const override { return true; }
};

// Two records would give a count of 2 in normal mode; here the footer value stays 0.
TEST(SummaryGridMode, FooterIsNotAccumulated) {
  TTestItem item;
  auto* controller = New<TGridModeController>(nullptr);
  controller->AddItem(&item);
  controller->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
  controller->SetRecordCount(2);
  controller->SetValue(0, 0, 4);
  TqvDataSummaryItem* footer = controller->GetSummary()->GetFooterSummaryItems()->Add();
  footer->SetItemLink(&item);
  footer->SetKind(skCount);
  EXPECT_EQ(controller->GetSummary()->GetFooterSummaryValue(0).AsInteger(), 0);
  Free(controller);
}

// The handler is set on the footer collection, so it sees every record for every footer item in
// it. Setting RecordValue replaces a record's value and Handled leaves the record out. Trace over
// 1, 2, 3: the sum is 100 + 2 = 102 and the count is 2.
TEST_F(SummaryFixture, OnSummaryHandlerReplacesOrTakesOver) {
  FillValues({1, 2, 3});
  Summary()->GetFooterSummaryItems()->OnSummary = [](TqvDataSummaryItems*, const TqvSummaryEventArguments& AArgs,
                                                     TqvSummaryEventOutArguments& AOut) {
    if (AArgs.RecordIndex == 0) AOut.RecordValue = 100;
    if (AArgs.RecordIndex == 2) AOut.Handled = true;
  };
  AddFooter(skSum);
  TqvDataSummaryItem* count = AddFooter(skCount);
  EXPECT_EQ(Summary()->GetFooterSummaryValue(0).AsInteger(), 102);
  EXPECT_EQ(Summary()->GetFooterSummaryValue(1).AsInteger(), 2);

  // Once every record is handled, both items give Null. This differs from a sum over only Null
  // values, which gives 0.
  Summary()->GetFooterSummaryItems()->OnSummary = [](TqvDataSummaryItems*, const TqvSummaryEventArguments&,
                                                     TqvSummaryEventOutArguments& AOut) { AOut.Handled = true; };
  // Changing the kind triggers the recalculation that the new handler takes part in.
  count->SetKind(skSum);
  EXPECT_TRUE(VarIsNull(Summary()->GetFooterSummaryValue(0)));
  EXPECT_TRUE(VarIsNull(Summary()->GetFooterSummaryValue(1)));
}

// The handler changes the options while it runs, yet calls stays 1 after the footer is added and 2
// after one value change. So that request starts no further calculation.
TEST_F(SummaryFixture, AfterSummaryFiresOncePerCalculation) {
  FillValues({1, 2});
  Integer calls = 0;
  Summary()->OnAfterSummary = [&](TqvDataSummary* ASender) {
    ++calls;
    EXPECT_TRUE(ASender->IsAfterSummaryRunning());
    ASender->SetOptions(soNullIgnore);  // no new request while running
  };
  AddFooter(skSum);
  EXPECT_EQ(calls, 1);
  Controller->SetValue(0, kValue, 3);
  EXPECT_EQ(calls, 2);
}

// Removing the controller item clears the link of both the footer item and the group item. The
// footer value then becomes Empty, as for an item that was never linked.
TEST_F(SummaryFixture, RemovedItemLeavesTheSummary) {
  FillValues({1, 2});
  AddFooter(skSum);
  TqvDataSummaryItem* group = AddItem(Summary()->GetDefaultGroupSummaryItems(), kValue, skCount);
  Controller->RemoveItem(&Items[kValue]);
  EXPECT_EQ(Summary()->GetFooterSummaryItems()->GetItem(0)->GetSummedField(), nullptr);
  EXPECT_EQ(group->GetItemLink(), nullptr);
  EXPECT_TRUE(VarIsEmpty(Summary()->GetFooterSummaryValue(0)));
}

// The second controller has its own items and one record, and it is freed before those items go
// out of scope. Assign is expected to carry over the item and its format, the options and the
// after-summary handler.
TEST_F(SummaryFixture, AssignCopiesItemsOptionsAndEvents) {
  FillValues({1, 2});
  AddFooter(skSum)->SetFormat("0");
  Summary()->SetOptions(soNullIgnore);
  Summary()->OnAfterSummary = [](TqvDataSummary*) {};
  TTestItem items[3];
  auto* other = New<TqvDataController>(nullptr);
  for (TTestItem& item : items) other->AddItem(&item);
  other->SetRecordCount(1);
  other->GetSummary()->Assign(Summary());
  ASSERT_EQ(other->GetSummary()->GetFooterSummaryItems()->GetCount(), 1);
  EXPECT_EQ(other->GetSummary()->GetFooterSummaryItems()->GetItem(0)->GetFormat(), "0");
  EXPECT_EQ(other->GetSummary()->GetOptions(), soNullIgnore);
  EXPECT_TRUE(other->GetSummary()->OnAfterSummary != nullptr);
  Free(other);
}

// ---------------------------------------------------------------------------------------------
// Group summaries

TEST_F(SummaryFixture, GroupRowsShowTheirLevelItems) {
  // Group 1 holds the values 2, Null and 4, giving SUM=6.00 and COUNT=3 because the count includes
  // Null; group 2 holds only 10.
  Fill({{1, 1, 2}, {2, 1, 10}, {1, 2, kNull}, {1, 1, 4}});
  AddItem(Summary()->GetDefaultGroupSummaryItems(), kValue, skSum);
  AddItem(Summary()->GetDefaultGroupSummaryItems(), kValue, skCount);
  Group(kGroup, 0);
  EXPECT_EQ(GroupRowTexts(), (std::vector<std::string>{"(SUM=6.00, COUNT=3)", "(SUM=10.00, COUNT=1)"}));

  Group(kSub, 1);
  // After the sub grouping, the rows are group 1, sub 1, two records, sub 2, one record, then the
  // collapsed group 2: 7 rows. Sub 1 sums 2 + 4; sub 2 has only the Null, so its sum is 0.00 and
  // its count 1.
  Controller->GetGroups()->ChangeExpanding(0, true, true);
  // Group 1 (sub 1, sub 2 with its records) then group 2 collapsed.
  std::vector<std::string> texts = GroupRowTexts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[0], "(SUM=6.00, COUNT=3)");
  EXPECT_EQ(texts[1], "(SUM=6.00, COUNT=2)");
  EXPECT_EQ(texts[2], "");  // a data row
  EXPECT_EQ(texts[4], "(SUM=0.00, COUNT=1)");
  EXPECT_EQ(texts[6], "(SUM=10.00, COUNT=1)");
}

// Both records are in one group, so max is 3 and the sum is 5. The footer-positioned sum never
// appears in the group row text, which uses the set begin text, end text and separator instead of
// "(", ")" and ", ".
TEST_F(SummaryFixture, GroupTextsAndFooterPositions) {
  Fill({{1, 1, 2}, {1, 1, 3}});
  TqvDataGroupSummaryItems* items = Summary()->GetDefaultGroupSummaryItems();
  AddItem(items, kValue, skMax);
  AddItem(items, kValue, skSum, spFooter);
  Group(kGroup, 0);
  items->SetBeginText("[");
  items->SetEndText("]");
  items->SetSeparator(";");
  EXPECT_TRUE(items->IsBeginTextStored());
  EXPECT_EQ(Summary()->GetGroupSummaryDisplayText(0), "[MAX=3.00]");
  // With its only row item moved to the footer, the group row text becomes empty rather than "[]".
  items->GetItem(0)->SetPosition(spFooter);
  EXPECT_EQ(Summary()->GetGroupSummaryDisplayText(0), "");

  // Only the value item has a footer entry for row 0; another item or another row gives -1.
  EXPECT_EQ(Summary()->GetGroupFooterItemIndex(0, &Items[kValue]), 0);
  EXPECT_EQ(Summary()->GetGroupFooterItemIndex(0, &Items[kGroup]), -1);
  EXPECT_EQ(Summary()->GetGroupFooterItemIndex(1, &Items[kValue]), -1);
  // The last argument picks the summary item: 1 is the footer sum 2+3, 0 is the max, and 2 names
  // no item, so the text is empty. A row beyond the data also gives an empty text.
  EXPECT_EQ(Summary()->GetGroupFooterDisplayText(0, 0, 1), "5.00");
  EXPECT_EQ(Summary()->GetGroupFooterDisplayText(0, 0, 0), "MAX=3.00");
  EXPECT_EQ(Summary()->GetGroupFooterDisplayText(0, 0, 2), "");
  EXPECT_EQ(Summary()->GetGroupFooterDisplayText(9, 0, 0), "");
  // No grouping exists at level 1, so no summary items serve it.
  EXPECT_EQ(Summary()->GetGroupSummaryItems(1), nullptr);
}

// A Null value and an item of kind none both have the empty text; neither leaves a separator.
struct TGroupRowTextCase {
  const char* Name;
  std::vector<TqvSummaryKind> kinds;
  const char* text;
  // Lets the test framework print the case by its name in failure messages.
  friend void PrintTo(const TGroupRowTextCase& c, std::ostream* os) { *os << c.Name; }
};

// Both records hold Null, so max is Null and shows no text, while count is 2. Kind none also shows
// no text. The empty texts are dropped together with their separators, and with nothing left even
// the brackets go.
const TGroupRowTextCase kGroupRowTexts[] = {
    {"none before count", {skNone, skCount}, "(COUNT=2)"},
    {"none after count", {skCount, skNone}, "(COUNT=2)"},
    {"a Null max before count", {skMax, skCount, skNone}, "(COUNT=2)"},
    {"a Null max between counts", {skCount, skMax, skCount}, "(COUNT=2, COUNT=2)"},
    {"nothing but empty texts", {skNone, skMax}, ""},
};

class GroupRowTexts : public SummaryFixture, public ::testing::WithParamInterface<TGroupRowTextCase> {};

TEST_P(GroupRowTexts, SkipEmptyItemTextsWhereverTheyStand) {
  const TGroupRowTextCase& test = GetParam();
  // Two Null records in one group make every max Null and every count 2.
  Fill({{1, 1, kNull}, {1, 1, kNull}});
  for (TqvSummaryKind kind : test.kinds) AddItem(Summary()->GetDefaultGroupSummaryItems(), kValue, kind);
  Group(kGroup, 0);
  EXPECT_EQ(Summary()->GetGroupSummaryDisplayText(0), test.text);
}

INSTANTIATE_TEST_SUITE_P(Cases, GroupRowTexts, ::testing::ValuesIn(kGroupRowTexts),
                         TCaseNameFromDescription());

// Data: group 1 has (sub 1, 2) and (sub 2, 3), and group 2 has (sub 2, 4). Level 0 keeps the
// default items, while level 1, grouped by the sub item, takes the items of the summary group
// linked to it.
TEST_F(SummaryFixture, SummaryGroupsServeTheirLinkedLevel) {
  Fill({{1, 1, 2}, {1, 2, 3}, {2, 2, 4}});
  AddItem(Summary()->GetDefaultGroupSummaryItems(), kValue, skCount);
  TqvDataSummaryGroup* first = Summary()->GetSummaryGroups()->Add();
  first->GetLinks()->Add()->SetItemLink(&Items[kSub]);
  AddItem(first->GetSummaryItems(), kValue, skSum);
  Group(kGroup, 0);
  Group(kSub, 1);
  EXPECT_EQ(Summary()->GetGroupSummaryItems(0), Summary()->GetDefaultGroupSummaryItems());
  EXPECT_EQ(Summary()->GetGroupSummaryItems(1), first->GetSummaryItems());
  // Only group 1 is expanded, one level deep, so its sub rows show their sums and no data rows
  // appear.
  Controller->GetGroups()->ChangeExpanding(0, true, false);
  EXPECT_EQ(GroupRowTexts(), (std::vector<std::string>{"(COUNT=2)", "(SUM=2.00)", "(SUM=3.00)", "(COUNT=1)"}));

  // Linking a second summary group to the same item takes the link away from the first. The first
  // group's link is cleared, and level 1 is then served by the second group.
  TqvDataSummaryGroup* second = Summary()->GetSummaryGroups()->Add();
  second->GetLinks()->Add()->SetItemLink(&Items[kSub]);
  EXPECT_EQ(first->GetLinks()->GetItem(0)->GetItemLink(), nullptr);
  EXPECT_EQ(Summary()->GetSummaryGroups()->FindByItemLink(&Items[kSub]), second);
  EXPECT_EQ(Summary()->GetGroupSummaryItems(1), second->GetSummaryItems());
}

}  // namespace

namespace {

// An owner that changes its controller's data while it finishes loading, as a stored view does.
class TLoadingOwner : public TComponent {
  QJ_INLINE_CLASS(TLoadingOwner, TComponent)
 public:
  using TComponent::TComponent;
  // Set by the test before loading ends.
  TqvDataController* Controller = nullptr;
  // Stays -1 until Loaded runs; it then holds the after-summary count seen before the controller
  // is told that its owner has loaded.
  Integer CallsBeforeLoaded = -1;
  // Points to the test's counter of after-summary calls.
  Integer* Calls = nullptr;

 protected:
  // The value is changed before OwnerLoaded, the counter is recorded, then the base Loaded runs
  // and finally the controller is told its owner has loaded.
  void Loaded() override {
    Controller->SetValue(0, 0, 5);
    CallsBeforeLoaded = *Calls;
    inherited::Loaded();
    Controller->OwnerLoaded();
  }
};

// The test expects no after-summary call during loading, none even after the write inside Loaded,
// and exactly one after EndLoading. The count footer over one record then reads 1.
TEST(SummaryLoading, AfterSummaryWaitsForTheOwner) {
  TTestItem item;
  auto* owner = New<TLoadingOwner>(nullptr);
  auto* controller = New<TqvDataController>(owner);
  owner->Controller = controller;
  controller->AddItem(&item);
  controller->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
  controller->SetRecordCount(1);
  TqvDataSummaryItem* footer = controller->GetSummary()->GetFooterSummaryItems()->Add();
  footer->SetItemLink(&item);
  footer->SetKind(skCount);
  Integer calls = 0;
  owner->Calls = &calls;
  controller->GetSummary()->OnAfterSummary = [&](TqvDataSummary*) { ++calls; };
  owner->BeginLoading();
  controller->SetValue(0, 0, 4);  // read from the stream: no summary step
  EXPECT_EQ(calls, 0);
  owner->EndLoading();
  EXPECT_EQ(owner->CallsBeforeLoaded, 0);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(controller->GetSummary()->GetFooterSummaryValue(0).AsInteger(), 1);
  Free(controller);
  Free(owner);
}

}  // namespace
