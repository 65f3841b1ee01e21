// Mouse input through hit testing: events of windowed and graphic controls, capture while a
// button is down, clicks and double clicks, the wheel, the default message box, presses a
// control does not accept, presses that lose their mouse, and the presses of automatic drag mode
// that a control takes itself.
#include "ControlsTestSupport.h"
#include "support/CaseNames.h"

namespace {

class ControlsMouseTest : public TFormsTest {
 protected:
  void Record(TControl* c) {
    c->OnMouseDown = [this, c](TObject*, TMouseButton b, TShiftState s, Integer x, Integer y) {
      log.push_back(c->GetName() + ":down" + std::to_string(b) + ((s & ssDouble) ? "dbl" : "") + "@" +
                    std::to_string(x) + "," + std::to_string(y));
    };
    c->OnMouseUp = [this, c](TObject*, TMouseButton b, TShiftState, Integer x, Integer y) {
      log.push_back(c->GetName() + ":up" + std::to_string(b) + "@" + std::to_string(x) + "," + std::to_string(y));
    };
    c->OnClick = [this, c](TObject*) { log.push_back(c->GetName() + ":click"); };
    c->OnDblClick = [this, c](TObject*) { log.push_back(c->GetName() + ":dblclick"); };
  }
  std::vector<std::string> log;
};

TEST_F(ControlsMouseTest, GraphicChildrenGetTheirOwnMouseEventsInTheirCoordinates) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TProbeControl>(form, "panel", Rect(10, 10, 210, 110));
  auto* graphic = Add<TProbeGraphic>(panel, "graphic", Rect(20, 20, 70, 50));
  Record(panel);
  Record(graphic);
  form->Show();
  Pump();
  TPoint p = graphic->ClientToScreen({5, 6});
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"graphic:down0@5,6", "graphic:click", "graphic:up0@5,6"}));
  log.clear();
  TPoint q = panel->ClientToScreen({150, 80});
  Headless::Click(q.X, q.Y, 1);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"panel:down1@150,80", "panel:up1@150,80"}));
}

TEST_F(ControlsMouseTest, CaptureKeepsTheMouseUntilReleaseAndAClickNeedsTheReleaseInside) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TProbeControl>(form, "panel", Rect(10, 10, 210, 110));
  auto* graphic = Add<TProbeGraphic>(panel, "graphic", Rect(20, 20, 70, 50));
  auto* other = Add<TProbeGraphic>(panel, "other", Rect(100, 20, 150, 50));
  Record(graphic);
  Record(other);
  form->Show();
  Pump();
  TPoint p = graphic->ClientToScreen({5, 5});
  Headless::MoveMouse(p.X, p.Y);
  Headless::MouseDown();
  Pump();
  EXPECT_TRUE(graphic->GetMouseCapture());
  EXPECT_EQ(GetCaptureControl(), graphic);
  TPoint q = other->ClientToScreen({5, 5});
  Headless::MoveMouse(q.X, q.Y);
  Headless::MouseUp();
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"graphic:down0@5,5", "graphic:up0@85,5"}))
      << "the release outside goes to the captured control and is no click";
  EXPECT_FALSE(graphic->GetMouseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(ControlsMouseTest, DoubleClicksAndTheWheel) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TProbeControl>(form, "panel", Rect(10, 10, 210, 110));
  Record(panel);
  int wheel = 0;
  panel->OnMouseWheel = [&](TObject*, TShiftState, Integer delta, TPoint, bool& handled) {
    wheel += delta;
    handled = true;
  };
  form->Show();
  Pump();
  TPoint p = panel->ClientToScreen({3, 4});
  Headless::DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(log, (std::vector<std::string>{"panel:down0@3,4", "panel:click", "panel:up0@3,4", "panel:dblclick",
                                           "panel:down0dbl@3,4", "panel:up0@3,4"}));
  panel->SetFocus();
  Headless::Wheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(wheel, -WHEEL_DELTA);
}

