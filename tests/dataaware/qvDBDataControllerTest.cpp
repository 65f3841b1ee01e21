// The dataset controller: fields bound by name, value types, key fields, lookup fields,
// master-detail with range and query details, and what a reload keeps by key.
#include <algorithm>

#include "core/qvClasses.h"
#include "core/qvVariants.h"
#include "platform/rtl/StringList.h"
#include "tests/dataaware/qvDBDataTestSupport.h"
#include "support/CaseNames.h"

namespace qvDBDataControllerTests {

// Fixture for the controller tests, with a data change the reload tests share and a reader that
// turns the selection into record texts.
class DBControllerTest : public TqvDBControllerTest {
 public:
  // Channels 1 and 6 go, channel 0 comes, and the table reads its records again.
  void ReplaceChannelsAndRefresh() {
    // Deleting and inserting in one change means a kept selection must follow the records
    // themselves: rows after a deleted record move up, and the new record adds a row.
    Db->ExecSQL("DELETE FROM Channels WHERE Id IN (1, 6)");
    Db->ExecSQL("INSERT INTO Channels (Id, Name, Freq) VALUES (0, 'Ch0', 0)");
    // The table sees the SQL changes only once it rereads them here, and the controller's reload
    // follows from that.
    Table->Refresh();
  }
  // The first item's text of each selected record, in the selection's order.
  static std::vector<String> SelectedTexts(TqvCustomDataController* AController) {
    // Selection indices are row indices, so each one goes through GetRowInfo to its record index
    // before Text reads item 0. Under sorting or grouping the two indices differ.
    std::vector<String> selected;
    for (Integer i = 0; i < AController->GetSelectedCount(); ++i)
      selected.push_back(Text(AController, AController->GetRowInfo(AController->GetSelectedRowIndex(i)).RecordIndex, 0));
    return selected;
  }
};

// ---------------------------------------------------------------------------------------------
// Fields by name

TEST_F(DBControllerTest, TwoItemsOnOneFieldShareStorageUntilOneIsRenamed) {
  OpenChannels(3);
  // "Name" and "name" find the same dataset field, so the names match without regard to case. The
  // second item refers to the first and shares its storage instead of holding its own.
  TCountingDBController* c = MakeController({"Name", "name", "Freq"});
  TqvDBDataField* first = c->GetDBField(0);
  TqvDBDataField* second = c->GetDBField(1);
  EXPECT_EQ(second->GetReferenceField(), first);
  EXPECT_EQ(second->GetStorageDef(), first->GetStorageDef());
  EXPECT_EQ(second->GetField(), Field("Name"));
  // Because the storage is shared, both columns read the same values.
  EXPECT_EQ(Column(c, 1), Column(c, 0));
  // Rebinding item 0 to Freq hands the Name storage to item 1. Item 0, now a second item on Freq,
  // refers to item 2.
  c->SetItemFieldName(0, "Freq");
  EXPECT_EQ(second->GetReferenceField(), nullptr) << "the other one keeps the storage";
  EXPECT_EQ(Column(c, 1), (std::vector<String>{"Ch1", "Ch2", "Ch3"}));
  // OpenChannels gives record n the name Ch n and Freq 10000 + 10 n, so the third record reads Ch3
  // and 10030.
  EXPECT_EQ(Column(c, 0), (std::vector<String>{"10010", "10020", "10030"}));
  EXPECT_EQ(first->GetReferenceField(), c->GetDBField(2)) << "now it shares Freq's";
}

TEST_F(DBControllerTest, AnUnknownNameGivesNoValuesAndKeepsItsOwnValueType) {
  OpenChannels(2);
  // "Nope" matches no field of the channels table, so item 0 stays unbound and shows "-" for each
  // record.
  TCountingDBController* c = MakeController({"Nope", "Name"});
  EXPECT_EQ(c->GetItemField(0), nullptr);
  EXPECT_EQ(Column(c, 0), (std::vector<String>{"-", "-"}));
  // An unbound item keeps the value type set on it.
  c->ChangeValueTypeClass(0, TqvIntegerValueType::Class());
  EXPECT_EQ(c->GetItemValueTypeClass(0), TqvIntegerValueType::Class());
  // For a bound item the change has no effect and the type comes from the field, so Name stays a
  // string.
  c->ChangeValueTypeClass(1, TqvIntegerValueType::Class());
  EXPECT_EQ(c->GetItemValueTypeClass(1), TqvStringValueType::Class()) << "a bound item follows its field";
  // Only two items exist, so index 5 is out of range and raises.
  EXPECT_THROW(c->SetItemFieldName(5, "Name"), EqvInvalidDataControllerOperation);
}

// One case: a column of Types and the class name its item's value type must have.
struct TValueTypeCase {
  const char* Column;
  const char* ValueType;
};

class ValueTypeTest : public TqvDBControllerTest, public ::testing::WithParamInterface<TValueTypeCase> {};

TEST_P(ValueTypeTest, TheValueTypeFollowsTheFieldType) {
  // One column per SQL type. The table stays empty because only the field types are read.
  Db->ExecSQL(
      "CREATE TABLE Types (Id INTEGER PRIMARY KEY, S VARCHAR(10), Sm SMALLINT, I INT, W WORD, B BOOLEAN, F REAL, "
      "C CURRENCY, Bcd DECIMAL(10,2), D DATE, T TIME, Dt DATETIME, Ws NVARCHAR(5), L BIGINT, Fmt DECIMAL(20,6), "
      "M MEMO, Bl BLOB, Fc CHAR(3), Ts TIMESTAMP)");
  Table->SetTableName("Types");
  Table->Open();
  TCountingDBController* c = MakeController({GetParam().Column});
  EXPECT_STREQ(c->GetItemValueTypeClass(0)->ClassName(), GetParam().ValueType);
}

// DECIMAL(10,2) maps to currency while DECIMAL(20,6) maps to FMTBcd, and MEMO, BLOB, CHAR and
// TIMESTAMP all get the variant type. Each case is named after its column.
INSTANTIATE_TEST_SUITE_P(
    Types, ValueTypeTest,
    ::testing::Values(TValueTypeCase{"Id", "TqvIntegerValueType"}, TValueTypeCase{"S", "TqvStringValueType"},
                      TValueTypeCase{"Sm", "TqvSmallintValueType"}, TValueTypeCase{"I", "TqvIntegerValueType"},
                      TValueTypeCase{"W", "TqvWordValueType"}, TValueTypeCase{"B", "TqvBooleanValueType"},
                      TValueTypeCase{"F", "TqvFloatValueType"}, TValueTypeCase{"C", "TqvCurrencyValueType"},
                      TValueTypeCase{"Bcd", "TqvCurrencyValueType"}, TValueTypeCase{"D", "TqvDateTimeValueType"},
                      TValueTypeCase{"T", "TqvDateTimeValueType"}, TValueTypeCase{"Dt", "TqvDateTimeValueType"},
                      TValueTypeCase{"Ws", "TqvWideStringValueType"}, TValueTypeCase{"L", "TqvLargeIntValueType"},
                      TValueTypeCase{"Fmt", "TqvFMTBcdValueType"}, TValueTypeCase{"M", "TqvVariantValueType"},
                      TValueTypeCase{"Bl", "TqvVariantValueType"}, TValueTypeCase{"Fc", "TqvVariantValueType"},
                      TValueTypeCase{"Ts", "TqvVariantValueType"}),
    [](const auto& info) { return String(info.param.Column); });

TEST_F(DBControllerTest, ASubFieldHasOneParent) {
  OpenChannels(1);
  // The semicolon list makes one item whose field has a sub field per name, Name first and then
  // Freq.
  TCountingDBController* c = MakeController({"Name;Freq"});
  TqvDBDataField* field = c->GetDBField(0);
  ASSERT_EQ(field->GetSubFieldCount(), 2);
  EXPECT_EQ(field->GetSubField(1)->GetField(), Field("Freq"));
  try {
    // The sub field still belongs to field, so adding it to a new key field raises instead of
    // moving it.
    c->CreateKeyField()->AddSubField(field->GetSubField(0));
    FAIL();
  } catch (const EqvInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message(), "ADataField.FParentField <> nil");
  }
}

