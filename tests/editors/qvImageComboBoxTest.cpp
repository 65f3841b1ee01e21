// Image combo box: value to description and image, defaults for unknown values, the edit value
// taken from the chosen item, values set from code leaving the modified flags, the image index of
// new items, and the supported operations.
#include <functional>
#include <vector>

#include "core/qvVariants.h"
#include "editors/qvComboBox.h"
#include "editors/qvImageComboBox.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"
#include "qvDropDownTestSupport.h"
#include "qvEditorsTestSupport.h"

namespace {

// Image combo boxes are created through NewTextEdit on the drop-down fixture's form, so each test
// can show and focus them.
class TImageComboBoxTest : public TDropDownTest {
 protected:
  TqvImageComboBox* NewImageCombo() { return NewTextEdit<TqvImageComboBox>(); }
  // AImage defaults to -1, meaning an item with no image.
  static void AddItem(TqvCustomImageComboBoxProperties* P, const char* ADescription, const Variant& AValue,
                      Integer AImage = -1) {
    TqvImageComboBoxItem* item = P->GetItems()->Add();
    item->SetDescription(ADescription);
    item->SetValue(AValue);
    item->SetImageIndex(AImage);
  }
  // 16 x 16 images of one colour each.
  TImageList* NewImages(const std::vector<TColor>& AColors) {
    auto* images = New<TImageList>(FForm);
    images->SetWidth(16);
    images->SetHeight(16);
    for (TColor color : AColors) {
      auto square = MakeOwned<TBitmap>();
      square->SetPixelFormat(pf32bit);
      square->SetSize(16, 16);
      square->GetCanvas()->GetBrush()->SetColor(color);
      square->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
      images->Add(square.get(), nullptr);
    }
    return images;
  }
  // Grey images for tests that need only a number of images, not their colours.
  TImageList* NewImages(Integer ACount) { return NewImages(std::vector<TColor>(size_t(ACount), clGray)); }
};

struct TComboValueCase {
  const char* Name;
  Variant Value;
  const char* Text;
  Integer Image;
};

class TImageComboBoxValueTest : public TImageComboBoxTest, public ::testing::WithParamInterface<TComboValueCase> {};

// The properties are asked directly and the shown edit is checked too. image starts at -2 so that
// a call that left it unset would be seen. Unknown values and Null take the default description
// "?" and image 9.
TEST_P(TImageComboBoxValueTest, ShowsTheItemOrTheDefaults) {
  const TComboValueCase& c = GetParam();
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  AddItem(p, "V", 0, 3);
  AddItem(p, "H", 1, 4);
  p->SetDefaultDescription("?");
  p->SetDefaultImageIndex(9);
  Integer image = -2;
  String text;
  p->GetValueImageAndText(c.Value, image, text);
  EXPECT_EQ(text, String(c.Text));
  EXPECT_EQ(image, c.Image);
  EXPECT_EQ(p->GetDisplayText(c.Value), String(c.Text));
  ShowForm();
  combo->SetEditValue(c.Value);
  Pump();
  EXPECT_EQ(combo->GetText(), String(c.Text));
}

// OneAsText shows that the text "1" finds the item whose value is the integer 1.
INSTANTIATE_TEST_SUITE_P(Values, TImageComboBoxValueTest,
                         ::testing::Values(TComboValueCase{"Zero", 0, "V", 3}, TComboValueCase{"One", 1, "H", 4},
                                           TComboValueCase{"OneAsText", String("1"), "H", 4},
                                           TComboValueCase{"Unknown", 5, "?", 9},
                                           TComboValueCase{"Null", Null(), "?", 9}),
                         TCaseNameFromDescription());

// Items whose values are set, then changed in the case's way; every probe finds the item the
// one-by-one comparison finds, whether or not an index of the values answers.
struct TComboItemLookupCase {
  const char* Name;
  std::vector<Variant> Values;
  std::function<void(TqvImageComboBoxItems*)> Change;
};

class TImageComboBoxLookupTest : public TImageComboBoxTest,
                                 public ::testing::WithParamInterface<TComboItemLookupCase> {};

// Reference lookup: a linear scan for the first item equal to the value by VarEqualsBooleanAware.
// A comparison that throws counts as no match, and nullptr is returned when no item matches.
TqvImageComboBoxItem* FirstItemEqualTo(TqvImageComboBoxItems* AItems, const Variant& AValue) {
  for (Integer i = 0; i < AItems->GetCount(); ++i) {
    try {
      if (VarEqualsBooleanAware(AItems->GetItem(i)->GetValue(), AValue)) return AItems->GetItem(i);
    } catch (const Exception&) {
    }
  }
  return nullptr;
}

TEST_P(TImageComboBoxLookupTest, FindsTheFirstItemOfAValueAfterAnyChange) {
  const TComboItemLookupCase& c = GetParam();
  TqvImageComboBoxProperties* p = NewImageCombo()->GetProperties();
  for (const Variant& value : c.Values) AddItem(p, "item", value);
  TqvImageComboBoxItems* items = p->GetItems();
  // The probes cover several integer widths, floats, text, a boolean, Null, an unsigned value
  // above the signed 32-bit range and a value past 32 bits.
  const std::vector<Variant> probes = {Variant(0),        Variant(1),     Variant(2),        Variant(Int64(2)),
                                       Variant(short(3)), Variant(7),     Variant(-1),       Variant(1.0),
                                       Variant(2.5),      Variant("2"),   Variant(true),     Null(),
                                       Variant(unsigned(4000000000u)),    Variant(Int64(1) << 40)};
  // Looked up once before the change, so that an index built then would be stale after it.
  for (const Variant& probe : probes) p->GetItemByValue(probe);
  // The change comes after the warm-up lookups above, so any state they left must follow the
  // change.
  c.Change(items);
  // Each probe must give the same item as the linear scan; its index is printed on a mismatch.
  for (size_t i = 0; i < probes.size(); ++i)
    EXPECT_EQ(p->GetItemByValue(probes[i]), FirstItemEqualTo(items, probes[i])) << "probe " << i;
}

// Duplicate values check that the first item wins. The update cases probe both while an update is
// still open and after it has closed. Moving, deleting, adding and clearing items change the order
// or the set of items.
const TComboItemLookupCase kComboItemLookupCases[] = {
    {"IntegersUnchanged", {Variant(0), Variant(1), Variant(2), Variant(3)}, [](TqvImageComboBoxItems*) {}},
    {"MixedIntegerTypesAndDuplicates",
     {Variant(short(2)), Variant(Int64(1) << 40), Variant(2), Variant(unsigned(4000000000u)), Variant(Byte(7))},
     [](TqvImageComboBoxItems*) {}},
    {"ATextBeforeTheIntegers", {Variant("2"), Variant(1), Variant(2)}, [](TqvImageComboBoxItems*) {}},
    {"ABooleanAmongTheIntegers", {Variant(0), Variant(true), Variant(1)}, [](TqvImageComboBoxItems*) {}},
    {"ANullItem", {Variant(0), Null(), Variant(2)}, [](TqvImageComboBoxItems*) {}},
    {"AFloatItem", {Variant(2.0), Variant(1)}, [](TqvImageComboBoxItems*) {}},
    {"AValueChanged", {Variant(0), Variant(1), Variant(2)},
     [](TqvImageComboBoxItems* A) { A->GetItem(2)->SetValue(7); }},
    {"AValueChangedToText", {Variant(0), Variant(1), Variant(2)},
     [](TqvImageComboBoxItems* A) { A->GetItem(0)->SetValue("2"); }},
    {"AValueChangedInsideAnUpdate", {Variant(0), Variant(1), Variant(2)},
     [](TqvImageComboBoxItems* A) {
       // The update is left open on purpose: the probes then run while it is still pending.
       A->BeginUpdate();
       A->GetItem(1)->SetValue(2);
     }},
    {"AValueChangedInAClosedUpdate", {Variant(0), Variant(1), Variant(2)},
     [](TqvImageComboBoxItems* A) {
       A->BeginUpdate();
       A->GetItem(1)->SetValue(2);
       A->EndUpdate();
     }},
    {"AnItemMovedInFront", {Variant(0), Variant(1), Variant(2), Variant(1)},
     [](TqvImageComboBoxItems* A) { A->GetItem(3)->SetIndex(0); }},
    {"AnItemDeleted", {Variant(0), Variant(1), Variant(2), Variant(1)}, [](TqvImageComboBoxItems* A) { A->Delete(1); }},
    {"AnItemAdded", {Variant(0), Variant(1)}, [](TqvImageComboBoxItems* A) { A->Add()->SetValue(2); }},
    {"AllItemsCleared", {Variant(0), Variant(1)}, [](TqvImageComboBoxItems* A) { A->Clear(); }},
};

INSTANTIATE_TEST_SUITE_P(Changes, TImageComboBoxLookupTest, ::testing::ValuesIn(kComboItemLookupCases),
                         TCaseNameFromDescription());

// Hiding descriptions removes incremental search. The remaining operations, without the button
// flags, are compared with a fixed mask, and the text is empty while the image index stays.
TEST_F(TImageComboBoxTest, WithoutDescriptionsOnlyTheImageShowsAndNoIncrementalSearch) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  p->SetImages(NewImages(2));
  AddItem(p, "V", 0, 0);
  EXPECT_TRUE(p->GetSupportedOperations() & esoIncSearch);
  p->SetShowDescriptions(false);
  EXPECT_FALSE(p->GetSupportedOperations() & esoIncSearch);
  EXPECT_EQ(p->GetSupportedOperations() & ~esoButtons, 0xCCu);
  Integer image = -1;
  String text;
  p->GetValueImageAndText(0, image, text);
  EXPECT_EQ(text, "");
  EXPECT_EQ(image, 0);
  ShowForm();
  combo->SetEditValue(0);
  Pump();
  auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(combo->GetViewInfo());
  const TRect r = viewInfo->InnerEditRect;  // centred in the text rectangle, left of the button
  // The image is centred, with any odd pixel going to the right gap. For example, an inner width
  // of 41 leaves 25 pixels: 12 on the left plus 25 % 2 = 1 equals the 13 on the right.
  EXPECT_EQ(viewInfo->ImageRect.Left - r.Left + (r.Width() - 16) % 2, r.Right - viewInfo->ImageRect.Right);
}

