// The lookup edit framework over an unbound list of names: text to key, locating typed text,
// incremental filtering, key navigation, the list field index, the busy count and the locks.
#include "core/qvData.h"
#include "core/qvDataStorage.h"
#include "dataaware/qvLookupEdit.h"
#include "tests/editors/qvTextEditTestSupport.h"
#include "support/CaseNames.h"

namespace qvLookupEditTests {

// Has no behaviour of its own: each instance is only an item added to the list's data controller
// as one column, and Columns holds them while the controller refers to them.
class TNameColumn : public TObject {
  QJ_INLINE_CLASS(TNameColumn, TObject)
};

// Lookup properties over an unbound list: the key is a record index, the text the record's name.
class TNameLookupProperties : public TqvCustomLookupEditProperties {
  QJ_INLINE_CLASS(TNameLookupProperties, TqvCustomLookupEditProperties)
 public:
  // Each properties object builds its own single-select controller and connects to it at once, so
  // the lookup code sees the list from construction on.
  explicit TNameLookupProperties(TPersistent* AOwner)
      : TqvCustomLookupEditProperties(AOwner), List(New<TqvDataController>(nullptr)) {
    List->SetMultiSelect(false);
    ConnectListDataController();
  }
  // The destructor body runs before the List member is destroyed, so the controller is still there
  // to be disconnected.
  ~TNameLookupProperties() override { DisconnectListDataController(); }
  static TqvCustomEditClass ContainerClass();

  // One controller item per column, so the column count is the item count.
  Integer GetListColumnCount() const override { return List->GetItemCount(); }
  TqvCustomDataController* GetListDataController() const override { return List.get(); }
  // The key is taken as a record index and the text is read from the current list column. There is
  // no text when there is no column (index -1), when the key is null or empty, or when the index
  // falls outside the records. With kNames, key 3 gives "Brown" and key 5 gives nothing.
  String GetDisplayTextByKey(const Variant& AKey) override {
    const Integer column = GetListItemIndex();
    if (column == -1 || VarIsNull(AKey) || VarIsEmpty(AKey)) return String();
    const Integer record = AKey.AsInteger();
    return record >= 0 && record < List->GetRecordCount() ? List->GetDisplayText(record, column) : String();
  }
  // Does nothing unless FailShowingRow is set; then it raises so the tests can check that locks
  // are released on failure.
  void MakeFocusedRowVisible() override {
    if (FailShowingRow) throw Exception("no room");
  }

  // Replaces the list: one column per name list, records in order.
  void Fill(const std::vector<std::vector<String>>& AColumns) {
    // The rebuild first empties the controller by removing its first item until none remain.
    List->BeginUpdate();
    while (List->GetItemCount() > 0) List->RemoveItem(List->GetItem(0));
    // The column objects are freed only after the controller no longer holds them.
    Columns.clear();
    for (size_t c = 0; c < AColumns.size(); ++c) {
      Columns.push_back(std::make_unique<TNameColumn>());
      List->AddItem(Columns.back().get());
      // The item just added sits at index c, so its values are typed as strings before any are
      // stored.
      List->ChangeValueTypeClass(Integer(c), TqvStringValueType::Class());
    }
    // The record count comes from the first column, so each column is expected to hold as many
    // names as the first. No columns gives zero records.
    List->SetRecordCount(AColumns.empty() ? 0 : Integer(AColumns[0].size()));
    // Values are written only after the record count is set, at (record, column).
    for (size_t c = 0; c < AColumns.size(); ++c)
      for (size_t r = 0; r < AColumns[c].size(); ++r) List->SetValue(Integer(r), Integer(c), AColumns[c][r]);
    List->EndUpdate();
  }

