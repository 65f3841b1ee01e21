// Colour combo box: the combined index of recent colours and items, value to colour and text,
// recent colours and their events, the standard lists, custom colours through the colour
// dialog or the event (a request that ends with clNone changes nothing), keys, the list rows and
// painting in cells.
#include "editors/qvColorComboBox.h"
#include "platform/forms/Dialogs.h"
#include "qvDropDownTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "qvEditorsTestSupport.h"

namespace {

using TProps = TqvColorComboBoxProperties;

// Each call builds a fresh properties object with no owner, so the tests below share no items,
// recent colours or event handlers.
TOwned<TProps> NewColorProperties() { return MakeOwned<TProps>(nullptr); }

// Items red, lime, blue (named by the platform table) and recent colours as given.
void FillColors(TqvCustomColorComboBoxProperties* P, std::initializer_list<TColor> ARecent = {}) {
  // The three items take an empty description, so whatever text they show comes from the naming of
  // their colour values and not from a stored description.
  P->GetItems()->AddColor(clRed, "");
  P->GetItems()->AddColor(clLime, "");
  P->GetItems()->AddColor(clBlue, "");
  // Recent colours are added straight to the recent list. This skips AddMRUColor, so the added
  // event never fires and no item has to hold the colour.
  for (TColor c : ARecent) P->GetMRUColors()->AddColor(c, "");
}

// -- The combined index and value texts

TEST(TColorComboBoxProperties, AFreshObjectHasNoItemsAndShowsTheDefault) {
  // A fresh object is expected to have a second button of kind bkEllipsis that stays hidden until
  // colour selection is allowed, which the Assign test later shows.
  auto p = NewColorProperties();
  EXPECT_EQ(p->GetItems()->GetCount(), 0);
  EXPECT_EQ(p->GetMRUColors()->GetCount(), 0);
  EXPECT_EQ(p->GetDisplayText(Null()), "Color not selected");
  EXPECT_EQ(p->GetDefaultColor(), clWindow);
  EXPECT_EQ(p->GetDefaultColorStyle(), qvdcColor);
  EXPECT_EQ(p->GetDropDownListStyle(), lsFixedList);
  EXPECT_EQ(p->GetMaxMRUColors(), 10);
  ASSERT_EQ(p->GetButtons()->GetCount(), 2);
  EXPECT_FALSE(p->GetButtons()->GetItem(1)->GetVisible());
  EXPECT_EQ(p->GetButtons()->GetItem(1)->GetKind(), bkEllipsis);
}

// One lookup case: the value passed in and the combined index it should give, where -1 means not
// found.
struct TIndexCase {
  const char* Name;
  Variant Value;
  Integer Index;
};

class TColorComboIndexTest : public ::testing::TestWithParam<TIndexCase> {};

// With recent {clBlue, clYellow} the combined index counts the two recent colours first (0, 1) and
// then the items red, lime and blue (2, 3, 4). clBlue is in both lists and is found at its recent
// position 0.
TEST_P(TColorComboIndexTest, RecentColoursComeFirst) {
  auto p = NewColorProperties();
  FillColors(p.get(), {clBlue, clYellow});
  EXPECT_EQ(p->IndexOfColorValue(GetParam().Value), GetParam().Index);
}

// The value may be an integer, a numeric string ("65280" reaches index 3, the lime item) or a
// colour identifier ("clRed" reaches index 2). Null, an empty variant, an unlisted colour, a plain
// word and a string with only a leading number all give -1.
INSTANTIATE_TEST_SUITE_P(
    Values, TColorComboIndexTest,
    ::testing::Values(TIndexCase{"Null", Null(), -1}, TIndexCase{"Empty", Variant(), -1},
                      TIndexCase{"RecentFirst", Integer(clBlue), 0}, TIndexCase{"SecondRecent", Integer(clYellow), 1},
                      TIndexCase{"FirstItem", Integer(clRed), 2}, TIndexCase{"ItemAsText", String("65280"), 3},
                      TIndexCase{"Identifier", String("clRed"), 2}, TIndexCase{"NotListed", Integer(clGray), -1},
                      TIndexCase{"NoColourText", String("red"), -1}, TIndexCase{"HalfNumber", String("12x"), -1}),
    TCaseNameFromDescription());

// One recent colour, clYellow, moves the items up by one. Index 1 is therefore clRed and index 3
// clBlue, while -1 and 4 are out of range and fall back to the default clWindow.
TEST(TColorComboBoxProperties, ColoursByCombinedIndexFallBackToTheDefault) {
  auto p = NewColorProperties();
  FillColors(p.get(), {clYellow});
  EXPECT_EQ(p->GetColorByIndex(-1), clWindow);
  EXPECT_EQ(p->GetColorByIndex(0), clYellow);
  EXPECT_EQ(p->GetColorByIndex(1), clRed);
  EXPECT_EQ(p->GetColorByIndex(3), clBlue);
  EXPECT_EQ(p->GetColorByIndex(4), clWindow);
  // IndexOfColor counts on the same combined scale: lime is item 1 plus one recent colour, which
  // gives 2.
  EXPECT_EQ(p->IndexOfColor(clLime), 2);
  // An index below zero gives the no-colour text, but an index past the end (9) gives an empty
  // string instead.
  EXPECT_EQ(p->GetDisplayTextByIndex(-1), "Color not selected");
  EXPECT_EQ(p->GetDisplayTextByIndex(1), "clRed");
  EXPECT_EQ(p->GetDisplayTextByIndex(9), "");
}

// One case of TranslateValue under one combo style, with the colour and text it should give.
struct TTranslateCase {
  const char* Name;
  TqvColorComboStyle Style;
  Variant Value;
  TColor Color;  // the colour output, clNone: left as it was
  const char* Text;
};

class TColorComboTranslateTest : public ::testing::TestWithParam<TTranslateCase> {};

TEST_P(TColorComboTranslateTest, ValueToColourAndText) {
  const TTranslateCase& c = GetParam();
  auto p = NewColorProperties();
  FillColors(p.get());
  p->SetColorComboStyle(c.Style);
  // The colour starts at clNone, so a case that expects clNone shows that TranslateValue left the
  // argument untouched.
  TColor color = clNone;
  String text;
  p->TranslateValue(c.Value, color, text);
  EXPECT_EQ(color, c.Color);
  EXPECT_EQ(text, String(c.Text));
  // GetDisplayText has to agree with the text that TranslateValue produced for every case.
  EXPECT_EQ(p->GetDisplayText(c.Value), String(c.Text));
}

// A listed value keeps the colour argument as it was and shows the item's name. In edit style an
// unlisted value still comes out as its own colour, named if it has a name and otherwise written
// as its bytes from low to high (0x203040 becomes "64.48.32"). List style rejects an unlisted
// value. Null or unreadable text gives the default clWindow.
INSTANTIATE_TEST_SUITE_P(
    Values, TColorComboTranslateTest,
    ::testing::Values(
        TTranslateCase{"ListedEdit", qvccsComboEdit, Integer(clRed), clNone, "clRed"},
        TTranslateCase{"ListedList", qvccsComboList, Integer(clRed), clNone, "clRed"},
        TTranslateCase{"NamedUnlistedEdit", qvccsComboEdit, Integer(clGray), clGray, "clGray"},
        TTranslateCase{"UnnamedUnlistedEdit", qvccsComboEdit, Integer(0x203040), 0x203040, "64.48.32"},
        TTranslateCase{"UnlistedList", qvccsComboList, Integer(clGray), clNone, "Color not selected"},
        TTranslateCase{"NullEdit", qvccsComboEdit, Null(), clWindow, "Color not selected"},
        TTranslateCase{"NullList", qvccsComboList, Null(), clWindow, "Color not selected"},
        TTranslateCase{"BadTextEdit", qvccsComboEdit, String("no colour"), clWindow, "Color not selected"}),
    TCaseNameFromDescription());

TEST(TColorComboBoxProperties, WithoutDescriptionsNoTextAndTheNamingEventHasTheLastWord) {
  auto p = NewColorProperties();
  FillColors(p.get());
  // The naming event runs after the built-in name and may replace it; for clRed it turns "clRed"
  // into "Signal" and leaves other colours alone.
  p->OnNamingConvention = [](TObject*, TColor AColor, String& AText) {
    if (AColor == clRed) AText = "Signal";
  };
  EXPECT_EQ(p->GetDisplayText(Integer(clRed)), "Signal");
  EXPECT_EQ(p->GetDisplayText(Integer(clLime)), "clLime");
  // Once descriptions are off, every text is empty, the no-colour text included, and the naming
  // event does not bring any back.
  p->SetShowDescriptions(false);
  EXPECT_EQ(p->GetDisplayText(Integer(clRed)), "");
  EXPECT_EQ(p->GetDisplayTextByIndex(-1), "");
}

TEST(TColorComboBoxProperties, SupportedOperationsFollowButtonsAndDescriptions) {
  auto p = NewColorProperties();
  // The expected sets are built only from the numbers shown. Turning descriptions off takes 0x20
  // away, and clearing the buttons then takes a further 0x10 (0xDC becomes 0xCC).
  EXPECT_EQ(p->GetSupportedOperations(), TqvEditSupportedOperations(0xDC | 0x20));
  p->SetShowDescriptions(false);
  EXPECT_EQ(p->GetSupportedOperations(), TqvEditSupportedOperations(0xDC));
  p->GetButtons()->Clear();
  EXPECT_EQ(p->GetSupportedOperations(), TqvEditSupportedOperations(0xCC));
}

TEST(TColorComboBoxProperties, ANegativeBoxWidthIsStoredAsZero) {
  auto p = NewColorProperties();
  // A negative width is clamped, so -5 reads back as 0.
  p->SetColorBoxWidth(-5);
  EXPECT_EQ(p->GetColorBoxWidth(), 0);
}

// -- Items

TEST(TColorComboBoxItems, AddInsertMoveAndFind) {
  auto p = NewColorProperties();
  TqvColorComboBoxItems* items = p->GetItems();
  // AddColor returns the new item, or nullptr when the colour is already listed; InsertColor
  // follows the same rule.
  ASSERT_NE(items->AddColor(clRed, "a"), nullptr);
  // The refused duplicate leaves the first item as it was, so its description stays "a".
  EXPECT_EQ(items->AddColor(clRed, "b"), nullptr) << "a listed colour is refused";
  EXPECT_EQ(items->InsertColor(0, clRed, "c"), nullptr);
  ASSERT_NE(items->InsertColor(0, clLime, "d"), nullptr);
  ASSERT_NE(items->AddColor(clBlue, ""), nullptr);
  EXPECT_EQ(items->IndexOfColor(clLime), 0);
  EXPECT_EQ(items->FindColorItem(clRed)->GetDescription(), "a");
  // Items added by hand are marked custom, and ClearNonCustomItems later keeps only these.
  EXPECT_TRUE(items->FindColorItem(clRed)->GetIsCustomColor());
  // Before the move the order is lime, red, blue. Moving index 2 to 0 gives blue, lime, red, and
  // the red item keeps its description "a".
  items->Move(2, 0);
  EXPECT_EQ(items->GetItem(0)->GetColor(), clBlue);
  EXPECT_EQ(items->GetItem(1)->GetColor(), clLime);
  EXPECT_EQ(items->GetItem(2)->GetColor(), clRed);
  EXPECT_EQ(items->GetItem(2)->GetDescription(), "a");
  // An index out of range on either side returns the fallback passed in, here clGray.
  EXPECT_EQ(items->GetColorByIndex(7, clGray), clGray);
  EXPECT_EQ(items->GetColorByIndex(-1, clGray), clGray);
  Integer changes = 0;
  // The handler is installed only after the list is filled, so the count measures just the one
  // description change.
  p->OnPropertiesChanged = [&](TObject*) { ++changes; };
  items->GetItem(0)->SetDescription("x");
  EXPECT_EQ(changes, 1) << "an item's change is a change of the properties";
}

// One prepared table: how many entries it adds, one name that must be present and one that must be
// absent (an empty string skips that check).
struct TPrepareCase {
  const char* Name;
  TqvColorPrepareList List;
  Integer Count;
  const char* Kept;
  const char* Dropped;
};

class TColorComboPrepareTest : public ::testing::TestWithParam<TPrepareCase> {};

TEST_P(TColorComboPrepareTest, FillsFromTheTableOnceAfterTheCustomItems) {
  const TPrepareCase& c = GetParam();
  auto p = NewColorProperties();
  p->GetItems()->AddColor(0x010203, "mine");
  // SetPrepareList only selects the table; the items are filled by the later SetPrepareInfo calls.
  p->SetPrepareList(c.List);
  EXPECT_EQ(p->GetItems()->GetCount(), 1) << "setting the list alone changes nothing";
  // The second SetPrepareInfo with the same value must not add the table again; the count stays
  // table size plus the one custom item.
  p->SetPrepareInfo("x");
  p->SetPrepareInfo("x");
  ASSERT_EQ(p->GetItems()->GetCount(), c.Count + 1);
  // The hand-added item stays at index 0, ahead of the table entries, and stays custom.
  EXPECT_EQ(p->GetItems()->GetItem(0)->GetDescription(), "mine");
  EXPECT_TRUE(p->GetItems()->GetItem(0)->GetIsCustomColor());
  if (c.Count > 0) {
    // Table entries are non-custom, which lets ClearNonCustomItems below remove them all.
    EXPECT_FALSE(p->GetItems()->GetItem(1)->GetIsCustomColor());
  }
  std::set<std::string> names;
  for (Integer i = 0; i < p->GetItems()->GetCount(); ++i) names.insert(p->GetItems()->GetItem(i)->GetDescription());
  // Kept and Dropped are only checked when they are not empty.
  if (*c.Kept) {
    EXPECT_TRUE(names.count(c.Kept));
  }
  if (*c.Dropped) {
    EXPECT_FALSE(names.count(c.Dropped));
  }
  p->GetItems()->ClearNonCustomItems();
  ASSERT_EQ(p->GetItems()->GetCount(), 1);
  EXPECT_EQ(p->GetItems()->GetItem(0)->GetDescription(), "mine");
}

// Both X11 tables add 138 entries. The alphabetical one names two of the colours "Aqua" and
// "Fuchsia", while the ordered one uses "Cyan" and "Magenta" instead.
INSTANTIATE_TEST_SUITE_P(
    Tables, TColorComboPrepareTest,
    ::testing::Values(TPrepareCase{"None", qvplNone, 0, "", ""},
                      TPrepareCase{"HTML4", qvplHTML4, 16, "Aqua", ""},
                      TPrepareCase{"X11", qvplX11, 138, "Aqua", "Cyan"},
                      TPrepareCase{"X11Alphabetical", qvplX11, 138, "Fuchsia", "Magenta"},
                      TPrepareCase{"X11Ordered", qvplX11Ordered, 138, "Cyan", "Aqua"},
                      TPrepareCase{"X11OrderedMagenta", qvplX11Ordered, 138, "Magenta", "Fuchsia"}),
    TCaseNameFromDescription());

// The source changes each setting away from its default, so every expectation on the target proves
// that the setting was copied.
TEST(TColorComboBoxProperties, AssignCopiesSettingsEventsAndBothLists) {
  auto source = NewColorProperties();
  FillColors(source.get(), {clLime});
  source->SetAllowSelectColor(true);
  source->SetColorBoxAlign(cbaRight);
  source->SetColorBoxWidth(12);
  source->SetColorComboStyle(qvccsComboList);
  source->SetColorDialogType(qvcdtCustom);
  source->SetDefaultColor(clGray);
  source->SetDefaultDescription("none");
  source->SetDefaultColorStyle(qvdcHatched);
  source->SetMaxMRUColors(4);
  source->SetNamingConvention(qvncX11);
  source->SetPrepareList(qvplHTML4);
  // One item is marked non-custom, and the target must keep that flag in its copy.
  source->GetItems()->GetItem(1)->SetIsCustomColor(false);
  Integer added = 0;
  // The event handler is set on the source only; the later add on the target firing it shows that
  // Assign copies events too.
  source->OnAddedMRUColor = [&](TObject*) { ++added; };
  auto target = NewColorProperties();
  target->Assign(source.get());
  EXPECT_TRUE(target->GetAllowSelectColor());
  // AllowSelectColor being copied also makes the target's second button visible.
  EXPECT_TRUE(target->GetButtons()->GetItem(1)->GetVisible());
  EXPECT_EQ(target->GetColorBoxAlign(), cbaRight);
  EXPECT_EQ(target->GetColorBoxWidth(), 12);
  EXPECT_EQ(target->GetColorComboStyle(), qvccsComboList);
  EXPECT_EQ(target->GetColorDialogType(), qvcdtCustom);
  EXPECT_EQ(target->GetDefaultColor(), clGray);
  EXPECT_EQ(target->GetDefaultDescription(), "none");
  EXPECT_EQ(target->GetDefaultColorStyle(), qvdcHatched);
  EXPECT_EQ(target->GetMaxMRUColors(), 4);
  EXPECT_EQ(target->GetNamingConvention(), qvncX11);
  EXPECT_EQ(target->GetPrepareList(), qvplHTML4);
  ASSERT_EQ(target->GetItems()->GetCount(), 3);
  EXPECT_FALSE(target->GetItems()->GetItem(1)->GetIsCustomColor());
  ASSERT_EQ(target->GetMRUColors()->GetCount(), 1);
  // clRed is listed in the copied items and not yet recent, so this add counts as new and fires
  // the copied event once.
  target->AddMRUColor(clRed);
  EXPECT_EQ(added, 1);
}

// -- Recent colours

struct TRecentCase {
  // One AddMRUColor case: the colour added, the expected return value, the count of added events,
  // the recent colour expected in front afterwards, and the count of property changes.
  const char* Name;
  TColor Color;
  Integer Result;
  Integer Added;
  TColor First;
  Integer Changes;  // of the properties: a new recent colour is no change of the settings
};

class TColorComboRecentTest : public ::testing::TestWithParam<TRecentCase> {};

TEST_P(TColorComboRecentTest, AddMovesOrIgnores) {
  const TRecentCase& c = GetParam();
  auto p = NewColorProperties();
  // Recent colours start as red, lime, blue. The items are red, lime, blue and an extra yellow, so
  // yellow can be added as new and gray appears in neither list.
  FillColors(p.get(), {clRed, clLime, clBlue});
  p->GetItems()->AddColor(clYellow, "sun");
  Integer added = 0, deleted = 0;
  p->OnAddedMRUColor = [&](TObject*) { ++added; };
  p->OnDeletedMRUColor = [&](TObject*) { ++deleted; };
  Integer changes = 0;
  p->OnPropertiesChanged = [&](TObject*) { ++changes; };
  EXPECT_EQ(p->AddMRUColor(c.Color), c.Result);
  EXPECT_EQ(added, c.Added);
  EXPECT_EQ(changes, c.Changes);
  // None of the cases may push an entry out, because the list stays below its default limit of 10.
  EXPECT_EQ(deleted, 0);
  EXPECT_EQ(p->GetMRUColors()->GetItem(0)->GetColor(), c.First);
}

// Red is already first, so nothing happens. Blue, the third entry, moves to the front with one
// added event and one property change. Yellow comes in from the items as new, with an added event
// but no property change. Gray is not an item and is ignored, so red stays first.
INSTANTIATE_TEST_SUITE_P(Cases, TColorComboRecentTest,
                         ::testing::Values(TRecentCase{"First", clRed, 0, 0, clRed, 0},
                                           TRecentCase{"Third", clBlue, 1, 1, clBlue, 1},
                                           TRecentCase{"NewFromItems", clYellow, 2, 1, clYellow, 0},
                                           TRecentCase{"NotListed", clGray, 0, 0, clRed, 0}),
                         TCaseNameFromDescription());

TEST(TColorComboBoxProperties, AddedRecentColourTakesTheItemsDescriptionAndTheListIsCut) {
  auto p = NewColorProperties();
  // Each item's description is "d" followed by its colour number, so the test can see which item a
  // recent entry copied from.
  for (TColor c : {clRed, clLime, clBlue, clYellow}) p->GetItems()->AddColor(c, "d" + IntToStr(c));
  p->SetMaxMRUColors(2);
  Integer deleted = 0;
  p->OnDeletedMRUColor = [&](TObject*) { ++deleted; };
  // With a limit of 2, the third add pushes the oldest entry out, which fires the deleted event
  // once. Each add still returns 2.
  for (TColor c : {clRed, clLime, clBlue}) EXPECT_EQ(p->AddMRUColor(c), 2);
  ASSERT_EQ(p->GetMRUColors()->GetCount(), 2);
  EXPECT_EQ(p->GetMRUColors()->GetItem(0)->GetColor(), clBlue);
  // The newest recent colour takes the description of its matching item.
  EXPECT_EQ(p->GetMRUColors()->GetItem(0)->GetDescription(), "d" + IntToStr(clBlue));
  EXPECT_EQ(deleted, 1);
}

TEST(TColorComboBoxProperties, LoweringTheLimitTrimsAndFiresPerEntry) {
  auto p = NewColorProperties();
  FillColors(p.get(), {clRed, clLime, clBlue, clYellow, clGray});
  Integer deleted = 0, changes = 0;
  p->OnDeletedMRUColor = [&](TObject*) { ++deleted; };
  p->OnPropertiesChanged = [&](TObject*) { ++changes; };
  // Going from five entries to a limit of three removes two entries, firing one deleted event for
  // each, but the properties report only one change.
  p->SetMaxMRUColors(3);
  EXPECT_EQ(p->GetMRUColors()->GetCount(), 3);
  EXPECT_EQ(deleted, 2);
  EXPECT_EQ(changes, 1);
  // Raising the limit removes nothing and does not count as a change.
  p->SetMaxMRUColors(8);
  EXPECT_EQ(changes, 1) << "raising the limit is no change";
  p->SetMaxMRUColors(0);
  EXPECT_EQ(p->GetMRUColors()->GetCount(), 0);
  // With a limit of 0 the list stays empty, and adding returns 0 as it does for an ignored colour.
  EXPECT_EQ(p->AddMRUColor(clRed), 0) << "no recent colours at all";
}

TEST(TColorComboBoxProperties, DeleteOnlyWhenTheColourIsInBothLists) {
  auto p = NewColorProperties();
  FillColors(p.get(), {clLime, clGray});
  Integer deleted = 0;
  p->OnDeletedMRUColor = [&](TObject*) { ++deleted; };
  // Gray is only recent and blue is only an item, so both return 0 and neither is deleted.
  EXPECT_EQ(p->DeleteMRUColor(clGray), 0);
  EXPECT_EQ(p->DeleteMRUColor(clBlue), 0);
  // Lime is both an item and recent, so it is removed from the recent list with one deleted event
  // and the call returns 3.
  EXPECT_EQ(p->DeleteMRUColor(clLime), 3);
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(p->GetMRUColors()->GetCount(), 1);
  p->ClearMRUColors();
  EXPECT_EQ(p->GetMRUColors()->GetCount(), 0);
}

// -- The control

class TColorComboBoxTest : public TDropDownTest {
 protected:
  // The control comes from the fixture's text-edit factory, which places it in the shared test
  // form.
  TqvColorComboBox* NewColorCombo() { return NewTextEdit<TqvColorComboBox>(); }
  // The dialog handler is global to the colour dialog class, so it is reset here to keep one
  // test's answer out of the next.
  void TearDown() override {
    SetDialogExecuteHandler(&TColorDialog::StaticClass(), nullptr);
    TDropDownTest::TearDown();
  }
  // Installs a handler that stands in for running the colour dialog: it writes AColor into the
  // dialog and returns AAnswer.
  static void AnswerDialog(TDialogAnswer AAnswer, TColor AColor) {
    SetDialogExecuteHandler(&TColorDialog::StaticClass(), [=](TCommonDialog* D) {
      static_cast<TColorDialog*>(D)->SetColor(AColor);
      return AAnswer;
    });
  }
};

TEST_F(TColorComboBoxTest, ColorValueSetsTheEditValueAndTheText) {
  TqvColorComboBox* combo = NewColorCombo();
  FillColors(combo->GetProperties());
  ShowForm();
  // There are no recent colours, so lime sits at combined index 1. Setting the colour from code
  // does not mark the edit as modified.
  combo->SetColorValue(clLime);
  Pump();
  EXPECT_EQ(combo->GetEditValue().AsInteger(), Integer(clLime));
  EXPECT_EQ(combo->GetItemIndex(), 1);
  EXPECT_EQ(combo->GetText(), "clLime");
  EXPECT_FALSE(combo->GetEditModified());
  combo->SetEditValue(Integer(clBlue));
  Pump();
  EXPECT_EQ(combo->GetColorValue(), clBlue) << "the colour of the current item";
  // With no current item, GetColorValue returns the colour saved earlier, lime, and not the
  // default.
  combo->SetEditValue(Null());
  Pump();
  EXPECT_EQ(combo->GetColorValue(), clLime) << "no item: the saved colour";
}

TEST_F(TColorComboBoxTest, PickingFromTheListMakesARecentColour) {
  TqvColorComboBox* combo = NewColorCombo();
  FillColors(combo->GetProperties());
  Integer added = 0;
  combo->GetProperties()->OnAddedMRUColor = [&](TObject*) { ++added; };
  ShowForm();
  Focus(combo);
  // F4 opens the list. The two down-arrow presses and Enter are expected to pick lime, which
  // closes the list.
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  Press(VK_DOWN);
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(combo->GetDroppedDown());
  EXPECT_EQ(combo->GetColorValue(), clLime);
  EXPECT_EQ(combo->GetEditValue().AsInteger(), Integer(clLime));
  // Picking from the list adds the colour to the recent list and fires the added event once.
  ASSERT_EQ(combo->GetProperties()->GetMRUColors()->GetCount(), 1);
  EXPECT_EQ(combo->GetProperties()->GetMRUColors()->GetItem(0)->GetColor(), clLime);
  EXPECT_EQ(added, 1);
  // Now that lime is recent, its combined index is 0 and no longer the item position 1.
  EXPECT_EQ(combo->GetItemIndex(), 0) << "the recent entry of the colour";
  EXPECT_EQ(combo->GetText(), "clLime");
}

TEST_F(TColorComboBoxTest, DeleteClearsTheValue) {
  TqvColorComboBox* combo = NewColorCombo();
  FillColors(combo->GetProperties());
  ShowForm();
  combo->SetColorValue(clRed);
  Focus(combo);
  // Delete clears the value to Null, drops the item index to -1 and marks the editor as modified
  // since it was entered.
  Press(VK_DELETE);
  EXPECT_TRUE(VarIsNull(combo->GetEditValue()));
  EXPECT_TRUE(combo->GetModifiedAfterEnter());
  EXPECT_EQ(combo->GetItemIndex(), -1);
  EXPECT_EQ(combo->GetText(), "Color not selected");
}

TEST_F(TColorComboBoxTest, InPlaceDeleteAndCustomColoursPostAtOnce) {
  // The true argument asks the factory for the in-place variant, which is driven below through
  // Activate and Deactivate with its own edit data.
  TqvColorComboBox* combo = NewTextEdit<TqvColorComboBox>(true);
  TqvColorComboBoxProperties* p = combo->GetProperties();
  FillColors(p);
  // With immediate post on, each change of value fires OnPostEditValue at once, and the handler
  // records every posted value.
  p->SetImmediatePost(true);
  p->SetColorDialogType(qvcdtCustom);
  // With the custom dialog type no dialog runs; the event alone supplies 0x445566.
  p->OnSelectCustomColor = [](TObject*, TColor& AColor, String&, bool&) { AColor = 0x445566; };
  std::vector<Variant> posted;
  combo->OnPostEditValue = [&](TObject*) { posted.push_back(combo->GetEditValue()); };
  ShowForm();
  combo->SetEditValue(Integer(clRed));
  TqvCustomEditData* data = nullptr;
  combo->Activate(data);
  Pump();
  Press(VK_DELETE);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_TRUE(VarIsNull(posted[0]));
  combo->SelectCustomColor();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[1].AsInteger(), 0x445566);
  // 0x445566 shows its bytes low to high, 0x66, 0x55 and 0x44, as "102.85.68".
  EXPECT_EQ(combo->GetText(), "102.85.68") << "a custom item named by its value";
  combo->Deactivate();
  // Activate filled data, and the test frees it after Deactivate.
  Free(data);
}

