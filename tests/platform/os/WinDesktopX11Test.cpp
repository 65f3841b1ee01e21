// End to end on a real X display, what the desktop tells a window of the X11 backend: keys of the
// server's keyboard as virtual keys and characters, Shift+F10 as a tool sends it, a key held as the
// keyboard leaves our windows, the wheel's buttons, the window manager's reports of a window's
// state, its work area, its requests to close and its pings, and the focus a window activated by a
// click takes where no window manager gives it. The test's own connection plays the window manager
// (there is none under Xvfb), or a manager of the test's own that ignores every request for a
// state. Under a real window manager (openbox), a window maximised or restored by the program, by a
// double click on its caption or by the window manager itself is so for both, in the window
// manager's state and on the screen; an owned window with a caption is a managed dialog, a
// captionless popup is not; a window whose system menu greys Close tells the window manager it
// offers no close; a dialog that stays on top, and the box it owns, stay above another program's
// window.
#include "WinTestSupport.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/os/WinMenus.h"
#include "support/CaseNames.h"
#include "support/X11Screen.h"
#include "support/XDisplay.h"

namespace {

// Where ShownWindow puts a window.
const RECT kNormal = {100, 100, 400, 300};

TXGeometry GeometryOf(const RECT& r) { return {r.Left, r.Top, r.Width(), r.Height()}; }

class WinDesktopX11Test : public TWinTest {
 protected:
  void TearDown() override {
    Headless::Reset();
    SetBackend(CreateHeadlessBackend());
    TWinTest::TearDown();
  }

  // Xvfb and the X11 backend on it, and the test's connection to it.
  void StartScreen(int display) {
    ASSERT_TRUE(FServer.Start(display)) << "Xvfb did not start";
    ConnectToScreen();
  }

  void ConnectToScreen() {
    auto x11 = CreateX11Backend();
    ASSERT_NE(x11, nullptr);
    SetBackend(std::move(x11));
    FManager = std::make_unique<TXWindowManagerClient>(FServer.Display());
    ASSERT_TRUE(FManager->Ok());
  }

  // A window shown with the X focus, and its X id.
  HWND ShownWindow(DWORD style = WS_POPUP | WS_VISIBLE) {
    HWND w = Top(kNormal.Left, kNormal.Top, kNormal.Width(), kNormal.Height(), style);
    EXPECT_TRUE(PumpUntil([] { return Count(WM_PAINT) > 0; }));
    FId = Backend().X11WindowId(w);
    EXPECT_NE(FId, 0u);
    return w;
  }

  // The input injected so far has reached the window: a Pause key that follows it was released.
  static bool InputArrived() {
    const int before = CountKeyUps(VK_PAUSE);
    if (!XDo("key Pause")) return false;
    const bool arrived = PumpUntil([&] { return CountKeyUps(VK_PAUSE) > before; });
    Pump();
    return arrived;
  }

  // What was sent to our window before now has been handled: the window answered a ping sent
  // after it.
  bool MessagesArrived() {
    const long time = ++FPingTime;
    FManager->SendProtocol(FId, "_NET_WM_PING", time);
    const bool answered = PumpUntil([&] { return FManager->PingReturned(FId, time); });
    Pump();
    return answered;
  }

  static int CountKeyUps(BYTE vk) {
    int n = 0;
    for (const TLoggedMsg& m : MsgLog()) n += m.Msg == WM_KEYUP && m.W == vk;
    return n;
  }

