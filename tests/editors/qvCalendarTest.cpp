// The month calendar under the pinned clock and both pinned locales: the 42-cell grid and its
// week columns, the shown month following the selection, keys, clicks and drag selection, the
// arrow auto-repeat on the fake clock, the null date, navigation kept inside years 1..9999, and
// the drop-down calendar's keys.
#include "core/qvFormats.h"
#include "editors/qvCalendar.h"
#include "lookandfeel/qvButtons.h"
#include "lookandfeel/qvControlsTestSupport.h"
#include "platform/rtl/DateTime.h"
#include "qvExtEditorsTestSupport.h"
#include "qvExtendedEditorsTestSupport.h"
#include "support/ControlPixels.h"

namespace {

// A null date prints as "null", so a mismatch reads plainly in the output. Any other date prints
// as year-month-day.
std::string DateText(TDateTime date) {
  if (date == NullDate) return "null";
  return std::string(FormatDateTime("yyyy-mm-dd", date));
}

// The pinned locale and clock are created after the base setup and destroyed only after the base
// teardown, so they stay in force for the whole test.
class TqvCalendarTest : public TqvControlsTest {
 protected:
  void SetUp() override {
    TqvControlsTest::SetUp();
    FLocaleAndClock = std::make_unique<TTestLocaleAndClock>();
  }
  void TearDown() override {
    TqvControlsTest::TearDown();
    FLocaleAndClock.reset();
  }
  void UseLocale(TTestLocale l) { FLocaleAndClock->Use(l); }
  // The form is 400x300 and the calendar is given only 10x10. The calendar sizes itself from its
  // font, and it takes the focus so that key presses reach it.
  template <class T = TqvCustomCalendar>
  T* NewCalendar() {
    FForm = NewForm(400, 300);
    auto* c = Add<T>(FForm, Bounds(10, 10, 10, 10));
    Show(FForm);
    c->SetFocus();
    Pump();
    return c;
  }
  // The day offset from the first visible date gives the cell as row i/7 and column i%7. For
  // example, March 2026 in US weeks starts at 22 February, so 26 March is offset 32, which is row
  // 4, column 4.
  TPoint CellPoint(TqvCustomCalendar* c, TDateTime date) {
    const Integer i = Integer(date - c->GetFirstVisibleDate());
    return RectCentre(c->GetCellRect(i / 7, i % 7));
  }


  TForm* FForm = nullptr;

