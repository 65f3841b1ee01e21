// The parts of the control foundation: drag-start detection, the drag threshold, the tracking
// timers watching for the pointer leaving a rectangle (of a control, a part of one or the screen;
// with a window or a child window over it; with parts freed by the leave; at shut-down),
// the hourglass, work areas, window mapping, posted mouse moves, the settings controller and the
// library's cursors.
#include <algorithm>
#include <iterator>
#include <memory>
#include <set>

#include "qvControlsTestSupport.h"
#include "support/CaseNames.h"

namespace {

// Logs its mouse moves, leaves and mouse-tracking leaves.
class TTrackedControl : public TqvControl, public IqvMouseTrackingCaller {
  QJ_INLINE_CLASS(TTrackedControl, TqvControl)
 public:
  using TqvControl::TqvControl;
  // Entries are "move x,y", "CM_MOUSELEAVE" or "tracking leave".
  std::vector<std::string> Log;
  std::function<void()> OnTrackingLeave;
  std::function<void()> OnControlLeave;
  // The leave a watch calls on its caller. The hook runs after the entry is logged, so a handler
  // that frees this object does so as the method's last step.
  void MouseLeave() override {
    Log.push_back("tracking leave");
    if (OnTrackingLeave) OnTrackingLeave();
  }
  // The log without the moves.
  std::vector<std::string> Leaves() const {
    std::vector<std::string> leaves;
    // rfind with position 0 tests only for the "move" prefix, so every move is dropped and every
    // leave is kept.
    std::copy_if(Log.begin(), Log.end(), std::back_inserter(leaves),
                 [](const std::string& e) { return e.rfind("move", 0) != 0; });
    return leaves;
  }