  TXvfbServer FServer;
  std::unique_ptr<TXWindowManagerClient> FManager;
  uint64_t FId = 0;
  long FPingTime = 1000;
};

struct TKeyCase {
  const char* Name;
  const char* Modifier;  // an xdotool key held around the key, or ""
  const char* KeySym;  // the key pressed, by the symbol the server's keyboard has on it
  bool NumLock;  // Num Lock is on while the key is pressed
  BYTE Vk;
  const char* Chars;  // the characters the window gets
  bool Sys = false;  // the key and its characters come as system keys (WM_SYSKEYDOWN, WM_SYSCHAR)
};

const TKeyCase kKeyCases[] = {
    {"letter", "", "z", false, 'Z', "z"},
    {"shifted letter", "shift", "z", false, 'Z', "Z"},
    {"digit", "", "7", false, '7', "7"},
    {"shifted digit", "shift", "7", false, '7', "&"},
    {"function key", "", "F5", false, VK_F5, ""},
    {"number pad digit, Num Lock on", "", "KP_1", true, VK_NUMPAD1, "1"},
    {"number pad digit, Num Lock off", "", "KP_End", false, VK_NUMPAD1, ""},
    {"number pad point, Num Lock on", "", "KP_Decimal", true, VK_DECIMAL, "."},
    {"number pad point, Num Lock off", "", "KP_Delete", false, VK_DECIMAL, ""},
    {"number pad plus", "", "KP_Add", false, VK_ADD, "+"},
    {"number pad Enter", "", "KP_Enter", false, VK_RETURN, "\r"},
    {"minus", "", "minus", false, VK_OEM_MINUS, "-"},
    {"equal", "", "equal", false, VK_OEM_PLUS, "="},
    {"comma", "", "comma", false, VK_OEM_COMMA, ","},
    {"period", "", "period", false, VK_OEM_PERIOD, "."},
    {"slash", "", "slash", false, VK_OEM_2, "/"},
    {"semicolon", "", "semicolon", false, VK_OEM_1, ";"},
    {"apostrophe", "", "apostrophe", false, VK_OEM_7, "'"},
    {"left bracket", "", "bracketleft", false, VK_OEM_4, "["},
    {"shifted left bracket", "shift", "bracketleft", false, VK_OEM_4, "{"},
    {"right bracket", "", "bracketright", false, VK_OEM_6, "]"},
    {"backslash", "", "backslash", false, VK_OEM_5, "\\"},
    {"grave", "", "grave", false, VK_OEM_3, "`"},
    // Keys whose characters are control characters make them by translation alone, once.
    {"Escape", "", "Escape", false, VK_ESCAPE, "\x1b"},
    {"Tab", "", "Tab", false, VK_TAB, "\t"},
    {"BackSpace", "", "BackSpace", false, VK_BACK, "\b"},
    {"Ctrl+A", "ctrl", "a", false, 'A', "\x01"},
    {"Ctrl+left bracket", "ctrl", "bracketleft", false, VK_OEM_4, "\x1b"},
    {"Ctrl+digit", "ctrl", "1", false, '1', ""},
    {"Alt+letter", "alt", "x", false, 'X', "x", true},
};

// The keys pressed around the case's key (modifiers, Num Lock and the marker).
bool IsAroundKey(WPARAM vk) {
  return vk == VK_SHIFT || vk == VK_CONTROL || vk == VK_MENU || vk == VK_NUMLOCK || vk == VK_PAUSE;
}

// Each key of the server's keyboard reaches the focus as its virtual key and its characters once,
// whatever Shift, Ctrl or Num Lock say: the number pad's keys are named by their digits either way,
// and type them with Num Lock on only.
TEST_F(WinDesktopX11Test, KeysArriveAsTheirVirtualKeysAndCharacters) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(281));
  HWND w = ShownWindow();
  for (const TKeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.Name);
    const unsigned code = FManager->KeyCode(c.KeySym);
    ASSERT_NE(code, 0u) << c.KeySym;
    MsgLog().clear();
    // The number pad's keys by key code: xdotool would turn Num Lock round itself to reach the
    // symbol named (it takes a number past 9 for a key code).
    const std::string key = std::string(c.KeySym).rfind("KP_", 0) == 0 ? std::to_string(code) : c.KeySym;
    std::string press = "keydown " + key + " keyup " + key;
    if (*c.Modifier) press = std::string("keydown ") + c.Modifier + " " + press + " keyup " + c.Modifier;
    // Num Lock is a lock: pressed once before and once after.
    if (c.NumLock) press = "key Num_Lock " + press + " key Num_Lock";
    ASSERT_TRUE(XDo(press));
    ASSERT_TRUE(InputArrived());

    const UINT down = c.Sys ? WM_SYSKEYDOWN : WM_KEYDOWN, typed = c.Sys ? WM_SYSCHAR : WM_CHAR;
    std::vector<WPARAM> downs;
    std::string chars;
    for (const TLoggedMsg& m : MsgLog()) {
      if (m.Msg == down || m.Msg == typed) {
        EXPECT_EQ(m.Wnd, w);
      }
      if (m.Msg == down && !IsAroundKey(m.W)) downs.push_back(m.W);
      if (m.Msg == typed) chars += static_cast<char>(m.W);
    }
    EXPECT_EQ(downs, std::vector<WPARAM>{c.Vk});
    EXPECT_EQ(Count(c.Sys ? WM_CHAR : WM_SYSCHAR), 0);
    EXPECT_EQ(chars, c.Chars);
  }
  DestroyWindow(w);
}

struct TWheelCase {
  int Button;
  UINT Msg;
  int Delta;
};

// Buttons 4 and 5 turn the wheel away from and towards the user, 6 and 7 tilt it left and right.
const TWheelCase kWheelCases[] = {
    {4, WM_MOUSEWHEEL, WHEEL_DELTA},
    {5, WM_MOUSEWHEEL, -WHEEL_DELTA},
    {6, WM_MOUSEHWHEEL, -WHEEL_DELTA},
    {7, WM_MOUSEHWHEEL, WHEEL_DELTA},
};

// A click of a wheel button is one notch of the wheel for the window under the pointer, and no
// click of a mouse button.
TEST_F(WinDesktopX11Test, WheelButtonsTurnTheWheelOneNotch) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(286));
  HWND w = ShownWindow();
  ASSERT_TRUE(XDo("mousemove 150 130"));
  ASSERT_TRUE(PumpUntil([] {
    POINT p;
    return GetCursorPos(&p) && p.X == 150 && p.Y == 130;
  }));
  for (const TWheelCase& c : kWheelCases) {
    SCOPED_TRACE("button " + std::to_string(c.Button));
    MsgLog().clear();
    ASSERT_TRUE(XDo("click " + std::to_string(c.Button)));
    ASSERT_TRUE(InputArrived());
    EXPECT_EQ(Only({WM_MOUSEWHEEL, WM_MOUSEHWHEEL, WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN}),
              TStrings{MsgName(c.Msg)});
    const TLoggedMsg* wheel = Last(c.Msg, w);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel->W), c.Delta);
    EXPECT_EQ(wheel->L, MAKELPARAM(150, 130)) << "the pointer's place on the screen";
  }
  DestroyWindow(w);
}

enum TShownAs { saNormal, saMaximized, saMinimized };

struct TStateStep {
  const char* Name;
  std::vector<std::string> NetState;  // what _NET_WM_STATE becomes (with NetStateSet)
  bool NetStateSet;
  long WmState;  // what WM_STATE becomes (-1: untouched)
  int OwnShow;  // what the program itself does after it (-1: nothing)
  std::vector<WPARAM> Sizes;  // the WM_SIZEs the step makes
  TShownAs ShownAs;
};

