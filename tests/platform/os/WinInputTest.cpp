// Input: focus and activation pairs, mouse routing by hit testing and capture, double clicks (none
// across another window's activation), mouse leave tracking (also off every window, and after a
// reset), key messages and key state (also of input no window hears), Shift+F10 and the menu key,
// caret and cursors.
#include "WinTestSupport.h"

#include <utility>

#include "platform/os/Gdi.h"
#include "platform/os/WinDialogs.h"
#include "support/CaseNames.h"

namespace {

// Each test makes its windows with Top and Child and reads what they received from MsgLog.
class WinInputTest : public TWinTest {};

// Passing this set to Only keeps just the focus and activation messages in the log being compared.
const std::set<UINT> kFocusAndActivation = {WM_SETFOCUS, WM_KILLFOCUS, WM_ACTIVATE, WM_NCACTIVATE, WM_ACTIVATEAPP,
                                            WM_MOUSEACTIVATE};

TEST_F(WinInputTest, FocusChangesComeInPairsNamingTheOtherWindow) {
  HWND top = Top(0, 0, 200, 200);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(top, 60, 0, 50, 50);
  // The new top-level window already holds the focus, so the first SetFocus returns it.
  EXPECT_EQ(SetFocus(a), top);
  MsgLog().clear();
  EXPECT_EQ(SetFocus(b), a);
  // Only the kill and the set come, in that order, and each one's wParam names the other window.
  EXPECT_EQ(Only(kFocusAndActivation, {{a, "a"}, {b, "b"}}), (TStrings{"a:KILLFOCUS", "b:SETFOCUS"}));
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_KILLFOCUS, a)->W), b);
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_SETFOCUS, b)->W), a);
  EXPECT_EQ(GetFocus(), b);
  EnableWindow(b, FALSE);
  EXPECT_EQ(GetFocus(), nullptr) << "disabling the focus window takes the focus away";
  EXPECT_EQ(SetFocus(b), nullptr) << "a disabled window cannot take the focus";
  // The focus goes back to a before a is destroyed, so the fall-back to the parent can be checked.
  SetFocus(a);
  DestroyWindow(a);
  EXPECT_EQ(GetFocus(), top) << "the focus falls back to the parent of a destroyed window";
}

TEST_F(WinInputTest, ActivationMovesBetweenTopLevelWindowsInPlatformOrder) {
  HWND one = Top(0, 0, 100, 100);
  HWND oneChild = Child(one, 0, 0, 10, 10);
  // one's child holds the focus, so the activation change must also move the focus away from it.
  SetFocus(oneChild);
  HWND two = Top(200, 0, 100, 100, WS_POPUP);
  MsgLog().clear();
  EXPECT_EQ(SetActiveWindow(two), one);
  // The old window is deactivated before the new one is activated, and the focus moves only after
  // both.
  EXPECT_EQ(Only(kFocusAndActivation, {{one, "one"}, {oneChild, "child"}, {two, "two"}}),
            (TStrings{"one:NCACTIVATE", "one:ACTIVATE", "two:NCACTIVATE", "two:ACTIVATE", "child:KILLFOCUS",
                      "two:SETFOCUS"}));
  EXPECT_EQ(LOWORD(Last(WM_ACTIVATE, one)->W), WA_INACTIVE);
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_ACTIVATE, one)->L), two);
  EXPECT_EQ(LOWORD(Last(WM_ACTIVATE, two)->W), WA_ACTIVE);
  // Activation also brings two to the top of the z-order.
  EXPECT_EQ(GetTopWindow(nullptr), two);
  MsgLog().clear();
  DestroyWindow(two);
  EXPECT_EQ(GetActiveWindow(), one) << "the next window takes over";
  MsgLog().clear();
  // Activating no window leaves the program without an active window, which WM_ACTIVATEAPP reports
  // with wParam FALSE.
  SetActiveWindow(nullptr);
  EXPECT_EQ(Only({WM_ACTIVATEAPP}), (TStrings{"ACTIVATEAPP"}));
  EXPECT_EQ(Last(WM_ACTIVATEAPP)->W, static_cast<WPARAM>(FALSE));
}

TEST_F(WinInputTest, ClickingAnInactiveWindowAsksForMouseActivation) {
  HWND one = Top(0, 0, 100, 100);
  // two was made last and is still the active window when the click on one's button comes, as its
  // deactivation in the log shows.
  HWND two = Top(200, 0, 100, 100);
  HWND button = Child(one, 10, 10, 20, 20);
  Pump();
  MsgLog().clear();
  Headless::Click(15, 15);
  Pump();
  EXPECT_EQ(GetActiveWindow(), one);
  // Before each of the press and the release, WM_SETCURSOR goes to the button and then to its
  // parent. WM_MOUSEACTIVATE goes the same way before any activation. two is deactivated before
  // one is activated, and only then does the press reach the button.
  EXPECT_EQ(Only({WM_MOUSEACTIVATE, WM_ACTIVATE, WM_SETCURSOR, WM_LBUTTONDOWN, WM_LBUTTONUP}, {{one, "one"}, {two, "two"}, {button, "button"}}),
            (TStrings{"button:SETCURSOR", "one:SETCURSOR", "button:MOUSEACTIVATE", "one:MOUSEACTIVATE", "two:ACTIVATE",
                      "one:ACTIVATE", "button:SETCURSOR", "one:SETCURSOR", "button:LBUTTONDOWN", "button:SETCURSOR",
                      "one:SETCURSOR", "button:LBUTTONUP"}));
  EXPECT_EQ(LOWORD(Last(WM_ACTIVATE, one)->W), WA_CLICKACTIVE);
  // The button sits at (10, 10) in one's client, so screen (15, 15) is client (5, 5).
  EXPECT_EQ(Last(WM_LBUTTONDOWN, button)->L, MAKELPARAM(5, 5));

  // Answers every WM_MOUSEACTIVATE with MA_NOACTIVATEANDEAT; returning true marks the message
  // handled with r as its result.
  MsgHandler() = [](HWND, UINT msg, WPARAM, LPARAM, LRESULT& r) {
    if (msg != WM_MOUSEACTIVATE) return false;
    r = MA_NOACTIVATEANDEAT;
    return true;
  };
  MsgLog().clear();
  // (250, 50) is over two, which stays inactive.
  Headless::Click(250, 50);
  Pump();
  EXPECT_EQ(GetActiveWindow(), one);
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Count(WM_LBUTTONUP), 1) << "only the press is eaten";
}

