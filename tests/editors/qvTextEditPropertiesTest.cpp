// Text edit properties without a control: settings and their change notifications, copying,
// the value forms and their validation; the lookup data's incremental search and navigation.
#include <gtest/gtest.h>

#include "core/qvVariants.h"
#include "editors/qvTextEdit.h"
#include "platform/rtl/DateTime.h"
#include "support/CaseNames.h"

namespace {

// Counts each OnPropertiesChanged notification, so tests can tell how many changes a call
// announced.
class TextEditProperties : public ::testing::Test {
 protected:
  void SetUp() override {
    Properties = MakeOwned<TqvTextEditProperties>(nullptr);
    // The handler captures the fixture, so Changes counts only this test's properties.
    Properties->OnPropertiesChanged = [this](TObject*) { ++Changes; };
  }
  TOwned<TqvTextEditProperties> Properties;
  Integer Changes = 0;
};

// A negative length is raised to 0 and marked as stored, with one notification. Setting 0 again
// leaves the count at 1.
TEST_F(TextEditProperties, MaxLengthIsAssignedOnceAndNeverNegative) {
  EXPECT_FALSE(Properties->IsMaxLengthStored());
  Properties->SetMaxLength(-5);
  EXPECT_EQ(Properties->GetMaxLength(), 0);
  EXPECT_TRUE(Properties->IsMaxLengthStored());
  EXPECT_EQ(Changes, 1);
  Properties->SetMaxLength(0);
  EXPECT_EQ(Changes, 1) << "the same value again changes nothing";
}

// A new bound that would cross the other is limited to it. Max 1 under min 5 becomes 5, and min 20
// over max 10 becomes 10.
TEST_F(TextEditProperties, BoundsKeepEachOtherInOrder) {
  Properties->SetMinValue(5);
  Properties->SetMaxValue(1);
  EXPECT_EQ(Properties->GetMaxValue(), 5);
  Properties->SetMaxValue(10);
  Properties->SetMinValue(20);
  EXPECT_EQ(Properties->GetMinValue(), 10);
}

// The items are added unsorted as "b" then "a". After the copy with sorting on, "a" comes first.
// Assign also marks the maximum length as stored with the source's value of 0, copies the letter
// case, and announces all of it once.
TEST_F(TextEditProperties, AssignFreezesTheEffectiveMaxLengthAndCopiesTheItems) {
  TOwned<TqvTextEditProperties> source = MakeOwned<TqvTextEditProperties>(nullptr);
  source->GetLookupItems()->Add("b");
  source->GetLookupItems()->Add("a");
  source->SetLookupItemsSorted(true);
  source->SetCharCase(ecUpperCase);
  Properties->Assign(source.get());
  EXPECT_TRUE(Properties->IsMaxLengthStored());
  EXPECT_EQ(Properties->GetMaxLength(), 0);
  EXPECT_TRUE(Properties->GetLookupItemsSorted());
  ASSERT_EQ(Properties->GetLookupItems()->GetCount(), 2);
  EXPECT_EQ(Properties->GetLookupItems()->Get(0), "a");
  EXPECT_EQ(Properties->GetCharCase(), ecUpperCase);
  EXPECT_EQ(Changes, 1) << "one notification for the whole copy";
}

// The masks are compared whole, so adding one button may change only the bits the second mask
// shows.
TEST_F(TextEditProperties, SupportedOperationsAddButtonsWhenThereAreAny) {
  EXPECT_EQ(Properties->GetSupportedOperations(), 0x6Eu);
  Properties->GetButtons()->Add();
  EXPECT_EQ(Properties->GetSupportedOperations(), 0x7Eu);
}

// One display-text row: a name, the value, the letter case, the echo mode and the text expected.
struct TDisplayTextCase {
  const char* Name;
  Variant Value;
  TEditCharCase CharCase;
  TqvEditEchoMode Echo;
  const char* Expected;
};

class TextEditDisplayText : public TextEditProperties, public ::testing::WithParamInterface<TDisplayTextCase> {};

// Sets the letter case and echo mode, then asks for the display text of the value, with no control
// involved.
TEST_P(TextEditDisplayText, Is) {
  const TDisplayTextCase& c = GetParam();
  Properties->SetCharCase(c.CharCase);
  Properties->SetEchoMode(c.Echo);
  EXPECT_EQ(Properties->GetDisplayText(c.Value), String(c.Expected));
}

// In password mode each character shows as one '*', so "abc" shows "***". A Null value shows the
// empty text and the Integer 42 shows "42".
INSTANTIATE_TEST_SUITE_P(
    Values, TextEditDisplayText,
    ::testing::Values(TDisplayTextCase{"Null", Null(), ecNormal, eemNormal, ""},
                      TDisplayTextCase{"Number", Variant(Integer(42)), ecNormal, eemNormal, "42"},
                      TDisplayTextCase{"Password", Variant(String("abc")), ecNormal, eemPassword, "***"},
                      // Only a-z change: national letters and the sharp s keep their case.
                      TDisplayTextCase{"UpperAsciiOnly", Variant(String("abc\xE4\xDF")), ecUpperCase, eemNormal,
                                       "ABC\xE4\xDF"},
                      TDisplayTextCase{"LowerAsciiOnly", Variant(String("ABC\xC4")), ecLowerCase, eemNormal,
                                       "abc\xC4"},
                      TDisplayTextCase{"Date", VarFromDateTime(EncodeDate(2024, 3, 5)), ecNormal, eemNormal,
                                       "3/5/2024"}),
    TCaseNameFromDescription());

// A local subclass reports the esEditList style, which makes the text subject to the lookup items.
// The empty text passes, "aPPLE" matches "Apple" regardless of case, and "Pear" fails. The base
// properties use free text and accept "Pear".
TEST_F(TextEditProperties, DisplayValueIsValidWhenEmptyOrAnItemInTheLookupStyles) {
  class TListProperties : public TqvTextEditProperties {
   public:
    using TqvTextEditProperties::TqvTextEditProperties;
    TqvEditEditingStyle GetEditingStyle() const override { return esEditList; }
  };
  TOwned<TListProperties> list = MakeOwned<TListProperties>(nullptr);
  list->GetLookupItems()->Add("Apple");
  Variant empty = String(), item = String("aPPLE"), other = String("Pear");
  EXPECT_TRUE(list->IsDisplayValueValid(empty, true));
  EXPECT_TRUE(list->IsDisplayValueValid(item, true)) << "compared without regard to case";
  EXPECT_FALSE(list->IsDisplayValueValid(other, true));
  Variant free = String("Pear");
  EXPECT_TRUE(Properties->IsDisplayValueValid(free, true)) << "free text accepts anything";
}

// ---------------------------------------------------------------------------------------------
// Value bounds

class TBoundsProperties : public TqvTextEditProperties {
 public:
  using TqvTextEditProperties::TqvTextEditProperties;
  // Turning on bounds support makes ValidateDisplayValue check the value against MinValue and
  // MaxValue.
  bool SupportsValueBounds() const override { return true; }
};

struct TBoundsCase {
  const char* Name;
  Variant Value;
  bool Error;
};

class TextEditValueBounds : public ::testing::TestWithParam<TBoundsCase> {};

// With bounds 1..10, the value is validated against a standalone text edit. The error flag must
// match the row, and an error must carry the text "Value out of bounds".
TEST_P(TextEditValueBounds, Check) {
  TOwned<TBoundsProperties> properties = MakeOwned<TBoundsProperties>(nullptr);
  properties->SetMinValue(1);
  properties->SetMaxValue(10);
  TOwned<TqvTextEdit> edit = MakeOwned<TqvTextEdit>(nullptr, false);
  Variant value = GetParam().Value;
  TCaption text;
  bool error = false;
  properties->ValidateDisplayValue(value, text, error, edit.get());
  EXPECT_EQ(error, GetParam().Error);
  if (error) {
    EXPECT_EQ(text, "Value out of bounds");
  }
}

// Both bounds are inclusive: 1 and 10.0 pass, while 0 and 10.5 fail. The text "abc" is no number
// and raises no bounds error.
INSTANTIATE_TEST_SUITE_P(Values, TextEditValueBounds,
                         ::testing::Values(TBoundsCase{"AtMin", Variant(Integer(1)), false},
                                           TBoundsCase{"AtMax", Variant(10.0), false},
                                           TBoundsCase{"Below", Variant(Integer(0)), true},
                                           TBoundsCase{"Above", Variant(10.5), true},
                                           TBoundsCase{"Text", Variant(String("abc")), false}),
                         TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Lookup data

class TextEditLookup : public ::testing::Test {
 protected:
  // The lookup data is taken from the edit, so it works on the edit's own lookup items.
  void SetUp() override {
    Edit = MakeOwned<TqvTextEdit>(nullptr, false);
    Lookup = Edit->GetLookupData();
  }
  // Replaces all the lookup items, so each test states its complete list.
  void Items(std::initializer_list<const char*> AItems) {
    TStrings* items = Edit->GetProperties()->GetLookupItems();
    items->Clear();
    for (const char* item : AItems) items->Add(item);
  }
  TOwned<TqvTextEdit> Edit;
  TqvCustomTextEditLookupData* Lookup = nullptr;
};

// With no items, the search fails and moving next leaves the current index at -1.
TEST_F(TextEditLookup, WithoutItemsNothingIsFoundAndNothingMoves) {
  String text = "a", tail;
  EXPECT_FALSE(Lookup->Locate(text, tail, false));
  Lookup->Go(eldNext, true);
  EXPECT_EQ(Lookup->GetItemIndex(), -1);
}

// One search row: the current item before the search, the text searched for, whether to search
// after the current item, and the results expected.
struct TLocateCase {
  const char* Name;
  Integer From;  // the current item before the search
  const char* Text;
  bool Next;
  bool Found;
  const char* ResultText;
  const char* Tail;
  Integer Key;
};

class TextEditLocate : public TextEditLookup, public ::testing::WithParamInterface<TLocateCase> {};

// Items: 0 "Abc", 1 "abd", 2 "Banana", 3 "ab". Locate rewrites the text to the found item's start,
// in the item's own letter case, puts the rest of the item in the tail, and moves the current
// index.
TEST_P(TextEditLocate, Finds) {
  const TLocateCase& c = GetParam();
  Items({"Abc", "abd", "Banana", "ab"});
  Lookup->SetItemIndex(c.From);
  String text = c.Text, tail;
  EXPECT_EQ(Lookup->Locate(text, tail, c.Next), c.Found);
  EXPECT_EQ(text, String(c.ResultText));
  if (c.Found) {
    EXPECT_EQ(tail, String(c.Tail));
  }
  EXPECT_EQ(Lookup->GetItemIndex(), c.Key);
}

// "ab" from no item finds item 0, giving "Ab" with the tail "c". Searching next from 0 finds item
// 1, not the matching item 3, giving the tail "d". Searching next from the last item, 3, finds
// nothing and clears the index to -1. "BANANA" finds item 2 with an empty tail.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextEditLocate,
    ::testing::Values(TLocateCase{"ItemsCaseWins", -1, "ab", false, true, "Ab", "c", 0},
                      TLocateCase{"NextSkipsTheCurrent", 0, "ab", true, true, "ab", "d", 1},
                      TLocateCase{"NoWrapFromTheLast", 3, "ab", true, false, "ab", "", -1},
                      TLocateCase{"LongerThanAnyItem", -1, "Bananas", false, false, "Bananas", "", -1},
                      TLocateCase{"EmptyNeverMatches", 2, "", false, false, "", "", -1},
                      TLocateCase{"WholeItem", -1, "BANANA", false, true, "Banana", "", 2}),
    TCaseNameFromDescription());

// One movement row: the starting index, the direction, whether movement wraps around, and the
// index expected.
struct TGoCase {
  const char* Name;
  Integer From;
  TqvEditLookupDirection Direction;
  bool Cycle;
  Integer Expected;
};

class TextEditGo : public TextEditLookup, public ::testing::WithParamInterface<TGoCase> {};

// Twenty items, "item 0" to "item 19". After Go, the edit's text must be the current item, or
// empty when the index is -1.
TEST_P(TextEditGo, MovesTo) {
  const TGoCase& c = GetParam();
  TStrings* items = Edit->GetProperties()->GetLookupItems();
  for (Integer i = 0; i < 20; ++i) items->Add("item " + IntToStr(i));
  Lookup->SetItemIndex(c.From);
  Lookup->Go(c.Direction, c.Cycle);
  EXPECT_EQ(Lookup->GetItemIndex(), c.Expected);
  EXPECT_EQ(Edit->GetText(), c.Expected >= 0 ? "item " + IntToStr(c.Expected) : String());
}

// A page is seven items: 2 → 9 and 10 → 3. A page down from 15 stops at the last item, 19, and a
// page down from no item lands on 7. At the first or last item, moving past the end wraps only
// when cycling is on.
INSTANTIATE_TEST_SUITE_P(Directions, TextEditGo,
                         ::testing::Values(TGoCase{"PageDownFrom2", 2, eldPageDown, false, 9},
                                           TGoCase{"PageDownNearTheEnd", 15, eldPageDown, false, 19},
                                           TGoCase{"PageDownFromNone", -1, eldPageDown, false, 7},
                                           TGoCase{"PageUpFromFirstCycles", 0, eldPageUp, true, 19},
                                           TGoCase{"PageUpFromFirst", 0, eldPageUp, false, 0},
                                           TGoCase{"PageUpFrom10", 10, eldPageUp, false, 3},
                                           TGoCase{"NextFromLast", 19, eldNext, false, 19},
                                           TGoCase{"NextFromLastCycles", 19, eldNext, true, 0},
                                           TGoCase{"PrevFromFirstCycles", 0, eldPrev, true, 19},
                                           TGoCase{"Last", 4, eldLast, false, 19},
                                           TGoCase{"First", 4, eldFirst, false, 0}),
                         TCaseNameFromDescription());

// Choosing the same key a second time fires OnSelectItem again.
TEST_F(TextEditLookup, SettingTheSameKeyAgainReselectsWhenTheTextDiffers) {
  Items({"one", "two"});
  Integer selected = 0;
  Lookup->SetOnSelectItem([&](TObject*) { ++selected; });
  Lookup->SetCurrentKey(Integer(1));
  EXPECT_EQ(selected, 1);
  Lookup->SetCurrentKey(Integer(1));
  EXPECT_EQ(selected, 2) << "the edit holds no text, so the item is chosen again";
}

// Indexes outside the single item's range, both above and negative, are ignored and leave index 0.
// An unknown key has an empty display text.
TEST_F(TextEditLookup, KeysOutsideTheItemsAreRefused) {
  Items({"one"});
  Lookup->SetItemIndex(0);
  Lookup->SetItemIndex(5);
  Lookup->SetItemIndex(-2);
  EXPECT_EQ(Lookup->GetItemIndex(), 0);
  EXPECT_EQ(Lookup->GetDisplayText(Integer(7)), "");
}

}  // namespace
