// The SQL database: column types, files written and read again, foreign and damaged files, locks,
// queries with parameters and masters, and the engine's errors.
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "DataTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "platform/rtl/FileTestSupport.h"
#include "platform/rtl/RtlTestSupport.h"
#include "support/CaseNames.h"

namespace {

// ------------------------------------------------------------------ column types

struct TDeclCase {
  // SQL type text that goes after the column name in CREATE TABLE; an empty text gives the column
  // no declared type at all.
  const char* Decl;
  TFieldType DataType;
  // Expected field size: the declared length for character types and the scale for decimals
  // (DECIMAL(10, 2) gives 2); 0 when the type has neither.
  Integer Size;
};

class DeclaredTypes : public TDataTest, public ::testing::WithParamInterface<TDeclCase> {};

// Each case creates T with a key and one column V of the declared type, then checks the field's
// type, its size, and that the field object is the default class for that type.
TEST_P(DeclaredTypes, GiveTheFieldType) {
  const TDeclCase& c = GetParam();
  // Format puts the declaration in place of %s; for the empty case the column reads "V " with no
  // type.
  Db->ExecSQL(Format("CREATE TABLE T (Id INTEGER PRIMARY KEY, V %s)", {String(c.Decl)}));
  Table->SetTableName("T");
  Table->Open();
  EXPECT_EQ(Table->FieldByName("V")->GetDataType(), c.DataType);
  EXPECT_EQ(Table->FieldByName("V")->GetSize(), c.Size);
  EXPECT_EQ(Table->FieldByName("V")->ClassType(), DefaultFieldClass(c.DataType));
}

// Spelling and case do not matter ("double precision" gives ftFloat); TEXT without a length gives
// size 0 while VARCHAR(40) keeps 40; an empty declaration and BLOB both give ftBlob.
INSTANTIATE_TEST_SUITE_P(
    Columns, DeclaredTypes,
    ::testing::Values(TDeclCase{"INTEGER", ftInteger, 0}, TDeclCase{"BIGINT", ftLargeint, 0},
                      TDeclCase{"SMALLINT", ftSmallint, 0}, TDeclCase{"WORD", ftWord, 0},
                      TDeclCase{"BOOLEAN", ftBoolean, 0}, TDeclCase{"DATETIME", ftDateTime, 0},
                      TDeclCase{"TIMESTAMP", ftTimeStamp, 0}, TDeclCase{"DATE", ftDate, 0},
                      TDeclCase{"TIME", ftTime, 0}, TDeclCase{"MONEY", ftCurrency, 0},
                      TDeclCase{"DECIMAL(10, 2)", ftBCD, 2}, TDeclCase{"NUMERIC(30,8)", ftFMTBcd, 8},
                      TDeclCase{"REAL", ftFloat, 0}, TDeclCase{"double precision", ftFloat, 0},
                      TDeclCase{"MEMO", ftMemo, 0}, TDeclCase{"NVARCHAR(12)", ftWideString, 12},
                      TDeclCase{"CHAR(3)", ftFixedChar, 3}, TDeclCase{"VARCHAR(40)", ftString, 40},
                      TDeclCase{"TEXT", ftString, 0}, TDeclCase{"BLOB", ftBlob, 0}, TDeclCase{"", ftBlob, 0},
                      TDeclCase{"GRAPHIC", ftGraphic, 0}, TDeclCase{"NUMBER", ftFloat, 0}));

// A value as a walk reads it with the records ahead of the cursor, and as a single record is
// read: both give the column's field type where the value converts, else the value as stored.
struct TStoredCase {
  const char* Name;
  const char* Decl;
  const char* Stored;  // SQL of the stored value
  // Variant type that GetValue must give, checked once on the walk and once after the
  // single-record read.
  TVarType Type;
  // Text that GetAsString must give; it is empty for a NULL.
  const char* Text;
};

class StoredValues : public TDataTest, public ::testing::WithParamInterface<TStoredCase> {};

TEST_P(StoredValues, ReadAsTheirColumnsGiveThem) {
  const TStoredCase& c = GetParam();
  // The value sits deep in the table, where a walk reads records in batches.
  Db->ExecSQL(Format("CREATE TABLE T (Id INTEGER PRIMARY KEY, V %s); "
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 60) "
                     "INSERT INTO T SELECT i, CASE WHEN i = 50 THEN %s END FROM n",
                     {String(c.Decl), String(c.Stored)}));
  // Only record 50 holds the case's value: the CASE has no ELSE, so the other 59 records hold
  // NULL.
  Table->SetTableName("T");
  Table->Open();
  TField* id = Table->FieldByName("Id");
  TField* value = Table->FieldByName("V");
  while (!Table->GetEof() && id->GetAsInteger() != 50) Table->Next();
  ASSERT_EQ(id->GetAsInteger(), 50);
  // RecNo matches Id because ids 1 to 60 were inserted in order.
  EXPECT_EQ(Table->GetRecNo(), 50);
  EXPECT_EQ(value->GetValue().VarType(), c.Type);
  EXPECT_EQ(value->GetAsString(), c.Text);
  // Record 51 is NULL, so this check shows that the value of record 50 does not carry over into
  // the record after it.
  Table->Next();
  EXPECT_TRUE(value->IsNull());
  // Refresh keeps the cursor on 51, and Prior then brings 50 back by reading it anew: this is the
  // second path the struct comment names.
  Table->Refresh();
  Table->Prior();
  EXPECT_EQ(value->GetValue().VarType(), c.Type);
  EXPECT_EQ(value->GetAsString(), c.Text);
}

