// Fields: default fields from the columns, persistent and lookup fields, texts, formats, valid
// characters and the fields' life with their dataset.
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <set>

#include "DataTestSupport.h"
#include "platform/data/DBStorage.h"
#include "platform/rtl/DateTime.h"
#include "support/CaseNames.h"

namespace {

// Hears the free notifications of the components it watches.
class TWatcher : public TComponent {
 public:
  using TComponent::TComponent;
  // Components whose opRemove notice has arrived, in arrival order; only components that
  // registered this watcher through FreeNotification are ever added.
  std::vector<TComponent*> Removed;

 protected:
  // The base handler runs first so TComponent still handles the notice itself; only opRemove is
  // recorded, and any other operation is ignored.
  void Notification(TComponent* AComponent, TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) Removed.push_back(AComponent);
  }
};

// The six default fields take their classes from the Items columns; Id is not required because the
// storage numbers it, and every field is owned by the table.
TEST_F(TDataTest, DefaultFieldsFollowTheColumns) {
  OpenItems(2);
  ASSERT_EQ(Table->GetFieldCount(), 6);
  EXPECT_TRUE(Table->GetDefaultFields());
  EXPECT_TRUE(Field("Id")->IsExactly<TAutoIncField>());
  EXPECT_TRUE(Field("Name")->IsExactly<TStringField>());
  EXPECT_TRUE(Field("Qty")->IsExactly<TIntegerField>());
  EXPECT_TRUE(Field("Price")->IsExactly<TFloatField>());
  EXPECT_TRUE(Field("Born")->IsExactly<TDateField>());
  EXPECT_TRUE(Field("Active")->IsExactly<TBooleanField>());
  EXPECT_EQ(Field("Name")->GetSize(), 30);
  EXPECT_EQ(Field("Name")->GetDisplayWidth(), 30);
  EXPECT_TRUE(Field("Name")->GetRequired()) << "NOT NULL without default";
  EXPECT_FALSE(Field("Id")->GetRequired()) << "the storage numbers it";
  EXPECT_EQ(Field("Qty")->GetAlignment(), taRightJustify);
  EXPECT_EQ(Field("Name")->GetAlignment(), taLeftJustify);
  // FieldNo counts columns from one, while Index counts fields from zero: Qty is the third column,
  // so it has 3 and 2.
  EXPECT_EQ(Field("Qty")->GetFieldNo(), 3);
  EXPECT_EQ(Field("Qty")->GetIndex(), 2);
  EXPECT_EQ(Field("Qty")->GetDataSet(), Table);
  EXPECT_EQ(Field("Qty")->GetOwner(), Table);
}

// FindField matches names without regard to case and gives null for an unknown name, while
// FieldByName throws EDatabaseError with the name in its message.
TEST_F(TDataTest, FindingFields) {
  OpenItems(1);
  EXPECT_EQ(Table->FindField("qTy"), Field("Qty"));
  EXPECT_EQ(Table->FindField("Nope"), nullptr);
  try {
    Table->FieldByName("Nope");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Nope' not found");
  }
  TList list;
  // The names are split on semicolons, with spaces and a trailing separator tolerated, and the
  // list keeps their order rather than the column order: Price comes before Id.
  Table->GetFieldList(&list, "Price; Id;");
  ASSERT_EQ(list.GetCount(), 2);
  EXPECT_EQ(list[0], Field("Price"));
  EXPECT_EQ(list[1], Field("Id"));
  // A single unknown name anywhere in the list makes the whole call throw.
  EXPECT_THROW(Table->GetFieldList(&list, "Id;Nope"), EDatabaseError);
}

// Default fields are freed on Close, and each one sends its free notification; reopening builds
// all six again.
TEST_F(TDataTest, DefaultFieldsDieOnCloseAndSayGoodbye) {
  OpenItems(1);
  TWatcher watcher(nullptr);
  TField* name = Field("Name");
  // The watcher hears only about the Name field, so Removed must hold exactly that field after
  // Close.
  name->FreeNotification(&watcher);
  Table->Close();
  EXPECT_EQ(watcher.Removed, std::vector<TComponent*>{name});
  EXPECT_EQ(Table->GetFieldCount(), 0);
  EXPECT_FALSE(Table->GetDefaultFields());
  Table->Open();
  EXPECT_EQ(Table->GetFieldCount(), 6);
}