// ---------------------------------------------------------------------------------------------
// Key fields

TEST_F(DBControllerTest, TwoKeyFieldsGiveAnArrayAndFindOnlyByAnArray) {
  OpenChannels(4);
  TCountingDBController* c = MakeController({"Id", "Name"});
  // Key fields need not be items: Freq is part of the key here, though only Id and Name are items.
  c->SetKeyFieldNames("Name;Freq");
  // With two key fields the key is a variant array in the order of the names, so record 2 gives
  // Ch3 and 10030.
  Variant key = c->GetKeyValues(2);
  ASSERT_TRUE(VarIsArray(key));
  EXPECT_EQ(VarToStr(key.GetElement(0)), "Ch3");
  EXPECT_EQ(key.GetElement(1).AsInteger(), 10030);
  // A match needs an array with one value per key field, and each value must be equal.
  EXPECT_EQ(c->FindRecordIndexByKey(VarArrayOf({"Ch4", 10040})), 3);
  EXPECT_EQ(c->FindRecordIndexByKey(VarArrayOf({"Ch4", 1})), -1);
  EXPECT_EQ(c->FindRecordIndexByKey("Ch4"), -1) << "a plain value where two keys want an array";
  EXPECT_EQ(c->FindRecordIndexByKey(VarArrayOf({"Ch4"})), -1) << "too few values";
  // LocateByKey moves both the controller's focus and the dataset cursor, here to channel 2.
  EXPECT_TRUE(c->LocateByKey(VarArrayOf({"Ch2", 10020})));
  EXPECT_EQ(Focused(c), "2");
  EXPECT_EQ(CurrentId(), 2);
  EXPECT_FALSE(c->LocateByKey(VarArrayOf({"Ch9", 1})));
  // There are four records, so index 9 raises rather than giving Null.
  EXPECT_THROW(c->GetKeyValues(9), EqvInvalidDataControllerOperation);
}

