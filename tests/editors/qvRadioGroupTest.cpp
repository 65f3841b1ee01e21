// The look-and-feel radio button and its glyphs, and the radio group: glyph numbering and
// colours, the button's states and sibling exclusivity, the group's values, layout, keys,
// clicks and painted items.
#include <set>

#include "editors/qvEditTestSupport.h"
#include "editors/qvEditorsTestSupport.h"
#include "editors/qvExtEditorsTestSupport.h"
#include "editors/qvRadioGroup.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"

namespace {

std::string GlyphStateName(TqvRadioGlyphState s) {
  return NameOf(s, {QJ_NAMED(rgsDisabled), QJ_NAMED(rgsNormal), QJ_NAMED(rgsPressed), QJ_NAMED(rgsHot)});
}

// ---------------------------------------------------------------------------------------------
// Glyph numbering

struct TGlyphIndexCase {
  bool Focused;
  TqvLookAndFeelKind Style;
  bool Checked;
  TqvRadioGlyphState State;
  Integer Index;
  Integer PainterIndex;  // ring x 24 + style x 8 + checked x 4 + (normal, hot, pressed, disabled)
};

class RadioGlyphIndexTest : public ::testing::TestWithParam<TGlyphIndexCase> {};

// Each case is checked twice: RadioGlyphIndex must produce the control's own numbering, and
// RadioGlyphToPainterIndex must turn that into the synthesiser's numbering. The state name is
// streamed into any failure message.
TEST_P(RadioGlyphIndexTest, MapsOntoTheSharedSynthesiser) {
  const TGlyphIndexCase& c = GetParam();
  const Integer index = RadioGlyphIndex(c.Focused, c.Style, c.Checked, c.State);
  EXPECT_EQ(index, c.Index) << GlyphStateName(c.State);
  EXPECT_EQ(RadioGlyphToPainterIndex(index), c.PainterIndex) << GlyphStateName(c.State);
}

// The rows fit index = ring x 24 + style slot x 8 + checked x 4 + state, with disabled 0, normal
// 1, pressed 2, hot 3 and the style slots flat 0, standard 1, ultra-flat 2. The painter keeps the
// same upper terms but orders states normal, hot, pressed, disabled. For example, focused
// ultra-flat checked disabled gives 24 + 16 + 4 + 0 = 44 for the control, and 24 + 16 + 4 + 3 = 47
// for the painter.
INSTANTIATE_TEST_SUITE_P(
    Glyphs, RadioGlyphIndexTest,
    ::testing::Values(TGlyphIndexCase{false, lfFlat, false, rgsDisabled, 0, 3},
                      TGlyphIndexCase{false, lfFlat, false, rgsNormal, 1, 0},
                      TGlyphIndexCase{false, lfFlat, false, rgsPressed, 2, 2},
                      TGlyphIndexCase{false, lfFlat, false, rgsHot, 3, 1},
                      TGlyphIndexCase{false, lfStandard, true, rgsNormal, 13, 12},
                      TGlyphIndexCase{false, lfUltraFlat, true, rgsHot, 23, 21},
                      TGlyphIndexCase{true, lfFlat, false, rgsNormal, 25, 24},
                      TGlyphIndexCase{true, lfUltraFlat, true, rgsDisabled, 44, 47}));

// RadioGlyphCount distinct results whose smallest is 0 and largest is RadioGlyphCount - 1 prove
// that the mapping is a permutation. No two glyphs may share a synthesised image, and none may
// fall outside the painter's range.
TEST(RadioGlyphMappingTest, EveryGlyphHasItsOwnSynthesisedImage) {
  std::set<Integer> painter;
  for (Integer i = 0; i < RadioGlyphCount; ++i) painter.insert(RadioGlyphToPainterIndex(i));
  EXPECT_EQ(painter.size(), size_t(RadioGlyphCount));
  EXPECT_EQ(*painter.begin(), 0);
  EXPECT_EQ(*painter.rbegin(), RadioGlyphCount - 1);
}

// Button states map one to one onto glyph states. Theme states run 1 to 4 unchecked and 5 to 8
// checked, in the order normal, hot, pressed, disabled, so each checked state is its unchecked
// state plus 4.
TEST(RadioGlyphMappingTest, ButtonStatesAndThemeStates) {
  EXPECT_EQ(RadioButtonStateToGlyphState(rbsDisabled), rgsDisabled);
  EXPECT_EQ(RadioButtonStateToGlyphState(rbsHot), rgsHot);
  EXPECT_EQ(RadioButtonStateToGlyphState(rbsNormal), rgsNormal);
  EXPECT_EQ(RadioButtonStateToGlyphState(rbsPressed), rgsPressed);
  const std::pair<TqvRadioGlyphState, std::pair<Integer, Integer>> states[] = {
      {rgsDisabled, {4, 8}}, {rgsNormal, {1, 5}}, {rgsPressed, {3, 7}}, {rgsHot, {2, 6}}};
  for (const auto& [state, expected] : states) {
    EXPECT_EQ(RadioGlyphThemeState(false, state), expected.first) << GlyphStateName(state);
    EXPECT_EQ(RadioGlyphThemeState(true, state), expected.second) << GlyphStateName(state);
  }
}

// ---------------------------------------------------------------------------------------------
// Glyph colours

class RadioGlyphPaintTest : public TEditorsTest {
 protected:
  // A fresh 30 x 30 canvas for each test keeps one test's pixels from leaking into the next.
  // TearDown frees it before the base fixture tears down.
  void SetUp() override {
    TEditorsTest::SetUp();
    FCanvas = std::make_unique<TEditorsCanvas>(30, 30);
  }
  void TearDown() override {
    FCanvas.reset();
    TEditorsTest::TearDown();
  }
  // The canvas is cleared before every glyph is drawn at the origin, so the probes below read
  // glyph coordinates directly, and each Draw shows only the latest glyph.
  void Draw(bool AFocused, TqvLookAndFeelKind AStyle, bool AChecked, TqvRadioGlyphState AState) {
    FCanvas->Clear();
    DrawRadioGlyph(FCanvas->Canvas(), 0, 0, RadioGlyphIndex(AFocused, AStyle, AChecked, AState), clDefault);
  }
  // The middle of the glyph is where a checked glyph puts its dot.
  COLORREF Centre() {
    const TSize s = RadioGlyphSize();
    return FCanvas->PixelRGB(s.cx / 2, s.cy / 2);
  }
  // The first ring pixel down the middle column.
  COLORREF Ring() {
    // This scans from the top down to the first pixel that differs from the paper colour. It
    // returns 0 if the whole column is paper.
    const TSize s = RadioGlyphSize();
    for (Integer y = 0; y < s.cy; ++y)
      if (FCanvas->PixelRGB(s.cx / 2, y) != ColorToRGB(TEditorsCanvas::Paper)) return FCanvas->PixelRGB(s.cx / 2, y);
    return 0;
  }
  // The inside just below the ring, left of the dot.
  COLORREF Inside() {
    // The probe sits three pixels left of and three above the centre, which is inside the ring but
    // clear of the dot.
    const TSize s = RadioGlyphSize();
    return FCanvas->PixelRGB(s.cx / 2 - 3, s.cy / 2 - 3);
  }