 protected:
  // The control's own leave. It is logged as CM_MOUSELEAVE, and then the hook runs.
  void MouseLeave(TControl*) override {
    Log.push_back("CM_MOUSELEAVE");
    if (OnControlLeave) OnControlLeave();
  }
  // Logs in client coordinates and then calls the base class, so the control's usual move handling
  // still runs.
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override {
    Log.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
    TqvControl::MouseMove(Shift, X, Y);
  }
};

class ControlParts : public TqvControlsTest {
 protected:
  // Bounds takes left, top, width and height, so the control is 200 x 150 at (20, 20) in the
  // form's client. The log is cleared after Show, which drops the moves that showing produced.
  TTrackedControl* MakeControl() {
    FForm = NewForm();
    TTrackedControl* c = Add<TTrackedControl>(FForm, Bounds(20, 20, 200, 150));
    Show(FForm);
    c->Log.clear();
    return c;
  }
  TForm* FForm = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Drag start

struct TDragStartCase {
  const char* Name;
  TPoint Move;
  TqvDragStart Result;
};

// Lets gtest print a case by its name.
void PrintTo(const TDragStartCase& c, std::ostream* os) { *os << c.Name; }

class DragStartDetection : public ControlParts, public ::testing::WithParamInterface<TDragStartCase> {};

// With a threshold of 4 the square runs from 4 left and above the pointer (inside) to 4 right
// and below it (outside). A move that stays inside waits for the release that follows.
TEST_P(DragStartDetection, TheSquareAroundThePointerDecides) {
  // The pointer rests at client (100, 70). RunWhenIdle queues a move by the case's offset and then
  // a release, to run while DetectDragStart waits. The threshold goes back to 5 before the checks,
  // and no capture may be left behind.
  const TDragStartCase& c = GetParam();
  TTrackedControl* control = MakeControl();
  Mouse->SetDragThreshold(4);
  const TPoint start = control->ClientToScreen({100, 70});
  Headless::MoveMouse(start.X, start.Y);
  Pump();
  RunWhenIdle({[&] { Headless::MoveMouse(start.X + c.Move.X, start.Y + c.Move.Y); }, [] { Headless::MouseUp(); }});
  const TqvDragStart result = DetectDragStart(control->GetHandle());
  Mouse->SetDragThreshold(5);
  EXPECT_EQ(result, c.Result) << c.Name;
  EXPECT_EQ(GetCapture(), nullptr);
}

// The move is queued before detection starts, and the start point is given explicitly. The
// 10-pixel move is far past the threshold of 4.
TEST_F(ControlParts, ADragQueuedBeforeTheSquareIsMadeStillStartsADrag) {
  TTrackedControl* control = MakeControl();
  Mouse->SetDragThreshold(4);
  const TPoint start = control->ClientToScreen({100, 70});
  Headless::MoveMouse(start.X, start.Y);
  Pump();
  Headless::MoveMouse(start.X + 10, start.Y);
  RunWhenIdle({[] { Headless::MouseUp(); }});
  const TqvDragStart result = DetectDragStart(control->GetHandle(), start);
  Mouse->SetDragThreshold(5);
  EXPECT_EQ(result, qvdsDrag) << "the move was queued while the window was busy";
}

// With threshold 4, offsets from -4 to +3 on an axis are a click, while +4 and -5 start a drag:
// the square is half-open.
INSTANTIATE_TEST_SUITE_P(
    Table, DragStartDetection,
    ::testing::Values(TDragStartCase{"3 right waits", {3, 0}, qvdsClick}, TDragStartCase{"3 down waits", {0, 3}, qvdsClick},
                      TDragStartCase{"3 left and up wait", {-3, -3}, qvdsClick},
                      TDragStartCase{"4 right starts", {4, 0}, qvdsDrag}, TDragStartCase{"4 down starts", {0, 4}, qvdsDrag},
                      TDragStartCase{"4 left waits", {-4, 0}, qvdsClick}, TDragStartCase{"4 up waits", {0, -4}, qvdsClick},
                      TDragStartCase{"5 left starts", {-5, 0}, qvdsDrag}, TDragStartCase{"5 up starts", {0, -5}, qvdsDrag}));

struct TDragEndCase {
  const char* Name;
  std::function<void()> Act;
  TqvDragStart Result;
};

void PrintTo(const TDragEndCase& c, std::ostream* os) { *os << c.Name; }

class DragStartEnds : public ControlParts, public ::testing::WithParamInterface<TDragEndCase> {};

// Every ending leaves the control without the capture.
TEST_P(DragStartEnds, AReleaseIsAClickAndEscapeOrALostCaptureCancels) {
  TTrackedControl* control = MakeControl();
  RunWhenIdle({GetParam().Act});
  EXPECT_EQ(DetectDragStart(control->GetHandle()), GetParam().Result) << GetParam().Name;
  EXPECT_NE(GetCapture(), control->GetHandle());
}

INSTANTIATE_TEST_SUITE_P(Table, DragStartEnds,
                         ::testing::Values(TDragEndCase{"left release", [] { Headless::MouseUp(0); }, qvdsClick},
                                           TDragEndCase{"right release", [] { Headless::MouseUp(1); }, qvdsClick},
                                           TDragEndCase{"middle release", [] { Headless::MouseUp(2); }, qvdsClick},
                                           TDragEndCase{"escape", [] { Headless::PressKey(VK_ESCAPE); }, qvdsCancel},
                                           TDragEndCase{"capture taken by another window",
                                                        [] {
                                                          // The capture goes to the first form, and WM_NULL is
                                                          // posted so a message arrives that lets the wait see
                                                          // it.
                                                          HWND other = Screen->GetCustomForm(0)->GetHandle();
                                                          SetCapture(other);
                                                          PostMessage(other, WM_NULL, 0, 0);
                                                        },
                                                        qvdsCancel}));

// Around (10, 10) with 4: (13, 7) is 3 off on each axis and is inside. A 4-pixel offset, right to
// x 14 or up to y 6, is outside.
TEST_F(ControlParts, TheDragThresholdIsStrict) {
  Mouse->SetDragThreshold(4);
  EXPECT_TRUE(IsWithinDragThreshold({10, 10}, 13, 7));
  EXPECT_FALSE(IsWithinDragThreshold({10, 10}, 14, 10));
  EXPECT_FALSE(IsWithinDragThreshold({10, 10}, 10, 6));
  Mouse->SetDragThreshold(5);
}

// ---------------------------------------------------------------------------------------------
// Mouse tracking

constexpr DWORD kTick = TMouseTrackingTimer::TrackingInterval;

// What a watch watches: the whole of a control with a window, a part of one (a cell it draws), or a
// rectangle of the screen without a control.
enum class TWatched { WholeControl, PartOfAControl, ScreenWithoutAControl };

struct TTrackedLeaveCase {
  const char* Name;
  TWatched Watched;
  TPoint Out;  // where the pointer goes, in the control's client coordinates
  std::vector<std::string> Leaves;
};

void PrintTo(const TTrackedLeaveCase& c, std::ostream* os) { *os << c.Name; }

class TrackedLeave : public ControlParts, public ::testing::WithParamInterface<TTrackedLeaveCase> {
 protected:
  // Watches the case's rectangle, the first 50 x 50 pixels of the control for a part.
  static void Track(TTrackedControl* AControl) {
    const TRect part = Rect(0, 0, 50, 50);
    switch (GetParam().Watched) {
      // The whole control watches its client rectangle in its own coordinates.
      case TWatched::WholeControl: BeginMouseTracking(AControl, AControl->GetClientRect(), AControl); break;
      case TWatched::PartOfAControl: BeginMouseTracking(AControl, part, AControl); break;
      case TWatched::ScreenWithoutAControl: {
        const TPoint origin = AControl->ClientToScreen({0, 0});
        // Without a control, the bounds are given in screen coordinates, so the part is shifted by
        // the control's screen origin. No control is told of the leave.
        BeginMouseTracking(nullptr, qvOffsetRect(part, origin.X, origin.Y), AControl);
        break;
      }
    }
  }
};

// The pointer moved out of the watched rectangle: one CM_MOUSELEAVE for a control with a window
// (none without a control) and one MouseLeave within a timer period, and no more later; the caller
// can begin again, and is told again.
TEST_P(TrackedLeave, OnceOutOfTheRectangleTheControlAndTheCallerHearItOnce) {
  TTrackedControl* control = MakeControl();
  // The pointer starts inside before the watch begins. (49, 49) is the last pixel inside the 50 x
  // 50 part, so five periods there report nothing. One period after leaving, the leaves have been
  // heard, the watch has ended, and the timer list is empty.
  MoveTo(control, {10, 10});
  Track(control);
  ASSERT_TRUE(IsMouseTracking(control));
  MoveTo(control, {49, 49});
  Wait(5 * kTick);
  EXPECT_TRUE(control->Leaves().empty()) << "still inside";
  MoveTo(control, GetParam().Out);
  Wait(kTick);
  EXPECT_EQ(control->Leaves(), GetParam().Leaves);
  EXPECT_FALSE(IsMouseTracking(control));
  EXPECT_TRUE(GetMouseTrackingTimerList().empty());
  Wait(5 * kTick);
  // Later moves outside do not repeat the leave. A new watch after moving back in is heard the
  // same way.
  MoveTo(control, {GetParam().Out.X + 5, GetParam().Out.Y});
  EXPECT_EQ(control->Leaves(), GetParam().Leaves) << "exactly once";
  control->Log.clear();
  MoveTo(control, {10, 10});
  Track(control);
  EXPECT_TRUE(IsMouseTracking(control)) << "tracking again works";
  MoveTo(control, GetParam().Out);
  Wait(kTick);
  EXPECT_EQ(control->Leaves(), GetParam().Leaves) << "and is heard again";
}

INSTANTIATE_TEST_SUITE_P(
    ControlParts, TrackedLeave,
    ::testing::Values(TTrackedLeaveCase{"a control with a window", TWatched::WholeControl, {210, 10},
                                        {"CM_MOUSELEAVE", "tracking leave"}},
                      TTrackedLeaveCase{"a part of a control", TWatched::PartOfAControl, {60, 10},
                                        {"CM_MOUSELEAVE", "tracking leave"}},
                      TTrackedLeaveCase{"a screen rectangle without a control", TWatched::ScreenWithoutAControl,
                                        {60, 10}, {"tracking leave"}}),
    TCaseNameFromDescription());

// A part's leave tells the control, whose check keeps the watches the pointer is still in (a grid's
// hint over the rows as a header cell goes plain); the pointer then leaving the control tells it
// once for all of its watches.
TEST_F(ControlParts, APartsLeaveKeepsTheWatchesThePointerIsStillIn) {
  // Two watches on one control: the 50 x 50 part with the control as caller, and the whole client
  // with other as caller.
  TTrackedControl* control = MakeControl();
  auto* other = Add<TTrackedControl>(FForm, Bounds(250, 20, 50, 50));
  MoveTo(control, {10, 10});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  BeginMouseTracking(control, control->GetClientRect(), other);
  control->Log.clear();
  // Leaving the part at (60, 10) tells the control and ends its watch, while other's watch of the
  // whole client goes on.
  MoveTo(control, {60, 10});
  EXPECT_EQ(control->Leaves(), (std::vector<std::string>{"CM_MOUSELEAVE", "tracking leave"}));
  EXPECT_TRUE(IsMouseTracking(other));
  // Leaving the control at (210, 10) adds one CM_MOUSELEAVE, and other hears its tracking leave.
  MoveTo(control, {210, 10});
  EXPECT_EQ(control->Leaves(), (std::vector<std::string>{"CM_MOUSELEAVE", "tracking leave", "CM_MOUSELEAVE"}));
  EXPECT_EQ(other->Leaves(), (std::vector<std::string>{"tracking leave"}));
}

// A window over the watched rectangle (a popup, another program's window) takes the pointer: moved
// onto it, the pointer has left the control, though it still lies inside the rectangle.
TEST_F(ControlParts, ThePointerOnAWindowOverTheWatchedRectangleHasLeftIt) {
  TTrackedControl* control = MakeControl();
  MoveTo(control, {10, 10});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  const TPoint origin = control->ClientToScreen({0, 0});
  // A borderless 100 x 100 form covers the control from client (20, 20). The pointer moves to (30,
  // 30), inside the watched part but on the cover. The unfiltered log has no move, because the
  // control never got one.
  TForm* cover = NewForm(100, 100);
  cover->SetBorderStyle(bsNone);
  cover->SetBounds(origin.X + 20, origin.Y + 20, 100, 100);
  Show(cover);
  control->Log.clear();
  Headless::MoveMouse(origin.X + 30, origin.Y + 30);
  Pump();
  EXPECT_EQ(control->Log, (std::vector<std::string>{"CM_MOUSELEAVE", "tracking leave"}));
  EXPECT_FALSE(IsMouseTracking(control));
}

// The pointer on a child window of the control is on the control: a child inside the rectangle
// keeps the watch, and the pointer leaving the child off the control ends it.
TEST_F(ControlParts, AChildWindowInsideTheWatchedRectangleKeepsTheWatch) {
  // The 30 x 30 child lies at (10, 10), wholly inside the 50 x 50 watch.
  TTrackedControl* control = MakeControl();
  auto* child = Add<TTrackedControl>(control, Bounds(10, 10, 30, 30));
  MoveTo(control, {5, 5});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  MoveTo(child, {5, 5});
  EXPECT_TRUE(IsMouseTracking(control));
  control->Log.clear();
  MoveOffTheWindow(child);
  // Leaving from the child is counted once, not once for the child and again for the control.
  EXPECT_EQ(std::count(control->Log.begin(), control->Log.end(), "tracking leave"), 1);
  EXPECT_FALSE(IsMouseTracking(control));
}

TEST_F(ControlParts, AWatchBegunAgainInItsOwnLeaveHandlerHoldsOn) {
  TTrackedControl* control = MakeControl();
  MoveTo(control, {10, 10});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  int leaves = 0;
  // The handler ends the watch and begins a 100 x 100 one. (60, 10) is inside the new watch, so it
  // holds, and (110, 10) outside it brings the second leave.
  control->OnTrackingLeave = [&] {
    ++leaves;
    EndMouseTracking(control);
    BeginMouseTracking(control, Rect(0, 0, 100, 100), control);
  };
  MoveTo(control, {60, 10});
  EXPECT_EQ(leaves, 1);
  EXPECT_TRUE(IsMouseTracking(control)) << "the pointer lies inside the new watch";
  MoveTo(control, {110, 10});
  EXPECT_EQ(leaves, 2);
}

// A watch is a 10 ms timer with its caller, its control and its bounds in screen coordinates.
TEST_F(ControlParts, ACallerTrackedTwiceKeepsItsFirstWatch) {
  TTrackedControl* control = MakeControl();
  MoveTo(control, {5, 5});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  // The second begin for the same caller is ignored, so the list keeps one watch with the first 50
  // x 50 bounds.
  BeginMouseTracking(control, Rect(0, 0, 10, 10), control);
  ASSERT_EQ(GetMouseTrackingTimerList().size(), 1u);
  TMouseTrackingTimer* watch = FindMouseTrackingTimer(control);
  ASSERT_EQ(watch, GetMouseTrackingTimerList().front());
  const TPoint origin = control->ClientToScreen({0, 0});
  // The bounds are kept in screen coordinates, shifted by the control's origin. The interval is 10
  // ms.
  EXPECT_EQ(watch->GetBounds(), Bounds(origin.X, origin.Y, 50, 50));
  EXPECT_EQ(watch->GetControl(), control);
  EXPECT_EQ(watch->GetCaller(), static_cast<IqvMouseTrackingCaller*>(control));
  EXPECT_EQ(watch->GetInterval(), 10u);
  EXPECT_TRUE(watch->GetEnabled());
  control->Log.clear();
  MoveTo(control, {20, 20});
  EXPECT_TRUE(IsMouseTracking(control)) << "the first rectangle is watched";
  // An ended watch is gone, and the later move and leaving report nothing to the control.
  EndMouseTracking(control);
  EXPECT_FALSE(IsMouseTracking(control));
  MoveTo(control, {100, 100});
  MoveOffTheWindow(control);
  EXPECT_EQ(std::count(control->Log.begin(), control->Log.end(), "tracking leave"), 0)
      << "an ended watch reports nothing";
}

// A caller or a control freed without ending its watch is not called any more.
TEST_F(ControlParts, AWatchOfAFreedCallerOrControlEndsWithoutCallingIt) {
  TTrackedControl* control = MakeControl();
  auto* caller = Add<TTrackedControl>(FForm, Bounds(250, 20, 50, 50));
  auto* other = Add<TTrackedControl>(FForm, Bounds(250, 100, 50, 50));
  IqvMouseTrackingCaller* const freedCaller = caller;
  MoveTo(control, {10, 10});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), freedCaller);
  // Freeing the caller ends its watch.
  Free(caller);
  EXPECT_FALSE(IsMouseTracking(freedCaller));
  MoveTo(control, {100, 100});
  MoveTo(other, {10, 10});
  BeginMouseTracking(other, Rect(0, 0, 50, 50), control);
  // Freeing the watched control ends the watch whose caller is control, so leaving afterwards
  // calls nothing.
  Free(other);
  EXPECT_FALSE(IsMouseTracking(control));
  MoveOffTheWindow(control);
  EXPECT_EQ(std::count(control->Log.begin(), control->Log.end(), "tracking leave"), 0);
}

