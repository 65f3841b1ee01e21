// The track bar editor: its properties and values, the layout (tick space, thumb and track
// sizes, pixels per value), the ticks, the value under a point, and the control's keys, mouse,
// hot and pressed thumb, and painting.
#include <chrono>

#include "editors/qvEditTestSupport.h"
#include "editors/qvEditorsTestSupport.h"
#include "editors/qvExtEditorsTestSupport.h"
#include "editors/qvTrackBar.h"
#include "support/CaseNames.h"
#include "support/ControlPixels.h"

namespace {

// ---------------------------------------------------------------------------------------------
// Properties and values

TEST(TrackBarPropertiesTest, RangeAndSettingRules) {
  auto properties = MakeOwned<TqvTrackBarProperties>(nullptr);
  // Min starts at 0, so a Max of 0 would equal it; the setter keeps the earlier Max of 10 instead.
  properties->SetMax(0);
  EXPECT_EQ(properties->GetMax(), 10) << "Max equal to Min is refused";
  // Raising Min past Max does not fail: Max follows to the new Min, so the range becomes 20..20.
  properties->SetMin(20);
  EXPECT_EQ(properties->GetMax(), 20) << "Min drags Max along";
  // Frequency and border width floor at 0, and page size at 1, so later steps and tick spacing
  // never see a negative or zero step.
  properties->SetFrequency(-4);
  EXPECT_EQ(properties->GetFrequency(), 0);
  properties->SetBorderWidth(-1);
  EXPECT_EQ(properties->GetBorderWidth(), 0);
  properties->SetPageSize(0);
  EXPECT_EQ(properties->GetPageSize(), 1);
  // Start above end is stored as given; the layout decides later whether the selection is shown.
  properties->SetSelectionStart(9);
  properties->SetSelectionEnd(3);
  EXPECT_EQ(properties->GetSelectionStart(), 9) << "neither ordered nor clamped";
  EXPECT_EQ(properties->GetSelectionEnd(), 3);
}

TEST(TrackBarPropertiesTest, PositionOfAValueIsClamped) {
  auto properties = MakeOwned<TqvTrackBarProperties>(nullptr);
  properties->SetMin(2);
  // With Min 2 and the default Max 10: Null, empty and unreadable text give Min; 50 clamps to 10
  // and -9 to 2. The fractional 3.5 is not rounded to 4 but also falls back to Min.
  const std::pair<Variant, String> cases[] = {{Null(), "2"},          {Variant(), "2"},     {Variant(5), "5"},
                                              {Variant(50), "10"},     {String("7"), "7"},   {String("x"), "2"},
                                              {Variant(3.5), "2"},     {Variant(-9), "2"}};
  // VarToStr names the failing input in the message.
  for (const auto& [value, text] : cases) EXPECT_EQ(properties->GetDisplayText(value), text) << VarToStr(value);
}

TEST(TrackBarPropertiesTest, AssignCopiesSettingsAndThumbEvents) {
  auto source = MakeOwned<TqvTrackBarProperties>(nullptr);
  source->SetMin(-5);
  source->SetMax(-1);
  source->SetTickType(tbttValueNumber);
  source->SetTickMarks(qvtmBoth);
  source->SetOrientation(tboVertical);
  Integer drawn = 0;
  source->OnDrawThumb = [&](TObject*, TqvCanvas*, const TRect&) { ++drawn; };
  auto target = MakeOwned<TqvTrackBarProperties>(nullptr);
  // Assign carries the OnDrawThumb handler as well as the plain settings; calling the target's
  // handler below must reach the source's counter.
  target->Assign(source.get());
  EXPECT_EQ(target->GetMin(), -5);
  EXPECT_EQ(target->GetMax(), -1);
  EXPECT_EQ(target->GetTickType(), tbttValueNumber);
  EXPECT_EQ(target->GetTickMarks(), qvtmBoth);
  EXPECT_EQ(target->GetOrientation(), tboVertical);
  ASSERT_TRUE(target->OnDrawThumb);
  target->OnDrawThumb(nullptr, nullptr, TRect{});
  EXPECT_EQ(drawn, 1);
}

TEST(TrackBarPropertiesTest, RegisteredUnderItsDisplayText) {
  TqvRegisteredClasses* registry = GetRegisteredEditProperties();
  // The registry key is the short name "TrackBar", not the class name.
  EXPECT_EQ(registry->FindByShortName("TrackBar"), &TqvTrackBarProperties::StaticClass());
}

// ---------------------------------------------------------------------------------------------
// Layout and ticks, on a view info

class TrackBarLayoutTest : public TEditorsTest {
 protected:
  void SetUp() override {
    TEditorsTest::SetUp();
    // CalculateLayout takes a canvas; these tests only read the view info, so a 10 by 10 surface
    // is never drawn on.
    FCanvas = std::make_unique<TEditorsCanvas>(10, 10);
  }
  void TearDown() override {
    // The canvas is released before the base teardown, the reverse of SetUp's order.
    FCanvas.reset();
    TEditorsTest::TearDown();
  }
  // Every field read after this depends on the call: changing a setting on Info without calling
  // Layout again leaves the old rectangles in place.
  void Layout(const TRect& AClient) {
    Info.ClientRect = AClient;
    Info.CalculateLayout(FCanvas->Canvas());
  }
  // Left at its defaults, the range is 0..10 with a tick per value, as the eleven ticks in
  // DefaultsOnAFullSizeBar show.
  TqvCustomTrackBarViewInfo Info;

