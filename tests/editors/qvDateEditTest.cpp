// The date editor under both pinned locales and the pinned clock (Wednesday, 18 March 2026,
// 10:30): display texts by input kind, validation of typed texts as a table (smart words, the
// error policies, the bounds only when they differ), the kept time part and an explicit midnight,
// the integer date without SaveTime, and the Date property of values that are no date.
#include "editors/qvDateEdit.h"
#include "editors/qvEditDataRegisteredRepositoryItems.h"
#include "lookandfeel/qvButtons.h"
#include "platform/rtl/DateTime.h"
#include "qvExtendedEditorsTestSupport.h"
#include "qvTextEditTestSupport.h"

namespace {

// Builds a date-time from a calendar date plus hours and minutes, with seconds and milliseconds
// zero. For example, DT(2024, 3, 1, 10, 30) is the date of 1 March 2024 plus 10.5 / 24 = 0.4375 of
// a day.
TDateTime DT(Word y, Word m, Word d, Word h, Word n) { return EncodeDate(y, m, d) + EncodeTime(h, n, 0, 0); }

// ---------------------------------------------------------------------------------------------
// Display texts

struct TDateTextCase {
  TTestLocale Locale;
  TqvInputKind Kind;
  bool ShowTime;
  Variant Value;
  // Passed as the focused argument of PrepareDisplayValue; the editing and display texts may
  // differ by it.
  bool Focused;
  const char* Text;
};

// Names a case in gtest's failure output: the locale, the input kind as a number, " date only"
// when ShowTime is off, the value's text and " focused".
std::ostream& operator<<(std::ostream& os, const TDateTextCase& c) {
  return os << LocaleName(c.Locale) << " kind " << Integer(c.Kind) << (c.ShowTime ? "" : " date only") << " "
            << VarToStr(c.Value) << (c.Focused ? " focused" : "");
}

class DateEditText : public ::testing::TestWithParam<TDateTextCase> {};

// Each case gets its own locale and clock guard and fresh properties with no owner. Only the input
// kind and ShowTime are set, so everything else stays at its default. PrepareDisplayValue must not
// throw even for a value that is no date.
TEST_P(DateEditText, PreparedText) {
  const TDateTextCase& c = GetParam();
  TTestLocaleAndClock locale(c.Locale);
  TOwned<TqvDateEditProperties> properties = MakeOwned<TqvDateEditProperties>(nullptr);
  properties->SetInputKind(c.Kind);
  properties->SetShowTime(c.ShowTime);
  Variant text;
  EXPECT_NO_THROW(properties->PrepareDisplayValue(c.Value, text, c.Focused));
  EXPECT_EQ(VarToStr(text), String(c.Text));
}

// Under ShowTime, a whole date at midnight shows without a time (third case), while a value with
// 10:30 shows it. An Integer value is read as a date, so 46099 expects 18.03.2026. Null gives an
// empty text, and a string that is no date is shown as it stands.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateEditText,
    ::testing::Values(
        TDateTextCase{lcEnglishUS, ikStandard, true, VarFromDateTime(kTestNow), false, "3/18/2026 10:30:00 AM"},
        TDateTextCase{lcEnglishUS, ikStandard, false, VarFromDateTime(kTestNow), false, "3/18/2026"},
        TDateTextCase{lcEnglishUS, ikStandard, true, VarFromDateTime(D(2026, 3, 18)), false, "3/18/2026"},
        TDateTextCase{lcEnglishUS, ikStandard, true, VarFromDateTime(kTestNow), true, "3/18/2026 10:30:00 AM"},
        TDateTextCase{lcEnglishUS, ikRegExpr, true, VarFromDateTime(D(2026, 3, 18)), true, "3/18/2026"},
        TDateTextCase{lcGerman, ikStandard, true, VarFromDateTime(kTestNow), false, "18.03.2026 10:30:00"},
        TDateTextCase{lcGerman, ikRegExpr, false, Integer(46099), true, "18.03.2026"},
        TDateTextCase{lcEnglishUS, ikStandard, true, Null(), false, ""},
        TDateTextCase{lcEnglishUS, ikRegExpr, true, Null(), true, ""},
        TDateTextCase{lcEnglishUS, ikStandard, true, String("n/a"), false, "n/a"}));