 private:
  std::unique_ptr<TEditorsCanvas> FCanvas;
};

// A disabled checked glyph must switch both colours: a shadow dot on a button-face inside, against
// the text-coloured dot on a window-coloured inside when normal. An unchecked glyph leaves the
// centre window-coloured.
TEST_F(RadioGlyphPaintTest, DisabledCheckedShowsAShadowDotOnButtonFace) {
  Draw(false, lfStandard, true, rgsDisabled);
  EXPECT_EQ(Centre(), ColorToRGB(clBtnShadow));
  EXPECT_EQ(Inside(), ColorToRGB(clBtnFace));
  Draw(false, lfStandard, true, rgsNormal);
  EXPECT_EQ(Centre(), ColorToRGB(clBtnText));
  EXPECT_EQ(Inside(), ColorToRGB(clWindow));
  Draw(false, lfStandard, false, rgsNormal);
  EXPECT_EQ(Centre(), ColorToRGB(clWindow)) << "unchecked: no dot";
}

// For ultra-flat, either hot or focused gives the highlight ring. Focus wins even over disabled,
// while pressed without focus keeps the shadow ring.
TEST_F(RadioGlyphPaintTest, UltraFlatRingIsHighlightedWhileHotOrFocused) {
  const struct {
    bool Focused;
    TqvRadioGlyphState State;
    TColor Ring;
  } cases[] = {{false, rgsNormal, clBtnShadow}, {false, rgsHot, clHighlight}, {true, rgsNormal, clHighlight},
               {false, rgsPressed, clBtnShadow}, {true, rgsDisabled, clHighlight}};
  for (const auto& c : cases) {
    Draw(c.Focused, lfUltraFlat, false, c.State);
    EXPECT_EQ(Ring(), ColorToRGB(c.Ring)) << c.Focused << " " << GlyphStateName(c.State);
  }
}

// The button-text system colour is changed through SetSysColors, and the same glyph is drawn
// again. The centre must then come out red, so glyph images built for the old colours must not be
// reused after a system colour change.
TEST_F(RadioGlyphPaintTest, SystemColourChangesRebuildTheGlyphs) {
  Draw(false, lfStandard, true, rgsNormal);
  ASSERT_EQ(Centre(), ColorToRGB(clBtnText));
  const int index = COLOR_BTNTEXT;
  const COLORREF red = RGB(255, 0, 0);
  SetSysColors(1, &index, &red);
  Draw(false, lfStandard, true, rgsNormal);
  EXPECT_EQ(Centre(), red);
}

// ---------------------------------------------------------------------------------------------
// Radio button

class RadioButtonTest : public TEditControlTest {
 protected:
  // Buttons are parented to the fixture's form with the given bounds and caption.
  TqvRadioButton* AddButton(const String& ACaption, TRect ABounds) {
    auto* button = Add<TqvRadioButton>(FForm, ABounds);
    button->SetCaption(ACaption);
    return button;
  }
};

// Tabbing onto the unchecked second button must check it and fire OnClick exactly once. The first
// button becomes unchecked purely through the button's own sibling handling, since no group is
// involved.
TEST_F(RadioButtonTest, TabbingOntoAnUncheckedButtonChecksItWithOneClick) {
  auto* first = AddButton("First", Rect(10, 40, 120, 60));
  auto* second = AddButton("Second", Rect(10, 70, 120, 90));
  first->SetTabStop(true);
  second->SetTabStop(true);
  Integer clicks = 0;
  second->OnClick = [&](TObject*) { ++clicks; };
  first->SetChecked(true);
  ShowForm();
  first->SetFocus();
  Pump();
  Press(VK_TAB);
  ASSERT_TRUE(second->Focused());
  EXPECT_TRUE(second->GetChecked());
  EXPECT_FALSE(first->GetChecked()) << "siblings are unchecked by the button itself";
  EXPECT_EQ(clicks, 1);
}

// The button goes hot on hover and pressed on mouse down. While the mouse is captured, leaving the
// button gives hot rather than normal. After release, moving onto another control returns it to
// normal, and disabling it reports disabled regardless of the mouse.
TEST_F(RadioButtonTest, StateFollowsTheMouse) {
  auto* button = AddButton("Hover", Rect(10, 40, 120, 60));
  ShowForm();
  EXPECT_EQ(button->GetButtonState(), rbsNormal);
  MoveTo(button, Point(5, 10));
  EXPECT_EQ(button->GetButtonState(), rbsHot);
  Down(button, Point(5, 10));
  EXPECT_EQ(button->GetButtonState(), rbsPressed);
  MoveTo(button, Point(300, 100));
  EXPECT_EQ(button->GetButtonState(), rbsHot) << "captured, outside";
  Up();
  MoveTo(FOther, Point(5, 5));
  EXPECT_EQ(button->GetButtonState(), rbsNormal);
  button->SetEnabled(false);
  EXPECT_EQ(button->GetButtonState(), rbsDisabled);
}

// The button is 20 pixels high (60 - 40), so the glyph is centred vertically at (20 - height) / 2
// with its left edge at 1. Left-justifying the caption moves the glyph to the right edge, at the
// button's width of 110 (120 - 10).
TEST_F(RadioButtonTest, PaintsItsGlyphBesideTheCaption) {
  auto* button = AddButton("Glyph", Rect(10, 40, 120, 60));
  button->GetLookAndFeel()->SetNativeStyle(false);
  button->GetLookAndFeel()->SetKind(lfStandard);
  button->SetChecked(true);
  ShowForm();
  button->Repaint();
  Pump();
  const TRect glyph = button->GetGlyphRect();
  EXPECT_EQ(glyph.Left, 1);
  EXPECT_EQ(glyph.Top, (20 - glyph.Height()) / 2);
  const TPoint centre{(glyph.Left + glyph.Right) / 2, (glyph.Top + glyph.Bottom) / 2};
  EXPECT_EQ(ScreenPixelOf(button, centre), ColorToRGB(clBtnText));
  button->SetAlignment(taLeftJustify);
  button->Repaint();
  Pump();
  EXPECT_EQ(button->GetGlyphRect().Right, 110) << "the glyph at the right edge";
}

struct TMarginCase {
  bool WordWrap;
  TAlignment Alignment;
  bool Native;
  TRect Margins;
};

// Each margin is added to the left and top of the rectangle and subtracted from its right and
// bottom. A top of -1 therefore grows the rectangle upwards by one pixel in every case. For
// example, unwrapped, right-justified and non-native gives Rect(105, 99, 200, 200).
TEST_F(RadioButtonTest, TextMarginsByWrapAlignmentAndStyle) {
  auto* button = AddButton("Margins", Rect(10, 40, 120, 60));
  const TMarginCase cases[] = {
      {false, taLeftJustify, true, {0, -1, 1, 0}}, {false, taLeftJustify, false, {2, -1, 1, 0}},
      {false, taRightJustify, true, {3, -1, 0, 0}}, {false, taRightJustify, false, {5, -1, 0, 0}},
      {true, taLeftJustify, true, {0, -1, 3, 0}},  {true, taLeftJustify, false, {2, -1, 6, 0}},
      {true, taRightJustify, true, {3, -1, 0, 0}}, {true, taRightJustify, false, {5, -1, 2, 0}}};
  for (const TMarginCase& c : cases) {
    button->SetWordWrap(c.WordWrap);
    button->SetAlignment(c.Alignment);
    // AdjustTextRect changes the rectangle in place, so it is rebuilt for every case.
    TRect r = Rect(100, 100, 200, 200);
    button->AdjustTextRect(r, c.Native);
    EXPECT_EQ(r, Rect(100 + c.Margins.Left, 100 + c.Margins.Top, 200 - c.Margins.Right, 200 - c.Margins.Bottom))
        << c.WordWrap << c.Alignment << c.Native;
  }
}

// ---------------------------------------------------------------------------------------------
// Radio group properties

TOwned<TqvRadioGroupProperties> MakeProperties(std::initializer_list<std::pair<const char*, Variant>> AItems) {
  // The properties are made without an owner. Items are then added one by one with their caption
  // and value.
  auto properties = MakeOwned<TqvRadioGroupProperties>(nullptr);
  for (const auto& [caption, value] : AItems) {
    TqvRadioGroupItem* item = properties->GetItems()->Add();
    item->SetCaption(caption);
    item->SetValue(value);
  }
  return properties;
}

// An item whose value is Null is matched by its caption, and the match is case-sensitive, so "yes"
// finds nothing. An item with a value is matched only by that value, so "Two" finds nothing. Null,
// an empty Variant and an unknown value all give -1. GetIndexValue falls back to the caption for a
// Null value, and for -1 it returns Null until a default value is set. Display text for an unknown
// value is the default caption.
TEST(RadioGroupPropertiesTest, ValuesSelectItems) {
  auto properties = MakeProperties({{"Yes", Null()}, {"No", Null()}, {"Two", Variant(2)}, {"True", Variant(true)}});
  const std::pair<Variant, Integer> cases[] = {{String("Yes"), 0},  {String("yes"), -1}, {String("No"), 1},
                                               {Variant(2), 2},     {String("Two"), -1}, {Variant(true), 3},
                                               {Null(), -1},        {Variant(), -1},     {Variant(7), -1}};
  for (const auto& [value, index] : cases)
    EXPECT_EQ(properties->GetRadioGroupItemIndex(value), index) << VarToStr(value);
  EXPECT_EQ(VarToStr(properties->GetIndexValue(0)), "Yes");
  EXPECT_EQ(properties->GetIndexValue(2).AsInteger(), 2);
  EXPECT_TRUE(VarIsNull(properties->GetIndexValue(-1)));
  properties->SetDefaultValue(99);
  properties->SetDefaultCaption("(none)");
  EXPECT_EQ(properties->GetIndexValue(-1).AsInteger(), 99);
  EXPECT_EQ(properties->GetDisplayText(Variant(7)), "(none)");
  EXPECT_EQ(properties->GetDisplayText(Variant(2)), "Two");
}

// Zero columns is raised to one. The supported-operations mask differs only in bit 0x10 between no
// items and one item. Assign copies columns, word wrap and items. A centred horizontal alignment
// is not kept and reads back as left-justified. The class must also be registered under the short
// name "RadioGroup".
TEST(RadioGroupPropertiesTest, ColumnsSupportedOperationsAndAssign) {
  auto properties = MakeProperties({});
  properties->SetColumns(0);
  EXPECT_EQ(properties->GetColumns(), 1);
  EXPECT_EQ(properties->GetSupportedOperations(), TqvEditSupportedOperations(0xCF));
  properties->GetItems()->Add()->SetCaption("One");
  EXPECT_EQ(properties->GetSupportedOperations(), TqvEditSupportedOperations(0xDF));
  properties->SetColumns(3);
  properties->SetWordWrap(true);
  properties->GetAlignment()->SetHorz(taCenter);
  auto copy = MakeProperties({});
  copy->Assign(properties.get());
  EXPECT_EQ(copy->GetColumns(), 3);
  EXPECT_TRUE(copy->GetWordWrap());
  ASSERT_EQ(copy->GetItems()->GetCount(), 1);
  EXPECT_EQ(copy->GetItems()->GetItem(0)->GetCaption(), "One");
  EXPECT_EQ(copy->GetAlignment()->GetHorz(), taLeftJustify) << "only right or left";
  EXPECT_EQ(GetRegisteredEditProperties()->FindByShortName("RadioGroup"), &TqvRadioGroupProperties::StaticClass());
}

// Setting a caption or value to what it already holds raises no change. Here one real caption
// change and one real value change, the second SetValue(1) being a repeat, add up to exactly two
// notifications.
TEST(RadioGroupPropertiesTest, ItemChangesReachTheProperties) {
  auto properties = MakeProperties({{"A", Null()}});
  Integer changes = 0;
  properties->OnPropertiesChanged = [&](TObject*) { ++changes; };
  properties->GetItems()->GetItem(0)->SetCaption("A");
  EXPECT_EQ(changes, 0);
  properties->GetItems()->GetItem(0)->SetCaption("a");
  properties->GetItems()->GetItem(0)->SetValue(1);
  properties->GetItems()->GetItem(0)->SetValue(1);
  EXPECT_EQ(changes, 2);
}

// ---------------------------------------------------------------------------------------------
// Radio group control

class RadioGroupTest : public TEditControlTest {
 protected:
  // Each test gets a captioned group placed on the form. The properties' OnChange is wired to
  // count into Changes, so tests can assert how many edits were reported.
  void SetUp() override {
    TEditControlTest::SetUp();
    Group = New<TqvRadioGroup>(FForm);
    Group->SetBounds(10, 10, 300, 120);
    Group->SetParent(FForm);
    Group->SetCaption("Polarisation");
    Group->GetProperties()->OnChange = [this](TObject*) { ++Changes; };
  }
  // Items are added inside BeginUpdate/EndUpdate as one batch, and the column count is set after
  // the items.
  void AddItems(Integer ACount, Integer AColumns = 1) {
    TqvRadioGroupItems* items = Group->GetProperties()->GetItems();
    items->BeginUpdate();
    for (Integer i = 0; i < ACount; ++i) items->Add()->SetCaption("Item " + IntToStr(i));
    items->EndUpdate();
    Group->GetProperties()->SetColumns(AColumns);
  }
  TqvRadioGroup* Group = nullptr;
  Integer Changes = 0;
};

TEST_F(RadioGroupTest, IsMadeWithoutItemsAndLaysThatOut) {
  auto* empty = New<TqvRadioGroup>(FForm);
  empty->SetParent(FForm);
  ShowForm();
  empty->Repaint();
  Pump();
  EXPECT_EQ(empty->GetWidth(), 185);
  EXPECT_EQ(empty->GetHeight(), 105);
  EXPECT_EQ(empty->GetButtonCount(), 0);
  EXPECT_TRUE(empty->GetGroupViewInfo()->Items.empty());
  EXPECT_EQ(empty->GetItemIndex(), -1);
}

// Five items in two columns give ceil(5 / 2) = 3 rows. Item i therefore lands in column i / 3, row
// i % 3, so items 3 and 4 start the second column. Each button's bounds must equal its view-info
// bounds. Rows touch vertically, the second column starts at the same top to the right of the
// first, and the first row lies below the caption's text height.
TEST_F(RadioGroupTest, ItemsRunDownAColumnThenOnToTheNext) {
  AddItems(5, 2);
  ShowForm();
  const auto& items = Group->GetGroupViewInfo()->Items;
  ASSERT_EQ(items.size(), 5u);
  const std::pair<Integer, Integer> places[] = {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}};
  for (Integer i = 0; i < 5; ++i) {
    EXPECT_EQ(items[size_t(i)].Column, places[i].first) << i;
    EXPECT_EQ(items[size_t(i)].Row, places[i].second) << i;
    EXPECT_EQ(Group->GetButton(i)->GetBoundsRect(), items[size_t(i)].Bounds) << i;
  }
  EXPECT_EQ(items[3].Bounds.Top, items[0].Bounds.Top);
  EXPECT_GT(items[3].Bounds.Left, items[0].Bounds.Right - 1);
  EXPECT_EQ(items[1].Bounds.Top, items[0].Bounds.Bottom);
  EXPECT_GT(items[0].Bounds.Top, Group->GetCanvas()->TextHeight("Qq")) << "below the caption";
}

