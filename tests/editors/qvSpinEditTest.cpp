// The spin editor under both pinned locales: display texts by value type as a table (values
// that are no number, integers beyond the 32-bit range), stepping as a table of bounds, value,
// increment and kind, the keys, the wheel and the auto-repeat of a held button, typed
// characters, validation of the committed text, and the button layouts.
#include "editors/qvSpinEdit.h"
#include "qvExtEditorsTestSupport.h"
#include "qvExtendedEditorsTestSupport.h"
#include "qvTextEditTestSupport.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Display texts

struct TSpinDisplayCase {
  // Pinned for the whole case by the TTestLocaleScope in the test, so the German row expects a
  // comma as the decimal separator and the US rows a point.
  TTestLocale Locale;
  TqvSpinEditValueType Type;
  Variant Value;
  const char* Text;
};

// Gives the test framework a readable parameter in failure messages, such as "lcEnglishUS int
// 2.5". Without it, a failing row would print as raw bytes.
std::ostream& operator<<(std::ostream& os, const TSpinDisplayCase& c) {
  return os << LocaleName(c.Locale) << (c.Type == vtInt ? " int " : " float ") << VarToStr(c.Value);
}

// Needs no form or control, because only a properties object is built from each row.
class SpinDisplay : public ::testing::TestWithParam<TSpinDisplayCase> {};

// Builds ownerless properties with the row's value type and lets PrepareDisplayValue write the
// text into a Variant. The text is then compared as a string, so a Null result must come out as
// the empty text.
TEST_P(SpinDisplay, PreparedText) {
  const TSpinDisplayCase& c = GetParam();
  TTestLocaleScope locale(c.Locale);
  TOwned<TqvSpinEditProperties> properties = MakeOwned<TqvSpinEditProperties>(nullptr);
  properties->SetValueType(c.Type);
  Variant text;
  // PrepareDisplayValue must not throw even for values that are no number, such as "n/a", or that
  // lie beyond the integer range, such as 1e20.
  EXPECT_NO_THROW(properties->PrepareDisplayValue(c.Value, text, false));
  EXPECT_EQ(VarToStr(text), String(c.Text));
}

// Worked rows: with vtInt, 2.5 shows "2" and 3.5 shows "4", and -2.5 shows "-2". The value 1/3
// shows fifteen significant digits. A Null shows the empty text, and a String such as "2.25" in a
// float column is shown as it stands.
INSTANTIATE_TEST_SUITE_P(
    Texts, SpinDisplay,
    ::testing::Values(TSpinDisplayCase{lcEnglishUS, vtFloat, 1.5, "1.5"},
                      TSpinDisplayCase{lcGerman, vtFloat, 1.5, "1,5"},
                      TSpinDisplayCase{lcEnglishUS, vtFloat, 1.0 / 3, "0.333333333333333"},
                      TSpinDisplayCase{lcEnglishUS, vtFloat, Null(), ""},
                      TSpinDisplayCase{lcEnglishUS, vtFloat, String("2.25"), "2.25"},
                      TSpinDisplayCase{lcEnglishUS, vtInt, 2.5, "2"},  // halves go to the even neighbour
                      TSpinDisplayCase{lcEnglishUS, vtInt, 3.5, "4"}, TSpinDisplayCase{lcEnglishUS, vtInt, -2.5, "-2"},
                      TSpinDisplayCase{lcEnglishUS, vtInt, Integer(42), "42"},
                      // Beyond the integer range the number is shown, never wrapped.
                      TSpinDisplayCase{lcEnglishUS, vtInt, 3e9, "3000000000"},
                      TSpinDisplayCase{lcEnglishUS, vtInt, 1e20, "1E20"},
                      // A value that is no number (a column over text data) paints as its text.
                      TSpinDisplayCase{lcEnglishUS, vtFloat, String("n/a"), "n/a"},
                      TSpinDisplayCase{lcEnglishUS, vtInt, String("n/a"), "n/a"}));