 private:
  std::unique_ptr<TEditorsCanvas> FCanvas;
};

struct TCrossCase {
  Integer ContentHeight;
  Integer ThumbCross;
};

TEST_F(TrackBarLayoutTest, ThumbCrossSizeIsTheRoomBetweenTheTicksHeldTo10To21) {
  // Ticks below only and no border: one pixel above, five below.
  const TCrossCase cases[] = {{30, 21}, {15, 10}, {26, 20}, {16, 10}, {200, 21}, {3, 10}};
  // The room is the height less six pixels, held to 10..21; for height 30 the room 24 gives 21,
  // and the top is (30 - 6 - 21) / 2 + 1 = 2. For height 3 the formula goes negative, so the thumb
  // area may start above the content.
  for (const TCrossCase& c : cases) {
    Layout(Rect(0, 0, 196, c.ContentHeight));
    EXPECT_EQ(Info.ThumbArea.Height(), c.ThumbCross) << c.ContentHeight;
    EXPECT_EQ(Info.ThumbArea.Top, (c.ContentHeight - 6 - c.ThumbCross) / 2 + 1) << c.ContentHeight;
  }
}

TEST_F(TrackBarLayoutTest, DefaultsOnAFullSizeBar) {
  // The client rect is 192 by 72 from (2, 2); the layout works relative to that origin, which is
  // why ContentOrigin is (2, 2) and the track spans 7..185.
  Layout(Rect(2, 2, 194, 74));
  EXPECT_EQ(Info.ThumbArea.Height(), 21);
  EXPECT_EQ(Info.TrackRect.Height(), 10) << "auto size: half the thumb's cross size";
  EXPECT_EQ(Info.ThumbLength, 10);
  EXPECT_EQ(Info.ThumbCrossSize, 19);
  EXPECT_EQ(Info.TrackRect.Left, 7);
  EXPECT_EQ(Info.TrackRect.Right, 192 - 7);
  // 192 wide, less 7 on each side and the 10-pixel thumb, over a range of 10: 16.8 pixels per
  // value.
  EXPECT_DOUBLE_EQ(Info.PixelsPerValue, (192 - 14 - 10) / 10.0);
  EXPECT_EQ(Info.ThumbRect.Width(), 10);
  EXPECT_EQ(Info.ThumbRect.Height(), 19);
  EXPECT_EQ(Info.ContentOrigin, Point(2, 2));
  const std::vector<TqvTrackBarTick> ticks = Info.GetTicks();
  ASSERT_EQ(ticks.size(), 11u);
  // The end ticks are one pixel longer than the inner ones.
  EXPECT_EQ(ticks.front().Length, 4);
  EXPECT_EQ(ticks[1].Length, 3);
  EXPECT_EQ(ticks.back().Length, 4);
  EXPECT_EQ(ticks[5].Coordinate, Info.ValueCoordinate(5));
}

TEST_F(TrackBarLayoutTest, ThumbFollowsThePositionAndTheOrientation) {
  // Position is read at layout time, so it is set before calling Layout.
  Info.Position = 10;
  Layout(Rect(0, 0, 196, 76));
  EXPECT_EQ(Info.ThumbRect.Right, Info.TrackRect.Right) << "at Max the thumb ends with the track";
  Info.Orientation = tboVertical;
  Info.Position = 0;
  // Turned vertical, the thumb's length and cross size swap places: 19 wide, 10 high.
  Layout(Rect(0, 0, 76, 196));
  EXPECT_EQ(Info.ThumbRect.Top, Info.TrackRect.Top);
  EXPECT_EQ(Info.ThumbRect.Width(), 19);
  EXPECT_EQ(Info.ThumbRect.Height(), 10);
  Info.TickMarks = qvtmTopLeft;
  Layout(Rect(0, 0, 76, 196));
  EXPECT_EQ(Info.ThumbRect.Width(), 18) << "a thumb pointing left is one pixel narrower";
}

TEST_F(TrackBarLayoutTest, FixedThumbAndTrackWithoutAutoSize) {
  // Without auto size the fixed sizes are used: the track takes TrackSize exactly, while the thumb
  // rect comes out one pixel smaller than ThumbWidth and ThumbHeight in each direction (7 gives 6,
  // 12 gives 11).
  Info.AutoSize = false;
  Info.TrackSize = 4;
  Info.ThumbWidth = 7;
  Info.ThumbHeight = 12;
  Layout(Rect(0, 0, 196, 76));
  EXPECT_EQ(Info.TrackRect.Height(), 4);
  EXPECT_EQ(Info.ThumbLength, 7);
  EXPECT_EQ(Info.ThumbRect.Width(), 6);
  EXPECT_EQ(Info.ThumbRect.Height(), 11);
}

TEST_F(TrackBarLayoutTest, SelectionIsClampedAndShownOnlyWhenOrdered) {
  // The start of -5 is clamped to Min 0; the rect's right edge is ValueCoordinate(4) + 1, so the
  // end value's pixel column is inside.
  Info.SelectionStart = -5;
  Info.SelectionEnd = 4;
  Layout(Rect(0, 0, 196, 76));
  ASSERT_TRUE(Info.SelectionShown);
  EXPECT_EQ(Info.SelectionRect.Left, Info.ValueCoordinate(0));
  EXPECT_EQ(Info.SelectionRect.Right, Info.ValueCoordinate(4) + 1);
  // Start 6 after end 4 hides the selection instead of swapping the ends.
  Info.SelectionStart = 6;
  Layout(Rect(0, 0, 196, 76));
  EXPECT_FALSE(Info.SelectionShown);
}

TEST_F(TrackBarLayoutTest, TicksAreTheMultiplesOfTheFrequency) {
  Info.Max = 1000;
  Info.Frequency = 100;
  Info.TickType = tbttValueNumber;
  Info.Position = 300;
  Layout(Rect(0, 0, 400, 76));
  std::vector<Int64> values, numbers;
  for (const TqvTrackBarTick& t : Info.GetTicks()) {
    values.push_back(t.Value);
    // With tbttValueNumber only the two ends and the current position 300 carry a number, not
    // every tick.
    if (Info.ShowsNumber(t)) numbers.push_back(t.Value);
  }
  EXPECT_EQ(values, (std::vector<Int64>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000}));
  EXPECT_EQ(numbers, (std::vector<Int64>{0, 300, 1000}));