// SQLite's column affinity decides what is stored: '17' in INTEGER becomes an integer, 'n/a' stays
// text, 2.5 stays real, and 42 in a VARCHAR column becomes text. 5000000000 does not fit in 32
// bits, so it reads as varInt64.
INSTANTIATE_TEST_SUITE_P(
    Columns, StoredValues,
    ::testing::Values(TStoredCase{"Integer", "INTEGER", "12", varInteger, "12"},
                      TStoredCase{"WideInteger", "INTEGER", "5000000000", varInt64, "5000000000"},
                      TStoredCase{"TextInInteger", "INTEGER", "'n/a'", varString, "n/a"},
                      TStoredCase{"NumberTextInInteger", "INTEGER", "'17'", varInteger, "17"},
                      TStoredCase{"FractionInInteger", "INTEGER", "2.5", varDouble, "2.5"},
                      TStoredCase{"NullInInteger", "INTEGER", "NULL", varNull, ""},
                      TStoredCase{"Text", "VARCHAR(20)", "'Channel 0000042'", varString, "Channel 0000042"},
                      TStoredCase{"LongText", "TEXT", "printf('%.40c', 'x')", varString,
                                  "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"},
                      TStoredCase{"EmptyText", "TEXT", "''", varString, ""},
                      // UTF-8 in the database, the code page in the dataset
                      TStoredCase{"AccentedText", "VARCHAR(20)", "'Gr' || char(252, 223) || 'e'", varString, "Gr\xfc\xdf" "e"},
                      TStoredCase{"AccentAtTheEnd", "TEXT", "'ASCII until the end ' || char(233)", varString,
                                  "ASCII until the end \xe9"},
                      TStoredCase{"IntegerInText", "VARCHAR(20)", "42", varString, "42"},
                      TStoredCase{"BytesInText", "TEXT", "X'4142'", varString, "AB"},
                      TStoredCase{"NullInText", "TEXT", "NULL", varNull, ""},
                      TStoredCase{"IntegerInLargeint", "BIGINT", "7", varInt64, "7"},
                      TStoredCase{"IntegerInBoolean", "BOOLEAN", "1", varBoolean, "True"}),
    TCaseNameFromDescription());

// Records take the places of records read before them, their values set over the old ones: a
// column whose values change kind and length from record to record reads every one right, walking
// on, walking back and after a refresh. The accented texts put their one high byte before, on and
// after the boundaries of eight bytes.
TEST_F(TDataTest, ValuesOfEveryKindReadOverOneAnother) {
  // One kind of value: Stored is the SQL that writes it, Type and Text are what reading it must
  // give.
  struct TKindCase {
    String Stored;  // SQL of the stored value
    TVarType Type;
    String Text;
  };
  // The seven plain kinds. The integer 42 lands in a TEXT column and is stored as text, so it
  // reads as varString; the blob X'4142' reads as the text "AB".
  std::vector<TKindCase> kinds = {
      {"'short'", varString, "short"},
      {"printf('%.40c', 'x')", varString, String(40, 'x')},
      {"NULL", varNull, ""},
      {"42", varString, "42"},
      {"''", varString, ""},
      {"X'4142'", varString, "AB"},
      {"printf('%.20c', 'y')", varString, String(20, 'y')},
  };
  // For each length, é is placed at position 0, 7, 8 or last, and positions past the end are
  // skipped. For example, length 9 with accent 8 gives eight 'a's and then é, just past the first
  // eight bytes. Repeated positions (length 1 yields 0 twice) add the same kind again. These loops
  // add 27 kinds, 34 in all.
  for (size_t length : std::vector<size_t>{1, 7, 8, 9, 15, 16, 17, 24})
    for (size_t accent : std::vector<size_t>{0, 7, 8, length - 1}) {
      if (accent >= length) continue;
      // after holds length - accent - 1 characters, so each text has exactly length characters
      // with é at index accent.
      String before(accent, 'a'), after(length - accent - 1, 'b');
      kinds.push_back({"'" + before + "' || char(233) || '" + after + "'", varString, before + "\xe9" + after});
    }
  Db->ExecSQL("CREATE TABLE T (Id INTEGER PRIMARY KEY, V TEXT)");
  // With 34 kinds, row i holds kinds[i % 34], so each record differs in kind and length from the
  // one before, and the cycle repeats about 88 times.
  const Integer rows = 3000;
  for (Integer i = 0; i < rows; ++i)
    Db->ExecSQL("INSERT INTO T VALUES (" + IntToStr(i) + ", " + kinds[static_cast<size_t>(i) % kinds.size()].Stored + ")");
  Table->SetTableName("T");
  Table->Open();
  TField* id = Table->FieldByName("Id");
  TField* value = Table->FieldByName("V");
  // The expected kind comes from the record's own Id rather than from a counter, so the same check
  // works walking forward, walking back and starting in the middle.
  auto expectRecord = [&] {
    const TKindCase& want = kinds[static_cast<size_t>(id->GetAsInteger()) % kinds.size()];
    EXPECT_EQ(value->GetValue().VarType(), want.Type) << "record " << id->GetAsInteger();
    EXPECT_EQ(value->GetAsString(), want.Text) << "record " << id->GetAsInteger();
  };
  Integer seen = 0;
  // The forward walk also counts the records, so a record that is skipped or read twice shows up
  // as a wrong total.
  for (; !Table->GetEof(); Table->Next(), ++seen) expectRecord();
  EXPECT_EQ(seen, rows);
  // The backward walk reads every record again, this time from Last down to Bof.
  for (Table->Last(); !Table->GetBof(); Table->Prior()) expectRecord();
  // The walk restarts at record 1500, and Refresh there rereads the records from the middle
  // onward.
  Table->SetRecNo(rows / 2);
  Table->Refresh();
  for (; !Table->GetEof(); Table->Next()) expectRecord();
}