constexpr long kWithdrawnState = 0, kNormalState = 1, kIconicState = 3;
const std::vector<std::string> kMaximized = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"};

const TStateStep kStateSteps[] = {
    {"maximised", kMaximized, true, -1, -1, {SIZE_MAXIMIZED}, saMaximized},
    {"maximised again, told otherwise",
     {"_NET_WM_STATE_MAXIMIZED_HORZ", "_NET_WM_STATE_MAXIMIZED_VERT"}, true, -1, -1, {}, saMaximized},
    {"hidden", {"_NET_WM_STATE_HIDDEN"}, true, -1, -1, {SIZE_MINIMIZED}, saMinimized},
    {"shown again maximised", kMaximized, true, -1, -1, {SIZE_MAXIMIZED}, saMaximized},
    {"hidden again", {"_NET_WM_STATE_HIDDEN"}, true, -1, -1, {SIZE_MINIMIZED}, saMinimized},
    {"no state", {}, true, -1, -1, {SIZE_RESTORED}, saNormal},
    {"maximised one way only", {"_NET_WM_STATE_MAXIMIZED_VERT"}, true, -1, -1, {}, saNormal},
    {"iconic", {}, false, kIconicState, -1, {SIZE_MINIMIZED}, saMinimized},
    {"normal", {}, false, kNormalState, -1, {SIZE_RESTORED}, saNormal},
    {"maximised after normal", kMaximized, true, -1, -1, {SIZE_MAXIMIZED}, saMaximized},
    {"restored by the program", {}, false, -1, SW_RESTORE, {SIZE_RESTORED}, saNormal},
    // The window manager's state has not changed since it was last reported.
    {"maximised repeated", kMaximized, true, -1, -1, {}, saNormal},
    {"withdrawn", {}, false, kWithdrawnState, -1, {}, saNormal},
};

// The window manager minimising, maximising and restoring a window shows as the window's own
// state; a report of the state the window manager had already is none.
TEST_F(WinDesktopX11Test, WindowManagersStateReportsChangeTheWindowsState) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(291));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  for (const TStateStep& step : kStateSteps) {
    SCOPED_TRACE(step.Name);
    MsgLog().clear();
    if (step.NetStateSet) FManager->SetAtoms(FId, "_NET_WM_STATE", step.NetState);
    if (step.WmState >= 0) FManager->SetLongs(FId, "WM_STATE", "WM_STATE", {step.WmState, 0});
    if (step.OwnShow >= 0) ShowWindow(w, step.OwnShow);
    ASSERT_TRUE(MessagesArrived());
    // A restore from maximised sizes the window as well: its WM_SIZE of the new size says restored too.
    std::vector<WPARAM> sizes;
    for (const TLoggedMsg& m : MsgLog())
      if (m.Msg == WM_SIZE && m.Wnd == w && (sizes.empty() || sizes.back() != m.W)) sizes.push_back(m.W);
    EXPECT_EQ(sizes, step.Sizes);
    EXPECT_EQ(IsIconic(w) != FALSE, step.ShownAs == saMinimized);
    // A minimised window keeps the maximised state it had.
    if (step.ShownAs != saMinimized) {
      EXPECT_EQ(IsZoomed(w) != FALSE, step.ShownAs == saMaximized);
    }
  }
  DestroyWindow(w);
}

// A window manager may report the maximised place before the maximised state: the window's normal
// place stays the one it had before, and it comes back there when restored.
TEST_F(WinDesktopX11Test, APlaceReportedBeforeTheMaximisedStateKeepsTheNormalPlace) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(326));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  FManager->Configure(FId, {0, 0, 800, 600});
  FManager->SetAtoms(FId, "_NET_WM_STATE", kMaximized);
  ASSERT_TRUE(MessagesArrived());
  EXPECT_TRUE(IsZoomed(w));
  RECT r{};
  GetWindowRect(w, &r);
  EXPECT_EQ(r, (RECT{0, 0, 800, 600}));
  WINDOWPLACEMENT placement;
  ASSERT_TRUE(GetWindowPlacement(w, &placement));
  EXPECT_EQ(placement.rcNormalPosition, kNormal);
  FManager->SetAtoms(FId, "_NET_WM_STATE", {});
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kNormal); }));
  EXPECT_FALSE(IsZoomed(w));
  DestroyWindow(w);
}

struct TWorkAreaCase {
  const char* Name;
  std::function<void(TXWindowManagerClient&)> Set;  // what the window manager puts on the root
  RECT Expected;
};

const RECT kWholeScreen = {0, 0, 800, 600};

void SetDesktops(TXWindowManagerClient& manager, long current, const std::vector<long>& areas) {
  manager.SetLongs(0, "_NET_CURRENT_DESKTOP", "CARDINAL", {current});
  manager.SetLongs(0, "_NET_WORKAREA", "CARDINAL", areas);
}