 private:
  std::unique_ptr<TTestLocaleAndClock> FLocaleAndClock;
};

// The clock is pinned to 18 March 2026, so a new calendar selects that day and shows March from
// the 1st to the 31st.
TEST_F(TqvCalendarTest, StartsOnTodayInTodaysMonth) {
  auto* c = NewCalendar();
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-18");
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-03-01");
  EXPECT_EQ(DateText(c->GetLastDate()), "2026-03-31");
}

// ---------------------------------------------------------------------------------------------
// The grid

struct TGridCase {
  TTestLocale Locale;
  Byte FirstDayOfWeek;  // the locale's value: 0 Monday .. 6 Sunday
  TDateTime Month;
  const char* FirstVisible;
  const char* LastVisible;
};

std::ostream& operator<<(std::ostream& os, const TGridCase& c) {
  return os << LocaleName(c.Locale) << " first day " << int(c.FirstDayOfWeek) << " " << DateText(c.Month);
}

class TqvCalendarGridTest : public TqvCalendarTest, public ::testing::WithParamInterface<TGridCase> {};

// The locale's settings are copied with only the first weekday changed. Update makes the format
// controller read them again before the calendar is created. A date nine days into the month must
// snap back to the 1st of that month. The grid always spans 42 days, so the last visible date is
// 41 days after the first, and the first visible date sits in column 0.
TEST_P(TqvCalendarGridTest, ShowsFortyTwoCellsFromTheFirstWeekday) {
  const TGridCase& g = GetParam();
  TFormatSettings fs = LocaleSettings(g.Locale);
  fs.FirstDayOfWeek = g.FirstDayOfWeek;
  TFormatSettingsScope scope(fs);
  GetFormatController()->Update();
  auto* c = NewCalendar();
  c->SetFirstDate(g.Month + 9);
  EXPECT_EQ(DateText(c->GetFirstDate()), DateText(g.Month));
  EXPECT_EQ(DateText(c->GetFirstVisibleDate()), g.FirstVisible);
  EXPECT_EQ(DateText(c->GetLastVisibleDate()), g.LastVisible);
  EXPECT_EQ(c->GetLastVisibleDate() - c->GetFirstVisibleDate(), 41);
  EXPECT_EQ(c->ColumnOfDate(c->GetFirstVisibleDate()), 0);
}

// 1 March 2026 is a Sunday, 1 June 2026 a Monday, 1 August 2026 a Saturday.
INSTANTIATE_TEST_SUITE_P(
    Months, TqvCalendarGridTest,
    ::testing::Values(TGridCase{lcEnglishUS, 6, D(2026, 3, 1), "2026-02-22", "2026-04-04"},  // starts on Sunday
                      TGridCase{lcEnglishUS, 6, D(2026, 6, 1), "2026-05-31", "2026-07-11"},
                      TGridCase{lcEnglishUS, 0, D(2026, 3, 1), "2026-02-23", "2026-04-05"},
                      TGridCase{lcGerman, 0, D(2026, 6, 1), "2026-05-25", "2026-07-05"},  // starts on Monday
                      TGridCase{lcGerman, 0, D(2026, 8, 1), "2026-07-27", "2026-09-06"},
                      TGridCase{lcGerman, 5, D(2026, 8, 1), "2026-07-25", "2026-09-04"},  // Saturday
                      TGridCase{lcGerman, 5, D(2026, 3, 1), "2026-02-28", "2026-04-10"},
                      TGridCase{lcEnglishUS, 6, D(2024, 2, 1), "2024-01-28", "2024-03-09"}));

// The column of a date follows the locale in force at the moment: the same calendar puts Sunday 22
// March in column 6 under German and in column 0 under US English.
TEST_F(TqvCalendarTest, GermanWeeksStartOnMonday) {
  UseLocale(lcGerman);
  auto* c = NewCalendar();
  EXPECT_EQ(c->ColumnOfDate(D(2026, 3, 16)), 0);  // Monday
  EXPECT_EQ(c->ColumnOfDate(D(2026, 3, 22)), 6);  // Sunday
  UseLocale(lcEnglishUS);
  EXPECT_EQ(c->ColumnOfDate(D(2026, 3, 22)), 0);
  EXPECT_EQ(c->ColumnOfDate(D(2026, 3, 21)), 6);
}

// Cell (2,3) is offset 17 from 22 February, which is 11 March. The title, the side margin, a point
// on the bottom edge of the last row, and a point outside all give NullDate.
TEST_F(TqvCalendarTest, DateAtPointIsTheCellsDateAndNullElsewhere) {
  auto* c = NewCalendar();
  EXPECT_EQ(DateText(c->DateAtPoint(RectCentre(c->GetCellRect(0, 0)))), "2026-02-22");
  EXPECT_EQ(DateText(c->DateAtPoint(RectCentre(c->GetCellRect(5, 6)))), "2026-04-04");
  EXPECT_EQ(DateText(c->DateAtPoint(RectCentre(c->GetCellRect(2, 3)))), "2026-03-11");
  EXPECT_EQ(c->DateAtPoint(RectCentre(c->GetTitleRect())), NullDate);
  EXPECT_EQ(c->DateAtPoint({1, c->GetCellRect(2, 0).Top}), NullDate);  // the side margin
  EXPECT_EQ(c->DateAtPoint({c->GetCellRect(5, 3).Left, c->GetCellRect(5, 3).Bottom}), NullDate);
  EXPECT_EQ(c->DateAtPoint({-5, -5}), NullDate);
}

// The width is 25 widths of the digit "0", and a column is 3 of them. Removing the date buttons
// makes the calendar lower. A larger font scales the calendar again after a pump.
TEST_F(TqvCalendarTest, SizeFollowsTheFontAndTheButtons) {
  auto* c = NewCalendar();
  TqvCanvas* canvas = c->GetCanvas();
  canvas->SetFont(c->GetFont());
  const Integer w0 = canvas->TextWidth("0");
  EXPECT_EQ(c->GetWidth(), 25 * w0);
  const Integer withButtons = c->GetHeight();
  c->SetDateButtons(0);
  Pump();
  EXPECT_LT(c->GetHeight(), withButtons);
  c->GetFont()->SetSize(14);
  Pump();
  canvas->SetFont(c->GetFont());
  EXPECT_EQ(c->GetWidth(), 25 * canvas->TextWidth("0"));
  EXPECT_EQ(c->GetColumnWidth(), 3 * canvas->TextWidth("0"));
}

// The header is a pixel higher when flat, the grid a pixel lower when not: either way the six
// weeks end one pixel above the bottom.
TEST_F(TqvCalendarTest, GridFitsAfterTheHeaderStyleChanges) {
  auto* c = NewCalendar();
  c->SetDateButtons(0);
  // Switching from raised to flat and back checks that the layout is recomputed in both
  // directions.
  for (bool flat : {false, true, false}) {
    c->SetFlat(flat);
    Pump();
    EXPECT_EQ(c->GetCellRect(5, 6).Bottom + 1, c->GetClientHeight()) << "flat " << flat;
    EXPECT_EQ(c->GetArrowRect(false).Bottom, c->GetHeaderHeight() - 2);
  }
}

// The client area is first painted directly through GDI with a marker colour, bypassing the
// control. After an invalidate and repaint, no pixel may still show that colour. The flat pass
// also shows the Today button, so the button area is covered too.
TEST_F(TqvCalendarTest, EveryPixelIsPaintedWithEitherHeaderStyle) {
  auto* c = NewCalendar();
  for (bool flat : {false, true}) {
    c->SetDateButtons(flat ? DateButtonBit(btnToday) : 0);
    c->SetFlat(flat);
    Pump();
    // What was shown before stays where the calendar does not paint.
    HDC dc = GetDC(c->GetHandle());
    HBRUSH soil = CreateSolidBrush(Headless::kUnpaintedColor);
    const TRect all = c->GetClientRect();
    FillRect(dc, &all, soil);
    DeleteObject(soil);
    ReleaseDC(c->GetHandle(), dc);
    c->Invalidate();
    Pump();
    Integer unpainted = 0;
    for (Integer y = 0; y < c->GetClientHeight(); ++y)
      for (Integer x = 0; x < c->GetClientWidth(); ++x)
        unpainted += ControlPixelOf(c, {x, y}) == TRgb{Headless::kUnpaintedColor};
    EXPECT_EQ(unpainted, 0) << "flat " << flat;
  }
}

// ---------------------------------------------------------------------------------------------
// Selection and the shown month

struct TSelectCase {
  TDateTime Date;
  const char* ShownMonth;
};

std::ostream& operator<<(std::ostream& os, const TSelectCase& c) { return os << DateText(c.Date); }

class TqvCalendarSelectTest : public TqvCalendarTest, public ::testing::WithParamInterface<TSelectCase> {};

// March 2026 shows 22 February .. 4 April (US weeks).
TEST_P(TqvCalendarSelectTest, ShownMonthFollowsTheSelection) {
  // Each row starts from March 2026, which shows 22 February to 4 April. A date in one of its
  // leading or trailing cells keeps March. 5 February shows January, because January's grid ends
  // on 7 February. 10 February is outside that grid, so February is shown. Dates before 1900, even
  // with a time part (the +0.5), show their own month.
  auto* c = NewCalendar();
  c->SetSelectDate(GetParam().Date);
  EXPECT_EQ(DateText(c->GetSelectDate()), DateText(GetParam().Date));
  EXPECT_EQ(DateText(c->GetFirstDate()), GetParam().ShownMonth);
}

INSTANTIATE_TEST_SUITE_P(Dates, TqvCalendarSelectTest,
                         ::testing::Values(TSelectCase{D(2026, 3, 2), "2026-03-01"},
                                           TSelectCase{D(2026, 2, 23), "2026-03-01"},  // a leading cell
                                           TSelectCase{D(2026, 4, 3), "2026-03-01"},   // a trailing cell
                                           TSelectCase{D(2026, 2, 5), "2026-01-01"},   // in January's grid
                                           TSelectCase{D(2026, 2, 10), "2026-02-01"},  // beyond it
                                           TSelectCase{D(2026, 4, 5), "2026-04-01"},
                                           TSelectCase{D(2031, 7, 9), "2031-07-01"},
                                           TSelectCase{D(1899, 12, 30), "1899-12-01"},
                                           TSelectCase{D(1850, 6, 15) + 0.5, "1850-06-01"}));

struct TCalendarKeyCase {
  const char* Name;
  TTestLocale Locale;
  TDateTime From;
  Word Key;
  TShiftState Shift;
  const char* To;
};

std::ostream& operator<<(std::ostream& os, const TCalendarKeyCase& c) {
  return os << c.Name << " " << LocaleName(c.Locale);
}

class TqvCalendarKeyTest : public TqvCalendarTest, public ::testing::WithParamInterface<TCalendarKeyCase> {};

// TShiftState flags are turned into the headless key flags before the key is sent. After the move,
// the selection must be inside the visible grid. Trunc drops any time part before the comparison
// with the last visible date.
TEST_P(TqvCalendarKeyTest, KeyMovesTheSelection) {
  const TCalendarKeyCase& k = GetParam();
  UseLocale(k.Locale);
  auto* c = NewCalendar();
  c->SetSelectDate(k.From);
  unsigned shift = ksNone;
  if (k.Shift & ssCtrl) shift |= ksCtrl;
  if (k.Shift & ssAlt) shift |= ksAlt;
  Headless::PressKey(BYTE(k.Key), shift);
  Pump();
  EXPECT_EQ(DateText(c->GetSelectDate()), k.To);
  EXPECT_LE(c->GetFirstVisibleDate(), c->GetSelectDate());
  EXPECT_GE(c->GetLastVisibleDate(), TDateTime(Trunc(c->GetSelectDate())));
}

// 18 March 2026 is a Wednesday.
INSTANTIATE_TEST_SUITE_P(
    Keys, TqvCalendarKeyTest,
    ::testing::Values(TCalendarKeyCase{"Left", lcEnglishUS, D(2026, 3, 1), VK_LEFT, 0, "2026-02-28"},
                      TCalendarKeyCase{"Right", lcEnglishUS, D(2026, 3, 31), VK_RIGHT, 0, "2026-04-01"},
                      TCalendarKeyCase{"Up", lcEnglishUS, D(2026, 3, 18), VK_UP, 0, "2026-03-11"},
                      TCalendarKeyCase{"Down", lcEnglishUS, D(2026, 3, 28), VK_DOWN, 0, "2026-04-04"},
                      TCalendarKeyCase{"AltUp", lcEnglishUS, D(2026, 3, 18), VK_UP, ssAlt, "2026-03-18"},
                      TCalendarKeyCase{"Home", lcEnglishUS, D(2026, 3, 18), VK_HOME, 0, "2026-03-15"},
                      TCalendarKeyCase{"Home", lcGerman, D(2026, 3, 18), VK_HOME, 0, "2026-03-16"},
                      TCalendarKeyCase{"End", lcEnglishUS, D(2026, 3, 18), VK_END, 0, "2026-03-21"},
                      TCalendarKeyCase{"End", lcGerman, D(2026, 3, 18), VK_END, 0, "2026-03-22"},
                      TCalendarKeyCase{"CtrlHome", lcEnglishUS, D(2026, 3, 18), VK_HOME, ssCtrl, "2026-03-01"},
                      TCalendarKeyCase{"CtrlEnd", lcGerman, D(2026, 2, 3), VK_END, ssCtrl, "2026-02-28"},
                      TCalendarKeyCase{"PageDown", lcEnglishUS, D(2026, 1, 31), VK_NEXT, 0, "2026-02-28"},
                      TCalendarKeyCase{"PageDownLeap", lcGerman, D(2024, 1, 31), VK_NEXT, 0, "2024-02-29"},
                      TCalendarKeyCase{"PageUp", lcEnglishUS, D(2026, 3, 31), VK_PRIOR, 0, "2026-02-28"},
                      TCalendarKeyCase{"PageUpYear", lcGerman, D(2026, 1, 15), VK_PRIOR, 0, "2025-12-15"}));

// Setting the null date keeps the shown month (July 2025). The next arrow key starts from today
// instead of from the null value: Right gives 19 March 2026 and brings March into view.
TEST_F(TqvCalendarTest, NullDateIsOnlyStoredAndKeysStartFromToday) {
  auto* c = NewCalendar();
  c->SetFirstDate(D(2025, 7, 4));
  c->SetSelectDate(NullDate);
  EXPECT_EQ(c->GetSelectDate(), NullDate);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2025-07-01");
  Headless::PressKey(VK_RIGHT);
  Pump();
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-19");
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-03-01");
}

// With no selection, today's cell (offset 24, row 3 column 3) is highlighted, and the previously
// selected 5 March (row 1 column 4) is no longer.
TEST_F(TqvCalendarTest, NullSelectionHighlightsToday) {
  auto* c = NewCalendar();
  c->SetSelectDate(D(2026, 3, 5));
  c->SetSelectDate(NullDate);
  c->Repaint();
  Pump();
  // The highlight fills the cell's middle column left of the day number.
  const TRect today = c->GetCellRect(3, 3);  // 18 March
  const TRect fifth = c->GetCellRect(1, 4);
  EXPECT_EQ(ControlPixelOf(c, {today.Left + 2, today.Top + 2}), RgbOf(clHighlight));
  EXPECT_NE(ControlPixelOf(c, {fifth.Left + 2, fifth.Top + 2}), RgbOf(clHighlight));
}

// ---------------------------------------------------------------------------------------------
// Years 1 .. 9999

TEST_F(TqvCalendarTest, NavigationStaysInsideTheRepresentableYears) {
  // December 9999 and a far larger date both settle on November 9999 as the shown month. Keys and
  // the right arrow do not go past 31 December 9999. Downwards, the first shown month stops at
  // February of year 1. Holding the left arrow for a second leaves it there, and painting at that
  // edge does not throw.
  auto* c = NewCalendar();
  c->SetFirstDate(D(9999, 12, 20));
  EXPECT_EQ(DateText(c->GetFirstDate()), "9999-11-01");
  c->SetFirstDate(1e9);
  EXPECT_EQ(DateText(c->GetFirstDate()), "9999-11-01");
  c->SetSelectDate(D(9999, 12, 31));
  EXPECT_LE(c->GetSelectDate(), c->GetLastVisibleDate());
  Headless::PressKey(VK_NEXT);
  Headless::PressKey(VK_DOWN);
  Pump();
  EXPECT_LE(c->GetSelectDate(), D(9999, 12, 31));
  Click(c, RectCentre(c->GetArrowRect(true)));
  EXPECT_EQ(DateText(c->GetFirstDate()), "9999-11-01");

  c->SetFirstDate(-1e9);
  EXPECT_EQ(DateText(c->GetFirstDate()), "0001-02-01");
  c->SetSelectDate(D(1, 1, 1));
  EXPECT_GE(c->GetSelectDate(), c->GetFirstVisibleDate());
  Headless::PressKey(VK_PRIOR);
  Headless::PressKey(VK_UP);
  Pump();
  EXPECT_GE(c->GetSelectDate(), D(1, 1, 1));
  Down(c, RectCentre(c->GetArrowRect(false)));
  Wait(1000);
  Up();
  EXPECT_EQ(DateText(c->GetFirstDate()), "0001-02-01");
  EXPECT_NO_THROW({
    c->Repaint();
    Pump();
  });
}

// ---------------------------------------------------------------------------------------------
// Mouse

TEST_F(TqvCalendarTest, ClickOnADaySelectsItAndReportsIt) {
  // A click selects the day and reports it once. A trailing-cell day (2 April) is selected, but
  // March stays shown.
  auto* c = NewCalendar();
  Integer changes = 0;
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  Click(c, CellPoint(c, D(2026, 3, 26)));
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-26");
  EXPECT_EQ(changes, 1);
  Click(c, CellPoint(c, D(2026, 4, 2)));  // a trailing cell keeps the month
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-03-01");
  EXPECT_EQ(changes, 2);
}

// While the button is held, the selection follows the pointer over the cells and keeps its last
// day over the title. The change is reported once, on release.
TEST_F(TqvCalendarTest, DraggingSelectsWithoutReportingUntilRelease) {
  auto* c = NewCalendar();
  Integer changes = 0;
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  Down(c, CellPoint(c, D(2026, 3, 3)));
  MoveTo(c, CellPoint(c, D(2026, 3, 12)));
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-12");
  MoveTo(c, RectCentre(c->GetTitleRect()));
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-12");
  MoveTo(c, CellPoint(c, D(2026, 3, 20)));
  EXPECT_EQ(changes, 0);
  Up();
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-20");
  EXPECT_EQ(changes, 1);
}

// A double-click on a day reports one change; the release that completes the double-click adds
// none.
TEST_F(TqvCalendarTest, ReleaseThatCompletesADoubleClickIsNotReported) {
  auto* c = NewCalendar();
  Integer changes = 0;
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  const TPoint p = c->ClientToScreen(CellPoint(c, D(2026, 3, 9)));
  Headless::DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-09");
}

// Pressing the arrow moves one month at once. The next month follows after 200 ms, and then one
// more every 200 ms. The repeating pauses while the pointer is off the arrow and resumes when it
// comes back. It stops on release. Only the shown month moves: the selection and the change count
// stay untouched.
TEST_F(TqvCalendarTest, ArrowRepeatsEveryTickWhileThePointerIsOnIt) {
  auto* c = NewCalendar();
  Integer changes = 0;
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  Down(c, RectCentre(c->GetArrowRect(true)));
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-04-01");
  EXPECT_TRUE(c->IsArrowRepeating());
  Wait(199);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-04-01");
  Wait(1);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-05-01");
  Wait(200);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-06-01");
  MoveTo(c, RectCentre(c->GetTitleRect()));
  Wait(400);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-06-01");
  MoveTo(c, RectCentre(c->GetArrowRect(true)));
  Wait(200);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-07-01");
  Up();
  EXPECT_FALSE(c->IsArrowRepeating());
  Wait(600);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-07-01");
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-18");
  EXPECT_EQ(changes, 0);
}

// The press goes back to January at once, and after 200 ms one more tick crosses into December
// 2025.
TEST_F(TqvCalendarTest, LeftArrowGoesBackAcrossTheYear) {
  auto* c = NewCalendar();
  c->SetFirstDate(D(2026, 2, 1));
  Down(c, RectCentre(c->GetArrowRect(false)));
  Wait(200);
  Up();
  EXPECT_EQ(DateText(c->GetFirstDate()), "2025-12-01");
}

// ---------------------------------------------------------------------------------------------
// Drop-down calendar

struct TPopupKeyCase {
  const char* Name;
  BYTE Key;
  unsigned Shift;
  Integer Hides;
  Integer Changes;
};

std::ostream& operator<<(std::ostream& os, const TPopupKeyCase& c) { return os << c.Name; }

class TqvPopupCalendarKeyTest : public TqvCalendarTest, public ::testing::WithParamInterface<TPopupKeyCase> {};

// Each key is sent to a focused popup calendar, and the counts show whether it asked to hide and
// whether it chose a date. The selection stays on today in every row.
TEST_P(TqvPopupCalendarKeyTest, KeyClosesOrChooses) {
  const TPopupKeyCase& k = GetParam();
  auto* c = NewCalendar<TqvPopupCalendar>();
  Integer hides = 0, changes = 0;
  c->OnHidePopup = [&](TObject*) { ++hides; };
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  Headless::PressKey(k.Key, k.Shift);
  Pump();
  EXPECT_EQ(hides, k.Hides);
  EXPECT_EQ(changes, k.Changes);
  EXPECT_EQ(DateText(c->GetSelectDate()), "2026-03-18");
}

INSTANTIATE_TEST_SUITE_P(Keys, TqvPopupCalendarKeyTest,
                         ::testing::Values(TPopupKeyCase{"Enter", VK_RETURN, ksNone, 1, 1},
                                           TPopupKeyCase{"Escape", VK_ESCAPE, ksNone, 1, 0},
                                           TPopupKeyCase{"AltUp", VK_UP, ksAlt, 1, 0},
                                           TPopupKeyCase{"AltDown", VK_DOWN, ksAlt, 1, 0},
                                           TPopupKeyCase{"F4", VK_F4, ksNone, 1, 0},
                                           TPopupKeyCase{"AltF4", VK_F4, ksAlt, 0, 0},
                                           TPopupKeyCase{"Tab", VK_TAB, ksNone, 0, 0}));

// Pressing on the title opens the month list, and the button is still held. Enter then neither
// hides nor chooses. The final Up releases the button.
TEST_F(TqvCalendarTest, EnterWhileTheMonthListShowsChoosesNothing) {
  auto* c = NewCalendar<TqvPopupCalendar>();
  Integer hides = 0, changes = 0;
  c->OnHidePopup = [&](TObject*) { ++hides; };
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  Down(c, RectCentre(c->GetTitleRect()));
  ASSERT_TRUE(c->GetMonthListBox()->IsOpen());
  Headless::PressKey(VK_RETURN);
  Pump();
  EXPECT_EQ(hides, 0);
  EXPECT_EQ(changes, 0);
  Up();
}

// Clicking a day reports the hide before the choice, and the choice already sees the new date.
TEST_F(TqvCalendarTest, PopupCalendarClickHidesAndChooses) {
  auto* c = NewCalendar<TqvPopupCalendar>();
  std::vector<std::string> log;
  c->OnHidePopup = [&](TObject*) { log.push_back("hide"); };
  c->OnDateTimeChanged = [&](TObject*) { log.push_back("chosen " + DateText(c->GetSelectDate())); };
  Click(c, CellPoint(c, D(2026, 3, 4)));
  EXPECT_EQ(log, (std::vector<std::string>{"hide", "chosen 2026-03-04"}));
}

// ---------------------------------------------------------------------------------------------
// Month list

class TqvMonthListTest : public TqvCalendarTest {
 protected:
  // The month list opens from a press on the title, and the button stays held through each test.
  // The tests end the drag with Up.
  void SetUp() override {
    TqvCalendarTest::SetUp();
    FCalendar = NewCalendar();
    FList = FCalendar->GetMonthListBox();
    Down(FCalendar, RectCentre(FCalendar->GetTitleRect()));
  }
  // A point of the list: the middle of an item, or a distance in pixels above (negative) or
  // below the list.
  void MoveToItem(Integer AIndex) {
    // Items start below the list's border, so item i's centre is the border, plus i item heights,
    // plus half an item.
    const Integer top = FList->GetBorderWidth(1);
    MoveOnList({FList->GetClientWidth() / 2, top + AIndex * FList->GetItemHeight() + FList->GetItemHeight() / 2});
  }
  void MoveOnList(TPoint p) {
    const TPoint s = FList->ClientToScreen(p);
    Headless::MoveMouse(s.X, s.Y);
    Pump();
  }
  void MoveOutside(Integer ADistance) {
    // A negative distance is a y above the list. A positive one is that many pixels below the last
    // client row.
    const Integer y = ADistance < 0 ? ADistance : FList->GetClientHeight() - 1 + ADistance;
    MoveOnList({FList->GetClientWidth() / 2, y});
  }
  std::string Top() const { return DateText(FList->GetTopDate()); }