// With more columns than items, only as many columns as items are used. Two columns share the
// 300-pixel width, so each item is wider than 120, where four columns would leave about 75.
TEST_F(RadioGroupTest, MoreColumnsThanItemsUsesOneColumnAnItem) {
  AddItems(2, 4);
  ShowForm();
  const auto& items = Group->GetGroupViewInfo()->Items;
  EXPECT_EQ(items[1].Column, 1);
  EXPECT_EQ(items[1].Row, 0);
  EXPECT_GT(items[1].Bounds.Width(), 120) << "two columns share the width";
}

// Out-of-range indexes are clamped rather than rejected: 7 becomes the last index, 2, and -5
// becomes -1, meaning no selection.
TEST_F(RadioGroupTest, ItemIndexIsHeldWithinTheItems) {
  AddItems(3);
  const std::pair<Integer, Integer> cases[] = {{7, 2}, {-5, -1}, {1, 1}, {0, 0}};
  for (auto [asked, expected] : cases) {
    Group->SetItemIndex(asked);
    EXPECT_EQ(Group->GetItemIndex(), expected) << asked;
  }
}

// The edit value of an item with a Null value is its caption. SetEditValue(42) finds item 2 by its
// value and moves the check there. Each real selection fires OnClick and OnChange once. Clearing
// to -1 returns the default value, unchecks every button and fires no click.
TEST_F(RadioGroupTest, IndexAndEditValueFollowEachOther) {
  AddItems(3);
  Group->GetProperties()->GetItems()->GetItem(2)->SetValue(42);
  Group->GetProperties()->SetDefaultValue(String("nothing"));
  ShowForm();
  Integer clicks = 0;
  Group->OnClick = [&](TObject*) { ++clicks; };
  Group->SetItemIndex(1);
  EXPECT_EQ(VarToStr(Group->GetEditValue()), "Item 1");
  EXPECT_TRUE(Group->GetButton(1)->GetChecked());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(Changes, 1);
  Group->SetEditValue(42);
  EXPECT_EQ(Group->GetItemIndex(), 2);
  EXPECT_TRUE(Group->GetButton(2)->GetChecked());
  EXPECT_FALSE(Group->GetButton(1)->GetChecked());
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(Changes, 2);
  Group->SetItemIndex(-1);
  EXPECT_EQ(VarToStr(Group->GetEditValue()), "nothing");
  EXPECT_EQ(clicks, 2) << "no click for no selection";
  for (Integer i = 0; i < 3; ++i) EXPECT_FALSE(Group->GetButton(i)->GetChecked()) << i;
}

