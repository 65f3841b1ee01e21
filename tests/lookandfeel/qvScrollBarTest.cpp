// The library's scroll bar: its range rules, its part geometry, mouse sequences through the
// headless window system (arrows, pages, thumb drags, repeats under the fake clock) with the
// scroll events and changes they make, hot tracking and painted states.
#include "qvControlsTestSupport.h"
#include "support/ControlPixels.h"
#include "support/ResourceTexts.h"

namespace {

// A horizontal bar of 200 x 17 at (10, 10): arrows of 17, a track of 166.
const TRect kBarBounds = Rect(10, 10, 210, 27);

// Makes the protected GetPartPaintState callable from the tests; the inherited constructors keep
// creation the same as for the library's bar.
class TProbeScrollBar : public TqvScrollBar {
  QJ_INLINE_CLASS(TProbeScrollBar, TqvScrollBar)
 public:
  using TqvScrollBar::TqvScrollBar;
  using TqvScrollBar::GetPartPaintState;
};

// Each test builds its own form with one bar. Log gathers OnScroll and OnChange entries as text in
// firing order, so a table case can compare a whole event sequence at once.
class ScrollBars : public TqvControlsTest {
 protected:
  TProbeScrollBar* MakeBar(TRect bounds = kBarBounds, TScrollBarKind kind = sbHorizontal) {
    FForm = NewForm();
    TProbeScrollBar* bar = Add<TProbeScrollBar>(FForm, bounds);
    bar->SetKind(kind);
    // SetKind keeps the bar's thickness and swaps its extents, as the kind-change test shows, so a
    // vertical bar would turn the caller's 17 x 200 rectangle around; setting the bounds again
    // restores them.
    if (kind == sbVertical) bar->SetBoundsRect(bounds);
    Show(FForm);
    return bar;
  }
  // Range 0..100, page 10, position 50, steps 1 and 10: the thumb spans 99..115.
  TProbeScrollBar* StandardBar() {
    TProbeScrollBar* bar = MakeBar();
    // These values give the thumb the 99..115 the tests rely on: a page of 10 out of the 101
    // values is about 16 of the 166 track pixels. With 91 (100 - 10 + 1) as the last position, as
    // the last-page case shows, position 50 sits 50/91 of the 150 free pixels, 82, past the arrow
    // ending at 17.
    bar->SetScrollParams(0, 100, 50, 10);
    // Page clicks then step by 10, as in "PageDown 60".
    bar->SetLargeChange(10);
    // Recording starts after the setup, so Log holds only what the test's own actions produce.
    Record(bar);
    return bar;
  }
  void Record(TqvScrollBar* bar) {
    // The position is logged as the handler receives it by reference, so a Track entry shows where
    // the drag is at that moment.
    bar->OnScroll = [this](TObject*, TScrollCode code, Integer& pos) {
      Log.push_back(std::string(ScrollCodeName(code)) + " " + std::to_string(pos));
    };
    // The change entry reads the bar's position after the change, for example "Change 86" after a
    // drag ends.
    bar->OnChange = [this, bar](TObject*) { Log.push_back("Change " + std::to_string(bar->GetPosition())); };
  }

  TForm* FForm = nullptr;
  std::vector<std::string> Log;
};

// ---------------------------------------------------------------------------------------------
// Range

TEST_F(ScrollBars, ARangeBelowThePageOrAMaximumBelowTheMinimumRaisesAndChangesNothing) {
  TqvScrollBar* bar = MakeBar();
  bar->SetPageSize(20);
  bar->SetPosition(30);
  // With a page of 20, a maximum of 10 would leave a range smaller than the page. The checks below
  // show the failed call leaves min, max, page and position as they were.
  EXPECT_THROW(bar->SetMax(10), EInvalidOperation);
  EXPECT_THROW(bar->SetScrollParams(50, 40, 45, 0), EInvalidOperation);
  // The call is repeated only to read the message text; EXPECT_THROW above already showed that it
  // raises.
  try {
    bar->SetMax(10);
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "Scrollbar property out of range");
  }
  EXPECT_EQ(bar->GetMin(), 0);
  EXPECT_EQ(bar->GetMax(), 100);
  EXPECT_EQ(bar->GetPageSize(), 20);
  EXPECT_EQ(bar->GetPosition(), 30);
}