TEST_F(TDataTest, DisplayNamesAndWidths) {
  OpenItems(1);
  TField* qty = Field("Qty");
  EXPECT_EQ(qty->GetDisplayName(), "Qty");
  qty->SetDisplayLabel("Quantity");
  EXPECT_EQ(qty->GetDisplayName(), "Quantity");
  // Before any width is set, the integer field reports a default display width of 11.
  EXPECT_EQ(qty->GetDisplayWidth(), 11);
  qty->SetDisplayWidth(4);
  EXPECT_EQ(qty->GetDisplayWidth(), 4);
  qty->SetOrigin("Items.Qty");
  EXPECT_EQ(qty->GetOrigin(), "Items.Qty");
}

// Fields are owned by Owner, not by the table, and SetDataSet attaches them; with persistent
// fields, only their columns are fields, and the values come from the first record, so Name is
// Item1 and Qty is 10.
TEST_F(TDataTest, PersistentFieldsChooseTheColumns) {
  CreateItems(2);
  auto* name = New<TStringField>(Owner.get());
  name->SetFieldName("Name");
  name->SetDataSet(Table);
  auto* qty = New<TIntegerField>(Owner.get());
  qty->SetFieldName("Qty");
  qty->SetDataSet(Table);
  Table->Open();
  EXPECT_FALSE(Table->GetDefaultFields());
  EXPECT_EQ(Table->GetFieldCount(), 2);
  EXPECT_EQ(name->GetAsString(), "Item1");
  EXPECT_EQ(qty->GetAsInteger(), 10);
  // A field cannot be detached while its dataset is open.
  EXPECT_THROW(qty->SetDataSet(nullptr), EDatabaseError) << "not while open";
  Table->Close();
  // Unlike default fields, persistent fields survive Close.
  EXPECT_EQ(Table->GetFieldCount(), 2) << "persistent fields stay";
  auto* missing = New<TIntegerField>(Owner.get());
  missing->SetFieldName("Weight");
  missing->SetDataSet(Table);
  // A persistent field whose name matches no column makes Open throw, and the dataset is left
  // inactive.
  try {
    Table->Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Weight' not found");
  }
  EXPECT_FALSE(Table->GetActive());
  auto* twin = New<TIntegerField>(Owner.get());
  // The duplicate check ignores case: "qty" clashes with the existing "Qty".
  twin->SetFieldName("qty");
  EXPECT_THROW(twin->SetDataSet(Table), EDatabaseError) << "duplicate field name";
  // Freeing the unmatched field lets Open succeed again; freeing qty afterwards closes the open
  // table and leaves only Name.
  Free(missing);
  Table->Open();
  Free(qty);
  EXPECT_FALSE(Table->GetActive()) << "a field leaving an open dataset closes it";
  EXPECT_EQ(Table->GetFieldCount(), 1);
}

// Records are read with the columns of the dataset's fields only: walking on and back, and after
// a refresh, the engine is asked for no other column of the table, every field reads its value,
// and a post of one field leaves the columns without fields as they were.
struct TFieldSetCase {
  // The test case's name, which PrintTo and TCaseNameFromDescription use for the case.
  const char* Name;
  // The fields to create, in order; the first one is the field that gets posted, so it must be
  // Name, Qty or Price.
  std::vector<const char*> Fields;
};

void PrintTo(const TFieldSetCase& c, std::ostream* os) { *os << c.Name; }

// Each case attaches only its own persistent fields to Items and checks which columns the engine
// actually reads.
class ReadColumns : public TDataTest, public ::testing::WithParamInterface<TFieldSetCase> {
 public:
  // The columns of Items that statements prepared meanwhile read.
  static int NoteRead(void* ARead, int AAction, const char* ATable, const char* AColumn, const char*, const char*) {
    // This is an SQLite authorizer, called while statements are prepared, so only statements
    // prepared while it is installed are seen; columns are stored upper-cased so later lookups
    // ignore case, and SQLITE_OK lets every statement prepare.
    if (AAction == SQLITE_READ && ATable && AColumn && SameText(ATable, "Items"))
      static_cast<std::set<String>*>(ARead)->insert(UpperCase(AColumn));
    return SQLITE_OK;
  }

  // Name, Price, Born, Active and Id get their matching field classes, and any other name, such as
  // Qty, gets a TIntegerField; each field is owned by Owner and attached to Table.
  TField* AddField(const String& AName) {
    TField* field = nullptr;
    if (AName == "Name")
      field = New<TStringField>(Owner.get());
    else if (AName == "Price")
      field = New<TFloatField>(Owner.get());
    else if (AName == "Born")
      field = New<TDateField>(Owner.get());
    else if (AName == "Active")
      field = New<TBooleanField>(Owner.get());
    else if (AName == "Id")
      field = New<TAutoIncField>(Owner.get());
    else
      field = New<TIntegerField>(Owner.get());
    field->SetFieldName(AName);
    field->SetDataSet(Table);
    return field;
  }