TEST_F(DBControllerTest, OneKeyFieldGivesAPlainValueAndNoKeyNull) {
  OpenChannels(2);
  TCountingDBController* c = MakeController({"Name"});
  // Without key fields a record's key is Null and key navigation is off.
  EXPECT_TRUE(VarIsNull(c->GetKeyValues(0)));
  EXPECT_FALSE(c->IsKeyNavigation());
  c->SetKeyFieldNames("Id");
  EXPECT_TRUE(c->IsKeyNavigation());
  EXPECT_EQ(c->GetKeyValues(1).AsInteger(), 2);
  // An empty list clears the key field altogether.
  c->SetKeyFieldNames("");
  EXPECT_EQ(c->GetKeyField(), nullptr);
  EXPECT_FALSE(c->IsKeyNavigation());
}

TEST_F(DBControllerTest, TheDataSetsCursorIsFoundByKey) {
  OpenChannels(5);
  TCountingDBController* c = MakeController({"Id"});
  c->SetKeyFieldNames("Id");
  // Sorted descending, the five records show as 5, 4, 3, 2, 1, so Id 2 sits at row 3.
  c->ChangeSorting(0, soDescending);
  // Moving the dataset cursor moves the controller's focus to the matching record.
  Table->Locate("Id", 2, 0);
  EXPECT_EQ(Focused(c), "2");
  EXPECT_EQ(c->GetFocusedRowIndex(), 3);
  // Next follows the dataset's own order, from Id 2 to Id 3, which is one row up in the sorted
  // view.
  Table->Next();
  EXPECT_EQ(Focused(c), "3");
}

// ---------------------------------------------------------------------------------------------
// Lookup fields

class LookupFieldTest : public TqvDBControllerTest {
 public:
  // The fields are attached to Table in code before it opens. Among them is Kind, which maps each
  // channel's Radio flag to a Label from Kinds: 0 to TV, 1 to Radio.
  void SetUp() override {
    CreateChannels(4);
    Db->ExecSQL("CREATE TABLE Kinds (Radio BOOLEAN, Label VARCHAR(10))");
    Db->ExecSQL("INSERT INTO Kinds VALUES (0, 'TV'), (1, 'Radio')");
    AddField(New<TAutoIncField>(Owner.get()), "Id");
    AddField(New<TStringField>(Owner.get()), "Name");
    AddField(New<TBooleanField>(Owner.get()), "Radio");
    Lookup = New<TStringField>(Owner.get());
    Lookup->SetFieldName("Kind");
    Lookup->SetFieldKind(fkLookup);
    Lookup->SetKeyFields("Radio");
    Lookup->SetLookupDataSet(MakeQuery("SELECT * FROM Kinds"));
    Lookup->SetLookupKeyFields("Radio");
    Lookup->SetLookupResultField("Label");
    Lookup->SetDataSet(Table);
    Table->Open();
  }
  // Names a field and attaches it to Table. Owner owns it.
  void AddField(TField* AField, const char* AName) {
    AField->SetFieldName(AName);
    AField->SetDataSet(Table);
  }
  // The Kind lookup field built by SetUp.
  TStringField* Lookup = nullptr;
};