// F4 drops the list and Down moves onto the first item, since the combo has no value yet. Enter
// then closes the list, and the value must be item 0's integer, not its description "AUTO".
TEST_F(TImageComboBoxTest, ChoosingTheFirstItemWithEnterSetsItsValueNotItsDescription) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  const char* fec[] = {"AUTO", "1/2", "2/3", "3/4", "5/6", "6/7", "7/8", "8/9"};
  for (Integer i = 0; i < 8; ++i) AddItem(p, fec[i], i);
  ShowForm();
  Focus(combo);
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  Press(VK_DOWN);
  Press(VK_RETURN);
  EXPECT_FALSE(combo->GetDroppedDown());
  const Variant value = combo->GetEditValue();
  // The type is compared with that of an integer Variant, so a text value such as "AUTO" or "0"
  // would fail here.
  EXPECT_EQ(VarType(value), VarType(Variant(0)));
  EXPECT_EQ(value.AsInteger(), 0);
  EXPECT_EQ(combo->GetText(), "AUTO");
  EXPECT_EQ(combo->GetItemIndex(), 0);
}

// A value set from code moves the text and the item index, but both modified flags stay false.
TEST_F(TImageComboBoxTest, AValueSetFromCodeLeavesTheModifiedFlags) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  AddItem(p, "V", 0);
  AddItem(p, "H", 1);
  ShowForm();
  combo->SetEditValue(1);
  Pump();
  EXPECT_EQ(combo->GetText(), "H");
  EXPECT_EQ(combo->GetItemIndex(), 1);
  EXPECT_FALSE(combo->GetEditModified());
  EXPECT_FALSE(combo->GetModifiedAfterEnter());
}