  // The value of column AName in record AId, as Items holds it.
  static String ItemText(const String& AName, Integer AId) {
    // These mirror how the Items rows are filled; for record 700 they give Item700, 7000, 350,
    // 2024-01-01 and False, which are the Before states checked below.
    if (AName == "Id") return IntToStr(AId);
    if (AName == "Name") return "Item" + IntToStr(AId);
    if (AName == "Qty") return IntToStr(AId * 10);
    // Half the id in US format: record 3 gives "1.5".
    if (AName == "Price") return FloatToStr(AId / 2.0, TFormatSettings::EnglishUS());
    // The day is id % 28 + 1, padded to two digits: record 8 gives "2024-01-09" and record 9 gives
    // "2024-01-10".
    if (AName == "Born") return String(AId % 28 + 1 < 10 ? "2024-01-0" : "2024-01-") + IntToStr(AId % 28 + 1);
    return AId % 2 ? "True" : "False";
  }
};

TEST_P(ReadColumns, RecordsAreReadWithTheColumnsOfFieldsOnly) {
  const Integer rows = 1500;
  CreateItems(rows);
  std::vector<String> names(GetParam().Fields.begin(), GetParam().Fields.end());
  std::vector<TField*> fields;
  for (const String& name : names) fields.push_back(AddField(name));
  // The US format settings stay in force while this scope lives, matching the texts ItemText
  // produces.
  TFormatSettingsScope locale(TFormatSettings::EnglishUS());
  Table->Open();
  std::set<String> read;
  // The authorizer is installed after Open, so only the statements behind the forward walk, the
  // backward walk and the refresh are collected.
  sqlite3_set_authorizer(Db->GetHandle(), &ReadColumns::NoteRead, &read);
  auto expectRecord = [&](Integer AId) {
    for (size_t i = 0; i < fields.size(); ++i) {
      // Born is compared in ISO form so that the check does not depend on how dates are formatted
      // as text.
      String text = names[i] == "Born" ? DateTimeToISO(fields[i]->GetAsDateTime(), ftDate) : fields[i]->GetAsString();
      EXPECT_EQ(text, ItemText(names[i], AId)) << names[i] << " of record " << AId;
    }
  };
  Integer id = 0;
  for (; !Table->GetEof(); Table->Next()) expectRecord(++id);
  EXPECT_EQ(id, rows);
  // Starting from Last, only the last 300 records are walked backward.
  for (Table->Last(), id = rows; !Table->GetBof() && id > rows - 300; Table->Prior()) expectRecord(id--);
  Table->SetRecNo(700);
  // The refresh has to read record 700 again using the field columns alone.
  Table->Refresh();
  expectRecord(700);
  sqlite3_set_authorizer(Db->GetHandle(), nullptr, nullptr);
  // Id is not in this list; each of the other five columns must have been read exactly when it has
  // a field.
  for (const char* column : {"Name", "Qty", "Price", "Born", "Active"}) {
    bool field = std::find(names.begin(), names.end(), String(column)) != names.end();
    EXPECT_EQ(read.count(UpperCase(column)), field ? 1u : 0u) << column;
  }
  // A post of the first field writes that column alone.
  struct TColumnState {
    const char* Before;
    const char* After;
  };
  // Each column's expected state is an SQL condition, before and after the post; Born and Active
  // can never be the posted field, so both of their states are the same.
  std::map<String, TColumnState> columns = {{"Name", {"Name = 'Item700'", "Name = '4'"}},
                                            {"Qty", {"Qty = 7000", "Qty = 4"}},
                                            {"Price", {"Price = 350", "Price = 4"}},
                                            {"Born", {"Born = '2024-01-01'", "Born = '2024-01-01'"}},
                                            {"Active", {"Active = 0", "Active = 0"}}};
  // The first field must be a column that accepts "4", so the post can be checked afterwards.
  ASSERT_TRUE(columns.count(names[0]) && names[0] != "Born" && names[0] != "Active") << "a column written as 4";
  Table->Edit();
  fields[0]->SetAsString("4");
  Table->Post();
  EXPECT_EQ(fields[0]->GetAsString(), "4");
  String state = "Id = 700";
  // The std::map is ordered by key, so NameOnly builds "Id = 700 AND Active = 0 AND Born =
  // '2024-01-01' AND Name = '4' AND Price = 350 AND Qty = 7000".
  for (const auto& [name, column] : columns) state += " AND " + String(name == names[0] ? column.After : column.Before);
  // Exactly one matching row shows that the post wrote the posted column and left every other
  // column as it was.
  EXPECT_EQ(CountRows(state), 1) << state;
}

