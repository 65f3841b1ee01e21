// Editing: Edit, Insert, Append, Post, Cancel, Delete and CheckBrowseMode; a failed write keeps
// the edit and leaves the database as it was; transactions.
#include <cmath>

#include "DataTestSupport.h"
#include "platform/rtl/RtlTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Only Name changes. The row check also requires Id 2 and Qty 20 unchanged, and the cursor stays
// on record 2 after Post.
TEST_F(TDataTest, PostWritesTheChangedFields) {
  OpenItems(3);
  Table->SetRecNo(2);
  Table->Edit();
  Field("Name")->SetAsString("changed");
  EXPECT_TRUE(Table->GetModified());
  Table->Post();
  EXPECT_EQ(Table->GetState(), dsBrowse);
  EXPECT_FALSE(Table->GetModified());
  EXPECT_EQ(CountRows("Name = 'changed' AND Id = 2 AND Qty = 20"), 1);
  EXPECT_EQ(Table->GetRecNo(), 2);
}

// Cancel brings back the value read before Edit and writes nothing to the database.
TEST_F(TDataTest, CancelRestoresTheValues) {
  OpenItems(3);
  Table->Edit();
  Field("Name")->SetAsString("changed");
  Table->Cancel();
  EXPECT_EQ(Name(), "Item1");
  EXPECT_EQ(CountRows("Name = 'changed'"), 0);
}

// Id is never set, so the storage numbers each new row, and the second one gets 2. The record is
// read back after the write, so Kind shows its column default. After the Append and the Insert
// there are 2 records, with the cursor on the second.
TEST_F(TDataTest, InsertPostTakesTheStoragesNumberAndDefaults) {
  CreateItems(0);
  Db->ExecSQL("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Text TEXT, Kind TEXT DEFAULT 'memo')");
  Table->SetTableName("Notes");
  Table->Open();
  Table->Append();
  Table->FieldByName("Text")->SetAsString("first");
  Table->Post();
  Table->Insert();
  Table->FieldByName("Text")->SetAsString("second");
  Table->Post();
  EXPECT_EQ(Table->FieldByName("Id")->GetAsInteger(), 2);
  EXPECT_EQ(Table->FieldByName("Kind")->GetAsString(), "memo") << "read back after the write";
  EXPECT_EQ(Table->GetRecordCount(), 2);
  EXPECT_EQ(Table->GetRecNo(), 2);
}

// A field that was set and then cleared counts as assigned, so Null is written instead of the
// default. A field never touched gets the column default 'memo'.
TEST_F(TDataTest, AnInsertWithoutValuesUsesTheDefaults) {
  CreateItems(0);
  Db->ExecSQL("CREATE TABLE Notes (Id INTEGER PRIMARY KEY, Kind TEXT DEFAULT 'memo')");
  Table->SetTableName("Notes");
  Table->Open();
  Table->Insert();
  Table->FieldByName("Kind")->SetAsString("x");
  Table->FieldByName("Kind")->Clear();
  Table->Post();
  EXPECT_TRUE(Table->FieldByName("Kind")->IsNull()) << "a value set to Null is written as Null";
  Table->Insert();
  Table->FieldByName("Id")->SetAsInteger(10);
  Table->Post();
  EXPECT_EQ(Table->FieldByName("Kind")->GetAsString(), "memo");
}

// Deleting in the middle moves to the following record, and deleting the last moves back to its
// predecessor, here Item3. Two more deletes empty the table and leave Eof set.
TEST_F(TDataTest, DeleteMovesToTheNextRecord) {
  OpenItems(4);
  Table->SetRecNo(2);
  Table->Delete();
  EXPECT_EQ(Name(), "Item3");
  Table->Last();
  Table->Delete();
  EXPECT_EQ(Name(), "Item3") << "the last one deleted: its predecessor";
  EXPECT_EQ(Table->GetRecordCount(), 2);
  EXPECT_EQ(CountRows(), 2);
  Table->Delete();
  Table->Delete();
  EXPECT_TRUE(Table->IsEmpty());
  EXPECT_TRUE(Table->GetEof());
}

// Edit on an empty table switches to insert state instead of raising.
TEST_F(TDataTest, EditOnAnEmptyTableInserts) {
  OpenItems(0);
  Table->Edit();
  EXPECT_EQ(Table->GetState(), dsInsert);
}

