// The base control: its scroll-bar layout (tables of content sizes, the both-bars rule, an
// oscillating layout), the wheel, dialog keys, focus on click, a control freed inside its own
// handlers, the internal drag-and-drop and the standard drag, font listeners, the capture
// object, metric changes and middle-button anchor scrolling, all through real input.
#include "qvControlsTestSupport.h"
#include "support/ControlPixels.h"

namespace {

// Content of a given pixel size, scrolled by pixels, logging every scroll it is asked for.
class TContentControl : public TqvControl {
  // A test control whose content has a set pixel size and which logs every scroll it is asked for.
  // InitScrollBarsParameters turns Content and Pos into bar ranges. Scroll logs each request and
  // stores the new position back into Pos, so the next layout keeps it. The flags below let single
  // tests bend focus, wheel, drag and paint behaviour without a separate class.
  QJ_INLINE_CLASS(TContentControl, TqvControl)
 public:
  explicit TContentControl(TComponent* AOwner) : TqvControl(AOwner) {}

  // Content size in pixels. Each axis becomes a range of 0 to size - 1, so 200 pixels give the 200
  // positions 0..199.
  TSize Content{100, 100};
  // Scroll offsets per axis. Scroll writes them and the next InitScrollBarsParameters sends them
  // back as the bar positions.
  TPoint Pos;
  // Passed as the last argument of both SetScrollBarInfo calls. When false, a bar with nothing to
  // scroll stays shown but disabled (the "no hiding" layout case).
  bool AllowHide = true;
  // The page is measured with the bars as they are now, not with the computed ones.
  bool MeasureWithRealBars = false;
  // Pages this many times the client (big pages without a big window).
  Integer PageScale = 1;
  // The horizontal bar is wanted exactly while it is not shown.
  bool Flap = false;
  // When set, IsFocused answers false even while the control holds the focus, so a press looks as
  // if it failed to focus the control.
  bool RefuseFocus = false;
  // Answer for AllowMouseDownWithoutFocus: whether a press still reaches OnMouseDown when the
  // focus was refused.
  bool WithoutFocusToo = false;
  // Answer for StartDragAndDrop. Only when true does a press arm the internal drag-and-drop
  // object.
  bool ArmsDragAndDrop = false;
  // mwskNone defers to the base control's wheel kind; any other value overrides it.
  TqvMouseWheelScrollingKind WheelKind = mwskNone;
  // Fill colour painted over the whole bounds after the base paint. clNone skips the fill.
  TColor Paper = clNone;
  // One entry per Scroll call, as "H|V <code> <position>". TLoggingDragObject appends its steps
  // here as well.
  std::vector<std::string> Log;
  // Mirrors the base control's child components through the Add/Remove overrides, so tests can see
  // attach and detach.
  std::vector<TComponent*> Children;
  // Starts at (-1, -1) and only changes when a press reaches AfterMouseDown, so it shows whether
  // that step ran.
  TPoint LastAfterMouseDown{-1, -1};

  // Stores the size and relays out at once, so the bars match the new content before the next
  // assertion.
  void SetContent(Integer w, Integer h) {
    Content = {w, h};
    UpdateScrollBars();
  }
  using TqvControl::GetClientBounds;

 protected:
  // Positions and pages are in pixels, the same units as the client bounds used for the page.
  bool IsPixelScrollBar(TScrollBarKind) const override { return true; }
  // Sets each bar to range 0..size-1 with the client width or height as the page and Pos as the
  // position. Example: content 300 in a 183-pixel client gives range 0..299 with a page of 183, so
  // the bar is needed.
  void InitScrollBarsParameters() override {
    // Oscillating case: with the bar shown, a range up to 50 fits a page of 100, so the bar wants
    // to hide; with it hidden, a range up to 500 exceeds the page, so it wants to show again.
    if (Flap) {
      SetScrollBarInfo(sbHorizontal, 0, GetHScrollBar()->GetVisible() ? 50 : 500, 1, 100, 0, true, true);
      return;
    }
    TRect c = GetClientBounds();
    // Measures the page from the bounds minus the bars shown right now, not from the client the
    // layout is computing. This lets each bar's need depend on the other's current state.
    if (MeasureWithRealBars) {
      c = GetBounds();
      if (GetHScrollBar()->GetVisible()) c.Bottom -= GetHScrollBar()->GetHeight();
      if (GetVScrollBar()->GetVisible()) c.Right -= GetVScrollBar()->GetWidth();
    }
    SetScrollBarInfo(sbHorizontal, 0, Content.cx - 1, 1, c.Width() * PageScale, Pos.X, true, AllowHide);
    SetScrollBarInfo(sbVertical, 0, Content.cy - 1, 1, c.Height(), Pos.Y, true, AllowHide);
  }
  // Logs the request, then stores APos into the matching axis of Pos so later layouts keep the
  // scrolled position.
  void Scroll(TScrollBarKind AKind, TScrollCode ACode, Integer& APos) override {
    Log.push_back(std::string(AKind == sbHorizontal ? "H " : "V ") + ScrollCodeName(ACode) + " " + std::to_string(APos));
    (AKind == sbHorizontal ? Pos.X : Pos.Y) = APos;
  }
  // Falls back to the base answer for mwskNone, so only tables that set a kind change wheel
  // routing.
  TqvMouseWheelScrollingKind GetMouseWheelScrollingKind() const override {
    return WheelKind != mwskNone ? WheelKind : TqvControl::GetMouseWheelScrollingKind();
  }
  // Reports "not focused" when RefuseFocus is set, even after the base control took the focus.
  bool IsFocused() override { return !RefuseFocus && TqvControl::IsFocused(); }
  bool AllowMouseDownWithoutFocus() const override { return WithoutFocusToo; }
  bool StartDragAndDrop(TPoint) override { return ArmsDragAndDrop; }
  // Records the client point before the base step runs. The wide-control and refused-focus tests
  // read it to see whether this step happened and with which coordinates.
  void AfterMouseDown(TMouseButton AButton, Integer X, Integer Y) override {
    LastAfterMouseDown = {X, Y};
    TqvControl::AfterMouseDown(AButton, X, Y);
  }
  // Keeps the Children mirror in step with each attach before the base control handles it.
  void AddChildComponent(TComponent* AChild) override {
    Children.push_back(AChild);
    TqvControl::AddChildComponent(AChild);
  }
  // Removes every occurrence of the child, so a duplicate entry cannot linger after detach.
  void RemoveChildComponent(TComponent* AChild) override {
    std::erase(Children, AChild);
    TqvControl::RemoveChildComponent(AChild);
  }
  // Fills the whole bounds, border included, after the base paint. The border test then finds the
  // border colour on the edge pixels, which shows that painting is clipped inside the border.
  void Paint() override {
    TqvControl::Paint();
    if (Paper == clNone) return;
    GetCanvas()->SetBrushColor(Paper);
    GetCanvas()->FillRect(GetBounds());
  }
};

// Controls and drag objects for single cases.
class TBare : public TqvControl {
  QJ_INLINE_CLASS(TBare, TqvControl)
 public:
  using TqvControl::TqvControl;
  // With no scroll bars, the control creates no bar objects: GetHScrollBar and GetSizeGrip return
  // null and UpdateScrollBars adds no child controls.
  bool HasScrollBars() const override { return false; }
};

class TUnfocusable : public TContentControl {
  QJ_INLINE_CLASS(TUnfocusable, TContentControl)
 public:
  using TContentControl::TContentControl;