// With 5 images, items 0 to 4 take their own index as image and items 5 and 6 get -1; a new item's
// value is Null.
TEST_F(TImageComboBoxTest, NewItemsTakeTheirIndexAsImageWhileThereAreEnoughImages) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  p->SetImages(NewImages(5));
  std::vector<Integer> images;
  for (Integer i = 0; i < 7; ++i) images.push_back(p->GetItems()->Add()->GetImageIndex());
  EXPECT_EQ(images, (std::vector<Integer>{0, 1, 2, 3, 4, -1, -1}));
  EXPECT_TRUE(VarIsNull(p->GetItems()->GetItem(0)->GetValue()));
}

// Freeing the image list clears both the small and the large image references, so neither points
// to a freed list.
TEST_F(TImageComboBoxTest, AFreedImageListIsForgotten) {
  TqvImageComboBox* combo = NewImageCombo();
  TImageList* images = NewImages(2);
  combo->GetProperties()->SetImages(images);
  combo->GetProperties()->SetLargeImages(images);
  Free(images);
  EXPECT_EQ(combo->GetProperties()->GetImages(), nullptr);
  EXPECT_EQ(combo->GetProperties()->GetLargeImages(), nullptr);
}

// Description lookup ignores case and finds nothing once descriptions are hidden.
TEST_F(TImageComboBoxTest, FindsItemsByDescriptionIgnoringCaseOnlyWithDescriptions) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  AddItem(p, "Horizontal", 1);
  EXPECT_NE(p->FindItemByDescription("HORIZONTAL"), nullptr);
  EXPECT_TRUE(p->FindLookupText("horizontal"));
  p->SetShowDescriptions(false);
  EXPECT_EQ(p->FindItemByDescription("Horizontal"), nullptr);
}

