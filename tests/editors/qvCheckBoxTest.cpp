// The check box editor: values to states across value types, the toggle cycle, keyboard and
// mouse toggling, the custom glyph's cells, copying and storing the properties, the default
// editor of Boolean values, and the painted glyph.
#include "core/qvDataStorage.h"
#include "editors/qvCheckBox.h"
#include "editors/qvEditDataRegisteredRepositoryItems.h"
#include "editors/qvEditPaintUtils.h"
#include "qvExtEditorsTestSupport.h"
#include "qvTextEditTestSupport.h"
#include "support/CaseNames.h"
#include "support/EnumNames.h"
#include "support/PixelProbe.h"

namespace {

// Tests compare state names rather than raw enum values, so a mismatch prints readable text such
// as cbsGrayed.
std::string StateName(TqvCheckBoxState S) {
  return NameOf(S, {QJ_NAMED(cbsUnchecked), QJ_NAMED(cbsChecked), QJ_NAMED(cbsGrayed)});
}

// ---------------------------------------------------------------------------------------------
// Values and states

struct TCheckBoxValueCase {
  const char* Name;
  Variant Checked, Unchecked, Grayed;  // the three values (Empty: the default)
  Variant Value;
  // The state that StateOf must return for Value.
  TqvCheckBoxState State;
};

class CheckBoxValues : public ::testing::TestWithParam<TCheckBoxValueCase> {};

// Only the non-Empty values are set, so an Empty field keeps the property's default. For example,
// YesNoTrueIsGrayed sets checked to "Y" and unchecked to "N"; the Boolean true then matches
// neither, so StateOf gives cbsGrayed.
TEST_P(CheckBoxValues, MapToState) {
  const TCheckBoxValueCase& c = GetParam();
  TOwned<TqvCheckBoxProperties> properties = MakeOwned<TqvCheckBoxProperties>(nullptr);
  if (!VarIsEmpty(c.Checked)) properties->SetValueChecked(c.Checked);
  if (!VarIsEmpty(c.Unchecked)) properties->SetValueUnchecked(c.Unchecked);
  if (!VarIsEmpty(c.Grayed)) properties->SetValueGrayed(c.Grayed);
  EXPECT_EQ(StateName(properties->StateOf(c.Value)), StateName(c.State));
}

const Variant kDefault;  // Empty: keep the default value

// "maybe" matches none of the default values and so is grayed. IntegerAgainstDouble expects the
// double 0.0 to match the Integer 0 unchecked value, so the comparison goes by number, not by
// exact type.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, CheckBoxValues,
    ::testing::Values(
        TCheckBoxValueCase{"BooleanTrue", kDefault, kDefault, kDefault, Variant(true), cbsChecked},
        TCheckBoxValueCase{"BooleanFalse", kDefault, kDefault, kDefault, Variant(false), cbsUnchecked},
        TCheckBoxValueCase{"NullIsGrayed", kDefault, kDefault, kDefault, Null(), cbsGrayed},
        // A Boolean compares as text: "True" is checked.
        TCheckBoxValueCase{"TextOfTrue", kDefault, kDefault, kDefault, Variant(String("True")), cbsChecked},
        TCheckBoxValueCase{"OtherText", kDefault, kDefault, kDefault, Variant(String("maybe")), cbsGrayed},
        TCheckBoxValueCase{"YesNoN", Variant(String("Y")), Variant(String("N")), kDefault, Variant(String("N")),
                           cbsUnchecked},
        TCheckBoxValueCase{"YesNoTrueIsGrayed", Variant(String("Y")), Variant(String("N")), kDefault, Variant(true),
                           cbsGrayed},
        TCheckBoxValueCase{"IntegersOne", Variant(Integer(1)), Variant(Integer(0)), Variant(Integer(2)),
                           Variant(Integer(1)), cbsChecked},
        TCheckBoxValueCase{"IntegersGrayed", Variant(Integer(1)), Variant(Integer(0)), Variant(Integer(2)),
                           Variant(Integer(2)), cbsGrayed},
        TCheckBoxValueCase{"IntegerAgainstDouble", Variant(Integer(1)), Variant(Integer(0)), kDefault, Variant(0.0),
                           cbsUnchecked}),
    TCaseNameFromDescription());