// A fresh properties object reports vtFloat without storing it. Only an explicit SetValueType
// marks the type as stored, and Assign carries both the type and that stored flag to the copy.
TEST(SpinProperties, ValueTypeFollowsTheProviderUntilAssigned) {
  TOwned<TqvSpinEditProperties> properties = MakeOwned<TqvSpinEditProperties>(nullptr);
  EXPECT_EQ(properties->GetValueType(), vtFloat);
  EXPECT_FALSE(properties->IsValueTypeStored());
  properties->SetValueType(vtInt);
  EXPECT_TRUE(properties->IsValueTypeStored());
  TOwned<TqvSpinEditProperties> copy = MakeOwned<TqvSpinEditProperties>(nullptr);
  // The copy starts unassigned, so the stored flag it reports afterwards can only have come from
  // Assign.
  copy->Assign(properties.get());
  EXPECT_EQ(copy->GetValueType(), vtInt);
  EXPECT_TRUE(copy->IsValueTypeStored());
}

// The two plain buttons are always there. Turning the fast buttons on adds two more, for four, and
// turning them off removes exactly those two again.
TEST(SpinProperties, FastButtonsComeAndGo) {
  TOwned<TqvSpinEditProperties> properties = MakeOwned<TqvSpinEditProperties>(nullptr);
  EXPECT_EQ(properties->GetButtons()->GetCount(), 2);
  properties->GetSpinButtons()->SetShowFastButtons(true);
  EXPECT_EQ(properties->GetButtons()->GetCount(), 4);
  properties->GetSpinButtons()->SetShowFastButtons(false);
  EXPECT_EQ(properties->GetButtons()->GetCount(), 2);
}

// With no bounds the default text is "0". Once the bounds are 2..10 it is the minimum, "2".
TEST(SpinProperties, DefaultTextAndRegistration) {
  TOwned<TqvSpinEditProperties> properties = MakeOwned<TqvSpinEditProperties>(nullptr);
  EXPECT_EQ(VarToStr(properties->GetDefaultDisplayValue()), "0");
  // Max is set before Min, so the minimum of 2 never lies above the maximum at any moment. That
  // order matters because the bound setters keep the bounds in order against each other.
  properties->SetMaxValue(10);
  properties->SetMinValue(2);
  EXPECT_EQ(VarToStr(properties->GetDefaultDisplayValue()), "2");
  // The class must be registered under its class name so that it can be found by that name.
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TqvSpinEditProperties"), nullptr);
}

// Checks which values an integer column accepts. Null, an Integer, an integral string and the
// empty string pass. Text that is no number, a fractional string, 5e9 (beyond the 32-bit range)
// and an array fail.
TEST(SpinProperties, EditValuesOfTheValueType) {
  TOwned<TqvSpinEditProperties> properties = MakeOwned<TqvSpinEditProperties>(nullptr);
  properties->SetValueType(vtInt);
  struct {
    Variant Value;
    bool Valid;
  } cases[] = {{Null(), true}, {Integer(5), true}, {String("7"), true},       {String(""), true},
               {String("x"), false}, {String("1.5"), false}, {5e9, false}, {VarArrayOf({1, 2}), false}};
  for (auto& c : cases) {
    // A local copy is passed, so anything the call writes back into its argument stays out of the
    // table.
    Variant value = c.Value;
    EXPECT_EQ(properties->IsEditValueValid(value, false), c.Valid) << VarToStr(c.Value);
  }
}

// ---------------------------------------------------------------------------------------------
// The editor