 protected:
  // Refusing MayFocus also sets the starting TabStop to false and keeps a click from taking the
  // focus.
  bool MayFocus() const override { return false; }
};

// Refuses every standard drag it is asked to start.
class TRefusing : public TContentControl {
  QJ_INLINE_CLASS(TRefusing, TContentControl)
 public:
  using TContentControl::TContentControl;

 protected:
  // Returning false cancels each standard drag at its start, which must also release the mouse
  // capture.
  bool StartDrag(TDragObject*) override { return false; }
};

// Counts the redraws its dirty flag asks for.
class TDirtyObject : public TqvDragAndDropObject {
  QJ_INLINE_CLASS(TDirtyObject, TqvDragAndDropObject)
 public:
  using TqvDragAndDropObject::TqvDragAndDropObject;
  int Changes = 0;

 protected:
  // Counts each DirtyChanged call, so a test can tell which drag steps ask for a redraw.
  void DirtyChanged() override { ++Changes; }
};

// Frees its control when the operation ends.
class TFreeingObject : public TqvDragAndDropObject {
  QJ_INLINE_CLASS(TFreeingObject, TqvDragAndDropObject)
 public:
  using TqvDragAndDropObject::TqvDragAndDropObject;

 protected:
  // Frees the control from inside the end step, to check that the operation touches nothing of the
  // control after this call.
  void EndDragAndDrop(bool) override { Free(GetControl()); }
};

class Controls : public TqvControlsTest {
 protected:
  // A 200 x 150 control at (20, 20) on a shown form.
  TContentControl* MakeControl(Integer w = 200, Integer h = 150) {
    // Keeps the form in FForm so tests can add sibling controls and move the pointer onto the form
    // outside the control.
    FForm = NewForm();
    TContentControl* c = Add<TContentControl>(FForm, Bounds(20, 20, w, h));
    Show(FForm);
    return c;
  }

  TForm* FForm = nullptr;
};

// ---------------------------------------------------------------------------------------------
// Scroll-bar layout

struct TLayoutCase {
  const char* Name;
  TSize Content;
  TScrollStyle ScrollBars;
  bool AllowHide;
  bool HVisible, VVisible, HEnabled, VEnabled, Grip;
  // Expected client rectangle. With the 17-pixel bars of these cases, 183 = 200 - 17 and 133 = 150
  // - 17.
  TRect ClientBounds;
};

// Gives each parameterised case its readable name in test output.
void PrintTo(const TLayoutCase& c, std::ostream* os) { *os << c.Name; }

class ControlLayout : public Controls, public ::testing::WithParamInterface<TLayoutCase> {};

// Checks visibility, enabling and placement of both bars and the size grip against one table row.
// The horizontal bar runs under the client from x 0 to the client's right edge, the vertical bar
// down the client's right side, and the grip fills the corner square (183, 133)-(200, 150).
TEST_P(ControlLayout, BarsFollowTheContent) {
  const TLayoutCase& c = GetParam();
  TContentControl* control = MakeControl();
  control->AllowHide = c.AllowHide;
  control->SetScrollBars(c.ScrollBars);
  control->SetContent(c.Content.cx, c.Content.cy);
  EXPECT_EQ(control->IsHScrollBarVisible(), c.HVisible);
  EXPECT_EQ(control->IsVScrollBarVisible(), c.VVisible);
  EXPECT_EQ(control->GetSizeGrip()->GetVisible(), c.Grip);
  EXPECT_EQ(control->GetClientBounds(), c.ClientBounds);
  if (c.HVisible) {
    EXPECT_EQ(control->GetHScrollBar()->GetEnabled(), c.HEnabled);
    EXPECT_EQ(control->GetHScrollBar()->GetBoundsRect(), Rect(0, c.ClientBounds.Bottom, c.ClientBounds.Right, 150));
  }
  if (c.VVisible) {
    EXPECT_EQ(control->GetVScrollBar()->GetEnabled(), c.VEnabled);
    EXPECT_EQ(control->GetVScrollBar()->GetBoundsRect(), Rect(c.ClientBounds.Right, 0, 200, c.ClientBounds.Bottom));
  }
  if (c.Grip) {
    EXPECT_EQ(control->GetSizeGrip()->GetBoundsRect(), Rect(183, 133, 200, 150));
  }
}

// "wide only because the vertical bar takes room": a height of 160 exceeds 150, so the vertical
// bar shows and the client narrows to 183; the width of 190 then exceeds 183, so the horizontal
// bar and the grip show too. "exactly fits": 200 positions equal the 200-pixel page, so neither
// bar is needed.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlLayout,
    ::testing::Values(
        TLayoutCase{"fits", {100, 100}, ssBoth, true, false, false, true, true, false, Rect(0, 0, 200, 150)},
        TLayoutCase{"exactly fits", {200, 150}, ssBoth, true, false, false, true, true, false, Rect(0, 0, 200, 150)},
        TLayoutCase{"wide", {300, 100}, ssBoth, true, true, false, true, true, false, Rect(0, 0, 200, 133)},
        TLayoutCase{"tall", {100, 300}, ssBoth, true, false, true, true, true, false, Rect(0, 0, 183, 150)},
        TLayoutCase{"wide only because the vertical bar takes room", {190, 160}, ssBoth, true, true, true, true, true,
                    true, Rect(0, 0, 183, 133)},
        TLayoutCase{"both", {300, 300}, ssBoth, true, true, true, true, true, true, Rect(0, 0, 183, 133)},
        TLayoutCase{"horizontal bars only", {300, 300}, ssHorizontal, true, true, false, true, true, false,
                    Rect(0, 0, 200, 133)},
        TLayoutCase{"no bars", {300, 300}, ssNone, true, false, false, true, true, false, Rect(0, 0, 200, 150)},
        TLayoutCase{"nothing to scroll and no hiding: disabled", {100, 100}, ssBoth, false, true, true, false, false,
                    true, Rect(0, 0, 183, 133)}));