// The oldest watch comes first; a second caller's watch without a control keeps its screen bounds.
TEST_F(ControlParts, TheListHoldsTheWatchesInTheOrderTheyBegan) {
  TTrackedControl* control = MakeControl();
  auto* other = Add<TTrackedControl>(FForm, Bounds(250, 20, 50, 50));
  MoveTo(control, {5, 5});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  // With no control, the bounds stay as given, here screen (0, 0, 300, 300). The list keeps the
  // watches oldest first, and ending one leaves the others in order.
  BeginMouseTracking(nullptr, Rect(0, 0, 300, 300), other);
  ASSERT_EQ(GetMouseTrackingTimerList().size(), 2u);
  EXPECT_EQ(GetMouseTrackingTimerList()[0], FindMouseTrackingTimer(control));
  EXPECT_EQ(GetMouseTrackingTimerList()[1], FindMouseTrackingTimer(other));
  EXPECT_EQ(FindMouseTrackingTimer(other)->GetBounds(), Rect(0, 0, 300, 300));
  EXPECT_EQ(FindMouseTrackingTimer(other)->GetControl(), nullptr);
  EndMouseTracking(control);
  EXPECT_EQ(GetMouseTrackingTimerList(), (std::vector<TMouseTrackingTimer*>{FindMouseTrackingTimer(other)}));
}