class SpinEdit : public TTextEditTest {
 protected:
  // Builds a standalone spin editor, 160 by 22 pixels, at (10,10) and shows the form. Every test
  // below starts from this editor and its value of 0.
  void SetUp() override {
    TTextEditTest::SetUp();
    Edit = NewTextEdit<TqvSpinEdit>(false, Rect(10, 10, 170, 32));
    ShowForm();
  }
  // A shorthand for the editor's properties, which most tests change before they act.
  TqvCustomSpinEditProperties* P() const { return Edit->GetProperties(); }
  // The client rectangle of the button of a step kind.
  TRect ButtonRect(Integer AKind) const {
    // Searches the view info's buttons by their ButtonIndex (the step kind), not by their
    // position. A missing button yields an empty rectangle, which the width checks then reject.
    TqvCustomEditViewInfo* viewInfo = Edit->GetViewInfo();
    for (Integer i = 0; i < viewInfo->GetButtonCount(); ++i)
      if (viewInfo->GetButton(i)->ButtonIndex == AKind) return viewInfo->GetButton(i)->Bounds;
    return TRect{};
  }

  // The typing cases switch the locale through Locale.Use.
  TTestLocaleAndClock Locale;
  TqvSpinEdit* Edit = nullptr;
};

// A new standalone editor holds the Integer 0, not a double, and shows it as "0".
TEST_F(SpinEdit, StartsAtTheIntegerZero) {
  EXPECT_EQ(VarType(Edit->GetEditValue()), varInteger);
  EXPECT_EQ(Edit->GetText(), "0");
}

// One stepping row: the bounds, the value, the value type, the increment, the kind of step, the
// text afterwards, and whether DoStep reports a change.
struct TSpinStepCase {
  double Min, Max;
  double Value;
  TqvSpinEditValueType Type;
  double Increment;
  TqvSpinEditStepKind Kind;
  const char* Text;  // after the step
  bool Changed;
};

std::ostream& operator<<(std::ostream& os, const TSpinStepCase& c) {
  // Prints the bounds, the value, the increment and the kind, so a failing row can be told apart
  // from the others.
  return os << c.Min << ".." << c.Max << " at " << c.Value << " step " << c.Increment << " kind " << Integer(c.Kind);
}

class SpinEditStep : public SpinEdit, public ::testing::WithParamInterface<TSpinStepCase> {};

// Max is set before Min, so the bounds never cross while they are set. The value is set after the
// bounds, so rows can start outside the range, such as -5 or 15 with bounds 0..10. The editor is
// focused before DoStep is called.
TEST_P(SpinEditStep, StepGivesText) {
  const TSpinStepCase& c = GetParam();
  P()->SetValueType(c.Type);
  P()->SetIncrement(c.Increment);
  P()->SetMaxValue(c.Max);
  P()->SetMinValue(c.Min);
  Edit->SetEditValue(c.Value);
  Focus(Edit);
  // DoStep returns whether the value changed. For example, with the value at 10 and a maximum of
  // 10, skUp returns false and the text stays "10".
  EXPECT_EQ(Edit->DoStep(c.Kind), c.Changed);
  EXPECT_EQ(Edit->GetText(), String(c.Text));
}

// Worked rows: 9.5 + 1 clamps to 10. From -5 below the range, skDown changes nothing, while skUp
// lands on the minimum 0, not on -4. From 15 above the range, skFastDown lands on the maximum 10,
// not on 5. Adding 0.2 to 0.1 shows "0.3". At 2147483647 an integer skUp reports no change.
INSTANTIATE_TEST_SUITE_P(
    Table, SpinEditStep,
    ::testing::Values(TSpinStepCase{0, 0, 5, vtFloat, 1, skUp, "6", true},  // equal bounds: no limit
                      TSpinStepCase{0, 0, -1000, vtFloat, 1, skDown, "-1001", true},
                      TSpinStepCase{0, 0, 5, vtFloat, 1, skFastUp, "15", true},  // LargeIncrement 10
                      TSpinStepCase{0, 0, 5, vtFloat, 1, skFastDown, "-5", true},
                      TSpinStepCase{0, 0, 0.1, vtFloat, 0.2, skUp, "0.3", true},
                      TSpinStepCase{0, 10, 9.5, vtFloat, 1, skUp, "10", true},  // clamped
                      TSpinStepCase{0, 10, 10, vtFloat, 1, skUp, "10", false},
                      TSpinStepCase{0, 10, -5, vtFloat, 1, skDown, "-5", false},  // below the minimum
                      TSpinStepCase{0, 10, -5, vtFloat, 1, skUp, "0", true},
                      TSpinStepCase{0, 10, 15, vtFloat, 1, skUp, "15", false},  // above the maximum
                      TSpinStepCase{0, 10, 15, vtFloat, 1, skFastDown, "10", true},
                      TSpinStepCase{0, 0, 3, vtInt, 0.6, skUp, "4", true},
                      // Integer steps have a magnitude of at least 1.
                      TSpinStepCase{0, 0, 3, vtInt, 0.4, skUp, "4", true},
                      TSpinStepCase{0, 0, 3, vtInt, 0.5, skDown, "2", true},
                      TSpinStepCase{0, 0, 3, vtInt, 0, skUp, "4", true},
                      // Beyond the integer range nothing wraps.
                      TSpinStepCase{0, 0, 2147483647, vtInt, 1, skUp, "2147483647", false}));