const TWorkAreaCase kWorkAreaCases[] = {
    {"a panel at the top", [](TXWindowManagerClient& m) { SetDesktops(m, 0, {0, 30, 800, 570}); }, {0, 30, 800, 600}},
    {"the second desktop's",
     [](TXWindowManagerClient& m) { SetDesktops(m, 1, {0, 30, 800, 570, 50, 0, 750, 600}); }, {50, 0, 800, 600}},
    {"no current desktop named",
     [](TXWindowManagerClient& m) {
       m.DeleteProperty(0, "_NET_CURRENT_DESKTOP");
       m.SetLongs(0, "_NET_WORKAREA", "CARDINAL", {10, 20, 700, 500});
     },
     {10, 20, 710, 520}},
    {"past the screen", [](TXWindowManagerClient& m) { SetDesktops(m, 0, {100, 100, 1000, 1000}); }, {100, 100, 800, 600}},
    {"around the screen", [](TXWindowManagerClient& m) { SetDesktops(m, 0, {-10, -10, 2000, 2000}); }, kWholeScreen},
    {"off the screen", [](TXWindowManagerClient& m) { SetDesktops(m, 0, {900, 700, 100, 100}); }, kWholeScreen},
    {"no work area", [](TXWindowManagerClient& m) { m.DeleteProperty(0, "_NET_WORKAREA"); }, kWholeScreen},
    {"a current desktop past the list", [](TXWindowManagerClient& m) { SetDesktops(m, 2, {0, 30, 800, 570}); },
     kWholeScreen},
    {"a negative current desktop", [](TXWindowManagerClient& m) { SetDesktops(m, -1, {0, 30, 800, 570}); },
     kWholeScreen},
    {"too few numbers", [](TXWindowManagerClient& m) { SetDesktops(m, 0, {0, 30, 800}); }, kWholeScreen},
    {"text instead of numbers", [](TXWindowManagerClient& m) {
       m.SetLongs(0, "_NET_CURRENT_DESKTOP", "CARDINAL", {0});
       m.SetText(0, "_NET_WORKAREA", "0 30 800 570 and more text");
     },
     kWholeScreen},
};

RECT WorkArea() {
  RECT r{};
  SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0);
  return r;
}

// The work area is the one the window manager puts on the root for the current desktop, within the
// screen, from the moment it changes; the whole screen where none can be read.
TEST_F(WinDesktopX11Test, WorkAreaFollowsTheWindowManagersProperties) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(296));
  EXPECT_EQ(WorkArea(), kWholeScreen) << "before any window manager";
  // Between the cases a work area unlike any of theirs, so that each case's shows it was read anew.
  const RECT between = {0, 0, 400, 300};
  for (const TWorkAreaCase& c : kWorkAreaCases) {
    SCOPED_TRACE(c.Name);
    SetDesktops(*FManager, 0, {0, 0, 400, 300});
    ASSERT_TRUE(PumpUntil([&] { return WorkArea() == between; }));
    c.Set(*FManager);
    EXPECT_TRUE(PumpUntil([&] { return WorkArea() == c.Expected; }))
        << WorkArea().Left << "," << WorkArea().Top << "," << WorkArea().Right << "," << WorkArea().Bottom;
  }
}

// Without a window manager the window system places a maximised window on the work area itself,
// and gives it back its normal place when restored; nobody keeps a state for it.
TEST_F(WinDesktopX11Test, WithoutAWindowManagerAMaximisedWindowTakesTheWorkArea) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(321));
  SetDesktops(*FManager, 0, {0, 30, 800, 570});
  ASSERT_TRUE(PumpUntil([] { return WorkArea() == RECT{0, 30, 800, 600}; }));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == TXGeometry{0, 30, 800, 570}; }));
  EXPECT_TRUE(IsZoomed(w));
  EXPECT_EQ(FManager->Atoms(FId, "_NET_WM_STATE"), std::vector<std::string>{});
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kNormal); }));
  DestroyWindow(w);
}

// A window manager that lists the maximised states but ignores a request for one: the window
// maximised by the program takes the work area from the window system, as where no manager
// maximises it, and its normal place again when restored.
TEST_F(WinDesktopX11Test, AMaximiseTheWindowManagerIgnoresLeavesTheWindowWhereTheWindowSystemPutsIt) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_TRUE(FServer.Start(351)) << "Xvfb did not start";
  TXIdleWindowManager idle(FServer.Display());
  ASSERT_TRUE(idle.Start());
  ASSERT_NO_FATAL_FAILURE(ConnectToScreen());
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kNormal); }));
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kWholeScreen); }));
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kNormal); }));
  DestroyWindow(w);
}

// Keys that make or end a system key, one after another on one screen. Alt pressed and let go
// alone is a system key-up, which enters a menu bar; when another program took the keyboard
// meanwhile (a window manager's shortcut, Alt+F4 or Alt+Tab), keys went there that the window
// never saw, and letting Alt go is a plain key-up. Shift+F10 as xdotool sends it, Shift let go
// before F10, asks the focus for a context menu; F10 alone enters the menu bar. A key held as the
// keyboard leaves our windows (the Alt of Alt+Tab, let go while another program has the keyboard)
// is up for the key state afterwards, as it is for the keyboard.
TEST_F(WinDesktopX11Test, AltShiftF10AndAKeyHeldAsTheKeyboardLeavesOurWindows) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(356));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  auto altUp = [&](bool grabbed) {
    MsgLog().clear();
    if (!XDo("keydown alt") || !PumpUntil([] { return GetKeyState(VK_MENU) < 0; })) return std::string("no Alt");
    if (grabbed) FManager->GrabKeyboardAWhile();
    if (!XDo("keyup alt") || !PumpUntil([] { return GetKeyState(VK_MENU) >= 0; })) return std::string("Alt held");
    Pump();
    const TLoggedMsg* up = Last(WM_SYSKEYUP) ? Last(WM_SYSKEYUP) : Last(WM_KEYUP);
    return up && up->W == VK_MENU ? MsgName(up->Msg) : std::string("no key-up");
  };
  EXPECT_EQ(altUp(false), "SYSKEYUP");
  EXPECT_EQ(altUp(true), "KEYUP");

  auto asked = [](const char* keys) {
    MsgLog().clear();
    if (!XDo(std::string("key ") + keys) || !InputArrived()) return TStrings{"no input"};
    TStrings seen;
    for (const TLoggedMsg& m : MsgLog()) {
      if (m.Msg == WM_CONTEXTMENU) seen.push_back("context menu");
      if (m.Msg == WM_SYSCOMMAND && (m.W & 0xFFF0) == SC_KEYMENU) seen.push_back("menu bar");
    }
    return seen;
  };
  EXPECT_EQ(asked("shift+F10"), TStrings{"context menu"});
  EXPECT_EQ(asked("F10"), TStrings{"menu bar"});

  // Last: the keyboard leaves our windows for good.
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == w; }));
  ASSERT_TRUE(XDo("keydown alt"));
  ASSERT_TRUE(PumpUntil([] { return GetKeyState(VK_MENU) < 0; }));
  FManager->FocusNothing();
  ASSERT_TRUE(PumpUntil([] { return GetActiveWindow() == nullptr; }));
  EXPECT_GE(GetKeyState(VK_MENU), 0);
  EXPECT_TRUE(XDo("keyup alt"));
}