  // Frequency 0 leaves just the two end ticks.
  Info.Frequency = 0;
  Layout(Rect(0, 0, 400, 76));
  values.clear();
  for (const TqvTrackBarTick& t : Info.GetTicks()) values.push_back(t.Value);
  EXPECT_EQ(values, (std::vector<Int64>{0, 1000}));

  // The ends -7 and 7 are always ticks even though they are not multiples of 5; between them only
  // multiples appear.
  Info.Min = -7;
  Info.Max = 7;
  Info.Frequency = 5;
  Layout(Rect(0, 0, 400, 76));
  values.clear();
  for (const TqvTrackBarTick& t : Info.GetTicks()) values.push_back(t.Value);
  EXPECT_EQ(values, (std::vector<Int64>{-7, -5, 0, 5, 7}));
}

// A range of a thousand million on a short track gives at most a tick a pixel, at once.
// Dense ticks would merge into a bar: they stay at least two pixels apart, the ends included.
TEST_F(TrackBarLayoutTest, HugeRangesKeepTheirTicksTwoPixelsApart) {
  // With Frequency 1 the raw ticks would be a thousand million; the layout must thin them while
  // keeping the pixel gap.
  Info.Min = 0;
  Info.Max = 1000000000;
  Info.Frequency = 1;
  Layout(Rect(0, 0, 196, 76));
  const std::vector<TqvTrackBarTick> ticks = Info.GetTicks();
  // At least 20 ticks proves the thinning does not collapse to the ends alone.
  EXPECT_GE(ticks.size(), 20u);
  for (size_t i = 1; i < ticks.size(); ++i) {
    // The last tick is the range end, so it is excluded from the multiple check, as is the first
    // since i starts at 1; the gap check still covers the final step to the end.
    if (i + 1 < ticks.size()) {
      EXPECT_EQ(ticks[i].Value % Info.Frequency, 0);
    }
    EXPECT_GE(ticks[i].Coordinate - ticks[i - 1].Coordinate, 2) << i;
  }
}

