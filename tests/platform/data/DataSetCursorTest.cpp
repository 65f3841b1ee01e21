// The cursor: Bof and Eof, record numbers, Locate and Lookup, bookmarks.
#include "DataTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Three records, starting on the first with Bof set. From record 2, MoveBy(5) takes only 1 step
// and returns it, which leaves Eof set on record 3; a further MoveBy(1) returns 0. Last sets Eof
// but not Bof, since there is more than one record.
TEST_F(TDataTest, EndsAreMarkedWhereTheCursorStops) {
  OpenItems(3);
  EXPECT_TRUE(Table->GetBof());
  EXPECT_FALSE(Table->GetEof());
  Table->Next();
  EXPECT_FALSE(Table->GetBof());
  EXPECT_EQ(Table->MoveBy(5), 1) << "stops at the last record";
  EXPECT_TRUE(Table->GetEof());
  EXPECT_EQ(Table->GetRecNo(), 3);
  EXPECT_EQ(Table->MoveBy(1), 0);
  Table->First();
  EXPECT_TRUE(Table->GetBof());
  Table->Last();
  EXPECT_TRUE(Table->GetEof());
  EXPECT_FALSE(Table->GetBof());
}

// An empty open table is at Bof and Eof at once, with record number 0, count 0, an empty bookmark
// and a null field. Delete raises, while Next and Last are harmless.
TEST_F(TDataTest, AnEmptyTableIsAtBothEnds) {
  OpenItems(0);
  EXPECT_TRUE(Table->IsEmpty());
  EXPECT_TRUE(Table->GetBof());
  EXPECT_TRUE(Table->GetEof());
  EXPECT_EQ(Table->GetRecNo(), 0);
  EXPECT_EQ(Table->GetRecordCount(), 0);
  EXPECT_EQ(Table->GetBookmark(), "");
  EXPECT_TRUE(Field("Name")->IsNull());
  EXPECT_THROW(Table->Delete(), EDatabaseError);
  Table->Next();
  Table->Last();
  EXPECT_TRUE(Table->GetEof());
}

// The table is sequenced, so SetRecNo jumps straight to a number. Out-of-range numbers clamp: 99
// becomes 10 and -3 becomes 1.
TEST_F(TDataTest, RecNoIsClampedToTheRecords) {
  OpenItems(10);
  EXPECT_TRUE(Table->IsSequenced());
  EXPECT_EQ(Table->GetRecordCount(), 10);
  Table->SetRecNo(7);
  EXPECT_EQ(Name(), "Item7");
  Table->SetRecNo(99);
  EXPECT_EQ(Table->GetRecNo(), 10);
  Table->SetRecNo(-3);
  EXPECT_EQ(Table->GetRecNo(), 1);
}

// CreateItems makes rows without opening the table. Moves raise, fields cannot be fetched, no
// bookmark is valid, and the record number and count read 0.
TEST_F(TDataTest, AClosedDataSetRefusesToMove) {
  CreateItems(3);
  EXPECT_THROW(Table->Next(), EDatabaseError);
  EXPECT_THROW(Table->First(), EDatabaseError);
  EXPECT_THROW(Field("Name"), EDatabaseError) << "no fields before the first open";
  EXPECT_FALSE(Table->BookmarkValid("1"));
  EXPECT_EQ(Table->GetRecNo(), 0);
  EXPECT_EQ(Table->GetRecordCount(), 0);
}

// ------------------------------------------------------------------ Locate

struct TLocateCase {
  const char* Name;
  const char* Fields;
  // A single value, or for several fields an array from VarArrayOf in the order of the field list.
  Variant Values;
  // Bits of loCaseInsensitive and loPartialKey; 0 asks for an exact, case-sensitive match.
  TLocateOptions Options;
  Integer FoundId;  // 0: not found
};

class DataSetLocate : public TDataTest, public ::testing::WithParamInterface<TLocateCase> {};

// The cursor is first put on the last record, Id 5. A miss must leave it there and a hit must land
// on FoundId. Rows 1 and 5 share the name Alpha, so the first match is the one found.
TEST_P(DataSetLocate, FindsTheFirstMatchingRecord) {
  const TLocateCase& c = GetParam();
  CreateItems(0);
  Db->ExecSQL(
      "INSERT INTO Items (Id, Name, Qty) VALUES (1, 'Alpha', 10), (2, 'alpine', 20), (3, 'Beta', NULL), "
      "(4, '\xD6lm\xFChle', 40), (5, 'Alpha', 50)");
  Table->Open();
  Table->Last();
  bool found = Table->Locate(c.Fields, c.Values, c.Options);
  EXPECT_EQ(found, c.FoundId != 0);
  EXPECT_EQ(Field("Id")->GetAsInteger(), c.FoundId ? c.FoundId : 5) << "the cursor moves only when found";
}