// A setter that would give two states the same value is refused and the old value stays. Unchecked
// cannot become true because checked already holds it. Checked cannot become Null because grayed
// holds it by default. Grayed is first moved to 7, so Null is free again and is accepted.
TEST(CheckBoxProperties, NoTwoStatesShareAValue) {
  TOwned<TqvCheckBoxProperties> properties = MakeOwned<TqvCheckBoxProperties>(nullptr);
  properties->SetValueUnchecked(true);
  EXPECT_TRUE(VarEqualsExact(properties->GetValueUnchecked(), false));
  properties->SetValueChecked(Null());
  EXPECT_TRUE(VarEqualsExact(properties->GetValueChecked(), true));
  properties->SetValueGrayed(Integer(7));
  properties->SetValueGrayed(Null());
  EXPECT_TRUE(VarIsNull(properties->GetValueGrayed())) << "Null is a grayed value";
}

// Assign copies the values and AllowGrayed but leaves the target's caption and display texts
// alone. The target keeps "target" and its default "True", not the source's "yes".
TEST(CheckBoxProperties, AssignKeepsTheCaptionAndDisplayTexts) {
  TOwned<TqvCheckBoxProperties> source = MakeOwned<TqvCheckBoxProperties>(nullptr);
  TOwned<TqvCheckBoxProperties> target = MakeOwned<TqvCheckBoxProperties>(nullptr);
  source->SetCaption("source");
  source->SetDisplayChecked("yes");
  source->SetValueChecked(String("Y"));
  source->SetAllowGrayed(true);
  target->SetCaption("target");
  target->Assign(source.get());
  EXPECT_EQ(target->GetCaption(), "target");
  EXPECT_EQ(target->GetDisplayChecked(), "True");
  EXPECT_TRUE(VarEqualsExact(target->GetValueChecked(), String("Y")));
  EXPECT_TRUE(target->GetAllowGrayed());
}

TEST(CheckBoxProperties, StoredOnlyWhenDifferentFromTheDefaults) {
  TOwned<TqvCheckBoxProperties> properties = MakeOwned<TqvCheckBoxProperties>(nullptr);
  EXPECT_FALSE(properties->IsDisplayCheckedStored() || properties->IsDisplayGrayedStored() ||
               properties->IsDisplayUncheckedStored() || properties->IsValueCheckedStored() ||
               properties->IsValueGrayedStored() || properties->IsValueUncheckedStored() ||
               properties->IsCaptionStored());
  // Each of these differs from its default: "?" for grayed text, lower-case "false", and Integer 1
  // in place of the Boolean checked value.
  properties->SetDisplayGrayed("?");
  properties->SetDisplayUnchecked("false");  // differs in letter case
  properties->SetValueChecked(Integer(1));
  properties->SetCaption("");
  EXPECT_TRUE(properties->IsDisplayGrayedStored());
  EXPECT_TRUE(properties->IsDisplayUncheckedStored());
  EXPECT_TRUE(properties->IsValueCheckedStored());
  EXPECT_TRUE(properties->IsCaptionStored()) << "an empty caption set explicitly is stored";
}

TEST(CheckBoxProperties, CaptionChangesThatDifferOnlyInCaseAreApplied) {
  TOwned<TqvCheckBoxProperties> properties = MakeOwned<TqvCheckBoxProperties>(nullptr);
  // Counts OnPropertiesChanged calls to show that a case-only change still fires.
  Integer changes = 0;
  properties->OnPropertiesChanged = [&](TObject*) { ++changes; };
  properties->SetCaption("abc");
  // "ABC" equals "abc" apart from letter case, yet it is applied and notified as a second change.
  properties->SetCaption("ABC");
  EXPECT_EQ(properties->GetCaption(), "ABC");
  EXPECT_EQ(changes, 2);
}