TEST_F(TrackBarLayoutTest, SmallBarsHaveNoPixelsPerValue) {
  // 20 wide less 14 for the margins and 10 for the thumb leaves -4 pixels of track, so no pixels
  // per value.
  Layout(Rect(0, 0, 20, 20));
  EXPECT_LE(Info.PixelsPerValue, 0);
  // 99 is a sentinel: a failed lookup must leave the output untouched.
  Integer value = 99;
  EXPECT_FALSE(Info.ValueAtPoint(Point(5, 5), false, value));
  EXPECT_EQ(value, 99);
  EXPECT_EQ(Info.GetTicks().size(), 2u) << "only the ends";
}

struct TPointCase {
  Integer X;
  bool Centred;
  Integer Value;
};

TEST_F(TrackBarLayoutTest, ValueUnderAPoint) {
  // Track 7..189 (content 196 wide), thumb 10: 17.2 pixels a value.
  Layout(Rect(0, 0, 196, 76));
  // Uncentred points truncate: 24 is 17 pixels in, 17 / 17.2 gives 0, while 25 gives 1. Centred
  // points first take off half the thumb and fit rounding: 21 is 9 pixels in, 0.52 gives 1. The
  // result is not clamped: 400 centred gives 23, past Max.
  const TPointCase cases[] = {{7, false, 0},   {24, false, 0},  {25, false, 1},  {189, false, 10},
                              {12, true, 0},   {21, true, 1},   {98, true, 5},   {184, true, 10},
                              {0, false, 0},   {400, true, 23}};
  for (const TPointCase& c : cases) {
    Integer value = 0;
    // Y is 30 only to be inside the bar; a horizontal bar reads X alone.
    ASSERT_TRUE(Info.ValueAtPoint(Point(c.X, 30), c.Centred, value));
    EXPECT_EQ(value, c.Value) << c.X << (c.Centred ? " centred" : "");
  }
}

// ---------------------------------------------------------------------------------------------
// The control