// The window manager's close button asks the window to close as the system menu's Close does, and
// its pings are answered to the root for the window.
TEST_F(WinDesktopX11Test, WindowManagersCloseRequestClosesTheWindowAndPingsAreAnswered) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(301));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(MessagesArrived()) << "a ping's answer";
  MsgLog().clear();
  FManager->SendProtocol(FId, "WM_DELETE_WINDOW", 0);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(w); }));
  EXPECT_EQ(Only({WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY}), (TStrings{"SYSCOMMAND", "CLOSE", "DESTROY"}));
  ASSERT_NE(Last(WM_SYSCOMMAND), nullptr);
  EXPECT_EQ(Last(WM_SYSCOMMAND)->W & 0xFFF0, static_cast<WPARAM>(SC_CLOSE));
}

// A window of ours loses the activation when the focus leaves our windows, not at each report of
// the focus leaving one: the report of where it went may be read in a later batch of events, so
// what the server holds decides.
TEST_F(WinDesktopX11Test, TheActivationFollowsWhereTheServerHasTheFocus) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(306));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == w; }));
  FManager->SendFocusOut(FId);
  ASSERT_TRUE(MessagesArrived()) << "a ping's answer";
  EXPECT_EQ(GetActiveWindow(), w) << "the server still has the focus on our window";
  FManager->FocusNothing();
  EXPECT_TRUE(PumpUntil([] { return GetActiveWindow() == nullptr; })) << "the focus left our windows";
}

// Without a window manager nobody gives a clicked window the keyboard: a window of ours that a
// click activates, where another program's window had it, takes the server's focus as it shows
// itself active, and the keys typed then reach it.
TEST_F(WinDesktopX11Test, WithoutAWindowManagerAWindowActivatedByAClickTakesTheKeyboard) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartScreen(371));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == w; }));
  TXOtherProgramWindow other(FServer.Display(), "Another program", {600, 0, 150, 100}, 0x2E8B57);
  ASSERT_TRUE(other.Ok());
  ASSERT_TRUE(PumpUntil([&] {
    return XDo("windowfocus " + std::to_string(other.Id())) && FManager->Focus() == other.Id() &&
           GetActiveWindow() == nullptr;
  })) << "the other program has the keyboard";
  ASSERT_TRUE(XDo("mousemove " + std::to_string(kNormal.Left + 150) + " " + std::to_string(kNormal.Top + 100) + " click 1"));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == w && FManager->Focus() == FId; }));
  EXPECT_TRUE(InputArrived()) << "the keys reach the window";
}

// Under openbox: the test's own connection asks it for states as a task bar does, and shows a panel.
class WinManagedDesktopX11Test : public WinDesktopX11Test {
 protected:
  void StartManagedScreen(int display) {
    ASSERT_TRUE(FServer.Start(display)) << "Xvfb did not start";
    ASSERT_TRUE(FWindowManager.Start()) << "openbox did not take the screen over";
    ConnectToScreen();
  }

  bool ManagerHasItMaximized() {
    const std::vector<std::string> state = FManager->Atoms(FId, "_NET_WM_STATE");
    return std::all_of(kMaximized.begin(), kMaximized.end(),
                       [&](const std::string& a) { return std::find(state.begin(), state.end(), a) != state.end(); });
  }

  // Maximised or not for the window system and the window manager alike, on the screen where the
  // window system has it, with its normal place kept.
  bool Stands(HWND w, bool maximized, const RECT& place) {
    RECT r{};
    WINDOWPLACEMENT placement;
    return GetWindowRect(w, &r) && r == place && (IsZoomed(w) != FALSE) == maximized &&
           ManagerHasItMaximized() == maximized && FManager->Geometry(FId) == GeometryOf(place) &&
           GetWindowPlacement(w, &placement) && placement.rcNormalPosition == kNormal;
  }

  // Stands so once the window manager is done and the window has taken every report it sent.
  bool Settles(HWND w, bool maximized, const RECT& place) {
    return PumpUntil([&] { return Stands(w, maximized, place); }) && MessagesArrived() && Stands(w, maximized, place);
  }