TEST_F(LookupFieldTest, ALookupColumnCarriesItsKeyFieldAndFiltersOnIt) {
  TCountingDBController* c = MakeController({"Name", "Kind"});
  TqvDBDataField* field = c->GetDBField(1);
  // A lookup item carries its key field Radio as its only sub field.
  ASSERT_TRUE(field->IsLookup());
  ASSERT_EQ(field->GetSubFieldCount(), 1);
  EXPECT_EQ(field->GetSubField(0)->GetField(), Field("Radio"));
  // Records 0 and 2 have Radio set, so they show Radio, and the other two show TV.
  EXPECT_EQ(Column(c, 1), (std::vector<String>{"Radio", "TV", "Radio", "TV"}));
  // Filtering and grouping go by the key, not the label text. Record 0 filters on true and record
  // 1 groups on false.
  EXPECT_EQ(c->GetItemFilterFieldName(1), "Radio");
  EXPECT_TRUE(c->GetFilterValue(0, field).AsBoolean());
  EXPECT_FALSE(c->GetGroupingValue(1, field).AsBoolean());
  // The lookup's values can't be read as stored values.
  EXPECT_FALSE(c->CanReadStoredValues(field));
  // Edits go through the key, so the item can be modified only while Radio can: making Radio
  // read-only makes the item read-only too.
  EXPECT_TRUE(field->CanModifyBySource(evsKey));
  EXPECT_FALSE(field->CanModifyBySource(evsValue)) << "a lookup is edited by its key";
  Field("Radio")->SetReadOnly(true);
  EXPECT_FALSE(field->CanModifyBySource(evsKey));
}

TEST_F(LookupFieldTest, ALookupColumnIsEditedByItsKey) {
  TCountingDBController* c = MakeController({"Name", "Kind"});
  // Record 1 is a TV channel with Radio false, and the edit turns it into a radio.
  c->ChangeFocusedRowIndex(1);
  c->BeginEditItem(0);
  // The value is written as a key (evsKey), which sets Radio rather than the label.
  ASSERT_TRUE(c->GetDBProvider()->SetEditValue(1, c->GetField(1), true, evsKey));
  EXPECT_TRUE(c->GetEditValue(1, evsKey).AsBoolean());
  c->Post();
  // After Post the lookup reads Radio for the changed key.
  EXPECT_EQ(Column(c, 1)[1], "Radio");
}

// ---------------------------------------------------------------------------------------------
// What a reload keeps

TEST_F(DBControllerTest, AReloadKeepsTheSelectedRecordsByKey) {
  OpenChannels(6);
  TCountingDBController* c = MakeController({"Id", "Name"});
  // With Id as key, the selection is kept by key across the reload.
  c->SetKeyFieldNames("Id");
  // Rows 1, 3 and 5 hold Ids 2, 4 and 6. After the change Id 6 is gone, so only 2 and 4 stay
  // selected.
  c->ChangeRowSelection(1, true);
  c->ChangeRowSelection(3, true);
  c->ChangeRowSelection(5, true);
  ReplaceChannelsAndRefresh();
  EXPECT_EQ(SelectedTexts(c), (std::vector<String>{"2", "4"})) << "positions changed, the records stay selected";
}

// The records come back in any order of their keys: in it, against it, or partly in it.
struct TKeyOrderCase {
  // The case's name, which PrintTo shows.
  const char* Name;
  // The key field whose values, compared with the record order, make up the case.
  const char* KeyField;
  const char* Arrange;  // SQL run before the controller is made
};

// Lets googletest print a case as its name.
void PrintTo(const TKeyOrderCase& c, std::ostream* os) { *os << c.Name; }

class KeyOrderTest : public DBControllerTest, public ::testing::WithParamInterface<TKeyOrderCase> {};