// With the 1-pixel border, the client is 200 - 1 - 17 = 182 wide and 150 - 1 - 17 = 132 high from
// (1, 1). The bars and grip then end at 199 and 149, inside the border rather than at the
// control's edge.
TEST_F(Controls, ABorderNarrowsTheClientAndTheBarsSitInsideIt) {
  TContentControl* control = MakeControl();
  control->SetBorderStyle(qvcbsDefault);
  control->SetContent(300, 300);
  EXPECT_EQ(control->GetClientBounds(), Rect(1, 1, 182, 132)) << "the ultra-flat border is 1 pixel";
  EXPECT_EQ(control->GetHScrollBar()->GetBoundsRect(), Rect(1, 132, 182, 149));
  EXPECT_EQ(control->GetSizeGrip()->GetBoundsRect(), Rect(182, 132, 199, 149));
  control->GetLookAndFeel()->SetKind(lfStandard);
  // Changing the look-and-feel kind only takes effect after a relayout. The 2-pixel standard
  // border gives 200 - 2 - 17 = 181 and 150 - 2 - 17 = 131.
  control->UpdateScrollBars();
  EXPECT_EQ(control->GetClientBounds(), Rect(2, 2, 181, 131)) << "the standard border is 2 pixels";
}

// Paper is red, so any red pixel on the edge would mean the content paint ran over the border.
TEST_F(Controls, TheBorderIsPaintedAndTheContentClippedInsideIt) {
  TContentControl* control = MakeControl();
  control->Paper = clRed;
  control->SetBorderStyle(qvcbsDefault);
  control->Repaint();
  EXPECT_EQ(ControlPixelOf(control, {0, 0}), RgbOf(clBtnShadow));
  EXPECT_EQ(ControlPixelOf(control, {199, 75}), RgbOf(clBtnShadow));
  EXPECT_EQ(ControlPixelOf(control, {1, 1}), RgbOf(clRed));
}

// With both bars shown, content of 195 x 145 only needs each bar because the other cuts the page
// to 183 x 133. The layout must see that both can go together, or they would keep each other
// alive.
TEST_F(Controls, TwoBarsThatEachShowOnlyForTheOtherBothGo) {
  TContentControl* control = MakeControl();
  control->MeasureWithRealBars = true;
  control->SetContent(300, 300);
  ASSERT_TRUE(control->IsHScrollBarVisible() && control->IsVScrollBarVisible());
  control->SetContent(195, 145);
  EXPECT_FALSE(control->IsHScrollBarVisible());
  EXPECT_FALSE(control->IsVScrollBarVisible());
  EXPECT_FALSE(control->GetSizeGrip()->GetVisible());
  // After growing back, a width of 195 with a height of 300 keeps the vertical bar for real, and
  // its 17 pixels leave 183 < 195, so the horizontal bar is genuinely needed too.
  control->SetContent(300, 300);
  control->SetContent(195, 300);
  EXPECT_TRUE(control->IsHScrollBarVisible()) << "the content is taller than the control: both stay";
  EXPECT_TRUE(control->IsVScrollBarVisible());
}

// Flap's layout never agrees with itself: shown, the bar wants to hide; hidden, it wants to show.
// The layout has to end shown but disabled, and must leave its updating state when done.
TEST_F(Controls, AnOscillatingLayoutSettlesWithTheBarShownDisabled) {
  TContentControl* control = MakeControl();
  control->Flap = true;
  control->UpdateScrollBars();
  EXPECT_TRUE(control->IsHScrollBarVisible());
  EXPECT_FALSE(control->GetHScrollBar()->GetEnabled());
  EXPECT_FALSE(control->IsUpdatingScrollBars());
  control->UpdateScrollBars();
  EXPECT_TRUE(control->IsHScrollBarVisible()) << "the next layout comes to the same rest";
}

// A 200-pixel client times PageScale 300 asks for a page of 60000, which does not fit in a signed
// 16-bit value. Both the bar and its stored data must clamp it to 32767 rather than wrap.
TEST_F(Controls, PagesBeyondSixteenBitsStillPageForward) {
  TContentControl* control = MakeControl(200, 150);
  control->PageScale = 300;
  control->SetContent(100000, 100);
  ASSERT_TRUE(control->IsHScrollBarVisible());
  EXPECT_EQ(control->GetHScrollBar()->GetLargeChange(), 32767);
  EXPECT_EQ(control->GetHScrollBar()->GetData().LargeChange, 32767);
}

// A broadcast change of the non-client metrics has to resize the bars once the messages are
// pumped. Example: a 25-pixel vertical bar and a 21-pixel horizontal bar give a client of 200 - 25
// = 175 by 150 - 21 = 129.
TEST_F(Controls, ScrollBarMetricChangesResizeTheBars) {
  TContentControl* control = MakeControl();
  control->SetContent(300, 300);
  NONCLIENTMETRICS m;
  m.iScrollWidth = 25;
  m.iScrollHeight = 21;
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, 0, &m, SPIF_SENDCHANGE);
  Pump();
  EXPECT_EQ(control->GetVScrollBar()->GetWidth(), 25);
  EXPECT_EQ(control->GetHScrollBar()->GetHeight(), 21);
  EXPECT_EQ(control->GetClientBounds(), Rect(0, 0, 175, 129));
  // Zero metrics are expected to bring the bars back to a width of 17 pixels.
  m.iScrollWidth = m.iScrollHeight = 0;
  SystemParametersInfo(SPI_SETNONCLIENTMETRICS, 0, &m, SPIF_SENDCHANGE);
  Pump();
  EXPECT_EQ(control->GetVScrollBar()->GetWidth(), 17);
}

// Form and control are built by hand, because MakeControl only builds the content control.
TEST_F(Controls, AControlWithoutScrollBarsHasNone) {
  FForm = NewForm();
  TBare* bare = Add<TBare>(FForm, Bounds(0, 0, 100, 100));
  Show(FForm);
  EXPECT_EQ(bare->GetHScrollBar(), nullptr);
  EXPECT_EQ(bare->GetSizeGrip(), nullptr);
  EXPECT_FALSE(bare->IsVScrollBarVisible());
  bare->UpdateScrollBars();
  EXPECT_EQ(bare->GetControlCount(), 0);
}

// ---------------------------------------------------------------------------------------------
// Scrolling by the bars and the wheel

TEST_F(Controls, TheBarsScrollTheirControl) {
  // The click lands 5 pixels above the vertical bar's bottom end. The control should log one
  // LineDown at position 1 and then the EndScroll that closes the operation.
  TContentControl* control = MakeControl();
  control->SetContent(300, 300);
  TqvControlScrollBar* v = control->GetVScrollBar();
  Click(v, {8, v->GetHeight() - 5});
  EXPECT_EQ(control->Log, (std::vector<std::string>{"V LineDown 1", "V EndScroll 1"}));
  EXPECT_EQ(v->GetPosition(), 1);
  EXPECT_TRUE(control->Focused()) << "a click on a bar focuses its control";
}