// A window shown under the resting pointer: only the watch's timer sees the pointer leave. What the
// leave frees while it is heard (the caller, the control, the watch) is not touched again.
enum class TFreedInLeave { CallerInItsLeave, ControlInItsLeave, PlainCallerInTheControlsLeave, WatchInItsLeave };

struct TFreedInLeaveCase {
  const char* Name;
  TFreedInLeave Freed;
  int CallerLeaves;
};

void PrintTo(const TFreedInLeaveCase& c, std::ostream* os) { *os << c.Name; }

class FreedInLeave : public ControlParts, public ::testing::WithParamInterface<TFreedInLeaveCase> {};

// A caller that is no component: it ends its watch as it goes.
struct TPlainCaller : IqvMouseTrackingCaller {
  int* Leaves;
  explicit TPlainCaller(int* ALeaves) : Leaves(ALeaves) {}
  // Ends its own watch on destruction, so no watch keeps calling it afterwards.
  ~TPlainCaller() override { EndMouseTracking(this); }
  void MouseLeave() override { ++*Leaves; }
};

TEST_P(FreedInLeave, ALeaveTouchesNothingItsHandlersFreed) {
  TTrackedControl* control = MakeControl();
  auto* caller = Add<TTrackedControl>(FForm, Bounds(250, 20, 50, 50));
  int leaves = 0;
  auto plain = std::make_unique<TPlainCaller>(&leaves);
  caller->OnTrackingLeave = [&] { ++leaves; };
  // Each case frees something during the leave. Either the caller frees itself, or the control
  // frees itself in its CM_MOUSELEAVE, or the plain caller is destroyed in the control's leave
  // before its turn comes (0 leaves), or the handler ends its watch and then begins and ends a new
  // 1 x 1 one.
  switch (GetParam().Freed) {
    case TFreedInLeave::CallerInItsLeave:
      caller->OnTrackingLeave = [&] {
        ++leaves;
        Free(caller);
      };
      break;
    case TFreedInLeave::ControlInItsLeave: control->OnControlLeave = [&] { Free(control); }; break;
    case TFreedInLeave::PlainCallerInTheControlsLeave: control->OnControlLeave = [&] { plain.reset(); }; break;
    case TFreedInLeave::WatchInItsLeave:
      caller->OnTrackingLeave = [&] {
        ++leaves;
        EndMouseTracking(caller);
        BeginMouseTracking(control, Rect(0, 0, 1, 1), caller);
        EndMouseTracking(caller);
      };
      break;
  }
  // Only the plain-caller case watches the plain object. Every other case watches the caller
  // control.
  IqvMouseTrackingCaller* watched = GetParam().Freed == TFreedInLeave::PlainCallerInTheControlsLeave
                                        ? static_cast<IqvMouseTrackingCaller*>(plain.get())
                                        : caller;
  MoveTo(control, {10, 10});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), watched);
  const TPoint origin = control->ClientToScreen({0, 0});
  TForm* cover = NewForm(100, 100);
  cover->SetBorderStyle(bsNone);
  // The cover is shown over the resting pointer at client (10, 10) without any mouse move. The
  // watch is still listed until its timer fires one period later.
  cover->SetBounds(origin.X, origin.Y, 100, 100);
  Show(cover);
  ASSERT_EQ(GetMouseTrackingTimerList().size(), 1u) << "no window told of the pointer leaving";
  Wait(kTick);
  EXPECT_EQ(leaves, GetParam().CallerLeaves);
  EXPECT_TRUE(GetMouseTrackingTimerList().empty());
  Wait(5 * kTick);
  // Five more periods add no leave, so nothing freed is called again.
  EXPECT_EQ(leaves, GetParam().CallerLeaves);
}