TEST_P(KeyOrderTest, AReloadKeepsTheSelectedRecords) {
  const TKeyOrderCase& c = GetParam();
  OpenChannels(14);
  // "SELECT 1" changes nothing. The first UPDATE makes Freq run from 999 down to 986, against the
  // records. The second shuffles it: Id 1 gets 7, Id 2 gets 14, Id 3 gets 6, and all values stay
  // distinct for Ids below 15.
  Db->ExecSQL(c.Arrange);
  // The table rereads the arranged values before the controller is made.
  Table->Refresh();
  TCountingDBController* controller = MakeController({"Id"});
  controller->SetKeyFieldNames(c.KeyField);
  // Rows 0, 1, 4, 9, 10 and 13 hold Ids 1, 2, 5, 10, 11 and 14. Deleting Id 1 leaves five of them,
  // and deleting Id 6 moves the later ones up a row.
  for (Integer row : {0, 1, 4, 9, 10, 13}) controller->ChangeRowSelection(row, true);
  ReplaceChannelsAndRefresh();
  std::vector<String> selected = SelectedTexts(controller);
  // The selection order can differ between key orders, so the texts are sorted first. As strings,
  // "10" sorts before "2".
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<String>{"10", "11", "14", "2", "5"}));
}

// The Name key is only partly in record order: as strings, Ch10 to Ch14 sort between Ch1 and Ch2.
INSTANTIATE_TEST_SUITE_P(Orders, KeyOrderTest,
                         ::testing::Values(TKeyOrderCase{"InRecordOrder", "Id", "SELECT 1"},
                                           TKeyOrderCase{"AgainstRecordOrder", "Freq", "UPDATE Channels SET Freq = 1000 - Id"},
                                           TKeyOrderCase{"PartlyInRecordOrder", "Name", "SELECT 1"},
                                           TKeyOrderCase{"Shuffled", "Freq", "UPDATE Channels SET Freq = (Id * 7) % 15"}),
                         TCaseNameFromDescription());

TEST_F(DBControllerTest, WithoutKeysOnlyTheSelectionOfRecordsThatAreGoneIsDropped) {
  OpenChannels(4);
  // No key fields are set here.
  TCountingDBController* c = MakeController({"Id"});
  // Rows 1 and 3 hold Ids 2 and 4.
  c->ChangeRowSelection(1, true);
  c->ChangeRowSelection(3, true);
  Db->ExecSQL("DELETE FROM Channels WHERE Id = 4");
  Table->Refresh();
  // After Id 4 is deleted three records remain. The selection on row 1 stays, and the one on row 3
  // is dropped.
  ASSERT_EQ(c->GetSelectedCount(), 1);
  EXPECT_EQ(c->GetSelectedRowIndex(0), 1);
}

// ---------------------------------------------------------------------------------------------
// Master-detail

// Programs(Id, ChannelId, Title): channel 1 has programs 1, 2 and, apart from them, 5.
class MasterDetailTest : public TqvDBControllerTest {
 public:
  // Master shows the channels with Id as key, and one relation is added with Level as its item.
  // Each test then adds the detail pattern through MakePattern.
  void SetUp() override {
    OpenChannels(4);
    Db->ExecSQL("CREATE TABLE Programs (Id INTEGER PRIMARY KEY, ChannelId INTEGER, Title VARCHAR(20))");
    // Program 5 belongs to channel 1 but comes after channel 2's programs. This separates reading
    // a run of records from selecting by query.
    Db->ExecSQL(
        "INSERT INTO Programs VALUES (1, 1, 'News'), (2, 1, 'Sport'), (3, 2, 'Film'), (4, 2, 'Quiz'), "
        "(5, 1, 'Late')");
    Master = MakeController({"Id", "Name"});
    Master->SetKeyFieldNames("Id");
    Relation = Master->GetRelations()->Add(&Level);
  }

  // The detail pattern over ADataSet; its clones read a master record's programs.
  TCountingDBController* MakePattern(TDataSet* ADataSet, bool ASQLMode) {
    auto* source = New<TDataSource>(Owner.get());
    source->SetDataSet(ADataSet);
    TCountingDBController* pattern = MakeController({"Id", "Title"}, source);
    // In SQL mode a query detail is reopened per master, as AQueryDetailReopensOncePerMaster
    // shows. Otherwise the detail reads a run of the dataset.
    pattern->GetDataModeController()->SetDetailInSQLMode(ASQLMode);
    // The detail's ChannelId is matched against the master's Id.
    pattern->SetDetailKeyFieldNames("ChannelId");
    pattern->SetMasterKeyFieldNames("Id");
    // Attaching the pattern links the relation, and after that each master record can get a clone.
    pattern->AttachToRelation(Relation, true);
    return pattern;
  }
  TCountingDBController* Clone(Integer AMasterRecord) {
    // The detail controller of master record AMasterRecord for relation 0.
    return static_cast<TCountingDBController*>(Master->GetRecordDetailDataController(AMasterRecord, 0));
  }
  TSQLiteTable* Programs() {
    // A separate Programs table with its own cursor, which the tests move apart from Master's
    // table.
    auto* programs = New<TSQLiteTable>(Owner.get());
    programs->SetDatabase(Db);
    programs->SetTableName("Programs");
    programs->Open();
    return programs;
  }