TEST_F(ScrollBars, TheRangeMessageIsTheHostsReplacement) {
  // The scope swaps the resource text for SScrollBarRange, and the raised message shows the
  // swapped text.
  TResourceTextScope texts{{&SScrollBarRange, "replaced"}};
  TqvScrollBar* bar = MakeBar();
  try {
    bar->SetScrollParams(50, 40, 45, 0);
    ADD_FAILURE() << "a maximum below the minimum raises";
  } catch (const EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "replaced");
  }
}

TEST_F(ScrollBars, APositionIsClampedIntoTheRangeAndAChangeIsReportedOnce) {
  TqvScrollBar* bar = MakeBar();
  Record(bar);
  bar->SetPosition(500);
  EXPECT_EQ(bar->GetPosition(), 100);
  // The second 500 finds the position already at 100 and reports nothing, which is why Log holds
  // only two entries.
  bar->SetPosition(500);
  bar->SetPosition(-3);
  EXPECT_EQ(bar->GetPosition(), 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"Change 100", "Change 0"}));
}

TEST_F(ScrollBars, SettingAPositionOnADisabledBarEnablesIt) {
  TqvScrollBar* bar = MakeBar();
  bar->SetEnabled(false);
  // While disabled the thumb rectangle is empty; setting a position then turns the bar back on and
  // the thumb returns.
  EXPECT_TRUE(bar->GetPartBounds(spThumb).IsEmpty()) << "a disabled bar has no thumb";
  bar->SetPosition(40);
  EXPECT_TRUE(bar->GetEnabled());
  EXPECT_FALSE(bar->GetPartBounds(spThumb).IsEmpty());
}

TEST_F(ScrollBars, StepsStayWithinTheirSixteenBitRange) {
  TqvScrollBar* bar = MakeBar();
  // A large change above 32767 is clamped to 32767, and a small change of 0 becomes 1.
  bar->SetLargeChange(40000);
  bar->SetSmallChange(0);
  EXPECT_EQ(bar->GetLargeChange(), 32767);
  EXPECT_EQ(bar->GetSmallChange(), 1);
}

TEST_F(ScrollBars, ChangingTheKindKeepsTheBarsThickness) {
  TqvScrollBar* bar = MakeBar();
  // The 200 x 17 bar becomes 17 x 200, and the second arrow moves to the far end, rows 183..200.
  bar->SetKind(sbVertical);
  EXPECT_EQ(bar->GetWidth(), 17);
  EXPECT_EQ(bar->GetHeight(), 200);
  EXPECT_EQ(bar->GetPartBounds(spSecondArrow), Rect(0, 183, 17, 200));
}

// ---------------------------------------------------------------------------------------------
// Geometry

struct TGeometryCase {
  const char* Name;
  Integer Width;
  Integer Min, Max, Page, Position;
  // Expected part rectangles in the bar's client coordinates; an empty TRect means the part is not
  // shown.
  TRect FirstArrow, Thumb, FirstPage, SecondPage;
};

// Lets the test framework print a failing case by its name.
void PrintTo(const TGeometryCase& c, std::ostream* os) { *os << c.Name; }

class ScrollBarGeometry : public ScrollBars, public ::testing::WithParamInterface<TGeometryCase> {};

TEST_P(ScrollBarGeometry, PartsFollowTheRangeAndTheTrack) {
  const TGeometryCase& c = GetParam();
  // Bounds takes a width and height, so each case only varies the bar's length.
  TqvScrollBar* bar = MakeBar(Bounds(10, 10, c.Width, 17));
  bar->SetScrollParams(c.Min, c.Max, c.Position, c.Page);
  EXPECT_EQ(bar->GetPartBounds(spFirstArrow), c.FirstArrow) << c.Name;
  EXPECT_EQ(bar->GetPartBounds(spThumb), c.Thumb) << c.Name;
  EXPECT_EQ(bar->GetPartBounds(spFirstPage), c.FirstPage) << c.Name;
  EXPECT_EQ(bar->GetPartBounds(spSecondPage), c.SecondPage) << c.Name;
  const TRect thumb = bar->GetPartBounds(spThumb);
  // Only a visible thumb is checked against the arrows, since several cases expect no thumb at
  // all.
  if (!thumb.IsEmpty()) {
    EXPECT_GE(thumb.Left, bar->GetPartBounds(spFirstArrow).Right) << c.Name << ": the thumb never covers an arrow";
    EXPECT_LE(thumb.Right, bar->GetPartBounds(spSecondArrow).Left) << c.Name;
  }
}