TEST_F(WinInputTest, MouseMessagesCarryKeyFlagsAndNonClientHitCodes) {
  HWND w = Top(100, 100, 200, 200, WS_POPUP | WS_VISIBLE | WS_CAPTION);
  Pump();
  MsgLog().clear();
  Headless::KeyDown(VK_SHIFT);
  Headless::MoveMouse(150, 150);
  Headless::MouseDown(0);
  Headless::MoveMouse(160, 150);
  Headless::MouseUp(0);
  Headless::KeyUp(VK_SHIFT);
  // (150, 110) is on the caption, so the non-client messages carry hit code 2, HTCAPTION, and
  // screen coordinates. Shift held through the first press, move and release adds MK_SHIFT (4) to
  // each wParam, and MK_LBUTTON (1) while the button is down. The expected 47,28 is screen (150,
  // 150) less the client origin, which the frame and caption put at (103, 122).
  Headless::Click(150, 110);
  Pump();
  std::vector<std::string> got;
  // Keeps the client mouse messages and the non-client move and button messages, each as name,
  // wParam and lParam position.
  for (const TLoggedMsg& m : MsgLog())
    if ((m.Msg >= WM_MOUSEFIRST && m.Msg <= WM_MOUSELAST) || (m.Msg >= WM_NCMOUSEMOVE && m.Msg <= WM_NCMBUTTONDBLCLK))
      got.push_back(MsgName(m.Msg) + " " + std::to_string(m.W) + " " + std::to_string(GET_X_LPARAM(m.L)) + "," +
                    std::to_string(GET_Y_LPARAM(m.L)));
  // The press on the caption starts the moving loop, which takes the release.
  EXPECT_EQ(got, (TStrings{"MOUSEMOVE 4 47,28", "LBUTTONDOWN 5 47,28", "MOUSEMOVE 5 57,28", "LBUTTONUP 4 57,28",
                           "NCMOUSEMOVE 2 150,110", "NCLBUTTONDOWN 2 150,110"}));
  (void)w;
}

TEST_F(WinInputTest, CaptureRoutesEveryMouseMessageToTheCapturingWindow) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 10, 10, 50, 50);
  HWND b = Child(top, 100, 100, 50, 50);
  Pump();
  // SetCapture returns the previous capture window, which at first is none.
  EXPECT_EQ(SetCapture(a), nullptr);
  MsgLog().clear();
  // (120, 120) is over b and (500, 500) is off every window, yet both moves go to a.
  Headless::MoveMouse(120, 120);
  Pump();
  Headless::MoveMouse(500, 500);
  Pump();
  EXPECT_EQ(Only({WM_MOUSEMOVE, WM_SETCURSOR}, {{a, "a"}, {b, "b"}}), (TStrings{"a:MOUSEMOVE", "a:MOUSEMOVE"}))
      << "no cursor query while captured";
  // a's client starts at (10, 10), so screen (500, 500) is client (490, 490).
  EXPECT_EQ(Last(WM_MOUSEMOVE, a)->L, MAKELPARAM(490, 490));
  Headless::MoveMouse(-5, -5);
  Pump();
  EXPECT_EQ(GET_X_LPARAM(Last(WM_MOUSEMOVE, a)->L), -15) << "negative client coordinates outside";
  MsgLog().clear();
  // Moving the capture tells the losing window with WM_CAPTURECHANGED, whose lParam names the new
  // captor.
  EXPECT_EQ(SetCapture(b), a);
  EXPECT_EQ(Only({WM_CAPTURECHANGED}, {{a, "a"}}), (TStrings{"a:CAPTURECHANGED"}));
  EXPECT_EQ(reinterpret_cast<HWND>(Last(WM_CAPTURECHANGED, a)->L), b);
  EXPECT_TRUE(ReleaseCapture());
  EXPECT_EQ(GetCapture(), nullptr);
  // ReleaseCapture sends b a WM_CAPTURECHANGED with lParam 0, since no window takes over.
  EXPECT_EQ(Last(WM_CAPTURECHANGED, b)->L, 0);
  SetCapture(a);
  SendMessage(a, WM_CANCELMODE, 0, 0);
  EXPECT_EQ(GetCapture(), nullptr) << "cancel mode releases the capture";
  SetCapture(b);
  // Destroying the captor releases the capture too.
  DestroyWindow(b);
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(WinInputTest, InputIsRoutedWhenRetrievedSoACaptureTakenOnPressGetsTheRelease) {
  HWND top = Top(0, 0, 300, 300);
  HWND button = Child(top, 10, 10, 50, 50);
  Pump();
  // The button takes the capture while its press is handled and lets it go on its release.
  MsgHandler() = [button](HWND w, UINT msg, WPARAM, LPARAM, LRESULT&) {
    if (w == button && msg == WM_LBUTTONDOWN) SetCapture(w);
    if (w == button && msg == WM_LBUTTONUP) ReleaseCapture();
    return false;
  };
  MsgLog().clear();
  // All four events are queued before the single Pump. The move to (200, 200) and the release lie
  // over top, yet they reach the button, because the capture taken while the press was handled is
  // already set when they are retrieved.
  Headless::MoveMouse(20, 20);
  Headless::MouseDown(0);
  Headless::MoveMouse(200, 200);
  Headless::MouseUp(0);
  Pump();
  EXPECT_EQ(Only({WM_LBUTTONDOWN, WM_MOUSEMOVE, WM_LBUTTONUP}, {{top, "top"}, {button, "button"}}),
            (TStrings{"button:MOUSEMOVE", "button:LBUTTONDOWN", "button:MOUSEMOVE", "button:LBUTTONUP"}));
  // The release at screen (200, 200) arrives in the button's client coordinates, (200 - 10, 200 -
  // 10).
  EXPECT_EQ(Last(WM_LBUTTONUP, button)->L, MAKELPARAM(190, 190));
  EXPECT_EQ(GetCapture(), nullptr);
}