INSTANTIATE_TEST_SUITE_P(
    FieldSets, ReadColumns,
    ::testing::Values(TFieldSetCase{"NameOnly", {"Name"}}, TFieldSetCase{"TwoWithoutTheKey", {"Qty", "Active"}},
                      TFieldSetCase{"PriceAndTheKey", {"Price", "Id"}},
                      TFieldSetCase{"EveryColumn", {"Name", "Id", "Qty", "Price", "Born", "Active"}}),
    TCaseNameFromDescription());

// An aggregate field needs no column: it stays null, has empty display text, cannot be modified,
// and SetValue throws even while editing.
TEST_F(TDataTest, AnAggregateFieldTakesNoColumnAndHasNoValue) {
  CreateItems(2);
  auto* name = New<TStringField>(Owner.get());
  name->SetFieldName("Name");
  name->SetDataSet(Table);
  auto* total = New<TAggregateField>(Owner.get());
  total->SetFieldName("Total");
  total->SetDataSet(Table);
  EXPECT_EQ(total->GetFieldKind(), fkAggregate);
  EXPECT_FALSE(total->InheritsFrom<TNumericField>());
  Link->SetDataSource(Source);
  Table->Open();
  EXPECT_TRUE(total->IsNull()) << "no column of that name is needed";
  EXPECT_EQ(total->GetDisplayText(), "");
  EXPECT_FALSE(total->GetCanModify());
  Table->Edit();
  EXPECT_THROW(total->SetValue(5), EDatabaseError);
  Table->Cancel();
  // Clearing the link's events first means the two setters below must each send exactly one
  // LayoutChanged.
  Link->Clear();
  total->SetDisplayFormat("#,##0.00");
  total->SetCurrency(true);
  EXPECT_EQ(Link->Events(), "LayoutChanged, LayoutChanged");
  EXPECT_EQ(total->GetDisplayFormat(), "#,##0.00");
  EXPECT_TRUE(total->GetCurrency());
}

// Channels 3 and 4 have KindCode NULL and 7, and neither matches any Kinds code; SetUp never opens
// Kinds, so each test decides that.
class TLookupTest : public TDataTest {
 public:
  void SetUp() override {
    Db->ExecSQL(
        "CREATE TABLE Kinds (Code INTEGER PRIMARY KEY, Title TEXT);"
        "INSERT INTO Kinds VALUES (1, 'Radio'), (2, 'TV');"
        "CREATE TABLE Channels (Id INTEGER PRIMARY KEY, Name TEXT, KindCode INTEGER);"
        "INSERT INTO Channels VALUES (1, 'One', 2), (2, 'Two', 1), (3, 'Three', NULL), (4, 'Four', 7);");
    Kinds = New<TSQLiteTable>(Owner.get());
    Kinds->SetDatabase(Db);
    Kinds->SetTableName("Kinds");
    Table->SetTableName("Channels");
    for (const char* name : {"Id", "Name", "KindCode"}) {
      // The cast gives both branches of the conditional the common type TField*.
      TField* field = name == String("Name") ? static_cast<TField*>(New<TStringField>(Owner.get()))
                                             : New<TIntegerField>(Owner.get());
      field->SetFieldName(name);
      field->SetDataSet(Table);
    }
    Kind = New<TStringField>(Owner.get());
    Kind->SetFieldName("Kind");
    Kind->SetFieldKind(fkLookup);
    Kind->SetKeyFields("KindCode");
    Kind->SetLookupDataSet(Kinds);
    Kind->SetLookupKeyFields("Code");
    Kind->SetLookupResultField("Title");
    // The lookup is attached last, once its key, dataset and result field are all set.
    Kind->SetDataSet(Table);
  }

  TSQLiteTable* Kinds = nullptr;
  TStringField* Kind = nullptr;
};