// Up takes 5 to 6, Down takes it back to 5, PageUp adds 10 for 15, and PageDown returns to 5.
// Although the text ends where it began, the modified flag stays set, and leaving commits a value
// equal to 5.
TEST_F(SpinEdit, KeysStepAndMarkTheTextModified) {
  Edit->SetEditValue(Integer(5));
  Focus(Edit);
  struct {
    BYTE Key;
    const char* Text;
  } steps[] = {{VK_UP, "6"}, {VK_DOWN, "5"}, {VK_PRIOR, "15"}, {VK_NEXT, "5"}};
  for (auto& s : steps) {
    Press(s.Key);
    EXPECT_EQ(WindowText(Edit), String(s.Text)) << Integer(s.Key);
  }
  EXPECT_TRUE(Edit->GetModifiedAfterEnter());
  FocusOther();
  EXPECT_EQ(Edit->GetEditValue(), Variant(5.0));
}

// A key held down, with messages pumped between the key events, must draw the matching button
// pressed. The editor steps once, from 0 to "1", and the pressed state clears when the key is
// released.
TEST_F(SpinEdit, HeldKeyDrawsItsButtonPressedUntilReleased) {
  Focus(Edit);
  Headless::KeyDown(VK_UP);
  Pump();
  // Reports the held step kind offset by one, and 0 once nothing is pressed.
  EXPECT_EQ(Edit->GetPressedState(), skUp + 1);
  TqvCustomEditViewInfo* viewInfo = Edit->GetViewInfo();
  // PressedButtonIndex is a position in the view info's button list, so the button found there
  // must carry the skUp kind.
  EXPECT_EQ(viewInfo->GetButton(viewInfo->PressedButtonIndex)->ButtonIndex, skUp);
  Headless::KeyUp(VK_UP);
  Pump();
  EXPECT_EQ(Edit->GetPressedState(), 0);
  EXPECT_EQ(WindowText(Edit), "1");
}

// With UseCtrlIncrement on, a plain Up leaves "0" and only Ctrl+Up steps to "1".
TEST_F(SpinEdit, WithCtrlIncrementOnlyCtrlArrowsStep) {
  P()->SetUseCtrlIncrement(true);
  Focus(Edit);
  Press(VK_UP);
  EXPECT_EQ(WindowText(Edit), "0");
  Press(VK_UP, ksCtrl);
  EXPECT_EQ(WindowText(Edit), "1");
}

// The pointer is moved over the editor before wheeling. One notch of +120 steps up once, to 1. Two
// notches of -120 step down twice, through 0 to -1.
TEST_F(SpinEdit, WheelSteps) {
  Focus(Edit);
  MoveTo(Edit, {20, 10});
  Headless::Wheel(120);
  Pump();
  EXPECT_EQ(WindowText(Edit), "1");
  Headless::Wheel(-120);
  Pump();
  Headless::Wheel(-120);
  Pump();
  EXPECT_EQ(WindowText(Edit), "-1");
}