// A user click, unlike SetItemIndex, also marks the group as modified after entering it, and it
// reports exactly one change.
TEST_F(RadioGroupTest, ClickingAButtonSelectsItsItem) {
  AddItems(3);
  ShowForm();
  Click(Group->GetButton(2), Point(5, 5));
  EXPECT_EQ(Group->GetItemIndex(), 2);
  EXPECT_TRUE(Group->GetButton(2)->GetChecked());
  EXPECT_TRUE(Group->GetModifiedAfterEnter());
  EXPECT_EQ(Changes, 1);
}

// With ReadOnly set, clicking another button neither moves the index nor checks that button, and
// the existing check stays.
TEST_F(RadioGroupTest, ReadOnlyGroupKeepsItsSelection) {
  AddItems(3);
  Group->GetProperties()->SetReadOnly(true);
  Group->SetItemIndex(0);
  ShowForm();
  Click(Group->GetButton(2), Point(5, 5));
  EXPECT_EQ(Group->GetItemIndex(), 0);
  EXPECT_FALSE(Group->GetButton(2)->GetChecked());
  EXPECT_TRUE(Group->GetButton(0)->GetChecked());
}

struct TGroupKeyCase {
  const char* Name;
  Integer From;
  BYTE Key;
  Integer To;
};

// The radio group fixture is combined with gtest's parameter interface so that each key case gets
// a fresh group.
class RadioGroupKeysTest : public RadioGroupTest, public ::testing::WithParamInterface<TGroupKeyCase> {};