TEST_F(TDataTest, OnlyALoneIntegerKeyIsTheRowNumber) {
  // In SQLite only a lone column declared exactly INTEGER PRIMARY KEY, not DESC, stands for the
  // row number. A gives ftAutoInc; B (INT), C (two key columns) and D (DESC) give ftInteger.
  Db->ExecSQL("CREATE TABLE A (K INTEGER PRIMARY KEY); CREATE TABLE B (K INT PRIMARY KEY, V TEXT);"
              "CREATE TABLE C (K INTEGER, L INTEGER, PRIMARY KEY (K, L));"
              "CREATE TABLE D (K INTEGER PRIMARY KEY DESC, V TEXT);");
  for (const char* table : {"A", "B", "C", "D"}) {
    // The table must be closed before each rename, because the name can only change while closed,
    // as TheDatabaseChangesOnlyWhileClosed shows.
    Table->Close();
    Table->SetTableName(table);
    Table->Open();
    EXPECT_EQ(Table->FieldByName("K")->GetDataType(), String(table) == "A" ? ftAutoInc : ftInteger) << table;
  }
}

// A descending integer key is a column beside the row numbers: records keep their order and
// values, and changing the key keeps the record.
TEST_F(TDataTest, DescendingIntegerKeyIsNoRowNumber) {
  Db->ExecSQL("CREATE TABLE D (K INTEGER PRIMARY KEY DESC, V TEXT);"
              "INSERT INTO D VALUES (50, 'a'), (30, 'b'), (40, 'c');");
  Table->SetTableName("D");
  Table->Open();
  String rows;
  for (Table->First(); !Table->GetEof(); Table->Next())
    rows += Field("K")->GetAsString() + Field("V")->GetAsString() + " ";
  // Records come in insertion order 50, 30, 40 rather than key order, because D's key is an
  // ordinary column.
  EXPECT_EQ(rows, "50a 30b 40c ");
  Table->First();
  Table->Edit();
  // The key changes from 50 to 10; after Post the cursor must still be on the same record, the one
  // holding 'a', and the count must stay 3.
  Field("K")->SetAsInteger(10);
  Table->Post();
  EXPECT_EQ(Field("K")->GetAsInteger(), 10);
  EXPECT_EQ(Field("V")->GetAsString(), "a");
  EXPECT_EQ(Table->GetRecordCount(), 3);
}

// ------------------------------------------------------------------ files

class TFileTest : public TDataTest {
 public:
  // Each test gets its own temporary folder; Path names the database file inside it.
  TTempFolder Folder;
  String Path() const { return Folder.File("channels.db"); }
};

TEST_F(TFileTest, ValuesSurvivePostCloseAndReopen) {
  // A file, not memory, so that a second connection can open the same data.
  Db->SetFileName(Path());
  Db->ExecSQL(
      "CREATE TABLE V (Id INTEGER PRIMARY KEY, S VARCHAR(20), W NVARCHAR(20), I INTEGER, L BIGINT, F REAL, "
      "C MONEY, B DECIMAL(12,4), D DATE, T TIME, DT DATETIME, Flag BOOLEAN, M MEMO, X BLOB)");
  Table->SetTableName("V");
  Table->Open();
  Table->Append();
  // The explicit length keeps all five bytes, including the NUL at the start and the bytes with
  // the high bit set.
  const String bytes("\0\x01\xFF\x80z", 5);
  // Both kinds of quote are included, so the value must be bound or quoted correctly on the way
  // in.
  Table->FieldByName("S")->SetAsString("Caf\xE9 \"quoted\" 'x'");
  Table->FieldByName("W")->SetValue(WideString(u"\u0416\u00e9"));
  Table->FieldByName("I")->SetAsInteger(-7);
  // 2^40 does not fit in 32 bits, so the BIGINT column must keep all 64.
  Table->FieldByName("L")->SetValue(Int64(1) << 40);
  Table->FieldByName("F")->SetAsFloat(0.1);
  Table->FieldByName("C")->SetAsFloat(19.99);
  // Four decimals match the scale of DECIMAL(12,4), so nothing should be rounded away.
  Table->FieldByName("B")->SetValue(Currency::FromDouble(1234.5678));
  Table->FieldByName("D")->SetAsDateTime(EncodeDate(1999, 12, 31));
  // 250 milliseconds checks that fractions of a second survive the round trip.
  Table->FieldByName("T")->SetAsDateTime(EncodeTime(23, 59, 58, 250));
  Table->FieldByName("DT")->SetAsDateTime(EncodeDate(2024, 2, 29) + EncodeTime(6, 7, 8, 0));
  Table->FieldByName("Flag")->SetAsBoolean(true);
  Table->FieldByName("M")->SetAsString(String(3000, 'm'));
  Table->FieldByName("X")->SetValue(bytes);
  Table->Post();
  // Closing Db ends its connection before a second database object opens the file.
  Db->Close();
  EXPECT_FALSE(Table->GetActive()) << "closing the database closes its datasets";

  // A separate database object with no owner, so nothing held in memory by Db can supply the
  // values.
  TSQLiteDatabase other(nullptr);
  other.SetFileName(Path());
  TSQLiteTable reopened(nullptr);
  reopened.SetDatabase(&other);
  reopened.SetTableName("V");
  reopened.Open();
  ASSERT_EQ(reopened.GetRecordCount(), 1);
  EXPECT_EQ(reopened.FieldByName("S")->GetAsString(), "Caf\xE9 \"quoted\" 'x'");
  EXPECT_EQ(reopened.FieldByName("W")->GetValue().AsWideString(), u"\u0416\u00e9");
  EXPECT_EQ(reopened.FieldByName("I")->GetAsInteger(), -7);
  EXPECT_EQ(reopened.FieldByName("L")->GetAsLargeInt(), Int64(1) << 40);
  // Exact equality for 0.1 and 19.99 requires the doubles to come back bit for bit, not just
  // approximately.
  EXPECT_EQ(reopened.FieldByName("F")->GetAsFloat(), 0.1);
  EXPECT_EQ(reopened.FieldByName("C")->GetAsFloat(), 19.99);
  EXPECT_EQ(reopened.FieldByName("B")->GetAsCurrency(), Currency::FromDouble(1234.5678));
  EXPECT_EQ(reopened.FieldByName("D")->GetAsDateTime(), EncodeDate(1999, 12, 31));
  // Times are fractions of a day, so these two use EXPECT_DOUBLE_EQ, which allows a few units in
  // the last place.
  EXPECT_DOUBLE_EQ(reopened.FieldByName("T")->GetAsDateTime(), EncodeTime(23, 59, 58, 250));
  EXPECT_DOUBLE_EQ(reopened.FieldByName("DT")->GetAsDateTime(), EncodeDate(2024, 2, 29) + EncodeTime(6, 7, 8, 0));
  EXPECT_TRUE(reopened.FieldByName("Flag")->GetAsBoolean());
  EXPECT_EQ(reopened.FieldByName("M")->GetAsString(), String(3000, 'm'));
  EXPECT_EQ(reopened.FieldByName("X")->GetAsString(), bytes);
}