// The text "4" converts to key 4, while "four" does not convert and simply misses. Partial keys
// match prefixes only: "Alp" finds 1, "lpha" finds nothing. A Null key finds Id 3, whose Qty is
// NULL. Field lists accept ";" with or without a space. Quotes inside a key are compared as plain
// text and match nothing.
const TLocateCase LocateCases[] = {
    {"ById", "Id", 3, 0, 3},
    {"IdAsText", "Id", "4", 0, 4},
    {"IdThatDoesNotConvert", "Id", "four", 0, 0},
    {"FirstOfEqualNames", "Name", "Alpha", 0, 1},
    {"CaseMatters", "Name", "alpha", 0, 0},
    {"CaseInsensitive", "Name", "ALPINE", loCaseInsensitive, 2},
    {"PartialKey", "Name", "Alp", loPartialKey, 1},
    {"PartialKeyIsAPrefix", "Name", "lpha", loPartialKey, 0},
    {"PartialCaseInsensitive", "Name", "ALPI", loPartialKey | loCaseInsensitive, 2},
    {"AccentedCaseInsensitive", "Name", "\xD6LM\xDCHLE", loCaseInsensitive, 4},
    {"NullKey", "Qty", Variant::Null(), 0, 3},
    {"TwoFields", "Name;Qty", VarArrayOf({"Alpha", 50}), 0, 5},
    {"TwoFieldsOneWrong", "Name; Qty", VarArrayOf({"Alpha", 20}), 0, 0},
    {"Missing", "Name", "Gamma", loCaseInsensitive, 0},
    {"InjectionIsJustText", "Name", "x' OR '1'='1", 0, 0},
    {"InjectionWithOptions", "Name", "x' OR '1'='1", loCaseInsensitive | loPartialKey, 0},
};

INSTANTIATE_TEST_SUITE_P(Keys, DataSetLocate, ::testing::ValuesIn(LocateCases),
                         TCaseNameFromDescription());

// An unknown field, two names with one value, or an array shorter than the field list all raise,
// and the cursor stays on record 1.
TEST_F(TDataTest, LocateRefusesWrongKeyShapes) {
  OpenItems(3);
  EXPECT_THROW(Table->Locate("Nope", 1, 0), EDatabaseError);
  EXPECT_THROW(Table->Locate("Id;Name", 1, 0), EDatabaseError) << "two fields need two values";
  EXPECT_THROW(Table->Locate("Id;Name", VarArrayOf({1}), 0), EDatabaseError);
  EXPECT_EQ(Table->GetRecNo(), 1);
}

// Only Ids 6 to 10 pass Qty > 50. Id 2 is therefore not found, and Id 8 is the third visible
// record.
TEST_F(TDataTest, LocateFindsOnlyWhatTheFilterShows) {
  OpenItems(10);
  Table->SetFilter("Qty > 50");
  Table->SetFiltered(true);
  EXPECT_FALSE(Table->Locate("Id", 2, 0));
  EXPECT_TRUE(Table->Locate("Id", 8, 0));
  EXPECT_EQ(Table->GetRecNo(), 3);
}

// MoveBy(4) puts the cursor on record 5. Lookup returns a plain value for one result field, an
// array for "Id;Qty", and Null when nothing matches. It never moves the cursor: the record number
// stays 5 and the link saw only the scroll from MoveBy.
TEST_F(TDataTest, LookupReadsWithoutMoving) {
  OpenItems(10);
  Table->MoveBy(4);
  EXPECT_EQ(VarToStr(Table->Lookup("Id", 7, "Name")), "Item7");
  Variant pair = Table->Lookup("Name", "Item3", "Id;Qty");
  EXPECT_EQ(pair.GetElement(0).AsInteger(), 3);
  EXPECT_EQ(pair.GetElement(1).AsInteger(), 30);
  EXPECT_TRUE(VarIsNull(Table->Lookup("Id", 99, "Name")));
  EXPECT_EQ(Table->GetRecNo(), 5);
  EXPECT_EQ(Link->Events(), "DataSetScrolled(4)");
}

