// The calculator editor under both pinned locales: the typed-character check as a table and
// through real typing, validation of the committed text, and the drop-down calculator (its
// display is the editor's text; Enter, "=" with QuickClose, Esc restoring the text of the
// opening, the Error state turned into 0 and left on the next opening with the memory kept).
#include "editors/qvCalcEdit.h"
#include "qvDropDownTestSupport.h"
#include "qvExtendedEditorsTestSupport.h"

namespace {

// With the default precision the maximum length is 15, and at precision 5 it is 7; both fit
// precision plus two. The last check looks the properties class up by its class name in the
// registry, so an editor can be created from that name.
TEST(CalcEditProperties, PrecisionSetsMaxLengthAndTheKindIsRegistered) {
  TOwned<TqvCalcEditProperties> properties = MakeOwned<TqvCalcEditProperties>(nullptr);
  EXPECT_EQ(properties->GetMaxLength(), 15);
  properties->SetPrecision(5);
  EXPECT_EQ(properties->GetMaxLength(), 7);
  EXPECT_FALSE(properties->GetPopupSizeable());
  EXPECT_FALSE(properties->GetImmediateDropDown());
  EXPECT_TRUE(properties->PostValueOnPopupClosed());
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TqvCalcEditProperties"), nullptr);
}

// One row of the typed-character table: the locale in force, the text before the key, the
// selection as start and length, the key, and whether the properties accept it.
struct TCharCase {
  TTestLocale Locale;
  const char* Text;
  Integer SelStart, SelLength;
  char Key;
  bool Accepted;
};

// Gives each row a readable name in gtest failure output, such as the locale, the quoted text, the
// selection and the key.
std::ostream& operator<<(std::ostream& os, const TCharCase& c) {
  return os << LocaleName(c.Locale) << " \"" << c.Text << "\" at " << c.SelStart << "+" << c.SelLength << " '"
            << c.Key << "'";
}

class CalcEditChar : public ::testing::TestWithParam<TCharCase> {};

// Calls IsValidTypedChar directly, without a window. The locale scope pins the decimal separator
// for this row only, and precision 3 allows three digits in all.
TEST_P(CalcEditChar, PrecisionThree) {
  const TCharCase& c = GetParam();
  TTestLocaleScope locale(c.Locale);
  TOwned<TqvCalcEditProperties> properties = MakeOwned<TqvCalcEditProperties>(nullptr);
  properties->SetPrecision(3);
  EXPECT_EQ(properties->IsValidTypedChar(c.Text, c.SelStart, c.SelLength, c.Key), c.Accepted);
}

// At precision 3, "1.2" takes a third digit but "1.23" refuses a fourth. A minus is taken only
// into an empty text or over a selection that covers the whole text, and never after a digit.
// After a digit 'e' passes and 'x' does not. The German locale takes ',' and refuses '.'.
INSTANTIATE_TEST_SUITE_P(Table, CalcEditChar,
                         ::testing::Values(TCharCase{lcEnglishUS, "1.2", 3, 0, '3', true},
                                           TCharCase{lcEnglishUS, "1.23", 4, 0, '4', false},  // a fourth digit
                                           TCharCase{lcEnglishUS, "0.123", 5, 0, '4', false},  // a fourth decimal
                                           TCharCase{lcEnglishUS, "123", 3, 0, '4', false},
                                           TCharCase{lcEnglishUS, "", 0, 0, '-', true},
                                           TCharCase{lcEnglishUS, "12", 0, 2, '-', true},  // over a full selection
                                           TCharCase{lcEnglishUS, "1", 1, 0, '-', false},
                                           TCharCase{lcEnglishUS, "1", 1, 0, 'e', true},
                                           TCharCase{lcEnglishUS, "1", 1, 0, 'x', false},
                                           TCharCase{lcGerman, "1", 1, 0, ',', true},
                                           TCharCase{lcGerman, "1", 1, 0, '.', false}));

// Each test gets a calculator editor on a shown form. Open focuses it, presses F4 and pumps
// messages, then asserts that the drop-down really opened before the test types into it.
class CalcEdit : public TDropDownTest {
 protected:
  void SetUp() override {
    TDropDownTest::SetUp();
    Edit = NewTextEdit<TqvCalcEdit>();
    ShowForm();
  }
  // Returns the editor's properties as the custom calculator properties, so tests can set
  // precision, QuickClose and BeepOnError on them.
  TqvCustomCalcEditProperties* P() const { return Edit->GetProperties(); }
  void Open() {
    Focus(Edit);
    Press(VK_F4);
    Pump();
    ASSERT_TRUE(Edit->GetDroppedDown());
  }