// Delta is in Windows wheel units, where 120 is one notch and a negative value turns toward the
// user. Lines sets the system's lines-per-notch setting for the case.
struct TWheelCase {
  const char* Name;
  TSize Content;
  TqvMouseWheelScrollingKind Kind;
  int Delta;
  UINT Lines;
  std::vector<std::string> Log;
};

void PrintTo(const TWheelCase& c, std::ostream* os) { *os << c.Name; }

class ControlWheel : public Controls, public ::testing::WithParamInterface<TWheelCase> {};

// The system lines setting is global, so it is saved first and restored right after the pump. The
// restore runs before the assertion, so later tests see the original value whatever this one
// finds.
TEST_P(ControlWheel, TurnsScrollLineByLine) {
  const TWheelCase& c = GetParam();
  UINT savedLines = 3;
  SystemParametersInfo(SPI_GETWHEELSCROLLLINES, 0, &savedLines, 0);
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, c.Lines, nullptr, 0);
  TContentControl* control = MakeControl();
  control->SetContent(c.Content.cx, c.Content.cy);
  control->WheelKind = c.Kind;
  control->SetFocus();
  MoveTo(control, {50, 50});
  Headless::Wheel(c.Delta);
  Pump();
  SystemParametersInfo(SPI_SETWHEELSCROLLLINES, savedLines, nullptr, 0);
  EXPECT_EQ(control->Log, c.Log);
}

// Each line is logged at position 0, the position handed to Scroll. "no vertical bar" gives
// nothing because the default kind scrolls vertically, while a 100-pixel-high content needs only a
// horizontal bar.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlWheel,
    ::testing::Values(
        TWheelCase{"down", {300, 300}, mwskNone, -120, 3, {"V LineDown 0", "V LineDown 0", "V LineDown 0"}},
        TWheelCase{"up", {300, 300}, mwskNone, 120, 3, {"V LineUp 0", "V LineUp 0", "V LineUp 0"}},
        TWheelCase{"one line", {300, 300}, mwskNone, -120, 1, {"V LineDown 0"}},
        TWheelCase{"no lines", {300, 300}, mwskNone, -120, 0, {}},
        TWheelCase{"no vertical bar", {300, 100}, mwskNone, -120, 3, {}},
        TWheelCase{"a horizontal wheel", {300, 100}, mwskHorizontal, -120, 2, {"H LineDown 0", "H LineDown 0"}}));

// ---------------------------------------------------------------------------------------------
// Keys, focus and the mouse

struct TDlgCodeCase {
  TqvDialogKeys Keys;
  LRESULT Code;
};

class ControlDialogKeys : public Controls, public ::testing::WithParamInterface<TDlgCodeCase> {};

// Sends the Windows query directly, so the answer comes from the control's own message handler.
TEST_P(ControlDialogKeys, AnswerTheKeysTheControlWants) {
  TContentControl* control = MakeControl();
  control->SetKeys(GetParam().Keys);
  EXPECT_EQ(SendMessage(control->GetHandle(), WM_GETDLGCODE, 0, 0), GetParam().Code);
}

// Uses the Windows codes 1 for arrows, 2 for tab, 4 for all keys and 0x80 for characters. So
// arrows plus tab give 3, and all four bits give their sum.
INSTANTIATE_TEST_SUITE_P(Table, ControlDialogKeys,
                         ::testing::Values(TDlgCodeCase{0, 0}, TDlgCodeCase{dkBit(dkArrows) | dkBit(dkTab), 3},
                                           TDlgCodeCase{dkBit(dkChars), 0x80},
                                           TDlgCodeCase{dkBit(dkAllKeys) | dkBit(dkArrows) | dkBit(dkChars) | dkBit(dkTab),
                                                        4 + 1 + 0x80 + 2}));

// The other control takes the focus first, so the click is a real focus change. Focusing the other
// control again must then report the loss, which gives exactly "in" then "out".
TEST_F(Controls, AClickFocusesAControlThatMayHaveTheFocus) {
  TContentControl* control = MakeControl();
  auto* other = Add<TContentControl>(FForm, Bounds(250, 20, 100, 100));
  other->SetFocus();
  std::vector<std::string> log;
  control->OnFocusChanged = [&](TObject*) { log.push_back(control->Focused() ? "in" : "out"); };
  Click(control, {50, 50});
  EXPECT_TRUE(control->Focused());
  EXPECT_TRUE(control->GetTabStop());
  other->SetFocus();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"in", "out"}));
}

// Built by hand so that the TUnfocusable override is in place when TabStop is first set.
TEST_F(Controls, AControlThatMayNotFocusIsNoTabStopAndClicksLeaveTheFocus) {
  FForm = NewForm();
  TUnfocusable* control = Add<TUnfocusable>(FForm, Bounds(20, 20, 200, 150));
  Show(FForm);
  EXPECT_FALSE(control->GetTabStop()) << "TabStop starts as MayFocus says";
  Click(control, {50, 50});
  EXPECT_FALSE(control->Focused());
}

struct TRefusedFocusCase {
  const char* Name;
  bool WithoutFocusToo;
  std::vector<std::string> Log;
};

void PrintTo(const TRefusedFocusCase& c, std::ostream* os) { *os << c.Name; }

class ControlRefusedFocus : public Controls, public ::testing::WithParamInterface<TRefusedFocusCase> {};

// The press fails to focus the control because RefuseFocus hides the focus. It reaches
// OnMouseDown, keeps the capture and runs AfterMouseDown only when WithoutFocusToo allows it.
// Otherwise the press is marked dropped.
TEST_P(ControlRefusedFocus, DropsTheMouseDownUnlessTheControlAllowsIt) {
  TContentControl* control = MakeControl();
  control->RefuseFocus = true;
  control->WithoutFocusToo = GetParam().WithoutFocusToo;
  std::vector<std::string> log;
  control->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { log.push_back("down"); };
  Down(control, {50, 50});
  EXPECT_EQ(log, GetParam().Log);
  EXPECT_EQ(GetCapture() == control->GetHandle(), GetParam().WithoutFocusToo) << "a dropped press releases the capture";
  EXPECT_EQ(control->IsMouseDownDropped(), !GetParam().WithoutFocusToo) << "it shows until the next press";
  EXPECT_EQ(control->LastAfterMouseDown == (TPoint{50, 50}), GetParam().WithoutFocusToo)
      << "a dropped press waits for no drag: a box that refused the focus may have taken its release";
  Up();
  // Advancing the clock past the double-click time makes the second press a fresh click. Once the
  // focus is no longer refused, it must clear the dropped mark.
  control->RefuseFocus = false;
  Headless::AdvanceClock(GetDoubleClickTime() + 1);  // a new click, not a double click's second press
  Down(control, {50, 50});
  EXPECT_FALSE(control->IsMouseDownDropped()) << "a press that gets the focus";
  Up();
}