  TCountingDBController* Master = nullptr;
  TqvCustomDataRelation* Relation = nullptr;
  TDBTestItem Level;
};

TEST_F(MasterDetailTest, ADetailReadsItsMastersRunOfRecordsAndStopsAtTheFirstOther) {
  TSQLiteTable* programs = Programs();
  MakePattern(programs, false);
  EXPECT_TRUE(static_cast<TqvDBDataRelation*>(Relation)->IsLinked());
  TCountingDBController* first = Clone(0);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetDetailMode(), 2);
  EXPECT_EQ(first->GetMasterKeyValues().AsInteger(), 1);
  // Reading starts at channel 1's first program and stops at Film, the first program of another
  // channel, so Late (Id 5) is never reached.
  EXPECT_EQ(Column(first, 1), (std::vector<String>{"News", "Sport"})) << "Late comes after Film";
  EXPECT_EQ(Column(Clone(1), 1), (std::vector<String>{"Film", "Quiz"}));
  // Channel 3 has no programs.
  EXPECT_EQ(Clone(2)->GetRecordCount(), 0);
}

TEST_F(MasterDetailTest, HasChildrenLocatesTheMastersKeyInTheDetail) {
  TSQLiteTable* programs = Programs();
  MakePattern(programs, false);
  // The cursor is put on Id 5 so the test can show that HasChildren puts it back.
  programs->Last();
  // Master records 0 and 1 (channels 1 and 2) have programs, and record 2 (channel 3) has none.
  EXPECT_TRUE(Master->GetDetailHasChildren(0, 0));
  EXPECT_TRUE(Master->GetDetailHasChildren(1, 0));
  EXPECT_FALSE(Master->GetDetailHasChildren(2, 0));
  EXPECT_EQ(programs->FieldByName("Id")->GetAsInteger(), 5) << "the detail goes back where it was";
  // The handler gets the detail key names and the master record's key values and may set
  // AHasChildren. Here it claims children for record 3, channel 4, which has no programs.
  Master->OnDetailHasChildren = [](TqvDBDataController*, Integer ARecordIndex, Integer, const String& ANames,
                                   const Variant& AValues, bool& AHasChildren) {
    AHasChildren = ANames == "ChannelId" && AValues.AsInteger() == 4 && ARecordIndex == 3;
  };
  // The handler's answer wins over the data.
  EXPECT_TRUE(Master->GetDetailHasChildren(3, 0));
}

TEST_F(MasterDetailTest, AQueryDetailReopensOncePerMaster) {
  // The query selects one channel's programs by parameter, in Id order.
  TSQLiteQuery* query = MakeQuery("SELECT * FROM Programs WHERE ChannelId = :ChannelId ORDER BY Id");
  int opened = 0;
  TCountingDBController* pattern = MakePattern(query, true);
  // The handler reopens the query for the master's key through the detail filter adapter and
  // counts each actual reopening.
  pattern->GetDataModeController()->OnDetailFirst = [&](TqvDBDataModeController* Sender, TDataSet* ADataSet,
                                                          const String& ANames, const Variant& AValues, bool& AReopened) {
    Sender->GetDataController()->GetDetailFilterAdapter()->SelectDetail(ADataSet, ANames, AValues, true, AReopened);
    if (AReopened) ++opened;
  };
  TCountingDBController* first = Clone(0);
  // Unlike the table detail, the query returns Late too.
  EXPECT_EQ(Column(first, 1), (std::vector<String>{"News", "Sport", "Late"})) << "the query selects them all";
  TCountingDBController* second = Clone(1);
  EXPECT_EQ(Column(second, 1), (std::vector<String>{"Film", "Quiz"}));
  // Each clone has caused one reopening so far, and the query now holds channel 2.
  EXPECT_EQ(opened, 2);
  // Row 2 of the first clone is Late. Focusing it needs channel 1's rows, so the query reopens
  // once more and its cursor lands on Late.
  ASSERT_TRUE(first->ChangeFocusedRowIndex(2));
  EXPECT_EQ(opened, 3) << "focusing the first master's program reopens its query";
  EXPECT_EQ(query->FieldByName("Title")->GetAsString(), "Late");
  // This is still channel 1, so only the cursor moves, to Sport.
  ASSERT_TRUE(first->ChangeFocusedRowIndex(1));
  EXPECT_EQ(opened, 3) << "the same master: no reopening";
  EXPECT_EQ(query->FieldByName("Title")->GetAsString(), "Sport");
}