// An edit without changes is cancelled back to browse. A modified edit is posted before Next
// moves, so Qty 5 reaches row 1. An appended record that got no values is dropped when First
// moves, which leaves 3 rows.
TEST_F(TDataTest, CheckBrowseModePostsModifiedEditsAndCancelsOthers) {
  OpenItems(3);
  Table->Edit();
  Table->CheckBrowseMode();
  EXPECT_EQ(Table->GetState(), dsBrowse);
  Table->Edit();
  Field("Qty")->SetAsInteger(5);
  Table->Next();  // moving posts first
  EXPECT_EQ(CountRows("Id = 1 AND Qty = 5"), 1);
  Table->Append();
  Table->First();
  EXPECT_EQ(CountRows(), 3) << "an untouched new record is dropped";
}

// Once the dataset has a name, the message is prefixed with it; unnamed, the bare text is used.
TEST_F(TDataTest, FieldsOutsideAnEditRefuseValues) {
  OpenItems(2);
  try {
    Field("Name")->SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Dataset not in edit or insert mode");
  }
  Table->SetName("Items");
  EXPECT_THROW(Table->Post(), EDatabaseError);
  try {
    Table->Post();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Items: Dataset not in edit or insert mode") << "named after the dataset";
  }
}

struct TBadValueCase {
  const char* Field;
  // The rejected input; the message quotes it as text, so 1e12 appears as 1000000000000.
  Variant Value;
  const char* Message;
};

class FieldBadValues : public TDataTest, public ::testing::WithParamInterface<TBadValueCase> {};

// A refused value leaves the field's earlier value in place and does not mark the record modified.
TEST_P(FieldBadValues, RaiseAndKeepTheValue) {
  const TBadValueCase& c = GetParam();
  OpenItems(2);
  Table->Edit();
  Variant before = Field(c.Field)->GetValue();
  try {
    Field(c.Field)->SetValue(c.Value);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), c.Message);
  }
  EXPECT_TRUE(VarSameValue(Field(c.Field)->GetValue(), before));
  EXPECT_FALSE(Table->GetModified());
}

INSTANTIATE_TEST_SUITE_P(
    Values, FieldBadValues,
    ::testing::Values(TBadValueCase{"Qty", "many", "'many' is not a valid value for field 'Qty'"},
                      TBadValueCase{"Born", "someday", "'someday' is not a valid value for field 'Born'"},
                      TBadValueCase{"Qty", 1e12, "'1000000000000' is not a valid value for field 'Qty'"},
                      TBadValueCase{"Active", "perhaps", "'perhaps' is not a valid value for field 'Active'"}));

// The engine stores NaN as NULL: every number field refuses it, as the integer ones always did.
TEST_F(TDataTest, NotANumberIsRefusedByEveryNumberField) {
  // One column of each numeric type plus DATETIME. Each gets its own appended record, which is
  // cancelled after the refusal, so the table stays empty.
  Db->ExecSQL("CREATE TABLE N (Id INTEGER PRIMARY KEY, F REAL, D DOUBLE, M MONEY, X NUMERIC(30,8), B DECIMAL(10,2), "
              "L BIGINT, T DATETIME)");
  Table->SetTableName("N");
  Table->Open();
  for (const char* name : {"F", "D", "M", "X", "B", "L", "T"}) {
    Table->Append();
    // NaN appears as 'NAN' in the message for every type.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->FieldByName(name)->SetValue(std::nan("")); }),
              "'NAN' is not a valid value for field '" + String(name) + "'");
    EXPECT_FALSE(Table->GetModified()) << name;
    Table->Cancel();
  }
  EXPECT_TRUE(Table->IsEmpty());
}

// The limits 0 to 100 reject 101 with a message that names the range, while 100, the upper bound
// itself, is accepted. A read-only field refuses values and reports that it cannot be modified.
TEST_F(TDataTest, RangesAndReadOnlyFieldsAreEnforced) {
  OpenItems(2);
  auto* qty = As<TIntegerField>(Field("Qty"));
  ASSERT_NE(qty, nullptr);
  qty->SetMinValue(0);
  qty->SetMaxValue(100);
  Table->Edit();
  try {
    qty->SetAsInteger(101);
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "101 is not a valid value for field 'Qty'. The allowed range is 0 to 100");
  }
  qty->SetAsInteger(100);
  Field("Name")->SetReadOnly(true);
  EXPECT_THROW(Field("Name")->SetAsString("x"), EDatabaseError);
  EXPECT_FALSE(Field("Name")->GetCanModify());
}

// The missing Name stops Post before any write. The link gets UpdateData, then FocusControl for
// that field. The state stays insert with Qty still 3, and the table keeps its 1 row.
TEST_F(TDataTest, ARequiredFieldStopsThePostAndAsksForFocus) {
  OpenItems(1);
  Table->Append();
  Field("Qty")->SetAsInteger(3);
  Link->Clear();
  try {
    Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Field 'Name' must have a value");
  }
  EXPECT_EQ(Link->Events(), "UpdateData, FocusControl(Name)");
  EXPECT_EQ(Table->GetState(), dsInsert);
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 3);
  EXPECT_EQ(CountRows(), 1);
}