TEST_F(TFileTest, ForeignValuesAreShownAsStored) {
  Db->ExecSQL(
      "CREATE TABLE V (I INTEGER, D DATE, F REAL); INSERT INTO V VALUES ('n/a', 'soon', 'x'), ('12', 45000, '2.5');");
  Table->SetTableName("V");
  Table->Open();
  // The display text shows the stored text instead of failing on a conversion.
  EXPECT_EQ(Table->FieldByName("I")->GetDisplayText(), "n/a");
  EXPECT_EQ(Table->FieldByName("D")->GetDisplayText(), "soon");
  Table->Next();
  EXPECT_EQ(Table->FieldByName("I")->GetValue().VarType(), varInteger);
  // The number 45000 is taken as a date-time value unchanged.
  EXPECT_EQ(Table->FieldByName("D")->GetAsDateTime(), 45000.0);
  EXPECT_EQ(Table->FieldByName("F")->GetAsFloat(), 2.5);
}

TEST_F(TFileTest, AForeignFileDoesNotOpen) {
  // Plain text written where the database file should be.
  std::ofstream(Path()) << "This is not a database, just a text file that is long enough to have a header.";
  Db->SetFileName(Path());
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Db->Open(); }), "file is not a database");
  // After the failed open the database stays disconnected, and a table on it throws instead of
  // opening.
  EXPECT_FALSE(Db->GetConnected());
  EXPECT_THROW(Table->Open(), EDatabaseError);
  EXPECT_FALSE(Table->GetActive());
}

TEST_F(TFileTest, ADamagedFileFailsWithAnError) {
  Db->SetFileName(Path());
  // 2000 rows make the file reach well past the region overwritten below.
  CreateItems(2000);
  Db->Close();
  {
    // The inner scope closes the stream, so the bytes are on disk before Table opens the file.
    std::fstream file(Path(), std::ios::in | std::ios::out | std::ios::binary);
    // 8192 bytes starting at offset 4106 are overwritten, while the first 4096 bytes stay as
    // written.
    file.seekp(4096 + 10);
    for (int i = 0; i < 8192; ++i) file.put(static_cast<char>(0xA5));
  }
  // The damage may show when the table opens or only when a damaged record is read, so both the
  // open and a full walk are inside the one EXPECT_THROW.
  EXPECT_THROW(
      {
        Table->Open();
        for (Table->First(); !Table->GetEof(); Table->Next()) Name();
      },
      EDatabaseError);
}

TEST_F(TFileTest, ALockedDatabaseFailsAfterTheBusyTimeOut) {
  Db->SetFileName(Path());
  // Three items, open in Table on the file.
  OpenItems(3);
  TSQLiteDatabase other(nullptr);
  other.SetFileName(Path());
  other.ExecSQL("BEGIN IMMEDIATE");  // others may read, not write
  // With a 50 ms busy timeout, the wait for the lock ends quickly.
  Db->SetBusyTimeout(50);
  Table->Edit();
  Field("Qty")->SetAsInteger(1);
  auto start = std::chrono::steady_clock::now();
  // Post waits up to the timeout for the write lock that other holds, then fails with the engine's
  // message.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Post(); }), "database is locked");
  // The ten-second bound fails the test if the timeout is not applied and Post waits far longer.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10)) << "no hang";
  // A failed Post leaves the record in edit, so the change is not lost and can be posted again.
  EXPECT_EQ(Table->GetState(), dsEdit);
  other.ExecSQL("ROLLBACK");
  // The rollback released other's lock, so the same Post now succeeds.
  Table->Post();
  EXPECT_EQ(Table->GetState(), dsBrowse);
  other.ExecSQL("BEGIN EXCLUSIVE");  // nobody else may even read
  // Refresh fails because the exclusive lock stops it from even reading.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Refresh(); }), "database is locked");
  EXPECT_EQ(Table->GetRecordCount(), 3) << "the records read before stay";
  // The lock is released before the test ends.
  other.ExecSQL("ROLLBACK");
}