// Fresh properties default to ikRegExpr with the format controller's extended regular-expression
// mask. ikMask switches to the standard mask, and ikStandard leaves the editor unmasked. The class
// must also be registered under its name.
TEST(DateEditProperties, InputKindChoosesTheMask) {
  TTestLocaleAndClock locale;
  TOwned<TqvDateEditProperties> properties = MakeOwned<TqvDateEditProperties>(nullptr);
  EXPECT_EQ(properties->GetInputKind(), ikRegExpr);
  EXPECT_EQ(properties->GetMaskKind(), emkRegExprEx);
  EXPECT_EQ(properties->GetEditMask(), GetFormatController()->RegExprDateEditMask);
  properties->SetInputKind(ikMask);
  EXPECT_EQ(properties->GetMaskKind(), emkStandard);
  EXPECT_EQ(properties->GetEditMask(), GetFormatController()->StandardDateEditMask);
  properties->SetInputKind(ikStandard);
  EXPECT_FALSE(properties->IsMasked());
  EXPECT_NE(GetRegisteredEditProperties()->FindByClassName("TqvDateEditProperties"), nullptr);
}

// Both date-time and SQL time-stamp values must get a default repository item whose properties
// derive from the date edit properties.
TEST(DateEditProperties, DefaultEditorOfDateTimeAndTimeStampValues) {
  for (TqvValueTypeClass type : {TqvDateTimeValueType::Class(), TqvSQLTimeStampValueType::Class()}) {
    TqvEditRepositoryItem* item = GetDefaultEditDataRepositoryItems()->GetItem(type);
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->GetProperties()->InheritsFrom(&TqvDateEditProperties::StaticClass()));
  }
}

// ---------------------------------------------------------------------------------------------
// The editor

class DateEdit : public TTextEditTest {
 protected:
  // ikStandard leaves the editor unmasked, so Commit can type texts such as "3/45/2026" or
  // "nonsense" character by character.
  void SetUp() override {
    TTextEditTest::SetUp();
    Edit = NewTextEdit<TqvDateEdit>(false, Rect(10, 10, 200, 32));
    Edit->GetProperties()->SetInputKind(ikStandard);
    ShowForm();
  }
  TqvCustomDateEditProperties* P() const { return Edit->GetProperties(); }
  // Types a text over the whole text and leaves the editor.
  void Commit(const char* AText) {
    // Selecting everything and deleting it first makes the typed text replace the old one rather
    // than insert into it. FocusOther then takes the focus away, and leaving the editor is what
    // the commit tests check the outcome of.
    Focus(Edit);
    Edit->SelectAll();
    Press(VK_DELETE);
    Type(AText);
    FocusOther();
  }

  // Pins the locale and the clock for every test of this fixture; with its default argument, texts
  // read in the US form, such as 3/1/2024.
  TTestLocaleAndClock Locale;
  TqvDateEdit* Edit = nullptr;
};

struct TDateCommitCase {
  const char* Typed;
  TDateOnError OnError;
  // Equal bounds, such as 0 and 0, put no bound on the date.
  TDateTime Min, Max;
  // When set, exactly one error with this localized text is expected.
  const TResourceString* Error;  // nullptr: accepted
  TDateTime Date;                // afterwards (NullDate: Null)
};

std::ostream& operator<<(std::ostream& os, const TDateCommitCase& c) {
  return os << '"' << c.Typed << "\" on error " << Integer(c.OnError);
}

class DateEditCommit : public DateEdit, public ::testing::WithParamInterface<TDateCommitCase> {};