INSTANTIATE_TEST_SUITE_P(
    ControlParts, FreedInLeave,
    ::testing::Values(TFreedInLeaveCase{"the caller in its leave", TFreedInLeave::CallerInItsLeave, 1},
                      TFreedInLeaveCase{"the control in its leave", TFreedInLeave::ControlInItsLeave, 1},
                      TFreedInLeaveCase{"a plain caller in the leave of the control",
                                        TFreedInLeave::PlainCallerInTheControlsLeave, 0},
                      TFreedInLeaveCase{"the watch in its leave", TFreedInLeave::WatchInItsLeave, 1}),
    TCaseNameFromDescription());

TEST_F(ControlParts, AWatchAliveAtShutDownEndsQuietly) {
  TTrackedControl* control = MakeControl();
  MoveTo(control, {10, 10});
  BeginMouseTracking(control, Rect(0, 0, 50, 50), control);
  // Shutting the foundation down with a live watch must not throw. After InitControlFoundation no
  // watch survives, so leaving the window gives only its own CM_MOUSELEAVE.
  EXPECT_NO_THROW(DoneControlFoundation());
  InitControlFoundation();
  EXPECT_FALSE(IsMouseTracking(control));
  EXPECT_TRUE(GetMouseTrackingTimerList().empty());
  MoveOffTheWindow(control);
  Wait(5 * kTick);
  EXPECT_EQ(control->Leaves(), (std::vector<std::string>{"CM_MOUSELEAVE"})) << "the window's leave alone";
}