// What a dataset says on a file the process may only read; empty when all is right.
String ReadOnlyFaults(TSQLiteTable* ATable) {
  // Each failed check adds its name and "; ", so the result lists every check that went wrong.
  String faults;
  auto expect = [&](bool AGood, const char* AWhat) {
    if (!AGood) faults += String(AWhat) + "; ";
  };
  // Opening must still work on a file the process cannot write.
  ATable->Open();
  expect(!ATable->GetCanModify(), "CanModify");
  expect(!ATable->FieldByName("Name")->GetCanModify(), "field CanModify");
  // Edit, Append and Delete are each called through a member pointer, and each must throw the
  // read-only message.
  for (auto change : {&TDataSet::Edit, &TDataSet::Append, &TDataSet::Delete})
    expect(ErrorOf<EDatabaseError>([&] { (ATable->*change)(); }) == "Cannot modify a read-only dataset", "refusal");
  // The refused changes must leave the dataset browsing both records that CreateItems(2) wrote.
  expect(ATable->GetState() == dsBrowse && ATable->GetRecordCount() == 2, "state");
  return faults;
}

// Root may write any file: the check runs in a child process that drops to nobody first.
TEST_F(TFileTest, AFileTheProcessCannotWriteIsReadOnly) {
  Db->SetFileName(Path());
  CreateItems(2);
  Db->Close();
  // 0444 takes write permission away from everyone.
  ASSERT_EQ(::chmod(Path().c_str(), 0444), 0);
  // 0755 lets other users enter and read the folder but not create files in it.
  ASSERT_EQ(::chmod(Folder.Path().c_str(), 0755), 0);
  auto inChild = [&] {
    // setgid runs before setuid because after giving up root the process can no longer change its
    // group. The child exits with 2 if it cannot drop to nobody.
    if (::getuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) std::exit(2);
    String faults = ReadOnlyFaults(Table);
    // The faults go to stderr, so when the exit check fails they appear in the test output.
    std::fprintf(stderr, "%s", faults.c_str());
    std::exit(faults.empty() ? 0 : 1);
  };
  // EXPECT_EXIT runs the lambda in a child process; the test passes only on exit code 0 with
  // stderr empty ("^$").
  EXPECT_EXIT(inChild(), ::testing::ExitedWithCode(0), "^$");
}

// ------------------------------------------------------------------ tables

TEST_F(TDataTest, TablesThatCannotOpenSayWhy) {
  // The fixture's table name is Items, and no Items table exists yet.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Open(); }), "Table 'Items' not found");
  Table->SetTableName("");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Open(); }), "Missing TableName property");
  // A WITHOUT ROWID table has no row numbers, so the dataset refuses it.
  Db->ExecSQL("CREATE TABLE K (A TEXT PRIMARY KEY, B INTEGER) WITHOUT ROWID");
  Table->SetTableName("K");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Open(); }), "Table 'K' has no row identifiers");
  // Items is created here so that the view over it can be made.
  Db->ExecSQL("CREATE TABLE Items (Id INTEGER PRIMARY KEY); CREATE VIEW ItemView AS SELECT * FROM Items");
  Table->SetTableName("ItemView");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Open(); }), "'ItemView' is a view, not a table: a query can read it");
  // 24 characters: "Items", a NUL, then "; DROP TABLE Items". The explicit length keeps the text
  // after the NUL.
  Table->SetTableName(String("Items\0; DROP TABLE Items", 24));
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Open(); }), "A table name cannot hold a NUL character");
  // CountRows giving 0 instead of failing shows that Items was not dropped.
  EXPECT_EQ(CountRows(), 0) << "still there";
  // A table with no database set at all.
  TSQLiteTable orphan(nullptr);
  orphan.SetTableName("K");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { orphan.Open(); }), "Missing Database property");
  // None of the failed opens left Table active.
  EXPECT_FALSE(Table->GetActive());
}

// A temporary table hides one of the same name, for the dataset as for the engine.
TEST_F(TDataTest, ATemporaryTableComesFirst) {
  // The main Items table has three rows.
  CreateItems(3);
  Db->ExecSQL("CREATE TEMP TABLE Items (Id INTEGER PRIMARY KEY, Note TEXT); INSERT INTO temp.Items VALUES (7, 'temp')");
  Table->Open();
  // Two fields, not the main table's set, show that the dataset opened the temporary table.
  EXPECT_EQ(Table->GetFieldCount(), 2);
  EXPECT_EQ(Table->FieldByName("Note")->GetAsString(), "temp");
  // The edit and Post must reach the temporary table, the same one the dataset read.
  Table->Edit();
  Table->FieldByName("Note")->SetAsString("changed");
  Table->Post();
  Table->Refresh();
  EXPECT_EQ(Table->FieldByName("Note")->GetAsString(), "changed");
  Db->ExecSQL("DROP TABLE temp.Items");
  // After the temporary table is dropped, the main table still has its three rows.
  EXPECT_EQ(CountRows(), 3);
}

TEST_F(TDataTest, TableNamesAreQuoted) {
  // In the SQL the inner quotes are doubled. The dataset gets the raw name and must quote it
  // itself, both when reading and when Post writes.
  Db->ExecSQL("CREATE TABLE \"my \"\"odd\"\" table\" (V TEXT); INSERT INTO \"my \"\"odd\"\" table\" VALUES ('x');");
  Table->SetTableName("my \"odd\" table");
  Table->Open();
  EXPECT_EQ(Table->FieldByName("V")->GetAsString(), "x");
  Table->Edit();
  Table->FieldByName("V")->SetAsString("y");
  Table->Post();
  Table->Refresh();
  EXPECT_EQ(Table->FieldByName("V")->GetAsString(), "y");
}