// The wheel turns the control under the pointer, not the focused one; a control that leaves it
// unhandled passes it to its parent.
TEST_F(ControlsMouseTest, TheWheelGoesToTheControlUnderThePointer) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* focused = Add<TProbeControl>(form, "focused", Rect(10, 10, 110, 110));
  auto* pointed = Add<TProbeControl>(form, "pointed", Rect(150, 10, 250, 110));
  auto* inner = Add<TProbeControl>(pointed, "inner", Rect(10, 10, 50, 50));
  std::vector<std::string> turned;
  for (TProbeControl* c : {focused, pointed, inner})
    c->OnMouseWheel = [&turned, c](TObject*, TShiftState, Integer, TPoint, bool& handled) {
      turned.push_back(c->GetName());
      handled = c->GetName() != "inner";
    };
  form->Show();
  Pump();
  focused->SetFocus();
  for (TControl* over : {static_cast<TControl*>(pointed), static_cast<TControl*>(inner)}) {
    TPoint p = over->ClientToScreen({over->GetWidth() - 5, over->GetHeight() - 5});
    Headless::MoveMouse(p.X, p.Y);
    Headless::Wheel(-WHEEL_DELTA);
    Pump();
  }
  EXPECT_EQ(turned, (std::vector<std::string>{"pointed", "inner", "pointed"}));
  EXPECT_TRUE(focused->Focused()) << "the wheel moves no focus";
}

TEST_F(ControlsMouseTest, AClickHandlerMayFreeItsControl) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* panel = Add<TProbeControl>(form, "panel", Rect(10, 10, 110, 110));
  bool freed = false;
  panel->OnClick = [&](TObject* sender) {
    freed = true;  // the handler itself goes with the control: nothing of it may run after Free
    Free(sender);
  };
  form->Show();
  Pump();
  TPoint p = panel->ClientToScreen({3, 3});
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_TRUE(freed);
  EXPECT_EQ(form->GetControlCount(), 0);
}

TEST_F(ControlsMouseTest, TheDefaultMessageBoxIsTheWindowSystemsOwnedByTheActiveForm) {
  Application->SetMessageBoxFunc(nullptr);
  TForm* form = NewForm();
  form->Show();
  Pump();
  String caption;
  bool ownerDisabled = false;
  OnceIdle([&] {
    caption = GetWindowText(GetActiveWindow());
    ownerDisabled = !IsWindowEnabled(form->GetHandle());
    Headless::PressKey(VK_RETURN);
  });
  EXPECT_EQ(Application->MessageBox("Something happened.", "QJ Editor", MB_OKCANCEL), IDOK);
  EXPECT_EQ(caption, "QJ Editor");
  EXPECT_TRUE(ownerDisabled);
  EXPECT_TRUE(IsWindowEnabled(form->GetHandle()));
}

// ------------------------------------------------------------------ presses a control does not accept

// What a control answers when a press asks it.
enum class TPressAnswer { Accepts, Refuses, Raises };

// Answers the presses as told, and counts the times it is asked and the presses that went on.
struct TPressAnswers {
  TPressAnswer Answer = TPressAnswer::Accepts;
  int Asked = 0;
  int Taken = 0;
  bool Ask() {
    ++Asked;
    if (Answer == TPressAnswer::Raises) throw Exception("refused");
    return Answer == TPressAnswer::Accepts;
  }
};

class TAnsweringControl : public TProbeControl {
  QJ_INLINE_CLASS(TAnsweringControl, TProbeControl)
 public:
  using TProbeControl::TProbeControl;
  TPressAnswers Answers;

 protected:
  bool AcceptPress(TMouseButton, TShiftState, Integer, Integer) override { return Answers.Ask(); }
  void MousePressTaken(TMouseButton, TShiftState, Integer, Integer) override { ++Answers.Taken; }
};