// Five items in two columns: 0 1 2 down the first, 3 4 down the second.
TEST_P(RadioGroupKeysTest, MoveWithinAndAcrossColumns) {
  // Focusing a button selects its item. The assert guards that starting point before the key is
  // pressed.
  const TGroupKeyCase& c = GetParam();
  AddItems(5, 2);
  ShowForm();
  Group->GetButton(c.From)->SetFocus();
  Pump();
  ASSERT_EQ(Group->GetItemIndex(), c.From);
  Press(c.Key);
  EXPECT_EQ(Group->GetItemIndex(), c.To);
  EXPECT_TRUE(Group->GetButton(c.To)->Focused());
}

// Up and down wrap within a column: the first column has rows 0 to 2 and the second has rows 0 to
// 1. Left and right keep the row. Moving right from row 2 stays put because the second column has
// no row 2, and moving left from the first column stays put as well.
INSTANTIATE_TEST_SUITE_P(Keys, RadioGroupKeysTest,
                         ::testing::Values(TGroupKeyCase{"DownInAColumn", 0, VK_DOWN, 1},
                                           TGroupKeyCase{"UpInAColumn", 2, VK_UP, 1},
                                           TGroupKeyCase{"DownWrapsToTheColumnsFirst", 4, VK_DOWN, 3},
                                           TGroupKeyCase{"UpWrapsToTheColumnsLast", 0, VK_UP, 2},
                                           TGroupKeyCase{"RightToTheSameRow", 1, VK_RIGHT, 4},
                                           TGroupKeyCase{"RightWithoutAnItemStays", 2, VK_RIGHT, 2},
                                           TGroupKeyCase{"LeftToTheSameRow", 4, VK_LEFT, 1},
                                           TGroupKeyCase{"LeftInTheFirstColumnStays", 1, VK_LEFT, 1}),
                         TCaseNameFromDescription());