  // Owned by the properties. The tests reach it directly to change values and check focus, rows
  // and the listener lock.
  TOwned<TqvDataController> List;
  std::vector<std::unique_ptr<TNameColumn>> Columns;
  // Set by a test to make MakeFocusedRowVisible raise.
  bool FailShowingRow = false;
};

class TNameLookupEdit : public TqvCustomLookupEdit {
  QJ_INLINE_CLASS(TNameLookupEdit, TqvCustomLookupEdit)
 public:
  using TqvCustomLookupEdit::TqvCustomLookupEdit;
  // Makes the edit create TNameLookupProperties, which is what lets Props cast GetActiveProperties
  // down without a check.
  static TqvCustomEditPropertiesClass PropertiesClass() { return &TNameLookupProperties::StaticClass(); }
  TNameLookupProperties* Props() const { return static_cast<TNameLookupProperties*>(GetActiveProperties()); }
};

// Defined here because TNameLookupEdit must be complete before it can be named as the container
// class.
inline TqvCustomEditClass TNameLookupProperties::ContainerClass() { return &TNameLookupEdit::StaticClass(); }

// The same "Smith" is at records 0 and 2, and "Smythe" (4) shares the prefix "Sm". Together they
// give the duplicate-text, exact-match and three-row filter cases.
const std::vector<String> kNames = {"Smith", "Jones", "Smith", "Brown", "Smythe"};

class LookupEditTest : public TTextEditTest {
 protected:
  // Each test starts with the five names in one column and no current key (record -1).
  void SetUp() override {
    TTextEditTest::SetUp();
    Edit = NewTextEdit<TNameLookupEdit>();
    Props()->Fill({kNames});
    Data()->SetCurrentKeyFromRecord(-1);
  }
  TNameLookupProperties* Props() const { return Edit->Props(); }
  TqvDataController* List() const { return Props()->List.get(); }
  TqvCustomLookupEditLookupData* Data() const { return Edit->GetLookupEditData(); }
  // Uses the edit's own text-to-value conversion and returns the key it produces.
  Variant ToKey(const String& AText) {
    Variant key;
    Edit->DisplayToEditValue(AText, key, true);
    return key;
  }
  // A null key reads as "Null" and any other key as its digits, so keys can be compared as
  // strings.
  static String KeyText(const Variant& AKey) { return VarIsNull(AKey) ? String("Null") : VarToStr(AKey); }