// Pressing the up button steps at once to 1. Nothing more happens for 399 ms, and the second step
// comes at 400 ms. Further steps follow every 100 ms, giving 3 at 500 ms and 4 at 600 ms. After
// release, 500 ms pass with no step, and a click on the down button steps exactly once, to 3.
TEST_F(SpinEdit, HeldButtonStepsAtOnceAfter400AndEvery100) {
  Focus(Edit);
  Down(Edit, RectCentre(ButtonRect(skUp)));
  EXPECT_EQ(WindowText(Edit), "1");
  EXPECT_TRUE(Edit->IsSpinning());
  Wait(399);
  EXPECT_EQ(WindowText(Edit), "1");
  Wait(1);
  EXPECT_EQ(WindowText(Edit), "2");
  Wait(100);
  EXPECT_EQ(WindowText(Edit), "3");
  Wait(100);
  EXPECT_EQ(WindowText(Edit), "4");
  Up();
  EXPECT_FALSE(Edit->IsSpinning());
  Wait(500);
  EXPECT_EQ(WindowText(Edit), "4");
  Click(Edit, RectCentre(ButtonRect(skDown)));
  EXPECT_EQ(WindowText(Edit), "3");
}

// Losing focus ends the spinning while the mouse button is still down. Up then releases the
// button, so no held button leaks into later tests.
TEST_F(SpinEdit, LeavingTheEditorStopsSpinning) {
  Focus(Edit);
  Down(Edit, RectCentre(ButtonRect(skUp)));
  ASSERT_TRUE(Edit->IsSpinning());
  FocusOther();
  EXPECT_FALSE(Edit->IsSpinning());
  Up();
}

// One typing row: the locale, the value type, whether the text can be edited, the characters
// typed, the text expected, and the number of beeps heard.
struct TSpinTypedCase {
  TTestLocale Locale;
  TqvSpinEditValueType Type;
  bool CanEdit;
  const char* Typed;
  const char* Text;
  Integer Beeps;
};

std::ostream& operator<<(std::ostream& os, const TSpinTypedCase& c) {
  return os << LocaleName(c.Locale) << (c.Type == vtInt ? " int" : " float") << (c.CanEdit ? "" : " read-only")
            << " typed \"" << c.Typed << "\"";
}

class SpinEditTyping : public SpinEdit, public ::testing::WithParamInterface<TSpinTypedCase> {};

// SelectAll makes the typed characters replace the starting "0". Beeps are counted as a difference
// from the count before typing, so earlier beeps don't matter.
TEST_P(SpinEditTyping, TypedTextAndBeeps) {
  const TSpinTypedCase& c = GetParam();
  Locale.Use(c.Locale);
  P()->SetValueType(c.Type);
  P()->SetCanEdit(c.CanEdit);
  Focus(Edit);
  Edit->SelectAll();
  const Integer beeps = Headless::BeepCount();
  Type(c.Typed);
  EXPECT_EQ(WindowText(Edit), String(c.Text));
  EXPECT_EQ(Headless::BeepCount() - beeps, c.Beeps);
}

// Worked rows: in the US locale a typed comma becomes the point ("12,5" shows "12.5"), and in
// German a typed point becomes the comma. In "1a2" the letter is refused with one beep. In an
// integer editor the point of "1.5" is refused, leaving "15". A read-only editor refuses both
// typed characters with two beeps and keeps "0".
INSTANTIATE_TEST_SUITE_P(Typed, SpinEditTyping,
                         ::testing::Values(TSpinTypedCase{lcEnglishUS, vtFloat, true, "-12.5", "-12.5", 0},
                                           TSpinTypedCase{lcEnglishUS, vtFloat, true, "12,5", "12.5", 0},
                                           TSpinTypedCase{lcGerman, vtFloat, true, "12.5", "12,5", 0},
                                           TSpinTypedCase{lcEnglishUS, vtFloat, true, "1a2", "12", 1},
                                           TSpinTypedCase{lcEnglishUS, vtInt, true, "1.5", "15", 1},
                                           TSpinTypedCase{lcEnglishUS, vtFloat, false, "12", "0", 2}));