// What comes between the two clicks of a pair.
enum class TBetweenClicks {
  Nothing,
  AnotherWindowActive,   // another window of ours is activated, then the clicked one again
  AnotherProgramActive,  // the window system gives another program the keyboard, then ours again
  ABoxAtTheFirstPress,   // the first press shows a box, answered by Return (it takes the release)
};

// One pair of clicks: the window class, the milliseconds between the clicks, the horizontal offset
// of the second click, and the left-button messages expected in order.
struct TDoubleClickCase {
  const char* Name;
  const char* Class;
  DWORD Gap;
  int Dx;
  std::vector<std::string> Expected;
  TBetweenClicks Between = TBetweenClicks::Nothing;
};

// The first left press on AWnd shows a box, which Return answers once its loop waits.
void AskABoxAtTheFirstPress(HWND AWnd) {
  // asked starts false and std::exchange returns its old value while setting it, so only the
  // window's first left press shows the box; later presses go on unhandled.
  MsgHandler() = [AWnd, asked = false](HWND wnd, UINT msg, WPARAM, LPARAM, LRESULT&) mutable {
    if (wnd != AWnd || msg != WM_LBUTTONDOWN || std::exchange(asked, true)) return false;
    // The Return is scheduled before the box is shown so that it is sent once the box's loop
    // waits, ending the box. The press is then marked handled.
    OnceIdle([] { Headless::PressKey(VK_RETURN); });
    MessageBox(wnd, "Refused", "Box", MB_OK);
    return true;
  };
}

void ActivateAnotherAndBack(TBetweenClicks ABetween, HWND AWnd, HWND AOther) {
  // Another of our windows is activated and then the clicked one again, through the platform's own
  // activation.
  if (ABetween == TBetweenClicks::AnotherWindowActive) {
    SetActiveWindow(AOther);
    SetActiveWindow(AWnd);
  }
  if (ABetween == TBetweenClicks::AnotherProgramActive) {
    // The window system's loss of the keyboard and its return are reported for AWnd, with no other
    // window of ours activated.
    WinInput::NativeActivated(AWnd, false);
    WinInput::NativeActivated(AWnd, true);
  }
}