  // Pins the locale and the clock for the fixture. The typing test switches it per row with Use.
  TTestLocaleAndClock Locale;
  TqvCalcEdit* Edit = nullptr;
};

// One typing row: the locale, the characters typed one by one, the expected window text, and how
// many beeps the refused characters caused.
struct TCalcEditTypedCase {
  TTestLocale Locale;
  const char* Typed;
  const char* Text;
  Integer Beeps;
};

std::ostream& operator<<(std::ostream& os, const TCalcEditTypedCase& c) {
  return os << LocaleName(c.Locale) << " typed \"" << c.Typed << "\"";
}

class CalcEditTyping : public CalcEdit, public ::testing::WithParamInterface<TCalcEditTypedCase> {};

// Beeps are counted as a difference from the count taken just before typing, so beeps from setup
// do not count. Precision 3 is set before focusing so that it applies to the typed text.
TEST_P(CalcEditTyping, TypedTextAndBeeps) {
  const TCalcEditTypedCase& c = GetParam();
  Locale.Use(c.Locale);
  P()->SetPrecision(3);
  Focus(Edit);
  const Integer beeps = Headless::BeepCount();
  Type(c.Typed);
  EXPECT_EQ(WindowText(Edit), String(c.Text));
  EXPECT_EQ(Headless::BeepCount() - beeps, c.Beeps);
}

// A comma typed under the US locale and a period typed under German both become that locale's
// separator, with no beep. For "1.2345" at precision 3 the fourth and fifth digits are refused
// with a beep each, which gives "1.23" and two beeps. A second minus or a letter costs one beep
// each.
INSTANTIATE_TEST_SUITE_P(Typed, CalcEditTyping,
                         ::testing::Values(TCalcEditTypedCase{lcEnglishUS, "12,5", "12.5", 0},
                                           TCalcEditTypedCase{lcGerman, "12.5", "12,5", 0},
                                           TCalcEditTypedCase{lcEnglishUS, "1.2345", "1.23", 2},
                                           TCalcEditTypedCase{lcEnglishUS, "-1-", "-1", 1},
                                           TCalcEditTypedCase{lcEnglishUS, "7a", "7", 1}));

// One commit row: the text typed into an emptied editor, whether leaving the editor reports an
// error, and the edit value that must remain.
struct TCalcEditCommitCase {
  const char* Typed;
  bool Error;
  Variant Value;
};

std::ostream& operator<<(std::ostream& os, const TCalcEditCommitCase& c) { return os << '"' << c.Typed << '"'; }

class CalcEditCommit : public CalcEdit, public ::testing::WithParamInterface<TCalcEditCommitCase> {};

// A text that is no number is refused and the previous value kept, never stored as no value.
TEST_P(CalcEditCommit, LeavingTheEditor) {
  const TCalcEditCommitCase& c = GetParam();
  Edit->SetValue(5);
  Focus(Edit);
  Edit->SelectAll();
  Press(VK_DELETE);
  Type(c.Typed);
  FocusOther();
  EXPECT_EQ(!Errors.empty(), c.Error);
  EXPECT_TRUE(VarEqualsExact(Edit->GetEditValue(), c.Value)) << VarToStr(Edit->GetEditValue());
}

// "2.5" is stored as 2.5, and an empty text is stored as Null. "-" and "1e" both get past the
// typed-character check, but they are refused on leaving, and 5.0 stays. The comparison uses
// VarEqualsExact, so 5.0 must stay a floating value.
INSTANTIATE_TEST_SUITE_P(Texts, CalcEditCommit,
                         ::testing::Values(TCalcEditCommitCase{"2.5", false, 2.5},
                                           TCalcEditCommitCase{"", false, Null()}, TCalcEditCommitCase{"-", true, 5.0},
                                           TCalcEditCommitCase{"1e", true, 5.0}));

// An empty text holds a null edit value, yet GetValue reports 0 for it.
TEST_F(CalcEdit, EmptyTextIsNullAndValueZero) {
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->GetValue(), 0);
  EXPECT_EQ(Edit->GetText(), "");
}