// A name the table no longer has is an error, never read as a text of that name.
TEST_F(TFileTest, AColumnDroppedByAnotherConnectionIsAnError) {
  Db->SetFileName(Path());
  OpenItems(3);
  TSQLiteDatabase other(nullptr);
  other.SetFileName(Path());
  // Another connection drops Qty while Table is open with records in memory.
  other.ExecSQL("ALTER TABLE Items DROP COLUMN Qty");
  // SQLite reads a double-quoted name that matches no column as a string literal. The dataset must
  // report the error instead of reading the text "Qty".
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Next(); }), "no such column: Qty");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Refresh(); }), "no such column: Qty");
  // The first record's values read before the drop are kept, with Qty still 10.
  EXPECT_EQ(Field("Qty")->GetAsInteger(), 10) << "the values read before stay";
  Table->Close();
  // After reopening, the field list follows the changed table, so Qty no longer exists.
  Table->Open();
  EXPECT_EQ(Table->FindField("Qty"), nullptr);
}

struct TNameCase {
  // Label printed for the case.
  const char* Name;
  // CREATE TABLE statement as UTF-8 bytes, with column names outside the code page.
  const char8_t* CreateUtf8;
  // Message Open must give, with each character that cannot be shown replaced by '?'.
  const char* Error;
};

const TNameCase NameCases[] = {
    {"Cyrillic", u8"CREATE TABLE U (Id INTEGER PRIMARY KEY, \"\u0416\" TEXT)",
     "Column name '?' holds characters outside the code page"},
    {"TwoThatLookAlike", u8"CREATE TABLE U (Id INTEGER PRIMARY KEY, \"\u0416\u0416\" TEXT, \"\u0401\u0401\" TEXT)",
     "Column name '?" "?' holds characters outside the code page"},
    {"Symbol", u8"CREATE TABLE U (Id INTEGER PRIMARY KEY, \"Price \u20AC\" REAL, \"Size \u2116\" TEXT)",
     "Column name 'Size ?' holds characters outside the code page"},
};

// Lets googletest print a case by its Name.
void PrintTo(const TNameCase& c, std::ostream* os) { *os << c.Name; }

class ForeignColumnNames : public TDataTest, public ::testing::WithParamInterface<TNameCase> {};

TEST_P(ForeignColumnNames, AreReportedNotCorrupted) {
  // The statement goes to the engine as UTF-8 through its raw handle with sqlite3_exec.
  ASSERT_EQ(sqlite3_exec(Db->GetHandle(), reinterpret_cast<const char*>(GetParam().CreateUtf8), nullptr, nullptr, nullptr), SQLITE_OK);
  // The table has a row, so the failure comes from the names and not from an empty table.
  Db->ExecSQL("INSERT INTO U (Id) VALUES (1)");
  Table->SetTableName("U");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Table->Open(); }), GetParam().Error);
  EXPECT_FALSE(Table->GetActive());
  // A query over the same table must give the same message, so both paths check column names.
  TSQLiteQuery query(nullptr);
  query.SetDatabase(Db);
  query.GetSQL()->SetText("SELECT * FROM U");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { query.Open(); }), GetParam().Error);
}

INSTANTIATE_TEST_SUITE_P(Names, ForeignColumnNames, ::testing::ValuesIn(NameCases),
                         TCaseNameFromDescription());

TEST_F(TDataTest, NamesOfTheCodePageAndQuotesWork) {
  // The table and column names hold code-page bytes, a backquote and a space. They must pass
  // through quoting, the filter, Post and Locate.
  Db->ExecSQL("CREATE TABLE \"Gr\xF6\xDF" "e`s\" (Id INTEGER PRIMARY KEY, \"Pre\xEFs \x80\" REAL, \"a`b\" TEXT);"
              "INSERT INTO \"Gr\xF6\xDF" "e`s\" VALUES (1, 2.5, 'x');");
  Table->SetTableName("Gr\xF6\xDF" "e`s");
  // Square brackets let the filter name columns that hold spaces and backquotes.
  Table->SetFilter("[Pre\xEFs \x80] > 1 AND [a`b] <> 'z'");
  Table->SetFiltered(true);
  Table->Open();
  // The one record passes the filter, since 2.5 > 1 and 'x' <> 'z'.
  ASSERT_EQ(Table->GetRecordCount(), 1);
  EXPECT_EQ(Table->FieldByName("Pre\xEFs \x80")->GetAsFloat(), 2.5);
  Table->Edit();
  Table->FieldByName("a`b")->SetAsString("y");
  // The new value 3 still passes the filter, so the record stays visible after Post.
  Table->FieldByName("Pre\xEFs \x80")->SetAsFloat(3);
  Table->Post();
  EXPECT_TRUE(Table->Locate("a`b", "y", 0));
  Table->Refresh();
  EXPECT_EQ(Table->FieldByName("Pre\xEFs \x80")->GetAsFloat(), 3.0);
}

TEST_F(TDataTest, ADatabaseThatDiesClosesItsDataSets) {
  // Two items are open in Table.
  OpenItems(2);
  // The database is destroyed while Table is still open.
  Free(Db);
  EXPECT_FALSE(Table->GetActive());
  // The table drops its pointer to the destroyed database.
  EXPECT_EQ(Table->GetDatabase(), nullptr);
  // The link receives exactly one notice: the dataset closing.
  EXPECT_EQ(Link->Events(), "ActiveChanged");
}

TEST_F(TDataTest, TheDatabaseChangesOnlyWhileClosed) {
  OpenItems(1);
  TSQLiteDatabase other(nullptr);
  // While Table is open, changing its database or its table name throws.
  EXPECT_THROW(Table->SetDatabase(&other), EDatabaseError);
  EXPECT_THROW(Table->SetTableName("Other"), EDatabaseError);
  EXPECT_EQ(Table->GetDatabase(), Db);
}

TEST_F(TDataTest, EngineErrorsCarryTheEnginesMessage) {
  // The engine's own text is passed on unchanged: a syntax error, then a commit with no
  // transaction active.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Db->ExecSQL("SELEC 1"); }), "near \"SELEC\": syntax error");
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Db->Commit(); }), "cannot commit - no transaction is active");
}