// Worked numbers: with no page the thumb takes the system's 17 pixels and is placed along the 149
// free pixels over 0..100, so 50 puts it at 92. A page of 1 in 10001 values would be under a
// pixel, so the minimum thumb of 8 applies (17..25). A 48-pixel bar leaves a 14-pixel track,
// shorter than 17, so no thumb shows. Below 34 pixels the two arrows split the length, 15 each. A
// page covering the whole range fills the track from 17 to 183.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollBarGeometry,
    ::testing::Values(
        TGeometryCase{"proportional thumb", 200, 0, 100, 10, 50, Rect(0, 0, 17, 17), Rect(99, 0, 115, 17),
                      Rect(17, 0, 99, 17), Rect(115, 0, 183, 17)},
        TGeometryCase{"at the start", 200, 0, 100, 10, 0, Rect(0, 0, 17, 17), Rect(17, 0, 33, 17), Rect(17, 0, 17, 17),
                      Rect(33, 0, 183, 17)},
        TGeometryCase{"at the last page", 200, 0, 100, 10, 91, Rect(0, 0, 17, 17), Rect(167, 0, 183, 17),
                      Rect(17, 0, 167, 17), Rect(183, 0, 183, 17)},
        TGeometryCase{"a small page keeps the minimum thumb", 200, 0, 10000, 1, 0, Rect(0, 0, 17, 17),
                      Rect(17, 0, 25, 17), Rect(17, 0, 17, 17), Rect(25, 0, 183, 17)},
        TGeometryCase{"no page: the system thumb", 200, 0, 100, 0, 50, Rect(0, 0, 17, 17), Rect(92, 0, 109, 17),
                      Rect(17, 0, 92, 17), Rect(109, 0, 183, 17)},
        TGeometryCase{"no page and a track shorter than the system thumb", 48, 0, 100, 0, 50, Rect(0, 0, 17, 17),
                      TRect(), TRect(), TRect()},
        TGeometryCase{"shorter than two arrows: they share it", 30, 0, 100, 10, 50, Rect(0, 0, 15, 17), TRect(),
                      TRect(), TRect()},
        TGeometryCase{"an empty range", 200, 5, 5, 0, 5, Rect(0, 0, 17, 17), Rect(17, 0, 34, 17), Rect(17, 0, 17, 17),
                      Rect(34, 0, 183, 17)},
        TGeometryCase{"a page as big as the range fills the track", 200, 1, 100, 100, 40, Rect(0, 0, 17, 17),
                      Rect(17, 0, 183, 17), Rect(17, 0, 17, 17), Rect(183, 0, 183, 17)},
        TGeometryCase{"a page bigger than the range", 200, 5, 10, 8, 7, Rect(0, 0, 17, 17), Rect(17, 0, 183, 17),
                      Rect(17, 0, 17, 17), Rect(183, 0, 183, 17)}));

TEST_F(ScrollBars, HitTestsFindArrowsBeforeTheThumbAndNothingOutside) {
  TqvScrollBar* bar = StandardBar();
  // Left edges are inside and right edges outside: x 99 hits the thumb, x 115 hits the second
  // page, and y 17 is below the 17-pixel bar.
  EXPECT_EQ(bar->GetHitPart({5, 8}), spFirstArrow);
  EXPECT_EQ(bar->GetHitPart({190, 8}), spSecondArrow);
  EXPECT_EQ(bar->GetHitPart({50, 8}), spFirstPage);
  EXPECT_EQ(bar->GetHitPart({99, 8}), spThumb);
  EXPECT_EQ(bar->GetHitPart({115, 8}), spSecondPage);
  EXPECT_EQ(bar->GetHitPart({50, 17}), spNone);
  EXPECT_EQ(bar->GetHitPart({-1, 8}), spNone);
}

TEST_F(ScrollBars, TheNativePainterMeasuresTheGripperOfItsOwnPart) {
  TqvScrollBar* bar = MakeBar();
  EXPECT_EQ(bar->GetMinThumbnailSize(), 8);
  bar->GetLookAndFeel()->SetNativeStyle(true);
  EXPECT_EQ(bar->GetMinThumbnailSize(), 12) << "the gripper's true size and 4, above its minimum";
  // The Pump lets the theme change reach the bar before it measures again; without it the native
  // value of 12 would still be reported.
  ThemeEngine::SetEnabled(false);
  Pump();
  EXPECT_EQ(bar->GetMinThumbnailSize(), 8) << "a theme change measures again: no theme, no gripper";
}