  TNameLookupEdit* Edit = nullptr;
};

// -- Text to key

struct TTextToKeyCase {
  const char* Name;
  // The record whose key is current before the text is converted; -1 means no key.
  Integer CurrentKey;
  const char* Text;
  // The expected key as KeyText writes it.
  const char* Key;
};

class LookupTextToKey : public LookupEditTest, public ::testing::WithParamInterface<TTextToKeyCase> {};

TEST_P(LookupTextToKey, GivesTheKeyOfTheText) {
  const TTextToKeyCase& c = GetParam();
  Data()->SetCurrentKeyFromRecord(c.CurrentKey);
  EXPECT_EQ(KeyText(ToKey(c.Text)), c.Key);
}

// The current key decides between equal texts. With key 2 (a "Smith"), "Smith" stays 2; with no
// key it finds the first "Smith", record 0. Only a whole name matches, so "Smi" gives null.
INSTANTIATE_TEST_SUITE_P(
    Cases, LookupTextToKey,
    ::testing::Values(TTextToKeyCase{"EqualTextKeepsTheCurrentKey", 2, "Smith", "2"},
                      TTextToKeyCase{"OtherTextFindsTheRecordExactly", 0, "Jones", "1"},
                      TTextToKeyCase{"FirstOfTwoEqualTextsWithoutAKey", -1, "Smith", "0"},
                      TTextToKeyCase{"APrefixIsNoMatch", 1, "Smi", "Null"},
                      TTextToKeyCase{"UnknownTextGivesTheEmptyKey", 0, "White", "Null"}),
    TCaseNameFromDescription());

// -- Locating typed text

struct TLocateCase {
  const char* Name;
  // What is typed, in any letter case.
  const char* Typed;
  bool Found;
  // The typed part as Locate rewrites it, in the list's letter case.
  const char* Head;
  // The rest of the found name after the typed part.
  const char* Tail;
  Integer Record;
};

class LookupLocate : public LookupEditTest, public ::testing::WithParamInterface<TLocateCase> {};

TEST_P(LookupLocate, FindsTheFirstRecordTheTextStarts) {
  const TLocateCase& c = GetParam();
  String text = c.Typed, tail;
  // Locate rewrites text in place and fills tail. For example, "smi" becomes "Smi" with tail "th",
  // and record 0 becomes both the current key and the focused, selected row.
  EXPECT_EQ(Data()->Locate(text, tail, false), c.Found);
  if (!c.Found) {
    // After a miss, no row is selected.
    EXPECT_FALSE(Data()->IsFocusedRowSelected());
    return;
  }
  EXPECT_EQ(text, c.Head);
  EXPECT_EQ(tail, c.Tail);
  EXPECT_EQ(KeyText(Data()->GetCurrentKey()), std::to_string(c.Record));
  EXPECT_EQ(List()->GetFocusedRecordIndex(), c.Record);
  EXPECT_TRUE(Data()->IsFocusedRowSelected());
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupLocate,
                         ::testing::Values(TLocateCase{"TakesTheListsLetterCase", "smi", true, "Smi", "th", 0},
                                           TLocateCase{"WholeText", "JONES", true, "Jones", "", 1},
                                           TLocateCase{"LaterRecord", "smy", true, "Smy", "the", 4},
                                           TLocateCase{"NoRecordStartsSo", "x", false, "", "", -1}),
                         TCaseNameFromDescription());

// Filling with no columns leaves no list column (index -1). Locating, finding text and converting
// text to a key all fail, and the lookup data reports empty.
TEST_F(LookupEditTest, WithoutColumnsNothingIsFoundAndTheListIsEmpty) {
  Props()->Fill({});
  EXPECT_EQ(Props()->GetListItemIndex(), -1);
  String text = "S", tail;
  EXPECT_FALSE(Data()->Locate(text, tail, false));
  EXPECT_FALSE(Props()->FindLookupText("Smith"));
  EXPECT_FALSE(Data()->FindAndFocusText("Smith"));
  EXPECT_TRUE(Data()->IsEmpty());
  EXPECT_TRUE(VarIsNull(ToKey("Smith")));
}

// -- Incremental filtering while the list is open

struct TFilterCase {
  const char* Name;
  TqvEditDropDownListStyle Style;
  // Rows left in the open list after the missing text.
  Integer RowsAfterMiss;
  const char* FilterAfterMiss;
};

class LookupFiltering : public LookupEditTest, public ::testing::WithParamInterface<TFilterCase> {};

// "Sm" filters the open list to Smith, Smith and Smythe, which is 3 rows. "Smx" matches nothing.
// The fixed-list style keeps the previous filter "Sm" with its 3 rows, while the edit-list style
// filters to "Smx" with no rows. ResetListItemIndex closes the list and releases the listener
// lock.
TEST_P(LookupFiltering, ATextWithoutMatchKeepsOrEmptiesTheList) {
  const TFilterCase& c = GetParam();
  Props()->SetDropDownListStyle(c.Style);
  Data()->DropDown();
  String text = "Sm", tail;
  ASSERT_TRUE(Data()->Locate(text, tail, false));
  EXPECT_EQ(List()->GetRowCount(), 3);
  text = "Smx";
  EXPECT_FALSE(Data()->Locate(text, tail, false));
  EXPECT_EQ(List()->GetRowCount(), c.RowsAfterMiss);
  EXPECT_EQ(List()->GetIncrementalFilterText(), c.FilterAfterMiss);
  Data()->ResetListItemIndex();
  EXPECT_EQ(List()->GetRowCount(), 5) << "closing the list clears the filter";
  EXPECT_FALSE(List()->IsListenerLocked());
}

INSTANTIATE_TEST_SUITE_P(Cases, LookupFiltering,
                         ::testing::Values(TFilterCase{"FixedListKeepsThePreviousFilter", lsEditFixedList, 3, "Sm"},
                                           TFilterCase{"EditListIsFilteredToNothing", lsEditList, 0, "Smx"}),
                         TCaseNameFromDescription());

// With filtering off, every row stays in the open list and only the focus moves. Lowercase "br"
// lands on "Brown", record 3.
TEST_F(LookupEditTest, WithoutIncrementalFilteringTheOpenListIsSearched) {
  Props()->SetIncrementalFiltering(false);
  Data()->DropDown();
  String text = "br", tail;
  ASSERT_TRUE(Data()->Locate(text, tail, false));
  EXPECT_EQ(List()->GetRowCount(), 5);
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 3);
  Data()->ResetListItemIndex();
}

// -- Keys

struct TMoveCase {
  const char* Name;
  Integer From;
  TqvEditLookupDirection Direction;
  bool Cycle;
  Integer To;
};

class LookupMoveCurrent : public LookupEditTest, public ::testing::WithParamInterface<TMoveCase> {
 protected:
  // Ten names, so page moves can be seen. With three drop-down rows a page is three records: 2
  // goes to 5 and 5 goes to 2.
  void SetUp() override {
    LookupEditTest::SetUp();
    std::vector<String> names;
    for (Integer i = 0; i < 10; ++i) names.push_back("Name" + IntToStr(i));
    Props()->Fill({names});
    Props()->SetDropDownRows(3);
  }
};