// While the calculator is dropped down, the keys reach the calculator, and its display is the
// editor's window text. After "2+3" the text shows the right operand 3. Enter evaluates to 5 and
// closes, and leaving the editor then stores 5.
TEST_F(CalcEdit, TheCalculatorWorksOnTheEditorsTextAndEnterCloses) {
  Open();
  Type("2+3");
  EXPECT_EQ(WindowText(Edit), "3");
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(WindowText(Edit), "5");
  FocusOther();
  EXPECT_EQ(Edit->GetValue(), 5);
}

// With QuickClose off, "=" computes 8 and leaves the calculator open. Escape closes it. After
// QuickClose is set, the same keys compute 8 and close it.
TEST_F(CalcEdit, EqualsClosesOnlyWithQuickClose) {
  Open();
  Type("2*4=");
  EXPECT_TRUE(Edit->GetDroppedDown());
  EXPECT_EQ(WindowText(Edit), "8");
  Press(VK_ESCAPE);
  P()->SetQuickClose(true);
  Open();
  Type("2*4=");
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(WindowText(Edit), "8");
}

// After "9*9" the text shows the right operand 9. Escape closes and puts back "7", the text at the
// moment of opening. Leaving the editor then reports no error, and the value is still 7.
TEST_F(CalcEdit, EscapeGivesTheTextOfTheOpeningBack) {
  Edit->SetValue(7);
  Open();
  Type("9*9");
  EXPECT_EQ(WindowText(Edit), "9");
  Press(VK_ESCAPE);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(WindowText(Edit), "7");
  FocusOther();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Edit->GetValue(), 7);
}

// Ctrl+M stores 5 in the memory and leaves the calculator open. Then 5/0= shows the localized
// error text, and Enter closes and turns that text into value 0. On the next opening the
// calculator is Ready again while the memory still holds 5, and a typed 4 replaces the display.
// The last Enter closes the calculator again.
TEST_F(CalcEdit, AnErrorBecomesZeroAndTheNextOpeningStartsAfreshWithTheMemory) {
  Open();
  Type("5");
  Press('M', ksCtrl);  // memory store; its character closes nothing
  EXPECT_TRUE(Edit->GetDroppedDown());
  Type("/0=");
  EXPECT_EQ(WindowText(Edit), GetLocalizedResourceString(&sqvCalcError));
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(Edit->GetValue(), 0);
  Open();
  EXPECT_EQ(Edit->GetCalculator()->GetState(), TqvCalcState::Ready);
  EXPECT_EQ(Edit->GetCalculator()->GetMemory(), 5);
  Type("4");
  EXPECT_EQ(WindowText(Edit), "4");
  Press(VK_RETURN);
}

// Precision and BeepOnError set on the properties are passed on to the editor's calculator without
// it being opened.
TEST_F(CalcEdit, PrecisionFollowsIntoTheCalculator) {
  P()->SetPrecision(5);
  P()->SetBeepOnError(false);
  EXPECT_EQ(Edit->GetCalculator()->GetPrecision(), 5);
  EXPECT_FALSE(Edit->GetCalculator()->GetBeepOnError());
}

}  // namespace