TEST_F(MasterDetailTest, ADetailInsertTakesItsMastersKey) {
  TSQLiteTable* programs = Programs();
  // The pattern's key Id is set before any clone exists.
  MakePattern(programs, false)->SetKeyFieldNames("Id");
  TCountingDBController* second = Clone(1);
  ASSERT_TRUE(second->GetDBProvider()->CanModify());
  second->Append();
  second->SetEditValue(1, "New", evsValue);
  // Post writes ChannelId from the master key, 2, even though only Title was set.
  second->Post();
  EXPECT_EQ(programs->Lookup("Title", "New", "ChannelId").AsInteger(), 2);
}

TEST_F(MasterDetailTest, AReloadKeepsTheExpandedMastersAndTheirDetailsSelection) {
  TSQLiteTable* programs = Programs();
  TCountingDBController* pattern = MakePattern(programs, false);
  pattern->SetKeyFieldNames("Id");
  // Expanding master record 1, channel 2, creates its clone.
  ASSERT_TRUE(Master->ChangeDetailExpanding(1, true));
  TCountingDBController* clone = Clone(1);
  // Row 1 of channel 2's programs is Quiz.
  clone->ChangeRowSelection(1, true);
  // Deleting channel 1 moves channel 2 from record 0 being channel 1 to record 0 itself.
  Db->ExecSQL("DELETE FROM Channels WHERE Id = 1");
  Table->Refresh();
  ASSERT_EQ(Column(Master, 0), (std::vector<String>{"2", "3", "4"}));
  // Expansion follows the master record, so it stays on channel 2, now record 0. Record 1, channel
  // 3, is not expanded.
  EXPECT_TRUE(Master->GetDetailExpanded(0)) << "channel 2 is still expanded";
  EXPECT_FALSE(Master->GetDetailExpanded(1));
  // The new clone at record 0 keeps Quiz selected.
  TCountingDBController* again = Clone(0);
  ASSERT_NE(again, nullptr);
  ASSERT_EQ(again->GetSelectedCount(), 1);
  EXPECT_EQ(Text(again, again->GetRowInfo(again->GetSelectedRowIndex(0)).RecordIndex, 1), "Quiz");
}

TEST_F(MasterDetailTest, ThePatternMovesTheMasterToTheDetailDataSetsRecord) {
  TSQLiteTable* programs = Programs();
  MakePattern(programs, false)->SetKeyFieldNames("Id");
  // Master starts focused on channel 1.
  ASSERT_EQ(Focused(Master), "1");
  // Three records on from Id 1 is Id 4, Quiz, which belongs to channel 2.
  programs->MoveBy(3);
  EXPECT_EQ(CurrentId(), 2) << "the master dataset follows";
  EXPECT_EQ(Focused(Master), "2");
  EXPECT_TRUE(Master->GetDetailExpanded(1)) << "and shows the program's channel expanded";
  TCountingDBController* clone = Clone(1);
  ASSERT_NE(clone, nullptr);
  EXPECT_EQ(Focused(clone, 1), "Quiz");
  // Program 5 belongs to channel 1, so the master moves back to it and expands record 0.
  programs->Locate("Id", 5, 0);
  EXPECT_EQ(CurrentId(), 1) << "a located program moves the master too";
  EXPECT_TRUE(Master->GetDetailExpanded(0));
}