  std::string Describe(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    WINDOWPLACEMENT placement;
    GetWindowPlacement(w, &placement);
    const TXGeometry g = FManager->Geometry(FId);
    const RECT& n = placement.rcNormalPosition;
    std::ostringstream out;
    out << "window " << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom << (IsZoomed(w) ? " maximised" : "")
        << "; normal " << n.Left << "," << n.Top << "," << n.Right << "," << n.Bottom << "; on the screen " << g.X << ","
        << g.Y << " " << g.Width << "x" << g.Height << (ManagerHasItMaximized() ? ", maximised" : "")
        << " for the window manager";
    return out.str();
  }

  TXWindowManagerProcess FWindowManager;
};

constexpr int kPanelHeight = 30;
const RECT kBelowPanel = {0, kPanelHeight, 800, 600};

// A double click in the middle of the caption, where the window system has the window now.
void DoubleClickCaption(HWND w, TXWindowManagerClient&) {
  RECT r{};
  GetWindowRect(w, &r);
  const int y = r.Top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
  XDo("mousemove " + std::to_string((r.Left + r.Right) / 2) + " " + std::to_string(y) + " click --repeat 2 --delay 50 1");
}

void AskManager(HWND w, TXWindowManagerClient& taskBar, bool maximize) {
  taskBar.AskState(Backend().X11WindowId(w), maximize, kMaximized);
}

struct TMaximizeStep {
  const char* Name;
  std::function<void(HWND, TXWindowManagerClient&)> Act;
  bool Maximized;
  RECT Place;  // where the window then stands
};

const TMaximizeStep kMaximizeSteps[] = {
    {"maximised by the program", [](HWND w, TXWindowManagerClient&) { ShowWindow(w, SW_MAXIMIZE); }, true, kWholeScreen},
    {"restored by the program", [](HWND w, TXWindowManagerClient&) { ShowWindow(w, SW_RESTORE); }, false,
     kNormal},
    {"maximised by a double click on the caption", DoubleClickCaption, true, kWholeScreen},
    {"restored by a double click on the caption", DoubleClickCaption, false, kNormal},
    {"maximised by the window manager", [](HWND w, TXWindowManagerClient& c) { AskManager(w, c, true); }, true,
     kWholeScreen},
    {"restored by the window manager", [](HWND w, TXWindowManagerClient& c) { AskManager(w, c, false); }, false,
     kNormal},
    {"maximised from the window menu's command",
     [](HWND w, TXWindowManagerClient&) { SendMessage(w, WM_SYSCOMMAND, SC_MAXIMIZE, 0); }, true, kWholeScreen},
    {"a panel reserves the top strip", [](HWND, TXWindowManagerClient& c) { c.ShowPanel(800, kPanelHeight); }, true,
     kBelowPanel},
    {"restored from the window menu's command, the panel shown",
     [](HWND w, TXWindowManagerClient&) { SendMessage(w, WM_SYSCOMMAND, SC_RESTORE, 0); }, false,
     kNormal},
};

// Whoever maximises or restores the window, the window system and the window manager agree on its
// state and its place: the window manager places a maximised window on the work area it keeps.
TEST_F(WinManagedDesktopX11Test, MaximisedAndRestoredAlikeForTheWindowManager) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(311));
  HWND w = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(Settles(w, false, kNormal)) << Describe(w);
  for (const TMaximizeStep& step : kMaximizeSteps) {
    SCOPED_TRACE(step.Name);
    step.Act(w, *FManager);
    EXPECT_TRUE(Settles(w, step.Maximized, step.Place)) << Describe(w);
  }
  DestroyWindow(w);
}

bool Holds(const std::vector<std::string>& names, const char* name) {
  return std::find(names.begin(), names.end(), name) != names.end();
}

// Under openbox, a window with a caption that another owns is a managed dialog standing on its
// owner's window, modal while its owner is disabled, where the program put it and with the
// keyboard; the window manager's close closes it, and the focus goes back to the owner. A popup
// without a caption stays out of the window manager's hands.
TEST_F(WinManagedDesktopX11Test, AnOwnedWindowWithACaptionIsAManagedDialog) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(346));
  HWND owner = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return GetActiveWindow() == owner && FManager->Focus() == FId; }));
  const RECT place = {200, 150, 420, 280};
  // As a modal loop runs it: the owner disabled first.
  EnableWindow(owner, FALSE);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QJDbl", "dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, place.Left,
                               place.Top, place.Width(), place.Height(), owner, nullptr, nullptr, nullptr);
  ShowWindow(dialog, SW_SHOW);
  HWND popup = CreateWindowEx(0, "QJDbl", "popup", WS_POPUP, 500, 400, 80, 60, dialog, nullptr, nullptr, nullptr);
  ShowWindow(popup, SW_SHOWNOACTIVATE);
  const uint64_t d = Backend().X11WindowId(dialog), p = Backend().X11WindowId(popup);
  ASSERT_NE(d, 0u);
  ASSERT_NE(p, 0u);

  EXPECT_FALSE(FManager->OverrideRedirect(d));
  EXPECT_EQ(FManager->Atoms(d, "_NET_WM_WINDOW_TYPE"), (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_DIALOG"}));
  EXPECT_EQ(FManager->TransientFor(d), FId);
  const std::vector<std::string> protocols = FManager->Atoms(d, "WM_PROTOCOLS");
  EXPECT_TRUE(Holds(protocols, "WM_DELETE_WINDOW") && Holds(protocols, "_NET_WM_PING"));
  EXPECT_TRUE(PumpUntil([&] { return Holds(FManager->Atoms(d, "_NET_WM_STATE"), "_NET_WM_STATE_MODAL"); }));
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == dialog && FManager->Focus() == d; }))
      << "the dialog has the keyboard";
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(d) == GeometryOf(place); })) << "where the program put it";
  EXPECT_TRUE(FManager->OverrideRedirect(p));
  EXPECT_EQ(FManager->Atoms(p, "_NET_WM_WINDOW_TYPE"), (std::vector<std::string>{"_NET_WM_WINDOW_TYPE_POPUP_MENU"}));
  EXPECT_EQ(FManager->TransientFor(p), 0u);

  // The window manager closes the dialog, which the modal loop's end follows.
  DestroyWindow(popup);
  MsgLog().clear();
  FManager->AskToClose(d);
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }));
  EXPECT_EQ(Only({WM_SYSCOMMAND, WM_CLOSE}), (TStrings{"SYSCOMMAND", "CLOSE"}));
  EnableWindow(owner, TRUE);
  EXPECT_TRUE(PumpUntil([&] { return GetActiveWindow() == owner && FManager->Focus() == FId; }))
      << "the owner has the keyboard again";
  DestroyWindow(owner);
}