TEST(CheckBoxProperties, DisplayTextsByState) {
  TOwned<TqvCheckBoxProperties> properties = MakeOwned<TqvCheckBoxProperties>(nullptr);
  EXPECT_EQ(properties->GetDisplayText(true), "True");
  EXPECT_EQ(properties->GetDisplayText(false), "False");
  // Null maps to the grayed state, whose default display text is empty.
  EXPECT_EQ(properties->GetDisplayText(Null()), "");
  // The exact operations mask is pinned, so any change to the supported set fails here.
  EXPECT_EQ(properties->GetSupportedOperations(), 0x55u);
}

TEST(CheckBoxProperties, TheDefaultEditorOfBooleansIsTheCheckBox) {
  TqvEditDataRegisteredRepositoryItems* defaults = GetDefaultEditDataRepositoryItems();
  // These checks pass only when the registered item for each value type casts to the expected
  // repository item class. Booleans map to the check box and strings to the text edit.
  EXPECT_TRUE(As<TqvEditRepositoryCheckBoxItem>(defaults->GetItem(TqvBooleanValueType::Class())));
  EXPECT_TRUE(As<TqvEditRepositoryTextItem>(defaults->GetItem(TqvStringValueType::Class())));
}

// ---------------------------------------------------------------------------------------------
// Custom glyph cells

struct TGlyphCase {
  TqvCheckBoxState State;
  TqvCheckBoxGlyphState GlyphState;
  // The number of cells in the glyph bitmap; Index is the cell expected for the state.
  Integer Count;
  Integer Index;
};

class CheckBoxGlyphIndex : public ::testing::TestWithParam<TGlyphCase> {};

TEST_P(CheckBoxGlyphIndex, Is) {
  const TGlyphCase& c = GetParam();
  // Whatever the state, the index must stay below Count. With six cells, grayed and pressed take
  // the last cell, 5. With two cells, grayed wraps to 0. With one cell, every state uses 0.
  const Integer index = GetCheckBoxGlyphIndex(c.State, c.GlyphState, c.Count);
  EXPECT_EQ(index, c.Index);
  EXPECT_LT(index, c.Count) << "never a cell the bitmap does not have";
}

INSTANTIATE_TEST_SUITE_P(Cells, CheckBoxGlyphIndex,
                         ::testing::Values(TGlyphCase{cbsGrayed, cgsPressed, 6, 5},
                                           TGlyphCase{cbsChecked, cgsPressed, 3, 1},
                                           TGlyphCase{cbsGrayed, cgsNormal, 2, 0},
                                           TGlyphCase{cbsChecked, cgsPressed, 2, 1},
                                           TGlyphCase{cbsGrayed, cgsHot, 1, 0},
                                           TGlyphCase{cbsUnchecked, cgsNormal, 2, 0}));

// ---------------------------------------------------------------------------------------------
// The control