TEST_F(TImageComboBoxTest, TheListUsesTheLargeImagesWhileTheEditShowsTheSmallOnes) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  p->SetImages(NewImages(2));
  auto* large = New<TImageList>(FForm);
  large->SetWidth(40);
  large->SetHeight(40);
  p->SetLargeImages(large);
  AddItem(p, "V", 0, 0);
  AddItem(p, "H", 1, 1);
  ShowForm();
  combo->SetEditValue(1);
  Focus(combo);
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  // The 40-pixel large images make the list rows 42 high, 40 plus 2, while the edit's own image
  // keeps the small 16-pixel width.
  EXPECT_EQ(List(combo)->ItemRect(0).Height(), 42);
  auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(combo->GetViewInfo());
  EXPECT_EQ(viewInfo->ImageRect.Width(), 16);
  EXPECT_EQ(viewInfo->ImageIndex, 1);
}

// The long item's row must be more than twice the short row's height less 2, so it takes at least
// two lines. The popup must be exactly as wide as the edit it drops from.
TEST_F(TImageComboBoxTest, MultiLineDescriptionsMakeTallerRowsAndThePopupTakesTheEditWidth) {
  TqvImageComboBox* combo = NewImageCombo();
  TqvImageComboBoxProperties* p = combo->GetProperties();
  AddItem(p, "short", 0);
  AddItem(p, "a description long enough to need several lines in a popup as wide as the edit", 1);
  p->SetMultiLineText(true);
  ShowForm();
  Focus(combo);
  Press(VK_F4);
  ASSERT_TRUE(combo->GetDroppedDown());
  TqvCustomEditListBox* list = List(combo);
  EXPECT_GT(list->ItemRect(1).Height(), 2 * list->ItemRect(0).Height() - 2);
  EXPECT_EQ(combo->GetPopupWindow()->GetWidth(), combo->GetPopupWindow()->GetPopupOwnerRect().Width());
}

// A standalone edit with its drop-down button: the image stands in the text rectangle, 2 pixels
// in from its side (or centred without descriptions), clear of the button and of the text.
struct TImageAlignCase {
  const char* Name;
  TqvImageAlign Align;
  bool Descriptions;
  friend void PrintTo(const TImageAlignCase& c, std::ostream* os) { *os << c.Name; }
};

class TImageComboBoxAlignTest : public TImageComboBoxTest, public ::testing::WithParamInterface<TImageAlignCase> {};