class TAnsweringGraphic : public TProbeGraphic {
  QJ_INLINE_CLASS(TAnsweringGraphic, TProbeGraphic)
 public:
  using TProbeGraphic::TProbeGraphic;
  TPressAnswers Answers;

 protected:
  bool AcceptPress(TMouseButton, TShiftState, Integer, Integer) override { return Answers.Ask(); }
  void MousePressTaken(TMouseButton, TShiftState, Integer, Integer) override { ++Answers.Taken; }
};

enum class TGesture { AClick, ADoubleClick, ARightClick };

struct TNotAcceptedCase {
  const char* Name;
  bool Graphic;  // the graphic control, else the windowed one
  TPressAnswer Answer;
  TGesture Gesture;
  friend void PrintTo(const TNotAcceptedCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class ControlsPressNotAccepted : public ControlsMouseTest, public ::testing::WithParamInterface<TNotAcceptedCase> {};

// A press the control does not accept, whether it says no or raises, goes no further: neither it
// nor its release nor the second press of its double click reaches a mouse, click, double-click
// or context menu event or goes on after its mouse-down (MousePressTaken), the control is asked
// once, and it keeps no capture. Its next click is asked again, and goes on.
TEST_P(ControlsPressNotAccepted, GoesNowhereAndTheNextClickAsksAgain) {
  const TNotAcceptedCase& c = GetParam();
  TForm* form = NewForm(300, 200, 0, 0);
  auto* windowed = Add<TAnsweringControl>(form, "windowed", Rect(10, 10, 210, 110));
  auto* graphic = Add<TAnsweringGraphic>(windowed, "graphic", Rect(20, 20, 70, 50));
  for (TControl* c : {static_cast<TControl*>(windowed), static_cast<TControl*>(graphic)}) {
    Record(c);
    c->OnContextPopup = [this, c](TObject*, TPoint, bool&) { log.push_back(c->GetName() + ":menu"); };
  }
  std::vector<String> raised;
  Application->OnException = [&](TObject*, Exception* E) { raised.push_back(E->Message()); };
  form->Show();
  Pump();
  TControl* target = c.Graphic ? static_cast<TControl*>(graphic) : windowed;
  TPressAnswers& answers = c.Graphic ? graphic->Answers : windowed->Answers;
  answers.Answer = c.Answer;
  const TPoint p = target->ClientToScreen({5, 6});
  switch (c.Gesture) {
    case TGesture::AClick: Headless::Click(p.X, p.Y); break;
    case TGesture::ADoubleClick: Headless::DoubleClick(p.X, p.Y); break;
    case TGesture::ARightClick: Headless::Click(p.X, p.Y, 1); break;
  }
  Pump();
  EXPECT_EQ(log, std::vector<std::string>{});
  EXPECT_EQ(answers.Asked, 1);
  EXPECT_EQ(answers.Taken, 0);
  EXPECT_TRUE(target->IsMouseDownDropped());
  EXPECT_EQ(raised, c.Answer == TPressAnswer::Raises ? std::vector<String>{"refused"} : std::vector<String>{});
  EXPECT_EQ(GetCapture(), nullptr);
  answers.Answer = TPressAnswer::Accepts;
  Headless::AdvanceClock(GetDoubleClickTime() + 1);
  Headless::Click(p.X, p.Y);
  Pump();
  const std::string name = target->GetName();
  EXPECT_EQ(log, (std::vector<std::string>{name + ":down0@5,6", name + ":click", name + ":up0@5,6"}));
  EXPECT_EQ(answers.Asked, 2);
  EXPECT_EQ(answers.Taken, 1);
  EXPECT_FALSE(target->IsMouseDownDropped());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsPressNotAccepted,
    ::testing::Values(
        TNotAcceptedCase{"a click refused", false, TPressAnswer::Refuses, TGesture::AClick},
        TNotAcceptedCase{"a click raising", false, TPressAnswer::Raises, TGesture::AClick},
        TNotAcceptedCase{"a double click refused", false, TPressAnswer::Refuses, TGesture::ADoubleClick},
        TNotAcceptedCase{"a double click raising", false, TPressAnswer::Raises, TGesture::ADoubleClick},
        TNotAcceptedCase{"a right click refused", false, TPressAnswer::Refuses, TGesture::ARightClick},
        TNotAcceptedCase{"a right click raising", false, TPressAnswer::Raises, TGesture::ARightClick},
        TNotAcceptedCase{"a click on a graphic control refused", true, TPressAnswer::Refuses, TGesture::AClick},
        TNotAcceptedCase{"a double click on a graphic control raising", true, TPressAnswer::Raises,
                         TGesture::ADoubleClick}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ presses that lose their mouse

// Counts the presses it loses; may cancel the mode while it accepts a press, as a box raised
// while it takes the focus does.
class TLosingControl : public TProbeControl {
  QJ_INLINE_CLASS(TLosingControl, TProbeControl)
 public:
  using TProbeControl::TProbeControl;
  int Lost = 0;
  int Taken = 0;
  bool CancelModeWhileAccepting = false;
  bool CancelModeAtMouseDown = false;

 protected:
  bool AcceptPress(TMouseButton, TShiftState, Integer, Integer) override {
    if (CancelModeWhileAccepting) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
    return true;
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    TProbeControl::MouseDown(Button, Shift, X, Y);
    if (CancelModeAtMouseDown) SendMessage(GetCapture(), WM_CANCELMODE, 0, 0);
  }
  void MousePressLost() override { ++Lost; }
  void MousePressTaken(TMouseButton, TShiftState, Integer, Integer) override { ++Taken; }
};

class TLosingGraphic : public TProbeGraphic {
  QJ_INLINE_CLASS(TLosingGraphic, TProbeGraphic)
 public:
  using TProbeGraphic::TProbeGraphic;
  int Lost = 0;

 protected:
  void MousePressLost() override { ++Lost; }
};

// How a held press loses the mouse.
enum class TMouseLoss {
  AnotherWindowTakesIt,  // another window takes the capture, as a box or a menu does
  TheModeIsCancelled,    // WM_CANCELMODE, as a box or a modal form sends before it shows
  TheControlLetsItGo,    // the control lets the capture go itself: nothing is lost
};

struct TLostPressCase {
  const char* Name;
  bool Graphic;  // the press is on the graphic control, else on the windowed one
  TMouseLoss Loss;
  int Lost;  // the presses the pressed control lost; the other control loses none
  std::vector<std::string> Log;  // the press, its release after the loss, and a next click
  friend void PrintTo(const TLostPressCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class ControlsPressLost : public ControlsMouseTest, public ::testing::WithParamInterface<TLostPressCase> {};

// A press that loses its mouse ends there: the control hears it once, and the release that
// reaches the control later goes nowhere (no mouse-up, no click). The next click is a click.
TEST_P(ControlsPressLost, EndsAtTheLossAndItsReleaseGoesNowhere) {
  const TLostPressCase& c = GetParam();
  TForm* form = NewForm(300, 200, 0, 0);
  auto* windowed = Add<TLosingControl>(form, "windowed", Rect(10, 10, 210, 110));
  auto* graphic = Add<TLosingGraphic>(windowed, "graphic", Rect(20, 20, 70, 50));
  auto* taker = Add<TProbeControl>(form, "taker", Rect(220, 10, 290, 110));
  Record(windowed);
  Record(graphic);
  form->Show();
  Pump();
  TControl* target = c.Graphic ? static_cast<TControl*>(graphic) : windowed;
  const TPoint p = target->ClientToScreen({5, 6});
  Headless::MoveMouse(p.X, p.Y);
  Headless::MouseDown();
  Pump();
  ASSERT_TRUE(target->GetMouseCapture());
  switch (c.Loss) {
    case TMouseLoss::AnotherWindowTakesIt: SetCapture(taker->GetHandle()); break;
    case TMouseLoss::TheModeIsCancelled: SendMessage(GetCapture(), WM_CANCELMODE, 0, 0); break;
    case TMouseLoss::TheControlLetsItGo: target->SetMouseCapture(false); break;
  }
  Pump();
  EXPECT_EQ(c.Graphic ? graphic->Lost : windowed->Lost, c.Lost);
  EXPECT_EQ(c.Graphic ? windowed->Lost : graphic->Lost, 0);
  ReleaseCapture();
  Headless::MouseUp();
  Pump();
  Headless::AdvanceClock(GetDoubleClickTime() + 1);
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(log, c.Log);
  EXPECT_EQ(c.Graphic ? graphic->Lost : windowed->Lost, c.Lost) << "nothing more lost";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsPressLost,
    ::testing::Values(
        TLostPressCase{"another window takes the mouse", false, TMouseLoss::AnotherWindowTakesIt, 1,
                       {"windowed:down0@5,6", "windowed:down0@5,6", "windowed:click", "windowed:up0@5,6"}},
        TLostPressCase{"the mode is cancelled", false, TMouseLoss::TheModeIsCancelled, 1,
                       {"windowed:down0@5,6", "windowed:down0@5,6", "windowed:click", "windowed:up0@5,6"}},
        TLostPressCase{"another window takes a graphic control's mouse", true, TMouseLoss::AnotherWindowTakesIt, 1,
                       {"graphic:down0@5,6", "graphic:down0@5,6", "graphic:click", "graphic:up0@5,6"}},
        TLostPressCase{"a graphic control's mode is cancelled", true, TMouseLoss::TheModeIsCancelled, 1,
                       {"graphic:down0@5,6", "graphic:down0@5,6", "graphic:click", "graphic:up0@5,6"}},
        TLostPressCase{"the control lets the mouse go itself", false, TMouseLoss::TheControlLetsItGo, 0,
                       {"windowed:down0@5,6", "windowed:click", "windowed:up0@5,6", "windowed:down0@5,6",
                        "windowed:click", "windowed:up0@5,6"}}),
    TCaseNameFromDescription());

// A press whose mouse another window took (a drag the press began) leaves the second press of a
// double click alone: that is the control's double click.
TEST_F(ControlsMouseTest, ADoubleClickWhoseFirstPressLostItsMouseIsADoubleClick) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* windowed = Add<TLosingControl>(form, "windowed", Rect(10, 10, 210, 110));
  auto* taker = Add<TProbeControl>(form, "taker", Rect(220, 10, 290, 110));
  Record(windowed);
  form->Show();
  Pump();
  windowed->OnMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, Integer, Integer) {
    log.push_back((Shift & ssDouble) ? "windowed:down dbl" : "windowed:down");
    if (!(Shift & ssDouble)) SetCapture(taker->GetHandle());
  };
  const TPoint p = windowed->ClientToScreen({5, 6});
  Headless::DoubleClick(p.X, p.Y);
  Pump();
  EXPECT_EQ(log,
            (std::vector<std::string>{"windowed:down", "windowed:dblclick", "windowed:down dbl", "windowed:up0@5,6"}));
  EXPECT_EQ(windowed->Lost, 1);
}

// When a press loses its mouse before it went on: a box shows as the control takes the focus,
// or in the control's own mouse-down handling.
enum class TEarlyLoss { WhileItIsAccepted, AtItsMouseDown };

struct TEarlyLossCase {
  const char* Name;
  TEarlyLoss Loss;
  std::vector<std::string> Log;  // what reached the control's events
  friend void PrintTo(const TEarlyLossCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }
};

class ControlsPressLostEarly : public ControlsMouseTest, public ::testing::WithParamInterface<TEarlyLossCase> {};

// A press that loses its mouse before it went on goes no further, nor its release: it waits for
// no drag and no release (MousePressTaken), and keeps no capture.
TEST_P(ControlsPressLostEarly, GoesNoFurther) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* windowed = Add<TLosingControl>(form, "windowed", Rect(10, 10, 210, 110));
  Record(windowed);
  form->Show();
  Pump();
  windowed->CancelModeWhileAccepting = GetParam().Loss == TEarlyLoss::WhileItIsAccepted;
  windowed->CancelModeAtMouseDown = GetParam().Loss == TEarlyLoss::AtItsMouseDown;
  const TPoint p = windowed->ClientToScreen({5, 6});
  Headless::Click(p.X, p.Y);
  Pump();
  EXPECT_EQ(log, GetParam().Log);
  EXPECT_EQ(windowed->Lost, 1);
  EXPECT_EQ(windowed->Taken, 0);
  EXPECT_TRUE(windowed->IsMouseDownDropped());
  EXPECT_EQ(GetCapture(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ControlsPressLostEarly,
    ::testing::Values(TEarlyLossCase{"while it is accepted", TEarlyLoss::WhileItIsAccepted, {}},
                      TEarlyLossCase{"at its mouse down", TEarlyLoss::AtItsMouseDown, {"windowed:down0@5,6"}}),
    TCaseNameFromDescription());

// ------------------------------------------------------------------ automatic drag mode

// Takes its left presses itself in automatic drag mode, as in manual mode, and notes whether the
// left button shows down while a press is handled.
class TOwnDragWaiter : public TProbeControl {
  QJ_INLINE_CLASS(TOwnDragWaiter, TProbeControl)
 public:
  using TProbeControl::TProbeControl;
  std::vector<std::string> ButtonStates;

 protected:
  void WndProc(TMessage& M) override {
    if (!DispatchPressWithoutDragWait(M)) TProbeControl::WndProc(M);
  }
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    ButtonStates.push_back((GetControlState() & csLButtonDown) ? "left down" : "left up");
    TProbeControl::MouseDown(Button, Shift, X, Y);
  }
};

// The class library holds a left press of automatic drag mode for its wait for a drag; a control
// that waits for its drag itself gets it as in manual mode, the left button down until its
// release, while a graphic child on it still takes its own presses.
TEST_F(ControlsMouseTest, AControlThatWaitsForItsOwnDragTakesItsLeftPresses) {
  TForm* form = NewForm(300, 200, 0, 0);
  auto* waiter = Add<TOwnDragWaiter>(form, "waiter", Rect(10, 10, 210, 110));
  auto* graphic = Add<TProbeGraphic>(waiter, "graphic", Rect(20, 20, 70, 50));
  auto* plain = Add<TProbeControl>(form, "plain", Rect(220, 10, 290, 110));
  waiter->SetDragMode(dmAutomatic);
  plain->SetDragMode(dmAutomatic);
  const std::vector<TControl*> clicked = {waiter, graphic, plain};
  for (TControl* c : clicked) Record(c);
  form->Show();
  Pump();
  for (TControl* c : clicked) {
    const TPoint p = c->ClientToScreen({30, 5});
    Headless::Click(p.X, p.Y);
    Pump();
    Headless::AdvanceClock(GetDoubleClickTime() + 1);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"waiter:down0@30,5", "waiter:click", "waiter:up0@30,5", "graphic:down0@30,5",
                                           "graphic:click", "graphic:up0@30,5"}))
      << "the plain control's press went to the wait for a drag";
  EXPECT_EQ(waiter->ButtonStates, std::vector<std::string>{"left down"});
  EXPECT_FALSE(waiter->GetControlState() & csLButtonDown) << "up with the release";
  EXPECT_FALSE(waiter->Dragging());
  EXPECT_FALSE(plain->Dragging());
}

}  // namespace