class CheckBox : public TTextEditTest {
 protected:
  // Each test gets a focused, shown stand-alone box (the false argument, unlike the in-place cells
  // below). The "&Option" caption gives the accelerator 'o' used by
  // TheAcceleratorTogglesAndFocuses. Changes and Clicks count OnChange and OnClick from here on.
  void SetUp() override {
    TTextEditTest::SetUp();
    Box = NewTextEdit<TqvCheckBox>(false, Rect(10, 10, 170, 31));
    Box->GetProperties()->SetCaption("&Option");
    Box->GetProperties()->OnChange = [this](TObject*) { ++Changes; };
    Box->OnClick = [this](TObject*) { ++Clicks; };
    ShowForm();
    Focus(Box);
  }
  // The centre of the check rectangle in the box's own coordinates, used both as the click point
  // and as the pixel to probe.
  TPoint Glyph() const { return RectCentre(Box->GetViewInfo()->CheckRect); }
  // The box drawn into a bitmap; the colour of a pixel of it.
  TOwned<TBitmap> Shot() {
    // Messages are pumped first so the drawing reflects the state the test has just set.
    Pump();
    TOwned<TBitmap> shot = MakeOwned<TBitmap>();
    shot->SetPixelFormat(pf32bit);
    shot->SetSize(Box->GetWidth(), Box->GetHeight());
    TqvCanvas canvas(shot->GetCanvas());
    Box->GetViewInfo()->Draw(&canvas);
    return shot;
  }
  // Keeps only the low 24 bits of the 32-bit scanline pixel, so the fourth byte never affects a
  // comparison.
  static uint32_t Pixel(TBitmap* AShot, TPoint P) { return AShot->ScanLine(P.Y)[P.X] & 0xFFFFFF; }

  TqvCheckBox* Box = nullptr;
  Integer Changes = 0, Clicks = 0;
};

TEST_F(CheckBox, StartsUncheckedWithTheUncheckedValue) {
  EXPECT_EQ(StateName(Box->GetState()), StateName(cbsUnchecked));
  // A new box holds the default unchecked value, the Boolean false.
  EXPECT_TRUE(VarEqualsExact(Box->GetEditValue(), false));
}

TEST_F(CheckBox, ToggleCyclesThroughGrayedOnlyWhenAllowed) {
  std::vector<std::string> states;
  for (Integer i = 0; i < 3; ++i) {
    // Without AllowGrayed the box only alternates between checked and unchecked.
    Box->Toggle();
    states.push_back(StateName(Box->GetState()));
  }
  EXPECT_EQ(states, std::vector<std::string>({"cbsChecked", "cbsUnchecked", "cbsChecked"}));
  // The first loop ends checked. With grayed allowed, the cycle runs checked → unchecked → grayed
  // → checked.
  Box->GetProperties()->SetAllowGrayed(true);
  states.clear();
  for (Integer i = 0; i < 3; ++i) {
    Box->Toggle();
    states.push_back(StateName(Box->GetState()));
  }
  EXPECT_EQ(states, std::vector<std::string>({"cbsUnchecked", "cbsGrayed", "cbsChecked"}));
}

// The edit values a toggle walks through, by value type.
struct TToggleCase {
  const char* Name;
  // As in TCheckBoxValueCase, an Empty value is not set.
  Variant Checked, Unchecked, Grayed;  // Empty: the default
  bool AllowGrayed;
  Variant Start;
  // Compared with VarEqualsExact, so the type must match as well as the value.
  std::vector<Variant> Values;  // the edit value after each toggle, exactly
};

class CheckBoxToggle : public CheckBox, public ::testing::WithParamInterface<TToggleCase> {};

TEST_P(CheckBoxToggle, Walks) {
  const TToggleCase& c = GetParam();
  TqvCheckBoxProperties* properties = Box->GetProperties();
  if (!VarIsEmpty(c.Checked)) properties->SetValueChecked(c.Checked);
  if (!VarIsEmpty(c.Unchecked)) properties->SetValueUnchecked(c.Unchecked);
  if (!VarIsEmpty(c.Grayed)) properties->SetValueGrayed(c.Grayed);
  properties->SetAllowGrayed(c.AllowGrayed);
  // Setting the start value may itself raise OnChange, so the count is taken only after it.
  Box->SetEditValue(c.Start);
  const Integer changes = Changes;
  for (size_t i = 0; i < c.Values.size(); ++i) {
    Box->Toggle();
    EXPECT_TRUE(VarEqualsExact(Box->GetEditValue(), c.Values[i]))
        << "toggle " << i + 1 << ": " << VarToStr(Box->GetEditValue());
  }
  // Each toggle must raise exactly one OnChange, whatever the value type.
  EXPECT_EQ(Changes - changes, Integer(c.Values.size())) << "one change per toggle";
}