// ---------------------------------------------------------------------------------------------
// Mouse sequences

struct TStep {
  // Right-button kinds let a case check that only the left button scrolls.
  enum TKind { Move, Press, Release, Wait, PressRight, ReleaseRight } Kind;
  Integer X = 0, Y = 0;
};
TStep M(Integer x, Integer y) { return {TStep::Move, x, y}; }
TStep P(Integer x, Integer y) { return {TStep::Press, x, y}; }
TStep R() { return {TStep::Release}; }
// A wait keeps its milliseconds in X, and the runner hands them to Wait.
TStep W(Integer ms) { return {TStep::Wait, ms}; }
TStep PR(Integer x, Integer y) { return {TStep::PressRight, x, y}; }
TStep RR() { return {TStep::ReleaseRight}; }

struct TSequenceCase {
  const char* Name;
  std::vector<TStep> Steps;
  // The expected final position and the expected Log entries, in order.
  Integer Position;
  std::vector<std::string> Log;
  // Off by default, so a drag too far from the bar snaps back unless a case turns this on.
  bool UnlimitedTracking = false;
};

void PrintTo(const TSequenceCase& c, std::ostream* os) { *os << c.Name; }

class ScrollBarSequences : public ScrollBars, public ::testing::WithParamInterface<TSequenceCase> {};

TEST_P(ScrollBarSequences, EventsAndTheFinalPosition) {
  const TSequenceCase& c = GetParam();
  TqvScrollBar* bar = StandardBar();
  bar->SetUnlimitedTracking(c.UnlimitedTracking);
  for (const TStep& s : c.Steps) {
    switch (s.Kind) {
      case TStep::Move: MoveTo(bar, {s.X, s.Y}); break;
      case TStep::Press: Down(bar, {s.X, s.Y}); break;
      case TStep::Release: Up(); break;
      case TStep::Wait: Wait(DWORD(s.X)); break;
      case TStep::PressRight: Down(bar, {s.X, s.Y}, mbRight); break;
      case TStep::ReleaseRight: Up(mbRight); break;
    }
  }
  EXPECT_EQ(bar->GetPosition(), c.Position) << c.Name;
  EXPECT_EQ(Log, c.Log) << c.Name;
  // After every sequence no part stays pressed and the mouse capture is released, including after
  // right-button clicks.
  EXPECT_EQ(bar->GetPressedPart(), spNone) << c.Name;
  EXPECT_EQ(GetCapture(), nullptr) << c.Name;
}