TEST_F(TColorComboBoxTest, DeleteInAReadOnlyEditorKeepsTheValue) {
  TqvColorComboBox* combo = NewColorCombo();
  FillColors(combo->GetProperties());
  // With the editor read-only, Delete must leave clRed in place.
  combo->GetProperties()->SetReadOnly(true);
  ShowForm();
  combo->SetColorValue(clRed);
  Focus(combo);
  Press(VK_DELETE);
  EXPECT_EQ(combo->GetEditValue().AsInteger(), Integer(clRed));
}

struct TCustomColorCase {
  const char* Name;
  TqvColorDialogType DialogType;
  TDialogAnswer Answer;
  TColor DialogColor;
  bool HasHandler;
  // clDefault is a marker here: the handler then leaves the colour it was given unchanged.
  TColor HandlerColor;  // clDefault: leaves the colour as it is
  bool AddToList;
  bool Added;           // a new custom item and recent colour
  // Every case starts from clRed, so clRed afterwards means that the request changed nothing.
  TColor Value;         // the value afterwards (clRed before)
};

class TColorComboCustomTest : public TColorComboBoxTest, public ::testing::WithParamInterface<TCustomColorCase> {};

TEST_P(TColorComboCustomTest, CustomColourRequest) {
  const TCustomColorCase& c = GetParam();
  TqvColorComboBox* combo = NewColorCombo();
  TqvColorComboBoxProperties* p = combo->GetProperties();
  FillColors(p);
  p->SetAllowSelectColor(true);
  p->SetColorDialogType(c.DialogType);
  AnswerDialog(c.Answer, c.DialogColor);
  Integer events = 0;
  if (c.HasHandler)
    p->OnSelectCustomColor = [&](TObject*, TColor& AColor, String& ADescription, bool& AddToList) {
      ++events;
      if (c.HandlerColor != clDefault) AColor = c.HandlerColor;
      ADescription = "picked";
      AddToList = c.AddToList;
    };
  ShowForm();
  combo->SetColorValue(clRed);
  Focus(combo);
  combo->SelectCustomColor();
  Pump();
  // Only a colour that is new and accepted adds a fourth item; a cancel, a listed colour, a
  // refusal or clNone leaves three.
  EXPECT_EQ(p->GetItems()->GetCount(), c.Added ? 4 : 3);
  EXPECT_EQ(p->GetItems()->IndexOfColor(clNone), -1) << "clNone never becomes an item";
  if (c.Added) {
    EXPECT_EQ(p->GetItems()->GetItem(3)->GetDescription(), c.HasHandler ? "picked" : "");
    EXPECT_TRUE(p->GetItems()->GetItem(3)->GetIsCustomColor());
    ASSERT_GE(p->GetMRUColors()->GetCount(), 1);
    EXPECT_EQ(p->GetMRUColors()->GetItem(0)->GetColor(), c.Value);
    // The new colour also becomes the first recent colour, so the current combined index is 0.
    EXPECT_EQ(combo->GetItemIndex(), 0);
  }
  EXPECT_EQ(combo->GetColorValue(), c.Value);
  EXPECT_EQ(combo->GetEditValue().AsInteger(), Integer(c.Value));
  // The event is expected whenever a handler exists, except when the standard dialog was
  // cancelled, which ends the request before the event.
  const bool asked = c.HasHandler && !(c.DialogType == qvcdtDefault && c.Answer == daCancel);
  EXPECT_EQ(events, asked ? 1 : 0);
}