INSTANTIATE_TEST_SUITE_P(Table, ControlRefusedFocus,
                         ::testing::Values(TRefusedFocusCase{"dropped", false, {}},
                                           TRefusedFocusCase{"allowed without focus", true, {"down"}}));

struct TFreeInHandlerCase {
  const char* Name;
  void (*Arm)(TContentControl*);
};

void PrintTo(const TFreeInHandlerCase& c, std::ostream* os) { *os << c.Name; }

class ControlFreedInHandler : public Controls, public ::testing::WithParamInterface<TFreeInHandlerCase> {};

// Freed inside its own handler, the control stops there: nothing touches it afterwards (the
// sanitizer build watches for it).
TEST_P(ControlFreedInHandler, EndsTheOperationQuietly) {
  TContentControl* control = MakeControl();
  control->SetContent(300, 300);
  Add<TContentControl>(FForm, Bounds(250, 20, 100, 100))->SetFocus();
  TAliveToken alive = control->AliveToken();
  GetParam().Arm(control);
  Click(control, {50, 50});
  MoveTo(FForm, {300, 250});
  EXPECT_FALSE(alive.Alive()) << GetParam().Name;
  EXPECT_EQ(GetCapture(), nullptr);
}

// One row per handler that frees its own sender during a click: press, release, focus change and
// click.
INSTANTIATE_TEST_SUITE_P(
    Table, ControlFreedInHandler,
    ::testing::Values(
        TFreeInHandlerCase{"mouse down", [](TContentControl* c) {
                             c->OnMouseDown = [](TObject* s, TMouseButton, TShiftState, Integer, Integer) { Free(s); };
                           }},
        TFreeInHandlerCase{"mouse up", [](TContentControl* c) {
                             c->OnMouseUp = [](TObject* s, TMouseButton, TShiftState, Integer, Integer) { Free(s); };
                           }},
        TFreeInHandlerCase{"focus change", [](TContentControl* c) { c->OnFocusChanged = [](TObject* s) { Free(s); }; }},
        TFreeInHandlerCase{"click", [](TContentControl* c) { c->OnClick = [](TObject* s) { Free(s); }; }}));

// In design mode, a point in the client answers 0 to the designer hit test, leaving the mouse to
// the designer, while the scroll bar answers 1 and keeps it.
TEST_F(Controls, AtDesignTimeOnlyARunningOperationOrTheBarsTakeTheMouse) {
  TContentControl* control = MakeControl();
  control->SetContent(300, 300);
  control->SetDesigning(true);
  EXPECT_EQ(control->Perform(CM_DESIGNHITTEST, 0, MAKELPARAM(10, 10)), 0);
  EXPECT_EQ(control->GetVScrollBar()->Perform(CM_DESIGNHITTEST, 0, 0), 1);
  control->SetDesigning(false);
  // An erase request answers 1 without painting any background of its own.
  EXPECT_EQ(control->Perform(WM_ERASEBKGND, 0, 0), 1) << "no background of its own: nothing erased";
}

// The control starts at -39700 on a 40000-pixel width, so client x 39800 is on screen. That
// coordinate does not fit a signed 16-bit message value, so AfterMouseDown must receive the full
// 39800.
TEST_F(Controls, AControlWiderThanSixteenBitsGetsTheTruePoint) {
  FForm = NewForm();
  TContentControl* control = Add<TContentControl>(FForm, Bounds(-39700, 20, 40000, 100));
  Show(FForm);
  Click(control, {39800, 10});
  EXPECT_EQ(control->LastAfterMouseDown, (TPoint{39800, 10}));
  // With content of 100000 x 50, only the horizontal bar is needed; the 50 rows fit in 100 - 17 =
  // 83. The bar fills rows 83 to 99, and the checked pixel at (39985, 86) lies on it.
  control->SetContent(100000, 50);
  ASSERT_TRUE(control->IsHScrollBarVisible()) << "a bar too long for an off-screen bitmap";
  control->Repaint();
  EXPECT_EQ(ControlPixelOf(control, {39985, 86}), RgbOf(clBtnFace)) << "paints straight onto its window";
}

// Two moves inside the control must produce a single enter, and the move onto the form a single
// leave.
TEST_F(Controls, EnteringAndLeavingAreReportedOnce) {
  TContentControl* control = MakeControl();
  std::vector<std::string> log;
  control->OnMouseEnter = [&](TObject*) { log.push_back("enter"); };
  control->OnMouseLeave = [&](TObject*) { log.push_back("leave"); };
  MoveTo(control, {50, 50});
  MoveTo(control, {60, 50});
  MoveTo(FForm, {300, 250});
  EXPECT_EQ(log, (std::vector<std::string>{"enter", "leave"}));
}

// A parent hears a child's leave first: one that rebuilds its content then (the child freed) leaves
// nothing of the child's leave to run.
TEST_F(Controls, AChildItsParentFreesAsThePointerLeavesItStopsThere) {
  TContentControl* parent = MakeControl();
  TContentControl* child = Add<TContentControl>(parent, Bounds(10, 10, 60, 40));
  int childLeaves = 0;
  child->OnMouseLeave = [&](TObject*) { ++childLeaves; };
  parent->OnMouseLeave = [&](TObject*) { Free(std::exchange(child, nullptr)); };
  MoveTo(child, {5, 5});
  MoveOffTheWindow(child);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(childLeaves, 0);
}

// The first listener is added twice, yet it logs one entry per font change. Removing the second
// listener before the second change leaves it with exactly one entry.
TEST_F(Controls, FontListenersHearTheControlsFontChange) {
  struct TListener : IqvFontListener {
    std::vector<TFont*> Fonts;
    void FontChanged(TObject*, TFont* AFont) override { Fonts.push_back(AFont); }
  } first, second;
  TContentControl* control = MakeControl();
  control->AddFontListener(&first);
  control->AddFontListener(&second);
  control->AddFontListener(&first);
  control->GetFont()->SetSize(14);
  control->RemoveFontListener(&second);
  control->GetFont()->SetSize(15);
  EXPECT_EQ(first.Fonts, (std::vector<TFont*>{control->GetFont(), control->GetFont()}));
  EXPECT_EQ(second.Fonts, (std::vector<TFont*>{control->GetFont()}));
}

// Setting a capture object takes the window capture. Replacing it tells the previous object
// CaptureLost once, and null releases the capture after telling the current object.
TEST_F(Controls, TheCaptureObjectHearsWhenAnotherTakesTheCapture) {
  struct TCaptureObject : TObject, IqvMouseCaptureObject {
    int Lost = 0;
    void CaptureLost() override { ++Lost; }
  };
  TContentControl* control = MakeControl();
  TCaptureObject first, second;
  control->SetMouseCaptureObject(&first);
  EXPECT_EQ(GetCapture(), control->GetHandle());
  control->SetMouseCaptureObject(&second);
  EXPECT_EQ(first.Lost, 1);
  control->SetMouseCaptureObject(nullptr);
  EXPECT_EQ(second.Lost, 1);
  EXPECT_EQ(GetCapture(), nullptr);
  // A full click with an object set must clear it, because the mouse-up ends the mouse operation.
  control->SetMouseCaptureObject(&first);
  Click(control, {50, 50});
  EXPECT_EQ(control->GetMouseCaptureObject(), nullptr) << "a mouse-up ends the mouse operation";
}