// CanEdit off blocks changes to the text, yet Up still steps from 0 to 1. Delete then removes
// nothing.
TEST_F(SpinEdit, ReadOnlyTextStillSteps) {
  P()->SetCanEdit(false);
  Focus(Edit);
  Press(VK_UP);
  EXPECT_EQ(WindowText(Edit), "1");
  Press(VK_DELETE);
  EXPECT_EQ(WindowText(Edit), "1");
}

// One commit row: the text typed into an emptied editor, the error message expected when the
// editor is left, and the edit value afterwards.
struct TSpinCommitCase {
  TqvSpinEditValueType Type;
  double Min, Max;
  const char* Typed;
  const TResourceString* Error;  // nullptr: accepted
  Variant Value;                 // the edit value afterwards
};

std::ostream& operator<<(std::ostream& os, const TSpinCommitCase& c) { return os << '"' << c.Typed << '"'; }

class SpinEditCommit : public SpinEdit, public ::testing::WithParamInterface<TSpinCommitCase> {};

// Starts from the Integer 5, then selects all, deletes and types the row's text. Leaving the
// editor commits that text. A rejected text must raise exactly one error, equal to the localized
// resource string, and leave the value at 5.
TEST_P(SpinEditCommit, LeavingTheEditor) {
  const TSpinCommitCase& c = GetParam();
  P()->SetValueType(c.Type);
  P()->SetMaxValue(c.Max);
  P()->SetMinValue(c.Min);
  Edit->SetEditValue(Integer(5));
  Focus(Edit);
  Edit->SelectAll();
  Press(VK_DELETE);
  Type(c.Typed);
  FocusOther();
  if (c.Error) {
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors.front(), GetLocalizedResourceString(c.Error));
  } else {
    EXPECT_TRUE(Errors.empty());
  }
  EXPECT_TRUE(VarEqualsExact(Edit->GetEditValue(), c.Value)) << VarToStr(Edit->GetEditValue());
}

// An empty text commits Null. A lone "-" and the out-of-range "9999999999" in an integer editor
// give the invalid-value error. With bounds 0..10, "11" gives the out-of-bounds error. Each
// rejected row keeps the earlier Integer(5).
INSTANTIATE_TEST_SUITE_P(
    Texts, SpinEditCommit,
    ::testing::Values(TSpinCommitCase{vtFloat, 0, 0, "2.5", nullptr, 2.5},
                      TSpinCommitCase{vtInt, 0, 0, "7", nullptr, Integer(7)},
                      TSpinCommitCase{vtFloat, 0, 0, "", nullptr, Null()},
                      TSpinCommitCase{vtFloat, 0, 0, "-", &sqvMaskEditInvalidEditValue, Integer(5)},
                      TSpinCommitCase{vtInt, 0, 0, "9999999999", &sqvMaskEditInvalidEditValue, Integer(5)},
                      TSpinCommitCase{vtFloat, 0, 10, "11", &sqvEditValueOutOfBounds, Integer(5)}));

// The float step shows the value converted from the String "2.5" to the double 2.5. Switching to
// vtInt turns the same value into the Integer 2, matching the half-to-even rows of the display
// table. A text that is no number is still shown as it stands.
TEST_F(SpinEdit, ValueIsOfTheValueType) {
  EXPECT_EQ(P()->GetValueType(), vtInt);  // a standalone editor's binding holds no float values
  P()->SetValueType(vtFloat);
  Edit->SetEditValue(String("2.5"));
  EXPECT_EQ(VarType(Edit->GetValue()), varDouble);
  EXPECT_EQ(Edit->GetValue(), Variant(2.5));
  P()->SetValueType(vtInt);
  EXPECT_EQ(VarType(Edit->GetValue()), varInteger);
  EXPECT_EQ(Edit->GetValue(), Variant(Integer(2)));
  Edit->SetEditValue(String("n/a"));
  EXPECT_EQ(Edit->GetText(), "n/a");
  EXPECT_EQ(Edit->GetValue(), Variant(Integer(0)));  // MinValue
}