// ------------------------------------------------------------------ queries

class TQueryTest : public TDataTest {
 public:
  void SetUp() override {
    // Six items; the query is owned by the fixture's Owner and reads Db.
    CreateItems(6);
    Query = New<TSQLiteQuery>(Owner.get());
    Query->SetDatabase(Db);
  }
  TSQLiteQuery* Query = nullptr;
};

// A query's rows have no key: a bookmark stays good while the query gives the same rows, and
// names no other row once they changed (or the query ran afresh).
TEST_F(TQueryTest, ABookmarkNeverNamesAnotherRow) {
  Query->GetSQL()->SetText("SELECT Id, Name FROM Items ORDER BY Id");
  Query->Open();
  Query->SetRecNo(4);
  // Bookmark on row 4, which holds Item4.
  TBookmarkStr four = Query->GetBookmark();
  // Refresh gives back the same rows, so the bookmark stays valid and returns to Item4 after
  // First.
  Query->Refresh();
  ASSERT_TRUE(Query->BookmarkValid(four)) << "the same rows came back";
  Query->First();
  Query->SetBookmark(four);
  EXPECT_EQ(Query->FieldByName("Name")->GetAsString(), "Item4");

  // Deleting Id 2 moves the rows up; row 4 now holds Item5, so the old bookmark must not lead
  // there.
  Db->ExecSQL("DELETE FROM Items WHERE Id = 2");
  Query->Refresh();
  EXPECT_FALSE(Query->BookmarkValid(four));
  EXPECT_THROW(Query->SetBookmark(four), EDatabaseError);
  // The comma operator runs SetRecNo(4) first and then takes the bookmark of that row.
  TBookmarkStr five = (Query->SetRecNo(4), Query->GetBookmark());
  EXPECT_EQ(Query->FieldByName("Name")->GetAsString(), "Item5");

  // Setting the filter runs the query again with other rows (Id > 3), so the bookmark taken before
  // is no longer valid.
  Query->SetFilter("Id > 3");
  Query->SetFiltered(true);
  EXPECT_FALSE(Query->BookmarkValid(five)) << "other rows: another run";
  // Even a close and reopen with the same filter counts as another run.
  Query->Close();
  Query->Open();
  EXPECT_FALSE(Query->BookmarkValid(five));
}

TEST_F(TQueryTest, ParametersBindByName) {
  // The expected counts fit Qty being ten times Id. :notaparam sits inside a -- comment, so only
  // lo and hi are parameters.
  Query->GetSQL()->SetText("SELECT Id, Name FROM Items\n WHERE Qty BETWEEN :lo AND :hi -- :notaparam\n ORDER BY Id");
  ASSERT_EQ(Query->GetParams()->GetCount(), 2);
  // "lo;hi" sets both parameters from the array, in that order.
  Query->GetParams()->SetParamValues("lo;hi", VarArrayOf({20, 40}));
  Query->Open();
  // Qty 20 to 40 selects Items 2, 3 and 4, and Item2 comes first by Id.
  EXPECT_EQ(Query->GetRecordCount(), 3);
  EXPECT_EQ(Query->FieldByName("Name")->GetAsString(), "Item2");
  // "LO" finds lo, so parameter names ignore case. lo = 60 is above hi = 40, so the rerun below
  // gives no rows.
  Query->GetParams()->ParamByName("LO")->SetValue(60);
  Query->SetActive(false);
  Query->SetActive(true);
  EXPECT_EQ(Query->GetRecordCount(), 0);
  // With hi = 70, Qty 60 to 70 selects only Item6; Refresh reruns the query with the new value.
  Query->GetParams()->SetParamValues("hi", 70);
  Query->Refresh();
  EXPECT_EQ(Query->GetRecordCount(), 1);
}

TEST_F(TQueryTest, AParameterValueIsNeverSQL) {
  Query->GetSQL()->SetText("SELECT * FROM Items WHERE Name = :n");
  // The value is bound as one text, so the quotes in it are never run as SQL, and no Name equals
  // it.
  Query->GetParams()->ParamByName("n")->SetValue("x' OR '1'='1");
  Query->Open();
  EXPECT_TRUE(Query->IsEmpty());
}

TEST_F(TQueryTest, StatementsThatAreNoQueryAreRefused) {
  struct TCase {
    const char* SQL;
    const char* Error;
  } cases[] = {
      {"", "No SQL statement available"},
      {"  -- nothing", "No SQL statement available"},
      {"SELECT 1; SELECT 2", "SQL text holds more than one statement"},
      {"DELETE FROM Items WHERE 0; SELECT 1", "SQL text holds more than one statement"},
      {"DELETE FROM Items WHERE Id = 1", "SQL statement does not return a result set"},
      {"SELECT * FROM Items WHERE Id = ?", "Parameter 1 of the SQL text has no name"},
      {"SELECT * FROM Nowhere", "no such table: Nowhere"},
      {"SELECT @a", "Parameter 'a' not found"},
  };
  // Each statement must fail on Open and leave the query closed.
  for (const TCase& c : cases) {
    Query->GetSQL()->SetText(c.SQL);
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Query->Open(); }), c.Error) << c.SQL;
    EXPECT_FALSE(Query->GetActive());
  }
  // The DELETE statements would have removed rows had they run, so six rows show that none of them
  // ran.
  EXPECT_EQ(CountRows(), 6) << "nothing was run";
}