TEST_F(MasterDetailTest, NoAdapterForTheDataSetRaises) {
  TSQLiteTable* programs = Programs();
  TCountingDBController* pattern = MakePattern(programs, false);
  TqvDBAdapterList* adapters = DBDetailFilterAdapters();
  // Removing the adapter for TDataSet leaves no adapter for the Programs table.
  adapters->UnregisterAdapter(&TDataSet::StaticClass(), &TqvDBProviderDetailFilterAdapter::StaticClass());
  // Re-registers the adapter when the test leaves, whether it passes or fails, so later tests find
  // it again.
  struct TRestore {
    TqvDBAdapterList* Adapters;
    ~TRestore() {
      Adapters->RegisterAdapter(&TDataSet::StaticClass(), &TqvDBProviderDetailFilterAdapter::StaticClass());
    }
  } restore{adapters};
  try {
    // Asking for the adapter now raises.
    pattern->GetDetailFilterAdapter();
    FAIL();
  } catch (const EqvInvalidDataControllerOperation& e) {
    EXPECT_EQ(e.Message(), "DetailFilterController not found");
  }
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST_F(DBControllerTest, GridModeAsksNothingWhileGrouped) {
  OpenChannels(3);
  TCountingDBController* c = MakeController({"Radio", "Name"});
  // Groups by item 0, Radio, as the first group.
  c->GetGroups()->ChangeGroupIndex(0, 0);
  int loads = c->Loads;
  // Grid mode is asked for while grouped: IsGridMode stays false, and Loads shows that no reload
  // happened.
  c->GetDataModeController()->SetGridMode(true);
  EXPECT_FALSE(c->IsGridMode());
  EXPECT_EQ(c->Loads, loads) << "no structure reset";
  // Ungrouping turns grid mode on from the stored setting.
  c->GetGroups()->ChangeGroupIndex(0, -1);
  EXPECT_TRUE(c->IsGridMode());
}

TEST_F(DBControllerTest, AssignCopiesEverySetting) {
  OpenChannels(1);
  TCountingDBController* a = MakeController({"Id"});
  TqvDBDataModeController* modes = a->GetDataModeController();
  // Each setting on a gets a value that the copy is checked against.
  modes->SetDetailInSQLMode(true);
  modes->SetDetailInSyncMode(false);
  modes->SetGridModeBufferCount(7);
  modes->SetSmartRefresh(true);
  modes->SetSyncInsert(false);
  modes->SetSyncMode(false);
  // An empty handler, since only its presence is checked.
  modes->OnDetailFirst = [](TqvDBDataModeController*, TDataSet*, const String&, const Variant&, bool&) {};
  a->SetKeyFieldNames("Id");
  a->SetDetailKeyFieldNames("D");
  a->SetMasterKeyFieldNames("M");
  // b starts with no items and no data source, so any source it has afterwards can come only from
  // Assign.
  TCountingDBController* b = MakeController({}, nullptr);
  b->SetDataSource(nullptr);
  b->Assign(a);
  TqvDBDataModeController* copy = b->GetDataModeController();
  EXPECT_TRUE(copy->GetDetailInSQLMode());
  EXPECT_FALSE(copy->GetDetailInSyncMode());
  EXPECT_EQ(copy->GetGridModeBufferCount(), 7);
  EXPECT_TRUE(copy->GetSmartRefresh());
  EXPECT_FALSE(copy->GetSyncInsert());
  EXPECT_FALSE(copy->GetSyncMode());
  EXPECT_TRUE(static_cast<bool>(copy->OnDetailFirst));
  // Assign takes a's data source, the fixture's Source.
  EXPECT_EQ(b->GetDataSource(), Source);
  EXPECT_EQ(b->GetKeyFieldNames(), "Id");
  // This getter returns the detail key names, D, that were set on a.
  EXPECT_EQ(b->GetMasterDetailKeyFieldNames(), "D");
}

TEST_F(DBControllerTest, AClosedDataSetHasNoRecordsAndNoRecordNumber) {
  // The channels are created, but the table is left closed.
  CreateChannels(3);
  TCountingDBController* c = MakeController({"Id"});
  // While the table is closed, the record count is 0 and the record number is -1.
  EXPECT_EQ(c->GetDataSetRecordCount(), 0);
  EXPECT_EQ(c->GetDataSetRecNo(), -1);
  Table->Open();
  EXPECT_EQ(c->GetDataSetRecordCount(), 3);
  // Record numbers count from 1. Number 3 is the third record, Id 3, and the focus follows it.
  c->SetDataSetRecNo(3);
  EXPECT_EQ(c->GetDataSetRecNo(), 3);
  EXPECT_EQ(Focused(c), "3");
}

}  // namespace qvDBDataControllerTests