// ---------------------------------------------------------------------------------------------
// Routines

TEST_F(ControlParts, TheHourglassNests) {
  // Shows nest by count: two shows need two hides before the hand cursor returns, and a third hide
  // changes nothing.
  Screen->SetCursor(crHandPoint);
  ShowHourglassCursor();
  ShowHourglassCursor();
  HideHourglassCursor();
  EXPECT_EQ(Screen->GetCursor(), crHourGlass);
  HideHourglassCursor();
  EXPECT_EQ(Screen->GetCursor(), crHandPoint);
  HideHourglassCursor();
  EXPECT_EQ(Screen->GetCursor(), crHandPoint) << "a hide too many does nothing";
}

TEST_F(ControlParts, TheWorkAreaIsTheNearestMonitorsWithoutTheTaskBar) {
  RECT work;
  SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
  // Both rectangles give the SPI_GETWORKAREA rectangle, including the one far off any screen area.
  // The last check shows the work area ends above the screen's bottom.
  EXPECT_EQ(GetMonitorWorkArea(Rect(100, 100, 200, 200)), work);
  EXPECT_EQ(GetMonitorWorkArea(Rect(-5000, 9000, -4000, 9100)), work);
  EXPECT_LT(work.Bottom, GetSystemMetrics(SM_CYSCREEN));
}