// Builds view data and view info without a control: Calculate lays out a 150 by 22 rectangle,
// value 0 picks item 0 with its red image, and Draw paints into the canvas.
TEST_P(TImageComboBoxAlignTest, TheImageStandsInTheTextRectangle) {
  const TImageAlignCase& c = GetParam();
  auto properties = MakeOwned<TqvImageComboBoxProperties>(nullptr);
  properties->SetImages(NewImages(std::vector<TColor>{clRed}));
  properties->SetImageAlign(c.Align);
  properties->SetShowDescriptions(c.Descriptions);
  AddItem(properties.get(), "Horizontal", 0, 0);
  auto style = MakeOwned<TqvCustomEditStyle>(nullptr, false);
  style->SetFont(FForm->GetFont());
  TOwned<TqvCustomEditViewData> data = properties->CreateViewData(style.get(), false);
  TOwned<TqvCustomEditViewInfo> info(static_cast<TqvCustomEditViewInfo*>(properties->GetViewInfoClass()->Create()));
  TEditorsCanvas canvas(150, 22);
  data->Calculate(canvas.Canvas(), Rect(0, 0, 150, 22), Point(-1, -1), cmbNone, 0, info.get(), false);
  auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(info.get());
  data->EditValueToViewInfo(canvas.Canvas(), 0, info.get());
  info->Draw(canvas.Canvas());
  ASSERT_EQ(info->GetButtonCount(), 1);
  const TRect button = info->GetButton(0)->Bounds;
  const TRect client = viewInfo->ClientRect;
  // The text rectangle runs across the client rectangle from its left edge to the button's left
  // edge.
  const TRect text{client.Left, client.Top, button.Left, client.Bottom};
  // The predicate maps red pixels to red and every other pixel to the background value, so only
  // the drawn image counts as ink.
  const TRect red = InkBoxOf(canvas.Width(), canvas.Height(), ~COLORREF(0),
                             [&](int x, int y) { return canvas.Is(x, y, clRed) ? RGB(255, 0, 0) : ~COLORREF(0); });
  EXPECT_EQ(red, viewInfo->ImageRect);
  EXPECT_EQ(red.Width(), 16);
  EXPECT_EQ(red, qvIntersectRect(red, text)) << "inside the text rectangle " << text;
  EXPECT_TRUE(qvIntersectRect(red, button).IsEmpty()) << "clear of the button " << button;
  if (c.Descriptions) {
    EXPECT_TRUE(qvIntersectRect(red, viewInfo->TextRect).IsEmpty()) << "clear of the text " << viewInfo->TextRect;
  }
  if (!c.Descriptions) {
    // Without descriptions the two side gaps may differ by at most one pixel.
    EXPECT_LE(std::abs((red.Left - text.Left) - (text.Right - red.Right)), 1) << "centred";
  } else if (c.Align == iaRight) {
    EXPECT_EQ(red.Right, text.Right - 2);
  } else {
    EXPECT_EQ(red.Left, text.Left + 2);
  }
  // No Paper pixel may remain in the client rectangle, so drawing must cover all of it.
  EXPECT_EQ(canvas.Count(TEditorsCanvas::Paper, client), 0) << "unpainted pixels";
}

// The centred case uses iaRight to show that the alignment is ignored when descriptions are
// hidden.
INSTANTIATE_TEST_SUITE_P(Aligns, TImageComboBoxAlignTest,
                         ::testing::Values(TImageAlignCase{"Left", iaLeft, true}, TImageAlignCase{"Right", iaRight, true},
                                           TImageAlignCase{"CentredWithoutDescriptions", iaRight, false}),
                         TCaseNameFromDescription());

