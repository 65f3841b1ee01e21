// The calculator: the engine as tables of button sequences -> display, state and pending
// operation (immediate execution, percent, memory, length limits, the Error state, texts that
// are no number, overflow, exponent texts), the keyboard and the mouse through real input, the
// automatic sizing and the pinned locales.
#include <cmath>
#include <sstream>

#include "editors/qvCalc.h"
#include "lookandfeel/qvControlsTestSupport.h"
#include "platform/forms/Clipbrd.h"
#include "qvExtEditorsTestSupport.h"
#include "support/EnumNames.h"

namespace {

// A calculator whose display is a plain text, counting display changes.
class TTestCalculator : public TqvCustomCalculator {
  QJ_INLINE_CLASS(TTestCalculator, TqvCustomCalculator)
 public:
  explicit TTestCalculator(TComponent* AOwner) : TqvCustomCalculator(AOwner) {}
  // The engine reads and writes this string through the two overrides below, and tests compare
  // against it directly. It starts as "0", like a fresh display.
  String Display = "0";
  // When this is null the base class painter is used. One test sets a hot-tracking painter here to
  // switch painters without a look-and-feel change.
  TqvLookAndFeelPainterClass Painter = nullptr;
  using TqvCustomCalculator::SetIsPopup;

 protected:
  // Reading and writing the display only go through this string, so no edit control is needed.
  void GetDisplayText(String& Text) override { Text = Display; }
  void SetDisplayText(const String& Text) override { Display = Text; }
  TqvLookAndFeelPainterClass GetPainter() const override {
    return Painter ? Painter : TqvCustomCalculator::GetPainter();
  }
};

// Turns a state into its enumerator name, so that a mismatch in the engine table prints names
// instead of numbers.
std::string CalcStateName(TqvCalcState s) {
  return NameOf(s, {QJ_NAMED(TqvCalcState::Ready), QJ_NAMED(TqvCalcState::Entering), QJ_NAMED(TqvCalcState::Error)});
}

// Presses the buttons of a script: words are button captions ("sqrt", "M+", "CE" ...); a word of
// digits and "." presses one button per character.
void PressButtons(TqvCustomCalculator* c, const std::string& script) {
  // Each whitespace-separated word is matched against the caption of every button kind; if
  // captions repeat, the last kind that matches wins. A word that matches no caption must consist
  // of digits and '.'; each digit maps to cbNum0 plus its value, which relies on the digit kinds
  // being consecutive. '.' always maps to cbDecimal, so "." still works under a locale whose
  // decimal caption is ",". A multi-character caption such as "1/x" or "+/-" is pressed as one
  // button, while "007" becomes three presses.
  std::istringstream words(script);
  std::string word;
  while (words >> word) {
    // cbNone marks that no caption matched, so the word goes to the per-character path.
    TqvCalcButtonKind kind = cbNone;
    for (Integer i = 0; i < qvCalcButtonCount; ++i)
      if (c->GetButton(TqvCalcButtonKind(i)).Caption == word) kind = TqvCalcButtonKind(i);
    if (kind != cbNone) {
      c->ButtonClick(kind);
      continue;
    }
    for (char ch : word) {
      // An unknown character stops the rest of this script with a failure that names the word.
      ASSERT_TRUE(isdigit(static_cast<unsigned char>(ch)) || ch == '.') << "unknown word " << word;
      c->ButtonClick(ch == '.' ? cbDecimal : TqvCalcButtonKind(cbNum0 + (ch - '0')));
    }
  }
}

// Each test gets a fresh calculator without a parent or form, which the fixture owns.
class TqvCalculatorTest : public TqvControlsTest {
 protected:
  void SetUp() override {
    TqvControlsTest::SetUp();
    FCalc = MakeOwned<TTestCalculator>(nullptr);
  }
  void TearDown() override {
    // The calculator is destroyed before the base fixture tears down.
    FCalc.reset();
    TqvControlsTest::TearDown();
  }
  TTestCalculator* Calc() { return FCalc.get(); }