// A statement that writes is refused before it runs, also when it gives rows.
TEST_F(TQueryTest, StatementsThatWriteAreRefused) {
  Db->ExecSQL("CREATE TABLE Log (N INTEGER)");
  const char* statements[] = {
      "INSERT INTO Log VALUES (1) RETURNING N",
      "DELETE FROM Items WHERE Id = 1 RETURNING Id",
      "UPDATE Items SET Qty = 0 RETURNING Qty",
      "WITH gone AS (SELECT 2 AS Id) DELETE FROM Items WHERE Id IN (SELECT Id FROM gone) RETURNING Name",
      "REPLACE INTO Log VALUES (2) RETURNING *",
      "PRAGMA journal_mode = OFF",
      "PRAGMA user_version = 7",
  };
  for (const char* sql : statements) {
    Query->GetSQL()->SetText(sql);
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Query->Open(); }), "SQL statement does not return a result set") << sql;
    EXPECT_FALSE(Query->GetActive());
  }
  // No item was deleted and no Qty was set to 0.
  EXPECT_EQ(CountRows(), 6);
  EXPECT_EQ(CountRows("Qty = 0"), 0);
  Query->GetSQL()->SetText("SELECT (SELECT count(*) FROM Log) AS n, (SELECT user_version FROM pragma_user_version) AS v");
  Query->Open();
  EXPECT_EQ(Query->FieldByName("n")->GetAsInteger(), 0);
  EXPECT_EQ(Query->FieldByName("v")->GetAsInteger(), 0);
  Query->Close();
  // table_info only reads and gives one row per column, so its six rows match the six columns of
  // Items.
  Query->GetSQL()->SetText("PRAGMA table_info(Items)");
  Query->Open();
  EXPECT_EQ(Query->GetRecordCount(), 6) << "a PRAGMA that only reads is a query";
}

TEST_F(TQueryTest, TrailingSemicolonsAndCommentsAreAllowed) {
  // The filter keeps only Item2 of the two rows with Id < 3, so every form of the text gives one
  // record.
  Query->SetFilter("Name = 'Item2'");
  Query->SetFiltered(true);
  // The forms are: a semicolon followed by a comment; a line comment with no newline after it; a
  // block comment; and a semicolon between two comments.
  for (const char* sql : {"SELECT Name FROM Items WHERE Id < 3;  -- the first two\n",
                          "SELECT Name FROM Items WHERE Id < 3  -- the first two",
                          "SELECT Name FROM Items WHERE Id < 3 /* the first two */",
                          "SELECT Name FROM Items WHERE Id < 3 -- the first two\n;\n-- done"}) {
    Query->GetSQL()->SetText(sql);
    Query->Open();
    EXPECT_EQ(Query->GetRecordCount(), 1) << sql;
    Query->Close();
  }
}

TEST_F(TQueryTest, ComputedColumnsTakeTheTypeOfTheirValues) {
  // count gives an integer (ftLargeint) and avg a real (ftFloat). max(Name) is text, and a bare
  // NULL also becomes ftString. Born has a declared column type, which it keeps.
  Query->GetSQL()->SetText("SELECT count(*) AS N, avg(Price) AS A, max(Name) AS M, NULL AS Z, Born FROM Items");
  Query->Open();
  EXPECT_EQ(Query->FieldByName("N")->GetDataType(), ftLargeint);
  EXPECT_EQ(Query->FieldByName("A")->GetDataType(), ftFloat);
  EXPECT_EQ(Query->FieldByName("M")->GetDataType(), ftString);
  EXPECT_EQ(Query->FieldByName("Z")->GetDataType(), ftString);
  EXPECT_EQ(Query->FieldByName("Born")->GetDataType(), ftDate) << "declared columns keep their type";
  EXPECT_EQ(Query->FieldByName("N")->GetAsInteger(), 6);
}

TEST_F(TQueryTest, DuplicateColumnNamesAreRefused) {
  Query->GetSQL()->SetText("SELECT Id, Id FROM Items");
  // The two Id columns would give two fields with the same name, so Open refuses.
  EXPECT_EQ(ErrorOf<EDatabaseError>([&] { Query->Open(); }), "Duplicate field name 'Id'");
}

TEST_F(TQueryTest, FollowsItsMaster) {
  Db->ExecSQL(
      "CREATE TABLE Parts (Id INTEGER PRIMARY KEY, ItemId INTEGER, Part TEXT);"
      "INSERT INTO Parts (ItemId, Part) VALUES (1, 'a'), (1, 'b'), (2, 'c'), (3, 'd'), (3, 'e'), (3, 'f');");
  // :Id takes its value from the Id field of the master, which Source supplies.
  Query->GetSQL()->SetText("SELECT * FROM Parts WHERE ItemId = :Id ORDER BY Part");
  Query->SetDataSource(Source);
  EXPECT_EQ(Query->GetDataSource(), Source);
  Table->Open();
  Query->Open();
  // The master is on Item1, so two parts are selected.
  EXPECT_EQ(Query->GetRecordCount(), 2);
  auto detailSource = TOwned<TDataSource>(New<TDataSource>(nullptr));
  detailSource->SetDataSet(Query);
  auto detailLink = MakeOwned<TRecordingLink>();
  detailLink->SetDataSource(detailSource.get());
  // Clear drops the events recorded while the link was being set up.
  detailLink->Clear();
  // The master moves to Item3: three parts, and 'd' comes first by Part.
  Table->MoveBy(2);
  EXPECT_EQ(Query->GetRecordCount(), 3);
  EXPECT_EQ(Query->FieldByName("Part")->GetAsString(), "d");
  // Moving the master must give exactly one notice pair for the detail's reopening.
  EXPECT_EQ(detailLink->Events(), "DisabledStateChange(0), LayoutChanged") << "one notice for the reopening";
  Table->Next();
  // Item4 has no parts.
  EXPECT_TRUE(Query->IsEmpty());
  Table->Close();
  // Closing the master leaves the detail open with the rows it had last.
  EXPECT_TRUE(Query->GetActive()) << "it keeps its last rows";
}

}  // namespace