TEST_F(WinInputTest, DoubleClicksNeedTheClassStyleTheTimeThePlaceAndNoOtherWindowActiveBetween) {
  // The limits are 500 ms and 2 pixels: 500 ms with a 2-pixel offset still pairs, while 501 ms or
  // 3 pixels do not. In the box case the first release never reaches the window, and the second
  // press does not pair with the first.
  const TDoubleClickCase cases[] = {
      {"quick", "QJDbl", 100, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
      {"at the limit", "QJDbl", 500, 2, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDBLCLK", "LBUTTONUP"}},
      {"too slow", "QJDbl", 501, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
      {"too far", "QJDbl", 100, 3, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
      {"no class style", "QJPlain", 100, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"}},
      {"another window active between", "QJDbl", 100, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"},
       TBetweenClicks::AnotherWindowActive},
      {"another program active between", "QJDbl", 100, 0, {"LBUTTONDOWN", "LBUTTONUP", "LBUTTONDOWN", "LBUTTONUP"},
       TBetweenClicks::AnotherProgramActive},
      {"a box answered between", "QJDbl", 0, 0, {"LBUTTONDOWN", "LBUTTONDOWN", "LBUTTONUP"},
       TBetweenClicks::ABoxAtTheFirstPress},
  };
  // other lives through all the cases, so there is a window to activate between clicks.
  HWND other = Top(200, 0, 100, 100);
  for (const TDoubleClickCase& c : cases) {
    // Each case gets a new window of its class, destroyed at the end of the case.
    HWND w = Top(0, 0, 100, 100, WS_POPUP | WS_VISIBLE, 0, c.Class);
    Pump();
    MsgLog().clear();
    if (c.Between == TBetweenClicks::ABoxAtTheFirstPress) AskABoxAtTheFirstPress(w);
    // A second of clock before the first click keeps it from pairing with the previous case's last
    // click, which was made at the same place.
    Headless::AdvanceClock(1000);
    Headless::Click(50, 50);
    Pump();
    ActivateAnotherAndBack(c.Between, w, other);
    Headless::AdvanceClock(c.Gap);
    Headless::Click(50 + c.Dx, 50);
    Pump();
    EXPECT_EQ(Only({WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK}), c.Expected) << c.Name;
    // The box handler is removed so it does not act in the next case.
    MsgHandler() = nullptr;
    DestroyWindow(w);
  }
  DestroyWindow(other);
  HWND w = Top(0, 0, 100, 100);
  Pump();
  MsgLog().clear();
  // No clock advance separates these clicks, so all four fall within the time limit.
  Headless::Click(50, 50);
  Headless::Click(50, 50);
  Headless::Click(50, 50);
  Headless::Click(50, 50, 1);
  Pump();
  EXPECT_EQ(Only({WM_LBUTTONDOWN, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN, WM_RBUTTONDBLCLK}),
            (TStrings{"LBUTTONDOWN", "LBUTTONDBLCLK", "LBUTTONDOWN", "RBUTTONDOWN"}))
      << "a third click starts again and another button does not pair";
  HWND framed = Top(200, 200, 100, 100, WS_POPUP | WS_VISIBLE | WS_CAPTION, 0, "QJPlain");
  Pump();
  MsgLog().clear();
  // (250, 205) lies on framed's caption, so the double click is non-client.
  Headless::DoubleClick(250, 205);
  Pump();
  EXPECT_EQ(Count(WM_NCLBUTTONDBLCLK, framed), 1) << "non-client double clicks need no class style";
  (void)w;
}

TEST_F(WinInputTest, MouseLeaveIsPostedOnceWhenTheTrackedWindowIsLeft) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 100, 100);
  Pump();
  Headless::MoveMouse(50, 50);
  TRACKMOUSEEVENT tme;
  // Leave tracking starts while the pointer is over a at (50, 50).
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  EXPECT_TRUE(TrackMouseEvent(&tme));
  TRACKMOUSEEVENT query;
  query.dwFlags = TME_QUERY;
  // TME_QUERY fills the structure with the tracking in force.
  EXPECT_TRUE(TrackMouseEvent(&query));
  EXPECT_EQ(query.hwndTrack, a);
  MsgLog().clear();
  // One move inside a, then two outside: only the first move out posts the leave, and one leave is
  // all that comes.
  Headless::MoveMouse(60, 60);
  Headless::MoveMouse(150, 150);
  Headless::MoveMouse(160, 160);
  Pump();
  EXPECT_EQ(Only({WM_MOUSELEAVE}, {{a, "a"}}), (TStrings{"a:MOUSELEAVE"}));
  MsgLog().clear();
  // Tracks a again while the pointer is at (160, 160), outside it.
  tme.hwndTrack = a;
  TrackMouseEvent(&tme);
  Pump();
  EXPECT_EQ(Count(WM_MOUSELEAVE, a), 1) << "tracking a window the mouse is not over reports leave at once";
  // Asks for a hover on top after 300 ms of the pointer staying still. The fake clock then
  // advances 299 ms and 1 ms to show the message comes exactly at the limit.
  tme.dwFlags = TME_HOVER;
  tme.dwHoverTime = 300;
  tme.hwndTrack = top;
  TrackMouseEvent(&tme);
  Headless::AdvanceClock(299);
  Pump();
  EXPECT_EQ(Count(WM_MOUSEHOVER, top), 0);
  Headless::AdvanceClock(1);
  Pump();
  EXPECT_EQ(Count(WM_MOUSEHOVER, top), 1);
  // The hover position is in top's client coordinates, which equal the screen position for a
  // window at the screen origin.
  EXPECT_EQ(Last(WM_MOUSEHOVER, top)->L, MAKELPARAM(160, 160));
}

// The move off every window of ours is routed to no window, yet it posts the leave: the same
// retrieval hands the leave over, and a loop does not wait for more input first.
TEST_F(WinInputTest, TheLeaveOfAMoveOffEveryWindowComesInTheSameRetrieval) {
  // a covers screen (100, 100)-(200, 200), and the pointer is inside it at (150, 150) when
  // tracking starts.
  HWND top = Top(100, 100, 300, 300);
  HWND a = Child(top, 0, 0, 100, 100);
  Headless::MoveMouse(150, 150);
  Pump();
  TRACKMOUSEEVENT tme;
  tme.dwFlags = TME_LEAVE;
  tme.hwndTrack = a;
  ASSERT_TRUE(TrackMouseEvent(&tme));
  // (50, 50) is off every window of ours.
  Headless::MoveMouse(50, 50);
  MSG m;
  // The first message retrieved after the move is already the leave for a.
  ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.hwnd, a);
  EXPECT_EQ(MsgName(m.message), "MOUSELEAVE");
}

// A test that ends with the pointer on another program's window leaves the next one a pointer on
// ours: the reset forgets where the window system last showed it.
TEST_F(WinInputTest, AResetBringsThePointerBackOverOurWindows) {
  Top(0, 0, 300, 300);
  // Reports the pointer crossing out of our windows at (150, 150), so no window of ours is found
  // there.
  WinInput::MouseCrossed({150, 150}, false);
  ASSERT_EQ(WindowFromPoint({150, 150}), nullptr);
  Headless::Reset();
  RegisterClass("QJDbl", CS_DBLCLKS);
  HWND next = Top(0, 0, 300, 300);
  POINT at;
  // After the reset the cursor position lies over next, the window made since.
  GetCursorPos(&at);
  EXPECT_EQ(WindowFromPoint(at), next);
}

TEST_F(WinInputTest, KeyStateFollowsRetrievedMessagesAndAsyncStateFollowsTheKeyboard) {
  Top(0, 0, 100, 100);
  Pump();
  // KeyDown changes the keyboard at once, while GetKeyState follows only once Pump retrieves the
  // key message.
  Headless::KeyDown(VK_CONTROL);
  EXPECT_TRUE(GetAsyncKeyState(VK_CONTROL) & 0x8000);
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000) << "not yet retrieved";
  Pump();
  EXPECT_TRUE(GetKeyState(VK_CONTROL) & 0x8000);
  // The generic Control key also sets the left-hand one.
  EXPECT_TRUE(GetKeyState(VK_LCONTROL) & 0x8000);
  Headless::KeyUp(VK_CONTROL);
  Pump();
  EXPECT_FALSE(GetKeyState(VK_CONTROL) & 0x8000);
  BYTE keys[256];
  // Bit 0 of a key's state is its toggle, and GetKeyboardState gives the same byte for each key.
  EXPECT_FALSE(GetKeyState(VK_CAPITAL) & 1);
  Press(VK_CAPITAL);
  GetKeyboardState(keys);
  EXPECT_EQ(keys[VK_CAPITAL] & 1, 1) << "Caps Lock toggles on";
  MsgLog().clear();
  Headless::TypeText("aB");
  Pump();
  std::string typed;
  for (const TLoggedMsg& m : MsgLog())
    if (m.Msg == WM_CHAR) typed += static_cast<char>(m.W);
  EXPECT_EQ(typed, "Ab") << "Caps Lock inverts the letters' case";
  // A second press toggles Caps Lock off again.
  Press(VK_CAPITAL);
  EXPECT_EQ(GetKeyState(VK_CAPITAL) & 1, 0);
  // A key code past the 256-entry table reads 0, and GetKeyboardState refuses a null buffer.
  EXPECT_EQ(GetKeyState(300), 0);
  EXPECT_FALSE(GetKeyboardState(nullptr));
}

// Input that reaches no window of ours, or that a hook eats, still moves the key state: a key or
// button let go there is up for what is handled after it, as the keyboard says.
struct TUnheardReleaseCase {
  const char* Name;
  BYTE Vk;  // the key or button held, then let go
  std::function<void()> Hold;  // presses it where the window hears it
  std::function<void(HWND)> LetGo;  // lets it go where no window of the top-level window hears it
  friend void PrintTo(const TUnheardReleaseCase& c, std::ostream* os) { *os << c.Name; }
};

// A keyboard hook that eats key releases: it returns nonzero for input with KF_UP_BIT set and 0
// for anything else.
LRESULT EatKeyUps(int, WPARAM, LPARAM keyData) { return (keyData & KF_UP_BIT) ? 1 : 0; }

// Each case holds the key where the window hears it and lets it go where it does not: with the
// activation taken away, with the pointer off every window, or into the hook.
const TUnheardReleaseCase kUnheardReleaseCases[] = {
    {"Alt let go as the window loses the activation", VK_MENU, [] { Headless::KeyDown(VK_MENU); },
     [](HWND top) {
       Headless::KeyUp(VK_MENU);
       // The release is followed by the native loss of activation for top.
       WinInput::NativeActivated(top, false);
     }},
    {"the left button let go off every window of ours", VK_LBUTTON,
     [] {
       Headless::MoveMouse(50, 50);
       Headless::MouseDown(0);
     },
     [](HWND) {
       // (500, 500) is outside the 100 x 100 window, so the release is routed to no window.
       Headless::MoveMouse(500, 500);
       Headless::MouseUp(0);
     }},
    {"Shift let go into a keyboard hook that eats it", VK_SHIFT, [] { Headless::KeyDown(VK_SHIFT); },
     [](HWND) {
       // The hook is installed for this thread only after the press went through.
       SetWindowsHookEx(WH_KEYBOARD, EatKeyUps, nullptr, GetCurrentThreadId());
       Headless::KeyUp(VK_SHIFT);
     }},
};

class WinUnheardReleaseTest : public TWinTest, public ::testing::WithParamInterface<TUnheardReleaseCase> {};

TEST_P(WinUnheardReleaseTest, LeavesTheKeyUp) {
  const TUnheardReleaseCase& c = GetParam();
  HWND top = Top(0, 0, 100, 100);
  // top is made active before any key is held.
  SetActiveWindow(top);
  Pump();
  c.Hold();
  Pump();
  // A negative GetKeyState means the high bit is set, so the key is down.
  ASSERT_LT(GetKeyState(c.Vk), 0) << "held";
  c.LetGo(top);
  Pump();
  // Both the state as of handled messages and the keyboard's own state must show the key up.
  EXPECT_GE(GetKeyState(c.Vk), 0);
  EXPECT_GE(GetAsyncKeyState(c.Vk), 0);
}

INSTANTIATE_TEST_SUITE_P(Releases, WinUnheardReleaseTest, ::testing::ValuesIn(kUnheardReleaseCases),
                         TCaseNameFromDescription());

TEST_F(WinInputTest, TypedTextBecomesWindows1252Characters) {
  Top(0, 0, 100, 100);
  Pump();
  MsgLog().clear();
  // The typed bytes pass through as the character codes of WM_CHAR: 0xE9 and 0xA3 keep their
  // values, and Ctrl+C gives the control character 3.
  Headless::TypeText("x\xE9?~ \xA3");
  Press('C', ksCtrl);
  std::vector<int> chars;
  for (const TLoggedMsg& m : MsgLog())
    if (m.Msg == WM_CHAR) chars.push_back(static_cast<int>(m.W));
  EXPECT_EQ(chars, (std::vector<int>{'x', 0xE9, '?', '~', ' ', 0xA3, 3}));
}

TEST_F(WinInputTest, AltKeysAreSystemKeysAndAltF4Closes) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  MsgLog().clear();
  Press('X', ksAlt);
  // Alt and X go down as system keys and X gives WM_SYSCHAR. X comes up as a system key while Alt
  // is still held, and Alt itself comes up as a plain WM_KEYUP.
  EXPECT_EQ(Only({WM_KEYDOWN, WM_KEYUP, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR}),
            (TStrings{"SYSKEYDOWN", "SYSKEYDOWN", "SYSCHAR", "SYSKEYUP", "KEYUP"}));
  // The Alt bit is set in the character message's lParam.
  EXPECT_TRUE(Last(WM_SYSCHAR)->L & KF_ALTDOWN_BIT);
  // Alt+F4 destroys the window.
  Press(VK_F4, ksAlt);
  EXPECT_FALSE(IsWindow(w));
}