// ------------------------------------------------------------------ bookmarks

TEST_F(TDataTest, BookmarksSurviveChangesAroundThem) {
  // Deleting record 1, appending, and an outside insert read in by Refresh leave the bookmark of
  // Item5 valid. It still finds that row, now record 4 because one record before it was deleted.
  OpenItems(10);
  Table->SetRecNo(5);
  TBookmarkStr five = Table->GetBookmark();
  Table->First();
  Table->Delete();
  Table->Append();
  Field("Name")->SetAsString("new");
  Table->Post();
  Table->Refresh();
  Db->ExecSQL("INSERT INTO Items (Name) VALUES ('from elsewhere')");
  Table->Refresh();
  ASSERT_TRUE(Table->BookmarkValid(five));
  Table->SetBookmark(five);
  EXPECT_EQ(Name(), "Item5");
  EXPECT_EQ(Table->GetRecNo(), 4);
}

// Deleting record 3 invalidates its bookmark. SetBookmark with it raises and leaves the cursor on
// Item4, where Delete moved it. Empty or malformed strings are never valid.
TEST_F(TDataTest, ABookmarkOfADeletedRecordIsInvalid) {
  OpenItems(5);
  Table->SetRecNo(3);
  TBookmarkStr three = Table->GetBookmark();
  Table->Delete();
  EXPECT_FALSE(Table->BookmarkValid(three));
  EXPECT_THROW(Table->SetBookmark(three), EDatabaseError);
  EXPECT_EQ(Name(), "Item4") << "the cursor stays";
  EXPECT_FALSE(Table->BookmarkValid(""));
  EXPECT_FALSE(Table->BookmarkValid("not a bookmark"));
}

// After Refresh reads the rows again, the bookmark of a row deleted by outside SQL is invalid, and
// the cursor shows Item3 in its place.
TEST_F(TDataTest, ABookmarkDeletedElsewhereGoesAtTheNextRefresh) {
  OpenItems(5);
  Table->SetRecNo(2);
  TBookmarkStr two = Table->GetBookmark();
  Db->ExecSQL("DELETE FROM Items WHERE Id = 2");
  Table->Refresh();
  EXPECT_FALSE(Table->BookmarkValid(two));
  EXPECT_EQ(Name(), "Item3") << "the record now at its place";
}

// Every pair among records 1, 2, 9, 10 and 12 is compared, so the result must follow record order;
// for 9 against 10 or 2 against 12 the order of the characters would give the reverse. An empty
// bookmark sorts before any other.
TEST_F(TDataTest, BookmarksCompareInDataSetOrder) {
  OpenItems(12);
  std::vector<TBookmarkStr> marks;
  for (Integer recNo : {1, 2, 9, 10, 12}) {
    Table->SetRecNo(recNo);
    marks.push_back(Table->GetBookmark());
  }
  for (size_t i = 0; i < marks.size(); ++i)
    for (size_t j = 0; j < marks.size(); ++j)
      EXPECT_EQ(Table->CompareBookmarks(marks[i], marks[j]), i < j ? -1 : (i > j ? 1 : 0)) << i << " " << j;
  EXPECT_EQ(Table->CompareBookmarks("", marks[0]), -1) << "no bookmark comes first";
  EXPECT_EQ(Table->CompareBookmarks(marks[0], ""), 1);
  EXPECT_EQ(Table->CompareBookmarks("", ""), 0);
}

// During an insert there is no bookmark and the record number is 0. Cancel returns to record 1,
// whose bookmark is "1".
TEST_F(TDataTest, NoBookmarkWhileInserting) {
  OpenItems(3);
  Table->Insert();
  EXPECT_EQ(Table->GetBookmark(), "");
  EXPECT_EQ(Table->GetRecNo(), 0);
  Table->Cancel();
  EXPECT_EQ(Table->GetBookmark(), "1");
}

// A bookmark is valid only while its record passes the filter; turning the filter off makes it
// valid again.
TEST_F(TDataTest, AFilteredOutRecordHasNoValidBookmark) {
  OpenItems(6);
  Table->SetRecNo(2);
  TBookmarkStr two = Table->GetBookmark();
  Table->SetFilter("Id <> 2");
  Table->SetFiltered(true);
  EXPECT_FALSE(Table->BookmarkValid(two));
  Table->SetFiltered(false);
  EXPECT_TRUE(Table->BookmarkValid(two));
}

}  // namespace