 private:
  TOwned<TTestCalculator> FCalc;
};

// ---------------------------------------------------------------------------------------------
// Engine

struct TEngineCase {
  // The expected pending operation is cbEqual whenever no binary operation is waiting, as the
  // table rows show.
  const char* Script;
  const char* Display;
  TqvCalcState State;
  TqvCalcButtonKind Pending;
};

std::ostream& operator<<(std::ostream& os, const TEngineCase& c) { return os << '"' << c.Script << '"'; }

class TqvCalculatorEngineTest : public TqvCalculatorTest, public ::testing::WithParamInterface<TEngineCase> {};

// Presses the script on a fresh calculator, then compares the display text, the state by name, and
// the pending operation.
TEST_P(TqvCalculatorEngineTest, ScriptGivesDisplayStateAndPendingOperation) {
  const TEngineCase& c = GetParam();
  PressButtons(Calc(), c.Script);
  EXPECT_EQ(Calc()->Display, c.Display);
  EXPECT_EQ(CalcStateName(Calc()->GetState()), CalcStateName(c.State));
  EXPECT_EQ(Calc()->GetPendingOperation(), c.Pending);
}

// Single-letter names keep each table row on one line.
constexpr auto R = TqvCalcState::Ready, E = TqvCalcState::Entering, X = TqvCalcState::Error;

// The operations run in the order they are pressed: "5 + 3 * 2 =" gives (5+3)*2 = 16. An operator
// pressed right after another replaces it, so "8 + - 2 =" gives 6. Percent takes the percentage of
// the left operand: 200 + 10% adds 20, 50 * 10% multiplies by 0.1, and 50 / 10% divides by 0.1.
// Entry stops at 13 characters, and the point counts as one, while the minus does not:
// "-1234567890123" has 13 digits. Five squarings of 9999999999999 go past about 1e416, beyond the
// largest double, and that shows Error. In "2 + 100000000000000 1/x 7" the 15 digits are cut to
// 13, and 1/x gives 1E-12, which the digit 7 replaces.
INSTANTIATE_TEST_SUITE_P(
    Sequences, TqvCalculatorEngineTest,
    ::testing::Values(
        // Immediate execution, no precedence.
        TEngineCase{"5 + 3 * 2 =", "16", R, cbEqual}, TEngineCase{"5 + 3 *", "8", R, cbMul},
        TEngineCase{"8 + =", "8", R, cbEqual}, TEngineCase{"8 + + 2 =", "10", R, cbEqual},
        TEngineCase{"8 + - 2 =", "6", R, cbEqual}, TEngineCase{"7 / 2 =", "3.5", R, cbEqual},
        TEngineCase{"2 + 3 = 4", "4", E, cbEqual}, TEngineCase{"2 + 3 = + 1 =", "6", R, cbEqual},
        TEngineCase{"1 / 3 =", "0.3333333333333", R, cbEqual},
        // Percent follows the pending operation.
        TEngineCase{"200 + 10 %", "220", R, cbPercent}, TEngineCase{"200 + 10 % =", "220", R, cbEqual},
        TEngineCase{"200 - 10 %", "180", R, cbPercent}, TEngineCase{"50 * 10 %", "5", R, cbPercent},
        TEngineCase{"50 / 10 %", "500", R, cbPercent}, TEngineCase{"10 %", "10", R, cbPercent},
        // Square root and reciprocal; after a pending operation the result is its right operand.
        TEngineCase{"9 sqrt", "3", R, cbEqual}, TEngineCase{"4 1/x", "0.25", R, cbEqual},
        TEngineCase{"2 + 9 sqrt", "3", E, cbAdd}, TEngineCase{"2 + 9 sqrt =", "5", R, cbEqual},
        TEngineCase{"4 +/- sqrt", "Error", X, cbEqual}, TEngineCase{"0 1/x", "Error", X, cbEqual},
        // Entry: the decimal point, Back, the sign.
        TEngineCase{"1 . . 5", "1.5", E, cbEqual}, TEngineCase{". 5", "0.5", E, cbEqual},
        TEngineCase{"007", "7", E, cbEqual}, TEngineCase{"7 Back", "0", E, cbEqual},
        TEngineCase{"75 Back", "7", E, cbEqual}, TEngineCase{"5 +/- Back", "0", E, cbEqual},
        TEngineCase{"5 +/-", "-5", E, cbEqual}, TEngineCase{"0 +/-", "0", E, cbEqual},
        TEngineCase{"2 + 3 = Back", "0", E, cbEqual},
        // The length limit counts the separator; a minus sign adds one character.
        TEngineCase{"12345678901234567", "1234567890123", E, cbEqual},
        TEngineCase{"1.234567890123456", "1.23456789012", E, cbEqual},
        TEngineCase{"123456789012 +/- 345", "-1234567890123", E, cbEqual},
        // The Error state: only C and CE leave it; the memory survives.
        TEngineCase{"1 / 0 =", "Error", X, cbDiv}, TEngineCase{"1 / 0 = 5", "Error", X, cbDiv},
        TEngineCase{"1 / 0 = + 2", "Error", X, cbDiv}, TEngineCase{"1 / 0 = C", "0", R, cbEqual},
        TEngineCase{"1 / 0 = CE 4", "4", E, cbEqual}, TEngineCase{"1 / 0 = C 2 + 3 =", "5", R, cbEqual},
        // Memory.
        TEngineCase{"5 MS C MR", "5", E, cbEqual}, TEngineCase{"5 MS 3 M+ MR", "8", E, cbEqual},
        TEngineCase{"5 MS MC MR", "0", E, cbEqual}, TEngineCase{"5 MS 2 * MR =", "10", R, cbEqual},
        TEngineCase{"4 MS 1 / 0 = C MR", "4", E, cbEqual},
        // A recalled number in exponent form is replaced by typed digits, not extended.
        TEngineCase{"100000000 1/x MS C MR", "1E-8", E, cbEqual},
        TEngineCase{"100000000 1/x MS C MR 5", "5", E, cbEqual},
        TEngineCase{"100000000 1/x MS C MR .", "0.", E, cbEqual},
        TEngineCase{"2 + 100000000000000 1/x 7", "7", E, cbAdd},
        // Overflow of the arithmetic is an error, not an exception.
        TEngineCase{"9999999999999 MS MR * MR = MS MR * MR = MS MR * MR = MS MR * MR = MS MR * MR =", "Error", X,
                    cbMul}));

// 1.7E308 plus 1.7E308 is more than a double can hold. M+ therefore shows Error and leaves the
// stored 1.7e308 as it was. The display is written before each press because MS and M+ read it.
TEST_F(TqvCalculatorTest, MemoryAddThatOverflowsIsAnError) {
  Calc()->Display = "1.7E308";
  PressButtons(Calc(), "MS");
  Calc()->Display = "1.7E308";
  PressButtons(Calc(), "M+");
  EXPECT_EQ(Calc()->Display, "Error");
  EXPECT_EQ(Calc()->GetMemory(), 1.7e308);
}

// "3 +/- M+" adds -3 to the stored 3, which brings the memory back to 0, and that disables MR
// again. "2 MS MC" clears the memory, and that disables MC.
TEST_F(TqvCalculatorTest, MemoryButtonsAreDisabledExactlyWhileTheMemoryIsZero) {
  EXPECT_TRUE(Calc()->GetButton(cbMC).Disabled);
  EXPECT_TRUE(Calc()->GetButton(cbMR).Disabled);
  PressButtons(Calc(), "3 MS");
  EXPECT_FALSE(Calc()->GetButton(cbMC).Disabled);
  EXPECT_FALSE(Calc()->GetButton(cbMR).Disabled);
  PressButtons(Calc(), "3 +/- M+");
  EXPECT_TRUE(Calc()->GetButton(cbMR).Disabled);
  PressButtons(Calc(), "2 MS MC");
  EXPECT_TRUE(Calc()->GetButton(cbMC).Disabled);
}

// Reset empties the memory, drops the waiting "+", and returns to Ready. The disabled MR shows
// that the button states were updated as well.
TEST_F(TqvCalculatorTest, ResetClearsTheMemoryAndThePendingOperation) {
  PressButtons(Calc(), "4 MS 2 +");
  Calc()->Reset();
  EXPECT_EQ(Calc()->GetMemory(), 0);
  EXPECT_EQ(Calc()->GetPendingOperation(), cbEqual);
  EXPECT_EQ(Calc()->GetState(), TqvCalcState::Ready);
  EXPECT_TRUE(Calc()->GetButton(cbMR).Disabled);
}

// A host may hold a text that is no number (the editor takes a lone "-"): it counts as 0.
class TqvCalculatorForeignTextTest : public TqvCalculatorTest, public ::testing::WithParamInterface<const char*> {};

// Each of these display texts reads as 0, and "+ 5 =" then computes 0 + 5 without throwing.
TEST_P(TqvCalculatorForeignTextTest, CountsAsZero) {
  Calc()->Display = GetParam();
  EXPECT_EQ(Calc()->GetDisplayValue(), 0);
  EXPECT_NO_THROW(PressButtons(Calc(), "+ 5 ="));
  EXPECT_EQ(Calc()->Display, "5");
}

INSTANTIATE_TEST_SUITE_P(Texts, TqvCalculatorForeignTextTest, ::testing::Values("-", "", "  ", "abc", "1e", "1.2.3"));

// Spaces around the display text are ignored when it is read as a number.
TEST_F(TqvCalculatorTest, DisplayValueIsTrimmedText) {
  Calc()->Display = " 12.5 ";
  EXPECT_EQ(Calc()->GetDisplayValue(), 12.5);
}

TEST_F(TqvCalculatorTest, SetDisplayValueWritesOnlyAChangedTextAndReportsIt) {
  Integer changes = 0;
  Calc()->OnDisplayChange = [&](TObject*) { ++changes; };
  Calc()->SetDisplayValue(0);
  EXPECT_EQ(changes, 0);
  Calc()->SetDisplayValue(1.5);
  EXPECT_EQ(Calc()->Display, "1.5");
  EXPECT_EQ(changes, 1);
  Calc()->SetDisplayValue(1e20);
  EXPECT_EQ(Calc()->Display, "1E20");
  Calc()->SetPrecision(1);
  Calc()->SetDisplayValue(1.0 / 3);
  EXPECT_EQ(Calc()->Display, "0.33");
}

// Precision 5 caps entry at five digits, so the last three presses of "12345678" are ignored.
TEST_F(TqvCalculatorTest, PrecisionSetsTheLengthLimit) {
  Calc()->SetPrecision(5);
  PressButtons(Calc(), "12345678");
  EXPECT_EQ(Calc()->Display, "12345");
}

// The button handler logs each caption before the engine acts on it, so "9" is logged even though
// the handler turns it into 1. The sum is then 1 + 1 = 2, and "=" logs "result" after its caption.
// "/ 0 =" logs "error". The final "5" also logs "error", because digits do not leave the Error
// state. Beeps are off, so only the event is counted.
TEST_F(TqvCalculatorTest, EventsReportErrorsResultsAndButtons) {
  std::vector<std::string> log;
  Calc()->SetBeepOnError(false);
  Calc()->OnError = [&](TObject*) { log.push_back("error"); };
  Calc()->OnResult = [&](TObject*) { log.push_back("result"); };
  Calc()->OnButtonClick = [&](TObject*, TqvCalcButtonKind& b) {
    log.push_back(Calc()->GetButton(b).Caption);
    if (b == cbNum9) b = cbNum1;  // the handler may replace the button
  };
  PressButtons(Calc(), "9 + 1 = / 0 = 5");
  EXPECT_EQ(log, (std::vector<std::string>{"9", "+", "1", "=", "result", "/", "0", "=", "error", "5", "error"}));
  EXPECT_EQ(Calc()->Display, "Error");
}

// Spaces and the "$" are stripped before the number is taken. The calculator is then Entering, so
// "* 2 =" uses 12.5 as its left operand and gives 25.
TEST_F(TqvCalculatorTest, PasteTakesNumbersWithoutTheCurrencyString) {
  Clipboard()->SetAsText(" $12.5 ");
  Calc()->PasteFromClipboard();
  EXPECT_EQ(Calc()->Display, "12.5");
  EXPECT_EQ(Calc()->GetState(), TqvCalcState::Entering);
  PressButtons(Calc(), "* 2 =");
  EXPECT_EQ(Calc()->Display, "25");
}

// Text that is not a number, a lone currency sign, and "1e999" (too large for a double) each
// replace the display "7" with "0".
TEST_F(TqvCalculatorTest, PasteOfTextThatIsNoNumberShowsZero) {
  for (const char* text : {"abc", "$", "1e999"}) {
    Calc()->Display = "7";
    Clipboard()->SetAsText(text);
    Calc()->PasteFromClipboard();
    EXPECT_EQ(Calc()->Display, "0") << text;
  }
}

TEST_F(TqvCalculatorTest, CopyPutsTheDisplayOnTheClipboard) {
  PressButtons(Calc(), "42");
  Calc()->CopyToClipboard();
  EXPECT_EQ(Clipboard()->GetAsText(), "42");
}

// Under the German format settings the decimal caption is ",". The script's "." still presses
// cbDecimal through PressButtons' character path, so 1,5 * 3 shows "4,5", and the second point in
// "1 . . 25" is ignored.
TEST_F(TqvCalculatorTest, CommaLocaleUsesItsDecimalSeparator) {
  TFormatSettingsScope german(TFormatSettings::German());
  auto calc = MakeOwned<TTestCalculator>(nullptr);
  EXPECT_EQ(calc->GetButton(cbDecimal).Caption, ",");
  PressButtons(calc.get(), "1 . 5 * 3 =");
  EXPECT_EQ(calc->Display, "4,5");
  PressButtons(calc.get(), "C 1 . . 25");
  EXPECT_EQ(calc->Display, "1,25");
}

// ---------------------------------------------------------------------------------------------
// Sizing

struct TSizeCase {
  // One sizing row: the requested client size, the button height the calculator picks, and the
  // client size it settles on.
  TSize Client;
  Integer ButtonHeight;
  TSize Result;
};

std::ostream& operator<<(std::ostream& os, const TSizeCase& c) { return os << c.Client.cx << "x" << c.Client.cy; }

class TqvCalculatorSizeTest : public TqvCalculatorTest, public ::testing::WithParamInterface<TSizeCase> {};

// The calculator is placed on a shown form, so that its client size is applied and the layout runs
// once messages are pumped. It then adjusts the size to its button grid.
TEST_P(TqvCalculatorSizeTest, ClientSizeSettlesOnTheComputedOne) {
  const TSizeCase& c = GetParam();
  TForm* form = NewForm(800, 600);
  auto* calc = Add<TTestCalculator>(form, Bounds(10, 10, 50, 50));
  Show(form);
  calc->SetClientSize(c.Client);
  Pump();
  EXPECT_EQ(calc->GetButtonHeight(), c.ButtonHeight);
  EXPECT_EQ(calc->GetClientWidth(), c.Result.cx);
  EXPECT_EQ(calc->GetClientHeight(), c.Result.cy);
  // The result is a fixpoint: sizing again changes nothing.
  calc->SetClientSize(c.Result);
  Pump();
  EXPECT_EQ(calc->GetClientWidth(), c.Result.cx);
  EXPECT_EQ(calc->GetButtonHeight(), c.ButtonHeight);
}

// A 198x131 request settles on 202x133 with 23-pixel buttons. The 600x200 request has its height
// decide the button height (34), and its width shrinks to 302, far below what was asked.
INSTANTIATE_TEST_SUITE_P(Sizes, TqvCalculatorSizeTest,
                         ::testing::Values(TSizeCase{{198, 131}, 23, {202, 133}}, TSizeCase{{50, 50}, 22, {196, 128}},
                                           TSizeCase{{400, 300}, 46, {406, 266}},
                                           TSizeCase{{600, 200}, 34, {302, 200}}));

// After settling, the client size is 202x133, so the right column ends at 199 and the bottom row
// at 130, 3 pixels from the edges. The memory column runs 3..32, and the digits start at 42, which
// leaves a wider gap. The top row holds three wide buttons, Back, CE and C, at 46, 98 and 150,
// with 3-pixel gaps between them.
TEST_F(TqvCalculatorTest, ButtonsFollowTheLayout) {
  TForm* form = NewForm();
  auto* calc = Add<TTestCalculator>(form, Bounds(0, 0, 198, 131));
  Show(form);
  calc->SetClientSize({198, 131});
  Pump();
  // Button height 23, width 29, gaps 3, wide buttons 49.
  EXPECT_EQ(calc->GetButton(cbMC).Bounds, Rect(3, 29, 32, 52));
  EXPECT_EQ(calc->GetButton(cbNum7).Bounds, Rect(42, 29, 71, 52));
  EXPECT_EQ(calc->GetButton(cbEqual).Bounds, Rect(170, 107, 199, 130));
  EXPECT_EQ(calc->GetButton(cbClear).Bounds, Rect(150, 3, 199, 26));
  EXPECT_EQ(calc->GetButton(cbCancel).Bounds, Rect(98, 3, 147, 26));
  EXPECT_EQ(calc->GetButton(cbBack).Bounds, Rect(46, 3, 95, 26));
  EXPECT_EQ(calc->GetFontSize(), 8);
}

// Without automatic font sizing, the button height is fixed at twice the height of the control's
// font instead of following the client size.
TEST_F(TqvCalculatorTest, WithoutAutoFontSizeTheButtonsAreTwoLinesHigh) {
  TForm* form = NewForm();
  auto* calc = Add<TTestCalculator>(form, Bounds(0, 0, 198, 131));
  Show(form);
  calc->SetAutoFontSize(false);
  Pump();
  EXPECT_EQ(calc->GetButtonHeight(), 2 * calc->GetCanvas()->FontHeight(calc->GetFont()));
}

// ---------------------------------------------------------------------------------------------
// Keyboard and mouse

class TqvCalculatorInputTest : public TqvCalculatorTest {
 protected:
  // The calculator sits on a shown form and has the focus, so Type and Press send real key input
  // to it.
  void SetUp() override {
    TqvCalculatorTest::SetUp();
    FForm = NewForm();
    FCalculator = Add<TTestCalculator>(FForm, Bounds(10, 10, 198, 131));
    Show(FForm);
    FCalculator->SetFocus();
    Pump();
  }
  TTestCalculator* C() { return FCalculator; }
  // The centre of a button's bounds in client coordinates, as the mouse helpers expect.
  TPoint Centre(TqvCalcButtonKind k) { return RectCentre(C()->GetButton(k).Bounds); }
  void ClickButton(TqvCalcButtonKind k) { Click(C(), Centre(k)); }