// With the standard dialog, OK adds the chosen colour with an empty description when there is no
// handler. A colour that is already listed (blue) is selected without being added, and AddToList
// false keeps red. With the custom type only the handler can supply a colour, so no handler, or a
// handler that leaves clNone, changes nothing, and a handler that sets clNone after the dialog
// cancels the pick too.
INSTANTIATE_TEST_SUITE_P(
    Cases, TColorComboCustomTest,
    ::testing::Values(
        TCustomColorCase{"DialogOk", qvcdtDefault, daOk, 0x204060, false, clDefault, true, true, 0x204060},
        TCustomColorCase{"DialogCancelled", qvcdtDefault, daCancel, 0x204060, true, clDefault, true, false, clRed},
        TCustomColorCase{"DialogListedColour", qvcdtDefault, daOk, clBlue, false, clDefault, true, false, clBlue},
        TCustomColorCase{"DialogNotAdded", qvcdtDefault, daOk, 0x204060, true, clDefault, false, false, clRed},
        TCustomColorCase{"EventOnly", qvcdtCustom, daOk, 0, true, 0x0A0B0C, true, true, 0x0A0B0C},
        TCustomColorCase{"EventOnlyWithoutHandler", qvcdtCustom, daOk, 0, false, clDefault, true, false, clRed},
        TCustomColorCase{"EventLeavesNone", qvcdtCustom, daOk, 0, true, clDefault, true, false, clRed},
        TCustomColorCase{"EventClearsToNone", qvcdtDefault, daOk, 0x204060, true, clNone, true, false, clRed}),
    TCaseNameFromDescription());