// Every case starts from 10 January 2026, so a rejected text under deNoChange must leave exactly
// that date behind.
TEST_P(DateEditCommit, LeavingTheEditor) {
  const TDateCommitCase& c = GetParam();
  P()->SetDateOnError(c.OnError);
  P()->SetMaxDate(c.Max);
  P()->SetMinDate(c.Min);
  Edit->SetDate(D(2026, 1, 10));
  Commit(c.Typed);
  if (c.Error) {
    ASSERT_EQ(Errors.size(), 1u);
    EXPECT_EQ(Errors.front(), GetLocalizedResourceString(c.Error));
  } else {
    // The message after << is only built when the expectation fails, and then Errors has at least
    // one entry.
    EXPECT_TRUE(Errors.empty()) << Errors.front();
  }
  if (c.Date == NullDate)
    EXPECT_TRUE(VarIsNull(Edit->GetEditValue())) << VarToStr(Edit->GetEditValue());
  else
    EXPECT_EQ(Edit->GetDate(), c.Date);
}

// Smart words count from the pinned 18 March 2026: bom is 1 March and eom is 31 March. Day 45 is
// invalid: deNoChange reports the error and keeps 10 January, deToday gives 18 March silently, and
// deNull gives Null, even with bounds set. 5 March 2027 lies outside the 2026 bounds. An empty
// text is Null and passes the bounds.
INSTANTIATE_TEST_SUITE_P(
    Texts, DateEditCommit,
    ::testing::Values(TDateCommitCase{"3/5/2026", deNoChange, 0, 0, nullptr, D(2026, 3, 5)},
                      TDateCommitCase{"today", deNoChange, 0, 0, nullptr, D(2026, 3, 18)},
                      TDateCommitCase{"yesterday", deNoChange, 0, 0, nullptr, D(2026, 3, 17)},
                      TDateCommitCase{"bom", deNoChange, 0, 0, nullptr, D(2026, 3, 1)},
                      TDateCommitCase{"eom", deNoChange, 0, 0, nullptr, D(2026, 3, 31)},
                      TDateCommitCase{"", deNoChange, 0, 0, nullptr, NullDate},
                      TDateCommitCase{"3/45/2026", deNoChange, 0, 0, &sqvDateEditInvalidDate, D(2026, 1, 10)},
                      TDateCommitCase{"3/45/2026", deToday, 0, 0, nullptr, D(2026, 3, 18)},
                      // The null date is an empty editor: Null, never a date with a time added.
                      TDateCommitCase{"3/45/2026", deNull, 0, 0, nullptr, NullDate},
                      TDateCommitCase{"3/45/2026", deNull, D(2026, 1, 1), D(2026, 12, 31), nullptr, NullDate},
                      TDateCommitCase{"3/5/2027", deNoChange, D(2026, 1, 1), D(2026, 12, 31), &sqvEditValueOutOfBounds,
                                      D(2026, 1, 10)},
                      TDateCommitCase{"", deNoChange, D(2026, 1, 1), D(2026, 12, 31), nullptr, NullDate},
                      // Equal bounds bound nothing.
                      TDateCommitCase{"3/5/1850", deNoChange, 0, 0, nullptr, D(1850, 3, 5)}));

// With the typed text unreadable, the handler replaces the value and clears AError. Neither the
// deNull policy nor an error message applies, and the string "3/1/2026" becomes 1 March 2026.
TEST_F(DateEdit, OnValidateDecidesInsteadOfThePolicy) {
  P()->SetDateOnError(deNull);
  P()->OnValidate = [](TObject*, Variant& AValue, TCaption& AText, bool& AError) {
    if (AError) {
      AValue = String("3/1/2026");
      AError = false;
    }
    AText = "never shown";
  };
  Commit("nonsense");
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Edit->GetDate(), D(2026, 3, 1));
}

// With ShowTime off, only the date is shown and typed. The 10:30 of the earlier value must be
// added to the new date, and the float sum is compared with a tolerance.
TEST_F(DateEdit, ATypedDateKeepsTheTimeOfTheValue) {
  P()->SetShowTime(false);
  Edit->SetDate(DT(2024, 3, 1, 10, 30));
  EXPECT_EQ(Edit->GetText(), "3/1/2024");
  Commit("3/5/2024");
  EXPECT_NEAR(Edit->GetDate(), DT(2024, 3, 5, 10, 30), 1e-9);
}