// A control with no parent and no window still measures text through a screen canvas. Once its
// window exists, it must switch to its own canvas.
TEST_F(Controls, TheCanvasIsTheScreensUntilTheWindowExists) {
  auto control = MakeOwned<TContentControl>(nullptr);
  TqvCanvas* measuring = control->GetCanvas();
  EXPECT_TRUE(measuring->InheritsFrom<TqvScreenCanvas>());
  EXPECT_GT(measuring->TextWidth("Qq"), 0);
  FForm = NewForm();
  control->SetParent(FForm);
  control->HandleNeeded();
  EXPECT_FALSE(control->GetCanvas()->InheritsFrom<TqvScreenCanvas>());
  control->SetParent(nullptr);
}

// ---------------------------------------------------------------------------------------------
// Internal drag and drop

// Logs every step of the operation into its control's log.
class TLoggingDragObject : public TqvDragAndDropObject {
  QJ_INLINE_CLASS(TLoggingDragObject, TqvDragAndDropObject)
 public:
  using TqvDragAndDropObject::TqvDragAndDropObject;
  // Shared across instances, so Armed resets it and the immediate-start test sets it back when
  // done.
  static inline bool Immediate = false;
  bool GetImmediateStart() override { return Immediate; }

 protected:
  void Add(const std::string& s) { static_cast<TContentControl*>(GetControl())->Log.push_back(s); }
  static std::string At(TPoint p) { return "(" + std::to_string(p.X) + "," + std::to_string(p.Y) + ")"; }
  void BeginDragAndDrop() override {
    Add("begin " + At(GetCurMousePos()));
    TqvDragAndDropObject::BeginDragAndDrop();
  }
  // Logs the new point next to the previous one, then decides acceptance before the base step runs
  // with it.
  void DragAndDrop(TPoint P, bool& Accepted) override {
    Add("drag " + At(P) + " from " + At(GetPrevMousePos()));
    Accepted = P.X < 100;
    TqvDragAndDropObject::DragAndDrop(P, Accepted);
  }
  void AfterDragAndDrop(bool Accepted) override {
    Add(std::string("after ") + (Accepted ? "accepted" : "refused"));
    TqvDragAndDropObject::AfterDragAndDrop(Accepted);
  }
  void EndDragAndDrop(bool Accepted) override { Add(std::string("end ") + (Accepted ? "accepted" : "refused")); }
};

class ControlDragAndDrop : public Controls {
 protected:
  // Builds a control whose presses arm TLoggingDragObject, with the immediate start off.
  TContentControl* Armed() {
    TLoggingDragObject::Immediate = false;
    TContentControl* control = MakeControl();
    control->ArmsDragAndDrop = true;
    control->SetDragAndDropObjectClass(&TLoggingDragObject::StaticClass());
    return control;
  }
};

// A press at (50, 50) only arms the drag. A move of (3, 2) stays inside the threshold, and a
// 10-pixel move starts it at (60, 50). The drag cursor then follows acceptance: X below 100 gives
// crDrag, 120 gives crNoDrop.
TEST_F(ControlDragAndDrop, StartsOutsideTheDragSquareAndEndsAcceptedOnRelease) {
  TContentControl* control = Armed();
  Down(control, {50, 50});
  EXPECT_EQ(control->GetDragAndDropState(), ddsPressed);
  MoveTo(control, {53, 52});
  EXPECT_EQ(control->GetDragAndDropState(), ddsPressed) << "inside the drag threshold";
  MoveTo(control, {60, 50});
  EXPECT_EQ(control->GetDragAndDropState(), ddsDragging);
  EXPECT_EQ(Screen->GetCursor(), crDrag);
  MoveTo(control, {120, 50});
  EXPECT_EQ(Screen->GetCursor(), crNoDrop);
  Up();
  EXPECT_EQ(control->Log, (std::vector<std::string>{"begin (60,50)", "drag (60,50) from (60,50)",
                                                     "drag (120,50) from (60,50)", "after accepted", "end accepted"}));
  EXPECT_EQ(control->GetDragAndDropState(), ddsNone);
  EXPECT_EQ(Screen->GetCursor(), crDefault) << "the cursor before the drag comes back";
  EXPECT_EQ(GetCapture(), nullptr);
}

// The cursor set before the press must come back after Escape. The later release must add nothing
// to the log, because the operation already ended refused.
TEST_F(ControlDragAndDrop, EscapeEndsItRefusedAndRestoresTheCursor) {
  TContentControl* control = Armed();
  Screen->SetCursor(crHandPoint);
  Down(control, {50, 50});
  MoveTo(control, {70, 50});
  Headless::PressKey(VK_ESCAPE);
  Pump();
  EXPECT_EQ(control->Log.back(), "end refused");
  EXPECT_EQ(control->GetDragAndDropState(), ddsNone);
  EXPECT_EQ(Screen->GetCursor(), crHandPoint);
  Up();
  EXPECT_EQ(control->Log.back(), "end refused") << "the release after it finishes nothing";
}

// A cancel-mode message ends the drag refused, just like Escape.
TEST_F(ControlDragAndDrop, CancelModeEndsItRefused) {
  TContentControl* control = Armed();
  Down(control, {50, 50});
  MoveTo(control, {70, 50});
  control->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_EQ(control->Log.back(), "end refused");
  Up();
}

// With an immediate start, the drag begins at the press point without waiting for the pointer to
// leave the threshold.
TEST_F(ControlDragAndDrop, AnObjectAskingForAnImmediateStartBeginsAtThePress) {
  TContentControl* control = Armed();
  TLoggingDragObject::Immediate = true;
  Down(control, {50, 50});
  EXPECT_EQ(control->GetDragAndDropState(), ddsDragging);
  Up();
  EXPECT_EQ(control->Log.front(), "begin (50,50)");
  TLoggingDragObject::Immediate = false;
}

// A release without leaving the threshold runs no drag step and counts as one ordinary click.
TEST_F(ControlDragAndDrop, AReleaseInsideTheSquareIsAClick) {
  TContentControl* control = Armed();
  int clicks = 0;
  control->OnClick = [&](TObject*) { ++clicks; };
  Click(control, {50, 50});
  EXPECT_TRUE(control->Log.empty());
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(control->GetDragAndDropState(), ddsNone);
}