// A grid cell paints without an editor: the item's image and description, or nothing for a value
// without an item and without a default image.
TEST_F(TImageComboBoxTest, ACellPaintsTheImageAndTextOfItsValue) {
  auto properties = MakeOwned<TqvImageComboBoxProperties>(nullptr);
  TImageList* images = NewImages(std::vector<TColor>{clRed, clLime});
  properties->SetImages(images);
  AddItem(properties.get(), "V", 0, 0);
  AddItem(properties.get(), "H", 1, 1);
  auto style = MakeOwned<TqvCustomEditStyle>(nullptr, true);
  style->SetFont(FForm->GetFont());
  // The true flags build the style and the view data for a cell rather than for an edit.
  TOwned<TqvCustomEditViewData> data = properties->CreateViewData(style.get(), true);
  // Value 1 must draw item 1's lime image and "H". Value 4 has no item and no default image, so it
  // draws neither. Red, image 0, must never appear.
  for (const auto& [value, text, lime] : {std::tuple{Variant(1), "H", true}, std::tuple{Variant(4), "", false}}) {
    TOwned<TqvCustomEditViewInfo> info(static_cast<TqvCustomEditViewInfo*>(properties->GetViewInfoClass()->Create()));
    TEditorsCanvas canvas(150, 20);
    data->Calculate(canvas.Canvas(), Rect(0, 0, 150, 20), Point(-1, -1), cmbNone, 0, info.get(), false);
    data->EditValueToViewInfo(canvas.Canvas(), value, info.get());
    auto* viewInfo = static_cast<TqvImageComboBoxViewInfo*>(info.get());
    EXPECT_EQ(viewInfo->Text, String(text));
    info->Draw(canvas.Canvas());
    EXPECT_EQ(canvas.Count(clLime) > 0, lime) << text;
    EXPECT_EQ(canvas.Count(clRed), 0);
    // Any pixel other than clWindow between x=14 and x=110 counts as the description being drawn.
    const TRect textArea = Rect(14, 0, 110, 20);
    EXPECT_EQ(canvas.Count(clWindow, textArea) < textArea.Width() * textArea.Height(), String(text) != "")
        << "the description";
  }
}

// Beside a combo box of the same font an image combo box with small images stands as high, and its
// text on the same line.
TEST_F(TImageComboBoxTest, StandsAsHighAsAComboBoxWithItsTextOnTheSameLine) {
  // Both edits get the same 21-pixel-high bounds and the same one-line text; FocusOther leaves
  // neither focused while their pixels are read.
  TqvImageComboBox* imageCombo = NewTextEdit<TqvImageComboBox>(false, Rect(10, 10, 170, 31));
  imageCombo->GetProperties()->SetImages(NewImages(std::vector<TColor>{clRed}));
  AddItem(imageCombo->GetProperties(), "Hg Hg Hg Hg", 0, 0);
  imageCombo->SetEditValue(0);
  auto* combo = NewTextEdit<TqvComboBox>(false, Rect(10, 50, 170, 71));
  combo->GetProperties()->GetItems()->Add("Hg Hg Hg Hg");
  combo->SetItemIndex(0);
  ShowForm();
  FocusOther();
  EXPECT_EQ(imageCombo->GetHeight(), combo->GetHeight());
  // The rows of text ink inside the frame, right of the image and left of the button.
  auto textRows = [](TqvCustomEdit* AEdit) {
    // A band from x=30 to x=60, 3 pixels inside the top and bottom, lies right of the image and
    // left of the button. The first and last rows with ink in it are compared between the two
    // edits.
    const TRect text{30, 3, 60, AEdit->GetClientHeight() - 3};
    const TRect ink = InkBoxOf(text.Width(), text.Height(), ColorToRGB(clWindow), [&](int x, int y) {
      return ControlPixelOf(AEdit, {text.Left + x, text.Top + y}).Value;
    });
    return std::pair{ink.Top, ink.Bottom};
  };
  const auto imageComboText = textRows(imageCombo), comboText = textRows(combo);
  // Top below bottom means some description ink was found at all.
  EXPECT_LT(imageComboText.first, imageComboText.second) << "the description shows";
  EXPECT_EQ(imageComboText, comboText);
}

// The image combo properties are registered by class name. A repository item of the image combo
// kind carries image combo properties whose editing style is a fixed list.
TEST_F(TImageComboBoxTest, RegisteredAndInTheRepository) {
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TqvImageComboBoxProperties"), nullptr);
  auto* repository = New<TqvEditRepository>(FForm);
  auto* item = repository->CreateItem(&TqvEditRepositoryImageComboBoxItem::StaticClass());
  EXPECT_TRUE(item->GetProperties()->InheritsFrom(&TqvImageComboBoxProperties::StaticClass()));
  EXPECT_EQ(static_cast<TqvImageComboBoxProperties*>(item->GetProperties())->GetEditingStyle(), esFixedList);
}

}  // namespace