// Deleting items destroys their buttons, so the count drops from 4 to 2. Renaming an item must
// reach its existing button's caption.
TEST_F(RadioGroupTest, ButtonsFollowTheItems) {
  AddItems(4);
  ShowForm();
  EXPECT_EQ(Group->GetButtonCount(), 4);
  Group->GetProperties()->GetItems()->Delete(3);
  Group->GetProperties()->GetItems()->Delete(2);
  EXPECT_EQ(Group->GetButtonCount(), 2);
  Group->GetProperties()->GetItems()->GetItem(1)->SetCaption("Renamed");
  EXPECT_EQ(Group->GetButton(1)->GetCaption(), "Renamed");
}

// A red single border with non-native style makes the frame line detectable. The top edge runs at
// half the caption's text height. It must be red at x = 2, broken where the caption is drawn at x
// = 12, and red again at x = 280, past the caption.
TEST_F(RadioGroupTest, FramePaintsTheCaption) {
  Group->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
  Group->GetStyle()->SetBorderStyle(ebsSingle);
  Group->GetStyle()->SetBorderColor(clRed);
  AddItems(2);
  ShowForm();
  Group->Repaint();
  Pump();
  const Integer y = Group->GetCanvas()->TextHeight("Qq") / 2;
  EXPECT_EQ(ScreenPixelOf(Group, Point(2, y)), ColorToRGB(clRed)) << "the frame line left of the caption";
  EXPECT_NE(ScreenPixelOf(Group, Point(12, y)), ColorToRGB(clRed)) << "the caption covers the line";
  EXPECT_EQ(ScreenPixelOf(Group, Point(280, y)), ColorToRGB(clRed));
}