TEST_F(WinInputTest, WheelGoesToTheWindowUnderThePointerAndBubblesToItsParent) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND b = Child(top, 100, 100, 50, 50);
  SetFocus(a);
  Pump();
  MsgLog().clear();
  // The focus is in a, but the wheel at (120, 120) goes to b, under the pointer, and then to top
  // as b passes it on.
  Headless::MoveMouse(120, 120);
  Headless::Wheel(-WHEEL_DELTA);
  Pump();
  EXPECT_EQ(Only({WM_MOUSEWHEEL}, {{b, "b"}, {top, "top"}}), (TStrings{"b:MOUSEWHEEL", "top:MOUSEWHEEL"}));
  // The delta stays negative: one notch towards the user.
  EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(Last(WM_MOUSEWHEEL, b)->W), -WHEEL_DELTA);
  EXPECT_EQ(Last(WM_MOUSEWHEEL, b)->L, MAKELPARAM(120, 120)) << "wheel positions are screen positions";
}

TEST_F(WinInputTest, WheelAwayFromOurWindowsOrOverADisabledOneGoesToTheFocus) {
  HWND top = Top(0, 0, 300, 300);
  HWND a = Child(top, 0, 0, 50, 50);
  HWND other = Top(400, 0, 100, 100, WS_POPUP | WS_VISIBLE);
  SetFocus(a);
  Pump();
  EnableWindow(other, FALSE);
  // (900, 900) is off every window and (450, 50) is over the disabled popup. Both times the focus
  // window a gets the wheel, followed by its parent.
  for (TPoint p : {TPoint{900, 900}, TPoint{450, 50}}) {
    MsgLog().clear();
    Headless::MoveMouse(p.X, p.Y);
    Headless::Wheel(WHEEL_DELTA);
    Pump();
    EXPECT_EQ(Only({WM_MOUSEWHEEL}, {{a, "a"}, {top, "top"}}), (TStrings{"a:MOUSEWHEEL", "top:MOUSEWHEEL"})) << p.X;
  }
}