// A window of one size, which the window manager may not size, is maximised by the window system
// on the work area, and restored to its normal place.
TEST_F(WinManagedDesktopX11Test, AWindowOfOneSizeIsMaximisedOnTheWorkAreaByTheWindowSystem) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(341));
  FManager->ShowPanel(800, kPanelHeight);
  HWND w = ShownWindow(WS_CAPTION | WS_SYSMENU | WS_MAXIMIZEBOX | WS_VISIBLE);
  ASSERT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kNormal); }));
  ShowWindow(w, SW_MAXIMIZE);
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kBelowPanel); }))
      << Describe(w);
  EXPECT_TRUE(IsZoomed(w));
  ShowWindow(w, SW_RESTORE);
  EXPECT_TRUE(PumpUntil([&] { return FManager->Geometry(FId) == GeometryOf(kNormal); })) << Describe(w);
  DestroyWindow(w);
}

// A window shown maximised at once is mapped maximised, and asks for its normal place, which the
// window manager gives back when it restores the window.
TEST_F(WinManagedDesktopX11Test, AWindowShownMaximisedAsksForItsNormalPlace) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(316));
  HWND w = Top(kNormal.Left, kNormal.Top, kNormal.Width(), kNormal.Height(), WS_OVERLAPPEDWINDOW);
  ShowWindow(w, SW_SHOWMAXIMIZED);
  FId = Backend().X11WindowId(w);
  ASSERT_NE(FId, 0u);
  ASSERT_TRUE(Settles(w, true, kWholeScreen)) << Describe(w);
  const TXSizeHints hints = FManager->SizeHints(FId);
  EXPECT_EQ(GeometryOf({hints.X, hints.Y, hints.X + hints.Width, hints.Y + hints.Height}), GeometryOf(kNormal));
  AskManager(w, *FManager, false);
  EXPECT_TRUE(Settles(w, false, kNormal)) << Describe(w);
  DestroyWindow(w);
}

// Under openbox, a dialog that stays on top, and the box it owns, stay above another program's
// window activated after them, while their owner goes behind it; a dialog that no longer stays on
// top goes behind with its box.
TEST_F(WinManagedDesktopX11Test, ATopMostDialogAndItsBoxStayAboveAnotherProgramsWindow) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(361));
  HWND owner = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  auto captioned = [](DWORD ex, RECT place, HWND owner) {
    HWND w = CreateWindowEx(WS_EX_DLGMODALFRAME | ex, "QJDbl", "dialog", WS_POPUP | WS_CAPTION | WS_SYSMENU, place.Left,
                            place.Top, place.Width(), place.Height(), owner, nullptr, nullptr, nullptr);
    ShowWindow(w, SW_SHOW);
    return w;
  };
  HWND dialog = captioned(WS_EX_TOPMOST, {150, 150, 350, 260}, owner);
  HWND box = captioned(0, {360, 150, 460, 220}, dialog);
  const uint64_t d = Backend().X11WindowId(dialog), b = Backend().X11WindowId(box);
  auto above = [&](uint64_t id) { return Holds(FManager->Atoms(id, "_NET_WM_STATE"), "_NET_WM_STATE_ABOVE"); };
  EXPECT_TRUE(PumpUntil([&] { return above(d) && above(b); }));
  EXPECT_FALSE(above(FId));

  constexpr uint32_t kOtherColour = 0x2E8B57;
  TXOtherProgramWindow other(FServer.Display(), "Another program", {0, 0, 800, 600}, kOtherColour);
  ASSERT_TRUE(other.Ok());
  TXScreenReader screen(FServer.Display());
  auto covered = [&](int x, int y) { return screen.Pixel(x, y) == kOtherColour; };
  // Asked until the window manager has taken the other window on and given it the keyboard.
  auto activateOther = [&] {
    return PumpUntil([&] {
      FManager->AskToActivate(other.Id());
      return FManager->Focus() == other.Id();
    });
  };
  ASSERT_TRUE(activateOther());
  EXPECT_TRUE(PumpUntil([&] { return covered(120, 120); })) << "the owner went behind";
  EXPECT_TRUE(MessagesArrived());
  EXPECT_FALSE(covered(250, 220)) << "the dialog stays above";
  EXPECT_FALSE(covered(410, 200)) << "its box stays above";

  SetWindowPos(dialog, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_TRUE(PumpUntil([&] { return !above(d) && !above(b); })) << "the window manager was asked";
  // The other window, activated again, is raised over them.
  EXPECT_TRUE(PumpUntil([&] {
    FManager->AskToActivate(other.Id());
    return covered(250, 220) && covered(410, 200);
  })) << "both went behind";
  DestroyWindow(owner);
}