// ---------------------------------------------------------------------------------------------
// Layouts

// The text window starts after buttons on the left side, so the text is not hidden under them.
TEST_F(SpinEdit, TextStartsAfterTheLeftButtons) {
  // The left-right layout with fast buttons puts both down buttons on the left. The inner edit
  // must start at or after the right edge of each of them.
  P()->GetSpinButtons()->SetPosition(sbpHorzLeftRight);
  P()->GetSpinButtons()->SetShowFastButtons(true);
  // Lets the new layout be calculated before the rectangles are read.
  Pump();
  const TRect inner = Edit->GetInnerControl()->GetBoundsRect();
  EXPECT_GE(inner.Left, ButtonRect(skDown).Right);
  EXPECT_GE(inner.Left, ButtonRect(skFastDown).Right);
}

// Horizontal buttons keep a readable size: normal ones 13 pixels wide with a 7-pixel arrow, fast
// ones with a double arrow, themed or not.
struct TSpinGlyphCase {
  // The case name, whether native themed drawing is on, the button's step kind, and how many arrow
  // bases the glyph should contain.
  const char* Name;
  bool Native;
  Integer Kind;
  Integer Arrows;
  // Names each case in test output by its Name.
  friend void PrintTo(const TSpinGlyphCase& c, std::ostream* os) { *os << c.Name; }
};

class SpinEditGlyph : public SpinEdit, public ::testing::WithParamInterface<TSpinGlyphCase> {};

// Draws the right-hand horizontal buttons with fast buttons, unfocused. The editor is repainted
// over a sentinel colour, so any pixel left unpainted is caught below.
TEST_P(SpinEditGlyph, ReadableArrows) {
  const TSpinGlyphCase& c = GetParam();
  Edit->GetStyle()->GetLookAndFeel()->SetNativeStyle(c.Native);
  P()->GetSpinButtons()->SetPosition(sbpHorzRight);
  P()->GetSpinButtons()->SetShowFastButtons(true);
  FocusOther();
  RepaintOverSentinel(Edit);
  const TRect button = ButtonRect(c.Kind);
  // Fast buttons must be at least 20 pixels wide and normal buttons at least 12.
  EXPECT_GE(button.Width(), c.Kind >= skFastDown ? 20 : 12);
  // The glyph: the darkest colour inside the button's frame.
  const TRect inside = qvDeflatedRect(button, 2);
  // Starts from white, the brightest colour, so the first darker pixel replaces it.
  COLORREF glyph = RGB(255, 255, 255);
  // Brightness as the plain sum of the three channels, from 0 to 765.
  auto luma = [](COLORREF p) { return GetRValue(p) + GetGValue(p) + GetBValue(p); };
  for (Integer y = inside.Top; y < inside.Bottom; ++y)
    for (Integer x = inside.Left; x < inside.Right; ++x) {
      const COLORREF p = ControlPixelOf(Edit, {x, y}).Value;
      // Stops at the first pixel still in the sentinel colour, because an unpainted button can't
      // be judged.
      ASSERT_NE(p, SentinelRGB) << "unpainted at " << x << "," << y;
      if (luma(p) < luma(glyph)) glyph = p;
    }
  // An arrow's base is a column of the glyph at least 7 pixels tall after a short one.
  Integer bases = 0, previous = 0;
  for (Integer x = inside.Left; x < inside.Right; ++x) {
    Integer height = 0;
    for (Integer y = inside.Top; y < inside.Bottom; ++y) height += ControlPixelOf(Edit, {x, y}).Value == glyph;
    bases += height >= 7 && previous < 5;
    previous = height;
  }
  EXPECT_EQ(bases, c.Arrows);
}

