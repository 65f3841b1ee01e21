// The banded table view's keyboard: the navigation order across bands and band rows, Tab and the
// arrows, and Up and Down between the band rows of a record and on to the neighbouring records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/os/Windows.h"
#include "qvGridBandedArrangementTestSupport.h"
#include "support/CaseNames.h"
#include "support/KeyInput.h"

namespace {

class TBandedKeysTest : public TBandedViewTest {
 protected:
  // A shown banded view over ARecordCount records; each band laid out from its text in
  // ALayouts ("AB/C"), the columns taking the letters in order.
  TqvGridBandedTableView* KeyView(const std::vector<std::string>& ALayouts, Integer ARecordCount = 10) {
    // Counts the columns as every character of every layout except '/', so {"AB/C", "D/EF"} gives
    // 3 + 3 = 6 columns for the two bands.
    Integer columns = 0;
    for (const std::string& layout : ALayouts)
      for (char c : layout) columns += c != '/' ? 1 : 0;
    // Creates one band per layout string, with the column count just found and ARecordCount
    // records.
    TqvGridBandedTableView* view =
        TGridBandedLayoutTest::AddBandedView(static_cast<Integer>(ALayouts.size()), columns, ARecordCount);
    // Arrange lays out band `band` from its text, so the columns must already exist.
    for (size_t band = 0; band < ALayouts.size(); ++band) Arrange(view, static_cast<Integer>(band), ALayouts[band]);
    view->GetOptionsData()->SetEditing(false);
    // Both options are set before Pump, so the view is processed with editing off and
    // focus-cell-on-Tab on.
    view->GetOptionsBehavior()->SetFocusCellOnTab(true);
    Pump();
    return view;
  }
  // Casts without a check; TheViewMakesTheBandedController confirms that the view's controller
  // really has this type.
  static TqvGridBandedTableController* Controller(TqvGridBandedTableView* AView) {
    return static_cast<TqvGridBandedTableController*>(AView->GetController());
  }
  // The captions of the navigation list after AFrom ('-': from the start).
  static std::string Navigation(TqvGridBandedTableView* AView, char AFrom, bool AForward) {
    std::vector<TqvGridBandedColumn*> items;
    // A null start column asks FillNavigationItems for the whole list in the given direction;
    // otherwise it lists only the columns after (or before) AFrom.
    Controller(AView)->FillNavigationItems(AFrom == '-' ? nullptr :TBandedViewTest::Column(AView, AFrom), AForward, items);
    std::string text;
    // Captions are single letters, so the list reads as a string such as "ABDCEF".
    for (TqvGridBandedColumn* item : items) text += item->GetCaption();
    return text;
  }
  static char FocusedCaption(TqvGridBandedTableView* AView) {
    TqvCustomGridTableItem* item = Controller(AView)->GetFocusedItem();
    // Answers '-' when no item is focused, otherwise the first letter of the focused column's
    // caption.
    return item ? item->GetCaption()[0] : '-';
  }
};

// The key tests below call methods that exist only on the banded controller, so the view must
// create that controller.
TEST_F(TBandedKeysTest, TheViewMakesTheBandedController) {
  TqvGridBandedTableView* view = KeyView({"A"});
  EXPECT_NE(dynamic_cast<TqvGridBandedTableController*>(view->GetController()), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Navigation order

struct TBandNavigationCase {
  const char* Name;
  std::vector<std::string> Bands;
  // Passes AFrom to Navigation unchanged.
  char From;  // '-': from the start
  bool Forward;
  // The concatenated captions expected from the walk; an empty string means no column follows.
  const char* Expected;
  // Applied before the walk.
  std::function<void(TqvGridBandedTableView*)> Prepare;
};
// Runs each TBandNavigationCase as its own test.
class TBandedNavigationTest : public TBandedKeysTest, public ::testing::WithParamInterface<TBandNavigationCase> {};

// Builds the view from the case's band layouts, applies Prepare if it is set, then compares the
// walk with Expected.
TEST_P(TBandedNavigationTest, FollowsBandsThenRowsByLine) {
  const TBandNavigationCase& c = GetParam();
  TqvGridBandedTableView* view = KeyView(c.Bands);
  if (c.Prepare) c.Prepare(view);
  EXPECT_EQ(Navigation(view, c.From, c.Forward), c.Expected);
}

void HideColumnC(TqvGridBandedTableView* AView) {TBandedViewTest::Column(AView, 'C')->SetVisible(false); }
void FixFirstBandRight(TqvGridBandedTableView* AView) { AView->GetBands()->GetItem(0)->SetFixedKind(fkRight); }
void HideSecondBand(TqvGridBandedTableView* AView) { AView->GetBands()->GetItem(1)->SetVisible(false); }
// D is the only column of the second band in the cases that use this, so with three lines it
// stands beside all three rows "A", "B" and "C".
void SpanDOverThreeLines(TqvGridBandedTableView* AView) {TBandedViewTest::Column(AView, 'D')->GetPosition()->SetLineCount(3); }
void SpanAOverTwoLines(TqvGridBandedTableView* AView) { TBandedViewTest::Column(AView, 'A')->GetPosition()->SetLineCount(2); }
void SpanCOverTwoLines(TqvGridBandedTableView* AView) { TBandedViewTest::Column(AView, 'C')->GetPosition()->SetLineCount(2); }
void SpanAAndDOverTwoLines(TqvGridBandedTableView* AView) {
 TBandedViewTest::Column(AView, 'A')->GetPosition()->SetLineCount(2);
 TBandedViewTest::Column(AView, 'D')->GetPosition()->SetLineCount(2);
}

// The walk goes across every band's first row, then every band's second row. With "AB/C" and
// "D/EF" it takes AB from band 0, D from band 1, then C, then EF, which gives "ABDCEF". A
// right-fixed band is walked last. A hidden band or column leaves its place out of the walk.
INSTANTIATE_TEST_SUITE_P(
    Orders, TBandedNavigationTest,
    ::testing::Values(
        TBandNavigationCase{"FromTheStart", {"AB/C", "D/EF"}, '-', true, "ABDCEF", nullptr},
        TBandNavigationCase{"FromTheEnd", {"AB/C", "D/EF"}, '-', false, "FECDBA", nullptr},
        TBandNavigationCase{"LastOfFirstRowGoesToTheNextBand", {"AB/C", "D/EF"}, 'B', true, "DCEF", nullptr},
        TBandNavigationCase{"LastOfLastBandGoesToTheNextRow", {"AB/C", "D/EF"}, 'D', true, "CEF", nullptr},
        TBandNavigationCase{"BackFromTheSecondRow", {"AB/C", "D/EF"}, 'C', false, "DBA", nullptr},
        TBandNavigationCase{"TheLastColumnEndsTheWalk", {"AB/C", "D/EF"}, 'F', true, "", nullptr},
        TBandNavigationCase{"TheFirstColumnEndsTheWalkBack", {"AB/C", "D/EF"}, 'A', false, "", nullptr},
        TBandNavigationCase{"AHiddenColumnIsPassed", {"AB/C", "D/EF"}, '-', true, "ABDEF", HideColumnC},
        TBandNavigationCase{"AHiddenColumnStartsNothing", {"AB/C", "D/EF"}, 'C', true, "", HideColumnC},
        TBandNavigationCase{"ABandWithFewerRowsIsPassed", {"AB", "C/D"}, '-', true, "ABCD", nullptr},
        TBandNavigationCase{"AHiddenBandIsPassed", {"A/B", "C/D", "E/F"}, '-', true, "AEBF", HideSecondBand},
        TBandNavigationCase{"ARightFixedBandComesLast", {"A", "B", "C"}, '-', true, "BCA", FixFirstBandRight},
        TBandNavigationCase{"RowsMatchedByTheirFirstLine", {"A/B", "C/D/E"}, '-', true, "ACBDE", nullptr},
        TBandNavigationCase{"TwoLineRowsMatchTwoLineRows", {"A/B", "D/C"}, '-', true, "ADBC",
                            SpanAAndDOverTwoLines},
        TBandNavigationCase{"AColumnSpanningRowsIsPassedOnItsFirstLine", {"A/B/C", "D"}, '-', true, "ADBC",
                            SpanDOverThreeLines},
        TBandNavigationCase{"BackPastAColumnSpanningRows", {"A/B/C", "D"}, '-', false, "CBDA",
                            SpanDOverThreeLines},
        TBandNavigationCase{"BesideASpanningColumnTheWalkEnds", {"A/B", "C"}, 'B', true, "", SpanCOverTwoLines},
        TBandNavigationCase{"RowsBesideASpanningRowKeepTheirLines", {"A/B", "C/D/E"}, '-', true, "ACDBE",
                            SpanAOverTwoLines},
        TBandNavigationCase{"BackBesideASpanningRow", {"A/B", "C/D/E"}, '-', false, "EBDCA", SpanAOverTwoLines}),
    TCaseNameFromDescription());

// With no bands there are no columns, so every search answers -1.
TEST_F(TBandedKeysTest, NoBandGivesNoNavigation) {
  TqvGridBandedTableView* view = KeyView({});
  EXPECT_EQ(Navigation(view, '-', true), "");
  // Starting wrapped at true shows that FindNextItem sets it to false when it finds nothing.
  bool wrapped = true;
  EXPECT_EQ(Controller(view)->FindNextItem(-1, true, true, wrapped), -1);
  EXPECT_FALSE(wrapped);
  EXPECT_EQ(Controller(view)->FindNextVertItem(0, true, true), -1);
}

// FindNextItem answers visible indexes; the view lists its columns by band, then row, so the
// navigation order differs from the visible order.
struct TBandFindNextCase {
  // Names the case's generated test.
  const char* Name;
  char From;  // '-': item index -1
  bool Forward, Cycle;
  char Expected;  // '-': -1
  bool Wrapped;
  const char* Unfocusable;  // captions whose Focusing is off
};
// Every case uses the "AB/C", "D/EF" view, whose navigation order is ABDCEF.
class TBandedFindNextTest : public TBandedKeysTest, public ::testing::WithParamInterface<TBandFindNextCase> {};

TEST_P(TBandedFindNextTest, AnswersTheNextFocusableColumn) {
  const TBandFindNextCase& c = GetParam();
  TqvGridBandedTableView* view = KeyView({"AB/C", "D/EF"});
  // Each caption in Unfocusable has Focusing switched off before the search.
  for (const char* caption = c.Unfocusable; *caption; ++caption)
    Column(view, *caption)->GetOptions()->SetFocusing(false);
  // Starts wrapped at the opposite of the expected value, so the check proves FindNextItem wrote
  // it.
  bool wrapped = !c.Wrapped;
  // Columns are passed by visible index, not by their place in the navigation order.
  const Integer from = c.From == '-' ? -1 : Column(view, c.From)->GetVisibleIndex();
  const Integer next = Controller(view)->FindNextItem(from, c.Forward, c.Cycle, wrapped);
  EXPECT_EQ(next, c.Expected == '-' ? -1 : Column(view, c.Expected)->GetVisibleIndex());
  EXPECT_EQ(wrapped, c.Wrapped);
}
// In the order ABDCEF, B forward gives D, and D backward gives B. With D unfocusable, B forward
// skips to C. From F with Cycle set, the search wraps to A and reports wrapped. With all six
// columns unfocusable it answers -1, and wrapped stays false.
INSTANTIATE_TEST_SUITE_P(
    Cases, TBandedFindNextTest,
    ::testing::Values(TBandFindNextCase{"NextInNavigationOrder", 'B', true, false, 'D', false, ""},
                      TBandFindNextCase{"PreviousInNavigationOrder", 'D', false, false, 'B', false, ""},
                      TBandFindNextCase{"FromNothing", '-', true, false, 'A', false, ""},
                      TBandFindNextCase{"FromNothingBackward", '-', false, false, 'F', false, ""},
                      TBandFindNextCase{"UnfocusablePassed", 'B', true, false, 'C', false, "D"},
                      TBandFindNextCase{"EndWithoutCycle", 'F', true, false, '-', false, ""},
                      TBandFindNextCase{"EndWithCycleWraps", 'F', true, true, 'A', true, ""},
                      TBandFindNextCase{"StartWithCycleWrapsBack", 'A', false, true, 'F', true, ""},
                      TBandFindNextCase{"NothingFocusable", 'A', true, true, '-', false, "ABCDEF"}),
    TCaseNameFromDescription());

// ---------------------------------------------------------------------------------------------
// Keys on a record of two bands with two band rows: "AB/C" and "D/EF"

struct TBandKeyCase {
  const char* Name;
  Word Key;
  unsigned Shift;
  bool CellSelect;
  // StartRow and Row are record indexes; Row is the focused record expected after the key.
  Integer StartRow;
  char StartColumn;
  Integer Row;
  // The expected focused caption, where '-' means no column is focused.
  char Focused;
};
// Every case runs on "AB/C", "D/EF" over the default ten records, 0 to 9.
class TBandedKeyPressTest : public TBandedKeysTest, public ::testing::WithParamInterface<TBandKeyCase> {};

// The site takes the focus, and the queue is pumped before the record and column are focused, so
// the simulated key goes to this view.
TEST_P(TBandedKeyPressTest, MovesTheFocus) {
  const TBandKeyCase& c = GetParam();
  TqvGridBandedTableView* view = KeyView({"AB/C", "D/EF"});
  view->GetOptionsSelection()->SetCellSelect(c.CellSelect);
  view->GetSite()->SetFocus();
  Pump();
  Controller(view)->FocusRecord(c.StartRow, false);
  Column(view, c.StartColumn)->SetFocused(true);
  Pump();
  Press(static_cast<BYTE>(c.Key), c.Shift);
  EXPECT_EQ(Controller(view)->GetFocusedRowIndex(), c.Row);
  EXPECT_EQ(FocusedCaption(view), c.Focused);
}
// Up and Down move between the band rows of the focused column's own band. From B in "AB", Down
// gives "C", the only column below it. From F in "EF", Up gives D, the last column of the shorter
// row. Past the top or bottom band row the focus moves to the neighbouring record, except on
// record 0 or 9. Without CellSelect, Up and Down change the record and no column is focused.
INSTANTIATE_TEST_SUITE_P(
    Keys, TBandedKeyPressTest,
    ::testing::Values(TBandKeyCase{"TabToTheNextBand", VK_TAB, ksNone, true, 3, 'B', 3, 'D'},
                      TBandKeyCase{"ShiftTabBack", VK_TAB, ksShift, true, 3, 'D', 3, 'B'},
                      TBandKeyCase{"TabFromTheLastBandToTheNextRow", VK_TAB, ksNone, true, 3, 'D', 3, 'C'},
                      TBandKeyCase{"RightToTheNextBand", VK_RIGHT, ksNone, true, 3, 'B', 3, 'D'},
                      TBandKeyCase{"LeftBack", VK_LEFT, ksNone, true, 3, 'D', 3, 'B'},
                      TBandKeyCase{"DownToTheBandRowBelow", VK_DOWN, ksNone, true, 3, 'A', 3, 'C'},
                      TBandKeyCase{"DownToAShorterRowTakesItsLast", VK_DOWN, ksNone, true, 3, 'B', 3, 'C'},
                      TBandKeyCase{"UpToAShorterRowTakesItsLast", VK_UP, ksNone, true, 3, 'F', 3, 'D'},
                      TBandKeyCase{"UpFromTheTopRowToThePreviousRecordsBottomRow", VK_UP, ksNone, true, 3, 'B', 2,
                                   'C'},
                      TBandKeyCase{"DownFromTheBottomRowToTheNextRecordsTopRow", VK_DOWN, ksNone, true, 3, 'F', 4,
                                   'D'},
                      TBandKeyCase{"UpOnTheFirstRecordStays", VK_UP, ksNone, true, 0, 'A', 0, 'A'},
                      TBandKeyCase{"DownOnTheLastRecordStays", VK_DOWN, ksNone, true, 9, 'E', 9, 'E'},
                      TBandKeyCase{"WithoutCellSelectDownMovesTheRecordOnly", VK_DOWN, ksNone, false, 3, 'A', 4, '-'},
                      TBandKeyCase{"WithoutCellSelectUpMovesTheRecordOnly", VK_UP, ksNone, false, 3, 'C', 2, '-'}),
    TCaseNameFromDescription());

// The single band "AB/C/D" has three rows, AB, C and D.
TEST_F(TBandedKeysTest, VerticalSearchWrapsOnlyWhenAsked) {
  TqvGridBandedTableView* view = KeyView({"AB/C/D"});
  TqvGridBandedTableController* controller = Controller(view);
  const Integer d = Column(view, 'D')->GetVisibleIndex();
  // D is on the last row, so going forward without Cycle finds nothing; with Cycle the search
  // starts again on the first row at A.
  EXPECT_EQ(controller->FindNextVertItem(d, true, false), -1);
  EXPECT_EQ(controller->FindNextVertItem(d, true, true), Column(view, 'A')->GetVisibleIndex());
  Column(view, 'C')->GetOptions()->SetFocusing(false);
  EXPECT_EQ(controller->FindNextVertItem(Column(view, 'B')->GetVisibleIndex(), true, false), d)
      << "a row whose column cannot take the focus is passed";
  // Both -1 and the visible item count lie outside the visible indexes, so they answer -1 even
  // with Cycle.
  EXPECT_EQ(controller->FindNextVertItem(-1, true, true), -1);
  EXPECT_EQ(controller->FindNextVertItem(view->GetVisibleItemCount(), true, true), -1);
}

}  // namespace