// The unique index makes a second Item2 fail in the database. The record stays in insert state
// with its values and the modified flag, the count stays 3, and no transaction is left open. After
// the name is corrected, the same Post succeeds.
TEST_F(TDataTest, AFailedPostKeepsTheEditAndTheDatabase) {
  OpenItems(3);
  Db->ExecSQL("CREATE UNIQUE INDEX ItemNames ON Items (Name)");
  Table->Append();
  Field("Name")->SetAsString("Item2");
  Field("Qty")->SetAsInteger(9);
  Link->Clear();
  try {
    Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_NE(e.Message().find("UNIQUE constraint failed"), String::npos) << e.Message();
  }
  EXPECT_EQ(Link->Events(), "UpdateData");
  EXPECT_EQ(Table->GetState(), dsInsert);
  EXPECT_EQ(Name(), "Item2");
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 9);
  EXPECT_TRUE(Table->GetModified());
  EXPECT_EQ(CountRows(), 3);
  EXPECT_FALSE(Db->GetInTransaction()) << "the write was rolled back";
  Field("Name")->SetAsString("Item4");
  Table->Post();
  EXPECT_EQ(CountRows(), 4);
}

// Cancel after a post that failed because the table is gone: no error, a consistent state.
struct TDroppedTableCase {
  const char* Name;
  bool Append;
  // Given to OpenItems with the 20 rows. Afterwards the buffered record count must equal the
  // smaller of the record count and GetBufferCount.
  Integer BufferCount;
};

// Lets googletest print a parameter by its Name instead of dumping the struct's bytes.
void PrintTo(const TDroppedTableCase& c, std::ostream* os) { *os << c.Name; }

class CancelOnADroppedTable : public TDataTest, public ::testing::WithParamInterface<TDroppedTableCase> {};

// With the table dropped, Post raises the engine's message. Cancel raises nothing, which ErrorOf
// reports as "no error", and returns to browse with IsEmpty, the record count and the buffered
// records in agreement. Refresh fails until the table is created again, and then reads its 3 rows.
TEST_P(CancelOnADroppedTable, NeverRaises) {
  OpenItems(20, GetParam().BufferCount);
  Table->MoveBy(10);
  GetParam().Append ? Table->Append() : Table->Insert();
  Field("Name")->SetAsString("new");
  Db->ExecSQL("DROP TABLE Items");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Post(); }), "no such table: main.Items");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Cancel(); }), "no error");
  EXPECT_EQ(Table->GetState(), dsBrowse);
  EXPECT_EQ(Table->IsEmpty(), Table->GetRecordCount() == 0);
  EXPECT_EQ(Table->GetBufferRecordCount(), std::min(Table->GetRecordCount(), Table->GetBufferCount()));
  EXPECT_THROW(Table->Refresh(), EDatabaseError);
  CreateItems(3);
  Table->Refresh();
  EXPECT_EQ(Table->GetRecordCount(), 3);
  Table->Last();
  EXPECT_EQ(Name(), "Item3");
}

INSTANTIATE_TEST_SUITE_P(Windows, CancelOnADroppedTable,
                         ::testing::Values(TDroppedTableCase{"AppendOneRow", true, 1},
                                           TDroppedTableCase{"AppendFiveRows", true, 5},
                                           TDroppedTableCase{"InsertOneRow", false, 1},
                                           TDroppedTableCase{"InsertFiveRows", false, 5}),
                         TCaseNameFromDescription());

// Post finds the row deleted elsewhere, raises, and keeps the edit state. After Cancel, both Edit
// and Delete on the vanished record raise, and the state stays browse.
TEST_F(TDataTest, ARecordChangedElsewhereIsReported) {
  OpenItems(3);
  Table->Edit();
  Field("Qty")->SetAsInteger(1);
  Db->ExecSQL("DELETE FROM Items WHERE Id = 1");
  try {
    Table->Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_EQ(e.Message(), "Record not found or changed by another user");
  }
  EXPECT_EQ(Table->GetState(), dsEdit);
  Table->Cancel();
  EXPECT_THROW(Table->Edit(), EDatabaseError) << "the record is gone";
  EXPECT_EQ(Table->GetState(), dsBrowse);
  EXPECT_THROW(Table->Delete(), EDatabaseError);
}

// The field shows 10, the value read at open, until Edit reads the row again and shows 999.
TEST_F(TDataTest, EditReadsWhatTheDatabaseHoldsNow) {
  OpenItems(3);
  Db->ExecSQL("UPDATE Items SET Qty = 999 WHERE Id = 1");
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 10);
  Table->Edit();
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 999);
}