// A null key and an unmatched key both show as an empty text; a lookup field has FieldNo 0 and
// follows its key during editing without moving Kinds from its first record.
TEST_F(TLookupTest, ShowsTheResultOfTheKey) {
  Kinds->Open();
  Table->Open();
  std::vector<String> kinds;
  for (Table->First(); !Table->GetEof(); Table->Next()) kinds.push_back(Kind->GetDisplayText());
  EXPECT_EQ(kinds, (std::vector<String>{"TV", "Radio", "", ""}));
  EXPECT_TRUE(Kind->GetLookup());
  EXPECT_EQ(Kind->GetFieldNo(), 0);
  EXPECT_FALSE(Kind->GetCanModify());
  Table->Edit();
  EXPECT_THROW(Kind->SetAsString("Radio"), EDatabaseError);
  Table->FieldByName("KindCode")->SetAsInteger(1);
  EXPECT_EQ(Kind->GetAsString(), "Radio") << "follows its key";
  EXPECT_EQ(Kinds->GetRecNo(), 1) << "the lookup dataset did not move";
}

// Kinds was never opened, so the lookup has nothing to read and gives null.
TEST_F(TLookupTest, AClosedLookupDataSetGivesNull) {
  Table->Open();
  EXPECT_TRUE(Kind->IsNull());
}

// Freeing Kinds clears the lookup's reference to it, and the now incomplete lookup makes Open
// throw.
TEST_F(TLookupTest, FollowsTheLookupDataSetsDeath) {
  Table->Open();
  Free(Kinds);
  EXPECT_EQ(Kind->GetLookupDataSet(), nullptr);
  EXPECT_TRUE(Kind->IsNull());
  Table->Close();
  EXPECT_THROW(Table->Open(), EDatabaseError) << "lookup information incomplete";
}

// The dataset cannot be its own lookup, and a key field with no column fails at Open.
TEST_F(TLookupTest, RefusesItsOwnDataSetAndUnknownKeys) {
  EXPECT_THROW(Kind->SetLookupDataSet(Table), EDatabaseError);
  Kind->SetKeyFields("Nope");
  EXPECT_THROW(Table->Open(), EDatabaseError);
}

// ------------------------------------------------------------------ texts

TEST_F(TDataTest, TextsFollowTheFieldType) {
  CreateItems(0);
  // Each declared column type gives its own field kind: the currency column displays with $, the
  // midnight timestamp displays its date only, and memo and blob display placeholders, although
  // the memo's Text gives its contents.
  Db->ExecSQL(
      "CREATE TABLE Kinds (F REAL, C CURRENCY, B DECIMAL(10,2), D DATE, T TIME, DT DATETIME, TS TIMESTAMP, "
      "L BOOLEAN, M MEMO, X BLOB, I INTEGER);"
      "INSERT INTO Kinds VALUES (1234.5, 3.5, 12.25, '2024-02-29', '13:05:09', '2024-02-29 13:05:00', "
      "'2024-02-29 00:00:00', 1, 'long text', x'00FF', 42);");
  Table->SetTableName("Kinds");
  Table->Open();
  struct TTextCase {
    const char* Field;
    const char* DisplayText;
    const char* Text;
  } cases[] = {
      {"F", "1234.5", "1234.5"},       {"C", "$3.50", "3.5"},
      {"B", "12.25", "12.25"},         {"D", "2/29/2024", "2/29/2024"},
      {"T", "1:05:09 PM", "1:05:09 PM"}, {"DT", "2/29/2024 1:05:00 PM", "2/29/2024 1:05:00 PM"},
      {"TS", "2/29/2024", "2/29/2024"}, {"L", "True", "True"},
      {"M", "(MEMO)", "long text"},    {"X", "(BLOB)", "(BLOB)"},
      {"I", "42", "42"},
  };
  for (const TTextCase& c : cases) {
    EXPECT_EQ(Table->FieldByName(c.Field)->GetDisplayText(), c.DisplayText) << c.Field;
    EXPECT_EQ(Table->FieldByName(c.Field)->GetText(), c.Text) << c.Field;
  }
  // The blob reads as its raw bytes, including the zero byte, which is why the expected String is
  // built with an explicit length.
  EXPECT_EQ(Table->FieldByName("X")->GetAsString(), String("\0\xFF", 2)) << "bytes as they are";
  EXPECT_TRUE(Table->FieldByName("M")->IsBlob());
  EXPECT_FALSE(Table->FieldByName("F")->IsBlob());
}