// Each look is checked with a single arrow on the normal up button and with a double arrow on the
// fast up button.
INSTANTIATE_TEST_SUITE_P(Buttons, SpinEditGlyph,
                         ::testing::Values(TSpinGlyphCase{"Classic", false, skUp, 1},
                                           TSpinGlyphCase{"ClassicFast", false, skFastUp, 2},
                                           TSpinGlyphCase{"Themed", true, skUp, 1},
                                           TSpinGlyphCase{"ThemedFast", true, skFastUp, 2}),
                         TCaseNameFromDescription());

// The button positions and fast-button setting for one layout case, with the expected order of the
// parts from left to right.
struct TSpinLayoutCase {
  TqvSpinEditButtonsPosition Position;
  bool Fast;
  std::vector<Integer> LeftToRight;  // kinds, -1 for the text
};

std::ostream& operator<<(std::ostream& os, const TSpinLayoutCase& c) {
  return os << "position " << Integer(c.Position) << (c.Fast ? " fast" : "");
}

class SpinEditLayout : public SpinEdit, public ::testing::WithParamInterface<TSpinLayoutCase> {};

// Walks the expected order. Each part must start at or after the previous part's right edge and
// must have a positive width. In the vertical layout the down button lies under the up button, so
// after up the limit drops back to up's left edge. Fast buttons must be at least as wide as the
// plain ones when horizontal, and only non-empty when vertical.
TEST_P(SpinEditLayout, ButtonsInOrder) {
  const TSpinLayoutCase& c = GetParam();
  P()->GetSpinButtons()->SetPosition(c.Position);
  P()->GetSpinButtons()->SetShowFastButtons(c.Fast);
  Pump();
  TqvCustomEditViewInfo* viewInfo = Edit->GetViewInfo();
  ASSERT_EQ(viewInfo->GetButtonCount(), c.Fast ? 4 : 2);
  // The first part may start no further left than the border.
  Integer previousRight = viewInfo->BorderRect.Left;
  for (Integer kind : c.LeftToRight) {
    const TRect r = kind < 0 ? viewInfo->InnerEditRect : ButtonRect(kind);
    EXPECT_GE(r.Left, previousRight) << "kind " << kind;
    EXPECT_GT(r.Width(), 0) << "kind " << kind;
    previousRight = r.Right;
    if (c.Position == sbpVert && kind == skUp) previousRight = r.Left;  // down lies under up
  }
  if (c.Position == sbpVert) {
    const TRect up = ButtonRect(skUp), down = ButtonRect(skDown);
    EXPECT_EQ(up.Left, down.Left);
    EXPECT_LE(up.Bottom, down.Top);
  }
  if (c.Fast) {
    EXPECT_GE(ButtonRect(skFastUp).Width(), c.Position == sbpVert ? 1 : ButtonRect(skUp).Width());
  }
}

// Vertical with fast buttons: the text comes first, then fast down, then the stacked up and down
// column, then fast up. The left-right layout puts the text between the down buttons and the up
// buttons.
INSTANTIATE_TEST_SUITE_P(
    Positions, SpinEditLayout,
    ::testing::Values(TSpinLayoutCase{sbpVert, false, {-1, skUp, skDown}},
                      TSpinLayoutCase{sbpVert, true, {-1, skFastDown, skUp, skDown, skFastUp}},
                      TSpinLayoutCase{sbpHorzRight, false, {-1, skDown, skUp}},
                      TSpinLayoutCase{sbpHorzRight, true, {-1, skFastDown, skDown, skUp, skFastUp}},
                      TSpinLayoutCase{sbpHorzLeftRight, false, {skDown, -1, skUp}},
                      TSpinLayoutCase{sbpHorzLeftRight, true, {skFastDown, skDown, -1, skUp, skFastUp}}));

}  // namespace