// Drives the object's steps directly, without a press. Before the start it reports (-1, -1); the
// start sets both the current and the previous position to the pointer's (30, 40) and asks for one
// redraw. A drag step leaves the flag clear, and the end sets it and asks for a second redraw.
TEST_F(ControlDragAndDrop, TheObjectsDirtyFlagFollowsItsSteps) {
  TContentControl* control = MakeControl();
  TDirtyObject object(control);
  EXPECT_EQ(object.GetCurMousePos(), (TPoint{-1, -1}));
  EXPECT_EQ(object.GetDragAndDropCursor(true), crDrag);
  EXPECT_EQ(object.GetDragAndDropCursor(false), crNoDrop);
  MoveTo(control, {30, 40});
  object.DoBeginDragAndDrop();
  EXPECT_EQ(object.GetCurMousePos(), (TPoint{30, 40}));
  EXPECT_EQ(object.GetPrevMousePos(), (TPoint{30, 40}));
  EXPECT_EQ(object.Changes, 1) << "the start redraws";
  bool accepted = true;
  object.DoDragAndDrop({35, 45}, accepted);
  EXPECT_FALSE(object.GetDirty());
  object.DoEndDragAndDrop(true);
  EXPECT_TRUE(object.GetDirty());
  EXPECT_EQ(object.Changes, 2);
}

// TFreeingObject frees the control in its end step, so the release must stop touching the control
// right there.
TEST_F(ControlDragAndDrop, AControlFreedWhenTheOperationEndsStopsThere) {
  TContentControl* control = MakeControl();
  control->ArmsDragAndDrop = true;
  control->SetDragAndDropObjectClass(&TFreeingObject::StaticClass());
  TAliveToken alive = control->AliveToken();
  Down(control, {50, 50});
  MoveTo(control, {70, 50});
  Up();
  EXPECT_FALSE(alive.Alive());
}

// ---------------------------------------------------------------------------------------------
// Standard drag

TEST_F(Controls, AnAutomaticDragStartsOnceThePointerLeavesTheSquareAndCopiesWithCtrl) {
  TContentControl* control = MakeControl();
  control->SetDragMode(dmAutomatic);
  auto* target = Add<TContentControl>(FForm, Bounds(250, 20, 100, 100));
  TObject* dropped = nullptr;
  target->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = true; };
  target->OnDragDrop = [&](TObject*, TObject* source, Integer, Integer) { dropped = source; };
  const TPoint start = control->ClientToScreen({50, 50});
  RunWhenIdle({[&] { Headless::MoveMouse(start.X + 3, start.Y); }, [&] { Headless::MoveMouse(start.X + 12, start.Y); }});
  Down(control, {50, 50});
  Headless::SetIdleHandler(nullptr);
  EXPECT_TRUE(control->Dragging()) << "the pointer left the square of twice the threshold";
  Headless::KeyDown(VK_CONTROL);
  // Holding Ctrl over an accepting target shows the copy cursor. Releasing Ctrl and moving again
  // brings the plain drag cursor back.
  MoveTo(target, {50, 50});
  EXPECT_EQ(GetCursor(), Screen->GetCursors(crqvDragCopy));
  Headless::KeyUp(VK_CONTROL);
  MoveTo(target, {52, 50});
  EXPECT_EQ(GetCursor(), Screen->GetCursors(crDrag));
  Up();
  EXPECT_EQ(dropped, control);
  EXPECT_FALSE(control->Dragging());
}

// A busy program receives a quick drag all at once: the moves merge into one at the drag's end,
// where the pointer already is when the press is handled.
TEST_F(Controls, AQuickDragThatArrivesAllAtOnceDrops) {
  TContentControl* control = MakeControl();
  control->SetDragMode(dmAutomatic);
  auto* target = Add<TContentControl>(FForm, Bounds(250, 20, 100, 100));
  TObject* dropped = nullptr;
  TPoint droppedAt;
  target->OnDragOver = [](TObject*, TObject*, Integer, Integer, TDragState, bool& accept) { accept = true; };
  target->OnDragDrop = [&](TObject*, TObject* source, Integer x, Integer y) {
    dropped = source;
    droppedAt = {x, y};
  };
  MoveTo(control, {50, 50});
  const TPoint start = control->ClientToScreen({50, 50}), end = target->ClientToScreen({40, 30});
  Headless::MouseDown();
  Headless::MoveMouse(start.X, start.Y + 10);
  Headless::MoveMouse(end.X, end.Y);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(dropped, control);
  EXPECT_EQ(droppedAt, (TPoint{40, 30}));
  EXPECT_FALSE(control->Dragging());
}

// The release runs during the press's idle processing, before the pointer moves, so no drag starts
// and one click is counted.
TEST_F(Controls, AnAutomaticDragThatIsReleasedInTheSquareIsAClick) {
  TContentControl* control = MakeControl();
  control->SetDragMode(dmAutomatic);
  int clicks = 0;
  control->OnClick = [&](TObject*) { ++clicks; };
  RunWhenIdle({[] { Headless::MouseUp(); }});
  Down(control, {50, 50});
  Headless::SetIdleHandler(nullptr);
  EXPECT_FALSE(control->Dragging());
  EXPECT_EQ(clicks, 1);
}