TEST_F(WinInputTest, DisabledWindowsGetNoInput) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  EnableWindow(w, FALSE);
  MsgLog().clear();
  // Neither the click nor the key press reaches the disabled window.
  Headless::Click(10, 10);
  Press('A');
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
  EXPECT_EQ(Count(WM_CHAR), 0);
}

TEST_F(WinInputTest, CaretBlinksUnderTheFakeClock) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  const TSurface* s = Headless::WindowSurface(w);
  ASSERT_NE(s, nullptr);
  // before is the client pixel at (11, 12), inside the 2 x 10 caret about to be placed at (10,
  // 10).
  uint32_t before = s->Row(12)[11];
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  SetCaretPos(10, 10);
  EXPECT_EQ(s->Row(12)[11], before) << "a new caret is hidden";
  ShowCaret(w);
  // A shown caret inverts the pixels under it, XOR with white.
  EXPECT_EQ(s->Row(12)[11], before ^ 0xFFFFFFu);
  EXPECT_EQ(s->Row(12)[12], before) << "two pixels wide";
  // Each blink period of the fake clock flips the caret once between shown and hidden.
  Headless::AdvanceClock(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(s->Row(12)[11], before);
  Headless::AdvanceClock(GetCaretBlinkTime());
  Pump();
  EXPECT_EQ(s->Row(12)[11], before ^ 0xFFFFFFu);
  GUITHREADINFO gui;
  // GetGUIThreadInfo reports the caret's window, its rectangle in client coordinates and the
  // blinking flag.
  ASSERT_TRUE(GetGUIThreadInfo(0, &gui));
  EXPECT_EQ(gui.hwndCaret, w);
  EXPECT_EQ(gui.hwndFocus, w);
  EXPECT_EQ(gui.rcCaret, Rect(10, 10, 12, 20));
  EXPECT_EQ(gui.flags, GUI_CARETBLINKING);
  // Hiding restores the pixel, while the caret's position is kept.
  HideCaret(w);
  EXPECT_EQ(s->Row(12)[11], before);
  POINT p;
  EXPECT_TRUE(GetCaretPos(&p));
  EXPECT_EQ(p, Point(10, 10));
  EXPECT_FALSE(ShowCaret(Top(0, 0, 5, 5))) << "only the owner shows the caret";
  DestroyWindow(w);
  // Destroying the owner destroys the caret, so its position can no longer be read.
  EXPECT_FALSE(GetCaretPos(&p));
}