// A grid cell paints the items from the view info, the checked one with its dot.
TEST_F(RadioGroupTest, CellPaintsItemsFromTheViewInfo) {
  // No control is involved here: view data and view info are built straight from the properties
  // and style, as a grid cell would build them.
  auto properties = MakeProperties({{"One", Null()}, {"Two", Null()}});
  auto style = MakeOwned<TqvRadioGroupStyle>(nullptr, true);
  style->SetFont(FForm->GetFont());
  style->GetLookAndFeel()->SetKind(lfStandard);
  style->GetLookAndFeel()->SetNativeStyle(false);
  TOwned<TqvCustomEditViewData> data = properties->CreateViewData(style.get(), true);
  TOwned<TqvCustomEditViewInfo> info(static_cast<TqvCustomEditViewInfo*>(properties->GetViewInfoClass()->Create()));
  TEditorsCanvas canvas(200, 40);
  // The mouse position (-1, -1) lies outside the 200 x 40 bounds, so no item is computed as hot.
  data->Calculate(canvas.Canvas(), Rect(0, 0, 200, 40), Point(-1, -1), cmbNone, 0, info.get(), false);
  // "Two" has a Null value, so it matches by caption and must make item 1 the checked one.
  data->EditValueToViewInfo(canvas.Canvas(), String("Two"), info.get());
  auto* group = static_cast<TqvCustomRadioGroupViewInfo*>(info.get());
  ASSERT_EQ(group->Items.size(), 2u);
  EXPECT_EQ(group->CheckedIndex, 1);
  info->Draw(canvas.Canvas());
  const TSize glyph = RadioGlyphSize();
  // The probe takes the glyph centre, with the glyph at the item's left and centred vertically
  // within the item's height.
  auto dot = [&](const TqvRadioGroupItemViewInfo& item) {
    return canvas.PixelRGB(item.Bounds.Left + glyph.cx / 2, item.Bounds.Top + (item.Bounds.Height() - glyph.cy) / 2 + glyph.cy / 2);
  };
  EXPECT_EQ(dot(group->Items[1]), ColorToRGB(clBtnText));
  EXPECT_EQ(dot(group->Items[0]), ColorToRGB(clWindow));
  // Pixels in the window-text colour to the right of the glyph column show that the captions were
  // drawn.
  EXPECT_GT(canvas.Count(clWindowText, Rect(glyph.cx, 0, 200, 40)), 0) << "the captions";
}

}  // namespace