// BeginDrag with false asks for a threshold start, here 2 pixels. Once the moves pass it,
// TRefusing's StartDrag refuses, and the capture must be gone as well.
TEST_F(Controls, AStandardDragTheControlRefusesIsCancelled) {
  FForm = NewForm();
  TRefusing* control = Add<TRefusing>(FForm, Bounds(20, 20, 200, 150));
  Show(FForm);
  control->BeginDrag(false, 2);
  MoveTo(control, {50, 50});
  MoveTo(control, {60, 60});
  EXPECT_FALSE(control->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
}

// ---------------------------------------------------------------------------------------------
// Anchor scrolling

class ControlAnchorScrolling : public Controls {
 protected:
  // Content of 600 x 600 needs both bars by default. FAnchor is the screen point of client (100,
  // 70), which is where the tests press the middle button.
  TContentControl* Scrollable(TSize content = {600, 600}) {
    TContentControl* control = MakeControl();
    control->SetContent(content.cx, content.cy);
    control->SetFocus();
    FAnchor = control->ClientToScreen({100, 70});
    return control;
  }
  // Moves the pointer relative to the anchor in screen pixels.
  void MoveBy(Integer dx, Integer dy) { Headless::MoveMouse(FAnchor.X + dx, FAnchor.Y + dy); }
  size_t Count(TContentControl* c, const std::string& s) { return size_t(std::count(c->Log.begin(), c->Log.end(), s)); }
  TPoint FAnchor;
};

// The steps run during the middle press. The first checks the window class under the anchor and
// the idle cursor, then moves straight down. The next step reads the moving cursor, two steps
// pass, and the last releases the button. The release must end the mode, drop the capture and
// remove the anchor window.
TEST_F(ControlAnchorScrolling, AFarPointerScrollsEveryTickAndReleasingEnds) {
  TContentControl* control = Scrollable();
  String anchorClass;
  HCURSOR idle = nullptr, moving = nullptr;
  RunWhenIdle({[&] {
                 anchorClass = GetClassName(WindowFromPoint(FAnchor));
                 idle = GetCursor();
                 MoveBy(0, 14 + 55);
               },
               [&] { moving = GetCursor(); }, [] {}, [] {}, [] { Headless::MouseUp(2); }});
  Down(control, {100, 70}, mbMiddle);
  EXPECT_EQ(anchorClass, "STATIC") << "the anchor window sits at the pointer";
  EXPECT_EQ(idle, Screen->GetCursors(crqvFullScroll));
  EXPECT_EQ(moving, Screen->GetCursors(crqvDownScroll));
  EXPECT_EQ(Count(control, "V LineDown 0"), 3u) << "speed 12: one line every 20 ms tick";
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(WindowFromPoint(FAnchor), control->GetHandle()) << "and goes with the mode";
}

// The move goes left of the anchor, so only horizontal LineUp entries appear. Fourteen idle steps
// pass before the release, and the test's message ties the two lines to scrolling every 7 ticks.
TEST_F(ControlAnchorScrolling, ANearerPointerScrollsSlower) {
  TContentControl* control = Scrollable();
  std::vector<std::function<void()>> steps = {[&] { MoveBy(-(14 + 25), 0); }};
  for (int i = 0; i < 14; ++i) steps.push_back([] {});
  steps.push_back([] { Headless::MouseUp(2); });
  RunWhenIdle(steps);
  Down(control, {100, 70}, mbMiddle);
  EXPECT_EQ(control->Log, (std::vector<std::string>{"H LineUp 0", "H LineUp 0"})) << "speed 6: every 7 ticks";
}

// A release with no move in between keeps the mode on. The third step, which only runs while the
// mode is still waiting for input, presses Escape to end it.
TEST_F(ControlAnchorScrolling, AMiddleClickWithoutMovementStaysOnUntilEscape) {
  TContentControl* control = Scrollable();
  bool escaped = false;
  RunWhenIdle({[] { Headless::MouseUp(2); }, [] {}, [&] {
                 escaped = true;
                 Headless::PressKey(VK_ESCAPE);
               }});
  Down(control, {100, 70}, mbMiddle);
  EXPECT_TRUE(escaped) << "the release without a move kept the mode on";
  EXPECT_TRUE(control->Log.empty());
  EXPECT_EQ(GetCapture(), nullptr);
}

// Only the middle press that started the mode reaches OnMouseDown, logged as "2". The left press
// that ends the mode is swallowed. Its release is sent after the idle handler is cleared, so the
// button is up before the next test.
TEST_F(ControlAnchorScrolling, AnotherButtonEndsItWithoutReachingTheControl) {
  TContentControl* control = Scrollable();
  std::vector<std::string> buttons;
  control->OnMouseDown = [&](TObject*, TMouseButton b, TShiftState, Integer, Integer) {
    buttons.push_back(std::to_string(b));
  };
  RunWhenIdle({[] { Headless::MouseUp(2); }, [] { Headless::MouseDown(0); }});
  Down(control, {100, 70}, mbMiddle);
  Headless::SetIdleHandler(nullptr);
  Headless::MouseUp(0);
  Pump();
  EXPECT_EQ(buttons, (std::vector<std::string>{"2"})) << "the left press that ended the mode was swallowed";
}

// A move of (5, 5) stays in the neutral zone around the anchor, so no scroll is logged before
// Escape.
TEST_F(ControlAnchorScrolling, InTheNeutralZoneNothingScrolls) {
  TContentControl* control = Scrollable();
  RunWhenIdle({[&] { MoveBy(5, 5); }, [] {}, [] {}, [] {}, [] { Headless::PressKey(VK_ESCAPE); }});
  Down(control, {100, 70}, mbMiddle);
  EXPECT_TRUE(control->Log.empty());
}

// Content of 600 x 100 has no vertical bar, so a move straight down scrolls nothing. Only after
// the move to the right does one horizontal LineDown appear.
TEST_F(ControlAnchorScrolling, WithoutAVerticalBarTheVerticalAxisIsNeutral) {
  TContentControl* control = Scrollable({600, 100});
  RunWhenIdle({[&] { MoveBy(0, 200); }, [] {}, [&] { MoveBy(80, 200); }, [] {}, [] { Headless::PressKey(VK_ESCAPE); }});
  Down(control, {100, 70}, mbMiddle);
  EXPECT_EQ(control->Log, (std::vector<std::string>{"H LineDown 0"}));
}

// With content of 50 x 50 neither bar exists, so the middle press starts no mode and takes no
// capture. The explicit release keeps the button from staying down.
TEST_F(ControlAnchorScrolling, WithoutBarsTheModeDoesNotStart) {
  TContentControl* control = Scrollable({50, 50});
  Down(control, {100, 70}, mbMiddle);
  EXPECT_EQ(GetCapture(), nullptr) << "nothing waits for input";
  Up(mbMiddle);
}

// ---------------------------------------------------------------------------------------------
// Child components

TEST_F(Controls, ChildComponentsAttachToTheirControlAndDetachWhenEitherGoes) {
  TContentControl* control = MakeControl();
  auto* child = New<TqvControlChildComponent>(control, true);
  EXPECT_EQ(child->Owner(), FForm) << "owned by the control's owner";
  EXPECT_EQ(child->GetControl(), control);
  EXPECT_EQ(child->GetParentComponent(), control);
  EXPECT_TRUE(child->HasParent());
  Free(child);
  auto* streamed = New<TqvControlChildComponent>(nullptr);
  streamed->SetParentComponent(control);
  EXPECT_EQ(control->Children, (std::vector<TComponent*>{streamed}));
  EXPECT_EQ(streamed->GetControl(), control);
  Free(control);
  EXPECT_EQ(streamed->GetControl(), nullptr) << "the control went first";
  EXPECT_FALSE(streamed->HasParent());
  Free(streamed);
}

// Freeing a child detaches it through RemoveChildComponent, leaving the mirror empty. Passing
// false creates a child with no owner, which the test frees itself.
TEST_F(Controls, AFreedChildComponentLeavesItsControl) {
  TContentControl* control = MakeControl();
  auto* child = New<TqvControlChildComponent>(nullptr);
  child->SetParentComponent(control);
  auto* unowned = New<TqvControlChildComponent>(control, false);
  EXPECT_EQ(unowned->Owner(), nullptr);
  Free(child);
  EXPECT_TRUE(control->Children.empty());
  Free(unowned);
}

}  // namespace