// A drag spreads the 91 positions over 150 free pixels, so moving 30 pixels from 107 adds 30 * 91
// / 150, about 18, giving 68, and 60 pixels give 86. A page repeat pressed at x 170 stops at 90,
// the first position whose thumb, 165..181, covers the pointer. Holding an arrow steps on the
// press, after 400 ms, then every 60 ms, so 399 + 1, then 59 + 1, then 60 ms give three more
// steps. A pointer 151 pixels off the bar leaves the tracking area.
INSTANTIATE_TEST_SUITE_P(
    Table, ScrollBarSequences,
    ::testing::Values(
        TSequenceCase{"first arrow", {P(5, 8), R()}, 49, {"LineUp 49", "Change 49", "EndScroll 49"}},
        TSequenceCase{"second arrow", {P(190, 8), R()}, 51, {"LineDown 51", "Change 51", "EndScroll 51"}},
        TSequenceCase{"first page", {P(50, 8), R()}, 40, {"PageUp 40", "Change 40", "EndScroll 40"}},
        TSequenceCase{"second page", {P(150, 8), R()}, 60, {"PageDown 60", "Change 60", "EndScroll 60"}},
        TSequenceCase{"the right button does nothing", {PR(190, 8), RR()}, 50, {}},
        TSequenceCase{"two quick clicks on an arrow are two steps",
                      {P(190, 8), R(), P(190, 8), R()},
                      52,
                      {"LineDown 51", "Change 51", "EndScroll 51", "LineDown 52", "Change 52", "EndScroll 52"}},
        TSequenceCase{"holding an arrow: at once, after 400 ms, then every 60 ms",
                      {P(190, 8), W(399), W(1), W(59), W(1), W(60), R()},
                      54,
                      {"LineDown 51", "Change 51", "LineDown 52", "Change 52", "LineDown 53", "Change 53",
                       "LineDown 54", "Change 54", "EndScroll 54"}},
        TSequenceCase{"leaving the arrow pauses the repeat, coming back resumes it",
                      {P(190, 8), M(60, 8), W(400), W(400), M(190, 8), W(400), R()},
                      52,
                      {"LineDown 51", "Change 51", "LineDown 52", "Change 52", "EndScroll 52"}},
        TSequenceCase{"holding a page stops where the thumb reaches the pointer",
                      {P(170, 8), W(400), W(60), W(60), W(60), W(60), R()},
                      90,
                      {"PageDown 60", "Change 60", "PageDown 70", "Change 70", "PageDown 80", "Change 80",
                       "PageDown 90", "Change 90", "EndScroll 90"}},
        TSequenceCase{"dragging the thumb tracks, then one change at the release",
                      {P(107, 8), M(137, 8), M(167, 8), R()},
                      86,
                      {"Track 50", "Track 68", "Track 86", "Change 86", "Position 86", "EndScroll 86"}},
        TSequenceCase{"dragging far across the bar snaps back",
                      {P(107, 8), M(137, 8), M(137, 8 + 151), R()},
                      50,
                      {"Track 50", "Track 68", "Change 50", "Track 50", "Position 50", "EndScroll 50"}},
        TSequenceCase{"coming back into the tracking area drags again",
                      {P(107, 8), M(137, 8 + 151), M(137, 8 + 140), R()},
                      68,
                      {"Track 50", "Track 50", "Track 68", "Change 68", "Position 68", "EndScroll 68"}},
        TSequenceCase{"unlimited tracking keeps the drag", {P(107, 8), M(137, 8), M(137, 8 + 151), R()}, 68,
                      {"Track 50", "Track 68", "Change 68", "Position 68", "EndScroll 68"}, true},
        TSequenceCase{"the thumb stops at the second arrow",
                      {P(107, 8), M(230, 8), R()},
                      91,
                      {"Track 50", "Track 91", "Change 91", "Position 91", "EndScroll 91"}},
        TSequenceCase{"a click on the thumb moves nothing",
                      {P(107, 8), R()},
                      50,
                      {"Track 50", "Position 50", "EndScroll 50"}}));

TEST_F(ScrollBars, AClickOnAThumbThatFillsItsTrackKeepsThePosition) {
  TqvScrollBar* bar = MakeBar();
  // A page of 100 over 1..100 fills the track, leaving no free pixels to drag through, so the
  // click logs track, position and end without a change.
  bar->SetScrollParams(1, 100, 40, 100);
  Record(bar);
  Click(bar, {100, 8});
  EXPECT_EQ(bar->GetPosition(), 40);
  EXPECT_EQ(Log, (std::vector<std::string>{"Track 40", "Position 40", "EndScroll 40"}));
}

TEST_F(ScrollBars, AVerticalBarDragsAlongItsLengthAndSnapsBackSideways) {
  TqvScrollBar* bar = MakeBar(Rect(10, 10, 27, 210), sbVertical);
  bar->SetScrollParams(0, 100, 50, 10);
  Record(bar);
  Down(bar, {8, 107});
  MoveTo(bar, {8, 137});
  EXPECT_EQ(bar->GetPosition(), 68);
  // On a vertical bar the tracking area reaches sideways: 140 pixels out keeps the drag, 160
  // pixels snap back to 50, and the release keeps 50.
  MoveTo(bar, {8 + 140, 137});
  EXPECT_EQ(bar->GetPosition(), 68) << "136 pixels sideways are still inside";
  MoveTo(bar, {8 + 160, 137});
  EXPECT_EQ(bar->GetPosition(), 50);
  Up();
  EXPECT_EQ(bar->GetPosition(), 50);
}