// Changing Id to 50 moves the record to position 3 of 3, and its bookmark becomes "50"; the old
// bookmark "1" is then invalid.
TEST_F(TDataTest, ChangingTheRowNumberMovesTheRecord) {
  OpenItems(3);
  Table->Edit();
  Field("Id")->SetAsInteger(50);
  Table->Post();
  EXPECT_EQ(Table->GetRecNo(), 3);
  EXPECT_EQ(Table->GetBookmark(), "50");
  EXPECT_FALSE(Table->BookmarkValid("1"));
}

// Within the transaction, one append and one delete leave the count at 3. Rollback undoes both and
// the dataset reads the rows again: the count is still 3, the transient row is gone and row 1 is
// back.
TEST_F(TDataTest, RollbackUndoesTheTransactionsWrites) {
  OpenItems(3);
  Db->StartTransaction();
  EXPECT_TRUE(Db->GetInTransaction());
  Table->Append();
  Field("Name")->SetAsString("transient");
  Table->Post();
  Table->First();
  Table->Delete();
  EXPECT_EQ(Table->GetRecordCount(), 3);
  Db->Rollback();
  EXPECT_FALSE(Db->GetInTransaction());
  EXPECT_EQ(Table->GetRecordCount(), 3) << "the dataset read the rows again";
  EXPECT_EQ(CountRows("Name = 'transient'"), 0);
  EXPECT_EQ(CountRows("Id = 1"), 1);
}

// Commit keeps all five posts, giving 3 + 5 = 8 rows; a second Commit raises.
TEST_F(TDataTest, CommitKeepsTheTransactionsWrites) {
  OpenItems(3);
  Db->StartTransaction();
  for (Integer i = 0; i < 5; ++i) {
    Table->Append();
    Field("Name")->SetAsString("n" + IntToStr(i));
    Table->Post();
  }
  Db->Commit();
  EXPECT_EQ(CountRows(), 8);
  EXPECT_THROW(Db->Commit(), EDatabaseError) << "no transaction left";
}

// Only the failing duplicate write is undone. The transaction stays open, and the earlier "kept"
// row survives the Commit.
TEST_F(TDataTest, AFailedPostInsideATransactionUndoesOnlyItself) {
  OpenItems(3);
  Db->ExecSQL("CREATE UNIQUE INDEX ItemNames ON Items (Name)");
  Db->StartTransaction();
  Table->Append();
  Field("Name")->SetAsString("kept");
  Table->Post();
  Table->Append();
  Field("Name")->SetAsString("Item1");
  EXPECT_THROW(Table->Post(), EDatabaseError);
  Table->Cancel();
  EXPECT_TRUE(Db->GetInTransaction());
  Db->Commit();
  EXPECT_EQ(CountRows("Name = 'kept'"), 1);
}

// A query reports that neither it nor its fields can be modified. Edit, Append and Delete raise
// and leave it in browse state.
TEST_F(TDataTest, QueriesAreReadOnly) {
  CreateItems(2);
  auto query = TOwned<TSQLiteQuery>(New<TSQLiteQuery>(nullptr));
  query->SetDatabase(Db);
  query->GetSQL()->SetText("SELECT * FROM Items");
  query->Open();
  EXPECT_FALSE(query->GetCanModify());
  EXPECT_FALSE(query->FieldByName("Name")->GetCanModify());
  EXPECT_THROW(query->Edit(), EDatabaseError);
  EXPECT_THROW(query->Append(), EDatabaseError);
  EXPECT_THROW(query->Delete(), EDatabaseError);
  EXPECT_EQ(query->GetState(), dsBrowse);
}

// SetFieldValues needs one array element per listed field, so a single value for two names raises.
// GetFieldValues returns an array for several names, allowing a space after ";", and a plain value
// for one name.
TEST_F(TDataTest, FieldValuesSetSeveralFieldsAtOnce) {
  OpenItems(2);
  Table->Edit();
  Table->SetFieldValues("Qty;Price", VarArrayOf({7, 1.25}));
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 7);
  EXPECT_DOUBLE_EQ(Field("Price")->GetAsFloat(), 1.25);
  EXPECT_THROW(Table->SetFieldValues("Qty;Price", 7), EDatabaseError);
  Variant both = Table->GetFieldValues("Qty; Price");
  EXPECT_EQ(both.GetElement(0).AsInteger(), 7);
  EXPECT_EQ(Table->GetFieldValues("Qty").AsInteger(), 7) << "one name: a plain value";
}

}  // namespace