class TrackBarControlTest : public TEditControlTest {
 protected:
  void SetUp() override {
    TEditControlTest::SetUp();
    // The bar is left at its default size, which IsMadeWithItsDefaults checks.
    Bar = New<TqvTrackBar>(FForm);
    Bar->SetLeft(10);
    Bar->SetTop(10);
    Bar->SetParent(FForm);
    // Changes counts OnChange calls, so tests can tell moves that changed the position from ones
    // that did not.
    Bar->GetProperties()->OnChange = [this](TObject*) { ++Changes; };
  }
  // The client point of the thumb's centre, and of a value's thumb centre.
  TPoint ThumbCentre() {
    // ThumbRect is in content coordinates; adding ContentOrigin turns it into a client point for
    // the mouse helpers.
    const TqvCustomTrackBarViewInfo* info = Bar->GetTrackViewInfo();
    const TRect r = qvOffsetRect(info->ThumbRect, info->ContentOrigin.X, info->ContentOrigin.Y);
    return {(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2};
  }
  Integer ValueX(Integer AValue) {
    const TqvCustomTrackBarViewInfo* info = Bar->GetTrackViewInfo();
    // Same shift as ThumbCentre, for the x of any value's thumb centre.
    return info->ValueCoordinate(AValue) + info->ContentOrigin.X;
  }
  TqvTrackBar* Bar = nullptr;
  Integer Changes = 0;
};

TEST_F(TrackBarControlTest, IsMadeWithItsDefaults) {
  EXPECT_EQ(Bar->GetWidth(), 196);
  EXPECT_EQ(Bar->GetHeight(), 76);
  EXPECT_FALSE(Bar->GetAutoSize());
  EXPECT_EQ(Bar->GetPosition(), 0);
  EXPECT_EQ(VarType(Bar->GetEditValue()), varInteger);
  ShowForm();
  // The handle exists only after the form is shown; the bar asks for arrow keys and nothing else.
  EXPECT_EQ(SendMessage(Bar->GetHandle(), WM_GETDLGCODE, 0, 0), LRESULT(DLGC_WANTARROWS));
}

struct TTrackBarKeyCase {
  const char* Name;
  Integer From;
  bool HoldShift;  // the keys are pressed while Shift is held down
  std::vector<BYTE> Keys;
  Integer To;
  Integer Changes;
  Integer SelectionStart, SelectionEnd;
};

class TrackBarKeysTest : public TrackBarControlTest, public ::testing::WithParamInterface<TTrackBarKeyCase> {};

TEST_P(TrackBarKeysTest, MoveThePosition) {
  const TTrackBarKeyCase& c = GetParam();
  // Page size 3 gives the PageDown cases their steps: 4 goes to 7, then 10, and PageUp brings it
  // back to 7.
  Bar->GetProperties()->SetPageSize(3);
  ShowForm();
  Bar->SetFocus();
  Pump();
  Bar->SetPosition(c.From);
  // Reset after SetPosition so only the key moves are counted; a key that leaves the position
  // unchanged, such as PageDown at Max, adds nothing.
  Changes = 0;
  // Shift stays down across every press, so the selection grows from the starting position: three
  // Right presses from 4 select 4..7, two Left presses give 2..4, ordered low to high.
  if (c.HoldShift) Headless::KeyDown(VK_SHIFT);
  for (BYTE key : c.Keys) Press(key);
  if (c.HoldShift) {
    Headless::KeyUp(VK_SHIFT);
    // The pump lets the Shift release arrive before IsSelecting is checked.
    Pump();
  }
  EXPECT_FALSE(Bar->IsSelecting()) << "releasing Shift ends the selection mode";
  EXPECT_EQ(Bar->GetPosition(), c.To);
  EXPECT_EQ(Changes, c.Changes);
  EXPECT_EQ(Bar->GetProperties()->GetSelectionStart(), c.SelectionStart);
  EXPECT_EQ(Bar->GetProperties()->GetSelectionEnd(), c.SelectionEnd);
}

INSTANTIATE_TEST_SUITE_P(
    Keys, TrackBarKeysTest,
    ::testing::Values(TTrackBarKeyCase{"RightAndDown", 4, false, {VK_RIGHT, VK_DOWN}, 6, 2, 0, 0},
                      TTrackBarKeyCase{"LeftAndUp", 4, false, {VK_LEFT, VK_UP}, 2, 2, 0, 0},
                      TTrackBarKeyCase{"PageDownAndUp", 4, false, {VK_NEXT, VK_NEXT, VK_PRIOR}, 7, 3, 0, 0},
                      TTrackBarKeyCase{"PageDownAtMax", 10, false, {VK_NEXT}, 10, 0, 0, 0},
                      TTrackBarKeyCase{"LeftAtMin", 0, false, {VK_LEFT}, 0, 0, 0, 0},
                      TTrackBarKeyCase{"HomeAndEnd", 4, false, {VK_END, VK_HOME}, 0, 2, 0, 0},
                      TTrackBarKeyCase{"ShiftRightThreeTimes", 4, true, {VK_RIGHT, VK_RIGHT, VK_RIGHT}, 7, 3, 4, 7},
                      TTrackBarKeyCase{"ShiftLeftOrdersTheSelection", 4, true, {VK_LEFT, VK_LEFT}, 2, 2, 2, 4}),
    TCaseNameFromDescription());

TEST_F(TrackBarControlTest, ClickBesideTheThumbStepsByOne) {
  ShowForm();
  Bar->SetPosition(5);
  Pump();
  const TPoint thumb = ThumbCentre();
  // A click beside the thumb steps one value toward the click, however far away it lands: 40
  // pixels right gives 6, 60 left gives 5.
  Click(Bar, Point(thumb.X + 40, thumb.Y));
  EXPECT_EQ(Bar->GetPosition(), 6);
  Click(Bar, Point(thumb.X - 60, thumb.Y));
  EXPECT_EQ(Bar->GetPosition(), 5);
  EXPECT_TRUE(Bar->Focused());
}

TEST_F(TrackBarControlTest, JumpClickTakesTheValueUnderTheCursorNeverBelowMin) {
  Bar->GetProperties()->SetThumbStep(qvtsJump);
  Bar->GetProperties()->SetMin(50);
  Bar->GetProperties()->SetMax(60);
  ShowForm();
  Bar->SetPosition(55);
  Pump();
  const TqvCustomTrackBarViewInfo* info = Bar->GetTrackViewInfo();
  // The track's first pixel maps to Min, 50, rather than to a value below it.
  const Integer trackStart = info->TrackRect.Left + info->ContentOrigin.X;
  Click(Bar, Point(trackStart, ThumbCentre().Y));
  EXPECT_EQ(Bar->GetPosition(), 50);
  // Two pixels past value 58's coordinate still picks 58.
  Click(Bar, Point(ValueX(58) + 2, ThumbCentre().Y));
  EXPECT_EQ(Bar->GetPosition(), 58);
}

// Dragged, the thumb's centre stays under the cursor.
TEST_F(TrackBarControlTest, DraggedThumbFollowsTheCursor) {
  // The press lands on the thumb itself, so it starts a drag rather than a step.
  ShowForm();
  const TPoint thumb = ThumbCentre();
  Down(Bar, thumb);
  EXPECT_TRUE(Bar->IsThumbPressed());
  EXPECT_EQ(Bar->GetTrackViewInfo()->ThumbState, tbtsPressed);
  for (Integer value : {3, 7, 10, 4}) {
    // The extra 3 pixels down show the value follows X only while dragging.
    MoveTo(Bar, Point(ValueX(value), thumb.Y + 3));
    EXPECT_EQ(Bar->GetPosition(), value);
  }
  MoveTo(Bar, Point(ValueX(10) + 100, thumb.Y));
  EXPECT_EQ(Bar->GetPosition(), 10) << "held within the range";
  Up();
  EXPECT_FALSE(Bar->IsThumbPressed());
  // Releasing the button gives up the mouse capture the drag took.
  EXPECT_NE(GetCapture(), Bar->GetHandle());
}

TEST_F(TrackBarControlTest, ThumbIsHotUnderTheCursor) {
  ShowForm();
  MoveTo(Bar, ThumbCentre());
  EXPECT_TRUE(Bar->IsThumbHot());
  EXPECT_EQ(Bar->GetTrackViewInfo()->ThumbState, tbtsHot);
  // Sixty pixels right of the thumb is off it, so the state returns to normal.
  MoveTo(Bar, Point(ThumbCentre().X + 60, ThumbCentre().Y));
  EXPECT_FALSE(Bar->IsThumbHot());
  EXPECT_EQ(Bar->GetTrackViewInfo()->ThumbState, tbtsNormal);
}

TEST_F(TrackBarControlTest, CtrlPressOnTheThumbClearsTheSelection) {
  Bar->GetProperties()->SetSelectionStart(2);
  Bar->GetProperties()->SetSelectionEnd(5);
  ShowForm();
  // The mouse is moved to the thumb in screen coordinates before Control and the button go down,
  // so the press lands on the thumb with Control held.
  const TPoint p = Bar->ClientToScreen(ThumbCentre());
  Headless::MoveMouse(p.X, p.Y);
  Headless::KeyDown(VK_CONTROL);
  Headless::MouseDown();
  Headless::MouseUp();
  Headless::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_EQ(Bar->GetProperties()->GetSelectionStart(), 0);
  EXPECT_EQ(Bar->GetProperties()->GetSelectionEnd(), 0);
}

TEST_F(TrackBarControlTest, AReleaseFiresNoClick) {
  Integer clicks = 0;
  Bar->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  // (150, 30) is on the track; neither press nor release raises OnClick.
  Click(Bar, Point(150, 30));
  EXPECT_EQ(clicks, 0);
}

// Two bars with the same settings keep their own layout and thumb state.
TEST_F(TrackBarControlTest, LayoutAndThumbStateArePerControl) {
  // Assign copies the settings but not the layout: a 120-wide bar gets its own pixels per value,
  // and hovering the other bar does not heat this one.
  auto* small = New<TqvTrackBar>(FForm);
  small->SetBounds(10, 120, 120, 50);
  small->SetParent(FForm);
  small->GetProperties()->Assign(Bar->GetProperties());
  ShowForm();
  EXPECT_NE(small->GetTrackViewInfo()->PixelsPerValue, Bar->GetTrackViewInfo()->PixelsPerValue);
  MoveTo(Bar, ThumbCentre());
  EXPECT_TRUE(Bar->IsThumbHot());
  EXPECT_FALSE(small->IsThumbHot());
}

TEST_F(TrackBarControlTest, SmallBarTakesClicksWithoutDividingByZero) {
  // A 20 by 20 bar has no pixels per value; both corner clicks leave the position at 3, and the
  // repaint must also get through.
  Bar->SetBounds(10, 10, 20, 20);
  Bar->GetProperties()->SetThumbStep(qvtsJump);
  ShowForm();
  Bar->SetPosition(3);
  Click(Bar, Point(2, 2));
  Click(Bar, Point(18, 18));
  EXPECT_EQ(Bar->GetPosition(), 3);
  Bar->Repaint();
  Pump();
}

TEST_F(TrackBarControlTest, PaintsTrackTicksAndThumb) {
  // The classic standard look is chosen so the colours checked below are the system colours.
  Bar->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
  Bar->GetStyle()->GetLookAndFeel()->SetKind(lfStandard);
  ShowForm();
  Bar->Repaint();
  Pump();
  const TqvCustomTrackBarViewInfo* info = Bar->GetTrackViewInfo();
  const TPoint origin = info->ContentOrigin;
  // The thumb's face, a tick below it, the track's fill.
  EXPECT_EQ(ScreenPixelOf(Bar, ThumbCentre()), ColorToRGB(clBtnFace));
  // Three pixels below the thumb's bottom lies the tick for value 5, the middle of the range.
  const Integer tickX = info->ValueCoordinate(5) + origin.X, tickY = info->ThumbRect.Bottom + 3 + origin.Y;
  EXPECT_EQ(ScreenPixelOf(Bar, Point(tickX, tickY)), ColorToRGB(clWindowText));
  const TRect track = qvOffsetRect(info->TrackRect, origin.X, origin.Y);
  // Twenty pixels in from the track's right end is clear of the thumb at position 0.
  EXPECT_EQ(ScreenPixelOf(Bar, Point(track.Right - 20, (track.Top + track.Bottom) / 2)), ColorToRGB(clWindow));
  MoveTo(Bar, ThumbCentre());
  Bar->Repaint();
  Pump();
  // Hovering changes the thumb's face to the colour named here.
  EXPECT_EQ(ScreenPixelOf(Bar, ThumbCentre()), ColorToRGB(TColor(0x00C0C0C0))) << "hot: the highlight colour";
}

// Numbers at the ends of the range move in to stay whole: nothing is cut at the content's
// edges, which keep the background colour.
struct TTrackNumbersCase {
  // Each case pairs the bar's orientation with the turn of its numbers.
  const char* Name;
  TqvTrackBarOrientation Orientation;
  TqvTrackBarTextOrientation Text;
  friend void PrintTo(const TTrackNumbersCase& c, std::ostream* os) { *os << c.Name; }
};

class TrackBarNumbersTest : public TrackBarControlTest, public ::testing::WithParamInterface<TTrackNumbersCase> {};

TEST_P(TrackBarNumbersTest, StayWholeAtTheEnds) {
  const TTrackNumbersCase& c = GetParam();
  TqvCustomTrackBarProperties* p = Bar->GetProperties();
  p->SetMax(1000);
  p->SetFrequency(100);
  p->SetTickType(tbttNumbers);
  p->SetOrientation(c.Orientation);
  p->SetTextOrientation(c.Text);
  Bar->GetStyle()->GetLookAndFeel()->SetNativeStyle(false);
  // A vertical bar gets the default size turned, so both cases have the same room.
  if (c.Orientation == tboVertical) Bar->SetBounds(10, 10, 76, 196);
  else Bar->SetBounds(10, 10, 196, 76);
  ShowForm();
  RepaintOverSentinel(Bar);
  const TqvCustomTrackBarViewInfo* info = Bar->GetTrackViewInfo();
  const TRect content = qvOffsetRect(info->ContentRect, info->ContentOrigin.X, info->ContentOrigin.Y);
  // The content's top-left pixel is taken as the background the edges must match.
  const COLORREF background = ScreenPixelOf(Bar, {content.Left, content.Top});
  Integer ink = 0;
  for (Integer x = content.Left; x < content.Right; ++x)
    for (Integer y = content.Top; y < content.Bottom; ++y) {
      const COLORREF pixel = ScreenPixelOf(Bar, {x, y});
      // The sentinel colour left by RepaintOverSentinel means a pixel the paint missed.
      ASSERT_NE(pixel, SentinelRGB) << "unpainted at " << x << "," << y;
      const bool edge = x == content.Left || x == content.Right - 1 || y == content.Top || y == content.Bottom - 1;
      if (edge && pixel != background) ++ink;
    }
  EXPECT_EQ(ink, 0) << "ink on the content's edges";
}

INSTANTIATE_TEST_SUITE_P(Orientations, TrackBarNumbersTest,
                         ::testing::Values(TTrackNumbersCase{"Horizontal", tboHorizontal, tbtoHorizontal},
                                           TTrackNumbersCase{"HorizontalTurnedText", tboHorizontal, tbtoVertical},
                                           TTrackNumbersCase{"Vertical", tboVertical, tbtoHorizontal},
                                           TTrackNumbersCase{"VerticalTurnedText", tboVertical, tbtoVertical}),
                         TCaseNameFromDescription());

TEST_F(TrackBarControlTest, CustomThumbIsSizedAndDrawnByTheEvents) {
  std::vector<TRect> drawn;
  // The event's rect gives the custom thumb's size; the draw event must then receive an 8 by 30
  // rect.
  Bar->GetProperties()->OnGetThumbRect = [](TObject*, TRect& R) { R = Rect(0, 0, 8, 30); };
  Bar->GetProperties()->OnDrawThumb = [&](TObject* Sender, TqvCanvas*, const TRect& R) {
    EXPECT_EQ(Sender, Bar->GetProperties());
    drawn.push_back(R);
  };
  Bar->GetProperties()->SetThumbType(qvttCustom);
  ShowForm();
  Bar->Repaint();
  Pump();
  ASSERT_FALSE(drawn.empty());
  EXPECT_EQ(drawn.back().Width(), 8);
  EXPECT_EQ(drawn.back().Height(), 30);
  // The thumb area takes the custom height of 30, above the 21 that auto sizing holds the cross
  // size to.
  EXPECT_EQ(Bar->GetTrackViewInfo()->ThumbArea.Height(), 30);
}

}  // namespace