TEST_F(WinInputTest, AWaitingLoopWakesForTheCaretBlink) {
  HWND w = Top(0, 0, 100, 100);
  Pump();
  const TSurface* s = Headless::WindowSurface(w);
  uint32_t hidden = s->Row(12)[11];
  ASSERT_TRUE(CreateCaret(w, nullptr, 2, 10));
  SetCaretPos(10, 10);
  ShowCaret(w);
  // The loop has nothing but the caret to wait for: each idle turn sees the caret toggled once.
  std::vector<uint32_t> seen;
  std::vector<DWORD> times;
  // The idle handler runs each time the loop runs out of messages. It records the caret pixel and
  // the fake time, and posts a quit on the fourth turn.
  Headless::SetIdleHandler([&] {
    seen.push_back(s->Row(12)[11]);
    times.push_back(GetTickCount());
    if (seen.size() == 4) PostQuitMessage(0);
  });
  MSG m;
  while (GetMessage(&m, nullptr, 0, 0)) DispatchMessage(&m);
  // The first idle turn already sees the caret shown, and the next turns see it hidden and shown
  // in turn.
  EXPECT_EQ(seen, (std::vector<uint32_t>{hidden ^ 0xFFFFFFu, hidden, hidden ^ 0xFFFFFFu, hidden}));
  // Consecutive idle turns are exactly one blink period apart, so each wait ended at the next
  // blink.
  for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], GetCaretBlinkTime());
}

TEST_F(WinInputTest, MovingOverAWindowSetsTheCursorOfItsClassOrFrame) {
  // QJHand is registered with the hand cursor, which its windows show.
  WNDCLASSEX wc;
  wc.lpfnWndProc = RecordingProc;
  wc.lpszClassName = "QJHand";
  wc.hCursor = LoadCursor(nullptr, MAKEINTRESOURCE(IDC_HAND));
  RegisterClassEx(&wc);
  // WS_THICKFRAME gives top a sizing border, and x = 1 lies on its left edge.
  HWND top = Top(0, 0, 300, 300, WS_POPUP | WS_VISIBLE | WS_THICKFRAME);
  Child(top, 50, 50, 50, 50, WS_CHILD | WS_VISIBLE, 0, "QJHand");
  Pump();
  // (60, 60) is over the QJHand child, (150, 150) over top's client, which shows the arrow, and
  // (1, 150) on the frame, which shows the west-east sizing cursor.
  Headless::MoveMouse(60, 60);
  Pump();
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_HAND);
  Headless::MoveMouse(150, 150);
  Pump();
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_ARROW);
  Headless::MoveMouse(1, 150);
  Pump();
  EXPECT_EQ(GetCursorShape(GetCursor()), IDC_SIZEWE);
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(p, Point(1, 150));
  // A 2 x 2 cursor: black, white, white, and a fourth pixel marked not opaque.
  uint32_t pixels[4] = {0, 0xFFFFFF, 0xFFFFFF, 0};
  bool opaque[4] = {true, true, true, false};
  HCURSOR custom = CreateCursorFromPixels(2, 2, pixels, opaque, 0, 0);
  ASSERT_NE(custom, nullptr);
  // A cursor made from pixels has no standard shape, so GetCursorShape reports 0.
  EXPECT_EQ(GetCursorShape(custom), 0u);
  SetCursor(custom);
  EXPECT_EQ(GetCursor(), custom);
  // Destroying the current cursor leaves no cursor set.
  EXPECT_TRUE(DestroyCursor(custom));
  EXPECT_EQ(GetCursor(), nullptr);
  EXPECT_EQ(SetCursor(custom), nullptr) << "a destroyed cursor is refused";
  // An unknown resource number and a zero width both give no cursor.
  EXPECT_EQ(LoadCursor(nullptr, MAKEINTRESOURCE(12345)), nullptr);
  EXPECT_EQ(CreateCursorFromPixels(0, 2, pixels, opaque, 0, 0), nullptr);
}

}  // namespace