// Each move calls OnSelectItem exactly once, leaves the new row focused and selected, and releases
// the listener lock.
TEST_P(LookupMoveCurrent, MovesTheKeyAndChoosesIt) {
  const TMoveCase& c = GetParam();
  Data()->SetCurrentKeyFromRecord(c.From);
  Integer chosen = 0;
  Data()->SetOnSelectItem([&](TObject*) { ++chosen; });
  Data()->Go(c.Direction, c.Cycle);
  EXPECT_EQ(KeyText(Data()->GetCurrentKey()), std::to_string(c.To));
  EXPECT_EQ(chosen, 1);
  EXPECT_TRUE(Data()->IsFocusedRowSelected());
  EXPECT_FALSE(List()->IsListenerLocked());
}

// Without cycling, moves stop at the ends. With cycling, paging wraps only from the last or first
// row: 9 goes to 0 and 0 goes to 9.
INSTANTIATE_TEST_SUITE_P(Cases, LookupMoveCurrent,
                         ::testing::Values(TMoveCase{"First", 5, eldFirst, false, 0},
                                           TMoveCase{"Last", 5, eldLast, false, 9},
                                           TMoveCase{"Next", 5, eldNext, false, 6},
                                           TMoveCase{"NextStopsAtTheEnd", 9, eldNext, false, 9},
                                           TMoveCase{"NextWraps", 9, eldNext, true, 0},
                                           TMoveCase{"Previous", 5, eldPrev, false, 4},
                                           TMoveCase{"PreviousWraps", 0, eldPrev, true, 9},
                                           TMoveCase{"PageDownByDropDownRows", 2, eldPageDown, false, 5},
                                           TMoveCase{"PageDownStopsAtTheEnd", 8, eldPageDown, false, 9},
                                           TMoveCase{"PageDownWrapsAtTheLastRow", 9, eldPageDown, true, 0},
                                           TMoveCase{"PageUpByDropDownRows", 5, eldPageUp, false, 2},
                                           TMoveCase{"PageUpStopsAtTheTop", 1, eldPageUp, false, 0},
                                           TMoveCase{"PageUpWrapsAtTheFirstRow", 0, eldPageUp, true, 9}),
                         TCaseNameFromDescription());

// Page and arrow keys navigate. Alt+Down does not, and Home or End navigate only with Ctrl. Left
// never navigates.
TEST_F(LookupEditTest, NavigationKeys) {
  struct {
    Word Key;
    TShiftState Shift;
    bool Navigates;
  } cases[] = {{VK_NEXT, 0, true},       {VK_PRIOR, 0, true},       {VK_UP, 0, true},      {VK_DOWN, 0, true},
               {VK_DOWN, ssAlt, false},  {VK_HOME, 0, false},       {VK_HOME, ssCtrl, true}, {VK_END, ssCtrl, true},
               {VK_LEFT, 0, false}};
  for (const auto& c : cases)
    EXPECT_EQ(Props()->IsLookupNavigationKey(c.Key, c.Shift), c.Navigates) << c.Key << " " << c.Shift;
}

// -- The list field index

TEST_F(LookupEditTest, TheListFieldIndexStaysWithinTheColumns) {
  // Six columns allow index 5 to be stored. Refilled with three columns, the stored 5 is still
  // returned by GetListFieldIndex, but GetListItemIndex gives the last column, 2.
  Props()->Fill({kNames, kNames, kNames, kNames, kNames, kNames});
  Props()->SetListFieldIndex(5);
  ASSERT_EQ(Props()->GetListFieldIndex(), 5);
  Props()->Fill({kNames, kNames, kNames});
  EXPECT_EQ(Props()->GetListItemIndex(), 2) << "a stored 5 with three columns reads as the last column";
  struct {
    Integer Written;
    Integer Stored;
  } writes[] = {{5, 2}, {-3, 0}, {1, 1}};
  // Writes are clamped to the three columns: 5 is stored as 2, -3 as 0, and 1 stays 1.
  for (const auto& w : writes) {
    Props()->SetListFieldIndex(w.Written);
    EXPECT_EQ(Props()->GetListFieldIndex(), w.Stored) << w.Written;
  }
}

// -- Change notification

TEST_F(LookupEditTest, AListChangeCallsChangedUnlessTheLookupIsBusy) {
  // A direct list change raises OnPropertiesChanged once. Inside a busy scope or a list lock scope
  // the same change raises nothing, and each scope ends at its closing brace.
  Integer changes = 0;
  Props()->OnPropertiesChanged = [&](TObject*) { ++changes; };
  List()->SetValue(0, 0, String("Smith2"));
  EXPECT_EQ(changes, 1);
  {
    TqvLookupBusyScope busy(Props());
    List()->SetValue(0, 0, String("Smith3"));
  }
  EXPECT_EQ(changes, 1);
  {
    TqvLookupListLockScope locked(Props());
    List()->SetValue(0, 0, String("Smith4"));
  }
  EXPECT_EQ(changes, 1);
}