// Here the text carries a time. Typing 12:00:00 AM explicitly gives midnight instead of keeping
// 10:30.
TEST_F(DateEdit, AnExplicitMidnightIsKept) {
  Edit->SetDate(DT(2024, 3, 1, 10, 30));
  EXPECT_EQ(Edit->GetText(), "3/1/2024 10:30:00 AM");
  Commit("3/5/2024 12:00:00 AM");
  EXPECT_EQ(Edit->GetDate(), D(2024, 3, 5));
}

// -1.4375 is one day before the base plus a fraction counted backwards. The new date D(1899, 12,
// 20) is -10, so the expected value is -10.4375, not -9.5625.
TEST_F(DateEdit, BeforeTheBaseDateTheTimeCountsBackwards) {
  P()->SetShowTime(false);
  Edit->SetDate(-1 - 0.4375);  // 29 December 1899, 10:30
  Commit("12/20/1899");
  EXPECT_NEAR(Edit->GetDate(), D(1899, 12, 20) - 0.4375, 1e-9);
}

// Without SaveTime, the edit value becomes a varInteger holding only the date, and the saved time
// is 0.
TEST_F(DateEdit, WithoutSaveTimeTheValueIsTheIntegerDate) {
  P()->SetSaveTime(false);
  Edit->SetDate(DT(2024, 3, 1, 10, 30));
  EXPECT_EQ(VarType(Edit->GetEditValue()), varInteger);
  EXPECT_EQ(Edit->GetDate(), D(2024, 3, 1));
  EXPECT_EQ(Edit->GetSavedTime(), 0);
}

// Both Null and a string that is no date read as NullDate, and the string stays visible as text.
// Setting NullDate after a real date clears the value to Null.
TEST_F(DateEdit, DateOfNullOrOfAValueThatIsNoDateIsTheNullDate) {
  Edit->SetEditValue(Null());
  EXPECT_EQ(Edit->GetDate(), NullDate);
  Edit->SetEditValue(String("n/a"));
  EXPECT_EQ(Edit->GetDate(), NullDate);
  EXPECT_EQ(Edit->GetText(), "n/a");
  Edit->SetDate(D(2026, 3, 18));
  Edit->SetDate(NullDate);
  EXPECT_TRUE(VarIsNull(Edit->GetEditValue()));
}

// The regular-expression mask must let the word through. Once it is committed, the text shows the
// formatted date.
TEST_F(DateEdit, SmartWordsTypeThroughTheRegularExpressionMask) {
  P()->SetInputKind(ikRegExpr);
  Commit("today");
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(Edit->GetDate(), D(2026, 3, 18));
  EXPECT_EQ(Edit->GetText(), "3/18/2026");
}

}  // namespace

