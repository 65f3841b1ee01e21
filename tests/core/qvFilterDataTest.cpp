/*
 * Tests a data filter criteria bound to a data controller through a test controller that maps
 * column objects to IDs, captions and "F_"-prefixed field names, and counts refreshes. The fixture
 * builds an owner component, a controller with an integer "Radio" item and a string "Name" item,
 * and a filter whose change event is counted. The tests check matching, captions and filter text,
 * how values are read by value type, when changes refresh and notify, streaming by IDs,
 * assignment, removal of conditions and the value lists.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "core/qvData.h"
#include "core/qvFilter.h"
#include "platform/rtl/Streams.h"

namespace {

// A column as a grid hands it to the controller: an object with a persistent ID and a caption.
struct TTestColumn : public TObject {
  TTestColumn(Integer AID, String ACaption) : ID(AID), Caption(std::move(ACaption)) {}
  Integer ID;
  String Caption;
};

// Lets each test set the value source and grid mode the filter sees and count the refreshes the
// filter causes.
class TTestDataController : public TqvDataController {
  QJ_INLINE_CLASS(TTestDataController, TqvDataController)
 public:
  using TqvDataController::TqvDataController;

  // Any object that is not a TTestColumn gives -1.
  Integer GetItemID(TObject* AItem) const override {
    auto* column = dynamic_cast<TTestColumn*>(AItem);
    return column ? column->ID : -1;
  }
  // The static_cast relies on every added item being a TTestColumn, as radio and name are.
  String GetItemDisplayName(Integer AItemIndex) const override {
    return static_cast<TTestColumn*>(GetItem(AItemIndex))->Caption;
  }
  // "Radio" becomes "F_Radio", the name the filter text shows, as in "(F_Radio = '0')".
  String GetItemFilterFieldName(Integer AItemIndex) const override {
    return "F_" + GetItemDisplayName(AItemIndex);
  }
  // Every item reports the same source; the sorting test switches it between 0 and 1.
  Integer GetItemValueSource(Integer) const override { return ValueSource; }
  bool IsGridMode() const override { return GridMode; }
  // Counts the refresh before running the base behaviour.
  void Refresh() override {
    ++Refreshes;
    inherited::Refresh();
  }

  Integer ValueSource = 1;
  // When true, the filter reports not filtering and value lists hold only the special entries.
  bool GridMode = false;
  int Refreshes = 0;
};

class DataFilterTest : public ::testing::Test {
 protected:
  // Items must be added before their value types can be changed by index 0 and 1, and the filter
  // is made after both.
  DataFilterTest() {
    owner = New<TComponent>(nullptr);
    controller = New<TTestDataController>(owner);
    controller->AddItem(&radio);
    controller->AddItem(&name);
    controller->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
    controller->ChangeValueTypeClass(1, TqvStringValueType::Class());
    filter = New<TqvDataFilterCriteria>(controller);
    filter->OnChanged = [this](TObject*) { ++changes; };
  }
  // Frees the filter before the controller it was made for, and the owner last.
  ~DataFilterTest() override {
    Free(filter);
    Free(controller);
    Free(owner);
  }

  // Appends records with these values of the radio item (Null leaves it blank).
  void AddRadioValues(std::initializer_list<Variant> AValues) {
    // A Null value leaves the appended record unwritten, so it reads as blank.
    for (const Variant& value : AValues) {
      Integer record = controller->AppendRecord();
      if (!VarIsNull(value)) controller->SetValue(record, 0, value);
    }
  }

  // Builds a value list for one item and returns its entry texts in list order, special entries
  // first.
  std::vector<String> ValueListTexts(Integer AItemIndex) {
    auto list = filter->CreateValueList();
    // Load is reached through the data value list type, not through the type CreateValueList
    // returns.
    static_cast<TqvDataFilterValueList*>(list.get())->Load(AItemIndex);
    std::vector<String> texts;
    for (Integer i = 0; i < list->GetCount(); ++i) texts.push_back(list->GetItem(i).EntryText);
    return texts;
  }

  TTestColumn radio{7, "Radio"};
  TTestColumn name{9, "Name"};
  TComponent* owner;
  TTestDataController* controller;
  TqvDataFilterCriteria* filter;
  int changes = 0;
};

using TextList = std::vector<String>;

// Record 0 holds 0 and matches, record 1 holds 1 and does not; the caption shows the display name,
// while the text shows the field name and quotes the string value.
TEST_F(DataFilterTest, ConditionsOnColumnsUseTheControllersFields) {
  AddRadioValues({0, 1, 0});
  TqvFilterCriteriaItem* item = filter->AddItem(nullptr, &radio, okEqual, "0", "0");
  auto* dataItem = dynamic_cast<TqvDataFilterCriteriaItem*>(item);
  ASSERT_NE(dataItem, nullptr);
  EXPECT_EQ(dataItem->GetField(), controller->GetField(0));
  EXPECT_EQ(item->GetItemLink(), &radio);
  EXPECT_EQ(filter->FindItemByItemLink(&radio), item);
  EXPECT_EQ(filter->FindItemByItemLink(controller->GetField(0)), item);
  EXPECT_TRUE(filter->IsRecordMatching(0));
  EXPECT_FALSE(filter->IsRecordMatching(1));
  EXPECT_EQ(filter->GetFilterCaption(), "(Radio = 0)");
  EXPECT_EQ(filter->GetFilterText(), "(F_Radio = '0')");
}

// A text condition reads each record's stored text as it stands: inline and on the heap,
// Null, a record never written, the new record's own (an internal record), with case as the
// options say.
TEST_F(DataFilterTest, TextConditionsReadEveryKindOfStoredText) {
  // The second text has 40 characters before " HD", so it is far longer than the others.
  const Variant texts[] = {"ZDF HD", String(40, 'x') + " HD", Null(), "arte", "zdf hd"};
  for (const Variant& text : texts) {
    Integer record = controller->AppendRecord();
    if (!VarIsNull(text)) controller->SetValue(record, 1, text);
  }
  // Record 5 is appended but never written; the new record then gets its own text.
  controller->AppendRecord();
  const Integer fresh = controller->GetNewRecordIndex();
  controller->SetValue(fresh, 1, "3sat HD");
  const Integer records[] = {0, 1, 2, 3, 4, 5, fresh};
  struct TCase {
    TqvFilterCriteriaOptions Options;
    const char* Pattern;
    std::vector<bool> Matches;
  } cases[] = {
      {0, "%HD%", {true, true, false, false, false, false, true}},
      {fcoCaseInsensitive, "%hd%", {true, true, false, false, true, false, true}},
      {0, "zdf%", {false, false, false, false, true, false, false}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Pattern);
    // Clearing first leaves exactly one condition for each case.
    filter->Clear();
    filter->SetOptions(c.Options);
    filter->AddItem(nullptr, &name, okLike, c.Pattern, c.Pattern);
    for (size_t i = 0; i < std::size(records); ++i)
      EXPECT_EQ(filter->IsRecordMatching(records[i]), c.Matches[i]) << "record " << records[i];
  }
}

// A condition reads a record's value as the field's value type gives it, of the same Variant
// type: also when the value type changes between two reads of the same condition, into a room
// that held a value of another kind, for a blank record and for the new record (internal).
TEST_F(DataFilterTest, ConditionsReadValuesAsTheFieldsValueTypeGivesThem) {
  // The two "again" cases return to Smallint and Integer after other types, so the room last held
  // a value of another kind.
  const struct {
    const char* Name;
    TqvValueTypeClass Type;
    Variant Value;
  } cases[] = {
      {"Smallint", TqvSmallintValueType::Class(), short(-7)},
      {"Integer", TqvIntegerValueType::Class(), -70000},
      {"Word", TqvWordValueType::Class(), static_cast<unsigned short>(65000)},
      {"LargeInt", TqvLargeIntValueType::Class(), Int64(-1) << 40},
      {"String", TqvStringValueType::Class(), "ZDF HD"},
      {"Float", TqvFloatValueType::Class(), 2.5},
      {"Boolean", TqvBooleanValueType::Class(), true},
      {"Smallint again", TqvSmallintValueType::Class(), short(12)},
      {"Integer again", TqvIntegerValueType::Class(), 5},
  };
  AddRadioValues({Null(), Null()});
  TqvFilterCriteriaItem* item = filter->AddItem(nullptr, &radio, okEqual, 0, "0");
  // Starts as text, so the first read puts a number into a room that held a string.
  Variant room = "a text read before";
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    controller->ChangeValueTypeClass(0, c.Type);
    const Integer fresh = controller->GetNewRecordIndex();
    // Record 0 and the new record get the value while record 1 stays blank.
    controller->SetValue(0, 0, c.Value);
    controller->SetValue(fresh, 0, c.Value);
    for (Integer record : {Integer(0), Integer(1), fresh}) {
      const Variant expected = controller->GetValue(record, 0);
      item->ReadDataValue(record, room);
      EXPECT_EQ(VarType(room), VarType(expected)) << "record " << record;
      EXPECT_TRUE(VarSameValue(room, expected)) << "record " << record;
    }
    // With the condition equal to the stored value, records 0 and fresh match and the blank record
    // 1 does not.
    item->SetValue(c.Value);
    EXPECT_TRUE(filter->IsRecordMatching(0));
    EXPECT_FALSE(filter->IsRecordMatching(1));
    EXPECT_TRUE(filter->IsRecordMatching(fresh));
  }
}

// The stranger column is never added, so no field backs the condition and it reads blank: equal to
// Null matches record 0 even though it holds 5.
TEST_F(DataFilterTest, AConditionWithoutFieldReadsBlank) {
  AddRadioValues({5});
  TTestColumn stranger{99, "Stranger"};
  TqvFilterCriteriaItem* item = filter->AddItem(nullptr, &stranger, okEqual, Null(), "");
  EXPECT_EQ(item->GetItemLink(), nullptr);
  EXPECT_EQ(item->GetFieldCaption(), "");
  EXPECT_TRUE(filter->IsRecordMatching(0));
}

TEST_F(DataFilterTest, ChangesRefreshTheControllerAndNotify) {
  filter->SetActive(true);  // an empty filter notifies but does not filter
  EXPECT_EQ(controller->Refreshes, 1);
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(filter->IsFiltering());
  filter->AddItem(nullptr, &radio, okEqual, 0, "0");
  EXPECT_EQ(controller->Refreshes, 2);
  EXPECT_TRUE(filter->IsFiltering());
  filter->SetActive(true);
  EXPECT_EQ(changes, 2);
  // Grid mode alone turns IsFiltering off without touching Active.
  controller->GridMode = true;
  EXPECT_FALSE(filter->IsFiltering());
  controller->GridMode = false;
  // Deactivating notifies once more, taking the count from 2 to 3.
  filter->SetActive(false);
  EXPECT_FALSE(filter->IsFiltering());
  EXPECT_EQ(changes, 3);
}

// Nothing refreshes or notifies while the owner loads; after loading ends, deactivating the filter
// activated during loading gives exactly one notification.
TEST_F(DataFilterTest, StaysQuietWhileTheOwnerLoads) {
  owner->BeginLoading();
  filter->AddItem(nullptr, &radio, okEqual, 0, "0");
  filter->SetActive(true);
  EXPECT_EQ(controller->Refreshes, 0);
  EXPECT_EQ(changes, 0);
  owner->EndLoading();
  filter->SetActive(false);
  EXPECT_EQ(changes, 1);
}

TEST_F(DataFilterTest, DestructionDoesNotNotify) {
  filter->AddItem(nullptr, &radio, okEqual, 0, "0");
  filter->SetActive(true);
  changes = 0;
  // Freeing an active filter with a condition fires no change event; the pointer is cleared so the
  // fixture does not free it a second time.
  Free(filter);
  filter = nullptr;
  EXPECT_EQ(changes, 0);
}

TEST_F(DataFilterTest, StreamsLinkItemsByTheControllersIDs) {
  filter->AddItem(nullptr, &name, okLike, "a%", "a%");
  TMemoryStream stream;
  filter->WriteData(&stream);
  const Byte* bytes = static_cast<const Byte*>(stream.Memory());
  // marker, root kind, count, list flag, operator kind, text length, "a%", then the ID 9
  EXPECT_EQ(bytes[9 + 1 + 1 + 4 + 2], 9);

  // The copy reads the same bytes from the start; ID 9 links its item back to the Name column.
  TqvDataFilterCriteria* copy = New<TqvDataFilterCriteria>(controller);
  stream.SetPosition(0);
  copy->ReadData(&stream);
  EXPECT_EQ(copy->FindItemByItemLink(&name), copy->GetRoot()->GetItem(0));
  EXPECT_EQ(copy->GetFilterText(), "(F_Name LIKE 'a%')");
  Free(copy);
}

// Assign copies the active state and the value list handler, so loading the copy's list calls the
// original lambda once.
TEST_F(DataFilterTest, AssignCopiesActiveAndTheValueListEvent) {
  filter->AddItem(nullptr, &radio, okEqual, 1, "1");
  filter->SetActive(true);
  int calls = 0;
  filter->OnGetValueList = [&](TqvFilterCriteria*, Integer, TqvDataFilterValueList*) { ++calls; };
  TqvDataFilterCriteria* copy = New<TqvDataFilterCriteria>(controller);
  copy->Assign(filter);
  EXPECT_TRUE(copy->GetActive());
  EXPECT_TRUE(copy->IsFiltering());
  // An integer value is written unquoted, unlike the string '0' in the first test.
  EXPECT_EQ(copy->GetFilterText(), "(F_Radio = 1)");
  auto list = copy->CreateValueList();
  static_cast<TqvDataFilterValueList*>(list.get())->Load(0);
  EXPECT_EQ(calls, 1);
  Free(copy);
}

TEST_F(DataFilterTest, RemovingAColumnRemovesItsConditions) {
  filter->AddItem(nullptr, &radio, okEqual, 1, "1");
  filter->AddItem(nullptr, &name, okEqual, "x", "x");
  // Removing the Radio column's conditions leaves only the Name condition.
  filter->RemoveItemByItemLink(&radio);
  EXPECT_EQ(filter->GetFilterText(), "(F_Name = 'x')");
}

// ---------------------------------------------------------------------------------------------
// Value lists

TEST_F(DataFilterTest, ValueListHoldsTheSpecialEntriesAndTheDistinctValues) {
  // Values 3, 1, 3, Null, 2: the blank record adds the blank entries, and the distinct values
  // follow once each, ascending.
  AddRadioValues({3, 1, 3, Null(), 2});
  EXPECT_EQ(ValueListTexts(0), (TextList{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1", "2", "3"}));
}

TEST_F(DataFilterTest, ValueListWithoutBlankRecordsHasNoBlankEntries) {
  AddRadioValues({3, 1});
  EXPECT_EQ(ValueListTexts(0), (TextList{"(All)", "(Custom...)", "1", "3"}));
}

TEST_F(DataFilterTest, ValueListStopsAtMaxValueListCount) {
  // With the limit at 4, the value 2 is left out while the blank record still gives the blank
  // entries.
  filter->SetMaxValueListCount(4);
  AddRadioValues({3, 1, 3, 2, Null()});
  EXPECT_EQ(ValueListTexts(0), (TextList{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)", "1", "3"}));
}

TEST_F(DataFilterTest, ValueListSortsByDisplayTextUnlessTheItemGivesValues) {
  // Records hold "b", "A" and "c"; none is blank, so values start at index 2 after the two special
  // entries.
  for (const char* text : {"b", "A", "c"}) controller->SetValue(controller->AppendRecord(), 1, text);
  filter->SetOptions(fcoCaseInsensitive);
  controller->ValueSource = 0;
  auto list = filter->CreateValueList();
  static_cast<TqvDataFilterValueList*>(list.get())->Load(1);
  // With value source 0 and case ignored, "A" sorts before "b" by display text.
  EXPECT_TRUE(list->GetSortByDisplayText());
  EXPECT_EQ(list->GetItem(2).EntryText, "A");
  EXPECT_EQ(list->GetItem(3).EntryText, "b");
  controller->ValueSource = 1;
  // Reloading the same list with value source 1 turns display-text sorting off.
  static_cast<TqvDataFilterValueList*>(list.get())->Load(1);
  EXPECT_FALSE(list->GetSortByDisplayText());
}

TEST_F(DataFilterTest, ValueListInGridModeAssumesBlanksAndReadsNoValues) {
  AddRadioValues({3, 1});
  // In grid mode the blank entries appear although no record is blank, and the values 1 and 3 are
  // not read.
  controller->GridMode = true;
  EXPECT_EQ(ValueListTexts(0), (TextList{"(All)", "(Custom...)", "(Blanks)", "(NonBlanks)"}));
}

TEST_F(DataFilterTest, ValueListEventRunsLastAndMayChangeEntries) {
  AddRadioValues({0, 1});
  // The handler sees the finished list (All), (Custom...), 0, 1, renames the last two entries and
  // deletes the custom entry.
  filter->OnGetValueList = [&](TqvFilterCriteria* ASender, Integer AItemIndex, TqvDataFilterValueList* AList) {
    EXPECT_EQ(ASender, filter);
    EXPECT_EQ(AItemIndex, 0);
    AList->GetItem(AList->GetCount() - 2).EntryText = "TV";
    AList->GetItem(AList->GetCount() - 1).EntryText = "Radio";
    AList->Delete(AList->IndexOfKind(fvkCustom));
  };
  EXPECT_EQ(ValueListTexts(0), (TextList{"(All)", "TV", "Radio"}));
}

}  // namespace