TEST_F(LookupEditTest, AListChangeWhileTheEditPostsDoesNotCallChanged) {
  // A second edit with its own properties and list, placed below the fixture's edit.
  auto* inplace = NewTextEdit<TNameLookupEdit>(true, Rect(10, 40, 170, 61));
  TNameLookupProperties* props = inplace->Props();
  props->Fill({kNames});
  Integer changes = 0;
  props->OnPropertiesChanged = [&](TObject*) { ++changes; };
  // The list is changed from inside the post; the value does change, but the change is not
  // reported, and the busy state ends with the post.
  inplace->OnPostEditValue = [&](TObject*) { props->List->SetValue(1, 0, String("Jones2")); };
  inplace->PostEditValue();
  EXPECT_EQ(props->List->GetDisplayText(1, 0), "Jones2");
  EXPECT_EQ(changes, 0);
  EXPECT_FALSE(props->IsLookupDataBusy());
}

// -- Failures

TEST_F(LookupEditTest, EveryLockIsReleasedWhenTheWorkRaises) {
  // With the row step failing, DropDown raises yet leaves the list hidden, the listener unlocked
  // and the busy count at zero. Go raises with the failure still set and likewise leaves no lock
  // or busy count behind.
  Props()->FailShowingRow = true;
  EXPECT_THROW(Data()->DropDown(), Exception);
  EXPECT_FALSE(Data()->GetListVisible());
  EXPECT_FALSE(List()->IsListenerLocked());
  EXPECT_FALSE(Props()->IsLookupDataBusy());
  EXPECT_THROW(Data()->Go(eldNext, false), Exception);
  EXPECT_FALSE(List()->IsListenerLocked());
  EXPECT_FALSE(Props()->IsLookupDataBusy());
}

// DropDown takes the listener lock and focuses the key's record, and ResetListItemIndex hides the
// list and releases the lock. Calling it again when the list is already closed releases nothing
// more.
TEST_F(LookupEditTest, DropDownAndCloseUpBracketTheListLock) {
  Data()->SetCurrentKeyFromRecord(3);
  Data()->DropDown();
  EXPECT_TRUE(Data()->GetListVisible());
  EXPECT_TRUE(List()->IsListenerLocked());
  EXPECT_EQ(List()->GetFocusedRecordIndex(), 3) << "the list opens on the key's record";
  Data()->ResetListItemIndex();
  EXPECT_FALSE(Data()->GetListVisible());
  EXPECT_FALSE(List()->IsListenerLocked());
  Data()->ResetListItemIndex();
  EXPECT_FALSE(List()->IsListenerLocked()) << "a second close-up leaves the lock alone";
}

// SelectItem chooses only when the focused row is also the selected one. Record 3 focused but
// unselected gives no choice; once selected, the choice fires and the key becomes 3.
TEST_F(LookupEditTest, ChoosingTakesTheFocusedRowOnlyWhenItIsTheSelectedOne) {
  Integer chosen = 0;
  Data()->SetOnSelectItem([&](TObject*) { ++chosen; });
  List()->ChangeFocusedRecordIndex(3);
  List()->SetFocusedRowSelected(false);
  Data()->SelectItem();
  EXPECT_EQ(chosen, 0);
  List()->SetFocusedRowSelected(true);
  Data()->SelectItem();
  EXPECT_EQ(chosen, 1);
  EXPECT_EQ(KeyText(Data()->GetCurrentKey()), "3");
}

// The shown text follows the key, so key 3 shows "Brown". The fixture's bounds give a width of
// 160, while an edit created without bounds has a width of 145.
TEST_F(LookupEditTest, TheShownTextIsTheKeysText) {
  ShowForm();
  Edit->SetEditValue(3);
  EXPECT_EQ(Edit->GetText(), "Brown");
  EXPECT_EQ(Props()->GetDisplayText(1), "Jones");
  EXPECT_EQ(Edit->GetWidth(), 160) << "the fixture's bounds";
  TOwned<TNameLookupEdit> loose(New<TNameLookupEdit>(nullptr));
  EXPECT_EQ(loose->GetWidth(), 145);
}

}  // namespace qvLookupEditTests