// Record 1 has Price 0.5 and Born 2024-01-02; a display format shapes only the display text, and
// GetText keeps the default conversion.
TEST_F(TDataTest, FormatsShapeTheTexts) {
  OpenItems(3);
  auto* price = As<TFloatField>(Field("Price"));
  price->SetDisplayFormat("0.000");
  EXPECT_EQ(price->GetDisplayText(), "0.500");
  EXPECT_EQ(price->GetText(), "0.5");
  price->SetEditFormat("0.0");
  EXPECT_EQ(price->GetText(), "0.5");
  // The display format must be cleared before Currency can shape the display text.
  price->SetDisplayFormat("");
  price->SetCurrency(true);
  EXPECT_EQ(price->GetDisplayText(), "$0.50");
  auto* born = As<TDateTimeField>(Field("Born"));
  born->SetDisplayFormat("yyyy-mm-dd");
  EXPECT_EQ(born->GetDisplayText(), "2024-01-02");
  EXPECT_EQ(born->GetText(), "1/2/2024");
}

TEST_F(TDataTest, TextHandlersReplaceTheConversions) {
  OpenItems(2);
  TField* qty = Field("Qty");
  // The handler receives the display flag: for Qty 10 it returns "#1" for display and "1" for
  // editing, and OnSetText turns "7" into 70.
  qty->OnGetText = [](TField* Sender, String& Text, bool DisplayText) {
    Text = (DisplayText ? "#" : "") + IntToStr(Sender->GetAsInteger() / 10);
  };
  qty->OnSetText = [](TField* Sender, const String& Text) { Sender->SetAsInteger(StrToInt(Text) * 10); };
  EXPECT_EQ(qty->GetDisplayText(), "#1");
  EXPECT_EQ(qty->GetText(), "1");
  Table->Edit();
  qty->SetText("7");
  EXPECT_EQ(qty->GetAsInteger(), 70);
}

TEST_F(TDataTest, TextsConvertToTheFieldType) {
  OpenItems(2);
  Table->Edit();
  Field("Qty")->SetText("15");
  Field("Price")->SetAsString("2.5");
  Field("Born")->SetAsString("3/4/2025");
  Field("Active")->SetAsString("False");
  EXPECT_EQ(Field("Qty")->GetValue().VarType(), varInteger);
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 15);
  EXPECT_DOUBLE_EQ(Field("Price")->GetAsFloat(), 2.5);
  EXPECT_EQ(Field("Born")->GetAsDateTime(), EncodeDate(2025, 3, 4));
  EXPECT_FALSE(Field("Active")->GetAsBoolean());
  // An empty text makes a number null, but a string field keeps it as an empty, non-null value.
  Field("Qty")->SetAsString("");
  EXPECT_TRUE(Field("Qty")->IsNull()) << "an empty text clears a number";
  Field("Name")->SetAsString("");
  EXPECT_FALSE(Field("Name")->IsNull()) << "and is a text of its own";
  Table->Post();
  // After the post, the date reads back in the US m/d/yyyy form.
  EXPECT_EQ(Field("Born")->GetAsString(), "3/4/2025");
}

TEST_F(TDataTest, ValidCharactersFollowTheType) {
  OpenItems(1);
  struct TCharCase {
    const char* Field;
    const char* Valid;
    const char* Invalid;
  } cases[] = {
      {"Qty", "0123456789+-", ".eEa "},
      {"Price", "0123456789+-.eE", "a, "},
      {"Name", "aZ09 .,'", ""},
      {"Born", "1/", ""},
  };
  // Integers accept digits and signs, floats also accept the point and exponent letters, and
  // strings and dates accept every character tried here.
  for (const TCharCase& c : cases) {
    for (const char* p = c.Valid; *p; ++p) EXPECT_TRUE(Field(c.Field)->IsValidChar(*p)) << c.Field << " " << *p;
    for (const char* p = c.Invalid; *p; ++p) EXPECT_FALSE(Field(c.Field)->IsValidChar(*p)) << c.Field << " " << *p;
  }
}

// A null integer reads as 0, an empty text, 0.0 and false.
TEST_F(TDataTest, ValuesOfEmptyAndNullFields) {
  OpenItems(1);
  Table->Edit();
  Field("Qty")->Clear();
  EXPECT_TRUE(Field("Qty")->IsNull());
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 0);
  EXPECT_EQ(Field("Qty")->GetAsString(), "");
  EXPECT_EQ(Field("Qty")->GetDisplayText(), "");
  EXPECT_DOUBLE_EQ(Field("Qty")->GetAsFloat(), 0);
  EXPECT_FALSE(Field("Qty")->GetAsBoolean());
}

}  // namespace