TEST_F(ControlParts, PointsAndRectanglesMapBetweenWindows) {
  TTrackedControl* control = MakeControl();
  TPoint p{5, 6};
  // The control sits at (20, 20) in the form's client, so (5, 6) maps to (25, 26). A null target
  // maps to the screen and keeps the width.
  MapWindowPoint(control->GetHandle(), FForm->GetHandle(), p);
  EXPECT_EQ(p, (TPoint{25, 26}));
  TRect r = Rect(0, 0, 10, 10);
  MapWindowRect(control->GetHandle(), nullptr, r);
  EXPECT_EQ(r.TopLeft(), control->ClientToScreen({0, 0}));
  EXPECT_EQ(r.Width(), 10);
}

TEST_F(ControlParts, APostedMouseMoveArrivesAtItsPointOrTheCursor) {
  TTrackedControl* control = MakeControl();
  // A point is delivered as given. Without a point, the cursor's screen position arrives in client
  // coordinates. A control without a window gets nothing posted and no handle is made for it.
  PostMouseMove(control, {33, 44});
  Pump();
  EXPECT_EQ(control->Log, (std::vector<std::string>{"move 33,44"}));
  control->Log.clear();
  const TPoint s = control->ClientToScreen({7, 8});
  Headless::MoveMouse(s.X, s.Y);
  PostMouseMove(control);
  Pump();
  EXPECT_EQ(control->Log.back(), "move 7,8");
  auto unshown = MakeOwned<TTrackedControl>(nullptr);
  PostMouseMove(unshown.get(), {1, 1});
  EXPECT_FALSE(unshown->HandleAllocated()) << "no window, nothing posted";
}