namespace {

class WinModalInputTest : public TWinTest {
 protected:
  // A shown popup owned by the owner, which it disables as a modal window does.
  HWND ModalPopupOf(HWND AOwner) {
    // The popup lies at (50, 50)-(150, 150), so a later click at (250, 250) is over the owner
    // alone.
    HWND dialog = Top(50, 50, 100, 100, WS_POPUP);
    // On a top-level window GWL_HWNDPARENT sets its owner, not a parent.
    SetWindowLongPtr(dialog, GWL_HWNDPARENT, reinterpret_cast<LONG_PTR>(AOwner));
    ShowWindow(dialog, SW_SHOW);
    EnableWindow(AOwner, FALSE);
    return dialog;
  }
};

TEST_F(WinModalInputTest, ClickOnAnOwnerDisabledByItsModalPopupBringsThePopupForward) {
  HWND owner = Top(0, 0, 300, 300);
  HWND dialog = ModalPopupOf(owner);
  SetActiveWindow(owner);
  Pump();
  MsgLog().clear();
  // The click lands on the disabled owner: the popup becomes active and no press is delivered.
  Headless::Click(250, 250);
  Pump();
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(Count(WM_LBUTTONDOWN), 0);
}

// The window system may report its focus on the owner after the modal popup showed (a popup
// menu handing the keyboard back while its command opens a message box): the popup stays
// active and in front.
TEST_F(WinModalInputTest, NativeActivationOfAnOwnerDisabledByItsModalPopupStaysWithThePopup) {
  HWND owner = Top(0, 0, 300, 300);
  HWND dialog = ModalPopupOf(owner);
  SetActiveWindow(dialog);
  Pump();
  // The window system reports the owner active while the popup holds the activation.
  WinInput::NativeActivated(owner, true);
  Pump();
  EXPECT_EQ(GetActiveWindow(), dialog);
  EXPECT_EQ(GetTopWindow(nullptr), dialog);
}

TEST_F(WinModalInputTest, MenuKeyAsksForAContextMenuAtNoPosition) {
  HWND top = Top(0, 0, 100, 100);
  HWND c = Child(top, 0, 0, 50, 50);
  SetFocus(c);
  Pump();
  MsgLog().clear();
  // The menu key goes to the focus c as WM_CONTEXTMENU and then up to its parent top. An lParam of
  // -1 marks a request with no position.
  Press(VK_APPS);
  EXPECT_EQ(Only({WM_CONTEXTMENU}, {{top, "top"}, {c, "c"}}), (TStrings{"c:CONTEXTMENU", "top:CONTEXTMENU"}));
  EXPECT_EQ(Last(WM_CONTEXTMENU, c)->L, -1);
  MsgLog().clear();
  // A right click at (10, 10), which is over c.
  Headless::Click(10, 10, 1);
  Pump();
  EXPECT_EQ(Last(WM_CONTEXTMENU, c)->L, MAKELPARAM(10, 10)) << "right release asks with the screen position";
}

// Shift+F10 asks the focus for a context menu as F10 goes down, by the key state as of that
// press, whichever key is let go first and whatever comes before the focus passes the press on;
// F10 alone enters the menu bar as it comes up.
struct TKeyStep {
  // A virtual key, with Down telling whether this step presses it or lets it go.
  BYTE Vk;
  bool Down;
};
// The four steps that every case is built from.
constexpr TKeyStep kShiftDown{VK_SHIFT, true}, kShiftUp{VK_SHIFT, false}, kF10Down{VK_F10, true}, kF10Up{VK_F10, false};

struct TShiftF10Case {
  const char* Name;
  std::vector<TKeyStep> Keys;  // all sent before any is handled, as the keys of a fast hand or a tool
  TStrings Seen;  // the F10 messages of the focus, its context menus and the top's menu bar entries
  // Keys handled while the focus holds F10's press, before it passes the press on (as a box shown
  // on the key lets them through).
  std::vector<TKeyStep> WhilePressHeld = {};
  friend void PrintTo(const TShiftF10Case& c, std::ostream* os) { *os << c.Name; }
};

// Repeats of F10 with Shift held ask for a context menu once, on the first press. F10 alone enters
// the menu bar only on its release.
const TShiftF10Case kShiftF10Cases[] = {
    {"Shift let go before F10, as xdotool sends Shift+F10", {kShiftDown, kF10Down, kShiftUp, kF10Up},
     {"F10 down", "context menu", "F10 up"}},
    {"Shift let go after F10", {kShiftDown, kF10Down, kF10Up, kShiftUp}, {"F10 down", "context menu", "F10 up"}},
    {"F10 held with Shift repeats", {kShiftDown, kF10Down, kF10Down, kF10Down, kF10Up, kShiftUp},
     {"F10 down", "context menu", "F10 down", "F10 down", "F10 up"}},
    {"F10 alone after Shift+F10", {kShiftDown, kF10Down, kShiftUp, kF10Up, kF10Down, kF10Up},
     {"F10 down", "context menu", "F10 up", "F10 down", "F10 up", "menu bar"}},
    {"Shift pressed while F10 is down", {kF10Down, kShiftDown, kF10Up, kShiftUp}, {"F10 down", "F10 up", "menu bar"}},
    {"Shift let go while the focus holds the F10 press", {kShiftDown, kF10Down}, {"F10 down", "F10 up", "context menu"},
     {kShiftUp, kF10Up}},
    {"Shift pressed while the focus holds the F10 press", {kF10Down}, {"F10 down", "F10 up", "menu bar"},
     {kShiftDown, kF10Up}},
};

class WinShiftF10Test : public TWinTest, public ::testing::WithParamInterface<TShiftF10Case> {};

TEST_P(WinShiftF10Test, AsksForAContextMenuAsF10GoesDown) {
  const TShiftF10Case& c = GetParam();
  HWND top = Top(0, 0, 100, 100);
  HWND focus = Child(top, 0, 0, 50, 50);
  SetFocus(focus);
  Pump();
  bool pressHeld = false;
  // Acts only on the focus's first F10 system key press, and only in cases with keys to handle
  // while it is held. It sends those keys and pumps them, so they are handled while the press is
  // unfinished, then lets DefWindowProc handle the press and returns its result.
  MsgHandler() = [&](HWND w, UINT msg, WPARAM wp, LPARAM lp, LRESULT& r) {
    if (w != focus || msg != WM_SYSKEYDOWN || wp != VK_F10 || c.WhilePressHeld.empty() || std::exchange(pressHeld, true))
      return false;
    for (const TKeyStep& k : c.WhilePressHeld) WinInput::Key(k.Vk, k.Down);
    Pump();
    r = DefWindowProc(w, msg, wp, lp);
    return true;
  };
  MsgLog().clear();
  // All keys go in before the single Pump, so none is handled before the last one is sent.
  for (const TKeyStep& k : c.Keys) WinInput::Key(k.Vk, k.Down);
  Pump();
  TStrings seen;
  // Keeps the focus's F10 system key messages, its context menu requests and top's SC_KEYMENU
  // commands, in the order they were logged.
  for (const TLoggedMsg& m : MsgLog()) {
    if (m.Wnd == focus && m.W == VK_F10 && (m.Msg == WM_SYSKEYDOWN || m.Msg == WM_SYSKEYUP))
      seen.push_back(m.Msg == WM_SYSKEYDOWN ? "F10 down" : "F10 up");
    if (m.Wnd == focus && m.Msg == WM_CONTEXTMENU) seen.push_back("context menu");
    // The low four bits of a system command's wParam are masked off, since the system uses them.
    if (m.Wnd == top && m.Msg == WM_SYSCOMMAND && (m.W & 0xFFF0) == SC_KEYMENU) seen.push_back("menu bar");
  }
  EXPECT_EQ(seen, c.Seen);
}

INSTANTIATE_TEST_SUITE_P(KeyOrders, WinShiftF10Test, ::testing::ValuesIn(kShiftF10Cases), TCaseNameFromDescription());

}  // namespace