// TextsFromGrayed starts at the grayed "?" without AllowGrayed, so the first toggle goes to
// checked, "Y". IntegersThroughGrayed walks 0 → 2 → 1 → 0, matching the checked → unchecked →
// grayed order. The foreign "x" matches no value, counts as grayed and so checks first.
INSTANTIATE_TEST_SUITE_P(
    ValueTypes, CheckBoxToggle,
    ::testing::Values(
        TToggleCase{"Booleans", kDefault, kDefault, kDefault, false, Variant(false),
                    {Variant(true), Variant(false), Variant(true)}},
        TToggleCase{"BooleansThroughGrayed", kDefault, kDefault, kDefault, true, Variant(false),
                    {Null(), Variant(true), Variant(false)}},
        TToggleCase{"TextsFromGrayed", Variant(String("Y")), Variant(String("N")), Variant(String("?")), false,
                    Variant(String("?")), {Variant(String("Y")), Variant(String("N")), Variant(String("Y"))}},
        TToggleCase{"IntegersThroughGrayed", Variant(Integer(1)), Variant(Integer(0)), Variant(Integer(2)), true,
                    Variant(Integer(0)), {Variant(Integer(2)), Variant(Integer(1)), Variant(Integer(0))}},
        TToggleCase{"AForeignValueIsGrayedAndChecksFirst", Variant(Integer(1)), Variant(Integer(0)), kDefault,
                    false, Variant(String("x")), {Variant(Integer(1)), Variant(Integer(0))}}),
    TCaseNameFromDescription());

TEST_F(CheckBox, AGrayedBoxWithoutAllowGrayedIsCheckedByAClick) {
  // Null is the default grayed value, so this makes the box grayed even though AllowGrayed is off.
  Box->SetEditValue(Null());
  ASSERT_EQ(StateName(Box->GetState()), StateName(cbsGrayed));
  Click(Box, Glyph());
  EXPECT_EQ(StateName(Box->GetState()), StateName(cbsChecked));
  // These two clicks go checked → unchecked → checked, skipping grayed because it is not allowed.
  Click(Box, Glyph());
  Click(Box, Glyph());
  EXPECT_EQ(StateName(Box->GetState()), StateName(cbsChecked)) << "never grayed again by clicking";
}

TEST_F(CheckBox, SpacePressAndReleaseToggleOnce) {
  // Pressing space only shows the pressed glyph; the state changes on release, with one click and
  // one change for the whole press.
  Headless::KeyDown(VK_SPACE);
  Pump();
  EXPECT_EQ(Box->GetViewInfo()->GlyphState, cgsPressed);
  EXPECT_FALSE(Box->GetChecked());
  Headless::KeyUp(VK_SPACE);
  Pump();
  EXPECT_TRUE(Box->GetChecked());
  EXPECT_EQ(Clicks, 1);
  EXPECT_EQ(Changes, 1);
}

TEST_F(CheckBox, PressingOnTheGlyphAndReleasingOutsideDoesNotToggle) {
  // The release happens at a form point away from the box, so the press is dropped without
  // toggling.
  Down(Box, Glyph());
  MoveTo(FForm, {300, 250});
  Up();
  EXPECT_FALSE(Box->GetChecked());
  // A full click on the glyph then toggles as normal.
  Click(Box, Glyph());
  EXPECT_TRUE(Box->GetChecked());
  EXPECT_EQ(Clicks, 1) << "the platform's own click is not fired besides the state change";
}

TEST_F(CheckBox, TheAcceleratorTogglesAndFocuses) {
  FocusOther();
  // Focus is elsewhere, so the dialog character 'o' must reach the box through its "&Option"
  // accelerator. That both focuses the box and toggles it.
  SendMessage(Box->GetHandle(), CM_DIALOGCHAR, 'o', 0);
  Pump();
  EXPECT_TRUE(Box->Focused());
  EXPECT_TRUE(Box->GetChecked());
}