TEST_F(TColorComboBoxTest, TheSecondButtonAsksForAColour) {
  TqvColorComboBox* combo = NewColorCombo();
  TqvColorComboBoxProperties* p = combo->GetProperties();
  FillColors(p);
  p->SetAllowSelectColor(true);
  AnswerDialog(daOk, 0x112233);
  ShowForm();
  Focus(combo);
  // Allowing colour selection makes the hidden second button visible, so the view has two buttons.
  ASSERT_EQ(combo->GetViewInfo()->ButtonsInfo.size(), 2u);
  const TRect r = combo->GetViewInfo()->GetButton(1)->Bounds;
  // Clicking the middle of the second button's bounds runs the stubbed dialog, which answers
  // 0x112233.
  Click(combo, {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  EXPECT_EQ(combo->GetColorValue(), TColor(0x112233));
  EXPECT_EQ(p->GetButtons()->GetItem(1)->GetKind(), bkEllipsis);
}

TEST_F(TColorComboBoxTest, ListRowsAreAtLeast16AndTheLastRecentOneIsTaller) {
  TqvColorComboBox* combo = NewColorCombo();
  TqvColorComboBoxProperties* p = combo->GetProperties();
  FillColors(p, {clRed, clLime});
  ShowForm();
  Focus(combo);
  Press(VK_F4);
  auto* list = As<TqvCustomColorComboBoxListBox>(List(combo));
  ASSERT_NE(list, nullptr);
  // The list shows two recent rows and then the three items, five rows in all. Red appears both as
  // a recent row and as an item row.
  EXPECT_EQ(combo->GetLookupData()->GetItemCount(), 5);
  EXPECT_EQ(combo->GetLookupData()->GetItem(0), "clRed");
  EXPECT_EQ(combo->GetLookupData()->GetItem(4), "clBlue");
  const Integer plain = list->GetItemHeight(0);
  EXPECT_GE(plain, 16);
  // Row 1 is the last recent colour and is 3 pixels taller than the others, which leaves room for
  // the separator under it.
  EXPECT_EQ(list->GetItemHeight(1), plain + 3);
  EXPECT_EQ(list->GetItemHeight(2), plain);
  // A measure handler replaces the base height of each row, and the last recent row still gets its
  // extra 3 pixels (25 becomes 28).
  p->OnMeasureItem = [](TqvCustomComboBox*, Integer, TqvCanvas*, Integer& AHeight) { AHeight = 25; };
  EXPECT_EQ(list->GetItemHeight(0), 25);
  EXPECT_EQ(list->GetItemHeight(1), 28);
  // The handler is removed before painting so that the pixel checks run at the default row
  // heights.
  p->OnMeasureItem = nullptr;
  Pump();
  // Each row shows its colour in the box; a separator follows the last recent colour.
  const TColor colours[] = {clRed, clLime, clRed, clLime, clBlue};
  for (Integer i = 0; i < 5; ++i) {
    const TRect r = list->ItemRect(i);
    // The point 15 pixels in and 6 down in each row must lie inside that row's colour box and show
    // the row's colour.
    EXPECT_EQ(ControlPixelOf(list, {r.Left + 15, r.Top + 6}), TRgb{ColorToRGB(colours[i])}) << "row " << i;
  }
  const TRect last = list->ItemRect(1);
  // Under the last recent row the separator is expected 3 and 1 pixels above the bottom edge, with
  // a pixel between them that is not the text colour.
  for (Integer dy : {3, 1})
    EXPECT_EQ(ControlPixelOf(list, {last.Left + 40, last.Bottom - dy}), TRgb{ColorToRGB(clWindowText)});
  EXPECT_NE(ControlPixelOf(list, {last.Left + 40, last.Bottom - 2}), TRgb{ColorToRGB(clWindowText)});
  Press(VK_ESCAPE);
}

// -- Painting in cells

struct TCellCase {
  // One cell-painting case: the value, the description and alignment settings, the default-colour
  // style, the colour expected inside the box, whether the box is on the right, and the text.
  const char* Name;
  Variant Value;
  bool ShowDescriptions;
  TqvColorBoxAlign Align;
  TqvDefaultColorStyle DefaultStyle;
  TColor BoxColor;        // the inside of the box, clNone: no box
  bool BoxRight;
  const char* Text;
};

class TColorComboCellTest : public TEditorsTest, public ::testing::WithParamInterface<TCellCase> {};

TEST_P(TColorComboCellTest, PaintsTheBoxAndTheText) {
  const TCellCase& c = GetParam();
  auto p = NewColorProperties();
  FillColors(p.get());
  p->SetShowDescriptions(c.ShowDescriptions);
  p->SetColorBoxAlign(c.Align);
  p->SetDefaultColorStyle(c.DefaultStyle);
  // The stored default colour is fuchsia and the event gives aqua, so the painted colour shows
  // whether the default came from the property or from the event.
  p->SetDefaultColor(clFuchsia);
  p->OnGetDefaultColor = [](TObject*, TColor& AColor) { AColor = clAqua; };
  auto style = MakeOwned<TqvCustomEditStyle>(nullptr, true);
  TOwned<TqvCustomEditViewData> data = p->CreateViewData(style.get(), true);
  TOwned<TqvCustomEditViewInfo> info(static_cast<TqvCustomEditViewInfo*>(p->GetViewInfoClass()->Create()));
  TEditorsCanvas canvas(150, 20);
  // The view is laid out in a 150 by 20 cell before the value is turned into view info; the point
  // (-1, -1) lies outside the cell.
  data->Calculate(canvas.Canvas(), Rect(0, 0, 150, 20), Point(-1, -1), cmbNone, 0, info.get(), false);
  data->EditValueToViewInfo(canvas.Canvas(), c.Value, info.get());
  auto* viewInfo = static_cast<TqvCustomColorComboBoxViewInfo*>(info.get());
  EXPECT_EQ(viewInfo->Text, String(c.Text));
  const TRect client = viewInfo->ContentRect;
  EXPECT_FALSE(client.IsEmpty());
  for (Integer i = 0; i < info->GetButtonCount(); ++i)
    EXPECT_TRUE(qvIntersectRect(client, info->GetButton(i)->Bounds).IsEmpty()) << "the buttons stay clear";
  const TRect box = viewInfo->ColorBoxRect;
  if (c.BoxColor == clNone) {
    EXPECT_EQ(box.Width(), 0);
    // With no box, the text starts at most 2 pixels from the left edge of the content.
    EXPECT_LE(viewInfo->TextRect.Left, client.Left + 2) << "the text takes the whole width";
  } else if (!c.ShowDescriptions) {
    // Without descriptions the box fills the whole content rectangle.
    EXPECT_EQ(box, client);
  } else {
    // No box width is set here, and with descriptions the box is expected to be 30 pixels wide at
    // the chosen edge, with the text on the other side.
    EXPECT_EQ(box.Width(), 30);
    EXPECT_EQ(c.BoxRight ? box.Right : box.Left, c.BoxRight ? client.Right : client.Left);
    if (c.BoxRight)
      EXPECT_LE(viewInfo->TextRect.Right, box.Left);
    else
      EXPECT_GE(viewInfo->TextRect.Left, box.Right);
  }
  info->Draw(canvas.Canvas());
  // After drawing, exactly one of red, fuchsia and aqua may appear on the canvas: the expected box
  // colour. When there is no box, none of them may appear.
  for (TColor probe : {clRed, clFuchsia, clAqua})
    EXPECT_EQ(canvas.Count(probe) > 0, probe == c.BoxColor) << "colour " << probe;
  if (c.BoxColor != clNone) {
    EXPECT_TRUE(canvas.Is((box.Left + box.Right) / 2, (box.Top + box.Bottom) / 2, c.BoxColor));
  }
}

// A Null value paints the stored default (fuchsia) in color style and the event's colour (aqua) in
// custom style, and no box in text style. A listed colour is painted in its box even in text
// style.
INSTANTIATE_TEST_SUITE_P(
    Cases, TColorComboCellTest,
    ::testing::Values(TCellCase{"ListedLeft", Integer(clRed), true, cbaLeft, qvdcColor, clRed, false, "clRed"},
                      TCellCase{"ListedRight", Integer(clRed), true, cbaRight, qvdcColor, clRed, true, "clRed"},
                      TCellCase{"OnlyTheBox", Integer(clRed), false, cbaLeft, qvdcColor, clRed, false, ""},
                      TCellCase{"NoColour", Null(), true, cbaLeft, qvdcColor, clFuchsia, false,
                                "Color not selected"},
                      TCellCase{"NoColourCustom", Null(), true, cbaLeft, qvdcCustom, clAqua, false,
                                "Color not selected"},
                      TCellCase{"NoColourText", Null(), true, cbaLeft, qvdcText, clNone, false,
                                "Color not selected"},
                      TCellCase{"ListedText", Integer(clRed), true, cbaLeft, qvdcText, clRed, false, "clRed"}),
    TCaseNameFromDescription());

TEST_F(TColorComboBoxTest, TheEditorCountsAsFocusedWhileItsDialogIsOpen) {
  TqvColorComboBox* combo = NewColorCombo();
  FillColors(combo->GetProperties());
  ShowForm();
  // Focus is moved away first, so being focused inside the dialog comes only from the dialog being
  // open.
  FocusOther();
  bool focusedInDialog = false;
  SetDialogExecuteHandler(&TColorDialog::StaticClass(), [&](TCommonDialog*) {
    // The handler reads the focus state while the dialog counts as running, then cancels.
    focusedInDialog = combo->Focused();
    return daCancel;
  });
  EXPECT_FALSE(combo->Focused());
  combo->SelectCustomColor();
  EXPECT_TRUE(focusedInDialog);
  // Once the dialog closes, the editor no longer counts as focused.
  EXPECT_FALSE(combo->Focused());
}

TEST_F(TColorComboBoxTest, AGlyphMakesTheCustomColourButtonAGlyphButton) {
  TqvColorComboBox* combo = NewColorCombo();
  TqvColorComboBoxProperties* p = combo->GetProperties();
  auto glyph = MakeOwned<TBitmap>();
  glyph->SetSize(8, 8);
  // The glyph is set before the button is made visible, and the kind is expected to change from
  // bkEllipsis to bkGlyph.
  p->GetButtons()->GetItem(1)->SetGlyph(glyph.get());
  p->SetAllowSelectColor(true);
  EXPECT_EQ(p->GetButtons()->GetItem(1)->GetKind(), bkGlyph);
  EXPECT_EQ(p->GetButtons()->GetItem(0)->GetKind(), bkDown);
}

TEST_F(TColorComboBoxTest, TheBoxWidthWidensTheContentAndThePopup) {
  TqvColorComboBox* combo = NewColorCombo();
  TqvColorComboBoxProperties* p = combo->GetProperties();
  FillColors(p);
  ShowForm();
  auto style = MakeOwned<TqvCustomEditStyle>(nullptr, true);
  // The style uses the form's font, so the measured widths match the control.
  style->SetFont(FForm->GetFont());
  TOwned<TqvCustomEditViewData> data = p->CreateViewData(style.get(), true);
  TEditorsCanvas canvas(10, 10);
  auto width = [&](const Variant& AValue) {
    return data->GetEditContentSize(canvas.Canvas(), AValue, TqvEditSizeProperties{}).cx;
  };
  auto popupWidth = [&] {
    TSize size;
    combo->CalculatePopupContentSize(size);
    return size.cx;
  };
  // Widths are measured before the box width changes, to serve as the baseline.
  const Integer narrow = width(Integer(clRed)), narrowPopup = popupWidth();
  // 0x102030 has no name, and its byte text is longer than "clRed".
  EXPECT_GT(width(Integer(0x102030)), narrow) << "the longer text";
  p->SetColorBoxWidth(50);
  // Setting the box width to 50 adds 20 to both the content width and the popup width, which fits
  // the 30-pixel box seen in the cell tests.
  EXPECT_EQ(width(Integer(clRed)), narrow + 20);
  EXPECT_EQ(popupWidth(), narrowPopup + 20);
  p->SetShowDescriptions(false);
  // Without descriptions the text no longer counts: both values measure the same and stay under
  // 50.
  EXPECT_EQ(width(Integer(clRed)), width(Integer(0x102030))) << "no text, no box room";
  EXPECT_LT(width(Integer(clRed)), 50);
}

TEST_F(TColorComboBoxTest, RegisteredAndInTheRepository) {
  // The properties class must be found by name among the registered edit properties.
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TqvColorComboBoxProperties"), nullptr);
  auto* repository = New<TqvEditRepository>(FForm);
  auto* item = repository->CreateItem(&TqvEditRepositoryColorComboBoxItem::StaticClass());
  EXPECT_TRUE(item->GetProperties()->InheritsFrom(&TqvColorComboBoxProperties::StaticClass()));
  // A repository item of the colour-combo kind creates colour-combo properties with a fixed-list
  // editing style.
  EXPECT_EQ(static_cast<TqvColorComboBoxProperties*>(item->GetProperties())->GetEditingStyle(), esFixedList);
}

}  // namespace
