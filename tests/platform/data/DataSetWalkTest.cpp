// Walking a dataset: the records the window takes in while it moves are read in batches ahead of
// it; every record shown is the one of its position, and a write makes the batch read again.
#include <sqlite3.h>

#include "DataTestSupport.h"
#include "platform/rtl/FileTestSupport.h"
#include "support/CaseNames.h"

namespace {

constexpr Integer kWalkRows = 3000;

class TWalkTest : public TDataTest {
 public:
  // Whether the active record and every record of the link's window are the records of their
  // positions: "Item<Id>", the ids in the order the dataset lists them.
  bool WindowIsRight(const std::vector<Integer>& AListed) {
    Integer active = Link->GetActiveRecord();
    Integer first = Table->GetRecNo() - 1 - active;
    bool right = true;
    for (Integer row = 0; row < Link->GetRecordCount(); ++row) {
      Link->SetActiveRecord(row);
      Integer id = Field("Id")->GetAsInteger();
      right = right && id == AListed[static_cast<size_t>(first + row)] && Name() == "Item" + IntToStr(id);
    }
    Link->SetActiveRecord(active);
    return right;
  }
};

struct TWalkCase {
  const char* Name;
  Integer BufferCount;
  Integer Step;
  const char* Filter;
};

void PrintTo(const TWalkCase& c, std::ostream* os) { *os << c.Name; }

class DataSetWalk : public TWalkTest, public ::testing::WithParamInterface<TWalkCase> {};

TEST_P(DataSetWalk, ShowsTheRecordOfEveryPosition) {
  const TWalkCase& c = GetParam();
  Table->SetFilter(c.Filter);
  Table->SetFiltered(true);
  OpenItems(kWalkRows, c.BufferCount);
  std::vector<Integer> listed = ListedIds(c.Filter);
  ASSERT_EQ(Table->GetRecordCount(), static_cast<Integer>(listed.size()));
  Integer moves = 0;
  for (Integer step : {c.Step, -c.Step, c.Step}) {
    while (step > 0 ? !Table->GetEof() : !Table->GetBof()) {
      Integer position = Table->GetRecNo() - 1;
      ASSERT_EQ(Field("Id")->GetAsInteger(), listed[static_cast<size_t>(position)]) << "position " << position;
      ASSERT_EQ(Name(), "Item" + IntToStr(listed[static_cast<size_t>(position)]));
      if (++moves % 97 == 0) {
        ASSERT_TRUE(WindowIsRight(listed)) << "position " << position;
      }
      Table->MoveBy(step);
    }
    ASSERT_TRUE(WindowIsRight(listed));
  }
}

INSTANTIATE_TEST_SUITE_P(Windows, DataSetWalk,
                         ::testing::Values(TWalkCase{"OneRowByOne", 1, 1, ""},
                                           TWalkCase{"GridRowByRow", 100, 1, ""},
                                           TWalkCase{"GridPageByPage", 100, 100, ""},
                                           TWalkCase{"SevenRowsByThree", 7, 3, ""},
                                           TWalkCase{"FilteredWithGaps", 5, 1, "Id > 10 AND (Id < 500 OR Id > 1800) AND NOT (Id IN (12, 13, 1900, 2999))"}),
                         TCaseNameFromDescription());

// A walk reads its records in batches that grow as it goes on, and keeps the records it read
// ahead while it steps over them: the statements the engine runs stay few whichever way it goes.
struct TBatchCase {
  const char* Name;
  Integer BufferCount;
  Integer Step;
  bool Backward;
};

void PrintTo(const TBatchCase& c, std::ostream* os) { *os << c.Name; }

class DataSetWalkBatches : public TWalkTest, public ::testing::WithParamInterface<TBatchCase> {
 public:
  // Counts the statements the engine runs on the connection.
  void CountStatements() {
    sqlite3_trace_v2(
        Db->GetHandle(), SQLITE_TRACE_STMT,
        [](unsigned, void* ACount, void*, void*) {
          ++*static_cast<Integer*>(ACount);
          return 0;
        },
        &Statements);
  }
  Integer Statements = 0;
};

TEST_P(DataSetWalkBatches, ReadFewStatements) {
  const TBatchCase& c = GetParam();
  OpenItems(kWalkRows, c.BufferCount);
  c.Backward ? Table->Last() : Table->First();
  CountStatements();
  Integer walked = 0;
  while (c.Backward ? !Table->GetBof() : !Table->GetEof()) {
    walked += std::abs(Table->MoveBy(c.Backward ? -c.Step : c.Step));
    ASSERT_EQ(Field("Id")->GetAsInteger(), Table->GetRecNo());
  }
  EXPECT_EQ(walked, kWalkRows - 1);
  sqlite3_trace_v2(Db->GetHandle(), 0, nullptr, nullptr);
  // Batches of 16 rows doubling up to 1024 cover 3000 rows in 8 reads, each with a page of
  // identities at most.
  EXPECT_LE(Statements, 20);
}

INSTANTIATE_TEST_SUITE_P(Walks, DataSetWalkBatches,
                         ::testing::Values(TBatchCase{"NextOneRow", 1, 1, false},
                                           TBatchCase{"PriorOneRow", 1, 1, true},
                                           TBatchCase{"NextInAGrid", 50, 1, false},
                                           TBatchCase{"PriorInAGrid", 50, 1, true},
                                           TBatchCase{"PagesDown", 50, 50, false},
                                           TBatchCase{"PagesUp", 50, 50, true}),
                         TCaseNameFromDescription());

// Walks on with Next until the record with AId is active.
void WalkTo(TDataSet* ADataSet, Integer AId) {
  while (!ADataSet->GetEof() && ADataSet->FieldByName("Id")->GetAsInteger() < AId) ADataSet->Next();
}

TEST_F(TWalkTest, AWriteOfThisConnectionShowsOnTheWalk) {
  OpenItems(kWalkRows, 3);
  WalkTo(Table, 200);  // far enough for batches read well ahead
  Db->ExecSQL("UPDATE Items SET Name = 'by SQL' WHERE Id = 210");
  auto other = TOwned<TSQLiteTable>(New<TSQLiteTable>(nullptr));
  other->SetDatabase(Db);
  other->SetTableName("Items");
  other->Open();
  ASSERT_TRUE(other->Locate("Id", 220, 0));
  other->Edit();
  other->FieldByName("Name")->SetAsString("by a dataset");
  other->Post();
  WalkTo(Table, 210);
  EXPECT_EQ(Name(), "by SQL");
  WalkTo(Table, 220);
  EXPECT_EQ(Name(), "by a dataset");
}

// Past the identities read at the start the walk reads records and identities together: writes
// of this connection beyond the records read so far show when the walk reaches them, and the
// filter keeps selecting.
struct TWriteAheadCase {
  const char* Name;
  const char* Filter;
  Integer BufferCount;
};

void PrintTo(const TWriteAheadCase& c, std::ostream* os) { *os << c.Name; }

class DataSetWalkOnWrites : public TWalkTest, public ::testing::WithParamInterface<TWriteAheadCase> {};

TEST_P(DataSetWalkOnWrites, ShowsTheSelectionAsItIsWhenReached) {
  const TWriteAheadCase& c = GetParam();
  Table->SetFilter(c.Filter);
  Table->SetFiltered(true);
  OpenItems(kWalkRows, c.BufferCount);
  std::vector<Integer> shown;
  for (; !Table->GetEof() && Field("Id")->GetAsInteger() < 700; Table->Next()) shown.push_back(Field("Id")->GetAsInteger());
  // Far beyond the records read ahead so far.
  Db->ExecSQL("UPDATE Items SET Name = 'changed' WHERE Id = 2700");
  Db->ExecSQL("DELETE FROM Items WHERE Id IN (2500, 2900)");
  Db->ExecSQL("INSERT INTO Items (Id, Name) VALUES (3001, 'Item3001'), (3002, 'Item3002')");
  for (; !Table->GetEof(); Table->Next()) {
    Integer id = Field("Id")->GetAsInteger();
    shown.push_back(id);
    ASSERT_EQ(Name(), id == 2700 ? String("changed") : "Item" + IntToStr(id));
  }
  EXPECT_EQ(shown, ListedIds(c.Filter));
  EXPECT_EQ(Table->GetRecordCount(), static_cast<Integer>(shown.size()));
  Table->Last();
  EXPECT_EQ(Field("Id")->GetAsInteger(), shown.back());
}

INSTANTIATE_TEST_SUITE_P(Selections, DataSetWalkOnWrites,
                         ::testing::Values(TWriteAheadCase{"Everything", "", 1},
                                           TWriteAheadCase{"FilteredWithGaps", "(Id < 400 OR Id > 800) AND NOT (Id IN (900, 901, 2001))", 1},
                                           TWriteAheadCase{"GridWindow", "Id > 5", 25}),
                         TCaseNameFromDescription());

TEST_F(TWalkTest, RefreshShowsAnotherConnectionsWrite) {
  TTempFolder folder;
  Db->SetFileName(folder.File("walk.db"));
  OpenItems(kWalkRows, 3);
  WalkTo(Table, 200);
  TSQLiteDatabase other(nullptr);
  other.SetFileName(folder.File("walk.db"));
  other.ExecSQL("UPDATE Items SET Name = 'elsewhere' WHERE Id = 210");
  Table->Refresh();
  WalkTo(Table, 210);
  EXPECT_EQ(Name(), "elsewhere");
}

// A walk reads its records into the room of records read long before, whose values were of
// other kinds: every value reads as its own, whatever the value before it in that place was.
struct TMixedCase {
  const char* Name;
  Integer BufferCount;
  Integer Step;
};

void PrintTo(const TMixedCase& c, std::ostream* os) { *os << c.Name; }

class DataSetWalkMixedValues : public TWalkTest, public ::testing::WithParamInterface<TMixedCase> {
 public:
  // Each column cycles through its kinds of values at its own pace.
  static std::pair<TVarType, String> Expected(const String& AColumn, Integer AId) {
    if (AColumn == "I") {
      switch (AId % 4) {
        case 0: return {varInteger, IntToStr(AId)};
        case 1: return {varNull, ""};
        case 2: return {varString, "n/a"};
        default: return {varInt64, IntToStr(5000000000LL + AId)};
      }
    }
    if (AColumn == "S") {
      switch (AId % 5) {
        case 0: return {varString, "Channel " + IntToStr(AId)};
        case 1: return {varNull, ""};
        case 2: return {varString, "Gr\xfc" + IntToStr(AId)};
        case 3: return {varString, ""};
        default: return {varString, String(40, 'x') + IntToStr(AId)};
      }
    }
    switch (AId % 3) {
      case 0: return {varBoolean, "True"};
      case 1: return {varNull, ""};
      default: return {varBoolean, "False"};
    }
  }
};

TEST_P(DataSetWalkMixedValues, ReadsEveryValueAsItsOwn) {
  const TMixedCase& c = GetParam();
  Db->ExecSQL(Format(
      "CREATE TABLE T (Id INTEGER PRIMARY KEY, I INTEGER, S VARCHAR(60), B BOOLEAN); "
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %d) "
      "INSERT INTO T SELECT i, "
      "CASE i %% 4 WHEN 0 THEN i WHEN 1 THEN NULL WHEN 2 THEN 'n/a' ELSE 5000000000 + i END, "
      "CASE i %% 5 WHEN 0 THEN 'Channel ' || i WHEN 1 THEN NULL WHEN 2 THEN 'Gr' || char(252) || i "
      "WHEN 3 THEN '' ELSE printf('%%.40c', 'x') || i END, "
      "CASE i %% 3 WHEN 0 THEN 1 WHEN 1 THEN NULL ELSE 0 END FROM n",
      {kWalkRows}));
  Table->SetTableName("T");
  Link->SetBufferCount(c.BufferCount);
  Link->SetDataSource(Source);
  Table->Open();
  Integer checked = 0;
  for (Integer step : {c.Step, -c.Step}) {
    while (step > 0 ? !Table->GetEof() : !Table->GetBof()) {
      Integer id = Table->FieldByName("Id")->GetAsInteger();
      ASSERT_EQ(id, Table->GetRecNo());
      for (const char* column : {"I", "S", "B"}) {
        TField* field = Table->FieldByName(column);
        auto [type, text] = Expected(column, id);
        ASSERT_EQ(field->GetValue().VarType(), type) << column << " of " << id;
        ASSERT_EQ(field->GetAsString(), text) << column << " of " << id;
      }
      ++checked;
      Table->MoveBy(step);
    }
  }
  EXPECT_GE(checked, 2 * kWalkRows / c.Step);
}

INSTANTIATE_TEST_SUITE_P(Walks, DataSetWalkMixedValues,
                         ::testing::Values(TMixedCase{"OneRowByOne", 1, 1}, TMixedCase{"GridRowByRow", 50, 1},
                                           TMixedCase{"GridPageByPage", 50, 50}),
                         TCaseNameFromDescription());

}  // namespace