TEST_F(CheckBox, InPlaceASpaceTogglesAndTheGlyphIsCentred) {
  // The true argument makes an in-place editor. It is 60 pixels wide (70 − 10).
  auto* cell = NewTextEdit<TqvCheckBox>(true, Rect(10, 60, 70, 80));
  Pump();
  Focus(cell);
  const TRect check = cell->GetViewInfo()->CheckRect;
  // Left + Right is twice the check rectangle's centre, so about 60 means a centre near 30, half
  // the cell width.
  EXPECT_NEAR(check.Left + check.Right, 60, 1) << "centred in the 60-pixel cell";
  // SendMessage delivers synchronously, so the state can be checked with no pump.
  SendMessage(cell->GetHandle(), WM_CHAR, ' ', 0);
  EXPECT_TRUE(cell->GetChecked());
}

TEST_F(CheckBox, InPlaceImmediatePostPostsEachToggle) {
  auto* cell = NewTextEdit<TqvCheckBox>(true, Rect(10, 60, 70, 80));
  // With ImmediatePost, each toggle posts the new value through OnPostEditValue. Each entry in
  // posted records the checked state at that moment.
  cell->GetProperties()->SetImmediatePost(true);
  std::vector<bool> posted;
  cell->OnPostEditValue = [&](TObject*) { posted.push_back(cell->GetChecked()); };
  Pump();
  Focus(cell);
  cell->Toggle();
  cell->Toggle();
  EXPECT_EQ(posted, std::vector<bool>({true, false}));
  // The value has already been posted, so nothing is left marked as modified.
  EXPECT_FALSE(cell->GetEditModified());
}

TEST_F(CheckBox, ChangingTheCheckedValueWritesTheStateAgain) {
  Box->SetChecked(true);
  // Changing the checked value while checked rewrites the edit value to the new value, "Y", so the
  // state stays checked.
  Box->GetProperties()->SetValueChecked(String("Y"));
  EXPECT_TRUE(VarEqualsExact(Box->GetEditValue(), String("Y")));
  EXPECT_TRUE(Box->GetChecked());
}

TEST_F(CheckBox, AutoSizeTakesTheHeightOfGlyphAndCaption) {
  const TSize glyph = CheckBoxGlyphSize();
  // The height must fit the glyph plus 4 pixels, and it must stay so after the caption is removed.
  EXPECT_GE(Box->GetHeight(), glyph.cy + 4);
  Box->GetProperties()->SetCaption("");
  EXPECT_GE(Box->GetHeight(), glyph.cy + 4);
}

// ---------------------------------------------------------------------------------------------
// Painting

TEST_F(CheckBox, TwoCellGlyphDrawsAGlyphWhenGrayed) {
  TOwned<TBitmap> glyph = MakeOwned<TBitmap>();
  glyph->SetPixelFormat(pf32bit);
  // Two 13 × 13 cells: red on the left and blue on the right. Fuchsia appears nowhere in the
  // bitmap, so no pixel of it is transparent.
  glyph->SetSize(26, 13);
  glyph->GetCanvas()->GetBrush()->SetColor(clRed);
  glyph->GetCanvas()->FillRect(Rect(0, 0, 13, 13));
  glyph->GetCanvas()->GetBrush()->SetColor(clBlue);
  glyph->GetCanvas()->FillRect(Rect(13, 0, 26, 13));
  glyph->SetTransparentColor(clFuchsia);
  // The cell count is set before the glyph so that the 26-pixel bitmap is split into two cells.
  Box->GetProperties()->SetGlyphCount(2);
  Box->GetProperties()->SetGlyph(glyph.get());
  Box->SetEditValue(Null());
  TOwned<TBitmap> shot = Shot();
  // 0xFF0000 is red as read from a 32-bit scanline, where blue is the low byte.
  EXPECT_EQ(Pixel(shot.get(), Glyph()), 0xFF0000u) << "grayed wraps to the first cell of a two-cell glyph";
}