namespace {

// ---------------------------------------------------------------------------------------------
// The drop-down calendar

class DateEditPopup : public DateEdit {
 protected:
  // A failing ASSERT here returns from Open only, so the test would go on with a closed popup.
  void Open() {
    Focus(Edit);
    Press(VK_F4);
    ASSERT_TRUE(Edit->GetDroppedDown());
  }
};

// With no date, the calendar selects today and starts at the first of that month. GetDateAtPopup
// keeps NullDate, and Escape leaves the value Null.
TEST_F(DateEditPopup, AnEmptyEditorShowsAndSelectsToday) {
  Edit->SetDate(NullDate);
  Open();
  EXPECT_EQ(Edit->GetCalendar()->GetSelectDate(), D(2026, 3, 18));
  EXPECT_EQ(Edit->GetCalendar()->GetFirstDate(), D(2026, 3, 1));
  EXPECT_EQ(Edit->GetDateAtPopup(), NullDate);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_TRUE(VarIsNull(Edit->GetEditValue()));
}

// Four Right presses move from 1 to 5 March, and Enter accepts. The 10:30 survives into both the
// value and the window text, and leaving the editor afterwards neither errors nor changes the
// value.
TEST_F(DateEditPopup, ADayChosenByKeysKeepsTheTimeOfTheValue) {
  Edit->SetDate(DT(2024, 3, 1, 10, 30));
  Open();
  EXPECT_EQ(Edit->GetCalendar()->GetSelectDate(), D(2024, 3, 1));
  for (int i = 0; i < 4; ++i) Press(VK_RIGHT);
  Press(VK_RETURN);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_NEAR(Edit->GetDate(), DT(2024, 3, 5, 10, 30), 1e-9);
  EXPECT_EQ(WindowText(Edit), "3/5/2024 10:30:00 AM");
  FocusOther();
  EXPECT_TRUE(Errors.empty());
  EXPECT_NEAR(Edit->GetDate(), DT(2024, 3, 5, 10, 30), 1e-9);
}

// Pressing inside a cell selects some other day. Moving 20 pixels past the calendar's right edge
// restores the editor's date, so releasing there leaves the value unchanged.
TEST_F(DateEditPopup, ADragThatLeavesTheCalendarSelectsTheEditorsDateAgain) {
  Edit->SetDate(DT(2024, 3, 1, 10, 30));
  Open();
  TqvPopupCalendar* calendar = Edit->GetCalendar();
  const TRect cell = calendar->GetCellRect(2, 3);
  Down(calendar, {(cell.Left + cell.Right) / 2, (cell.Top + cell.Bottom) / 2});
  EXPECT_NE(calendar->GetSelectDate(), D(2024, 3, 1));
  MoveTo(calendar, {calendar->GetWidth() + 20, 5});
  EXPECT_EQ(calendar->GetSelectDate(), D(2024, 3, 1));
  Up();
  EXPECT_NEAR(Edit->GetDate(), DT(2024, 3, 1, 10, 30), 1e-9);
}

// A day moved to and then dismissed with Escape is discarded. Pump runs pending messages before
// the popup and the value are checked after the click on Clear.
TEST_F(DateEditPopup, ClearGivesNullAndEscapeChangesNothing) {
  Edit->SetDate(D(2024, 3, 1));
  Open();
  Press(VK_RIGHT);
  Press(VK_ESCAPE);
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_EQ(Edit->GetDate(), D(2024, 3, 1));
  Open();
  TqvButton* clear = Edit->GetCalendar()->GetClearButton();
  Click(clear, {clear->GetWidth() / 2, clear->GetHeight() / 2});
  Pump();
  EXPECT_FALSE(Edit->GetDroppedDown());
  EXPECT_TRUE(VarIsNull(Edit->GetEditValue()));
}

// Only the Today bit is set, so Clear is hidden. The editor's look-and-feel kind decides whether
// the calendar is flat and what kind its buttons take: lfStandard is not flat, lfUltraFlat is.
TEST_F(DateEditPopup, TheCalendarTakesTheDateButtonsAndTheHeaderLook) {
  P()->SetDateButtons(DateButtonBit(btnToday));
  Edit->GetStyle()->GetLookAndFeel()->SetKind(lfStandard);
  Open();
  EXPECT_TRUE(Edit->GetCalendar()->GetTodayButton()->GetVisible());
  EXPECT_FALSE(Edit->GetCalendar()->GetClearButton()->GetVisible());
  EXPECT_FALSE(Edit->GetCalendar()->GetFlat());
  EXPECT_EQ(Edit->GetCalendar()->GetTodayButton()->GetLookAndFeel()->GetEffectiveKind(), lfStandard);
  Press(VK_ESCAPE);
  Edit->GetStyle()->GetLookAndFeel()->SetKind(lfUltraFlat);
  Open();
  EXPECT_TRUE(Edit->GetCalendar()->GetFlat());
  EXPECT_EQ(Edit->GetCalendar()->GetTodayButton()->GetLookAndFeel()->GetEffectiveKind(), lfUltraFlat);
}

}  // namespace