// What a window tells the window manager in _MOTIF_WM_HINTS: its flags (1 functions, 2
// decorations), functions (2 resize, 4 move, 8 minimise, 16 maximise), decorations and the rest.
const std::vector<long> kDecorationsOnly = {2, 0, 0, 0, 0};
const std::vector<long> kMoveOnly = {3, 4, 0, 0, 0};
const std::vector<long> kAllButClose = {3, 2 | 4 | 8 | 16, 0, 0, 0};
constexpr DWORD kDialogStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;

struct TCloseOfferCase {
  const char* Name;
  DWORD Style;
  bool Owned;    // a dialog of the main window
  bool Refused;  // its system menu greys Close before it shows
  std::vector<long> Motif;
  std::vector<std::string> Offered;  // actions openbox lists for it
};

const TCloseOfferCase kCloseOfferCases[] = {
    {"a dialog refusing its close", kDialogStyle, true, true, kMoveOnly, {"_NET_WM_ACTION_MOVE"}},
    {"a sizable window with both boxes refusing its close", WS_OVERLAPPEDWINDOW, false, true, kAllButClose,
     {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_RESIZE", "_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_MAXIMIZE_HORZ",
      "_NET_WM_ACTION_MAXIMIZE_VERT"}},
    {"a dialog taking its close", kDialogStyle, true, false, kDecorationsOnly,
     {"_NET_WM_ACTION_MOVE", "_NET_WM_ACTION_CLOSE"}},
};

class WinManagedCloseOffer : public WinManagedDesktopX11Test, public ::testing::WithParamInterface<TCloseOfferCase> {};

// Under openbox, a window whose system menu greys Close lists in its Motif hints the functions it
// offers, close left out, and keeps WM_DELETE_WINDOW among its protocols; openbox offers the
// others. A window that takes its close asks for no decorations alone, and openbox offers its
// close.
TEST_P(WinManagedCloseOffer, TheWindowManagerIsOfferedNoCloseWhereTheWindowRefusesIt) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(361));
  const TCloseOfferCase& c = GetParam();
  HWND owner = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND w = CreateWindowEx(0, "QJDbl", c.Name, c.Style, 200, 150, 300, 200, c.Owned ? owner : nullptr, nullptr, nullptr,
                          nullptr);
  if (c.Refused) EnableMenuItem(GetSystemMenu(w, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  ShowWindow(w, SW_SHOW);
  const uint64_t id = Backend().X11WindowId(w);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(FManager->Longs(id, "_MOTIF_WM_HINTS"), c.Motif);
  EXPECT_TRUE(Holds(FManager->Atoms(id, "WM_PROTOCOLS"), "WM_DELETE_WINDOW"));
  auto offered = [&] {
    const std::vector<std::string> actions = FManager->Atoms(id, "_NET_WM_ALLOWED_ACTIONS");
    return std::all_of(c.Offered.begin(), c.Offered.end(),
                       [&](const std::string& a) { return Holds(actions, a.c_str()); });
  };
  EXPECT_TRUE(PumpUntil(offered));
  DestroyWindow(w);
  DestroyWindow(owner);
}

INSTANTIATE_TEST_SUITE_P(Windows, WinManagedCloseOffer, ::testing::ValuesIn(kCloseOfferCases),
                         TCaseNameFromDescription());

// Greying Close in the system menu of a dialog that shows changes its Motif hints at once, and
// the window manager's close reaches the dialog and leaves it; with Close enabled again the same
// close ends it.
TEST_F(WinManagedDesktopX11Test, TheWindowManagersCloseFollowsTheSystemMenuWhileTheDialogShows) {
  QJ_NEEDS_PROGRAMS("Xvfb", "xdotool", "openbox");
  if (!InOwnProcess()) return;
  ASSERT_NO_FATAL_FAILURE(StartManagedScreen(366));
  HWND owner = ShownWindow(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, "QJDbl", "dialog", kDialogStyle, 200, 150, 300, 200, owner, nullptr,
                               nullptr, nullptr);
  ShowWindow(dialog, SW_SHOW);
  const uint64_t id = Backend().X11WindowId(dialog);
  ASSERT_NE(id, 0u);
  ASSERT_TRUE(PumpUntil([&] { return Holds(FManager->Atoms(id, "_NET_WM_ALLOWED_ACTIONS"), "_NET_WM_ACTION_CLOSE"); }))
      << "openbox took the dialog on";
  auto hints = [&](const std::vector<long>& motif) {
    return PumpUntil([&] { return FManager->Longs(id, "_MOTIF_WM_HINTS") == motif; });
  };
  HMENU menu = GetSystemMenu(dialog, FALSE);
  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  EXPECT_TRUE(hints(kMoveOnly)) << "greyed while it shows";
  MsgLog().clear();
  FManager->AskToClose(id);
  ASSERT_TRUE(PumpUntil([&] { return Count(WM_SYSCOMMAND, dialog) > 0; })) << "the window manager's close arrived";
  EXPECT_TRUE(IsWindow(dialog));
  EXPECT_EQ(Count(WM_CLOSE, dialog), 0);

  EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
  EXPECT_TRUE(hints(kDecorationsOnly)) << "enabled again";
  FManager->AskToClose(id);
  EXPECT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }));
  DestroyWindow(owner);
}

}  // namespace