// The classic glyph frame by the style's border style, read along the middle row of the check
// rectangle: the two outer columns on each side.
struct TCheckBoxFrameCase {
  const char* Name;
  TqvEditBorderStyle BorderStyle;
  // The frame colours expected at the check rectangle's two left columns and two right columns.
  TColor Left0, Left1, Right1, Right0;  // Right0 is the last column
};

class CheckBoxFrame : public CheckBox, public ::testing::WithParamInterface<TCheckBoxFrameCase> {
 public:
  // Converts a possibly system colour to RGB and then to the scanline layout that Pixel returns,
  // so both sides compare alike.
  static uint32_t Rgb(TColor C) { return PixelOfColor(ColorToRGB(C)); }
};

TEST_P(CheckBoxFrame, Draws) {
  const TCheckBoxFrameCase& c = GetParam();
  // Themes are off so the classic frame is drawn. Focus moves away so the focused look does not
  // change the colours.
  ThemeEngine::SetEnabled(false);
  Box->GetStyle()->SetBorderStyle(c.BorderStyle);
  FocusOther();
  TOwned<TBitmap> shot = Shot();
  const TRect r = Box->GetViewInfo()->CheckRect;
  // The middle row crosses the side frames away from any corner.
  const Integer y = (r.Top + r.Bottom) / 2;
  EXPECT_EQ(Pixel(shot.get(), Point(r.Left, y)), Rgb(c.Left0));
  EXPECT_EQ(Pixel(shot.get(), Point(r.Left + 1, y)), Rgb(c.Left1));
  EXPECT_EQ(Pixel(shot.get(), Point(r.Right - 2, y)), Rgb(c.Right1));
  // Right is exclusive, so Right − 1 is the last drawn column.
  EXPECT_EQ(Pixel(shot.get(), Point(r.Right - 1, y)), Rgb(c.Right0));
  // Three pixels in is already past the widest two-column frame.
  EXPECT_EQ(Pixel(shot.get(), Point(r.Left + 3, y)), Rgb(clWindow)) << "an unchecked box is empty inside";
}

// Single and UltraFlat draw a one-pixel shadow line inset by one face-coloured column. Thick draws
// both columns in the window-text colour. None draws face colour everywhere.
INSTANTIATE_TEST_SUITE_P(
    Styles, CheckBoxFrame,
    ::testing::Values(TCheckBoxFrameCase{"None", ebsNone, clBtnFace, clBtnFace, clBtnFace, clBtnFace},
                      TCheckBoxFrameCase{"Single", ebsSingle, clBtnFace, clBtnShadow, clBtnShadow, clBtnFace},
                      TCheckBoxFrameCase{"Thick", ebsThick, clWindowText, clWindowText, clWindowText, clWindowText},
                      TCheckBoxFrameCase{"Flat", ebsFlat, clBtnShadow, clBtnFace, clBtnFace, clBtnHighlight},
                      TCheckBoxFrameCase{"ThreeD", ebs3D, clBtnShadow, cl3DDkShadow, clBtnFace, clBtnHighlight},
                      TCheckBoxFrameCase{"UltraFlat", ebsUltraFlat, clBtnFace, clBtnShadow, clBtnShadow, clBtnFace}),
    TCaseNameFromDescription());

// In a grid cell the check box has no editor frame, but its glyph keeps the box of the look and
// feel's border style: an unchecked value shows an empty box, not nothing.
struct TInPlaceCheckBoxFrameCase {
  const char* Name;
  TqvLookAndFeelKind Kind;
  TColor Left0, Left1, Right1, Right0;  // Right0 is the last column
};

class InPlaceCheckBoxFrame : public CheckBox, public ::testing::WithParamInterface<TInPlaceCheckBoxFrameCase> {};