  TForm* FForm = nullptr;
  TTestCalculator* FCalculator = nullptr;
};

// '@' acts as square root, so "2@" shows the square root of 2 to 13 digits. '%' acts as percent,
// so 200 + 10% shows 220.
TEST_F(TqvCalculatorInputTest, TypedCharactersRunTheEngine) {
  Type("5+3*2=");
  EXPECT_EQ(C()->Display, "16");
  Type("2@");
  EXPECT_EQ(C()->Display, "1.414213562373");
  Type("200+10%");
  EXPECT_EQ(C()->Display, "220");
}

// Enter evaluates the pending addition once and leaves no operation pending.
TEST_F(TqvCalculatorInputTest, EnterIsEqualsOnce) {
  Type("2+3");
  Press(VK_RETURN);
  EXPECT_EQ(C()->Display, "5");
  EXPECT_EQ(C()->GetPendingOperation(), cbEqual);
}

// One key row: a name for the output, the text typed first, the key and its shift flags, and the
// display expected afterwards.
struct TKeyCase {
  const char* Name;
  const char* Before;
  BYTE Key;
  unsigned Shift;
  const char* Display;
};

std::ostream& operator<<(std::ostream& os, const TKeyCase& c) { return os << c.Name; }

class TqvCalculatorKeyTest : public TqvCalculatorInputTest, public ::testing::WithParamInterface<TKeyCase> {};

TEST_P(TqvCalculatorKeyTest, KeyActsOnTheDisplay) {
  const TKeyCase& c = GetParam();
  Type(c.Before);
  Press(c.Key, c.Shift);
  EXPECT_EQ(C()->Display, c.Display);
}

// Escape, Delete and 'C' all clear to "0". F9 negates, and 'R' takes the reciprocal (1/4 = 0.25).
// Ctrl+M stores 3 without evaluating 2+3. Ctrl+C, Ctrl+L and Ctrl+P leave the display as it was.
INSTANTIATE_TEST_SUITE_P(
    Keys, TqvCalculatorKeyTest,
    ::testing::Values(TKeyCase{"Escape", "12+3", VK_ESCAPE, ksNone, "0"}, TKeyCase{"Delete", "12", VK_DELETE, ksNone, "0"},
                      TKeyCase{"C", "12", 'C', ksNone, "0"}, TKeyCase{"F9", "12", VK_F9, ksNone, "-12"},
                      TKeyCase{"R", "4", 'R', ksNone, "0.25"}, TKeyCase{"Back", "123", VK_BACK, ksNone, "12"},
                      TKeyCase{"CtrlC", "12", 'C', ksCtrl, "12"}, TKeyCase{"CtrlMStoresOnly", "2+3", 'M', ksCtrl, "3"},
                      TKeyCase{"CtrlL", "12", 'L', ksCtrl, "12"}, TKeyCase{"CtrlP", "12", 'P', ksCtrl, "12"}));

// Ctrl+M stores 3 and the addition stays pending. Ctrl+P adds the typed 4 to the memory, giving 7.
// After Escape clears the display, Ctrl+R recalls 7, and Ctrl+L empties the memory.
TEST_F(TqvCalculatorInputTest, CtrlMemoryKeysWorkTheMemoryAndNothingElse) {
  Type("2+3");
  Press('M', ksCtrl);
  EXPECT_EQ(C()->GetMemory(), 3);
  EXPECT_EQ(C()->GetPendingOperation(), cbAdd);
  Type("4");
  Press('P', ksCtrl);
  EXPECT_EQ(C()->GetMemory(), 7);
  Press(VK_ESCAPE);
  Press('R', ksCtrl);
  EXPECT_EQ(C()->Display, "7");
  Press('L', ksCtrl);
  EXPECT_EQ(C()->GetMemory(), 0);
}

TEST_F(TqvCalculatorInputTest, CtrlCCopiesAndCtrlVPastes) {
  Type("42");
  Press('C', ksCtrl);
  EXPECT_EQ(Clipboard()->GetAsText(), "42");
  Clipboard()->SetAsText("17");
  Press('V', ksCtrl);
  EXPECT_EQ(C()->Display, "17");
}

// Three key-downs of Back remove three characters from "12345", and the button stays shown pressed
// until the key-up. Three key-downs of '7' add only one digit.
TEST_F(TqvCalculatorInputTest, HeldBackRepeatsAndAHeldDigitDoesNot) {
  Type("12345");
  for (int i = 0; i < 3; ++i) Headless::KeyDown(VK_BACK);
  Pump();
  EXPECT_TRUE(C()->GetButton(cbBack).Pressed);
  Headless::KeyUp(VK_BACK);
  Pump();
  EXPECT_EQ(C()->Display, "12");
  EXPECT_FALSE(C()->GetButton(cbBack).Pressed);
  for (int i = 0; i < 3; ++i) Headless::KeyDown('7');
  Headless::KeyUp('7');
  Pump();
  EXPECT_EQ(C()->Display, "127");
}

TEST_F(TqvCalculatorInputTest, ClickedButtonsRunTheEngine) {
  for (TqvCalcButtonKind k : {cbNum7, cbAdd, cbNum2, cbEqual}) ClickButton(k);
  EXPECT_EQ(C()->Display, "9");
}

// The second click of a double-click counts as a second press, which gives "55".
TEST_F(TqvCalculatorInputTest, QuickSecondClickIsASecondPress) {
  const TPoint p = C()->ClientToScreen(Centre(cbNum5));
  Headless::DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(C()->Display, "55");
}

// The button looks pressed only while the pointer is over it. Releasing the mouse outside the
// calculator clicks nothing, and the display stays "0".
TEST_F(TqvCalculatorInputTest, ReleaseOutsideThePressedButtonDoesNotClick) {
  Down(C(), Centre(cbNum7));
  EXPECT_TRUE(C()->GetButton(cbNum7).Pressed);
  MoveTo(C(), Centre(cbNum8));
  EXPECT_FALSE(C()->GetButton(cbNum7).Pressed);
  MoveTo(C(), Centre(cbNum7));
  EXPECT_TRUE(C()->GetButton(cbNum7).Pressed);
  MoveTo(C(), {-20, -20});
  Up();
  EXPECT_EQ(C()->Display, "0");
  EXPECT_FALSE(C()->GetButton(cbNum7).Pressed);
}

// MR is disabled while the memory is 0. The click neither recalls anything nor shows the button
// pressed.
TEST_F(TqvCalculatorInputTest, DisabledMemoryButtonsIgnoreClicks) {
  Type("5");
  ClickButton(cbMR);
  EXPECT_EQ(C()->Display, "5");
  EXPECT_FALSE(C()->GetButton(cbMR).Pressed);
}

// The standard painter has no hot button. After the hot-tracking painter is set, the hot button
// follows the pointer. After the pointer moves over the form outside the calculator and 50 ms
// pass, there is no hot button.
TEST_F(TqvCalculatorInputTest, HotButtonFollowsThePointerWithAHotTrackingPainter) {
  MoveTo(C(), Centre(cbNum5));
  EXPECT_EQ(C()->GetHotButton(), cbNone);  // the standard painter has no hot buttons
  C()->Painter = TqvUltraFlatLookAndFeelPainter::Class();
  MoveTo(C(), Centre(cbNum4));
  EXPECT_EQ(C()->GetHotButton(), cbNum4);
  MoveTo(C(), Centre(cbNum6));
  EXPECT_EQ(C()->GetHotButton(), cbNum6);
  MoveTo(FForm, {390, 290});
  Wait(50);
  EXPECT_EQ(C()->GetHotButton(), cbNone);
}

// A calculator marked as a popup carries out the click (display "3") without taking the focus from
// the first calculator.
TEST_F(TqvCalculatorInputTest, PopupCalculatorLeavesTheFocusWhereItIs) {
  auto* other = Add<TTestCalculator>(FForm, Bounds(220, 10, 198, 131));
  other->SetIsPopup(true);
  Pump();
  Click(other, RectCentre(other->GetButton(cbNum3).Bounds));
  EXPECT_TRUE(C()->Focused());
  EXPECT_EQ(other->Display, "3");
}

TEST_F(TqvCalculatorInputTest, EqualsIsDrawnAsTheDefaultButtonWhileFocused) {
  // The standard painter frames the default button in black; a normal one starts with its
  // highlight edge.
  auto corner = [&](TqvCalcButtonKind k) {
    // Repaints, then reads the form's window surface. The button's top-left corner is taken to
    // screen coordinates and then to surface coordinates by subtracting the window origin. The
    // mask keeps only the colour bits.
    C()->Repaint();
    Pump();
    const TSurface* s = Headless::WindowSurface(FForm->GetHandle());
    RECT win;
    GetWindowRect(FForm->GetHandle(), &win);
    const TPoint p = C()->ClientToScreen(C()->GetButton(k).Bounds.TopLeft());
    return s->Row(p.Y - win.Top)[p.X - win.Left] & 0xFFFFFF;
  };
  // The "=" corner must be black only while this calculator has the focus. Once another calculator
  // takes the focus, it is drawn like any other button.
  ASSERT_TRUE(C()->Focused());
  EXPECT_EQ(corner(cbEqual), 0x000000u);
  EXPECT_NE(corner(cbAdd), 0x000000u);
  auto* other = Add<TTestCalculator>(FForm, Bounds(220, 10, 198, 131));
  other->SetFocus();
  Pump();
  EXPECT_EQ(corner(cbEqual), corner(cbAdd));
}

}  // namespace