TEST_F(ControlParts, ControlsWithBarsRegisterWithTheSettingsController) {
  FForm = NewForm();
  // The counts are compared with the count before, so other registered controls do not matter.
  // Each control adds one and removes it when freed.
  const Integer before = GetSettingsController()->GetControlCount();
  auto* first = Add<TTrackedControl>(FForm, Bounds(0, 0, 50, 50));
  auto* second = Add<TTrackedControl>(FForm, Bounds(60, 0, 50, 50));
  EXPECT_EQ(GetSettingsController()->GetControlCount(), before + 2);
  Free(first);
  Free(second);
  EXPECT_EQ(GetSettingsController()->GetControlCount(), before);
}

// ---------------------------------------------------------------------------------------------
// Cursors

TEST_F(ControlParts, TheFourteenCursorsAreRegisteredPicturesOfTheirOwn) {
  std::set<HCURSOR> handles;
  std::set<std::vector<bool>> shapes;
  // Checks each id from crqvDragCopy to crqvDrag. Each handle is drawn rather than a standard
  // shape, the handles and masks are all distinct, and the hot spot lies inside the Size x Size
  // picture on an opaque pixel, indexed row by row as y * Size + x.
  for (TCursor id = crqvDragCopy; id <= crqvDrag; ++id) {
    const HCURSOR h = Screen->GetCursors(id);
    EXPECT_EQ(GetCursorShape(h), 0u) << id << " is drawn, not a standard shape";
    handles.insert(h);
    const TqvCursorPicture picture = GetLibraryCursorPicture(id);
    const std::vector<bool> shape(std::begin(picture.Opaque), std::end(picture.Opaque));
    shapes.insert(shape);
    const TPoint hot = picture.HotSpot;
    ASSERT_TRUE(hot.X >= 0 && hot.Y >= 0 && hot.X < TqvCursorPicture::Size && hot.Y < TqvCursorPicture::Size) << id;
    EXPECT_TRUE(picture.Opaque[hot.Y * TqvCursorPicture::Size + hot.X]) << id << ": the hot spot is on the picture";
  }
  EXPECT_EQ(handles.size(), size_t(qvCursorCount));
  EXPECT_EQ(shapes.size(), size_t(qvCursorCount)) << "every cursor has a shape of its own";
  // The id after the last one gets a picture with no opaque pixel.
  const TqvCursorPicture none = GetLibraryCursorPicture(crqvDrag + 1);
  EXPECT_EQ(std::count(std::begin(none.Opaque), std::end(none.Opaque), true), 0);
}

TEST_F(ControlParts, TheAnchorPicturesShowTheirScrollDirections) {
  auto both = CreateAnchorBitmap(asbBoth);
  auto horizontal = CreateAnchorBitmap(asbHorizontal);
  auto vertical = CreateAnchorBitmap(asbVertical);
  ASSERT_EQ(both->GetWidth(), both->GetHeight());
  const Integer size = both->GetWidth();
  // Black is tested with the top byte masked off.
  auto black = [](TBitmap* b, Integer x, Integer y) { return (b->ScanLine(y)[x] & 0xFFFFFF) == 0; };
  // c is the centre pixel. (c, 3) lies near the top on the vertical axis and (3, c) near the left
  // on the horizontal axis, where the arrows of each direction are drawn.
  const Integer c = size / 2 - 1;
  EXPECT_TRUE(black(both.get(), c, c)) << "the anchor dot";
  EXPECT_TRUE(black(both.get(), c, 3) && black(both.get(), 3, c));
  EXPECT_TRUE(black(horizontal.get(), 3, c));
  EXPECT_FALSE(black(horizontal.get(), c, 3)) << "no vertical arrows";
  EXPECT_TRUE(black(vertical.get(), c, 3));
  EXPECT_FALSE(black(vertical.get(), 3, c));
}

}  // namespace