TEST_P(InPlaceCheckBoxFrame, Draws) {
  const TInPlaceCheckBoxFrameCase& c = GetParam();
  ThemeEngine::SetEnabled(false);
  // The in-place cell draws no editor frame, but its glyph frame follows the look-and-feel kind
  // set below.
  auto* cell = NewTextEdit<TqvCheckBox>(true, Rect(10, 60, 70, 80));
  cell->GetStyle()->GetLookAndFeel()->SetKind(c.Kind);
  // The state is set explicitly so the empty interior is checked against an unchecked box.
  cell->SetChecked(false);
  Pump();
  TOwned<TBitmap> shot = MakeOwned<TBitmap>();
  shot->SetPixelFormat(pf32bit);
  shot->SetSize(cell->GetWidth(), cell->GetHeight());
  TqvCanvas canvas(shot->GetCanvas());
  cell->GetViewInfo()->Draw(&canvas);
  const TRect r = cell->GetViewInfo()->CheckRect;
  const Integer y = (r.Top + r.Bottom) / 2;
  EXPECT_EQ(Pixel(shot.get(), Point(r.Left, y)), CheckBoxFrame::Rgb(c.Left0));
  EXPECT_EQ(Pixel(shot.get(), Point(r.Left + 1, y)), CheckBoxFrame::Rgb(c.Left1));
  EXPECT_EQ(Pixel(shot.get(), Point(r.Right - 2, y)), CheckBoxFrame::Rgb(c.Right1));
  EXPECT_EQ(Pixel(shot.get(), Point(r.Right - 1, y)), CheckBoxFrame::Rgb(c.Right0));
  EXPECT_EQ(Pixel(shot.get(), Point(r.Left + 3, y)), CheckBoxFrame::Rgb(clWindow)) << "an unchecked box is empty";
}

// UltraFlat's outer columns are the window colour, so its visible box is only the inset shadow
// line.
INSTANTIATE_TEST_SUITE_P(
    LookAndFeels, InPlaceCheckBoxFrame,
    ::testing::Values(
        TInPlaceCheckBoxFrameCase{"Standard", lfStandard, clBtnShadow, cl3DDkShadow, clBtnFace, clBtnHighlight},
        TInPlaceCheckBoxFrameCase{"Flat", lfFlat, clBtnShadow, clBtnFace, clBtnFace, clBtnHighlight},
        TInPlaceCheckBoxFrameCase{"UltraFlat", lfUltraFlat, clWindow, clBtnShadow, clBtnShadow, clWindow}),
    TCaseNameFromDescription());

// The mark differs by state, classic and themed.
TEST_F(CheckBoxFrame, TheMarkShowsTheState) {
  // The three marks are compared twice, once with classic drawing and once with themed drawing.
  for (bool themed : {false, true}) {
    ThemeEngine::SetEnabled(themed);
    std::vector<std::vector<uint32_t>> marks;
    // The order fixes the indices: 0 is unchecked, 1 is checked and 2 is grayed.
    for (const Variant& value : {Variant(false), Variant(true), Null()}) {
      Box->SetEditValue(value);
      TOwned<TBitmap> shot = Shot();
      const TRect r = Box->GetViewInfo()->CheckRect;
      std::vector<uint32_t> mark;
      // Three pixels are trimmed from each side, so the frame is left out and only the mark is
      // compared.
      for (Integer y = r.Top + 3; y < r.Bottom - 3; ++y)
        for (Integer x = r.Left + 3; x < r.Right - 3; ++x) mark.push_back(Pixel(shot.get(), Point(x, y)));
      marks.push_back(std::move(mark));
    }
    // All three pairs are compared, so each state must look different from both of the others.
    EXPECT_NE(marks[0], marks[1]) << "checked looks unlike unchecked, themed " << themed;
    EXPECT_NE(marks[1], marks[2]) << "grayed looks unlike checked, themed " << themed;
    EXPECT_NE(marks[0], marks[2]) << "grayed looks unlike unchecked, themed " << themed;
  }
}

}  // namespace