  TqvCustomCalendar* FCalendar = nullptr;
  TMonthListBox* FList = nullptr;
};

// The list shows seven months with December 2025 at the top, so the shown March is index 3, in the
// middle. Its size comes from the header height and the column width, and it is centred on the
// title to within a pixel.
TEST_F(TqvMonthListTest, OpensCentredOnTheTitleWithTheShownMonthInTheMiddle) {
  ASSERT_TRUE(FList->IsOpen());
  EXPECT_EQ(Top(), "2025-12-01");
  EXPECT_EQ(FList->GetItemIndex(), 3);
  EXPECT_EQ(FList->GetItemHeight(), FCalendar->GetHeaderHeight() - 2);
  EXPECT_EQ(FList->GetWidth(), 2 + 6 * FCalendar->GetColumnWidth());
  EXPECT_EQ(FList->GetHeight(), 2 + 7 * FList->GetItemHeight());
  const TRect title = FCalendar->GetTitleRect();
  const TPoint centre = FCalendar->ClientToScreen({(title.Left + title.Right) / 2, (title.Top + title.Bottom) / 2});
  EXPECT_LE(std::abs(FList->GetLeft() + FList->GetWidth() / 2 - centre.X), 1);
  EXPECT_LE(std::abs(FList->GetTop() + FList->GetHeight() / 2 - centre.Y), 1);
}

// Item 5 is May 2026, five months after the top. Releasing on it shows May and leaves the selected
// day alone.
TEST_F(TqvMonthListTest, ReleaseOnAnItemShowsThatMonth) {
  MoveToItem(5);
  EXPECT_EQ(FList->GetItemIndex(), 5);
  Up();
  EXPECT_FALSE(FList->IsOpen());
  EXPECT_EQ(DateText(FCalendar->GetFirstDate()), "2026-05-01");
  EXPECT_EQ(DateText(FCalendar->GetSelectDate()), "2026-03-18");
}

// Beside the list no item is current and nothing scrolls, so the release only closes the list.
TEST_F(TqvMonthListTest, ReleaseBesideTheListKeepsTheMonth) {
  MoveOnList({-10, FList->GetClientHeight() / 2});
  EXPECT_EQ(FList->GetItemIndex(), -1);
  EXPECT_FALSE(FList->IsScrolling());
  Up();
  EXPECT_FALSE(FList->IsOpen());
  EXPECT_EQ(DateText(FCalendar->GetFirstDate()), "2026-03-01");
}

struct TScrollSpeedCase {
  Integer DistanceInItems;
  Cardinal Interval;
};

class TqvMonthListSpeedTest : public TqvMonthListTest, public ::testing::WithParamInterface<TScrollSpeedCase> {};

// The distance is clamped to at least one pixel. The same interval is expected above and below the
// list.
TEST_P(TqvMonthListSpeedTest, DistanceSetsTheInterval) {
  const Integer h = FList->GetItemHeight();
  MoveOutside(std::max(1, GetParam().DistanceInItems * h));
  EXPECT_TRUE(FList->IsScrolling());
  EXPECT_EQ(FList->GetScrollInterval(), GetParam().Interval);
  MoveOutside(-std::max(1, GetParam().DistanceInItems * h));
  EXPECT_EQ(FList->GetScrollInterval(), GetParam().Interval);
}

INSTANTIATE_TEST_SUITE_P(Distances, TqvMonthListSpeedTest,
                         ::testing::Values(TScrollSpeedCase{0, 500}, TScrollSpeedCase{1, 250}, TScrollSpeedCase{2, 100},
                                           TScrollSpeedCase{3, 50}, TScrollSpeedCase{9, 50}));

// Three items below gives 50-ms ticks, and each tick moves the top one month: December 2025
// becomes January after one tick and March after three. Back on item 0 the scrolling stops, and
// the release shows the top month, March.
TEST_F(TqvMonthListTest, HoldingBelowScrollsAMonthATick) {
  MoveOutside(3 * FList->GetItemHeight());
  Wait(50);
  EXPECT_EQ(Top(), "2026-01-01");
  Wait(50);
  Wait(50);
  EXPECT_EQ(Top(), "2026-03-01");
  MoveToItem(0);
  EXPECT_FALSE(FList->IsScrolling());
  Wait(200);
  EXPECT_EQ(Top(), "2026-03-01");
  Up();
  EXPECT_EQ(DateText(FCalendar->GetFirstDate()), "2026-03-01");
}

// One pixel above scrolls every 500 ms, so one tick brings November 2025 to the top. Item 6 is
// then May 2026.
TEST_F(TqvMonthListTest, HoldingAboveScrollsBack) {
  MoveOutside(-1);
  Wait(500);
  EXPECT_EQ(Top(), "2025-11-01");
  MoveToItem(6);
  Up();
  EXPECT_EQ(DateText(FCalendar->GetFirstDate()), "2026-05-01");
}

// Even after twenty ticks the top stops at June 9999, where the seventh item is December 9999.
// Releasing on December still shows November 9999, the last month the calendar will show.
TEST_F(TqvMonthListTest, ScrollingStopsAtTheLastYears) {
  MoveOutside(5 * FList->GetItemHeight());
  FList->SetTopDate(EncodeDate(9999, 1, 1));
  for (int i = 0; i < 20; ++i) Wait(50);
  EXPECT_EQ(Top(), "9999-06-01");
  MoveToItem(6);
  Up();
  EXPECT_EQ(DateText(FCalendar->GetFirstDate()), "9999-11-01");
}

// HidePopup closes the list and stops its scrolling even while the button is still held.
TEST_F(TqvMonthListTest, HidePopupClosesTheList) {
  MoveOutside(-40);
  FCalendar->HidePopup();
  EXPECT_FALSE(FList->IsOpen());
  EXPECT_FALSE(FList->IsScrolling());
  Up();
}

// ---------------------------------------------------------------------------------------------
// Today and Clear

TEST_F(TqvCalendarTest, TodayButtonSelectsTodayAndReportsIt) {
  // The Today button reports the choice of 18 March before the hide, the opposite order to a
  // clicked day, and brings March 2026 into view.
  auto* c = NewCalendar<TqvPopupCalendar>();
  std::vector<std::string> log;
  c->OnHidePopup = [&](TObject*) { log.push_back("hide"); };
  c->OnDateTimeChanged = [&](TObject*) { log.push_back("chosen " + DateText(c->GetSelectDate())); };
  c->SetSelectDate(D(2024, 5, 5));
  EXPECT_EQ(c->GetTodayButton()->GetCaption(), "Today");
  Click(c->GetTodayButton(), {5, 5});
  EXPECT_EQ(log, (std::vector<std::string>{"chosen 2026-03-18", "hide"}));
  EXPECT_EQ(DateText(c->GetFirstDate()), "2026-03-01");
}

TEST_F(TqvCalendarTest, ClearButtonSelectsTheNullDateAndKeepsTheMonth) {
  // Clear selects the null date and reports it once, and September 2025 stays shown.
  auto* c = NewCalendar();
  Integer changes = 0;
  c->OnDateTimeChanged = [&](TObject*) { ++changes; };
  c->SetSelectDate(D(2025, 9, 9));
  EXPECT_EQ(c->GetClearButton()->GetCaption(), "Clear");
  Click(c->GetClearButton(), {5, 5});
  EXPECT_EQ(c->GetSelectDate(), NullDate);
  EXPECT_EQ(DateText(c->GetFirstDate()), "2025-09-01");
  EXPECT_EQ(changes, 1);
}

struct TButtonsCase {
  TDateButtons Buttons;
  bool Today, Clear;
};

class TqvCalendarButtonsTest : public TqvCalendarTest, public ::testing::WithParamInterface<TButtonsCase> {};

// Both buttons always have the same width and sit below the grid inside the client area. Two
// buttons split the free width into three equal gaps. A single button is centred. Integer division
// allows a one-pixel tolerance.
TEST_P(TqvCalendarButtonsTest, VisibleButtonsAreSpreadEvenlyBelowTheGrid) {
  const TButtonsCase& b = GetParam();
  auto* c = NewCalendar();
  c->SetDateButtons(b.Buttons);
  Pump();
  TqvButton* today = c->GetTodayButton();
  TqvButton* clear = c->GetClearButton();
  EXPECT_EQ(today->GetVisible(), b.Today);
  EXPECT_EQ(clear->GetVisible(), b.Clear);
  const Integer width = c->GetClientWidth(), w = today->GetWidth();
  EXPECT_EQ(clear->GetWidth(), w);
  const Integer gridBottom = c->GetCellRect(5, 0).Bottom;
  for (TqvButton* button : {today, clear}) {
    if (!button->GetVisible()) continue;
    EXPECT_GT(button->GetTop(), gridBottom);
    EXPECT_LE(button->GetTop() + button->GetHeight(), c->GetClientHeight());
  }
  if (b.Today && b.Clear) {
    const Integer gap = (width - 2 * w) / 3;
    EXPECT_LE(std::abs(today->GetLeft() - gap), 1);
    EXPECT_LE(std::abs(clear->GetLeft() - (width - w - gap)), 1);
  } else if (b.Today || b.Clear) {
    TqvButton* shown = b.Today ? today : clear;
    EXPECT_LE(std::abs(shown->GetLeft() - (width - w) / 2), 1);
  }
}

INSTANTIATE_TEST_SUITE_P(Sets, TqvCalendarButtonsTest,
                         ::testing::Values(TButtonsCase{DefaultDateButtons, true, true},
                                           TButtonsCase{DateButtonBit(btnToday), true, false},
                                           TButtonsCase{DateButtonBit(btnClear), false, true}, TButtonsCase{0, false, false}));

}  // namespace
