/*
 * Tests for TqvDataStorage, which keeps values per record and per value definition: ordinary
 * records use indices from zero up, and internal records use negative indices. Each test builds
 * definitions through the fixture's ordinary list, writes and reads values, and then changes the
 * record set or the layout by adding or removing definitions, flipping their flags or switching
 * stored-values-only mode. It then checks which values survive. Two parameterized suites apply one
 * change between two reads or two checks, so each change is tested on its own. Sorted lookup lists
 * are tested too.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "core/qvDataStorage.h"
#include "support/CaseNames.h"

namespace {

// gtest builds a fresh fixture for each test, so every test starts with an empty storage and no
// definitions.
class DataStorageTest : public ::testing::Test {
 protected:
  // Adds to the ordinary definitions. By default a definition is stored and has no text place.
  TqvValueDef* AddDef(TqvValueTypeClass AType, bool AStored = true, bool ATextStored = false) {
    return Storage.GetOrdinaryValueDefs()->Add(AType, AStored, ATextStored, nullptr);
  }
  TqvDataStorage Storage;
};

// A reader that returns 9 and "nine" for every definition except Excluded. This makes values that
// were read easy to tell apart from values the test wrote.
class TFixedReader : public TqvValueDefReader {
 public:
  Variant GetValue(TqvValueDef*) override { return 9; }
  String GetDisplayText(TqvValueDef*) override { return "nine"; }
  bool IsValueDefExcluded(TqvValueDef* ADef) override { return ADef == Excluded; }
  // Left null, no definition is excluded; the RecordRead ordinal case relies on this.
  TqvValueDef* Excluded = nullptr;
};

// A record gets a buffer only when it is first written. Reads before that give Null and allocate
// nothing, and only the record that was written gets a buffer.
TEST_F(DataStorageTest, BuffersAreMadeOnFirstWrite) {
  TqvValueDef* d = AddDef(TqvIntegerValueType::Class());
  Storage.SetRecordCount(3);
  EXPECT_TRUE(VarIsNull(Storage.GetValue(1, d)));
  EXPECT_EQ(Storage.FindRecordBuffer(1), nullptr);
  Storage.SetValue(1, d, 5);
  EXPECT_NE(Storage.FindRecordBuffer(1), nullptr);
  EXPECT_EQ(Storage.FindRecordBuffer(0), nullptr);
  EXPECT_EQ(Storage.FindRecordBuffer(2), nullptr);
  EXPECT_EQ(Storage.GetValue(1, d).AsInteger(), 5);
  // A negative count is expected to clamp to zero rather than throw, so index 0 is then out of
  // range.
  Storage.SetRecordCount(-4);
  EXPECT_EQ(Storage.GetRecordCount(), 0);
  EXPECT_THROW(Storage.GetValue(0, d), EListError);
}

// Writing Null over a string is expected to release it, and the display text then reads empty.
TEST_F(DataStorageTest, NullFreesTheStringAndTheDisplayTextFollows) {
  TqvValueDef* s = AddDef(TqvStringValueType::Class());
  Storage.AppendRecord();
  Storage.SetValue(0, s, "text");
  EXPECT_EQ(Storage.GetDisplayText(0, s), "text");
  Storage.SetValue(0, s, Null());
  EXPECT_TRUE(VarIsNull(Storage.GetValue(0, s)));
  EXPECT_EQ(Storage.GetDisplayText(0, s), "");
  const void* data = nullptr;
  // For a Null value GetValueData is expected to return true. The internal-record test expects
  // false, with data filled in, for a value that is set.
  EXPECT_TRUE(Storage.GetValueData(0, s, data));
}

// A conversion that fails raises EVariantError before anything is written. The old 11 survives,
// and record 1, which was never written, stays Null.
TEST_F(DataStorageTest, FailedConversionKeepsOldValueAndFlag) {
  TqvValueDef* i = AddDef(TqvIntegerValueType::Class());
  Storage.SetRecordCount(2);
  Storage.SetValue(0, i, 11);
  EXPECT_THROW(Storage.SetValue(0, i, "eleven"), EVariantError);
  EXPECT_EQ(Storage.GetValue(0, i).AsInteger(), 11);
  EXPECT_THROW(Storage.SetValue(1, i, "x"), EVariantError);
  EXPECT_TRUE(VarIsNull(Storage.GetValue(1, i)));
}

// Each added definition forces a new layout of the existing records. The earlier values must carry
// over and the new place must start Null.
TEST_F(DataStorageTest, AddingDefinitionsNeverWipesValues) {
  TqvValueDef* a = AddDef(TqvIntegerValueType::Class());
  Storage.SetRecordCount(2);
  Storage.SetValue(0, a, 1);
  Storage.SetValue(1, a, 2);
  struct Step {
    TqvValueTypeClass type;
    bool stored, textStored;
  } steps[] = {{TqvStringValueType::Class(), true, false},
               {TqvVariantValueType::Class(), false, false},
               {TqvFloatValueType::Class(), true, true}};
  for (const Step& step : steps) {
    TqvValueDef* added = AddDef(step.type, step.stored, step.textStored);
    EXPECT_EQ(Storage.GetValue(0, a).AsInteger(), 1);
    EXPECT_EQ(Storage.GetValue(1, a).AsInteger(), 2);
    EXPECT_TRUE(VarIsNull(Storage.GetValue(0, added)));
    // Writing record 1 in the new place means later relayouts also carry values in places that
    // were added before.
    Storage.SetValue(1, added, 3);
  }
  EXPECT_EQ(Storage.GetOrdinaryValueDefs()->GetCount(), 4);
  // Four internal definitions, although the Variant step is not stored. With stored-values-only
  // off, every definition still has a place.
  EXPECT_EQ(Storage.GetInternalValueDefs()->GetCount(), 4);
}

// Deleting definitions one by one: each relayout must keep the other strings, and deleting the
// last definition that has a place frees the buffers.
TEST_F(DataStorageTest, RemovingDefinitionsRelaysOrFrees) {
  TqvValueDef* a = AddDef(TqvStringValueType::Class());
  TqvValueDef* b = AddDef(TqvIntegerValueType::Class(), true, true);
  TqvValueDef* c = AddDef(TqvStringValueType::Class());
  Storage.SetRecordCount(2);
  Storage.SetValue(0, a, "first");
  Storage.SetValue(0, b, 7);
  Storage.SetDisplayText(0, b, "seven");
  Storage.SetValue(0, c, "last");
  // Deleted without Remove: deleting is expected to detach the definition from the storage by
  // itself.
  delete b;
  EXPECT_EQ(Storage.GetValue(0, a).AsString(), "first");
  EXPECT_EQ(Storage.GetValue(0, c).AsString(), "last");
  EXPECT_EQ(Storage.GetInternalValueDefs()->GetCount(), 2);
  delete a;
  EXPECT_EQ(Storage.GetValue(0, c).AsString(), "last");
  delete c;  // the only definition with a place: every buffer goes
  EXPECT_EQ(Storage.FindRecordBuffer(0), nullptr);
  EXPECT_EQ(Storage.GetOrdinaryValueDefs()->GetRecordLength(), 1);
}

// A text place holds display text apart from the value. Before any text is set, the display text
// comes from the value ("3"). After SetDisplayText it is returned instead, and the value stays 3.
TEST_F(DataStorageTest, TextPlacesKeepDisplayTexts) {
  TqvValueDef* d = AddDef(TqvIntegerValueType::Class(), true, true);
  Storage.SetRecordCount(1);
  Storage.SetValue(0, d, 3);
  EXPECT_EQ(Storage.GetDisplayText(0, d), "3");
  Storage.SetDisplayText(0, d, "three");
  EXPECT_EQ(Storage.GetDisplayText(0, d), "three");
  EXPECT_EQ(Storage.GetValue(0, d).AsInteger(), 3);
}

// Flag changes on definitions already in the list take effect at once. A change that adds a place
// clears the records and sets StructureChanged.
TEST_F(DataStorageTest, FlagChangesOnListedDefinitionsRelayAtOnce) {
  TqvValueDef* keep = AddDef(TqvIntegerValueType::Class());
  TqvValueDef* d = AddDef(TqvIntegerValueType::Class());
  Storage.SetRecordCount(1);
  Storage.SetValue(0, keep, 1);
  d->SetValueStored(false);  // the layout stays (every value is stored): nothing is lost
  EXPECT_EQ(Storage.GetValue(0, keep).AsInteger(), 1);
  d->SetTextStored(true);  // a text place is added: the records are cleared
  EXPECT_TRUE(VarIsNull(Storage.GetValue(0, keep)));
  EXPECT_TRUE(Storage.GetStructureChanged());
  Storage.SetValue(0, d, 4);
  Storage.SetDisplayText(0, d, "four");
  Storage.SetValue(0, keep, 2);
  EXPECT_EQ(Storage.GetDisplayText(0, d), "four");
  EXPECT_EQ(Storage.GetValue(0, keep).AsInteger(), 2);
  // FindByClient maps an ordinary definition to its internal mirror, and the mirror is expected to
  // follow the flag change.
  TqvValueDef* mirror = Storage.GetInternalValueDefs()->FindByClient(d);
  ASSERT_NE(mirror, nullptr);
  EXPECT_TRUE(mirror->IsTextStored());
  // BeginLoad is expected to reset StructureChanged.
  Storage.BeginLoad();
  EXPECT_FALSE(Storage.GetStructureChanged());
}

// With stored-values-only on, an unstored definition loses its place. Writes to it are then
// dropped without an error.
TEST_F(DataStorageTest, StoredValuesOnlyDropsUnstoredPlaces) {
  TqvValueDef* stored = Storage.GetOrdinaryValueDefs()->Add(TqvIntegerValueType::Class(), true, false, nullptr);
  TqvValueDef* outside = Storage.GetOrdinaryValueDefs()->Add(TqvIntegerValueType::Class(), false, false, nullptr);
  Storage.SetRecordCount(1);
  Storage.SetValue(0, stored, 1);
  Storage.SetStoredValuesOnly(true);
  EXPECT_FALSE(outside->HasPlace());
  // Switching the mode changes the layout, so the stored value written before is gone too.
  EXPECT_TRUE(VarIsNull(Storage.GetValue(0, stored)));
  Storage.SetValue(0, stored, 2);
  Storage.SetValue(0, outside, 3);  // ignored: no place
  EXPECT_TRUE(VarIsNull(Storage.GetValue(0, outside)));
  EXPECT_EQ(Storage.GetValue(0, stored).AsInteger(), 2);
}

// Record 0 is never written and record 1 is written with Null, yet both compare as Null. Null
// sorts before any value: (0,2) gives -1 and (2,0) gives 1, and 5 against 6 gives -1.
TEST_F(DataStorageTest, CompareRecordsCountsMissingBuffersAsNull) {
  TqvValueDef* d = AddDef(TqvIntegerValueType::Class());
  AddDef(TqvIntegerValueType::Class());
  Storage.SetRecordCount(4);
  Storage.SetValue(1, d, Null());
  Storage.SetValue(2, d, 5);
  Storage.SetValue(3, d, 6);
  struct Case {
    Integer r1, r2, expected;
  } cases[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {0, 2, -1}, {2, 0, 1}, {2, 3, -1}, {3, 2, 1}};
  // The record pair is printed on failure so the failing case can be found.
  for (const Case& c : cases) EXPECT_EQ(Storage.CompareRecords(c.r1, c.r2, d), c.expected) << c.r1 << "," << c.r2;
}

// Internal records count down from -1. Deleting -1 frees it, so the next AddInternalRecord hands
// back -1 rather than -3.
TEST_F(DataStorageTest, InternalRecordsAreReusedAndMirrorValues) {
  TqvValueDef* d = AddDef(TqvStringValueType::Class());
  EXPECT_EQ(Storage.AddInternalRecord(), -1);
  EXPECT_EQ(Storage.AddInternalRecord(), -2);
  Storage.DeleteRecord(-1);
  EXPECT_EQ(Storage.AddInternalRecord(), -1);
  Storage.SetValue(-2, d, "scratch");
  EXPECT_EQ(Storage.GetValue(-2, d).AsString(), "scratch");
  const void* data = nullptr;
  // False here means the value is set; data then points at storage that the value type decodes
  // with GetDataValue.
  ASSERT_FALSE(Storage.GetValueData(-2, d, data));
  EXPECT_EQ(d->GetValueTypeClass()->GetDataValue(data).AsString(), "scratch");
  int cleared = 0;
  Storage.OnInternalRecordsCleared = [&](TqvDataStorage*) { ++cleared; };
  // Clearing must fire OnInternalRecordsCleared exactly once and leave no internal records, so -1
  // goes out of range.
  Storage.ClearInternalRecords();
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(Storage.GetInternalRecordCount(), 0);
  EXPECT_THROW(Storage.GetValue(-1, d), EListError);
}

// Values 0,1,2 become 0,Null,1,2 after the insert at 1, and Null,1,2 after deleting record 0, so
// record 2 holds 2. Index 5 with 4 records and index 3 with 3 records are out of range.
TEST_F(DataStorageTest, InsertAndDeleteMoveRecords) {
  TqvValueDef* d = AddDef(TqvIntegerValueType::Class());
  for (int i = 0; i < 3; ++i) Storage.SetValue(Storage.AppendRecord(), d, i);
  Storage.InsertRecord(1);
  EXPECT_TRUE(VarIsNull(Storage.GetValue(1, d)));
  EXPECT_EQ(Storage.GetValue(2, d).AsInteger(), 1);
  Storage.DeleteRecord(0);
  EXPECT_EQ(Storage.GetRecordCount(), 3);
  EXPECT_EQ(Storage.GetValue(2, d).AsInteger(), 2);
  EXPECT_THROW(Storage.InsertRecord(5), EListError);
  EXPECT_THROW(Storage.DeleteRecord(3), EListError);
}

// Thousands of records span several blocks of record memory: freed records are taken again
// empty, a buffer handed in stays the record's, and layout changes keep every value.
TEST_F(DataStorageTest, ManyRecordsKeepValuesThroughReuseAndRelayout) {
  TqvValueDef* number = AddDef(TqvIntegerValueType::Class());
  TqvValueDef* text = AddDef(TqvStringValueType::Class(), true, true);
  // Every seventh value gets a 40-character prefix, so strings of two lengths are stored.
  auto textOf = [](Integer AValue) { return AValue % 7 == 0 ? String(40, 'x') + IntToStr(AValue) : IntToStr(AValue); };
  std::vector<Integer> expected;  // the number of each record, -1 for Null
  // Each fifth record (i % 5 == 4) is appended but left unwritten and recorded as -1, so records
  // without buffers are mixed in with written ones.
  auto fill = [&](Integer AFrom, Integer ATo, bool AWithText) {
    for (Integer i = AFrom; i < ATo; ++i) {
      Integer index = Storage.AppendRecord();
      if (i % 5 == 4) {
        expected.push_back(-1);
        continue;
      }
      Storage.SetValue(index, number, i);
      if (AWithText) Storage.SetValue(index, text, textOf(i));
      expected.push_back(i);
    }
  };
  // An ASSERT inside the lambda returns only from the lambda. SCOPED_TRACE names the step in which
  // a mismatch appeared.
  auto check = [&](const char* AStep, bool AWithText) {
    SCOPED_TRACE(AStep);
    ASSERT_EQ(Storage.GetRecordCount(), static_cast<Integer>(expected.size()));
    for (Integer i = 0; i < Storage.GetRecordCount(); ++i) {
      Integer want = expected[static_cast<size_t>(i)];
      if (want < 0) {
        ASSERT_TRUE(VarIsNull(Storage.GetValue(i, number))) << i;
        continue;
      }
      ASSERT_EQ(Storage.GetValue(i, number).AsInteger(), want) << i;
      if (AWithText) {
        ASSERT_EQ(Storage.GetValue(i, text).AsString(), textOf(want)) << i;
      }
    }
  };
  fill(0, 5000, true);
  check("loaded", true);

  // The record's own buffer is freed first, then a zero-filled buffer of the current record length
  // is handed in. The storage must then return that same pointer.
  Storage.FreeRecordBuffer(3);
  Byte* own = static_cast<Byte*>(std::calloc(1, static_cast<size_t>(Storage.GetOrdinaryValueDefs()->GetRecordLength())));
  Storage.SetRecordBuffer(3, own);
  EXPECT_EQ(Storage.FindRecordBuffer(3), own);
  Storage.SetValue(3, number, 333);
  Storage.SetValue(3, text, textOf(333));
  expected[3] = 333;
  check("buffer handed in", true);

  // Deleting from the end backwards keeps the indices not yet visited valid. From 5000 records,
  // 4999, 4996, … 1 are deleted (1667 records), which leaves 3333.
  for (Integer i = Storage.GetRecordCount() - 1; i >= 0; i -= 3) {
    Storage.DeleteRecord(i);
    expected.erase(expected.begin() + i);
  }
  // Appends 1000 empty records to give 4333, and the fill after this loop brings the total to
  // 5333.
  for (Integer i = 0; i < 1000; ++i) {
    Integer index = Storage.AppendRecord();
    EXPECT_TRUE(VarIsNull(Storage.GetValue(index, number)));
    // Called only to make the buffer. The checks after it expect the record still empty, so a
    // buffer taken from freed memory must come back cleared.
    Storage.GetRecordBuffer(index);
    expected.push_back(-1);
    ASSERT_TRUE(VarIsNull(Storage.GetValue(index, number))) << "a taken-again record starts empty";
    ASSERT_EQ(Storage.GetDisplayText(index, text), "");
  }
  fill(6000, 7000, true);
  check("deleted and appended", true);

  // A new place forces a relayout of all 5333 records; the check then confirms that numbers and
  // texts survived.
  TqvValueDef* added = AddDef(TqvFloatValueType::Class());
  Storage.SetValue(3, added, 2.5);
  check("place added", true);
  EXPECT_EQ(Storage.GetValue(3, added).AsDouble(), 2.5);
  // Once the text definition is deleted it can no longer be passed to GetValue, so the checks skip
  // text from here on.
  delete text;
  check("place removed", false);
  EXPECT_EQ(Storage.GetValue(3, added).AsDouble(), 2.5);

  // Clear(false) drops the records but keeps the definitions, since the next fill writes the
  // number definition again.
  Storage.Clear(false);
  expected.clear();
  fill(0, 3000, false);
  check("cleared and loaded again", false);
}

// With true, ReadRecord skips the definition the reader excludes. With false, it reads every
// definition.
TEST_F(DataStorageTest, ReadRecordSkipsExcludedDefinitions) {
  TqvValueDef* a = AddDef(TqvIntegerValueType::Class(), true, true);
  TqvValueDef* b = AddDef(TqvIntegerValueType::Class());
  Storage.SetRecordCount(1);
  TFixedReader reader;
  reader.Excluded = b;
  Storage.ReadRecord(0, &reader, true);
  EXPECT_EQ(Storage.GetValue(0, a).AsInteger(), 9);
  // The display text comes from the reader's GetDisplayText because this definition has a text
  // place.
  EXPECT_EQ(Storage.GetDisplayText(0, a), "nine");
  EXPECT_TRUE(VarIsNull(Storage.GetValue(0, b)));
  Storage.ReadRecord(0, &reader, false);
  EXPECT_EQ(Storage.GetValue(0, b).AsInteger(), 9);
  int visited = 0;
  // Both definitions are visited on record 0.
  Storage.EnumValueDefs(0, [&](TqvValueDef*, Integer) { ++visited; });
  EXPECT_EQ(visited, 2);
}

// Records read one after another are filled as ReadRecord fills them, also when the layout
// changed between two of them: the definitions read are found again.
struct TRecordsReaderCase {
  const char* Name;
  // Receives the storage and three definitions by role: the one with a text place, the excluded
  // one and a string definition.
  void (*Change)(TqvDataStorage& AStorage, TqvValueDef* AText, TqvValueDef* AExcluded, TqvValueDef* AString);
};

// Lets gtest print a case by its name.
void PrintTo(const TRecordsReaderCase& c, std::ostream* os) { *os << c.Name; }

class RecordsReaderTest : public DataStorageTest, public ::testing::WithParamInterface<TRecordsReaderCase> {};

// Record 1 is filled by the records reader after the change, and record 2 by ReadRecord with
// exclusion on. All definitions present after the change must then agree on value and display
// text.
TEST_P(RecordsReaderTest, FillsAsReadRecordDoes) {
  TqvValueDef* text = AddDef(TqvIntegerValueType::Class(), true, true);
  TqvValueDef* excluded = AddDef(TqvIntegerValueType::Class());
  TqvValueDef* string = AddDef(TqvStringValueType::Class());
  Storage.SetRecordCount(3);
  TFixedReader reader;
  reader.Excluded = excluded;
  TqvRecordsReader records(&Storage, &reader);
  // Record 0 must come back with the excluded definition still Null, so the records reader applies
  // exclusion the way ReadRecord does with true.
  records.Read(0);
  EXPECT_EQ(Storage.GetValue(0, text).AsInteger(), 9);
  EXPECT_TRUE(VarIsNull(Storage.GetValue(0, excluded)));
  GetParam().Change(Storage, text, excluded, string);
  records.Read(1);
  Storage.ReadRecord(2, &reader, true);
  TqvValueDefs* defs = Storage.GetOrdinaryValueDefs();
  // Only the definitions left after the change are compared, so a removed definition is not
  // touched.
  for (Integer i = 0; i < defs->GetCount(); ++i) {
    TqvValueDef* def = defs->GetItem(i);
    EXPECT_TRUE(VarSameValue(Storage.GetValue(1, def), Storage.GetValue(2, def))) << "definition " << i;
    EXPECT_EQ(Storage.GetDisplayText(1, def), Storage.GetDisplayText(2, def)) << "definition " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LayoutChanges, RecordsReaderTest,
    ::testing::Values(
        TRecordsReaderCase{"Unchanged", [](TqvDataStorage&, TqvValueDef*, TqvValueDef*, TqvValueDef*) {}},
        TRecordsReaderCase{"DefinitionAdded",
                           [](TqvDataStorage& AStorage, TqvValueDef*, TqvValueDef*, TqvValueDef*) {
                             AStorage.GetOrdinaryValueDefs()->Add(TqvFloatValueType::Class(), true, true, nullptr);
                           }},
        TRecordsReaderCase{"DefinitionRemoved",
                           [](TqvDataStorage& AStorage, TqvValueDef* AText, TqvValueDef*, TqvValueDef*) {
                             // Removed from the list before being deleted.
                             AStorage.GetOrdinaryValueDefs()->Remove(AText);
                             delete AText;
                           }},
        TRecordsReaderCase{"TextPlaceAdded",
                           [](TqvDataStorage&, TqvValueDef*, TqvValueDef*, TqvValueDef* AString) {
                             AString->SetTextStored(true);
                           }},
        TRecordsReaderCase{"PlaceDropped",
                           [](TqvDataStorage& AStorage, TqvValueDef*, TqvValueDef*, TqvValueDef* AString) {
                             // A place disappears only when the definition is unstored and
                             // stored-values-only is on, so both are set.
                             AString->SetValueStored(false);
                             AStorage.SetStoredValuesOnly(true);
                           }}),
    TCaseNameFromDescription());

// The copy of an ordinal column says what GetValue says of every record, after whatever changed
// the records since it was last asked for: written values, Nulls, records added, moved, freed
// or read in, and layout changes.
struct TOrdinalCopyCase {
  const char* Name;
  // A std::function so that cases can be written as lambdas.
  std::function<void(TqvDataStorage&, TqvValueDef*)> Change;
};
void PrintTo(const TOrdinalCopyCase& c, std::ostream* os) { *os << c.Name; }

class OrdinalCopyTest : public DataStorageTest, public ::testing::WithParamInterface<TOrdinalCopyCase> {
 protected:
  // LargeInt values go into Wide and the other ordinal types into Narrow, and the unused vector
  // must stay empty. The used vector must have one entry per record, and values are compared as
  // Int64.
  void ExpectCopyOf(TqvValueDef* ADef) {
    const TqvOrdinalValues& copy = Storage.GetOrdinalValues(ADef);
    const bool wide = ADef->GetValueTypeClass() == TqvLargeIntValueType::Class();
    ASSERT_EQ(wide ? copy.Wide.size() : copy.Narrow.size(), static_cast<size_t>(Storage.GetRecordCount()));
    EXPECT_TRUE(wide ? copy.Narrow.empty() : copy.Wide.empty());
    bool anyNull = false;
    for (Integer r = 0; r < Storage.GetRecordCount(); ++r) {
      Variant value = Storage.GetValue(r, ADef);
      const size_t at = static_cast<size_t>(r);
      anyNull |= VarIsNull(value);
      // Nulls may be empty; when it is not, a nonzero entry must match a Null value.
      if (!copy.Nulls.empty()) {
        EXPECT_EQ(copy.Nulls[at] != 0, VarIsNull(value)) << "record " << r;
      }
      if (!VarIsNull(value)) {
        EXPECT_EQ(wide ? copy.Wide[at] : copy.Narrow[at], value.AsInt64()) << "record " << r;
      }
    }
    // Nulls must be empty exactly when no record is Null.
    EXPECT_EQ(copy.Nulls.empty(), !anyNull);
  }
};

// Each ordinal type is tested in turn against a storage that has been reset. Records are cleared
// before the definitions, and a string definition sits beside the ordinal one.
TEST_P(OrdinalCopyTest, FollowsEveryChange) {
  const TqvValueTypeClass types[] = {TqvIntegerValueType::Class(), TqvSmallintValueType::Class(),
                                     TqvWordValueType::Class(), TqvLargeIntValueType::Class()};
  for (TqvValueTypeClass type : types) {
    Storage.Clear(false);
    Storage.GetOrdinaryValueDefs()->Clear();
    TqvValueDef* d = AddDef(type);
    AddDef(TqvStringValueType::Class());
    Storage.SetRecordCount(6);
    const bool signedType = type != TqvWordValueType::Class();
    // Signed types get -7 in record 0, so negative values are copied. Word gets 1 instead
    // (0*1000+1); the other records hold 1001, 2001 and so on up to 5001.
    for (Integer r = 0; r < 6; ++r) Storage.SetValue(r, d, r == 0 && signedType ? -7 : r * 1000 + 1);
    // Asking once before the change builds the copy, so the check after the change tests whether
    // the copy follows a change to the records.
    ExpectCopyOf(d);
    GetParam().Change(Storage, d);
    ExpectCopyOf(d);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, OrdinalCopyTest,
    ::testing::Values(
        TOrdinalCopyCase{"ValueWritten", [](TqvDataStorage& AStorage, TqvValueDef* ADef) { AStorage.SetValue(2, ADef, 9); }},
        TOrdinalCopyCase{"ValueNulled", [](TqvDataStorage& AStorage, TqvValueDef* ADef) { AStorage.SetValue(3, ADef, Null()); }},
        TOrdinalCopyCase{"RecordAppended", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.AppendRecord(); }},
        TOrdinalCopyCase{"RecordInserted", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.InsertRecord(1); }},
        TOrdinalCopyCase{"RecordDeleted", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.DeleteRecord(0); }},
        TOrdinalCopyCase{"RecordFreed", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.FreeRecordBuffer(4); }},
        TOrdinalCopyCase{"RecordsCut", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.SetRecordCount(2); }},
        TOrdinalCopyCase{"RecordsAdded", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.SetRecordCount(9); }},
        TOrdinalCopyCase{"RecordsCleared", [](TqvDataStorage& AStorage, TqvValueDef*) { AStorage.ClearRecords(false); }},
        TOrdinalCopyCase{"RecordRead",
                         [](TqvDataStorage& AStorage, TqvValueDef*) {
                           TFixedReader reader;
                           // No definition is excluded, so record 5 gets 9 in the ordinal
                           // definition.
                           AStorage.ReadRecord(5, &reader, false);
                         }},
        TOrdinalCopyCase{"ValueCopied", [](TqvDataStorage& AStorage, TqvValueDef* ADef) { AStorage.CopyValue(1, 0, ADef); }},
        TOrdinalCopyCase{"BufferHandedIn",
                         [](TqvDataStorage& AStorage, TqvValueDef*) {
                           Integer length = AStorage.GetOrdinaryValueDefs()->GetRecordLength();
                           AStorage.FreeRecordBuffer(2);
                           // The zero-filled buffer replaces record 2's; the copy must match
                           // whatever GetValue then reads from it.
                           AStorage.SetRecordBuffer(2, static_cast<Byte*>(std::calloc(1, static_cast<size_t>(length))));
                         }},
        TOrdinalCopyCase{"DefinitionAdded",
                         [](TqvDataStorage& AStorage, TqvValueDef*) {
                           AStorage.GetOrdinaryValueDefs()->Add(TqvLargeIntValueType::Class(), true, false, nullptr);
                         }},
        TOrdinalCopyCase{"OtherDefinitionRemoved",
                         [](TqvDataStorage& AStorage, TqvValueDef*) {
                           TqvValueDefs* defs = AStorage.GetOrdinaryValueDefs();
                           // Item 1 is the string definition added second in each loop of the
                           // test.
                           TqvValueDef* other = defs->GetItem(1);
                           defs->Remove(other);
                           delete other;
                         }},
        TOrdinalCopyCase{"TextPlaceAdded", [](TqvDataStorage&, TqvValueDef* ADef) { ADef->SetTextStored(true); }}),
    [](const ::testing::TestParamInfo<TOrdinalCopyCase>& AInfo) { return std::string(AInfo.param.Name); });

// Find returns whether the key is present and sets index to its position or, if absent, to the
// place where it would be inserted. Keys 1, 3 and 5 give 4→2, 0→0 and 6→3, and an empty list gives
// 0.
TEST(LookupList, BinarySearchGivesInsertionPoint) {
  TqvLookupList list;
  Integer index = -1;
  EXPECT_FALSE(list.Find(1, index));
  EXPECT_EQ(index, 0);
  list.Insert(0, 1, "one");
  list.Insert(1, 3, "three");
  list.Insert(2, 5, "five");
  struct Case {
    Variant key;
    bool found;
    Integer index;
  } cases[] = {{4, false, 2}, {5, true, 2}, {0, false, 0}, {6, false, 3}, {Null(), false, 0}, {"3", true, 1}};
  for (const Case& c : cases) {
    EXPECT_EQ(list.Find(c.key, index), c.found) << VarToStr(c.key);
    EXPECT_EQ(index, c.index) << VarToStr(c.key);
  }
  EXPECT_EQ(list.GetItem(2).DisplayText, "five");
  // Index 3 is past the three items, so GetItem raises EListError.
  EXPECT_THROW(list.GetItem(3), EListError);
}

}  // namespace