TEST_F(ScrollBars, ReflectedScrollMessagesScrollTheBar) {
  TqvScrollBar* bar = StandardBar();
  // The bar answers both reflected scroll messages whatever its kind. SB_BOTTOM goes to the
  // maximum, 100, as the log shows, not to the last thumb position of 91.
  bar->Perform(CN_HSCROLL, SB_LINEDOWN, 0);
  bar->Perform(CN_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(Log, (std::vector<std::string>{"LineDown 51", "Change 51", "Bottom 100", "Change 100"}));
  EXPECT_EQ(bar->Perform(WM_ERASEBKGND, 0, 0), 1) << "the bar paints every pixel itself";
}

TEST_F(ScrollBars, TheRepeatEndsWhenTheCaptureIsLost) {
  TqvScrollBar* bar = StandardBar();
  Down(bar, {190, 8});
  // Losing the capture ends the press. The 400 ms wait that would otherwise repeat must add no
  // step, leaving the single step from the press.
  ReleaseCapture();
  Wait(400);
  EXPECT_EQ(bar->GetPressedPart(), spNone);
  EXPECT_EQ(bar->GetPosition(), 51);
  EXPECT_EQ(Log.back(), "EndScroll 51");
}

struct TEndCase {
  const char* Name;
  // One way of ending a press in progress.
  void (*End)(TqvScrollBar*);
};

void PrintTo(const TEndCase& c, std::ostream* os) { *os << c.Name; }

class ScrollBarPressEnds : public ScrollBars, public ::testing::WithParamInterface<TEndCase> {};

TEST_P(ScrollBarPressEnds, APressEndsAndTheRepeatStops) {
  TqvScrollBar* bar = StandardBar();
  Down(bar, {190, 8});
  GetParam().End(bar);
  // The Pump handles the messages the ending sent. A second of waiting would give several repeats
  // if the repeat were still running, so the position must stay at 51 from the press.
  Pump();
  Wait(1000);
  EXPECT_EQ(bar->GetPressedPart(), spNone) << GetParam().Name;
  EXPECT_EQ(bar->GetPosition(), 51) << GetParam().Name;
}

INSTANTIATE_TEST_SUITE_P(Table, ScrollBarPressEnds,
                         ::testing::Values(TEndCase{"cancel mode", [](TqvScrollBar* b) { b->Perform(WM_CANCELMODE, 0, 0); }},
                                           TEndCase{"disabled", [](TqvScrollBar* b) { b->SetEnabled(false); }},
                                           TEndCase{"hidden", [](TqvScrollBar* b) { b->SetVisible(false); }}));

TEST_F(ScrollBars, ABarFreedInItsOwnScrollHandlerStopsThere) {
  TqvScrollBar* bar = StandardBar();
  // The token outlives the bar and reports whether it still exists.
  TAliveToken alive = bar->AliveToken();
  // The handler frees the bar during the first LineDown. The rest of the click and a second of
  // fake time must then find no bar left to act on.
  bar->OnScroll = [&](TObject* sender, TScrollCode, Integer&) { Free(sender); };
  Click(bar, {190, 8});
  Wait(1000);
  EXPECT_FALSE(alive.Alive());
}

// ---------------------------------------------------------------------------------------------
// Hot tracking and painted states

TEST_F(ScrollBars, PartStatesFollowTheHotAndPressedParts) {
  TProbeScrollBar* bar = StandardBar();
  MoveTo(bar, {107, 8});
  EXPECT_EQ(bar->GetHotPart(), spThumb);
  EXPECT_EQ(bar->GetPartPaintState(spThumb), qvbsHot);
  EXPECT_EQ(bar->GetPartPaintState(spFirstArrow), qvbsNormal);
  Down(bar, {5, 8});
  EXPECT_EQ(bar->GetPartPaintState(spFirstArrow), qvbsPressed);
  EXPECT_EQ(bar->GetPartPaintState(spThumb), qvbsNormal);
  MoveTo(bar, {60, 8});
  // Now the pointer is back over the pressed arrow, so it is released over it and the arrow stays
  // hot.
  EXPECT_EQ(bar->GetPartPaintState(spFirstArrow), qvbsNormal) << "pressed but not under the pointer";
  MoveTo(bar, {5, 8});
  Up();
  EXPECT_EQ(bar->GetHotPart(), spFirstArrow);
  // This point of the form is outside the bar, so moving there clears the hot part.
  MoveTo(FForm, {300, 200});
  EXPECT_EQ(bar->GetHotPart(), spNone) << "leaving the bar cools it";
  bar->SetEnabled(false);
  EXPECT_EQ(bar->GetPartPaintState(spFirstArrow), qvbsDisabled);
}

TEST_F(ScrollBars, AHotArrowIsPlainOnceThePointerLeftTheWindow) {
  TProbeScrollBar* bar = StandardBar();
  MoveTo(bar, {5, 8});
  ASSERT_EQ(bar->GetPartPaintState(spFirstArrow), qvbsHot);
  // Here the pointer leaves the window without passing over another part of the bar.
  MoveOffTheWindow(bar);
  EXPECT_EQ(bar->GetHotPart(), spNone);
  EXPECT_EQ(bar->GetPartPaintState(spFirstArrow), qvbsNormal);
}

TEST_F(ScrollBars, TheStandardPainterShowsNoHotThumb) {
  TProbeScrollBar* bar = StandardBar();
  // The standard painter still tracks the hot part but paints the thumb as normal.
  bar->GetLookAndFeel()->SetKind(lfStandard);
  MoveTo(bar, {107, 8});
  EXPECT_EQ(bar->GetHotPart(), spThumb);
  EXPECT_EQ(bar->GetPartPaintState(spThumb), qvbsNormal);
}

TEST_F(ScrollBars, PaintsEachPartInItsState) {
  TProbeScrollBar* bar = StandardBar();
  bar->Repaint();
  EXPECT_EQ(ControlPixelOf(bar, {107, 8}), RgbOf(clBtnFace)) << "the ultra-flat thumb at rest";
  MoveTo(bar, {107, 8});
  EXPECT_EQ(ControlPixelOf(bar, {107, 3}), RgbOf(GetUltraFlatHotColor())) << "hot";
  // The second arrow is pressed and held so its pressed colour can be sampled before the release.
  Down(bar, {190, 3});
  EXPECT_EQ(ControlPixelOf(bar, {195, 2}), RgbOf(GetUltraFlatPressedColor())) << "the pressed arrow";
  Up();
  bar->SetEnabled(false);
  bar->Repaint();
  // A disabled bar has no thumb, so x 107 falls on the page pattern, which mixes highlight and
  // face pixels; either colour is accepted.
  const TRgb page = ControlPixelOf(bar, {107, 8});
  EXPECT_TRUE(page == RgbOf(clBtnHighlight) || page == RgbOf(clBtnFace)) << "no thumb: the pattern of a page";
}

// On a high-DPI screen the bar paints through a buffer of the screen's resolution: the repaint
// over the sentinel leaves no pixel unpainted, and the up arrow widens by device pixels, so the
// two device rows of a logical row differ, where a buffer of one pixel a unit made larger repeats
// every row.
TEST_F(ScrollBars, AtHighDpiTheArrowsStepByDevicePixels) {
  // At 192 DPI each logical unit is two device pixels, which is why the loops below use 2 * 17 for
  // the 17-unit arrow.
  Headless::SetScreenDpi(192);
  TProbeScrollBar* bar = MakeBar(Rect(10, 10, 27, 210), sbVertical);
  bar->SetScrollParams(0, 100, 0, 10);
  // The control is first filled with the sentinel colour, so any pixel the repaint misses still
  // shows it.
  RepaintOverSentinel(bar);
  const TControlDevicePixels px = ControlDevicePixelsOf(bar);
  const TRgb sentinel{SentinelRGB};
  for (Integer y = 0; y < px.Height; ++y)
    for (Integer x = 0; x < px.Width; ++x) ASSERT_NE(px.At(x, y), sentinel) << x << "," << y;
  // The glyph inside the first arrow button's frame.
  auto width = [&](Integer y) {
    Integer n = 0;
    // Counts text-coloured pixels in one device row of the first arrow, skipping 4 device pixels
    // on each side for the button frame.
    for (Integer x = 4; x < 2 * 17 - 4; ++x) n += px.At(x, y) == RgbOf(clBtnText);
    return n;
  };
  Integer rows = 0, finer = 0;
  // Each even device row and the next one form one logical row. rows counts logical rows with
  // glyph pixels, and finer counts those whose two device rows differ in width.
  for (Integer y = 4; y < 2 * 17 - 4; y += 2) {
    rows += width(y) > 0;
    finer += width(y) != width(y + 1);
  }
  ASSERT_GE(rows, 3) << "the arrow";
  EXPECT_GE(finer, rows - 1) << "every logical row but the base";
}

}  // namespace
